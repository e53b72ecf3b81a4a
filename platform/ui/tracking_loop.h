#pragma once
// The tracking loop: a nested event loop for menus, drags and resizes that own the mouse. It
// gives the mouse capture to a control and offers every key, character, mouse, wheel and
// control-timer event to its filter before anything else sees it; the filter lets the event
// through, eats it, or ends the loop leaving the event queued, so that it reaches the control
// under it once the loop is over. The loop ends when its owner ends it, when the capture goes
// to another control (or the application loses the active window), or when the application
// terminates.
//
// Control timers are numbered timers of a control on the tick source; while a loop runs their
// ticks reach its filter first.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TControl;

enum TTrackEventKind : std::uint8_t {
    teMouseDown, // a button went down; a double click carries ssDouble in Shift
    teMouseUp,
    teMouseMove,
    teMouseWheel,
    teKeyDown,
    teKeyUp,
    teChar,  // a character a key down typed (offered only when the key down was let through or
             // translated)
    teTimer, // a control timer (SetControlTimer) fired
};

struct TTrackEvent {
    TTrackEventKind Kind = teMouseMove;
    // The control the event was delivered to: for mouse input the one under the pointer or the
    // one the button went down on; for keys and characters the focused one; for a timer its
    // control. Null when none of ours. FindDragTarget (drag_drop.h) gives the control under
    // ScreenPos.
    TControl* Target = nullptr;
    // The pointer in screen pixels: where the mouse event happened, else the last input's
    // position.
    TPoint ScreenPos;
    TMouseButton Button = mbLeft; // teMouseDown, teMouseUp
    TShiftState Shift = 0;        // keys and buttons held (mouse and key events)
    std::uint16_t Key = 0;        // VK_* of teKeyDown, teKeyUp
    char16_t Char = 0;            // teChar: one UTF-16 code unit
    int WheelDelta = 0;           // teMouseWheel: 120 a notch, positive away from the user
    int TimerId = 0;              // teTimer
};

enum TTrackResult : std::uint8_t {
    trDispatch,  // handled as without the loop (mouse input goes to the capture control)
    trEat,       // consumed: nobody else sees it
    trEndLoop,   // the loop ends and the event stays queued: it is delivered after the loop, to
                 // whatever is under the pointer then (keys: to their control)
    trTranslate, // teKeyDown only: the key types its characters (offered as teChar), but the key
                 // itself reaches no control
};

using TTrackFilter = std::function<TTrackResult(const TTrackEvent& event)>;

enum TTrackEndReason : std::uint8_t {
    terNone,        // not ended yet
    terEnded,       // End, or the filter answered trEndLoop
    terCaptureLost, // the capture went elsewhere, or the application was deactivated
    terTerminated,  // the application is terminating
};

class TTrackingLoop {
public:
    // captureControl holds the mouse capture while the loop runs; null: a hidden control of the
    // loop's own. The control must outlive Run.
    explicit TTrackingLoop(TControl* captureControl);
    ~TTrackingLoop();
    TTrackingLoop(const TTrackingLoop&) = delete;
    TTrackingLoop& operator=(const TTrackingLoop&) = delete;

    // Takes the capture and handles events until the loop ends, then gives the capture up
    // (silently) when it still holds it. Events that arrive after the end but before Run
    // returns stay queued, in order. Raises EInvalidOperation when already running. An
    // exception from the filter goes to the application's handler and the event is eaten.
    TTrackEndReason Run(TTrackFilter filter);
    // Ends the loop once the event being handled is done (callable from the filter, a timer or
    // anywhere inside the loop).
    void End();
    bool Running() const;
    // Why the last Run ended.
    TTrackEndReason EndReason() const;
    // The control holding the capture for the loop.
    TControl* CaptureHolder() const;
    // Hands an event to the filter as the loop does (control timers use it); trDispatch
    // without a filter. An exception from the filter goes to the application's handler, and
    // the event counts as eaten.
    TTrackResult Offer(const TTrackEvent& event);

    struct Impl;

private:
    std::shared_ptr<Impl> d_;
};

// The innermost running tracking loop, or null.
TTrackingLoop* CurrentTrackingLoop();

// Starts (or restarts) timer id of control: every intervalMs (at least 1) on the tick source
// it fires, first as teTimer to the running tracking loop's filter; when there is no loop or
// the filter lets it through, onTimer runs. Stops by itself when the control is freed;
// exceptions from onTimer go to the application's handler.
void SetControlTimer(TControl& control, int id, int intervalMs, std::function<void()> onTimer);
// Unknown timers are ignored; a timer may kill itself from its own call.
void KillControlTimer(TControl& control, int id);
bool ControlTimerActive(const TControl& control, int id);
