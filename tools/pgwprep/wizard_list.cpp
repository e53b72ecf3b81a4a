// wizard-list: writes the list template the designer's standard wizard makes at Finish, over a
// --data data set, for the export readers to prepare and open. The report is built the way the
// wizard's Finish builds it (an empty report with its page defaults, then the generator); only
// the paper, which a user sets in the designer's defaults, comes from the command line.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "designer/editors/std_wizard.h"
#include "designer/editors/std_wizard_generator.h"
#include "platform/core/string_list.h"
#include "platform/graphics/gui_application.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/styles.h"
#include "tools/data-options/data_options.h"

namespace {

const char* const kUsage =
    "usage: wizard-list OUT.pg3 --data ALIAS CONNECTION SQL [--paper CODE] [--landscape]\n"
    "                   [--columnar] [--no-fit] [--style NAME] [--group FIELD]... [--dot-matrix]\n";

struct Arguments {
    std::string Out;
    TDataOptions DataOptions;
    int Paper = 9;
    bool Landscape = false, Columnar = false, NoFit = false, DotMatrix = false, Help = false;
    std::string Style;
    std::vector<std::string> Groups;
};

std::string Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string problem;
        if (a == "--help") {
            args.Help = true;
        } else if (ParseDataOption(argc, argv, i, args.DataOptions, problem)) {
            if (!problem.empty()) return problem;
        } else if (a == "--paper" && i + 1 < argc) {
            args.Paper = std::atoi(argv[++i]);
        } else if (a == "--style" && i + 1 < argc) {
            args.Style = argv[++i];
        } else if (a == "--group" && i + 1 < argc) {
            args.Groups.push_back(argv[++i]);
        } else if (a == "--landscape") {
            args.Landscape = true;
        } else if (a == "--columnar") {
            args.Columnar = true;
        } else if (a == "--no-fit") {
            args.NoFit = true;
        } else if (a == "--dot-matrix") {
            args.DotMatrix = true;
        } else if (args.Out.empty() && !a.empty() && a[0] != '-') {
            args.Out = a;
        } else {
            return "unknown argument " + a;
        }
    }
    if (!args.Help && args.Out.empty()) return "OUT.pg3 is missing";
    if (!args.Help && args.DataOptions.Data.size() != 1) return "one --data is needed";
    return {};
}

int Run(const Arguments& args) {
    std::vector<std::unique_ptr<TToolDataSource>> sources;
    if (!OpenDataSources(args.DataOptions, sources)) return 1;
    TpgwDataSet* data = &sources.front()->Adapter;

    TpgwReport report(nullptr);
    report.DataSets()->Add(data);
    MakeEmptyWizardReport(report, args.DotMatrix);
    auto* page = dynamic_cast<TpgwReportPage*>(report.PageAt(1));
    page->SetPaperSize(args.Paper);

    TpgwStyleSheet sheet;
    LoadDefaultWizardStyles(sheet);
    TpgwStdReportOptions options;
    options.DataSet = data;
    TStringList fields;
    data->GetFieldList(fields);
    for (int i = 0; i < fields.Count(); ++i) {
        bool grouped = false;
        for (const std::string& g : args.Groups)
            grouped = grouped || g == fields.Strings(i);
        if (!grouped) options.Fields.push_back(fields.Strings(i));
    }
    options.Groups = args.Groups;
    options.Portrait = !args.Landscape;
    options.Columnar = args.Columnar;
    options.FitToWidth = !args.NoFit;
    options.DotMatrix = args.DotMatrix;
    options.Style = args.Style.empty() ? sheet.Items(0) : sheet.Find(args.Style);
    if (!options.Style) {
        std::fprintf(stderr, "wizard-list: no style set %s\n", args.Style.c_str());
        return 2;
    }
    GenerateStdReport(report, options);
    report.SaveToFile(args.Out);
    return FlushOutput() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    StartWithoutDisplay();
    Arguments args;
    const std::string problem = Parse(argc, argv, args);
    return ToolMain(
        "wizard-list", kUsage, problem, args.Help, [] { RegisterReportModules(); },
        [&] { return Run(args); });
}
