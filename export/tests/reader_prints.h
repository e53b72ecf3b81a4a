#pragma once
// Reading the table exports as their users do: the pages exported to RTF, ODT, ODS and HTML,
// printed through Writer, Calc and Chromium, and the prints read back as ink and word boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "export/html_export.h"
#include "export/odf_export.h"
#include "export/rtf_export.h"
#include "export/tests/page_export_fixture.h"
#include "platform/graphics/raster_image.h"
#include "report/view.h"
#include "testing/browser_print.h"
#include "testing/office.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

// The table formats whose readers' prints the tests look at.
inline const char* const kReaderFormats[] = {"rtf", "odt", "ods", "html"};

// How dark each pixel of a page is, 0 (white) to 1 (black).
struct Darkness {
    int Width = 0, Height = 0;
    std::vector<double> Dark;

    double At(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
        return Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                    static_cast<std::size_t>(x)];
    }
    static Darkness Of(const TRasterImage& image) {
        Darkness d;
        d.Width = image.Width;
        d.Height = image.Height;
        d.Dark.reserve(image.Pixels.size());
        for (const std::uint32_t p : image.Pixels) {
            const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            d.Dark.push_back(1 - (0.299 * r + 0.587 * g + 0.114 * b) / 255);
        }
        return d;
    }
    // A 24-bit BMP as the image export writes it, rows bottom up.
    static Darkness OfBmp(const std::string& bmp) {
        Darkness d;
        if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || bmp[28] != 24) return d;
        const auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = v << 8 | static_cast<std::uint8_t>(bmp[at + static_cast<std::size_t>(i)]);
            return v;
        };
        const std::size_t offset = u32(10);
        const int width = static_cast<int>(u32(18));
        const int height = std::abs(static_cast<std::int32_t>(u32(22)));
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        if (bmp.size() < offset + stride * static_cast<std::size_t>(height)) return d;
        d.Width = width;
        d.Height = height;
        d.Dark.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint8_t*>(bmp.data()) + offset +
                              stride * static_cast<std::size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const double b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                d.Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = 1 - (0.299 * r + 0.587 * g + 0.114 * b) / 255;
            }
        }
        return d;
    }
    // The runs of ink met going from (ax, ay) to (bx, by) a pixel at a time. along: a pixel
    // either side of the path, square to it, counts too, so that a slanted or thick line is
    // followed whole.
    int Runs(double ax, double ay, double bx, double by, bool along) const {
        const double length = std::hypot(bx - ax, by - ay);
        const int steps = static_cast<int>(std::ceil(length));
        const double nx = length > 0 ? (ay - by) / length : 0;
        const double ny = length > 0 ? (bx - ax) / length : 0;
        int runs = 0;
        bool inRun = false;
        for (int i = 0; i <= steps; ++i) {
            const double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
            const double x = ax + t * (bx - ax), y = ay + t * (by - ay);
            double ink = 0;
            for (const double k : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
                if (!along && k != 0) continue;
                ink = std::max(ink, At(static_cast<int>(std::lround(x + k * nx)),
                                       static_cast<int>(std::lround(y + k * ny))));
            }
            if (ink >= 0.3 && !inRun) ++runs;
            inRun = ink >= 0.3;
        }
        return runs;
    }
};

template <class V> V* Add(TpgwReportPage* page) {
    auto* view = new V(page);
    view->SetParent(page);
    return view;
}

inline TpgwShapeView* Shape(TpgwReportPage* page, TpgwShapeKind kind, TColor fill = clNone) {
    auto* shape = Add<TpgwShapeView>(page);
    shape->SetShape(kind);
    shape->SetColor(fill);
    return shape;
}

// A reader's print of a page, drawn by poppler at 96 dpi, and where it puts each word (pixels).
struct Printed {
    Darkness Page;
    std::map<std::string, std::array<double, 4>> Words; // left, top, right, bottom
};

// dpi: 96 reads a report unit a pixel; finer reads keep lines under a pixel wide.
inline Printed ReadPrint(const std::string& pdf, const std::string& stem, int dpi = 96,
                         int page = 1) {
    Printed p;
    int status = -1;
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    RunTool("pdftoppm -r " + std::to_string(dpi) + pages + " -gray -singlefile '" + pdf + "' '" +
                stem + "'",
            &status);
    const std::string pgm = TempDir::ReadAll(stem + ".pgm");
    int max = 0, consumed = 0;
    if (status != 0 || std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &p.Page.Width, &p.Page.Height,
                                   &max, &consumed) != 3)
        return p;
    const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1;
    p.Page.Dark.resize(static_cast<std::size_t>(p.Page.Width) *
                       static_cast<std::size_t>(p.Page.Height));
    for (std::size_t i = 0; i < p.Page.Dark.size(); ++i)
        p.Page.Dark[i] = 1 - pixels[i] / 255.0;
    const std::string words = RunTool("pdftotext" + pages + " -bbox '" + pdf + "' -");
    static const std::regex word(
        R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word);
         it != std::sregex_iterator(); ++it)
        p.Words[(*it)[5]] = {std::stod((*it)[1]) * dpi / 72, std::stod((*it)[2]) * dpi / 72,
                             std::stod((*it)[3]) * dpi / 72, std::stod((*it)[4]) * dpi / 72};
    return p;
}

// A page's ink summed once, so that the ink of any window costs four reads.
struct Summed {
    int Width = 0, Height = 0;
    std::vector<double> Sum; // (Width + 1) x (Height + 1), ink above and left of a point
    explicit Summed(const Darkness& page) : Width(page.Width), Height(page.Height) {
        Sum.assign(static_cast<std::size_t>(Width + 1) * static_cast<std::size_t>(Height + 1), 0);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const double d = page.At(x, y);
                at(x + 1, y + 1) = (d >= 0.1 ? d : 0) + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
    }
    double& at(int x, int y) {
        return Sum[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width + 1) +
                   static_cast<std::size_t>(x)];
    }
    double get(int x, int y) const {
        x = std::clamp(x, 0, Width);
        y = std::clamp(y, 0, Height);
        return Sum[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width + 1) +
                   static_cast<std::size_t>(x)];
    }
    // Ink of the pixels x0..x1, y0..y1 (inclusive).
    double In(int x0, int y0, int x1, int y1) const {
        return get(x1 + 1, y1 + 1) - get(x0, y1 + 1) - get(x1 + 1, y0) + get(x0, y0);
    }
};

// Each case's label in ours and in each format's print of STEM (STEM-FORMAT.pdf in dir, read at
// dpi): fn(format, print, the print's ink, case, our label's box, the print's label's box). A
// label the reader lost fails its case.
template <class Formats, class Cases, class Fn>
void ForEachPrintedLabel(const TempDir& dir, const std::string& stem, const Formats& formats,
                         int dpi, const Printed& ours, const Cases& cases, Fn fn) {
    for (const std::string name : formats) {
        SCOPED_TRACE(name);
        const Printed print =
            ReadPrint(dir / (stem + "-" + name + ".pdf"), dir / (stem + "-" + name), dpi);
        ASSERT_GT(print.Page.Width, 0);
        const Summed theirInk(print.Page);
        for (const auto& c : cases) {
            const auto our = ours.Words.find(c.label);
            ASSERT_NE(our, ours.Words.end()) << c.what;
            const auto word = print.Words.find(c.label);
            if (word == print.Words.end()) {
                ADD_FAILURE() << c.label << " " << c.what << ": its label is not printed";
                continue;
            }
            fn(name, print, theirInk, c, our->second, word->second);
        }
    }
}

class ReaderPrintFixture : public PageExportFixture {
protected:
    // The pages exported to each table format as STEM-FORMAT.FORMAT, and the readers' prints of
    // them beside them as STEM-FORMAT.pdf.
    void PrintThroughReaders(const std::string& stem) {
        for (const std::string name : kReaderFormats) {
            std::unique_ptr<TpgwCustomExportFilter> filter;
            if (name == "rtf") {
                filter = std::make_unique<TpgwRTFExport>(TpgwCustomExportFilter::UnlistedTag{});
            } else if (name == "html") {
                filter = std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{});
            } else {
                std::unique_ptr<TpgwODFExport> odf;
                if (name == "odt")
                    odf = std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
                else
                    odf = std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
                odf->SetShowProgress(false);
                odf->SetReport(report.get());
                filter = std::move(odf);
            }
            filter->SetFileName(dir / (stem + "-" + name + "." + name));
            Drive(*filter);
        }
        int status = -1;
        std::string log = RunTool("cd '" + dir.Path() + "' && timeout 180 " + Office::Command() +
                                      "--convert-to pdf " + stem + "-rtf.rtf " + stem +
                                      "-odt.odt " + stem + "-ods.ods",
                                  &status);
        ASSERT_EQ(status, 0) << log;
        ASSERT_EQ(PrintHtmlToPdf(dir / (stem + "-html.html"), dir / (stem + "-html.pdf")), "");
    }
    TempDir dir;
};
