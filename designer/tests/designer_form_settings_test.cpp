// The designer window's settings: the built-in layout of an empty store, a round trip through
// an INI file and the registry-style store, the preview designer and a second designer, the
// captions from the string table and the language submenu.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "designer/data_tree.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/watch_form.h"
#include "designer/report_tree.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "engine/dock_site.h"
#include "platform/core/ini_file.h"
#include "platform/core/settings_store.h"
#include "testing/scoped_env.h"
#include "platform/graphics/font.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"

namespace fs = std::filesystem;

namespace {

// Designers save their settings when they close: no test of this program may write to or read
// from the user's own store.
class TPrivateSettingsStore : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("designer-settings-store-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        env_ = std::make_unique<ScopedEnv>("LUMETRA_CONFIG_DIR", dir_.string());
    }
    void TearDown() override {
        env_.reset();
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
    std::unique_ptr<ScopedEnv> env_;
};
::testing::Environment* const kPrivateStore =
    ::testing::AddGlobalTestEnvironment(new TPrivateSettingsStore);

class DesignerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        RegisterDesignerModule();
        StartModules();
        dir = fs::path(::testing::TempDir()) / ("designer-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "config");
        env = std::make_unique<ScopedEnv>("LUMETRA_CONFIG_DIR", (dir / "config").string());
        auto* page = new TpgwReportPage(&report);
        page->SetName("Page1");
        auto* band = new TpgwMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 40);
        report.SetIniFile((dir / "designer.ini").string());
    }
    void TearDown() override {
        for (TpgwDesignerForm* f : forms)
            delete f;
        forms.clear();
        Application()->ProcessMessages();
        env.reset();
        fs::remove_all(dir);
    }

    TpgwDesignerForm* Open(bool preview = false) {
        auto* form = new TpgwDesignerForm(nullptr, &report, preview);
        forms.push_back(form);
        if (forms.size() == 1) report.SetDesigner(form);
        form->Show();
        return form;
    }
    // Closes the window as the user does, which saves its settings.
    void Close(TpgwDesignerForm* form) {
        form->SaveSettings();
        std::erase(forms, form);
        if (report.Designer() == form) report.SetDesigner(nullptr);
        delete form;
    }
    std::vector<std::string> Sections() {
        TMemIniFile ini((dir / "designer.ini").string());
        return ini.ReadSections();
    }

    fs::path dir;
    std::unique_ptr<ScopedEnv> env;
    TpgwReport report{nullptr};
    std::vector<TpgwDesignerForm*> forms;
};

// ---- the built-in layout -----------------------------------------------------------------------

TEST_F(DesignerSettings, AnEmptyStoreGivesTheBuiltInLayout) {
    TpgwDesignerForm* form = Open();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Units(), 0);
    EXPECT_EQ(form->SavedUnits(), 0);
    EXPECT_DOUBLE_EQ(form->GridSizeCM(), 0.1);
    EXPECT_TRUE(form->ShowGrid());
    EXPECT_TRUE(form->GridAlign());
    EXPECT_EQ(form->Scale(), 1);
    // The layout's own values, and the read defaults for what it lacks.
    EXPECT_TRUE(form->EditAfterInsert());
    EXPECT_EQ(form->MemoFontName(), "Arial");
    EXPECT_EQ(form->CodeWindow->Font()->Name(), "Courier New");
    EXPECT_EQ(form->WorkspaceColor(), clWindow);
    EXPECT_EQ(form->Inspector->SplitterPos(), 75);
    EXPECT_EQ(form->Inspector->HostDockSite(), form->LeftDockSite2);
    EXPECT_EQ(form->ReportTree->HostDockSite(), form->LeftDockSite2);
    EXPECT_LT(form->ReportTree->Top(), form->Inspector->Top());
    EXPECT_EQ(form->DataTree->HostDockSite(), form->RightDockSite);
    EXPECT_EQ(form->WatchList->HostDockSite(), form->CodeDockSite);
    EXPECT_FALSE(form->AlignTB->Visible());
    EXPECT_TRUE(form->TextTB->Visible());
    EXPECT_EQ(form->TextTB->Top(), 27);
}

// Only a missing "Scale" means nothing was stored: a store holding other keys but no scale
// (a partial write) is not read, a stored black workspace is.
TEST_F(DesignerSettings, OnlyAMissingScaleMeansNoSettings) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool builtIn;
    };
    const std::vector<Case> cases = {
        {"no scale", {"[Form4.TpgwDesignerForm]", "Units=1", "EditAfterInsert=0"}, true},
        {"zero scale", {"[Form4.TpgwDesignerForm]", "Scale=0", "Units=1"}, true},
        {"black workspace",
         {"[Form4.TpgwDesignerForm]", "Scale=2", "Units=1", "WorkspaceColor=0"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TMemIniFile ini((dir / "designer.ini").string());
            ini.SetStrings(c.lines);
            ini.UpdateFile();
        }
        TpgwDesignerForm* form = Open();
        EXPECT_EQ(form->EditAfterInsert(), c.builtIn);
        EXPECT_EQ(form->Units(), c.builtIn ? 0 : 1);
        if (!c.builtIn) {
            EXPECT_EQ(form->WorkspaceColor(), clBlack);
            EXPECT_EQ(form->Scale(), 2);
            EXPECT_EQ(form->WindowState(), wsNormal);
        }
        delete form;
        forms.clear();
        report.SetDesigner(nullptr);
    }
}

// A store that cannot be read (here a folder where the file should be) gives the built-in
// layout, and closing does not fail on it.
TEST_F(DesignerSettings, AnUnreadableStoreGivesTheBuiltInLayout) {
    fs::create_directories(dir / "designer.ini");
    TpgwDesignerForm* form = Open();
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_TRUE(form->EditAfterInsert());
    EXPECT_EQ(form->DataTree->HostDockSite(), form->RightDockSite);
    EXPECT_NO_THROW(Close(form));
    EXPECT_TRUE(fs::is_directory(dir / "designer.ini"));
}

// ---- round trip --------------------------------------------------------------------------------

TEST_F(DesignerSettings, SettingsComeBackThroughEitherStore) {
    for (const std::string& store : {std::string("ini"), std::string("\\Software\\LumetraTest")}) {
        SCOPED_TRACE(store);
        if (store != "ini") report.SetIniFile(store);
        TpgwDesignerForm* form = Open();
        form->SetScale(1.5);
        form->SetShowGrid(false);
        form->SetSavedUnits(1);
        form->SetGridSizeInch(0.25);
        form->SetWorkspaceColor(clBlack);
        form->SetMemoFontName("Tahoma");
        form->SetMemoFontSize(12);
        form->SetUseObjectFont(false);
        form->SetEditAfterInsert(false);
        form->SetShowStartup(false);
        form->CodeWindow->Font()->SetSize(14);
        form->Workspace->BandGap = 9;
        // Names with commas, blanks and quotes survive the comma text.
        form->RecentFileList() = {"/r/a b.pg3", "/r/c,d.pg3", "/r/\"q\".pg3"};
        form->WatchList->Watches() = {{"Memo1.Left", true}, {"1 + 2", false}};
        form->SetWindowState(wsNormal);
        Close(form);

        form = Open();
        EXPECT_EQ(form->Scale(), 1.5);
        EXPECT_FALSE(form->ShowGrid());
        EXPECT_EQ(form->Units(), 1);
        EXPECT_EQ(form->SavedUnits(), 1);
        EXPECT_DOUBLE_EQ(form->GridSizeInch(), 0.25);
        EXPECT_EQ(form->WorkspaceColor(), clBlack);
        EXPECT_EQ(form->MemoFontName(), "Tahoma");
        EXPECT_EQ(form->MemoFontSize(), 12);
        EXPECT_FALSE(form->UseObjectFont());
        EXPECT_FALSE(form->EditAfterInsert());
        EXPECT_FALSE(form->ShowStartup());
        EXPECT_EQ(form->CodeWindow->Font()->Size(), 14);
        EXPECT_EQ(form->Workspace->BandGap, 9);
        EXPECT_EQ(form->RecentFileList(),
                  (std::vector<std::string>{"/r/a b.pg3", "/r/c,d.pg3", "/r/\"q\".pg3"}));
        ASSERT_EQ(form->WatchList->Watches().size(), 2u);
        EXPECT_EQ(form->WatchList->Watches()[1].Expression, "1 + 2");
        // The stored window state, not the built-in layout's maximised one.
        EXPECT_EQ(form->WindowState(), wsNormal);
        Close(form);
    }
}

// A stored list that names one file in two ways (as typed, relative to the folder the designer
// started in, and absolutely) is read as one entry under the file's canonical name.
TEST_F(DesignerSettings, AStoredRecentFileNamedTwiceIsReadOnce) {
    fs::create_directories(dir / "work");
    std::ofstream(dir / "work" / "own-db.pg3") << "x";
    const std::string canonical = fs::canonical(dir / "work" / "own-db.pg3").string();
    const fs::path cwd = fs::current_path();
    struct TBack {
        fs::path to;
        ~TBack() { fs::current_path(to); }
    } back{cwd};
    fs::current_path(dir);
    {
        TMemIniFile ini((dir / "designer.ini").string());
        ini.SetStrings({"[Form4.TpgwDesignerForm]", "Scale=1",
                        "RecentFiles=\"work/own-db.pg3,/r/other.pg3," + canonical + "\""});
        ini.UpdateFile();
    }
    TpgwDesignerForm* form = Open();
    EXPECT_EQ(form->RecentFileList(), (std::vector<std::string>{"/r/other.pg3", canonical}));
}

// A longer list than the designer keeps, written by someone else, is read whole; the next file
// opened cuts it to the newest eight.
TEST_F(DesignerSettings, StoredRecentFilesAreReadAsTheyAreAndCutAtTheNextFile) {
    std::vector<std::string> stored;
    std::string comma;
    for (int i = 1; i <= 10; ++i) {
        stored.push_back("/r/f" + std::to_string(i) + ".pg3");
        comma += (i > 1 ? "," : "") + stored.back();
    }
    {
        TMemIniFile ini((dir / "designer.ini").string());
        ini.SetStrings({"[Form4.TpgwDesignerForm]", "Scale=1", "RecentFiles=\"" + comma + "\""});
        ini.UpdateFile();
    }
    TpgwDesignerForm* form = Open();
    EXPECT_EQ(form->RecentFileList(), stored);
    form->AddRecentFile("/r/new.pg3");
    ASSERT_EQ(form->RecentFiles().size(), 8u);
    EXPECT_EQ(form->RecentFiles().front(), "/r/f4.pg3");
    EXPECT_EQ(form->RecentFiles().back(), "/r/new.pg3");
}

TEST_F(DesignerSettings, ThePreviewDesignerWritesNothing) {
    TpgwDesignerForm* form = Open(true);
    form->SetSavedUnits(2);
    Close(form);
    EXPECT_FALSE(fs::exists(dir / "designer.ini"));
}

TEST_F(DesignerSettings, AMissingSettingsFolderIsCreatedOrNothingIsSaved) {
    report.SetIniFile((dir / "new" / "folder" / "designer.ini").string());
    Close(Open());
    EXPECT_TRUE(fs::exists(dir / "new" / "folder" / "designer.ini"));

    // A folder under a regular file cannot be made.
    std::ofstream(dir / "file") << "x";
    report.SetIniFile((dir / "file" / "sub" / "designer.ini").string());
    Close(Open());
    EXPECT_FALSE(fs::exists(dir / "file" / "sub"));
}

// The dock sites' records name the tool windows: a second designer's windows carry other
// names, and its layout would bring the first one's windows back.
TEST_F(DesignerSettings, OnlyTheFirstDesignerSavesItsDockLayout) {
    TpgwDesignerForm* first = Open();
    TpgwDesignerForm* second = Open();
    EXPECT_EQ(first->Inspector->Name(), "pgwObjectInspector");
    EXPECT_NE(second->Inspector->Name(), "pgwObjectInspector");
    Close(second);
    std::vector<std::string> sections = Sections();
    EXPECT_NE(std::find(sections.begin(), sections.end(), "ToolBar4.StandardTB"), sections.end());
    EXPECT_EQ(std::find(sections.begin(), sections.end(), "Dock4.LeftDockSite2"), sections.end());
    Close(first);
    sections = Sections();
    EXPECT_NE(std::find(sections.begin(), sections.end(), "Dock4.LeftDockSite2"), sections.end());
}

// ---- captions and language ---------------------------------------------------------------------

TEST_F(DesignerSettings, CaptionsAndHintsComeFromTheStringTable) {
    TpgwDesignerForm* form = Open();
    EXPECT_EQ(form->FileMenu->Caption(), Res("2378"));
    EXPECT_EQ(form->StandardTB->Caption(), Res("2349"));
    EXPECT_EQ(form->ShowGridB->Hint(), Res("2367"));
    EXPECT_EQ(form->UndoCmd->Caption(), Res("2405"));
    EXPECT_EQ(form->AddChildMI->Caption(), Res("2478"));
    EXPECT_NE(form->AddChildMI->Caption().front(), '!');
    EXPECT_NE(form->FileMenu->Caption(), "2378");
}

// Every id the window labels itself with has a text, and no key is given twice (the later
// text would silently win).
TEST(DesignerStringTable, LabelsEveryControlOnceEach) {
    RegisterDesignerModule();
    StartModules();
    for (int id = 2300; id <= 2478; ++id)
        EXPECT_NE(GetResources().GetTextById(id), std::to_string(id)) << id;
    const std::string xml(DesignerStringsXML());
    std::set<std::string> names;
    for (std::size_t at = xml.find("Name=\""); at != std::string::npos;
         at = xml.find("Name=\"", at + 1)) {
        const std::size_t start = at + 6;
        const std::string name = xml.substr(start, xml.find('"', start) - start);
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_GT(names.size(), 680u);
}

TEST_F(DesignerSettings, ALanguageSwitchRecaptions) {
    // Without language files beside the program there is no Language submenu. One test for both
    // cases: the language file below lies in the program's folder, which every test shares.
    const std::string file = GetAppFolder() + "Testlang.pgq";
    fs::remove(file); // left by an interrupted run
    GetResources().FillLanguageList();
    ASSERT_TRUE(GetResources().Languages().empty()) << "language files beside the test program";
    {
        TpgwDesignerForm* plain = Open();
        EXPECT_EQ(plain->LanguageMenu, nullptr);
        EXPECT_GT(plain->ViewMenu->Count(), 0);
        Close(plain);
    }

    std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?><Resources CodePage="1252">)"
                        << R"(<StrRes Name="2378" Text="Fichier"/>)"
                        << R"(<StrRes Name="2349" Text="Standard TB"/>)"
                        << R"(<StrRes Name="2407" Text="Couper"/>)"
                        << R"(<StrRes Name="2413" Text="Supprimer la page"/>)"
                        << R"(<StrRes Name="2419" Text="Nouveau rapport"/>)"
                        << R"(<StrRes Name="2372" Text="Choisir"/></Resources>)";
    GetResources().FillLanguageList();
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Quillmark\\Resources", true));
        registry.WriteString("Language", "TESTLANG");
    }
    TpgwDesignerForm* form = Open();
    ASSERT_NE(form->LanguageMenu, nullptr);
    EXPECT_EQ(form->LanguageMenu->Caption(), Res("2475"));
    TMenuItem* item = form->LanguageMenu->Find("Testlang");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Checked()); // stored in other letter case
    item->Click();
    EXPECT_EQ(form->FileMenu->Caption(), "Fichier");
    EXPECT_EQ(form->StandardTB->Caption(), "Standard TB");
    // The menus' command items and the palette's tools, made by other parts of the window,
    // follow too.
    EXPECT_NE(form->FileMenu->Find("Nouveau rapport"), nullptr);
    EXPECT_NE(form->EditMenu->Find("Couper"), nullptr);
    EXPECT_NE(form->TabPopup->Items()->Find("Supprimer la page"), nullptr);
    EXPECT_EQ(form->SelectToolB->Hint(), "Choisir");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\Quillmark\\Resources"));
    EXPECT_EQ(registry.ReadString("Language"), "Testlang");

    fs::remove(file);
    GetResources().FillLanguageList();
    GetResources().AddXML(DesignerStringsXML());
}

} // namespace
