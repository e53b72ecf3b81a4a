#pragma once
// What every fuzz entry shares: one private scratch folder per process that every file the
// readers write goes to (temporary files, settings, caches), removed at exit, and a message
// reporter that answers every box with its default button and keeps nothing, so no input waits
// for a person or leaves a record behind for the next one.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/core/stream.h"
#include "platform/ui/message_reporter.h"

namespace lumetra_fuzz {

class TSilentReporter final : public TMessageReporter {
public:
    TModalResult ShowMessageBox(const TMessageBoxRequest& request) override {
        return ButtonResult(request.DefaultButton);
    }
    bool ExecuteDialog(TDialogRequest&) override { return false; }
};

inline std::string& ScratchFolderPath() {
    static std::string path;
    return path;
}

inline void RemoveScratchFolder() {
    std::error_code ec;
    if (!ScratchFolderPath().empty()) std::filesystem::remove_all(ScratchFolderPath(), ec);
}

// Makes the scratch folder and points the environment's folders into it; once per process.
inline const std::string& ScratchFolder() {
    static const bool made = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumetra-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        ScratchFolderPath() = pattern;
        std::atexit(RemoveScratchFolder);
        for (const char* sub : {"tmp", "config", "machine", "cache", "home"})
            std::filesystem::create_directories(pattern + "/" + sub);
        ::setenv("TMPDIR", (pattern + "/tmp").c_str(), 1);
        ::setenv("LUMETRA_CONFIG_DIR", (pattern + "/config").c_str(), 1);
        ::setenv("LUMETRA_SYSTEM_CONFIG_DIR", (pattern + "/machine").c_str(), 1);
        ::setenv("LUMETRA_CACHE_DIR", (pattern + "/cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
        ::setenv("HOME", (pattern + "/home").c_str(), 1);
        ::setenv("LUMETRA_PRINTERS", "none", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        SetMessageReporter(std::make_unique<TSilentReporter>());
        return true;
    }();
    (void)made;
    return ScratchFolderPath();
}

// Empties a folder below the scratch folder (made when missing): what one input wrote is gone
// before the next.
inline std::string FreshFolder(std::string_view name) {
    const std::string path = ScratchFolder() + "/" + std::string(name);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    std::filesystem::create_directories(path);
    return path;
}

// Writes the input to a file of that name in folder and returns its path.
inline std::string WriteInput(const std::string& folder, std::string_view name,
                              const std::uint8_t* data, std::size_t size) {
    const std::string path = folder + "/" + std::string(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Scripts and templates reach files and databases by name (a string list's SaveToFile, a file
// stream, a settings file, a database component's connection string), anywhere on the machine
// and as whoever runs the fuzzer. Inputs that could name one are not run: "file", "connection"
// and "database" in any letter case cover every such class, member and property. The one
// exception is the report's IniFile attribute, which every saved template has and which
// preparing and exporting never open.
inline bool MayNameOutsidePaths(std::string_view text) {
    auto contains = [text](std::string_view word) {
        constexpr std::string_view kIniFileAttribute = " IniFile=\"";
        for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
            std::size_t k = 0;
            while (k < word.size() && (text[i + k] | 0x20) == word[k])
                ++k;
            if (k < word.size()) continue;
            const std::size_t attribute = i >= 4 ? i - 4 : 0;
            if (text.compare(attribute, kIniFileAttribute.size(), kIniFileAttribute) != 0)
                return true;
        }
        return false;
    };
    return contains("file") || contains("connection") || contains("database");
}

// A file saved, loaded and saved again must come out the same: a value a save loses or
// changes shows as the first difference, and the entry stops there.
inline void ExpectSameSave(TMemoryStream& first, TMemoryStream& second, const char* what) {
    const std::string_view a(reinterpret_cast<const char*>(first.Memory()),
                             static_cast<std::size_t>(first.Size()));
    const std::string_view b(reinterpret_cast<const char*>(second.Memory()),
                             static_cast<std::size_t>(second.Size()));
    if (a == b) return;
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    std::fprintf(stderr, "%s saved again differs at byte %zu:\n  first:  %.*s\n  second: %.*s\n",
                 what, at, static_cast<int>(std::min<std::size_t>(a.size() - from, 120)),
                 a.data() + from, static_cast<int>(std::min<std::size_t>(b.size() - from, 120)),
                 b.data() + from);
    std::abort();
}

} // namespace lumetra_fuzz
