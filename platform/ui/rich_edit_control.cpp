#include "platform/ui/rich_edit_control.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/richedit/rich_document.h"
#include "platform/richedit/rich_document_p.h"
#include "platform/ui/application.h"
#include "platform/ui/control_p.h"
#include "platform/ui/widget_canvas_p.h"

namespace {

// Pictures and objects in the editor, drawn as the document's own layout draws them. The text
// layout finds a handler through the interface cast, which a plain QObject answers here.
class ObjectPainter final : public QObject, public QTextObjectInterface {
public:
    explicit ObjectPainter(const TRichDocument::Impl& doc, QObject* parent)
        : QObject(parent), doc_(doc) {}

    void* qt_metacast(const char* name) override {
        if (name && std::strcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
            return static_cast<QTextObjectInterface*>(this);
        return QObject::qt_metacast(name);
    }

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
        const auto [w, h] = richdoc::ObjectTwips(doc_, pictureOf(format), objectOf(format));
        return QSizeF(std::max(1, richdoc::ViewPixels(w)), std::max(1, richdoc::ViewPixels(h)));
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        const QRect r = rect.toRect();
        painter->save();
        TWidgetCanvas canvas;
        canvas.Begin(painter, r.right() + 1, r.bottom() + 1);
        richdoc::DrawObject(canvas, doc_, pictureOf(format), objectOf(format),
                            {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, richdoc::ViewDpi());
        canvas.End();
        painter->restore();
    }

private:
    static int pictureOf(const QTextFormat& f) {
        return f.hasProperty(richdoc::kPicture) ? f.intProperty(richdoc::kPicture) : -1;
    }
    static int objectOf(const QTextFormat& f) {
        return f.hasProperty(richdoc::kObject) ? f.intProperty(richdoc::kObject) : -1;
    }
    const TRichDocument::Impl& doc_;
};

// One display line: its first position, its length and its top in document pixels.
struct DisplayLine {
    int start = 0;
    int length = 0;
    qreal top = 0;
};

std::vector<DisplayLine> displayLines(QTextDocument* doc, bool laidOut) {
    std::vector<DisplayLine> lines;
    QAbstractTextDocumentLayout* layout = laidOut ? doc->documentLayout() : nullptr;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* text = b.layout();
        const qreal blockTop = layout ? layout->blockBoundingRect(b).top() : 0;
        if (!layout || !text || text->lineCount() == 0) {
            lines.push_back({b.position(), b.length() - 1, blockTop});
            continue;
        }
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            int length = line.textLength();
            // The paragraph's last line does not count its mark.
            if (i == text->lineCount() - 1) length = b.length() - 1 - line.textStart();
            lines.push_back(
                {b.position() + line.textStart(), std::max(0, length), blockTop + line.y()});
        }
    }
    return lines;
}

// The document laid out as it prints: every paragraph's lines end where the document's own
// layout ends them at the reference device, at its indents and heights; the toolkit only
// places the glyphs of each line (at the screen's advances) and its tabs, at the printed stops.
// Carets, selections and hit tests work on these lines as on the toolkit's own.
class PrintedDocumentLayout final : public QAbstractTextDocumentLayout {
public:
    PrintedDocumentLayout(QTextDocument* doc, const TRichDocument::Impl& impl,
                          const TRichEditControl::TPrintedLayout& printed)
        : QAbstractTextDocumentLayout(doc), impl_(impl), printed_(printed) {}

    void draw(QPainter* painter, const PaintContext& context) override {
        const QRectF clip = context.clip;
        const QVariant width = property("cursorWidth");
        const int cursorWidth = width.isValid() ? width.toInt() : 1;
        painter->save();
        painter->setPen(context.palette.color(QPalette::Text));
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            QTextLayout* tl = b.layout();
            if (!tl) continue;
            const QRectF r = blockBoundingRect(b);
            if (clip.isValid() && (r.bottom() < clip.top() || r.top() > clip.bottom())) continue;
            const int start = b.position(), end = b.position() + b.length();
            QList<QTextLayout::FormatRange> ranges;
            for (const Selection& sel : context.selections) {
                const int from = std::max(sel.cursor.selectionStart(), start);
                const int to = std::min(sel.cursor.selectionEnd(), end);
                if (from >= to) continue;
                QTextLayout::FormatRange fr;
                fr.start = from - start;
                fr.length = to - from;
                fr.format = sel.format;
                ranges.append(fr);
            }
            tl->draw(painter, QPointF(0, 0), ranges, clip);
            drawBullet(painter, b);
            if (context.cursorPosition >= start && context.cursorPosition < end)
                tl->drawCursor(painter, QPointF(0, 0), context.cursorPosition - start, cursorWidth);
        }
        painter->restore();
    }

    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override {
        QTextBlock hit = document()->begin();
        for (QTextBlock b = hit; b.isValid(); b = b.next()) {
            if (blockBoundingRect(b).top() > point.y()) break;
            hit = b;
        }
        const QTextLayout* tl = hit.layout();
        if (!tl || tl->lineCount() == 0) return accuracy == Qt::ExactHit ? -1 : hit.position();
        const QPointF local = point - tl->position();
        QTextLine line = tl->lineAt(0);
        for (int i = 1; i < tl->lineCount(); ++i)
            if (tl->lineAt(i).y() <= local.y()) line = tl->lineAt(i);
        if (accuracy == Qt::ExactHit && !line.naturalTextRect().contains(local)) return -1;
        return hit.position() + line.xToCursor(local.x());
    }

    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return size_; }
    QRectF frameBoundingRect(QTextFrame*) const override { return QRectF(QPointF(0, 0), size_); }

    QRectF blockBoundingRect(const QTextBlock& block) const override {
        const int n = block.blockNumber();
        if (n < 0 || n >= static_cast<int>(blocks_.size())) return {};
        return blocks_[static_cast<std::size_t>(n)].rect;
    }

protected:
    void documentChanged(int, int, int) override {
        const QSizeF before = size_;
        Relayout();
        if (size_ != before) emit documentSizeChanged(size_);
        emit update(QRectF(0, 0, 1e9, 1e9));
    }

private:
    struct Shown {
        QRectF rect;
        qreal bullet = -1; // the bullet's left edge on the first line, or none
    };

    void Relayout() {
        const qreal fx = static_cast<qreal>(richdoc::ViewDpi()) / std::max(1, printed_.DpiX);
        const qreal fy = static_cast<qreal>(richdoc::ViewDpi()) / std::max(1, printed_.DpiY);
        const qreal width = richdoc::ViewPixels(printed_.WidthTwips);
        blocks_.clear();
        std::int64_t y = 0; // reference pixels
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            const richdoc::PrintedParagraph p =
                richdoc::PrintedLines(impl_, b, printed_.WidthTwips, printed_.DpiX, printed_.DpiY);
            y += p.spaceBefore;
            QTextLayout* tl = b.layout();
            QTextOption option = document()->defaultTextOption();
            // Lines are aligned here, by their text's width: the toolkit's lines are as wide as
            // the text they are given, however wide the toolkit measures it.
            const Qt::Alignment align = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            option.setAlignment(Qt::AlignLeft);
            option.setWrapMode(QTextOption::WrapAnywhere);
            QList<QTextOption::Tab> tabs;
            for (int stop : p.tabStops)
                tabs.append(QTextOption::Tab(stop * fx, QTextOption::LeftTab));
            option.setTabs(tabs);
            option.setTabStopDistance(p.defaultTab * fx);
            tl->setTextOption(option);
            tl->setPosition(QPointF(0, std::round(y * fy)));
            Shown shown;
            tl->beginLayout();
            std::int64_t bottom = 0;
            for (const richdoc::PrintedLine& pl : p.lines) {
                QTextLine line = tl->createLine();
                if (!line.isValid()) break;
                line.setLeadingIncluded(false);
                const qreal left = std::round(pl.left * fx);
                const qreal top = std::round(pl.top * fy);
                // Tabs count from the text's left edge: the line stands there while it is
                // filled. Every unit counts as a place to break (the report breaks words too
                // long for a line), and no width cuts the line short.
                line.setPosition(QPointF(left, top));
                fill(line, pl.to - pl.from);
                const qreal slack = std::max<qreal>(0, std::round(p.rightEdge * fx) - left -
                                                           line.naturalTextWidth());
                const qreal shift = align & Qt::AlignRight     ? slack
                                    : align & Qt::AlignHCenter ? std::round(slack / 2)
                                                               : 0;
                line.setPosition(QPointF(left + shift, top));
                if (pl.bullet >= 0) shown.bullet = std::round(pl.bullet * fx);
                bottom = pl.top + pl.height;
            }
            tl->endLayout();
            const qreal top = tl->position().y();
            shown.rect =
                QRectF(0, top, width, std::max<qreal>(1, std::round((y + bottom) * fy) - top));
            blocks_.push_back(shown);
            y += bottom + p.spaceAfter;
        }
        size_ = QSizeF(width, std::round(y * fy));
    }

    // The toolkit fills a line up to a count of glyphs, which tabs and clusters can make
    // differ from the count of units: the count is moved until the line holds the units.
    static void fill(QTextLine& line, int units) {
        int glyphs = units;
        line.setNumColumns(glyphs);
        for (int guard = 0; guard < 256 && line.textLength() != units; ++guard) {
            const int step = units - line.textLength();
            if (step < 0 && glyphs <= 1) break;
            glyphs = std::max(1, glyphs + step);
            line.setNumColumns(glyphs);
            if (step > 0 && line.textLength() < units && glyphs > 4 * units + 64) break;
        }
    }

    void drawBullet(QPainter* painter, const QTextBlock& b) const {
        const int n = b.blockNumber();
        if (n < 0 || n >= static_cast<int>(blocks_.size())) return;
        const qreal x = blocks_[static_cast<std::size_t>(n)].bullet;
        const QTextLayout* tl = b.layout();
        if (x < 0 || !tl || tl->lineCount() == 0) return;
        // In the face and size of the paragraph's first character, as printed.
        const QTextCharFormat format =
            b.begin() != b.end() ? b.begin().fragment().charFormat() : b.charFormat();
        painter->save();
        painter->setFont(format.font().resolve(document()->defaultFont()));
        const QTextLine first = tl->lineAt(0);
        painter->drawText(QPointF(x, tl->position().y() + first.y() + first.ascent()),
                          QString(QChar(0x2022)));
        painter->restore();
    }

    const TRichDocument::Impl& impl_;
    TRichEditControl::TPrintedLayout printed_;
    std::vector<Shown> blocks_;
    QSizeF size_;
};

bool printable(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isPrint() && !c.isSurrogate()) return false;
    return true;
}

} // namespace

// The toolkit's editor over the document's own text document. Its editing is switched off:
// it keeps caret and selection, and hands every change to the control.
class TRichEditControl::Editor final : public QTextEdit {
public:
    explicit Editor(TRichEditControl* owner)
        : owner_(owner), impl_(owner->Document().Internals()),
          objects_(new ObjectPainter(impl_, this)), detached_(new QTextDocument(this)) {
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setAcceptDrops(false);
        setUndoRedoEnabled(false);
        Show(impl_.doc.get());
        impl_.documentReplacing = [this](QTextDocument* doc) { Show(doc); };
        connect(this, &QTextEdit::cursorPositionChanged, this, [this] { PushSelection(); });
        connect(this, &QTextEdit::selectionChanged, this, [this] { PushSelection(); });
    }

    // The control goes: the editor lets go of its document first.
    void Detach() {
        impl_.documentReplacing = nullptr;
        following_ = true;
        setDocument(detached_);
    }

    // The document's selection, shown.
    void Follow() {
        const QTextCursor c = textCursor();
        const int start = std::min(impl_.selStart, impl_.selEnd);
        const int end = std::max(impl_.selStart, impl_.selEnd);
        if (c.selectionStart() != start || c.selectionEnd() != end) {
            QTextCursor n(document());
            n.setPosition(std::clamp(start, 0, impl_.Length()));
            n.setPosition(std::clamp(end, 0, impl_.Length()), QTextCursor::KeepAnchor);
            following_ = true;
            setTextCursor(n);
            following_ = false;
        }
        ApplyDefaultFont();
    }

    void SetMargins(const TRect& m) {
        margins_ = m;
        const int bar = selectionBar_ ? TRichEditControl::SelectionBarWidth : 0;
        setViewportMargins(m.Left + bar, m.Top, m.Right, m.Bottom);
    }

    void SetPrinted(const TRichEditControl::TPrintedLayout& printed) {
        printed_ = printed;
        SetView(view_);
        // The toolkit's editor follows a document's layout only as it takes the document.
        QTextDocument* doc = document();
        following_ = true;
        setDocument(detached_);
        following_ = false;
        Show(doc);
        Follow();
    }

    bool Printed() const { return printed_.WidthTwips > 0; }

    int TextLeft() const {
        const int margin = Printed() ? 0 : static_cast<int>(document()->documentMargin());
        return viewport()->mapTo(this, QPoint(0, 0)).x() - horizontalScrollBar()->value() + margin;
    }

    void SetView(const TRichEditControl::TEditorView& v) {
        view_ = v;
        selectionBar_ = v.SelectionBar;
        autoWordSelection_ = v.AutoWordSelection;
        SetMargins(margins_);
        const bool vertical = v.ScrollBars == ssVertical || v.ScrollBars == ssBoth;
        // Wrapped text never needs to scroll sideways.
        const bool horizontal =
            (!v.WordWrap || Printed()) && (v.ScrollBars == ssHorizontal || v.ScrollBars == ssBoth);
        const Qt::ScrollBarPolicy shown =
            v.HideScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
        setVerticalScrollBarPolicy(vertical ? shown : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(horizontal ? shown : Qt::ScrollBarAlwaysOff);
        if (Printed()) {
            setLineWrapMode(QTextEdit::FixedPixelWidth);
            setLineWrapColumnOrWidth(std::max(1, richdoc::ViewPixels(printed_.WidthTwips)));
        } else {
            setLineWrapMode(v.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        }
        // Without focus the selection is drawn in the inactive colours: those of plain text
        // when it hides.
        QPalette p = palette();
        const QPalette active = QPalette();
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   v.HideSelection ? p.color(QPalette::Inactive, QPalette::Base)
                                   : active.color(QPalette::Inactive, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   v.HideSelection ? p.color(QPalette::Inactive, QPalette::Text)
                                   : active.color(QPalette::Inactive, QPalette::HighlightedText));
        setPalette(p);
    }

protected:
    // Presses in the selection bar reach the editor itself, outside its viewport; the moves of
    // a drag that began there follow them.
    bool event(QEvent* e) override {
        if (auto* m = mouseEventOf(e)) {
            const QPoint p = viewport()->mapFrom(this, m->position().toPoint());
            if (BarMouse(e->type(), *m, p)) return true;
        }
        return QTextEdit::event(e);
    }

    bool viewportEvent(QEvent* e) override {
        if (auto* m = mouseEventOf(e))
            if (BarMouse(e->type(), *m, m->position().toPoint())) return true;
        return QTextEdit::viewportEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override {
        QTextEdit::mousePressEvent(e);
        wordAnchor_ = e->button() == Qt::LeftButton ? textCursor().anchor() : -1;
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The toolkit drags by words after a double click already.
        wordAnchor_ = -1;
        QTextEdit::mouseDoubleClickEvent(e);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        QTextEdit::mouseMoveEvent(e);
        if (autoWordSelection_ && wordAnchor_ >= 0 && (e->buttons() & Qt::LeftButton))
            SnapToWords();
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        QTextEdit::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) wordAnchor_ = -1;
    }

    void keyPressEvent(QKeyEvent* e) override {
        static constexpr std::pair<QKeySequence::StandardKey, TRichEditorAction> actions[] = {
            {QKeySequence::Undo, eaUndo},   {QKeySequence::Redo, eaRedo},
            {QKeySequence::Cut, eaCut},     {QKeySequence::Copy, eaCopy},
            {QKeySequence::Paste, eaPaste},
        };
        for (const auto& [key, action] : actions) {
            if (e->matches(key)) {
                SafeCall([&, action = action] { owner_->EditorAction(action); });
                return;
            }
        }
        static constexpr std::pair<QKeySequence::StandardKey, QTextCursor::MoveOperation>
            deletions[] = {
                {QKeySequence::DeleteStartOfWord, QTextCursor::PreviousWord},
                {QKeySequence::DeleteEndOfWord, QTextCursor::NextWord},
                {QKeySequence::DeleteEndOfLine, QTextCursor::EndOfBlock},
            };
        for (const auto& [key, move] : deletions)
            if (e->matches(key)) return Delete(move);
        const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        switch (e->key()) {
        case Qt::Key_Backspace:
            return Delete(QTextCursor::PreviousCharacter);
        case Qt::Key_Delete:
            return Delete(QTextCursor::NextCharacter);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Input(u"\r");
        case Qt::Key_Tab:
            // Tab moves the focus before it gets here; Ctrl+Tab types one, as in a dialog's
            // multi-line edits.
            if (!(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) return Input(u"\t");
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QTextEdit::keyPressEvent(e);
            return;
        default:
            break;
        }
        if (e->matches(QKeySequence::SelectAll)) {
            QTextEdit::keyPressEvent(e);
            return;
        }
        if (!command && printable(e->text())) {
            const QString text = e->text();
            return Input(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
        }
        e->ignore();
    }

    void inputMethodEvent(QInputMethodEvent* e) override {
        // Only what the input method commits enters the text; its composition stays with it.
        const QString text = e->commitString();
        if (!text.isEmpty())
            Input(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                      static_cast<std::size_t>(text.size())));
        e->accept();
    }

    void contextMenuEvent(QContextMenuEvent* e) override {
        // The control's own menu, if any, has been offered already; the toolkit's is not.
        e->accept();
    }

    void changeEvent(QEvent* e) override {
        QTextEdit::changeEvent(e);
        // The widget's font is the toolkit's idea of a default, which it has just put on the
        // document; the document keeps its own.
        if (e->type() == QEvent::FontChange) {
            shownFont_.reset();
            ApplyDefaultFont();
        }
    }

private:
    static QMouseEvent* mouseEventOf(QEvent* e) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return static_cast<QMouseEvent*>(e);
        default:
            return nullptr;
        }
    }

    // The display line at a height of the viewport: its first position and the first one of
    // the next line, so that the last line of a paragraph takes the paragraph mark along.
    std::pair<int, int> LineAt(int y) const {
        const auto lines = displayLines(document(), true);
        const qreal top = y + verticalScrollBar()->value();
        std::size_t i = 0;
        while (i + 1 < lines.size() && lines[i + 1].top <= top)
            ++i;
        const int length = impl_.Length();
        if (lines.empty()) return {0, 0};
        const int end = i + 1 < lines.size() ? lines[i + 1].start : length;
        return {std::min(lines[i].start, length), std::min(end, length)};
    }

    std::pair<int, int> ParagraphAt(int y) const {
        const QTextBlock b = document()->findBlock(LineAt(y).first);
        const int length = impl_.Length();
        return {std::min(b.position(), length), std::min(b.position() + b.length(), length)};
    }

    void SelectFromBar(int start, int end) {
        SafeCall([&] { owner_->Document().SetSelection(start, end); });
    }

    // A mouse event in the selection bar, or of a drag that began there; false for the others.
    bool BarMouse(QEvent::Type type, const QMouseEvent& m, QPoint p) {
        if (type == QEvent::MouseMove) {
            if (barAnchor_.first < 0) return false;
            if (m.buttons() & Qt::LeftButton) {
                const auto line = LineAt(p.y());
                SelectFromBar(std::min(barAnchor_.first, line.first),
                              std::max(barAnchor_.second, line.second));
            }
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            if (barAnchor_.first < 0) return false;
            if (m.button() == Qt::LeftButton) barAnchor_ = {-1, -1};
            return true;
        }
        if (!selectionBar_ || p.x() >= 0 || p.x() < -TRichEditControl::SelectionBarWidth ||
            m.button() != Qt::LeftButton)
            return false;
        if (!hasFocus()) setFocus(Qt::MouseFocusReason);
        if (m.modifiers() & Qt::ControlModifier) {
            SelectFromBar(0, -1);
            return true;
        }
        const auto range = type == QEvent::MouseButtonDblClick ? ParagraphAt(p.y()) : LineAt(p.y());
        barAnchor_ = range;
        SelectFromBar(range.first, range.second);
        return true;
    }

    // The drag's selection grows by whole words once it leaves the word it began in.
    void SnapToWords() {
        const auto wordAround = [this](int position) {
            QTextCursor w(document());
            w.setPosition(std::clamp(position, 0, impl_.Length()));
            w.select(QTextCursor::WordUnderCursor);
            return w.hasSelection() ? std::pair{w.selectionStart(), w.selectionEnd()}
                                    : std::pair{position, position};
        };
        const int caret = textCursor().position();
        const auto first = wordAround(wordAnchor_);
        int anchor = wordAnchor_, moving = caret;
        if (caret > first.second) {
            anchor = first.first;
            moving = std::max(caret, wordAround(caret).second);
        } else if (caret < first.first) {
            anchor = first.second;
            moving = std::min(caret, wordAround(caret).first);
        }
        const QTextCursor c = textCursor();
        if (c.anchor() == anchor && c.position() == moving) return;
        QTextCursor n(document());
        n.setPosition(anchor);
        n.setPosition(moving, QTextCursor::KeepAnchor);
        setTextCursor(n);
    }

    void Show(QTextDocument* doc) {
        following_ = true;
        // The document takes the layout over and drops the one it had (the toolkit's own
        // comes back by itself when none is set).
        if (Printed())
            doc->setDocumentLayout(new PrintedDocumentLayout(doc, impl_, printed_));
        else if (dynamic_cast<PrintedDocumentLayout*>(doc->documentLayout()))
            doc->setDocumentLayout(nullptr);
        setDocument(doc);
        doc->setUndoRedoEnabled(false);
        richdoc::ShowParaFormats(*doc);
        // Pictures are image objects to the layout; they come from the document's own table.
        doc->documentLayout()->registerHandler(QTextFormat::ImageObject, objects_);
        doc->documentLayout()->registerHandler(richdoc::kObjectType, objects_);
        shownFont_.reset();
        ApplyDefaultFont();
        following_ = false;
    }

    void ApplyDefaultFont() {
        QTextCharFormat f;
        richdoc::ApplyCharFormat(f, impl_.defaultFormat, impl_.defaultFormat.Mask);
        const QFont font = f.font();
        if (shownFont_ && *shownFont_ == font) return;
        shownFont_ = font;
        document()->setDefaultFont(font);
    }

    // The editor's selection becomes the document's.
    void PushSelection() {
        if (following_) return;
        const QTextCursor c = textCursor();
        if (c.selectionStart() == std::min(impl_.selStart, impl_.selEnd) &&
            c.selectionEnd() == std::max(impl_.selStart, impl_.selEnd))
            return;
        following_ = true;
        SafeCall([&] { owner_->Document().SetSelection(c.selectionStart(), c.selectionEnd()); });
        following_ = false;
    }

    void Input(std::u16string_view text) {
        PushSelection();
        SafeCall([&] { owner_->EditorInput(text); });
    }

    // Deletes the selection, or what the move covers from the caret when there is none.
    void Delete(QTextCursor::MoveOperation move) {
        QTextCursor c = textCursor();
        if (!c.hasSelection()) c.movePosition(move, QTextCursor::KeepAnchor);
        if (!c.hasSelection()) return;
        TRichDocument& doc = owner_->Document();
        const int start = doc.SelStart(), end = doc.SelEnd(), length = doc.Length();
        following_ = true;
        SafeCall([&] { doc.SetSelection(c.selectionStart(), c.selectionEnd()); });
        following_ = false;
        SafeCall([&] { owner_->EditorInput(u""); });
        // Refused (read-only, protected): the caret stays where it was.
        if (doc.Length() == length) doc.SetSelection(start, end);
    }

    TRichEditControl* owner_;
    TRichDocument::Impl& impl_;
    ObjectPainter* objects_;
    QTextDocument* detached_;
    std::optional<QFont> shownFont_;
    bool following_ = false;
    TRect margins_;
    TRichEditControl::TEditorView view_;
    TRichEditControl::TPrintedLayout printed_;
    bool selectionBar_ = false, autoWordSelection_ = false;
    std::pair<int, int> barAnchor_{-1, -1}; // the lines a drag in the selection bar began on
    int wordAnchor_ = -1;                   // where a drag in the text began
};

TRichEditControl::TRichEditControl(TComponent* owner)
    : TWinControl(owner), document_(std::make_unique<TRichDocument>()) {
    document_->OnChange = [this] {
        if (editor_) editor_->Follow();
        DocumentChanged();
    };
    document_->OnSelectionChange = [this] {
        if (editor_) editor_->Follow();
        DocumentSelectionChanged();
    };
}

TRichEditControl::~TRichEditControl() {
    document_->OnChange = nullptr;
    document_->OnSelectionChange = nullptr;
    if (editor_) editor_->Detach();
}

void TRichEditControl::WidgetNeeded() {
    if (editor_) return;
    editor_ = new Editor(this);
    AttachWidget(editor_);
    static_cast<ControlEventFilter*>(Internals().filter)->Watch(editor_->viewport());
    SetTabStop(true);
    editor_->SetMargins(editMargins_);
    // The toolkit's own way is the default view; a changed one is applied.
    if (!(editorView_ == TEditorView{})) editor_->SetView(editorView_);
    if (printedLayout_.WidthTwips > 0) editor_->SetPrinted(printedLayout_);
    editor_->Follow();
}

void TRichEditControl::SetPrintedLayout(const TPrintedLayout& layout) {
    TPrintedLayout wanted = layout;
    wanted.WidthTwips = std::max(0, wanted.WidthTwips);
    wanted.DpiX = std::clamp(wanted.DpiX, 1, 9600);
    wanted.DpiY = std::clamp(wanted.DpiY, 1, 9600);
    if (wanted == printedLayout_) return;
    printedLayout_ = wanted;
    if (editor_) editor_->SetPrinted(printedLayout_);
}

int TRichEditControl::TextLeft() const {
    return editor_ ? editor_->TextLeft() : -1;
}

void TRichEditControl::SetEditorView(const TEditorView& view) {
    editorView_ = view;
    if (editor_) editor_->SetView(editorView_);
}

void TRichEditControl::SetEditMargins(int left, int top, int right, int bottom) {
    editMargins_ =
        TRect{std::max(left, 0), std::max(top, 0), std::max(right, 0), std::max(bottom, 0)};
    if (editor_) editor_->SetMargins(editMargins_);
}

int TRichEditControl::CharFromPoint(int x, int y) const {
    if (!editor_) return -1;
    const QPoint p = editor_->viewport()->mapFrom(editor_, QPoint(x, y));
    return editor_->cursorForPosition(p).position();
}

void TRichEditControl::EditorInput(std::u16string_view text) {
    if (!document_->ReplaceSelection(text, true)) return;
    const int caret = document_->SelEnd();
    document_->SetSelection(caret, caret);
}

void TRichEditControl::EditorAction(TRichEditorAction action) {
    if (action == eaUndo) document_->Undo();
    if (action == eaRedo) document_->Redo();
}

int TRichEditControl::LineCount() const {
    QTextDocument* doc = editor_ ? editor_->document() : document_->Internals().doc.get();
    return static_cast<int>(displayLines(doc, editor_ != nullptr).size());
}

int TRichEditControl::LineFromChar(int position) const {
    QTextDocument* doc = editor_ ? editor_->document() : document_->Internals().doc.get();
    const auto lines = displayLines(doc, editor_ != nullptr);
    int found = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].start <= position) found = i;
    return found;
}

int TRichEditControl::LineIndex(int line) const {
    QTextDocument* doc = editor_ ? editor_->document() : document_->Internals().doc.get();
    const auto lines = displayLines(doc, editor_ != nullptr);
    if (line < 0 || line >= static_cast<int>(lines.size())) return -1;
    return lines[static_cast<std::size_t>(line)].start;
}

int TRichEditControl::LineLength(int line) const {
    QTextDocument* doc = editor_ ? editor_->document() : document_->Internals().doc.get();
    const auto lines = displayLines(doc, editor_ != nullptr);
    if (line < 0 || line >= static_cast<int>(lines.size())) return 0;
    return lines[static_cast<std::size_t>(line)].length;
}

int TRichEditControl::FirstVisibleLine() const {
    if (!editor_) return 0;
    const auto lines = displayLines(editor_->document(), true);
    const int top = editor_->verticalScrollBar()->value();
    int found = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].top <= top + 0.5) found = i;
    return found;
}

void TRichEditControl::LineScroll(int count) {
    if (!editor_ || count == 0) return;
    const auto lines = displayLines(editor_->document(), true);
    const int target =
        std::clamp(FirstVisibleLine() + count, 0, static_cast<int>(lines.size()) - 1);
    editor_->verticalScrollBar()->setValue(
        static_cast<int>(std::lround(lines[static_cast<std::size_t>(target)].top)));
}

bool TRichEditControl::ScrollStep(bool down, bool page) {
    if (!editor_) return false;
    QScrollBar* bar = editor_->verticalScrollBar();
    const int before = bar->value();
    if (page)
        bar->setValue(before + (down ? bar->pageStep() : -bar->pageStep()));
    else
        LineScroll(down ? 1 : -1);
    return bar->value() != before;
}
