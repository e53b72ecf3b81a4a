// The list report of bench/list-report prepared once and exported once to a file, as a user's
// run does it, its rows made one at a time as a database cursor serves them: for timing whole
// fresh processes and their peak memory (/usr/bin/time -v), one format at a time. FORMAT is a
// short name pgwprep takes (pdf, html, rtf, ods, odt, xml, xls, csv, txt, prn, bmp, tiff, jpeg,
// gif); "none" only prepares. Prints the two phases' times, the page count, the bytes written
// and the peak resident memory.
//   bench_list_export ROWS FORMAT FILE

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/list-report/list_report_setup.h"
#include "bench/timing.h"
#include "engine/engine_module.h"
#include "export/export_formats.h"
#include "export/export_module.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/module_startup.h"
#include "report/report.h"

namespace {

long PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Bytes of the file, or of every file of a format that writes one file a page beside it.
std::uintmax_t WrittenBytes(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(file);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string stem = path.stem().string();
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().filename().string().rfind(stem, 0) == 0)
            bytes += entry.file_size(ec);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc < 3 || count <= 0 || (std::strcmp(argv[2], "none") != 0 && argc < 4)) {
        std::fprintf(stderr, "usage: bench_list_export ROWS FORMAT FILE\n");
        return 2;
    }
    const std::string format = argv[2];
    Application();
    RegisterEngineModule();
    RegisterExportModule();
    StartModules();

    std::unique_ptr<TpgwCustomExportFilter> filter;
    if (format != "none") {
        filter = MakeExportFilter(format);
        if (!filter) {
            std::fprintf(stderr, "bench_list_export: unknown format %s\n", format.c_str());
            return 2;
        }
        filter->SetShowDialog(false);
        filter->SetShowProgress(false);
        filter->SetFileName(argv[3]);
    }

    const auto start = Clock::now();
    ListReportSales sales(count, ListReportSales::Rows::Made);
    TpgwReport report(nullptr);
    // As pgwprep runs a report: the prepared pages swap to a temporary file beyond MaxMemSize.
    report.EngineOptions()->SetUseFileCache(true);
    if (!LoadListReport(report, count)) return 1;
    report.SetShowProgress(false);
    if (!report.BuildPreparedPages()) {
        PrintReportErrors(report);
        return 1;
    }
    const double prepared = Ms(start);
    const long preparedPeak = PeakMb();
    double exported = 0;
    if (filter) {
        const auto exportStart = Clock::now();
        if (!report.ExportTo(filter.get())) {
            PrintReportErrors(report);
            std::fprintf(stderr, "bench_list_export: the %s export failed\n", format.c_str());
            return 1;
        }
        exported = Ms(exportStart);
    }
    std::printf("list report, %d rows, %d pages: prepared in %.0f ms (peak %ld MB)", count,
                report.PreviewPages()->GetCount(), prepared, preparedPeak);
    if (filter)
        std::printf(", %s export %.0f ms, %ju bytes", format.c_str(), exported,
                    WrittenBytes(argv[3]));
    std::printf("; peak resident %ld MB\n", PeakMb());
    return 0;
}
