#include "chart/engine/vex_series_gantt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_series_marks.h"
#include "chart/engine/vex_series_sources.h"
#include "chart/engine/vex_series_types.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"

TGanttSeries::TGanttSeries(TComponent* owner) : TPointSeries(owner) {
    MakeHorizontal();
    SetClickableLine(false);
    SetLimitToVisible(false);
    XValues().SetName(ChartMessages()[msgStart]);
    XValues().InitDateTime(true);
    SetColorEachPoint(true);
    endValues_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgEnd]);
    endValues_->InitDateTime(true);
    nextTask_ = std::make_unique<TChartValueList>(this, ChartMessages()[msgNextTask]);
    nextTask_->SetPendingValue(-1);
    Pointer().SetStyle(psRectangle);
}

TGanttSeries::~TGanttSeries() = default;

void TGanttSeries::RegisterProperties(TClassBuilder<TGanttSeries>& b) {
    using G = TGanttSeries;
    b.Add(
        "StartValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](G& g) { return &g.StartValues(); },
        [](G& g, TChartValueList* value) { g.SetStartValues(value); });
    b.Add(
        "EndValues", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](G& g) { return &g.EndValues(); },
        [](G& g, TChartValueList* value) { g.SetEndValues(value); });
    b.Add(
        "NextTask", TypeInfoOfClass(TChartValueList::StaticClass()),
        [](G& g) { return &g.NextTask(); },
        [](G& g, TChartValueList* value) { g.SetNextTask(value); });
    b.Add(
        "ConnectingPen", TypeInfoOfClass(TChartPen::StaticClass()),
        [](G& g) { return &g.ConnectingPen(); },
        [](G& g, TChartPen* value) { g.SetConnectingPen(value); });
    b.Publish("ColorEachPoint").Default(true);
}

void TGanttSeries::Assign(const TPersistent* source) {
    if (const auto* g = dynamic_cast<const TGanttSeries*>(source); g && g != this)
        ConnectingPen().Assign(&g->ConnectingPen());
    TPointSeries::Assign(source);
}

// ---- values -------------------------------------------------------------------------------------

int TGanttSeries::AddColouredGanttBar(double start, double end, double y, const std::string& label,
                                      TColor color) {
    endValues_->SetPendingValue(end);
    return AddXY(start, y, label, color);
}

int TGanttSeries::AddGanttBar(double start, double end, double y, const std::string& label) {
    return AddColouredGanttBar(start, end, y, label, clDefault);
}

int TGanttSeries::AddXY(double x, double y, const std::string& label, TColor color) {
    // Cleared after the add rather than before: a stored chart being read puts each point's
    // next task in the pending slot first, and must not lose it.
    const int index = TPointSeries::AddXY(x, y, label, color);
    nextTask_->SetPendingValue(-1);
    return index;
}

int TGanttSeries::NextTaskIndex(int index) const {
    if (index < 0 || index >= nextTask_->Count()) return -1;
    const double v = nextTask_->ValueAt(index);
    // Checked as a double first: a NaN or a huge value has no integer to round to.
    if (!(v >= -0.5 && v < Count())) return -1;
    const auto n = static_cast<int>(Round(v));
    return n < Count() ? n : -1;
}

bool TGanttSeries::AcceptsSource(TComponent* source) const {
    return dynamic_cast<TGanttSeries*>(source) != nullptr && TPointSeries::AcceptsSource(source);
}

double TGanttSeries::LargestXValue() {
    double result = TPointSeries::LargestXValue();
    // Ends that are no numbers would stretch the axis past any pixel.
    for (double end : endValues_->Values())
        if (std::isfinite(end) && !(end <= result)) result = end;
    return result;
}

// ---- drawing and clicks -------------------------------------------------------------------------

bool TGanttSeries::PointerHit(int valueIndex, int px, int py, int x, int y) {
    (void)px;
    BeforePointerHit(valueIndex);
    const int start = CalcXPos(valueIndex);
    const int end = HorizPixelOfValue(endValues_->ValueAt(valueIndex));
    return x >= std::min(start, end) && x <= std::max(start, end) &&
           std::abs(y - py) < Pointer().VertSize();
}

void TGanttSeries::DrawAllValues() {
    TChartSeries::DrawAllValues();
}

void TGanttSeries::DrawValue(int valueIndex) {
    TSeriesPointer& pointer = Pointer();
    TCustomAxisPanel* chart = ParentChart();
    if (!pointer.Visible() || !chart || !chart->Canvas()) return;
    const TColor color = ValueColor(valueIndex);
    if (color == clNone) return;
    TCanvas3D& canvas = *chart->Canvas();
    const bool is3D = chart->View3D();

    pointer.PrepareCanvas(canvas, color);
    const int x0 = CalcXPos(valueIndex);
    const int x1 = HorizPixelOfValue(endValues_->ValueAt(valueIndex));
    const int y = CalcYPos(valueIndex);
    const int h = (x1 - x0) / 2;
    const TSeriesPointerStyle style = GetPointerStyle(valueIndex);
    // The event may have changed the pointer.
    if (OnGetPointerStyle) pointer.PrepareCanvas(canvas, color);
    // An end before the start gives the same bar from the other side.
    pointer.DrawPointer(canvas, is3D, x0 + h, y, std::abs(h), pointer.VertSize(), color, style);

    const TChartPen& connector = ConnectingPen();
    const int next = NextTaskIndex(valueIndex);
    if (!connector.Visible() || next < 0) return;
    canvas.AssignVisiblePen(connector);
    canvas.Brush().SetStyle(bsClear);
    const int xn = CalcXPos(next), yn = CalcYPos(next);
    const int m = x1 + (xn - x1) / 2;
    const TPoint path[] = {{x1, y}, {m, y}, {m, yn}, {xn, yn}};
    canvas.PolylineAtDepth(path, 3, MiddleZ());
}

void TGanttSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    // Centred on the bar rather than on its start.
    const int end = HorizPixelOfValue(endValues_->ValueAt(index));
    position.LeftTop.X += (end - position.ArrowFrom.X) / 2;
    position.LeftTop.Y += position.Height / 2;
    TPointSeries::DrawMark(index, text, position);
}

// ---- samples and gallery ------------------------------------------------------------------------

void TGanttSeries::AddRandomPoints(int count, bool onlyMandatory) {
    (void)onlyMandatory;
    static constexpr TChartMessage kTasks[] = {
        msgDesign,  msgPrototyping,   msgDevelopment, msgSales,      msgMarketing,
        msgTesting, msgManufacturing, msgDebugging,   msgNewVersion, msgBanking};
    const int last = std::min(count - 1, RandomInt(20) + 10);
    const double today = Date();
    for (int b = 0; b <= last; ++b) {
        const double start = today + 3 * b + RandomInt(5);
        const double end = start + 9 + RandomInt(16);
        const int g = AddGanttBar(start, end, b % 10, ChartMessages()[kTasks[b % 10]]);
        if (g < 0) continue;
        // The bar went in by its start: the links to the bars after it move with them.
        for (int j = 0; j < Count(); ++j)
            if (j != g && nextTask_->ValueAt(j) >= g)
                nextTask_->SetValueAt(j, nextTask_->ValueAt(j) + 1);
        for (int j = 0; j < Count(); ++j) {
            if (j != g && nextTask_->ValueAt(j) == -1 && endValues_->ValueAt(j) < start) {
                nextTask_->SetValueAt(j, g);
                break;
            }
        }
    }
}

void TGanttSeries::ApplyMandatoryOrder() {
    if (XValues().Order() != loNone) XValues().SortByOrder();
    Repaint();
}

void TGanttSeries::PrepareForGallery(bool enabled) {
    TPointSeries::PrepareForGallery(enabled);
    SetColorEachPoint(enabled);
    Pointer().SetVertSize(3);
    Pointer().Gradient()->SetVisible(true);
}

// ---- module -------------------------------------------------------------------------------------

void InitializeGanttSeriesModule() {
    RegisterClass(TGanttSeries::StaticClass());
    const TChartMessages& m = ChartMessages();
    AddSeriesType(TGanttSeries::StaticClass(), m[msgGantt], m[msgStandard], 1);
}

void FinalizeGanttSeriesModule() {
    UnRegisterClass(TGanttSeries::StaticClass());
}
