#include "chart/engine/vex_series_shape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"

namespace {

// Pixel corners are stored as doubles: anything beyond the drawable range (or not a number)
// stays at its edge instead of overflowing the integer maths that follows.
int truncPixel(double value) {
    if (std::isnan(value)) return 0;
    const double limit = MaxPixelPos;
    return static_cast<int>(std::clamp(std::trunc(value), -limit, limit));
}

} // namespace

const TTypeInfo& TypeInfoChartShapeStyle() {
    static const TTypeInfo& type = DefineEnumType(
        "TChartShapeStyle",
        {"chasRectangle", "chasCircle", "chasVertLine", "chasHorizLine", "chasTriangle",
         "chasInvertTriangle", "chasLine", "chasDiamond", "chasCube", "chasCross", "chasDiagCross",
         "chasStar", "chasPyramid", "chasInvertPyramid"});
    return type;
}

const TTypeInfo& TypeInfoChartShapeXYStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TChartShapeXYStyle", {"xysPixels", "xysAxis", "xysAxisOrigin"});
    return type;
}

const TTypeInfo& TypeInfoVexVertAlign() {
    static const TTypeInfo& type =
        DefineEnumType("TVexVertAlign", {"vaTop", "vaCenter", "vaBottom"});
    return type;
}

// ---- construction and settings ------------------------------------------------------------------

TChartShape::TChartShape(TComponent* owner) : TChartSeries(owner) {
    SetLimitToVisible(false);
    Brush().StartWithColor(clWhite);
    const TNotifyEvent changed = [this](TObject*) { Repaint(); };
    font_ = std::make_unique<TVexFont>(changed, this);
    gradient_ = std::make_unique<TVexGradient>(changed, this);
    text_ = std::make_unique<TStringList>();
    text_->OnChange = changed;
    SetSeriesColor(Brush().Color());
    AddXY(0, 0, {}, clDefault);
    AddXY(100, 100, {}, clDefault);
}

TChartShape::~TChartShape() = default;

void TChartShape::Assign(const TPersistent* source) {
    if (const auto* s = dynamic_cast<const TChartShape*>(source); s && s != this) {
        alignment_ = s->alignment_;
        font_->Assign(s->font_.get());
        gradient_->Assign(s->gradient_.get());
        roundRectangle_ = s->roundRectangle_;
        style_ = s->style_;
        text_->Assign(*s->text_);
        transparency_ = s->transparency_;
        transparent_ = s->transparent_;
        vertAlign_ = s->vertAlign_;
        xyStyle_ = s->xyStyle_;
    }
    TChartSeries::Assign(source);
}

void TChartShape::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Repaint();
}

void TChartShape::SetFont(const TVexFont* value) {
    font_->Assign(value);
}

void TChartShape::SetGradient(const TVexGradient* value) {
    gradient_->Assign(value);
}

void TChartShape::SetStyle(TChartShapeStyle value) {
    if (style_ == value) return;
    style_ = value;
    Repaint();
}

void TChartShape::SetText(const TStrings* value) {
    if (!value) return;
    bool same = value->Count() == text_->Count();
    for (int i = 0; same && i < value->Count(); ++i)
        same = value->Strings(i) == text_->Strings(i);
    if (!same) text_->Assign(*value);
}

void TChartShape::SetVertAlign(TVexVertAlign value) {
    if (vertAlign_ == value) return;
    vertAlign_ = value;
    Repaint();
}

void TChartShape::SetXYStyle(TChartShapeXYStyle value) {
    if (xyStyle_ == value) return;
    xyStyle_ = value;
    Repaint();
}

void TChartShape::SetSeriesColor(TColor value) {
    TChartSeries::SetSeriesColor(value);
    // A stream holds the brush's own colour, read before this one.
    if (!HasState(csReading)) Brush().SetColor(value);
}

bool TChartShape::AcceptsSource(TComponent* source) const {
    return dynamic_cast<TChartShape*>(source) && TChartSeries::AcceptsSource(source);
}

void TChartShape::CalcZOrder() {
    if (UsesAxes()) TChartSeries::CalcZOrder();
}

double TChartShape::LargestXValue() {
    return xyStyle_ == xysAxisOrigin && Count() > 0 ? XValueAt(0) : TChartSeries::LargestXValue();
}

double TChartShape::LargestYValue() {
    return xyStyle_ == xysAxisOrigin && Count() > 0 ? YValueAt(0) : TChartSeries::LargestYValue();
}

double TChartShape::SmallestXValue() {
    return xyStyle_ == xysAxisOrigin && Count() > 0 ? XValueAt(0) : TChartSeries::SmallestXValue();
}

double TChartShape::SmallestYValue() {
    return xyStyle_ == xysAxisOrigin && Count() > 0 ? YValueAt(0) : TChartSeries::SmallestYValue();
}

// ---- corners ------------------------------------------------------------------------------------

void TChartShape::ensurePoint(int index) {
    while (Count() <= index)
        AddXY(0, 0);
}

double TChartShape::corner(int index, bool isX) {
    ensurePoint(index);
    return isX ? XValues().ValueAt(index) : YValues().ValueAt(index);
}

void TChartShape::setCorner(int index, bool isX, double value) {
    ensurePoint(index);
    (isX ? XValues() : YValues()).SetValueAt(index, value);
    SetManualData(true);
    Repaint();
}

TRect TChartShape::FigureRect() const {
    if (Count() < 2) return {};
    const double x0 = XValueAt(0), y0 = YValueAt(0), x1 = XValueAt(1), y1 = YValueAt(1);
    switch (xyStyle_) {
    case xysPixels:
        return {truncPixel(x0), truncPixel(y0), truncPixel(x1), truncPixel(y1)};
    case xysAxis:
        if (!GetHorizAxis() || !GetVertAxis()) return {};
        return {CalcXPos(0), CalcYPos(0), CalcXPos(1), CalcYPos(1)};
    case xysAxisOrigin: {
        if (!GetHorizAxis() || !GetVertAxis()) return {};
        const int left = CalcXPos(0), top = CalcYPos(0);
        return {left, top, ClampPixel(static_cast<long long>(left) + truncPixel(x1)),
                ClampPixel(static_cast<long long>(top) + truncPixel(y1))};
    }
    }
    return {};
}

TRect TChartShape::FigureBounds() const {
    TRect r = NormalizeRect(FigureRect());
    if (r.Bottom == r.Top) ++r.Bottom;
    if (r.Right == r.Left) ++r.Right;
    return r;
}

bool TChartShape::drawsIn3D() const {
    TCustomAxisPanel* chart = ParentChart();
    return xyStyle_ != xysPixels && chart && chart->View3D();
}

// ---- drawing ------------------------------------------------------------------------------------

void TChartShape::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (valueIndex != 0 || Count() != 2 || !chart || !chart->Canvas()) return;
    const TRect bounds = FigureBounds();
    if (!RectsIntersect(bounds, chart->PlotRect())) return;
    TCanvas3D& canvas = *chart->Canvas();
    const bool is3D = drawsIn3D();
    const TTransparencyScope blend(
        canvas, is3D ? canvas.ProjectRectBounds(bounds, MiddleZ()) : bounds, transparency_);
    PaintFigure(is3D, style_ == chasLine ? FigureRect() : bounds);
    PaintFigureText(bounds);
}

void TChartShape::PaintFigure(bool is3D, const TRect& r) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    canvas.AssignVisiblePen(Pen());
    if (transparent_) {
        canvas.Brush().SetStyle(bsClear);
    } else if (Brush().Color() == clDefault) {
        canvas.AssignBrushColor(Brush(), chart->PaletteColor(chart->SeriesList().IndexOf(this)),
                                SeriesColor());
    } else {
        canvas.AssignBrushColor(Brush(), Brush().Color(), SeriesColor());
    }
    canvas.SetBackgroundMode(Brush().Color() == clNone ? kBackTransparent : kBackOpaque);

    int cx = 0, cy = 0;
    RectMiddle(r, cx, cy);
    const int z = MiddleZ();
    if (!transparent_ && gradient_->Visible() &&
        (style_ == chasRectangle || style_ == chasCircle)) {
        const TRect area = is3D ? canvas.ProjectRect(r, z) : r;
        if (style_ == chasCircle) {
            canvas.ClipEllipse(area);
            gradient_->Draw(canvas, area);
            canvas.ResetClip();
        } else {
            gradient_->Draw(canvas, area);
        }
        canvas.Brush().SetStyle(bsClear);
    }

    const TPoint lt{r.Left, r.Top}, rt{r.Right, r.Top}, lb{r.Left, r.Bottom}, rb{r.Right, r.Bottom};
    const auto cross = [&] {
        if (is3D) {
            canvas.VerticalLineAtDepth(cx, r.Top, r.Bottom, z);
            canvas.HorizontalLineAtDepth(r.Left, r.Right, cy, z);
        } else {
            canvas.VerticalLine(cx, r.Top, r.Bottom + 1);
            canvas.HorizontalLine(r.Left, r.Right + 1, cy);
        }
    };
    const auto diagCross = [&] {
        if (is3D) {
            canvas.LineAtDepthP(lt, rb, z);
            canvas.LineAtDepthP(lb, rt, z);
        } else {
            canvas.Line(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
            canvas.Line(r.Left, r.Bottom, r.Right + 1, r.Top - 1);
        }
    };
    const auto polygon = [&](TPoint a, TPoint b, TPoint c) {
        if (is3D) {
            canvas.TriangleAtDepth(a, b, c, z);
        } else {
            const TPoint p[3] = {a, b, c};
            canvas.Polygon(p, 2);
        }
    };

    switch (style_) {
    case chasRectangle:
        if (is3D)
            canvas.RectangleAtDepth(r, z);
        else if (roundRectangle_)
            canvas.RoundRectR(r, 12, 12);
        else
            canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        break;
    case chasCircle:
        if (is3D)
            canvas.EllipseAtDepthR(r, z);
        else
            canvas.EllipseR(r);
        break;
    case chasVertLine:
        if (is3D)
            canvas.VerticalLineAtDepth(cx, r.Top, r.Bottom, z);
        else
            canvas.VerticalLine(cx, r.Top, r.Bottom);
        break;
    case chasHorizLine:
        if (is3D)
            canvas.HorizontalLineAtDepth(r.Left, r.Right, cy, z);
        else
            canvas.HorizontalLine(r.Left, r.Right + 1, cy);
        break;
    case chasTriangle:
        polygon(lb, {cx, r.Top}, rb);
        break;
    case chasInvertTriangle:
        polygon(lt, {cx, r.Bottom}, rt);
        break;
    case chasLine:
        if (is3D)
            canvas.LineAtDepthP(lt, rb, z);
        else
            canvas.LinePoints(lt, rb);
        break;
    case chasDiamond: {
        const TPoint p[4] = {{r.Left, cy}, {cx, r.Top}, {r.Right, cy}, {cx, r.Bottom}};
        if (is3D)
            canvas.QuadAtDepthR(p, z);
        else
            canvas.Polygon(p, 3);
        break;
    }
    case chasCube:
        if (is3D)
            canvas.CuboidR(r, StartZ(), EndZ(), !transparent_);
        else
            canvas.Rectangle(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
        break;
    case chasCross:
        cross();
        break;
    case chasDiagCross:
        diagCross();
        break;
    case chasStar:
        cross();
        diagCross();
        break;
    case chasPyramid:
        if (is3D)
            canvas.Pyramid(true, r.Left, r.Top, r.Right, r.Bottom, StartZ(), EndZ(), !transparent_);
        else
            polygon(lb, {cx, r.Top}, rb);
        break;
    case chasInvertPyramid:
        if (is3D)
            canvas.Pyramid(true, r.Left, r.Bottom, r.Right, r.Top, StartZ(), EndZ(), !transparent_);
        else
            polygon(lt, {cx, r.Bottom}, rt);
        break;
    }
}

void TChartShape::PaintFigureText(const TRect& r) {
    TCustomAxisPanel* chart = ParentChart();
    const int n = text_->Count();
    if (n == 0 || !chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    // Text in the fill's own colour would vanish: it is drawn in a copy of the font in black,
    // or in white when it is black itself (the setting stays as it is).
    std::unique_ptr<TVexFont> contrast;
    TVexFont* font = font_.get();
    if (Brush().Color() == font_->Color()) {
        contrast = std::make_unique<TVexFont>();
        contrast->Assign(font_.get());
        contrast->SetColor(font_->Color() == clBlack ? clWhite : clBlack);
        font = contrast.get();
    }
    canvas.AssignFont(*font);
    const int h = canvas.FontHeight();
    int cx = 0, cy = 0;
    RectMiddle(r, cx, cy);
    int y = r.Top;
    if (vertAlign_ == vvaCenter)
        y = cy - RoundToInt(n * static_cast<double>(h) / 2);
    else if (vertAlign_ == vvaBottom)
        y = r.Bottom - n * h;
    canvas.SetBackgroundMode(kBackTransparent);
    canvas.SetTextAlignment(0);
    const int penWidth = Pen().Width();
    const bool atDepth = drawsIn3D();
    for (int i = 0; i < n; ++i) {
        const std::string& line = text_->Strings(i);
        const int w = canvas.TextWidth(line);
        int x = cx - w / 2;
        if (alignment_ == taLeftJustify)
            x = r.Left + penWidth + 4;
        else if (alignment_ == taRightJustify)
            x = r.Right - penWidth - w - 4;
        if (atDepth)
            canvas.TextOutAtDepth(x, y, StartZ(), line);
        else
            canvas.TextOut(x, y, line);
        y += h;
    }
}

void TChartShape::DrawLegendShape(int index, const TRect& rect) {
    (void)index;
    PaintFigure(false, rect);
}

// ---- clicks -------------------------------------------------------------------------------------

int TChartShape::ClickedPoint(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || Count() < 2) return -1;
    if (chart->View3D() && chart->Canvas()) chart->Canvas()->UnprojectPoint(x, y, StartZ());
    const TPoint p{x, y};
    const TRect raw = FigureRect();
    // The figure is drawn over the normalised rectangle; only the line keeps its direction.
    const TRect r = NormalizeRect(raw);
    int cx = 0, cy = 0;
    RectMiddle(r, cx, cy);
    bool hit = false;
    switch (style_) {
    case chasCircle:
        hit = PointInEllipse(p, r);
        break;
    case chasVertLine:
        hit = PointInLine(p, cx, r.Top, cx, r.Bottom);
        break;
    case chasHorizLine:
        hit = PointInLine(p, r.Left, cy, r.Right, cy);
        break;
    case chasTriangle:
    case chasPyramid:
        hit = PointInTriangle(p, r.Left, r.Right, r.Top, r.Bottom);
        break;
    case chasInvertTriangle:
    case chasInvertPyramid:
        hit = PointInTriangle(p, r.Left, r.Right, r.Bottom, r.Top);
        break;
    case chasLine:
        hit = PointInLine(p, raw.Left, raw.Top, raw.Right, raw.Bottom);
        break;
    case chasDiamond: {
        const TPoint poly[4] = {{r.Left, cy}, {cx, r.Top}, {r.Right, cy}, {cx, r.Bottom}};
        hit = PointInPolygon(p, poly, 3);
        break;
    }
    default:
        hit = x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
        break;
    }
    return hit ? 0 : -1;
}

// ---- sample values and gallery ------------------------------------------------------------------

void TChartShape::AddRandomPoints(int count, bool onlyMandatory) {
    (void)onlyMandatory;
    const TSampleRange range = SampleRange(std::max(count, 2));
    if (range.step == 0) {
        AddXY(0, 0);
        AddXY(100, 100);
        return;
    }
    // The middle half of the sample area, so the figure sits inside whatever else is shown.
    const double width = range.step * (std::max(count, 2) - 1);
    AddXY(range.x0 + width / 4, range.minimum + range.span / 4);
    AddXY(range.x0 + width * 3 / 4, range.minimum + range.span * 3 / 4);
}

void TChartShape::FillSubGallery(const std::function<void(const std::string&)>& addItem) const {
    for (TChartMessage id :
         {msgNormal, msgRectangle, msgVerticalLine, msgHorizontalLine, msgEllipse, msgDownTriangle,
          msgLineShape, msgDiamond, msgCube, msgCross, msgDiagonalCross, msgStar, msgPyramid,
          msgInvertedPyramid, msgHollow})
        addItem(ChartMessages()[id]);
}

void TChartShape::ApplySubGalleryStyle(int index) {
    static constexpr TChartShapeStyle kStyles[] = {
        chasRectangle, chasVertLine, chasHorizLine,    chasCircle, chasInvertTriangle,
        chasLine,      chasDiamond,  chasCube,         chasCross,  chasDiagCross,
        chasStar,      chasPyramid,  chasInvertPyramid};
    if (index >= 1 && index <= 13)
        SetStyle(kStyles[index - 1]);
    else if (index == 14)
        SetTransparent(!transparent_);
}

void TChartShape::PrepareForGallery(bool enabled) {
    TChartSeries::PrepareForGallery(enabled);
    font_->SetColor(enabled ? TColor(0x00FFFF) : TColor(0x808080));
    font_->SetStyle({fsBold});
    font_->SetSize(12);
    text_->Clear();
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->SeriesCount() > 1 && chart->SeriesAt(1) == this) {
        SetStyle(chasCircle);
        text_->Add("123");
    } else {
        SetStyle(chasTriangle);
        text_->Add("abc");
    }
    Brush().SetColor(enabled ? clDefault : TColor(0xC0C0C0));
}

// ---- published table and module -----------------------------------------------------------------

void TChartShape::RegisterProperties(TClassBuilder<TChartShape>& b) {
    using C = TChartShape;
    b.Add("Style", TypeInfoChartShapeStyle(), &C::Style, &C::SetStyle).Default(chasCircle);
    b.Add("XYStyle", TypeInfoChartShapeXYStyle(), &C::XYStyle, &C::SetXYStyle).Default(xysAxis);
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taCenter);
    b.Add("VertAlign", TypeInfoVexVertAlign(), &C::VertAlign, &C::SetVertAlign).Default(vvaCenter);
    b.Add(
        "Text", TypeInfoOfClass(TStrings::StaticClass()),
        [](C& c) { return static_cast<TStrings*>(&c.Text()); },
        [](C& c, TStrings* value) { c.SetText(value); });
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](C& c) { return &c.Font(); },
        [](C& c, TVexFont* value) { c.SetFont(value); });
    b.Add(
        "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
        [](C& c) { return &c.Gradient(); },
        [](C& c, TVexGradient* value) { c.SetGradient(value); });
    b.Add("RoundRectangle", &C::RoundRectangle, &C::SetRoundRectangle).Default(false);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    b.Add("Transparency", TypeInfoVexTransparency(), &C::Transparency, &C::SetTransparency)
        .Default(0);
    // The corners travel with the points ("Data"), never as properties of their own.
    b.Add(
         "X0", [](C& c) { return c.X0(); }, [](C& c, double v) { c.SetX0(v); })
        .Stored(false);
    b.Add(
         "Y0", [](C& c) { return c.Y0(); }, [](C& c, double v) { c.SetY0(v); })
        .Stored(false);
    b.Add(
         "X1", [](C& c) { return c.X1(); }, [](C& c, double v) { c.SetX1(v); })
        .Stored(false);
    b.Add(
         "Y1", [](C& c) { return c.Y1(); }, [](C& c, double v) { c.SetY1(v); })
        .Stored(false);
}

void InitializeShapeSeriesModule() {
    RegisterClasses<TChartShape>();
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TChartShape::StaticClass(), m[msgShape], m[msgStandard], 2);
}

void FinalizeShapeSeriesModule() {
    UnRegisterClass(TChartShape::StaticClass());
}
