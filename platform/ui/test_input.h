#pragma once
// Synthetic input for tests: events go straight to a control's widget, as the window system
// delivers them to the focused control, with no window manager involved.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/ui_types.h"

// One key press and release per character (a surrogate pair is one character), carrying the
// character as its text.
void TypeText(TControl& control, std::u16string_view text);
// What an input method commits when a composition ends.
void CommitText(TControl& control, std::u16string_view text);
// A key by its virtual-key code (VK_*, 'A'..'Z', '0'..'9'), pressed and released.
void PressKey(TControl& control, std::uint16_t key, TShiftState shift = 0);
// A press and release at a point of the control's client area.
void MouseClick(TControl& control, int x, int y, TMouseButton button = mbLeft,
                TShiftState shift = 0);
// Two clicks as the window system delivers a double click: a press and a release, then the
// second press as a double click, and its release.
void MouseDoubleClick(TControl& control, int x, int y, TMouseButton button = mbLeft,
                      TShiftState shift = 0);
// The second half of a double click alone (the press as a double click, and its release), for
// a program that lets events through between the halves: MouseClick gives the first.
void MouseDoubleClickSecondHalf(TControl& control, int x, int y, TMouseButton button = mbLeft,
                                TShiftState shift = 0);
// The parts of a click or a drag, at a point of the control's client area; a move carries the
// buttons held. Events go to the widget named, as without a capture: the program hands them to
// the control holding it.
void MousePress(TControl& control, int x, int y, TMouseButton button = mbLeft,
                TShiftState shift = 0);
void MouseMoveTo(TControl& control, int x, int y, TShiftState held = ShiftBit(ssLeft));
void MouseRelease(TControl& control, int x, int y, TMouseButton button = mbLeft,
                  TShiftState shift = 0);

// The window system asks the control for a context menu: at a client point by the mouse, or
// from the keyboard (the menu key) when x and y are -1.
void RequestContextMenu(TControl& control, int x, int y);

// The mouse comes over the control from outside, or leaves it, as the window system tells.
void MouseEnterControl(TControl& control);
void MouseLeaveControl(TControl& control);
// Mouse input at a point of the window (its top-left corner the origin, non-client borders
// included): over the borders it reaches the non-client area, else the client area.
void WindowMouseMove(TControl& control, int x, int y, TShiftState held = 0);
void WindowMousePress(TControl& control, int x, int y, TMouseButton button = mbLeft,
                      TShiftState shift = 0);
void WindowMouseRelease(TControl& control, int x, int y, TMouseButton button = mbLeft,
                        TShiftState shift = 0);

// Gives the control the focus as the window system does for the cause (Tab, Shift+Tab, a
// click, other); the form's window becomes the active one first.
void FocusControl(TWinControl& control, TFocusCause cause = fcOther);

// Files dropped from the desktop on the middle of the control, as the toolkit delivers them
// (a drag entering, then the drop). Returns whether the control took the drop.
bool DropFilesOn(TWinControl& control, const std::vector<std::string>& paths);

// Mouse input posted to the event queue at a screen point, as the window system queues it: it
// is taken from the queue by the event loop (a nested loop sees it as the user's) and goes to
// the window under the point then. A move carries the buttons held; delta is 120 a notch.
void PostScreenMousePress(int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
void PostScreenMouseMove(int x, int y, TShiftState held = 0);
void PostScreenMouseRelease(int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
void PostScreenMouseWheel(int x, int y, int delta, TShiftState shift = 0);

// A left click at a screen point as the window system delivers it: to the open popup menu when
// there is one (a click outside it closes it and goes no further), else to the window there.
void ScreenMouseClick(int x, int y);
