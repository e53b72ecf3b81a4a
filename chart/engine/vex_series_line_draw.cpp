// Drawing of the line, area and point series: the shadow, outline and normal passes, one point
// with the segment that enters it (2-D line, 3-D ribbon, stairs, area piece), pointers and
// legend symbols.
#include <algorithm>
#include <cmath>
#include <memory>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_series_line.h"

namespace {

// How much darker the faces that turn away are, per colour channel.
constexpr int kDarker = 64;

// Moves the series' axes for the scope (the shadow pass), also when drawing fails.
class AxisShift {
public:
    AxisShift(TChartAxis* horiz, int dx, TChartAxis* vert, int dy)
        : horiz_(horiz), vert_(vert), dx_(dx), dy_(dy) {
        if (horiz_) horiz_->ShiftPixelRange(dx_);
        if (vert_) vert_->ShiftPixelRange(dy_);
    }
    ~AxisShift() {
        if (horiz_) horiz_->ShiftPixelRange(-dx_);
        if (vert_) vert_->ShiftPixelRange(-dy_);
    }
    AxisShift(const AxisShift&) = delete;
    AxisShift& operator=(const AxisShift&) = delete;

private:
    TChartAxis* horiz_;
    TChartAxis* vert_;
    int dx_, dy_;
};

TRect projectedBounds(const TCanvas3D& canvas, const TPoint* points, int count, bool is3D, int z) {
    std::vector<TPoint> p(points, points + count);
    if (is3D)
        for (TPoint& q : p)
            q = canvas.ProjectPoint(q.X, q.Y, z);
    return FillBoundsOfPoints(p.data(), count);
}

} // namespace

// ---- colours and pens ---------------------------------------------------------------------------

TColor TCustomSeries::drawingSeriesColor() const {
    return colorOverride_ != clDefault ? colorOverride_ : SeriesColor();
}

TColor TCustomSeries::areaColorOf(TColor pointColor) const {
    return ColorEachPoint() || areaColor_ == clDefault ? pointColor : areaColor_;
}

const TChartPen& TCustomSeries::effectiveLinePen() const {
    return linePenOverride_ ? *linePenOverride_ : LinePen();
}

void TCustomSeries::selectLinePen(TColor color) {
    if (inPass_ && linePenReady_ && linePenColor_ == color) return;
    TCanvas3D& canvas = *ParentChart()->Canvas();
    canvas.Brush().SetStyle(bsClear);
    canvas.SelectPen(effectiveLinePen(), color);
    linePenReady_ = true;
    linePenColor_ = color;
}

void TCustomSeries::lineAt(int x0, int y0, int x1, int y1, int z) {
    TCustomAxisPanel& chart = *ParentChart();
    if (chart.View3D())
        chart.Canvas()->LineAtDepth(x0, y0, x1, y1, z);
    else
        chart.Canvas()->Line(x0, y0, x1, y1);
}

// ---- all values ---------------------------------------------------------------------------------

void TCustomSeries::drawPass() {
    inPass_ = true;
    linePenReady_ = false;
    struct End {
        TCustomSeries& s;
        ~End() { s.inPass_ = s.linePenReady_ = false; }
    } end{*this};
    TCustomLineSeries::DrawAllValues();
}

void TCustomSeries::DrawAllValues() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    struct Restore {
        TCustomSeries& s;
        ~Restore() {
            s.colorOverride_ = clDefault;
            s.pointerSuppressed_ = false;
            s.linePenOverride_ = nullptr;
        }
    } restore{*this};

    if (shadow_->Visible() && (shadow_->HorizSize() != 0 || shadow_->VertSize() != 0)) {
        colorOverride_ = shadow_->Color();
        pointerSuppressed_ = true;
        {
            const AxisShift shift(GetHorizAxis(), shadow_->HorizSize(), GetVertAxis(),
                                  shadow_->VertSize());
            drawPass();
        }
        colorOverride_ = clDefault;
        pointerSuppressed_ = false;
    }
    if (outLine_->Visible()) {
        // The under-line reaches the outline's width beyond the line on each side.
        TChartPen under;
        under.Assign(outLine_.get());
        under.SetWidth(2 * outLine_->Width() + LinePen().Width());
        colorOverride_ = outLine_->Color();
        linePenOverride_ = &under;
        drawPass();
        // Both passes leave the series colour as it was, 2-D or 3-D: the colour is only
        // overridden while the pass draws.
        linePenOverride_ = nullptr;
        colorOverride_ = clDefault;
    }
    drawPass();
}

// ---- one point ----------------------------------------------------------------------------------

int TCustomSeries::previousInDrawingOrder(int valueIndex) const {
    return DrawValuesForward() ? valueIndex - 1 : valueIndex + 1;
}

void TCustomSeries::DrawValue(int valueIndex) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TTreatNullsStyle nulls = TreatNulls();
    TColor color = ValueColor(valueIndex);
    // A null point drawn like any other has no colour of its own to be drawn in.
    if (color == clNone && nulls == tnIgnore) color = drawingSeriesColor();
    int x = CalcXPos(valueIndex);
    int y = CalcYPos(valueIndex);
    const int first = FirstDrawnIndex();
    const int last = LastDrawnIndex();

    if (nulls == tnSkip && color == clNone) {
        if (valueIndex == first) {
            for (int i = 0; i < Count(); ++i) {
                if (IsNull(i)) continue;
                x = CalcXPos(i);
                y = CalcYPos(i);
                break;
            }
        } else {
            x = prevX_;
            y = prevY_;
        }
    }
    // After a gap the line starts again here.
    if (valueIndex > 0 && nulls == tnDontPaint && IsNull(valueIndex - 1)) {
        prevX_ = x;
        prevY_ = y;
    }
    curOrigin_ = OriginPos(valueIndex);

    if (valueIndex == first) {
        if (dark3D_) {
            const int width = chart->SeriesDepth();
            darkSlope_ = width == 0 ? 1 : std::abs(double(chart->SeriesDepthVert()) / width);
        }
        if (first == FirstValueIndex() && valueIndex > 0) edgeEntry(valueIndex, x, y, color);
        if (valueIndex == last && pointerShown() && color != clNone)
            DrawValuePointer(x, y, valueIndex, color);
        if (canvas.HandlesFullRotation() && drawArea_ && chart->View3D()) {
            canvas.Brush().SetColor(color);
            drawAreaSideFace(x, y, false, color, color);
        }
    } else if (valueIndex == last) {
        drawSegment(valueIndex, x, y, color, true);
        // Drawn backward, the points before the visible range are reached last.
        if (first == LastValueIndex() && valueIndex > 0) edgeEntry(valueIndex, x, y, color);
    } else {
        drawSegment(valueIndex, x, y, color, true);
    }
    prevX_ = x;
    prevY_ = y;
    prevOrigin_ = curOrigin_;
    prevColor_ = color;
}

int TCustomSeries::interpolatedAtEdge(int valueIndex, int edge) const {
    const TChartAxis* category = YMandatory() ? GetHorizAxis() : GetVertAxis();
    const TChartAxis* values = valueAxis();
    if (!category || !values) return 0;
    const double v = category->PixelToValue(edge);
    const TChartValueList& position = NotMandatoryValueList();
    const double x0 = position.ValueAt(valueIndex - 1), x1 = position.ValueAt(valueIndex);
    const double y0 = MandatoryValueAt(valueIndex - 1), y1 = MandatoryValueAt(valueIndex);
    double result = y0;
    if (x1 != x0) {
        const double t = (v - x0) / (x1 - x0);
        if (!values->Logarithmic())
            result = y0 + t * (y1 - y0);
        else if (y0 > 0 && y1 > 0)
            result = std::exp(std::log(y0) + t * (std::log(y1) - std::log(y0)));
        else
            result = 0;
    }
    return MandatoryPixelOfValue(result);
}

void TCustomSeries::edgeEntry(int valueIndex, int x, int y, TColor color) {
    TCustomAxisPanel& chart = *ParentChart();
    const int before = valueIndex - 1;
    if (drawArea_) {
        // An area starts from the hidden point itself; clipping cuts it at the edge.
        prevX_ = CalcXPos(before);
        prevY_ = CalcYPos(before);
    } else {
        const TRect& r = chart.PlotRect();
        if (YMandatory()) {
            const TChartAxis* axis = GetHorizAxis();
            prevX_ = axis && axis->Inverted() ? r.Right : r.Left;
            prevY_ = stairs_ ? CalcYPos(before) : interpolatedAtEdge(valueIndex, prevX_);
        } else {
            const TChartAxis* axis = GetVertAxis();
            prevY_ = axis && axis->Inverted() ? r.Top : r.Bottom;
            prevX_ = stairs_ ? CalcXPos(before) : interpolatedAtEdge(valueIndex, prevY_);
        }
    }
    prevOrigin_ = OriginPos(before);
    if (!IsNull(before)) drawSegment(valueIndex, x, y, color, false);
}

// ---- segments -----------------------------------------------------------------------------------

void TCustomSeries::drawSegment(int valueIndex, int x, int y, TColor color, bool withPointers) {
    if (x == prevX_ && y == prevY_) return;
    if (TreatNulls() != tnIgnore && color == clNone) return;
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    const bool is3D = chart.View3D();

    if (is3D && (drawLine_ || drawArea_)) drawRibbon(valueIndex, x, y, color);
    if (drawArea_) {
        const TChartPen& pen = *areaLinesPen_;
        const TColor penColor = pen.Color() == clDefault || !pen.Visible() ? color : pen.Color();
        canvas.SelectPen(pen, penColor);
        drawAreaPiece(valueIndex, x, y, areaColorOf(color));
    } else if (!is3D && drawLine_) {
        drawLine2D(x, y, color);
    }

    if (withPointers && pointerShown()) {
        TColor previous = prevColor_;
        if (previous == clNone && TreatNulls() != tnDontPaint) previous = color;
        if (previous != clNone)
            DrawValuePointer(prevX_, prevY_, previousInDrawingOrder(valueIndex), previous);
        if (valueIndex == LastDrawnIndex() && color != clNone)
            DrawValuePointer(x, y, valueIndex, color);
    }
}

void TCustomSeries::drawLine2D(int x, int y, TColor color) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    TColor penColor = !pointer_->Visible() || colorEachLine_ ? color : drawingSeriesColor();
    if (canvas.IsMonochrome()) penColor = clWhite;
    selectLinePen(penColor);
    const TChartPen& pen = effectiveLinePen();
    const int w = pen.Width();
    if (GetTransparency() > 0) linePenReady_ = false;
    const TTransparencyScope blend(canvas,
                                   {std::min(prevX_, x) - w, std::min(prevY_, y) - w,
                                    std::max(prevX_, x) + w, std::max(prevY_, y) + w},
                                   GetTransparency());
    canvas.MoveTo(prevX_, prevY_);
    if (stairs_) {
        // Along the old level first (the other way round for inverted stairs, and with x and y
        // swapped for horizontal values).
        if (YMandatory() != invertedStairs_)
            canvas.LineTo(x, prevY_);
        else
            canvas.LineTo(prevX_, y);
    }
    canvas.LineTo(x, y);
}

void TCustomSeries::drawRibbon(int valueIndex, int x, int y, TColor color) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    linePenReady_ = false;
    const int z0 = StartZ(), z1 = EndZ();
    const TColor ribbon = colorEachLine_ || drawArea_ ? areaColorOf(color) : drawingSeriesColor();
    if (Brush().HasImage()) {
        canvas.AssignBrushColor(Brush(), ribbon, clWhite);
    } else {
        if (canvas.Brush().Bitmap()) canvas.Brush().ClearBitmap();
        canvas.Brush().SetColor(ribbon);
        canvas.Brush().SetStyle(LineBrush());
    }
    const TChartPen& pen = effectiveLinePen();
    canvas.AssignVisiblePen(pen);

    if (stairs_) {
        const auto riser = [&](auto draw) {
            if (dark3D_) canvas.Brush().SetColor(DarkerColor(ribbon, kDarker));
            draw();
            if (dark3D_) canvas.Brush().SetColor(ribbon);
        };
        if (YMandatory()) {
            if (invertedStairs_) {
                riser([&] { canvas.RectangleAtX(prevX_, prevY_, y, z0, z1); });
                canvas.RectangleAtY(prevX_, y, x, z0, z1);
            } else {
                canvas.RectangleAtY(prevX_, prevY_, x, z0, z1);
                riser([&] { canvas.RectangleAtX(x, prevY_, y, z0, z1); });
            }
        } else if (invertedStairs_) {
            riser([&] { canvas.RectangleAtY(prevX_, prevY_, x, z0, z1); });
            canvas.RectangleAtX(x, prevY_, y, z0, z1);
        } else {
            canvas.RectangleAtX(prevX_, prevY_, y, z0, z1);
            riser([&] { canvas.RectangleAtY(prevX_, y, x, z0, z1); });
        }
        return;
    }

    if (lineHeight_ > 0 && !drawArea_) drawLineFrontFace(valueIndex, x, y);
    // A segment rising more steeply than the depth runs turns its face away: darker.
    const bool dark = dark3D_ && !canvas.HandlesFullRotation() && x != prevX_ && darkSlope_ != 0 &&
                      double(prevY_ - y) / (x - prevX_) > darkSlope_;
    if (dark) canvas.Brush().SetColor(DarkerColor(ribbon, kDarker));
    if (canvas.IsMonochrome()) canvas.Brush().SetColor(clWhite);
    const int w = pen.Visible() ? pen.Width() : 0;
    const TPoint outer[] = {canvas.ProjectPoint(prevX_, prevY_, z0 - w),
                            canvas.ProjectPoint(x, y, z0 - w), canvas.ProjectPoint(x, y, z1 + w),
                            canvas.ProjectPoint(prevX_, prevY_, z1 + w)};
    {
        const TTransparencyScope blend(canvas, FillBoundsOfPoints(outer, 4), GetTransparency());
        if (GetGradient().Visible()) {
            const TPoint corners[] = {canvas.ProjectPoint(prevX_, prevY_, z0),
                                      canvas.ProjectPoint(x, y, z0), canvas.ProjectPoint(x, y, z1),
                                      canvas.ProjectPoint(prevX_, prevY_, z1)};
            canvas.ClipPolygon(corners, 4);
            TVexGradient gradient;
            gradient.Assign(&GetGradient());
            gradient.SetStartColor(canvas.Brush().Color());
            gradient.Draw(canvas, FillBoundsOfPoints(corners, 4));
            canvas.ResetClip();
            if (canvas.Pen().Style() != psClear) {
                canvas.Brush().SetStyle(bsClear);
                canvas.PlaneBetween({prevX_, prevY_}, {x, y}, z0, z1);
            }
        } else {
            canvas.PlaneBetween({prevX_, prevY_}, {x, y}, z0, z1);
        }
    }
    if (dark) canvas.Brush().SetColor(ribbon);
}

void TCustomSeries::drawLineFrontFace(int valueIndex, int x, int y) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    const int h = lineHeight_;
    const int z0 = StartZ();
    const TPoint face[] = {{prevX_, prevY_}, {x, y}, {x, y + h}, {prevX_, prevY_ + h}};
    {
        const TTransparencyScope blend(canvas, projectedBounds(canvas, face, 4, true, z0),
                                       GetTransparency());
        canvas.QuadAtDepth(face[0], face[1], face[2], face[3], z0);
    }
    if (valueIndex == LastDrawnIndex()) canvas.RectangleAtX(x, y, y + h, z0, EndZ());
}

// ---- area pieces --------------------------------------------------------------------------------

void TCustomSeries::drawAreaSideFace(int x, int y, bool dark, TColor color, TColor back) {
    TCanvas3D& canvas = *ParentChart()->Canvas();
    if (dark) canvas.DarkenBrush(color, kDarker);
    if (YMandatory())
        canvas.RectangleAtX(x, y, curOrigin_, StartZ(), EndZ());
    else
        canvas.RectangleAtY(std::min(x, curOrigin_), y, std::max(x, curOrigin_), StartZ(), EndZ());
    if (dark) canvas.AssignBrushColor(*areaBrush_, color, back);
}

void TCustomSeries::drawStepOutline(int x, int y) {
    const int z = StartZ();
    // Along the old level first, then to the new one (the other way round for inverted stairs,
    // and with the roles of x and y swapped for horizontal values).
    if (YMandatory() != invertedStairs_) {
        lineAt(prevX_, prevY_, x, prevY_, z);
        lineAt(x, prevY_, x, y, z);
    } else {
        lineAt(prevX_, prevY_, prevX_, y, z);
        lineAt(prevX_, y, x, y, z);
    }
}

void TCustomSeries::drawAreaPiece(int valueIndex, int x, int y, TColor brushColor) {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = *chart.Canvas();
    linePenReady_ = false;
    const bool is3D = chart.View3D();
    const bool vertical = YMandatory();
    const int z0 = StartZ(), z1 = EndZ();
    TColor back = areaBrush_->Color() == clDefault ? drawingSeriesColor() : areaBrush_->Color();
    if (areaBrush_->HasImage() && back == brushColor) back = clWhite;
    canvas.AssignBrushColor(*areaBrush_, brushColor, back);

    if (is3D) {
        const bool gapNext = valueIndex + 1 < Count() && IsNull(valueIndex + 1);
        const bool gapBefore = valueIndex > 0 && IsNull(valueIndex - 1);
        if (valueIndex == LastDrawnIndex() ||
            (TreatNulls() == tnDontPaint && (gapNext || gapBefore)))
            drawAreaSideFace(x, y, dark3D_, brushColor, back);
    }

    const TChartPen& linePen = effectiveLinePen();
    if (stairs_) {
        const int level =
            vertical ? (invertedStairs_ ? y : prevY_) : (invertedStairs_ ? x : prevX_);
        const int base = invertedStairs_ ? curOrigin_ : prevOrigin_;
        const TRect step = vertical ? NormalizeRect({prevX_, level, x + 1, base})
                                    : NormalizeRect({level, prevY_, base, y + 1});
        {
            const TRect bounds = is3D ? canvas.ProjectRectBounds(step, z0) : step;
            const TTransparencyScope blend(canvas, bounds, GetTransparency());
            if (is3D) {
                canvas.RectangleAtDepth(step, z0);
                if (canvas.HandlesFullRotation()) canvas.RectangleAtDepth(step, z1);
            } else if (GetGradient().Visible()) {
                GetGradient().Draw(canvas, step);
                if (canvas.Pen().Style() != psClear) {
                    canvas.Brush().SetStyle(bsClear);
                    canvas.RectangleR(step);
                }
            } else {
                canvas.RectangleR(step);
            }
        }
        if (linePen.Visible()) {
            canvas.AssignVisiblePen(linePen);
            drawStepOutline(x, y);
        }
        return;
    }

    TPoint p[4];
    if (vertical) {
        p[0] = {prevX_, prevOrigin_}, p[1] = {prevX_, prevY_}, p[2] = {x, y},
        p[3] = {x, curOrigin_};
    } else {
        p[0] = {prevOrigin_, prevY_}, p[1] = {prevX_, prevY_}, p[2] = {x, y},
        p[3] = {curOrigin_, y};
    }
    {
        const TTransparencyScope blend(canvas, projectedBounds(canvas, p, 4, is3D, z0),
                                       GetTransparency());
        if (is3D) {
            const int rotation = chart.View3DOptions()->Rotation();
            const int z = rotation < 91 || rotation > 269 ? z0 : z1;
            if (GetGradient().Visible())
                GetGradient().DrawQuadAtDepth(canvas, p, z);
            else
                canvas.PolygonAtDepth(p, 3, z);
            if (canvas.HandlesFullRotation()) canvas.PolygonAtDepth(p, 3, z1);
        } else if (GetGradient().Visible()) {
            canvas.ClipPolygon(p, 4);
            TChartValueList& values = MandatoryValueList();
            const int top = MandatoryPixelOfValue(values.HighestValue());
            const TRect fill = vertical ? NormalizeRect({prevX_, top, x, curOrigin_})
                                        : NormalizeRect({curOrigin_, prevY_, top, y});
            GetGradient().Draw(canvas, fill);
            canvas.ResetClip();
            canvas.Brush().SetStyle(bsClear);
            if (canvas.Pen().Style() != psClear) {
                if (vertical)
                    canvas.Line(prevX_, prevY_, prevX_, prevOrigin_);
                else
                    canvas.Line(prevX_, prevY_, prevOrigin_, prevY_);
            }
        } else {
            canvas.Polygon(p, 3);
        }
    }
    if (linePen.Visible()) {
        canvas.AssignVisiblePen(linePen);
        lineAt(prevX_, prevY_, x, y, z0);
    }
}

// ---- pointers and legend ----------------------------------------------------------------------

void TCustomSeries::DrawValuePointer(int x, int y, int valueIndex, TColor color) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    linePenReady_ = false;
    pointer_->PrepareCanvas(canvas, color);
    const TSeriesPointerStyle style = GetPointerStyle(valueIndex);
    // The event may have changed the pointer.
    if (OnGetPointerStyle) pointer_->PrepareCanvas(canvas, color);
    pointer_->Draw(x, y, color, style);
}

void TCustomSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    (void)index;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    if (drawArea_) {
        backColor = areaColor_;
        canvas.AssignVisiblePen(*areaLinesPen_);
        brushStyle = areaBrush_->Style();
    } else {
        canvas.AssignVisiblePen(LinePen());
        brushStyle = LineBrush();
    }
}

void TCustomSeries::DrawLegendShape(int index, const TRect& rect) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
    if (drawArea_) {
        if (GetGradient().Visible()) {
            GetGradient().Draw(canvas, rect);
            return;
        }
        if (areaBrush_->HasImage()) {
            const TColor fill = areaBrush_->Color() == clDefault ? color : areaBrush_->Color();
            TColor back = areaColorOf(color);
            if (back == fill) back = clWhite;
            canvas.AssignBrushColor(*areaBrush_, fill, back);
        }
    }
    const int middle = (rect.Top + rect.Bottom) / 2;
    const auto lineThrough = [&] {
        if (!chart->LegendPen()) canvas.SelectPen(LinePen(), color);
        canvas.Line(rect.Left, middle, rect.Right, middle);
    };
    if (pointer_->Visible()) {
        if (drawLine_) lineThrough();
        TSeriesPointerStyle style = pointer_->Style();
        TColor pointColor = color;
        if (OnGetPointerStyle && index != -1) {
            style = OnGetPointerStyle(this, index);
            if (pointer_->Color() != clDefault) pointColor = pointer_->Color();
        }
        const TChartPen* legendPen = chart->LegendPen();
        const bool penShown = legendPen ? legendPen->Visible() : LinePen().Visible();
        const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
        const int hSize = std::min(pointer_->HorizSize(), penShown ? w / 3 : w / 2 + 1);
        const int vSize = std::min(pointer_->VertSize(), penShown ? h / 3 : h / 2 + 1);
        int cx = 0, cy = 0;
        RectMiddle(rect, cx, cy);
        pointer_->PrepareCanvas(canvas, pointColor);
        pointer_->DrawPointer(canvas, false, cx, cy, hSize, vSize, pointColor, style);
    } else if (!drawLine_ || drawArea_) {
        TCustomLineSeries::DrawLegendShape(index, rect);
    } else if (chart->View3D()) {
        canvas.FillRect(rect);
    } else {
        lineThrough();
    }
}
