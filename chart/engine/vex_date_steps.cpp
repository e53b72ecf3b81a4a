#include "chart/engine/vex_date_steps.h"

#include <algorithm>
#include <cmath>

#include "platform/core/exception.h"
#include "platform/core/numbers.h"

namespace {

// Days counted from Monday 1 January 1900, the first Monday after day 0.
constexpr double kFirstMonday = 2;

// The day clamped into the month, so that 29 February of a leap year becomes 28 February of
// another year rather than an invalid date.
TDateTime EncodeClamped(int year, int month, int day) {
    TDateTime result;
    if (year >= 1 && year <= 9999 &&
        TryEncodeDate(year, month, std::min(day, DaysInMonth(year, month)), result))
        return result;
    throw EConvertError("Invalid argument to date encode");
}

void MoveMonths(int& year, int& month, int months) {
    const int index = year * 12 + (month - 1) + months;
    year = index / 12;
    month = index % 12 + 1;
}

} // namespace

TDateTime SnapDateToStep(int stepIndex, TDateTime date) {
    if (date == 0) return date;
    int year, month, day;
    switch (stepIndex) {
    case dsHalfMonth:
        DecodeDate(date, year, month, day);
        return EncodeDate(year, month, day < 15 ? 1 : 15);
    case dsOneMonth:
    case dsTwoMonths:
    case dsThreeMonths:
    case dsFourMonths:
    case dsSixMonths:
        DecodeDate(date, year, month, day);
        return EncodeDate(year, month, 1);
    case dsOneYear:
        DecodeDate(date, year, month, day);
        return EncodeDate(year, 1, 1);
    case dsOneDay:
        return RoundHalfEven(date);
    case dsTwoDays:
        return RoundHalfEven(date / 2) * 2;
    case dsThreeDays:
        return RoundHalfEven(date / 3) * 3;
    case dsOneWeek:
        return RoundHalfEven((date - kFirstMonday) / 7) * 7 + kFirstMonday;
    default:
        return date;
    }
}

void AdvanceDateByStep(bool exact, bool increase, TDateTime& date, int stepIndex, double step) {
    if (!exact || stepIndex < dsHalfMonth || stepIndex > dsOneYear) {
        date += increase ? step : -step;
        return;
    }
    const int direction = increase ? 1 : -1;
    int year, month, day;
    DecodeDate(date, year, month, day);
    switch (stepIndex) {
    case dsHalfMonth:
        if (increase) {
            // The next half-month point: the 15th, or from the 15th on the next 1st.
            if (day < 15) {
                day = 15;
            } else {
                MoveMonths(year, month, 1);
                day = 1;
            }
        } else if (day > 15) {
            day = 15;
        } else if (day > 1) {
            day = 1;
        } else {
            MoveMonths(year, month, -1);
            day = 15;
        }
        break;
    case dsOneYear: {
        const TDateTime start = date;
        const int originalDay = day;
        // At least one year, then more until the distance covers the step.
        do {
            year += direction;
            date = EncodeClamped(year, month, originalDay);
        } while (std::fabs(date - start) < step);
        return;
    }
    default: {
        static constexpr int kMonths[] = {1, 2, 3, 4, 6};
        MoveMonths(year, month, direction * kMonths[stepIndex - dsOneMonth]);
        day = 1;
        break;
    }
    }
    date = EncodeClamped(year, month, day);
}
