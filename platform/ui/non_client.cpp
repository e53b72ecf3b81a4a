// The non-client area of window controls: an outer widget around the control's own one, in
// which the control paints its borders and hears the mouse over them.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/graphics/canvas.h"
#include "platform/graphics/region_p.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/form.h"
#include "platform/ui/widget_canvas_p.h"

NonClientHost::NonClientHost(TWinControl* owner) : owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation, true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(owner)));
}

void NonClientHost::paintEvent(QPaintEvent*) {
    if (!owner_) return;
    QPainter p(this);
    TWidgetCanvas canvas;
    canvas.SetFont(*owner_->Font());
    canvas.Begin(&p, width(), height());
    SafeCall([&] { owner_->PaintNonClient(canvas); });
    canvas.End();
}

void NonClientHost::closeEvent(QCloseEvent* event) {
    auto* form = dynamic_cast<TCustomForm*>(owner_);
    if (!form) {
        QWidget::closeEvent(event);
        return;
    }
    // The form decides by its closing protocol; the window never closes by itself.
    event->ignore();
    SafeCall([form] { form->WindowCloseRequested(); });
}

void NonClientHost::changeEvent(QEvent* event) {
    if (auto* form = dynamic_cast<TCustomForm*>(owner_);
        form && isWindow() && event->type() == QEvent::ActivationChange) {
        const bool active = isActiveWindow();
        SafeCall([form, active] { form->Activated(active); });
    }
    if (auto* form = dynamic_cast<TCustomForm*>(owner_);
        form && isWindow() && event->type() == QEvent::WindowStateChange)
        TellFormWindowState(*form, windowState());
    QWidget::changeEvent(event);
}

void InstallNonClientHost(TWinControl* control) {
    TControl::Impl& d = control->Internals();
    if (d.host || !d.widget) return;
    QWidget* inner = d.widget;
    auto* host = new NonClientHost(control);
    host->installEventFilter(d.filter);
    // The host takes the widget's place among its parent's widgets, or as the window: then it
    // takes over the window's kind, flags and look, and the widget becomes a plain child.
    QWidget* parent = inner->parentWidget();
    const bool window = inner->isWindow();
    const bool shown = (parent || window) && !inner->isHidden();
    if (window) {
        host->setWindowFlags(inner->windowFlags());
        for (Qt::WidgetAttribute a :
             {Qt::WA_ShowWithoutActivating, Qt::WA_X11NetWmWindowTypePopupMenu,
              Qt::WA_X11NetWmWindowTypeToolTip, Qt::WA_X11DoNotAcceptFocus, Qt::WA_QuitOnClose})
            host->setAttribute(a, inner->testAttribute(a));
        host->setWindowOpacity(inner->windowOpacity());
        if (!inner->mask().isEmpty()) host->setMask(inner->mask());
        inner->clearMask();
        inner->setWindowOpacity(1.0);
        inner->hide();
    } else {
        host->setParent(parent);
    }
    host->setEnabled(inner->isEnabled());
    inner->setParent(host, Qt::Widget);
    inner->show();
    host->setVisible(shown);
    d.host = host;
    control->UpdateWidgetGeometry();
}

bool NonClientMouseEvent(TWinControl* control, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = me->position().toPoint();
    const TShiftState shift = ShiftFromToolkit(me->modifiers(), me->buttons());
    const TMouseButton button = me->button() == Qt::RightButton    ? mbRight
                                : me->button() == Qt::MiddleButton ? mbMiddle
                                                                   : mbLeft;
    int hit = HTNOWHERE;
    SafeCall([&] { hit = control->NonClientHitTest(p.x(), p.y()); });
    if (type == QEvent::MouseMove) {
        control->Internals().ncHit = hit;
        const std::weak_ptr<int> life = LifeOf(control);
        SafeCall([&] { control->NonClientMouseMove(hit, shift, p.x(), p.y()); });
        if (!life.expired()) ShowCursorAt(control, control->Internals().host, hit, p.x(), p.y());
    } else if (type == QEvent::MouseButtonRelease) {
        SafeCall([&] { control->NonClientMouseUp(button, hit, shift, p.x(), p.y()); });
    } else {
        control->Internals().ncHit = hit;
        SafeCall([&] {
            control->NonClientMouseDown(
                button, hit,
                type == QEvent::MouseButtonDblClick ? shift | ShiftBit(ssDouble) : shift, p.x(),
                p.y());
        });
    }
    return true;
}

// ---- TWinControl
// ---------------------------------------------------------------------------------

TBorderWidths TWinControl::NonClientBorders() const {
    return Internals().ncBorders;
}

void TWinControl::SetNonClientBorders(const TBorderWidths& borders) {
    TBorderWidths b{std::max(0, borders.Left), std::max(0, borders.Top), std::max(0, borders.Right),
                    std::max(0, borders.Bottom)};
    Impl& d = Internals();
    if (b == d.ncBorders) return;
    d.ncBorders = b;
    if (!(b == TBorderWidths{})) InstallNonClientHost(this);
    UpdateWidgetGeometry();
    NonClientBordersChanged();
    // The client area changed size: children and the control hear it as a resize.
    Resize();
    InvalidateNonClient();
}

TBevelKind TWinControl::BevelKind() const {
    return Internals().bevelKind;
}

void TWinControl::SetBevelKind(TBevelKind value) {
    Impl& d = Internals();
    if (value == d.bevelKind) return;
    d.bevelKind = value;
    const int edge = value == bkNone ? 0 : 2;
    SetNonClientBorders({edge, edge, edge, edge});
    InvalidateNonClient();
}

void TWinControl::InvalidateNonClient() {
    Impl& d = Internals();
    if (d.host) d.host->update();
    if (d.widget) d.widget->update();
}

void TWinControl::SetWindowRegion(const TRegion* region) {
    QWidget* w = OuterWidget(this);
    if (!w) return;
    if (region)
        w->setMask(region->Internals().region);
    else
        w->clearMask();
}

void TWinControl::PaintNonClient(TCanvas& canvas) {
    const TBorderWidths& b = Internals().ncBorders;
    const int w = Width(), h = Height();
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect({0, 0, w, h});
    if (const TBevelKind kind = Internals().bevelKind; kind != bkNone) {
        TRect r{0, 0, w, h};
        const unsigned style = kind == bkFlat ? BF_FLAT : kind == bkSoft ? BF_SOFT : 0u;
        DrawEdge(canvas, r, BDR_RAISEDINNER | BDR_SUNKENOUTER, BF_RECT | style);
        return;
    }
    if (b.Left < 2 || b.Top < 2 || b.Right < 2 || b.Bottom < 2 || w < 4 || h < 4) return;
    // The classic sunken client edge: shadow over highlight outside, dark over light inside.
    auto ring = [&](int inset, TColor upperLeft, TColor lowerRight) {
        const int l = inset, t = inset, r = w - 1 - inset, btm = h - 1 - inset;
        canvas.Pen().SetColor(upperLeft);
        canvas.MoveTo(l, t);
        canvas.LineTo(l, btm);
        canvas.MoveTo(l, t);
        canvas.LineTo(r, t);
        canvas.Pen().SetColor(lowerRight);
        canvas.MoveTo(r, t);
        canvas.LineTo(r, btm + 1);
        canvas.MoveTo(l, btm);
        canvas.LineTo(r, btm);
    };
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(psSolid);
    ring(0, clBtnShadow, clBtnHighlight);
    ring(1, cl3DDkShadow, cl3DLight);
}

int TWinControl::NonClientHitTest(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return HTNOWHERE;
    const TBorderWidths& b = Internals().ncBorders;
    if (x >= b.Left && y >= b.Top && x < Width() - b.Right && y < Height() - b.Bottom)
        return HTCLIENT;
    return HTBORDER;
}

void TWinControl::PaintBackground(TCanvas& canvas, const TRect& r) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect({0, 0, r.Width(), r.Height()});
}

void TWinControl::FlipChildren(bool allLevels) {
    if (controls_.empty()) return;
    const int width = ClientWidth();
    DisableAlign();
    for (TControl* c : std::vector<TControl*>(controls_.begin(), controls_.end())) {
        c->SetLeft(width - c->Left() - c->Width());
        if (c->Align() == alLeft)
            c->SetAlign(alRight);
        else if (c->Align() == alRight)
            c->SetAlign(alLeft);
        // Held at one side only: held at the other now.
        const TAnchors a = c->Anchors();
        const bool left = a & AnchorBit(akLeft), right = a & AnchorBit(akRight);
        if (left != right)
            c->SetAnchors((a & ~(AnchorBit(akLeft) | AnchorBit(akRight))) |
                          AnchorBit(left ? akRight : akLeft));
    }
    EnableAlign();
    if (!allLevels) return;
    for (TControl* c : std::vector<TControl*>(controls_.begin(), controls_.end()))
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
}

void TWinControl::PostKey(std::uint16_t key, TShiftState shift) {
    PostCall([this, key, shift, generation = QueuedInputGeneration(qiKeys)] {
        // Dropped with the queued keys.
        if (generation != QueuedInputGeneration(qiKeys)) return;
        QWidget* w = Widget();
        if (!w) return;
        Qt::KeyboardModifiers mods;
        if (shift & ShiftBit(ssShift)) mods |= Qt::ShiftModifier;
        if (shift & ShiftBit(ssCtrl)) mods |= Qt::ControlModifier;
        if (shift & ShiftBit(ssAlt)) mods |= Qt::AltModifier;
        int qtKey = Qt::Key_unknown;
        QString text;
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
            qtKey = key;
            if (!(shift & (ShiftBit(ssCtrl) | ShiftBit(ssAlt))))
                text =
                    QChar(key >= 'A' && key <= 'Z' && !(shift & ShiftBit(ssShift)) ? key - 'A' + 'a'
                                                                                   : key);
        } else {
            for (int k = Qt::Key_Escape; k <= Qt::Key_F24 && qtKey == Qt::Key_unknown; ++k)
                if (VirtualKeyFromToolkit(k) == key) qtKey = k;
            if (key == VK_TAB && (shift & ShiftBit(ssShift))) qtKey = Qt::Key_Backtab;
            if (key == VK_TAB) text = QStringLiteral("\t");
            if (key == VK_RETURN) text = QStringLiteral("\r");
        }
        QPointer<QWidget> guard(w);
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(w, &press);
        if (!guard) return;
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(w, &release);
    });
}
