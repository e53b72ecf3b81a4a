#pragma once
// The tab strip's shapes: each style's polygon (also the hit-test shape), the cache of clip
// regions built from them, card and tab outlines recorded as line commands, and the drop
// marker's geometry. Pure: shapes are in the strip's logical coordinates (tabs along x, the
// outer edge at small y, the card below) and reach the client through a mapper, which the
// control builds on the layout's LogicalToClient.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "controls/lx_tab_types.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"

class TLxTabLayout;

// A logical point of the strip to a client point of the control.
using TLxPointMapper = std::function<TPoint(TPoint)>;

// ---- Shapes --------------------------------------------------------------------------------

// The number of points GetTabShape gives for the style.
int TabShapePointCount(TLxTabStyle style, bool softCorners);

// The outline of a tab whose logical rectangle is logical (after the row shift), from the
// baseline's start (L, B) around the outer edge to the baseline's end (R, B).
std::vector<TPoint> GetTabShape(TLxTabStyle style, bool softCorners, int cutCornerSize,
                                const TRect& logical);

std::vector<TPoint> MapPoints(const std::vector<TPoint>& points, const TLxPointMapper& mapper);

// The logical rectangle a tab's shape is built on: the row-shifted layout rectangle, grown by 2
// at both ends and outward for the selected tab of tsRoundCorners and tsSquareCorners (it
// stands over its neighbours and the card's edge).
TRect TabShapeRect(TLxTabStyle style, const TRect& shifted, bool selected);

// A tab of a prepared layout: its logical shape and the shape in client coordinates.
std::vector<TPoint> TabLogicalShape(const TLxTabLayout& layout, int index, int selectedIndex,
                                    bool softCorners);
std::vector<TPoint> TabClientPolygon(const TLxTabLayout& layout, int index, int selectedIndex,
                                     bool softCorners);

// ---- Region cache --------------------------------------------------------------------------

struct TLxTabRegionCacheItem {
    TRect Rect{-1, -1, -1, -1};
    std::unique_ptr<TRegion> Region; // owned; replacing it frees the old one
};

// Regions by client rectangle, the most recently added or found first.
class TLxTabRegionCache {
public:
    explicit TLxTabRegionCache(int capacity = 1);

    // The region cached for exactly rect (null: none); a hit moves to the front.
    const TRegion* Find(const TRect& rect);
    // Caches region for rect at the front (replacing the region of a cached rect), then drops
    // items from the end beyond the capacity. Returns the cached region.
    const TRegion* Add(const TRect& rect, std::unique_ptr<TRegion> region);
    void Clear();

    int Capacity() const { return capacity_; }
    // -1 caches every region; 0 and values below -1 raise "Capacity must be -1 (to cache all
    // regions) or > 0"; a smaller capacity trims the list from its end.
    void SetCapacity(int capacity);

    int Count() const { return static_cast<int>(items_.size()); }
    const TLxTabRegionCacheItem& Item(int index) const { return *items_[index]; }

private:
    void Trim();
    int capacity_;
    std::vector<std::unique_ptr<TLxTabRegionCacheItem>> items_;
};

// The clip region of a tab: the cached one for clientRect, or one built from the tab's client
// polygon (alternate fill) and cached. Null for a polygon of fewer than 3 points. Raises
// "Error creating region" when the region cannot be made. The cache keeps ownership.
const TRegion* GetTabRegion(TLxTabRegionCache& cache, const TRect& clientRect,
                            const std::vector<TPoint>& clientPolygon);
// The same for a tab of a prepared layout, keyed by its GetTabRect.
const TRegion* GetTabRegion(TLxTabRegionCache& cache, const TLxTabLayout& layout, int index,
                            int selectedIndex, bool softCorners);

// ---- Line commands -------------------------------------------------------------------------

// A flat list of words: a command, then (x, y) for commands from 2 on.
enum TLxLineCommand : int {
    lcPenToLineColor = 0, // no point
    lcBeginOutline = 2,   // (kind, index): kind 0 a tab, 1 a card; resets the line colour
    lcMoveTo = 3,
    lcLineTo = 4,  // the end pixel is not set
    lcShade30 = 5, // shaded line at alpha 30, both ends set
    lcShade15 = 6, // shaded line at alpha 15, both ends set
};
inline constexpr int lcOutlineTab = 0;
inline constexpr int lcOutlineCard = 1;

class TLxLineCommands {
public:
    void Add(int command, TPoint point = {});
    void MoveTo(TPoint p) { Add(lcMoveTo, p); }
    void LineTo(TPoint p) { Add(lcLineTo, p); }
    void Clear() { words_.clear(); }
    bool HasShadedLine() const;
    const std::vector<int>& Words() const { return words_; }

private:
    std::vector<int> words_;
};

// Pen to the line colour, move to the first point, a line to each following one (the
// baseline is left open). A count other than expectedPoints raises "Incorrect number of
// points in tab shape".
void BuildTabOutline(TLxLineCommands& commands, const std::vector<TPoint>& clientPolygon,
                     int expectedPoints);

// What a card's outline depends on.
struct TLxCardOutline {
    TLxTabOrientation Orientation = toTop;
    TLxTabSequence Sequence = tsStandard;
    TLxTabStyle Style = tsSingleSlant;
    TRect Card;       // the card's client rectangle (not grown)
    bool Gap = false; // the front card under a fully shown selected tab
    TPoint G1;        // gap ends (see CardGapPoints)
    TPoint G2;
    bool ShowFullFrame = true;
    bool ShowShadow = false;
    bool HotTrackRepaint = false; // records no shadow (it needs the parent's image)
};

void BuildCardOutline(TLxLineCommands& commands, const TLxCardOutline& card);

// The ends of the gap the selected tab leaves in the front card's outline: the client point of
// its first shape point moved one logical pixel along the strip, and of its last point.
void CardGapPoints(const std::vector<TPoint>& logicalShape, const TLxPointMapper& mapper,
                   TPoint& g1, TPoint& g2);

// ---- Drop marker ---------------------------------------------------------------------------

// The marker's rectangle on the edge of the target tab (client rectangle target) where the
// dragged tab lands: the leading edge when targetIndex is below selectedIndex (tsStandard) or
// above it (tsReverse), else the trailing edge.
TRect DragIndicatorRect(TLxTabOrientation orientation, TLxTabSequence sequence, TLxTabStyle style,
                        const TRect& target, int fixedDimension, int targetIndex,
                        int selectedIndex);

// The two corner triangles the marker leaves out, relative to its top-left corner.
std::array<std::array<TPoint, 3>, 2> DragIndicatorTriangles(TLxTabOrientation orientation);

// The pixels the marker covers: rect less the two triangles, in rect's own coordinates.
TRegion DragIndicatorShape(TLxTabOrientation orientation, const TRect& rect);
