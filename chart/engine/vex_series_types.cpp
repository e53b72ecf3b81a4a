#include "chart/engine/vex_series_types.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_bar.h"
#include "chart/engine/vex_series_fastline.h"
#include "chart/engine/vex_series_line.h"
#include "chart/engine/vex_series_pie.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/graphics/canvas.h"

namespace {

std::unique_ptr<TVexSeriesTypes>& seriesTypes() {
    static std::unique_ptr<TVexSeriesTypes> registry;
    return registry;
}

std::unique_ptr<TVexToolTypes>& toolTypes() {
    static std::unique_ptr<TVexToolTypes> registry;
    return registry;
}

std::unique_ptr<TColorPalettes>& paletteList() {
    static std::unique_ptr<TColorPalettes> list;
    return list;
}

[[noreturn]] void outOfBounds(int index) {
    throw EListError(::Format("List index out of bounds (%d)", {index}));
}

// ---- palettes -----------------------------------------------------------------------------------

// The names by palette index.
constexpr std::array<TChartMessage, kColorPaletteCount> kPaletteNames = {
    msgVexplot, msgExcel,   msgVictorian, msgPastels, msgSolid,    msgClassic,          msgWeb,
    msgModern,  msgRainbow, msgWinXP,     msgMacOS,   msgWinVista, msgPaletteGrayScale, msgOpera,
    msgWarm,    msgCool};

const std::array<std::vector<TColor>, kColorPaletteCount>& paletteTables() {
    static const std::array<std::vector<TColor>, kColorPaletteCount> tables = {{
        // 0: the library's default sequence, which has no table of its own.
        {},
        // 1 "Excel"
        {0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC,
         0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000,
         0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x00FFFF, 0xFFCC99, 0xCC99FF},
        // 2 "Victorian"
        {0xA1A55D, 0x3153C4, 0x0996E7, 0x4AE8F6, 0xA7A2B1, 0x84A7C9, 0x51798C, 0xB7CDD8, 0x536508,
         0x7BD8F7, 0x846401},
        // 3 "Pastels"
        {0xFFFFCC, 0xCCFFFF, 0xFFCCCC, 0xCCCC00, 0xCCCCCC, 0x999900, 0x999999, 0xCCCCFF, 0x66CCFF,
         0xFFCCCC, 0x9999FF, 0x99FFFF, 0xFFCC99, 0xCCFFCC},
        // 4 "Solid"
        {0xFF0000, 0x0000FF, 0x00FF00, 0x00CCFF, 0x404040, 0x00FFFF, 0xC000FF, 0xFFFFFF},
        // 5 "Classic"
        {0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x808000,
         0x000080, 0x800080, 0x008080},
        // 6 "Web"
        {0x00A5FF, 0xCE0000, 0x00CE00, 0x40FFFF, 0xFFFF40, 0xFF40FF, 0x0040FF, 0xA58080, 0x408080},
        // 7 "Modern"
        {0x6699FF, 0x6666FF, 0xFFCC99, 0x669966, 0x99CCCC, 0xCC6699, 0x6666CC, 0x99CCFF, 0xFF6699,
         0xCCCCCC, 0xCCFF66, 0xFF9966, 0x996699, 0xFFCCCC},
        // 8 "Rainbow"
        {0x000099, 0x0000C3, 0x0000EE, 0x001AFF, 0x0046FF, 0x0073FF, 0x009FFF, 0x00CBFF, 0x00F7FF,
         0x08F4E3, 0x11E7C3, 0x1BDAA3, 0x25CD83, 0x2EC063, 0x38B342, 0x42A622, 0x4B9A02, 0x6A870C,
         0x8A751A, 0xAA6328, 0xCB5036, 0xEB3E44, 0xFF2A61, 0xFF1596, 0xFF00CC},
        // 9 "Win. XP"
        {0xFE9B82, 0x24D1FC, 0x0DBC7C, 0x2F85FD, 0xFCFEFD, 0x214EE2, 0xD63829, 0x0094B7, 0x00865A,
         0x0046D2, 0xFAE5D3, 0xD8D8D8, 0x7B715F},
        // 10 "Mac OS"
        {0xFFFFFF, 0x05F3FC, 0x0264FF, 0x0608DD, 0x8408F2, 0xA50046, 0xD40000, 0xEAAB02, 0x14B71F,
         0x116400, 0x052C56, 0x3A7190, 0xC0C0C0, 0x808080, 0x404040, 0x000000},
        // 11 "Win. Vista"
        {0xD21F00, 0x0102E0, 0x02661E, 0x7ECDE8, 0xACABAF, 0xD9D0A4, 0x3C3B3D, 0x31DD95, 0x01009E,
         0x74F7DC, 0xFDFD45, 0x748ED1, 0x91D8A0, 0x657AD5, 0xD99596},
        // 12 "Gray scale"
        {0xF0F0F0, 0xE0E0E0, 0xD0D0D0, 0xC0C0C0, 0xB0B0B0, 0xA0A0A0, 0x909090, 0x808080, 0x707070,
         0x606060, 0x505050, 0x404040, 0x303030, 0x202020, 0x101010},
        // 13 "Opera"
        {0xA36644, 0x359CF3, 0x144CF1, 0xA8974E, 0x6B402B, 0x637B1D, 0x0E08B3, 0x5DC0F2, 0x9EB75D,
         0x707070, 0x8DEAF3, 0xB4B4B4},
        // 14 "Warm"
        {0x8DEAF3, 0x5DC0F2, 0x359CF3, 0x1C81F5, 0x156BF3, 0x144CF1, 0x0A18E6, 0x0E08B3},
        // 15 "Cool"
        {0x6B402B, 0x8C543B, 0xA36644, 0xA8974E, 0x9EB75D, 0x8AA041, 0x7D922B, 0x637B1D},
    }};
    return tables;
}

// The item objects AddPaletteNames hands out: one constant per palette index, never freed by
// the lists that hold them.
class TPaletteIndex : public TObject {
public:
    explicit TPaletteIndex(int index = 0) : Index(index) {}
    int Index;
};

std::array<TPaletteIndex, kColorPaletteCount>& paletteIndexObjects() {
    static std::array<TPaletteIndex, kColorPaletteCount> objects = [] {
        std::array<TPaletteIndex, kColorPaletteCount> result;
        for (int i = 0; i < kColorPaletteCount; ++i)
            result[std::size_t(i)].Index = i;
        return result;
    }();
    return objects;
}

} // namespace

// ---- series types -------------------------------------------------------------------------------

TVexSeriesType& TVexSeriesTypes::EntryAt(int index) const {
    if (index < 0 || index >= Count()) outOfBounds(index);
    return *items_[std::size_t(index)];
}

TVexSeriesType* TVexSeriesTypes::EntryForClass(const TClassInfo& seriesClass) const {
    for (const auto& entry : items_)
        if (entry->EntrySeriesClass == &seriesClass && !entry->EntryFunctionClass)
            return entry.get();
    return nullptr;
}

TVexSeriesType* TVexSeriesTypes::MainEntry(const TClassInfo& seriesClass,
                                           const TClassInfo* functionClass) const {
    for (const auto& entry : items_)
        if (entry->EntrySeriesClass == &seriesClass && entry->EntryFunctionClass == functionClass &&
            entry->VariantIndex == 0)
            return entry.get();
    return nullptr;
}

TVexSeriesType& TVexSeriesTypes::Add(std::unique_ptr<TVexSeriesType> entry) {
    items_.push_back(std::move(entry));
    return *items_.back();
}

TVexSeriesTypes& SeriesTypeRegistry() {
    std::unique_ptr<TVexSeriesTypes>& registry = seriesTypes();
    if (!registry) registry = std::make_unique<TVexSeriesTypes>();
    return *registry;
}

void AddSeriesTypeEntry(const TClassInfo& seriesClass, const TClassInfo* functionClass,
                        const std::string& caption, int variantIndex, int sampleSeriesCount,
                        const std::string& page) {
    RegisterClass(seriesClass);
    if (functionClass) RegisterClass(*functionClass);
    TVexSeriesTypes& registry = SeriesTypeRegistry();
    if (variantIndex == 0 && registry.MainEntry(seriesClass, functionClass)) return;
    auto entry = std::make_unique<TVexSeriesType>();
    entry->EntrySeriesClass = &seriesClass;
    entry->EntryFunctionClass = functionClass;
    entry->CaptionText = &caption;
    entry->PageText = &page;
    entry->SampleSeriesCount = sampleSeriesCount;
    entry->VariantIndex = variantIndex;
    registry.Add(std::move(entry));
}

void AddSeriesType(const TClassInfo& seriesClass, const std::string& caption,
                   const std::string& page, int sampleSeriesCount) {
    AddSeriesTypeEntry(seriesClass, nullptr, caption, 0, sampleSeriesCount, page);
}

void AddStandardSeriesType(const TClassInfo& seriesClass, const std::string& caption) {
    AddSeriesType(seriesClass, caption, ChartMessages()[msgStandard], 2);
}

void AddStandardSeriesTypes() {
    const TChartMessages& m = ChartMessages();
    const std::string& standard = m[msgStandard];
    AddStandardSeriesType(TLineSeries::StaticClass(), m[msgLine]);
    AddStandardSeriesType(TBarSeries::StaticClass(), m[msgBar]);
    AddStandardSeriesType(THorizBarSeries::StaticClass(), m[msgHorizBarGallery]);
    AddStandardSeriesType(TAreaSeries::StaticClass(), m[msgArea]);
    AddStandardSeriesType(TPointSeries::StaticClass(), m[msgPoint]);
    AddSeriesType(TPieSeries::StaticClass(), m[msgPie], standard, 1);
    AddStandardSeriesType(TFastLineSeries::StaticClass(), m[msgFastLineGallery]);
    AddSeriesType(THorizLineSeries::StaticClass(), m[msgHorizLineGallery], standard, 1);
    AddSeriesType(THorizAreaSeries::StaticClass(), m[msgHorizAreaGallery], standard, 1);
}

std::string SeriesTypeCaption(const TChartSeries& series) {
    if (const TVexSeriesType* entry = SeriesTypeRegistry().EntryForClass(series.ClassType()))
        return entry->Caption();
    return series.ClassName();
}

// ---- tool types ---------------------------------------------------------------------------------

const TClassInfo& TVexToolTypes::Items(int index) const {
    if (index < 0 || index >= Count()) outOfBounds(index);
    return *items_[std::size_t(index)];
}

void TVexToolTypes::Add(const TClassInfo& toolClass) {
    items_.push_back(&toolClass);
}

TVexToolTypes& ToolTypeRegistry() {
    std::unique_ptr<TVexToolTypes>& registry = toolTypes();
    if (!registry) registry = std::make_unique<TVexToolTypes>();
    return *registry;
}

// ---- creating and replacing series --------------------------------------------------------------

std::string NewSeriesName(const TComponent* owner) {
    return UniqueComponentName(owner, "Series");
}

TVexFunction* CreateSeriesFunction(TChartSeries& series, const TClassInfo& functionClass) {
    if (!functionClass.InheritsFrom(TVexFunction::StaticClass()))
        throw EConvertError("Class " + functionClass.ClassName() + " is not a function class");
    TComponent* owner = series.Owner();
    std::unique_ptr<TVexFunction> function(static_cast<TVexFunction*>(functionClass.Create(owner)));
    function->SetName(UniqueComponentName(owner, "VexFunction"));
    TVexFunction* result = function.release();
    series.SetFunction(result);
    return result;
}

TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart,
                              const TClassInfo& seriesClass, const TClassInfo* functionClass) {
    if (!seriesClass.InheritsFrom(TChartSeries::StaticClass()))
        throw EConvertError("Class " + seriesClass.ClassName() + " is not a series class");
    if (!owner) owner = chart;
    if (chart) {
        // Series that the chart owns are freed with it; a new one joins them.
        for (TChartSeries* other : chart->SeriesList().Items())
            if (other->Owner() == chart) {
                owner = chart;
                break;
            }
    }
    std::unique_ptr<TChartSeries> series(static_cast<TChartSeries*>(seriesClass.Create(owner)));
    series->SetName(NewSeriesName(owner));
    if (chart) chart->AddSeries(series.get());
    TChartSeries* result = series.release();
    if (functionClass) CreateSeriesFunction(*result, *functionClass);
    return result;
}

void ChangeSeriesType(TChartSeries*& series, const TClassInfo& newClass) {
    if (!series || &series->ClassType() == &newClass) return;
    TChartSeries* created =
        CreateNewSeries(series->Owner(), series->ParentChart(), newClass, nullptr);
    ReplaceSeries(series, created);
    series = created;
}

void ReplaceSeries(TChartSeries* oldSeries, TChartSeries* newSeries) {
    if (!oldSeries || !newSeries || oldSeries == newSeries) return;
    TCustomAxisPanel* chart = oldSeries->ParentChart();
    // In the chart first: the settings tied to its axes are only copied within one chart.
    if (chart && newSeries->ParentChart() != chart) newSeries->SetParentChart(chart);

    newSeries->Assign(oldSeries);
    newSeries->AfterDrawValues = oldSeries->AfterDrawValues;
    newSeries->BeforeDrawValues = oldSeries->BeforeDrawValues;
    newSeries->OnAfterAdd = oldSeries->OnAfterAdd;
    newSeries->OnBeforeAdd = oldSeries->OnBeforeAdd;
    newSeries->OnClearValues = oldSeries->OnClearValues;
    newSeries->OnClick = oldSeries->OnClick;
    newSeries->OnDblClick = oldSeries->OnDblClick;
    newSeries->OnGetMarkText = oldSeries->OnGetMarkText;

    // The series that read from the old one read from the new one, in the old one's place
    // among their sources: the first source is the one a refresh reads.
    const std::vector<TChartSeries*> readers = oldSeries->LinkedSeries().Items();
    for (TChartSeries* reader : readers) {
        TDataSourcesList& sources = reader->DataSources();
        const int place = sources.IndexOf(oldSeries);
        if (sources.IndexOf(newSeries) < 0) {
            const int added = reader->AppendDataSource(newSeries);
            if (place >= 0 && added >= 0) sources.Move(added, place);
        }
        sources.Remove(oldSeries);
    }
    // This system has no chart tools, so no tool is bound to the old series.

    if (chart) chart->ExchangeSeries(oldSeries, newSeries);
    const std::string name = oldSeries->Name();
    delete oldSeries;
    newSeries->SetName(name);
    newSeries->BroadcastSeriesEvent(seChangeTitle);
    newSeries->RequestRefresh();
    if (newSeries->ManualData()) {
        newSeries->RefreshLinked();
        newSeries->BroadcastSeriesEvent(seDataChanged);
    }
}

// ---- legend symbol ------------------------------------------------------------------------------

void PaintSeriesLegend(TChartSeries& series, TCanvas& canvas, const TRect& rect,
                       TCustomAxisPanel* chart) {
    std::unique_ptr<TChart> temporary;
    TCustomAxisPanel* target = series.ParentChart();
    // The link made for the call goes before a temporary chart does, also when drawing fails.
    struct Unlink {
        TChartSeries* series = nullptr;
        ~Unlink() {
            if (series) series->SetParentChart(nullptr);
        }
    } unlink;
    if (!target) {
        if (!chart) {
            temporary = std::make_unique<TChart>(nullptr);
            chart = temporary.get();
        }
        target = chart;
        series.SetParentChart(target);
        unlink.series = &series;
    }

    TCanvas3D& chartCanvas = *target->Canvas();
    TColor legendColor = target->LegendColor();
    const TChartPen* legendPen = target->LegendPen();
    if (auto* withLegend = dynamic_cast<TCustomChart*>(target)) {
        TChartLegend& legend = withLegend->Legend();
        legendColor = legend.Color();
        TLegendSymbol& symbol = *legend.Symbol();
        legendPen = symbol.DefaultPen() ? nullptr : symbol.Pen();
    }
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(legendColor);
    if (chartCanvas.HandlesFullRotation()) return;

    // The chart canvas draws on the given canvas for the call and goes back to its own target,
    // with rotation and the chart's legend settings as they were.
    struct Restore {
        TCustomAxisPanel& chart;
        TCanvas3D& canvas;
        TCanvas* target;
        TColor legendColor;
        const TChartPen* legendPen;
        ~Restore() {
            canvas.EnableRotation();
            if (target) canvas.AttachCanvas(*target);
            chart.SetLegendColor(legendColor);
            chart.SetLegendPen(legendPen);
        }
    } restore{*target, chartCanvas, chartCanvas.ReferenceCanvas(), target->LegendColor(),
              target->LegendPen()};
    target->SetLegendColor(legendColor);
    target->SetLegendPen(legendPen);
    chartCanvas.AttachCanvas(canvas);
    chartCanvas.DisableRotation();
    series.DrawLegendItem(-1, rect);
}

// ---- colour palettes ----------------------------------------------------------------------------

void TColorPalettes::AddPaletteNames(TStrings& items, bool addDefault) {
    if (addDefault) items.Add(ChartMessages()[msgPaletteDefault]);
    const TColorPalettes& names = ColorPalettes();
    for (int i = 0; i < names.Count() && i < kColorPaletteCount; ++i)
        items.AddObject(names.Strings(i), &paletteIndexObjects()[std::size_t(i)]);
}

const std::vector<TColor>& TColorPalettes::PaletteColors(int index) {
    const auto& tables = paletteTables();
    if (index < 0 || index >= kColorPaletteCount) return tables[0];
    return tables[std::size_t(index)];
}

int TColorPalettes::PaletteIndexOf(const TObject* object) {
    for (const TPaletteIndex& item : paletteIndexObjects())
        if (&item == object) return item.Index;
    return -1;
}

TColorPalettes& ColorPalettes() {
    std::unique_ptr<TColorPalettes>& list = paletteList();
    if (!list) {
        list = std::make_unique<TColorPalettes>();
        for (TChartMessage name : kPaletteNames)
            list->Add(ChartMessages()[name]);
    }
    return *list;
}

void ApplyPalette(TCustomAxisPanel& chart, int index) {
    // A chart applies the palette as it takes the new index.
    if (auto* indexed = dynamic_cast<TCustomChart*>(&chart);
        indexed && indexed->ColorPaletteIndex() != index) {
        indexed->SetColorPaletteIndex(index);
        return;
    }
    chart.SetColorPalette(TColorPalettes::PaletteColors(index));
    chart.AssignAutomaticColors();
    chart.Invalidate();
}

// ---- module -------------------------------------------------------------------------------------

void InitializeChartModule() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    SetRandomSeed(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
    SeriesTypeRegistry();
    ToolTypeRegistry();
    ColorPalettes();
}

void FinalizeChartModule() {
    paletteList().reset();
    toolTypes().reset();
    seriesTypes().reset();
}
