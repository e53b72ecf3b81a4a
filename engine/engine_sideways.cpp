#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/preview_pages.h"
#include "report/band.h"
#include "report/page.h"
#include "report/report.h"
#include "report/utils.h"
#include "report/view.h"

namespace {

// A copy that the store writes as its template object: same class, alias and source copy.
TpgwComponent* copyForOutput(TpgwComponent* object, TpgwComponent* parent) {
    TPersistent* made = object->ClassType().Create(nullptr);
    auto* copy = dynamic_cast<TpgwComponent*>(made);
    if (!copy) {
        delete made;
        throw Exception("Class " + object->ClassName() + " cannot be copied into a band");
    }
    copy->Assign(object);
    copy->SetSourceComponent(object->SourceComponent());
    copy->SetObjectAlias(object->ObjectAlias());
    copy->SetParent(parent);
    return copy;
}

// Whether the object reaches into the span from left to right.
bool across(double left, double right, const TpgwComponent* o) {
    return o->Left() < right - 0.01 && o->Left() + o->Width() > left + 0.01;
}

} // namespace

// ---- subreports --------------------------------------------------------------------------------

void TpgwEngine::runSubreportPage(TpgwReportPage* page) {
    if (!page) return;
    if (std::find(subreportPages_.begin(), subreportPages_.end(), page) != subreportPages_.end()) {
        const std::string name = page->Subreport() ? page->Subreport()->Name() : page->Name();
        throw Exception("The subreport " + name + " prints a page that contains it");
    }
    subreportPages_.push_back(page);
    try {
        RunDataBands(page);
    } catch (...) {
        subreportPages_.pop_back();
        throw;
    }
    subreportPages_.pop_back();
}

void TpgwEngine::collectBand(TpgwBand* band) {
    TpgwComponent* copy = copyForOutput(band, outputCollector_.get());
    for (TpgwComponent* object : band->Objects())
        copyForOutput(object, copy);
}

void TpgwEngine::printSubreportsOnParent(TpgwBand* band) {
    const bool collecting = outputCollector_ != nullptr;
    if (!collecting) {
        band->OwnObjectsCount = static_cast<int>(band->Objects().size());
        outputCollector_ = std::make_unique<TpgwNullBand>(nullptr);
    }
    const double x = CurX(), y = CurY(), origin = pageOriginX_;
    auto restore = [&] {
        SetCurX(x);
        SetCurY(y);
        pageOriginX_ = origin;
    };
    try {
        const std::vector<TpgwComponent*> objects = band->Objects();
        for (TpgwComponent* object : objects) {
            auto* sub = ObjectAs<TpgwSubreport>(object);
            if (!sub || !printsOnBand(band, sub) || !sub->Visible()) continue;
            pageOriginX_ = origin + sub->Left();
            SetCurX(sub->Left());
            SetCurY(sub->Top());
            runSubreportPage(sub->Page());
        }
    } catch (...) {
        restore();
        if (!collecting) outputCollector_.reset();
        throw;
    }
    restore();
    if (collecting) return;
    // The collected views join the band where they were printed.
    std::vector<TpgwComponent*> views;
    outputCollector_->AllObjects(views);
    for (TpgwComponent* object : views) {
        auto* view = ObjectAs<TpgwView>(object);
        if (!view || ObjectAs<TpgwSubreport>(view) || ObjectAs<TpgwBand>(object)) continue;
        const double left = view->AbsLeft(), top = view->AbsTop();
        view->SetParent(band);
        view->SetLeft(left);
        view->SetLaidOutTop(top);
        view->SetParentFont(false);
        if (auto* stretch = ObjectAs<TpgwStretcheable>(view))
            stretch->SetStretchMode(smDontStretch);
    }
    outputCollector_.reset();
}

bool TpgwEngine::printsOnBand(const TpgwBand* band, const TpgwSubreport* sub) {
    // Beside a band fixed at the page's foot or under the whole page, rows would run over the
    // page's end or under its first bands.
    return sub->PrintOnParent() || band->Is<TpgwPageFooter>() || band->Is<TpgwColumnFooter>() ||
           band->Is<TpgwOverlay>();
}

void TpgwEngine::runSubreports(TpgwBand* band, double top,
                               const std::map<const TpgwSubreport*, double>& tops, double endFrom) {
    std::vector<TpgwSubreport*> subs;
    for (TpgwComponent* object : band->Objects())
        if (auto* sub = ObjectAs<TpgwSubreport>(object);
            sub && !printsOnBand(band, sub) && sub->Visible())
            subs.push_back(sub);
    if (subs.empty()) return;
    int page = store()->CurPage;
    int column = CurColumn();
    double x = CurX();
    const double origin = pageOriginX_;
    // The kept block the band is in, if any: the rows of one subreport may move it on.
    int block = keepActive_ ? keepSerial_ : 0;
    const int side = sideBlock_;
    if (block) sideBlock_ = block;
    // The rows are new output even under a title or page header being printed at a page's
    // start: each is added, not taken for a repeat the page already holds.
    const bool reprinting = reprintingHeaders_, fromPageHeader = callFromPageHeader_;
    reprintingHeaders_ = false;
    callFromPageHeader_ = false;
    // The furthest end wins: a later page, then a later column, then a lower position. The
    // band's own foot counts: rows shorter than the band it grew by its text end inside it.
    std::tuple<int, int, double> end{page, column, endFrom >= 0 ? endFrom : CurY()};
    const SideFloor floor = sideFloor_;
    sideFloor_ = {page, column, CurY()};
    auto restore = [&] {
        sideFloor_ = floor;
        sideBlock_ = side;
        returnToPage(std::get<0>(end));
        SetCurColumn(std::get<1>(end));
        SetCurY(std::get<2>(end));
        pageOriginX_ = origin;
        reprintingHeaders_ = reprinting;
        callFromPageHeader_ = fromPageHeader;
    };
    try {
        for (TpgwSubreport* sub : subs) {
            returnToPage(page);
            SetCurColumn(column);
            SetCurX(x + sub->Left());
            pageOriginX_ = origin + sub->Left();
            const auto moved = tops.find(sub);
            SetCurY(top + (moved != tops.end() ? moved->second : sub->Top()));
            runSubreportPage(sub->Page());
            if (block && keptMove_.Serial == block) {
                // Its rows broke the kept block and it moved on with the band: the others start
                // beside the band there, and what was reached beside it moved along.
                auto follow = [this](int& p, int& c, double& y) {
                    if (p != keptMove_.FromPage || c != keptMove_.FromColumn) return;
                    p = keptMove_.Page;
                    c = keptMove_.Column;
                    y += keptMove_.Dy;
                };
                follow(std::get<0>(end), std::get<1>(end), std::get<2>(end));
                follow(sideFloor_.Page, sideFloor_.Column, sideFloor_.Y);
                if (page == keptMove_.FromPage && column == keptMove_.FromColumn) x += keptMove_.Dx;
                follow(page, column, top);
                block = 0;
            }
            // Its rows may end below where one before it left this column.
            lowerColumnFooter(CurY());
            const std::tuple<int, int, double> reached{store()->CurPage, CurColumn(), CurY()};
            if (reached > end) end = reached;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    double offset = 0;
    if (CurColumn() > 1 && page_) {
        const int index = CurColumn() - 1;
        TStrings* positions = page_->ColumnPositions();
        offset = index < positions->Count() ? mm(ParseFloatValue(positions->Strings(index)))
                                            : index * mm(page_->ColumnWidth());
    }
    SetCurX(pageOriginX_ + offset);
}

std::vector<TpgwEngine::RowsSpan> TpgwEngine::subreportSpans(TpgwBand* band) {
    std::vector<RowsSpan> spans;
    for (TpgwComponent* object : band->Objects()) {
        auto* sub = ObjectAs<TpgwSubreport>(object);
        if (!sub || printsOnBand(band, sub) || !sub->Visible()) continue;
        RowsSpan span{sub, sub->Left(), sub->Left() + sub->Width()};
        if (TpgwReportPage* page = sub->Page())
            for (TpgwComponent* rows : page->Objects())
                if (ObjectAs<TpgwBand>(rows))
                    for (TpgwComponent* o : rows->Objects()) {
                        span.Left = std::min(span.Left, sub->Left() + o->Left());
                        span.Right = std::max(span.Right, sub->Left() + o->Left() + o->Width());
                    }
        spans.push_back(span);
    }
    return spans;
}

std::vector<TpgwComponent*> TpgwEngine::objectsUnderSubreports(TpgwBand* band) {
    std::vector<TpgwComponent*> under;
    auto* data = ObjectAs<TpgwDataBand>(band);
    // A header printed again where the page holds it already prints nothing new.
    if (!band->Visible() || outputCollector_ || band->HasVerticalBands ||
        band == deferSubreportsOf_ || (data && data->Columns() > 1) ||
        ObjectAs<TpgwNullBand>(band) || (reprintingHeaders_ && store()->BandExists(band)))
        return under;
    const std::vector<RowsSpan> spans = subreportSpans(band);
    if (spans.empty()) return under;
    // Below a box in its rows' span, or below such an object and across it.
    std::vector<TpgwComponent*> rest;
    for (TpgwComponent* object : band->Objects())
        if (!ObjectAs<TpgwSubreport>(object)) rest.push_back(object);
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = rest.begin(); it != rest.end();) {
            TpgwComponent* o = *it;
            bool below = false;
            for (const RowsSpan& s : spans)
                below = below || (o->Top() >= s.Sub->Top() + s.Sub->Height() - 0.01 &&
                                  across(s.Left, s.Right, o));
            for (const TpgwComponent* u : under)
                below = below || (o->Top() >= u->Top() + u->Height() - 0.01 &&
                                  across(u->Left(), u->Left() + u->Width(), o));
            if (below) {
                under.push_back(o);
                it = rest.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }
    // Keep the band's order for what the piece prints.
    std::vector<TpgwComponent*> ordered;
    for (TpgwComponent* object : band->Objects())
        if (std::find(under.begin(), under.end(), object) != under.end()) ordered.push_back(object);
    return ordered;
}

TpgwEngine::ClosingPiece TpgwEngine::outputAboveClosingPiece(TpgwBand* band, bool split) {
    ClosingPiece piece;
    const std::vector<TpgwComponent*> under = objectsUnderSubreports(band);
    if (under.empty()) {
        if (split)
            splitBand(band);
        else
            placeBand(band);
        return piece;
    }
    double top = band->Height(), bottom = band->Height(), boxes = 0;
    for (TpgwComponent* o : under) {
        top = std::min(top, o->Top());
        bottom = std::max(bottom, o->Top() + o->Height());
    }
    for (TpgwComponent* object : band->Objects())
        if (auto* sub = ObjectAs<TpgwSubreport>(object);
            sub && !printsOnBand(band, sub) && sub->Visible())
            boxes = std::max(boxes, sub->Top() + sub->Height());
    piece.Top = top;
    piece.Gap = std::max(top - boxes, 0.0);
    piece.Split = split;
    // A copy as the band printed it: the band is put back to its design once it is finished.
    piece.Band.reset(copyForOutput(band, nullptr));
    piece.Band->SetLaidOutHeight(bottom - top);
    std::vector<TpgwComponent*> copies;
    for (TpgwComponent* o : under) {
        copies.push_back(copyForOutput(o, piece.Band.get()));
        copies.back()->SetLaidOutTop(o->Top() - top);
    }
    const std::vector<TpgwComponent*> all = band->Objects();
    std::vector<TpgwComponent*> above;
    for (TpgwComponent* object : all)
        if (std::find(under.begin(), under.end(), object) == under.end()) above.push_back(object);
    // What stands above the piece, where it ended before the split: the rows' span for a
    // subreport, its own box for the rest.
    struct Above {
        TpgwComponent* Object;
        double Left, Right, Bottom, DesignBottom;
    };
    const auto designBottom = [](TpgwComponent* object) {
        auto* view = ObjectAs<TpgwReportComponent>(object);
        return view ? view->SavedRect().Top + view->SavedRect().Height
                    : object->Top() + object->Height();
    };
    std::vector<Above> bounds;
    if (split) {
        const std::vector<RowsSpan> spans = subreportSpans(band);
        for (TpgwComponent* a : above) {
            Above b{a, a->Left(), a->Left() + a->Width(), a->Top() + a->Height(), designBottom(a)};
            for (const RowsSpan& s : spans)
                if (s.Sub == a) b.Left = s.Left, b.Right = s.Right;
            bounds.push_back(b);
        }
    }
    const double height = band->Height();
    // The band's room below its lowest object, which the piece ends with.
    double margin = height;
    for (TpgwComponent* object : all)
        margin = std::min(margin, height - object->Top() - object->Height());
    band->SetObjectList(above);
    band->SetLaidOutHeight(top);
    std::vector<TpgwComponent*> last;
    try {
        if (split)
            splitBand(band, &last);
        else
            placeBand(band);
    } catch (...) {
        band->SetObjectList(all);
        band->SetLaidOutHeight(height);
        throw;
    }
    if (split) {
        // The pieces before the last printed most of what grew above the piece, and what did
        // not fit there went on whole: each object of the piece keeps below what ends above it
        // in the last piece (the subreports all run from there) as far as it stood below it in
        // the whole band, and below the piece's own objects above it. Kept at its place in the
        // whole band it would stand all that height below its rows, past the page's foot.
        std::vector<Above> inLast;
        for (const Above& b : bounds) {
            const bool printed = std::find(last.begin(), last.end(), b.Object) != last.end();
            auto* sub = ObjectAs<TpgwSubreport>(b.Object);
            if (printed || (sub && !printsOnBand(band, sub) && sub->Visible())) inLast.push_back(b);
        }
        std::vector<std::size_t> order(under.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Each after what it stands below.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return under[a]->Top() + under[a]->Height() < under[b]->Top() + under[b]->Height();
        });
        std::vector<double> tops(under.size(), 0);
        std::vector<bool> placed(under.size(), false);
        bool moved = false;
        for (std::size_t i : order) {
            TpgwComponent* o = under[i];
            // Under nothing of the last piece: where the whole band had it.
            double at = o->Top() - top;
            bool found = false;
            // As far below as the design has it: what grew elsewhere and pushed it further
            // down in the whole band printed in the pieces before.
            const auto below = [&](double end, double design, double endNow) {
                const double gap = std::max(std::min(o->Top() - end, designTop(o) - design), 0.0);
                at = found ? std::max(at, endNow + gap) : endNow + gap;
                found = true;
            };
            for (const Above& b : inLast)
                if (b.Bottom <= o->Top() + 0.01 && across(b.Left, b.Right, o))
                    below(b.Bottom, b.DesignBottom, b.Object->Top() + b.Object->Height());
            for (std::size_t j = 0; j < under.size(); ++j) {
                TpgwComponent* c = under[j];
                const double end = c->Top() + c->Height();
                if (placed[j] && end <= o->Top() + 0.01 &&
                    across(c->Left(), c->Left() + c->Width(), o))
                    below(end, designBottom(c), tops[j] + c->Height());
            }
            tops[i] = at;
            placed[i] = true;
        }
        const double first = *std::min_element(tops.begin(), tops.end());
        double end = 0;
        for (std::size_t i = 0; i < under.size(); ++i) {
            tops[i] -= first;
            moved = moved || std::fabs(tops[i] - (under[i]->Top() - top)) > 0.01;
            end = std::max(end, tops[i] + under[i]->Height());
        }
        if (moved) {
            for (std::size_t i = 0; i < under.size(); ++i)
                copies[i]->SetLaidOutTop(tops[i]);
            piece.Band->SetLaidOutHeight(end + std::max(margin, 0.0));
        }
    }
    band->SetObjectList(all);
    band->SetLaidOutHeight(height);
    return piece;
}

void TpgwEngine::runSubreportsAndClose(TpgwBand* band, ClosingPiece& piece,
                                       const std::map<const TpgwSubreport*, double>& tops) {
    const double bandTop = lastPlacedTop_;
    // The boxes' foot where the band's last piece brought them.
    double boxes = 0;
    for (const auto& [sub, top] : tops)
        if (!printsOnBand(band, sub) && sub->Visible())
            boxes = std::max(boxes, top + sub->Height());
    // Rows that end within their boxes leave the piece at its place in the band; longer ones
    // push it down, as far below them as it stood below the boxes.
    runSubreports(band, bandTop, tops,
                  bandTop + (piece.Split ? boxes : std::min(boxes, piece.Top)));
    TpgwComponent& closing = *piece.Band;
    if (FreeSpace() < piece.Gap + closing.Height()) {
        activeBand_ = band;
        // A kept block moved on for the piece goes on below its subreports' rows, moved along:
        // in a later page column its own left edge holds only the shortest of them. The gap
        // follows the rows there; left here, it would put the column footer past its room.
        const int side = sideBlock_;
        const int kept = keepActive_ ? keepSerial_ : 0;
        if (kept) sideBlock_ = kept;
        try {
            NewColumn();
        } catch (...) {
            sideBlock_ = side;
            throw;
        }
        sideBlock_ = side;
        if (kept && keptMove_.Serial == kept) {
            SetCurY(CurY() + piece.Gap);
            // The block may fill its new page or column all but the piece's room: the piece
            // goes on again rather than over the footer.
            if (FreeSpace() < closing.Height()) {
                activeBand_ = band;
                NewColumn();
            }
        }
    } else {
        SetCurY(CurY() + piece.Gap);
    }
    closing.SetLeft(CurX());
    closing.SetTop(CurY());
    store()->AddObject(&closing);
    lastPlacedTop_ = CurY();
    SetCurY(CurY() + closing.Height());
}

// ---- vertical bands ----------------------------------------------------------------------------

void TpgwEngine::prepareVerticalBands(TpgwBand* band) {
    verticalOwnerBand_ = band;
    band->OwnObjectsCount = static_cast<int>(band->Objects().size());
    band->SetAllowSplit(false);
    const int page = store()->CurPage;
    verticalHeaderList_.clear();
    verticalPageList_.assign(1, 0);
    SetCurVColumn(0);
    const bool wasVertical = verticalRun_;
    verticalRun_ = true;
    try {
        RunDataBands(page_ ? static_cast<TpgwComponent*>(page_) : band);
    } catch (...) {
        verticalRun_ = wasVertical;
        store()->CurPage = page;
        throw;
    }
    verticalRun_ = wasVertical;
    verticalPageList_.push_back(static_cast<int>(band->Objects().size()));
    store()->CurPage = page;
    SetCurX(0);
}

void TpgwEngine::showVerticalBand(TpgwBand* band) {
    TpgwReport& report = *Report();
    TpgwBand* master = verticalOwnerBand_;
    if (!master) return;
    if (ObjectAs<TpgwDataBand>(band)) SetCurVColumn(CurVColumn() + 1);
    const bool footer = dynamic_cast<TpgwFooter*>(band) || ObjectAs<TpgwGroupFooter>(band);
    activeBand_ = footer ? band : master;
    report.SetActiveObjectName(band->Name());
    band->SaveForPrint();
    auto restoreBand = [&] {
        report.SetActiveObjectName(band->Name());
        band->RestoreAfterPrint();
    };
    try {
        report.FireBeforePrint(band);
        if (band->Visible()) {
            if (CurX() + band->Width() > PageWidth()) {
                if (page_->EndlessWidth()) {
                    SetPageWidth(PageWidth() + band->Width());
                } else {
                    // AddPage moves onto the next page when the store has it already.
                    const TpgwPageAddMode mode = store()->PageAddMode;
                    store()->PageAddMode = pamWriteOver;
                    store()->AddPage(page_);
                    store()->PageAddMode = mode;
                    SetCurX(0);
                    verticalPageList_.push_back(static_cast<int>(master->Objects().size()));
                    if (!reprintingVerticalHeaders_) {
                        reprintingVerticalHeaders_ = true;
                        try {
                            const std::vector<TpgwBand*> headers = verticalHeaderList_;
                            for (TpgwBand* header : headers)
                                showVerticalBand(header);
                        } catch (...) {
                            reprintingVerticalHeaders_ = false;
                            throw;
                        }
                        reprintingVerticalHeaders_ = false;
                    }
                }
            }
            const std::vector<TpgwComponent*> objects = band->Objects();
            for (TpgwComponent* object : objects) {
                auto* view = ObjectAs<TpgwReportComponent>(object);
                if (!view || view->SourceBand() != master) continue;
                report.SetActiveObjectName(object->Name());
                view->SaveForPrint();
                try {
                    report.FireBeforePrint(object);
                    view->FetchData();
                    report.CallScriptEvent(view->OnAfterData, object, false);
                    TpgwComponent* copy = copyForOutput(object, master);
                    copy->SetLeft(CurX() + object->Left());
                } catch (...) {
                    view->RestoreAfterPrint();
                    throw;
                }
                view->RestoreAfterPrint();
            }
            SetCurX(CurX() + band->Width());
        }
        report.FireAfterPrint(band);
    } catch (...) {
        restoreBand();
        throw;
    }
    restoreBand();
    if (ObjectAs<TpgwDataBand>(band))
        aggregates_->AddValue(master, CurVColumn());
    else if (footer)
        aggregates_->Reset(band);
}

void TpgwEngine::writeVerticalPieces(TpgwBand* band) {
    const int page = store()->CurPage;
    const double x = CurX(), y = CurY();
    const std::vector<TpgwComponent*> all = band->Objects();
    const std::size_t pieces = verticalPageList_.size() > 1 ? verticalPageList_.size() - 1 : 1;
    auto restore = [&] {
        band->SetObjectList(all);
        store()->CurPage = page;
        SetCurY(y);
        SetCurX(x);
        store()->PageAddMode = pamAppend;
        suppressHeaders_ = false;
    };
    store()->PageAddMode = pamWriteOver;
    try {
        for (std::size_t k = 0; k < pieces; ++k) {
            const std::size_t from =
                verticalPageList_.empty() ? 0 : static_cast<std::size_t>(verticalPageList_[k]);
            const std::size_t to = verticalPageList_.size() > k + 1
                                       ? static_cast<std::size_t>(verticalPageList_[k + 1])
                                       : all.size();
            std::vector<TpgwComponent*> slice(all.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(from, all.size())),
                                              all.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(to, all.size())));
            band->SetObjectList(slice);
            band->SetTop(y);
            store()->AddObject(band);
            if (k + 1 < pieces) {
                band->SetObjectList(all);
                suppressHeaders_ = true;
                NewPage();
                suppressHeaders_ = false;
            }
        }
        if (pieces > 1) {
            band->SetObjectList(all);
            EndPage();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
