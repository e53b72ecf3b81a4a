// Selecting with the mouse in the rich-edit control: the selection bar beside the text (lines,
// paragraphs, everything, a drag of lines) and drags that grow by whole words.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <string>
#include <utility>

#include "platform/richedit/rich_document.h"
#include "platform/ui/form.h"
#include "platform/ui/rich_edit_control.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using Range = std::pair<int, int>;

class RichEditMouseSelection : public UiTest {
protected:
    // A control on a shown form with the text and the view given.
    TRichEditControl& Make(std::u16string_view text, bool bar, bool words, int width = 400) {
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(0, 0, width + 20, 240);
        auto* edit = new TRichEditControl(form_.get());
        edit->SetBounds(0, 0, width, 220);
        edit->Document().ReplaceSelection(text, false);
        edit->Document().SetSelection(0, 0);
        TRichEditControl::TEditorView view;
        view.SelectionBar = bar;
        view.AutoWordSelection = words;
        edit->SetEditorView(view);
        edit->SetParent(form_.get());
        form_->Show();
        return *edit;
    }

    static Range Selection(TRichEditControl& edit) {
        return {edit.Document().SelStart(), edit.Document().SelEnd()};
    }

    // A point over the left edge of a position's character on its display line.
    static QPoint PointOf(TRichEditControl& edit, int position) {
        const int line = edit.LineFromChar(position);
        for (int y = 0; y < edit.Height(); ++y)
            for (int x = 0; x < edit.Width(); ++x)
                if (edit.CharFromPoint(x, y) == position &&
                    edit.LineFromChar(edit.CharFromPoint(x + 1, y + 3)) == line)
                    return {x + 1, y + 3};
        ADD_FAILURE() << "no point for position " << position;
        return {};
    }

    // A point of the selection bar beside a display line.
    static QPoint BarPoint(TRichEditControl& edit, int line) {
        return {TextLeft(edit) - TRichEditControl::SelectionBarWidth / 2,
                PointOf(edit, edit.LineIndex(line)).y()};
    }

    // Where the text area starts, in the control's coordinates.
    static int TextLeft(TRichEditControl& edit) {
        return qobject_cast<QAbstractScrollArea*>(edit.Widget())->viewport()->geometry().left();
    }

    std::unique_ptr<TForm> form_;
};

// Wide enough for the first paragraph in one line at 400 pixels, wrapped at 90.
constexpr std::u16string_view kText = u"alpha beta gamma delta\rsecond line\rthird";

TEST_F(RichEditMouseSelection, TheBarSelectsLinesParagraphsAndEverything) {
    constexpr Range kSecondDisplayLine{-1, -1}; // where the wrap falls is the layout's
    struct Case {
        const char* what;
        int width;
        int line;   // display line in the bar
        int action; // 0 click, 1 double click, 2 Ctrl+click, 3 click delivered to the frame
        Range expected;
    };
    const Case cases[] = {
        {"a click selects the line and its mark", 400, 1, 0, {23, 35}},
        {"the last line ends at the end", 400, 2, 0, {35, 40}},
        {"the frame's own press works alike", 400, 1, 3, {23, 35}},
        {"a wrapped line alone", 90, 1, 0, kSecondDisplayLine},
        {"a double click takes the paragraph", 90, 1, 1, {0, 23}},
        {"Ctrl+click takes everything", 400, 1, 2, {0, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRichEditControl& edit = Make(kText, true, false, c.width);
        const QPoint p = BarPoint(edit, c.line);
        const Range expected = c.expected == kSecondDisplayLine
                                   ? Range{edit.LineIndex(1), edit.LineIndex(2)}
                                   : c.expected;
        if (c.width == 90) ASSERT_LT(edit.LineIndex(1), 23) << "the first paragraph wraps";
        switch (c.action) {
        case 0:
            MouseClick(edit, p.x(), p.y());
            break;
        case 1:
            MouseDoubleClick(edit, p.x(), p.y());
            break;
        case 2:
            MouseClick(edit, p.x(), p.y(), mbLeft, ShiftBit(ssCtrl));
            break;
        case 3:
            SendMouse(edit.Widget(), QEvent::MouseButtonPress, p);
            SendMouse(edit.Widget(), QEvent::MouseButtonRelease, p);
            break;
        }
        EXPECT_EQ(Selection(edit), expected);
    }
}

TEST_F(RichEditMouseSelection, DraggingInTheBarSelectsWholeLinesEitherWay) {
    for (const auto& [from, to] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{1, 1}}) {
        TRichEditControl& edit = Make(kText, true, false);
        const QPoint a = BarPoint(edit, from), b = BarPoint(edit, to);
        MousePress(edit, a.x(), a.y());
        MouseMoveTo(edit, b.x(), b.y());
        MouseRelease(edit, b.x(), b.y());
        const int first = std::min(from, to), last = std::max(from, to);
        EXPECT_EQ(Selection(edit),
                  (Range{edit.LineIndex(first), last == 2 ? 40 : edit.LineIndex(last + 1)}))
            << from << " to " << to;
    }
}

TEST_F(RichEditMouseSelection, WithoutTheBarTheTextStartsAtTheEdgeAndTakesTheClick) {
    TRichEditControl& with = Make(kText, true, false);
    const int barLeft = TextLeft(with);
    const QPoint p = BarPoint(with, 1);
    TRichEditControl& without = Make(kText, false, false);
    EXPECT_EQ(TextLeft(without) + TRichEditControl::SelectionBarWidth, barLeft);
    MouseClick(without, p.x(), p.y());
    const Range r = Selection(without);
    EXPECT_EQ(r.first, r.second) << "a click there only places the caret";
}

TEST_F(RichEditMouseSelection, ADragThatLeavesItsWordSelectsWholeWords) {
    // "alpha beta gamma delta": alpha 0-5, beta 6-10, gamma 11-16.
    struct Case {
        bool words;
        int to;
        Range expected;
    };
    const Case cases[] = {
        {true, 13, {0, 16}},  // into gamma: from alpha's start to gamma's end
        {true, 4, {2, 4}},    // inside the first word: by characters
        {false, 13, {2, 13}}, // off: by characters
    };
    for (const Case& c : cases) {
        TRichEditControl& edit = Make(kText, false, c.words);
        const QPoint a = PointOf(edit, 2), b = PointOf(edit, c.to);
        MousePress(edit, a.x(), a.y());
        MouseMoveTo(edit, b.x(), b.y());
        MouseRelease(edit, b.x(), b.y());
        EXPECT_EQ(Selection(edit), c.expected) << c.words << " to " << c.to;
    }
    // Backwards from the middle of gamma into beta: beta's start to gamma's end.
    TRichEditControl& edit = Make(kText, false, true);
    const QPoint a = PointOf(edit, 13), b = PointOf(edit, 8);
    MousePress(edit, a.x(), a.y());
    MouseMoveTo(edit, b.x(), b.y());
    MouseRelease(edit, b.x(), b.y());
    EXPECT_EQ(Selection(edit), (Range{6, 16}));
}

} // namespace
