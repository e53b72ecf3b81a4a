#pragma once
// Series value helpers: each turns one row of a chart object's six collected value columns into
// one point of a series and names the columns for the editor. Series types that need more than
// a label, a value and a colour have their own; every other type uses the standard helper.

#include <cstdint>
#include <memory>
#include <string>

class TChartSeries;
class TClassInfo;

// How the X column of a series item is read.
enum TpgwSeriesXType : std::uint8_t { xtText, xtNumber, xtDate };

// The series types a report script or template names. Only csLine .. csChartShape have a
// series class here; the others are kept so that their ordinals stay those of stored
// templates and scripts.
enum TpgwChartSeries : std::uint8_t {
    csLine,
    csArea,
    csPoint,
    csBar,
    csHorizBar,
    csPie,
    csGantt,
    csFastLine,
    csArrow,
    csBubble,
    csChartShape,
    csHorizArea,
    csHorizLine,
    csPolar,
    csRadar,
    csPolarBar,
    csGauge,
    csSmith,
    csPyramid,
    csDonut,
    csBezier,
    csCandle,
    csVolume,
    csPointFigure,
    csHistogram,
    csHorizHistogram,
    csErrorBar,
    csError,
    csHighLow,
    csFunnel,
    csBox,
    csHorizBox,
    csSurface,
    csContour,
    csWaterFall,
    csColorGrid,
    csVector3D,
    csTower,
    csTriSurface,
    csPoint3D,
    csBubble3D,
    csMyPoint,
    csBarJoin,
    csBar3D
};
inline constexpr int kChartSeriesNameCount = 44;
// The names of TpgwChartSeries in ordinal order, as scripts and the designer show them.
const char* ChartSeriesName(int ordinal);

// The series class of an ordinal, or null for an ordinal without one (and for any ordinal
// outside the enumeration).
const TClassInfo* ChartSeriesClass(int ordinal);

class TpgwSeriesHelper {
public:
    virtual ~TpgwSeriesHelper() = default;
    // The column captions, separated by ";".
    virtual std::string GetParamNames() const = 0;
    // Adds one point to series from the column texts v1 .. v6. A number or date text the
    // helper cannot read raises EConvertError and adds nothing; a colour text it cannot read
    // leaves the point without a colour of its own.
    virtual void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                           const std::string& v3, const std::string& v4, const std::string& v5,
                           const std::string& v6, TpgwSeriesXType xType) = 0;
};

// Label, Y, X (optional), colour (optional).
class TpgwStdSeriesHelper : public TpgwSeriesHelper {
public:
    std::string GetParamNames() const override;
    void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                   const std::string& v3, const std::string& v4, const std::string& v5,
                   const std::string& v6, TpgwSeriesXType xType) override;
};

// Label, value, colour (optional).
class TpgwPieSeriesHelper : public TpgwSeriesHelper {
public:
    std::string GetParamNames() const override;
    void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                   const std::string& v3, const std::string& v4, const std::string& v5,
                   const std::string& v6, TpgwSeriesXType xType) override;
};

// Label, start, end, Y, next task.
class TpgwGanttSeriesHelper : public TpgwSeriesHelper {
public:
    std::string GetParamNames() const override;
    void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                   const std::string& v3, const std::string& v4, const std::string& v5,
                   const std::string& v6, TpgwSeriesXType xType) override;
};

// Label, X0, Y0, X1, Y1, colour (optional).
class TpgwArrowSeriesHelper : public TpgwSeriesHelper {
public:
    std::string GetParamNames() const override;
    void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                   const std::string& v3, const std::string& v4, const std::string& v5,
                   const std::string& v6, TpgwSeriesXType xType) override;
};

// Label, X, Y, radius, colour (optional).
class TpgwBubbleSeriesHelper : public TpgwSeriesHelper {
public:
    std::string GetParamNames() const override;
    void AddValues(TChartSeries& series, const std::string& v1, const std::string& v2,
                   const std::string& v3, const std::string& v4, const std::string& v5,
                   const std::string& v6, TpgwSeriesXType xType) override;
};

// The helper of the series' exact class (a descendant of a table class gets the standard one).
std::unique_ptr<TpgwSeriesHelper> CreateSeriesHelper(const TChartSeries& series);
