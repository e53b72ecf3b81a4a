#pragma once
// The dialogs' mirroring tests: each check runs once where the system reads left to right and
// once where it reads right to left.

#include <functional>

#include <gtest/gtest.h>

#include "platform/ui/system_profile.h"

// Runs check(rightToLeft) for both directions, the system profile saying so while it runs.
inline void ForBothReadingDirections(const std::function<void(bool rightToLeft)>& check) {
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "read right to left" : "read left to right");
        TSystemProfile profile = SystemProfile();
        profile.RightToLeftReading = rightToLeft;
        const TScopedSystemProfile scope(profile);
        check(rightToLeft);
    }
}
