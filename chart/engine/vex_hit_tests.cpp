#include "chart/engine/vex_hit_tests.h"

#include <cmath>

namespace {

double Distance(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

} // namespace

double PointToSegmentDistance(TPoint p, TPoint a, TPoint b) {
    if (a == b) return Distance(p.X, p.Y, a.X, a.Y);
    const double dx = double(b.X) - a.X;
    const double dy = double(b.Y) - a.Y;
    const double t = ((double(p.X) - a.X) * dx + (double(p.Y) - a.Y) * dy) / (dx * dx + dy * dy);
    if (t < 0) return Distance(p.X, p.Y, a.X, a.Y);
    if (t > 1) return Distance(p.X, p.Y, b.X, b.Y);
    return Distance(p.X, p.Y, a.X + t * dx, a.Y + t * dy);
}

bool PointInLine(TPoint p, TPoint a, TPoint b, int tolerance) {
    if (p == a || p == b) return true;
    return PointToSegmentDistance(p, a, b) <= tolerance + 1;
}

bool PointInLine(TPoint p, TPoint a, TPoint b) {
    return PointInLine(p, a, b, 0);
}

bool PointInLine(TPoint p, int x0, int y0, int x1, int y1, int tolerance) {
    return PointInLine(p, TPoint{x0, y0}, TPoint{x1, y1}, tolerance);
}

bool PointInPolygon(TPoint p, const TPoint* points, int lastIndex) {
    if (lastIndex < 0 || !points) return false;
    bool inside = false;
    for (int i = 0, j = lastIndex; i <= lastIndex; j = i++) {
        const TPoint& pi = points[i];
        const TPoint& pj = points[j];
        const bool spans = (pi.Y <= p.Y && p.Y < pj.Y) || (pj.Y <= p.Y && p.Y < pi.Y);
        // A spanning edge is never horizontal, so the division is safe.
        if (spans && p.X < double(pj.X - pi.X) * (p.Y - pi.Y) / double(pj.Y - pi.Y) + pi.X)
            inside = !inside;
    }
    return inside;
}

bool PointInTriangle(TPoint p, int x0, int x1, int y0, int y1) {
    const TPoint triangle[3] = {{x0, y1}, {(x0 + x1) / 2, y0}, {x1, y1}};
    return PointInPolygon(p, triangle, 2);
}

bool PointInHorizTriangle(TPoint p, int y0, int y1, int x0, int x1) {
    const TPoint triangle[3] = {{x1, y0}, {x0, (y0 + y1) / 2}, {x1, y1}};
    return PointInPolygon(p, triangle, 2);
}

bool PointInEllipse(TPoint p, const TRect& rect) {
    const int cx = (rect.Left + rect.Right) / 2;
    const int cy = (rect.Top + rect.Bottom) / 2;
    const double a2 = double(cx - rect.Left) * (cx - rect.Left);
    const double b2 = double(cy - rect.Top) * (cy - rect.Top);
    if (a2 == 0 || b2 == 0) return false;
    const double dx = double(p.X) - cx;
    const double dy = double(p.Y) - cy;
    return dx * dx / a2 + dy * dy / b2 <= 1;
}
