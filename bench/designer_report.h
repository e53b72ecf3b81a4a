#pragma once
// The designer benches' large report: a data page with 4 datasets and 4 report pages of 10 data
// bands with 49 memos each, 2,010 objects in all; benches run a designer stand-in over it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/string_list.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"

// The designer window keeps its settings in the user's store: a bench window writes them to a
// folder of its own, removed at the end, not over the user's.
struct TBenchSettingsFolder {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lumetra-bench-" + std::to_string(getpid()));
    TBenchSettingsFolder() { setenv("LUMETRA_CONFIG_DIR", folder.c_str(), 1); }
    ~TBenchSettingsFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

struct TBenchBigReport {
    TpgwReport report{nullptr};
    std::vector<TpgwMemoView*> memos;
    int objects = 2 + 4; // the report, the data page and its datasets

    TBenchBigReport() {
        auto* data = new TpgwDataPage(&report);
        data->SetName("Data");
        for (int i = 0; i < 4; ++i)
            (new TpgwUserDataSet(data))->SetName("DataSet" + std::to_string(i + 1));
        for (int p = 0; p < 4; ++p) {
            auto* page = new TpgwReportPage(&report);
            page->SetName("Page" + std::to_string(p + 1));
            ++objects;
            for (int b = 0; b < 10; ++b) {
                auto* band = new TpgwMasterData(page);
                band->SetName("MasterData" + std::to_string(p * 10 + b + 1));
                ++objects;
                for (int m = 0; m < 49; ++m) {
                    auto* memo = new TpgwMemoView(band);
                    memo->SetName("Memo" + std::to_string((p * 10 + b) * 49 + m + 1));
                    ++objects;
                    memos.push_back(memo);
                }
            }
        }
    }
};
