// Labels, edits and memos.

#include <algorithm>
#include <functional>
#include <optional>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include "platform/core/properties.h"
#include "platform/graphics/raster_canvas.h"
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
    b.Add("CharCase", TypeInfoEditCharCase(), &TEdit::CharCase, &TEdit::SetCharCase)
        .Default(ecNormal);
    b.Add("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
    b.Add("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(0);
    b.Add("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(0);
    b.Add("Text", &TEdit::Text, &TEdit::SetText);
    b.Publish("TabStop").Default(1);
    b.Publish("Color").Default(clWindow);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &TEdit::OnChange, &TEdit::OnChange);
}

// Completion of typed text: the candidates of the source feed a list under the edit
// (cmSuggest), and the rest of the first one is appended and selected (cmAppend).
struct TEdit::Completion {
    std::shared_ptr<TCompletionSource> source;
    std::uint32_t modes = 0;
    QPointer<QCompleter> completer;
    QStringListModel* model = nullptr;
    QMetaObject::Connection edited;
    // Sees the keys of the edit and of the open list before anyone else.
    std::unique_ptr<QObject> keys;
    // Deleting letters must not bring back what was just deleted.
    qsizetype lastLength = 0;
    // The entry Tab last walked to in the open list (-1: none yet; the toolkit's own
    // highlight of the best match does not count).
    int walked = -1;
    ~Completion() {
        QObject::disconnect(edited);
        keys.reset();
        delete completer.data();
    }
    // The source's candidates for typed, less those only its common prefix matched.
    std::vector<std::string> Find(const QString& typed) const;
    // Fills the list with found (and the typed text for cmSearch) and shows it, or hides it
    // when there is nothing to show.
    void ShowList(const QString& typed, const std::vector<std::string>& found);
    // A key of the edit or of its list; true: taken.
    bool Key(QLineEdit* edit, const QKeyEvent& e);
};

std::vector<std::string> TEdit::Completion::Find(const QString& typed) const {
    std::vector<std::string> found = source->Candidates(typed.toStdString());
    if (!(modes & cmFilterPrefixes)) return found;
    static const char* const prefixes[] = {"https://www.", "http://www.", "https://", "http://",
                                           "ftp://", "www."};
    std::erase_if(found, [&](const std::string& candidate) {
        const QString c = QString::fromStdString(candidate);
        for (const char* p : prefixes) {
            const QString prefix = QString::fromLatin1(p);
            if (c.startsWith(prefix, Qt::CaseInsensitive) && typed.size() <= prefix.size())
                return true;
        }
        return false;
    });
    return found;
}

void TEdit::Completion::ShowList(const QString& typed, const std::vector<std::string>& found) {
    if (!completer || !model) return;
    QStringList list;
    for (const std::string& f : found)
        list << QString::fromStdString(f);
    if ((modes & cmSearch) && !typed.isEmpty() && !list.contains(typed)) list << typed;
    model->setStringList(list);
    walked = -1;
    if (list.isEmpty())
        completer->popup()->hide();
    else
        completer->complete();
}

bool TEdit::Completion::Key(QLineEdit* edit, const QKeyEvent& e) {
    const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
    const bool listShown = completer && completer->popup()->isVisible();
    if ((modes & cmUseTab) && (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab) &&
        !(mods & ~Qt::KeyboardModifiers(Qt::ShiftModifier))) {
        const bool back = e.key() == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier);
        if (listShown) {
            QAbstractItemView* view = completer->popup();
            const int rows = view->model()->rowCount();
            if (rows == 0) return false;
            const int row = back ? (walked <= 0 ? rows - 1 : walked - 1) : (walked + 1) % rows;
            walked = row;
            const QModelIndex index = view->model()->index(row, 0);
            view->setCurrentIndex(index);
            const QString text = index.data().toString();
            edit->setText(text);
            edit->end(false);
            lastLength = text.size();
            return true;
        }
        // An appended rest is taken: the caret goes behind it.
        if ((modes & cmAppend) && !back && edit->hasSelectedText() &&
            edit->selectionEnd() == edit->text().size()) {
            edit->end(false);
            return true;
        }
        return false;
    }
    if ((modes & cmUpDownDropsList) && !listShown && mods == Qt::NoModifier &&
        (e.key() == Qt::Key_Up || e.key() == Qt::Key_Down) && completer) {
        const QString typed = edit->text();
        const std::vector<std::string> found = Find(typed);
        ShowList(typed, found);
        return completer->popup()->isVisible();
    }
    return false;
}

namespace {

// Hands the key presses of the edit and of its open list to the completion first.
class CompletionKeys final : public QObject {
public:
    CompletionKeys(QLineEdit* edit, std::function<bool(QLineEdit*, const QKeyEvent&)> key)
        : edit_(edit), key_(std::move(key)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !edit_) return QObject::eventFilter(watched, e);
        bool taken = false;
        SafeCall([&] { taken = key_(edit_, *static_cast<QKeyEvent*>(e)); });
        return taken;
    }

private:
    QPointer<QLineEdit> edit_;
    std::function<bool(QLineEdit*, const QKeyEvent&)> key_;
};

} // namespace

namespace {

// Leaves out the edit's own background where the control erased it itself; everything else is
// the application style's.
class EditStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe == PE_PanelLineEdit && w && w->property("lumetraErased").toBool()) {
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt);
                frame && frame->lineWidth > 0)
                QProxyStyle::drawPrimitive(PE_FrameLineEdit, opt, p, w);
            return;
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
};

QStyle* editStyle() {
    static QPointer<EditStyle> style;
    if (!style) {
        style = new EditStyle; // widgets do not own their styles: the application does
        style->setParent(qApp);
    }
    return style;
}

// Which edit command a key stands for, if any.
std::optional<TEditCommand> keyCommand(const QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e->key();
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_X) return ecCut;
        if (key == Qt::Key_C || key == Qt::Key_Insert) return ecCopy;
        if (key == Qt::Key_V) return ecPaste;
        if (key == Qt::Key_Z) return ecUndo;
    }
    if (mods == Qt::ShiftModifier) {
        if (key == Qt::Key_Delete) return ecCut;
        if (key == Qt::Key_Insert) return ecPaste;
    }
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_Cut) return ecCut;
        if (key == Qt::Key_Copy) return ecCopy;
        if (key == Qt::Key_Paste) return ecPaste;
        if (key == Qt::Key_Undo) return ecUndo;
    }
    return std::nullopt;
}

} // namespace

namespace {

// Holds an edit's text in one letter case: the line edit lets a validator rewrite what is
// typed or pasted.
class CaseValidator final : public QValidator {
public:
    CaseValidator(QObject* parent, TEditCharCase charCase)
        : QValidator(parent), charCase_(charCase) {}
    State validate(QString& input, int&) const override {
        input = Convert(input, charCase_);
        return Acceptable;
    }
    static QString Convert(const QString& text, TEditCharCase charCase) {
        return charCase == ecUpperCase   ? text.toUpper()
               : charCase == ecLowerCase ? text.toLower()
                                         : text;
    }

private:
    TEditCharCase charCase_;
};

} // namespace

// The line edit of TEdit: the toolkit paints it, then the control may draw over it. Clipboard
// and undo keys and the context menu's entries go through the control's EditCommand.
class EditWidget final : public QLineEdit {
public:
    explicit EditWidget(TEdit* owner) : owner_(owner) { setStyle(editStyle()); }
    void Detach() { owner_ = nullptr; }

protected:
    bool event(QEvent* e) override {
        // Our commands must reach keyPressEvent, not the toolkit's shortcut handling.
        if (e->type() == QEvent::ShortcutOverride && keyCommand(static_cast<QKeyEvent*>(e))) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (owner_) {
            if (auto command = keyCommand(e)) {
                SafeCall([&] { owner_->EditCommand(*command); });
                e->accept();
                return;
            }
            // The edit has no redo of its own: undo undoes the last undo.
            if (e->matches(QKeySequence::Redo)) {
                e->accept();
                return;
            }
        }
        QLineEdit::keyPressEvent(e);
    }
    // The toolkit's standard menu calls its own slots; ours offers the same entries through
    // the control's commands.
    void contextMenuEvent(QContextMenuEvent* e) override {
        if (!owner_) return QLineEdit::contextMenuEvent(e);
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool editable = !isReadOnly();
        const bool selected = hasSelectedText() && echoMode() == QLineEdit::Normal;
        QPointer<EditWidget> self(this);
        const auto add = [&](const char* name, const QString& text, const QKeySequence& keys,
                             bool enabled, std::function<void()> run) {
            QAction* action =
                menu->addAction(keys.isEmpty() ? text
                                               : text + QLatin1Char('\t') +
                                                     keys.toString(QKeySequence::NativeText));
            action->setObjectName(QLatin1String(name));
            action->setEnabled(enabled);
            QObject::connect(action, &QAction::triggered, this, [self, run] {
                if (self && self->owner_) SafeCall(run);
            });
        };
        const auto command = [this](TEditCommand c) {
            return [this, c] { owner_->EditCommand(c); };
        };
        add("edit-undo", QLineEdit::tr("&Undo"), QKeySequence::Undo, editable && isUndoAvailable(),
            command(ecUndo));
        menu->addSeparator();
        add("edit-cut", QLineEdit::tr("Cu&t"), QKeySequence::Cut, editable && selected,
            command(ecCut));
        add("edit-copy", QLineEdit::tr("&Copy"), QKeySequence::Copy, selected, command(ecCopy));
        add("edit-paste", QLineEdit::tr("&Paste"), QKeySequence::Paste,
            editable && !QGuiApplication::clipboard()->text().isEmpty(), command(ecPaste));
        add("edit-delete", QLineEdit::tr("Delete"), {}, editable && hasSelectedText(),
            command(ecClear));
        menu->addSeparator();
        add("select-all", QLineEdit::tr("Select All"), QKeySequence::SelectAll,
            !text().isEmpty() && selectedText() != text(), [this] { selectAll(); });
        menu->popup(e->globalPos());
    }
    void paintEvent(QPaintEvent* e) override {
        if (!owner_) return QLineEdit::paintEvent(e);
        bool erased = false;
        {
            QPainter p(this);
            TWidgetCanvas canvas;
            canvas.SetFont(*owner_->Font());
            canvas.Begin(&p, width(), height());
            SafeCall([&] { erased = owner_->EraseBackground(canvas); });
            canvas.End();
        }
        // A property, not the palette: a palette change would repaint, and repaint again.
        setProperty("lumetraErased", erased);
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
    completion_.reset();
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
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setText(CaseValidator::Convert(QString::fromStdString(text), charCase_));
}

void TEdit::SetCharCase(TEditCharCase value) {
    if (value == charCase_) return;
    charCase_ = value;
    auto* w = static_cast<QLineEdit*>(Widget());
    if (!w) return;
    const QValidator* old = w->validator();
    w->setValidator(value == ecNormal ? nullptr : new CaseValidator(w, value));
    delete old;
    const QString converted = CaseValidator::Convert(w->text(), value);
    if (converted != w->text()) w->setText(converted);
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

// Selections are counted in code points, as the text's users count them; the toolkit counts
// UTF-16 units.
namespace {

int unitsToPoints(const QString& text, int units) {
    units = std::clamp(units, 0, static_cast<int>(text.size()));
    return static_cast<int>(text.left(units).toUcs4().size());
}

int pointsToUnits(const QString& text, int points) {
    int units = 0;
    for (int i = 0; i < points && units < text.size(); ++i)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

} // namespace

int TEdit::SelStart() const {
    const auto* w = static_cast<const QLineEdit*>(Widget());
    if (!w) return 0;
    const int start = w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
    return unitsToPoints(w->text(), start);
}

void TEdit::SetSelStart(int value) {
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setCursorPosition(pointsToUnits(w->text(), std::max(0, value)));
}

int TEdit::SelLength() const {
    const auto* w = static_cast<const QLineEdit*>(Widget());
    if (!w || !w->hasSelectedText()) return 0;
    const int start = w->selectionStart();
    return unitsToPoints(w->text(), start + w->selectionLength()) - unitsToPoints(w->text(), start);
}

void TEdit::SetSelLength(int value) {
    auto* w = static_cast<QLineEdit*>(Widget());
    if (!w) return;
    const QString text = w->text();
    const int startPoints = SelStart();
    const int start = pointsToUnits(text, startPoints);
    const int end = pointsToUnits(text, startPoints + std::max(0, value));
    if (end > start)
        w->setSelection(start, end - start);
    else
        w->setCursorPosition(start);
}

std::string TEdit::SelText() const {
    const auto* w = static_cast<const QLineEdit*>(Widget());
    return w ? w->selectedText().toStdString() : std::string();
}

void TEdit::SetSelText(const std::string& value) {
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->insert(QString::fromStdString(value));
}

void TEdit::CutToClipboard() {
    EditCommand(ecCut);
}

void TEdit::CopyToClipboard() {
    EditCommand(ecCopy);
}

void TEdit::PasteFromClipboard() {
    EditCommand(ecPaste);
}

void TEdit::ClearSelection() {
    EditCommand(ecClear);
}

void TEdit::Undo() {
    EditCommand(ecUndo);
}

bool TEdit::EditCommand(TEditCommand command) {
    auto* w = static_cast<QLineEdit*>(Widget());
    if (!w) return false;
    if (command != ecCopy && readOnly_) return false;
    switch (command) {
    case ecCut:
        if (!w->hasSelectedText() || passwordChar_) return false;
        w->cut();
        return true;
    case ecCopy:
        if (!w->hasSelectedText() || passwordChar_) return false;
        w->copy();
        return true;
    case ecPaste: {
        // A single-line edit takes the clipboard's first line only.
        QString clip = QGuiApplication::clipboard()->text();
        const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineEnd >= 0) clip.truncate(lineEnd);
        if (clip.isEmpty() && !w->hasSelectedText()) return false;
        w->insert(clip);
        return true;
    }
    case ecClear:
        if (!w->hasSelectedText()) return false;
        w->del();
        return true;
    case ecUndo:
        if (!w->isUndoAvailable()) return false;
        w->undo();
        return true;
    }
    return false;
}

void TEdit::SetTextMargins(int left, int top, int right) {
    if (auto* w = static_cast<QLineEdit*>(Widget()))
        w->setTextMargins(std::max(0, left), std::max(0, top), std::max(0, right), 0);
}

void TEdit::SetCompletion(std::shared_ptr<TCompletionSource> source, std::uint32_t modes) {
    auto* w = static_cast<QLineEdit*>(Widget());
    completion_.reset();
    if (!w || !source || !(modes & (cmSuggest | cmAppend))) return;
    completion_ = std::make_unique<Completion>();
    completion_->source = std::move(source);
    completion_->modes = modes;
    if (modes & cmSuggest) {
        auto* c = new QCompleter(w);
        completion_->model = new QStringListModel(c);
        c->setModel(completion_->model);
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        c->setWidget(w);
        QObject::connect(c, qOverload<const QString&>(&QCompleter::activated), w,
                         [w](const QString& text) {
                             w->setText(text);
                             w->end(false);
                         });
        c->popup()->setLayoutDirection((modes & cmRightToLeft) ? Qt::RightToLeft
                                                               : Qt::LeftToRight);
        completion_->completer = c;
    }
    if (modes & (cmUseTab | cmUpDownDropsList)) {
        Completion* cp = completion_.get();
        completion_->keys = std::make_unique<CompletionKeys>(
            w, [cp](QLineEdit* edit, const QKeyEvent& e) { return cp->Key(edit, e); });
        // Installed last, so it sees the keys before the control and the list's own handling.
        w->installEventFilter(completion_->keys.get());
        if (completion_->completer)
            completion_->completer->popup()->installEventFilter(completion_->keys.get());
    }
    // Typed text only: setting Text from code completes nothing.
    completion_->lastLength = w->text().size();
    completion_->edited =
        QObject::connect(w, &QLineEdit::textEdited, w, [this, w](const QString& typed) {
            SafeCall([&] {
                if (!completion_) return;
                Completion& cp = *completion_;
                std::vector<std::string> found;
                if (!typed.isEmpty()) found = cp.Find(typed);
                const bool grew = typed.size() > cp.lastLength;
                cp.lastLength = typed.size();
                if ((cp.modes & cmAppend) && grew && !found.empty() &&
                    w->cursorPosition() == typed.size()) {
                    const QString first = QString::fromStdString(found.front());
                    if (first.size() > typed.size() &&
                        first.startsWith(typed, Qt::CaseInsensitive)) {
                        // The typed letters stay as typed; the rest is offered.
                        w->setText(typed + first.mid(typed.size()));
                        w->setSelection(static_cast<int>(typed.size()),
                                        static_cast<int>(first.size() - typed.size()));
                    }
                }
                cp.ShowList(typed, found);
            });
        });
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

void TMemo::SetBorderStyle(TFormBorderStyle value) {
    borderStyle_ = value;
    if (auto* w = static_cast<QPlainTextEdit*>(Widget()))
        w->setFrameStyle(value == bsNone ? QFrame::NoFrame
                                         : (QFrame::StyledPanel | QFrame::Sunken));
}

void TMemo::SelectAll() {
    if (auto* w = static_cast<QPlainTextEdit*>(Widget())) w->selectAll();
}

int TMemo::SelLength() const {
    const auto* w = static_cast<const QPlainTextEdit*>(Widget());
    if (!w) return 0;
    const QTextCursor c = w->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

int TMemo::SelStart() const {
    const auto* w = static_cast<const QPlainTextEdit*>(Widget());
    if (!w) return 0;
    return unitsToPoints(w->toPlainText(), w->textCursor().selectionStart());
}

void TMemo::SetSelStart(int value) {
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    if (!w) return;
    QTextCursor c = w->textCursor();
    c.setPosition(pointsToUnits(w->toPlainText(), std::max(0, value)));
    w->setTextCursor(c);
    w->ensureCursorVisible();
}

void TMemo::SetSelText(const std::string& value) {
    if (auto* w = static_cast<QPlainTextEdit*>(Widget()))
        w->insertPlainText(QString::fromStdString(value).replace("\r\n", "\n"));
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

// ---- TPaintedGraphicControl
// ------------------------------------------------------------------------

namespace {

class PaintedGraphicWidget final : public QWidget {
public:
    explicit PaintedGraphicWidget(TPaintedGraphicControl* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!owner_) return;
        QPainter p(this);
        TWidgetCanvas canvas;
        canvas.Begin(&p, width(), height());
        SafeCall([&] { owner_->PaintNow(canvas); });
        canvas.End();
    }

private:
    TPaintedGraphicControl* owner_;
};

} // namespace

TPaintedGraphicControl::TPaintedGraphicControl(TComponent* owner) : TGraphicControl(owner) {
    auto* w = new PaintedGraphicWidget(this);
    w->setAttribute(Qt::WA_OpaquePaintEvent, true);
    SetBounds(0, 0, 23, 22);
    AttachWidget(w);
}

TPaintedGraphicControl::~TPaintedGraphicControl() {
    if (auto* w = dynamic_cast<PaintedGraphicWidget*>(Widget())) w->Detach();
}

TCanvas* TPaintedGraphicControl::Canvas() const {
    if (paintCanvas_) return paintCanvas_;
    if (!measureCanvas_) measureCanvas_ = MakeMeasuringCanvas(96);
    measureCanvas_->SetFont(*Font());
    return measureCanvas_.get();
}

void TPaintedGraphicControl::PaintNow(TCanvas& canvas) {
    struct Scope {
        TCanvas*& slot;
        ~Scope() { slot = nullptr; }
    } scope{paintCanvas_};
    paintCanvas_ = &canvas;
    canvas.SetFont(*Font());
    Paint();
}

void TPaintedGraphicControl::Paint() {
    if (opaque_) {
        TCanvas& canvas = *Canvas();
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(ClientRect());
    }
    if (OnPaint) OnPaint(this);
}

void TPaintedGraphicControl::SetOpaquePaint(bool value) {
    if (opaque_ == value) return;
    opaque_ = value;
    if (QWidget* w = Widget()) {
        w->setAttribute(Qt::WA_OpaquePaintEvent, value);
        if (!value) w->setAutoFillBackground(false);
    }
    Invalidate();
}
