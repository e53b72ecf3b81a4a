// The script editor's buffer: the key table (undo grouping, Tab, Enter, Backspace's un-indent,
// Delete, Ctrl+Y, Ctrl+I/U, word moves), marks following edits, bookmarks and breakpoints,
// search, offsets and cell columns of wide characters, the clipboard and completion.

#include "designer/editors/syntax_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "designer/surface/tests/shift_states.h"
#include "platform/ui/ui_types.h"

namespace {

struct Key {
    std::uint16_t Code;
    TShiftState Shift = 0;
};
struct Type {
    std::string Text;
};
using Step = std::variant<Key, Type>;

void Press(TpgwSyntaxBuffer& b, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (const Key* k = std::get_if<Key>(&s)) {
            b.KeyDown(k->Code, k->Shift);
        } else {
            // Typed text arrives one character at a time (ASCII and 3-byte UTF-8 in these tests).
            const std::string& t = std::get<Type>(s).Text;
            for (std::size_t i = 0; i < t.size();) {
                const auto c = static_cast<unsigned char>(t[i]);
                if (c < 0x80) {
                    b.KeyPress(c);
                    ++i;
                } else {
                    const char32_t cp =
                        ((c & 0x0F) << 12) | ((t[i + 1] & 0x3F) << 6) | (t[i + 2] & 0x3F);
                    b.KeyPress(cp);
                    i += 3;
                }
            }
        }
    }
}

TpgwSyntaxBuffer Make(const std::vector<std::string>& lines, int x = 1, int y = 1) {
    TpgwSyntaxBuffer b;
    b.SetLines(lines);
    b.SetPos(x, y);
    return b;
}

class FakeClipboard : public TpgwSyntaxClipboard {
public:
    std::string Text() const override { return text; }
    void SetText(std::string_view utf8) override { text = utf8; }
    std::string text = "untouched";
};

TEST(SyntaxBufferTest, KeyTableEditsTextAndCaret) {
    const std::string long1100(1100, 'a');
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        TpgwSyntaxPoint caret;
        std::vector<Step> steps;
        std::vector<std::string> expected;
        TpgwSyntaxPoint expectedCaret;
    } cases[] = {
        {"tab in column 1 adds 7 blanks", {"x"}, {1, 1}, {Key{VK_TAB}}, {"       x"}, {8, 1}},
        {"tab in column 8 adds 8 blanks",
         {"       x"},
         {8, 1},
         {Key{VK_TAB}},
         {"               x"},
         {16, 1}},
        {"tab counts a wide character as two cells",
         {"中"},
         {3, 1},
         {Key{VK_TAB}},
         {"中     "},
         {8, 1}},
        {"enter indents like the split line",
         {"    foo bar"},
         {9, 1},
         {Key{VK_RETURN}},
         {"    foo ", "    bar"},
         {5, 2}},
        {"enter on a blank line keeps the caret column",
         {"", "x"},
         {5, 1},
         {Key{VK_RETURN}},
         {"", "    ", "x"},
         {5, 2}},
        {"enter keeps all of a long line",
         {long1100},
         {5, 1},
         {Key{VK_RETURN}},
         {"aaaa", std::string(1096, 'a')},
         {1, 2}},
        {"enter in column 1 moves a long line whole",
         {long1100},
         {1, 1},
         {Key{VK_RETURN}},
         {"", long1100},
         {1, 2}},
        {"backspace un-indents to the line above",
         {"begin", "  if x then", "      y;"},
         {7, 3},
         {Key{VK_BACK}},
         {"begin", "  if x then", "  y;"},
         {3, 3}},
        {"backspace un-indents a blank line",
         {"  a", "        "},
         {9, 2},
         {Key{VK_BACK}},
         {"  a", "  "},
         {3, 2}},
        {"un-indent never deletes past the caret",
         {"    a", "  b"},
         {3, 2},
         {Key{VK_BACK}},
         {"    a", "b"},
         {1, 2}},
        {"backspace inside text deletes one character",
         {"  abc"},
         {5, 1},
         {Key{VK_BACK}},
         {"  ac"},
         {4, 1}},
        {"backspace deletes a wide character whole",
         {"a中b"},
         {4, 1},
         {Key{VK_BACK}},
         {"ab"},
         {2, 1}},
        {"backspace in column 1 joins lines",
         {"ab", "cd"},
         {1, 2},
         {Key{VK_BACK}},
         {"abcd"},
         {3, 1}},
        {"delete beyond the end pads and joins",
         {"ab", "cd"},
         {5, 1},
         {Key{VK_DELETE}},
         {"ab  cd"},
         {5, 1}},
        {"delete removes the character at the caret",
         {"abc"},
         {2, 1},
         {Key{VK_DELETE}},
         {"ac"},
         {2, 1}},
        {"ctrl+delete removes the word to the right",
         {"ab cd ef"},
         {4, 1},
         {Key{VK_DELETE, kCtrl}},
         {"ab  ef"},
         {4, 1}},
        {"ctrl+backspace removes the word at the caret",
         {"ab cd ef"},
         {5, 1},
         {Key{VK_BACK, kCtrl}},
         {"ab  ef"},
         {4, 1}},
        {"ctrl+y on the only line empties it", {"abc"}, {3, 1}, {Key{'Y', kCtrl}}, {""}, {1, 1}},
        {"ctrl+y deletes a middle line",
         {"a", "b", "c"},
         {1, 2},
         {Key{'Y', kCtrl}},
         {"a", "c"},
         {1, 2}},
        {"ctrl+i indents the selected lines",
         {"a", "b", "c"},
         {1, 1},
         {Key{VK_DOWN, kShift}, Key{VK_DOWN, kShift}, Key{'I', kCtrl}},
         {"  a", "  b", "c"},
         {1, 3}},
        {"ctrl+u removes the common indentation, at most 2",
         {"   a", "", "  b", " c"},
         {1, 1},
         {Key{VK_END, kCtrl | kShift}, Key{'U', kCtrl}},
         {"  a", "", " b", "c"},
         {3, 4}},
        {"ctrl+u without a selection does nothing",
         {"  a"},
         {1, 1},
         {Key{'U', kCtrl}},
         {"  a"},
         {1, 1}},
        {"typing replaces the selection",
         {"abc"},
         {1, 1},
         {Key{VK_RIGHT, kShift}, Type{"xy"}},
         {"xybc"},
         {3, 1}},
        {"typed text in virtual space pads the line",
         {"ab"},
         {5, 1},
         {Type{"z"}},
         {"ab  z"},
         {6, 1}},
        {"ctrl+space and DEL are not typed", {""}, {1, 1}, {Key{VK_SPACE, kCtrl}}, {""}, {1, 1}},
        {"right steps over a wide character",
         {"中文x"},
         {1, 1},
         {Key{VK_RIGHT}, Key{VK_RIGHT}, Type{"!"}},
         {"中文!x"},
         {6, 1}},
        {"end goes after the last non-blank",
         {"ab   ", "x"},
         {1, 1},
         {Key{VK_END}, Type{"!"}},
         {"ab!   ", "x"},
         {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TpgwSyntaxBuffer b = Make(c.lines, c.caret.X, c.caret.Y);
        Press(b, c.steps);
        b.KeyPress(127);
        b.KeyPress(U' ', kCtrl);
        EXPECT_EQ(b.Lines(), c.expected);
        EXPECT_EQ(b.GetTextPos(), c.expectedCaret);
    }
}

TEST(SyntaxBufferTest, UndoGroupsTypingAndKeepsThirtyTwoSnapshots) {
    TpgwSyntaxBuffer typed = Make({"x"}, 2, 1);
    Press(typed, {Type{"abc"}, Key{'Z', kCtrl}});
    EXPECT_EQ(typed.Text(), "x");
    EXPECT_EQ(typed.GetTextPos(), (TpgwSyntaxPoint{2, 1}));

    TpgwSyntaxBuffer back = Make({"abcdef"}, 7, 1);
    Press(back, {Key{VK_BACK}, Key{VK_BACK}, Key{VK_BACK}, Key{'Z', kCtrl}});
    EXPECT_EQ(back.Text(), "abcd");
    Press(back, {Key{'Z', kCtrl}});
    EXPECT_EQ(back.Text(), "abcde");

    TpgwSyntaxBuffer many;
    for (int i = 0; i < 33; ++i)
        Press(many, {Type{"x"}, Key{VK_END}});
    EXPECT_EQ(many.UndoCount(), 32);
    for (int i = 0; i < 40; ++i)
        many.Undo(); // more than there are: the rest do nothing
    EXPECT_EQ(many.Text(), "x");

    // Undo restores the text across lines and the next edit is undone on its own.
    TpgwSyntaxBuffer lines = Make({"a", "b"}, 2, 2);
    Press(lines, {Key{VK_RETURN}, Type{"c"}, Key{'Z', kCtrl}});
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"a", "b"}));
    Press(lines, {Type{"q"}, Key{'Z', kCtrl}});
    EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"a", "b"}));
}

TEST(SyntaxBufferTest, WordMoves) {
    TpgwSyntaxBuffer b = Make({"foo  bar_1(baz)  ", "  next"}, 1, 1);
    const std::vector<TpgwSyntaxPoint> right = {{6, 1}, {12, 1}, {16, 1}, {3, 2}, {7, 2}, {7, 2}};
    for (const TpgwSyntaxPoint& p : right) {
        b.KeyDown(VK_RIGHT, kCtrl);
        EXPECT_EQ(b.GetTextPos(), p);
    }
    b.SetPos(20, 1); // beyond the end counts from the end
    const std::vector<TpgwSyntaxPoint> left = {{12, 1}, {6, 1}, {1, 1}, {1, 1}};
    for (const TpgwSyntaxPoint& p : left) {
        b.KeyDown(VK_LEFT, kCtrl);
        EXPECT_EQ(b.GetTextPos(), p);
    }
    b.SetPos(1, 2);
    b.KeyDown(VK_LEFT, kCtrl);
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{18, 1}));
    // With Shift the move selects from where the caret was.
    b.SetPos(1, 1);
    b.KeyDown(VK_RIGHT, kCtrl | kShift);
    EXPECT_EQ(b.SelText(), "foo  ");
}

TEST(SyntaxBufferTest, MarksFollowEnterBackspaceAndDeleteLine) {
    // Bookmark slot = line index, breakpoint on the same line: after each step every line's
    // marks are still on the line holding its text.
    const std::vector<std::string> text = {"l0", "l1", "l2", "l3"};
    struct Case {
        const char* name;
        TpgwSyntaxPoint caret;
        std::vector<Step> steps;
        std::vector<int> newIndexOfLine; // -1: the line's marks are gone
    } cases[] = {
        {"enter in column 1", {1, 2}, {Key{VK_RETURN}}, {0, 2, 3, 4}},
        {"enter inside a line", {2, 2}, {Key{VK_RETURN}}, {0, 1, 3, 4}},
        {"backspace joining lines", {1, 3}, {Key{VK_BACK}}, {0, 1, 1, 2}},
        {"delete joining lines", {3, 2}, {Key{VK_DELETE}}, {0, 1, 1, 2}},
        {"ctrl+y", {1, 2}, {Key{'Y', kCtrl}}, {0, -1, 1, 2}},
        {"pasting two lines", {2, 1}, {Type{"x"}, Key{VK_RETURN}, Type{"y"}}, {0, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TpgwSyntaxBuffer b = Make(text, c.caret.X, c.caret.Y);
        for (int i = 0; i < 4; ++i) {
            b.AddBookmark(i, i);
            b.AddBreakpoint(i + 1, "c" + std::to_string(i));
        }
        Press(b, c.steps);
        for (int i = 0; i < 4; ++i) {
            const int to = c.newIndexOfLine[i];
            EXPECT_EQ(b.BookmarkLine(i), to) << "bookmark " << i;
            // Two joined lines keep the first line's breakpoint.
            const bool joined = i > 0 && c.newIndexOfLine[i - 1] == to;
            if (to >= 0 && !joined)
                EXPECT_EQ(b.GetBreakpointCondition(to + 1), "c" + std::to_string(i));
        }
    }
}

TEST(SyntaxBufferTest, BookmarkKeysGutterClickAndMarksOutOfRange) {
    TpgwSyntaxBuffer b = Make({"a", "b", "c", "d"}, 2, 3);
    b.KeyDown('3', kCtrl | kShift);
    EXPECT_EQ(b.GetBookmark(2), 3);
    b.KeyDown('4', kCtrl | kShift); // the line already holds another bookmark
    EXPECT_EQ(b.BookmarkLine(4), -1);
    b.SetPos(1, 1);
    b.KeyDown('3', kCtrl);
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{1, 3}));
    b.KeyDown('3', kCtrl | kShift);
    EXPECT_EQ(b.GetBookmark(2), -1);

    // A press and release in the gutter toggle a breakpoint on the row; a drag out does not.
    b.SetTopLine(1);
    b.MouseDown(-1, 0, true, 0);
    b.MouseUp(true);
    EXPECT_TRUE(b.IsBreakpoint(2));
    EXPECT_EQ(b.GetBreakpointCondition(2), "");
    b.MouseDown(-1, 0, true, 0);
    b.MouseUp(true);
    EXPECT_FALSE(b.IsBreakpoint(2));
    b.MouseDown(-1, 0, true, 0);
    b.MouseUp(false);
    EXPECT_FALSE(b.IsBreakpoint(2));

    b.AddBreakpoint(1, "F4");
    b.AddBreakpoint(4, "x > 1");
    b.DeleteF4Breakpoints();
    EXPECT_FALSE(b.IsBreakpoint(1));
    EXPECT_EQ(b.GetBreakpointCondition(4), "x > 1");

    // Out of range: nothing changes, nothing raises.
    const TpgwSyntaxPoint caret = b.GetTextPos();
    b.AddBookmark(0, 10);
    b.AddBookmark(0, -1);
    b.AddBookmark(9, 1);
    b.DeleteBookmark(42);
    b.GotoBookmark(11);
    b.GotoBookmark(5);
    b.SetRunLine(0, true);
    b.SetRunLine(5, true);
    b.AddBreakpoint(0, "");
    b.AddBreakpoint(9, "");
    EXPECT_EQ(b.GetBookmark(0), -1);
    EXPECT_EQ(b.BookmarkLine(1), -1);
    EXPECT_EQ(b.GetTextPos(), caret);
    EXPECT_FALSE(b.IsRunLine(0) || b.IsRunLine(5) || b.IsBreakpoint(9));
    EXPECT_EQ(b.BreakpointCount(), 1);
    b.SetRunLine(2, true);
    EXPECT_TRUE(b.IsRunLine(2));
    b.SetSelection({0, 1}, {2, 1});
    b.SetSelection({1, 1}, {2, 9});
    EXPECT_FALSE(b.HasSelection());
    b.SetSelection({1000000, 4}, {2000000, 4}); // columns stop at the grid's width
    b.KeyPress(0xD800);
    b.KeyPress(U'z');
    EXPECT_EQ(b.Line(3).size(), 1024u);

    // ShiftMarks takes bookmark line indexes and breakpoint line numbers alike.
    b.AddBookmark(1, 7);
    b.ShiftMarks(1, 2);
    EXPECT_EQ(b.BookmarkLine(7), 3);
    EXPECT_EQ(b.GetBreakpointCondition(6), "x > 1");
    b.ShiftMarks(0, -5);
    EXPECT_EQ(b.BookmarkLine(7), 0);
    EXPECT_TRUE(b.IsBreakpoint(1));
}

TEST(SyntaxBufferTest, FindSearchesEveryText) {
    TpgwSyntaxBuffer one = Make({"say hello"});
    int from = 0;
    ASSERT_TRUE(one.Find("HELLO", false, from));
    EXPECT_EQ(one.SelText(), "hello");
    EXPECT_EQ(one.GetTextPos(), (TpgwSyntaxPoint{5, 1}));
    EXPECT_FALSE(one.Find("hello", false, from));

    TpgwSyntaxBuffer b = Make({"abab", "中AB"});
    from = 0;
    std::vector<TpgwSyntaxPoint> hits;
    while (b.Find("ab", false, from))
        hits.push_back(b.GetTextPos());
    EXPECT_EQ(hits, (std::vector<TpgwSyntaxPoint>{{1, 1}, {3, 1}, {3, 2}}));
    from = 0;
    EXPECT_FALSE(b.Find("Ab", true, from));
    from = 0;
    ASSERT_TRUE(b.Find("b\r\n中", true, from));
    EXPECT_EQ(b.SelText(), "b\r\n中");
    from = 1000;
    EXPECT_FALSE(b.Find("a", false, from));
    EXPECT_FALSE(b.Find("", false, from));
}

TEST(SyntaxBufferTest, OffsetsCountCharactersAndColumnsCountCells) {
    TpgwSyntaxBuffer b = Make({"ab", "中文x", ""});
    struct Case {
        TpgwSyntaxPoint pos;
        int offset;
    } cases[] = {{{1, 1}, 1}, {{3, 1}, 3}, {{1, 2}, 5}, {{3, 2}, 6},
                 {{5, 2}, 7}, {{6, 2}, 8}, {{1, 3}, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(b.PosToOffset(c.pos), c.offset) << c.pos.X << ":" << c.pos.Y;
        EXPECT_EQ(b.OffsetToPos(c.offset), c.pos) << c.offset;
    }
    b.SetPos(4, 2); // inside the wide 文 goes to its start
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{3, 2}));
    EXPECT_EQ(b.CaretOffset(), 6);
    b.SetPos(5000, 99);
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{1024, 3}));

    // The script engine's columns count bytes: an error after a Chinese comment lands on its cell.
    const std::string line = "// 中文 x := 1";
    EXPECT_EQ(ScriptColumnToCell(line, 1), 1);
    EXPECT_EQ(ScriptColumnToCell(line, 4), 4);   // 中
    EXPECT_EQ(ScriptColumnToCell(line, 5), 4);   // inside 中
    EXPECT_EQ(ScriptColumnToCell(line, 7), 6);   // 文
    EXPECT_EQ(ScriptColumnToCell(line, 11), 9);  // x
    EXPECT_EQ(ScriptColumnToCell(line, 20), 18); // virtual space past the end
    EXPECT_EQ(ScriptColumnToCell(line, 0), 1);
    TpgwSyntaxBuffer s = Make({"begin", line});
    s.SetErrorText("Undeclared identifier");
    ASSERT_TRUE(s.SetScriptPos("2:11"));
    EXPECT_EQ(s.GetTextPos(), (TpgwSyntaxPoint{9, 2}));
    EXPECT_EQ(s.ErrorText(), "");
    EXPECT_FALSE(s.SetScriptPos("9:1"));
    EXPECT_FALSE(s.SetScriptPos("junk"));
}

TEST(SyntaxBufferTest, TextResetSelectionAndClipboard) {
    TpgwSyntaxBuffer b;
    b.SetText("");
    EXPECT_EQ(b.LineCount(), 1);
    b.SetText("one\r\ntwo\nthree");
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(b.UndoCount(), 0);

    FakeClipboard clip;
    b.SetClipboard(&clip);
    b.KeyDown('C', kCtrl); // nothing selected: the clipboard keeps its text
    EXPECT_EQ(clip.text, "untouched");
    // A selection starting beyond its line's end starts on the next line.
    b.SetSelection({9, 1}, {3, 2});
    EXPECT_EQ(b.SelText(), "tw");
    b.SetSelection({2, 2}, {9, 3});
    b.KeyDown('X', kCtrl);
    EXPECT_EQ(clip.text, "wo\r\nthree");
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"one", "t"}));
    b.SetPos(1, 1);
    b.KeyDown(VK_INSERT, kShift);
    EXPECT_EQ(b.Lines(), (std::vector<std::string>{"wo", "threeone", "t"}));
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{6, 2}));
    b.SetPos(8, 2);
    b.DoubleClick();
    EXPECT_EQ(b.SelText(), "threeone");
    b.KeyDown('A', kCtrl);
    EXPECT_EQ(b.SelText(), "wo\r\nthreeone\r\nt");
    EXPECT_TRUE(b.Modified());

    // Assigning new text resets caret, origin, selection and undo.
    b.SetTopLine(2);
    b.SetText("x");
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{1, 1}));
    EXPECT_EQ(b.TopLine(), 0);
    EXPECT_FALSE(b.HasSelection());
    EXPECT_EQ(b.UndoCount(), 0);
}

TEST(SyntaxBufferTest, EditsReportTheFirstLineToRehighlight) {
    std::vector<std::string> text(10, "line");
    TpgwSyntaxBuffer b = Make(text, 1, 6);
    int changes = 0;
    b.OnChange = [&] { ++changes; };
    b.ResetInvalid();
    EXPECT_EQ(b.InvalidFrom(), 10);
    Press(b, {Type{"x"}});
    EXPECT_EQ(b.InvalidFrom(), 4); // the line above the changed one (index 5)
    Press(b, {Key{VK_UP}, Key{VK_UP}, Key{VK_BACK}});
    EXPECT_EQ(b.InvalidFrom(), 2);
    b.ResetInvalid();
    b.Undo();
    EXPECT_EQ(b.InvalidFrom(), 0);
    EXPECT_EQ(changes, 3);
}

TEST(SyntaxBufferTest, ScrollingFollowsTheCaret) {
    std::vector<std::string> text(100, "x");
    TpgwSyntaxBuffer b = Make(text);
    b.SetVisibleSize(20, 10);
    b.SetPos(30, 15);
    EXPECT_EQ(b.LeftCol(), 10);
    EXPECT_EQ(b.TopLine(), 5);
    b.KeyDown(VK_NEXT, 0);
    EXPECT_EQ(b.TopLine(), 14);
    EXPECT_EQ(b.GetTextPos().Y, 24);
    b.KeyDown(VK_PRIOR, 0);
    b.KeyDown(VK_PRIOR, 0);
    EXPECT_EQ(b.TopLine(), 0);
    EXPECT_EQ(b.GetTextPos().Y, 10);
    b.KeyDown(VK_PRIOR, kShift);
    EXPECT_EQ(b.GetTextPos().Y, 1);
    EXPECT_TRUE(b.HasSelection());
    b.KeyDown(VK_END, kCtrl);
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{2, 100}));
    EXPECT_EQ(b.TopLine(), 90);
    // On the last page Page Down takes the view's top to the last line as well.
    b.KeyDown(VK_NEXT, 0);
    EXPECT_EQ(b.GetTextPos().Y, 100);
    EXPECT_EQ(b.TopLine(), 99);
    b.SetTopLine(90);

    // Mouse cells count from the scroll origin; a drag selects.
    b.SetLeftCol(0);
    b.MouseDown(0, 0, false, 0);
    b.MouseMove(1, 2);
    EXPECT_EQ(b.SelAnchor(), (TpgwSyntaxPoint{1, 91}));
    EXPECT_EQ(b.SelEnd(), (TpgwSyntaxPoint{2, 93}));
    b.MouseUp(false);
}

TEST(SyntaxBufferTest, CompletionNameAndEntryInsertion) {
    struct Case {
        const char* line;
        const char* name;
    } cases[] = {
        {"  Memo1.Font.", "Memo1.Font"},
        {"x := Memo1.", "Memo1"},
        {"x := Memo1.  ", "Memo1"},
        {"ShowMessage('a.b(' + Edit1.", "Edit1"},
        {"Items[Foo(1, 2)].Lines[0].", "Items.Lines"},
        {"", ""},
    };
    for (const Case& c : cases) {
        TpgwSyntaxBuffer b = Make({c.line}, 1000, 1);
        EXPECT_EQ(b.CompletionName(), c.name) << c.line;
    }

    TpgwSyntaxBuffer b = Make({"Memo1."}, 7, 1);
    std::string asked;
    b.KeyDown(VK_SPACE, kCtrl); // no handler: nothing happens
    b.OnCompletionRequest = [&](const std::string& name) { asked = name; };
    b.KeyDown(VK_SPACE, kCtrl);
    EXPECT_EQ(asked, "Memo1");
    b.InsertCompletion("SetFocus(Value: Boolean)");
    EXPECT_EQ(b.Line(0), "Memo1.SetFocus()");
    EXPECT_EQ(b.GetTextPos(), (TpgwSyntaxPoint{16, 1}));
    Press(b, {Key{VK_END}, Type{"."}});
    b.InsertCompletion("Lines: TStrings");
    b.InsertCompletion("");
    EXPECT_EQ(b.Line(0), "Memo1.SetFocus().Lines");
}

} // namespace
