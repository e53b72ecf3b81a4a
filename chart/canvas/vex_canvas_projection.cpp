// TVexCanvas3D: projecting depth coordinates, the view set-up and the off-screen picture.

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr long double kDegToRad = 3.141592653589793238462643383279502884L / 180;

// The largest side of an off-screen picture: beyond it a chart is a mistake, not a request
// for gigabytes.
constexpr long long kMaxBufferSide = 16384;

// round(v) + offset without overflowing int: far-off points stay far off.
inline int Place(double v, int offset) {
    const int r = RoundToInt(v);
    int p;
    if (__builtin_add_overflow(r, offset, &p)) return r > 0 ? INT_MAX : INT_MIN;
    return p;
}

} // namespace

// ---- TCanvas3D ---------------------------------------------------------------------------------

TRect TCanvas3D::ProjectRect(const TRect& rect, int z) const {
    const TPoint a = ProjectPoint(rect.Left, rect.Top, z);
    const TPoint b = ProjectPoint(rect.Right, rect.Bottom, z);
    return {a.X, a.Y, b.X, b.Y};
}

TRect TCanvas3D::ProjectRectBounds(const TRect& rect, int z) const {
    const TPoint p[4] = {
        ProjectPoint(rect.Left, rect.Top, z), ProjectPoint(rect.Right, rect.Top, z),
        ProjectPoint(rect.Right, rect.Bottom, z), ProjectPoint(rect.Left, rect.Bottom, z)};
    return FillBoundsOfPoints(p, 4);
}

// ---- view set-up -------------------------------------------------------------------------------

void TVexCanvas3D::SetupView(TCanvas& canvas, TView3DOptions* options, TRect& drawRect,
                             const TRect& bounds, bool is3D) {
    // Checked before anything changes: a refused view leaves the canvas as it was.
    const long long w = static_cast<long long>(bounds.Right) - bounds.Left;
    const long long h = static_cast<long long>(bounds.Bottom) - bounds.Top;
    if (buffered_ && (w > kMaxBufferSide || h > kMaxBufferSide))
        throw EInvalidOperation("Chart picture of " + std::to_string(w) + " x " +
                                std::to_string(h) + " pixels is too large (at most " +
                                std::to_string(kMaxBufferSide) + " x " +
                                std::to_string(kMaxBufferSide) + ")");
    bounds_ = bounds;
    view3DOptions_ = options;
    if (options) SetFontZoom(options->FontZoom());
    is3D_ = is3D;
    orthogonal_ = false;
    zoom_ = 1.0;
    if (is3D && options) {
        orthogonal_ = options->Orthogonal();
        if (orthogonal_) {
            int angle = options->OrthoAngle();
            orthoX_ = 1;
            if (angle > 90) {
                orthoX_ = -1;
                angle = 180 - angle;
            }
            const double a = angle * static_cast<double>(kDegToRad);
            orthoY_ = std::cos(a) < 0.01 ? 1 : std::tan(a);
        }
    }
    if (is3D) calcRotationConstants();

    if (buffered_) {
        const int width = static_cast<int>(std::max(0LL, w));
        const int height = static_cast<int>(std::max(0LL, h));
        if (!bitmap_) {
            bitmap_ = std::make_unique<TBitmap>();
            bitmap_->SetPixelFormat(pf24bit);
        }
        bitmap_->SetSize(width, height);
        TCanvas& target = bitmap_->Canvas();
        target.OnChanging = nullptr;
        target.OnChange = nullptr;
        AttachCanvas(target);
        drawRect = {0, 0, width, height};
    } else {
        AttachCanvas(canvas);
        drawRect = bounds;
    }
}

void TVexCanvas3D::calcRotationConstants() {
    if (orthogonal_) return;
    long double e = 0, r = 0, t = 0;
    if (view3DOptions_) {
        e = -view3DOptions_->ElevationFloat();
        r = -view3DOptions_->RotationFloat();
        t = view3DOptions_->Tilt();
    }
    hasPerspective_ = false;
    perspective_ = 0;
    sE_ = std::sin(e * kDegToRad), cE_ = std::cos(e * kDegToRad);
    sR_ = std::sin(r * kDegToRad), cR_ = std::cos(r * kDegToRad);
    hasTilt_ = t != 0;
    sT_ = std::sin(t * kDegToRad), cT_ = std::cos(t * kDegToRad);
    sEd_ = static_cast<double>(sE_), cEd_ = static_cast<double>(cE_);
    sRd_ = static_cast<double>(sR_), cRd_ = static_cast<double>(cR_);
    sTd_ = static_cast<double>(sT_), cTd_ = static_cast<double>(cT_);
    // The clamps keep the inverse projection clear of a division by zero.
    c2s3_ = static_cast<double>(cR_ * sT_);
    c2c3_ = std::max(static_cast<double>(cR_ * cT_), 1e-5);
    tempXX_ = std::max(static_cast<double>(sE_ * sR_ * sT_ + cE_ * cT_), 1e-5);
    tempYX_ = static_cast<double>(cT_ * sE_ * sR_ - cE_ * sT_);
    tempXZ_ = static_cast<double>(cE_ * sR_ * sT_ - cT_ * sE_);
    tempYZ_ = static_cast<double>(cE_ * cT_ * sR_ + sE_ * sT_);
}

void TVexCanvas3D::CalculateProjection(int maxDepth, const TRect& rect) {
    RectMiddle(rect, xc_, yc_);
    xc_ += RoundToInt(rotationCenter_[0]);
    yc_ += RoundToInt(rotationCenter_[1]);
    zc_ = RoundToInt(maxDepth * 0.5 + rotationCenter_[2]);
    xo_ = xc_;
    yo_ = yc_;
    if (!view3DOptions_) return;
    xo_ += view3DOptions_->HorizOffset();
    yo_ += view3DOptions_->VertOffset();
    if (!is3D_) return;
    zoom_ = view3DOptions_->ZoomFloat() * 0.01;
    zoomText_ = view3DOptions_->ZoomText();
    const int perspective = view3DOptions_->Perspective();
    hasPerspective_ = perspective > 0;
    if (hasPerspective_) {
        const double width = static_cast<double>(rect.Right) - rect.Left;
        perspective_ = perspective * zoom_ * (1.0 / 150) / std::max(width, 1.0);
    }
}

void TVexCanvas3D::CopySettingsFrom(const TCanvas3D& canvas) {
    SetMonochrome(canvas.IsMonochrome());
    view3DOptions_ = canvas.View3DOptions();
}

// ---- projection --------------------------------------------------------------------------------

TPoint TVexCanvas3D::ProjectPoint(int x, int y, int z) const {
    if (orthogonal_) {
        // Depth is not taken from the centre: the front plane stays where it is drawn.
        const double dx = static_cast<double>(x) - xc_, dy = static_cast<double>(y) - yc_;
        return {Place((z * orthoX_ + dx) * zoom_, xo_), Place((dy - z * orthoY_) * zoom_, yo_)};
    }
    if (!is3D_) return {x, y};
    return projectRotated(static_cast<double>(x) - xc_, static_cast<double>(y) - yc_,
                          static_cast<double>(z) - zc_, hasTilt_);
}

TPoint TVexCanvas3D::ProjectPointF(double x, double y, int z) const {
    if (orthogonal_)
        return {Place((z * orthoX_ + (x - xc_)) * zoom_, xo_),
                Place(((y - yc_) - z * orthoY_) * zoom_, yo_)};
    if (!is3D_) return {RoundToInt(x), RoundToInt(y)};
    return projectRotated(x - xc_, y - yc_, static_cast<double>(z) - zc_, true);
}

TPoint TVexCanvas3D::projectRotated(double dx, double dy, double dz, bool tilt) const {
    // Rotation about the vertical axis, elevation about the horizontal one, then perspective
    // and the tilt in the screen plane.
    const double d = dz * cRd_ - dx * sRd_;
    const double xr = dx * cRd_ + dz * sRd_;
    const double yr = dy * cEd_ - sEd_ * d;
    const double g = hasPerspective_ ? zoom_ / ((cEd_ * d + dy * sEd_) * perspective_ + 1) : zoom_;
    if (tilt)
        return {Place((cTd_ * xr - sTd_ * yr) * g, xo_), Place((cTd_ * yr + sTd_ * xr) * g, yo_)};
    return {Place(xr * g, xo_), Place(yr * g, yo_)};
}

void TVexCanvas3D::UnprojectPoint(int& x, int& y, int z) const {
    if (zoom_ == 0) return;
    const double f = 1 / zoom_;
    if (orthogonal_) {
        x = Place(f * (static_cast<double>(x) - xo_) - z * orthoX_, xc_);
        y = Place(f * (static_cast<double>(y) - yo_) + z * orthoY_, yc_);
    } else if (is3D_ && tempXX_ != 0 && c2c3_ != 0) {
        const double dz = static_cast<double>(z) - zc_;
        const double inX = x;
        x = Place((f * (inX - xo_) - dz * tempXZ_ - (static_cast<double>(y) - yc_) * c2s3_) /
                      tempXX_,
                  xc_);
        y = Place((f * (static_cast<double>(y) - yo_) - dz * tempYZ_ - (inX - xc_) * tempYX_) /
                      c2c3_,
                  yc_);
    }
}

// ---- depth switches ----------------------------------------------------------------------------

void TVexCanvas3D::SuspendDepth() {
    was3D_ = is3D_, is3D_ = false;
}
void TVexCanvas3D::ResumeDepth() {
    is3D_ = was3D_;
}
void TVexCanvas3D::DisableRotation() {
    if (rotationDisabled_++ == 0) SuspendDepth();
}
void TVexCanvas3D::EnableRotation() {
    // An unbalanced call must not leave the counter below zero, where the next
    // DisableRotation would no longer suspend depth.
    if (rotationDisabled_ == 0) return;
    if (--rotationDisabled_ == 0) ResumeDepth();
}

// ---- drawing at depth --------------------------------------------------------------------------

TColor TVexCanvas3D::PixelColorAtDepth(int x, int y, int z) {
    const TPoint p = ProjectPoint(x, y, z);
    return PixelColor(p.X, p.Y);
}

void TVexCanvas3D::SetPixelAtDepth(int x, int y, int z, TColor color) {
    const TPoint p = ProjectPoint(x, y, z);
    if (Pen().Width() <= 1) {
        SetPixelColor(p.X, p.Y, color);
    } else {
        Pen().SetColor(color);
        MoveTo(p.X, p.Y);
        LineTo(p.X, p.Y);
    }
}

void TVexCanvas3D::HorizontalLineAtDepth(int x0, int x1, int y, int z) {
    MoveToAtDepth(x0, y, z), LineToAtDepth(x1, y, z);
}
void TVexCanvas3D::VerticalLineAtDepth(int x, int y0, int y1, int z) {
    MoveToAtDepth(x, y0, z), LineToAtDepth(x, y1, z);
}
void TVexCanvas3D::DepthLine(int x, int y, int z0, int z1) {
    MoveToAtDepth(x, y, z0), LineToAtDepth(x, y, z1);
}
void TVexCanvas3D::LineAtDepth(int x0, int y0, int x1, int y1, int z) {
    MoveToAtDepth(x0, y0, z), LineToAtDepth(x1, y1, z);
}
void TVexCanvas3D::MoveToAtDepth(int x, int y, int z) {
    MoveToPoint(ProjectPoint(x, y, z));
}
void TVexCanvas3D::LineToAtDepth(int x, int y, int z) {
    LineToPoint(ProjectPoint(x, y, z));
}

void TVexCanvas3D::RotatedTextAtDepth(int x, int y, int z, const std::string& text, double angle) {
    const TPoint p = ProjectPoint(x, y, z);
    RotatedTextOut(p.X, p.Y, text, angle);
}

void TVexCanvas3D::TextOutAtDepth(int x, int y, int z, const std::string& text) {
    const TPoint p = ProjectPoint(x, y, z);
    if (!zoomText_ || zoom_ == 1) {
        TextOut(p.X, p.Y, text);
        return;
    }
    TFont& font = Font();
    const int size = font.Size();
    // Held to the largest font: beyond it the height in pixels no longer fits an int.
    const int newSize = std::clamp(RoundToInt(size * zoom_), 1, kMaxFontPoints);
    if (newSize == size) {
        TextOut(p.X, p.Y, text);
        return;
    }
    // The zoomed size only for this text: the font the chart selected comes back after it.
    const int oldHeight = font.Height();
    font.SetHeight(-MulDiv(newSize, font.PixelsPerInch(), 72));
    try {
        TextOut(p.X, p.Y, text);
    } catch (...) {
        font.SetHeight(oldHeight);
        throw;
    }
    font.SetHeight(oldHeight);
}

// ---- the off-screen picture --------------------------------------------------------------------

void TVexCanvas3D::FinishView(TCanvas& dest, TCanvas* next, TPoint origin) {
    if (buffered_ && bitmap_) {
        CopyBufferTo(origin.X, origin.Y, dest);
        dirty_ = false;
    }
    if (next) AttachCanvas(*next);
}

bool TVexCanvas3D::RepaintFromBuffer() {
    if (dirty_ || !bitmap_ || !canvas_) return false;
    CopyBufferTo(0, 0, *canvas_);
    return true;
}

void TVexCanvas3D::SetBuffered(bool value) {
    if (buffered_ == value) return;
    buffered_ = value;
    if (!bitmap_) return;
    if (!value) {
        if (keepBitmap_) return;
        FreeBuffer();
        MarkDirty();
    } else {
        AttachCanvas(bitmap_->Canvas());
    }
}

void TVexCanvas3D::SetBufferBitmap(std::unique_ptr<TBitmap> bitmap) {
    detachBuffer();
    bitmap_ = std::move(bitmap);
}

void TVexCanvas3D::FreeBuffer() {
    detachBuffer();
    bitmap_.reset();
}

TBitmap* TVexCanvas3D::TargetBitmap() const {
    return bitmap_ && canvas_ == &bitmap_->Canvas() ? bitmap_.get() : nullptr;
}

void TVexCanvas3D::detachBuffer() {
    // Drawing must not go on into a picture that is about to be freed.
    if (bitmap_ && canvas_ == &bitmap_->Canvas()) {
        FlushLines();
        canvas_ = nullptr;
        savedClips_ = 0;
    }
}

void TVexCanvas3D::CopyBufferTo(int x, int y, TCanvas& canvas) {
    if (!bitmap_ || bitmap_->Empty()) return;
    // Lines still pending belong in the picture before it is copied.
    if (canvas_) FlushLines();
    const int w = bitmap_->Width(), h = bitmap_->Height();
    canvas.CopyRect(::Bounds(x, y, w, h), bitmap_->Canvas(), Rect(0, 0, w, h));
}
