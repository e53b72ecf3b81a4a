#pragma once
// Pictures, progress bars, date-time pickers with their drop-down calendar, and up-down
// spinners.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/graphics/picture.h"
#include "platform/ui/control.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/tick_source.h"

class THintWindow;

class TImage : public TGraphicControl {
    LUMETRA_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    static void RegisterProperties(TClassBuilder<TImage>& b);
    // The picture shown; changing it repaints.
    TPicture& Picture() { return picture_; }
    // Scaled to the control whatever its proportions.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    // With Stretch: scaled keeping its proportions.
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // Where the picture is drawn in the control.
    TRect DestRect() const;

private:
    void PictureChanged();
    TPicture picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

class TProgressBar : public TWinControl {
    LUMETRA_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TProgressBar>& b);
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return position_; }
    // Clamped to Min..Max.
    void SetPosition(int value);
    int Step() const { return step_; }
    void SetStep(int value) { step_ = value; }
    void StepIt() { SetPosition(position_ + step_); }
    void StepBy(int delta) { SetPosition(position_ + delta); }

private:
    void Apply();
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 10;
};

enum TDateTimeKind : std::uint8_t { dtkDate, dtkTime };
enum TDTDateFormat : std::uint8_t { dfShort, dfLong };
// dmComboBox: a drop-down calendar behind a button; dmUpDown: none.
enum TDTDateMode : std::uint8_t { dmComboBox, dmUpDown };
enum TCalDayOfWeek : std::uint8_t {
    dowMonday,
    dowTuesday,
    dowWednesday,
    dowThursday,
    dowFriday,
    dowSaturday,
    dowSunday,
    dowLocaleDefault,
};
// The drop-down calendar's colours.
enum TMonthCalColorIndex : std::uint8_t {
    mccBackground,   // around and between the months
    mccText,         // the days
    mccTitleBack,    // the title bar (and the weekday names' colour)
    mccTitleText,    // the title bar's text
    mccMonthBack,    // behind the days
    mccTrailingText, // days of the neighbouring months
};
inline constexpr int kMonthCalColorCount = 6;
// Style bits of the drop-down calendar.
using TMonthCalStyle = std::uint8_t;
inline constexpr TMonthCalStyle mcsNoToday = 1;       // no "Today:" line at the bottom
inline constexpr TMonthCalStyle mcsNoTodayCircle = 2; // today's date not ringed
inline constexpr TMonthCalStyle mcsWeekNumbers = 4;   // week numbers left of each month

// The locale's first day of the week: 0 Monday .. 6 Sunday.
int LocaleFirstDayOfWeek();

// A date picture of the window system's picker ("dd.MM.yyyy", "h':'mm tt", quoted text) in the
// date edit's own notation. "d".."dddd" and "M".."MMMM" (longer runs as four), "y" and "yy"
// (two digits: the edit has no one-digit year), "yyy" and longer (four), "h"/"hh", "H"/"HH",
// "m"/"mm", "s"/"ss", "t"/"tt" (both the edit's AM/PM text); era ("g") and callback ("X")
// fields are left out; every other character, and quoted text ("''" a quote), stays as text.
std::string DateTimePictureToEditFormat(std::string_view picture);

class TDateTimePicker : public TWinControl {
    LUMETRA_CLASS(TDateTimePicker, TWinControl)
public:
    explicit TDateTimePicker(TComponent* owner);
    ~TDateTimePicker() override;
    static void RegisterProperties(TClassBuilder<TDateTimePicker>& b);
    TDateTime DateTime() const;
    // Setting the value does not fire OnChange (the user's changes do).
    void SetDateTime(TDateTime value);
    // The date part only / the time part only.
    TDateTime Date() const;
    void SetDate(TDateTime value);
    TDateTime Time() const;
    void SetTime(TDateTime value);
    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind value);
    TDTDateFormat DateFormat() const { return dateFormat_; }
    void SetDateFormat(TDTDateFormat value);
    TDTDateMode DateMode() const { return dateMode_; }
    void SetDateMode(TDTDateMode value);
    // The calendar's first day when it opens; dowLocaleDefault: the locale's.
    TCalDayOfWeek FirstDayOfWeek() const { return firstDayOfWeek_; }
    void SetFirstDayOfWeek(TCalDayOfWeek value) { firstDayOfWeek_ = value; }

    // A date picture (see DateTimePictureToEditFormat) shown in place of the Kind and
    // DateFormat's format; empty: back to those.
    const std::string& PictureFormat() const { return pictureFormat_; }
    void SetPictureFormat(const std::string& picture);

    // The calendar keeps its colours from one opening to the next; an open one takes a new
    // colour at once.
    TColor CalColor(TMonthCalColorIndex index) const;
    void SetCalColor(TMonthCalColorIndex index, TColor color);

    // ---- The drop-down calendar
    bool DroppedDown() const;
    // Opens it as a press on the button does (nothing while dmUpDown, disabled or open), or
    // closes it.
    void DropDownCalendar();
    void CloseUpCalendar();
    // Settings of the calendar as it opens (from DropDown) or while open; each opening starts
    // anew with the FirstDayOfWeek's day, no style bits and one month's size. Elsewhere they
    // do nothing and read 0.
    bool HasCalendar() const;
    int CalendarFirstDayOfWeek() const; // 0 Monday .. 6 Sunday
    void SetCalendarFirstDayOfWeek(int day);
    TMonthCalStyle CalendarStyle() const;
    void SetCalendarStyle(TMonthCalStyle style);
    // The calendar window's size; set larger, it shows as many whole months as the size holds
    // across and down, each month after the one before.
    TSize CalendarSize() const;
    void SetCalendarSize(int width, int height);
    // Months shown across (cx) and down (cy).
    TSize CalendarMonths() const;

    // The drop-down button, a scroll bar wide at the right of the client area (empty while
    // dmUpDown); a press there opens the calendar.
    TRect DropDownButtonRect() const;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    virtual void Change();

    // Plumbing: the calendar reports a chosen date or its closing.
    void CalendarDateChosen(TDateTime date);
    void CalendarClosed();

    // ---- Typed entries
    // Digits typed over a selection that reaches beyond one field (select all, Shift+End, a
    // drag), or at a caret that stands in a field (Home), fill the fields from the first one
    // selected on, as over a clicked field. An entry that cannot be a date (a letter, month 13,
    // 30 February, a field left half typed) is refused as a whole: the date goes back to the
    // one before the entry, and what was typed shows under the field, with the word
    // RefusedCaption, until the next entry starts or a few seconds have passed.
    // What the last refused entry typed; "" when none is shown.
    const std::string& RefusedText() const { return refusedText_; }
    static constexpr const char* RefusedCaption = "不是有效的日期: ";
    // Plumbing: the edit starts an entry, or refused one (typed: its keys so far).
    void EntryStarted();
    void EntryRefused(const std::string& typed);
    // Draws over what the platform painted (the edit's client area).
    void PaintOverNow(TCanvas& canvas) { PaintOver(canvas); }

protected:
    TColor DefaultColor() const override { return clWindow; }
    void NonClientBordersChanged() override;
    // The calendar is about to show (it exists: its settings may be changed); fires OnDropDown.
    virtual void DropDown();
    // The calendar closed; fires OnCloseUp.
    virtual void CloseUp();
    // Draws over the platform's painting of the client area (a flat button, say).
    virtual void PaintOver(TCanvas& /*canvas*/) {}

private:
    void ApplyFormat();
    TDateTimeKind kind_ = dtkDate;
    TDTDateFormat dateFormat_ = dfShort;
    TDTDateMode dateMode_ = dmComboBox;
    TCalDayOfWeek firstDayOfWeek_ = dowLocaleDefault;
    std::string pictureFormat_;
    TColor calColors_[kMonthCalColorCount] = {clWindow,      clWindowText, clActiveCaption,
                                              clCaptionText, clWindow,     TColor(0x808080)};
    struct Calendar;
    std::unique_ptr<Calendar> calendar_;
    std::string refusedText_;
    THintWindow* refusedHint_ = nullptr; // owned as a component
    TTickTimer refusedTimer_;
};

enum TUDAlignButton : std::uint8_t { udLeft, udRight };
enum TUDOrientation : std::uint8_t { udHorizontal, udVertical };
enum TUDBtnType : std::uint8_t { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;
using TUDChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;

// Two arrow buttons that step Position by Increment between Min and Max. With an associated
// edit it sits against the edit's side (taking its width from the edit), shows Position in it,
// reads what the user typed there before each step, and, with ArrowKeys, steps on the edit's
// Up and Down keys. Held down, a button repeats.
class TUpDown : public TCustomControl {
    LUMETRA_CLASS(TUpDown, TCustomControl)
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;
    static void RegisterProperties(TClassBuilder<TUpDown>& b);

    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* edit);
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value) { increment_ = value; }
    // Clamped to Min..Max; shown in the associate.
    int Position() const { return position_; }
    void SetPosition(int value);
    // Past one end continues at the other.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }
    bool ArrowKeys() const { return arrowKeys_; }
    void SetArrowKeys(bool value) { arrowKeys_ = value; }
    // Thousands separated by "," in the associate.
    bool Thousands() const { return thousands_; }
    void SetThousands(bool value);
    TUDAlignButton AlignButton() const { return alignButton_; }
    void SetAlignButton(TUDAlignButton value);
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation value);

    // One step as a click on that button does: OnChanging may refuse it, OnClick follows.
    void Step(TUDBtnType button);

    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void Paint() override;

private:
    TUDBtnType ButtonAt(int x, int y) const;
    void ReadAssociate();
    void ShowInAssociate();
    void PlaceBesideAssociate();
    void StopRepeat();

    TWinControl* associate_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int increment_ = 1;
    int position_ = 0;
    bool wrap_ = false;
    bool arrowKeys_ = true;
    bool thousands_ = true;
    TUDAlignButton alignButton_ = udRight;
    TUDOrientation orientation_ = udVertical;
    int pressed_ = -1; // the button held down (a TUDBtnType), -1 none
    TTickTimer repeat_;
    struct KeyFilter;
    KeyFilter* keyFilter_ = nullptr;
};

// Integers as the up-down shows them: "-1,234,567" with thousands, else "-1234567".
std::string FormatUpDownValue(int value, bool thousands);
// Reads what FormatUpDownValue writes (separators anywhere ignored, blanks trimmed); false for
// anything else or out of the integer range.
bool ParseUpDownValue(const std::string& text, int& value);
