// pgwprep: prepares a report template over data sets of the data layer, saves the prepared
// report and exports it. kUsage has the arguments. Exit codes: 0 done, 1 the report failed (its
// errors on stderr, one a line, and no output file written), 2 bad arguments.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/report/pgw_chart_view.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "engine/engine.h"
#include "engine/engine_module.h"
#include "export/export_formats.h"
#include "export/export_module.h"
#include "objects/objects_module.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/gui_application.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/variables.h"
#include "tools/data-options/data_options.h"

namespace {

const char* const kUsage =
    "usage: pgwprep TEMPLATE.pg3 [--data ALIAS CONNECTION SQL]... [--var NAME=VALUE]...\n"
    "               [--out REPORT.pp3] [--export FORMAT FILE [--set NAME=VALUE]...]...\n"
    "               [--pages RANGE]\n"
    "\n"
    "Prepares the template, saves the prepared report and exports it; prints \"N pages\".\n"
    "\n"
    "  --data ALIAS CONNECTION SQL\n"
    "      Runs SQL over the connection string (e.g. \"Provider=SQLite;Data Source=/x.db\")\n"
    "      and offers the rows as the data set ALIAS, which the template finds by that name.\n"
    "  --var NAME=VALUE\n"
    "      Sets the report variable NAME after loading. VALUE is an expression, as report\n"
    "      variables hold them: a number as it is (--var Rows=1000), a string in single\n"
    "      quotes (--var \"Title='Sales 2024'\").\n"
    "  --out REPORT.pp3\n"
    "      The prepared report, written only when the preparation succeeds.\n"
    "  --export FORMAT FILE\n"
    "      Exports the prepared report to FILE through the filter of FORMAT (bmp, csv,\n"
    "      gif, html, jpeg, ods, odt, pdf, prn, rtf, tiff, txt, xls, xml), without dialogs.\n"
    "      At least one of --out and --export is needed.\n"
    "  --set NAME=VALUE\n"
    "      Sets the published property NAME of the filter of the --export before it\n"
    "      (--set Separator=, or --set PageBreaks=False).\n"
    "  --pages RANGE\n"
    "      The pages every export writes, as \"1,3,5-12\"; all pages without it.\n"
    "\n"
    "Exit status: 0 done, 1 the report failed (its errors on stderr), 2 bad arguments.\n";

struct ExportArg {
    std::string Format, File;
    std::vector<std::pair<std::string, std::string>> Sets;
};

struct Arguments {
    bool Help = false;
    std::string Template, Out, Pages;
    TDataOptions DataOptions;
    std::vector<ExportArg> Exports;
};

// Empty text when the arguments are good, else what is wrong with them.
std::string Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto values = [&](int n) { return i + n < argc; };
        if (a == "--help" || a == "-h") {
            args.Help = true;
            return {};
        }
        std::string problem;
        if (ParseDataOption(argc, argv, i, args.DataOptions, problem)) {
            if (!problem.empty()) return problem;
        } else if (a == "--export") {
            if (!values(2)) return "--export needs FORMAT FILE";
            args.Exports.push_back({argv[i + 1], argv[i + 2], {}});
            i += 2;
        } else if (a == "--set") {
            if (!values(1)) return "--set needs NAME=VALUE";
            if (args.Exports.empty()) return "--set belongs after an --export";
            const std::string v = argv[++i];
            std::pair<std::string, std::string> set;
            if (!SplitAssignment(v, set)) return "--set needs NAME=VALUE, not " + v;
            args.Exports.back().Sets.push_back(std::move(set));
        } else if (a == "--pages") {
            if (!values(1)) return "--pages needs a page range";
            args.Pages = argv[++i];
        } else if (a == "--out") {
            if (!values(1)) return "--out needs a file name";
            args.Out = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (args.Template.empty()) {
            args.Template = a;
        } else {
            return "more than one template: " + args.Template + ", " + a;
        }
    }
    if (args.Template.empty()) return "no template";
    if (args.Out.empty() && args.Exports.empty()) return "no --out or --export";
    return {};
}

// The filters of the --export arguments with their --set properties, or what is wrong with
// them (an unknown format or property, a value the property does not take).
std::string MakeFilters(const Arguments& args,
                        std::vector<std::unique_ptr<TpgwCustomExportFilter>>& filters) {
    for (const ExportArg& e : args.Exports) {
        std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter(e.Format);
        if (!filter) {
            std::string known;
            for (const std::string& name : ExportFormatNames())
                known += (known.empty() ? "" : ", ") + name;
            return "unknown export format " + e.Format + " (known: " + known + ")";
        }
        // No window of any kind: this program runs without a display.
        filter->SetShowDialog(false);
        filter->SetShowProgress(false);
        filter->SetFileName(e.File);
        filter->SetPageNumbers(args.Pages);
        for (const auto& [name, value] : e.Sets) {
            if (!IsPublishedProp(*filter, name))
                return "the " + e.Format + " export has no property " + name;
            try {
                SetPropText(*filter, name, value);
            } catch (const std::exception& ex) {
                return "--set " + name + "=" + value + ": " + ex.what();
            }
        }
        filters.push_back(std::move(filter));
    }
    return {};
}

int Run(const Arguments& args) {
    std::vector<std::unique_ptr<TpgwCustomExportFilter>> filters;
    if (const std::string problem = MakeFilters(args, filters); !problem.empty()) {
        std::fprintf(stderr, "pgwprep: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }

    // Made before the template loads, so that its data-set list finds them by name.
    std::vector<std::unique_ptr<TToolDataSource>> sources;
    if (!OpenDataSources(args.DataOptions, sources)) return 1;

    TpgwReport report(nullptr);
    // Errors are printed here, never shown in a window. The prepared pages swap to a temporary
    // file beyond MaxMemSize: a template may ask for that, but only the program decides it.
    report.EngineOptions()->SetNewSilentMode(simSilent);
    report.EngineOptions()->SetUseFileCache(true);
    if (!LoadTemplate(report, args.Template)) return 1;
    ApplyVariables(report, args.DataOptions);
    // A dialog page would wait for its OK: it is taken as confirmed with its controls as the
    // template sets them, and said so.
    if (auto* engine = dynamic_cast<TpgwEngine*>(report.Engine()))
        engine->OnShowDialogPage = [](TpgwComponent* page, int& modalResult) {
            std::fprintf(stderr, "pgwprep: the dialog page %s is not shown; its values are used\n",
                         page->Name().c_str());
            modalResult = 1;
        };

    const bool prepared = report.BuildPreparedPages();
    // Warnings leave the exit status as it is.
    for (int i = 0; i < report.Warnings().Count(); ++i)
        std::fprintf(stderr, "pgwprep: warning: %s\n", report.Warnings().Strings(i).c_str());
    if (!prepared || report.Errors().Count() > 0) {
        if (report.Errors().Count() == 0) report.Errors().Add("The report was not prepared");
        PrintErrors(report.Errors());
        // A data set the template takes from its host program comes from a --data of its name.
        TpgwReportDataSets& needed = *report.DataSets();
        for (int i = 0; i < needed.Count(); ++i)
            if (const TpgwDataSetItem* item = needed.Items(i); !item->DataSet())
                std::fprintf(stderr,
                             "pgwprep: the template takes the data set %s from its host "
                             "program: give it as --data %s CONNECTION SQL\n",
                             item->DataSetName().c_str(), item->DataSetName().c_str());
        return 1;
    }
    TpgwCustomPreviewPages* pages = report.PreviewPages();
    if (!args.Out.empty()) {
        try {
            pages->SaveToFile(args.Out);
        } catch (const std::exception& e) {
            PrintLines(e.what());
            return 1;
        }
    }
    for (std::size_t i = 0; i < filters.size(); ++i) {
        // A filter that cannot write leaves its reason in the error list and still returns.
        const bool exported = report.ExportTo(filters[i].get());
        if (!exported || report.Errors().Count() > 0) {
            if (report.Errors().Count() == 0) report.Errors().Add("The export did not run");
            std::fprintf(stderr, "pgwprep: the %s export to %s failed:\n",
                         args.Exports[i].Format.c_str(), args.Exports[i].File.c_str());
            PrintErrors(report.Errors());
            return 1;
        }
    }
    std::printf("%d pages\n", pages->GetCount());
    return FlushOutput() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // A command-line run never waits for a window: a script's message is printed and the run
    // goes on, with or without a display.
    StartWithoutDisplay();
    Arguments args;
    const std::string problem = Parse(argc, argv, args);
    return ToolMain(
        "pgwprep", kUsage, problem, args.Help,
        [] { RegisterReportModules(); },
        [&] { return Run(args); });
}
