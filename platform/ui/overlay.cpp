#include "platform/ui/overlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/control_p.h"

namespace {

struct Mark {
    TRegion shape;
    TColor color;
};

// Paints the marks shifted by offset.
void paintMarks(QWidget* widget, const std::vector<Mark>& marks, QPoint offset) {
    QPainter painter(widget);
    for (const Mark& mark : marks) {
        const QColor color = ToQColor(mark.color);
        for (const TRect& r : mark.shape.Rects())
            painter.fillRect(QRect(r.Left + offset.x(), r.Top + offset.y(), r.Width(), r.Height()),
                             color);
    }
}

// A see-through child laid over the host's children; it paints the marks and lets every
// mouse event through to what lies below.
class OverlayWidget final : public QWidget {
public:
    OverlayWidget(QWidget* parent, const std::vector<Mark>& marks)
        : QWidget(parent), marks_(marks) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus);
    }
    QPoint origin;
    bool Empty() const { return marks_.empty(); }

protected:
    void paintEvent(QPaintEvent*) override { paintMarks(this, marks_, origin); }

private:
    const std::vector<Mark>& marks_;
};

// A window shaped to the marks, above every other window, that takes neither the mouse nor
// the focus. Its shape is a mask, which works with or without a compositor.
class ScreenOverlayWidget final : public QWidget {
public:
    explicit ScreenOverlayWidget(const std::vector<Mark>& marks)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                               Qt::X11BypassWindowManagerHint),
          marks_(marks) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_QuitOnClose, false);
        setFocusPolicy(Qt::NoFocus);
    }
    QPoint origin; // the screen point at the widget's top-left corner

protected:
    void paintEvent(QPaintEvent*) override { paintMarks(this, marks_, -origin); }

private:
    const std::vector<Mark>& marks_;
};

TRegion unionOf(const std::vector<Mark>& marks) {
    TRegion all;
    for (const Mark& m : marks)
        all = all.United(m.shape);
    return all;
}

} // namespace

struct TOverlay::Impl {
    std::vector<Mark> marks;
    QPointer<OverlayWidget> widget;
    std::unique_ptr<ScreenOverlayWidget> screenWidget;

    void UpdateScreen() {
        const TRegion all = unionOf(marks);
        if (all.IsEmpty()) {
            if (screenWidget) screenWidget->hide();
            return;
        }
        if (!screenWidget) screenWidget = std::make_unique<ScreenOverlayWidget>(marks);
        ScreenOverlayWidget* w = screenWidget.get();
        const TRect b = all.Bounds();
        w->origin = QPoint(b.Left, b.Top);
        w->setGeometry(b.Left, b.Top, b.Width(), b.Height());
        QRegion mask;
        for (const TRect& r : all.Rects())
            mask += QRect(r.Left - b.Left, r.Top - b.Top, r.Width(), r.Height());
        w->setMask(mask);
        w->show();
        w->raise();
        w->update();
    }
};

TOverlay::TOverlay(TWinControl& host) : host_(&host), d_(std::make_unique<Impl>()) {}

TOverlay::TOverlay() : host_(nullptr), d_(std::make_unique<Impl>()) {
    Application();
}

TOverlay::~TOverlay() {
    delete d_->widget.data();
}

void TOverlay::Toggle(const TRegion& shape, TColor color) {
    auto& marks = d_->marks;
    auto same = std::find_if(marks.begin(), marks.end(),
                             [&](const Mark& m) { return m.color == color && m.shape == shape; });
    if (same != marks.end())
        marks.erase(same);
    else if (!shape.IsEmpty())
        marks.push_back({shape, color});

    if (!host_) {
        d_->UpdateScreen();
        return;
    }
    QWidget* container = host_->ContainerWidget();
    if (!container) return;
    if (!d_->widget || d_->widget->parentWidget() != container) {
        delete d_->widget.data();
        d_->widget = new OverlayWidget(container, marks);
    }
    OverlayWidget* w = d_->widget.data();
    if (container->children().last() != w) w->raise();
    // The overlay is see-through, so whatever of it is repainted is repainted beneath it
    // too: it covers only its marks' bounds and updates only the toggled shape. A drag that
    // takes its mark away and shows the next one at once keeps it shown; it goes only when
    // still empty once the event is over.
    if (marks.empty()) {
        QTimer::singleShot(0, w, [w] {
            if (w->Empty()) w->hide();
        });
        w->update();
        return;
    }
    const TPoint origin = host_->ChildOrigin();
    const TRect b = unionOf(marks).Bounds();
    const QRect bounds(b.Left + origin.X, b.Top + origin.Y, b.Width(), b.Height());
    const QPoint offset = QPoint(origin.X, origin.Y) - bounds.topLeft();
    if (w->geometry() != bounds || w->isHidden() || w->origin != offset) {
        w->origin = offset;
        w->setGeometry(bounds);
        w->show();
        w->update();
        return;
    }
    QRegion changed;
    for (const TRect& r : shape.Rects())
        changed += QRect(r.Left + w->origin.x(), r.Top + w->origin.y(), r.Width(), r.Height());
    w->update(changed);
}

void TOverlay::Clear() {
    d_->marks.clear();
    if (d_->widget) d_->widget->hide();
    if (d_->screenWidget) d_->screenWidget->hide();
}

TRect TOverlay::ScreenBounds() const {
    return unionOf(d_->marks).Bounds();
}

int TOverlay::Count() const {
    return static_cast<int>(d_->marks.size());
}
