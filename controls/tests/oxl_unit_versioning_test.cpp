#include "controls/oxl_unit_versioning.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "controls/oxl_sys_utils.h"
#include "platform/core/shared_memory.h"

namespace {

const TUnitVersionInfo recordA{"$URL: a $", "$Revision: 1 $", "$Date: x $", "a", "", nullptr};
const TUnitVersionInfo recordB{"$URL: b $", "$Revision: 2 $", "$Date: y $", "b", "", nullptr};

std::vector<const TUnitVersionInfo*> InfosOf(const TUnitVersioningModule& module) {
    std::vector<const TUnitVersionInfo*> infos;
    for (const auto& item : module.Items())
        infos.push_back(item->Info());
    return infos;
}

TEST(UnitVersioning, DuplicatesAndInstances) {
    TUnitVersioning registry;
    registry.Add(1, &recordA);
    registry.Add(1, &recordA); // the same record again: still one entry
    registry.Add(1, &recordB);
    registry.Add(2, &recordA); // a second instance gets its own module entry
    ASSERT_EQ(registry.Modules().size(), 2u);
    EXPECT_EQ(registry.Modules()[0]->Instance(), 1u);
    EXPECT_EQ(InfosOf(*registry.Modules()[0]),
              (std::vector<const TUnitVersionInfo*>{&recordA, &recordB}));
    EXPECT_EQ(InfosOf(*registry.Modules()[1]), (std::vector<const TUnitVersionInfo*>{&recordA}));

    struct Recorder : TUnitVersionInfoProvider {
        std::vector<TModuleInstance>* told;
        explicit Recorder(std::vector<TModuleInstance>* t) : told(t) {}
        void ReleaseModuleVersionInfo(TModuleInstance instance) override {
            told->push_back(instance);
        }
    };
    std::vector<TModuleInstance> told;
    registry.AddProvider(std::make_unique<Recorder>(&told));
    registry.DropModule(1);
    registry.DropModule(7); // unknown: providers still hear of it
    ASSERT_EQ(registry.Modules().size(), 1u);
    EXPECT_EQ(registry.Modules()[0]->Instance(), 2u);
    EXPECT_EQ(told, (std::vector<TModuleInstance>{1, 7}));
}

TEST(UnitVersioning, TheProgramRegisteredEveryModuleAtStartUp) {
    TUnitVersioning* registry = SharedUnitVersionRegistry();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->Modules().size(), 1u);
    EXPECT_EQ(registry->Modules()[0]->Instance(), MainInstance());
    EXPECT_EQ(registry->Modules()[0]->Items().size(), 26u);
    EXPECT_EQ(OxlModuleRecords().size(), 26u);

    // A second copy of the library in this process joins the same registry.
    {
        TUnitVersionRegistryLink copy;
        EXPECT_EQ(copy.SharedUnitVersionRegistry(), registry);
        EXPECT_FALSE(copy.OwnsRegistry());
    }
    // Its going away leaves the registry to the program.
    EXPECT_EQ(SharedUnitVersionRegistry(), registry);
}

TEST(UnitVersioning, NamesCarryTheProcessId) {
    EXPECT_EQ(UnitVersioningMutexName(4711), "MutexDAZ_UnitVersioning_4711");
    EXPECT_EQ(UnitVersioningBlockName(4711), "ShmDAZ_UnitVersioning_4711");
    EXPECT_EQ(UnitVersioningBlockName(GetCurrentProcessId()),
              "ShmDAZ_UnitVersioning_" + std::to_string(getpid()));
}

TEST(UnitVersioning, FirstCopyOwnsFinalizedRegistryRefusesQuietly) {
    // Another process id stands for a process of its own, apart from the program's registry.
    const std::uint32_t pid = GetCurrentProcessId() + 1000000;
    TUnitVersionRegistryLink first(pid);
    TUnitVersionRegistryLink second(pid);
    first.AddUnitVersionRecord(5, &recordA);
    EXPECT_TRUE(first.OwnsRegistry());
    second.AddUnitVersionRecord(5, &recordB);
    EXPECT_FALSE(second.OwnsRegistry());
    TUnitVersioning* registry = first.SharedUnitVersionRegistry();
    ASSERT_EQ(second.SharedUnitVersionRegistry(), registry);
    EXPECT_EQ(InfosOf(*registry->Modules()[0]),
              (std::vector<const TUnitVersionInfo*>{&recordA, &recordB}));

    first.FinalizeUnitVersionRegistry();
    EXPECT_TRUE(first.RegistryFinalized());
    EXPECT_NO_THROW(first.AddUnitVersionRecord(5, &recordA));
    EXPECT_NO_THROW(first.RemoveUnitVersionModule(5));
    EXPECT_EQ(first.SharedUnitVersionRegistry(), nullptr);
    // The other copy rereads the block and no longer reaches the freed registry.
    EXPECT_EQ(second.SharedUnitVersionRegistry(), nullptr);
}

TEST(OxlSynch, NamedMutexIsOneLockPerName) {
    TOxlMutex a(false, "LumetraTestMutex");
    TOxlMutex b(false, "LumetraTestMutex");
    TOxlMutex other(false, "LumetraTestMutex2");
    EXPECT_FALSE(a.Existed());
    EXPECT_TRUE(b.Existed());
    EXPECT_FALSE(other.Existed());

    EXPECT_EQ(a.WaitFor(INFINITE), waitSignaled);
    EXPECT_EQ(b.WaitFor(0), waitSignaled); // recursive for its owner
    TOxlWaitResult seen = waitError, otherSeen = waitError;
    bool releasedByStranger = true;
    std::thread([&] {
        seen = b.WaitFor(20);
        otherSeen = other.WaitFor(0);
        other.Release();
        releasedByStranger = a.Release();
    }).join();
    EXPECT_EQ(seen, waitTimeout);
    EXPECT_EQ(otherSeen, waitSignaled);
    EXPECT_FALSE(releasedByStranger);
    EXPECT_TRUE(a.Release());
    EXPECT_TRUE(b.Release());
    EXPECT_FALSE(a.Release());
    std::thread([&] {
        seen = b.WaitFor(1000);
        b.Release();
    }).join();
    EXPECT_EQ(seen, waitSignaled);
}

bool LeftInDevShm(const std::string& name) {
    const std::string object = TSharedMemory::ObjectName(name).substr(1);
    return std::filesystem::exists("/dev/shm/" + object);
}

TEST(OxlSharedMemory, OneViewPerNameWhateverTheCase) {
    const std::string name = "LumetraTest.View." + std::to_string(getpid());
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(OpenSharedMemory(first, name, 64, FILE_MAP_ALL_ACCESS), 0u);
    std::memcpy(first, "hello", 6);
    ASSERT_EQ(OpenSharedMemory(second, upper, 64, FILE_MAP_ALL_ACCESS), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(second, first);

    void* kept = second;
    EXPECT_TRUE(CloseSharedMemory(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_STREQ(static_cast<const char*>(kept), "hello"); // still mapped
    EXPECT_TRUE(LeftInDevShm(name));
    EXPECT_TRUE(CloseSharedMemory(second));
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(LeftInDevShm(name));

    EXPECT_FALSE(CloseSharedMemory(kept)); // no longer a view of the list
    EXPECT_EQ(kept, kept);
    void* none = nullptr;
    EXPECT_TRUE(CloseSharedMemory(none));
}

TEST(OxlSharedMemory, ANameMadeElsewhereOpensWithItsSize) {
    const std::string name = "LumetraTest.Elsewhere." + std::to_string(getpid());
    bool existed = true;
    auto elsewhere = TSharedMemory::Create(name, 32, TSharedMemoryAccess::smWrite, existed);
    EXPECT_FALSE(existed);
    std::memcpy(elsewhere->View(), "shared", 7);

    void* view = nullptr;
    ASSERT_EQ(OpenSharedMemory(view, name, 0, FILE_MAP_READ), ERROR_ALREADY_EXISTS);
    EXPECT_STREQ(static_cast<const char*>(view), "shared");
    EXPECT_TRUE(CloseSharedMemory(view));
    EXPECT_TRUE(LeftInDevShm(name)); // the other opener still holds it
    elsewhere.reset();
    EXPECT_FALSE(LeftInDevShm(name));
}

TEST(OxlSharedMemory, EmptySizeForAMissingName) {
    const std::string name = "LumetraTest.Missing." + std::to_string(getpid());
    void* view = reinterpret_cast<void*>(1);
    try {
        OpenSharedMemory(view, name, 0, FILE_MAP_ALL_ACCESS);
        FAIL() << "no error";
    } catch (const ESharedMemError& e) {
        EXPECT_EQ(std::string(e.what()), "The MMF named \"" + name + "\" cannot be created empty");
    }
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(LeftInDevShm(name));
}

TEST(OxlSharedMemory, ListLockIsOneRecursiveLock) {
    TOxlLockReference outer = SharedMemoryListLock();
    ASSERT_TRUE(outer);
    TOxlLockReference inner = SharedMemoryListLock(); // the same thread takes it again
    EXPECT_TRUE(inner);
    bool taken = false;
    std::thread t([&] {
        TOxlLockReference other = SharedMemoryListLock();
        taken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    { TOxlLockReference drop = std::move(inner); }
    { TOxlLockReference drop = std::move(outer); }
    t.join();
    EXPECT_TRUE(taken);
}

} // namespace
