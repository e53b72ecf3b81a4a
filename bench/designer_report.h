#pragma once
// The designer benches' large report: a data page with 4 datasets and 4 report pages of 10 data
// bands with 49 memos each, 2,010 objects in all; benches run a designer stand-in over it.

#include <string>
#include <vector>

#include "platform/core/string_list.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"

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
