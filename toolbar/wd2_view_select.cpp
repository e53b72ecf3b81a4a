// How a view reacts while the modal menu loop runs: the selection and its hot-tracking, the
// submenu open and close delays, presses on viewers, keyboard and accelerator navigation, and
// scrolling of popups taller than their monitor.

#include <string>

#include "platform/core/text.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_paint_helpers.h"
#include "toolbar/wd2_view.h"

namespace {

// The height of a popup's scroll-arrow bands.
constexpr int kArrowBand = 19;
constexpr int kScrollIntervalMs = 100;
// Platform timer ids of the view timers: kTimerBase + kind.
constexpr int kTimerBase = 9000;

bool HasStyle(const TWdCustomItem* item, TWdItemStyle style) {
    return (item->ItemStyle() & style) != 0;
}

TWdViewTimers TimerBit(TWdViewTimer kind) {
    return static_cast<TWdViewTimers>(1u << kind);
}

// The view's window when its timers can run: a popup window that is not going away.
TPopupWindow* TimerWindow(TWinControl* window) {
    auto* popup = dynamic_cast<TPopupWindow*>(window);
    return popup && !popup->HasState(csDestroying) ? popup : nullptr;
}

// A root view: no parent view and not a popup (a toolbar or a menu bar).
bool IsRoot(TWdView* view) {
    return !view->ParentView() && !view->IsPopup();
}

// Case-insensitive, by the simple case mapping of the whole of Unicode.
bool SameCharIgnoringCase(char16_t a, char16_t b) {
    if (a == b) return true;
    auto surrogate = [](char16_t c) { return c >= 0xD800 && c < 0xE000; };
    if (surrogate(a) || surrogate(b)) return false;
    return AnsiSameText(Utf16ToUtf8(std::u16string(1, a)), Utf16ToUtf8(std::u16string(1, b)));
}

// The mouse is over the window itself, not over a control on it or another window.
bool PointOverWindow(TWinControl* window, TPoint screenPoint) {
    return window && FindDragTarget(screenPoint, true) == window;
}

} // namespace

TPoint& WdModalMousePos() {
    static TPoint pos{kWdPosNotSet, 0};
    return pos;
}

// ---- Viewers: presses

bool TWdItemViewer::IsInButtonPart(int x, int) {
    if (!HasStyle(item_, stySplitButton)) return !HasStyle(item_, styHasSubmenu);
    const int arrow = HasToolbarStyle() ? 11 : wdpaint::kMenuCheckWidth;
    return x < BoundsRect.Width() - arrow;
}

void TWdItemViewer::HandleMouseDown(TShiftState shift, int x, int y, bool& mouseDownOnMenu) {
    TWdView* view = view_;
    if (!item_->Enabled()) {
        if (IsRoot(view)) view->FinishModal();
        return;
    }
    if (!IsInButtonPart(x, y)) {
        TWdItemViewer* wasOpen = view->OpenViewer();
        if (!view->OpenSelected(false)) return;
        if (wasOpen == this && IsRoot(view)) mouseDownOnMenu = true;
        if ((shift & ShiftBit(ssDouble)) && !HasStyle(item_, stySplitButton))
            if (TWdView* popup = view->OpenPopupView())
                for (int i = 0; i < popup->ViewerCount(); ++i) {
                    TWdItemViewer* v = popup->Viewers(i);
                    TWdCustomItem* it = v->Item();
                    if (v->IsShownOrClipped() && HasOption(it, wdoDefault) &&
                        HasStyle(it, stySelectable) && it->Enabled() && it->Visible()) {
                        v->Execute(true);
                        break;
                    }
                }
        return;
    }
    if (HasToolbarStyle()) {
        view->DismissChildPopups();
        view->Pressing = true;
        view->InvalidateViewer(this);
    }
}

void TWdItemViewer::HandleMouseUp(int x, int y, bool mouseWasDownOnMenu) {
    TWdView* view = view_;
    const bool wasPressing = view->Pressing;
    view->CancelPressing();
    if (view->HoverOnSelected && item_->Enabled() && !HasStyle(item_, styPassClicks)) {
        if (HasStyle(item_, styHasSubmenu) && !IsInButtonPart(x, y)) {
            // A second click on the button whose popup is open closes it.
            if (mouseWasDownOnMenu && IsRoot(view)) view->FinishModal();
        } else if (!HasToolbarStyle() || wasPressing) {
            Execute(true);
        }
    } else if (IsRoot(view)) {
        view->FinishModal();
    }
}

// ---- Selection

void TWdView::CancelPressing() {
    if (!Pressing) return;
    Pressing = false;
    WdModalMousePos().X = kWdPosNotSet;
    if (selected_) selected_->CaptureLost();
}

void TWdView::Select(TWdItemViewer* viewer, bool byMouse) {
    const bool inLoop = (State & vfModalLoop) != 0;
    TWdItemViewer* old = selected_;
    const bool changed = viewer != old;
    if (changed) {
        // Moving into a submenu puts the parent's highlight back on the item that opened it.
        if (viewer && parentView_ && parentView_->OpenViewer() &&
            parentView_->OpenViewer() != parentView_->Selected()) {
            parentView_->Select(parentView_->OpenViewer(), false);
            parentView_->StopTimer(tmCloseSubmenu);
            parentView_->StopTimer(tmOpenSubmenu);
        }
        if (inLoop) {
            if (!isToolbar_ && byMouse) {
                // The open submenu closes after the delay, unless the mouse comes back to its
                // item before.
                if (viewer && viewer == openViewer_)
                    StopTimer(tmCloseSubmenu);
                else if (OpenPopupWindow && !(ActiveTimers & TimerBit(tmCloseSubmenu)))
                    StartTimer(tmCloseSubmenu, MenuShowDelayMs());
            } else {
                StopTimer(tmCloseSubmenu);
                if (viewer != openViewer_) CloseOpenPopup();
            }
        }
        CancelPressing();
        if (old) old->SelectionLeft();
        selected_ = viewer;
        SelectedByMouse = byMouse;
    }

    bool hover = false;
    if (viewer && window_) {
        const TPoint pos = LastInputPos();
        if (PointOverWindow(window_, pos)) {
            const TPoint p = window_->ScreenToClient(pos);
            hover = ViewerAtPoint(p) == viewer;
            if (hover && Pressing)
                hover = viewer->IsInButtonPart(p.X - viewer->BoundsRect.Left,
                                               p.Y - viewer->BoundsRect.Top);
        }
    }

    if (!changed) {
        if (hover != HoverOnSelected) {
            HoverOnSelected = hover;
            if (viewer && Pressing && HasStyle(viewer->Item(), styRepaintOnHover))
                InvalidateViewer(viewer);
        }
        return;
    }

    HoverOnSelected = hover;
    if (old && HasStyle(old->Item(), styRepaintOnSelect)) InvalidateViewer(old);
    if (viewer && HasStyle(viewer->Item(), styRepaintOnSelect)) InvalidateViewer(viewer);
    if (viewer) viewer->SelectionEntered(old);
    NotifyFocusEvent();
    if (!inLoop) return;
    if (!isToolbar_) {
        StopTimer(tmOpenSubmenu);
        if (byMouse && viewer && HasStyle(viewer->Item(), styHasSubmenu))
            StartTimer(tmOpenSubmenu, MenuShowDelayMs());
    } else if (viewer) {
        if (byMouse && parentView_) State |= vfMenuMode;
        if ((State & vfMenuMode) && (byMouse || !HasStyle(viewer->Item(), styNoAutoOpen)))
            OpenSelected(!byMouse);
    }
}

void TWdView::TrackSelection(std::optional<TPoint> screenPoint, bool allowNewSelection) {
    EnsurePositions();
    const bool inLoop = (State & vfModalLoop) != 0;
    const bool wasInside = (State & vfMouseInside) != 0;
    TWdItemViewer* next = inLoop ? selected_ : nullptr;
    bool inside = false;
    TPoint client;
    if (screenPoint && PointOverWindow(window_, *screenPoint)) {
        inside = true;
        State |= vfMouseInside;
        if (isPopup_) next = nullptr;
        client = window_->ScreenToClient(*screenPoint);
        if (allowNewSelection || selected_)
            if (TWdItemViewer* v = ViewerAtPoint(client)) next = v;
    } else {
        State &= static_cast<std::uint8_t>(~vfMouseInside);
    }
    if (Pressing) next = selected_;
    // In a popup the highlight leaves with the mouse, except on the item whose submenu is open.
    if (isPopup_ && next && wasInside && !Pressing && !inside &&
        (!OpenPopupWindow || !HasStyle(next->Item(), styHasSubmenu)))
        next = nullptr;
    Select(next, true);

    if (!isPopup_ || !inLoop || !inside) return;
    if (ShowUpArrow && client.Y < kArrowBand) {
        StopTimer(tmScrollDown);
        if (!(ActiveTimers & TimerBit(tmScrollUp))) StartTimer(tmScrollUp, kScrollIntervalMs);
    } else if (ShowDownArrow && client.Y >= window_->ClientHeight() - kArrowBand) {
        StopTimer(tmScrollUp);
        if (!(ActiveTimers & TimerBit(tmScrollDown))) StartTimer(tmScrollDown, kScrollIntervalMs);
    } else {
        StopTimer(tmScrollUp);
        StopTimer(tmScrollDown);
    }
}

// ---- Popups

bool TWdView::OpenSelected(bool selectFirst) {
    StopTimer(tmCloseSubmenu);
    StopTimer(tmOpenSubmenu);
    if (selected_ != openViewer_) {
        CloseOpenPopup();
        TWdItemViewer* sel = selected_;
        if (sel && sel->Item()->Enabled() && HasStyle(sel->Item(), styHasSubmenu))
            sel->Item()->OpenPopup(this, sel, !isToolbar_, selectFirst, false, TPoint{}, wdpaLeft);
    }
    return OpenPopupWindow != nullptr;
}

void TWdView::SetOpenPopup(TObject* window, TWdView* view, TWdItemViewer* viewer) {
    OpenPopupWindow = window;
    openPopupView_ = view;
    openViewer_ = viewer;
}

void TWdView::CloseOpenPopup() {
    if (openPopupView_) openPopupView_->CloseOpenPopup();
    StopTimer(tmCloseSubmenu);
    // Cleared before the window goes, so that nothing its destruction sets off frees it again;
    // the open viewer stays known meanwhile, so its button repaints as closed.
    TObject* window = OpenPopupWindow;
    OpenPopupWindow = nullptr;
    delete window;
    OpenPopupWindow = nullptr;
    openPopupView_ = nullptr;
    openViewer_ = nullptr;
}

void TWdView::DismissChildPopups() {
    if (isToolbar_) State &= static_cast<std::uint8_t>(~vfMenuMode);
    CloseOpenPopup();
}

// ---- Timers

void TWdView::StartTimer(TWdViewTimer kind, int intervalMs) {
    StopTimer(kind);
    TPopupWindow* window = TimerWindow(window_);
    if (!window) return;
    SetControlTimer(*window, kTimerBase + kind, intervalMs, [this, kind] { TimerFired(kind); });
    ActiveTimers |= TimerBit(kind);
}

void TWdView::StopTimer(TWdViewTimer kind) {
    if (!(ActiveTimers & TimerBit(kind))) return;
    if (TPopupWindow* window = TimerWindow(window_)) KillControlTimer(*window, kTimerBase + kind);
    ActiveTimers &= static_cast<TWdViewTimers>(~TimerBit(kind));
}

void TWdView::StopAllTimers() {
    for (TWdViewTimer kind : {tmOpenSubmenu, tmCloseSubmenu, tmScrollUp, tmScrollDown})
        StopTimer(kind);
}

void TWdView::TimerFired(TWdViewTimer kind) {
    switch (kind) {
    case tmOpenSubmenu:
        if (selected_ != openViewer_) CloseOpenPopup();
        OpenSelected(false);
        break;
    case tmCloseSubmenu:
        CloseOpenPopup();
        break;
    case tmScrollUp:
    case tmScrollDown:
        if (kind == tmScrollUp ? ShowUpArrow : ShowDownArrow)
            ScrollOneItem(kind == tmScrollDown);
        else
            StopTimer(kind);
        break;
    }
}

// ---- Keys

void TWdView::HandleKeyDown(std::uint16_t& key, TShiftState shift) {
    // Several keys close this very view (a popup) through its parent: once they have been
    // passed on, nothing of this view is touched any more.
    TWdView* t = NearestToolbarView();
    const bool tVertical = t && t->Orientation() == vorVertical;
    switch (key) {
    case VK_TAB:
        key = 0;
        SelectNext(!(shift & ShiftBit(ssShift)));
        return;
    case VK_RETURN:
        key = 0;
        RunSelected(true);
        return;
    case VK_ESCAPE:
        key = 0;
        if (parentView_)
            parentView_->DismissChildPopups();
        else
            FinishModal();
        return;
    case VK_MENU:
    case VK_F10:
        key = 0;
        FinishModal();
        return;
    case VK_HOME:
    case VK_END: {
        const bool home = key == VK_HOME;
        key = 0;
        Select(NextSelectableViewer(nullptr, home), false);
        ScrollIntoView();
        return;
    }
    case VK_LEFT:
    case VK_RIGHT: {
        const bool left = key == VK_LEFT;
        key = 0;
        if (this == t && orientation_ == vorVertical) {
            OpenSelected(true);
        } else if (left) {
            if (!t || tVertical) {
                if (parentView_) parentView_->DismissChildPopups();
            } else if (this == t) {
                SelectNext(false);
            } else if (t == parentView_) {
                t->SelectNext(false);
            } else {
                parentView_->CloseOpenPopup();
            }
        } else if ((this == t || !OpenSelected(true)) && t && !tVertical) {
            t->SelectNext(true);
        }
        return;
    }
    case VK_UP:
    case VK_DOWN: {
        const bool down = key == VK_DOWN;
        key = 0;
        if (this != t || orientation_ == vorVertical)
            SelectNext(down);
        else
            OpenSelected(true);
        return;
    }
    case VK_F1:
        key = 0;
        for (TWdView* v = this; v; v = v->ParentView())
            if (v->Selected() && v->Selected()->Item()->HelpContext() != 0) {
                RecordHelp(v->Selected()->Item()->HelpContext());
                break;
            }
        return;
    default:
        return;
    }
}

void TWdView::SelectNext(bool forward) {
    Select(NextSelectableViewer(selected_, forward), false);
    ScrollIntoView();
}

TWdItemViewer* TWdView::NextSelectableViewer(TWdItemViewer* from, bool forward) {
    EnsurePositions();
    const int n = ViewerCount();
    if (n == 0) return nullptr;
    const int at = from ? ViewerIndex(from) : -1;
    // Without a start the walk begins before the first viewer (after the last, backwards).
    int i = at >= 0 ? at : (forward ? -1 : n);
    for (int k = 0; k < n; ++k) {
        i = ((forward ? i + 1 : i - 1) % n + n) % n;
        TWdItemViewer* v = Viewers(i);
        if (v->IsShownOrClipped() && v->Item()->Visible() && HasStyle(v->Item(), stySelectable))
            return v;
    }
    return nullptr;
}

TWdItemViewer* TWdView::FirstSelectableViewer() {
    TWdItemViewer* first = NextSelectableViewer(nullptr, true);
    TWdItemViewer* v = first;
    while (v && HasStyle(v->Item(), stySkipAsFirst)) {
        v = NextSelectableViewer(v, true);
        if (v == first) break;
    }
    return v;
}

TWdItemViewer* TWdView::NextByAccelerator(TWdItemViewer* from, char16_t ch, bool& unique,
                                          bool primaryOnly) {
    unique = false;
    EnsurePositions();
    const int n = ViewerCount();
    if (n == 0) return nullptr;
    auto matches = [&](TWdItemViewer* v, bool byAccel, bool enabled) {
        TWdCustomItem* it = v->Item();
        if (!v->IsShownOrClipped() || !HasStyle(it, stySelectable) || !it->Visible() ||
            it->Enabled() != enabled || !v->CaptionVisible())
            return false;
        const std::string caption = v->CaptionText();
        if (caption.empty()) return false;
        const char16_t accel = AccelCharOf(caption);
        if (byAccel) return accel != 0 && SameCharIgnoringCase(accel, ch);
        if (accel != 0 || ch == u' ') return false;
        const std::u16string text = Utf8ToUtf16Lenient(caption);
        return !text.empty() && SameCharIgnoringCase(text[0], ch);
    };
    // Cyclically from after start; start -1 begins at the first viewer.
    auto search = [&](int start, bool byAccel, bool enabled) -> TWdItemViewer* {
        for (int k = 1; k <= n; ++k) {
            TWdItemViewer* v = Viewers(((start + k) % n + n) % n);
            if (matches(v, byAccel, enabled)) return v;
        }
        return nullptr;
    };
    const int start = from ? ViewerIndex(from) : -1;
    for (const bool byAccel : {true, false}) {
        if (!byAccel && primaryOnly) break;
        for (const bool enabled : {true, false}) {
            TWdItemViewer* hit = search(start, byAccel, enabled);
            if (!hit) continue;
            unique = !enabled || search(ViewerIndex(hit), byAccel, true) == hit;
            return hit;
        }
    }
    return nullptr;
}

// ---- Running, scrolling, accelerator marks and pending actions

void TWdView::RunSelected(bool raisePriority) {
    TWdItemViewer* sel = selected_;
    if (!sel || !sel->Item()->Enabled()) {
        FinishModal();
        return;
    }
    if (!HasStyle(sel->Item(), stySplitButton) && OpenSelected(true)) return;
    if (HasStyle(sel->Item(), stySelectable)) sel->Execute(raisePriority);
}

void TWdView::FinishModal() {
    RootView()->PendingAction = TWdPendingAction{actCancel};
}

void TWdView::RecordHelp(int helpContext) {
    RootView()->PendingAction = TWdPendingAction{actHelp, nullptr, nullptr, helpContext};
}

void TWdView::RecordSysKey(TWinControl* wnd, char16_t ch) {
    RootView()->PendingAction = TWdPendingAction{actSysKey, nullptr, wnd, ch};
}

void TWdView::ScrollIntoView() {
    EnsurePositions();
    if (!selected_ || !selected_->Clipped) return;
    const TRect r = selected_->BoundsRect;
    if (r.Top < kArrowBand)
        ScrollOffset -= kArrowBand - r.Top;
    else if (r.Bottom > MaxHeight - kArrowBand)
        ScrollOffset += r.Bottom - (MaxHeight - kArrowBand);
    RefreshPositions();
}

void TWdView::ScrollOneItem(bool down) {
    EnsurePositions();
    bool found = false;
    int edge = 0;
    for (int i = 0; i < ViewerCount(); ++i) {
        TWdItemViewer* v = Viewers(i);
        if (!v->Clipped || HasStyle(v->Item(), styIsSeparator)) continue;
        const TRect& r = v->BoundsRect;
        if (down && r.Bottom > MaxHeight - kArrowBand && (!found || r.Bottom < edge)) {
            edge = r.Bottom;
            found = true;
        } else if (!down && r.Top < kArrowBand && (!found || r.Top > edge)) {
            edge = r.Top;
            found = true;
        }
    }
    if (!found) return;
    ScrollOffset += down ? edge + kArrowBand - MaxHeight : edge - kArrowBand;
    RefreshPositions();
}

void TWdView::ShowAccelMarks(bool show) {
    if (!(Style & vopHiddenAccels) || KeyboardCuesAlwaysOn()) show = true;
    if (show == ((State & vfAccelsShown) != 0)) return;
    State = static_cast<std::uint8_t>(show ? State | vfAccelsShown : State & ~vfAccelsShown);
    if (!window_ || !window_->Visible()) return;
    for (int i = 0; i < ViewerCount(); ++i) {
        TWdItemViewer* v = Viewers(i);
        if (v->CaptionVisible() && AccelCharOf(v->CaptionText()) != 0) InvalidateViewer(v);
    }
}
