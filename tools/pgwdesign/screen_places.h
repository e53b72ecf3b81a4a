#pragma once
// Where the things a user points at lie on the screen, for scripts that drive the program with
// a synthetic pointer: every shown window and its named controls, list and tree items, tool
// buttons and tabs, a line each:
//   KIND X Y W H PATH
// in screen pixels. PATH names the window and the controls down to the thing, joined by ".",
// an item's text after a "/" (a control without a name goes by its caption or class).
// KIND: form, control, item (list box or tree), button (tool button), tab.

#include <string>

class TControl;

// The places of every shown window, only what is in view.
std::string ScreenPlaces();

// The path the places give a control.
std::string PlacePath(const TControl& control);
