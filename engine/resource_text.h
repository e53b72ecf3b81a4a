#pragma once
// The texts of the report resources by number or by name, as the engine's windows show them.

#include <string>
#include <string_view>

#include "report/resources.h"

inline std::string ResourceText(int id) {
    return GetResources().GetTextById(id);
}

inline std::string ResourceText(std::string_view key) {
    return GetResources().GetText(key);
}
