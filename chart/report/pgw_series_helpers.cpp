#include "chart/report/pgw_series_helpers.h"

#include <array>

#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_arrow.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_bubble.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_gantt.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_shape.h"
#include "chart/engine/vex_value_list.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/graphics/color.h"
#include "report/utils.h"

namespace {

constexpr std::array<const char*, kChartSeriesNameCount> kNames = {
    "csLine",      "csArea",           "csPoint",
    "csBar",       "csHorizBar",       "csPie",
    "csGantt",     "csFastLine",       "csArrow",
    "csBubble",    "csChartShape",     "csHorizArea",
    "csHorizLine", "csPolar",          "csRadar",
    "csPolarBar",  "csGauge",          "csSmith",
    "csPyramid",   "csDonut",          "csBezier",
    "csCandle",    "csVolume",         "csPointFigure",
    "csHistogram", "csHorizHistogram", "csErrorBar",
    "csError",     "csHighLow",        "csFunnel",
    "csBox",       "csHorizBox",       "csSurface",
    "csContour",   "csWaterFall",      "csColorGrid",
    "csVector3D",  "csTower",          "csTriSurface",
    "csPoint3D",   "csBubble3D",       "csMyPoint",
    "csBarJoin",   "csBar3D"};

// The series classes of csLine .. csChartShape, in ordinal order.
const TClassInfo* const* SeriesClasses() {
    static const TClassInfo* const classes[] = {
        &TLineSeries::StaticClass(),     &TAreaSeries::StaticClass(),
        &TPointSeries::StaticClass(),    &TBarSeries::StaticClass(),
        &THorizBarSeries::StaticClass(), &TPieSeries::StaticClass(),
        &TGanttSeries::StaticClass(),    &TFastLineSeries::StaticClass(),
        &TArrowSeries::StaticClass(),    &TBubbleSeries::StaticClass(),
        &TChartShape::StaticClass()};
    return classes;
}
constexpr int kClassCount = csChartShape + 1;

// No colour of its own for an empty or unreadable text: the series or palette colour shows.
TColor ColorOf(const std::string& text) {
    if (text.empty()) return clDefault;
    try {
        return StringToColor(text);
    } catch (const EConvertError&) {
        return clDefault;
    }
}

// A number, or a date when the value list holds dates.
double ValueOf(const std::string& text, const TChartValueList& list) {
    return list.DateTime() ? StrToDateTime(text) : ParseFloatValue(text);
}

} // namespace

const char* ChartSeriesName(int ordinal) {
    if (ordinal < 0 || ordinal >= kChartSeriesNameCount) return "";
    return kNames[static_cast<std::size_t>(ordinal)];
}

const TClassInfo* ChartSeriesClass(int ordinal) {
    if (ordinal < 0 || ordinal >= kClassCount) return nullptr;
    return SeriesClasses()[ordinal];
}

std::string TpgwStdSeriesHelper::GetParamNames() const {
    return "Label;Y;X (optional);Color (optional)";
}

void TpgwStdSeriesHelper::AddValues(TChartSeries& series, const std::string& v1,
                                    const std::string& v2, const std::string& v3,
                                    const std::string& v4, const std::string&, const std::string&,
                                    TpgwSeriesXType xType) {
    const TColor color = ColorOf(v4);
    double y = 0;
    if (series.YValues().DateTime())
        y = StrToDateTime(v2);
    else if (IsValidFloatText(v2))
        y = ParseFloatValue(v2);
    const std::string& xText = v3.empty() ? v1 : v3;
    switch (xType) {
    case xtNumber:
        series.AddXY(ParseFloatValue(xText), y, v1, color);
        break;
    case xtDate:
        series.AddXY(StrToDateTime(xText), y, v1, color);
        break;
    default:
        series.Add(y, v1, color);
        break;
    }
}

std::string TpgwPieSeriesHelper::GetParamNames() const {
    return "Label;Pie;Color (optional)";
}

void TpgwPieSeriesHelper::AddValues(TChartSeries& series, const std::string& v1,
                                    const std::string& v2, const std::string& v3,
                                    const std::string&, const std::string&, const std::string&,
                                    TpgwSeriesXType) {
    const double value = ValueOf(v2, series.YValues());
    series.Add(value, v1, ColorOf(v3));
}

std::string TpgwGanttSeriesHelper::GetParamNames() const {
    return "Label;Start;End;Y;Next task";
}

void TpgwGanttSeriesHelper::AddValues(TChartSeries& series, const std::string& v1,
                                      const std::string& v2, const std::string& v3,
                                      const std::string& v4, const std::string& v5,
                                      const std::string&, TpgwSeriesXType) {
    auto& gantt = dynamic_cast<TGanttSeries&>(series);
    const double start = ValueOf(v2, gantt.StartValues());
    const double end = ValueOf(v3, gantt.EndValues());
    const double y = ParseFloatValue(v4);
    // Read before the bar goes in, so that a bad next task adds no bar without one.
    const bool hasNext = !v5.empty();
    const int next = hasNext ? StrToInt(v5) : 0;
    const int index = gantt.AddGanttBar(start, end, y, v1);
    // The bar may have been refused; the next task then belongs to no point.
    if (hasNext && index >= 0) gantt.NextTask().SetValueAt(index, next);
}

std::string TpgwArrowSeriesHelper::GetParamNames() const {
    return "Label;X0;Y0;X1;Y1;Color (optional)";
}

void TpgwArrowSeriesHelper::AddValues(TChartSeries& series, const std::string& v1,
                                      const std::string& v2, const std::string& v3,
                                      const std::string& v4, const std::string& v5,
                                      const std::string& v6, TpgwSeriesXType) {
    auto& arrow = dynamic_cast<TArrowSeries&>(series);
    const TColor color = ColorOf(v6);
    const double x0 = ParseFloatValue(v2), y0 = ParseFloatValue(v3);
    const double x1 = ParseFloatValue(v4), y1 = ParseFloatValue(v5);
    arrow.AddArrowPoint(x0, y0, x1, y1, v1, color);
}

std::string TpgwBubbleSeriesHelper::GetParamNames() const {
    return "Label;X;Y;Radius;Color (optional)";
}

void TpgwBubbleSeriesHelper::AddValues(TChartSeries& series, const std::string& v1,
                                       const std::string& v2, const std::string& v3,
                                       const std::string& v4, const std::string& v5,
                                       const std::string&, TpgwSeriesXType) {
    auto& bubble = dynamic_cast<TBubbleSeries&>(series);
    const TColor color = ColorOf(v5);
    const double x = ParseFloatValue(v2), y = ParseFloatValue(v3), r = ParseFloatValue(v4);
    bubble.AddBubblePoint(x, y, r, v1, color);
}

std::unique_ptr<TpgwSeriesHelper> CreateSeriesHelper(const TChartSeries& series) {
    const TClassInfo& cls = series.ClassType();
    // The exact class: a descendant may store its points differently.
    if (&cls == &TPieSeries::StaticClass()) return std::make_unique<TpgwPieSeriesHelper>();
    if (&cls == &TGanttSeries::StaticClass()) return std::make_unique<TpgwGanttSeriesHelper>();
    if (&cls == &TArrowSeries::StaticClass()) return std::make_unique<TpgwArrowSeriesHelper>();
    if (&cls == &TBubbleSeries::StaticClass()) return std::make_unique<TpgwBubbleSeriesHelper>();
    return std::make_unique<TpgwStdSeriesHelper>();
}
