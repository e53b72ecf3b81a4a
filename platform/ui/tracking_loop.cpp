#include "platform/ui/tracking_loop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <map>

#include "platform/core/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/screen_input_p.h"
#include "platform/ui/tick_source.h"

namespace {

TTrackingLoop* gCurrent = nullptr;

bool isMouseType(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
           t == QEvent::MouseButtonRelease || t == QEvent::MouseMove;
}

TMouseButton buttonOf(Qt::MouseButton b) {
    if (b == Qt::RightButton) return mbRight;
    if (b == Qt::MiddleButton) return mbMiddle;
    return mbLeft;
}

// The visible top-level widget at a screen point, its shape (mask) respected: a point outside
// a shaped window's shape reaches what lies below.
QWidget* topLevelWidgetAt(QPoint global) {
    auto takes = [&](QWidget* w) {
        if (!w || !w->isVisible() || !w->geometry().contains(global)) return false;
        const QRegion mask = w->mask();
        return mask.isEmpty() || mask.contains(w->mapFromGlobal(global));
    };
    if (QWidget* top = QApplication::topLevelAt(global); takes(top)) return top;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (takes(*it)) return *it;
    return nullptr;
}

} // namespace

void SendMouseAtScreen(QEvent::Type type, QPoint global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int wheelDelta) {
    QWidget* top = topLevelWidgetAt(global);
    if (!top) return; // another program's window: not ours to deliver
    top->winId();
    QWindow* window = top->windowHandle();
    if (!window) return;
    const QPointF local = window->mapFromGlobal(QPointF(global));
    if (type == QEvent::Wheel) {
        QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, wheelDelta), buttons, modifiers,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &e);
        return;
    }
    QMouseEvent e(type, local, local, QPointF(global), button, buttons, modifiers);
    QCoreApplication::sendEvent(window, &e);
}

void PostMouseAtScreen(QEvent::Type type, QPoint global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int wheelDelta) {
    Application();
    QMetaObject::invokeMethod(
        qApp,
        [=, generation = QueuedInputGeneration(qiMouse)] {
            // Dropped with the queued mouse input.
            if (generation != QueuedInputGeneration(qiMouse)) return;
            SafeCall(
                [&] { SendMouseAtScreen(type, global, button, buttons, modifiers, wheelDelta); });
        },
        Qt::QueuedConnection);
}

// ---- the loop
// -----------------------------------------------------------------------------------

struct TTrackingLoop::Impl {
    class AppFilter final : public QObject {
    public:
        explicit AppFilter(Impl* d) : d_(d) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            return d_->Filter(watched, event);
        }

    private:
        Impl* d_;
    };

    TTrackingLoop* owner = nullptr;
    TControl* holder = nullptr;
    std::unique_ptr<TCustomControl> ownHolder;
    TTrackFilter filter;
    bool running = false;
    bool ended = false;
    TTrackEndReason reason = terNone;
    std::unique_ptr<AppFilter> appFilter;
    // The last input event offered, to recognise the toolkit handing it on to a parent.
    QObject* lastReceiver = nullptr;
    QEvent::Type lastType = QEvent::None;
    quint64 lastTimestamp = 0;
    QPointF lastGlobal;
    int lastKey = 0;

    void Finish(TTrackEndReason why) {
        if (ended) return;
        ended = true;
        reason = why;
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
    }

    bool CheckCapture() {
        if (!ended && CaptureControl() != holder) Finish(terCaptureLost);
        return !ended;
    }

    TTrackResult Offer(const TTrackEvent& e) {
        TTrackResult result = trEat;
        if (!filter) return trDispatch;
        SafeCall([&] { result = filter(e); });
        return result;
    }

    // The toolkit offers an ignored event to the parents of its receiver: that is the same
    // input, already offered.
    bool HandedOn(QObject* watched, QInputEvent* e, QPointF global, int key) const {
        if (e->type() != lastType || e->timestamp() != lastTimestamp || global != lastGlobal ||
            key != lastKey)
            return false;
        auto* last = qobject_cast<QWidget*>(lastReceiver);
        auto* now = qobject_cast<QWidget*>(watched);
        return last && now && now != last && now->isAncestorOf(last);
    }

    void Remember(QObject* watched, QInputEvent* e, QPointF global, int key) {
        lastReceiver = watched;
        lastType = e->type();
        lastTimestamp = e->timestamp();
        lastGlobal = global;
        lastKey = key;
    }

    // Puts the event back at the end of the queue, delivered as the window system would then.
    static void Requeue(QObject* watched, QEvent* event) {
        const QEvent::Type type = event->type();
        if (isMouseType(type)) {
            auto* me = static_cast<QMouseEvent*>(event);
            PostMouseAtScreen(type, me->globalPosition().toPoint(), me->button(), me->buttons(),
                              me->modifiers(), 0);
        } else if (type == QEvent::Wheel) {
            auto* we = static_cast<QWheelEvent*>(event);
            PostMouseAtScreen(type, we->globalPosition().toPoint(), Qt::NoButton, we->buttons(),
                              we->modifiers(), we->angleDelta().y());
        } else {
            std::shared_ptr<QEvent> copy(event->clone());
            const unsigned kind = type == QEvent::InputMethod ? qiChars : qiKeys;
            QMetaObject::invokeMethod(
                qApp,
                [target = QPointer<QObject>(watched), copy, kind,
                 generation = QueuedInputGeneration(kind)] {
                    if (!target || generation != QueuedInputGeneration(kind)) return;
                    QCoreApplication::sendEvent(target, copy.get());
                },
                Qt::QueuedConnection);
        }
    }

    bool Filter(QObject* watched, QEvent* event) {
        if (!running || gCurrent != owner) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::ApplicationDeactivate) {
            // Losing the active window takes the capture with it.
            if (!ended) Finish(terCaptureLost);
            return false;
        }
        const bool mouse = isMouseType(type) || type == QEvent::Wheel;
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        const bool ime = type == QEvent::InputMethod;
        if (type == QEvent::ShortcutOverride && !ended) {
            // The key press itself must come, to reach the filter: no shortcut runs meanwhile.
            event->accept();
            return true;
        }
        if ((!mouse && !key && !ime) || !watched->isWidgetType()) return false;
        // An input method's commit is no input event of the toolkit's (no modifiers, no time).
        auto* input = ime ? nullptr : static_cast<QInputEvent*>(event);
        QPointF global;
        int qtKey = 0;
        if (isMouseType(type))
            global = static_cast<QMouseEvent*>(event)->globalPosition();
        else if (type == QEvent::Wheel)
            global = static_cast<QWheelEvent*>(event)->globalPosition();
        else if (key)
            qtKey = static_cast<QKeyEvent*>(event)->key();
        if (ime && static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) return false;
        if (!ime && HandedOn(watched, input, global, qtKey)) return false;
        if (!CheckCapture()) {
            Requeue(watched, event);
            return true;
        }
        // Taken from the queue now (a requeued event is not).
        if (mouse) NoteInputPos(TPoint{global.toPoint().x(), global.toPoint().y()});
        if (!ime) Remember(watched, input, global, qtKey);

        TTrackEvent e;
        e.Target = ControlFromWidget(static_cast<QWidget*>(watched));
        e.ScreenPos = LastInputPos();
        TTrackResult result = trDispatch;
        auto charsOf = [&](const QString& text) {
            for (QChar ch : text) {
                if (ended) break;
                TTrackEvent c = e;
                c.Kind = teChar;
                c.Char = ch.unicode();
                c.Key = 0;
                result = Offer(c);
                if (result != trDispatch) break;
            }
        };
        if (mouse) {
            const Qt::MouseButtons held = type == QEvent::Wheel
                                              ? static_cast<QWheelEvent*>(event)->buttons()
                                              : static_cast<QMouseEvent*>(event)->buttons();
            e.Shift = ShiftFromToolkit(input->modifiers(), held);
            switch (type) {
            case QEvent::MouseButtonDblClick:
                e.Shift |= ShiftBit(ssDouble);
                [[fallthrough]];
            case QEvent::MouseButtonPress:
                e.Kind = teMouseDown;
                e.Button = buttonOf(static_cast<QMouseEvent*>(event)->button());
                break;
            case QEvent::MouseButtonRelease:
                e.Kind = teMouseUp;
                e.Button = buttonOf(static_cast<QMouseEvent*>(event)->button());
                break;
            case QEvent::Wheel:
                e.Kind = teMouseWheel;
                e.WheelDelta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                break;
            default:
                e.Kind = teMouseMove;
                break;
            }
            result = Offer(e);
        } else if (key) {
            auto* ke = static_cast<QKeyEvent*>(event);
            e.Shift = ShiftFromToolkit(ke->modifiers(), QGuiApplication::mouseButtons());
            e.Kind = type == QEvent::KeyPress ? teKeyDown : teKeyUp;
            e.Key = VirtualKeyOf(*ke);
            result = Offer(e);
            if (result == trTranslate && type != QEvent::KeyPress) result = trEat;
            // A key down let through or translated types its characters; Ctrl and Alt chords
            // type none.
            const bool translate = result == trTranslate;
            if ((result == trDispatch || translate) && type == QEvent::KeyPress && !ended &&
                !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                charsOf(ke->text());
            if (translate) {
                // The characters were the key's only way on: a loop they ended has no use for
                // them afterwards, and the key goes to no control.
                if (result == trEndLoop) Finish(terEnded);
                result = trEat;
            }
        } else {
            charsOf(static_cast<QInputMethodEvent*>(event)->commitString());
        }
        switch (result) {
        case trDispatch:
            // Ended meanwhile (by the filter, or by losing the capture): the event waits.
            if (ended || !CheckCapture()) {
                Requeue(watched, event);
                return true;
            }
            return false;
        case trEat:
        case trTranslate:
            event->accept();
            return true;
        case trEndLoop:
            Finish(terEnded);
            Requeue(watched, event);
            return true;
        }
        return false;
    }
};

TTrackingLoop::TTrackingLoop(TControl* captureControl) : d_(std::make_shared<Impl>()) {
    d_->owner = this;
    d_->holder = captureControl;
    if (!captureControl) {
        Application();
        d_->ownHolder = std::make_unique<TCustomControl>(nullptr);
        d_->holder = d_->ownHolder.get();
    }
}

TTrackingLoop::~TTrackingLoop() {
    // Destroyed from inside its own Run: the loop ends, Run still holds the state.
    if (d_->running) d_->Finish(terEnded);
}

TTrackEndReason TTrackingLoop::Run(TTrackFilter filter) {
    Application();
    std::shared_ptr<Impl> d = d_;
    if (d->running) throw EInvalidOperation("The tracking loop is already running");
    d->filter = std::move(filter);
    d->running = true;
    d->ended = false;
    d->reason = terNone;
    d->lastReceiver = nullptr;
    d->lastType = QEvent::None;
    TTrackingLoop* previous = gCurrent;
    gCurrent = this;
    d->appFilter = std::make_unique<Impl::AppFilter>(d.get());
    qApp->installEventFilter(d->appFilter.get());
    d->holder->SetMouseCapture(true);

    struct Cleanup {
        Impl* d;
        TTrackingLoop* previous;
        ~Cleanup() {
            qApp->removeEventFilter(d->appFilter.get());
            if (CaptureControl() == d->holder) d->holder->SetMouseCapture(false);
            if (gCurrent == d->owner) gCurrent = previous;
            d->running = false;
            if (!d->ended) {
                d->ended = true;
                d->reason = terEnded;
            }
            d->filter = nullptr;
        }
    } cleanup{d.get(), previous};

    while (true) {
        d->CheckCapture();
        if (!d->ended && Application()->Terminated()) d->Finish(terTerminated);
        if (d->ended) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return d->reason;
}

void TTrackingLoop::End() {
    if (d_->running) d_->Finish(terEnded);
}

bool TTrackingLoop::Running() const {
    return d_->running && !d_->ended;
}

TTrackEndReason TTrackingLoop::EndReason() const {
    return d_->reason;
}

TControl* TTrackingLoop::CaptureHolder() const {
    return d_->holder;
}

TTrackingLoop* CurrentTrackingLoop() {
    return gCurrent;
}

// ---- control timers
// -----------------------------------------------------------------------------

namespace {

struct ControlTimer {
    std::weak_ptr<int> life;
    std::shared_ptr<std::function<void()>> onTimer;
    std::unique_ptr<TTickTimer> timer;
};

using TimerKey = std::pair<const TControl*, int>;

std::map<TimerKey, ControlTimer>& controlTimers() {
    static std::map<TimerKey, ControlTimer> timers;
    return timers;
}

void fireControlTimer(TControl* control, int id) {
    auto& timers = controlTimers();
    auto it = timers.find({control, id});
    if (it == timers.end()) return;
    if (it->second.life.expired()) {
        timers.erase(it);
        return;
    }
    const std::shared_ptr<std::function<void()>> fn = it->second.onTimer;
    if (TTrackingLoop* loop = CurrentTrackingLoop(); loop && loop->Running()) {
        TTrackEvent e;
        e.Kind = teTimer;
        e.Target = control;
        e.ScreenPos = LastInputPos();
        e.TimerId = id;
        const TTrackResult r = loop->Offer(e);
        if (r == trEat) return;
        if (r == trEndLoop) {
            loop->End();
            return;
        }
    }
    SafeCall(*fn);
}

} // namespace

TTrackResult TTrackingLoop::Offer(const TTrackEvent& event) {
    return d_->Offer(event);
}

void SetControlTimer(TControl& control, int id, int intervalMs, std::function<void()> onTimer) {
    auto& timers = controlTimers();
    ControlTimer& t = timers[{&control, id}];
    if (!t.timer) t.timer = std::make_unique<TTickTimer>();
    t.life = LifeOf(&control);
    t.onTimer = std::make_shared<std::function<void()>>(std::move(onTimer));
    TControl* c = &control;
    t.timer->Start(std::max(1, intervalMs), true, [c, id] { fireControlTimer(c, id); });
}

void KillControlTimer(TControl& control, int id) {
    auto& timers = controlTimers();
    auto it = timers.find({&control, id});
    if (it == timers.end()) return;
    // The source keeps the running call's function alive: erasing from inside it is safe.
    timers.erase(it);
}

bool ControlTimerActive(const TControl& control, int id) {
    auto& timers = controlTimers();
    auto it = timers.find({&control, id});
    return it != timers.end() && !it->second.life.expired() && it->second.timer &&
           it->second.timer->Active();
}
