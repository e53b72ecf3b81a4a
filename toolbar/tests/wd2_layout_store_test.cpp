// Saved layouts of a form's dockable windows: a round trip through the store into a form built
// afresh, damaged values that leave a window where it is, and a place off every screen.

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_layout_store.h"
#include "toolbar/wd2_toolbar.h"

namespace {

// A form with two docks and three toolbars, all in the top dock's first row, as a program
// builds it before restoring.
struct DemoForm {
    DemoForm() {
        form.SetBounds(100, 100, 600, 400);
        top = NewDock("TopDock", dpTop);
        bottom = NewDock("BottomDock", dpBottom);
        for (const char* name : {"Bar1", "Bar2", "Bar3"}) {
            auto* bar = new TWdToolbar(&form);
            bar->SetName(name);
            bar->SetSystemFont(false);
            for (const char* caption : {"One", "Two", "Three"}) {
                auto* item = new TWdItem(&form);
                item->SetCaption(caption);
                bar->Items()->Add(item);
            }
            bar->SetDockPos(static_cast<int>(bars.size()) * 150);
            bar->SetParent(top);
            bars.push_back(bar);
        }
        form.Show();
    }
    ~DemoForm() { Application()->ProcessMessages(); }
    TWdDock* NewDock(const char* name, TWdDockPosition position) {
        auto* dock = new TWdDock(&form);
        dock->SetName(name);
        dock->SetPosition(position);
        dock->SetParent(&form);
        return dock;
    }

    TScopedWdTextMeasurer measurer{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form{nullptr};
    TWdDock* top;
    TWdDock* bottom;
    std::vector<TWdToolbar*> bars;
};

// Where a window stands, in one comparable line.
std::string Place(TWdToolbar* bar) {
    std::string s = bar->Name() + (bar->Visible() ? " shown " : " hidden ");
    if (bar->Docked())
        return s + bar->CurrentDock()->Name() + " row " + std::to_string(bar->EffectiveDockRow) +
               " pos " + std::to_string(bar->EffectiveDockPos) + " size " +
               std::to_string(bar->Width()) + "x" + std::to_string(bar->Height());
    if (bar->Floating() && bar->FloatParent()) {
        const TRect r = bar->FloatParent()->BoundsRect();
        return s + "floating " + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
               std::to_string(r.Right) + "," + std::to_string(r.Bottom) + " width " +
               std::to_string(bar->FloatingWidth());
    }
    return s + "elsewhere";
}

std::vector<std::string> Places(const DemoForm& f) {
    std::vector<std::string> out;
    for (TWdToolbar* bar : f.bars)
        out.push_back(Place(bar));
    return out;
}

TEST(WdLayoutStoreTest, RoundTripIntoAFormBuiltAfresh) {
    TMemIniFile store("");
    std::vector<std::string> saved;
    {
        DemoForm before;
        before.bars[0]->SetFloatingWidth(60);
        before.bars[0]->FloatingPosition = {300, 220};
        before.bars[0]->SetFloating(true);
        before.bars[1]->StoreDockPlace(1, 40);
        before.top->LayOutRows();
        before.bars[2]->SetDockPos(10);
        before.bars[2]->SetParent(before.bottom);
        saved = Places(before);
        WdSaveLayout(store, before.form, "Layout.");
    }
    EXPECT_EQ(store.ReadString("Layout.Bar1", "FloatRightX", ""), "60");

    DemoForm after;
    ASSERT_NE(Places(after), saved);
    WdRestoreLayout(store, after.form, "Layout.");
    EXPECT_EQ(Places(after), saved);
    // Restoring the same layout again changes nothing.
    WdRestoreLayout(store, after.form, "Layout.");
    EXPECT_EQ(Places(after), saved);
}

TEST(WdLayoutStoreTest, FloatingWindowBackToADockAndHiddenState) {
    TMemIniFile store("");
    DemoForm f;
    f.bars[1]->Hide();
    const std::vector<std::string> saved = Places(f);
    WdSaveLayout(store, f.form, "");
    f.bars[0]->SetFloating(true);
    f.bars[1]->Show();
    WdRestoreLayout(store, f.form, "");
    EXPECT_EQ(Places(f), saved);
}

// One damaged value of a saved layout that moves Bar1 to the bottom dock's second row.
struct Damage {
    const char* value;
    const char* text;
};

TEST(WdLayoutStoreTest, DamagedPlaceLeavesTheWindowWhereItIs) {
    const Damage cases[] = {
        {"Floating", ""},       {"Floating", "perhaps"}, {"Dock", "NoSuchDock"},
        {"Dock", "Bar2"},       {"DockRow", "zz"},       {"DockRow", "-3"},
        {"DockRow", "1000000"}, {"DockPos", "4x"},       {"DockPos", "99999999999"},
        {"DockPos", "-40"},
    };
    {
        TMemIniFile store("");
        store.SetStrings({"[Bar1]", "Floating=0", "Dock=BottomDock", "DockRow=1", "DockPos=0"});
        DemoForm f;
        WdRestoreLayout(store, f.form, "");
        EXPECT_EQ(f.bars[0]->CurrentDock(), f.bottom);
    }
    for (const Damage& d : cases) {
        SCOPED_TRACE(std::string(d.value) + "=" + d.text);
        TMemIniFile store("");
        store.WriteString("Bar1", "Floating", "0");
        store.WriteString("Bar1", "Dock", "BottomDock");
        store.WriteString("Bar1", "DockRow", "1");
        store.WriteString("Bar1", "DockPos", "0");
        store.WriteString("Bar1", d.value, d.text);
        DemoForm f;
        const std::vector<std::string> before = Places(f);
        WdRestoreLayout(store, f.form, "");
        EXPECT_EQ(Places(f), before);
    }
}

TEST(WdLayoutStoreTest, DamagedFloatingPlaceAndJunkExtraValues) {
    const Damage cases[] = {
        {"FloatLeft", ""}, {"FloatLeft", "ten"}, {"FloatTop", "99999"}, {"FloatTop", "1.5"}};
    {
        TMemIniFile store("");
        store.SetStrings({"[Bar1]", "Floating=1", "FloatLeft=200", "FloatTop=150"});
        DemoForm f;
        WdRestoreLayout(store, f.form, "");
        ASSERT_TRUE(f.bars[0]->Floating());
        EXPECT_EQ(f.bars[0]->FloatParent()->Left(), 200);
    }
    for (const Damage& d : cases) {
        SCOPED_TRACE(std::string(d.value) + "=" + d.text);
        TMemIniFile store("");
        store.WriteString("Bar1", "Floating", "1");
        store.WriteString("Bar1", "FloatLeft", "200");
        store.WriteString("Bar1", "FloatTop", "150");
        store.WriteString("Bar1", d.value, d.text);
        DemoForm f;
        const std::vector<std::string> before = Places(f);
        WdRestoreLayout(store, f.form, "");
        EXPECT_EQ(Places(f), before);
    }
    // A junk hook value gives the hook's own default; a whole file of junk changes nothing.
    TMemIniFile store("");
    store.SetStrings({"[Bar1]", "FloatRightX=wide", "Visible=maybe", "garbage", "[Bar2", "=1",
                      "[Bar3]", "Dock==", "DockRow"});
    DemoForm f;
    f.bars[0]->SetFloatingWidth(80);
    const std::vector<std::string> before = Places(f);
    WdRestoreLayout(store, f.form, "");
    EXPECT_EQ(f.bars[0]->FloatingWidth(), 0);
    EXPECT_EQ(Places(f), before);
}

TEST(WdLayoutStoreTest, FloatingPlaceOffEveryScreenComesBackOntoTheWorkArea) {
    TMemIniFile store("");
    store.WriteString("Bar2", "Floating", "1");
    store.WriteString("Bar2", "FloatLeft", "-30000");
    store.WriteString("Bar2", "FloatTop", "30000");
    DemoForm f;
    WdRestoreLayout(store, f.form, "");
    ASSERT_TRUE(f.bars[1]->Floating());
    const TRect r = f.bars[1]->FloatParent()->BoundsRect();
    const TRect work = MonitorRectOfRect(r, true);
    EXPECT_GE(r.Left, work.Left);
    EXPECT_LE(r.Bottom, work.Bottom);
}

} // namespace
