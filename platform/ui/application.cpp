#include "platform/ui/application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/core/properties.h"
#include "platform/data/ado.h"
#include "platform/graphics/gui_application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/form.h"
#include "platform/ui/listener_list_p.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/tick_source.h"

void RegisterStandardControls(); // registration.cpp

namespace {

TApplication* gApplication = nullptr;
TPoint lastInputPos;

// Sees every mouse and wheel event first (before the widgets), so the position is known
// whoever takes the event; a tracking loop's filter, installed later, notes its own.
class InputPosRecorder final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window hands each event on to a widget: counted there, where a tracking loop
        // may put it back into the queue.
        if (!watched->isWidgetType()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: {
            const QPoint g = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
            lastInputPos = TPoint{g.x(), g.y()};
            break;
        }
        default:
            break;
        }
        return false;
    }
};

void StartToolkit() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(existing))
            throw EInvalidOperation(
                "The window system was started without widget support; create the application "
                "object before any font or picture is used");
        InstallToolkitTranslations();
        return;
    }
    const TToolkitArguments args = PrepareToolkitStart();
    // Never destroyed: widgets, fonts and images may outlive any scope we could tie it to.
    auto* app = new QApplication(args.argc, args.argv);
    app->setQuitOnLastWindowClosed(false);
    InstallToolkitTranslations();
}

} // namespace

TApplication* Application() {
    if (!gApplication) {
        StartToolkit();
        RegisterStandardControls();
        gApplication = new TApplication(nullptr);
    }
    return gApplication;
}

void SafeCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        Application()->HandleCurrentException();
    }
}

std::uint32_t GetTickCount() {
    // The tick source's count, so that a test clock steps it too.
    return TickCount();
}

int GetDoubleClickTime() {
    Application();
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int VerticalScrollBarWidth() {
    Application();
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// ---- TApplication
// --------------------------------------------------------------------------------

struct TApplication::IdleHook {
    QMetaObject::Connection connection;
};

TApplication::TApplication(TComponent* owner)
    : TComponent(owner), idleHook_(std::make_unique<IdleHook>()) {
    StartToolkit();
    title_ = std::filesystem::path(QCoreApplication::applicationFilePath().toStdString())
                 .stem()
                 .string();
    if (auto* dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
        idleHook_->connection = QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [this] { Idle(); });
    // Never removed: it lives as long as the toolkit's application.
    auto* recorder = new InputPosRecorder;
    recorder->setParent(qApp);
    qApp->installEventFilter(recorder);
    // Connections that prompt for a login ask through the reporter, so tests can answer.
    SetLoginDialogHandler(&LoginDialog);
}

TApplication::~TApplication() {
    QObject::disconnect(idleHook_->connection);
    if (gApplication == this) gApplication = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

std::string TApplication::ExeName() const {
    return QCoreApplication::applicationFilePath().toStdString();
}

void TApplication::SetMainForm(TForm* form) {
    if (mainForm_) mainForm_->RemoveFreeNotification(this);
    mainForm_ = form;
    if (mainForm_) mainForm_->FreeNotification(this);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == mainForm_) mainForm_ = nullptr;
    TComponent::Notification(component, operation);
}

void TApplication::Run() {
    if (!mainForm_) return;
    if (showMainForm_) mainForm_->Show();
    while (!terminated_)
        HandleMessage();
    if (mainForm_ && mainForm_->Visible()) mainForm_->Hide();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate() {
    terminated_ = true;
    // Wakes a loop that waits for events.
    QueueCall([] {});
}

void TApplication::QueueCall(std::function<void()> fn) {
    QMetaObject::invokeMethod(
        qApp, [fn = std::move(fn)] { SafeCall(fn); }, Qt::QueuedConnection);
}

void TApplication::PostCall(TControl* control, std::function<void()> fn) {
    if (!control) {
        QueueCall(std::move(fn));
        return;
    }
    QueueCall([life = LifeOf(control), fn = std::move(fn)] {
        if (!life.expired()) fn();
    });
}

void TApplication::QueueCallAfter(int delayMs, std::function<void()> fn) {
    TickSource().Start(std::max(0, delayMs), false, [fn = std::move(fn)] { SafeCall(fn); });
}

namespace {
unsigned inputGenerations[3] = {0, 0, 0};
} // namespace

void NoteInputPos(TPoint screen) {
    lastInputPos = screen;
}

TPoint LastInputPos() {
    return lastInputPos;
}

TShiftState KeyboardShiftState() {
    Application();
    return ShiftFromToolkit(QGuiApplication::keyboardModifiers(), Qt::NoButton);
}

TPoint GetCursorPos() {
    Application();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return lastInputPos;
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

unsigned QueuedInputGeneration(unsigned kind) {
    return kind == qiChars  ? inputGenerations[2]
           : kind == qiKeys ? inputGenerations[1]
                            : inputGenerations[0];
}

void TApplication::FlushPaints() {
    // Repaints wait as update requests on the top-level windows; nothing else is dispatched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void TApplication::SetHint(const std::string& value) {
    if (value == hint_) return;
    hint_ = value;
    if (OnHint) OnHint(this);
}

void TApplication::DiscardQueuedInput(unsigned kinds) {
    static constexpr QEvent::Type mouse[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick, QEvent::MouseMove,
                                             QEvent::Wheel};
    static constexpr QEvent::Type keys[] = {QEvent::KeyPress, QEvent::KeyRelease,
                                            QEvent::ShortcutOverride};
    if (kinds & qiMouse) {
        ++inputGenerations[0];
        for (QEvent::Type t : mouse)
            QCoreApplication::removePostedEvents(nullptr, t);
    }
    if (kinds & qiKeys) {
        ++inputGenerations[1];
        for (QEvent::Type t : keys)
            QCoreApplication::removePostedEvents(nullptr, t);
    }
    if (kinds & qiChars) {
        ++inputGenerations[2];
        QCoreApplication::removePostedEvents(nullptr, QEvent::InputMethod);
    }
}

namespace {

TUseCountedListeners<TIdleProc>& idleListeners() {
    static auto* list = new TUseCountedListeners<TIdleProc>;
    return *list;
}

} // namespace

void AddIdleListener(TIdleProc proc, void* data) {
    idleListeners().Add(proc, data);
}

bool RemoveIdleListener(TIdleProc proc, void* data) {
    return idleListeners().Remove(proc, data);
}

void RunIdleListeners() {
    idleListeners().Deliver([](const auto& l) {
        SafeCall([&] { l.proc(l.data); });
        return false;
    });
}

void TApplication::Idle() {
    if (inIdle_) return;
    if (!idleListeners().Empty()) {
        inIdle_ = true;
        RunIdleListeners();
        inIdle_ = false;
    }
    if (!OnIdle) return;
    inIdle_ = true;
    bool done = true;
    SafeCall([&] { OnIdle(this, done); });
    inIdle_ = false;
    if (!done) QueueCall([] {});
}

void TApplication::HandleException(const std::exception& e) {
    if (dynamic_cast<const EAbort*>(&e)) return;
    if (OnException) {
        try {
            OnException(this, e);
            return;
        } catch (const std::exception& inner) {
            ShowException(inner);
            return;
        } catch (...) {
            return;
        }
    }
    ShowException(e);
}

void TApplication::HandleCurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const std::exception& e) {
    std::string text = e.what();
    // A message that does not end in punctuation gets a full stop.
    if (!text.empty()) {
        std::size_t i = text.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            --i;
        if (static_cast<unsigned char>(text[i]) > '.') text += '.';
    }
    TMessageBoxRequest r;
    r.Text = text;
    r.Caption = title_;
    r.Icon = mtError;
    r.Buttons = BtnBit(mbOK);
    r.DefaultButton = mbOK;
    r.Owner = Screen().ActiveForm();
    r.IsErrorBox = true;
    try {
        MessageReporter().ShowMessageBox(r);
    } catch (...) {
        // Reporting an error must not raise another.
    }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return ::MessageBox(Screen().ActiveForm(), text, caption, flags);
}

namespace {

// The states the windows had when the program was minimised, for Restore to give back: a
// maximised window comes back maximised, whatever the window system kept while minimised.
std::vector<std::pair<QPointer<QWidget>, Qt::WindowStates>>& statesBeforeMinimize() {
    static std::vector<std::pair<QPointer<QWidget>, Qt::WindowStates>> states;
    return states;
}

} // namespace

void TApplication::Minimize() {
    auto& states = statesBeforeMinimize();
    states.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        if (!w->isMinimized()) states.emplace_back(w, w->windowState());
        w->showMinimized();
    }
}

void TApplication::Restore() {
    auto& states = statesBeforeMinimize();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isMinimized()) continue;
        Qt::WindowStates state = w->windowState() & ~Qt::WindowMinimized;
        for (const auto& [window, before] : states)
            if (window == w) state = before & ~Qt::WindowMinimized;
        w->setWindowState(state);
        w->show();
    }
    states.clear();
}

// ---- TScreen
// -------------------------------------------------------------------------------------

namespace {

QScreen* PrimaryScreen() {
    Application();
    return QGuiApplication::primaryScreen();
}

} // namespace

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

int TScreen::Width() const {
    QScreen* s = PrimaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* s = PrimaryScreen();
    return s ? s->geometry().height() : 0;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = PrimaryScreen();
    if (!s) return {};
    const QRect r = s->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

int TScreen::PixelsPerInch() const {
    QScreen* s = PrimaryScreen();
    return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
}

void TScreen::SetCursor(TCursor cursor) {
    Application();
    if (cursor_ != crDefault) QGuiApplication::restoreOverrideCursor();
    cursor_ = cursor;
    if (cursor_ != crDefault) QGuiApplication::setOverrideCursor(ToQCursor(cursor));
}

namespace {

struct AddedCursor {
    TRasterImage image;
    TPoint hotSpot;
    // A number that shows a predefined cursor (SetCursorAs) keeps it here, without an image.
    std::optional<TCursor> shownAs;
};

// The predefined cursors are 0 or negative; added ones count up from 1.
std::map<TCursor, AddedCursor>& AddedCursors() {
    static std::map<TCursor, AddedCursor> cursors;
    return cursors;
}

} // namespace

TCursor TScreen::AddCursor(const TRasterImage& image, TPoint hotSpot) {
    static TCursor next = 1;
    while (AddedCursors().count(next) || (next >= crPanHand && next <= crFormatBrush))
        ++next;
    AddedCursors()[next] = {image, hotSpot};
    return next++;
}

void TScreen::SetCursorImage(TCursor cursor, const TRasterImage& image, TPoint hotSpot) {
    if (cursor <= crDefault) return;
    AddedCursors()[cursor] = {image, hotSpot};
}

void TScreen::SetCursorAs(TCursor cursor, TCursor predefined) {
    if (cursor <= crDefault || predefined > crDefault) return;
    AddedCursors()[cursor] = {{}, {}, predefined};
}

TCursor TScreen::ShownAs(TCursor cursor) const {
    const auto it = AddedCursors().find(cursor);
    return it != AddedCursors().end() && it->second.shownAs ? *it->second.shownAs : cursor;
}

void TScreen::RemoveCursor(TCursor cursor) {
    AddedCursors().erase(cursor);
}

bool TScreen::CursorImage(TCursor cursor, TRasterImage& image, TPoint& hotSpot) const {
    const auto it = AddedCursors().find(cursor);
    if (it == AddedCursors().end()) return false;
    image = it->second.image;
    hotSpot = it->second.hotSpot;
    return true;
}

QCursor ToQCursor(TCursor cursor) {
    cursor = Screen().ShownAs(cursor);
    const auto it = AddedCursors().find(cursor);
    if (it == AddedCursors().end() || it->second.image.IsEmpty()) {
        TRasterImage stock;
        TPoint spot;
        if (StockCursorImage(cursor, stock, spot)) {
            Application();
            return QCursor(QPixmap::fromImage(ToQImage(stock)), spot.X, spot.Y);
        }
        return QCursor(ToQtCursor(cursor));
    }
    Application();
    return QCursor(QPixmap::fromImage(ToQImage(it->second.image)), it->second.hotSpot.X,
                   it->second.hotSpot.Y);
}

std::vector<TScreen::TMonitor> TScreen::Monitors() const {
    std::vector<TMonitor> out;
    QScreen* primary = PrimaryScreen();
    std::vector<QScreen*> screens;
    if (primary) screens.push_back(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) screens.push_back(s);
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        const QRect a = s->availableGeometry();
        out.push_back({Bounds(g.x(), g.y(), g.width(), g.height()),
                       Bounds(a.x(), a.y(), a.width(), a.height())});
    }
    return out;
}

TRect KeepOnWorkArea(const TRect& window, const std::vector<TScreen::TMonitor>& monitors) {
    if (monitors.empty()) return window;
    const auto overlap = [&](const TRect& r) {
        const long long w = std::min(window.Right, r.Right) - std::max(window.Left, r.Left);
        const long long h = std::min(window.Bottom, r.Bottom) - std::max(window.Top, r.Top);
        return w > 0 && h > 0 ? w * h : 0;
    };
    const long long cx = (static_cast<long long>(window.Left) + window.Right) / 2;
    const long long cy = (static_cast<long long>(window.Top) + window.Bottom) / 2;
    const auto distance = [&](const TRect& r) {
        const long long dx = cx < r.Left ? r.Left - cx : cx > r.Right ? cx - r.Right : 0;
        const long long dy = cy < r.Top ? r.Top - cy : cy > r.Bottom ? cy - r.Bottom : 0;
        return dx * dx + dy * dy;
    };
    const TScreen::TMonitor* best = &monitors.front();
    for (const TScreen::TMonitor& m : monitors) {
        const long long a = overlap(m.Bounds), b = overlap(best->Bounds);
        if (a > b || (a == b && b == 0 && distance(m.Bounds) < distance(best->Bounds))) best = &m;
    }
    const TRect& area = best->WorkArea.Width() > 0 && best->WorkArea.Height() > 0
                            ? best->WorkArea
                            : best->Bounds;
    const int width = window.Width(), height = window.Height();
    const int left = std::max(area.Left, std::min(window.Left, area.Right - width));
    const int top = std::max(area.Top, std::min(window.Top, area.Bottom - height));
    return Bounds(left, top, width, height);
}

TFont TScreen::MenuFont() const {
    TFont font;
    font.SetName(SystemProfile().MenuFontName);
    font.SetHeight(SystemProfile().MenuFontHeight);
    return font;
}

TForm* TScreen::ActiveForm() const {
    Application();
    QWidget* w = QApplication::activeWindow();
    return w ? dynamic_cast<TForm*>(ControlFromWidget(w)) : nullptr;
}

std::vector<TCustomForm*> TScreen::Forms() const {
    Application();
    std::vector<TCustomForm*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TCustomForm*>(ControlFromWidget(w)); form && w->isVisible())
            forms.push_back(form);
    return forms;
}

TRasterImage TScreen::Grab() const {
    QScreen* s = PrimaryScreen();
    if (!s) return {};
    return ToRasterImage(s->grabWindow(0).toImage());
}

void SaveImageAsPng(const TRasterImage& image, const std::string& path) {
    Application();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || !ToQImage(image).save(&file, "PNG") || !file.commit())
        throw EFCreateError("Cannot create file \"" + path + "\"");
}
