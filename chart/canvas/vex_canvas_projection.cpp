// TVexCanvas3D: projecting depth coordinates, the view set-up and the off-screen picture.
// (Placeholder bodies: points are drawn where they are, without projection.)

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "platform/graphics/bitmap.h"

TRect TCanvas3D::ProjectRect(const TRect& rect, int z) const {
    const TPoint a = ProjectPoint(rect.Left, rect.Top, z);
    const TPoint b = ProjectPoint(rect.Right, rect.Bottom, z);
    return {a.X, a.Y, b.X, b.Y};
}

TRect TCanvas3D::ProjectRectBounds(const TRect& rect, int z) const {
    const TPoint p[4] = {ProjectPoint(rect.Left, rect.Top, z), ProjectPoint(rect.Right, rect.Top, z),
                         ProjectPoint(rect.Right, rect.Bottom, z),
                         ProjectPoint(rect.Left, rect.Bottom, z)};
    return FillBoundsOfPoints(p, 4);
}

TColor TVexCanvas3D::PixelColorAtDepth(int x, int y, int z) {
    const TPoint p = ProjectPoint(x, y, z);
    return PixelColor(p.X, p.Y);
}
void TVexCanvas3D::SetPixelAtDepth(int x, int y, int z, TColor color) {
    const TPoint p = ProjectPoint(x, y, z);
    SetPixelColor(p.X, p.Y, color);
}
void TVexCanvas3D::UnprojectPoint(int&, int&, int) const {}
TPoint TVexCanvas3D::ProjectPoint(int x, int y, int) const { return {x, y}; }
TPoint TVexCanvas3D::ProjectPointF(double x, double y, int z) const {
    return ProjectPoint(static_cast<int>(x), static_cast<int>(y), z);
}
void TVexCanvas3D::SetupView(TCanvas& canvas, TView3DOptions* options, TRect& drawRect,
                             const TRect& bounds, bool is3D) {
    bounds_ = bounds;
    view3DOptions_ = options;
    is3D_ = is3D;
    AttachCanvas(canvas);
    drawRect = bounds;
}
void TVexCanvas3D::CopySettingsFrom(const TCanvas3D& canvas) {
    SetMonochrome(canvas.IsMonochrome());
    view3DOptions_ = canvas.View3DOptions();
}
void TVexCanvas3D::CalculateProjection(int, const TRect&) {}
void TVexCanvas3D::FinishView(TCanvas&, TCanvas* next, TPoint) {
    if (next) AttachCanvas(*next);
}
bool TVexCanvas3D::RepaintFromBuffer() { return false; }
void TVexCanvas3D::SuspendDepth() { was3D_ = is3D_, is3D_ = false; }
void TVexCanvas3D::ResumeDepth() { is3D_ = was3D_; }
void TVexCanvas3D::HorizontalLineAtDepth(int x0, int x1, int y, int z) {
    MoveToAtDepth(x0, y, z), LineToAtDepth(x1, y, z);
}
void TVexCanvas3D::VerticalLineAtDepth(int x, int y0, int y1, int z) {
    MoveToAtDepth(x, y0, z), LineToAtDepth(x, y1, z);
}
void TVexCanvas3D::DepthLine(int x, int y, int z0, int z1) {
    MoveToAtDepth(x, y, z0), LineToAtDepth(x, y, z1);
}
void TVexCanvas3D::DisableRotation() {
    if (rotationDisabled_++ == 0) SuspendDepth();
}
void TVexCanvas3D::EnableRotation() {
    if (--rotationDisabled_ == 0) ResumeDepth();
}
void TVexCanvas3D::LineAtDepth(int x0, int y0, int x1, int y1, int z) {
    MoveToAtDepth(x0, y0, z), LineToAtDepth(x1, y1, z);
}
void TVexCanvas3D::MoveToAtDepth(int x, int y, int z) { MoveToPoint(ProjectPoint(x, y, z)); }
void TVexCanvas3D::LineToAtDepth(int x, int y, int z) { LineToPoint(ProjectPoint(x, y, z)); }
void TVexCanvas3D::RotatedTextAtDepth(int x, int y, int z, const std::string& text,
                                      double angle) {
    const TPoint p = ProjectPoint(x, y, z);
    RotatedTextOut(p.X, p.Y, text, angle);
}
void TVexCanvas3D::TextOutAtDepth(int x, int y, int z, const std::string& text) {
    const TPoint p = ProjectPoint(x, y, z);
    TextOut(p.X, p.Y, text);
}
void TVexCanvas3D::SetBufferBitmap(std::unique_ptr<TBitmap> bitmap) { bitmap_ = std::move(bitmap); }
void TVexCanvas3D::FreeBuffer() { bitmap_.reset(); }
void TVexCanvas3D::CopyBufferTo(int, int, TCanvas&) {}
