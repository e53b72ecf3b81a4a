// The toolbar control: its defaults and property side effects, chevron and floating-size limits,
// keyboard handling, shortcut routing from the form, and the main window's toolbar in its dock.

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/region.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/form.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "testing/golden_image.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_toolbar.h"

namespace {

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() {
        form_.SetBounds(0, 0, 718, 300);
        dock_ = new TWdDock(&form_);
        dock_->SetParent(&form_);
        dock_->SetBounds(0, 0, 718, 22);
        form_.Show();
    }
    ~ToolbarTest() override { Application()->ProcessMessages(); }
    TWdToolbar* NewToolbar() {
        auto* t = new TWdToolbar(&form_);
        t->SetSystemFont(false);
        return t;
    }
    TWdItem* Add(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TWdItem(&form_);
        item->SetCaption(caption);
        item->OnClick = [this, caption](TObject*) {
            clicks_ += caption + ";";
            clickedInLoop_ = clickedInLoop_ || CurrentTrackingLoop() != nullptr;
        };
        parent->Add(item);
        return item;
    }

    TScopedWdTextMeasurer measurer_{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form_{nullptr};
    TWdDock* dock_;
    std::string clicks_;
    bool clickedInLoop_ = false;
};

TEST_F(ToolbarTest, NewToolbarDefaults) {
    TWdToolbar t(nullptr);
    EXPECT_EQ(t.Width(), 23);
    EXPECT_EQ(t.Height(), 22);
    EXPECT_EQ(t.ShrinkMode(), wdsmChevron);
    EXPECT_EQ(t.DockPos(), -1);
    EXPECT_EQ(t.EffectiveDockRow, -1);
    EXPECT_EQ(t.ChevronItem()->LinkSubitems(), t.Items());
    EXPECT_EQ(t.View()->BackgroundColor, clBtnFace);
}

TEST_F(ToolbarTest, MenuBarSwitchesItsCompanions) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    const int listeners = AppKeyListenerCount();
    t->SetMenuBar(true);
    EXPECT_TRUE(t->FullSize());
    EXPECT_EQ(t->ShrinkMode(), wdsmWrap);
    EXPECT_FALSE(t->CloseButton());
    EXPECT_TRUE(t->ProcessShortCuts());
    EXPECT_EQ(t->View()->Style & (vopMenuBar | vopHiddenAccels), vopMenuBar | vopHiddenAccels);
    EXPECT_EQ(AppKeyListenerCount(), std::max(listeners, 1));
    t->SetMenuBar(false);
    EXPECT_EQ(t->ShrinkMode(), wdsmChevron);
    EXPECT_TRUE(t->CloseButton());
    EXPECT_FALSE(t->FullSize());
    EXPECT_EQ(t->View()->Style & vopMenuBar, 0);
}

TEST_F(ToolbarTest, ChevronHintStoredOnlyWhenChanged) {
    TWdToolbar t(nullptr);
    const TPropInfo* info = GetPropInfo(t, "ChevronHint");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(IsStoredProp(t, *info));
    EXPECT_EQ(t.ChevronItem()->Caption(), "More Buttons");
    t.SetChevronHint("Save & Print|long");
    EXPECT_TRUE(IsStoredProp(t, *info));
    EXPECT_EQ(t.ChevronItem()->Caption(), "Save && Print");
    EXPECT_EQ(t.ChevronItem()->Hint(), "Save & Print|long");
}

TEST_F(ToolbarTest, UnshrunkChevronToolbarHidesNothing) {
    TWdToolbar* t = NewToolbar();
    for (int i = 0; i < 4; ++i)
        Add(t->Items(), "Item" + std::to_string(i));
    t->SetParent(dock_);
    EXPECT_EQ(t->CurrentSize, 0);
    EXPECT_EQ(t->View()->ChevronOffset, 0);
    for (int i = 0; i < t->View()->ViewerCount(); ++i) {
        if (t->View()->Viewers(i)->Item() != t->ChevronItem()) {
            EXPECT_TRUE(t->View()->Viewers(i)->Show);
        }
    }
    // Squeezed by a narrow dock, the toolbar is shrunk and hides items behind its chevron.
    form_.SetBounds(0, 0, 120, 300);
    EXPECT_GT(t->CurrentSize, 0);
    EXPECT_GT(t->View()->ChevronOffset, 0);
    EXPECT_LE(t->Width(), 120);
}

TEST_F(ToolbarTest, FloatingSizesAndSnap) {
    TWdToolbar* t = NewToolbar();
    Add(t->Items(), "OnlyOne");
    t->SetParent(&form_);
    t->SetFloating(true);
    ASSERT_TRUE(t->Floating());
    EXPECT_EQ(t->FloatingSizes().size(), 1u); // one item cannot wrap narrower

    TWdToolbar* wide = NewToolbar();
    for (int i = 0; i < 4; ++i)
        Add(wide->Items(), "Btn" + std::to_string(i));
    wide->SetParent(&form_);
    wide->SetFloating(true);
    const auto sizes = wide->FloatingSizes();
    ASSERT_GE(sizes.size(), 2u);
    const TRect start = wide->FloatParent()->BoundsRect();
    wide->SizingStarted(1);
    TRect r = start;
    r.Right += 5; // under the snap distance
    wide->SizingTrack(r, start);
    EXPECT_EQ(r, start);
    r = start;
    r.Right -= 30;
    wide->SizingTrack(r, start);
    EXPECT_LT(r.Width(), start.Width());
    EXPECT_GT(r.Height(), start.Height());
    wide->SizingAccept();
    wide->SizingEnded();
    EXPECT_GT(wide->FloatingWidth(), 0);
}

TEST_F(ToolbarTest, DraggingBackOverTheStartingSizeSnapsToItAgain) {
    TWdToolbar* t = NewToolbar();
    for (int i = 0; i < 4; ++i)
        Add(t->Items(), "Btn" + std::to_string(i));
    t->SetParent(&form_);
    t->SetFloating(true);
    ASSERT_GE(t->FloatingSizes().size(), 3u);
    // A first drag leaves the toolbar one step narrower, between a wider and a narrower step.
    const TRect widest = t->FloatParent()->BoundsRect();
    t->SizingStarted(1);
    TRect r = widest;
    r.Right -= 20;
    t->SizingTrack(r, widest);
    t->SizingAccept();
    t->SizingEnded();
    Application()->ProcessMessages();
    const TRect start = t->FloatParent()->BoundsRect();
    ASSERT_LT(start.Width(), widest.Width());

    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        t->SizingStarted(side);
        const int outward = side == 1 ? 1 : -1;
        auto drag = [&](int by) {
            TRect moved = start;
            (side == 1 ? moved.Right : moved.Left) += outward * by;
            t->SizingTrack(moved, start);
            return moved.Width();
        };
        EXPECT_GT(drag(40), start.Width());
        // Back a little past the start: the starting size, not the next step down.
        EXPECT_EQ(drag(-3), start.Width());
        EXPECT_EQ(drag(5), start.Width()); // and on the way out again, until the snap is passed
        EXPECT_LT(drag(-40), start.Width());
        t->SizingEnded();
    }
}

// A toolbar that notes what each paint was asked to cover.
class TPaintAreaToolbar : public TWdToolbar {
public:
    using TWdToolbar::TWdToolbar;
    std::vector<TRect> Areas;

protected:
    void Paint() override {
        TRegion clip;
        Areas.push_back(Canvas()->GetClipRegion(clip) ? clip.Bounds() : ClientRect());
        TWdToolbar::Paint();
    }
};

TEST_F(ToolbarTest, ASelectionChangeRepaintsOnlyTheTwoItems) {
    auto* t = new TPaintAreaToolbar(&form_);
    t->SetSystemFont(false);
    for (const char* caption : {"First", "Second", "Third", "Fourth"})
        Add(t->Items(), caption);
    t->SetParent(dock_);
    Application()->ProcessMessages();
    TWdView& view = *t->View();
    const TRect second = view.Viewers(1)->BoundsRect, third = view.Viewers(2)->BoundsRect;
    ASSERT_FALSE(second.IsEmpty());
    view.Select(view.Viewers(1), false);
    Application()->ProcessMessages();
    t->Areas.clear();
    view.Select(view.Viewers(2), false);
    Application()->ProcessMessages();
    ASSERT_FALSE(t->Areas.empty());
    TRect covered = t->Areas.front();
    for (const TRect& r : t->Areas)
        covered = {std::min(covered.Left, r.Left), std::min(covered.Top, r.Top),
                   std::max(covered.Right, r.Right), std::max(covered.Bottom, r.Bottom)};
    // The old and the new selection, not the first item nor the last.
    EXPECT_LE(covered.Left, second.Left);
    EXPECT_GE(covered.Right, third.Right);
    EXPECT_GT(covered.Left, view.Viewers(0)->BoundsRect.Left);
    EXPECT_LT(covered.Right, view.Viewers(3)->BoundsRect.Right);
    // A whole repaint still covers everything.
    t->Areas.clear();
    t->Invalidate();
    Application()->ProcessMessages();
    ASSERT_FALSE(t->Areas.empty());
    EXPECT_EQ(t->Areas.back(), t->ClientRect());
}

namespace {

// Red for the first 40 pixels of what it is drawn over, blue after: where it lands shows the
// anchor.
class SplitAt40 : public TWdBasicBackground {
public:
    SplitAt40() : TWdBasicBackground(nullptr) {}
    void Draw(TCanvas& canvas, const TRect& rect) override {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({rect.Left, rect.Top, rect.Left + 40, rect.Bottom});
        canvas.Brush().SetColor(clBlue);
        canvas.FillRect({rect.Left + 40, rect.Top, rect.Right, rect.Bottom});
    }
    void RegisterChanges(TChangeProc, void*) override {}
    void SysColorChanged() override {}
    void UnregisterChanges(TChangeProc, void*) override {}
    bool InUse() override { return true; }
};

} // namespace

// An item repainted off screen starts from what the toolbar shows under it: the dock's
// background where it reaches the toolbars, anchored at the toolbar, else its colour.
TEST_F(ToolbarTest, AnItemRepaintedOffScreenStartsFromTheToolbarsOwnBackground) {
    SplitAt40 background;
    TWdToolbar* t = NewToolbar();
    for (const char* caption : {"First", "Second", "Third", "Fourth"})
        Add(t->Items(), caption);
    t->SetParent(dock_);
    t->SetColor(clYellow);
    Application()->ProcessMessages();
    TWdView& view = *t->View();
    for (bool patterned : {true, false}) {
        SCOPED_TRACE(patterned);
        dock_->SetBackground(patterned ? &background : nullptr);
        dock_->SetBackgroundOnToolbars(patterned);
        TBitmap bitmap(t->ClientWidth(), t->ClientHeight());
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect({0, 0, bitmap.Width(), bitmap.Height()});
        for (int i = 0; i < 4; ++i)
            view.DrawItem(view.Viewers(i), bitmap.Canvas(), true);
        const TRasterImage image = bitmap.ToImage();
        int checked = 0;
        for (int i = 0; i < 4; ++i) {
            const TRect r = view.Viewers(i)->BoundsRect;
            ASSERT_FALSE(r.IsEmpty());
            for (int x : {r.Left, r.Right - 1}) {
                const std::uint32_t want = !patterned ? 0xFFFF00u : x < 40 ? 0xFF0000u : 0x0000FFu;
                EXPECT_EQ(image.At(x, r.Top) & 0xFFFFFF, want) << i << " at " << x;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 8);
    }
    dock_->SetBackground(nullptr);
}

TEST_F(ToolbarTest, MenuBarSystemKeysWithNothingToSelect) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    t->SetMenuBar(true);
    // A loop started by mistake ends, so that the failure shows.
    Application()->QueueCallAfter(2000, [] {
        if (CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    EXPECT_FALSE(t->AcceleratorSearch(0));
    // A menu bar's system command swallows what it cannot use, but "-" stays for the system
    // menu and Alt+Space keeps it.
    const struct {
        char16_t ch;
        bool handled;
    } cases[] = {{0, true}, {u'q', true}, {u'-', false}, {u' ', false}};
    // What it swallows it refuses aloud.
    std::vector<unsigned> beeps;
    TScopedBeepHandler beeper([&](unsigned type) { beeps.push_back(type); });
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        const std::size_t before = beeps.size();
        EXPECT_EQ(t->SysKeyMenu(c.ch), c.handled);
        EXPECT_EQ(beeps.size(), before + (c.handled ? 1 : 0));
    }
    EXPECT_EQ(beeps, (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(CurrentTrackingLoop(), nullptr);
    // A disabled item still counts as the first to select.
    TWdItem* off = Add(t->Items(), "Off");
    off->SetEnabled(false);
    ASSERT_NE(t->View()->FirstSelectableViewer(), nullptr);
    EXPECT_EQ(t->View()->FirstSelectableViewer()->Item(), off);
}

TEST_F(ToolbarTest, AcceleratorUnderlinesStayWhileTheKeyboardLoopRuns) {
    TSystemProfile profile = SystemProfile();
    profile.KeyboardCuesAlwaysOn = false;
    const TScopedSystemProfile cuesHidden(profile);
    ASSERT_FALSE(KeyboardCuesAlwaysOn());
    TWdToolbar* t = NewToolbar();
    Add(t->Items(), "&File");
    Add(t->Items(), "&View");
    t->SetParent(dock_);
    t->SetMenuBar(true);
    Application()->ProcessMessages();
    // Alt alone and a letter with several matches both start the loop by keyboard.
    for (char16_t key : {u'\0', u'x'}) {
        SCOPED_TRACE(static_cast<int>(key));
        if (key == u'x') {
            Add(t->Items(), "E&xit");
            Add(t->Items(), "E&xport");
        }
        int shownInLoop = -1;
        Application()->QueueCall([&] {
            if (!CurrentTrackingLoop()) return;
            shownInLoop = (t->View()->State & vfAccelsShown) != 0;
            CurrentTrackingLoop()->End();
        });
        EXPECT_TRUE(t->AcceleratorSearch(key));
        EXPECT_EQ(shownInLoop, 1);
        EXPECT_FALSE(t->View()->State & vfAccelsShown);
    }
    // Nothing found: they stay on.
    EXPECT_FALSE(t->AcceleratorSearch(u'q'));
    EXPECT_TRUE(t->View()->State & vfAccelsShown);
}

TEST_F(ToolbarTest, ADockPassesFormKeysOnlyToItsFloatingMenuBars) {
    TWdToolbar* t = NewToolbar();
    Add(t->Items(), "&Print");
    t->SetHideWhenInactive(false);
    t->SetParent(dock_);
    t->SetFloating(true);
    Application()->ProcessMessages();
    ASSERT_TRUE(t->Showing());
    ASSERT_EQ(std::count(dock_->DockList().begin(), dock_->DockList().end(), t), 1);
    // A loop started by mistake ends, so that the failure shows.
    Application()->QueueCallAfter(2000, [] {
        if (CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    // An ordinary floating toolbar is not the form's menu: its accelerators stay its own.
    EXPECT_FALSE(dock_->DialogChar(u'p'));
    EXPECT_FALSE(dock_->SysKeyMenu(u'q'));
    EXPECT_EQ(clicks_, "");
    // A floating menu bar hears the form's system keys through the dock it belongs to.
    t->SetMenuBar(true);
    EXPECT_TRUE(dock_->SysKeyMenu(u'q'));
    EXPECT_FALSE(dock_->SysKeyMenu(u'-'));
    EXPECT_EQ(CurrentTrackingLoop(), nullptr);
}

TEST_F(ToolbarTest, AltLetterOnADockedMenuBarRunsItsItem) {
    TWdToolbar* t = NewToolbar();
    Add(t->Items(), "&File");
    Add(t->Items(), "&View");
    t->SetParent(dock_);
    t->SetMenuBar(true);
    auto* edit = new TEdit(&form_);
    edit->SetParent(&form_);
    edit->SetBounds(10, 100, 100, 22);
    // The form's own accelerators come first.
    auto* button = new TButton(&form_);
    button->SetParent(&form_);
    button->SetBounds(10, 140, 80, 25);
    button->SetCaption("&Find");
    int buttonClicks = 0;
    button->OnClick = [&](TObject*) { ++buttonClicks; };
    FocusControl(*edit);
    auto running = std::make_shared<bool>(true);
    Application()->QueueCallAfter(3000, [running] {
        if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    PressKey(*edit, 'V', ShiftBit(ssAlt));
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "&View;");
    EXPECT_FALSE(clickedInLoop_);
    PressKey(*edit, 'F', ShiftBit(ssAlt));
    Application()->ProcessMessages();
    *running = false;
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(clicks_, "&View;");
}

TEST_F(ToolbarTest, ItemShortCutRunsFromAnotherControl) {
    TWdToolbar* t = NewToolbar();
    t->SetParent(dock_);
    t->SetProcessShortCuts(true);
    TWdItem* print = Add(t->Items(), "Print");
    print->SetShortCut(ShortCut('P', ShiftBit(ssCtrl)));
    auto* edit = new TEdit(&form_);
    edit->SetParent(&form_);
    edit->SetBounds(10, 100, 100, 22);
    FocusControl(*edit);
    PressKey(*edit, 'P', ShiftBit(ssCtrl));
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "Print;");
    PressKey(*edit, 'Q', ShiftBit(ssCtrl));
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "Print;");
}

// The main window's toolbar: zoom, page modes, the export submenu and print.
TEST_F(ToolbarTest, MainWindowToolbar) {
    TWdToolbar* t = new TWdToolbar(&form_);
    TFont font;
    font.SetName("Liberation Sans");
    font.SetHeight(-11);
    t->SetFont(&font);
    t->SetSystemFont(false);
    TScopedWdTextMeasurer real{std::make_shared<TWdFontTextMeasurer>()};
    for (const char* c : {"缩小", "放大", "100%"})
        Add(t->Items(), c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    for (const char* c : {"整页显示", "页面宽度", "多页显示"})
        Add(t->Items(), c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    auto* exportItem = new TWdSubmenuItem(&form_);
    exportItem->SetCaption("导出");
    t->Items()->Add(exportItem);
    for (const char* c : {"PDF", "Excel", "Word", "HTML", "JPEG", "Text"})
        Add(exportItem, c);
    t->Items()->Add(new TWdSeparatorItem(&form_));
    TWdItem* print = Add(t->Items(), "打印");
    t->SetParent(dock_);
    Application()->ProcessMessages();

    EXPECT_EQ(dock_->Height(), 22);
    EXPECT_EQ(t->EffectiveDockRow, 0);
    EXPECT_EQ(t->Height(), 22);
    EXPECT_LT(t->Width(), 718);
    EXPECT_TRUE(golden::MatchesGolden(dock_->GrabImage(), "wd2_main_toolbar"));

    // A click on print runs its handler once the menu loop is over.
    const TRect b = t->View()->ViewerOfItem(print)->BoundsRect;
    const TPoint p = t->ClientToScreen({(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    auto running = std::make_shared<bool>(true);
    Application()->QueueCallAfter(3000, [running] {
        if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
    });
    PostScreenMousePress(p.X, p.Y);
    // Once the loop runs, the button comes up over the item.
    Application()->QueueCall(
        [p] { Application()->QueueCall([p] { PostScreenMouseRelease(p.X, p.Y); }); });
    Application()->ProcessMessages();
    *running = false;
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "打印;");
    EXPECT_FALSE(clickedInLoop_);
}

} // namespace

namespace {

std::vector<std::string> WrittenNames(TPersistent& instance, TComponent* root) {
    TMemoryStream stream;
    TWriter writer(stream);
    writer.SetRoot(root);
    writer.WriteProperties(instance);
    stream.SetPosition(0);
    std::vector<std::string> names;
    for (const TStreamProperty& p : ObjectBinaryToValues(stream))
        names.push_back(p.Name);
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(ToolbarTest, PublishedPropertiesAndWhatIsStored) {
    TWdToolbar* t = NewToolbar();
    t->SetName("WdToolbar1");
    dock_->SetName("WdDock1");
    for (const char* name : {"ActivateParent",
                             "Align",
                             "Anchors",
                             "AutoResize",
                             "BorderStyle",
                             "Caption",
                             "ChevronHint",
                             "ChevronMoveItems",
                             "ChevronPriorityForNewItems",
                             "CloseButton",
                             "CloseButtonWhenDocked",
                             "Color",
                             "CurrentDock",
                             "DefaultDock",
                             "DockableTo",
                             "DockMode",
                             "DockPos",
                             "DockRow",
                             "DragHandleStyle",
                             "FloatingMode",
                             "FloatingWidth",
                             "Font",
                             "ParentFont",
                             "FullSize",
                             "HideWhenInactive",
                             "Images",
                             "Items",
                             "LastDock",
                             "LinkSubitems",
                             "MenuBar",
                             "Options",
                             "ShowHint",
                             "PopupMenu",
                             "TabOrder",
                             "Visible",
                             "ProcessShortCuts",
                             "Resizable",
                             "ShowCaption",
                             "ShrinkMode",
                             "SmoothDrag",
                             "Stretch",
                             "SystemFont",
                             "UpdateActions",
                             "UseLastDock",
                             "Width",
                             "Height",
                             "Hint",
                             "OnClose",
                             "OnCloseQuery",
                             "OnContextPopup",
                             "OnDockChanged",
                             "OnDockChanging",
                             "OnDockChangingHidden",
                             "OnMove",
                             "OnRecreated",
                             "OnRecreating",
                             "OnShortCut",
                             "OnVisibleChanged",
                             "OnResize",
                             "OnMouseDown"})
        EXPECT_TRUE(IsPublishedProp(*t, name)) << name;
    for (const char* name : {"AllowDrag", "Background", "BackgroundOnToolbars", "BoundLines",
                             "Color", "FixAlign", "LimitToOneRow", "Position", "PopupMenu",
                             "Visible", "OnInsertRemoveBar", "OnRequestDock"})
        EXPECT_TRUE(IsPublishedProp(*dock_, name)) << name;

    // Standalone at its defaults: only the size, and the mark of a run-time resource.
    t->SetParent(&form_);
    std::vector<std::string> names = WrittenNames(*t, &form_);
    for (const char* name : {"Width", "Height", "SavedAtRunTime"})
        EXPECT_TRUE(Has(names, name)) << name;
    for (const char* name : {"ChevronHint", "ShrinkMode", "DockPos", "BorderStyle", "Color",
                             "DockableTo", "CurrentDock", "Items", "LastDock"})
        EXPECT_FALSE(Has(names, name)) << name;
    // Docked, the dock sizes it and is never named; floating, its last dock is.
    t->SetParent(dock_);
    names = WrittenNames(*t, &form_);
    EXPECT_FALSE(Has(names, "Width"));
    EXPECT_FALSE(Has(names, "CurrentDock"));
    EXPECT_FALSE(Has(names, "LastDock"));
    t->SetFloating(true);
    ASSERT_EQ(t->LastDock(), dock_);
    names = WrittenNames(*t, &form_);
    EXPECT_FALSE(Has(names, "Height"));
    EXPECT_TRUE(Has(names, "LastDock"));

    // Read back from a resource: the flag, a hint whose "&" the caption doubles, a mode.
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("SavedAtRunTime");
        w.WriteBoolean(true);
        w.WriteStr("ChevronHint");
        w.WriteString("Zoom & more|The rest");
        w.WriteStr("ShrinkMode");
        w.WriteIdent("wdsmWrap");
        w.WriteStr("DockableTo");
        w.WriteSet({"dpTop", "dpBottom"});
    }
    stream.SetPosition(0);
    TWdToolbar read(nullptr);
    TReader reader(stream);
    reader.ReadPropertiesToEnd(read);
    EXPECT_TRUE(read.SavedAtRunTime);
    EXPECT_EQ(read.ChevronItem()->Caption(), "Zoom && more");
    EXPECT_EQ(read.ShrinkMode(), wdsmWrap);
    EXPECT_EQ(read.DockableTo(), DockPositionBit(dpTop) | DockPositionBit(dpBottom));
    // Designing, the flag is not written.
    read.SetDesigning(true);
    EXPECT_FALSE(Has(WrittenNames(read, nullptr), "SavedAtRunTime"));

    dock_->SetBoundLines(BoundLineBit(blTop) | BoundLineBit(blBottom));
    names = WrittenNames(*dock_, &form_);
    EXPECT_TRUE(Has(names, "BoundLines"));
    EXPECT_FALSE(Has(names, "Color"));
    EXPECT_FALSE(Has(names, "Position"));
}

TEST_F(ToolbarTest, FloatingWidthInASavedLayoutAndChildStreaming) {
    TWdToolbar* t = NewToolbar();
    t->SetName("WdToolbar1");
    t->SetParent(&form_);
    std::vector<std::string> asked;
    t->ReadPositionData([&](const std::string& window, const std::string& value, int def) {
        asked.push_back(window + "." + value + "=" + std::to_string(def));
        return 57;
    });
    EXPECT_EQ(asked, std::vector<std::string>{"WdToolbar1.FloatRightX=0"});
    EXPECT_EQ(t->FloatingWidth(), 57);
    std::string written;
    t->WritePositionData([&](const std::string& window, const std::string& value, int v) {
        written = window + "." + value + "=" + std::to_string(v);
    });
    EXPECT_EQ(written, "WdToolbar1.FloatRightX=57");

    // Children stream as the items, then the controls the root owns.
    TWdItem* a = Add(t->Items(), "A");
    TWdItem* b = Add(t->Items(), "B");
    auto* edit = new TEdit(&form_);
    edit->SetParent(t);
    std::vector<TComponent*> children;
    t->GetChildren([&](TComponent* c) { children.push_back(c); }, &form_);
    ASSERT_EQ(children.size(), 4u); // two items, the edit's control item, the edit
    EXPECT_EQ(children[0], a);
    EXPECT_EQ(children[1], b);
    EXPECT_EQ(dynamic_cast<TWdControlItem*>(children[2])->Control(), edit);
    EXPECT_EQ(children[3], edit);
    t->SetChildOrder(b, 0);
    EXPECT_EQ(t->Items()->ItemAt(0), b);
}

TEST(WdToolbarDesign, ControlItemsAreNamedWithTheFirstFreeNumber) {
    TForm owner(nullptr);
    owner.SetDesigning(true);
    auto* taken = new TComponent(&owner);
    taken->SetName("WdControlItem1");
    auto* t = new TWdToolbar(&owner);
    t->SetParent(&owner);
    auto* edit = new TEdit(&owner);
    edit->SetParent(t);
    auto* item = dynamic_cast<TWdControlItem*>(t->Items()->ItemAt(t->Items()->Count() - 1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Control(), edit);
    EXPECT_EQ(item->Name(), "WdControlItem2");
}

TEST_F(ToolbarTest, HintsCursorContextMenuAndTabOrder) {
    TWdToolbar* t = NewToolbar();
    TWdItem* print = Add(t->Items(), "Print");
    print->SetHint("Print the report|Prints every page");
    t->SetParent(dock_);
    Application()->ProcessMessages();

    // Each item answers for its own rectangle.
    t->SetShowHint(true);
    EXPECT_TRUE(t->View()->Style & vopShowHints);
    const TRect b = t->View()->ViewerOfItem(print)->BoundsRect;
    THintInfo info;
    info.HintControl = t;
    info.CursorPos = {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    info.HintStr = "the toolbar's own";
    ASSERT_TRUE(Hints().QueryHint(t, info));
    EXPECT_EQ(info.HintStr, "Print the report");
    EXPECT_EQ(info.CursorRect, b);
    info.CursorPos = {b.Right + 5, 1}; // past every item
    info.HintStr = "the toolbar's own";
    Hints().QueryHint(t, info);
    EXPECT_EQ(info.HintStr, "");
    t->SetShowHint(false);
    EXPECT_FALSE(t->View()->Style & vopShowHints);

    // The four-way arrow over the grip, nothing over the client.
    EXPECT_EQ(t->CursorAt(HitDragHandle, 3, 8), crSizeAll);
    EXPECT_EQ(t->CursorAt(HTCLIENT, b.Left + 1, b.Top + 1), crDefault);
    t->SetDragHandleStyle(dhNone);
    EXPECT_EQ(t->CursorAt(HitDragHandle, 3, 8), crDefault);

    // The frame asks for a context menu; the client area keeps its own.
    std::vector<TPoint> asked;
    t->OnContextPopup = [&](TObject*, TPoint p, bool& handled) {
        asked.push_back(p);
        handled = true;
    };
    const TPoint frame = t->ClientToScreen({-1, -1});
    t->ContextMenuAt(frame);
    t->ContextMenuAt(t->ClientToScreen({1, 1}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], frame);
    WindowMousePress(*t, 1, 1, mbRight);
    WindowMouseRelease(*t, 1, 1, mbRight);
    EXPECT_EQ(asked.size(), 2u);

    // A context menu over an item takes its hot look away, as leaving does.
    const TPoint mid{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
    MouseMoveTo(*t, mid.X, mid.Y, 0);
    ASSERT_NE(t->View()->Selected(), nullptr);
    RequestContextMenu(*t, mid.X, mid.Y);
    EXPECT_EQ(t->View()->Selected(), nullptr);

    // A control moved into the chevron leaves Tab navigation until it is back.
    t->SetChevronPriorityForNewItems(wdcpLowest); // the edit goes first
    auto* edit = new TEdit(&form_);
    edit->SetBounds(0, 0, 200, 18);
    edit->SetParent(t);
    Application()->ProcessMessages();
    EXPECT_FALSE(edit->OutOfTabOrder());
    form_.SetBounds(0, 0, 120, 300);
    EXPECT_TRUE(edit->OutOfTabOrder());
    form_.SetBounds(0, 0, 718, 300);
    EXPECT_FALSE(edit->OutOfTabOrder());
}

} // namespace

namespace {

// Text as wide as the font is high: a font change shows in the layout.
class TFontSizedMeasurer final : public TWdTextMeasurer {
public:
    int TextWidth(const TFontData& font, std::string_view text) const override {
        return static_cast<int>(text.size()) * std::abs(font.Height) / 2;
    }
    TTextMetric Metrics(const TFontData& font) const override {
        return TWdFixedTextMeasurer(7, std::abs(font.Height), 3).Metrics(font);
    }
};

TEST(WdToolbarSystemFont, ADesktopFontChangeLaysTheItemsOutAgain) {
    TScopedWdTextMeasurer measurer(std::make_shared<TFontSizedMeasurer>());
    TForm form(nullptr);
    form.SetBounds(0, 0, 718, 300);
    auto* dock = new TWdDock(&form);
    dock->SetParent(&form);
    form.Show();
    // Docked and standing alone on the form; short and long captions.
    for (const bool docked : {true, false})
        for (const std::string caption : {"Print", "Export the report"}) {
            TSystemProfile small;
            small.MenuFontHeight = -11;
            TScopedSystemProfile smallScope(small);
            auto* t = new TWdToolbar(&form);
            auto* item = new TWdItem(&form);
            item->SetCaption(caption);
            t->Items()->Add(item);
            t->SetParent(docked ? static_cast<TWinControl*>(dock) : &form);
            Application()->ProcessMessages();
            const int before = t->View()->ViewerOfItem(item)->BoundsRect.Width();
            const int widthBefore = t->Width();

            TSystemProfile large = small;
            large.MenuFontHeight = -22;
            TScopedSystemProfile largeScope(large);
            TAppHookEvent notice;
            notice.Kind = ahSystemChanged;
            notice.System = scFonts;
            RaiseAppHook(notice);
            Application()->ProcessMessages();
            const int after = t->View()->ViewerOfItem(item)->BoundsRect.Width();
            EXPECT_GE(after - before, static_cast<int>(caption.size()) * 5)
                << caption << (docked ? " docked" : " on the form");
            EXPECT_GT(t->Width(), widthBefore) << caption << (docked ? " docked" : " on the form");
            delete t;
        }
}

TEST_F(ToolbarTest, TheFrameUnderTheMouseDropsTheHotItemAndItsHint) {
    TWdToolbar* t = NewToolbar();
    TWdItem* print = Add(t->Items(), "Print");
    print->SetHint("Print the report");
    t->SetParent(dock_);
    Application()->ProcessMessages();
    const TRect b = t->View()->ViewerOfItem(print)->BoundsRect;
    t->MouseMove(0, b.Left + 2, b.Top + 2);
    ASSERT_EQ(t->View()->Selected(), t->View()->ViewerOfItem(print));
    EXPECT_EQ(t->Hint(), "Print the report");
    // Over the drag handle: nothing stays hot, and the item's hint goes with it.
    t->NonClientMouseMove(HitDragHandle, 0, -3, 5);
    EXPECT_EQ(t->View()->Selected(), nullptr);
    EXPECT_EQ(t->Hint(), "");
}

} // namespace
