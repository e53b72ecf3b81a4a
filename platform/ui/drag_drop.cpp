#include "platform/ui/drag_drop.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/control_p.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/docking.h"

const TTypeInfo& TypeInfoDragMode() {
    static const TTypeInfo& t = DefineEnumType("TDragMode", {"dmManual", "dmAutomatic"});
    return t;
}

namespace {

// Escape anywhere in the program cancels the drag, whichever widget has the focus.
class EscapeWatch : public QObject {
public:
    std::function<void()> onEscape;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        if (event->type() == QEvent::KeyPress && onEscape) onEscape();
        return true;
    }
};

QPoint toQt(TPoint p) {
    return {p.X, p.Y};
}

// The point in the control's client area, as its mouse events give it.
TPoint clientPoint(TControl* control, TPoint screen) {
    TPoint p = control->ScreenToClient(screen);
    if (auto* cc = dynamic_cast<TCustomControl*>(control)) {
        const TPoint o = cc->ChildOrigin();
        p.X -= o.X;
        p.Y -= o.Y;
    }
    return p;
}

TControl* descend(TControl* control, QPoint screen, bool allowDisabled) {
    auto* wc = dynamic_cast<TWinControl*>(control);
    QWidget* container = wc ? wc->ContainerWidget() : nullptr;
    if (!container) return control;
    // Children are stacked in the order of the widget list: the last one lies on top.
    const QObjectList& kids = container->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w->isWindow()) continue;
        const QVariant v = w->property(kControlProperty);
        if (!v.isValid()) continue;
        auto* child = static_cast<TControl*>(v.value<void*>());
        if (!child || child->Parent() != wc || !child->Visible()) continue;
        if (!allowDisabled && !child->Enabled()) continue;
        if (!w->rect().contains(w->mapFromGlobal(screen))) continue;
        return descend(child, screen, allowDisabled);
    }
    return control;
}

TControl* windowControlAt(QWidget* top, QPoint screen) {
    if (!top || !top->isVisible() || !top->rect().contains(top->mapFromGlobal(screen)))
        return nullptr;
    // A shaped window is not there outside its shape.
    if (const QRegion mask = top->mask();
        !mask.isEmpty() && !mask.contains(top->mapFromGlobal(screen)))
        return nullptr;
    const QVariant v = top->property(kControlProperty);
    return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

} // namespace

// The one drag under way. Handlers may end the drag or free controls, so after each call the
// state is checked again (generation) and controls by their life tokens.
struct DragMachine {
    TControl* source = nullptr;
    TDragObject* object = nullptr;
    bool active = false;
    TPoint start;
    int threshold = kDefaultDragThreshold;
    TControl* target = nullptr;
    bool accepted = false;
    TPoint last;
    bool cursorSet = false;
    unsigned generation = 0;
    // Made once and kept: it may be removed from inside its own filter.
    EscapeWatch* escape = nullptr;

    TObject* sourceObject() const { return object ? object : static_cast<TObject*>(source); }
    bool docking() const { return source && source->DragKind() == dkDock; }

    void showCursor() {
        const Qt::CursorShape shape = ToQtCursor(DragCursorShown());
        if (cursorSet) {
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        } else {
            QGuiApplication::setOverrideCursor(QCursor(shape));
            cursorSet = true;
        }
    }

    void begin(TControl* control, bool immediate, int thresholdPixels) {
        source = control;
        object = nullptr;
        active = false;
        target = nullptr;
        accepted = false;
        start = last = MouseCursorPos();
        threshold = thresholdPixels < 0 ? kDefaultDragThreshold : thresholdPixels;
        const unsigned gen = ++generation;
        if (!escape) {
            escape = new EscapeWatch;
            escape->onEscape = [] { SafeCall([] { Drag().done(false); }); };
        }
        qApp->installEventFilter(escape);
        control->SetMouseCapture(true);
        if (gen == generation && immediate) startDragging();
    }

    void startDragging() {
        active = true;
        const unsigned gen = generation;
        TDragObject* made = nullptr;
        TControl* src = source;
        if (docking())
            made = DockDragStart(src, start);
        else
            SafeCall([&] { src->DoStartDrag(made); });
        if (gen != generation) return;
        object = made;
        showCursor();
        moveTo(last);
    }

    // Asks a control about the source; false when the drag changed meanwhile.
    bool ask(TControl* control, TDragState state, TPoint screen, bool& accept) {
        const unsigned gen = generation;
        const TPoint p = clientPoint(control, screen);
        TObject* src = sourceObject();
        SafeCall([&] { control->DragOver(src, p.X, p.Y, state, accept); });
        return gen == generation;
    }

    void moveTo(TPoint screen) {
        last = screen;
        if (docking()) {
            const unsigned gen = generation;
            TControl* over = target;
            const bool taken = DockDragMove(object, screen, over);
            if (gen != generation) return;
            target = over;
            accepted = taken;
            showCursor();
            return;
        }
        TControl* over = FindDragTarget(screen);
        const std::weak_ptr<int> overLife = over ? LifeOf(over) : std::weak_ptr<int>();
        bool accept = false;
        if (over != target) {
            TControl* old = target;
            target = nullptr;
            accepted = false;
            if (old && !ask(old, dsDragLeave, screen, accept)) return;
            if (overLife.expired()) over = nullptr;
            target = over;
            if (over && !ask(over, dsDragEnter, screen, accept)) return;
        } else if (over && !ask(over, dsDragMove, screen, accept)) {
            return;
        }
        accepted = target && accept;
        showCursor();
    }

    // Ends the drag: a drop on the target when drop and it takes the source, otherwise cancelled.
    void done(bool drop) {
        if (!source) return;
        TControl* src = source;
        TObject* srcObject = sourceObject();
        TControl* tgt = target;
        const bool dock = docking();
        const bool taken = accepted;
        const bool dropped = drop && active && tgt && accepted;
        const bool wasActive = active;
        const TPoint at = last;
        source = nullptr;
        object = nullptr;
        target = nullptr;
        active = false;
        accepted = false;
        ++generation;
        if (escape) qApp->removeEventFilter(escape);
        if (cursorSet) {
            QGuiApplication::restoreOverrideCursor();
            cursorSet = false;
        }
        src->SetMouseCapture(false);
        if (!wasActive) return;
        if (dock) {
            DockDragDone(src, srcObject == src ? nullptr : static_cast<TDragObject*>(srcObject),
                         drop, taken, tgt, at);
            return;
        }
        const std::weak_ptr<int> srcLife = LifeOf(src);
        const std::weak_ptr<int> tgtLife = LifeOf(tgt ? tgt : src);
        if (tgt) {
            bool ignored = false;
            const TPoint p = clientPoint(tgt, at);
            SafeCall([&] { tgt->DragOver(srcObject, p.X, p.Y, dsDragLeave, ignored); });
            if (dropped && !tgtLife.expired() && !srcLife.expired())
                SafeCall([&] { tgt->DragDrop(srcObject, p.X, p.Y); });
        }
        if (srcLife.expired()) return;
        TControl* endTarget = dropped && !tgtLife.expired() ? tgt : nullptr;
        const TPoint p = clientPoint(endTarget ? endTarget : src, at);
        SafeCall([&] { src->DoEndDrag(endTarget, p.X, p.Y); });
    }

    static DragMachine& Drag() {
        static DragMachine machine;
        return machine;
    }
};

namespace {

DragMachine& drag() {
    return DragMachine::Drag();
}

} // namespace

TControl* DragSourceControl() {
    return drag().source;
}

bool DragActive() {
    return drag().source && drag().active;
}

TControl* DragTargetControl() {
    return drag().target;
}

TCursor DragCursorShown() {
    const DragMachine& d = drag();
    if (!d.source || !d.active) return crDefault;
    return d.accepted ? d.source->DragCursor() : crNoDrop;
}

TControl* FindDragTarget(TPoint screenPoint, bool allowDisabled) {
    const QPoint p = toQt(screenPoint);
    TControl* window = windowControlAt(QApplication::topLevelAt(p), p);
    if (!window && drag().source)
        if (QWidget* w = drag().source->Widget()) window = windowControlAt(w->window(), p);
    if (!window) {
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (auto it = tops.rbegin(); it != tops.rend() && !window; ++it)
            window = windowControlAt(*it, p);
    }
    if (!window || (!allowDisabled && !window->Enabled())) return nullptr;
    return descend(window, p, allowDisabled);
}

bool DragMouseMove(TControl* control, TPoint screenPoint) {
    DragMachine& d = drag();
    if (!d.source || d.source != control) return false;
    if (d.active) {
        d.moveTo(screenPoint);
        return true;
    }
    d.last = screenPoint;
    if (std::abs(screenPoint.X - d.start.X) > d.threshold ||
        std::abs(screenPoint.Y - d.start.Y) > d.threshold)
        d.startDragging();
    return true;
}

bool DragMouseUp(TControl* control, TPoint screenPoint) {
    DragMachine& d = drag();
    if (!d.source || d.source != control) return false;
    if (!d.active) {
        // Never past the threshold: an ordinary click.
        d.done(false);
        return false;
    }
    const unsigned gen = d.generation;
    if (screenPoint.X != d.last.X || screenPoint.Y != d.last.Y) d.moveTo(screenPoint);
    if (gen == d.generation) d.done(true);
    return true;
}

void DragCaptureLost(TControl* control) {
    if (drag().source == control) drag().done(false);
}

void DragControlDestroyed(TControl* control) {
    DragMachine& d = drag();
    if (d.target == control) {
        d.target = nullptr;
        d.accepted = false;
    }
    if (d.source != control) return;
    // A source going away ends its drag without telling anyone.
    d.active = false;
    d.done(false);
}

void TControl::BeginDrag(bool immediate, int threshold) {
    if (drag().source) return;
    drag().begin(this, immediate, threshold);
}

void TControl::EndDrag(bool drop) {
    if (drag().source == this) drag().done(drop);
}

bool TControl::Dragging() const {
    return drag().source == this;
}

// ---- Dropped files

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    return names;
}

// Sits on the widget of a control that takes dropped files: it takes drags that carry local
// files before the widget sees them (an edit would otherwise insert their URLs as text).
class FileDropFilter final : public QObject {
public:
    FileDropFilter(TWinControl* control, QObject* parent)
        : QObject(parent), control_(control), life_(LifeOf(control)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(e->mimeData()).empty()) return false;
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const std::vector<std::string> names = LocalFiles(e->mimeData());
            if (names.empty()) return false;
            e->setDropAction(Qt::CopyAction);
            e->accept();
            if (life_.expired()) return true;
            TWinControl* control = control_;
            SafeCall([control, &names] { control->DropFiles(names); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    TWinControl* control_;
    std::weak_ptr<int> life_;
};

} // namespace

void UpdateFileDrops(TWinControl* control) {
    QWidget* w = control->Widget();
    if (!w) return; // applied when the widget comes
    // Found by name: the filter has no meta-object of its own to be found by type.
    QObject* filter =
        w->findChild<QObject*>(QStringLiteral("lumetraFileDrops"), Qt::FindDirectChildrenOnly);
    if (control->AcceptFiles() == (filter != nullptr)) return;
    if (control->AcceptFiles()) {
        auto* added = new FileDropFilter(control, w);
        added->setObjectName(QStringLiteral("lumetraFileDrops"));
        w->installEventFilter(added);
        w->setAcceptDrops(true);
    } else {
        delete filter;
    }
}

void TWinControl::SetAcceptFiles(bool value) {
    if (acceptFiles_ == value) return;
    acceptFiles_ = value;
    UpdateFileDrops(this);
}
