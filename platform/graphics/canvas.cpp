#include "platform/graphics/canvas.h"

#include <QImage>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/painter_canvas_p.h"
#include "platform/graphics/raster_canvas.h"

TCanvas::TCanvas(int dpiX, int dpiY) : dpiX_(dpiX > 0 ? dpiX : 96), dpiY_(dpiY > 0 ? dpiY : 96) {
    font_.SetPixelsPerInch(dpiY_);
    brush_.OnChange = [this](TBrush& b) {
        bkMode_ = b.Style() == bsSolid ? bmOpaque : bmTransparent;
        bkColor_ = clNone;
    };
}

TCanvas::~TCanvas() = default;

TSize TCanvas::PixelsToMm(int width, int height) const {
    if (dpiX_ <= 0 || dpiY_ <= 0) return {};
    return {static_cast<int>(Round(width * 25.4 / dpiX_)),
            static_cast<int>(Round(height * 25.4 / dpiY_))};
}

void TCanvas::SetPixelsPerInch(int dpiX, int dpiY) {
    dpiX_ = dpiX > 0 ? dpiX : 96;
    dpiY_ = dpiY > 0 ? dpiY : 96;
    font_.SetPixelsPerInch(dpiY_);
}

unsigned TCanvas::SetTextAlign(unsigned align) {
    const unsigned old = textAlign_;
    textAlign_ = align;
    return old;
}

TColor TCanvas::BackgroundColor() const {
    if (bkColor_ != clNone) return bkColor_;
    const TColor rgb = ColorToRGB(brush_.Color());
    return brush_.Style() == bsSolid ? rgb : (~rgb & 0xFFFFFF);
}

int TCanvas::SetTextCharacterExtra(int extra) {
    const int old = charExtra_;
    charExtra_ = extra;
    return old;
}

int TCanvas::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    const int old = polyFillMode_;
    polyFillMode_ = mode;
    return old;
}

TCanvasState TCanvas::State() const {
    return {
        pen_.Data(), brush_.Data(), font_.Data(), bkMode_, static_cast<std::uint8_t>(polyFillMode_),
        bkColor_};
}

void TCanvas::LineTo(int x, int y) {
    ChangeScope scope(*this);
    DrawPolyline(State(), {penPos_, {x, y}});
    penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    ChangeScope scope(*this);
    if (points.size() >= 2) DrawPolyline(State(), points);
}

void TCanvas::LineRun(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    ChangeScope scope(*this);
    if (points.size() >= 2) DrawLineRun(State(), points);
    penPos_ = points.back();
}

void TCanvas::DrawLineRun(const TCanvasState& state, const std::vector<TPoint>& points) {
    std::vector<TPoint> segment(2);
    for (std::size_t i = 1; i < points.size(); ++i) {
        segment[0] = points[i - 1], segment[1] = points[i];
        DrawPolyline(state, segment);
    }
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    ChangeScope scope(*this);
    if (points.size() >= 2) DrawPolygon(State(), points);
}

namespace {
TRect normalized(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}
} // namespace

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::Rectangle, normalized(x1, y1, x2, y2), {}, {});
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::RoundRect, normalized(x1, y1, x2, y2),
              {cornerWidth, cornerHeight}, {});
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::Ellipse, normalized(x1, y1, x2, y2), {}, {});
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::Arc, normalized(x1, y1, x2, y2), {x3, y3}, {x4, y4});
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::Pie, normalized(x1, y1, x2, y2), {x3, y3}, {x4, y4});
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ChangeScope scope(*this);
    DrawShape(State(), TShapeKind::Chord, normalized(x1, y1, x2, y2), {x3, y3}, {x4, y4});
}

void TCanvas::FillRect(const TRect& r) {
    ChangeScope scope(*this);
    if (!r.IsEmpty()) DrawFill(State(), r);
}

void TCanvas::FrameRect(const TRect& r) {
    ChangeScope scope(*this);
    if (r.IsEmpty()) return;
    const TCanvasState state = State();
    DrawFill(state, {r.Left, r.Top, r.Right, r.Top + 1});
    if (r.Height() > 1) DrawFill(state, {r.Left, r.Bottom - 1, r.Right, r.Bottom});
    if (r.Height() > 2) {
        DrawFill(state, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1});
        if (r.Width() > 1) DrawFill(state, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1});
    }
}

void TCanvas::TextOut(int x, int y, std::string_view utf8) {
    TextOutW(x, y, Utf8ToUtf16Lenient(utf8));
}

void TCanvas::TextOutW(int x, int y, std::u16string_view text) {
    ExtTextOut(x, y, 0, nullptr, text, nullptr);
    // With TA_UPDATECP the text call has moved the pen itself.
    if (!(textAlign_ & TA_UPDATECP)) penPos_ = {x + TextExtentW(text).cx, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view utf8) {
    const std::u16string text = Utf8ToUtf16Lenient(utf8);
    unsigned options = ETO_CLIPPED;
    if (brush_.Style() != bsClear) options |= ETO_OPAQUE;
    ExtTextOut(x, y, options, &r, text, nullptr);
}

// Moves (x, y) from the point the alignment names to the top-left of the text's cell, turned
// with the text; with TA_UPDATECP the text starts at the pen, which moves past it.
void AlignTextOrigin(unsigned align, TPoint& penPos, int& x, int& y, int width,
                     const TFontData& font) {
    if (align == (TA_LEFT | TA_TOP)) return;
    if (align & TA_UPDATECP) x = penPos.X, y = penPos.Y;
    const unsigned horizontal = align & TA_CENTER;
    const unsigned vertical = align & TA_BASELINE;
    const double dx = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
    double dy = 0;
    if (vertical == TA_BASELINE || vertical == TA_BOTTOM) {
        const TTextMetric m = TFontMeasurer::ForFont(font)->Metrics();
        dy = vertical == TA_BASELINE ? -m.Ascent : -m.Height;
    }
    const double angle = font.Orientation / 10.0 * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int ox = static_cast<int>(std::lround(dx * c + dy * s));
    const int oy = static_cast<int>(std::lround(-dx * s + dy * c));
    if (align & TA_UPDATECP) {
        // The pen moves to the far end of left- and right-aligned text, not for centred.
        const double move = horizontal == TA_CENTER ? 0 : horizontal == TA_RIGHT ? -width : width;
        penPos = {x + static_cast<int>(std::lround(move * c)),
                  y - static_cast<int>(std::lround(move * s))};
    }
    x += ox;
    y += oy;
}

namespace {

bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u < 0xE000;
}

} // namespace

std::vector<int> TCanvas::OwnAdvances(std::u16string_view text) const {
    std::vector<int> advances(text.size());
    Measurer()->Advances(text, advances.data());
    if (charExtra_ != 0)
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!isLowSurrogate(text[i])) advances[i] += charExtra_;
    return advances;
}

void TCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                         std::u16string_view text, const int* advances) {
    ChangeScope scope(*this);
    std::vector<int> own;
    if (!advances) {
        own = OwnAdvances(text);
        advances = own.data();
    }
    const TCanvasState state = State();
    if (textAlign_ != (TA_LEFT | TA_TOP)) {
        long long width = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            width += advances[i];
        AlignTextOrigin(textAlign_, penPos_, x, y,
                        static_cast<int>(std::clamp<long long>(width, -(1 << 29), 1 << 29)),
                        state.Font);
    }
    DrawText(state, x, y, options, rect, text, advances);
}

std::shared_ptr<const TFontMeasurer> TCanvas::Measurer() const {
    return TFontMeasurer::ForFont(font_.Data());
}

TSize TCanvas::TextExtent(std::string_view utf8) const {
    return TextExtentW(Utf8ToUtf16Lenient(utf8));
}

TSize TCanvas::TextExtentW(std::u16string_view text) const {
    auto m = Measurer();
    int width = m->TextWidth(text);
    if (charExtra_ != 0)
        for (char16_t u : text)
            if (!isLowSurrogate(u)) width += charExtra_;
    return {width, m->Metrics().Height};
}

int TCanvas::TextExtents(std::u16string_view text, int* cumulative) const {
    const std::vector<int> advances = OwnAdvances(text);
    int total = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        cumulative[i] = advances[i], total += advances[i];
    for (std::size_t i = 1; i < text.size(); ++i)
        cumulative[i] += cumulative[i - 1];
    return total;
}

TTextMetric TCanvas::TextMetrics() const {
    return Measurer()->Metrics();
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    if (graphic.Empty()) return;
    graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
    if (!graphic.Empty()) graphic.Draw(*this, r);
}

void TCanvas::DrawImage(const TRect& r, const TRasterImage& image) {
    ChangeScope scope(*this);
    if (!image.IsEmpty() && !r.IsEmpty()) DrawRaster(r, std::make_shared<TRasterImage>(image));
}

void TCanvas::DrawImage(const TRect& r, std::shared_ptr<const TRasterImage> image) {
    ChangeScope scope(*this);
    if (image && !image->IsEmpty() && !r.IsEmpty()) DrawRaster(r, std::move(image));
}

void TCanvas::DrawImagePixels(const TRect& dest, const QImage& image, const TRect& src) {
    ChangeScope scope(*this);
    if (dest.IsEmpty() || src.IsEmpty() || image.isNull()) return;
    if (DrawImageDirect(dest, image, src)) return;
    const QImage part = image.copy(src.Left, src.Top, src.Width(), src.Height())
                            .convertToFormat(QImage::Format_RGB32);
    auto pixels = std::make_shared<TRasterImage>(part.width(), part.height());
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(&pixels->Pixels[static_cast<std::size_t>(y) * part.width()],
                    part.constScanLine(y), static_cast<std::size_t>(part.width()) * 4);
    for (auto& p : pixels->Pixels)
        p |= 0xFF000000u;
    DrawRaster(dest, std::move(pixels));
}

void TCanvas::DrawTransparent(int x, int y, const TBitmap& bitmap, TColor key) {
    StretchDrawTransparent(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap,
                           {0, 0, bitmap.Width(), bitmap.Height()}, key);
}

void TCanvas::StretchDrawTransparent(const TRect& dest, const TBitmap& bitmap, const TRect& src,
                                     TColor key) {
    ChangeScope scope(*this);
    if (dest.IsEmpty() || src.IsEmpty() || bitmap.Empty()) return;
    if (static_cast<long long>(dest.Width()) * dest.Height() > (1LL << 28))
        throw EInvalidArgument("transparent copy of " + std::to_string(dest.Width()) + " x " +
                               std::to_string(dest.Height()) + " is too large");
    const TRasterImage image = bitmap.ToImage();
    const TColor rgb = ColorToRGB(key);
    const std::uint32_t keyPixel = static_cast<std::uint32_t>(GetRValue(rgb)) << 16 |
                                   static_cast<std::uint32_t>(GetGValue(rgb)) << 8 | GetBValue(rgb);
    auto out = std::make_shared<TRasterImage>(dest.Width(), dest.Height(), 0u);
    out->HasAlpha = true;
    for (int y = 0; y < out->Height; ++y) {
        const long long sy = src.Top + static_cast<long long>(y) * src.Height() / out->Height;
        if (sy < 0 || sy >= image.Height) continue;
        for (int x = 0; x < out->Width; ++x) {
            const long long sx = src.Left + static_cast<long long>(x) * src.Width() / out->Width;
            if (sx < 0 || sx >= image.Width) continue;
            const std::uint32_t p =
                image.At(static_cast<int>(sx), static_cast<int>(sy)) & 0xFFFFFFu;
            if (p != keyPixel) out->At(x, y) = p | 0xFF000000u;
        }
    }
    DrawRaster(dest, std::move(out));
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(*this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(*this);
}

TRasterImage TCanvas::CopyPixels(const TRect&) const {
    throw ENotSupported("this canvas has no pixels to copy");
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& src) {
    ChangeScope scope(*this);
    if (src.IsEmpty() || dest.IsEmpty()) return;
    const auto* raster = dynamic_cast<const TRasterCanvas*>(&source);
    const QImage* image = raster ? RasterCanvasImage(*raster) : nullptr;
    // Straight from an opaque source's pixels where src lies within them; a canvas copying
    // onto itself goes through a copy.
    if (image && &source != this && image->format() == QImage::Format_RGB32 && src.Left >= 0 &&
        src.Top >= 0 && src.Right <= image->width() && src.Bottom <= image->height()) {
        DrawImagePixels(dest, *image, src);
        return;
    }
    DrawImage(dest, source.CopyPixels(src));
}

TColor TCanvas::Pixel(int, int) const {
    throw ENotSupported("this canvas has no pixels to read");
}
void TCanvas::SetPixel(int x, int y, TColor color) {
    // Canvases without pixels of their own (windows, printers, recordings) get a one-pixel
    // square of the colour: it scales with the device like any fill and records as one.
    ChangeScope scope(*this);
    TCanvasState state = State();
    state.Brush = TBrushData{};
    state.Brush.Color = ColorToRGB(color);
    DrawFill(state, TRect{x, y, x + 1, y + 1});
}

void TCanvas::SaveClip() {
    Clip(TClipOp::Save, TRegion());
}
void TCanvas::RestoreClip() {
    Clip(TClipOp::Restore, TRegion());
}
void TCanvas::IntersectClipRect(const TRect& r) {
    Clip(TClipOp::Intersect, TRegion(r));
}
void TCanvas::ExcludeClipRect(const TRect& r) {
    Clip(TClipOp::Exclude, TRegion(r));
}
void TCanvas::SelectClipRegion(const TRegion* region) {
    if (region)
        Clip(TClipOp::Replace, *region);
    else
        Clip(TClipOp::Reset, TRegion());
}
void TCanvas::IntersectClipRegion(const TRegion& region) {
    Clip(TClipOp::Intersect, region);
}
void TCanvas::ExcludeClipRegion(const TRegion& region) {
    Clip(TClipOp::Exclude, region);
}
void TCanvas::XorClipRegion(const TRegion& region) {
    Clip(TClipOp::Xor, region);
}
void TCanvas::CombineClipRegion(const TRegion& region, int mode) {
    switch (mode) {
    case RGN_AND:
        Clip(TClipOp::Intersect, region);
        return;
    case RGN_OR:
        Clip(TClipOp::Unite, region);
        return;
    case RGN_XOR:
        Clip(TClipOp::Xor, region);
        return;
    case RGN_DIFF:
        Clip(TClipOp::Exclude, region);
        return;
    case RGN_COPY:
        Clip(TClipOp::Replace, region);
        return;
    default:
        throw EInvalidArgument("unknown clip combination " + std::to_string(mode));
    }
}

void TCanvas::StrokePath(const TPath& path) {
    ChangeScope scope(*this);
    if (!path.IsEmpty()) DrawPath(State(), path, TPathDraw::Stroke);
}
void TCanvas::FillPath(const TPath& path) {
    ChangeScope scope(*this);
    if (!path.IsEmpty()) DrawPath(State(), path, TPathDraw::Fill);
}
void TCanvas::StrokeAndFillPath(const TPath& path) {
    ChangeScope scope(*this);
    if (!path.IsEmpty()) DrawPath(State(), path, TPathDraw::StrokeAndFill);
}
bool TCanvas::GetClipRegion(TRegion&) const {
    return false;
}

void DrawShapeKind(TCanvas& canvas, TShapeKind kind, const TRect& b, TPoint p3, TPoint p4) {
    switch (kind) {
    case TShapeKind::Rectangle:
        canvas.Rectangle(b);
        break;
    case TShapeKind::RoundRect:
        canvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, p3.X, p3.Y);
        break;
    case TShapeKind::Ellipse:
        canvas.Ellipse(b);
        break;
    case TShapeKind::Arc:
        canvas.Arc(b.Left, b.Top, b.Right, b.Bottom, p3.X, p3.Y, p4.X, p4.Y);
        break;
    case TShapeKind::Pie:
        canvas.Pie(b.Left, b.Top, b.Right, b.Bottom, p3.X, p3.Y, p4.X, p4.Y);
        break;
    case TShapeKind::Chord:
        canvas.Chord(b.Left, b.Top, b.Right, b.Bottom, p3.X, p3.Y, p4.X, p4.Y);
        break;
    }
}
