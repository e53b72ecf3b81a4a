// Files dropped from the desktop on a window control, and path completion for edits.

#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

class DropEdit : public TEdit {
public:
    explicit DropEdit(TComponent* owner) : TEdit(owner) {}
    void DropFiles(const std::vector<std::string>& names) override { drops.push_back(names); }
    std::vector<std::vector<std::string>> drops;
};

class FileDropsTest : public UiTest {};

TEST_F(FileDropsTest, AnEditTakingFilesHearsTheirNamesAndInsertsNoText) {
    DropEdit edit(nullptr);
    EXPECT_FALSE(edit.AcceptFiles());
    edit.SetAcceptFiles(true);
    const std::vector<std::string> names = {"/tmp/报告/a.jpg", "/tmp/b c"};
    EXPECT_TRUE(DropFilesOn(edit, names));
    ASSERT_EQ(edit.drops.size(), 1u);
    EXPECT_EQ(edit.drops[0], names);
    // The edit's own drop would have put the addresses into its text.
    EXPECT_EQ(edit.Text(), "");
}

TEST_F(FileDropsTest, SwitchedOffTheControlHearsNoDrops) {
    DropEdit edit(nullptr);
    edit.SetAcceptFiles(true);
    edit.SetAcceptFiles(false);
    DropFilesOn(edit, {"/tmp/a.jpg"});
    EXPECT_TRUE(edit.drops.empty());
}

TEST_F(FileDropsTest, AHandlerThatThrowsGoesToTheApplication) {
    class Failing : public TEdit {
    public:
        explicit Failing(TComponent* owner) : TEdit(owner) {}
        void DropFiles(const std::vector<std::string>&) override {
            throw EInvalidOperation("cannot take it");
        }
    } edit(nullptr);
    std::string seen;
    Application()->OnException = [&](TObject*, const std::exception& e) { seen = e.what(); };
    edit.SetAcceptFiles(true);
    EXPECT_TRUE(DropFilesOn(edit, {"/tmp/a.jpg"}));
    EXPECT_EQ(seen, "cannot take it");
}

class PathCompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "Images/2010");
        std::filesystem::create_directories(dir / "images2");
        std::filesystem::create_directories(dir / ".hidden");
        TempDir::WriteAll(dir / "Image.txt", "x");
        TempDir::WriteAll(dir / "other.txt", "x");
    }
    TempDir dir;
};

TEST_F(PathCompletionTest, FoldersStartingWithTheTypedNameIgnoringCase) {
    const std::string root = dir.Path() + "/";
    EXPECT_EQ(CompletePath(root + "im", false),
              (std::vector<std::string>{root + "Images", root + "images2"}));
    EXPECT_EQ(CompletePath(root + "IM", true),
              (std::vector<std::string>{root + "Image.txt", root + "Images", root + "images2"}));
    EXPECT_EQ(CompletePath(root + "Images/", false),
              (std::vector<std::string>{root + "Images/2010"}));
    // Hidden entries only when asked for by a leading dot.
    EXPECT_EQ(CompletePath(root, false),
              (std::vector<std::string>{root + "Images", root + "images2"}));
    EXPECT_EQ(CompletePath(root + ".", false), (std::vector<std::string>{root + ".hidden"}));
}

TEST_F(PathCompletionTest, NothingForRelativeMissingOrWindowsPaths) {
    for (const std::string& typed :
         {std::string(), std::string("Images"), dir.Path() + "/missing/x",
          std::string("F:\\20100919\\kelvdata")})
        EXPECT_TRUE(CompletePath(typed, true).empty()) << typed;
}

TEST_F(PathCompletionTest, TheSourceFollowsItsFileSwitch) {
    const std::string root = dir.Path() + "/";
    TPathCompletionSource folders(false), all(true);
    EXPECT_EQ(folders.Candidates(root + "o"), std::vector<std::string>{});
    EXPECT_EQ(all.Candidates(root + "o"), std::vector<std::string>{root + "other.txt"});
}

} // namespace
