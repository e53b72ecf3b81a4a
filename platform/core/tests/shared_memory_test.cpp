#include "platform/core/shared_memory.h"

#include <cstring>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/exception.h"

namespace {

bool InDevShm(const std::string& name) {
    return std::filesystem::exists("/dev/shm/" + TSharedMemory::ObjectName(name).substr(1));
}

TEST(SharedMemory, NamesFoldCaseAndEscapeSlashes) {
    EXPECT_EQ(TSharedMemory::ObjectName("Shm_A/b%c"), "/lumetra-shm.shm_a%2Fb%25c");
    EXPECT_EQ(TSharedMemory::ObjectName("ABC"), TSharedMemory::ObjectName("abc"));
}

TEST(SharedMemory, AnotherProcessSeesTheSameBytesAndTheLastCloseRemovesIt) {
    const std::string name = "LumetraCoreTest." + std::to_string(getpid());
    bool existed = true;
    auto memory = TSharedMemory::Create(name, 100, TSharedMemoryAccess::smWrite, existed);
    ASSERT_FALSE(existed);
    EXPECT_EQ(memory->Size(), 100u);
    EXPECT_EQ(static_cast<const char*>(memory->View())[99], 0);

    const pid_t child = fork();
    if (child == 0) {
        // The child opens the name in other letters, writes, and leaves it to the parent.
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        bool childExisted = false;
        auto view = TSharedMemory::Create(upper, 100, TSharedMemoryAccess::smWrite, childExisted);
        std::memcpy(view->View(), "from child", 11);
        const bool ok = childExisted;
        view.reset();
        _exit(ok ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(static_cast<const char*>(memory->View()), "from child");
    EXPECT_TRUE(InDevShm(name)); // the child's close was not the last

    auto again = TSharedMemory::Open(name, 0, TSharedMemoryAccess::smRead);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Size(), 100u);
    EXPECT_THROW(TSharedMemory::Open(name, 101, TSharedMemoryAccess::smRead), EOSError);
    memory.reset();
    EXPECT_TRUE(InDevShm(name));
    again.reset();
    EXPECT_FALSE(InDevShm(name));
    EXPECT_EQ(TSharedMemory::Open(name, 0, TSharedMemoryAccess::smRead), nullptr);
}

TEST(SharedMemory, CopyAccessKeepsChangesPrivate) {
    const std::string name = "LumetraCoreCopy." + std::to_string(getpid());
    bool existed = false;
    auto shared = TSharedMemory::Create(name, 8, TSharedMemoryAccess::smWrite, existed);
    auto copy = TSharedMemory::Open(name, 8, TSharedMemoryAccess::smCopy);
    std::memcpy(copy->View(), "mine", 5);
    EXPECT_EQ(static_cast<const char*>(shared->View())[0], 0);
    EXPECT_THROW(TSharedMemory::Create(name, 0, TSharedMemoryAccess::smWrite, existed), EOSError);
}

} // namespace
