#pragma once
// The report tools' shared options: --data ALIAS CONNECTION SQL offers a query's rows as a data
// set the template finds by name; --var NAME=VALUE sets a report variable after loading.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dataset.h"
#include "platform/data/ado.h"

class TpgwReport;
class TStrings;

struct TToolDataArg {
    std::string Alias, Connection, Sql;
};

struct TDataOptions {
    std::vector<TToolDataArg> Data;
    std::vector<std::pair<std::string, std::string>> Vars;
};

// NAME=VALUE with a name that is not blank; false otherwise.
bool SplitAssignment(const std::string& text, std::pair<std::string, std::string>& result);

// Reads --data or --var at argv[i], moving i past its values. False when argv[i] is neither;
// problem is set when it is one but its values are wrong.
bool ParseDataOption(int argc, char** argv, int& i, TDataOptions& options, std::string& problem);

// A message may hold several lines (CR LF inside): each goes to stderr as a line of its own.
void PrintLines(const std::string& text);
void PrintErrors(TStrings& errors);
// Appends the lines of text (split at LF, CR dropped at their ends) to lines.
void SplitLines(const std::string& text, std::vector<std::string>& lines);

// One --data: the connection, its query and the report's adapter over it.
struct TToolDataSource {
    TADOConnection Connection{nullptr};
    TADOQuery Query{nullptr};
    TpgwDBDataset Adapter{nullptr};
};

// Opens every --data; on a failure prints which one and why and returns false.
bool OpenDataSources(const TDataOptions& options,
                     std::vector<std::unique_ptr<TToolDataSource>>& sources);

// Loads the template; a template that cannot be read, or is read only in part, is refused with
// the message the designer's window gives (naming the file, in the program's language) on
// stderr.
bool LoadTemplate(TpgwReport& report, const std::string& path);

// Sets the --var variables.
void ApplyVariables(TpgwReport& report, const TDataOptions& options);

// Output that did not reach its file (a full disk, a closed pipe) must not pass for success:
// false, with the cause on stderr.
bool FlushOutput();

// Registers what reads, runs and exports any template: the engine, the export filters, the extra
// report objects, the chart, a template's own database components and the data-set adapter.
void RegisterReportModules();

// The tools' main: bad arguments print the problem and the usage (exit 2), --help the usage
// (exit 0); otherwise the modules are registered and started with the toolkit (the engine lets
// window messages through while it runs, so widgets must start before a template's pictures or
// fonts start the toolkit without them), run's status is returned, and an error that escapes it
// is printed (exit 1).
int ToolMain(const char* tool, const char* usage, const std::string& problem, bool help,
             const std::function<void()>& registerModules, const std::function<int()>& run);
