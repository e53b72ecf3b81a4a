// The chart walls: their settings, how far each reaches and how each is drawn.

#include "chart/engine/vex_walls.h"

#include <algorithm>
#include <array>
#include <utility>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"

namespace {

constexpr TColor kLightYellow = 0x80FFFF;

// The screen-space turn of p0 -> p1 -> p2: negative when it runs clockwise on screen.
long long turn(TPoint p0, TPoint p1, TPoint p2) {
    return static_cast<long long>(p0.X - p1.X) * (p2.Y - p1.Y) -
           static_cast<long long>(p2.X - p1.X) * (p0.Y - p1.Y);
}

} // namespace

// ---- the wall -------------------------------------------------------------------------------

namespace {
TVexShapeTraits wallTraits(bool defaultTransparent) {
    TVexShapeTraits traits;
    traits.DefaultTransparent = defaultTransparent;
    traits.ShadowColor = clGray;
    return traits;
}
} // namespace

TCustomChartWall::TCustomChartWall(TCustomAxisPanel* chart)
    : TCustomChartWall(chart, clSilver, false) {}

TCustomChartWall::TCustomChartWall(TCustomAxisPanel* chart, TColor defaultColor,
                                   bool defaultTransparent)
    : TVexCustomShape(chart, wallTraits(defaultTransparent)), defaultColor_(defaultColor) {
    TCustomVexPanel* panel = ParentPanel();
    // The chart is being built: no repaint for the starting colour.
    SetParentPanel(nullptr);
    SetColor(defaultColor);
    SetParentPanel(panel);
}

TCustomAxisPanel* TCustomChartWall::ParentChart() const {
    return static_cast<TCustomAxisPanel*>(ParentPanel());
}

template <class T> void TCustomChartWall::update(T& field, T value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TCustomChartWall::SetAutoHide(bool value) {
    update(autoHide_, value);
}
void TCustomChartWall::SetDark3D(bool value) {
    update(dark3D_, value);
}
void TCustomChartWall::SetEndPosition(int value) {
    update(endPosition_, value);
}
void TCustomChartWall::SetStartPosition(int value) {
    update(startPosition_, value);
}
void TCustomChartWall::SetSize(int value) {
    update(size_, value);
}

void TCustomChartWall::Assign(const TPersistent* source) {
    if (const auto* wall = dynamic_cast<const TCustomChartWall*>(source)) {
        autoHide_ = wall->autoHide_;
        dark3D_ = wall->dark3D_;
        endPosition_ = wall->endPosition_;
        size_ = wall->size_;
        startPosition_ = wall->startPosition_;
    }
    TVexCustomShape::Assign(source);
}

bool TCustomChartWall::DrawsDarkSides() const {
    const TChartBrush& brush = *Brush();
    if (brush.Style() == bsClear || brush.Bitmap()) return false;
    if (brush.HasImage()) {
        const TGraphic* image = const_cast<TChartBrush&>(brush).Image()->Graphic();
        if (image && !image->Empty()) return false;
    }
    return dark3D_;
}

void TChartWall::RegisterProperties(TClassBuilder<TChartWall>& b) {
    using W = TChartWall;
    b.Add("AutoHide", &W::AutoHide, &W::SetAutoHide).Default(false);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](W& w) { return w.Brush(); },
        [](W& w, TChartBrush* value) { w.SetBrush(value); });
    b.Add("Color", TypeInfoColor(), &W::Color, &W::SetColor)
        .Default(clDefault)
        .Stored([](TObject& o) { return PropertyInstance<W>(o).IsColorStored(); });
    b.Add("Dark3D", &W::Dark3D, &W::SetDark3D).Default(true);
    b.Add("EndPosition", &W::EndPosition, &W::SetEndPosition).Default(100);
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](W& w) { return w.Gradient(); }, [](W& w, TVexGradient* value) { w.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<W>(o).HasGradient(); });
    b.Add(
        "Pen", TypeInfoOfClass(TChartPen::StaticClass()), [](W& w) { return w.Pen(); },
        [](W& w, TChartPen* value) { w.SetPen(value); });
    b.Add("Size", &W::Size, &W::SetSize).Default(0);
    b.Add("StartPosition", &W::StartPosition, &W::SetStartPosition).Default(0);
    b.Add("Transparency", TypeInfoVexTransparency(), &W::Transparency, &W::SetTransparency)
        .Default(0);
    b.Add("Transparent", &W::Transparent, &W::SetTransparent)
        .NoDefault()
        .Stored(&W::IsTransparentStored);
    b.Add("Visible", &W::Visible, &W::SetVisible).NoDefault().Stored(&W::IsVisibleStored);
}

TChartBackWall::TChartBackWall(TCustomAxisPanel* chart) : TChartWall(chart, clSilver, true) {
    TVexShadow& shadow = *Shadow();
    shadow.SetVisible(false);
    shadow.SetDefaultVisible(false);
}

void TChartBackWall::RegisterProperties(TClassBuilder<TChartBackWall>& b) {
    using W = TChartBackWall;
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](W& w) { return w.Picture(); },
         [](W& w, TBackImage* value) { w.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<W>(o).HasPicture(); });
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](W& w) { return w.Shadow(); },
        [](W& w, TVexShadow* value) { w.SetShadow(value); });
}

TChartLeftWall::TChartLeftWall(TCustomAxisPanel* chart) : TChartWall(chart, kLightYellow, false) {}

TChartBottomWall::TChartBottomWall(TCustomAxisPanel* chart) : TChartWall(chart, clWhite, false) {}

TChartRightWall::TChartRightWall(TCustomAxisPanel* chart) : TChartWall(chart, clSilver, false) {
    TCustomVexPanel* panel = ParentPanel();
    SetParentPanel(nullptr);
    HideByDefault();
    SetParentPanel(panel);
}

// ---- the four walls ---------------------------------------------------------------------------

TChartWalls::TChartWalls(TCustomAxisPanel* chart)
    : chart_(chart), back_(std::make_unique<TChartBackWall>(chart)),
      left_(std::make_unique<TChartLeftWall>(chart)),
      bottom_(std::make_unique<TChartBottomWall>(chart)),
      right_(std::make_unique<TChartRightWall>(chart)) {}

TChartWalls::~TChartWalls() = default;

TPersistent* TChartWalls::GetOwner() const {
    return chart_;
}

void TChartWalls::Assign(const TPersistent* source) {
    const auto* walls = dynamic_cast<const TChartWalls*>(source);
    if (!walls) {
        TPersistent::Assign(source);
        return;
    }
    back_->Assign(walls->back_.get());
    left_->Assign(walls->left_.get());
    bottom_->Assign(walls->bottom_.get());
    right_->Assign(walls->right_.get());
}

void TChartWalls::RegisterProperties(TClassBuilder<TChartWalls>& b) {
    using W = TChartWalls;
    b.Add(
        "Back", TypeInfoOfClass(TChartBackWall::StaticClass()), [](W& w) { return w.Back(); },
        [](W& w, TChartBackWall* value) { w.SetBack(value); });
    b.Add(
        "Bottom", TypeInfoOfClass(TChartBottomWall::StaticClass()), [](W& w) { return w.Bottom(); },
        [](W& w, TChartBottomWall* value) { w.SetBottom(value); });
    b.Add(
        "Left", TypeInfoOfClass(TChartLeftWall::StaticClass()), [](W& w) { return w.Left(); },
        [](W& w, TChartLeftWall* value) { w.SetLeft(value); });
    b.Add(
        "Right", TypeInfoOfClass(TChartRightWall::StaticClass()), [](W& w) { return w.Right(); },
        [](W& w, TChartRightWall* value) { w.SetRight(value); });
}

// ---- sizes and tests ----------------------------------------------------------------------------

int TChartWalls::WallSizeForAxis(const TChartAxis& axis) const {
    if (!chart_ || !chart_->View3D() || !chart_->View3DWalls()) return 0;
    const TCustomChartWall* wall = back_.get();
    if (&axis == chart_->LeftAxis())
        wall = left_.get();
    else if (&axis == chart_->BottomAxis())
        wall = bottom_.get();
    else if (&axis == chart_->RightAxis())
        wall = right_.get();
    return wall->Visible() ? wall->Size() : 0;
}

TCanvas3D& TChartWalls::canvas() const {
    return *chart_->Canvas();
}

bool TChartWalls::SideTest(int x) const {
    const TRect& r = chart_->PlotRect();
    const int bottom = r.Bottom + WallSizeForAxis(*chart_->BottomAxis());
    const TCanvas3D& c = canvas();
    const TPoint p0 = c.ProjectPoint(x, r.Top, 0);
    const TPoint p1 = c.ProjectPoint(x, bottom, 0);
    const TPoint p2 = c.ProjectPoint(x, bottom, back_->Size() + chart_->TotalDepth());
    return turn(p0, p1, p2) < 0;
}

bool TChartWalls::drawnInFront(const TCustomChartWall& wall) const {
    return chart_->View3DWalls() && wall.Visible() && !wall.AutoHide();
}

// ---- drawing helpers --------------------------------------------------------------------------

void TChartWalls::selectPenAndBrush(TCustomChartWall& wall) {
    TCanvas3D& c = canvas();
    c.AssignVisiblePen(*wall.Pen());
    if (wall.Transparent())
        c.Brush().SetStyle(bsClear);
    else
        chart_->SelectBrushWithBack(*wall.Brush(), wall.Color(), chart_->PanelColor());
}

void TChartWalls::verticalExtent(const TCustomChartWall& wall, int& top, int& bottom) const {
    const TRect& r = chart_->PlotRect();
    bottom = r.Bottom + WallSizeForAxis(*chart_->BottomAxis());
    if (wall.EndPosition() != 100)
        bottom -= RoundToInt((100 - wall.EndPosition()) * (bottom - r.Top) * 0.01);
    top = r.Top;
    if (wall.StartPosition() != 0)
        top += RoundToInt(wall.StartPosition() * (r.Bottom - r.Top) * 0.01);
}

std::unique_ptr<TVexBlend> TChartWalls::prepareSideFill(TCustomChartWall& wall, int x, int top,
                                                        int bottom) {
    const bool gradient = wall.HasGradient() && wall.Gradient()->Visible();
    if (wall.Transparent() || (wall.Transparency() == 0 && !gradient)) return nullptr;
    TCanvas3D& c = canvas();
    const int depth = chart_->TotalDepth();
    const std::array<TPoint, 4> corners{c.ProjectPoint(x, top, 0), c.ProjectPoint(x, top, depth),
                                        c.ProjectPoint(x, bottom, depth),
                                        c.ProjectPoint(x, bottom, 0)};
    std::unique_ptr<TVexBlend> blend;
    if (wall.Transparency() > 0)
        blend = c.BeginTransparency(FillBoundsOfPoints(corners.data(), 4), wall.Transparency());
    if (gradient) {
        wall.Gradient()->DrawQuad(c, corners.data());
        // The fill leaves no outline: the wall's own pen draws it.
        c.AssignVisiblePen(*wall.Pen());
        c.Brush().SetStyle(bsClear);
    }
    return blend;
}

void TChartWalls::finishFill(TCustomChartWall& wall, std::unique_ptr<TVexBlend> blend) {
    if (!blend) return;
    // A picture without a graphic may still carry filters: they work on the see-through wall.
    if (wall.HasPicture() && !PictureHasGraphic(wall.Picture()) && wall.Picture()->HasFilters()) {
        auto* vexCanvas = dynamic_cast<TVexCanvas3D*>(&canvas());
        TBitmap* buffer = vexCanvas ? vexCanvas->TargetBitmap() : nullptr;
        if (buffer && blend->ValidSize()) {
            const TRect& b = blend->Rect();
            const TRect area{std::max(b.Left, 0), std::max(b.Top, 0),
                             std::min(b.Right, buffer->Width()) - 1,
                             std::min(b.Bottom, buffer->Height()) - 1};
            if (area.Left <= area.Right && area.Top <= area.Bottom) {
                TFilterItems& filters = *wall.Picture()->Filters();
                for (int i = 0; i < filters.Count(); ++i)
                    if (filters.Items(i)->Enabled()) filters.Items(i)->ApplyToRect(*buffer, area);
            }
        }
    }
    canvas().EndTransparency(std::move(blend));
}

void TChartWalls::drawSideWall(TCustomChartWall& wall, int x, int z1, int boxLeft, int boxRight,
                               int boxZ1) {
    selectPenAndBrush(wall);
    int top = 0, bottom = 0;
    verticalExtent(wall, top, bottom);
    std::unique_ptr<TVexBlend> blend = prepareSideFill(wall, x, top, bottom);
    TCanvas3D& c = canvas();
    if (wall.Size() <= 0)
        c.RectangleAtX(x, top, bottom, 0, z1);
    else
        c.Cuboid(boxLeft, boxRight, top, bottom, 0, boxZ1, wall.DrawsDarkSides());
    if (PictureHasGraphic(wall.Picture())) {
        if (auto* vexCanvas = dynamic_cast<TVexCanvas3D*>(&c))
            vexCanvas->PictureAtDepth({0, top, chart_->TotalDepth(), bottom},
                                      wall.Picture()->Filtered(), 0, x);
    }
    finishFill(wall, std::move(blend));
}

// ---- the walls ----------------------------------------------------------------------------------

void TChartWalls::DrawRightWall() {
    if (!chart_->View3D() || !chart_->View3DWalls() || !right_->Visible() ||
        !chart_->ActiveSeriesAllUseAxes())
        return;
    const int x = chart_->PlotRect().Right;
    const int depth = chart_->TotalDepth();
    drawSideWall(*right_, x, depth + 1, x, x + right_->Size(),
                 (back_->Visible() ? back_->Size() : 0) + depth);
}

void TChartWalls::DrawLeftWall() {
    if (!chart_->View3D() || !chart_->View3DWalls()) return;
    const int x = chart_->PlotRect().Left;
    const int depth = chart_->TotalDepth();
    drawSideWall(*left_, x, depth, x - left_->Size(), x, depth);
}

void TChartWalls::DrawBackWall() {
    TCanvas3D& c = canvas();
    TChartBackWall& wall = *back_;
    const bool depthView = chart_->View3D();
    selectPenAndBrush(wall);
    int top = 0, bottom = 0;
    verticalExtent(wall, top, bottom);
    const TRect& plot = chart_->PlotRect();
    const TRect area{plot.Left, top, plot.Right, bottom};
    const int depth = chart_->TotalDepth();
    const bool gradient = wall.HasGradient() && wall.Gradient()->Visible() && !wall.Transparent();
    TVexShadow* shadow = wall.Shadow();
    const bool drawShadow =
        shadow && shadow->Visible() && (shadow->HorizSize() != 0 || shadow->VertSize() != 0);
    std::unique_ptr<TVexBlend> blend;

    if (!depthView) {
        TRect r = area;
        ++r.Right;
        if (wall.EndPosition() == 100) ++r.Bottom;
        if (wall.Transparency() > 0)
            blend = c.BeginTransparency(c.ProjectRectBounds(r, 0), wall.Transparency());
        if (drawShadow) {
            shadow->DrawRect(c, r);
            selectPenAndBrush(wall);
        }
        if (gradient) {
            wall.Gradient()->Draw(c, r);
            c.Brush().SetStyle(bsClear);
        }
        c.AssignVisiblePen(*wall.Pen());
        c.RectangleR(r);
    } else if (chart_->View3DWalls()) {
        TRect r = area;
        if (wall.Size() > 0) r.Left -= WallSizeForAxis(*chart_->LeftAxis());
        if (wall.Transparency() > 0)
            blend = c.BeginTransparency(c.ProjectRectBounds(r, depth), wall.Transparency());
        const bool orthogonal = c.IsOrthogonal();
        const std::array<TPoint, 4> corners{
            c.ProjectPoint(r.Left, r.Top, depth), c.ProjectPoint(r.Right, r.Top, depth),
            c.ProjectPoint(r.Right, r.Bottom, depth), c.ProjectPoint(r.Left, r.Bottom, depth)};
        if (drawShadow) {
            if (orthogonal)
                shadow->DrawRect(c, c.ProjectRect(r, depth));
            else
                shadow->DrawPolygon(c, corners.data(), 3);
            selectPenAndBrush(wall);
        }
        if (gradient) {
            if (orthogonal)
                wall.Gradient()->Draw(c, c.ProjectRect(r, depth));
            else
                wall.Gradient()->DrawQuad(c, corners.data());
            c.Brush().SetStyle(bsClear);
        }
        c.AssignVisiblePen(*wall.Pen());
        if (wall.Size() < 1) {
            c.RectangleAtDepth(r, depth);
        } else {
            const int size = depth < 0 ? -wall.Size() : wall.Size();
            c.CuboidR(r, depth, depth + size, wall.DrawsDarkSides());
        }
    }

    if (PictureHasGraphic(wall.Picture())) {
        DrawBackImage(*chart_, *wall.Picture(), area, depth);
    } else if (chart_->BackImageInside()) {
        TRect inside = area;
        if (wall.Pen()->Visible()) {
            ++inside.Left;
            ++inside.Top;
        }
        chart_->DrawBackImageIn(inside, depth);
    }
    finishFill(wall, std::move(blend));
}

void TChartWalls::DrawBottomWall() {
    TCanvas3D& c = canvas();
    TChartBottomWall& wall = *bottom_;
    selectPenAndBrush(wall);
    const TRect& plot = chart_->PlotRect();
    const int depth = chart_->TotalDepth();
    const int y = plot.Bottom;
    int z0 = 0, z1 = depth;
    if (wall.StartPosition() != 0) z0 += RoundToInt(wall.StartPosition() * depth * 0.01);
    if (wall.EndPosition() != 100) z1 -= RoundToInt((100 - wall.EndPosition()) * depth * 0.01);
    int left = plot.Left;
    if (left_->Visible() && left_->AutoHide() && SideTest(plot.Left))
        left -= WallSizeForAxis(*chart_->LeftAxis());
    std::unique_ptr<TVexBlend> blend;
    if (!wall.Transparent()) {
        const std::array<TPoint, 4> corners{
            c.ProjectPoint(left, y, z0), c.ProjectPoint(left, y, z1),
            c.ProjectPoint(plot.Right, y, z1), c.ProjectPoint(plot.Right, y, z0)};
        if (wall.Transparency() > 0)
            blend = c.BeginTransparency(FillBoundsOfPoints(corners.data(), 4), wall.Transparency());
        if (wall.HasGradient() && wall.Gradient()->Visible()) {
            wall.Gradient()->DrawQuad(c, corners.data());
            c.AssignVisiblePen(*wall.Pen());
            c.Brush().SetStyle(bsClear);
        }
    }
    if (wall.Size() < 1)
        c.RectangleAtY(left, y, plot.Right, z0, z1);
    else
        c.Cuboid(left, plot.Right, y, y + wall.Size(), z0, z1, wall.DrawsDarkSides());
    if (PictureHasGraphic(wall.Picture())) {
        if (auto* vexCanvas = dynamic_cast<TVexCanvas3D*>(&c))
            vexCanvas->PictureAtDepth({left, z0, plot.Right, z1}, wall.Picture()->Filtered(), 1, y);
    }
    finishFill(wall, std::move(blend));
}

// ---- behind and in front ------------------------------------------------------------------------

void TChartWalls::DrawWalls() {
    if (!chart_ || !chart_->ActiveSeriesAllUseAxes()) return;
    const bool walls3D = chart_->View3D() && chart_->View3DWalls();
    const TRect& plot = chart_->PlotRect();
    if (walls3D && right_->Visible() && SideTest(plot.Right)) DrawRightWall();
    if (chart_->View3DWalls() && back_->Visible() &&
        !chart_->IsDepthFaceHidden(chart_->TotalDepth()))
        DrawBackWall();
    if (!walls3D) return;
    if (left_->Visible() && !SideTest(plot.Left)) DrawLeftWall();
    if (bottom_->Visible()) DrawBottomWall();
    if (chart_->IsDepthFaceHidden(0)) {
        // Seen from below: the floor would cover these axes if they waited for the series.
        for (TChartAxis* axis : {chart_->TopAxis(), chart_->BottomAxis()})
            if (axis->IsVisible()) axis->Draw(true);
    }
}

namespace {
// Sets an axis flag for one call and clears it again, also when drawing fails.
class AxisFlag {
public:
    AxisFlag(TChartAxis& axis, void (TChartAxis::*set)(bool)) : axis_(axis), set_(set) {
        (axis_.*set_)(true);
    }
    ~AxisFlag() { (axis_.*set_)(false); }
    AxisFlag(const AxisFlag&) = delete;
    AxisFlag& operator=(const AxisFlag&) = delete;

private:
    TChartAxis& axis_;
    void (TChartAxis::*set_)(bool);
};
} // namespace

void TChartWalls::DrawWallsInFront() {
    if (!chart_ || !chart_->View3D() || !chart_->ActiveSeriesAllUseAxes()) return;
    const TRect& plot = chart_->PlotRect();
    const auto redrawAxis = [](TChartAxis& axis) {
        if (!axis.IsVisible()) return;
        AxisFlag hide(axis, &TChartAxis::SetHideBackGrid);
        axis.Draw(false);
    };
    if (!SideTest(plot.Right)) {
        if (drawnInFront(*right_)) DrawRightWall();
        redrawAxis(*chart_->RightAxis());
    }
    if (SideTest(plot.Left)) {
        if (drawnInFront(*left_)) DrawLeftWall();
        redrawAxis(*chart_->LeftAxis());
    }
    if (chart_->IsDepthFaceHidden(chart_->TotalDepth())) {
        for (TChartAxis* axis : {chart_->TopAxis(), chart_->BottomAxis()}) {
            if (!axis->IsVisible()) continue;
            AxisFlag hide(*axis, &TChartAxis::SetHideSideGrid);
            axis->DrawAxisGrids(static_cast<int>(axis->TickPositions().size()));
        }
        if (drawnInFront(*back_)) DrawBackWall();
    }
}

// ---- the chart's steps ------------------------------------------------------------------------

int TCustomChart::WallSizeForAxis(const TChartAxis& axis) const {
    return walls_->WallSizeForAxis(axis);
}

void TCustomChart::DrawWalls() {
    walls_->DrawWalls();
}

void TCustomChart::DrawFrontWalls() {
    walls_->DrawWallsInFront();
}
