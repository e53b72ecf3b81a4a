// The main window's opened exam: the details text, the exam's image folder, the thumbnail
// strip and the video list, the zoom window and the view switch.

#include <algorithm>

#include "app/dm_unit.h"
#include "app/exam_details.h"
#include "app/image_form.h"
#include "app/main_form.h"
#include "app/main_unit.h"
#include "controls/lx_check_box.h"
#include "controls/lx_fil_sys.h"
#include "controls/lx_page_control.h"
#include "controls/lx_rich_edit.h"
#include "engine/page_output.h"
#include "platform/core/files.h"
#include "platform/data/ado.h"
#include "platform/data/field.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "report/report.h"
#include "toolbar/wd2_page_scroller.h"

namespace {

constexpr int kThumbWidth = 106, kThumbHeight = 80, kThumbGap = 2;

// What an unreadable thumbnail shows: a grey frame with its diagonals.
void placeholder(TPicture& picture) {
    TBitmap& b = picture.Bitmap();
    b.SetSize(kThumbWidth, kThumbHeight);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(clSilver);
    c.FillRect({0, 0, kThumbWidth, kThumbHeight});
    c.Pen().SetColor(clGray);
    c.MoveTo(0, 0);
    c.LineTo(kThumbWidth, kThumbHeight);
    c.MoveTo(kThumbWidth - 1, 0);
    c.LineTo(-1, kThumbHeight);
}

} // namespace

void TMainForm::DBGridxDblClick(TObject*) {
    if (!DM || !DM->Mqry->Active()) return;
    // A list the query left empty has no exam to open: its blank row would show a record of
    // empty labels and tell of an exam gone from the database. The list about to follow a
    // query still waiting on a run is not this one.
    if (DM->Mqry->IsEmpty() && !pendingQuery_) return;
    if (ReportRunning() || pendingQuery_) {
        OpenDuringTheRun();
        return;
    }
    hasPendingExam_ = false;
    pendingOpen_->SetEnabled(false);
    pgwPrv->SetVisible(true);
    ShowRecord();
    Check_View_ReportClick(nullptr);
}

Variant TMainForm::RowExam() const {
    const TField* id = DM && DM->Mqry->Active() ? DM->Mqry->FindField("id") : nullptr;
    return id ? id->Value() : Variant();
}

void TMainForm::OpenDuringTheRun() {
    // The run reads the list's row: running the query again under it would pull its record
    // away. The run stops, and the exam's report follows once it has ended.
    pendingExam_ = RowExam();
    hasPendingExam_ = true;
    if (pendingQuery_) {
        // The list it was chosen on is about to be replaced: it opens after the query.
        if (ReportRunning())
            WaitForTheRun();
        else
            OpenPendingExam();
        return;
    }
    WaitForTheRun();
    // The record needs nothing of the run: it shows at once, not after a long report's stop.
    ShowExamDetails();
    Check_View_ReportClick(nullptr);
}

void TMainForm::WaitForTheRun() {
    ClearExam();
    HideTheRun();
}

void TMainForm::HideTheRun() {
    // The run's partial pages stay out of sight until it has ended; it prepares no more.
    pgwPrv->SetVisible(false);
    ShowPreparing(false);
    pendingOpen_->SetEnabled(true);
    UpdateReportCommands();
}

void TMainForm::OpenPendingExam() {
    if (ReportRunning()) return;
    pendingOpen_->SetEnabled(false);
    pgwPrv->SetVisible(true);
    UpdateReportCommands();
    if (pendingClose_) {
        pendingClose_ = false;
        suiButton2Click(nullptr);
        return;
    }
    if (pendingQuery_) {
        pendingQuery_ = false;
        Butt_SelectClick(nullptr);
    }
    if (!hasPendingExam_) return;
    hasPendingExam_ = false;
    if (!DM || !DM->Mqry->Active()) return;
    if (!shownExam_.IsEmpty() && VarEqual(shownExam_, pendingExam_)) {
        // Its record already shows; a report of an exam gone from the database is told.
        ShowExamReport(pendingExam_);
    } else {
        if (!DM->Mqry->Locate("id", pendingExam_, 0)) return;
        ShowRecord();
    }
    Check_View_ReportClick(nullptr);
}

void TMainForm::ClearExam() {
    if (ReportRunning() && !examLabel_.empty()) cutExam_ = examLabel_;
    openedExam_ = Variant();
    shownExam_ = Variant();
    RE->SetText("");
    examLabel_.clear();
    examFolder_.clear();
    ShowThumbnails(examFolder_);
    if (imageForm_) {
        imageForm_->Hide();
        imageForm_->fd_image->Picture().Clear();
    }
    ClearReport();
}

void TMainForm::ShowRecord() {
    ShowExamDetails();
    ShowExamReport(shownExam_);
}

void TMainForm::ShowExamDetails() {
    // The exam shown before goes first: what follows may wait on the user (the image folder, a
    // box) or fail half-way, and must not stand beside another exam's pictures or report.
    ClearExam();
    // The grid already marks the row chosen; laying out a long record takes a while, during
    // which the pane must not go on showing the exam before beside it.
    LxPageControl1->Repaint();
    std::string text;
    for (const std::string& line : ExamDetailsLines(*DM->Mqry))
        text += line + "\r\n";
    RE->SetText(text);
    examLabel_ = "超声号 " + ExamFieldText("csid") + ", 姓名 " + ExamFieldText("name");

    const std::string imagePath = ExamFieldText("imagepath");
    if (!imagePath.empty()) {
        std::string root = MainUnit().ImageRoot;
        if (!DirectoryExists(root)) {
            // Asked once for this exam; the answer serves it only.
            const std::string chosen = AskImageFolder();
            if (!chosen.empty()) root = chosen;
        }
        examFolder_ = IncludeTrailingPathDelimiter(root) + ExamFolderName(imagePath);
    }
    ShowThumbnails(examFolder_);
    shownExam_ = RowExam();
}

void TMainForm::ExamQueryScrolled() {
    // The report reads the list's current row: a row chosen while it prepares, or waits to,
    // would fill the rest of the run under the shown exam's record. That report goes, half made
    // or not begun; the record, pictures and videos shown are that exam's own and stay. The row
    // chosen opens as any other, with a double-click.
    const bool busy = ReportRunning() || pgwpt->Timer()->Enabled() || pendingOpen_->Enabled();
    if (!busy || shownExam_.IsEmpty() || pendingQuery_ || !DM || !DM->Mqry->Active()) return;
    const Variant row = RowExam();
    if (row.IsEmpty() || row.IsNull() || VarEqual(row, shownExam_)) return;
    hasPendingExam_ = false;
    openedExam_ = Variant();
    const bool running = ReportRunning();
    if (running && !examLabel_.empty()) cutExam_ = examLabel_;
    ClearReport();
    if (running) HideTheRun();
}

std::string TMainForm::AskImageFolder() {
    const std::string chosen =
        BrowseFolder("请选择离线图像文件夹[病人图像]路径", ExeParentFolder(exeFolder_));
    if (chosen.empty()) MessageBox(this, "你没有选取任何目录！", "WARNING", MB_OK);
    return chosen;
}

void TMainForm::ShowThumbnails(const std::string& folder) {
    const bool exists = !folder.empty() && DirectoryExists(folder);
    // An exam without a folder of its own lists no videos: the last exam's would be offered
    // and played as this one's.
    if (exists)
        FilmLIst->SetDirectory(folder);
    else
        FilmLIst->Clear();
    // Each removal re-aligns the strip, so a scrolled strip is back at its start.
    for (TImage* image : thumbnails_)
        delete image;
    thumbnails_.clear();
    if (!exists) return;
    const std::vector<std::string> files = ThumbnailFiles(folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto* image = new TImage(this);
        image->SetParent(BottomBar);
        image->SetBounds(kThumbGap + static_cast<int>(i) * (kThumbWidth + kThumbGap), 0,
                         kThumbWidth, kThumbHeight);
        image->SetPopupMenu(delimgpop);
        image->SetStretch(true);
        image->SetTag(static_cast<int>(i));
        image->OnDblClick = [this](TObject* sender) { ThumbnailDblClick(sender); };
        try {
            image->Picture().LoadFromFile(folder + "/" + files[i]);
        } catch (const std::exception&) {
            // One unreadable picture does not end the opening of the exam.
            placeholder(image->Picture());
        }
        thumbnails_.push_back(image);
    }
    // The strip opens on what the exam has: its pictures, else its videos.
    if (!thumbnails_.empty())
        LxPageControl2->SetActivePage(StillSheet);
    else if (FilmLIst->Items().Count() > 0)
        LxPageControl2->SetActivePage(MovieSheet);
}

void TMainForm::ThumbnailDblClick(TObject* sender) {
    auto* image = dynamic_cast<TImage*>(sender);
    if (!image || !imageForm_) return;
    imageForm_->ShowPicture(image->Picture());
    imageForm_->Show();
}

void TMainForm::CreateImageForm() {
    if (!imageForm_) imageForm_ = new Tfd_imageform(this);
}

void TMainForm::Play_buttonClick(TObject*) {
    const int index = FilmLIst->ItemIndex();
    if (index < 0) return;
    const std::string file = FilmLIst->Directory() + "/" + FilmLIst->Items().Strings(index);
    if (!FileExists(file)) return;
    // The desktop's failure would otherwise only reach stderr: the button would seem dead. It
    // may come at once or only after the desktop has tried for a while.
    const auto noPlayer = [this](const std::string& video) {
        EndLaunchFeedback();
        MessageBox(this, "系统中没有可以播放此文件的程序:\n" + video, "提示", MB_ICONWARNING);
    };
    // The desktop's association files tell at once whether a program plays it; its launcher,
    // finding none, would try one web browser after another for seconds first.
    if (DesktopProgramFor(file).empty()) {
        noPlayer(file);
        return;
    }
    TScopedOpenFailureHandler late(noPlayer, this);
    if (!OpenLink(file)) {
        noPlayer(file);
        return;
    }
    // The player takes a moment to come up: meanwhile the window shows that it is starting.
    SetCursor(crAppStart);
    launchFeedback_->SetEnabled(false);
    launchFeedback_->SetEnabled(true);
}

void TMainForm::EndLaunchFeedback() {
    launchFeedback_->SetEnabled(false);
    SetCursor(crDefault);
}

void TMainForm::Check_View_ReportClick(TObject*) {
    if (Check_View_Report->Checked())
        LxPageControl1->SetActivePageIndex(0);
    else if (Check_View_All->Checked())
        LxPageControl1->SetActivePageIndex(1);
}
