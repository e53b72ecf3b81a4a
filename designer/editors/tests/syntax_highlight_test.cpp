// The code editor's highlighting: SQL and grammar keywords, comments that reach below the view,
// UTF-8 lines classified per character, invalidation and the resume point of a re-highlight.

#include "designer/editors/syntax_highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/string_list.h"
#include "script/language_registry.h"
#include "script/parser.h"

namespace {

// A line's attributes as digits, one per character.
std::string Digits(const TpgwSyntaxHighlighter& h, int line) {
    std::string digits;
    for (char a : h.LineAttributes(line))
        digits += static_cast<char>('0' + a);
    return digits;
}

struct LineCase {
    const char* syntax;
    std::string text;
    std::string expected;
};

void ExpectLines(const std::vector<LineCase>& cases) {
    for (const auto& c : cases) {
        TpgwSyntaxHighlighter h;
        h.SetSyntax(c.syntax);
        h.Update(std::vector<std::string>{c.text}, 0);
        EXPECT_EQ(Digits(h, 0), c.expected) << c.syntax << ": " << c.text;
    }
}

TEST(SyntaxHighlight, SqlWordsCommentsStringsAndNumbers) {
    ExpectLines({
        {"SQL", "SeLeCt \"a b\" FROM t -- note",
         "444444"
         "3"
         "66666"
         "3"
         "4444"
         "3"
         "1"
         "3"
         "3333333"},
        {"sql", "'x' 0x1F 12.5",
         "111"
         "3"
         "5555"
         "3"
         "5555"},
        {"Sql", "/* c */ begin selected",
         "3333333"
         "3"
         "44444"
         "3"
         "11111111"},
        {"SQL", "x --", "1333"}, // a comment opened by the text's last characters
        {"SQL", "base_name entry_point work",
         "444444444"
         "3"
         "44444444444"
         "3"
         "4444"},
    });
}

TEST(SyntaxHighlight, EachLanguageTakesItsGrammarsKeywords) {
    RegisterLanguage("HighlightTestLang",
                     "<?xml version=\"1.0\"?><language text=\"HighlightTestLang\"><parser>"
                     "<commentline1 text=\"#\"/><keywords><zork/></keywords></parser></language>");
    ExpectLines({
        {"PascalScript", "downto wend { c }",
         "444444"
         "3"
         "1111"
         "3"
         "33333"},
        {"BasicScript", "wend begin ' c",
         "4444"
         "3"
         "11111"
         "3"
         "333"},
        {"C++Script", "define function /* c */",
         "444444"
         "3"
         "11111111"
         "3"
         "3333333"},
        {"JScript", "function define \"s\"",
         "44444444"
         "3"
         "111111"
         "3"
         "666"},
        {"PascalScript", "x {", "133"},
        {"HighlightTestLang", "zork # begin",
         "4444"
         "3"
         "3333333"},
        // An unknown syntax has no keywords and raises nothing.
        {"NoSuchLanguage", "begin", "11111"},
    });
    TpgwSyntaxHighlighter h;
    EXPECT_NO_THROW(h.SetSyntax("NoSuchLanguage"));
    EXPECT_TRUE(h.Lexer().Keywords().empty());
}

TEST(SyntaxHighlight, Utf8LinesGetOneAttributePerCharacter) {
    ExpectLines({
        {"PascalScript", "中文 begin",
         "11"
         "3"
         "44444"},
        {"PascalScript", "中begin",
         "1"
         "44444"},
        {"PascalScript", "x:='中文'; end",
         "111"
         "6666"
         "1"
         "3"
         "444"},
        {"PascalScript", "// 中文 begin", "33333333333"},
        {"SQL", "\"é\" select",
         "666"
         "3"
         "444444"},
    });
}

TEST(SyntaxHighlight, BlockCommentAboveTheViewColoursLinesAfterScrolling) {
    std::vector<std::string> lines = {"x := 1;", "{ opened above the view"};
    for (int i = 0; i < 20; ++i)
        lines.push_back("  begin");
    lines.push_back("} begin");
    const int closing = static_cast<int>(lines.size()) - 1;

    TpgwSyntaxHighlighter h;
    h.SetSyntax("PascalScript");
    h.Update(lines, 1);
    EXPECT_EQ(h.CachedLineCount(), 2);
    EXPECT_EQ(Digits(h, 0), "1"
                            "3"
                            "11"
                            "3"
                            "5"
                            "1");
    h.Update(lines, 8); // scrolled down into the comment
    EXPECT_EQ(Digits(h, 8), "3333333");
    h.Update(lines, closing); // and on to its end
    EXPECT_EQ(Digits(h, closing - 1), "3333333");
    EXPECT_EQ(Digits(h, closing), "33"
                                  "44444");
    // Scrolling back up keeps what is cached.
    h.Update(lines, 3);
    EXPECT_EQ(h.CachedLineCount(), closing + 1);
}

TEST(SyntaxHighlight, InvalidationReclassifiesFromTheLineAboveTheChange) {
    std::vector<std::string> lines = {"begin", "x := 1;", "y := 2;", "end"};
    TpgwSyntaxHighlighter h;
    h.SetSyntax("PascalScript");
    h.Update(lines, 3);
    EXPECT_EQ(Digits(h, 3), "444");

    lines[2] = "{ y := 2;";
    h.Invalidate(2);
    EXPECT_EQ(h.CachedLineCount(), 1);
    EXPECT_TRUE(h.LineAttributes(3).empty());
    EXPECT_EQ(h.Attribute(3, 0), saPlain);
    h.Update(lines, 3);
    EXPECT_EQ(Digits(h, 2), "333333333");
    EXPECT_EQ(Digits(h, 3), "333");

    lines[2] = "yy := 'two';";
    h.Invalidate(2);
    h.Update(lines, 3);
    EXPECT_EQ(Digits(h, 2), "11"
                            "3"
                            "11"
                            "3"
                            "66666"
                            "1");
    EXPECT_EQ(Digits(h, 3), "444");

    // The first line has no line above; a change there re-lexes everything.
    lines[0] = "{ begin }";
    h.Invalidate(0);
    EXPECT_EQ(h.CachedLineCount(), 0);
    h.Update(lines, 3);
    EXPECT_EQ(Digits(h, 0), "333333333");
    EXPECT_EQ(Digits(h, 1), "1"
                            "3"
                            "11"
                            "3"
                            "5"
                            "1");

    h.SetSyntax("SQL"); // a new syntax drops everything
    EXPECT_EQ(h.CachedLineCount(), 0);
}

TEST(SyntaxHighlight, KeystrokeNearTheEndOfALongScriptRelexesOnlyNearbyLines) {
    std::vector<std::string> lines(10000, "  x := x + 1; // step");
    TpgwSyntaxHighlighter h;
    h.SetSyntax("PascalScript");
    int reads = 0;
    auto lineAt = [&](int i) {
        ++reads;
        return lines[static_cast<std::size_t>(i)];
    };
    h.Update(10000, lineAt, 9999);
    EXPECT_EQ(reads, 10000);

    lines[9990] = "  x := x + 12; // step";
    h.Invalidate(9990);
    reads = 0;
    h.Update(10000, lineAt, 9999);
    EXPECT_LE(reads, 12);
    EXPECT_EQ(Digits(h, 9990), "33"
                               "1"
                               "3"
                               "11"
                               "3"
                               "1"
                               "3"
                               "1"
                               "3"
                               "55"
                               "1"
                               "3"
                               "3333333");
    EXPECT_EQ(Digits(h, 9999), Digits(h, 0));
}

TEST(SyntaxHighlight, EdgesOfTheText) {
    TpgwSyntaxHighlighter h;
    h.SetSyntax("PascalScript");
    h.Update(std::vector<std::string>{}, 10); // no text
    EXPECT_EQ(h.CachedLineCount(), 0);

    TStringList list;
    list.Add("");
    list.Add("end");
    h.Update(list, 50); // the last visible line lies past the text
    EXPECT_EQ(h.CachedLineCount(), 2);
    EXPECT_EQ(Digits(h, 0), "");
    EXPECT_EQ(Digits(h, 1), "444");
    EXPECT_EQ(h.Attribute(1, 3), saPlain); // beyond the line's text
    EXPECT_EQ(h.Attribute(-1, 0), saPlain);

    // The text shrank under the cache: lines past its end are dropped, none read.
    list.Delete(1);
    h.Update(list, 50);
    EXPECT_EQ(h.CachedLineCount(), 1);

    EXPECT_EQ(SyntaxTokenStyle(saComment).Color, clNavy);
    EXPECT_TRUE(SyntaxTokenStyle(saComment).Italic);
    EXPECT_TRUE(SyntaxTokenStyle(saKeyword).Bold);
    EXPECT_EQ(SyntaxTokenStyle(99).Color, SyntaxTokenStyle(saPlain).Color);
}

} // namespace
