#pragma once
// Pages built in the test, with memos at given places (report units), handed to a filter as the
// export driver hands them over.

#include <array>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/tests/engine_fixture.h"
#include "export/export_filter.h"
#include "export/export_module.h"
#include "export/tests/export_test_helpers.h"
#include "platform/core/stream.h"
#include "platform/ui/message_reporter.h"
#include "report/band.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/view.h"

class PageExportFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterExportModule();
        StartModules();
    }
    TpgwReportPage* NewPage() {
        auto* page = new TpgwReportPage(report.get());
        page->SetParent(report.get());
        page->SetLeft(0);
        page->SetTop(0);
        page->SetWidth(794);
        page->SetHeight(1123);
        pages.push_back(page);
        return page;
    }
    // A page of the paper given (report units) and margins (mm: left, right, top, bottom).
    TpgwReportPage* NewPage(double width, double height, bool landscape,
                            std::array<double, 4> margins) {
        TpgwReportPage* page = NewPage();
        if (landscape) page->SetOrientation(poLandscape);
        page->SetWidth(width);
        page->SetHeight(height);
        page->SetLeftMargin(margins[0]);
        page->SetRightMargin(margins[1]);
        page->SetTopMargin(margins[2]);
        page->SetBottomMargin(margins[3]);
        return page;
    }
    TpgwMemoView* Memo(TpgwReportPage* page, double left, double top, double width, double height,
                       const std::string& text, TpgwHAlign align = haLeft) {
        auto* memo = new TpgwMemoView(page);
        memo->SetParent(page);
        memo->SetBounds(left, top, width, height);
        memo->SetText(text);
        memo->SetHAlign(align);
        memo->Font()->SetName("Arial");
        memo->Font()->SetSize(10);
        return memo;
    }
    // Pages without margins, each under a watermark turned on an overlay band that differs from
    // every other page's in text, angle, colour or its band's face, but for the last page's,
    // which is the first's again. How many pages.
    std::size_t DifferingWatermarkPages() {
        struct Case {
            const char* text;
            int rotation;
            TColor colour;
            const char* bandFace; // the memo takes its band's face where one is given
        };
        const Case cases[] = {{"样本", 30, 0xC0C0C0, nullptr}, {"副本", 30, 0xC0C0C0, nullptr},
                              {"样本", 60, 0xC0C0C0, nullptr}, {"样本", 30, 0x0000C0, nullptr},
                              {"样本", 30, 0xC0C0C0, "黑体"},   {"样本", 30, 0xC0C0C0, "Courier New"},
                              {"样本", 30, 0xC0C0C0, nullptr}};
        for (const Case& c : cases) {
            TpgwReportPage* page = NewPage();
            page->SetLeftMargin(0);
            page->SetTopMargin(0);
            Memo(page, 40, 40, 300, 20, "第" + std::to_string(pages.size()) + "页");
            auto* band = new TpgwOverlay(page);
            band->SetParent(page);
            band->SetBounds(0, 0, 794, 300);
            if (c.bandFace) band->Font()->SetName(c.bandFace);
            TpgwMemoView* mark = Memo(page, 60, 60, 300, 200, c.text);
            mark->SetParent(band);
            if (c.bandFace) mark->SetParentFont(true);
            mark->SetRotation(c.rotation);
            mark->Font()->SetColor(c.colour);
        }
        return std::size(cases);
    }
    // Two pages of a tall memo each, the first with a split row's hairline down cut to 0.4 units
    // at its foot, under the memo.
    void HairlineAtFirstPagesFoot() {
        for (int p = 0; p < 2; ++p) {
            TpgwReportPage* page = NewPage();
            page->SetTopMargin(10);
            page->SetBottomMargin(10);
            Memo(page, 0, 38, 300, 500, "page " + std::to_string(p + 1));
            if (p > 0) continue;
            auto* hairline = new TpgwLineView(page);
            hairline->SetParent(page);
            hairline->SetBounds(0, 538.04, 0, 0.4);
        }
    }
    // BlankRows() one under another in a fixed-pitch face of the size given.
    void BlankRowsPage(int size) {
        TpgwReportPage* page = NewPage();
        double top = 80; // below the paper's margin
        for (const BlankRow& row : BlankRows()) {
            TpgwMemoView* memo =
                Memo(page, 40, top, 30 * size, 2 * size, row.Text, row.Right ? haRight : haLeft);
            memo->Font()->SetName("Courier New");
            memo->Font()->SetSize(size);
            top += 2 * size + 4;
        }
    }
    // The pages through the filter as the driver hands them over, without its dialog.
    void Drive(TpgwCustomExportFilter& filter) {
        filter.SetShowDialog(false);
        EXPECT_TRUE(filter.OpenOutput());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            filter.EnterPage(pages[i], static_cast<int>(i));
            for (TpgwComponent* object : pages[i]->AllObjects())
                filter.WriteItem(object);
            filter.LeavePage(pages[i], static_cast<int>(i));
        }
        filter.CloseOutput();
    }
    std::string Run(TpgwCustomExportFilter& filter) {
        TMemoryStream out;
        filter.SetTargetStream(&out);
        Drive(filter);
        filter.SetTargetStream(nullptr);
        return std::string(reinterpret_cast<const char*>(out.Memory()),
                           static_cast<std::size_t>(out.Size()));
    }
    std::vector<TpgwReportPage*> pages;
};

// The export fixture's template prepared with one page per row, every box and dialog recorded.
class PreparedExportFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterExportModule();
        StartModules();
        auto recorder = std::make_unique<TRecordingReporter>();
        boxes = recorder.get();
        reporterScope = std::make_unique<TScopedReporter>(std::move(recorder));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        reporterScope.reset();
    }
    void Fixture(int rows = 3) {
        const std::string path = std::string(LUMETRA_TESTDATA_DIR) + "/export_fixture.pg3";
        report->EngineOptions()->SetNewSilentMode(simSilent);
        ASSERT_TRUE(report->LoadFromFile(path, false)) << report->Errors().Text();
        report->EngineOptions()->SetNewSilentMode(simSilent);
        Find<TpgwMasterData>("Row")->SetRowCount(rows);
        ASSERT_TRUE(Prepare()) << report->Errors().Text();
        ASSERT_EQ(PageCount(), rows);
    }
    TRecordingReporter* boxes = nullptr;
    std::unique_ptr<TScopedReporter> reporterScope;
};

// What exports would open, recorded instead of opened, for as long as it lives.
class OpenedFiles {
public:
    OpenedFiles() {
        previous_ = SetExportOpener([this](const std::string& name) {
            names.push_back(name);
            return true;
        });
    }
    ~OpenedFiles() { SetExportOpener(std::move(previous_)); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    std::vector<std::string> names;

private:
    TpgwExportOpener previous_;
};

// The time exports stamp, fixed while it lives; the clock in force before comes back after.
class FixedExportClock {
public:
    FixedExportClock() = default;
    ~FixedExportClock() {
        if (fixed_) SetExportClock(std::move(previous_));
    }
    FixedExportClock(const FixedExportClock&) = delete;
    FixedExportClock& operator=(const FixedExportClock&) = delete;
    // Local time; month 1 to 12.
    void Set(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        TpgwExportClock before = SetExportClock([t] { return t; });
        if (!fixed_) previous_ = std::move(before);
        fixed_ = true;
    }

private:
    TpgwExportClock previous_;
    bool fixed_ = false;
};
