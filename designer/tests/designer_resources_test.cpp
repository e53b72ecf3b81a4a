#include "designer/designer_resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "designer/designer_component.h"
#include "platform/core/stream.h"
#include "platform/graphics/color.h"
#include "platform/ui/image_list.h"
#include "report/module_startup.h"
#include "report/registries.h"
#include "report/resources.h"
#include "report/xml_document.h"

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
        // Loaded after the core table, the designer's texts replace its ones.
        {"crFillMx", "填入交叉报表中..."},
        {"crResize", "重置交叉表大小,请设置\"AutoSize\"属性为\"False\" ."},
        {"prDefault", "预设"},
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

namespace {

std::vector<std::string> TableNames() {
    TStringStream stream{std::string(DesignerStringsXML())};
    TpgwXMLDocument doc;
    doc.LoadFromStream(stream);
    std::vector<std::string> names;
    const TpgwXMLItem* root = doc.Root();
    for (int i = 0; i < root->Count(); ++i)
        if (root->Items(i)->Name() == "StrRes") names.push_back(root->Items(i)->Prop("Name"));
    return names;
}

// A stretch of the table: the ids from..to without a gap, the keys of a prefix, or the
// script functions (capitalised names).
struct Stretch {
    int from = 0, to = 0;
    const char* prefix = nullptr;
    bool mayBeEmpty = false;
};
constexpr Stretch Ids(int from, int to) {
    return {from, to};
}
constexpr Stretch Id(int id) {
    return {id, id};
}
constexpr Stretch Prefix(const char* p, bool mayBeEmpty = false) {
    return {0, 0, p, mayBeEmpty};
}
constexpr Stretch Functions() {
    return {0, 0, "", false};
}

// The table holds 842 keys; for this many of them no window of ours knows a name yet (the
// barcode and start-screen groups among them).
constexpr std::size_t KeysWithoutName = 50;

} // namespace

TEST(DesignerStringTable, KeysAreUniqueAndInTheTablesOrder) {
    const std::vector<std::string> names = TableNames();
    std::set<std::string> seen;
    for (const std::string& n : names)
        EXPECT_TRUE(seen.insert(n).second) << "twice: " << n;

    static constexpr Stretch order[] = {
        Id(2000),        Prefix("oi"),    Ids(2100, 2106), Prefix("dt"),    Id(2200),
        Ids(2300, 2478), Prefix("ds"),    Ids(2600, 2603), Ids(2700, 2727), Id(2800),
        Ids(2900, 2910), Ids(3000, 3032), Ids(3100, 3101), Ids(3200, 3207), Ids(3300, 3310),
        Ids(3400, 3403), Ids(3500, 3511), Ids(3600, 3605), Id(3700),        Ids(3800, 3805),
        Ids(3900, 3907), Ids(4000, 4004), Ids(4100, 4109), Ids(4114, 4117), Id(4126),
        Ids(4200, 4213), Ids(4300, 4330), Ids(4400, 4401), Ids(4500, 4504), Ids(4600, 4610),
        Ids(4700, 4728), Id(4800),        Ids(4900, 4901), Ids(5000, 5001), Ids(5100, 5108),
        Ids(5200, 5215), Ids(5300, 5303), Ids(5400, 5403), Ids(5500, 5502), Ids(5600, 5636),
        Ids(5700, 5714), Ids(5800, 5802), Ids(5900, 5903), Ids(6000, 6003), Prefix("va"),
        Prefix("db"),    Prefix("ag"),    Prefix("vt"),    Prefix("ol"),    Prefix("bc", true),
        Prefix("al"),    Prefix("qp"),    Prefix("pi"),    Prefix("ch"),    Prefix("cr"),
        Prefix("fk"),    Prefix("re"),    Prefix("ri"),    Prefix("wz"),    Prefix("ft"),
        Prefix("pr"),    Prefix("mv"),    Prefix("lv"),    Prefix("pv"),    Prefix("bv"),
        Prefix("sr"),    Prefix("ob"),    Prefix("ct"),    Prefix("cp"),    Prefix("start", true),
        Functions(),
    };
    std::size_t i = 0;
    for (const Stretch& s : order) {
        SCOPED_TRACE(s.prefix ? std::string("prefix '") + s.prefix + "'" : std::to_string(s.from));
        if (!s.prefix) {
            for (int id = s.from; id <= s.to; ++id, ++i) {
                ASSERT_LT(i, names.size());
                ASSERT_EQ(names[i], std::to_string(id));
            }
        } else if (*s.prefix) {
            const std::size_t start = i;
            while (i < names.size() && names[i].rfind(s.prefix, 0) == 0)
                ++i;
            if (!s.mayBeEmpty) EXPECT_GT(i, start);
        } else {
            ASSERT_LT(i, names.size());
            EXPECT_EQ(names[i], "IntToStr");
            const std::size_t start = i;
            while (i < names.size() && std::isupper(static_cast<unsigned char>(names[i][0])))
                ++i;
            ASSERT_GE(i - start, 6u);
            const std::vector<std::string> tail(names.begin() + i - 6, names.begin() + i);
            EXPECT_EQ(tail,
                      (std::vector<std::string>{"YearOf", "Sum", "Avg", "Min", "Max", "Count"}));
        }
    }
    // Other windows' keys follow the table's own.
    EXPECT_EQ(i + KeysWithoutName, 843u);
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
    // Palette entries with bitmaps of their own append them behind the designer's.
    EXPECT_GE(objects.Count(), DesignerObjectImageCount);

    // A second request draws nothing more.
    EXPECT_EQ(&GetMainButtonImages(), &buttons);
    EXPECT_EQ(GetMainButtonImages().Count(), buttons.Count());
}

// The palette's own entries name images of the designer's object strip; none lies past it,
// where other modules' pictures are appended.
TEST(DesignerResources, ThePalettesEntriesNameImagesOfTheObjectStrip) {
    RegisterDesignerModule();
    StartModules();
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    int named = 0;
    for (int i = 0; i < objects.Count(); ++i) {
        const TpgwObjectItem& item = objects.Items(i);
        if (item.Picture || item.ImageIndex < 0) continue;
        ++named;
        EXPECT_LT(item.ImageIndex, DesignerObjectImageCount)
            << (item.ObjectClass ? item.ObjectClass->ClassName() : item.Category);
    }
    EXPECT_GT(named, 10);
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
