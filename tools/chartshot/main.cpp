// chartshot: draws one of the built-in sample charts to a PNG file, for tests, golden images and
// reviewers; with --calls it also prints the drawing as recorded, one call a line.
//   chartshot <sample> <out.png> [--size WxH] [--calls]

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_library.h"
#include "chart/engine/vex_sample_charts.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/png_encoder.h"

namespace {

// Anything bigger is a typing error rather than a picture anyone wants.
constexpr int kMaxSide = 10000;

void usage() {
    std::string names;
    for (const std::string& name : SampleChartNames())
        names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr,
                 "usage: chartshot <sample> <out.png> [--size WxH] [--calls]\n"
                 "samples: %s\n",
                 names.c_str());
}

bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2) return false;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

void render(TChart& chart, int width, int height, const std::string& output, bool calls) {
    chart.SetBounds(0, 0, width, height);
    const TRect bounds{0, 0, width, height};
    const std::unique_ptr<TBitmap> bitmap =
        chart.RenderChartToBitmap(chart.PanelColor(), bounds, pf32bit);
    const std::vector<std::uint8_t> png = EncodePng(bitmap->ToImage());
    if (png.empty()) throw std::runtime_error("the image cannot be compressed");
    TMemoryStream file;
    file.WriteBuffer(png.data(), static_cast<std::int64_t>(png.size()));
    file.SaveToFile(output); // replaces the old file only when complete
    if (calls) {
        const std::unique_ptr<TMetafile> metafile = chart.RenderChartToMetafile(true, bounds);
        for (const std::string& line : metafile->Recording().Describe())
            std::printf("%s\n", line.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    int width = 320, height = 200;
    bool calls = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--calls") {
            calls = true;
        } else if (arg == "--size") {
            if (i + 1 >= argc || !parseSize(argv[i + 1], width, height)) {
                std::fprintf(stderr, "chartshot: --size wants WxH, each side 1 to %d\n", kMaxSide);
                return 2;
            }
            ++i;
        } else if (arg.starts_with("--")) {
            std::fprintf(stderr, "chartshot: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        usage();
        return 2;
    }
    const std::string& sample = positional[0];
    const std::string& output = positional[1];
    InitializeChartLibrary();
    int exitCode = 0;
    try {
        TChart chart(nullptr);
        if (SetupSampleChart(chart, sample)) {
            render(chart, width, height, output, calls);
        } else {
            std::fprintf(stderr, "chartshot: unknown sample \"%s\"\n", sample.c_str());
            usage();
            exitCode = 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "chartshot: %s\n", e.what());
        exitCode = 1;
    }
    FinalizeChartLibrary();
    return exitCode;
}
