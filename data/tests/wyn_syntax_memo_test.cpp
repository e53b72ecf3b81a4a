// The query builder's text editor: colouring per language, the editing keys (typing, Tab
// alignment, block indent, the Backspace and Delete joins, Enter's indentation, undo, bookmarks,
// search), read-only copying, and the painted control driven by synthetic input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/wyn_syntax_memo.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/graphics/color.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tree_view.h"

namespace {

constexpr TShiftState kCtrl = 1u << ssCtrl;
constexpr TShiftState kShift = 1u << ssShift;

std::vector<std::u16string> U(const std::vector<std::string>& lines) {
    std::vector<std::u16string> out;
    for (const auto& l : lines)
        out.push_back(Utf8ToUtf16(l));
    return out;
}

std::vector<std::string> Utf8Lines(const TwynSynEditModel& m) {
    std::vector<std::string> out;
    for (const auto& l : m.Lines())
        out.push_back(Utf16ToUtf8(l));
    return out;
}

// The attribute codes of columns [from, to] (from 1) of a line, as digits.
std::string Codes(const std::vector<std::string>& attrs, int line, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c)
        out += static_cast<char>(
            '0' + attrs[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(c - 1)]);
    return out;
}

struct ColourCase {
    const char* name;
    TSyntaxType type;
    std::vector<std::string> lines;
    int line, from, to;
    const char* codes;
};

TEST(SynHighlightTest, TokenKinds) {
    const ColourCase cases[] = {
        {"sql keyword any case", stSQL, {"select SELECT selected"}, 1, 1, 14, "44444414444441"},
        {"sql non keyword", stSQL, {"select SELECT selected"}, 1, 15, 22, "11111111"},
        {"sql line comment to end", stSQL, {"a -- b 'c'", "from"}, 1, 3, 10, "33333333"},
        {"sql line comment stops at line", stSQL, {"a -- b", "from"}, 2, 1, 4, "4444"},
        {"block comment then letter", stSQL, {"/*x*/y"}, 1, 1, 6, "333331"},
        {"sql single quotes plain", stSQL, {"'from'"}, 1, 1, 6, "144441"},
        {"sql double quotes string", stSQL, {"\"from\" x"}, 1, 1, 8, "55555511"},
        {"string stops at line end", stSQL, {"\"ab", "from"}, 2, 1, 4, "4444"},
        {"block comment spans lines", stSQL, {"a /* b", "c */ d"}, 2, 1, 6, "333311"},
        {"unclosed comment runs to end", stCpp, {"/* a", "int"}, 2, 1, 3, "333"},
        {"lone minus and slash plain", stSQL, {"a-b/c"}, 1, 1, 5, "11111"},
        {"pascal braces", stPascal, {"{begin}end"}, 1, 1, 10, "3333333444"},
        {"pascal paren star", stPascal, {"(*x*)(y)"}, 1, 1, 8, "33333111"},
        {"pascal quote string", stPascal, {"'do'\"do\""}, 1, 1, 8, "55551441"},
        {"pascal slash comment", stPascal, {"x // end"}, 1, 1, 8, "11333333"},
        {"cpp keyword and string", stCpp, {"int s=\"if\";"}, 1, 1, 11, "44411155551"},
        {"cpp single quotes plain", stCpp, {"'if'"}, 1, 1, 4, "1441"},
        {"identifier with digits", stCpp, {"int2 _int"}, 1, 1, 9, "111111111"},
        {"text has no kinds", stText, {"select -- /* 'x' \"y\""}, 1, 1, 20, "11111111111111111111"},
        {"wide letters join identifiers", stSQL, {"from表 from"}, 1, 1, 10, "1111114444"},
    };
    for (const auto& c : cases) {
        const auto attrs = SynHighlight(U(c.lines), c.type);
        ASSERT_EQ(attrs.size(), c.lines.size() + 1) << c.name;
        EXPECT_EQ(Codes(attrs, c.line, c.from, c.to), c.codes) << c.name;
    }
}

TEST(SynHighlightTest, KeywordListsAndExtraRow) {
    EXPECT_NE(SynKeywordList(stSQL).find(",base_name,"), std::string::npos);
    EXPECT_NE(SynKeywordList(stCpp).find(",variant,"), std::string::npos);
    EXPECT_NE(SynKeywordList(stPascal).find(",xor,"), std::string::npos);
    EXPECT_TRUE(SynKeywordList(stText).empty());
    const auto attrs = SynHighlight(U({"ab", ""}), stSQL);
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[1], "");
    EXPECT_EQ(attrs[2], std::string(1, kSynText));
}

// ---- Editing ----------------------------------------------------------------------------------

struct EditCase {
    const char* name;
    std::vector<std::string> lines;
    TSynPos caret;
    TSynPos selStart, selEnd; // Col 0: none
    std::function<void(TwynSynEditModel&)> act;
    std::vector<std::string> expected;
    TSynPos expectedCaret; // Col 0: not checked
};

void Key(TwynSynEditModel& m, std::uint16_t key, TShiftState shift = 0) {
    m.KeyDown(key, shift);
}

TEST(SynEditModelTest, EditingKeys) {
    const std::string longLine = [] {
        std::string s;
        for (int i = 0; i < 2000; ++i)
            s += static_cast<char>('a' + i % 26);
        return s;
    }();
    const EditCase cases[] = {
        {"typing past the end pads with blanks",
         {""},
         {10, 1},
         {},
         {},
         [](auto& m) { m.KeyPress(u'x'); },
         {"         x"},
         {11, 1}},
        {"typing a wide character",
         {"ab"},
         {2, 1},
         {},
         {},
         [](auto& m) { m.KeyPress(u'你'); },
         {"a你b"},
         {3, 1}},
        {"typing replaces the selection",
         {"abcd"},
         {4, 1},
         {2, 1},
         {4, 1},
         [](auto& m) { m.KeyPress(u'X'); },
         {"aXd"},
         {3, 1}},
        {"tab from a word to the next",
         {"select a,   b", ""},
         {1, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_TAB); },
         {"select a,   b", "       "},
         {8, 2}},
        {"tab from a blank past the blanks",
         {"ab    cd", "x"},
         {3, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_TAB); },
         {"ab    cd", "x     "},
         {7, 2}},
        {"tab skips lines too short",
         {"a     b", "a", ""},
         {2, 3},
         {},
         {},
         [](auto& m) { Key(m, VK_TAB); },
         {"a     b", "a", "      "},
         {7, 3}},
        {"tab with no long line above",
         {"ab", "x"},
         {5, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_TAB); },
         {"ab", "x"},
         {5, 2}},
        {"ctrl+i indents, end column 1 leaves the last line",
         {"a", "", "  b", "c"},
         {1, 4},
         {1, 1},
         {1, 4},
         [](auto& m) { Key(m, 'I', kCtrl); },
         {"  a", "  ", "    b", "c"},
         {}},
        {"ctrl+i without selection does nothing",
         {"a"},
         {1, 1},
         {},
         {},
         [](auto& m) { Key(m, 'I', kCtrl); },
         {"a"},
         {1, 1}},
        {"ctrl+u removes two",
         {"    a", "   b", ""},
         {3, 2},
         {1, 1},
         {3, 3},
         [](auto& m) { Key(m, 'U', kCtrl); },
         {"  a", " b", ""},
         {}},
        {"ctrl+u removes the smallest indentation",
         {" a", "   b", "  "},
         {2, 3},
         {1, 1},
         {2, 3},
         [](auto& m) { Key(m, 'U', kCtrl); },
         {"a", "  b", "  "},
         {}},
        {"backspace joins to the trimmed line above",
         {"abc  ", "def"},
         {1, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"abcdef"},
         {4, 1}},
        {"backspace at column 1 of line 1",
         {"abc"},
         {1, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"abc"},
         {1, 1}},
        {"backspace deletes one character",
         {"abc"},
         {3, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"ac"},
         {2, 1}},
        {"backspace unindents to a less indented line",
         {"  if x", "      y", "      z"},
         {7, 3},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"  if x", "      y", "  z"},
         {3, 3}},
        {"backspace on a blank line unindents",
         {"  a", "        "},
         {7, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"  a", "    "},
         {3, 2}},
        {"backspace with no less indented line goes to column 1",
         {"    a", "    "},
         {3, 2},
         {},
         {},
         [](auto& m) { Key(m, VK_BACK); },
         {"    a", "  "},
         {1, 2}},
        {"backspace deletes the selection",
         {"abc", "def"},
         {2, 2},
         {2, 1},
         {2, 2},
         [](auto& m) { Key(m, VK_BACK); },
         {"aef"},
         {2, 1}},
        {"delete joins the trimmed next line at the caret",
         {"ab", "  cd  "},
         {5, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_DELETE); },
         {"ab    cd"},
         {5, 1}},
        {"delete at the end joins directly",
         {"ab", "cd"},
         {3, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_DELETE); },
         {"abcd"},
         {3, 1}},
        {"delete a character",
         {"abc"},
         {2, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_DELETE); },
         {"ac"},
         {2, 1}},
        {"delete past the last line's end",
         {"ab"},
         {4, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_DELETE); },
         {"ab"},
         {4, 1}},
        {"enter keeps the indentation",
         {"  select a"},
         {10, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_RETURN); },
         {"  select ", "  a"},
         {3, 2}},
        {"enter on a blank part indents to the caret",
         {"    "},
         {3, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_RETURN); },
         {"", "  "},
         {3, 2}},
        {"enter at the end opens an indented line",
         {"  ab  "},
         {7, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_RETURN); },
         {"  ab", "  "},
         {3, 2}},
        {"enter moves the whole rest of a long line",
         {longLine},
         {1001, 1},
         {},
         {},
         [](auto& m) { Key(m, VK_RETURN); },
         {longLine.substr(0, 1000), longLine.substr(1000)},
         {1, 2}},
        {"ctrl+y on the only line empties it",
         {"abc"},
         {3, 1},
         {},
         {},
         [](auto& m) { Key(m, 'Y', kCtrl); },
         {""},
         {1, 1}},
        {"ctrl+y deletes a line",
         {"a", "b", "c"},
         {1, 2},
         {},
         {},
         [](auto& m) { Key(m, 'Y', kCtrl); },
         {"a", "c"},
         {1, 2}},
        {"shift+delete cuts, shift+insert pastes",
         {"abcd"},
         {1, 1},
         {1, 1},
         {3, 1},
         [](auto& m) {
             Key(m, VK_DELETE, kShift);
             Key(m, VK_END);
             Key(m, VK_INSERT, kShift);
         },
         {"cdab"},
         {5, 1}},
    };
    for (const auto& c : cases) {
        TwynSynEditModel m;
        std::u16string clipboard;
        m.SetClipboardText = [&](const std::u16string& t) { clipboard = t; };
        m.GetClipboardText = [&] { return clipboard; };
        m.SetLines(U(c.lines));
        m.SetCaret(c.caret.Col, c.caret.Line);
        if (c.selStart.Col) m.SetSelection(c.selStart, c.selEnd);
        c.act(m);
        EXPECT_EQ(Utf8Lines(m), c.expected) << c.name;
        if (c.expectedCaret.Col) {
            EXPECT_EQ(m.Caret(), c.expectedCaret) << c.name;
        }
    }
}

TEST(SynEditModelTest, UndoKeepsThirtyTwoSnapshots) {
    TwynSynEditModel m;
    for (int i = 0; i < 33; ++i)
        m.KeyPress(static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(m.UndoCount(), 32);
    for (int i = 0; i < 32; ++i)
        m.KeyPress(26);
    EXPECT_EQ(Utf8Lines(m), std::vector<std::string>{"a"});
    EXPECT_EQ(m.Caret(), (TSynPos{2, 1}));
    m.Undo(); // empty list
    EXPECT_EQ(Utf8Lines(m), std::vector<std::string>{"a"});

    // Enter takes two steps back: the indentation, then the split.
    m.SetLines(U({"  ab"}));
    m.SetCaret(4, 1);
    m.KeyDown(VK_RETURN, 0);
    EXPECT_EQ(Utf8Lines(m), (std::vector<std::string>{"  a", "  b"}));
    m.Undo();
    EXPECT_EQ(Utf8Lines(m), (std::vector<std::string>{"  a", "b"}));
    m.Undo();
    EXPECT_EQ(Utf8Lines(m), std::vector<std::string>{"  ab"});
    EXPECT_EQ(m.Caret(), (TSynPos{4, 1}));
}

TEST(SynEditModelTest, Bookmarks) {
    TwynSynEditModel m;
    m.SetLines(U({"a", "b", "c", "d"}));
    m.SetCaret(1, 2);
    Key(m, '5', kCtrl | kShift);
    EXPECT_EQ(m.Bookmark(5), 1);
    Key(m, '3', kCtrl | kShift); // line holds 5: nothing
    EXPECT_EQ(m.Bookmark(3), -1);
    m.SetCaret(1, 4);
    Key(m, '3', kCtrl | kShift);
    EXPECT_EQ(m.Bookmark(3), 3);
    m.SetCaret(1, 1);
    Key(m, '3', kCtrl | kShift); // moves it
    EXPECT_EQ(m.Bookmark(3), 0);
    Key(m, '3', kCtrl | kShift); // same digit: removed
    EXPECT_EQ(m.Bookmark(3), -1);

    // Lines inserted above move the mark with its line; Ctrl+digit goes there.
    m.SetCaret(1, 1);
    m.InsertText(u"x\r\ny\r\n");
    EXPECT_EQ(m.Bookmark(5), 3);
    m.SetCaret(3, 6);
    Key(m, '5', kCtrl);
    EXPECT_EQ(m.Caret(), (TSynPos{1, 4}));
    Key(m, '7', kCtrl); // unset: stays
    EXPECT_EQ(m.Caret(), (TSynPos{1, 4}));
}

TEST(SynEditModelTest, Navigation) {
    TwynSynEditModel m;
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i)
        lines.push_back("line " + std::to_string(i) + ", word");
    m.SetLines(U(lines));
    m.SetViewSize(40, 10);

    struct Step {
        std::uint16_t key;
        TShiftState shift;
        TSynPos caret;
    };
    const Step steps[] = {
        {VK_RIGHT, kCtrl, {6, 1}}, {VK_RIGHT, kCtrl, {9, 1}}, {VK_LEFT, kCtrl, {6, 1}},
        {VK_END, 0, {13, 1}},      {VK_RIGHT, kCtrl, {1, 2}}, {VK_HOME, 0, {1, 2}},
        {VK_LEFT, 0, {1, 2}},      {VK_UP, 0, {1, 1}},        {VK_UP, 0, {1, 1}},
        {VK_NEXT, 0, {1, 10}},     {VK_NEXT, 0, {1, 19}},     {VK_NEXT, 0, {1, 28}},
        {VK_NEXT, 0, {1, 30}},     {VK_END, kCtrl, {14, 30}}, {VK_HOME, kCtrl, {1, 1}},
    };
    for (const auto& s : steps) {
        Key(m, s.key, s.shift);
        EXPECT_EQ(m.Caret(), s.caret) << "key " << s.key;
    }

    // Shift extends from where the caret was; plain moves clear the selection.
    Key(m, VK_RIGHT, kShift);
    Key(m, VK_DOWN, kShift);
    EXPECT_EQ(Utf16ToUtf8(m.SelectedText()), "line 1, word\r\nl");
    Key(m, VK_RIGHT);
    EXPECT_FALSE(m.HasSelection());
    Key(m, 'A', kCtrl);
    EXPECT_EQ(Utf16ToUtf8(m.SelectedText()), m.Text());
    EXPECT_EQ(m.Caret(), (TSynPos{14, 30}));

    // A start beyond its line's end begins at the next line.
    m.SetSelection({40, 1}, {3, 2});
    EXPECT_EQ(Utf16ToUtf8(m.SelectedText()), "li");
}

TEST(SynEditModelTest, SearchAndF3) {
    TwynSynEditModel m;
    m.SetLines(U({"select Name", "from t", "where name = 1", "order by NAME"}));
    std::u16string answer = u"name";
    int asked = 0;
    m.AskSearchText = [&](std::u16string& text) {
        ++asked;
        text = answer;
        return true;
    };
    Key(m, 'F', kCtrl);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.Caret(), (TSynPos{7, 3}));
    Key(m, VK_F1 + 2);
    EXPECT_EQ(m.Caret(), (TSynPos{10, 4}));
    Key(m, VK_F1 + 2); // nothing below: message, caret kept
    EXPECT_EQ(m.Caret(), (TSynPos{10, 4}));
    EXPECT_EQ(m.FooterMessage(), "Text \"name\" not found.");
    m.SetCaret(1, 4);
    EXPECT_EQ(m.FooterMessage(), "");

    // A word found only on the caret's own line is not found.
    m.SetCaret(1, 2);
    answer = u"FROM";
    Key(m, 'F', kCtrl);
    EXPECT_EQ(m.FooterMessage(), "Text \"FROM\" not found.");
    EXPECT_EQ(m.Caret(), (TSynPos{1, 2}));

    // A cancelled dialog still keeps its text for F3.
    m.AskSearchText = [](std::u16string& text) {
        text = u"order";
        return false;
    };
    Key(m, 'F', kCtrl);
    EXPECT_EQ(m.Caret(), (TSynPos{1, 2}));
    Key(m, VK_F1 + 2);
    EXPECT_EQ(m.Caret(), (TSynPos{1, 4}));
}

TEST(SynEditModelTest, ReadOnlyCopiesButDoesNotEdit) {
    TwynSynEditModel m;
    std::u16string clipboard = u"pasted";
    m.SetClipboardText = [&](const std::u16string& t) { clipboard = t; };
    m.GetClipboardText = [&] { return clipboard; };
    m.SetLines(U({"select a", "from b"}));
    m.SetReadOnly(true);
    m.SetSelection({1, 1}, {7, 1});
    const std::pair<std::uint16_t, TShiftState> keys[] = {
        {VK_BACK, 0}, {VK_DELETE, 0}, {VK_RETURN, 0},      {VK_TAB, 0},
        {'Y', kCtrl}, {'V', kCtrl},   {'X', kCtrl},        {'Z', kCtrl},
        {'I', kCtrl}, {'U', kCtrl},   {VK_INSERT, kShift}, {VK_DELETE, kShift}};
    for (const auto& [key, shift] : keys)
        m.KeyDown(key, shift);
    m.KeyPress(u'q');
    m.InsertText(u"zz");
    EXPECT_EQ(Utf8Lines(m), (std::vector<std::string>{"select a", "from b"}));
    EXPECT_EQ(m.UndoCount(), 0);
    Key(m, 'C', kCtrl);
    EXPECT_EQ(clipboard, u"select");
    clipboard.clear();
    Key(m, VK_INSERT, kCtrl);
    EXPECT_EQ(clipboard, u"select");
}

TEST(SynEditModelTest, WideCharactersTakeTwoCells) {
    TwynSynEditModel m;
    m.SetLines(U({"a你b"}));
    m.SetViewSize(10, 5);
    EXPECT_EQ(m.CellOf(3, 1), 3);
    EXPECT_EQ(m.CellOf(4, 1), 4);
    EXPECT_EQ(m.CellOf(6, 1), 6); // past the end one cell each
    EXPECT_EQ(m.ColumnAtCell(1, 1), 2);
    EXPECT_EQ(m.ColumnAtCell(2, 1), 2);
    EXPECT_EQ(m.ColumnAtCell(3, 1), 3);
}

// ---- The control ------------------------------------------------------------------------------

class SyntaxMemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        scope = std::make_unique<TScopedReporter>(std::make_unique<TRecordingReporter>());
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        memo = new TwynSyntaxMemo(form.get());
        memo->SetParent(form.get());
        memo->SetAlign(alClient);
        TFont font;
        font.SetName("Courier New");
        font.SetHeight(-13);
        memo->SetFont(&font);
        form->Show();
        memo->SetFocus();
    }
    void TearDown() override {
        form.reset();
        Application()->ProcessMessages();
        scope.reset();
    }
    std::unique_ptr<TScopedReporter> scope;
    std::unique_ptr<TForm> form;
    TwynSyntaxMemo* memo = nullptr;
};

TEST_F(SyntaxMemoTest, DefaultsAndLines) {
    TwynSyntaxMemo plain(nullptr);
    EXPECT_EQ(plain.Width(), 200);
    EXPECT_EQ(plain.Height(), 200);
    EXPECT_EQ(plain.SyntaxType(), stPascal);
    EXPECT_FALSE(plain.ShowGutter());
    EXPECT_TRUE(plain.KeywordAttr()->Style().Contains(fsBold));
    EXPECT_TRUE(plain.CommentAttr()->Style().Contains(fsItalic));
    EXPECT_EQ(plain.CommentAttr()->Color(), clNavy);
    EXPECT_EQ(plain.Lines()->Count(), 1);
    EXPECT_TRUE(memo->ShowGutter());
    EXPECT_TRUE(memo->ShowFooter());
    EXPECT_EQ(memo->GutterWidth(), 20);
    EXPECT_TRUE(memo->TabStop());

    // Writing the lines from outside resets the editor; reading trims trailing blanks.
    memo->Editor().KeyPress(u'x');
    memo->Lines()->SetText("select a  \r\nfrom b");
    EXPECT_EQ(memo->Editor().Caret(), (TSynPos{1, 1}));
    EXPECT_EQ(memo->Editor().UndoCount(), 0);
    EXPECT_EQ(memo->Lines()->Strings(0), "select a");
    memo->Lines()->Add("where c");
    EXPECT_EQ(memo->Editor().Lines().size(), 3u);
}

TEST_F(SyntaxMemoTest, TypingThroughTheControl) {
    memo->SetSyntaxType(stSQL);
    TypeText(*memo, u"select 你");
    PressKey(*memo, VK_RETURN);
    TypeText(*memo, u"x");
    PressKey(*memo, VK_LEFT, kShift);
    PressKey(*memo, 'C', kCtrl);
    EXPECT_EQ(memo->Lines()->Text(), "select 你\r\nx\r\n");
    EXPECT_EQ(Clipboard().AsText(), "x");
    PressKey(*memo, 'Z', kCtrl);
    EXPECT_EQ(memo->Lines()->Text(), "select 你\r\n\r\n");
}

TEST_F(SyntaxMemoTest, ReadOnlyCopyThroughTheControl) {
    memo->Lines()->SetText("select a");
    memo->SetReadOnly(true);
    Clipboard().SetAsText("old");
    PressKey(*memo, 'A', kCtrl);
    PressKey(*memo, 'C', kCtrl);
    TypeText(*memo, u"z");
    PressKey(*memo, VK_DELETE);
    EXPECT_EQ(Clipboard().AsText(), "select a");
    EXPECT_EQ(memo->Lines()->Text(), "select a\r\n");
}

TEST_F(SyntaxMemoTest, SearchDialog) {
    memo->Lines()->SetText("a\r\nb\r\nfind me");
    bool shown = false;
    Application()->QueueCall([&] {
        auto* dialog = dynamic_cast<TwynSynMemoSearch*>(ModalForm());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dialog->Caption(), "Search");
        EXPECT_EQ(dialog->ClientWidth(), 243);
        EXPECT_EQ(dialog->ClientHeight(), 50);
        EXPECT_EQ(dialog->Label1->Caption(), "Text to find");
        dialog->Edit1->SetText("FIND");
        PressKey(*dialog->Edit1, VK_RETURN);
    });
    PressKey(*memo, 'F', kCtrl);
    EXPECT_TRUE(shown);
    EXPECT_EQ(memo->Editor().Caret(), (TSynPos{1, 3}));
    EXPECT_EQ(memo->Editor().LastSearch(), u"FIND");
}

TEST_F(SyntaxMemoTest, PaintsKindsSelectionAndBookmarks) {
    memo->SetSyntaxType(stSQL);
    memo->Lines()->SetText("select a\r\n-- note\r\nfrom b");
    memo->Editor().SetCaret(1, 3);
    memo->Editor().KeyDown('2', kCtrl | kShift);
    const TRasterImage image = memo->GrabImage();
    ASSERT_GT(image.Width, 0);
    const int lh = memo->LineHeight();
    auto count = [&](int row, int left, int right, auto&& match) {
        int n = 0;
        for (int y = row * lh; y < (row + 1) * lh; ++y)
            for (int x = left; x < right; ++x) {
                const std::uint32_t p = image.At(x, y);
                if (match(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF))) ++n;
            }
        return n;
    };
    // Comment text is navy: blue well above red and green (edges are smoothed).
    auto bluish = [](int r, int g, int b) { return b > r + 60 && b > g + 60; };
    auto green = [](int r, int g, int b) { return r == 0 && g == 0x80 && b == 0; };
    const int w = image.Width;
    EXPECT_GT(count(1, 20, w - 20, bluish), 0); // the comment row
    EXPECT_EQ(count(0, 20, w - 20, bluish), 0); // keyword and text rows
    EXPECT_EQ(count(2, 20, w - 20, bluish), 0);
    EXPECT_GT(count(2, 0, 20, green), 0); // bookmark 2 on line 3
    EXPECT_EQ(count(0, 0, 20, green), 0);
    // Keywords are bold, so "select" inks more than the plain "from b" of the same length.
    auto dark = [](int r, int g, int b) { return r + g + b < 300; };
    EXPECT_GT(count(0, 20, 20 + 6 * memo->CharWidth(), dark),
              count(2, 20 + 4 * memo->CharWidth(), 20 + 10 * memo->CharWidth(), dark));
}

// The strip between the gutter and the text belongs to neither: it must still be painted, or
// whatever lay under the control shows through it.
TEST_F(SyntaxMemoTest, TheStripBesideTheGutterTakesTheEditorsColour) {
    form->SetColor(clRed);
    memo->Lines()->SetText("select a\r\nfrom b");
    for (const TColor color : {clWindow, clYellow}) {
        memo->SetColor(color);
        const TRasterImage image = memo->GrabImage();
        ASSERT_GT(image.Height, memo->FooterHeight());
        const TColor rgb = ColorToRGB(color);
        const std::uint32_t want = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        int wrong = 0;
        for (int y = 0; y < image.Height - memo->FooterHeight(); ++y)
            for (int x = memo->GutterWidth() - 2; x < memo->GutterWidth(); ++x)
                if ((image.At(x, y) & 0xFFFFFF) != want) ++wrong;
        EXPECT_EQ(wrong, 0) << "colour " << color;
    }
}

TEST_F(SyntaxMemoTest, PublishedPropertiesReachTheEditor) {
    SetPropText(*memo, "SyntaxType", "stSQL");
    EXPECT_EQ(memo->SyntaxType(), stSQL);
    EXPECT_EQ(GetPropText(*memo, "SyntaxType"), "stSQL");
    SetPropValue(*memo, "ReadOnly", Variant(true));
    EXPECT_TRUE(memo->ReadOnly());
    SetPropValue(*memo, "ShowGutter", Variant(false));
    EXPECT_EQ(memo->GutterWidth(), 0);
    SetPropValue(*memo, "KeywordAttr.Color", Variant(static_cast<int>(clRed)));
    EXPECT_EQ(memo->KeywordAttr()->Color(), clRed);
    TStringList lines;
    lines.SetText("select a  \r\nfrom b");
    const TPropInfo& linesProp = *GetPropInfo(*memo, "Lines");
    SetObjectProp(*memo, linesProp, &lines);
    EXPECT_EQ(memo->Editor().Lines().size(), 2u);
    EXPECT_EQ(static_cast<TStrings*>(GetObjectProp(*memo, linesProp))->Text(),
              "select a\r\nfrom b\r\n");

    // Defaults are what the constructor sets, so a fresh editor stores none of them.
    TwynSyntaxMemo fresh(nullptr);
    for (const char* name : {"BlockColor", "BlockFontColor", "ReadOnly", "SyntaxType"})
        EXPECT_TRUE(IsDefaultPropValue(fresh, *GetPropInfo(fresh, name))) << name;
    for (const char* name : {"Align", "PopupMenu", "OnDragDrop", "OnKeyDown", "TabStop"})
        EXPECT_TRUE(IsPublishedProp(fresh, name)) << name;
}

TEST_F(SyntaxMemoTest, TreeNodeDroppedGoesInAtTheCellUnderThePointer) {
    form->SetBounds(0, 0, 600, 300);
    memo->SetAlign(alNone);
    memo->SetBounds(200, 0, 400, 300);
    auto* tree = new TTreeView(form.get());
    tree->SetParent(form.get());
    tree->SetBounds(0, 0, 150, 200);
    TTreeNode* node = tree->Items().Add(nullptr, "Patients");
    tree->SetSelected(tree->Items().AddChild(node, "Name"));
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(160, 210, 30, 20);
    memo->Lines()->SetText("select  from x\r\nwhere");
    memo->Editor().SetSelection({1, 2}, {6, 2});

    const int cw = memo->CharWidth();
    const int lh = memo->LineHeight();
    auto drag = [&](TControl& source, int col, int line) {
        source.BeginDrag(true);
        const int x = memo->GutterWidth() + (col - 1) * cw + cw / 2;
        const int y = (line - 1) * lh + lh / 2;
        MouseMoveTo(*memo, x, y);
        const TCursor shown = DragCursorShown();
        MouseRelease(*memo, x, y);
        return shown;
    };
    EXPECT_NE(drag(*tree, 8, 1), crNoDrop);
    EXPECT_EQ(memo->Lines()->Text(), "select Name from x\r\nwhere\r\n")
        << "inserted at the pointer, the selection elsewhere left alone";
    EXPECT_EQ(memo->Editor().Caret(), (TSynPos{12, 1}));

    EXPECT_EQ(drag(*other, 1, 2), crNoDrop) << "only a tree view's nodes are taken";
    EXPECT_EQ(memo->Lines()->Text(), "select Name from x\r\nwhere\r\n");

    memo->SetReadOnly(true);
    drag(*tree, 1, 2);
    EXPECT_EQ(memo->Lines()->Text(), "select Name from x\r\nwhere\r\n");
}

} // namespace
