// The script editor control driven as the user drives it: keys, mouse and clipboard through the
// widget, the gutter marks, active line and error bar at their pixels, highlighting kept in step
// with edits, the scroll bars following the caret, and an entry picked from the completion list.

#include "designer/editors/syntax_memo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "designer/surface/designer_controls.h"
#include "designer/surface/tests/shift_states.h"
#include "platform/core/string_list.h"
#include "platform/graphics/raster_image.h"
#include "platform/graphics/tests/pixel_helpers.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

int CountColour(const TRasterImage& shot, const TRect& r, TColor colour) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (RgbAt(shot, x, y) == RgbOf(colour)) ++n;
    return n;
}

class SyntaxMemoWidget : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 500, 400);
        memo = new TpgwSyntaxMemo(form);
        memo->SetParent(form);
        memo->SetBounds(0, 0, 480, 360);
        form->Show();
        Application()->ProcessMessages();
        FocusControl(*memo);
    }
    void TearDown() override {
        delete form;
        UiTest::TearDown();
    }
    // The middle of a cell (column and line from 1), in the editor's client coordinates.
    TPoint CellMiddle(int x, int y) const {
        const TPoint p = memo->CellOrigin(x, y);
        return {p.X + memo->CharWidth() / 2, p.Y + memo->CharHeight() / 2};
    }
    void SetText(const std::string& text) { memo->SetText(text); }

    TForm* form = nullptr;
    TpgwSyntaxMemo* memo = nullptr;
};

TEST_F(SyntaxMemoWidget, TypingSelectingAndPastingGoThroughTheWidget) {
    int changes = 0, moves = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->OnChangePos = [&](TObject*) { ++moves; };
    TypeText(*memo, u"begin");
    PressKey(*memo, VK_RETURN);
    TypeText(*memo, u"x := 1;");
    EXPECT_EQ(memo->Text(), "begin\r\nx := 1;");
    EXPECT_GT(changes, 0);
    EXPECT_GT(moves, 0);

    // Shift+arrows select; Ctrl+C copies to the desktop's clipboard; Ctrl+V pastes.
    PressKey(*memo, VK_LEFT, kShift);
    PressKey(*memo, VK_LEFT, kShift);
    EXPECT_EQ(memo->SelText(), "1;");
    PressKey(*memo, 'C', kCtrl);
    EXPECT_EQ(Clipboard().AsText(), "1;");
    PressKey(*memo, VK_HOME);
    PressKey(*memo, 'V', kCtrl);
    EXPECT_EQ(memo->Buffer().Line(1), "1;x := 1;");

    // A mouse drag over "begi" selects it; a typed character replaces the selection.
    const TPoint from = CellMiddle(1, 1);
    const TPoint to = CellMiddle(5, 1);
    MousePress(*memo, from.X - memo->CharWidth() / 2 + 1, from.Y);
    MouseMoveTo(*memo, to.X - memo->CharWidth() / 2 + 1, to.Y);
    MouseRelease(*memo, to.X - memo->CharWidth() / 2 + 1, to.Y);
    EXPECT_EQ(memo->SelText(), "begi");
    TypeText(*memo, u"Z");
    EXPECT_EQ(memo->Buffer().Line(0), "Zn");

    // A wide character takes two cells: the caret stands after both.
    TypeText(*memo, u"中");
    EXPECT_EQ(memo->Buffer().Line(0), "Z中n");
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{4, 1}));
    // A character beyond the basic plane, sent as the keyboard sends it, arrives whole.
    SendKey(memo->Widget(), 0, QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(memo->Buffer().Line(0), "Z中\xF0\x9F\x98\x80n");
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{6, 1}));

    // Ctrl+Z takes back the run of typing.
    PressKey(*memo, 'Z', kCtrl);
    EXPECT_EQ(memo->Buffer().Line(0), "begin");
}

TEST_F(SyntaxMemoWidget, TabStaysInTheEditorAndABiggerFontWidensTheGrid) {
    PressKey(*memo, VK_TAB);
    EXPECT_EQ(memo->Text(), std::string(7, ' '));
    EXPECT_TRUE(memo->Focused());

    const int lines = memo->Buffer().VisibleLines();
    const int width = memo->CharWidth();
    TFont big;
    big.SetName("Courier New");
    big.SetSize(20);
    memo->SetFont(&big);
    EXPECT_GT(memo->CharWidth(), width);
    EXPECT_LT(memo->Buffer().VisibleLines(), lines);
    EXPECT_EQ(memo->VertPageSize(), memo->Buffer().VisibleLines());
}

TEST_F(SyntaxMemoWidget, ShiftClickAndDoubleClickSelect) {
    SetText("alpha beta gamma");
    const TPoint b = CellMiddle(8, 1);
    MouseDoubleClick(*memo, b.X, b.Y);
    EXPECT_EQ(memo->SelText(), "beta");
    const TPoint a = CellMiddle(1, 1);
    MouseClick(*memo, a.X - memo->CharWidth() / 2 + 1, a.Y);
    EXPECT_EQ(memo->SelText(), "");
    const TPoint e = CellMiddle(6, 1);
    MouseClick(*memo, e.X - memo->CharWidth() / 2 + 1, e.Y, mbLeft, kShift);
    EXPECT_EQ(memo->SelText(), "alpha");
}

TEST_F(SyntaxMemoWidget, GrabShowsGutterMarksActiveLineErrorBarAndCaret) {
    SetText("a\r\nb\r\nc\r\nd\r\ne");
    const int h = memo->CharHeight();
    // A click in the gutter sets a breakpoint on that line, a second click removes it.
    MouseClick(*memo, 5, h + h / 2);
    EXPECT_TRUE(memo->IsBreakpoint(2));
    MouseClick(*memo, 5, 3 * h + h / 2);
    MouseClick(*memo, 5, 3 * h + h / 2);
    EXPECT_FALSE(memo->IsBreakpoint(4));
    // Ctrl+Shift+3 on line 3 sets bookmark 3 there.
    memo->SetPos(1, 3);
    PressKey(*memo, '3', kCtrl | kShift);
    EXPECT_EQ(memo->GetBookmark(2), 3);
    memo->SetRunLine(1, true);
    memo->SetActiveLine(4);
    memo->SetPos(2, 5);
    memo->SetErrorText("Undeclared identifier: 'x'");

    const TRasterImage shot = memo->GrabImage(false, false);
    const int y2 = h, y3 = 2 * h, y4 = 3 * h;
    // The breakpoint's red disc, the executable line's blue dot.
    EXPECT_EQ(RgbAt(shot, 7, y2 + 9), RgbOf(clRed));
    EXPECT_GT(CountColour(shot, {4, 7, 8, 11}, clBlue), 0);
    EXPECT_EQ(CountColour(shot, {0, y3, 12, y3 + h}, clBlue), 0) << "no dot without the mark";
    // The bookmark: a green square over a black one, the slot digit in white.
    EXPECT_EQ(RgbAt(shot, 13, y3 + 13), RgbOf(clGreen));
    EXPECT_EQ(RgbAt(shot, 22, y3 + 5), RgbOf(clBlack));
    EXPECT_GT(CountColour(shot, {14, y3 + 4, 21, y3 + 14}, clWhite), 0);
    // The active line in the selection colours, out to the right edge; the line above not.
    const int right = memo->ClientRect().Width() - 3;
    const int bottom = memo->ClientRect().Height();
    EXPECT_EQ(RgbAt(shot, right, y4 + h / 2), RgbOf(clHighlight));
    EXPECT_EQ(RgbAt(shot, right, y3 + h / 2), RgbOf(clWindow));
    EXPECT_GT(CountColour(shot, {30, y4, 30 + memo->CharWidth(), y4 + h}, clHighlight), 0);
    // The error bar along the bottom, white text on dark red.
    EXPECT_EQ(RgbAt(shot, right, bottom - 2), RgbOf(clMaroon));
    EXPECT_GT(CountColour(shot, {6, bottom - 16, 120, bottom}, clWhite), 0);
    // The caret: 2 pixels wide at column 2 of line 5.
    const TPoint caret = memo->CellOrigin(2, 5);
    EXPECT_EQ(caret.X, 30 + memo->CharWidth());
    EXPECT_EQ(RgbAt(shot, caret.X, caret.Y + h / 2), RgbOf(clWindowText));
    EXPECT_EQ(RgbAt(shot, caret.X + 1, caret.Y + h / 2), RgbOf(clWindowText));

    // Moving the caret clears the error; hiding the gutter hides the marks.
    PressKey(*memo, VK_UP);
    memo->SetShowGutter(false);
    const TRasterImage plain = memo->GrabImage(false, false);
    EXPECT_NE(RgbAt(plain, right, bottom - 2), RgbOf(clMaroon));
    EXPECT_EQ(CountColour(plain, {0, 0, 30, 4 * h}, clRed), 0);
}

// Nothing but the background paints the two columns between the gutter and the text; left out,
// they show whatever lay under the editor. The SQL dialogs use a 20-pixel gutter.
TEST_F(SyntaxMemoWidget, TheStripBesideTheGutterTakesTheEditorsColour) {
    form->SetColor(clRed);
    SetText("select a\r\nfrom b");
    for (const int gutter : {TpgwSyntaxMemo::kGutterWidth, 20})
        for (const TColor colour : {clWindow, clYellow}) {
            memo->SetGutterWidth(gutter);
            memo->SetColor(colour);
            const TRasterImage shot = memo->GrabImage(false, false);
            const int bottom = memo->ClientRect().Height();
            EXPECT_EQ(CountColour(shot, {gutter - 2, 0, gutter, bottom}, colour), 2 * bottom)
                << "gutter " << gutter << ", colour " << colour;
        }
}

// Bookmark keys as the window system reports them: the key of the number row comes with the
// character its layout and Shift make of it, and its key code (the keyboard's code + 8).
TEST_F(SyntaxMemoWidget, BookmarkKeysAreTheNumberRowWhateverItsCharacters) {
    SetText("a\r\nb\r\nc\r\nd");
    const auto press = [this](int key, Qt::KeyboardModifiers mods, quint32 code, QString text) {
        QKeyEvent down(QEvent::KeyPress, key, mods, code, 0, 0, text);
        QApplication::sendEvent(memo->Widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, code, 0, 0, text);
        QApplication::sendEvent(memo->Widget(), &up);
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct {
        int line;
        int key;
        quint32 code;
        const char* text;
        int slot;
    } sets[] = {
        {2, Qt::Key_NumberSign, 12, "#", 3}, // US: Shift+3
        {3, Qt::Key_ParenRight, 19, ")", 0}, // US: Shift+0
        {4, Qt::Key_2, 11, "2", 2},          // French: Shift+é
    };
    for (const auto& s : sets) {
        memo->SetPos(1, s.line);
        press(s.key, ctrlShift, s.code, QString::fromUtf8(s.text));
        EXPECT_EQ(memo->GetBookmark(s.line - 1), s.slot) << s.text;
    }
    // Nothing was typed, and Ctrl with the key of "é" (French, unshifted) goes to bookmark 2.
    EXPECT_EQ(memo->Buffer().Text(), "a\r\nb\r\nc\r\nd");
    memo->SetPos(1, 1);
    press(Qt::Key_Eacute, Qt::ControlModifier, 11, QString::fromUtf8("é"));
    EXPECT_EQ(memo->GetTextPos().Y, 4);
    // The same keys again take the bookmark off its line.
    memo->SetPos(1, 2);
    press(Qt::Key_NumberSign, ctrlShift, 12, "#");
    EXPECT_EQ(memo->GetBookmark(1), -1);
}

TEST_F(SyntaxMemoWidget, HighlightingFollowsEditsAndReloads) {
    memo->SetSyntax("SQL");
    TypeText(*memo, u"selec");
    memo->GrabImage();
    EXPECT_EQ(memo->Highlighter().Attribute(0, 0), saPlain);
    TypeText(*memo, u"t");
    memo->GrabImage();
    EXPECT_EQ(memo->Highlighter().Attribute(0, 0), saKeyword);
    // A comment opened on the line above colours the next line once it is repainted.
    PressKey(*memo, VK_HOME);
    TypeText(*memo, u"/* ");
    PressKey(*memo, VK_RETURN);
    memo->GrabImage();
    EXPECT_EQ(memo->Highlighter().Attribute(1, 0), saComment);
    // Undo drops the cache: the keyword is back.
    PressKey(*memo, 'Z', kCtrl);
    PressKey(*memo, 'Z', kCtrl);
    memo->GrabImage();
    EXPECT_EQ(memo->Text(), "select");
    EXPECT_EQ(memo->Highlighter().Attribute(0, 0), saKeyword);
}

TEST_F(SyntaxMemoWidget, AStringAfterWideCharactersIsColouredOnItsOwnCells) {
    memo->SetSyntax("PascalScript");
    SetText("中文 'abc' x");
    const TRasterImage shot = memo->GrabImage(false, false);
    const int h = memo->CharHeight();
    // Smoothed text: a pixel counts as green when green clearly leads.
    auto green = [&](int fromCell, int toCell) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = memo->CellOrigin(fromCell, 1).X; x < memo->CellOrigin(toCell, 1).X; ++x) {
                const std::uint32_t p = RgbAt(shot, x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (g > r + 60 && g > b + 60) ++n;
            }
        return n;
    };
    EXPECT_GT(green(6, 11), 0);
    EXPECT_EQ(green(1, 6), 0);
    EXPECT_EQ(green(11, 14), 0);
}

TEST_F(SyntaxMemoWidget, LinesListResetsTheEditorOnlyWhenChangedFromOutside) {
    SetText("one\r\ntwo");
    memo->SetRunLine(2, true);
    TStrings* lines = memo->Lines();
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(lines->Objects(1)), 1);
    memo->SetPos(3, 2);
    TypeText(*memo, u"X");
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{4, 2}));
    EXPECT_EQ(memo->Buffer().UndoCount(), 1);

    lines = memo->Lines();
    lines->Add("three");
    EXPECT_EQ(memo->Text(), "one\r\ntwXo\r\nthree");
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{1, 1}));
    EXPECT_EQ(memo->Buffer().UndoCount(), 0);
    // Code inserted line by line arrives whole, not only its first line.
    lines->Insert(1, "begin");
    lines->Insert(2, "end;");
    EXPECT_EQ(memo->Text(), "one\r\nbegin\r\nend;\r\ntwXo\r\nthree");

    // Assigned lines bring their executable-line marks along.
    TStringList marked;
    marked.Add("a");
    marked.AddObject("b", reinterpret_cast<TObject*>(std::intptr_t{1}));
    memo->SetLines(&marked);
    EXPECT_FALSE(memo->IsRunLine(1));
    EXPECT_TRUE(memo->IsRunLine(2));

    TStringList empty;
    memo->SetLines(&empty);
    EXPECT_EQ(memo->Buffer().LineCount(), 1);
    EXPECT_EQ(memo->Text(), "");
}

TEST_F(SyntaxMemoWidget, ScrollBarsFollowTheCaretAndMoveTheView) {
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    SetText(text);
    EXPECT_EQ(memo->VertExtent(), 201);
    EXPECT_EQ(memo->HorzExtent(), 1024);
    EXPECT_EQ(memo->VertPageSize(), memo->Buffer().VisibleLines());
    PressKey(*memo, VK_END, kCtrl);
    EXPECT_EQ(memo->VertPosition(), memo->Buffer().TopLine());
    EXPECT_GT(memo->VertPosition(), 150);

    memo->SetVertPosition(10);
    EXPECT_EQ(memo->Buffer().TopLine(), 10);
    memo->SetHorzPosition(3);
    EXPECT_EQ(memo->Buffer().LeftCol(), 3);
    // The caret far right scrolls the view and the bar with it.
    memo->SetPos(300, 11);
    EXPECT_GT(memo->Buffer().LeftCol(), 200);
    EXPECT_EQ(memo->HorzPosition(), memo->Buffer().LeftCol());
    // With the caret left of the view it is not drawn.
    memo->SetPos(1, 12);
    EXPECT_EQ(memo->Buffer().LeftCol(), 0);

    // The wheel moves the view by the small change a notch, the caret stays.
    memo->SetVertPosition(10);
    const TPoint screen = memo->ClientToScreen({100, 100});
    PostScreenMouseWheel(screen.X, screen.Y, -240);
    Application()->ProcessMessages();
    EXPECT_EQ(memo->Buffer().TopLine(), 10 + 2 * memo->SmallChange());
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{1, 12}));

    // A click lands on the cell under the pointer, counted from the scroll origin.
    memo->SetVertPosition(20);
    const TPoint p = CellMiddle(3, 25);
    MouseClick(*memo, p.X - memo->CharWidth() / 2 + 1, p.Y);
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{3, 25}));
}

class SyntaxMemoCompletion : public SyntaxMemoWidget {
protected:
    void SetUp() override {
        SyntaxMemoWidget::SetUp();
        memo->OnCodeCompletion = [this](const std::string& name, TStrings& list) {
            asked.push_back(name);
            list.AddObject("Show(Sender: TObject)", Kind(ckProcedure));
            list.AddObject("Font: TFont", Kind(ckProperty));
            list.AddObject("Create(AOwner: TComponent): Constructor", Kind(ckFunction));
            list.AddObject("Tag: Integer", Kind(ckVariable));
        };
        SetText("Memo1.");
        memo->SetPos(7, 1);
    }
    static TObject* Kind(TpgwCompletionKind kind) { return reinterpret_cast<TObject*>(kind); }
    int IndexOf(const std::string& entry) const {
        return memo->CompletionList()->Items().IndexOf(entry);
    }
    std::vector<std::string> asked;
};

TEST_F(SyntaxMemoCompletion, EnterInsertsAMethodWithParenthesesAndTheCaretBetween) {
    PressKey(*memo, VK_SPACE, kCtrl);
    ASSERT_NE(memo->CompletionPopup(), nullptr);
    ASSERT_EQ(asked, std::vector<std::string>{"Memo1"});
    TListBox* list = memo->CompletionList();
    ASSERT_EQ(list->Items().Count(), 4);
    EXPECT_EQ(list->Items().Strings(0), "Create(AOwner: TComponent): Constructor"); // sorted
    EXPECT_EQ(memo->CompletionPopup()->Width(), 300);
    EXPECT_EQ(memo->CompletionPopup()->Height(), 100);

    list->SetItemIndex(IndexOf("Show(Sender: TObject)"));
    PressKey(*list, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(memo->CompletionPopup(), nullptr);
    EXPECT_EQ(memo->Text(), "Memo1.Show()");
    EXPECT_EQ(memo->GetTextPos(), (TpgwSyntaxPoint{12, 1}));
}

TEST_F(SyntaxMemoCompletion, DoubleClickInsertsAPropertyAndEscInsertsNothing) {
    PressKey(*memo, VK_SPACE, kCtrl);
    TListBox* list = memo->CompletionList();
    ASSERT_NE(list, nullptr);
    const int font = IndexOf("Font: TFont");
    list->SetItemIndex(font);
    const TRect r = list->ItemRect(font);
    MouseDoubleClick(*list, r.Left + 20, (r.Top + r.Bottom) / 2);
    Application()->ProcessMessages();
    EXPECT_EQ(memo->Text(), "Memo1.Font");

    PressKey(*memo, VK_SPACE, kCtrl);
    ASSERT_NE(memo->CompletionList(), nullptr);
    PressKey(*memo->CompletionList(), VK_ESCAPE);
    Application()->ProcessMessages();
    EXPECT_EQ(memo->CompletionPopup(), nullptr);
    EXPECT_EQ(memo->Text(), "Memo1.Font");
}

TEST_F(SyntaxMemoCompletion, AFailingEntryProviderLeavesNoListOpen) {
    memo->OnCodeCompletion = [](const std::string&, TStrings& list) {
        list.Add("Half");
        throw std::runtime_error("script not compiled");
    };
    PressKey(*memo, VK_SPACE, kCtrl);
    // The key's handler reports the failure as the application does.
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "script not compiled.");
    EXPECT_EQ(memo->CompletionPopup(), nullptr);
    EXPECT_EQ(memo->Text(), "Memo1.");
}

TEST_F(SyntaxMemoCompletion, EntriesShowTheirKindWordInItsColour) {
    PressKey(*memo, VK_SPACE, kCtrl);
    TListBox* list = memo->CompletionList();
    ASSERT_NE(list, nullptr);
    list->SetItemIndex(-1);
    const TRasterImage shot = list->GrabImage();
    // Text is smoothed: a pixel counts by its tint, magenta (red and blue) or blue alone.
    enum Tint { magenta, blue };
    auto ink = [&](const std::string& entry, Tint tint) {
        const TRect r = list->ItemRect(IndexOf(entry));
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Left + 60; ++x) {
                const std::uint32_t p = RgbAt(shot, x, y);
                const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, b = p & 0xFF;
                const bool blueish = b > green + 80 && b > 150;
                if (blueish && (tint == magenta ? red > green + 80 : red < 80)) ++n;
            }
        return n;
    };
    EXPECT_GT(ink("Show(Sender: TObject)", magenta), 0);
    EXPECT_GT(ink("Create(AOwner: TComponent): Constructor", magenta), 0);
    EXPECT_GT(ink("Font: TFont", blue), 0);
    EXPECT_GT(ink("Tag: Integer", blue), 0);
    EXPECT_EQ(ink("Tag: Integer", magenta), 0);
}

TEST_F(SyntaxMemoWidget, CtrlSpaceWithoutAHandlerOpensNothing) {
    SetText("Memo1.");
    memo->SetPos(7, 1);
    PressKey(*memo, VK_SPACE, kCtrl);
    EXPECT_EQ(memo->CompletionPopup(), nullptr);
    EXPECT_EQ(memo->Text(), "Memo1.");
}

} // namespace
