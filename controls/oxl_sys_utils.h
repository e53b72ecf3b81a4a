#pragma once
// Named shared-memory views with reference counts, over the platform's POSIX shared memory, and
// the lock that guards their list.

#include <cstdint>
#include <string_view>

#include "controls/oxl_synch.h"

constexpr std::uint32_t FILE_MAP_COPY = 0x0001;
constexpr std::uint32_t FILE_MAP_WRITE = 0x0002;
constexpr std::uint32_t FILE_MAP_READ = 0x0004;
constexpr std::uint32_t FILE_MAP_ALL_ACCESS = 0xF001F;

// A critical section entered by taking a reference and left by dropping it.
class TOxlIntfCriticalSection {
public:
    void AddRef() { section_.Enter(); }
    void Release() { section_.Leave(); }

private:
    TOxlCriticalSection section_;
};

// Holding one is holding the lock; an empty one holds nothing.
class TOxlLockReference {
public:
    TOxlLockReference() = default;
    explicit TOxlLockReference(TOxlIntfCriticalSection* section) : section_(section) {
        if (section_) section_->AddRef();
    }
    ~TOxlLockReference() {
        if (section_) section_->Release();
    }
    TOxlLockReference(TOxlLockReference&& other) noexcept : section_(other.section_) {
        other.section_ = nullptr;
    }
    TOxlLockReference& operator=(TOxlLockReference&&) = delete;
    TOxlLockReference(const TOxlLockReference&) = delete;
    TOxlLockReference& operator=(const TOxlLockReference&) = delete;

    explicit operator bool() const { return section_ != nullptr; }

private:
    TOxlIntfCriticalSection* section_ = nullptr;
};

// The process's lock of the shared-memory list, created on first use; empty once the module's
// shutdown has begun.
TOxlLockReference SharedMemoryListLock();
// The module's shutdown: closes the views still open (as the end of the process would), frees
// the lock and forbids a new one.
void FinalizeSharedMemoryListLock();

// Maps the named memory into memory: 0 when this call created it, ERROR_ALREADY_EXISTS (183)
// when it existed or was open in this process already (same view, one more reference). Names
// compare without letter case. size 0 for a missing name raises ESharedMemError
// "The MMF named "name" cannot be created empty"; failures of the system raise EOSError.
std::uint32_t OpenSharedMemory(void*& memory, std::string_view name, std::uint32_t size,
                               std::uint32_t desiredAccess);
// Drops one reference to the view; the last one unmaps it. False, memory unchanged, when memory
// is no view of this list; true (memory cleared) otherwise and for a null memory.
bool CloseSharedMemory(void*& memory);
