// Which program the desktop would open a file with, found in the desktop's own association
// files: no launcher is started, so the answer takes milliseconds however busy the machine is.

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/ui/desktop_services.h"

namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> splitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A list of folders from the environment, or its default when unset or empty.
std::vector<std::string> folders(const char* name, const std::string& fallback) {
    const std::string value = env(name);
    return splitOn(value.empty() ? fallback : value, ':');
}

std::string home() {
    return env("HOME");
}

// The user's own folder of a kind: the variable's, else its place in the home folder.
std::vector<std::string> userFolder(const char* variable, const char* underHome) {
    const std::string set = env(variable);
    if (!set.empty()) return {set};
    if (!home().empty()) return {home() + underHome};
    return {};
}

// The folders that hold desktop entries, the user's first.
std::vector<std::string> applicationFolders() {
    std::vector<std::string> result = userFolder("XDG_DATA_HOME", "/.local/share");
    for (const std::string& dir : folders("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        result.push_back(dir);
    for (std::string& dir : result)
        dir += "/applications";
    return result;
}

// The association lists, the user's first.
std::vector<std::string> associationLists() {
    std::vector<std::string> result = userFolder("XDG_CONFIG_HOME", "/.config");
    for (std::string& dir : result)
        dir += "/mimeapps.list";
    for (const std::string& dir : folders("XDG_CONFIG_DIRS", "/etc/xdg"))
        result.push_back(dir + "/mimeapps.list");
    for (const std::string& dir : applicationFolders()) {
        result.push_back(dir + "/mimeapps.list");
        result.push_back(dir + "/defaults.list");
        result.push_back(dir + "/mimeinfo.cache");
    }
    return result;
}

// The file of a desktop entry id ("vlc.desktop", "kde4-dragon.desktop" for kde4/dragon.desktop).
std::string entryFile(const std::string& id) {
    for (const std::string& dir : applicationFolders()) {
        std::string candidate = dir + "/" + id;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
        for (std::size_t dash = id.find('-'); dash != std::string::npos;
             dash = id.find('-', dash + 1)) {
            std::string nested = id;
            nested[dash] = '/';
            candidate = dir + "/" + nested;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return {};
}

struct Entry {
    bool Runnable = false; // it has a command and is not hidden
    std::vector<std::string> Types;
};

Entry readEntry(const std::string& file) {
    Entry entry;
    std::ifstream in(file);
    bool main = false, hidden = false, command = false;
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            main = line == "[Desktop Entry]";
            continue;
        }
        if (!main) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, eq)), value = trimmed(line.substr(eq + 1));
        if (key == "Exec")
            command = !value.empty();
        else if (key == "Hidden")
            hidden = value == "true";
        else if (key == "MimeType")
            entry.Types = splitOn(value, ';');
    }
    entry.Runnable = command && !hidden;
    return entry;
}

bool runnable(const std::string& id) {
    const std::string file = entryFile(id);
    return !file.empty() && readEntry(file).Runnable;
}

// The type's name, its aliases and the types it is a kind of: a player of video/mp4 does not
// take an AVI, but a desktop may hand a file to a program of one of its parent types.
std::set<std::string> typesOf(const std::string& path) {
    std::set<std::string> types;
    const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(QString::fromStdString(path));
    if (!type.isValid()) return types;
    QStringList names = type.aliases();
    names << type.name() << type.allAncestors();
    for (const QString& name : names)
        types.insert(name.toStdString());
    return types;
}

bool typeMatches(const std::string& pattern, const std::set<std::string>& types) {
    if (types.count(pattern)) return true;
    // mailcap's "video/*".
    if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, "/*") == 0) {
        const std::string major = pattern.substr(0, pattern.size() - 1);
        for (const std::string& type : types)
            if (type.compare(0, major.size(), major) == 0) return true;
    }
    return false;
}

// A mailcap entry the launcher's last resort before a web browser would run.
std::string mailcapProgram(const std::set<std::string>& types) {
    const std::string run = FindProgramOnPath("run-mailcap");
    if (run.empty()) return {};
    std::string list = env("MAILCAPS");
    if (list.empty())
        list = home() + "/.mailcap:/etc/mailcap:/usr/etc/mailcap:/usr/local/etc/mailcap";
    for (const std::string& file : splitOn(list, ':')) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            line = trimmed(line);
            if (line.empty() || line[0] == '#') continue;
            const std::vector<std::string> fields = splitOn(line, ';');
            if (fields.size() < 2 || trimmed(fields[1]).empty()) continue;
            if (typeMatches(trimmed(fields[0]), types)) return trimmed(fields[1]);
        }
    }
    return {};
}

} // namespace

std::string DesktopProgramFor(const std::string& path) {
    const std::set<std::string> types = typesOf(path);
    if (types.empty()) return {};
    std::set<std::string> removed;
    // The association lists: chosen and added programs, and those the user took away.
    for (const std::string& file : associationLists()) {
        std::ifstream in(file);
        std::string section;
        for (std::string line; std::getline(in, line);) {
            line = trimmed(line);
            if (line.empty() || line[0] == '#') continue;
            if (line[0] == '[') {
                section = line;
                continue;
            }
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos || !types.count(trimmed(line.substr(0, eq)))) continue;
            for (const std::string& id : splitOn(trimmed(line.substr(eq + 1)), ';')) {
                if (section == "[Removed Associations]")
                    removed.insert(id);
                else if (!removed.count(id) && runnable(id))
                    return id;
            }
        }
    }
    // The entries themselves, for a desktop whose cache of them was never built.
    for (const std::string& dir : applicationFolders()) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() != ".desktop") continue;
            const Entry entry = readEntry(it->path().string());
            if (!entry.Runnable) continue;
            std::string id = fs::relative(it->path(), dir, ec).string();
            for (char& c : id)
                if (c == '/') c = '-';
            if (removed.count(id)) continue;
            for (const std::string& type : entry.Types)
                if (types.count(type)) return id;
        }
    }
    return mailcapProgram(types);
}
