// Popup placement on the monitor and the modal menu loop driven by input posted to the queue,
// as the user's input reaches the nested loop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tick_source.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_anim.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_popup.h"
#include "toolbar/wd2_view.h"

namespace {

// ---- PlacePopup

struct PlaceCase {
    const char* name;
    bool withView; // a horizontal toolbar view without viewers is the parent
    bool vertical; // ... standing vertically
    bool asSubmenu;
    bool opposite;
    TWdPopupAlignment alignment;
    TRect item;     // the parent item in screen coordinates
    int x, y, w, h; // the initial position and the size
    int wantX, wantY;
    std::uint8_t wantDirection;
    bool wantOpenLeft; // the new popup's submenus open to the left
};

TEST(PlacePopupTest, KeepsThePopupOnTheMonitor) {
    const TRect monitor{0, 0, 1024, 768};
    const PlaceCase cases[] = {
        // A drop-down that would leave the bottom opens above its button.
        {"drop-down overflowing the bottom",
         true,
         false,
         false,
         false,
         wdpaLeft,
         {100, 700, 150, 720},
         100,
         720,
         80,
         100,
         100,
         600,
         adUpward,
         false},
        {"drop-down that fits",
         true,
         false,
         false,
         false,
         wdpaLeft,
         {100, 0, 150, 22},
         100,
         22,
         80,
         100,
         100,
         22,
         adDownward,
         false},
        // A cascading submenu is shifted up to end at its item's bottom (plus the frame).
        {"submenu shifted up",
         true,
         false,
         true,
         false,
         wdpaLeft,
         {200, 700, 300, 720},
         297,
         697,
         80,
         100,
         297,
         623,
         adRightward,
         false},
        // Not fitting on the right: it opens left and its own submenus follow.
        {"submenu opens left",
         true,
         false,
         true,
         false,
         wdpaLeft,
         {900, 100, 1000, 120},
         997,
         97,
         80,
         100,
         823,
         97,
         adLeftward,
         true},
        {"left-opening chain keeps left",
         true,
         false,
         true,
         true,
         wdpaLeft,
         {300, 100, 400, 120},
         397,
         97,
         80,
         100,
         223,
         97,
         adLeftward,
         true},
        // ... until the monitor's left edge: then it turns right again.
        {"left-opening chain at the left edge",
         true,
         false,
         true,
         true,
         wdpaLeft,
         {50, 100, 150, 120},
         147,
         97,
         80,
         100,
         147,
         97,
         adRightward,
         false},
        // Moved beside a tall button that it would cover, it never starts left of the monitor.
        {"beside its button, clamped to the left edge",
         true,
         false,
         false,
         false,
         wdpaLeft,
         {10, 250, 1000, 270},
         10,
         270,
         100,
         700,
         0,
         68,
         0,
         false},
        // A vertical toolbar's drop-down goes beside the button.
        {"vertical toolbar",
         true,
         true,
         false,
         false,
         wdpaLeft,
         {0, 100, 24, 124},
         -80,
         100,
         80,
         100,
         24,
         100,
         adRightward,
         false},
        // Without a parent view: right alignment flips back when it would start off-screen.
        {"point popup, right aligned past the left edge",
         false,
         false,
         false,
         false,
         wdpaRight,
         {10, 10, 10, 10},
         -70,
         10,
         80,
         100,
         10,
         10,
         adDownward | adRightward,
         false},
        {"point popup, left aligned past the right edge",
         false,
         false,
         false,
         false,
         wdpaLeft,
         {1000, 10, 1000, 10},
         1000,
         10,
         80,
         100,
         920,
         10,
         adDownward | adLeftward,
         false},
    };
    TWdRootItem root(nullptr);
    TWdItem item(nullptr);
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWdView parent(nullptr, nullptr, &root, nullptr, true, false, false);
        parent.SetOrientation(c.vertical ? vorVertical : vorHorizontal);
        std::unique_ptr<TWdPopupWindow> popup(
            NewWdPopupWindow(nullptr, false, &item, c.withView ? &parent : nullptr));
        TWdPopupPositionRec rec;
        rec.PositionAsSubmenu = c.asSubmenu;
        rec.Alignment = c.alignment;
        rec.Opposite = c.opposite;
        rec.MonitorRect = monitor;
        rec.ParentItemRect = c.item;
        rec.NCSizeXY = {3, 3};
        rec.X = c.x;
        rec.Y = c.y;
        rec.W = c.w;
        rec.H = c.h;
        item.PlacePopup(c.withView ? &parent : nullptr, popup.get(), rec);
        EXPECT_EQ(rec.X, c.wantX);
        EXPECT_EQ(rec.Y, c.wantY);
        EXPECT_EQ(rec.AnimateDirection, c.wantDirection);
        EXPECT_EQ((popup->View()->State & vfPopupsOpenLeft) != 0, c.wantOpenLeft);
        EXPECT_GE(rec.X, monitor.Left);
    }
}

// ---- The modal loop

// A colour as a raster pixel's RGB bits.
std::uint32_t Argb(TColor color) {
    const std::uint32_t c = ColorToRGB(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

class ModalLoopTest : public ::testing::Test {
protected:
    ModalLoopTest() {
        // The toolbar's form ends below the bar, so that popups show over nothing of ours;
        // the other control has a form of its own.
        form_.SetBounds(100, 100, 400, 24);
        bar_ = new TCustomControl(&form_);
        bar_->SetParent(&form_);
        bar_->SetBounds(0, 0, 400, 24);
        otherForm_.SetBounds(100, 500, 400, 100);
        other_ = new TCustomControl(&otherForm_);
        other_->SetParent(&otherForm_);
        other_->SetBounds(0, 0, 400, 60);
        other_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            ++otherPresses_;
        };

        export_ = new TWdSubmenuItem(nullptr);
        export_->SetCaption("导出");
        root_->Add(export_);
        pdf_ = AddItem(export_, "PDF");
        AddItem(export_, "RTF");
        print_ = AddItem(root_.get(), "打印");
        form_.Show();
        otherForm_.Show();
        Application()->ProcessMessages();

        view_ = std::make_unique<TWdView>(nullptr, nullptr, root_.get(), bar_, true, false, false);
        view_->RefreshPositions();
    }
    ~ModalLoopTest() override {
        view_.reset();
        Application()->ProcessMessages();
    }

    TWdItem* AddItem(TWdCustomItem* parent, const std::string& caption) {
        auto* item = new TWdItem(nullptr);
        item->SetCaption(caption);
        item->OnClick = [this, caption](TObject*) {
            clicks_ += caption + ";";
            clickedInLoop_ = clickedInLoop_ || CurrentTrackingLoop() != nullptr;
        };
        parent->Add(item);
        return item;
    }
    // The centre of a viewer on the screen.
    static TPoint Centre(TWdView& view, TWdItemViewer* viewer) {
        const TRect r = viewer->BoundsRect;
        return view.Window()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    TWdItemViewer* ViewerOf(TWdView& view, TWdCustomItem* item) { return view.ViewerOfItem(item); }
    // What the toolbar does on a mouse-down over a viewer: select it, then run the loop.
    // fromLoop runs once the loop is pumping: it posts the rest of the user's input.
    void PressOn(TWdCustomItem* item, std::function<void()> fromLoop) {
        const TPoint p = Centre(*view_, ViewerOf(*view_, item));
        PostScreenMousePress(p.X, p.Y);
        Application()->ProcessMessages();
        view_->TrackSelection(p, true);
        Application()->QueueCall(std::move(fromLoop));
        // A loop the test failed to end ends after a while, so that the failure shows.
        auto running = std::make_shared<bool>(true);
        Application()->QueueCallAfter(3000, [running] {
            if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
        });
        view_->RunModalLoop(1);
        *running = false;
    }
    static void FromLoop(std::function<void()> fn) { Application()->QueueCall(std::move(fn)); }

    TScopedWdTextMeasurer measurer_{std::make_shared<TWdFixedTextMeasurer>()};
    TForm form_{nullptr};
    TForm otherForm_{nullptr};
    TCustomControl* bar_;
    TCustomControl* other_;
    std::unique_ptr<TWdRootItem> root_ = std::make_unique<TWdRootItem>(nullptr);
    TWdSubmenuItem* export_;
    TWdItem* pdf_;
    TWdItem* print_;
    std::unique_ptr<TWdView> view_;
    std::string clicks_;
    bool clickedInLoop_ = false;
    int otherPresses_ = 0;
};

TEST_F(ModalLoopTest, ASubmenuCommandRunsOnceAfterTheLoopHasClosedItsPopups) {
    TObject* popupSeen = nullptr;
    PressOn(export_, [&] {
        TWdView* popup = view_->OpenPopupView();
        ASSERT_NE(popup, nullptr);
        popupSeen = view_->OpenPopupWindow;
        EXPECT_TRUE(static_cast<TWdPopupWindow*>(popupSeen)->Showing());
        const TPoint p = Centre(*popup, ViewerOf(*popup, pdf_));
        PostScreenMouseMove(p.X, p.Y, ShiftBit(ssLeft));
        PostScreenMouseRelease(p.X, p.Y);
    });

    EXPECT_NE(popupSeen, nullptr);
    EXPECT_EQ(view_->OpenPopupView(), nullptr);
    EXPECT_EQ(view_->OpenPopupWindow, nullptr);
    EXPECT_EQ(view_->Selected(), nullptr);
    EXPECT_EQ(view_->State & vfModalLoop, 0);
    EXPECT_FALSE(bar_->MouseCapture());
    EXPECT_EQ(view_->PendingAction.Kind, actClickItem);
    EXPECT_EQ(view_->PendingAction.SoundOrKey, 1); // chosen in a popup
    EXPECT_EQ(clicks_, "");                        // queued, not run
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "PDF;");
    EXPECT_FALSE(clickedInLoop_);
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "PDF;");
}

// With sounds in the scheme, opening the submenu and choosing its command each ask the desktop's
// player for the theme's sound, and a plain button asks for none; without a player the menus
// work the same, silently.
TEST_F(ModalLoopTest, MenusSoundThroughTheDesktopsPlayer) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("menu_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "bin/canberra-gtk-play")
        << "#!/bin/sh\nprintf '%s %s\\n' \"$1\" \"$2\" >> '" << (dir / "played").string()
        << "'\necho 'no sound server' >&2\nexit 1\n";
    fs::permissions(dir / "bin/canberra-gtk-play", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path ? path : "";
    TSystemProfile profile;
    profile.MenuSounds = true;
    TScopedSystemProfile sounds(profile);
    // The sounds the player was asked for, in name order: two players may finish in any order.
    const auto played = [&] {
        std::ifstream in(dir / "played");
        std::multiset<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    };
    const auto waitFor = [&](const std::string& expected) {
        for (int i = 0; i < 200 && played() != expected; ++i) {
            Application()->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return played();
    };
    const auto choosePdf = [&] {
        PressOn(export_, [&] {
            TWdView* popup = view_->OpenPopupView();
            ASSERT_NE(popup, nullptr);
            const TPoint p = Centre(*popup, ViewerOf(*popup, pdf_));
            PostScreenMouseMove(p.X, p.Y, ShiftBit(ssLeft));
            PostScreenMouseRelease(p.X, p.Y);
        });
        Application()->ProcessMessages();
    };

    ::setenv("PATH", (dir / "bin").string().c_str(), 1);
    choosePdf();
    EXPECT_EQ(waitFor("-i menu-click\n-i menu-popup\n"), "-i menu-click\n-i menu-popup\n");
    PressOn(print_, [&] {
        const TPoint p = Centre(*view_, ViewerOf(*view_, print_));
        PostScreenMouseRelease(p.X, p.Y);
    });
    Application()->ProcessMessages();
    ::setenv("PATH", (dir / "none").string().c_str(), 1);
    choosePdf();
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(clicks_, "PDF;打印;PDF;");
    EXPECT_EQ(waitFor("-i menu-click\n-i menu-popup\n"), "-i menu-click\n-i menu-popup\n");
    fs::remove_all(dir);
}

TEST_F(ModalLoopTest, APlainButtonClicksOnReleaseWithoutSound) {
    PressOn(print_, [&] {
        const TPoint p = Centre(*view_, ViewerOf(*view_, print_));
        PostScreenMouseRelease(p.X, p.Y);
    });
    EXPECT_EQ(view_->PendingAction.Kind, actClickItem);
    EXPECT_EQ(view_->PendingAction.SoundOrKey, 0);
    EXPECT_FALSE(bar_->MouseCapture());
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "打印;");
    EXPECT_FALSE(clickedInLoop_);
}

TEST_F(ModalLoopTest, AClickOutsideEndsTheLoopAndStillReachesTheClickedControl) {
    PressOn(export_, [&] {
        ASSERT_NE(view_->OpenPopupView(), nullptr);
        const TPoint p = other_->ClientToScreen({20, 20});
        PostScreenMousePress(p.X, p.Y);
        PostScreenMouseRelease(p.X, p.Y);
    });
    EXPECT_EQ(view_->OpenPopupView(), nullptr);
    EXPECT_NE(view_->PendingAction.Kind, actClickItem);
    EXPECT_EQ(otherPresses_, 0);
    Application()->ProcessMessages();
    EXPECT_EQ(otherPresses_, 1);
    EXPECT_EQ(clicks_, "");
}

TEST_F(ModalLoopTest, ASecondClickOnTheOpenSubmenusButtonClosesIt) {
    PressOn(export_, [&] {
        ASSERT_NE(view_->OpenPopupView(), nullptr);
        const TPoint p = Centre(*view_, ViewerOf(*view_, export_));
        PostScreenMouseRelease(p.X, p.Y); // the first press's release keeps it open
        FromLoop([this, p] {
            EXPECT_NE(view_->OpenPopupView(), nullptr);
            PostScreenMousePress(p.X, p.Y);
            PostScreenMouseRelease(p.X, p.Y);
        });
    });
    EXPECT_EQ(view_->OpenPopupView(), nullptr);
    EXPECT_EQ(view_->PendingAction.Kind, actCancel);
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "");
}

TEST_F(ModalLoopTest, F1OnASelectedItemGoesToTheHelpHookAfterTheLoop) {
    pdf_->SetHelpContext(77);
    std::vector<int> asked;
    TWdHelpHook previous = SetWdHelpHook([&](int context, bool) { asked.push_back(context); });
    PressOn(export_, [&] {
        TWdView* popup = view_->OpenPopupView();
        ASSERT_NE(popup, nullptr);
        const TPoint p = Centre(*popup, ViewerOf(*popup, pdf_));
        PostScreenMouseMove(p.X, p.Y);
        FromLoop([&asked] {
            EXPECT_TRUE(asked.empty());
            TTrackEvent f1;
            f1.Kind = teKeyDown;
            f1.Key = VK_F1;
            ASSERT_NE(CurrentTrackingLoop(), nullptr);
            CurrentTrackingLoop()->Offer(f1);
        });
    });
    SetWdHelpHook(std::move(previous));
    EXPECT_EQ(view_->PendingAction.Kind, actHelp);
    EXPECT_EQ(asked, std::vector<int>{77});
}

TEST_F(ModalLoopTest, ASubmenuOpensAfterTheShowDelayAndMovingOnStartsTheCloseDelay) {
    TScopedTestClock clock;
    auto* more = new TWdSubmenuItem(nullptr);
    more->SetCaption("更多");
    export_->Add(more);
    AddItem(more, "Excel");
    bool checked = false;
    PressOn(export_, [&] {
        TWdView* popup = view_->OpenPopupView();
        ASSERT_NE(popup, nullptr);
        const TPoint overMore = Centre(*popup, ViewerOf(*popup, more));
        PostScreenMouseMove(overMore.X, overMore.Y);
        FromLoop([&, popup] {
            EXPECT_EQ(popup->Selected(), ViewerOf(*popup, more));
            clock.Advance(399);
            EXPECT_EQ(popup->OpenPopupView(), nullptr);
            clock.Advance(1);
            ASSERT_NE(popup->OpenPopupView(), nullptr);
            const TPoint overPdf = Centre(*popup, ViewerOf(*popup, pdf_));
            PostScreenMouseMove(overPdf.X, overPdf.Y);
            FromLoop([&, popup] {
                EXPECT_EQ(popup->Selected(), ViewerOf(*popup, pdf_));
                clock.Advance(399);
                EXPECT_NE(popup->OpenPopupView(), nullptr);
                clock.Advance(1);
                EXPECT_EQ(popup->OpenPopupView(), nullptr);
                checked = true;
                CurrentTrackingLoop()->End();
            });
        });
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(view_->OpenPopupView(), nullptr);
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "");
}

TEST_F(ModalLoopTest, KeysTheMenusLeaveAloneReachNoControlAndCharactersAreAccelerators) {
    int barKeys = 0;
    bar_->OnKeyDown = [&](TObject*, std::uint16_t&, TShiftState) { ++barKeys; };
    bar_->OnKeyPress = [&](TObject*, char16_t&) { ++barKeys; };
    PressOn(export_, [&] {
        TWdView* popup = view_->OpenPopupView();
        ASSERT_NE(popup, nullptr);
        const TPoint p = Centre(*view_, ViewerOf(*view_, export_));
        PostScreenMouseRelease(p.X, p.Y);
        bar_->PostKey(VK_F5); // no menu key: dropped, not handed to the bar
        bar_->PostKey('R');   // types "r": the unique accelerator of "RTF" runs it
    });
    EXPECT_EQ(barKeys, 0);
    EXPECT_EQ(view_->PendingAction.Kind, actClickItem);
    Application()->ProcessMessages();
    EXPECT_EQ(clicks_, "RTF;");
    EXPECT_EQ(barKeys, 0) << "the accelerator's key and character are gone with the loop";
}

TEST_F(ModalLoopTest, CharactersLeftQueuedByTheLoopAreDropped) {
    auto* edit = new TEdit(&otherForm_);
    edit->SetParent(&otherForm_);
    edit->SetBounds(0, 70, 100, 20);
    PressOn(export_, [&] {
        CurrentTrackingLoop()->End();
        CommitText(*edit, u"q"); // arrives after the end: it stays queued ...
    });
    Application()->ProcessMessages();
    EXPECT_EQ(edit->Text(), ""); // ... and goes with the loop
    CommitText(*edit, u"q");
    EXPECT_EQ(edit->Text(), "q");
}

TEST_F(ModalLoopTest, TheSelectedItemsLongHintIsTheApplicationsHintWhileTracked) {
    pdf_->SetHint("PDF|导出为 PDF 文件");
    int changes = 0;
    Application()->OnHint = [&](TObject*) { ++changes; };
    std::string during;
    PressOn(export_, [&] {
        TWdView* popup = view_->OpenPopupView();
        ASSERT_NE(popup, nullptr);
        const TPoint p = Centre(*popup, ViewerOf(*popup, pdf_));
        PostScreenMouseMove(p.X, p.Y, ShiftBit(ssLeft));
        FromLoop([&] {
            during = Application()->Hint();
            CurrentTrackingLoop()->End();
        });
    });
    Application()->OnHint = nullptr;
    EXPECT_EQ(during, "导出为 PDF 文件");
    EXPECT_EQ(Application()->Hint(), "");
    EXPECT_EQ(changes, 2);
}

// A viewer that asks for a cursor of its own over its item.
class TIBeamViewer : public TWdItemViewer {
public:
    using TWdItemViewer::TWdItemViewer;
    void GetCursorAt(TPoint p, TCursor& cursor) override {
        if (RectContains({0, 0, BoundsRect.Width(), BoundsRect.Height()}, p.X, p.Y))
            cursor = crIBeam;
    }
};

class TIBeamItem : public TWdItem {
public:
    using TWdItem::TWdItem;
    TWdItemViewerClass GetViewerClass(TWdView*) override {
        return [](TWdView* view, TWdCustomItem* item, int level) -> TWdItemViewer* {
            return new TIBeamViewer(view, item, level);
        };
    }
};

// The loop's cursor lasts while the menus are tracked: it follows the viewer under the mouse,
// is the arrow without one, and leaves the Cursor the windows were given alone.
TEST_F(ModalLoopTest, TheLoopsCursorIsTheViewersAndLeavesTheWindowsCursorsAlone) {
    auto* ibeam = new TIBeamItem(nullptr);
    ibeam->SetCaption("Text");
    export_->Insert(0, ibeam);
    auto* separator = new TWdSeparatorItem(nullptr);
    export_->Insert(1, separator);
    bar_->SetCursor(crHandPoint);
    struct Step {
        TWdCustomItem* over; // in the popup
        TCursor expected;
    };
    for (const std::vector<Step>& steps :
         {std::vector<Step>{{ibeam, crIBeam}, {pdf_, crArrow}},
          std::vector<Step>{{pdf_, crArrow}, {ibeam, crIBeam}, {separator, crArrow}}}) {
        std::vector<TCursor> seen;
        TCursor popupCursor = crDefault;
        PressOn(export_, [&] {
            TWdView* popup = view_->OpenPopupView();
            ASSERT_NE(popup, nullptr);
            popupCursor = popup->Window()->Cursor();
            // Each move is handled before its cursor is read and the next move is posted.
            auto next = std::make_shared<std::function<void(std::size_t)>>();
            *next = [&, popup, next](std::size_t i) {
                if (i == steps.size()) {
                    EXPECT_EQ(popup->Window()->Cursor(), popupCursor);
                    CurrentTrackingLoop()->End();
                    *next = nullptr;
                    return;
                }
                const Step& step = steps[i];
                const TPoint p = Centre(*popup, ViewerOf(*popup, step.over));
                PostScreenMouseMove(p.X, p.Y, 0);
                FromLoop([&seen, next, i] {
                    seen.push_back(Screen().Cursor());
                    (*next)(i + 1);
                });
            };
            (*next)(0);
        });
        std::vector<TCursor> expected;
        for (const Step& step : steps)
            expected.push_back(step.expected);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(Screen().Cursor(), crDefault);
        EXPECT_EQ(bar_->Cursor(), crHandPoint);
    }
    // A plain button tracked on the toolbar itself: the toolbar keeps the Cursor its form gave.
    PressOn(print_, [&] {
        const TPoint p = Centre(*view_, ViewerOf(*view_, print_));
        PostScreenMouseMove(p.X + 1, p.Y, ShiftBit(ssLeft));
        PostScreenMouseRelease(p.X + 1, p.Y);
    });
    EXPECT_EQ(view_->PendingAction.Kind, actClickItem);
    EXPECT_EQ(bar_->Cursor(), crHandPoint);
    EXPECT_EQ(Screen().Cursor(), crDefault);
}

TEST_F(ModalLoopTest, APopupsFrameLiesOutsideItsClientArea) {
    TWdItemViewer* button = ViewerOf(*view_, export_);
    view_->Select(button, false);
    TWdPopupWindow* popup =
        export_->OpenPopup(view_.get(), button, false, false, false, {}, wdpaLeft);
    Application()->ProcessMessages();
    EXPECT_EQ(popup->Width(), popup->ClientWidth() + 6);
    EXPECT_EQ(popup->Height(), popup->ClientHeight() + 6);
    const TPoint client = popup->ClientToScreen({0, 0});
    EXPECT_EQ(client.X, popup->Left() + 3);
    EXPECT_EQ(client.Y, popup->Top() + 3);

    TBitmap expected(popup->Width(), popup->Height());
    expected.Canvas().Brush().SetColor(clMenu);
    expected.Canvas().FillRect(Rect(0, 0, popup->Width(), popup->Height()));
    TRect r = Rect(0, 0, popup->Width(), popup->Height());
    DrawEdge(expected.Canvas(), r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const TRasterImage shot = popup->GrabImage(true, false);
    ASSERT_EQ(shot.Width, popup->Width());
    for (const TPoint& at : {TPoint{0, 0}, TPoint{1, 1}, TPoint{shot.Width - 1, shot.Height - 1},
                             TPoint{shot.Width - 2, 5}})
        EXPECT_EQ(shot.At(at.X, at.Y) & 0xFFFFFF, Argb(expected.Canvas().Pixel(at.X, at.Y)))
            << at.X << "," << at.Y;
    view_->CloseOpenPopup();
}

TEST_F(ModalLoopTest, OnlyTheFirstMousePopupOfALoopAnimates) {
    TScopedTestClock clock;
    TSystemProfile profile;
    profile.MenuAnimation = true;
    TScopedSystemProfile scope(profile);
    TWdItemViewer* button = ViewerOf(*view_, export_);
    auto open = [&](bool selectFirst) {
        view_->Select(button, false);
        return export_->OpenPopup(view_.get(), button, false, selectFirst, false, {}, wdpaLeft);
    };

    TWdPopupWindow* first = open(false);
    EXPECT_EQ(first->AnimateDirection, adDownward);
    EXPECT_EQ(AnimatingTarget(), &first->AnimationTarget());
    // Hiding the popup ends its animation; it does not go on sliding while hidden.
    first->SetVisible(false);
    EXPECT_EQ(AnimatingTarget(), nullptr);
    EXPECT_FALSE(first->HasWindowRegion());
    view_->CloseOpenPopup();
    EXPECT_EQ(AnimatingTarget(), nullptr);

    // The next popup of the same toolbar (the loop goes on) shows at once.
    TWdPopupWindow* second = open(false);
    EXPECT_EQ(AnimatingTarget(), nullptr);
    EXPECT_TRUE(second->Showing());
    view_->CloseOpenPopup();

    // So does one opened from the keyboard with its first item selected.
    view_->State &= static_cast<std::uint8_t>(~vfNoAnimation);
    TWdPopupWindow* keyboard = open(true);
    EXPECT_EQ(keyboard->View()->Selected(), ViewerOf(*keyboard->View(), pdf_));
    EXPECT_EQ(AnimatingTarget(), nullptr);
    EXPECT_TRUE(keyboard->Showing());
    view_->CloseOpenPopup();
}

} // namespace
