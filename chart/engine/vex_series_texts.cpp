// What a series draws besides its points' shapes: the texts of its marks and legend lines, the
// loop over the marks with the size of each box, and the legend symbol.

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_markup.h"
#include "chart/canvas/vex_messages.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_procs.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_marks.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"

namespace {

constexpr char kColumnSeparator = '\x06';
constexpr char kLineSeparator = '\r';

// Item texts break their lines with CR LF; only the CR separates lines.
std::string withoutLineFeeds(std::string text) {
    std::erase(text, '\n');
    return text;
}

// The pieces of the texts, each for one point.
class PointTexts {
public:
    explicit PointTexts(const TChartSeries& series) : s_(series) {}

    std::string value(int i) const { return number(s_.MandatoryValueAt(i)); }

    std::string labelOrValue(int i) const {
        const std::string& label = s_.LabelAt(i);
        return label.empty() ? value(i) : label;
    }

    std::string position(double x) const {
        if (TChartAxis* axis = s_.GetHorizAxis()) return axis->ValueLabelText(x);
        return number(x);
    }

    // The point's share of the sum of magnitudes, optionally with that sum ("25 % of 4").
    std::string percent(int i, bool withTotal, bool multiLine) const {
        const double total = s_.MandatoryValueList().SumOfMagnitudes();
        const double p = total == 0 ? 100 : std::fabs(s_.MandatoryValueAt(i)) * 100 / total;
        std::string text = FormatFloat(s_.PercentFormat(), p);
        if (!withTotal) return text;
        const TChartMessage format = multiLine ? msgOfFormatTwoLines : msgOfFormat;
        return Format(ChartMessages()[format], {text, number(total)});
    }

    std::string number(double v) const { return FormatFloat(s_.ValueFormat(), v); }

private:
    const TChartSeries& s_;
};

} // namespace

const TTypeInfo& TypeInfoLegendTextStyle() {
    static const TTypeInfo& type = DefineEnumType(
        "TLegendTextStyle",
        {"ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent", "ltsRightPercent",
         "ltsXValue", "ltsValue", "ltsPercent", "ltsXAndValue", "ltsXAndPercent"});
    return type;
}

// ---- legend texts -------------------------------------------------------------------------------

std::string TChartSeries::ValueLegendText(int index, TLegendTextStyle style) const {
    const int k = MapValueIndex(index);
    const std::string label = LabelAt(k);
    if (style == ltsPlain) return label;

    const PointTexts texts(*this);
    const double v = MandatoryValueAt(k);
    const std::string w = MandatoryValueList().DateTime()
                              ? FormatDateTime(DefaultDateTimeFormat(v), v)
                              : texts.number(v);
    // Unlike the marks, the legend shows the signed share.
    const double total = MandatoryValueList().SumOfMagnitudes();
    const std::string q = FormatFloat(PercentFormat(), total == 0 ? 100 : v * 100 / total);
    const auto xp = [&] { return texts.position(XValues().ValueAt(k)); };
    const std::string c(1, kColumnSeparator);
    const auto before = [&](const std::string& text) {
        return label.empty() ? text : text + c + label;
    };
    const auto after = [&](const std::string& text) {
        return label.empty() ? text : label + c + text;
    };

    switch (style) {
    case ltsLeftValue:
        return before(w);
    case ltsRightValue:
        return after(w);
    case ltsLeftPercent:
        return before(q);
    case ltsRightPercent:
        return after(q);
    case ltsXValue:
        return xp();
    case ltsValue:
        return w;
    case ltsPercent:
        return q;
    case ltsXAndValue:
        return xp() + c + w;
    case ltsXAndPercent:
        return xp() + c + q;
    case ltsPlain:
        break;
    }
    return label;
}

// ---- mark texts ---------------------------------------------------------------------------------

int TChartSeries::LegendPosition(int index) const {
    if (MapValueIndex(index) == index) return index;
    for (int line = 0; line < PointCount(); ++line)
        if (MapValueIndex(line) == index) return line;
    return index;
}

std::string TChartSeries::MarkText(int index) {
    TSeriesMarks* marks = Marks();
    std::string text;
    TMarksItem* item = marks ? marks->Items().At(index) : nullptr;
    if (item && item->HasText()) {
        TStringList& lines = *item->Text();
        for (int i = 0; i < lines.Count(); ++i) {
            if (i > 0) text += "\r\n";
            text += lines.Strings(i);
        }
    } else {
        const bool multiLine = marks && marks->MultiLine();
        const std::string s = multiLine ? std::string(1, kLineSeparator) : std::string(" ");
        const PointTexts texts(*this);
        switch (marks ? marks->Style() : smsLabel) {
        case smsValue:
            text = texts.value(index);
            break;
        case smsPercent:
            text = texts.percent(index, false, multiLine);
            break;
        case smsLabel:
            text = texts.labelOrValue(index);
            break;
        case smsLabelPercent:
            text = texts.labelOrValue(index) + s + texts.percent(index, false, multiLine);
            break;
        case smsLabelValue:
            text = texts.labelOrValue(index) + s + texts.value(index);
            break;
        case smsLegend:
            if (ParentChart()) ParentChart()->LegendItemText(this, LegendPosition(index), text);
            if (!multiLine) text = ReplaceOrDropChar(text, kColumnSeparator, ' ');
            break;
        case smsPercentTotal:
            text = texts.percent(index, true, multiLine);
            break;
        case smsLabelPercentTotal:
            text = texts.labelOrValue(index) + s + texts.percent(index, true, multiLine);
            break;
        case smsXValue:
            text = texts.position(NotMandatoryValueList().ValueAt(index));
            break;
        case smsXY:
            text = texts.position(NotMandatoryValueList().ValueAt(index)) + s + texts.value(index);
            break;
        case smsSeriesTitle:
            if (ParentChart())
                text = ParentChart()->SeriesTitleOrName(*this);
            else
                text = Title().empty() ? Name() : ReplaceOrDropChar(Title(), kColumnSeparator, ' ');
            break;
        case smsPointIndex:
            text = std::to_string(index);
            break;
        case smsPercentRelative: {
            const double first = MandatoryValueAt(0);
            if (index == 0) {
                text = FormatFloat(PercentFormat(), 100);
            } else if (first != 0) {
                // A zero first value has no relative percent: such marks stay empty rather
                // than show an infinite or undefined figure.
                text = FormatFloat(PercentFormat(), MandatoryValueAt(index) * 100 / first);
            }
            break;
        }
        }
    }
    if (OnGetMarkText) OnGetMarkText(this, index, text);
    return text;
}

int TSeriesMarks::MarkTextWidth(int index) {
    TCustomVexPanel* panel = ParentPanel();
    auto* chart = dynamic_cast<TCustomAxisPanel*>(panel);
    if (!series_ || !chart || !chart->Canvas()) return 0;
    int lines = 0;
    return chart->MultiLineTextWidth(withoutLineFeeds(series_->MarkText(index)), lines);
}

// ---- drawing ------------------------------------------------------------------------------------

void TChartSeries::FireBeforeDrawValues() {
    if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::FireAfterDrawValues() {
    if (AfterDrawValues) AfterDrawValues(this);
}

void TChartSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
    if (TSeriesMarks* marks = Marks()) marks->DrawMarkAt(index, ValueColor(index), position, text);
}

void TChartSeries::DrawMarks() {
    TSeriesMarks* marks = Marks();
    if (!marks || FirstValueIndex() < 0) return;
    // A DrawEvery of 0 or less would divide by zero; such marks are drawn for every point.
    const int every = std::max(marks->DrawEvery(), 1);
    TSeriesMarkPosition position;
    for (int i = FirstValueIndex(); i <= LastValueIndex(); ++i) {
        if (i % every != 0 || IsNull(i)) continue;
        const std::string text = MarkText(i);
        if (text.empty()) continue;
        // The point's own item when it has one: drawing must not create items, which would be
        // stored with the chart.
        TVexCustomShape& item = *marks->ShapeFor(i);
        if (!item.Visible()) continue;
        // Reused, but started afresh: a custom position taken over for one point must not
        // make the next point's stored position custom.
        position = TSeriesMarkPosition{};
        CalcMarkBox(item, text, position, CalcXPos(i), CalcYPos(i));
        DrawMark(i, text, position);
    }
}

void TChartSeries::CalcMarkBox(TVexCustomShape& item, const std::string& text,
                               TSeriesMarkPosition& position, int x, int y) {
    TSeriesMarks* marks = Marks();
    TCustomAxisPanel* chart = ParentChart();
    if (!marks || !chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();

    canvas.AssignFont(*item.Font());
    if (chart->View3D()) {
        const TView3DOptions& options = *chart->View3DOptions();
        if (options.ZoomText() && options.Zoom() != 100) {
            const double size = canvas.Font().Size() * options.Zoom() * 0.01;
            canvas.Font().SetSize(std::max(1, static_cast<int>(Round(size))));
        }
    }
    const int fontHeight = canvas.FontHeight();

    int w = 0;
    int h = 0;
    if (marks->TextFormat() == ttfHtml) {
        const TSize size = MeasureMarkupTextOrPlain(canvas, text);
        w = size.cx;
        h = size.cy;
    } else {
        int lines = 0;
        w = chart->MultiLineTextWidth(withoutLineFeeds(text), lines);
        h = lines * fontHeight;
    }

    TMargins& margins = *marks->Margins();
    margins.CalcMargins(w, h, fontHeight);
    w += margins.HorizontalMargins();
    h += margins.VerticalMargins();

    if (marks->HasSymbol() && marks->Symbol()->ShouldDraw()) w += fontHeight - 4;

    if (item.Pen()->Visible()) {
        w += item.Pen()->Width() - 1;
        h += item.Pen()->Width() - 1;
    } else {
        ++w;
        ++h;
    }

    position.Width = w;
    position.Height = h;
    if (marks->HasSymbol()) marks->Symbol()->SetShapeBounds({0, 0, fontHeight, fontHeight});
    marks->Positions().PlaceMarkBox(position, x, y);
}

// ---- legend symbol ------------------------------------------------------------------------------

void TChartSeries::PrepareLegendCanvas(int index, TColor& backColor, TBrushStyle& brushStyle) {
    (void)index;
    (void)backColor;
    (void)brushStyle;
}

void TChartSeries::DrawLegendShape(int index, const TRect& rect) {
    (void)index;
    if (ParentChart()) ParentChart()->DrawLegendSymbol(rect);
}

void TChartSeries::DrawLegendItem(int index, const TRect& rect) {
    if (index == -1 && ColorEachPoint()) return;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas()) return;
    TCanvas3D& canvas = *chart->Canvas();

    // Settings changed for the symbol alone must not repaint the chart, even when drawing fails.
    const TNoRepaint noRepaint(*chart);

    const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
    canvas.Brush().SetColor(color);
    if (color == clNone) return;

    TColor back = chart->LegendColor();
    TBrushStyle style = Brush().Style();
    canvas.AssignVisiblePen(Pen());
    PrepareLegendCanvas(index, back, style);
    if (const TChartPen* pen = chart->LegendPen()) canvas.AssignVisiblePen(*pen);
    if (back == clDefault) {
        back = chart->LegendColor();
        if (back == clDefault) back = chart->Color();
    }

    const TBrushStyle ownStyle = Brush().Style();
    const bool restyle = ownStyle != style && !Brush().Bitmap();
    if (restyle) Brush().SetStyle(style);
    struct StyleBack {
        TChartBrush& brush;
        bool restyle;
        TBrushStyle style;
        ~StyleBack() {
            if (restyle) brush.SetStyle(style);
        }
    } styleBack{Brush(), restyle, ownStyle};

    chart->SelectBrushWithBack(Brush(), color, back);
    DrawLegendShape(index, rect);
}
