// The rich-edit control's formatting rectangle: text keeps the margins from the client edges,
// whether they were set before the editor existed or after.

#include <gtest/gtest.h>

#include "platform/richedit/rich_document.h"
#include "platform/ui/form.h"
#include "platform/ui/rich_edit_control.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

class RichEditMargins : public UiTest {
protected:
    // The first point from the left, on the first line, that is over the second character.
    static int SecondCharacterX(TRichEditControl& edit) {
        for (int x = 0; x < edit.Width(); ++x)
            if (edit.CharFromPoint(x, 8) >= 1) return x;
        return -1;
    }
};

TEST_F(RichEditMargins, TextStartsInsideTheLeftMargin) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 200);
    auto* plain = new TRichEditControl(&form);
    auto* early = new TRichEditControl(&form);
    auto* late = new TRichEditControl(&form);
    early->SetEditMargins(40, 0, 6, 0); // before the editor
    int top = 0;
    for (TRichEditControl* e : {plain, early, late}) {
        e->SetBounds(0, top, 380, 50);
        top += 60;
        e->Document().ReplaceSelection(u"WWWW", false);
        e->SetParent(&form);
    }
    late->SetEditMargins(40, 0, 6, 0);
    form.Show();
    const int x = SecondCharacterX(*plain);
    ASSERT_GT(x, 0);
    EXPECT_EQ(SecondCharacterX(*early), x + 40);
    EXPECT_EQ(SecondCharacterX(*late), x + 40);
    EXPECT_EQ(late->EditMargins(), (TRect{40, 0, 6, 0}));
    late->SetEditMargins(-3, 0, 0, 0);
    EXPECT_EQ(SecondCharacterX(*late), x) << "negative margins count as none";
}

} // namespace
