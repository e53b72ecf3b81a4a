#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_attributes.h"

namespace {

struct ViewFixture : testing::Test {
    int repaints = 0;
    std::vector<int> zooms;
    std::vector<bool> scrolls;
    TView3DOptions view{[this](TObject*) { ++repaints; }};

    void SetUp() override {
        view.OnZoomChanged = [this](int zoom) {
            // The panel hears the new zoom before the options hold it.
            EXPECT_EQ(view.ZoomFloat(), 100);
            zooms.push_back(zoom);
        };
        view.OnScrolled = [this](bool horizontal) { scrolls.push_back(horizontal); };
    }
};

TEST_F(ViewFixture, DefaultsWriteNothing) {
    EXPECT_EQ(view.Elevation(), 345);
    EXPECT_EQ(view.Rotation(), 345);
    EXPECT_EQ(view.Perspective(), 15);
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_EQ(view.FontZoom(), 100);
    EXPECT_EQ(view.OrthoAngle(), 45);
    EXPECT_TRUE(view.Orthogonal());
    EXPECT_TRUE(view.ZoomText());
    EXPECT_TRUE(WrittenValues(view).empty());
}

TEST_F(ViewFixture, PerspectiveIsCappedAt100Only) {
    const struct { int set, stored; } cases[] = {{150, 100}, {100, 100}, {-5, -5}, {40, 40}};
    for (const auto& c : cases) {
        view.SetPerspective(c.set);
        EXPECT_EQ(view.Perspective(), c.stored) << c.set;
    }
}

TEST_F(ViewFixture, ZoomNotifiesOnlyOnChangeWithTheRoundedValue) {
    view.SetZoom(100);
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(zooms.empty());

    view.SetZoomFloat(120.5);
    EXPECT_EQ(zooms, std::vector<int>{120}); // halves to even
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(view.Zoom(), 120);
    EXPECT_EQ(view.ZoomFloat(), 120.5);
}

TEST_F(ViewFixture, OffsetsTellWhichDirectionScrolled) {
    view.SetHorizOffset(10);
    view.SetVertOffset(-4);
    view.SetVertOffset(-4);
    EXPECT_EQ(scrolls, (std::vector<bool>{true, false}));
    EXPECT_EQ(repaints, 2);
}

TEST_F(ViewFixture, OrthoSlope) {
    const double tan60 = std::tan(std::numbers::pi / 3);
    const struct {
        int angle;
        bool orthogonal;
        double slope;
    } cases[] = {{45, true, 1.0},    {135, true, 1.0}, {60, true, tan60},
                 {120, true, tan60}, {0, true, 0.0},   {60, false, 1.0}};
    for (const auto& c : cases) {
        view.SetOrthoAngle(c.angle);
        view.SetOrthogonal(c.orthogonal);
        EXPECT_NEAR(view.OrthoSlope(), c.slope, 1e-12) << c.angle << " " << c.orthogonal;
    }
}

TEST_F(ViewFixture, AssignCopiesEverySettingSilently) {
    TView3DOptions source;
    source.SetElevationFloat(300.25);
    source.SetRotationFloat(10.5);
    source.SetTilt(3);
    source.SetPerspective(60);
    source.SetZoomFloat(80.5);
    source.SetFontZoom(150);
    source.SetHorizOffset(7);
    source.SetVertOffset(-7);
    source.SetOrthogonal(false);
    source.SetOrthoAngle(30);
    source.SetZoomText(false);

    view.Assign(&source);
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(zooms.empty());
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(view.ElevationFloat(), 300.25);
    EXPECT_EQ(view.RotationFloat(), 10.5);
    EXPECT_EQ(view.ZoomFloat(), 80.5);
    // Every published value is equal: the written streams match byte for byte.
    TMemoryStream a = WriteToStream(view), b = WriteToStream(source);
    EXPECT_EQ(StreamToHex(a), StreamToHex(b));
}

TEST_F(ViewFixture, StreamRoundTrip) {
    TView3DOptions source;
    source.SetElevation(315);
    source.SetPerspective(150);
    source.SetOrthogonal(false);
    source.SetHorizOffset(-12);
    TMemoryStream stream = WriteToStream(source);
    ReadFromStream(stream, view);
    EXPECT_EQ(view.Elevation(), 315);
    EXPECT_EQ(view.Perspective(), 100);
    EXPECT_FALSE(view.Orthogonal());
    EXPECT_EQ(view.HorizOffset(), -12);
    EXPECT_EQ(scrolls, std::vector<bool>{true}); // setters keep their side effects
}

} // namespace
