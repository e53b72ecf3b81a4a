#include "toolbar/wd2_paint_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace wdpaint {
namespace {

// The pixels of the segment from a to b in the window system's line order; the end point is
// included only when asked, as a polyline leaves it to the next segment.
void segmentPixels(TPoint a, TPoint b, bool withEnd, std::vector<TPoint>& out) {
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    TPoint p = a;
    while (p.X != b.X || p.Y != b.Y) {
        out.push_back(p);
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, p.X += sx;
        if (e2 <= dx) err += dx, p.Y += sy;
    }
    if (withEnd) out.push_back(b);
}

void fillPixel(TCanvas& canvas, TPoint p) {
    canvas.FillRect({p.X, p.Y, p.X + 1, p.Y + 1});
}

// A convex polygon as the window system draws it with a one-pixel pen of the fill colour:
// outline and inside together, one span per row.
void fillConvex(TCanvas& canvas, const std::vector<TPoint>& corners, TColor color) {
    std::vector<TPoint> outline;
    for (std::size_t i = 0; i < corners.size(); ++i)
        segmentPixels(corners[i], corners[(i + 1) % corners.size()], true, outline);
    std::map<int, std::pair<int, int>> spans;
    for (const TPoint& p : outline) {
        auto [it, added] = spans.try_emplace(p.Y, p.X, p.X);
        if (!added)
            it->second = {std::min(it->second.first, p.X), std::max(it->second.second, p.X)};
    }
    WithSolidBrush(canvas, color, [&] {
        for (const auto& [y, span] : spans)
            canvas.FillRect({span.first, y, span.second + 1, y + 1});
    });
}

void polylinePixels(TCanvas& canvas, const std::vector<TPoint>& points, TPoint origin,
                    TColor color) {
    std::vector<TPoint> pixels;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        segmentPixels({origin.X + points[i].X, origin.Y + points[i].Y},
                      {origin.X + points[i + 1].X, origin.Y + points[i + 1].Y}, false, pixels);
    WithSolidBrush(canvas, color, [&] {
        for (const TPoint& p : pixels)
            fillPixel(canvas, p);
    });
}

} // namespace

TBrushPattern DitherPattern(int phaseX, int phaseY) {
    if (((phaseX + phaseY) & 1) != 0) return TBrushPattern::Checker(clBtnHighlight, clBtnFace);
    return TBrushPattern::Checker(clBtnFace, clBtnHighlight);
}

void FillDithered(TCanvas& canvas, const TRect& r, int phaseX, int phaseY) {
    if (r.IsEmpty()) return;
    const TBrushData saved = canvas.Brush().Data();
    canvas.Brush().SetPattern(DitherPattern(phaseX, phaseY));
    canvas.FillRect(r);
    canvas.Brush().SetData(saved);
}

void DrawArrowTriangle(TCanvas& canvas, const TRect& area, bool pointsLeft, TColor color) {
    const int cx = (area.Left + area.Right) / 2, cy = (area.Top + area.Bottom) / 2;
    if (pointsLeft)
        fillConvex(canvas, {{cx - 1, cy + 2}, {cx - 1, cy - 2}, {cx - 3, cy}}, color);
    else
        fillConvex(canvas, {{cx - 2, cy - 1}, {cx + 2, cy - 1}, {cx, cy + 1}}, color);
}

void DrawCheckMark(TCanvas& canvas, const TRect& cell, TColor shape, TColor highlight) {
    const TPoint origin{(cell.Left + cell.Right) / 2 - 2, (cell.Top + cell.Bottom) / 2 + 1};
    polylinePixels(canvas, {{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}}, origin,
                   shape);
    polylinePixels(canvas, {{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}}, origin, highlight);
}

void DrawMenuArrowGlyph(TCanvas& canvas, int x, int y, int width, int height, TColor color) {
    const int depth = std::max(1, (std::min(width, height) - 5) / 2);
    const int left = x + (width - depth) / 2, cy = y + height / 2;
    WithSolidBrush(canvas, color, [&] {
        for (int i = 0; i < depth; ++i) {
            const int half = depth - 1 - i;
            canvas.FillRect({left + i, cy - half, left + i + 1, cy + half + 1});
        }
    });
}

bool SameRGB(TColor a, TColor b) {
    return (ColorToRGB(a) & 0xFFFFFF) == (ColorToRGB(b) & 0xFFFFFF);
}

} // namespace wdpaint
