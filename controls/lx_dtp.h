#pragma once
// The framed date-time picker: the platform's date edit with the library's frame painted in
// its non-client area (hot tracking included), a flat drop-down button, a background colour
// that follows focus and enabled state, colours and options for the drop-down calendar, a date
// picture of its own and a calendar that can show several months. Its frame and colour
// settings may come from a TLxFrameController.

#include <cstdint>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "controls/lx_framed.h"
#include "platform/ui/extra_controls.h"

// The six colours of the drop-down calendar. Owned by a picker, a changed colour reaches its
// calendar at once.
class TLxMonthCalColors : public TPersistent {
    LUMETRA_CLASS(TLxMonthCalColors, TPersistent)
public:
    explicit TLxMonthCalColors(TDateTimePicker* owner = nullptr);
    static void RegisterProperties(TClassBuilder<TLxMonthCalColors>& b);

    TColor BackColor() const { return colors_[mccBackground]; }
    TColor TextColor() const { return colors_[mccText]; }
    TColor TitleBackColor() const { return colors_[mccTitleBack]; }
    TColor TitleTextColor() const { return colors_[mccTitleText]; }
    TColor MonthBackColor() const { return colors_[mccMonthBack]; }
    TColor TrailingTextColor() const { return colors_[mccTrailingText]; }
    void SetBackColor(TColor value) { SetColor(mccBackground, value); }
    void SetTextColor(TColor value) { SetColor(mccText, value); }
    void SetTitleBackColor(TColor value) { SetColor(mccTitleBack, value); }
    void SetTitleTextColor(TColor value) { SetColor(mccTitleText, value); }
    void SetMonthBackColor(TColor value) { SetColor(mccMonthBack, value); }
    void SetTrailingTextColor(TColor value) { SetColor(mccTrailingText, value); }

    TColor Color(TMonthCalColorIndex index) const { return colors_[index]; }
    void SetColor(TMonthCalColorIndex index, TColor value);
    // Copies the six colours of another set and hands them to the calendar.
    void Assign(const TPersistent* source) override;
    // All six to the owner's calendar.
    void SendAll() const;

private:
    TDateTimePicker* owner_;
    TColor colors_[kMonthCalColorCount] = {clWindow,      clWindowText, clActiveCaption,
                                           clCaptionText, clWindow,     TColor(0x808080)};
};

// Months the calendar shows across or down: 1..4.
using TLxDTPDropRange = int;

class TLxCustomDateTimePicker : public TLxFramedControl<TDateTimePicker> {
    LUMETRA_CLASS(TLxCustomDateTimePicker, TLxFramedControl<TDateTimePicker>)
public:
    explicit TLxCustomDateTimePicker(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TLxCustomDateTimePicker>& b);

    TLxMonthCalColors* CalColors() const { return calColors_.get(); }
    // Copies the colours.
    void SetCalColors(TLxMonthCalColors* value);
    TLxDTPDropRange DropColumns() const { return dropColumns_; }
    TLxDTPDropRange DropRows() const { return dropRows_; }
    // Clamped to 1..4.
    void SetDropColumns(TLxDTPDropRange value);
    void SetDropRows(TLxDTPDropRange value);
    bool ShowToday() const { return showToday_; }
    void SetShowToday(bool value) { showToday_ = value; }
    bool ShowTodayCircle() const { return showTodayCircle_; }
    void SetShowTodayCircle(bool value) { showTodayCircle_ = value; }
    bool ShowWeekNumbers() const { return showWeekNumbers_; }
    void SetShowWeekNumbers(bool value) { showWeekNumbers_ = value; }
    // A date picture ("dd.MM.yyyy"); empty: the platform's format by Kind and DateFormat.
    const std::string& Format() const { return format_; }

    bool FlatButtons() const { return flatButtons_; }
    TColor FlatButtonColor() const { return flatButtonColor_; }

    // Records the focus (mouse false) or mouse state and redraws what hot tracking or the flat
    // button show; nothing while the calendar is dropped down. (No read-only state: Color is
    // DisabledColor when disabled, else FocusColor when focused, else NormalColor.)
    void UpdateFrame(bool mouse, bool value) { SetHotState(mouse, value); }
    // The flat button's rectangle in client coordinates.
    virtual TRect FlatButtonRect() const;

    virtual void SetFlatButtons(bool value);
    virtual void SetFlatButtonColor(TColor value);
    virtual void SetFormat(const std::string& value);
    // FramingPreference fpXPThemes with the platform's visual styles on.
    bool ThemesInUse() const { return UseThemedFrame(); }

    void Loaded() override;

protected:
    void DropDown() override;
    void PaintOver(TCanvas& canvas) override;
    // A change of the enabled state repaints the client area (the flat button).
    void RepaintForState() override { Invalidate(); }
    // Hot state stays as it was while the calendar is dropped down.
    void SetHotState(bool isMouse, bool value) override;
    void HotStateChanged() override;
    // At design time the mouse neither tracks nor fires OnMouseEnter.
    void MouseEnter() override;

private:
    std::unique_ptr<TLxMonthCalColors> calColors_;
    TLxDTPDropRange dropColumns_ = 1;
    TLxDTPDropRange dropRows_ = 1;
    bool showToday_ = false;
    bool showTodayCircle_ = false;
    bool showWeekNumbers_ = false;
    std::string format_;
    bool flatButtons_ = false;
    TColor flatButtonColor_ = clBtnFace;
};

class TLxDateTimePicker : public TLxCustomDateTimePicker {
    LUMETRA_CLASS(TLxDateTimePicker, TLxCustomDateTimePicker)
public:
    explicit TLxDateTimePicker(TComponent* owner) : TLxCustomDateTimePicker(owner) {}
};

// Makes TLxDateTimePicker creatable by class name (form files, scripts).
void RegisterDateTimePickerClasses();
