#include "platform/ui/system_profile.h"

#include "platform/ui/desktop_services.h"

namespace {

TSystemProfile& installed() {
    // Menus sound where the desktop can play its theme's sounds.
    static TSystemProfile profile = [] {
        TSystemProfile p;
        p.MenuSounds = HasDesktopSoundPlayer();
        return p;
    }();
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
