#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/band_tree.h"
#include "engine/outline.h"
#include "engine/preview_pages.h"
#include "engine/run_breath.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "report/utils.h"
#include "platform/ui/application.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dialog_page.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/small_windows.h"

void TpgwHeaderList::Remove(TpgwBand* band) {
    if (!band) return;
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->Band == band) {
            items_.erase(it);
            return;
        }
}

TpgwEngine::TpgwEngine(TpgwReport* report)
    : TpgwCustomEngine(report), aggregateHost_(MakeReportAggregateHost(*report)),
      aggregates_(std::make_unique<TpgwAggregateList>(*aggregateHost_)) {}

TpgwEngine::~TpgwEngine() = default;

TpgwPreviewPages* TpgwEngine::store() const {
    return static_cast<TpgwPreviewPages*>(PreviewPages());
}

TpgwOutline* TpgwEngine::outline() const {
    return store() ? store()->OutlineImpl() : nullptr;
}

bool TpgwEngine::terminated() const {
    return Report()->Terminated();
}

void TpgwEngine::processMessages() {
    Application()->ProcessMessages();
}

namespace {

// The engine whose run is under way in this thread, and when it last let events through.
TpgwEngine* breathingEngine = nullptr;
std::uint32_t lastBreath = 0;
bool inLongWork = false;

} // namespace

TpgwLongWork::TpgwLongWork() : saved_(inLongWork) {
    inLongWork = true;
}

TpgwLongWork::~TpgwLongWork() {
    inLongWork = saved_;
}

bool EngineBreathe() {
    TpgwEngine* engine = breathingEngine;
    if (!engine || !inLongWork) return false;
    if (const std::uint32_t now = GetTickCount(); now - lastBreath >= 50) {
        lastBreath = now;
        // What the events do (a page painted) is no long work of the run's.
        inLongWork = false;
        Application()->ProcessMessages();
        inLongWork = true;
    }
    return engine->Report() && engine->Report()->Terminated();
}

// ---- the run -----------------------------------------------------------------------------------

namespace {

std::vector<TpgwReportPage*> reportPages(TpgwReport& report) {
    std::vector<TpgwReportPage*> pages;
    for (TpgwComponent* child : report.Objects())
        if (auto* page = ObjectAs<TpgwReportPage>(child)) pages.push_back(page);
    return pages;
}

} // namespace

bool TpgwEngine::prepareRun() {
    TpgwReport& report = *Report();
    reservedFooterHeight_ = 0;
    store()->Initialize();
    store()->PageAddMode = pamAppend;
    SetStartDate(Date());
    SetStartTime(Now());
    SetRunning(true);
    keepActive_ = false;
    keepStartBand_ = nullptr;
    SetCurVColumn(0);
    outputCollector_.reset();
    subreportPages_.clear();
    sideFloor_ = {};
    keepSerial_ = 0;
    keptMove_ = {};
    sideBlock_ = 0;
    regionStart_ = {};
    verticalRun_ = false;
    reprintingVerticalHeaders_ = false;
    suppressHeaders_ = false;
    keepHeader_ = false;
    keepFooter_ = false;
    reprintingHeaders_ = false;
    summaryAtEndPage_ = false;
    callFromPageHeader_ = false;
    headerList_.Clear();
    verticalHeaderList_.clear();
    bandNameTree_.clear();
    columnFootersShown_.clear();
    columnHeadersShown_.clear();
    pageTotals_.clear();
    pagesTakenUp_.clear();
    outlinedPages_.clear();
    pageColumnsTops_.clear();
    loopedBands_.clear();
    aggregates_->Clear();
    for (TpgwReportPage* page : reportPages(report)) {
        page_ = page;
        BuildBandTree(*page, report.Errors(), false);
        BuildBandTree(*page, report.Errors(), true);
    }
    checkDataSetConflicts();
    return report.Errors().Count() == 0;
}

void TpgwEngine::checkDataSetConflicts() {
    TpgwReport& report = *Report();
    for (TpgwReportPage* page : reportPages(report)) {
        if (report.DataSet() && report.DataSet() == page->DataSet()) {
            report.Errors().Add("Cannot use the same dataset for Report.DataSet and Page.DataSet");
            return;
        }
        for (TpgwBand* band : page->DependentBands) {
            auto* data = ObjectAs<TpgwDataBand>(band);
            TpgwDataSet* ds = data ? data->DataSet() : nullptr;
            if (!ds) continue;
            if (ds == report.DataSet()) {
                report.Errors().Add(
                    "Cannot use the same dataset for Report.DataSet and Band.DataSet");
                break;
            }
            if (ds == page->DataSet()) {
                report.Errors().Add("Cannot use the same dataset for Page.DataSet and Band.DataSet");
                break;
            }
        }
    }
}

bool TpgwEngine::Run() {
    TpgwReport& report = *Report();
    bool result = false;
    bool progressStarted = false;
    TpgwEngine* const outerEngine = breathingEngine;
    breathingEngine = this;
    lastBreath = GetTickCount();
    auto leave = [&] {
        breathingEngine = outerEngine;
        TpgwReportDataSets& sets = *report.DataSets();
        for (int i = 0; i < sets.Count(); ++i)
            if (TpgwDataSet* ds = sets.Items(i)->DataSet()) ds->EndReport();
        store()->Finish();
        SetRunning(false);
        if (progressStarted) report.StopProgress(ptRunning);
        outputCollector_.reset();
        page_ = nullptr;
        activeBand_ = nullptr;
    };
    try {
        if (prepareRun()) {
            report.StartProgress(ptRunning);
            progressStarted = true;
            try {
                TpgwReportDataSets& sets = *report.DataSets();
                for (int i = 0; i < sets.Count(); ++i)
                    if (TpgwDataSet* ds = sets.Items(i)->DataSet()) {
                        ds->SetRunningReport(&report);
                        ds->BeginReport();
                    }
                report.CallScriptEvent(report.OnStartReport, &report, false);
                bool proceed = true;
                runDialogs(proceed);
                if (proceed) {
                    const std::vector<TpgwReportPage*> pages = reportPages(report);
                    for (TpgwReportPage* page : pages) {
                        store()->AddSourcePage(page);
                        aggregates_->AddAggregates(*page);
                    }
                    SetFinalPass(!DoublePass());
                    SetTotalPages(0);
                    store()->BeginPass();
                    runReportPages();
                    if (DoublePass() && !terminated()) {
                        SetTotalPages(store()->GetCount());
                        store()->ClearFirstPassPages();
                        columnFootersShown_.clear();
                        columnHeadersShown_.clear();
                        pageTotals_.clear();
                        pagesTakenUp_.clear();
                        outlinedPages_.clear();
                        pageColumnsTops_.clear();
                        aggregates_->ResetForSecondPass();
                        rewindLoopedDataSets();
                        SetFinalPass(true);
                        runReportPages();
                    }
                    result = true;
                }
            } catch (...) {
                report.CallScriptEvent(report.OnStopReport, &report, false);
                throw;
            }
            report.CallScriptEvent(report.OnStopReport, &report, false);
        }
    } catch (...) {
        leave();
        throw;
    }
    leave();
    return result;
}

void TpgwEngine::rewindLoopedDataSets() {
    // The headers at the first page's start print before the record loops open their data sets
    // again: at their first records, as in a single pass, they name the rows below them.
    std::vector<TpgwDataSet*> done;
    for (TpgwDataBand* band : loopedBands_) {
        TpgwDataSet* ds = band->DataSet();
        if (!ds || std::find(done.begin(), done.end(), ds) != done.end()) continue;
        done.push_back(ds);
        ds->First();
    }
}

void TpgwEngine::runDialogs(bool& proceed) {
    TpgwReport& report = *Report();
    if (!report.OnRunDialogs.empty()) {
        std::vector<Variant> params{Variant(true)};
        report.CallScriptEventWithParams(report.OnRunDialogs, params, false);
        proceed = params[0].IsNull() || params[0].IsEmpty() || params[0].AsBool();
        return;
    }
    for (TpgwComponent* child : report.Objects()) {
        auto* page = ObjectAs<TpgwDialogPage>(child);
        // A page without controls has nothing to ask.
        if (!page || !page->Visible() || !page->HasControls()) continue;
        int modalResult = 0;
        if (OnShowDialogPage) {
            page->Form()->SetBorderStyle(page->BorderStyle());
            OnShowDialogPage(child, modalResult);
        } else {
            modalResult = page->ShowModal();
        }
        if (modalResult == 2) {
            proceed = false;
            return;
        }
    }
}

void TpgwEngine::runReportPages() {
    TpgwReport& report = *Report();
    const std::vector<TpgwReportPage*> pages = reportPages(report);
    auto pageLoop = [&] {
        // Each record of the report's data set starts its own run of pages.
        firstPageOfRecord_ = true;
        for (TpgwReportPage* page : pages) {
            page_ = page;
            if (!page->BelongsToSubreport() && page->Visible()) runPage(page);
            if (terminated()) break;
            firstPageOfRecord_ = false;
        }
    };
    if (TpgwDataSet* ds = report.DataSet()) {
        ds->First();
        while (!ds->Eof() && !terminated()) {
            pageLoop();
            ds->Next();
        }
    } else {
        pageLoop();
    }
}

void TpgwEngine::runPage(TpgwReportPage* page) {
    TpgwReport& report = *Report();
    page_ = page;
    if (page->BelongsToSubreport()) {
        RunDataBands(page);
        return;
    }
    nothingOutputYet_ = true;
    report.CallScriptEvent(page->OnBeforePrint, page, false);
    if (TpgwDataSet* ds = page->DataSet()) {
        ds->First();
        while (!ds->Eof() && !terminated()) {
            runRepetition();
            ds->Next();
        }
    } else {
        for (int i = 0; i < page->PageCount() && !terminated(); ++i)
            runRepetition();
    }
    report.CallScriptEvent(page->OnAfterPrint, page, false);
}

void TpgwEngine::runRepetition() {
    TpgwReport& report = *Report();
    if (!HasDetailData(page_, report.EngineOptions()->PrintIfEmpty())) return;
    startPage();
    showPageObjects();
    if (report.OnManualBuild)
        report.OnManualBuild(page_);
    else if (!page_->OnManualBuild.empty())
        report.CallScriptEvent(page_->OnManualBuild, page_, false);
    else
        RunDataBands(page_);
    onLastPage_ = true;
    fixEndlessPageSize(false);
    EndPage();
    onLastPage_ = false;
}

void TpgwEngine::showPageObjects() {
    std::vector<TpgwComponent*> objects;
    for (TpgwComponent* child : page_->Objects())
        if (!ObjectAs<TpgwBand>(child)) objects.push_back(child);
    if (objects.empty()) return;
    TpgwNullBand holder(nullptr);
    holder.SetParentLink(page_);
    holder.SetBounds(0, 0, PageWidth(), PageHeight());
    // The objects stay the page's: the band only lends them its list while it is shown.
    holder.SetObjectList(objects);
    const double y = CurY();
    try {
        holder.AlignChildren();
        ShowBand(&holder);
    } catch (...) {
        holder.ReleaseObjectList(page_);
        SetCurY(y);
        throw;
    }
    holder.ReleaseObjectList(page_);
    SetCurY(y);
}

void TpgwEngine::fixEndlessPageSize(bool afterSummary) {
    if (!page_->EndlessHeight() && !page_->EndlessWidth()) return;
    double width = page_->EndlessWidth() || afterSummary
                       ? mm(page_->LeftMargin()) + PageWidth() + mm(page_->RightMargin())
                       : mm(page_->PaperWidth());
    double height = mm(page_->PaperHeight());
    if (page_->EndlessHeight() || afterSummary) {
        if (!afterSummary) SetPageHeight(FooterHeight() + CurY());
        height = mm(page_->TopMargin()) + PageHeight() + mm(page_->BottomMargin());
    }
    store()->UpdatePageDimensions(page_, height, width);
}

// ---- pages -------------------------------------------------------------------------------------

void TpgwEngine::startPage() {
    auto* title = page_->FirstBandOfClass(TpgwReportTitle::StaticClass());
    auto* header = page_->FirstBandOfClass(TpgwPageHeader::StaticClass());
    headerList_.Clear();
    if (page_->TitleBeforeHeader()) {
        headerList_.Add(title, false, 0);
        headerList_.Add(header, false, 0);
    } else {
        headerList_.Add(header, false, 0);
        headerList_.Add(title, false, 0);
    }
    SetPageHeight(mm(page_->PaperHeight()) - mm(page_->TopMargin()) - mm(page_->BottomMargin()));
    SetPageWidth(mm(page_->PaperWidth()) - mm(page_->LeftMargin()) - mm(page_->RightMargin()));
    SetCurX(0);
    SetCurY(0);
    SetCurColumn(1);
    pageOriginX_ = 0;
    verticalOwnerBand_ = nullptr;
    onFirstPage_ = true;
    onLastPage_ = false;
    if (TpgwOutline* o = outline()) o->LevelRoot();
    if (page_->ResetPageNumbers()) store()->ResetLogicalPageNumber();

    if (store()->GetCount() > 0 && page_->PrintOnPreviousPage()) {
    regionStart_ = {};
        store()->CurPage = store()->GetCount() - 1;
        SetCurY(store()->GetLastY(0));
        headerList_.Remove(title);
        ShowBandOfClass(TpgwReportTitle::StaticClass());
    } else {
        beginOutputPage();
    }
    if (firstPageOfRecord_) store()->RunFirstPage = store()->CurPage;
    columnsTopY_ = CurY();
    ShowBandOfClass(TpgwColumnHeader::StaticClass());
    headerList_.Add(page_->FirstBandOfClass(TpgwColumnHeader::StaticClass()), false, 0);
    headerList_.Remove(title);
    outlinedPages_.insert(store()->CurPage);
    addPageOutline();
}

void TpgwEngine::addPageOutline() {
    if (page_->OutlineText().empty()) return;
    TpgwOutline* o = outline();
    if (!o) return;
    TpgwReport& report = *Report();
    const std::string saved = report.ActiveObjectName();
    report.SetActiveObjectName(page_->Name());
    try {
        o->LevelRoot();
        o->AddItem(report.Calc(page_->OutlineText()).AsString(), 0);
    } catch (...) {
        report.SetActiveObjectName(saved);
        throw;
    }
    report.SetActiveObjectName(saved);
}

void TpgwEngine::beginOutputPage() {
    reservedFooterHeight_ = 0;
    const bool existing =
        store()->PageAddMode == pamWriteOver && store()->CurPage + 1 < store()->GetCount();
    store()->AddPage(page_);
    const int outputPage = store()->CurPage;
    if (existing) takeUpPage(outputPage);
    // A page another subreport began holds its rows: they count as its content.
    regionStart_ = {outputPage, CurColumn(), 0};
    SetCurY(0);
    const double x = CurX();
    // A subreport running on beside another comes to pages the other began: they hold the
    // overlay already. It belongs to the page, not to the subreport's column.
    auto* overlay = static_cast<TpgwOverlay*>(page_->FirstBandOfClass(TpgwOverlay::StaticClass()));
    if (overlay && !overlay->PrintOnTop() && !store()->BandExists(overlay)) {
        SetCurX(0);
        ShowBand(overlay);
        SetCurX(x);
        SetCurY(0);
    }
    columnsTopY_ = 0;
    TpgwHeaderListItem title;
    // The header a title printed above itself: the list goes on after it.
    int shownUpTo = -1;
    // Showing a header may change the list (a title's item empties itself): walk a copy.
    for (int i = 0; i < headerList_.Count(); ++i) {
        if (i <= shownUpTo) continue;
        TpgwHeaderListItem item = headerList_.Items(i);
        const bool isTitle = item.Band && ObjectAs<TpgwReportTitle>(item.Band);
        if (isTitle) headerList_.Items(i).Band = nullptr;
        // A title above the page header runs its subreports below that header: run on to the
        // next page first, they would leave this one without it.
        int follows = -1;
        for (int j = i + 1; isTitle && follows < 0 && j < headerList_.Count(); ++j)
            if (headerList_.Items(j).Band) follows = j;
        const bool headerFollows = follows >= 0;
        if (headerFollows) {
            deferSubreportsOf_ = item.Band;
            subreportsDeferred_ = false;
            titleAboveHeader_ = item.Band;
            headerBelowTitle_ = headerList_.Items(follows);
            headerShownFirst_ = false;
        }
        try {
            reprintHeader(item);
        } catch (...) {
            if (headerFollows) {
                deferSubreportsOf_ = nullptr;
                titleAboveHeader_ = nullptr;
            }
            throw;
        }
        if (headerFollows) {
            deferSubreportsOf_ = nullptr;
            titleAboveHeader_ = nullptr;
            if (subreportsDeferred_) title = item;
            if (headerShownFirst_) shownUpTo = follows;
        }
        // A title whose subreports ran on to another page: that page's start has printed the
        // rest of the list already, above them.
        if (store()->CurPage != outputPage) break;
    }
    if (title.Band && store()->CurPage == outputPage) {
        subreportsDeferred_ = false;
        // They keep their places to each other, the highest just below the header.
        double highest = -1;
        for (TpgwComponent* object : title.Band->Objects())
            if (auto* sub = ObjectAs<TpgwSubreport>(object);
                sub && sub->Visible() && !printsOnBand(title.Band, sub) &&
                (highest < 0 || sub->Top() < highest))
                highest = sub->Top();
        SetCurX(title.X);
        runSubreports(title.Band, CurY() - std::max(highest, 0.0));
    }
    // A title's subreport may have run on into a later column: what follows starts there, not
    // back in the first column over its rows.
    SetCurX(CurColumn() > 1 && page_->Columns() > 1 ? pageOriginX_ + columnOffset(CurColumn() - 1)
                                                    : x);
    processMessages();
}

void TpgwEngine::reprintHeader(TpgwHeaderListItem item) {
    TpgwBand* band = item.Band;
    if (!band || band == newPageBand_) return;
    SetCurX(item.X);
    bool childOnly = false;
    if (auto* header = ObjectAs<TpgwPageHeader>(band);
        header && onFirstPage_ && !header->PrintOnFirstPage()) {
        if (!header->PrintChildIfInvisible()) return;
        childOnly = true;
    }
    const bool isHeader = ObjectAs<TpgwHeader>(band) != nullptr;
    if (!keepFooter_ && ((isHeader && keepHeader_) || item.InKeep)) return;
    if (isHeader && (suppressHeaders_ || band == breakingBand_)) return;

    const int line = LineValue, running = RunningLineValue;
    const bool reprinting = reprintingHeaders_, fromHeader = callFromPageHeader_;
    band->Overflow = true;
    LineValue = band->RunRecordNo;
    RunningLineValue = band->RepeatRecordNo;
    reprintingHeaders_ = true;
    callFromPageHeader_ = ObjectAs<TpgwPageHeader>(band) != nullptr;
    auto restore = [&] {
        band->Overflow = false;
        LineValue = line;
        RunningLineValue = running;
        reprintingHeaders_ = reprinting;
        callFromPageHeader_ = fromHeader;
    };
    try {
        if (childOnly)
            ShowBand(band->Child());
        else
            ShowBand(band);
        // Below the title when that came first, and below the header's child chain: where the
        // later columns start.
        if (ObjectAs<TpgwPageHeader>(band)) columnsTopY_ = CurY();
        if (ObjectAs<TpgwReportTitle>(band) && nothingOutputYet_) nothingOutputYet_ = false;
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TpgwEngine::showHeaderAboveTitle(TpgwBand* title) {
    titleAboveHeader_ = nullptr;
    headerShownFirst_ = true;
    // Below the header already, its subreports need not wait for it.
    if (deferSubreportsOf_ == title) deferSubreportsOf_ = nullptr;
    const double x = CurX();
    reprintHeader(headerBelowTitle_);
    SetCurX(x);
    activeBand_ = title;
}

void TpgwEngine::EndPage() {
    if (!summaryAtEndPage_) showColumnFooter();
    // A summary that does not fit the last page's last column ends that page: the page after it
    // starts at its first column like any other.
    if (!onLastPage_ || summaryAtEndPage_) {
        SetCurX(pageOriginX_);
        SetCurColumn(1);
    }
    if (onLastPage_ && !summaryAtEndPage_) {
        TpgwBand* summary = page_->FirstBandOfClass(TpgwReportSummary::StaticClass());
        // The summary is as wide as the page: in a later column it keeps to the paper, and
        // where its objects would not, it starts at the first column below all the columns.
        const double width = summary ? summary->Width() : 0;
        summaryWidth_ = width;
        if (summary && CurColumn() > 1) {
            if (summaryFitsColumn(CurX() - pageOriginX_)) {
                fitSummaryToColumn();
            } else {
                SetCurY(std::max(CurY(), store()->GetLastY(0)));
                SetCurX(pageOriginX_);
                SetCurColumn(1);
            }
        }
        summaryAtEndPage_ = true;
        try {
            const double before = CurY();
            ShowBand(summary);
            if (summary) summary->SetWidth(width);
            if (summary && page_->EndlessHeight()) {
                SetPageHeight(PageHeight() + CurY() - before);
                fixEndlessPageSize(true);
            }
        } catch (...) {
            if (summary) summary->SetWidth(width);
            summaryAtEndPage_ = false;
            throw;
        }
        summaryAtEndPage_ = false;
    }
    if (TpgwBand* footer = page_->FirstBandOfClass(TpgwPageFooter::StaticClass())) {
        auto* pf = static_cast<TpgwPageFooter*>(footer);
        SetCurY(PageHeight() - footer->Height());
        reservedFooterHeight_ =
            onLastPage_ && pf->PrintOnLastPage() && !summaryAtEndPage_ ? footer->Height() : 0;
        showFixedBand(footer);
    }
    auto* overlay = static_cast<TpgwOverlay*>(page_->FirstBandOfClass(TpgwOverlay::StaticClass()));
    if (overlay && overlay->PrintOnTop()) {
        SetCurY(0);
        showFixedBand(overlay);
    }
    onFirstPage_ = false;
    // The preview shows each page once it is finished.
    Report()->StepProgress(ptRunning, store()->CurPage + 1);
}

void TpgwEngine::showFixedBand(TpgwBand* band) {
    bool dropped = false;
    try {
        const double designHeight = band->Height();
        PrepareBand(band);
        // A page footer grown by its rows or text still ends at the page's foot.
        if (ObjectAs<TpgwPageFooter>(band) && band->Height() > designHeight)
            SetCurY(std::max(PageHeight() - band->Height(), 0.0));
        if (band->Visible()) {
            band->SetLeft(0);
            band->SetTop(CurY());
            if (auto* pf = ObjectAs<TpgwPageFooter>(band)) {
                if (onFirstPage_ && onLastPage_)
                    dropped = !pf->PrintOnFirstPage() && !pf->PrintOnLastPage();
                else
                    dropped = (onFirstPage_ && !pf->PrintOnFirstPage()) ||
                              (onLastPage_ && !pf->PrintOnLastPage() && !summaryAtEndPage_);
            }
            if (!dropped) {
                const bool footer = ObjectAs<TpgwPageFooter>(band) != nullptr;
                if (!store()->BandExists(band)) {
                    store()->AddObject(band);
                } else if (footer && pagesTakenUp_.count(store()->CurPage)) {
                    // Printed when output first left the page; it counts what came since.
                    store()->RemoveBand(band);
                    store()->AddObject(band);
                }
                SetCurY(CurY() + band->Height());
            }
        }
    } catch (...) {
        FinishBand(band);
        throw;
    }
    FinishBand(band);
    if (ObjectAs<TpgwPageFooter>(band))
        pageTotals_[store()->CurPage] = aggregates_->PageFooterTotals();
    // A dropped page footer keeps its totals for the next page.
    if (!dropped) aggregates_->Reset(band);
}

void TpgwEngine::showColumnFooter() {
    TpgwBand* footer = page_->FirstBandOfClass(TpgwColumnFooter::StaticClass());
    if (!footer) return;
    double y = CurY();
    // Room left empty below a table shorter than its box may run past the column's foot: the
    // footer stays at the foot, above the page footer.
    if (!page_->EndlessHeight()) y = std::min(y, PageHeight() - FooterHeight());
    // The foot of the band whose subreports run beside it, unless its kept block was just cut
    // from the column to move on.
    const bool bandCut = keepActive_ && sideBlock_ != 0 && sideBlock_ == keepSerial_;
    if (!bandCut && sideFloor_.Page == store()->CurPage && sideFloor_.Column == CurColumn())
        y = std::max(y, sideFloor_.Y);
    // Subreports side by side that both run on end the same columns, each in its turn.
    const auto [shown, first] =
        columnFootersShown_.insert({{footer, store()->CurPage, CurColumn()}, 0});
    if (!first) {
        // Nothing printed after it (a summary moving on from the column): it stays right below
        // the rows, where lowering it by its own height could run past the page's foot.
        if (shown->second != store()->GetCurPosition()) lowerColumnFooter(y);
        return;
    }
    // One that ended in this column before another left it may have printed lower there.
    if (sideFloor_.Page >= 0) {
        const auto [left, right] = columnRange(CurColumn());
        y = std::max(y, store()->GetColumnLastY(left, right));
    }
    SetCurY(y);
    try {
        PrepareBand(footer);
        if (footer->Visible()) {
            footer->SetLeft(CurX() - pageOriginX_);
            footer->SetTop(CurY());
            store()->AddObject(footer);
            shown->second = store()->GetCurPosition();
            SetCurY(CurY() + footer->Height());
        }
    } catch (...) {
        FinishBand(footer);
        throw;
    }
    FinishBand(footer);
    aggregates_->Reset(footer);
}

void TpgwEngine::lowerColumnFooter(double y) {
    TpgwBand* footer = page_ ? page_->FirstBandOfClass(TpgwColumnFooter::StaticClass()) : nullptr;
    if (!footer || !columnFootersShown_.count({footer, store()->CurPage, CurColumn()})) return;
    const auto [left, right] = columnRange(CurColumn());
    store()->LowerBand(footer, left - 0.001, right - 0.001, y);
}

void TpgwEngine::TakeColumnsAbove(double right, double bottom) {
    if (!page_ || page_->Columns() < 2 ||
        right - pageOriginX_ <= columnRange(CurColumn()).second + 0.01)
        return;
    columnsTopY_ = std::max(columnsTopY_, bottom);
}

std::pair<double, double> TpgwEngine::columnRange(int column) {
    return {page_->Columns() > 1 ? columnOffset(column - 1) : 0,
            column < page_->Columns() ? columnOffset(column) : HUGE_VAL};
}

// ---- breaks ------------------------------------------------------------------------------------

void TpgwEngine::cutKeptBlock() {
    if (keepFooter_) aggregates_->Undo(keepStartBand_);
    keptMove_.FromPage = store()->CurPage;
    keptMove_.FromColumn = CurColumn();
    keptMove_.FromY = CurY();
    store()->CutObjects(keepStartObject_);
    if (page_->Columns() <= 1) {
        SetCurY(store()->GetLastY(0));
        return;
    }
    // What stays ends the block's column: the columns beside it may reach lower, and its
    // footer goes below its own last band. Subreports side by side share the page's columns.
    const int column = CurColumn();
    const double right = column < page_->Columns() ? columnOffset(column) : HUGE_VAL;
    SetCurY(store()->GetColumnLastY(columnOffset(column - 1), right));
}

void TpgwEngine::moveKeptBlock(double x) {
    aggregates_->EndKeep();
    keptMove_.Serial = keepSerial_;
    keptMove_.Page = store()->CurPage;
    keptMove_.Column = CurColumn();
    store()->PasteObjects(x, CurY(), keptMove_.Dx, keptMove_.Dy);
    const int top = static_cast<int>(RoundHalfEven(CurY()));
    if (TpgwOutline* o = outline()) {
        if (keepStartOutline_)
            o->ShiftItems(keepStartOutline_, top, store()->CurPage);
        else
            o->ShiftChildren(keepStartOutlineParent_, 0, top, store()->CurPage);
    }
    store()->ShiftAnchors(keepStartAnchor_, top, store()->CurPage);
    // Rows of a subreport beside a band of the block broke it: they go on from where they were,
    // moved along, not below all the block holds (the band's foot, the other subreport's rows).
    if (sideBlock_ == keepSerial_)
        SetCurY(keptMove_.FromY + keptMove_.Dy);
    else
        SetCurY(store()->GetLastY(x));
    if (keepFooter_) aggregates_->AddValue(keepStartBand_, 0);
}

void TpgwEngine::breakFor(TpgwBand* band, const std::function<void()>& step) {
    breakingBand_ = band;
    try {
        step();
    } catch (...) {
        breakingBand_ = nullptr;
        throw;
    }
    breakingBand_ = nullptr;
}

void TpgwEngine::NewPage() {
    // The block moves only when the band that broke the page fits below it there.
    if (keepStartBand_ && keepActive_ &&
        CurY() - keepStartY_ + std::max(keepStartBand_->Height(), comingHeight_) >
            PageHeight() - FooterHeight()) {
        // The block would not fit an empty page either: it stays where it is, and its headers
        // repeat on the new page like any others.
        keepActive_ = false;
        headerList_.LeaveKeep();
        aggregates_->EndKeep();
    }
    if (keepActive_) cutKeptBlock();
    pageColumnsTops_[store()->CurPage] = columnsTopY_;
    breakFor(activeBand_, [this] {
        EndPage();
        beginOutputPage();
    });
    if (keepActive_) moveKeptBlock(0);
    keepActive_ = false;
    headerList_.LeaveKeep();
    keepHeader_ = false;
    keepStartY_ = 0;
    // A subreport beside another comes to pages that one began: they have their entry.
    if (outlinedPages_.insert(store()->CurPage).second) addPageOutline();
    // A summary moved on from a later column starts the page at its first: as wide as it is.
    if (summaryAtEndPage_) fitSummaryToColumn();
}

void TpgwEngine::takeUpPage(int page) {
    auto it = pageTotals_.find(page);
    if (it == pageTotals_.end()) return;
    aggregates_->SetPageFooterTotals(it->second);
    pagesTakenUp_.insert(page);
}

bool TpgwEngine::reprintPageFooter() {
    TpgwBand* footer = page_ ? page_->FirstBandOfClass(TpgwPageFooter::StaticClass()) : nullptr;
    if (!footer || !pagesTakenUp_.count(store()->CurPage) || !store()->BandExists(footer))
        return false;
    const double y = CurY();
    const bool first = onFirstPage_, last = onLastPage_;
    // Its first-page and last-page rules were met when it was printed.
    onFirstPage_ = false;
    onLastPage_ = false;
    auto restore = [&] {
        SetCurY(y);
        onFirstPage_ = first;
        onLastPage_ = last;
    };
    try {
        SetCurY(PageHeight() - footer->Height());
        showFixedBand(footer);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

void TpgwEngine::returnToPage(int page) {
    const int from = store()->CurPage;
    if (page == from) return;
    if (!reprintPageFooter()) pageTotals_[from] = aggregates_->PageFooterTotals();
    pageColumnsTops_[from] = columnsTopY_;
    store()->CurPage = page;
    takeUpPage(page);
    if (auto it = pageColumnsTops_.find(page); it != pageColumnsTops_.end())
        columnsTopY_ = it->second;
}

void TpgwEngine::NewColumn() {
    // A summary whose objects would run past the paper from the next column starts a new page,
    // and so does one whose piece here already lies over that column.
    if (CurColumn() >= page_->Columns() || nextColumnHasNoRoom() ||
        (summaryAtEndPage_ &&
         (!summaryFitsColumn(columnOffset(CurColumn())) || summaryCoversNextColumn()))) {
        NewPage();
        return;
    }
    if (keepStartBand_ && keepActive_ && activeBand_ &&
        CurY() - keepStartY_ + activeBand_->Height() >
            PageHeight() - FooterHeight() - columnsTopY_) {
        // Moved along with the band that broke it, the block would run past the foot of the
        // next column too: it stays where it is, as on a page.
        keepActive_ = false;
        headerList_.LeaveKeep();
        aggregates_->EndKeep();
    }
    if (keepActive_) cutKeptBlock();
    breakFor(activeBand_, [this] {
        showColumnFooter();
        nextColumn();
    });
    if (keepActive_) moveKeptBlock(CurX() - pageOriginX_ + keepStartOriginX_);
    keepActive_ = false;
    headerList_.LeaveKeep();
    keepHeader_ = false;
    if (summaryAtEndPage_) fitSummaryToColumn();
}

bool TpgwEngine::nextColumnHasNoRoom() {
    // A column that begins below something spanning the columns (a cross-tab's strip, a wide
    // title) may have no room left for the headers it prints at its top: they would print past
    // its foot. The column header that moves on when first shown is one of them.
    double top = columnsTopY_ + repeatedColumnHeadersHeight();
    // The active band may be one of a run gone by: it is only compared.
    TpgwBand* header = page_->FirstBandOfClass(TpgwColumnHeader::StaticClass());
    if (header && header == activeBand_) top += header->Height();
    return top > PageHeight() - FooterHeight() + 0.01;
}

double TpgwEngine::repeatedColumnHeadersHeight() {
    // What nextColumn prints again at the column's top, as tall as it stands now.
    double height = 0;
    for (int i = 0; i < headerList_.Count(); ++i) {
        const TpgwHeaderListItem item = headerList_.Items(i);
        TpgwBand* band = item.Band;
        if (!band || ObjectAs<TpgwPageHeader>(band) || band == activeBand_ || item.InKeep ||
            (keepHeader_ && ObjectAs<TpgwHeader>(band)))
            continue;
        for (TpgwBand* b = band; b; b = b->Child()) {
            if (b->Visible())
                height += b->Height();
            else if (!b->PrintChildIfInvisible())
                break;
        }
    }
    return height;
}

void TpgwEngine::fitSummaryToColumn() {
    if (TpgwBand* summary = page_->FirstBandOfClass(TpgwReportSummary::StaticClass()))
        summary->SetWidth(std::min(summaryWidth_, PageWidth() - (CurX() - pageOriginX_)));
}

bool TpgwEngine::summaryCoversNextColumn() {
    TpgwBand* summary = page_->FirstBandOfClass(TpgwReportSummary::StaticClass());
    return summary && store()->BandExists(summary) &&
           CurX() - pageOriginX_ + summary->Width() > columnOffset(CurColumn()) + 0.01;
}

bool TpgwEngine::summaryFitsColumn(double offset) {
    TpgwBand* summary = page_->FirstBandOfClass(TpgwReportSummary::StaticClass());
    double right = 0;
    for (TpgwComponent* object : summary ? summary->Objects() : std::vector<TpgwComponent*>{})
        right = std::max(right, object->Left() + object->Width());
    return offset + right <= PageWidth() + 0.01;
}

double TpgwEngine::columnOffset(int index) {
    TStrings* positions = page_->ColumnPositions();
    // A list shorter than the columns places the rest at even steps of the column width.
    return index < positions->Count() ? mm(ParseFloatValue(positions->Strings(index)))
                                      : index * mm(page_->ColumnWidth());
}

void TpgwEngine::nextColumn() {
    SetCurColumn(CurColumn() + 1);
    const double offset = columnOffset(CurColumn() - 1);
    regionStart_ = {store()->CurPage, CurColumn(), store()->GetCurPosition()};
    SetCurY(columnsTopY_);
    for (int i = 0; i < headerList_.Count(); ++i) {
        TpgwHeaderListItem item = headerList_.Items(i);
        TpgwBand* band = item.Band;
        // A data band's header kept with its first record comes along with it, as on a new
        // page; the group headers around it are repeated above it all the same.
        if (!band || ObjectAs<TpgwPageHeader>(band) || band == breakingBand_ || item.InKeep ||
            (keepHeader_ && ObjectAs<TpgwHeader>(band)))
            continue;
        SetCurX(item.X + offset);
        for (TpgwBand* b = band; b;) {
            b->Overflow = true;
            try {
                PrepareBand(b);
                b->SetLeft(CurX());
                b->SetTop(CurY());
                if (b->Visible()) {
                    // A subreport beside another comes to a column that one began: the headers
                    // there are printed; its own start below them all the same.
                    if (columnHeadersShown_.insert({b, store()->CurPage, CurColumn()}).second)
                        store()->AddObject(b);
                    SetCurY(CurY() + b->Height());
                }
            } catch (...) {
                b->Overflow = false;
                FinishBand(b);
                throw;
            }
            b->Overflow = false;
            FinishBand(b);
            if (!b->Visible() && !b->PrintChildIfInvisible()) break;
            b = b->Child();
        }
    }
    SetCurX(pageOriginX_ + offset);
}

// ---- sizes -------------------------------------------------------------------------------------

void TpgwEngine::ShowBandOfClass(const TClassInfo& bandClass) {
    if (!page_) return;
    if (TpgwBand* band = page_->FirstBandOfClass(bandClass)) ShowBand(band);
}

double TpgwEngine::HeaderHeight() {
    double height = 0;
    for (const TClassInfo* cls : {&TpgwColumnHeader::StaticClass(), &TpgwPageHeader::StaticClass()})
        for (TpgwBand* b = page_ ? page_->FirstBandOfClass(*cls) : nullptr; b; b = b->Child())
            height += b->Height();
    return height;
}

double TpgwEngine::FooterHeight() {
    double height = 0;
    if (!page_) return height;
    if (TpgwBand* b = page_->FirstBandOfClass(TpgwColumnFooter::StaticClass())) height += b->Height();
    if (TpgwBand* b = page_->FirstBandOfClass(TpgwPageFooter::StaticClass())) height += b->Height();
    return height;
}

double TpgwEngine::FreeSpace() {
    if (page_ && page_->EndlessHeight()) return 1000000;
    return PageHeight() - (reservedFooterHeight_ != 0 ? reservedFooterHeight_ : FooterHeight()) -
           CurY();
}

Variant TpgwEngine::GetAggregateValue(const std::string& name, const std::string& expression,
                                      TpgwComponent* band, int flags) {
    return aggregates_->GetValue(activeBand_, CurVColumn(), name, expression, band, flags);
}

void TpgwEngine::AddAnchor(const std::string& text) {
    store()->AddAnchor(text);
}

int TpgwEngine::GetAnchorPage(const std::string& text) {
    return store()->GetAnchorPage(text);
}

void InstallEngine() {
    RegisterClasses<TpgwEngine>();
    EngineClass() = [](TpgwReport* report) -> std::unique_ptr<TpgwCustomEngine> {
        return std::make_unique<TpgwEngine>(report);
    };
}
