#include "platform/ui/app_hooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/control_p.h"
#include "platform/ui/listener_list_p.h"

namespace {

struct Listener {
    TAppHookProc proc;
    void* data;
    TAppHookKinds kinds;
    int uses;
};

class HookFilter final : public QObject {
public:
    HookFilter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key a widget left unused travels up to its parents as the same event: it is retrieved
    // from the queue once.
    const QEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyWidget_;
};

struct Registry {
    std::vector<Listener> listeners;
    HookFilter* filter = nullptr;
    // Listeners added after a delivery started are not called by it; removed ones are skipped.
    std::uint64_t generation = 0;
};

// Never destroyed: controls may go during the process's exit, after every static.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

Listener* find(TAppHookProc proc, void* data) {
    for (Listener& l : registry().listeners)
        if (l.proc == proc && l.data == data) return &l;
    return nullptr;
}

void updateFilter() {
    Registry& r = registry();
    if (!r.listeners.empty() && !r.filter) {
        Application();
        r.filter = new HookFilter;
        qApp->installEventFilter(r.filter);
    } else if (r.listeners.empty() && r.filter) {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(r.filter);
        delete r.filter;
        r.filter = nullptr;
    }
}

bool isAncestor(const QWidget* ancestor, const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p == ancestor) return true;
    return false;
}

void raiseSystemChange(TSystemChange change) {
    TAppHookEvent e;
    e.Kind = ahSystemChanged;
    e.System = change;
    RaiseAppHook(e);
}

HookFilter::HookFilter() {
    // Screens tell of themselves by signals, not events.
    auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [] { raiseSystemChange(scDisplay); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [watchScreen](QScreen* screen) {
        watchScreen(screen);
        raiseSystemChange(scDisplay);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [] { raiseSystemChange(scDisplay); });
}

bool HookFilter::eventFilter(QObject* watched, QEvent* event) {
    TAppHookEvent e;
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
        if (watched != qApp) return false;
        raiseSystemChange(event->type() == QEvent::ApplicationPaletteChange ? scColors : scFonts);
        return false;
    case QEvent::ThemeChange: {
        // Every window hears it in turn: one notice for them all, once they have.
        static bool pending = false;
        if (!qobject_cast<QWindow*>(watched) || pending) return false;
        pending = true;
        Application()->QueueCall([] {
            pending = false;
            raiseSystemChange(scStyle);
        });
        return false;
    }
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
        if (watched != qApp) return false;
        e.Kind = ahAppActivation;
        e.Active = event->type() == QEvent::ApplicationActivate;
        RaiseAppHook(e);
        return false;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow()) return false;
        e.Kind = ahWindowChanged;
        e.Window = ControlFromWidget(w);
        e.Change = event->type() == QEvent::Move     ? wcMoved
                   : event->type() == QEvent::Resize ? wcResized
                   : event->type() == QEvent::Show   ? wcShown
                                                     : wcHidden;
        RaiseAppHook(e);
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return false;
        if (event == lastKey_ && lastKeyWidget_ && isAncestor(w, lastKeyWidget_)) return false;
        lastKey_ = event;
        lastKeyWidget_ = w;
        const auto* ke = static_cast<QKeyEvent*>(event);
        QPointer<QWidget> guard(w);
        e.Kind = ahMessageRetrieved;
        e.Window = ControlFromWidget(w);
        e.Removed = true;
        e.Message.Kind = event->type() == QEvent::KeyPress ? rkKeyDown : rkKeyUp;
        e.Message.Key = VirtualKeyOf(*ke);
        e.Message.Shift = ShiftFromToolkit(ke->modifiers(), Qt::NoButton);
        const QString text = ke->text();
        RaiseAppHook(e);
        if (event->type() == QEvent::KeyPress && !text.isEmpty() && guard) {
            e.Message.Kind = rkChar;
            e.Message.Key = 0;
            e.Message.Char = text.at(0).unicode();
            e.Window = ControlFromWidget(w);
            RaiseAppHook(e);
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

void AddAppHookListener(TAppHookProc proc, void* data, TAppHookKinds kinds) {
    if (!proc) return;
    if (Listener* l = find(proc, data)) {
        ++l->uses;
        l->kinds |= kinds;
    } else {
        registry().listeners.push_back({proc, data, kinds, 1});
        ++registry().generation;
    }
    updateFilter();
}

bool RemoveAppHookListener(TAppHookProc proc, void* data) {
    auto& list = registry().listeners;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->proc != proc || it->data != data) continue;
        if (--it->uses <= 0) {
            list.erase(it);
            ++registry().generation;
        }
        updateFilter();
        return true;
    }
    return false;
}

int AppHookUseCount(TAppHookProc proc, void* data) {
    const Listener* l = find(proc, data);
    return l ? l->uses : 0;
}

bool AppHookFilterInstalled() {
    return registry().filter != nullptr;
}

void RaiseAppHook(const TAppHookEvent& event) {
    Registry& r = registry();
    if (r.listeners.empty()) return;
    // A snapshot: listeners may add or remove listeners while they run.
    const std::vector<Listener> snapshot = r.listeners;
    const std::uint64_t generation = r.generation;
    for (const Listener& l : snapshot) {
        if (!(l.kinds & AppHookBit(event.Kind))) continue;
        if (r.generation != generation && !find(l.proc, l.data)) continue;
        try {
            l.proc(event, l.data);
        } catch (...) {
            // A listener's failure never reaches the event that raised the notice.
        }
    }
}

void AnnounceDestruction(TControl* control) {
    TControl::Impl& d = control->Internals();
    if (d.destructionAnnounced) return;
    d.destructionAnnounced = true;
    TAppHookEvent e;
    e.Kind = ahBeforeDestroy;
    e.Window = control;
    RaiseAppHook(e);
}

// ---- Application keys
// ------------------------------------------------------------------------------

namespace {

TUseCountedListeners<TAppKeyProc>& keyListeners() {
    static auto* list = new TUseCountedListeners<TAppKeyProc>;
    return *list;
}

// The menu key pressed last with nothing else pressed since; 0 when another key broke it.
std::uint16_t pendingMenuKey = 0;

} // namespace

void AddAppKeyListener(TAppKeyProc proc, void* data) {
    keyListeners().Add(proc, data);
}

bool RemoveAppKeyListener(TAppKeyProc proc, void* data) {
    return keyListeners().Remove(proc, data);
}

int AppKeyListenerCount() {
    return keyListeners().Count();
}

bool OfferAppKey(const TAppKeyEvent& event) {
    return keyListeners().Deliver([&](const auto& l) {
        bool handled = false;
        try {
            handled = l.proc(event, l.data);
        } catch (...) {
            Application()->HandleCurrentException();
            handled = true;
        }
        return handled;
    });
}

void NoteAppKeyDown(std::uint16_t key) {
    if (key == VK_MENU || key == VK_F10) {
        // Auto-repeat of the same key keeps it pending.
        if (pendingMenuKey != key) pendingMenuKey = key;
    } else {
        pendingMenuKey = 0;
    }
}

bool NoteAppKeyUp(std::uint16_t key, TShiftState shift, TControl* focused) {
    const bool alone = key != 0 && key == pendingMenuKey;
    pendingMenuKey = 0;
    if (!alone) return false;
    // F10 with Shift or Ctrl is another command (the context menu).
    if (key == VK_F10 && (shift & (ShiftBit(ssShift) | ShiftBit(ssCtrl)))) return false;
    TAppKeyEvent e;
    e.Kind = akMenuKey;
    e.Key = key;
    e.Shift = shift;
    e.Focused = focused;
    return OfferAppKey(e);
}

bool OfferAppSysChar(std::uint16_t key, TShiftState shift, char16_t ch, TControl* focused) {
    if (ch == 0) return false;
    TAppKeyEvent e;
    e.Kind = akMenuKey;
    e.Key = key;
    e.Shift = shift;
    e.Focused = focused;
    e.Char = ch;
    return OfferAppKey(e);
}
