#include "controls/lx_fil_sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "testing/temp_dir.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"

namespace {

constexpr std::uint32_t kIconArgb = 0xFFE00000u;     // red: an item's own icon
constexpr std::uint32_t kSelectedArgb = 0xFF0000E0u; // blue: the selected look

// Hands out solid 16 x 16 icons and counts how many are alive and how often each name was
// asked for.
class CountingIconProvider : public TIconProvider {
public:
    explicit CountingIconProvider(std::shared_ptr<int> live) : live_(std::move(live)) {}
    TDesktopIcon SmallFileIcon(const std::string& path, bool selected) override {
        ++Calls[ExtractFileName(path)];
        ++*live_;
        auto image = new TRasterImage(16, 16, selected ? kSelectedArgb : kIconArgb);
        return TDesktopIcon(image, [live = live_](const TRasterImage* p) {
            --*live;
            delete p;
        });
    }
    std::map<std::string, int> Calls;

private:
    std::shared_ptr<int> live_;
};

class RecordingOpener : public TFileOpener {
public:
    bool OpenFile(const std::string& path) override {
        Opened.push_back(path);
        return Succeeds;
    }
    std::vector<std::string> Opened;
    bool Succeeds = true;
};

std::vector<std::string> ItemTexts(TLxFileListBox& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.Items().Count(); ++i)
        texts.push_back(list.Items().Strings(i));
    return texts;
}

class FileListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        startDir = GetCurrentDir();
        Application()->ResetTerminated();
        auto r = std::make_unique<TRecordingReporter>();
        reporter = r.get();
        reporterScope = std::make_unique<TScopedReporter>(std::move(r));
        auto p = std::make_unique<CountingIconProvider>(live);
        icons = p.get();
        iconScope = std::make_unique<TScopedIconProvider>(std::move(p));
        auto o = std::make_unique<RecordingOpener>();
        opener = o.get();
        openerScope = std::make_unique<TScopedFileOpener>(std::move(o));

        TempDir::WriteAll(tmp / "b.AVI", "bb");
        TempDir::WriteAll(tmp / "A.avi", "a");
        CreateDir(tmp / "z");

        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 240);
        list = new TLxFileListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 200, 200);
    }
    void TearDown() override {
        form.reset();
        Application()->ProcessMessages();
        // Whatever the list did, the process's current folder is where it was.
        EXPECT_EQ(GetCurrentDir(), startDir);
        openerScope.reset();
        iconScope.reset();
        reporterScope.reset();
    }

    TempDir tmp;
    std::string startDir;
    std::shared_ptr<int> live = std::make_shared<int>(0);
    TRecordingReporter* reporter = nullptr;
    CountingIconProvider* icons = nullptr;
    RecordingOpener* opener = nullptr;
    std::unique_ptr<TScopedReporter> reporterScope;
    std::unique_ptr<TScopedIconProvider> iconScope;
    std::unique_ptr<TScopedFileOpener> openerScope;
    std::unique_ptr<TForm> form;
    TLxFileListBox* list = nullptr;
};

} // namespace

TEST_F(FileListBoxTest, ListsByMaskWithFoldersFirstAndNamesIgnoringCase) {
    const TFileType files = FileTypeBit(ftNormal);
    const TFileType withFolders = files | FileTypeBit(ftDirectory);
    struct Case {
        const char* mask;
        TFileType type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*.*", withFolders, {"z", "A.avi", "b.AVI"}},
        {"*.avi;*.AVI", files, {"A.avi", "b.AVI"}}, // each once
        {"*.AVI;;b*", files, {"A.avi", "b.AVI"}},
        {"a*", withFolders, {"A.avi"}},
        {"*.txt", withFolders, {}},
    };
    list->SetDirectory(tmp.Path());
    EXPECT_EQ(list->Directory(), tmp.Path());
    for (const Case& c : cases) {
        list->SetFileType(c.type);
        list->SetMask(c.mask);
        EXPECT_EQ(ItemTexts(*list), c.expected) << c.mask;
        ASSERT_EQ(list->FileInfoCount(), list->Items().Count()) << c.mask;
        for (int i = 0; i < list->FileInfoCount(); ++i)
            EXPECT_EQ(list->FileInfo(i).Name, c.expected[i]) << c.mask;
    }

    // The records go with their items through the sort.
    list->SetMask("*.*");
    list->SetFileType(withFolders);
    EXPECT_TRUE(list->FileInfo(0).IsDirectory);
    EXPECT_FALSE(list->FileInfo(1).IsDirectory);
    EXPECT_EQ(list->FileInfo(2).Size, 2);
}

TEST_F(FileListBoxTest, KeepsSizesBeyondFourGigabytes) {
    const std::string big = tmp / "big.avi";
    TempDir::WriteAll(big, "");
    std::error_code ec;
    std::filesystem::resize_file(big, 5'000'000'000LL, ec); // sparse
    if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
    list->SetDirectory(big); // the path of a file: its folder, with the file selected
    ASSERT_EQ(list->SelectedName(), "big.avi");
    EXPECT_EQ(list->FileInfo(list->ItemIndex()).Size, 5'000'000'000LL);
}

TEST_F(FileListBoxTest, AppliesPathsRelativeToItsFolderAndReportsWhatIsMissing) {
    list->SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    list->SetDirectory(tmp.Path());
    const std::vector<std::string> before = ItemTexts(*list);

    // A missing folder raises before anything changed.
    EXPECT_THROW(list->SetDirectory(tmp / "nope/x.avi"), EInOutError);
    EXPECT_THROW(list->SetDirectory(tmp / "nope"), EInOutError);
    EXPECT_EQ(list->Directory(), tmp.Path());
    EXPECT_EQ(ItemTexts(*list), before);

    // A missing file names the whole path.
    try {
        list->SetDirectory(tmp / "missing.avi");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), ("The " + (tmp / "missing.avi") + " file does not exist").c_str());
    }
    EXPECT_EQ(list->SelectedName(), "");

    // Relative names count from Directory, which stays absolute.
    TempDir::WriteAll(tmp / "z/inner.avi", "i");
    list->SetDirectory("z");
    EXPECT_EQ(list->Directory(), tmp / "z");
    EXPECT_EQ(ItemTexts(*list), std::vector<std::string>{"inner.avi"});
    list->SetDirectory("..");
    EXPECT_EQ(list->Directory(), tmp.Path());

    // A file part: selected ignoring case; a mask becomes Mask.
    list->SetDirectory(tmp / "B.avi");
    EXPECT_EQ(list->SelectedName(), "b.AVI");
    EXPECT_EQ(list->FileName(), tmp / "b.AVI");
    EXPECT_EQ(list->LongFilePath(), tmp / "b.AVI");
    list->SetDirectory(tmp / "*.AVI");
    EXPECT_EQ(list->Mask(), "*.AVI");
    EXPECT_EQ(ItemTexts(*list), (std::vector<std::string>{"A.avi", "b.AVI"}));
    // An existing file the mask leaves out becomes the mask.
    TempDir::WriteAll(tmp / "notes.txt", "n");
    list->SetDirectory(tmp / "notes.txt");
    EXPECT_EQ(list->Mask(), "notes.txt");
    EXPECT_EQ(list->SelectedName(), "notes.txt");

    // A folder that vanished is listed as it stands, without an error.
    std::filesystem::remove_all(tmp / "z");
    list->ChangeFolder("z");
    EXPECT_EQ(list->Directory(), tmp.Path());
}

TEST_F(FileListBoxTest, ItemHeightFollowsTheFontAndTheGlyphs) {
    // A font whose metric height is 12.
    auto measure = MakeMeasuringCanvas(96);
    TFont font;
    font.SetName("Liberation Sans");
    bool found = false;
    for (int h = 6; h <= 20 && !found; ++h) {
        font.SetHeight(-h);
        measure->Font().Assign(font);
        found = measure->TextMetrics().Height == 12;
    }
    ASSERT_TRUE(found);
    list->SetFont(&font);
    EXPECT_EQ(list->ItemHeight(), 18);
    list->SetShowGlyphs(false);
    EXPECT_EQ(list->ItemHeight(), 11);
    list->SetShowGlyphs(true);
    EXPECT_EQ(list->ItemHeight(), 18);

    // With columns the list never gets narrower than 3 pixels.
    list->SetBounds(0, 0, 1, 50);
    EXPECT_EQ(list->Width(), 1);
    list->SetColumns(2);
    list->SetBounds(0, 0, 1, 50);
    EXPECT_EQ(list->Width(), 3);
}

TEST_F(FileListBoxTest, DrawsIconsAndHoldsNoneBeyondItsEntries) {
    CreateDir(tmp / "y");
    TempDir::WriteAll(tmp / "tool.exe", "x");
    TempDir::WriteAll(tmp / "c.AVI", "c");
    list->SetDirectory(tmp.Path());
    list->SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    ASSERT_EQ(ItemTexts(*list),
              (std::vector<std::string>{"y", "z", "A.avi", "b.AVI", "c.AVI", "tool.exe"}));
    // Folders and executables each have their own; ordinary kinds one per extension.
    const int entries = 2 + 1 + 1;
    EXPECT_EQ(*live, entries);
    EXPECT_EQ(icons->Calls["A.avi"] + icons->Calls["b.AVI"] + icons->Calls["c.AVI"], 1);
    EXPECT_EQ(icons->Calls["tool.exe"], 2) << "looked up at each of the two readings";

    form->Show();
    list->SetItemIndex(1);
    Application()->ProcessMessages();
    TRasterImage image;
    for (int i = 0; i < 30; ++i) {
        image = list->GrabImage();
        list->LoadEntries();
        list->SetItemIndex(1);
    }
    EXPECT_EQ(*live, entries) << "repaints and re-reads let every icon go";
    EXPECT_EQ(icons->Calls["A.avi"] + icons->Calls["b.AVI"] + icons->Calls["c.AVI"], 1);
    EXPECT_EQ(icons->Calls["tool.exe"], 32);
    EXPECT_GT(icons->Calls["z"], 1) << "the selected look is asked for at each paint";

    // The icon sits 4 pixels into the item, the text after the 24 pixels kept for it.
    const TBorderWidths borders = list->NonClientBorders();
    for (int index : {0, 1}) {
        const TRect r = list->ItemRect(index);
        const int offset = (r.Height() - list->Canvas()->TextHeight("Pp")) / 2;
        const int x = borders.Left + r.Left + 4 + 8;
        const int y = borders.Top + r.Top + offset - 1 + 8;
        EXPECT_EQ(image.At(x, y), index == 1 ? kSelectedArgb : kIconArgb) << index;
    }

    delete list;
    list = nullptr;
    EXPECT_EQ(*live, 1) << "only the shared icon of \".avi\" outlives the list";
}

TEST_F(FileListBoxTest, WheelScrollsByLinesAndReachesTheTop) {
    for (int i = 0; i < 40; ++i)
        TempDir::WriteAll(tmp / ("f" + std::to_string(100 + i) + ".avi"), "");
    list->SetDirectory(tmp.Path());
    list->SetBounds(0, 0, 200, 100);
    form->Show();
    Application()->ProcessMessages();
    TSystemProfile profile = SystemProfile();
    profile.WheelScrollLines = 3;
    TScopedSystemProfile scope(profile);

    struct Step {
        int from, delta, expected;
    };
    const Step steps[] = {
        {0, -120, 3},                           // a notch down
        {3, -240, 9},                           // two notches
        {1, 120, 0},                            // up from 1 reaches the top
        {2, 120, 0},  {9, 120, 6}, {0, 120, 0}, // nothing above the top
        {6, -60, 6},                            // half a notch: nothing yet ...
        {6, -60, 9},                            // ... the other half makes one
    };
    for (const Step& s : steps) {
        if (list->ScrollPos() != s.from) list->SetScrollPos(s.from);
        ASSERT_EQ(list->ScrollPos(), s.from);
        EXPECT_TRUE(list->MouseWheel(0, s.delta, 0, 0));
        EXPECT_EQ(list->ScrollPos(), s.expected) << s.from << " " << s.delta;
    }

    // A handler that takes the wheel leaves the list where it is.
    list->OnMouseWheel = [](TObject*, TShiftState, int, int, int, bool& handled) {
        handled = true;
    };
    list->SetScrollPos(6);
    EXPECT_TRUE(list->MouseWheel(0, -120, 0, 0));
    EXPECT_EQ(list->ScrollPos(), 6);
}

TEST_F(FileListBoxTest, DoubleClickEntersFoldersAndOpensFilesOnlyWhenAllowed) {
    TempDir::WriteAll(tmp / "z/inner.avi", "i");
    list->SetFileType(FileTypeBit(ftNormal) | FileTypeBit(ftDirectory));
    list->SetDirectory(tmp.Path());
    int dblClicks = 0;
    list->OnDblClick = [&](TObject*) { ++dblClicks; };

    list->SetItemIndex(0); // "z"
    list->DblClick();
    EXPECT_EQ(list->Directory(), tmp / "z");
    EXPECT_EQ(ItemTexts(*list), std::vector<std::string>{"inner.avi"});

    list->SetItemIndex(0);
    list->DblClick(); // AllowOpen is off
    EXPECT_TRUE(opener->Opened.empty());
    EXPECT_EQ(list->Directory(), tmp / "z");

    list->SetAllowOpen(true);
    list->DblClick();
    EXPECT_EQ(opener->Opened, std::vector<std::string>{tmp / "z/inner.avi"});
    EXPECT_TRUE(reporter->Boxes.empty());

    // What went wrong is told in the program's language, naming the file: no program takes it,
    // or it went away after the list was read (the desktop is not asked then).
    const std::string file = tmp / "z/inner.avi";
    opener->Succeeds = false;
    list->DblClick();
    std::filesystem::remove(file);
    list->DblClick();
    EXPECT_EQ(opener->Opened.size(), 2u);
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    EXPECT_EQ(reporter->Boxes[0].Text, "系统中没有可以打开此文件的程序:\n" + file);
    EXPECT_EQ(reporter->Boxes[1].Text, "找不到此文件, 它可能已被移动或删除:\n" + file);
    for (const auto& box : reporter->Boxes)
        EXPECT_EQ(box.Icon, mtWarning);
    EXPECT_EQ(dblClicks, 5);
}

TEST_F(FileListBoxTest, StoresItsColoursByTheLibrarysRulesAndReadsOldFrameSettings) {
    auto stored = [&](const char* name) { return IsStoredProp(*list, *GetPropInfo(*list, name)); };
    const TColor face = RGB(241, 238, 228);
    list->SetColor(face);
    list->SetDisabledColor(clGray);
    EXPECT_TRUE(stored("Color"));
    EXPECT_TRUE(stored("DisabledColor"));
    EXPECT_FALSE(stored("FocusColor")) << "it followed Color";
    list->SetFocusColor(clYellow);
    EXPECT_TRUE(stored("FocusColor"));
    list->SetEnabled(false);
    EXPECT_EQ(list->Color(), clGray);
    EXPECT_FALSE(stored("Color")) << "disabled: Color shows DisabledColor";
    list->SetEnabled(true);
    EXPECT_EQ(list->Color(), face);

    // With a controller none of the three is the list's to keep, whatever it pushes.
    auto* controller = new TLxFrameController(form.get());
    list->SetFrameControllerNotifications(0);
    list->SetFrameController(controller);
    EXPECT_FALSE(stored("Color"));
    EXPECT_FALSE(stored("DisabledColor"));
    EXPECT_FALSE(stored("FocusColor"));
    delete controller;
    EXPECT_TRUE(stored("Color"));

    // Older form files: read, never written.
    ReadObsoleteFrameProperties(*list);
    EXPECT_TRUE(list->FrameHotTrack());
    EXPECT_TRUE(list->FrameVisible());
    EXPECT_EQ(list->FrameStyle(), fsStatus);
    EXPECT_EQ(list->FrameHotStyle(), fsGroove);
}
