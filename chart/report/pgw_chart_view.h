#pragma once
// TpgwChartView: a chart in a report. The view owns one chart and one series item per series of
// that chart; each item says where its series gets its points: a data set read record by
// record, expressions evaluated each time a band is output, or fixed lists in the template.
// While a report runs the values are collected as ";"-separated texts, the prepared page keeps
// them with its copy of the object, and drawing turns them into points, renders the chart into
// a metafile at the object's own size and stretches that into the object's rectangle.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/report/pgw_series_helpers.h"
#include "platform/core/collection.h"
#include "report/view.h"

class TChart;
class TChartSeries;
class TpgwBand;
class TpgwDataBand;
class TpgwDataSet;
class TpgwChartView;
class TpgwSeriesData;

enum TpgwSeriesDataType : std::uint8_t { dtDBData, dtBandData, dtFixedData };
enum TpgwSeriesSortOrder : std::uint8_t { soNone, soAscending, soDescending };

const TTypeInfo& TpgwSeriesDataTypeType();
const TTypeInfo& TpgwSeriesSortOrderType();
const TTypeInfo& TpgwSeriesXTypeType();
const TTypeInfo& TpgwChartSeriesType();

// Where one series gets its points. Column k (1 .. 6) has a source (an expression, or the fixed
// fields separated by ";") and the values collected for it.
class TpgwSeriesItem : public TCollectionItem {
    LUMETRA_CLASS(TpgwSeriesItem, TCollectionItem)
public:
    explicit TpgwSeriesItem(TCollection* collection);
    ~TpgwSeriesItem() override;
    static void RegisterProperties(TClassBuilder<TpgwSeriesItem>& b);
    void Assign(const TPersistent* source) override;

    TpgwSeriesData* SeriesData() const;

    TpgwSeriesDataType DataType() const { return dataType_; }
    void SetDataType(TpgwSeriesDataType value) { dataType_ = value; }
    TpgwDataBand* DataBand() const { return dataBand_; }
    void SetDataBand(TpgwDataBand* value);
    TpgwDataSet* DataSet() const { return dataSet_; }
    // Also takes the data set's user name (empty for none).
    void SetDataSet(TpgwDataSet* value);
    // The data set's user name when one is set, else the kept name.
    std::string DataSetName() const;
    // Empty clears the data set; otherwise, with a report, its data set of that name (the
    // current one when none is found).
    void SetDataSetName(const std::string& value);
    TpgwSeriesSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TpgwSeriesSortOrder value) { sortOrder_ = value; }
    int TopN() const { return topN_; }
    void SetTopN(int value) { topN_ = value; }
    const std::string& TopNCaption() const { return topNCaption_; }
    void SetTopNCaption(const std::string& value) { topNCaption_ = value; }
    TpgwSeriesXType XType() const { return xType_; }
    void SetXType(TpgwSeriesXType value) { xType_ = value; }

    // k is 1 .. 6; another k raises ERangeError.
    const std::string& Source(int k) const;
    void SetSource(int k, const std::string& value);
    const std::string& Values(int k) const;
    void SetValues(int k, const std::string& value);
    void ClearValues();

    const std::string& Source1() const { return sources_[0]; }
    void SetSource1(const std::string& v) { sources_[0] = v; }
    const std::string& Source2() const { return sources_[1]; }
    void SetSource2(const std::string& v) { sources_[1] = v; }
    const std::string& Source3() const { return sources_[2]; }
    void SetSource3(const std::string& v) { sources_[2] = v; }
    const std::string& Source4() const { return sources_[3]; }
    void SetSource4(const std::string& v) { sources_[3] = v; }
    const std::string& Source5() const { return sources_[4]; }
    void SetSource5(const std::string& v) { sources_[4] = v; }
    const std::string& Source6() const { return sources_[5]; }
    void SetSource6(const std::string& v) { sources_[5] = v; }
    const std::string& Values1() const { return values_[0]; }
    void SetValues1(const std::string& v) { values_[0] = v; }
    const std::string& Values2() const { return values_[1]; }
    void SetValues2(const std::string& v) { values_[1] = v; }
    const std::string& Values3() const { return values_[2]; }
    void SetValues3(const std::string& v) { values_[2] = v; }
    const std::string& Values4() const { return values_[3]; }
    void SetValues4(const std::string& v) { values_[3] = v; }
    const std::string& Values5() const { return values_[4]; }
    void SetValues5(const std::string& v) { values_[4] = v; }
    const std::string& Values6() const { return values_[5]; }
    void SetValues6(const std::string& v) { values_[5] = v; }
    // Second names of columns 1 and 2.
    const std::string& XSource() const { return sources_[0]; }
    void SetXSource(const std::string& v) { sources_[0] = v; }
    const std::string& YSource() const { return sources_[1]; }
    void SetYSource(const std::string& v) { sources_[1] = v; }
    const std::string& XValues() const { return values_[0]; }
    void SetXValues(const std::string& v) { values_[0] = v; }
    const std::string& YValues() const { return values_[1]; }
    void SetYValues(const std::string& v) { values_[1] = v; }

private:
    // The view hears when the data set or band goes.
    void watch(TComponent* component);

    std::array<std::string, 6> sources_;
    std::array<std::string, 6> values_;
    std::string dataSetName_;
    std::string topNCaption_;
    TpgwDataBand* dataBand_ = nullptr;
    TpgwDataSet* dataSet_ = nullptr;
    int topN_ = 0;
    TpgwSeriesDataType dataType_ = dtDBData;
    TpgwSeriesSortOrder sortOrder_ = soNone;
    TpgwSeriesXType xType_ = xtText;
};

// One item per series of the chart, in the chart's series order.
class TpgwSeriesData : public TCollection {
    LUMETRA_CLASS(TpgwSeriesData, TCollection)
public:
    // view: the chart view that holds the collection; its report is taken when none is given.
    explicit TpgwSeriesData(TpgwCustomReport* report = nullptr, TpgwChartView* view = nullptr);
    ~TpgwSeriesData() override;

    TpgwCustomReport* Report() const;
    TpgwChartView* View() const { return view_; }
    TpgwSeriesItem* Add();
    TpgwSeriesItem* Items(int index) const;

private:
    TpgwCustomReport* report_;
    TpgwChartView* view_;
};

// Drawing a chart grows much faster than its size (its 3D depth follows its width): a chart
// keeps to a tenth of the report's lengths, some 26 m, far beyond any page.
inline constexpr double kMaxChartLength = kMaxReportLength / 10;

class TpgwChartView : public TpgwView {
    LUMETRA_CLASS(TpgwChartView, TpgwView)
public:
    explicit TpgwChartView(TComponent* owner);
    ~TpgwChartView() override;
    static void RegisterProperties(TClassBuilder<TpgwChartView>& b);

    std::string ClassDescription() const override;
    // "Chart" (the chart with its series), "ChartElevation", "SeriesData".
    void DefineProperties(TFiler& filer) override;

    // Within kMaxChartLength.
    void SetWidth(double value) override;
    void SetHeight(double value) override;

    TChart& Chart() const { return *chart_; }
    TpgwSeriesData& SeriesData() const { return *seriesData_; }

    // A series of the ordinal's class with its item. An ordinal without a class raises
    // EChartError naming it, and nothing is added. A pie switches the axes, the walls and the
    // orthogonal view off; any other type switches them on.
    TChartSeries* AddSeries(int seriesType);

    // ---- run and output
    // Empties the collected values and asks the engine for every band it outputs.
    void PrepareForRun() override;
    // Adds a field to every band-data item bound to band.
    void NotifyBandShown(TpgwComponent* band) override;
    void FetchData() override;
    // Empties the collected values, and restores what the view kept for output.
    void RestoreAfterPrint() override;
    void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
              double offsetY) override;

    // The value texts of every item, for the prepared page's record of an output: per item six
    // texts, each as its length, ":" and the text. Setting it fills the items it reaches.
    std::string SeriesValues() const;
    void SetSeriesValues(const std::string& value);
    // The view's changes, and the collected values when they differ from reference's.
    std::string ChangedAttributes(TpgwComponent* reference) override;

    // Refills every series that has an item from the item's values.
    void FillAllSeries();
    // Refills series from item's values.
    void FillSeries(TpgwSeriesItem& item, TChartSeries& series);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // A new chart of ChartClass owned by the view, white, without bevels, frame or title.
    virtual TChart* CreateChart();
    virtual const TClassInfo& ChartClass() const;

private:
    // Enters "Name: message" in the report's error list once.
    void listError(const std::exception& e);
    void readChart(TStream& stream);
    void writeChart(TStream& stream);

    TChart* chart_ = nullptr;
    std::unique_ptr<TpgwSeriesData> seriesData_;
};

// The fields of a value text: one leading ";" dropped, then split at every ";".
std::vector<std::string> SplitValueText(const std::string& text);
// Orders the six column lists by the numbers of lists[1] (invalid numbers count as 0);
// nothing unless lists 0 and 1 have as many fields. descending: largest first.
void SortSeriesValues(std::array<std::vector<std::string>, 6>& lists, bool descending);
// Keeps the topN - 1 largest values and adds a point caption holding the sum of the rest;
// nothing unless lists 0 and 1 have as many fields. Sets the item's sort order to
// soDescending. Raises EConvertError for a removed value that is no number.
void ApplyTopN(std::array<std::vector<std::string>, 6>& lists, TpgwSeriesItem& item);

// An empty component a form holds so that the chart object module is linked in.
class TpgwChartObject : public TComponent {
    LUMETRA_CLASS(TpgwChartObject, TComponent)
public:
    explicit TpgwChartObject(TComponent* owner);
    ~TpgwChartObject() override;
};

// Enters the view in the object registry ("pgwChart") and its classes by name, and removes it.
void RegisterChartViewClasses();
void UnregisterChartViewClasses();
// Enters the chart module at start-up, beside the other report objects.
void RegisterChartModule();
