#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/tests/test_series.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_pointer.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"

namespace {

// Marks whose callout is the library's own (length 8, distance 0).
class WithCallout : public ::testing::Test {
protected:
    WithCallout() { InitializeChartLibrary(); }
};

TSeriesMarkPosition box(int left, int top, int width, int height) {
    TSeriesMarkPosition p;
    p.LeftTop = {left, top};
    p.ArrowFrom = p.ArrowTo = {left + width / 2, top + height};
    p.Width = width;
    p.Height = height;
    return p;
}

std::vector<std::uint8_t> bytesOf(TMemoryStream& s) {
    return {s.Memory(), s.Memory() + s.Size()};
}

TEST(Margins, PixelsFromTheUnits) {
    TSeriesMarks marks;
    TMargins& m = *marks.Margins();
    EXPECT_EQ(m.Left(), 20);
    EXPECT_EQ(m.Top(), 5);

    struct Case {
        TMarginUnits units;
        TRect expected; // left, top, right, bottom
    };
    // A box 40 x 18 measured with a 13-pixel font.
    const Case cases[] = {
        {maPercentFont, {5, 1, 5, 1}},
        {maPercentSize, {8, 1, 8, 1}},
        {maPixels, {20, 5, 20, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.units));
        m.SetUnits(c.units);
        m.CalcMargins(40, 18, 13);
        EXPECT_EQ(m.SizeLeft(), c.expected.Left);
        EXPECT_EQ(m.SizeTop(), c.expected.Top);
        EXPECT_EQ(m.SizeRight(), c.expected.Right);
        EXPECT_EQ(m.SizeBottom(), c.expected.Bottom);
        EXPECT_EQ(m.HorizontalMargins(), c.expected.Left + c.expected.Right);
        EXPECT_EQ(m.VerticalMargins(), c.expected.Top + c.expected.Bottom);
    }
}

TEST(Margins, HorizontalValuesStoredOnlyOffTheirDefault) {
    TMargins plain;
    EXPECT_EQ(plain.Left(), 10);
    TSeriesMarks marks;
    EXPECT_TRUE(WrittenValues(*marks.Margins()).empty());
    marks.Margins()->SetRight(10);
    const auto values = WrittenValues(*marks.Margins());
    EXPECT_EQ(values.count("Left"), 0u);
    ASSERT_EQ(values.count("Right"), 1u);
    EXPECT_EQ(values.at("Right").Integer, 10);
}

TEST(SeriesMarks, CreatedHiddenWithTheirDefaults) {
    TSeriesMarks marks;
    EXPECT_FALSE(marks.Visible());
    EXPECT_EQ(marks.Color(), clInfoBk);
    EXPECT_EQ(marks.Style(), smsLabel);
    EXPECT_EQ(marks.DrawEvery(), 1);
    EXPECT_EQ(marks.TextAlign(), taCenter);
    EXPECT_EQ(marks.Shadow()->Color(), TColor(0x808080));
    EXPECT_EQ(marks.Shadow()->HorizSize(), 3);
    EXPECT_EQ(marks.MarkItem(2)->Color(), clInfoBk);
    EXPECT_EQ(marks.MarkItem(2)->Shadow()->HorizSize(), 3);
    EXPECT_EQ(marks.ShapeFor(1), &marks); // the empty slot before the item
    EXPECT_EQ(marks.ShapeFor(9), &marks);
    const TSeriesMarksSymbol& symbol = *marks.Symbol();
    EXPECT_FALSE(symbol.Visible());
    EXPECT_EQ(symbol.Shadow()->HorizSize(), 1);
    EXPECT_EQ(marks.Gradient()->Direction(), gdRightLeft);
    EXPECT_EQ(marks.Gradient()->StartColor(), clSilver);
}

TEST(SeriesMarks, PlaceMarkBoxCentresTheBoxAbovePoint) {
    TSeriesMarks marks;
    TSeriesMarkPosition p;
    p.Width = 40;
    p.Height = 18;
    marks.Positions().PlaceMarkBox(p, 100, 200);
    EXPECT_EQ(p.LeftTop, (TPoint{80, 183}));
    EXPECT_EQ(p.ArrowFrom, (TPoint{100, 200}));
    EXPECT_EQ(p.ArrowTo, (TPoint{100, 200}));
}

TEST_F(WithCallout, PlaceMarkBoxLiftsTheBoxByTheCalloutLength) {
    TSeriesMarks marks;
    ASSERT_NE(marks.Callout(), nullptr);
    EXPECT_EQ(marks.ArrowLength(), 8);
    marks.Symbol()->SetShapeBounds({0, 0, 13, 13});
    TSeriesMarkPosition p;
    p.Width = 40;
    p.Height = 18;
    marks.Positions().PlaceMarkBox(p, 100, 200);
    EXPECT_EQ(p.LeftTop, (TPoint{80, 175}));
    EXPECT_EQ(p.ArrowTo, (TPoint{100, 192}));
    EXPECT_EQ(p.ArrowFrom, (TPoint{100, 200}));
    // The symbol keeps its size and follows the box before the lift.
    EXPECT_EQ(marks.Symbol()->ShapeBounds(), (TRect{82, 185, 95, 198}));
}

TEST(SeriesMarks, OverlappingBoxMovesOffTheEarlierOne) {
    TSeriesMarks marks;
    marks.Pen()->SetVisible(false);
    marks.Shadow()->SetHorizSize(0);
    marks.Shadow()->SetVertSize(0);
    TSeriesMarkPosition first = box(50, 100, 40, 18);
    marks.SyncPosition(0, first);

    TSeriesMarkPosition lower = box(60, 106, 40, 18);
    lower.HasBend = true;
    lower.Bend = {70, 110};
    marks.AvoidMarkOverlap(0, 1, lower);
    EXPECT_EQ(lower.LeftTop.Y, 118);
    EXPECT_EQ(lower.ArrowTo.Y, 124 + 12);
    EXPECT_EQ(lower.Bend.Y, 122);

    // From above, the box moves up until its bottom meets the other's top.
    TSeriesMarkPosition upper = box(60, 94, 40, 18);
    marks.AvoidMarkOverlap(0, 1, upper);
    EXPECT_EQ(upper.LeftTop.Y, 82);

    // Boxes that only touch stay.
    TSeriesMarkPosition apart = box(60, 118, 40, 18);
    marks.AvoidMarkOverlap(0, 1, apart);
    EXPECT_EQ(apart.LeftTop.Y, 118);
}

// Marks kept on one side of their points: each move goes the one way, past a mark or an
// obstacle, and the mark ends clear of all of them, even where a move lands it on another.
TEST(SeriesMarks, AMarkKeptClearMovesOneWayUntilItMeetsNothing) {
    struct Case {
        const char* what;
        std::vector<TRect> earlier; // boxes of marks 0, 1, ...
        std::vector<TRect> obstacles;
        int top; // of the new 40 x 18 box at left 60
        bool downward;
        int expected; // its top afterwards
    };
    const Case cases[] = {
        {"nothing met", {{0, 0, 40, 18}}, {}, 100, false, 100},
        {"touching only", {{50, 82, 90, 100}}, {}, 100, false, 100},
        // Lower than the earlier mark: still up, never down onto the point below it.
        {"lower, up", {{50, 94, 90, 112}}, {}, 100, false, 76},
        {"higher, down", {{50, 94, 90, 112}}, {}, 90, true, 112},
        // Past the first, the box lands on the second, which it missed where it started.
        {"landing on another", {{50, 94, 90, 112}, {70, 70, 110, 88}}, {}, 100, false, 52},
        {"a bar beside", {}, {{90, 80, 110, 200}}, 100, false, 62},
        {"a mark above the bar", {{50, 50, 90, 68}}, {{90, 80, 110, 200}}, 100, false, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSeriesMarks marks;
        marks.Pen()->SetVisible(false);
        marks.Shadow()->SetHorizSize(0);
        marks.Shadow()->SetVertSize(0);
        int index = 0;
        for (const TRect& r : c.earlier) {
            TSeriesMarkPosition p = box(r.Left, r.Top, r.Width(), r.Height());
            marks.SyncPosition(index++, p);
        }
        TSeriesMarkPosition p = box(60, c.top, 40, 18);
        p.HasBend = true;
        p.Bend = {80, c.top + 30};
        marks.KeepMarkClear(0, index, p, c.downward, c.obstacles);
        EXPECT_EQ(p.LeftTop.Y, c.expected);
        EXPECT_EQ(p.ArrowTo.Y, c.expected + 18); // the arrow's end goes with the box
        EXPECT_EQ(p.Bend.Y, c.expected + 30);
        EXPECT_EQ(p.ArrowFrom.Y, c.top + 18); // its start stays at the point
        const TRect mine = marks.MarkBox(index, p);
        for (int i = 0; i < index; ++i)
            EXPECT_FALSE(RectsIntersect(mine, c.earlier[i])) << i;
        for (const TRect& r : c.obstacles)
            EXPECT_FALSE(RectsIntersect(mine, r));
    }
}

TEST(SeriesMarks, FrameAndShadowWidenTheBox) {
    TSeriesMarks marks;
    marks.Pen()->SetWidth(2);
    marks.Shadow()->SetHorizSize(-3);
    marks.Shadow()->SetVertSize(4);
    EXPECT_EQ(marks.MarkBox(0, box(10, 20, 40, 18)), (TRect{7, 20, 52, 44}));
}

TEST(SeriesMarks, ClickedMarkHonoursDrawEveryAndOrder) {
    TSeriesMarks marks;
    for (int i = 0; i < 6; ++i) {
        TSeriesMarkPosition p = box(10 * i, 0, 25, 10);
        marks.SyncPosition(i, p);
    }
    // (32, 5) lies in boxes 1, 2 and 3: the last one wins.
    EXPECT_EQ(marks.ClickedMark(32, 5), 3);
    EXPECT_EQ(marks.ClickedMark(75, 10), 5); // edges count
    EXPECT_EQ(marks.ClickedMark(200, 5), -1);

    marks.SetDrawEvery(2);
    for (int x = 0; x <= 80; ++x)
        for (int y = -2; y <= 12; ++y) {
            const int hit = marks.ClickedMark(x, y);
            EXPECT_TRUE(hit == -1 || hit % 2 == 0) << x << "," << y << " -> " << hit;
        }
    EXPECT_EQ(marks.ClickedMark(32, 5), 2);
    EXPECT_EQ(marks.ClickedMark(75, 5), -1); // only mark 5 is there

    marks.SetDrawEvery(0);
    EXPECT_EQ(marks.ClickedMark(32, 5), 3);
}

TEST(SeriesMarks, ClickedMarkTestsTheTurnedBox) {
    TSeriesMarks marks;
    TSeriesMarkPosition p = box(0, 0, 100, 20);
    marks.SyncPosition(0, p);
    EXPECT_EQ(marks.ClickedMark(95, 10), 0);
    marks.SetAngle(90);
    EXPECT_EQ(marks.ClickedMark(95, 10), -1);
    EXPECT_EQ(marks.ClickedMark(50, 55), 0);
    marks.SetAngle(450); // one more turn tests the same
    EXPECT_EQ(marks.ClickedMark(50, 55), 0);
}

TEST(SeriesMarks, CustomPositionReplacesTheComputedOne) {
    TSeriesMarks marks;
    TSeriesMarkPosition custom = box(10, 10, 30, 12);
    custom.ArrowFrom = {1, 2};
    custom.ArrowTo = {5, 5};
    marks.Positions().SetCustomPosition(3, custom);
    EXPECT_EQ(marks.Positions().Position(1), nullptr);
    EXPECT_TRUE(marks.Positions().HasCustomPositions());

    TSeriesMarkPosition computed = box(80, 175, 40, 18);
    computed.ArrowFrom = {100, 200};
    marks.SyncPosition(3, computed);
    EXPECT_TRUE(computed.Custom);
    EXPECT_EQ(computed.LeftTop, (TPoint{10, 10}));
    EXPECT_EQ(computed.ArrowFrom, (TPoint{1, 2}));

    TSeriesMarkPosition fixed = box(80, 175, 40, 18);
    fixed.ArrowFrom = {100, 200};
    fixed.ArrowFix = true;
    marks.SyncPosition(3, fixed);
    EXPECT_EQ(fixed.ArrowFrom, (TPoint{100, 200}));
    EXPECT_EQ(fixed.ArrowTo, (TPoint{5, 5}));
    EXPECT_EQ(fixed.LeftTop, (TPoint{10, 10}));
    EXPECT_EQ(fixed.Width, 30);

    // A computed position is only remembered.
    TSeriesMarkPosition plain = box(1, 1, 5, 5);
    marks.SyncPosition(0, plain);
    EXPECT_FALSE(marks.Positions().Position(0)->Custom);
    EXPECT_EQ(marks.Positions().Position(0)->LeftTop, (TPoint{1, 1}));
}

TEST(SeriesMarks, ClearPositionsKeepsStoredItems) {
    TSeriesMarks marks;
    TSeriesMarkPosition p = box(0, 0, 5, 5);
    marks.SyncPosition(0, p);
    marks.MarkItem(1);
    marks.ClearPositions();
    EXPECT_EQ(marks.Positions().Count(), 0);
    EXPECT_EQ(marks.Items().Count(), 0);

    marks.MarkItem(1)->SetColor(clRed);
    TMemoryStream block;
    marks.WriteItems(block);
    block.SetPosition(0);
    TSeriesMarks loaded;
    loaded.ReadItems(block);
    EXPECT_TRUE(loaded.Items().Loaded());
    loaded.ClearPositions();
    ASSERT_NE(loaded.Items().At(1), nullptr);
    EXPECT_EQ(loaded.Items().At(1)->Color(), clRed);
}

// Marks with an item at 0 (own colour and two text lines), an empty slot 1 and a transparent
// item at 2.
class MarksItemsStream : public ::testing::Test {
protected:
    MarksItemsStream() {
        marks.SetVisible(true);
        marks.SetDrawEvery(3);
        TMarksItem& first = *marks.MarkItem(0);
        first.SetColor(clRed);
        first.Text()->Add("A");
        first.Text()->Add("B");
        marks.MarkItem(2)->SetTransparent(true);
    }
    TSeriesMarks marks;
};

TEST_F(MarksItemsStream, RoundTripsByteForByte) {
    TMemoryStream first = WriteToStream(marks);
    TSeriesMarks copy;
    ReadFromStream(first, copy);
    ASSERT_EQ(copy.Items().Count(), 3);
    EXPECT_TRUE(copy.Items().Loaded());
    EXPECT_EQ(copy.Items().At(0)->Color(), clRed);
    EXPECT_EQ(copy.Items().At(0)->Text()->Count(), 2);
    EXPECT_EQ(copy.Items().At(1), nullptr);
    EXPECT_TRUE(copy.Items().At(2)->Transparent());
    EXPECT_EQ(copy.DrawEvery(), 3);

    TMemoryStream second = WriteToStream(copy);
    EXPECT_EQ(bytesOf(first), bytesOf(second));

    const auto values = WrittenValues(marks);
    ASSERT_EQ(values.count("Items"), 1u);
    EXPECT_EQ(values.at("Items").Type, TValueType::vaBinary);
    TSeriesMarks bare;
    EXPECT_EQ(WrittenValues(bare).count("Items"), 0u);
}

TEST_F(MarksItemsStream, CorruptBlocksRaiseAndKeepTheItems) {
    TMemoryStream block;
    marks.WriteItems(block);
    const std::vector<std::uint8_t> good = bytesOf(block);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> countPastData = good;
    countPastData[0] = 0xFF;
    countPastData[1] = 0xFF;
    countPastData[2] = 0xFF;
    countPastData[3] = 0x7F;
    std::vector<std::uint8_t> oneMore = good;
    oneMore[0] = 4; // a fourth slot that is not there
    const Case cases[] = {
        {"count past the data", countPastData},
        {"one slot too many", oneMore},
        {"truncated", {good.begin(), good.end() - 1}},
        {"cut in the middle", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"count cut short", {good.begin(), good.begin() + 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size heap copy, so that a read past the end is caught.
        TMemoryStream s;
        s.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        s.SetPosition(0);
        EXPECT_THROW(marks.ReadItems(s), EReadError);
        ASSERT_EQ(marks.Items().Count(), 3);
        EXPECT_EQ(marks.Items().At(0)->Color(), clRed);
        EXPECT_FALSE(marks.Items().Loaded());
    }
}

TEST(SeriesMarks, NoItemsForACountOfZeroOrLess) {
    for (const std::int32_t count : {0, -5}) {
        TSeriesMarks marks;
        TMemoryStream s;
        s.WriteBuffer(&count, 4);
        s.SetPosition(0);
        marks.ReadItems(s);
        EXPECT_EQ(marks.Items().Count(), 0);
        EXPECT_FALSE(marks.Items().Loaded());
    }
}

TEST_F(WithCallout, CalloutStoredOnceRead) {
    TSeriesMarks marks;
    EXPECT_EQ(WrittenValues(marks).count("Callout.Length"), 0u);
    marks.SetArrowLength(12);
    const auto values = WrittenValues(marks);
    ASSERT_EQ(values.count("Callout.Length"), 1u);
    EXPECT_EQ(values.count("ArrowLength"), 0u);
    TMemoryStream stream = WriteToStream(marks);
    TSeriesMarks copy;
    ReadFromStream(stream, copy);
    EXPECT_EQ(copy.ArrowLength(), 12);
}

TEST_F(WithCallout, GradientSettingsComeBackEitherWayFromTheirStart) {
    // The marks' gradient starts right-to-left from silver to white, unlike the plain gradient;
    // set to either, it must read back as set.
    struct Case {
        const char* name;
        TGradientDirection direction;
        TColor start, end;
    };
    const Case cases[] = {
        {"as it starts", gdRightLeft, clSilver, clWhite},
        {"the plain gradient's settings", gdTopBottom, clWhite, clYellow},
        {"others", gdLeftRight, clRed, clBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSeriesMarks marks;
        TVexGradient& g = *marks.Gradient();
        g.SetVisible(true);
        g.SetDirection(c.direction);
        g.SetStartColor(c.start);
        g.SetEndColor(c.end);
        TMemoryStream stream = WriteToStream(marks);
        TSeriesMarks copy;
        ReadFromStream(stream, copy);
        ASSERT_TRUE(copy.HasGradient());
        EXPECT_TRUE(copy.Gradient()->Visible());
        EXPECT_EQ(copy.Gradient()->Direction(), c.direction);
        EXPECT_EQ(copy.Gradient()->StartColor(), c.start);
        EXPECT_EQ(copy.Gradient()->EndColor(), c.end);
    }
}

TEST_F(WithCallout, AssignCopiesSettingsAndItems) {
    TSeriesMarks source;
    source.SetAngle(45);
    source.SetStyle(smsValue);
    source.SetArrowLength(12);
    source.Margins()->SetTop(7);
    source.MarkItem(1)->SetColor(clBlue);
    source.SetColor(clYellow);
    TSeriesMarks target;
    target.MarkItem(0);
    target.Assign(&source);
    EXPECT_EQ(target.Angle(), 45);
    EXPECT_EQ(target.Style(), smsValue);
    EXPECT_EQ(target.ArrowLength(), 12);
    EXPECT_EQ(target.Margins()->Top(), 7);
    EXPECT_EQ(target.Color(), clYellow);
    ASSERT_EQ(target.Items().Count(), 2);
    EXPECT_EQ(target.Items().At(0), nullptr);
    EXPECT_EQ(target.Items().At(1)->Color(), clBlue);
}

// Marks drawn on a panel whose chart canvas draws onto a white bitmap.
class MarksDrawing : public WithCallout {
protected:
    MarksDrawing() : bitmap(200, 150, pf32bit) {
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect({0, 0, 200, 150});
        panel.Canvas()->AttachCanvas(bitmap.Canvas());
        marks.SetParentPanel(&panel);
        marks.SetColor(clYellow);
        marks.Shadow()->SetVisible(false);
    }
    TCustomVexPanel panel{nullptr};
    TBitmap bitmap;
    TSeriesMarks marks;
};

TEST_F(MarksDrawing, DrawsBoxTextAndArrow) {
    marks.Margins()->CalcMargins(40, 18, 13);
    marks.Arrow()->SetColor(clBlue);
    TSeriesMarkPosition p;
    p.Width = 60;
    p.Height = 30;
    marks.Positions().PlaceMarkBox(p, 100, 100);
    marks.DrawMarkAt(0, clRed, p, "MMM");
    EXPECT_EQ(p.LeftTop, (TPoint{70, 63}));
    EXPECT_EQ(At(bitmap, 72, 90), clYellow);
    EXPECT_EQ(At(bitmap, 70, 75), clBlack); // the frame
    EXPECT_EQ(At(bitmap, 100, 96), clBlue); // the arrow from the point up to the box
    EXPECT_EQ(At(bitmap, 110, 96), clWhite);
    int dark = 0;
    for (int x = 72; x < 128; ++x)
        for (int y = 64; y < 92; ++y)
            if (At(bitmap, x, y) != clYellow) ++dark;
    EXPECT_GT(dark, 10); // the text

    // An item's look replaces the marks' for its point.
    marks.MarkItem(1)->SetColor(clLime);
    TSeriesMarkPosition q = box(10, 10, 30, 20);
    marks.DrawMarkAt(1, clRed, q, "");
    EXPECT_EQ(At(bitmap, 25, 20), clLime);
}

TEST_F(MarksDrawing, SymbolTakesThePointColour) {
    marks.Symbol()->SetVisible(true);
    marks.Symbol()->Shadow()->SetVisible(false);
    marks.Pen()->SetVisible(false);
    TSeriesMarkPosition p = box(20, 20, 80, 30);
    marks.DrawMarkAt(0, clRed, p, "");
    EXPECT_EQ(At(bitmap, 20 + 6, 20 + 5), clRed);
    EXPECT_EQ(At(bitmap, 90, 40), clYellow);
}

} // namespace

namespace {

TEST_F(WithCallout, SeriesMarksFollowTheirPointsAndChart) {
    TCustomAxisPanel chart;
    TTestSeries series;
    ASSERT_NE(series.Marks(), nullptr);
    TSeriesMarks& marks = *series.Marks();
    for (int i = 0; i < 5; ++i) {
        series.Add(i);
        TSeriesMarkPosition p = box(i, 0, 5, 5);
        marks.SyncPosition(i, p);
    }
    marks.MarkItem(3)->SetColor(clRed);

    series.Delete(1);
    EXPECT_EQ(marks.Positions().Count(), 4);
    EXPECT_EQ(marks.Positions().Position(1)->LeftTop.X, 2);
    EXPECT_EQ(marks.Items().At(2)->Color(), clRed);
    series.DeleteRange(0, 2);
    EXPECT_EQ(marks.Positions().Position(0)->LeftTop.X, 3);
    EXPECT_EQ(marks.Items().At(0)->Color(), clRed);

    series.SetParentChart(&chart);
    EXPECT_EQ(marks.ParentPanel(), &chart);
    EXPECT_EQ(marks.Items().At(0)->ParentPanel(), &chart);
    EXPECT_EQ(dynamic_cast<TMarksCallout&>(*marks.Callout()).ParentPanel(), &chart);
    series.Clear();
    EXPECT_EQ(marks.Positions().Count(), 0);
    EXPECT_EQ(marks.Items().Count(), 0);
    series.SetParentChart(nullptr);
    EXPECT_EQ(marks.ParentPanel(), nullptr);
}

} // namespace
