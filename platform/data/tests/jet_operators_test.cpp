// Jet's operators, comparisons and text functions where their rules differ from SQLite's: each
// expression runs in the Jet dialect on one row of a SQLite file and gives Jet's answer or
// Jet's error.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/data/tests/data_test_util.h"

namespace {

// A value as the test compares it: "<null>", dates as yyyy-mm-dd hh:nn:ss, the rest as text.
std::string OperatorCell(const TField& f) {
    const Variant v = f.Value();
    if (v.IsNull()) return "<null>";
    if (v.Kind() == VariantKind::Date)
        return FormatDateTime("yyyy-mm-dd hh:nn:ss", v.DoubleValue());
    return v.AsString();
}

class JetOperatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TADOConnection make(nullptr);
        OpenSqlite(make, dir / "j.db");
        Exec(make, "create table t (id INTEGER, n INTEGER, r DOUBLE, m CURRENCY, s VARCHAR(20), "
                   "d DATETIME, z INTEGER)");
        Exec(make, "insert into t values (1, 7, 1.0, 147, 'abc', '2010-09-19 13:02:03', null)");
        // Rows whose text differs in case and letters beyond ASCII.
        for (const char* s : {"b", "A", "ä", "C", "Ä", "a", "É"})
            Exec(make, std::string("insert into t (id, s) values (2, '") + s + "')");
        conn.SetLoginPrompt(false);
        conn.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir / "j.db"));
        conn.Open();
    }

    // The column of `sql`, or "error: <message>".
    std::vector<std::string> Column(const std::string& sql) {
        TADOQuery q(nullptr);
        q.SetConnection(&conn);
        q.SQL().SetText(sql);
        std::vector<std::string> out;
        try {
            q.Open();
            for (; !q.Eof(); q.Next())
                out.push_back(OperatorCell(*q.Fields()[0]));
        } catch (const EDatabaseError& e) {
            out = {std::string("error: ") + e.what()};
        }
        return out;
    }

    std::string OnRow1(const std::string& expression) {
        std::vector<std::string> column = Column("select " + expression + " from t where id = 1");
        return column.size() == 1 ? column[0] : "rows: " + std::to_string(column.size());
    }

    FixedFormats formats{"yyyy-m-d"};
    TempDir dir;
    TADOConnection conn{nullptr};
};

TEST_F(JetOperatorsTest, ExpressionsGiveJetsResults) {
    struct Case {
        const char* expression;
        const char* jet;
    } cases[] = {
        // "/" always divides as floating point; by zero it is Jet's error.
        {"7/2", "3.5"},
        {"n/2", "3.5"},
        {"m/2", "73.5"},
        {"-7/2", "-3.5"},
        {"6/4 * 2", "3"},
        {"'7'/2", "3.5"},
        {"1/0", "error: Division by zero"},
        {"n/z", "<null>"},
        {"0/0", "error: Overflow"},
        {"'a'/2", "error: Type mismatch"},
        // "\" and Mod round their operands half to even, cut toward zero, keep the dividend's sign.
        {"7\\2", "3"},
        {"-7\\2", "-3"},
        {"7.5\\2", "4"},
        {"6.5\\2", "3"},
        {"7\\0.4", "error: Division by zero"},
        {"7 Mod 3", "1"},
        {"-7 Mod 3", "-1"},
        {"7 MOD -3", "1"},
        {"7.5 Mod 2", "0"},
        {"6.5 Mod 4", "2"},
        {"5 mod 0", "error: Division by zero"},
        {"z Mod 2", "<null>"},
        {"3000000000 \\ 2", "error: Overflow"},
        // Jet's order of operators: ^, unary minus, * /, \, Mod, + -, &.
        {"2 + 3 * 4", "14"},
        {"10 - 4 - 3", "3"},
        {"2 ^ 3 ^ 2", "64"},
        {"-2 ^ 2", "-4"},
        {"- n", "-7"},
        {"7 \\ 2 * 3", "1"},
        {"7 Mod 4 \\ 2", "1"},
        {"'a' & 1 + 2", "a3"},
        {"1 + 2 & 3", "33"},
        {"2 * 3 Mod 4", "2"},
        // & takes Null as "" and writes numbers and dates as Jet writes them.
        {"'a' & z", "a"},
        {"z & z", "<null>"},
        {"'a' & r", "a1"},
        {"'a' & 1.0", "a1"},
        {"'a' & 0.5", "a0.5"},
        {"'x' & 1e20", "x1E+20"},
        {"'t' & 0.1 + 0.2", "t0.3"},
        {"'d' & d", "d2010-9-19 13:02:03"},
        {"'d' & #2010-09-19#", "d2010-9-19"},
        // + joins two texts; Null with anything is Null; numeric text adds to a number.
        {"'a' + 'b'", "ab"},
        {"s + '!'", "abc!"},
        {"'1' + '2'", "12"},
        {"'1' + 2", "3"},
        {"z + 'a'", "<null>"},
        {"'a' + 1", "error: Type mismatch"},
        // Dates: a number of days on or off, the days between two dates.
        {"d + 1", "2010-09-20 13:02:03"},
        {"d - 1.5", "2010-09-18 01:02:03"},
        {"d - #2010-09-18 01:02:03#", "1.5"},
        {"1 + #2010-12-31#", "2011-01-01 00:00:00"},
        {"#9999-12-31# + 1", "error: Overflow"},
        // Text compares without regard to case, whatever the letters.
        {"IIf('a' = 'A', 'y', 'n')", "y"},
        {"IIf('É' = 'é', 'y', 'n')", "y"},
        {"IIf(s = 'ABC', 'y', 'n')", "y"},
        {"IIf(s & '' = 'ABC', 'y', 'n')", "y"},
        {"IIf('B' < 'a', 'y', 'n')", "n"},
        {"IIf('a' <> 'A', 'y', 'n')", "n"},
        {"IIf('X' IN ('x', 'y'), 'y', 'n')", "y"},
        {"IIf('b' BETWEEN 'A' AND 'C', 'y', 'n')", "y"},
        {"IIf(s COLLATE BINARY = 'ABC', 'y', 'n')", "n"},
        // LIKE: character lists and ranges, negated lists, bracketed wildcards, any letter's case.
        {"IIf('a5' LIKE 'a[0-9]', 'y', 'n')", "y"},
        {"IIf('ax' LIKE 'a[0-9]', 'y', 'n')", "n"},
        {"IIf('b' LIKE '[a-c]', 'y', 'n')", "y"},
        {"IIf('B' LIKE '[a-c]', 'y', 'n')", "y"},
        {"IIf('x' LIKE '[!x]', 'y', 'n')", "n"},
        {"IIf('y' LIKE '[!x]', 'y', 'n')", "y"},
        {"IIf('Éa' LIKE 'é_', 'y', 'n')", "y"},
        {"IIf('ÄBC' LIKE 'ä%', 'y', 'n')", "y"},
        {"IIf('a%' LIKE 'a[%]', 'y', 'n')", "y"},
        {"IIf('ab' LIKE 'a[%]', 'y', 'n')", "n"},
        {"IIf('a*' LIKE 'a*', 'y', 'n')", "y"},
        {"IIf('ab' NOT LIKE 'A%', 'y', 'n')", "n"},
        {"IIf('abcabd' LIKE '%ab_', 'y', 'n')", "y"},
        {"IIf(n LIKE '7', 'y', 'n')", "y"},
        {"z LIKE 'a'", "<null>"},
        {"IIf('a' LIKE 'a[', 'y', 'n')", "error: Invalid pattern string"},
        // InStr with two, three and four arguments; the default compare ignores case.
        {"InStr('abcabc', 'c')", "3"},
        {"InStr(4, 'abcabc', 'c')", "6"},
        {"InStr('ABC', 'b')", "2"},
        {"InStr(1, 'ABC', 'b', 0)", "0"},
        {"InStr(1, 'ABC', 'b', 1)", "2"},
        {"InStr('张三丰', '丰')", "3"},
        {"InStr('abc', '')", "1"},
        {"InStr('', 'a')", "0"},
        {"InStr(5, 'abc', 'a')", "0"},
        {"InStr(z, 'a')", "<null>"},
        {"InStr(n, 7)", "1"},
        {"InStr(0, 'abc', 'a')", "error: InStr: Invalid procedure call or argument"},
        {"InStr(1, 'abc', 'a', 3)", "error: InStr: Invalid procedure call or argument"},
        // Text functions read numbers as Jet writes them; lengths are rounded half to even.
        {"Len(r)", "1"},
        {"Len(d)", "18"},
        {"CStr(2.50)", "2.5"},
        {"CStr(r)", "1"},
        {"Left('abcd', 1.5)", "ab"},
        {"Left('abcd', 2.5)", "ab"},
        {"Mid('abcdef', 2.5, 2)", "bc"},
        {"Right(123.5, 3)", "3.5"},
        {"Left(z, 2)", "<null>"},
        {"Left(s, z)", "error: Left: Invalid use of Null"},
        {"Left(s, 'x')", "error: Left: Type mismatch"},
        {"Str(5)", " 5"},
        {"Str(-5)", "-5"},
        {"Str(0.5)", " 0.5"},
        {"Str(z)", "<null>"},
        {"Val('  12 34abc')", "1234"},
        {"Val('1.5e2x')", "150"},
        {"Val('-.5.5')", "-0.5"},
        {"Val('&H1F')", "31"},
        {"Val('&HFFFF')", "-1"},
        {"Val('abc')", "0"},
        {"Val(z)", "error: Val: Invalid use of Null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(OnRow1(c.expression), c.jet);
    }
}

TEST_F(JetOperatorsTest, SortingGroupingAndFilteringIgnoreCase) {
    // The letters in order whatever their case: a bare column and an expression alike.
    for (const char* key : {"s", "s & ''", "UCase(s) & LCase('')", "Mid(s, 1)"}) {
        SCOPED_TRACE(key);
        std::vector<std::string> sorted =
            Column(std::string("select s from t where id = 2 order by ") + key + ", id");
        ASSERT_EQ(sorted.size(), 7u);
        std::vector<std::string> folded;
        for (const std::string& s : sorted)
            folded.push_back(AnsiUpperCase(s));
        EXPECT_EQ(folded, (std::vector<std::string>{"A", "A", "B", "C", "Ä", "Ä", "É"}));
    }
    EXPECT_EQ(Column("select count(*) from t where s & '' = 'ä'"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Column("select count(*) from t where s = 'ä'"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(Column("select count(*) from t where s like 'ä'"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(
        Column("select count(*) from (select s & '' as k from t where id = 2 group by s & '')"),
        (std::vector<std::string>{"5"}));
    EXPECT_EQ(Column("select count(*) from t where s in ('A', 'É')"),
              (std::vector<std::string>{"3"}));
    // TOP counts the rows tying on a key that differs only in case as ties.
    EXPECT_EQ(Column("select count(*) from (select top 1 s from t where id = 2 order by s & '')"),
              (std::vector<std::string>{"2"}));
}

// Jet orders text by class: punctuation and symbols, digits, letters of either case, then CJK.
// Each query form that compares text (ORDER BY, MIN and MAX, TOP, comparison operators) keeps
// it, for a short text column and a long one alike.
TEST_F(JetOperatorsTest, TextOrdersPunctuationDigitsLettersThenCjk) {
    const std::vector<std::string> order = {
        " x",  "!x", "#x", "-x", "@x", "[x", "\\\\archive\\p.jpg",
        "]x",  "^x", "_x", "`x", "{x", "~x", "、x",
        "（x", "0x", "9x", "a",  "A1", "b",  "Z",
        "中",  "张"};
    {
        TADOConnection make(nullptr);
        OpenSqlite(make, dir / "j.db");
        Exec(make, "create table o (k INTEGER, s VARCHAR(40), m LONGTEXT)");
        // Inserted in an order that is neither the expected one nor that of the code points.
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string& s = order[(i * 7) % order.size()];
            std::string quoted;
            for (char c : s)
                quoted += c == '\'' ? std::string("''") : std::string(1, c);
            Exec(make, "insert into o values (" + std::to_string(i) + ", '" + quoted + "', '" +
                           quoted + "')");
        }
    }
    for (const char* column : {"s", "m"}) {
        SCOPED_TRACE(column);
        const std::string c = column;
        EXPECT_EQ(Column("select " + c + " from o order by " + c), order);
        std::vector<std::string> reversed(order.rbegin(), order.rend());
        EXPECT_EQ(Column("select " + c + " from o order by " + c + " desc"), reversed);
        EXPECT_EQ(Column("select min(" + c + ") from o"), (std::vector<std::string>{" x"}));
        EXPECT_EQ(Column("select max(" + c + ") from o"), (std::vector<std::string>{"张"}));
        EXPECT_EQ(Column("select top 2 " + c + " from o where " + c + " > '~x' order by " + c),
                  (std::vector<std::string>{"、x", "（x"}));
        EXPECT_EQ(Column("select count(*) from o where " + c + " < 'a'"),
                  (std::vector<std::string>{"17"}));
        EXPECT_EQ(Column("select max(" + c + ") from o where " + c + " < '0'"),
                  (std::vector<std::string>{"（x"}));
    }
    struct Case {
        const char* expression;
        const char* jet;
    } cases[] = {
        {"IIf('_' < 'a', 'y', 'n')", "y"},     {"IIf('_' < 'A', 'y', 'n')", "y"},
        {"IIf('`' < '0', 'y', 'n')", "y"},     {"IIf('~' < '0', 'y', 'n')", "y"},
        {"IIf('9' < 'a', 'y', 'n')", "y"},     {"IIf('Z' < '中', 'y', 'n')", "y"},
        {"IIf('ab' < 'AB_', 'y', 'n')", "y"},  {"IIf('a_' < 'ab', 'y', 'n')", "y"},
        {"IIf('\\\\b' < 'a', 'y', 'n')", "y"}, {"IIf('aB' = 'Ab', 'y', 'n')", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(OnRow1(c.expression), c.jet);
    }
}

TEST_F(JetOperatorsTest, OperatorsInEveryClauseAndStatement) {
    EXPECT_EQ(Column("select n from t where n / 2 = 3.5"), (std::vector<std::string>{"7"}));
    EXPECT_EQ(Column("select count(*) from t group by n \\ 2 having count(*) / 2 = 3.5"),
              (std::vector<std::string>{"7"}));
    EXPECT_EQ(Column("select n from t where id = 1 and exists (select 1 from t as u where u.n / 2 "
                     "= t.n / 2)"),
              (std::vector<std::string>{"7"}));
    EXPECT_EQ(Column("select top 1 n / 2 from t order by n / 2 desc"),
              (std::vector<std::string>{"3.5"}));
    EXPECT_EQ(Column("select CASE WHEN n / 2 > 3 THEN 'a' & n ELSE 'b' END from t where id = 1"),
              (std::vector<std::string>{"a7"}));
    // An assignment stays one; its value follows Jet's rules.
    TADOConnection write(nullptr);
    write.SetLoginPrompt(false);
    write.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + (dir / "j.db"));
    write.Open();
    write.Execute("update t set r = n / 2, s = s & z where id = 1");
    EXPECT_EQ(Column("select r & '|' & s from t where id = 1"),
              (std::vector<std::string>{"3.5|abc"}));
}

} // namespace
