#pragma once
// A PDF page rendered by an independent reader (poppler's pdftoppm), and a comparison of two
// renders in blocks, for checking printed and exported files against the screen drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/run_tool.h"
#include "testing/temp_dir.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"

namespace pdf_render {

// Page `page` of the file at `dpi`, as 0x00RRGGBB pixels; empty when the reader fails.
inline TRasterImage RenderPage(const std::string& pdf, const TempDir& dir, int page = 1,
                               int dpi = 96) {
    const std::string stem = dir / ("render" + std::to_string(page));
    int status = 0;
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                std::to_string(page) + " -singlefile '" + pdf + "' '" + stem + "'",
            &status);
    if (status != 0) return {};
    const std::string ppm = TempDir::ReadAll(stem + ".ppm");
    int width = 0, height = 0, max = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &consumed) != 3 ||
        max != 255 || width <= 0 || height <= 0)
        return {};
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) return {};
    TRasterImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data()) + start + 3 * i;
        image.Pixels[i] = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return image;
}

struct BlockDifference {
    double Mean = 0;     // the blocks' average difference, 0 to 255
    double Worst = 0;    // the largest of them
    double Outliers = 0; // the share of blocks that differ by more than the tolerance
    int ShiftX = 0;      // where b lies best on a: b's pixel (x + ShiftX, y + ShiftY) is a's (x, y)
    int ShiftY = 0;
};

// Averages each colour channel over blocks of `block` pixels of `area` and compares the
// averages, with b moved by up to `maxShift` pixels to where it lies best (a printer's page
// may start a pixel off). Rasterisers differ at edges and in how they scale pictures, and
// compressed pictures by a few levels; a missing or misplaced object changes whole blocks.
inline BlockDifference CompareBlocks(const TRasterImage& a, const TRasterImage& b, TRect area,
                                     int block = 8, double tolerance = 24, int maxShift = 2) {
    area.Left = std::max(area.Left, maxShift);
    area.Top = std::max(area.Top, maxShift);
    area.Right = std::min({area.Right, a.Width, b.Width - maxShift});
    area.Bottom = std::min({area.Bottom, a.Height, b.Height - maxShift});
    BlockDifference best;
    best.Mean = 1e9;
    for (int dy = -maxShift; dy <= maxShift; ++dy)
        for (int dx = -maxShift; dx <= maxShift; ++dx) {
            BlockDifference result;
            result.ShiftX = dx;
            result.ShiftY = dy;
            int blocks = 0, outliers = 0;
            for (int by = area.Top; by + block <= area.Bottom; by += block)
                for (int bx = area.Left; bx + block <= area.Right; bx += block) {
                    double diff = 0;
                    for (int shift : {16, 8, 0}) {
                        double sa = 0, sb = 0;
                        for (int y = by; y < by + block; ++y)
                            for (int x = bx; x < bx + block; ++x) {
                                sa += (a.At(x, y) >> shift) & 0xFF;
                                sb += (b.At(x + dx, y + dy) >> shift) & 0xFF;
                            }
                        diff = std::max(diff, std::abs(sa - sb) / (block * block));
                    }
                    result.Mean += diff;
                    result.Worst = std::max(result.Worst, diff);
                    outliers += diff > tolerance;
                    ++blocks;
                }
            if (!blocks) continue;
            result.Mean /= blocks;
            result.Outliers = static_cast<double>(outliers) / blocks;
            if (result.Mean < best.Mean) best = result;
        }
    return best;
}

} // namespace pdf_render
