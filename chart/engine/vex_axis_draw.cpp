// TChartAxis: the room it takes in the chart rectangle, and its labels and title.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_int_math.h"
#include "chart/engine/vex_axis.h"
#include "chart/engine/vex_axis_labels.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_date_steps.h"
#include "chart/engine/vex_series.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"

namespace {

// Label loops stop after this many labels whatever the values do: a step too small to change
// a large value would otherwise never reach the end.
constexpr int kMaxLabelRounds = 10000;

bool levelOrUpsideDown(int angle) {
    return angle == 0 || angle == 180;
}
bool upright(int angle) {
    return angle == 90 || angle == 270;
}
// The labels' room across the axis is the font height: text running along the axis.
bool heightAcrossAxis(bool horizontal, int angle) {
    return horizontal ? levelOrUpsideDown(angle) : upright(angle);
}
// A label's extent along the axis: its width when the text runs along the axis, its height
// when it stands across it, and at any other angle the span of the turned text block, so that
// slanted labels on a vertical axis are spaced by what they cover there, not by their width.
int extentAlongAxis(bool horizontal, int angle, int width, int height) {
    if (levelOrUpsideDown(angle)) return horizontal ? width : height;
    if (upright(angle)) return horizontal ? height : width;
    const double radians = angle * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    // Less a hair, so that the sine of a whole turn adds no pixel.
    return static_cast<int>(
        std::ceil((horizontal ? width * c + height * s : width * s + height * c) - 1e-6));
}

// Restores a value when the scope ends, also when drawing fails.
template <class T> class ScopedValue {
public:
    ScopedValue(T& variable, T value) : variable_(variable), saved_(std::move(variable)) {
        variable_ = std::move(value);
    }
    ~ScopedValue() { variable_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T saved_;
};

} // namespace

// ---- sizes and positions --------------------------------------------------------------------

int TChartAxis::TickRoom() const {
    int room = Axis().Visible() ? Axis().Width() + 1 : 0;
    if (Ticks().Visible()) room += TickLength();
    if (MinorTicks().Visible()) room = std::max(room, MinorTickLength());
    return room;
}

int TChartAxis::ComputeAxisRoom(TVexFont& font, int angle, int fixedSize, const std::string& text) {
    if (fixedSize != 0) return fixedSize;
    TCanvas3D& canvas = *chart_->Canvas();
    canvas.AssignFont(font);
    if (heightAcrossAxis(horizontal_, angle)) return canvas.FontHeight();
    return text.empty() ? WidestAxisLabel() : canvas.TextWidth(text);
}

int TChartAxis::LabelRoom() {
    const int room = ComputeAxisRoom(LabelsFont(), labelsAngle_, labelsSize_, std::string());
    return labelsAlternate_ ? 2 * room : room;
}

int TChartAxis::LabelSize(double value) {
    TCanvas3D& canvas = *chart_->Canvas();
    if (canvas.CurrentFont() != &LabelsFont()) canvas.AssignFont(LabelsFont());
    int lines = 0;
    const int width = chart_->MultiLineTextWidth(ValueLabelText(value), lines);
    return extentAlongAxis(horizontal_, labelsAngle_, width, canvas.FontHeight() * lines);
}

int TChartAxis::InitialAxisPos(const TRect& rect) const {
    if (horizontal_) return otherSide_ ? rect.Top : rect.Bottom;
    return otherSide_ ? rect.Right : rect.Left;
}

int TChartAxis::ApplyPositionPercent(int position, const TRect& rect) const {
    if (positionPercent_ == 0) return position;
    int d;
    if (positionUnits_ == muPixels)
        d = RoundToInt(positionPercent_);
    else
        d = RoundToInt(positionPercent_ * 0.01 *
                       (horizontal_ ? rect.Bottom - rect.Top : rect.Right - rect.Left));
    if (otherSide_) d = -d;
    return horizontal_ ? position - d : position + d;
}

int TChartAxis::OutwardPos(int position, int distance) const {
    return horizontal_ == otherSide_ ? position - distance : position + distance;
}

void TChartAxis::InflateAxisRect(TRect& rect, int size) const {
    if (horizontal_) {
        if (otherSide_)
            rect.Top += size;
        else
            rect.Bottom -= size;
    } else if (otherSide_) {
        rect.Right -= size;
    } else {
        rect.Left += size;
    }
}

void TChartAxis::ReserveAxisRect(TRect& rect, bool inflate) {
    iAxisDateTime_ = IsDateTime();
    if (!inflate) {
        posAxis_ = ApplyPositionPercent(InitialAxisPos(rect), rect);
        posLabels_ = OutwardPos(posAxis_, TickRoom());
        posTitle_ = OutwardPos(posLabels_, LabelRoom());
        return;
    }
    if (isDepthAxis_) {
        posTitle_ = otherSide_ ? rect.Right : rect.Left;
    } else if (title_->Visible() && !title_->Caption().empty()) {
        InflateAxisRect(
            rect, ComputeAxisRoom(*title_->Font(), title_->Angle(), titleSize_, title_->Caption()));
        posTitle_ = InitialAxisPos(rect);
    }
    if (Labels()) {
        InflateAxisRect(rect, LabelRoom());
        posLabels_ = InitialAxisPos(rect);
    }
    const int wallAndTicks = chart_->WallSizeForAxis(*this) + TickRoom();
    if (wallAndTicks > 0) InflateAxisRect(rect, wallAndTicks);
    posTitle_ = ApplyPositionPercent(posTitle_, rect);
    posLabels_ = ApplyPositionPercent(posLabels_, rect);
}

// ---- label texts ----------------------------------------------------------------------------

std::string TChartAxis::ValueLabelText(double value) {
    std::string text =
        FormatAxisValue(value, iAxisDateTime_, dateTimeFormat_, axisValuesFormat_, iRange_);
    if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(*this, nullptr, -1, text);
    return labelsMultiLine_ ? MultiLineLabelText(text) : text;
}

int TChartAxis::WidestAxisLabel() {
    TCanvas3D& canvas = *chart_->Canvas();
    const auto widthOf = [this](const std::string& text) {
        int lines = 0;
        return chart_->MultiLineTextWidth(text, lines);
    };
    if (!Items().Auto()) {
        int widest = 0;
        for (int i = 0; i < Items().Count(); ++i) {
            TAxisItem& item = Items().Items(i);
            canvas.AssignFont(*item.Font());
            // An item without text shows its value, so that is what needs the room.
            widest = std::max(
                widest, widthOf(item.Text().empty() ? ValueLabelText(item.Value()) : item.Text()));
        }
        return widest;
    }
    switch (EffectiveLabelStyle()) {
    case talValue: {
        const double step = ComputeLabelStep();
        double first = iMinimum_, last = iMaximum_;
        if (step != 0 && ((iAxisDateTime_ && exactDateTime_) || roundFirstLabel_)) {
            first = std::trunc(iMinimum_ / step) * step;
            last = std::trunc(iMaximum_ / step) * step;
        }
        // Measuring never runs the chart's label handler.
        ScopedValue<decltype(chart_->OnGetAxisLabel)> noHandler(chart_->OnGetAxisLabel, {});
        int widest = 0;
        if (step != 0) {
            double value = last;
            for (int n = 0; value >= first && n < 5000; ++n) {
                widest = std::max(widest, widthOf(ValueLabelText(value)));
                value -= step;
            }
        } else {
            widest = std::max(widthOf(ValueLabelText(first)), widthOf(ValueLabelText(last)));
        }
        return widest + canvas.TextWidth(" ");
    }
    case talMark:
        return chart_->MaxMarkWidth();
    case talText: {
        if (!chart_->OnGetAxisLabel) return chart_->MaxLabelsWidth();
        // The room is for the texts the handler makes of the labels, not for the labels.
        int widest = 0;
        for (TChartSeries* series : chart_->SeriesList().Items())
            for (int i = 0; i < series->Labels().Count(); ++i) {
                std::string text = series->Labels().LabelAt(i);
                chart_->OnGetAxisLabel(*this, nullptr, -1, text);
                widest = std::max(widest, widthOf(text));
            }
        return widest;
    }
    default:
        return 0;
    }
}

// ---- placing texts --------------------------------------------------------------------------

void TChartAxis::PlaceAxisLabel(int x, int y, int z, TVexCustomShape* shape, std::string text,
                                int angle) {
    TCanvas3D& canvas = *chart_->Canvas();
    TAxisLabelPlaceInput in;
    in.X = x, in.Y = y, in.Angle = angle;
    in.Horizontal = horizontal_, in.OtherSide = otherSide_, in.DepthAxis = isDepthAxis_;
    in.AlignOpposite = labelsAlign_ == alOpposite;
    in.FontHeight = canvas.FontHeight();
    in.Lines = CountTextLines(text);
    if ((angle == 0 || angle == 360) && !horizontal_ && in.AlignOpposite) {
        // The room is measured with the labels' font; the text keeps the one selected.
        TVexFont* font = canvas.CurrentFont();
        in.LabelRoom = LabelRoom();
        if (font) canvas.AssignFont(*font);
    }
    if (angle == 45) {
        in.WjWidth = canvas.TextWidth("Wj");
        in.TextWidth = canvas.TextWidth(text);
    }
    TAxisLabelPlace p = PlaceAxisLabelText(in);
    int depth = isDepthAxis_ ? z : iDepthPixels_;

    // Titles and items keep the box they are drawn in, for hit-testing; the items' format
    // has no box of its own.
    if (shape && shape != &Items().Format()) {
        int lines = 0;
        const int textWidth = chart_->MultiLineTextWidth(text, lines);
        TRect box = AxisLabelShapeBox(p, angle, otherSide_, canvas.TextWidth("W"), textWidth,
                                      in.FontHeight * lines);
        if (depth != 0) box = canvas.ProjectRect(box, depth);
        shape->SetShapeBounds(box);
        if (!shape->Transparent()) {
            shape->DrawShape(box, angle, depth);
            canvas.Brush().SetStyle(bsClear);
        }
    }

    canvas.SetTextAlignment(p.Alignment);
    if (OnDrawLabel) {
        bool drawLabel = true;
        OnDrawLabel(*this, p.X, p.Y, depth, text, drawLabel);
        if (!drawLabel) {
            canvas.SetTextAlignment(0);
            return;
        }
    }
    std::size_t start = 0;
    for (int line = 0, lines = CountTextLines(text); line < lines; ++line) {
        std::size_t end = text.find(kLabelLineSeparator, start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        if (angle == 0) {
            p.Y += p.LineStep;
            if (labelsExponent_)
                DrawExponentText(canvas, p.X, p.Y, depth, piece);
            else
                canvas.TextOutAtDepth(p.X, p.Y, depth, piece);
            continue;
        }
        if (angle == 180)
            p.Y += p.LineStep;
        else if (upright(angle))
            p.X += p.LineStep;
        canvas.RotatedTextAtDepth(p.X, p.Y, depth, piece, angle);
    }
    canvas.SetTextAlignment(0);
}

void TChartAxis::drawTitle(int x, int y) {
    TCanvas3D& canvas = *chart_->Canvas();
    TCanvasGroup group(canvas, "title");
    canvas.AssignFont(*title_->Font());
    canvas.SetBackgroundMode(kBackTransparent);
    if (isDepthAxis_) {
        canvas.SetTextAlignment(otherSide_ ? TA_LEFT : TA_RIGHT);
        canvas.RotatedTextAtDepth(x, y, chart_->TotalDepth() / 2, title_->Caption(),
                                  title_->Angle());
        return;
    }
    ScopedValue<bool> noExponent(labelsExponent_, false);
    PlaceAxisLabel(x, y, 0, title_.get(), title_->Caption(), title_->Angle());
}

// ---- drawing --------------------------------------------------------------------------------

void TChartAxis::drawThisLabel(int pixel, const std::string& text, TVexCustomShape* shape) {
    if (tickOnLabelsOnly_) addTick(pixel);
    TCanvas3D& canvas = *chart_->Canvas();
    TVexFont& font = shape ? *shape->Font() : LabelsFont();
    canvas.AssignFont(font);
    canvas.Brush().SetStyle(bsClear);
    canvas.SetBackgroundMode(kBackTransparent);

    int x, y, z = iDepthPixels_;
    if (isDepthAxis_) {
        canvas.SetTextAlignment(otherSide_ ? TA_LEFT : TA_RIGHT);
        const TView3DOptions* view = chart_->View3DOptions();
        if (view && (view->Rotation() == 360 || view->Orthogonal()))
            pixel += canvas.FontHeight() / 2;
        x = otherSide_ ? posLabels_ : posLabels_ - canvas.TextWidth("W") / 2 - 2;
        y = depthLabelY();
        z = pixel;
    } else {
        int position = posLabels_;
        if (labelsAlternate_) {
            if (!alternateLabel_) {
                if (horizontal_) {
                    position = OutwardPos(position, canvas.FontHeight());
                } else {
                    // Measuring items selects their fonts: this label's comes back after.
                    position = OutwardPos(position, WidestAxisLabel());
                    canvas.AssignFont(font);
                }
            }
            alternateLabel_ = !alternateLabel_;
        }
        x = horizontal_ ? pixel : position;
        y = horizontal_ ? position : pixel;
    }
    PlaceAxisLabel(x, y, z, shape, text, labelsAngle_);
}

int TChartAxis::depthLabelY() const {
    const TRect& r = chart_->PlotRect();
    return otherSide_ ? r.Bottom - iDepthPixels_ : r.Top + iDepthPixels_;
}

void TChartAxis::Draw(bool calcPosAxis) {
    TCanvas3D& canvas = *chart_->Canvas();
    TCanvasGroup group(canvas, "axis");
    iAxisDateTime_ = IsDateTime();
    const TRect chartRect = chart_->PlotRect();
    if (calcPosAxis) posAxis_ = ApplyPositionPercent(InitialAxisPos(chartRect), chartRect);

    if (title_->Visible() && !title_->Caption().empty()) {
        if (isDepthAxis_)
            drawTitle(posTitle_, depthLabelY());
        else if (horizontal_)
            drawTitle(iCenterPos_, posTitle_);
        else
            drawTitle(posTitle_, iCenterPos_);
    }

    tickPositions_.clear();
    alternateLabel_ = horizontal_;
    if (Items().Auto()) {
        Items().ClearDrawnLabels();
        const TAxisLabelStyle style = EffectiveLabelStyle();
        // A range that is not finite has no labels to step through.
        if (style != talNone && std::isfinite(iMinimum_) && std::isfinite(iMaximum_)) {
            canvas.AssignFont(LabelsFont());
            const double step = ComputeLabelStep();
            int stepIndex = kNoDateStep;
            if (iAxisDateTime_ && exactDateTime_ && increment_ != 0) {
                stepIndex = DateStepIndex(increment_);
                if (stepIndex != kNoDateStep)
                    while (step > DateStepTable[stepIndex] && stepIndex < dsOneYear)
                        ++stepIndex;
            }
            if ((step > 0 || (stepIndex > dsOneWeek && stepIndex <= dsOneYear)) &&
                iMaximum_ >= iMinimum_) {
                if (style == talValue)
                    drawValueLabels(step, stepIndex);
                else if (style == talText && isDepthAxis_)
                    drawSeriesTitleLabels();
                else if (style == talText || style == talMark)
                    drawTextLabels(style == talMark);
            }
        }
    } else {
        for (int i = 0; i < Items().Count(); ++i) {
            TAxisItem& item = Items().Items(i);
            const double value = item.Value();
            if (!(value >= minimum_ && value <= maximum_)) continue;
            const int pixel = ValueToPixel(value);
            if (!tickOnLabelsOnly_) addTick(pixel);
            if (item.Visible())
                drawThisLabel(pixel, item.Text().empty() ? ValueLabelText(value) : item.Text(),
                              &item);
        }
    }
    DrawAxisLineAndTicks();
}

void TChartAxis::drawValueLabel(double value) {
    const int pixel = ValueToPixel(value);
    if (!labelsOnAxis_ && !(pixel > iStartPos_ && pixel < iEndPos_)) return;
    if (!tickOnLabelsOnly_) addTick(pixel);
    if (!Labels()) return;
    const std::string text = ValueLabelText(value);
    Items().AddDrawnLabel(value, text);
    drawThisLabel(pixel, text, nullptr);
}

void TChartAxis::drawValueLabels(double step, int stepIndex) {
    if (chart_->OnGetNextAxisLabel) {
        double value = iMinimum_;
        bool stop = true;
        for (int index = 0; index <= 2000; ++index) {
            chart_->OnGetNextAxisLabel(*this, index, value, stop);
            if (stop) {
                if (index == 0) break; // the handler leaves the labels to the axis
                return;
            }
            if (!(value >= iMinimum_ - 1e-7 && value <= iMaximum_ + 1e-7)) return;
            drawValueLabel(value);
        }
        if (!stop) return;
    }
    if (logarithmic_ && increment_ == 0)
        drawLogarithmicLabels();
    else
        drawLinearLabels(step, stepIndex);
}

void TChartAxis::drawLinearLabels(double step, int stepIndex) {
    if (!(std::fabs(iRange_ / step) < 10000)) return;
    double value;
    if (iAxisDateTime_ && exactDateTime_ && stepIndex >= dsOneDay && stepIndex <= dsOneYear)
        value = SnapDateToStep(stepIndex, iMaximum_);
    else if (roundFirstLabel_ && FloatToStr(iMinimum_) != FloatToStr(iMaximum_))
        value = std::trunc(iMaximum_ / step) * step;
    else
        value = iMaximum_;
    // Each move must change the value: a step lost in the value's precision would never end.
    const auto stepDown = [&] {
        const double before = value;
        StepDateTime(false, value, stepIndex, step);
        return value != before;
    };
    for (int n = 0; value > iMaximum_ && n < kMaxLabelRounds; ++n)
        if (!stepDown()) return;
    if (iRangeZero_ || std::fabs(iMaximum_ - iMinimum_) < 1e-10 ||
        FloatToStr(value) == FloatToStr(value - step)) {
        drawValueLabel(value);
        return;
    }
    const double limit = iMinimum_ >= 0 ? (iMinimum_ - 1e-12) / (1 + 1e-12) : iMinimum_;
    for (int n = 0; value >= limit && n < kMaxLabelRounds; ++n) {
        drawValueLabel(value);
        if (!stepDown()) return;
    }
}

void TChartAxis::drawLogarithmicLabels() {
    if (iMinimum_ == iMaximum_) return;
    const double base = logarithmicBase_;
    const auto logBase = [base](double x) { return std::log(x) / std::log(base); };
    double minimum = iMinimum_, start;
    if (minimum > 0) {
        start = std::pow(base, RoundHalfEven(logBase(minimum)));
    } else {
        minimum = minimum < 0 ? std::pow(base, RoundHalfEven(logBase(1e-10))) : 0.1;
        start = minimum;
    }
    const bool minorGrid = MinorGrid().Visible();
    if (minorGrid && start >= minimum) {
        // The minor grid starts a step below the first label.
        start = std::pow(base, logBase(minimum) - 1);
        if (start < minimum) addTick(ValueToPixel(start));
    }
    bool drawn = false;
    double value = start;
    for (int n = 0; value <= iMaximum_ && n < kMaxLabelRounds; ++n) {
        if (value >= minimum) {
            drawValueLabel(value);
            drawn = true;
        }
        const double next = value * base;
        if (next == value) break;
        value = next;
    }
    if (!drawn && base > 1) {
        const double step = start / base;
        value = start;
        for (int n = 0; value <= iMaximum_ && n < kMaxLabelRounds; ++n) {
            if (value >= minimum) drawValueLabel(value);
            const double next = value + step;
            if (next == value) break;
            value = next;
        }
    }
    if (minorGrid && value > iMaximum_) addTick(ValueToPixel(value));
}

void TChartAxis::drawSeriesTitleLabels() {
    if (chart_->CountActiveSeries() == 0) return;
    const double first = std::trunc(iMinimum_), last = std::trunc(iMaximum_);
    if (!(first >= -1e9 && last <= 1e9)) return;
    for (int n = 0; n < kMaxLabelRounds && first + n <= last; ++n) {
        const int index = static_cast<int>(first) + n;
        const double value = iMaximum_ - index - 0.5;
        const int pixel = ValueToPixel(value);
        if (!tickOnLabelsOnly_) addTick(pixel);
        if (!Labels()) continue;
        std::string text = chart_->SeriesLegendTitle(index, true);
        if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(*this, nullptr, index, text);
        Items().AddDrawnLabel(value, text);
        drawThisLabel(pixel, text, nullptr);
    }
}

void TChartAxis::drawTextLabels(bool markTexts) {
    std::vector<TChartSeries*> series;
    int first = -1, last = -1;
    for (TChartSeries* s : chart_->SeriesList().Items()) {
        if (!s->Active() || !s->UsesAxis(*this)) continue;
        s->CalcVisibleRange();
        if (s->FirstValueIndex() == -1) continue;
        series.push_back(s);
        first = first == -1 ? s->FirstValueIndex() : std::min(first, s->FirstValueIndex());
        last = std::max(last, s->LastValueIndex());
    }
    if (first == -1) return;
    TCanvas3D& canvas = *chart_->Canvas();
    bool drawnOne = false;
    int lastPixel = 0, lastHalf = 0;
    for (int index = first; index <= last; ++index) {
        std::string text;
        double value = 0;
        for (TChartSeries* s : series) {
            if (index < s->FirstValueIndex() || index > s->LastValueIndex()) continue;
            text = markTexts ? s->MarkText(index) : s->LabelAt(index);
            if (chart_->OnGetAxisLabel) chart_->OnGetAxisLabel(*this, s, index, text);
            if (text.empty()) continue;
            value = horizontal_ ? s->XValueAt(index) : s->YValueAt(index);
            break;
        }
        if (text.empty() || !(value >= iMinimum_ && value <= iMaximum_)) continue;
        const int pixel = ValueToPixel(value);
        if (!tickOnLabelsOnly_) addTick(pixel);
        if (!Labels()) continue;
        canvas.AssignFont(LabelsFont());
        int lines = 0;
        const int width = chart_->MultiLineTextWidth(text, lines);
        const int size =
            extentAlongAxis(horizontal_, labelsAngle_, width, canvas.FontHeight() * lines);
        int half = size / 2;
        if (labelsSeparation_ != 0 && drawnOne) {
            half = (size + static_cast<int>(size * 0.02 * labelsSeparation_)) / 2;
            const bool clear = pixel < lastPixel ? lastPixel - lastHalf >= pixel + half
                                                 : pixel - half >= lastPixel + lastHalf;
            if (!clear) continue;
        }
        drawnOne = true;
        lastPixel = pixel;
        lastHalf = half;
        Items().AddDrawnLabel(value, text);
        drawThisLabel(pixel, text, nullptr);
    }
}

// ---- copying --------------------------------------------------------------------------------

void TChartAxis::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TChartAxis*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    axisPen_->Assign(other->axisPen_.get());
    items_->Assign(*other->items_);
    labelsAlign_ = other->labelsAlign_;
    labelsAlternate_ = other->labelsAlternate_;
    labelsAngle_ = other->labelsAngle_;
    labelsExponent_ = other->labelsExponent_;
    labelsMultiLine_ = other->labelsMultiLine_;
    labelsSeparation_ = other->labelsSeparation_;
    labelsSize_ = other->labelsSize_;
    labelStyle_ = other->labelStyle_;
    labelsOnAxis_ = other->labelsOnAxis_;
    ticks_->Assign(other->ticks_.get());
    ticksInner_->Assign(other->ticksInner_.get());
    titleSize_ = other->titleSize_;
    grid_->Assign(other->grid_.get());
    minorTicks_->Assign(other->minorTicks_.get());
    minorGrid_->Assign(other->minorGrid_.get());
    tickLength_ = other->tickLength_;
    minorTickLength_ = other->minorTickLength_;
    minorTickCount_ = other->minorTickCount_;
    tickInnerLength_ = other->tickInnerLength_;
    axisValuesFormat_ = other->axisValuesFormat_;
    increment_ = other->increment_;
    maximum_ = other->maximum_;
    maximumOffset_ = other->maximumOffset_;
    maximumRound_ = other->maximumRound_;
    minimum_ = other->minimum_;
    minimumOffset_ = other->minimumOffset_;
    minimumRound_ = other->minimumRound_;
    automatic_ = other->automatic_;
    automaticMaximum_ = other->automaticMaximum_;
    automaticMinimum_ = other->automaticMinimum_;
    title_->Assign(other->title_.get());
    dateTimeFormat_ = other->dateTimeFormat_;
    grid_->SetCentered(other->GridCentered());
    logarithmic_ = other->logarithmic_;
    logarithmicBase_ = other->logarithmicBase_;
    inverted_ = other->inverted_;
    exactDateTime_ = other->exactDateTime_;
    roundFirstLabel_ = other->roundFirstLabel_;
    tickOnLabelsOnly_ = other->tickOnLabelsOnly_;
    isDepthAxis_ = other->isDepthAxis_;
    startPosition_ = other->startPosition_;
    endPosition_ = other->endPosition_;
    positionPercent_ = other->positionPercent_;
    positionUnits_ = other->positionUnits_;
    visible_ = other->visible_;
    horizontal_ = other->horizontal_;
    otherSide_ = other->otherSide_;
    // Orientation and scale may have changed: the mapping follows them.
    SelectPositionFunctions();
}
