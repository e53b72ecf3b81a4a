#include "designer/designer_resources.h"

#include <gtest/gtest.h>

#include "designer/designer_component.h"
#include "platform/graphics/color.h"
#include "platform/ui/image_list.h"
#include "report/module_startup.h"
#include "report/resources.h"

// Start-up draws no strip; a window made by an earlier test of this program may have.
TEST(DesignerResources, StartUpAddsTheTableOnceAndDrawsNoImage) {
    const bool drawnBefore = DesignerImagesLoaded();
    RegisterDesignerModule();
    StartModules();
    EXPECT_EQ(DesignerImagesLoaded(), drawnBefore);

    struct Key {
        const char* name;
        const char* text;
    } keys[] = {
        {"prInvProp", "无效属性值"},
        {"5000", "密码"},
        {"5001", "请输入密码:"},
        {"6000", "错误"},
        {"6002", "删除重复的对象"},
        {"dsCm", "厘米"},
        {"dsSaveChangesTo", "保存修改至 "},
    };
    for (const Key& k : keys)
        EXPECT_EQ(GetResources().GetText(k.name), k.text) << k.name;
    EXPECT_NE(GetResources().GetTextById(6001), "6001");
    EXPECT_NE(GetResources().GetTextById(6003), "6003");

    const int count = GetResources().Count();
    RegisterDesignerModule();
    GetResources().AddText("prInvProp", "changed");
    RegisterDesignerModule();
    EXPECT_EQ(GetResources().Count(), count);
    EXPECT_EQ(GetResources().GetText("prInvProp"), "changed");
    GetResources().AddXML(DesignerStringsXML());
    EXPECT_EQ(GetResources().GetText("prInvProp"), "无效属性值");
    EXPECT_EQ(DesignerImagesLoaded(), drawnBefore);
}

TEST(DesignerResources, StripsHaveTheirSizesAndIndexes) {
    TImageList& buttons = GetMainButtonImages();
    EXPECT_TRUE(DesignerImagesLoaded());
    EXPECT_EQ(buttons.Width(), 16);
    EXPECT_EQ(buttons.Height(), 16);
    // Other modules append their buttons (AddButtonImages) behind the designer's own.
    EXPECT_GE(buttons.Count(), DesignerButtonImageCount);
    EXPECT_GT(buttons.Count(), diInherited);
    EXPECT_EQ(GetDisabledButtonImages().Count(), buttons.Count());

    TImageList& wizards = GetWizardImages();
    EXPECT_EQ(wizards.Width(), 32);
    EXPECT_EQ(wizards.Height(), 32);
    EXPECT_EQ(wizards.Count(), DesignerWizardImageCount);

    TImageList& objects = GetDesignerObjectImages();
    EXPECT_EQ(objects.Width(), 16);
    EXPECT_EQ(objects.Count(), DesignerObjectImageCount);

    // A second request draws nothing more.
    EXPECT_EQ(&GetMainButtonImages(), &buttons);
    EXPECT_EQ(GetMainButtonImages().Count(), buttons.Count());
}

TEST(DesignerResources, NamedImagesDifferFromTheirNeighbours) {
    TImageList& buttons = GetMainButtonImages();
    for (int i : {53, 54, 62, 63, 99}) {
        SCOPED_TRACE(i);
        TBitmap a, b;
        buttons.GetBitmap(i, a);
        buttons.GetBitmap(i - 1, b);
        bool differ = false;
        for (int y = 0; y < 16 && !differ; ++y)
            for (int x = 0; x < 16 && !differ; ++x)
                differ = a.Canvas().Pixel(x, y) != b.Canvas().Pixel(x, y);
        EXPECT_TRUE(differ);
    }
}

TEST(DesignerResources, AddedStripsAppend) {
    const int before = GetMainButtonImages().Count();
    TBitmap strip(32, 16);
    EXPECT_EQ(AddButtonImages(strip), before);
    EXPECT_EQ(GetMainButtonImages().Count(), before + 2);
    EXPECT_EQ(GetDisabledButtonImages().Count(), before + 2);

    // The wizard strip is process-wide: the test puts the designer's own back afterwards.
    TImageList& wizards = GetWizardImages();
    const int size = DesignerWizardImageSize;
    TBitmap own(size * wizards.Count(), size);
    for (int i = 0; i < wizards.Count(); ++i) {
        TBitmap image;
        wizards.GetBitmap(i, image);
        own.Canvas().Draw(i * size, 0, image);
    }
    TBitmap wide(64, 32);
    SetWizardImages(wide, false);
    EXPECT_EQ(GetWizardImages().Count(), DesignerWizardImageCount + 2);
    SetWizardImages(wide, true);
    EXPECT_EQ(GetWizardImages().Count(), 2);
    SetWizardImages(own, true);
    EXPECT_EQ(GetWizardImages().Count(), DesignerWizardImageCount);
}
