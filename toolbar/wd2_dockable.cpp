#include "toolbar/wd2_dockable.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/exception.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/system_profile.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_drag.h"
#include "toolbar/wd2_paint_helpers.h"

namespace {

std::vector<TWdCustomDockableWindow*>& floatingList() {
    static auto* list = new std::vector<TWdCustomDockableWindow*>;
    return *list;
}

// Draws an 8 x 8 one-bit pattern (a byte per row, the leftmost pixel in the high bit).
void drawGlyph(TCanvas& canvas, int x, int y, const std::uint8_t (&rows)[8], TColor color) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (rows[row] & (0x80 >> col))
                wdpaint::FillSolid(canvas, {x + col, y + row, x + col + 1, y + row + 1}, color);
}

} // namespace

bool WdFloatingWindowVisible(const TWdFloatingVisibility& in) {
    if (in.mode == fmOnTopOfParentForm &&
        (!in.formExists || in.appMinimised || !in.formVisible || in.formMinimised))
        return false;
    return !(in.hideWhenInactive && !in.appActive);
}

// ---- TWdCustomDockableWindow
// ----------------------------------------------------------------------

TWdCustomDockableWindow::TWdCustomDockableWindow(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    AddHookListener(&TWdCustomDockableWindow::HookProc,
                    WdHookBit(hookAppActivation) | WdHookBit(hookWindowMoved) |
                        WdHookBit(hookBeforeDestroy),
                    HasState(csDesigning));
    BindTrackMouseEvent();
}

TWdCustomDockableWindow::~TWdCustomDockableWindow() {
    AddToFloatingList(false);
    RemoveHookListener(&TWdCustomDockableWindow::HookProc);
    if (currentDock_) currentDock_->ChangeDockList(false, this);
    if (lastDock_ && lastDock_ != currentDock_) lastDock_->ChangeDockList(false, this);
    // The floating form goes after the window has left it.
    TWdFloatingWindowParent* fp = floatParent_;
    floatParent_ = nullptr;
    if (fp) {
        if (Parent() == fp) TCustomControl::SetParent(nullptr);
        delete fp;
    }
}

void TWdCustomDockableWindow::DockedNCSizeOf(TPoint& size) {
    size = {NonClientWidth(), NonClientHeight()};
}

bool TWdCustomDockableWindow::AcceptsDock(TWdDock* dock) {
    return dock && (dockableTo_ & DockPositionBit(dock->Position()));
}

void TWdCustomDockableWindow::PointOnChildControl(TPoint p, bool& result) {
    result = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Visible() && !IsChildExcluded(c) && RectContains(c->BoundsRect(), p.X, p.Y)) {
            result = true;
            return;
        }
    }
}

void TWdCustomDockableWindow::DockedCloseButtonRect(bool vertical, TRect& rect) {
    const int size = DragHandleSize() - 3;
    const TPoint at = vertical ? TPoint{ClientWidth() - size + 2, 3} : TPoint{3, 2};
    rect = {at.X, at.Y, at.X + size, at.Y + size};
}

void TWdCustomDockableWindow::MinRowSizeOf(TPoint&) {}
void TWdCustomDockableWindow::SizeLimits(int&, int&, int&, int&) {}
TWdShrinkMode TWdCustomDockableWindow::ShrinkModeOf() {
    return wdsmNone;
}
void TWdCustomDockableWindow::BeforeResize(int, int) {}
void TWdCustomDockableWindow::FloatingBorderSizeOf(TPoint& size) {
    const int frame =
        resizable_ ? SystemProfile().SizingFrameWidth : SystemProfile().FixedFrameWidth;
    size = {frame, frame};
}

TPoint TWdCustomDockableWindow::FloatingNCSizeOf() {
    TPoint border;
    FloatingBorderSizeOf(border);
    return {2 * border.X, 2 * border.Y + (showCaption_ ? SystemProfile().SmallCaptionHeight : 0)};
}
bool TWdCustomDockableWindow::IsChildExcluded(TControl*) {
    return false;
}
void TWdCustomDockableWindow::DockChangingHidden(bool floating, TWdDock* dock) {
    if (OnDockChangingHidden) OnDockChangingHidden(this, floating, dock);
}
TWdFloatingWindowParentClass TWdCustomDockableWindow::FloatingWindowParentClass() {
    return [](TComponent* owner) { return new TWdFloatingWindowParent(owner); };
}
void TWdCustomDockableWindow::BeginMoving(TPoint clientPoint) {
    WdRunDragLoop(*this, clientPoint);
}
void TWdCustomDockableWindow::SizingStarted(int) {}
void TWdCustomDockableWindow::SizingTrack(TRect&, const TRect&) {}
void TWdCustomDockableWindow::SizingAccept() {}
void TWdCustomDockableWindow::SizingEnded() {}
bool TWdCustomDockableWindow::SysKeyMenu(char16_t) {
    return false;
}
void TWdCustomDockableWindow::LoadedOrdering() {}
void TWdCustomDockableWindow::ReadPositionData(const TWdPositionReadIntProc&) {}
void TWdCustomDockableWindow::WritePositionData(const TWdPositionWriteIntProc&) {}

void TWdCustomDockableWindow::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    filer.DefineProperty(
        "SavedAtRunTime", [this](TReader& reader) { SavedAtRunTime = reader.ReadBoolean(); },
        [](TWriter& writer) { writer.WriteBoolean(true); }, !HasState(csDesigning));
}

void TWdCustomDockableWindow::ForgetDock(TWdDock* dock) {
    if (defaultDock_ == dock) defaultDock_ = nullptr;
    if (lastDock_ == dock) lastDock_ = nullptr;
    if (currentDock_ == dock) currentDock_ = nullptr;
}

// ---- Properties

void TWdCustomDockableWindow::SetDockRow(int value) {
    if (value == dockRow_) return;
    dockRow_ = value;
    if (docked_) currentDock_->LayOutRows();
}

void TWdCustomDockableWindow::SetDockPos(int value) {
    if (value == dockPos_) return;
    dockPos_ = value;
    if (docked_) currentDock_->LayOutRows();
}

void TWdCustomDockableWindow::SetFullSize(bool value) {
    if (value == fullSize_) return;
    fullSize_ = value;
    if (docked_) currentDock_->LayOutRows();
}

void TWdCustomDockableWindow::SetStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    if (docked_) currentDock_->LayOutRows();
}

void TWdCustomDockableWindow::SetDefaultDock(TWdDock* value) {
    if (value == defaultDock_) return;
    defaultDock_ = value;
    if (value) value->FreeNotification(this);
}

void TWdCustomDockableWindow::SetLastDock(TWdDock* value) {
    if (useLastDock_ && currentDock_) value = currentDock_;
    if (value == lastDock_) return;
    if (lastDock_ && lastDock_ != Parent()) lastDock_->ChangeDockList(false, this);
    lastDock_ = value;
    if (value) {
        useLastDock_ = true;
        value->FreeNotification(this);
        value->ChangeDockList(true, this);
    }
}

void TWdCustomDockableWindow::SetUseLastDock(bool value) {
    if (value == useLastDock_) return;
    useLastDock_ = value;
    if (value)
        SetLastDock(currentDock_);
    else
        SetLastDock(nullptr);
}

void TWdCustomDockableWindow::SetAutoResize(bool value) {
    if (value == autoResize_) return;
    autoResize_ = value;
    if (value) Arrange();
}

void TWdCustomDockableWindow::SetShowCaption(bool value) {
    if (value == showCaption_) return;
    showCaption_ = value;
    if (floating_ && floatParent_) floatParent_->RecalcFrame();
    if (floating_) Arrange();
}

void TWdCustomDockableWindow::SetResizable(bool value) {
    if (value == resizable_) return;
    resizable_ = value;
    // The frame's width changes with it.
    if (floating_ && floatParent_) {
        floatParent_->RecalcFrame();
        Arrange();
    }
}

void TWdCustomDockableWindow::SetCloseButton(bool value) {
    if (value == closeButton_) return;
    closeButton_ = value;
    if (floating_ && floatParent_) floatParent_->InvalidateNonClient();
}

void TWdCustomDockableWindow::AddDockForm(TCustomForm* form) {
    if (form && AppendToList(dockForms_, form)) form->FreeNotification(this);
}

void TWdCustomDockableWindow::RemoveDockForm(TCustomForm* form) {
    DeleteFromList(dockForms_, form);
}

void TWdCustomDockableWindow::SetCloseButtonWhenDocked(bool value) {
    if (value == closeButtonWhenDocked_) return;
    closeButtonWhenDocked_ = value;
    if (docked_) RecalcNCArea();
}

void TWdCustomDockableWindow::SetHideWhenInactive(bool value) {
    if (value == hideWhenInactive_) return;
    hideWhenInactive_ = value;
    UpdateVisibility();
}

void TWdCustomDockableWindow::SetBorderStyle(TFormBorderStyle value) {
    if (value == dockedBorderStyle_) return;
    dockedBorderStyle_ = value;
    if (docked_) RecalcNCArea();
}

void TWdCustomDockableWindow::SetDragHandleStyle(TWdDragHandleStyle value) {
    if (value == dragHandleStyle_) return;
    dragHandleStyle_ = value;
    if (docked_) RecalcNCArea();
}

void TWdCustomDockableWindow::SetFloatingMode(TWdFloatingMode value) {
    if (value == floatingMode_) return;
    floatingMode_ = value;
    ShowingChanged(IsVisibleNow());
}

// ---- Non-client sizes

int TWdCustomDockableWindow::DragHandleSize() const {
    return docked_ ? DragHandleSizeIn(currentDock_) : 0;
}

TPoint TWdCustomDockableWindow::DockedNCSizeIn(const TWdDock* dock) const {
    if (!dock) return {0, 0};
    const int handle = DragHandleSizeIn(dock);
    return dock->IsVertical() ? TPoint{4, 4 + handle} : TPoint{4 + handle, 4};
}

TRect TWdCustomDockableWindow::ScreenBoundsRect() const {
    if (floating_ && floatParent_) return floatParent_->BoundsRect();
    return WindowScreenRect(*this);
}

void TWdCustomDockableWindow::FreeUnusedFloatParent() {
    if (!floatParent_ || floatParent_ == Parent()) return;
    TWdFloatingWindowParent* fp = floatParent_;
    floatParent_ = nullptr;
    fp->SetDockableWindow(nullptr);
    delete fp;
}

int TWdCustomDockableWindow::DragHandleSizeIn(const TWdDock* dock) const {
    if (!dock || !const_cast<TWdDock*>(dock)->DockAllowsDrag()) return 0;
    if (closeButtonWhenDocked_) return 14;
    switch (dragHandleStyle_) {
    case dhDouble:
        return 9;
    case dhNone:
        return 0;
    default:
        return 6;
    }
}

int TWdCustomDockableWindow::NonClientWidth() const {
    if (!docked_) return 0;
    return 4 + (currentDock_->IsVertical() ? 0 : DragHandleSize());
}

int TWdCustomDockableWindow::NonClientHeight() const {
    if (!docked_) return 0;
    return 4 + (currentDock_->IsVertical() ? DragHandleSize() : 0);
}

void TWdCustomDockableWindow::RecalcNCArea() {
    TBorderWidths b;
    if (docked_) {
        b = {2, 2, 2, 2};
        if (currentDock_->IsVertical())
            b.Top += DragHandleSize();
        else
            b.Left += DragHandleSize();
    }
    SetNonClientBorders(b);
    InvalidateNonClient();
}

// ---- Arranging

void TWdCustomDockableWindow::Arrange() {
    if (disableArrange_ > 0 || HasState(csLoading) || !Parent()) {
        ArrangeNeeded = true;
        return;
    }
    ArrangeNeeded = false;
    TPoint size;
    ComputeContentSize(true, DockTypeOf(currentDock_, floating_), size, currentDock_, floating_);
    if (SizesItself()) ResizeToContent(size.X, size.Y);
}

void TWdCustomDockableWindow::ResizeToContent(int width, int height) {
    if (docked_) {
        currentDock_->LayOutRows();
        return;
    }
    width += NonClientWidth();
    height += NonClientHeight();
    if (!floating_) {
        const TAnchors a = Anchors();
        if ((a & AnchorBit(akLeft)) && (a & AnchorBit(akRight))) width = Width();
        if ((a & AnchorBit(akTop)) && (a & AnchorBit(akBottom))) height = Height();
    }
    ++updatingBounds_;
    struct Done {
        int& n;
        ~Done() { --n; }
    } done{updatingBounds_};
    SetBounds(Left(), Top(), width, height);
}

void TWdCustomDockableWindow::EndArrange() {
    if (--disableArrange_ == 0 && ArrangeNeeded) Arrange();
}

void TWdCustomDockableWindow::SetBounds(int left, int top, int width, int height) {
    if (floating_ && floatParent_ && !HasState(csDesigning)) {
        TPoint border;
        FloatingBorderSizeOf(border);
        const TPoint nc = floatParent_->FloatingNCSize();
        floatParent_->SetBounds(floatParent_->Left(), floatParent_->Top(), width + nc.X,
                                height + nc.Y);
        left = top = 0;
    }
    if ((width != Width() || height != Height()) && updatingBounds_ == 0)
        BeforeResize(width, height);
    const TPoint before{Left(), Top()};
    TCustomControl::SetBounds(left, top, width, height);
    if (Left() != before.X || Top() != before.Y) WindowMoved();
}

void TWdCustomDockableWindow::WindowMoved(bool floatingForm) {
    if (!floatingForm) {
        Moved = true;
        // The dock's picture shows through at a new place.
        if (docked_ && currentDock_->BackgroundOnToolbars() && currentDock_->DockBackgroundInUse())
            Invalidate();
    }
    if (HasState(csLoading) || DisableOnMove > 0) return;
    if (OnMove) OnMove(this);
}

void TWdCustomDockableWindow::Loaded() {
    TCustomControl::Loaded();
    if (!SavedAtRunTime && !HasState(csDesigning) && floating_ && floatParent_) {
        if (TCustomForm* top = TopForm()) {
            const TPoint p = top->ClientToScreen({floatParent_->Left(), floatParent_->Top()});
            floatParent_->SetBounds(p.X, p.Y, floatParent_->Width(), floatParent_->Height());
        }
        MoveOnScreen(false);
    }
    LoadedOrdering();
    Arrange();
}

// ---- Top form

TCustomForm* TWdCustomDockableWindow::TopForm() const {
    TCustomForm* form = nullptr;
    for (TWinControl* p = Parent(); p; p = p->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(p)) form = f;
    if (auto* fp = dynamic_cast<TWdFloatingWindowParent*>(form)) return fp->ParentForm();
    return form;
}

TCustomForm* TWdCustomDockableWindow::ValidTopForm() const {
    TCustomForm* form = TopForm();
    if (!form) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    return form;
}

// ---- Re-parenting

void TWdCustomDockableWindow::SetCurrentDock(TWdDock* dock) {
    if (HasState(csLoading)) return;
    if (dock)
        SetParent(dock);
    else
        SetParent(ValidTopForm());
}

void TWdCustomDockableWindow::AddToFloatingList(bool add) {
    auto& list = floatingList();
    if (add)
        AppendToList(list, this);
    else
        DeleteFromList(list, this);
}

const std::vector<TWdCustomDockableWindow*>& TWdCustomDockableWindow::FloatingWindows() {
    return floatingList();
}

void TWdCustomDockableWindow::SetParent(TWinControl* parent) {
    auto floatingBookkeeping = [this] {
        if (floating_) {
            AddToFloatingList(true);
            if (auto* fp = dynamic_cast<TWdFloatingWindowParent*>(Parent()))
                fp->SetBounds(FloatingPosition.X, FloatingPosition.Y, fp->Width(), fp->Height());
        } else {
            AddToFloatingList(false);
        }
    };
    if (parent == Parent()) {
        currentDock_ = dynamic_cast<TWdDock*>(parent);
        docked_ = currentDock_ != nullptr;
        floating_ = dynamic_cast<TWdFloatingWindowParent*>(parent) != nullptr;
        floatingBookkeeping();
        return;
    }
    const bool destroying = HasState(csDestroying);
    auto* newDock = dynamic_cast<TWdDock*>(parent);
    const bool newFloating = dynamic_cast<TWdFloatingWindowParent*>(parent) != nullptr;
    if (parent && !destroying) {
        if (OnDockChanging) OnDockChanging(this, newFloating, newDock);
        if (OnRecreating) OnRecreating(this);
    }

    // The toolkit's own focus and size notices wait until the window stands in its new place.
    TEventHold hold;
    ++hidden_;
    ++DisableOnMove;
    UpdateVisibility();
    TWdDock* oldDock = currentDock_;
    auto* oldFloat = dynamic_cast<TWdFloatingWindowParent*>(Parent());
    if (oldDock) oldDock->BeginArrange();
    if (newDock) newDock->BeginArrange();
    ++updatingBounds_;
    bool released = false;
    auto release = [&] {
        if (released) return;
        released = true;
        EndArrange();
        --updatingBounds_;
        if (newDock) newDock->EndArrange();
        if (oldDock) oldDock->EndArrange();
        --DisableOnMove;
        --hidden_;
        UpdateVisibility();
    };
    BeginArrange();
    try {
        if (parent) DockChangingHidden(newFloating, newDock);
        CurrentSize = 0;
        if (oldDock) {
            if (!(useLastDock_ && oldDock == lastDock_)) oldDock->ChangeDockList(false, this);
            oldDock->ToolbarVisibilityChanged(this, true);
        }
        reparenting_ = true;
        try {
            currentDock_ = newDock;
            docked_ = newDock != nullptr;
            floating_ = newFloating;
            RecalcNCArea();
            TCustomControl::SetParent(parent);
            EffectiveDockRow = -1;
        } catch (...) {
            reparenting_ = false;
            currentDock_ = dynamic_cast<TWdDock*>(Parent());
            docked_ = currentDock_ != nullptr;
            floating_ = dynamic_cast<TWdFloatingWindowParent*>(Parent()) != nullptr;
            RecalcNCArea();
            throw;
        }
        reparenting_ = false;
        if (!SmoothDragging && oldFloat && oldFloat != parent) {
            if (floatParent_ == oldFloat) floatParent_ = nullptr;
            oldFloat->SetDockableWindow(nullptr);
            delete oldFloat;
        }
        if (newDock) {
            if (!useLastDock_ || SmoothDragging)
                newDock->ChangeDockList(true, this);
            else
                SetLastDock(newDock);
            newDock->ToolbarVisibilityChanged(this, false);
        }
        floatingBookkeeping();
        Arrange();
    } catch (...) {
        release();
        throw;
    }
    release();
    if (Parent() && OnMove) OnMove(this);
    if (!destroying && Parent()) {
        if (OnRecreated) OnRecreated(this);
        if (OnDockChanged) OnDockChanged(this);
    }
}

void TWdCustomDockableWindow::SetFloating(bool value) {
    if (value == floating_) return;
    if (!value || HasState(csDesigning)) {
        SetParent(ValidTopForm());
        return;
    }
    TCustomForm* top = ValidTopForm();
    if (!floatParent_ || floatParent_->ParentForm() != top) {
        TWdFloatingWindowParent* fp = FloatingWindowParentClass()(nullptr);
        try {
            fp->SetParentForm(top);
            fp->SetDockableWindow(this);
            char name[48];
            std::snprintf(name, sizeof name, "NBFloatingWindowParent_%.8X",
                          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(fp)));
            fp->SetName(name);
            fp->SetCaption(Caption());
            fp->SetWindowOwner(top);
            const TPoint nc = fp->FloatingNCSize();
            fp->SetBounds(0, 0, ClientWidth() + nc.X, ClientHeight() + nc.Y);
            fp->Show();
        } catch (...) {
            delete fp;
            throw;
        }
        if (floatParent_ && floatParent_ != Parent()) delete floatParent_;
        floatParent_ = fp;
    }
    top->FreeNotification(this);
    SetParent(floatParent_);
    TCustomControl::SetBounds(0, 0, Width(), Height());
}

void TWdCustomDockableWindow::DoubleClick() {
    if (docked_) {
        if (DblClickUndock && dockMode_ == dmCanFloat) {
            SetFloating(true);
            MoveOnScreen(true);
        }
    } else if (floating_) {
        if (lastDock_) {
            SetParent(lastDock_);
        } else if (defaultDock_) {
            dockRow_ = 0;
            dockPos_ = -8;
            SetParent(defaultDock_);
        }
    }
}

void TWdCustomDockableWindow::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    Hide();
    if (OnClose) OnClose(this);
}

void TWdCustomDockableWindow::MoveOnScreen(bool onlyIfFullyOff) {
    if (!floating_ || !floatParent_) return;
    TRect r = floatParent_->BoundsRect();
    const TRect work = MonitorRectOfRect(r, true);
    const bool overlaps =
        r.Left < work.Right && work.Left < r.Right && r.Top < work.Bottom && work.Top < r.Bottom;
    if (onlyIfFullyOff && overlaps) return;
    if (r.Right > work.Right) r = OffsetRect(r, work.Right - r.Right, 0);
    if (r.Bottom > work.Bottom) r = OffsetRect(r, 0, work.Bottom - r.Bottom);
    if (r.Left < work.Left) r = OffsetRect(r, work.Left - r.Left, 0);
    if (r.Top < work.Top) r = OffsetRect(r, 0, work.Top - r.Top);
    floatParent_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FloatingPosition = {r.Left, r.Top};
}

// ---- Visibility

bool TWdCustomDockableWindow::IsVisibleNow() {
    if (!Visible() || hidden_ > 0) return false;
    if (!floating_ || HasState(csDesigning)) return true;
    TWdFloatingVisibility in;
    in.mode = floatingMode_;
    TCustomForm* top = TopForm();
    in.formExists = top != nullptr;
    in.formVisible = top && top->Visible();
    in.formMinimised = top && top->WindowState() == wsMinimized;
    in.appActive = AppIsActive();
    in.hideWhenInactive = hideWhenInactive_;
    return WdFloatingWindowVisible(in);
}

void TWdCustomDockableWindow::UpdateVisibility() {
    if (!HasState(csDesigning)) {
        const bool inactive = floating_ && !hideWhenInactive_ && !AppIsActive();
        if (inactive != InactiveCaption) {
            InactiveCaption = inactive;
            if (floatParent_) floatParent_->Invalidate();
        }
    }
    const bool visible = IsVisibleNow();
    const bool shown = !WindowHidden() && (!floating_ || !floatParent_ || floatParent_->Visible());
    if (visible != shown) ShowingChanged(visible);
}

void TWdCustomDockableWindow::ShowingChanged(bool visible) {
    if (floating_ && floatParent_) {
        TCustomForm* top = TopForm();
        if (floatingMode_ == fmOnTopOfAllForms) {
            floatParent_->SetWindowOwner(nullptr);
            floatParent_->SetStayOnTop(Enabled());
        } else {
            floatParent_->SetWindowOwner(top);
            floatParent_->SetStayOnTop(top && top->StayOnTop());
        }
        if (visible != floatParent_->Visible()) {
            if (visible)
                floatParent_->Show();
            else
                floatParent_->Hide();
        }
    }
    SetWindowHidden(!visible);
}

void TWdCustomDockableWindow::HookProc(TWdHookKind kind, TControl* wnd,
                                       const TAppHookEvent& event) {
    const std::vector<TWdCustomDockableWindow*> list = floatingList();
    auto stillFloating = [](TWdCustomDockableWindow* w) {
        const auto& now = floatingList();
        return std::find(now.begin(), now.end(), w) != now.end();
    };
    switch (kind) {
    case hookAppActivation:
        for (TWdCustomDockableWindow* w : list)
            if (stillFloating(w)) w->UpdateVisibility();
        break;
    case hookWindowMoved:
        // A form minimised or restored by the window manager counts as hidden or shown.
        if (event.Change != wcShown && event.Change != wcHidden && event.Change != wcStateChanged)
            break;
        for (TWdCustomDockableWindow* w : list) {
            if (!stillFloating(w) || w->floatingMode_ != fmOnTopOfParentForm) continue;
            TCustomForm* top = w->TopForm();
            for (const TControl* c = top; c; c = c->Parent())
                if (c == wnd) {
                    w->UpdateVisibility();
                    break;
                }
        }
        break;
    case hookBeforeDestroy:
        for (TWdCustomDockableWindow* w : list) {
            if (!stillFloating(w) || !w->floatParent_) continue;
            if (w->floatParent_->WindowOwner() == wnd) w->floatParent_->SetWindowOwner(nullptr);
            // The form is past being a form already: the window must not ask it anything.
            if (w->floatParent_->ParentForm() == wnd) {
                w->floatParent_->SetParentForm(nullptr);
                w->UpdateVisibility();
            }
        }
        break;
    default:
        break;
    }
}

// ---- Notices

void TWdCustomDockableWindow::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (component == defaultDock_) defaultDock_ = nullptr;
        if (component == lastDock_) lastDock_ = nullptr;
        if (component == currentDock_) {
            currentDock_ = nullptr;
            docked_ = false;
        }
        if (floatParent_ && component == floatParent_->ParentForm() && !HasState(csDestroying)) {
            if (floatParent_ != Parent()) {
                delete floatParent_;
                floatParent_ = nullptr;
            } else if (floatingMode_ == fmOnTopOfParentForm) {
                SetParent(nullptr);
            } else {
                floatParent_->SetParentForm(nullptr);
            }
        }
        if (component == floatParent_) floatParent_ = nullptr;
        if (auto* form = dynamic_cast<TCustomForm*>(component)) DeleteFromList(dockForms_, form);
    }
    TCustomControl::Notification(component, operation);
}

void TWdCustomDockableWindow::VisibleChanged() {
    TCustomControl::VisibleChanged();
    if (reparenting_) return;
    SetWindowHidden(!IsVisibleNow());
    if (floating_ && floatParent_ && floatParent_->Visible() != IsVisibleNow())
        ShowingChanged(IsVisibleNow());
    if (currentDock_ && !HasState(csDesigning)) currentDock_->ToolbarVisibilityChanged(this, false);
    if (OnVisibleChanged) OnVisibleChanged(this);
}

void TWdCustomDockableWindow::TextChanged() {
    TCustomControl::TextChanged();
    if (floatParent_) floatParent_->SetCaption(Caption());
}

void TWdCustomDockableWindow::ColorChanged() {
    TCustomControl::ColorChanged();
    InvalidateNonClient();
}

// ---- Docked frame

TRect TWdCustomDockableWindow::DockedCloseRect() const {
    TRect r;
    const_cast<TWdCustomDockableWindow*>(this)->DockedCloseButtonRect(
        currentDock_ && currentDock_->IsVertical(), r);
    return r;
}

void TWdCustomDockableWindow::PaintNonClient(TCanvas& canvas) {
    if (!docked_) {
        TCustomControl::PaintNonClient(canvas);
        return;
    }
    const bool vertical = currentDock_->IsVertical();
    const bool dockBackground =
        currentDock_->BackgroundOnToolbars() && currentDock_->DockBackgroundInUse();
    TRect r{0, 0, Width(), Height()};
    if (dockedBorderStyle_ == bsSingle) {
        TRect e = r;
        DrawEdge(canvas, e, BDR_RAISEDINNER, BF_RECT);
    } else {
        canvas.Brush().SetColor(Color());
        canvas.FrameRect(r);
    }
    r = InflatedRect(r, -1, -1);
    if (!dockBackground) {
        canvas.Brush().SetColor(Color());
        canvas.FrameRect(r);
    } else {
        currentDock_->PaintDockBackground(canvas, r);
    }
    if (!currentDock_->DockAllowsDrag()) return;
    const int h = DragHandleSize();
    const int c = vertical ? ClientWidth() : ClientHeight();
    if (!dockBackground) {
        if (vertical)
            wdpaint::FillSolid(canvas, {2, 2, c + 2, h + 2}, Color());
        else
            wdpaint::FillSolid(canvas, {2, 2, h + 2, c + 2}, Color());
    }
    if (dragHandleStyle_ != dhNone) {
        int start;
        if (closeButtonWhenDocked_)
            start = dragHandleStyle_ == dhDouble ? 3 : 5;
        else
            start = dragHandleStyle_ == dhDouble ? 2 : 1;
        int a = (!vertical && closeButtonWhenDocked_) ? h : 2;
        int b = (vertical && closeButtonWhenDocked_) ? c - h + 4 : c + 2;
        if (dragHandleStyle_ == dhSingle) {
            ++a;
            --b;
        }
        const int bars = dragHandleStyle_ == dhDouble ? 2 : 1;
        for (int i = 0; i < bars; ++i) {
            const int along = 2 + start + 3 * i;
            TRect bar = vertical ? TRect{a, along, b, along + 3} : TRect{along, a, along + 3, b};
            TRect e = bar;
            wdpaint::FillSolid(canvas, bar, Color());
            DrawEdge(canvas, e, BDR_RAISEDINNER, BF_RECT);
            // The extra highlight pixel at the bar's first pixel along the row, last across.
            if (vertical)
                wdpaint::FillSolid(canvas, {b - 1, along, b, along + 1}, clBtnHighlight);
            else
                wdpaint::FillSolid(canvas, {along, b - 1, along + 1, b}, clBtnHighlight);
        }
    }
    if (closeButtonWhenDocked_) {
        TRect cr = DockedCloseRect();
        TRect e = cr;
        if (CloseButtonDown)
            DrawEdge(canvas, e, BDR_SUNKENOUTER, BF_RECT);
        else if (CloseButtonHover)
            DrawEdge(canvas, e, BDR_RAISEDINNER, BF_RECT);
        cr = InflatedRect(cr, -2, -2);
        if (CloseButtonDown) cr = OffsetRect(cr, 1, 1);
        static constexpr std::uint8_t cross[8] = {0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00};
        drawGlyph(canvas, cr.Left, cr.Top, cross, clBtnText);
    }
}

int TWdCustomDockableWindow::NonClientHitTest(int x, int y) const {
    const int base = TCustomControl::NonClientHitTest(x, y);
    if (!docked_ || base != HTBORDER) return base;
    if (closeButtonWhenDocked_ && currentDock_->DockAllowsDrag() &&
        RectContains(DockedCloseRect(), x, y))
        return HitCloseButton;
    return HitDragHandle;
}

void TWdCustomDockableWindow::NonClientMouseMove(int hitCode, TShiftState, int, int) {
    TrackMouseLeave(*this);
    const bool hover = hitCode == HitCloseButton;
    if (hover != CloseButtonHover) {
        CloseButtonHover = hover;
        InvalidateNonClient();
    }
    if (CloseButtonDown != (hover && MouseCapture())) {
        CloseButtonDown = hover && MouseCapture();
        InvalidateNonClient();
    }
}

void TWdCustomDockableWindow::NonClientMouseDown(TMouseButton button, int hitCode,
                                                 TShiftState shift, int x, int y) {
    if (button != mbLeft) return;
    if (hitCode == HitDragHandle) {
        if (shift & ShiftBit(ssDouble)) {
            DoubleClick();
            return;
        }
        const bool draggable = (docked_ && currentDock_->DockAllowsDrag()) || floating_;
        if (draggable) {
            const TBorderWidths b = NonClientBorders();
            BeginMoving({x - b.Left, y - b.Top});
        }
    } else if (hitCode == HitCloseButton) {
        CloseButtonDown = true;
        SetMouseCapture(true);
        InvalidateNonClient();
    }
}

void TWdCustomDockableWindow::NonClientMouseUp(TMouseButton button, int hitCode, TShiftState, int x,
                                               int y) {
    if (button == mbRight) {
        const TBorderWidths b = NonClientBorders();
        ContextMenuAt(ClientToScreen({x - b.Left, y - b.Top}));
        return;
    }
    if (button != mbLeft || !CloseButtonDown) return;
    CloseButtonDown = false;
    SetMouseCapture(false);
    InvalidateNonClient();
    if (hitCode == HitCloseButton) Close();
}

void TWdCustomDockableWindow::NonClientMouseLeave() {
    if (MouseCapture()) return;
    if (CloseButtonHover) {
        CloseButtonHover = false;
        InvalidateNonClient();
    }
}

void TWdCustomDockableWindow::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (floating_ && floatParent_ && Parent() == floatParent_) floatParent_->MouseActivate();
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const bool draggable = (docked_ && currentDock_->DockAllowsDrag()) || floating_;
    if (!draggable) return;
    bool onChild = false;
    PointOnChildControl({x, y}, onChild);
    if (onChild) return;
    if (shift & ShiftBit(ssDouble))
        DoubleClick();
    else
        BeginMoving({x, y});
}

TCursor TWdCustomDockableWindow::CursorAt(int hitCode, int x, int y) {
    if (hitCode == HitDragHandle && docked_ && currentDock_->DockAllowsDrag() &&
        dragHandleStyle_ != dhNone) {
        const int reach = DragHandleSize() + 2;
        if (currentDock_->IsVertical() ? y < reach : x < reach) return crSizeAll;
    }
    return TCustomControl::CursorAt(hitCode, x, y);
}

void TWdCustomDockableWindow::ContextMenuAt(TPoint screenPoint) {
    if (HasState(csDesigning)) return;
    const TPoint p = ScreenToClient(screenPoint);
    if (RectContains(ClientRect(), p.X, p.Y)) return;
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, screenPoint, handled);
    TPopupMenu* menu = PopupMenu();
    if (handled || !menu || !menu->AutoPopup()) return;
    menu->SetPopupComponent(this);
    menu->Popup(screenPoint.X, screenPoint.Y);
}
