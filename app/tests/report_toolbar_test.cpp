// The report page's toolbar clicked with the mouse: the export submenu's PDF command, zooming
// out to the floor and printing to a file printer.

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/exam_schema.h"
#include "app/tests/app_test_support.h"
#include "engine/preview.h"
#include "engine/printers.h"
#include "export/export_filter.h"
#include "platform/core/ini_file.h"
#include "platform/data/ado.h"
#include "platform/print/print_backend.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tracking_loop.h"
#include "report/report.h"
#include "testing/run_tool.h"
#include "toolbar/wd2_view.h"
#include "tools/make-demo/report_templates.h"

namespace {

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

class ReportToolbar : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        const std::string db = dir + "/exams.db";
        const std::string formats = dir + "/reportformat";
        std::filesystem::create_directories(formats);
        std::filesystem::create_directories(dir + "/images/0001");
        WriteDemoTemplates(formats);
        TADOConnection c(nullptr);
        CreateExamArchive(c, db);
        c.Execute("insert into patient (id, csid, name, sex, baogaoriqi, imagepath, rep_format, "
                  "jinchasuojian, jianchajielun) values (1, '260001', '张伟', '男', "
                  "datetime('now', 'localtime'), 'D:\\exam\\0001', "
                  "'D:\\kelvdata\\reportformat\\a4p3.pg3', '肝脏大小正常。', '未见异常')");
        TIniFile ini(IniPath());
        ini.WriteString("db", "dbfile", db);
        ini.WriteString("Image", "ImagePath", dir + "/images");
        ini.WriteString("Report", "Rptfmt", formats);
    }

    // Shows the window on the report page and opens the exam with the mouse.
    void OpenShown() {
        Start();
        form->Show();
        Application()->ProcessMessages();
        MouseClick(*form->Check_View_Report, 10, 10);
        MouseClick(*form->Butt_Select, 10, 10);
        ASSERT_TRUE(DM->Mqry->Active());
        TLxDBGrid& grid = *form->DBGridX;
        const TRect cell = grid.CellRect(1, grid.TitleOffset());
        MouseDoubleClick(grid, cell.Left + 3, cell.Top + 3);
        ASSERT_TRUE(WaitReportPrepared(*form));
        ASSERT_EQ(form->LxPageControl1->ActivePageIndex(), 0);
        ASSERT_GT(form->pgwpt->PreviewPages()->GetCount(), 0);
    }

    TWdView& Bar() { return *form->WdToolbar1->View(); }
    // The centre of an item's button on the screen.
    static TPoint Centre(TWdView& view, TWdCustomItem* item) {
        const TRect r = view.ViewerOfItem(item)->BoundsRect;
        return view.Window()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    // Presses the item's button; fromLoop runs once the toolbar's loop pumps, and posts the
    // rest of the user's input. Returns when the loop has ended and the command has run.
    void PressOn(TWdCustomItem* item, std::function<void()> fromLoop) {
        const TPoint p = Centre(Bar(), item);
        // A loop the test failed to end ends after a while, so that the failure shows.
        auto running = std::make_shared<bool>(true);
        Application()->QueueCallAfter(3000, [running] {
            if (*running && CurrentTrackingLoop()) CurrentTrackingLoop()->End();
        });
        PostScreenMousePress(p.X, p.Y);
        Application()->QueueCall([fromLoop] { Application()->QueueCall(fromLoop); });
        Application()->ProcessMessages();
        *running = false;
        Application()->ProcessMessages();
    }
    void Click(TWdItem* item) {
        const TPoint p = Centre(Bar(), item);
        PressOn(item, [p] { PostScreenMouseRelease(p.X, p.Y); });
    }
};

TEST_F(ReportToolbar, ExportToPdfRunsOnceAfterTheMenuLoop) {
    OpenShown();
    int runs = 0;
    bool inLoop = false, popupOpen = false;
    form->WdItem1->OnClick = [&, handler = form->WdItem1->OnClick](TObject* s) {
        ++runs;
        inLoop = inLoop || CurrentTrackingLoop() != nullptr;
        popupOpen = popupOpen || Bar().OpenPopupView() != nullptr;
        // The options dialog is answered once its own loop runs.
        Application()->QueueCall([] {
            if (auto* dialog = dynamic_cast<TpgwExportDialog*>(ModalForm())) dialog->OkB->Click();
        });
        handler(s);
    };
    const std::string out = dir + "/report.pdf";
    TRecordingReporter::DialogAnswer save;
    save.Confirmed = true;
    save.FileName = out;
    reporter->QueueDialogAnswer(save);

    bool popupSeen = false;
    PressOn(form->WdSubmenuItem2, [&] {
        TWdView* popup = Bar().OpenPopupView();
        popupSeen = popup != nullptr;
        if (!popup) return;
        const TPoint p = Centre(*popup, form->WdItem1);
        PostScreenMouseMove(p.X, p.Y, ShiftBit(ssLeft));
        PostScreenMouseRelease(p.X, p.Y);
    });
    ASSERT_TRUE(popupSeen);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(inLoop);
    EXPECT_FALSE(popupOpen);
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists(out));

    if (!HaveTool("qpdf") || !HaveTool("pdftotext"))
        LUMETRA_MISSING_TOOL() << "qpdf or pdftotext is not installed: the PDF's checks are skipped";
    EXPECT_EQ(std::system(("qpdf --check '" + out + "' > /dev/null 2>&1").c_str()), 0);
    EXPECT_NE(CommandOutput("pdftotext -enc UTF-8 '" + out + "' -").find("张伟"),
              std::string::npos);
}

TEST_F(ReportToolbar, ZoomingOutTenTimesStopsAtAQuarter) {
    OpenShown();
    ASSERT_DOUBLE_EQ(form->pgwPrv->Zoom(), 1.0);
    for (int i = 0; i < 10; ++i)
        Click(form->WdItem10);
    EXPECT_EQ(form->pgwPrv->Zoom(), 0.25);
}

// The "100%" item reads the zoom in force after each zoom step, in any order, a fitting one
// too, and after a resize changes a fitting zoom.
TEST_F(ReportToolbar, TheZoomItemShowsTheZoomInForce) {
    OpenShown();
    const auto shown = [&] { return form->WdItem8->Caption(); };
    const auto expected = [&] {
        return std::to_string(static_cast<int>(form->pgwPrv->Zoom() * 100 + 0.5)) + "%";
    };
    EXPECT_EQ(shown(), "100%");
    const struct {
        const char* what;
        TWdItem* TMainForm::*item;
        const char* shows; // "": a fitted zoom, whatever the window's size gives
    } steps[] = {{"放大", &TMainForm::WdItem9, "110%"},   {"放大", &TMainForm::WdItem9, "120%"},
                 {"缩小", &TMainForm::WdItem10, "110%"},  {"整页显示", &TMainForm::WdItem7, ""},
                 {"放大", &TMainForm::WdItem9, ""},        {"页面宽度", &TMainForm::WdItem6, ""},
                 {"缩小", &TMainForm::WdItem10, ""},       {"100%", &TMainForm::WdItem8, "100%"},
                 {"多页显示", &TMainForm::WdItem5, ""},    {"页面宽度", &TMainForm::WdItem6, ""}};
    double before = form->pgwPrv->Zoom();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Click(form->*step.item);
        EXPECT_EQ(shown(), expected());
        if (*step.shows) EXPECT_EQ(shown(), step.shows);
        if (step.item != &TMainForm::WdItem5) EXPECT_NE(form->pgwPrv->Zoom(), before);
        before = form->pgwPrv->Zoom();
    }
    // Page width follows the window.
    form->SetBounds(form->Left(), form->Top(), form->Width() - 200, form->Height());
    Application()->ProcessMessages();
    EXPECT_NE(form->pgwPrv->Zoom(), before);
    EXPECT_EQ(shown(), expected());
}

TEST_F(ReportToolbar, PrintWritesThePreviewsPagesToTheFilePrinter) {
    const std::string out = dir + "/printed.pdf";
    // The system's printers as a run of the whole program under test has them.
    const char* was = std::getenv("LUMETRA_PRINTERS");
    const std::string previous = was ? was : "";
    ::setenv("LUMETRA_PRINTERS", ("file:" + out).c_str(), 1);
    TpgwScopedPrinters printers(CreateSystemPrintBackend());
    if (was)
        ::setenv("LUMETRA_PRINTERS", previous.c_str(), 1);
    else
        ::unsetenv("LUMETRA_PRINTERS");
    OpenShown();
    Click(form->WdItem3);
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(reporter->Dialogs.empty());
    if (!HaveTool("pdfinfo")) LUMETRA_MISSING_TOOL() << "pdfinfo is not installed: the page count is skipped";
    const std::string info = CommandOutput("pdfinfo '" + out + "'");
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 6)), form->pgwpt->PreviewPages()->GetCount());
}

} // namespace
