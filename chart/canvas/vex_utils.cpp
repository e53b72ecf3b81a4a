#include "chart/canvas/vex_utils.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/graphics/bitmap.h"

TPoint MakePoint(int x, int y) {
    return {x, y};
}

TRect MakeRect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}

bool PointInRect(const TRect& rect, int x, int y) {
    return x >= rect.Left && x <= rect.Right && y >= rect.Top && y <= rect.Bottom;
}

bool PointInRectP(const TRect& rect, TPoint p) {
    return PointInRect(rect, p.X, p.Y);
}

TRect NormalizeRect(const TRect& rect) {
    TRect r = rect;
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

void RectExtent(const TRect& rect, int& width, int& height) {
    width = rect.Right - rect.Left;
    height = rect.Bottom - rect.Top;
}

void RectMiddle(const TRect& rect, int& x, int& y) {
    // C++ division truncates toward zero, as the charts' div does.
    // The sums in 64 bits: a projected far-off corner is held at the int range.
    x = static_cast<int>((static_cast<long long>(rect.Left) + rect.Right) / 2);
    y = static_cast<int>((static_cast<long long>(rect.Top) + rect.Bottom) / 2);
}

void SetBitmapSize(TBitmap& bitmap, int width, int height) {
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
}

TRect PointsBounds(const TPoint* points, int lastIndex) {
    if (lastIndex < 0 || !points) return {};
    TRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (int i = 1; i <= lastIndex; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Right = std::max(r.Right, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    return r;
}

TRect FillBoundsOfPoints(const TPoint* points, int count) {
    if (count <= 0 || !points) return {};
    TRect r = PointsBounds(points, count - 1);
    // A point held at the end of the int range keeps its edge there.
    if (r.Right < INT_MAX) ++r.Right;
    if (r.Bottom < INT_MAX) ++r.Bottom;
    return r;
}

bool BackFacing(TPoint p0, TPoint p1, TPoint p2) {
    // Projected points far off the picture are held at the ends of the int range: the
    // differences take 33 bits and their products more than 64.
    using Wide = __int128;
    const Wide cross = (Wide(p0.X) - p1.X) * (Wide(p2.Y) - p1.Y) -
                       (Wide(p2.X) - p1.X) * (Wide(p0.Y) - p1.Y);
    return cross < 0;
}

bool BackFacingTriangle(const TPoint* points) {
    return BackFacing(points[0], points[1], points[2]);
}

void ExchangeInts(int& a, int& b) {
    std::swap(a, b);
}

void ExchangeFloats(double& a, double& b) {
    std::swap(a, b);
}

void SplitRGB(TColor color, int& red, int& green, int& blue) {
    const TColor rgb = ColorToRGB(color);
    red = GetRValue(rgb);
    green = GetGValue(rgb);
    blue = GetBValue(rgb);
}

TColor DarkerColor(TColor color, int amount) {
    int r, g, b;
    SplitRGB(color, r, g, b);
    auto darker = [amount](int channel) { return channel > amount ? channel - amount : 0; };
    return RGB(darker(r), darker(g), darker(b));
}

TColor LighterColor(TColor color, int amount) {
    int r, g, b;
    SplitRGB(color, r, g, b);
    auto lighter = [amount](int channel) { return std::clamp(channel + amount, 0, 255); };
    return RGB(lighter(r), lighter(g), lighter(b));
}
