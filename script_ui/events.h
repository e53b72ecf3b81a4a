#pragma once
// The event bridges of the class library's control and form events (module "ks_ievents"): a
// script procedure assigned to OnClick, OnKeyPress, OnCloseQuery ... runs when the host raises
// the event. Each bridge packs the event's arguments in the event's parameter order, Sender
// first, calls the procedure and copies the by-reference arguments back from the procedure's
// parameters - only from a handler that ran and declares that parameter.

#include <memory>

#include "script/runtime.h"

LUMETRA_KS_BRIDGE(TksNotifyEvent);
LUMETRA_KS_BRIDGE(TksMouseEvent);
LUMETRA_KS_BRIDGE(TksMouseMoveEvent);
LUMETRA_KS_BRIDGE(TksKeyEvent);
LUMETRA_KS_BRIDGE(TksKeyPressEvent);
LUMETRA_KS_BRIDGE(TksCloseEvent);
LUMETRA_KS_BRIDGE(TksCloseQueryEvent);
LUMETRA_KS_BRIDGE(TksCanResizeEvent);

// The factory AddEvent takes for a bridge class.
template <class Bridge> TksEventBridgeFactory ksBridge() {
    return [](TObject* instance, TksProcVariable* handler) -> std::unique_ptr<TksCustomEvent> {
        return std::make_unique<Bridge>(instance, handler);
    };
}
