#pragma once
// Start-up and shut-down of the chart canvas module: the message table, the chart default font
// and the optional drawing services some systems offer beside the plain canvas.

#include <string>

#include "platform/graphics/color.h"

class TCanvas;

// A service that recolours the canvas's stock brush or pen in place, sparing a new object per
// colour change; it returns the previous colour.
using TSetDCColorProc = TColor (*)(TCanvas& canvas, TColor color);

// What the canvas may rely on, decided once at start-up. Every optional service is reported
// "not bound" here: this canvas has no loadable drawing libraries, so callers take their
// fallbacks, which give the same picture.
struct TCanvasServices {
    // The extended pens (dots, end caps, joins, geometric widths) are available.
    bool NTFamily = false;
    // Blending through the system's alpha-blend call; without it the blend is computed here.
    bool AlphaBlending = false;
    TSetDCColorProc SetDCBrushColor = nullptr;
    TSetDCColorProc SetDCPenColor = nullptr;
};

const TCanvasServices& CanvasServices();

// The chart default font: every chart font starts from it.
int ChartDefaultFontSize();
const std::string& ChartDefaultFontName();

// The system's primary language identifier (17: Japanese), from the locale the program runs
// in; 0 when it is not known.
int SystemPrimaryLanguage();

// Runs once until finalised again: loads the message table, binds the services, sets the
// chart default font, creates the markup reader's stacks and starts the bitmap filters (their
// classes and the gradient rotation). The chart library's start-up calls it before any chart
// exists.
void InitializeChartCanvasModule();
// Clears the message table and the default font name, unbinds the services, frees the
// markup stacks and the filter class list and removes the gradient rotation.
void FinalizeChartCanvasModule();
bool ChartCanvasModuleInitialized();
