#include "toolbar/wd2_drag.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/overlay.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"

namespace {

// a * b / c rounded to the nearest, halves away from zero; 0 for c = 0.
int mulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    long long n = static_cast<long long>(a) * b;
    long long d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return static_cast<int>(n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d));
}

bool intersects(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TRect screenRectOf(const TWinControl& control) {
    const TBorderWidths b = control.NonClientBorders();
    const TPoint origin = control.ClientToScreen({-b.Left, -b.Top});
    return Bounds(origin.X, origin.Y, control.Width(), control.Height());
}

} // namespace

TRect WdDragRectAt(TPoint p, TPoint size, const TWdDragGrab& grab) {
    const int left = p.X - mulDiv(size.X - 1, grab.Point.X, grab.OuterLess1.X);
    const int top = p.Y - mulDiv(size.Y - 1, grab.Point.Y, grab.OuterLess1.Y);
    return Bounds(left, top, size.X, size.Y);
}

bool WdInDockingZone(TPoint p, const TRect& dockScreen, bool vertical, TPoint size,
                     const TWdDragGrab& grab) {
    const TRect r = InflatedRect(dockScreen, 3, 3);
    const int gx = mulDiv(25, grab.Point.X, grab.OuterLess1.X);
    const int gy = mulDiv(25, grab.Point.Y, grab.OuterLess1.Y);
    if (p.X < r.Left + gx - 25 || p.X >= r.Right + gx) return false;
    if (vertical && (p.Y < r.Top || p.Y >= r.Bottom)) return false;
    if (p.Y < r.Top + gy - 25 || p.Y >= r.Bottom + gy) return false;
    return intersects(WdDragRectAt(p, size, grab), r);
}

TWdRowChoice WdChooseRow(int centre, const std::vector<int>& rowSizes, bool fullSizeWindow) {
    int s = 0;
    for (std::size_t i = 0; i < rowSizes.size(); ++i) {
        const int size = rowSizes[i] & 0xFFFF;
        if (size == 0) continue;
        const bool full = fullSizeWindow || (rowSizes[i] & kWdFullSizeRow);
        const int d = full ? size / 2 : size / 4;
        const int row = static_cast<int>(i);
        if (centre < s + d) return {row, true};
        s += size;
        if (!full && centre < s - d) return {row, false};
    }
    return {static_cast<int>(rowSizes.size()), false};
}

TRect WdKeepFloatingReachable(TRect r, const TRect& workArea, TPoint border, int topNonClient) {
    const TRect a = InflatedRect(workArea, -(border.X + 4), -(border.Y + 4));
    if (r.Bottom < a.Top) r = OffsetRect(r, 0, a.Top - r.Bottom);
    if (r.Top > a.Bottom) r = OffsetRect(r, 0, a.Bottom - r.Top);
    if (r.Right < a.Left) r = OffsetRect(r, a.Left - r.Right, 0);
    if (r.Left > a.Right) r = OffsetRect(r, a.Right - r.Left, 0);
    const int minTop = workArea.Top - topNonClient + 4;
    if (r.Top < minTop) r = OffsetRect(r, 0, minTop - r.Top);
    return r;
}

// ---- TWdDragLoop
// ----------------------------------------------------------------------------------

TWdDragLoop::TWdDragLoop(TWdCustomDockableWindow& window, TPoint, TPoint cursor, bool ctrlDown)
    : w_(window), windowLife_(std::make_unique<TWdFreeWatch>(&window)) {
    startDock_ = w_.CurrentDock();
    startDockLife_ = std::make_unique<TWdFreeWatch>(startDock_);
    startRow_ = w_.DockRow();
    startPos_ = w_.DockPos();
    dockedOnce_ = w_.Docked();
    if (w_.Docked()) {
        TWdDock* dock = startDock_;
        dock->DragToolbar = &w_;
        dock->DragSplitting = false;
        dock->DragCanSplit = false;
        dock->ApplyNewPositions = true;
        dock->LayOutRows();
        startVertical_ = dock->IsVertical();
        canSplit_ = dock->DragCanSplit;
    }
    smooth_ = w_.SmoothDrag();
    w_.SmoothDragging = smooth_;
    const TRect outer = w_.ScreenBoundsRect();
    grab_.Point = {cursor.X - outer.Left, cursor.Y - outer.Top};
    grab_.OuterLess1 = {outer.Width() - 1, outer.Height() - 1};
    ctrlDown_ = ctrlDown;
    cannotFloat_ = w_.DockMode() != dmCanFloat;
    GatherCandidates();
    // Requested places become what the docks show now, so that a drop moves only this window.
    for (TWdDock* dock : candidates_)
        for (TWdCustomDockableWindow* member : dock->DockList())
            if (member->Parent() == dock)
                member->StoreDockPlace(member->EffectiveDockRow, member->EffectiveDockPos);

    Target floating;
    w_.ComputeContentSize(false, dtFloating, floating.size, nullptr, true);
    const TPoint nc = w_.FloatingNCSizeOf();
    floating.size = {floating.size.X + nc.X, floating.size.Y + nc.Y};
    targets_.push_back(floating);
    for (TWdDock* dock : candidates_) {
        Target t;
        t.dock = dock;
        t.screen = screenRectOf(*dock);
        if (dock == w_.CurrentDock()) {
            t.size = {w_.Width(), w_.Height()};
        } else {
            w_.ComputeContentSize(false, DockTypeOf(dock, false), t.size, dock, false);
            const TPoint dnc = w_.DockedNCSizeIn(dock);
            t.size = {t.size.X + dnc.X, t.size.Y + dnc.Y};
        }
        const int highest = dock->GetHighestRow(true);
        for (int row = 0; row <= highest; ++row) {
            bool full = false;
            const int size = dock->GetRowSize(row, &full);
            t.rowSizes.push_back(size | (full ? kWdFullSizeRow : 0));
        }
        targets_.push_back(std::move(t));
    }
    startCursor_ = cursor;
    previousCursor_ = cursor;
}

TWdDragLoop::~TWdDragLoop() {
    if (!finished_) Finish(false);
}

void TWdDragLoop::AddCandidate(TWdDock* dock) {
    if (dock->DockAllowsDrag() && w_.AcceptsDock(dock)) AppendToList(candidates_, dock);
}

void TWdDragLoop::GatherCandidates() {
    if (w_.DockMode() == dmCannotFloatOrChangeDocks) {
        if (w_.Docked()) candidates_.push_back(w_.CurrentDock());
        return;
    }
    if (TWdDock* current = w_.CurrentDock()) AddCandidate(current);
    std::vector<TCustomForm*> forms;
    if (TCustomForm* top = w_.TopForm()) forms.push_back(top);
    for (TCustomForm* form : w_.DockForms())
        AppendToList(forms, form);
    auto skipped = [&](TControl* c) {
        for (TControl* p = c; p; p = p->Parent())
            if (p == &w_) return true;
        return !c->Showing();
    };
    auto search = [&](auto& self, TWinControl* parent) -> void {
        for (TWdDockPosition pos : {dpTop, dpBottom, dpLeft, dpRight})
            for (int i = 0; i < parent->ControlCount(); ++i)
                if (auto* dock = dynamic_cast<TWdDock*>(parent->Controls(i));
                    dock && dock->Position() == pos && !skipped(dock))
                    AddCandidate(dock);
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* child = dynamic_cast<TWinControl*>(parent->Controls(i));
            if (!child || dynamic_cast<TWdDock*>(child) || skipped(child)) continue;
            self(self, child);
        }
    };
    for (TCustomForm* form : forms)
        search(search, form);
}

const TWdDragLoop::Target* TWdDragLoop::TargetOf(const TWdDock* dock) const {
    for (const Target& t : targets_)
        if (t.dock == dock) return &t;
    return nullptr;
}

void TWdDragLoop::ShowCursor(TCursor cursor) {
    cursor_ = cursor;
    Screen().SetCursor(cursor == startCursorShape_ ? screenCursorBefore_ : cursor);
}

void TWdDragLoop::Begin() {
    FlushPaintMessages();
    screenCursorBefore_ = Screen().Cursor();
    startCursorShape_ = screenCursorBefore_;
    cursor_ = startCursorShape_;
    if (!smooth_) overlay_ = std::make_unique<TOverlay>();
    dropTarget_ = nullptr;
    dragRect_ = TRect{};
    current_ = startCursor_;
    Update();
    dockedOnce_ = true;
}

void TWdDragLoop::SetCtrlDown(bool down) {
    if (down == ctrlDown_) return;
    ctrlDown_ = down;
    Update();
}

void TWdDragLoop::MouseMovedTo(TPoint cursor) {
    if (cursor == previousCursor_) return;
    current_ = cursor;
    Update();
    previousCursor_ = cursor;
}

void TWdDragLoop::Update() {
    const TRect oldRect = dragRect_;
    const TWdDock* oldTarget = dropTarget_;
    TPoint p = current_;
    TWdDock* current = w_.CurrentDock();
    if (current && current->DragSplitting) {
        dropTarget_ = current;
    } else {
        dropTarget_ = nullptr;
        if (dockedOnce_ && !ctrlDown_)
            for (const Target& t : targets_) {
                if (!t.dock || !WdInDockingZone(p, t.screen, t.dock->IsVertical(), t.size, grab_))
                    continue;
                bool accept = true;
                if (t.dock->OnRequestDock) t.dock->OnRequestDock(t.dock, &w_, accept);
                if (accept) {
                    dropTarget_ = t.dock;
                    break;
                }
            }
    }
    const TRect work = MonitorRectOfPoint(p, true);
    if (!dropTarget_) {
        p.X = std::clamp(p.X, work.Left, std::max(work.Left, work.Right - 1));
        p.Y = std::clamp(p.Y, work.Top, std::max(work.Top, work.Bottom - 1));
    }
    const Target* target = TargetOf(dropTarget_);
    dragRect_ = target ? WdDragRectAt(p, target->size, grab_) : TRect{};
    TPoint border;
    w_.FloatingBorderSizeOf(border);
    if (!dropTarget_ && target) {
        const TPoint nc = w_.FloatingNCSizeOf();
        dragRect_ = WdKeepFloatingReachable(dragRect_, work, border, nc.Y - border.Y);
    }
    if (cannotFloat_ && !dropTarget_) {
        dragRect_ = TRect{};
        ShowCursor(crNo);
    } else if (current && current->DragSplitting) {
        ShowCursor(current->IsVertical() ? crSizeNS : crSizeWE);
    } else {
        ShowCursor(startCursorShape_);
    }
    if (!smooth_) {
        auto frameOf = [&](const TWdDock* dock) {
            return dock ? TSize{1, 1} : TSize{border.X, border.Y};
        };
        XorHalftoneFrame(*overlay_, dragRect_.IsEmpty() ? nullptr : &dragRect_,
                         oldRect.IsEmpty() ? nullptr : &oldRect, frameOf(dropTarget_),
                         frameOf(oldTarget));
    } else if (!dragRect_.IsEmpty()) {
        DropAt(dragRect_);
    }
}

void TWdDragLoop::DropAt(const TRect& rect) {
    if (TWdDock* dock = dropTarget_) {
        const Target* target = TargetOf(dock);
        const TRect r = OffsetRect(rect, -target->screen.Left, -target->screen.Top);
        const bool vertical = dock->IsVertical();
        TWdRowChoice choice{w_.DockRow(), false};
        if (!dock->DragSplitting) {
            const int centre = vertical ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
            choice = WdChooseRow(centre, target->rowSizes, w_.FullSize());
            if (choice.Insert) canSplit_ = false;
        }
        if (canSplit_) {
            if (dock == startDock_ && choice.Row == startRow_) {
                const int travel = vertical ? previousCursor_.Y - startCursor_.Y
                                            : previousCursor_.X - startCursor_.X;
                if (std::abs(travel) > 9) {
                    canSplit_ = false;
                    dock->DragSplitting = true;
                    ShowCursor(vertical ? crSizeNS : crSizeWE);
                }
            } else {
                canSplit_ = false;
            }
        }
        w_.InsertRowBefore = choice.Insert;
        dock->BeginArrange();
        w_.StoreDockPlace(choice.Row, vertical ? r.Top : r.Left);
        if (!smooth_) dock->ApplyNewPositions = true;
        try {
            if (w_.Parent() != dock) w_.SetParent(dock);
        } catch (...) {
            w_.InsertRowBefore = false;
            dock->EndArrange();
            throw;
        }
        dock->EndArrange();
        dock->LayOutRows();
        w_.InsertRowBefore = false;
        if (smooth_)
            // The rows the layout gave stand, so that the next step does not find a window that
            // a row insertion moved still asking for its old row.
            for (TWdCustomDockableWindow* member : dock->DockList())
                if (member->Parent() == dock && member->EffectiveDockRow >= 0)
                    member->StoreDockPlace(member->EffectiveDockRow, member->DockPos());
    } else {
        canSplit_ = false;
        w_.FloatingPosition = {rect.Left, rect.Top};
        if (w_.Floating() && w_.FloatParent()) {
            TWdFloatingWindowParent* fp = w_.FloatParent();
            fp->SetBounds(rect.Left, rect.Top, fp->Width(), fp->Height());
        }
        w_.SetFloating(true);
        w_.MoveOnScreen(true);
    }
    // A window that changed its native window takes the pointer grab anew.
    if (w_.MouseCapture()) {
        w_.SetMouseCapture(false);
        w_.SetMouseCapture(true);
    }
    w_.Invalidate();
}

void TWdDragLoop::Finish(bool accepted) {
    if (finished_) return;
    finished_ = true;
    if (overlay_) overlay_->Clear();
    Screen().SetCursor(screenCursorBefore_);
    if (windowLife_->Freed()) {
        if (startDock_ && !startDockLife_->Freed() && startDock_->DragToolbar == &w_) {
            startDock_->DragToolbar = nullptr;
            startDock_->DragSplitting = false;
        }
        return;
    }
    w_.SmoothDragging = false;
    if (accepted && !dragRect_.IsEmpty()) DropAt(dragRect_);
    if (w_.UseLastDock() && w_.CurrentDock()) w_.SetLastDock(w_.CurrentDock());
    w_.FreeUnusedFloatParent();
    for (TWdDock* dock : {startDock_, w_.CurrentDock()})
        if (dock && dock->DragToolbar == &w_) {
            dock->DragToolbar = nullptr;
            dock->DragSplitting = false;
        }
    if (!w_.Docked()) w_.StoreDockPlace(startRow_, startPos_);
}

// ---- The loop
// -------------------------------------------------------------------------------------

void WdRunDragLoop(TWdCustomDockableWindow& window, TPoint clientPoint) {
    const TPoint cursor = window.ClientToScreen(clientPoint);
    const bool ctrl = KeyboardShiftState() & ShiftBit(ssCtrl);
    TWdDragLoop drag(window, clientPoint, cursor, ctrl);
    drag.Begin();
    bool accepted = false;
    TTrackingLoop loop(&window);
    loop.Run([&](const TTrackEvent& e) -> TTrackResult {
        switch (e.Kind) {
        case teKeyDown:
        case teKeyUp:
            if (e.Key == VK_CONTROL)
                drag.SetCtrlDown(e.Kind == teKeyDown);
            else if (e.Key == VK_ESCAPE && e.Kind == teKeyDown)
                loop.End();
            return trEat;
        case teChar:
            return trEat;
        case teMouseMove:
            drag.MouseMovedTo(e.ScreenPos);
            return trEat;
        case teMouseDown:
            if (e.Button == mbLeft) loop.End();
            return trEat;
        case teMouseUp:
            if (e.Button == mbLeft) {
                accepted = true;
                loop.End();
            }
            return trEat;
        default:
            return trDispatch;
        }
    });
    drag.Finish(accepted);
}
