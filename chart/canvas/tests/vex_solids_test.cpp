// The solids of the 3-D chart canvas: which faces each one draws in a real view, in what order
// and colour, and how bad or degenerate input ends.

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"

namespace {

using Points = std::vector<TPoint>;

// A recording that also keeps what each polygon, outline, shape and clip was.
class ShapeLog : public TRecordingCanvas {
public:
    ShapeLog() : TRecordingCanvas(200, 200) {}
    std::vector<Points> polygons;
    std::vector<TColor> polygonColors;
    std::vector<Points> polylines;
    std::vector<TRect> ellipses;
    std::vector<TRegion> clips;

protected:
    void DrawPolygon(const TCanvasState& state, const Points& points) override {
        polygons.push_back(points);
        polygonColors.push_back(state.Brush.Color);
        TRecordingCanvas::DrawPolygon(state, points);
    }
    void DrawPolyline(const TCanvasState& state, const Points& points) override {
        polylines.push_back(points);
        TRecordingCanvas::DrawPolyline(state, points);
    }
    void DrawShape(const TCanvasState& state, TShapeKind kind, const TRect& bounds, TPoint p3,
                   TPoint p4) override {
        if (kind == TShapeKind::Ellipse) ellipses.push_back(bounds);
        TRecordingCanvas::DrawShape(state, kind, bounds, p3, p4);
    }
    void Clip(TClipOp op, const TRegion& region) override {
        if (op == TClipOp::Intersect) clips.push_back(region);
        TRecordingCanvas::Clip(op, region);
    }
};

enum class View { Flat, Orthogonal, OrthogonalLeft, Rotated, RotatedFromBelow };

struct Solids : testing::Test {
    Solids() { InitializeChartCanvasModule(); }

    // A 200 x 200 chart of depth 40 on target, unbuffered so that target is drawn on.
    void Show(TCanvas& target, View view) {
        options.SetOrthogonal(view == View::Orthogonal || view == View::OrthogonalLeft);
        options.SetOrthoAngle(view == View::OrthogonalLeft ? 135 : 45);
        if (view == View::RotatedFromBelow) options.SetElevation(20), options.SetRotation(200);
        canvas.SetBuffered(false);
        const TRect bounds{0, 0, 200, 200};
        TRect draw = bounds;
        canvas.SetupView(target, &options, draw, bounds, view != View::Flat);
        canvas.CalculateProjection(40, bounds);
        canvas.ResetState();
    }
    TPoint P(int x, int y, int z) const { return canvas.ProjectPoint(x, y, z); }
    Points Quad(TPoint3D a, TPoint3D b, TPoint3D c, TPoint3D d) const {
        return {P(a.X, a.Y, a.Z), P(b.X, b.Y, b.Z), P(c.X, c.Y, c.Z), P(d.X, d.Y, d.Z)};
    }

    TView3DOptions options;
    TVexCanvas3D canvas;
};

TEST_F(Solids, ClearCuboidOutlinesAllButTheBackWhicheverWayItTurns) {
    const int l = 60, r = 120, t = 50, b = 130, z0 = 5, z1 = 35;
    for (const View view :
         {View::Orthogonal, View::OrthogonalLeft, View::Rotated, View::RotatedFromBelow}) {
        SCOPED_TRACE(static_cast<int>(view));
        ShapeLog log;
        Show(log, view);
        canvas.Brush().SetStyle(bsClear);
        canvas.Cuboid(l, r, t, b, z0, z1, true);
        const std::vector<Points> faces = {
            Quad({l, t, z0}, {r, t, z0}, {r, b, z0}, {l, b, z0}), // front
            Quad({r, t, z0}, {r, t, z1}, {r, b, z1}, {r, b, z0}), // right
            Quad({l, t, z0}, {l, t, z1}, {l, b, z1}, {l, b, z0}), // left
            Quad({l, t, z0}, {r, t, z0}, {r, t, z1}, {l, t, z1}), // top
            Quad({l, b, z0}, {l, b, z1}, {r, b, z1}, {r, b, z0}), // bottom
        };
        EXPECT_EQ(log.polygons, faces);
    }
}

TEST_F(Solids, SolidCuboidShowsItsFrontRightAndTopDarkenedPerChannel) {
    const TColor c = RGB(200, 180, 160);
    const struct {
        bool dark;
        TColor right, top;
    } cases[] = {{true, RGB(72, 52, 32), RGB(136, 116, 96)}, {false, c, c}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dark);
        TRasterCanvas raster(200, 200);
        Show(raster, View::Orthogonal);
        canvas.Brush().SetColor(c);
        // Depth runs right and up: the front at (40..100, 60..120), depth 30.
        canvas.Cuboid(40, 100, 60, 120, 0, 30, k.dark);
        EXPECT_EQ(raster.Pixel(70, 90), c);        // front
        EXPECT_EQ(raster.Pixel(115, 90), k.right); // right side
        EXPECT_EQ(raster.Pixel(85, 45), k.top);    // top
        EXPECT_EQ(raster.Pixel(48, 40), clWhite);  // nothing left of the top
    }
}

TEST_F(Solids, SolidCuboidDrawsOnlyTheFacesTurnedToTheViewer) {
    const int t = 50, b = 130, z0 = 5, z1 = 35;
    const auto faces = [&](int l, int r) {
        return std::vector<Points>{
            Quad({l, t, z0}, {r, t, z0}, {r, b, z0}, {l, b, z0}), // front
            Quad({r, t, z0}, {r, t, z1}, {r, b, z1}, {r, b, z0}), // right
            Quad({l, t, z0}, {l, t, z1}, {l, b, z1}, {l, b, z0}), // left
            Quad({l, t, z0}, {r, t, z0}, {r, t, z1}, {l, t, z1}), // top
            Quad({l, t, z1}, {r, t, z1}, {r, b, z1}, {l, b, z1}), // back
            Quad({l, b, z0}, {l, b, z1}, {r, b, z1}, {r, b, z0}), // bottom
        };
    };
    const struct {
        View view;
        int left, right;
        std::vector<int> drawn; // indexes into faces
    } cases[] = {
        {View::Orthogonal, 60, 120, {0, 1, 3}},
        {View::OrthogonalLeft, 60, 120, {0, 2, 3}},
        // Seen from behind and below: the back stands in for the front.
        {View::RotatedFromBelow, 60, 120, {4, 1, 5}},
        // Far off the picture, wider than an int can measure (a bar on a zoomed axis).
        {View::Orthogonal, -2000000000, 2000000000, {0, 1, 3}},
        {View::OrthogonalLeft, -2000000000, 2000000000, {0, 2, 3}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(k.view) << " " << k.left);
        ShapeLog log;
        Show(log, k.view);
        canvas.Cuboid(k.left, k.right, t, b, z0, z1, false);
        const std::vector<Points> all = faces(k.left, k.right);
        std::vector<Points> expected;
        for (const int i : k.drawn)
            expected.push_back(all[static_cast<std::size_t>(i)]);
        EXPECT_EQ(log.polygons, expected);
    }
}

TEST_F(Solids, PyramidFaces) {
    const int l = 40, r = 100, z0 = 0, z1 = 40;
    ShapeLog log;
    Show(log, View::Orthogonal);
    // A flat pyramid is only its base.
    canvas.Pyramid(true, l, 120, r, 120, z0, z1, true);
    EXPECT_EQ(log.polygons,
              std::vector<Points>{Quad({l, 120, z0}, {r, 120, z0}, {r, 120, z1}, {l, 120, z1})});

    // Upright, depth running right: the front and the right triangle; base, left and back hide.
    log.polygons.clear();
    canvas.Pyramid(true, l, 40, r, 120, z0, z1, false);
    const TPoint apex = P(70, 40, 20);
    EXPECT_EQ(log.polygons, (std::vector<Points>{{P(l, 120, z0), P(r, 120, z0), apex},
                                                 {P(r, 120, z0), apex, P(r, 120, z1)}}));
}

TEST_F(Solids, TruncatedPyramidDrawsBaseFirstAndTopLastWhenUpright) {
    ShapeLog log;
    Show(log, View::Orthogonal);
    canvas.TruncatedPyramid({40, 40, 100, 120}, 0, 40, 10, 5);
    // Depth runs right: of the sides only the front and the right one face the viewer.
    const std::vector<Points> expected = {
        Quad({40, 120, 0}, {100, 120, 0}, {100, 120, 40}, {40, 120, 40}), // base
        Quad({60, 40, 15}, {80, 40, 15}, {100, 120, 0}, {40, 120, 0}),    // front
        Quad({80, 40, 15}, {80, 40, 25}, {100, 120, 40}, {100, 120, 0}),  // right
        Quad({60, 40, 15}, {80, 40, 15}, {80, 40, 25}, {60, 40, 25}),     // top
    };
    EXPECT_EQ(log.polygons, expected);

    log.polygons.clear();
    canvas.TruncatedPyramid({40, 120, 100, 40}, 0, 40, 10, 5);
    ASSERT_GE(log.polygons.size(), 2u);
    EXPECT_EQ(log.polygons.front(),
              Quad({60, 120, 15}, {80, 120, 15}, {80, 120, 25}, {60, 120, 25}));
    EXPECT_EQ(log.polygons.back(), Quad({40, 40, 0}, {100, 40, 0}, {100, 40, 40}, {40, 40, 40}));
}

TEST_F(Solids, ConeAtFullTopIsTheCylinder) {
    for (const View view : {View::Orthogonal, View::OrthogonalLeft, View::Rotated})
        for (const bool vertical : {true, false}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(view) << " " << vertical);
            ShapeLog cone, cylinder;
            Show(cone, view);
            canvas.Cone(vertical, 50, 40, 130, 150, 0, 40, true, 100);
            Show(cylinder, view);
            canvas.Cylinder(vertical, 50, 40, 130, 150, 0, 40, true);
            EXPECT_FALSE(cone.Recording().IsEmpty());
            EXPECT_EQ(cone.Recording().Serialize(), cylinder.Recording().Serialize());
        }
}

TEST_F(Solids, PointedHorizontalConeSeenFromItsBaseIsCoveredThere) {
    ShapeLog log;
    // Depth runs left: the base end at X = Left faces the viewer.
    Show(log, View::OrthogonalLeft);
    canvas.Cone(false, 40, 60, 140, 140, 0, 40, false, 0);
    // The cover is the full ring at the base, not the point of the cone.
    Points ring;
    for (int k = 1; k <= 16; ++k) {
        const double a = (k - 4) * std::numbers::pi / 8;
        ring.push_back(
            P(40, 100 + RoundToInt(std::sin(a) * 40), 20 - RoundToInt(std::cos(a) * 20)));
    }
    ASSERT_FALSE(log.polygons.empty());
    EXPECT_EQ(log.polygons.back(), ring);
}

TEST_F(Solids, PieSliceArcHasAPointPerTwoDegreesUpTo96) {
    const double pi = std::numbers::pi;
    const struct {
        double start, end;
        std::size_t arcPoints;
    } cases[] = {{0, 2 * pi, 96}, {0, pi / 180, 2}, {1, 1, 2}, {0, pi / 2, 47}, {pi, -pi, 96}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.end);
        ShapeLog log;
        Show(log, View::Orthogonal);
        canvas.PieSlice3D(100, 100, 60, 40, 0, 20, k.start, k.end, false, false, 0, nullptr);
        ASSERT_FALSE(log.polygons.empty());
        // The face comes first: the centre, then the arc from the start angle on.
        const Points& face = log.polygons[0];
        ASSERT_EQ(face.size(), k.arcPoints + 1);
        EXPECT_EQ(face[0], P(100, 100, 20));
        EXPECT_EQ(face[1], canvas.ProjectPointF(100 + 60 * std::cos(k.start),
                                                100 - 40 * std::sin(k.start), 20));
    }
}

TEST_F(Solids, PieSliceOuterWallCoversEveryRiseOfTheArc) {
    const double pi = std::numbers::pi;
    const struct {
        double start, end;
        std::size_t walls;
    } cases[] = {{pi, 2 * pi, 1}, {-pi / 2, 3 * pi / 2, 2}, {0, pi / 2, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.start);
        ShapeLog log;
        Show(log, View::Orthogonal);
        canvas.PieSlice3D(100, 100, 60, 40, 0, 20, k.start, k.end, false, false, 0, nullptr);
        ASSERT_EQ(log.polygons.size(), 1 + k.walls);
        const Points arc(log.polygons[0].begin() + 1, log.polygons[0].end());
        // Wherever the arc moves right on screen a wall strip hangs under it.
        for (std::size_t i = 1; i < arc.size(); ++i) {
            if (arc[i].X <= arc[i - 1].X) continue;
            bool covered = false;
            for (std::size_t w = 1; w < log.polygons.size() && !covered; ++w) {
                const Points& wall = log.polygons[w];
                for (std::size_t j = 0; j + 1 < wall.size(); ++j)
                    covered = covered || (wall[j] == arc[i - 1] && wall[j + 1] == arc[i]);
            }
            EXPECT_TRUE(covered) << "arc point " << i;
        }
    }
}

TEST_F(Solids, DonutSliceLeavesItsHoleDarkensItsWallAndRestoresTheBrush) {
    const double pi = std::numbers::pi;
    const TColor c = RGB(100, 150, 200);
    TRasterCanvas raster(200, 200);
    Show(raster, View::Orthogonal);
    canvas.Brush().SetColor(c);
    canvas.Pen().SetStyle(psClear);
    // The lower half: the face around (120, 80), the far side around (100, 100).
    canvas.PieSlice3D(100, 100, 60, 40, 0, 20, pi, 2 * pi, true, true, 50, nullptr);
    EXPECT_EQ(raster.Pixel(120, 110), c);                 // face
    EXPECT_EQ(raster.Pixel(120, 85), clWhite);            // hole
    EXPECT_EQ(raster.Pixel(110, 130), RGB(68, 118, 168)); // outer wall, darker by 32
    EXPECT_EQ(canvas.Brush().Color(), c);
}

TEST_F(Solids, PieSliceWithNonFiniteAnglesDrawsNothing) {
    ShapeLog log;
    Show(log, View::Rotated);
    canvas.PieSlice3D(100, 100, 60, 40, 0, 20, 0, std::nan(""), true, true, 0, nullptr);
    canvas.PieSlice3D(100, 100, 60, 40, 0, 20, -INFINITY, 1, true, true, 30, nullptr);
    EXPECT_TRUE(log.Recording().IsEmpty());
}

TEST_F(Solids, ClipBox) {
    ShapeLog flat;
    Show(flat, View::Flat);
    canvas.ClipBox({40, 60, 100, 120}, 0, 30);
    ASSERT_EQ(flat.clips.size(), 1u);
    EXPECT_EQ(flat.clips[0], TRegion(TRect{41, 61, 100, 119}));

    // In depth: the outline of the box, whatever order the corners come in.
    ShapeLog deep;
    Show(deep, View::Orthogonal);
    canvas.ClipBox({40, 60, 100, 120}, 0, 30);
    ASSERT_EQ(deep.clips.size(), 1u);
    EXPECT_EQ(
        deep.clips[0],
        TRegion::FromPolygon({{40, 60}, {40, 120}, {100, 120}, {130, 90}, {130, 30}, {70, 30}}));
}

TEST_F(Solids, ArrowAtDepth) {
    ShapeLog log;
    Show(log, View::Orthogonal);
    canvas.Arrow(true, {50, 50}, {50, 50}, 10, 8, 20, 50);
    canvas.Arrow(false, {50, 50}, {50, 50}, 10, 8, 20, 50);
    EXPECT_TRUE(log.Recording().IsEmpty());

    // Depth 20 moves every point of the arrow by (20, -20).
    canvas.ArrowDefault(true, {20, 100}, {120, 60}, 16, 12, 0);
    canvas.ArrowDefault(true, {20, 100}, {120, 60}, 16, 12, 20);
    ASSERT_EQ(log.polygons.size(), 2u);
    ASSERT_EQ(log.polygons[0].size(), 7u);
    EXPECT_EQ(log.polygons[0][4], (TPoint{120, 60})); // the tip
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(log.polygons[1][i],
                  (TPoint{log.polygons[0][i].X + 20, log.polygons[0][i].Y - 20}));
}

TEST_F(Solids, EllipseAtDepthInEachView) {
    ShapeLog flat;
    Show(flat, View::Flat);
    canvas.EllipseAtDepth(40, 50, 100, 90, 10);
    EXPECT_EQ(flat.ellipses, (std::vector<TRect>{TRect{40, 50, 101, 91}}));

    ShapeLog oblique;
    Show(oblique, View::Orthogonal);
    canvas.EllipseAtDepth(40, 50, 100, 90, 10);
    EXPECT_EQ(oblique.ellipses, (std::vector<TRect>{TRect{50, 40, 110, 80}}));

    // Rotated: a fan of 63 triangles without outline, then the 64-point outline.
    ShapeLog rotated;
    Show(rotated, View::Rotated);
    canvas.EllipseAtDepth(40, 50, 100, 90, 10);
    EXPECT_TRUE(rotated.ellipses.empty());
    ASSERT_EQ(rotated.polygons.size(), 63u);
    ASSERT_EQ(rotated.polylines.size(), 1u);
    const Points& ring = rotated.polylines[0];
    ASSERT_EQ(ring.size(), 64u);
    EXPECT_EQ(ring[0], P(70, 90, 10));
    EXPECT_EQ(rotated.polygons[62], (Points{P(70, 70, 10), ring[62], ring[63]}));
    EXPECT_EQ(canvas.Pen().Style(), psSolid);
}

TEST_F(Solids, PictureAtDepthFillsAQuadPerPixelAndKeepsTheBrush) {
    TBitmap picture(2, 2);
    const TColor colors[2][2] = {{clRed, clLime}, {clBlue, RGB(10, 20, 30)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            picture.Canvas().SetPixel(x, y, colors[y][x]);
    TRasterCanvas raster(200, 200);
    Show(raster, View::Orthogonal);
    canvas.Brush().SetStyle(bsClear);
    canvas.PictureAtDepth({20, 40, 60, 80}, &picture, 2, 10);
    // Each pixel is a 20 x 20 cell, moved by depth 10 to the right and up.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(raster.Pixel(40 + 20 * x, 40 + 20 * y), colors[y][x]) << x << "," << y;
    EXPECT_EQ(canvas.Brush().Style(), bsClear);

    // On the plane X = depth the columns run into depth.
    ShapeLog log;
    Show(log, View::Orthogonal);
    canvas.PictureAtDepth({20, 40, 60, 80}, &picture, 0, 70);
    ASSERT_EQ(log.polygons.size(), 4u);
    EXPECT_EQ(log.polygons[1], Quad({70, 40, 40}, {70, 40, 60}, {70, 60, 60}, {70, 60, 40}));
    EXPECT_EQ(log.polygonColors[1], clLime);
}

TEST_F(Solids, PlanesAndPolygonsProjectEveryCorner) {
    ShapeLog log;
    Show(log, View::Rotated);
    canvas.PlaneBetween({10, 20}, {30, 40}, 5, 25);
    const TPointFloat two[4] = {{10.4, 20}, {30, 40.6}, {50, 60}, {70, 80}};
    canvas.PlaneTwoDepths(two, 5, 25);
    canvas.RectangleAtX(10, 20, 40, 5, 25);
    const TPoint3D tri[3] = {{10, 20, 5}, {30, 40, 15}, {50, 20, 25}};
    canvas.Triangle3D(tri, clRed);
    const std::vector<Points> expected = {
        Quad({10, 20, 5}, {30, 40, 5}, {30, 40, 25}, {10, 20, 25}),
        {canvas.ProjectPointF(10.4, 20, 5), canvas.ProjectPointF(30, 40.6, 5),
         canvas.ProjectPointF(50, 60, 25), canvas.ProjectPointF(70, 80, 25)},
        Quad({10, 20, 5}, {10, 20, 25}, {10, 40, 25}, {10, 40, 5}),
        {P(10, 20, 5), P(30, 40, 15), P(50, 20, 25)},
    };
    EXPECT_EQ(log.polygons, expected);
    EXPECT_EQ(log.polygonColors.back(), clRed);
}

} // namespace
