#pragma once
// Makes every safe-file write fail with the given errno while the object lives.

#include "platform/core/safe_file.h"

struct SafeFileFailure {
    explicit SafeFileFailure(int errorNumber) { SetSafeFileFailureForTesting(errorNumber); }
    ~SafeFileFailure() { SetSafeFileFailureForTesting(0); }
};
