#include "controls/lx_rich_edit.h"

#include <cstdlib>
#include <mutex>

#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/system_profile.h"

namespace {

constexpr int kWheelNotch = 120;
constexpr int kWheelPageScroll = 0xFFFF;

} // namespace

void TLxRichEdit::RegisterProperties(TClassBuilder<TLxRichEdit>& b) {
    using C = TLxRichEdit;
    RegisterFrameProperties(b);
    b.Add("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(0);
    b.Add("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter).Default(0);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
    b.Add("OnLineColChange", DefineMethodType("TLineColChangeEvent"), &C::OnLineColChange,
          &C::OnLineColChange);
    b.Add("OnClipboardChange", DefineMethodType("TClipboardChangeEvent"), &C::OnClipboardChange,
          &C::OnClipboardChange);
}

TLxRichEdit::TLxRichEdit(TComponent* owner) : TLxFramedControl(owner) {
    SetColor(clWindow);
}

// ---- text and clipboard
// --------------------------------------------------------------------------

// A control's text is UTF-8; the document's plain-text stream is the legacy code page unless it
// is asked for UTF-16, so the text goes through UTF-16 and no character is lost.
std::string TLxRichEdit::GetControlText() const {
    const std::string bytes = Document().SaveText(TRichDocument::sfUnicode);
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                             static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return Utf16ToUtf8(text);
}

void TLxRichEdit::SetControlText(const std::string& text) {
    std::string bytes;
    for (char16_t c : Utf8ToUtf16(text)) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    Document().LoadText(bytes, TRichDocument::sfUnicode);
}

std::u16string TLxRichEdit::SelText() const {
    return Document().TextRange(Document().SelStart(), Document().SelEnd());
}

void TLxRichEdit::CopyToClipboard() {
    if (Document().SelStart() == Document().SelEnd()) return;
    Clipboard().SetAsText(Utf16ToUtf8(SelText()));
    ClipboardChange();
}

void TLxRichEdit::CutToClipboard() {
    if (readOnly_) return;
    CopyToClipboard();
    EditorInput(u"");
}

void TLxRichEdit::PasteFromClipboard() {
    if (readOnly_ || !Clipboard().HasFormat("text/plain")) return;
    EditorInput(Utf8ToUtf16(Clipboard().AsText()));
}

void TLxRichEdit::EditorInput(std::u16string_view text) {
    if (readOnly_) return;
    TRichEditControl::EditorInput(text);
}

void TLxRichEdit::EditorAction(TRichEditorAction action) {
    switch (action) {
    case eaCut:
        return CutToClipboard();
    case eaCopy:
        return CopyToClipboard();
    case eaPaste:
        return PasteFromClipboard();
    default:
        if (!readOnly_) TRichEditControl::EditorAction(action);
    }
}

void TLxRichEdit::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    readOnly_ = value;
    UpdateColors();
    RepaintFrame();
}

// ---- caret line and column
// -----------------------------------------------------------------------

int TLxRichEdit::CaretLine() const {
    return LineFromChar(Document().SelEnd()) + 1;
}

int TLxRichEdit::CaretColumn() const {
    const int caret = Document().SelEnd();
    return caret - LineIndex(LineFromChar(caret)) + 1;
}

int TLxRichEdit::SetCaretColumn(int column) {
    const int line = LineFromChar(Document().SelEnd());
    const int start = LineIndex(line);
    const int length = LineLength(line);
    if (length + 1 < column) return length + 1;
    // Columns before the first stay on the line rather than reaching into the one above.
    if (column < 1) column = 1;
    Document().SetSelection(start + column - 1, start + column - 1);
    LineColChange();
    return column;
}

int TLxRichEdit::SetCaretLine(int line) {
    int start = LineIndex(line - 1);
    if (start < 0) start = line < 1 ? 0 : Document().Length();
    Document().SetSelection(start, start);
    const int landed = CaretLine();
    if (landed != line) return landed;
    LineScroll(line - FirstVisibleLine() - 1);
    LineColChange();
    return line;
}

void TLxRichEdit::LineColChange() {
    if (OnLineColChange) OnLineColChange(this, CaretLine(), CaretColumn());
    ClipboardChange();
}

void TLxRichEdit::ClipboardChange() {
    if (OnClipboardChange)
        OnClipboardChange(this, Document().SelStart() != Document().SelEnd(),
                          Clipboard().HasFormat("text/plain"));
}

// ---- notifications
// -------------------------------------------------------------------------------

void TLxRichEdit::DocumentChanged() {
    TRichEditControl::DocumentChanged();
    if (!creatingEditor_) LineColChange();
}

void TLxRichEdit::DocumentSelectionChanged() {
    TRichEditControl::DocumentSelectionChanged();
    if (!creatingEditor_) ClipboardChange();
}

void TLxRichEdit::WidgetNeeded() {
    if (HasEditor()) return TRichEditControl::WidgetNeeded();
    // The editor taking up the document is no change of the user's: one notification follows.
    creatingEditor_ = true;
    TRichEditControl::WidgetNeeded();
    creatingEditor_ = false;
    LineColChange();
    ClipboardChange();
}

void TLxRichEdit::Click() {
    TRichEditControl::Click();
    LineColChange();
}

void TLxRichEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TRichEditControl::MouseUp(button, shift, x, y);
    ClipboardChange();
}

void TLxRichEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    TRichEditControl::KeyDown(key, shift);
    LineColChange();
}

void TLxRichEdit::KeyUp(std::uint16_t& key, TShiftState shift) {
    TRichEditControl::KeyUp(key, shift);
    LineColChange();
}

void TLxRichEdit::KeyPress(char16_t& key) {
    TRichEditControl::KeyPress(key);
    if (key == u'\r' && tabOnEnter_) {
        key = 0;
        PostKey(VK_TAB);
    }
}

// ---- wheel
// ---------------------------------------------------------------------------------------

bool TLxRichEdit::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    if (OnMouseWheel) return TRichEditControl::MouseWheel(shift, wheelDelta, x, y);
    // Deltas add up until they make whole notches; a turn the other way starts afresh.
    if ((wheelRest_ > 0 && wheelDelta < 0) || (wheelRest_ < 0 && wheelDelta > 0)) wheelRest_ = 0;
    wheelRest_ += wheelDelta;
    int steps = wheelRest_ / kWheelNotch;
    wheelRest_ -= steps * kWheelNotch;
    if (steps == 0) return true;
    const int lines = SystemProfile().WheelScrollLines;
    const bool page = lines == kWheelPageScroll;
    if (!page) steps *= lines;
    const bool down = steps < 0;
    for (int i = std::abs(steps); i > 0; --i)
        if (!ScrollStep(down, page)) break;
    return true;
}

// ---- streaming
// -----------------------------------------------------------------------------------

void TLxRichEdit::Loaded() {
    TRichEditControl::Loaded();
    UpdateColors();
}

void RegisterFramedRichEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxRichEdit>(); });
}
