#pragma once
// The whole content of a memory stream as a byte string, for comparing encoded output.

#include <string>

#include "platform/core/stream.h"

inline std::string StreamBytes(TMemoryStream& s) {
    return std::string(reinterpret_cast<const char*>(s.Memory()),
                       static_cast<std::size_t>(s.Size()));
}
