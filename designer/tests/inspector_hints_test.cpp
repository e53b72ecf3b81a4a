#include "designer/inspector_hints.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "designer/designer_resources.h"
#include "platform/core/stream.h"
#include "report/module_startup.h"
#include "report/resources.h"
#include "report/xml_document.h"

// The table as a document: its keys in order, all distinct, and its declared code page.
TEST(InspectorHints, TableHoldsEveryKeyOnceInOrder) {
    TpgwXMLDocument doc;
    TStringStream stream{std::string(InspectorHintsXML())};
    doc.LoadFromStream(stream);
    const TpgwXMLItem* root = doc.Root();
    ASSERT_EQ(root->Name(), "Resources");
    EXPECT_EQ(root->Prop("CodePage"), "936");
    ASSERT_EQ(root->Count(), 267);
    EXPECT_EQ(root->Items(0)->Prop("Name"), "propActive");
    EXPECT_EQ(root->Items(1)->Prop("Name"), "propActive.TpgwHighlight");
    EXPECT_EQ(root->Items(265)->Prop("Name"), "propLockType");
    EXPECT_EQ(root->Items(266)->Prop("Name"), "propIgnoreDupParams");

    // Lookups ignore case, so keys differing only in case would shadow each other.
    std::set<std::string> upper;
    int bang = 0;
    for (int i = 0; i < root->Count(); ++i) {
        const TpgwXMLItem* item = root->Items(i);
        EXPECT_EQ(item->Name(), "StrRes");
        std::string key = item->Prop("Name");
        EXPECT_EQ(key.rfind("prop", 0), 0u) << key;
        EXPECT_FALSE(item->Prop("Text").empty()) << key;
        if (item->Prop("Text").front() == '!') ++bang;
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(upper.insert(key).second) << key;
    }
    EXPECT_EQ(bang, 3);

    TpgwResources store;
    const int before = store.Count();
    store.AddXML(InspectorHintsXML());
    EXPECT_EQ(store.Count(), before + 267);
}

TEST(InspectorHints, StartUpAddsTheTableOnceWithItsTexts) {
    RegisterDesignerModule();
    StartModules();

    struct Row {
        const char* key;
        const char* text;
    } rows[] = {
        {"propName", "对象名称"},
        {"propShowTitle", "确定交叉表是否该显示标题"},
        {"propHint", "Hint text"},
        {"propPaperSize", "PaperSize"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetResources().GetText(r.key), r.text) << r.key;

    // The inspector tries the class-specific key first and falls back to the plain one: both
    // must be present and differ, or the class text would be pointless.
    const std::string framed = GetResources().GetText("propColor.TpgwFrame");
    const std::string plain = GetResources().GetText("propColor");
    EXPECT_NE(framed, "propColor.TpgwFrame");
    EXPECT_NE(plain, "propColor");
    EXPECT_NE(framed, plain);
    EXPECT_NE(GetResources().GetText("propWidth.TpgwFrameLine"), "propWidth.TpgwFrameLine");
    EXPECT_EQ(GetResources().GetText("propColor.TNoSuchClass"), "propColor.TNoSuchClass");
    // The inspector's own window texts come with the designer's table.
    EXPECT_NE(GetResources().GetText("oiProp"), "oiProp");
    EXPECT_NE(GetResources().GetText("oiEvent"), "oiEvent");
    EXPECT_NE(GetResources().GetTextById(2000), "2000");

    // Registering again neither re-adds nor overwrites a text changed since.
    const int count = GetResources().Count();
    GetResources().AddText("propName", "changed");
    RegisterInspectorHints();
    RegisterDesignerModule();
    StartModules();
    EXPECT_EQ(GetResources().Count(), count);
    EXPECT_EQ(GetResources().GetText("propName"), "changed");
    GetResources().AddXML(InspectorHintsXML());
    EXPECT_EQ(GetResources().GetText("propName"), "对象名称");
}
