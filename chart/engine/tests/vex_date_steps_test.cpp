// Calendar snapping and stepping of date-time labels and periods.

#include <gtest/gtest.h>

#include "chart/engine/vex_date_steps.h"
#include "platform/core/exception.h"

namespace {

TDateTime D(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

std::string Text(TDateTime value) {
    return FormatDateTime("yyyy-mm-dd hh:nn", value);
}

} // namespace

TEST(VexDateSteps, SnapToTheStepGrid) {
    struct Case {
        int step;
        TDateTime date, snapped;
    };
    const TDateTime wednesday = D(2007, 3, 14);
    const Case cases[] = {
        {dsHalfMonth, D(2007, 3, 14), D(2007, 3, 1)},
        {dsHalfMonth, D(2007, 3, 15), D(2007, 3, 15)},
        {dsHalfMonth, D(2007, 3, 31) + 0.75, D(2007, 3, 15)},
        {dsOneMonth, D(2007, 3, 31), D(2007, 3, 1)},
        {dsSixMonths, D(2007, 8, 20), D(2007, 8, 1)},
        {dsOneYear, D(2007, 1, 1), D(2007, 1, 1)},
        {dsOneYear, D(2007, 12, 31) + 0.9, D(2007, 1, 1)},
        // Halves go to the even day: 39155 is 14 March 2007.
        {dsOneDay, 39155.5, 39156},
        {dsOneDay, 39156.5, 39156},
        {dsOneDay, 39156.4, 39156},
        {dsOneWeek, wednesday, D(2007, 3, 12)},
        {dsOneWeek, D(2007, 3, 16), D(2007, 3, 19)}, // Friday: the next Monday is nearer
        {dsTwoDays, 7.0, 8.0},
        {dsThreeDays, 7.0, 6.0},
        {dsOneDay - 1, 12.3, 12.3}, // steps below a day are left alone
        {27, 12.3, 12.3},
        {dsOneYear, 0, 0}, // no date
    };
    for (const Case& c : cases)
        EXPECT_EQ(SnapDateToStep(c.step, c.date), c.snapped)
            << "step " << c.step << " at " << Text(c.date);
}

TEST(VexDateSteps, CalendarStepsBothWays) {
    struct Case {
        const char* name;
        int step;
        bool increase;
        TDateTime from, to;
    };
    const Case cases[] = {
        {"month down across the year", dsOneMonth, false, D(2007, 1, 20), D(2006, 12, 1)},
        {"month up", dsOneMonth, true, D(2007, 1, 20), D(2007, 2, 1)},
        {"two months up", dsTwoMonths, true, D(2007, 12, 5), D(2008, 2, 1)},
        {"three months down", dsThreeMonths, false, D(2007, 2, 5), D(2006, 11, 1)},
        {"four months up", dsFourMonths, true, D(2007, 10, 31), D(2008, 2, 1)},
        {"six months down", dsSixMonths, false, D(2007, 3, 1), D(2006, 9, 1)},
        {"half month down from the 1st", dsHalfMonth, false, D(2007, 3, 1), D(2007, 2, 15)},
        {"half month down from the 15th", dsHalfMonth, false, D(2007, 3, 15), D(2007, 3, 1)},
        {"half month down from the 2nd", dsHalfMonth, false, D(2007, 3, 2), D(2007, 3, 1)},
        {"half month down from the 20th", dsHalfMonth, false, D(2007, 3, 20), D(2007, 3, 15)},
        {"half month up from the 1st", dsHalfMonth, true, D(2007, 3, 1), D(2007, 3, 15)},
        {"half month up from the 10th", dsHalfMonth, true, D(2007, 3, 10), D(2007, 3, 15)},
        {"half month up from the 15th", dsHalfMonth, true, D(2007, 3, 15), D(2007, 4, 1)},
        {"half month up across the year", dsHalfMonth, true, D(2007, 12, 20), D(2008, 1, 1)},
        {"half month down across the year", dsHalfMonth, false, D(2007, 1, 1), D(2006, 12, 15)},
        {"year up", dsOneYear, true, D(2007, 5, 6), D(2008, 5, 6)},
        {"year down", dsOneYear, false, D(2007, 5, 6), D(2006, 5, 6)},
        {"year up from 29 February", dsOneYear, true, D(2008, 2, 29), D(2009, 2, 28)},
        {"year down from 29 February", dsOneYear, false, D(2008, 2, 29), D(2007, 2, 28)},
        {"year drops the time", dsOneYear, true, D(2007, 5, 6) + 0.25, D(2008, 5, 6)},
    };
    for (const Case& c : cases) {
        TDateTime date = c.from;
        AdvanceDateByStep(true, c.increase, date, c.step, 1);
        EXPECT_EQ(Text(date), Text(c.to)) << c.name;
    }
}

TEST(VexDateSteps, YearsRepeatUntilTheStepIsCovered) {
    // Two years' worth of days from 29 February: 28 February twice, never an invalid date.
    TDateTime date = D(2008, 2, 29);
    AdvanceDateByStep(true, true, date, dsOneYear, 730);
    EXPECT_EQ(date, D(2010, 2, 28));
    // Four years on, the leap day is kept.
    date = D(2008, 2, 29);
    AdvanceDateByStep(true, true, date, dsOneYear, 1400);
    EXPECT_EQ(date, D(2012, 2, 29));
    // A step beyond the calendar raises instead of looping.
    date = D(2008, 1, 1);
    EXPECT_THROW(AdvanceDateByStep(true, true, date, dsOneYear, 1e9), EConvertError);
}

TEST(VexDateSteps, PlainStepsMoveByTheStep) {
    struct Case {
        bool exact;
        int step;
        bool increase;
        double by, from, to;
    };
    const Case cases[] = {
        {false, dsOneMonth, true, 30, 100.5, 130.5}, // not exact: days, time kept
        {false, dsOneYear, false, 365, 1000, 635},
        {true, dsOneWeek, true, 7, 100.25, 107.25}, // weeks and shorter are plain
        {true, 27, false, 0.5, 10, 9.5},
    };
    for (const Case& c : cases) {
        TDateTime date = c.from;
        AdvanceDateByStep(c.exact, c.increase, date, c.step, c.by);
        EXPECT_DOUBLE_EQ(date, c.to);
    }
}
