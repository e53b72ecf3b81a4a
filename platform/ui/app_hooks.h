#pragma once
// Application hooks: notices of what happens anywhere in the application, fed by one event
// filter on the application and by the controls' destruction. Listeners register a plain
// procedure with a data pointer for a set of kinds; registering the same pair again counts one
// more use, and it goes when its uses are removed. An exception raised by a listener is
// swallowed, so the other listeners and the event itself go on.

#include <cstdint>

#include "platform/ui/ui_types.h"

class TControl;

enum TAppHookKind : std::uint8_t {
    // The application became active or inactive (Active tells which).
    ahAppActivation,
    // A top-level window moved, was resized, shown, hidden or minimised, maximised or restored
    // (Change tells which).
    ahWindowChanged,
    // A control is about to be destroyed: a window control while it is still whole, before its
    // children go.
    ahBeforeDestroy,
    // A key or character is taken from the input queue for a control (Removed: taken out, not
    // only looked at).
    ahMessageRetrieved,
    // The desktop's colours, fonts, screens or style changed (System tells which).
    ahSystemChanged,
};
using TAppHookKinds = std::uint32_t; // bits of TAppHookKind
inline constexpr TAppHookKinds AppHookBit(TAppHookKind k) {
    return 1u << k;
}

// wcStateChanged: the window manager minimised, maximised or restored a form.
enum TWindowChange : std::uint8_t { wcMoved, wcResized, wcShown, wcHidden, wcStateChanged };

// scDisplay: a screen came, went or changed its size; scStyle: the look of controls.
enum TSystemChange : std::uint8_t { scColors, scFonts, scDisplay, scStyle };

// A key going down or up carries its virtual key; a character follows a key down that types one.
enum TRetrievedKind : std::uint8_t { rkKeyDown, rkKeyUp, rkChar };
struct TRetrievedMessage {
    TRetrievedKind Kind = rkKeyDown;
    std::uint16_t Key = 0; // VK_* of rkKeyDown and rkKeyUp
    char16_t Char = 0;     // the character of rkChar
    TShiftState Shift = 0;
    friend bool operator==(const TRetrievedMessage&, const TRetrievedMessage&) = default;
};

struct TAppHookEvent {
    TAppHookKind Kind = ahAppActivation;
    // The window concerned: the top-level window that changed, the control about to go, the
    // control the key is for. Null where none of ours is concerned.
    TControl* Window = nullptr;
    bool Active = false;             // ahAppActivation
    TWindowChange Change = wcMoved;  // ahWindowChanged
    bool Removed = true;             // ahMessageRetrieved
    TRetrievedMessage Message;       // ahMessageRetrieved
    TSystemChange System = scColors; // ahSystemChanged
};

using TAppHookProc = void (*)(const TAppHookEvent& event, void* data);

// Registers (proc, data) for kinds, or counts one more use of a pair already there (its kinds
// then grow by kinds). The application's event filter is installed while any pair is registered.
void AddAppHookListener(TAppHookProc proc, void* data, TAppHookKinds kinds);
// One use less; the pair goes at none. False when the pair was not registered.
bool RemoveAppHookListener(TAppHookProc proc, void* data);
// Uses of the pair (0: not registered).
int AppHookUseCount(TAppHookProc proc, void* data);
// Whether the application's event filter is in place.
bool AppHookFilterInstalled();

// Delivers event to every listener of its kind, in registration order, as the filter does: a
// listener removed by an earlier one is not called. Tests raise synthetic notices with it; the
// controls' destruction raises ahBeforeDestroy through it.
void RaiseAppHook(const TAppHookEvent& event);

// ---- Application keys
// A key going down is offered to the application's key listeners before the focused control
// sees it (the forms' shortcut routing: a toolbar runs its items' shortcuts from any control of
// its form). The system-menu key is offered too, as akMenuKey: Alt or F10 pressed and released
// alone (Char 0, once released), or Alt with a character that no accelerator of the form took
// (Char that character, as typed).
enum TAppKeyKind : std::uint8_t { akKeyDown, akMenuKey };
struct TAppKeyEvent {
    TAppKeyKind Kind = akKeyDown;
    std::uint16_t Key = 0; // VK_*; VK_MENU or VK_F10 for a menu key alone
    TShiftState Shift = 0;
    TControl* Focused = nullptr; // the control the key is for
    char16_t Char = 0;           // akMenuKey: the character typed with Alt, 0 for a key alone
};
// True: handled, the key goes no further.
using TAppKeyProc = bool (*)(const TAppKeyEvent& event, void* data);

// Registers (proc, data), or counts one more use; listeners are asked in registration order.
void AddAppKeyListener(TAppKeyProc proc, void* data);
// One use less; false when the pair was not registered.
bool RemoveAppKeyListener(TAppKeyProc proc, void* data);
int AppKeyListenerCount();
// Asks the listeners until one handles the event (the key pipeline and tests call it).
bool OfferAppKey(const TAppKeyEvent& event);
// The key pipeline's record of keys going down and up, which detects Alt or F10 alone; true
// when a menu key was offered and handled.
void NoteAppKeyDown(std::uint16_t key);
bool NoteAppKeyUp(std::uint16_t key, TShiftState shift, TControl* focused);
// Alt with the character ch, which no accelerator of the form took, offered as the system-menu
// key; true when handled.
bool OfferAppSysChar(std::uint16_t key, TShiftState shift, char16_t ch, TControl* focused);
