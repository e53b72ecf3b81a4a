#include "platform/core/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/tests/safe_file_failure.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

TEST(SafeFile, CommitReplacesAndDiscardKeepsTheOldFile) {
    TempDir dir;
    const std::string name = dir / "target.txt";
    TempDir::WriteAll(name, "old");
    {
        TSafeFileWriter w(name);
        w.WriteBuffer("half", 4);
        EXPECT_EQ(TempDir::ReadAll(name), "old"); // invisible until committed
    }
    EXPECT_EQ(TempDir::ReadAll(name), "old");
    EXPECT_EQ(dir.EntryCount(), 1u);

    WriteFileAtomically(name, "new content");
    EXPECT_EQ(TempDir::ReadAll(name), "new content");
    EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(SafeFile, FailuresRaiseAndLeaveTheTargetIntact) {
    TempDir dir;
    const std::string name = dir / "target.txt";
    TempDir::WriteAll(name, "precious");
    {
        TSafeFileWriter w(name);
        SafeFileFailure full(ENOSPC);
        EXPECT_THROW(w.WriteBuffer("new", 3), EWriteError);
        EXPECT_THROW(w.Commit(), EWriteError); // a failed writer cannot be committed
    }
    {
        TSafeFileWriter w(name);
        w.WriteBuffer("new", 3);
        SafeFileFailure io(EIO);
        try {
            w.Commit();
            ADD_FAILURE() << "commit succeeded";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), "Cannot write file \"" + name + "\". Input/output error.");
        }
    }
    EXPECT_EQ(TempDir::ReadAll(name), "precious");
    EXPECT_EQ(dir.EntryCount(), 1u);

    // A folder that is a regular file, and a missing folder, refuse the temporary file.
    EXPECT_THROW(TSafeFileWriter(name + "/x.txt"), EFCreateError);
    EXPECT_THROW(TSafeFileWriter(dir / "missing/x.txt"), EFCreateError);
}

// Finished files stay out of sight until each is committed; those never committed vanish with
// their writers, and a failed finish leaves nothing to commit.
TEST(SafeFile, FinishedFilesWaitForTheirCommit) {
    TempDir dir;
    const std::string kept = dir / "kept.txt", dropped = dir / "dropped.txt";
    TempDir::WriteAll(dropped, "old");
    std::vector<std::unique_ptr<TSafeFileWriter>> files;
    for (const std::string& name : {kept, dropped}) {
        files.push_back(std::make_unique<TSafeFileWriter>(name));
        files.back()->WriteBuffer("new", 3);
        files.back()->Finish();
        EXPECT_THROW(files.back()->WriteBuffer("x", 1), EWriteError);
    }
    EXPECT_EQ(dir.EntryCount(), 3u); // two temporary files and the earlier one
    EXPECT_FALSE(std::filesystem::exists(kept));
    files[0]->Commit();
    EXPECT_THROW(files[0]->Commit(), EWriteError);
    files.clear();
    EXPECT_EQ(TempDir::ReadAll(kept), "new");
    EXPECT_EQ(TempDir::ReadAll(dropped), "old");
    EXPECT_EQ(dir.EntryCount(), 2u);

    TSafeFileWriter failing(kept);
    failing.WriteBuffer("lost", 4);
    {
        SafeFileFailure io(EIO);
        EXPECT_THROW(failing.Finish(), EWriteError);
    }
    EXPECT_THROW(failing.Commit(), EWriteError);
    EXPECT_EQ(TempDir::ReadAll(kept), "new");
    EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(SafeFile, KeepsModeAndFollowsLinks) {
    TempDir dir;
    const std::string real = dir / "real.ini";
    const std::string link = dir / "link.ini";
    TempDir::WriteAll(real, "a");
    ::chmod(real.c_str(), 0640);
    ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
    WriteFileAtomically(link, "b");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TempDir::ReadAll(real), "b");
}

TEST(SafeFile, MakeTempFileCreatesUniqueFilesInTmpdir) {
    TempDir dir;
    ScopedEnv tmpdir("TMPDIR", dir.Path());
    const std::string a = MakeTempFile("lum");
    const std::string b = MakeTempFile("lum");
    tmpdir.Set(dir / "missing");
    EXPECT_THROW(MakeTempFile("lum"), EFCreateError);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(dir / "lum", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(a));
    EXPECT_EQ(std::filesystem::file_size(b), 0u);
}
