#include "controls/lx_tab_shapes.h"

#include <algorithm>
#include <exception>

#include "controls/lx_tab_layout.h"

namespace {

bool SquareStyle(TLxTabStyle style) {
    return style == tsRoundCorners || style == tsSquareCorners;
}

} // namespace

// ---- Shapes --------------------------------------------------------------------------------

int TabShapePointCount(TLxTabStyle style, bool softCorners) {
    switch (style) {
    case tsSingleSlant:
        return softCorners ? 6 : 5;
    case tsDoubleSlant:
        return softCorners ? 6 : 4;
    case tsCutCorner:
        return 5;
    case tsRoundCorners:
        return 6;
    case tsBackSlant:
        return softCorners ? 6 : 5;
    case tsSquareCorners:
        return 4;
    }
    return 0;
}

std::vector<TPoint> GetTabShape(TLxTabStyle style, bool softCorners, int cutCornerSize,
                                const TRect& logical) {
    const int L = logical.Left;
    const int T = logical.Top;
    const int R = logical.Right;
    const int B = logical.Bottom;
    const int h = B - T;
    const int C = cutCornerSize;
    switch (style) {
    case tsSingleSlant:
        if (softCorners)
            return {{L, B}, {L, T + 2}, {L + 2, T}, {R - h - 4, T}, {R - h + 2, T + 2}, {R, B}};
        return {{L, B}, {L, T + 2}, {L + 2, T}, {R - h, T}, {R, B}};
    case tsDoubleSlant:
        if (softCorners)
            return {{L, B},         {L + h - 2, T + 2}, {L + h + 4, T},
                    {R - h - 4, T}, {R - h + 2, T + 2}, {R, B}};
        return {{L, B}, {L + h, T}, {R - h, T}, {R, B}};
    case tsCutCorner:
        return {{L, B}, {L, T}, {R - C, T}, {R, T + C}, {R, B}};
    case tsRoundCorners:
        return {{L, B}, {L, T + 2}, {L + 2, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    case tsBackSlant:
        if (softCorners)
            return {{L, B}, {L + h - 2, T + 2}, {L + h + 4, T}, {R - 2, T}, {R, T + 2}, {R, B}};
        return {{L, B}, {L + h, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    case tsSquareCorners:
        return {{L, B}, {L, T}, {R, T}, {R, B}};
    }
    return {};
}

std::vector<TPoint> MapPoints(const std::vector<TPoint>& points, const TLxPointMapper& mapper) {
    std::vector<TPoint> result;
    result.reserve(points.size());
    for (const TPoint& p : points)
        result.push_back(mapper(p));
    return result;
}

TRect TabShapeRect(TLxTabStyle style, const TRect& shifted, bool selected) {
    if (!selected || !SquareStyle(style)) return shifted;
    return {shifted.Left - 2, shifted.Top - 2, shifted.Right + 2, shifted.Bottom};
}

std::vector<TPoint> TabLogicalShape(const TLxTabLayout& layout, int index, int selectedIndex,
                                    bool softCorners) {
    const TLxTabStyle style = layout.Options.TabStyle;
    const TRect rect = TabShapeRect(style, layout.ShiftedTabRect(index), index == selectedIndex);
    return GetTabShape(style, softCorners, layout.Options.CutCornerSize, rect);
}

std::vector<TPoint> TabClientPolygon(const TLxTabLayout& layout, int index, int selectedIndex,
                                     bool softCorners) {
    return MapPoints(TabLogicalShape(layout, index, selectedIndex, softCorners),
                     [&layout](TPoint p) { return layout.LogicalToClient(p); });
}

// ---- Region cache --------------------------------------------------------------------------

TLxTabRegionCache::TLxTabRegionCache(int capacity) : capacity_(1) {
    SetCapacity(capacity);
}

const TRegion* TLxTabRegionCache::Find(const TRect& rect) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&rect](const auto& item) { return item->Rect == rect; });
    if (it == items_.end()) return nullptr;
    std::rotate(items_.begin(), it, it + 1);
    return items_.front()->Region.get();
}

const TRegion* TLxTabRegionCache::Add(const TRect& rect, std::unique_ptr<TRegion> region) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&rect](const auto& item) { return item->Rect == rect; });
    if (it != items_.end()) {
        std::rotate(items_.begin(), it, it + 1);
        items_.front()->Region = std::move(region);
    } else {
        auto item = std::make_unique<TLxTabRegionCacheItem>();
        item->Rect = rect;
        item->Region = std::move(region);
        items_.insert(items_.begin(), std::move(item));
    }
    const TRegion* result = items_.front()->Region.get();
    Trim();
    return result;
}

void TLxTabRegionCache::Clear() {
    items_.clear();
}

void TLxTabRegionCache::SetCapacity(int capacity) {
    if (capacity < -1 || capacity == 0)
        throw ELxTabControlError("Capacity must be -1 (to cache all regions) or > 0");
    capacity_ = capacity;
    Trim();
}

void TLxTabRegionCache::Trim() {
    if (capacity_ == -1) return;
    while (static_cast<int>(items_.size()) > capacity_)
        items_.pop_back();
}

const TRegion* GetTabRegion(TLxTabRegionCache& cache, const TRect& clientRect,
                            const std::vector<TPoint>& clientPolygon) {
    if (const TRegion* cached = cache.Find(clientRect)) return cached;
    if (clientPolygon.size() < 3) return nullptr;
    std::unique_ptr<TRegion> region;
    try {
        region = std::make_unique<TRegion>(TRegion::FromPolygon(clientPolygon, ALTERNATE));
    } catch (const std::exception&) {
        throw ELxTabControlError("Error creating region");
    }
    return cache.Add(clientRect, std::move(region));
}

const TRegion* GetTabRegion(TLxTabRegionCache& cache, const TLxTabLayout& layout, int index,
                            int selectedIndex, bool softCorners) {
    return GetTabRegion(cache, layout.GetTabRect(index, selectedIndex),
                        TabClientPolygon(layout, index, selectedIndex, softCorners));
}

// ---- Line commands -------------------------------------------------------------------------

void TLxLineCommands::Add(int command, TPoint point) {
    words_.push_back(command);
    if (command >= lcBeginOutline) {
        words_.push_back(point.X);
        words_.push_back(point.Y);
    }
}

bool TLxLineCommands::HasShadedLine() const {
    for (std::size_t i = 0; i < words_.size(); i += words_[i] >= lcBeginOutline ? 3 : 1)
        if (words_[i] == lcShade30 || words_[i] == lcShade15) return true;
    return false;
}

void BuildTabOutline(TLxLineCommands& commands, const std::vector<TPoint>& clientPolygon,
                     int expectedPoints) {
    if (static_cast<int>(clientPolygon.size()) != expectedPoints || clientPolygon.empty())
        throw ELxTabControlError("Incorrect number of points in tab shape");
    commands.Add(lcPenToLineColor);
    commands.MoveTo(clientPolygon.front());
    for (std::size_t i = 1; i < clientPolygon.size(); ++i)
        commands.LineTo(clientPolygon[i]);
}

namespace {

// Only the card's edge along the strip, with the gap when there is one; the edge lies on the
// card's top for toTop and one pixel outside the card on the other sides.
void StripSideEdge(TLxLineCommands& c, const TLxCardOutline& card, bool squareStyle) {
    const TRect& r = card.Card;
    const TPoint G1 = card.G1;
    const TPoint G2 = card.G2;
    switch (card.Orientation) {
    case toTop:
        c.MoveTo({r.Left, r.Top});
        if (card.Gap) {
            c.LineTo(G1);
            c.MoveTo(G2);
        }
        c.LineTo({r.Right + 1, r.Top});
        break;
    case toLeft:
        c.MoveTo({r.Left - 1, r.Bottom});
        if (card.Gap) {
            c.LineTo({G1.X - 1, G1.Y});
            c.MoveTo({G2.X - 1, G2.Y});
        }
        // Beside the square styles' selected tab the edge stops at the card's top row.
        c.LineTo({r.Left - 1, card.Gap && squareStyle ? r.Top : r.Top - 1});
        break;
    case toBottom:
        c.MoveTo({r.Right, r.Bottom + 1});
        if (card.Gap) {
            c.LineTo({G2.X - 1, G2.Y + 1});
            c.MoveTo({G1.X - 1, G2.Y + 1});
        }
        c.LineTo({r.Left - 1, r.Bottom + 1});
        break;
    case toRight:
        c.MoveTo({r.Right + 1, r.Top});
        if (card.Gap) {
            c.LineTo({G1.X + 1, G1.Y});
            c.MoveTo({G2.X + 1, G2.Y});
        }
        c.LineTo({r.Right + 1, r.Bottom + 1});
        break;
    }
}

void Shadow(TLxLineCommands& c, const TRect& r) {
    c.MoveTo({r.Right - 1, r.Top + 1});
    c.Add(lcShade30, {r.Right - 1, r.Bottom - 1});
    c.Add(lcShade30, {r.Left, r.Bottom - 1});
    c.MoveTo({r.Right - 1, r.Top});
    c.Add(lcShade15, {r.Right, r.Top});
    c.Add(lcShade15, {r.Right, r.Bottom});
    c.Add(lcShade15, {r.Left, r.Bottom});
    c.Add(lcShade15, {r.Left, r.Bottom - 1});
}

} // namespace

void BuildCardOutline(TLxLineCommands& c, const TLxCardOutline& card) {
    const TRect& r = card.Card;
    const TPoint TL{r.Left, r.Top};
    const TPoint TR{r.Right, r.Top};
    const TPoint BR{r.Right, r.Bottom};
    const TPoint BL{r.Left, r.Bottom};
    const TPoint G1 = card.G1;
    const TPoint G2 = card.G2;
    const bool square = SquareStyle(card.Style);
    const bool shadow = card.Orientation == toTop && card.Sequence == tsStandard &&
                        card.ShowShadow && card.ShowFullFrame;

    if (shadow) {
        if (card.Gap && square) {
            c.MoveTo({r.Left, r.Bottom - 2});
            c.LineTo(TL);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo({r.Right - 2, r.Top});
            c.LineTo({r.Right - 2, r.Bottom - 2});
            c.LineTo({r.Left - 1, r.Bottom - 2});
        } else {
            c.MoveTo(TL);
            if (card.Gap) {
                c.LineTo(G1);
                c.MoveTo(G2);
            }
            c.LineTo({r.Right - 2, r.Top});
            c.LineTo({r.Right - 2, r.Bottom - 2});
            c.LineTo({r.Left, r.Bottom - 2});
            c.LineTo(card.Gap ? TPoint{r.Left, r.Top - 1} : TL);
        }
        if (!card.HotTrackRepaint) Shadow(c, r);
    } else if (!card.ShowFullFrame) {
        StripSideEdge(c, card, square);
    } else if (!card.Gap) {
        c.MoveTo(TL);
        c.LineTo(TR);
        c.LineTo(BR);
        c.LineTo(BL);
        c.LineTo(TL);
    } else if (!square) {
        switch (card.Orientation) {
        case toTop:
            c.MoveTo(TL);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo(BL);
            c.LineTo(TL);
            break;
        case toLeft:
            c.MoveTo(TL);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo(BL);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(TL);
            break;
        case toBottom:
            c.MoveTo(TL);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo({G2.X - 1, G2.Y});
            c.MoveTo({G1.X - 1, G2.Y});
            c.LineTo(BL);
            c.LineTo(TL);
            break;
        case toRight:
            c.MoveTo(TL);
            c.LineTo(TR);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(BR);
            c.LineTo(BL);
            c.LineTo(TL);
            break;
        }
    } else {
        switch (card.Orientation) {
        case toTop:
            c.MoveTo(BL);
            c.LineTo(TL);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo({r.Left - 1, r.Bottom});
            break;
        case toLeft:
            c.MoveTo(BL);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(TL);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo({r.Left - 1, r.Bottom});
            break;
        case toBottom:
            c.MoveTo(BL);
            c.LineTo(TL);
            c.LineTo(TR);
            c.LineTo(BR);
            c.LineTo({G2.X - 1, G2.Y});
            c.MoveTo({G1.X - 1, G1.Y});
            c.LineTo(BL);
            break;
        case toRight:
            c.MoveTo(BL);
            c.LineTo(TL);
            c.LineTo({r.Right + 1, r.Top});
            c.MoveTo(TR);
            c.LineTo(G1);
            c.MoveTo(G2);
            c.LineTo(BR);
            c.LineTo({r.Left - 1, r.Bottom});
            break;
        }
    }
    // The square styles' selected tab stands over the card's top edge: its last point closes
    // the seam the gap leaves.
    if (card.Gap && square && card.Orientation == toTop) {
        c.MoveTo(G2);
        c.LineTo({G2.X + 1, G2.Y});
    }
}

void CardGapPoints(const std::vector<TPoint>& logicalShape, const TLxPointMapper& mapper,
                   TPoint& g1, TPoint& g2) {
    if (logicalShape.empty()) {
        g1 = g2 = {};
        return;
    }
    const TPoint first = logicalShape.front();
    g1 = mapper({first.X + 1, first.Y});
    g2 = mapper(logicalShape.back());
}

// ---- Drop marker ---------------------------------------------------------------------------

TRect DragIndicatorRect(TLxTabOrientation orientation, TLxTabSequence sequence, TLxTabStyle style,
                        const TRect& target, int fixedDimension, int targetIndex,
                        int selectedIndex) {
    const bool leading =
        sequence == tsStandard ? targetIndex < selectedIndex : targetIndex > selectedIndex;
    const int half = fixedDimension / 2;
    const bool slantAtStart = style == tsDoubleSlant || style == tsBackSlant;
    const bool slantAtEnd = style == tsSingleSlant || style == tsDoubleSlant;
    const bool upright = style == tsCutCorner || SquareStyle(style);
    const int L = target.Left;
    const int T = target.Top;
    const int R = target.Right;
    const int B = target.Bottom;

    // Along the strip, as an interval [from, to).
    auto along = [&](int from, int to, int shift) { return std::pair{from + shift, to + shift}; };
    std::pair<int, int> run;
    switch (orientation) {
    case toTop:
    case toBottom: {
        if (leading)
            run = along(L - 8, L + 7, slantAtStart ? half : 0);
        else
            run = along(R - 7, R + 8, slantAtEnd ? -half : upright ? 1 : 0);
        const int top = orientation == toTop ? T - 2 : B - 6;
        return {run.first, top, run.second, top + 8};
    }
    case toLeft:
        if (leading)
            run = along(B - 7, B + 8, slantAtStart ? -half : upright ? 1 : 0);
        else
            run = along(T - 8, T + 7, slantAtEnd ? half : 0);
        return {L - 2, run.first, L + 6, run.second};
    case toRight:
        if (leading)
            run = along(T - 8, T + 7, slantAtStart ? half + 1 : 0);
        else
            run = along(B - 7, B + 8, slantAtEnd ? -half : upright ? 1 : 0);
        return {R - 5, run.first, R + 3, run.second};
    }
    return {};
}

std::array<std::array<TPoint, 3>, 2> DragIndicatorTriangles(TLxTabOrientation orientation) {
    using Tri = std::array<TPoint, 3>;
    switch (orientation) {
    case toTop:
        return {Tri{{{0, 0}, {8, 8}, {0, 8}}}, Tri{{{7, 8}, {15, 0}, {15, 8}}}};
    case toBottom:
        return {Tri{{{-1, 8}, {-1, -1}, {8, -1}}}, Tri{{{7, -1}, {15, 0}, {15, 8}}}};
    case toLeft:
        return {Tri{{{1, 0}, {8, 0}, {8, 8}}}, Tri{{{-1, 15}, {8, 7}, {8, 15}}}};
    case toRight:
        return {Tri{{{0, 0}, {7, 0}, {0, 7}}}, Tri{{{0, 7}, {8, 15}, {0, 15}}}};
    }
    return {};
}

TRegion DragIndicatorShape(TLxTabOrientation orientation, const TRect& rect) {
    TRegion shape(TRect{0, 0, rect.Width(), rect.Height()});
    for (const auto& tri : DragIndicatorTriangles(orientation))
        shape.Combine(TRegion::FromPolygon({tri.begin(), tri.end()}, ALTERNATE), RGN_DIFF);
    return shape;
}
