#pragma once
// The charting library's error box.

#include <string>

// An error box with the text and no caption, owned by no window, through the platform's message
// reporter (so a chart read without a display never waits for anyone).
void ShowChartError(const std::string& text);

#include "platform/core/exception.h"

// Errors of the charting library's own rules (bounds of a series, paging settings).
LUMETRA_EXCEPTION(ChartException, Exception);
