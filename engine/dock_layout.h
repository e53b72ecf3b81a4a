#pragma once
// Where the designer's toolbars, dock panels and tool forms were, kept in an INI-style store
// from one run to the next: sections "ToolBar4." + toolbar name, "Dock4." + dock panel name and
// "Form4." + form class name. Missing or unusable values leave what the caller set up; a
// window that would come back wholly off every screen is moved onto the nearest work area.

#include "platform/graphics/geometry.h"

class TControl;
class TCustomForm;
class TCustomIniFile;
class TpgwDockSite;

void SaveToolbarPosition(TCustomIniFile& store, TControl& toolbar);
void RestoreToolbarPosition(TCustomIniFile& store, TControl& toolbar);
void SaveDockSitePosition(TCustomIniFile& store, TpgwDockSite& site);
void RestoreDockSitePosition(TCustomIniFile& store, TpgwDockSite& site);
void SaveFormPosition(TCustomIniFile& store, TCustomForm& form);
void RestoreFormPosition(TCustomIniFile& store, TCustomForm& form);

// rect as it is when it touches a screen, else moved onto the work area nearest to it.
TRect OntoNearestWorkArea(const TRect& rect);
