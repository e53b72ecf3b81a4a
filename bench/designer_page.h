#pragma once
// The design surface benches' page: A4 with 10 data bands of 30 memos each (300 memos with text,
// every other one framed), listed as the designer lists a page's objects.

#include <string>

#include "designer/surface/design_lists.h"
#include "engine/text_drawing_adapter.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

struct TBenchDesignPage {
    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwObjectList objects{page};
    TpgwObjectList memos;

    TBenchDesignPage() {
        InstallEngineTextDrawing();
        RegisterMemoClasses();
        RegisterBandAndPageClasses();
        page->SetName("Page1");
        page->SetPaperWidth(210);
        page->SetPaperHeight(297);
        for (int b = 0; b < 10; ++b) {
            auto* band = new TpgwMasterData(page);
            band->SetName("MasterData" + std::to_string(b + 1));
            band->SetBounds(0, 20 + b * 100, 718, 80);
            objects.push_back(band);
            for (int m = 0; m < 30; ++m) {
                auto* memo = new TpgwMemoView(band);
                memo->SetName("Memo" + std::to_string(b * 30 + m + 1));
                memo->SetBounds((m % 10) * 71, (m / 10) * 25, 68, 22);
                memo->SetText("Exam " + std::to_string(b * 30 + m));
                if (m % 2) memo->Frame()->SetTyp(ftAll);
                objects.push_back(memo);
                memos.push_back(memo);
            }
        }
    }
};
