#pragma once
// What the designer's window tests share: the toolkit started with widgets before any test draws,
// a report's saved template as text, and a resource text by key.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "report/report.h"
#include "report/resources.h"

// The windows are widgets: the toolkit must start with widgets before any test draws an image.
class TWidgetsFirst : public ::testing::Environment {
public:
    void SetUp() override { Application(); }
};
inline ::testing::Environment* const kWidgetsFirst =
    ::testing::AddGlobalTestEnvironment(new TWidgetsFirst);

inline std::string SavedXML(TpgwReport& report) {
    TMemoryStream s;
    report.SaveToStream(s);
    return {reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())};
}

inline std::string Res(std::string_view key) {
    return GetResources().GetText(key);
}
