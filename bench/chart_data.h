#pragma once
// Data the chart benchmarks draw, the same on every run.

#include <cstdint>

#include "chart/engine/vex_series.h"

// A random walk from 500 in steps of at most 10 either way, at X = 0, 1, 2, ...
inline void AddRandomWalk(TChartSeries& series, int points) {
    series.BeginUpdate();
    std::uint32_t state = 12345;
    double v = 500;
    for (int i = 0; i < points; ++i) {
        state = state * 1664525u + 1013904223u;
        v += (static_cast<double>(state >> 16) / 65536.0 - 0.5) * 20;
        series.AddXY(i, v);
    }
    series.EndUpdate();
}
