// The opened exam's report: the template its record names, prepared over that record with the
// hospital name, the logo and the exam's pictures, in the embedded preview; zoom, print and
// the export menu. On a small archive and the demo templates, made in the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/exam_schema.h"
#include "app/image_form.h"
#include "app/tests/app_test_support.h"
#include "engine/page_output.h"
#include "engine/preview.h"
#include "engine/printers.h"
#include "export/export_filter.h"
#include "export/mail_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/txt_export.h"
#include "export/xls_export.h"
#include "export/xml_export.h"
#include "platform/core/format.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_image.h"
#include "platform/print/recording_print_backend.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/timer.h"
#include "platform/ui/tool_bar.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "report/resources.h"
#include "script/script.h"
#include "script/statements.h"
#include "tools/make-demo/report_templates.h"

namespace {

struct FixtureExam {
    int Id;
    const char* Name;
    const char* Template;      // the record's rep_format, without the fixed folder
    std::vector<int> Pictures; // rpt<k>.jpg in the exam's folder
};

const FixtureExam kExams[] = {
    {1, "张伟", "a4p3.pg3", {1, 3}},
    {2, "王芳", "A4P2.PG3", {1, 2}},
    {3, "徐勇", "custom.pg3", {1}},
    {4, "李娜", "nosuch.pg3", {}},
};

class ExamReport : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        const std::string db = dir + "/exams.db";
        const std::string formats = dir + "/reportformat";
        images = dir + "/images";
        std::filesystem::create_directories(formats);
        WriteDemoTemplates(formats);
        WriteDemoLogo(dir + "/cross.bmp");
        // A name outside the twelve for a template that does hold Picture1.
        std::filesystem::copy_file(formats + "/a4p2.pg3", formats + "/custom.pg3",
                                   std::filesystem::copy_options::overwrite_existing);
        TADOConnection c(nullptr);
        CreateExamArchive(c, db);
        TBitmap scan(640, 480, pf24bit);
        scan.Canvas().Brush().SetColor(clNavy);
        scan.Canvas().FillRect({0, 0, 640, 480});
        TJPEGImage jpeg;
        jpeg.Assign(scan);
        const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
        for (const FixtureExam& e : kExams) {
            const std::string folder = images + "/000" + std::to_string(e.Id);
            c.Execute("insert into patient (id, csid, name, sex, age, ageunit, baogaoriqi, "
                      "imagepath, rep_format, jinchasuojian, jianchajielun) values (" +
                      std::to_string(e.Id) + ", '26000" + std::to_string(e.Id) + "', '" + e.Name +
                      "', '男', 45, '岁', datetime('now', 'localtime', '-" + std::to_string(e.Id) +
                      " days', 'start of day', '+9 hours', '+12 minutes'), 'D:\\exam\\000" +
                      std::to_string(e.Id) + "', 'D:\\kelvdata\\reportformat\\" + e.Template +
                      "', '肝脏大小正常。', '未见异常')");
            std::filesystem::create_directories(folder);
            for (int k : e.Pictures)
                WriteAll(folder + "/rpt" + std::to_string(k) + ".jpg",
                         std::string(bytes.begin(), bytes.end()));
        }
        TIniFile ini(IniPath());
        ini.WriteString("db", "dbfile", db);
        ini.WriteString("Image", "ImagePath", images);
        ini.WriteString("Report", "Rptfmt", formats);
        ini.WriteString("Report", "医院名称", "青禾镇康宁医院");
        ini.WriteString("autorun", "cross", "cross.bmp");
    }

    // Opens the exam as a double-click on its row does, and waits for its pages.
    void Open(int id) {
        if (!DM->Mqry->Active()) form->Butt_Select->Click();
        ASSERT_TRUE(DM->Mqry->Locate("id", Variant(id), 0));
        form->DBGridxDblClick(nullptr);
        WaitPrepared();
    }
    void WaitPrepared() { ASSERT_TRUE(WaitReportPrepared(*form)) << "the report was not prepared"; }
    int PageCount() { return form->pgwpt->PreviewPages()->GetCount(); }
    template <class T> T* OnPage(const std::string& name, int page = 0) {
        return dynamic_cast<T*>(form->pgwpt->PreviewPages()->GetPage(page)->FindObject(name));
    }
    bool Filled(const std::string& picture) {
        auto* view = OnPage<TpgwPictureView>(picture);
        return view && !view->Picture()->Empty();
    }
    // The memos of a prepared page whose text holds what.
    int MemosHolding(const std::string& what, int page = 0) {
        int n = 0;
        for (TpgwComponent* c : form->pgwpt->PreviewPages()->GetPage(page)->AllObjects())
            if (auto* m = dynamic_cast<TpgwCustomMemoView*>(c);
                m && m->Text().find(what) != std::string::npos)
                ++n;
        return n;
    }

    std::string images;
};

TEST_F(ExamReport, TheTemplateAndTheExamFolderDecideThePictures) {
    Start();
    struct Case {
        int Id;
        std::vector<bool> Filled; // Picture1 ... PictureN
    };
    const Case cases[] = {
        {1, {true, false, true}}, // no rpt2.jpg: Picture2 stays as the template has it
        {2, {true, true}},        // "A4P2.PG3" counts as a4p2
        {3, {false, false}},      // not one of the twelve names: no pictures at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        Open(c.Id);
        ASSERT_EQ(PageCount(), 1);
        for (std::size_t k = 0; k < c.Filled.size(); ++k)
            EXPECT_EQ(Filled("Picture" + std::to_string(k + 1)), c.Filled[k]) << k + 1;
        // Hospital name and logo whatever the template's name.
        auto* host = OnPage<TpgwCustomMemoView>("hostname");
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->Text(), "青禾镇康宁医院\r\n");
        EXPECT_TRUE(Filled("logo"));
        // One record, printed once.
        EXPECT_EQ(MemosHolding(kExams[c.Id - 1].Name), 1);
    }
    EXPECT_TRUE(reporter->Boxes.empty());
    EXPECT_TRUE(MainUnit().RichWysiwyg);
}

void PressOkInOptions() {
    Application()->QueueCall([] {
        if (auto* dialog = dynamic_cast<TpgwExportDialog*>(ModalForm())) dialog->OkB->Click();
    });
}

TEST_F(ExamReport, AMissingTemplateGivesAnEmptyReportAndKeepsTheExamName) {
    Start();
    Open(1);
    ASSERT_EQ(PageCount(), 1);
    Open(4);
    EXPECT_EQ(PageCount(), 0);
    EXPECT_TRUE(reporter->Boxes.empty());
    EXPECT_NE(MainUnit().ExportBaseName.find("李娜"), std::string::npos);

    // Its export says there is nothing to export and leaves no file that no reader opens.
    for (TWdItem* item : {form->WdItem1, form->WdItem2, form->WdItem11, form->WdItem12,
                          form->WdItem13, form->WdItem14}) {
        SCOPED_TRACE(item->Caption());
        const std::string out = dir + "/empty-export/report";
        std::filesystem::create_directories(dir + "/empty-export");
        TRecordingReporter::DialogAnswer save;
        save.Confirmed = true;
        save.FileName = out;
        reporter->QueueDialogAnswer(save);
        reporter->Boxes.clear();
        PressOkInOptions();
        item->Click();
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_NE(reporter->Boxes[0].Text.find("报表中没有可以导出的页"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dir + "/empty-export"));
    }
    // Its print sends no job and says why, where it once did nothing at all.
    TpgwScopedPrinters printers({"Ward"});
    reporter->Boxes.clear();
    form->WdItem3->Click();
    EXPECT_TRUE(printers.Recorder()->Documents().empty());
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("报表中没有可以打印的页"), std::string::npos);
}

TEST_F(ExamReport, AnUnreadablePictureIsListedAndTheRestStillShows) {
    WriteAll(images + "/0002/rpt2.jpg", "not a picture");
    Start();
    Open(2);
    ASSERT_EQ(PageCount(), 1);
    EXPECT_TRUE(Filled("Picture1"));
    EXPECT_FALSE(Filled("Picture2"));
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("Picture2"), std::string::npos)
        << reporter->Boxes[0].Text;
}

TEST_F(ExamReport, EveryDemoTemplateGivesOnePageWithEverythingInside) {
    Start();
    for (const std::string& name : DemoTemplateNames()) {
        if (name == "custom.pg3") continue;
        SCOPED_TRACE(name);
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString("Provider=SQLite;Data Source=" + dir + "/exams.db");
        DM->Mqry->Close();
        // The archive is opened read-only by the browser; the template is switched through a
        // connection of the test's own.
        c.Execute("update patient set rep_format = 'D:\\kelvdata\\reportformat\\" + name +
                  "' where id = 1");
        c.Close();
        for (int k = 1; k <= 6; ++k)
            WriteAll(images + "/0001/rpt" + std::to_string(k) + ".jpg",
                     ReadAll(images + "/0002/rpt1.jpg"));
        Open(1);
        ASSERT_EQ(PageCount(), 1);
        EXPECT_TRUE(reporter->Boxes.empty()) << reporter->Boxes.back().Text;
        auto* page = dynamic_cast<TpgwReportPage*>(form->pgwpt->PreviewPages()->GetPage(0));
        ASSERT_NE(page, nullptr);
        const double w = page->PaperWidth() * pg01cm * 10, h = page->PaperHeight() * pg01cm * 10;
        for (TpgwComponent* c : page->AllObjects()) {
            auto* view = dynamic_cast<TpgwView*>(c);
            if (!view) continue;
            EXPECT_GE(view->AbsLeft(), 0) << view->Name();
            EXPECT_GE(view->AbsTop(), 0) << view->Name();
            EXPECT_LE(view->AbsLeft() + view->Width(), w + 0.5) << view->Name();
            EXPECT_LE(view->AbsTop() + view->Height(), h + 0.5) << view->Name();
        }
        const int pictures = name[3] - '0';
        for (int k = 1; k <= pictures; ++k)
            EXPECT_TRUE(Filled("Picture" + std::to_string(k))) << k;
        EXPECT_EQ(MemosHolding("张伟"), 1);
    }
}

TEST_F(ExamReport, ZoomButtonsAndTheirFloor) {
    Start();
    Open(1);
    TpgwPreview& preview = *form->pgwPrv;
    form->WdItem8->Click();
    EXPECT_DOUBLE_EQ(preview.Zoom(), 1.0);
    form->WdItem9->Click();
    EXPECT_NEAR(preview.Zoom(), 1.1, 1e-9);
    for (int i = 0; i < 12; ++i)
        form->WdItem10->Click();
    EXPECT_DOUBLE_EQ(preview.Zoom(), 0.25);
    EXPECT_EQ(preview.ZoomMode(), zmDefault);
    const std::pair<TWdItem*, TpgwZoomMode> modes[] = {
        {form->WdItem7, zmWholePage}, {form->WdItem6, zmPageWidth}, {form->WdItem5, zmManyPages}};
    for (auto [button, mode] : modes) {
        button->Click();
        EXPECT_EQ(preview.ZoomMode(), mode);
    }
}

TEST_F(ExamReport, PrintGoesToTheDefaultPrinterWithoutADialog) {
    TpgwScopedPrinters printers({"Ward", "Office"});
    GetPrinters()->SelectPrinter(GetPrinters()->IndexOf("Office"));
    Start();
    Open(1);
    form->WdItem3->Click();
    const auto& docs = printers.Recorder()->Documents();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].Printer, "Ward");
    EXPECT_EQ(docs[0].Pages.size(), 1u);
    EXPECT_TRUE(reporter->Dialogs.empty());
}

// Answers the export's options dialog with OK once its modal loop runs.
TEST_F(ExamReport, ExportsOfferTheExamsCleanedName) {
    FormatSettings().DateSeparator = '/';
    FormatSettings().ShortDateFormat = "yyyy/m/d";
    Start();
    // Before any exam: an empty name; a cancelled save dialog writes nothing.
    PressOkInOptions();
    form->WdItem1->Click();
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].FileName, "");

    Open(1);
    const std::string base = MainUnit().ExportBaseName;
    EXPECT_NE(base.find('/'), std::string::npos) << base;
    EXPECT_EQ(base.substr(base.size() - 6), "张伟");
    EXPECT_NE(base.find(" 09:12:00张伟"), std::string::npos)
        << base << ": the time of day follows the date";
    std::string offered = base;
    for (char& ch : offered)
        if (ch == '/') ch = '_';

    const std::string out = dir + "/out.pdf";
    TRecordingReporter::DialogAnswer save;
    save.Confirmed = true;
    save.FileName = out;
    reporter->QueueDialogAnswer(save);
    PressOkInOptions();
    form->WdItem1->Click();
    ASSERT_EQ(reporter->Dialogs.size(), 2u);
    EXPECT_EQ(reporter->Dialogs[1].FileName, offered);
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(ReadAll(out).substr(0, 5), "%PDF-");

    // Each item reaches its own filter.
    const std::pair<TWdItem*, const char*> items[] = {
        {form->WdItem1, "TpgwPDFExport"},   {form->WdItem2, "TpgwTIFFExport"},
        {form->WdItem11, "TpgwRTFExport"},  {form->WdItem12, "TpgwBMPExport"},
        {form->WdItem13, "TpgwJPEGExport"}, {form->WdItem14, "TpgwHTMLExport"}};
    for (auto [item, cls] : items) {
        TpgwCustomExportFilter* filter = form->ExportFilterOf(item);
        ASSERT_NE(filter, nullptr) << cls;
        EXPECT_EQ(filter->ClassName(), cls);
        EXPECT_TRUE(filter->ShowDialog());
        EXPECT_FALSE(filter->OverwritePrompt());
    }
    EXPECT_EQ(form->pgwPDFExport1->Author(), u"Pagewright");
    EXPECT_EQ(PageCount(), 1) << "the prepared pages stay";
}

TEST_F(ExamReport, TheWindowHoldsTheSpreadsheetAndDocumentFilters) {
    Start();
    EXPECT_TRUE(form->pgwXLSExport1->FastExport());
    EXPECT_TRUE(form->pgwXLSExport1->Background());
    EXPECT_FALSE(form->pgwXLSExport1->AsText());
    EXPECT_EQ(form->pgwXMLExport1->Creator(), "Pagewright");
    for (TpgwODFExport* odf : {static_cast<TpgwODFExport*>(form->pgwODSExport1),
                               static_cast<TpgwODFExport*>(form->pgwODTExport1)}) {
        EXPECT_TRUE(odf->ExportEMF());
        EXPECT_TRUE(odf->EmptyLines());
        EXPECT_EQ(odf->Creator(), "Pagewright");
    }
    for (TpgwCustomExportFilter* f : {static_cast<TpgwCustomExportFilter*>(form->pgwXLSExport1),
                                      static_cast<TpgwCustomExportFilter*>(form->pgwXMLExport1),
                                      static_cast<TpgwCustomExportFilter*>(form->pgwODSExport1),
                                      static_cast<TpgwCustomExportFilter*>(form->pgwODTExport1)}) {
        EXPECT_TRUE(f->UseFileCache());
        EXPECT_TRUE(f->ShowProgress());
        EXPECT_FALSE(f->OverwritePrompt());
    }
}

TEST_F(ExamReport, TheWindowHoldsTheDotMatrixFilter) {
    Start();
    TpgwTXTExport* txt = form->pgwTXTExport1;
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->ScaleWidth(), 1.0);
    EXPECT_EQ(txt->ScaleHeight(), 1.0);
    EXPECT_FALSE(txt->Borders() || txt->Pseudogrpahic() || txt->OEMCodepage() ||
                 txt->EmptyLines() || txt->LeadSpaces() || txt->PrintAfter());
    EXPECT_TRUE(txt->PageBreaks() && txt->PrinterDialog() && txt->UseSavedProps());
    EXPECT_TRUE(txt->UseFileCache() && txt->ShowProgress());
    EXPECT_FALSE(txt->OverwritePrompt());
}

TEST_F(ExamReport, TheWindowHoldsTheMailFilter) {
    Start();
    TpgwMailExport* mail = form->pgwMailExport1;
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(mail->ShowExportDialog());
    EXPECT_EQ(mail->SmtpPort(), 25);
    EXPECT_TRUE(mail->UseIniFile());
    EXPECT_EQ(mail->TimeOut(), 60);
    EXPECT_FALSE(mail->ConfurmReading());
    EXPECT_TRUE(mail->UseFileCache() && mail->ShowProgress());
    EXPECT_FALSE(mail->OverwritePrompt());
}

// Exams opened one after another, those without a folder of their own among them: everything the
// right pane shows (details, thumbnails, videos, the report and its pictures) is the opened
// exam's own, or empty; nothing of the exam before is offered or played.
// A query that finds nothing leaves a blank row; a double-click on it opens nothing and says
// nothing, in either view, and the exam open before keeps its record, pictures and report.
TEST_F(ExamReport, ADoubleClickOnAnEmptyListOpensNothing) {
    Start();
    for (const int before : {0, 1, 3}) {
        SCOPED_TRACE("open before: " + std::to_string(before));
        form->edt_name->SetText("");
        form->Butt_Select->Click();
        if (before) Open(before);
        const std::string text = form->RE->Text();
        const std::size_t thumbs = form->Thumbnails().size();
        const int pages = PageCount();
        form->edt_name->SetText("无此人");
        form->Butt_Select->Click();
        ASSERT_TRUE(DM->Mqry->Active());
        ASSERT_TRUE(DM->Mqry->IsEmpty());
        for (const bool report : {true, false}) {
            form->Check_View_Report->SetChecked(report);
            form->Check_View_All->SetChecked(!report);
            form->DBGridxDblClick(nullptr);
            EXPECT_FALSE(form->ReportPreparing());
            EXPECT_TRUE(reporter->Boxes.empty());
            EXPECT_EQ(form->RE->Text(), text);
            EXPECT_EQ(form->Thumbnails().size(), thumbs);
            ASSERT_EQ(PageCount(), pages);
            if (before) EXPECT_EQ(MemosHolding(kExams[before - 1].Name), 1);
        }
        EXPECT_EQ(pages > 0, before != 0);
    }
}

TEST_F(ExamReport, TheRightPaneShowsOnlyTheOpenedExamsOwn) {
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString("Provider=SQLite;Data Source=" + dir + "/exams.db");
        // 5 has no image path, 6 a folder that is not there; both name picture templates.
        c.Execute("insert into patient (id, csid, name, baogaoriqi, imagepath, rep_format) values "
                  "(5, '260005', '赵敏', datetime('now', 'localtime'), null, "
                  "'D:\\kelvdata\\reportformat\\a4p3.pg3'), "
                  "(6, '260006', '钱进', datetime('now', 'localtime'), 'D:\\exam\\0006', "
                  "'D:\\kelvdata\\reportformat\\a4p2.pg3')");
    }
    WriteAll(images + "/0001/c1.jpg", ReadAll(images + "/0001/rpt1.jpg"));
    WriteAll(images + "/0001/00260001.avi", "RIFF");
    std::vector<std::string> played;
    TScopedLinkOpener opener([&](const std::string& file) {
        played.push_back(file);
        return true;
    });
    Start();
    struct Seen {
        int Id;
        const char* Name;
        std::size_t Thumbnails;
        std::vector<bool> Pictures;
    };
    const Seen withFolder{1, "张伟", 1, {true, false, true}};
    const Seen noPath{5, "赵敏", 0, {false, false, false}};
    const Seen noFolder{6, "钱进", 0, {false, false}};
    for (const Seen& e : {withFolder, noPath, withFolder, noFolder, noPath}) {
        SCOPED_TRACE(e.Name);
        Open(e.Id);
        EXPECT_NE(form->RE->Text().find(e.Name), std::string::npos);
        EXPECT_EQ(form->Thumbnails().size(), e.Thumbnails);
        ASSERT_EQ(PageCount(), 1);
        for (const char* other : {"张伟", "赵敏", "钱进"}) {
            if (std::string(other) == e.Name) continue;
            EXPECT_EQ(form->RE->Text().find(other), std::string::npos) << other;
            EXPECT_EQ(MemosHolding(other), 0) << other;
        }
        EXPECT_EQ(MemosHolding(e.Name), 1);
        for (std::size_t k = 0; k < e.Pictures.size(); ++k)
            EXPECT_EQ(Filled("Picture" + std::to_string(k + 1)), e.Pictures[k]) << k + 1;

        played.clear();
        form->FilmLIst->SetItemIndex(0);
        form->Play_buttonClick(nullptr);
        if (e.Thumbnails) {
            ASSERT_EQ(form->FilmLIst->Items().Count(), 1);
            EXPECT_EQ(played, std::vector<std::string>{images + "/0001/00260001.avi"});
        } else {
            EXPECT_EQ(form->FilmLIst->Items().Count(), 0);
            EXPECT_TRUE(played.empty());
        }
    }
    EXPECT_TRUE(reporter->Boxes.empty());
}

// Calls back each time the program waits on the user, before it answers as recorded.
class WaitWatcher : public TRecordingReporter {
public:
    std::function<void()> OnWait;
    TModalResult ShowMessageBox(const TMessageBoxRequest& request) override {
        if (OnWait) OnWait();
        return TRecordingReporter::ShowMessageBox(request);
    }
    bool ExecuteDialog(TDialogRequest& request) override {
        if (OnWait) OnWait();
        return TRecordingReporter::ExecuteDialog(request);
    }
};

// Changes the archive through a connection of the test's own: the browser only reads it.
void ExecuteOnArchive(const std::string& dir, const std::string& sql) {
    TADOConnection c(nullptr);
    c.SetLoginPrompt(false);
    c.SetConnectionString("Provider=SQLite;Data Source=" + dir + "/exams.db");
    c.Execute(sql);
}

class ExamMoments : public ExamReport {
protected:
    void SetUp() override {
        ExamReport::SetUp();
        // 张伟's exam shows a thumbnail, a video, a report with pictures; the zoom window too.
        WriteAll(images + "/0001/c1.jpg", ReadAll(images + "/0001/rpt1.jpg"));
        WriteAll(images + "/0001/00260001.avi", "RIFF");
        auto owned = std::make_unique<WaitWatcher>();
        watcher = owned.get();
        watching_ = std::make_unique<TScopedReporter>(std::move(owned));
    }
    void TearDown() override {
        Stop();
        watching_.reset();
        ExamReport::TearDown();
    }
    // 张伟's exam, wholly shown: details, thumbnail, video, report, the picture enlarged.
    // act runs once, from the message loop, while the next report run is under way; ran says
    // whether the run was still going then.
    void DuringTheNextRun(std::function<void()> act, bool& ran) {
        auto queued = std::make_shared<bool>(false);
        TNotifyEvent began = form->pgwpt->OnBeginDoc;
        form->pgwpt->OnBeginDoc = [this, began, queued, act, &ran](TObject* sender) {
            if (began) began(sender);
            if (*queued) return;
            *queued = true;
            Application()->QueueCall([this, act, &ran] {
                ran = form->pgwpt->Engine()->Running();
                act();
            });
        };
    }
    void OpenZhangWei() {
        Open(1);
        ASSERT_EQ(form->Thumbnails().size(), 1u);
        ASSERT_EQ(form->FilmLIst->Items().Count(), 1);
        ASSERT_EQ(form->pgwPrv->PageCount(), 1);
        form->ThumbnailDblClick(form->Thumbnails()[0]);
        ASSERT_TRUE(form->ImageForm()->Visible());
    }
    // Everything the right pane (either page) and the zoom window show is the named exam's own
    // or empty. Its thumbnails, videos and report may not have come yet.
    void ExpectOnlyOf(const std::string& name) {
        const std::string details = form->RE->Text();
        EXPECT_TRUE(details.empty() || details.find(name) != std::string::npos) << details;
        int pages = form->pgwPrv->Visible() ? form->pgwPrv->PageCount() : 0;
        for (const FixtureExam& e : kExams) {
            if (e.Name == name) continue;
            EXPECT_EQ(details.find(e.Name), std::string::npos) << e.Name;
            for (int p = 0; p < pages; ++p)
                EXPECT_EQ(MemosHolding(e.Name, p), 0) << e.Name;
        }
        if (name != "张伟") {
            // Only 张伟's folder holds thumbnails and a video.
            EXPECT_TRUE(form->Thumbnails().empty());
            EXPECT_EQ(form->FilmLIst->Items().Count(), 0);
            EXPECT_FALSE(form->ImageForm()->Visible());
            EXPECT_TRUE(form->ImageForm()->fd_image->Picture().Empty());
        }
    }

    WaitWatcher* watcher = nullptr;

private:
    std::unique_ptr<TScopedReporter> watching_;
};

// With the image folder gone the exam asks for one; while it asks, while it warns that none was
// chosen, and on either page of the view, nothing of the exam before shows.
TEST_F(ExamMoments, WhileTheImageFolderIsAskedForNothingOfTheExamBeforeShows) {
    Start();
    const std::string moved = dir + "/moved";
    struct Case {
        const char* What;
        bool Chosen;
        std::size_t Waits; // the folder dialog, and the warning when nothing is chosen
    };
    for (const Case c : {Case{"a folder chosen", true, 1}, Case{"nothing chosen", false, 2}}) {
        SCOPED_TRACE(c.What);
        if (std::filesystem::exists(moved)) std::filesystem::rename(moved, images);
        OpenZhangWei();
        std::filesystem::rename(images, moved);
        std::size_t waits = 0;
        watcher->OnWait = [&] {
            ++waits;
            for (TLxRadioButton* view : {form->Check_View_Report, form->Check_View_All}) {
                view->SetChecked(true);
                form->Check_View_ReportClick(view);
                ExpectOnlyOf("王芳");
            }
        };
        TRecordingReporter::DialogAnswer answer;
        answer.Confirmed = c.Chosen;
        answer.FileName = moved;
        watcher->QueueDialogAnswer(answer);
        Open(2);
        watcher->OnWait = nullptr;
        EXPECT_EQ(waits, c.Waits);
        ExpectOnlyOf("王芳");
        EXPECT_NE(form->RE->Text().find("王芳"), std::string::npos);
        ASSERT_EQ(PageCount(), 1);
        EXPECT_EQ(MemosHolding("王芳"), 1);
        EXPECT_EQ(Filled("Picture1"), c.Chosen);
    }
}

// While the next exam is opened (its record laid out, its report looked up) the window takes no
// events and shows what was last painted; the grid already marks the row chosen. What the screen
// shows of the pane then is the emptied pane, not the exam before, on either page of the view and
// whichever exam came before.
TEST_F(ExamMoments, WhileTheNextExamOpensTheScreenShowsNothingOfTheOneBefore) {
    Start();
    form->Show();
    // Dark pixels of a control's area on the screen as last painted.
    auto ink = [](TControl& c) {
        const TRasterImage screen = Screen().Grab();
        const TPoint at = c.ClientToScreen({0, 0});
        int n = 0;
        for (int y = std::max(0, at.Y); y < std::min(screen.Height, at.Y + c.Height()); ++y)
            for (int x = std::max(0, at.X); x < std::min(screen.Width, at.X + c.Width()); ++x) {
                const std::uint32_t p = screen.At(x, y);
                n += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 96;
            }
        return n;
    };
    struct Case {
        TLxRadioButton* View;
        int Before, Next;
    };
    const Case cases[] = {
        {form->Check_View_All, 2, 1},
        {form->Check_View_All, 1, 4},
        {form->Check_View_Report, 2, 1},
        {form->Check_View_Report, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Before) + " then " + std::to_string(c.Next) +
                     (c.View == form->Check_View_All ? ", 详细" : ", 报告"));
        c.View->SetChecked(true);
        form->Check_View_ReportClick(c.View);
        form->ClearExam();
        Application()->ProcessMessages();
        TControl& pane = c.View == form->Check_View_All ? static_cast<TControl&>(*form->RE)
                                                        : static_cast<TControl&>(*form->pgwPrv);
        const int empty = ink(pane);
        Open(c.Before);
        Application()->ProcessMessages();
        ASSERT_GT(ink(pane), empty) << "the exam before shows nothing to tell apart";
        // The report looks its exam up again while the exam opens: no event is taken between.
        int during = -1;
        DM->Mqry->AfterOpen = [&](TDataSet*) {
            if (during < 0) during = ink(pane);
        };
        Open(c.Next);
        DM->Mqry->AfterOpen = nullptr;
        EXPECT_EQ(during, empty);
    }
}

// A double-click that comes through the pages of a report still preparing: that run stops, and
// only the second exam shows, its report over its own record.
TEST_F(ExamMoments, ASecondDoubleClickWhilePreparingOpensOnlyTheSecondExam) {
    Start();
    OpenZhangWei();
    bool duringTheRun = false, closedUnderARun = false;
    // The record a run reads stays where it is until the run has ended.
    DM->Mqry->BeforeClose = [&](TDataSet*) {
        closedUnderARun = closedUnderARun || form->pgwpt->Engine()->Running();
    };
    DuringTheNextRun(
        [&] {
            ASSERT_TRUE(DM->Mqry->Locate("id", Variant(2), 0));
            form->DBGridxDblClick(nullptr);
            ExpectOnlyOf("王芳");
        },
        duringTheRun);
    Open(3);
    ASSERT_TRUE(duringTheRun) << "the second double-click came after the run";
    EXPECT_FALSE(closedUnderARun);
    ExpectOnlyOf("王芳");
    EXPECT_NE(form->RE->Text().find("王芳"), std::string::npos);
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(MemosHolding("王芳"), 1);
    EXPECT_TRUE(Filled("Picture1") && Filled("Picture2"));
    EXPECT_NE(MainUnit().ExportBaseName.find("王芳"), std::string::npos);
    EXPECT_TRUE(watcher->Boxes.empty());
}

// A row chosen with one click or a key while a report prepares, or waits to: the rest of the run
// would read that row under the opened exam's record. The run stops and no half report shows;
// the record, thumbnails and videos shown stay, that exam's own, and nothing of the row chosen
// shows until it is double-clicked. A double-click through the run opens its exam: the record at
// once, the report once the run has ended.
TEST_F(ExamMoments, ARowChosenDuringARunStopsItAndKeepsTheRecordShown) {
    Start();
    for (const bool waiting : {false, true}) {
        for (const bool doubleClick : {false, true}) {
            SCOPED_TRACE(std::string(waiting ? "waiting to prepare" : "preparing") +
                         (doubleClick ? ", a double-click" : ", a click"));
            Open(3);
            bool duringTheRun = false;
            std::string record;
            auto choose = [&] {
                record = form->RE->Text();
                ASSERT_NE(record.find("张伟"), std::string::npos);
                ASSERT_TRUE(DM->Mqry->Locate("id", Variant(2), 0));
                if (doubleClick) {
                    form->DBGridxDblClick(nullptr);
                    EXPECT_NE(form->RE->Text().find("王芳"), std::string::npos) << "not at once";
                    ExpectOnlyOf("王芳");
                    return;
                }
                EXPECT_EQ(form->RE->Text(), record);
                ExpectOnlyOf("张伟");
            };
            if (!waiting) DuringTheNextRun(choose, duringTheRun);
            ASSERT_TRUE(DM->Mqry->Locate("id", Variant(1), 0));
            form->DBGridxDblClick(nullptr);
            if (waiting) {
                ASSERT_TRUE(form->pgwpt->Timer()->Enabled());
                choose();
            }
            WaitPrepared();
            if (!waiting) ASSERT_TRUE(duringTheRun) << "the row moved after the run";
            EXPECT_EQ(DM->Mqry->FieldByName("id")->AsInteger(), 2);
            if (!doubleClick) {
                ExpectOnlyOf("张伟");
                EXPECT_EQ(form->RE->Text(), record);
                EXPECT_EQ(form->Thumbnails().size(), 1u);
                EXPECT_EQ(form->FilmLIst->Items().Count(), 1);
                EXPECT_TRUE(!form->pgwPrv->Visible() || PageCount() == 0) << "a half report";
                EXPECT_EQ(MainUnit().ExportBaseName, "");
                // The row chosen opens as any other.
                form->DBGridxDblClick(nullptr);
                WaitPrepared();
            }
            ExpectOnlyOf("王芳");
            EXPECT_NE(form->RE->Text().find("王芳"), std::string::npos);
            ASSERT_EQ(PageCount(), 1);
            EXPECT_TRUE(form->pgwPrv->Visible());
            EXPECT_EQ(MemosHolding("王芳"), 1);
            EXPECT_NE(MainUnit().ExportBaseName.find("王芳"), std::string::npos);
        }
    }
    EXPECT_TRUE(watcher->Boxes.empty());
}

// 查询 pressed through the pages of a report still preparing: the run's record stays where it
// is; the opened exam goes with its unfinished report, and the list comes once the run has ended.
// Pressed before the report has begun, the exam goes as well.
TEST_F(ExamMoments, TheQueryPressedDuringARunWaitsForIt) {
    Start();
    OpenZhangWei();
    bool duringTheRun = false, closedUnderARun = false;
    DM->Mqry->BeforeClose = [&](TDataSet*) {
        closedUnderARun = closedUnderARun || form->pgwpt->Engine()->Running();
    };
    DuringTheNextRun(
        [&] {
            form->edt_name->SetText("王芳");
            form->Butt_Select->Click();
            ExpectOnlyOf("王芳");
        },
        duringTheRun);
    Open(3);
    ASSERT_TRUE(duringTheRun) << "the query came after the run";
    EXPECT_FALSE(closedUnderARun);
    ASSERT_TRUE(DM->Mqry->Active());
    EXPECT_EQ(DM->Mqry->RecordCount(), 1);
    EXPECT_EQ(ExamFieldText("name"), "王芳");
    EXPECT_EQ(form->RE->Text(), "");
    EXPECT_EQ(form->pgwPrv->PageCount(), 0);
    EXPECT_TRUE(form->pgwPrv->Visible());
    ExpectOnlyOf("王芳");
    // The list serves as ever.
    Open(2);
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(MemosHolding("王芳"), 1);

    // Pressed before the report has begun to prepare: the exam goes too, or its report would be
    // prepared over the row the new list stands on.
    form->edt_name->SetText("");
    form->Butt_Select->Click();
    ASSERT_TRUE(DM->Mqry->Locate("id", Variant(1), 0));
    form->DBGridxDblClick(nullptr);
    ASSERT_TRUE(form->ReportPreparing());
    form->edt_name->SetText("王芳");
    form->Butt_Select->Click();
    WaitPrepared();
    EXPECT_EQ(form->RE->Text(), "");
    EXPECT_EQ(form->pgwPrv->PageCount(), 0);
}

// Every input a user gives while a report of several pages prepares, at moments from before its
// run to its last page: a report shown, printed or exported is whole or absent, a double-click
// opens the exam clicked, a click or a key leaves the record of the exam opened whole, the details
// shown are one exam's, and the template's own fields never show.
TEST_F(ExamMoments, InputAtAnyMomentOfALongPreparation) {
    std::string findings = "肝脏形态大小正常。";
    for (int i = 1; i <= 150; ++i)
        findings += "\n第" + std::to_string(i) + "行所见：肝脏形态大小正常，包膜光滑，实质回声均匀。";
    ExecuteOnArchive(dir, "update patient set jinchasuojian = '" + findings + "' where id = 1");
    const std::string exported = dir + "/export.pdf";
    auto pdfPages = [&] {
        const std::string pdf = ReadAll(exported);
        int n = 0;
        for (std::size_t at = 0; (at = pdf.find("/Type /Page\r", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };

    // Undisturbed: the pages of 张伟's report and the progress steps of its two passes.
    Start();
    form->Show();
    int steps = 0;
    form->pgwpt->OnProgress = [&](TObject*, int type, int) { steps += type == ptRunning; };
    Open(1);
    const int whole = PageCount();
    ASSERT_GE(whole, 3);
    ASSERT_GE(steps, 2 * whole);
    std::vector<int> order; // the ids in the list's order
    for (DM->Mqry->First(); !DM->Mqry->Eof(); DM->Mqry->Next())
        order.push_back(DM->Mqry->FieldByName("id")->AsInteger());
    const auto at = std::find(order.begin(), order.end(), 1);
    ASSERT_TRUE(at != order.end() && at + 1 != order.end());
    const int below = *(at + 1), other = 2;

    // The report shown, whatever the moment: whole (its total counts the pages made) or none,
    // never the bare template; and the details are one exam's, or none: that of the list's row,
    // or 张伟's, kept when a click or a key moved the list.
    auto check = [&] {
        const std::string details = form->RE->Text();
        if (!details.empty() && DM && DM->Mqry->Active()) {
            int names = 0;
            for (const FixtureExam& e : kExams)
                names += details.find(e.Name) != std::string::npos;
            EXPECT_EQ(names, 1) << details.substr(0, 60);
            EXPECT_TRUE(details.find(ExamFieldText("name")) != std::string::npos ||
                        details.find("张伟") != std::string::npos)
                << "the list stands on " << ExamFieldText("name") << ", the details show "
                << details.substr(0, 60);
        }
        // What the preview lays out is what it paints.
        const int shown =
            form->pgwPrv->Visible() ? form->pgwPrv->Workspace()->Model.PageList.Count() : 0;
        for (int p = 0; p < shown; ++p)
            EXPECT_EQ(MemosHolding("[db.", p), 0) << "the bare template, page " << p + 1;
        if (form->pgwpt->Engine()->Running() || shown == 0) return;
        EXPECT_EQ(shown, MemosHolding("张伟") ? whole : 1) << "a report cut short";
        EXPECT_EQ(PageCount(), shown);
    };
    auto cellOf = [&](int id) {
        const int row = static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
        return form->DBGridX->CellRect(1, form->DBGridX->TitleOffset() + row);
    };
    auto click = [&](int id) {
        const TRect cell = cellOf(id);
        MouseClick(*form->DBGridX, cell.Left + 3, cell.Top + 3);
    };

    struct Input {
        const char* What;
        std::function<void()> Act;
        int Row;            // the list's row afterwards (0: not checked)
        const char* Shown;  // the exam whose whole report shows afterwards; null: none
        const char* Record; // the exam whose record shows afterwards, when not Shown's
    };
    const Input inputs[] = {
        // The run stops, the record of the exam opened stays; the row chosen opens only with a
        // double-click.
        {"a click on another row", [&] { click(other); }, other, nullptr, "张伟"},
        {"Down", [&] { PressKey(*form->DBGridX, VK_DOWN); }, below, nullptr, "张伟"},
        {"a double-click on another row",
         [&] {
             // The window system's two halves, with the run letting events through between.
             click(other);
             Application()->QueueCall([&] {
                 const TRect cell = cellOf(other);
                 MouseDoubleClickSecondHalf(*form->DBGridX, cell.Left + 3, cell.Top + 3);
             });
         },
         other, "王芳", nullptr},
        {"查询", [&] { form->Butt_Select->Click(); }, 0, nullptr, nullptr},
        {"打印", [&] { form->WdItem3->Click(); }, 1, "张伟", nullptr},
        {"导出", [&] {
             PressOkInOptions();
             form->WdItem1->Click();
         }, 1, "张伟", nullptr},
        {"详细 and back to 报告",
         [&] {
             for (TLxRadioButton* view : {form->Check_View_All, form->Check_View_Report}) {
                 view->SetChecked(true);
                 form->Check_View_ReportClick(view);
             }
         },
         1, "张伟", nullptr},
        {"a click on 详细 over the record shown",
         [&] {
             // The details page shows from the start: the exam's record is on the screen as
             // the run goes on, and a real click (focus leaving the list) must leave it there.
             const bool shown = form->RE->Text().find("张伟") != std::string::npos;
             MouseClick(*form->Check_View_All, 5, 5);
             EXPECT_EQ(form->LxPageControl1->ActivePageIndex(), 1);
             if (shown)
                 EXPECT_NE(form->RE->Text().find("张伟"), std::string::npos)
                     << "the click wiped the record";
             // The strip's chosen tab is the sheet it shows.
             const TLxPageControl& strip = *form->LxPageControl2;
             ASSERT_NE(strip.ActivePage(), nullptr);
             EXPECT_TRUE(strip.ActivePage()->Visible());
             EXPECT_EQ(strip.ActivePage()->TabIndexOfSheet(), strip.TabIndex());
         },
         1, "张伟", nullptr},
        {"退出", [&] { form->suiButton2->Click(); }, 0, nullptr, nullptr},
    };
    for (const Input& input : inputs) {
        for (const int moment : {0, 1, steps / 2, steps / 2 + 1, steps}) {
            SCOPED_TRACE(std::string(input.What) + " at step " + std::to_string(moment));
            Application()->ResetTerminated();
            Start();
            form->Show();
            std::filesystem::remove(exported);
            TpgwScopedPrinters printers({"Ward"});
            TRecordingReporter::DialogAnswer save;
            save.Confirmed = true;
            save.FileName = exported;
            watcher->QueueDialogAnswer(save);
            watcher->Boxes.clear();
            form->Butt_Select->Click();
            ASSERT_TRUE(DM->Mqry->Locate("id", Variant(1), 0));
            int step = 0;
            form->pgwpt->OnProgress = [&](TObject*, int type, int) {
                if (type != ptRunning) return;
                check();
                if (++step == moment) Application()->QueueCall(input.Act);
            };
            const TRect cell = cellOf(1);
            MouseDoubleClick(*form->DBGridX, cell.Left + 3, cell.Top + 3);
            ASSERT_TRUE(form->ReportPreparing());
            if (moment == 0) input.Act(); // before the run has begun
            WaitPrepared();
            check();
            EXPECT_TRUE(watcher->Boxes.empty()) << watcher->Boxes.front().Text;
            if (std::string(input.What) == "退出") {
                // The window closed once the run had ended: the query it read is closed now.
                EXPECT_TRUE(Application()->Terminated());
                EXPECT_FALSE(DM->Mqry->Active());
                continue;
            }
            if (input.Row) EXPECT_EQ(DM->Mqry->FieldByName("id")->AsInteger(), input.Row);
            if (input.Shown) {
                EXPECT_NE(form->RE->Text().find(input.Shown), std::string::npos);
                EXPECT_EQ(MemosHolding(input.Shown), 1);
                EXPECT_EQ(PageCount(), std::string(input.Shown) == "张伟" ? whole : 1);
            } else {
                if (input.Record)
                    EXPECT_NE(form->RE->Text().find(input.Record), std::string::npos)
                        << "the record opened went";
                else
                    EXPECT_EQ(form->RE->Text(), "");
                EXPECT_TRUE(!form->pgwPrv->Visible() || PageCount() == 0);
            }
            // Nothing printed or exported during the run; once whole, the report prints and
            // exports whole.
            EXPECT_TRUE(printers.Recorder()->Documents().empty());
            EXPECT_FALSE(std::filesystem::exists(exported));
            if (!input.Shown) continue;
            form->WdItem3->Click();
            ASSERT_EQ(printers.Recorder()->Documents().size(), 1u);
            EXPECT_EQ(static_cast<int>(printers.Recorder()->Documents()[0].Pages.size()),
                      PageCount());
            PressOkInOptions();
            form->WdItem1->Click();
            EXPECT_EQ(pdfPages(), PageCount());
        }
    }
}

// A template whose script does not compile, or fails as it runs, is told in one box naming the
// file, the error in the program's words and the exam, in each script language.
TEST_F(ExamMoments, AScriptErrorIsToldNamingTheFileAndTheExam) {
    const std::string file = dir + "/reportformat/custom.pg3";
    const std::string whole = ReadAll(file);
    const TpgwResources& res = GetResources();
    auto before = [&](const char* key) {
        const std::string text = res.GetText(key);
        return text.substr(0, text.find('%'));
    };
    struct Case {
        const char* Language;
        const char* Script;
        std::string Error; // the line's beginning
        const char* Message;
    };
    const Case cases[] = {
        {"PascalScript", "begin\r\n  x := ;\r\nend.", before("clScrError") + "2:", "缺少表达式"},
        {"C++Script", "{\r\n  int x = ;\r\n}", before("clScrError") + "2:", "缺少表达式"},
        {"BasicScript", "dim x\r\nx = \r\n", before("clScrError") + "2:", "缺少表达式"},
        {"JScript", "var x = ;", before("clScrError") + "1:", "缺少表达式"},
        {"PascalScript", "var i: Integer;\r\nbegin\r\n  i := 0;\r\n  i := 1 div i;\r\nend.",
         before("clScrRunError") + "4:", "除数为零"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        {
            TpgwReport edited(nullptr);
            edited.LoadFromFile(file);
            edited.SetScriptLanguage(c.Language);
            edited.ScriptText()->SetText(c.Script);
            edited.SaveToFile(file);
        }
        watcher->Boxes.clear();
        Open(3);
        ASSERT_EQ(watcher->Boxes.size(), 1u);
        const std::string& box = watcher->Boxes[0].Text;
        EXPECT_EQ(box.rfind(file + "\n" + res.GetText("clErrors") + "\n" + c.Error, 0), 0u) << box;
        EXPECT_NE(box.find(std::string(": ") + c.Message + "\n\n检查: 超声号 260003, 姓名 徐勇"),
                  std::string::npos)
            << box;
        EXPECT_EQ(box.find("expected"), std::string::npos) << box;
        EXPECT_EQ(watcher->Boxes[0].Icon, mtError);
    }
    WriteAll(file, whole);
    watcher->Boxes.clear();
    Open(3);
    EXPECT_TRUE(watcher->Boxes.empty());
    EXPECT_EQ(MemosHolding("徐勇"), 1);
}

// A template whose script never ends, in its main block or in an object's handler, in each
// language: the user stops it with 停止 on the box that says the report is being prepared, with
// Escape, with another exam, a click moving the list, 查询 or 退出, taken while the script runs;
// what the user asked for happens (停止, Escape and a click keep the record shown), and but for
// 退出 the user is told which template would not end and for which exam.
TEST_F(ExamMoments, AScriptThatNeverEndsIsStoppedByTheUserAndTold) {
    const std::string file = dir + "/reportformat/custom.pg3";
    const std::string whole = ReadAll(file);
    struct Script {
        const char* Language;
        const char* Text;
        bool Handler; // "Endless" is the first memo's OnBeforePrint
    };
    const Script scripts[] = {
        {"PascalScript", "begin\r\n  while True do ;\r\nend.", false},
        {"C++Script",
         "void Endless(Variant Sender)\r\n{\r\n  int i = 0;\r\n  while (i >= 0) { i = 1; }\r\n}"
         "\r\n\r\n{\r\n}",
         true},
        {"BasicScript", "Dim i\r\nDo\r\n  i = 1\r\nLoop While True", false},
        {"JScript", "function Endless(Sender)\r\n{\r\n  while (true) {}\r\n}", true},
        // Recursion without end: the stop comes on its way down.
        {"PascalScript",
         "function Deeper(n: Integer): Integer;\r\nbegin\r\n  Result := Deeper(n + 1);\r\nend;"
         "\r\n\r\nbegin\r\n  Deeper(0);\r\nend.",
         false},
    };
    struct Input {
        const char* What;
        std::function<void()> Act;
        const char* Record; // the exam whose record shows afterwards; null: none
        bool Report;        // and its report
        int Row;            // the list's row afterwards; 0: not asked
    };
    const Input inputs[] = {
        {"停止",
         [&] {
             ASSERT_TRUE(form->StopButton->Visible());
             EXPECT_EQ(form->StopButton->Caption(), "停止");
             MouseClick(*form->StopButton, 10, 10);
         },
         "徐勇", false, 3},
        {"Escape", [&] { PressKey(*form->DBGridX, VK_ESCAPE); }, "徐勇", false, 3},
        {"another exam double-clicked",
         [&] {
             ASSERT_TRUE(DM->Mqry->Locate("id", Variant(2), 0));
             form->DBGridxDblClick(nullptr);
         },
         "王芳", true, 0},
        {"a click moving the list", [&] { ASSERT_TRUE(DM->Mqry->Locate("id", Variant(1), 0)); },
         "徐勇", false, 1},
        {"查询", [&] { form->Butt_Select->Click(); }, nullptr, false, 0},
        {"退出", [&] { form->suiButton2->Click(); }, nullptr, false, 0},
    };
    // The act waits, queued again and again, for the script to run; it gives up once its run
    // has ended, so that nothing of it is left queued.
    bool taken = false, ended = false;
    const Input* current = nullptr;
    std::function<void()> act = [&] {
        if (ended) return;
        const TksScript* s = form->pgwpt->Script();
        if (!form->ReportPreparing() || !(s->Running || s->ActiveProgram)) {
            Application()->QueueCallAfter(5, act);
            return;
        }
        taken = true;
        // The pane, with no page yet, says that the report is being prepared.
        EXPECT_TRUE(form->PreparingPanel->Visible());
        EXPECT_EQ(form->PreparingPanel->Caption(), "正在准备报告, 请稍候……");
        current->Act();
    };
    for (const Script& script : scripts) {
        {
            TpgwReport edited(nullptr);
            edited.LoadFromFile(file);
            edited.SetScriptLanguage(script.Language);
            edited.ScriptText()->SetText(script.Text);
            if (script.Handler)
                for (TpgwComponent* c : edited.AllObjects())
                    if (auto* memo = dynamic_cast<TpgwMemoView*>(c)) {
                        memo->OnBeforePrint = "Endless";
                        break;
                    }
            edited.SaveToFile(file);
        }
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(script.Language) + ", " + input.What);
            Application()->ResetTerminated();
            Start();
            form->Show();
            form->Butt_Select->Click();
            ASSERT_TRUE(DM->Mqry->Locate("id", Variant(3), 0));
            watcher->Boxes.clear();
            // Taken while the script runs: the run's other breaks between bands do not count.
            taken = ended = false;
            current = &input;
            Application()->QueueCallAfter(5, act);
            {
                // Far beyond the script's breaths: without them the run ends here, in an error.
                TksStepLimit limit(30000000);
                form->DBGridxDblClick(nullptr);
                WaitPrepared();
            }
            ended = true;
            for (int i = 0; i < 20; ++i) {
                Application()->ProcessMessages();
                ::usleep(2000);
            }
            ASSERT_TRUE(taken);
            EXPECT_FALSE(form->PreparingPanel->Visible());
            if (std::string(input.What) == "退出") {
                EXPECT_TRUE(Application()->Terminated());
                EXPECT_FALSE(DM->Mqry->Active());
                EXPECT_TRUE(watcher->Boxes.empty()) << watcher->Boxes.front().Text;
                continue;
            }
            ASSERT_EQ(watcher->Boxes.size(), 1u);
            const std::string& box = watcher->Boxes[0].Text;
            EXPECT_NE(box.find("脚本"), std::string::npos) << box;
            EXPECT_NE(box.find(file), std::string::npos) << box;
            EXPECT_NE(box.find("检查: 超声号 260003, 姓名 徐勇"), std::string::npos) << box;
            EXPECT_EQ(watcher->Boxes[0].Icon, mtWarning);
            if (input.Row) EXPECT_EQ(DM->Mqry->FieldByName("id")->AsInteger(), input.Row);
            if (input.Record)
                EXPECT_NE(form->RE->Text().find(input.Record), std::string::npos);
            else
                EXPECT_EQ(form->RE->Text(), "");
            if (input.Report)
                EXPECT_EQ(MemosHolding(input.Record), 1);
            else
                EXPECT_TRUE(!form->pgwPrv->Visible() || PageCount() == 0);
        }
    }
    WriteAll(file, whole);
}

// Findings so long that measuring them takes long before the run reaches a page: a click on
// another row is taken while they are measured, the run gives up the rest of them, and the
// record shown stays whole, the row chosen's never showing beside it.
TEST_F(ExamMoments, AClickIsTakenWhileLongFindingsAreMeasured) {
    std::string findings = "肝脏形态大小正常。";
    for (int i = 1; i <= 6000; ++i)
        findings += "\n第" + std::to_string(i) + "行所见：肝脏形态大小正常，包膜光滑，实质回声均匀。";
    ExecuteOnArchive(dir, "update patient set jinchasuojian = '" + findings + "' where id = 1");
    Start();
    form->Show();
    form->Butt_Select->Click();
    ASSERT_TRUE(DM->Mqry->Locate("id", Variant(1), 0));
    std::string takenIn; // the object the run stood on when the click was taken
    std::string record;  // the details then
    bool queued = false;
    const auto before = form->pgwpt->OnBeforePrint;
    form->pgwpt->OnBeforePrint = [&, before](TpgwComponent* sender) {
        if (before) before(sender);
        if (queued || sender->Name() != "Findings") return;
        queued = true;
        Application()->QueueCall([&] {
            takenIn = form->pgwpt->ActiveObjectName();
            ASSERT_TRUE(DM->Mqry->Locate("id", Variant(2), 0));
            EXPECT_TRUE(form->pgwpt->Engine()->Running());
            record = form->RE->Text();
        });
    };
    form->DBGridxDblClick(nullptr);
    const auto start = std::chrono::steady_clock::now();
    WaitPrepared();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(queued);
    EXPECT_EQ(takenIn, "Findings");
    EXPECT_EQ(DM->Mqry->FieldByName("id")->AsInteger(), 2);
    EXPECT_NE(record.find("第6000行所见"), std::string::npos) << "the record went at the click";
    EXPECT_EQ(form->RE->Text(), record);
    EXPECT_EQ(record.find("王芳"), std::string::npos);
    EXPECT_EQ(PageCount(), 0);
    EXPECT_TRUE(watcher->Boxes.empty());
}

// The exam is looked up again as its report is made: when it is no longer in the archive, or the
// query fails, no other exam's report stands beside its record.
TEST_F(ExamMoments, AnExamGoneOrAFailedQueryShowsNoOtherExamsReport) {
    Start();
    OpenZhangWei();
    ASSERT_TRUE(DM->Mqry->Locate("id", Variant(2), 0));
    ExecuteOnArchive(dir, "delete from patient where id = 2");
    form->DBGridxDblClick(nullptr);
    WaitPrepared();
    ExpectOnlyOf("王芳");
    EXPECT_EQ(form->pgwPrv->PageCount(), 0);
    ASSERT_EQ(watcher->Boxes.size(), 1u);
    EXPECT_NE(watcher->Boxes[0].Text.find("超声号 260002, 姓名 王芳"), std::string::npos)
        << watcher->Boxes[0].Text;

    OpenZhangWei();
    ASSERT_TRUE(DM->Mqry->Locate("id", Variant(3), 0));
    ExecuteOnArchive(dir, "alter table patient rename to gone");
    EXPECT_ANY_THROW(form->DBGridxDblClick(nullptr));
    WaitPrepared();
    ExpectOnlyOf("徐勇");
    EXPECT_EQ(form->pgwPrv->PageCount(), 0);
}

// A damaged template is told in one box naming the file, what is wrong with it and the exam; the
// report stays empty and nothing of the exam before shows while the box is up.
TEST_F(ExamMoments, ADamagedTemplateIsToldNamingTheFileTheFaultAndTheExam) {
    const std::string file = dir + "/reportformat/custom.pg3";
    const std::string whole = ReadAll(file);
    ASSERT_GT(whole.size(), 100u);
    const TpgwResources& res = GetResources();
    const std::string jpeg = ReadAll(images + "/0001/rpt1.jpg");
    static const char kGarbage[] = "\x13\x37\xfe\x01 garbage \x80\x81\x00 bytes";
    struct Case {
        const char* What;
        std::string Bytes;
        std::string Cause; // empty: read in part, what was read is prepared
    };
    std::string unknownKind = whole;
    const std::size_t line = unknownKind.find("<TpgwLineView ");
    ASSERT_NE(line, std::string::npos);
    unknownKind.replace(line, 13, "<TpgwNoSuchView");
    const Case cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2),
         Format(res.GetText("dsTemplateCut"), {static_cast<int>(whole.size() / 2)})},
        {"cut near its end", whole.substr(0, whole.size() - 3),
         Format(res.GetText("dsTemplateCut"), {static_cast<int>(whole.size() - 3)})},
        {"garbage", std::string(kGarbage, sizeof kGarbage - 1), res.GetText("dsNotTemplate")},
        {"plain text", "Shopping list\nmilk\n", res.GetText("dsNotTemplate")},
        {"empty", "", res.GetText("dsFileEmpty")},
        {"a picture renamed", jpeg, Format(res.GetText("dsFileOfKind"), {"JPEG"})},
        {"an object of an unknown kind", unknownKind, ""},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteAll(file, c.Bytes);
        OpenZhangWei();
        watcher->Boxes.clear();
        watcher->OnWait = [&] {
            ExpectOnlyOf("徐勇");
            EXPECT_EQ(form->pgwPrv->PageCount(), 0);
        };
        Open(3);
        watcher->OnWait = nullptr;
        ASSERT_EQ(watcher->Boxes.size(), 1u);
        const std::string& box = watcher->Boxes[0].Text;
        const std::string head = c.Cause.empty()
                                     ? file + "\n" + res.GetText("clErrors") + "\n"
                                     : res.GetText("dsCantLoad") + "\n" + file + "\n" + c.Cause;
        EXPECT_EQ(box.rfind(head, 0), 0u) << box;
        EXPECT_NE(box.find("\n\n检查: 超声号 260003, 姓名 徐勇"), std::string::npos) << box;
        EXPECT_EQ(box.find("Invalid file format"), std::string::npos) << box;
        EXPECT_EQ(watcher->Boxes[0].Icon, mtError) << box;
        EXPECT_EQ(PageCount(), c.Cause.empty() ? 1 : 0);
        ExpectOnlyOf("徐勇");
    }
    // Mended, the template serves again.
    WriteAll(file, whole);
    watcher->Boxes.clear();
    Open(3);
    EXPECT_TRUE(watcher->Boxes.empty());
    ASSERT_EQ(PageCount(), 1);
    EXPECT_EQ(MemosHolding("徐勇"), 1);
}

} // namespace
