// TChartAxis: the axis line, its ticks, minor ticks and grids over the pixels the label pass
// recorded, and the hit tests of the axis and its title.

#include <algorithm>
#include <array>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"

namespace {

constexpr TColor kDefaultGridColor = clGray;

bool insideSpan(int pixel, int start, int end) {
    return pixel > start && pixel < end;
}

} // namespace

// ---- the line -------------------------------------------------------------------------------

void TChartAxis::DrawAxisLine(int from, int to) {
    TCanvas3D& canvas = *chart_->Canvas();
    const TRect& r = chart_->PlotRect();
    const int zp = iDepthPixels_;
    if (isDepthAxis_) {
        const int y = otherSide_ ? r.Bottom + chart_->WallSizeForAxis(*chart_->BottomAxis()) - zp
                                 : r.Top - zp;
        canvas.DepthLine(posAxis_, y, from, to);
        return;
    }
    const TAxisLineMode mode = Axis().LineMode();
    const int wd = Axis().Width();
    if (horizontal_) {
        const int y0 = otherSide_ ? posAxis_ : posAxis_ + wallSize_;
        if (mode == lmLine)
            canvas.HorizontalLineAtDepth(from, to, y0, zp);
        else if (mode == lmCylinder)
            canvas.Cylinder(false, from, y0 - wd, to, y0 + wd, zp - wd, zp + wd, true);
        else
            canvas.Cuboid(from, to, y0 - wd, y0 + wd, zp - wd, zp + wd, true);
        return;
    }
    const int x0 = otherSide_ ? posAxis_ + wallSize_ : posAxis_ - wallSize_;
    if (mode == lmLine)
        canvas.VerticalLineAtDepth(x0, from, to, zp);
    else if (mode == lmCylinder)
        canvas.Cylinder(true, x0 - wd, from, x0 + wd, to, zp - wd, zp + wd, true);
    else
        canvas.Cuboid(x0 - wd, x0 + wd, from, to, zp - wd, zp + wd, true);
}

// ---- ticks ----------------------------------------------------------------------------------

void TChartAxis::DrawTick(int pixel, int offset, int length) {
    // A line ends before its last pixel: a tick without length has none to draw, and a
    // raster target would otherwise leave a dot (inner ticks are 0 long by default).
    if (length == 0) return;
    TCanvas3D& canvas = *chart_->Canvas();
    const int zp = iDepthPixels_;
    if (isDepthAxis_) {
        const int y = depthLabelY();
        if (otherSide_)
            canvas.HorizontalLineAtDepth(posAxis_ + offset, posAxis_ + offset + length, y, pixel);
        else
            canvas.HorizontalLineAtDepth(posAxis_ - offset, posAxis_ - offset - length, y, pixel);
        return;
    }
    if (otherSide_) {
        if (horizontal_) {
            canvas.VerticalLineAtDepth(pixel, posAxis_ - offset, posAxis_ - offset - length, zp);
        } else {
            const int x0 = posAxis_ + offset + wallSize_;
            canvas.HorizontalLineAtDepth(x0, x0 + length, pixel, zp);
        }
        return;
    }
    const bool depth = chart_->View3D();
    if (horizontal_) {
        const int y0 = posAxis_ + offset + wallSize_;
        if (depth)
            canvas.VerticalLineAtDepth(pixel, y0, y0 + length, zp);
        else
            canvas.VerticalLine(pixel, y0, y0 + length);
    } else {
        const int x0 = posAxis_ - offset - wallSize_;
        if (depth)
            canvas.HorizontalLineAtDepth(x0, x0 - length, pixel, zp);
        else
            canvas.HorizontalLine(x0, x0 - length, pixel);
    }
}

// ---- grids ----------------------------------------------------------------------------------

void TChartAxis::DrawGridLine(int pixel) {
    if (!insideSpan(pixel, iStartPos_, iEndPos_)) return;
    TCanvas3D& canvas = *chart_->Canvas();
    const TRect& r = chart_->PlotRect();
    if (isDepthAxis_) {
        canvas.VerticalLineAtDepth(r.Left, r.Top, r.Bottom, pixel);
        canvas.HorizontalLineAtDepth(r.Left, r.Right, r.Bottom, pixel);
        return;
    }
    if (!chart_->View3D()) {
        if (horizontal_)
            canvas.VerticalLine(pixel, r.Top + 1, r.Bottom);
        else
            canvas.HorizontalLine(r.Left + 1, r.Right, pixel);
        return;
    }
    const auto lineAt = [&](int z) {
        if (horizontal_)
            canvas.VerticalLineAtDepth(pixel, r.Top, r.Bottom, z);
        else
            canvas.HorizontalLineAtDepth(r.Left, r.Right, pixel, z);
    };
    if (!chart_->AxisBehind()) {
        lineAt(0);
        return;
    }
    const int total = chart_->TotalDepth();
    if (!hideBackGrid_) lineAt(total);
    if (hideSideGrid_) return;
    const int zg = RoundToInt(total * Grid().ZPosition() * 0.01);
    if (zg == total) return;
    if (horizontal_)
        canvas.DepthLine(pixel, posAxis_, total, zg);
    else
        canvas.DepthLine(posAxis_, pixel, total, zg);
}

void TChartAxis::DrawAxisGrids(int count) {
    TAxisGridPen& grid = Grid();
    if (!grid.Visible()) return;
    TCanvas3D& canvas = *chart_->Canvas();
    canvas.SetBackgroundMode(kBackTransparent);
    canvas.Brush().SetStyle(bsClear);
    canvas.SelectPen(grid, grid.Color() == clDefault ? kDefaultGridColor : grid.Color());
    count = std::min(count, static_cast<int>(tickPositions_.size()));
    const int every = std::max(1, grid.DrawEvery());
    if (GridCentered()) {
        for (int i = 1; i < count; ++i)
            if (i % every == 0)
                DrawGridLine(RoundToInt((tickPositions_[i] + tickPositions_[i - 1]) * 0.5));
    } else {
        for (int i = 0; i < count; ++i)
            if (i % every == 0) DrawGridLine(tickPositions_[i]);
    }
}

// ---- minor ticks and minor grid ---------------------------------------------------------------

void TChartAxis::drawMinorMark(int pixel, bool grid) {
    if (!insideSpan(pixel, iStartPos_, iEndPos_)) return;
    if (grid)
        DrawGridLine(pixel);
    else
        DrawTick(pixel, 1, minorTickLength_);
}

void TChartAxis::drawMinorMarks(bool grid) {
    // The marks may draw grid lines, which read the list: work on a copy.
    const std::vector<int> ticks = tickPositions_;
    const int n = static_cast<int>(ticks.size());
    const int m = minorTickCount_;
    const int d = m + 1;
    if (n == 0 || m <= 0) return;
    if (!logarithmic_) {
        if (n > 1) {
            const double s = double(ticks[1] - ticks[0]) / d;
            for (int k = 1; k <= m; ++k) {
                drawMinorMark(ticks[0] - RoundToInt(k * s), grid);
                drawMinorMark(ticks[n - 1] + RoundToInt(k * s), grid);
            }
        }
        for (int i = 1; i < n; ++i) {
            const double s = double(ticks[i] - ticks[i - 1]) / d;
            for (int k = 1; k <= m; ++k)
                drawMinorMark(ticks[i] - RoundToInt(s * k), grid);
        }
        return;
    }
    // One decade from each start value, each start value once.
    std::vector<double> starts;
    starts.push_back(PixelToValue(ticks[n - 1]) / logarithmicBase_);
    for (int i = 0; i <= n - 3; ++i)
        starts.push_back(PixelToValue(ticks[i]));
    starts.push_back(PixelToValue(ticks[n - 1]));
    std::vector<double> done;
    for (double v : starts) {
        if (std::find(done.begin(), done.end(), v) != done.end()) continue;
        done.push_back(v);
        const double s = (v * logarithmicBase_ - v) / d;
        for (int k = 1; k <= m; ++k) {
            const double value = v + k * s;
            if (value >= iMinimum_ && value <= iMaximum_) drawMinorMark(ValueToPixel(value), grid);
        }
    }
}

// ---- the step of Draw -------------------------------------------------------------------------

void TChartAxis::DrawAxisLineAndTicks() {
    TCanvas3D& canvas = *chart_->Canvas();
    wallSize_ = chart_->WallSizeForAxis(*this);
    canvas.Brush().SetStyle(bsClear);
    canvas.SetBackgroundMode(kBackTransparent);

    TChartAxisPen& line = Axis();
    if (line.Visible()) {
        canvas.AssignVisiblePen(line);
        // The depth axis is always a plain line: its pen must stay to draw it.
        if (line.LineMode() != lmLine && !isDepthAxis_) {
            canvas.Brush().SetStyle(bsSolid);
            canvas.Brush().SetColor(line.Color());
            canvas.Pen().SetStyle(psClear);
        }
        // Both vertical axes reach down past the floor; only the bottom axis runs under the
        // side walls.
        if (isDepthAxis_ || (horizontal_ && otherSide_))
            DrawAxisLine(iStartPos_, iEndPos_);
        else if (horizontal_)
            DrawAxisLine(iStartPos_ - chart_->WallSizeForAxis(*chart_->LeftAxis()),
                         iEndPos_ + chart_->WallSizeForAxis(*chart_->RightAxis()));
        else
            DrawAxisLine(iStartPos_, iEndPos_ + chart_->WallSizeForAxis(*chart_->BottomAxis()));
        canvas.Brush().SetStyle(bsClear);
    }

    const int count = static_cast<int>(tickPositions_.size());
    if (Ticks().Visible()) {
        canvas.AssignVisiblePen(Ticks());
        for (int i = 0; i < count; ++i)
            DrawTick(tickPositions_[i], 1, tickLength_);
    }
    DrawAxisGrids(count);
    if (TicksInner().Visible()) {
        canvas.AssignVisiblePen(TicksInner());
        for (int i = 0; i < count; ++i)
            DrawTick(tickPositions_[i], -1, -tickInnerLength_);
    }
    const auto minor = [&](TChartPen& pen, bool grid) {
        if (count == 0 || !pen.Visible()) return;
        canvas.SetBackgroundMode(kBackTransparent);
        canvas.Brush().SetStyle(bsClear);
        canvas.AssignVisiblePen(pen);
        drawMinorMarks(grid);
    };
    minor(MinorTicks(), false);
    minor(MinorGrid(), true);
    canvas.SetBackgroundMode(kBackOpaque);
}

// ---- hit tests --------------------------------------------------------------------------------

bool TChartAxis::Clicked(int x, int y) const {
    if (!chart_ || !isVisible_) return false;
    const int alongLo = std::min(iStartPos_, iEndPos_);
    const int alongHi = std::max(iStartPos_, iEndPos_);
    int acrossLo = posAxis_, acrossHi = posAxis_;
    if (Labels()) {
        if (posLabels_ < posAxis_)
            acrossLo = posLabels_, acrossHi = posAxis_ + 3;
        else
            acrossLo = posAxis_ - 3, acrossHi = posLabels_;
    }
    TRect band = horizontal_ ? TRect{alongLo, acrossLo, alongHi, acrossHi}
                             : TRect{acrossLo, alongLo, acrossHi, alongHi};
    if (chart_->View3D())
        band = NormalizeRect(
            chart_->Canvas()->ProjectRect(band, otherSide_ ? chart_->TotalDepth() : 0));
    return x >= band.Left && x <= band.Right && y >= band.Top && y <= band.Bottom;
}

bool TChartAxisTitle::Clicked(int x, int y) const {
    if (!Visible() || caption_.empty()) return false;
    const TRect& b = ShapeBounds();
    if (angle_ == 0) return x >= b.Left && x <= b.Right && y >= b.Top && y <= b.Bottom;
    const std::array<TPoint, 4> corners = RotateRectCorners(b, angle_);
    return PointInPolygon({x, y}, corners.data(), 3);
}
