#pragma once
// Hooks the docks and toolbars listen to: one registry of procedures, each for a set of kinds,
// over three application hooks installed while some procedure needs them. A procedure
// registered twice must be removed twice.

#include <cstdint>

#include "platform/ui/app_hooks.h"

class TControl;

enum TWdHookKind : std::uint8_t {
    hookAppActivation,    // event.Active: activated or deactivated
    hookWindowMoved,      // a top-level window moved, sized, shown or hidden (event.Change)
    hookBeforeDestroy,    // wnd is about to be destroyed
    hookMessageRetrieved, // wnd is null; event.Removed and event.Message
};
using TWdHookKinds = std::uint32_t; // bits of TWdHookKind
inline constexpr TWdHookKinds WdHookBit(TWdHookKind k) {
    return 1u << k;
}

// wnd: the window concerned (see TWdHookKind); event: the notice with its arguments.
using TWdHookProc = void (*)(TWdHookKind kind, TControl* wnd, const TAppHookEvent& event);

// The three underlying hooks: activation and window changes, destruction, retrieved input.
enum TWdPlatformHook : std::uint8_t { phCallWndProc, phCBT, phGetMessage };

// Registers proc for kinds (a second registration counts up and keeps the first kinds).
// Unless registerOnly, each hook the kinds need counts one more use and is installed.
void AddHookListener(TWdHookProc proc, TWdHookKinds kinds, bool registerOnly = false);
// Counts one registration down (the record goes at 0); each hook of its kinds counts one use
// down (not below 0) and is uninstalled at 0.
void RemoveHookListener(TWdHookProc proc);

// Inspection: registrations of proc (0: not registered), uses and state of a hook.
int HookListenerCount(TWdHookProc proc);
int HookUseCount(TWdPlatformHook hook);
bool HookInstalled(TWdPlatformHook hook);
// Uninstalls every hook regardless of its uses and forgets every procedure (at exit; tests).
void ShutDownHooks();
