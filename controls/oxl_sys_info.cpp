#include "controls/oxl_sys_info.h"

#include <climits>
#include <unistd.h>

#include "platform/core/text.h"

int ClassifyWindowsVersion(const TOxlVersionFacts& f) {
    const std::string sp = Trim(f.ServicePack);
    if (f.PlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (f.Minor < 10) return (sp == "B" || sp == "C") ? 2 : 1;
        if (f.Minor == 90 || (f.Minor < 90 && f.Kernel32Version == 0x0004005Au)) return 5;
        if (f.Minor < 90) return (sp == "A" || sp == "B") ? 4 : 3;
        return 0;
    }
    if (f.PlatformId != VER_PLATFORM_WIN32_NT) return 0;
    switch (f.Major) {
    case 3:
        return f.Minor == 1 ? 6 : f.Minor == 5 ? 7 : f.Minor == 51 ? 8 : 0;
    case 4:
        return 9;
    case 5:
        if (f.Minor == 0) return 10;
        if (f.Minor == 1) return 11;
        if (f.Minor == 2) {
            if (f.ServerR2) return 14;
            if (f.NativeArchitecture != PROCESSOR_ARCHITECTURE_INTEL && f.Workstation) return 13;
            return 12;
        }
        return 0;
    case 6:
        if (f.Minor == 0) return f.Workstation ? 15 : 16;
        if (f.Minor == 1) return f.Workstation ? 17 : 18;
        return 0;
    default:
        return 0;
    }
}

TOxlVersionFacts SystemVersionFacts() {
    TOxlVersionFacts facts;
    facts.PlatformId = VER_PLATFORM_WIN32_NT;
    facts.Major = 6;
    facts.Minor = 1;
    facts.Workstation = true;
    facts.NativeArchitecture =
        sizeof(void*) == 8 ? PROCESSOR_ARCHITECTURE_AMD64 : PROCESSOR_ARCHITECTURE_INTEL;
    return facts;
}

int WindowsVersionCode() {
    return ClassifyWindowsVersion(SystemVersionFacts());
}

bool NativeSystemInfo(TSystemInfo& info) {
    info.ProcessorArchitecture = SystemVersionFacts().NativeArchitecture;
    info.PageSize = static_cast<std::uint32_t>(sysconf(_SC_PAGESIZE));
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    info.NumberOfProcessors = processors > 0 ? static_cast<std::uint32_t>(processors) : 1;
    return true;
}

std::string ModuleFileName(TModuleInstance module) {
    if (module != MainInstance()) return {};
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool FixedFileVersionInfo(std::string_view, TVSFixedFileInfo&) {
    return false;
}
