#include "chart/engine/vex_series_marks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "chart/canvas/vex_canvas.h"
#include "chart/canvas/vex_markup.h"
#include "chart/canvas/vex_utils.h"
#include "chart/engine/vex_axis_panel.h"
#include "chart/engine/vex_hit_tests.h"
#include "chart/engine/vex_panel.h"
#include "chart/engine/vex_series.h"
#include "chart/engine/vex_series_pointer.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/string_list.h"

namespace {

constexpr TColor kMarksShadowColor = 0x808080;
constexpr int kMarksShadowSize = 3;

TVexShapeTraits marksTraits() {
    TVexShapeTraits traits;
    traits.CreateGradient = [](TNotifyEvent onChange, TPersistent* owner) {
        return std::unique_ptr<TVexGradient>(
            std::make_unique<TSeriesMarksGradient>(std::move(onChange), owner));
    };
    traits.ShadowColor = kMarksShadowColor;
    traits.ShadowSize = kMarksShadowSize;
    return traits;
}

int normalAngle(int angle) {
    return angle % 360;
}

// Runs fn on a shape cut off from its panel, so that settings changed for one drawing do not
// invalidate the chart being painted.
template <class F> void withoutRepaint(TVexCustomShapeBrushPen& shape, F fn) {
    TCustomVexPanel* panel = shape.ParentPanel();
    shape.SetParentPanel(nullptr);
    fn();
    shape.SetParentPanel(panel);
}

TMarksCalloutMaker& calloutMaker() {
    static TMarksCalloutMaker maker;
    return maker;
}

void writeInt32(TStream& stream, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                   static_cast<std::uint8_t>(u >> 16),
                                   static_cast<std::uint8_t>(u >> 24)};
    stream.WriteBuffer(bytes, 4);
}

std::int32_t readInt32(TStream& stream) {
    std::uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

} // namespace

void SetMarksCalloutMaker(TMarksCalloutMaker maker) {
    calloutMaker() = std::move(maker);
}

const TTypeInfo& TypeInfoMarginUnits() {
    static const TTypeInfo& type =
        DefineEnumType("TMarginUnits", {"maPercentFont", "maPercentSize", "maPixels"});
    return type;
}

const TTypeInfo& TypeInfoSeriesMarksStyle() {
    static const TTypeInfo& type =
        DefineEnumType("TSeriesMarksStyle",
                       {"smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue",
                        "smsLegend", "smsPercentTotal", "smsLabelPercentTotal", "smsXValue",
                        "smsXY", "smsSeriesTitle", "smsPointIndex", "smsPercentRelative"});
    return type;
}

// ---- margins ------------------------------------------------------------------------------------

TMargins::TMargins(TNotifyEvent onChange, int horizontalDefault)
    : OnChange(std::move(onChange)), left_(horizontalDefault), right_(horizontalDefault),
      horizontalDefault_(horizontalDefault) {}

void TMargins::Assign(const TPersistent* source) {
    const auto* m = dynamic_cast<const TMargins*>(source);
    if (!m) return TPersistent::Assign(source);
    left_ = m->left_;
    top_ = m->top_;
    right_ = m->right_;
    bottom_ = m->bottom_;
    units_ = m->units_;
    if (OnChange) OnChange(this);
}

void TMargins::store(int& field, int value) {
    if (field == value) return;
    field = value;
    if (OnChange) OnChange(this);
}

void TMargins::SetUnits(TMarginUnits value) {
    if (units_ == value) return;
    units_ = value;
    if (OnChange) OnChange(this);
}

void TMargins::CalcMargins(int width, int height, int fontHeight) {
    const auto pct = [](int value, double base) {
        return static_cast<int>(Round(value * 0.01 * base));
    };
    switch (units_) {
    case maPercentFont: {
        const double twiceFont = 2.0 * fontHeight;
        size_ = {pct(left_, twiceFont), pct(top_, twiceFont), pct(right_, twiceFont),
                 pct(bottom_, twiceFont)};
        break;
    }
    case maPercentSize:
        size_ = {pct(left_, width), pct(top_, height), pct(right_, width), pct(bottom_, height)};
        break;
    case maPixels:
        size_ = {left_, top_, right_, bottom_};
        break;
    }
}

void TMargins::RegisterProperties(TClassBuilder<TMargins>& b) {
    using M = TMargins;
    b.Add("Left", &M::Left, &M::SetLeft).NoDefault().Stored([](TObject& o) {
        const M& m = PropertyInstance<M>(o);
        return m.left_ != m.horizontalDefault_;
    });
    b.Add("Top", &M::Top, &M::SetTop).Default(5);
    b.Add("Right", &M::Right, &M::SetRight).NoDefault().Stored([](TObject& o) {
        const M& m = PropertyInstance<M>(o);
        return m.right_ != m.horizontalDefault_;
    });
    b.Add("Bottom", &M::Bottom, &M::SetBottom).Default(5);
    b.Add("Units", TypeInfoMarginUnits(), &M::Units, &M::SetUnits).Default(maPercentFont);
}

// ---- positions ----------------------------------------------------------------------------------

TSeriesMarkPosition* TSeriesMarksPositions::Position(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

TSeriesMarkPosition& TSeriesMarksPositions::Ensure(int index) {
    if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
    auto& slot = items_[static_cast<std::size_t>(index)];
    if (!slot) slot = std::make_unique<TSeriesMarkPosition>();
    return *slot;
}

void TSeriesMarksPositions::SetCustomPosition(int index, const TSeriesMarkPosition& position) {
    if (index < 0) return;
    TSeriesMarkPosition& entry = Ensure(index);
    entry.Assign(position);
    entry.Custom = true;
}

bool TSeriesMarksPositions::HasCustomPositions() const {
    return std::any_of(items_.begin(), items_.end(), [](const auto& p) { return p && p->Custom; });
}

void TSeriesMarksPositions::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TSeriesMarksPositions::DeleteRange(int start, int length) {
    if (start < 0 || length < 1 || start >= Count()) return;
    const int end = std::min(Count(), start + length);
    items_.erase(items_.begin() + start, items_.begin() + end);
}

void TSeriesMarksPositions::PlaceMarkBox(TSeriesMarkPosition& position, int x, int y) const {
    position.ArrowFrom = {x, y};
    position.ArrowTo = {x, y};
    position.LeftTop = {x - position.Width / 2, y - position.Height + 1};
    if (marks_.HasSymbol()) {
        TRect& r = marks_.Symbol()->ShapeBounds();
        r = OffsetRect(r, position.LeftTop.X + 2 - r.Left, position.LeftTop.Y + 2 - r.Top);
    }
    marks_.ApplyArrowLength(position);
}

// ---- items --------------------------------------------------------------------------------------

TMarksItem::TMarksItem(TCustomVexPanel* panel) : TVexCustomShape(panel, marksTraits()) {
    withoutRepaint(*this, [this] { SetColor(clInfoBk); });
}

TMarksItem::~TMarksItem() = default;

void TMarksItem::Assign(const TPersistent* source) {
    if (const auto* item = dynamic_cast<const TMarksItem*>(source); item && item != this)
        SetText(item->text_.get());
    TVexCustomShape::Assign(source);
}

TStringList* TMarksItem::Text() {
    if (!text_) {
        text_ = std::make_unique<TStringList>();
        text_->OnChange = ChangeHandler();
    }
    return text_.get();
}

void TMarksItem::SetText(const TStringList* value) {
    if (!value) {
        text_.reset();
        Repaint();
    } else if (value != text_.get()) {
        Text()->Assign(value);
    }
}

bool TMarksItem::HasText() const {
    return text_ && text_->Count() > 0;
}

void TMarksItem::RegisterProperties(TClassBuilder<TMarksItem>& b) {
    using S = TMarksItem;
    b.Add("Bevel", TypeInfoBevelCut(), &S::Bevel, &S::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](S& s) { return s.Brush(); },
        [](S& s, TChartBrush* value) { s.SetBrush(value); });
    b.Add("Color", TypeInfoColor(), &S::Color, &S::SetColor).Default(clInfoBk);
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](S& s) { return s.Font(); },
        [](S& s, TVexFont* value) { s.SetFont(value); });
    b.Add(
        "Frame", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Pen(); },
        [](S& s, TChartPen* value) { s.SetPen(value); });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](S& s) { return s.Gradient(); }, [](S& s, TVexGradient* value) { s.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasGradient(); });
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](S& s) { return s.Picture(); },
         [](S& s, TBackImage* value) { s.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasPicture(); });
    b.Add("RoundSize", &S::RoundSize, &S::SetRoundSize).Default(16);
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &S::ShapeStyle, &S::SetShapeStyle)
        .Default(fosRectangle);
    b.Add(
         "Text", TypeInfoOfClass(TStringList::StaticClass()), [](S& s) { return s.Text(); },
         [](S& s, TStringList* value) { s.SetText(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasText(); });
    b.Add("Transparency", TypeInfoVexTransparency(), &S::Transparency, &S::SetTransparency)
        .Default(0);
    b.Add("Transparent", &S::Transparent, &S::SetTransparent)
        .NoDefault()
        .Stored(&S::IsTransparentStored);
    b.Add("Visible", &S::Visible, &S::SetVisible).Default(true);
}

TMarksItems::~TMarksItems() = default;

TMarksItem* TMarksItems::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

TMarksItem* TMarksItems::Item(int index) {
    if (index < 0) return nullptr;
    if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
    auto& slot = items_[static_cast<std::size_t>(index)];
    if (!slot) slot = std::make_unique<TMarksItem>(marks_.ParentPanel());
    return slot.get();
}

void TMarksItems::Clear() {
    items_.clear();
    marks_.Repaint();
}

void TMarksItems::Delete(int index) {
    DeleteRange(index, 1);
}

void TMarksItems::DeleteRange(int start, int length) {
    if (start < 0 || length < 1 || start >= Count()) return;
    const int end = std::min(Count(), start + length);
    items_.erase(items_.begin() + start, items_.begin() + end);
}

// ---- gradient and symbol ------------------------------------------------------------------------

TSeriesMarksGradient::TSeriesMarksGradient(TNotifyEvent onChange, TPersistent* owner)
    : TVexGradient({}, owner) {
    SetDirection(gdRightLeft);
    SetEndColor(clWhite);
    SetStartColor(clSilver);
    OnChange = std::move(onChange);
}

// Stored against its own start: one set to the plain gradient's settings is written too, and a
// reader that starts from this gradient reads what was set.
void TSeriesMarksGradient::RegisterProperties(TClassBuilder<TSeriesMarksGradient>& b) {
    b.Publish("Direction").Default(gdRightLeft);
    b.Publish("StartColor").Default(clSilver);
    b.Publish("EndColor").Default(clWhite);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomVexPanel* panel)
    : TVexCustomShape(panel, [] {
          TVexShapeTraits traits;
          traits.ShadowSize = 1;
          return traits;
      }()) {
    withoutRepaint(*this, [this] { SetVisible(false); });
}

void TSeriesMarksSymbol::RegisterProperties(TClassBuilder<TSeriesMarksSymbol>& b) {
    using S = TSeriesMarksSymbol;
    b.Add("Bevel", TypeInfoBevelCut(), &S::Bevel, &S::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](S& s) { return s.Brush(); },
        [](S& s, TChartBrush* value) { s.SetBrush(value); });
    b.Add(
        "Frame", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Pen(); },
        [](S& s, TChartPen* value) { s.SetPen(value); });
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &S::ShapeStyle, &S::SetShapeStyle)
        .Default(fosRectangle);
    b.Add("Transparent", &S::Transparent, &S::SetTransparent)
        .NoDefault()
        .Stored(&S::IsTransparentStored);
    b.Add("Visible", &S::Visible, &S::SetVisible).Default(false);
}

// ---- the marks ----------------------------------------------------------------------------------

TSeriesMarks::TSeriesMarks(TChartSeries* series)
    : TVexCustomShape(nullptr, marksTraits()), series_(series) {
    margins_ = std::make_unique<TMargins>(ChangeHandler(), 20);
    SetColor(clInfoBk);
    SetVisible(false);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::storeInt(int& field, int value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TSeriesMarks::storeBool(bool& field, bool value) {
    if (field == value) return;
    field = value;
    Repaint();
}

void TSeriesMarks::SetParentPanel(TCustomVexPanel* panel) {
    TVexCustomShape::SetParentPanel(panel);
    if (callout_) callout_->SetCalloutPanel(panel);
    if (symbol_) symbol_->SetParentPanel(panel);
    // Items created on the old chart would otherwise invalidate it after the move.
    for (auto& item : items_.items_)
        if (item) item->SetParentPanel(panel);
}

void TSeriesMarks::Assign(const TPersistent* source) {
    const auto* m = dynamic_cast<const TSeriesMarks*>(source);
    if (m && m != this) {
        angle_ = m->angle_;
        if (m->callout_ && Callout()) callout_->AssignCallout(*m->callout_);
        clip_ = m->clip_;
        drawEvery_ = m->drawEvery_;
        style_ = m->style_;
        margins_->Assign(m->margins_.get());
        multiLine_ = m->multiLine_;
        if (m->symbol_) Symbol()->Assign(m->symbol_.get());
        textAlign_ = m->textAlign_;
        items_.Clear();
        for (int i = 0; i < m->items_.Count(); ++i)
            if (const TMarksItem* item = m->items_.At(i)) items_.Item(i)->Assign(item);
    }
    TVexCustomShape::Assign(source);
}

TChartPen* TSeriesMarks::Arrow() {
    IMarksCallout* callout = Callout();
    return callout ? callout->Arrow() : nullptr;
}

void TSeriesMarks::SetArrow(const TChartPen* value) {
    if (TChartPen* arrow = Arrow(); arrow && value && value != arrow) arrow->Assign(value);
}

int TSeriesMarks::ArrowLength() {
    IMarksCallout* callout = Callout();
    return callout ? callout->Length() : 0;
}

void TSeriesMarks::SetArrowLength(int value) {
    if (IMarksCallout* callout = Callout()) callout->SetLength(value);
}

IMarksCallout* TSeriesMarks::Callout() {
    if (!callout_ && calloutMaker()) {
        callout_ = calloutMaker()(*this);
        if (callout_) callout_->SetCalloutPanel(ParentPanel());
    }
    return callout_.get();
}

void TSeriesMarks::SetCallout(const IMarksCallout* value) {
    if (!value) {
        callout_.reset();
        Repaint();
    } else if (value != callout_.get() && Callout()) {
        callout_->AssignCallout(*value);
    }
}

void TSeriesMarks::SetMargins(const TMargins* value) {
    if (value && value != margins_.get()) margins_->Assign(value);
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle value) {
    if (style_ == value) return;
    style_ = value;
    Repaint();
}

TSeriesMarksSymbol* TSeriesMarks::Symbol() {
    if (!symbol_) symbol_ = std::make_unique<TSeriesMarksSymbol>(ParentPanel());
    return symbol_.get();
}

void TSeriesMarks::SetSymbol(const TSeriesMarksSymbol* value) {
    if (!value) {
        symbol_.reset();
        Repaint();
    } else if (value != symbol_.get()) {
        Symbol()->Assign(value);
    }
}

void TSeriesMarks::SetTextAlign(TAlignment value) {
    if (textAlign_ == value) return;
    textAlign_ = value;
    Repaint();
}

TVexCustomShape* TSeriesMarks::ShapeFor(int index) {
    if (TMarksItem* item = items_.At(index)) return item;
    return this;
}

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& position) {
    if (callout_) callout_->ApplyToPosition(position);
}

void TSeriesMarks::ClearPositions() {
    positions_.Clear();
    if (!items_.Loaded() && items_.Count() > 0) items_.Clear();
}

void TSeriesMarks::SyncPosition(int index, TSeriesMarkPosition& position) {
    if (index < 0) return;
    TSeriesMarkPosition& stored = positions_.Ensure(index);
    if (!stored.Custom) {
        stored.Assign(position);
        return;
    }
    const TPoint arrowFrom = position.ArrowFrom;
    const bool fixed = position.ArrowFix;
    position.Assign(stored);
    if (fixed) position.ArrowFrom = arrowFrom;
}

TPoint TSeriesMarks::MarkOrigin(const TSeriesMarkPosition& position) const {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel || !panel->View3D() || !panel->Canvas() || panel->Canvas()->DrawsTextIn3D())
        return position.LeftTop;
    const TPoint p =
        panel->Canvas()->ProjectPoint(position.ArrowTo.X, position.ArrowTo.Y, zPosition_);
    return {position.LeftTop.X + p.X - position.ArrowTo.X,
            position.LeftTop.Y + p.Y - position.ArrowTo.Y};
}

TRect TSeriesMarks::MarkBox(int index, const TSeriesMarkPosition& position) {
    TRect r = position.Bounds();
    TVexCustomShape& shape = *ShapeFor(index);
    if (shape.Pen()->Visible()) {
        r.Right += shape.Pen()->Width();
        r.Bottom += shape.Pen()->Width();
    }
    if (const TVexShadow* shadow = shape.Shadow()) {
        if (shadow->HorizSize() > 0)
            r.Right += shadow->HorizSize();
        else
            r.Left += shadow->HorizSize();
        if (shadow->VertSize() > 0)
            r.Bottom += shadow->VertSize();
        else
            r.Top += shadow->VertSize();
    }
    const TPoint origin = MarkOrigin(position);
    return OffsetRect(r, origin.X - position.LeftTop.X, origin.Y - position.LeftTop.Y);
}

void TSeriesMarks::AvoidMarkOverlap(int first, int index, TSeriesMarkPosition& position) {
    const TRect r0 = MarkBox(index, position);
    for (int i = std::max(first, 0); i < index; ++i) {
        const TSeriesMarkPosition* other = positions_.Position(i);
        if (!other) continue;
        const TRect r = MarkBox(i, *other);
        if (!RectsIntersect(r, r0)) continue;
        const int d = r0.Top < r.Top ? r0.Bottom - r.Top : r0.Top - r.Bottom;
        position.LeftTop.Y -= d;
        position.ArrowTo.Y -= d;
        if (position.HasBend) position.Bend.Y -= d;
    }
}

void TSeriesMarks::KeepMarkClear(int first, int index, TSeriesMarkPosition& position, bool downward,
                                 const std::vector<TRect>& obstacles) {
    first = std::max(first, 0);
    const auto away = [downward](const TRect& mark, const TRect& other) {
        if (!RectsIntersect(mark, other)) return 0;
        return downward ? other.Bottom - mark.Top : other.Top - mark.Bottom;
    };
    // Each move leaves the mark beyond what it met, never to meet that again: there are no
    // more moves than things to meet.
    const int most = index - first + static_cast<int>(obstacles.size());
    for (int moves = 0; moves < most; ++moves) {
        const TRect r0 = MarkBox(index, position);
        int d = 0;
        for (int i = first; i < index && d == 0; ++i)
            if (const TSeriesMarkPosition* other = positions_.Position(i))
                d = away(r0, MarkBox(i, *other));
        // Obstacles move as the mark's projection moves its box.
        const TPoint origin = MarkOrigin(position);
        for (std::size_t i = 0; i < obstacles.size() && d == 0; ++i)
            d = away(r0, OffsetRect(obstacles[i], origin.X - position.LeftTop.X,
                                    origin.Y - position.LeftTop.Y));
        if (d == 0) return;
        position.LeftTop.Y += d;
        position.ArrowTo.Y += d;
        if (position.HasBend) position.Bend.Y += d;
    }
}

void TSeriesMarks::KeepMarkInPanel(int index, TSeriesMarkPosition& position) {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel) return;
    const TRect& bounds = panel->ChartBounds();
    // How far lo..hi must move to lie within min..max; a box larger than that keeps its
    // start (the top, the left) in view.
    const auto into = [](int lo, int hi, int min, int max) {
        if (lo < min) return min - lo;
        if (hi > max) return std::max(max - hi, min - lo);
        return 0;
    };
    // In perspective the box moves a little more or less than its arrow end: look again.
    for (int pass = 0; pass < 3; ++pass) {
        const TRect box = MarkBox(index, position);
        const int dx = into(box.Left, box.Right, bounds.Left, bounds.Right);
        const int dy = into(box.Top, box.Bottom, bounds.Top, bounds.Bottom);
        if (dx == 0 && dy == 0) return;
        // The arrow end (and bend) go with the box, as when marks are kept apart.
        position.LeftTop = {position.LeftTop.X + dx, position.LeftTop.Y + dy};
        position.ArrowTo = {position.ArrowTo.X + dx, position.ArrowTo.Y + dy};
        if (position.HasBend) position.Bend = {position.Bend.X + dx, position.Bend.Y + dy};
    }
}

int TSeriesMarks::ClickedMark(int x, int y) {
    // A DrawEvery of 0 or less would divide by zero; such marks are drawn for every point.
    const int every = std::max(drawEvery_, 1);
    const int angle = normalAngle(angle_);
    for (int i = positions_.Count() - 1; i >= 0; --i) {
        if (i % every != 0) continue;
        const TSeriesMarkPosition* p = positions_.Position(i);
        if (!p) continue;
        const TPoint origin = MarkOrigin(*p);
        const TRect box{origin.X, origin.Y, origin.X + p->Width, origin.Y + p->Height};
        if (angle_ > 0) {
            const auto corners = RotateRectCorners(box, angle);
            if (PointInPolygon({x, y}, corners.data(), 3)) return i;
        } else if (PointInRect(box, x, y)) {
            return i;
        }
    }
    return -1;
}

void TSeriesMarks::DrawMarkAt(int index, TColor color, TSeriesMarkPosition& position,
                              const std::string& text) {
    SyncPosition(index, position);
    DrawMarkShape(*ShapeFor(index), color, position, text);
}

void TSeriesMarks::DrawMarkShape(TVexCustomShape& shape, TColor color,
                                 TSeriesMarkPosition& position, const std::string& text) {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel || !panel->Canvas()) return;
    TCanvas3D& canvas = *panel->Canvas();

    if (callout_ &&
        (callout_->CalloutVisible() || (callout_->Arrow() && callout_->Arrow()->Visible())))
        callout_->DrawCallout(color, position.ArrowFrom, position.ArrowTo, zPosition_,
                              position.HasBend ? &position.Bend : nullptr);

    if (shape.Transparent()) {
        canvas.Brush().SetStyle(bsClear);
        canvas.SetBackgroundMode(kBackTransparent);
    } else {
        canvas.AssignBrush(*shape.Brush(), shape.Color());
    }
    canvas.AssignVisiblePen(*shape.Pen());

    position.LeftTop = MarkOrigin(position);
    TRect box = position.Bounds();
    if (position.Custom) box = OffsetRect(box, panel->ChartBounds().Left, panel->ChartBounds().Top);

    const int angle = normalAngle(angle_);
    shape.DrawShape(box, angle, zPosition_ + 1);

    canvas.AssignFont(*shape.Font());
    const int fontHeight = canvas.FontHeight();
    const bool drawSymbol = symbol_ && symbol_->ShouldDraw();
    if (drawSymbol) {
        withoutRepaint(*symbol_, [&] {
            symbol_->SetColor(color);
            symbol_->Brush()->SetStyle(bsSolid);
        });
        const TRect r{box.Left + 4, box.Top + 3, box.Left + fontHeight - 1,
                      box.Top + fontHeight - 2};
        symbol_->SetShapeBounds(r);
        symbol_->DrawShape(r, angle, zPosition_ + 1);
    }

    canvas.Brush().SetStyle(bsClear);
    canvas.SetBackgroundMode(kBackTransparent);
    box.Left += 2;
    if (drawSymbol) box.Left += symbol_->ShapeBounds().Right - symbol_->ShapeBounds().Left + 4;
    canvas.AssignFont(*shape.Font());
    DrawMarkText(box, text);
}

void TSeriesMarks::DrawMarkText(const TRect& rect, const std::string& text) {
    TCustomVexPanel* panel = ParentPanel();
    if (!panel || !panel->Canvas()) return;
    TCanvas3D& canvas = *panel->Canvas();
    const TMargins& m = *margins_;
    const int xc = (rect.Left + m.SizeLeft() + rect.Right - m.SizeRight()) / 2;
    const int yc = (rect.Top + m.SizeTop() + rect.Bottom - m.SizeBottom()) / 2;

    // Later text on this canvas expects the alignment it had.
    struct AlignmentKeeper {
        TCanvas3D& canvas;
        unsigned saved;
        ~AlignmentKeeper() { canvas.SetTextAlignment(saved); }
    } keeper{canvas, canvas.TextAlignment()};

    int x = xc;
    switch (textAlign_) {
    case taCenter:
        canvas.SetTextAlignment(TA_CENTER);
        break;
    case taRightJustify:
        x = rect.Right - m.SizeRight();
        canvas.SetTextAlignment(TA_RIGHT);
        break;
    case taLeftJustify:
        x = rect.Left + m.SizeLeft();
        canvas.SetTextAlignment(TA_LEFT);
        break;
    }

    if (TextFormat() == ttfHtml) {
        RenderMarkupTextOrPlain(canvas, x, rect.Top + m.SizeTop(), text);
        return;
    }

    const int h = canvas.FontHeight();
    const int penOffset = Pen()->Visible() ? (Pen()->Width() - 1) / 2 : 0;
    const int angle = normalAngle(angle_);
    const bool inDepth = canvas.DrawsTextIn3D();
    std::size_t start = 0;
    for (int n = 0;; ++n) {
        const std::size_t end = text.find('\r', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        // Item texts break lines with CR LF.
        if (!line.empty() && line.front() == '\n') line.erase(0, 1);
        if (angle == 0) {
            const int y = rect.Top + m.SizeTop() + n * h + penOffset;
            if (inDepth)
                canvas.TextOutAtDepth(x, y, zPosition_, line);
            else
                canvas.TextOut(x, y, line);
        } else {
            const int d = n * h + yc - rect.Bottom - m.SizeBottom() + penOffset;
            const double a = angle * std::numbers::pi / 180;
            int tx = xc + static_cast<int>(Round(std::sin(a) * d));
            if (angle == 90) ++tx;
            const int ty = yc + static_cast<int>(Round(std::cos(a) * d));
            if (inDepth)
                canvas.RotatedTextAtDepth(tx, ty, zPosition_, line, angle);
            else
                canvas.RotatedTextOut(tx, ty, line, angle);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// ---- the stored items ---------------------------------------------------------------------------

void TSeriesMarks::DefineProperties(TFiler& filer) {
    TVexCustomShape::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Items", [this](TStream& s) { ReadItems(s); }, [this](TStream& s) { WriteItems(s); },
        items_.Count() > 0);
}

void TSeriesMarks::WriteItems(TStream& stream) {
    writeInt32(stream, items_.Count());
    TWriter writer(stream);
    for (int i = 0; i < items_.Count(); ++i) {
        writer.WriteListBegin();
        if (TMarksItem* item = items_.At(i)) writer.WriteProperties(*item);
        writer.WriteListEnd();
    }
}

void TSeriesMarks::ReadItems(TStream& stream) {
    const std::int32_t count = readInt32(stream);
    if (count <= 0) return;
    // Every slot takes at least its list's two marker bytes: a larger count is corrupt, and
    // must not size the list.
    const std::int64_t remaining = stream.Size() - stream.Position();
    if (count > remaining / 2)
        throw EReadError("Marks items: " + std::to_string(count) + " items in " +
                         std::to_string(remaining) + " bytes");
    std::vector<std::unique_ptr<TMarksItem>> read(static_cast<std::size_t>(count));
    TReader reader(stream);
    for (auto& slot : read) {
        reader.ReadListBegin();
        if (!reader.EndOfList()) {
            slot = std::make_unique<TMarksItem>(nullptr);
            while (!reader.EndOfList())
                reader.ReadProperty(*slot);
        }
        reader.ReadListEnd();
    }
    for (auto& slot : read)
        if (slot) slot->SetParentPanel(ParentPanel());
    items_.items_ = std::move(read);
    items_.loaded_ = true;
    Repaint();
}

void TSeriesMarks::RegisterProperties(TClassBuilder<TSeriesMarks>& b) {
    using S = TSeriesMarks;
    b.Add("Angle", &S::Angle, &S::SetAngle).Default(0);
    b.Add(
         "Arrow", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Arrow(); },
         [](S& s, TChartPen* value) { s.SetArrow(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasCallout(); });
    b.Add("ArrowLength", &S::ArrowLength, &S::SetArrowLength).Stored(false);
    b.Add("BackColor", TypeInfoColor(), &S::BackColor, &S::SetBackColor).Stored(false);
    b.Add("Bevel", TypeInfoBevelCut(), &S::Bevel, &S::SetBevel).Default(bvNone);
    b.Add("BevelWidth", &S::BevelWidth, &S::SetBevelWidth).Default(2);
    b.Add(
        "Brush", TypeInfoOfClass(TChartBrush::StaticClass()), [](S& s) { return s.Brush(); },
        [](S& s, TChartBrush* value) { s.SetBrush(value); });
    b.Add(
         "Callout", TypeInfoOfClass(TMarksCallout::StaticClass()),
         [](S& s) { return dynamic_cast<TMarksCallout*>(s.Callout()); },
         [](S& s, TMarksCallout* value) {
             if (value) s.SetCallout(value);
         })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasCallout(); });
    b.Add("Clip", &S::Clip, &S::SetClip).Default(false);
    b.Add("Color", TypeInfoColor(), &S::Color, &S::SetColor).Default(clInfoBk);
    b.Add("DrawEvery", &S::DrawEvery, &S::SetDrawEvery).Default(1);
    b.Add(
        "Font", TypeInfoOfClass(TVexFont::StaticClass()), [](S& s) { return s.Font(); },
        [](S& s, TVexFont* value) { s.SetFont(value); });
    b.Add(
        "Frame", TypeInfoOfClass(TChartPen::StaticClass()), [](S& s) { return s.Pen(); },
        [](S& s, TChartPen* value) { s.SetPen(value); });
    b.Add(
         "Gradient", TypeInfoOfClass(TVexGradient::StaticClass()),
         [](S& s) { return s.Gradient(); }, [](S& s, TVexGradient* value) { s.SetGradient(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasGradient(); });
    b.Add(
        "Margins", TypeInfoOfClass(TMargins::StaticClass()), [](S& s) { return s.Margins(); },
        [](S& s, TMargins* value) { s.SetMargins(value); });
    b.Add("MultiLine", &S::MultiLine, &S::SetMultiLine).Default(false);
    b.Add(
         "Picture", TypeInfoOfClass(TBackImage::StaticClass()), [](S& s) { return s.Picture(); },
         [](S& s, TBackImage* value) { s.SetPicture(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasPicture(); });
    b.Add(
        "Shadow", TypeInfoOfClass(TVexShadow::StaticClass()), [](S& s) { return s.Shadow(); },
        [](S& s, TVexShadow* value) { s.SetShadow(value); });
    b.Add("ShapeStyle", TypeInfoChartObjectShapeStyle(), &S::ShapeStyle, &S::SetShapeStyle)
        .Default(fosRectangle);
    b.Add("Style", TypeInfoSeriesMarksStyle(), &S::Style, &S::SetStyle).Default(smsLabel);
    b.Add(
         "Symbol", TypeInfoOfClass(TSeriesMarksSymbol::StaticClass()),
         [](S& s) { return s.Symbol(); },
         [](S& s, TSeriesMarksSymbol* value) { s.SetSymbol(value); })
        .Stored([](TObject& o) { return PropertyInstance<S>(o).HasSymbol(); });
    b.Add("TextAlign", TypeInfoAlignment(), &S::TextAlign, &S::SetTextAlign).Default(taCenter);
    b.Add("Transparency", TypeInfoVexTransparency(), &S::Transparency, &S::SetTransparency)
        .Default(0);
    b.Add("Transparent", &S::Transparent, &S::SetTransparent)
        .NoDefault()
        .Stored(&S::IsTransparentStored);
    // Shown is stored as always; hidden only where the series shows its marks by default.
    b.Add("Visible", &S::Visible, &S::SetVisible).NoDefault().Stored([](TObject& o) {
        const auto& marks = PropertyInstance<S>(o);
        return marks.Visible() || marks.shownByDefault_;
    });
}

// ---- module start-up ----------------------------------------------------------------------------

void InitializeSeriesMarksModule() {
    // The engine module keeps the marks class through its own restarts; once is enough.
    static bool started = false;
    if (started) return;
    started = true;
    TSeriesMarksHooks& hooks = SeriesMarksHooks();
    hooks.Create = [](TChartSeries& series) -> TSeriesMarks* {
        auto* marks = new TSeriesMarks(&series);
        marks->SetParentPanel(series.ParentChart());
        return marks;
    };
    hooks.Destroy = [](TSeriesMarks* marks) { delete marks; };
    hooks.PointsDeleted = [](TSeriesMarks& marks, int start, int length) {
        if (length < 0) return marks.ClearPositions();
        marks.Positions().DeleteRange(start, length);
        // Items follow their points, or a later point would take over a deleted one's look.
        marks.Items().DeleteRange(start, length);
    };
    hooks.ChartChanged = [](TSeriesMarks& marks, TCustomAxisPanel* chart) {
        marks.SetParentPanel(chart);
    };
    hooks.SetZPosition = [](TSeriesMarks& marks, int z) { marks.SetZPosition(z); };
    hooks.Assign = [](TSeriesMarks& marks, const TSeriesMarks& source) { marks.Assign(&source); };
    SetSeriesMarksClass(&TSeriesMarks::StaticClass());
}
