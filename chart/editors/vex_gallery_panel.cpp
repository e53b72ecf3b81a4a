#include "chart/editors/vex_gallery_panel.h"

#include <algorithm>

#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_resample.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_labels.h"
#include "chart/engine/vex_function.h"
#include "chart/engine/vex_legend.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_types.h"
#include "chart/engine/vex_walls.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace {

constexpr TColor kGrey = 0x808080;
constexpr TColor kNavy = 0x800000;

// The library's multi-line texts split into lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kLabelLineSeparator, start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

TRect GalleryCellBounds(int pos, int width, int height, int edge, int numCols, int numRows) {
    const int cellWidth = numCols > 0 ? (width - edge) / numCols : 0;
    const int cellHeight = numRows > 0 ? (height - edge) / numRows : 0;
    const int col = numCols > 0 ? pos % numCols : 0;
    const int row = numCols > 0 ? pos / numCols : 0;
    TRect r;
    r.Left = edge + col * cellWidth;
    r.Top = edge + row * cellHeight;
    r.Right = r.Left + std::min(cellWidth, width - edge) - 1;
    r.Bottom = r.Top + std::min(cellHeight, height - edge) - 1;
    return r;
}

int GalleryRowsFor(int typeCount, int numRows, int numCols) {
    if (numCols <= 0) return numRows;
    if ((numRows - 1) * numCols < typeCount) return (typeCount - 1) / numCols + 1;
    return 3;
}

// ---- TGalleryChart ------------------------------------------------------------------------------

TGalleryChart::TGalleryChart(TComponent* owner) : TCustomChart(owner) {
    Legend().SetVisible(false);
    for (TChartAxis* axis : {LeftAxis(), BottomAxis()}) {
        axis->SetLabelStyle(talValue);
        axis->Grid().SetSmallDots(true);
        axis->Grid().SetSmallSpace(3);
        axis->LabelsFont().SetSize(7);
        axis->LabelsFont().SetColor(kGrey);
    }
    Title().Font()->SetColor(kNavy);
    Zoom()->SetAnimated(true);
    View3DOptions()->SetOrthogonal(false);
    View3DOptions()->SetZoom(90);
    View3DOptions()->SetPerspective(55);
    SetChart3DPercent(100);
    SetClipPoints(false);
    Walls().Back()->Pen()->SetVisible(false);
    SetBevelWidth(2);
    SetBevelOuter(bvNone);
}

void TGalleryChart::SetSmooth(bool value) {
    if (smooth_ == value) return;
    smooth_ = value;
    Invalidate();
}

void TGalleryChart::SetCellEnabled(bool value) {
    cellEnabled_ = value;
    SetCursor(value ? crHandPoint : crNo);
}

void TGalleryChart::Paint() {
    if (smooth_ && Width() >= 2 && Height() >= 2)
        paintSmooth();
    else
        TCustomChart::Paint();
    paintDecorations();
}

// Drawn at twice the size and shrunk: the best resampling smooths lines and text that the
// chart canvas draws without anti-aliasing.
void TGalleryChart::paintSmooth() {
    const int w = Width(), h = Height();
    std::unique_ptr<TBitmap> big;
    {
        TNoRepaint quiet(*this);
        drawingSmooth_ = true;
        const bool titleVisible = Title().Visible();
        const int marginTop = MarginTop();
        struct Restore {
            TGalleryChart& chart;
            bool titleVisible;
            int marginTop;
            ~Restore() {
                chart.Title().SetVisible(titleVisible);
                chart.SetMarginTop(marginTop);
                chart.drawingSmooth_ = false;
            }
        } restore{*this, titleVisible, marginTop};
        Title().SetVisible(false);
        SetMarginTop(30);
        big = RenderChartToBitmap(PanelColor(), TRect{0, 0, 2 * w, 2 * h}, pf24bit);
    }
    TBitmap small;
    small.SetPixelFormat(pf24bit);
    small.SetSize(w, h);
    ResampleBitmap(*big, small, rqBest);
    TCustomControl::Canvas()->Draw(0, 0, small);
}

void TGalleryChart::paintDecorations() {
    TCanvas& c = *TCustomControl::Canvas();
    const int w = Width(), h = Height();
    if (hovered_) {
        c.Pen().SetWidth(1);
        c.Pen().SetStyle(psSolid);
        c.Pen().SetColor(clWhite);
        c.MoveTo(0, h - 1);
        c.LineTo(0, 0);
        c.LineTo(w - 1, 0);
        c.Pen().SetColor(kGrey);
        c.LineTo(w - 1, h - 1);
        c.LineTo(-1, h - 1);
    }
    if (gallery_ && gallery_->DisplaySub() && gallery_->SelectedChart() == this) {
        // A small down-pointing triangle, 8 pixels high, inside the frame.
        const int top = h - 2 - 8;
        c.Pen().SetColor(clBlack);
        c.Brush().SetColor(clBlack);
        c.Brush().SetStyle(bsSolid);
        c.Polygon({{2, top + 4}, {10, top + 4}, {6, top + 8}});
    }
}

void TGalleryChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!cellEnabled_ || !gallery_) return;
    // Only the focused cell shows the variants triangle; the first click merely focuses.
    const bool wasSelected = gallery_->SelectedChart() == this;
    gallery_->CellClicked(*this);
    if (button == mbLeft && gallery_->DisplaySub() && wasSelected &&
        RectContains(VariantsButtonRect(Height()), x, y)) {
        gallery_->ShowVariants();
        return;
    }
    TCustomChart::MouseDown(button, shift, x, y);
}

void TGalleryChart::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (gallery_) gallery_->KeyDown(key, shift);
    if (key != 0) TCustomChart::KeyDown(key, shift);
}

void TGalleryChart::DblClick() {
    if (!cellEnabled_ || !gallery_) return;
    gallery_->CellDoubleClicked(*this);
}

void TGalleryChart::MouseEnter() {
    TCustomChart::MouseEnter();
    if (!cellEnabled_) return;
    hovered_ = true;
    Invalidate();
}

void TGalleryChart::MouseLeave() {
    TCustomChart::MouseLeave();
    if (!hovered_) return;
    hovered_ = false;
    Invalidate();
}

// ---- TChartList ---------------------------------------------------------------------------------

int TChartList::IndexOf(const TGalleryChart* chart) const {
    const auto it = std::find(items_.begin(), items_.end(), chart);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TChartList::Clear() {
    std::vector<TGalleryChart*> items;
    items.swap(items_);
    for (TGalleryChart* chart : items)
        delete chart;
}

// ---- TChartGalleryPanel -------------------------------------------------------------------------

void TChartGalleryPanel::RegisterProperties(TClassBuilder<TChartGalleryPanel>& b) {
    using P = TChartGalleryPanel;
    b.Add("DisplaySub", &P::DisplaySub, &P::SetDisplaySub).Default(1);
    b.Add("FocusRotation", &P::FocusRotation, &P::SetFocusRotation).Default(1);
    b.Add("NumCols", &P::NumCols, &P::SetNumCols).Default(4);
    b.Add("NumRows", &P::NumRows, &P::SetNumRows).Default(3);
    b.Add("Smooth", &P::Smooth, &P::SetSmooth);
    b.Add("View3D", &P::View3D, &P::SetView3D).Default(1);
    b.Add("OnChangeChart", DefineMethodType("TNotifyEvent"), &P::OnChangeChart, &P::OnChangeChart);
    b.Add("OnSelectedChart", DefineMethodType("TNotifyEvent"), &P::OnSelectedChart,
          &P::OnSelectedChart);
}

TChartGalleryPanel::TChartGalleryPanel(TComponent* owner) : TCustomPanelNoCaption(owner) {
    smooth_ = savedSmooth_ = ReadEditorBool("SmoothGallery", false);
    SetTabStop(true);
}

TChartGalleryPanel::~TChartGalleryPanel() {
    selected_ = nullptr;
    charts_.Clear();
    if (smooth_ != savedSmooth_) WriteEditorBool("SmoothGallery", smooth_);
}

void TChartGalleryPanel::SetDisplaySub(bool value) {
    displaySub_ = value;
    if (selected_) selected_->Invalidate();
}

void TChartGalleryPanel::SetFocusRotation(bool value) {
    focusRotation_ = value;
    for (int i = 0; i < charts_.Count(); ++i)
        applyFocusLook(*charts_.Items(i), charts_.Items(i) == selected_);
}

void TChartGalleryPanel::SetNumRows(int value) {
    numRows_ = value;
    LayoutCells();
}

void TChartGalleryPanel::SetNumCols(int value) {
    numCols_ = value;
    LayoutCells();
}

void TChartGalleryPanel::SetSmooth(bool value) {
    smooth_ = value;
    for (int i = 0; i < charts_.Count(); ++i)
        charts_.Items(i)->SetSmooth(value);
}

void TChartGalleryPanel::SetView3D(bool value) {
    view3D_ = value;
    for (int i = 0; i < charts_.Count(); ++i) {
        TGalleryChart& chart = *charts_.Items(i);
        chart.SetView3D(value);
        for (int s = 0; s < chart.SeriesCount(); ++s)
            chart.SeriesAt(s)->GallerySwitched3D(value);
        const int margin = value ? 4 : 5;
        for (int m = 0; m < 4; ++m)
            chart.SetMargin(m, margin);
    }
}

void TChartGalleryPanel::Resize() {
    TCustomPanelNoCaption::Resize();
    LayoutCells();
}

void TChartGalleryPanel::LayoutCells() {
    const int edge = BevelWidth() + BorderWidth();
    for (int i = 0; i < charts_.Count(); ++i) {
        const TRect r = GalleryCellBounds(i, Width(), Height(), edge, numCols_, numRows_);
        charts_.Items(i)->SetBounds(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    }
}

void TChartGalleryPanel::ApplyPaletteToCells(int paletteIndex) {
    for (int i = 0; i < charts_.Count(); ++i)
        ApplyPalette(*charts_.Items(i), paletteIndex);
}

TGalleryChart* TChartGalleryPanel::newCell(const TClassInfo& seriesClass,
                                           const TClassInfo* functionClass, int sampleSeries,
                                           const std::string& title, int variant, bool enabled) {
    auto* chart = new TGalleryChart(nullptr);
    charts_.Add(chart);
    chart->SetGallery(this);
    chart->SetTypeClasses(&seriesClass, functionClass);
    chart->SetTag(variant);
    chart->SetColor(Color());
    chart->SetName("VexGalleryChart" + IntegerText(++cellNumber_));
    TStringList lines;
    for (const std::string& line : SplitLines(title))
        lines.Add(line);
    chart->Title().SetText(&lines);
    chart->SetView3D(view3D_);
    chart->SetSmooth(smooth_);
    if (focusRotation_) {
        chart->View3DOptions()->SetRotation(335);
        chart->View3DOptions()->SetElevation(350);
    }
    for (int s = 0; s < std::max(1, sampleSeries); ++s) {
        TChartSeries* series = CreateNewSeries(chart, chart, seriesClass, functionClass);
        if (s == 0 && checkSeries_ && currentSeries_ && !series->AcceptsSource(currentSeries_))
            enabled = false;
    }
    for (int s = 0; s < chart->SeriesCount(); ++s)
        chart->SeriesAt(s)->GallerySwitched3D(view3D_);
    if (functionClass) {
        if (TVexFunction* function = chart->SeriesAt(0)->FunctionObject())
            function->PrepareForGallery(*chart);
    } else {
        for (int s = 0; s < chart->SeriesCount(); ++s)
            chart->SeriesAt(s)->PrepareForGallery(enabled);
    }
    // After the sample look, which would otherwise undo the variant's colours.
    if (variant > 0)
        for (int s = 0; s < chart->SeriesCount(); ++s)
            chart->SeriesAt(s)->ApplySubGalleryStyle(variant);
    chart->SetCellEnabled(enabled);
    if (!enabled) {
        chart->Title().Font()->SetColor(kGrey);
        for (TChartWall* wall : {static_cast<TChartWall*>(chart->Walls().Left()),
                                 static_cast<TChartWall*>(chart->Walls().Bottom()),
                                 static_cast<TChartWall*>(chart->Walls().Back())})
            wall->Pen()->SetColor(kGrey);
        for (TChartAxis* axis : {chart->LeftAxis(), chart->BottomAxis()}) {
            axis->Axis().SetColor(clWhite);
            axis->Axis().SetWidth(1);
        }
    }
    const int margin = view3D_ ? 4 : 5;
    for (int m = 0; m < 4; ++m)
        chart->SetMargin(m, margin);
    applyFocusLook(*chart, false);
    chart->SetParent(this);
    return chart;
}

void TChartGalleryPanel::rebuildDone() {
    LayoutCells();
    TGalleryChart* first = nullptr;
    if (currentSeries_)
        for (int i = 0; i < charts_.Count() && !first; ++i) {
            TGalleryChart* chart = charts_.Items(i);
            if (chart->SeriesClass() == &currentSeries_->ClassType() && !chart->FunctionClass())
                first = chart;
        }
    SetSelectedChart(first);
}

void TChartGalleryPanel::FillGalleryPage(const std::string& page) {
    selected_ = nullptr;
    charts_.Clear();
    variantChosen_ = -1;
    const TVexSeriesTypes& types = SeriesTypeRegistry();
    std::vector<const TVexSeriesType*> matching;
    for (int i = 0; i < types.Count(); ++i) {
        const TVexSeriesType& type = types.EntryAt(i);
        if (type.Page() == page && (type.EntryFunctionClass != nullptr) == functionsMode_)
            matching.push_back(&type);
    }
    numRows_ = GalleryRowsFor(static_cast<int>(matching.size()), numRows_, numCols_);
    for (const TVexSeriesType* type : matching)
        newCell(*type->EntrySeriesClass, type->EntryFunctionClass, type->SampleSeriesCount,
                type->Caption(), type->VariantIndex, true);
    rebuildDone();
}

void TChartGalleryPanel::FillVariants(const TVexSeriesType& type) {
    selected_ = nullptr;
    charts_.Clear();
    variantChosen_ = -1;
    std::vector<std::string> names;
    // A probe series tells its variants; it is not kept.
    {
        TChart probe(nullptr);
        TChartSeries* series =
            CreateNewSeries(&probe, &probe, *type.EntrySeriesClass, type.EntryFunctionClass);
        series->FillSubGallery([&](const std::string& name) { names.push_back(name); });
        probe.FreeAllSeries();
    }
    const int count = static_cast<int>(names.size());
    if (numCols_ > 0) numRows_ = std::max(1, count / numCols_ + (count % numCols_ ? 1 : 0));
    for (int i = 0; i < count; ++i) {
        TGalleryChart* chart = newCell(*type.EntrySeriesClass, type.EntryFunctionClass,
                                       type.SampleSeriesCount, names[std::size_t(i)], 0, true);
        chart->SetTag(i);
        for (int s = 0; s < chart->SeriesCount(); ++s)
            chart->SeriesAt(s)->ApplySubGalleryStyle(i);
    }
    LayoutCells();
    SetSelectedChart(charts_.Count() > 0 ? charts_.Items(0) : nullptr);
}

void TChartGalleryPanel::applyFocusLook(TGalleryChart& chart, bool focused) const {
    TNoRepaint quiet(chart);
    TVexFont& font = *chart.Title().Font();
    TVexGradient* gradient = chart.Gradient();
    if (focused) {
        gradient->SetDirection(gdFromTopLeft);
        gradient->SetStartColor(clSilver);
        gradient->SetEndColor(clWhite);
        gradient->SetVisible(true);
        chart.SetBevelOuter(bvRaised);
        font.SetStyle({fsBold});
        if (chart.CellEnabled()) font.SetColor(clBlack);
        font.SetSize(10);
        TVexShadow& shadow = *font.Shadow();
        shadow.SetColor(kGrey);
        shadow.SetShadowSize(2);
        shadow.SetSmooth(true);
        shadow.SetSmoothBlur(5);
        shadow.SetVisible(true);
        if (focusRotation_) chart.View3DOptions()->SetRotation(345);
    } else {
        gradient->SetVisible(false);
        chart.SetBevelOuter(bvNone);
        font.SetStyle({});
        if (chart.CellEnabled()) font.SetColor(kNavy);
        font.SetSize(8);
        if (font.HasShadow()) font.Shadow()->SetVisible(false);
        if (focusRotation_) chart.View3DOptions()->SetRotation(335);
    }
}

void TChartGalleryPanel::SetSelectedChart(TGalleryChart* chart) {
    if (chart && charts_.IndexOf(chart) < 0) return;
    if (chart == selected_) return;
    TGalleryChart* old = selected_;
    selected_ = chart;
    if (old) {
        applyFocusLook(*old, false);
        old->Invalidate();
    }
    if (chart) {
        applyFocusLook(*chart, true);
        chart->Invalidate();
        if (chart->CanFocus()) chart->SetFocus();
    }
    if (OnChangeChart) OnChangeChart(this);
}

void TChartGalleryPanel::CellClicked(TGalleryChart& chart) {
    if (chart.CellEnabled()) SetSelectedChart(&chart);
}

void TChartGalleryPanel::CellDoubleClicked(TGalleryChart& chart) {
    if (!chart.CellEnabled()) return;
    SetSelectedChart(&chart);
    if (OnSelectedChart) OnSelectedChart(this);
}

void TChartGalleryPanel::moveTo(int position) {
    if (position < 0 || position >= charts_.Count()) return;
    TGalleryChart* chart = charts_.Items(position);
    if (chart->CellEnabled()) SetSelectedChart(chart);
}

void TChartGalleryPanel::KeyDown(std::uint16_t& key, TShiftState shift) {
    const int pos = selected_ ? charts_.IndexOf(selected_) : 0;
    const int col = numCols_ > 0 ? pos % numCols_ : 0;
    const int row = numCols_ > 0 ? pos / numCols_ : 0;
    const bool alt = (shift & ShiftBit(ssAlt)) != 0;
    switch (key) {
    case VK_RETURN:
        if (selected_) CellDoubleClicked(*selected_);
        break;
    case VK_LEFT:
        if (col > 0) moveTo(pos - 1);
        break;
    case VK_UP:
        if (row > 0) moveTo(pos - numCols_);
        break;
    // Only while a cell lies that way: the last column and row stay put.
    case VK_RIGHT:
        if (col < numCols_ - 1) moveTo(pos + 1);
        break;
    case VK_DOWN:
        if (alt) {
            if (displaySub_) ShowVariants();
        } else if (row < numRows_ - 1) {
            moveTo(pos + numCols_);
        }
        break;
    default:
        TCustomPanelNoCaption::KeyDown(key, shift);
        return;
    }
    key = 0;
}

namespace {

// The borderless pop-up of a type's variants: a strip with a small triangle on top (a click
// there takes the chosen variant) over a panel of one cell per variant.
class TGalleryVariantsForm : public TForm {
    LUMETRA_CLASS(TGalleryVariantsForm, TForm)
public:
    explicit TGalleryVariantsForm(TComponent* owner) : TForm(owner) {
        SetBorderStyle(bsNone);
        SetKeyPreview(true);
        OnPaint = [this](TObject*) {
            TCanvas& c = *Canvas();
            c.Pen().SetColor(clBlack);
            c.Brush().SetColor(clBlack);
            c.Brush().SetStyle(bsSolid);
            const int x = Width() / 2;
            c.Polygon({{x - 4, 3}, {x + 4, 3}, {x, 7}});
        };
    }
    TChartGalleryPanel* Panel = nullptr;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TForm::MouseDown(button, shift, x, y);
        if (y < 12) SetModalResult(mrOk);
    }
    bool DoKeyDown(std::uint16_t& key, TShiftState shift) override {
        if (key == VK_ESCAPE) {
            SetModalResult(mrCancel);
            key = 0;
            return true;
        }
        return TForm::DoKeyDown(key, shift);
    }
};

} // namespace

std::unique_ptr<TForm> TChartGalleryPanel::CreateVariantsForm() {
    if (!selected_ || !selected_->SeriesClass()) return nullptr;
    const TVexSeriesType* type =
        SeriesTypeRegistry().MainEntry(*selected_->SeriesClass(), selected_->FunctionClass());
    if (!type) return nullptr;
    auto form = std::make_unique<TGalleryVariantsForm>(nullptr);
    auto* panel = new TChartGalleryPanel(form.get());
    form->Panel = panel;
    panel->SetDisplaySub(false);
    panel->SetView3D(view3D_);
    panel->SetSmooth(smooth_);
    panel->SetNumCols(numCols_);
    panel->SetFocusRotation(focusRotation_);
    panel->SetBevelOuter(bvNone);
    panel->SetParent(form.get());
    panel->FillVariants(*type);
    auto* raw = form.get();
    panel->OnSelectedChart = [raw](TObject*) { raw->SetModalResult(mrOk); };

    const int cellWidth = numCols_ > 0 ? (Width() - BevelWidth() - BorderWidth()) / numCols_ : 0;
    const int cellHeight = numRows_ > 0 ? (Height() - BevelWidth() - BorderWidth()) / numRows_ : 0;
    const int height = panel->NumRows() * cellHeight + 8;
    const int width = std::max(cellWidth * numCols_, 40);
    // Below the cell, kept inside the work area.
    TPoint at = selected_->ClientToScreen(TPoint{0, selected_->Height()});
    const TRect work = Screen().WorkAreaRect();
    at.X = std::min(at.X, work.Right - width - 2);
    at.Y = std::min(at.Y, work.Bottom - (height + 12) - 2);
    form->SetBounds(at.X, at.Y, width, height + 12);
    panel->SetBounds(0, 12, width, height);
    return form;
}

bool TChartGalleryPanel::ShowVariants() {
    std::unique_ptr<TForm> form = CreateVariantsForm();
    if (!form) return false;
    auto& popup = static_cast<TGalleryVariantsForm&>(*form);
    if (popup.ShowModal() != mrOk || !popup.Panel->SelectedChart()) return false;
    variantChosen_ = popup.Panel->SelectedChart()->Tag();
    if (OnSubSelected) OnSubSelected(this);
    return true;
}
