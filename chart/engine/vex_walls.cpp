// Stand-in for the chart walls until their own branch lands (see vex_walls.h).
#include "chart/engine/vex_walls.h"

#include "chart/engine/vex_chart.h"

TChartWall::TChartWall(TCustomChart* chart, TColor color) : TVexCustomShape(chart) {
    SetColor(color);
}

TChartWalls::TChartWalls(TCustomChart* chart)
    : back_(std::make_unique<TChartWall>(chart, clSilver)),
      bottom_(std::make_unique<TChartWall>(chart, clWhite)),
      left_(std::make_unique<TChartWall>(chart, TColor(0x80FFFF))),
      right_(std::make_unique<TChartWall>(chart, clSilver)) {
    back_->SetTransparent(true);
    right_->SetVisible(false);
}

TChartWalls::~TChartWalls() = default;

void TChartWalls::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TChartWalls*>(source)) {
        back_->Assign(other->back_.get());
        bottom_->Assign(other->bottom_.get());
        left_->Assign(other->left_.get());
        right_->Assign(other->right_.get());
        return;
    }
    TPersistent::Assign(source);
}

int TCustomChart::WallSizeForAxis(const TChartAxis&) const {
    return 0;
}

void TCustomChart::DrawWalls() {}

void TCustomChart::DrawFrontWalls() {}
