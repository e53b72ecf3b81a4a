#include "controls/lx_dtp.h"

#include <algorithm>
#include <mutex>

#include "platform/core/properties.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"

// ---- TLxMonthCalColors
// ---------------------------------------------------------------------------

void TLxMonthCalColors::RegisterProperties(TClassBuilder<TLxMonthCalColors>& b) {
    using C = TLxMonthCalColors;
    b.Add("BackColor", TypeInfoColor(), &C::BackColor, &C::SetBackColor).Default(clWindow);
    b.Add("TextColor", TypeInfoColor(), &C::TextColor, &C::SetTextColor).Default(clWindowText);
    b.Add("TitleBackColor", TypeInfoColor(), &C::TitleBackColor, &C::SetTitleBackColor)
        .Default(clActiveCaption);
    b.Add("TitleTextColor", TypeInfoColor(), &C::TitleTextColor, &C::SetTitleTextColor)
        .Default(clCaptionText);
    b.Add("MonthBackColor", TypeInfoColor(), &C::MonthBackColor, &C::SetMonthBackColor)
        .Default(clWindow);
    b.Add("TrailingTextColor", TypeInfoColor(), &C::TrailingTextColor, &C::SetTrailingTextColor)
        .Default(0x808080);
}

TLxMonthCalColors::TLxMonthCalColors(TDateTimePicker* owner) : owner_(owner) {}

void TLxMonthCalColors::SetColor(TMonthCalColorIndex index, TColor value) {
    if (index >= kMonthCalColorCount || colors_[index] == value) return;
    colors_[index] = value;
    if (owner_) owner_->SetCalColor(index, value);
}

void TLxMonthCalColors::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TLxMonthCalColors*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    std::copy(std::begin(other->colors_), std::end(other->colors_), colors_);
    // Copied colours that only showed after the next window creation would look ignored.
    SendAll();
}

void TLxMonthCalColors::SendAll() const {
    if (!owner_) return;
    for (int i = 0; i < kMonthCalColorCount; ++i)
        owner_->SetCalColor(static_cast<TMonthCalColorIndex>(i), colors_[i]);
}

// ---- TLxCustomDateTimePicker
// ---------------------------------------------------------------------

void TLxCustomDateTimePicker::RegisterProperties(TClassBuilder<TLxCustomDateTimePicker>& b) {
    using C = TLxCustomDateTimePicker;
    b.Add("CalColors", &C::CalColors, &C::SetCalColors);
    b.Publish("Color").Default(clWindow).Stored([](TObject& o) {
        auto& p = static_cast<C&>(o);
        return !p.FrameController() && p.Enabled();
    });
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColor)
        .Default(clBtnFace);
    b.Add("DropColumns", &C::DropColumns, &C::SetDropColumns).Default(1);
    b.Add("DropRows", &C::DropRows, &C::SetDropRows).Default(1);
    b.Add("FlatButtonColor", TypeInfoColor(), &C::FlatButtonColor, &C::SetFlatButtonColor)
        .Default(clBtnFace)
        .Stored([](TObject& o) { return !static_cast<C&>(o).FrameController(); });
    b.Add("FlatButtons", &C::FlatButtons, &C::SetFlatButtons).Default(0);
    b.Add("FocusColor", TypeInfoColor(), &C::FocusColor, &C::SetFocusColor)
        .Default(clWindow)
        .Stored([](TObject& o) {
            auto& p = static_cast<C&>(o);
            return !p.FrameController() && ColorToRGB(p.FocusColor()) != ColorToRGB(p.Color());
        });
    b.Add(
        "Format", [](C& p) { return p.Format(); },
        [](C& p, const std::string& v) { p.SetFormat(v); });
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor).Default(clBtnShadow);
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    RegisterFrameLookProperties(b);
    b.Add("ShowToday", &C::ShowToday, &C::SetShowToday).Default(0);
    b.Add("ShowTodayCircle", &C::ShowTodayCircle, &C::SetShowTodayCircle).Default(0);
    b.Add("ShowWeekNumbers", &C::ShowWeekNumbers, &C::SetShowWeekNumbers).Default(0);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
}

TLxCustomDateTimePicker::TLxCustomDateTimePicker(TComponent* owner)
    : TLxFramedControl(owner), calColors_(std::make_unique<TLxMonthCalColors>(this)) {
    calColors_->SendAll();
}

// ---- calendar
// ------------------------------------------------------------------------------------

void TLxCustomDateTimePicker::SetCalColors(TLxMonthCalColors* value) {
    if (value && value != calColors_.get()) calColors_->Assign(value);
}

void TLxCustomDateTimePicker::SetDropColumns(TLxDTPDropRange value) {
    dropColumns_ = std::clamp(value, 1, 4);
}

void TLxCustomDateTimePicker::SetDropRows(TLxDTPDropRange value) {
    dropRows_ = std::clamp(value, 1, 4);
}

void TLxCustomDateTimePicker::SetFormat(const std::string& value) {
    format_ = value;
    SetPictureFormat(value);
}

void TLxCustomDateTimePicker::DropDown() {
    if (HasCalendar()) {
        SetCalendarFirstDayOfWeek(FirstDayOfWeek() == dowLocaleDefault ? LocaleFirstDayOfWeek()
                                                                       : int(FirstDayOfWeek()));
        TMonthCalStyle style = CalendarStyle() & ~(mcsNoToday | mcsNoTodayCircle | mcsWeekNumbers);
        if (!showToday_) style |= mcsNoToday;
        if (!showTodayCircle_) style |= mcsNoTodayCircle;
        if (showWeekNumbers_) style |= mcsWeekNumbers;
        SetCalendarStyle(style);
        const TSize size = CalendarSize();
        int width = size.cx + 4;
        if (showWeekNumbers_) {
            TRasterCanvas measure(1, 1);
            measure.SetFont(*Font());
            width += measure.TextWidth(" 33   ");
        }
        SetCalendarSize(dropColumns_ * width, dropRows_ * size.cy);
    }
    TDateTimePicker::DropDown();
}

// ---- frame and flat button
// -----------------------------------------------------------------------

TRect TLxCustomDateTimePicker::FlatButtonRect() const {
    // Client coordinates over the window's size: the right and bottom 2 pixels fall under the
    // client edge.
    return {Width() - VerticalScrollBarWidth() - 4, 0, Width() - 2, Height() - 2};
}

void TLxCustomDateTimePicker::PaintOver(TCanvas& canvas) {
    if (!CustomFrameInForce() || DateMode() != dmComboBox || !flatButtons_) return;
    const TRect r = FlatButtonRect();
    const bool dropped = DroppedDown();
    int x = r.Left + VerticalScrollBarWidth() / 2;
    int y = r.Top + Height() / 2;
    TColor outline = Color();
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Brush().SetStyle(bsSolid);
    if (IsHot()) {
        if (VisualStylesEnabled()) {
            PaintDropDownArrow(canvas, r, 1, Enabled());
            return;
        }
        TRect inside;
        if (flatButtonColor_ == clBtnFace)
            inside = PaintSides(canvas, r, dropped ? clBtnShadow : clBtnHighlight,
                                dropped ? clBtnHighlight : clBtnShadow);
        else
            inside =
                PaintColorStyleBorder(canvas, r, flatButtonColor_, dropped ? fsStatus : fsPopup);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(flatButtonColor_);
        canvas.FillRect(inside);
        if (dropped) {
            ++x;
            ++y;
        }
        outline = flatButtonColor_;
    } else {
        canvas.Brush().SetColor(Color());
        canvas.FillRect(r);
        --x;
    }
    canvas.Pen().SetColor(outline);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Enabled() ? clBlack : clBtnShadow);
    canvas.Polygon({{x, y}, {x - 5, y - 5}, {x + 5, y - 5}});
}

void TLxCustomDateTimePicker::SetHotState(bool isMouse, bool value) {
    if (DroppedDown()) return;
    TLxFramedControl::SetHotState(isMouse, value);
}

void TLxCustomDateTimePicker::HotStateChanged() {
    // Only the button changes unless the frame tracks too (the frame is done by then).
    if (flatButtons_ || FrameHotTrack()) Invalidate();
}

void TLxCustomDateTimePicker::SetFlatButtons(bool value) {
    if (value == flatButtons_) return;
    flatButtons_ = value;
    Invalidate();
}

void TLxCustomDateTimePicker::SetFlatButtonColor(TColor value) {
    if (value == flatButtonColor_) return;
    flatButtonColor_ = value;
    Invalidate();
}

// ---- mouse and streaming
// -------------------------------------------------------------------------

void TLxCustomDateTimePicker::MouseEnter() {
    if (HasState(csDesigning)) return;
    TLxFramedControl::MouseEnter();
}

void TLxCustomDateTimePicker::Loaded() {
    TDateTimePicker::Loaded();
    UpdateColors();
    UpdateFrame(false, false);
}

void RegisterDateTimePickerClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxDateTimePicker>(); });
}
