#pragma once
// What the utility library knows of the system it runs on. This system reports the fixed
// profile of the platform layer: an NT-family workstation of version 6.1 on a 64-bit processor,
// so every check of the library takes the branch of that system.

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/oxl_unit_versioning.h"

constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;
constexpr std::uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr std::uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;

// What the version classification looks at.
struct TOxlVersionFacts {
    std::uint32_t PlatformId = VER_PLATFORM_WIN32_NT;
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::string ServicePack; // trimmed before use
    bool Workstation = true; // false also when the product type cannot be read
    std::uint16_t NativeArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    bool ServerR2 = false;             // the SM_SERVERR2 system metric
    std::uint32_t Kernel32Version = 0; // product version, 9x platform only (4.90: 0x0004005A)
};

// The version code of the facts: 0 unknown, 1 Windows 95 ... 17 Windows 7, 18 Server 2008 R2.
int ClassifyWindowsVersion(const TOxlVersionFacts& facts);
// The facts of this system (the fixed profile above).
TOxlVersionFacts SystemVersionFacts();
// The code of this system, computed on every call.
int WindowsVersionCode();

struct TSystemInfo {
    std::uint16_t ProcessorArchitecture = 0;
    std::uint32_t PageSize = 0;
    std::uint32_t NumberOfProcessors = 0;
};
// Always the native values here: true.
bool NativeSystemInfo(TSystemInfo& info);

// The file of a module: the running program's path for MainInstance(), "" for an unknown one.
std::string ModuleFileName(TModuleInstance module);

// The fixed part of a file's version resource (52 bytes). Files here carry no version
// resource: always false.
struct TVSFixedFileInfo {
    std::uint32_t Signature, StrucVersion, FileVersionMS, FileVersionLS, ProductVersionMS,
        ProductVersionLS, FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype, FileDateMS,
        FileDateLS;
};
bool FixedFileVersionInfo(std::string_view fileName, TVSFixedFileInfo& info);
