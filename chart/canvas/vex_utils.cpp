#include "chart/canvas/vex_utils.h"

#include <algorithm>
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
    x = (rect.Left + rect.Right) / 2;
    y = (rect.Top + rect.Bottom) / 2;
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
    ++r.Right;
    ++r.Bottom;
    return r;
}

bool BackFacing(TPoint p0, TPoint p1, TPoint p2) {
    // 64-bit products: chart coordinates may be far outside the visible area.
    const long long cross = static_cast<long long>(p0.X - p1.X) * (p2.Y - p1.Y) -
                            static_cast<long long>(p2.X - p1.X) * (p0.Y - p1.Y);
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
