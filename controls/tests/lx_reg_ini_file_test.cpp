#include "controls/lx_reg_ini_file.h"

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/safe_file.h"
#include "platform/core/settings_store.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"

namespace {

// The program "viewer.exe" in a temporary folder, with a title of our choosing.
class TTestRegIniFile : public TLxRegIniFile {
public:
    TTestRegIniFile(std::string exe, std::string title)
        : TLxRegIniFile(nullptr), exe_(std::move(exe)), title_(std::move(title)) {}

protected:
    std::string ExecutableName() const override { return exe_; }
    std::string ApplicationTitle() const override { return title_; }

private:
    std::string exe_;
    std::string title_;
};

class LxRegIniFileTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string app = tmp / "App";
    std::string xdg = tmp / "xdg";
    ScopedEnv config{"LUMETRA_CONFIG_DIR", tmp / "config"};
    ScopedEnv configHome{"XDG_CONFIG_HOME", xdg};
    ScopedEnv documents{"XDG_DOCUMENTS_DIR", tmp / "no-documents"};

    void SetUp() override {
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(xdg);
    }
    TTestRegIniFile Make(const std::string& title = "Viewer") {
        return TTestRegIniFile(app + "/viewer.exe", title);
    }
};

TEST_F(LxRegIniFileTest, ResolvesTheIniFile) {
    struct Case {
        TLxSpecialFolder folder;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {sfNone, "", app + "/viewer.ini"},
        {sfNone, "settings.cfg", app + "/settings.ini"},
        {sfNone, "D:\\conf\\settings.cfg", "D:\\conf\\settings.cfg"},
        {sfNone, tmp / "conf/settings.cfg", tmp / "conf/settings.cfg"},
        {sfUserAppDataRoaming, "Vendor\\Tool\\tool.cfg", xdg + "/Vendor/Tool/tool.ini"},
        {sfUserAppDataRoaming, "", xdg + "/viewer.ini"},
        // No documents folder: the path is used as if no special folder were set.
        {sfUserDocuments, "settings.cfg", app + "/settings.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::remove(c.expected);
        TTestRegIniFile store = Make();
        store.SetSpecialFolder(c.folder);
        store.SetPath(c.path);
        EXPECT_EQ(store.ReadString("General", "Folder", "none"), "none");
        EXPECT_EQ(store.Path(), c.expected);
        if (c.expected.front() == '/') {
            const auto folder = std::filesystem::path(c.expected).parent_path();
            if (c.folder != sfNone) {
                EXPECT_TRUE(std::filesystem::is_directory(folder));
            }
            std::filesystem::create_directories(folder);
            store.WriteString("General", "Folder", "x");
            EXPECT_EQ(TempDir::ReadAll(c.expected), "[General]\r\nFolder=x\r\n");
        }
    }
}

TEST_F(LxRegIniFileTest, RegistryVariantKeepsSectionsAsSubkeys) {
    for (const auto& [title, key] :
         {std::pair<std::string, std::string>{"Viewer", "Viewer"}, {"", "viewer"}}) {
        TTestRegIniFile store = Make(title);
        store.SetPathType(ptRegistry);
        store.WriteString("General", "Folder", "C:\\Reports");
        EXPECT_EQ(store.Path(), "\\Software\\Temp\\" + key);

        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Temp\\" + key + "\\General"));
        EXPECT_EQ(reg.ReadString("Folder"), "C:\\Reports");
        EXPECT_EQ(store.ReadString("General", "Folder", ""), "C:\\Reports");
        EXPECT_EQ(store.ReadString("Other", "Folder", "d"), "d");
    }
}

TEST_F(LxRegIniFileTest, RegistryKeyThatCannotOpenIsAnErrorNamingIt) {
    TempDir::WriteAll(tmp / "plain", "x");
    ScopedEnv broken("LUMETRA_CONFIG_DIR", tmp / "plain/config");
    TTestRegIniFile store = Make();
    store.SetPathType(ptRegistry);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            store.WriteString("General", "Folder", "x");
            FAIL() << "the write vanished";
        } catch (const ERegistryException& e) {
            EXPECT_NE(std::string(e.what()).find("\\Software\\Temp\\Viewer"), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(LxRegIniFileTest, ReadOnlyAccessRefusesWrites) {
    TTestRegIniFile store = Make();
    store.SetPathType(ptRegistry);
    store.SetRegAccess(RegAccessBit(keyRead));
    EXPECT_THROW(store.WriteString("General", "Folder", "x"), ERegistryException);
    EXPECT_EQ(store.ReadString("General", "Folder", "d"), "d");
}

TEST(LxRegIniFileAccess, MaskIsTheMembersOred) {
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyAllAccess)), 0xF003Fu);
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyQueryValue) | RegAccessBit(keyNotify)), 0x11u);
    EXPECT_EQ(RegAccessMask(RegAccessBit(keyRead) | RegAccessBit(keyWrite)), 0x2001Fu);
    EXPECT_EQ(RegAccessMask(0), 0u);
    EXPECT_EQ(RegKeyRoot(hkeyClassesRoot), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RegKeyRoot(hkeyDynData), HKEY_DYN_DATA);
}

TEST_F(LxRegIniFileTest, AnEqualPathKeepsTheStoreAnotherOneReopens) {
    TTestRegIniFile store = Make();
    store.WriteString("General", "A", "1");
    const std::string file = store.Path();
    TempDir::WriteAll(file, "[General]\r\nA=2\r\n");

    store.SetPath(file);
    EXPECT_EQ(store.ReadString("General", "A", ""), "1");
    store.SetFileEncoding(feDefault);
    EXPECT_EQ(store.ReadString("General", "A", ""), "1");

    store.SetPath(tmp / "other.ini");
    EXPECT_EQ(store.ReadString("General", "A", "none"), "none");
    store.SetPath(file);
    EXPECT_EQ(store.ReadString("General", "A", ""), "2");
}

TEST_F(LxRegIniFileTest, TheFileIsInTheLegacyCodePageWhateverTheEncoding) {
    const std::string hospital = "青禾镇康宁医院";
    for (TLxIniFileEncoding encoding : {feDefault, feUTF8, feUnicode}) {
        std::filesystem::remove(app + "/viewer.ini");
        {
            TTestRegIniFile store = Make();
            store.SetFileEncoding(encoding);
            store.WriteString("设置", "医院名称", hospital);
            // On disk when WriteString returns, before the component goes.
            EXPECT_EQ(TempDir::ReadAll(app + "/viewer.ini"),
                      Utf8ToCodePage("[设置]\r\n医院名称=" + hospital + "\r\n", 936));
        }
        TTestRegIniFile again = Make();
        again.SetFileEncoding(encoding);
        EXPECT_EQ(again.ReadString("设置", "医院名称", ""), hospital);
    }
}

TEST_F(LxRegIniFileTest, JunkAndAnUnclosedSectionReadWhatTheyCan) {
    const std::string junk = "\xff\xfe\x80\x81 not an entry\r\n";
    TempDir::WriteAll(app + "/viewer.ini", "[General]\r\nA=1\r\n" + junk + "[Broken\r\nB=2\r\n");
    TTestRegIniFile store = Make();
    EXPECT_EQ(store.ReadString("General", "A", ""), "1");
    EXPECT_EQ(store.ReadString("Broken", "B", "default"), "default");
    EXPECT_EQ(store.ReadString("Missing", "C", "default"), "default");
    store.WriteString("General", "C", "3");
    const std::string after = TempDir::ReadAll(app + "/viewer.ini");
    EXPECT_NE(after.find(junk), std::string::npos) << "the junk line was lost";
    EXPECT_NE(after.find("C=3"), std::string::npos);
}

TEST_F(LxRegIniFileTest, AFailedRewriteLeavesFileAndValuesAsTheyWere) {
    const std::string old = "; kept\r\n[General]\r\nA=1\r\n";
    for (int error : {EACCES, ENOSPC}) {
        SCOPED_TRACE(error);
        TempDir::WriteAll(app + "/viewer.ini", old);
        TTestRegIniFile store = Make();
        SetSafeFileFailureForTesting(error);
        EXPECT_THROW(store.WriteString("General", "A", "2"), EIniFileException);
        EXPECT_THROW(store.WriteString("New", "B", "2"), EIniFileException);
        SetSafeFileFailureForTesting(0);
        EXPECT_EQ(TempDir::ReadAll(app + "/viewer.ini"), old);
        EXPECT_EQ(store.ReadString("General", "A", ""), "1");
        EXPECT_EQ(store.ReadString("New", "B", "none"), "none");
    }
}

} // namespace
