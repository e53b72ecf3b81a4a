// The date edit's picture format and its drop-down calendar.

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/text.h"

#include "platform/ui/extra_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

constexpr std::uint16_t kF4 = VK_F1 + 3;

TEST(DateTimePictureTest, ConvertsToTheEditsNotation) {
    const struct {
        const char* picture;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"dd.MM.yyyy", "dd.MM.yyyy"},
        {"d/M/yy", "d/M/yy"},
        {"ddd, d MMM yyyy", "ddd, d MMM yyyy"},
        {"dddd d MMMM", "dddd d MMMM"},
        {"ddddd MMMMM", "dddd MMMM"}, // longer runs are the longest form
        {"y", "yy"},                  // no one-digit year in the edit
        {"yyy", "yyyy"},
        {"yyyyy", "yyyy"},
        {"HH:mm:ss", "HH:mm:ss"},
        {"H:m:s", "H:m:s"},
        {"hhh:mmm", "hh:mm"},
        {"h:mm tt", "h:mm AP"},
        {"h:mm t", "h:mm AP"},
        {"'Date: 'dd", "'Date: 'dd"},
        {"'o''clock' h", "'o''clock 'h"},
        {"''dd", "''''dd"}, // a quote outside quoted text
        {"d 'of' MMMM", "d' of 'MMMM"},
        {"yyyy'年'M'月'd'日'", "yyyy年M月d日"}, // only letters need quoting
        {"'unterminated", "'unterminated'"},
        {"gg yyyy", " yyyy"}, // era left out
        {"XX dd", " dd"},     // callback fields left out
        {"dd zz", "dd' zz'"}, // unknown letters stay text
        {"yyyy-MM-dd'T'HH", "yyyy-MM-dd'T'HH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimePictureToEditFormat(c.picture), c.expected) << c.picture;
}

class DateTimePickerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        picker = new TDateTimePicker(&form);
        picker->SetParent(&form);
        picker->SetBounds(10, 10, 186, 21);
        form.Show();
        Application()->ProcessMessages();
    }
    void TearDown() override {
        picker->OnDropDown = nullptr;
        picker->OnCloseUp = nullptr;
        picker->OnChange = nullptr;
        picker->CloseUpCalendar();
        UiTest::TearDown();
    }
    // The open calendar's months, in order.
    static std::vector<QCalendarWidget*> Months() {
        std::vector<QCalendarWidget*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (top->windowFlags() & Qt::Popup) == Qt::Popup)
                for (auto* m : top->findChildren<QCalendarWidget*>())
                    out.push_back(m);
        return out;
    }
    TForm form{nullptr};
    TDateTimePicker* picker = nullptr;
};

TEST_F(DateTimePickerTest, PictureFormatReplacesTheKindsFormatUntilCleared) {
    auto* edit = static_cast<QDateTimeEdit*>(picker->Widget());
    const QString before = edit->displayFormat();
    picker->SetPictureFormat("dd'.'MM'.'yyyy");
    EXPECT_EQ(edit->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    picker->SetDate(EncodeDate(2026, 3, 7));
    EXPECT_EQ(edit->text(), QStringLiteral("07.03.2026"));
    picker->SetPictureFormat("d 'of' M, h 'o''clock'");
    picker->SetTime(EncodeTime(9, 0, 0, 0));
    EXPECT_EQ(edit->text(), QStringLiteral("7 of 3, 9 o'clock"));
    picker->SetPictureFormat("");
    EXPECT_EQ(edit->displayFormat(), before);
}

TEST_F(DateTimePickerTest, DropDownConfiguresTheCalendarBeforeItShows) {
    EventLog log;
    EXPECT_FALSE(picker->HasCalendar());
    picker->OnDropDown = [&](TObject*) {
        log("drop visible=" + std::to_string(!Months().empty()));
        ASSERT_TRUE(picker->HasCalendar());
        picker->SetCalendarFirstDayOfWeek(6);
        picker->SetCalendarStyle(mcsNoToday | mcsWeekNumbers);
        const TSize one = picker->CalendarSize();
        picker->SetCalendarSize(2 * one.cx + 8, 2 * one.cy);
    };
    picker->OnCloseUp = [&](TObject*) { log("close"); };
    picker->SetDate(EncodeDate(2026, 11, 20));
    picker->DropDownCalendar();
    ASSERT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->CalendarMonths(), (TSize{2, 2}));
    const std::vector<QCalendarWidget*> months = Months();
    ASSERT_EQ(months.size(), 4u);
    // Consecutive months from the picker's, each with the settings made while dropping.
    const int expected[][2] = {{2026, 11}, {2026, 12}, {2027, 1}, {2027, 2}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(months[i]->yearShown(), expected[i][0]);
        EXPECT_EQ(months[i]->monthShown(), expected[i][1]);
        EXPECT_EQ(months[i]->firstDayOfWeek(), Qt::Sunday);
        EXPECT_EQ(months[i]->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    }
    // Paging one month moves the others along.
    months[0]->showNextMonth();
    EXPECT_EQ(months[3]->monthShown(), 3);
    picker->DropDownCalendar(); // already open: nothing
    picker->CloseUpCalendar();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->HasCalendar());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"drop visible=0", "close"}));

    // The next opening starts anew: one month, the property's first day, default style.
    picker->OnDropDown = nullptr;
    picker->SetFirstDayOfWeek(dowWednesday);
    picker->DropDownCalendar();
    EXPECT_EQ(picker->CalendarMonths(), (TSize{1, 1}));
    EXPECT_EQ(picker->CalendarFirstDayOfWeek(), 2);
    EXPECT_EQ(picker->CalendarStyle(), 0);
    picker->CloseUpCalendar();
    picker->SetFirstDayOfWeek(dowLocaleDefault);
    picker->DropDownCalendar();
    EXPECT_EQ(picker->CalendarFirstDayOfWeek(), LocaleFirstDayOfWeek());
}

TEST_F(DateTimePickerTest, ChoosingADateSetsItFiresChangeAndCloses) {
    EventLog log;
    picker->OnChange = [&](TObject*) { log("change"); };
    picker->OnCloseUp = [&](TObject*) { log("close"); };
    picker->SetDateTime(EncodeDate(2026, 5, 1) + EncodeTime(9, 30, 0, 0));
    picker->DropDownCalendar();
    const std::vector<QCalendarWidget*> months = Months();
    ASSERT_EQ(months.size(), 1u);
    emit months[0]->clicked(QDate(2026, 5, 17));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_DOUBLE_EQ(picker->Date(), EncodeDate(2026, 5, 17));
    EXPECT_NEAR(picker->Time(), EncodeTime(9, 30, 0, 0), 1e-6) << "the time stays";
    EXPECT_EQ(log.lines, (std::vector<std::string>{"change", "close"}));
}

TEST_F(DateTimePickerTest, EscapeOrAFailingHandlerLeavesTheCalendarClosed) {
    int changes = 0;
    picker->OnChange = [&](TObject*) { ++changes; };
    picker->DropDownCalendar();
    ASSERT_EQ(Months().size(), 1u);
    SendKey(Months()[0]->window(), Qt::Key_Escape);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(changes, 0);

    picker->OnDropDown = [](TObject*) { throw std::runtime_error("no calendar today"); };
    EXPECT_THROW(picker->DropDownCalendar(), std::runtime_error);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->HasCalendar());
    EXPECT_TRUE(Months().empty());
    picker->OnDropDown = nullptr;
    picker->DropDownCalendar();
    EXPECT_TRUE(picker->DroppedDown());
}

TEST_F(DateTimePickerTest, ButtonAndKeysOpenTheCalendarOnlyInComboMode) {
    const TRect button = picker->DropDownButtonRect();
    ASSERT_FALSE(button.IsEmpty());
    EXPECT_LE(button.Right, picker->ClientWidth());
    EXPECT_GT(button.Right, picker->ClientWidth() - 4) << "at the right, inside the edit's frame";
    EXPECT_EQ(button.Width(), VerticalScrollBarWidth());
    MouseClick(*picker, button.Left + button.Width() / 2, button.Height() / 2);
    EXPECT_TRUE(picker->DroppedDown());
    picker->CloseUpCalendar();
    MouseClick(*picker, 5, 5); // on the text: no calendar
    EXPECT_FALSE(picker->DroppedDown());
    PressKey(*picker, kF4);
    EXPECT_TRUE(picker->DroppedDown());
    picker->CloseUpCalendar();

    picker->SetDateMode(dmUpDown);
    EXPECT_TRUE(picker->DropDownButtonRect().IsEmpty());
    picker->DropDownCalendar();
    PressKey(*picker, kF4);
    EXPECT_FALSE(picker->DroppedDown());
    picker->SetDateMode(dmComboBox);
    picker->SetEnabled(false);
    picker->DropDownCalendar();
    EXPECT_FALSE(picker->DroppedDown());
}

TEST_F(DateTimePickerTest, CalendarColoursPersistAndReachAnOpenCalendar) {
    EXPECT_EQ(picker->CalColor(mccTitleBack), clActiveCaption);
    EXPECT_EQ(picker->CalColor(mccTrailingText), 0x808080);
    picker->SetCalColor(mccMonthBack, RGB(250, 250, 200));
    picker->DropDownCalendar();
    ASSERT_EQ(Months().size(), 1u);
    EXPECT_EQ(Months()[0]->palette().color(QPalette::Base), QColor(250, 250, 200));
    picker->SetCalColor(mccMonthBack, RGB(200, 250, 250));
    EXPECT_EQ(Months()[0]->palette().color(QPalette::Base), QColor(200, 250, 250));
    picker->CloseUpCalendar();
    EXPECT_EQ(picker->CalColor(mccMonthBack), RGB(200, 250, 250));
}

// A click lands on the edit's text box, as the window system delivers it: the field under the
// pointer is selected and the digits typed next replace it.
TEST_F(DateTimePickerTest, AClickOnTheTextSelectsItsFieldForTheDigitsTyped) {
    picker->SetPictureFormat("yyyy-MM-dd");
    picker->SetDate(EncodeDate(2026, 11, 14));
    auto* text = static_cast<QDateTimeEdit*>(picker->Widget())->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // Where each character of "2026-11-14" stands in the text box.
    auto xOf = [&](int index) {
        text->setCursorPosition(index);
        const int left = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        text->setCursorPosition(index + 1);
        return (left + text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x()) / 2;
    };
    const struct {
        int index;
        std::u16string keys;
        int year, month, day;
    } steps[] = {{9, u"7", 2026, 11, 7},   {3, u"2025", 2025, 11, 7}, {5, u"3", 2025, 3, 7},
                 {0, u"1999", 1999, 3, 7}, {8, u"31", 1999, 3, 31},   {6, u"12", 1999, 12, 31}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.index);
        const QPoint at(xOf(s.index), text->height() / 2);
        text->setCursorPosition(0);
        SendMouse(text, QEvent::MouseButtonPress, at);
        SendMouse(text, QEvent::MouseButtonRelease, at);
        EXPECT_TRUE(picker->Focused());
        TypeText(*picker, s.keys);
        EXPECT_EQ(picker->Date(), EncodeDate(s.year, s.month, s.day));
    }
}

} // namespace

// A whole date typed over the field sets that date however the field was selected, in the
// field's own picture or with other separators; what cannot be a date is refused as a whole:
// the date before the entry stays and what was typed shows under the field.
TEST_F(DateTimePickerTest, AWholeDateTypedOverTheFieldSetsItOrIsRefusedVisibly) {
    auto* text = static_cast<QDateTimeEdit*>(picker->Widget())->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // Where the caret at index stands (the caret moves there to find out).
    auto xOf = [&](int index) {
        text->setCursorPosition(index);
        return text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    auto click = [&](int index) {
        const QPoint at(xOf(index) + 2, text->height() / 2);
        SendMouse(text, QEvent::MouseButtonPress, at);
        SendMouse(text, QEvent::MouseButtonRelease, at);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> selections = {
        {"select all", [&] { PressKey(*picker, 'A', ShiftBit(ssCtrl)); }},
        {"home", [&] { PressKey(*picker, VK_HOME); }},
        {"home, shift+end",
         [&] {
             PressKey(*picker, VK_HOME);
             PressKey(*picker, VK_END, ShiftBit(ssShift));
         }},
        {"end, shift+home",
         [&] {
             PressKey(*picker, VK_END);
             PressKey(*picker, VK_HOME, ShiftBit(ssShift));
         }},
        {"mouse drag across",
         [&] {
             const int y = text->height() / 2;
             const QPoint from(xOf(0) + 1, y), to(xOf(text->text().size() - 1) + 3, y);
             SendMouse(text, QEvent::MouseButtonPress, from);
             QMouseEvent move(QEvent::MouseMove, QPointF(to), text->mapToGlobal(QPointF(to)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(text, &move);
             SendMouse(text, QEvent::MouseButtonRelease, to);
         }},
        {"click on the year", [&] { click(1); }},
    };
    const struct {
        const char* format;
        std::u16string keys;
        int year, month, day; // 0: refused
    } entries[] = {
        {"yyyy-MM-dd", u"2024-10-28", 2024, 10, 28},
        {"yyyy-MM-dd", u"20241028", 2024, 10, 28},
        {"yyyy-MM-dd", u"2024/1/5", 2024, 1, 5},
        {"yyyy-M-d", u"2024-10-28", 2024, 10, 28},
        {"yyyy-M-d", u"2024-2-3", 2024, 2, 3},
        {"yyyy/MM/dd", u"2019-12-31", 2019, 12, 31},
        {"yyyy-MM-dd", u"2024-13-28", 0, 0, 0},
        {"yyyy-MM-dd", u"2023-02-29", 0, 0, 0},
        {"yyyy-MM-dd", u"abc", 0, 0, 0},
        {"yyyy-MM-dd", u"2024-1x-28", 0, 0, 0},
    };
    for (const auto& [how, select] : selections)
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(how) + " " + e.format + " " + Utf16ToUtf8(e.keys));
            picker->SetPictureFormat(e.format);
            const TDateTime before = EncodeDate(2025, 3, 14);
            picker->SetDate(before);
            FocusControl(*picker);
            select();
            TypeText(*picker, e.keys);
            PressKey(*picker, VK_TAB);
            if (e.year) {
                EXPECT_EQ(picker->Date(), EncodeDate(e.year, e.month, e.day));
                EXPECT_EQ(picker->RefusedText(), "");
            } else {
                EXPECT_EQ(picker->Date(), before);
                EXPECT_EQ(picker->RefusedText(), Utf16ToUtf8(e.keys));
            }
        }
}
