#include "chart/engine/vex_series_pointer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series.h"
#include "platform/core/properties.h"

namespace {

bool isTriangle(TSeriesPointerStyle style) {
    return style == psTriangle || style == psDownTriangle;
}

// The corners of the styles drawn as polygons, flat; empty for the others.
std::vector<TPoint> polygonOf(TSeriesPointerStyle style, int x, int y, int hSize, int vSize) {
    const int l = x - hSize, r = x + hSize, t = y - vSize, b = y + vSize;
    switch (style) {
    case psTriangle:
    case psDownTriangle: {
        const int v = style == psDownTriangle ? -vSize : vSize;
        return {{l, y + v}, {r, y + v}, {x, y - v}};
    }
    case psDiamond:
        return {{l, y}, {x, t}, {r, y}, {x, b}};
    case psLeftTriangle:
        return {{l, y}, {r, b}, {r, t}};
    case psRightTriangle:
        return {{r, y}, {l, b}, {l, t}};
    case psHexagon: {
        const int h = vSize / 2;
        return {{x, t}, {r, y - h}, {r, y + h}, {x, b}, {l, y + h}, {l, y - h}};
    }
    default:
        return {};
    }
}

std::vector<TPoint> projected(const TCanvas3D& canvas, std::vector<TPoint> points, int z) {
    for (TPoint& p : points)
        p = canvas.ProjectPoint(p.X, p.Y, z);
    return points;
}

int lastIndex(const std::vector<TPoint>& points) {
    return static_cast<int>(points.size()) - 1;
}

} // namespace

const TTypeInfo& TypeInfoSeriesPointerStyle() {
    static const TTypeInfo& type = DefineEnumType(
        "TSeriesPointerStyle", {"psRectangle", "psCircle", "psTriangle", "psDownTriangle",
                                "psCross", "psDiagCross", "psStar", "psDiamond", "psSmallDot",
                                "psNothing", "psLeftTriangle", "psRightTriangle", "psHexagon"});
    return type;
}

const TTypeInfo& TypeInfoArrowHeadStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TArrowHeadStyle", {"ahNone", "ahLine", "ahSolid"});
    return type;
}

// ---- the pointer --------------------------------------------------------------------------------

TSeriesPointer::TSeriesPointer(TChartSeries* series) : TVexCustomShapeBrushPen(nullptr) {
    gradient_ = std::make_unique<TVexGradient>(ChangeHandler(), this);
    shadow_ = std::make_unique<TVexShadow>(ChangeHandler(), this);
    shadow_->SetDefaults(shadow_->Color(), 3);
    shadow_->SetVisible(false);
    shadow_->SetDefaultVisible(false);
    SetSeries(series);
}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::SetSeries(TChartSeries* series) {
    series_ = series;
    if (series_ && series_->ParentChart()) SetParentPanel(series_->ParentChart());
}

TCustomVexPanel* TSeriesPointer::ChartPanel() const {
    // The series may have moved to another chart since it handed over its panel.
    if (series_ && series_->ParentChart()) return series_->ParentChart();
    return ParentPanel();
}

TSeriesPointer::Depths TSeriesPointer::seriesDepths() const {
    if (!series_) return {};
    return {series_->StartZ(), series_->MiddleZ(), series_->EndZ()};
}

void TSeriesPointer::Assign(const TPersistent* source) {
    if (const auto* p = dynamic_cast<const TSeriesPointer*>(source); p && p != this) {
        dark3D_ = p->dark3D_;
        draw3D_ = p->draw3D_;
        SetGradient(p->gradient_.get());
        horizSize_ = p->horizSize_;
        inflateMargins_ = p->inflateMargins_;
        SetShadow(p->shadow_.get());
        style_ = p->style_;
        transparency_ = p->transparency_;
        vertSize_ = p->vertSize_;
    }
    TVexCustomShapeBrushPen::Assign(source);
}

void TSeriesPointer::SetDark3D(bool value) {
    if (dark3D_ == value) return;
    dark3D_ = value;
    Repaint();
}

void TSeriesPointer::SetDraw3D(bool value) {
    if (draw3D_ == value) return;
    draw3D_ = value;
    Repaint();
}

void TSeriesPointer::SetGradient(const TVexGradient* value) {
    if (value && value != gradient_.get()) gradient_->Assign(value);
}

void TSeriesPointer::SetHorizSize(int value) {
    if (value <= 0) throw ChartException(ChartMessages()[msgPointerSize]);
    if (horizSize_ == value) return;
    horizSize_ = value;
    Repaint();
}

void TSeriesPointer::SetVertSize(int value) {
    if (value <= 0) throw ChartException(ChartMessages()[msgPointerSize]);
    if (vertSize_ == value) return;
    vertSize_ = value;
    Repaint();
}

void TSeriesPointer::SetInflateMargins(bool value) {
    if (inflateMargins_ == value) return;
    inflateMargins_ = value;
    Repaint();
}

void TSeriesPointer::SetShadow(const TVexShadow* value) {
    if (value && value != shadow_.get()) shadow_->Assign(value);
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle value) {
    if (style_ == value) return;
    style_ = value;
    Repaint();
}

void TSeriesPointer::SetTransparency(TVexTransparency value) {
    if (transparency_ == value) return;
    transparency_ = value;
    Repaint();
}

TColor TSeriesPointer::Color() const {
    return Brush()->Color();
}

void TSeriesPointer::SetColor(TColor value) {
    Brush()->SetColor(value);
}

void TSeriesPointer::HorizMargins(int& left, int& right) const {
    if (!Visible() || !inflateMargins_) return;
    left = std::max(left, horizSize_ + 1);
    right = std::max(right, horizSize_ + 1);
}

void TSeriesPointer::VertMargins(int& top, int& bottom) const {
    if (!Visible() || !inflateMargins_) return;
    top = std::max(top, vertSize_ + 1);
    bottom = std::max(bottom, vertSize_ + 1);
}

TCanvas3D* TSeriesPointer::ChartCanvas() const {
    return ChartPanel() ? ChartPanel()->Canvas() : nullptr;
}

bool TSeriesPointer::ChartIs3D() const {
    return ChartPanel() && ChartPanel()->View3D();
}

void TSeriesPointer::PrepareCanvas(TCanvas3D& canvas, TColor color) {
    const TChartPen& pen = *Pen();
    if (pen.Visible())
        canvas.SelectPen(pen, pen.Color() == clDefault ? color : pen.Color());
    else
        canvas.Pen().SetStyle(psClear);
    const TChartBrush& brush = *Brush();
    TColor fill = brush.Color();
    if (fill == clDefault) fill = brush.Style() == bsSolid ? color : brush.BackColor();
    canvas.AssignBrushColor(brush, fill, color);
}

void TSeriesPointer::PrepareCanvas() {
    if (TCanvas3D* canvas = ChartCanvas()) PrepareCanvas(*canvas, Brush()->Color());
}

void TSeriesPointer::Draw(int x, int y, TColor color, TSeriesPointerStyle style) {
    if (TCanvas3D* canvas = ChartCanvas())
        DrawPointer(*canvas, ChartIs3D(), x, y, horizSize_, vertSize_, color, style);
}

void TSeriesPointer::DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize,
                                 TColor color, TSeriesPointerStyle style) {
    const Depths z = is3D ? seriesDepths() : Depths{};
    const int l = x - hSize, r = x + hSize, t = y - vSize, b = y + vSize;

    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0) &&
        (style == psRectangle || style == psCircle || style == psHexagon)) {
        const TColor brushColor = canvas.Brush().Color();
        const TBrushStyle brushStyle = canvas.Brush().Style();
        const TPenStyle penStyle = canvas.Pen().Style();
        const std::vector<TPoint> hexagon = polygonOf(style, x, y, hSize, vSize);
        drawShadow(canvas, is3D, {l, t, r, b}, style, hexagon, z.Start);
        canvas.Brush().SetColor(brushColor);
        canvas.Brush().SetStyle(brushStyle);
        canvas.Pen().SetStyle(penStyle);
    }

    std::unique_ptr<TVexBlend> blend;
    if (transparency_ > 0) {
        TRect area{l, t, r + 1, b + 1};
        if (is3D && style == psRectangle && draw3D_ && canvas.IsOrthogonal()) {
            // The box's top and side show above and right of its front.
            area.Right += z.End - z.Start;
            area.Top -= z.End - z.Start;
        }
        blend = canvas.BeginTransparency(is3D ? canvas.ProjectRectBounds(area, z.Start) : area,
                                         transparency_);
    }

    drawShape(canvas, is3D, x, y, hSize, vSize, style, z);
    if (gradient_->Visible()) drawGradient(canvas, is3D, x, y, hSize, vSize, color, style, z.Start);

    if (blend) canvas.EndTransparency(std::move(blend));
}

void TSeriesPointer::drawShadow(TCanvas3D& canvas, bool is3D, const TRect& box,
                                TSeriesPointerStyle style, const std::vector<TPoint>& hexagon,
                                int z) {
    switch (style) {
    case psRectangle:
        shadow_->DrawRoundRect(canvas, box, 0, z);
        break;
    case psCircle:
        shadow_->DrawEllipse(canvas, box, z);
        break;
    default: {
        const std::vector<TPoint> points = is3D ? projected(canvas, hexagon, z) : hexagon;
        shadow_->DrawPolygon(canvas, points.data(), lastIndex(points));
        break;
    }
    }
}

void TSeriesPointer::drawShape(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize,
                               TSeriesPointerStyle style, const Depths& z) {
    const int l = x - hSize, r = x + hSize, t = y - vSize, b = y + vSize;
    const auto cross = [&] {
        if (is3D) {
            canvas.VerticalLineAtDepth(x, t, b + 1, z.Start);
            canvas.HorizontalLineAtDepth(l, r + 1, y, z.Start);
        } else {
            canvas.VerticalLine(x, t, b + 1);
            canvas.HorizontalLine(l, r + 1, y);
        }
    };
    const auto diagonalCross = [&] {
        if (is3D) {
            canvas.LineAtDepth(l, t, r + 1, b + 1, z.Start);
            canvas.LineAtDepth(r, t, l - 1, b + 1, z.Start);
        } else {
            canvas.Line(l, t, r + 1, b + 1);
            canvas.Line(r, t, l - 1, b + 1);
        }
    };
    switch (style) {
    case psRectangle:
        if (!is3D)
            canvas.Rectangle(l, t, r + 1, b + 1);
        else if (draw3D_)
            canvas.Cuboid(l, r, t, b, z.Start, z.End, dark3D_);
        else
            canvas.RectangleAtDepth({l, t, r + 1, b + 1}, z.Start);
        return;
    case psCircle:
        if (is3D)
            canvas.EllipseAtDepth(l, t, r, b, z.Start);
        else
            canvas.Ellipse(l, t, r, b);
        return;
    case psCross:
        cross();
        return;
    case psDiagCross:
        diagonalCross();
        return;
    case psStar:
        cross();
        diagonalCross();
        return;
    case psSmallDot:
        if (is3D)
            canvas.SetPixelAtDepth(x, y, z.Middle, canvas.Brush().Color());
        else
            canvas.SetPixelColor(x, y, canvas.Brush().Color());
        return;
    case psNothing:
        return;
    default:
        break;
    }
    if (is3D && draw3D_ && isTriangle(style)) {
        const int v = style == psDownTriangle ? -vSize : vSize;
        canvas.Pyramid(true, l, y - v, r, y + v, z.Start, z.End, dark3D_);
        return;
    }
    const std::vector<TPoint> points = polygonOf(style, x, y, hSize, vSize);
    if (is3D)
        canvas.PolygonAtDepth(points.data(), lastIndex(points), z.Start);
    else
        canvas.Polygon(points);
}

void TSeriesPointer::drawGradient(TCanvas3D& canvas, bool is3D, int x, int y, int hSize, int vSize,
                                  TColor color, TSeriesPointerStyle style, int z) {
    const int l = x - hSize, r = x + hSize, t = y - vSize, b = y + vSize;
    const int w = Pen()->Visible() ? Pen()->Width() : 0;
    if (!fullGradient_) {
        // The point's colour is not a setting: no repaint for it.
        TNotifyEvent onChange = std::move(gradient_->OnChange);
        gradient_->SetEndColor(color);
        gradient_->OnChange = std::move(onChange);
    }
    if (is3D && !canvas.IsOrthogonal()) {
        if (style != psRectangle) return;
        const TPoint corners[4] = {
            canvas.ProjectPoint(l + w, t + w, z), canvas.ProjectPoint(r - w, t + w, z),
            canvas.ProjectPoint(r - w, b - w, z), canvas.ProjectPoint(l + w, b - w, z)};
        canvas.PolygonGradient(corners, 3, *gradient_);
        return;
    }
    const TRect area =
        is3D ? canvas.ProjectRect({l + w, t + w, r, b}, z) : TRect{l + w, t + w, r, b};
    switch (style) {
    case psRectangle: {
        const TRect box{l, t, r + 1, b + 1};
        canvas.ClipRectangle(is3D ? canvas.ProjectRect(box, z) : box);
        gradient_->Draw(canvas, area);
        break;
    }
    case psCircle: {
        const TRect box{l, t, r, b};
        canvas.ClipEllipse(is3D ? canvas.ProjectRect(box, z) : box);
        gradient_->Draw(canvas, area);
        break;
    }
    case psTriangle:
    case psDownTriangle:
    case psDiamond:
    case psLeftTriangle:
    case psRightTriangle:
    case psHexagon: {
        // The pyramids of a 3-D view have faces of their own colours.
        if (is3D && draw3D_ && isTriangle(style)) return;
        std::vector<TPoint> points = polygonOf(style, x, y, hSize, vSize);
        if (is3D) points = projected(canvas, std::move(points), z);
        canvas.ClipPolygon(points.data(), static_cast<int>(points.size()));
        if (style == psDiamond)
            gradient_->DrawQuad(canvas, points.data());
        else
            gradient_->Draw(canvas, PointsBounds(points.data(), lastIndex(points)));
        break;
    }
    default:
        return;
    }
    canvas.ResetClip();
}

void TSeriesPointer::RegisterProperties(TClassBuilder<TSeriesPointer>& b) {
    using P = TSeriesPointer;
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](P& p) { return p.Brush(); },
        [](P& p, TChartBrush* value) { p.SetBrush(value); });
    b.Add("Dark3D", &P::Dark3D, &P::SetDark3D).Default(true);
    b.Add("Draw3D", &P::Draw3D, &P::SetDraw3D).Default(true);
    b.Add(
        "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()), [](P& p) { return p.Gradient(); },
        [](P& p, TVexGradient* value) { p.SetGradient(value); });
    b.Add("HorizSize", &P::HorizSize, &P::SetHorizSize).Default(4);
    // Off is stored as always; on only where the series keeps the margins by default.
    b.Add("InflateMargins", &P::InflateMargins, &P::SetInflateMargins)
        .NoDefault()
        .Stored([](TObject& o) {
            const auto& pointer = PropertyInstance<P>(o);
            return !pointer.InflateMargins() || pointer.marginsKeptByDefault_;
        });
    b.Add(
        "Pen", TypeInfoOfClass(TChartPen::StaticClass()), [](P& p) { return p.Pen(); },
        [](P& p, TChartPen* value) { p.SetPen(value); });
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](P& p) { return p.Shadow(); },
        [](P& p, TVexShadow* value) { p.SetShadow(value); });
    b.Add("Style", TypeInfoSeriesPointerStyle(), &P::Style, &P::SetStyle).Default(psRectangle);
    b.Add("Transparency", TypeInfoVexTransparency(), &P::Transparency, &P::SetTransparency)
        .Default(0);
    b.Add("VertSize", &P::VertSize, &P::SetVertSize).Default(4);
    // Hidden is stored as always; shown only where the series hides its pointer by default.
    b.Add("Visible", &P::Visible, &P::SetVisible).NoDefault().Stored([](TObject& o) {
        const auto& pointer = PropertyInstance<P>(o);
        return !pointer.Visible() || pointer.hiddenByDefault_;
    });
}

// ---- the callout --------------------------------------------------------------------------------

TCallout::TCallout(TChartSeries* series) : TSeriesPointer(series) {
    arrow_ = std::make_unique<TWhitePen>(ChangeHandler(), this);
    SetFullGradient(true);
    SetDraw3D(false);
    Brush()->SetColor(clBlack);
}

TCallout::~TCallout() = default;

void TCallout::Assign(const TPersistent* source) {
    if (const auto* c = dynamic_cast<const TCallout*>(source); c && c != this) {
        distance_ = c->distance_;
        SetArrow(c->arrow_.get());
        arrowHead_ = c->arrowHead_;
        arrowHeadSize_ = c->arrowHeadSize_;
    }
    TSeriesPointer::Assign(source);
}

void TCallout::SetArrow(const TChartPen* value) {
    if (value && value != arrow_.get()) arrow_->Assign(value);
}

void TCallout::SetArrowHead(TArrowHeadStyle value) {
    if (arrowHead_ == value) return;
    arrowHead_ = value;
    Repaint();
}

void TCallout::SetArrowHeadSize(int value) {
    if (arrowHeadSize_ == value) return;
    arrowHeadSize_ = value;
    Repaint();
}

void TCallout::SetDistance(int value) {
    if (distance_ == value) return;
    distance_ = value;
    Repaint();
}

namespace {

// What an arrow is drawn over: the back wall where it is filled, else the panel.
TColor backColorOf(const TCustomVexPanel& panel) {
    if (const auto* chart = dynamic_cast<const TCustomChart*>(&panel)) return chart->BackColor();
    return panel.PanelColor();
}

} // namespace

void TCallout::Draw(TColor color, TPoint tip, TPoint bend, bool hasBend, int z, TPoint tail) {
    TCustomVexPanel* panel = ChartPanel();
    if (!panel) return;
    TCanvas3D& canvas = *panel->Canvas();
    const TRect& bounds = panel->ChartBounds();
    for (TPoint* p : {&tip, &bend, &tail})
        *p = {p->X + bounds.Left, p->Y + bounds.Top};
    const bool is3D = panel->View3D();

    if (arrow_->Visible()) {
        PrepareCanvas(canvas, color);
        if (arrowHead_ != ahSolid) canvas.Brush().SetStyle(bsClear);
        // The arrow is white, made for a grey chart: on a chart of its own colour (a report's
        // chart is white) it would be no line at all. There it is drawn black, or white on black.
        TColor arrowColor = arrow_->Color();
        const TColor back = backColorOf(*panel);
        if (ColorToRGB(arrowColor) == ColorToRGB(back))
            arrowColor = ColorToRGB(back) == clBlack ? clWhite : clBlack;
        canvas.SelectPen(*arrow_, arrowColor);
        if (arrowHead_ != ahNone) {
            canvas.ArrowDefault(arrowHead_ == ahSolid, tail, tip, arrowHeadSize_, arrowHeadSize_,
                                is3D ? z : 0);
        } else if (is3D) {
            canvas.MoveToAtDepth(tip.X, tip.Y, z);
            if (hasBend) canvas.LineToAtDepth(bend.X, bend.Y, z);
            canvas.LineToAtDepth(tail.X, tail.Y, z);
        } else {
            canvas.MoveToPoint(tip);
            if (hasBend) canvas.LineToPoint(bend);
            canvas.LineToPoint(tail);
        }
    }

    if (arrowHead_ == ahNone && Visible()) {
        PrepareCanvas(canvas, color);
        const TPoint at = is3D ? canvas.ProjectPoint(tip.X, tip.Y, z) : tip;
        DrawPointer(canvas, false, at.X, at.Y, HorizSize(), VertSize(), Brush()->Color(), Style());
    }
}

void TCallout::RegisterProperties(TClassBuilder<TCallout>& b) {
    using C = TCallout;
    b.Add(
        "Arrow", TypeInfoOfClass(TWhitePen::StaticClass()), [](C& c) { return c.Arrow(); },
        [](C& c, TWhitePen* value) { c.SetArrow(value); });
    b.Add("ArrowHead", TypeInfoArrowHeadStyle(), &C::ArrowHead, &C::SetArrowHead).Default(ahNone);
    b.Add("ArrowHeadSize", &C::ArrowHeadSize, &C::SetArrowHeadSize).Default(8);
    b.Add("Distance", &C::Distance, &C::SetDistance).Default(0);
    b.Publish("Draw3D").Default(false);
}

// ---- the marks' callout -------------------------------------------------------------------------

TMarksCallout::TMarksCallout(TChartSeries* series) : TCallout(series) {
    Arrow()->SetColor(clWhite);
    SetVisible(false);
}

void TMarksCallout::Assign(const TPersistent* source) {
    if (const auto* c = dynamic_cast<const TMarksCallout*>(source); c && c != this)
        length_ = c->length_;
    TCallout::Assign(source);
}

void TMarksCallout::SetLength(int value) {
    if (length_ == value) return;
    length_ = value;
    Repaint();
}

void TMarksCallout::ApplyToPosition(TSeriesMarkPosition& position) {
    const int lift = length_ + Distance();
    position.LeftTop.Y -= lift;
    position.ArrowTo.Y -= lift;
    position.ArrowFrom.Y -= Distance();
}

void TMarksCallout::DrawCallout(TColor color, TPoint from, TPoint to, int z, const TPoint* bend) {
    Draw(color, from, bend ? *bend : TPoint{}, bend != nullptr, z, to);
}

void TMarksCallout::AssignCallout(const IMarksCallout& source) {
    if (const auto* callout = dynamic_cast<const TMarksCallout*>(&source)) Assign(callout);
}

void TMarksCallout::RegisterProperties(TClassBuilder<TMarksCallout>& b) {
    using M = TMarksCallout;
    b.Add("Length", &M::Length, &M::SetLength).Default(8);
    b.Publish("Visible").Default(false).Stored([](TObject&) { return true; });
}

void InitializeSeriesPointerModule() {
    SetMarksCalloutMaker([](TSeriesMarks& marks) -> std::unique_ptr<IMarksCallout> {
        return std::make_unique<TMarksCallout>(marks.Series());
    });
}
