#include "chart/engine/vex_series.h"

#include <algorithm>
#include <utility>

#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart_error.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series_list.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"

namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

} // namespace

const TTypeInfo& TypeInfoHorizAxis() {
    static const TTypeInfo& type = DefineEnumType(
        "THorizAxis", {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"});
    return type;
}

const TTypeInfo& TypeInfoVertAxis() {
    static const TTypeInfo& type = DefineEnumType(
        "TVertAxis", {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"});
    return type;
}

// ---- marks hooks --------------------------------------------------------------------------------

TSeriesMarksHooks& SeriesMarksHooks() {
    static TSeriesMarksHooks hooks;
    return hooks;
}

void TSeriesMarksDeleter::operator()(TSeriesMarks* marks) const {
    if (marks && SeriesMarksHooks().Destroy) SeriesMarksHooks().Destroy(marks);
}

// ---- TLabelsList
// ---------------------------------------------------------------------------------

const std::string& TLabelsList::LabelAt(int index) const {
    if (index < 0 || index >= Count()) return emptyText();
    return items_[std::size_t(index)];
}

void TLabelsList::SetLabelAt(int index, const std::string& text) {
    if (index < 0) return;
    if (index >= Count()) {
        if (text.empty()) return;
        items_.resize(std::size_t(index) + 1);
    }
    items_[std::size_t(index)] = text;
}

void TLabelsList::InsertLabel(int index, const std::string& text) {
    if (index < 0 || (text.empty() && items_.empty())) return;
    if (index > Count()) items_.resize(std::size_t(index));
    items_.insert(items_.begin() + index, text);
}

void TLabelsList::DeleteLabel(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TLabelsList::DeleteRange(int start, int length) {
    if (start < 0 || start >= Count() || length < 1) return;
    const int end = std::min(Count(), start + length);
    items_.erase(items_.begin() + start, items_.begin() + end);
}

void TLabelsList::AssignLabels(const TLabelsList& other) {
    if (&other == this) return;
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        InsertLabel(i, other.LabelAt(i));
}

void TLabelsList::Exchange(int a, int b) {
    if (a < 0 || b < 0 || items_.empty()) return;
    const int need = std::max(a, b) + 1;
    if (need > Count()) items_.resize(std::size_t(need));
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

// ---- TChartValueLists
// ----------------------------------------------------------------------------

TChartValueList* TChartValueLists::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(::Format("List index out of bounds (%d)", {index}));
    return items_[std::size_t(index)];
}

void TChartValueLists::Remove(const TChartValueList& list) {
    auto it = std::find(items_.begin(), items_.end(), &list);
    if (it != items_.end()) items_.erase(it);
}

// ---- TCustomChartElement ---------------------------------------------------------------------

TCustomChartElement::TCustomChartElement(TComponent* owner)
    : TComponent(owner),
      brush_(std::make_unique<TChartBrush>([this](TObject* s) { PenBrushChanged(s); }, this)),
      pen_(std::make_unique<TChartPen>([this](TObject* s) { PenBrushChanged(s); }, this)) {}

TCustomChartElement::~TCustomChartElement() = default;

void TCustomChartElement::RegisterProperties(TClassBuilder<TCustomChartElement>& b) {
    using E = TCustomChartElement;
    b.Add("Active", &E::Active, &E::SetActive).Default(true);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](E& e) { return &e.Brush(); },
        [](E& e, TChartBrush* value) { e.SetBrush(value); });
    b.Add(
        "Pen", TypeInfoOfClass(TChartPen::StaticClass()), [](E& e) { return &e.Pen(); },
        [](E& e, TChartPen* value) { e.SetPen(value); });
    b.Add("ShowInEditor", &E::ShowInEditor, &E::SetShowInEditor).Default(true);
}

void TCustomChartElement::SetActive(bool value) {
    StoreBoolean(active_, value);
}

void TCustomChartElement::SetBrush(const TChartBrush* value) {
    brush_->Assign(value);
}

void TCustomChartElement::SetPen(const TChartPen* value) {
    pen_->Assign(value);
}

void TCustomChartElement::SetParentChart(TCustomAxisPanel* value) {
    if (parentChart_ == value) return;
    parentChart_ = value;
    Repaint();
}

TComponent* TCustomChartElement::GetParentComponent() const {
    return parentChart_;
}

void TCustomChartElement::SetParentComponent(TComponent* value) {
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(value)) SetParentChart(chart);
}

void TCustomChartElement::PenBrushChanged(TObject*) {
    Repaint();
}

void TCustomChartElement::Repaint() const {
    if (parentChart_) parentChart_->Invalidate();
}

void TCustomChartElement::StoreBoolean(bool& field, bool value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TCustomChartElement::StoreInteger(int& field, int value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TCustomChartElement::StoreDouble(double& field, double value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TCustomChartElement::StoreString(std::string& field, const std::string& value) {
    if (field == value) return;
    field = value;
    Repaint();
}

// ---- TCustomChartSeries
// --------------------------------------------------------------------------

TCustomChartSeries::TCustomChartSeries(TComponent* owner) : TCustomChartElement(owner) {}

void TCustomChartSeries::RegisterProperties(TClassBuilder<TCustomChartSeries>& b) {
    using S = TCustomChartSeries;
    b.Add("ShowInLegend", &S::ShowInLegend, &S::SetShowInLegend).Default(true);
    b.Add(
        "Title", [](S& s) { return s.Title(); },
        [](S& s, const std::string& value) { s.SetTitle(value); });
}

void TCustomChartSeries::SetActive(bool value) {
    if (Active() == value) return;
    TCustomChartElement::SetActive(value);
    BroadcastSeriesEvent(seChangeActive);
}

void TCustomChartSeries::SetShowInLegend(bool value) {
    StoreBoolean(showInLegend_, value);
}

void TCustomChartSeries::SetTitle(const std::string& value) {
    if (title_ == value) return;
    title_ = value;
    Repaint();
    BroadcastSeriesEvent(seChangeTitle);
}

void TCustomChartSeries::HorizMargins(int& left, int& right) const {
    left = 0;
    right = 0;
}

void TCustomChartSeries::VertMargins(int& top, int& bottom) const {
    top = 0;
    bottom = 0;
}

void TCustomChartSeries::DetachedFromChart() {
    setParentChartField(nullptr);
}

void TCustomChartSeries::GallerySwitched3D(bool is3D) {
    if (ParentChart()) ParentChart()->SetView3D(is3D);
}

void TCustomChartSeries::BroadcastSeriesEvent(TVexSeriesEventKind kind) {
    if (ParentChart()) ParentChart()->BroadcastSeriesEvent(this, kind);
}

// ---- TChartSeries: construction ----------------------------------------------------------------

TChartSeries::TChartSeries(TComponent* owner)
    : TCustomChartSeries(owner), valueLists_(std::make_unique<TChartValueLists>()),
      labels_(std::make_unique<TLabelsList>()),
      linkedSeries_(std::make_unique<TCustomSeriesList>()) {
    xValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgX]);
    xValues_->SetOrder(loAscending);
    yValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgY]);
    valueFormat_ = ChartMessages()[msgValuesFormat];
    percentFormat_ = ChartMessages()[msgPercentFormat];
    if (SeriesMarksHooks().Create) marks_.reset(SeriesMarksHooks().Create(*this));
    dataSources_ = std::make_unique<TDataSourcesList>(*this);
}

TChartSeries::~TChartSeries() {
    // Marked first, so that letting go of the sources refills nothing.
    Destroying();
    releaseSources();
    // The lists a series type added went with it; only X and Y are left to empty.
    xValues_->ClearAllValues();
    yValues_->ClearAllValues();
    labels_->Clear();
    colors_.clear();
    hasColorList_ = false;
    if (TCustomAxisPanel* chart = ParentChart()) chart->DetachSeries(this);
}

void TChartSeries::RegisterProperties(TClassBuilder<TChartSeries>& b) {
    using S = TChartSeries;
    b.Add("ColorEachPoint", &S::ColorEachPoint, &S::SetColorEachPoint).Default(false);
    b.Add("ColorSource", &S::ColorSource, &S::SetColorSource);
    b.Add("Cursor", TypeInfoCursor(), &S::Cursor, &S::SetCursor).Default(0);
    b.Add("DataSource", &S::DataSource, &S::SetDataSource);
    b.Add("Depth", &S::Depth, &S::SetDepth).Default(-1);
    b.Add("HorizAxis", TypeInfoHorizAxis(), &S::HorizAxis, &S::SetHorizAxis).Default(aBottomAxis);
    b.Add(
        "Marks", TypeInfoOfClass(TSeriesMarks::StaticClass()), [](S& s) { return s.Marks(); },
        [](S& s, TSeriesMarks* value) { s.SetMarks(value); });
    b.Add("PercentFormat", &S::PercentFormat, &S::SetPercentFormat).Stored([](TObject& o) {
        return PropertyInstance<S>(o).percentFormat_ != ChartMessages()[msgPercentFormat];
    });
    b.Add("SeriesColor", TypeInfoColor(), &S::SeriesColor, &S::SetSeriesColor)
        .NoDefault()
        .Stored(&S::isColorStored);
    b.Add("ValueFormat", &S::ValueFormat, &S::SetValueFormat).Stored([](TObject& o) {
        return PropertyInstance<S>(o).valueFormat_ != ChartMessages()[msgValuesFormat];
    });
    b.Add("VertAxis", TypeInfoVertAxis(), &S::VertAxis, &S::SetVertAxis).Default(aLeftAxis);
    b.Add(
        "XLabelsSource", [](S& s) { return s.XLabelsSource(); },
        [](S& s, const std::string& value) { s.SetXLabelsSource(value); });
    b.Add(
        "XValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](S& s) { return &s.XValues(); },
        [](S& s, TChartValueList* value) { s.SetXValues(value); });
    b.Add(
        "YValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](S& s) { return &s.YValues(); },
        [](S& s, TChartValueList* value) { s.SetYValues(value); });
}

void TChartSeries::AssignValueList(TChartValueList& target, const TChartValueList* source) {
    target.Assign(source);
    Repaint();
}

void TChartSeries::MakeHorizontal() {
    yMandatory_ = false;
}

void TChartSeries::SetMarks(const TSeriesMarks* value) {
    if (marks_ && value && SeriesMarksHooks().Assign) SeriesMarksHooks().Assign(*marks_, *value);
}

// ---- adding -----------------------------------------------------------------------------------

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
    xValues_->SetPendingValue(x);
    yValues_->SetPendingValue(y);
    if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
    const int index = xValues_->AddPendingValue();
    yValues_->InsertValueAt(index, y);
    for (int i = 2; i < valueLists_->Count(); ++i) {
        TChartValueList* list = valueLists_->Items(i);
        list->InsertValueAt(index, list->PendingValue());
    }
    if (hasColorList_) {
        colors_.insert(colors_.begin() + index, color);
    } else if (color != clDefault) {
        CreateColorList();
        colors_[std::size_t(index)] = color;
    }
    labels_->InsertLabel(index, label);
    if (updating_ == 0) AfterAdd(index);
    return index;
}

int TChartSeries::Add(double value, const std::string& label, TColor color) {
    const double position = Count();
    return yMandatory_ ? AddXY(position, value, label, color)
                       : AddXY(value, position, label, color);
}

int TChartSeries::AddNull(const std::string& label) {
    return Add(0, label, clNone);
}

int TChartSeries::AddNullXY(double x, double y, const std::string& label) {
    return AddXY(x, y, label, clNone);
}

void TChartSeries::CreateColorList() {
    colors_.assign(std::size_t(Count()), clDefault);
    hasColorList_ = true;
}

void TChartSeries::AfterAdd(int valueIndex) {
    if (OnAfterAdd) OnAfterAdd(this, valueIndex);
    NotifyLinkedSeries(lcAdd, valueIndex);
    if (Active()) Repaint();
}

// ---- removing ---------------------------------------------------------------------------------

void TChartSeries::deleteFromLists(int start, int length) {
    for (int i = 0; i < valueLists_->Count(); ++i) {
        TChartValueList* list = valueLists_->Items(i);
        const int n = std::min(length, list->Count() - start);
        if (n > 0) list->RemoveValueRange(start, n);
    }
    if (hasColorList_ && start < int(colors_.size())) {
        const int end = std::min(int(colors_.size()), start + length);
        colors_.erase(colors_.begin() + start, colors_.begin() + end);
    }
    labels_->DeleteRange(start, length);
    if (marks_ && SeriesMarksHooks().PointsDeleted)
        SeriesMarksHooks().PointsDeleted(*marks_, start, length);
}

void TChartSeries::Delete(int valueIndex) {
    // A negative index is as much out of bounds as one past the end.
    if (valueIndex < 0 || valueIndex >= Count())
        throw ChartException(
            Format(ChartMessages()[msgSeriesDeleteOutOfBounds], {valueIndex, Count() - 1}));
    deleteFromLists(valueIndex, 1);
    NotifyLinkedSeries(lcDelete, valueIndex);
    if (Active()) Repaint();
}

void TChartSeries::DeleteRange(int start, int length, bool renumber) {
    if (start < 0 || start >= Count() || length < 1) return;
    deleteFromLists(start, length);
    if (hasColorList_ && colors_.empty()) hasColorList_ = false;
    // A linked series cannot follow a run of deletions one index at a time: it is refilled.
    NotifyLinkedSeries(lcRefresh, -1);
    if (Active()) Repaint();
    if (renumber) NotMandatoryValueList().FillWithIndexes();
}

void TChartSeries::ClearLists() {
    for (int i = 0; i < valueLists_->Count(); ++i)
        valueLists_->Items(i)->ClearAllValues();
    colors_.clear();
    colors_.shrink_to_fit();
    hasColorList_ = false;
    labels_->Clear();
    if (marks_ && SeriesMarksHooks().PointsDeleted)
        SeriesMarksHooks().PointsDeleted(*marks_, 0, -1);
}

void TChartSeries::Clear() {
    firstValueIndex_ = -1;
    lastValueIndex_ = -1;
    ClearLists();
    if (OnClearValues) OnClearValues(this);
    NotifyLinkedSeries(lcClear, 0);
    TCustomAxisPanel* chart = ParentChart();
    if (Active() && !(chart && chart->HasState(csDestroying))) Repaint();
}

void TChartSeries::SwapValueIndex(int a, int b) {
    for (int i = 0; i < valueLists_->Count(); ++i)
        valueLists_->Items(i)->ExchangeValues(a, b);
    if (hasColorList_ && a >= 0 && b >= 0 && a < int(colors_.size()) && b < int(colors_.size()))
        std::swap(colors_[std::size_t(a)], colors_[std::size_t(b)]);
    labels_->Exchange(a, b);
}

// ---- colours ------------------------------------------------------------------------------------

TColor TChartSeries::StoredPointColor(int index) const {
    if (!hasColorList_ || index < 0 || index >= int(colors_.size())) return clDefault;
    return colors_[std::size_t(index)];
}

void TChartSeries::SetPointColor(int index, TColor color) {
    if (index < 0 || index >= Count()) return;
    if (!hasColorList_) {
        if (color == clDefault) return;
        CreateColorList();
    }
    if (int(colors_.size()) < Count()) colors_.resize(std::size_t(Count()), clDefault);
    colors_[std::size_t(index)] = color;
    Repaint();
}

TColor TChartSeries::ValueColor(int index) const {
    const TColor own = StoredPointColor(index);
    if (own != clDefault) return own;
    if (!colorEachPoint_) return SeriesColor();
    if (TCustomAxisPanel* chart = ParentChart()) return chart->PaletteColor(index);
    return DefaultSeriesColor(index);
}

void TChartSeries::SetSeriesColor(TColor value) {
    // Taking the automatic colour explicitly keeps the series following it.
    if (color_ == clDefault && value == automaticColor_) return;
    if (color_ != value) {
        color_ = value;
        Repaint();
    }
    automaticColor_ = value;
    BroadcastSeriesEvent(seChangeColor);
}

void TChartSeries::SetAutomaticColor(TColor value) {
    automaticColor_ = value;
    SetSeriesColor(value);
}

void TChartSeries::SetColorEachPoint(bool value) {
    StoreBoolean(colorEachPoint_, value);
}

// ---- axes and positions
// --------------------------------------------------------------------------

void TChartSeries::resolveOne(bool horizontal) {
    TCustomAxisPanel* chart = ParentChart();
    if (horizontal) {
        if (!chart) {
            resolvedHorizAxis_ = nullptr;
        } else if (horizAxis_ == aTopAxis) {
            resolvedHorizAxis_ = chart->TopAxis();
        } else if (horizAxis_ == aCustomHorizAxis && customHorizAxis_) {
            resolvedHorizAxis_ = customHorizAxis_;
        } else {
            resolvedHorizAxis_ = chart->BottomAxis();
        }
    } else {
        if (!chart) {
            resolvedVertAxis_ = nullptr;
        } else if (vertAxis_ == aRightAxis) {
            resolvedVertAxis_ = chart->RightAxis();
        } else if (vertAxis_ == aCustomVertAxis && customVertAxis_) {
            resolvedVertAxis_ = customVertAxis_;
        } else {
            resolvedVertAxis_ = chart->LeftAxis();
        }
    }
}

void TChartSeries::ResolveAxes() {
    resolveOne(true);
    resolveOne(false);
}

void TChartSeries::SetHorizAxis(THorizAxis value) {
    if (horizAxis_ == value) return;
    horizAxis_ = value;
    if (value != aCustomHorizAxis && !HasState(csLoading)) customHorizAxis_ = nullptr;
    resolveOne(true);
    Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis value) {
    if (vertAxis_ == value) return;
    vertAxis_ = value;
    if (value != aCustomVertAxis && !HasState(csLoading)) customVertAxis_ = nullptr;
    resolveOne(false);
    Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* axis) {
    customHorizAxis_ = axis;
    horizAxis_ = axis ? aCustomHorizAxis : aBottomAxis;
    resolveOne(true);
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* axis) {
    customVertAxis_ = axis;
    vertAxis_ = axis ? aCustomVertAxis : aLeftAxis;
    resolveOne(false);
    Repaint();
}

TChartAxis* TChartSeries::MandatoryAxis() const {
    return yMandatory_ ? resolvedVertAxis_ : resolvedHorizAxis_;
}

bool TChartSeries::UsesAxis(const TChartAxis& axis) const {
    if (!UsesAxes()) return false;
    if (axis.Horizontal()) return horizAxis_ == aBothHorizAxis || &axis == resolvedHorizAxis_;
    return vertAxis_ == aBothVertAxis || &axis == resolvedVertAxis_;
}

TChartValueList* TChartSeries::ValueListOfAxis(const TChartAxis& axis) const {
    if (!UsesAxis(axis)) return nullptr;
    return axis.Horizontal() ? xValues_.get() : yValues_.get();
}

TChartValueList& TChartSeries::ValueListByName(const std::string& name) const {
    for (int i = 2; i < valueLists_->Count(); ++i) {
        TChartValueList* list = valueLists_->Items(i);
        if (SameText(list->Name(), name)) return *list;
    }
    return MandatoryValueList();
}

int TChartSeries::CalcXPos(int index) const {
    return HorizPixelOfValue(XValueAt(index));
}

int TChartSeries::CalcYPos(int index) const {
    return VertPixelOfValue(YValueAt(index));
}

void TChartSeries::CalcPointPosition(int index, int& x, int& y) const {
    x = CalcXPos(index);
    y = CalcYPos(index);
}

int TChartSeries::HorizPixelOfValue(double value) const {
    return resolvedHorizAxis_ ? resolvedHorizAxis_->ValueToPixel(value) : 0;
}

int TChartSeries::VertPixelOfValue(double value) const {
    return resolvedVertAxis_ ? resolvedVertAxis_->ValueToPixel(value) : 0;
}

int TChartSeries::MandatoryPixelOfValue(double value) const {
    return yMandatory_ ? VertPixelOfValue(value) : HorizPixelOfValue(value);
}

double TChartSeries::HorizValueOfPixel(int pixel) const {
    return resolvedHorizAxis_ ? resolvedHorizAxis_->PixelToValue(pixel) : 0;
}

bool TChartSeries::IsPointInChartRect(int index) const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return false;
    int x = 0;
    int y = 0;
    CalcPointPosition(index, x, y);
    return RectContains(chart->PlotRect(), x, y);
}

// ---- depth --------------------------------------------------------------------------------------

void TChartSeries::CalcZOrder() {
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->View3D()) {
        chart->SetHighestDepthOrder(chart->HighestDepthOrder() + 1);
        zOrder_ = chart->HighestDepthOrder();
    } else {
        zOrder_ = 0;
    }
}

void TChartSeries::CalcDepthPositions() {
    const int seriesDepth = ParentChart() ? ParentChart()->SeriesDepth() : 0;
    startZ_ = seriesDepth * zOrder_;
    endZ_ = startZ_ + (depth_ == -1 ? seriesDepth : depth_);
    middleZ_ = (startZ_ + endZ_) / 2;
    if (marks_ && SeriesMarksHooks().SetZPosition)
        SeriesMarksHooks().SetZPosition(*marks_, middleZ_);
}

void TChartSeries::setDepthPositions(int startZ, int endZ) {
    startZ_ = startZ;
    endZ_ = endZ;
    middleZ_ = (startZ_ + endZ_) / 2;
    if (marks_ && SeriesMarksHooks().SetZPosition)
        SeriesMarksHooks().SetZPosition(*marks_, middleZ_);
}

bool TChartSeries::SharesZOrder() const {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->SeriesAt(i);
        if (other != this && other->Active() && other->zOrder_ == zOrder_) return true;
    }
    return false;
}

bool TChartSeries::IsFirstOfDepthGroup() const {
    if (!Active()) return false;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return true;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->SeriesAt(i);
        if (other == this) break;
        if (other->Active() && other->zOrder_ == zOrder_) return false;
    }
    return true;
}

// ---- visible range
// --------------------------------------------------------------------------------

void TChartSeries::CalcVisibleRange() {
    firstValueIndex_ = -1;
    lastValueIndex_ = -1;
    const int count = Count();
    if (count == 0) return;
    const int last = count - 1;
    const TChartValueList& list = NotMandatoryValueList();
    TChartAxis* axis = yMandatory_ ? resolvedHorizAxis_ : resolvedVertAxis_;
    if (!limitToVisible_ || list.Order() == loNone || !axis || !ParentChart()) {
        firstValueIndex_ = 0;
        lastValueIndex_ = last;
        return;
    }
    const TRect& r = ParentChart()->PlotRect();
    const bool offsets = axis->MinimumOffset() != 0 || axis->MaximumOffset() != 0;
    int startPixel = 0;
    int endPixel = 0;
    if (yMandatory_) {
        startPixel = axis->Inverted() ? r.Right : r.Left;
        endPixel = axis->Inverted() ? r.Left : r.Right;
        if (offsets) {
            startPixel += axis->MinimumOffset();
            endPixel -= axis->MaximumOffset();
        }
    } else {
        startPixel = axis->Inverted() ? r.Top : r.Bottom;
        endPixel = axis->Inverted() ? r.Bottom : r.Top;
        if (offsets) {
            startPixel -= axis->MaximumOffset();
            endPixel += axis->MinimumOffset();
        }
    }
    const double* v = list.Values().data();
    // Every loop below is bounded by the index range, so NaN edges or values cannot stall it.
    const double startValue = axis->PixelToValue(startPixel);
    int first = 0;
    if (!(v[0] > startValue)) {
        while (first <= last && v[first] < startValue)
            ++first;
        if (first > last) return;
    }
    firstValueIndex_ = first;
    const double endValue = axis->PixelToValue(endPixel);
    if (!(v[last] > endValue)) {
        lastValueIndex_ = last;
        return;
    }
    int lastVisible = first;
    while (lastVisible < last && v[lastVisible] < endValue)
        ++lastVisible;
    if (!keepEdgePoint_)
        while (lastVisible > 0 && endValue < v[lastVisible])
            --lastVisible;
    lastValueIndex_ = lastVisible;
}

bool TChartSeries::DrawValuesForward() const {
    if (yMandatory_) {
        bool forward = !(resolvedHorizAxis_ && resolvedHorizAxis_->Inverted());
        if (ParentChart() && ParentChart()->RotationReversed()) forward = !forward;
        return forward;
    }
    return !(resolvedVertAxis_ && resolvedVertAxis_->Inverted());
}

bool TChartSeries::DrawSeriesForward() const {
    return !(ParentChart() && ParentChart()->RotationReversed());
}

int TChartSeries::FirstDrawnIndex() const {
    return DrawValuesForward() ? firstValueIndex_ : lastValueIndex_;
}

int TChartSeries::LastDrawnIndex() const {
    return DrawValuesForward() ? lastValueIndex_ : firstValueIndex_;
}

void TChartSeries::DrawAllValues() {
    if (firstValueIndex_ < 0 || lastValueIndex_ < 0) return;
    if (DrawValuesForward()) {
        for (int i = firstValueIndex_; i <= lastValueIndex_; ++i)
            DrawValue(i);
    } else {
        for (int i = lastValueIndex_; i >= firstValueIndex_; --i)
            DrawValue(i);
    }
}

void TChartSeries::PageRange(int& first, int& last) const {
    const int count = Count();
    if (count == 0) {
        first = last = -1;
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    const int m = chart ? chart->MaxPointsPerPage() : 0;
    if (m <= 0) {
        first = 0;
        last = count - 1;
        return;
    }
    first = m * (chart->CurrentPage() - 1);
    if (first >= count) first = m * std::max(0, count / m - 1);
    last = first + m - 1;
    if (last >= count) last = count % m + first - 1;
}

// ---- notification -------------------------------------------------------------------------------

void TChartSeries::EndUpdate() {
    if (updating_ == 0) return;
    if (--updating_ == 0) RefreshLinked();
}

void TChartSeries::RefreshLinked() {
    NotifyLinkedSeries(lcRefresh, 0);
    BroadcastSeriesEvent(seDataChanged);
}

void TChartSeries::NotifyLinkedSeries(TLinkedSeriesChange change, int index) {
    // Re-entry means the change came round a loop of sources: it goes no further.
    if (updating_ > 0 || notifying_) return;
    notifying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{notifying_};
    // A linked series may unlink itself, or go, while the others react: walk a copy and skip
    // whoever left.
    const std::vector<TChartSeries*> linked = linkedSeries_->Items();
    for (TChartSeries* series : linked) {
        if (!linkedSeries_->Contains(series)) continue;
        switch (change) {
        case lcClear:
            series->Clear();
            break;
        case lcAdd:
            if (!series->HasFunction()) series->AddPointFrom(*this, index);
            break;
        case lcDelete:
            if (!series->HasFunction()) series->SourcePointDeleted(*this, index);
            break;
        case lcModify:
        case lcRefresh:
            series->AssignValuesFrom(*this);
            break;
        }
    }
}

void TChartSeries::RequestRefresh() {
    if (updating_ > 0) return;
    if (TCustomAxisPanel* chart = ParentChart()) chart->RefreshSeriesData(*this);
}

void TChartSeries::SetBooleanProperty(bool& variable, bool value) {
    if (variable == value) return;
    variable = value;
    Repaint();
}

bool TChartSeries::IsSameSeriesClass(const TChartSeries& other) const {
    return ClassType().InheritsFrom(other.ClassType()) ||
           other.ClassType().InheritsFrom(ClassType());
}

// ---- chart attachment ---------------------------------------------------------------------------

void TChartSeries::SetParentChart(TCustomAxisPanel* value) {
    TCustomAxisPanel* old = ParentChart();
    if (old == value) return;
    if (old) old->DetachSeries(this);
    setParentChartField(value);
    if (marks_ && SeriesMarksHooks().ChartChanged) SeriesMarksHooks().ChartChanged(*marks_, value);
    if (value) value->AttachSeries(this);
}

void TChartSeries::AttachedToChart() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    if (color_ == clDefault) {
        SetAutomaticColor(chart->FreeSeriesColor(true, nullptr));
        BroadcastSeriesEvent(seChangeColor);
    }
    ResolveAxes();
    RequestRefresh();
}

void TChartSeries::DetachedFromChart() {
    if (TCustomAxisPanel* chart = ParentChart()) {
        if (chart->Cursor() == cursor_) chart->SetCursor(chart->SavedCursor());
    }
    LeaveSourceSeries();
    // The marks must not keep a chart that may be freed without them.
    if (marks_ && SeriesMarksHooks().ChartChanged)
        SeriesMarksHooks().ChartChanged(*marks_, nullptr);
    TCustomChartSeries::DetachedFromChart();
    ResolveAxes();
}

// ---- settings
// -------------------------------------------------------------------------------------

void TChartSeries::SetValueFormat(const std::string& value) {
    StoreString(valueFormat_, value);
}

void TChartSeries::SetPercentFormat(const std::string& value) {
    StoreString(percentFormat_, value);
}

void TChartSeries::SetColorSource(const std::string& value) {
    if (colorSource_ == value) return;
    colorSource_ = value;
    RequestRefresh();
}

void TChartSeries::SetXLabelsSource(const std::string& value) {
    if (xLabelsSource_ == value) return;
    xLabelsSource_ = value;
    RequestRefresh();
}
