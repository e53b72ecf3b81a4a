// TVexCanvas3D: the solids drawn from depth coordinates. Every solid projects its corners, keeps
// the faces that turn towards the viewer (by the sign of a cross product of projected points)
// and fills them with the current brush and pen; side faces are darkened from the colour the
// brush had when the solid began.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

int CylinderSides = 16;

namespace {

constexpr int kDarkerSideAmount = 128;
constexpr int kDarkSideAmount = 64;
constexpr int kPieSideAmount = 32;

// The sign of (p0 - p1) x (p2 - p1) on screen: -1, 0 or 1. Projected points far off the
// picture are held at the ends of the int range, so the differences take 33 bits and their
// products more than 64.
int Cross(TPoint p0, TPoint p1, TPoint p2) {
    using Wide = __int128;
    const Wide cross = (Wide(p0.X) - p1.X) * (Wide(p2.Y) - p1.Y) -
                       (Wide(p2.X) - p1.X) * (Wide(p0.Y) - p1.Y);
    return (cross > 0) - (cross < 0);
}

// The colour darkening starts from: the brush's, or the background's under a pattern.
TColor SolidBaseColor(const TVexCanvas& canvas) {
    return canvas.Brush().Style() == bsSolid ? canvas.Brush().Color() : canvas.BackgroundColor();
}

void RestoreBaseColor(TVexCanvas& canvas, TColor color) {
    if (canvas.Brush().Style() == bsSolid)
        canvas.Brush().SetColor(color);
    else
        canvas.SetBackgroundColor(color);
}

bool ClearBrush(const TVexCanvas& canvas) {
    return canvas.Brush().Style() == bsClear;
}

// Sorts keys[l..r] with points alongside, around the middle element.
void SortByKey(std::vector<double>& keys, std::vector<TPoint>& points, int l, int r) {
    int i = l, j = r;
    const double middle = keys[static_cast<std::size_t>((l + r) / 2)];
    do {
        while (keys[i] < middle)
            ++i;
        while (middle < keys[j])
            --j;
        if (i <= j) {
            std::swap(keys[i], keys[j]);
            std::swap(points[i], points[j]);
            ++i, --j;
        }
    } while (i <= j);
    if (l < j) SortByKey(keys, points, l, j);
    if (i < r) SortByKey(keys, points, i, r);
}

// The convex hull of points, in place: the points sorted by angle around the topmost one,
// inner points dropped, the topmost appended. False for fewer than three points; three stay.
bool ConvexHull(std::vector<TPoint>& points) {
    if (points.size() < 3) return false;
    if (points.size() == 3) return true;
    std::size_t pivotIndex = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TPoint p = points[i], q = points[pivotIndex];
        if (p.Y < q.Y || (p.Y == q.Y && p.X > q.X)) pivotIndex = i;
    }
    const TPoint pivot = points[pivotIndex];
    points[pivotIndex] = points.back();
    points.pop_back();
    std::vector<double> keys(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = static_cast<double>(pivot.X) - points[i].X;
        const double dy = static_cast<double>(pivot.Y) - points[i].Y;
        const double distance = std::hypot(dy, dx);
        keys[i] = distance == 0 ? 0 : dx / distance;
    }
    SortByKey(keys, points, 0, static_cast<int>(points.size()) - 1);
    std::size_t i = 1;
    while (i < points.size()) {
        const TPoint prev = points[i - 1], p = points[i];
        const TPoint next = i + 1 < points.size() ? points[i + 1] : pivot;
        if (Cross(prev, p, next) < 0) {
            ++i;
        } else {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            if (i > 1) --i;
        }
    }
    points.push_back(pivot);
    return true;
}

} // namespace

void TCanvas3D::PolygonAtDepth(const TPoint* points, int lastIndex, int z) {
    if (!points || lastIndex < 0) return;
    std::vector<TPoint> p;
    p.reserve(static_cast<std::size_t>(lastIndex) + 1);
    for (int i = 0; i <= lastIndex; ++i)
        p.push_back(ProjectPoint(points[i].X, points[i].Y, z));
    Polygon(p);
}

void TCanvas3D::PolylineAtDepth(const TPoint* points, int lastIndex, int z) {
    if (!points || lastIndex < 0) return;
    std::vector<TPoint> p;
    p.reserve(static_cast<std::size_t>(lastIndex) + 1);
    for (int i = 0; i <= lastIndex; ++i)
        p.push_back(ProjectPoint(points[i].X, points[i].Y, z));
    Polyline(p);
}

void TVexCanvas3D::DrawScratchQuad() {
    Polygon(scratch_, 3);
}

// ---- planes and polygons -----------------------------------------------------------------------

void TVexCanvas3D::PlaneBetween(TPoint p0, TPoint p1, int z0, int z1) {
    scratch_[0] = ProjectPoint(p0.X, p0.Y, z0);
    scratch_[1] = ProjectPoint(p1.X, p1.Y, z0);
    scratch_[2] = ProjectPoint(p1.X, p1.Y, z1);
    scratch_[3] = ProjectPoint(p0.X, p0.Y, z1);
    DrawScratchQuad();
}

void TVexCanvas3D::QuadAtDepth(TPoint p0, TPoint p1, TPoint p2, TPoint p3, int z) {
    scratch_[0] = ProjectPoint(p0.X, p0.Y, z);
    scratch_[1] = ProjectPoint(p1.X, p1.Y, z);
    scratch_[2] = ProjectPoint(p2.X, p2.Y, z);
    scratch_[3] = ProjectPoint(p3.X, p3.Y, z);
    DrawScratchQuad();
}

void TVexCanvas3D::PlaneTwoDepths(const TPointFloat* points, int z0, int z1) {
    if (!points) return;
    scratch_[0] = ProjectPointF(points[0].X, points[0].Y, z0);
    scratch_[1] = ProjectPointF(points[1].X, points[1].Y, z0);
    scratch_[2] = ProjectPointF(points[2].X, points[2].Y, z1);
    scratch_[3] = ProjectPointF(points[3].X, points[3].Y, z1);
    DrawScratchQuad();
}

void TVexCanvas3D::Polygon3D(const TPoint3D* points, int lastIndex) {
    if (!points || lastIndex < 0) return;
    std::vector<TPoint> p;
    p.reserve(static_cast<std::size_t>(lastIndex) + 1);
    for (int i = 0; i <= lastIndex; ++i)
        p.push_back(ProjectPoint(points[i].X, points[i].Y, points[i].Z));
    Polygon(p);
}

void TVexCanvas3D::RectangleAtDepth(const TRect& rect, int z) {
    scratch_[0] = ProjectPoint(rect.Left, rect.Top, z);
    scratch_[1] = ProjectPoint(rect.Right, rect.Top, z);
    scratch_[2] = ProjectPoint(rect.Right, rect.Bottom, z);
    scratch_[3] = ProjectPoint(rect.Left, rect.Bottom, z);
    DrawScratchQuad();
}

void TVexCanvas3D::RectangleAtY(int left, int y, int right, int z0, int z1) {
    scratch_[0] = ProjectPoint(left, y, z0);
    scratch_[1] = ProjectPoint(right, y, z0);
    scratch_[2] = ProjectPoint(right, y, z1);
    scratch_[3] = ProjectPoint(left, y, z1);
    DrawScratchQuad();
}

void TVexCanvas3D::RectangleAtX(int x, int top, int bottom, int z0, int z1) {
    scratch_[0] = ProjectPoint(x, top, z0);
    scratch_[1] = ProjectPoint(x, top, z1);
    scratch_[2] = ProjectPoint(x, bottom, z1);
    scratch_[3] = ProjectPoint(x, bottom, z0);
    DrawScratchQuad();
}

void TVexCanvas3D::Triangle3D(const TPoint3D* points, TColor color) {
    if (!points) return;
    if (!ClearBrush(*this)) Brush().SetColor(color);
    Polygon3D(points, 2);
}

void TVexCanvas3D::TriangleAtDepth(TPoint p0, TPoint p1, TPoint p2, int z) {
    const TPoint p[3] = {ProjectPoint(p0.X, p0.Y, z), ProjectPoint(p1.X, p1.Y, z),
                         ProjectPoint(p2.X, p2.Y, z)};
    Polygon(p, 2);
}

// ---- ellipses ----------------------------------------------------------------------------------

void TVexCanvas3D::EllipseAtDepth(int x1, int y1, int x2, int y2, int z) {
    if (orthogonal_) {
        const TPoint a = ProjectPoint(x1, y1, z), b = ProjectPoint(x2, y2, z);
        Ellipse(a.X, a.Y, b.X, b.Y);
        return;
    }
    if (!is3D_) {
        Ellipse(x1, y1, x2 + 1, y2 + 1);
        return;
    }
    // A rotated ellipse is no longer an ellipse on screen: a fan of triangles, then its outline.
    constexpr int kLast = 63;
    const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double hw = (x2 - x1) / 2, hh = (y2 - y1) / 2;
    const double step = 2 * std::numbers::pi / kLast;
    TPoint ring[kLast + 1];
    ring[0] = ProjectPoint(cx, y2, z);
    for (int i = 1; i <= kLast; ++i)
        ring[i] = ProjectPointF(cx + std::sin(i * step) * hw, cy + std::cos(i * step) * hh, z);
    if (!ClearBrush(*this)) {
        const TPenStyle penStyle = Pen().Style();
        Pen().SetStyle(psClear);
        const TPoint centre = ProjectPoint(cx, cy, z);
        for (int i = 0; i < kLast; ++i) {
            const TPoint triangle[3] = {centre, ring[i], ring[i + 1]};
            Polygon(triangle, 2);
        }
        Pen().SetStyle(penStyle);
    }
    if (Pen().Style() != psClear) Polyline(ring, kLast);
}

void TVexCanvas3D::DiscAtDepth(int x, int y, int z, double radius) {
    const int r = RoundToInt(radius);
    EllipseAtDepth(x - r, y - r, x + r, y + r, z);
}

// ---- boxes -------------------------------------------------------------------------------------

void TVexCanvas3D::Cuboid(int left, int right, int top, int bottom, int z0, int z1,
                          bool darkSides) {
    const TColor base = SolidBaseColor(*this);
    // A clear brush outlines every face it lists, whichever way the box turns.
    const bool clear = ClearBrush(*this);
    const auto setQuad = [this](TPoint a, TPoint b, TPoint c, TPoint d) {
        scratch_[0] = a, scratch_[1] = b, scratch_[2] = c, scratch_[3] = d;
    };
    const auto darken = [&](int amount) {
        if (darkSides) DarkenBrush(base, amount);
    };
    const TPoint lt0 = ProjectPoint(left, top, z0), rt0 = ProjectPoint(right, top, z0);
    const TPoint rb0 = ProjectPoint(right, bottom, z0), lb0 = ProjectPoint(left, bottom, z0);
    const TPoint lt1 = ProjectPoint(left, top, z1), rt1 = ProjectPoint(right, top, z1);
    const TPoint rb1 = ProjectPoint(right, bottom, z1), lb1 = ProjectPoint(left, bottom, z1);
    const auto facing = [this] { return Cross(scratch_[3], scratch_[2], scratch_[1]); };

    setQuad(lt0, rt0, rb0, lb0);
    if (!clear && facing() <= 0) setQuad(lt1, rt1, rb1, lb1);
    DrawScratchQuad();

    setQuad(rt0, rt1, rb1, rb0);
    if (clear || facing() > 0) {
        darken(kDarkerSideAmount);
        DrawScratchQuad();
    }
    setQuad(lt0, lt1, lb1, lb0);
    if (clear || Cross(scratch_[3], scratch_[0], scratch_[1]) > 0) {
        darken(kDarkerSideAmount);
        DrawScratchQuad();
    }
    setQuad(lt0, rt0, rt1, lt1);
    if (clear || Cross(lt0, rt0, rt1) > 0) {
        darken(kDarkSideAmount);
        DrawScratchQuad();
    }
    setQuad(lb0, lb1, rb1, rb0);
    if (clear || facing() < 0) {
        darken(kDarkSideAmount);
        DrawScratchQuad();
    }
}

void TVexCanvas3D::ClipBox(const TRect& rect, int z0, int z1) {
    if (!is3D_) {
        ClipRectangle({rect.Left + 1, rect.Top + 1, rect.Right, rect.Bottom - 1});
        return;
    }
    std::vector<TPoint> corners;
    corners.reserve(9);
    for (const int z : {z0, z1})
        for (const int y : {rect.Top, rect.Bottom})
            for (const int x : {rect.Left, rect.Right})
                corners.push_back(ProjectPoint(x, y, z));
    ConvexHull(corners);
    ClipPolygon(corners.data(), static_cast<int>(corners.size()), false);
}

// ---- cylinders and cones -----------------------------------------------------------------------

void TVexCanvas3D::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkCover) {
    Cone(vertical, left, top, right, bottom, z0, z1, darkCover, 100);
}

void TVexCanvas3D::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                        bool darkCover, int conePercent) {
    const TColor base = SolidBaseColor(*this);
    // Fewer than three sides make no solid; beyond a thousand the ring only costs memory.
    const int sides = std::clamp(CylinderSides, 3, 1000);
    const int zr = (z1 - z0) / 2, zc = (z0 + z1) / 2;
    const double step = 2 * std::numbers::pi / sides;
    // The ring radius: X of a vertical cone, Y of a horizontal one. Index k - 1 holds point k.
    const int r = vertical ? (right - left) / 2 : (bottom - top) / 2;
    const int centre = vertical ? (left + right) / 2 : (top + bottom) / 2;
    const int rTop = RoundToInt(static_cast<double>(r) * conePercent * 0.01);
    const int zrTop = RoundToInt(static_cast<double>(zr) * conePercent * 0.01);
    const auto ringPoint = [&](double a, int radius, int depthRadius, int end) {
        const int across = centre + RoundToInt(std::sin(a) * radius);
        const int depth = zc - RoundToInt(std::cos(a) * depthRadius);
        return vertical ? TPoint3D{across, end, depth} : TPoint3D{end, across, depth};
    };
    const auto project = [this](TPoint3D p) { return ProjectPoint(p.X, p.Y, p.Z); };
    std::vector<TPoint3D> topRing(static_cast<std::size_t>(sides));
    std::vector<TPoint> tops(topRing.size()), bases(topRing.size());
    for (int k = 1; k <= sides; ++k) {
        const double a = (k - 4) * step;
        bases[k - 1] = project(ringPoint(a, r, zr, vertical ? bottom : left));
        topRing[k - 1] = ringPoint(a, rTop, zrTop, vertical ? top : right);
        tops[k - 1] = project(topRing[k - 1]);
    }
    const auto side = [&](int i, int j) {
        if (BackFacing(tops[i], bases[i], bases[j])) return false;
        scratch_[0] = tops[i];
        scratch_[1] = bases[i];
        scratch_[2] = bases[j];
        scratch_[3] = tops[j];
        return true;
    };
    for (int k = 2; k <= sides; ++k)
        if (side(k - 2, k - 1)) {
            if (darkCover) DarkenBrush(base, 8 * (k - 2));
            DrawScratchQuad();
        }
    if (side(sides - 1, 0)) DrawScratchQuad();

    if (darkCover) DarkenBrush(base, kDarkSideAmount);
    const bool baseEndFaces =
        BackFacing(ProjectPoint(0, 0, 0), ProjectPoint(0, 10, 0), ProjectPoint(0, 10, 10));
    if (vertical || !baseEndFaces) {
        Polygon(tops);
        return;
    }
    // The base end of a horizontal cone: the top ring scaled back to the full radii. A pointed
    // cone has no ring to scale, so its base is the full ring itself.
    std::vector<TPoint> cover(topRing.size());
    for (std::size_t i = 0; i < topRing.size(); ++i) {
        if (conePercent == 0) {
            cover[i] = bases[i];
            continue;
        }
        const double scale = 100.0 / conePercent;
        const TPoint3D p = topRing[i];
        cover[i] = ProjectPoint(left, centre + RoundToInt((p.Y - centre) * scale),
                                zc + RoundToInt((p.Z - zc) * scale));
    }
    Polygon(cover);
}

// ---- pyramids ----------------------------------------------------------------------------------

void TVexCanvas3D::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                           bool darkSides) {
    const TColor base = SolidBaseColor(*this);
    const auto triangle = [this](TPoint a, TPoint b, TPoint c) {
        const TPoint p[3] = {a, b, c};
        Polygon(p, 2);
    };
    const auto darken = [&](int amount) {
        if (darkSides) DarkenBrush(base, amount);
    };
    const int zm = (z0 + z1) / 2;
    if (vertical) {
        const bool up = top < bottom;
        const TPoint apex = ProjectPoint((left + right) / 2, top, zm);
        const TPoint lb0 = ProjectPoint(left, bottom, z0), rb0 = ProjectPoint(right, bottom, z0);
        const TPoint lb1 = ProjectPoint(left, bottom, z1), rb1 = ProjectPoint(right, bottom, z1);
        if (top != bottom) {
            triangle(lb0, rb0, apex);
            if (BackFacing(lb0, apex, lb1) != up) triangle(lb0, apex, lb1);
            darken(kDarkerSideAmount);
            if (BackFacing(rb0, apex, rb1) == up) triangle(rb0, apex, rb1);
            if (up && BackFacing(apex, lb1, rb1)) triangle(apex, lb1, rb1);
        }
        if (BackFacing(lb0, rb0, lb1) == up) {
            darken(kDarkSideAmount);
            RectangleAtY(left, bottom, right, z0, z1);
        }
        return;
    }
    const bool rightwards = left < right;
    const TPoint apex = ProjectPoint(right, (top + bottom) / 2, zm);
    const TPoint lt0 = ProjectPoint(left, top, z0), lb0 = ProjectPoint(left, bottom, z0);
    const TPoint lt1 = ProjectPoint(left, top, z1), lb1 = ProjectPoint(left, bottom, z1);
    if (left != right) {
        triangle(lt0, lb0, apex);
        if (BackFacing(lt1, apex, lb1) != rightwards) triangle(lt1, apex, lb1);
        darken(kDarkSideAmount);
        if (BackFacing(lt0, apex, lt1) != rightwards) triangle(lt0, apex, lt1);
        if (BackFacing(lb1, apex, lb0) != rightwards) triangle(lb1, apex, lb0);
    }
    if (BackFacing(lt0, lb0, lt1) != (left >= right)) {
        darken(kDarkerSideAmount);
        RectangleAtX(left, top, bottom, z0, z1);
    }
}

void TVexCanvas3D::TruncatedPyramid(const TRect& rect, int z0, int z1, int truncX, int truncZ) {
    const int xc = (rect.Left + rect.Right) / 2, zc = (z0 + z1) / 2;
    const int top = rect.Top, bottom = rect.Bottom;
    const auto baseFace = [&] { RectangleAtY(rect.Left, bottom, rect.Right, z0, z1); };
    const auto topFace = [&] {
        if (truncX != 0) RectangleAtY(xc - truncX, top, xc + truncX, zc - truncZ, zc + truncZ);
    };
    // Back or front: the top edge at depth d, the base edge at depth e.
    const auto depthSide = [&](int d, int e) {
        const TPointFloat corners[4] = {{double(xc - truncX), double(top)},
                                        {double(xc + truncX), double(top)},
                                        {double(rect.Right), double(bottom)},
                                        {double(rect.Left), double(bottom)}};
        const bool flipped = (d < e && d >= 1 && top < bottom) || (e < d && bottom < top);
        const TPoint p0 = ProjectPointF(corners[0].X, corners[0].Y, d);
        const TPoint p1 = ProjectPointF(corners[1].X, corners[1].Y, d);
        const TPoint p2 = ProjectPointF(corners[2].X, corners[2].Y, e);
        if (BackFacing(p0, p1, p2) != flipped) PlaneTwoDepths(corners, d, e);
    };
    // Left or right: the base edge at x b, the top edge at x t.
    const auto widthSide = [&](int b, int t) {
        scratch_[0] = ProjectPoint(t, top, zc - truncZ);
        scratch_[1] = ProjectPoint(t, top, zc + truncZ);
        scratch_[2] = ProjectPoint(b, bottom, z1);
        scratch_[3] = ProjectPoint(b, bottom, z0);
        const bool flipped = (t < b && top < bottom) || (b < t && bottom < top);
        if (BackFacing(scratch_[3], scratch_[2], scratch_[1]) != flipped) DrawScratchQuad();
    };
    const bool upright = top < bottom;
    upright ? baseFace() : topFace();
    depthSide(zc + truncZ, z1);
    if (truncX != 0 || z0 != z1) {
        widthSide(rect.Left, xc - truncX);
        depthSide(zc - truncZ, z0);
        widthSide(rect.Right, xc + truncX);
    }
    upright ? topFace() : baseFace();
}

// ---- pie slices --------------------------------------------------------------------------------

void TVexCanvas3D::PieSlice3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                              double startAngle, double endAngle, bool darkSides, bool drawSides,
                              double donutPercent, const TCustomVexGradient* gradient) {
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(donutPercent))
        return;
    // One arc point per two degrees, at most 96.
    const double halfDegrees = std::abs(endAngle - startAngle) * 180 / std::numbers::pi / 2;
    const int n = RoundToInt(std::min(halfDegrees, 94.0)) + 2;
    const auto angle = [&](int i) { return startAngle + i * (endAngle - startAngle) / (n - 1); };
    std::vector<TPoint> face(static_cast<std::size_t>(n)), far(face.size());
    for (int i = 0; i < n; ++i) {
        const double a = angle(i);
        const double x = xCenter + xRadius * std::cos(a), y = yCenter - yRadius * std::sin(a);
        face[i] = ProjectPointF(x, y, z1);
        far[n - 1 - i] = ProjectPointF(x, y, z0);
    }
    const bool donut = donutPercent > 0;
    const double innerX = donutPercent * xRadius / 100, innerY = donutPercent * yRadius / 100;
    const auto inner = [&](double a, int z) {
        if (!donut) return ProjectPoint(xCenter, yCenter, z);
        return ProjectPointF(xCenter + innerX * std::cos(a),
                             RoundToInt(yCenter - innerY * std::sin(a)), z);
    };
    const auto fill = [&](const std::vector<TPoint>& points) {
        if (gradient)
            PolygonGradient(points.data(), static_cast<int>(points.size()) - 1, *gradient);
        else
            Polygon(points);
    };
    // A brush with a picture keeps its picture on every face.
    const bool keepsColor = Brush().Bitmap() == nullptr;
    const TColor base = SolidBaseColor(*this);
    const auto darken = [&] {
        if (darkSides && keepsColor) DarkenBrush(base, kPieSideAmount);
    };

    std::vector<TPoint> innerArc;
    if (donut) {
        std::vector<TPoint> wall;
        wall.reserve(2 * face.size());
        for (int i = n - 1; i >= 0; --i)
            wall.push_back(inner(angle(i), z1));
        innerArc = wall;
        for (int i = 0; i < n; ++i)
            wall.push_back(inner(angle(i), z0));
        darken();
        Polygon(wall);
    }
    if (drawSides) {
        const auto sideAt = [&](double a, TPoint outer1, TPoint outer0) {
            scratch_[0] = inner(a, z1);
            scratch_[1] = outer1;
            scratch_[2] = outer0;
            scratch_[3] = inner(a, z0);
            darken();
            DrawScratchQuad();
        };
        if (face[n - 1].X < xo_) sideAt(endAngle, face[n - 1], far[0]);
        if (face[0].X > xo_) sideAt(startAngle, face[0], far[n - 1]);
    }
    if (keepsColor) RestoreBaseColor(*this, base);
    {
        std::vector<TPoint> slice = donut ? innerArc : std::vector<TPoint>{inner(0, z1)};
        slice.insert(slice.end(), face.begin(), face.end());
        fill(slice);
    }
    // The outer wall where it turns towards the viewer: along the runs where the projected X
    // grows. A run takes in the point before its first rise, so that no strip of it is lost.
    const auto wallRun = [&](int from, int to) {
        std::vector<TPoint> wall(face.begin() + from, face.begin() + to + 1);
        for (int i = to; i >= from; --i)
            wall.push_back(far[n - 1 - i]);
        darken();
        fill(wall);
    };
    int rise = 1;
    while (rise < n && face[rise].X <= face[rise - 1].X)
        ++rise;
    if (rise < n) {
        int end = rise;
        while (end + 1 < n && face[end + 1].X >= face[end].X)
            ++end;
        wallRun(rise - 1, end);
        if (end < n - 1 && face[n - 1].X > face[n - 2].X) {
            int from = n - 1;
            while (from > 0 && face[from - 1].X <= face[from].X)
                --from;
            wallRun(from, n - 1);
        }
    }
    if (keepsColor) RestoreBaseColor(*this, base);
}

// ---- arrows ------------------------------------------------------------------------------------

void TVexCanvas3D::Arrow(bool filled, TPoint from, TPoint to, int headWidth, int headLength, int z,
                         double bodyPercent) {
    const double dx = static_cast<double>(to.X) - from.X, dy = static_cast<double>(from.Y) - to.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (!(l > 0)) return;
    const double c = dx / l, s = dy / l;
    // Along (u) and across (v) the arrow, and back to a projected point.
    const auto u = [&](TPoint p) { return p.X * c - p.Y * s; };
    const auto v = [&](TPoint p) { return p.X * s + p.Y * c; };
    const auto at = [&](double pu, double pv) {
        return ProjectPoint(RoundToInt(pu * c + pv * s), RoundToInt(-pu * s + pv * c), z);
    };
    const double h = std::min<double>(headLength, RoundToInt(l));
    const double ut = u(to), vt = v(to), hw = headWidth / 2.0;
    const TPoint cornerMinus = at(ut - h, vt - hw), cornerPlus = at(ut - h, vt + hw);
    const TPoint tip = ProjectPoint(to.X, to.Y, z);
    if (!filled) {
        LineAtDepthP(from, to, z);
        LinePoints(tip, cornerMinus);
        LinePoints(tip, cornerPlus);
        return;
    }
    const double b = headWidth * bodyPercent / 200, uf = u(from);
    const TPoint points[] = {
        at(uf, vt + b), at(uf, vt - b),    at(ut - h, vt - b), cornerMinus, tip,
        cornerPlus,     at(ut - h, vt + b)};
    Polygon(points, 6);
}

// ---- pictures ----------------------------------------------------------------------------------

void TVexCanvas3D::PictureAtDepth(const TRect& rect, const TGraphic* graphic, int plane,
                                  int depth) {
    if (!graphic || graphic->Empty() || plane < 0 || plane > 2) return;
    const TBitmap* bitmap = dynamic_cast<const TBitmap*>(graphic);
    std::unique_ptr<TBitmap> copy;
    if (!bitmap) {
        copy = std::make_unique<TBitmap>(graphic->Width(), graphic->Height(), pf24bit);
        graphic->Draw(copy->Canvas(), {0, 0, graphic->Width(), graphic->Height()});
        bitmap = copy.get();
    }
    const int width = bitmap->Width(), height = bitmap->Height();
    if (width <= 0 || height <= 0) return;
    const double sx = static_cast<double>(rect.Right - rect.Left) / width;
    const double sy = static_cast<double>(rect.Bottom - rect.Top) / height;
    std::vector<int> columns(static_cast<std::size_t>(width) + 1);
    std::vector<int> rows(static_cast<std::size_t>(height) + 1);
    for (int c = 0; c <= width; ++c)
        columns[c] = rect.Left + RoundToInt(c * sx);
    for (int r = 0; r <= height; ++r)
        rows[r] = rect.Top + RoundToInt(r * sy);
    const auto corner = [&](int column, int row) {
        switch (plane) {
        case 0:
            return ProjectPoint(depth, row, column);
        case 1:
            return ProjectPoint(column, depth, row);
        default:
            return ProjectPoint(column, row, depth);
        }
    };
    Pen().SetStyle(psClear);
    // Each pixel fills with its own colour; the brush the caller set comes back afterwards.
    const TBrushData saved = Brush().Data();
    Brush().SetStyle(bsSolid);
    for (int r = 0; r < height; ++r) {
        const std::uint32_t* line = bitmap->ScanLine(r);
        for (int c = 0; c < width; ++c) {
            const std::uint32_t argb = line[c];
            Brush().SetColor(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
            const TPoint quad[4] = {corner(columns[c], rows[r]), corner(columns[c + 1], rows[r]),
                                    corner(columns[c + 1], rows[r + 1]),
                                    corner(columns[c], rows[r + 1])};
            Polygon(quad, 3);
        }
    }
    Brush().SetData(saved);
}
