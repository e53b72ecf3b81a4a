#include "platform/data/jet_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/data/sqlite_provider.h"

namespace {

// ---- errors, arguments and results -------------------------------------------------------------

// Jet's run-time errors; the call reports them as "Name: message".
struct JetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
const char* const kInvalidCall = "Invalid procedure call or argument";
const char* const kOverflow = "Overflow";
const char* const kTypeMismatch = "Type mismatch";
const char* const kInvalidNull = "Invalid use of Null";

// The days Jet's dates cover: 100-01-01 to 9999-12-31.
constexpr std::int64_t kFirstDay = -657434;
constexpr std::int64_t kLastDay = 2958465;
constexpr std::int64_t kMsPerDay = 86400000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
    return a - FloorDiv(a, b) * b;
}

bool IsNull(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_NULL;
}

std::string Text(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    if (!t && sqlite3_value_type(v) != SQLITE_NULL) throw std::bad_alloc();
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string();
}

bool TextNumber(const std::string& s, double& out) {
    return TryStrToFloat(s, out) && std::isfinite(out);
}

// A number as Jet converts one: numbers, numeric text, and dates as their serial.
double Number(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        throw JetError(kInvalidNull);
    case SQLITE_TEXT: {
        std::string s = Text(v);
        double d;
        if (TextNumber(s, d)) return d;
        TDateTime date;
        if (SqlTextToDateTime(s, date)) return date;
        throw JetError(kTypeMismatch);
    }
    default:
        throw JetError(kTypeMismatch);
    }
}

// A whole number in [lo, hi], halves rounded to even as Jet's conversions do.
std::int64_t Whole(sqlite3_value* v, double lo, double hi) {
    double r = RoundHalfEven(Number(v));
    if (!(r >= lo && r <= hi)) throw JetError(kOverflow);
    return static_cast<std::int64_t>(r);
}

bool InDateRange(double serial) {
    double whole = std::trunc(serial);
    return whole >= static_cast<double>(kFirstDay) && whole <= static_cast<double>(kLastDay);
}

// A date as Jet converts one: date text (this layer's or the format settings'), or a number
// taken as the serial.
TDateTime Date(sqlite3_value* v) {
    TDateTime d = 0;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        d = sqlite3_value_double(v);
        break;
    case SQLITE_NULL:
        throw JetError(kInvalidNull);
    case SQLITE_TEXT: {
        std::string s = Text(v);
        double n;
        if (!SqlTextToDateTime(s, d) && !TryStrToDateTime(s, d)) {
            if (!TextNumber(s, n)) throw JetError(kTypeMismatch);
            d = n;
        }
        break;
    }
    default:
        throw JetError(kTypeMismatch);
    }
    if (!InDateRange(d)) throw JetError(kOverflow);
    return d;
}

// Jet's truth of a condition: Null is false, numbers are true when not 0.
bool Truth(sqlite3_value* v) {
    if (IsNull(v)) return false;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        std::string s = Trim(Text(v));
        if (SameText(s, "true")) return true;
        if (SameText(s, "false")) return false;
    }
    return Number(v) != 0;
}

struct Call {
    sqlite3_context* ctx;
    int argc;
    sqlite3_value** argv;

    sqlite3_value* operator[](int i) const { return argv[i]; }
    bool Has(int i) const { return i < argc; }
    bool AnyNull() const {
        for (int i = 0; i < argc; ++i)
            if (IsNull(argv[i])) return true;
        return false;
    }
    void Null() const { sqlite3_result_null(ctx); }
    void Int(std::int64_t v) const { sqlite3_result_int64(ctx, v); }
    void Real(double v) const {
        if (!std::isfinite(v)) throw JetError(kOverflow);
        sqlite3_result_double(ctx, v);
    }
    void Str(const std::string& s) const {
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void DateTime(TDateTime d) const { Str(DateTimeToSqlText(d)); }
    void Value(sqlite3_value* v) const { sqlite3_result_value(ctx, v); }
};

// ---- dates -------------------------------------------------------------------------------------

// A date split into its calendar day (as a serial) and the milliseconds into that day, so that
// days before 1899-12-30 count the same way as those after.
struct Moment {
    std::int64_t day = 0;
    std::int64_t ms = 0;
    int year = 0, month = 0, dayOfMonth = 0;
};

std::int64_t DaySerial(int year, int month, int day) {
    if (year == 10000 && month == 1 && day == 1) return kLastDay + 1;
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw JetError(kInvalidCall);
    return static_cast<std::int64_t>(d);
}

Moment Split(TDateTime value) {
    Moment m;
    int h, mi, s, ms;
    DecodeDate(value, m.year, m.month, m.dayOfMonth);
    DecodeTime(value, h, mi, s, ms);
    m.day = DaySerial(m.year, m.month, m.dayOfMonth);
    m.ms = ((h * 60LL + mi) * 60 + s) * 1000 + ms;
    return m;
}

TDateTime Join(std::int64_t day, std::int64_t ms) {
    day += FloorDiv(ms, kMsPerDay);
    ms = FloorMod(ms, kMsPerDay);
    if (day < kFirstDay || day > kLastDay) throw JetError(kInvalidCall);
    double date = static_cast<double>(day);
    double time = static_cast<double>(ms) / kMsPerDay;
    return date >= 0 ? date + time : date - time;
}

// 1 = Sunday .. 7 = Saturday; the serial day 1 was a Sunday.
int WeekdayOf(std::int64_t day) {
    return static_cast<int>(FloorMod(day - 1, 7)) + 1;
}

// The weekday counted from the first day of the week (1 = Sunday .. 7 = Saturday).
int WeekdayFrom(std::int64_t day, int firstDay) {
    return static_cast<int>(FloorMod(WeekdayOf(day) - firstDay, 7)) + 1;
}

std::int64_t WeekStart(std::int64_t day, int firstDay) {
    return day - (WeekdayFrom(day, firstDay) - 1);
}

// Where week 1 of the year starts: the week of January 1 (1), the first with four days in the
// year (2), or the first whole week (3).
std::int64_t FirstWeek(int year, int firstDay, int firstWeek) {
    std::int64_t jan1 = DaySerial(year, 1, 1);
    return WeekStart(jan1 + (firstWeek == 2 ? 3 : firstWeek == 3 ? 6 : 0), firstDay);
}

int WeekOfYear(const Moment& m, int firstDay, int firstWeek) {
    std::int64_t start = FirstWeek(m.year, firstDay, firstWeek);
    if (firstWeek != 1) {
        // Days before week 1 close the last week of the year before; days of the next year's
        // week 1 are in week 1.
        if (m.day < start)
            start = FirstWeek(m.year - 1, firstDay, firstWeek);
        else if (m.day >= FirstWeek(m.year + 1, firstDay, firstWeek))
            return 1;
    }
    return static_cast<int>((m.day - start) / 7 + 1);
}

int DayOfYear(const Moment& m) {
    return static_cast<int>(m.day - DaySerial(m.year, 1, 1) + 1);
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval ReadInterval(sqlite3_value* v) {
    if (IsNull(v)) throw JetError(kInvalidNull);
    static const struct {
        const char* name;
        Interval interval;
    } names[] = {{"yyyy", Interval::Year},   {"q", Interval::Quarter}, {"m", Interval::Month},
                 {"y", Interval::DayOfYear}, {"d", Interval::Day},     {"w", Interval::Weekday},
                 {"ww", Interval::Week},     {"h", Interval::Hour},    {"n", Interval::Minute},
                 {"s", Interval::Second}};
    std::string s = Text(v);
    for (const auto& n : names)
        if (SameText(s, n.name)) return n.interval;
    throw JetError(kInvalidCall);
}

// The optional first day of the week (0 = the system's, Sunday) and first week of the year
// (0 = the system's, the week of January 1).
int FirstDayArg(const Call& c, int i) {
    if (!c.Has(i)) return 1;
    std::int64_t v = Whole(c[i], -32768, 32767);
    if (v < 0 || v > 7) throw JetError(kInvalidCall);
    return v == 0 ? 1 : static_cast<int>(v);
}

int FirstWeekArg(const Call& c, int i) {
    if (!c.Has(i)) return 1;
    std::int64_t v = Whole(c[i], -32768, 32767);
    if (v < 0 || v > 3) throw JetError(kInvalidCall);
    return v == 0 ? 1 : static_cast<int>(v);
}

std::int64_t DatePartOf(Interval interval, const Moment& m, int firstDay, int firstWeek) {
    switch (interval) {
    case Interval::Year:
        return m.year;
    case Interval::Quarter:
        return (m.month - 1) / 3 + 1;
    case Interval::Month:
        return m.month;
    case Interval::DayOfYear:
        return DayOfYear(m);
    case Interval::Day:
        return m.dayOfMonth;
    case Interval::Weekday:
        return WeekdayFrom(m.day, firstDay);
    case Interval::Week:
        return WeekOfYear(m, firstDay, firstWeek);
    case Interval::Hour:
        return m.ms / 3600000;
    case Interval::Minute:
        return m.ms / 60000 % 60;
    case Interval::Second:
        return m.ms / 1000 % 60;
    }
    return 0;
}

// DateDiff counts the boundaries crossed: new years, quarters, months, days, weeks starting
// on the first day of the week ("ww"), hours, minutes, seconds; "w" counts whole weeks.
std::int64_t DateDiffOf(Interval interval, const Moment& a, const Moment& b, int firstDay) {
    switch (interval) {
    case Interval::Year:
        return b.year - a.year;
    case Interval::Quarter:
        return (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
    case Interval::Month:
        return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
    case Interval::DayOfYear:
    case Interval::Day:
        return b.day - a.day;
    case Interval::Weekday:
        return (b.day - a.day) / 7;
    case Interval::Week:
        return FloorDiv(b.day - firstDay, 7) - FloorDiv(a.day - firstDay, 7);
    case Interval::Hour:
        return (b.day * 24 + b.ms / 3600000) - (a.day * 24 + a.ms / 3600000);
    case Interval::Minute:
        return (b.day * 1440 + b.ms / 60000) - (a.day * 1440 + a.ms / 60000);
    case Interval::Second:
        return (b.day * 86400 + b.ms / 1000) - (a.day * 86400 + a.ms / 1000);
    }
    return 0;
}

TDateTime DateAddOf(Interval interval, std::int64_t n, const Moment& m) {
    std::int64_t months = 0;
    switch (interval) {
    case Interval::Year:
        months = n * 12;
        break;
    case Interval::Quarter:
        months = n * 3;
        break;
    case Interval::Month:
        months = n;
        break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday:
        return Join(m.day + n, m.ms);
    case Interval::Week:
        return Join(m.day + n * 7, m.ms);
    case Interval::Hour:
        return Join(m.day, m.ms + n * 3600000);
    case Interval::Minute:
        return Join(m.day, m.ms + n * 60000);
    case Interval::Second:
        return Join(m.day, m.ms + n * 1000);
    }
    // The same day of the month, or the month's last day when it is shorter.
    std::int64_t total = m.year * 12LL + (m.month - 1) + months;
    std::int64_t year = FloorDiv(total, 12);
    int month = static_cast<int>(FloorMod(total, 12)) + 1;
    if (year < 100 || year > 9999) throw JetError(kInvalidCall);
    int y = static_cast<int>(year);
    return Join(DaySerial(y, month, std::min(m.dayOfMonth, DaysInMonth(y, month))), m.ms);
}

// ---- Format ------------------------------------------------------------------------------------

// A literal for the platform's pictures, which quote with either quote mark.
std::string Literal(std::string_view text) {
    char q = text.find('"') == std::string_view::npos ? '"' : '\'';
    return q + std::string(text) + q;
}

bool StartsNoCase(std::string_view s, std::size_t at, std::string_view prefix) {
    return at + prefix.size() <= s.size() && SameText(s.substr(at, prefix.size()), prefix);
}

// Jet's picture sections: split at ';' outside "..." and \ escapes.
std::vector<std::string> Sections(std::string_view p) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            out.back() += p.substr(i, 2);
            ++i;
        } else if (c == '"') {
            std::size_t j = p.find('"', i + 1);
            if (j == std::string_view::npos) j = p.size() - 1;
            out.back() += p.substr(i, j - i + 1);
            i = j;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

enum class PictureKind { Number, Date, Text };

// Digit placeholders make a number picture, date and time letters a date picture, @ & < > !
// a text picture.
PictureKind KindOf(std::string_view p) {
    bool digits = false, date = false, text = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(p[i])));
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            std::size_t j = p.find('"', i + 1);
            i = j == std::string_view::npos ? p.size() : j;
        } else if (c == '0' || c == '#') {
            digits = true;
        } else if (std::string_view("dmyhnsqwct/:").find(c) != std::string_view::npos ||
                   StartsNoCase(p, i, "am/pm") || StartsNoCase(p, i, "a/p") ||
                   StartsNoCase(p, i, "ampm")) {
            date = true;
        } else if (std::string_view("@&<>!").find(c) != std::string_view::npos) {
            text = true;
        }
    }
    return digits ? PictureKind::Number
           : date ? PictureKind::Date
           : text ? PictureKind::Text
                  : PictureKind::Number;
}

struct NumberSection {
    std::string picture; // in FormatFloat's terms
    bool percent = false;
    int scale = 0; // thousands divided away
};

// A Jet number section for FormatFloat: \x and ' are literals, % multiplies by 100, commas
// after the last digit placeholder divide by 1000 each.
NumberSection ToFloatSection(std::string_view s) {
    NumberSection out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            out.picture += Literal(s.substr(++i, 1));
        } else if (c == '"') {
            std::size_t j = s.find('"', i + 1);
            if (j == std::string_view::npos) j = s.size() - 1;
            out.picture += s.substr(i, j - i + 1);
            i = j;
        } else if (c == '\'') {
            out.picture += Literal("'");
        } else if (c == ',') {
            std::size_t j = i;
            while (j < s.size() && s[j] == ',')
                ++j;
            if (j < s.size() && (s[j] == '0' || s[j] == '#')) {
                out.picture += ',';
            } else {
                out.scale += static_cast<int>(j - i);
            }
            i = j - 1;
        } else {
            if (c == '%') out.percent = true;
            out.picture += c;
        }
    }
    return out;
}

std::string FormatNumberPicture(double value, const std::vector<std::string>& sections) {
    std::vector<NumberSection> parts;
    for (std::size_t i = 0; i < sections.size() && i < 3; ++i)
        parts.push_back(ToFloatSection(sections[i]));
    std::size_t chosen = 0;
    if (value < 0 && parts.size() > 1 && !sections[1].empty())
        chosen = 1;
    else if (value == 0 && parts.size() > 2 && !sections[2].empty())
        chosen = 2;
    double x = value;
    if (parts[chosen].percent) x *= 100;
    for (int k = 0; k < parts[chosen].scale; ++k)
        x /= 1000;
    std::string picture;
    for (std::size_t i = 0; i < parts.size(); ++i)
        picture += (i ? ";" : "") + parts[i].picture;
    return FormatFloat(picture, x);
}

// Numbers as Jet shows them with no format: 15 digits, the exponent signed and of two digits
// at least.
std::string GeneralNumber(double value) {
    std::string s = FloatToStr(value);
    std::size_t e = s.find('E');
    if (e == std::string::npos) return s;
    std::string sign = "+";
    std::size_t digits = e + 1;
    if (digits < s.size() && (s[digits] == '-' || s[digits] == '+')) {
        sign = s[digits] == '-' ? "-" : "+";
        ++digits;
    }
    std::string exponent = s.substr(digits);
    if (exponent.size() < 2) exponent.insert(0, 2 - exponent.size(), '0');
    return s.substr(0, e + 1) + sign + exponent;
}

std::string GeneralDate(TDateTime value) {
    Moment m = Split(value);
    if (m.ms == 0) return FormatDateTime("ddddd", value);
    if (m.day == 0) return FormatDateTime("tt", value);
    return FormatDateTime("ddddd tt", value);
}

// A Jet date picture in the platform's terms; the parts the platform lacks (y, q, w, ww, c)
// are worked out here and put in as literals.
std::string ToDatePicture(std::string_view p, TDateTime value, int firstDay, int firstWeek) {
    const Moment m = Split(value);
    std::string out;
    for (std::size_t i = 0; i < p.size();) {
        char c = p[i];
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\\' && i + 1 < p.size()) {
            out += Literal(p.substr(i + 1, 1));
            i += 2;
            continue;
        }
        if (c == '"') {
            std::size_t j = p.find('"', i + 1);
            if (j == std::string_view::npos) j = p.size() - 1;
            out += p.substr(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == '\'') {
            out += Literal("'");
            ++i;
            continue;
        }
        if (lc == 'a') {
            for (std::string_view marker : {"am/pm", "a/p", "ampm"})
                if (StartsNoCase(p, i, marker)) {
                    out += p.substr(i, marker.size());
                    i += marker.size();
                    lc = 0;
                    break;
                }
            if (!lc) continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < p.size() && std::tolower(static_cast<unsigned char>(p[i + run])) == lc)
            ++run;
        switch (lc) {
        case 'y':
            for (std::size_t left = run; left > 0;) {
                std::size_t take = left >= 4 ? 4 : left >= 2 ? 2 : 1;
                out += take == 1 ? Literal(std::to_string(DayOfYear(m))) : std::string(take, 'y');
                left -= take;
            }
            break;
        case 'w':
            for (std::size_t left = run; left > 0;) {
                std::size_t take = left >= 2 ? 2 : 1;
                int n =
                    take == 2 ? WeekOfYear(m, firstDay, firstWeek) : WeekdayFrom(m.day, firstDay);
                out += Literal(std::to_string(n));
                left -= take;
            }
            break;
        case 'q':
            for (std::size_t k = 0; k < run; ++k)
                out += Literal(std::to_string((m.month - 1) / 3 + 1));
            break;
        case 'c':
            for (std::size_t k = 0; k < run; ++k)
                out += Literal(GeneralDate(value));
            break;
        case 't':
            out += "tt"; // ttttt: the long time
            break;
        case 'z':
            out += Literal(p.substr(i, run)); // the platform's milliseconds; a letter in Jet
            break;
        case 'd':
        case 'm':
        case 'h':
        case 'n':
        case 's':
            out += LowerCase(p.substr(i, run)); // the platform counts a run of one case only
            break;
        default:
            out += p.substr(i, run);
            break;
        }
        i += run;
    }
    return out;
}

std::size_t Utf8CharLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// @ shows a character or a space, & a character or nothing, filled from the right unless !
// asks for the left; < and > change the case.
std::string FormatTextPicture(std::string text, std::string_view p) {
    std::size_t holders = 0;
    bool leftToRight = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '\\')
            ++i;
        else if (p[i] == '"')
            i = std::min(p.find('"', i + 1), p.size());
        else if (p[i] == '@' || p[i] == '&')
            ++holders;
        else if (p[i] == '!')
            leftToRight = true;
        else if (p[i] == '<')
            text = AnsiLowerCase(text);
        else if (p[i] == '>')
            text = AnsiUpperCase(text);
    }
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n =
            std::min(Utf8CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
        chars.push_back(text.substr(i, n));
        i += n;
    }
    // The characters beyond the placeholders stay whole, before (or after) them.
    std::size_t extra = chars.size() > holders ? chars.size() - holders : 0;
    std::size_t missing = holders > chars.size() ? holders - chars.size() : 0;
    std::string head, tail;
    for (std::size_t k = 0; k < extra; ++k)
        (leftToRight ? tail : head) += chars[leftToRight ? holders + k : k];
    std::string out;
    std::size_t holder = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            out += p[++i];
        } else if (c == '"') {
            std::size_t j = p.find('"', i + 1);
            if (j == std::string_view::npos) j = p.size();
            out += p.substr(i + 1, j - i - 1);
            i = j;
        } else if (c == '@' || c == '&') {
            if (holder == 0) out += head;
            std::size_t k = holder++;
            bool shown = leftToRight ? k < chars.size() : k >= missing;
            if (shown)
                out += chars[leftToRight ? k : extra + k - missing];
            else if (c == '@')
                out += ' ';
            if (holder == holders) out += tail;
        } else if (c != '!' && c != '<' && c != '>') {
            out += c;
        }
    }
    return holders == 0 ? out + text : out;
}

// What Format was given: a date (this layer's date text), a number, text, or Null.
struct Shown {
    enum class Kind { Null, Number, Date, Text };
    Kind kind = Kind::Null;
    double number = 0;
    bool integer = false;
    std::int64_t whole = 0;
    std::string text;

    explicit Shown(sqlite3_value* v) {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            kind = Kind::Number;
            integer = true;
            whole = sqlite3_value_int64(v);
            number = static_cast<double>(whole);
            return;
        case SQLITE_FLOAT:
            kind = Kind::Number;
            number = sqlite3_value_double(v);
            if (!std::isfinite(number)) throw JetError(kOverflow);
            return;
        case SQLITE_TEXT:
            text = Text(v);
            kind = SqlTextToDateTime(text, number) ? Kind::Date : Kind::Text;
            return;
        default:
            throw JetError(kTypeMismatch);
        }
    }
    // As a number; text that is not one is shown as it is.
    bool AsNumber(double& out) const {
        if (kind == Kind::Text) return TextNumber(text, out);
        out = number;
        return true;
    }
    bool AsDate(TDateTime& out) const {
        if (kind == Kind::Text && !TryStrToDateTime(text, out) && !TextNumber(text, out))
            return false;
        if (kind != Kind::Text) out = number;
        if (!InDateRange(out)) throw JetError(kOverflow);
        return true;
    }
    std::string AsText() const {
        switch (kind) {
        case Kind::Number:
            return integer ? IntToStr(whole) : GeneralNumber(number);
        case Kind::Date:
            return GeneralDate(number);
        default:
            return text;
        }
    }
};

// Jet's named formats: dates in the platform's terms, numbers as Jet pictures.
const char* NamedDateFormat(std::string_view name) {
    static const struct {
        const char* name;
        const char* picture;
    } formats[] = {{"Long Date", "dddddd"}, {"Medium Date", "dd-mmm-yy"},  {"Short Date", "ddddd"},
                   {"Long Time", "tt"},     {"Medium Time", "hh:nn ampm"}, {"Short Time", "hh:nn"}};
    for (const auto& f : formats)
        if (SameText(name, f.name)) return f.picture;
    return nullptr;
}

const char* NamedNumberFormat(std::string_view name) {
    static const struct {
        const char* name;
        const char* picture;
    } formats[] = {{"Fixed", "0.00"},
                   {"Standard", "#,##0.00"},
                   {"Percent", "0.00%"},
                   {"Scientific", "0.00E+00"}};
    for (const auto& f : formats)
        if (SameText(name, f.name)) return f.picture;
    return nullptr;
}

const char* const kTruthFormats[][3] = {
    {"Yes/No", "Yes", "No"}, {"True/False", "True", "False"}, {"On/Off", "On", "Off"}};

void FormatFunction(const Call& c) {
    const Shown value(c[0]);
    const std::string picture = c.Has(1) && !IsNull(c[1]) ? Text(c[1]) : "";
    const int firstDay = FirstDayArg(c, 2);
    const int firstWeek = FirstWeekArg(c, 3);
    double number = 0;
    TDateTime date = 0;

    if (picture.empty()) {
        if (value.kind == Shown::Kind::Null) return c.Null();
        return c.Str(value.AsText());
    }
    if (SameText(picture, "General Date") || NamedDateFormat(picture)) {
        if (value.kind == Shown::Kind::Null) return c.Null();
        if (!value.AsDate(date)) return c.Str(value.text);
        const char* named = NamedDateFormat(picture);
        return c.Str(named ? FormatDateTime(named, date) : GeneralDate(date));
    }
    const bool general = SameText(picture, "General Number");
    const bool currency = SameText(picture, "Currency");
    const char* named = NamedNumberFormat(picture);
    const char* const* truth = nullptr;
    for (const auto& t : kTruthFormats)
        if (SameText(picture, t[0])) truth = t;
    if (general || currency || named || truth) {
        if (value.kind == Shown::Kind::Null) return c.Null();
        if (!value.AsNumber(number)) return c.Str(value.text);
        if (truth) return c.Str(number != 0 ? truth[1] : truth[2]);
        if (general) return c.Str(value.integer ? IntToStr(value.whole) : GeneralNumber(number));
        if (currency)
            return c.Str(FloatToStrF(number, TFloatFormat::ffCurrency, 15,
                                     FormatSettings().CurrencyDecimals));
        return c.Str(FormatNumberPicture(number, Sections(named)));
    }

    const std::vector<std::string> sections = Sections(picture);
    switch (KindOf(picture)) {
    case PictureKind::Number:
        if (value.kind == Shown::Kind::Null) {
            // The fourth section is for Null.
            if (sections.size() < 4) return c.Null();
            return c.Str(FormatNumberPicture(0, {sections[3]}));
        }
        if (!value.AsNumber(number)) return c.Str(value.text);
        return c.Str(FormatNumberPicture(number, sections));
    case PictureKind::Date:
        if (value.kind == Shown::Kind::Null) return c.Null();
        if (!value.AsDate(date)) return c.Str(value.text);
        return c.Str(FormatDateTime(ToDatePicture(picture, date, firstDay, firstWeek), date));
    case PictureKind::Text: {
        // The second section is for Null and empty text.
        std::string text = value.AsText();
        if (value.kind == Shown::Kind::Null || text.empty()) {
            if (sections.size() > 1) return c.Str(FormatTextPicture("", sections[1]));
            return value.kind == Shown::Kind::Null ? c.Null() : c.Str("");
        }
        return c.Str(FormatTextPicture(text, sections[0]));
    }
    }
}

// ---- the operators -----------------------------------------------------------------------------

const char* const kDivisionByZero = "Division by zero";

// Whether text is a date as this layer stores one, "yyyy-mm-dd[ hh:nn:ss[.zzz]]": text that
// only reads as a date ("2010-9-19", as & writes one) stays text, as in Jet.
bool IsStoredDate(const std::string& s, double& serial) {
    auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        return true;
    };
    if (!(s.size() == 10 || s.size() == 19 || s.size() == 23) || !digits(0, 4) || s[4] != '-' ||
        !digits(5, 2) || s[7] != '-' || !digits(8, 2))
        return false;
    if (s.size() > 10 && (s[10] != ' ' || !digits(11, 2) || s[13] != ':' || !digits(14, 2) ||
                          s[16] != ':' || !digits(17, 2)))
        return false;
    if (s.size() == 23 && (s[19] != '.' || !digits(20, 3))) return false;
    return SqlTextToDateTime(s, serial);
}

// An operand as Jet's operators see it: this layer's date text is a date.
struct Operand {
    enum class Kind { Null, Integer, Real, Date, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t whole = 0;
    double number = 0; // Integer, Real, and the serial of a Date
    sqlite3_value* value = nullptr;

    explicit Operand(sqlite3_value* v) : value(v) {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER:
            kind = Kind::Integer;
            whole = sqlite3_value_int64(v);
            number = static_cast<double>(whole);
            return;
        case SQLITE_FLOAT:
            kind = Kind::Real;
            number = sqlite3_value_double(v);
            return;
        case SQLITE_TEXT:
            kind = IsStoredDate(Text(v), number) ? Kind::Date : Kind::Text;
            return;
        default:
            kind = Kind::Blob;
        }
    }
    bool IsNull() const { return kind == Kind::Null; }
    // As a number: text that reads as one, a date as its serial; else a type mismatch.
    double AsNumber() const {
        if (kind == Kind::Text) {
            double d;
            if (TextNumber(Text(value), d)) return d;
        }
        if (kind == Kind::Text || kind == Kind::Blob) throw JetError(kTypeMismatch);
        return number;
    }
};

// A value as Jet writes it into text (&, CStr, the text functions): whole doubles without a
// point, 15 digits, dates in the short date and long time formats.
std::string JetText(sqlite3_value* v) {
    const Operand a(v);
    switch (a.kind) {
    case Operand::Kind::Null:
        return "";
    case Operand::Kind::Integer:
        return IntToStr(a.whole);
    case Operand::Kind::Real:
        if (!std::isfinite(a.number)) throw JetError(kOverflow);
        return GeneralNumber(a.number == 0 ? 0.0 : a.number);
    case Operand::Kind::Date:
        return GeneralDate(a.number);
    default:
        return Text(v);
    }
}

void DateResult(const Call& c, double serial) {
    if (!std::isfinite(serial) || !InDateRange(serial)) throw JetError(kOverflow);
    c.DateTime(serial);
}

// Integers stay integers while they fit, as SQLite's own arithmetic keeps them.
template <typename Checked>
void Arithmetic(const Call& c, Checked checked, double (*op)(double, double)) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    if (a.kind == Operand::Kind::Integer && b.kind == Operand::Kind::Integer) {
        std::int64_t r;
        if (!checked(a.whole, b.whole, &r)) return c.Int(r);
    }
    c.Real(op(a.AsNumber(), b.AsNumber()));
}

// Whole numbers for \ and Mod: rounded half to even, as Jet rounds to a Long.
std::int64_t LongOperand(const Operand& a) {
    const double r = RoundHalfEven(a.AsNumber());
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw JetError(kOverflow);
    return static_cast<std::int64_t>(r);
}

void Add(const Call& c) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    // Two texts are joined.
    if (a.kind == Operand::Kind::Text && b.kind == Operand::Kind::Text)
        return c.Str(Text(c[0]) + Text(c[1]));
    if (a.kind == Operand::Kind::Date || b.kind == Operand::Kind::Date)
        return DateResult(c, a.AsNumber() + b.AsNumber());
    Arithmetic(
        c,
        [](std::int64_t x, std::int64_t y, std::int64_t* r) {
            return __builtin_add_overflow(x, y, r);
        },
        [](double x, double y) { return x + y; });
}

void Subtract(const Call& c) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    // The days between two dates; a date moved by a number of days.
    if (a.kind == Operand::Kind::Date && b.kind == Operand::Kind::Date)
        return c.Real(a.number - b.number);
    if (a.kind == Operand::Kind::Date || b.kind == Operand::Kind::Date)
        return DateResult(c, a.AsNumber() - b.AsNumber());
    Arithmetic(
        c,
        [](std::int64_t x, std::int64_t y, std::int64_t* r) {
            return __builtin_sub_overflow(x, y, r);
        },
        [](double x, double y) { return x - y; });
}

void Multiply(const Call& c) {
    Arithmetic(
        c,
        [](std::int64_t x, std::int64_t y, std::int64_t* r) {
            return __builtin_mul_overflow(x, y, r);
        },
        [](double x, double y) { return x * y; });
}

// "/" divides as floating point, whatever its operands.
void Divide(const Call& c) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    const double x = a.AsNumber(), y = b.AsNumber();
    if (y == 0) throw JetError(x == 0 ? kOverflow : kDivisionByZero);
    c.Real(x / y);
}

// "\" and Mod round their operands to whole numbers first; the quotient is cut toward zero and
// the remainder takes the dividend's sign.
template <bool Remainder> void WholeDivide(const Call& c) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    const std::int64_t x = LongOperand(a), y = LongOperand(b);
    if (y == 0) throw JetError(kDivisionByZero);
    c.Int(Remainder ? x % y : x / y);
}

void Power(const Call& c) {
    const Operand a(c[0]), b(c[1]);
    if (a.IsNull() || b.IsNull()) return c.Null();
    const double x = a.AsNumber(), y = b.AsNumber();
    if (x == 0 && y < 0) throw JetError(kDivisionByZero);
    if (x < 0 && y != std::trunc(y)) throw JetError(kInvalidCall);
    c.Real(std::pow(x, y));
}

void Negate(const Call& c) {
    const Operand a(c[0]);
    switch (a.kind) {
    case Operand::Kind::Null:
        return c.Null();
    case Operand::Kind::Integer:
        if (a.whole != INT64_MIN) return c.Int(-a.whole);
        return c.Real(-a.number);
    case Operand::Kind::Date:
        return DateResult(c, -a.number);
    default:
        c.Real(-a.AsNumber());
    }
}

// "&" takes Null as "" (Null only when both are) and writes numbers and dates as Jet does.
void Concatenate(const Call& c) {
    if (IsNull(c[0]) && IsNull(c[1])) return c.Null();
    c.Str(JetText(c[0]) + JetText(c[1]));
}

// ---- text comparison and LIKE ------------------------------------------------------------------

// Code points of UTF-8 text; a byte that is not UTF-8 stands for itself.
std::u32string CodePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        bool valid = n > 0 && i + n <= s.size();
        char32_t cp = n == 1 ? b : n ? (b & (0x7F >> n)) : b;
        for (std::size_t k = 1; valid && k < n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            valid = (cont & 0xC0) == 0x80;
            cp = (cp << 6) | (cont & 0x3F);
        }
        if (!valid) {
            out += static_cast<char32_t>(b);
            ++i;
            continue;
        }
        out += cp;
        i += n;
    }
    return out;
}

const char* const kInvalidPattern = "Invalid pattern string";

// One place of a LIKE pattern.
struct PatternItem {
    enum class Kind { Any, One, Char, Set } kind;
    char32_t c = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool Matches(char32_t x) const {
        if (kind == Kind::One) return true;
        if (kind == Kind::Char) return x == c;
        bool in = false;
        for (const auto& [lo, hi] : ranges)
            in = in || (x >= lo && x <= hi);
        return in != negated;
    }
};

// Jet's LIKE through its OLE DB provider: % any run, _ one character, [abc] [a-c] [!x] one
// character of a list or not of it (the brackets also quote % _ and [), "[]" nothing. Letters
// compare without regard to case.
std::vector<PatternItem> CompilePattern(const std::u32string& p) {
    std::vector<PatternItem> items;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'%') {
            if (items.empty() || items.back().kind != PatternItem::Kind::Any)
                items.push_back({PatternItem::Kind::Any});
        } else if (c == U'_') {
            items.push_back({PatternItem::Kind::One});
        } else if (c == U'[') {
            const std::size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos) throw JetError(kInvalidPattern);
            std::u32string list = p.substr(i + 1, close - i - 1);
            i = close;
            if (list.empty()) continue;
            PatternItem set{PatternItem::Kind::Set};
            std::size_t k = 0;
            if (list.size() > 1 && list[0] == U'!') {
                set.negated = true;
                k = 1;
            }
            for (; k < list.size(); ++k) {
                if (k + 2 < list.size() && list[k + 1] == U'-') {
                    if (list[k] > list[k + 2]) throw JetError(kInvalidPattern);
                    set.ranges.emplace_back(list[k], list[k + 2]);
                    k += 2;
                } else {
                    set.ranges.emplace_back(list[k], list[k]);
                }
            }
            items.push_back(std::move(set));
        } else {
            PatternItem one{PatternItem::Kind::Char};
            one.c = c;
            items.push_back(std::move(one));
        }
    }
    return items;
}

// Each item but % takes one character: the last % is the only one to go back to.
bool MatchPattern(const std::vector<PatternItem>& items, const std::u32string& s) {
    std::size_t i = 0, k = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (i < s.size()) {
        if (k < items.size() && items[k].kind == PatternItem::Kind::Any) {
            star = k++;
            resume = i;
        } else if (k < items.size() && items[k].Matches(s[i])) {
            ++k;
            ++i;
        } else if (star != std::string::npos) {
            k = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (k < items.size() && items[k].kind == PatternItem::Kind::Any)
        ++k;
    return k == items.size();
}

// LIKE's own function, which SQLite calls for "x LIKE pattern" (pattern first).
void Like(sqlite3_context* ctx, int, sqlite3_value** argv) {
    try {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        // The pattern is read once for a statement where it stays the same.
        using Pattern = std::vector<PatternItem>;
        auto* items = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!items) {
            auto compiled = std::make_unique<Pattern>(
                CompilePattern(CodePoints(AnsiUpperCase(JetText(argv[0])))));
            items = compiled.get();
            sqlite3_set_auxdata(ctx, 0, compiled.release(),
                                [](void* p) { delete static_cast<Pattern*>(p); });
            // SQLite may free it at once: it is then read again for the next row.
            if (sqlite3_get_auxdata(ctx, 0) != items) {
                const Pattern again = CompilePattern(CodePoints(AnsiUpperCase(JetText(argv[0]))));
                return sqlite3_result_int(
                    ctx, MatchPattern(again, CodePoints(AnsiUpperCase(JetText(argv[1])))));
            }
        }
        sqlite3_result_int(ctx, MatchPattern(*items, CodePoints(AnsiUpperCase(JetText(argv[1])))));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1); // an operator's: Jet's bare message
    }
}

// Jet's text order: punctuation and symbols first, then digits, then letters (either case
// alike), then the rest (CJK) by code point. Comparing code points alone, upper-cased, would put
// [ \ ] ^ _ and the back quote between the digits and the letters, and UNC paths last.
bool IsJetPunctuation(char32_t c) {
    if (c < 0x80) return !std::isalnum(static_cast<int>(c));
    return (c >= 0x80 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 ||
           c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF01 && c <= 0xFF0F) ||
           (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

bool IsCaseless(char32_t c) {
    return (c >= 0x2E80 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000;
}

// The place of one character in Jet's order: its class above the (case-folded) code point.
std::uint64_t JetSortKey(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80    ? 1
                          : b >= 0xF8 ? 0
                          : b >= 0xF0 ? 4
                          : b >= 0xE0 ? 3
                          : b >= 0xC2 ? 2
                                      : 0;
    bool valid = n > 0 && i + n <= s.size();
    char32_t c = n == 1 ? b : n ? (b & (0x7F >> n)) : b;
    for (std::size_t k = 1; valid && k < n; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        valid = (cont & 0xC0) == 0x80;
        c = (c << 6) | (cont & 0x3F);
    }
    if (!valid) {
        // A byte that is not UTF-8 stands for itself, after every letter.
        ++i;
        return (std::uint64_t{3} << 32) | (0xDC00u + b);
    }
    const std::string_view one = s.substr(i, n);
    i += n;
    if (IsJetPunctuation(c)) return c;
    if (c >= '0' && c <= '9') return (std::uint64_t{1} << 32) | c;
    if (c >= 0xFF10 && c <= 0xFF19) return (std::uint64_t{1} << 32) | c;
    if (c < 0x80)
        return (std::uint64_t{2} << 32) | static_cast<char32_t>(std::toupper(static_cast<int>(c)));
    if (IsCaseless(c)) return (std::uint64_t{3} << 32) | c;
    const std::u32string upper = CodePoints(AnsiUpperCase(one));
    return (std::uint64_t{2} << 32) | (upper.size() == 1 ? upper[0] : c);
}

int CompareJetText(void*, int na, const void* a, int nb, const void* b) {
    const std::string_view x(static_cast<const char*>(a), static_cast<std::size_t>(na));
    const std::string_view y(static_cast<const char*>(b), static_cast<std::size_t>(nb));
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const std::uint64_t kx = JetSortKey(x, i);
        const std::uint64_t ky = JetSortKey(y, j);
        if (kx != ky) return kx < ky ? -1 : 1;
    }
    return (i < x.size()) - (j < y.size());
}

// ---- text --------------------------------------------------------------------------------------

// Code points of UTF-8 text, so Mid/Left/Right/Len count characters as Jet does.
std::vector<std::size_t> CharStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

std::string Substr(const std::string& s, long long first, long long count) {
    auto starts = CharStarts(s);
    long long n = static_cast<long long>(starts.size()) - 1;
    if (first < 0) first = 0;
    if (first > n) first = n;
    if (count < 0 || count > n - first) count = n - first;
    return s.substr(starts[static_cast<std::size_t>(first)],
                    starts[static_cast<std::size_t>(first + count)] -
                        starts[static_cast<std::size_t>(first)]);
}

// A length or place: a Long, rounded half to even.
std::int64_t LongArg(sqlite3_value* v) {
    return Whole(v, -2147483648.0, 2147483647.0);
}

// Val reads the number at the start of text: blanks, tabs and line ends anywhere are passed
// over; a sign, digits, one decimal point and an exponent (E or D), or &H and &O numbers.
double ValOf(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H' || s[1] == 'o' || s[1] == 'O')) {
        const int base = s[1] == 'h' || s[1] == 'H' ? 16 : 8;
        std::uint64_t v = 0;
        std::size_t i = 2;
        for (; i < s.size() && i < 2 + (base == 16 ? 8 : 11); ++i) {
            const int d = std::isxdigit(static_cast<unsigned char>(s[i]))
                              ? (std::isdigit(static_cast<unsigned char>(s[i]))
                                     ? s[i] - '0'
                                     : std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10)
                              : 99;
            if (d >= base) break;
            v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        }
        // Eight hex digits are a Long, negative from &H80000000 on.
        if (base == 16 && i - 2 > 4) return static_cast<double>(static_cast<std::int32_t>(v));
        if (base == 16 && v > 0x7FFF) return static_cast<double>(static_cast<std::int16_t>(v));
        return static_cast<double>(v);
    }
    std::size_t n = 0;
    if (n < s.size() && (s[n] == '-' || s[n] == '+')) ++n;
    const std::size_t digits = n;
    while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
        ++n;
    if (n < s.size() && s[n] == '.') {
        ++n;
        while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n])))
            ++n;
    }
    std::string number = s.substr(0, n);
    if (n > digits && n < s.size() && (s[n] == 'e' || s[n] == 'E' || s[n] == 'd' || s[n] == 'D')) {
        std::size_t k = n + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            number = s.substr(0, n) + "e" + s.substr(n + 1, k - n - 1);
        }
    }
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double v = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), v).ec ==
            std::errc::result_out_of_range ||
        !std::isfinite(v))
        throw JetError(kOverflow);
    return v;
}

// ---- the scalar functions ----------------------------------------------------------------------

struct JetFunction {
    const char* name;     // as Jet spells it, for messages
    const char* sqlName;  // as the translation calls it
    int minArgs, maxArgs; // maxArgs -1: any number
    void (*body)(const Call&);
};

template <int Part> void DatePartOfDate(const Call& c) {
    if (c.AnyNull()) return c.Null();
    Moment m = Split(Date(c[0]));
    static const Interval parts[] = {Interval::Year, Interval::Month,  Interval::Day,
                                     Interval::Hour, Interval::Minute, Interval::Second};
    c.Int(DatePartOf(parts[Part], m, 1, 1));
}

// The whole number of an Int or Fix: integers stay as they are.
void WholePart(const Call& c, double (*op)(double)) {
    if (c.AnyNull()) return c.Null();
    if (sqlite3_value_type(c[0]) == SQLITE_INTEGER) return c.Value(c[0]);
    c.Real(op(Number(c[0])));
}

// A conversion to a whole number in [lo, hi].
template <long long Lo, long long Hi> void ToWhole(const Call& c) {
    c.Int(Whole(c[0], static_cast<double>(Lo), static_cast<double>(Hi)));
}

double Checked(double v) {
    if (std::isnan(v)) throw JetError(kInvalidCall);
    return v;
}

void MathFunction(const Call& c, double (*op)(double)) {
    if (c.AnyNull()) return c.Null();
    c.Real(Checked(op(Number(c[0]))));
}

const JetFunction kFunctions[] = {
    {"Year", "year", 1, 1, DatePartOfDate<0>},
    {"Month", "month", 1, 1, DatePartOfDate<1>},
    {"Day", "day", 1, 1, DatePartOfDate<2>},
    {"Hour", "hour", 1, 1, DatePartOfDate<3>},
    {"Minute", "minute", 1, 1, DatePartOfDate<4>},
    {"Second", "second", 1, 1, DatePartOfDate<5>},
    {"Now", "now", 0, 0, [](const Call& c) { c.DateTime(Now()); }},
    {"Date", "date", 0, 0, [](const Call& c) { c.DateTime(::Date()); }},
    {"Time", "time", 0, 0, [](const Call& c) { c.DateTime(Time()); }},
    {"Weekday", "weekday", 1, 2,
     [](const Call& c) {
         if (IsNull(c[0])) return c.Null();
         c.Int(WeekdayFrom(Split(Date(c[0])).day, FirstDayArg(c, 1)));
     }},
    {"DatePart", "datepart", 2, 4,
     [](const Call& c) {
         Interval interval = ReadInterval(c[0]);
         int firstDay = FirstDayArg(c, 2), firstWeek = FirstWeekArg(c, 3);
         if (IsNull(c[1])) return c.Null();
         c.Int(DatePartOf(interval, Split(Date(c[1])), firstDay, firstWeek));
     }},
    {"DateDiff", "datediff", 3, 5,
     [](const Call& c) {
         Interval interval = ReadInterval(c[0]);
         int firstDay = FirstDayArg(c, 3);
         FirstWeekArg(c, 4); // checked; weeks are counted by their first day alone
         if (IsNull(c[1]) || IsNull(c[2])) return c.Null();
         c.Int(DateDiffOf(interval, Split(Date(c[1])), Split(Date(c[2])), firstDay));
     }},
    {"DateAdd", "dateadd", 3, 3,
     [](const Call& c) {
         Interval interval = ReadInterval(c[0]);
         std::int64_t n = Whole(c[1], -2147483648.0, 2147483647.0);
         if (IsNull(c[2])) return c.Null();
         c.DateTime(DateAddOf(interval, n, Split(Date(c[2]))));
     }},
    {"DateSerial", "dateserial", 3, 3,
     [](const Call& c) {
         std::int64_t year = Whole(c[0], -32768, 32767);
         std::int64_t month = Whole(c[1], -32768, 32767);
         std::int64_t day = Whole(c[2], -32768, 32767);
         if (year >= 0 && year <= 29)
             year += 2000;
         else if (year >= 30 && year <= 99)
             year += 1900;
         std::int64_t total = year * 12 + month - 1;
         std::int64_t y = FloorDiv(total, 12);
         if (y < 1 || y > 9999) throw JetError(kInvalidCall);
         std::int64_t first =
             DaySerial(static_cast<int>(y), static_cast<int>(FloorMod(total, 12)) + 1, 1);
         c.DateTime(Join(first + day - 1, 0));
     }},
    {"Int", "int", 1, 1,
     [](const Call& c) { WholePart(c, [](double v) { return std::floor(v); }); }},
    {"Fix", "fix", 1, 1,
     [](const Call& c) { WholePart(c, [](double v) { return std::trunc(v); }); }},
    {"Round", "round", 1, 2,
     [](const Call& c) {
         if (IsNull(c[0])) return c.Null();
         std::int64_t places = c.Has(1) ? Whole(c[1], -32768, 32767) : 0;
         if (places < 0 || places > 22) throw JetError(kInvalidCall);
         if (sqlite3_value_type(c[0]) == SQLITE_INTEGER) return c.Value(c[0]);
         double v = Number(c[0]);
         double scale = std::pow(10.0, static_cast<double>(places));
         double scaled = v * scale;
         c.Real(std::isfinite(scaled) ? RoundHalfEven(scaled) / scale : v);
     }},
    {"Sgn", "sgn", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) return c.Null();
         double v = Number(c[0]);
         c.Int(v > 0 ? 1 : v < 0 ? -1 : 0);
     }},
    {"Abs", "abs", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) return c.Null();
         if (sqlite3_value_type(c[0]) == SQLITE_INTEGER) {
             std::int64_t v = sqlite3_value_int64(c[0]);
             if (v == INT64_MIN) throw JetError(kOverflow);
             return c.Int(v < 0 ? -v : v);
         }
         c.Real(std::fabs(Number(c[0])));
     }},
    {"Sqr", "sqr", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::sqrt(v); }); }},
    {"Exp", "exp", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::exp(v); }); }},
    {"Log", "log", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return v > 0 ? std::log(v) : NAN; }); }},
    {"Sin", "sin", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::sin(v); }); }},
    {"Cos", "cos", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::cos(v); }); }},
    {"Tan", "tan", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::tan(v); }); }},
    {"Atn", "atn", 1, 1,
     [](const Call& c) { MathFunction(c, [](double v) { return std::atan(v); }); }},
    {"Hex", "hex", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) return c.Null();
         auto v = static_cast<std::uint32_t>(Whole(c[0], -2147483648.0, 2147483647.0));
         c.Str(IntToHex(v, 1));
     }},
    {"CInt", "cint", 1, 1, ToWhole<-32768, 32767>},
    {"CLng", "clng", 1, 1, ToWhole<-2147483648LL, 2147483647>},
    {"CByte", "cbyte", 1, 1, ToWhole<0, 255>},
    {"CDbl", "cdbl", 1, 1, [](const Call& c) { c.Real(Number(c[0])); }},
    {"CCur", "ccur", 1, 1,
     [](const Call& c) {
         double v = RoundHalfEven(Number(c[0]) * 10000) / 10000;
         if (!(std::fabs(v) <= 922337203685477.5807)) throw JetError(kOverflow);
         c.Real(v);
     }},
    {"CBool", "cbool", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) throw JetError(kInvalidNull);
         c.Int(Truth(c[0]) ? 1 : 0);
     }},
    {"CDate", "cdate", 1, 1, [](const Call& c) { c.DateTime(Date(c[0])); }},
    {"CStr", "cstr", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) throw JetError(kInvalidNull);
         c.Str(JetText(c[0]));
     }},
    {"Val", "val", 1, 1,
     [](const Call& c) {
         if (IsNull(c[0])) throw JetError(kInvalidNull);
         c.Real(ValOf(JetText(c[0])));
     }},
    // Str leaves a place for the sign: a space before a number that is not negative.
    {"Str", "str", 1, 1,
     [](const Call& c) {
         const Operand a(c[0]);
         if (a.IsNull()) return c.Null();
         if (a.kind == Operand::Kind::Date) return c.Str(GeneralDate(a.number));
         const double v = a.AsNumber();
         std::string text =
             a.kind == Operand::Kind::Integer ? IntToStr(a.whole) : GeneralNumber(v == 0 ? 0.0 : v);
         c.Str(v < 0 ? text : " " + text);
     }},
    {"UCase", "ucase", 1, 1,
     [](const Call& c) {
         if (c.AnyNull()) return c.Null();
         c.Str(AnsiUpperCase(JetText(c[0])));
     }},
    {"LCase", "lcase", 1, 1,
     [](const Call& c) {
         if (c.AnyNull()) return c.Null();
         c.Str(AnsiLowerCase(JetText(c[0])));
     }},
    {"Len", "len", 1, 1,
     [](const Call& c) {
         if (c.AnyNull()) return c.Null();
         c.Int(static_cast<std::int64_t>(Utf8Length(JetText(c[0]))));
     }},
    // Lengths and places are Longs, rounded half to even; a negative length is an error in
    // Jet, not the whole text.
    {"Left", "jet_left", 2, 2,
     [](const Call& c) {
         const std::int64_t k = LongArg(c[1]);
         if (k < 0) throw JetError(kInvalidCall);
         if (IsNull(c[0])) return c.Null();
         c.Str(Substr(JetText(c[0]), 0, k));
     }},
    {"Right", "jet_right", 2, 2,
     [](const Call& c) {
         const std::int64_t k = LongArg(c[1]);
         if (k < 0) throw JetError(kInvalidCall);
         if (IsNull(c[0])) return c.Null();
         std::string s = JetText(c[0]);
         const auto n = static_cast<std::int64_t>(Utf8Length(s));
         c.Str(Substr(s, k >= n ? 0 : n - k, k));
     }},
    {"Mid", "mid", 2, 3,
     [](const Call& c) {
         const std::int64_t start = LongArg(c[1]);
         if (start < 1) throw JetError(kInvalidCall);
         const std::int64_t length = c.Has(2) ? LongArg(c[2]) : -1;
         if (c.Has(2) && length < 0) throw JetError(kInvalidCall);
         if (IsNull(c[0])) return c.Null();
         c.Str(Substr(JetText(c[0]), start - 1, length));
     }},
    // InStr([start, ]text, sought[, compare]): compare 0 is binary; 1, 2 and the default
    // compare text without regard to case, as a query does.
    {"InStr", "instr", 2, 4,
     [](const Call& c) {
         const int at = c.argc >= 3 ? 1 : 0;
         const std::int64_t start = at ? LongArg(c[0]) : 1;
         if (start < 1) throw JetError(kInvalidCall);
         bool binary = false;
         if (c.Has(3)) {
             const std::int64_t compare = LongArg(c[3]);
             if (compare < 0 || compare > 2) throw JetError(kInvalidCall);
             binary = compare == 0;
         }
         if (IsNull(c[at]) || IsNull(c[at + 1])) return c.Null();
         std::u32string s = CodePoints(JetText(c[at])), f = CodePoints(JetText(c[at + 1]));
         if (!binary) {
             s = CodePoints(AnsiUpperCase(JetText(c[at])));
             f = CodePoints(AnsiUpperCase(JetText(c[at + 1])));
         }
         const auto length = static_cast<std::int64_t>(s.size());
         if (s.empty() || start > length) return c.Int(0);
         if (f.empty()) return c.Int(start);
         const std::size_t found = s.find(f, static_cast<std::size_t>(start - 1));
         c.Int(found == std::u32string::npos ? 0 : static_cast<std::int64_t>(found) + 1);
     }},
    {"IIf", "iif", 3, 3, [](const Call& c) { c.Value(c[Truth(c[0]) ? 1 : 2]); }},
    // In a query Nz gives a zero-length string for Null when no other value is named.
    {"Nz", "nz", 1, 2,
     [](const Call& c) {
         if (!IsNull(c[0])) return c.Value(c[0]);
         if (c.Has(1)) return c.Value(c[1]);
         c.Str("");
     }},
    {"Switch", "switch", 2, -1,
     [](const Call& c) {
         if (c.argc % 2 != 0) throw JetError(kInvalidCall);
         for (int i = 0; i < c.argc; i += 2)
             if (Truth(c[i])) return c.Value(c[i + 1]);
         c.Null();
     }},
    {"Choose", "choose", 2, -1,
     [](const Call& c) {
         double index = RoundHalfEven(Number(c[0]));
         if (!(index >= 1 && index <= c.argc - 1)) return c.Null();
         c.Value(c[static_cast<int>(index)]);
     }},
    {"Format", "format", 1, 4, FormatFunction},
    // The operators whose rules are Jet's (jet_sql.h); their errors are Jet's bare messages.
    {"", "jet_add", 2, 2, Add},
    {"", "jet_sub", 2, 2, Subtract},
    {"", "jet_mul", 2, 2, Multiply},
    {"", "jet_div", 2, 2, Divide},
    {"", "jet_idiv", 2, 2, WholeDivide<false>},
    {"", "jet_mod", 2, 2, WholeDivide<true>},
    {"", "jet_pow", 2, 2, Power},
    {"", "jet_neg", 1, 1, Negate},
    {"", "jet_cat", 2, 2, Concatenate},
};

void Dispatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* fn = static_cast<const JetFunction*>(sqlite3_user_data(ctx));
    try {
        if (argc < fn->minArgs || (fn->maxArgs >= 0 && argc > fn->maxArgs))
            throw JetError("Wrong number of arguments");
        fn->body(Call{ctx, argc, argv});
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        const std::string message =
            *fn->name ? std::string(fn->name) + ": " + e.what() : std::string(e.what());
        sqlite3_result_error(ctx, message.c_str(), -1);
    }
}

// ---- the aggregates ----------------------------------------------------------------------------

// First and Last keep the value of the first or last row, Null included.
template <bool Last> void EdgeStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, sizeof(void*) * 2));
    if (!kept) return sqlite3_result_error_nomem(ctx);
    if (kept[1] && !Last) return;
    sqlite3_value* copy = sqlite3_value_dup(argv[0]);
    if (!copy) return sqlite3_result_error_nomem(ctx);
    sqlite3_value_free(kept[0]);
    kept[0] = copy;
    kept[1] = copy; // seen
}

void EdgeFinal(sqlite3_context* ctx) {
    auto** kept = static_cast<sqlite3_value**>(sqlite3_aggregate_context(ctx, 0));
    if (kept && kept[0]) {
        sqlite3_result_value(ctx, kept[0]);
        sqlite3_value_free(kept[0]);
    } else {
        sqlite3_result_null(ctx);
    }
}

// Running mean and sum of squared deviations (Welford), Nulls skipped.
struct Spread {
    std::int64_t n;
    double mean, m2;
};

void SpreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    if (IsNull(argv[0])) return;
    double x = 0;
    const char* error = nullptr;
    try {
        x = Number(argv[0]);
        if (!std::isfinite(x)) error = kOverflow;
    } catch (const std::exception&) {
        error = kTypeMismatch;
    }
    if (error) {
        std::string message =
            std::string(static_cast<const char*>(sqlite3_user_data(ctx))) + ": " + error;
        return sqlite3_result_error(ctx, message.c_str(), -1);
    }
    ++s->n;
    double delta = x - s->mean;
    s->mean += delta / static_cast<double>(s->n);
    s->m2 += delta * (x - s->mean);
}

// Sample (StDev, Var) or population (StDevP, VarP) spread; Null with too few values.
template <bool Population, bool Root> void SpreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    std::int64_t n = s ? s->n : 0;
    if (n < (Population ? 1 : 2)) return sqlite3_result_null(ctx);
    double variance = std::max(0.0, s->m2) / static_cast<double>(Population ? n : n - 1);
    sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

const struct {
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
} kAggregates[] = {
    {"First", EdgeStep<false>, EdgeFinal},
    {"Last", EdgeStep<true>, EdgeFinal},
    {"StDev", SpreadStep, SpreadFinal<false, true>},
    {"StDevP", SpreadStep, SpreadFinal<true, true>},
    {"Var", SpreadStep, SpreadFinal<false, false>},
    {"VarP", SpreadStep, SpreadFinal<true, false>},
};

} // namespace

void RegisterJetFunctions(sqlite3* db) {
    // Any number of arguments: a count Jet refuses must not reach a built-in function of the
    // same name (log(b, x), format(...) as printf).
    for (const JetFunction& fn : kFunctions)
        sqlite3_create_function_v2(db, fn.sqlName, -1, SQLITE_UTF8, const_cast<JetFunction*>(&fn),
                                   Dispatch, nullptr, nullptr, nullptr);
    // "x LIKE p" calls like(p, x). ESCAPE, which Jet does not know, keeps SQLite's own.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Like,
                               nullptr, nullptr, nullptr);
    RegisterJetTextCollation(db);
    for (const auto& agg : kAggregates)
        sqlite3_create_function_v2(db, agg.name, 1, SQLITE_UTF8, const_cast<char*>(agg.name),
                                   nullptr, agg.step, agg.final, nullptr);
}

void RegisterJetTextCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, "jet_text", SQLITE_UTF8, nullptr, CompareJetText, nullptr);
}
