#include "controls/lx_dtp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/date_time.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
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
