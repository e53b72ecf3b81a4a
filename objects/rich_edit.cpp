#include "objects/rich_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "engine/printers.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_reporter.h"

namespace {

// Paragraph marks are CR in the control, CR LF in its text.
std::string ToControlText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        out += c;
        if (c == u'\r') out += u'\n';
    }
    return Utf16ToUtf8(out);
}

int Twips(int points) {
    return points * 20;
}

int Points(int twips) {
    return twips / 20;
}

std::string ReadAllBytes(TStream& stream) {
    std::string bytes;
    char buffer[65536];
    for (std::int64_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

void WriteBytes(TStream& stream, const std::string& bytes) {
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

// ---- character formats -------------------------------------------------------------------------

TQvTextAttributes::TQvTextAttributes(TQvCustomRichEdit* control, TRichDocument::Scope scope)
    : control_(control), scope_(scope) {}

TRichCharFormat TQvTextAttributes::read() const {
    return control_->Document().CharFormat(scope_);
}

void TQvTextAttributes::write(const TRichCharFormat& format) {
    control_->Document().SetCharFormat(scope_, format);
}

TFontCharset TQvTextAttributes::Charset() const {
    return read().Charset;
}

void TQvTextAttributes::SetCharset(TFontCharset value) {
    TRichCharFormat f;
    f.Mask = TRichCharFormat::cfmCharset;
    f.Charset = value;
    write(f);
}

TColor TQvTextAttributes::Color() const {
    const TRichCharFormat f = read();
    return f.AutoColor ? clWindowText : f.Color;
}

void TQvTextAttributes::SetColor(TColor value) {
    TRichCharFormat f;
    f.Mask = TRichCharFormat::cfmColor;
    f.AutoColor = value == clWindowText || value == clDefault;
    f.Color = f.AutoColor ? 0 : ColorToRGB(value);
    write(f);
}

std::string TQvTextAttributes::Name() const {
    return read().Face;
}

void TQvTextAttributes::SetName(const std::string& value) {
    TRichCharFormat f;
    f.Mask = TRichCharFormat::cfmFace;
    // The format record's face field holds 31 characters and the terminator.
    const std::u16string wide = Utf8ToUtf16(value);
    f.Face = Utf16ToUtf8(wide.substr(0, 31));
    write(f);
}

TFontStyles TQvTextAttributes::Style() const {
    const TRichCharFormat f = read();
    TFontStyles s;
    if (f.Bold) s.Include(fsBold);
    if (f.Italic) s.Include(fsItalic);
    if (f.Underline) s.Include(fsUnderline);
    if (f.StrikeOut) s.Include(fsStrikeOut);
    return s;
}

void TQvTextAttributes::SetStyle(TFontStyles value) {
    TRichCharFormat f;
    f.Mask = TRichCharFormat::cfmBold | TRichCharFormat::cfmItalic | TRichCharFormat::cfmUnderline |
             TRichCharFormat::cfmStrikeOut;
    f.Bold = value.Contains(fsBold);
    f.Italic = value.Contains(fsItalic);
    f.Underline = value.Contains(fsUnderline);
    f.StrikeOut = value.Contains(fsStrikeOut);
    write(f);
}

int TQvTextAttributes::Size() const {
    return Points(read().HeightTwips);
}

void TQvTextAttributes::SetSize(int points) {
    TRichCharFormat f;
    f.Mask = TRichCharFormat::cfmSize;
    f.HeightTwips = Twips(points);
    write(f);
}

TFontPitch TQvTextAttributes::Pitch() const {
    switch (read().PitchAndFamily & 3) {
    case 1:
        return fpFixed;
    case 2:
        return fpVariable;
    default:
        return fpDefault;
    }
}

void TQvTextAttributes::SetPitch(TFontPitch value) {
    // The format has no mask bit of its own for the pitch: it travels with the face.
    TRichCharFormat f = read();
    f.Mask = TRichCharFormat::cfmFace;
    f.PitchAndFamily =
        static_cast<std::uint8_t>((f.PitchAndFamily & ~3) | (value == fpFixed      ? 1
                                                             : value == fpVariable ? 2
                                                                                   : 0));
    write(f);
}

void TQvTextAttributes::Assign(const TPersistent* source) {
    if (const auto* font = dynamic_cast<const TFont*>(source)) {
        TRichCharFormat f;
        f.Mask = TRichCharFormat::cfmFace | TRichCharFormat::cfmSize | TRichCharFormat::cfmBold |
                 TRichCharFormat::cfmItalic | TRichCharFormat::cfmUnderline |
                 TRichCharFormat::cfmStrikeOut | TRichCharFormat::cfmColor |
                 TRichCharFormat::cfmCharset | TRichCharFormat::cfmWeight;
        f.Face = font->Name();
        f.HeightTwips = Twips(font->Size());
        f.Bold = font->Style().Contains(fsBold);
        f.Italic = font->Style().Contains(fsItalic);
        f.Underline = font->Style().Contains(fsUnderline);
        f.StrikeOut = font->Style().Contains(fsStrikeOut);
        f.AutoColor = font->Color() == clWindowText || font->Color() == clDefault;
        f.Color = f.AutoColor ? 0 : ColorToRGB(font->Color());
        f.Charset = font->Charset();
        f.Weight = f.Bold ? 700 : 400;
        // The pitch travels with the face (low two bits: 1 fixed, 2 variable).
        f.PitchAndFamily = font->Pitch() == kFontPitchFixed      ? 1
                           : font->Pitch() == kFontPitchVariable ? 2
                                                                 : 0;
        write(f);
        return;
    }
    if (const auto* other = dynamic_cast<const TQvTextAttributes*>(source)) {
        TRichCharFormat f = other->read();
        f.Mask = TRichCharFormat::cfmAll;
        write(f);
        return;
    }
    TPersistent::Assign(source);
}

void TQvTextAttributes::AssignChanges(const TFont& before, const TFont& after) {
    TRichCharFormat f;
    const TFontStyles was = before.Style(), now = after.Style();
    const auto style = [&](TFontStyle s, std::uint32_t mask, bool& field) {
        if (was.Contains(s) == now.Contains(s)) return;
        f.Mask |= mask;
        field = now.Contains(s);
    };
    style(fsBold, TRichCharFormat::cfmBold, f.Bold);
    style(fsItalic, TRichCharFormat::cfmItalic, f.Italic);
    style(fsUnderline, TRichCharFormat::cfmUnderline, f.Underline);
    style(fsStrikeOut, TRichCharFormat::cfmStrikeOut, f.StrikeOut);
    if (f.Mask & TRichCharFormat::cfmBold) {
        f.Mask |= TRichCharFormat::cfmWeight;
        f.Weight = f.Bold ? 700 : 400;
    }
    if (after.Height() != before.Height()) {
        f.Mask |= TRichCharFormat::cfmSize;
        f.HeightTwips = Twips(after.Size());
    }
    if (after.Color() != before.Color()) {
        f.Mask |= TRichCharFormat::cfmColor;
        f.AutoColor = after.Color() == clWindowText || after.Color() == clDefault;
        f.Color = f.AutoColor ? 0 : ColorToRGB(after.Color());
    }
    if (after.Charset() != before.Charset()) {
        f.Mask |= TRichCharFormat::cfmCharset;
        f.Charset = after.Charset();
    }
    if (f.Mask) write(f);
    if (after.Name() != before.Name()) SetName(after.Name());
    if (after.Pitch() != before.Pitch()) SetPitch(static_cast<TFontPitch>(after.Pitch()));
}

void TQvTextAttributes::AssignTo(TFont& font) const {
    const TRichCharFormat f = read();
    font.SetColor(f.AutoColor ? clWindowText : f.Color);
    font.SetName(f.Face);
    font.SetCharset(f.Charset);
    font.SetStyle(Style());
    font.SetSize(Points(f.HeightTwips));
    // TFontPitch and the font's pitch ordinals are the same numbers.
    font.SetPitch(static_cast<TFontPitchValue>(Pitch()));
}

// ---- paragraph formats -------------------------------------------------------------------------

TQvParaAttributes::TQvParaAttributes(TQvCustomRichEdit* control) : control_(control) {}

TRichParaFormat TQvParaAttributes::read() const {
    return control_->Document().ParaFormat();
}

void TQvParaAttributes::write(const TRichParaFormat& format) {
    control_->Document().SetParaFormat(format);
}

TAlignment TQvParaAttributes::Alignment() const {
    const int a = read().Alignment;
    return a == 2 ? taRightJustify : a == 3 ? taCenter : taLeftJustify;
}

void TQvParaAttributes::SetAlignment(TAlignment value) {
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmAlignment;
    f.Alignment = static_cast<int>(value) + 1;
    write(f);
}

TNumberingStyle TQvParaAttributes::Numbering() const {
    return read().Numbering != 0 ? nsBullet : nsNone;
}

void TQvParaAttributes::SetNumbering(TNumberingStyle value) {
    // A bullet needs room to stand in front of the text.
    if (value == nsNone)
        SetLeftIndent(0);
    else if (LeftIndent() < 10)
        SetLeftIndent(10);
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmNumbering;
    f.Numbering = value == nsBullet ? 1 : 0;
    write(f);
}

int TQvParaAttributes::FirstIndent() const {
    return Points(read().StartIndent);
}

void TQvParaAttributes::SetFirstIndent(int points) {
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmStartIndent;
    f.StartIndent = Twips(points);
    write(f);
}

int TQvParaAttributes::LeftIndent() const {
    return Points(read().Offset);
}

void TQvParaAttributes::SetLeftIndent(int points) {
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmOffset;
    f.Offset = Twips(points);
    write(f);
}

int TQvParaAttributes::RightIndent() const {
    return Points(read().RightIndent);
}

void TQvParaAttributes::SetRightIndent(int points) {
    TRichParaFormat f;
    f.Mask = TRichParaFormat::pfmRightIndent;
    f.RightIndent = Twips(points);
    write(f);
}

int TQvParaAttributes::Tab(int index) const {
    const TRichParaFormat f = read();
    if (index < 0 || index >= static_cast<int>(f.TabStops.size())) return 0;
    return Points(f.TabStops[static_cast<std::size_t>(index)]);
}

void TQvParaAttributes::SetTab(int index, int points) {
    if (index < 0 || index > 31) return;
    TRichParaFormat f = read();
    if (static_cast<int>(f.TabStops.size()) < index + 1)
        f.TabStops.resize(static_cast<std::size_t>(index) + 1, 0);
    f.TabStops[static_cast<std::size_t>(index)] = Twips(points);
    f.Mask = TRichParaFormat::pfmTabStops;
    write(f);
}

int TQvParaAttributes::TabCount() const {
    return static_cast<int>(read().TabStops.size());
}

void TQvParaAttributes::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TQvParaAttributes*>(source)) {
        TRichParaFormat f = other->read();
        f.Mask = TRichParaFormat::pfmAll;
        write(f);
        return;
    }
    TPersistent::Assign(source);
}

// ---- lines -------------------------------------------------------------------------------------

namespace {

bool richEditLanguageWord(std::string_view word) {
    static constexpr std::string_view kWords[] = {
        "lang", "langfe", "langnp", "langfenp", "deflang", "deflangfe", "adeflang", "alang", "loch",
        "hich", "dbch",   "rtlch",  "ltrch",    "ab",      "ai",        "af",       "afs",   "acf",
    };
    return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

bool richEditLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The RTF without its language-specific control words. \binN data is passed over untouched.
std::string richEditPlainRtf(std::string_view rtf) {
    std::string out;
    out.reserve(rtf.size());
    std::size_t i = 0;
    while (i < rtf.size()) {
        if (rtf[i] != '\\' || i + 1 >= rtf.size() || !richEditLetter(rtf[i + 1])) {
            // A character, or an escape of two (\\, \{, \' ...) that is no word.
            const std::size_t n = rtf[i] == '\\' && i + 1 < rtf.size() ? 2 : 1;
            out.append(rtf.substr(i, n));
            i += n;
            continue;
        }
        std::size_t end = i + 1;
        while (end < rtf.size() && richEditLetter(rtf[end]))
            ++end;
        const std::string_view word = rtf.substr(i + 1, end - i - 1);
        const std::size_t digits = end < rtf.size() && rtf[end] == '-' ? end + 1 : end;
        std::size_t after = digits;
        std::uint64_t parameter = 0;
        while (after < rtf.size() && rtf[after] >= '0' && rtf[after] <= '9') {
            parameter = std::min<std::uint64_t>(parameter * 10 + (rtf[after] - '0'), rtf.size());
            ++after;
        }
        if (after == digits) after = end; // a lone "-" is not part of the word
        if (after < rtf.size() && rtf[after] == ' ') ++after;
        if (!richEditLanguageWord(word)) out.append(rtf.substr(i, after - i));
        i = after;
        if (word == "bin") {
            const std::size_t n = std::min<std::size_t>(parameter, rtf.size() - i);
            out.append(rtf.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace

void TRichEditStrings::AddStrings(const TStrings& strings) {
    struct Quiet {
        TQvCustomRichEdit* control;
        TNotifyEvent handler;
        ~Quiet() { control->OnSelectionChange = std::move(handler); }
    } quiet{control_, std::exchange(control_->OnSelectionChange, nullptr)};
    TStrings::AddStrings(strings);
}

int TRichEditStrings::Count() const {
    const TRichDocument& d = control_->Document();
    const int count = d.ParagraphCount();
    // An empty last line is the document's final mark, not a line of its own.
    return count > 0 && d.ParagraphLength(count - 1) == 0 ? count - 1 : count;
}

std::string TRichEditStrings::Get(int index) const {
    const TRichDocument& d = control_->Document();
    const int start = d.ParagraphStart(index);
    if (start < 0) IndexError(index);
    const int length = std::min(d.ParagraphLength(index), 4096);
    return Utf16ToUtf8(d.TextRange(start, start + length));
}

void TRichEditStrings::Put(int index, std::string_view s) {
    TRichDocument& d = control_->Document();
    const int start = index < 0 ? -1 : d.ParagraphStart(index);
    if (start < 0) return;
    d.SetSelection(start, start + d.ParagraphLength(index));
    control_->internalReplace(Utf8ToUtf16(s));
}

void TRichEditStrings::InsertObject(int index, std::string_view s, TObject*) {
    TRichDocument& d = control_->Document();
    const std::u16string text = Utf8ToUtf16(s);
    // The empty line after the last mark exists for inserting, though Count leaves it out: an
    // empty control takes its first line there.
    if (const int start = index < 0 ? -1 : d.ParagraphStart(index); start >= 0) {
        d.SetSelection(start, start);
        control_->internalReplace(text + u"\r");
        return;
    }
    const int before = index - 1;
    if (before < 0 || d.ParagraphStart(before) < 0) return;
    // After an empty last line there is nothing to append to.
    if (d.ParagraphLength(before) == 0) return;
    const int end = d.ParagraphStart(before) + d.ParagraphLength(before);
    d.SetSelection(end, end);
    control_->internalReplace(u"\r" + text);
}

void TRichEditStrings::Delete(int index) {
    TRichDocument& d = control_->Document();
    const int start = index < 0 ? -1 : d.ParagraphStart(index);
    if (start < 0) return;
    const int next = d.ParagraphStart(index + 1);
    d.SetSelection(start, next >= 0 ? next : start + d.ParagraphLength(index));
    control_->internalReplace(u"");
}

void TRichEditStrings::Clear() {
    control_->Clear();
}

void TRichEditStrings::SetText(std::string_view text) {
    TRichDocument& d = control_->Document();
    auto onChange = std::move(d.OnChange);
    d.OnChange = nullptr;
    try {
        d.SetSelection(0, -1);
        control_->internalReplace(Utf8ToUtf16(text));
    } catch (...) {
        d.OnChange = std::move(onChange);
        throw;
    }
    d.OnChange = std::move(onChange);
    // Not a change to report, but the height the text needs may be another.
    if (control_->OnResizeRequest) control_->requestResize(false);
}

void TRichEditStrings::SetUpdateState(bool updating) {
    if (!updating && control_->OnChange) control_->OnChange(control_);
}

bool TRichEditStrings::rich() const {
    if (format_ == sfRichText) return true;
    if (format_ == sfPlainText) return false;
    return !control_->PlainText();
}

void TRichEditStrings::load(std::string_view bytes, bool asRich) {
    TRichDocument& d = control_->Document();
    const bool selection = (mode_ & (1u << smSelection)) != 0;
    const unsigned flags = selection ? unsigned{TRichDocument::sfSelection} : 0u;
    const unsigned textFlags =
        flags | ((mode_ & (1u << smUnicode)) ? TRichDocument::sfUnicode : 0u);
    const bool plain = asRich && (mode_ & (1u << smPlainRtf));
    bool loaded = asRich ? d.LoadRtf(plain ? richEditPlainRtf(bytes) : bytes, flags)
                         : (d.LoadText(bytes, textFlags), true);
    // A failed load is tried once more in the other format.
    if (!loaded) loaded = asRich ? (d.LoadText(bytes, 0), true) : d.LoadRtf(bytes, 0);
    if (!loaded) throw EOutOfResources("Failed to Load Stream");
    d.SetSelection(0, 0);
}

void TRichEditStrings::LoadFromStream(TStream& stream) {
    load(ReadAllBytes(stream), rich());
}

void TRichEditStrings::SaveToStream(TStream& stream) const {
    const TRichDocument& d = control_->Document();
    unsigned flags = (mode_ & (1u << smSelection)) ? TRichDocument::sfSelection : 0u;
    if (rich()) {
        if (mode_ & (1u << smNoObjects)) flags |= TRichDocument::sfNoObjects;
        const std::string rtf = d.SaveRtf(flags);
        WriteBytes(stream, (mode_ & (1u << smPlainRtf)) ? richEditPlainRtf(rtf) : rtf);
    } else {
        if (mode_ & (1u << smUnicode)) flags |= TRichDocument::sfUnicode;
        WriteBytes(stream, d.SaveText(flags));
    }
}

void TRichEditStrings::LoadFromFile(const std::string& fileName) {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    TFileStream file(fileName, fmOpenRead);
    const std::string bytes = ReadAllBytes(file);
    if (ext == ".txt")
        load(bytes, false);
    else if (ext == ".rtf")
        load(bytes, true);
    else
        load(bytes, rich());
}

void TRichEditStrings::SaveToFile(const std::string& fileName) const {
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    auto* self = const_cast<TRichEditStrings*>(this);
    const TRichStreamFormat kept = format_;
    if (ext == ".txt") self->format_ = sfPlainText;
    if (ext == ".rtf") self->format_ = sfRichText;
    try {
        TSafeFileWriter file(fileName);
        SaveToStream(file);
        file.Commit();
    } catch (...) {
        self->format_ = kept;
        throw;
    }
    self->format_ = kept;
}

// ---- control -----------------------------------------------------------------------------------

TQvCustomRichEdit::TQvCustomRichEdit(TComponent* owner)
    : TRichEditControl(owner), document_(&Document()),
      selAttributes_(this, TRichDocument::scSelection),
      defAttributes_(this, TRichDocument::scDefault), wordAttributes_(this, TRichDocument::scWord),
      paragraph_(this), lines_(this) {
    SetBounds(Left(), Top(), 185, 89);
    TEditorView view;
    view.HideSelection = true;
    view.SelectionBar = true;
    view.AutoWordSelection = true;
    SetEditorView(view);
    document_->SetUndoLimit(undoLimit_);
    document_->SetAutoUrlDetect(true);
    document_->OnProtected = [this](int start, int end) {
        // EN_PROTECTED, as the control reports it.
        return DoProtectChange(0x0700, start, end);
    };
}

TQvCustomRichEdit::~TQvCustomRichEdit() {
    dropAddedItems();
    document_->OnProtected = nullptr;
}

void TQvCustomRichEdit::DocumentChanged() {
    if (OnChange) OnChange(this);
    // Laying the whole text out costs: only a listener is told that the height changed.
    if (OnResizeRequest) requestResize(false);
}

void TQvCustomRichEdit::RequestResize() {
    requestResize(true);
}

void TQvCustomRichEdit::requestResize(bool always) {
    const TRect margins = EditMargins();
    const int width = std::max(1, ClientWidth() - margins.Left - margins.Right);
    TRichFormatRange range;
    range.Rect = {0, 0, width * 1440 / 96, 1440 * 100000};
    const int height = (document_->FormatRange(range).BottomTwips * 96 + 1439) / 1440;
    if (!always && height == requestedHeight_) return;
    requestedHeight_ = height;
    DoResizeRequest(Bounds(margins.Left, margins.Top, width, height));
}

void TQvCustomRichEdit::DocumentSelectionChanged() {
    DoSelectionChange();
}

std::u16string_view TQvCustomRichEdit::fitToLimit(std::u16string_view text) const {
    const int room =
        TextLimit() - (document_->Length() - (document_->SelEnd() - document_->SelStart()));
    if (static_cast<int>(text.size()) <= room) return text;
    // A character is never cut in half.
    std::size_t keep = static_cast<std::size_t>(std::max(0, room));
    if (keep > 0 && keep < text.size() && (text[keep] & 0xFC00) == 0xDC00) --keep;
    return text.substr(0, keep);
}

void TQvCustomRichEdit::EditorInput(std::u16string_view text) {
    if (readOnly_) return;
    // What does not fit under the limit is not typed.
    const std::u16string_view fitting = fitToLimit(text);
    if (!text.empty() && fitting.empty()) return;
    replaceTyped(fitting);
}

void TQvCustomRichEdit::EditorAction(TRichEditorAction action) {
    switch (action) {
    case eaUndo:
    case eaRedo:
        if (!readOnly_) TRichEditControl::EditorAction(action);
        break;
    case eaCut:
        CutToClipboard();
        break;
    case eaCopy:
        CopyToClipboard();
        break;
    case eaPaste:
        PasteFromClipboard();
        break;
    }
}

void TQvCustomRichEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (HasEditor()) LinkMouse(button, true, CharFromPoint(x, y));
    objectDoubleClick_ = button == mbLeft && (shift & ShiftBit(ssDouble));
    TRichEditControl::MouseDown(button, shift, x, y);
}

void TQvCustomRichEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (HasEditor()) LinkMouse(button, false, CharFromPoint(x, y));
    TRichEditControl::MouseUp(button, shift, x, y);
    // A double click opens an object, in place or in a window of its own; the editor has
    // selected the one it hit by now. There is no server to open it with.
    if (std::exchange(objectDoubleClick_, false) && button == mbLeft &&
        !SelectedObjectClass().empty())
        ShowMessage(kOleNotAvailable);
}

namespace {

const TTypeInfo& RichStreamFormatType() {
    static const TTypeInfo& t =
        DefineEnumType("TRichStreamFormat", {"sfDefault", "sfRichText", "sfPlainText"});
    return t;
}

const TTypeInfo& RichStreamModesType() {
    static const TTypeInfo& element = DefineEnumType(
        "TRichStreamMode", {"smSelection", "smPlainRtf", "smNoObjects", "smUnicode"});
    static const TTypeInfo& t = DefineSetType("TRichStreamModes", element);
    return t;
}

const TTypeInfo& RichLangOptionsType() {
    static const TTypeInfo& element =
        DefineEnumType("TRichLangOption", {"rlAutoKeyboard", "rlAutoFont", "rlImeCancelComplete",
                                           "rlImeAlwaysSendNotify"});
    static const TTypeInfo& t = DefineSetType("TRichLangOptions", element);
    return t;
}

} // namespace

void TQvCustomRichEdit::RegisterProperties(TClassBuilder<TQvCustomRichEdit>& b) {
    using C = TQvCustomRichEdit;
    b.Add("AllowInPlace", &C::AllowInPlace, &C::SetAllowInPlace).Default(1);
    b.Add("AllowObjects", &C::AllowObjects, &C::SetAllowObjects).Default(1);
    b.Add("AutoURLDetect", &C::AutoURLDetect, &C::SetAutoURLDetect).Default(1);
    b.Add("AutoVerbMenu", &C::AutoVerbMenu, &C::SetAutoVerbMenu).Default(1);
    b.Add("HideScrollBars", &C::HideScrollBars, &C::SetHideScrollBars).Default(1);
    b.Add("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(1);
    b.Add("LangOptions", RichLangOptionsType(), &C::LangOptions, &C::SetLangOptions)
        .Default(1u << rlAutoFont);
    b.Add("Lines", &C::LinesProp, &C::SetLines);
    b.Add("PlainText", &C::PlainText, &C::SetPlainText).Default(0);
    b.Add("SelectionBar", &C::SelectionBar, &C::SetSelectionBar).Default(1);
    b.Add("StreamFormat", RichStreamFormatType(), &C::StreamFormat, &C::SetStreamFormat)
        .Default(sfDefault);
    b.Add("StreamMode", RichStreamModesType(), &C::StreamMode, &C::SetStreamMode).Default(0);
    b.Add("Title", TypeInfoString(), &C::Title, &C::SetTitle);
    b.Add("UndoLimit", &C::UndoLimit, &C::SetUndoLimit).Default(100);
    b.Add("WordSelection", &C::WordSelection, &C::SetWordSelection).Default(1);
    b.Add("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    b.Add("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(0);
    b.Add("ScrollBars", TypeInfoScrollStyle(), &C::ScrollBars, &C::SetScrollBars).Default(ssBoth);
    b.Add("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(1);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &C::OnChange, &C::OnChange);
    b.Add("OnCloseFindDialog", DefineMethodType("TRichEditFindCloseEvent"), &C::OnCloseFindDialog,
          &C::OnCloseFindDialog);
    b.Add("OnProtectChange", DefineMethodType("TRichEditProtectChange"), &C::OnProtectChange,
          &C::OnProtectChange);
    b.Add("OnProtectChangeEx", DefineMethodType("TRichEditProtectChangeEx"), &C::OnProtectChangeEx,
          &C::OnProtectChangeEx);
    b.Add("OnResizeRequest", DefineMethodType("TRichEditResizeEvent"), &C::OnResizeRequest,
          &C::OnResizeRequest);
    b.Add("OnSaveClipboard", DefineMethodType("TRichEditSaveClipboard"), &C::OnSaveClipboard,
          &C::OnSaveClipboard);
    b.Add("OnSelectionChange", DefineMethodType("TNotifyEvent"), &C::OnSelectionChange,
          &C::OnSelectionChange);
    b.Add("OnTextNotFound", DefineMethodType("TRichEditFindErrorEvent"), &C::OnTextNotFound,
          &C::OnTextNotFound);
    b.Add("OnURLClick", DefineMethodType("TRichEditURLClickEvent"), &C::OnURLClick, &C::OnURLClick);
}

void TQvCustomRichEdit::SetLines(TStrings* value) {
    if (value) lines_.Assign(*value);
}

int TQvCustomRichEdit::SelStart() const {
    return document_->SelStart();
}

void TQvCustomRichEdit::SetSelStart(int value) {
    document_->SetSelection(value, value);
}

int TQvCustomRichEdit::SelLength() const {
    return document_->SelEnd() - document_->SelStart();
}

void TQvCustomRichEdit::SetSelLength(int value) {
    const int start = document_->SelStart();
    document_->SetSelection(start, start + value);
}

std::string TQvCustomRichEdit::SelText() const {
    return ToControlText(document_->TextRange(document_->SelStart(), document_->SelEnd()));
}

void TQvCustomRichEdit::SetSelText(const std::string& text) {
    replaceTyped(Utf8ToUtf16(text));
}

void TQvCustomRichEdit::replaceTyped(std::u16string_view text) {
    // Typed text is undoable when there is more than one level to undo.
    if (!document_->ReplaceSelection(text, undoLimit_ > 1)) return;
    const int caret = document_->SelEnd();
    document_->SetSelection(caret, caret);
}

bool TQvCustomRichEdit::internalReplace(std::u16string_view text) {
    return document_->ReplaceSelection(text, false);
}

void TQvCustomRichEdit::SelectAll() {
    document_->SetSelection(0, -1);
}

int TQvCustomRichEdit::CaretLine() const {
    return document_->ParagraphFromChar(document_->SelEnd());
}

int TQvCustomRichEdit::CaretColumn() const {
    const int line = CaretLine();
    return document_->SelEnd() - document_->ParagraphStart(line);
}

void TQvCustomRichEdit::Clear() {
    document_->Clear();
    document_->SetModified(false);
}

std::string TQvCustomRichEdit::Text() const {
    return ToControlText(document_->Text());
}

void TQvCustomRichEdit::SetText(const std::string& text) {
    lines_.SetText(text);
}

void TQvCustomRichEdit::CopyToClipboard() {
    const int start = document_->SelStart(), end = document_->SelEnd();
    if (end <= start) return;
    int objects = 0;
    for (char16_t c : document_->TextRange(start, end))
        if (c == u'\xFFFC') ++objects;
    if (!DoSaveClipboard(objects, end - start)) return;
    const std::string rtf = document_->SaveRtf(TRichDocument::sfSelection);
    const std::string text = SelText();
    Clipboard().SetData({{"text/plain", text}, {"text/rtf", rtf}});
}

void TQvCustomRichEdit::CutToClipboard() {
    if (readOnly_) return;
    CopyToClipboard();
    SetSelText("");
}

void TQvCustomRichEdit::PasteFromClipboard() {
    if (readOnly_) return;
    TClipboard& board = Clipboard();
    // A line break is one character in the control, however the clipboard writes it.
    std::u16string text;
    for (char16_t c : Utf8ToUtf16(board.AsText()))
        if (c != u'\n' || text.empty() || text.back() != u'\r') text += c == u'\n' ? u'\r' : c;
    // A paste is held to the text limit as typing is: one that does not fit whole goes in as
    // plain text, cut at the limit.
    const std::u16string_view fitting = fitToLimit(text);
    if (fitting.size() == text.size() && !plainText_ && board.HasFormat("text/rtf")) {
        const std::string rtf = board.Data("text/rtf");
        if (document_->LoadRtf(rtf, TRichDocument::sfSelection)) return;
    }
    if (!text.empty() && fitting.empty()) return;
    replaceTyped(fitting);
}

void TQvCustomRichEdit::SetPlainText(bool value) {
    if (value == plainText_) return;
    plainText_ = value;
    // Switching to plain text keeps the text and drops the formatting; back keeps the text.
    if (value) document_->ClearFormatting();
}

bool TQvCustomRichEdit::AutoURLDetect() const {
    return document_->AutoUrlDetect();
}

void TQvCustomRichEdit::SetAutoURLDetect(bool value) {
    document_->SetAutoUrlDetect(value);
}

namespace {

// The view options live in the editor's view; each setter changes one of them.
template <class T>
void SetViewOption(TRichEditControl& control, T TRichEditControl::TEditorView::*option, T value) {
    TRichEditControl::TEditorView view = control.EditorView();
    view.*option = value;
    control.SetEditorView(view);
}

} // namespace

void TQvCustomRichEdit::SetHideSelection(bool value) {
    SetViewOption(*this, &TEditorView::HideSelection, value);
}

void TQvCustomRichEdit::SetHideScrollBars(bool value) {
    SetViewOption(*this, &TEditorView::HideScrollBars, value);
}

void TQvCustomRichEdit::SetScrollBars(TScrollStyle value) {
    SetViewOption(*this, &TEditorView::ScrollBars, value);
}

void TQvCustomRichEdit::SetSelectionBar(bool value) {
    SetViewOption(*this, &TEditorView::SelectionBar, value);
}

void TQvCustomRichEdit::SetWordSelection(bool value) {
    SetViewOption(*this, &TEditorView::AutoWordSelection, value);
}

void TQvCustomRichEdit::SetWordWrap(bool value) {
    SetViewOption(*this, &TEditorView::WordWrap, value);
}

void TQvCustomRichEdit::SetUndoLimit(int value) {
    undoLimit_ = std::max(0, value);
    document_->SetUndoLimit(undoLimit_);
}

void TQvCustomRichEdit::LinkMouse(TMouseButton button, bool down, int position) {
    if (button != mbLeft && button != mbRight) return;
    const auto [start, end] = document_->LinkAt(position);
    if (down) {
        linkStart_ = start;
        linkEnd_ = end;
        linkButton_ = button;
        return;
    }
    const bool same = start >= 0 && start == linkStart_ && end == linkEnd_ && button == linkButton_;
    linkStart_ = linkEnd_ = -1;
    if (same) DoURLClick(Utf16ToUtf8(document_->TextRange(start, end)), button);
}

void TQvCustomRichEdit::DoSelectionChange() {
    if (OnSelectionChange) OnSelectionChange(this);
}

bool TQvCustomRichEdit::DoProtectChange(unsigned message, int startPos, int endPos) {
    // Without a handler protected text stays as it is.
    bool allow = false;
    if (OnProtectChangeEx)
        OnProtectChangeEx(this, message, startPos, endPos, allow);
    else if (OnProtectChange)
        OnProtectChange(this, startPos, endPos, allow);
    return allow;
}

bool TQvCustomRichEdit::DoSaveClipboard(int numObjects, int numChars) {
    bool save = true;
    if (OnSaveClipboard) OnSaveClipboard(this, numObjects, numChars, save);
    return save;
}

void TQvCustomRichEdit::DoURLClick(const std::string& url, TMouseButton button) {
    if (OnURLClick) OnURLClick(this, url, button);
}

void TQvCustomRichEdit::DoResizeRequest(const TRect& rect) {
    if (OnResizeRequest) OnResizeRequest(this, rect);
}

void TQvCustomRichEdit::DoTextNotFound(const std::string& text) {
    if (OnTextNotFound) OnTextNotFound(this, text);
}

void TQvCustomRichEdit::DoCloseFindDialog(TFindDialog* dialog) {
    if (OnCloseFindDialog) OnCloseFindDialog(this, dialog);
}

void TQvCustomRichEdit::Print(const std::string& caption) {
    TpgwPrinters* printers = GetPrinters();
    TpgwCustomPrinter* printer = printers ? printers->Printer() : nullptr;
    if (!printer) return;
    printer->SetTitle(caption);
    // The page rectangle in twips, or the printable part of the page without one.
    const auto twips = [](double mm) { return static_cast<int>(std::lround(mm * 1440 / 25.4)); };
    const TPoint dpi = printer->DPI();
    const auto fromDevice = [](int units, int perInch) {
        return static_cast<int>(std::lround(static_cast<double>(units) * 1440 / perInch));
    };
    const TRect page =
        pageRect_.IsEmpty() || dpi.X <= 0 || dpi.Y <= 0
            ? TRect{0, 0,
                    twips(printer->PaperWidth() - printer->LeftMargin() - printer->RightMargin()),
                    twips(printer->PaperHeight() - printer->TopMargin() - printer->BottomMargin())}
            : TRect{fromDevice(pageRect_.Left, dpi.X), fromDevice(pageRect_.Top, dpi.Y),
                    fromDevice(pageRect_.Right, dpi.X), fromDevice(pageRect_.Bottom, dpi.Y)};
    printer->BeginDoc();
    try {
        const int length = document_->Length();
        int next = 0;
        do {
            printer->BeginPage();
            TRichFormatRange range;
            range.Target = printer->Canvas();
            range.DpiX = dpi.X;
            range.DpiY = dpi.Y;
            range.Rect = page;
            range.FirstChar = next;
            const TRichFormatResult r = document_->FormatRange(range);
            printer->EndPage();
            // Every page takes at least one line; a call that takes nothing ends the run.
            if (r.NextChar <= next) break;
            next = r.NextChar;
        } while (next < length);
        printer->EndDoc();
    } catch (...) {
        printer->Abort();
        throw;
    }
}

std::string TQvCustomRichEdit::SelectedObjectClass() const {
    const int start = document_->SelStart(), end = document_->SelEnd();
    if (end - start != 1 || document_->TextRange(start, end) != u"\xFFFC") return {};
    const TRichContent content = document_->Content(true);
    if (content.Objects.empty()) return {};
    const std::string& group = content.Objects.front().Group;
    const std::string key = "\\objclass ";
    const std::size_t at = group.find(key);
    if (at == std::string::npos) return "Object";
    const std::size_t from = at + key.size();
    const std::size_t to = group.find_first_of("}\\", from);
    return group.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

void TQvCustomRichEdit::dropAddedItems() {
    // Items added to the own menu leave it; the verb menu goes with its items.
    for (TMenuItem* item : addedItems_) {
        if (item->Parent()) item->Parent()->Remove(item);
        delete item;
    }
    addedItems_.clear();
    verbMenu_.reset();
}

void TQvCustomRichEdit::Notification(TComponent* component, TOperation operation) {
    // A menu that is freed takes the items added to it along.
    if (operation == TOperation::opRemove && component == PopupMenu()) addedItems_.clear();
    TWinControl::Notification(component, operation);
}

TPopupMenu* TQvCustomRichEdit::ObjectPopupMenu() {
    dropAddedItems();
    TPopupMenu* own = PopupMenu();
    const std::string cls = autoVerbMenu_ ? SelectedObjectClass() : std::string();
    if (cls.empty()) return own;
    TObjectProperties props;
    SelectedObjectProperties(props);
    auto makeItem = [](const std::string& caption, bool enabled) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        item->SetEnabled(enabled);
        return item;
    };
    const std::string verbs = cls + " (cannot be opened on this system)";
    TMenuItem* properties = makeItem(props.Type + " Properties", true);
    properties->OnClick = [this](TObject*) { ShowObjectProperties(); };
    if (own && own->Items()->Count() > 0) {
        for (TMenuItem* item : {makeItem("-", true), properties, makeItem(verbs, false)}) {
            own->Items()->Add(item);
            addedItems_.push_back(item);
        }
        return own;
    }
    verbMenu_ = std::make_unique<TPopupMenu>(nullptr);
    verbMenu_->Items()->Add(properties);
    verbMenu_->Items()->Add(makeItem(verbs, false));
    return verbMenu_.get();
}

void TQvCustomRichEdit::SetAllowObjects(bool value) {
    allowObjects_ = value;
    document_->SetAcceptObjects(value);
}

bool TQvCustomRichEdit::SelectedObjectProperties(TObjectProperties& out) const {
    const int start = document_->SelStart();
    if (document_->SelEnd() - start != 1) return false;
    const TRichObject* object = document_->ObjectAt(start);
    if (!object) return false;
    out.Type = RichObjectUserType(object->Group);
    const std::string& app = Application()->Title();
    out.Location = Trim(title_).empty() ? app : title_ + " - " + app;
    out.AsIcon = object->AsIcon();
    RichObjectLink(object->Group, out.Linked, out.AutoUpdate, out.LinkSource);
    return true;
}

bool TQvCustomRichEdit::SetSelectedObjectAsIcon(bool asIcon) {
    const int start = document_->SelStart();
    if (document_->SelEnd() - start != 1 || readOnly_) return false;
    return document_->SetObjectAsIcon(start, asIcon);
}

void CopyRichText(TQvCustomRichEdit& source, TQvCustomRichEdit& target) {
    TMemoryStream stream;
    source.Lines().SaveToStream(stream);
    stream.SetPosition(0);
    target.Lines().LoadFromStream(stream);
}

void RegisterRichEditClasses() {
    RegisterClasses<TQvCustomRichEdit, TQvRichEdit>();
}
