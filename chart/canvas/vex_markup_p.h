#pragma once
// Shared by the markup reader and its tag level; not part of the chart canvas's interface.

#include <functional>
#include <string>
#include <string_view>

// Far above any size a chart text asks for, and far enough below the integer range that the
// font's point-to-pixel conversion cannot overflow on a tag like SIZE=+2000000000.
inline constexpr int kMaxMarkupFontSize = 16384;
int ClampMarkupFontSize(long long size);

// Calls visit with each name (trimmed) and value (trimmed, enclosing double quotes removed) of
// a tag's attribute text: one attribute per "=", a value running to the last blank before the
// next name ("size = 2" reads as size, 2).
void ForEachMarkupAttribute(std::string_view body,
                            const std::function<void(const std::string&, std::string)>& visit);
