#pragma once
// Shared by the tab layout and paint tests.

#include "controls/lx_tab_layout.h"

inline const TLxFixedTabMeasurer kMeasure; // 7 px per character (8 bold), lines 13 high
