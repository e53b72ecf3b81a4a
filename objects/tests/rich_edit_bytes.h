#pragma once
// Loads bytes into a rich edit's lines as a file of that content would: RTF or plain text.

#include <cstdint>
#include <string>

#include "objects/rich_edit.h"
#include "platform/core/stream.h"

inline void LoadRichEdit(TQvRichEdit& edit, const std::string& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    edit.Lines().LoadFromStream(stream);
}
