#pragma once
// Private to platform/ui: the state behind TControl and the toolkit plumbing that turns widget
// events into the control's events.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/actions.h"
#include "platform/ui/control.h"

class QEvent;
class QImage;
class QKeyEvent;
class TCustomForm;

struct TControl::Impl {
    QPointer<QWidget> widget;
    QObject* filter = nullptr;
    int left = 0, top = 0, width = 0, height = 0;
    TAlign align = alNone;
    TAnchors anchors = kDefaultAnchors;
    // Distances to the parent's client right and bottom edges, for akRight / akBottom.
    int rightGap = 0, bottomGap = 0;
    bool rulesValid = false;
    std::unique_ptr<TSizeConstraints> constraints;
    bool visible = true;
    bool windowHidden = false;
    bool outOfTabOrder = false;
    // What CursorAt last put on the widget and on the non-client host.
    TCursor shownCursor = crDefault;
    TCursor shownNonClientCursor = crDefault;
    bool enabled = true;
    std::string text;
    std::unique_ptr<TFont> font;
    bool parentFont = true;
    TColor color = clBtnFace;
    bool colorSet = false;
    bool parentColor = false;
    std::string hint;
    bool showHint = false;
    TCursor cursor = crDefault;
    bool leftPressed = false;
    // The focus came in and has not gone out since (popups open and close in between).
    bool entered = false;
    bool applyingFont = false;
    TDragMode dragMode = dmManual;
    TCursor dragCursor = crDrag;
    TDragKind dragKind = dkDrag;
    TWinControl* hostDockSite = nullptr;
    // Of a dock site.
    bool dockSite = false;
    bool useDockManager = false;
    std::shared_ptr<TDockTree> dockManager;
    std::vector<TControl*> dockClients;
    // Queued calls bound to the control hold it weakly; it goes when the control does.
    std::shared_ptr<int> life = std::make_shared<int>(0);
    // With a non-client area the widget sits inside this outer one, which paints the borders.
    QPointer<QWidget> host;
    TBorderWidths ncBorders;
    TBevelKind bevelKind = bkNone;
    std::unique_ptr<TControlActionLink> actionLink;
    // The border part the mouse was last over (HTNOWHERE: not over the borders).
    int ncHit = 0;
    // The application hooks heard that the control is going.
    bool destructionAnnounced = false;
};

// Counts the discards of queued input of a kind (application.cpp); input posted by us drops
// itself when the count changed since.
unsigned QueuedInputGeneration(unsigned kind);

// Records the pointer's screen position of an input event taken from the queue (LastInputPos).
void NoteInputPos(TPoint screen);

// A control is going: it leaves its dock site, a site drops its clients and manager, and an
// emptied floating host form is released (docking.cpp).
void DockControlDestroyed(TControl* control);

// Tells the application hooks, once, that the control is about to be destroyed.
void AnnounceDestruction(TControl* control);

// The widget that stands for the whole control among its parent's widgets: the non-client
// host when there is one, else the control's widget.
inline QWidget* OuterWidget(const TControl* control) {
    const TControl::Impl& d = control->Internals();
    return d.host ? d.host.data() : d.widget.data();
}

// The outer widget painting a window control's non-client area (non_client.cpp).
class NonClientHost final : public QWidget {
public:
    explicit NonClientHost(TWinControl* owner);
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    // As the window of a form: close requests and activation are the form's.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TWinControl* owner_;
};

// Puts the control's widget into a non-client host (once).
void InstallNonClientHost(TWinControl* control);

// Hands a mouse event that reached the non-client host to its control; true when used.
bool NonClientMouseEvent(TWinControl* control, QEvent* event);
// Asks the control's CursorAt for the point and puts the answer on target (the widget for
// HTCLIENT, else the non-client host) when it changed.
void ShowCursorAt(TControl* control, QWidget* target, int hitCode, int x, int y);

// A widget the control paints itself.
class PaintWidget : public QWidget {
public:
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!onPaint) return;
        QPainter p(this);
        onPaint(p);
    }
};

// Routes a widget's (and its inner widgets') events to a control.
class ControlEventFilter : public QObject {
public:
    explicit ControlEventFilter(TControl* control) : control_(control) {}
    // The control is going away: stop calling it.
    void Detach() { control_ = nullptr; }
    // Inner widgets of compound controls (a list's viewport, a combo box's edit).
    void Watch(QWidget* inner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TControl* control_;
    bool forwarding_ = false;
    // The widget of the control the last press went to: its release goes there too.
    QPointer<QWidget> pressed_;
};

// Whether the control is still alive, by a token taken before.
inline std::weak_ptr<int> LifeOf(const TControl* control) {
    return control->Internals().life;
}

// The control a widget (or its nearest ancestor) belongs to.
inline constexpr const char* kControlProperty = "lumetraControl";
TControl* ControlFromWidget(const QWidget* widget);

QFont ToQFont(const TFontData& font);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
Qt::CursorShape ToQtCursor(TCursor cursor);
// The toolkit cursor for any cursor number, the added ones (TScreen::AddCursor) included.
QCursor ToQCursor(TCursor cursor);
TShiftState ShiftFromToolkit(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Hands a top-level window's new toolkit state to its form. Full screen is a form option of its
// own, not a state: a change into or out of it alone tells the form nothing.
void TellFormWindowState(TCustomForm& form, Qt::WindowStates states);
// The virtual key of a key event. A key of the number row is its digit whatever the layout and
// Shift make of it (Shift+3 is the toolkit's "#"), as virtual keys name keys, not characters.
std::uint16_t VirtualKeyOf(const QKeyEvent& event);
TRasterImage ToRasterImage(const QImage& image);
QImage ToQImage(const TRasterImage& image);
