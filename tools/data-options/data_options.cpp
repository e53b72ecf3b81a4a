#include "tools/data-options/data_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "chart/report/pgw_chart_view.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "engine/engine_module.h"
#include "export/export_module.h"
#include "objects/objects_module.h"
#include "platform/core/files.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/core/variant.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/template_fault.h"
#include "report/variables.h"

bool SplitAssignment(const std::string& text, std::pair<std::string, std::string>& result) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos || Trim(text.substr(0, eq)).empty()) return false;
    result = {Trim(text.substr(0, eq)), text.substr(eq + 1)};
    return true;
}

bool ParseDataOption(int argc, char** argv, int& i, TDataOptions& options, std::string& problem) {
    const std::string a = argv[i];
    auto values = [&](int n) { return i + n < argc; };
    if (a == "--data") {
        if (!values(3)) {
            problem = "--data needs ALIAS CONNECTION SQL";
            return true;
        }
        TToolDataArg d{argv[i + 1], argv[i + 2], argv[i + 3]};
        i += 3;
        if (Trim(d.Alias).empty()) {
            problem = "--data needs an alias";
            return true;
        }
        for (const TToolDataArg& other : options.Data)
            if (SameText(other.Alias, d.Alias)) {
                problem = "data set " + d.Alias + " given twice";
                return true;
            }
        options.Data.push_back(std::move(d));
        return true;
    }
    if (a == "--var") {
        if (!values(1)) {
            problem = "--var needs NAME=VALUE";
            return true;
        }
        const std::string v = argv[++i];
        std::pair<std::string, std::string> var;
        if (!SplitAssignment(v, var))
            problem = "--var needs NAME=VALUE, not " + v;
        else
            options.Vars.push_back(std::move(var));
        return true;
    }
    return false;
}

void PrintLines(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = TrimRight(std::string_view(text).substr(start, end - start));
        if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
        start = end + 1;
    }
}

void SplitLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(TrimRight(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
}

void PrintErrors(TStrings& errors) {
    for (int i = 0; i < errors.Count(); ++i)
        PrintLines(errors.Strings(i));
}

bool OpenDataSources(const TDataOptions& options,
                     std::vector<std::unique_ptr<TToolDataSource>>& sources) {
    for (const TToolDataArg& d : options.Data) {
        auto s = std::make_unique<TToolDataSource>();
        try {
            s->Connection.SetLoginPrompt(false);
            s->Connection.SetConnectionString(d.Connection);
            s->Connection.Open();
            s->Query.SetConnection(&s->Connection);
            s->Query.SetParamCheck(false);
            s->Query.SQL().SetText(d.Sql);
            s->Query.Open();
            s->Adapter.SetName(d.Alias);
            s->Adapter.SetUserName(d.Alias);
            s->Adapter.SetDataSet(&s->Query);
        } catch (const std::exception& e) {
            PrintLines("Data set " + d.Alias + ": " + e.what());
            return false;
        }
        sources.push_back(std::move(s));
    }
    return true;
}

bool LoadTemplate(TpgwReport& report, const std::string& path) {
    // Told as the designer's window tells it, in the program's language and naming the file.
    if (!FileExists(path)) {
        PrintLines(CantLoadTemplateText(path, {"dsFileNotFound"}));
        return false;
    }
    std::vector<std::string> causes;
    bool failed = false;
    try {
        report.LoadFromFile(path, true);
    } catch (const std::exception& e) {
        failed = true;
        SplitLines(e.what(), causes);
    }
    if (!failed && report.Errors().Count() == 0) return true;
    for (int i = 0; i < report.Errors().Count(); ++i)
        SplitLines(report.Errors().Strings(i), causes);
    bool pages = false;
    for (int i = 0; i < report.PageListCount(); ++i)
        pages = pages || !dynamic_cast<TpgwDataPage*>(report.PageAt(i));
    // A template read only in part is refused all the same: it would be saved back in part.
    // What the file's bytes tell (empty, a picture, cut short) says more than the reader.
    if (failed || !pages) {
        if (std::string fault = TemplateFileFault(path); !fault.empty())
            causes = {std::move(fault)};
        else
            causes.insert(causes.begin(), "dsNotTemplate");
    }
    PrintLines(CantLoadTemplateText(path, causes));
    return false;
}

void ApplyVariables(TpgwReport& report, const TDataOptions& options) {
    for (const auto& [name, value] : options.Vars)
        report.Variables()->SetVariables(name, Variant(value));
}

bool FlushOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "Cannot write the output: %s\n", std::strerror(errno));
    return false;
}

int ToolMain(const char* tool, const char* usage, const std::string& problem, bool help,
             const std::function<void()>& registerModules, const std::function<int()>& run) {
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", tool, problem.c_str(), usage);
        return 2;
    }
    if (help) {
        std::fputs(usage, stdout);
        return 0;
    }
    registerModules();
    Application();
    StartModules();
    int status = 1;
    try {
        status = run();
    } catch (const std::exception& e) {
        PrintLines(e.what());
        status = 1;
    }
    StopModules();
    return status;
}

void RegisterReportModules() {
    // The engine's start-up installs the text layout, the store and the engine that
    // BuildPreparedPages runs.
    RegisterEngineModule();
    RegisterExportModule();
    RegisterObjectsModule();
    RegisterChartModule();
    RegisterDBDatasetClasses();
    RegisterDataModule();
}
