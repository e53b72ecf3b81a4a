#include "toolbar/wd2_hook.h"

#include <cstdint>
#include <vector>

namespace {

struct Record {
    TWdHookProc proc;
    int count;
    TWdHookKinds kinds;
};

struct HookState {
    int uses = 0;
    bool installed = false;
};

// Never destroyed: the finaliser below may run after other statics are gone.
std::vector<Record>& records() {
    static auto* list = new std::vector<Record>;
    return *list;
}

HookState hooks[3];

// What each underlying hook delivers.
constexpr TAppHookKinds kHookKinds[3] = {
    AppHookBit(ahAppActivation) | AppHookBit(ahWindowChanged),
    AppHookBit(ahBeforeDestroy),
    AppHookBit(ahMessageRetrieved),
};

TWdHookKind KindOf(TAppHookKind kind) {
    switch (kind) {
    case ahAppActivation:
        return hookAppActivation;
    case ahWindowChanged:
        return hookWindowMoved;
    case ahBeforeDestroy:
        return hookBeforeDestroy;
    case ahMessageRetrieved:
    case ahSystemChanged: // never asked for: no hook kind hears it
        break;
    }
    return hookMessageRetrieved;
}

bool NeedsHook(TWdHookKinds kinds, int hook) {
    switch (hook) {
    case phCallWndProc:
        return kinds & (WdHookBit(hookAppActivation) | WdHookBit(hookWindowMoved));
    case phCBT:
        return kinds & WdHookBit(hookBeforeDestroy);
    default:
        return kinds & WdHookBit(hookMessageRetrieved);
    }
}

Record* Find(TWdHookProc proc) {
    for (Record& r : records())
        if (r.proc == proc) return &r;
    return nullptr;
}

void HookProc(const TAppHookEvent& event, void* data) {
    const int hook = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    if (!(kHookKinds[hook] & AppHookBit(event.Kind))) return;
    const TWdHookKind kind = KindOf(event.Kind);
    TControl* wnd = kind == hookMessageRetrieved ? nullptr : event.Window;
    // A procedure may register or remove procedures while it runs: call those registered
    // before, in order, unless they have gone since.
    std::vector<TWdHookProc> procs;
    for (const Record& r : records())
        if (r.kinds & WdHookBit(kind)) procs.push_back(r.proc);
    for (TWdHookProc proc : procs) {
        if (!Find(proc)) continue;
        try {
            proc(kind, wnd, event);
        } catch (...) {
            // Never reaches the event that raised the notice.
        }
    }
}

void Install(int hook) {
    if (hooks[hook].installed) return;
    AddAppHookListener(&HookProc, reinterpret_cast<void*>(static_cast<std::intptr_t>(hook)),
                       kHookKinds[hook]);
    hooks[hook].installed = true;
}

void Uninstall(int hook) {
    if (!hooks[hook].installed) return;
    RemoveAppHookListener(&HookProc, reinterpret_cast<void*>(static_cast<std::intptr_t>(hook)));
    hooks[hook].installed = false;
}

struct Finaliser {
    ~Finaliser() { ShutDownHooks(); }
} finaliser;

} // namespace

void AddHookListener(TWdHookProc proc, TWdHookKinds kinds, bool registerOnly) {
    if (!proc) return;
    if (Record* r = Find(proc))
        ++r->count;
    else
        records().push_back({proc, 1, kinds});
    if (registerOnly) return;
    for (int hook = phCallWndProc; hook <= phGetMessage; ++hook) {
        if (!NeedsHook(kinds, hook)) continue;
        ++hooks[hook].uses;
        Install(hook);
    }
}

void RemoveHookListener(TWdHookProc proc) {
    auto& list = records();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->proc != proc) continue;
        const TWdHookKinds kinds = it->kinds;
        if (--it->count <= 0) list.erase(it);
        for (int hook = phCallWndProc; hook <= phGetMessage; ++hook) {
            if (!NeedsHook(kinds, hook)) continue;
            if (hooks[hook].uses > 0) --hooks[hook].uses;
            if (hooks[hook].uses == 0) Uninstall(hook);
        }
        break;
    }
    if (list.empty()) list.shrink_to_fit();
}

int HookListenerCount(TWdHookProc proc) {
    const Record* r = Find(proc);
    return r ? r->count : 0;
}

int HookUseCount(TWdPlatformHook hook) {
    return hooks[hook].uses;
}

bool HookInstalled(TWdPlatformHook hook) {
    return hooks[hook].installed;
}

void ShutDownHooks() {
    for (int hook = phCallWndProc; hook <= phGetMessage; ++hook) {
        Uninstall(hook);
        hooks[hook].uses = 0;
    }
    records().clear();
    records().shrink_to_fit();
}
