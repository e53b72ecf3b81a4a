#pragma once
// The two ways to pick a series type that the series list box and the chart editor call: add a
// series, and change a series' type. The gallery installs its dialogs here at start-up; until
// then (and in tests that install stand-ins) the hooks decide what happens.

#include <functional>

class TChartSeries;
class TClassInfo;
class TComponent;
class TCustomAxisPanel;

// A new series in chart (owned by oldSeries' owner, else by chart's owner), or nullptr when the
// user chose nothing. oldSeries may be null.
using TAddSeriesHook = std::function<TChartSeries*(TComponent* owner, TChartSeries* oldSeries,
                                                   TCustomAxisPanel* chart)>;
// Replaces series by one of the chosen type (series then refers to the new one) and returns the
// chosen class, or nullptr when the user chose nothing.
using TChangeSeriesTypeHook =
    std::function<const TClassInfo*(TComponent* owner, TChartSeries*& series)>;

// Installing an empty hook removes it; each setter returns the hook it replaces.
TAddSeriesHook SetAddSeriesHook(TAddSeriesHook hook);
TChangeSeriesTypeHook SetChangeSeriesTypeHook(TChangeSeriesTypeHook hook);

// nullptr when no hook is installed.
TChartSeries* CallAddSeriesHook(TComponent* owner, TChartSeries* oldSeries,
                                TCustomAxisPanel* chart);
const TClassInfo* CallChangeSeriesTypeHook(TComponent* owner, TChartSeries*& series);
