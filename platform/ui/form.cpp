#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/core/properties.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/menus.h"
#include "platform/ui/widget_canvas_p.h"

namespace {

class FormWidget final : public QWidget {
public:
    explicit FormWidget(TCustomForm* form) : form_(form) {}
    void Detach() { form_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* e) override {
        // The form decides by its closing protocol; the widget never closes by itself.
        e->ignore();
        if (form_) SafeCall([this] { form_->WindowCloseRequested(); });
    }
    void changeEvent(QEvent* e) override {
        if (form_ && e->type() == QEvent::ActivationChange) {
            const bool active = isActiveWindow();
            SafeCall([this, active] { form_->Activated(active); });
        }
        if (form_ && e->type() == QEvent::WindowStateChange)
            TellFormWindowState(*form_, windowState());
        QWidget::changeEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        if (!form_ || !form_->OnPaint) return;
        QPainter p(this);
        SafeCall([&] { form_->PaintForm(&p); });
    }

private:
    TCustomForm* form_;
};

} // namespace

void TellFormWindowState(TCustomForm& form, Qt::WindowStates states) {
    if ((states & Qt::WindowFullScreen) && !(states & Qt::WindowMinimized)) return;
    const TWindowState state = (states & Qt::WindowMinimized)   ? wsMinimized
                               : (states & Qt::WindowMaximized) ? wsMaximized
                                                                : wsNormal;
    SafeCall([&form, state] { form.WindowStateChangedBySystem(state); });
}

void TCustomForm::RegisterProperties(TClassBuilder<TCustomForm>& b) {
    b.Add("BorderIcons", TypeInfoBorderIcons(), &TCustomForm::BorderIcons,
          &TCustomForm::SetBorderIcons)
        .Default(kDefaultBorderIcons);
    b.Add("BorderStyle", TypeInfoFormBorderStyle(), &TCustomForm::BorderStyle,
          &TCustomForm::SetBorderStyle)
        .Default(bsSizeable);
    b.Add("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
    b.Add("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth).Stored(false);
    b.Add("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight).Stored(false);
    b.Add("FormStyle", TypeInfoFormStyle(), &TCustomForm::FormStyle, &TCustomForm::SetFormStyle)
        .Default(fsNormal);
    b.Add("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(0);
    b.Add("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    b.Add("ModalResult", TypeInfoModalResult(), &TCustomForm::ModalResult,
          &TCustomForm::SetModalResult)
        .Stored(false);
    b.Add("Position", TypeInfoPosition(), &TCustomForm::Position, &TCustomForm::SetPosition)
        .Default(poDesigned);
    b.Add("WindowState", TypeInfoWindowState(), &TCustomForm::WindowState,
          &TCustomForm::SetWindowState)
        .Default(wsNormal);
    b.Publish("Visible").Default(0);
    b.Add("OnActivate", DefineMethodType("TNotifyEvent"), &TCustomForm::OnActivate,
          &TCustomForm::OnActivate);
    b.Add("OnClose", DefineMethodType("TCloseEvent"), &TCustomForm::OnClose, &TCustomForm::OnClose);
    b.Add("OnCloseQuery", DefineMethodType("TCloseQueryEvent"), &TCustomForm::OnCloseQuery,
          &TCustomForm::OnCloseQuery);
    b.Add("OnCreate", DefineMethodType("TNotifyEvent"), &TCustomForm::OnCreate,
          &TCustomForm::OnCreate);
    b.Add("OnDeactivate", DefineMethodType("TNotifyEvent"), &TCustomForm::OnDeactivate,
          &TCustomForm::OnDeactivate);
    b.Add("OnDestroy", DefineMethodType("TNotifyEvent"), &TCustomForm::OnDestroy,
          &TCustomForm::OnDestroy);
    b.Add("OnHide", DefineMethodType("TNotifyEvent"), &TCustomForm::OnHide, &TCustomForm::OnHide);
    b.Add("OnPaint", DefineMethodType("TNotifyEvent"), &TCustomForm::OnPaint,
          &TCustomForm::OnPaint);
    b.Add("OnShow", DefineMethodType("TNotifyEvent"), &TCustomForm::OnShow, &TCustomForm::OnShow);
}

TCustomForm::TCustomForm(TComponent* owner)
    : TScrollingWinControl(owner), icon_(std::make_unique<TIcon>()),
      alive_(std::make_shared<bool>(true)) {
    Internals().visible = false;
    Internals().parentFont = false;
    Font()->OnChange = nullptr;
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    Font()->OnChange = [this](TFont&) { FontChanged(); };
    auto* w = new FormWidget(this);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    SetBounds(0, 0, 320, 240);
    AttachWidget(w);
    ApplyWindowFlags();
}

TCustomForm::~TCustomForm() {
    *alive_ = false;
    if (OnDestroy) SafeCall([this] { OnDestroy(this); });
    if (auto* w = dynamic_cast<FormWidget*>(Widget())) w->Detach();
    SetMenu(nullptr);
    if (Application()->MainForm() == this) Application()->SetMainForm(nullptr);
}

std::string TCustomForm::GetControlText() const {
    const QWidget* w = OuterWidget(this);
    return w ? w->windowTitle().toStdString() : std::string();
}

void TCustomForm::SetControlText(const std::string& text) {
    if (QWidget* w = OuterWidget(this)) w->setWindowTitle(QString::fromStdString(text));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    borderStyle_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    borderIcons_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    formStyle_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState value) {
    const TWindowState before = windowState_;
    windowState_ = value;
    QWidget* w = OuterWidget(this);
    if (!w) return;
    Qt::WindowStates s = Qt::WindowNoState;
    if (value == wsMinimized) s = Qt::WindowMinimized;
    if (value == wsMaximized) s = Qt::WindowMaximized;
    if (value == wsMaximized && before != wsMaximized) {
        restoreBounds_ = BoundsRect();
        if (Visible() || w->isVisible()) TakeMaximisedBounds();
    } else if (value == wsNormal && before == wsMaximized && restoreBounds_.Width() > 0) {
        SetBounds(restoreBounds_.Left, restoreBounds_.Top, restoreBounds_.Width(),
                  restoreBounds_.Height());
    }
    w->setWindowState(s);
}

void TCustomForm::WindowStateChangedBySystem(TWindowState state) {
    // Our own SetWindowState comes back here with the state it has set already.
    if (state == windowState_) return;
    const TWindowState before = windowState_;
    windowState_ = state;
    // The manager keeps the bounds to go back to: ours would be those of an older state.
    if (state == wsMaximized) restoreBounds_ = TRect{};
    TAppHookEvent e;
    e.Kind = ahWindowChanged;
    e.Window = this;
    e.Change = wcStateChanged;
    RaiseAppHook(e);
    SystemWindowStateChanged(before);
}

void TCustomForm::TakeMaximisedBounds() {
    // Without a window manager nobody acts on the state: a shown window takes the work area
    // itself (with one, the manager's maximised frame comes to the same).
    QWidget* w = OuterWidget(this);
    if (windowState_ != wsMaximized || Parent() || !w || !w->isWindow()) return;
    const TRect area = Screen().WorkAreaRect();
    if (area.Width() > 0 && area.Height() > 0)
        SetBounds(area.Left, area.Top, area.Width(), area.Height());
}

void TCustomForm::KeepOnWorkArea() {
    // Wherever the window was put (centred over a small owner, or at coordinates from code),
    // it opens where it can be seen and reached: a title bar off the screen cannot be dragged.
    QWidget* w = OuterWidget(this);
    if (Parent() || !w || !w->isWindow() || fullScreen_ || windowState_ != wsNormal) return;
    const TRect bounds = BoundsRect();
    const TRect kept = ::KeepOnWorkArea(bounds, Screen().Monitors());
    if (kept.Left != bounds.Left || kept.Top != bounds.Top)
        SetBounds(kept.Left, kept.Top, bounds.Width(), bounds.Height());
}

void TCustomForm::ApplyWindowFlags() {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone:
        f |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f = Qt::Tool;
        break;
    case bsSingle:
    case bsSizeable:
        break;
    }
    const bool systemMenu = borderIcons_ & (1u << biSystemMenu);
    if (borderIcons_ != kDefaultBorderIcons && borderStyle_ != bsNone) {
        // Only the buttons asked for: the title stays, the rest follows the system menu.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        f &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
        const bool framed = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
        if (systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (systemMenu && framed && (borderIcons_ & (1u << biMinimize)))
            f |= Qt::WindowMinimizeButtonHint;
        if (systemMenu && framed && (borderIcons_ & (1u << biMaximize)))
            f |= Qt::WindowMaximizeButtonHint;
        if (systemMenu && (borderIcons_ & (1u << biHelp))) f |= Qt::WindowContextHelpButtonHint;
    }
    if (StayOnTop()) f |= Qt::WindowStaysOnTopHint;
    if (noActivate_) f |= Qt::WindowDoesNotAcceptFocus;
    w->setAttribute(Qt::WA_ShowWithoutActivating, noActivate_);
    const bool visible = w->isVisible();
    if (w->windowFlags() != f) w->setWindowFlags(f);
    // New flags may give the widget a new native window, which forgets its transient parent.
    ApplyWindowOwner();
    ApplySizeLimits();
    if (visible) w->show();
}

void TCustomForm::ApplyWindowOwner() {
    QWidget* w = OuterWidget(this);
    if (!w || (!windowOwner_ && !w->windowHandle())) return;
    QWidget* ownerWidget = windowOwner_ ? OuterWidget(windowOwner_) : nullptr;
    w->winId();
    if (ownerWidget) ownerWidget->winId();
    w->windowHandle()->setTransientParent(ownerWidget ? ownerWidget->windowHandle() : nullptr);
}

void TCustomForm::SetStayOnTop(bool value) {
    stayOnTop_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetNoActivate(bool value) {
    noActivate_ = value;
    ApplyWindowFlags();
}

void TCustomForm::SetWindowOwner(TCustomForm* owner) {
    if (owner == this) owner = nullptr;
    if (owner == windowOwner_) return;
    if (windowOwner_) windowOwner_->RemoveFreeNotification(this);
    windowOwner_ = owner;
    if (windowOwner_) windowOwner_->FreeNotification(this);
    ApplyWindowOwner();
}

void TCustomForm::SetFullScreen(bool value) {
    if (value == fullScreen_) return;
    QWidget* w = OuterWidget(this);
    if (value) {
        boundsBeforeFullScreen_ = BoundsRect();
        fullScreen_ = true;
        if (w) {
            const QRect screen =
                (w->screen() ? w->screen() : QGuiApplication::primaryScreen())->geometry();
            // Placed at once, as the window manager may take its time and layout must not wait;
            // the state comes after, as placing a window ends full screen. Constraints still
            // hold, as they do for a maximised window.
            SetBounds(screen.x(), screen.y(), screen.width(), screen.height());
            w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        }
        return;
    }
    fullScreen_ = false;
    if (w) w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    const TRect& r = boundsBeforeFullScreen_;
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomForm::ApplySizeLimits() {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    const bool fixed =
        borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
    if (fixed) {
        w->setFixedSize(Width(), Height());
    } else {
        // The window manager keeps the user's resizing within the constraints.
        const TSizeConstraints* c = Constraints();
        w->setMinimumSize(c->MinWidth(), c->MinHeight());
        w->setMaximumSize(c->MaxWidth() > 0 ? c->MaxWidth() : QWIDGETSIZE_MAX,
                          c->MaxHeight() > 0 ? c->MaxHeight() : QWIDGETSIZE_MAX);
    }
}

void TCustomForm::SetIcon(const TIcon* value) {
    if (value)
        icon_->Assign(*value);
    else
        icon_ = std::make_unique<TIcon>();
    QWidget* w = OuterWidget(this);
    if (!w) return;
    w->setWindowIcon(icon_->Empty() ? QIcon()
                                    : QIcon(QPixmap::fromImage(ToQImage(icon_->ToImage()))));
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    if (menu_) {
        menu_->OnBarChanged = nullptr;
        menu_->AttachTo(nullptr);
        menu_->RemoveFreeNotification(this);
    }
    menu_ = menu;
    if (menu_) {
        menu_->FreeNotification(this);
        menu_->OnBarChanged = [this] {
            LayoutMenuBar();
            Realign();
        };
        menu_->AttachTo(Widget());
    }
    LayoutMenuBar();
    Realign();
}

void TCustomForm::LayoutMenuBar() {
    if (menu_ && menu_->MenuBar()) menu_->MenuBar()->setGeometry(0, 0, Width(), menu_->BarHeight());
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->UpdateWidgetGeometry();
}

TRect TCustomForm::ClientRect() const {
    const int bar = menu_ ? menu_->BarHeight() : 0;
    const TRect inner = TScrollingWinControl::ClientRect();
    return {0, 0, inner.Right, std::max(0, inner.Bottom - bar)};
}

void TCustomForm::NonClientBordersChanged() {
    // A non-client host took the window's place: it takes over its title, flags and owner.
    if (QWidget* outer = OuterWidget(this); outer && outer != Widget())
        if (const QWidget* w = Widget()) outer->setWindowTitle(w->windowTitle());
    ApplyWindowFlags();
}

TPoint TCustomForm::ChildOrigin() const {
    return {0, menu_ ? menu_->BarHeight() : 0};
}

void TCustomForm::Resize() {
    ApplySizeLimits();
    LayoutMenuBar();
    TWinControl::Resize();
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == menu_) {
        menu_ = nullptr;
        LayoutMenuBar();
    }
    if (operation == TOperation::opRemove && component == activeControl_) activeControl_ = nullptr;
    if (operation == TOperation::opRemove && component == windowOwner_) {
        windowOwner_ = nullptr;
        ApplyWindowOwner();
    }
    TWinControl::Notification(component, operation);
}

void TCustomForm::PlaceByPosition() {
    if (placed_) return;
    placed_ = true;
    TRect area = Screen().WorkAreaRect();
    const TControl* over = nullptr;
    if (position_ == poMainFormCenter) over = Application()->MainForm();
    if (position_ == poOwnerFormCenter) over = dynamic_cast<const TControl*>(Owner());
    if (over == this) over = nullptr;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        SetBounds(area.Left + (area.Width() - Width()) / 2,
                  area.Top + (area.Height() - Height()) / 2, Width(), Height());
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
        if (over) area = over->BoundsRect();
        SetBounds(area.Left + (area.Width() - Width()) / 2,
                  area.Top + (area.Height() - Height()) / 2, Width(), Height());
        break;
    default:
        break;
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    // The offscreen platform has no stacking and says so on every call.
    QWidget* w = OuterWidget(this);
    if (w && !noActivate_ && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        w->raise();
        w->activateWindow();
    }
}

void TCustomForm::ActivateWindow() {
    QWidget* w = OuterWidget(this);
    if (!w || !w->isVisible() || noActivate_ || w->isActiveWindow()) return;
    // Active at once, as a press makes its window; the window manager follows.
    QApplication::setActiveWindow(w);
    w->activateWindow();
}

void TCustomForm::Hide() {
    SetVisible(false);
}

void TCustomForm::VisibleChanged() {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    if (Parent()) {
        TWinControl::VisibleChanged();
        return;
    }
    if (Visible()) {
        PlaceByPosition();
        ApplySizeLimits();
        if (OnShow) OnShow(this);
        KeepOnWorkArea();
        // The show handler may have restored a maximised state.
        TakeMaximisedBounds();
        UpdateWidgetGeometry();
        w->show();
        if (activeControl_ && activeControl_->CanFocus()) activeControl_->SetFocus();
    } else {
        if (OnHide) OnHide(this);
        w->hide();
    }
}

TWinControl* TCustomForm::ActiveControl() const {
    const QWidget* w = OuterWidget(this);
    if (w && w->isVisible())
        if (const QWidget* f = w->focusWidget())
            if (auto* c = dynamic_cast<TWinControl*>(ControlFromWidget(f)); c && c != this)
                return c;
    return activeControl_;
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == this) control = nullptr;
    if (activeControl_ && activeControl_ != control) activeControl_->RemoveFreeNotification(this);
    activeControl_ = control;
    if (!control) return;
    control->FreeNotification(this);
    if (Visible()) control->SetFocus();
}

bool TCustomForm::Active() const {
    const QWidget* w = OuterWidget(this);
    return w && w->isActiveWindow();
}

void TCustomForm::Activated(bool active) {
    if (active && OnActivate) OnActivate(this);
    if (active) return;
    const std::weak_ptr<bool> alive = alive_;
    if (OnDeactivate) OnDeactivate(this);
    // A closing form deactivates again on hiding; it is closed once.
    if (!alive.expired() && closeOnDeactivate_ && Visible()) Close();
}

void TCustomForm::DoCreate() {
    if (OnCreate) SafeCall([this] { OnCreate(this); });
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Close() {
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application()->MainForm() == this) {
        Application()->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    case caNone:
        break;
    }
}

void TCustomForm::WindowCloseRequested() {
    Close();
}

void TCustomForm::Release() {
    std::weak_ptr<bool> alive = alive_;
    Application()->QueueCall([this, alive] {
        if (auto a = alive.lock(); a && *a) delete this;
    });
}

bool TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    if (action == caFree) Release();
    return true;
}

namespace {
std::vector<TCustomForm*>& modalForms() {
    static std::vector<TCustomForm*> forms;
    return forms;
}

// The toolkit marks a native window blocked while a modal window other than its own is up, and
// clears the mark only when its top-level window's mark changes. A window made, shown or docked
// into a modal form while another modal window (a preview that opened the form) was up keeps its
// mark after the form turns modal: it never hears a click. Each is shown again, which weighs it
// against the modal window now on top.
void RefreshModalBlocks(QWidget* modal) {
    QWindow* top = modal ? modal->windowHandle() : nullptr;
    if (!top) return;
    const QList<QWindow*> children = top->findChildren<QWindow*>();
    for (QWindow* child : children)
        if (child->isVisible()) {
            child->setVisible(false);
            child->setVisible(true);
        }
}
} // namespace

TCustomForm* ModalForm() {
    return modalForms().empty() ? nullptr : modalForms().back();
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    TApplication* app = Application();
    QWidget* w = OuterWidget(this);
    std::weak_ptr<bool> alive = alive_;
    modal_ = true;
    modalResult_ = mrNone;
    w->setWindowModality(Qt::ApplicationModal);
    app->ModalStarted();
    struct Finish {
        TCustomForm* form;
        std::weak_ptr<bool> alive;
        ~Finish() {
            modalForms().pop_back();
            Application()->ModalFinished();
            if (auto a = alive.lock(); a && *a) {
                form->modal_ = false;
                if (form->Visible()) form->Hide();
                if (QWidget* w = OuterWidget(form)) w->setWindowModality(Qt::NonModal);
            }
        }
    } finish{this, alive};
    modalForms().push_back(this);
    Show();
    RefreshModalBlocks(w);
    while (true) {
        if (app->Terminated()) {
            modalResult_ = mrCancel;
            break;
        }
        app->HandleMessage();
        if (alive.expired() || !*alive.lock()) return mrCancel;
        if (modalResult_ != mrNone) {
            bool closed = false;
            SafeCall([&] { closed = CloseModal(); });
            if (closed) break;
        }
    }
    return modalResult_;
}

TCanvas* TCustomForm::Canvas() const {
    if (paintCanvas_) return paintCanvas_;
    if (!measureCanvas_) const_cast<TCustomForm*>(this)->measureCanvas_ = MakeMeasuringCanvas(96);
    measureCanvas_->SetFont(*Font());
    return measureCanvas_.get();
}

void TCustomForm::PaintForm(void* qpainter) {
    TWidgetCanvas canvas;
    canvas.SetFont(*Font());
    canvas.Begin(static_cast<QPainter*>(qpainter), Width(), Height());
    paintCanvas_ = &canvas;
    struct Reset {
        TCanvas*& c;
        ~Reset() { c = nullptr; }
    } reset{paintCanvas_};
    if (OnPaint) OnPaint(this);
    canvas.End();
}

// ---- TDataModule
// ---------------------------------------------------------------------------------

void TDataModule::RegisterProperties(TClassBuilder<TDataModule>& b) {
    b.AddMethod("OnCreate", "TNotifyEvent");
    b.AddMethod("OnDestroy", "TNotifyEvent");
}

TDataModule::~TDataModule() {
    if (OnDestroy) SafeCall([this] { OnDestroy(this); });
}

void TDataModule::DoCreate() {
    if (OnCreate) SafeCall([this] { OnCreate(this); });
}
