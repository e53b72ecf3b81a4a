#pragma once
// Stand-in for the chart walls until their own branch lands: four walls with the settings the
// chart's layout reads, drawing nothing. Replace this file wholesale.

#include <memory>

#include "chart/engine/vex_shape.h"

class TCustomChart;

class TChartWall : public TVexCustomShape {
    LUMETRA_CLASS(TChartWall, TVexCustomShape)
public:
    explicit TChartWall(TCustomChart* chart, TColor color);

    int Size() const { return size_; }
    void SetSize(int value) { size_ = value; }

private:
    int size_ = 0;
};

class TChartWalls : public TPersistent {
    LUMETRA_CLASS(TChartWalls, TPersistent)
public:
    explicit TChartWalls(TCustomChart* chart);
    ~TChartWalls() override;

    void Assign(const TPersistent* source) override;

    TChartWall* Back() const { return back_.get(); }
    TChartWall* Bottom() const { return bottom_.get(); }
    TChartWall* Left() const { return left_.get(); }
    TChartWall* Right() const { return right_.get(); }

private:
    std::unique_ptr<TChartWall> back_, bottom_, left_, right_;
};
