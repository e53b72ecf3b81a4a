#include "platform/ui/system_profile.h"

namespace {

TSystemProfile& installed() {
    static TSystemProfile profile;
    return profile;
}

} // namespace

const TSystemProfile& SystemProfile() {
    return installed();
}

TScopedSystemProfile::TScopedSystemProfile(const TSystemProfile& profile) : previous_(installed()) {
    installed() = profile;
}

TScopedSystemProfile::~TScopedSystemProfile() {
    installed() = previous_;
}
