// pgwdesign: the report designer on its own, over data sets of the data layer. kUsage has the
// arguments. Exit codes: 0 done, 1 the template, a data set or a check's preparation failed (the
// cause on stderr), 2 bad arguments.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/report/pgw_chart_view.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "designer/chart/chart_editor.h"
#include "designer/data/designer_data_module.h"
#include "designer/data_tree.h"
#include "designer/designer_component.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "engine/engine_module.h"
#include "export/csv_export.h"
#include "export/export_module.h"
#include "export/html_export.h"
#include "export/image_export.h"
#include "export/odf_export.h"
#include "export/pdf_export.h"
#include "export/rtf_export.h"
#include "export/text_export.h"
#include "export/txt_export.h"
#include "export/xml_export.h"
#include "objects/objects_module.h"
#include "platform/core/numbers.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/tree_view.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/variables.h"
#include "tools/data-options/data_options.h"
#include "tools/pgwdesign/screen_places.h"

namespace {

const char* const kUsage =
    "usage: pgwdesign [TEMPLATE.pg3] [--data ALIAS CONNECTION SQL]... [--var NAME=VALUE]...\n"
    "                 [--check | --places FILE]\n"
    "\n"
    "Opens the report designer on the template, or on a new report without one.\n"
    "\n"
    "  --data ALIAS CONNECTION SQL\n"
    "      Runs SQL over the connection string (e.g. \"Provider=SQLite;Data Source=/x.db\")\n"
    "      and offers the rows as the data set ALIAS: the template finds it by that name,\n"
    "      and the designer's data tree and preview list it. A template saved lists it only\n"
    "      when something in it names ALIAS.\n"
    "  --var NAME=VALUE\n"
    "      Sets the report variable NAME after loading. VALUE is an expression, as report\n"
    "      variables hold them: a number as it is (--var Rows=1000), a string in single\n"
    "      quotes (--var \"Title='Sales 2024'\"). For this session: a template saved from it\n"
    "      keeps its own value, or stays without the variable, unless it was changed since.\n"
    "  --check\n"
    "      Opens the designer, prints its page tabs, the data sets of its data tree with\n"
    "      their field counts, the page count of a preparation and the formats the\n"
    "      preview exports to, and closes it again.\n"
    "  --places FILE\n"
    "      Once the window shows, writes to FILE where the data tree's items and the\n"
    "      current page's bands lie on the screen, a line each in screen pixels:\n"
    "      \"item X Y W H TEXT\" (TEXT: \"DATASET.FIELD\" for a field, else the item's\n"
    "      text, which may hold blanks), \"band X Y W H NAME\", a horizontal band's caption\n"
    "      strip \"caption X Y W H NAME\" (also for a band of no height), \"object X Y W H\n"
    "      BAND.NAME\" and the inspector's value cells \"prop X Y W H PROPERTY\", only what is in\n"
    "      view; for scripts that drive the window with a synthetic pointer. Then every\n"
    "      shown window with its controls, list and tree items, tool buttons and tabs:\n"
    "      \"form|control|item|button|tab X Y W H PATH\" (PATH: the window and control\n"
    "      names joined by \".\", an item's text after \"/\"). The file is written\n"
    "      again every 100 ms, its first line \"pass N\" counting the writes: once N has\n"
    "      gone up twice after a key or click, the window has handled it.\n"
    "\n"
    "Exit status: 0 done, 1 the template or a data set failed, or with --check the\n"
    "preparation (the causes on stderr), 2 bad arguments.\n";

struct Arguments {
    bool Help = false;
    bool Check = false;
    std::string Places;
    std::string Template;
    TDataOptions DataOptions;
};

// Empty text when the arguments are good, else what is wrong with them.
std::string Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            args.Help = true;
            return {};
        }
        std::string problem;
        if (ParseDataOption(argc, argv, i, args.DataOptions, problem)) {
            if (!problem.empty()) return problem;
        } else if (a == "--check") {
            args.Check = true;
        } else if (a == "--places") {
            if (++i == argc || argv[i][0] == '\0') return "--places needs FILE";
            args.Places = argv[i];
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (args.Template.empty()) {
            args.Template = a;
        } else {
            return "more than one template: " + args.Template + ", " + a;
        }
    }
    if (args.Check && !args.Places.empty()) return "--check and --places together";
    return {};
}

// What --check prints of the open designer: its tabs and the data sets its data tree lists.
void PrintDesigner(TpgwDesignerForm& form) {
    std::string tabs;
    for (const std::string& text : form.TabTexts())
        tabs += (tabs.empty() ? "" : ", ") + text;
    std::printf("tabs: %s\n", tabs.c_str());
    std::string dataSets;
    TTreeNode* root = form.DataTree ? form.DataTree->DataTree->Items().GetFirstNode() : nullptr;
    for (TTreeNode* n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        dataSets += (dataSets.empty() ? "" : ", ") + n->Text() + " (" + std::to_string(n->Count()) +
                    " fields)";
    std::printf("data tree: %s\n", dataSets.empty() ? "no data sets" : dataSets.c_str());
}

// What the preview's export menu lists.
void PrintExportFormats() {
    std::string formats;
    TpgwExportFilterCollection& filters = GetExportFilters();
    for (int i = 0; i < filters.Count(); ++i)
        formats += (formats.empty() ? "" : ", ") + filters.Items(i)->FilterCaption();
    std::printf("preview export: %s\n", formats.empty() ? "none" : formats.c_str());
}

// The preview's export menu lists the filters that exist while it shows; the program makes
// its own, and the designer on its own had none, so its preview could not export at all.
// One of each format pgwprep writes, owned by owner; not the spreadsheet export through
// automation, which can write nothing here.
void MakePreviewExportFilters(TComponent& owner) {
    new TpgwPDFExport(&owner);
    new TpgwRTFExport(&owner);
    new TpgwHTMLExport(&owner);
    new TpgwODTExport(&owner);
    new TpgwODSExport(&owner);
    new TpgwXMLExport(&owner);
    new TpgwCSVExport(&owner);
    new TpgwSimpleTextExport(&owner);
    new TpgwTXTExport(&owner);
    new TpgwBMPExport(&owner);
    new TpgwJPEGExport(&owner);
    new TpgwTIFFExport(&owner);
    new TpgwGIFExport(&owner);
}

// The part of a control-relative rectangle in view, in screen pixels; empty when none is.
TRect OnScreen(const TControl& control, int x, int y, int w, int h, const TRect& view) {
    const TPoint origin = control.ClientToScreen(TPoint{0, 0});
    TRect r = Rect(origin.X + x, origin.Y + y, origin.X + x + w, origin.Y + y + h);
    r.Left = std::max(r.Left, view.Left);
    r.Top = std::max(r.Top, view.Top);
    r.Right = std::min(r.Right, view.Right);
    r.Bottom = std::min(r.Bottom, view.Bottom);
    return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
}

// A control's client area in screen pixels.
TRect ScreenClient(const TControl& control) {
    const TPoint origin = control.ClientToScreen(TPoint{0, 0});
    return Rect(origin.X, origin.Y, origin.X + control.ClientWidth(),
                origin.Y + control.ClientHeight());
}

std::string PlaceLine(const char* kind, const std::string& text, const TRect& r) {
    return std::string(kind) + " " + std::to_string(r.Left) + " " + std::to_string(r.Top) + " " +
           std::to_string(r.Width()) + " " + std::to_string(r.Height()) + " " + text + "\n";
}

// The --places lines of the open window: the data tree's rows in view, found row by row as the
// pointer would, and the current page's bands where the surface's scroll box shows them.
std::string Places(TpgwDesignerForm& form) {
    std::string lines;
    if (form.DataTree && form.DataTree->DataTree->Showing()) {
        TTreeView& tree = *form.DataTree->DataTree;
        const TRect view = ScreenClient(tree);
        TTreeNode* last = nullptr;
        int top = 0;
        for (int y = 0; y <= tree.ClientHeight(); ++y) {
            TTreeNode* node =
                y < tree.ClientHeight() ? tree.GetNodeAt(tree.ClientWidth() / 2, y) : nullptr;
            if (node == last) continue;
            if (last) {
                std::string text = last->Text();
                if (last->Parent() && last->Parent()->Parent())
                    text = last->Parent()->Text() + "." + text;
                const TRect r = OnScreen(tree, 0, top, tree.ClientWidth(), y - top, view);
                if (r.Width() > 0) lines += PlaceLine("item", text, r);
            }
            last = node;
            top = y;
        }
    }
    if (form.Workspace && form.Workspace->Showing() && form.Workspace->PageObjects()) {
        const TRect view = ScreenClient(*form.ScrollBox);
        const double s = form.Workspace->Scale();
        for (TpgwComponent* c : *form.Workspace->PageObjects()) {
            if (c == form.Page()) continue;
            const int x = static_cast<int>(Round(c->AbsLeft() * s));
            const int y = static_cast<int>(Round(c->AbsTop() * s));
            const TRect r = OnScreen(
                *form.Workspace, x, y, static_cast<int>(Round((c->AbsLeft() + c->Width()) * s)) - x,
                static_cast<int>(Round((c->AbsTop() + c->Height()) * s)) - y, view);
            auto* band = dynamic_cast<TpgwBand*>(c);
            // Objects name their parent too: "object X Y W H BAND.NAME".
            const std::string name = band || !c->Parent() ? c->Name()
                                                          : c->Parent()->Name() + "." + c->Name();
            if (r.Width() > 0) lines += PlaceLine(band ? "band" : "object", name, r);
            // The strip above a horizontal band, where its caption is written.
            const double caption = form.Workspace->BandCaptionHeight();
            if (band && !band->Vertical() && caption > 0) {
                const int top = static_cast<int>(Round((c->AbsTop() - caption) * s));
                const TRect strip =
                    OnScreen(*form.Workspace, x, top, static_cast<int>(Round(c->Width() * s)),
                             y - top, view);
                if (strip.Width() > 0) lines += PlaceLine("caption", c->Name(), strip);
            }
        }
    }
    // The inspector's rows: "prop X Y W H NAME", the value cell.
    if (form.Inspector && form.Inspector->InspPanel && form.Inspector->InspPanel->Showing()) {
        TpgwInspectorModel& model = form.Inspector->Model();
        TControl& grid = *form.Inspector->InspPanel;
        const TRect view = ScreenClient(grid);
        for (int i = 0; i < model.RowCount(); ++i) {
            const int top = i * model.RowHeight() - model.ScrollPos();
            const TRect r = OnScreen(grid, model.SplitterPos(), top,
                                     grid.ClientWidth() - model.SplitterPos(), model.RowHeight(),
                                     view);
            if (r.Width() > 0) lines += PlaceLine("prop", model.RowEditor(i).GetName(), r);
        }
    }
    return lines;
}

// Writes the places once the designer's start-up is done and it shows, and again every 100 ms
// (dialogs open and close, lists scroll), each time under a temporary name first: a script
// reading the file never reads half of it. Every write is numbered (PASS), changed or not: a
// script that has just pressed a key waits for the number to go up twice and then knows the
// window has handled the key and the places show the result, instead of sleeping for a guess.
void WritePlacesWhenShown(TpgwReport& report, const std::string& file, unsigned long pass) {
    auto* form = dynamic_cast<TpgwDesignerForm*>(report.Designer());
    if (!form || !form->StartupDone() || !form->Showing()) {
        // Gone for good once it was shown: the window closed.
        if (pass == 0)
            Application()->QueueCallAfter(
                100, [&report, file] { WritePlacesWhenShown(report, file, 0); });
        return;
    }
    const std::string partial = file + ".part";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << "pass " << ++pass << "\n" << Places(*form) << ScreenPlaces();
    out.close();
    if (!out || std::rename(partial.c_str(), file.c_str()) != 0)
        std::fprintf(stderr, "pgwdesign: cannot write %s\n", file.c_str());
    Application()->QueueCallAfter(
        100, [&report, file, pass] { WritePlacesWhenShown(report, file, pass); });
}

int Run(const Arguments& args) {
    // Made before the template loads, so that its data-set list finds them by name.
    std::vector<std::unique_ptr<TToolDataSource>> sources;
    if (!OpenDataSources(args.DataOptions, sources)) return 1;

    // The stand-alone designer: the component in effect while the window is open.
    TpgwDesigner component(nullptr);
    component.SetStandalone(true);
    TComponent exportFilters(nullptr);
    MakePreviewExportFilters(exportFilters);

    TpgwReport report(nullptr);
    // Preparing from the designer reports its errors in the designer, not in message boxes
    // of the check run.
    if (args.Check) report.EngineOptions()->SetNewSilentMode(simSilent);
    // Every data set given is one the designer offers, also when the template does not list
    // it (yet), and after every command that replaces the report: the data tree shows only the
    // report's data sets.
    for (const auto& s : sources)
        report.AddHostDataSet(&s->Adapter);
    // A template read only in part would be saved back in part: it does not open.
    if (!args.Template.empty() && !LoadTemplate(report, args.Template)) return 1;
    // Values for this session: a template saved from it keeps its own.
    for (const auto& [name, value] : args.DataOptions.Vars)
        report.SetHostVariable(name, Variant(value));

    if (!args.Check) {
        if (!args.Places.empty()) WritePlacesWhenShown(report, args.Places, 0);
        report.OpenDesigner(true);
        return 0;
    }

    report.OpenDesigner(false);
    auto* form = dynamic_cast<TpgwDesignerForm*>(report.Designer());
    if (!form) {
        std::fprintf(stderr, "The designer did not open\n");
        return 1;
    }
    form->SetShowStartup(false);
    Application()->ProcessMessages();
    if (!form->StartupDone()) form->FinishStartup();
    PrintDesigner(*form);
    form->Close();
    Application()->ProcessMessages();
    // The window frees itself when it closes; one that refused is freed here.
    if (report.Designer()) delete report.Designer();
    // What the preview shows: the report prepared over the same data sets. After the window:
    // a run reloads the report, which frees every object the window still points at.
    const bool prepared = report.BuildPreparedPages();
    if (!prepared || report.Errors().Count() > 0) {
        if (report.Errors().Count() == 0) report.Errors().Add("The report was not prepared");
        PrintErrors(report.Errors());
        std::printf("preview: failed\n");
    } else {
        std::printf("preview: %d pages\n", report.PreviewPages()->GetCount());
    }
    PrintExportFormats();
    if (!FlushOutput()) return 1;
    return prepared ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Arguments args;
    const std::string problem = Parse(argc, argv, args);
    return ToolMain(
        "pgwdesign", kUsage, problem, args.Help,
        [] {
            RegisterReportModules();
            RegisterDesignerModule();
            RegisterChartEditorModule();
            RegisterDesignerDataModule();
        },
        [&] { return Run(args); });
}
