#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/band_tree.h"
#include "engine/outline.h"
#include "engine/preview_pages.h"
#include "engine/run_breath.h"
#include "platform/core/numbers.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

bool conditionChanged(const Variant& a, const Variant& b) {
    try {
        return VarCompare(a, b) != 0;
    } catch (const std::exception&) {
        return !VarSameValue(a, b);
    }
}

// The band's objects as they stand; events may add or remove some meanwhile.
std::vector<TpgwComponent*> objectsOf(const TpgwBand& band) {
    return band.Objects();
}

} // namespace

TpgwEngine::Chain TpgwEngine::groupChain(TpgwDataBand* band) {
    return band->GroupBand ? band->GroupBand->DependentBands : Chain{};
}

// ---- record loops ------------------------------------------------------------------------------

bool TpgwEngine::HasDetailData(TpgwComponent* bandOrPage, bool force) {
    if (force) return true;
    auto* page = ObjectAs<TpgwReportPage>(bandOrPage);
    auto* band = ObjectAs<TpgwBand>(bandOrPage);
    if (!page && !band) return false;
    const std::vector<TpgwBand*> list = page ? page->DependentBands : band->DependentBands;
    bool result = !page && list.empty();
    for (TpgwBand* sub : list) {
        auto* data = ObjectAs<TpgwDataBand>(sub);
        TpgwDataSet* ds = data ? data->DataSet() : nullptr;
        if (!ds) continue;
        Report()->CallScriptEvent(data->OnMasterDetail, data, false);
        ds->First();
        while (!ds->Eof()) {
            if (HasDetailData(data, data->PrintIfDetailEmpty())) {
                result = true;
                break;
            }
            ds->Next();
        }
    }
    return result;
}

void TpgwEngine::RunDataBands(TpgwComponent* pageOrBand) {
    auto* page = ObjectAs<TpgwReportPage>(pageOrBand);
    auto* owner = ObjectAs<TpgwBand>(pageOrBand);
    if (!page && !owner) return;
    const std::vector<TpgwBand*> list =
        page ? (verticalRun_ ? page->VerticalSubBands : page->DependentBands)
             : owner->DependentBands;
    for (TpgwBand* band : list) {
        auto* data = ObjectAs<TpgwDataBand>(band);
        if (!data || !data->DataSet()) continue;
        processMessages();
        if (terminated()) return;
        runDataBand(data);
        if (terminated()) break;
        nothingOutputYet_ = false;
    }
}

void TpgwEngine::runDataBand(TpgwDataBand* band) {
    TpgwDataSet* ds = band->DataSet();
    const Chain chain = groupChain(band);
    const bool hasGroups = !chain.empty();
    if (std::find(loopedBands_.begin(), loopedBands_.end(), band) == loopedBands_.end())
        loopedBands_.push_back(band);
    ds->First();
    band->RunRecordNo = 1;
    band->RepeatRecordNo = 1;
    band->MoveToColumn(1);
    clearRememberedValues(band);

    bool first = true;
    int footerKeepPosition = 0;
    int rowKeepPosition = 0;
    double rowTop = CurY();
    // The records left out since the last one printed.
    int skipped = 0;
    while (!ds->Eof()) {
        if (HasDetailData(band, band->PrintIfDetailEmpty())) {
            if (first) {
                if (band->KeepHeader() && band->HeaderBand && !nothingOutputYet_) {
                    keepHeader_ = true;
                    StartKeep(band, 0);
                }
                enterHeaderList(band->HeaderBand);
                ShowBand(band->HeaderBand);
                if (band->KeepTogether()) StartKeep(band, 0);
                showGroupHeaders(band, chain, true, 0);
            } else {
                if (band->KeepTogether() && !hasGroups) StartKeep(band, 0);
                checkGroups(band, chain, rowTop, rowKeepPosition, skipped);
            }
            if (band->KeepFooter()) footerKeepPosition = store()->GetCurPosition();
            if (band->Columns() > 1 && band->CurColumn() == 1)
                rowKeepPosition = store()->GetCurPosition();
            rowTop = CurY();
            LineValue = band->RunRecordNo;
            RunningLineValue = band->RepeatRecordNo;
            ShowBand(band);
            for (TpgwComponent* listener : BandShownListeners())
                listener->NotifyBandShown(band);
            if (first && band->KeepHeader() && band->HeaderBand) EndKeep(band);
            bandNameTree_.emplace_back(band->Name(), band->RepeatRecordNo);
            ++band->RunRecordNo;
            ++band->RepeatRecordNo;
            nextColumnRow(band, rowKeepPosition, rowTop);
            const bool outlined =
                !band->OutlineText().empty() && band->Visible() && !verticalRun_;
            addBandOutline(band);
            try {
                RunDataBands(band);
            } catch (...) {
                bandNameTree_.pop_back();
                throw;
            }
            bandNameTree_.pop_back();
            if (outlined) outlineUp();
            first = false;
            skipped = 0;
        } else {
            ++skipped;
        }
        nothingOutputYet_ = false;
        if (band->FooterAfterEach()) ShowBand(band->FooterBand);
        if (band->KeepTogether() && !hasGroups) EndKeep(band);
        ds->Next();
        if ((band->RowCount() != 0 && band->RunRecordNo > band->RowCount()) || terminated())
            break;
    }
    band->MoveToColumn(band->Columns());
    nextColumnRow(band, rowKeepPosition, rowTop);
    if (!first) {
        showGroupFooters(chain, 0, band);
        if (!band->FooterAfterEach() && band->FooterBand) {
            const bool keeping = band->KeepFooter();
            if (keeping) {
                keepFooter_ = true;
                StartKeep(band, footerKeepPosition);
            }
            try {
                ShowBand(band->FooterBand);
            } catch (...) {
                keepFooter_ = false;
                throw;
            }
            if (keeping) {
                EndKeep(band);
                keepFooter_ = false;
            }
        }
        leaveHeaderList(band->HeaderBand);
        if (hasGroups && band->KeepTogether()) EndKeep(band);
    }
}

// ---- groups ------------------------------------------------------------------------------------

void TpgwEngine::showGroupHeaders(TpgwDataBand* band, const Chain& chain, bool initialise,
                                  int from) {
    TpgwReport& report = *Report();
    const int n = static_cast<int>(chain.size());
    for (int i = from; i < n; ++i) {
        TpgwBand* header = chain[static_cast<std::size_t>(i)];
        if (initialise) {
            header->RunRecordNo = 1;
            header->RepeatRecordNo = 1;
            clearRememberedValues(header);
        } else {
            ++header->RunRecordNo;
            if (i + 1 < n) chain[static_cast<std::size_t>(i + 1)]->RunRecordNo = 0;
            ++header->RepeatRecordNo;
        }
    }
    updateDrillDown(band, chain);
    for (int i = from; i < n; ++i) {
        auto* header = static_cast<TpgwGroupHeader*>(chain[static_cast<std::size_t>(i)]);
        LineValue = header->RunRecordNo;
        RunningLineValue = header->RepeatRecordNo;
        report.SetActiveObjectName(header->Name());
        header->LastValue = report.Calc(header->Condition());
        if (header->KeepTogether()) StartKeep(header, 0);
        ShowBand(header);
        addBandOutline(header);
        enterHeaderList(header);
    }
}

void TpgwEngine::checkGroups(TpgwDataBand* band, const Chain& chain, double rowTop,
                             int rowKeepPosition, int skipped) {
    TpgwReport& report = *Report();
    updateDrillDown(band, chain);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        auto* header = static_cast<TpgwGroupHeader*>(chain[i]);
        report.SetActiveObjectName(header->Name());
        const Variant value = report.Calc(header->Condition());
        if (!conditionChanged(value, header->LastValue)) continue;
        band->MoveToColumn(band->Columns());
        nextColumnRow(band, rowKeepPosition, rowTop);
        // The footers print while the group's last record is current: the last one printed,
        // before the records left out for want of detail rows, which may be the next group's.
        TpgwDataSet* ds = band->DataSet();
        int steppedBack = 0;
        try {
            for (; steppedBack <= skipped; ++steppedBack) ds->Prior();
        } catch (const std::exception&) {
        }
        showGroupFooters(chain, static_cast<int>(i), band);
        for (int k = 0; k < steppedBack; ++k) ds->Next();
        showGroupHeaders(band, chain, false, static_cast<int>(i));
        band->RunRecordNo = 1;
        clearRememberedValues(band);
        break;
    }
}

void TpgwEngine::showGroupFooters(const Chain& chain, int from, TpgwDataBand* band) {
    for (int i = static_cast<int>(chain.size()) - 1; i >= from; --i) {
        TpgwBand* header = chain[static_cast<std::size_t>(i)];
        if (TpgwBand* footer = header->FooterBand) {
            auto* groupFooter = ObjectAs<TpgwGroupFooter>(footer);
            if (groupFooter && groupFooter->HideIfSingleDataRecord() && band->RunRecordNo < 3)
                aggregates_->Reset(footer);
            else
                ShowBand(footer);
        }
        if (!header->OutlineText().empty()) outlineUp();
        leaveHeaderList(header);
        if (static_cast<TpgwGroupHeader*>(header)->KeepTogether()) EndKeep(header);
    }
}

void TpgwEngine::updateDrillDown(TpgwDataBand* band, const Chain& chain) {
    if (chain.empty()) return;
    TpgwReport& report = *Report();
    const bool childrenFollow = !static_cast<TpgwGroupHeader*>(chain[0])->ShowChildIfDrillDown();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        auto* header = static_cast<TpgwGroupHeader*>(chain[i]);
        if (!header->DrillDown()) continue;
        std::string name;
        for (const auto& [bandName, line] : bandNameTree_)
            name += bandName + "." + std::to_string(line) + ".";
        name += header->Name() + "." + std::to_string(header->RepeatRecordNo);
        header->SetDrillName(name);
        bool expanded = report.ExpandedDrillDowns().IndexOf(name) >= 0;
        if (header->ExpandDrillDown()) expanded = !expanded;
        if (childrenFollow && header->Child()) header->Child()->SetVisible(expanded);
        for (std::size_t j = i + 1; j < chain.size(); ++j) {
            chain[j]->SetVisible(expanded);
            if (chain[j]->FooterBand) chain[j]->FooterBand->SetVisible(expanded);
        }
        band->SetVisible(expanded);
        if (!header->ShowFooterIfDrillDown() && header->FooterBand)
            header->FooterBand->SetVisible(expanded);
        if (!expanded) break;
    }
}

void TpgwEngine::enterHeaderList(TpgwBand* header) {
    if (!header) return;
    bool reprint = false;
    if (auto* h = ObjectAs<TpgwHeader>(header)) reprint = h->ReprintOnNewPage();
    auto* group = ObjectAs<TpgwGroupHeader>(header);
    if (group) reprint = group->ReprintOnNewPage();
    if (!reprint) return;
    if (header->Vertical())
        verticalHeaderList_.push_back(header);
    else
        headerList_.Add(header, keepActive_ && group, pageOriginX_);
}

void TpgwEngine::leaveHeaderList(TpgwBand* header) {
    if (!header) return;
    headerList_.Remove(header);
    auto it = std::find(verticalHeaderList_.begin(), verticalHeaderList_.end(), header);
    if (it != verticalHeaderList_.end()) verticalHeaderList_.erase(it);
}

// ---- band columns ------------------------------------------------------------------------------

void TpgwEngine::nextColumnRow(TpgwDataBand* band, int rowKeepPosition, double rowTop) {
    if (band->Columns() < 2 || verticalRun_) return;
    band->ColumnRowBottom = std::max(band->ColumnRowBottom, CurY());
    if (band->CurColumn() < band->Columns()) {
        SetCurY(rowTop);
    } else if (band->ColumnRowBottom <= PageHeight() - FooterHeight() || page_->EndlessHeight()) {
        SetCurY(band->ColumnRowBottom);
    } else if (keepActive_) {
        NewColumn();
    } else {
        const double rowHeight = band->ColumnRowBottom - rowTop;
        store()->CutObjects(rowKeepPosition);
        NewColumn();
        store()->PasteObjects(CurX(), CurY());
        SetCurY(CurY() + rowHeight);
    }
    if (band->Visible()) band->MoveToColumn(band->CurColumn() + 1);
}

// ---- outline -----------------------------------------------------------------------------------

void TpgwEngine::addBandOutline(TpgwBand* band) {
    if (band->OutlineText().empty() || !band->Visible() || verticalRun_) return;
    TpgwOutline* o = outline();
    if (!o) return;
    const double h = band->Stretched() ? band->HeightAfterStretch : band->Height();
    const std::string text = Report()->Calc(band->OutlineText()).AsString();
    o->AddItem(text, static_cast<int>(RoundHalfEven(CurY() - h)));
}

void TpgwEngine::outlineUp() {
    if (TpgwOutline* o = outline()) o->LevelUp();
}

// ---- one band ----------------------------------------------------------------------------------

void TpgwEngine::ShowBand(TpgwComponent* component) {
    auto* band = ObjectAs<TpgwBand>(component);
    if (!band) return;
    if (band->KeepChild()) StartKeep(band, 0);
    OutputBand(band);
    if (band->Child() && (band->Visible() || band->PrintChildIfInvisible()))
        ShowBand(band->Child());
    if (band->KeepChild()) EndKeep(band);
    if (ObjectAs<TpgwDataBand>(band) && band->Vertical()) aggregates_->AddValue(band, 0);
}

void TpgwEngine::OutputBand(TpgwBand* band) {
    if (band->HasVerticalBands) prepareVerticalBands(band);
    if (band->Vertical()) {
        showVerticalBand(band);
        return;
    }
    auto* data = ObjectAs<TpgwDataBand>(band);
    auto* group = ObjectAs<TpgwGroupHeader>(band);
    if (!reprintingHeaders_ && band->Visible() && band->StartNewPage() && !outputCollector_ &&
        ((!data && !group) || band->RunRecordNo != 1)) {
        newPageBand_ = band;
        if (group && group->ResetPageNumbers()) store()->ResetLogicalPageNumber();
        try {
            NewPage();
        } catch (...) {
            newPageBand_ = nullptr;
            throw;
        }
        newPageBand_ = nullptr;
    }

    const bool master = band == verticalOwnerBand_;
    // The bands an object of this one shows while it is prepared have their own record.
    struct OwnOutputScope {
        TpgwEngine& engine;
        OwnOutput outer;
        explicit OwnOutputScope(TpgwEngine& e) : engine(e), outer(e.ownOutput_) {
            e.ownOutput_ = {};
        }
        ~OwnOutputScope() { engine.ownOutput_ = outer; }
    } ownScope(*this);
    // Collected output (a subreport printed on its parent) and vertical bands place their
    // pieces themselves.
    if (!outputCollector_ && !band->HasVerticalBands) ownOutput_.Band = band;
    // The band's objects while a part of them printed before an object's own output.
    std::vector<TpgwComponent*> all;
    bool placedBeside = false;
    ClosingPiece closing;
    try {
        PrepareBand(band);
        band->HeightAfterStretch = band->Height();
        if (ownOutput_.Object && band->Visible()) {
            all = band->Objects();
            placedBeside = !ownOutput_.Above.empty();
            std::vector<TpgwComponent*> rest;
            for (TpgwComponent* object : all)
                if (std::find(ownOutput_.Above.begin(), ownOutput_.Above.end(), object) ==
                    ownOutput_.Above.end())
                    rest.push_back(object);
            band->SetObjectList(rest);
            // What stands beside or below the table follows its end: the rest of the band
            // begins there, at its first object, and nothing of it reaches over the table.
            // Beside the table it did not move down with it: it keeps its design distance
            // from the table's top.
            TpgwComponent* own = ownOutput_.Object;
            const double end = own->Top() + own->Height();
            // A table beside it that ended lower on this page ends the tables here.
            if (ownOutput_.EndPage == store()->CurPage && ownOutput_.EndY > CurY() + end)
                SetCurY(ownOutput_.EndY - end);
            double cut = end;
            for (TpgwComponent* object : rest)
                if (shownOnPage(object)) {
                    object->SetLaidOutTop(
                        std::max(object->Top(), own->Top() + designTop(object) - designTop(own)));
                    cut = std::min(cut, object->Top());
                }
            cut = std::max(cut, 0.0);
            // Otherwise the band prints whole, as far below the table's end as the table's end
            // lies below its top.
            if (placedBeside || cut < end) {
                for (TpgwComponent* object : rest)
                    object->SetLaidOutTop(object->Top() - cut);
                band->SetLaidOutHeight(std::max(band->Height() - cut, 0.0));
                SetCurY(CurY() + end);
            }
        }
        bool ofTitle = false;
        for (TpgwBand* b = titleAboveHeader_; b && !ofTitle; b = b->Child())
            ofTitle = b == band;
        // A title at the page's top that leaves its header no room: below the header no page
        // holds it whole, so it splits where it stands.
        bool belowHeader = false;
        if (ofTitle && band->Visible()) {
            double headerRoom = 0;
            for (TpgwBand* b = headerBelowTitle_.Band; b; b = b->Child())
                headerRoom += b->Height();
            // Run on past the page's room, the title would leave its header nowhere to stand.
            if (FreeSpace() < band->Height() + headerRoom) {
                belowHeader = band == titleAboveHeader_;
                showHeaderAboveTitle(titleAboveHeader_);
            }
        }
        bool split = false;
        const bool multiColumn = data && data->Columns() > 1;
        if (band->Visible() && !multiColumn && !ObjectAs<TpgwOverlay>(band) &&
            !ObjectAs<TpgwNullBand>(band) && FreeSpace() < band->Height() && !outputCollector_) {
            const bool tallerThanPage =
                band->Height() > PageHeight() - FooterHeight() && !band->HasVerticalBands;
            // Below nothing but what the next page or column prints again above it, the band
            // would find no more room there and leave a page of headers behind: it stays.
            const bool noMoreRoomAhead =
                !tallerThanPage && !belowHeader && !reprintingHeaders_ && !band->HasVerticalBands &&
                !(ObjectAs<TpgwChild>(band) && callFromPageHeader_) &&
                !(band->AllowSplit() && !keepActive_) && holdsOnlyWhatRepeats(band->Height());
            if ((band->AllowSplit() && !keepActive_) || tallerThanPage || belowHeader ||
                noMoreRoomAhead) {
                if (!band->AllowSplit() && band->RepeatRecordNo > 1 && !band->StartNewPage() &&
                    !noMoreRoomAhead) {
                    activeBand_ = band;
                    NewColumn();
                }
                // No page would hold the kept block with this band: it stays where it is, or
                // the split's first page break would move it on and leave its pieces no room.
                if (keepActive_) EndKeep(keepStartBand_);
                closing = outputAboveClosingPiece(band, true);
                split = true;
            } else {
                if (!keepActive_) refreshRepeatedValues(band);
                bool broke = false;
                if (!(ObjectAs<TpgwChild>(band) && callFromPageHeader_)) {
                    comingHeight_ = band->Height();
                    try {
                        NewColumn();
                    } catch (...) {
                        comingHeight_ = 0;
                        throw;
                    }
                    comingHeight_ = 0;
                    broke = true;
                }
                // The kept block moved along can leave too little room still: a band that may
                // split does so now rather than run past the page's foot, and so does one the
                // new column's or page's headers leave too little room for (it would print over
                // the footer).
                if (FreeSpace() < band->Height() && !keepActive_ &&
                    (band->AllowSplit() || (broke && !band->HasVerticalBands))) {
                    closing = outputAboveClosingPiece(band, true);
                    split = true;
                }
            }
        }
        if (!split) {
            // A reprinted header is put on a page only once; its first part is there already.
            const bool reprinting = reprintingHeaders_;
            if (placedBeside) reprintingHeaders_ = false;
            try {
                closing = outputAboveClosingPiece(band, false);
            } catch (...) {
                reprintingHeaders_ = reprinting;
                throw;
            }
            reprintingHeaders_ = reprinting;
        }
        if (!all.empty()) band->SetObjectList(all);
    } catch (...) {
        if (!all.empty()) band->SetObjectList(all);
        FinishBand(band);
        if (master) verticalOwnerBand_ = nullptr;
        throw;
    }
    // FinishBand puts the objects back at their design places: the subreports run from where
    // the objects growing above them pushed them, below what the band printed.
    std::map<const TpgwSubreport*, double> subreportTops;
    for (TpgwComponent* object : band->Objects())
        if (auto* sub = ObjectAs<TpgwSubreport>(object)) subreportTops[sub] = sub->Top();
    FinishBand(band);
    if (master) verticalOwnerBand_ = nullptr;
    aggregates_->Reset(band);
    // The record counts on the page its band ends on, before its subreports or child run on.
    if (data) aggregates_->AddValue(band, 0);
    if (band->Visible()) {
        if (band == deferSubreportsOf_)
            subreportsDeferred_ = true;
        else if (closing.Band)
            runSubreportsAndClose(band, closing, subreportTops);
        else
            runSubreports(band, lastPlacedTop_, subreportTops);
    }
}

bool TpgwEngine::holdsOnlyWhatRepeats(double coming) {
    if (!page_ || store()->CurPage != regionStart_.Page || CurColumn() != regionStart_.Column)
        return false;
    // A title prints on the first page only: the next one has its room besides.
    if (TpgwBand* title = page_->FirstBandOfClass(TpgwReportTitle::StaticClass());
        title && store()->BandExists(title))
        return false;
    std::vector<const TpgwComponent*> repeated;
    auto addChain = [&](TpgwBand* b) {
        for (; b; b = b->Child())
            repeated.push_back(b);
    };
    for (const TClassInfo* cls : {&TpgwPageHeader::StaticClass(), &TpgwColumnHeader::StaticClass(),
                                  &TpgwOverlay::StaticClass(), &TpgwPageFooter::StaticClass(),
                                  &TpgwColumnFooter::StaticClass()})
        addChain(page_->FirstBandOfClass(*cls));
    for (int i = 0; i < headerList_.Count(); ++i)
        if (TpgwBand* b = headerList_.Items(i).Band; b && !ObjectAs<TpgwReportTitle>(b))
            addChain(b);
    std::vector<TpgwComponent*> held = store()->SourcesFrom(regionStart_.Position);
    // A kept block the break would move along meets there what it meets here: only what lies
    // above it counts. The tests are NewPage's and NewColumn's own.
    if (keepActive_ && keepStartBand_ && !summaryAtEndPage_ &&
        keepStartObject_ >= regionStart_.Position) {
        const double block = CurY() - keepStartY_;
        const bool moves = CurColumn() >= page_->Columns()
                               ? block + std::max(keepStartBand_->Height(), coming) <=
                                     PageHeight() - FooterHeight()
                               : block + (activeBand_ ? activeBand_->Height() : coming) <=
                                     PageHeight() - FooterHeight() - columnsTopY_;
        if (moves)
            held.resize(std::min(
                held.size(), static_cast<std::size_t>(keepStartObject_ - regionStart_.Position)));
    }
    for (const TpgwComponent* source : held)
        if (std::find(repeated.begin(), repeated.end(), source) == repeated.end()) return false;
    return true;
}

void TpgwEngine::placeBand(TpgwBand* band) {
    // A hidden band takes no room.
    if (!band->Visible()) return;
    if (!ObjectAs<TpgwNullBand>(band)) {
        auto* data = ObjectAs<TpgwDataBand>(band);
        if (data && data->Columns() > 1)
            band->SetLeft((data->CurColumn() - 1) * (data->ColumnWidth() + data->ColumnGap()) +
                          CurX());
        else
            band->SetLeft(CurX());
        band->SetTop(CurY());
    }
    lastPlacedTop_ = CurY();
    // A title is as wide as the page, but on a page of columns its subreport may run on into
    // the next column from that column's top: it keeps to its column, or to what its objects
    // need, and where they reach into the next columns those begin below it.
    const double width = band->Width();
    const bool columnTitle = ObjectAs<TpgwReportTitle>(band) && page_ && page_->Columns() > 1 &&
                             !outputCollector_ && !band->HasVerticalBands;
    if (columnTitle) {
        band->SetWidth(titleWidthInColumn(band, band->Objects()));
        if (CurX() - pageOriginX_ + band->Width() > columnRange(CurColumn()).second + 0.01)
            columnsTopY_ = std::max(columnsTopY_, CurY() + band->Height());
    }
    if (outputCollector_)
        collectBand(band);
    else if (band->HasVerticalBands)
        writeVerticalPieces(band);
    else if (reprintingHeaders_) {
        if (!store()->BandExists(band)) store()->AddObject(band);
    } else {
        store()->AddObject(band);
    }
    if (columnTitle) band->SetWidth(width);
    SetCurY(CurY() + band->Height());
}

double TpgwEngine::titleWidthInColumn(TpgwBand* title, const std::vector<TpgwComponent*>& objects) {
    const auto [left, right] = columnRange(CurColumn());
    double need = 0;
    for (TpgwComponent* object : objects) need = std::max(need, object->Left() + object->Width());
    return std::min(title->Width(), std::max(std::min(right, PageWidth()) - left, need));
}

double TpgwEngine::BeginOwnOutput(TpgwComponent* object, double firstHeight) {
    auto* band = ObjectAs<TpgwBand>(object->Parent());
    if (!band || band != ownOutput_.Band)
        return TpgwCustomEngine::BeginOwnOutput(object, firstHeight);
    // A table after another: the band's part above them printed already. One beside the
    // tables before it begins level with the first, as far below it as the design has it,
    // when those all ended on the page it began: below the table it stands beside it would
    // push that table's neighbours down with it.
    if (TpgwComponent* previous = ownOutput_.Object) {
        const int page = store()->CurPage;
        const double end = CurY() + previous->Top() + previous->Height();
        if (page > ownOutput_.EndPage)
            ownOutput_.EndY = end;
        else if (page == ownOutput_.EndPage)
            ownOutput_.EndY = std::max(ownOutput_.EndY, end);
        ownOutput_.EndPage = std::max(ownOutput_.EndPage, page);
        ownOutput_.Object = object;
        if (designTop(object) < designTop(previous) + previous->Height()) {
            if (ownOutput_.EndPage == ownOutput_.StartPage) {
                store()->CurPage = ownOutput_.StartPage;
                SetCurY(ownOutput_.StartY);
            }
            return object->Top();
        }
        // One below it: what the band holds above this one and did not print yet (beside or
        // below the table before) follows that table's end, as it would without this one, and
        // this table follows it.
        std::vector<TpgwComponent*> between;
        double cut = HUGE_VAL, bottom = 0;
        for (TpgwComponent* other : band->Objects())
            if (other != object && designTop(other) < designTop(object) && shownOnPage(other) &&
                std::find(ownOutput_.Above.begin(), ownOutput_.Above.end(), other) ==
                    ownOutput_.Above.end()) {
                other->SetTop(std::max(other->Top(), previous->Top() + designTop(other) -
                                                         designTop(previous)));
                cut = std::min(cut, other->Top());
                between.push_back(other);
            }
        if (between.empty()) return object->Top();
        for (TpgwComponent* other : between) {
            other->SetTop(other->Top() - cut);
            bottom = std::max(bottom, other->Top() + other->Height());
        }
        ownOutput_.Above.insert(ownOutput_.Above.end(), between.begin(), between.end());
        const double top = std::max(object->Top() - cut, bottom);
        SetCurY(end);
        placeAboveOwnOutput(band, between, bottom, top, firstHeight);
        SetCurY(CurY() + top - object->Top());
        return object->Top();
    }
    ownOutput_.Object = object;
    double bottom = 0;
    for (TpgwComponent* other : band->Objects())
        if (other != object && designTop(other) < designTop(object) && shownOnPage(other)) {
            ownOutput_.Above.push_back(other);
            bottom = std::max(bottom, other->Top() + other->Height());
        }
    if (!ownOutput_.Above.empty())
        placeAboveOwnOutput(band, ownOutput_.Above, bottom, object->Top(), firstHeight);
    ownOutput_.StartPage = store()->CurPage;
    ownOutput_.StartY = CurY();
    return object->Top();
}

bool TpgwEngine::shownOnPage(TpgwComponent* object) {
    // What prints nothing of itself (another cross-tab beside) stays with the band.
    auto* view = ObjectAs<TpgwReportComponent>(object);
    return (object->ObjectTraits() & TpgwObjectTraits::ShownInPreview) &&
           !(view && view->PrintsOwnBands());
}

double TpgwEngine::designTop(TpgwComponent* object) {
    auto* view = ObjectAs<TpgwReportComponent>(object);
    return view ? view->SavedRect().Top : object->Top();
}

void TpgwEngine::placeAboveOwnOutput(TpgwBand* band, const std::vector<TpgwComponent*>& above,
                                     double bottom, double top, double firstHeight) {
    const std::vector<TpgwComponent*> all = band->Objects();
    const double left = band->Left(), bandTop = band->Top(), width = band->Width(),
                 height = band->Height();
    const bool reprinting = reprintingHeaders_;
    auto restore = [&] {
        band->SetObjectList(all);
        band->SetBounds(left, bandTop, width, height);
        band->SetLaidOutTop(bandTop);
        band->SetLaidOutHeight(height);
        reprintingHeaders_ = reprinting;
    };
    // A reprinted header is put on a page only once; the rest of it follows the table.
    reprintingHeaders_ = false;
    band->SetObjectList(above);
    band->SetLaidOutHeight(bottom);
    try {
        const bool endless = page_ && page_->EndlessHeight();
        const double freshRoom = PageHeight() - FooterHeight() - HeaderHeight();
        const bool pageBegun = FreeSpace() < freshRoom - 0.01;
        const double withFirst = std::max(bottom, top) + firstHeight;
        // The part above and the table's headers go on together when a page holds both, or
        // the part as a whole when it may not split and a page holds it.
        if (!endless && pageBegun &&
            ((withFirst > FreeSpace() && withFirst <= freshRoom) ||
             (bottom > FreeSpace() && !band->AllowSplit() && bottom <= freshRoom))) {
            activeBand_ = band;
            NewColumn();
        }
        if (endless || bottom <= FreeSpace()) {
            placeBand(band);
            // The table begins at its place in the band.
            SetCurY(CurY() - bottom);
        } else {
            splitBand(band);
            // Below the last piece, as far as the band's design has it below the part above.
            SetCurY(CurY() + std::max(top - bottom, 0.0) - top);
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TpgwEngine::refreshRepeatedValues(TpgwBand* band) {
    bool had = false;
    for (TpgwComponent* object : objectsOf(*band))
        if (auto* memo = ObjectAs<TpgwCustomMemoView>(object); memo && memo->SuppressRepeated())
            had = memo->ResetRepeatedValue() || had;
    if (!had || band->HasVerticalBands) return;
    FinishBand(band);
    LineValue = band->RunRecordNo;
    RunningLineValue = band->RepeatRecordNo;
    SetSecondScriptCall(true);
    try {
        PrepareBand(band);
    } catch (...) {
        SetSecondScriptCall(false);
        throw;
    }
    SetSecondScriptCall(false);
    band->HeightAfterStretch = band->Height();
}

void TpgwEngine::clearRememberedValues(TpgwBand* band) {
    for (TpgwComponent* object : band->Objects())
        if (auto* memo = ObjectAs<TpgwCustomMemoView>(object)) memo->ResetRepeatedValue();
}

void TpgwEngine::PrepareBand(TpgwBand* band) {
    TpgwReport& report = *Report();
    activeBand_ = band;
    BuildShiftTree(*band);
    const bool master = band == verticalOwnerBand_;
    if (!master) {
        report.SetActiveObjectName(band->Name());
        band->SaveForPrint();
        report.FireBeforePrint(band);
    }
    const std::vector<TpgwComponent*> objects = objectsOf(*band);
    bool onParent = false;
    bool grew = false;
    // The lowest bottom before anything grew or moved.
    double designBottom = 0;
    // What prints bands of its own goes last, once the objects above it have grown and moved
    // it down: it begins below them and they never print over it.
    std::vector<std::size_t> order(objects.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto printsOwnBands = [&](std::size_t i) {
        auto* view = ObjectAs<TpgwReportComponent>(objects[i]);
        return view && view->PrintsOwnBands();
    };
    bool shifted = false;
    const auto own = std::stable_partition(order.begin(), order.end(),
                                           [&](std::size_t i) { return !printsOwnBands(i); });
    // Their design tops, kept for after the print: moved down, they would stay moved for the
    // band's next record and creep down by as much each time.
    std::vector<double> ownTops;
    for (auto at = order.begin(); at != order.end(); ++at) {
        const std::size_t i = *at;
        TpgwComponent* object = objects[i];
        // Their design places, before the objects above them moved them.
        if (at == own)
            for (auto later = own; later != order.end(); ++later) {
                designBottom = std::max(designBottom, objects[*later]->Top() +
                                                          objects[*later]->Height());
                ownTops.push_back(objects[*later]->Top());
            }
        if (at == own && grew && band->Visible()) {
            ShiftObjects(*band);
            grew = false;
            shifted = true;
        }
        if (auto* sub = ObjectAs<TpgwSubreport>(object); sub && printsOnBand(band, sub))
            onParent = true;
        auto* view = ObjectAs<TpgwReportComponent>(object);
        if (!view) continue;
        const bool copy = master && band->OwnObjectsCount >= 0 &&
                          i >= static_cast<std::size_t>(band->OwnObjectsCount);
        if (!copy) {
            report.SetActiveObjectName(object->Name());
            if (at >= own) {
                const double top = object->Top();
                object->SetTop(ownTops[static_cast<std::size_t>(at - own)]);
                view->SaveForPrint();
                object->SetTop(top);
            } else {
                view->SaveForPrint();
            }
            if (band->Visible()) {
                report.FireBeforePrint(object);
                if (object->Visible()) {
                    view->FetchData();
                    report.CallScriptEvent(view->OnAfterData, object, false);
                }
            }
        }
        if (at < own) designBottom = std::max(designBottom, object->Top() + object->Height());
        auto* stretch = ObjectAs<TpgwStretcheable>(object);
        if (band->Visible() && object->Visible() && stretch &&
            stretch->StretchMode() != smDontStretch) {
            double h = 0;
            {
                const TpgwLongWork measuring;
                h = stretch->CalcHeight();
            }
            if (h > stretch->Height()) {
                stretch->GrowthAmount = h - stretch->Height();
                stretch->SetLaidOutHeight(h);
                grew = true;
            } else {
                stretch->GrowthAmount = 0;
            }
        }
    }
    if (!band->Visible()) return;
    if (grew) ShiftObjects(*band);
    grew = grew || shifted;
    if (onParent) printSubreportsOnParent(band);

    // A dot-matrix memo's bottom line takes a character row of its own.
    const bool dotMatrix = page_ && page_->IsDotMatrix();
    auto bottomLine = [&](TpgwComponent* object) {
        auto* memo = ObjectAs<TpgwCustomMemoView>(object);
        return dotMatrix && memo && (memo->Frame()->Typ() & FrameSide(ftBottom));
    };
    double bottom = 0;
    TpgwComponent* lowest = nullptr;
    for (TpgwComponent* object : band->Objects())
        if (!lowest || object->Top() + object->Height() > bottom) {
            bottom = object->Top() + object->Height();
            lowest = object;
        }
    bottom = std::max(bottom, 0.0);
    if (lowest && bottomLine(lowest)) bottom += pg1CharY;
    if (band->Stretched()) {
        band->SetLaidOutHeight(bottom);
    } else if (grew || onParent) {
        // A band of fixed height still holds what grew or was moved below its foot, or it
        // would print over the band after it; an object the design hangs below the foot keeps
        // hanging by as much.
        const double over = bottom - std::max(band->Height(), designBottom);
        if (over > 0) band->SetLaidOutHeight(band->Height() + over);
    }
    report.SetActiveObjectName(band->Name());
    report.CallScriptEvent(band->OnAfterCalcHeight, band, false);
    for (TpgwComponent* object : band->Objects())
        if (auto* stretch = ObjectAs<TpgwStretcheable>(object);
            stretch && stretch->StretchMode() == smMaxHeight)
            stretch->SetLaidOutHeight(bottom - stretch->Top() -
                                      (bottomLine(stretch) ? pg1CharY : 0));
}

void TpgwEngine::FinishBand(TpgwBand* band) {
    TpgwReport& report = *Report();
    const std::vector<TpgwComponent*> objects = objectsOf(*band);
    const bool master = band == verticalOwnerBand_;
    auto restore = [&] {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (master && band->OwnObjectsCount >= 0 &&
                i >= static_cast<std::size_t>(band->OwnObjectsCount))
                continue;
            if (auto* view = ObjectAs<TpgwReportComponent>(objects[i])) view->RestoreAfterPrint();
        }
        band->RestoreAfterPrint();
        if (band->OwnObjectsCount != -1) {
            // The temporary objects (copies and subreport output) are the band's last ones.
            const std::size_t own = static_cast<std::size_t>(band->OwnObjectsCount);
            band->OwnObjectsCount = -1;
            while (band->Objects().size() > own)
                delete band->Objects().back();
        }
    };
    try {
        if (band->Visible())
            for (TpgwComponent* object : objects) {
                report.SetActiveObjectName(object->Name());
                report.FireAfterPrint(object);
            }
        report.SetActiveObjectName(band->Name());
        report.FireAfterPrint(band);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---- keep-together -----------------------------------------------------------------------------

void TpgwEngine::StartKeep(TpgwBand* band, int position) {
    if (keepActive_ || nothingOutputYet_ || verticalRun_) return;
    keepStartY_ = CurY();
    keepActive_ = true;
    ++keepSerial_;
    keepStartBand_ = band;
    keepStartObject_ = position != 0 ? position : store()->GetCurPosition();
    TpgwOutline* o = outline();
    keepStartOutline_ = o ? o->LastItem() : nullptr;
    keepStartOutlineParent_ = o ? o->ActiveOutlineItem() : nullptr;
    keepStartAnchor_ = store()->GetAnchorCurPosition();
    keepStartOriginX_ = pageOriginX_;
    aggregates_->StartKeep();
}

void TpgwEngine::EndKeep(TpgwBand* band) {
    if (band != keepStartBand_) return;
    keepStartY_ = 0;
    keepActive_ = false;
    keepStartBand_ = nullptr;
    headerList_.LeaveKeep();
    aggregates_->EndKeep();
    keepHeader_ = false;
}

// ---- splitting ---------------------------------------------------------------------------------

void TpgwEngine::splitBand(TpgwBand* band, std::vector<TpgwComponent*>* lastPiece) {
    struct Part {
        double fullHeight = 0;
        double remaining = 0;
        double topBefore = 0;
        double heightBefore = 0;
        // A piece took a part of it: what is left is the rest of its measured height.
        bool cut = false;
    };
    const std::vector<TpgwComponent*> all = band->Objects();
    std::vector<TpgwComponent*> work;
    // A subreport prints nothing in a piece, but its box takes its room there as in the whole
    // band: its rows run from where the pieces bring it, never below the page's foot.
    std::vector<TpgwComponent*> subs;
    std::unordered_map<TpgwComponent*, Part> parts;
    for (TpgwComponent* object : all) {
        if (ObjectAs<TpgwSubreport>(object)) subs.push_back(object);
        work.push_back(object);
        if (auto* stretch = ObjectAs<TpgwStretcheable>(object)) {
            stretch->ResetParts();
            parts[object] = {object->Height(), object->Height(), object->Top(), object->Height()};
        }
    }
    const double pageRoom = PageHeight() - FooterHeight();
    // The rest of a text must never be dropped because its measured height ran out first: a
    // report missing its end would still look whole.
    auto lostRest = [](TpgwComponent* object) {
        return Exception(object->Name() + ": " +
                         GetResources().GetText("clTextLongerThanMeasured"));
    };
    auto overlaps = [](TpgwComponent* a, TpgwComponent* b) {
        return a->Left() < b->Left() + b->Width() && b->Left() < a->Left() + a->Width();
    };

    double free = FreeSpace();
    bool anyPlaced = false;
    bool anySplit = false;
    // The pages after the first piece's are begun by the split and hold only what every page
    // repeats: a piece placing nothing there would leave an empty page and meet the same room
    // on the next.
    bool freshPage = false;
    bool skipped = false;
    bool reported = false;
    // The page the band last went on from because a fresh column held nothing of it.
    int movedOnFrom = -1;
    // The objects left move up by the room just filled, to where the next piece starts.
    auto advance = [&] {
        for (TpgwComponent* object : work) {
            object->SetLaidOutTop(object->Top() - free);
            if (auto it = parts.find(object); it != parts.end()) {
                if (!anyPlaced && !anySplit) object->SetLaidOutTop(it->second.topBefore);
                object->SetLaidOutHeight(it->second.remaining);
            }
            if (object->Top() < 0) object->SetLaidOutTop(0);
        }
        free = FreeSpace();
    };
    try {
        while (!work.empty() && !terminated()) {
            if (freshPage) {
                // A gap taller than the page is closed up rather than printed as empty pages.
                double highest = work.front()->Top();
                for (TpgwComponent* object : work)
                    highest = std::min(highest, object->Top());
                if (highest >= free)
                    for (TpgwComponent* object : work)
                        object->SetLaidOutTop(object->Top() - highest);
            }
            std::vector<TpgwComponent*> piece;
            // How far each object has moved down in this piece. An object below several that
            // moved, or below one that moved with what lies above it, goes down by the most of
            // them: moved by the first alone it would lie over the end of another.
            std::unordered_map<TpgwComponent*, double> moved;
            // What an object moved takes along what lies below it in turn, whether or not that
            // is under the first: a line across the band below a pushed box would otherwise
            // land on the half-width line under it, or below the line that followed it.
            auto moveBelow = [&](TpgwComponent* above, double bottom, double by) {
                const double total = moved[above] + by;
                std::vector<std::pair<TpgwComponent*, double>> pushers{{above, bottom}};
                while (!pushers.empty()) {
                    const auto [pusher, end] = pushers.back();
                    pushers.pop_back();
                    for (TpgwComponent* other : work) {
                        if (other == above || other == pusher || other->Top() < end ||
                            !overlaps(other, pusher))
                            continue;
                        double& done = moved[other];
                        if (total > done) {
                            const double otherEnd = other->Top() + other->Height();
                            other->SetLaidOutTop(other->Top() + total - done);
                            done = total;
                            pushers.emplace_back(other, otherEnd);
                        }
                    }
                }
            };
            // An object that does not fit goes on to the next piece at its own height, what lies
            // below it with it.
            const auto moveOnWhole = [&](TpgwComponent* object) {
                const double by = free - object->Top();
                moveBelow(object, object->Top() + object->Height(), by);
                moved[object] += by;
                object->SetLaidOutTop(free);
            };
            for (auto& [object, part] : parts) {
                part.topBefore = object->Top();
                part.heightBefore = object->Height();
            }
            for (std::size_t i = 0; i < work.size();) {
                TpgwComponent* object = work[i];
                if (std::find(piece.begin(), piece.end(), object) != piece.end()) {
                    ++i;
                    continue;
                }
                auto* stretch = ObjectAs<TpgwStretcheable>(object);
                // A box that does not stretch may end below the room by less than a line, the
                // room showing every line the box shows: cut there, its rest would show none of
                // its text (what runs on past the box), a bare frame on the next page. It ends
                // in this piece as a box that fits, its text whole, as tall as the page leaves
                // it.
                const bool shownWhole =
                    stretch && object->Top() < free && object->Top() + object->Height() > free &&
                    stretch->StretchMode() == smDontStretch &&
                    stretch->ShowsAllLinesIn(free - object->Top());
                // Unless the room ends in the letters of the line after those, which the box
                // shows down to its baseline: cut there that line prints cut through, and its
                // rest, less than a line, would show nothing. A box a page holds goes on whole.
                if (shownWhole && object->Height() <= pageRoom &&
                    stretch->CutsALineIn(free - object->Top())) {
                    moveOnWhole(object);
                    ++i;
                    continue;
                }
                if (shownWhole) object->SetLaidOutHeight(free - object->Top());
                if (shownWhole || object->Top() + object->Height() <= free) {
                    piece.push_back(object);
                    work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                    if (stretch) {
                        const TpgwLongWork splitting;
                        stretch->TakeWholePart();
                        // A fixed box keeps what fits it; a stretched one was measured to
                        // hold all its text.
                        if (parts[object].cut && stretch->StretchMode() != smDontStretch &&
                            stretch->KeepsParts() && stretch->HasPendingPart())
                            throw lostRest(object);
                    }
                    anyPlaced = true;
                    continue;
                }
                if (stretch) {
                    Part& part = parts[object];
                    if (object->Top() < free) {
                        object->SetLaidOutHeight(free - object->Top());
                        double unused = 0;
                        {
                            const TpgwLongWork splitting;
                            unused = stretch->TakeFittingPart();
                        }
                        moveBelow(object, object->Top() + object->Height(), unused);
                        if (std::fabs(unused - object->Height()) < 0.0001) {
                            moved[object] += free - object->Top();
                            object->SetLaidOutTop(free);
                            object->SetLaidOutHeight(part.heightBefore);
                        } else {
                            piece.push_back(object);
                            part.remaining = part.heightBefore - object->Height() + unused;
                            part.cut = true;
                            anySplit = true;
                            // All of it went into this part: what is left of its height is
                            // margin, and carried over it would print as an empty part.
                            if (!stretch->HasPendingPart()) {
                                work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                                anyPlaced = true;
                                continue;
                            }
                        }
                    }
                } else if (object->Height() > pageRoom) {
                    piece.push_back(object);
                    work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
                    anyPlaced = true;
                    continue;
                } else if (object->Top() < free) {
                    moveOnWhole(object);
                }
                ++i;
            }
            // A piece on a fresh page that places nothing moves on by a page's height without
            // printing the page; when that places nothing either, nothing would ever fit: the
            // piece takes its first object whatever it holds, cut off at the bottom.
            if (piece.empty() && freshPage && !skipped) {
                skipped = true;
                advance();
                continue;
            }
            // A column that begins low on its page, below a title, may hold no line where
            // the next column or page would: the band goes on there, and only a fresh page
            // that holds nothing either makes a line too tall.
            if (piece.empty() && freshPage &&
                (movedOnFrom < 0 ? free < PageHeight() - FooterHeight() - HeaderHeight() - 0.01
                                 : movedOnFrom == store()->CurPage)) {
                movedOnFrom = store()->CurPage;
                activeBand_ = band;
                NewColumn();
                skipped = false;
                free = FreeSpace();
                continue;
            }
            if (piece.empty() && freshPage) {
                TpgwComponent* object = work.front();
                object->SetLaidOutTop(0);
                if (auto* stretch = ObjectAs<TpgwStretcheable>(object)) {
                    Part& part = parts[object];
                    stretch->SetLaidOutHeight(std::max(free, 1.0));
                    const double unused = stretch->TakeFittingPart(true);
                    const double used = std::max(stretch->Height() - unused, 1.0);
                    part.remaining = part.heightBefore - used;
                    part.cut = true;
                    if (part.remaining <= 0 || !stretch->HasPendingPart()) work.erase(work.begin());
                } else {
                    object->SetLaidOutHeight(std::min(object->Height(), std::max(free, 1.0)));
                    work.erase(work.begin());
                }
                piece.push_back(object);
                anySplit = true;
                if (!reported) {
                    Report()->Errors().Add(object->Name() +
                                           ": a line is taller than the page and is cut off");
                    reported = true;
                }
            }

            // A piece that places nothing where the page is already taken is no piece: the
            // band goes on on the next page, or it would print empty below the page's foot.
            if (piece.empty() && !freshPage) {
                activeBand_ = band;
                NewColumn();
                freshPage = true;
                skipped = false;
                // Past the page's foot nothing was pushed down to it: the objects keep their
                // places.
                if (free > 0)
                    advance();
                else
                    free = FreeSpace();
                continue;
            }
            double height = 0;
            for (TpgwComponent* object : piece)
                height = std::max(height, object->Top() + object->Height());
            band->SetLaidOutHeight(height);
            if (work.empty())
                for (TpgwComponent* object : piece) {
                    auto* view = ObjectAs<TpgwView>(object);
                    if (view && view->Align() == baBottom)
                        object->SetLaidOutTop(height - object->Height());
                    auto* stretch = ObjectAs<TpgwStretcheable>(object);
                    if (stretch && stretch->StretchMode() == smMaxHeight)
                        stretch->SetLaidOutHeight(height - stretch->Top());
                }
            band->SetObjectList(piece);
            if (lastPiece) *lastPiece = piece;
            band->SetLeft(CurX());
            band->SetLaidOutTop(CurY());
            // A title is as wide as the page: run on over page columns, its pieces would lie
            // over the next column's bands and past the paper. They take their column's width,
            // or what their objects need.
            if (ObjectAs<TpgwReportTitle>(band) && page_ && page_->Columns() > 1)
                band->SetWidth(titleWidthInColumn(band, piece));
            lastPlacedTop_ = CurY();
            store()->AddObject(band);
            SetCurY(CurY() + band->Height());
            activeBand_ = band;
            band->ReleaseObjectList(nullptr);
            if (!work.empty()) {
                // Placed in a piece before the last, it runs from the last one's top.
                for (TpgwComponent* sub : subs)
                    if (std::find(piece.begin(), piece.end(), sub) != piece.end())
                        sub->SetLaidOutTop(0);
                NewColumn();
            }
            freshPage = true;
            skipped = false;
            advance();
        }
    } catch (...) {
        band->SetObjectList(all);
        throw;
    }
    band->SetObjectList(all);
}
