#pragma once
// The utility library's exception family and the system error codes it reports.

#include <cstdint>
#include <string>

#include "platform/core/exception.h"

// The result of opening a shared-memory name that already existed or is already open.
constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;

LUMETRA_EXCEPTION(EOxlError, Exception);
LUMETRA_EXCEPTION(EOxlInternalError, EOxlError);

// A failed system call: LastError is the errno at the time of the failure, LastErrorMsg the
// system's text for it.
class EOxlWin32Error : public EOxlError {
public:
    // Takes errno now; message "Win32 error: <text> (<code>)\r\n<resourceText>".
    explicit EOxlWin32Error(const std::string& resourceText);
    EOxlWin32Error(std::uint32_t lastError, const std::string& resourceText);
    const char* ClassName() const noexcept override { return "EOxlWin32Error"; }

    std::uint32_t LastError() const { return lastError_; }
    const std::string& LastErrorMsg() const { return lastErrorMsg_; }

private:
    std::uint32_t lastError_ = 0;
    std::string lastErrorMsg_;
};

LUMETRA_EXCEPTION(EOxlMutexError, EOxlWin32Error);
LUMETRA_EXCEPTION(ESharedMemError, EOxlError);

// The system's message for an error code (errno).
std::string SysErrorMessage(std::uint32_t errorCode);

// The legacy code page's replacement character, as the library's start-up (StartOxlBase) read
// it: what a character the code page cannot hold becomes.
char AnsiReplacementChar();
// The replacement character of a code page; EOxlInternalError "Failed to get ANSI replacement
// character" when the code page cannot be converted on this system.
char ReadReplacementChar(int codePage);
// The start-up check: reads the legacy code page's replacement character, and stops the start
// with the error above when it cannot.
void StartOxlBase();

// The helpers that read a class's table of message-indexed handlers (its count, indexes and
// addresses) have no counterpart: classes here carry no such table, and the theme support that
// used them reaches each control's handling through its virtual overrides instead.
