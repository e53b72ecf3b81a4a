#pragma once
// What the chart engine's tests share: the widget application started before any test (forms
// need it, and drawing first would start a plain one) and format settings pinned whatever the
// machine's locale.

#include <gtest/gtest.h>

#include "platform/core/format.h"
#include "platform/ui/application.h"

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
inline ::testing::Environment* const kWidgetApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// The separators and formats the default pictures use, restored afterwards.
struct PinnedFormats {
    PinnedFormats() : saved(FormatSettings()) {
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ThousandSeparator = ',';
        FormatSettings().DateSeparator = '/';
        FormatSettings().TimeSeparator = ':';
        FormatSettings().ShortDateFormat = "dd/mm/yyyy";
        FormatSettings().ShortTimeFormat = "hh:nn";
    }
    ~PinnedFormats() { FormatSettings() = saved; }
    TFormatSettings saved;
};
