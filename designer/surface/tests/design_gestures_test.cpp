// The design surface's gestures on the controller: grid snapping, the insertion tool and the
// straight-line rules, handles mirrored past the opposite edge, selecting by click and rubber
// band, group and band sizing, the arrow keys, Tab, walking to the nearest object and docking.

#include "designer/surface/design_gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/surface/design_workspace.h"
#include "designer/surface/tests/shift_states.h"
#include "designer/surface/tests/surface_test_support.h"
#include "platform/graphics/raster_canvas.h"
#include "report/band.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

const bool gestureClassesRegistered = [] {
    RegisterBandAndPageClasses();
    return true;
}();

class Gestures : public ::testing::Test {
protected:
    Gestures() {
        page->SetName("Page1");
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 100);
        objects = {band, m1, m2, m3, page};
        selection = {page};
        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        // The band keeps its place, so every position in the tables is a whole pixel.
        ws.FreeBands = true;
        ws.SetPageSize(794, 1123, TRect{38, 38, 38, 38});
        ws.OnObjectsChanged = [this](TObject*) { ++changed; };
        ws.OnInsertRequest = [this](TObject*) { ++inserted; };
    }

    TpgwDesignGestures& g() { return ws.Gestures(); }

    // A gesture from one pixel to another with the left button: hover, press, move, release.
    void Drag(double x0, double y0, double x1, double y1, TShiftState shift = 0,
              TShiftState whileMoving = 0) {
        g().MouseMove(shift, Px(x0), Px(y0));
        g().MouseDown(mbLeft, shift | kLeft, Px(x0), Px(y0));
        g().MouseMove(shift | whileMoving | kLeft, Px(x1), Px(y1));
        g().MouseUp(mbLeft, shift | whileMoving, Px(x1), Px(y1));
    }
    void Click(double x, double y, TShiftState shift = 0) { Drag(x, y, x, y, shift); }
    int Px(double v) const { return static_cast<int>(v * ws.Scale()); }
    // A point inside the object (scale 1).
    static int InX(const TpgwComponent* o) { return static_cast<int>(o->AbsLeft() + 5); }
    static int InY(const TpgwComponent* o) { return static_cast<int>(o->AbsTop() + 5); }

    void Key(std::uint16_t key, TShiftState shift = 0) {
        g().KeyDown(key, shift);
        g().KeyUp();
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwMasterData* band = new TpgwMasterData(page);
    TpgwMemoView* m1 = NewObject<TpgwMemoView>(band, "Memo1", 10, 10, 50, 20);
    TpgwMemoView* m2 = NewObject<TpgwMemoView>(band, "Memo2", 100, 10, 50, 20);
    TpgwMemoView* m3 = NewObject<TpgwMemoView>(band, "Memo3", 200, 50, 30, 30);
    TpgwObjectList objects;
    TpgwObjectList selection;
    TpgwDesignerWorkspace ws{nullptr};
    int changed = 0;
    int inserted = 0;
};

TEST_F(Gestures, MoveSnapsToTheGridAndAltInvertsIt) {
    struct Row {
        bool gridAlign;
        TShiftState shift;
        double dx;
        double moved;
    } rows[] = {
        {true, 0, 3, 0},              // less than a step: nothing yet
        {true, 0, 10, 2 * kStep},     // whole steps, truncated
        {true, kAlt, 3, 3},           // Alt: the exact delta
        {false, 0, 3, 3},             // no grid: exact
        {false, kAlt, 3, 0},          // no grid, Alt snaps
        {false, kAlt, 10, 2 * kStep}, // ... to whole steps
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.gridAlign << " " << r.shift << " " << r.dx);
        ws.GridAlign = r.gridAlign;
        changed = 0;
        const double left = m1->Left(), top = m1->AbsTop();
        // Alt comes with the button down: before it, Alt over a memo edits its text.
        Drag(InX(m1), InY(m1), InX(m1) + r.dx, InY(m1), 0, r.shift);
        EXPECT_NEAR(m1->Left(), left + r.moved, 1e-6);
        EXPECT_NEAR(m1->AbsTop(), top, 1e-6);
        EXPECT_EQ(changed, r.moved != 0 ? 1 : 0);
        EXPECT_EQ(ws.Mode(), mdIdle);
    }
}

TEST_F(Gestures, AStepBelowTheGridKeepsGrowingUntilItReachesOne) {
    const int x = Px(InX(m1)), y = Px(InY(m1));
    g().MouseMove(0, x, y);
    g().MouseDown(mbLeft, kLeft, x, y);
    const double left = m1->Left();
    g().MouseMove(kLeft, x + 2, y);
    EXPECT_EQ(m1->Left(), left);
    g().MouseMove(kLeft, x + 4, y);
    EXPECT_NEAR(m1->Left(), left + kStep, 1e-9);
    g().MouseUp(mbLeft, 0, x + 4, y);
    EXPECT_EQ(changed, 1);
}

TEST_F(Gestures, ShiftHeldWhileDraggingMovesNothing) {
    selection = {m1};
    const double left = m1->Left();
    g().MouseMove(0, InX(m1), InY(m1));
    g().MouseDown(mbLeft, kLeft, InX(m1), InY(m1));
    g().MouseMove(kLeft | kShift, InX(m1) + 20, InY(m1));
    g().MouseUp(mbLeft, 0, InX(m1) + 20, InY(m1));
    EXPECT_EQ(m1->Left(), left);
    EXPECT_EQ(changed, 0);
}

TEST_F(Gestures, SnapMovementHasTheLastWord) {
    struct Snapping : TpgwDesignerWorkspace {
        using TpgwDesignerWorkspace::TpgwDesignerWorkspace;
        void SnapMovement(double& dx, double& dy, bool& skip) override {
            dx = 1;
            dy = 0;
            skip = false;
        }
    } snapping{nullptr};
    snapping.SetPage(page);
    snapping.SetPageObjects(&objects);
    snapping.SetSelection(&selection);
    const double left = m2->Left();
    TpgwDesignGestures& sg = snapping.Gestures();
    sg.MouseMove(0, InX(m2), InY(m2));
    sg.MouseDown(mbLeft, kLeft, InX(m2), InY(m2));
    sg.MouseMove(kLeft, InX(m2) + 1, InY(m2)); // below a step, yet applied
    sg.MouseUp(mbLeft, 0, InX(m2) + 1, InY(m2));
    EXPECT_NEAR(m2->Left(), left + 1, 1e-9);
}

TEST_F(Gestures, InsertionTakesTheDefaultSizeForClicksAndNarrowDrags) {
    ws.GridAlign = false;
    struct Row {
        double dx, dy;
        TpgwRect expected; // left, top, width, height
    } rows[] = {
        {0, 0, {300, 400, 40, 20}},    // a click
        {3, 30, {300, 400, 40, 20}},   // 3 wide
        {30, 2, {300, 400, 40, 20}},   // 2 high
        {-3, 30, {297, 400, 3, 30}},   // leftwards: the drawn rectangle, normalised
        {50, -30, {300, 370, 50, 30}}, // upwards
        {50, 30, {300, 400, 50, 30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy);
        ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 40, 20, 0);
        EXPECT_EQ(ws.Mode(), mdInsertObject);
        EXPECT_EQ(ws.Cursor(), crCross);
        inserted = 0;
        Drag(300, 400, 300 + r.dx, 400 + r.dy);
        EXPECT_EQ(inserted, 1);
        const TpgwInsertInfo& i = ws.InsertInfo;
        EXPECT_NEAR(i.Left, r.expected.Left, 1e-9);
        EXPECT_NEAR(i.Top, r.expected.Top, 1e-9);
        EXPECT_NEAR(i.Width, r.expected.Right, 1e-9);
        EXPECT_NEAR(i.Height, r.expected.Bottom, 1e-9);
        // The tool stays for the next object.
        EXPECT_EQ(ws.Mode(), mdInsertObject);
    }
    ws.ArmInsertTool(nullptr, 0, 0, 0);
    EXPECT_EQ(ws.Mode(), mdIdle);
    EXPECT_EQ(ws.InsertionState(), 0);
}

TEST_F(Gestures, StraightLinesTakeTheirLongerSide) {
    ws.GridAlign = false;
    struct Row {
        std::uint16_t flags;
        double dx, dy;
        TpgwRect expected; // left, top, width, height
    } rows[] = {
        {0, 30, 5, {100, 100, 30, 5}},
        {0, -30, -10, {70, 100, 30, 10}},    // up-left, longer across: starts at Left + Width
        {0, -10, -40, {100, 60, 10, 40}},    // up-left, longer down: starts at Top + Height
        {0, 2, 2, {100, 100, 2, 2}},         // lines never take the default size
        {1, -30, -10, {100, 100, -30, -10}}, // diagonal: signed
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flags << ": " << r.dx << ", " << r.dy);
        ws.ArmInsertTool(&TpgwLineView::StaticClass(), 0, 0, r.flags);
        EXPECT_EQ(ws.Mode(), mdInsertLine);
        EXPECT_EQ(ws.Cursor(), crPencil);
        EXPECT_NEAR(ws.InsertInfo.Left, -kStep, 1e-9);
        Drag(100, 100, 100 + r.dx, 100 + r.dy);
        const TpgwInsertInfo& i = ws.InsertInfo;
        EXPECT_NEAR(i.Left, r.expected.Left, 1e-9);
        EXPECT_NEAR(i.Top, r.expected.Top, 1e-9);
        EXPECT_NEAR(i.Width, r.expected.Right, 1e-9);
        EXPECT_NEAR(i.Height, r.expected.Bottom, 1e-9);
    }
}

TEST_F(Gestures, LineInsertionPointStartsHalfAStepOutInCharacterGrids) {
    ws.SetGridKind(gtChar);
    ws.GridStepX = 9.6;
    ws.GridStepY = 17;
    ws.ArmInsertTool(&TpgwLineView::StaticClass(), 0, 0, 0);
    EXPECT_NEAR(ws.InsertInfo.Left, -4.8, 1e-9);
    EXPECT_NEAR(ws.InsertInfo.Top, -8.5, 1e-9);
    ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 10, 10, 0);
    EXPECT_NEAR(ws.InsertInfo.Left, -9600, 1e-6);
}

TEST_F(Gestures, HoverFindsHandlesAndTheirCursors) {
    selection = {m3};
    const double l = m3->AbsLeft(), t = m3->AbsTop(), w = m3->Width(), h = m3->Height();
    struct Row {
        double x, y;
        TpgwHandleKind kind;
        TCursor cursor;
    } rows[] = {
        {l, t, hkTopLeft, crSizeNWSE},
        {l + w + 3, t + h + 3, hkBottomRight, crSizeNWSE},
        {l + w - 2, t, hkTopRight, crSizeNESW},
        {l, t + h, hkBottomLeft, crSizeNESW},
        {l + w, t + h / 2, hkRight, crSizeWE},
        {l - 2, t + h / 2, hkLeft, crSizeWE},
        {l + w / 2, t, hkTop, crSizeNS},
        {l + w / 2, t + h, hkBottom, crSizeNS},
        {l + w / 2, t + h / 2, hkNone, crDefault},
        {l - 3, t, hkNone, crDefault},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x - l << ", " << r.y - t);
        g().MouseMove(0, Px(r.x), Px(r.y));
        EXPECT_EQ(g().HandleKind(), r.kind);
        EXPECT_EQ(ws.Cursor(), r.cursor);
        EXPECT_EQ(ws.Mode(), r.kind != hkNone ? mdSize : mdIdle);
    }
}

TEST_F(Gestures, LineHandlesAreItsEnds) {
    auto* straight = NewObject<TpgwLineView>(band, "Line1", 300, 10, 0, 50);
    auto* diagonal = NewObject<TpgwLineView>(band, "Line2", 400, 10, 40, 40);
    diagonal->SetDiagonal(true);
    objects.insert(objects.end() - 1, {straight, diagonal});
    const double sl = straight->AbsLeft(), st = straight->AbsTop();
    const double dl = diagonal->AbsLeft(), dt = diagonal->AbsTop();
    struct Row {
        TpgwComponent* line;
        double x, y;
        TpgwHandleKind kind;
    } rows[] = {
        {straight, sl, st, hkTop},
        {straight, sl, st + 50, hkBottom},
        {straight, sl, st + 25, hkNone},
        {diagonal, dl, dt, hkLineStart},
        {diagonal, dl + 40, dt + 40, hkLineEnd},
        {diagonal, dl + 40, dt, hkNone},
    };
    for (const Row& r : rows) {
        selection = {r.line};
        g().MouseMove(0, Px(r.x), Px(r.y));
        EXPECT_EQ(g().HandleKind(), r.kind) << r.line->Name() << " " << r.x << ", " << r.y;
    }
}

TEST_F(Gestures, HandlesMirrorPastTheOppositeEdge) {
    ws.GridAlign = false;
    struct Row {
        double hx, hy; // handle, relative to the memo's top-left (50 x 20 at 100, 10)
        double dx, dy;
        TpgwHandleKind after;
        TpgwRect bounds; // left, top, width, height within the band
    } rows[] = {
        {0, 10, 60, 0, hkRight, {150, 10, 10, 20}},         // left past right
        {50, 10, -60, 0, hkLeft, {90, 10, 10, 20}},         // right past left
        {25, 20, 0, -30, hkTop, {100, 0, 50, 10}},          // bottom past top
        {0, 0, 60, 30, hkBottomRight, {150, 30, 10, 10}},   // top-left past both
        {50, 0, -60, 0, hkTopLeft, {90, 10, 10, 20}},       // top-right past left
        {50, 20, 10, 10, hkBottomRight, {100, 10, 60, 30}}, // plain growth
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.hx << ", " << r.hy << " by " << r.dx << ", " << r.dy);
        m2->SetBounds(100, 10, 50, 20);
        selection = {m2};
        const double x = m2->AbsLeft() + r.hx, y = m2->AbsTop() + r.hy;
        Drag(x, y, x + r.dx, y + r.dy);
        EXPECT_NEAR(m2->Left(), r.bounds.Left, 1e-9);
        EXPECT_NEAR(m2->Top(), r.bounds.Top, 1e-9);
        EXPECT_NEAR(m2->Width(), r.bounds.Right, 1e-9);
        EXPECT_NEAR(m2->Height(), r.bounds.Bottom, 1e-9);
    }
}

TEST_F(Gestures, MirroringFollowsEveryStepOfOneDrag) {
    ws.GridAlign = false;
    selection = {m2};
    const int x = Px(m2->AbsLeft()), y = Px(m2->AbsTop() + 10);
    g().MouseMove(0, x, y);
    g().MouseDown(mbLeft, kLeft, x, y);
    g().MouseMove(kLeft, x + 60, y);
    EXPECT_EQ(g().HandleKind(), hkRight);
    EXPECT_EQ(ws.Cursor(), crSizeWE);
    g().MouseMove(kLeft, x - 10, y); // back past the (old) left edge
    g().MouseUp(mbLeft, 0, x - 10, y);
    EXPECT_NEAR(m2->Left(), 90, 1e-9);
    EXPECT_NEAR(m2->Width(), 60, 1e-9);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(g().HandleKind(), hkNone);
}

TEST_F(Gestures, ShiftClickTogglesAndAPlainClickKeepsAGroup) {
    Click(InX(m1), InY(m1));
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    Click(InX(m2), InY(m2), kShift);
    EXPECT_EQ(selection, (TpgwObjectList{m1, m2}));
    Click(InX(m2), InY(m2)); // a member of the group: the group stays
    EXPECT_EQ(selection, (TpgwObjectList{m1, m2}));
    Click(InX(m1), InY(m1), kShift);
    EXPECT_EQ(selection, (TpgwObjectList{m2}));
    Click(InX(m2), InY(m2), kShift); // the last one out: the page
    EXPECT_EQ(selection, (TpgwObjectList{page}));
    Click(InX(m3), InY(m3));
    EXPECT_EQ(selection, (TpgwObjectList{m3}));
    // The band's caption strip belongs to the band.
    Click(band->AbsLeft() + 50, band->AbsTop() - 2);
    EXPECT_EQ(selection, (TpgwObjectList{band}));
    EXPECT_EQ(changed, 0);
}

TEST_F(Gestures, RubberBandSelectsWhatItTouchesButNeverBands) {
    auto* diagonal = NewObject<TpgwLineView>(band, "Line1", 300, 10, 80, 80);
    diagonal->SetDiagonal(true);
    objects.insert(objects.end() - 1, diagonal);
    const double bt = band->AbsTop();
    struct Row {
        const char* what;
        double x0, y0, x1, y1; // relative to the band's top
        TpgwObjectList expected;
    } rows[] = {
        {"touching m1's right edge", 60, 15, 80, 25, {m1}},
        {"over m1 and m2, drawn backwards", 120, 25, 20, 15, {m1, m2}},
        {"inside the band only", 160, 2, 190, 8, {page}},
        {"beside the diagonal, inside its box", 360, 12, 375, 25, {page}},
        {"across the diagonal", 330, 30, 350, 50, {diagonal}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        selection = {page};
        Drag(r.x0, bt + r.y0, r.x1, bt + r.y1, kCtrl);
        EXPECT_EQ(selection, r.expected);
        EXPECT_EQ(ws.Mode(), mdIdle);
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(Gestures, AltDragsABandWithoutItsObjects) {
    struct Row {
        TShiftState shift;
        double bandMoved, memoMoved;
    } rows[] = {
        {0, 2 * kStep, 2 * kStep}, // the objects go with the band
        {kAlt, 10, 0},             // only the band (and Alt drops the grid)
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shift);
        band->SetTop(20);
        ws.StackBands(true);
        selection = {page};
        const double memoTop = m1->AbsTop();
        Drag(400, 15, 400, 25, r.shift); // by the caption strip
        EXPECT_EQ(selection, (TpgwObjectList{band}));
        EXPECT_NEAR(band->Top(), 20 + r.bandMoved, 1e-6);
        EXPECT_NEAR(m1->AbsTop(), memoTop + r.memoMoved, 1e-6);
        EXPECT_EQ(m1->Parent(), band);
    }
}

TEST_F(Gestures, MovesReportThePositionWhenNothingIsSelectedOrAButtonIsDown) {
    ws.GridAlign = false;
    std::vector<TpgwRect> shown;
    ws.OnShowPosition = [&](const TpgwRect& r) { shown.push_back(r); };
    auto last = [&] { return shown.empty() ? TpgwRect{-1, -1, -1, -1} : shown.back(); };
    auto same = [](const TpgwRect& a, const TpgwRect& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    };
    g().MouseMove(0, 300, 400); // nothing selected: the mouse
    EXPECT_TRUE(same(last(), TpgwRect{300, 400, 0, 0}));
    selection = {m2};
    shown.clear();
    g().MouseMove(0, 301, 400); // a selection and no button: quiet
    EXPECT_TRUE(shown.empty());
    // Sizing by the bottom-right handle: the object's own rectangle.
    const int x = Px(m2->AbsLeft() + m2->Width()), y = Px(m2->AbsTop() + m2->Height());
    g().MouseMove(0, x, y);
    g().MouseDown(mbLeft, kLeft, x, y);
    g().MouseMove(kLeft, x + 10, y + 5);
    EXPECT_TRUE(same(last(), TpgwRect{100, 10, 60, 25}));
    g().MouseUp(mbLeft, 0, x + 10, y + 5);
    EXPECT_TRUE(same(last(), TpgwRect{100, 10, 60, 25})); // the selection bounds
    // The line tool: its point, then its rectangle.
    selection = {page};
    ws.ArmInsertTool(&TpgwLineView::StaticClass(), 0, 0, 0);
    g().MouseMove(0, 200, 300);
    EXPECT_TRUE(same(last(), TpgwRect{200, 300, 0, 0}));
    g().MouseDown(mbLeft, kLeft, 200, 300);
    g().MouseMove(kLeft, 240, 310);
    EXPECT_TRUE(same(last(), TpgwRect{200, 300, 40, 10}));
}

TEST_F(Gestures, GroupHandleScalesTheSelection) {
    ws.GridAlign = false;
    selection = {m1, m2}; // 10..150 across, 50 high-less: 140 wide
    const int x = Px(m2->AbsLeft() + m2->Width()), y = Px(m2->AbsTop() + m2->Height());
    g().MouseMove(0, x, y);
    EXPECT_EQ(ws.Mode(), mdGroupScale);
    EXPECT_EQ(ws.Cursor(), crSizeNWSE);
    TpgwRect shown;
    ws.OnShowPosition = [&](const TpgwRect& r) { shown = r; };
    g().MouseDown(mbLeft, kLeft, x, y);
    g().MouseMove(kLeft, x + 140, y + 20);
    EXPECT_NEAR(shown.Left, 280, 1e-9);
    EXPECT_NEAR(shown.Right, 2, 1e-9);
    EXPECT_NEAR(shown.Bottom, 2, 1e-9);
    g().MouseUp(mbLeft, 0, x + 140, y + 20);
    EXPECT_NEAR(m1->Left(), 10, 1e-9);
    EXPECT_NEAR(m1->Width(), 100, 1e-9);
    EXPECT_NEAR(m2->Left(), 190, 1e-9);
    EXPECT_NEAR(m2->Height(), 40, 1e-9);
    EXPECT_NEAR(m2->Top(), 10, 1e-9);
    EXPECT_EQ(changed, 1);
}

TEST_F(Gestures, BandBottomEdgeSizesTheBand) {
    ws.GridAlign = false;
    const double x = 400, y = band->Top() + band->Height();
    g().MouseMove(0, x, y + 1);
    EXPECT_EQ(ws.Mode(), mdBandSize);
    EXPECT_EQ(ws.Cursor(), crVSplit);
    EXPECT_EQ(g().SizedBand(), band);
    const double height = band->Height();
    Drag(x, y + 1, x, y + 31);
    EXPECT_NEAR(band->Height(), height + 30, 1e-9);
    EXPECT_EQ(changed, 1);
    // Never smaller than its objects.
    Drag(x, band->Top() + band->Height(), x, band->Top() + 10);
    EXPECT_NEAR(band->Height(), m3->Top() + m3->Height(), 1e-9);
}

// Delete pressed while the mouse rests on the deleted band's edge, or with Alt over the deleted
// memo: a click without moving the mouse must not size or edit what is gone.
TEST_F(Gestures, AClickAfterDeletingWhatTheMouseHoversTouchesNothing) {
    const struct {
        const char* name;
        TShiftState shift;
        std::uint8_t hoverMode;
    } cases[] = {{"band edge", 0, mdBandSize}, {"memo under Alt", kAlt, mdTextHover}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = NewObject<TpgwMasterData>(page, "MasterData2", 0, 300, 700, 60);
        auto* m = NewObject<TpgwMemoView>(b, "Memo4", 20, 10, 80, 20);
        objects = {b, m, page};
        const bool onBand = c.hoverMode == mdBandSize;
        selection = {onBand ? static_cast<TpgwComponent*>(b) : m};
        const int x = onBand ? 400 : InX(m), y = onBand ? 361 : InY(m);
        g().MouseMove(c.shift, x, y);
        ASSERT_EQ(ws.Mode(), c.hoverMode);
        changed = 0;
        Key(VK_DELETE, c.shift);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(g().SizedBand(), nullptr);
        EXPECT_EQ(g().HoveredMemo(), nullptr);
        g().MouseDown(mbLeft, c.shift | kLeft, x, y);
        g().MouseUp(mbLeft, c.shift, x, y);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(ws.InplaceEditor(), nullptr);
        // The band took its memo with it; a deleted memo left its band.
        if (!onBand) delete b;
        objects = {band, m1, m2, m3, page};
        selection = {page};
    }
}

// The designer shows another page while the mouse rests on a band's edge (a key changed the
// page): a press and drag without a move before it must not size the band of the other page.
TEST_F(Gestures, AnotherPageForgetsTheBandEdgeTheMouseRestedOn) {
    ws.GridAlign = false;
    const int x = 400, y = static_cast<int>(band->Top() + band->Height()) + 1;
    g().MouseMove(0, x, y);
    ASSERT_EQ(ws.Mode(), mdBandSize);
    const double height = band->Height();
    auto* other = new TpgwReportPage(&report);
    other->SetName("Page2");
    TpgwObjectList otherObjects{other};
    TpgwObjectList otherSelection{other};
    ws.SetPageObjects(&otherObjects);
    ws.SetSelection(&otherSelection);
    ws.SetPage(other);
    g().MouseDown(mbLeft, kLeft, x, y);
    g().MouseMove(kLeft, x, y + 40);
    g().MouseUp(mbLeft, 0, x, y + 40);
    EXPECT_DOUBLE_EQ(band->Height(), height);
    EXPECT_EQ(changed, 0);
    ws.SetPageObjects(&objects);
    ws.SetSelection(&selection);
    ws.SetPage(page);
}

TEST_F(Gestures, RightButtonReleaseDoesNothing) {
    ws.GridAlign = false;
    g().MouseMove(0, InX(m1), InY(m1));
    g().MouseDown(mbLeft, kLeft, InX(m1), InY(m1));
    g().MouseMove(kLeft, InX(m1) + 20, InY(m1));
    g().MouseUp(mbRight, 0, InX(m1) + 20, InY(m1));
    EXPECT_TRUE(ws.MouseDownFlag());
    EXPECT_EQ(ws.Mode(), mdMove);
    EXPECT_EQ(changed, 0);
    g().MouseUp(mbLeft, 0, InX(m1) + 20, InY(m1));
    EXPECT_EQ(changed, 1);
}

TEST_F(Gestures, ThePressAfterADoubleClickIsIgnored) {
    selection = {m1};
    int edits = 0;
    ws.OnEditRequest = [&](TObject*) { ++edits; };
    g().DblClick();
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(g().SkipNextPress());
    g().MouseDown(mbLeft, kLeft, InX(m2), InY(m2));
    EXPECT_FALSE(ws.MouseDownFlag());
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    g().MouseDown(mbLeft, kLeft, InX(m2), InY(m2));
    EXPECT_EQ(selection, (TpgwObjectList{m2}));
}

TEST_F(Gestures, LockedSurfaceIgnoresMouseAndKeys) {
    selection = {m1};
    ws.Suspend();
    const double left = m1->Left();
    Drag(InX(m2), InY(m2), InX(m2) + 20, InY(m2));
    Key(VK_RIGHT, kCtrl);
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    EXPECT_EQ(m1->Left(), left);
    ws.Resume();
}

// ---- keys

TEST_F(Gestures, ArrowKeysMoveAndSizeInCentimetresAndCharacters) {
    struct Row {
        TpgwGridKind kind;
        std::uint16_t key;
        TShiftState shift;
        double width; // the memo's width before
        double dl, dt, dw, dh;
    } rows[] = {
        {gtCm, VK_RIGHT, kCtrl, 50, 1, 0, 0, 0},
        {gtCm, VK_UP, kCtrl, 50, 0, -1, 0, 0},
        {gtCm, VK_RIGHT, kCtrl | kShift, 50, 3.8, 0, 0, 0},
        {gtCm, VK_DOWN, kCtrl | kShift, 50, 0, 3.8, 0, 0},
        {gtChar, VK_RIGHT, kCtrl, 50, 9.6, 0, 0, 0},
        {gtChar, VK_DOWN, kCtrl, 50, 0, 17, 0, 0},
        {gtCm, VK_LEFT, kShift, 7.6, 0, 0, -3.8, 0}, // two steps wide: one step
        {gtCm, VK_LEFT, kShift, 3, 0, 0, 0, 0},      // less than a step: unchanged
        {gtCm, VK_DOWN, kShift, 50, 0, 0, 0, 3.8},
        {gtChar, VK_RIGHT, kShift, 50, 0, 0, 9.6, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.kind) << " key " << r.key << " shift " << r.shift);
        ws.SetGridKind(r.kind);
        ws.GridStepX = r.kind == gtChar ? 9.6 : 3.8;
        ws.GridStepY = r.kind == gtChar ? 17 : 3.8;
        m2->SetBounds(100, 30, r.width, 20);
        selection = {m2};
        changed = 0;
        Key(r.key, r.shift);
        EXPECT_NEAR(m2->Left(), 100 + r.dl, 1e-9);
        EXPECT_NEAR(m2->Top(), 30 + r.dt, 1e-9);
        EXPECT_NEAR(m2->Width(), r.width + r.dw, 1e-9);
        EXPECT_NEAR(m2->Height(), 20 + r.dh, 1e-9);
        // Even a size put back counts as a change.
        EXPECT_EQ(changed, 1);
    }
}

TEST_F(Gestures, CtrlArrowsCarryAViewOverACaptionIntoTheNextBand) {
    // MasterData1 20..120; a caption strip; Footer1 140..200; nothing above or below them.
    auto* footer = NewObject<TpgwFooter>(page, "Footer1", 0, 140, 700, 60);
    objects.insert(objects.begin() + 1, footer);
    ws.SetGridKind(gtCm);
    ws.GridStepX = ws.GridStepY = 3.8;
    struct Row {
        TpgwBand* from;
        double top; // in from
        std::uint16_t key;
        TShiftState shift;
        TpgwBand* to;
        double landed; // in to
    } rows[] = {
        {band, 50, VK_DOWN, kCtrl, band, 51},             // within the band
        {band, 98.5, VK_DOWN, kCtrl, band, 99.5},         // still its own
        {band, 99.5, VK_DOWN, kCtrl, footer, 0},          // past it: over the caption
        {band, 98, VK_DOWN, kCtrl | kShift, footer, 0},   // a grid step past it
        {footer, 0, VK_UP, kCtrl, band, 80},              // back up, whole at its foot
        {footer, 1, VK_UP, kCtrl | kShift, band, 80},     // a grid step up
        {footer, 58.5, VK_DOWN, kCtrl, footer, 59.5},     // within the last band
        {footer, 59.5, VK_DOWN, kCtrl, footer, 59.5},     // past the last band: stays
        {band, 0, VK_UP, kCtrl, band, 0},                 // above the first band: stays
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from->Name() << " " << r.top << " key " << r.key);
        m2->SetParent(r.from);
        m2->SetBounds(100, r.top, 50, 20);
        selection = {m2};
        Key(r.key, r.shift);
        EXPECT_EQ(m2->Parent(), r.to);
        EXPECT_NEAR(m2->Top(), r.landed, 1e-9);
        EXPECT_EQ(m2->Left(), 100);
    }
}

TEST_F(Gestures, ArrowsWalkToTheNearestObject) {
    // m1 (10, 10), m2 (100, 10), m3 (200, 50); m4 below m1, m5 far right and below.
    auto* m4 = NewObject<TpgwMemoView>(band, "Memo4", 20, 60, 20, 20);
    objects.insert(objects.end() - 1, m4);
    struct Row {
        TpgwComponent* from;
        std::uint16_t key;
        TpgwComponent* to;
    } rows[] = {
        {m1, VK_RIGHT, m2}, // in the corridor
        {m2, VK_RIGHT, m3}, // beside it only: nearer along than across
        {m2, VK_LEFT, m1},  {m1, VK_DOWN, m4}, {m4, VK_UP, m1}, {m3, VK_RIGHT, m3}, // nothing there
        {m4, VK_RIGHT, m3}, // corridor wins over m2 diagonally
    };
    for (const Row& r : rows) {
        selection = {r.from};
        Key(r.key);
        EXPECT_EQ(selection, (TpgwObjectList{r.to})) << r.from->Name() << " key " << r.key;
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(Gestures, AltArrowsDockAgainstTheNeighbour) {
    auto* m4 = NewObject<TpgwMemoView>(band, "Memo4", 20, 60, 20, 20);
    objects.insert(objects.end() - 1, m4);
    struct Row {
        TpgwComponent* moved;
        std::uint16_t key;
        double left, top;
    } rows[] = {
        {m1, VK_RIGHT, 50, 10}, // m2.Left - m1.Width
        {m2, VK_LEFT, 60, 10},  // m1's right edge
        {m4, VK_UP, 20, 30},    // m1's bottom
        {m1, VK_DOWN, 10, 40},  // m4.Top - m1.Height
    };
    for (const Row& r : rows) {
        m1->SetBounds(10, 10, 50, 20);
        m2->SetBounds(100, 10, 50, 20);
        m4->SetBounds(20, 60, 20, 20);
        selection = {r.moved};
        Key(r.key, kAlt);
        EXPECT_NEAR(r.moved->Left(), r.left, 1e-9) << r.moved->Name() << " key " << r.key;
        EXPECT_NEAR(r.moved->Top(), r.top, 1e-9) << r.moved->Name() << " key " << r.key;
    }
}

TEST_F(Gestures, DockingDotMatrixMemosKeepsACharacterCell) {
    // On the page, in whole character cells (the memos keep to them).
    auto* d1 = NewObject<TpgwDMPMemoView>(page, "DMP1", 9.6, 0, 48, 17);
    auto* d2 = NewObject<TpgwDMPMemoView>(page, "DMP2", 192, 0, 48, 17);
    auto* d3 = NewObject<TpgwDMPMemoView>(page, "DMP3", 9.6, 68, 48, 17);
    objects = {d1, d2, d3, page};
    struct Row {
        TpgwFrameTypes d1Lines, otherLines;
        std::uint16_t key;
        double left, top;
    } rows[] = {
        {0, 0, VK_RIGHT, 144, 0},
        {FrameSide(ftRight), 0, VK_RIGHT, 144 - 9.6, 0},
        {0, FrameSide(ftLeft), VK_RIGHT, 144 - 9.6, 0},
        {FrameSide(ftLeft), 0, VK_RIGHT, 144, 0}, // the far side does not count
        {0, 0, VK_DOWN, 9.6, 51},
        {0, FrameSide(ftTop), VK_DOWN, 9.6, 34},
        {FrameSide(ftBottom), 0, VK_DOWN, 9.6, 34},
    };
    for (const Row& r : rows) {
        d1->SetBounds(9.6, 0, 48, 17);
        d1->Frame()->SetTyp(r.d1Lines);
        d2->Frame()->SetTyp(r.otherLines);
        d3->Frame()->SetTyp(r.otherLines);
        selection = {d1};
        Key(r.key, kAlt);
        EXPECT_NEAR(d1->Left(), r.left, 1e-9) << int(r.d1Lines) << "/" << int(r.otherLines);
        EXPECT_NEAR(d1->Top(), r.top, 1e-9) << int(r.d1Lines) << "/" << int(r.otherLines);
    }
}

TEST_F(Gestures, TabGoesToTheNextObjectOfTheParent) {
    selection = {band};
    Key(VK_TAB);
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    Key(VK_TAB);
    EXPECT_EQ(selection, (TpgwObjectList{m2}));
    Key(VK_TAB);
    EXPECT_EQ(selection, (TpgwObjectList{m3}));
    Key(VK_TAB); // after the last: the first
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    selection = {m1, m2};
    Key(VK_TAB); // only a single selection walks
    EXPECT_EQ(selection, (TpgwObjectList{m1, m2}));
}

TEST_F(Gestures, EnterAsksToEditTheSelection) {
    int edits = 0;
    ws.OnEditRequest = [&](TObject*) { ++edits; };
    selection = {m1};
    Key(VK_RETURN);
    EXPECT_EQ(edits, 1);
}

TEST(GesturesWithoutAPage, DoNothing) {
    TpgwDesignerWorkspace bare{nullptr};
    TpgwDesignGestures& g = bare.Gestures();
    g.MouseMove(ShiftBit(ssAlt), 10, 10);
    g.MouseDown(mbLeft, ShiftBit(ssLeft), 10, 10);
    g.MouseMove(ShiftBit(ssLeft), 50, 50);
    g.MouseUp(mbLeft, 0, 50, 50);
    g.KeyDown(VK_RIGHT, 0);
    g.KeyDown(VK_DELETE, 0);
    g.KeyUp();
    EXPECT_EQ(bare.Mode(), mdIdle);
    EXPECT_FALSE(bare.MouseDownFlag());
}

TEST_F(Gestures, ThePagePanelHandsTheMouseToTheSurface) {
    TMarginsPanel& panel = *ws.MarginsPanel();
    const int dx = ws.Left() - panel.Left(), dy = ws.Top() - panel.Top();
    ASSERT_EQ(dx, 38);
    panel.MouseMove(0, InX(m1) + dx, InY(m1) + dy);
    panel.MouseDown(mbLeft, kLeft, InX(m1) + dx, InY(m1) + dy);
    panel.MouseUp(mbLeft, 0, InX(m1) + dx, InY(m1) + dy);
    EXPECT_EQ(selection, (TpgwObjectList{m1}));
    // With an insertion tool the panel hides the tool's frame instead of moving it.
    ws.GridAlign = false;
    ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 40, 20, 0);
    g().MouseMove(0, 300, 400);
    EXPECT_EQ(ws.InsertInfo.Left, 300);
    panel.MouseMove(0, 10, 10);
    EXPECT_NEAR(ws.InsertInfo.Left, -1000 * kStep, 1e-6);
    EXPECT_EQ(panel.Cursor(), crCross);
}

TEST_F(Gestures, FeedbackIsDrawnOverTheImageAndGoesWithTheNextRepaint) {
    ws.SetShowGrid(false);
    auto differing = [&](int x0, int x1, int y) {
        TRasterCanvas c(ws.Width(), ws.Height());
        ws.PaintTo(c);
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += c.Pixel(x, y) != clWhite;
        return n;
    };
    // A rubber band in empty space below the band.
    g().MouseMove(kCtrl, 300, 400);
    g().MouseDown(mbLeft, kCtrl | kLeft, 300, 400);
    g().MouseMove(kCtrl | kLeft, 360, 440);
    EXPECT_GT(differing(305, 355, 400), 10);
    g().MouseUp(mbLeft, kCtrl, 360, 440);
    EXPECT_EQ(differing(305, 355, 400), 0);
    // The insertion tool's frame follows the mouse.
    ws.GridAlign = false;
    ws.ArmInsertTool(&TpgwMemoView::StaticClass(), 40, 20, 0);
    EXPECT_EQ(differing(305, 335, 400), 0);
    g().MouseMove(0, 300, 400);
    EXPECT_GT(differing(305, 335, 400), 5);
    ws.HideInsertFeedback();
    EXPECT_EQ(differing(305, 335, 400), 0);
}

TEST(GestureHandles, MirroringTable) {
    struct Row {
        TpgwHandleKind kind;
        bool h, v;
        TpgwHandleKind mirrored;
    } rows[] = {
        {hkTopLeft, true, false, hkTopRight},
        {hkBottomRight, true, false, hkBottomLeft},
        {hkTopRight, true, false, hkTopLeft},
        {hkBottomLeft, true, false, hkBottomRight},
        {hkRight, true, false, hkLeft},
        {hkLeft, true, false, hkRight},
        {hkTop, true, false, hkTop},
        {hkTopLeft, false, true, hkBottomLeft},
        {hkBottomRight, false, true, hkTopRight},
        {hkTopRight, false, true, hkBottomRight},
        {hkBottomLeft, false, true, hkTopLeft},
        {hkTop, false, true, hkBottom},
        {hkBottom, false, true, hkTop},
        {hkLeft, false, true, hkLeft},
        {hkTopLeft, true, true, hkBottomRight},
        {hkBottomRight, true, true, hkTopLeft},
        {hkTopRight, true, true, hkBottomLeft},
        {hkBottomLeft, true, true, hkTopRight},
        {hkLineEnd, true, true, hkLineEnd},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MirrorHandle(r.kind, r.h, r.v), r.mirrored)
            << int(r.kind) << " " << r.h << " " << r.v;
}

} // namespace
