#pragma once
// Error text as the ADO components raise it: led by the component's name when it has one.

#include <string>

#include "platform/core/component.h"

inline std::string Prefixed(const TComponent& c, const std::string& msg) {
    return c.Name().empty() ? msg : c.Name() + ": " + msg;
}
