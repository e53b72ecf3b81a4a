#include "chart/engine/vex_axis_panel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"

namespace {

// The items' format: a plain published shape that starts transparent.
class TAxisLabelFormat : public TVexShape {
public:
    explicit TAxisLabelFormat(TCustomVexPanel* chart)
        : TVexShape(chart, TransparentShapeTraits()) {}
};

} // namespace

// ---- TAxisGridPen ----------------------------------------------------------------------------

TAxisGridPen::TAxisGridPen(TNotifyEvent onChange, TPersistent* owner)
    : TDottedGrayPen(std::move(onChange), owner) {}

void TAxisGridPen::RegisterProperties(TClassBuilder<TAxisGridPen>& b) {
    using P = TAxisGridPen;
    b.Add("DrawEvery", &P::DrawEvery, &P::SetDrawEvery).Default(1);
    b.Add("ZPosition", &P::ZPosition, &P::SetZPosition).Stored([](TObject& o) {
        const auto& pen = PropertyInstance<P>(o);
        return pen.zPosition_ != pen.defaultZPosition_;
    });
}

void TAxisGridPen::Assign(const TPersistent* source) {
    if (const auto* pen = dynamic_cast<const TAxisGridPen*>(source)) {
        drawEvery_ = pen->drawEvery_;
        centered_ = pen->centered_;
        zPosition_ = pen->zPosition_;
    }
    TDottedGrayPen::Assign(source);
}

void TAxisGridPen::SetDrawEvery(int value) {
    if (drawEvery_ == value) return;
    drawEvery_ = value;
    Changed();
}

void TAxisGridPen::SetCentered(bool value) {
    if (centered_ == value) return;
    centered_ = value;
    Changed();
}

void TAxisGridPen::SetZPosition(double value) {
    if (zPosition_ == value) return;
    zPosition_ = value;
    Changed();
}

// ---- TAxisItem / TAxisItems --------------------------------------------------------------------

TAxisItem::TAxisItem(TCustomVexPanel* chart, double value, std::string text)
    : TVexCustomShape(chart, TransparentShapeTraits()), value_(value), text_(std::move(text)) {}

void TAxisItem::RegisterProperties(TClassBuilder<TAxisItem>& b) {
    using I = TAxisItem;
    b.Add("Text", &I::Text, &I::SetText);
    b.Add("Value", &I::Value, &I::SetValue);
}

void TAxisItem::SetValue(double value) {
    if (value_ == value) return;
    value_ = value;
    Repaint();
}

void TAxisItem::SetText(const std::string& value) {
    if (text_ == value) return;
    text_ = value;
    Repaint();
}

TAxisItems::TAxisItems(TChartAxis& axis)
    : axis_(axis), format_(std::make_unique<TAxisLabelFormat>(axis.ParentChart())) {}

TAxisItems::~TAxisItems() = default;

TAxisItem& TAxisItems::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(::Format("List index out of bounds (%d)", {index}));
    return *items_[static_cast<std::size_t>(index)];
}

TAxisItem& TAxisItems::AddDrawnLabel(double value, const std::string& text) {
    items_.push_back(std::make_unique<TAxisItem>(axis_.ParentChart(), value, text));
    return *items_.back();
}

TAxisItem& TAxisItems::Add(double value) {
    return Add(value, std::string());
}

TAxisItem& TAxisItems::Add(double value, const std::string& text) {
    auto_ = false;
    return AddDrawnLabel(value, text);
}

void TAxisItems::Clear() {
    items_.clear();
    if (TCustomAxisPanel* chart = axis_.ParentChart()) chart->Invalidate();
}

void TAxisItems::Assign(const TAxisItems& other) {
    if (&other == this) return;
    format_->Assign(other.format_.get());
    Clear();
    // An automatic list holds only the labels it last drew: the copy draws its own.
    auto_ = other.auto_;
    if (auto_) return;
    for (const auto& item : other.items_)
        Add(item->Value(), item->Text());
}

// ---- TChartAxes -------------------------------------------------------------------------------

TChartAxis* TChartAxes::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(::Format("List index out of bounds (%d)", {index}));
    return axes_[static_cast<std::size_t>(index)];
}

int TChartAxes::IndexOf(const TChartAxis* axis) const {
    auto it = std::find(axes_.begin(), axes_.end(), axis);
    return it == axes_.end() ? -1 : static_cast<int>(it - axes_.begin());
}

void TChartAxes::Add(TChartAxis* axis) {
    axes_.push_back(axis);
}

void TChartAxes::Remove(const TChartAxis* axis) {
    auto it = std::find(axes_.begin(), axes_.end(), axis);
    if (it != axes_.end()) axes_.erase(it);
}

TChartAxis* TChartAxes::BottomAxis() const {
    return chart_.BottomAxis();
}
TChartAxis* TChartAxes::TopAxis() const {
    return chart_.TopAxis();
}
TChartAxis* TChartAxes::LeftAxis() const {
    return chart_.LeftAxis();
}
TChartAxis* TChartAxes::RightAxis() const {
    return chart_.RightAxis();
}
TChartDepthAxis* TChartAxes::DepthAxis() const {
    return chart_.DepthAxis();
}
TChartDepthAxis* TChartAxes::DepthTopAxis() const {
    return chart_.DepthTopAxis();
}

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* chart)
    : TCollection(TChartAxis::StaticClass(), chart), chart_(chart) {}

// ---- TCustomAxisPanel ----------------------------------------------------------------------

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner) : TCustomVexPanelExtended(owner) {
    const bool autoRepaint = AutoRepaint();
    SetAutoRepaint(false);
    seriesList_ = std::make_unique<TChartSeriesList>(this);
    axesList_ = std::make_unique<TChartAxes>(*this);
    customAxes_ = std::make_unique<TChartCustomAxes>(this);

    bottomAxis_ = std::make_unique<TChartAxis>(*this);
    bottomAxis_->SetHorizontal(true);

    topAxis_ = std::make_unique<TChartAxis>(*this);
    topAxis_->SetHorizontal(true);
    topAxis_->SetOtherSide(true);
    topAxis_->SetZPosition(100);
    topAxis_->Grid().InitZPosition(100);

    leftAxis_ = std::make_unique<TChartAxis>(*this);
    leftAxis_->Title().InitAngle(90);

    rightAxis_ = std::make_unique<TChartAxis>(*this);
    rightAxis_->Title().InitAngle(270);
    rightAxis_->SetOtherSide(true);
    rightAxis_->SetZPosition(100);
    rightAxis_->Grid().InitZPosition(100);

    depthAxis_ = std::make_unique<TChartDepthAxis>(*this);
    depthAxis_->HideByDefault();
    depthAxis_->SetIsDepthAxis(true);
    depthAxis_->SetOtherSide(true);

    depthTopAxis_ = std::make_unique<TChartDepthAxis>(*this);
    depthTopAxis_->HideByDefault();
    depthTopAxis_->SetIsDepthAxis(true);

    for (int i = 0; i < axesList_->Count(); ++i)
        axesList_->Items(i)->SelectPositionFunctions();
    pages_ = std::make_unique<TChartPage>(this);
    SetAutoRepaint(autoRepaint);
}

void TCustomAxisPanel::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TCustomAxisPanel*>(source)) {
        chart3DPercent_ = other->chart3DPercent_;
        axisBehind_ = other->axisBehind_;
        axisVisible_ = other->axisVisible_;
        bottomAxis_->Assign(other->bottomAxis_.get());
        clipPoints_ = other->clipPoints_;
        colorPalette_ = other->colorPalette_;
        customAxes_->Assign(other->customAxes_.get());
        leftAxis_->Assign(other->leftAxis_.get());
        depthAxis_->Assign(other->depthAxis_.get());
        depthTopAxis_->Assign(other->depthTopAxis_.get());
        rightAxis_->Assign(other->rightAxis_.get());
        topAxis_->Assign(other->topAxis_.get());
        pages_->Assign(other->pages_.get());
        view3DWalls_ = other->view3DWalls_;
    }
    TCustomVexPanelExtended::Assign(source);
}

TCustomAxisPanel::~TCustomAxisPanel() {
    // The series are their owner's, but they cannot outlive the chart they draw on.
    while (SeriesCount() > 0) {
        TChartSeries* series = SeriesAt(SeriesCount() - 1);
        DetachSeries(series);
        delete series;
    }
}

void TCustomAxisPanel::SetChart3DPercent(int value) {
    if (value < 1 || value > 100)
        throw Exception(Format(ChartMessages()[msgChart3DPercent], {1, 100}));
    UpdateIntegerProperty(chart3DPercent_, value);
}

// ---- series list ------------------------------------------------------------------------------

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* series) {
    if (series) series->SetParentChart(this);
    return series;
}

TChartSeries* TCustomAxisPanel::AddSeriesOfClass(const TClassInfo& seriesClass) {
    if (!seriesClass.InheritsFrom(TChartSeries::StaticClass()))
        throw EConvertError("Class " + seriesClass.ClassName() + " is not a series class");
    auto* series = static_cast<TChartSeries*>(seriesClass.Create(Owner()));
    return AddSeries(series);
}

void TCustomAxisPanel::AttachSeries(TChartSeries* series) {
    if (!series || seriesList_->Contains(series)) return;
    series->setParentChartField(this);
    series->AttachedToChart();
    seriesList_->Add(series);
    BroadcastSeriesEvent(series, seAdd);
    if (OnAddSeries) OnAddSeries(series);
    Invalidate();
}

void TCustomAxisPanel::DetachSeries(TChartSeries* series) {
    DetachSeriesAt(seriesList_->IndexOf(series));
}

void TCustomAxisPanel::DetachSeriesAt(int index) {
    if (index < 0 || index >= SeriesCount()) return;
    TChartSeries* series = SeriesAt(index);
    BroadcastSeriesEvent(series, seRemove);
    series->DetachedFromChart();
    seriesList_->Remove(series);
    // A group keeps only series of its chart, so none keeps one that is freed later.
    for (int i = 0; i < SeriesGroups().Count(); ++i)
        SeriesGroups().Items(i)->Series().Remove(series);
    if (OnRemoveSeries) OnRemoveSeries(series);
    Invalidate();
}

void TCustomAxisPanel::FreeAllSeries(const TClassInfo* seriesClass) {
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        if (i >= SeriesCount()) continue;
        TChartSeries* series = SeriesAt(i);
        if (seriesClass && !series->ClassType().InheritsFrom(*seriesClass)) continue;
        DetachSeries(series);
        delete series;
    }
}

void TCustomAxisPanel::ExchangeSeries(int a, int b) {
    TChartSeries* first = SeriesAt(a);
    TChartSeries* second = SeriesAt(b);
    seriesList_->Exchange(a, b);
    if (first->Owner() && first->Owner() == second->Owner()) {
        const int ia = first->ComponentIndex();
        const int ib = second->ComponentIndex();
        first->SetComponentIndex(ib);
        second->SetComponentIndex(ia);
    }
    const int g = GroupOfSeries(SeriesGroups(), first);
    if (g >= 0) {
        TCustomSeriesList& members = SeriesGroups().Items(g)->Series();
        const int gb = members.IndexOf(second);
        if (gb >= 0) members.Exchange(members.IndexOf(first), gb);
    }
    BroadcastSeriesEvent(nullptr, seSwap);
    Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* a, TChartSeries* b) {
    ExchangeSeries(seriesList_->IndexOf(a), seriesList_->IndexOf(b));
}

int TCustomAxisPanel::CountActiveSeries() const {
    int n = 0;
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active()) ++n;
    return n;
}

TChartSeries* TCustomAxisPanel::FirstActiveSeries() const {
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active()) return series;
    return nullptr;
}

int TCustomAxisPanel::MaxPointCount() const {
    int n = 0;
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active()) n = std::max(n, series->Count());
    return n;
}

void TCustomAxisPanel::BroadcastSeriesEvent(TCustomChartSeries* series, TVexSeriesEventKind kind) {
    TVexSeriesEvent event;
    event.Series = series;
    event.Event = kind;
    BroadcastEvent(event);
}

// ---- colours ------------------------------------------------------------------------------------

TColor TCustomAxisPanel::PaletteColor(int index) const {
    if (colorPalette_.empty()) return DefaultSeriesColor(index);
    const int n = static_cast<int>(colorPalette_.size());
    return colorPalette_[std::size_t(((index % n) + n) % n)];
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor color, bool checkBackground,
                                         const TChartSeries* series) const {
    for (TChartSeries* other : seriesList_->Items())
        if (other != series && other->SeriesColor() == color) return false;
    return !checkBackground || color != PanelColor();
}

TColor TCustomAxisPanel::FreeSeriesColor(bool checkBackground, const TChartSeries* series) const {
    const int n = colorPalette_.empty() ? DefaultPaletteCount() : int(colorPalette_.size());
    for (int i = 0; i < n; ++i) {
        const TColor c = PaletteColor(i);
        if (IsFreeSeriesColor(c, checkBackground, series)) return c;
    }
    return PaletteColor(std::max(0, n - 1));
}

void TCustomAxisPanel::AssignAutomaticColors() {
    for (TChartSeries* series : seriesList_->Items())
        if (series->ExplicitColor() == clDefault)
            series->SetAutomaticColor(FreeSeriesColor(true, series));
}

// ---- axis ranges --------------------------------------------------------------------------------

namespace {

bool onAxis(const TChartSeries& series, const TChartAxis& axis, bool xValues) {
    return xValues ? series.HorizAxis() == aBothHorizAxis || series.GetHorizAxis() == &axis
                   : series.VertAxis() == aBothVertAxis || series.GetVertAxis() == &axis;
}

} // namespace

TChartSeries* TCustomAxisPanel::FirstSeriesOnAxis(const TChartAxis& axis) const {
    TChartSeries* any = nullptr;
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->UsesAxis(axis)) continue;
        if (series->Active()) return series;
        if (!any) any = series;
    }
    return any;
}

TChartSeries* TCustomAxisPanel::LongestSeriesOnAxis(const TChartAxis& axis) const {
    const bool anyWill = NoActiveSeriesOnAxis(axis);
    TChartSeries* longest = nullptr;
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->UsesAxis(axis) || !(series->Active() || anyWill)) continue;
        if (!longest || series->Count() > longest->Count()) longest = series;
    }
    return longest;
}

bool TCustomAxisPanel::NoActiveSeriesOnAxis(const TChartAxis& axis) const {
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active() && series->UsesAxis(axis)) return false;
    return true;
}

double TCustomAxisPanel::axisExtreme(const TChartAxis& axis, bool xValues, bool largest) const {
    // Values that are not finite never reach an axis: its steps would never end.
    bool have = false;
    double result = 0;
    auto take = [&](double v) {
        if (!std::isfinite(v)) return;
        if (!have || (largest ? v > result : v < result)) result = v;
        have = true;
    };

    if (axis.IsDepthAxis()) {
        // The range follows the labels in use: value labels need the series' depth values.
        if (axis.EffectiveLabelStyle() != talValue)
            return largest ? HighestDepthOrder() + 0.5 : -0.5;
        for (TChartSeries* series : seriesList_->Items())
            if (series->Active())
                take(largest ? series->LargestZValue() : series->SmallestZValue());
        return result;
    }

    const TChartSeries* first = FirstSeriesOnAxis(axis);
    const int perPage = MaxPointsPerPage();
    const bool pagedDimension = first ? first->YMandatory() == xValues : xValues;
    if (perPage >= 1 && pagedDimension) {
        TChartSeries* longest = LongestSeriesOnAxis(axis);
        if (!longest || longest->Count() == 0) return 0;
        int lo = 0;
        int hi = 0;
        longest->PageRange(lo, hi);
        const TChartValueList& list = xValues ? longest->XValues() : longest->YValues();
        const double vFirst = list.ValueAt(lo);
        const double vLast = list.ValueAt(hi);
        if (!largest) {
            take(vFirst);
            return result;
        }
        const int n = hi - lo + 1;
        if (!pages_->ScaleLastPage() && n < perPage) {
            take(vFirst == vLast ? vFirst + double(perPage) / n
                                 : vFirst + perPage * (vLast - vFirst) / n);
        } else {
            take(vLast);
        }
        return result;
    }

    const bool anyWill = NoActiveSeriesOnAxis(axis);
    for (TChartSeries* series : seriesList_->Items()) {
        const int count = series->Count();
        if (count == 0 || !onAxis(*series, axis, xValues) || !(series->Active() || anyWill))
            continue;
        const int pageStart = (CurrentPage() - 1) * perPage;
        if (perPage >= 1 && pages_->AutoScale() && pageStart < count) {
            const TChartValueList& list = xValues ? series->XValues() : series->YValues();
            const int pageEnd = std::min(pageStart + perPage, count) - 1;
            for (int i = pageStart; i <= pageEnd; ++i)
                take(list.ValueAt(i));
        } else if (xValues) {
            take(largest ? series->LargestXValue() : series->SmallestXValue());
        } else {
            take(largest ? series->LargestYValue() : series->SmallestYValue());
        }
    }
    return result;
}

double TCustomAxisPanel::SmallestXValue(const TChartAxis& axis) const {
    return axisExtreme(axis, true, false);
}
double TCustomAxisPanel::LargestXValue(const TChartAxis& axis) const {
    return axisExtreme(axis, true, true);
}
double TCustomAxisPanel::SmallestYValue(const TChartAxis& axis) const {
    return axisExtreme(axis, false, false);
}
double TCustomAxisPanel::LargestYValue(const TChartAxis& axis) const {
    return axisExtreme(axis, false, true);
}
int TCustomAxisPanel::WallSizeForAxis(const TChartAxis&) const {
    return 0;
}

bool TCustomAxisPanel::ActiveSeriesUseAxis(const TChartAxis& axis) const {
    return !NoActiveSeriesOnAxis(axis);
}

bool TCustomAxisPanel::AxisShowsPointLabels(const TChartAxis& axis) const {
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->Active() || !series->UsesAxis(axis)) continue;
        if (&series->NotMandatoryValueList() != series->ValueListOfAxis(axis)) continue;
        for (int i = 0; i < series->Labels().Count(); ++i)
            if (!series->Labels().LabelAt(i).empty()) return true;
    }
    return false;
}

bool TCustomAxisPanel::AxisShowsDateTime(const TChartAxis& axis) const {
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->Active()) continue;
        if (TChartValueList* list = series->ValueListOfAxis(axis)) return list->DateTime();
    }
    return false;
}

bool TCustomAxisPanel::AxisWantsWholeSteps(const TChartAxis& axis, int maxLabels) const {
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->Active() || !series->UsesAxis(axis)) continue;
        if (&series->NotMandatoryValueList() == series->ValueListOfAxis(axis) &&
            series->Count() <= maxLabels)
            return true;
    }
    return false;
}

bool TCustomAxisPanel::SeriesHaveDepthValues() const {
    // A series that spreads its points over a depth (a 3-D bubble) has values to label there.
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active() && series->SmallestZValue() != series->LargestZValue()) return true;
    return false;
}

void TCustomAxisPanel::ReleaseCustomAxis(TChartAxis& axis) {
    for (TChartSeries* series : seriesList_->Items()) {
        if (series->CustomHorizAxis() == &axis) series->SetCustomHorizAxis(nullptr);
        if (series->CustomVertAxis() == &axis) series->SetCustomVertAxis(nullptr);
    }
}

// ---- paging -------------------------------------------------------------------------------------

int TCustomAxisPanel::axisPageCount(const TChartAxis* axis) const {
    if (!axis) return 1;
    int most = 0;
    for (TChartSeries* series : seriesList_->Items())
        if (series->Active() && series->UsesAxis(*axis)) most = std::max(most, series->Count());
    if (most == 0) return 1;
    const int perPage = MaxPointsPerPage();
    return (most + perPage - 1) / perPage;
}

int TCustomAxisPanel::NumPages() const {
    if (MaxPointsPerPage() <= 0 || SeriesCount() == 0) return 1;
    if (SeriesAt(0)->YMandatory())
        return std::max(axisPageCount(BottomAxis()), axisPageCount(TopAxis()));
    return std::max(axisPageCount(RightAxis()), axisPageCount(LeftAxis()));
}

void TChartPage::RegisterProperties(TClassBuilder<TChartPage>& b) {
    using P = TChartPage;
    b.Add("AutoScale", &P::AutoScale, &P::SetAutoScale).Default(false);
    b.Add("Current", &P::Current, &P::SetCurrent).Default(1);
    b.Add("MaxPointsPerPage", &P::MaxPointsPerPage, &P::SetMaxPointsPerPage).Default(0);
    b.Add("ScaleLastPage", &P::ScaleLastPage, &P::SetScaleLastPage).Default(true);
}

TPersistent* TChartPage::GetOwner() const {
    return chart_;
}

void TChartPage::Assign(const TPersistent* source) {
    const auto* page = dynamic_cast<const TChartPage*>(source);
    if (!page) return TPersistent::Assign(source);
    autoScale_ = page->autoScale_;
    current_ = page->current_;
    maxPointsPerPage_ = page->maxPointsPerPage_;
    scaleLastPage_ = page->scaleLastPage_;
    repaint();
}

void TChartPage::repaint() const {
    if (chart_) chart_->Invalidate();
}

void TChartPage::SetAutoScale(bool value) {
    if (autoScale_ == value) return;
    autoScale_ = value;
    repaint();
}

void TChartPage::SetScaleLastPage(bool value) {
    if (scaleLastPage_ == value) return;
    scaleLastPage_ = value;
    repaint();
}

bool TChartPage::chartLoading() const {
    return chart_ && chart_->HasState(csLoading);
}

void TChartPage::SetCurrent(int value) {
    // A chart being read has no series yet, and a report's chart gets its points only when it
    // is filled: the stored page is kept as read, as a page of points cleared away is.
    if (chartLoading()) {
        current_ = std::max(value, 1);
        return;
    }
    if (chart_) value = std::min(value, chart_->NumPages());
    value = std::max(value, 1);
    if (value == current_) return;
    current_ = value;
    repaint();
    if (!chart_) return;
    chart_->SendPanelEvent<TChartChangePage>();
    if (chart_->OnPageChange) chart_->OnPageChange(this);
}

void TChartPage::SetMaxPointsPerPage(int value) {
    if (value < 0) throw ChartException(ChartMessages()[msgMaxPointsPerPage]);
    if (value != maxPointsPerPage_) {
        maxPointsPerPage_ = value;
        repaint();
    }
    if (!chart_) return;
    if (!chartLoading() && chart_->NumPages() < current_) SetCurrent(chart_->NumPages());
    chart_->SendPanelEvent<TChartChangePage>();
}

int TCustomAxisPanel::MultiLineTextWidth(const std::string& text, int& lines) const {
    lines = 0;
    int widest = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\r');
        const std::string piece(rest.substr(0, end));
        widest = std::max(widest, Canvas()->TextWidth(piece));
        ++lines;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return widest;
}

int TCustomAxisPanel::MaxLabelsWidth() const {
    int widest = 0;
    int lines = 0;
    for (TChartSeries* series : seriesList_->Items())
        for (int i = 0; i < series->Labels().Count(); ++i)
            widest = std::max(widest, MultiLineTextWidth(series->Labels().LabelAt(i), lines));
    return widest;
}

int TCustomAxisPanel::MaxMarkWidth() const {
    int widest = 0;
    for (TChartSeries* series : seriesList_->Items()) {
        TSeriesMarks* marks = series->Marks();
        if (!series->Active() || !marks || !marks->Visible()) continue;
        for (int i = 0; i < series->Count(); ++i)
            if (!series->IsNull(i)) widest = std::max(widest, marks->MarkTextWidth(i));
    }
    return widest;
}

void TCustomAxisPanel::FillSeriesNames(TStrings& strings, const TCustomSeriesList& list,
                                       bool useTitles) const {
    strings.BeginUpdate();
    try {
        for (TChartSeries* series : list.Items()) {
            if (!series->ShowInEditor()) continue;
            strings.AddObject(useTitles ? SeriesTitleOrName(*series) : series->Name(), series);
        }
    } catch (...) {
        strings.EndUpdate();
        throw;
    }
    strings.EndUpdate();
}

std::string TCustomAxisPanel::SeriesNameOrDefault(const TChartSeries& series) const {
    if (!series.Name().empty() || !series.ParentChart()) return series.Name();
    const int index = series.ParentChart()->SeriesList().IndexOf(&series);
    return ChartMessages()[msgSeries] + std::to_string(index + 1);
}

std::string TCustomAxisPanel::SeriesTitleOrName(const TChartSeries& series) const {
    if (series.Title().empty()) return SeriesNameOrDefault(series);
    return ReplaceOrDropChar(series.Title(), '\x06', ' ');
}

TChartSeries* TCustomAxisPanel::SeriesForLegend(int index, bool onlyActive) const {
    int n = 0;
    for (TChartSeries* series : seriesList_->Items()) {
        if (!series->ShowInLegend() || (onlyActive && !series->Active())) continue;
        if (n++ == index) return series;
    }
    return nullptr;
}

std::string TCustomAxisPanel::SeriesLegendTitle(int index, bool onlyActive) const {
    TChartSeries* series = SeriesForLegend(index, onlyActive);
    return series ? SeriesTitleOrName(*series) : std::string();
}

// ---- class bitmaps ------------------------------------------------------------------------------

void DrawClassBitmap(TCanvas& canvas, const TClassInfo& seriesClass, int x, int y) {
    TBitmap bitmap;
    LoadClassBitmap(seriesClass, bitmap);
    if (bitmap.Width() > 0 && bitmap.Height() > 0) canvas.Draw(x, y, bitmap);
}

// ---- module start-up ------------------------------------------------------------------------

namespace {

bool engineModuleStarted = false;
const TClassInfo* seriesMarksClass = nullptr;
bool seriesMarksRegistered = false;

std::vector<const TClassInfo*>& classGroupRoots() {
    static std::vector<const TClassInfo*> roots;
    return roots;
}

void registerMarksClass() {
    if (!engineModuleStarted || !seriesMarksClass || seriesMarksRegistered) return;
    RegisterClass(*seriesMarksClass);
    seriesMarksRegistered = true;
}

void unregisterMarksClass() {
    if (!seriesMarksRegistered) return;
    UnRegisterClass(*seriesMarksClass);
    seriesMarksRegistered = false;
}

} // namespace

bool IsChartClassGroupMember(const TClassInfo& cls) {
    for (const TClassInfo* root : classGroupRoots())
        if (cls.InheritsFrom(*root)) return true;
    return false;
}

void AddChartClassGroupRoot(const TClassInfo& cls) {
    auto& roots = classGroupRoots();
    if (std::find(roots.begin(), roots.end(), &cls) == roots.end()) roots.push_back(&cls);
}

void SetSeriesMarksClass(const TClassInfo* marksClass) {
    if (marksClass == seriesMarksClass) return;
    unregisterMarksClass();
    seriesMarksClass = marksClass;
    registerMarksClass();
}

void InitializeChartEngineModule() {
    if (engineModuleStarted) return;
    engineModuleStarted = true;
    // The platform is of the NT family: coordinates far beyond 16 bits.
    MaxPixelPos = 0x3FFFFFF;
    // Chart elements (and functions, as their module adds them) stream as chart components.
    AddChartClassGroupRoot(TCustomChartElement::StaticClass());
    RegisterClasses<TChartAxisTitle, TChartAxis, TChartDepthAxis>();
    registerMarksClass();
}

void FinalizeChartEngineModule() {
    if (!engineModuleStarted) return;
    unregisterMarksClass();
    engineModuleStarted = false;
    classGroupRoots().clear();
    UnRegisterClass(TChartDepthAxis::StaticClass());
    UnRegisterClass(TChartAxis::StaticClass());
    UnRegisterClass(TChartAxisTitle::StaticClass());
}
