#pragma once
// Start-up and shut-down of the charting library's modules, in module order: the canvas module
// (messages, default font, drawing services), then the utility module (palette, hand cursor).
// Later engine modules add their start-up here.

void InitializeChartLibrary();
// Ends the modules in the reverse order.
void FinalizeChartLibrary();
