#pragma once
// The grid of live preview charts that the series gallery dialogs show: one small chart per
// registered series type of a gallery page (or per variant of one type), a focused cell with a
// raised gradient look, keys to move between cells, and a pop-up of the focused type's
// variants.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_panel.h"

class TChartGalleryPanel;
class TChartSeries;
class TClassInfo;
class TForm;
class TVexSeriesType;

// The rectangle of the cell at list position pos in a grid of numCols x numRows cells laid out
// inside a panel of width x height with edge pixels of frame; empty cells (0 x 0 size) when a
// count is not positive.
TRect GalleryCellBounds(int pos, int width, int height, int edge, int numCols, int numRows);
// The rows a page of typeCount cells needs: enough to hold them all when the current rows do
// not, else the standard 3.
int GalleryRowsFor(int typeCount, int numRows, int numCols);

// One preview cell. Tag holds the gallery variant it shows.
class TGalleryChart : public TCustomChart {
    LUMETRA_CLASS(TGalleryChart, TCustomChart)
public:
    explicit TGalleryChart(TComponent* owner = nullptr);

    TChartGalleryPanel* Gallery() const { return gallery_; }
    void SetGallery(TChartGalleryPanel* gallery) { gallery_ = gallery; }
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);
    // True while a smooth drawing is under way.
    bool DrawingSmooth() const { return drawingSmooth_; }
    // A disabled cell cannot take the current series: it ignores clicks and shows crNo.
    bool CellEnabled() const { return cellEnabled_; }
    void SetCellEnabled(bool value);
    // The pointer is over an enabled cell: a raised one-pixel frame.
    bool Hovered() const { return hovered_; }
    // The series type and function of the cell (its first series' class when not set).
    const TClassInfo* SeriesClass() const { return seriesClass_; }
    const TClassInfo* FunctionClass() const { return functionClass_; }
    void SetTypeClasses(const TClassInfo* seriesClass, const TClassInfo* functionClass) {
        seriesClass_ = seriesClass;
        functionClass_ = functionClass;
    }
    // The square at the bottom left that opens the variants of a focused cell.
    static TRect VariantsButtonRect(int height) { return {0, height - 12, 12, height}; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DblClick() override;

protected:
    void Paint() override;
    // The focused cell hands its keys to the panel.
    void KeyDown(std::uint16_t& key, TShiftState shift) override;

private:
    void paintSmooth();
    void paintDecorations();

    TChartGalleryPanel* gallery_ = nullptr;
    bool smooth_ = false;
    bool drawingSmooth_ = false;
    bool cellEnabled_ = true;
    bool hovered_ = false;
    const TClassInfo* seriesClass_ = nullptr;
    const TClassInfo* functionClass_ = nullptr;
};

// The panel's cells; clearing frees them.
class TChartList {
public:
    TChartList() = default;
    ~TChartList() { Clear(); }
    TChartList(const TChartList&) = delete;
    TChartList& operator=(const TChartList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TGalleryChart* Items(int index) const { return items_.at(std::size_t(index)); }
    int IndexOf(const TGalleryChart* chart) const;
    void Add(TGalleryChart* chart) { items_.push_back(chart); }
    void Clear();

private:
    std::vector<TGalleryChart*> items_;
};

template <class C> class TClassBuilder;

class TChartGalleryPanel : public TCustomPanelNoCaption {
    LUMETRA_CLASS(TChartGalleryPanel, TCustomPanelNoCaption)
public:
    // Smooth starts from the "SmoothGallery" setting.
    explicit TChartGalleryPanel(TComponent* owner = nullptr);
    // A Smooth that differs from the setting read at creation is written back.
    ~TChartGalleryPanel() override;
    static void RegisterProperties(TClassBuilder<TChartGalleryPanel>& b);

    // ---- published settings
    // A focused cell offers its variants.
    bool DisplaySub() const { return displaySub_; }
    void SetDisplaySub(bool value);
    bool FocusRotation() const { return focusRotation_; }
    void SetFocusRotation(bool value);
    int NumRows() const { return numRows_; }
    void SetNumRows(int value);
    int NumCols() const { return numCols_; }
    void SetNumCols(int value);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool value);
    bool View3D() const { return view3D_; }
    void SetView3D(bool value);
    // A double click (or Enter) on a cell.
    TNotifyEvent OnSelectedChart;
    // The selected cell changed.
    TNotifyEvent OnChangeChart;
    // A variant was chosen in the pop-up (VariantChosen holds it).
    TNotifyEvent OnSubSelected;

    // ---- state
    TChartList& Charts() { return charts_; }
    const TChartList& Charts() const { return charts_; }
    TGalleryChart* SelectedChart() const { return selected_; }
    // Gives the cell the focus look (null: none selected); fires OnChangeChart on a change.
    void SetSelectedChart(TGalleryChart* chart);
    // Cells whose type cannot take this series as data source are disabled while checking is on.
    TChartSeries* CurrentSeries() const { return currentSeries_; }
    void SetCurrentSeries(TChartSeries* series) { currentSeries_ = series; }
    bool CheckSeries() const { return checkSeries_; }
    void SetCheckSeries(bool value) { checkSeries_ = value; }
    // Shows the types that are calculation functions instead of series.
    bool FunctionsMode() const { return functionsMode_; }
    void SetFunctionsMode(bool value) { functionsMode_ = value; }
    // The variant chosen in the last pop-up, -1 before one is chosen.
    int VariantChosen() const { return variantChosen_; }

    // Rebuilds the cells: one per registered type of the page (series or function types by
    // FunctionsMode), rows grown to hold them.
    void FillGalleryPage(const std::string& page);
    // Rebuilds the cells: one per variant of the type, rows computed to hold them all.
    void FillVariants(const TVexSeriesType& type);
    // The cell bounds from the current size and counts.
    void LayoutCells();
    // The palette applied to every cell (0: the default one).
    void ApplyPaletteToCells(int paletteIndex);

    // Enter, arrows and Alt+Down as a user would press them.
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    // The borderless pop-up of the focused cell's variants (not shown); null without a
    // selected cell.
    std::unique_ptr<TForm> CreateVariantsForm();
    // Shows the pop-up modally; OK fires OnSubSelected. False when cancelled or impossible.
    bool ShowVariants();

    // Cell plumbing.
    void CellClicked(TGalleryChart& chart);
    void CellDoubleClicked(TGalleryChart& chart);

protected:
    void Resize() override;

private:
    TGalleryChart* newCell(const TClassInfo& seriesClass, const TClassInfo* functionClass,
                           int sampleSeries, const std::string& title, int variant, bool enabled);
    void applyFocusLook(TGalleryChart& chart, bool focused) const;
    void moveTo(int position);
    void rebuildDone();

    TChartList charts_;
    TGalleryChart* selected_ = nullptr;
    TChartSeries* currentSeries_ = nullptr;
    bool checkSeries_ = false;
    bool functionsMode_ = false;
    bool displaySub_ = true;
    bool focusRotation_ = true;
    int numRows_ = 3;
    int numCols_ = 4;
    bool smooth_ = false;
    bool savedSmooth_ = false;
    bool view3D_ = true;
    int variantChosen_ = -1;
    int cellNumber_ = 0;
};
