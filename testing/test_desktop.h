#pragma once
// A desktop of a test's own for the life of the object: the folders its programs, associations
// and mailcap are read from lie in a folder of the test. The system's database of file types,
// which the same data folders hold, stays readable.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "testing/scoped_env.h"

class ScopedTestDesktop {
public:
    explicit ScopedTestDesktop(const std::filesystem::path& root) : root_(root) {
        namespace fs = std::filesystem;
        const char* dirs = ::getenv("XDG_DATA_DIRS");
        std::string systemDirs = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
        set("XDG_DATA_HOME", root / "home/.local/share");
        set("XDG_CONFIG_HOME", root / "home/.config");
        set("XDG_DATA_DIRS", root / "system");
        set("XDG_CONFIG_DIRS", root / "xdg");
        set("MAILCAPS", root / "mailcap");
        fs::create_directories(root / "system");
        std::error_code ec;
        for (std::size_t start = 0; start <= systemDirs.size();) {
            std::size_t end = systemDirs.find(':', start);
            if (end == std::string::npos) end = systemDirs.size();
            const fs::path types = fs::path(systemDirs.substr(start, end - start)) / "mime";
            if (end > start && fs::is_directory(types / "packages", ec)) {
                fs::create_directory_symlink(types, root / "system/mime", ec);
                break;
            }
            start = end + 1;
        }
    }
    // Where the user's and the system's desktop entries go.
    std::filesystem::path UserEntries() const { return root_ / "home/.local/share/applications"; }
    std::filesystem::path SystemEntries() const { return root_ / "system/applications"; }

private:
    void set(const char* name, const std::filesystem::path& value) {
        env_.push_back(std::make_unique<ScopedEnv>(name, value.string()));
    }
    std::filesystem::path root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};
