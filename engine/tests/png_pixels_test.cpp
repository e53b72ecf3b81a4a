// Pixel data: foreign files against an independent reader, encode/decode round trips of every
// colour type and depth, filters and interlace.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/png_object.h"
#include "engine/tests/png_test_helpers.h"

namespace {

std::vector<std::string> AllFixtures() {
    std::vector<std::string> names;
    for (const char* tag : {"n", "i"}) {
        for (int d : {1, 2, 4, 8, 16})
            names.push_back("gray" + std::to_string(d) + "_" + tag + ".png");
        for (int d : {8, 16})
            for (const char* kind : {"rgb", "graya", "rgba"})
                names.push_back(kind + std::to_string(d) + "_" + tag + ".png");
        for (int d : {1, 2, 4, 8})
            names.push_back("pal" + std::to_string(d) + "_" + tag + ".png");
    }
    for (const char* extra : {"pal8_trns.png", "gray8_trns.png", "rgb8_trns.png", "ancillary.png"})
        names.push_back(extra);
    return names;
}

// 16-bit samples are held by their high byte; an independent reader rounds them.
int ToleranceFor(const std::string& name) {
    return name.find("16") != std::string::npos ? 1 : 0;
}

class PngFixtureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PngFixtureTest, DecodesLikeAnIndependentReader) {
    const Bytes file = ReadFixture(GetParam());
    ASSERT_FALSE(file.empty()) << "missing fixture " << GetParam();
    TPNGObject png;
    png.LoadFromBytes(file);
    const TRasterImage expected = QtPixels(file);
    ASSERT_FALSE(expected.IsEmpty());
    EXPECT_EQ(FirstDifference(OurPixels(png), expected, ToleranceFor(GetParam())), "");
}

TEST_P(PngFixtureTest, RoundTripsPixelForPixelInterlacedAndNot) {
    TPNGObject original;
    original.LoadFromBytes(ReadFixture(GetParam()));
    const TRasterImage pixels = OurPixels(original);
    for (std::uint8_t interlace : {0, 1}) {
        for (std::uint8_t filters :
             {std::uint8_t{pfSub}, std::uint8_t{pfNone | pfSub | pfUp | pfAverage | pfPaeth}}) {
            SCOPED_TRACE("interlace " + std::to_string(interlace) + " filters " +
                         std::to_string(filters));
            TPNGObject png(original);
            png.SetInterlaceMethod(interlace);
            png.SetFilters(filters);
            png.SetMaxIdatSize(100); // several IDAT chunks even for tiny images
            const Bytes saved = png.SaveToBytes();
            EXPECT_EQ(saved[8 + 8 + 12], interlace);
            TPNGObject again;
            again.LoadFromBytes(saved);
            EXPECT_EQ(FirstDifference(OurPixels(again), pixels), "");
            // The held image itself, not only its colours.
            for (int y = 0; y < png.Height(); ++y)
                ASSERT_EQ(
                    0,
                    std::memcmp(again.HeaderChunk().Scanline(y), original.HeaderChunk().Scanline(y),
                                static_cast<std::size_t>(original.HeaderChunk().BytesPerRow())))
                    << "row " << y;
            // What we write, another reader reads the same way.
            EXPECT_EQ(FirstDifference(QtPixels(saved), pixels, ToleranceFor(GetParam())), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PngFixtureTest, ::testing::ValuesIn(AllFixtures()),
                         [](const auto& info) {
                             std::string n = info.param.substr(0, info.param.size() - 4);
                             for (auto& c : n)
                                 if (c == '_') c = 'X';
                             return n;
                         });

TEST(PngPixels, TwoBitGreyIsHeldAtFourBitsAndSavedAsFourBits) {
    // Samples 0, 1, 2, 3 in one row.
    const Bytes file = PngBuilder()
                           .Header(4, 1, 2, COLOR_GRAYSCALE)
                           .Chunk("IDAT", Deflate({0, 0b00011011}))
                           .End()
                           .bytes();
    TPNGObject png;
    png.LoadFromBytes(file);
    EXPECT_EQ(png.HeaderChunk().BitsPerPixel(), 4);
    EXPECT_EQ(png.HeaderChunk().Scanline(0)[0], 0x05);
    EXPECT_EQ(png.HeaderChunk().Scanline(0)[1], 0xAF);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(png.GetPixelColor(x, 0), RGB(85 * x, 85 * x, 85 * x));
    const Bytes saved = png.SaveToBytes();
    EXPECT_EQ(saved[8 + 8 + 8], 4); // bit depth
    TPNGObject again;
    again.LoadFromBytes(saved);
    EXPECT_EQ(FirstDifference(OurPixels(again), OurPixels(png)), "");
}

TEST(PngPixels, SixteenBitSamplesAreWrittenWithLowByteZero) {
    TPNGObject png;
    png.LoadFromBytes(ReadFixture("rgb16_n.png"));
    const Bytes saved = png.SaveToBytes();
    // Single IDAT at the default size; its data starts after signature, IHDR and its header.
    const std::size_t idat = 8 + 25;
    ASSERT_EQ(std::string(saved.begin() + idat + 4, saved.begin() + idat + 8), "IDAT");
    const std::uint32_t length =
        (saved[idat] << 24) | (saved[idat + 1] << 16) | (saved[idat + 2] << 8) | saved[idat + 3];
    const Bytes raw = Inflate(Bytes(saved.begin() + idat + 8, saved.begin() + idat + 8 + length),
                              11 * (1 + 13 * 6));
    ASSERT_EQ(raw.size(), 11u * (1 + 13 * 6));
    // Sub filtering keeps a zero low byte zero: each low byte minus the one a pixel earlier.
    for (std::size_t row = 0; row < 11; ++row)
        for (std::size_t i = 1; i < 13 * 6; i += 2)
            ASSERT_EQ(raw[row * 79 + 1 + i], 0) << row << ":" << i;
}

TEST(PngPixels, KeyColoursMatchTheHeldSamples) {
    struct Case {
        const char* name;
        int depth, color;
        Bytes rows, trns;
        const char* clear; // 'X' where the pixel is transparent
    };
    const Case cases[] = {
        // 2-bit grey is held at 4 bits: the key sample 3 is the held level 15.
        {"grey2", 2, COLOR_GRAYSCALE, {0, 0b00011011}, {0, 3}, "...X"},
        {"grey16",
         16,
         COLOR_GRAYSCALE,
         {0, 0x40, 0x40, 0x10, 0x10, 0x40, 0x40, 0xFF, 0xFF},
         {0x40, 0x40},
         "X.X."},
        {"rgb16",
         16,
         COLOR_RGB,
         {0, 1, 1, 2, 2, 3, 3, 9, 9, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 0, 0, 0, 0, 0, 0},
         {1, 1, 2, 2, 3, 3},
         "X.X."},
        // A key of another length than the samples' marks nothing.
        {"grey2 long key", 2, COLOR_GRAYSCALE, {0, 0b00011011}, {0, 3, 0}, "...."},
        {"grey1 long key", 1, COLOR_GRAYSCALE, {0, 0b01000000}, {0x3B, 0x8B, 0x4A}, "...."},
        {"grey2 short key", 2, COLOR_GRAYSCALE, {0, 0b00011011}, {3}, "...."},
        {"rgb8 long key", 8, COLOR_RGB, {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 0, 0, 0}, {0, 1, 0, 2, 0, 3, 0},
         "...."},
        {"rgb8 key", 8, COLOR_RGB, {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 0, 0, 0}, {0, 1, 0, 2, 0, 3}, "X.X."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = PngBuilder()
                               .Header(4, 1, c.depth, c.color)
                               .Chunk("tRNS", c.trns)
                               .Chunk("IDAT", Deflate(c.rows))
                               .End()
                               .bytes();
        TPNGObject png;
        png.LoadFromBytes(file);
        const TRasterImage ours = OurPixels(png);
        std::string clear;
        for (auto p : ours.Pixels)
            clear += (p >> 24) == 0 ? 'X' : '.';
        EXPECT_EQ(clear, c.clear);
        // The independent reader mishandles 16-bit RGB keys, so it is asked about grey only.
        if (c.color == COLOR_GRAYSCALE) {
            EXPECT_EQ(FirstDifference(ours, QtPixels(file)), "");
        }
    }
}

TEST(PngPixels, SmallInterlacedImagesWithEmptyPasses) {
    for (const TSize size :
         {TSize{1, 1}, TSize{2, 3}, TSize{5, 1}, TSize{1, 9}, TSize{8, 8}, TSize{9, 10}}) {
        for (const TPixelFormat format : {pf24bit, pf1bit}) {
            SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy) +
                         (format == pf1bit ? " mono" : ""));
            TBitmap bitmap(size.cx, size.cy, format);
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    bitmap.ScanLine(y)[x] =
                        (x * 3 + y) % 2 ? 0xFF000000u
                                        : 0xFFFFFFFFu - static_cast<std::uint32_t>(x * 40 + y);
            TPNGObject png;
            png.Assign(bitmap);
            png.SetInterlaceMethod(1);
            const Bytes saved = png.SaveToBytes();
            TPNGObject again;
            again.LoadFromBytes(saved);
            EXPECT_EQ(again.InterlaceMethod(), 1);
            EXPECT_EQ(FirstDifference(OurPixels(again), OurPixels(png)), "");
            EXPECT_EQ(FirstDifference(QtPixels(saved), OurPixels(png)), "");
        }
    }
}

// The filter type of every row the encoder wrote: three equal rows of scattered values, then
// a row of one value.
std::vector<int> RowFilters(std::uint8_t filters) {
    const Bytes scattered = {7, 200, 13, 90, 55, 1, 180, 33, 120, 250, 64, 17, 99, 143, 28, 211};
    Bytes raw;
    for (int row = 0; row < 3; ++row) {
        raw.push_back(0);
        raw.insert(raw.end(), scattered.begin(), scattered.end());
    }
    raw.push_back(0);
    raw.insert(raw.end(), 16, 9);
    TPNGObject png;
    png.LoadFromBytes(
        PngBuilder().Header(16, 4, 8, COLOR_GRAYSCALE).Chunk("IDAT", Deflate(raw)).End().bytes());
    png.SetFilters(filters);
    const Bytes saved = png.SaveToBytes();
    const std::size_t idat = 8 + 25;
    const std::uint32_t length = (saved[idat + 2] << 8) | saved[idat + 3];
    const Bytes written =
        Inflate(Bytes(saved.begin() + idat + 8, saved.begin() + idat + 8 + length), 4 * 17);
    std::vector<int> types;
    for (std::size_t row = 0; row < 4; ++row)
        types.push_back(written[row * 17]);
    return types;
}

TEST(PngPixels, FilterChoiceFollowsTheFilterSet) {
    EXPECT_EQ(RowFilters(pfSub), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(RowFilters(pfUp), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(RowFilters(pfNone), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(RowFilters(0), (std::vector<int>{0, 0, 0, 0}));
    // No filter helps the first row, so with every score 0 it stays unfiltered; Up wins the
    // repeated rows (Paeth ties with it but comes later); the flat row ties None with Sub.
    const std::uint8_t all = pfNone | pfSub | pfUp | pfAverage | pfPaeth;
    EXPECT_EQ(RowFilters(all), (std::vector<int>{0, 2, 2, 0}));
    // Type 0 wins ties even when None is not in the set.
    EXPECT_EQ(RowFilters(pfUp | pfAverage), (std::vector<int>{0, 2, 2, 0}));
}

} // namespace
