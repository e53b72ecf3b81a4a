#include "platform/ui/popup_window.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <dlfcn.h>

#include "platform/core/exception.h"
#include "platform/ui/control_p.h"

namespace {

bool offscreen() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           QGuiApplication::platformName() == QLatin1String("minimal");
}

QRegion toQRegion(const TRegion& region) {
    if (region.IsEmpty())
        // A mask outside the window: nothing shows (an empty mask would mean no mask).
        return QRegion(-1, -1, 1, 1);
    QRegion out;
    for (const TRect& r : region.Rects())
        out += QRect(r.Left, r.Top, r.Width(), r.Height());
    return out;
}

} // namespace

TPopupWindow::TPopupWindow(TComponent* owner) : TCustomControl(owner) {
    Internals().visible = false;
    if (QWidget* w = Widget()) {
        // A tool tip's window type: placed where asked without the window manager, never
        // activated by showing (the offscreen platform activates every other type).
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu, true);
        w->setAttribute(Qt::WA_QuitOnClose, false);
    }
    UpdateWidgetGeometry();
}

TPopupWindow::~TPopupWindow() {
    if (QWidget* w = OuterWidget(this)) w->hide();
}

void TPopupWindow::SetParent(TWinControl* parent) {
    if (parent) throw EInvalidOperation("A popup window cannot have a parent");
    TCustomControl::SetParent(nullptr);
}

void TPopupWindow::VisibleChanged() {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    if (Visible()) {
        UpdateWidgetGeometry();
        w->show();
        // The offscreen platform has no stacking and says so on every call.
        if (!offscreen()) w->raise();
    } else {
        w->hide();
    }
}

void TPopupWindow::SetOpacity(std::uint8_t value) {
    if (value == opacity_) return;
    opacity_ = value;
    if (QWidget* w = OuterWidget(this)) w->setWindowOpacity(value / 255.0);
}

TRegion TPopupWindow::WindowRegion() const {
    return region_ ? *region_ : TRegion();
}

void TPopupWindow::SetWindowRegion(const TRegion& region) {
    region_ = std::make_unique<TRegion>(region);
    if (QWidget* w = OuterWidget(this)) w->setMask(toQRegion(region));
}

void TPopupWindow::ClearWindowRegion() {
    if (!region_) return;
    region_.reset();
    if (QWidget* w = OuterWidget(this)) w->clearMask();
}

namespace {

// The few libxcb entry points the compositing check needs, looked up in the library the
// toolkit already loaded; missing ones switch the check off.
struct XcbCookie {
    unsigned int sequence;
};
struct XcbInternAtomReply {
    std::uint8_t response_type, pad0;
    std::uint16_t sequence;
    std::uint32_t length, atom;
};
struct XcbSelectionOwnerReply {
    std::uint8_t response_type, pad0;
    std::uint16_t sequence;
    std::uint32_t length, owner;
};
using InternAtomFn = XcbCookie (*)(void*, std::uint8_t, std::uint16_t, const char*);
using InternAtomReplyFn = XcbInternAtomReply* (*)(void*, XcbCookie, void**);
using GetOwnerFn = XcbCookie (*)(void*, std::uint32_t);
using GetOwnerReplyFn = XcbSelectionOwnerReply* (*)(void*, XcbCookie, void**);

bool x11Compositing() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return false;
    void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    auto internAtom = reinterpret_cast<InternAtomFn>(dlsym(lib, "xcb_intern_atom"));
    auto internReply = reinterpret_cast<InternAtomReplyFn>(dlsym(lib, "xcb_intern_atom_reply"));
    auto getOwner = reinterpret_cast<GetOwnerFn>(dlsym(lib, "xcb_get_selection_owner"));
    auto ownerReply =
        reinterpret_cast<GetOwnerReplyFn>(dlsym(lib, "xcb_get_selection_owner_reply"));
    bool result = false;
    if (internAtom && internReply && getOwner && ownerReply) {
        void* c = x11->connection();
        static const char name[] = "_NET_WM_CM_S0";
        XcbInternAtomReply* atom = internReply(c, internAtom(c, 1, sizeof name - 1, name), nullptr);
        if (atom && atom->atom) {
            XcbSelectionOwnerReply* owner = ownerReply(c, getOwner(c, atom->atom), nullptr);
            result = owner && owner->owner != 0;
            std::free(owner);
        }
        std::free(atom);
    }
    dlclose(lib);
    return result;
}

} // namespace

bool WindowOpacitySupported() {
    if (!qGuiApp) return false;
    // Offscreen windows keep their opacity with nothing to show it on; Wayland always composites.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    return x11Compositing();
}
