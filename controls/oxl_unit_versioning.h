#pragma once
// The unit-version registry: every module of the utility library records its version at
// start-up. The registry is process-local: the named mutex and the named four-byte block that
// let copies of the library in one process find a single registry are process-wide objects of
// this program (a static program holds one copy, and objects in /dev/shm would outlive a crashed
// run), but the algorithm that joins copies is kept, so a second copy (a second
// TUnitVersionRegistryLink) joins the first one's registry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/oxl_synch.h"

// A module instance handle.
using TModuleInstance = std::uintptr_t;

// The instance handle of this program.
TModuleInstance MainInstance();

// One constant per module, never copied by the registry.
struct TUnitVersionInfo {
    std::string SourceKeyword;
    std::string RevisionKeyword;
    std::string DateKeyword;
    std::string SourceFolder;
    std::string Remarks;
    void* UserData = nullptr;
};

class TUnitVersion {
public:
    explicit TUnitVersion(const TUnitVersionInfo* info) : info_(info) {}
    const TUnitVersionInfo* Info() const { return info_; }

private:
    const TUnitVersionInfo* info_;
};

class TUnitVersioningModule {
public:
    explicit TUnitVersioningModule(TModuleInstance instance) : instance_(instance) {}
    TModuleInstance Instance() const { return instance_; }
    // In registration order.
    const std::vector<std::unique_ptr<TUnitVersion>>& Items() const { return items_; }
    // Appends a version for info unless that very record is there already.
    void Add(const TUnitVersionInfo* info);

private:
    TModuleInstance instance_;
    std::vector<std::unique_ptr<TUnitVersion>> items_;
};

// Told of every module dropped from the registry.
class TUnitVersionInfoProvider {
public:
    virtual ~TUnitVersionInfoProvider() = default;
    virtual void ReleaseModuleVersionInfo(TModuleInstance instance) = 0;
};

class TUnitVersioning {
public:
    TUnitVersioning() = default;
    virtual ~TUnitVersioning();
    TUnitVersioning(const TUnitVersioning&) = delete;
    TUnitVersioning& operator=(const TUnitVersioning&) = delete;

    // Virtual so that another copy of the library reaches this instance's code.
    virtual void Add(TModuleInstance instance, const TUnitVersionInfo* info);
    // Drops the last module entry of that instance, then tells every provider.
    virtual void DropModule(TModuleInstance instance);

    const std::vector<std::unique_ptr<TUnitVersioningModule>>& Modules() const { return modules_; }
    void AddProvider(std::unique_ptr<TUnitVersionInfoProvider> provider);

private:
    std::vector<std::unique_ptr<TUnitVersioningModule>> modules_;
    std::vector<std::unique_ptr<TUnitVersionInfoProvider>> providers_;
};

// The names of a process's registry mutex and block: a fixed prefix and the decimal process id.
std::string UnitVersioningMutexName(std::uint32_t processId);
std::string UnitVersioningBlockName(std::uint32_t processId);
std::uint32_t GetCurrentProcessId();

// One copy of the library's way to the registry of a process (this one unless another id is
// given, which tests use to stand for a separate process).
class TUnitVersionRegistryLink {
public:
    explicit TUnitVersionRegistryLink(std::uint32_t processId = GetCurrentProcessId())
        : processId_(processId) {}
    ~TUnitVersionRegistryLink();
    TUnitVersionRegistryLink(const TUnitVersionRegistryLink&) = delete;
    TUnitVersionRegistryLink& operator=(const TUnitVersionRegistryLink&) = delete;

    // The registry in use, created by the first copy to ask; null once finalized. Raises
    // EOxlMutexError when the mutex cannot be created.
    TUnitVersioning* SharedUnitVersionRegistry();
    void AddUnitVersionRecord(TModuleInstance instance, const TUnitVersionInfo* info);
    void RemoveUnitVersionModule(TModuleInstance instance);
    // Clears the block, frees the registry when this copy made it, and refuses every later
    // registration. Failures are swallowed.
    void FinalizeUnitVersionRegistry();

    bool OwnsRegistry() const { return ownsRegistry_; }
    bool RegistryFinalized() const { return registryFinalized_; }

private:
    std::uint32_t processId_;
    std::unique_ptr<TOxlMutex> registryMutex_;
    std::uintptr_t* sharedView_ = nullptr;
    TUnitVersioning* registry_ = nullptr;
    bool ownsRegistry_ = false;
    bool registryFinalized_ = false;
};

// The program's own copy: the calls every module makes at start-up and shutdown.
TUnitVersioning* SharedUnitVersionRegistry();
void AddUnitVersionRecord(TModuleInstance instance, const TUnitVersionInfo* info);
void RemoveUnitVersionModule(TModuleInstance instance);
void FinalizeUnitVersionRegistry();

// The modules of the utility library that record a version, in start-up order.
struct TOxlModuleRecord {
    const char* Name;
    const TUnitVersionInfo* Info;
};
const std::vector<TOxlModuleRecord>& OxlModuleRecords();
