#include "platform/ui/test_input.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

#include "platform/ui/control.h"
#include "platform/ui/control_p.h"
#include "platform/ui/screen_input_p.h"

namespace {

Qt::KeyboardModifiers modifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift & ShiftBit(ssShift)) m |= Qt::ShiftModifier;
    if (shift & ShiftBit(ssCtrl)) m |= Qt::ControlModifier;
    if (shift & ShiftBit(ssAlt)) m |= Qt::AltModifier;
    return m;
}

// The toolkit key a virtual-key code stands for: the first key that maps back to it.
int toolkitKey(std::uint16_t vk) {
    static const int candidates[] = {
        Qt::Key_Backspace, Qt::Key_Tab,     Qt::Key_Return,    Qt::Key_Shift,  Qt::Key_Control,
        Qt::Key_Alt,       Qt::Key_Pause,   Qt::Key_Escape,    Qt::Key_Space,  Qt::Key_PageUp,
        Qt::Key_PageDown,  Qt::Key_End,     Qt::Key_Home,      Qt::Key_Left,   Qt::Key_Up,
        Qt::Key_Right,     Qt::Key_Down,    Qt::Key_Insert,    Qt::Key_Delete, Qt::Key_Help,
        Qt::Key_CapsLock,  Qt::Key_NumLock, Qt::Key_ScrollLock};
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
    for (int k : candidates)
        if (VirtualKeyFromToolkit(k) == vk) return k;
    return Qt::Key_unknown;
}

QString keyText(std::uint16_t vk, TShiftState shift) {
    if (shift & (ShiftBit(ssCtrl) | ShiftBit(ssAlt))) return {};
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(shift & ShiftBit(ssShift) ? vk : vk - 'A' + 'a'));
    if (vk >= '0' && vk <= '9') return QString(QChar(vk));
    switch (vk) {
    case VK_RETURN:
        return QStringLiteral("\r");
    case VK_TAB:
        return QStringLiteral("\t");
    case VK_BACK:
        return QStringLiteral("\b");
    case VK_SPACE:
        return QStringLiteral(" ");
    case VK_ESCAPE:
        return QString(QChar(0x1B));
    default:
        return {};
    }
}

void sendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QPointer<QWidget> guard(w);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    if (!guard) return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

} // namespace

void TypeText(TControl& control, std::u16string_view text) {
    QWidget* w = control.Widget();
    if (!w) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t n = 1;
        if (QChar::isHighSurrogate(text[i]) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1]))
            n = 2;
        const QString ch(reinterpret_cast<const QChar*>(text.data() + i), static_cast<int>(n));
        i += n - 1;
        const char16_t c = ch.at(0).unicode();
        int key = Qt::Key_unknown;
        if (c == u'\r' || c == u'\n')
            key = Qt::Key_Return;
        else if (c == u'\t')
            key = Qt::Key_Tab;
        else if (c == u' ')
            key = Qt::Key_Space;
        else if (c < 0x80 && QChar(c).isLetterOrNumber())
            key = QChar(c).toUpper().unicode();
        sendKey(w, key, Qt::NoModifier, ch);
    }
}

void CommitText(TControl& control, std::u16string_view text) {
    QWidget* w = control.Widget();
    if (!w) return;
    QInputMethodEvent e;
    e.setCommitString(
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<int>(text.size())));
    QApplication::sendEvent(w, &e);
}

void PressKey(TControl& control, std::uint16_t key, TShiftState shift) {
    if (QWidget* w = control.Widget())
        sendKey(w, toolkitKey(key), modifiersOf(shift), keyText(key, shift));
}

namespace {

Qt::MouseButton toolkitButton(TMouseButton button) {
    return button == mbRight    ? Qt::RightButton
           : button == mbMiddle ? Qt::MiddleButton
                                : Qt::LeftButton;
}

// Sends one mouse event to the widget that takes the mouse for the control (a scroll area's
// viewport); false when the widget went away.
bool sendMouse(TControl& control, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons held, TShiftState shift) {
    QWidget* w = control.Widget();
    if (!w) return false;
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    const QPointF p = target->mapFrom(w, QPoint(x, y));
    QPointer<QWidget> guard(target);
    QMouseEvent e(type, p, target->mapToGlobal(p), button, held, modifiersOf(shift));
    QApplication::sendEvent(target, &e);
    return !guard.isNull();
}

} // namespace

void MouseClick(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    if (!sendMouse(control, QEvent::MouseButtonPress, x, y, b, b, shift)) return;
    sendMouse(control, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, shift);
}

void MouseDoubleClick(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    if (!sendMouse(control, QEvent::MouseButtonPress, x, y, b, b, shift)) return;
    if (!sendMouse(control, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, shift)) return;
    if (!sendMouse(control, QEvent::MouseButtonDblClick, x, y, b, b, shift)) return;
    sendMouse(control, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, shift);
}

void MouseDoubleClickSecondHalf(TControl& control, int x, int y, TMouseButton button,
                                TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    if (!sendMouse(control, QEvent::MouseButtonDblClick, x, y, b, b, shift)) return;
    sendMouse(control, QEvent::MouseButtonRelease, x, y, b, Qt::NoButton, shift);
}

void RequestContextMenu(TControl& control, int x, int y) {
    QWidget* w = control.Widget();
    if (!w) return;
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) target = area->viewport();
    const bool keyboard = x == -1 && y == -1;
    const TPoint screen = control.ClientToScreen({keyboard ? 0 : x, keyboard ? 0 : y});
    const QPoint global(screen.X, screen.Y);
    QContextMenuEvent e(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                        target->mapFromGlobal(global), global);
    QApplication::sendEvent(target, &e);
}

void MousePress(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    sendMouse(control, QEvent::MouseButtonPress, x, y, b, b, shift);
}

void MouseMoveTo(TControl& control, int x, int y, TShiftState held) {
    Qt::MouseButtons buttons;
    if (held & ShiftBit(ssLeft)) buttons |= Qt::LeftButton;
    if (held & ShiftBit(ssRight)) buttons |= Qt::RightButton;
    if (held & ShiftBit(ssMiddle)) buttons |= Qt::MiddleButton;
    sendMouse(control, QEvent::MouseMove, x, y, Qt::NoButton, buttons, held);
}

void MouseRelease(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    sendMouse(control, QEvent::MouseButtonRelease, x, y, toolkitButton(button), Qt::NoButton,
              shift);
}

void MouseEnterControl(TControl& control) {
    QWidget* w = OuterWidget(&control);
    if (!w) return;
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QEnterEvent e(p, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &e);
}

void MouseLeaveControl(TControl& control) {
    QWidget* w = OuterWidget(&control);
    if (!w) return;
    // Leaving the window leaves its inner widget first.
    if (QWidget* inner = control.Widget(); inner && inner != w) {
        QPointer<QWidget> guard(w);
        QEvent innerLeave(QEvent::Leave);
        QApplication::sendEvent(inner, &innerLeave);
        if (!guard) return;
    }
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

namespace {

void sendWindowMouse(TControl& control, QEvent::Type type, int x, int y, Qt::MouseButton button,
                     Qt::MouseButtons held, TShiftState shift) {
    const TControl::Impl& d = control.Internals();
    const TBorderWidths& b = d.ncBorders;
    const bool client = x >= b.Left && y >= b.Top && x < control.Width() - b.Right &&
                        y < control.Height() - b.Bottom;
    if (!d.host || client) {
        sendMouse(control, type, x - b.Left, y - b.Top, button, held, shift);
        return;
    }
    QWidget* host = d.host;
    const QPointF p(x, y);
    QMouseEvent e(type, p, host->mapToGlobal(p), button, held, modifiersOf(shift));
    QApplication::sendEvent(host, &e);
}

Qt::MouseButtons heldButtons(TShiftState held) {
    Qt::MouseButtons buttons;
    if (held & ShiftBit(ssLeft)) buttons |= Qt::LeftButton;
    if (held & ShiftBit(ssRight)) buttons |= Qt::RightButton;
    if (held & ShiftBit(ssMiddle)) buttons |= Qt::MiddleButton;
    return buttons;
}

} // namespace

void WindowMouseMove(TControl& control, int x, int y, TShiftState held) {
    sendWindowMouse(control, QEvent::MouseMove, x, y, Qt::NoButton, heldButtons(held), held);
}

void WindowMousePress(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    sendWindowMouse(control, QEvent::MouseButtonPress, x, y, b, b, shift);
}

void WindowMouseRelease(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
    sendWindowMouse(control, QEvent::MouseButtonRelease, x, y, toolkitButton(button), Qt::NoButton,
                    shift);
}

void FocusControl(TWinControl& control, TFocusCause cause) {
    QWidget* w = control.Widget();
    if (!w) return;
    // Without a window manager the window is made the active one by hand.
    if (QWidget* window = w->window(); window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
    control.SetFocus(cause);
}

bool DropFilesOn(TWinControl& control, const std::vector<std::string>& paths) {
    QWidget* w = control.Widget();
    if (!w) return false;
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted();
}

void ScreenMouseClick(int x, int y) {
    const QPoint global(x, y);
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::widgetAt(global);
    if (!target) return;
    QPointer<QWidget> guard(target);
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // A popup the press closed is gone; the release goes where the press would go now.
    if (!guard || !guard->isVisible()) {
        target = QApplication::activePopupWidget();
        if (!target) return;
    }
    const QPointF at = target->mapFromGlobal(QPointF(global));
    QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void PostScreenMousePress(int x, int y, TMouseButton button, TShiftState shift) {
    const Qt::MouseButton b = toolkitButton(button);
    PostMouseAtScreen(QEvent::MouseButtonPress, QPoint(x, y), b, b, modifiersOf(shift), 0);
}

void PostScreenMouseMove(int x, int y, TShiftState held) {
    PostMouseAtScreen(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, heldButtons(held),
                      modifiersOf(held), 0);
}

void PostScreenMouseRelease(int x, int y, TMouseButton button, TShiftState shift) {
    PostMouseAtScreen(QEvent::MouseButtonRelease, QPoint(x, y), toolkitButton(button), Qt::NoButton,
                      modifiersOf(shift), 0);
}

void PostScreenMouseWheel(int x, int y, int delta, TShiftState shift) {
    PostMouseAtScreen(QEvent::Wheel, QPoint(x, y), Qt::NoButton, heldButtons(shift),
                      modifiersOf(shift), delta);
}
