#pragma once
// Small helpers the export filters' source files share: their texts from the string table and
// the plain number text of their formats.

#include <string>
#include <string_view>

#include "report/resources.h"

// A text of the string table by its key ("8850", "CSVExport").
inline std::string res(std::string_view key) {
    return GetResources().GetText(key);
}

// A text of the string table by its number.
inline std::string text(int id) {
    return GetResources().GetTextById(id);
}

// An integer as the formats write it: no grouping, no locale.
inline std::string num(long long value) {
    return std::to_string(value);
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
