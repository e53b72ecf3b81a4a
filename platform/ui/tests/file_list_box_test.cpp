#include "platform/ui/file_list_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "testing/temp_dir.h"
#include "platform/ui/desktop_services.h"
#include "ui_test_support.h"

namespace {

class FileListBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CreateDir(tmp / "Sub");
        TempDir::WriteAll(tmp / "Clip.AVI", "c");
        TempDir::WriteAll(tmp / "Sub/in.avi", "i");
    }
    TempDir tmp;
};

} // namespace

TEST_F(FileListBoxTest, SplitsPathsIntoAnExistingFolderAndAFilePart) {
    struct Case {
        std::string path;
        std::string folder, filePart;
    };
    const Case cases[] = {
        {tmp.Path(), tmp.Path(), ""},
        {tmp / "", tmp.Path(), ""},
        {tmp / "Clip.AVI", tmp.Path(), "Clip.AVI"},
        {tmp / "*.avi", tmp.Path(), "*.avi"},
        {tmp / "sub", tmp / "Sub", ""},             // a folder found ignoring case joins the folder
        {tmp / "gone.avi", tmp.Path(), "gone.avi"}, // kept for the caller to report
        {"Sub/in.avi", tmp / "Sub", "in.avi"},      // relative: from the base
        {"Sub/..", tmp.Path(), ""},
        {"Sub\\in.avi", tmp / "Sub", "in.avi"},
    };
    for (const Case& c : cases) {
        const TSplitPath split = ProcessPath(c.path, tmp.Path());
        EXPECT_EQ(split.Folder, c.folder) << c.path;
        EXPECT_EQ(split.FilePart, c.filePart) << c.path;
    }
    for (const std::string& bad :
         {tmp / "none/x.avi", tmp / "none/", std::string("D:\\img\\a.avi")})
        EXPECT_THROW(ProcessPath(bad, tmp.Path()), EInOutError) << bad;
}

TEST_F(FileListBoxTest, ListsByMaskAndKindAndSelectsByPath) {
    const std::string startDir = GetCurrentDir();
    TFileListBox list(nullptr);
    list.SetDirectory(tmp.Path());
    EXPECT_EQ(list.Items().Count(), 1); // files only by default
    list.SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    EXPECT_EQ(list.Items().Count(), 2);
    list.SetFileType(FileTypeBit(ftDirectory));
    ASSERT_EQ(list.Items().Count(), 1);
    EXPECT_EQ(list.Items().Strings(0), "Sub");

    list.SetFileType(FileTypeBit(ftNormal));
    list.SetFileName(tmp / "clip.avi");
    EXPECT_EQ(list.FileName(), tmp / "Clip.AVI");
    list.SetDirectory("Sub/*.AVI");
    EXPECT_EQ(list.Directory(), tmp / "Sub");
    EXPECT_EQ(list.Mask(), "*.AVI");
    EXPECT_EQ(list.Items().Count(), 1);
    EXPECT_THROW(list.SetFileName(tmp / "Sub/gone.avi"), EInOutError);
    EXPECT_EQ(GetCurrentDir(), startDir);
}

TEST_F(FileListBoxTest, DesktopServicesAreReplaceableForAScope) {
    // The theme's icon: one for what exists, none for what does not.
    const TDesktopIcon icon = IconProvider().SmallFileIcon(tmp / "Clip.AVI", false);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width, 16);
    EXPECT_EQ(icon->Height, 16);
    EXPECT_FALSE(IconProvider().SmallFileIcon(tmp / "gone.avi", false));

    struct NoIcons : TIconProvider {
        TDesktopIcon SmallFileIcon(const std::string&, bool) override { return nullptr; }
    };
    struct Refuses : TFileOpener {
        bool OpenFile(const std::string&) override { return false; }
    };
    TIconProvider* const theme = &IconProvider();
    const unsigned serial = IconProviderSerial();
    {
        TScopedIconProvider icons(std::make_unique<NoIcons>());
        TScopedFileOpener opener(std::make_unique<Refuses>());
        EXPECT_NE(&IconProvider(), theme);
        EXPECT_NE(IconProviderSerial(), serial);
        EXPECT_FALSE(IconProvider().SmallFileIcon(tmp / "Clip.AVI", false));
        EXPECT_FALSE(FileOpener().OpenFile(tmp / "Clip.AVI"));
    }
    EXPECT_EQ(&IconProvider(), theme);
    EXPECT_NE(IconProviderSerial(), serial) << "caches drop the scope's icons";
}
