#include "chart/engine/vex_legend.h"

#include <algorithm>
#include <cstdlib>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_markup.h"
#include "chart/canvas/vex_messages.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_chart.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_list.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"

namespace {

bool isSeriesStyle(TLegendStyle style) {
    return style == lsSeries || style == lsLastValues;
}

// Whether a text style puts its first (second) column flush right.
bool rightAligned(TLegendTextStyle style, int column) {
    if (column == 0)
        return style == ltsLeftValue || style == ltsLeftPercent || style == ltsXValue ||
               style == ltsValue || style == ltsPercent || style == ltsXAndValue ||
               style == ltsXAndPercent;
    return style == ltsRightValue || style == ltsRightPercent || style == ltsXAndValue ||
           style == ltsXAndPercent;
}

// The chart's events, when the legend belongs to a chart.
void fireGetLegendRect(TCustomChartLegend& legend, TRect& rect) {
    auto* chart = dynamic_cast<TCustomChart*>(legend.Chart());
    if (chart && chart->OnGetLegendRect) chart->OnGetLegendRect(chart, rect);
}

void fireGetLegendPos(TCustomChartLegend& legend, int index, int& x, int& y, int& xColor) {
    auto* chart = dynamic_cast<TCustomChart*>(legend.Chart());
    if (chart && chart->OnGetLegendPos) chart->OnGetLegendPos(chart, index, x, y, xColor);
}

} // namespace

const TTypeInfo& TypeInfoLegendStyle() {
    static const TTypeInfo& type = DefineEnumType(
        "TLegendStyle", {"lsAuto", "lsSeries", "lsValues", "lsLastValues", "lsSeriesGroups"});
    return type;
}

const TTypeInfo& TypeInfoLegendAlignment() {
    static const TTypeInfo& type =
        DefineEnumType("TLegendAlignment", {"laLeft", "laRight", "laTop", "laBottom"});
    return type;
}

const TTypeInfo& TypeInfoCheckBoxesStyle() {
    static const TTypeInfo& type = DefineEnumType("TCheckBoxesStyle", {"cbsCheck", "cbsRadio"});
    return type;
}

const TTypeInfo& TypeInfoLegendSymbolSize() {
    static const TTypeInfo& type = DefineEnumType("TLegendSymbolSize", {"lcsPercent", "lcsPixels"});
    return type;
}

const TTypeInfo& TypeInfoLegendSymbolPosition() {
    static const TTypeInfo& type = DefineEnumType("TLegendSymbolPosition", {"spLeft", "spRight"});
    return type;
}

TChartLegendGradient::TChartLegendGradient(TNotifyEvent onChange, TPersistent* owner)
    : TVexGradient(std::move(onChange), owner) {
    SetDirection(gdRightLeft);
    SetStartColor(TColor(0xC0C0C0));
    SetEndColor(clWhite);
}

// Stored against its own start, so a legend gradient set back to the plain gradient's
// settings is written too.
void TChartLegendGradient::RegisterProperties(TClassBuilder<TChartLegendGradient>& b) {
    b.Publish("Direction").Default(gdRightLeft);
    b.Publish("StartColor").Default(TColor(0xC0C0C0));
    b.Publish("EndColor").Default(clWhite);
}

// ---- symbol -------------------------------------------------------------------------------------

TLegendSymbol::TLegendSymbol(TCustomChartLegend* legend) : legend_(legend) {
    const TNotifyEvent onChange = [this](TObject*) { changed(); };
    pen_ = std::make_unique<TChartPen>(onChange, this);
    shadow_ = std::make_unique<TVexShadow>(onChange, this);
    shadow_->SetDefaults(TVexShadow::kDefaultColor, 3);
}

TLegendSymbol::~TLegendSymbol() = default;

TPersistent* TLegendSymbol::GetOwner() const {
    return legend_;
}

void TLegendSymbol::changed() {
    if (legend_) legend_->Repaint();
}

void TLegendSymbol::Assign(const TPersistent* source) {
    const auto* s = dynamic_cast<const TLegendSymbol*>(source);
    if (!s) return TPersistent::Assign(source);
    if (s == this) return;
    continuous_ = s->continuous_;
    defaultPen_ = s->defaultPen_;
    SetGradient(s->gradient_.get());
    pen_->Assign(s->pen_.get());
    position_ = s->position_;
    shadow_->Assign(s->shadow_.get());
    squared_ = s->squared_;
    visible_ = s->visible_;
    width_ = s->width_;
    widthUnits_ = s->widthUnits_;
    changed();
}

#define LEGEND_SYMBOL_SETTER(Name, Type, field)                                                    \
    void TLegendSymbol::Set##Name(Type value) {                                                    \
        if (field == value) return;                                                                \
        field = value;                                                                             \
        changed();                                                                                 \
    }
LEGEND_SYMBOL_SETTER(Continuous, bool, continuous_)
LEGEND_SYMBOL_SETTER(DefaultPen, bool, defaultPen_)
LEGEND_SYMBOL_SETTER(Position, TLegendSymbolPosition, position_)
LEGEND_SYMBOL_SETTER(Squared, bool, squared_)
LEGEND_SYMBOL_SETTER(Visible, bool, visible_)
LEGEND_SYMBOL_SETTER(Width, int, width_)
LEGEND_SYMBOL_SETTER(WidthUnits, TLegendSymbolSize, widthUnits_)
#undef LEGEND_SYMBOL_SETTER

TVexGradient* TLegendSymbol::Gradient() {
    if (!gradient_)
        gradient_ = std::make_unique<TVexGradient>([this](TObject*) { changed(); }, this);
    return gradient_.get();
}

void TLegendSymbol::SetGradient(const TVexGradient* value) {
    if (!value) {
        gradient_.reset();
        changed();
    } else if (value != gradient_.get()) {
        Gradient()->Assign(value);
    }
}

void TLegendSymbol::SetPen(const TChartPen* value) {
    if (value && value != pen_.get()) pen_->Assign(value);
}

void TLegendSymbol::SetShadow(const TVexShadow* value) {
    if (value && value != shadow_.get()) shadow_->Assign(value);
}

int TLegendSymbol::PixelWidth(int textWidth) const {
    if (!visible_) return 0;
    if (squared_) return (legend_ ? legend_->ItemHeight() : 0) - 5;
    if (widthUnits_ == lcsPixels) return width_;
    return RoundInt(textWidth * width_ * 0.01);
}

void TLegendSymbol::DrawSymbol(TColor color, TRect rect) {
    TCustomAxisPanel* chart = legend_ ? legend_->Chart() : nullptr;
    if (!chart) return;
    TCanvas3D& canvas = *chart->Canvas();
    if (shadow_->Visible() && shadow_->ShadowSize() != 0) shadow_->DrawRect(canvas, rect);
    if (!defaultPen_) canvas.AssignVisiblePen(*pen_);
    if (gradient_ && gradient_->Visible()) {
        gradient_->SetEndColor(color);
        gradient_->Draw(canvas, rect);
        canvas.Brush().SetStyle(bsClear);
    } else {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(color);
    }
    const bool clearPen = canvas.Pen().Style() == psClear;
    if (clearPen) {
        if (canvas.Brush().Style() == bsClear) return;
        ++rect.Right;
        ++rect.Bottom;
    }
    canvas.RectangleR(rect);
}

void TLegendSymbol::RegisterProperties(TClassBuilder<TLegendSymbol>& b) {
    using S = TLegendSymbol;
    b.Add("Continuous", &S::Continuous, &S::SetContinuous).Default(false);
    b.Add("DefaultPen", &S::DefaultPen, &S::SetDefaultPen).Default(true);
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](S& s) { return s.Gradient(); }, [](S& s, TVexGradient* value) { s.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasGradient(); });
    b.Add(
        "Pen", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Pen(); },
        [](S& s, TChartPen* value) { s.SetPen(value); });
    b.Add("Position", TypeInfoLegendSymbolPosition(), &S::Position, &S::SetPosition)
        .Default(spLeft);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("Squared", &S::Squared, &S::SetSquared).Default(false);
    b.Add("Visible", &S::Visible, &S::SetVisible).Default(true);
    b.Add("Width", &S::Width, &S::SetWidth).Default(20);
    b.Add("WidthUnits", TypeInfoLegendSymbolSize(), &S::WidthUnits, &S::SetWidthUnits)
        .Default(lcsPercent);
}

// ---- title --------------------------------------------------------------------------------------

namespace {
TVexShapeTraits legendTitleTraits() {
    TVexShapeTraits t;
    t.ShadowColor = TColor(0xC0C0C0);
    t.ShadowSize = 2;
    t.DefaultTransparent = true;
    return t;
}
} // namespace

TLegendTitle::TLegendTitle(TCustomVexPanel* panel)
    : TVexShape(panel, legendTitleTraits()), text_(std::make_unique<TStringList>()) {
    text_->OnChange = [this](TObject*) { Repaint(); };
    Font()->SetStyle({fsBold});
    Font()->SetDefaultStyle({fsBold});
}

TLegendTitle::~TLegendTitle() = default;

void TLegendTitle::Assign(const TPersistent* source) {
    if (const auto* t = dynamic_cast<const TLegendTitle*>(source); t && t != this) {
        text_->Assign(t->text_.get());
        textAlignment_ = t->textAlignment_;
    }
    TVexShape::Assign(source);
}

void TLegendTitle::SetText(const TStrings* value) {
    if (value && value != text_.get()) text_->Assign(value);
}

void TLegendTitle::SetTextAlignment(TAlignment value) {
    if (textAlignment_ == value) return;
    textAlignment_ = value;
    Repaint();
}

bool TLegendTitle::HasText() const {
    return Visible() && text_->Count() > 0;
}

int TLegendTitle::TitleWidth() {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel) return 0;
    TCanvas3D& canvas = *panel->Canvas();
    canvas.AssignFont(*Font());
    int widest = 0;
    for (int i = 0; i < text_->Count(); ++i)
        widest = std::max(widest, canvas.TextWidth(text_->Strings(i)));
    int w = widest + canvas.TextWidth("W");
    if (!Transparent()) {
        w += 2 * Pen()->Width();
        if (Shadow() && Shadow()->Visible()) w += Shadow()->HorizSize();
    }
    return w;
}

void TLegendTitle::DrawText(const TRect& rect) {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel) return;
    TCanvas3D& canvas = *panel->Canvas();
    canvas.AssignFont(*Font());
    canvas.SetTextAlignment(TA_LEFT | TA_TOP);
    canvas.SetBackgroundMode(kBackTransparent);
    const int w = canvas.TextWidth("W");
    if (TextFormat() == ttfHtml) {
        RenderMarkupTextOrPlain(canvas, rect.Left + w / 2, rect.Top + 1, text_->Text());
        return;
    }
    const int h = canvas.FontHeight();
    for (int i = 0; i < text_->Count(); ++i) {
        const std::string line = text_->Strings(i);
        int x = rect.Left + w / 2;
        if (textAlignment_ == taRightJustify)
            x = rect.Right - canvas.TextWidth(line) - w / 2;
        else if (textAlignment_ == taCenter)
            x = (rect.Left + rect.Right) / 2 - canvas.TextWidth(line) / 2;
        canvas.TextOut(x, rect.Top + 1 + i * h, line);
    }
}

void TLegendTitle::RegisterProperties(TClassBuilder<TLegendTitle>& b) {
    using S = TLegendTitle;
    b.Add(
        "Text", TypeInfoOfClass(TStringList::StaticClass()), [](S& s) { return &s.Text(); },
        [](S& s, TStringList* value) { s.SetText(value); });
    b.Add("TextAlignment", TypeInfoAlignment(), &S::TextAlignment, &S::SetTextAlignment)
        .Default(taLeftJustify);
    b.Add("TextFormat", TypeInfoTextFormat(), &S::TextFormat, &S::SetTextFormat).Default(ttfNormal);
}

// ---- items --------------------------------------------------------------------------------------

void TLegendItem::SetText(const std::string& value) {
    if (text_ == value) return;
    text_ = value;
    textChanged();
}

void TLegendItem::SetText2(const std::string& value) {
    if (text2_ == value) return;
    text2_ = value;
    textChanged();
}

void TLegendItem::textChanged() {
    if (!items_) return;
    items_->SetCustom(true);
    items_->Repaint();
}

void TLegendItem::Record(int left, int top, const std::string& text, const std::string& text2,
                         unsigned align) {
    left_ = left;
    top_ = top;
    text_ = text;
    text2_ = text2;
    align_ = align;
}

void TLegendItem::RegisterProperties(TClassBuilder<TLegendItem>& b) {
    using S = TLegendItem;
    b.Add("Left", &S::Left, &S::SetLeft).NoDefault();
    b.Add("Top", &S::Top, &S::SetTop).NoDefault();
    b.Add("Text", &S::Text, &S::SetText);
    b.Add("Text2", &S::Text2, &S::SetText2);
}

TLegendItem& TLegendItems::Items(int index) {
    if (index < 0) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    const auto i = static_cast<std::size_t>(index);
    if (items_.size() <= i) items_.resize(i + 1);
    if (!items_[i]) items_[i] = std::make_unique<TLegendItem>(this);
    return *items_[i];
}

TLegendItem* TLegendItems::Find(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void TLegendItems::Clear() {
    items_.clear();
    custom_ = false;
    Repaint();
}

void TLegendItems::Repaint() const {
    if (legend_) legend_->Repaint();
}

// ---- legend: settings ---------------------------------------------------------------------------

namespace {
TVexShapeTraits legendTraits() {
    TVexShapeTraits t;
    t.CreateGradient = [](TNotifyEvent onChange, TPersistent* owner) {
        return std::make_unique<TChartLegendGradient>(std::move(onChange), owner);
    };
    return t;
}
} // namespace

TCustomChartLegend::TCustomChartLegend(TCustomVexPanel* chart)
    : TVexCustomShapePosition(chart, legendTraits()) {
    symbol_ = std::make_unique<TLegendSymbol>(this);
    dividingLines_ = std::make_unique<TChartHiddenPen>(ChangeHandler(), this);
    title_ = std::make_unique<TLegendTitle>(chart);
    items_ = std::make_unique<TLegendItems>(this);
}

TCustomChartLegend::~TCustomChartLegend() = default;

TCustomAxisPanel* TCustomChartLegend::Chart() const {
    return dynamic_cast<TCustomAxisPanel*>(ParentPanel());
}

void TCustomChartLegend::storeBool(bool& field, bool value) {
    if (TCustomVexPanel* panel = ParentPanel())
        panel->UpdateBooleanProperty(field, value);
    else
        field = value;
}

void TCustomChartLegend::storeInt(int& field, int value) {
    if (TCustomVexPanel* panel = ParentPanel())
        panel->UpdateIntegerProperty(field, value);
    else
        field = value;
}

void TCustomChartLegend::Assign(const TPersistent* source) {
    if (const auto* l = dynamic_cast<const TCustomChartLegend*>(source); l && l != this) {
        alignment_ = l->alignment_;
        checkBoxes_ = l->checkBoxes_;
        checkBoxesStyle_ = l->checkBoxesStyle_;
        currentPage_ = l->currentPage_;
        dividingLines_->Assign(l->dividingLines_.get());
        firstValue_ = l->firstValue_;
        fontSeriesColor_ = l->fontSeriesColor_;
        horizMargin_ = l->horizMargin_;
        inverted_ = l->inverted_;
        leftPercent_ = l->leftPercent_;
        legendStyle_ = l->legendStyle_;
        resolvedStyle_ = CalcLegendStyle();
        maxNumRows_ = l->maxNumRows_;
        positionUnits_ = l->positionUnits_;
        resizeChart_ = l->resizeChart_;
        symbol_->Assign(l->symbol_.get());
        textStyle_ = l->textStyle_;
        title_->Assign(l->title_.get());
        topPos_ = l->topPos_;
        topPercent_ = l->topPercent_;
        vertMargin_ = l->vertMargin_;
        vertSpacing_ = l->vertSpacing_;
    }
    TVexCustomShapePosition::Assign(source);
}

template <class T> static void storeEnum(TCustomChartLegend& legend, T& field, T value) {
    if (field == value) return;
    field = value;
    legend.Repaint();
}

void TCustomChartLegend::SetAlignment(TLegendAlignment value) {
    storeEnum(*this, alignment_, value);
}
void TCustomChartLegend::SetCheckBoxes(bool value) {
    storeBool(checkBoxes_, value);
}
void TCustomChartLegend::SetCurrentPage(bool value) {
    storeBool(currentPage_, value);
}
void TCustomChartLegend::SetDividingLines(const TChartPen* value) {
    if (value && value != dividingLines_.get()) dividingLines_->Assign(value);
}
void TCustomChartLegend::SetFontSeriesColor(bool value) {
    storeBool(fontSeriesColor_, value);
}
void TCustomChartLegend::SetHorizMargin(int value) {
    storeInt(horizMargin_, value);
}
void TCustomChartLegend::SetInverted(bool value) {
    storeBool(inverted_, value);
}
void TCustomChartLegend::SetLeftPercent(int value) {
    storeInt(leftPercent_, value);
}
void TCustomChartLegend::SetMaxNumRows(int value) {
    storeInt(maxNumRows_, value);
}
void TCustomChartLegend::SetPositionUnits(TVexUnits value) {
    storeEnum(*this, positionUnits_, value);
}
void TCustomChartLegend::SetResizeChart(bool value) {
    storeBool(resizeChart_, value);
}
void TCustomChartLegend::SetSymbol(const TLegendSymbol* value) {
    if (value && value != symbol_.get()) symbol_->Assign(value);
}
void TCustomChartLegend::SetTextStyle(TLegendTextStyle value) {
    storeEnum(*this, textStyle_, value);
}
void TCustomChartLegend::SetTitle(const TLegendTitle* value) {
    if (value && value != title_.get()) title_->Assign(value);
}
void TCustomChartLegend::SetTopPercent(int value) {
    storeInt(topPercent_, value);
}
void TCustomChartLegend::SetTopPos(int value) {
    storeInt(topPos_, value);
}
void TCustomChartLegend::SetVertMargin(int value) {
    storeInt(vertMargin_, value);
}
void TCustomChartLegend::SetVertSpacing(int value) {
    storeInt(vertSpacing_, value);
}

void TCustomChartLegend::SetFirstValue(int value) {
    if (value < 0) throw LegendException(ChartMessages()[msgLegendFirstValue]);
    storeInt(firstValue_, value);
}

void TCustomChartLegend::SetLegendStyle(TLegendStyle value) {
    legendStyle_ = value;
    resolvedStyle_ = CalcLegendStyle();
    Repaint();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle value) {
    if (checkBoxesStyle_ == value) return;
    checkBoxesStyle_ = value;
    if (value == cbsRadio) {
        // One radio button is on: the first active series of the legend stays active.
        bool kept = false;
        for (int i = 0; TChartSeries* s = legendSeriesAt(i, true); ++i) {
            if (!s->Active()) continue;
            if (kept) s->SetActive(false);
            kept = true;
        }
    }
    Repaint();
}

void TCustomChartLegend::SetLegendSeries(TChartSeries* series) {
    legendSeries_ = series;
    Repaint();
}

// ---- legend: what it lists ----------------------------------------------------------------------

bool TCustomChartLegend::ShouldDrawLegend() const {
    const TCustomAxisPanel* chart = Chart();
    return Visible() && chart && (checkBoxes_ || chart->CountActiveSeries() > 0);
}

TLegendStyle TCustomChartLegend::CalcLegendStyle() const {
    if (legendStyle_ != lsAuto) return legendStyle_;
    const TCustomAxisPanel* chart = Chart();
    if (checkBoxes_ || (chart && chart->CountActiveSeries() > 1)) return lsSeries;
    return lsValues;
}

TChartSeries* TCustomChartLegend::legendSeriesAt(int index, bool all) const {
    const TCustomAxisPanel* chart = Chart();
    return chart ? chart->SeriesForLegend(index, !all) : nullptr;
}

TChartSeries* TCustomChartLegend::LegendSeries() const {
    if (legendSeries_) return legendSeries_;
    const TCustomAxisPanel* chart = Chart();
    if (!chart) return nullptr;
    TChartSeries* first = chart->FirstActiveSeries();
    if (first && first->ShowInLegend()) return first;
    if (TChartSeries* shown = chart->SeriesForLegend(0, true)) return shown;
    return first;
}

int TCustomChartLegend::ItemCount() const {
    const TCustomAxisPanel* chart = Chart();
    if (!chart) return 0;
    int n = 0;
    switch (resolvedStyle_) {
    case lsSeriesGroups:
        n = chart->SeriesGroups().Count();
        break;
    case lsValues: {
        const TChartSeries* s = LegendSeries();
        n = s && s->ShowInLegend() ? s->PointCount() - firstValue_ : 0;
        break;
    }
    default:
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            const TChartSeries* s = chart->SeriesAt(i);
            if (s->ShowInLegend() && (checkBoxes_ || s->Active())) ++n;
        }
        n -= firstValue_;
        break;
    }
    return std::max(0, n);
}

std::string TCustomChartLegend::SeriesValueText(const TChartSeries& series, int index) const {
    if (index == -1) return {};
    return ReplaceOrDropChar(series.ValueLegendText(index, textStyle_), '\r', ' ');
}

std::string TCustomChartLegend::ItemText(int index) const {
    const TCustomAxisPanel* chart = Chart();
    if (!chart) return {};
    switch (resolvedStyle_) {
    case lsSeries:
        return chart->SeriesLegendTitle(index, !checkBoxes_);
    case lsValues:
        if (const TChartSeries* s = LegendSeries()) return SeriesValueText(*s, index);
        return {};
    case lsLastValues:
        if (const TChartSeries* s = legendSeriesAt(index, checkBoxes_); s && s->Count() > 0)
            return SeriesValueText(*s, s->Count() - 1);
        return {};
    case lsSeriesGroups:
        if (index >= 0 && index < chart->SeriesGroups().Count())
            return chart->SeriesGroups()[index]->Name();
        return {};
    default:
        return {};
    }
}

std::string TCustomChartLegend::LegendText(int index) const {
    std::string text = ItemText(index);
    auto* chart = dynamic_cast<TCustomChart*>(Chart());
    if (chart && chart->OnGetLegendText) chart->OnGetLegendText(chart, resolvedStyle_, index, text);
    return text;
}

// ---- legend: layout -----------------------------------------------------------------------------

int TCustomChartLegend::frameWidth() const {
    if (Bevel() != bvNone) return BevelWidth();
    return Pen()->Visible() ? Pen()->Width() : 0;
}

int TCustomChartLegend::titleShadowExtra() const {
    const TVexShadow* shadow = title_->Shadow();
    if (title_->Transparent() || !shadow || !shadow->Visible()) return 0;
    return std::abs(shadow->VertSize());
}

int TCustomChartLegend::titleHeight() {
    TCanvas3D& canvas = *Chart()->Canvas();
    canvas.AssignFont(*title_->Font());
    int h = title_->Text().Count() * canvas.FontHeight();
    if (!title_->Transparent()) h += 2 + 2 * title_->Pen()->Width();
    return h;
}

void TCustomChartLegend::calcTexts(int fromValue, int toValue) {
    TCanvas3D& canvas = *Chart()->Canvas();
    const bool html = title_->TextFormat() == ttfHtml;
    const bool custom = items_->Custom();
    texts_.clear();
    columnWidths_[0] = columnWidths_[1] = 0;
    for (int v = fromValue; v <= toValue; ++v) {
        TItemTexts texts;
        const TLegendItem* item = custom ? items_->Find(v) : nullptr;
        if (item) {
            texts.Column[0] = item->Text();
            texts.Column[1] = item->Text2();
        } else {
            const std::string text = LegendText(v);
            const auto sep = text.find(kLegendColumnSeparator);
            texts.Column[0] = text.substr(0, sep);
            if (sep != std::string::npos) {
                const std::string rest = text.substr(sep + 1);
                texts.Column[1] = rest.substr(0, rest.find(kLegendColumnSeparator));
            }
        }
        for (int c = 0; c < 2; ++c) {
            const std::string& s = texts.Column[c];
            const int w = html ? MeasureMarkupTextOrPlain(canvas, s).cx : canvas.TextWidth(s);
            columnWidths_[c] = std::max(columnWidths_[c], w);
        }
        texts_.push_back(std::move(texts));
    }
}

int TCustomChartLegend::textWidth() const {
    int t = 0;
    for (int w : columnWidths_)
        if (w > 0) t += w + spaceWidth_ - 1;
    return t;
}

struct TCustomChartLegend::TLayout {
    int TextWidth = 0;
    int Margin = 0;
    int ItemsLeft = 0;
    int CheckBoxX = 0;
    int TextX = 0;
    int SymbolX = 0;
    int FrameWidth = 0;
};

void TCustomChartLegend::DrawLegend() {
    TCustomAxisPanel* chart = Chart();
    if (!chart) return;
    TCanvas3D& canvas = *chart->Canvas();
    const TCanvasGroup group(canvas, "Legend");
    resolvedStyle_ = CalcLegendStyle();
    TLayout lay;
    lay.FrameWidth = frameWidth();
    const int fw = lay.FrameWidth;
    TRect& r = ShapeBounds();
    const TRect& bounds = chart->ChartBounds();
    const TRect plot = chart->PlotRect();
    const bool custom = CustomPosition();

    if (custom) {
        if (positionUnits_ == muPercent) {
            const int w = r.Right - r.Left, h = r.Bottom - r.Top;
            r.Left = RoundInt(leftPercent_ * chart->ChartWidth() * 0.01);
            r.Top = RoundInt(topPercent_ * chart->ChartHeight() * 0.01);
            r.Right = r.Left + w;
            r.Bottom = r.Top + h;
        }
        r = {r.Left + bounds.Left, r.Top + bounds.Top, r.Right + bounds.Left,
             r.Bottom + bounds.Top};
    }

    const int perPage = chart->MaxPointsPerPage();
    bool pagedValues = false;
    if (perPage > 0) {
        if (resolvedStyle_ == lsValues && currentPage_) {
            int first = 0, last = 0;
            if (const TChartSeries* s = LegendSeries()) s->PageRange(first, last);
            firstValue_ = std::max(0, first);
            pagedValues = true;
        } else {
            firstValue_ = 0;
        }
    }
    totalItems_ = ItemCount();
    if (pagedValues) totalItems_ = std::min(totalItems_, perPage);

    chart->SetLegendColor(Color());
    canvas.AssignFont(*Font());
    itemHeight_ = canvas.FontHeight();
    if (HasCheckBoxes()) itemHeight_ = std::max(itemHeight_, 17);
    itemHeight_ += vertSpacing_;
    if (IsVertical() && dividingLines_->Visible()) itemHeight_ += dividingLines_->Width();
    spaceWidth_ = canvas.TextWidth(" ");
    drawTitle_ = title_->HasText();
    titleHeight_ = drawTitle_ ? titleHeight() : 0;
    canvas.AssignFont(*Font());
    const int titleRoom = drawTitle_ ? titleHeight_ + 2 + titleShadowExtra() : 0;

    const TVexShadow* shadow = Shadow();
    const bool shadowVisible = shadow && shadow->Visible();
    rows_ = columns_ = 0;
    if (IsVertical()) {
        if (!custom) {
            const TVexShadow* chartShadow = chart->Shadow();
            const int s = chartShadow && chartShadow->Visible() && chartShadow->VertSize() < 0
                              ? 2 * std::abs(chartShadow->VertSize())
                              : 0;
            const int h = r.Bottom - r.Top;
            r.Top = RoundInt(topPos_ * (bounds.Bottom - bounds.Top - s) * 0.01) + s + bounds.Top;
            r.Bottom = r.Top + h;
        }
        columns_ = 1;
        const int y0 = r.Top + titleRoom;
        // A font without height (or a negative spacing) leaves no row rather than dividing by 0.
        if (y0 < plot.Bottom && itemHeight_ > 0) {
            const int room = chart->ChartHeight() + plot.Top - 2 * fw - y0;
            rows_ = std::max(0, std::min(room / itemHeight_, totalItems_));
        }
        lastValue_ = std::min(totalItems_, rows_) + firstValue_ - 1;
        calcTexts(firstValue_, lastValue_);
        lay.TextWidth = textWidth();
    } else {
        lastValue_ = firstValue_ + totalItems_ - 1;
        calcTexts(firstValue_, lastValue_);
        lay.TextWidth = textWidth();
        symbolWidth_ = symbol_->PixelWidth(lay.TextWidth);
        if (!custom) {
            if (alignment_ == laBottom) {
                int room = fw + 1 + (shadowVisible ? shadow->VertSize() : 0);
                if (SizeHook) room = SizeHook(*this, room);
                r.Bottom = plot.Bottom - room;
            } else {
                r.Top = plot.Top + fw + 1;
            }
        }
        const int w = symbolWidth_ + lay.TextWidth + (HasCheckBoxes() ? 35 : 8);
        if (plot.Right > 8)
            columns_ = std::max(0, std::min((chart->ChartWidth() - 2 * fw - 8) / w, totalItems_));
        if (columns_ >= 1) rows_ = std::min((totalItems_ + columns_ - 1) / columns_, maxNumRows_);
        lastValue_ = std::min(totalItems_, columns_ * rows_) + firstValue_ - 1;
    }

    if (lastValue_ >= firstValue_ && rows_ > 0) {
        const int t = lay.TextWidth;
        lay.Margin = RoundInt(itemHeight_ * 0.1);
        int height = itemHeight_ * rows_ + 2 + 2 * lay.Margin;
        if (drawTitle_) height += titleHeight_ + 4 + titleShadowExtra();
        const TVexShadow* symbolShadow = symbol_->Shadow();
        if (symbol_->Visible() && symbolShadow->Visible() &&
            symbolShadow->VertSize() > itemHeight_ / 6)
            height += symbolShadow->VertSize() - itemHeight_ / 6;
        if (custom || alignment_ != laBottom)
            r.Bottom = r.Top + height;
        else
            r.Top = r.Bottom - height;

        const bool checks = HasCheckBoxes();
        if (IsVertical()) {
            int w = t + 12;
            symbolWidth_ = resolvedStyle_ == lsSeriesGroups ? 0 : symbol_->PixelWidth(t + 12);
            w += symbolWidth_;
            if (symbol_->Visible()) {
                w += 2;
                if (symbolShadow->Visible()) w += std::abs(symbolShadow->HorizSize());
            }
            if (SizeHook) w = SizeHook(*this, w);
            if (drawTitle_) w = std::max(w, title_->TitleWidth());
            if (alignment_ == laLeft || custom) {
                if (!custom) r.Left = plot.Left + fw + 1;
            } else {
                r.Right = plot.Right - (shadowVisible ? shadow->HorizSize() : 0) - (fw + 1);
                r.Left = r.Right - w - (checks ? 15 : 0);
            }
            lay.ItemsLeft = r.Left;
            if (checks) {
                lay.CheckBoxX = r.Left + 4;
                lay.ItemsLeft = r.Left + 15;
            }
            r.Right = lay.ItemsLeft + w;
        } else {
            int total = columns_ * (t + symbolWidth_ + 6) + 6 + 2 * columns_;
            if (checks) total += 15 * columns_ + 4;
            if (drawTitle_) total = std::max(total, title_->TitleWidth());
            total = std::min(total, chart->ChartWidth());
            const int h = total / 2;
            if (!custom) {
                r.Left = RoundInt(topPos_ * (bounds.Right - bounds.Left - 2 * h) * 0.01) +
                         chart->ChartXCenter() - h;
            }
            r.Right = r.Left + 2 * h;
            lay.ItemsLeft = r.Left;
            if (checks) {
                lay.CheckBoxX = r.Left + 4;
                lay.ItemsLeft = r.Left + 15;
            }
        }
        canvas.AssignFont(*Font());

        const int a = lay.ItemsLeft;
        if (!symbol_->Visible()) {
            lay.TextX = a + 8;
            lay.SymbolX = a;
        } else if (symbol_->Position() == spRight) {
            lay.TextX = a + 6;
            lay.SymbolX = lay.TextX + t;
        } else {
            lay.SymbolX = a + 6;
            lay.TextX = a + symbolWidth_ + 12;
            if (symbolShadow->Visible()) {
                const int hs = symbolShadow->HorizSize();
                lay.TextX += std::abs(hs);
                if (hs < 0) lay.SymbolX += -hs;
            }
        }

        fireGetLegendRect(*this, r);

        canvas.DisableRotation();
        Draw();
        if (drawTitle_) {
            TRect tr{r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + titleHeight_};
            const TVexShadow* ts = title_->Shadow();
            if (!title_->Transparent() && ts && ts->Visible()) {
                // A shadow cast up or left stays inside the legend.
                if (ts->HorizSize() < 0)
                    tr = {tr.Left - ts->HorizSize(), tr.Top, tr.Right, tr.Bottom};
                if (ts->VertSize() < 0)
                    tr = {tr.Left, tr.Top - ts->VertSize(), tr.Right, tr.Bottom - ts->VertSize()};
            }
            title_->SetShapeBounds(tr);
            title_->Draw();
            title_->DrawText(tr);
        }
        canvas.AssignFont(*Font());
        itemsTop_ = r.Top + titleRoom;

        chart->SetLegendPen(symbol_->DefaultPen() ? nullptr : symbol_->Pen());
        for (int v = firstValue_; v <= lastValue_; ++v) {
            const int p = inverted_ ? lastValue_ - v : v - firstValue_;
            drawItem(v, p, lay);
        }
        canvas.EnableRotation();
        shrinkChart();
    }

    if (custom) {
        r = {r.Left - bounds.Left, r.Top - bounds.Top, r.Right - bounds.Left,
             r.Bottom - bounds.Top};
    }
}

void TCustomChartLegend::drawItem(int v, int p, const TLayout& lay) {
    if (p >= totalItems_) return;
    TCustomAxisPanel* chart = Chart();
    TCanvas3D& canvas = *chart->Canvas();
    const TRect& r = ShapeBounds();
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsClear);
    canvas.SetBackgroundMode(kBackTransparent);

    const bool checks = HasCheckBoxes();
    const int t = lay.TextWidth;
    int row = p;
    int columnOffset = 0;
    if (!IsVertical()) {
        row = p / columns_;
        columnOffset = (p % columns_) * (t + symbolWidth_ + 8 + (checks ? 15 : 0));
    }
    int textX = lay.TextX + columnOffset;
    int symbolX = lay.SymbolX + columnOffset;
    int y = itemsTop_ + lay.Margin + 1 + itemHeight_ * row + vertSpacing_ / 2;
    fireGetLegendPos(*this, v, textX, y, symbolX);

    // The series of a series item (the inactive too with check boxes), or of the values.
    TChartSeries* series = nullptr;
    if (isSeriesStyle(resolvedStyle_))
        series = legendSeriesAt(v, checkBoxes_);
    else if (resolvedStyle_ == lsValues)
        series = LegendSeries();

    canvas.AssignFont(*Font());
    if (fontSeriesColor_ && series) {
        canvas.Font().SetColor(resolvedStyle_ == lsValues
                                   ? series->LegendItemColor(series->MapValueIndex(v))
                                   : series->SeriesColor());
    }

    const TItemTexts& texts = texts_[static_cast<std::size_t>(v - firstValue_)];
    const bool html = title_->TextFormat() == ttfHtml;
    TLegendItem* stored = items_->Custom() ? items_->Find(v) : nullptr;
    const int textY = y + (checks ? 1 : 0);
    int x = textX - 2;
    int col0X = x;
    unsigned col0Align = TA_LEFT;
    for (int c = 0; c < 2; ++c) {
        const bool right = resolvedStyle_ != lsSeries && rightAligned(textStyle_, c);
        const unsigned align = (right ? TA_RIGHT : TA_LEFT) | TA_TOP;
        int drawX = right ? x + columnWidths_[c] : x;
        int drawY = textY;
        unsigned drawAlign = align;
        const std::string* text = &texts.Column[c];
        if (stored && c == 0) {
            drawX = stored->Left();
            drawY = stored->Top();
            drawAlign = stored->Align();
        }
        if (c == 0) {
            col0X = drawX;
            col0Align = drawAlign;
        }
        if (!text->empty()) {
            canvas.SetTextAlignment(drawAlign);
            if (html)
                RenderMarkupTextOrPlain(canvas, drawX, drawY, *text);
            else
                canvas.TextOut(drawX, drawY, *text);
        }
        // Right-aligned columns end at their column's edge, so the next one starts past it
        // either way.
        x += columnWidths_[c] + spaceWidth_;
    }
    canvas.SetTextAlignment(TA_LEFT | TA_TOP);
    if (!stored) items_->Items(v).Record(col0X, textY, texts.Column[0], texts.Column[1], col0Align);

    TRect symbolRect;
    if (stored) {
        symbolRect = stored->SymbolRect();
    } else {
        symbolRect = {symbolX, y, symbolX + symbolWidth_, y + itemHeight_ + 1};
        // The ends of the column as drawn, which Inverted turns round.
        const bool first = p == 0, last = p == lastValue_ - firstValue_;
        if (!symbol_->Continuous() || first) symbolRect.Top += 2;
        if (!symbol_->Continuous() || last) symbolRect.Bottom -= vertSpacing_ + 3;
        items_->Items(v).SetSymbolRect(symbolRect);
    }

    if (symbol_->OnDraw) {
        symbol_->OnDraw(symbol_.get(), series, v, symbolRect);
    } else if (symbolWidth_ > 0 && resolvedStyle_ != lsSeriesGroups) {
        if (series)
            series->DrawLegendItem(resolvedStyle_ == lsValues ? series->MapValueIndex(v) : -1,
                                   symbolRect);
        else
            symbol_->DrawSymbol(clWhite, symbolRect);
    }

    const int glyphY = y + (itemHeight_ - vertSpacing_ - 11) / 2 - 1;
    if (checks && isSeriesStyle(resolvedStyle_) && series) {
        DrawCheckBox(lay.CheckBoxX + columnOffset, glyphY, *canvas.ReferenceCanvas(),
                     series->Active(), Color(), checkBoxesStyle_ == cbsCheck);
    } else if (checks && resolvedStyle_ == lsSeriesGroups && v < chart->SeriesGroups().Count()) {
        DrawCheckBox(lay.CheckBoxX + columnOffset, glyphY, *canvas.ReferenceCanvas(),
                     chart->SeriesGroups()[v]->Active() != gaNo, Color(),
                     checkBoxesStyle_ == cbsCheck);
    }

    if (p > 0 && dividingLines_->Visible()) {
        const int e = Pen()->Visible() ? (Pen()->Width() + 1) / 2 : 0;
        canvas.AssignVisiblePen(*dividingLines_);
        if (IsVertical()) {
            const int ly = y - vertSpacing_ / 2;
            canvas.Line(r.Left + e, ly, r.Right - e, ly);
        } else if (row == 0) {
            const int lx = r.Left + columnOffset + 2;
            canvas.Line(lx, r.Top + e, lx, r.Bottom - e);
        }
    }
}

void TCustomChartLegend::shrinkChart() {
    TCustomAxisPanel* chart = Chart();
    if (!chart->CustomChartRect() && resizeChart_ && !CustomPosition()) {
        TRect plot = chart->PlotRect();
        const TRect& r = ShapeBounds();
        switch (alignment_) {
        case laLeft:
            plot.Left = r.Right + (horizMargin_ ? horizMargin_ : 3 * chart->ChartWidth() / 100);
            break;
        case laRight:
            plot.Right = r.Left - (horizMargin_ ? horizMargin_ : 3 * chart->ChartWidth() / 100);
            break;
        case laTop: {
            const TVexShadow* s = chart->Shadow();
            plot.Top = r.Bottom + (s && s->Visible() ? s->VertSize() : 0) +
                       (vertMargin_ ? vertMargin_ : 4 * chart->ChartHeight() / 100);
            break;
        }
        case laBottom:
            plot.Bottom = r.Top - (vertMargin_ ? vertMargin_ : 4 * chart->ChartHeight() / 100);
            break;
        }
        chart->SetPlotRect(plot);
    }
    chart->RecalcChartSize();
}

// ---- legend: mouse ------------------------------------------------------------------------------

int TCustomChartLegend::ClickedItem(int x, int y) {
    TRect r = ShapeBounds();
    if (SizeHook) r.Right -= SizeHook(*this, 0);
    if (!PointInRect(r, x, y) || rows_ <= 0) return -1;
    if (TCustomAxisPanel* chart = Chart()) {
        chart->Canvas()->AssignFont(*Font());
    }
    int row = -1;
    for (int i = 0; i < rows_; ++i) {
        const int top = itemsTop_ + i * itemHeight_ + 1;
        if (y >= top && y <= top + itemHeight_) {
            row = inverted_ ? rows_ - 1 - i : i;
            break;
        }
    }
    if (row < 0) return -1;
    if (IsVertical()) return firstValue_ + row;
    if (columns_ <= 0) return -1;
    const int width = (r.Right - r.Left) / columns_;
    for (int c = 0; c < columns_; ++c) {
        const int left = r.Left + c * width + 1;
        if (x < left || x > left + width) continue;
        int item = row * columns_ + c;
        if (inverted_) {
            item = row * columns_ + columns_ - c - 1;
            const int k = (lastValue_ - firstValue_ + 1) % columns_;
            if (k > 0) item -= columns_ - k;
        }
        if (item < 0 || item > totalItems_ - 1) return -1;
        return item + firstValue_;
    }
    return -1;
}

bool TCustomChartLegend::ToggleCheckBox(int index) {
    TCustomAxisPanel* chart = Chart();
    if (!HasCheckBoxes() || index == -1 || !chart) return false;
    if (resolvedStyle_ == lsSeriesGroups) {
        TSeriesGroups& groups = chart->SeriesGroups();
        if (checkBoxesStyle_ == cbsRadio) {
            for (int i = 0; i < groups.Count(); ++i)
                groups[i]->SetActive(i == index ? gaYes : gaNo);
        } else if (index < groups.Count()) {
            TSeriesGroup& g = *groups[index];
            g.SetActive(g.Active() == gaNo ? gaYes : gaNo);
        }
        return true;
    }
    if (checkBoxesStyle_ == cbsRadio) {
        for (int i = 0; TChartSeries* s = legendSeriesAt(i, true); ++i)
            s->SetActive(i == index);
    } else if (TChartSeries* s = legendSeriesAt(index, true)) {
        s->SetActive(!s->Active());
    }
    return true;
}

// ---- published ----------------------------------------------------------------------------------

void TChartLegend::RegisterProperties(TClassBuilder<TChartLegend>& b) {
    using L = TChartLegend;
    b.Add("Alignment", TypeInfoLegendAlignment(), &L::Alignment, &L::SetAlignment).Default(laRight);
    b.Add("Bevel", TypeInfoBevelCut(), &L::Bevel, &L::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &L::BevelWidth, &L::SetBevelWidth).Default(2);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](L& l) { return l.Brush(); },
        [](L& l, TChartBrush* value) { l.SetBrush(value); });
    b.Add("CheckBoxes", &L::CheckBoxes, &L::SetCheckBoxes).Default(false);
    b.Add("CheckBoxesStyle", TypeInfoCheckBoxesStyle(), &L::CheckBoxesStyle, &L::SetCheckBoxesStyle)
        .Default(cbsCheck);
    b.Add("Color", TypeInfoColor(), &L::Color, &L::SetColor).Default(clWhite);
    b.Add("ColorWidth", &L::ColorWidth, &L::SetColorWidth).Default(20);
    b.Add("CurrentPage", &L::CurrentPage, &L::SetCurrentPage).Default(true);
    b.Add("CustomPosition", &L::CustomPosition, &L::SetCustomPosition).Default(false);
    b.Add(
        "DividingLines", TypeInfoOfClass(TChartHiddenPen::StaticClass()),
        [](L& l) { return l.DividingLines(); },
        [](L& l, TChartHiddenPen* value) { l.SetDividingLines(value); });
    b.Add("FirstValue", &L::FirstValue, &L::SetFirstValue).Default(0);
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](L& l) { return l.Font(); },
        [](L& l, TVexFont* value) { l.SetFont(value); });
    b.Add("FontSeriesColor", &L::FontSeriesColor, &L::SetFontSeriesColor).Default(false);
    b.Add(
        "Frame", TypeInfoOfClass(TChartPen::StaticClass()), [](L& l) { return l.Pen(); },
        [](L& l, TChartPen* value) { l.SetPen(value); });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](L& l) { return l.Gradient(); }, [](L& l, TVexGradient* value) { l.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<L>(o).HasGradient(); });
    b.Add("HorizMargin", &L::HorizMargin, &L::SetHorizMargin).Default(0);
    b.Add("Inverted", &L::Inverted, &L::SetInverted).Default(false);
    b.Add("Left", &L::Left, &L::SetLeft).NoDefault().Stored([](TObject& o) {
        return PropertyInstance<L>(o).CustomPosition();
    });
    b.Add("LeftPercent", &L::LeftPercent, &L::SetLeftPercent).Default(0);
    b.Add("LegendStyle", TypeInfoLegendStyle(), &L::LegendStyle, &L::SetLegendStyle)
        .Default(lsAuto);
    b.Add("MaxNumRows", &L::MaxNumRows, &L::SetMaxNumRows).Default(10);
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](L& l) { return l.Picture(); },
         [](L& l, TBackImage* value) { l.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<L>(o).HasPicture(); });
    b.Add("PositionUnits", TypeInfoVexUnits(), &L::PositionUnits, &L::SetPositionUnits)
        .Default(muPixels);
    b.Add("ResizeChart", &L::ResizeChart, &L::SetResizeChart).Default(true);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](L& l) { return l.Shadow(); },
        [](L& l, TVexShadow* value) { l.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &L::ShapeStyle, &L::SetShapeStyle)
        .Default(fosRectangle);
    b.Add(
        "Symbol", TypeInfoOfClass(TLegendSymbol::StaticClass()), [](L& l) { return l.Symbol(); },
        [](L& l, TLegendSymbol* value) { l.SetSymbol(value); });
    b.Add("TextStyle", TypeInfoLegendTextStyle(), &L::TextStyle, &L::SetTextStyle)
        .Default(ltsLeftValue);
    b.Add(
        "Title", TypeInfoOfClass(TLegendTitle::StaticClass()), [](L& l) { return l.Title(); },
        [](L& l, TLegendTitle* value) { l.SetTitle(value); });
    b.Add("Top", &L::Top, &L::SetTop).NoDefault().Stored([](TObject& o) {
        return PropertyInstance<L>(o).CustomPosition();
    });
    b.Add("TopPercent", &L::TopPercent, &L::SetTopPercent).Default(0);
    b.Add("TopPos", &L::TopPos, &L::SetTopPos).Default(10);
    b.Add("Transparency", TypeInfoVexTransparency(), &L::Transparency, &L::SetTransparency)
        .Default(0);
    b.Add("Transparent", &L::Transparent, &L::SetTransparent)
        .NoDefault()
        .Stored(&L::IsTransparentStored);
    b.Add("VertMargin", &L::VertMargin, &L::SetVertMargin).Default(0);
    b.Add("VertSpacing", &L::VertSpacing, &L::SetVertSpacing).Default(0);
    // Hidden is stored as always; shown only where the legend is hidden by default.
    b.Add("Visible", &L::Visible, &L::SetVisible).NoDefault().Stored(&L::IsVisibleStored);
}
