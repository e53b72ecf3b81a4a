// Dialog pages and script events, offscreen:
// - a dialog page of 30 controls (edits and buttons) from ShowModal until its window has been
//   painted;
// - one OnClick round trip: a platform button's click through the event bridge into a script
//   procedure and back.
//   bench_dialog_page
// Each figure is the median of several rounds.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/module_startup.h"
#include "report/report.h"
#include "report/small_windows.h"
#include "script/script.h"

namespace {

template <class TWidget> class TBenchControl : public TpgwDialogControl {
public:
    explicit TBenchControl(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TWidget>(nullptr));
    }
};

double OpenDialog() {
    TpgwReport report(nullptr);
    auto* page = new TpgwDialogPage(&report);
    page->SetName("Parameters");
    page->SetClientWidth(640);
    page->SetClientHeight(480);
    for (int i = 0; i < 30; ++i) {
        TpgwDialogControl* control =
            i % 2 ? static_cast<TpgwDialogControl*>(new TBenchControl<TButton>(page))
                  : static_cast<TpgwDialogControl*>(new TBenchControl<TEdit>(page));
        control->SetName("Control" + std::to_string(i));
        control->SetParent(page);
        control->SetBounds(10 + (i % 3) * 210, 10 + (i / 3) * 40, 200, 24);
    }
    double ms = 0;
    const Clock::time_point start = Clock::now();
    Application()->QueueCall([&] {
        page->Form()->Repaint();
        Application()->ProcessMessages();
        ms = Ms(start);
        page->SetModalResult(mrOk);
    });
    page->ShowModal();
    return ms;
}

double ClickRoundTrip() {
    TksScript script(nullptr);
    TButton button(nullptr);
    script.AddHostModules();
    script.AddObject("Button", &button);
    script.Lines().SetText("var Clicks: Integer;\r\n"
                           "procedure Clicked(Sender: TObject);\r\nbegin\r\n"
                           "  Clicks := Clicks + 1;\r\nend;\r\n"
                           "begin\r\n  Button.OnClick := 'Clicked';\r\nend.");
    if (!script.Compile()) {
        std::fprintf(stderr, "the click script did not compile\n");
        return -1;
    }
    script.Execute();
    constexpr int kClicks = 20000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kClicks; ++i)
        button.Click();
    const double us = Ms(start) * 1000 / kClicks;
    if (script.Find("Clicks")->Value.AsInteger() != kClicks)
        std::fprintf(stderr, "not every click reached the script\n");
    return us;
}

} // namespace

int main() {
    Application();
    StartModules();
    std::vector<double> open, click;
    OpenDialog(); // warms fonts and the toolkit
    for (int round = 0; round < 7; ++round) {
        open.push_back(OpenDialog());
        click.push_back(ClickRoundTrip());
    }
    std::printf("dialog page of 30 controls, open until painted: %.2f ms\n", Median(open));
    std::printf("OnClick round trip through a bridge: %.2f us\n", Median(click));
    StopModules();
    return 0;
}
