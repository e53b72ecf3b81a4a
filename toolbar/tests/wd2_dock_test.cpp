// The dock's row layout with fake windows of fixed content sizes: thickness, wrapping, shrinking,
// full-size and stretching windows, hidden ones, and the dock's own errors.

#include <gtest/gtest.h>

#include "toolbar/tests/dock_test_support.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"

namespace {

class DockTest : public ::testing::Test {
protected:
    DockTest() {
        form_.SetBounds(0, 0, 400, 300);
        dock_ = new TWdDock(&form_);
        dock_->SetParent(&form_);
        dock_->SetAllowDrag(false); // no handle: the windows are content + 4 wide
    }
    FakeWindow* Add(int width, int height = 18, int row = 0, int pos = -1,
                    TWdShrinkMode mode = wdsmNone, int minimum = 0) {
        auto* w = new FakeWindow(&form_, {width, height}, mode, minimum);
        w->SetDockRow(row);
        w->SetDockPos(pos);
        w->SetParent(dock_);
        return w;
    }
    TForm form_{nullptr};
    TWdDock* dock_;
};

TEST_F(DockTest, EmptyDockThickness) {
    EXPECT_EQ(dock_->Height(), 0);
    dock_->SetFixAlign(true);
    EXPECT_EQ(dock_->Height(), 1);
    dock_->SetDesigning(true, false);
    dock_->LayOutRows();
    EXPECT_EQ(dock_->Height(), 9);
}

TEST_F(DockTest, ContentHeightPlusFourMakesTheRow) {
    FakeWindow* w = Add(100, 18);
    EXPECT_EQ(dock_->Height(), 22); // the form's 22-px dock holds 18 px of content
    EXPECT_EQ(w->BoundsRect(), Bounds(0, 0, 104, 22));
    dock_->SetBoundLines(BoundLineBit(blTop) | BoundLineBit(blBottom));
    EXPECT_EQ(dock_->Height(), 24);
}

TEST_F(DockTest, RowsWrapShrinkOrHoldTheirOwn) {
    struct Case {
        const char* name;
        bool limitToOneRow;
        TWdShrinkMode secondMode;
        bool firstFullSize;
        int expectedHeight;
        TRect first, second;
    };
    // Width 400: 250 + 4 and 200 + 4 do not fit side by side.
    const Case cases[] = {
        // The wrapped window keeps its position as far as the row lets it.
        {"wraps", false, wdsmNone, false, 44, Bounds(0, 0, 254, 22), Bounds(196, 22, 204, 22)},
        {"one row, chevron shrinks", true, wdsmChevron, false, 22, Bounds(0, 0, 254, 22),
         Bounds(254, 0, 146, 22)},
        {"full size row", false, wdsmNone, true, 44, Bounds(0, 0, 400, 22),
         Bounds(196, 22, 204, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 300);
        auto* dock = new TWdDock(&form);
        dock->SetParent(&form);
        dock->SetAllowDrag(false);
        dock->SetLimitToOneRow(c.limitToOneRow);
        auto* a = new FakeWindow(&form, {250, 18});
        a->SetFullSize(c.firstFullSize);
        a->SetParent(dock);
        auto* b = new FakeWindow(&form, {200, 18}, c.secondMode, 40);
        b->SetDockPos(300);
        b->SetParent(dock);
        EXPECT_EQ(dock->Height(), c.expectedHeight);
        EXPECT_EQ(a->BoundsRect(), c.first);
        EXPECT_EQ(b->BoundsRect(), c.second);
    }
}

TEST_F(DockTest, FullSizeSharingARowPushesTheOtherDown) {
    FakeWindow* other = Add(50, 18, 0, 0);
    FakeWindow* full = Add(50, 18, 0, 100);
    full->SetFullSize(true);
    EXPECT_EQ(full->EffectiveDockRow, 0);
    EXPECT_EQ(other->EffectiveDockRow, 1);
    EXPECT_EQ(full->Width(), 400);
    EXPECT_EQ(dock_->Height(), 44);
}

TEST_F(DockTest, StretchAbsorbsTheGapOrFillsTheRow) {
    FakeWindow* s = Add(50, 18, 0, 0);
    s->SetStretch(true);
    FakeWindow* next = Add(50, 18, 0, 200);
    // The gap before the next one (200 - 54) goes into the stretching window.
    EXPECT_EQ(s->BoundsRect(), Bounds(0, 0, 200, 22));
    EXPECT_EQ(next->Left(), 200);
    next->SetDockRow(1);
    EXPECT_EQ(s->Width(), 400);
}

TEST_F(DockTest, RowsOfHiddenWindowsKeepTheirNumbersAndAreThin) {
    FakeWindow* a = Add(50, 18, 0);
    FakeWindow* hidden = Add(50, 30, 1);
    FakeWindow* c = Add(50, 18, 2);
    hidden->Hide();
    EXPECT_EQ(dock_->Height(), 44);
    EXPECT_EQ(a->EffectiveDockRow, 0);
    EXPECT_EQ(hidden->EffectiveDockRow, 1);
    EXPECT_EQ(c->EffectiveDockRow, 2);
    EXPECT_EQ(c->Top(), 22);
    EXPECT_EQ(dock_->GetRowSize(1), 0);
}

TEST_F(DockTest, EqualKeysKeepTheirListOrder) {
    FakeWindow* a = Add(50, 18, 0, 10);
    FakeWindow* b = Add(50, 18, 0, 10);
    FakeWindow* c = Add(50, 18, 0, 10);
    EXPECT_LT(a->Left(), b->Left());
    EXPECT_LT(b->Left(), c->Left());
}

TEST_F(DockTest, PositionChangeWithChildrenFailsAndKeepsTheValue) {
    Add(50);
    try {
        dock_->SetPosition(dpLeft);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot change Position of a TWdDock if it already contains controls");
    }
    EXPECT_EQ(dock_->Position(), dpTop);
    EXPECT_EQ(dock_->Align(), alTop);
}

TEST_F(DockTest, DockCannotSitInADockOrToolWindow) {
    auto* inner = new TWdDock(&form_);
    EXPECT_THROW(inner->SetParent(dock_), EInvalidOperation);
    FakeWindow* w = Add(50);
    EXPECT_THROW(inner->SetParent(w), EInvalidOperation);
}

TEST_F(DockTest, InsertRemoveEventAndVerticalDock) {
    std::vector<std::string> log;
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* dock = new TWdDock(&form);
    dock->SetPosition(dpLeft);
    dock->SetParent(&form);
    dock->SetAllowDrag(false);
    dock->OnInsertRemoveBar = [&](TObject*, bool inserting, TWdCustomDockableWindow*) {
        log.push_back(inserting ? "in" : "out");
    };
    auto* w = new FakeWindow(&form, {18, 60});
    w->SetParent(dock);
    EXPECT_EQ(dock->Width(), 22);
    EXPECT_EQ(w->BoundsRect(), Bounds(0, 0, 22, 64));
    w->Hide();
    EXPECT_EQ(dock->Width(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
}

TEST_F(DockTest, AFreedWindowLeavesBothListsAndTheRowsCloseUp) {
    // Which of the windows goes, and whether it remembers the dock as its last one.
    for (const bool useLastDock : {true, false})
        for (const int freed : {0, 1, 2}) {
            std::vector<FakeWindow*> w;
            for (int i = 0; i < 3; ++i) {
                auto* x = new FakeWindow(&form_, {60 + 10 * i, 18 + 2 * i});
                x->SetUseLastDock(useLastDock);
                x->SetDockRow(i);
                x->SetParent(dock_);
                w.push_back(x);
            }
            ASSERT_EQ(dock_->VisibleList().size(), 3u);
            FakeWindow* gone = w[static_cast<std::size_t>(freed)];
            const int thickness = gone->Height();
            const int before = dock_->Height();
            delete gone;
            const auto& visible = dock_->VisibleList();
            const auto& listed = dock_->DockList();
            EXPECT_EQ(std::count(visible.begin(), visible.end(), gone), 0)
                << useLastDock << " " << freed;
            EXPECT_EQ(std::count(listed.begin(), listed.end(), gone), 0)
                << useLastDock << " " << freed;
            // The rows lay out again without the freed window (and do not reach it).
            dock_->LayOutRows();
            EXPECT_EQ(dock_->Height(), before - thickness) << useLastDock << " " << freed;
            for (FakeWindow* x : w)
                if (x != gone) delete x;
            EXPECT_TRUE(dock_->VisibleList().empty());
        }
}

} // namespace
