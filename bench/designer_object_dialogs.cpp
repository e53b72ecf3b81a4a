// The designer's frame, picture, OLE, report-data and tab-order dialogs opening over a report of
// 2,010 objects (bench/designer_report.h) with a dialog page of 40 edits: each dialog built,
// filled from its object, shown and painted, then closed and freed.
//   bench_designer_object_dialogs
// Figures are medians of 20 openings each (goal under 100 ms).

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bench/designer_bench.h"
#include "bench/timing.h"
#include "designer/designer_resources.h"
#include "designer/editors/frame_editor.h"
#include "designer/editors/ole_editor.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/report_data_form.h"
#include "designer/editors/tab_order_editor.h"
#include "engine/engine_module.h"
#include "objects/ole_view.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/module_startup.h"
#include "report/view.h"

namespace {

class TBenchEdit : public TpgwDialogControl {
    LUMETRA_CLASS(TBenchEdit, TpgwDialogControl)
public:
    explicit TBenchEdit(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TEdit>(nullptr));
    }
};

// Shows form until it has painted, then closes it.
template <class F> void Open(F& form) {
    form.Show();
    Application()->ProcessMessages();
    form.SetModalResult(mrCancel);
    form.Hide();
}

} // namespace

int main() {
    TBenchSettingsFolder settings;
    StartDesignerModules();
    int status = 0;
    {
        TBenchBigReport big;
        TpgwReport& report = big.report;
        auto* dialog = new TpgwDialogPage(&report);
        dialog->SetName("Dialog1");
        for (int i = 0; i < 40; ++i) {
            auto* edit = new TBenchEdit(dialog);
            edit->SetName("Edit" + std::to_string(i + 1));
            edit->SetBounds(8, 8 + i * 24, 120, 21);
        }
        TpgwFrame frame;
        frame.SetTyp(15);
        TPicture picture;
        picture.SetGraphic(TBitmap(640, 480).Clone());
        TpgwOLEView ole(nullptr);
        {
            // An object with its cached picture, as the OLE tests keep it.
            TFileStream stored(std::string(LUMETRA_SOURCE_DIR) +
                                   "/platform/ole/tests/testdata/dib.ole",
                               fmOpenRead);
            ole.OleContainer().LoadFromStream(stored);
        }

        std::printf("designer object dialogs, %d objects and a dialog page of 40 edits\n",
                    big.objects);
        const std::pair<const char*, std::function<void()>> dialogs[] = {
            {"frame",
             [&] {
                 TpgwFrameEditorForm f(nullptr);
                 f.Frame()->Assign(&frame);
                 Open(f);
             }},
            {"picture 640 x 480",
             [&] {
                 TpgwPictureEditorForm f(nullptr);
                 f.Picture().Assign(picture);
                 Open(f);
             }},
            {"OLE (picture)",
             [&] {
                 TpgwOleEditorForm f(nullptr);
                 CopyOleObject(ole.OleContainer(), f.OleContainer());
                 Open(f);
             }},
            {"report data",
             [&] {
                 TpgwReportDataForm f(nullptr);
                 f.SetConnectionMode(false);
                 f.SetReport(&report);
                 Open(f);
             }},
            {"tab order (40)",
             [&] {
                 TpgwTabOrderEditorForm f(nullptr);
                 f.SetContainer(dialog);
                 Open(f);
             }},
        };
        for (const auto& [name, run] : dialogs) {
            const double ms = Median(TimedRuns(20, run));
            std::printf("  %-20s %.2f ms (goal < 100)\n", name, ms);
            if (ms >= 100) status = 1;
        }
        Application()->ProcessMessages();
    }
    StopModules();
    return status;
}
