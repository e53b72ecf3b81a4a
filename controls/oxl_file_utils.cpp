#include "controls/oxl_file_utils.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "controls/oxl_strings.h"
#include "platform/core/files.h"

bool IsDirectory(std::string_view path) {
    return !path.empty() && DirectoryExists(path);
}

bool IsExistingFile(std::string_view path) {
    return !path.empty() && FileExists(path);
}

std::string ExtractFileDrive(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // the server and share components
        std::size_t i = path.find('\\', 2);
        if (i == std::string_view::npos) return std::string(path);
        i = path.find('\\', i + 1);
        return std::string(path.substr(0, i));
    }
    return {};
}

std::string LongPathName(std::string_view path) {
    if (CompareCharRange(path, "\\\\", 1, 2, true) == 0) return std::string(path);
    const std::string drive = ExtractFileDrive(path);
    if (drive.empty()) return std::string(path);
    std::string result = drive;
    std::string_view rest = path.size() > drive.size() ? path.substr(drive.size() + 1) : "";
    while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        result += "\\";
        result += component;
    }
    return result;
}

namespace {

std::mutex shellGuard;
std::set<void*>& ShellBlocks() {
    static auto* blocks = new std::set<void*>;
    return *blocks;
}

} // namespace

void* ShellAlloc(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(shellGuard);
    ShellBlocks().insert(block);
    return block;
}

bool FreeShellAllocated(void*& item) {
    if (!item) return true;
    {
        std::lock_guard<std::mutex> lock(shellGuard);
        if (ShellBlocks().erase(item) == 0) return false;
    }
    std::free(item);
    item = nullptr;
    return true;
}
