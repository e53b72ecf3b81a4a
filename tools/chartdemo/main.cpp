// chartdemo: sample charts of every series type in one window, to try them as a new user
// would: zoom by dragging, pan with the right button, scroll with the wheel, switch series off
// in the legend, add series through the gallery, change types and open the chart editor on a
// sample report chart object. kUsage has the arguments.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "chart/engine/vex_chart.h"
#include "chart/report/pgw_chart_view.h"
#include "designer/chart/chart_editor.h"
#include "designer/designer_resources.h"
#include "engine/engine_module.h"
#include "objects/objects_module.h"
#include "platform/ui/application.h"
#include "tools/chartdemo/demo_window.h"
#include "tools/data-options/data_options.h"

namespace {

const char* const kUsage =
    "usage: chartdemo [--page N] [--places FILE]\n"
    "\n"
    "Shows a chart of every series type, one a page.\n"
    "\n"
    "  --page N\n"
    "      Shows page N (from 0) first.\n"
    "  --places FILE\n"
    "      Once the window shows, writes to FILE where things lie on the screen, a line\n"
    "      each in screen pixels: \"chart X Y W H PAGE CLASS\" (the plot rectangle of the\n"
    "      chart in view), \"list X Y W H series\" and \"button X Y W H CAPTION\"; for scripts\n"
    "      that drive the window with a synthetic pointer.\n"
    "\n"
    "Exit status: 0 done, 1 an error (on stderr), 2 bad arguments.\n";

struct Arguments {
    bool Help = false;
    int Page = 0;
    std::string Places;
};

std::string Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            args.Help = true;
            return {};
        }
        if (a == "--page") {
            if (++i == argc) return "--page needs N";
            char* end = nullptr;
            const long page = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end != '\0' || page < 0 || page > 999)
                return std::string("--page wants a page number, not ") + argv[i];
            args.Page = static_cast<int>(page);
        } else if (a == "--places") {
            if (++i == argc || argv[i][0] == '\0') return "--places needs FILE";
            args.Places = argv[i];
        } else {
            return "unknown argument " + a;
        }
    }
    return {};
}

// ---- start-up of the editors ----------------------------------------------------------------
// Everything the charts' editors enter in process-wide registries: the series type pictures,
// the gallery as the add-series and change-type hooks, the report's chart object, and the
// designer's texts and its chart editor.
void startEditors() {
    RegisterDesignerModule();
    RegisterChartModule();
    RegisterChartEditorModule();
}

// Writes the places once the chart in view has been laid out, under a temporary name first: a
// script waiting for the file never reads half of it.
void WritePlacesWhenShown(TChartDemoForm* form, const std::string& file) {
    TChart* chart = form->CurrentChart();
    if (!form->Showing() || (chart && chart->PlotRect().Width() <= 0)) {
        Application()->QueueCallAfter(100, [form, file] { WritePlacesWhenShown(form, file); });
        return;
    }
    const std::string partial = file + ".part";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << form->Places();
    out.close();
    if (!out || std::rename(partial.c_str(), file.c_str()) != 0)
        std::fprintf(stderr, "chartdemo: cannot write %s\n", file.c_str());
}

int Run(const Arguments& args) {
    TApplication* app = Application();
    app->SetTitle("Lumetra charts");
    auto* form = new TChartDemoForm(app, args.Page);
    app->SetMainForm(form);
    if (!args.Places.empty()) WritePlacesWhenShown(form, args.Places);
    app->Run();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    const std::string problem = Parse(argc, argv, args);
    return ToolMain(
        "chartdemo", kUsage, problem, args.Help,
        [] {
            RegisterEngineModule();
            RegisterObjectsModule();
            RegisterDesignerModule();
            startEditors();
        },
        [&] { return Run(args); });
}
