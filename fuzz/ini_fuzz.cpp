// The settings stores: one text read by TIniFile, by TMemIniFile (and written back), and as the
// registry store's file, every section and value read in every type.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/ini_file.h"
#include "platform/core/settings_store.h"
#include "platform/core/stream.h"

namespace {

void ReadEveryIniValue(TCustomIniFile& ini) {
    int reads = 0;
    for (const std::string& section : ini.ReadSections()) {
        (void)ini.ReadSectionValues(section);
        for (const std::string& ident : ini.ReadSection(section)) {
            // A file of many short lines must not take long: a few hundred values are plenty.
            if (++reads > 300) return;
            (void)ini.ReadString(section, ident, "");
            (void)ini.ReadInteger(section, ident, 0);
            (void)ini.ReadBool(section, ident, false);
            (void)ini.ReadFloat(section, ident, 0);
            (void)ini.ReadDateTime(section, ident, 0);
            TMemoryStream bytes;
            (void)ini.ReadBinaryStream(section, ident, bytes);
        }
    }
}

void ReadRegistryKey(TRegistry& registry, const std::string& path, int depth, int& budget) {
    if (depth > 4 || --budget < 0 || !registry.OpenKeyReadOnly(path)) return;
    for (const std::string& name : registry.GetValueNames()) {
        if (--budget < 0) return;
        try {
            switch (registry.GetDataType(name)) {
            case rdInteger:
                (void)registry.ReadInteger(name);
                break;
            case rdBinary: {
                (void)registry.ReadFloat(name);
            } break;
            default:
                (void)registry.ReadString(name);
            }
        } catch (...) {
        }
        std::uint8_t buffer[64];
        try {
            (void)registry.ReadBinaryData(name, buffer, static_cast<int>(sizeof buffer));
        } catch (...) {
        }
    }
    for (const std::string& key : registry.GetKeyNames())
        ReadRegistryKey(registry, path + "\\" + key, depth + 1, budget);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 32 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    const std::string folder = lumetra_fuzz::FreshFolder("ini");
    const std::string path = lumetra_fuzz::WriteInput(folder, "settings.ini", data, size);
    try {
        TIniFile ini(path);
        ReadEveryIniValue(ini);
    } catch (...) {
    }
    try {
        TMemIniFile ini(path);
        ReadEveryIniValue(ini);
        (void)ini.GetStrings();
        ini.UpdateFile();
    } catch (...) {
    }
    // The registry store reads the user's and the machine's file.
    const std::string config = lumetra_fuzz::FreshFolder("config");
    const std::string machine = lumetra_fuzz::FreshFolder("machine");
    lumetra_fuzz::WriteInput(config, "registry.ini", data, size);
    lumetra_fuzz::WriteInput(machine, "registry.ini", data, size);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        try {
            TRegistry registry;
            registry.SetRootKey(root);
            int budget = 300;
            ReadRegistryKey(registry, "\\", 0, budget);
            for (const char* key : {"\\Software", "\\Software\\Quillmark"})
                ReadRegistryKey(registry, key, 3, budget);
        } catch (...) {
        }
    }
    return 0;
}
