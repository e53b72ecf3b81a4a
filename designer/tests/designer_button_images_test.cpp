// The pictures on the designer's buttons: every tool button of the window and of its editors
// shows a painted image of its bar's list, different from its neighbours' unless it does the
// same thing, and carries a hint; the object registry's images lie in the object strip and
// the palette's buttons look different from one another.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/frame_editor.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/text_editors.h"
#include "designer/editors/watch_form.h"
#include "designer/tests/designer_test_support.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/preview_images.h"
#include "report/registries.h"

namespace {

bool blankImage(const TRasterImage& image) {
    for (std::uint32_t p : image.Pixels)
        if (p >> 24 != 0) return false;
    return true;
}

// Checks every tool bar owned by owner; returns the number of buttons checked.
int expectButtonPictures(const TComponent& owner, const std::string& where) {
    int checked = 0;
    for (int c = 0; c < owner.ComponentCount(); ++c) {
        const auto* bar = dynamic_cast<const TToolBar*>(owner.Components(c));
        if (!bar) continue;
        SCOPED_TRACE(where + " " + bar->Name());
        TImageList* images = bar->Images();
        std::map<int, std::string> seen; // image index -> first button showing it
        std::map<std::vector<std::uint32_t>, int> looks;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            const TToolButton* b = bar->Buttons(i);
            if (b->Style() == tbsSeparator || b->Style() == tbsDivider) continue;
            const std::string name = b->Name().empty() ? std::to_string(i) : b->Name();
            ++checked;
            EXPECT_FALSE(b->Hint().empty()) << name << " has no hint";
            const bool inRange =
                images && b->ImageIndex() >= 0 && b->ImageIndex() < images->Count();
            EXPECT_TRUE(inRange) << name << " has no picture: image " << b->ImageIndex();
            if (!inRange) continue;
            const TRasterImage image = images->Image(b->ImageIndex());
            EXPECT_FALSE(blankImage(image)) << name;
            if (!seen.emplace(b->ImageIndex(), name).second) continue; // the same picture
            const auto [at, fresh] = looks.emplace(image.Pixels, b->ImageIndex());
            EXPECT_TRUE(fresh) << name << " looks like image " << at->second << " ("
                               << seen[at->second] << ")";
        }
    }
    return checked;
}

class DesignerButtonImages : public TDesignerWindowTest {};

} // namespace

TEST_F(DesignerButtonImages, TheWindowsToolBarsAndPaletteShowDistinctPictures) {
    OpenWindow();
    // Standard, text, frame, alignment, code and palette bars.
    EXPECT_GE(expectButtonPictures(*form, "designer"), 60);
    // The palette's entries and its object list: the registry's images are painted tiles.
    TImageList& objects = GetDesignerObjectImages();
    EXPECT_EQ(form->ObjectsTB1->Images(), &objects);
    const TpgwObjectCollection& registry = GetRegisteredObjects();
    for (int i = 0; i < registry.Count(); ++i) {
        const TpgwObjectItem& item = registry.Items(i);
        SCOPED_TRACE(item.ObjectClass ? item.ObjectClass->ClassName() : item.Category);
        ASSERT_GE(item.ImageIndex, 0);
        ASSERT_LT(item.ImageIndex, objects.Count());
        EXPECT_FALSE(blankImage(objects.Image(item.ImageIndex)));
    }
}

TEST_F(DesignerButtonImages, EditorsToolBarsShowDistinctPictures) {
    TpgwReportPage* page = Named<TpgwReportPage>(&report, "Page1");
    auto* band = Named<TpgwMasterData>(page, "Band1", 0, 0, 300, 40);
    auto* memo = Named<TpgwMemoView>(band, "Memo1", 10, 5, 120, 18);

    TpgwMemoEditorForm memoEditor(nullptr, memo, nullptr);
    EXPECT_EQ(expectButtonPictures(memoEditor, "memo editor"), 4);
    TpgwPictureEditorForm pictureEditor(nullptr);
    EXPECT_EQ(expectButtonPictures(pictureEditor, "picture editor"), 6);
    TpgwRichEditorForm richEditor(nullptr);
    EXPECT_GE(expectButtonPictures(richEditor, "rich text editor"), 15);
    TpgwFrameEditorForm frameEditor(nullptr);
    EXPECT_EQ(expectButtonPictures(frameEditor, "frame editor"), 10);
    TpgwWatchForm watches(nullptr);
    EXPECT_EQ(expectButtonPictures(watches, "watch list"), 3);
    TpgwVarEditorForm variables(nullptr, &report);
    EXPECT_EQ(expectButtonPictures(variables, "variables editor"), 9);
}

// The disabled twin is the same strip greyed: painted where the strip is, in greys only.
TEST(DesignerButtonStrip, DisabledTwinIsTheStripGreyed) {
    TImageList& buttons = GetMainButtonImages();
    TImageList& disabled = GetDisabledButtonImages();
    ASSERT_EQ(disabled.Count(), buttons.Count());
    for (int i : {int(diOpen), int(diBold), int(diCancel), int(diOk), int(diInherited)}) {
        const TRasterImage a = buttons.Image(i), b = disabled.Image(i);
        ASSERT_EQ(a.Pixels.size(), b.Pixels.size());
        for (std::size_t p = 0; p < a.Pixels.size(); ++p) {
            EXPECT_EQ(a.Pixels[p] >> 24, b.Pixels[p] >> 24) << i;
            const std::uint32_t g = b.Pixels[p];
            if (g >> 24)
                EXPECT_TRUE(((g >> 16) & 0xFF) == (g & 0xFF) && ((g >> 8) & 0xFF) == (g & 0xFF))
                    << i;
        }
        EXPECT_NE(a.Pixels, b.Pixels) << i;
    }
    // The strips come at twice the size too.
    const TBitmap large = UnpackBitmapResource(PackedIconStrip(TpgwIconStrip::DesignerButtons, 2));
    EXPECT_EQ(large.Width(), 32 * DesignerButtonImageCount);
    EXPECT_EQ(large.Height(), 32);
    const TBitmap wizards = UnpackBitmapResource(PackedIconStrip(TpgwIconStrip::WizardImages, 2));
    EXPECT_EQ(wizards.Width(), 64 * DesignerWizardImageCount);
    EXPECT_THROW(PackedIconStrip(TpgwIconStrip::ObjectImages, 3), EInvalidOperation);
}
