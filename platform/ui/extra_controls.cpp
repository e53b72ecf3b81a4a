// Pictures, progress bars, date-time pickers and up-down spinners.

#include "platform/ui/extra_controls.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/hints.h"
#include "platform/ui/widget_canvas_p.h"

// ---- TImage
// --------------------------------------------------------------------------------------

struct TImage::Cache {
    QImage image;
    bool valid = false;
};

void TImage::RegisterProperties(TClassBuilder<TImage>& b) {
    b.Add("Center", &TImage::Center, &TImage::SetCenter).Default(0);
    b.Add("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(0);
    b.Add("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(0);
    b.Add("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(0);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), cache_(std::make_unique<Cache>()) {
    auto* w = new PaintWidget();
    w->onPaint = [this](QPainter& p) {
        if (picture_.Empty()) return;
        if (!cache_->valid) {
            TRasterImage image = picture_.Graphic()->ToImage();
            // A transparent image leaves out a bitmap's transparent colour.
            if (const auto* bmp = dynamic_cast<const TBitmap*>(picture_.Graphic());
                bmp && transparent_) {
                const std::uint32_t key = ColorToRGB(bmp->TransparentColor());
                const std::uint32_t rgbKey =
                    ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
                for (auto& px : image.Pixels)
                    px = (px & 0xFFFFFF) == rgbKey ? 0 : (px | 0xFF000000u);
                image.HasAlpha = true;
            }
            cache_->image = ToQImage(image);
            cache_->valid = true;
        }
        const TRect r = DestRect();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), cache_->image);
    };
    SetBounds(0, 0, 105, 105);
    AttachWidget(w);
    picture_.OnChange = [this](TPicture&) { PictureChanged(); };
}

TImage::~TImage() {
    picture_.OnChange = nullptr;
}

void TImage::PictureChanged() {
    cache_->valid = false;
    Invalidate();
}

void TImage::SetStretch(bool value) {
    stretch_ = value;
    Invalidate();
}
void TImage::SetCenter(bool value) {
    center_ = value;
    Invalidate();
}
void TImage::SetProportional(bool value) {
    proportional_ = value;
    Invalidate();
}
void TImage::SetTransparent(bool value) {
    transparent_ = value;
    cache_->valid = false;
    Invalidate();
}

TRect TImage::DestRect() const {
    const int pw = picture_.Width(), ph = picture_.Height();
    int w = pw, h = ph;
    if (stretch_ || (proportional_ && (pw > Width() || ph > Height()))) {
        if (proportional_ && pw > 0 && ph > 0) {
            const double scale =
                std::min(static_cast<double>(Width()) / pw, static_cast<double>(Height()) / ph);
            w = static_cast<int>(pw * scale);
            h = static_cast<int>(ph * scale);
        } else {
            w = Width();
            h = Height();
        }
    }
    int x = 0, y = 0;
    if (center_) {
        x = (Width() - w) / 2;
        y = (Height() - h) / 2;
    }
    return Bounds(x, y, w, h);
}

// ---- TProgressBar
// --------------------------------------------------------------------------------

void TProgressBar::RegisterProperties(TClassBuilder<TProgressBar>& b) {
    b.Add("Max", &TProgressBar::Max, &TProgressBar::SetMax).Default(100);
    b.Add("Min", &TProgressBar::Min, &TProgressBar::SetMin).Default(0);
    b.Add("Position", &TProgressBar::Position, &TProgressBar::SetPosition).Default(0);
    b.Add("Step", &TProgressBar::Step, &TProgressBar::SetStep).Default(10);
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
    auto* w = new QProgressBar();
    w->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
    AttachWidget(w);
    Apply();
}

void TProgressBar::SetMin(int value) {
    min_ = value;
    if (max_ < min_) max_ = min_;
    SetPosition(position_);
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    if (min_ > max_) min_ = max_;
    SetPosition(position_);
}

void TProgressBar::SetPosition(int value) {
    position_ = std::clamp(value, min_, max_);
    Apply();
}

void TProgressBar::Apply() {
    if (auto* w = static_cast<QProgressBar*>(Widget())) {
        w->setRange(min_, max_);
        w->setValue(position_);
    }
}

// ---- TDateTimePicker
// -----------------------------------------------------------------------------

namespace {

const TTypeInfo& DateTimeKindType() {
    static const TTypeInfo& t = DefineEnumType("TDateTimeKind", {"dtkDate", "dtkTime"});
    return t;
}

const TTypeInfo& DateFormatType() {
    static const TTypeInfo& t = DefineEnumType("TDTDateFormat", {"dfShort", "dfLong"});
    return t;
}

const TTypeInfo& DateModeType() {
    static const TTypeInfo& t = DefineEnumType("TDTDateMode", {"dmComboBox", "dmUpDown"});
    return t;
}

const TTypeInfo& CalDayOfWeekType() {
    static const TTypeInfo& t = DefineEnumType(
        "TCalDayOfWeek", {"dowMonday", "dowTuesday", "dowWednesday", "dowThursday", "dowFriday",
                          "dowSaturday", "dowSunday", "dowLocaleDefault"});
    return t;
}

QDateTime ToQDateTime(TDateTime value) {
    int y, m, d, hh, nn, ss, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, hh, nn, ss, ms);
    return QDateTime(QDate(y, m, d), QTime(hh, nn, ss, ms));
}

TDateTime FromQDateTime(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    const TDateTime date = EncodeDate(d.year(), d.month(), d.day());
    const TDateTime time = EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
    return date >= 0 ? date + time : date - time;
}

// The settings' date format ("yyyy-m-d") in the toolkit's notation ("yyyy-M-d").
QString ToolkitDateFormat(const std::string& format) {
    QString out;
    bool quoted = false;
    for (const QChar c : QString::fromStdString(format)) {
        if (c == '\'' || c == '"') {
            quoted = !quoted;
            out += '\'';
            continue;
        }
        if (!quoted && (c == 'm' || c == 'M'))
            out += 'M';
        else if (!quoted && c == '/')
            out += QChar(FormatSettings().DateSeparator);
        else
            out += c;
    }
    return out;
}

QString ToolkitTimeFormat(const std::string& format) {
    QString out = QString::fromStdString(format);
    out.replace("nn", "mm");
    out.replace('n', 'm');
    return out;
}

Qt::DayOfWeek ToQtDay(int day) {
    return static_cast<Qt::DayOfWeek>(std::clamp(day, 0, 6) + 1);
}

// One month of the drop-down calendar: the trailing days and today's ring are ours.
class MonthCalendarWidget final : public QCalendarWidget {
public:
    QColor monthBack, trailingText, circle;
    bool todayCircle = true;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        if (date.month() != monthShown()) {
            painter->fillRect(rect, monthBack);
            painter->setPen(trailingText);
            painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        } else {
            QCalendarWidget::paintCell(painter, rect, date);
        }
        if (todayCircle && date == QDate::currentDate()) {
            painter->save();
            painter->setPen(QPen(circle, 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(rect.adjusted(1, 1, -2, -2));
            painter->restore();
        }
    }
};

// The popup behind the button: a grid of months, each after the one before, and the "Today:"
// line. It tells the picker when a date is chosen and when it closes.
class CalendarPopup final : public QFrame {
public:
    explicit CalendarPopup(TDateTimePicker* owner) : QFrame(nullptr, Qt::Popup), owner_(owner) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        setAutoFillBackground(true);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(1, 1, 1, 1);
        outer->setSpacing(0);
        grid_ = new QGridLayout();
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setSpacing(0);
        outer->addLayout(grid_, 1);
        today_ = new QToolButton(this);
        today_->setAutoRaise(true);
        QObject::connect(today_, &QToolButton::clicked, this,
                         [this] { Choose(QDate::currentDate()); });
        outer->addWidget(today_);
    }
    void Detach() { owner_ = nullptr; }

    // A fresh opening: one month showing the date, the day and style given.
    void Reset(QDate date, int firstDay) {
        date_ = date.isValid() ? date : QDate::currentDate();
        firstDay_ = firstDay;
        style_ = 0;
        SetGrid(1, 1);
        ApplyStyle();
        FitOneMonth();
    }

    int FirstDay() const { return firstDay_; }
    void SetFirstDay(int day) {
        firstDay_ = std::clamp(day, 0, 6);
        for (auto* m : months_)
            m->setFirstDayOfWeek(ToQtDay(firstDay_));
    }
    TMonthCalStyle Style() const { return style_; }
    void SetStyle(TMonthCalStyle style) {
        style_ = style;
        ApplyStyle();
        if (columns_ * rows_ == 1)
            FitOneMonth();
        else
            adjustSize();
    }

    void SetColors(const TColor* colors) {
        std::copy(colors, colors + kMonthCalColorCount, colors_);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ToQColor(colors_[mccBackground]));
        pal.setColor(QPalette::ButtonText, ToQColor(colors_[mccText]));
        setPalette(pal);
        for (auto* m : months_)
            ColorMonth(*m);
    }

    TSize Months() const { return {columns_, rows_}; }
    // Resizes to width x height, showing as many whole months as fit.
    void SetSize(int width, int height) {
        const int extraH = Chrome().height();
        const int columns =
            std::clamp((width - Chrome().width()) / std::max(1, month_.width()), 1, 12);
        const int rows = std::clamp((height - extraH) / std::max(1, month_.height()), 1, 12);
        SetGrid(columns, rows);
        ApplyStyle();
        adjustSize();
        resize(std::max(width, minimumSizeHint().width()),
               std::max(height, minimumSizeHint().height()));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            hide();
            return;
        }
        QFrame::keyPressEvent(e);
    }
    void hideEvent(QHideEvent* e) override {
        QFrame::hideEvent(e);
        if (owner_) {
            TDateTimePicker* owner = owner_;
            SafeCall([owner] { owner->CalendarClosed(); });
        }
    }

private:
    // What the popup adds around its months: the frame and the "Today:" line.
    QSize Chrome() const {
        const int frame = 2 * (frameWidth() + 1);
        return {frame, frame + (today_->isHidden() ? 0 : today_->sizeHint().height())};
    }
    // Sizes the popup to its one month and takes that month's size as the unit of the grid.
    void FitOneMonth() {
        adjustSize();
        month_ = size() - Chrome();
    }

    void SetGrid(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        const std::size_t count = static_cast<std::size_t>(columns * rows);
        while (months_.size() > count) {
            delete months_.back();
            months_.pop_back();
        }
        while (months_.size() < count) {
            auto* m = new MonthCalendarWidget();
            m->setGridVisible(false);
            const std::size_t index = months_.size();
            QObject::connect(m, &QCalendarWidget::clicked, this, [this](QDate d) { Choose(d); });
            QObject::connect(m, &QCalendarWidget::activated, this, [this](QDate d) { Choose(d); });
            QObject::connect(m, &QCalendarWidget::currentPageChanged, this,
                             [this, index](int y, int mo) { PageChanged(index, y, mo); });
            months_.push_back(m);
            ColorMonth(*m);
        }
        for (std::size_t i = 0; i < months_.size(); ++i) {
            grid_->removeWidget(months_[i]);
            grid_->addWidget(months_[i], static_cast<int>(i) / columns,
                             static_cast<int>(i) % columns);
            months_[i]->setFirstDayOfWeek(ToQtDay(firstDay_));
        }
        syncing_ = true;
        const QDate first(date_.year(), date_.month(), 1);
        for (std::size_t i = 0; i < months_.size(); ++i) {
            months_[i]->setSelectedDate(date_);
            const QDate page = first.addMonths(static_cast<int>(i));
            months_[i]->setCurrentPage(page.year(), page.month());
        }
        syncing_ = false;
    }

    void ApplyStyle() {
        for (auto* m : months_) {
            m->setVerticalHeaderFormat((style_ & mcsWeekNumbers)
                                           ? QCalendarWidget::ISOWeekNumbers
                                           : QCalendarWidget::NoVerticalHeader);
            m->todayCircle = !(style_ & mcsNoTodayCircle);
            m->update();
        }
        today_->setText(QStringLiteral("Today: ") +
                        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
        today_->setVisible(!(style_ & mcsNoToday));
    }

    void ColorMonth(MonthCalendarWidget& m) {
        const QColor text = ToQColor(colors_[mccText]);
        const QColor monthBack = ToQColor(colors_[mccMonthBack]);
        const QColor titleBack = ToQColor(colors_[mccTitleBack]);
        QPalette pal = m.palette();
        pal.setColor(QPalette::Base, monthBack);
        pal.setColor(QPalette::AlternateBase, monthBack);
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::Window, ToQColor(colors_[mccBackground]));
        m.setPalette(pal);
        QTextCharFormat day;
        day.setForeground(text);
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
            m.setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(d), day);
        QTextCharFormat header;
        header.setForeground(titleBack);
        header.setBackground(monthBack);
        m.setHeaderTextFormat(header);
        m.monthBack = monthBack;
        m.trailingText = ToQColor(colors_[mccTrailingText]);
        m.circle = titleBack;
        if (auto* bar = m.findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
            QPalette barPal = bar->palette();
            barPal.setColor(QPalette::Window, titleBack);
            barPal.setColor(QPalette::Button, titleBack);
            barPal.setColor(QPalette::Highlight, titleBack);
            barPal.setColor(QPalette::HighlightedText, ToQColor(colors_[mccTitleText]));
            barPal.setColor(QPalette::WindowText, ToQColor(colors_[mccTitleText]));
            barPal.setColor(QPalette::ButtonText, ToQColor(colors_[mccTitleText]));
            bar->setPalette(barPal);
            bar->setAutoFillBackground(true);
        }
        m.update();
    }

    // Paging one month moves the others along, keeping them consecutive.
    void PageChanged(std::size_t index, int year, int month) {
        if (syncing_) return;
        syncing_ = true;
        const QDate first = QDate(year, month, 1).addMonths(-static_cast<int>(index));
        for (std::size_t i = 0; i < months_.size(); ++i) {
            if (i == index) continue;
            const QDate page = first.addMonths(static_cast<int>(i));
            months_[i]->setCurrentPage(page.year(), page.month());
        }
        syncing_ = false;
    }

    void Choose(QDate date) {
        if (owner_ && date.isValid()) {
            TDateTimePicker* owner = owner_;
            SafeCall([owner, date] {
                owner->CalendarDateChosen(EncodeDate(date.year(), date.month(), date.day()));
            });
        }
        hide();
    }

    TDateTimePicker* owner_;
    QGridLayout* grid_ = nullptr;
    QToolButton* today_ = nullptr;
    std::vector<MonthCalendarWidget*> months_;
    QDate date_;
    int firstDay_ = 0;
    TMonthCalStyle style_ = 0;
    int columns_ = 1, rows_ = 1;
    QSize month_{1, 1};
    bool syncing_ = false;
    TColor colors_[kMonthCalColorCount] = {};
};

// The date edit: the platform paints it, the control may draw over it, and the button opens
// our calendar, never the edit's own.
class DateEditWidget final : public QDateTimeEdit {
public:
    explicit DateEditWidget(TDateTimePicker* owner) : owner_(owner) {
        lineEdit()->installEventFilter(this);
    }
    void Detach() { owner_ = nullptr; }

    // The edit's own arrow, in widget coordinates.
    QRect ArrowRect() const {
        QStyleOptionComboBox opt;
        opt.initFrom(this);
        opt.editable = true;
        opt.frame = hasFrame();
        opt.subControls = QStyle::SC_All;
        return style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QDateTimeEdit::paintEvent(e);
        if (!owner_) return;
        QPainter p(this);
        TWidgetCanvas canvas;
        canvas.SetFont(*owner_->Font());
        canvas.Begin(&p, width(), height());
        TDateTimePicker* owner = owner_;
        SafeCall([&] {
            if (calendarPopup()) {
                // The edit's arrow gives way to the system's button, a scroll bar wide, so
                // that what draws over it knows its size.
                const QRect arrow = ArrowRect();
                const TRect button = owner->DropDownButtonRect();
                canvas.Brush().SetStyle(bsSolid);
                canvas.Brush().SetColor(owner->Color());
                canvas.FillRect({arrow.left(), arrow.top(), button.Left, arrow.bottom() + 1});
                DrawFrameControl(canvas, button, DFC_SCROLL,
                                 DFCS_SCROLLCOMBOBOX | (isEnabled() ? 0u : DFCS_INACTIVE) |
                                     (owner->DroppedDown() ? DFCS_PUSHED : 0u));
            }
            owner->PaintOverNow(canvas);
        });
        canvas.End();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (owner_ && calendarPopup() && e->button() == Qt::LeftButton) {
            const TRect r = owner_->DropDownButtonRect();
            const QPoint p = e->position().toPoint();
            if (QRect(r.Left, r.Top, r.Width(), r.Height()).contains(p) ||
                ArrowRect().contains(p)) {
                e->accept();
                TDateTimePicker* owner = owner_;
                SafeCall([owner] { owner->DropDownCalendar(); });
                return;
            }
        }
        // Over the text the press only selects a field (the edit would take it for its arrow
        // and step the field down).
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton && lineEdit()->geometry().contains(p)) {
            e->accept();
            SelectFieldAt(lineEdit()->mapFrom(this, p));
            return;
        }
        QDateTimeEdit::mousePressEvent(e);
    }
    // A press on the text selects the field under it, as the system's picker does, so that the
    // digits typed next replace it; a caret left inside a full field would take none.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
            dragAnchor_ = lineEdit()->cursorPositionAt(at);
            SelectFieldAt(at);
            e->accept();
            return true;
        }
        // The edit never saw the press: a drag selects from where it started, as in any text.
        if (watched == lineEdit() && e->type() == QEvent::MouseMove && dragAnchor_ >= 0 &&
            (static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) {
            const int at =
                lineEdit()->cursorPositionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (at != dragAnchor_) {
                EndEntry();
                lineEdit()->setSelection(dragAnchor_, at - dragAnchor_);
            }
            e->accept();
            return true;
        }
        if (watched == lineEdit() && e->type() == QEvent::MouseButtonRelease) dragAnchor_ = -1;
        return QDateTimeEdit::eventFilter(watched, e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool alt = e->modifiers() & Qt::AltModifier;
        if (owner_ && calendarPopup() &&
            (e->key() == Qt::Key_F4 ||
             (alt && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up)))) {
            e->accept();
            TDateTimePicker* owner = owner_;
            SafeCall([owner] { owner->DropDownCalendar(); });
            return;
        }
        const QString text = e->text();
        const bool printable = text.size() == 1 && text[0].isPrint();
        if (!printable) {
            if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
                // Mends the field being typed; the entry goes on.
                typingField_ = inEntry_;
                advancedByDigits_ = false;
                if (e->key() == Qt::Key_Backspace) fieldDigits_.chop(1);
                QDateTimeEdit::keyPressEvent(e);
                return;
            }
            // Tab, Enter, arrows, Home, select all: the entry ends here, and what is typed next
            // is a new one.
            CheckEntryComplete();
            EndEntry();
            QDateTimeEdit::keyPressEvent(e);
            return;
        }
        e->accept();
        if (!inEntry_) BeginEntry();
        typed_ += text;
        // After a refusal the rest of the entry only adds to what is shown as refused.
        if (refusing_) {
            Refuse();
            return;
        }
        // A field filled by its digits hands over to the next one by itself; the separator the
        // user types after it then belongs to that move and must not skip the next field.
        const bool digit = text[0].isDigit();
        const bool separator = text[0].isPunct() || text[0].isSymbol() || text[0].isSpace();
        if (separator && advancedByDigits_) {
            advancedByDigits_ = false;
            typingField_ = false;
            return;
        }
        // The first digit of a field replaces it whole, wherever the caret or the selection
        // stands: from the first field selected on, or the one at the caret.
        if (digit && !typingField_) {
            SelectEntryField();
            fieldDigits_.clear();
        }
        const QString textBefore = lineEdit()->text();
        const int fieldBefore = currentSectionIndex();
        QDateTimeEdit::keyPressEvent(e);
        bool took = lineEdit()->text() != textBefore || currentSectionIndex() != fieldBefore;
        if (took && digit) {
            // The edit quietly puts a day the month lacks back into range (29 February 2023
            // shows as the 28th): the field must hold what was typed.
            fieldDigits_ += text;
            bool numeric = false;
            const int shown = sectionText(sectionAt(fieldBefore)).toInt(&numeric);
            took = !numeric || shown == fieldDigits_.toInt();
        }
        if (!took && separator && fieldBefore + 1 < sectionCount()) {
            // Any separator ends a field typed short ("2024/1/5" into "yyyy-M-d").
            setCurrentSectionIndex(fieldBefore + 1);
            setSelectedSection(currentSection());
            took = true;
        }
        if (!took) {
            Refuse();
            return;
        }
        advancedByDigits_ = digit && currentSectionIndex() != fieldBefore;
        typingField_ = digit && !advancedByDigits_;
    }
    void focusOutEvent(QFocusEvent* e) override {
        CheckEntryComplete();
        EndEntry();
        QDateTimeEdit::focusOutEvent(e);
    }

private:
    void SelectFieldAt(QPoint inEdit) {
        EndEntry();
        lineEdit()->setCursorPosition(lineEdit()->cursorPositionAt(inEdit));
        if (currentSection() != NoSection) setSelectedSection(currentSection());
    }
    void SelectEntryField() {
        QLineEdit* edit = lineEdit();
        const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        edit->setCursorPosition(at);
        if (currentSection() != NoSection) setSelectedSection(currentSection());
    }
    void BeginEntry() {
        inEntry_ = true;
        refusing_ = false;
        typed_.clear();
        before_ = dateTime();
        if (owner_) owner_->EntryStarted();
    }
    void EndEntry() { inEntry_ = refusing_ = advancedByDigits_ = typingField_ = false; }
    // A field left half typed ("2024-10-3" of 30 February) the edit would quietly put back.
    void CheckEntryComplete() {
        if (!inEntry_ || refusing_) return;
        QString text = lineEdit()->text();
        int pos = lineEdit()->cursorPosition();
        if (validate(text, pos) != QValidator::Acceptable) Refuse();
    }
    // The whole entry goes: the date before it comes back, and what was typed shows.
    void Refuse() {
        refusing_ = true;
        advancedByDigits_ = typingField_ = false;
        setDateTime(before_);
        setSelectedSection(sectionAt(0));
        if (!owner_) return;
        TDateTimePicker* owner = owner_;
        const std::string typed = typed_.toStdString();
        SafeCall([owner, typed] { owner->EntryRefused(typed); });
    }

    TDateTimePicker* owner_;
    bool advancedByDigits_ = false;
    bool typingField_ = false; // the digits typed go on filling the field they started
    int dragAnchor_ = -1;      // where the left button went down in the text, while held
    QString fieldDigits_;      // the digits typed into the field being filled
    bool inEntry_ = false;
    bool refusing_ = false;
    QString typed_;
    QDateTime before_;
};

} // namespace

int LocaleFirstDayOfWeek() {
    return static_cast<int>(QLocale::system().firstDayOfWeek()) - 1;
}

std::string DateTimePictureToEditFormat(std::string_view picture) {
    std::string out;
    std::string literal;
    auto flushLiteral = [&] {
        if (literal.empty()) return;
        const bool quote = std::any_of(literal.begin(), literal.end(), [](char c) {
            return c == '\'' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        if (quote) {
            out += '\'';
            for (char c : literal)
                out += c == '\'' ? std::string("''") : std::string(1, c);
            out += '\'';
        } else {
            out += literal;
        }
        literal.clear();
    };
    auto field = [&](const std::string& f) {
        flushLiteral();
        out += f;
    };
    std::size_t i = 0;
    const std::size_t n = picture.size();
    while (i < n) {
        const char c = picture[i];
        if (c == '\'') {
            if (i + 1 < n && picture[i + 1] == '\'') {
                literal += '\'';
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote (or the end); "''" within is one quote.
            ++i;
            while (i < n) {
                if (picture[i] == '\'') {
                    if (i + 1 < n && picture[i + 1] == '\'') {
                        literal += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += picture[i++];
            }
            continue;
        }
        std::size_t run = 1;
        while (i + run < n && picture[i + run] == c)
            ++run;
        const int len = static_cast<int>(run);
        switch (c) {
        case 'd':
            field(std::string(std::min(len, 4), 'd'));
            break;
        case 'M':
            field(std::string(std::min(len, 4), 'M'));
            break;
        case 'y':
            field(len <= 2 ? "yy" : "yyyy");
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            field(std::string(std::min(len, 2), c));
            break;
        case 't':
            field("AP");
            break;
        case 'g':
        case 'X':
            break;
        default:
            literal.append(run, c);
            break;
        }
        i += run;
    }
    flushLiteral();
    return out;
}

struct TDateTimePicker::Calendar {
    QPointer<CalendarPopup> popup;
    bool dropped = false;
    // Inside DropDown or while shown: the settings calls reach the calendar.
    bool live = false;
};

void TDateTimePicker::RegisterProperties(TClassBuilder<TDateTimePicker>& b) {
    b.Add("Date", TypeInfoDate(), &TDateTimePicker::Date, &TDateTimePicker::SetDate);
    b.Add("DateFormat", DateFormatType(), &TDateTimePicker::DateFormat,
          &TDateTimePicker::SetDateFormat)
        .Default(dfShort);
    b.Add("DateMode", DateModeType(), &TDateTimePicker::DateMode, &TDateTimePicker::SetDateMode)
        .Default(dmComboBox);
    b.Add("FirstDayOfWeek", CalDayOfWeekType(), &TDateTimePicker::FirstDayOfWeek,
          &TDateTimePicker::SetFirstDayOfWeek)
        .Default(dowLocaleDefault);
    b.Add("Kind", DateTimeKindType(), &TDateTimePicker::Kind, &TDateTimePicker::SetKind)
        .Default(dtkDate);
    b.Add("Time", TypeInfoTime(), &TDateTimePicker::Time, &TDateTimePicker::SetTime);
    b.Publish("TabStop").Default(1);
    b.AddMethod("OnChange", "TNotifyEvent");
    b.AddMethod("OnCloseUp", "TNotifyEvent");
    b.AddMethod("OnDropDown", "TNotifyEvent");
}

TDateTimePicker::TDateTimePicker(TComponent* owner)
    : TWinControl(owner), calendar_(std::make_unique<Calendar>()) {
    auto* w = new DateEditWidget(this);
    w->setCalendarPopup(true);
    w->setDateTime(QDateTime::currentDateTime());
    SetBounds(0, 0, 186, 21);
    AttachWidget(w);
    SetTabStop(true);
    ApplyFormat();
    QObject::connect(w, &QDateTimeEdit::dateTimeChanged, w,
                     [this] { SafeCall([this] { Change(); }); });
}

TDateTimePicker::~TDateTimePicker() {
    if (auto* w = dynamic_cast<DateEditWidget*>(Widget())) w->Detach();
    if (calendar_->popup) {
        calendar_->popup->Detach();
        delete calendar_->popup.data();
    }
}

TDateTime TDateTimePicker::DateTime() const {
    const auto* w = static_cast<const QDateTimeEdit*>(Widget());
    return w ? FromQDateTime(w->dateTime()) : 0;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    auto* w = static_cast<QDateTimeEdit*>(Widget());
    if (!w) return;
    w->blockSignals(true);
    w->setDateTime(ToQDateTime(value));
    w->blockSignals(false);
}

TDateTime TDateTimePicker::Date() const {
    return std::trunc(DateTime());
}

void TDateTimePicker::SetDate(TDateTime value) {
    const TDateTime time = std::fabs(DateTime() - std::trunc(DateTime()));
    const TDateTime date = std::trunc(value);
    SetDateTime(date >= 0 ? date + time : date - time);
}

TDateTime TDateTimePicker::Time() const {
    return std::fabs(DateTime() - std::trunc(DateTime()));
}

void TDateTimePicker::SetTime(TDateTime value) {
    const TDateTime date = std::trunc(DateTime());
    const TDateTime time = std::fabs(value - std::trunc(value));
    SetDateTime(date >= 0 ? date + time : date - time);
}

void TDateTimePicker::SetKind(TDateTimeKind value) {
    kind_ = value;
    ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat value) {
    dateFormat_ = value;
    ApplyFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode value) {
    if (value == dateMode_) return;
    if (value != dmComboBox) CloseUpCalendar();
    dateMode_ = value;
    if (auto* w = static_cast<QDateTimeEdit*>(Widget())) w->setCalendarPopup(value == dmComboBox);
    Invalidate();
}

void TDateTimePicker::SetPictureFormat(const std::string& picture) {
    pictureFormat_ = picture;
    ApplyFormat();
}

void TDateTimePicker::ApplyFormat() {
    auto* w = static_cast<QDateTimeEdit*>(Widget());
    if (!w) return;
    if (!pictureFormat_.empty()) {
        w->setDisplayFormat(QString::fromStdString(DateTimePictureToEditFormat(pictureFormat_)));
        return;
    }
    const TFormatSettings& fs = FormatSettings();
    if (kind_ == dtkTime)
        w->setDisplayFormat(ToolkitTimeFormat(fs.LongTimeFormat));
    else
        w->setDisplayFormat(
            ToolkitDateFormat(dateFormat_ == dfLong ? fs.LongDateFormat : fs.ShortDateFormat));
}

void TDateTimePicker::NonClientBordersChanged() {
    if (auto* w = static_cast<QDateTimeEdit*>(Widget()))
        w->setFrame(NonClientBorders() == TBorderWidths{});
}

TColor TDateTimePicker::CalColor(TMonthCalColorIndex index) const {
    return index < kMonthCalColorCount ? calColors_[index] : clNone;
}

void TDateTimePicker::SetCalColor(TMonthCalColorIndex index, TColor color) {
    if (index >= kMonthCalColorCount) return;
    calColors_[index] = color;
    if (calendar_->popup) calendar_->popup->SetColors(calColors_);
}

bool TDateTimePicker::DroppedDown() const {
    return calendar_->dropped;
}

void TDateTimePicker::DropDownCalendar() {
    if (calendar_->dropped || dateMode_ != dmComboBox || !Enabled() || !Widget()) return;
    if (!calendar_->popup) calendar_->popup = new CalendarPopup(this);
    CalendarPopup* popup = calendar_->popup;
    popup->SetColors(calColors_);
    const int firstDay =
        firstDayOfWeek_ == dowLocaleDefault ? LocaleFirstDayOfWeek() : int(firstDayOfWeek_);
    const QDate date = static_cast<QDateTimeEdit*>(Widget())->date();
    popup->Reset(date, firstDay);
    calendar_->live = true;
    calendar_->dropped = true;
    try {
        DropDown();
    } catch (...) {
        // A failing handler leaves the calendar closed, not half open.
        calendar_->live = false;
        calendar_->dropped = false;
        throw;
    }
    if (!calendar_->popup || !calendar_->dropped) return;
    const TPoint below =
        ClientToScreen({-NonClientBorders().Left, ClientHeight() + NonClientBorders().Bottom});
    popup->move(below.X, below.Y);
    popup->show();
}

void TDateTimePicker::CloseUpCalendar() {
    if (calendar_->popup && calendar_->popup->isVisible())
        calendar_->popup->hide();
    else if (calendar_->dropped)
        CalendarClosed();
}

void TDateTimePicker::CalendarClosed() {
    if (!calendar_->dropped) return;
    calendar_->dropped = false;
    calendar_->live = false;
    CloseUp();
}

void TDateTimePicker::CalendarDateChosen(TDateTime date) {
    auto* w = static_cast<QDateTimeEdit*>(Widget());
    if (!w) return;
    int y, m, d;
    DecodeDate(date, y, m, d);
    // The user's choice: OnChange fires.
    w->setDate(QDate(y, m, d));
}

bool TDateTimePicker::HasCalendar() const {
    return calendar_->live && calendar_->popup;
}

int TDateTimePicker::CalendarFirstDayOfWeek() const {
    return HasCalendar() ? calendar_->popup->FirstDay() : 0;
}

void TDateTimePicker::SetCalendarFirstDayOfWeek(int day) {
    if (HasCalendar()) calendar_->popup->SetFirstDay(day);
}

TMonthCalStyle TDateTimePicker::CalendarStyle() const {
    return HasCalendar() ? calendar_->popup->Style() : 0;
}

void TDateTimePicker::SetCalendarStyle(TMonthCalStyle style) {
    if (HasCalendar()) calendar_->popup->SetStyle(style);
}

TSize TDateTimePicker::CalendarSize() const {
    if (!HasCalendar()) return {0, 0};
    return {calendar_->popup->width(), calendar_->popup->height()};
}

void TDateTimePicker::SetCalendarSize(int width, int height) {
    if (HasCalendar()) calendar_->popup->SetSize(width, height);
}

TSize TDateTimePicker::CalendarMonths() const {
    return HasCalendar() ? calendar_->popup->Months() : TSize{0, 0};
}

TRect TDateTimePicker::DropDownButtonRect() const {
    if (dateMode_ != dmComboBox) return {};
    const auto* w = dynamic_cast<const DateEditWidget*>(Widget());
    if (!w) return {};
    const QRect arrow = w->ArrowRect();
    const int right = arrow.right() + 1;
    return {std::max(0, right - VerticalScrollBarWidth()), arrow.top(), right, arrow.bottom() + 1};
}

void TDateTimePicker::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TDateTimePicker::Change() {
    if (OnChange) OnChange(this);
}

namespace {
constexpr int kRefusedShownMs = 5000;
} // namespace

void TDateTimePicker::EntryStarted() {
    refusedTimer_.Stop();
    refusedText_.clear();
    if (refusedHint_) refusedHint_->ReleaseHint();
}

void TDateTimePicker::EntryRefused(const std::string& typed) {
    refusedText_ = typed;
    if (!refusedHint_) {
        refusedHint_ = new THintWindow(this);
        refusedHint_->Font()->Assign(*Font());
        refusedHint_->Font()->SetColor(clRed);
    }
    refusedHint_->ActivateHint(ClientToScreen({0, Height()}), RefusedCaption + typed);
    refusedTimer_.Start(kRefusedShownMs, false, [this] {
        refusedText_.clear();
        if (refusedHint_) refusedHint_->ReleaseHint();
    });
}

// ---- TUpDown

namespace {

// First repeat after a pause, then steadily, as held scroll arrows do.
constexpr int kUpDownRepeatDelay = 400;
constexpr int kUpDownRepeatInterval = 100;

} // namespace

std::string FormatUpDownValue(int value, bool thousands) {
    const long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (thousands)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(i, ",");
    return v < 0 ? "-" + digits : digits;
}

bool ParseUpDownValue(const std::string& text, int& value) {
    std::size_t i = 0, end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    bool digit = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == ',') continue;
        if (c < '0' || c > '9') return false;
        digit = true;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (!digit || v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int>(v);
    return true;
}

// The associate's Up and Down keys step the spinner before the edit sees them.
struct TUpDown::KeyFilter : QObject {
    explicit KeyFilter(TUpDown* u) : upDown(u) {}
    TUpDown* upDown;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !upDown->arrowKeys_) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        SafeCall([&] { upDown->Step(key == Qt::Key_Up ? btNext : btPrev); });
        return true;
    }
};

void TUpDown::RegisterProperties(TClassBuilder<TUpDown>& b) {
    b.Add("ArrowKeys", &TUpDown::ArrowKeys, &TUpDown::SetArrowKeys).Default(1);
    b.Add("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    b.Add("Increment", &TUpDown::Increment, &TUpDown::SetIncrement).Default(1);
    b.Add("Max", &TUpDown::Max, &TUpDown::SetMax).Default(100);
    b.Add("Min", &TUpDown::Min, &TUpDown::SetMin).Default(0);
    b.Add("Position", &TUpDown::Position, &TUpDown::SetPosition).Default(0);
    b.Add("Thousands", &TUpDown::Thousands, &TUpDown::SetThousands).Default(1);
    b.Add("Wrap", &TUpDown::Wrap, &TUpDown::SetWrap).Default(0);
    b.AddMethod("OnChanging", "TUDChangingEvent");
    b.AddMethod("OnClick", "TUDClickEvent");
}

TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 16, 24);
}

TUpDown::~TUpDown() {
    repeat_.Stop();
    SetAssociate(nullptr);
}

void TUpDown::SetAssociate(TWinControl* edit) {
    if (edit == associate_ || edit == this) return;
    if (associate_) {
        if (QWidget* w = associate_->Widget()) w->removeEventFilter(keyFilter_);
        associate_->RemoveFreeNotification(this);
    }
    delete keyFilter_;
    keyFilter_ = nullptr;
    associate_ = edit;
    if (!associate_) return;
    associate_->FreeNotification(this);
    keyFilter_ = new KeyFilter(this);
    if (QWidget* w = associate_->Widget()) w->installEventFilter(keyFilter_);
    PlaceBesideAssociate();
    ShowInAssociate();
}

void TUpDown::PlaceBesideAssociate() {
    if (!associate_) return;
    if (Parent() != associate_->Parent()) SetParent(associate_->Parent());
    // The spinner takes its width from the edit, so the pair keeps the edit's place.
    const int w = Width();
    const int l = associate_->Left(), t = associate_->Top();
    const int ew = std::max(0, associate_->Width() - w), h = associate_->Height();
    if (alignButton_ == udRight) {
        associate_->SetBounds(l, t, ew, h);
        SetBounds(l + ew, t, w, h);
    } else {
        associate_->SetBounds(l + w, t, ew, h);
        SetBounds(l, t, w, h);
    }
}

void TUpDown::SetMin(int value) {
    min_ = value;
    SetPosition(position_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    SetPosition(position_);
}

void TUpDown::SetPosition(int value) {
    position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    ShowInAssociate();
}

void TUpDown::SetThousands(bool value) {
    thousands_ = value;
    ShowInAssociate();
}

void TUpDown::SetAlignButton(TUDAlignButton value) {
    alignButton_ = value;
    Invalidate();
}

void TUpDown::SetOrientation(TUDOrientation value) {
    orientation_ = value;
    Invalidate();
}

void TUpDown::ShowInAssociate() {
    if (associate_) associate_->SetText(FormatUpDownValue(position_, thousands_));
}

void TUpDown::ReadAssociate() {
    // What the user typed counts; text that is no number leaves the position as it was.
    int typed = 0;
    if (associate_ && ParseUpDownValue(associate_->Text(), typed))
        position_ = std::clamp(typed, std::min(min_, max_), std::max(min_, max_));
}

void TUpDown::Step(TUDBtnType button) {
    ReadAssociate();
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    const long long delta = (button == btNext ? 1LL : -1LL) * increment_;
    long long next = static_cast<long long>(position_) + delta;
    if (next > hi) next = wrap_ ? lo : hi;
    if (next < lo) next = wrap_ ? hi : lo;
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (!allow) return;
    position_ = static_cast<int>(next);
    ShowInAssociate();
    if (OnClick) OnClick(this, button);
}

TUDBtnType TUpDown::ButtonAt(int x, int y) const {
    if (orientation_ == udHorizontal) return x < Width() / 2 ? btPrev : btNext;
    return y < Height() / 2 ? btNext : btPrev;
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    const TUDBtnType b = ButtonAt(x, y);
    pressed_ = b;
    Invalidate();
    Step(b);
    repeat_.Start(kUpDownRepeatDelay, false, [this, b] {
        Step(b);
        repeat_.Start(kUpDownRepeatInterval, true, [this, b] { Step(b); });
    });
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    StopRepeat();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TUpDown::StopRepeat() {
    repeat_.Stop();
    if (pressed_ < 0) return;
    pressed_ = -1;
    Invalidate();
}

void TUpDown::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == associate_) {
        // Its widget goes with it, and the filter with the widget's list.
        associate_ = nullptr;
        delete keyFilter_;
        keyFilter_ = nullptr;
    }
    TCustomControl::Notification(component, operation);
}

void TUpDown::Paint() {
    TCanvas* c = Canvas();
    const bool vertical = orientation_ == udVertical;
    const int w = Width(), h = Height();
    const TRect halves[2] = {vertical ? Rect(0, 0, w, h / 2) : Rect(w / 2, 0, w, h),
                             vertical ? Rect(0, h / 2, w, h) : Rect(0, 0, w / 2, h)};
    for (int i = 0; i < 2; ++i) {
        const TRect& r = halves[i];
        const bool down = pressed_ == i;
        c->Brush().SetStyle(bsSolid);
        c->Brush().SetColor(clBtnFace);
        c->FillRect(r);
        // Raised, or sunken while held.
        c->Pen().SetColor(down ? clBtnShadow : clBtnHighlight);
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right - 1, r.Top);
        c->Pen().SetColor(down ? clBtnHighlight : clBtnShadow);
        c->LineTo(r.Right - 1, r.Bottom - 1);
        c->LineTo(r.Left, r.Bottom - 1);
        // The arrow: a small triangle pointing up/down (right/left), nudged while held.
        const int cx = (r.Left + r.Right) / 2 + (down ? 1 : 0);
        const int cy = (r.Top + r.Bottom) / 2 + (down ? 1 : 0);
        const int a = std::max(1, std::min(r.Width(), r.Height()) / 4);
        const TColor ink = Enabled() ? clBtnText : clGrayText;
        c->Pen().SetColor(ink);
        c->Brush().SetColor(ink);
        const bool next = i == btNext;
        if (vertical)
            c->Polygon(next ? std::vector<TPoint>{{cx - a, cy + a / 2},
                                                  {cx + a, cy + a / 2},
                                                  {cx, cy - a / 2 - 1}}
                            : std::vector<TPoint>{{cx - a, cy - a / 2},
                                                  {cx + a, cy - a / 2},
                                                  {cx, cy + a / 2 + 1}});
        else
            c->Polygon(next ? std::vector<TPoint>{{cx - a / 2, cy - a},
                                                  {cx - a / 2, cy + a},
                                                  {cx + a / 2 + 1, cy}}
                            : std::vector<TPoint>{{cx + a / 2, cy - a},
                                                  {cx + a / 2, cy + a},
                                                  {cx - a / 2 - 1, cy}});
    }
}
