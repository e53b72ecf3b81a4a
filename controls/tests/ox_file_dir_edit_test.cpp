#include "controls/ox_file_dir_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

// A shown form with one directory edit, as the settings page has it, a folder tree to pick
// from and a recording reporter playing the folder chooser.
class DirectoryEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<TRecordingReporter>();
        reporter = owned.get();
        scope = std::make_unique<TScopedReporter>(std::move(owned));
        std::filesystem::create_directories(dir / "A");
        std::filesystem::create_directories(dir / "图像");
        TempDir::WriteAll(dir / "A/scan.jpg", "x");
        TempDir::WriteAll(dir / "图像/b.jpg", "x");
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        edit = new TOxDirectoryEdit(form.get());
        edit->SetName("Edt_ImagePath");
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 290, 23);
        edit->OnChange = [this](TObject*) { changes.push_back(edit->Text()); };
        form->Show();
        Application()->ProcessMessages();
        edit->SetFocus();
    }
    void TearDown() override {
        form.reset();
        scope.reset();
    }
    // Presses Alt+Down with the chooser answering folder (empty: cancel).
    void Pick(const std::string& folder) {
        TRecordingReporter::DialogAnswer answer;
        answer.Confirmed = !folder.empty();
        answer.FileName = folder;
        reporter->QueueDialogAnswer(answer);
        PressKey(*edit, VK_DOWN, ShiftBit(ssAlt));
    }

    TempDir dir;
    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    std::unique_ptr<TForm> form;
    TOxDirectoryEdit* edit = nullptr;
    std::vector<std::string> changes;
};

TEST_F(DirectoryEditTest, TheDialogStartsAtTheTextOrTheRootButTheTextStays) {
    struct Case {
        std::string text, initialDir, start;
    };
    const Case cases[] = {
        {"", "", "/"},
        {"", dir / "A", dir / "A"},
        {"F:\\20100919\\kelvdata", "", "/"}, // a stored folder of the old system
        {dir / "gone", dir / "A", "/"},
        {dir / "图像", "", dir / "图像"},
    };
    for (const Case& c : cases) {
        edit->SetText(c.text);
        edit->SetInitialDir(c.initialDir);
        reporter->Dialogs.clear();
        Pick(""); // cancelled
        ASSERT_EQ(reporter->Dialogs.size(), 1u) << c.text;
        EXPECT_EQ(reporter->Dialogs[0].Kind, TDialogKind::Folder);
        EXPECT_EQ(reporter->Dialogs[0].InitialDir, c.start) << c.text;
        EXPECT_EQ(edit->Text(), c.text);
    }
}

TEST_F(DirectoryEditTest, CancelKeepsTheTextAndTellsOnAfterDialog) {
    edit->SetText(dir / "A");
    changes.clear();
    std::vector<std::string> log;
    edit->OnAfterDialog = [&](TObject*, std::string& name, bool& action) {
        log.push_back(name + (action ? " picked" : " cancelled"));
    };
    Pick("");
    EXPECT_EQ(log, std::vector<std::string>{dir / "A" + " cancelled"});
    EXPECT_EQ(edit->Text(), dir / "A");
    EXPECT_TRUE(changes.empty());

    // OnBeforeDialog may stop the run before anything is shown.
    edit->OnBeforeDialog = [](TObject*, std::string&, bool& action) { action = false; };
    reporter->Dialogs.clear();
    PressKey(*edit, VK_DOWN, ShiftBit(ssAlt));
    EXPECT_TRUE(reporter->Dialogs.empty());
}

TEST_F(DirectoryEditTest, APickBecomesTextStoredPathAndInitialDir) {
    edit->SetDialogText("请选择图像根目录");
    Pick(dir / "图像");
    EXPECT_EQ(edit->Text(), dir / "图像");
    EXPECT_EQ(edit->StoredPath(), dir / "图像");
    EXPECT_EQ(edit->InitialDir(), dir / "图像");
    EXPECT_EQ(changes, std::vector<std::string>{dir / "图像"});
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Title, "请选择图像根目录"); // new style: status in the title

    // A folder that is gone by now is written as picked, but is no start folder.
    Pick(dir / "gone");
    EXPECT_EQ(edit->Text(), dir / "gone");
    EXPECT_EQ(edit->InitialDir(), dir / "图像");
}

TEST_F(DirectoryEditTest, MultipleDirsAppendsUnlessTheWholeTextIsSelected) {
    edit->SetMultipleDirs(true);
    edit->SetText(dir / "A");
    edit->SetSelStart(static_cast<int>(Utf8Length(edit->Text())));
    edit->SetSelLength(0);
    Pick(dir / "图像");
    EXPECT_EQ(edit->Text(), dir / "A" + ";" + dir / "图像");

    edit->SelectAll();
    Pick(dir / "A");
    EXPECT_EQ(edit->Text(), dir / "A");

    edit->SetMultipleDirs(false);
    edit->SetSelLength(0);
    Pick(dir / "图像");
    EXPECT_EQ(edit->Text(), dir / "图像");
}

TEST_F(DirectoryEditTest, APickInPlaceOfOneSelectedFolderLeavesNoEmptyEntry) {
    edit->SetMultipleDirs(true);
    struct Case {
        std::string text, selected, expected;
    };
    for (const Case& c : {Case{"/a;/c", "/c", "/a;/b"}, Case{"/a;/c;/d", "/c", "/a;/d;/b"},
                          Case{"/c;/d", "/c", "/d;/b"}, Case{"/a;/c;", ";", "/a;/c;/b"},
                          Case{"/a", "", "/a;/b"}, Case{"/c", "/c", "/b"}}) {
        SCOPED_TRACE(c.text + " less " + c.selected);
        edit->SetText(c.text);
        const std::size_t at = c.selected.empty() ? c.text.size() : c.text.rfind(c.selected);
        edit->SetSelStart(static_cast<int>(at));
        edit->SetSelLength(static_cast<int>(c.selected.size()));
        Pick("/b");
        EXPECT_EQ(edit->Text(), c.expected);
    }
}

TEST_F(DirectoryEditTest, ThePlainDialogKindAsksTheReporterDirectly) {
    edit->SetDialogKind(dkVCL);
    Pick(dir / "A");
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Title, "Select Directory");
    EXPECT_EQ(reporter->Dialogs[0].InitialDir, "/");
    EXPECT_EQ(reporter->Dialogs[0].HelpContext, 0) << "no help topic: no Help button";
    EXPECT_EQ(edit->Text(), dir / "A");
    edit->SetHelpContext(42);
    Pick(dir / "A");
    ASSERT_EQ(reporter->Dialogs.size(), 2u);
    EXPECT_EQ(reporter->Dialogs[1].HelpContext, 42) << "a help topic adds the Help button";

    // A chooser that fails is an error, not a cancel.
    class Throwing : public TRecordingReporter {
    public:
        bool ExecuteDialog(TDialogRequest&) override { throw EInvalidOperation("no display"); }
    };
    TScopedReporter broken(std::make_unique<Throwing>());
    edit->SetDialogKind(dkWin32);
    EXPECT_THROW(edit->BrowseForDirectory(), EOxlibException);
    EXPECT_EQ(edit->Text(), dir / "A");
}

TEST_F(DirectoryEditTest, DroppedFilesGiveTheirFolders) {
    int dropEvents = 0;
    edit->OnDropFiles = [&](TObject*) { ++dropEvents; };
    EXPECT_TRUE(edit->AcceptFiles());
    EXPECT_TRUE(DropFilesOn(*edit, {dir / "A/scan.jpg", dir / "图像/b.jpg"}));
    EXPECT_EQ(edit->Text(), dir / "A"); // only the first, without a trailing separator
    EXPECT_EQ(dropEvents, 1);

    DropFilesOn(*edit, {dir / "图像/"});
    EXPECT_EQ(edit->Text(), dir / "图像");

    // A name that no longer exists changes nothing.
    DropFilesOn(*edit, {dir / "gone.jpg"});
    EXPECT_EQ(edit->Text(), dir / "图像");

    edit->SetMultipleDirs(true);
    edit->SetText("");
    DropFilesOn(*edit, {dir / "A/scan.jpg", dir / "gone.jpg", dir / "图像"});
    EXPECT_EQ(edit->Text(), dir / "A" + ";" + dir / "图像");

    edit->SetAcceptFiles(false);
    edit->SetText("");
    DropFilesOn(*edit, {dir / "A"});
    EXPECT_EQ(edit->Text(), "");
}

TEST_F(DirectoryEditTest, TextKeepsOnlyItsFirstLineAndTheSameTextIsNoChange) {
    edit->SetText("a\nb");
    EXPECT_EQ(edit->Text(), "a");
    edit->SetText("c\r\nd");
    EXPECT_EQ(edit->Text(), "c");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "c"}));

    Clipboard().SetAsText("e\nf");
    edit->SelectAll();
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "e");
    EXPECT_EQ(edit->StoredPath(), "e");

    changes.clear();
    edit->SetText("e");
    EXPECT_TRUE(changes.empty());
}

TEST_F(DirectoryEditTest, NamesConvertPartByPartWithMultipleDirs) {
    edit->SetText("F:\\20100919\\kelvdata;;" + dir / "A");
    EXPECT_EQ(edit->GetLongName(), "F:\\20100919\\kelvdata;;" + dir / "A");
    edit->SetMultipleDirs(true);
    EXPECT_EQ(edit->GetLongName(), "F:\\20100919\\kelvdata;" + dir / "A");
    EXPECT_EQ(edit->GetShortName(), "F:\\20100919\\kelvdata;" + dir / "A");
    EXPECT_EQ(edit->GetLocalizedName(), "F:\\20100919\\kelvdata;" + dir / "A");
}

TEST_F(DirectoryEditTest, DisplayLocalizedNameKeepsTheRealPathStored) {
    TOxDirectoryEdit unfocused(nullptr);
    unfocused.SetText(dir / "A");
    unfocused.SetDisplayLocalizedName(true);
    EXPECT_EQ(unfocused.StoredPath(), dir / "A");
    EXPECT_EQ(unfocused.Text(), dir / "A"); // the shown name of a path here is the path
    unfocused.SetDisplayLocalizedName(false);
    EXPECT_EQ(unfocused.Text(), dir / "A");
}

TEST_F(DirectoryEditTest, CompletionListsFoldersOrFilesAsTheOptionsSay) {
    ASSERT_TRUE(edit->HasAutoComplete());
    const auto sources = edit->CompletionSources();
    ASSERT_TRUE(sources);
    const std::string typed = dir.Path() + "/A";
    EXPECT_EQ(sources->Candidates(typed), std::vector<std::string>{dir / "A"});
    EXPECT_EQ(sources->Candidates(typed + "/"), std::vector<std::string>{});

    edit->SetAutoCompleteFileOptions(AutoCompleteFileBit(acfFileSystem));
    EXPECT_EQ(sources->Candidates(typed + "/"), std::vector<std::string>{dir / "A/scan.jpg"});

    // The address lists have no source here: nothing is offered.
    edit->SetAutoCompleteFileOptions(AutoCompleteFileBit(acfURLMRU) |
                                     AutoCompleteFileBit(acfURLHistory));
    EXPECT_TRUE(sources->Candidates(typed).empty());
}

// The user selects the old path and types a new one letter by letter, while the completion
// list comes (folders that exist) and goes (names that do not).
TEST_F(DirectoryEditTest, TypedPathsStayAsTypedWhateverTheCompletionOffers) {
    std::filesystem::create_directories(dir / "A/nested");
    std::filesystem::create_directories(dir / "A/new");
    struct Case {
        std::string name;
        std::u16string typed;
        int leftBeforeLast = 0; // Left presses before the last letter: typed in the middle
        std::string expected;
    };
    const std::string root = dir.Path();
    const std::u16string uroot(root.begin(), root.end()); // a temporary folder is ASCII
    const Case cases[] = {
        {"existing", uroot + u"/A/nested", 0, root + "/A/nested"},
        {"partly existing", uroot + u"/A/new/2024/x", 0, root + "/A/new/2024/x"},
        {"missing", uroot + u"/no-such-images", 0, root + "/no-such-images"},
        {"missing under a CJK one", uroot + u"/图像/新建/报告", 0, root + "/图像/新建/报告"},
        {"slash in the middle", uroot + u"/Aimages/", 6, root + "/A/imagesx"},
        {"another system's", u"F:\\kelvdata\\病人图像", 0, "F:\\kelvdata\\病人图像"},
    };
    int enters = 0;
    edit->OnEnter = [&](TObject*) { ++enters; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetText("F:\\20100919\\kelvdata\\病人图像");
        edit->SelectAll();
        changes.clear();
        std::u16string typed = c.typed;
        if (c.leftBeforeLast) typed.pop_back(); // the "/" comes after the caret moved
        std::u16string soFar;
        bool offered = false;
        for (char16_t ch : typed) {
            soFar += ch;
            TypeText(*edit, std::u16string(1, ch));
            Application()->ProcessMessages();
            ASSERT_EQ(edit->Text(), Utf16ToUtf8(soFar));
            ASSERT_EQ(edit->SelLength(), 0) << edit->Text();
            offered = offered || !edit->CompletionSources()->Candidates(edit->Text()).empty();
        }
        if (c.leftBeforeLast) {
            for (int i = 0; i < c.leftBeforeLast; ++i)
                PressKey(*edit, VK_LEFT);
            TypeText(*edit, u"/");
            PressKey(*edit, VK_END);
            TypeText(*edit, u"x");
        }
        Application()->ProcessMessages();
        EXPECT_EQ(edit->Text(), c.expected);
        EXPECT_EQ(edit->StoredPath(), c.expected);
        // Every change told is what stood typed at that moment: never a text the user did
        // not type, never the old path coming back.
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), c.expected);
        for (const std::string& t : changes)
            EXPECT_EQ(t.find("20100919"), std::string::npos) << t;
        if (c.name != "another system's") EXPECT_TRUE(offered) << "no list came up";
    }
    EXPECT_EQ(enters, 0) << "the list coming and going is no entry into the field";
}

TEST_F(DirectoryEditTest, TheButtonShowsTheFolderPicture) {
    EXPECT_EQ(edit->ImageKind(), ikDefault);
    EXPECT_EQ(edit->ButtonWidth(), 21);
    TImageList* images = edit->Button()->Images();
    ASSERT_NE(images, nullptr);
    const int index = edit->Button()->ImageIndex();
    ASSERT_GE(index, 0);
    const TRasterImage picture = images->Image(index);
    EXPECT_EQ(picture.Width, 14);
    EXPECT_EQ(picture.Height, 12);
    EXPECT_EQ(pixel(picture, 5, 6), TColor(0x00FFFF)); // the yellow folder
    EXPECT_EQ(pixel(picture, 0, 3), TColor(0x000000)); // its outline
    EXPECT_EQ(picture.Pixels[0] >> 24, 0u);            // fuchsia corner: transparent

    // Another edit shares the picture; the styled look has its own.
    TOxDirectoryEdit other(nullptr);
    EXPECT_EQ(other.Button()->ImageIndex(), index);
    TSystemProfile styled;
    styled.VisualStylesOn = true;
    TScopedSystemProfile scope(styled);
    TOxDirectoryEdit themed(nullptr);
    EXPECT_NE(themed.Button()->ImageIndex(), index);
    EXPECT_NE(pixel(images->Image(themed.Button()->ImageIndex()), 5, 6), TColor(0x00FFFF));
}

TEST_F(DirectoryEditTest, FormResourcesNameTheWin32DialogExplicitly) {
    const TPropInfo* kind = GetPropInfo(*edit, "DialogKind");
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(IsDefaultPropValue(*edit, *kind)); // the stored default is dkVCL
    edit->SetDialogKind(dkVCL);
    EXPECT_TRUE(IsDefaultPropValue(*edit, *kind));

    // A fresh edit stores the dialog kind and nothing else of its own.
    TOxDirectoryEdit fresh(nullptr);
    TMemoryStream written;
    {
        TWriter w(written);
        w.WriteProperties(fresh);
    }
    std::vector<std::string> names;
    written.SetPosition(0);
    {
        TReader r(written);
        while (written.Position() < written.Size()) {
            names.push_back(r.ReadStr());
            r.SkipValue();
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "DialogKind"), names.end());
    for (const char* name :
         {"AcceptFiles", "AutoCompleteFileOptions", "AutoCompleteOptions", "ButtonWidth",
          "ClickKey", "DialogOptions", "DialogOptionsWin32", "GroupIndex", "ImageIndex",
          "ImageKind", "OEMConvert", "ShowButton", "ClipboardCommands", "DisabledColor"})
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Flat is written only when the edit does not take its parent's look.
    const auto writesFlat = [&](TOxDirectoryEdit& e) {
        TMemoryStream out;
        {
            TWriter w(out);
            w.WriteProperties(e);
        }
        out.SetPosition(0);
        TReader r(out);
        while (out.Position() < out.Size()) {
            if (r.ReadStr() == "Flat") return true;
            r.SkipValue();
        }
        return false;
    };
    TOxDirectoryEdit flat(nullptr);
    flat.SetFlat(true);
    EXPECT_TRUE(writesFlat(flat));
    flat.SetParentFlat(true);
    ASSERT_TRUE(flat.Flat());
    EXPECT_FALSE(writesFlat(flat));

    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("DialogKind");
        w.WriteIdent("dkWin32");
        w.WriteStr("AcceptFiles");
        w.WriteBoolean(false);
        w.WriteStr("MultipleDirs");
        w.WriteBoolean(true);
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(*edit);
    EXPECT_EQ(edit->DialogKind(), dkWin32);
    EXPECT_FALSE(edit->AcceptFiles());
    EXPECT_TRUE(edit->MultipleDirs());
}

} // namespace
