#include "platform/ui/control.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>

#include "platform/core/properties.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/dock_tree.h"
#include "platform/ui/form.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"

// ---- helpers
// -------------------------------------------------------------------------------------

QFont ToQFont(const TFontData& font) {
    const std::string face = FontFaceName(font);
    QFont f(QString::fromStdString(face));
    f.setPixelSize(std::max(1, FontEmPixels(face, font.Style, font.Height)));
    f.setBold(font.Style.Contains(fsBold));
    f.setItalic(font.Style.Contains(fsItalic));
    f.setUnderline(font.Style.Contains(fsUnderline));
    f.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return f;
}

QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

Qt::CursorShape ToQtCursor(TCursor cursor) {
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

TShiftState ShiftFromToolkit(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ShiftBit(ssShift);
    if (modifiers & Qt::AltModifier) s |= ShiftBit(ssAlt);
    if (modifiers & Qt::ControlModifier) s |= ShiftBit(ssCtrl);
    if (buttons & Qt::LeftButton) s |= ShiftBit(ssLeft);
    if (buttons & Qt::RightButton) s |= ShiftBit(ssRight);
    if (buttons & Qt::MiddleButton) s |= ShiftBit(ssMiddle);
    return s;
}

TRasterImage ToRasterImage(const QImage& image) {
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    TRasterImage out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(src.constScanLine(y));
        std::copy(line, line + src.width(),
                  out.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * src.width());
    }
    out.HasAlpha = image.hasAlphaChannel();
    return out;
}

QImage ToQImage(const TRasterImage& image) {
    if (image.IsEmpty()) return {};
    QImage out(image.Width, image.Height,
               image.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width,
                    image.Width, reinterpret_cast<std::uint32_t*>(out.scanLine(y)));
    return out;
}

std::uint16_t VirtualKeyFromToolkit(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

std::uint16_t VirtualKeyOf(const QKeyEvent& event) {
    if (const std::uint16_t vk = VirtualKeyFromToolkit(event.key())) return vk;
    // The number row's key codes of the window system (the keyboard's codes + 8): 1 .. 9, 0.
    const quint32 code = event.nativeScanCode();
    if (code >= 10 && code <= 19)
        return static_cast<std::uint16_t>(code == 19 ? '0' : '1' + (code - 10));
    return 0;
}

// ---- dialog keys, dialog characters and focus causes
// -------------------------------------------------------------

namespace {

Qt::FocusReason FocusReasonOf(TFocusCause cause) {
    switch (cause) {
    case fcTab:
        return Qt::TabFocusReason;
    case fcBackTab:
        return Qt::BacktabFocusReason;
    case fcMouse:
        return Qt::MouseFocusReason;
    default:
        return Qt::OtherFocusReason;
    }
}

TFocusCause FocusCauseOf(Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
        return fcTab;
    case Qt::BacktabFocusReason:
        return fcBackTab;
    case Qt::MouseFocusReason:
        return fcMouse;
    default:
        return fcOther;
    }
}

// The focused control hears a dialog key first (a focused push button takes Enter before the
// default one), then every control of the form.
bool OfferDialogKey(TForm& form, TWinControl* focused, std::uint16_t key, TShiftState shift) {
    const std::weak_ptr<int> life = LifeOf(&form);
    if (focused && focused != &form && focused->DialogKey(key, shift)) return true;
    return !life.expired() && form.DialogKey(key, shift);
}

bool OfferDialogChar(TWinControl& from, char16_t ch) {
    TForm* form = from.ParentForm();
    return form && form->DialogChar(ch);
}

} // namespace

// ---- held notices
// ------------------------------------------------------------------------------

namespace {

int holdDepth = 0;
std::vector<std::pair<std::weak_ptr<int>, std::function<void()>>>& heldNotices() {
    static auto* list = new std::vector<std::pair<std::weak_ptr<int>, std::function<void()>>>;
    return *list;
}

// Focus, move and size notices of the toolkit: at once, or after the last TEventHold goes.
void DeliverOrHold(std::weak_ptr<int> life, std::function<void()> fn) {
    if (holdDepth > 0) {
        heldNotices().emplace_back(std::move(life), std::move(fn));
        return;
    }
    fn();
}

} // namespace

TEventHold::TEventHold() {
    ++holdDepth;
}

TEventHold::~TEventHold() {
    if (--holdDepth > 0) return;
    // Notices held meanwhile arrive in their order; those of controls gone since are dropped.
    while (holdDepth == 0 && !heldNotices().empty()) {
        auto [life, fn] = std::move(heldNotices().front());
        heldNotices().erase(heldNotices().begin());
        if (!life.expired()) fn();
    }
}

// ---- mouse capture
// ------------------------------------------------------------------------------

namespace {

TControl* captureHolder = nullptr;
TControl* mouseHolder = nullptr;
TPoint lastMousePoint;

// The toolkit's grab keeps the pointer with the holder outside our windows too; events that
// still reach another control are handed over by the event filter. Platforms without a pointer
// cannot grab.
bool toolkitCanGrab() {
    static const bool can = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                            QGuiApplication::platformName() != QLatin1String("minimal");
    return can;
}

void takeGrab(TControl* control) {
    if (QWidget* w = control->Widget(); w && toolkitCanGrab()) w->grabMouse();
}

void releaseGrab(TControl* control) {
    if (QWidget* w = control->Widget(); w && toolkitCanGrab()) w->releaseMouse();
}

} // namespace

TPoint MouseCursorPos() {
    return lastMousePoint;
}

TControl* MouseControl() {
    return mouseHolder;
}

namespace {

void setMouseControl(TControl* control) {
    TControl* old = mouseHolder;
    if (old == control) return;
    mouseHolder = control;
    std::weak_ptr<int> life;
    if (control) life = LifeOf(control);
    if (old) SafeCall([&] { old->MouseLeave(); });
    if (control && !life.expired() && mouseHolder == control)
        SafeCall([&] { control->MouseEnter(); });
}

// The mouse moved from a control's borders into its client area.
void leaveNonClient(TControl* control) {
    TControl::Impl& d = control->Internals();
    if (d.ncHit == HTNOWHERE) return;
    d.ncHit = HTNOWHERE;
    if (auto* wc = dynamic_cast<TWinControl*>(control))
        SafeCall([&] { wc->NonClientMouseLeave(); });
}

} // namespace

TControl* CaptureControl() {
    return captureHolder;
}

void SetCaptureControl(TControl* control) {
    TControl* old = captureHolder;
    if (control == old) return;
    captureHolder = control;
    if (old) releaseGrab(old);
    if (control) takeGrab(control);
    if (!old) return;
    const std::weak_ptr<int> life = LifeOf(old);
    DragCaptureLost(old);
    if (!life.expired()) SafeCall([&] { old->MouseCaptureLost(); });
}

TControl* ControlFromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
    }
    return nullptr;
}

// ---- event routing
// -------------------------------------------------------------------------------

void ControlEventFilter::Watch(QWidget* inner) {
    inner->installEventFilter(this);
    inner->setMouseTracking(true);
    inner->setAttribute(Qt::WA_NoMousePropagation, true);
}

namespace {

TMouseButton ButtonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

bool isMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
}

// A press activates its window before the control hears it, as the class library's platform
// does. Here the window manager's activation comes later (after a modal dialog, or never without
// one), and a control that takes the focus on its press and acts only once it has it (a button)
// would let the press go by.
void activateOnPress(QWidget* w) {
    QWidget* top = w->window();
    if (!top || top->isActiveWindow() || !top->isVisible()) return;
    if (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip ||
        top->testAttribute(Qt::WA_ShowWithoutActivating) ||
        (top->windowFlags() & Qt::WindowDoesNotAcceptFocus))
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return;
    QApplication::setActiveWindow(top);
}

// A mouse event that reached another control while one holds the capture goes to the holder,
// in its coordinates; the widget under the pointer never sees it.
void routeToCapture(TControl* holder, QMouseEvent* me) {
    QWidget* hw = holder->Widget();
    if (!hw) return;
    const QPoint g = me->globalPosition().toPoint();
    const QPoint p = hw->mapFromGlobal(g);
    const TPoint screen{g.x(), g.y()};
    const TMouseButton button = ButtonOf(me->button());
    TShiftState shift = ShiftFromToolkit(me->modifiers(), me->buttons());
    switch (me->type()) {
    case QEvent::MouseButtonDblClick:
        shift |= ShiftBit(ssDouble);
        [[fallthrough]];
    case QEvent::MouseButtonPress:
        SafeCall([&] { holder->MouseDown(button, shift, p.x(), p.y()); });
        break;
    case QEvent::MouseMove:
        if (!DragMouseMove(holder, screen))
            SafeCall([&] { holder->MouseMove(shift, p.x(), p.y()); });
        break;
    case QEvent::MouseButtonRelease: {
        if (button == mbLeft) holder->Internals().leftPressed = false;
        if (!DragMouseUp(holder, screen))
            SafeCall([&] { holder->MouseUp(button, shift, p.x(), p.y()); });
        break;
    }
    default:
        break;
    }
}

bool TransparentAt(TControl* c, QPoint clientPoint) {
    auto* wc = dynamic_cast<TWinControl*>(c);
    if (!wc || !wc->Parent()) return false;
    const TBorderWidths& b = c->Internals().ncBorders;
    int hit = HTCLIENT;
    SafeCall(
        [&] { hit = wc->NonClientHitTest(clientPoint.x() + b.Left, clientPoint.y() + b.Top); });
    return hit == HTTRANSPARENT;
}

} // namespace

bool ControlEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!control_ || forwarding_) return false;
    TControl* c = control_;
    QWidget* w = c->Widget();
    auto* src = qobject_cast<QWidget*>(watched);
    if (!w || !src) return false;
    auto local = [&](QPointF p) { return src == w ? p.toPoint() : src->mapTo(w, p.toPoint()); };
    TPoint screen;
    if (isMouseEvent(event->type())) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint g = me->globalPosition().toPoint();
        screen = lastMousePoint = TPoint{g.x(), g.y()};
        // The holder of the capture hears the mouse over its own borders as client input.
        if (captureHolder &&
            (captureHolder != c || (c->Internals().host && src == c->Internals().host))) {
            routeToCapture(captureHolder, me);
            return true;
        }
        // A window transparent to hit tests there leaves the mouse to the one under it, its
        // parent (mouse input never travels up by itself here).
        if (src == w && TransparentAt(c, local(me->position()))) {
            if (QWidget* up = w->parentWidget()) {
                const QPointF at = up->mapFromGlobal(me->globalPosition());
                QMouseEvent passed(me->type(), at, me->scenePosition(), me->globalPosition(),
                                   me->button(), me->buttons(), me->modifiers());
                QCoreApplication::sendEvent(up, &passed);
            }
            return true;
        }
    }
    QWidget* host = c->Internals().host;
    if (host && src == host) {
        switch (event->type()) {
        case QEvent::Enter:
            setMouseControl(c);
            return false;
        case QEvent::Leave:
            leaveNonClient(c);
            if (mouseHolder == c) setMouseControl(nullptr);
            return false;
        case QEvent::MouseMove: {
            const std::weak_ptr<int> life = LifeOf(c);
            setMouseControl(c);
            if (life.expired()) return true;
            return NonClientMouseEvent(static_cast<TWinControl*>(c), event);
        }
        default:
            return NonClientMouseEvent(static_cast<TWinControl*>(c), event);
        }
    }
    switch (event->type()) {
    case QEvent::Enter:
        // With a host, the host's enter stands for the control; the widget's means the
        // mouse left the borders.
        if (src == w) {
            if (host)
                leaveNonClient(c);
            else
                setMouseControl(c);
        }
        return false;
    case QEvent::Leave:
        if (src == w && !host && mouseHolder == c) setMouseControl(nullptr);
        return false;
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = local(me->position());
        activateOnPress(w);
        if (me->button() == Qt::LeftButton) c->Internals().leftPressed = true;
        pressed_ = src;
        const std::weak_ptr<int> life = LifeOf(c);
        SafeCall([&] {
            c->MouseDown(ButtonOf(me->button()), ShiftFromToolkit(me->modifiers(), me->buttons()),
                         p.x(), p.y());
        });
        if (life.expired()) return true;
        // The press still reaches the widget (a list selects the item dragged).
        if (me->button() == Qt::LeftButton && c->DragMode() == dmAutomatic && !DragSourceControl())
            SafeCall([&] { c->BeginDrag(false); });
        return life.expired();
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = local(me->position());
        QPointer<QWidget> guard(w);
        if (me->button() == Qt::LeftButton) SafeCall([&] { c->DblClick(); });
        if (!guard || !control_) return true;
        SafeCall([&] {
            c->MouseDown(ButtonOf(me->button()),
                         ShiftFromToolkit(me->modifiers(), me->buttons()) | ShiftBit(ssDouble),
                         p.x(), p.y());
        });
        return !guard || !control_;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = local(me->position());
        const TMouseButton button = ButtonOf(me->button());
        const TShiftState shift = ShiftFromToolkit(me->modifiers(), me->buttons());
        // The widget handles the release first (a button clicks there), then OnMouseUp. It is
        // the widget the press went to: the grab of a capture brings the release to the
        // control's own widget, where a list's viewport, which ticks a box on the release,
        // would never see it.
        QPointer<QWidget> guard(w);
        QPointer<QObject> self(this);
        QWidget* pressed = pressed_;
        pressed_ = nullptr;
        forwarding_ = true;
        if (pressed && pressed != src && (pressed == w || w->isAncestorOf(pressed))) {
            const QPointF at = pressed->mapFromGlobal(me->globalPosition());
            QMouseEvent moved(me->type(), at, me->scenePosition(), me->globalPosition(),
                              me->button(), me->buttons(), me->modifiers(), me->pointingDevice());
            moved.setTimestamp(me->timestamp());
            QCoreApplication::sendEvent(pressed, &moved);
        } else {
            QCoreApplication::sendEvent(watched, event);
        }
        if (!self) return true;
        forwarding_ = false;
        if (!guard || !control_) return true;
        const bool wasPressed = c->Internals().leftPressed && button == mbLeft;
        if (button == mbLeft) c->Internals().leftPressed = false;
        if (DragMouseUp(c, screen)) return true;
        if (!guard || !control_) return true;
        if (wasPressed && !c->OwnClick() && w->rect().contains(p)) SafeCall([&] { c->Click(); });
        if (!guard || !control_) return true;
        SafeCall([&] { c->MouseUp(button, shift, p.x(), p.y()); });
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = local(me->position());
        // A move tells where the mouse is even when no enter came before (a child left).
        const std::weak_ptr<int> life = LifeOf(c);
        leaveNonClient(c);
        setMouseControl(c);
        if (life.expired()) return true;
        if (DragMouseMove(c, screen)) return true;
        SafeCall(
            [&] { c->MouseMove(ShiftFromToolkit(me->modifiers(), me->buttons()), p.x(), p.y()); });
        if (life.expired()) return true;
        ShowCursorAt(c, w, HTCLIENT, p.x(), p.y());
        return false;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        const QPoint d = we->angleDelta();
        const int delta = d.y() != 0 ? d.y() : d.x();
        const QPointF g = we->globalPosition();
        bool handled = false;
        SafeCall([&] {
            handled = c->MouseWheel(ShiftFromToolkit(we->modifiers(), we->buttons()), delta,
                                    qRound(g.x()), qRound(g.y()));
        });
        if (handled) return true;
        // A wheel the control does not use goes on to its parent (a scroll box scrolls).
        QPointer<QWidget> guard(w);
        QPointer<QObject> self(this);
        forwarding_ = true;
        event->accept();
        QCoreApplication::sendEvent(watched, event);
        if (!self) return true;
        forwarding_ = false;
        if (!guard || !control_ || event->isAccepted() || !c->Parent()) return true;
        if (QWidget* up = c->Parent()->Widget()) {
            // Scroll areas take the wheel on their viewport.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) up = area->viewport();
            event->accept();
            QCoreApplication::sendEvent(up, event);
        }
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        bool handled = false;
        QPointer<QObject> self(this);
        SafeCall([&] {
            const TPoint at = ce->reason() == QContextMenuEvent::Keyboard
                                  ? TPoint{-1, -1}
                                  : c->ScreenToClient({ce->globalPos().x(), ce->globalPos().y()});
            c->DoContextPopup(at, handled);
        });
        if (!self || !control_) return true;
        if (handled) return true;
        TPopupMenu* menu = nullptr;
        SafeCall([&] { menu = c->ContextPopupMenu(); });
        // A control we paint has no menu of its own: without one, the request goes on to its
        // parents, as the window system's default handling does (a form's menu over its
        // pages). The toolkit's controls keep their own menus.
        TControl* owner = c;
        if (!menu && (dynamic_cast<TCustomControl*>(c) || dynamic_cast<TGraphicControl*>(c))) {
            SafeCall([&] {
                for (TControl* p = c->Parent(); p && !menu && !handled; p = p->Parent()) {
                    const TPoint at = ce->reason() == QContextMenuEvent::Keyboard
                                          ? TPoint{-1, -1}
                                          : p->ScreenToClient(
                                                {ce->globalPos().x(), ce->globalPos().y()});
                    p->DoContextPopup(at, handled);
                    if (!handled) menu = p->ContextPopupMenu();
                    owner = p;
                }
            });
            if (!self || !control_ || handled) return true;
        }
        if (!menu || !menu->AutoPopup()) return owner != c;
        SafeCall([&] {
            menu->SetPopupComponent(owner);
            menu->Popup(ce->globalPos().x(), ce->globalPos().y());
        });
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* wc = dynamic_cast<TWinControl*>(c);
        if (!wc) return false;
        // A key the focused control left unused travels up to its parents' widgets; the class
        // library gives it to the focused control only (and to a previewing form).
        static const QEvent* handledKey = nullptr;
        static const TControl* handledBy = nullptr;
        // A later event may reuse the address of one handled by a control that is gone since.
        static QPointer<QWidget> handledWidget;
        if (event == handledKey && handledWidget && handledBy != c) {
            bool ancestor = false;
            for (const TControl* p = handledBy ? handledBy->Parent() : nullptr; p; p = p->Parent())
                if (p == c) ancestor = true;
            if (ancestor) return false;
        }
        handledKey = event;
        handledBy = c;
        handledWidget = w;
        auto* ke = static_cast<QKeyEvent*>(event);
        std::uint16_t vk = VirtualKeyOf(*ke);
        const TShiftState shift = ShiftFromToolkit(ke->modifiers(), Qt::NoButton);
        bool consumed = false;
        QPointer<QWidget> guard(w);
        if (event->type() == QEvent::KeyRelease) {
            if (!ke->isAutoRepeat()) SafeCall([&] { consumed = NoteAppKeyUp(vk, shift, wc); });
            if (consumed || !guard) return true;
            if (vk) SafeCall([&] { consumed = wc->DoKeyUp(vk, shift); });
            return consumed || !guard;
        }
        // The application's key listeners (toolbar shortcuts of the form) come before the
        // focused control.
        if (!ke->isAutoRepeat()) NoteAppKeyDown(vk);
        if (vk) SafeCall([&] { consumed = OfferAppKey({akKeyDown, vk, shift, wc}); });
        if (consumed || !guard || !control_) return true;
        if (vk) SafeCall([&] { consumed = wc->DoKeyDown(vk, shift); });
        if (consumed || !guard || !control_) return true;
        // Alt+letter: an accelerator of the form.
        const bool alt = (shift & ShiftBit(ssAlt)) && !(shift & ShiftBit(ssCtrl));
        if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
            SafeCall([&] { consumed = OfferDialogChar(*wc, static_cast<char16_t>(vk)); });
            if (consumed || !guard) return true;
        }
        char16_t ch = 0;
        const QString text = ke->text();
        if (!text.isEmpty()) ch = text.at(0).unicode();
        if (alt) {
            // No accelerator took it: the system-menu key (a menu bar's letters). Some
            // platforms give no text with Alt held; a letter or digit key stands for itself.
            char16_t sys = ch;
            if (!sys && vk >= 'A' && vk <= 'Z')
                sys = static_cast<char16_t>((shift & ShiftBit(ssShift)) ? vk : vk - 'A' + 'a');
            if (!sys && vk >= '0' && vk <= '9') sys = static_cast<char16_t>(vk);
            SafeCall([&] { consumed = OfferAppSysChar(vk, shift, sys, wc); });
            if (consumed || !guard) return true;
        }
        if (ch) {
            const char16_t typed = ch;
            SafeCall([&] { consumed = wc->DoKeyPress(ch); });
            // A character outside the basic plane arrives as two halves; the control gets the
            // second one too, whatever it did with the first, as from the system's key messages.
            if (guard && control_ && QChar::isHighSurrogate(typed) && text.size() > 1 &&
                QChar::isLowSurrogate(text.at(1).unicode())) {
                char16_t low = text.at(1).unicode();
                bool lowConsumed = false;
                SafeCall([&] { lowConsumed = wc->DoKeyPress(low); });
                consumed = consumed || lowConsumed;
            }
            if (consumed || !guard) return true;
            // A plain character typed into a control that takes none (a button).
            if (ch > u' ' && !(shift & (ShiftBit(ssCtrl) | ShiftBit(ssAlt))) &&
                !wc->TakesCharacters()) {
                SafeCall([&] { consumed = OfferDialogChar(*wc, ch); });
                if (consumed || !guard) return true;
            }
        }
        return false;
    }
    case QEvent::FocusIn:
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A popup that closes gives the focus back to a control that never left (a
            // completion list or a menu takes none): no second enter, which would select
            // the whole text under the user's typing.
            if (reason == Qt::PopupFocusReason && c->Internals().entered) return false;
            c->Internals().entered = true;
            const TFocusCause cause = FocusCauseOf(reason);
            const std::weak_ptr<int> life = LifeOf(c);
            DeliverOrHold(life, [wc, cause, life] {
                if (TForm* form = wc->ParentForm(); form && form != wc)
                    SafeCall([&] { form->FocusChanged(wc); });
                if (life.expired()) return;
                wc->focusCause_ = cause;
                SafeCall([&] { wc->DoEnter(); });
                if (life.expired()) return;
                wc->focusCause_ = fcOther;
            });
            if (life.expired()) return true;
        }
        return false;
    case QEvent::FocusOut:
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            // A popup opening without taking the focus leaves the control where it was.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason &&
                QApplication::focusWidget() == src)
                return false;
            c->Internals().entered = false;
            DeliverOrHold(LifeOf(c), [wc] { SafeCall([&] { wc->DoExit(); }); });
        }
        return false;
    case QEvent::Resize:
        // A window's own size and place, wherever its non-client host put the outer widget.
        if (src == OuterWidget(c) && src->isWindow()) {
            const QSize s = static_cast<QResizeEvent*>(event)->size();
            DeliverOrHold(LifeOf(c),
                          [c, s] { SafeCall([&] { c->WidgetResized(s.width(), s.height()); }); });
        }
        return false;
    case QEvent::Move:
        if (src == OuterWidget(c) && src->isWindow()) {
            const QPoint p = src->geometry().topLeft();
            DeliverOrHold(LifeOf(c), [c, p] { SafeCall([&] { c->WidgetMoved(p.x(), p.y()); }); });
        }
        return false;
    default:
        return false;
    }
}

// ---- TSizeConstraints
// ----------------------------------------------------------------------------

void TSizeConstraints::RegisterProperties(TClassBuilder<TSizeConstraints>& b) {
    b.Add("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
    b.Add("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    b.Add("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    b.Add("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

void TSizeConstraints::SetMinWidth(int v) {
    minWidth_ = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMinHeight(int v) {
    minHeight_ = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMaxWidth(int v) {
    maxWidth_ = std::max(0, v);
    Changed();
}
void TSizeConstraints::SetMaxHeight(int v) {
    maxHeight_ = std::max(0, v);
    Changed();
}

void TSizeConstraints::Assign(const TPersistent* source) {
    if (const auto* c = dynamic_cast<const TSizeConstraints*>(source)) {
        minWidth_ = c->minWidth_;
        minHeight_ = c->minHeight_;
        maxWidth_ = c->maxWidth_;
        maxHeight_ = c->maxHeight_;
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

void TSizeConstraints::Apply(int& width, int& height) const {
    if (maxWidth_ > 0) width = std::min(width, maxWidth_);
    if (maxHeight_ > 0) height = std::min(height, maxHeight_);
    width = std::max(width, minWidth_);
    height = std::max(height, minHeight_);
}

void TSizeConstraints::Changed() {
    if (OnChange) OnChange();
}

// ---- TControl
// ------------------------------------------------------------------------------------

void TControl::RegisterProperties(TClassBuilder<TControl>& b) {
    b.Add("Align", TypeInfoAlign(), &TControl::Align, &TControl::SetAlign).Default(alNone);
    b.Add("Anchors", TypeInfoAnchors(), &TControl::Anchors, &TControl::SetAnchors)
        .Default(kDefaultAnchors);
    b.Add("Left", &TControl::Left, &TControl::SetLeft).NoDefault();
    b.Add("Top", &TControl::Top, &TControl::SetTop).NoDefault();
    b.Add("Width", &TControl::Width, &TControl::SetWidth).NoDefault();
    b.Add("Height", &TControl::Height, &TControl::SetHeight).NoDefault();
    b.Add("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    b.Add("Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
    b.Add("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(1);
    b.Add("Font", &TControl::Font, &TControl::SetFont).Stored([](TObject& o) {
        return !static_cast<TControl&>(o).ParentFont();
    });
    b.Add("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
    b.Add("Color", TypeInfoColor(), &TControl::Color, &TControl::SetColor).Stored([](TObject& o) {
        return !static_cast<TControl&>(o).ParentColor();
    });
    b.Add("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(0);
    b.Add(
        "Hint", [](TControl& c) { return c.Hint(); },
        [](TControl& c, const std::string& v) { c.SetHint(v); });
    b.Add("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Default(0);
    b.Add("Cursor", TypeInfoCursor(), &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    b.Add("DragCursor", TypeInfoCursor(), &TControl::DragCursor, &TControl::SetDragCursor)
        .Default(crDrag);
    b.Add("DragMode", TypeInfoDragMode(), &TControl::DragMode, &TControl::SetDragMode)
        .Default(dmManual);
    b.Add("DragKind", TypeInfoDragKind(), &TControl::DragKind, &TControl::SetDragKind)
        .Default(dkDrag);
    b.Add("Action", &TControl::Action, &TControl::SetAction);
    b.Add("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    b.Publish("Tag").Default(0);
    b.Add("OnClick", DefineMethodType("TNotifyEvent"), &TControl::OnClick, &TControl::OnClick);
    b.Add("OnDblClick", DefineMethodType("TNotifyEvent"), &TControl::OnDblClick,
          &TControl::OnDblClick);
    b.Add("OnResize", DefineMethodType("TNotifyEvent"), &TControl::OnResize, &TControl::OnResize);
    b.Add("OnCanResize", DefineMethodType("TCanResizeEvent"), &TControl::OnCanResize,
          &TControl::OnCanResize);
    b.Add("OnMouseDown", DefineMethodType("TMouseEvent"), &TControl::OnMouseDown,
          &TControl::OnMouseDown);
    b.Add("OnMouseUp", DefineMethodType("TMouseEvent"), &TControl::OnMouseUp, &TControl::OnMouseUp);
    b.Add("OnMouseMove", DefineMethodType("TMouseMoveEvent"), &TControl::OnMouseMove,
          &TControl::OnMouseMove);
    b.AddMethod("OnMouseWheel", "TMouseWheelEvent");
    b.Add("OnDragDrop", DefineMethodType("TDragDropEvent"), &TControl::OnDragDrop,
          &TControl::OnDragDrop);
    b.Add("OnDragOver", DefineMethodType("TDragOverEvent"), &TControl::OnDragOver,
          &TControl::OnDragOver);
    b.Add("OnEndDrag", DefineMethodType("TEndDragEvent"), &TControl::OnEndDrag,
          &TControl::OnEndDrag);
    b.Add("OnStartDrag", DefineMethodType("TStartDragEvent"), &TControl::OnStartDrag,
          &TControl::OnStartDrag);
}

TControl::TControl(TComponent* owner) : TComponent(owner), d_(std::make_unique<Impl>()) {
    Application(); // the toolkit must be up before any widget exists
    d_->constraints = std::make_unique<TSizeConstraints>();
    d_->constraints->OnChange = [this] { SetBounds(d_->left, d_->top, d_->width, d_->height); };
    d_->font = std::make_unique<TFont>();
    d_->font->OnChange = [this](TFont&) {
        if (d_->applyingFont) return;
        d_->parentFont = false;
        FontChanged();
    };
}

TControl::~TControl() {
    AnnounceDestruction(this);
    d_->life.reset();
    DragControlDestroyed(this);
    DockControlDestroyed(this);
    if (captureHolder == this) captureHolder = nullptr;
    if (mouseHolder == this) mouseHolder = nullptr;
    if (auto* f = static_cast<ControlEventFilter*>(d_->filter)) f->Detach();
    SetPopupMenu(nullptr);
    SetAction(nullptr);
    if (parent_) parent_->RemoveControl(this);
    parent_ = nullptr;
    if (auto* pw = dynamic_cast<PaintWidget*>(d_->widget.data())) pw->onPaint = nullptr;
    if (auto* host = static_cast<NonClientHost*>(d_->host.data())) host->Detach();
    // The host holds the widget: deleting it deletes both.
    delete OuterWidget(this);
    delete d_->filter;
}

QWidget* TControl::Widget() const {
    return d_->widget.data();
}

void TControl::AttachWidget(QWidget* widget) {
    d_->widget = widget;
    auto* filter = new ControlEventFilter(this);
    d_->filter = filter;
    widget->installEventFilter(filter);
    widget->setMouseTracking(true);
    // Mouse input belongs to the control under the pointer, never also to its parents.
    widget->setAttribute(Qt::WA_NoMousePropagation, true);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    if (d_->width == 0 && d_->height == 0) {
        d_->width = widget->width();
        d_->height = widget->height();
    }
    widget->setEnabled(d_->enabled);
    if (!(d_->ncBorders == TBorderWidths{}))
        if (auto* wc = dynamic_cast<TWinControl*>(this)) InstallNonClientHost(wc);
    if (auto* wc = dynamic_cast<TWinControl*>(this); wc && wc->AcceptFiles()) UpdateFileDrops(wc);
    FontChanged();
    if (d_->colorSet) ColorChanged();
    SetControlText(d_->text);
    UpdateWidgetGeometry();
}

TForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_)
        c = c->parent_;
    return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

void TControl::SetParentComponent(TComponent* value) {
    if (auto* window = dynamic_cast<TWinControl*>(value)) SetParent(window);
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    for (TControl* control : controls_)
        if (control->Owner() == root) proc(control);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    for (TWinControl* p = parent; p; p = p->Parent())
        if (p == this) throw EInvalidOperation("Control cannot have itself as parent");
    if (parent && !Widget()) WidgetNeeded();
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (QWidget* w = OuterWidget(this)) {
        const bool wasWindow = w->isWindow();
        w->setParent(parent ? parent->ContainerWidget() : nullptr);
        if (!parent && !wasWindow) w->hide();
    }
    if (parent_) {
        parent_->InsertControl(this);
        if (d_->parentFont) ParentFontChanged();
        if (d_->parentColor) ParentColorChanged();
    }
    UpdateWidgetGeometry();
    VisibleChanged();
    UpdateAnchorRules();
    if (parent_) parent_->ChildBoundsChanged(this);
}

int TControl::Left() const {
    return d_->left;
}
int TControl::Top() const {
    return d_->top;
}
int TControl::Width() const {
    return d_->width;
}
int TControl::Height() const {
    return d_->height;
}
void TControl::SetLeft(int v) {
    SetBounds(v, d_->top, d_->width, d_->height);
}
void TControl::SetTop(int v) {
    SetBounds(d_->left, v, d_->width, d_->height);
}
void TControl::SetWidth(int v) {
    SetBounds(d_->left, d_->top, v, d_->height);
}
void TControl::SetHeight(int v) {
    SetBounds(d_->left, d_->top, d_->width, v);
}
TRect TControl::BoundsRect() const {
    return Bounds(d_->left, d_->top, d_->width, d_->height);
}
TRect TControl::ClientRect() const {
    const TBorderWidths& b = d_->ncBorders;
    return {0, 0, std::max(0, d_->width - b.Left - b.Right),
            std::max(0, d_->height - b.Top - b.Bottom)};
}

void TControl::SetClientWidth(int v) {
    SetWidth(d_->width - ClientWidth() + v);
}
void TControl::SetClientHeight(int v) {
    SetHeight(d_->height - ClientHeight() + v);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (OnCanResize && (width != d_->width || height != d_->height)) {
        bool resize = true;
        OnCanResize(this, width, height, resize);
        if (!resize) {
            width = d_->width;
            height = d_->height;
        }
        width = std::max(0, width);
        height = std::max(0, height);
    }
    d_->constraints->Apply(width, height);
    const bool moved = left != d_->left || top != d_->top;
    const bool sized = width != d_->width || height != d_->height;
    if (!moved && !sized) return;
    d_->left = left;
    d_->top = top;
    d_->width = width;
    d_->height = height;
    UpdateWidgetGeometry();
    if (!parent_ || !parent_->aligning_) UpdateAnchorRules();
    if (sized) Resize();
    if (parent_) parent_->ChildBoundsChanged(this);
}

void TControl::UpdateWidgetGeometry() {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    if (d_->host && d_->widget) {
        const TBorderWidths& b = d_->ncBorders;
        d_->widget->setGeometry(b.Left, b.Top, std::max(0, d_->width - b.Left - b.Right),
                                std::max(0, d_->height - b.Top - b.Bottom));
    }
    if (parent_) {
        const TPoint o = parent_->ChildOrigin();
        w->setGeometry(d_->left + o.X, d_->top + o.Y, d_->width, d_->height);
    } else if (w->isWindow()) {
        // A window's bounds are its client area's: the frame belongs to the window manager.
        w->setGeometry(d_->left, d_->top, d_->width, d_->height);
    } else {
        w->setGeometry(d_->left, d_->top, d_->width, d_->height);
    }
}

void TControl::WidgetResized(int width, int height) {
    if (width == d_->width && height == d_->height) return;
    d_->width = width;
    d_->height = height;
    Resize();
}

void TControl::WidgetMoved(int left, int top) {
    d_->left = left;
    d_->top = top;
}

void TControl::Resize() {
    if (OnResize) OnResize(this);
}

void TControl::UpdateAnchorRules() {
    if (!parent_) {
        d_->rulesValid = false;
        return;
    }
    const TRect r = parent_->AlignRect();
    d_->rightGap = r.Right - (d_->left + d_->width);
    d_->bottomGap = r.Bottom - (d_->top + d_->height);
    d_->rulesValid = true;
}

TAlign TControl::Align() const {
    return d_->align;
}

void TControl::SetAlign(TAlign align) {
    if (align == d_->align) return;
    d_->align = align;
    if (parent_) parent_->Realign();
}

TAnchors TControl::Anchors() const {
    return d_->anchors;
}

void TControl::SetAnchors(TAnchors anchors) {
    d_->anchors = anchors & kAllAnchors;
    UpdateAnchorRules();
}

TSizeConstraints* TControl::Constraints() const {
    return d_->constraints.get();
}
void TControl::SetConstraints(TSizeConstraints* value) {
    if (value) d_->constraints->Assign(value);
}

bool TControl::Visible() const {
    return d_->visible;
}

void TControl::SetVisible(bool visible) {
    if (visible == d_->visible) return;
    d_->visible = visible;
    VisibleChanged();
    if (parent_) parent_->ChildBoundsChanged(this);
}

void TControl::VisibleChanged() {
    // A floating control's host window shows and hides with it.
    if (d_->hostDockSite && Floating()) d_->hostDockSite->SetVisible(d_->visible);
    QWidget* w = OuterWidget(this);
    if (!w || w->isWindow()) return;
    if (parent_) w->setVisible(d_->visible && !d_->windowHidden);
}

bool TControl::WindowHidden() const {
    return d_->windowHidden;
}

void TControl::SetWindowHidden(bool value) {
    if (value == d_->windowHidden) return;
    d_->windowHidden = value;
    QWidget* w = OuterWidget(this);
    if (w && !w->isWindow() && parent_) w->setVisible(d_->visible && !value);
}

bool TControl::Showing() const {
    const QWidget* w = OuterWidget(this);
    return w && w->isVisible();
}

bool TControl::Enabled() const {
    return d_->enabled;
}

void TControl::SetEnabled(bool enabled) {
    const bool changed = enabled != d_->enabled;
    d_->enabled = enabled;
    if (QWidget* w = OuterWidget(this)) w->setEnabled(enabled);
    if (changed) EnabledChanged();
}

std::string TControl::Text() const {
    return GetControlText();
}

void TControl::SetText(const std::string& text) {
    if (GetControlText() == text) return;
    SetControlText(text);
    TextChanged();
    if (d_->hostDockSite) d_->hostDockSite->DockClientTextChanged(this);
}

std::string TControl::GetControlText() const {
    return d_->text;
}
void TControl::SetControlText(const std::string& text) {
    d_->text = text;
}

TFont* TControl::Font() const {
    return d_->font.get();
}

void TControl::SetFont(TFont* font) {
    if (font && font != d_->font.get()) d_->font->Assign(*font);
}

bool TControl::ParentFont() const {
    return d_->parentFont;
}

void TControl::SetParentFont(bool value) {
    d_->parentFont = value;
    if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!d_->parentFont || !parent_) return;
    d_->applyingFont = true;
    d_->font->Assign(*parent_->Font());
    d_->applyingFont = false;
    FontChanged();
}

void TControl::FontChanged() {
    if (QWidget* w = Widget()) {
        w->setFont(ToQFont(d_->font->Data()));
        if (d_->font->Color() != clWindowText && d_->font->Color() != clBtnText) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::WindowText, ToQColor(d_->font->Color()));
            pal.setColor(QPalette::Text, ToQColor(d_->font->Color()));
            pal.setColor(QPalette::ButtonText, ToQColor(d_->font->Color()));
            w->setPalette(pal);
        }
    }
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ParentFontChanged();
}

TColor TControl::Color() const {
    return d_->colorSet ? d_->color : DefaultColor();
}

void TControl::SetColor(TColor color) {
    d_->color = color;
    d_->colorSet = true;
    d_->parentColor = false;
    ColorChanged();
}

bool TControl::ParentColor() const {
    return d_->parentColor;
}

void TControl::SetParentColor(bool value) {
    d_->parentColor = value;
    if (value) ParentColorChanged();
}

TColor TControl::ParentColorValue() const {
    return parent_ ? parent_->Color() : Color();
}

void TControl::ParentColorChanged() {
    if (!d_->parentColor || !parent_) return;
    d_->color = ParentColorValue();
    d_->colorSet = true;
    ColorChanged();
}

void TControl::ColorChanged() {
    if (QWidget* w = Widget()) {
        if (Color() != DefaultColor() || d_->colorSet) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, ToQColor(Color()));
            pal.setColor(QPalette::Base, ToQColor(Color()));
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
    }
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (int i = 0; i < wc->ControlCount(); ++i)
            wc->Controls(i)->ParentColorChanged();
}

const std::string& TControl::Hint() const {
    return d_->hint;
}

void TControl::SetHint(const std::string& hint) {
    d_->hint = hint;
    SetShowHint(d_->showHint);
}

bool TControl::ShowHint() const {
    return d_->showHint;
}

void TControl::SetShowHint(bool value) {
    const bool changed = value != d_->showHint;
    d_->showHint = value;
    if (changed) ShowHintChanged();
    // Our hint window shows it; the manager starts listening with the first hinted control.
    if (value) Hints();
}

TCursor TControl::Cursor() const {
    return d_->cursor;
}

TCursor TControl::CursorAt(int hitCode, int, int) {
    return hitCode == HTCLIENT ? d_->cursor : crDefault;
}

void ShowCursorAt(TControl* control, QWidget* target, int hitCode, int x, int y) {
    if (!target) return;
    TCursor cursor = crDefault;
    const std::weak_ptr<int> life = LifeOf(control);
    SafeCall([&] { cursor = control->CursorAt(hitCode, x, y); });
    if (life.expired()) return;
    TControl::Impl& d = control->Internals();
    TCursor& shown = hitCode == HTCLIENT ? d.shownCursor : d.shownNonClientCursor;
    if (cursor == shown) return;
    shown = cursor;
    if (cursor == crDefault)
        target->unsetCursor();
    else
        target->setCursor(ToQCursor(cursor));
}

void TControl::SetCursor(TCursor cursor) {
    d_->cursor = cursor;
    d_->shownCursor = cursor;
    if (QWidget* w = Widget()) {
        if (cursor == crDefault)
            w->unsetCursor();
        else
            w->setCursor(ToQCursor(cursor));
    }
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (menu == popupMenu_) return;
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
    if (operation == TOperation::opRemove && d_->actionLink && component == Action())
        d_->actionLink.reset();
    TComponent::Notification(component, operation);
}

void TControl::Invalidate() {
    QWidget* w = Widget();
    if (w) w->update();
    // A scrolling container paints its content on a widget of its own inside the viewport.
    if (auto* container = dynamic_cast<TWinControl*>(this))
        if (QWidget* content = container->ContainerWidget(); content && content != w)
            content->update();
}

void TControl::Show() {
    if (TWinControl* parent = Parent()) parent->ShowControl(this);
    SetVisible(true);
}

void TWinControl::ShowControl(TControl*) {
    if (TWinControl* parent = Parent()) parent->ShowControl(this);
}

void TControl::InvalidateRect(const TRect& r) {
    QWidget* w = Widget();
    if (!w || r.IsEmpty()) return;
    const auto* container = dynamic_cast<TWinControl*>(this);
    const TPoint origin = container ? container->ChildOrigin() : TPoint{0, 0};
    QWidget* content = container ? container->ContainerWidget() : nullptr;
    (content ? content : w)
        ->update(QRect(r.Left + origin.X, r.Top + origin.Y, r.Width(), r.Height()));
}

void TControl::Repaint() {
    if (QWidget* w = Widget()) w->repaint();
}

void TControl::BringToFront() {
    if (QWidget* w = OuterWidget(this)) w->raise();
}

void TControl::SendToBack() {
    if (QWidget* w = OuterWidget(this)) w->lower();
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const QWidget* w = Widget();
    if (!w) return p;
    const QPoint g = w->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const QWidget* w = Widget();
    if (!w) return p;
    const QPoint l = w->mapFromGlobal(QPoint(p.X, p.Y));
    return {l.x(), l.y()};
}

TRasterImage TControl::GrabImage() const {
    QWidget* w = OuterWidget(this);
    if (!w) return {};
    return ToRasterImage(w->grab().toImage());
}

TRasterImage TControl::GrabImage(bool nonClient, bool children) const {
    QWidget* inner = d_->widget.data();
    QWidget* outer = OuterWidget(this);
    if (!inner || !outer) return {};
    if (nonClient && children) return GrabImage();
    QWidget* w = nonClient ? outer : inner;
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QWidget::RenderFlags flags =
        children ? QWidget::RenderFlags(QWidget::DrawWindowBackground | QWidget::DrawChildren)
                 : QWidget::RenderFlags(QWidget::DrawWindowBackground);
    w->render(&image, QPoint(), QRegion(), flags);
    // The client widget is a child of the non-client host: without the other children it is
    // still drawn.
    if (nonClient && outer != inner)
        inner->render(&image, inner->pos(), QRegion(), QWidget::DrawWindowBackground);
    return ToRasterImage(image);
}

TRasterImage TControl::GrabBackground() const {
    QWidget* inner = d_->widget.data();
    QWidget* outer = OuterWidget(this);
    QWidget* host = outer ? outer->parentWidget() : nullptr;
    if (!inner || !host || inner->width() <= 0 || inner->height() <= 0) return {};
    const QRect area(inner->mapTo(host, QPoint(0, 0)), inner->size());
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only the area itself: a large parent is not painted whole for each small child. The
    // toolkit puts the region's top-left corner at the offset.
    const QRect seen = area.intersected(host->rect());
    if (!seen.isEmpty())
        host->render(&image, seen.topLeft() - area.topLeft(), QRegion(seen),
                     QWidget::DrawWindowBackground);
    return ToRasterImage(image);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (d_->actionLink)
        d_->actionLink->Execute();
}

TBasicAction* TControl::Action() const {
    return d_->actionLink ? d_->actionLink->Action() : nullptr;
}

TControlActionLink* TControl::ActionLink() const {
    return d_->actionLink.get();
}

void TControl::SetAction(TBasicAction* action) {
    if (action == Action()) return;
    if (TBasicAction* old = Action()) old->RemoveFreeNotification(this);
    if (!action) {
        d_->actionLink.reset();
        return;
    }
    if (!d_->actionLink) d_->actionLink = CreateActionLink();
    d_->actionLink->SetAction(action);
    action->FreeNotification(this);
    ActionChange(*action, (action->ComponentState() & csLoading) != 0);
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

void TControl::ActionChange(TBasicAction& sender, bool checkDefaults) {
    auto* a = dynamic_cast<TCustomAction*>(&sender);
    if (!a) return;
    if (!checkDefaults || Caption().empty()) SetCaption(a->Caption());
    if (!checkDefaults || Enabled()) SetEnabled(a->Enabled());
    if (!checkDefaults || Hint().empty()) SetHint(a->Hint());
    if (!checkDefaults || Visible()) SetVisible(a->Visible());
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

bool TControl::MouseCapture() const {
    return captureHolder == this;
}

void TControl::SetMouseCapture(bool value) {
    if (value) {
        SetCaptureControl(this);
    } else if (captureHolder == this) {
        captureHolder = nullptr;
        releaseGrab(this);
    }
}

TDragMode TControl::DragMode() const {
    return d_->dragMode;
}

void TControl::SetDragMode(TDragMode mode) {
    d_->dragMode = mode;
}

TCursor TControl::DragCursor() const {
    return d_->dragCursor;
}

void TControl::SetDragCursor(TCursor cursor) {
    d_->dragCursor = cursor;
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::PostCall(std::function<void()> fn) {
    Application()->PostCall(this, std::move(fn));
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

bool TControl::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, x, y, handled);
    return handled;
}

void TControl::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

// ---- TWinControl
// ---------------------------------------------------------------------------------

void TWinControl::RegisterProperties(TClassBuilder<TWinControl>& b) {
    b.Add("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1);
    b.Add("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(0);
    b.Add("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite).Default(0);
    b.Add("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager)
        .Default(0);
    b.Add("OnEnter", DefineMethodType("TNotifyEvent"), &TWinControl::OnEnter,
          &TWinControl::OnEnter);
    b.Add("OnExit", DefineMethodType("TNotifyEvent"), &TWinControl::OnExit, &TWinControl::OnExit);
    b.Add("OnKeyDown", DefineMethodType("TKeyEvent"), &TWinControl::OnKeyDown,
          &TWinControl::OnKeyDown);
    b.Add("OnKeyUp", DefineMethodType("TKeyEvent"), &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
    b.Add("OnKeyPress", DefineMethodType("TKeyPressEvent"), &TWinControl::OnKeyPress,
          &TWinControl::OnKeyPress);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Listeners hear of a window control while it is still one, before its children.
    AnnounceDestruction(this);
    // Children go first, whoever owns them, while this control is still whole.
    Destroying();
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        delete child;
    }
    // Leave the parent's tab order now: by the time the base class leaves the parent, this
    // object is no longer a TWinControl and could not be found there.
    if (TWinControl* parent = Parent()) std::erase(parent->tabList_, this);
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return controls_[static_cast<std::size_t>(index)];
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (auto* wc = dynamic_cast<TWinControl*>(control)) {
        tabList_.push_back(wc);
        ApplyTabOrder();
    }
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl* control) {
    std::erase(controls_, control);
    if (auto* wc = dynamic_cast<TWinControl*>(control)) std::erase(tabList_, wc);
    if (!HasState(csDestroying)) {
        ControlsChanged();
        Realign();
    }
}

namespace {

// The focus policy a widget had before it left Tab navigation.
constexpr char kTabPolicyProperty[] = "lumetraTabPolicy";

void keepOutOfTabs(QWidget* w, bool out) {
    const QVariant kept = w->property(kTabPolicyProperty);
    if (out && !kept.isValid()) {
        w->setProperty(kTabPolicyProperty, static_cast<int>(w->focusPolicy()));
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(w->focusPolicy() & ~Qt::TabFocus));
    } else if (!out && kept.isValid()) {
        w->setFocusPolicy(static_cast<Qt::FocusPolicy>(kept.toInt()));
        w->setProperty(kTabPolicyProperty, QVariant());
    }
}

} // namespace

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    if (QWidget* w = Widget()) {
        // Out of Tab navigation, the policy changes where it will come back from.
        keepOutOfTabs(w, false);
        if (value)
            w->setFocusPolicy(Qt::StrongFocus);
        else if (w->focusPolicy() == Qt::StrongFocus)
            w->setFocusPolicy(Qt::ClickFocus);
        if (Internals().outOfTabOrder) keepOutOfTabs(w, true);
    }
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    std::erase(list, this);
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
    Parent()->ApplyTabOrder();
}

bool TWinControl::OutOfTabOrder() const {
    return Internals().outOfTabOrder;
}

void TWinControl::SetOutOfTabOrder(bool value) {
    if (value == Internals().outOfTabOrder) return;
    Internals().outOfTabOrder = value;
    if (QWidget* w = Widget()) {
        keepOutOfTabs(w, value);
        for (QWidget* inner : w->findChildren<QWidget*>())
            keepOutOfTabs(inner, value);
    }
}

void TWinControl::ApplyTabOrder() {
    QWidget* prev = nullptr;
    for (TWinControl* c : tabList_) {
        QWidget* w = c->Widget();
        if (!w) continue;
        if (prev) QWidget::setTabOrder(prev, w);
        prev = w;
    }
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return Widget() != nullptr;
}

TWinControl* FocusedControl() {
    const QWidget* f = QApplication::focusWidget();
    return f ? dynamic_cast<TWinControl*>(ControlFromWidget(f)) : nullptr;
}

bool TWinControl::Focused() const {
    const QWidget* w = Widget();
    if (!w) return false;
    // The focus may sit on an inner widget of the control (a combo box's edit).
    const QWidget* f = QApplication::focusWidget();
    return f && ControlFromWidget(f) == this;
}

void TWinControl::SetFocus() {
    SetFocus(fcOther);
}

void TWinControl::SetFocus(TFocusCause cause) {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    QWidget* w = Widget();
    if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
    w->setFocus(FocusReasonOf(cause));
}

bool TControl::DialogKey(std::uint16_t /*key*/, TShiftState /*shift*/) {
    return false;
}

bool TControl::DialogChar(char16_t /*ch*/) {
    return false;
}

void TControl::FocusChanged(TWinControl* /*newlyFocused*/) {}

// A window control passes the offers on to its children (which may go while one runs).
bool TWinControl::DialogKey(std::uint16_t key, TShiftState shift) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end() &&
            c->DialogKey(key, shift))
            return true;
    return false;
}

bool TWinControl::DialogChar(char16_t ch) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end() &&
            c->DialogChar(ch))
            return true;
    return false;
}

void TWinControl::FocusChanged(TWinControl* newlyFocused) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end())
            c->FocusChanged(newlyFocused);
}

bool IsAccel(char16_t ch, std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // The accelerator is a whole (UTF-8) character.
        const QString next = QString::fromUtf8(caption.data() + i + 1,
                                               static_cast<qsizetype>(caption.size() - i - 1));
        if (next.isEmpty()) return false;
        return QString(next.at(0)).toUpper() == QString(QChar(ch)).toUpper();
    }
    return false;
}

QWidget* TWinControl::ContainerWidget() const {
    return Widget();
}

void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
    if (alignDisabled_ > 0 || HasState(csDestroying)) {
        alignPending_ = true;
        return;
    }
    alignPending_ = false;
    AlignControls();
}

void TWinControl::Resize() {
    Realign();
    TControl::Resize();
}

void TWinControl::ChildBoundsChanged(TControl* child) {
    if (aligning_) return;
    if (child->Align() != alNone) Realign();
}

void TWinControl::AlignControls() {
    if (aligning_) return;
    aligning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{aligning_};
    AligningControls();
    TRect r = AlignRect();
    auto ordered = [&](TAlign align) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == align && c->Visible()) list.push_back(c);
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
            case alTop:
                return a->Top() < b->Top();
            case alBottom:
                return a->Top() + a->Height() > b->Top() + b->Height();
            case alLeft:
                return a->Left() < b->Left();
            case alRight:
                return a->Left() + a->Width() > b->Left() + b->Width();
            default:
                return false;
            }
        });
        return list;
    };
    for (TControl* c : ordered(alTop)) {
        c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
        r.Top += c->Height();
    }
    for (TControl* c : ordered(alBottom)) {
        c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
        r.Bottom -= c->Height();
    }
    for (TControl* c : ordered(alLeft)) {
        c->SetBounds(r.Left, r.Top, c->Width(), std::max(0, r.Height()));
        r.Left += c->Width();
    }
    for (TControl* c : ordered(alRight)) {
        c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), std::max(0, r.Height()));
        r.Right -= c->Width();
    }
    for (TControl* c : ordered(alClient))
        c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    // A dock site's manager tiles its clients in what the aligned children left.
    if (d_->useDockManager && d_->dockManager) d_->dockManager->ResetBounds(r);

    // Anchored controls keep their distances to the edges they are anchored to.
    const TRect area = AlignRect();
    for (TControl* c : controls_) {
        if (c->Align() != alNone || !c->d_->rulesValid) continue;
        const TAnchors a = c->Anchors();
        int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
        if (a & AnchorBit(akRight)) {
            if (a & AnchorBit(akLeft))
                width = area.Right - c->d_->rightGap - left;
            else
                left = area.Right - c->d_->rightGap - width;
        }
        if (a & AnchorBit(akBottom)) {
            if (a & AnchorBit(akTop))
                height = area.Bottom - c->d_->bottomGap - top;
            else
                top = area.Bottom - c->d_->bottomGap - height;
        }
        c->SetBounds(left, top, width, height);
    }
    ControlsAligned();
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

bool TWinControl::DoKeyDown(std::uint16_t& key, TShiftState shift) {
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyDown(key, shift);
        if (key == 0) return true;
    }
    KeyDown(key, shift);
    // Enter and Escape the control left unused are dialog keys of the form (a memo keeps
    // Enter), and so is Ctrl+Tab (page controls step through their pages).
    constexpr TShiftState modifiers = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    const bool plainKey = (shift & modifiers) == 0 &&
                          (key == VK_ESCAPE || (key == VK_RETURN && !dynamic_cast<TMemo*>(this)));
    const bool ctrlTab = key == VK_TAB &&
                         (shift & (ShiftBit(ssCtrl) | ShiftBit(ssAlt))) == ShiftBit(ssCtrl) &&
                         !TypesCtrlTab();
    if (form && (plainKey || ctrlTab) && OfferDialogKey(*form, this, key, shift)) key = 0;
    return key == 0;
}

bool TWinControl::DoKeyUp(std::uint16_t& key, TShiftState shift) {
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyUp(key, shift);
        if (key == 0) return true;
    }
    KeyUp(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyPress(char16_t& key) {
    TForm* form = ParentForm();
    if (form && form != this && form->KeyPreview()) {
        static_cast<TWinControl*>(form)->KeyPress(key);
        if (key == 0) return true;
    }
    KeyPress(key);
    return key == 0;
}

void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}
