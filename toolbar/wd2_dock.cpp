#include "toolbar/wd2_dock.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/core/persistent.h"
#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_dockable.h"

namespace {

// One window's share of a layout run.
struct RowRecord {
    TWdCustomDockableWindow* window = nullptr;
    int requestRow = 0;
    int row = -1;
    int position = 0;
    int size = 0;
    int fullSize = 0;
    int minSize = 0;
    int gap = 0;
    int overlap = 0;
    TWdShrinkMode shrinkMode = wdsmNone;
    bool needArrange = false;
};

bool IsChevron(const RowRecord& r) {
    return r.shrinkMode == wdsmChevron;
}

} // namespace

// ---- TWdDock
// --------------------------------------------------------------------------------------

TWdDock::TWdDock(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetAlign(alTop);
}

TWdDock::~TWdDock() {
    if (background_) background_->UnregisterChanges(&TWdDock::BackgroundChanged, this);
    // Windows still listed must not call back into a dock that is going.
    std::vector<TWdCustomDockableWindow*> windows = dockList_;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWdCustomDockableWindow*>(Controls(i))) AppendToList(windows, w);
    for (TWdCustomDockableWindow* w : windows) {
        w->ForgetDock(this);
        RemoveFreeNotification(w);
    }
    dockList_.clear();
    visibleList_.clear();
}

const TTypeInfo& TypeInfoWdDockPosition() {
    static const TTypeInfo& t =
        DefineEnumType("TWdDockPosition", {"dpTop", "dpBottom", "dpLeft", "dpRight"});
    return t;
}

const TTypeInfo& TypeInfoWdDockableTo() {
    static const TTypeInfo& t = DefineSetType("TWdDockableTo", TypeInfoWdDockPosition());
    return t;
}

void TWdDock::RegisterProperties(TClassBuilder<TWdDock>& b) {
    using D = TWdDock;
    static const TTypeInfo& boundLine =
        DefineEnumType("TWdDockBoundLinesValues", {"blTop", "blBottom", "blLeft", "blRight"});
    static const TTypeInfo& boundLines = DefineSetType("TWdDockBoundLines", boundLine);
    b.Add("AllowDrag", &D::AllowDrag, &D::SetAllowDrag).Default(1);
    b.Add("Background", TypeInfoOfClass(TWdBasicBackground::StaticClass()), &D::Background,
          &D::SetBackground);
    b.Add("BackgroundOnToolbars", &D::BackgroundOnToolbars, &D::SetBackgroundOnToolbars).Default(1);
    b.Add("BoundLines", boundLines, &D::BoundLines, &D::SetBoundLines).Default(0);
    b.Publish("Color").Default(clBtnFace);
    b.Add("FixAlign", &D::FixAlign, &D::SetFixAlign).Default(0);
    b.Add("LimitToOneRow", &D::LimitToOneRow, &D::SetLimitToOneRow).Default(0);
    b.Add("Position", TypeInfoWdDockPosition(), &D::Position, &D::SetPosition).Default(dpTop);
    b.Add("OnInsertRemoveBar", DefineMethodType("TWdInsertRemoveEvent"), &D::OnInsertRemoveBar,
          &D::OnInsertRemoveBar);
    b.Add("OnRequestDock", DefineMethodType("TWdRequestDockEvent"), &D::OnRequestDock,
          &D::OnRequestDock);
}

bool TWdDock::DockAllowsDrag() {
    return allowDrag_;
}

void TWdDock::PaintDockBackground(TCanvas& canvas, const TRect& rect) {
    if (background_) background_->Draw(canvas, rect);
}

bool TWdDock::DockBackgroundInUse() {
    return background_ && background_->InUse();
}

void TWdDock::SetAllowDrag(bool value) {
    if (value == allowDrag_) return;
    allowDrag_ = value;
    // The drag handle appears or goes.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWdCustomDockableWindow*>(Controls(i))) w->RecalcNCArea();
    LayOutRows();
}

void TWdDock::BackgroundChanged(void* data) {
    static_cast<TWdDock*>(data)->RepaintWithToolbars();
}

void TWdDock::SetBackground(TWdBasicBackground* value) {
    if (value == background_) return;
    if (background_) {
        background_->UnregisterChanges(&TWdDock::BackgroundChanged, this);
        background_->RemoveFreeNotification(this);
    }
    background_ = value;
    if (background_) {
        background_->FreeNotification(this);
        background_->RegisterChanges(&TWdDock::BackgroundChanged, this);
    }
    RepaintWithToolbars();
}

void TWdDock::SetBackgroundOnToolbars(bool value) {
    if (value == backgroundOnToolbars_) return;
    backgroundOnToolbars_ = value;
    RepaintWithToolbars();
}

void TWdDock::RepaintWithToolbars() {
    InvalidateNonClient();
    for (TWdCustomDockableWindow* w : visibleList_)
        w->InvalidateNonClient();
}

void TWdDock::SetBoundLines(TWdDockBoundLines value) {
    if (value == boundLines_) return;
    boundLines_ = value;
    RecalcNonClientSize();
    LayOutRows();
}

void TWdDock::RecalcNonClientSize() {
    TBorderWidths b;
    b.Left = (boundLines_ & BoundLineBit(blLeft)) ? 1 : 0;
    b.Right = (boundLines_ & BoundLineBit(blRight)) ? 1 : 0;
    b.Top = (boundLines_ & BoundLineBit(blTop)) ? 1 : 0;
    b.Bottom = (boundLines_ & BoundLineBit(blBottom)) ? 1 : 0;
    nonClientWidth_ = b.Left + b.Right;
    nonClientHeight_ = b.Top + b.Bottom;
    SetNonClientBorders(b);
}

void TWdDock::SetFixAlign(bool value) {
    if (value == fixAlign_) return;
    fixAlign_ = value;
    LayOutRows();
}

void TWdDock::SetLimitToOneRow(bool value) {
    if (value == limitToOneRow_) return;
    limitToOneRow_ = value;
    LayOutRows();
}

void TWdDock::SetPosition(TWdDockPosition value) {
    if (value == position_) return;
    if (ControlCount() > 0)
        throw EInvalidOperation("Cannot change Position of a TWdDock if it already contains "
                                "controls");
    position_ = value;
    static constexpr TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
    SetAlign(aligns[value]);
}

void TWdDock::SetParent(TWinControl* parent) {
    if (dynamic_cast<TWdCustomDockableWindow*>(parent) || dynamic_cast<TWdDock*>(parent))
        throw EInvalidOperation("A TWdDock control cannot be placed inside a tool window or "
                                "another TWdDock");
    TCustomControl::SetParent(parent);
}

void TWdDock::Loaded() {
    TCustomControl::Loaded();
    LayOutRows();
}

void TWdDock::ControlsAligned() {
    LayOutRows();
}

void TWdDock::BeginArrange() {
    ++arrangeLock_;
}

void TWdDock::EndArrange() {
    if (--arrangeLock_ == 0 && ArrangeNeeded) LayOutRows();
}

void TWdDock::ChangeDockList(bool add, TWdCustomDockableWindow* window) {
    const bool listed = std::find(dockList_.begin(), dockList_.end(), window) != dockList_.end();
    if (add && !listed) {
        dockList_.push_back(window);
        window->FreeNotification(this);
    } else if (!add && listed) {
        DeleteFromList(dockList_, window);
        window->RemoveFreeNotification(this);
    }
    ToolbarVisibilityChanged(window, false);
}

void TWdDock::ToolbarVisibilityChanged(TWdCustomDockableWindow* window, bool leaving) {
    // Only a member can be shown: a window that has just left the dock list (a freed one, too,
    // whose free notice the dock no longer hears) must not stay behind in the visible list.
    const bool member = std::find(dockList_.begin(), dockList_.end(), window) != dockList_.end();
    const bool belongs = !leaving && member && window->Parent() == this && window->Visible();
    const bool listed =
        std::find(visibleList_.begin(), visibleList_.end(), window) != visibleList_.end();
    if (belongs == listed) return;
    if (belongs)
        visibleList_.push_back(window);
    else
        DeleteFromList(visibleList_, window);
    LayOutRows();
    if (OnInsertRemoveBar) OnInsertRemoveBar(this, belongs, window);
}

bool TWdDock::HasVisibleToolbars() const {
    const bool designing = HasState(csDesigning);
    for (TWdCustomDockableWindow* w : dockList_)
        if (w->Parent() == this && (w->Visible() || designing)) return true;
    return false;
}

int TWdDock::GetRowSize(int row, bool* fullSize) const {
    if (fullSize) *fullSize = false;
    if (row < 0) return 0;
    int result = 0;
    for (TWdCustomDockableWindow* w : dockList_) {
        if (w->Parent() != this || !w->Visible() || w->EffectiveDockRow != row) continue;
        result = std::max(result, IsVertical() ? w->Width() : w->Height());
        if (fullSize) *fullSize = w->FullSize();
    }
    return result;
}

int TWdDock::RowThicknessOfOthers(int row, const TWdCustomDockableWindow* window) const {
    if (row < 0) return 0;
    int result = 0;
    for (TWdCustomDockableWindow* w : dockList_)
        if (w != window && w->Parent() == this && w->Visible() && w->EffectiveDockRow == row)
            result = std::max(result, w->LastRowSize);
    return result;
}

int TWdDock::GetHighestRow(bool effective) const {
    int result = -1;
    for (TWdCustomDockableWindow* w : dockList_)
        result = std::max(result, effective ? w->EffectiveDockRow : w->DockRow());
    return result;
}

int TWdDock::GetRowAtPos(int pos) const {
    const int highest = GetHighestRow(true);
    int total = 0;
    for (int row = 0; row <= highest; ++row) {
        total += GetRowSize(row);
        if (total > pos) return row;
    }
    return highest + 1;
}

void TWdDock::SetDockSize(int width, int height) {
    int left = Left(), top = Top();
    switch (Align()) {
    case alBottom:
        top = Top() + Height() - height;
        break;
    case alRight:
        left = Left() + Width() - width;
        break;
    case alNone:
    case alTop:
    case alLeft:
        break;
    default:
        return;
    }
    SetBounds(left, top, width, height);
}

void TWdDock::LayOutRows() {
    if (arrangeLock_ > 0 || HasState(csLoading)) {
        ArrangeNeeded = true;
        return;
    }
    ++arrangeLock_;
    struct Unlock {
        TWdDock& dock;
        ~Unlock() {
            --dock.arrangeLock_;
            dock.ArrangeNeeded = false;
            dock.ApplyNewPositions = false;
        }
    } unlock{*this};

    const bool vertical = IsVertical();
    auto setThickness = [&](int thickness) {
        if (vertical)
            SetDockSize(thickness, Height());
        else
            SetDockSize(Width(), thickness);
    };
    if (!HasVisibleToolbars()) {
        setThickness(HasState(csDesigning) ? 9 : fixAlign_ ? 1 : 0);
        return;
    }
    const int extent =
        std::max(0, vertical ? Height() - nonClientHeight_ : Width() - nonClientWidth_);

    for (TWdCustomDockableWindow* w : std::vector(dockList_))
        if (w->HasState(csDestroying)) {
            DeleteFromList(dockList_, w);
            DeleteFromList(visibleList_, w);
        }
    if (limitToOneRow_)
        for (TWdCustomDockableWindow* w : dockList_)
            w->SetDockRow(0);

    // Equal keys keep their list order.
    std::vector<TWdCustomDockableWindow*> work = dockList_;
    const auto dragIt = std::find(work.begin(), work.end(), DragToolbar);
    const auto dragIndexBefore = dragIt - work.begin();
    auto byRowPos = [](TWdCustomDockableWindow* a, TWdCustomDockableWindow* b) {
        if (a->DockRow() != b->DockRow()) return a->DockRow() < b->DockRow();
        return a->DockPos() < b->DockPos();
    };
    std::stable_sort(work.begin(), work.end(), byRowPos);
    if (DragToolbar && dragIt != work.end() && DragSplitting) {
        std::erase(work, DragToolbar);
        work.insert(work.begin() + std::min<std::ptrdiff_t>(
                                       dragIndexBefore, static_cast<std::ptrdiff_t>(work.size())),
                    DragToolbar);
    }
    std::stable_sort(visibleList_.begin(), visibleList_.end(), byRowPos);

    const bool designing = HasState(csDesigning);
    int highest = -1;
    for (TWdCustomDockableWindow* w : dockList_)
        highest = std::max(highest, w->DockRow());
    std::vector<RowRecord> recs(work.size());
    for (std::size_t i = 0; i < work.size(); ++i) {
        TWdCustomDockableWindow* w = work[i];
        RowRecord& r = recs[i];
        r.window = w;
        r.requestRow = w->DockRow();
        r.row = (w->Parent() == this && (w->Visible() || designing)) ? w->DockRow() : -1;
        r.position = w->DockPos();
    }

    // A window that asks for a row to itself pushes the others of its row down.
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row <= highest; ++row) {
            for (RowRecord& r : recs) {
                if (r.requestRow != row) continue;
                const bool wants = pass == 0 ? (r.window->InsertRowBefore && !limitToOneRow_)
                                             : r.window->FullSize();
                if (!wants) continue;
                bool shared = false;
                for (const RowRecord& o : recs)
                    shared = shared || (&o != &r && o.requestRow == r.requestRow);
                if (!shared) continue;
                for (RowRecord& o : recs) {
                    if (&o == &r) continue;
                    if (o.requestRow >= row) ++o.requestRow;
                    if (o.row >= row) ++o.row;
                }
                ++highest;
            }
        }
    }

    for (int row = 0; row <= highest;) {
        bool requested = false;
        for (const RowRecord& r : recs)
            requested = requested || r.requestRow == row;
        if (requested) {
            ++row;
            continue;
        }
        for (RowRecord& r : recs) {
            if (r.requestRow > row) --r.requestRow;
            if (r.row > row) --r.row;
        }
        --highest;
    }

    for (int j = 0; j <= highest; ++j) {
        std::vector<RowRecord*> row;
        int sumFull = 0, minSum = 0;
        for (std::size_t i = 0; i < recs.size(); ++i) {
            RowRecord& r = recs[i];
            if (r.row != j) continue;
            TPoint base, nc;
            r.window->BaseSizeOf(base);
            r.window->DockedNCSizeOf(nc);
            r.fullSize = vertical ? base.Y + nc.Y : base.X + nc.X;
            r.size = r.fullSize;
            r.shrinkMode = r.window->ShrinkModeOf();
            TPoint minSize;
            r.window->MinRowSizeOf(minSize);
            r.minSize = std::min(vertical ? minSize.Y : minSize.X, r.fullSize);
            minSum += IsChevron(r) ? r.minSize : r.fullSize;
            if (!row.empty() && minSum > extent && !limitToOneRow_) {
                for (std::size_t k = i; k < recs.size(); ++k) {
                    if (recs[k].requestRow >= j) ++recs[k].requestRow;
                    if (recs[k].row >= j) ++recs[k].row;
                }
                ++highest;
                break;
            }
            sumFull += r.fullSize;
            row.push_back(&r);
        }
        int excess = sumFull - extent;

        int e = 0, s = 0, m = 0, p = 0, dragDesired = 0;
        int dragIndex = -1;
        for (std::size_t k = 0; k < row.size(); ++k) {
            RowRecord& r = *row[k];
            int d = (k == 0 && (r.window->FullSize() || r.window->Stretch())) ? 0 : r.position + s;
            if (r.window == DragToolbar) {
                dragDesired = d;
                dragIndex = static_cast<int>(k);
            }
            d = std::max(d, m);
            if (e < d) {
                if (excess > 0)
                    s += d - e;
                else
                    r.gap = d - e;
                e = d;
            } else if (d < p) {
                r.overlap = p - d;
            }
            e += r.size;
            p = d + r.size;
            m += r.minSize;
        }

        // Removes up to amount from the gaps of row[0..last], nearest first; what it took.
        auto trimGaps = [&](int last, int amount) {
            int taken = 0;
            for (int k = last; k >= 0 && amount > 0; --k) {
                const int t = std::min(row[static_cast<std::size_t>(k)]->gap, amount);
                row[static_cast<std::size_t>(k)]->gap -= t;
                amount -= t;
                taken += t;
            }
            return taken;
        };
        if (excess < 0 && dragIndex > 0) {
            int used = 0;
            for (int k = 0; k < dragIndex; ++k)
                used +=
                    row[static_cast<std::size_t>(k)]->gap + row[static_cast<std::size_t>(k)]->size;
            const int t = used - dragDesired;
            if (t > 0) {
                const int taken = trimGaps(dragIndex - 1, t);
                if (static_cast<std::size_t>(dragIndex + 1) < row.size())
                    row[static_cast<std::size_t>(dragIndex + 1)]->gap += taken;
            }
        }
        if (!row.empty()) {
            int used = 0;
            for (RowRecord* r : row)
                used += r->gap + r->size;
            if (used > extent) trimGaps(static_cast<int>(row.size()) - 1, used - extent);
        }

        if (excess > 0) {
            int accumulated = 0;
            for (std::size_t k = 0; k < row.size(); ++k) {
                RowRecord& r = *row[k];
                if (row.size() > 1 && r.window == DragToolbar) DragCanSplit = true;
                accumulated = std::min(accumulated + r.overlap, excess);
                bool dragShrunk = false;
                // The earlier records give way, the nearest first: a toolbar dragged into its
                // predecessor shrinks the predecessor, not itself.
                for (std::size_t b = k; b-- > 0 && accumulated > 0 && !dragShrunk;) {
                    RowRecord& o = *row[b];
                    if (!IsChevron(o)) continue;
                    const int give = std::min(accumulated, o.size - o.minSize);
                    o.size -= give;
                    excess -= give;
                    accumulated -= give;
                    dragShrunk = o.window == DragToolbar && give > 0;
                }
            }
        }
        for (std::size_t k = row.size(); k-- > 0 && excess > 0;) {
            RowRecord& r = *row[k];
            if (r.shrinkMode == wdsmNone || (r.shrinkMode == wdsmWrap && row.size() != 1)) continue;
            const int give = std::min(r.size - r.minSize, excess);
            r.size -= give;
            excess -= give;
        }

        int total = 0;
        for (std::size_t k = 0; k < row.size(); ++k) {
            RowRecord& r = *row[k];
            const bool full = r.window->FullSize(), stretch = r.window->Stretch();
            if (full || stretch) {
                r.size += r.gap;
                r.gap = 0;
            }
            total += r.gap;
            if (full) r.size = std::max(r.size, extent);
            if (stretch) {
                if (k + 1 < row.size()) {
                    r.size += row[k + 1]->gap;
                    row[k + 1]->gap = 0;
                } else {
                    r.size = std::max(r.size, extent - total);
                }
            }
            r.position = total;
            total += r.size;
        }
    }

    for (RowRecord& r : recs) {
        r.window->EffectiveDockRow = r.requestRow;
        r.window->EffectiveDockPos = r.position;
        if (ApplyNewPositions) {
            r.window->SetDockRow(r.window->EffectiveDockRow);
            r.window->SetDockPos(r.window->EffectiveDockPos);
        }
    }
    if (ApplyNewPositions) dockList_ = work;

    int offset = 0;
    for (int j = 0; j <= highest; ++j) {
        int thickness = 0;
        for (RowRecord& r : recs) {
            if (r.row != j) continue;
            TWdCustomDockableWindow* w = r.window;
            const int newCurrent = r.size >= r.fullSize ? 0 : r.size;
            TPoint content;
            if (r.shrinkMode != wdsmNone && newCurrent != w->CurrentSize) {
                w->CurrentSize = newCurrent;
                w->ComputeContentSize(false, vertical ? dtLeftRight : dtTopBottom, content, this,
                                      false);
                r.needArrange = true;
            } else if (r.shrinkMode == wdsmWrap && r.size < r.fullSize) {
                content = {w->Width() - w->NonClientWidth(), w->Height() - w->NonClientHeight()};
            } else {
                w->BaseSizeOf(content);
            }
            w->LastRowSize = vertical ? content.X : content.Y;
            thickness = std::max(thickness, w->LastRowSize);
        }
        if (thickness > 0) thickness += 4;
        for (RowRecord& r : recs) {
            if (r.row != j) continue;
            TWdCustomDockableWindow* w = r.window;
            const int keep = w->CurrentSize;
            if (vertical)
                w->SetBounds(offset, r.position, thickness, r.size);
            else
                w->SetBounds(r.position, offset, r.size, thickness);
            // Sizing the window may lay it out again, which forgets the granted size.
            w->CurrentSize = keep;
            if (r.needArrange) w->Arrange();
            w->CurrentSize = keep;
        }
        offset += thickness;
    }
    if (vertical)
        SetDockSize(offset + nonClientWidth_, Height());
    else
        SetDockSize(Width(), offset + nonClientHeight_);
}

bool TWdDock::SysKeyMenu(char16_t ch) {
    for (TWdCustomDockableWindow* w : std::vector(dockList_))
        if (w->MenuEvents() && w->Floating() && w->Showing() && w->Enabled() && w->SysKeyMenu(ch))
            return true;
    return false;
}

bool TWdDock::DialogKey(std::uint16_t key, TShiftState shift) {
    for (TWdCustomDockableWindow* w : std::vector(dockList_))
        if (w->MenuEvents() && w->Floating() && w->Showing() && w->Enabled() &&
            w->DialogKey(key, shift))
            return true;
    return TCustomControl::DialogKey(key, shift);
}

bool TWdDock::DialogChar(char16_t ch) {
    for (TWdCustomDockableWindow* w : std::vector(dockList_))
        if (w->MenuEvents() && w->Floating() && w->Showing() && w->Enabled() && w->DialogChar(ch))
            return true;
    return TCustomControl::DialogChar(ch);
}

void TWdDock::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (component == background_) background_ = nullptr;
        if (auto* w = dynamic_cast<TWdCustomDockableWindow*>(component)) {
            DeleteFromList(dockList_, w);
            DeleteFromList(visibleList_, w);
        }
    }
    TCustomControl::Notification(component, operation);
}

void TWdDock::PaintNonClient(TCanvas& canvas) {
    const int w = Width(), h = Height();
    auto line = [&](const TRect& r, TColor color) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(color);
        canvas.FillRect(r);
    };
    if (boundLines_ && (HasState(csDesigning) || HasVisibleToolbars())) {
        if (boundLines_ & BoundLineBit(blTop)) line({0, 0, w, 1}, clBtnShadow);
        if (boundLines_ & BoundLineBit(blLeft)) line({0, 0, 1, h}, clBtnShadow);
        if (boundLines_ & BoundLineBit(blBottom)) line({0, h - 1, w, h}, clBtnHighlight);
        if (boundLines_ & BoundLineBit(blRight)) line({w - 1, 0, w, h}, clBtnHighlight);
    }
}

void TWdDock::Paint() {
    const TRect client = ClientRect();
    TCanvas& canvas = *Canvas();
    if (DockBackgroundInUse()) {
        // One pattern across adjacent docks and their toolbars: anchored at the parent's
        // client origin.
        PaintDockBackground(canvas,
                            {-Left(), -Top(), client.Right - Left(), client.Bottom - Top()});
    } else {
        canvas.Brush().SetColor(Color());
        canvas.Brush().SetStyle(bsSolid);
        canvas.FillRect(client);
    }
    if (HasState(csDesigning)) {
        canvas.Pen().SetColor(clBtnShadow);
        canvas.Pen().SetStyle(psDot);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(client);
    }
}

TWdDockType DockTypeOf(const TWdDock* dock, bool floating) {
    if (floating) return dtFloating;
    if (!dock) return dtNotDocked;
    return dock->IsVertical() ? dtLeftRight : dtTopBottom;
}

void RegisterWdDockClasses() {
    RegisterClasses<TWdDock>();
}
