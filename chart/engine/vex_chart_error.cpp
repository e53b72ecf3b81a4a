#include "chart/engine/vex_chart_error.h"

#include "platform/ui/message_reporter.h"

void ShowChartError(const std::string& text) {
    MessageBox(nullptr, text, std::string(), MB_OK | MB_ICONERROR);
}
