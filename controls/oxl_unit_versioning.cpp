#include "controls/oxl_unit_versioning.h"

#include <algorithm>
#include <map>
#include <unistd.h>

#include "controls/oxl_sys_utils.h"

namespace {

// The named four-byte blocks, process-local (see the header). Never freed: module shutdowns may
// run after every other static object of the program is gone.
struct TLocalBlock {
    std::uintptr_t value = 0;
    int references = 0;
};
std::mutex blocksGuard;
std::map<std::string, TLocalBlock>& LocalBlocks() {
    static auto* blocks = new std::map<std::string, TLocalBlock>;
    return *blocks;
}

std::uintptr_t* OpenLocalBlock(const std::string& name) {
    std::lock_guard<std::mutex> lock(blocksGuard);
    TLocalBlock& block = LocalBlocks()[name];
    ++block.references;
    return &block.value;
}

void CloseLocalBlock(std::uintptr_t* view) {
    std::lock_guard<std::mutex> lock(blocksGuard);
    auto& blocks = LocalBlocks();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if (&it->second.value == view) {
            if (--it->second.references <= 0) blocks.erase(it);
            return;
        }
}

// Holds a mutex until the scope ends, also on an exception.
class TMutexHold {
public:
    explicit TMutexHold(TOxlMutex& mutex) : mutex_(mutex) { mutex_.WaitFor(INFINITE); }
    ~TMutexHold() { mutex_.Release(); }
    TMutexHold(const TMutexHold&) = delete;
    TMutexHold& operator=(const TMutexHold&) = delete;

private:
    TOxlMutex& mutex_;
};

const int mainInstanceAnchor = 0;

} // namespace

TModuleInstance MainInstance() {
    return reinterpret_cast<TModuleInstance>(&mainInstanceAnchor);
}

std::uint32_t GetCurrentProcessId() {
    return static_cast<std::uint32_t>(getpid());
}

std::string UnitVersioningMutexName(std::uint32_t processId) {
    return "MutexDAZ_UnitVersioning_" + std::to_string(processId);
}

std::string UnitVersioningBlockName(std::uint32_t processId) {
    return "ShmDAZ_UnitVersioning_" + std::to_string(processId);
}

// ---- TUnitVersioning ---------------------------------------------------------------------------

void TUnitVersioningModule::Add(const TUnitVersionInfo* info) {
    for (const auto& item : items_)
        if (item->Info() == info) return;
    items_.push_back(std::make_unique<TUnitVersion>(info));
}

TUnitVersioning::~TUnitVersioning() = default;

void TUnitVersioning::Add(TModuleInstance instance, const TUnitVersionInfo* info) {
    for (const auto& module : modules_)
        if (module->Instance() == instance) {
            module->Add(info);
            return;
        }
    modules_.push_back(std::make_unique<TUnitVersioningModule>(instance));
    modules_.back()->Add(info);
}

void TUnitVersioning::DropModule(TModuleInstance instance) {
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it)
        if ((*it)->Instance() == instance) {
            modules_.erase(std::next(it).base());
            break;
        }
    for (const auto& provider : providers_)
        provider->ReleaseModuleVersionInfo(instance);
}

void TUnitVersioning::AddProvider(std::unique_ptr<TUnitVersionInfoProvider> provider) {
    providers_.push_back(std::move(provider));
}

// ---- TUnitVersionRegistryLink ------------------------------------------------------------------

// A copy that goes away without its shutdown leaves the registry to the others, unless it made it.
TUnitVersionRegistryLink::~TUnitVersionRegistryLink() {
    if (registryFinalized_) return;
    if (ownsRegistry_)
        FinalizeUnitVersionRegistry();
    else if (sharedView_)
        CloseLocalBlock(sharedView_);
}

TUnitVersioning* TUnitVersionRegistryLink::SharedUnitVersionRegistry() {
    if (registryFinalized_) return nullptr;
    if (!registryMutex_)
        registryMutex_ = std::make_unique<TOxlMutex>(false, UnitVersioningMutexName(processId_));
    if (!registry_) {
        TMutexHold hold(*registryMutex_);
        if (!sharedView_) sharedView_ = OpenLocalBlock(UnitVersioningBlockName(processId_));
        if (sharedView_) {
            registry_ = reinterpret_cast<TUnitVersioning*>(*sharedView_);
            if (!registry_) {
                registry_ = new TUnitVersioning;
                *sharedView_ = reinterpret_cast<std::uintptr_t>(registry_);
                ownsRegistry_ = true;
            }
        } else {
            registry_ = new TUnitVersioning;
            ownsRegistry_ = true;
        }
    } else if (sharedView_) {
        TMutexHold hold(*registryMutex_);
        registry_ = reinterpret_cast<TUnitVersioning*>(*sharedView_);
    }
    return registry_;
}

void TUnitVersionRegistryLink::AddUnitVersionRecord(TModuleInstance instance,
                                                    const TUnitVersionInfo* info) {
    if (TUnitVersioning* registry = SharedUnitVersionRegistry()) registry->Add(instance, info);
}

void TUnitVersionRegistryLink::RemoveUnitVersionModule(TModuleInstance instance) {
    if (TUnitVersioning* registry = SharedUnitVersionRegistry()) registry->DropModule(instance);
}

void TUnitVersionRegistryLink::FinalizeUnitVersionRegistry() {
    registryFinalized_ = true;
    try {
        if (sharedView_) {
            if (registryMutex_) {
                TMutexHold hold(*registryMutex_);
                *sharedView_ = 0;
                CloseLocalBlock(sharedView_);
            } else {
                *sharedView_ = 0;
                CloseLocalBlock(sharedView_);
            }
            sharedView_ = nullptr;
        }
        if (registry_ && ownsRegistry_) delete registry_;
    } catch (...) {
        // finalization never fails the shutdown
    }
    registry_ = nullptr;
    ownsRegistry_ = false;
    registryMutex_.reset();
}

// ---- the program's copy ------------------------------------------------------------------------

namespace {

// Never destroyed for the same reason as the blocks.
TUnitVersionRegistryLink& ProgramLink() {
    static auto* link = new TUnitVersionRegistryLink;
    return *link;
}

} // namespace

TUnitVersioning* SharedUnitVersionRegistry() {
    return ProgramLink().SharedUnitVersionRegistry();
}

void AddUnitVersionRecord(TModuleInstance instance, const TUnitVersionInfo* info) {
    ProgramLink().AddUnitVersionRecord(instance, info);
}

void RemoveUnitVersionModule(TModuleInstance instance) {
    ProgramLink().RemoveUnitVersionModule(instance);
}

void FinalizeUnitVersionRegistry() {
    ProgramLink().FinalizeUnitVersionRegistry();
}

// ---- the modules' records and their start-up and shutdown
// ----------------------------------------

namespace {

TUnitVersionInfo MakeRecord(const char* unit) {
    TUnitVersionInfo info;
    info.SourceKeyword = std::string("$URL: lumetra/controls/") + unit + " $";
    info.RevisionKeyword = "$Revision: 1 $";
    info.DateKeyword = "$Date: 2024-01-01 $";
    info.SourceFolder = "controls";
    return info;
}

} // namespace

const std::vector<TOxlModuleRecord>& OxlModuleRecords() {
    static const char* const names[] = {
        "OxlResources",   "OxlBase",     "OxlWin32",          "OxlLogic",    "OxlStringConversions",
        "OxlCharsets",    "Oxl8087",     "OxlIniFiles",       "OxlSysInfo",  "OxlUnicode",
        "OxlWideStrings", "OxlRegistry", "OxlSynch",          "OxlMath",     "OxlStreams",
        "OxlAnsiStrings", "OxlStrings",  "OxlShell",          "OxlSecurity", "OxlDateTime",
        "OxlFileUtils",   "OxlConsole",  "OxlUnitVersioning", "OxlSysUtils", "OxlRTTI",
        "OxlMime"};
    // Never freed: the records must outlive every module's shutdown.
    static auto* records = [] {
        auto* list = new std::vector<TOxlModuleRecord>;
        for (const char* name : names)
            list->push_back({name, new TUnitVersionInfo(MakeRecord(name))});
        return list;
    }();
    return *records;
}

namespace {

// Start-up registers every module in order; shutdown runs in reverse: the modules after
// OxlUnitVersioning unregister, its own shutdown finalizes the registry (and the shared-memory
// list's lock goes with OxlSysUtils), and the earlier modules then find it finalized.
struct TOxlModuleLifetime {
    TOxlModuleLifetime() {
        for (const TOxlModuleRecord& m : OxlModuleRecords())
            AddUnitVersionRecord(MainInstance(), m.Info);
    }
    ~TOxlModuleLifetime() {
        const auto& records = OxlModuleRecords();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            const std::string name = it->Name;
            RemoveUnitVersionModule(MainInstance());
            if (name == "OxlSysUtils") FinalizeSharedMemoryListLock();
            if (name == "OxlUnitVersioning") FinalizeUnitVersionRegistry();
        }
    }
};
const TOxlModuleLifetime oxlModuleLifetime;

} // namespace
