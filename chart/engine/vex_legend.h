#pragma once
// The chart legend: the box beside, above or below the plot that lists the series, the points of
// one series, each series' last value or the series groups, one item per line with a coloured
// symbol, an optional check box and up to two text columns. It measures its items, finds the
// rows and columns that fit, places and draws itself, remembers where each item went, answers
// which item lies under a point and takes its room out of the chart rectangle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_shape.h"
#include "platform/core/exception.h"

class TChartSeries;
class TCustomAxisPanel;
class TCustomChartLegend;
class TStringList;
class TStrings;

enum TLegendStyle : std::uint8_t { lsAuto, lsSeries, lsValues, lsLastValues, lsSeriesGroups };
enum TLegendAlignment : std::uint8_t { laLeft, laRight, laTop, laBottom };
enum TCheckBoxesStyle : std::uint8_t { cbsCheck, cbsRadio };
enum TLegendSymbolSize : std::uint8_t { lcsPercent, lcsPixels };
enum TLegendSymbolPosition : std::uint8_t { spLeft, spRight };
const TTypeInfo& TypeInfoLegendStyle();
const TTypeInfo& TypeInfoLegendAlignment();
const TTypeInfo& TypeInfoCheckBoxesStyle();
const TTypeInfo& TypeInfoLegendSymbolSize();
const TTypeInfo& TypeInfoLegendSymbolPosition();

LUMETRA_EXCEPTION(LegendException, Exception);

// Separates the two text columns of a legend text.
inline constexpr char kLegendColumnSeparator = '\x06';

class TChartLegendGradient : public TVexGradient {
    LUMETRA_CLASS(TChartLegendGradient, TVexGradient)
public:
    explicit TChartLegendGradient(TNotifyEvent onChange = {}, TPersistent* owner = nullptr);

private:
    static void RegisterProperties(TClassBuilder<TChartLegendGradient>& b);
};

using TSymbolDrawEvent =
    std::function<void(TObject* sender, TChartSeries* series, int valueIndex, const TRect& r)>;

// The coloured symbol of each item.
class TLegendSymbol : public TPersistent {
    LUMETRA_CLASS(TLegendSymbol, TPersistent)
public:
    explicit TLegendSymbol(TCustomChartLegend* legend = nullptr);
    ~TLegendSymbol() override;

    // Everything but OnDraw.
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    bool Continuous() const { return continuous_; }
    void SetContinuous(bool value);
    // The series' own pen rather than Pen.
    bool DefaultPen() const { return defaultPen_; }
    void SetDefaultPen(bool value);
    // Created on first read.
    TVexGradient* Gradient();
    void SetGradient(const TVexGradient* value);
    bool HasGradient() const { return gradient_ != nullptr; }
    TChartPen* Pen() const { return pen_.get(); }
    void SetPen(const TChartPen* value);
    TLegendSymbolPosition Position() const { return position_; }
    void SetPosition(TLegendSymbolPosition value);
    TVexShadow* Shadow() const { return shadow_.get(); }
    void SetShadow(const TVexShadow* value);
    // Width equals the item height minus 5.
    bool Squared() const { return squared_; }
    void SetSquared(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TLegendSymbolSize WidthUnits() const { return widthUnits_; }
    void SetWidthUnits(TLegendSymbolSize value);
    TSymbolDrawEvent OnDraw;

    // The symbol's width in pixels for items whose texts are textWidth wide.
    int PixelWidth(int textWidth) const;
    // The plain symbol: shadow, pen, gradient or colour, then the rectangle.
    void DrawSymbol(TColor color, TRect rect);

private:
    static void RegisterProperties(TClassBuilder<TLegendSymbol>& b);
    void changed();

    TCustomChartLegend* legend_;
    bool continuous_ = false;
    bool defaultPen_ = true;
    std::unique_ptr<TVexGradient> gradient_;
    std::unique_ptr<TChartPen> pen_;
    TLegendSymbolPosition position_ = spLeft;
    std::unique_ptr<TVexShadow> shadow_;
    bool squared_ = false;
    bool visible_ = true;
    int width_ = 20;
    TLegendSymbolSize widthUnits_ = lcsPercent;
};

// The legend's title box: transparent, bold, with a grey shadow of 2.
class TLegendTitle : public TVexShape {
    LUMETRA_CLASS(TLegendTitle, TVexShape)
public:
    explicit TLegendTitle(TCustomVexPanel* panel = nullptr);
    ~TLegendTitle() override;

    // Text and TextAlignment, then the shape.
    void Assign(const TPersistent* source) override;

    TStringList& Text() const { return *text_; }
    void SetText(const TStrings* value);
    TAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TAlignment value);

    // Lines of text, or none (empty or hidden).
    bool HasText() const;
    // The lines at rect's top, aligned; the shape is drawn by the caller.
    void DrawText(const TRect& rect);
    // Widest line + the width of "W" (+ frame and shadow when opaque), with the title's font
    // selected.
    int TitleWidth();

private:
    static void RegisterProperties(TClassBuilder<TLegendTitle>& b);

    std::unique_ptr<TStringList> text_;
    TAlignment textAlignment_ = taLeftJustify;
};

class TLegendItems;

// What one drawn item looked like. Changing a text makes the item list custom: from then on
// the legend draws the stored texts, positions and symbol rectangles.
class TLegendItem : public TPersistent {
    LUMETRA_CLASS(TLegendItem, TPersistent)
public:
    explicit TLegendItem(TLegendItems* items = nullptr) : items_(items) {}

    unsigned Align() const { return align_; }
    void SetAlign(unsigned value) { align_ = value; }
    int Left() const { return left_; }
    void SetLeft(int value) { left_ = value; }
    int Top() const { return top_; }
    void SetTop(int value) { top_ = value; }
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    const std::string& Text2() const { return text2_; }
    void SetText2(const std::string& value);
    const TRect& SymbolRect() const { return symbolRect_; }
    void SetSymbolRect(const TRect& value) { symbolRect_ = value; }

    // For the legend recording a drawn item: no custom flag, no repaint.
    void Record(int left, int top, const std::string& text, const std::string& text2,
                unsigned align);

private:
    static void RegisterProperties(TClassBuilder<TLegendItem>& b);
    void textChanged();

    TLegendItems* items_;
    unsigned align_ = 0;
    int left_ = 0;
    int top_ = 0;
    std::string text_;
    std::string text2_;
    TRect symbolRect_;
};

class TLegendItems {
public:
    explicit TLegendItems(TCustomChartLegend* legend = nullptr) : legend_(legend) {}
    TLegendItems(const TLegendItems&) = delete;
    TLegendItems& operator=(const TLegendItems&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Created on first access, the list growing with empty places up to it.
    TLegendItem& Items(int index);
    TLegendItem& operator[](int index) { return Items(index); }
    // The item when one was created at index, else null.
    TLegendItem* Find(int index) const;
    // Frees every item, leaves the custom state and repaints.
    void Clear();

    bool Custom() const { return custom_; }
    void SetCustom(bool value) { custom_ = value; }
    void Repaint() const;

private:
    TCustomChartLegend* legend_;
    std::vector<std::unique_ptr<TLegendItem>> items_;
    bool custom_ = false;
};

using TLegendSizeHook = std::function<int(TCustomChartLegend& legend, int width)>;

class TCustomChartLegend : public TVexCustomShapePosition {
    LUMETRA_CLASS(TCustomChartLegend, TVexCustomShapePosition)
public:
    explicit TCustomChartLegend(TCustomVexPanel* chart = nullptr);
    ~TCustomChartLegend() override;

    // Every setting below (not the items), then the position.
    void Assign(const TPersistent* source) override;

    // Hides the legend as its owner's own start (a pie's other-slice legend): a shown one is
    // then stored as shown, since reading starts from hidden.
    void HideByDefault() {
        hiddenByDefault_ = true;
        Hide();
    }
    bool IsVisibleStored() const { return !Visible() || hiddenByDefault_; }

    // ---- settings
    TLegendAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLegendAlignment value);
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool value);
    TCheckBoxesStyle CheckBoxesStyle() const { return checkBoxesStyle_; }
    // cbsRadio leaves only the first active series of the legend active.
    void SetCheckBoxesStyle(TCheckBoxesStyle value);
    int ColorWidth() const { return symbol_->Width(); }
    void SetColorWidth(int value) { symbol_->SetWidth(value); }
    bool CurrentPage() const { return currentPage_; }
    void SetCurrentPage(bool value);
    TChartHiddenPen* DividingLines() const { return dividingLines_.get(); }
    void SetDividingLines(const TChartPen* value);
    int FirstValue() const { return firstValue_; }
    // Below 0 raises LegendException.
    void SetFirstValue(int value);
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool value);
    int HorizMargin() const { return horizMargin_; }
    void SetHorizMargin(int value);
    bool Inverted() const { return inverted_; }
    void SetInverted(bool value);
    int LeftPercent() const { return leftPercent_; }
    void SetLeftPercent(int value);
    TLegendStyle LegendStyle() const { return legendStyle_; }
    void SetLegendStyle(TLegendStyle value);
    int MaxNumRows() const { return maxNumRows_; }
    void SetMaxNumRows(int value);
    TVexUnits PositionUnits() const { return positionUnits_; }
    void SetPositionUnits(TVexUnits value);
    bool ResizeChart() const { return resizeChart_; }
    void SetResizeChart(bool value);
    TLegendSymbol* Symbol() const { return symbol_.get(); }
    void SetSymbol(const TLegendSymbol* value);
    TLegendTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TLegendTextStyle value);
    TLegendTitle* Title() const { return title_.get(); }
    void SetTitle(const TLegendTitle* value);
    int TopPercent() const { return topPercent_; }
    void SetTopPercent(int value);
    int TopPos() const { return topPos_; }
    void SetTopPos(int value);
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int value);
    int VertSpacing() const { return vertSpacing_; }
    void SetVertSpacing(int value);

    TLegendItems& Items() const { return *items_; }
    // Called with the legend and a width (or room) to adjust; null leaves them.
    TLegendSizeHook SizeHook;

    // ---- layout and drawing
    TCustomAxisPanel* Chart() const;
    // Visible, and check boxes or some active series to show.
    bool ShouldDrawLegend() const;
    bool IsVertical() const { return alignment_ == laLeft || alignment_ == laRight; }
    bool HasCheckBoxes() const { return checkBoxes_ && resolvedStyle_ != lsValues; }
    // LegendStyle, or for lsAuto what the chart's series call for.
    TLegendStyle CalcLegendStyle() const;
    TLegendStyle ResolvedStyle() const { return resolvedStyle_; }
    // The series whose values an lsValues legend lists.
    TChartSeries* LegendSeries() const;
    void SetLegendSeries(TChartSeries* series);
    // Items the resolved style has, from FirstValue on.
    int ItemCount() const;
    // The item's own text (before the chart's text event).
    std::string ItemText(int index) const;
    // The legend text of a point of series (empty for index -1), lines joined by spaces.
    std::string SeriesValueText(const TChartSeries& series, int index) const;
    // The item's text as the chart shows it.
    std::string LegendText(int index) const;
    // Lays out and draws the legend on the chart's canvas and takes its room from the chart
    // rectangle; nothing (and no room) when no row or column fits.
    void DrawLegend();

    // ---- what the last drawing left
    int TotalItems() const { return totalItems_; }
    int LastValue() const { return lastValue_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int ItemHeight() const { return itemHeight_; }
    int SymbolWidth() const { return symbolWidth_; }
    int ColumnWidth(int column) const { return columnWidths_[column == 0 ? 0 : 1]; }
    // Where the first item row starts (below the title).
    int ItemsTop() const { return itemsTop_; }

    // ---- mouse
    // The item index under the point, or -1.
    int ClickedItem(int x, int y);
    // A click on item index's check box; false without check boxes or for -1.
    bool ToggleCheckBox(int index);

private:
    bool hiddenByDefault_ = false;
    struct TItemTexts {
        std::string Column[2];
    };
    struct TLayout;

    // The series of item index among those the legend shows (the inactive too with all).
    TChartSeries* legendSeriesAt(int index, bool all) const;
    int frameWidth() const;
    int titleHeight();
    int titleShadowExtra() const;
    void calcTexts(int fromValue, int toValue);
    int textWidth() const;
    void drawItem(int valueIndex, int position, const TLayout& layout);
    void shrinkChart();
    void storeBool(bool& field, bool value);
    void storeInt(int& field, int value);

    TLegendAlignment alignment_ = laRight;
    bool checkBoxes_ = false;
    TCheckBoxesStyle checkBoxesStyle_ = cbsCheck;
    bool currentPage_ = true;
    std::unique_ptr<TChartHiddenPen> dividingLines_;
    int firstValue_ = 0;
    bool fontSeriesColor_ = false;
    int horizMargin_ = 0;
    bool inverted_ = false;
    int leftPercent_ = 0;
    TLegendStyle legendStyle_ = lsAuto;
    int maxNumRows_ = 10;
    TVexUnits positionUnits_ = muPixels;
    bool resizeChart_ = true;
    std::unique_ptr<TLegendSymbol> symbol_;
    TLegendTextStyle textStyle_ = ltsLeftValue;
    std::unique_ptr<TLegendTitle> title_;
    int topPercent_ = 0;
    int topPos_ = 10;
    int vertMargin_ = 0;
    int vertSpacing_ = 0;
    std::unique_ptr<TLegendItems> items_;

    TLegendStyle resolvedStyle_ = lsAuto;
    TChartSeries* legendSeries_ = nullptr;
    int totalItems_ = 0;
    int lastValue_ = -1;
    int columns_ = 0;
    int rows_ = 0;
    bool drawTitle_ = false;
    int titleHeight_ = 0;
    int itemHeight_ = 0;
    int spaceWidth_ = 0;
    int symbolWidth_ = 0;
    int columnWidths_[2] = {0, 0};
    int itemsTop_ = 0;
    // Texts of the items shown, from FirstValue on.
    std::vector<TItemTexts> texts_;
};

class TChartLegend : public TCustomChartLegend {
    LUMETRA_CLASS(TChartLegend, TCustomChartLegend)
public:
    explicit TChartLegend(TCustomVexPanel* chart = nullptr) : TCustomChartLegend(chart) {}

private:
    static void RegisterProperties(TClassBuilder<TChartLegend>& b);
};
