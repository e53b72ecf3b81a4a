// A template (.pg3) prepared over a small built-in database, or a prepared report (.pp3) loaded,
// and its first pages exported through every export filter into a fresh folder; what each
// writes must read back as its reader reads it (fuzz/read_back.h). Preparing stops
// after a few pages or seconds and the report's scripts run under a step limit, so that a
// template asking for endless pages or loops still ends.

#include <chrono>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "export/export_formats.h"
#include "export/image_export.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/read_back.h"
#include "fuzz/report_modules.h"
#include "platform/core/stream.h"
#include "platform/data/ado.h"
#include "report/abstract_bases.h"
#include "report/options.h"
#include "report/report.h"
#include "script/statements.h"
#include "tools/data-options/data_options.h"

namespace {

// Pages prepared and exported: enough for page breaks, headers and "page N of M" to matter.
constexpr int kPages = 3;
constexpr auto kPrepareTime = std::chrono::seconds(5);
constexpr std::int64_t kScriptSteps = 200000;

// The one table behind every data set the templates of the corpus and the tests name; its
// columns are the fields they read.
const char* const kData[] = {
    "create table t (id INTEGER, name VARCHAR(40), age INTEGER, grp VARCHAR(8), sub VARCHAR(8), "
    "n VARCHAR(16), v FLOAT, cust INTEGER, total CURRENCY, csid VARCHAR(20), "
    "jianchadoc VARCHAR(20), jianchapart VARCHAR(40), jinchasuojian LONGTEXT, money CURRENCY, "
    "jianchadate DATETIME, date DATETIME, amount FLOAT, note LONGTEXT, category VARCHAR(20), "
    "flag BIT, picture BLOB, link VARCHAR(80))",
    "insert into t values (1, '张三', 45, 'A', 'x', 'A1', 1.5, 1, 120.5, '20100801001', '李医生', "
    "'腹部', '肝脏大小正常，形态规则。', 120.5, '2010-08-01 09:30:00', '2024-01-14', 79.19, "
    "'Sit amet.', 'Category 01', 1, NULL, ' JavaScript:alert(1)')",
    "insert into t values (2, 'O''Brien', 0, 'A', 'x', 'A2', -1, 1, -0.01, '', '', '', '', 0, "
    "'1899-12-30', '2024-02-29 23:59:59', -79.19, '', '', 0, x'', 'java' || char(9) || "
    "'script:alert(1)')",
    "insert into t values (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    "insert into t values (4, 'A very long name that will not fit in any narrow memo at all', "
    "2147483647, 'B', 'y', 'B1', 1e300, 2, 922337203685477.5807, '9', 'Dr.', 'x', "
    "'line one\r\nline two\r\n\r\nline four', 1e10, '9999-12-31 23:59:59', '0001-01-01', "
    "1e-300, '<b>tag</b> & \"quote\"', 'Category 02', 1, x'424d', 'vbscript&#58;msgbox(1)')",
    "insert into t values (5, 'Ａｂｃ 汉字', -2147483648, 'B', 'z', 'B2', 0, 2, 0, 'x', 'y', 'z', "
    "'w', 0, '2010-09-30', '2010-09-30', 0, NULL, 'Category 01', 0, NULL, "
    "'data:text/html,<script>alert(1)</script>')",
};

const char* const kAliases[] = {"Customers", "Items", "Orders", "Lines",
                                "Parts",     "Exams", "Sales",  "Rep"};

const std::string& DatabaseConnection() {
    static const std::string connection = [] {
        const std::string file = lumetra_fuzz::FreshFolder("data") + "/data.db";
        const std::string text = "Provider=SQLite;Data Source=" + file;
        TADOConnection made(nullptr);
        made.SetLoginPrompt(false);
        made.SetConnectionString(text);
        for (const char* sql : kData)
            made.Execute(sql);
        return text;
    }();
    return connection;
}

// The report file's root element names a prepared report.
bool IsPreparedReport(std::string_view text) {
    const std::string_view head = text.substr(0, 256);
    return head.find("<preparedreport") != std::string_view::npos;
}

void Prepare(TpgwReport& report) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + kPrepareTime;
    report.OnProgress = [&report](TObject*, int type, int page) {
        if (type == ptRunning && page > kPages) report.SetTerminated(true);
    };
    report.OnBeforePrint = [&report, deadline](TpgwComponent*) {
        if (Clock::now() > deadline) report.SetTerminated(true);
    };
    if (auto* engine = dynamic_cast<TpgwEngine*>(report.Engine()))
        engine->OnShowDialogPage = [](TpgwComponent*, int& modalResult) { modalResult = 1; };
    report.BuildPreparedPages();
    report.OnProgress = nullptr;
    report.OnBeforePrint = nullptr;
    // What was prepared before a stop is exported all the same.
    report.SetTerminated(false);
}

// Awkward on purpose: a "#", "%41" or "?" in the file's name must stay part of every link
// to the files written beside it.
constexpr const char* kOutputName = "r#1%41?";

// A link in what a format wrote that a click could run code through; empty when there is none.
std::string LinkProblem(const std::string& format, const std::string& file) {
    const std::string bytes = lumetra_fuzz::ReadFile(file);
    if (format == "html" || format == "xml") return lumetra_fuzz::MarkupLinkProblem(bytes);
    if (format == "rtf") return lumetra_fuzz::RtfLinkProblem(bytes);
    if (format == "pdf") return lumetra_fuzz::PdfLinkProblem(bytes);
    if (format == "ods" || format == "odt") {
        std::string problem;
        for (const auto& [name, content] : lumetra_fuzz::ZipMembers(bytes, problem))
            if (std::string bad = lumetra_fuzz::MarkupLinkProblem(content); !bad.empty())
                return name + ": " + bad;
    }
    return {};
}

// What the reader of a format would object to in the file written; empty when sound or when
// the export wrote nothing (a failure the report's error list holds).
std::string ReadBackProblem(const std::string& format, const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return {};
    if (std::string bad = LinkProblem(format, file); !bad.empty()) return bad;
    if (format == "html") return lumetra_fuzz::HtmlProblem(file);
    if (format == "xml") return lumetra_fuzz::XmlProblem(lumetra_fuzz::ReadFile(file));
    if (format == "ods" || format == "odt") return lumetra_fuzz::PackageProblem(file);
    if (format == "rtf") return lumetra_fuzz::RtfProblem(lumetra_fuzz::ReadFile(file));
    return {};
}

// Whether the input may itself give rise to U+FFFD: bytes that are no UTF-8 (a legacy
// template, damaged text), the character itself, or a script that makes characters by number.
bool MayHoldReplacementCharacter(std::string_view text) {
    if (!lumetra_fuzz::IsUtf8(text)) return true;
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* hint : {"\xEF\xBF\xBD", "chr", "fffd", "65533", "#$"})
        if (lower.find(hint) != std::string::npos) return true;
    return false;
}

void ExportAll(TpgwReport& report, const std::string& folder, bool checkReplacement) {
    for (const std::string& format : ExportFormatNames()) {
        std::unique_ptr<TpgwCustomExportFilter> filter = MakeExportFilter(format);
        filter->SetShowDialog(false);
        filter->SetShowProgress(false);
        filter->SetOverwritePrompt(false);
        const std::string file = folder + "/" + kOutputName + "." + format;
        filter->SetFileName(file);
        // A picture export draws whole pages at full size: the first shows what the others
        // would, at a fraction of the time.
        const bool picture = dynamic_cast<TpgwCustomImageExport*>(filter.get()) != nullptr;
        filter->SetPageNumbers(picture ? "1" : "1-" + std::to_string(kPages));
        try {
            report.ExportTo(filter.get());
        } catch (const Exception&) {
        }
        report.Errors().Clear();
        std::string problem = ReadBackProblem(format, file);
        // Bytes read in the wrong encoding show as U+FFFD where the input had none.
        if (problem.empty() && checkReplacement && !picture && format != "pdf" &&
            std::filesystem::is_regular_file(file) &&
            lumetra_fuzz::ReadFile(file).find("\xEF\xBF\xBD") != std::string::npos)
            problem = "U+FFFD that the input does not hold";
        if (!problem.empty()) {
            std::fprintf(stderr, "%s export unreadable: %s\n", format.c_str(), problem.c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    lumetra_fuzz::StartReportModules();
    const std::string_view text = lumetra_fuzz::Text(data, size);
    if (lumetra_fuzz::MayNameOutsidePaths(text)) return 0;
    const std::string folder = lumetra_fuzz::FreshFolder("export");

    // Fresh data sets for each input: nothing a report's script did to one outlasts it.
    std::vector<std::unique_ptr<TToolDataSource>> sources;
    TDataOptions options;
    for (const char* alias : kAliases)
        options.Data.push_back({alias, DatabaseConnection(), "select * from t"});
    if (!OpenDataSources(options, sources)) std::abort();

    TksStepLimit steps(kScriptSteps);
    // The platform's exceptions are the answers bad input gets; anything else escapes and
    // counts as a finding.
    try {
        TpgwReport report(nullptr);
        report.EngineOptions()->SetNewSilentMode(simSilent);
        TMemoryStream in;
        in.WriteBuffer(data, static_cast<std::int64_t>(size));
        in.SetPosition(0);
        if (IsPreparedReport(text)) {
            report.PreviewPages()->LoadFromStream(in, false);
        } else {
            report.LoadFromStream(in);
            Prepare(report);
        }
        ExportAll(report, folder, !MayHoldReplacementCharacter(text));
    } catch (const Exception&) {
    }
    return 0;
}
