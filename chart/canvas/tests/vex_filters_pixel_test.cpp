#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_picture.h"
#include "chart/canvas/vex_resample.h"
#include "chart/canvas/vex_standard_filters.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"

namespace {

using Pixels = std::vector<std::uint32_t>;

// A bitmap of w x h pixels given row by row as 0xRRGGBB.
TBitmap MakeBitmap(int w, int h, const Pixels& rgb) {
    TBitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.ScanLine(y)[x] = 0xFF000000u | rgb[static_cast<std::size_t>(y * w + x)];
    return bitmap;
}

Pixels PixelsOf(const TBitmap& bitmap) {
    Pixels out;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            out.push_back(bitmap.ScanLine(y)[x] & 0xFFFFFFu);
    return out;
}

std::uint32_t Gray(std::uint32_t v) {
    return v << 16 | v << 8 | v;
}

// Gray levels as pixels.
Pixels Grays(std::initializer_list<std::uint32_t> levels) {
    Pixels out;
    for (std::uint32_t v : levels)
        out.push_back(Gray(v));
    return out;
}

template <class F> F& Add(TFilterItems& list) {
    return static_cast<F&>(*list.AddFilter(F::StaticClass()));
}

struct FilterCase {
    const char* name;
    int width, height;
    Pixels input;
    std::function<void(TFilterItems&)> setUp;
    int expectedWidth, expectedHeight;
    Pixels expected;
};

TEST(BitmapFilters, EachFilterOnTinyBitmaps) {
    const Pixels uniform3x3(9, 0x324664);
    const Pixels dot3x3 = Grays({0, 0, 0, 0, 90, 0, 0, 0, 0});
    const Pixels abcdef = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006};
    const FilterCase cases[] = {
        {"invert", 2, 1, {0x000000, 0x102030},
         [](TFilterItems& l) { Add<TInvertFilter>(l); }, 2, 1, {0xFFFFFF, 0xEFDFCF}},
        {"a region of Width 0 reaches the right edge", 4, 1, Grays({0, 0, 0, 0}),
         [](TFilterItems& l) { Add<TInvertFilter>(l).Region()->Left = 2; }, 4, 1,
         Grays({0, 0, 255, 255})},
        {"a region hanging off the left is clipped", 4, 1, Grays({0, 0, 0, 0}),
         [](TFilterItems& l) {
             TFilterRegion& r = *Add<TInvertFilter>(l).Region();
             r.Left = -3;
             r.Width = 4; // columns -3..1
         },
         4, 1, Grays({255, 255, 0, 0})},
        {"gray scale", 1, 1, {0xC86428}, [](TFilterItems& l) { Add<TGrayScaleFilter>(l); }, 1,
         1, {Gray(113)}},
        {"gray scale for the eye", 1, 1, {0xC86428},
         [](TFilterItems& l) { Add<TGrayScaleFilter>(l).SetMethod(gmEye); }, 1, 1, {Gray(123)}},
        {"gray scale for the eye, in integers", 1, 1, {0xC86428},
         [](TFilterItems& l) { Add<TGrayScaleFilter>(l).SetMethod(gmEye2); }, 1, 1, {Gray(125)}},
        {"mosaic 8 on 10 rows: rows 0..7 and 8..9", 1, 10,
         Grays({0, 10, 20, 30, 40, 50, 60, 70, 80, 91}),
         [](TFilterItems& l) { Add<TMosaicFilter>(l); }, 1, 10,
         Grays({35, 35, 35, 35, 35, 35, 35, 35, 86, 86})},
        {"mosaic 8 on 9 rows: one band", 1, 9, Grays({0, 10, 20, 30, 40, 50, 60, 70, 80}),
         [](TFilterItems& l) { Add<TMosaicFilter>(l); }, 1, 9, Pixels(9, Gray(40))},
        {"mosaic 2 on 5 columns", 5, 1, Grays({0, 10, 20, 30, 41}),
         [](TFilterItems& l) { Add<TMosaicFilter>(l).SetAmount(2); }, 5, 1,
         Grays({5, 5, 30, 30, 30})},
        {"flip of 4 rows", 1, 4, Grays({1, 2, 3, 4}),
         [](TFilterItems& l) { Add<TFlipFilter>(l); }, 1, 4, Grays({4, 3, 2, 1})},
        {"reverse", 3, 1, Grays({1, 2, 3}), [](TFilterItems& l) { Add<TReverseFilter>(l); }, 3,
         1, Grays({3, 2, 1})},
        {"brightness 10 %", 2, 1, Grays({250, 0}),
         [](TFilterItems& l) { Add<TBrightnessFilter>(l).SetAmount(10); }, 2, 1,
         Grays({255, 26})},
        {"brightness -20", 2, 1, Grays({10, 100}),
         [](TFilterItems& l) {
             auto& f = Add<TBrightnessFilter>(l);
             f.SetAmount(-20);
             f.SetPercent(false);
         },
         2, 1, Grays({0, 80})},
        {"contrast 50 %", 2, 1, Grays({200, 100}),
         [](TFilterItems& l) { Add<TContrastFilter>(l).SetAmount(50); }, 2, 1,
         Grays({228, 95})},
        {"contrast 100", 2, 1, Grays({200, 60}),
         [](TFilterItems& l) {
             auto& f = Add<TContrastFilter>(l);
             f.SetAmount(100);
             f.SetPercent(false);
         },
         2, 1, Grays({228, 34})},
        {"color", 1, 1, {0xC80A1E},
         [](TFilterItems& l) {
             auto& f = Add<TColorFilter>(l);
             f.SetRed(100);
             f.SetBlue(-50);
         },
         1, 1, {0xFF0A00}},
        {"luminance of a gray", 1, 1, {Gray(100)},
         [](TFilterItems& l) { Add<THueLumSatFilter>(l).SetLuminance(24); }, 1, 1, {Gray(125)}},
        {"hue of red", 1, 1, {0xFF0000},
         [](TFilterItems& l) { Add<THueLumSatFilter>(l).SetHue(80); }, 1, 1, {0x00FF00}},
        {"blur keeps the border", 3, 3, dot3x3, [](TFilterItems& l) { Add<TBlurFilter>(l); },
         3, 3, Grays({0, 0, 0, 0, 10, 0, 0, 0, 0})},
        {"blur, amount 0, two steps", 5, 3, Grays({0, 0, 0, 0, 0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0}),
         [](TFilterItems& l) {
             auto& f = Add<TBlurFilter>(l);
             f.SetAmount(0);
             f.SetSteps(2); // the second step reads the first one's result
         },
         5, 3, Grays({0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})},
        {"sharpen", 3, 3, Grays({100, 100, 100, 100, 120, 100, 100, 100, 100}),
         [](TFilterItems& l) { Add<TSharpenFilter>(l); }, 3, 3,
         Grays({100, 100, 100, 100, 140, 100, 100, 100, 100})},
        {"gamma 0", 4, 1, Grays({0, 253, 254, 255}),
         [](TFilterItems& l) { Add<TGammaCorrectionFilter>(l).SetAmount(0); }, 4, 1,
         Grays({0, 0, 5, 255})},
        {"gamma 70 by default", 1, 1, {Gray(128)},
         [](TFilterItems& l) { Add<TGammaCorrectionFilter>(l); }, 1, 1, {Gray(95)}},
        {"emboss of a uniform picture", 3, 3, uniform3x3,
         [](TFilterItems& l) { Add<TEmbossFilter>(l); }, 3, 3, uniform3x3},
        {"emboss of a raised centre", 3, 3, Grays({50, 50, 50, 50, 100, 50, 50, 50, 50}),
         [](TFilterItems& l) { Add<TEmbossFilter>(l); }, 3, 3,
         Grays({50, 50, 50, 50, 0, 50, 50, 50, 50})},
        {"antialias", 3, 3, Grays({0, 0, 0, 0, 0, 40, 0, 80, 120}),
         [](TFilterItems& l) { Add<TSoftenFilter>(l); }, 3, 3,
         Grays({0, 0, 0, 0, 60, 40, 0, 80, 120})},
        {"crop, stretched back", 4, 1, Grays({1, 2, 3, 4}),
         [](TFilterItems& l) {
             auto& f = Add<TCropFilter>(l);
             f.SetLeft(1);
             f.SetWidth(2);
             f.SetHeight(1);
         },
         4, 1, Grays({2, 2, 3, 3})},
        {"crop without a height", 2, 1, Grays({1, 2}),
         [](TFilterItems& l) { Add<TCropFilter>(l).SetWidth(1); }, 2, 1, Grays({1, 2})},
        {"resize with Height 0", 2, 1, Grays({1, 2}),
         [](TFilterItems& l) { Add<TResizeFilter>(l).SetWidth(5); }, 2, 1, Grays({1, 2})},
        {"resize to the same size", 3, 2, abcdef,
         [](TFilterItems& l) {
             auto& f = Add<TResizeFilter>(l);
             f.SetWidth(3);
             f.SetHeight(2);
         },
         3, 2, abcdef},
        {"rotate 450: a quarter turn clockwise", 3, 2, abcdef,
         [](TFilterItems& l) { Add<TRotateFilter>(l).SetAngle(450); }, 2, 3,
         {0x000004, 0x000001, 0x000005, 0x000002, 0x000006, 0x000003}},
        {"rotate 270", 3, 2, abcdef, [](TFilterItems& l) { Add<TRotateFilter>(l).SetAngle(270); },
         2, 3, {0x000003, 0x000006, 0x000002, 0x000005, 0x000001, 0x000004}},
        {"rotate 180", 3, 2, abcdef, [](TFilterItems& l) { Add<TRotateFilter>(l).SetAngle(180); },
         3, 2, {0x000006, 0x000005, 0x000004, 0x000003, 0x000002, 0x000001}},
        {"mirror down", 1, 2, Grays({1, 2}), [](TFilterItems& l) { Add<TMirrorFilter>(l); }, 1,
         4, Grays({1, 2, 2, 1})},
        {"mirror up", 1, 2, Grays({1, 2}),
         [](TFilterItems& l) { Add<TMirrorFilter>(l).SetDirection(mdUp); }, 1, 4,
         Grays({2, 1, 1, 2})},
        {"mirror right, its region ignored", 2, 1, Grays({1, 2}),
         [](TFilterItems& l) {
             auto& f = Add<TMirrorFilter>(l);
             f.SetDirection(mdRight);
             f.Region()->Left = 1;
         },
         4, 1, Grays({1, 2, 2, 1})},
        {"mirror left", 2, 1, Grays({1, 2}),
         [](TFilterItems& l) { Add<TMirrorFilter>(l).SetDirection(mdLeft); }, 4, 1,
         Grays({2, 1, 1, 2})},
        {"bevel of 1", 5, 5, Pixels(25, Gray(100)),
         [](TFilterItems& l) {
             auto& f = Add<TBevelFilter>(l);
             f.SetBright(10);
             f.SetSize(1);
         },
         5, 5,
         Grays({110, 110, 110, 110, 110, //
                110, 100, 100, 100, 90,  //
                110, 100, 100, 100, 90,  //
                110, 100, 100, 100, 90,  //
                100, 90, 90, 90, 80})},
        {"zoom 50 % of the whole", 4, 1, Grays({1, 2, 3, 4}),
         [](TFilterItems& l) { Add<TZoomFilter>(l).SetPercent(50); }, 4, 1, Grays({2, 2, 3, 3})},
        {"zoom 50 % of a region", 6, 1, Grays({1, 2, 3, 4, 5, 6}),
         [](TFilterItems& l) {
             auto& f = Add<TZoomFilter>(l);
             f.SetPercent(50);
             f.Region()->Left = 1;
             f.Region()->Width = 3; // columns 1..4
         },
         6, 1, Grays({1, 3, 3, 4, 4, 6})},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap = MakeBitmap(c.width, c.height, c.input);
        TFilterItems list;
        c.setUp(list);
        list.ApplyToBitmap(bitmap);
        EXPECT_EQ(bitmap.Width(), c.expectedWidth);
        EXPECT_EQ(bitmap.Height(), c.expectedHeight);
        EXPECT_EQ(PixelsOf(bitmap), c.expected);
    }
}

TEST(BitmapFilters, RotateStoresTheReducedAngleAndFillsCornersWithTheBackColour) {
    TBitmap bitmap = MakeBitmap(4, 4, Pixels(16, Gray(0)));
    TRotateFilter rotate(nullptr);
    rotate.SetAngle(765); // 45
    rotate.SetBackColor(clRed);
    rotate.ApplyToBitmap(bitmap);
    EXPECT_EQ(rotate.Angle(), 45);
    ASSERT_EQ(bitmap.Width(), 6);
    ASSERT_EQ(bitmap.Height(), 6);
    EXPECT_EQ(bitmap.ScanLine(0)[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(bitmap.ScanLine(3)[3] & 0xFFFFFFu, 0u);

    bitmap = MakeBitmap(4, 2, Pixels(8, Gray(0)));
    rotate.SetAngle(30);
    rotate.SetAutoSize(false);
    rotate.SetBackColor(clNone);
    rotate.ApplyToBitmap(bitmap);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_TRUE(bitmap.Transparent());

    TBitmap turned = MakeBitmap(3, 2, {1, 2, 3, 4, 5, 6});
    TBitmap flipped = turned;
    rotate.SetAngle(180);
    rotate.ApplyToBitmap(turned);
    TVexFilter::ApplyClassToBitmap(TFlipFilter::StaticClass(), flipped);
    TVexFilter::ApplyClassToBitmap(TReverseFilter::StaticClass(), flipped);
    EXPECT_EQ(PixelsOf(turned), PixelsOf(flipped));
}

TEST(BitmapFilters, TileRepeatsThePictureShrunkToOneCell) {
    Pixels input;
    for (std::uint32_t i = 0; i < 25; ++i)
        input.push_back(Gray(i * 10));
    TBitmap bitmap = MakeBitmap(5, 5, input);
    TBitmap source = bitmap;
    TTileFilter tile(nullptr);
    tile.SetNumCols(2);
    tile.SetNumRows(0); // taken as 1 and kept
    tile.ApplyToBitmap(bitmap);
    EXPECT_EQ(tile.NumRows(), 1);
    // Cells of (5 - 1) div 2 by (5 - 1) div 1 pixels from the top-left.
    TBitmap cell(2, 4);
    ResampleBitmap(source, cell);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint32_t expected =
                x < 4 && y < 4 ? cell.ScanLine(y)[x % 2] : source.ScanLine(y)[x];
            EXPECT_EQ(bitmap.ScanLine(y)[x], expected) << x << "," << y;
        }
}

TEST(BitmapFilters, ResultsBeyondTheSizeLimitRaiseBeforeAllocating) {
    struct {
        const char* name;
        int width, height;
        std::function<void(TFilterItems&)> setUp;
    } const cases[] = {
        {"resize", 2, 2,
         [](TFilterItems& l) {
             auto& f = Add<TResizeFilter>(l);
             f.SetWidth(20000);
             f.SetHeight(2);
         }},
        {"crop", 2, 2,
         [](TFilterItems& l) {
             auto& f = Add<TCropFilter>(l);
             f.SetWidth(2);
             f.SetHeight(16385);
         }},
        {"mirror", 2, 9000, [](TFilterItems& l) { Add<TMirrorFilter>(l); }},
        {"rotate", 17000, 2, [](TFilterItems& l) { Add<TRotateFilter>(l).SetAngle(90); }},
        {"rotate with auto size", 20000, 2,
         [](TFilterItems& l) { Add<TRotateFilter>(l).SetAngle(10); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(c.width, c.height);
        TFilterItems list;
        c.setUp(list);
        EXPECT_THROW(list.ApplyToBitmap(bitmap), EInvalidGraphicOperation);
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
    }
}

// ---- resampling -------------------------------------------------------------------------------

TEST(Resample, OrdinaryScalesUseTheIntegerWeightsAsTheyStand) {
    // Triangle, 4 -> 3: t = 2/3, weights 228, 683, 228 (mirrored), then 455, 455.
    TBitmap source = MakeBitmap(4, 2, {0, 40, 80, 120, 0, 40, 80, 120});
    TBitmap target(3, 2);
    ResampleBitmap(source, target, rqFast);
    EXPECT_EQ(PixelsOf(target), Pixels({17, 53, 124, 17, 53, 124}));

    Pixels input;
    for (std::uint32_t i = 0; i < 20; ++i)
        input.push_back(i * 0x0B0D07u);
    for (TResampleQuality quality : {rqBest, rqFast}) {
        TBitmap same = MakeBitmap(5, 4, input);
        TBitmap copy(5, 4);
        ResampleBitmap(same, copy, quality);
        EXPECT_EQ(PixelsOf(copy), input);
    }

    // Hard edges overshoot both ways; rows are worked on in fours and one by one, alike.
    Pixels edges;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x)
            edges.push_back((x / 3) % 2 ? 0xFF00FFu : 0x00FF00u);
    TBitmap picture = MakeBitmap(12, 7, edges);
    TBitmap narrow(7, 7);
    ResampleBitmap(picture, narrow);
    const Pixels out = PixelsOf(narrow);
    EXPECT_NE(std::find(out.begin(), out.end(), 0xFF00FFu), out.end());
    for (int y = 1; y < 7; ++y)
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 7, out.begin() + 7 * y)) << y;
}

TEST(Resample, StrongReductionsAverageInsteadOfGoingBlack) {
    // 10000 -> 3 columns: every 10-bit weight rounds to 0 when taken as it stands.
    TBitmap source(10000, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10000; ++x)
            source.ScanLine(y)[x] = 0xFF000000u | Gray(x % 2 ? 200 : 100);
    TBitmap target(3, 2);
    target.Canvas().Brush().SetColor(clBlack);
    target.Canvas().FillRect({0, 0, 3, 2});
    ResampleBitmap(source, target);
    for (std::uint32_t p : PixelsOf(target)) {
        const int level = static_cast<int>(p & 0xFF);
        EXPECT_NEAR(level, 150, 2);
        EXPECT_EQ(p, Gray(level));
    }

    TBitmap uniform(5000, 2);
    uniform.Canvas().Brush().SetColor(RGB(10, 20, 30));
    uniform.Canvas().FillRect({0, 0, 5000, 2});
    TBitmap small(40, 2);
    ResampleBitmap(uniform, small, rqFast);
    EXPECT_EQ(PixelsOf(small), Pixels(80, 0x0A141Eu));
}

TEST(Resample, TooSmallBitmapsAreLeftAlone) {
    TBitmap source = MakeBitmap(1, 3, Grays({1, 2, 3}));
    TBitmap target = MakeBitmap(2, 2, Grays({9, 9, 9, 9}));
    ResampleBitmap(source, target);
    EXPECT_EQ(PixelsOf(target), Grays({9, 9, 9, 9}));
}

// ---- registration, names, streams -------------------------------------------------------------

TEST(FilterModule, RegistersTheFiltersInOrderAndInstallsTheGradientRotation) {
    InitializeChartCanvasModule();
    FinalizeChartCanvasModule();
    EXPECT_TRUE(FilterClasses().empty());
    EXPECT_EQ(GradientRotateHook(), nullptr);
    InitializeChartCanvasModule();
    const std::pair<const char*, const char*> expected[] = {
        {"TInvertFilter", "Invert"},
        {"TGrayScaleFilter", "Gray scale"},
        {"TMosaicFilter", "Mosaic"},
        {"TFlipFilter", "Flip"},
        {"TReverseFilter", "Reverse"},
        {"TBrightnessFilter", "Brightness"},
        {"TContrastFilter", "Contrast"},
        {"TColorFilter", "Color"},
        {"THueLumSatFilter", "Hue,Lum,Sat"},
        {"TBlurFilter", "Blur"},
        {"TSharpenFilter", "Sharpen"},
        {"TGammaCorrectionFilter", "Gamma correction"},
        {"TEmbossFilter", "Emboss"},
        {"TSoftenFilter", "Antialias"},
        {"TCropFilter", "Crop"},
        {"TResizeFilter", "Resize"},
        {"TRotateFilter", "Rotate"},
        {"TMirrorFilter", "Mirror"},
        {"TTileFilter", "Tile"},
        {"TBevelFilter", "Bevel"},
        {"TZoomFilter", "Zoom"},
    };
    ASSERT_EQ(FilterClasses().size(), std::size(expected));
    TFilterItems list;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(FilterClasses()[i]->ClassName(), expected[i].first);
        EXPECT_EQ(FindClass(expected[i].first).ClassName(), expected[i].first);
        EXPECT_EQ(list.AddFilter(*FilterClasses()[i])->DisplayName(), expected[i].second);
    }

    ASSERT_NE(GradientRotateHook(), nullptr);
    TBitmap bitmap = MakeBitmap(2, 1, Grays({1, 2}));
    GradientRotateHook()(bitmap, 90);
    EXPECT_EQ(PixelsOf(bitmap), Grays({1, 2}));
    EXPECT_EQ(bitmap.Height(), 2);
}

struct FilterStreams : testing::Test {
    FilterStreams() { InitializeChartCanvasModule(); }
    static void SetGraphic(TVexPicture& picture) {
        picture.SetGraphic(std::make_unique<TBitmap>(MakeBitmap(2, 1, Grays({7, 8}))));
    }
    static std::vector<std::uint8_t> Bytes(TPersistent& object) {
        TMemoryStream stream = WriteToStream(object);
        const auto* data = static_cast<const std::uint8_t*>(stream.Memory());
        return {data, data + stream.Size()};
    }
};

TEST_F(FilterStreams, TwoFiltersRoundTripByteForByteAndAMosaicKeepsItsAmount) {
    TVexPicture picture;
    SetGraphic(picture);
    EXPECT_FALSE(WrittenValues(picture).count("FilterItems"));
    auto& mosaic =
        static_cast<TMosaicFilter&>(*picture.Filters()->AddFilter(TMosaicFilter::StaticClass()));
    mosaic.SetAmount(5); // the published default, not the mosaic's own
    auto& rotate =
        static_cast<TRotateFilter&>(*picture.Filters()->AddFilter(TRotateFilter::StaticClass()));
    rotate.SetAngle(30);
    rotate.SetBackColor(clRed);
    rotate.Region()->Top = 1;
    const std::vector<std::uint8_t> written = Bytes(picture);

    TMemoryStream stream = WriteToStream(picture);
    TVexPicture copy;
    ReadFromStream(stream, copy);
    ASSERT_EQ(copy.Filters()->Count(), 2);
    EXPECT_EQ(static_cast<TMosaicFilter*>(copy.Filters()->Items(0))->Amount(), 5);
    auto* rotated = dynamic_cast<TRotateFilter*>(copy.Filters()->Items(1));
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->Angle(), 30);
    EXPECT_EQ(rotated->BackColor(), clRed);
    EXPECT_EQ(Bytes(copy), written);

    // A stored mosaic without an amount still reads as the mosaic's own 8.
    TMemoryStream bare;
    {
        TWriter writer(bare);
        writer.WriteStr("FilterItems");
        writer.WriteValue(TValueType::vaCollection);
        writer.WriteListBegin();
        writer.WriteStr("ItemClass");
        writer.WriteString("TMosaicFilter");
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    ReadFromStream(bare, copy);
    ASSERT_EQ(copy.Filters()->Count(), 1);
    EXPECT_EQ(static_cast<TMosaicFilter*>(copy.Filters()->Items(0))->Amount(), 8);
}

TEST_F(FilterStreams, AnUnknownFilterClassRaisesWithItsNameAndKeepsThePicture) {
    TVexPicture stored;
    SetGraphic(stored);
    stored.Filters()->AddFilter(TInvertFilter::StaticClass());
    TMemoryStream stream = WriteToStream(stored);
    // The stored class name, renamed to one nobody registered (same length).
    std::string bytes(reinterpret_cast<const char*>(stream.Memory()), stream.Size());
    const std::size_t at = bytes.find("TInvertFilter");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "TUnkownFilter");
    TMemoryStream damaged;
    damaged.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));

    TVexPicture picture;
    picture.Filters()->AddFilter(TFlipFilter::StaticClass());
    try {
        ReadFromStream(damaged, picture);
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("TUnkownFilter"), std::string::npos) << e.what();
    }
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(PixelsOf(static_cast<TBitmap&>(*picture.Graphic())), Grays({7, 8}));
    ASSERT_EQ(picture.Filters()->Count(), 1);
    EXPECT_TRUE(dynamic_cast<TFlipFilter*>(picture.Filters()->Items(0)));
}

// ---- smooth text shadows ----------------------------------------------------------------------

struct SmoothShadow : testing::Test {
    SmoothShadow() {
        InitializeChartCanvasModule();
        font.SetColor(clNone); // the shadow alone
        font.SetHeight(-14);
        font.Shadow()->SetColor(clBlack);
        font.Shadow()->SetHorizSize(3);
        font.Shadow()->SetVertSize(2);
    }
    // The text at (4, 3) on a white buffered canvas.
    TBitmap Draw(bool buffered) {
        auto buffer = std::make_unique<TBitmap>(60, 30);
        TBitmap* bitmap = buffer.get();
        TRasterCanvas plain(60, 30);
        TVexCanvas3D canvas;
        if (buffered) {
            canvas.SetBufferBitmap(std::move(buffer));
            canvas.AttachCanvas(bitmap->Canvas());
        } else {
            canvas.AttachCanvas(plain);
        }
        canvas.AssignFont(font);
        canvas.TextOut(4, 3, "Ab");
        TBitmap out(60, 30);
        if (buffered)
            out.Assign(*bitmap);
        else
            out.AssignImage(plain.ToImage());
        textSize = {canvas.TextWidth("Ab") - 3, canvas.TextHeight("Ab") - 2};
        return out;
    }
    TVexFont font;
    TSize textSize;
};

TEST_F(SmoothShadow, IsBlurredOverItsTextRectangleOnTheOffscreenBitmap) {
    const TBitmap sharp = Draw(true);
    font.Shadow()->SetSmooth(true);
    font.Shadow()->SetSmoothBlur(2);
    const TBitmap smooth = Draw(true);

    // What the blur filter gives over the shadow's rectangle, one pixel wider on the left.
    TBitmap expected = sharp;
    TBlurFilter blur(nullptr);
    blur.SetSteps(2);
    blur.ApplyToRect(expected, {7 - 1, 5, 7 + textSize.cx, 5 + textSize.cy});
    EXPECT_NE(PixelsOf(smooth), PixelsOf(sharp));
    EXPECT_EQ(PixelsOf(smooth), PixelsOf(expected));

    // Without an off-screen bitmap the shadow stays sharp.
    EXPECT_EQ(PixelsOf(Draw(false)), PixelsOf(sharp));
}

} // namespace
