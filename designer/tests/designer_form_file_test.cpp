// The designer window's file, page and report commands on a real report, offscreen: the new
// report, open and save with and without the host's events, the discard question, recent files,
// pages, the preview run and the commands that wait for their dialogs.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "designer/data_tree.h"
#include "designer/designer_component.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/new_item_form.h"
#include "designer/editors/syntax_memo.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/engine_module.h"
#include "engine/preview.h"
#include "platform/core/format.h"
#include "platform/core/string_list.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/list_view.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/small_windows.h"
#include "report/template_formats.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

namespace {

std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DesignerFile : public TDesignerWindowTest {
public:
    // Data and Page1 with a band holding Memo1.
    void Build() {
        Named<TpgwDataPage>(&report, "Data");
        auto* page = Named<TpgwReportPage>(&report, "Page1");
        auto* band = Named<TpgwMasterData>(page, "MasterData1");
        band->SetBounds(0, 20, 700, 40);
        auto* memo = Named<TpgwMemoView>(band, "Memo1");
        memo->SetBounds(10, 5, 120, 18);
        memo->SetText("kept");
    }
    void Open() {
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
    }
    std::string TempName(const std::string& name) const {
        const std::filesystem::path dir = scratch_.Path();
        std::filesystem::create_directories((dir / name).parent_path());
        std::filesystem::remove(dir / name);
        return (dir / name).string();
    }
    std::vector<std::string> PageNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < report.PageListCount(); ++i)
            names.push_back(report.PageAt(i)->Name());
        return names;
    }
    std::vector<std::string> RecentMenu() const {
        std::vector<std::string> items;
        for (int i = 0; i < form->FileMenu->Count(); ++i)
            if (form->FileMenu->Items(i)->Tag() == 100)
                items.push_back(form->FileMenu->Items(i)->Caption());
        return items;
    }
    // The template written for a report that holds only a memo with text.
    std::string WriteTemplate(const std::string& name, const std::string& memoText) {
        TpgwReport other(nullptr);
        Named<TpgwDataPage>(&other, "Data");
        auto* page = Named<TpgwReportPage>(&other, "Page1");
        auto* band = Named<TpgwMasterData>(page, "MasterData1");
        band->SetBounds(0, 20, 700, 40);
        Named<TpgwMemoView>(band, "Memo1")->SetText(memoText);
        const std::string file = TempName(name);
        other.SaveToFile(file);
        return file;
    }
    std::string MemoText() {
        auto* memo = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
        if (!memo) return "<none>";
        std::string text = memo->Text();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

private:
    TempDir scratch_;
};

// ---- new report ---------------------------------------------------------------------------------

// A new report starts its own history: Undo does not bring back the report it replaced.
TEST_F(DesignerFile, ANewReportCannotBeUndoneIntoTheOneBefore) {
    Build();
    Open();
    form->NewReportCmd->Execute();
    Application()->ProcessMessages();
    EXPECT_FALSE(form->UndoCmd->Enabled());
    EXPECT_FALSE(form->RedoCmd->Enabled());
    form->UndoCmd->Execute();
    EXPECT_EQ(MemoText(), "[Page#]");
    // Its own changes undo as usual.
    form->NewPageCmd->Execute();
    EXPECT_TRUE(form->UndoCmd->Enabled());
    form->UndoCmd->Execute();
    EXPECT_EQ(MemoText(), "[Page#]");
    EXPECT_FALSE(form->UndoCmd->Enabled());
}

TEST_F(DesignerFile, ANewReportInPixelsStacksItsBandsByTheCaptionHeight) {
    Build();
    Open();
    form->SetSavedUnits(2);
    form->SetUnits(2);
    ASSERT_EQ(form->Workspace->BandCaptionHeight(), 16);
    form->NewReportCmd->Execute();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1"}));
    auto* page = dynamic_cast<TpgwReportPage*>(report.PageAt(1));
    ASSERT_NE(page, nullptr);
    auto* title = report.FindObject("ReportTitle1");
    auto* master = report.FindObject("MasterData1");
    auto* footer = report.FindObject("PageFooter1");
    ASSERT_TRUE(title && master && footer);
    EXPECT_EQ(master->Height(), 20);
    EXPECT_EQ(footer->Height(), 20);
    // Stacked in the order title, master data, footer, each below the one before.
    EXPECT_LT(title->Top(), master->Top());
    EXPECT_LT(master->Top(), footer->Top());
    auto* memo = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), footer);
    EXPECT_EQ(MemoText(), "[Page#]");
    EXPECT_EQ(memo->HAlign(), haRight);
    EXPECT_NEAR(memo->Left(),
                (page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * pg01cm,
                1e-6);
    EXPECT_NEAR(memo->Width(), 2 * pg1cm, 1e-6);
    EXPECT_EQ(report.FileName(), "");
    EXPECT_EQ(report.ScriptLanguage(), "PascalScript");
    EXPECT_EQ(form->Caption(), "Pagewright - Untitled.pg3");
    EXPECT_FALSE(form->Modified());

    // As made, before the surface stacks them: g = 16 and h = 20 apart.
    form->NoteChange(form);
    form->MakeNewReport();
    EXPECT_EQ(report.FindObject("ReportTitle1")->Top(), 16);
    EXPECT_EQ(report.FindObject("MasterData1")->Top(), 72);
    EXPECT_EQ(report.FindObject("PageFooter1")->Top(), 128);
    EXPECT_EQ(form->Page(), nullptr);
    form->RebuildPageTabs(-2);
    EXPECT_EQ(form->Page(), report.PageAt(1));
}

// The code toolbar's language box and the script dialogs' file type follow the report the
// designer now holds: a new one in the component's default language, one opened from a file.
TEST_F(DesignerFile, TheScriptLanguageShownFollowsANewOrOpenedReport) {
    TpgwReport other(nullptr);
    Named<TpgwDataPage>(&other, "Data");
    Named<TpgwReportPage>(&other, "Page1");
    other.SetScriptLanguage("BasicScript");
    const std::string basic = TempName("basic.pg3");
    other.SaveToFile(basic);
    Build();
    component = new TpgwDesigner(nullptr);
    component->SetDefaultScriptLanguage("C++Script");
    Open();
    auto shown = [this] {
        return form->LangCB->ItemIndex() < 0
                   ? std::string("<none>")
                   : form->LangCB->Items().Strings(form->LangCB->ItemIndex());
    };
    form->NewReportCmd->Execute();
    EXPECT_EQ(report.ScriptLanguage(), "C++Script");
    EXPECT_EQ(shown(), "C++Script");
    EXPECT_EQ(form->ScriptFilterIndex(), 2);
    EXPECT_EQ(form->ScriptDefaultExt(), "cpp");
    form->OpenReport(basic, false);
    EXPECT_EQ(shown(), "BasicScript");
    EXPECT_EQ(form->ScriptFilterIndex(), 4);
    EXPECT_EQ(form->ScriptDefaultExt(), "vb");
}

// The discard question before a new report, per answer and outcome of the save.
TEST_F(DesignerFile, NewReportGoesOnOnlyAfterNoOrASuccessfulSave) {
    struct Case {
        const char* what;
        TModalResult answer;
        std::function<void(DesignerFile&)> setup;
        bool replaced;
        bool modifiedAfter;
    };
    const Case cases[] = {
        {"No", mrNo, [](DesignerFile&) {}, true, false},
        {"Cancel", mrCancel, [](DesignerFile&) {}, false, true},
        {"Yes, saved", mrYes,
         [](DesignerFile& t) { t.report.SetFileName(t.TempName("saved.pg3")); }, true, false},
        {"Yes, the write fails", mrYes,
         [](DesignerFile& t) { t.report.SetFileName("/nonexistent-dir/x/r.pg3"); }, false, true},
        {"Yes, the save dialog cancelled", mrYes, [](DesignerFile&) {}, false, true},
        {"Yes, the host refuses", mrYes,
         [](DesignerFile& t) {
             t.component->OnSaveReport = [](TpgwReport*, bool) { return false; };
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        report.SetFileName("");
        Build();
        component = new TpgwDesigner(nullptr);
        Open();
        form->NoteChange(form->Workspace);
        c.setup(*this);
        recorder->QueueAnswer(c.answer);
        form->NewReportCmd->Execute();
        EXPECT_EQ(MemoText() == "[Page#]", c.replaced) << MemoText();
        EXPECT_EQ(form->Modified(), c.modifiedAfter);
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

// ---- open ---------------------------------------------------------------------------------------

TEST_F(DesignerFile, AnUnreadableFileShowsItsErrorAndLeavesAUsableEmptyReport) {
    const std::string garbage = TempName("garbage.pg3");
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "<?xml version=\"1.0\"?><TpgwReport><broken <</TpgwReport>";
    }
    struct Case {
        const char* what;
        std::string file;
        bool viaDialog;
        bool missing;
    };
    const Case cases[] = {
        {"missing, recent list", TempName("missing.pg3"), false, true},
        {"missing, dialog", TempName("missing.pg3"), true, true},
        {"not a template, recent list", garbage, false, false},
        {"not a template, dialog", garbage, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        Open();
        recorder->Boxes.clear();
        if (c.viaDialog) {
            recorder->QueueDialogAnswer({true, c.file});
            form->OpenCmd->Execute();
        } else {
            form->OpenReport(c.file, true);
        }
        // One box, missing or broken alike, naming the file; the report stays as it was.
        ASSERT_EQ(recorder->Boxes.size(), 1u);
        EXPECT_EQ(recorder->Boxes.front().Text.rfind(Res("dsCantLoad") + "\n" + c.file, 0), 0u)
            << recorder->Boxes.front().Text;
        EXPECT_NE(recorder->Boxes.front().Text.find(Res(c.missing ? "dsFileNotFound"
                                                                   : "dsNotTemplate")),
                  std::string::npos);
        EXPECT_EQ(MemoText(), "kept");
        EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1"}));
        EXPECT_EQ(report.FileName(), "");
        EXPECT_EQ(form->Page(), report.PageAt(1));
        EXPECT_TRUE(form->RecentFiles().empty());
        // Usable: a page can be added and the report saved.
        form->NewPageCmd->Execute();
        EXPECT_EQ(report.PageListCount(), 3);
        EXPECT_EQ(report.EngineOptions()->NewSilentMode(), simMessageBoxes);
        delete form;
        form = nullptr;
    }
}

// A failed open names the file and says what is wrong with it in the program's language, in one
// box, and the report on the design surface, its file name included, is what it was before.
TEST_F(DesignerFile, AFailedOpenNamesTheFileAndItsCauseAndKeepsTheReport) {
    const std::string whole = FileBytes(WriteTemplate("whole.pg3", "other"));
    auto write = [this](const char* name, const std::string& bytes) {
        const std::string file = TempName(name);
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    };
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    struct Case {
        const char* what;
        std::string file;
        std::string cause;
    };
    const Case cases[] = {
        {"missing", TempName("nowhere/missing.pg3"), Res("dsFileNotFound")},
        {"truncated template", write("truncated.pg3", whole.substr(0, whole.size() / 2)),
         Format(Res("dsTemplateCut"), {static_cast<int>(whole.size() / 2)})},
        {"cut in its last tag", write("cut-late.pg3", whole.substr(0, whole.size() - 4)),
         Format(Res("dsTemplateCut"), {static_cast<int>(whole.size() - 4)})},
        {"a picture renamed", write("picture.pg3", png), Format(Res("dsFileOfKind"), {"PNG"})},
        {"a JPEG renamed", write("photo.pg3", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11)),
         Format(Res("dsFileOfKind"), {"JPEG"})},
        {"empty", write("empty.pg3", ""), Res("dsFileEmpty")},
        {"blank lines", write("blank.pg3", "\r\n\r\n"), Format(Res("dsFileBlank"), {4})},
        {"a prepared report renamed",
         write("prepared.pg3", "<?xml version=\"1.0\"?>\n<preparedreport><pages/></preparedreport>"),
         Res("dsPreparedReport")},
        {"plain text", write("notes.pg3", "Shopping list\nmilk\n"), Res("dsNotTemplate")},
    };
    const std::string current = WriteTemplate("current.pg3", "kept");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        ASSERT_TRUE(report.LoadFromFile(current));
        Open();
        recorder->Boxes.clear();
        recorder->QueueDialogAnswer({true, c.file});
        form->OpenCmd->Execute();
        ASSERT_EQ(recorder->Boxes.size(), 1u);
        const std::string& box = recorder->Boxes.front().Text;
        EXPECT_EQ(box.rfind(Res("dsCantLoad") + "\n" + c.file + "\n" + c.cause, 0), 0u) << box;
        // The readers' own words come in the table's language where it has them.
        EXPECT_EQ(box.find("Invalid file format"), std::string::npos) << box;
        EXPECT_EQ(recorder->Boxes.front().Icon, mtError);
        EXPECT_EQ(MemoText(), "kept");
        EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1"}));
        EXPECT_EQ(report.FileName(), current);
        EXPECT_EQ(form->Page(), report.PageAt(1));
        // The report that stays open is listed from the start; the file that failed is not.
        const auto& recent = form->RecentFiles();
        EXPECT_EQ(std::find(recent.begin(), recent.end(), c.file), recent.end());
        delete form;
        form = nullptr;
    }
}

// The texts the program adds stand in its string tables, in their language, and the toolkit's
// buttons follow that language.
TEST_F(DesignerFile, TheProgramsOwnTextsAndTheToolkitSpeakTheTablesLanguage) {
    for (const char* key : {"mbWarning", "mbAll", "lgCaption", "lgDatabase", "lgUserName",
                            "lgPassword", "Invalid file format", "dsFileNotFound",
                            "dsNotTemplate", "dbConnOpened", "dbConnFailed", "dbBadConnName",
                            "dbLinkCaption", "dbLinkNamed", "dbLinkProvider", "dbLinkSQLite",
                            "dbLinkFile", "dbLinkString", "dbLinkTest", "dbLinkUser"}) {
        const std::string text = Res(key);
        EXPECT_NE(text, key);
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char ch) { return ch & 0x80; }))
            << key << ": " << text;
    }
    Open();
    MessageDlg("x", mtWarning, BtnBit(mbOK));
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(recorder->Boxes[0].Caption, Res("mbWarning"));
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        LUMETRA_MISSING_TOOL() << "the toolkit's Chinese translations are not installed";
    EXPECT_EQ(MessageBoxButtonText(mbCancel), "取消");
    EXPECT_EQ(MessageBoxButtonText(mbYes), "是(&Y)");
}

// Templates of the older format go to their loader, from the dialog and the recent list; its
// failures end like those of the designer's own reading.
TEST_F(DesignerFile, OlderTemplatesGoToTheirLoader) {
    const std::string older = TempName("exam.OLD");
    const std::string own = WriteTemplate("own.pg3", "own");
    std::ofstream(older) << "older";
    enum Outcome { loads, refuses, raises };
    Outcome outcome = loads;
    std::vector<std::string> handed;
    LegacyTemplateLoader().FilePattern = "*.txt;*.old";
    LegacyTemplateLoader().OnLoad = [&](TpgwReport* r, const std::string& name) {
        handed.push_back(name);
        if (outcome == raises) throw Exception("unknown version");
        if (outcome == refuses) return false;
        Named<TpgwDataPage>(r, "Data");
        Named<TpgwReportPage>(r, "OlderPage");
        return true;
    };
    struct Case {
        const char* what;
        std::string file;
        bool viaDialog;
        Outcome outcome;
        bool handedOn;
        std::vector<std::string> pages;
        int boxes;
    };
    const Case cases[] = {
        {"dialog", older, true, loads, true, {"Data", "OlderPage"}, 0},
        {"recent list", older, false, loads, true, {"Data", "OlderPage"}, 0},
        {"own format", own, true, loads, false, {"Data", "Page1"}, 0},
        {"refused", older, false, refuses, true, {"Data", "Page1"}, 1},
        {"raises", older, true, raises, true, {"Data", "Page1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        Open();
        outcome = c.outcome;
        handed.clear();
        recorder->Boxes.clear();
        recorder->Dialogs.clear();
        if (c.viaDialog) {
            recorder->QueueDialogAnswer({true, c.file});
            form->OpenCmd->Execute();
            ASSERT_EQ(recorder->Dialogs.size(), 1u);
            EXPECT_EQ(recorder->Dialogs[0].Filter, "Report (*.pg3, *.txt;*.old)|*.pg3;*.txt;*.old");
        } else {
            form->OpenReport(c.file, true);
        }
        EXPECT_EQ(handed,
                  c.handedOn ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        EXPECT_EQ(PageNames(), c.pages);
        EXPECT_EQ(static_cast<int>(recorder->Boxes.size()), c.boxes);
        EXPECT_EQ(form->Page(), report.PageAt(1));
        // A save never writes the designer's format over the older file.
        EXPECT_EQ(report.FileName(), c.handedOn ? "" : own);
        // A refused file is not listed (the report that stays open may be).
        const auto& recent = form->RecentFiles();
        if (c.boxes)
            EXPECT_EQ(std::find(recent.begin(), recent.end(), c.file), recent.end());
        else
            EXPECT_EQ(recent, std::vector<std::string>{c.file});
        delete form;
        form = nullptr;
    }
    LegacyTemplateLoader() = {};
    report.Clear();
    Build();
    Open();
    form->OpenCmd->Execute();
    ASSERT_FALSE(recorder->Dialogs.empty());
    EXPECT_EQ(recorder->Dialogs.back().Filter, Res("2471"));
}

TEST_F(DesignerFile, OpeningPutsTheSilentModeBackOnEveryPath) {
    Build();
    Open();
    report.EngineOptions()->SetNewSilentMode(simSilent);
    form->OpenReport(TempName("missing.pg3"), true);
    EXPECT_EQ(report.EngineOptions()->NewSilentMode(), simSilent);
    form->OpenReport(WriteTemplate("good.pg3", "loaded"), true);
    EXPECT_EQ(report.EngineOptions()->NewSilentMode(), simSilent);
    EXPECT_EQ(MemoText(), "loaded");
}

TEST_F(DesignerFile, TheHostsLoadEventAsksAboutUnsavedChangesFirst) {
    Build();
    component = new TpgwDesigner(nullptr);
    int loads = 0;
    component->OnLoadReport = [&](TpgwReport*) {
        ++loads;
        return false;
    };
    Open();
    form->NoteChange(form->Workspace);
    recorder->QueueAnswer(mrCancel);
    form->OpenCmd->Execute();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_TRUE(form->Modified());
    recorder->QueueAnswer(mrNo);
    form->OpenCmd->Execute();
    EXPECT_EQ(loads, 1);
    // A call that is not the action's own goes to the dialog.
    form->NotifyChanged(false);
    form->OpenCmdExecute(nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(recorder->Dialogs.size(), 1u);
}

// ---- save ---------------------------------------------------------------------------------------

TEST_F(DesignerFile, SaveOutcomes) {
    struct Case {
        const char* what;
        std::function<void(DesignerFile&)> setup;
        bool saveAs;
        bool saved;
        int boxes;
        int dialogs;
    };
    const Case cases[] = {
        {"to its file", [](DesignerFile& t) { t.report.SetFileName(t.TempName("a.pg3")); }, false,
         true, 0, 0},
        {"no name: the dialog",
         [](DesignerFile& t) {
             t.recorder->QueueDialogAnswer({true, t.TempName("b.pg3")});
         },
         false, true, 0, 1},
        {"Save As always asks",
         [](DesignerFile& t) {
             t.report.SetFileName(t.TempName("a.pg3"));
             t.recorder->QueueDialogAnswer({true, t.TempName("c.pg3")});
         },
         true, true, 0, 1},
        {"dialog cancelled", [](DesignerFile&) {}, false, false, 0, 1},
        {"the write fails",
         [](DesignerFile& t) { t.report.SetFileName("/nonexistent-dir/x/r.pg3"); }, false, false, 1,
         0},
        {"the host refuses",
         [](DesignerFile& t) {
             t.component->OnSaveReport = [](TpgwReport*, bool) { return false; };
         },
         false, false, 0, 0},
        {"the host saves",
         [](DesignerFile& t) {
             t.component->OnSaveReport = [&t](TpgwReport* r, bool) {
                 r->SetFileName(t.TempName("host.pg3"));
                 return true;
             };
         },
         false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        report.SetFileName("");
        Build();
        component = new TpgwDesigner(nullptr);
        Open();
        form->NoteChange(form->Workspace);
        recorder->Boxes.clear();
        recorder->Dialogs.clear();
        c.setup(*this);
        (c.saveAs ? form->SaveAsCmd : form->SaveCmd)->Execute();
        EXPECT_EQ(form->Modified(), !c.saved);
        EXPECT_EQ(static_cast<int>(recorder->Boxes.size()), c.boxes);
        EXPECT_EQ(static_cast<int>(recorder->Dialogs.size()), c.dialogs);
        EXPECT_EQ(form->RecentFiles().size(), c.saved ? 1u : 0u);
        if (c.saved) {
            EXPECT_EQ(form->RecentFiles().back(), report.FileName());
            EXPECT_EQ(form->Caption(),
                      "Pagewright - " +
                          std::filesystem::path(report.FileName()).filename().string());
        }
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

// The save dialog's file types: the compressed format with a registered compressor, a host's
// format last; the chosen type decides how and where the report is written.
TEST_F(DesignerFile, TheSaveDialogOffersTheCompressedAndTheHostsFormats) {
    TpgwSaveFormat hookFormat{"Text (*.txt)|*.txt", nullptr};
    std::vector<std::string> hookSaves;
    bool hookFails = false;
    hookFormat.Save = [&](TpgwReport* r, const std::string& name) {
        if (hookFails) throw Exception("disk full");
        EXPECT_EQ(r, &report);
        hookSaves.push_back(name);
    };
    const std::string plain = Res("dsRepFilter");
    const std::string packed = Res("dsComprRepFilter");
    struct Case {
        const char* what;
        bool compressor, hook, compressedBefore;
        int chosen; // 0: the type the dialog offers
        std::string filter;
        int offered;
        bool viaHook, compressedAfter, fails;
    };
    const Case cases[] = {
        {"plain only", false, false, true, 0, plain, 1, false, false, false},
        {"compressed report keeps its format", true, false, true, 0, plain + "|" + packed, 2, false,
         true, false},
        {"compressed chosen", true, false, false, 2, plain + "|" + packed, 1, false, true, false},
        {"plain chosen", true, false, true, 1, plain + "|" + packed, 2, false, false, false},
        {"the host's format", false, true, false, 2, plain + "|" + hookFormat.Filter, 1, true,
         false, false},
        {"the host's format after the compressed one", true, true, true, 3,
         plain + "|" + packed + "|" + hookFormat.Filter, 2, true, true, false},
        {"the host's save fails", false, true, false, 2, plain + "|" + hookFormat.Filter, 1, true,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.compressor)
            TemplateCompressorClass() = [] {
                return std::make_unique<TpgwDeflateTemplateCompressor>();
            };
        SaveFormatHook() = c.hook ? &hookFormat : nullptr;
        hookSaves.clear();
        hookFails = c.fails;
        report.Clear();
        Build();
        const std::string own = TempName("own.pg3");
        const std::string chosen = TempName("chosen.pg3");
        report.SetFileName(own);
        report.ReportOptions()->SetCompressed(c.compressedBefore);
        Open();
        form->NoteChange(form->Workspace);
        recorder->Boxes.clear();
        recorder->Dialogs.clear();
        TRecordingReporter::DialogAnswer answer{true, chosen};
        answer.FilterIndex = c.chosen;
        recorder->QueueDialogAnswer(answer);
        form->SaveAsCmd->Execute();
        TemplateCompressorClass() = nullptr;
        SaveFormatHook() = nullptr;

        ASSERT_EQ(recorder->Dialogs.size(), 1u);
        EXPECT_EQ(recorder->Dialogs[0].Filter, c.filter);
        EXPECT_EQ(recorder->Dialogs[0].FilterIndex, c.offered);
        EXPECT_EQ(recorder->Boxes.size(), c.fails ? 1u : 0u);
        EXPECT_EQ(form->Modified(), c.fails);
        EXPECT_EQ(hookSaves, c.viaHook && !c.fails ? std::vector<std::string>{chosen}
                                                   : std::vector<std::string>{});
        // The host's format leaves the report's own file and name alone.
        EXPECT_EQ(report.FileName(), c.viaHook ? own : chosen);
        EXPECT_FALSE(std::filesystem::exists(own));
        EXPECT_EQ(std::filesystem::exists(chosen), !c.viaHook);
        EXPECT_EQ(report.ReportOptions()->Compressed(), c.compressedAfter);
        if (!c.viaHook) EXPECT_EQ(FileBytes(chosen).front() != '<', c.compressedAfter);
        delete form;
        form = nullptr;
    }
}

TEST_F(DesignerFile, ATemplateSavedLoadedIntoAFreshDesignerAndSavedAgainKeepsItsBytes) {
    Build();
    Open();
    const std::string first = TempName("round1.pg3");
    recorder->QueueDialogAnswer({true, first});
    form->SaveAsCmd->Execute();
    ASSERT_TRUE(std::filesystem::exists(first));
    delete form;
    form = nullptr;

    TpgwReport fresh(nullptr);
    auto* second = new TpgwDesignerForm(nullptr, &fresh);
    fresh.SetDesigner(second);
    second->Show();
    second->OpenReport(first, true);
    EXPECT_EQ(fresh.FileName(), first);
    const std::string again = TempName("round2.pg3");
    recorder->QueueDialogAnswer({true, again});
    second->SaveAsCmd->Execute();
    delete second;
    // Only the time of the last change may differ.
    const std::regex lastChange("LastChange=\"[^\"]*\"");
    const std::string a = std::regex_replace(FileBytes(first), lastChange, "");
    const std::string b = std::regex_replace(FileBytes(again), lastChange, "");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(DesignerFile, TheHostsRecentFileEventLoadsInsteadOfTheDesigner) {
    Build();
    component = new TpgwDesigner(nullptr);
    std::vector<std::string> asked;
    bool accept = true;
    component->OnLoadRecentReport = [&](TpgwReport* r, const std::string& name) {
        asked.push_back(name);
        if (!accept) return false;
        r->Clear();
        Named<TpgwReportPage>(r, "HostPage");
        return true;
    };
    Open();
    form->OpenReport("/r/host.pg3", true);
    EXPECT_EQ(asked, std::vector<std::string>{"/r/host.pg3"});
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "HostPage"}));
    EXPECT_EQ(form->Page(), report.PageAt(1));
    // Refused: the report as the host left it, the window on a page of it.
    accept = false;
    form->OpenReport("/r/other.pg3", true);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "HostPage"}));
    EXPECT_EQ(form->Page(), report.PageAt(1));
    // Without events the designer reads the file itself.
    form->OpenReport(WriteTemplate("own.pg3", "own"), false);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(MemoText(), "own");
}

TEST_F(DesignerFile, TemplatesAreListedFromTheTemplateFolderOrByTheHost) {
    const std::string a = WriteTemplate("tpl/a.pg3", "a");
    WriteTemplate("tpl/b.PG3", "b");
    std::ofstream(TempName("tpl/notes.txt")) << "x";
    Build();
    component = new TpgwDesigner(nullptr);
    component->SetTemplateDir(std::filesystem::path(a).parent_path().string());
    Open();
    TStringList list;
    form->ListTemplates(list);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(std::filesystem::path(list.Strings(i)).filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.pg3", "b.PG3"}));
    EXPECT_EQ(std::filesystem::path(list.Strings(0)).parent_path(),
              std::filesystem::path(a).parent_path());
    component->OnGetTemplateList = [](TStrings* l) { l->Add("host.pg3"); };
    form->ListTemplates(list);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), "host.pg3");
}

// ---- recent files -------------------------------------------------------------------------------

TEST_F(DesignerFile, RecentFilesKeepEightNewestFirstInTheMenu) {
    Build();
    Open();
    for (int i = 1; i <= 9; ++i)
        form->AddRecentFile("/r/f" + std::to_string(i) + ".pg3");
    ASSERT_EQ(form->RecentFiles().size(), 8u);
    EXPECT_EQ(form->RecentFiles().front(), "/r/f2.pg3");
    EXPECT_EQ(form->RecentFiles().back(), "/r/f9.pg3");
    // A name already there moves to the top, letter case aside.
    form->AddRecentFile("/R/F4.PG3");
    EXPECT_EQ(form->RecentFiles().size(), 8u);
    EXPECT_EQ(form->RecentFiles().back(), "/R/F4.PG3");
    const std::vector<std::string> menu = RecentMenu();
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu.front(), "/R/F4.PG3");
    EXPECT_EQ(menu.back(), "/r/f2.pg3");
    EXPECT_TRUE(form->SepMI11->Visible());
    // They stand just above the separator over Exit.
    EXPECT_EQ(form->FileMenu->Items(form->SepMI4->MenuIndex() - 1)->Caption(), "/r/f2.pg3");
    // An empty name changes nothing.
    form->AddRecentFile("");
    EXPECT_EQ(form->RecentFiles().size(), 8u);
}

// One file is listed once, under its absolute, canonical name, however it was named: relative to
// the current folder, with "." and "..", or through a link.
TEST_F(DesignerFile, AFileIsListedOnceUnderItsCanonicalName) {
    const std::string file = WriteTemplate("canon/work/own-db.pg3", "own");
    const std::filesystem::path dir = std::filesystem::path(file).parent_path().parent_path();
    std::filesystem::remove(dir / "link");
    std::filesystem::create_directory_symlink(dir / "work", dir / "link");
    const std::string canonical = std::filesystem::canonical(file).string();
    const std::filesystem::path cwd = std::filesystem::current_path();
    struct TBack {
        std::filesystem::path to;
        ~TBack() { std::filesystem::current_path(to); }
    } back{cwd};
    std::filesystem::current_path(dir);
    Build();
    Open();
    form->OpenReport("work/own-db.pg3", false);
    ASSERT_EQ(MemoText(), "own");
    for (const std::string& name : {file, std::string("./work/../work/own-db.pg3"),
                                    std::string("link/own-db.pg3"), (dir / "link/own-db.pg3").string()})
        form->AddRecentFile(name);
    EXPECT_EQ(form->RecentFiles(), std::vector<std::string>{canonical});
    EXPECT_EQ(RecentMenu(), std::vector<std::string>{canonical});
    // A file that is gone is named absolutely all the same; a Windows path stays as written.
    form->AddRecentFile("work/gone.pg3");
    EXPECT_EQ(form->RecentFiles().back(),
              (std::filesystem::canonical(dir) / "work/gone.pg3").string());
    form->AddRecentFile("D:\\exam\\a.pg3");
    EXPECT_EQ(form->RecentFiles().back(), "D:\\exam\\a.pg3");
}

TEST_F(DesignerFile, HiddenRecentFilesAreStillKept) {
    Build();
    component = new TpgwDesigner(nullptr);
    component->SetRestrictions(RestrictionBit(drDontShowRecentFiles));
    Open();
    form->AddRecentFile("/r/a.pg3");
    EXPECT_EQ(form->RecentFiles().size(), 1u);
    EXPECT_TRUE(RecentMenu().empty());
}

TEST_F(DesignerFile, ARecentFileItemOpensItsFile) {
    Build();
    Open();
    const std::string file = WriteTemplate("recent.pg3", "from the list");
    form->AddRecentFile(file);
    form->AddRecentFile("/r/other.pg3");
    TMenuItem* item = nullptr;
    for (int i = 0; i < form->FileMenu->Count(); ++i)
        if (form->FileMenu->Items(i)->Caption() == file) item = form->FileMenu->Items(i);
    ASSERT_NE(item, nullptr);
    item->Click();
    Application()->ProcessMessages();
    EXPECT_EQ(MemoText(), "from the list");
    EXPECT_EQ(report.FileName(), file);
    EXPECT_EQ(RecentMenu().front(), file);
    EXPECT_FALSE(form->Modified());
}

// Text typed on the code page and then dropped with the old report leaves no mark: the report
// opened in its place is not changed by merely leaving the code page.
TEST_F(DesignerFile, ScriptTypedBeforeOpeningDoesNotMarkTheOpenedReport) {
    Build();
    Open();
    const std::string file = WriteTemplate("typed.pg3", "opened");
    form->RebuildPageTabs(-1);
    form->CodeWindow->InsertText("// typed\n");
    ASSERT_TRUE(form->Modified());
    recorder->QueueAnswer(mrNo);
    form->OpenReport(file, false);
    ASSERT_EQ(MemoText(), "opened");
    ASSERT_FALSE(form->Modified());
    const int undo = form->UndoBuffer().UndoDepth();
    form->RebuildPageTabs(-1);
    bool allow = true;
    form->TabChanging(nullptr, allow);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), undo);
}

// ---- the host's data sets ---------------------------------------------------------------------

// The host's data sets (pgwdesign's --data) stay in the report and the data tree whatever puts
// another report in the designer, also after a template that does not name them.
TEST_F(DesignerFile, EveryCommandThatReplacesTheReportKeepsTheHostsDataSets) {
    const std::string file = WriteTemplate("host-data/no-data.pg3", "opened");
    TComponent host(nullptr);
    auto* given = new TpgwUserDataSet(&host);
    given->SetName("Given");
    given->SetUserName("Given");
    report.AddHostDataSet(given);
    Build();
    Open();
    form->SetTemplateDir(std::filesystem::path(file).parent_path().string());
    auto newItem = [this](bool inherit) {
        AnswerModal<TpgwNewItemForm>(
            [inherit](TpgwNewItemForm& d) {
                d.Pages->SetActivePage(d.TemplateTab);
                d.TemplateLV->SetItemIndex(0);
                d.InheritCB->SetChecked(inherit);
            },
            mrOk);
        form->NewItemCmd->Execute();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* memo; // what the report shows afterwards
    };
    const Step steps[] = {
        {"open",
         [&] {
             recorder->QueueDialogAnswer({true, file});
             form->OpenCmd->Execute();
         },
         "opened"},
        {"new report", [&] { form->NewReportCmd->Execute(); }, "[Page#]"},
        {"a recent file",
         [&] {
             for (int i = 0; i < form->FileMenu->Count(); ++i)
                 if (form->FileMenu->Items(i)->Caption() == file) form->FileMenu->Items(i)->Click();
             Application()->ProcessMessages();
         },
         "opened"},
        {"a template", [&] { newItem(false); }, "opened"},
        {"a template inherited", [&] { newItem(true); }, "opened"},
        {"open by name", [&] { form->OpenReport(file, true); }, "opened"},
        {"a file that cannot be read", [&] { form->OpenReport(file + ".gone", true); }, "opened"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        recorder->Boxes.clear();
        step.act();
        Application()->ProcessMessages();
        if (std::string(step.what) != "a file that cannot be read") EXPECT_TRUE(recorder->Boxes.empty());
        EXPECT_EQ(MemoText(), step.memo);
        ASSERT_EQ(report.DataSets()->Count(), 1);
        EXPECT_EQ(report.DataSets()->Items(0)->DataSet(), given);
        form->RefreshDataTree();
        Application()->ProcessMessages();
        TTreeNode* root = form->DataTree->DataTree->Items().GetFirstNode();
        TTreeNode* first = root ? root->GetFirstChild() : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Text(), "Given");
    }
    // Undo reads back the report as recorded: the data set was in it.
    form->NewPageCmd->Execute();
    form->UndoCmd->Execute();
    EXPECT_EQ(report.DataSets()->Count(), 1);
}

// ---- pages --------------------------------------------------------------------------------------

TEST_F(DesignerFile, PageCommandsAddAndRemovePagesAsChanges) {
    Build();
    Open();
    form->NewPageCmd->Execute();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1", "Page2"}));
    EXPECT_EQ(form->Page(), report.PageAt(2));
    EXPECT_TRUE(form->Modified());
    form->UndoCmd->Execute();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1"}));
    form->RedoCmd->Execute();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1", "Page2"}));
    form->NewDialogCmd->Execute();
    auto* dialog = dynamic_cast<TpgwDialogPage*>(report.PageAt(3));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), "DialogPage1");
    EXPECT_EQ(dialog->Left(), 265);
    EXPECT_EQ(dialog->Top(), 150);
    EXPECT_EQ(dialog->Width(), 300);
    EXPECT_EQ(dialog->Height(), 200);
    EXPECT_EQ(form->Page(), dialog);

    // A page printed by a subreport takes the subreport with it.
    auto* band = report.FindObject("MasterData1");
    auto* sub = Named<TpgwSubreport>(band, "Subreport1");
    sub->SetPage(dynamic_cast<TpgwReportPage*>(report.PageAt(2)));
    form->NoteChange(form);
    form->RebuildPageTabs(2);
    form->DeletePageCmd->Execute();
    EXPECT_EQ(report.FindObject("Subreport1"), nullptr);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Data", "Page1", "DialogPage1"}));
    EXPECT_EQ(form->Page(), report.PageAt(1));
    // Undo brings page and subreport back.
    form->UndoCmd->Execute();
    EXPECT_EQ(report.PageListCount(), 4);
    EXPECT_NE(report.FindObject("Subreport1"), nullptr);
}

// ---- preview ------------------------------------------------------------------------------------

// A preview window that reads the prepared first page and closes at once.
class TCheckingPreviewForm : public TpgwCustomPreviewForm {
public:
    explicit TCheckingPreviewForm(TComponent* owner) : TpgwCustomPreviewForm(owner) {
        preview = new TpgwPreview(this);
        preview->SetParent(this);
        OnShow = [this](TObject*) {
            Application()->QueueCall([this] {
                ++shows;
                if (TpgwReport* report = preview->Report())
                    if (report->PreviewPages() && report->PreviewPages()->GetCount() > 0)
                        for (TpgwComponent* c : report->PreviewPages()->GetPage(0)->AllObjects())
                            if (auto* memo = dynamic_cast<TpgwMemoView*>(c))
                                if (memo->Text().rfind("Answer", 0) == 0)
                                    shown.push_back(memo->Text().substr(0, 9));
                SetModalResult(mrOk);
            });
        };
    }
    TpgwCustomPreview* PreviewControl() override { return preview; }
    void ApplyPreviewOptions() override {}
    void ShowProgressMessage(const std::string&, bool) override {}
    TpgwPreview* preview;
    static inline std::vector<std::string> shown;
    static inline int shows = 0;
};

TEST_F(DesignerFile, CtrlPOnATypedScriptShowsItsResultAndLeavesTheReportAsBefore) {
    // A report made once the engine is there.
    RegisterEngineModule();
    TpgwReport run(nullptr);
    Named<TpgwDataPage>(&run, "Data");
    auto* page = Named<TpgwReportPage>(&run, "Page1");
    auto* title = Named<TpgwReportTitle>(page, "ReportTitle1");
    title->SetBounds(0, 0, 700, 30);
    auto* memo = Named<TpgwMemoView>(title, "Memo2");
    memo->SetBounds(0, 0, 200, 20);
    memo->SetText("title");
    run.SetOldStyleProgress(true);
    form = new TpgwDesignerForm(nullptr, &run);
    run.SetDesigner(form);
    form->Show();
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [](TComponent* owner) -> TpgwCustomPreviewForm* {
        return new TCheckingPreviewForm(owner);
    };
    TCheckingPreviewForm::shown.clear();
    TCheckingPreviewForm::shows = 0;
    form->RebuildPageTabs(-1);
    form->CodeWindow->SetText("begin\n  Memo2.Text := 'Answer ' + IntToStr(6 * 7);\nend.\n");
    form->RebuildPageTabs(1);
    const std::string template_ = SavedXML(run);
    const int pageIndex = form->TabIndex();
    const bool modal = run.PreviewOptions()->Modal();
    const int undo = form->UndoBuffer().UndoDepth();
    std::uint16_t key = 'P';
    form->FormKeyDown(form, key, ShiftBit(ssCtrl));
    PreviewFormClass() = before;
    EXPECT_EQ(TCheckingPreviewForm::shows, 1)
        << (recorder->Boxes.empty() ? std::string() : recorder->Boxes.back().Text);
    EXPECT_EQ(TCheckingPreviewForm::shown, std::vector<std::string>{"Answer 42"});
    // The run's changes are gone; the window shows the same page and its lists are current.
    EXPECT_EQ(SavedXML(run), template_);
    EXPECT_EQ(form->TabIndex(), pageIndex);
    const TpgwObjectList& objects = form->PageObjects();
    EXPECT_NE(std::find(objects.begin(), objects.end(), run.FindObject("Memo2")), objects.end());
    EXPECT_EQ(run.PreviewOptions()->Modal(), modal);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), undo);
    delete form;
    form = nullptr;
}

// Typing records no undo step: Ctrl+P straight from the code page must not put the report
// back to the last recorded state, which would drop what was typed.
TEST_F(DesignerFile, CtrlPOnTheCodePageKeepsTheTypedScript) {
    RegisterEngineModule();
    TpgwReport run(nullptr);
    Named<TpgwDataPage>(&run, "Data");
    auto* page = Named<TpgwReportPage>(&run, "Page1");
    Named<TpgwReportTitle>(page, "ReportTitle1")->SetBounds(0, 0, 700, 30);
    run.SetOldStyleProgress(true);
    form = new TpgwDesignerForm(nullptr, &run);
    run.SetDesigner(form);
    form->Show();
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [](TComponent* owner) -> TpgwCustomPreviewForm* {
        return new TCheckingPreviewForm(owner);
    };
    TCheckingPreviewForm::shows = 0;
    form->RebuildPageTabs(-1);
    form->CodeWindow->InsertText("// typed\n");
    const std::string typed = form->CodeWindow->Lines()->Text();
    ASSERT_NE(typed.find("// typed"), std::string::npos);
    const int undo = form->UndoBuffer().UndoDepth();
    std::uint16_t key = 'P';
    form->FormKeyDown(form, key, ShiftBit(ssCtrl));
    PreviewFormClass() = before;
    EXPECT_EQ(TCheckingPreviewForm::shows, 1);
    EXPECT_EQ(form->CodeWindow->Lines()->Text(), typed);
    EXPECT_EQ(run.ScriptText()->Text(), typed);
    EXPECT_EQ(form->TabIndex(), 0);
    EXPECT_TRUE(form->Modified());
    // The typing is one undo step, as on leaving the code page.
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), undo + 1);
    delete form;
    form = nullptr;
}

TEST_F(DesignerFile, ThePreviewSaysWhichLinkedPictureFileIsMissing) {
    RegisterEngineModule();
    TpgwReport run(nullptr);
    Named<TpgwDataPage>(&run, "Data");
    auto* page = Named<TpgwReportPage>(&run, "Page1");
    auto* title = Named<TpgwReportTitle>(page, "ReportTitle1");
    title->SetBounds(0, 0, 700, 60);
    auto* picture = Named<TpgwPictureView>(title, "Scan");
    picture->SetBounds(0, 0, 80, 40);
    const std::string missing = "/nonexistent-lumetra/exam/scan1.jpg";
    picture->SetFileLink(missing);
    run.SetOldStyleProgress(true);
    form = new TpgwDesignerForm(nullptr, &run);
    run.SetDesigner(form);
    form->Show();
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [](TComponent* owner) -> TpgwCustomPreviewForm* {
        return new TCheckingPreviewForm(owner);
    };
    TCheckingPreviewForm::shows = 0;
    recorder->Boxes.clear();
    form->PreviewCmd->Execute();
    PreviewFormClass() = before;
    // The pages still show; one box names the file.
    EXPECT_EQ(TCheckingPreviewForm::shows, 1);
    ASSERT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_NE(recorder->Boxes[0].Text.find(missing), std::string::npos) << recorder->Boxes[0].Text;
    EXPECT_EQ(recorder->Boxes[0].Caption, GetResources().GetText("mbWarning"));
    delete form;
    form = nullptr;
}

TEST_F(DesignerFile, AScriptErrorBeforeThePreviewShowsTheCodePageAtTheError) {
    Build();
    Open();
    int previews = 0;
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [&previews](TComponent*) -> TpgwCustomPreviewForm* {
        ++previews;
        return nullptr;
    };
    form->CodeWindow->SetText("begin\n  x := ;\nend.\n");
    form->PreviewCmd->Execute();
    PreviewFormClass() = before;
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(form->Page(), nullptr);
    EXPECT_EQ(form->CodeWindow->GetTextPos().Y, 2);
}

// ---- commands waiting for their dialogs, help and about -----------------------------------------

TEST_F(DesignerFile, DialogCommandsStayOffAndHelpFollowsThePage) {
    Build();
    Open();
    EXPECT_TRUE(form->NewItemCmd->Enabled());
    EXPECT_TRUE(form->ReportDataCmd->Enabled());
    EXPECT_FALSE(form->ConnectionsMI->Enabled());
    // Also with a memo selected, where the other text buttons come on.
    form->SetSelection({report.FindObject("Memo1")});
    form->PropagateSelection(form);
    EXPECT_TRUE(form->BoldB->Enabled());
    EXPECT_TRUE(form->HighlightB->Enabled());
    std::vector<std::string> topics;
    const TpgwHelpLauncher old = SetHelpLauncher([&](const std::string&, const std::string& t) {
        topics.push_back(t);
        return true;
    });
    form->HelpContentsCmd->Execute();
    EXPECT_EQ(form->LastHelpTopic(), "TpgwDesignerForm");
    form->RebuildPageTabs(-1);
    form->HelpContentsCmd->Execute();
    EXPECT_EQ(form->LastHelpTopic(), "TpgwSyntaxMemo");
    SetHelpLauncher(old);
    std::vector<std::string> opened;
    form->LinkOpener = [&](const std::string& link) {
        opened.push_back(link);
        return true;
    };
    bool shown = false;
    form->AboutBoxHook = [&](TForm& about) {
        shown = true;
        EXPECT_EQ(about.Caption(), Res("2600"));
        std::vector<std::string> texts;
        for (int i = 0; i < about.ComponentCount(); ++i)
            if (auto* label = dynamic_cast<TLabel*>(about.Components(i))) {
                texts.push_back(label->Caption());
                if (label->Tag() != 0 && label->OnClick) label->OnClick(label);
            }
        EXPECT_NE(std::find(texts.begin(), texts.end(), Res("2603")), texts.end());
        // A button closes it too, in full view below the texts.
        TButton* close = nullptr;
        int textsEnd = 0;
        for (int i = 0; i < about.ControlCount(); ++i) {
            if (auto* b = dynamic_cast<TButton*>(about.Controls(i))) close = b;
            if (auto* l = dynamic_cast<TLabel*>(about.Controls(i)))
                textsEnd = std::max(textsEnd, l->Top() + l->Height());
        }
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->Caption(), Res("1"));
        EXPECT_EQ(close->ModalResult(), mrOk);
        EXPECT_TRUE(close->Cancel());
        EXPECT_GE(close->Top(), textsEnd);
        EXPECT_LE(close->Left() + close->Width(), about.ClientWidth());
        EXPECT_LE(close->Top() + close->Height(), about.ClientHeight());
        std::uint16_t key = VK_ESCAPE;
        about.OnKeyDown(&about, key, 0);
        EXPECT_EQ(about.ModalResult(), mrCancel);
    };
    form->AboutCmd->Execute();
    EXPECT_TRUE(shown);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(opened[1].rfind("mailto:", 0), 0u);
    EXPECT_EQ(opened[2].rfind("mailto:", 0), 0u);

    // Where the system reads right to left the box comes mirrored: its button stands left of
    // the middle instead of right of it.
    for (const bool rightToLeft : {false, true}) {
        TSystemProfile profile = SystemProfile();
        profile.RightToLeftReading = rightToLeft;
        const TScopedSystemProfile scope(profile);
        int buttonsLeftOfMiddle = -1;
        form->AboutBoxHook = [&](TForm& about) {
            buttonsLeftOfMiddle = 0;
            for (int i = 0; i < about.ControlCount(); ++i)
                if (auto* b = dynamic_cast<TButton*>(about.Controls(i)))
                    buttonsLeftOfMiddle += b->Left() + b->Width() / 2 < about.ClientWidth() / 2;
        };
        form->AboutCmd->Execute();
        EXPECT_EQ(buttonsLeftOfMiddle, rightToLeft ? 1 : 0) << rightToLeft;
    }
}

// Connections... sits in the View menu after Options... and opens the installed list of named
// connections on the report; without one it stays off.
TEST_F(DesignerFile, ConnectionsOpensTheInstalledListOnTheReport) {
    Build();
    std::vector<TpgwReport*> opened;
    ConnectionsEditorHook() = [&](TpgwReport& r, TComponent*) { opened.push_back(&r); };
    Open();
    ASSERT_EQ(form->ConnectionsMI->Parent(), form->ViewMenu);
    const int at = form->ConnectionsMI->MenuIndex();
    ASSERT_GT(at, 0);
    EXPECT_EQ(form->ViewMenu->Items(at - 1)->Name(), "OptionsMI");
    ASSERT_TRUE(form->ConnectionsMI->Enabled());
    form->ConnectionsMI->Click();
    ConnectionsEditorHook() = {};
    EXPECT_EQ(opened, std::vector<TpgwReport*>{&report});
}

} // namespace
