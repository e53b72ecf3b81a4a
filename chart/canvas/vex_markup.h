#pragma once
// Markup text: chart texts with a small set of HTML-like tags, drawn and measured on the chart
// canvas.

#include <string>

#include "platform/graphics/geometry.h"

class TVexCanvas;

void RenderMarkupText(TVexCanvas& canvas, int x, int y, const std::string& text);
TSize MeasureMarkupText(TVexCanvas& canvas, const std::string& text);
