#pragma once
// Saved layouts of the dockable windows of a form: where each window stands (docked in a dock at
// a row and position, or floating at a screen place) and the values its position-data hooks keep,
// written to and read from an INI-style store so the arrangement comes back at the next start.
//
// One section a window: sectionPrefix + the window's name. Values: "Visible", "Floating",
// "Dock" (the dock's name), "DockRow", "DockPos", "FloatLeft", "FloatTop", "FloatWidth",
// "FloatHeight", and whatever the window's WritePositionData adds.

#include <string_view>

class TComponent;
class TCustomIniFile;

// Writes every named dockable window owned by owner. Windows standing directly on a form
// (neither docked nor floating) are written as not floating with no dock.
void WdSaveLayout(TCustomIniFile& store, const TComponent& owner, std::string_view sectionPrefix);

// Docks or floats every named dockable window owned by owner as saved. A window without a
// section, or whose place is missing or damaged (junk, out of range, a dock that is not a dock of
// owner), stays where it is; a floating window saved wholly off every screen comes back onto
// the nearest work area. Docks are laid out once, after all their windows have their places.
void WdRestoreLayout(TCustomIniFile& store, const TComponent& owner,
                     std::string_view sectionPrefix);
