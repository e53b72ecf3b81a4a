// Building the layout matrix's grid: ordering and merging the boundaries, splitting tall rows,
// placing the objects on whole cells, filling the grid, cutting covered objects into parts,
// dropping doubled frame lines and deleting empty rows.

#include "export/ie_matrix.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "report/resources.h"
#include "report/small_windows.h"

namespace {

// Ordering, merging and splitting each step the progress four times; placement, filling and
// cutting once each.
constexpr int kProgressSteps = 11;

void tick(TpgwProgress* progress) {
    if (progress) progress->Tick();
}

} // namespace

void TpgwIEMatrix::Prepare(const TRowsHandler& rows) {
    if (spooling()) return prepareSpooled(rows);
    Prepare();
    if (gridHeight_ > 1) rows(0, gridHeight_ - 1);
}

void TpgwIEMatrix::prepareSpooled(const TRowsHandler& rows) {
    // What was added after the last page end is a page of its own.
    if (!entries_.empty() || !yList_.empty() || spooled_.empty()) spoolPage();
    if (!spoolError_.empty()) throw EWriteError(spoolError_);
    orderBoundaries(xList_, maxColumnWidth_, nullptr);
    gridWidth_ = static_cast<int>(xList_.size());

    // Runs of pages whose rows cannot merge with another run's: the boundaries of every page
    // lie below the run's by at least the tolerance. Pages without objects go with the run.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t first = 0; first < spooled_.size();) {
        bool has = spooled_[first].HasY;
        double bottom = spooled_[first].MaxY;
        std::size_t end = first + 1;
        for (; end < spooled_.size(); ++end) {
            const SpooledPage& page = spooled_[end];
            if (has && page.HasY && !(page.MinY - bottom < mergeTolerance_)) break;
            if (page.HasY) bottom = has ? std::max(bottom, page.MaxY) : page.MaxY;
            has = has || page.HasY;
        }
        runs.emplace_back(first, end);
        first = end;
    }

    std::vector<TpgwIEMPos> next;
    if (!runs.empty()) next = spooledBoundaries(runs[0].first, runs[0].second);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        std::vector<TpgwIEMPos> list = std::move(next);
        next.clear();
        if (k + 1 < runs.size()) next = spooledBoundaries(runs[k + 1].first, runs[k + 1].second);
        // The run's last row ends at the first boundary the next run keeps.
        const bool more = !next.empty();
        if (more) {
            std::size_t i = 0;
            while (i + 1 < next.size() && next[i + 1].Value - next[i].Value < mergeTolerance_)
                ++i;
            list.push_back(next[i]);
        }
        orderBoundaries(list, maxRowHeight_, nullptr);
        yList_ = std::move(list);
        for (std::size_t page = runs[k].first; page < runs[k].second; ++page)
            loadSpooledObjects(page);
        for (TpgwIEMObjectList& entry : entries_)
            placeEntry(entry);
        gridHeight_ = static_cast<int>(yList_.size());
        grid_.assign(static_cast<std::size_t>(gridWidth_) * static_cast<std::size_t>(gridHeight_),
                     -1);
        fillGrid();
        cutCoveredObjects();
        if (!keepEmptyRows_) deleteEmptyRows();
        // The last row in memory is the next run's first, or the grid's last, which is empty.
        const int handed = gridHeight_ - 1;
        if (handed > 0) rows(rowBase_, rowBase_ + handed);
        if (!more) break;
        rowBase_ += handed;
        indexBase_ += static_cast<int>(entries_.size());
        entries_.clear();
    }
    dropSpool();
}

void TpgwIEMatrix::Prepare() {
    if (spool_) throw EInvalidOperation("The layout's pages are spooled: prepare it by rows");
    deletedHeight_ = 0;
    std::unique_ptr<TpgwProgress> progress;
    if (progressWindow_) {
        progress = std::make_unique<TpgwProgress>(nullptr);
        progress->Execute(kProgressSteps, GetResources().GetText("ProgressWait"), true, false);
    }

    if (fillPage_) {
        TpgwIEMStyle white;
        white.FrameSides = 0;
        white.Color = clWhite;
        auto fill = std::make_unique<TpgwIEMObject>();
        setStyle(*fill, findOrAddStyle(white));
        fill->Left = fillFromContent_ ? leastLeft_ : 0;
        fill->Top = fillFromContent_ ? leastTop_ : 0;
        fill->Width = maxRight_;
        fill->Height = maxBottom_;
        entries_.insert(entries_.begin(), TpgwIEMObjectList{std::move(fill), 0, 0, 1, 1, false});
        addBoundary(xList_, 0);
        addBoundary(yList_, 0);
    }

    orderBoundaries(xList_, maxColumnWidth_, progress.get());
    orderBoundaries(yList_, maxRowHeight_, progress.get());

    for (TpgwIEMObjectList& entry : entries_)
        placeEntry(entry);
    tick(progress.get());

    gridWidth_ = static_cast<int>(xList_.size());
    gridHeight_ = static_cast<int>(yList_.size());
    grid_.assign(static_cast<std::size_t>(gridWidth_) * static_cast<std::size_t>(gridHeight_), -1);
    fillGrid();
    tick(progress.get());
    cutCoveredObjects();
    tick(progress.get());
    if (mergeFrames_) mergeFrameLines();
    progress.reset();
    if (!keepEmptyRows_) deleteEmptyRows();
}

void TpgwIEMatrix::orderBoundaries(std::vector<TpgwIEMPos>& list, double limit,
                                   TpgwProgress* progress) {
    const auto byValue = [](const TpgwIEMPos& a, const TpgwIEMPos& b) { return a.Value < b.Value; };
    std::sort(list.begin(), list.end(), byValue);
    tick(progress);

    // A value goes into the next larger boundary kept when nearer than the tolerance to it.
    // Not into its mere successor: a chain of close values (a check box, its X and a line
    // offset in every short row) then collapsed whole, rows apart, and the records of those
    // rows landed in one cell, where all but one were lost.
    std::size_t kept = list.size();
    for (std::size_t i = list.size(); i-- > 0;)
        if (kept == list.size() || !(list[kept].Value - list[i].Value < mergeTolerance_))
            list[--kept] = list[i];
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(kept));
    tick(progress);

    const std::size_t merged = list.size();
    if (limit > 0) {
        for (std::size_t i = 0; i + 1 < merged; ++i) {
            const double a = list[i].Value, b = list[i + 1].Value;
            if (!(b - a > limit)) continue;
            const double steps = std::floor((b - a) / limit);
            // A step landing on b itself would make a row of height 0.
            for (double k = 1; k <= steps; ++k)
                if (const double value = a + k * limit; value < b) addBoundary(list, value);
        }
    }
    tick(progress);
    if (list.size() != merged) std::sort(list.begin(), list.end(), byValue);
    tick(progress);
}

void TpgwIEMatrix::placeEntry(TpgwIEMObjectList& entry) {
    const TpgwIEMObject& object = *entry.Target;
    entry.ThinX = placeSpan(xList_, object.Left, object.Width, entry.Col, entry.ColSpan);
    entry.ThinY = placeSpan(yList_, object.Top, object.Height, entry.Row, entry.RowSpan);
}

bool TpgwIEMatrix::placeSpan(const std::vector<TpgwIEMPos>& list, double start, double size,
                             int& first, int& span) {
    const int count = static_cast<int>(list.size());
    const auto at = std::lower_bound(list.begin(), list.end(), start,
                                     [](const TpgwIEMPos& p, double v) { return p.Value < v; });
    first = std::min(static_cast<int>(at - list.begin()), std::max(0, count - 1));
    if (!(size > 0)) {
        span = 0;
        return false;
    }
    // Even an object whose two edges merged into one boundary keeps one cell.
    const double end = start + size;
    int j = first;
    span = 0;
    do {
        ++j;
        ++span;
    } while (j < count - 1 && list[static_cast<std::size_t>(j)].Value < end);
    return count > 0 && list[static_cast<std::size_t>(first)].Value >= end;
}

double TpgwIEMatrix::xAt(int index) const {
    if (xList_.empty()) return 0;
    return xList_[static_cast<std::size_t>(std::clamp(index, 0, gridWidth_ - 1))].Value;
}

double TpgwIEMatrix::yAt(int index) const {
    if (yList_.empty()) return 0;
    return yList_[static_cast<std::size_t>(std::clamp(index, 0, gridHeight_ - 1))].Value;
}

namespace {

// A rule as the matrix holds a straight line: an empty cell one unit across drawing its top
// side (a line along), or one unit wide drawing its left side (a line down).
bool isRule(const TpgwIEMObject& object, bool& across) {
    const TpgwIEMStyle* style = object.Style;
    if (!style || !object.IsText || object.Memo.Count() > 0) return false;
    if (style->FrameSides == FrameSide(ftTop) && object.Height <= 1) return across = true;
    if (style->FrameSides == FrameSide(ftLeft) && object.Width <= 1) return !(across = false);
    return false;
}

} // namespace

bool TpgwIEMatrix::pastPageEnd(const TpgwIEMObjectList& entry) const {
    // The first page end below the object's top, and whether its row starts there or lower.
    const double top = entry.Target->Top;
    const auto end = std::upper_bound(pages_.begin(), pages_.end(), top,
                                      [](double y, const TpgwIEMPage& p) { return y < p.Bottom; });
    return end != pages_.end() &&
           end->Bottom <= yList_[static_cast<std::size_t>(entry.Row)].Value;
}

void TpgwIEMatrix::fillGrid() {
    // An object thinner than the merge tolerance (a line on a memo's edge, a tiny memo against
    // the next) is given a cell it does not reach, often the cell of the object beside it: it
    // takes no cell from an object with text or a picture, and when nothing is left to it, it
    // moves back to the cell before, where it really lies, or else on to the cell after, if
    // nothing with text or a picture is there.
    //
    // The row past a page's end lies on the next page: an object at the foot of a page (a split
    // row's hairlines, cut a fraction of a unit tall) given it stood in the next page's top
    // margin, which the readers then kept, and the whole page came lower. It takes the row
    // where it lies, and moves up or down no further.
    for (TpgwIEMObjectList& entry : entries_) {
        entry.AtPageEnd = entry.ThinY && entry.RowSpan > 0 && entry.Row > 0 && pastPageEnd(entry);
        if (entry.AtPageEnd) --entry.Row;
    }
    for (std::size_t e = 0; e < entries_.size(); ++e)
        fillEntry(e);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        TpgwIEMObjectList& entry = entries_[e];
        if (!(entry.ThinX || entry.ThinY) || entry.ColSpan == 0 || entry.RowSpan == 0) continue;
        const int index = static_cast<int>(e);
        const auto holds = [&](int col, int row, int value) {
            for (int y = row; y < row + entry.RowSpan; ++y)
                for (int x = col; x < col + entry.ColSpan; ++x)
                    if (gridCell(x, y) == value) return true;
            return false;
        };
        // How many of the cells from (col, row) hold text or a picture.
        const auto taken = [&](int col, int row) {
            int count = 0;
            for (int y = row; y < row + entry.RowSpan; ++y)
                for (int x = col; x < col + entry.ColSpan; ++x)
                    count += holdsContent(gridCell(x, y)) ? 1 : 0;
            return count;
        };
        if (holds(entry.Col, entry.Row, index)) continue;
        // The last row and column lie beyond the last boundary and stay empty.
        const int lastRow = gridHeight_ - 1, lastCol = gridWidth_ - 1;
        // Moves to a neighbour whose cells are all free of text and pictures, or (some) where
        // any of them is.
        const auto moved = [&](bool some, int& col, int& row) {
            const int cells = entry.ColSpan * entry.RowSpan;
            const auto free = [&](int c, int r) { return taken(c, r) < (some ? cells : 1); };
            col = entry.Col;
            row = entry.Row;
            const bool rowMoves = entry.ThinY && !entry.AtPageEnd;
            if (rowMoves && row > 0 && free(col, row - 1))
                --row;
            else if (entry.ThinX && col > 0 && free(col - 1, row))
                --col;
            else if (rowMoves && row + 2 * entry.RowSpan <= lastRow &&
                     free(col, row + entry.RowSpan))
                row += entry.RowSpan;
            else if (entry.ThinX && col + 2 * entry.ColSpan <= lastCol &&
                     free(col + entry.ColSpan, row))
                col += entry.ColSpan;
            else
                return false;
            return true;
        };
        // A text or picture with nowhere wholly free (an object as tall as a row whose edges a
        // chain of close boundaries merged, laid on the next record's row) takes the free cells
        // of a neighbour rather than none: its part there holds it.
        int col = 0, row = 0;
        if (!moved(false, col, row) && !(holdsContent(index) && moved(true, col, row))) {
            // Beside texts at a page's foot, a rule along the row gives them its side
            // (frameCovers); shorter than the row (a hairline down cut to a sliver), it would
            // draw their whole height, and shows nowhere.
            bool across = false;
            if (entry.AtPageEnd && !holdsContent(index) &&
                !(isRule(*entry.Target, across) && across))
                entry.ColSpan = entry.RowSpan = 0;
            continue;
        }
        entry.Col = col;
        entry.Row = row;
        fillEntry(e);
    }
    // A rule or framed box that objects with text or a picture were laid over shows along
    // their edges.
    for (std::size_t e = 0; e < entries_.size(); ++e)
        frameCovers(e);
}

void TpgwIEMatrix::frameCovers(std::size_t e) {
    const TpgwIEMObjectList& entry = entries_[e];
    const TpgwIEMObject& target = *entry.Target;
    const TpgwIEMStyle* line = target.Style;
    if (!line || !line->FrameSides || !target.IsText || target.Memo.Count() > 0 ||
        entry.ColSpan == 0 || entry.RowSpan == 0)
        return;
    bool across = false;
    const bool rule = isRule(target, across);
    const int index = static_cast<int>(e);
    const int colEnd = entry.Col + entry.ColSpan, rowEnd = entry.Row + entry.RowSpan;
    // A cover whose edge lies up to a unit outside the box's (an X a half unit taller than the
    // row it lies on) ends in a sliver row or column of its own, past the box's edge: it takes
    // that side all the same, or the box drew it nowhere along the cover.
    constexpr double kOverhang = 1 + 1e-6;
    const auto edge = [&](int k, bool rows) { return rows ? yAt(k) : xAt(k); };
    const auto startsAt = [&](int first, int boxFirst, bool rows) {
        return first == boxFirst ||
               (first < boxFirst && edge(boxFirst, rows) - edge(first, rows) < kOverhang);
    };
    const auto endsAt = [&](int end, int boxEnd, bool rows) {
        return end == boxEnd || (end > boxEnd && edge(end, rows) - edge(boxEnd, rows) < kOverhang);
    };
    for (int y = entry.Row; y < rowEnd; ++y) {
        for (int x = entry.Col; x < colEnd; ++x) {
            const int cover = gridCell(x, y);
            if (cover == index || !(holdsContent(cover) || seeThroughCover(cover, *line)))
                continue;
            const TpgwIEMObjectList& other = entries_[static_cast<std::size_t>(cover)];
            const int otherColEnd = other.Col + other.ColSpan;
            const int otherRowEnd = other.Row + other.RowSpan;
            const bool inCols = (other.Col >= entry.Col || startsAt(other.Col, entry.Col, false)) &&
                                (otherColEnd <= colEnd || endsAt(otherColEnd, colEnd, false));
            const bool inRows = (other.Row >= entry.Row || startsAt(other.Row, entry.Row, true)) &&
                                (otherRowEnd <= rowEnd || endsAt(otherRowEnd, rowEnd, true));
            TpgwFrameTypes side = 0;
            if (rule) {
                // Only an object whose first or last row (column) holds the rule, within the
                // rule's length: the rule runs along that edge.
                const int first = across ? other.Row : other.Col;
                const int last = first + (across ? other.RowSpan : other.ColSpan) - 1;
                const int at = across ? entry.Row : entry.Col;
                if (!(across ? inCols : inRows) || (at != first && at != last)) continue;
                // A rule kept from the row past a page's end lies along its own row's foot.
                const bool atEnd = across && entry.AtPageEnd ? at == last : at != first;
                side = FrameSide(!atEnd ? (across ? ftTop : ftLeft)
                                        : (across ? ftBottom : ftRight));
            } else {
                // An empty framed box (a header's underline drawn as the bottom of a box under
                // the captions) lends each side to the objects whose same edge lies on it.
                const auto has = [&](TpgwFrameType t) {
                    return (line->FrameSides & FrameSide(t)) != 0;
                };
                if (inCols && has(ftTop) && startsAt(other.Row, entry.Row, true))
                    side |= FrameSide(ftTop);
                if (inCols && has(ftBottom) && endsAt(otherRowEnd, rowEnd, true))
                    side |= FrameSide(ftBottom);
                if (inRows && has(ftLeft) && startsAt(other.Col, entry.Col, false))
                    side |= FrameSide(ftLeft);
                if (inRows && has(ftRight) && endsAt(otherColEnd, colEnd, false))
                    side |= FrameSide(ftRight);
            }
            TpgwIEMObject& object = *other.Target;
            const TpgwIEMStyle* own = object.Style;
            if (!side || !own || (own->FrameSides & side) == side) continue;
            TpgwIEMStyle framed(*own);
            if (own->FrameSides == 0) {
                framed.FrameWidth = line->FrameWidth;
                framed.FrameColor = line->FrameColor;
                framed.FrameStyle = line->FrameStyle;
            }
            // Beside sides of the object's own frame drawn otherwise (a memo's double sides
            // along a row's dotted rule), the rule's side keeps its own line.
            for (const TpgwFrameType t : {ftLeft, ftRight, ftTop, ftBottom})
                if ((side & FrameSide(t)) && !HasFrameSide(own->FrameSides, t))
                    framed.SetLine(t, line->Line(t));
            setStyle(object, findOrAddStyle(framed));
        }
    }
}

bool TpgwIEMatrix::seeThroughCover(int index, const TpgwIEMStyle& under) const {
    if (index < 0) return false;
    const TpgwIEMObject& object = *entries_[static_cast<std::size_t>(index)].Target;
    // A transparent object took the colour of what lies under it (fillEntry).
    return object.IsText && object.Memo.Count() == 0 && object.Style &&
           (object.Style->Color == clNone || object.Style->Color == under.Color);
}

bool TpgwIEMatrix::holdsContent(int index) const {
    if (index < 0) return false;
    const TpgwIEMObject& object = *entries_[static_cast<std::size_t>(index)].Target;
    return !object.IsText || object.Memo.Count() > 0;
}

void TpgwIEMatrix::fillEntry(std::size_t e) {
    const TpgwIEMObjectList& entry = entries_[e];
    TpgwIEMObject& object = *entry.Target;
    const int index = static_cast<int>(e);
    // An empty transparent object (a row's frame laid over the row) hides nothing in ours:
    // it leaves texts, pictures and the lines of other transparent objects (a check box)
    // their cells, and lends its sides to the texts (frameCovers).
    const bool seeThrough = !holdsContent(index) && object.Style && object.Style->Color == clNone;
    // A transparent object shows what lies under it, unless that would hide its text.
    if (object.Style && object.Style->Color == clNone && fillsIntoPictures_ && object.IsText &&
        object.Metafile && !object.Metafile->Empty()) {
        fillsIntoPicture(entry);
    } else if (object.Style && object.Style->Color == clNone) {
        const TpgwIEMObject* under = localObject(entry.Col, entry.Row);
        TColor below = under && under->Style ? under->Style->Color : clNone;
        // A picture under its text shows through it (a sheet lays it under the cells).
        if (!under && whiteUnderneath_ && entry.Col + 1 < gridWidth_ && !object.Image &&
            !object.Metafile)
            below = clWhite;
        if (below != clNone && below != object.Style->Font.Color()) {
            setStyle(object, styleVariant(object.StyleIndex, object.Style->FrameSides, below));
            entries_[e].TookFill = true;
        }
    }
    const bool thin = entry.ThinX || entry.ThinY;
    for (int y = entry.Row; y < entry.Row + entry.RowSpan; ++y)
        for (int x = entry.Col; x < entry.Col + entry.ColSpan; ++x) {
            int& cell = gridCell(x, y);
            if (thin && holdsContent(cell)) continue;
            if (!thin && seeThrough && showsInside(cell, entry)) continue;
            cell = index;
        }
}

void TpgwIEMatrix::fillsIntoPicture(const TpgwIEMObjectList& entry) {
    TpgwIEMObject& object = *entry.Target;
    if (!object.Metafile || object.Metafile->Empty() || !(object.Width > 0 && object.Height > 0))
        return;
    const int w = object.Metafile->Width(), h = object.Metafile->Height();
    const double sx = w / object.Width, sy = h / object.Height;
    const auto at = [](double v, double scale, int size) {
        return std::clamp(static_cast<int>(std::lround(v * scale)), 0, size);
    };
    TRecordingCanvas canvas(w, h);
    // The picture is drawn after with the canvas as it came: a shape drawn with no fill of its
    // own took the last fill's brush.
    const TColor brushColor = canvas.Brush().Color();
    const TBrushStyle brushStyle = canvas.Brush().Style();
    canvas.Brush().SetStyle(bsSolid);
    bool filled = false;
    for (int y = entry.Row; y < entry.Row + entry.RowSpan; ++y)
        for (int x = entry.Col; x < entry.Col + entry.ColSpan; ++x) {
            // The fill of the last object before it over the cell with a fill of its own: a
            // clear one given the colour under its corner (a box's cell in a band) has it only
            // there.
            const TpgwIEMObject* under = nullptr;
            for (std::size_t k = static_cast<std::size_t>(&entry - entries_.data()); k-- > 0;) {
                const TpgwIEMObjectList& other = entries_[k];
                const TpgwIEMStyle* style = other.Target->Style;
                if (other.TookFill || !style || style->Color == clNone) continue;
                if (x >= other.Col && x < other.Col + other.ColSpan && y >= other.Row &&
                    y < other.Row + other.RowSpan) {
                    under = other.Target.get();
                    break;
                }
            }
            if (!under) continue;
            canvas.Brush().SetColor(under->Style->Color);
            canvas.FillRect({at(xAt(x) - object.Left, sx, w), at(yAt(y) - object.Top, sy, h),
                             at(xAt(x + 1) - object.Left, sx, w),
                             at(yAt(y + 1) - object.Top, sy, h)});
            filled = true;
        }
    if (!filled) return;
    canvas.Brush().SetColor(brushColor);
    canvas.Brush().SetStyle(brushStyle);
    object.Metafile->Draw(canvas, {0, 0, w, h});
    object.Metafile = std::make_unique<TMetafile>(canvas.TakeRecording());
}

bool TpgwIEMatrix::showsInside(int index, const TpgwIEMObjectList& over) const {
    if (holdsContent(index)) return true;
    if (index < 0) return false;
    // A framed object around it is its frame, which it cuts; a fill under it shows through
    // it, which takes its colour.
    const TpgwIEMObjectList& entry = entries_[static_cast<std::size_t>(index)];
    const TpgwIEMStyle* style = entry.Target->Style;
    if (!style || style->FrameSides == 0) return false;
    // A frame reaching up to a unit past the cover's edge (a box's side a sliver row longer
    // than the part of a memo's X laid over it) is within it all the same: cut, it kept only
    // the sliver, and its side showed nowhere along the cover.
    constexpr double kOverhang = 1 + 1e-6;
    const auto within = [&](int first, int span, int overFirst, int overSpan, bool rows) {
        const auto at = [&](int k) { return rows ? yAt(k) : xAt(k); };
        const int end = first + span, overEnd = overFirst + overSpan;
        return (first >= overFirst || at(overFirst) - at(first) < kOverhang) &&
               (end <= overEnd || at(end) - at(overEnd) < kOverhang);
    };
    return within(entry.Col, entry.ColSpan, over.Col, over.ColSpan, false) &&
           within(entry.Row, entry.RowSpan, over.Row, over.RowSpan, true);
}

void TpgwIEMatrix::cutCoveredObjects() {
    // Whether row y holds index in the width cells from x.
    const auto runCovers = [this](int x, int y, int index, int width) {
        for (int k = 0; k < width; ++k)
            if (gridCell(x + k, y) != index) return false;
        return true;
    };
    // The parts of each object cut, in scan order, and the objects in the order first cut.
    std::vector<std::vector<std::size_t>> partsOf(entries_.size());
    std::vector<std::size_t> cut;
    for (int y = 0; y < gridHeight_; ++y) {
        for (int x = 0; x < gridWidth_; ++x) {
            const int index = gridCell(x, y);
            if (index < 0 || entries_[static_cast<std::size_t>(index)].Placed) continue;
            int width = 1;
            while (x + width < gridWidth_ && gridCell(x + width, y) == index)
                ++width;
            int height = 1;
            while (y + height < gridHeight_ && runCovers(x, y + height, index, width))
                ++height;

            TpgwIEMObjectList& entry = entries_[static_cast<std::size_t>(index)];
            if (x == entry.Col && y == entry.Row && width == entry.ColSpan &&
                height == entry.RowSpan) {
                entry.Placed = true;
                continue;
            }
            const int col = entry.Col, row = entry.Row;
            const int colEnd = entry.Col + entry.ColSpan, rowEnd = entry.Row + entry.RowSpan;
            TpgwIEMObject& object = *entry.Target;

            auto part = std::make_unique<TpgwIEMObject>();
            setStyle(*part, object.StyleIndex);
            part->IsRichText = object.IsRichText;
            part->HTMLTags = object.HTMLTags;
            part->Parent = &object;
            part->Left = xAt(x);
            part->Top = yAt(y);
            part->Width = xAt(x + width) - part->Left;
            part->Height = yAt(y + height) - part->Top;
            if (const TpgwIEMStyle* style = object.Style) {
                TpgwFrameTypes shared = 0;
                if (y == row) shared |= FrameSide(ftTop);
                if (x == col) shared |= FrameSide(ftLeft);
                if (y + height == rowEnd) shared |= FrameSide(ftBottom);
                if (x + width == colEnd) shared |= FrameSide(ftRight);
                const TpgwFrameTypes sides = style->FrameSides & shared;
                if (sides != style->FrameSides)
                    setStyle(*part, styleVariant(object.StyleIndex, sides, style->Color));
            }

            const int partIndex = static_cast<int>(entries_.size());
            entries_.push_back(TpgwIEMObjectList{std::move(part), x, y, width, height, true});
            for (int py = y; py < y + height; ++py)
                for (int px = x; px < x + width; ++px)
                    gridCell(px, py) = partIndex;
            std::vector<std::size_t>& parts = partsOf[static_cast<std::size_t>(index)];
            if (parts.empty()) cut.push_back(static_cast<std::size_t>(index));
            parts.push_back(static_cast<std::size_t>(partIndex));
        }
    }
    // The content goes to one part; the others are empty cells in the object's style.
    for (const std::size_t index : cut) {
        TpgwIEMObject& object = *entries_[index].Target;
        const std::vector<std::size_t>& parts = partsOf[index];
        const std::size_t chosen = contentPart(object, parts);
        if (chosen >= entries_.size()) continue;
        TpgwIEMObject& part = *entries_[chosen].Target;
        part.PictureWhole = !object.IsText && entries_[chosen].Col == entries_[index].Col &&
                            entries_[chosen].Row == entries_[index].Row &&
                            onlyPicturesAndLinesOver(index);
        part.Image = std::move(object.Image);
        part.Shape = object.Shape;
        part.Metafile = std::move(object.Metafile);
        part.IsText = object.IsText;
        part.CutAcross = object.CutAcross;
        part.WholeText = std::move(object.WholeText);
        part.Memo.Assign(object.Memo);
        object.Memo.Clear();
        object.IsText = true;
    }
}

bool TpgwIEMatrix::onlyPicturesAndLinesOver(std::size_t e) {
    const TpgwIEMObjectList& entry = entries_[e];
    const TpgwIEMObject* object = entry.Target.get();
    for (int y = entry.Row; y < entry.Row + entry.RowSpan; ++y)
        for (int x = entry.Col; x < entry.Col + entry.ColSpan; ++x) {
            const int index = gridCell(x, y);
            if (index < 0) return false;
            const TpgwIEMObject& cover = *entries_[static_cast<std::size_t>(index)].Target;
            if (cover.Parent == object || !cover.IsText) continue;
            // A text, or a fill ours draws over the picture, would lie under it in a filter
            // that draws the picture whole.
            if (cover.Memo.Count() > 0 || !cover.Style || cover.Style->Color != clNone)
                return false;
        }
    return true;
}

std::size_t TpgwIEMatrix::contentPart(const TpgwIEMObject& object,
                                      const std::vector<std::size_t>& parts) const {
    const std::size_t none = entries_.size();
    double left = 0, top = 0, width = 0, height = 0;
    if (!drawnText(object, left, top, width, height)) {
        // A picture goes to the first part that begins within the first two thirds of the
        // object both ways.
        for (const std::size_t p : parts) {
            const TpgwIEMObject& part = *entries_[p].Target;
            if (object.Top + object.Height - part.Top > object.Height / 3 &&
                object.Left + object.Width - part.Left > object.Width / 3)
                return p;
        }
        return none;
    }
    // A text goes where it shows whole, as near as can be to where we draw it; a part too
    // small for it (the gap between two covers) would clip it to nothing in a reader whose
    // cells keep their size. Else to the part that holds the most of it.
    // Parts are rounded to the boundaries; a hair short still holds the text.
    constexpr double kSlack = 0.5;
    std::size_t best = none;
    double bestHeld = -1, bestOver = -1;
    for (const std::size_t p : parts) {
        const TpgwIEMObject& part = *entries_[p].Target;
        const double held = std::min(1.0, (part.Width + kSlack) / std::max(width, 1.0)) *
                            std::min(1.0, (part.Height + kSlack) / std::max(height, 1.0));
        const double over =
            std::max(0.0,
                     std::min(part.Left + part.Width, left + width) - std::max(part.Left, left)) *
            std::max(0.0, std::min(part.Top + part.Height, top + height) - std::max(part.Top, top));
        if (held > bestHeld || (held == bestHeld && over > bestOver)) {
            best = p;
            bestHeld = held;
            bestOver = over;
        }
    }
    return best;
}

void TpgwIEMatrix::mergeFrameLines() {
    // The neighbour's side (side) in the line of the object's own facing side.
    const auto drawsSide = [](const TpgwIEMStyle* neighbour, TpgwFrameType side,
                              const TpgwIEMStyle& own) {
        return neighbour && (neighbour->FrameSides & FrameSide(side)) &&
               neighbour->Line(side) == own.Line(side == ftBottom ? ftTop : ftLeft);
    };
    // A side is left to the neighbours only where they draw all of it: a small framed box
    // above a row-wide memo took the memo's whole top away.
    const auto drawnBy = [&](const TpgwIEMObjectList& entry, int index, TpgwFrameType side) {
        const bool top = side == ftTop;
        if (top ? entry.Row == 0 : entry.Col == 0) return false;
        const int count = top ? entry.ColSpan : entry.RowSpan;
        for (int k = 0; k < count; ++k) {
            const int neighbour = top ? gridCell(entry.Col + k, entry.Row - 1)
                                      : gridCell(entry.Col - 1, entry.Row + k);
            if (neighbour < 0 || neighbour == index ||
                !drawsSide(entries_[static_cast<std::size_t>(neighbour)].Target->Style,
                           top ? ftBottom : ftRight, *entry.Target->Style))
                return false;
        }
        return true;
    };
    for (int y = 0; y < gridHeight_; ++y) {
        for (int x = 0; x < gridWidth_; ++x) {
            const int index = gridCell(x, y);
            if (index < 0) continue;
            const TpgwIEMObjectList& entry = entries_[static_cast<std::size_t>(index)];
            if (entry.Col != x || entry.Row != y) continue;
            TpgwIEMObject& object = *entry.Target;
            const TpgwIEMStyle* style = object.Style;
            if (!style) continue;
            TpgwFrameTypes sides = style->FrameSides;
            if ((sides & FrameSide(ftTop)) && drawnBy(entry, index, ftTop))
                sides &= static_cast<TpgwFrameTypes>(~FrameSide(ftTop));
            if ((sides & FrameSide(ftLeft)) && drawnBy(entry, index, ftLeft))
                sides &= static_cast<TpgwFrameTypes>(~FrameSide(ftLeft));
            if (sides != style->FrameSides)
                setStyle(object, styleVariant(object.StyleIndex, sides, style->Color));
        }
    }
}

void TpgwIEMatrix::deleteEmptyRows() {
    if (gridHeight_ < 2) {
        for (TpgwIEMPos& pos : yList_)
            pos.Value -= deletedHeight_;
        return;
    }
    const int height = gridHeight_;
    const std::size_t width = static_cast<std::size_t>(gridWidth_);
    // One pass instead of a deletion per row: every kept boundary moves up by the heights of
    // the rows deleted above it, and the kept grid rows close up.
    std::vector<int> deletedBefore(static_cast<std::size_t>(height) + 1, 0);
    std::vector<TpgwIEMPos> kept;
    kept.reserve(yList_.size());
    double shift = deletedHeight_;
    int out = 0;
    for (int r = 0; r < height; ++r) {
        const auto row = grid_.begin() + static_cast<std::ptrdiff_t>(r * width);
        const bool last = r == height - 1;
        const bool empty = !last && std::all_of(row, row + static_cast<std::ptrdiff_t>(width),
                                                [](std::int32_t cell) { return cell < 0; });
        deletedBefore[static_cast<std::size_t>(r) + 1] =
            deletedBefore[static_cast<std::size_t>(r)] + (empty ? 1 : 0);
        const double value = yList_[static_cast<std::size_t>(r)].Value;
        if (empty) {
            shift += yList_[static_cast<std::size_t>(r) + 1].Value - value;
            continue;
        }
        kept.push_back(TpgwIEMPos{value - shift});
        if (out != r)
            std::copy(row, row + static_cast<std::ptrdiff_t>(width),
                      grid_.begin() + static_cast<std::ptrdiff_t>(out * width));
        ++out;
    }
    yList_ = std::move(kept);
    deletedHeight_ = shift;
    gridHeight_ = out;
    grid_.resize(static_cast<std::size_t>(out) * width);
    // Placements follow their rows, so ObjectPlacement and the grid agree.
    for (TpgwIEMObjectList& entry : entries_) {
        const int first = std::clamp(entry.Row, 0, height);
        const int end = std::clamp(entry.Row + entry.RowSpan, first, height);
        entry.Row -= deletedBefore[static_cast<std::size_t>(first)];
        entry.RowSpan -= deletedBefore[static_cast<std::size_t>(end)] -
                         deletedBefore[static_cast<std::size_t>(first)];
    }
}
