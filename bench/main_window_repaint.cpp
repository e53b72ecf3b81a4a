// The exam browser's main window offscreen at 1280 x 900 with an exam's report shown, per
// synthetic mouse event until the window is painted again:
//  - the mouse moved along the report toolbar, item by item in four steps over each item; the
//    event, the pending paint, then the toolbar repainted at once (so a paint is always timed);
//  - the splitter bar dragged from x 307 to the right in steps of 8 pixels (press on the bar,
//    four moves, release), each event followed by the pending paint and the whole window
//    repainted; on the release both panes are laid out anew.
// Median, 95th percentile and worst of each kind after a warm-up pass; the goal is 16 ms an
// event.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dm_unit.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "bench/exam_fixture.h"
#include "bench/timing.h"
#include "controls/lx_check_box.h"
#include "controls/lx_page_control.h"
#include "controls/lx_splitter.h"
#include "platform/ui/application.h"
#include "platform/ui/test_input.h"
#include "report/abstract_bases.h"
#include "report/report.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_toolbar.h"
#include "toolbar/wd2_view.h"

namespace {

constexpr double kGoalMs = 16.0;

struct Figures {
    std::vector<double> ms;

    double At(double fraction) const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const auto i = static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1));
        return v[i];
    }
    double Max() const { return *std::max_element(ms.begin(), ms.end()); }
    void Print(const char* name) const {
        std::printf("  %-46s median %6.2f  p95 %6.2f  max %6.2f ms  (%zu events)\n", name,
                    Median(ms), At(0.95), Max(), ms.size());
    }
};

// Times one event: the input, the pending paint, then the repaint forced on target.
double TimeEvent(TControl& target, const std::function<void()>& input, double* processedMs) {
    const auto t0 = Clock::now();
    input();
    Application()->ProcessMessages();
    if (processedMs) *processedMs = Ms(t0);
    target.Repaint();
    return Ms(t0);
}

bool IsSeparator(const TWdItemViewer& v) {
    return dynamic_cast<const TWdSeparatorItem*>(v.Item()) != nullptr;
}

} // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("LUMETRA_PRINTERS", "none", 0);
    char pattern[] = "/tmp/lumetra-bench-repaint-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    TApplication* app = Application();
    TExamBrowser browser = exam_fixture::StartOnReportView(app, dir);
    TMainForm& form = *browser.MainForm;
    DM->Mqry->Locate("id", Variant(exam_fixture::kExam), 0);
    form.DBGridxDblClick(nullptr);
    while (form.pgwpt->PreviewPages()->GetCount() < 1 || form.ReportPreparing()) {
        app->ProcessMessages();
        ::usleep(100);
    }
    app->ProcessMessages();

    TWdToolbar& bar = *form.WdToolbar1;
    TWdView& view = *bar.View();
    TLxSplitter& splitter = *form.LxSplitter1;
    if (form.LxPageControl1->ActivePageIndex() != 0 || !bar.Showing() ||
        form.pgwpt->PreviewPages()->GetCount() < 1) {
        std::fprintf(stderr, "the report page with its toolbar is not shown\n");
        return 1;
    }
    std::printf("Main window 1280 x 900 with a report, offscreen; toolbar %d x %d, %d items\n",
                bar.Width(), bar.Height(), view.ViewerCount());

    // (a) Along the toolbar: a warm-up pass, then five counted ones.
    Figures hover, hoverProcessed;
    int hotWrong = 0;
    for (int pass = 0; pass < 6; ++pass) {
        for (int i = 0; i < view.ViewerCount(); ++i) {
            TWdItemViewer& v = *view.Viewers(i);
            if (!v.Show || v.BoundsRect.IsEmpty()) continue;
            const TRect b = v.BoundsRect;
            const int y = (b.Top + b.Bottom) / 2;
            for (int step = 0; step < 4; ++step) {
                const int x = b.Left + (2 * step + 1) * b.Width() / 8;
                double processed = 0;
                const double ms = TimeEvent(
                    bar, [&] { MouseMoveTo(bar, x, y, 0); }, &processed);
                if (!IsSeparator(v) && view.Selected() != &v) ++hotWrong;
                if (pass > 0) {
                    hover.ms.push_back(ms);
                    hoverProcessed.ms.push_back(processed);
                }
            }
        }
        MouseLeaveControl(bar);
        app->ProcessMessages();
    }

    // (b) The splitter bar dragged to the right: a warm-up round, then two counted ones.
    constexpr int kStep = 8, kSteps = 40, kMoves = 4, kY = 60;
    Figures press, moves, release, movesProcessed;
    int wrongPlace = 0;
    const int start = splitter.Position();
    for (int round = 0; round < 3; ++round) {
        splitter.SetPosition(start);
        form.Repaint();
        app->ProcessMessages();
        for (int step = 0; step < kSteps; ++step) {
            const int before = splitter.Position();
            const int x = splitter.BarRect().Left + splitter.BarRect().Width() / 2;
            if (splitter.HotSpotVisible() && splitter.HotSpotRect().Top <= kY &&
                kY < splitter.HotSpotRect().Bottom) {
                std::fprintf(stderr, "the press would land on the hot spot\n");
                return 1;
            }
            const double pressMs = TimeEvent(
                form, [&] { MousePress(splitter, x, kY); }, nullptr);
            std::vector<double> moveMs, moveProcessedMs;
            for (int m = 1; m <= kMoves; ++m) {
                double processed = 0;
                moveMs.push_back(TimeEvent(
                    form, [&] { MouseMoveTo(splitter, x + m * kStep / kMoves, kY); }, &processed));
                moveProcessedMs.push_back(processed);
            }
            const double releaseMs = TimeEvent(
                form, [&] { MouseRelease(splitter, x + kStep, kY); }, nullptr);
            if (splitter.Position() != before + kStep ||
                splitter.LowerRightPane()->Left() != before + kStep + splitter.SplitterWidth())
                ++wrongPlace;
            if (round > 0) {
                press.ms.push_back(pressMs);
                moves.ms.insert(moves.ms.end(), moveMs.begin(), moveMs.end());
                movesProcessed.ms.insert(movesProcessed.ms.end(), moveProcessedMs.begin(),
                                         moveProcessedMs.end());
                release.ms.push_back(releaseMs);
            }
        }
    }

    Figures splitterAll;
    for (const Figures* f : {&press, &moves, &release})
        splitterAll.ms.insert(splitterAll.ms.end(), f->ms.begin(), f->ms.end());
    std::printf("Per event, until painted (goal %.0f ms):\n", kGoalMs);
    hover.Print("toolbar hover: move, paint, toolbar repainted");
    hoverProcessed.Print("  of which move and pending paint");
    press.Print("splitter: press on the bar, window repainted");
    moves.Print("splitter: drag move, window repainted");
    movesProcessed.Print("  of which move and pending paint");
    release.Print("splitter: release, panes laid out, repainted");
    splitterAll.Print("splitter: all events");
    const bool sane = hotWrong == 0 && wrongPlace == 0;
    if (hotWrong) std::printf("  the hot item did not follow the mouse %d times\n", hotWrong);
    if (wrongPlace) std::printf("  the splitter did not follow the drag %d times\n", wrongPlace);
    const bool fast = hover.At(0.95) < kGoalMs && splitterAll.At(0.95) < kGoalMs;

    delete browser.MainForm;
    delete browser.DataModule;
    std::filesystem::remove_all(dir);
    return sane && fast ? 0 : 1;
}
