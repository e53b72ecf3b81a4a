// TVexCanvas3D: the solids drawn from depth coordinates.
// (Placeholder bodies.)

#include "chart/canvas/vex_canvas.h"

int CylinderSides = 16;

void TCanvas3D::PolygonAtDepth(const TPoint* points, int lastIndex, int z) {
    std::vector<TPoint> p;
    for (int i = 0; i <= lastIndex; ++i) p.push_back(ProjectPoint(points[i].X, points[i].Y, z));
    Polygon(p);
}
void TCanvas3D::PolylineAtDepth(const TPoint* points, int lastIndex, int z) {
    std::vector<TPoint> p;
    for (int i = 0; i <= lastIndex; ++i) p.push_back(ProjectPoint(points[i].X, points[i].Y, z));
    Polyline(p);
}
void TVexCanvas3D::ClipBox(const TRect&, int, int) {}
void TVexCanvas3D::Cone(bool, int, int, int, int, int, int, bool, int) {}
void TVexCanvas3D::Cuboid(int, int, int, int, int, int, bool) {}
void TVexCanvas3D::Cylinder(bool, int, int, int, int, int, int, bool) {}
void TVexCanvas3D::EllipseAtDepth(int, int, int, int, int) {}
void TVexCanvas3D::PieSlice3D(int, int, int, int, int, int, double, double, bool, bool, double,
                              const TCustomVexGradient*) {}
void TVexCanvas3D::PlaneBetween(TPoint, TPoint, int, int) {}
void TVexCanvas3D::QuadAtDepth(TPoint, TPoint, TPoint, TPoint, int) {}
void TVexCanvas3D::PlaneTwoDepths(const TPointFloat*, int, int) {}
void TVexCanvas3D::Polygon3D(const TPoint3D*, int) {}
void TVexCanvas3D::Pyramid(bool, int, int, int, int, int, int, bool) {}
void TVexCanvas3D::TruncatedPyramid(const TRect&, int, int, int, int) {}
void TVexCanvas3D::RectangleAtDepth(const TRect&, int) {}
void TVexCanvas3D::RectangleAtY(int, int, int, int, int) {}
void TVexCanvas3D::RectangleAtX(int, int, int, int, int) {}
void TVexCanvas3D::DiscAtDepth(int, int, int, double) {}
void TVexCanvas3D::Triangle3D(const TPoint3D*, TColor) {}
void TVexCanvas3D::TriangleAtDepth(TPoint, TPoint, TPoint, int) {}
void TVexCanvas3D::DrawScratchQuad() { Polygon(scratch_, 3); }
void TVexCanvas3D::PictureAtDepth(const TRect&, const TGraphic*, int, int) {}
