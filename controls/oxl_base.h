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
