#include "chart/engine/vex_axis_panel.h"

#include <algorithm>
#include <string_view>

#include "chart/canvas/vex_messages.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"

namespace {

template <class C> C& self(TObject& o) {
    return static_cast<C&>(static_cast<TPersistent&>(o));
}

// Axis items and their format start transparent, and transparent is their stored default.
TVexShapeTraits transparentTraits() {
    TVexShapeTraits traits;
    traits.DefaultTransparent = true;
    return traits;
}

// The items' format: a plain published shape that starts transparent.
class TAxisLabelFormat : public TVexShape {
public:
    explicit TAxisLabelFormat(TCustomVexPanel* chart) : TVexShape(chart, transparentTraits()) {}
};

} // namespace

// ---- TAxisGridPen ----------------------------------------------------------------------------

TAxisGridPen::TAxisGridPen(TNotifyEvent onChange, TPersistent* owner)
    : TDottedGrayPen(std::move(onChange), owner) {}

void TAxisGridPen::RegisterProperties(TClassBuilder<TAxisGridPen>& b) {
    using P = TAxisGridPen;
    b.Add("DrawEvery", &P::DrawEvery, &P::SetDrawEvery).Default(1);
    b.Add("ZPosition", &P::ZPosition, &P::SetZPosition).Stored([](TObject& o) {
        const auto& pen = self<P>(o);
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
    : TVexCustomShape(chart, transparentTraits()), value_(value), text_(std::move(text)) {}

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
    depthAxis_->SetVisible(false);
    depthAxis_->SetIsDepthAxis(true);
    depthAxis_->SetOtherSide(true);

    depthTopAxis_ = std::make_unique<TChartDepthAxis>(*this);
    depthTopAxis_->SetVisible(false);
    depthTopAxis_->SetIsDepthAxis(true);

    for (int i = 0; i < axesList_->Count(); ++i)
        axesList_->Items(i)->SelectPositionFunctions();
    SetAutoRepaint(autoRepaint);
}

TCustomAxisPanel::~TCustomAxisPanel() = default;

void TCustomAxisPanel::SetChart3DPercent(int value) {
    if (value < 1 || value > 100)
        throw Exception(Format(ChartMessages()[msgChart3DPercent], {1, 100}));
    UpdateIntegerProperty(chart3DPercent_, value);
}

double TCustomAxisPanel::SmallestXValue(const TChartAxis&) const {
    return 0;
}
double TCustomAxisPanel::LargestXValue(const TChartAxis&) const {
    return 0;
}
double TCustomAxisPanel::SmallestYValue(const TChartAxis&) const {
    return 0;
}
double TCustomAxisPanel::LargestYValue(const TChartAxis&) const {
    return 0;
}
int TCustomAxisPanel::WallSizeForAxis(const TChartAxis&) const {
    return 0;
}

bool TCustomAxisPanel::ActiveSeriesUseAxis(const TChartAxis&) const {
    return false;
}
bool TCustomAxisPanel::AxisShowsPointLabels(const TChartAxis&) const {
    return false;
}
bool TCustomAxisPanel::AxisShowsDateTime(const TChartAxis&) const {
    return false;
}
bool TCustomAxisPanel::AxisWantsWholeSteps(const TChartAxis&, int) const {
    return false;
}
bool TCustomAxisPanel::SeriesHaveDepthValues() const {
    return false;
}
void TCustomAxisPanel::ReleaseCustomAxis(TChartAxis&) {}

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
    return 0;
}
int TCustomAxisPanel::MaxMarkWidth() const {
    return 0;
}
std::string TCustomAxisPanel::SeriesLegendTitle(int, bool) const {
    return {};
}

// ---- module start-up ------------------------------------------------------------------------

namespace {
bool engineModuleStarted = false;
}

void InitializeChartEngineModule() {
    if (engineModuleStarted) return;
    engineModuleStarted = true;
    // Our raster and recording canvases take coordinates far beyond 16 bits.
    MaxPixelPos = 67108863;
    RegisterClasses<TChartAxisTitle, TChartAxis, TChartDepthAxis>();
}

void FinalizeChartEngineModule() {
    if (!engineModuleStarted) return;
    engineModuleStarted = false;
    UnRegisterClass(TChartDepthAxis::StaticClass());
    UnRegisterClass(TChartAxis::StaticClass());
    UnRegisterClass(TChartAxisTitle::StaticClass());
}
