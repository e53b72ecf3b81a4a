// Transparent drawing: the area under a blend is saved when it begins and blended back over
// what was drawn there when it ends, on the off-screen bitmap in place or through a copy of the
// platform canvas's pixels.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_filters.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"

namespace {

TBitmap* OffscreenBitmap(const TVexCanvas& canvas) {
    const auto* canvas3D = dynamic_cast<const TVexCanvas3D*>(&canvas);
    return canvas3D ? canvas3D->TargetBitmap() : nullptr;
}

// The pixels of r in the bitmap; outside it they are white, as a canvas copy gives them.
TRasterImage CopyFromBitmap(TBitmap& bitmap, const TRect& r) {
    TRasterImage out(r.Width(), r.Height(), 0xFFFFFFFFu);
    const int x0 = std::max(r.Left, 0), x1 = std::min(r.Right, bitmap.Width());
    const int y0 = std::max(r.Top, 0), y1 = std::min(r.Bottom, bitmap.Height());
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = bitmap.ScanLine(y);
        std::uint32_t* dest = &out.At(x0 - r.Left, y - r.Top);
        for (int x = x0; x < x1; ++x)
            *dest++ = row[x] | 0xFF000000u;
    }
    return out;
}

// Blends saved over the pixels of current from (x, y) on: each channel c becomes
// c + t * (saved - c) div 100. A pure white pixel first loses one step of red, so that no
// blended pixel is taken for the white a transparent picture leaves out.
template <class RowOf>
void BlendOver(const TRasterImage& saved, int currentWidth, int currentHeight, int x, int y, int t,
               RowOf rowOf) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int w = std::min(saved.Width, currentWidth - x);
    const int h = std::min(saved.Height, currentHeight - y);
    if (w <= 0 || h <= 0) return;
    const auto mix = [t](int c, int s) { return std::clamp(c + t * (s - c) / 100, 0, 255); };
    for (int row = 0; row < h; ++row) {
        std::uint32_t* dest = rowOf(y + row) + x;
        const std::uint32_t* src = &saved.Pixels[static_cast<std::size_t>(row) * saved.Width];
        for (int i = 0; i < w; ++i) {
            const std::uint32_t c = dest[i], s = src[i];
            int r = (c >> 16) & 0xFF;
            const int g = (c >> 8) & 0xFF, b = c & 0xFF;
            if ((c & 0xFFFFFF) == 0xFFFFFF) r = 254;
            dest[i] = (c & 0xFF000000u) |
                      (static_cast<std::uint32_t>(mix(r, (s >> 16) & 0xFF)) << 16) |
                      (static_cast<std::uint32_t>(mix(g, (s >> 8) & 0xFF)) << 8) |
                      static_cast<std::uint32_t>(mix(b, s & 0xFF));
        }
    }
}

// How far right and down the canvas reaches: its bounds, or while it has none the surface it
// draws on.
TPoint CanvasLimit(const TVexCanvas& canvas) {
    constexpr int kNoLimit = 1 << 30;
    const TRect& bounds = canvas.Bounds();
    if (!bounds.IsEmpty()) return {bounds.Right, bounds.Bottom};
    if (const TBitmap* bitmap = OffscreenBitmap(canvas)) return {bitmap->Width(), bitmap->Height()};
    if (const auto* raster = dynamic_cast<const TRasterCanvas*>(canvas.ReferenceCanvas()))
        return {raster->Width(), raster->Height()};
    return {kNoLimit, kNoLimit};
}

} // namespace

bool TVexCanvas::DrawsIntoMetafile() const {
    return metafiling_ || dynamic_cast<const TRecordingCanvas*>(canvas_) != nullptr;
}

std::unique_ptr<TVexBlend> TVexCanvas::BeginTransparency(const TRect& rect, int percent) {
    transparency_ = percent & 0x7F;
    return std::make_unique<TVexBlend>(*this, rect, transparency_);
}

void TVexCanvas::EndTransparency(std::unique_ptr<TVexBlend> blend) {
    if (blend) blend->DoBlend();
}

// ---- TVexBlend ----------------------------------------------------------------------------------

TVexBlend::TVexBlend(TVexCanvas& canvas, const TRect& rect, int percent)
    : canvas_(canvas), rect_(NormalizeRect(rect)), percent_(percent) {
    rect_.Left = std::max(rect_.Left, 0);
    rect_.Top = std::max(rect_.Top, 0);
    rect_.Right = std::max(rect_.Right, 0);
    rect_.Bottom = std::max(rect_.Bottom, 0);
    if (rect_.Right == rect_.Left) ++rect_.Right;
    if (rect_.Bottom == rect_.Top) ++rect_.Bottom;
    const TPoint limit = CanvasLimit(canvas);
    rect_.Right = std::min(rect_.Right, limit.X);
    rect_.Bottom = std::min(rect_.Bottom, limit.Y);
    if (rect_.IsEmpty() || canvas.DrawsIntoMetafile() || !canvas.ReferenceCanvas()) return;
    if (TBitmap* bitmap = OffscreenBitmap(canvas)) {
        canvas.FlushLines();
        saved_ = CopyFromBitmap(*bitmap, rect_);
    } else {
        try {
            saved_ = canvas.ReferenceCanvas()->CopyPixels(rect_);
        } catch (const ENotSupported&) {
            return; // a canvas without pixels to read (a printer page) draws without blending
        }
    }
    valid_ = true;
}

TVexBlend::~TVexBlend() = default;

void TVexBlend::ApplyFilters(TFilterItems& filters) {
    if (!valid_ || saved_.IsEmpty()) return;
    TBitmap bitmap(saved_.Width, saved_.Height, pf24bit);
    const auto row = [this](int y) {
        return &saved_.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(saved_.Width)];
    };
    const std::size_t bytes = static_cast<std::size_t>(saved_.Width) * sizeof(std::uint32_t);
    for (int y = 0; y < saved_.Height; ++y)
        std::memcpy(bitmap.ScanLine(y), row(y), bytes);
    filters.ApplyToBitmap(bitmap);
    for (int y = 0; y < saved_.Height; ++y)
        std::memcpy(row(y), bitmap.ScanLine(y), bytes);
}

void TVexBlend::DoBlend() {
    if (!valid_ || canvas_.DrawsIntoMetafile()) return;
    const int t = percent_;
    if (TBitmap* bitmap = OffscreenBitmap(canvas_)) {
        canvas_.FlushLines();
        BlendOver(saved_, bitmap->Width(), bitmap->Height(), rect_.Left, rect_.Top, t,
                  [bitmap](int y) { return bitmap->ScanLine(y); });
        return;
    }
    TCanvas* dc = canvas_.ReferenceCanvas();
    if (!dc) return;
    TRasterImage current;
    try {
        current = dc->CopyPixels(rect_);
    } catch (const ENotSupported&) {
        return;
    }
    BlendOver(saved_, current.Width, current.Height, 0, 0, t, [&current](int y) {
        return &current.Pixels[static_cast<std::size_t>(y) * current.Width];
    });
    current.HasAlpha = false;
    dc->DrawImage({rect_.Left, rect_.Top, rect_.Left + current.Width, rect_.Top + current.Height},
                  current);
}
