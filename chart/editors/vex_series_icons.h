#pragma once
// The pictures of the standard series types that LoadClassBitmap shows beside a series (24 x 24,
// named after the series class). They are drawn once from small sample charts of each type and
// compiled in; tools/series-icons draws them again when the charts' look changes.

// Adds the module holding the pictures to those LoadClassBitmap visits, unless it is there.
void RegisterSeriesIcons();
// Takes it out again (the end of the program, tests).
void UnregisterSeriesIcons();
