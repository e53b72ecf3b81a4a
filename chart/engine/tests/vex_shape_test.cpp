#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_filters.h"
#include "chart/canvas/vex_standard_filters.h"
#include "chart/engine/tests/engine_test_support.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_shape.h"
#include "platform/graphics/bitmap.h"

namespace {

TEST(RotateRectCorners, TurnsCounterClockwiseAboutTheCentre) {
    struct Case {
        double angle;
        std::array<TPoint, 4> corners;
    };
    const Case cases[] = {
        {0, {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}}},
        {90, {{{25, 75}, {25, -25}, {75, -25}, {75, 75}}}},
        {180, {{{100, 50}, {0, 50}, {0, 0}, {100, 0}}}},
        {-90, {{{75, -25}, {75, 75}, {25, 75}, {25, -25}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const auto corners = RotateRectCorners({0, 0, 100, 50}, c.angle);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(corners[i].X, c.corners[i].X) << i;
            EXPECT_EQ(corners[i].Y, c.corners[i].Y) << i;
        }
    }
}

// A shape drawn on a panel whose chart canvas draws straight onto a white bitmap.
class ShapeDrawing : public ::testing::Test {
protected:
    ShapeDrawing() : bitmap(200, 120, pf32bit) {
        bitmap.Canvas().Brush().SetColor(clWhite);
        bitmap.Canvas().FillRect({0, 0, 200, 120});
        panel.Canvas()->AttachCanvas(bitmap.Canvas());
        shape.SetColor(clYellow);
        shape.Shadow()->SetSmooth(false);
        shape.Shadow()->SetColor(clBlack);
    }
    TCustomVexPanel panel{nullptr};
    TBitmap bitmap;
    TVexShape shape{&panel};
    const TRect box{50, 30, 150, 90};
};

TEST_F(ShapeDrawing, FillOutlineAndShadow) {
    EXPECT_EQ(shape.Shadow()->HorizSize(), 3);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 100, 60), clYellow);
    EXPECT_EQ(At(bitmap, 50, 60), clBlack);
    EXPECT_EQ(At(bitmap, 151, 91), clBlack);
    EXPECT_EQ(At(bitmap, 160, 100), clWhite);
}

TEST_F(ShapeDrawing, ClearBrushCastsNoShadow) {
    shape.Brush()->SetStyle(bsClear);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 151, 91), clWhite);
    EXPECT_EQ(At(bitmap, 100, 60), clWhite);
    EXPECT_EQ(At(bitmap, 50, 60), clBlack);
}

TEST_F(ShapeDrawing, NoShadowOnceTheShadowIsRemoved) {
    shape.SetShadow(nullptr);
    EXPECT_EQ(shape.Shadow(), nullptr);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 151, 91), clWhite);
    EXPECT_EQ(At(bitmap, 100, 60), clYellow);
}

TEST_F(ShapeDrawing, BevelOnlyWhenNotRotated) {
    shape.SetShadow(nullptr);
    shape.SetBevel(bvRaised);
    shape.SetBevelWidth(2);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 51, 60), highlight);
    EXPECT_EQ(At(bitmap, 148, 60), ColorToRGB(clBtnShadow));

    // On grey, so that the highlight would show. Turned by 90 degrees the box stands 60 wide
    // and 100 tall about the same centre.
    bitmap.Canvas().Brush().SetColor(clGray);
    bitmap.Canvas().FillRect({0, 0, 200, 120});
    shape.DrawShape(box, 90);
    EXPECT_EQ(At(bitmap, 100, 60), clYellow);
    EXPECT_EQ(At(bitmap, 100, 15), clYellow);
    EXPECT_EQ(At(bitmap, 55, 60), clGray);
    for (int y = 31; y < 90; y += 10)
        EXPECT_NE(At(bitmap, 51, y), highlight) << y;
}

TEST_F(ShapeDrawing, StylesGradientAndTransparent) {
    shape.SetShadow(nullptr);
    shape.SetShapeStyle(fosEllipse);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 100, 60), clYellow);
    EXPECT_EQ(At(bitmap, 52, 32), clWhite);

    shape.SetShapeStyle(fosRectangle);
    shape.Gradient()->SetVisible(true);
    shape.Gradient()->SetStartColor(clRed);
    shape.Gradient()->SetEndColor(clRed);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 52, 32), clRed);

    // A transparent shape draws nothing at all.
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect({0, 0, 200, 120});
    shape.SetTransparent(true);
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 100, 60), clWhite);
    EXPECT_EQ(At(bitmap, 50, 60), clWhite);
}

TEST_F(ShapeDrawing, PictureFillIsClippedToTheEllipse) {
    shape.SetShadow(nullptr);
    shape.SetShapeStyle(fosEllipse);
    auto picture = std::make_unique<TBitmap>(10, 10, pf32bit);
    picture->Canvas().Brush().SetColor(clBlue);
    picture->Canvas().FillRect({0, 0, 10, 10});
    shape.Picture()->SetGraphic(std::move(picture));
    shape.DrawShape(box);
    EXPECT_EQ(At(bitmap, 100, 60), clBlue);
    EXPECT_EQ(At(bitmap, 52, 32), clWhite);
    // The outline is drawn over the picture with a clear brush.
    EXPECT_EQ(At(bitmap, 50, 60), clBlack);
}

TEST_F(ShapeDrawing, TransparencyBlendsWithWhatIsBehind) {
    shape.SetShadow(nullptr);
    shape.SetColor(clBlack);
    shape.SetTransparency(50);
    shape.DrawShape(box);
    const TColor c = At(bitmap, 100, 60);
    EXPECT_GT(GetRValue(c), 0x60);
    EXPECT_LT(GetRValue(c), 0xA0);
}

// Picture filters on a see-through shape without a picture work on what shows through it: the
// black fill lets T percent of the filtered background through.
TEST_F(ShapeDrawing, FiltersWithoutAPictureFilterWhatShowsThrough) {
    struct Case {
        TColor behind;
        int transparency;
        bool invert, graphic;
        int r, g, b;
    };
    const Case cases[] = {
        {clRed, 50, true, false, 0, 127, 127},
        {clBlue, 80, true, false, 204, 204, 0},
        {clLime, 30, true, false, 76, 0, 76},
        {clRed, 50, false, false, 127, 0, 0},
        // With a picture the filters belong to the picture, which then fills the shape.
        {clRed, 50, true, true, 127, 0, 0},
    };
    shape.SetShadow(nullptr);
    shape.SetColor(clBlack);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.behind << std::dec << " at "
                                        << c.transparency << " invert " << c.invert);
        bitmap.Canvas().Brush().SetColor(c.behind);
        bitmap.Canvas().FillRect({0, 0, 200, 120});
        shape.SetPicture(nullptr);
        if (c.graphic) {
            // White, inverted to black: the same fill as the plain shape.
            auto white = std::make_unique<TBitmap>(4, 4, pf24bit);
            white->Canvas().Brush().SetColor(clWhite);
            white->Canvas().FillRect({0, 0, 4, 4});
            shape.Picture()->SetGraphic(std::move(white));
        }
        if (c.invert) shape.Picture()->Filters()->AddFilter(TInvertFilter::StaticClass());
        shape.SetTransparency(c.transparency);
        shape.DrawShape(box);
        const TColor at = At(bitmap, 100, 60);
        EXPECT_EQ(GetRValue(at), c.r);
        EXPECT_EQ(GetGValue(at), c.g);
        EXPECT_EQ(GetBValue(at), c.b);
    }
}

TEST(VexShapeSettings, WithoutAPanelSettingsAreStoredPlainly) {
    TVexShape shape;
    shape.SetVisible(false);
    shape.SetColor(clRed);
    shape.SetTransparent(true);
    EXPECT_FALSE(shape.Visible());
    EXPECT_EQ(shape.Color(), clRed);
    EXPECT_TRUE(shape.Transparent());
    shape.DrawShape({0, 0, 10, 10});
    shape.SetShapeBounds({10, 20, 30, 60});
    EXPECT_EQ(shape.ShapeWidth(), 21);
    EXPECT_EQ(shape.ShapeHeight(), 41);
    shape.SetShapeHeight(5);
    EXPECT_EQ(shape.ShapeBounds(), (TRect{10, 20, 30, 24}));
}

TEST(VexShapeSettings, AssignCopiesEverySetting) {
    TVexShape source, target;
    source.SetBevel(bvLowered);
    source.SetBevelWidth(4);
    source.SetColor(clLime);
    source.SetRoundSize(9);
    source.SetShapeStyle(fosRoundRectangle);
    source.SetTextFormat(ttfHtml);
    source.SetTransparency(30);
    source.Shadow()->SetHorizSize(6);
    source.Gradient()->SetVisible(true);
    source.Pen()->SetColor(clBlue);
    source.SetVisible(false);
    target.Assign(&source);
    EXPECT_EQ(target.Bevel(), bvLowered);
    EXPECT_EQ(target.BevelWidth(), 4);
    EXPECT_EQ(target.Color(), clLime);
    EXPECT_EQ(target.RoundSize(), 9);
    EXPECT_EQ(target.ShapeStyle(), fosRoundRectangle);
    EXPECT_EQ(target.TextFormat(), ttfHtml);
    EXPECT_EQ(target.Transparency(), 30);
    EXPECT_EQ(target.Shadow()->HorizSize(), 6);
    EXPECT_TRUE(target.Gradient()->Visible());
    EXPECT_EQ(target.Pen()->Color(), clBlue);
    EXPECT_FALSE(target.Visible());
}

TEST(VexShapeSettings, ChangesRepaintThePanel) {
    TCustomVexPanel panel(nullptr);
    TVexShape shape(&panel);
    auto& canvas = static_cast<TVexCanvas3D&>(*panel.Canvas());
    const auto dirtiedBy = [&](auto change) {
        TBitmap bitmap(10, 10, pf32bit);
        panel.PaintTo(bitmap.Canvas(), {0, 0, 10, 10});
        EXPECT_FALSE(canvas.IsDirty());
        change();
        return canvas.IsDirty();
    };
    EXPECT_TRUE(dirtiedBy([&] { shape.SetColor(clRed); }));
    EXPECT_FALSE(dirtiedBy([&] { shape.SetColor(clRed); }));
    EXPECT_TRUE(dirtiedBy([&] { shape.Pen()->SetWidth(3); }));
    EXPECT_TRUE(dirtiedBy([&] { shape.Shadow()->SetVertSize(1); }));
    EXPECT_TRUE(dirtiedBy([&] { shape.SetBevel(bvRaised); }));
}

// ---- stored form --------------------------------------------------------------------------------

// A shape class that starts transparent, as axis titles do.
class TransparentByDefault : public TVexShape {
public:
    TransparentByDefault() : TVexShape(nullptr, traits()) {}

private:
    static TVexShapeTraits traits() {
        TVexShapeTraits t;
        t.DefaultTransparent = true;
        return t;
    }
};

TEST(VexShapeStream, TransparentStoredOnlyWhenItDiffersFromTheClassDefault) {
    TVexShape plain;
    EXPECT_FALSE(WrittenValues(plain).count("Transparent"));
    plain.SetTransparent(true);
    EXPECT_EQ(WrittenValues(plain).at("Transparent").Type, TValueType::vaTrue);

    TransparentByDefault title;
    EXPECT_TRUE(title.Transparent());
    EXPECT_FALSE(WrittenValues(title).count("Transparent"));
    title.SetTransparent(false);
    EXPECT_EQ(WrittenValues(title).at("Transparent").Type, TValueType::vaFalse);

    TMemoryStream stream = WriteToStream(title);
    TransparentByDefault loaded;
    ReadFromStream(stream, loaded);
    EXPECT_FALSE(loaded.Transparent());
}

TEST(VexShapeStream, DefaultShapeWritesOnlyItsAlwaysStoredShadowSettings) {
    InitializeChartLibrary(); // the chart default font
    TVexShape shape;
    for (const auto& [name, value] : WrittenValues(shape))
        EXPECT_TRUE(name == "Shadow.Clip" || name == "Shadow.Smooth" ||
                    name == "Shadow.SmoothBlur" || name == "Shadow.Transparency")
            << name;
}

TEST(VexShapeStream, ObsoleteShadowColorAndSizeLoad) {
    struct Case {
        const char* name;
        bool asIdent;
        TColor expected;
    };
    for (const Case& c : {Case{"name", true, clRed}, Case{"number", false, TColor(0x00FF00)}}) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream;
        {
            TWriter w(stream);
            w.WriteStr("ShadowColor");
            if (c.asIdent)
                w.WriteIdent("clRed");
            else
                w.WriteInteger(0x00FF00);
            w.WriteStr("ShadowSize");
            w.WriteInteger(7);
        }
        TVexShape shape;
        ReadFromStream(stream, shape);
        EXPECT_EQ(shape.Shadow()->Color(), c.expected);
        EXPECT_EQ(shape.Shadow()->HorizSize(), 7);
        EXPECT_EQ(shape.Shadow()->VertSize(), 7);
        const auto values = WrittenValues(shape);
        EXPECT_FALSE(values.count("ShadowColor"));
        EXPECT_FALSE(values.count("ShadowSize"));
        EXPECT_TRUE(values.count("Shadow.Color"));
    }

    TMemoryStream bad;
    {
        TWriter w(bad);
        w.WriteStr("ShadowColor");
        w.WriteIdent("clNoSuchColour");
    }
    TVexShape shape;
    EXPECT_THROW(ReadFromStream(bad, shape), Exception);
    EXPECT_EQ(shape.Shadow()->Color(), clBlack);
}

} // namespace
