// The generator: what it writes unpacks to the strips it draws, the strips built into the
// report library are those strips (so the checked-in files are not stale), the large strips
// are the small ones drawn finer, and the designer's tiles are told apart.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "report/preview_images.h"
#include "tools/preview-images/icons.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
    TMemoryStream file;
    file.LoadFromFile(path.string());
    return std::string(reinterpret_cast<const char*>(file.Memory()), std::size_t(file.Size()));
}

struct StripCase {
    const char* File;
    TpgwIconStrip Strip;
    TRasterImage (*Draw)(int);
    int Tiles;
    int Size; // at scale 1
};

const StripCase stripCases[] = {
    {"preview_buttons", TpgwIconStrip::PreviewButtons, DrawPreviewButtonStrip, PreviewIconCount,
     16},
    {"designer_buttons", TpgwIconStrip::DesignerButtons, DrawDesignerButtonStrip,
     DesignerButtonIconCount, 16},
    {"object_images", TpgwIconStrip::ObjectImages, DrawDesignerObjectStrip, DesignerObjectIconCount,
     16},
    {"wizard_images", TpgwIconStrip::WizardImages, DrawDesignerWizardStrip, DesignerWizardIconCount,
     DesignerWizardIconSize},
};

std::string packedName(const StripCase& c, int scale) {
    return std::string(c.File) + (scale == 1 ? "" : std::to_string(2 * c.Size)) + ".gz";
}

TRasterImage tile(const TRasterImage& strip, int index, int size) {
    TRasterImage out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out.At(x, y) = strip.At(index * size + x, y);
    return out;
}

bool painted(std::uint32_t p) {
    return p != IconMaskPixel;
}

} // namespace

TEST(PreviewImagesTool, WritesTheDrawnStripsAsTheLibraryHasThem) {
    const auto folder = std::filesystem::temp_directory_path() / "preview_images_tool_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string command = std::string(PREVIEW_IMAGES_PATH) + " " + folder.string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    for (const StripCase& c : stripCases)
        for (int scale : {1, 2}) {
            SCOPED_TRACE(packedName(c, scale));
            const TRasterImage drawn = c.Draw(scale);
            ASSERT_EQ(drawn.Width, c.Tiles * c.Size * scale);
            ASSERT_EQ(drawn.Height, c.Size * scale);
            const TRasterImage written =
                UnpackBitmapResource(readFile(folder / packedName(c, scale))).ToImage();
            EXPECT_EQ(written.Pixels, drawn.Pixels);
            const TRasterImage builtIn =
                UnpackBitmapResource(PackedIconStrip(c.Strip, scale)).ToImage();
            EXPECT_EQ(builtIn.Pixels, drawn.Pixels)
                << "report/resources is stale: run preview-images report/resources";
        }
    std::filesystem::remove_all(folder);
}

// Each large tile is the small one drawn finer: over a 2 x 2 block it is painted where the
// small pixel is (give or take the one-cell rim a finer line or curve may move by), and no
// tile is simply the small one doubled unless it is all straight edges.
TEST(PreviewImagesTool, LargeTilesFollowTheSmallOnes) {
    for (const StripCase& c : stripCases) {
        const TRasterImage small = c.Draw(1), large = c.Draw(2);
        int finer = 0;
        for (int i = 0; i < c.Tiles; ++i) {
            SCOPED_TRACE(std::string(c.File) + " " + std::to_string(i));
            const TRasterImage a = tile(small, i, c.Size), b = tile(large, i, 2 * c.Size);
            int agree = 0, paintedSmall = 0;
            bool doubled = true;
            for (int y = 0; y < c.Size; ++y)
                for (int x = 0; x < c.Size; ++x) {
                    const std::uint32_t p = a.At(x, y);
                    int same = 0;
                    for (int d = 0; d < 4; ++d) {
                        const std::uint32_t q = b.At(2 * x + d % 2, 2 * y + d / 2);
                        same += q == p;
                        doubled = doubled && (q == p || (x == 0 && y == c.Size - 1));
                    }
                    paintedSmall += painted(p);
                    agree += painted(p) && same > 0;
                }
            EXPECT_GE(paintedSmall, c.Size / 2) << "blank tile";
            EXPECT_GE(agree * 10, paintedSmall * 9);
            finer += !doubled;
        }
        EXPECT_GT(finer, c.Tiles / 4) << c.File << ": the large strip looks merely doubled";
    }
}

// No two tiles of a strip look alike, so a button never shows another one's picture; the
// designer's tiles that stand for something are drawn as pictures, not as their number.
TEST(PreviewImagesTool, TilesOfAStripDifferAndTheNamedOnesArePictures) {
    for (const StripCase& c : stripCases) {
        const TRasterImage strip = c.Draw(1);
        std::set<std::vector<std::uint32_t>> seen;
        for (int i = 0; i < c.Tiles; ++i)
            EXPECT_TRUE(seen.insert(tile(strip, i, c.Size).Pixels).second)
                << c.File << " " << i << " repeats an earlier tile";
    }
    for (int i : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 21, 22, 25, 26, 27, 28, 29,
                  30, 31, 32, 34, 35, 36, 37, 40, 41, 42, 49, 50, 51, 52, 53, 63, 64, 65, 66})
        EXPECT_TRUE(DesignerObjectHasPicture(i)) << i;
    for (int i : {1,  2,  4,  35, 51, 52, 53, 54, 55, 56, 62, 63,
                  66, 68, 69, 72, 73, 74, 78, 79, 80, 97, 98, 99})
        EXPECT_TRUE(DesignerButtonHasPicture(i)) << i;
}

TEST(PreviewImagesTool, BadUsageAndUnwritableTargetFail) {
    EXPECT_NE(std::system(PREVIEW_IMAGES_PATH " 2>/dev/null"), 0);
    EXPECT_NE(std::system(PREVIEW_IMAGES_PATH " /nonexistent-folder 2>/dev/null"), 0);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder"));
}
