// Objects that split or stretch over pages, each prepared at several multiples of a base length
// (1x, 4x and 16x by default), so that a cost growing faster than the text shows at once:
// - memo: a letter whose memo of 1,000 findings lines (some wrapping, some Chinese, some empty)
//   splits over pages;
// - findings: the same text reaching the memo through a bracketed field of a one-row data set,
//   as the exam browser's reports have it, in a two-pass report;
// - rich: a rich text of 1,000 paragraphs splitting over pages;
// - cross: a cross-tab of 1,000 rows by 8 columns running over pages;
// - subreport: a subreport of 1,000 rows, each a stretching memo, running over pages.
// Each line gives the preparation's wall and CPU time (the round of least CPU time; one round
// when a run takes over 10 s; the CPU time is the steadier on a busy machine), the page count
// and the CPU time per page and per 1,000 lines of the base.
//   bench_split_pages [--scales 1,4,16] [--rounds N] [--out DIR] [KIND...]
// With --out DIR the prepared reports are written there as KIND-xSCALE.pp3 and the templates
// of the kinds without in-memory data (memo, rich, subreport) as KIND-xSCALE.pg3, to compare
// two builds' pages or to run pgwprep on.

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "engine/engine_module.h"
#include "engine/preview_pages.h"
#include "objects/cross_view.h"
#include "objects/objects_module.h"
#include "objects/rich_edit.h"
#include "objects/rich_view.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/ui/application.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

constexpr int kBaseLines = 1000;

// Findings lines: most one to four sentences long (wrapping on a page-wide memo), every
// seventh in Chinese, every thirteenth empty.
std::string Findings(int lines) {
    static const char* const kLatin =
        " the liver is of normal size with an even echo texture and smooth margins,";
    static const char* const kChinese = "肝脏大小正常，包膜光滑，实质回声均匀，门静脉内径正常，";
    std::string text;
    std::uint32_t state = 20261215;
    for (int i = 1; i <= lines; ++i) {
        state = state * 1103515245u + 12345u;
        if (i > 1) text += "\r\n";
        if (i % 13 == 0) continue;
        text += "Line " + std::to_string(i) + ":";
        const int sentences = static_cast<int>((state >> 16) % 5);
        for (int s = 0; s < sentences; ++s)
            text += i % 7 == 0 ? kChinese : kLatin;
    }
    return text;
}

TpgwReportPage* NewPage(TpgwReport& report, const std::string& name) {
    auto* page = new TpgwReportPage(&report);
    page->SetParent(&report);
    page->SetName(name);
    page->SetPaperSize(9);
    return page;
}

template <class B>
B* NewBand(TpgwReportPage* page, const std::string& name, double top, double height) {
    auto* band = new B(page);
    band->SetParent(page);
    band->SetName(name);
    band->SetBounds(0, top, 718, height);
    return band;
}

TpgwMemoView* NewMemo(TpgwBand* band, const std::string& name, double top, double width,
                      const std::string& text) {
    auto* memo = new TpgwMemoView(band->Owner());
    memo->SetParent(band);
    memo->SetName(name);
    memo->SetBounds(0, top, width, 20);
    memo->SetText(text);
    return memo;
}

// A one-row data set "Exams" with the findings.
class TExams : public TpgwUserDataSet {
public:
    explicit TExams(std::string findings) : TpgwUserDataSet(nullptr) {
        SetName("Exams");
        SetUserName("Exams");
        SetRangeEnd(reCount);
        SetRangeEndCount(1);
        Fields()->Add("findings");
        OnGetValue = [text = std::move(findings)](const std::string& field, Variant& value) {
            if (field == "findings") value = Variant(text);
        };
    }
};

// Records (row, column, value) of a rows x columns table.
class TSales : public TpgwUserDataSet {
public:
    TSales(int rows, int columns) : TpgwUserDataSet(nullptr), columns_(columns) {
        SetName("Sales");
        SetUserName("Sales");
        SetRangeEnd(reCount);
        SetRangeEndCount(rows * columns);
        Fields()->Add("customer");
        Fields()->Add("product");
        Fields()->Add("amount");
        OnGetValue = [this](const std::string& field, Variant& value) {
            const int r = RecNo() / columns_, c = RecNo() % columns_;
            char text[16];
            if (field == "customer") {
                std::snprintf(text, sizeof text, "C%06d", r);
                value = Variant(std::string(text));
            } else if (field == "product") {
                std::snprintf(text, sizeof text, "P%02d", c);
                value = Variant(std::string(text));
            } else if (field == "amount") {
                value = Variant((r * 31 + c * 17) % 1000);
            }
        };
    }

private:
    int columns_;
};

// One report of a kind at a scale, with what its data needs.
struct Built {
    std::unique_ptr<TpgwReport> report = std::make_unique<TpgwReport>(nullptr);
    std::unique_ptr<TpgwDataSet> data;
    bool savesTemplate = false;
};

void MemoLetter(Built& b, int lines, bool throughField) {
    TpgwReport& report = *b.report;
    if (throughField) {
        b.data = std::make_unique<TExams>(Findings(lines));
        report.DataSets()->Add(b.data.get());
        report.EngineOptions()->SetDoublePass(true);
    }
    TpgwReportPage* page = NewPage(report, "Page1");
    auto* title = NewBand<TpgwReportTitle>(page, "Title", 0, 40);
    NewMemo(title, "Heading", 0, 400, "Ultrasound findings");
    auto* body = NewBand<TpgwMasterData>(page, "Body", 60, 100);
    if (throughField)
        body->SetDataSetName("Exams");
    else
        body->SetRowCount(1);
    body->SetStretched(true);
    body->SetAllowSplit(true);
    TpgwMemoView* memo =
        NewMemo(body, "Findings", 0, 700, throughField ? "[Exams.\"findings\"]" : Findings(lines));
    memo->SetStretchMode(smActualHeight);
    NewMemo(body, "Below", 30, 300, "Reported after review of every image");
    auto* footer = NewBand<TpgwPageFooter>(page, "Footer", 1000, 30);
    NewMemo(footer, "PageNumber", 5, 300, "Page [Page#] of [TotalPages#]");
    b.savesTemplate = !throughField;
}

void RichText(Built& b, int paragraphs) {
    TpgwReportPage* page = NewPage(*b.report, "Page1");
    auto* band = NewBand<TpgwMasterData>(page, "Body", 20, 100);
    band->SetRowCount(1);
    band->SetStretched(true);
    band->SetAllowSplit(true);
    auto* view = new TpgwRichView(page);
    view->SetParent(band);
    view->SetName("Rich");
    view->SetBounds(0, 0, 700, 100);
    view->SetStretchMode(smActualHeight);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += (i % 25 == 0 ? "{\\b\\fs28 Heading " : "{Paragraph ") + std::to_string(i) +
               "} the liver is of normal size with an even echo texture and smooth margins" +
               std::string(i % 3 == 0 ? ", no focal lesion is seen and the portal vein is "
                                        "patent with normal flow towards the liver"
                                      : "") +
               "\\par ";
    rtf += "}";
    TMemoryStream stream;
    stream.Write(rtf.data(), static_cast<std::int64_t>(rtf.size()));
    stream.SetPosition(0);
    view->RichEdit().Lines().LoadFromStream(stream);
    b.savesTemplate = true;
}

void CrossTab(Built& b, int rows) {
    b.data = std::make_unique<TSales>(rows, 8);
    b.report->DataSets()->Add(b.data.get());
    TpgwReportPage* page = NewPage(*b.report, "Page1");
    auto* band = NewBand<TpgwMasterData>(page, "Body", 0, 20);
    band->SetRowCount(1);
    auto* cross = new TpgwDBCrossView(page);
    cross->SetParent(band);
    cross->SetName("Cross");
    cross->SetBounds(0, 0, 200, 20);
    cross->SetDataSet(b.data.get());
    cross->RowFields()->SetText("customer");
    cross->ColumnFields()->SetText("product");
    cross->CellFields()->SetText("amount");
}

void Subreport(Built& b, int rows) {
    TpgwReportPage* page = NewPage(*b.report, "Page1");
    auto* main = NewBand<TpgwMasterData>(page, "Main", 0, 50);
    main->SetRowCount(1);
    auto* sub = new TpgwSubreport(page);
    sub->SetParent(main);
    sub->SetName("Sub");
    sub->SetBounds(0, 0, 718, 50);
    TpgwReportPage* subPage = NewPage(*b.report, "SubPage");
    sub->SetPage(subPage);
    auto* row = NewBand<TpgwMasterData>(subPage, "Row", 0, 20);
    row->SetRowCount(rows);
    row->SetStretched(true);
    TpgwMemoView* memo = NewMemo(row, "RowMemo", 0, 500,
                                 "Row [Line#]: the liver is of normal size with an even echo "
                                 "texture[IIF(<Line#> mod 3 = 0, ' and smooth margins, no focal "
                                 "lesion is seen and the portal vein is patent', '')]");
    memo->SetStretchMode(smActualHeight);
    auto* summary = NewBand<TpgwReportSummary>(page, "After", 100, 20);
    NewMemo(summary, "End", 0, 300, "End of the list");
    b.savesTemplate = true;
}

// User and system time of the process so far.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

struct Kind {
    const char* name;
    std::function<void(Built&, int)> build;
};

const Kind kKinds[] = {
    {"memo", [](Built& b, int n) { MemoLetter(b, n, false); }},
    {"findings", [](Built& b, int n) { MemoLetter(b, n, true); }},
    {"rich", RichText},
    {"cross", CrossTab},
    {"subreport", Subreport},
};

int Run(const Kind& kind, int scale, int rounds, const std::string& out) {
    const int length = kBaseLines * scale;
    double best = 0, bestWall = 0;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        Built b;
        b.report->EngineOptions()->SetNewSilentMode(simSilent);
        kind.build(b, length);
        const auto start = Clock::now();
        const double cpuStart = CpuMs();
        const bool prepared = b.report->BuildPreparedPages();
        const double wall = Ms(start);
        const double ms = CpuMs() - cpuStart;
        if (!prepared || b.report->Errors().Count() > 0) {
            std::fprintf(stderr, "%s x%d: the preparation failed: %s\n", kind.name, scale,
                         b.report->Errors().Text().c_str());
            return 1;
        }
        pages = b.report->PreviewPages()->GetCount();
        if (round == 0 || ms < best) best = ms, bestWall = wall;
        if (round == 0 && !out.empty()) {
            const std::string base = out + "/" + kind.name + "-x" + std::to_string(scale);
            b.report->PreviewPages()->SaveToFile(base + ".pp3");
            if (b.savesTemplate) b.report->SaveToFile(base + ".pg3");
        }
        if (wall > 10000) break;
    }
    std::printf("%-10s x%-3d %6d lines %5d pages %9.0f ms wall %9.0f ms CPU %7.2f ms/page "
                "%7.1f ms/1000 lines\n",
                kind.name, scale, length, pages, bestWall, best, best / std::max(pages, 1),
                best * 1000 / length);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> scales{1, 4, 16};
    int rounds = 3;
    std::string out;
    std::vector<const Kind*> kinds;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--scales" && i + 1 < argc) {
            scales.clear();
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                const long v = std::strtol(p, &end, 10);
                if (end == p || v <= 0) break;
                scales.push_back(static_cast<int>(v));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            const Kind* found = nullptr;
            for (const Kind& kind : kKinds)
                if (a == kind.name) found = &kind;
            if (!found) {
                std::fprintf(stderr,
                             "usage: bench_split_pages [--scales 1,4,16] [--rounds N] [--out DIR] "
                             "[memo|findings|rich|cross|subreport]...\n");
                return 2;
            }
            kinds.push_back(found);
        }
    }
    if (kinds.empty())
        for (const Kind& kind : kKinds)
            kinds.push_back(&kind);
    if (scales.empty()) scales = {1};

    Application();
    RegisterEngineModule();
    RegisterObjectsModule();
    StartModules();
    int status = 0;
    for (const Kind* kind : kinds)
        for (int scale : scales)
            status |= Run(*kind, scale, rounds, out);
    StopModules();
    return status;
}
