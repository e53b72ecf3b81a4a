// The design surface's mouse: hover, press, the drag steps and release.

#include "designer/surface/design_gestures.h"

#include <algorithm>
#include <cmath>

#include "designer/surface/band_landing.h"
#include "designer/surface/design_workspace.h"
#include "designer/surface/inplace_memo.h"
#include "designer/surface/surface_p.h"
#include "platform/core/numbers.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "report/band.h"
#include "report/component.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/view.h"

namespace {

bool IsBand(const TpgwComponent* o) {
    return dynamic_cast<const TpgwBand*>(o) != nullptr;
}
bool IsVerticalBand(const TpgwComponent* o) {
    auto* b = dynamic_cast<const TpgwBand*>(o);
    return b && b->Vertical();
}
bool IsHorizontalBand(const TpgwComponent* o) {
    auto* b = dynamic_cast<const TpgwBand*>(o);
    return b && !b->Vertical();
}
bool IsLine(const TpgwComponent* o) {
    return dynamic_cast<const TpgwCustomLineView*>(o) != nullptr;
}
// A line whose signed size is its direction.
bool IsDiagonalLine(const TpgwComponent* o) {
    auto* l = dynamic_cast<const TpgwLineView*>(o);
    return l && l->Diagonal();
}
bool IsContainer(const TpgwComponent* o) {
    return (o->ObjectTraits() & TpgwObjectTraits::HoldsObjects) != 0;
}
bool IsReportComponent(const TpgwComponent* o) {
    return dynamic_cast<const TpgwReportComponent*>(o) != nullptr;
}

// The signed distance of (x, y) from a diagonal line, as the hit test and the rubber band see it.
double LineSide(const TpgwComponent* o, double x, double y) {
    const double k = o->Height() / o->Width();
    return (k * (x - o->AbsLeft()) - (y - o->AbsTop())) * std::cos(std::atan(k));
}

bool OnHandle(double x, double y, double hx, double hy) {
    return hx - 2 <= x && x <= hx + 3 && hy - 2 <= y && y <= hy + 3;
}

// Overlap of closed intervals; touching counts.
bool Touches(double a1, double a2, double b1, double b2) {
    return a1 <= b2 && b1 <= a2;
}

TpgwRect Normalised(double l, double t, double r, double b) {
    return TpgwRect{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

TpgwRect AbsRect(const TpgwComponent* o) {
    return Normalised(o->AbsLeft(), o->AbsTop(), o->AbsLeft() + o->Width(),
                      o->AbsTop() + o->Height());
}

void GrowBandToChildren(TpgwComponent* band) {
    for (const TpgwComponent* c : band->Objects()) {
        if (IsVerticalBand(band))
            band->SetWidth(std::max(band->Width(), c->Left() + c->Width()));
        else
            band->SetHeight(std::max(band->Height(), c->Top() + c->Height()));
    }
}

} // namespace

TCursor HandleCursor(TpgwHandleKind kind) {
    switch (kind) {
    case hkTopLeft:
    case hkBottomRight:
        return crSizeNWSE;
    case hkTopRight:
    case hkBottomLeft:
        return crSizeNESW;
    case hkLeft:
    case hkRight:
        return crSizeWE;
    case hkTop:
    case hkBottom:
        return crSizeNS;
    case hkLineStart:
    case hkLineEnd:
        return crCross;
    default:
        return crDefault;
    }
}

TpgwHandleKind MirrorHandle(TpgwHandleKind kind, bool horizontally, bool vertically) {
    if (horizontally) {
        switch (kind) {
        case hkTopLeft:
            kind = hkTopRight;
            break;
        case hkBottomRight:
            kind = hkBottomLeft;
            break;
        case hkTopRight:
            kind = hkTopLeft;
            break;
        case hkBottomLeft:
            kind = hkBottomRight;
            break;
        case hkRight:
            kind = hkLeft;
            break;
        case hkLeft:
            kind = hkRight;
            break;
        default:
            break;
        }
    }
    if (vertically) {
        switch (kind) {
        case hkTopLeft:
            kind = hkBottomLeft;
            break;
        case hkBottomRight:
            kind = hkTopRight;
            break;
        case hkTopRight:
            kind = hkBottomRight;
            break;
        case hkBottomLeft:
            kind = hkTopLeft;
            break;
        case hkTop:
            kind = hkBottom;
            break;
        case hkBottom:
            kind = hkTop;
            break;
        default:
            break;
        }
    }
    return kind;
}

bool HitsObject(const TpgwComponent* o, double x, double y, double bandCaptionHeight) {
    const double w = o->Width(), h = o->Height();
    const TpgwRect r = AbsRect(o);
    if (IsDiagonalLine(o) && w != 0 && h != 0) {
        return r.Left - 5 <= x && x <= r.Right + 5 && r.Top - 5 <= y && y <= r.Bottom + 5 &&
               std::fabs(LineSide(o, x, y)) < 5;
    }
    const double mx = w == 0 ? 4 : 0;
    const double my = w != 0 && h == 0 ? 4 : 0;
    double left = mx, upper = my;
    if (IsHorizontalBand(o)) upper = bandCaptionHeight;
    if (IsVerticalBand(o)) left = bandCaptionHeight;
    return r.Left - left <= x && x <= r.Right + mx && r.Top - upper <= y && y <= r.Bottom + my;
}

bool NearObject(const TpgwComponent* o, double x, double y) {
    TpgwRect r = AbsRect(o);
    if (o->Width() == 0) {
        r.Left -= 4;
        r.Right += 4;
    } else {
        r.Top -= 4;
        r.Bottom += 4;
    }
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

// ---- TpgwDesignGestures

TpgwDesignGestures::TpgwDesignGestures(TpgwDesignerWorkspace& surface) : ws_(surface) {}

void TpgwDesignGestures::showPosition(const TpgwRect& r) {
    if (ws_.OnShowPosition) ws_.OnShowPosition(r);
}

void TpgwDesignGestures::stepPosition(const TpgwRect& r) {
    stepShown_ = true;
    stepRect_ = r;
}

void TpgwDesignGestures::showSelectionBounds(int x, int y) {
    if (ws_.SelectionCount() == 0)
        showPosition(TpgwRect{x / ws_.Scale(), y / ws_.Scale(), 0, 0});
    else
        showPosition(ws_.SelectionBounds());
}

bool TpgwDesignGestures::idle() const {
    return ws_.Locked() || !ws_.Selection() || !ws_.PageObjects() || !ws_.Page();
}

bool TpgwDesignGestures::sameSelection(const TpgwObjectList& copy) const {
    return ws_.Selection() && *ws_.Selection() == copy;
}

void TpgwDesignGestures::selectOnly(TpgwComponent* object) {
    ws_.Selection()->clear();
    ws_.Selection()->push_back(object);
}

TpgwComponent* TpgwDesignGestures::ObjectAt(double x, double y, bool& container) const {
    container = false;
    TpgwObjectList* objects = ws_.PageObjects();
    if (!objects) return nullptr;
    for (auto it = objects->rbegin(); it != objects->rend(); ++it) {
        TpgwComponent* o = *it;
        if (!IsReportComponent(o) || !HitsObject(o, x, y, ws_.BandCaptionHeight())) continue;
        container = IsContainer(o);
        return o;
    }
    return nullptr;
}

void TpgwDesignGestures::hover(TShiftState shift, double x, double y, int px, int py) {
    std::uint8_t mode = ws_.Mode();
    TCursor cursor = crDefault;
    const int count = ws_.SelectionCount();
    handle_ = hkNone;
    if (count == 1) {
        const TpgwComponent* o = ws_.Selection()->front();
        const double l = o->AbsLeft(), t = o->AbsTop(), w = o->Width(), h = o->Height();
        const struct {
            TpgwHandleKind kind;
            double hx, hy;
        } handles[] = {{hkTopLeft, l, t},           {hkBottomRight, l + w, t + h},
                       {hkTopRight, l + w, t},      {hkBottomLeft, l, t + h},
                       {hkRight, l + w, t + h / 2}, {hkLeft, l, t + h / 2},
                       {hkTop, l + w / 2, t},       {hkBottom, l + w / 2, t + h}};
        for (const auto& hd : handles)
            if (OnHandle(x, y, hd.hx, hd.hy)) {
                handle_ = hd.kind;
                break;
            }
        if (IsLine(o)) {
            const TpgwHandleKind k = handle_;
            if (IsDiagonalLine(o))
                handle_ = k == hkTopLeft ? hkLineStart : k == hkBottomRight ? hkLineEnd : hkNone;
            else if (w == 0)
                handle_ = (k == hkTopLeft || k == hkTopRight)         ? hkTop
                          : (k == hkBottomRight || k == hkBottomLeft) ? hkBottom
                                                                      : hkNone;
            else if (h == 0)
                handle_ = (k == hkTopLeft || k == hkBottomLeft)     ? hkLeft
                          : (k == hkTopRight || k == hkBottomRight) ? hkRight
                                                                    : hkNone;
        }
        mode = handle_ != hkNone ? mdSize : mdIdle;
        cursor = HandleCursor(handle_);
    } else if (count > 1) {
        const TpgwComponent* br = ws_.BottomRightObject();
        if (br && OnHandle(x, y, br->AbsLeft() + br->Width(), br->AbsTop() + br->Height())) {
            mode = mdGroupScale;
            cursor = crSizeNWSE;
        } else {
            mode = mdIdle;
        }
    }
    if (mode != mdSize && mode != mdGroupScale) {
        cursor = crDefault;
        mode = mdIdle;
        sizedBand_ = nullptr;
        if (TpgwObjectList* objects = ws_.PageObjects())
            for (TpgwComponent* o : *objects) {
                if (!IsBand(o)) continue;
                const bool vertical = IsVerticalBand(o);
                const bool onEdge = vertical ? std::fabs(x - (o->Left() + o->Width())) <= 2
                                             : std::fabs(y - (o->Top() + o->Height())) <= 2;
                if (onEdge) {
                    mode = mdBandSize;
                    cursor = vertical ? crHSplit : crVSplit;
                    sizedBand_ = o;
                    break;
                }
            }
    }
    hoveredMemo_ = nullptr;
    if (ShiftHas(shift, ssAlt)) {
        cursor = crDefault;
        mode = mdIdle;
        if (TpgwObjectList* objects = ws_.PageObjects())
            for (TpgwComponent* o : *objects)
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(o);
                    memo && NearObject(o, x, y)) {
                    hoveredMemo_ = memo;
                    cursor = crIBeam;
                    mode = mdTextHover;
                    break;
                }
    }
    ws_.SetMode(mode);
    ws_.SetCursor(cursor);
    if (mode != mdSize && mode != mdGroupScale)
        if (TpgwObjectList* objects = ws_.PageObjects()) {
            // The container may change the list while it hears of the move.
            const TpgwObjectList copy = *objects;
            for (TpgwComponent* o : copy)
                if (IsContainer(o) && NearObject(o, x, y)) o->DesignMouseMove(&ws_, px, py);
        }
}

void TpgwDesignGestures::startRubberBand(int x, int y) {
    selectOnly(ws_.Page());
    ws_.SetMode(mdRubberBand);
    rubberBand_ = TRect{x, y, x, y};
    rubberBandShown_ = true;
}

void TpgwDesignGestures::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (idle()) return;
    if (skipNextPress_) {
        skipNextPress_ = false;
        return;
    }
    if (TInplaceMemo* editor = ws_.InplaceEditor(); editor && editor->Visible()) editor->EndEdit();
    const TpgwObjectList copy = *ws_.Selection();
    if (TForm* form = ws_.ParentForm()) {
        TWinControl* parent = ws_.Parent();
        if (dynamic_cast<TpgwReportPage*>(ws_.Page())) {
            if (parent && parent->CanFocus()) form->SetActiveControl(parent);
        } else
            form->SetActiveControl(nullptr);
    }
    ws_.SetMouseDownFlag(true);
    movedInGesture_ = false;
    last_ = TpgwPoint{x / ws_.Scale(), y / ws_.Scale()};
    bool selecting = false;
    if (ws_.Mode() == mdIdle && ShiftHas(shift, ssCtrl)) {
        startRubberBand(x, y);
        selecting = true;
    } else if (ws_.Mode() == mdIdle) {
        selecting = true;
        bool container = false;
        TpgwComponent* hit = ObjectAt(last_.X, last_.Y, container);
        if (hit && container) {
            if (hit->DesignMouseDown(&ws_, x, y)) {
                ws_.SetMode(mdContainer);
            } else {
                const auto& parts = hit->ContainedObjects();
                for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                    if ((*it)->Visible() && HitsObject(*it, last_.X, last_.Y, 0)) {
                        hit = *it;
                        break;
                    }
            }
        }
        if (hit) {
            TpgwObjectList& sel = *ws_.Selection();
            auto at = std::find(sel.begin(), sel.end(), hit);
            if (ShiftHas(shift, ssShift)) {
                if (at != sel.end())
                    sel.erase(at);
                else
                    sel.push_back(hit);
            } else if (at == sel.end()) {
                selectOnly(hit);
            }
            if (!sel.empty()) {
                sel.erase(std::remove(sel.begin(), sel.end(), ws_.Page()), sel.end());
                if (sel.empty()) sel.push_back(ws_.Page());
                if (ws_.Mode() != mdContainer) ws_.SetMode(mdMove);
            } else {
                sel.push_back(ws_.Page());
                ws_.SetMode(mdIdle);
            }
        } else {
            startRubberBand(x, y);
        }
    }
    if (ws_.Mode() == mdMove && ws_.SelectionCount() == 1 && IsBand(ws_.Selection()->front()) &&
        ShiftHas(shift, ssAlt))
        ws_.StackBands(false);
    if (ws_.Mode() == mdGroupScale) {
        const TpgwRect b = ws_.SelectionBounds();
        groupStart_ = TpgwRect{b.Left, b.Top, b.Left + b.Right, b.Top + b.Bottom};
        groupNow_ = groupStart_;
        remembered_.clear();
        for (TpgwComponent* o : *ws_.Selection())
            remembered_[o] = TpgwRect{o->AbsLeft(), o->AbsTop(), o->Width(), o->Height()};
    }
    if (ws_.Mode() == mdInsertLine) {
        ws_.InsertInfo.Width = 0;
        ws_.InsertInfo.Height = 0;
    }
    if (selecting) {
        if (sameSelection(copy))
            ws_.Invalidate();
        else
            ws_.NotifySelection();
    }
    if (button == mbRight && ws_.PopupMenu()) {
        ws_.SetMode(mdIdle);
        ws_.SetMouseDownFlag(false);
        rubberBandShown_ = false;
        ws_.Invalidate();
        const TPoint p = ws_.ClientToScreen(TPoint{x, y});
        ws_.PopupMenu()->SetPopupComponent(&ws_);
        ws_.PopupMenu()->Popup(p.X, p.Y);
    }
}

bool TpgwDesignGestures::snap(TShiftState shift, double& dx, double& dy) {
    bool align = ws_.GridAlign;
    if (ShiftHas(shift, ssAlt)) align = !align;
    bool skip = false;
    if (align) {
        if (std::fabs(dx) >= ws_.GridStepX || std::fabs(dy) >= ws_.GridStepY) {
            dx = std::trunc(dx / ws_.GridStepX) * ws_.GridStepX;
            dy = std::trunc(dy / ws_.GridStepY) * ws_.GridStepY;
        } else {
            skip = true;
        }
    }
    if (dx == 0 && dy == 0) skip = true;
    ws_.SnapMovement(dx, dy, skip);
    return !skip;
}

void TpgwDesignGestures::dragMove(TShiftState shift, double x, double y) {
    if (ShiftHas(shift, ssShift)) return;
    double dx = x - last_.X, dy = y - last_.Y;
    if (!snap(shift, dx, dy)) return;
    TpgwObjectList& sel = *ws_.Selection();
    if (!movedInGesture_ && ws_.SelectionCount() == 1 && IsVerticalBand(sel.front())) {
        const TpgwComponent* band = sel.front();
        for (TpgwComponent* o : *ws_.PageObjects())
            if (dynamic_cast<TpgwView*>(o) && o->Left() >= band->Left() - 0.0001 &&
                o->Left() + o->Width() <= band->Left() + band->Width() + 0.0001 &&
                std::find(sel.begin(), sel.end(), o) == sel.end())
                sel.push_back(o);
    }
    movedInGesture_ = true;
    if (!sel.empty() && IsVerticalBand(sel.front())) dy = 0;
    for (TpgwComponent* o : sel) {
        if (o == ws_.Page()) continue;
        o->SetLeft(o->Left() + dx);
        TpgwComponent* parent = o->Parent();
        if (parent && std::find(sel.begin(), sel.end(), parent) != sel.end()) continue;
        const double top = o->Top() + dy;
        if (dynamic_cast<TpgwView*>(o) && o->IsInherited() && parent &&
            (top < -0.0001 || top > parent->Height()))
            continue;
        o->SetTop(top);
    }
    last_.X += dx;
    last_.Y += dy;
    ws_.SetModified(true);
    ws_.Invalidate();
}

void TpgwDesignGestures::dragSize(TShiftState shift, double x, double y) {
    double dx = x - last_.X, dy = y - last_.Y;
    if (!snap(shift, dx, dy) || ws_.SelectionCount() != 1) return;
    TpgwComponent* o = ws_.Selection()->front();
    const TpgwRect before{o->Left(), o->Top(), o->Width(), o->Height()};
    double l = o->Left(), t = o->Top(), w = o->Width(), h = o->Height();
    switch (handle_) {
    case hkTopLeft:
    case hkLineStart:
        l += dx;
        w -= dx;
        t += dy;
        h -= dy;
        break;
    case hkBottomRight:
    case hkLineEnd:
        w += dx;
        h += dy;
        break;
    case hkTopRight:
        t += dy;
        w += dx;
        h -= dy;
        break;
    case hkBottomLeft:
        l += dx;
        w -= dx;
        h += dy;
        break;
    case hkRight:
        w += dx;
        break;
    case hkLeft:
        l += dx;
        w -= dx;
        break;
    case hkTop:
        t += dy;
        h -= dy;
        break;
    case hkBottom:
        h += dy;
        break;
    default:
        break;
    }
    if (!IsDiagonalLine(o)) {
        handle_ = MirrorHandle(handle_, w < 0, h < 0);
        if (w < 0) {
            l += w;
            w = -w;
        }
        if (h < 0) {
            t += h;
            h = -h;
        }
    }
    ws_.SetCursor(HandleCursor(handle_));
    if (l < 0) l = 0;
    o->SetBounds(l, t, w, h);
    TpgwComponent* parent = o->Parent();
    if (dynamic_cast<TpgwView*>(o) && o->IsInherited() && parent &&
        (t < -0.0001 || t > parent->Height()))
        o->SetBounds(before.Left, before.Top, before.Right, before.Bottom);
    if (IsBand(o)) {
        if (handle_ == hkTopLeft || handle_ == hkTopRight || handle_ == hkTop)
            for (TpgwComponent* c : o->Objects())
                c->SetTop(c->Top() - dy);
        GrowBandToChildren(o);
        ws_.StackBands(true);
    }
    last_.X += dx;
    last_.Y += dy;
    ws_.SetModified(true);
    ws_.Invalidate();
    stepPosition(TpgwRect{o->Left(), o->Top(), o->Width(), o->Height()});
}

void TpgwDesignGestures::dragBandSize(TShiftState shift, double x, double y) {
    double dx = x - last_.X, dy = y - last_.Y;
    if (!sizedBand_ || !snap(shift, dx, dy)) return;
    if (IsVerticalBand(sizedBand_))
        sizedBand_->SetWidth(sizedBand_->Width() + dx);
    else
        sizedBand_->SetHeight(sizedBand_->Height() + dy);
    GrowBandToChildren(sizedBand_);
    ws_.StackBands(true);
    last_.X += dx;
    last_.Y += dy;
    ws_.SetModified(true);
    ws_.Invalidate();
    stepPosition(
        TpgwRect{sizedBand_->Left(), sizedBand_->Top(), sizedBand_->Width(), sizedBand_->Height()});
}

void TpgwDesignGestures::dragGroupScale(TShiftState shift, double x, double y) {
    double dx = x - last_.X, dy = y - last_.Y;
    if (!snap(shift, dx, dy)) return;
    if (groupNow_.Right + dx >= groupNow_.Left && groupNow_.Bottom + dy >= groupNow_.Top) {
        groupNow_.Right += dx;
        groupNow_.Bottom += dy;
    }
    const double startW = groupStart_.Right - groupStart_.Left;
    const double startH = groupStart_.Bottom - groupStart_.Top;
    const double sx = startW != 0 ? (groupNow_.Right - groupNow_.Left) / startW : 1;
    const double sy = startH != 0 ? (groupNow_.Bottom - groupNow_.Top) / startH : 1;
    for (TpgwComponent* o : *ws_.Selection()) {
        auto it = remembered_.find(o);
        if (it == remembered_.end()) continue;
        const TpgwRect& r = it->second;
        double top = (r.Top - groupStart_.Top) * sy + groupStart_.Top;
        if (o->Parent() && IsBand(o->Parent())) top -= o->Parent()->Top();
        o->SetBounds((r.Left - groupStart_.Left) * sx + groupStart_.Left, top, r.Right * sx,
                     r.Bottom * sy);
    }
    last_.X += dx;
    last_.Y += dy;
    ws_.SetModified(true);
    ws_.Invalidate();
    stepPosition(
        TpgwRect{groupNow_.Right - groupNow_.Left, groupNow_.Bottom - groupNow_.Top, sx, sy});
}

void TpgwDesignGestures::dragInsertObject(TShiftState shift, double x, double y) {
    TpgwInsertInfo& info = ws_.InsertInfo;
    double dx = x - info.Left, dy = y - info.Top;
    if (snap(shift, dx, dy)) {
        if (ws_.MouseDownFlag()) {
            info.Width = dx;
            info.Height = dy;
        } else {
            info.Left += dx;
            info.Top += dy;
        }
    }
    ws_.Invalidate();
    stepPosition(TpgwRect{info.Left, info.Top, info.Width, info.Height});
}

void TpgwDesignGestures::dragInsertLine(TShiftState shift, double x, double y) {
    TpgwInsertInfo& info = ws_.InsertInfo;
    if (ws_.MouseDownFlag()) {
        double dx = x - (info.Left + info.Width), dy = y - (info.Top + info.Height);
        if (snap(shift, dx, dy)) {
            info.Width += dx;
            info.Height += dy;
        }
        stepPosition(TpgwRect{info.Left, info.Top, info.Width, info.Height});
    } else {
        double dx = x - info.Left, dy = y - info.Top;
        if (snap(shift, dx, dy)) {
            info.Left += dx;
            info.Top += dy;
        }
        stepPosition(TpgwRect{info.Left, info.Top, 0, 0});
    }
    ws_.Invalidate();
}

void TpgwDesignGestures::scrollToPoint(int x, int y) {
    auto* box = dynamic_cast<TScrollBox*>(ws_.Parent());
    if (!box || ws_.Cursor() == 150) return;
    const int px = x + static_cast<int>(Round(ws_.Margins().Left * ws_.Scale()));
    const int py = y + static_cast<int>(Round(ws_.Margins().Top * ws_.Scale()));
    const TRect client = box->ClientRect();
    if (TControlScrollBar* h = box->HorzScrollBar()) {
        const int width = client.Right - client.Left;
        if (px > h->Position() + width)
            h->SetPosition(px - width);
        else if (px < h->Position())
            h->SetPosition(px);
    }
    if (TControlScrollBar* v = box->VertScrollBar()) {
        const int height = client.Bottom - client.Top;
        if (py > v->Position() + height)
            v->SetPosition(py - height);
        else if (py < v->Position())
            v->SetPosition(py);
    }
}

void TpgwDesignGestures::MouseMove(TShiftState shift, int x, int y) {
    if (idle()) return;
    const double rx = x / ws_.Scale(), ry = y / ws_.Scale();
    const bool down = ws_.MouseDownFlag();
    stepShown_ = false;
    if (!down && ws_.InsertionState() == 0) hover(shift, rx, ry, x, y);
    switch (ws_.Mode()) {
    case mdMove:
        if (down) dragMove(shift, rx, ry);
        break;
    case mdSize:
        if (down) dragSize(shift, rx, ry);
        break;
    case mdBandSize:
        if (down) dragBandSize(shift, rx, ry);
        break;
    case mdGroupScale:
        if (down) dragGroupScale(shift, rx, ry);
        break;
    case mdRubberBand:
        if (down) {
            rubberBand_.Right = x;
            rubberBand_.Bottom = y;
            ws_.Invalidate();
        }
        break;
    case mdContainer:
        if (down) {
            double dx = rx - last_.X, dy = ry - last_.Y;
            if (snap(shift, dx, dy)) {
                last_.X += dx;
                last_.Y += dy;
                ws_.SetModified(true);
                if (ws_.SelectionCount() > 0) ws_.Selection()->front()->DesignMouseMove(&ws_, x, y);
            }
        }
        break;
    case mdInsertObject:
        dragInsertObject(shift, rx, ry);
        break;
    case mdInsertLine:
        dragInsertLine(shift, rx, ry);
        break;
    default:
        break;
    }
    if (down) scrollToPoint(x, y);
    if (down || ws_.SelectionCount() == 0) {
        if (stepShown_)
            showPosition(stepRect_);
        else
            showSelectionBounds(x, y);
    }
}

void TpgwDesignGestures::finishInsertion() {
    TpgwInsertInfo& info = ws_.InsertInfo;
    const TClassInfo* cls = info.ObjectClass;
    const bool line = cls && cls->InheritsFrom(TpgwCustomLineView::StaticClass());
    const bool lineView = cls && cls->InheritsFrom(TpgwLineView::StaticClass());
    const double w = info.Width, h = info.Height;
    TpgwRect r{info.Left, info.Top, info.Left + w, info.Top + h};
    if (line && info.Flags == 0) {
        if (w < 0) r.Right = info.Left - w;
        if (h < 0) r.Bottom = info.Top - h;
        if (w < 0 && std::fabs(w) > std::fabs(h)) {
            r.Left = info.Left + w;
            r.Right = info.Left;
        }
        if (h < 0 && std::fabs(h) > std::fabs(w)) {
            r.Top = info.Top + h;
            r.Bottom = info.Top;
        }
    } else if (!(lineView && info.Flags != 0)) {
        if ((w >= 0 && w < 4) || (h > 0 && h < 4))
            r = TpgwRect{info.Left, info.Top, info.Left + info.DefaultWidth,
                         info.Top + info.DefaultHeight};
        r = Normalised(r.Left, r.Top, r.Right, r.Bottom);
    }
    info.Left = Round8(r.Left);
    info.Top = Round8(r.Top);
    info.Width = Round8(r.Right - r.Left);
    info.Height = Round8(r.Bottom - r.Top);
    if (ws_.OnInsertRequest) ws_.OnInsertRequest(&ws_);
}

void TpgwDesignGestures::finishRubberBand() {
    rubberBandShown_ = false;
    const double s = ws_.Scale();
    const TpgwRect band = Normalised(rubberBand_.Left / s, rubberBand_.Top / s,
                                     rubberBand_.Right / s, rubberBand_.Bottom / s);
    auto intersects = [&](const TpgwComponent* o) {
        const TpgwRect r = AbsRect(o);
        if (!Touches(r.Left, r.Right, band.Left, band.Right) ||
            !Touches(r.Top, r.Bottom, band.Top, band.Bottom))
            return false;
        if (IsDiagonalLine(o) && o->Width() != 0 && o->Height() != 0) {
            const double corners[4][2] = {{band.Left, band.Top},
                                          {band.Right, band.Top},
                                          {band.Left, band.Bottom},
                                          {band.Right, band.Bottom}};
            int above = 0;
            for (const auto& c : corners)
                if (LineSide(o, c[0], c[1]) >= 0) ++above;
            return above != 0 && above != 4;
        }
        return true;
    };
    TpgwObjectList& sel = *ws_.Selection();
    sel.clear();
    for (TpgwComponent* o : *ws_.PageObjects()) {
        if (!IsReportComponent(o) || IsBand(o)) continue;
        if (IsContainer(o)) {
            if (!intersects(o)) continue;
            for (TpgwComponent* part : o->ContainedObjects())
                if (part->Visible() && intersects(part)) sel.push_back(part);
        } else if (intersects(o)) {
            sel.push_back(o);
        }
    }
    if (sel.empty()) sel.push_back(ws_.Page());
}

void TpgwDesignGestures::MouseUp(TMouseButton button, TShiftState /*shift*/, int x, int y) {
    if (button != mbLeft || idle()) return;
    const TpgwObjectList copy = *ws_.Selection();
    ws_.SetMouseDownFlag(false);
    const auto mode = static_cast<TpgwSurfaceMode>(ws_.Mode());
    if (ws_.InsertionState() == 1) {
        finishInsertion();
    } else if (mode == mdRubberBand) {
        finishRubberBand();
    } else if (mode == mdTextHover && hoveredMemo_) {
        selectOnly(hoveredMemo_);
        ws_.NotifySelection();
        if (TInplaceMemo* editor = ws_.InplaceEditor(true)) editor->BeginEdit(hoveredMemo_);
        ws_.SetMode(mdIdle);
    } else if (mode == mdMove || mode == mdSize) {
        for (TpgwComponent* o : *ws_.Selection())
            if (o != ws_.Page())
                o->SetBounds(Round8(o->Left()), Round8(o->Top()), Round8(o->Width()),
                             Round8(o->Height()));
        if (mode == mdMove && movedInGesture_ && !ws_.FreeBands && ws_.SelectionCount() == 1 &&
            ws_.PageObjects())
            PlaceDraggedBand(*ws_.PageObjects(), dynamic_cast<TpgwBand*>(ws_.Selection()->front()),
                             ws_.BandCaptionHeight());
    } else if (mode == mdBandSize && sizedBand_) {
        sizedBand_->SetHeight(Round8(sizedBand_->Height()));
    } else if (mode == mdContainer && ws_.SelectionCount() > 0) {
        ws_.Selection()->front()->DesignMouseUp(&ws_, x, y);
    }
    ws_.StackBands(true);
    if (sameSelection(copy))
        ws_.Invalidate();
    else
        ws_.NotifySelection();
    ws_.FlushChange();
    handle_ = hkNone;
    const bool toolStays = ws_.InsertionState() == 1 && ws_.InsertInfo.ObjectClass;
    if (!toolStays) ws_.SetMode(mdIdle);
    showSelectionBounds(x, y);
}

void TpgwDesignGestures::ForgetHover() {
    sizedBand_ = nullptr;
    hoveredMemo_ = nullptr;
    handle_ = hkNone;
    const auto mode = static_cast<TpgwSurfaceMode>(ws_.Mode());
    if (mode == mdSize || mode == mdBandSize || mode == mdGroupScale || mode == mdTextHover)
        ws_.SetMode(mdIdle);
}

void TpgwDesignGestures::DblClick() {
    ws_.EditSelection();
    skipNextPress_ = true;
}

void TpgwDesignGestures::HideInsertFeedback() {
    if (ws_.MouseDownFlag()) return;
    const double sx = ws_.GridKind() == gtChar ? ws_.GridStepX / 2 : ws_.GridStepX;
    const double sy = ws_.GridKind() == gtChar ? ws_.GridStepY / 2 : ws_.GridStepY;
    if (ws_.Mode() == mdInsertObject) {
        ws_.InsertInfo.Left = -1000 * ws_.GridStepX;
        ws_.InsertInfo.Top = -1000 * ws_.GridStepY;
        ws_.Invalidate();
    } else if (ws_.Mode() == mdInsertLine) {
        ws_.InsertInfo.Left = -sx;
        ws_.InsertInfo.Top = -sy;
        ws_.Invalidate();
    }
    if (ws_.InsertionState() == 2) ws_.ArmInsertTool(nullptr, 0, 0, 0);
}

void TpgwDesignGestures::PaintFeedback(TCanvas& canvas) const {
    const double s = ws_.Scale();
    auto px = [&](double v) { return static_cast<int>(Round(v * s)); };
    if (ws_.Mode() == mdRubberBand && rubberBandShown_ && ws_.MouseDownFlag()) {
        canvas.Pen().SetColor(TColor(0xC0C0C0));
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psDot);
        canvas.Pen().SetMode(pmXor);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(rubberBand_.Left, rubberBand_.Top, rubberBand_.Right, rubberBand_.Bottom);
        canvas.Pen().SetMode(pmCopy);
    } else if (ws_.Mode() == mdInsertObject && ws_.InsertionState() != 0) {
        const TpgwInsertInfo& i = ws_.InsertInfo;
        const TpgwRect r = Normalised(i.Left, i.Top, i.Left + i.Width, i.Top + i.Height);
        canvas.Pen().SetColor(clBlack);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psDot);
        canvas.Pen().SetMode(pmCopy);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(px(r.Left), px(r.Top), px(r.Right) + 1, px(r.Bottom) + 1);
    } else if (ws_.Mode() == mdInsertLine && ws_.InsertionState() != 0) {
        const TpgwInsertInfo& i = ws_.InsertInfo;
        double ex = i.Left, ey = i.Top;
        if (ws_.MouseDownFlag()) {
            if (i.Flags != 0) {
                ex += i.Width;
                ey += i.Height;
            } else if (std::fabs(i.Width) > std::fabs(i.Height)) {
                ex += i.Width;
            } else {
                ey += i.Height;
            }
        }
        canvas.Pen().SetColor(TColor(0xC0C0C0));
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetMode(pmXor);
        const int x = px(ex), y = px(ey);
        canvas.MoveTo(x - 4, y);
        canvas.LineTo(x + 5, y);
        canvas.MoveTo(x, y - 4);
        canvas.LineTo(x, y + 5);
        if (ws_.MouseDownFlag()) {
            canvas.MoveTo(px(i.Left), px(i.Top));
            canvas.LineTo(x, y);
        }
        canvas.Pen().SetMode(pmCopy);
    }
}
