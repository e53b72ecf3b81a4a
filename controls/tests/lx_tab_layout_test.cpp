#include "controls/lx_tab_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/tests/tab_test_support.h"

namespace {

// A layout of the given captions; toTop, no shadow, so the strip is Width - 1 long.
TLxTabLayout makeLayout(const std::vector<std::string>& captions, int width = 201,
                        int height = 100) {
    TLxTabLayout layout;
    layout.Options.Width = width;
    layout.Options.Height = height;
    layout.Options.ShowShadow = false;
    for (const std::string& c : captions)
        layout.Tabs.push_back({c});
    return layout;
}

std::vector<int> rowsOf(const TLxTabLayout& layout) {
    std::vector<int> rows;
    for (const TLxTabLayoutTab& t : layout.Tabs)
        rows.push_back(t.Row);
    return rows;
}

const std::string kTen = "xxxxxxxxxx"; // 70 px: a tsSingleSlant tab of 96

} // namespace

TEST(LxTabLayout, CaptionLinesDropTheFirstAccelerator) {
    EXPECT_EQ(TabCaptionLines("&File\r\nA&&B\r\nTail&"),
              (std::vector<std::string>{"File", "A&B", "Tail&"}));
    TLxTabLayout layout;
    EXPECT_EQ(layout.MeasureText("&File\r\nA&&B", false, kMeasure), (TSize{28, 26}));
    layout.Options.TextOrientation = orVertical;
    EXPECT_EQ(layout.MeasureText("&File\r\nA&&B", false, kMeasure), (TSize{26, 28}));
}

TEST(LxTabLayout, ContentByImagePosition) {
    struct Case {
        TLxImagePosition position;
        int imageIndex;
        TSize expected;
    } cases[] = {
        {ipLeft, 0, {46, 16}},
        {ipRight, 0, {46, 16}},
        {ipTop, 0, {28, 31}},
        {ipBottom, 0, {28, 31}},
        {ipBack, 0, {28, 16}},
        {ipStretch, 0, {28, 13}},
        // The image margin is there even without an image.
        {ipLeft, -1, {30, 13}},
    };
    for (const Case& c : cases) {
        TLxTabLayout layout = makeLayout({"Tab1"});
        layout.Options.HasImages = true;
        layout.Options.ImageSize = {16, 16};
        layout.Options.ImagePosition = c.position;
        layout.Tabs[0].ImageIndex = c.imageIndex;
        EXPECT_EQ(layout.MeasureTabContent(0, kMeasure), c.expected) << int(c.position);
    }
    TLxTabLayout layout = makeLayout({"I"});
    layout.Tabs[0].Visible = false;
    EXPECT_EQ(layout.MeasureTabContent(0, kMeasure), (TSize{}));
    // A one-letter caption is raised to the width of "AAA" for the square styles.
    layout.Tabs[0].Visible = true;
    layout.Options.ImageMargin = 0;
    EXPECT_EQ(layout.MeasureTabContent(0, kMeasure), (TSize{7, 13}));
    layout.Options.TabStyle = tsRoundCorners;
    EXPECT_EQ(layout.MeasureTabContent(0, kMeasure), (TSize{21, 13}));
}

TEST(LxTabLayout, DecorationAndOverlapPerStyle) {
    struct Case {
        TLxTabStyle style;
        TLxTabOrientation orientation;
        TOrientation text;
        TSize expected;
        int overlap19;
    } cases[] = {
        {tsSingleSlant, toTop, orHorizontal, {54, 19}, 9},
        {tsBackSlant, toLeft, orHorizontal, {36, 55}, 9},
        {tsDoubleSlant, toBottom, orHorizontal, {66, 19}, 19},
        {tsDoubleSlant, toRight, orHorizontal, {36, 83}, 19},
        {tsCutCorner, toTop, orVertical, {40, 26}, -1},
        {tsCutCorner, toLeft, orVertical, {37, 33}, -1},
        {tsCutCorner, toTop, orHorizontal, {50, 20}, -1},
        {tsCutCorner, toRight, orHorizontal, {43, 23}, -1},
        {tsRoundCorners, toLeft, orHorizontal, {36, 19}, -1},
        {tsSquareCorners, toTop, orHorizontal, {36, 19}, 0},
    };
    for (const Case& c : cases) {
        TLxTabLayout layout;
        layout.Options.TabStyle = c.style;
        layout.Options.TabOrientation = c.orientation;
        layout.Options.TextOrientation = c.text;
        EXPECT_EQ(layout.AddStyleDecoration({30, 13}), c.expected) << int(c.style);
        EXPECT_EQ(layout.GetStyleOverlap(19), c.overlap19) << int(c.style);
    }
}

TEST(LxTabLayout, OptionsThatWidenEveryTab) {
    const std::vector<std::string> captions = {"A", "Longer"};
    TLxTabLayout plain = makeLayout(captions);
    plain.Prepare(kMeasure);

    // BoldCurrentTab measures every tab bold, so no width depends on the selection.
    TLxTabLayout bold = makeLayout(captions);
    bold.Options.BoldCurrentTab = true;
    bold.Prepare(kMeasure);
    EXPECT_EQ(bold.TabLength(0), plain.TabLength(0) + 1);
    EXPECT_EQ(bold.TabLength(1), plain.TabLength(1) + 6);
    for (int selected : {0, 1})
        for (int i : {0, 1})
            EXPECT_EQ(bold.GetTabRect(i, selected).Width(), bold.TabLength(i));

    // The close button on the selected tab is room on every tab, along the text.
    struct Case {
        TLxTabOrientation orientation;
        TOrientation text;
        int extra;
    } cases[] = {{toTop, orHorizontal, 20}, {toBottom, orHorizontal, 20}, {toLeft, orVertical, 20},
                 {toRight, orVertical, 20}, {toLeft, orHorizontal, 0},    {toTop, orVertical, 0}};
    for (const Case& c : cases) {
        TLxTabLayout without = makeLayout(captions);
        without.Options.TabOrientation = c.orientation;
        without.Options.TextOrientation = c.text;
        TLxTabLayout with = without;
        with.Options.ShowCloseButtonOnActiveTab = true;
        without.Prepare(kMeasure);
        with.Prepare(kMeasure);
        for (int i : {0, 1})
            EXPECT_EQ(with.TabLength(i) - without.TabLength(i), c.extra)
                << int(c.orientation) << " " << int(c.text);
    }
}

TEST(LxTabLayout, RowsForTabsThatOverflow) {
    // A strip of 150: two 96-pixel tabs do not share a row.
    struct Case {
        std::vector<std::string> captions;
        int rows;
        std::vector<int> rowOfTab;
    } cases[] = {
        {{kTen}, 1, {0}},
        {{kTen, kTen}, 2, {0, 1}},
        {{kTen, kTen, kTen}, 3, {0, 1, 2}},
        // An over-long tab takes a row of its own; the next one starts a new row.
        {{"Short", std::string(30, 'L'), "Short"}, 3, {0, 1, 2}},
        {{"Tab1", "Tab1", "Tab1", "Tab1"}, 2, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        TLxTabLayout layout = makeLayout(c.captions, 151);
        layout.Options.MultiLine = true;
        layout.Prepare(kMeasure);
        EXPECT_EQ(layout.RowCount(), c.rows) << c.captions.size();
        EXPECT_EQ(rowsOf(layout), c.rowOfTab) << c.captions.size();
    }

    // Three rows: each row lies 14 (19 - RowOverlap) further out and 5 (RowIndent) further
    // along; each back card is indented at both ends.
    TLxTabLayout layout = makeLayout({kTen, kTen, kTen}, 151);
    layout.Options.MultiLine = true;
    layout.Prepare(kMeasure);
    EXPECT_EQ(layout.StripThickness(), 47);
    EXPECT_EQ(layout.GetTabRect(0, -1), (TRect{0, 28, 96, 47}));
    EXPECT_EQ(layout.GetTabRect(1, -1), (TRect{5, 14, 101, 33}));
    EXPECT_EQ(layout.GetTabRect(2, -1), (TRect{10, 0, 106, 19}));
    EXPECT_EQ(layout.CardRect(0), (TRect{0, 47, 140, 99}));
    EXPECT_EQ(layout.CardRect(1), (TRect{5, 33, 145, 85}));
    EXPECT_EQ(layout.CardRect(2), (TRect{10, 19, 150, 71}));
    // The over-long tab is cut to the room of its row.
    TLxTabLayout longTab = makeLayout({"Short", std::string(30, 'L'), "Short"}, 151);
    longTab.Options.MultiLine = true;
    longTab.Prepare(kMeasure);
    EXPECT_EQ(longTab.Tabs[1].Rect.Width(), 140);
}

TEST(LxTabLayout, StripNarrowerThanItsMarginsKeepsOneRow) {
    struct Case {
        int width;
        int margin;
        int tabs;
    } cases[] = {{41, 30, 2}, {41, 30, 5}, {11, 5, 4}, {51, 21, 3}};
    for (const Case& c : cases) {
        TLxTabLayout layout = makeLayout(std::vector<std::string>(c.tabs, kTen), c.width);
        layout.Options.MultiLine = true;
        layout.Options.Margin = c.margin;
        layout.Prepare(kMeasure); // returns
        EXPECT_EQ(layout.RowCount(), 1) << c.width << " " << c.margin;
    }
}

TEST(LxTabLayout, AlignTabsStretchesEveryRowToTheEnd) {
    for (TLxTabSequence sequence : {tsStandard, tsReverse}) {
        TLxTabLayout layout = makeLayout({"Tab1", "Tab1", "Tab1", "Tab1"}, 151);
        layout.Options.MultiLine = true;
        layout.Options.AlignTabs = true;
        layout.Options.Margin = 4;
        layout.Options.TabSequence = sequence;
        layout.Prepare(kMeasure);
        ASSERT_EQ(layout.RowCount(), 2);
        const int strip = layout.StripLength();
        // Each row spans Margin .. strip length - Margin, less the indents of the other rows.
        for (int row = 0; row < 2; ++row) {
            const TRect first = layout.GetTabRect(2 * row, -1);
            const TRect last = layout.GetTabRect(2 * row + 1, -1);
            const int indentBefore = (sequence == tsStandard ? row : 1 - row) * 5;
            const int indentAfter = 5 - indentBefore;
            const TRect& start = sequence == tsStandard ? first : last;
            const TRect& end = sequence == tsStandard ? last : first;
            EXPECT_EQ(start.Left, 4 + indentBefore) << int(sequence) << " row " << row;
            EXPECT_EQ(end.Right, strip - 4 - indentAfter) << int(sequence) << " row " << row;
        }
        // 37 extra pixels over two tabs: the first takes the odd one.
        EXPECT_EQ(layout.Tabs[0].Rect.Width(), 54 + 19);
        EXPECT_EQ(layout.Tabs[1].Rect.Width(), 54 + 18);
    }
    // A fixed TabWidth is never stretched.
    TLxTabLayout fixed = makeLayout({"Tab1", "Tab1", "Tab1", "Tab1"}, 151);
    fixed.Options.MultiLine = true;
    fixed.Options.AlignTabs = true;
    fixed.Options.TabWidth = 60;
    fixed.Prepare(kMeasure);
    for (const TLxTabLayoutTab& t : fixed.Tabs)
        EXPECT_EQ(t.Rect.Width(), 60);
}

TEST(LxTabLayout, ReverseOnTopStartsAtTheRight) {
    TLxTabLayout layout = makeLayout({"Tab1", "Tab1"}, 301);
    layout.Options.TabSequence = tsReverse;
    layout.Options.Margin = 3;
    layout.Prepare(kMeasure);
    const TRect area = layout.TabArea();
    EXPECT_EQ(area, (TRect{0, 0, 300, 19}));
    EXPECT_EQ(layout.GetTabRect(0, -1), (TRect{243, 0, 297, 19}));
    // The next tab follows leftward, overlapping by the style's overlap less one.
    EXPECT_EQ(layout.GetTabRect(1, -1), (TRect{197, 0, 251, 19}));

    TLxTabLayout standard = makeLayout({"Tab1", "Tab1"}, 301);
    standard.Options.Margin = 3;
    standard.Prepare(kMeasure);
    EXPECT_EQ(standard.GetTabRect(0, -1), (TRect{3, 0, 57, 19}));
    EXPECT_EQ(standard.GetTabRect(1, -1), (TRect{49, 0, 103, 19}));
}

TEST(LxTabLayout, ChoosingABackRowTabRotatesItsRowToTheFront) {
    TLxTabLayout layout = makeLayout({kTen, kTen, kTen}, 151);
    layout.Options.MultiLine = true;
    layout.Prepare(kMeasure);
    const std::vector<TRect> before = {layout.Tabs[0].Rect, layout.Tabs[1].Rect,
                                       layout.Tabs[2].Rect};
    layout.RotateRows(2);
    EXPECT_EQ(rowsOf(layout), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(layout.Tabs[2].Rect.Top, before[0].Top);
    EXPECT_EQ(layout.Tabs[0].Rect.Top, before[1].Top);
    EXPECT_EQ(layout.Tabs[1].Rect.Top, before[2].Top);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.Tabs[i].Rect.Left, before[i].Left);
        EXPECT_EQ(layout.Tabs[i].Rect.Right, before[i].Right);
    }
    layout.RotateRows(2); // already in front
    EXPECT_EQ(rowsOf(layout), (std::vector<int>{1, 2, 0}));
    layout.RotateRows(1);
    EXPECT_EQ(rowsOf(layout), (std::vector<int>{2, 0, 1}));
}

TEST(LxTabLayout, LogicalToClientForEveryOrientationAndSequence) {
    struct Case {
        TLxTabOrientation orientation;
        TLxTabSequence sequence;
        TPoint expected;
    } cases[] = {
        {toTop, tsStandard, {20, 5}},  {toBottom, tsStandard, {20, 94}},
        {toLeft, tsStandard, {5, 79}}, {toRight, tsStandard, {194, 20}},
        {toTop, tsReverse, {169, 5}},  {toBottom, tsReverse, {169, 94}},
        {toLeft, tsReverse, {5, 30}},  {toRight, tsReverse, {194, 69}},
    };
    for (const Case& c : cases) {
        // One row 20 thick on a 200 x 100 control; the first shown tab spans 10..60.
        TLxTabLayout layout = makeLayout({"T"}, 200, 100);
        layout.Options.TabOrientation = c.orientation;
        layout.Options.TabSequence = c.sequence;
        layout.SetFixedDimension(20);
        layout.Tabs[0].Rect = {10, 0, 60, 20};
        layout.SetFirstShownTab(0);
        EXPECT_EQ(layout.LogicalToClient({30, 5}), c.expected)
            << int(c.orientation) << " " << int(c.sequence);
    }
}

TEST(LxTabLayout, DisplayRectByFrameOptions) {
    struct Case {
        TLxTabOrientation orientation;
        bool cardFrame;
        bool fullFrame;
        bool shadow;
        TRect expected;
    } cases[] = {
        {toTop, true, true, false, {1, 20, 200, 100}},
        {toTop, true, true, true, {1, 20, 198, 98}},
        {toTop, true, false, false, {0, 20, 201, 101}},
        {toBottom, true, false, false, {0, 0, 201, 82}},
        {toTop, false, true, false, {0, 19, 201, 101}},
        {toLeft, false, false, false, {18, 0, 201, 101}},
        {toBottom, false, false, false, {0, 0, 201, 83}},
        {toRight, false, false, false, {0, 0, 183, 101}},
    };
    for (const Case& c : cases) {
        TLxTabLayout layout = makeLayout({"T"}, 201, 101);
        layout.Options.TabOrientation = c.orientation;
        layout.Options.ShowCardFrame = c.cardFrame;
        layout.Options.ShowFullFrame = c.fullFrame;
        layout.Options.ShowShadow = c.shadow;
        layout.SetFixedDimension(19);
        EXPECT_EQ(layout.DisplayRect(), c.expected)
            << int(c.orientation) << c.cardFrame << c.fullFrame << c.shadow;
    }
    TLxTabLayout empty = makeLayout({}, 201, 101);
    EXPECT_EQ(empty.CardRect(0), (TRect{0, 0, 200, 100}));
}

TEST(LxTabLayout, SingleRowScrollsOneTabPerStep) {
    // Six 54-pixel tabs ending at 284 on a 200 strip; 166 of it is left beside the scroller.
    TLxTabLayout layout = makeLayout(std::vector<std::string>(6, "Tab1"));
    layout.Prepare(kMeasure);
    ASSERT_TRUE(layout.ScrollingNeeded());
    EXPECT_EQ(layout.FirstShownTab(), 0);
    EXPECT_TRUE(layout.IsTabFullyShown(2));
    EXPECT_FALSE(layout.IsTabFullyShown(3));

    std::vector<bool> moves;
    for (int i = 0; i < 4; ++i)
        moves.push_back(layout.ScrollTabs(true));
    EXPECT_EQ(moves, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(layout.FirstShownTab(), 3);
    EXPECT_TRUE(layout.IsTabFullyShown(5));
    EXPECT_FALSE(layout.IsTabFullyShown(2));
    EXPECT_EQ(layout.GetTabRect(3, -1).Left, 0);

    moves.clear();
    for (int i = 0; i < 4; ++i)
        moves.push_back(layout.ScrollTabs(false));
    EXPECT_EQ(moves, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(layout.FirstShownTab(), 0);

    // Hidden tabs are never fully shown; with everything in view nothing scrolls.
    layout.Tabs.resize(2);
    layout.Tabs[1].Visible = false;
    layout.Prepare(kMeasure);
    EXPECT_FALSE(layout.ScrollingNeeded());
    EXPECT_TRUE(layout.IsTabFullyShown(0));
    EXPECT_FALSE(layout.IsTabFullyShown(1));
    EXPECT_FALSE(layout.ScrollTabs(true));
}
