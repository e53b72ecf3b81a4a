#include "chart/canvas/vex_canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

// ---- TVexCanvas: the base operations ----------------------------------------------------------

TVexCanvas::TVexCanvas() = default;

TVexCanvas::~TVexCanvas() {
    if (canvas_) FlushLines();
    if (font_) font_->ReleaseFrom(this);
}

void TVexCanvas::ForgetFont(const TVexFont* font) {
    if (font_ == font) font_ = nullptr;
}

void TVexCanvas::AttachCanvas(TCanvas& canvas) {
    if (canvas_) FlushLines();
    // Clips saved on the previous target stay with it.
    if (canvas_ != &canvas) savedClips_ = 0;
    canvas_ = &canvas;
}

void TVexCanvas::FlushLines() const {
    if (run_.size() >= 2) {
        // The pen may have moved on since the run ended.
        const TPoint penPos = canvas_->PenPos();
        TPen& pen = canvas_->Pen();
        if (pen.Data() == runPen_) {
            canvas_->LineRun(run_);
        } else {
            const TPenData current = pen.Data();
            pen.SetData(runPen_);
            canvas_->LineRun(run_);
            pen.SetData(current);
        }
        canvas_->SetPenPos(penPos);
    }
    run_.clear();
}

void TVexCanvas::ResetState() {
    TPenData pen;
    pen.Color = clBlack;
    Pen().SetData(pen);
    TBrushData brush;
    brush.Color = clWhite;
    Brush().SetData(brush);
    TFontData font;
    font.Color = clBlack;
    font.Charset = DEFAULT_CHARSET;
    font.Name = ChartDefaultFontName().empty() ? font.Name : ChartDefaultFontName();
    Font().SetData(font);
    Font().SetSize(ChartDefaultFontSize());
    transparency_ = 0;
    if (font_) font_->ReleaseFrom(this);
    font_ = nullptr;
    SetBackgroundColor(clWhite);
    SetBackgroundMode(kBackTransparent);
    SetTextAlignment(TA_LEFT | TA_TOP);
}

void TVexCanvas::SelectPen(const TPen& pen, TColor color) {
    if (IsMonochrome()) color = clBlack;
    const auto* chartPen = dynamic_cast<const TChartPen*>(&pen);
    if (chartPen && !chartPen->Visible()) {
        Pen().SetStyle(psClear);
        return;
    }
    if (chartPen && CanvasServices().NTFamily && !HandlesFullRotation()) {
        TPenData data = chartPen->Data();
        data.Color = color;
        if (chartPen->SmallDots()) {
            // One-pixel dots: every other pixel, or a dot and a gap of SmallSpace + 1.
            data.Width = 1;
            if (chartPen->SmallSpace() <= 0) {
                data.Style = psAlternate;
                data.Dashes.clear();
            } else {
                // A one-pixel dash, not a zero-length one: the platform starts a pattern that
                // begins with a zero-length dash at its gap, so the first dot would be lost.
                data.Style = psUserStyle;
                data.EndCap = pecFlat;
                data.Dashes = {1, chartPen->SmallSpace()};
            }
        } else if (data.Width >= 2) {
            switch (chartPen->EndStyle()) {
            case esRound:
                data.EndCap = pecRound, data.JoinStyle = pjsRound;
                break;
            case esSquare:
                data.EndCap = pecSquare, data.JoinStyle = pjsBevel;
                break;
            case esFlat:
                data.EndCap = pecFlat, data.JoinStyle = pjsMiter;
                break;
            }
        }
        Pen().SetData(data);
        return;
    }
    Pen().Assign(pen);
    Pen().SetColor(color);
}

void TVexCanvas::ArcByAngles(int left, int top, int right, int bottom, double startAngle,
                             double endAngle) {
    const int hw = (right - left) / 2, hh = (bottom - top) / 2;
    const int cx = left + hw, cy = top + hh;
    constexpr double kRad = 3.14159265358979323846 / 180;
    auto at = [&](double a) {
        return TPoint{cx + static_cast<int>(Round(std::cos(a * kRad) * hw)),
                      cy - static_cast<int>(Round(std::sin(a * kRad) * hh))};
    };
    const TPoint s = at(startAngle), e = at(endAngle);
    ArcByPoints(left, top, right, bottom, s.X, s.Y, e.X, e.Y);
}

void TVexCanvas::BevelFrame(TRect& rect, TColor topLeftColor, int width, TColor bottomRightColor) {
    Pen().SetWidth(1);
    Pen().SetStyle(psSolid);
    --rect.Right;
    --rect.Bottom;
    int ring = 0;
    // Once the rings meet in the middle there is nothing left to frame: further rings would
    // cross over and reach outside the rectangle, and a huge width would never end.
    for (; ring < width && rect.Left <= rect.Right && rect.Top <= rect.Bottom; ++ring) {
        Pen().SetColor(topLeftColor);
        const TPoint topLeft[] = {
            {rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        Polyline(topLeft, 2);
        Pen().SetColor(bottomRightColor);
        const TPoint bottomRight[] = {
            {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
        Polyline(bottomRight, 2);
        ++rect.Left, ++rect.Top, --rect.Right, --rect.Bottom;
    }
    // The caller's rectangle still comes back shrunk by the whole width.
    const long long rest = width - ring;
    if (rest > 0) {
        const auto held = [](long long v) {
            return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
        };
        rect.Left = held(rect.Left + rest);
        rect.Top = held(rect.Top + rest);
        rect.Right = held(rect.Right - rest);
        rect.Bottom = held(rect.Bottom - rest);
    }
    ++rect.Right;
    ++rect.Bottom;
}

bool TVexCanvas::HasVisibleShadow() const {
    return font_ && font_->HasShadow() && font_->Shadow()->Visible();
}

namespace {
// An extent plus the size of a shadow, held to the int range (a stored shadow may be any size).
int PlusShadow(int extent, int shadowSize) {
    const long long sum = static_cast<long long>(extent) + std::llabs(shadowSize);
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}
} // namespace

int TVexCanvas::TextWidth(const std::string& text) {
    const int w = Dc().TextWidth(text);
    return HasVisibleShadow() ? PlusShadow(w, font_->Shadow()->HorizSize()) : w;
}

int TVexCanvas::LineHeight() const {
    TCanvas& dc = Dc();
    const TFontData& font = dc.Font().Data();
    if (lineHeight_ < 0 || !(font == lineHeightFont_)) {
        lineHeightFont_ = font;
        lineHeight_ = dc.TextHeight("W");
    }
    return lineHeight_;
}

int TVexCanvas::TextHeight(const std::string& text) {
    (void)text; // one line of any text is as high as the font
    const int h = LineHeight();
    return HasVisibleShadow() ? PlusShadow(h, font_->Shadow()->VertSize()) : h;
}

int TVexCanvas::WideTextWidth(const std::u16string& text) {
    const int w = Dc().TextExtentW(text).cx;
    return HasVisibleShadow() ? PlusShadow(w, font_->Shadow()->HorizSize()) : w;
}

int TVexCanvas::WideTextHeight(const std::u16string& text) {
    (void)text;
    const int h = LineHeight();
    return HasVisibleShadow() ? PlusShadow(h, font_->Shadow()->VertSize()) : h;
}

void TVexCanvas::ClipRegion(const TRegion& region, int mode) {
    Dc().SaveClip();
    ++savedClips_;
    Dc().CombineClipRegion(region, mode);
}

void TVexCanvas::ClipRoundRectangle(const TRect& rect, int cornerSize) {
    ClipRegion(TRegion::FromRoundRect(rect, cornerSize, cornerSize), RGN_AND);
}

void TVexCanvas::ClipEllipse(const TRect& rect, bool exclusive) {
    if (exclusive)
        Dc().CombineClipRegion(TRegion::FromEllipse(rect), RGN_XOR);
    else
        ClipRegion(TRegion::FromEllipse(rect), RGN_AND);
}

void TVexCanvas::ClipPolygon(const TPoint* points, int count, bool exclude) {
    std::vector<TPoint> pts;
    if (points && count > 0) pts.assign(points, points + count);
    ClipRegion(TRegion::FromPolygon(pts, ALTERNATE), exclude ? RGN_DIFF : RGN_AND);
}

void TVexCanvas::HorizontalLine(int x0, int x1, int y) {
    MoveTo(x0, y);
    LineTo(x1, y);
}

void TVexCanvas::VerticalLine(int x, int y0, int y1) {
    MoveTo(x, y0);
    LineTo(x, y1);
}

void TVexCanvas::Line(int x0, int y0, int x1, int y1) {
    MoveTo(x0, y0);
    LineTo(x1, y1);
}

void TVexCanvas::PolygonGradient(const TPoint* points, int lastIndex,
                                 const TCustomVexGradient& gradient) {
    if (!points || lastIndex < 0) return;
    ClipPolygon(points, lastIndex + 1, false);
    gradient.Draw(*this, FillBoundsOfPoints(points, lastIndex + 1));
    ResetClip();
    if (Pen().Style() != psClear) {
        const TBrushStyle style = Brush().Style();
        Brush().SetStyle(bsClear);
        Polygon(points, lastIndex);
        Brush().SetStyle(style);
    }
}

void TVexCanvas::AssignBrush(const TChartBrush& brush, TColor color) {
    AssignBrushColor(brush, color, brush.Color());
}

void TVexCanvas::AssignBrushColor(const TChartBrush& brush, TColor color, TColor backColor) {
    if (IsMonochrome()) color = clWhite;
    auto& chartBrush = const_cast<TChartBrush&>(brush);
    const TGraphic* graphic = chartBrush.HasImage() ? chartBrush.Image()->Graphic() : nullptr;
    if ((graphic && !graphic->Empty()) || brush.Bitmap()) {
        if (graphic && !graphic->Empty())
            Brush().SetBitmap(std::make_shared<const TRasterImage>(graphic->ToImage()));
        else
            Brush().SetBitmap(std::make_shared<const TRasterImage>(*brush.Bitmap()));
        Font().SetColor(color);
        SetBackgroundMode(kBackOpaque);
        SetBackgroundColor(backColor);
        return;
    }
    if (Brush().Bitmap()) Brush().ClearBitmap();
    if (Brush().Color() != color) Brush().SetColor(color);
    if (Brush().Style() != brush.Style()) Brush().SetStyle(brush.Style());
    if (backColor == clNone) {
        SetBackgroundMode(kBackTransparent);
    } else {
        SetBackgroundMode(kBackOpaque);
        SetBackgroundColor(backColor);
    }
}

void TVexCanvas::AssignFont(TVexFont& font) {
    font.SetPixelsPerInch(Font().PixelsPerInch());
    Font().Assign(static_cast<const TFont&>(font));
    // Held to the int range: a wild zoom gives the largest font, not a wrapped size.
    if (fontZoom_ != 100) Font().SetSize(RoundToInt(Font().Size() * fontZoom_ / 100));
    if (IsMonochrome()) Font().SetColor(clBlack);
    if (Dc().TextCharacterExtra() != font.InterCharSize())
        Dc().SetTextCharacterExtra(font.InterCharSize());
    // The font knows every canvas holding it, so none keeps it once it is freed, and the
    // canvas leaves the font it held, so no font outlives it pointing here.
    if (font_ && font_ != &font) font_->ReleaseFrom(this);
    font_ = &font;
    font.SelectOn(this);
}

void TVexCanvas::DarkenBrush(TColor color, int amount) {
    const TColor dark = DarkerColor(color, amount);
    if (Brush().Style() != bsSolid)
        SetBackgroundColor(dark);
    else
        Brush().SetColor(dark);
}

TRect TVexCanvas::TextRectAt(int x, int y, const std::string& text) const {
    const TSize size = Dc().TextExtent(text);
    const unsigned align = Dc().TextAlign();
    if ((align & TA_CENTER) == TA_CENTER)
        x -= size.cx / 2;
    else if (align & TA_RIGHT)
        x -= size.cx;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= Dc().TextMetrics().Ascent;
    else if (align & TA_BOTTOM)
        y -= size.cy;
    return {x, y, x + size.cx, y + size.cy};
}
