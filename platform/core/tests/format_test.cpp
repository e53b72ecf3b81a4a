#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/tests/expect_error.h"
#include "platform/core/tests/fixed_formats.h"

namespace {

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings().NegCurrFormat = 0; }

private:
    FixedFormats formats_;
};

TEST_F(FormatTest, FloatToStrGivesShortestFifteenDigitText) {
    struct Case {
        double in;
        const char* out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (Case c : {Case{0.1 + 0.2, "0.3"},
                   {1e20, "1E20"},
                   {1e15, "1E15"},
                   {123456789012345.0, "123456789012345"},
                   {999999999999999.9, "1E15"}, // rounds up into the next decade
                   {0.0001, "0.0001"},
                   {0.00001, "1E-5"},
                   {1.23e-10, "1.23E-10"},
                   {1.5e20, "1.5E20"},
                   {-0.0, "0"},
                   {0.0, "0"},
                   {100.0, "100"},
                   {-2.25, "-2.25"},
                   {1.0 / 3.0, "0.333333333333333"},
                   {2.0 / 3.0, "0.666666666666667"},
                   {1234567.891, "1234567.891"},
                   {std::nan(""), "Nan"},
                   {inf, "Inf"},
                   {-inf, "-Inf"}}) {
        EXPECT_EQ(FloatToStr(c.in), c.out) << c.in;
    }
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(-1.5), "-1,5");
}

TEST_F(FormatTest, TextRoundsHalvesAwayWhileRoundGoesToEven) {
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(FormatFloat("0", 2.5), "3");
    EXPECT_EQ(FormatFloat("0", 3.5), "4");
    EXPECT_EQ(Format("%.1f", {0.25}), "0.3");
    // The exact binary value decides: 2.675 is stored a hair below the half.
    EXPECT_EQ(FormatFloat("0.00", 2.675), "2.67");
    EXPECT_EQ(FormatFloat("0.00", 1.005), "1.00");
    EXPECT_EQ(Format("%.2f", {2.675}), "2.67");
}

// The decimal text of |value| rounded half away from zero to `decimals` places, worked out
// from printf's full expansion of the binary value.
std::string exactFixed(double value, int decimals) {
    std::vector<char> buffer(1200);
    std::snprintf(buffer.data(), buffer.size(), "%.1100f", std::fabs(value));
    std::string text = buffer.data();
    const std::size_t point = text.find('.');
    std::string digits = text.substr(0, point) + text.substr(point + 1, decimals);
    if (text[point + 1 + decimals] >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    const std::size_t integers = digits.size() - decimals;
    std::string out = digits.substr(0, integers);
    if (decimals > 0) out += "." + digits.substr(integers);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return (value < 0 && !zero ? "-" : "") + out;
}

TEST_F(FormatTest, FormatFloatDigitsMatchTheExactBinaryValue) {
    // Values whose 25th digit and beyond decide the rounding: halves that are exact in binary,
    // values a hair below or above a half, and plain measurements across the magnitudes.
    std::vector<double> values = {0.125,  0.375,  2.5,    1.005,   2.675,    0.045,
                                  1e-7,   5e-5,   0.95,   99.995,  999.9995, 1234567.8949999,
                                  -0.005, -0.125, 4.35e9, 1.0 / 3, 2.0 / 3,  0.5 + 1e-16};
    for (int k = 1; k < 400; k += 7)
        values.push_back(k / 1024.0); // exact binary fractions, many ending in a 5
    // Short decimals, whose shortest text often ends in a 5 right after the cut.
    for (int k = -3000; k <= 3000; k += 13) {
        values.push_back(k / 100.0);
        values.push_back(k / 1000.0 + 500);
    }
    for (int e = -8; e <= 9; ++e)
        values.push_back(std::pow(10.0, e)); // some are stored a hair under their power of ten
    values.push_back(std::nextafter(1000.0, 0.0));
    values.push_back(0.1 + 0.2);
    unsigned state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 1664525u + 1013904223u;
        const double mantissa = static_cast<double>(state) / 4294967296.0 - 0.5;
        values.push_back(mantissa * std::pow(10.0, i % 16 - 4));
    }
    for (double v : values) {
        for (int decimals : {0, 1, 2, 3, 6}) {
            const std::string picture = decimals ? "0." + std::string(decimals, '0') : "0";
            EXPECT_EQ(FormatFloat(picture, v), exactFixed(v, decimals)) << v << " " << picture;
        }
    }
    // Subnormals have fewer bits than their shortest text suggests.
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::denorm_min()), "4.94065645841247E-324");
}

TEST_F(FormatTest, FloatToStrFFormats) {
    struct Case {
        TFloatFormat format;
        int precision, digits;
        double in;
        const char* out;
    };
    using enum TFloatFormat;
    for (Case c : {Case{ffFixed, 15, 2, 1234.5678, "1234.57"},
                   {ffFixed, 15, 0, 0.5, "1"},
                   {ffFixed, 15, 3, -0.0001, "0.000"},
                   {ffNumber, 15, 2, 1234567.891, "1,234,567.89"},
                   {ffNumber, 15, 0, -999.5, "-1,000"},
                   {ffExponent, 4, 2, 1234.5678, "1.235E+03"},
                   {ffExponent, 3, 0, 0.00012345, "1.23E-4"},
                   {ffGeneral, 4, 0, 1234.5678, "1235"},
                   {ffGeneral, 4, 0, 12345.678, "1.235E4"},
                   {ffGeneral, 15, 0, 0.5, "0.5"},
                   {ffCurrency, 15, 2, 1234.5678, "$1,234.57"},
                   {ffCurrency, 15, 2, -1234.5678, "($1,234.57)"}}) {
        EXPECT_EQ(FloatToStrF(c.in, c.format, c.precision, c.digits), c.out) << c.in;
    }
}

TEST_F(FormatTest, CurrencyPlacesSymbolAndSign) {
    TFormatSettings fs = FormatSettings();
    fs.CurrencyString = "EUR";
    struct Case {
        int format, negFormat;
        double in;
        const char* out;
    };
    for (Case c : {Case{0, 0, 5, "EUR5.00"},
                   {1, 0, 5, "5.00EUR"},
                   {2, 0, 5, "EUR 5.00"},
                   {3, 0, 5, "5.00 EUR"},
                   {0, 1, -5, "-EUR5.00"},
                   {0, 5, -5, "-5.00EUR"},
                   {0, 8, -5, "-5.00 EUR"},
                   {0, 15, -5, "(5.00 EUR)"}}) {
        fs.CurrencyFormat = c.format;
        fs.NegCurrFormat = c.negFormat;
        EXPECT_EQ(FloatToStrF(c.in, TFloatFormat::ffCurrency, 15, 2, fs), c.out)
            << c.format << "/" << c.negFormat;
    }
}

TEST_F(FormatTest, FormatFloatPictures) {
    struct Case {
        const char* picture;
        double in;
        const char* out;
    };
    for (Case c : {Case{"0.00", 1234.5, "1234.50"},
                   {"#,##0.00", 1234567.891, "1,234,567.89"},
                   {"#,##0", 999.5, "1,000"},
                   {"#,##0.00", 0, "0.00"},
                   {"000", 7, "007"},
                   {"0.##", 1, "1"},
                   {"0.##", 1.5, "1.5"},
                   {"0.0#", 1.256, "1.26"},
                   {"0", -2.5, "-3"},
                   {"0", 123456, "123456"}, // more digits than placeholders
                   {"0%", 5, "5%"},
                   {"'$'#,##0.00", 1234.5, "$1,234.50"},
                   {"\"Total: \"0", 42, "Total: 42"},
                   {"0.00E+00", 1234.5, "1.23E+03"},
                   {"0.00E-00", 1234.5, "1.23E03"},
                   {"0.00E+00", 0.00012345, "1.23E-04"},
                   {"0.00E-0", 0.00012345, "1.23E-4"},
                   {"0.0e+0", 12345, "1.2e+4"},
                   {"", 1.5, "1.5"},
                   {"0", 1e20, "1E20"}, // beyond 18 integer digits: general form
                   // ',' groups a scientific mantissa too; an E+ without digits still is one
                   {"#,##0E+00", 1234567, "1,235E+03"},
                   {"#,##0.0E+0", -123456789, "-1,234.6E+5"},
                   {"##,###E-0", 1e12, "10,000E8"},
                   {"0.0E+", 1234.5, "1.2E+3"},
                   {"0.000000000000000000", 0.1, "0.100000000000000006"}}) {
        EXPECT_EQ(FormatFloat(c.picture, c.in), c.out) << c.picture << " " << c.in;
    }
}

TEST_F(FormatTest, FormatFloatSections) {
    struct Case {
        const char* picture;
        double in;
        const char* out;
    };
    const char* three = "0.0;(0.0);\"zero\"";
    for (Case c : {Case{three, 5, "5.0"},
                   {three, -5, "(5.0)"},
                   {three, 0, "zero"},
                   {three, -0.0, "zero"},
                   {three, 0.01, "zero"},            // rounds to zero
                   {"0.0;;\"zero\"", -1.25, "-1.3"}, // empty negative section: sign added
                   {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
                   {"0.00", -0.0, "0.00"},
                   {"0.00", -0.001, "0.00"}, // no sign on what rounds to zero
                   {"0;-0;'nothing';ignored", 0, "nothing"},
                   // an empty positive section is general for the values that land in it only
                   {";(0.00)", -1.5, "(1.50)"},
                   {";(0.00)", 1.5, "1.5"},
                   {";(0.00);'z'", 0, "z"},
                   {";;'z'", 0, "z"},
                   {";;'z'", -2.25, "-2.25"},
                   {";(0.0)", -0.01, "0"}}) {
        EXPECT_EQ(FormatFloat(c.picture, c.in), c.out) << c.picture << " " << c.in;
    }
}

TEST_F(FormatTest, FormatFloatUsesSettingsSeparators) {
    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891, fs), "1.234.567,89");
}

TEST_F(FormatTest, FormatSpecifiers) {
    const void* null = nullptr;
    struct Case {
        const char* format;
        std::initializer_list<TFormatArg> args;
        const char* out;
    };
    const Case cases[] = {
        {"%d", {std::int64_t{42}}, "42"},
        {"[%5d]", {std::int64_t{42}}, "[   42]"},
        {"[%-5d]", {std::int64_t{42}}, "[42   ]"},
        {"%.4d", {std::int64_t{-42}}, "-0042"},
        {"%D", {std::int64_t{7}}, "7"},
        {"%u", {std::int64_t{42}}, "42"},
        {"%x", {std::int64_t{255}}, "FF"},
        {"%.4x", {std::int64_t{255}}, "00FF"},
        {"%s and %s", {std::string("a"), std::string("b")}, "a and b"},
        {"%1:s %0:s %s", {std::string("a"), std::string("b")}, "b a b"},
        {"[%5s][%-5s]", {std::string("ab"), std::string("ab")}, "[   ab][ab   ]"},
        {"%.2s", {std::string("abc")}, "ab"},
        {"[%3s]", {std::string("é")}, "[  é]"}, // width counts characters
        {"[%*d]", {std::int64_t{5}, std::int64_t{42}}, "[   42]"},
        {"%.*f", {std::int64_t{2}, 3.14159}, "3.14"},
        {"100%%", {}, "100%"},
        {"%f", {1.0}, "1.00"},
        {"[%8.2f]", {3.14159}, "[    3.14]"},
        {"%.0f", {2.5}, "3"},
        {"%e", {1000.0}, "1.00000000000000E+003"},
        {"%.3e", {1234.5}, "1.23E+003"},
        {"%e", {-0.00123}, "-1.23000000000000E-003"},
        {"%g", {0.1 + 0.2}, "0.3"},
        {"%g", {1234.5}, "1234.5"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234.5}, "1,235"},
        {"%m", {1234.5}, "$1,234.50"},
        {"%m", {-1234.5}, "($1,234.50)"},
        {"%p", {null}, "0000000000000000"},
        // an Integer shows its own 32 bits to %u and %x, a 64-bit integer all 64
        {"%u %x", {-1, -1}, "4294967295 FFFFFFFF"},
        {"%.10x|%u", {-2, -2147483647 - 1}, "00FFFFFFFE|2147483648"},
        {"%d %u", {-5, 5}, "-5 5"},
        {"%u %x", {std::int64_t{-1}, std::int64_t{-1}}, "18446744073709551615 FFFFFFFFFFFFFFFF"},
        // an amount keeps its currency sign past 18 digits; plain numbers turn general
        {"%m", {1e20}, "$100,000,000,000,000,000,000.00"},
        {"%.0m", {-1e19}, "($10,000,000,000,000,000,000)"},
        {"%n|%f", {1e20, -1e20}, "1E20|-1E20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.format, c.args), c.out) << c.format;
        std::vector<TFormatArg> gathered(c.args); // the run-time form scripts use
        EXPECT_EQ(Format(c.format, std::span<const TFormatArg>(gathered)), c.out) << c.format;
    }

    TFormatSettings fs = FormatSettings();
    fs.DecimalSeparator = ',';
    EXPECT_EQ(Format("%.1f", {2.25}, fs), "2,3");
}

TEST_F(FormatTest, FormatRejectsMismatchedArguments) {
    struct Case {
        const char* format;
        std::initializer_list<TFormatArg> args;
    };
    const Case cases[] = {
        {"%d", {1.5}},
        {"%f", {std::int64_t{1}}}, // an integer is not a float argument
        {"%s", {std::int64_t{1}}},
        {"%x", {std::string("1")}},
        {"%d %d", {std::int64_t{1}}}, // missing argument
        {"%y", {std::int64_t{1}}},    // unknown type
        {"50%", {}},                  // trailing percent
        {"%*d", {1.5, std::int64_t{1}}},
    };
    for (const Case& c : cases) {
        expectConvertError([&] { Format(c.format, c.args); },
                           "Format '" + std::string(c.format) +
                               "' invalid or incompatible with argument");
    }
}

// A width or precision taken from the arguments ('*') holds exactly what a written one does:
// the same text up to the largest, the same refusal beyond it, for every directive.
TEST_F(FormatTest, StarNumbersFollowTheWrittenOnesRules) {
    const void* null = nullptr;
    const std::pair<char, TFormatArg> directives[] = {
        {'d', std::int64_t{-42}}, {'u', std::int64_t{42}}, {'x', std::int64_t{255}},
        {'e', 1234.5},            {'f', -3.25},           {'g', 0.1},
        {'n', 1234567.891},       {'m', 12.5},            {'s', std::string("text")},
        {'p', null},
    };
    const std::int64_t accepted[] = {0, 1, 7, 25};
    const std::int64_t refused[] = {1000001, 2000000000, 4294967297LL,
                                    std::numeric_limits<std::int64_t>::max()};
    for (const auto& directive : directives) {
        const char type = directive.first;
        const TFormatArg& value = directive.second;
        for (const char* shape : {"%W%c", "%-W%c", "%.W%c", "%W.W%c"}) {
            auto written = [&](std::int64_t n) {
                std::string f = shape;
                for (std::size_t at; (at = f.find('W')) != std::string::npos;)
                    f.replace(at, 1, std::to_string(n));
                f.replace(f.find("%c"), 2, 1, type);
                return f;
            };
            std::string starred = written(0);
            for (std::size_t at; (at = starred.find("0")) != std::string::npos;)
                starred.replace(at, 1, "*");
            const int stars = static_cast<int>(std::count(starred.begin(), starred.end(), '*'));
            auto withStars = [&](std::int64_t n) {
                std::vector<TFormatArg> args(static_cast<std::size_t>(stars), n);
                args.push_back(value);
                return args;
            };
            for (std::int64_t n : accepted) {
                SCOPED_TRACE(written(n));
                const std::vector<TFormatArg> args = withStars(n);
                EXPECT_EQ(Format(starred, std::span<const TFormatArg>(args)),
                          Format(written(n), std::span<const TFormatArg>(&value, 1)));
            }
            for (std::int64_t n : refused) {
                SCOPED_TRACE(written(n));
                const std::vector<TFormatArg> args = withStars(n);
                expectConvertError([&] { Format(written(n), std::span<const TFormatArg>(&value, 1)); },
                                   "Format '" + written(n) + "' invalid or incompatible with argument");
                expectConvertError([&] { Format(starred, std::span<const TFormatArg>(args)); },
                                   "Format '" + starred + "' invalid or incompatible with argument");
            }
        }
    }
    // A negative '*' keeps its old meaning: no width, the default precision.
    EXPECT_EQ(Format("%*d|", {std::int64_t{-5}, std::int64_t{42}}), "42|");
    EXPECT_EQ(Format("%.*f", {std::int64_t{-3}, 1.5}), Format("%f", {1.5}));
    // The largest number is taken both ways.
    const std::string million(1000000 - 2, ' ');
    EXPECT_EQ(Format("%*d", {std::int64_t{1000000}, std::int64_t{42}}), million + "42");
    EXPECT_EQ(Format("%1000000d", {std::int64_t{42}}), million + "42");
    EXPECT_EQ(Format("%.*d", {std::int64_t{1000000}, std::int64_t{42}}),
              Format("%.1000000d", {std::int64_t{42}}));
    // The reported case: a width of two thousand million was cut to a million blanks.
    expectConvertError([] { Format("%*d", {std::int64_t{2000000000}, std::int64_t{1}}); },
                       "Format '%*d' invalid or incompatible with argument");
}

TEST_F(FormatTest, StrToFloatReadsDecimalSeparatorInForce) {
    struct Case {
        const char* in;
        double out;
    };
    for (Case c : {Case{"1.5", 1.5},
                   {" -2.5e3 ", -2500},
                   {"1E-2", 0.01},
                   {"+7", 7},
                   {"0.1", 0.1},
                   {"1e-400", 0}}) {
        EXPECT_EQ(StrToFloat(c.in), c.out) << c.in;
    }
    for (const char* bad : {"", " ", "abc", "1.2.3", "1e", "1,5", "1.5x", "--1", "1e999"}) {
        expectConvertError([&] { StrToFloat(bad); },
                           "'" + std::string(bad) + "' is not a valid floating point value");
    }
    EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("1.5", value));
}

TEST_F(FormatTest, IntegerText) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFFFFFFFFFF");

    struct Case {
        const char* in;
        int out;
    };
    for (Case c : {Case{"42", 42},
                   {"-42", -42},
                   {"+7", 7},
                   {" 12", 12},
                   {"$FF", 255},
                   {"0x1A", 26},
                   {"0X1a", 26},
                   {"-$10", -16},
                   {"$FFFFFFFF", -1},
                   {"2147483647", 2147483647},
                   {"-2147483648", -2147483647 - 1}}) {
        EXPECT_EQ(StrToInt(c.in), c.out) << c.in;
    }
    for (const char* bad :
         {"", "2147483648", "-2147483649", "12a", "12 ", "$", "0x", "-", "$100000000", "1.0"}) {
        expectConvertError([&] { StrToInt(bad); },
                           "'" + std::string(bad) + "' is not a valid integer value");
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFF"), 4294967295);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 7), 7);
    std::int64_t big = 0;
    EXPECT_TRUE(TryStrToInt64("-12", big));
    EXPECT_EQ(big, -12);
}

TEST(FormatSettingsDefaults, HaveEnglishNames) {
    const TFormatSettings& fs = FormatSettings();
    EXPECT_EQ(fs.ShortMonthNames[0], "Jan");
    EXPECT_EQ(fs.LongMonthNames[11], "December");
    EXPECT_EQ(fs.ShortDayNames[0], "Sun");
    EXPECT_EQ(fs.LongDayNames[6], "Saturday");
}

} // namespace
