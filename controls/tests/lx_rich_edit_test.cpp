#include "controls/lx_rich_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

constexpr int kLines = 40;

// A shown form with rich edits of kLines ten-character lines, far more than a view shows,
// and a plain edit that holds the focus.
struct FormWithRichEdits {
    explicit FormWithRichEdits(int count) : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 700, 300);
        std::string text;
        for (int i = 0; i < kLines; ++i) {
            if (i) text += "\r\n";
            text += std::string(10, static_cast<char>('a' + i % 26));
        }
        for (int i = 0; i < count; ++i) {
            auto* e = new TLxRichEdit(form.get());
            e->SetParent(form.get());
            e->SetBounds(10 + 310 * i, 10, 300, 120);
            e->SetText(text);
            edits.push_back(e);
        }
        blur = new TEdit(form.get());
        blur->SetParent(form.get());
        blur->SetTop(200);
        form->Show();
        Application()->ProcessMessages();
        blur->SetFocus();
    }
    std::unique_ptr<TForm> form;
    std::vector<TLxRichEdit*> edits;
    TEdit* blur = nullptr;
};

// The notifications in order: "L line,column" or "C selection,text".
std::vector<std::string>* Record(TLxRichEdit& edit) {
    auto* log = new std::vector<std::string>;
    edit.OnLineColChange = [log](TObject*, int line, int column) {
        log->push_back("L " + std::to_string(line) + "," + std::to_string(column));
    };
    edit.OnClipboardChange = [log](TObject*, bool selection, bool) {
        log->push_back(std::string("C ") + (selection ? "sel" : "nosel"));
    };
    return log;
}

} // namespace

TEST(LxRichEditTest, CaretColumnPastTheLineEndLeavesTheCaret) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    ASSERT_EQ(re.LineCount(), kLines);
    re.SetCaretLine(3);
    EXPECT_EQ(re.SetCaretColumn(4), 4);
    std::unique_ptr<std::vector<std::string>> log(Record(re));

    EXPECT_EQ(re.SetCaretColumn(50), 11);
    EXPECT_EQ(re.CaretLine(), 3);
    EXPECT_EQ(re.CaretColumn(), 4);
    EXPECT_TRUE(log->empty());

    // Just behind the last character is still on the line.
    EXPECT_EQ(re.SetCaretColumn(11), 11);
    EXPECT_EQ(re.CaretLine(), 3);
    EXPECT_EQ(re.CaretColumn(), 11);
    ASSERT_GE(log->size(), 2u);
    EXPECT_EQ((*log)[log->size() - 2], "L 3,11");
}

TEST(LxRichEditTest, CaretLineScrollsItToTheTopAndNotifies) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    ASSERT_EQ(re.FirstVisibleLine(), 0);
    std::unique_ptr<std::vector<std::string>> log(Record(re));

    EXPECT_EQ(re.SetCaretLine(5), 5);
    EXPECT_EQ(re.FirstVisibleLine(), 4);
    EXPECT_EQ(re.CaretLine(), 5);
    EXPECT_EQ(re.CaretColumn(), 1);
    ASSERT_GE(log->size(), 2u);
    EXPECT_EQ((*log)[log->size() - 2], "L 5,1");
    EXPECT_EQ(log->back(), "C nosel");

    // Past the last line the caret lands on that line, which is returned and not notified.
    log->clear();
    EXPECT_EQ(re.SetCaretLine(kLines + 20), kLines);
    for (const auto& entry : *log)
        EXPECT_EQ(entry[0], 'C') << entry;
}

TEST(LxRichEditTest, ColoursFollowReadOnlyEnabledAndFocus) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    const TColor normal = RGB(230, 255, 230), readOnly = RGB(250, 240, 200),
                 disabled = RGB(90, 90, 90), focus = RGB(0, 0, 200);
    re.SetColor(normal);
    re.SetReadOnlyColor(readOnly);
    re.SetDisabledColor(disabled);
    re.SetFocusColor(focus);

    re.SetReadOnly(true);
    EXPECT_EQ(re.Color(), readOnly);
    re.SetEnabled(false);
    EXPECT_EQ(re.Color(), disabled);
    re.SetEnabled(true);
    EXPECT_EQ(re.Color(), readOnly);

    re.SetFocus();
    Application()->ProcessMessages();
    ASSERT_TRUE(re.Focused());
    EXPECT_EQ(re.Color(), focus);
    re.SetReadOnlyColorOnFocus(true);
    EXPECT_EQ(re.Color(), readOnly);

    // Disabling a focused edit sends the focus elsewhere.
    re.SetEnabled(false);
    Application()->ProcessMessages();
    EXPECT_FALSE(re.Focused());
    EXPECT_EQ(re.Color(), disabled);
    re.SetEnabled(true);
    re.SetReadOnly(false);
    EXPECT_EQ(re.Color(), normal);
}

TEST(LxRichEditTest, ReadOnlyRefusesTypingButNotCode) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    re.SetReadOnly(true);
    const int length = re.Document().Length();
    re.Document().SetSelection(0, 3);
    re.CutToClipboard();
    re.PasteFromClipboard();
    EXPECT_EQ(re.Document().Length(), length);
    re.SetText("new");
    EXPECT_EQ(re.Text(), "new");
}

TEST(LxRichEditTest, TextKeepsEveryCharacterAndGivesParagraphsBackWithCrLf) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    re.SetText("【 姓  名 】:张伟\r\n€ ✓ 😀\nend");
    EXPECT_EQ(re.Text(), "【 姓  名 】:张伟\r\n€ ✓ 😀\r\nend");
    EXPECT_EQ(re.Document().ParagraphCount(), 3);
}

TEST(LxRichEditTest, SmallWheelStepsAddUpToWholeNotches) {
    FormWithRichEdits f(2);
    TLxRichEdit& fine = *f.edits[0];
    TLxRichEdit& coarse = *f.edits[1];

    fine.MouseWheel(0, -40, 5, 5);
    fine.MouseWheel(0, -40, 5, 5);
    EXPECT_EQ(fine.FirstVisibleLine(), 0) << "two thirds of a notch";
    fine.MouseWheel(0, -40, 5, 5);
    coarse.MouseWheel(0, -120, 5, 5);
    EXPECT_EQ(coarse.FirstVisibleLine(), SystemProfile().WheelScrollLines);
    EXPECT_EQ(fine.FirstVisibleLine(), coarse.FirstVisibleLine());

    // A part notch the other way is dropped by a turn back.
    fine.MouseWheel(0, 80, 5, 5);
    fine.MouseWheel(0, -80, 5, 5);
    EXPECT_EQ(fine.FirstVisibleLine(), coarse.FirstVisibleLine());
    fine.MouseWheel(0, 120, 5, 5);
    EXPECT_EQ(fine.FirstVisibleLine(), 0);
}

TEST(LxRichEditTest, WheelScrollsAPageWhenTheSystemSaysSo) {
    TSystemProfile profile = SystemProfile();
    profile.WheelScrollLines = 0xFFFF;
    TScopedSystemProfile scoped(profile);
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    re.MouseWheel(0, -120, 5, 5);
    // A 120-pixel view holds more than the three lines a notch scrolls by default.
    EXPECT_GT(re.FirstVisibleLine(), 3);
    EXPECT_LT(re.FirstVisibleLine(), kLines);
}

TEST(LxRichEditTest, HandlerTakesTheWheel) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    int calls = 0;
    re.OnMouseWheel = [&](TObject*, TShiftState, int, int, int, bool& handled) {
        ++calls;
        handled = true;
    };
    re.MouseWheel(0, -120, 5, 5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(re.FirstVisibleLine(), 0);
}

TEST(LxRichEditTest, ControllerSettingsDrawTheHotTrackingFrame) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    TLxFrameController controller(f.form.get());
    controller.SetFrameColor(clBlue);
    controller.SetFrameHotColor(clRed);
    re.SetFrameController(&controller);
    controller.SetFrameHotTrack(true);
    ASSERT_TRUE(re.FrameVisible());
    ASSERT_EQ(re.FrameColor(), clBlue);
    // Left edge and the pixel just inside the outer ring.
    auto frame = [&] {
        const TRasterImage img = re.GrabImage();
        return std::vector<TColor>{pixel(img, 0, 60), pixel(img, 1, 60)};
    };
    const std::vector<TColor> idle{clBlue, ColorToRGB(clWindow)};
    const std::vector<TColor> hot{clRed, clRed};
    EXPECT_EQ(frame(), idle);
    MouseEnterControl(re);
    EXPECT_EQ(frame(), hot);
    MouseLeaveControl(re);
    EXPECT_EQ(frame(), idle);
    re.SetFocus();
    Application()->ProcessMessages();
    EXPECT_EQ(frame(), hot);

    // The controller going leaves the settings and clears the reference.
    re.SetFrameController(nullptr);
    controller.SetFrameColor(clGreen);
    EXPECT_EQ(re.FrameColor(), clBlue);
}

TEST(LxRichEditTest, WindowCreationAndTypingNotify) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* re = new TLxRichEdit(&form);
    std::unique_ptr<std::vector<std::string>> log(Record(*re));
    re->SetParent(&form);
    re->SetBounds(10, 10, 300, 120);
    EXPECT_EQ(*log, (std::vector<std::string>{"L 1,1", "C nosel", "C nosel"}));
    form.Show();
    Application()->ProcessMessages();
    re->SetFocus();
    log->clear();
    TypeText(*re, u"xy");
    ASSERT_FALSE(log->empty());
    EXPECT_NE(std::find(log->begin(), log->end(), "L 1,3"), log->end());
    EXPECT_EQ(re->Text(), "xy");
}

TEST(LxRichEditTest, TabOnEnterMovesTheFocusAndInsertsNothing) {
    FormWithRichEdits f(1);
    TLxRichEdit& re = *f.edits[0];
    re.SetTabOnEnter(true);
    re.SetFocus();
    Application()->ProcessMessages();
    const int length = re.Document().Length();
    PressKey(re, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(re.Document().Length(), length);
    EXPECT_FALSE(re.Focused());
}
