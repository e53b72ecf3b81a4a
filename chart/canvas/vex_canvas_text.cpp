// TVexCanvas3D: text with the chart font's shadow, outline, gradient and picture, and rotated
// text.

#include <algorithm>
#include <climits>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_standard_filters.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

void TVexCanvas3D::TextOut(int x, int y, const std::string& text) {
    TVexFont* font = font_;
    if (HasVisibleShadow()) {
        TVexShadow& shadow = *font->Shadow();
        const int hs = shadow.HorizSize(), vs = shadow.VertSize();
        if (hs != 0 || vs != 0) {
            // Held to half the int range, as text positions are elsewhere: a stored shadow may
            // be any size, and the text's own extent still has to fit past it.
            const auto moved = [](int p, long long by) {
                return static_cast<int>(std::clamp<long long>(p + by, INT_MIN / 2, INT_MAX / 2));
            };
            int sx = x, sy = y;
            if (hs >= 0)
                sx = moved(x, hs);
            else
                x = moved(x, -static_cast<long long>(hs));
            if (vs >= 0)
                sy = moved(y, vs);
            else
                y = moved(y, -static_cast<long long>(vs));
            // The smooth blur works on the off-screen bitmap, so only a view drawn on it has it.
            TBitmap* buffer = TargetBitmap();
            const bool blur = shadow.Smooth() && shadow.SmoothBlur() > 0 && buffer;
            TRect r;
            if (shadow.Transparency() > 0 || blur) {
                // The bottom bit is left out: the rectangle hangs from sy.
                const unsigned align = Dc().TextAlign();
                Dc().SetTextAlign(align & ~unsigned(TA_BOTTOM));
                r = TextRectAt(sx, sy, text);
                Dc().SetTextAlign(align);
            }
            std::unique_ptr<TVexBlend> blend;
            if (shadow.Transparency() > 0) blend = BeginTransparency(r, shadow.Transparency());
            const TColor color = Font().Color();
            Font().SetColor(shadow.Color());
            Dc().TextOut(sx, sy, text);
            Font().SetColor(color);
            if (blur) {
                TBlurFilter filter(nullptr);
                filter.SetSteps(shadow.SmoothBlur());
                filter.SetAmount(1);
                const TRect area{std::max(r.Left - 1, 0), std::max(r.Top, 0),
                                 std::min(r.Right, buffer->Width() - 1),
                                 std::min(r.Bottom, buffer->Height() - 1)};
                if (area.Left <= area.Right && area.Top <= area.Bottom)
                    filter.ApplyToRect(*buffer, area);
                SetBackgroundMode(kBackTransparent);
            }
            if (blend) EndTransparency(std::move(blend));
        }
    }
    if (font && font->Color() != clNone && Font().Color() != font->Color() && !IsMonochrome())
        Font().SetColor(font->Color());
    const bool outline = font && font->HasOutLine() && font->OutLine()->Visible();
    const bool gradient = font && font->HasGradient() && font->Gradient()->Visible();
    const bool picture = font && font->HasPicture() && !font->Picture()->Empty();
    if (outline || gradient || picture)
        drawOutlinedText(x, y, text);
    else if (!font || font->Color() != clNone)
        Dc().TextOut(x, y, text);
}

void TVexCanvas3D::drawOutlinedText(int x, int y, const std::string& text) {
    TVexFont& font = *font_;
    const bool outline = font.HasOutLine() && font.OutLine()->Visible();
    if (outline)
        AssignVisiblePen(*font.OutLine());
    else
        Pen().SetStyle(psClear);
    TBrushData brush;
    brush.Color = font.Color();
    brush.Style = font.Color() == clNone ? bsClear : bsSolid;
    Brush().SetData(brush);
    SetBackgroundMode(kBackTransparent);
    const TRect textRect = TextRectAt(x, y, text);
    TPath path = Dc().TextPath(x, y, text);
    bool filled = brush.Style == bsSolid;
    if (font.HasGradient() && font.Gradient()->Visible()) {
        TVexFontGradient& g = *font.Gradient();
        const TPath clip = g.Outline() ? Dc().WidenPath(path) : path;
        ClipRegion(TRegion::FromPath(clip), RGN_AND);
        g.Draw(*this, textRect);
        ResetClip();
        if (g.Outline()) return;
        Brush().SetStyle(bsClear);
        filled = false;
    } else if (font.HasPicture() && !font.Picture()->Empty()) {
        ClipRegion(TRegion::FromPath(path), RGN_AND);
        if (const TGraphic* graphic = font.Picture()->Filtered()) StretchDraw(textRect, graphic);
        ResetClip();
        Brush().SetStyle(bsClear);
        filled = false;
    }
    if (!outline) return;
    if (filled)
        Dc().StrokeAndFillPath(path);
    else
        Dc().StrokePath(path);
}

void TVexCanvas3D::RotatedTextOut(int x, int y, const std::string& text, double angle) {
    while (angle > 360)
        angle -= 360;
    Brush().SetStyle(bsClear);
    const TFontData saved = Font().Data();
    TFontData rotated = saved;
    rotated.Orientation = static_cast<int>(Round(angle * 10));
    if (zoomText_ && zoom_ != 1) {
        // Held to the largest font: beyond it the height in pixels no longer fits an int.
        const int size = std::clamp(RoundToInt(Font().Size() * zoom_), 1, kMaxFontPoints);
        rotated.Height = -MulDiv(size, Font().PixelsPerInch(), 72);
    }
    Font().SetData(rotated);
    TextOut(x, y, text);
    Font().SetData(saved);
}
