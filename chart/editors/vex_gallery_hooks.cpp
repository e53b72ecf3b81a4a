#include "chart/editors/vex_gallery_hooks.h"

#include <utility>

namespace {

TAddSeriesHook& addHook() {
    static TAddSeriesHook hook;
    return hook;
}

TChangeSeriesTypeHook& changeHook() {
    static TChangeSeriesTypeHook hook;
    return hook;
}

} // namespace

TAddSeriesHook SetAddSeriesHook(TAddSeriesHook hook) {
    return std::exchange(addHook(), std::move(hook));
}

TChangeSeriesTypeHook SetChangeSeriesTypeHook(TChangeSeriesTypeHook hook) {
    return std::exchange(changeHook(), std::move(hook));
}

TChartSeries* CallAddSeriesHook(TComponent* owner, TChartSeries* oldSeries,
                                TCustomAxisPanel* chart) {
    return addHook() ? addHook()(owner, oldSeries, chart) : nullptr;
}

const TClassInfo* CallChangeSeriesTypeHook(TComponent* owner, TChartSeries*& series) {
    return changeHook() ? changeHook()(owner, series) : nullptr;
}
