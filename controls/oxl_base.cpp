#include "controls/oxl_base.h"

#include <cerrno>
#include <cstring>

#include "platform/core/text.h"

std::string SysErrorMessage(std::uint32_t errorCode) {
    return std::strerror(static_cast<int>(errorCode));
}

EOxlWin32Error::EOxlWin32Error(const std::string& resourceText)
    : EOxlWin32Error(static_cast<std::uint32_t>(errno), resourceText) {}

EOxlWin32Error::EOxlWin32Error(std::uint32_t lastError, const std::string& resourceText)
    : EOxlError(""), lastError_(lastError), lastErrorMsg_(SysErrorMessage(lastError)) {
    SetMessage("Win32 error: " + lastErrorMsg_ + " (" + std::to_string(lastError_) + ")\r\n" +
               resourceText);
}

namespace {
char ansiReplacement = '?';
} // namespace

char ReadReplacementChar(int codePage) {
    try {
        CodePageToUtf8("", codePage);
    } catch (const EEncodingError&) {
        throw EOxlInternalError("Failed to get ANSI replacement character");
    }
    // Every code page a conversion here knows puts a question mark for what it lacks.
    return '?';
}

char AnsiReplacementChar() {
    return ansiReplacement;
}

void StartOxlBase() {
    ansiReplacement = ReadReplacementChar(kAnsiCodePage);
}
