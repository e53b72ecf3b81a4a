#include "controls/oxl_sys_utils.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "controls/oxl_sys_info.h"
#include "platform/core/shared_memory.h"
#include "platform/core/text.h"

namespace {

std::atomic<TOxlIntfCriticalSection*> listLock{nullptr};
std::atomic<bool> listLockFinalized{false};

struct TSharedMemoryEntry {
    std::string Name;
    std::unique_ptr<TSharedMemory> Handle;
    void* Memory = nullptr;
    std::int32_t References = 0;
};

// Newest first. Heap-held so that it outlives the program's other static objects.
std::vector<TSharedMemoryEntry>& SharedMemoryList() {
    static auto* list = new std::vector<TSharedMemoryEntry>;
    return *list;
}

TSharedMemoryAccess AccessOf(std::uint32_t desiredAccess) {
    if (desiredAccess == FILE_MAP_COPY) return TSharedMemoryAccess::smCopy;
    if (desiredAccess & FILE_MAP_WRITE) return TSharedMemoryAccess::smWrite;
    return TSharedMemoryAccess::smRead;
}

} // namespace

TOxlLockReference SharedMemoryListLock() {
    TOxlIntfCriticalSection* section = listLock.load();
    if (!section) {
        if (listLockFinalized.load()) return {};
        auto* fresh = new TOxlIntfCriticalSection;
        if (listLock.compare_exchange_strong(section, fresh))
            section = fresh;
        else
            delete fresh; // another thread stored its own first
    }
    return TOxlLockReference(section);
}

void FinalizeSharedMemoryListLock() {
    listLockFinalized = true;
    {
        TOxlLockReference lock = SharedMemoryListLock();
        SharedMemoryList().clear();
    }
    delete listLock.exchange(nullptr);
}

std::uint32_t OpenSharedMemory(void*& memory, std::string_view name, std::uint32_t size,
                               std::uint32_t desiredAccess) {
    memory = nullptr;
    if (WindowsVersionCode() <= 9 && (name.empty() || name.find('\\') != std::string_view::npos))
        throw ESharedMemError("Invalid MMF name \"" + std::string(name) + "\"");
    TOxlLockReference lock = SharedMemoryListLock();
    auto& list = SharedMemoryList();
    for (TSharedMemoryEntry& entry : list)
        if (AnsiSameText(entry.Name, name)) {
            ++entry.References;
            memory = entry.Memory;
            return ERROR_ALREADY_EXISTS;
        }
    const TSharedMemoryAccess access = AccessOf(desiredAccess);
    std::uint32_t result = ERROR_ALREADY_EXISTS;
    std::unique_ptr<TSharedMemory> handle = TSharedMemory::Open(name, size, access);
    if (!handle) {
        if (size == 0)
            throw ESharedMemError("The MMF named \"" + std::string(name) +
                                  "\" cannot be created empty");
        bool existed = false;
        handle = TSharedMemory::Create(name, size, access, existed);
        result = existed ? ERROR_ALREADY_EXISTS : 0;
    }
    TSharedMemoryEntry entry;
    entry.Name = std::string(name);
    entry.Memory = handle->View();
    entry.Handle = std::move(handle);
    entry.References = 1;
    list.insert(list.begin(), std::move(entry));
    memory = list.front().Memory;
    return result;
}

bool CloseSharedMemory(void*& memory) {
    if (!memory) return true;
    TOxlLockReference lock = SharedMemoryListLock();
    auto& list = SharedMemoryList();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Memory == memory) {
            if (it->References < 2)
                list.erase(it);
            else
                --it->References;
            memory = nullptr;
            return true;
        }
    return false;
}
