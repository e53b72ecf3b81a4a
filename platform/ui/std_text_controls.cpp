// Labels, edits and memos.

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>

#include "platform/core/properties.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/widget_canvas_p.h"

// ---- TTextLines
// ----------------------------------------------------------------------------------

std::vector<std::string> TTextLines::Split() const {
    std::vector<std::string> lines;
    const std::string text = get_();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

void TTextLines::Join(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    set_(text);
}

int TTextLines::Count() const {
    return static_cast<int>(Split().size());
}

std::string TTextLines::Get(int index) const {
    const auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    return lines[static_cast<std::size_t>(index)];
}

void TTextLines::Put(int index, std::string_view s) {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines[static_cast<std::size_t>(index)] = std::string(s);
    Join(lines);
}

void TTextLines::InsertObject(int index, std::string_view s, TObject*) {
    auto lines = Split();
    if (index < 0 || index > static_cast<int>(lines.size())) IndexError(index);
    lines.insert(lines.begin() + index, std::string(s));
    Join(lines);
}

void TTextLines::Delete(int index) {
    auto lines = Split();
    if (index < 0 || index >= static_cast<int>(lines.size())) IndexError(index);
    lines.erase(lines.begin() + index);
    Join(lines);
}

void TTextLines::Clear() {
    set_("");
}

void TTextLines::SetText(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            t += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            t += text[i];
        }
    }
    if (!t.empty() && t.back() == '\n') t.pop_back();
    set_(t);
}

// ---- TLabel
// --------------------------------------------------------------------------------------

void TLabel::SetBounds(int left, int top, int width, int height) {
    if (AutoSize() && !HasState(csLoading | csReading)) {
        // Measured as AdjustBounds measures: word-wrapped text keeps the width it is given.
        TRect r{0, 0, std::max(1, width), std::max(1, height)};
        DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (WordWrap() ? DT_WORDBREAK : 0u));
        if (!WordWrap()) width = r.Right;
        height = r.Bottom;
    }
    TCustomLabel::SetBounds(left, top, width, height);
}

// ---- TEdit
// ---------------------------------------------------------------------------------------

void TEdit::RegisterProperties(TClassBuilder<TEdit>& b) {
    b.Add("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
    b.Add("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(0);
    b.Add("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(0);
    b.Add("Text", &TEdit::Text, &TEdit::SetText);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &TEdit::OnChange, &TEdit::OnChange);
}

// The line edit of TEdit: the toolkit paints it, then the control may draw over it.
class EditWidget final : public QLineEdit {
public:
    explicit EditWidget(TEdit* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        if (!owner_) return;
        QPainter p(this);
        TWidgetCanvas canvas;
        canvas.SetFont(*owner_->Font());
        canvas.Begin(&p, width(), height());
        SafeCall([&] { owner_->PaintOver(canvas); });
        canvas.End();
    }

private:
    TEdit* owner_;
};

TEdit::~TEdit() {
    if (auto* w = dynamic_cast<EditWidget*>(Widget())) w->Detach();
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    auto* w = new EditWidget(this);
    SetBounds(0, 0, 121, 21);
    AttachWidget(w);
    SetTabStop(true);
    QObject::connect(w, &QLineEdit::textChanged, w, [this] { SafeCall([this] { Change(); }); });
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

std::string TEdit::GetControlText() const {
    const auto* w = static_cast<const QLineEdit*>(Widget());
    return w ? w->text().toStdString() : std::string();
}

void TEdit::SetControlText(const std::string& text) {
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setText(QString::fromStdString(text));
}

void TEdit::SetMaxLength(int value) {
    maxLength_ = std::max(0, value);
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetReadOnly(bool value) {
    const bool changed = value != readOnly_;
    readOnly_ = value;
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setReadOnly(value);
    if (changed) ReadOnlyChanged();
}

void TEdit::SetTextAlignment(TAlignment alignment) {
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setAlignment((alignment == taRightJustify ? Qt::AlignRight
                         : alignment == taCenter     ? Qt::AlignHCenter
                                                     : Qt::AlignLeft) |
                        Qt::AlignVCenter);
}

void TEdit::NonClientBordersChanged() {
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setFrame(NonClientBorders() == TBorderWidths{});
}

TRect TEdit::TextArea() const {
    const auto* w = static_cast<const QLineEdit*>(Widget());
    if (!w) return ClientRect();
    QStyleOptionFrame opt;
    opt.initFrom(w);
    opt.lineWidth =
        w->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect contents = w->style()->subElementRect(QStyle::SE_LineEditContents, &opt, w);
    const QMargins m = w->textMargins();
    // The toolkit keeps two pixels beside the text and one above and below it.
    const QRect r = contents.marginsRemoved(m).adjusted(2, 1, -2, -1);
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void TEdit::SetPasswordChar(char value) {
    passwordChar_ = value;
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SelectAll() {
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->selectAll();
}

// ---- TMemo
// ---------------------------------------------------------------------------------------

void TMemo::RegisterProperties(TClassBuilder<TMemo>& b) {
    b.Add("Lines", &TMemo::LinesProp, &TMemo::SetLines);
    b.Add("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(0);
    b.Add("ScrollBars", TypeInfoScrollStyle(), &TMemo::ScrollBars, &TMemo::SetScrollBars)
        .Default(ssNone);
    b.Add("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap).Default(1);
    b.Add("Text", &TMemo::Text, &TMemo::SetText).Stored(false);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &TMemo::OnChange, &TMemo::OnChange);
}

TMemo::TMemo(TComponent* owner)
    : TWinControl(owner),
      lines_([this] { return GetControlText(); }, [this](const std::string& t) { SetText(t); }) {
    auto* w = new QPlainTextEdit();
    SetBounds(0, 0, 185, 89);
    AttachWidget(w);
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(w->viewport());
    SetTabStop(true);
    ApplyScrollBars();
    QObject::connect(w, &QPlainTextEdit::textChanged, w,
                     [this] { SafeCall([this] { Change(); }); });
}

void TMemo::Change() {
    if (OnChange) OnChange(this);
}

std::string TMemo::GetControlText() const {
    const auto* w = static_cast<const QPlainTextEdit*>(Widget());
    return w ? w->toPlainText().toStdString() : std::string();
}

void TMemo::SetControlText(const std::string& text) {
    if (auto* w = static_cast<QPlainTextEdit*>(Widget())) {
        QString t = QString::fromStdString(text);
        t.replace("\r\n", "\n");
        w->setPlainText(t);
    }
}

void TMemo::SetReadOnly(bool value) {
    readOnly_ = value;
    if (auto* w = static_cast<QPlainTextEdit*>(Widget())) w->setReadOnly(value);
}

void TMemo::SetWordWrap(bool value) {
    wordWrap_ = value;
    ApplyScrollBars();
}

void TMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    ApplyScrollBars();
}

void TMemo::ApplyScrollBars() {
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    if (!w) return;
    const bool h = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    const bool v = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar turns wrapping off, as in the class library.
    w->setLineWrapMode(wordWrap_ && !h ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
