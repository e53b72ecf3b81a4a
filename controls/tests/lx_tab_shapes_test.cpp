// Tab shapes, the region cache, card and tab outline commands and the drop marker's geometry.

#include "controls/lx_tab_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/lx_tab_layout.h"

namespace {

using Points = std::vector<TPoint>;

// Commands as text: M move, L line, S shaded 30, s shaded 15, P pen, B begin outline.
std::string Text(const TLxLineCommands& commands) {
    std::string out;
    const std::vector<int>& w = commands.Words();
    for (std::size_t i = 0; i < w.size();) {
        if (!out.empty()) out += ' ';
        if (w[i] < lcBeginOutline) {
            out += w[i] == lcPenToLineColor ? "P" : "?";
            ++i;
            continue;
        }
        static const char* const kNames[] = {"", "", "B", "M", "L", "S", "s"};
        out += w[i] <= lcShade15 ? kNames[w[i]] : "?";
        out += std::to_string(w[i + 1]) + "," + std::to_string(w[i + 2]);
        i += 3;
    }
    return out;
}

struct ShapeCase {
    TLxTabStyle style;
    bool soft;
    Points expected;
};

TEST(LxTabShapesTest, EachStyleGivesItsPolygonFromTheBaselineAroundTheOuterEdge) {
    // L 10, T 5, R 60, B 25: h = 20; cut corner 6.
    const std::vector<ShapeCase> cases = {
        {tsSingleSlant, false, {{10, 25}, {10, 7}, {12, 5}, {40, 5}, {60, 25}}},
        {tsSingleSlant, true, {{10, 25}, {10, 7}, {12, 5}, {36, 5}, {42, 7}, {60, 25}}},
        {tsDoubleSlant, false, {{10, 25}, {30, 5}, {40, 5}, {60, 25}}},
        {tsDoubleSlant, true, {{10, 25}, {28, 7}, {34, 5}, {36, 5}, {42, 7}, {60, 25}}},
        {tsCutCorner, false, {{10, 25}, {10, 5}, {54, 5}, {60, 11}, {60, 25}}},
        {tsCutCorner, true, {{10, 25}, {10, 5}, {54, 5}, {60, 11}, {60, 25}}},
        {tsRoundCorners, false, {{10, 25}, {10, 7}, {12, 5}, {58, 5}, {60, 7}, {60, 25}}},
        {tsRoundCorners, true, {{10, 25}, {10, 7}, {12, 5}, {58, 5}, {60, 7}, {60, 25}}},
        {tsBackSlant, false, {{10, 25}, {30, 5}, {58, 5}, {60, 7}, {60, 25}}},
        {tsBackSlant, true, {{10, 25}, {28, 7}, {34, 5}, {58, 5}, {60, 7}, {60, 25}}},
        {tsSquareCorners, false, {{10, 25}, {10, 5}, {60, 5}, {60, 25}}},
        {tsSquareCorners, true, {{10, 25}, {10, 5}, {60, 5}, {60, 25}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " soft " << c.soft);
        EXPECT_EQ(GetTabShape(c.style, c.soft, 6, Rect(10, 5, 60, 25)), c.expected);
        EXPECT_EQ(TabShapePointCount(c.style, c.soft), static_cast<int>(c.expected.size()));
    }
}

TEST(LxTabShapesTest, ASelectedRoundCornersTabIsTwoPixelsWiderEachSideAndTwoTaller) {
    TLxTabLayout layout;
    layout.Options.TabStyle = tsRoundCorners;
    layout.Tabs.resize(2);
    layout.Tabs[0].Rect = Rect(0, 3, 40, 24);
    layout.Tabs[1].Rect = Rect(41, 3, 81, 24);

    const Points plain = TabLogicalShape(layout, 1, 0, false);
    const Points selected = TabLogicalShape(layout, 1, 1, false);
    EXPECT_EQ(plain, (Points{{41, 24}, {41, 5}, {43, 3}, {79, 3}, {81, 5}, {81, 24}}));
    EXPECT_EQ(selected, (Points{{39, 24}, {39, 3}, {41, 1}, {81, 1}, {83, 3}, {83, 24}}));
    // Other styles do not grow.
    layout.Options.TabStyle = tsCutCorner;
    EXPECT_EQ(TabLogicalShape(layout, 1, 1, false), TabLogicalShape(layout, 1, 0, false));
}

TEST(LxTabShapesTest, TheCacheKeepsTheLatestFirstAndTrimsToItsCapacity) {
    auto region = [](int n) { return std::make_unique<TRegion>(Rect(0, 0, n, n)); };
    auto rects = [](const TLxTabRegionCache& cache) {
        std::vector<int> lefts;
        for (int i = 0; i < cache.Count(); ++i)
            lefts.push_back(cache.Item(i).Rect.Left);
        return lefts;
    };
    TLxTabRegionCache cache(-1);
    for (int i = 1; i <= 4; ++i)
        cache.Add(Rect(i, 0, 10, 10), region(i));
    EXPECT_EQ(rects(cache), (std::vector<int>{4, 3, 2, 1}));

    // A hit moves to the front; a miss changes nothing.
    ASSERT_NE(cache.Find(Rect(2, 0, 10, 10)), nullptr);
    EXPECT_EQ(cache.Find(Rect(2, 0, 10, 11)), nullptr);
    EXPECT_EQ(rects(cache), (std::vector<int>{2, 4, 3, 1}));

    // Adding a cached rectangle again moves it and replaces its region.
    const TRegion* replaced = cache.Add(Rect(3, 0, 10, 10), region(7));
    EXPECT_EQ(rects(cache), (std::vector<int>{3, 2, 4, 1}));
    EXPECT_EQ(replaced->Bounds(), Rect(0, 0, 7, 7));
    EXPECT_EQ(cache.Find(Rect(3, 0, 10, 10)), replaced);

    cache.SetCapacity(2);
    EXPECT_EQ(rects(cache), (std::vector<int>{3, 2}));
    cache.Add(Rect(9, 0, 10, 10), region(9));
    EXPECT_EQ(rects(cache), (std::vector<int>{9, 3}));

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);

    TLxTabRegionCache single; // as the tab control makes it
    EXPECT_EQ(single.Capacity(), 1);
    single.Add(Rect(1, 0, 10, 10), region(1));
    single.Add(Rect(2, 0, 10, 10), region(2));
    EXPECT_EQ(rects(single), (std::vector<int>{2}));
}

TEST(LxTabShapesTest, CapacityMustBeMinusOneOrPositive) {
    TLxTabRegionCache cache(3);
    for (int bad : {0, -2, -100}) {
        try {
            cache.SetCapacity(bad);
            ADD_FAILURE() << "capacity " << bad << " accepted";
        } catch (const ELxTabControlError& e) {
            EXPECT_STREQ(e.what(), "Capacity must be -1 (to cache all regions) or > 0");
        }
        EXPECT_EQ(cache.Capacity(), 3);
    }
    EXPECT_THROW(TLxTabRegionCache(0), ELxTabControlError);
    cache.SetCapacity(-1);
    EXPECT_EQ(cache.Capacity(), -1);
}

TEST(LxTabShapesTest, TabRegionsAreBuiltWithOddEvenFillCachedByRectangleAndNeedThreePoints) {
    TLxTabRegionCache cache(-1);
    const Points triangle{{0, 20}, {10, 0}, {20, 20}};
    const TRegion* region = GetTabRegion(cache, Rect(0, 0, 20, 20), triangle);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->Contains(10, 15));
    EXPECT_FALSE(region->Contains(1, 2)); // outside the slant
    // The same rectangle answers from the cache whatever the polygon.
    EXPECT_EQ(GetTabRegion(cache, Rect(0, 0, 20, 20), Points{}), region);

    // A star: odd-even filling leaves the pentagon its points enclose twice empty.
    const Points star{{10, 0}, {16, 18}, {0, 7}, {20, 7}, {4, 18}};
    const TRegion* filled = GetTabRegion(cache, Rect(0, 0, 21, 21), star);
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(filled->Contains(10, 3));
    EXPECT_FALSE(filled->Contains(10, 10));

    EXPECT_EQ(GetTabRegion(cache, Rect(5, 5, 6, 6), Points{{0, 0}, {5, 5}}), nullptr);
    EXPECT_EQ(cache.Count(), 2);
}

TEST(LxTabShapesTest, ATabOutlineLeavesTheBaselineOpenAndChecksThePointCount) {
    TLxLineCommands commands;
    commands.Add(lcBeginOutline, {lcOutlineTab, 3});
    BuildTabOutline(commands, {{0, 20}, {0, 2}, {2, 0}, {30, 0}, {40, 20}}, 5);
    EXPECT_EQ(Text(commands), "B0,3 P M0,20 L0,2 L2,0 L30,0 L40,20");
    EXPECT_FALSE(commands.HasShadedLine());

    try {
        BuildTabOutline(commands, {{0, 20}, {0, 0}, {40, 0}, {40, 20}}, 5);
        ADD_FAILURE() << "a wrong count was accepted";
    } catch (const ELxTabControlError& e) {
        EXPECT_STREQ(e.what(), "Incorrect number of points in tab shape");
    }
}

struct CardCase {
    const char* name;
    TLxTabOrientation orientation;
    TLxTabStyle style;
    bool gap;
    bool fullFrame;
    bool shadow;
    const char* expected;
    TLxTabSequence sequence = tsStandard;
    bool hotTrackRepaint = false;
};

// Plausible cards and gap ends per orientation (tabs at the card's edge named).
TLxCardOutline CardFor(const CardCase& c) {
    TLxCardOutline card;
    card.Orientation = c.orientation;
    card.Sequence = c.sequence;
    card.Style = c.style;
    card.Gap = c.gap;
    card.ShowFullFrame = c.fullFrame;
    card.ShowShadow = c.shadow;
    card.HotTrackRepaint = c.hotTrackRepaint;
    switch (c.orientation) {
    case toTop:
        card.Card = Rect(0, 20, 100, 80);
        card.G1 = {11, 20};
        card.G2 = {40, 20};
        break;
    case toBottom:
        card.Card = Rect(0, 0, 100, 60);
        card.G1 = {11, 60};
        card.G2 = {40, 60};
        break;
    case toLeft:
        card.Card = Rect(20, 0, 100, 80);
        card.G1 = {20, 40};
        card.G2 = {20, 11};
        break;
    case toRight:
        card.Card = Rect(0, 0, 80, 80);
        card.G1 = {80, 11};
        card.G2 = {80, 40};
        break;
    }
    return card;
}

TEST(LxTabShapesTest, CardOutlinesPerOrientationAndFrameOption) {
    const char* shadow = " M99,21 S99,79 S0,79 M99,20 s100,20 s100,80 s0,80 s0,79";
    const std::string shadowGap =
        std::string("M0,20 L11,20 M40,20 L98,20 L98,78 L0,78 L0,19") + shadow;
    const std::string shadowPlain = std::string("M0,20 L98,20 L98,78 L0,78 L0,20") + shadow;
    const std::string shadowSquare =
        std::string("M0,78 L0,20 L11,20 M40,20 L98,20 L98,78 L-1,78") + shadow + " M40,20 L41,20";
    const std::vector<CardCase> cases = {
        // A gap under the selected tab, full frame.
        {"top", toTop, tsSingleSlant, true, true, false,
         "M0,20 L11,20 M40,20 L100,20 L100,80 L0,80 L0,20"},
        {"left", toLeft, tsSingleSlant, true, true, false,
         "M20,0 L100,0 L100,80 L20,80 L20,40 M20,11 L20,0"},
        {"bottom", toBottom, tsCutCorner, true, true, false,
         "M0,0 L100,0 L100,60 L39,60 M10,60 L0,60 L0,0"},
        {"right", toRight, tsBackSlant, true, true, false,
         "M0,0 L80,0 L80,11 M80,40 L80,80 L0,80 L0,0"},
        // Only the strip-side edge.
        {"top edge", toTop, tsSingleSlant, true, false, false, "M0,20 L11,20 M40,20 L101,20"},
        {"left edge", toLeft, tsSingleSlant, true, false, false, "M19,80 L19,40 M19,11 L19,-1"},
        {"bottom edge", toBottom, tsSingleSlant, true, false, false,
         "M100,61 L39,61 M10,61 L-1,61"},
        {"right edge", toRight, tsSingleSlant, true, false, false, "M81,0 L81,11 M81,40 L81,81"},
        // The square styles.
        {"square top", toTop, tsRoundCorners, true, true, false,
         "M0,80 L0,20 L11,20 M40,20 L100,20 L100,80 L-1,80 M40,20 L41,20"},
        {"square left", toLeft, tsSquareCorners, true, true, false,
         "M20,80 L20,40 M20,11 L20,0 L100,0 L100,80 L19,80"},
        {"square bottom", toBottom, tsRoundCorners, true, true, false,
         "M0,60 L0,0 L100,0 L100,60 L39,60 M10,60 L0,60"},
        {"square right", toRight, tsSquareCorners, true, true, false,
         "M0,80 L0,0 L81,0 M80,0 L80,11 M80,40 L80,80 L-1,80"},
        {"square top edge", toTop, tsSquareCorners, true, false, false,
         "M0,20 L11,20 M40,20 L101,20 M40,20 L41,20"},
        {"square left edge", toLeft, tsRoundCorners, true, false, false,
         "M19,80 L19,40 M19,11 L19,0"},
        // Back rows and no selection.
        {"plain", toLeft, tsSingleSlant, false, true, false, "M20,0 L100,0 L100,80 L20,80 L20,0"},
        {"plain top edge", toTop, tsSingleSlant, false, false, false, "M0,20 L101,20"},
        {"plain left edge", toLeft, tsSingleSlant, false, false, false, "M19,80 L19,-1"},
        {"plain bottom edge", toBottom, tsSingleSlant, false, false, false, "M100,61 L-1,61"},
        {"plain right edge", toRight, tsSingleSlant, false, false, false, "M81,0 L81,81"},
        // The shadow: toTop with tsStandard only, and not in a hot-tracking repaint.
        {"shadow", toTop, tsSingleSlant, true, true, true, shadowGap.c_str()},
        {"shadow no gap", toTop, tsDoubleSlant, false, true, true, shadowPlain.c_str()},
        {"shadow square", toTop, tsRoundCorners, true, true, true, shadowSquare.c_str()},
        {"shadow hot", toTop, tsSingleSlant, true, true, true,
         "M0,20 L11,20 M40,20 L98,20 L98,78 L0,78 L0,19", tsStandard, true},
        {"no shadow bottom", toBottom, tsCutCorner, true, true, true,
         "M0,0 L100,0 L100,60 L39,60 M10,60 L0,60 L0,0"},
        {"no shadow reverse", toTop, tsSingleSlant, true, true, true,
         "M0,20 L11,20 M40,20 L100,20 L100,80 L0,80 L0,20", tsReverse},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        TLxLineCommands commands;
        BuildCardOutline(commands, CardFor(c));
        EXPECT_EQ(Text(commands), c.expected);
        EXPECT_EQ(commands.HasShadedLine(),
                  std::string(c.expected).find(" S") != std::string::npos);
    }
}

TEST(LxTabShapesTest, GapEndsAreTheSelectedTabsFirstPointOneAlongTheStripAndItsLastPoint) {
    // toLeft maps logical x onto client y upward.
    auto mapper = [](TPoint p) { return TPoint{p.Y + 2, 100 - p.X}; };
    TPoint g1;
    TPoint g2;
    CardGapPoints({{10, 21}, {10, 0}, {40, 0}, {40, 21}}, mapper, g1, g2);
    EXPECT_EQ(g1, (TPoint{23, 89}));
    EXPECT_EQ(g2, (TPoint{23, 60}));
}

struct MarkerCase {
    TLxTabOrientation orientation;
    TLxTabStyle style;
    int target;
    TRect expected;
    TLxTabSequence sequence = tsStandard;
};

TEST(LxTabShapesTest, TheDropMarkerSitsOnTheEdgeWhereTheMovedTabLands) {
    // Selected tab 2; FixedDimension 21 (half 10). Horizontal strips: target (100, 0, 160, 21);
    // vertical strips: (0, 100, 21, 160).
    const std::vector<MarkerCase> cases = {
        {toTop, tsSingleSlant, 1, Rect(92, -2, 107, 6)},
        {toTop, tsDoubleSlant, 1, Rect(102, -2, 117, 6)},
        {toTop, tsSingleSlant, 3, Rect(143, -2, 158, 6)},
        {toTop, tsBackSlant, 3, Rect(153, -2, 168, 6)},
        {toTop, tsRoundCorners, 3, Rect(154, -2, 169, 6)},
        {toTop, tsSingleSlant, 3, Rect(92, -2, 107, 6), tsReverse},
        {toBottom, tsCutCorner, 1, Rect(92, 15, 107, 23)},
        {toLeft, tsBackSlant, 1, Rect(-2, 143, 6, 158)},
        {toLeft, tsSquareCorners, 1, Rect(-2, 154, 6, 169)},
        {toLeft, tsSingleSlant, 3, Rect(-2, 102, 6, 117)},
        {toRight, tsDoubleSlant, 1, Rect(16, 103, 24, 118)},
        {toRight, tsCutCorner, 3, Rect(16, 154, 24, 169)},
        {toRight, tsSingleSlant, 3, Rect(16, 143, 24, 158)},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << int(c.orientation) << " style "
                                        << int(c.style) << " target " << c.target);
        const bool across = c.orientation == toTop || c.orientation == toBottom;
        const TRect target = across ? Rect(100, 0, 160, 21) : Rect(0, 100, 21, 160);
        EXPECT_EQ(DragIndicatorRect(c.orientation, c.sequence, c.style, target, 21, c.target, 2),
                  c.expected);
    }
}

TEST(LxTabShapesTest, TheDropMarkerLeavesATrianglePointingAtTheTabEdge) {
    // toTop: 15 x 8, corners cut away at the bottom, the point at the bottom middle.
    const TRegion top = DragIndicatorShape(toTop, Rect(92, -2, 107, 6));
    EXPECT_EQ(top.Bounds(), Rect(0, 0, 15, 8));
    for (TPoint in : {TPoint{1, 0}, TPoint{7, 0}, TPoint{13, 0}, TPoint{7, 5}})
        EXPECT_TRUE(top.Contains(in)) << in.X << "," << in.Y;
    for (TPoint out : {TPoint{1, 6}, TPoint{13, 6}, TPoint{0, 7}, TPoint{14, 7}})
        EXPECT_FALSE(top.Contains(out)) << out.X << "," << out.Y;

    // toLeft: 8 x 15, cut on the right, pointing left.
    const TRegion left = DragIndicatorShape(toLeft, Rect(-2, 143, 6, 158));
    EXPECT_TRUE(left.Contains(0, 7));
    EXPECT_TRUE(left.Contains(0, 1));
    EXPECT_FALSE(left.Contains(7, 1));
    EXPECT_FALSE(left.Contains(7, 13));
}

} // namespace
