// The exam browser: from the double-click on an exam to the first page of its report shown in
// the embedded preview, for an a4p4 exam with four 640 x 480 report pictures and six
// thumbnails, in a 5,000-exam archive. Also the time until the report is fully prepared.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dm_unit.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "bench/exam_fixture.h"
#include "bench/timing.h"
#include "controls/lx_button.h"
#include "controls/lx_check_box.h"
#include "engine/preview.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/report.h"

using exam_fixture::kExam;

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("LUMETRA_PRINTERS", "none", 0);
    char pattern[] = "/tmp/lumetra-bench-exam-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    TApplication* app = Application();
    TExamBrowser browser = exam_fixture::StartOnReportView(app, dir);
    TMainForm& form = *browser.MainForm;
    TpgwReport& report = *form.pgwpt;

    std::vector<double> firstPage, prepared;
    for (int run = 0; run < 12; ++run) {
        DM->Mqry->Locate("id", Variant(kExam), 0);
        const Clock::time_point t0 = Clock::now();
        form.DBGridxDblClick(nullptr);
        while (report.PreviewPages()->GetCount() < 1) {
            app->ProcessMessages();
            ::usleep(100);
        }
        // The page is painted by the next pass of the loop.
        form.pgwPrv->Workspace()->Repaint();
        app->ProcessMessages();
        const double first = Ms(t0);
        while (form.ReportPreparing()) {
            app->ProcessMessages();
            ::usleep(100);
        }
        if (run >= 2) { // the first runs warm the caches
            firstPage.push_back(first);
            prepared.push_back(Ms(t0));
        }
    }
    std::printf("double-click to first page shown: median %.1f ms (min %.1f, max %.1f)\n",
                Median(firstPage), *std::min_element(firstPage.begin(), firstPage.end()),
                *std::max_element(firstPage.begin(), firstPage.end()));
    std::printf("double-click to report prepared:  median %.1f ms\n", Median(prepared));
    delete browser.MainForm;
    delete browser.DataModule;
    std::filesystem::remove_all(dir);
    return 0;
}
