#pragma once
// What the chart module keeps for the whole process: the registry of series types (the series
// classes with their captions, gallery pages and sample counts), the registry of tool types
// and the named colour palettes. Beside them, the routines that create a series in a chart
// under a free name, give it a calculation function, turn it into another type keeping its
// data, links, events, place and name, and paint its legend symbol on any canvas.

#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_axis_panel.h"
#include "platform/core/string_list.h"

class TCanvas;
class TClassInfo;
class TComponent;
class TVexFunction;

// ---- series types -------------------------------------------------------------------------------

// One registry entry. The caption and the page are read through references to text variables
// (message texts), so a translated text shows wherever the entry is listed.
class TVexSeriesType {
public:
    const TClassInfo* EntrySeriesClass = nullptr;
    // Null for a plain series type.
    const TClassInfo* EntryFunctionClass = nullptr;
    const std::string* CaptionText = nullptr;
    const std::string* PageText = nullptr;
    // How many sample series the gallery shows.
    int SampleSeriesCount = 2;
    // 0 for a main entry; other values allow several entries of one class.
    int VariantIndex = 0;

    std::string Caption() const { return CaptionText ? *CaptionText : std::string(); }
    std::string Page() const { return PageText ? *PageText : std::string(); }
};

class TVexSeriesTypes {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError outside the list.
    TVexSeriesType& EntryAt(int index) const;
    // The first entry of the class without a function class, or null.
    TVexSeriesType* EntryForClass(const TClassInfo& seriesClass) const;
    // The entry of the series and function classes with variant index 0, or null.
    TVexSeriesType* MainEntry(const TClassInfo& seriesClass, const TClassInfo* functionClass) const;
    TVexSeriesType& Add(std::unique_ptr<TVexSeriesType> entry);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TVexSeriesType>> items_;
};

// Created on first call.
TVexSeriesTypes& SeriesTypeRegistry();

// Registers both classes with the class registry, then appends an entry unless the variant
// index is 0 and an entry of the same series and function classes exists. caption and page
// must outlive the entry: message texts or other static text variables.
void AddSeriesTypeEntry(const TClassInfo& seriesClass, const TClassInfo* functionClass,
                        const std::string& caption, int variantIndex, int sampleSeriesCount,
                        const std::string& page);
void AddSeriesTypeEntry(const TClassInfo&, const TClassInfo*, std::string&&, int, int,
                        const std::string&) = delete;
void AddSeriesTypeEntry(const TClassInfo&, const TClassInfo*, const std::string&, int, int,
                        std::string&&) = delete;
// A main entry without function class.
void AddSeriesType(const TClassInfo& seriesClass, const std::string& caption,
                   const std::string& page, int sampleSeriesCount);
void AddSeriesType(const TClassInfo&, std::string&&, const std::string&, int) = delete;
void AddSeriesType(const TClassInfo&, const std::string&, std::string&&, int) = delete;
// On the "Standard" page with two sample series.
void AddStandardSeriesType(const TClassInfo& seriesClass, const std::string& caption);
void AddStandardSeriesType(const TClassInfo&, std::string&&) = delete;
// The library's standard types in their gallery order, each registered by class name too.
void AddStandardSeriesTypes();

// The caption of the registry entry for the series' class, else the class name.
std::string SeriesTypeCaption(const TChartSeries& series);

// ---- tool types ---------------------------------------------------------------------------------

// The classes of chart tools. This system has no chart tools, so the list stays empty unless a
// later module fills it.
class TVexToolTypes {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TClassInfo& Items(int index) const;
    void Add(const TClassInfo& toolClass);
    void Clear() { items_.clear(); }

private:
    std::vector<const TClassInfo*> items_;
};

// Created on first call.
TVexToolTypes& ToolTypeRegistry();

// ---- series utilities ---------------------------------------------------------------------------

// "Series" and the first number that names no component of owner.
std::string NewSeriesName(const TComponent* owner);
// A function of the class owned by the series' owner, named "VexFunction" and a free number,
// attached to the series (taken from a series it was attached to before). Raises EConvertError
// for a class that is not a function class.
TVexFunction* CreateSeriesFunction(TChartSeries& series, const TClassInfo& functionClass);
// A series of the class named NewSeriesName, in chart when one is given, with a function when
// functionClass is given. Its owner is owner, or chart without one; a chart that already owns
// one of its series owns the new one too. Raises EConvertError for a class that is not a series
// class.
TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart,
                              const TClassInfo& seriesClass, const TClassInfo* functionClass);
// Nothing when the series already is of the class; otherwise a new series of the class (same
// owner and chart) replaces it, and series then refers to the new one.
void ChangeSeriesType(TChartSeries*& series, const TClassInfo& newClass);
// newSeries takes oldSeries' settings, points or sources, events, readers and place in the
// chart; oldSeries is freed and newSeries takes its name.
void ReplaceSeries(TChartSeries* oldSeries, TChartSeries* newSeries);
// The series' own legend symbol drawn into rect of canvas. A series without chart draws on
// chart for the call, or on a temporary chart when none is given, and is left without chart.
void PaintSeriesLegend(TChartSeries& series, TCanvas& canvas, const TRect& rect,
                       TCustomAxisPanel* chart = nullptr);

// ---- colour palettes ----------------------------------------------------------------------------

inline constexpr int kColorPaletteCount = 16;

// The palette names in index order (message texts, read when the list is filled).
class TColorPalettes : public TStringList {
    LUMETRA_CLASS(TColorPalettes, TStringList)
public:
    TColorPalettes() = default;

    // "Default" first when addDefault is set, then every palette name with its palette index as
    // the item's object (PaletteIndexOf reads it back).
    static void AddPaletteNames(TStrings& items, bool addDefault);
    // The colours of palette index (0x00BBGGRR); empty for 0, the library's default sequence,
    // and for indexes without a palette.
    static const std::vector<TColor>& PaletteColors(int index);
    // The palette index an item object of AddPaletteNames stands for; -1 for anything else.
    static int PaletteIndexOf(const TObject* object);
};

// The process-wide palette list, filled on first call.
TColorPalettes& ColorPalettes();

// Indexes 1 to 15 copy their table into the chart's palette, any other empties it (the default
// sequence); series of the automatic colour take free colours of it, a chart records the index,
// and the chart repaints.
void ApplyPalette(TCustomAxisPanel& chart, int index);

// Start-up of the chart module: the random generator started from the clock, both registries and
// the palette list created. The finalisation frees them.
void InitializeChartModule();
void FinalizeChartModule();
