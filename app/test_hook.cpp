// The hook end-to-end tests drive the real program through: environment variables name what to
// do and where to write what it saw. Without them it does nothing. With LUMETRA_TEST_POINTER it
// presses nothing itself: it writes where on the screen the script's real pointer must press,
// answers the export's dialogs and writes what happened.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/dm_unit.h"
#include "app/image_form.h"
#include "app/main_form.h"
#include "app/main_unit.h"
#include "app/startup.h"
#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "controls/lx_db_grid.h"
#include "controls/lx_dtp.h"
#include "controls/lx_fil_sys.h"
#include "controls/lx_page_control.h"
#include "controls/lx_rich_edit.h"
#include "controls/lx_splitter.h"
#include "engine/page_output.h"
#include "engine/preview.h"
#include "export/export_filter.h"
#include "platform/core/date_time.h"
#include "platform/core/files.h"
#include "platform/core/safe_file.h"
#include "platform/data/ado.h"
#include "platform/ui/application.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/memo_view.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_toolbar.h"
#include "toolbar/wd2_view.h"

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string GridText(TDBGrid* grid) {
    std::string out;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        out += (c ? "\t" : "") + grid->ColumnTitle(c);
    out += '\n';
    for (int r = 0; r < grid->RowCount(); ++r) {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            out += (c ? "\t" : "") + grid->CellText(r, c);
        out += '\n';
    }
    return out;
}

// Answers as a user would: boxes with their default button, save dialogs with the offered name
// in the output folder (or cancelled), everything written to the log.
class DrivingReporter : public TMessageReporter {
public:
    DrivingReporter(std::string folder, std::ostream& log)
        : folder_(std::move(folder)), log_(log) {}
    TModalResult ShowMessageBox(const TMessageBoxRequest& request) override {
        if (OnWait) OnWait();
        log_ << "box\t" << request.Caption << "\t" << request.Text << "\n";
        return ButtonResult(request.DefaultButton);
    }
    bool ExecuteDialog(TDialogRequest& request) override {
        if (OnWait) OnWait();
        log_ << "dialog\t" << request.FileName << "\n";
        // The image folder asked for is the one the run names; none is cancelled.
        if (request.Kind == TDialogKind::Folder) {
            request.FileName = env("LUMETRA_TEST_IMAGE_FOLDER");
            return !request.FileName.empty();
        }
        // The database chooser picks the archive the run names.
        if (request.Kind == TDialogKind::OpenFile) {
            request.FileName = env("LUMETRA_TEST_DATABASE");
            return !request.FileName.empty();
        }
        if (request.Kind != TDialogKind::SaveFile || CancelSave) return false;
        request.FileName = folder_ + "/" + request.FileName +
                           (request.DefaultExt.empty() ? "" : "." + request.DefaultExt);
        return true;
    }
    bool CancelSave = false;
    // Called whenever the program waits on the user, before the answer.
    std::function<void()> OnWait;

private:
    std::string folder_;
    std::ostream& log_;
};

void pumpWhile(const std::function<bool()>& busy) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        Application()->ProcessMessages();
        if (!busy()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
}

// The options dialog of the export about to start is answered with OK (or Cancel).
void answerOptions(bool ok) {
    Application()->QueueCall([ok] {
        if (auto* dialog = dynamic_cast<TpgwExportDialog*>(ModalForm()))
            (ok ? dialog->OkB : dialog->CancelB)->Click();
    });
}

// Opens the exam of that name, shows its report, prints it and exports it through the menu,
// writing what happened to out/e2e.log, the report's texts to out/report.txt and the window
// to out/report.png; exports go to out/exports.
void driveExam(TMainForm* form, const std::string& exam, const std::string& out) {
    const std::string exports = out + "/exports";
    ForceDirectories(exports);
    std::ofstream log(out + "/e2e.log", std::ios::binary | std::ios::trunc);
    auto owned = std::make_unique<DrivingReporter>(exports, log);
    DrivingReporter* reporter = owned.get();
    TScopedReporter scope(std::move(owned));

    // Before any exam: the export offers no name; its save dialog is cancelled.
    reporter->CancelSave = true;
    answerOptions(true);
    form->WdItem1->Click();
    reporter->CancelSave = false;

    if (!DM->Mqry->Locate("name", Variant(exam), 0)) {
        log << "exam not found\t" << exam << "\n";
        return;
    }
    form->Check_View_Report->SetChecked(true);
    form->DBGridxDblClick(nullptr);
    TpgwReport& report = *form->pgwpt;
    pumpWhile([form] { return form->ReportPreparing(); });
    Application()->ProcessMessages();
    const int pages = report.PreviewPages()->GetCount();
    log << "pages\t" << pages << "\n";
    std::string texts;
    for (int p = 0; p < pages; ++p)
        for (TpgwComponent* c : report.PreviewPages()->GetPage(p)->AllObjects())
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(c)) texts += memo->Text();
    WriteFileAtomically(out + "/report.txt", texts);
    SaveImageAsPng(form->GrabImage(), out + "/report.png");
    form->WdItem7->Click();
    Application()->ProcessMessages();
    SaveImageAsPng(form->GrabImage(), out + "/report-page.png");

    form->WdItem3->Click();
    log << "printed\n";
    for (TWdItem* item : {form->WdItem1, form->WdItem2, form->WdItem11, form->WdItem12,
                          form->WdItem13, form->WdItem14}) {
        answerOptions(true);
        item->Click();
        log << "exported\t" << item->Caption() << "\n";
    }
    // Cancelled in its options dialog: nothing is written.
    answerOptions(false);
    form->WdItem1->Click();
    log << "done\t" << MainUnit().ExportBaseName << "\n";
}

// The texts of the report's prepared pages, and how many of its "Picture" objects are filled.
std::string reportTexts(TpgwReport& report, int* pictures = nullptr) {
    std::string texts;
    for (int p = 0; p < report.PreviewPages()->GetCount(); ++p)
        for (TpgwComponent* c : report.PreviewPages()->GetPage(p)->AllObjects()) {
            if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(c)) texts += memo->Text();
            auto* picture = dynamic_cast<TpgwPictureView*>(c);
            if (pictures && picture && picture->Name().rfind("Picture", 0) == 0 &&
                !picture->Picture()->Empty())
                ++*pictures;
        }
    return texts;
}

// The names of exams that what the right pane shows holds, comma-separated.
std::string namesShown(const std::vector<std::string>& exams, const std::string& details,
                       const std::string& texts) {
    std::string names;
    for (const std::string& exam : exams)
        if ((details.find(exam) != std::string::npos || texts.find(exam) != std::string::npos) &&
            names.find(exam) == std::string::npos)
            names += (names.empty() ? "" : ",") + exam;
    return names;
}

// Opens the exams named (comma-separated) one after another as double-clicks do and writes, for
// each, what the right pane shows to out/sequence.log: a line "seq", the exam's name, the
// thumbnails, the listed videos (comma-separated), the report's filled pictures, whether the
// details name the exam, whether the report does, and the other exams' names the details or the
// report hold. The play button is pressed on the first video (if any); what it opens is logged
// instead of played. Boxes and dialogs are answered as a user would; while each waits, a line
// "pane" gives the exams the pane shows, its thumbnails, videos and report pages, and whether the
// zoom window shows.
void driveSequence(TMainForm* form, const std::string& names, const std::string& out) {
    std::vector<std::string> exams;
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        if (comma > start) exams.push_back(names.substr(start, comma - start));
        start = comma + 1;
    }
    std::ofstream log(out + "/sequence.log", std::ios::binary | std::ios::trunc);
    auto owned = std::make_unique<DrivingReporter>(out, log);
    owned->OnWait = [form, &exams, &log] {
        const int pages = form->pgwPrv->Visible() ? form->pgwPrv->PageCount() : 0;
        std::string videos;
        for (int i = 0; i < form->FilmLIst->Items().Count(); ++i)
            videos += (i ? "," : "") + form->FilmLIst->Items().Strings(i);
        log << "pane\t" << namesShown(exams, form->RE->Text(), reportTexts(*form->pgwpt)) << "\t"
            << form->Thumbnails().size() << "\t" << videos << "\t" << pages << "\t"
            << (form->ImageForm() && form->ImageForm()->Visible()) << std::endl;
    };
    TScopedReporter scope(std::move(owned));
    TScopedLinkOpener opener([&log](const std::string& file) {
        log << "played\t" << file << "\n";
        return true;
    });
    for (const std::string& exam : exams) {
        if (!DM->Mqry->Locate("name", Variant(exam), 0)) {
            log << "exam not found\t" << exam << "\n";
            continue;
        }
        log << "open\t" << exam << std::endl;
        form->DBGridxDblClick(nullptr);
        pumpWhile([form] { return form->ReportPreparing(); });
        Application()->ProcessMessages();
        int pictures = 0;
        const std::string texts = reportTexts(*form->pgwpt, &pictures);
        const std::string details = form->RE->Text();
        std::string videos, others;
        for (int i = 0; i < form->FilmLIst->Items().Count(); ++i)
            videos += (i ? "," : "") + form->FilmLIst->Items().Strings(i);
        for (const std::string& other : exams)
            if (other != exam &&
                (details.find(other) != std::string::npos ||
                 texts.find(other) != std::string::npos) &&
                others.find(other) == std::string::npos)
                others += (others.empty() ? "" : ",") + other;
        log << "seq\t" << exam << "\t" << form->Thumbnails().size() << "\t" << videos << "\t"
            << pictures << "\t" << (details.find(exam) != std::string::npos) << "\t"
            << (texts.find(exam) != std::string::npos) << "\t" << others << std::endl;
        form->FilmLIst->SetItemIndex(0);
        form->Play_buttonClick(nullptr);
        // A picture enlarged, as a user looks at one before opening the next exam.
        if (!form->Thumbnails().empty()) form->ThumbnailDblClick(form->Thumbnails()[0]);
        if (!out.empty()) SaveImageAsPng(form->GrabImage(), out + "/sequence-" + exam + ".png");
    }
}

// ---- The pointer run

// A date as year-month-day, whatever the user's settings.
std::string dayText(TDateTime date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// Where the pointer must press, on the screen.
TPoint centreOf(TControl* control, const TRect& rect) {
    return control->ClientToScreen({(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2});
}
TPoint centreOf(TControl* control) {
    return centreOf(control, control->ClientRect());
}

// A toolbar item as its view shows it (the toolbar's, or an open menu's); null while hidden.
const TWdItemViewer* shownViewer(TWdView* view, TWdCustomItem* item) {
    if (!view || !view->Window() || !view->Window()->Showing()) return nullptr;
    const TWdItemViewer* viewer = view->ViewerOfItem(item);
    return viewer && viewer->Show && !viewer->BoundsRect.IsEmpty() ? viewer : nullptr;
}

// The stages in the order the script's pointer goes through them: "报告", 查询(&S), the exam's row
// (double-click), 导出, PDF. Each place is written to the places file ("name X Y" a line) once
// what it names can be pressed; the form's own handlers are wrapped only to see that they ran.
// The settings run instead gives 查询(&S) and the splitter's bar and, once it is dragged open, the
// settings area's fields, the date fields and 退出(&Q): the script queries the missing database,
// chooses the archive, sets the dates, queries again, types a folder and leaves.
class PointerRun : public std::enable_shared_from_this<PointerRun> {
public:
    PointerRun(TMainForm* form, std::string places, std::string dump, std::string shot,
               std::string exam, std::string out, bool settings)
        : form_(form), placesFile_(std::move(places)), dumpFile_(std::move(dump)),
          shotFile_(std::move(shot)), exam_(std::move(exam)), out_(std::move(out)),
          settings_(settings) {}
    ~PointerRun() {
        // The reporter writes to this run's log.
        if (installed_) SetMessageReporter(std::move(previous_));
    }

    void Start() {
        ForceDirectories(out_ + "/exports");
        log_.open(out_ + "/e2e.log", std::ios::binary | std::ios::trunc);
        previous_ = SetMessageReporter(std::make_unique<DrivingReporter>(out_ + "/exports", log_));
        installed_ = true;
        // The form's handlers hold the run; the timers only look for it.
        std::shared_ptr<PointerRun> self = shared_from_this();
        std::weak_ptr<PointerRun> weak = self;
        if (settings_) {
            StartSettings();
            return;
        }
        wrap(form_->Butt_Select->OnClick, [self, weak] {
            Application()->QueueCallAfter(200, [weak] {
                if (auto run = weak.lock()) run->Queried();
            });
        });
        wrap(form_->DBGridX->OnDblClick, [self] { self->Opened(); });
        // The options dialog the export is about to show is answered with OK.
        TNotifyEvent exportClick = std::move(form_->WdItem1->OnClick);
        form_->WdItem1->OnClick = [self, exportClick](TObject* sender) {
            answerOptions(true);
            if (exportClick) exportClick(sender);
            self->Exported();
        };
        Place("report", centreOf(form_->Check_View_Report));
        Place("query", centreOf(form_->Butt_Select));
        Application()->QueueCallAfter(kTimeoutMs, [weak] {
            if (auto run = weak.lock()) run->Finish("timed out");
        });
    }

private:
    // Generous: on a loaded two-core machine a sanitized build reads the archive and types slowly.
    static constexpr int kTimeoutMs = 300000;
    static constexpr int kPollMs = 100;

    // Runs the handler as before, then what the run notes.
    static void wrap(TNotifyEvent& event, std::function<void()> after) {
        event = [before = std::move(event), after = std::move(after)](TObject* sender) {
            if (before) before(sender);
            after();
        };
    }

    void Place(const std::string& name, TPoint at) {
        places_ += name + " " + std::to_string(at.X) + " " + std::to_string(at.Y) + "\n";
        WriteFileAtomically(placesFile_, places_);
        log_ << "place\t" << name << "\t" << at.X << "\t" << at.Y << std::endl;
    }

    void Poll(void (PointerRun::*step)()) {
        std::weak_ptr<PointerRun> weak = weak_from_this();
        Application()->QueueCallAfter(kPollMs, [weak, step] {
            if (auto run = weak.lock(); run && !run->finished_) ((*run).*step)();
        });
    }

    void StartSettings() {
        std::shared_ptr<PointerRun> self = shared_from_this();
        std::weak_ptr<PointerRun> weak = self;
        wrap(form_->Butt_Select->OnClick, [self, weak] {
            ++self->queries_;
            Application()->QueueCallAfter(200, [weak] {
                if (auto run = weak.lock()) run->Listed();
            });
        });
        // The exit button ends the run; what it leaves in the settings file the script reads.
        TNotifyEvent exitClick = std::move(form_->suiButton2->OnClick);
        form_->suiButton2->OnClick = [self, exitClick](TObject* sender) {
            self->log_ << "exit\t" << self->queries_ << std::endl;
            self->finished_ = true;
            SetMessageReporter(std::move(self->previous_));
            self->installed_ = false;
            if (exitClick) exitClick(sender);
        };
        // The query may be tried before the settings area is uncovered.
        Place("query", centreOf(form_->Butt_Select));
        // Near the bar's top: its middle holds the hot spot that folds the pane away.
        TLxSplitter* splitter = form_->LxSplitter1;
        Place("splitter", splitter->ClientToScreen({splitter->Position() + 3, 40}));
        Poll(&PointerRun::WatchSplitter);
        Application()->QueueCallAfter(kTimeoutMs, [weak] {
            if (auto run = weak.lock()) run->Finish("timed out");
        });
    }

    // Once the settings area shows: where its fields and the filter panel's are.
    void WatchSplitter() {
        if (form_->LxSplitter1->Position() < form_->SpeedButton1->Left() + 60) {
            Poll(&PointerRun::WatchSplitter);
            return;
        }
        Place("chooser", centreOf(form_->SpeedButton1));
        Place("imagepath", centreOf(form_->Edt_ImagePath));
        // The date's text, left of the drop-down button.
        for (auto [name, picker] : {std::pair{"datemin", form_->sq_jcdatemin},
                                    std::pair{"datemax", form_->sq_jcdatemax}})
            Place(name, picker->ClientToScreen({12, picker->Height() / 2}));
        Place("exit", centreOf(form_->suiButton2));
    }

    // The list after a query of the settings run, written with the database it came from.
    void Listed() {
        if (finished_) return;
        log_ << "listed\t" << queries_ << "\t" << form_->DBGridX->RowCount() << "\t"
             << MainUnit().DbFile << "\t" << dayText(form_->sq_jcdatemin->Date()) << "\t"
             << dayText(form_->sq_jcdatemax->Date()) << std::endl;
        WriteFileAtomically(dumpFile_, GridText(form_->DBGridX));
        if (!shotFile_.empty()) SaveImageAsPng(form_->GrabImage(), shotFile_);
    }

    // The list after the query: written, pictured, and the exam's row placed.
    void Queried() {
        if (finished_ || queried_) return;
        queried_ = true;
        TLxDBGrid* grid = form_->DBGridX;
        WriteFileAtomically(dumpFile_, GridText(grid));
        if (!shotFile_.empty()) SaveImageAsPng(form_->GrabImage(), shotFile_);
        int nameColumn = -1;
        for (int c = 0; c < grid->ColumnCount() && nameColumn < 0; ++c)
            if (grid->ColumnTitle(c) == "姓名") nameColumn = c;
        for (int r = 0; r < grid->RowCount() && nameColumn >= 0; ++r) {
            if (grid->CellText(r, nameColumn) != exam_) continue;
            const int gridRow = r - grid->FirstVisibleRecord() + grid->TitleOffset();
            if (grid->RecordOfRow(gridRow) != r) break; // scrolled out of sight
            Place("exam",
                  centreOf(grid, grid->CellRect(grid->IndicatorOffset() + nameColumn, gridRow)));
            return;
        }
        Finish("exam not listed");
    }

    void Opened() {
        if (finished_) return;
        const TField* name = DM->Mqry->FindField("name");
        log_ << "opened\t" << (name ? name->AsString() : std::string()) << std::endl;
        Poll(&PointerRun::WatchReport);
    }

    // Once the report is prepared and shows: its texts and picture, and where 导出 is.
    void WatchReport() {
        TpgwReport& report = *form_->pgwpt;
        const TWdItemViewer* viewer = shownViewer(form_->WdToolbar1->View(), form_->WdSubmenuItem2);
        if (form_->ReportPreparing() || report.PreviewPages()->GetCount() == 0 || !viewer) {
            Poll(&PointerRun::WatchReport);
            return;
        }
        const int pages = report.PreviewPages()->GetCount();
        log_ << "view\t" << form_->LxPageControl1->ActivePageIndex() << "\n";
        log_ << "pages\t" << pages << std::endl;
        std::string texts;
        for (int p = 0; p < pages; ++p)
            for (TpgwComponent* c : report.PreviewPages()->GetPage(p)->AllObjects())
                if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(c)) texts += memo->Text();
        WriteFileAtomically(out_ + "/report.txt", texts);
        SaveImageAsPng(form_->GrabImage(), out_ + "/report.png");
        Place("export", centreOf(viewer->View()->Window(), viewer->BoundsRect));
        Poll(&PointerRun::WatchMenu);
    }

    // The export menu, once it is open: where its PDF item is.
    void WatchMenu() {
        TWdView* menu = form_->WdToolbar1->View()->OpenPopupView();
        const TWdItemViewer* viewer = shownViewer(menu, form_->WdItem1);
        if (!viewer) {
            Poll(&PointerRun::WatchMenu);
            return;
        }
        Place("pdf", centreOf(viewer->View()->Window(), viewer->BoundsRect));
    }

    void Exported() {
        log_ << "exported\t" << form_->WdItem1->Caption() << std::endl;
        // Closed from the event loop, once the export's handler has returned.
        std::weak_ptr<PointerRun> weak = weak_from_this();
        Application()->QueueCall([weak] {
            if (auto run = weak.lock()) run->Finish("");
        });
    }

    void Finish(const std::string& failure) {
        if (finished_) return;
        finished_ = true;
        if (!failure.empty()) log_ << "failed\t" << failure << "\n";
        log_ << "done\t" << MainUnit().ExportBaseName << std::endl;
        SetMessageReporter(std::move(previous_));
        installed_ = false;
        form_->Close();
    }

    TMainForm* form_;
    std::string placesFile_, dumpFile_, shotFile_, exam_, out_;
    std::string places_;
    std::ofstream log_;
    std::unique_ptr<TMessageReporter> previous_;
    bool settings_ = false;
    int queries_ = 0;
    bool installed_ = false;
    bool queried_ = false;
    bool finished_ = false;
};

} // namespace

void InstallTestHook(TMainForm* form) {
    const std::string dumpFile = env("LUMETRA_TEST_GRID_DUMP");
    if (dumpFile.empty()) return;
    const std::string shotFile = env("LUMETRA_TEST_SCREENSHOT");
    const std::string exam = env("LUMETRA_TEST_EXAM");
    const std::string out = env("LUMETRA_TEST_OUT");
    const std::string places = env("LUMETRA_TEST_POINTER");
    if (!places.empty()) {
        auto run = std::make_shared<PointerRun>(form, places, dumpFile, shotFile, exam, out,
                                                env("LUMETRA_TEST_SCENARIO") == "settings");
        // Places are taken once the window stands where it is shown.
        Application()->QueueCallAfter(300, [run] { run->Start(); });
        return;
    }
    Application()->QueueCall([form, dumpFile, shotFile, exam, out] {
        Application()->ProcessMessages();
        SafeCall([form] { form->Butt_Select->Click(); });
        Application()->ProcessMessages();
        WriteFileAtomically(dumpFile, GridText(form->DBGridX));
        if (!shotFile.empty()) SaveImageAsPng(form->GrabImage(), shotFile);
        if (!exam.empty() && !out.empty()) SafeCall([&] { driveExam(form, exam, out); });
        const std::string sequence = env("LUMETRA_TEST_SEQUENCE");
        if (!sequence.empty() && !out.empty())
            SafeCall([&] { driveSequence(form, sequence, out); });
        form->Close();
    });
}
