#pragma once
// The drawing primitives every icon strip is described with. Coordinates are cells of the
// icon's base grid (16 for buttons, 32 for wizard pictures); at scale 2 each cell is 2 x 2
// pixels, but lines, rings and polygons are worked out on the finer grid, so a picture drawn
// at scale 2 is sharp rather than a doubled copy of the small one.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/graphics/raster_image.h"

inline constexpr std::uint32_t IconMaskPixel = 0xFFFF00FFu;

namespace icon_colors {
inline constexpr std::uint32_t black = 0xFF000000u, dark = 0xFF404040u, grey = 0xFF808080u,
                               silver = 0xFFC0C0C0u, light = 0xFFE4E4E4u, white = 0xFFFFFFFFu,
                               folder = 0xFFF0C850u, folderDark = 0xFFA07818u, navy = 0xFF1F3F9Fu,
                               blue = 0xFF3C78D8u, glass = 0xFFCFE4FAu, green = 0xFF2E9E3Eu,
                               lightGreen = 0xFFB8E6B0u, red = 0xFFD02020u, pencil = 0xFFF0B020u,
                               yellow = 0xFFFFE040u, orange = 0xFFF08020u, purple = 0xFF8040B0u,
                               teal = 0xFF20A0A0u, brown = 0xFF8A5A2Au, pink = 0xFFF0A0C0u,
                               sky = 0xFF90C8F0u;
} // namespace icon_colors

struct TIconPoint {
    double X, Y;
};

// One tile of a strip: base x base cells at the given scale.
class TIconPen {
public:
    TIconPen(TRasterImage& strip, int index, int base, int scale)
        : strip_(strip), left_(index * base * scale), size_(base * scale), base_(base),
          scale_(scale) {}

    int Base() const { return base_; }
    int Scale() const { return scale_; }

    // A raw pixel of the tile. The bottom-left pixel names the tile's mask colour: it stays
    // unpainted.
    void Dot(int x, int y, std::uint32_t c) {
        if (x < 0 || x >= size_ || y < 0 || y >= size_) return;
        if (x == 0 && y == size_ - 1) return;
        strip_.At(left_ + x, y) = c;
    }
    void Px(int x, int y, std::uint32_t c) {
        for (int dy = 0; dy < scale_; ++dy)
            for (int dx = 0; dx < scale_; ++dx)
                Dot(x * scale_ + dx, y * scale_ + dy, c);
    }
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                Px(x, y, c);
    }
    void Frame(int x0, int y0, int x1, int y1, std::uint32_t c) {
        Fill(x0, y0, x1, y0, c);
        Fill(x0, y1, x1, y1, c);
        Fill(x0, y0, x0, y1, c);
        Fill(x1, y0, x1, y1, c);
    }
    void Box(int x0, int y0, int x1, int y1, std::uint32_t fill, std::uint32_t edge) {
        Fill(x0, y0, x1, y1, fill);
        Frame(x0, y0, x1, y1, edge);
    }
    // One cell wide; at scale 2 the steps are taken on the fine grid.
    void Line(int x0, int y0, int x1, int y1, std::uint32_t c) {
        x0 *= scale_;
        y0 *= scale_;
        x1 *= scale_;
        y1 *= scale_;
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            for (int a = 0; a < scale_; ++a)
                for (int b = 0; b < scale_; ++b)
                    Dot(x0 + a, y0 + b, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // An ellipse inside the cells (x0, y0)..(x1, y1): a one-cell edge around fill (fill equal
    // to the mask pixel leaves the inside as it is).
    void Oval(double x0, double y0, double x1, double y1, std::uint32_t edge, std::uint32_t fill) {
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const double a = (x1 - x0) / 2, b = (y1 - y0) / 2;
        forCells(x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int px, int py, double ux, double uy) {
            const double ox = (ux - cx) / (a + 0.5), oy = (uy - cy) / (b + 0.5);
            if (ox * ox + oy * oy >= 1) return;
            const double ix = a > 0.5 ? (ux - cx) / (a - 0.5) : 9,
                         iy = b > 0.5 ? (uy - cy) / (b - 0.5) : 9;
            if (ix * ix + iy * iy < 1) {
                if (fill != IconMaskPixel) Dot(px, py, fill);
            } else {
                Dot(px, py, edge);
            }
        });
    }
    // A ring of radius r around the cell (cx, cy).
    void Ring(int cx, int cy, int r, std::uint32_t edge, std::uint32_t fill) {
        Oval(cx - r, cy - r, cx + r, cy + r, edge, fill);
    }
    // A filled polygon through cell centres, its border cells included.
    void Polygon(std::initializer_list<TIconPoint> points, std::uint32_t c) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const TIconPoint& p : points) {
            x0 = std::fmin(x0, p.X);
            y0 = std::fmin(y0, p.Y);
            x1 = std::fmax(x1, p.X);
            y1 = std::fmax(y1, p.Y);
        }
        const TIconPoint* v = points.begin();
        const std::size_t n = points.size();
        forCells(x0, y0, x1, y1, [&](int px, int py, double ux, double uy) {
            bool inside = false, onEdge = false;
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const TIconPoint& a = v[i];
                const TIconPoint& b = v[j];
                if ((a.Y > uy) != (b.Y > uy) && ux < (b.X - a.X) * (uy - a.Y) / (b.Y - a.Y) + a.X)
                    inside = !inside;
                onEdge = onEdge || nearSegment(ux, uy, a, b);
            }
            if (inside || onEdge) Dot(px, py, c);
        });
    }

    // A sheet of paper with a folded top-right corner.
    void Page(int x0, int y0, int x1, int y1, std::uint32_t paper = icon_colors::white) {
        Box(x0, y0, x1, y1, paper, icon_colors::dark);
        Px(x1, y0, IconMaskPixel);
        Px(x1 - 1, y0, IconMaskPixel);
        Px(x1, y0 + 1, IconMaskPixel);
        Line(x1 - 2, y0, x1, y0 + 2, icon_colors::dark);
        Line(x1 - 2, y0, x1 - 2, y0 + 2, icon_colors::dark);
        Line(x1 - 2, y0 + 2, x1, y0 + 2, icon_colors::dark);
    }
    // Text lines on a page.
    void Lines(int x0, int x1, int y0, int y1, int step = 2, std::uint32_t c = icon_colors::grey) {
        for (int y = y0; y <= y1; y += step)
            Line(x0, y, x1, y, c);
    }
    // A solid triangle pointing left (dir -1) or right (dir 1) with its tip at (tx, 7.5).
    void Arrow(int tx, int dir, std::uint32_t c) {
        for (int i = 0; i < 5; ++i)
            Line(tx - dir * i, 7 - i, tx - dir * i, 8 + i, c);
    }
    void Plus(int cx, int cy, int r, std::uint32_t c) {
        Line(cx - r, cy, cx + r, cy, c);
        Line(cx, cy - r, cx, cy + r, c);
    }
    void Cross(int x0, int y0, int size, std::uint32_t c) {
        for (int t = 0; t < 2; ++t) {
            Line(x0 + t, y0, x0 + size - 1, y0 + size - 1 - t, c);
            Line(x0 + t, y0 + size - 1, x0 + size - 1, y0 + t, c);
        }
    }
    void Magnifier() {
        Ring(6, 6, 4, icon_colors::dark, icon_colors::glass);
        Line(9, 9, 13, 13, icon_colors::dark);
        Line(10, 9, 14, 13, icon_colors::dark);
        Line(9, 10, 13, 14, icon_colors::dark);
    }
    // Cells marked '#' in rows of text, from (x, y).
    void Glyph(int x, int y, std::initializer_list<const char*> rows, std::uint32_t c) {
        int r = 0;
        for (const char* row : rows) {
            for (int col = 0; row[col]; ++col)
                if (row[col] == '#') Px(x + col, y + r, c);
            ++r;
        }
    }
    // A 3 x 5 decimal digit.
    void Digit(int x, int y, int d, std::uint32_t c) {
        static constexpr const char* digits[10] = {
            "####.##.##.####", ".#.##..#..#.###", "###..#####..###", "###..####..####",
            "#.##.####..#..#", "####..###..####", "####..####.####", "###..#..#..#..#",
            "####.#####.####", "####.####..####"};
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col)
                if (digits[d % 10][r * 3 + col] == '#') Px(x + col, y + r, c);
    }

private:
    template <class F> void forCells(double x0, double y0, double x1, double y1, F&& f) {
        const int px0 = int(std::floor(x0)) * scale_, py0 = int(std::floor(y0)) * scale_;
        const int px1 = (int(std::ceil(x1)) + 1) * scale_, py1 = (int(std::ceil(y1)) + 1) * scale_;
        for (int py = py0; py < py1; ++py)
            for (int px = px0; px < px1; ++px)
                f(px, py, (px + 0.5) / scale_ - 0.5, (py + 0.5) / scale_ - 0.5);
    }
    static bool nearSegment(double x, double y, const TIconPoint& a, const TIconPoint& b) {
        const double dx = b.X - a.X, dy = b.Y - a.Y, len = dx * dx + dy * dy;
        double t = len > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / len : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double ex = a.X + t * dx - x, ey = a.Y + t * dy - y;
        return ex * ex + ey * ey <= 0.35 * 0.35;
    }

    TRasterImage& strip_;
    int left_, size_, base_, scale_;
};

// Draws count tiles of base cells at scale side by side on the mask colour.
template <class Table>
TRasterImage DrawIconStrip(const Table& table, int count, int base, int scale) {
    TRasterImage strip(count * base * scale, base * scale, IconMaskPixel);
    for (int i = 0; i < count; ++i) {
        TIconPen pen(strip, i, base, scale);
        table(pen, i);
    }
    return strip;
}
