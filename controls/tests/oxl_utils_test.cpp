#include <filesystem>

#include <gtest/gtest.h>

#include "controls/controls_module.h"
#include "controls/oxl_base.h"
#include "controls/oxl_file_utils.h"
#include "controls/oxl_strings.h"
#include "controls/oxl_sys_info.h"
#include "testing/temp_dir.h"

namespace {

TEST(OxlStrings, RemoveSuffix) {
    struct Case {
        const char* suffix;
        const char* text;
        const char* expected;
    } cases[] = {
        {"\\", "C:\\Temp\\", "C:\\Temp"}, {"\\", "C:\\Temp", "C:\\Temp"},
        {".INI", "a.ini", "a.ini"},       {"abc", "abc", ""},
        {"abcd", "bcd", "bcd"},           {"", "abc", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveSuffix(c.suffix, c.text), c.expected) << c.suffix << " " << c.text;
}

TEST(OxlStrings, CompareCharRange) {
    struct Case {
        const char* s1;
        const char* s2;
        int index, count;
        bool caseSensitive;
        int expected;
    } cases[] = {
        {"", "", 1, 1, true, 0},
        {"a", "", 1, 1, true, -1},
        {"", "a", 1, 1, true, -1},
        {"abc", "abc", 1, 0, true, -2},
        {"abc", "abc", 2, 3, true, -2}, // s1 shorter than the range
        {"abc", "abc", 2, 2, true, 0},
        {"abc", "aBc", 1, 3, true, 'b' - 'B'},
        {"abc", "aBc", 1, 3, false, 0},
        {"abcd", "abzz", 1, 4, false, 'c' - 'z'},
        {"abcd", "ab", 1, 4, true, 0}, // only s2's remaining characters count
        {"\\\\server", "\\\\", 1, 2, true, 0},
        {"\xb0\xa1", "\xb0\xc1", 1, 2, false, 0xa1 - 0xc1}, // bytes above ASCII have no case
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareCharRange(c.s1, c.s2, c.index, c.count, c.caseSensitive), c.expected)
            << c.s1 << " / " << c.s2 << " " << c.index << "," << c.count;
}

TEST(OxlStrings, CaseTables) {
    const TOxlCharTables& t = AnsiCharTables();
    EXPECT_EQ(t.Lower['Q'], 'q');
    EXPECT_EQ(t.Upper['q'], 'Q');
    EXPECT_EQ(t.Swapped['Q'], 'q');
    EXPECT_EQ(t.Swapped['q'], 'Q');
    EXPECT_EQ(t.Swapped['5'], '5');
    EXPECT_EQ(t.Lower[0xC1], 0xC1);
    EXPECT_TRUE(t.Types['a'] & C1_LOWER);
    EXPECT_TRUE(t.Types[' '] & C1_BLANK);
}

TEST(OxlBase, TheStartUpReadsTheReplacementCharacterOrStopsTheStart) {
    for (int codePage : {936, 1252, 437, 65001})
        EXPECT_EQ(ReadReplacementChar(codePage), '?') << codePage;
    for (int codePage : {12345, 54321}) {
        SCOPED_TRACE(codePage);
        try {
            ReadReplacementChar(codePage);
            ADD_FAILURE() << "no error";
        } catch (const EOxlInternalError& e) {
            EXPECT_EQ(e.Message(), "Failed to get ANSI replacement character");
        }
    }
    RegisterControlsModule();
    EXPECT_EQ(AnsiReplacementChar(), '?');
}

TEST(OxlFileUtils, FileTests) {
    TempDir tmp;
    TempDir::WriteAll(tmp / "file.txt", "x");
    std::filesystem::create_directory(tmp / "folder");
    struct Case {
        std::string path;
        bool directory, file;
    } cases[] = {
        {tmp / "file.txt", false, true},
        {tmp / "folder", true, false},
        {tmp / "folder/", true, false},
        {tmp / "missing", false, false},
        {"", false, false},
        {"C:\\Windows", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(IsExistingFile(c.path), c.file) << c.path;
    }
}

TEST(OxlFileUtils, LongPathName) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"/home/user/Documents", "/home/user/Documents"}, // no drive part
        {"relative\\x", "relative\\x"},
        {"c:\\program files", "c:\\program files"}, // names nothing here: kept as typed
        {"c:\\a\\b\\", "c:\\a\\b"},
        {"C:", "C:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongPathName(c.path), c.expected) << c.path;
}

TEST(OxlFileUtils, ShellAllocatorFreesOnlyItsOwn) {
    void* item = nullptr;
    EXPECT_TRUE(FreeShellAllocated(item));
    int local = 0;
    item = &local;
    EXPECT_FALSE(FreeShellAllocated(item));
    EXPECT_EQ(item, &local);
    item = ShellAlloc(16);
    EXPECT_TRUE(FreeShellAllocated(item));
    EXPECT_EQ(item, nullptr);
}

TEST(OxlSysInfo, VersionClassification) {
    auto nt = [](std::uint32_t major, std::uint32_t minor) {
        TOxlVersionFacts f;
        f.Major = major;
        f.Minor = minor;
        return f;
    };
    auto w9x = [](std::uint32_t minor, const char* sp, std::uint32_t kernel = 0) {
        TOxlVersionFacts f;
        f.PlatformId = VER_PLATFORM_WIN32_WINDOWS;
        f.Major = 4;
        f.Minor = minor;
        f.ServicePack = sp;
        f.Kernel32Version = kernel;
        return f;
    };
    TOxlVersionFacts server2003 = nt(5, 2);
    server2003.NativeArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    TOxlVersionFacts r2 = nt(5, 2);
    r2.ServerR2 = true;
    TOxlVersionFacts server2008r2 = nt(6, 1);
    server2008r2.Workstation = false;
    TOxlVersionFacts other = nt(5, 1);
    other.PlatformId = 3;
    const std::pair<TOxlVersionFacts, int> cases[] = {
        {w9x(0, ""), 1},   {w9x(0, " C "), 2}, {w9x(10, ""), 3},
        {w9x(10, "A"), 4}, {w9x(90, ""), 5},   {w9x(10, "", 0x0004005A), 5},
        {nt(3, 51), 8},    {nt(4, 0), 9},      {nt(5, 1), 11},
        {server2003, 12},  {nt(5, 2), 13},     {r2, 14},
        {nt(6, 1), 17},    {server2008r2, 18}, {nt(6, 2), 0},
        {nt(10, 0), 0},    {other, 0},
    };
    for (const auto& [facts, code] : cases)
        EXPECT_EQ(ClassifyWindowsVersion(facts), code)
            << facts.PlatformId << " " << facts.Major << "." << facts.Minor;
    EXPECT_EQ(WindowsVersionCode(), 17);
}

TEST(OxlSysInfo, ModuleFileNameOfTheProgram) {
    EXPECT_EQ(std::filesystem::path(ModuleFileName(MainInstance())).filename(), "controls_tests");
    EXPECT_EQ(ModuleFileName(12345), "");
}

} // namespace
