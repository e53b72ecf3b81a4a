#pragma once
// Private to platform/ui: mouse input at a screen point, delivered to the window under it as
// the window system delivers it (tracking_loop.cpp).

#include <QEvent>
#include <QPoint>

// Sends the input now to the top-level window under global (shapes respected); nothing when
// none of ours is there. type QEvent::Wheel takes wheelDelta.
void SendMouseAtScreen(QEvent::Type type, QPoint global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int wheelDelta);
// The same from the event loop, after what is queued already; dropped when queued mouse input
// is discarded meanwhile.
void PostMouseAtScreen(QEvent::Type type, QPoint global, Qt::MouseButton button,
                       Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int wheelDelta);
