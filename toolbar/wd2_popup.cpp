// Popup windows, popup placement and the modal menu loop.

#include "toolbar/wd2_popup.h"

#include <climits>
#include <optional>
#include <string_view>

#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/form.h"
#include "platform/ui/hints.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_common.h"

namespace {

bool menuSoundPlayed = false;

TWdHelpHook& HelpHook() {
    static TWdHelpHook hook;
    return hook;
}

// The desktop theme's sound for a menu event, where the system has a player; silence is fine.
void PlayMenuSound(std::string_view name) {
    PlayDesktopSound(name == "MenuPopup" ? "menu-popup" : "menu-click");
}

constexpr int kScrollBand = 19;

} // namespace

TWdHelpHook SetWdHelpHook(TWdHelpHook hook) {
    TWdHelpHook previous = std::move(HelpHook());
    HelpHook() = std::move(hook);
    return previous;
}

bool WdMenuSoundPlayed() {
    return menuSoundPlayed;
}

// ---- TWdPopupView

TWdPopupView::TWdPopupView(TWdPopupWindow* window, bool customizing, TWdCustomItem* parentItem,
                           TWdView* parentView)
    : TWdView(nullptr, parentView, parentItem, window, false, customizing, false),
      popupWindow_(window) {}

void TWdPopupView::ResizeWindow(int width, int height) {
    const TPoint n = popupWindow_->GetNonClientSize();
    popupWindow_->SetBounds(popupWindow_->Left(), popupWindow_->Top(), width + 2 * n.X,
                            height + 2 * n.Y);
}

const TFont& TWdPopupView::GetFont() {
    return *popupWindow_->Font();
}

// ---- TWdPopupWindow

TWdPopupWindow::TWdPopupWindow(TComponent* owner, bool customizing, TWdCustomItem* parentItem,
                               TWdView* parentView)
    : TPopupWindow(owner), parentView_(parentView), parentItem_(parentItem),
      customizing_(customizing) {
    SetBounds(0, 0, 320, 240);
    const TPoint n = GetNonClientSize();
    SetNonClientBorders({n.X, n.Y, n.X, n.Y});
    SetShowHint(true);
    SetColor(clMenu);
    target_ = std::make_unique<TWdPopupWindowTarget>(*this);
    target_->OnAnimationDone = [this] { SendShowing(2); };
    Hints().SetHintQuery(this, [this](THintInfo& info) {
        info.HintStr.clear();
        TWdItemViewer* selected = view_ ? view_->Selected() : nullptr;
        if (!selected) return;
        info.CursorRect = selected->BoundsRect;
        info.HintStr = selected->HintText();
    });
    if (parentView_) FreeNotification(parentView_);
}

TWdPopupWindow::~TWdPopupWindow() {
    StopAnimation(target_.get());
    if (view_) {
        view_->StopAllTimers();
        NotifyAccessibilityEvent(EVENT_SYSTEM_MENUPOPUPEND, this, OBJID_CLIENT, 0);
        // The view closes its own open popup first: deepest popups go first.
        view_.reset();
    }
    target_.reset();
}

TWdPopupViewClass TWdPopupWindow::GetViewClass() {
    return [](TWdPopupWindow* window, bool customizing, TWdCustomItem* parentItem,
              TWdView* parentView) {
        return new TWdPopupView(window, customizing, parentItem, parentView);
    };
}

void TWdPopupWindow::CreateView() {
    view_.reset(GetViewClass()(this, customizing_, parentItem_, parentView_));
    view_->State |= vfModalLoop;
    if (parentView_) {
        Font()->Assign(parentView_->GetFont());
        view_->Style |= parentView_->Style & vopHiddenAccels;
        view_->State |= parentView_->State & vfAccelsShown;
    } else {
        Font()->Assign(MenuFont());
        view_->Style |= vopHiddenAccels;
    }
}

void TWdPopupWindow::Notification(TComponent* component, TOperation operation) {
    TPopupWindow::Notification(component, operation);
    if (operation == TOperation::opRemove && component == parentView_) parentView_ = nullptr;
}

int TWdPopupWindow::SendShowing(int what) {
    if (!OnPopupShowing) return 0;
    const auto handler = OnPopupShowing;
    return handler(this, what);
}

void TWdPopupWindow::ShowPopup() {
    TWdPopupShowing showing;
    showing.ParentNoAnimation = parentView_ && (parentView_->State & vfNoAnimation);
    showing.HasSelection = view_ && view_->Selected();
    showing.AlreadyVisible = Visible();
    showing.Direction = AnimateDirection;
    const TWdPopupAppearance appearance = PopupAppearance(showing);
    if (appearance != TWdPopupAppearance::Show && SendShowing(1) == 0) {
        StartAnimation(*target_, PopupAnimationDuration, appearance == TWdPopupAppearance::Fade,
                       AnimateDirection);
        return;
    }
    SetVisible(true);
    SendShowing(3);
}

void TWdPopupWindow::VisibleChanged() {
    TPopupWindow::VisibleChanged();
    // A hidden popup must not go on animating: the next showing would start from a stale frame.
    if (!Visible() && target_) StopAnimation(target_.get());
}

void TWdPopupWindow::Paint() {
    TCanvas& canvas = *Canvas();
    if (target_ && target_->PaintFrame(canvas, false)) return;
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    if (view_) view_->DrawAll(canvas);
    PaintScrollArrows(canvas);
}

void TWdPopupWindow::PaintNonClient(TCanvas& canvas) {
    // While an animation runs its frame covers the whole window, borders included.
    if (target_ && target_->PaintFrame(canvas, true)) return;
    PaintFrame(canvas);
}

void TWdPopupWindow::PaintScrollArrows(TCanvas& canvas) {
    if (!view_) return;
    const int w = ClientWidth();
    auto triangle = [&](const TRect& band, bool up) {
        const int cx = (band.Left + band.Right) / 2;
        const int cy = (band.Top + band.Bottom) / 2 - 1;
        canvas.Pen().SetColor(clMenuText);
        canvas.Brush().SetColor(clMenuText);
        if (up)
            canvas.Polygon({{cx - 3, cy + 3}, {cx + 3, cy + 3}, {cx, cy}});
        else
            canvas.Polygon({{cx - 3, cy}, {cx + 3, cy}, {cx, cy + 3}});
    };
    if (view_->ShowUpArrow) triangle({0, 0, w, kScrollBand}, true);
    if (view_->ShowDownArrow) {
        const int h = ClientHeight();
        triangle({0, h - kScrollBand, w, h}, false);
    }
}

void TWdPopupWindow::PaintFrame(TCanvas& canvas) {
    TRect r = Rect(0, 0, Width(), Height());
    if (FlatMenusOn()) {
        canvas.Brush().SetColor(clBtnShadow);
        canvas.FrameRect(r);
        canvas.Brush().SetColor(Color());
        for (int i = 0; i < 2; ++i) {
            r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
            canvas.FrameRect(r);
        }
        return;
    }
    DrawEdge(canvas, r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FrameRect(r);
}

TWdPopupWindow* NewWdPopupWindow(TComponent* owner, bool customizing, TWdCustomItem* parentItem,
                                 TWdView* parentView) {
    return NewWdPopupWindowOf<TWdPopupWindow>(owner, customizing, parentItem, parentView);
}

// ---- Opening and placing popups (the item's virtual operations)

TWdPopupWindowClass TWdCustomItem::GetPopupClass() {
    return &NewWdPopupWindow;
}

TWdPopupWindow* TWdCustomItem::OpenPopup(TWdView* parentView, TWdItemViewer* parentViewer,
                                         bool positionAsSubmenu, bool selectFirst, bool customizing,
                                         TPoint point, TWdPopupAlignment alignment) {
    TWdCustomItem* source = SubitemSource(this);
    if (source != this) source->FirePopup(this, true);
    FirePopup(this, false);
    TWdView* chevron = GetChevronSourceView();
    const bool opposite = parentView && (parentView->State & vfPopupsOpenLeft);

    std::unique_ptr<TWdPopupWindow> window(
        GetPopupClass()(nullptr, customizing, chevron ? chevron->ParentItem() : this, parentView));
    TWdPopupView* view = window->View();

    if (chevron) {
        view->FreeNotification(chevron);
        view->ChevronSourceView = chevron;
        view->Style |= chevron->Style & vopShowHints;
        window->SetColor(clBtnFace);
    }

    TRect r;
    TRect monitor;
    if (parentView) {
        parentView->EnsurePositions();
        r = parentViewer ? parentViewer->BoundsRect : TRect{point.X, point.Y, point.X, point.Y};
        if (TWinControl* w = parentView->Window()) {
            const TPoint o = w->ClientToScreen({0, 0});
            r = {r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
        }
        monitor = !parentView->MonitorRect.IsEmpty() ? parentView->MonitorRect
                                                     : MonitorRectOfRect(r, false);
    } else {
        r = {point.X, point.Y, point.X, point.Y};
        monitor = MonitorRectOfPoint(point, false);
    }

    view->MonitorRect = monitor;
    const TPoint n = window->GetNonClientSize();
    if (chevron)
        view->WrapOffset = monitor.Width() - 2 * n.X;
    else
        view->MaxHeight = monitor.Height() - 2 * n.Y;
    if (selectFirst) view->Select(view->FirstSelectableViewer(), false);
    view->RefreshPositions();
    const int w = window->Width();
    const int h = window->Height();

    int x;
    int y;
    if (!parentView) {
        x = point.X;
        y = point.Y;
        if (alignment == wdpaRight) x -= w;
        if (alignment == wdpaCenter) x -= w / 2;
    } else if (positionAsSubmenu) {
        x = r.Right - n.X;
        y = r.Top - n.Y;
    } else if (chevron) {
        if (chevron->Orientation() == vorVertical) {
            x = r.Left - w;
            y = r.Top;
        } else {
            x = r.Right - w;
            y = r.Bottom;
        }
    } else if (parentView->Orientation() == vorVertical) {
        x = r.Left - w;
        y = r.Top;
    } else {
        // Menus drop left-aligned here: the desktop has no right-aligned drop setting.
        y = r.Bottom;
        x = r.Left;
    }

    TWdPopupPositionRec rec;
    rec.PositionAsSubmenu = positionAsSubmenu;
    rec.Alignment = alignment;
    rec.Opposite = opposite;
    rec.MonitorRect = monitor;
    rec.ParentItemRect = r;
    rec.NCSizeXY = n;
    rec.X = x;
    rec.Y = y;
    rec.W = w;
    rec.H = h;
    PlacePopup(parentView, window.get(), rec);
    window->AnimateDirection = rec.AnimateDirection;
    window->SetBounds(rec.X, rec.Y, w, h);

    if (parentView) {
        parentView->FreeNotification(window.get());
        parentView->SetOpenPopup(window.get(), view, parentViewer);
        if (parentView->IsToolbar()) {
            parentView->State |= vfMenuMode;
            parentView->InvalidateViewer(parentViewer);
        }
    }
    view->State |= vfPaintInOrder;

    TWdPopupWindow* result = window.release();
    if (rec.PlaySound && IsMenuSoundConfigured("MenuPopup")) {
        if (!menuSoundPlayed) {
            menuSoundPlayed = true;
            result->ShowPopup();
            PlayMenuSound("MenuPopup");
        } else {
            PlayMenuSound("MenuPopup");
            result->ShowPopup();
        }
    } else {
        result->ShowPopup();
    }
    NotifyAccessibilityEvent(EVENT_SYSTEM_MENUPOPUPSTART, result, OBJID_CLIENT, 0);
    if (view->Selected()) view->NotifyFocusEvent();
    return result;
}

namespace {

TRect ViewerScreenRect(TWdView* view, TWdItemViewer* viewer) {
    TRect r = viewer->BoundsRect;
    if (TWinControl* w = view->Window()) {
        const TPoint o = w->ClientToScreen({0, 0});
        r = {r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
    }
    return r;
}

// The shown viewers of view lying entirely inside the popup rectangle.
int CoveredViewers(TWdView* view, const TRect& popup) {
    int count = 0;
    for (int i = 0; i < view->ViewerCount(); ++i) {
        TWdItemViewer* v = view->Viewers(i);
        if (!v->Show) continue;
        const TRect r = ViewerScreenRect(view, v);
        if (r.Left >= popup.Left && r.Top >= popup.Top && r.Right <= popup.Right &&
            r.Bottom <= popup.Bottom)
            ++count;
    }
    return count;
}

bool Overlaps(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

} // namespace

void TWdCustomItem::PlacePopup(TWdView* parentView, TWdPopupWindow* popupWindow,
                               TWdPopupPositionRec& pos) {
    const TRect& m = pos.MonitorRect;
    const TRect& p = pos.ParentItemRect;
    const bool vertical = parentView && parentView->Orientation() == vorVertical;
    auto popupAt = [&](int x, int y) { return TRect{x, y, x + pos.W, y + pos.H}; };

    if (pos.Y + pos.H > m.Bottom && !vertical) {
        const int candidate = (pos.PositionAsSubmenu ? p.Bottom + pos.NCSizeXY.Y : p.Top) - pos.H;
        if (candidate >= m.Top) pos.Y = candidate;
    }
    if (pos.Y + pos.H > m.Bottom) pos.Y = m.Bottom - pos.H;
    if (pos.Y < m.Top) pos.Y = m.Top;

    if (!pos.PositionAsSubmenu) {
        if (!parentView && pos.Alignment == wdpaRight && pos.X < m.Left) pos.X += pos.W;
        if (pos.X + pos.W > m.Right) {
            if (parentView || pos.Alignment != wdpaLeft)
                pos.X = m.Right - pos.W;
            else
                pos.X -= pos.W;
        }
        if (pos.X < m.Left) pos.X = m.Left;
        if (!vertical) {
            const int above = p.Top - pos.H;
            if (above >= m.Top &&
                ((parentView && CoveredViewers(parentView, popupAt(pos.X, above)) <
                                    CoveredViewers(parentView, popupAt(pos.X, pos.Y))) ||
                 Overlaps(popupAt(pos.X, pos.Y), p)))
                pos.Y = above;
            if (Overlaps(popupAt(pos.X, pos.Y), p)) {
                pos.X = p.Right + pos.W > m.Right ? p.Left - pos.W : p.Right;
                if (pos.X < m.Left) pos.X = m.Left;
            }
        } else {
            if (p.Right + pos.W <= m.Right &&
                (CoveredViewers(parentView, popupAt(p.Right, pos.Y)) <
                     CoveredViewers(parentView, popupAt(pos.X, pos.Y)) ||
                 Overlaps(popupAt(pos.X, pos.Y), p)))
                pos.X = p.Right;
            if (Overlaps(popupAt(pos.X, pos.Y), p)) {
                pos.Y = p.Bottom + pos.H > m.Bottom ? p.Top - pos.H : p.Bottom;
                if (pos.Y < m.Top) pos.Y = m.Top;
            }
        }
    } else {
        int x = pos.X;
        for (;;) {
            if (pos.Opposite || pos.X + pos.W > m.Right) {
                const int left = (parentView ? p.Left + pos.NCSizeXY.X : pos.X) - pos.W;
                if (pos.Opposite && left < m.Left) {
                    pos.Opposite = false;
                    continue;
                }
                if (popupWindow && popupWindow->View())
                    popupWindow->View()->State |= vfPopupsOpenLeft;
                x = left;
            }
            break;
        }
        pos.X = x < m.Left ? m.Left : x;
    }

    std::uint8_t direction = 0;
    if (!pos.PositionAsSubmenu) {
        if (pos.Y >= p.Bottom)
            direction |= adDownward;
        else if (pos.Y + pos.H <= p.Top)
            direction |= adUpward;
        if (pos.X >= p.Right)
            direction |= adRightward;
        else if (pos.X + pos.W <= p.Left)
            direction |= adLeftward;
    } else {
        direction = pos.X + pos.W / 2 < p.Left + (p.Right - p.Left) / 2 ? adLeftward : adRightward;
    }
    pos.AnimateDirection = direction;
}

// ---- The modal loop

namespace {

TWdView* DeepestView(TWdView* root) {
    TWdView* v = root;
    while (v->OpenPopupView())
        v = v->OpenPopupView();
    return v;
}

// From the deepest view up to the root: a pressing view alone tracks, else every view does.
void UpdateChain(TWdView* root, TPoint screen, bool allowNew) {
    TWdView* deepest = DeepestView(root);
    for (TWdView* v = deepest; v; v = v == root ? nullptr : v->ParentView())
        if (v->Pressing) {
            v->TrackSelection(screen, allowNew);
            return;
        }
    for (TWdView* v = deepest; v; v = v == root ? nullptr : v->ParentView())
        v->TrackSelection(screen, allowNew);
}

// Which view and viewer the mouse works on: a pressing view, else the first whose selection is
// under the mouse, else the first with the mouse in its window (then no viewer).
void FindTarget(TWdView* root, TWdView*& view, TWdItemViewer*& viewer) {
    view = nullptr;
    viewer = nullptr;
    for (TWdView* v = root; v; v = v->OpenPopupView())
        if (v->Pressing) {
            view = v;
            viewer = v->Selected();
            return;
        }
    for (TWdView* v = root; v; v = v->OpenPopupView())
        if (v->Selected() && v->HoverOnSelected) {
            view = v;
            viewer = v->Selected();
            return;
        }
    for (TWdView* v = root; v; v = v->OpenPopupView())
        if (v->State & vfMouseInside) {
            view = v;
            return;
        }
}

// The long hint of the deepest selected item along the open chain (empty without one).
std::string ChainLongHint(TWdView* root) {
    TWdItemViewer* deepestSelected = nullptr;
    for (TWdView* v = root; v; v = v->OpenPopupView())
        if (v->Selected()) deepestSelected = v->Selected();
    return deepestSelected ? GetLongHint(deepestSelected->Item()->Hint()) : std::string();
}

void RefreshSelectionAndCursor(TWdView* root) {
    UpdateChain(root, WdModalMousePos(), true);
    TWdView* deepest = DeepestView(root);
    TWdItemViewer* selected = deepest->Selected();
    if (!selected || !deepest->Window()) {
        if (!selected) Hints().CancelHint();
        Screen().SetCursor(crArrow);
        return;
    }
    TWinControl* window = deepest->Window();
    const TPoint client = window->ScreenToClient(WdModalMousePos());
    if (((deepest->Style & vopShowHints) ||
         (selected->Item()->EffectiveOptions() & OptionBit(wdoShowHint))) &&
        !deepest->Pressing) {
        // The selection's look must be on the screen before a hint covers part of it.
        window->Repaint();
        Hints().MouseMoved(window, client);
    } else {
        Hints().CancelHint();
    }
    TCursor cursor = crDefault;
    selected->GetCursorAt(selected->ScreenToViewer(WdModalMousePos()), cursor);
    // The loop's cursor is over every window and only for the loop: a window's own Cursor is
    // a property its form stores, not the menus' to change.
    Screen().SetCursor(cursor == crDefault ? crArrow : cursor);
}

class TModalFilter {
public:
    TModalFilter(TWdView* root, TTrackingLoop& loop) : root_(root), loop_(loop) {}

    TTrackResult operator()(const TTrackEvent& e) {
        const TTrackResult result = Handle(e);
        if (result == trEndLoop) return result;
        if (root_->PendingAction.Kind != actNone) {
            loop_.End();
            return result;
        }
        if (WdModalMousePos().X == kWdPosNotSet) {
            WdModalMousePos() = e.ScreenPos;
            RefreshSelectionAndCursor(root_);
        }
        Application()->SetHint(ChainLongHint(root_));
        return result;
    }

private:
    // Whether a button press at the point stays with the menus; false ends the loop and leaves
    // the press queued for the control under it.
    bool PressIsOurs(const TTrackEvent& e) {
        TControl* control = FindDragTarget(e.ScreenPos, true);
        auto* popup = dynamic_cast<TWdPopupWindow*>(control);
        if (popup && popup->View() && root_->IsAncestorOf(popup->View())) return true;
        TWinControl* window = root_->Window();
        if (root_->IsPopup() || !window || control != window) return false;
        const TPoint c = window->ScreenToClient(e.ScreenPos);
        if (!RectContains(window->ClientRect(), c.X, c.Y)) return false;
        if (e.Button == mbLeft) {
            UpdateChain(root_, e.ScreenPos, true);
            TWdItemViewer* s = root_->Selected();
            if (!s || !root_->HoverOnSelected || (s->Item()->ItemStyle() & styPassClicks))
                return false;
        }
        return true;
    }

    TTrackResult Handle(const TTrackEvent& e) {
        const bool leftDown = (e.Shift & ShiftBit(ssLeft)) != 0;
        TWdView* targetView;
        TWdItemViewer* target;
        switch (e.Kind) {
        case teMouseDown:
            if ((e.Button == mbLeft || e.Button == mbRight) && !PressIsOurs(e)) return trEndLoop;
            if (e.Button != mbLeft) return trEat;
            Hints().CancelHint();
            mouseDownOnMenu_ = false;
            UpdateChain(root_, e.ScreenPos, true);
            FindTarget(root_, targetView, target);
            if (target) {
                const TPoint p = target->ScreenToViewer(e.ScreenPos);
                target->HandleMouseDown(e.Shift, p.X, p.Y, mouseDownOnMenu_);
            }
            WdModalMousePos() = LastInputPos();
            return trEat;
        case teMouseUp:
            if (e.Button != mbLeft) return trEat;
            UpdateChain(root_, e.ScreenPos, false);
            FindTarget(root_, targetView, target);
            if (target) {
                const TPoint p = target->ScreenToViewer(e.ScreenPos);
                target->HandleMouseUp(p.X, p.Y, mouseDownOnMenu_);
            } else if (!targetView || (targetView == root_ && root_->IsToolbar())) {
                loop_.End();
            }
            return trEat;
        case teMouseMove:
            if (e.ScreenPos != WdModalMousePos()) {
                WdModalMousePos() = e.ScreenPos;
                RefreshSelectionAndCursor(root_);
            }
            FindTarget(root_, targetView, target);
            if (target) {
                const TPoint p = target->ScreenToViewer(e.ScreenPos);
                target->HandleMouseMove(p.X, p.Y);
            }
            return trEat;
        case teMouseWheel:
            FindTarget(root_, targetView, target);
            if (target) {
                const TPoint p = target->ScreenToViewer(e.ScreenPos);
                target->HandleMouseWheel(e.WheelDelta, p.X, p.Y);
            }
            return trEat;
        case teKeyDown: {
            Hints().CancelHint();
            std::uint16_t key = e.Key;
            if (leftDown && key != VK_F1) return trEat;
            TWdView* deepest = DeepestView(root_);
            if (TWdItemViewer* s = deepest->Selected()) s->HandleKeyDown(key, e.Shift);
            if (key != 0) DeepestView(root_)->HandleKeyDown(key, e.Shift);
            if (root_->PendingAction.Kind != actNone) loop_.End();
            // A key left over may still type a character (an accelerator); the key itself
            // reaches no control while the menus are tracked.
            return key != 0 && root_->PendingAction.Kind == actNone ? trTranslate : trEat;
        }
        case teChar:
            if (!leftDown) TypeChar(e.Char);
            return trEat;
        case teKeyUp:
            Hints().CancelHint();
            return trEat;
        case teTimer:
            if (auto* popup = dynamic_cast<TWdPopupWindow*>(e.Target);
                popup && popup->View() && e.TimerId >= 9000 && e.TimerId <= 9003) {
                popup->View()->TimerFired(static_cast<TWdViewTimer>(e.TimerId - 9000));
                return trEat;
            }
            return trDispatch;
        }
        return trDispatch;
    }

    void TypeChar(char16_t ch) {
        TWdView* deepest = DeepestView(root_);
        bool unique = false;
        if (TWdItemViewer* v = deepest->NextByAccelerator(deepest->Selected(), ch, unique, false)) {
            deepest->Select(v, false);
            deepest->ScrollIntoView();
            if (unique) deepest->RunSelected(true);
            return;
        }
        TForm* active = Screen().ActiveForm();
        if ((ch == u' ' || ch == u'-') && !root_->IsPopup() && deepest == root_ && active) {
            root_->RecordSysKey(active, ch);
            loop_.End();
            return;
        }
        MessageBeep(0);
    }

    TWdView* root_;
    TTrackingLoop& loop_;
    bool mouseDownOnMenu_ = false;
};

} // namespace

TWdModalHandler::TWdModalHandler(TControl* captureControl) : savedCursor_(Screen().Cursor()) {
    WdModalMousePos() = LastInputPos();
    loop_ = std::make_unique<TTrackingLoop>(captureControl);
    Screen().SetCursor(crArrow);
    if (TControl* c = loop_->CaptureHolder())
        NotifyAccessibilityEvent(EVENT_SYSTEM_MENUSTART, c, OBJID_CLIENT, 0);
}

TWdModalHandler::~TWdModalHandler() {
    Screen().SetCursor(savedCursor_);
    if (TControl* c = loop_->CaptureHolder())
        NotifyAccessibilityEvent(EVENT_SYSTEM_MENUEND, c, OBJID_CLIENT, 0);
}

TControl* TWdModalHandler::CaptureControl() const {
    return loop_->CaptureHolder();
}

void TWdModalHandler::Loop(TWdView* root, bool mouseDown, bool fromAccessibility,
                           bool runSelected) {
    root->PendingAction = TWdPendingAction{};
    root->EnsurePositions();
    root->CaptureWnd = dynamic_cast<TWinControl*>(loop_->CaptureHolder());
    struct Exit {
        TWdView* root;
        ~Exit() {
            root->CancelPressing();
            root->CaptureWnd = nullptr;
            Application()->SetHint(std::string());
            // Characters meant for the menus must not type into a control afterwards.
            Application()->DiscardQueuedInput(qiChars);
        }
    } exit{root};

    if (mouseDown) {
        if (TWdItemViewer* s = root->Selected()) {
            bool discarded = false;
            const TPoint p = s->ScreenToViewer(LastInputPos());
            s->HandleMouseDown(0, p.X, p.Y, discarded);
        }
        if (root->PendingAction.Kind != actNone) return;
    }
    if (runSelected) {
        root->RunSelected(!fromAccessibility);
        if (root->PendingAction.Kind != actNone) return;
    }
    TModalFilter filter(root, *loop_);
    loop_->Run([&filter](const TTrackEvent& e) { return filter(e); });
}

namespace {

void PerformPendingAction(const TWdPendingAction& action) {
    switch (action.Kind) {
    case actClickItem:
        if (action.SoundOrKey && IsMenuSoundConfigured("MenuCommand")) PlayMenuSound("MenuCommand");
        QueueClick(action.Item);
        break;
    case actSysKey:
        // X11 gives a window no system menu to open from the keyboard: recorded, nothing more.
        break;
    case actHelp:
        // Forms here show no help button in their caption: always the plain help context.
        if (HelpHook()) HelpHook()(action.SoundOrKey, false);
        break;
    case actNone:
    case actCancel:
        break;
    }
}

} // namespace

void TWdView::RunModalLoop(int options) {
    if (State & vfModalLoop) return;
    {
        TWdModalHandler handler(Window());
        State = static_cast<std::uint8_t>((State & vfAccelsShown) | vfModalLoop);
        auto finish = [this] {
            State &= static_cast<std::uint8_t>(~vfModalLoop);
            StopAllTimers();
            CloseOpenPopup();
            TrackSelection(GetCursorPos(), true);
        };
        try {
            if (selected_) NotifyFocusEvent();
            handler.Loop(this, options & 1, options & 4, options & 2);
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }
    ShowAccelMarks(false);
    Select(nullptr, false);
    PerformPendingAction(PendingAction);
}
