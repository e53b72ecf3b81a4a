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

// The pieces of the texts, each for one point.
class PointTexts {
public:
    explicit PointTexts(TChartSeries& series) : s_(series) {}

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
    TChartSeries& s_;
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

std::string TChartSeries::ValueLegendText(int index, TLegendTextStyle style) {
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
