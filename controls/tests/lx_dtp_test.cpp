#include "controls/lx_dtp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

// A shown form with a picker and an edit that holds the focus.
struct PickerForm {
    PickerForm() : form(std::make_unique<TForm>(nullptr)) {
        picker = new TLxDateTimePicker(form.get());
        picker->SetParent(form.get());
        picker->SetBounds(10, 10, 120, 21);
        form->Show();
        Application()->ProcessMessages();
        blur = new TEdit(form.get());
        blur->SetParent(form.get());
        blur->SetTop(200);
        blur->SetFocus();
    }
    ~PickerForm() { picker->CloseUpCalendar(); }
    std::unique_ptr<TForm> form;
    TLxDateTimePicker* picker = nullptr;
    TEdit* blur = nullptr;
};

TEST(LxDateTimePickerTest, ColourFollowsFocusAndEnabledState) {
    PickerForm f;
    TLxDateTimePicker* p = f.picker;
    // A colour set from outside while FocusColor equals it drags FocusColor along.
    p->SetColor(kNormal);
    EXPECT_EQ(p->NormalColor(), kNormal);
    EXPECT_EQ(p->FocusColor(), kNormal);
    p->SetColor(clWindow);
    EXPECT_EQ(p->FocusColor(), clWindow);
    p->SetFocusColor(kFocus);
    p->SetColor(kNormal);
    EXPECT_EQ(p->FocusColor(), kFocus) << "a focus colour of its own stays";

    p->SetFocus();
    EXPECT_EQ(p->Color(), kFocus);
    EXPECT_EQ(p->NormalColor(), kNormal) << "state colours never become the normal colour";
    f.blur->SetFocus();
    EXPECT_EQ(p->Color(), kNormal);

    p->SetEnabled(false);
    EXPECT_EQ(p->Color(), clBtnFace);
    p->SetDisabledColor(kDisabled);
    EXPECT_EQ(p->Color(), kDisabled);
    p->SetEnabled(true);
    EXPECT_EQ(p->Color(), kNormal);
}

TEST(LxDateTimePickerTest, HotTrackingSwapsTheFrameUnlessFocused) {
    PickerForm f;
    TLxDateTimePicker* p = f.picker;
    p->SetFrameColor(clBlue);
    p->SetFrameHotColor(clRed);
    p->SetFrameSides(SideBit(sdLeft));
    p->SetFrameHotTrack(true);
    EXPECT_TRUE(p->FrameVisible());
    EXPECT_EQ(p->FrameSides(), sdAllSides);
    // Left edge and the pixel inside it: fsFlat idle, fsFlatBold hot.
    auto frame = [&] {
        const TRasterImage img = p->GrabImage();
        return std::vector<TColor>{pixel(img, 0, 10), pixel(img, 1, 10), pixel(img, 60, 0)};
    };
    const TColor white = ColorToRGB(clWindow);
    const std::vector<TColor> idle{clBlue, white, clBlue};
    const std::vector<TColor> hot{clRed, clRed, clRed};
    EXPECT_EQ(frame(), idle);
    MouseEnterControl(*p);
    EXPECT_TRUE(p->OverControl());
    EXPECT_EQ(frame(), hot);
    MouseLeaveControl(*p);
    EXPECT_EQ(frame(), idle);
    p->SetFocus();
    EXPECT_EQ(frame(), hot);
    MouseEnterControl(*p);
    MouseLeaveControl(*p);
    EXPECT_EQ(frame(), hot) << "focused: the mouse leaving changes nothing";
    f.blur->SetFocus();
    EXPECT_EQ(frame(), idle);

    // Without hot tracking the frame stays as it is.
    p->SetFrameHotTrack(false);
    MouseEnterControl(*p);
    EXPECT_EQ(frame(), idle);
    MouseLeaveControl(*p);
}

TEST(LxDateTimePickerTest, NoHoverChangeWhileDroppedDown) {
    PickerForm f;
    TLxDateTimePicker* p = f.picker;
    p->SetFrameColor(clBlue);
    p->SetFrameHotColor(clRed);
    p->SetFrameHotTrack(true);
    p->DropDownCalendar();
    ASSERT_TRUE(p->DroppedDown());
    MouseEnterControl(*p);
    EXPECT_FALSE(p->OverControl());
    EXPECT_EQ(pixel(p->GrabImage(), 1, 10), ColorToRGB(clWindow));
    p->CloseUpCalendar();
    MouseLeaveControl(*p);
    MouseEnterControl(*p);
    EXPECT_TRUE(p->OverControl());
    EXPECT_EQ(pixel(p->GrabImage(), 1, 10), clRed);
    MouseLeaveControl(*p);
}

TEST(LxDateTimePickerTest, FlatButtonIsPaintedOverThePlatformsButton) {
    PickerForm f;
    TLxDateTimePicker* p = f.picker;
    const TRect r = p->FlatButtonRect();
    const int cx = VerticalScrollBarWidth();
    EXPECT_EQ(r, Rect(120 - cx - 4, 0, 118, 19));
    // Grab coordinates: the client area starts 2 pixels in.
    auto at = [&](int clientX, int clientY) {
        return pixel(p->GrabImage(), clientX + 2, clientY + 2);
    };
    const int idleArrowX = r.Left + cx / 2 - 1, hotArrowX = r.Left + cx / 2;
    const int arrowY = 21 / 2 - 3; // inside the triangle, above its tip

    // Without the frame the platform's button shows, flat or not.
    const TRasterImage plain = p->GrabImage();
    p->SetFlatButtons(true);
    EXPECT_EQ(p->GrabImage().Pixels, plain.Pixels);

    p->SetFrameVisible(true);
    const TColor white = ColorToRGB(clWindow);
    EXPECT_EQ(at(r.Left + 1, 2), white) << "idle: the button area takes Color";
    EXPECT_EQ(at(r.Left + 1, 14), white);
    EXPECT_EQ(at(idleArrowX, arrowY), clBlack);

    MouseEnterControl(*p);
    EXPECT_EQ(at(r.Left, 8), ColorToRGB(clBtnHighlight)) << "raised bevel";
    EXPECT_EQ(at(r.Left + 1, 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(hotArrowX, arrowY), clBlack);
    p->SetFlatButtonColor(kNormal);
    EXPECT_EQ(at(r.Left + 3, 3), kNormal);
    MouseLeaveControl(*p);

    // Disabled: DisabledColor and a grey arrow; enabling restores both.
    p->SetEnabled(false);
    EXPECT_EQ(at(r.Left + 1, 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(at(idleArrowX, arrowY), ColorToRGB(clBtnShadow));
    p->SetEnabled(true);
    EXPECT_EQ(at(r.Left + 1, 2), white);
    EXPECT_EQ(at(idleArrowX, arrowY), clBlack);

    // The up-down mode has no button to flatten.
    p->SetDateMode(dmUpDown);
    EXPECT_NE(at(idleArrowX, arrowY), clBlack);
}

TEST(LxDateTimePickerTest, DropDownAppliesTheCalendarOptions) {
    const struct {
        bool today, circle, weeks;
        int columns, rows;
        TCalDayOfWeek firstDay;
        TMonthCalStyle style;
        TSize months;
        int day;
    } cases[] = {
        {false, false, false, 1, 1, dowLocaleDefault, mcsNoToday | mcsNoTodayCircle, {1, 1}, -1},
        {true, true, false, 2, 2, dowSunday, 0, {2, 2}, 6},
        {false, true, true, 3, 1, dowMonday, mcsNoToday | mcsWeekNumbers, {3, 1}, 0},
        {true, false, true, 1, 4, dowFriday, mcsNoTodayCircle | mcsWeekNumbers, {1, 4}, 4},
    };
    for (const auto& c : cases) {
        PickerForm f;
        TLxDateTimePicker* p = f.picker;
        p->SetShowToday(c.today);
        p->SetShowTodayCircle(c.circle);
        p->SetShowWeekNumbers(c.weeks);
        p->SetDropColumns(c.columns);
        p->SetDropRows(c.rows);
        p->SetFirstDayOfWeek(c.firstDay);
        int drops = 0;
        p->OnDropDown = [&](TObject*) { ++drops; };
        p->DropDownCalendar();
        ASSERT_TRUE(p->DroppedDown());
        EXPECT_EQ(drops, 1);
        EXPECT_EQ(p->CalendarStyle(), c.style) << c.columns << "x" << c.rows;
        EXPECT_EQ(p->CalendarMonths(), c.months) << c.columns << "x" << c.rows;
        EXPECT_EQ(p->CalendarFirstDayOfWeek(), c.day < 0 ? LocaleFirstDayOfWeek() : c.day);
    }
    TLxDateTimePicker p(nullptr);
    p.SetDropColumns(0);
    p.SetDropRows(9);
    EXPECT_EQ(p.DropColumns(), 1);
    EXPECT_EQ(p.DropRows(), 4);
}

TEST(LxDateTimePickerTest, DateFormatAndCalendarColours) {
    TLxDateTimePicker p(nullptr);
    const TDateTime day = Date() - 30;
    p.SetDate(day);
    EXPECT_DOUBLE_EQ(p.Date(), day);

    p.SetFormat("dd'.'MM'.'yyyy");
    EXPECT_EQ(p.PictureFormat(), "dd'.'MM'.'yyyy");
    p.SetFormat("");
    EXPECT_EQ(p.PictureFormat(), "");

    // The filter's title colour reaches the platform's calendar.
    p.CalColors()->SetTitleBackColor(11184004);
    EXPECT_EQ(p.CalColor(mccTitleBack), 11184004);
    TLxMonthCalColors other;
    other.SetBackColor(RGB(1, 2, 3));
    other.SetTextColor(RGB(4, 5, 6));
    other.SetTrailingTextColor(RGB(7, 8, 9));
    SetObjectProp(p, *GetPropInfo(p, "CalColors"), &other);
    EXPECT_EQ(p.CalColors()->TitleBackColor(), clActiveCaption);
    const TColor expected[] = {RGB(1, 2, 3),  RGB(4, 5, 6), clActiveCaption,
                               clCaptionText, clWindow,     RGB(7, 8, 9)};
    for (int i = 0; i < kMonthCalColorCount; ++i)
        EXPECT_EQ(p.CalColor(static_cast<TMonthCalColorIndex>(i)), expected[i]) << i;

    // A form file keeps the colours, the picture and the calendar options.
    p.CalColors()->SetTitleBackColor(11184004);
    p.SetFormat("yyyy-MM-dd");
    p.SetDropColumns(2);
    p.SetShowWeekNumbers(true);
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteProperties(p);
    }
    stream.SetPosition(0);
    TLxDateTimePicker q(nullptr);
    TReader r(stream);
    r.ReadPropertiesToEnd(q);
    EXPECT_EQ(q.CalColor(mccTitleBack), 11184004);
    EXPECT_EQ(q.CalColors()->TrailingTextColor(), RGB(7, 8, 9));
    EXPECT_EQ(q.PictureFormat(), "yyyy-MM-dd");
    EXPECT_EQ(q.DropColumns(), 2);
    EXPECT_TRUE(q.ShowWeekNumbers());
}

TEST(LxDateTimePickerTest, ControllerSettingsAndStoredProperties) {
    TComponent owner(nullptr);
    auto* p = new TLxDateTimePicker(&owner);
    auto stored = [&](const char* name) { return IsStoredProp(*p, *GetPropInfo(*p, name)); };
    p->SetColor(kNormal);
    p->SetFocusColor(kFocus);
    p->SetFlatButtonColor(kNormal);
    EXPECT_TRUE(stored("Color"));
    EXPECT_TRUE(stored("FocusColor"));
    EXPECT_TRUE(stored("FlatButtonColor"));
    p->SetFocusColor(kNormal);
    EXPECT_FALSE(stored("FocusColor")) << "the same as Color";
    p->SetEnabled(false);
    EXPECT_FALSE(stored("Color")) << "disabled: Color shows DisabledColor";
    p->SetEnabled(true);

    auto* controller = new TLxFrameController(&owner);
    controller->SetFrameHotTrack(true);
    controller->SetFrameColor(clRed);
    p->SetFrameController(controller);
    EXPECT_TRUE(p->FlatButtons());
    EXPECT_TRUE(p->FrameHotTrack());
    EXPECT_TRUE(p->FrameVisible());
    EXPECT_EQ(p->FrameColor(), clRed);
    EXPECT_EQ(p->Color(), clWindow);
    EXPECT_FALSE(stored("Color"));
    EXPECT_FALSE(stored("FlatButtonColor"));
    controller->SetFlatButtonColor(kFocus);
    EXPECT_EQ(p->FlatButtonColor(), kFocus);
    delete controller;
    EXPECT_EQ(p->FrameController(), nullptr);
    EXPECT_TRUE(stored("FlatButtonColor"));

    // Older form files: read, never written.
    p->SetFrameHotTrack(false);
    ReadObsoleteFrameProperties(*p);
    EXPECT_TRUE(p->FrameHotTrack());
    EXPECT_EQ(p->FrameStyle(), fsStatus);
    EXPECT_EQ(p->FrameHotStyle(), fsGroove);
    TMemoryStream out;
    TWriter w(out);
    w.WriteProperties(*p);
    const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                            static_cast<std::size_t>(out.Size()));
    EXPECT_EQ(bytes.find("FrameFlat"), std::string::npos);
    EXPECT_NE(bytes.find("FrameHotTrack"), std::string::npos);
}

} // namespace

// The date fields as the filter panel sets them up, typed into as a user does: a click selects
// the field under the pointer and digits replace it; a field whose digits are complete hands
// over to the next one, and a separator typed then does not skip a field.
class PickerTyping : public ::testing::Test {
protected:
    void SetUp() override {
        saved = FormatSettings();
        FormatSettings().DateSeparator = '-';
    }
    void TearDown() override { FormatSettings() = saved; }
    static std::unique_ptr<PickerForm> MakePicker(const std::string& shortDate, bool frame) {
        FormatSettings().ShortDateFormat = shortDate;
        auto f = std::make_unique<PickerForm>();
        f->picker->SetBounds(10, 10, 185, 23);
        f->picker->SetFrameVisible(frame);
        f->picker->SetFlatButtons(true);
        f->picker->SetFormat(""); // takes the short date format now set
        f->picker->SetDate(EncodeDate(2026, 11, 14));
        Application()->ProcessMessages();
        return f;
    }
    // Where the text's character at index sits in the picker, halfway across it.
    static int XOf(TLxDateTimePicker& p, const std::string& shown, std::size_t index) {
        TBitmap measure(1, 1);
        measure.Canvas().SetFont(*p.Font());
        const std::u16string t = Utf8ToUtf16(shown);
        const int before = measure.Canvas().TextWidth(Utf16ToUtf8(t.substr(0, index)));
        const int self = measure.Canvas().TextWidth(Utf16ToUtf8(t.substr(index, 1)));
        return 4 + before + self / 2;
    }
    static std::string Shown(TLxDateTimePicker& p) {
        return FormatDateTime("yyyy-mm-dd", p.Date());
    }
    TFormatSettings saved;
};

TEST_F(PickerTyping, AClickedFieldTakesTheDigitsTyped) {
    struct Step {
        std::size_t index; // of a character of the field clicked, in the text shown then
        std::u16string keys;
        const char* expected;
    };
    struct Case {
        const char* format;
        bool frame;
        std::vector<Step> steps;
    };
    // The filter panel's format with and without the frame, day first and month first.
    const Case cases[] = {
        {"yyyy-mm-dd",
         true,
         {{8, u"9", "2026-11-09"}, {6, u"7", "2026-07-09"}, {2, u"2025", "2025-07-09"}}},
        {"yyyy-m-d",
         false,
         {{3, u"2024", "2024-11-14"}, {8, u"3", "2024-11-03"}, {5, u"2", "2024-02-03"}}},
        {"dd.mm.yyyy",
         true,
         {{8, u"1999", "1999-11-14"}, {1, u"28", "1999-11-28"}, {4, u"12", "1999-12-28"}}},
        {"mm/dd/yyyy",
         false,
         {{0, u"03", "2026-03-14"}, {9, u"2030", "2030-03-14"}, {4, u"7", "2030-03-07"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto f = MakePicker(c.format, c.frame);
        TLxDateTimePicker& p = *f->picker;
        int changes = 0;
        p.OnChange = [&](TObject*) { ++changes; };
        for (const Step& s : c.steps) {
            SCOPED_TRACE(Utf16ToUtf8(s.keys));
            const std::string shown = FormatDateTime(c.format, p.Date());
            const int before = changes;
            MouseClick(p, XOf(p, shown, s.index), p.ClientHeight() / 2);
            TypeText(p, s.keys);
            Application()->ProcessMessages();
            EXPECT_EQ(Shown(p), s.expected);
            EXPECT_GT(changes, before);
        }
        f->blur->SetFocus();
        Application()->ProcessMessages();
        EXPECT_EQ(Shown(p), c.steps.back().expected) << "leaving the field keeps the date";
    }
}

TEST_F(PickerTyping, AWholeDateTypedAfterTabbingIn) {
    struct Case {
        const char* format;
        std::u16string keys;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-m-d", u"2025-7-15", "2025-07-15"},
        {"yyyy-m-d", u"2025-07-05", "2025-07-05"},
        {"yyyy-m-d", u"2025715", "2025-07-15"},
        {"yyyy-m-d", u"2025-1-2", "2025-01-02"}, // "1" may still become 10..12
        {"yyyy-mm-dd", u"1999-12-31", "1999-12-31"},
        {"dd.mm.yyyy", u"15.07.2025", "2025-07-15"},
        {"d.m.yyyy", u"3.4.2027", "2027-04-03"},
        {"mm/dd/yyyy", u"02/28/2024", "2024-02-28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + Utf16ToUtf8(c.keys));
        auto f = MakePicker(c.format, true);
        FocusControl(*f->picker, fcTab);
        TypeText(*f->picker, c.keys);
        Application()->ProcessMessages();
        EXPECT_EQ(Shown(*f->picker), c.expected);
    }
}
