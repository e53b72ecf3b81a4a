#include "export/rtf_export.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "engine/dialog_building.h"
#include "engine/html_tags.h"
#include "export/export_formats.h"
#include "export/export_utils.h"
#include "export/ie_matrix.h"
#include "export/text_matrix.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/emf_writer.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/utils.h"
#include "report/small_windows.h"
#include "report/view.h"
#include "report/wide_strings.h"

namespace {

// Twips: a double line drawn thinner for want of room keeps at least lines this wide.
constexpr std::int64_t kThinnestDoubleTwips = 5;

// A paragraph of a 2-twip line: it fits in what the margins leave over.
const std::string kThinParagraph = "\\pard\\plain\\fs2\\sb0\\sa0\\sl-2\\slmult0";

// Rounded half to even, as every length of the document.
std::int64_t rounded(double v) {
    return Round(v);
}

std::string twoDigitField(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string colorEntry(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return "\\red" + num(GetRValue(rgb)) + "\\green" + num(GetGValue(rgb)) + "\\blue" +
           num(GetBValue(rgb)) + ";";
}

// A face name as the font table holds it: legacy bytes, those outside ASCII and the table's
// delimiters as \'hh (the rich text writer spells its names so, and one face is one entry).
std::string fontTableName(const std::string& name) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : ExportAnsiText(Utf8ToUtf16Lenient(name))) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b < 0x20 || c == '\\' || c == '{' || c == '}' || c == ';') {
            out += "\\'";
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// The face as the font table names it: the installed family the layout measured the text with
// (a Windows name like "宋体" would make the reader substitute a face of other widths).
std::string rtfLayoutFaceName(const std::string& name) {
    return fontTableName(ResolveFontFace(name));
}

// The face the layout draws the CJK characters of a font with: its own when it has them,
// else the fallback face.
std::string rtfCjkFaceName(const std::string& name) {
    const std::string face = ResolveFontFace(name);
    return TFontMeasurer::Get(face, {}, 16)->UsesFallback(U'\u4E2D') ? fontTableName(CjkFallbackFace())
                                                                     : fontTableName(face);
}

// The template's own face as the entry's alternative, for a reader on a machine that has it
// and lacks the face laid out with here; empty when the two are one.
std::string rtfTemplateFaceName(const std::string& name) {
    return ResolveFontFace(name) == name ? std::string() : fontTableName(name);
}

// A rich text's font table name as text: its bytes (\'hh, \\, \{ and \} spelled out) in the
// code page of the entry's character set.
std::string richTextFontName(std::string_view spelled, const std::string& charset) {
    std::string bytes;
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        if (spelled[i] != '\\' || i + 1 >= spelled.size()) {
            bytes += spelled[i];
        } else if (unsigned byte = 0; spelled[i + 1] == '\'' && i + 3 < spelled.size() &&
                   std::from_chars(spelled.data() + i + 2, spelled.data() + i + 4, byte, 16)
                           .ptr == spelled.data() + i + 4) {
            bytes += static_cast<char>(byte);
            i += 3;
        } else {
            bytes += spelled[++i];
        }
    }
    const int codePage = CharsetToCodePage(static_cast<TFontCharset>(std::atoi(charset.c_str())));
    return Trim(CodePageToUtf8Lossy(bytes, codePage > 0 ? codePage : kAnsiCodePage));
}

void appendHex(std::string& out, const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
}

// Upper-case hexadecimal, 64 bytes to a line, every line (a last short one too) ended.
void appendHexLines(std::string& out, const std::uint8_t* data, std::size_t size) {
    out.reserve(out.size() + size * 2 + (size / 64 + 1) * 2);
    for (std::size_t at = 0; at < size; at += 64) {
        appendHex(out, data + at, std::min<std::size_t>(64, size - at));
        out += "\r\n";
    }
}

std::string hexLE(std::uint32_t v, int bytes) {
    std::uint8_t b[4];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    std::string out;
    appendHex(out, b, static_cast<std::size_t>(bytes));
    return out;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One control word of RTF text starting at a backslash: its letters and its numeric parameter.
struct ControlWord {
    std::string_view Name;
    bool HasParam = false;
    long long Param = 0;
    std::size_t End = 0;       // after the parameter
    std::size_t Delimited = 0; // after the blank that ends the word, when there is one
};

// Null when the backslash at `at` does not start a control word (a control symbol or the end).
bool readControlWord(std::string_view t, std::size_t at, ControlWord& w) {
    std::size_t i = at + 1;
    while (i < t.size() && isLetter(t[i]))
        ++i;
    if (i == at + 1) return false;
    w.Name = t.substr(at + 1, i - at - 1);
    std::size_t p = i < t.size() && t[i] == '-' ? i + 1 : i;
    const std::size_t digits = p;
    while (p < t.size() && isDigit(t[p]))
        ++p;
    w.HasParam = p > digits;
    w.End = w.HasParam ? p : i;
    w.Param = 0;
    if (w.HasParam && std::from_chars(t.data() + i, t.data() + p, w.Param).ec != std::errc())
        w.HasParam = false, w.End = i;
    w.Delimited = w.End < t.size() && t[w.End] == ' ' ? w.End + 1 : w.End;
    return true;
}

bool isDestination(std::string_view name);

// Drops the words a table cell cannot take (paragraph resets, kept as the settings they reset,
// spacing, language, cell patterns) and renumbers font and colour references to the document's tables, as whole
// control words. A font's word is followed by its CJK face's, as in the memos' cells: a reader
// draws the Chinese of a run in the associated face, not in the run's own.
// Our layout keeps a run of blanks as it stands, where Writer widens each blank that follows
// another between two control words or group marks: each blank after the first of a run goes in
// a group of its own, as the memos' runs do (encodeBlankRun). Destinations keep their text.
std::string rewriteBody(std::string_view t, const std::map<long long, int>& fonts,
                        const std::map<long long, int>& cjkFonts,
                        const std::map<long long, int>& colors) {
    std::string out;
    out.reserve(t.size());
    std::vector<bool> destination{false};
    bool groupStart = false;
    // The output ends in a control word that a letter, digit or blank of text would run into.
    bool openWord = false;
    // The last byte of text since the last word or group mark was a blank.
    bool afterBlank = false;
    std::size_t i = 0;
    while (i < t.size()) {
        const bool started = std::exchange(groupStart, false);
        const char c = t[i];
        if (c == '{' || c == '}') {
            if (c == '{')
                destination.push_back(destination.back());
            else if (destination.size() > 1)
                destination.pop_back();
            groupStart = c == '{';
            out += t[i++];
            openWord = afterBlank = false;
            continue;
        }
        if (c == '\r' || c == '\n') {
            out += t[i++];
            openWord = false;
            continue;
        }
        if (c != '\\' || i + 1 >= t.size()) {
            const bool blank = c == ' ' && !destination.back();
            // A word dropped between a word and the text.
            if (openWord && (isLetter(c) || isDigit(c) || c == '-' || c == ' ')) out += ' ';
            out += blank && afterBlank ? std::string("{ }") : std::string(1, c);
            ++i;
            openWord = false;
            afterBlank = blank;
            continue;
        }
        ControlWord w;
        if (!readControlWord(t, i, w)) {
            if (started && t[i + 1] == '*') destination.back() = true;
            out.append(t, i, 2); // \\, \{, \}, \' and the other symbols
            i += 2;
            openWord = afterBlank = false;
            continue;
        }
        if (started && isDestination(w.Name)) destination.back() = true;
        if (w.Name == "pard") {
            // What a paragraph reset undoes but the cell's place in the table: without it a
            // paragraph kept the one before's indents and the cell's exact line height, and
            // lines in a larger face printed over each other.
            out += "\\li0\\ri0\\fi0\\sl0\\slmult0";
            i = w.Delimited;
            openWord = true;
            afterBlank = false;
            continue;
        }
        if (w.Name == "lang" || w.Name == "sa" || w.Name == "sb" || w.Name == "cbpat" ||
            w.Name == "cfpat") {
            i = w.Delimited;
            continue;
        }
        if (w.Name == "bin" && w.HasParam) {
            // Raw bytes that could look like anything.
            const std::size_t end =
                std::min(t.size(), w.Delimited + static_cast<std::size_t>(std::max(0LL, w.Param)));
            out.append(t, i, end - i);
            i = end;
            openWord = afterBlank = false;
            continue;
        }
        const std::map<long long, int>* map = w.Name == "f" || w.Name == "af" ? &fonts
                                              : w.Name == "cf" || w.Name == "highlight" ? &colors
                                                                                        : nullptr;
        std::map<long long, int>::const_iterator mapped;
        if (map && w.HasParam && (mapped = map->find(w.Param)) != map->end()) {
            out += '\\';
            out += w.Name;
            out += num(mapped->second);
            if (const auto cjk = cjkFonts.find(w.Param); w.Name == "f" && cjk != cjkFonts.end())
                out += "\\dbch\\af" + num(cjk->second) + "\\loch";
        } else {
            out.append(t, i, w.End - i);
        }
        openWord = true;
        afterBlank = false;
        // The word's own delimiter is no blank of the text.
        if (w.Delimited > w.End) {
            out += ' ';
            openWord = false;
        }
        i = w.Delimited;
    }
    return out;
}

// Every group closed, none closed that was not opened; escaped braces are text.
bool balanced(std::string_view t) {
    int depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '{')
            ++depth;
        else if (t[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool isDestination(std::string_view name) {
    static constexpr std::string_view kSkipped[] = {
        "fonttbl",   "colortbl",  "stylesheet",        "info",    "pict",
        "object",    "header",    "headerl",           "headerr", "headerf",
        "footer",    "footerl",   "footerr",           "footerf", "fldinst",
        "themedata", "listtable", "listoverridetable", "rsidtbl", "generator"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), name) != std::end(kSkipped);
}

} // namespace

const TTypeInfo& TpgwHeaderFooterModeType() {
    static const TTypeInfo& t =
        DefineEnumType("TpgwHeaderFooterMode", {"hfText", "hfPrint", "hfNone"});
    return t;
}

// ---- dialog ------------------------------------------------------------------------------------

TpgwRTFExportDialog::TpgwRTFExportDialog(TComponent* owner)
    : TpgwExportDialog(owner, res("8500"), GetResources().GetTextById(8), 96) {
    PicturesCB = AddQualityCheck(12, 20, res("8501"));
    WCB = AddQualityCheck(150, 20, res("8502"));
    PageBreaksCB = AddQualityCheck(12, 42, res("8303"));
    ContinuousCB = AddQualityCheck(150, 42, res("8950"));
    HeadFootL = PlaceLabel(GroupQuality, this, 12, 70, res("8951"));
    PColontitulCB = PlaceControl<TComboBox>(GroupQuality, this, 110, 66, 150, 21);
    // A list to choose from, nothing to type.
    PColontitulCB->SetStyle(csDropDownList);
    for (const char* key : {"8952", "8953", "8954"})
        PColontitulCB->Items().Add(res(key));
    PColontitulCB->SetItemIndex(0);
    OpenCB->SetCaption(res("8503"));
}

// ---- filter ------------------------------------------------------------------------------------

TpgwRTFExport::TpgwRTFExport(TComponent* owner) : TpgwFileExportFilter(owner) {
    init();
}

TpgwRTFExport::TpgwRTFExport(UnlistedTag tag) : TpgwFileExportFilter(tag) {
    init();
}

TpgwRTFExport::~TpgwRTFExport() = default;

void TpgwRTFExport::init() {
    SetShowDialog(true);
    SetFileFilter(res("8504"));
    SetFileExtension(res("8505"));
}

void TpgwRTFExport::RegisterProperties(TClassBuilder<TpgwRTFExport>& b) {
    using F = TpgwRTFExport;
    b.Add("ExportEMF", &F::ExportEMF, &F::SetExportEMF).Default(1);
    b.Add("ExportPageBreaks", &F::ExportPageBreaks, &F::SetExportPageBreaks).Default(1);
    b.Add("ExportPictures", &F::ExportPictures, &F::SetExportPictures).Default(1);
    b.Add("Wysiwyg", &F::Wysiwyg, &F::SetWysiwyg).Default(1);
    b.Add("Creator", TypeInfoString(), &F::Creator, &F::SetCreator);
    b.Add(
         "SuppressPageHeadersFooters", [](F& f) { return f.SuppressPageHeadersFooters(); },
         [](F& f, bool v) { f.SetSuppressPageHeadersFooters(v); })
        .Default(0);
    b.Add("HeaderFooterMode", TpgwHeaderFooterModeType(), &F::HeaderFooterMode,
          &F::SetHeaderFooterMode)
        .Default(hfText);
    b.Add("AutoSize", &F::AutoSize, &F::SetAutoSize).Default(0);
}

std::string TpgwRTFExport::FilterCaption() const {
    return res("RTFexport");
}

// ---- options -----------------------------------------------------------------------------------

std::unique_ptr<TpgwExportDialog> TpgwRTFExport::CreateDialog() {
    return std::make_unique<TpgwRTFExportDialog>(nullptr);
}

void TpgwRTFExport::ShowOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwRTFExportDialog&>(dialog);
    d.ContinuousCB->SetChecked(SuppressPageHeadersFooters());
    d.PicturesCB->SetChecked(exportPictures_);
    d.PageBreaksCB->SetChecked(exportPageBreaks_);
    d.WCB->SetChecked(wysiwyg_);
    d.PColontitulCB->SetItemIndex(headerFooterMode_ == hfText    ? 0
                                  : headerFooterMode_ == hfPrint ? 1
                                                                 : 2);
}

void TpgwRTFExport::ReadOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwRTFExportDialog&>(dialog);
    const int item = d.PColontitulCB->ItemIndex();
    headerFooterMode_ = item == 0 ? hfText : item == 1 ? hfPrint : hfNone;
    // Headers and footers written once into the document's own stand for every page.
    SetSuppressPageHeadersFooters(d.ContinuousCB->Checked() || headerFooterMode_ == hfPrint);
    exportPictures_ = d.PicturesCB->Checked();
    exportPageBreaks_ = d.PageBreaksCB->Checked();
    wysiwyg_ = d.WCB->Checked();
}

// ---- collecting --------------------------------------------------------------------------------

void TpgwRTFExport::BeginOutput() {
    freeRun();
    matrix_ = std::make_unique<TpgwIEMatrix>(UseFileCache(), GetTempDir());
    TpgwIEMatrix& m = *matrix_;
    m.SetProgressWindow(ShowProgress());
    m.SetMergeTolerance(wysiwyg_ ? 0.5 : 10);
    m.SetRotatedAsPicture(true);
    m.SetKeepRichText(true);
    m.SetRichAsPlainText(false);
    // The white page under everything is laid here, over the rows as they come, so that the
    // matrix can keep only a run of pages in memory.
    m.SetWhiteUnderneath(true);
    m.SetSpoolPages(true);
    m.SetStripHTMLTags(false);
    m.SetPageBackgroundPicture(false);
    m.SetPageBackground(false);
    m.SetIncludeNonPrintable(ExportNotPrintable());
    m.SetMetafilePictures(exportEMF_);
    m.SetMarkKeptLines(true);
    // Writer breaks a memo's text by its own rules (no line opening with a Chinese comma) and
    // at its own sizes (whole half points, ours whole pixels): where our layout broke the text,
    // its lines are written as they are, for Writer to keep.
    m.SetWrapText(wysiwyg_);
    m.SetPicturesUnderText(exportPictures_);
}

bool TpgwRTFExport::OpenOutput() {
    if (!TpgwFileExportFilter::OpenOutput()) return false;
    // The header and footer groups stand for every page: the driver hands over the page header
    // of the first page and the footer of the last only, also when the mode was set without the
    // dialog (which stores the suppression), so that the groups do not repeat them.
    if (headerFooterMode_ == hfPrint && !SuppressPageHeadersFooters()) {
        SetSuppressPageHeadersFooters(true);
        suppressedForRun_ = true;
    }
    return true;
}

void TpgwRTFExport::freeRun() {
    if (std::exchange(suppressedForRun_, false)) SetSuppressPageHeadersFooters(false);
    progress_.reset();
    matrix_.reset();
    dropPassFiles();
    pending_ = PendingRow{};
    rowFill_.clear();
    fill_.reset();
    fillStyle_.reset();
    cancelled_ = false;
    fonts_.clear();
    fontCharsets_.clear();
    fontAlternatives_.clear();
    fontIndex_.clear();
    colors_.clear();
    colorIndex_.clear();
    pageCount_ = 0;
    overlays_.clear();
    drawnPictures_.Clear();
    overlaysWritten_ = 0;
    textBoxes_ = 0;
    thinBottoms_.clear();
}

void TpgwRTFExport::EnterPage(TpgwComponent*, int) {
    ++pageCount_;
}

void TpgwRTFExport::WriteItem(TpgwComponent* object) {
    if (!matrix_) return;
    if (auto* header = dynamic_cast<TpgwPageHeader*>(object)) return matrix_->SetHeaderBand(header);
    if (auto* footer = dynamic_cast<TpgwPageFooter*>(object)) return matrix_->SetFooterBand(footer);
    auto* view = dynamic_cast<TpgwView*>(object);
    if (!view || (!view->Printable() && !ExportNotPrintable())) return;
    if (!exportPictures_ && !dynamic_cast<TpgwCustomMemoView*>(view)) return;
    if (IsTurnedOverlay(*view)) {
        TpgwPagePicture picture;
        if (drawnPictures_.Draw(*view, std::max(pageCount_ - 1, 0), picture) >= 0)
            overlays_.push_back(std::move(picture));
        return;
    }
    matrix_->AddObject(view);
}

void TpgwRTFExport::LeavePage(TpgwComponent* page, int index) {
    auto* p = dynamic_cast<TpgwReportPage*>(page);
    if (!matrix_ || !p) return;
    matrix_->AddPage(p->Orientation(), p->MirrorMargins(), index, p->BottomMargin(),
                     p->RightMargin(), p->TopMargin(), p->LeftMargin(), p->Height(), p->Width());
}

void TpgwRTFExport::EndOutput() {
    writeDocument(Output());
}

void TpgwRTFExport::CloseOutput() {
    // The run's state goes whatever happens to the file.
    struct Free {
        TpgwRTFExport& filter;
        ~Free() { filter.freeRun(); }
    } free{*this};
    TpgwFileExportFilter::CloseOutput();
}

// ---- tables ------------------------------------------------------------------------------------

int TpgwRTFExport::addFont(const std::string& name, const std::string& charset,
                           const std::string& alternative) {
    const auto [it, added] = fontIndex_.try_emplace(name, static_cast<int>(fonts_.size()));
    if (added) {
        fonts_.push_back(name);
        fontCharsets_.push_back(charset);
        fontAlternatives_.push_back(alternative);
    } else if (std::string& known = fontAlternatives_[static_cast<std::size_t>(it->second)];
               known.empty()) {
        known = alternative;
    }
    return it->second;
}

int TpgwRTFExport::fontNumber(const std::string& name) const {
    const auto it = fontIndex_.find(name);
    return it == fontIndex_.end() ? 0 : it->second;
}

int TpgwRTFExport::addColor(const std::string& entry) {
    const auto [it, added] = colorIndex_.try_emplace(entry, static_cast<int>(colors_.size()) + 1);
    if (added) colors_.push_back(entry);
    return it->second;
}

int TpgwRTFExport::colorNumber(TColor color) {
    return addColor(colorEntry(color));
}

void TpgwRTFExport::collectRow(int row) {
    TpgwIEMatrix& m = *matrix_;
    for (int c = 0; c < m.GridWidth(); ++c) {
        if (const FillPart* part = rowFill_[static_cast<std::size_t>(c)].get()) {
            if (part->Col == c) collectObject(*fill_);
            continue;
        }
        // Met first at its top left cell; earlier rows may have written it already.
        const int index = m.Cell(c, row);
        TpgwIEMObject* object = m.ObjectById(index);
        if (!object || object->Counter == -1) continue;
        int col, first, colSpan, rowSpan;
        m.ObjectPlacement(index, col, first, colSpan, rowSpan);
        if (col == c && first == row) collectObject(*object);
    }
}

void TpgwRTFExport::collectObject(TpgwIEMObject& object) {
    // Also "not written yet" for the passes.
    object.Counter = -1;
    const TpgwIEMStyle* style = object.Style;
    if (style) {
        addColor(colorEntry(style->Color));
        addColor(colorEntry(style->FrameColor));
        for (const TpgwFrameType side : {ftLeft, ftRight, ftTop, ftBottom})
            if (HasFrameSide(style->OwnSides & style->FrameSides, side))
                addColor(colorEntry(style->Line(side).Color));
    }
    if (object.IsRichText && !rewriteRichText(object)) {
        // Tables that cannot be merged: the text goes in plain.
        object.Memo.SetText(RtfPlainText(RichTextBytes(object.Memo.Text())));
        object.IsRichText = false;
    }
    // A rich object's cell opens with its style's font words too.
    if (object.IsText && style) {
        addColor(colorEntry(style->Font.Color()));
        addFont(rtfLayoutFaceName(style->Font.Name()), num(style->Charset),
                rtfTemplateFaceName(style->Font.Name()));
        addFont(rtfCjkFaceName(style->Font.Name()), num(GB2312_CHARSET), std::string());
        if (object.HTMLTags && !object.IsRichText) collectTagColors(object);
    }
}

namespace {

// The plain text of an object: its lines without one final line break.
std::u16string plainText(const TWideStrings& memo) {
    std::u16string text = memo.Text();
    if (text.size() >= 2 && text.ends_with(u"\r\n")) text.resize(text.size() - 2);
    return text;
}

// A text cell with nothing to show but its fill and frame.
bool blank(const TpgwIEMObject& object) {
    for (int i = 0; i < object.Memo.Count(); ++i)
        for (const char16_t ch : object.Memo.Strings(i))
            if (ch != u' ' && ch != u'\t' && ch != u'\r' && ch != u'\n') return false;
    return true;
}

// The runs of tagged text parsed as the cell writes them: escaped first, so that positions are
// those of the escaped text.
void expandTags(TpgwHTMLTagsList& tags, const TpgwIEMStyle& style, std::u16string& escaped,
                const TpgwIEMObject& object) {
    tags.SetDefaults(style.Font.Color(), style.Font.Size(), style.Font.Style());
    tags.SetAllowTags(true);
    escaped = TpgwRTFExport::EscapeText(plainText(object.Memo));
    std::u16string parsed = escaped;
    tags.ExpandTags(parsed);
}

} // namespace

void TpgwRTFExport::collectTagColors(const TpgwIEMObject& object) {
    // Colours first met in tag runs must be in the table written before the body.
    TpgwHTMLTagsList tags;
    std::u16string escaped;
    expandTags(tags, *object.Style, escaped, object);
    for (int line = 0; line < tags.Count(); ++line) {
        const TpgwHTMLTags runs = tags.GetItems(line);
        for (int k = 0; k < runs.Count(); ++k)
            colorNumber(runs.GetItems(k).FontColor);
    }
}

bool TpgwRTFExport::rewriteRichText(TpgwIEMObject& object) {
    std::string t = RichTextBytes(object.Memo.Text());
    const auto eraseThrough = [&t](std::string_view marker) {
        const std::size_t at = t.find(marker);
        if (at == std::string::npos) return false;
        t.erase(0, at + marker.size());
        return true;
    };
    // The default font (\deffN in the header): text before any \f word is in it.
    long long defaultFont = 0;
    const std::size_t tableAt = t.find("{\\fonttbl");
    for (std::size_t at = t.find("\\deff"); at < tableAt; at = t.find("\\deff", at + 1))
        if (ControlWord w; readControlWord(t, at, w) && w.Name == "deff" && w.HasParam)
            defaultFont = w.Param;
    if (!eraseThrough("{\\fonttbl")) return false;

    // The font table: "{\fN\fcharsetC NAME;}" entries up to "}}". Everything is checked before
    // the document's tables change.
    const std::size_t tableEnd = t.find("}}");
    if (tableEnd == std::string::npos) return false;
    struct Font {
        long long Number;
        std::string Name;
        std::string Charset;
    };
    std::vector<Font> fonts;
    for (std::size_t pos = 0; t[pos] != '}';) {
        const std::size_t open = t.find('{', pos);
        if (open == std::string::npos || open > tableEnd) return false;
        const std::size_t close = t.find('}', open);
        std::string entry = t.substr(open, close - open);
        if (entry.ends_with(';')) entry.pop_back();
        const std::size_t blank = entry.find(' ');
        const std::size_t ref = entry.find("\\f");
        ControlWord w;
        if (blank == std::string::npos || ref == std::string::npos ||
            !readControlWord(entry, ref, w) || w.Name != "f" || !w.HasParam)
            return false;
        // The entry's character set tells readers how to decode its name's bytes (a Chinese
        // face spelled in GBK); without one the default set stands.
        std::string charset = "1";
        for (std::size_t at = entry.find('\\'); at < blank; at = entry.find('\\', at + 1))
            if (ControlWord c; readControlWord(entry, at, c) && c.Name == "fcharset" && c.HasParam)
                charset = num(c.Param);
        fonts.push_back(Font{w.Param, entry.substr(blank + 1), charset});
        pos = close + 1;
    }
    t.erase(0, tableEnd + 2);

    std::vector<std::string> colors;
    if (eraseThrough("{\\colortbl")) {
        const std::size_t end = t.find(";}");
        if (end == std::string::npos) return false;
        // The entries after the automatic colour's ";".
        for (std::size_t pos = 1;;) {
            const std::size_t slash = t.find('\\', pos);
            if (slash == std::string::npos || slash > end) break;
            const std::size_t semicolon = t.find(';', slash);
            colors.push_back(t.substr(slash, semicolon - slash + 1));
            pos = semicolon + 1;
        }
        t.erase(0, end + 2);
    }
    if (eraseThrough("{\\stylesheet") && !eraseThrough("}}")) return false;
    // The document's own closing brace goes; the rest must be whole groups, or the fragment
    // would close the table cell that holds it.
    const std::size_t last = t.find_last_not_of(" \r\n");
    if (last == std::string::npos || t[last] != '}') return false;
    t.erase(last);
    if (!balanced(t)) return false;

    std::map<long long, int> fontMap, colorMap;
    // Its faces are named as the memos' are: the installed family the preview drew the runs
    // with, the rich text's own name as the alternative. A reader would draw a raw 黑体 or
    // 宋体 in whatever face it substitutes, of other widths and design.
    std::map<long long, int> cjkMap;
    for (const Font& font : fonts) {
        const std::string name = richTextFontName(font.Name, font.Charset);
        fontMap[font.Number] =
            addFont(rtfLayoutFaceName(name), font.Charset, rtfTemplateFaceName(name));
        cjkMap[font.Number] = addFont(rtfCjkFaceName(name), num(GB2312_CHARSET), std::string());
    }
    for (std::size_t k = 0; k < colors.size(); ++k)
        colorMap[static_cast<long long>(k) + 1] = addColor(colors[k]);
    // The rich text's default font first: the cell's words before it are the view's own font.
    const std::string opening =
        fontMap.contains(defaultFont)
            ? rewriteBody("\\f" + num(defaultFont) + " ", fontMap, cjkMap, colorMap)
            : std::string();
    object.Memo.SetText(RichTextUnits("{\\par{" + opening +
                                      rewriteBody(t, fontMap, cjkMap, colorMap) + "}\\pard}"));
    return true;
}

std::u16string TpgwRTFExport::RtfPlainText(std::string_view rtf) {
    // A rich view in plain text mode: its text in the legacy code page.
    if (!rtf.starts_with("{\\rtf")) return Utf8ToUtf16Lenient(CodePageToUtf8Lossy(rtf));
    struct Group {
        bool Skip = false;
        int Uc = 1;
    };
    std::vector<Group> groups{Group{}};
    std::u16string out;
    std::string legacy; // bytes waiting for their conversion
    int skipChars = 0;
    bool groupStart = false;
    const auto flush = [&] {
        if (legacy.empty()) return;
        out += Utf8ToUtf16Lenient(CodePageToUtf8Lossy(legacy, kAnsiCodePage));
        legacy.clear();
    };
    const auto byte = [&](char c) {
        if (skipChars > 0) {
            --skipChars;
        } else if (!groups.back().Skip) {
            legacy += c;
        }
    };
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        const bool started = std::exchange(groupStart, false);
        if (c == '{') {
            groups.push_back(groups.back());
            groupStart = true;
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1) groups.pop_back();
            skipChars = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            byte(c);
            ++i;
        } else if (ControlWord w; readControlWord(rtf, i, w)) {
            i = w.Delimited;
            Group& g = groups.back();
            if (started && isDestination(w.Name)) {
                g.Skip = true;
            } else if (w.Name == "uc" && w.HasParam) {
                g.Uc = static_cast<int>(std::clamp(w.Param, 0LL, 8LL));
            } else if (w.Name == "u" && w.HasParam) {
                if (!g.Skip) {
                    flush();
                    out += static_cast<char16_t>(w.Param < 0 ? w.Param + 65536 : w.Param);
                }
                skipChars = g.Uc;
            } else if (w.Name == "bin" && w.HasParam) {
                i = std::min(rtf.size(), i + static_cast<std::size_t>(std::max(0LL, w.Param)));
            } else if (!g.Skip && (w.Name == "par" || w.Name == "line")) {
                flush();
                out += u"\r\n";
            } else if (!g.Skip && w.Name == "tab") {
                flush();
                out += u'\t';
            }
        } else if (i + 1 < rtf.size()) {
            const char symbol = rtf[i + 1];
            if (symbol == '*' && started) groups.back().Skip = true;
            if (symbol == '\'' && i + 4 <= rtf.size()) {
                int value = 0;
                const auto [end, ec] =
                    std::from_chars(rtf.data() + i + 2, rtf.data() + i + 4, value, 16);
                if (ec == std::errc() && end == rtf.data() + i + 4) byte(static_cast<char>(value));
                i += 4;
                continue;
            }
            if (symbol == '\\' || symbol == '{' || symbol == '}') byte(symbol);
            i += 2;
        } else {
            ++i;
        }
    }
    flush();
    if (out.ends_with(u"\r\n")) out.resize(out.size() - 2);
    return out;
}

// ---- text --------------------------------------------------------------------------------------

std::u16string TpgwRTFExport::EscapeText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\r' && i + 2 < text.size() && text[i + 1] == u'\n') {
            // Blanks our layout broke a line at: a reader keeps them on the line they end, and
            // where that is full it breaks before them, an empty line the row then cuts its
            // last line for.
            while (!out.empty() && (out.back() == u' ' || out.back() == u'\t'))
                out.pop_back();
            out += u"\\line\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string TpgwRTFExport::EncodeText(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            out += num(c);
            out += "\\'3f";
        }
    }
    return out;
}

// ---- writing -----------------------------------------------------------------------------------

void TpgwRTFExport::writeLine(TStream& out, const std::string& line) {
    if (line.empty()) return;
    const std::string bytes = line + "\r\n";
    out.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

std::string TpgwRTFExport::sectionWords(int page) const {
    const TpgwIEMatrix& m = *matrix_;
    return "\\pgwsxn" + num(rounded(m.PageWidth(page) * 15.02)) + "\\pghsxn" +
           num(rounded(m.PageHeight(page) * 15.02)) + "\\marglsxn" +
           num(rounded(m.PageLeftMargin(page) * 56.48)) + "\\margrsxn" +
           num(rounded(m.PageRightMargin(page) * 56.48)) + "\\margtsxn" +
           num(rounded(m.PageTopMargin(page) * 56.48)) + "\\margbsxn" +
           num(rounded(m.PageBottomMargin(page) * 56.48));
}

void TpgwRTFExport::writeSection(TStream& out, int page) {
    writeLine(out, sectionWords(page));
    if (matrix_->PageOrientation(page) == poLandscape) writeLine(out, "\\lndscpsxn");
}

namespace {

void rtfCopyFile(const std::string& name, TStream& out) {
    TFileStream in(name, fmOpenRead);
    std::vector<char> buffer(std::size_t{1} << 20);
    const auto size = static_cast<std::int64_t>(buffer.size());
    for (std::int64_t n; (n = in.Read(buffer.data(), size)) > 0;)
        out.Write(buffer.data(), n);
}

} // namespace

void TpgwRTFExport::writeDocument(TStream& out) {
    if (!matrix_) throw EInvalidOperation("The RTF export has no run open");
    TpgwIEMatrix& m = *matrix_;
    // The white page shares the style of a view that looks the same, as in the matrix.
    TpgwIEMStyle white;
    white.FrameSides = 0;
    white.Color = clWhite;
    fillStyle_ = std::make_unique<TpgwIEMStyle>(white);
    for (int i = 0; i < m.StyleCount(); ++i) {
        if (m.StyleAt(i)->SameAs(white)) {
            *fillStyle_ = *m.StyleAt(i);
            break;
        }
    }
    fill_ = std::make_unique<TpgwIEMObject>();
    fill_->Style = fillStyle_.get();

    const double factor = m.PageCount() == 1 ? 14.5 : 15;
    const auto open = [&](Pass kind) {
        passes_.emplace_back();
        PassOutput& pass = passes_.back();
        pass.Kind = kind;
        pass.Factor = factor;
        pass.Name = MakeTempFileName();
        pass.File = std::make_unique<TFileStream>(pass.Name, fmCreate);
    };
    if (headerFooterMode_ == hfPrint) {
        open(Pass::Header);
        open(Pass::Footer);
    }
    open(Pass::Body);
    if (ShowProgress()) {
        progress_ = std::make_unique<TpgwProgress>(nullptr);
        progress_->Execute(std::max(0, m.BoundaryCount() - 1) * static_cast<int>(passes_.size()),
                           res("ProgressWait"), true, true);
    }
    m.Prepare([this](int first, int end) { handRows(first, end); });
    flushPending(true);
    // The document ends in a paragraph: a reader adds one at its default size after the last
    // table, which need not fit below a full last page.
    writeLine(*passes_.back().File, kThinParagraph + overlayShapes(m.PageCount()) + "\\par");
    progress_.reset();
    for (PassOutput& pass : passes_)
        pass.File.reset();

    writeLine(out, "{\\rtf1\\ansi");
    // Table lines stay within 254 characters: an entry that would pass it starts a line.
    const auto table = [&](std::string buffer, const std::vector<std::string>& entries) {
        for (const std::string& entry : entries) {
            if (buffer.size() + entry.size() > 254) {
                writeLine(out, buffer);
                buffer = entry;
            } else {
                buffer += entry;
            }
        }
        writeLine(out, buffer + "}");
    };
    std::vector<std::string> fontEntries;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const std::string& alternative = fontAlternatives_[i];
        fontEntries.push_back(
            "{\\f" + num(static_cast<std::int64_t>(i)) + "\\fcharset" + fontCharsets_[i] + " " +
            fonts_[i] + (alternative.empty() ? "" : "{\\*\\falt " + alternative + "}") + "}");
    }
    table("{\\fonttbl", fontEntries);
    table("{\\colortbl;", colors_);

    const std::string name = Report() ? Report()->ReportOptions()->Name() : std::string();
    const std::tm now = ExportTime();
    writeLine(out, "{\\info{\\title " + EncodeText(EscapeText(Utf8ToUtf16Lenient(name))) +
                       "}{\\author " + EncodeText(EscapeText(Utf8ToUtf16Lenient(creator_))) +
                       "}{\\creatim\\yr" + num(now.tm_year + 1900) + "\\mo" +
                       twoDigitField(now.tm_mon + 1) + "\\dy" + twoDigitField(now.tm_mday) +
                       "\\hr" + twoDigitField(now.tm_hour) + "\\min" + twoDigitField(now.tm_min) +
                       "}}");
    writeSection(out, 0);
    for (const PassOutput& pass : passes_) {
        if (pass.Kind == Pass::Header) writeLine(out, "{\\header ");
        if (pass.Kind == Pass::Footer) writeLine(out, "{\\footer ");
        rtfCopyFile(pass.Name, out);
        if (pass.Kind != Pass::Body) writeLine(out, "}");
    }
    writeLine(out, "}");
    dropPassFiles();
}

void TpgwRTFExport::dropPassFiles() {
    for (PassOutput& pass : passes_) {
        pass.File.reset();
        std::remove(pass.Name.c_str());
    }
    passes_.clear();
}

void TpgwRTFExport::handRows(int first, int end) {
    runEnd_ = end;
    // The objects of the rows handed before are gone, and a new one may take the place in
    // memory of one drawn thinner: it would take that width.
    thinBottoms_.clear();
    for (int r = first; r < end && !cancelled_; ++r) {
        const bool pageEnds = breaksAt(passes_.back(), r);
        layFill(r);
        // Within a page the body's last row waits for the next one (writeRow), which tells
        // which of its merges' bottoms Writer does not draw.
        if (pageEnds) flushPending(true);
        collectRow(r);
        for (PassOutput& pass : passes_) {
            if (progress_) {
                progress_->Tick();
                if (progress_->Cancelled()) {
                    cancelled_ = true;
                    return;
                }
            }
            writeRow(pass, r);
        }
    }
}

void TpgwRTFExport::layFill(int row) {
    const TpgwIEMatrix& m = *matrix_;
    const int width = m.GridWidth();
    rowFill_.assign(static_cast<std::size_t>(std::max(0, width)), nullptr);
    // The page reaches to the last boundary: the column beyond it stays empty.
    const auto free = [&](int c) { return c + 1 < width && m.Cell(c, row) < 0; };
    for (int c = 0; c < width;) {
        if (!free(c)) {
            ++c;
            continue;
        }
        auto part = std::make_shared<FillPart>();
        part->Col = c;
        for (; c < width && free(c); ++c, ++part->Width)
            rowFill_[static_cast<std::size_t>(c)] = part;
    }
}

std::int64_t TpgwRTFExport::narrowestMerge(int page) const {
    // Writer joins the cells of a vertical merge by their left edges and takes edges a few
    // twips apart as one (more on wider tables): a narrow merged cell gave its rows to the
    // merged cell on its right, whose text it then left out.
    return std::max<std::int64_t>(90, rounded(matrix_->PageWidth(page) * 15.02 / 180));
}

bool TpgwRTFExport::breaksAt(const PassOutput& pass, int row) const {
    const TpgwIEMatrix& m = *matrix_;
    // No section follows the last page: the white page reaches below it.
    return pass.Kind == Pass::Body && exportPageBreaks_ && pass.Page + 1 < m.PageCount() &&
           m.YPosition(row) >= m.PageBottom(pass.Page);
}

bool TpgwRTFExport::accepts(Pass pass, const TpgwIEMObject& object) const {
    switch (pass) {
    case Pass::Header:
        return object.InHeader;
    case Pass::Footer:
        return object.InFooter;
    case Pass::Body:
        return (!object.InHeader && !object.InFooter) || headerFooterMode_ == hfText;
    }
    return false;
}

bool TpgwRTFExport::startsOtherThanFill(int row) const {
    const TpgwIEMatrix& m = *matrix_;
    for (int c = 0; c < m.GridWidth(); ++c) {
        const int index = m.Cell(c, row);
        const TpgwIEMObject* object = m.ObjectById(index);
        if (!object || !accepts(Pass::Body, *object)) continue;
        int col, first, colSpan, rowSpan;
        m.ObjectPlacement(index, col, first, colSpan, rowSpan);
        if (first == row) return true;
    }
    return false;
}

namespace {

void rtfWriteTableRow(TStream& out, const std::string& head, const std::string& definition,
                      const std::string& cells) {
    const std::string open = "\\trowd" + head + definition + "\\pard\\intbl\r\n";
    out.Write(open.data(), static_cast<std::int64_t>(open.size()));
    out.Write(cells.data(), static_cast<std::int64_t>(cells.size()));
    const std::string close = "\\pard\\intbl{\\trowd" + head + definition + "\\row}\r\n";
    out.Write(close.data(), static_cast<std::int64_t>(close.size()));
}

// The definition without its cells' bottom borders (each "\clbrdrb" with the "\brdr" words
// after it).
std::string withoutBottomBorders(const std::string& definition) {
    static const std::string kBottom = "\\clbrdrb";
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = definition.find(kBottom, from)) != std::string::npos;) {
        out.append(definition, from, at - from);
        from = at + kBottom.size();
        while (definition.compare(from, 5, "\\brdr") == 0) {
            ++from;
            while (from < definition.size() && definition[from] != '\\')
                ++from;
        }
    }
    return out + definition.substr(from);
}

// Where the words of the bottom side stand among the last cell's words of definition, which
// begin at from: [first, end) and whether it is a double line, or {0, 0} without one.
struct BottomWords {
    std::size_t First = 0, End = 0;
    bool TwoLines = false;
};

BottomWords bottomWords(const std::string& definition, std::size_t from) {
    static const std::string kBottom = "\\clbrdrb";
    const std::size_t at = definition.find(kBottom, from);
    if (at == std::string::npos) return {};
    std::size_t end = at + kBottom.size();
    bool twoLines = false;
    while (definition.compare(end, 5, "\\brdr") == 0) {
        const std::size_t word = end++;
        while (end < definition.size() && definition[end] != '\\')
            ++end;
        twoLines = twoLines || definition.compare(word, end - word, "\\brdrdb") == 0;
    }
    return {at, end, twoLines};
}

// As bottomWords, for a double bottom side only.
std::pair<std::size_t, std::size_t> doubleBottomWords(const std::string& definition,
                                                      std::size_t from) {
    const BottomWords words = bottomWords(definition, from);
    return words.TwoLines ? std::pair<std::size_t, std::size_t>{words.First, words.End}
                          : std::pair<std::size_t, std::size_t>{0, 0};
}

} // namespace

std::string TpgwRTFExport::rowHeight(std::int64_t twips) const {
    // The gaps again as the row's paddings: without them Writer takes the paddings of every
    // cell of a table from the frame of its first cell, and a frame wider than both gaps cost
    // each cell's lines their room.
    return (autoSize_ ? "\\trrh" : "\\trrh-") + num(twips) +
           "\\trgaph15\\trpaddl15\\trpaddr15\\trpaddfl3\\trpaddfr3";
}

std::int64_t TpgwRTFExport::bodyHeight(int page) const {
    const TpgwIEMatrix& m = *matrix_;
    // Writer takes a page side within about 11 twips of a standard paper's (176 mm of B5,
    // 148 mm of A5) as that paper's, up to that much shorter than the section says: a page
    // filled to its foot then broke its last row onto a page of its own, and every later page
    // came one late.
    constexpr std::int64_t kPaperSnap = 12;
    return rounded(m.PageHeight(page) * 15.02) - rounded(m.PageTopMargin(page) * 56.48) -
           rounded(m.PageBottomMargin(page) * 56.48) - kPaperSnap;
}

void TpgwRTFExport::flushPending(bool tableEnds) {
    if (!pending_.Open) return;
    std::string definition = pending_.Definition;
    std::int64_t h = pending_.Height;
    if (tableEnds && (exportPageBreaks_ || matrix_->PageCount() <= 1)) {
        // A reader draws the bottom lines of a table's last row below the row, the thin
        // paragraph follows, and what no longer fits moves the row's rest to a page of its
        // own: the row gives up what the page lacks (a twip more, for the reader's rounding).
        std::int64_t over =
            passes_.back().Used + pending_.LineBelow + 2 + 1 - bodyHeight(pending_.Page);
        // A row too short to give it up leaves out its bottom lines, which our page draws
        // astride the page's foot: in Writer they moved the row, and all pages after, on.
        if (over > 0 && h - over < 15 && pending_.LineBelow > 0) {
            definition = withoutBottomBorders(definition);
            over -= pending_.LineBelow;
        }
        // A row of lines alone gives up all but a twip: a rule along the page's foot, given a
        // unit's row below it, ran past the foot and sent the page's break to a page of its own.
        if (over > 0) h = std::max<std::int64_t>(pending_.Blank ? 1 : 15, h - over);
    }
    // Writer cuts off the text below a row's foot, where ours draws it whole past a piece cut
    // at the page's foot: in a row that gave up room the text goes up into its space before as
    // far as the row no longer holds it (a row's marker printed at half its height). From the
    // last cell back, so that the places of those before stay.
    std::string& cells = pending_.Cells;
    for (auto text = pending_.TextLines.rbegin();
         h < pending_.Height && text != pending_.TextLines.rend(); ++text) {
        const std::int64_t cut = text->Before + text->Height - h;
        if (cut <= 0) continue;
        std::size_t end = text->At;
        while (end < cells.size() && std::isdigit(static_cast<unsigned char>(cells[end])))
            ++end;
        cells.replace(text->At, end - text->At, num(std::max<std::int64_t>(0, text->Before - cut)));
    }
    rtfWriteTableRow(*passes_.back().File, rowHeight(h), definition, cells);
    pending_ = PendingRow{};
}

namespace {

std::int64_t borderTwips(const TpgwIEMStyle& style, TpgwFrameType side);
bool drawsDouble(const TpgwIEMObject* object, TpgwFrameType side);
std::int64_t singleTopTwips(const TpgwIEMObject* object);

} // namespace

void TpgwRTFExport::writeRow(PassOutput& pass, int r) {
    TpgwIEMatrix& m = *matrix_;
    TStream& out = *pass.File;
    factor_ = pass.Factor;
    const bool body = pass.Kind == Pass::Body;
    std::int64_t whiteTop = 0;
    if (breaksAt(pass, r)) {
        // The break needs a paragraph of its own between the pages' tables: at the default
        // size it would not fit below the page's last row and every later page would start
        // lower; a thin paragraph fits. Between pages of one
        // size that paragraph begins with the page break and so opens the next page: Writer
        // moves a break that ends the paragraph right after a table, a section break too, a
        // few rows down, and one after the paragraph into the next table, whose rows then
        // break a page early when its first row is not a whole-width one.
        const bool sameSection = sectionWords(pass.Page + 1) == sectionWords(pass.Page) &&
                                 m.PageOrientation(pass.Page + 1) == m.PageOrientation(pass.Page);
        writeLine(out, kThinParagraph + overlayShapes(pass.Page) +
                           (sameSection ? "\\page\\par" : "\\sect"));
        ++pass.Page;
        pass.Used = 0;
        if (!sameSection) writeSection(out, pass.Page);
        pass.BottomFor.clear();
        pass.MergeSides.clear();
        if (pass.Page == m.PageCount() - 1) pass.Factor = factor_ = 14.5;
        pass.Raised = 0;
        // The row at the boundary is the next page's top margin, unless something begins in
        // it (a page without a top margin): the section's margin stands for it. What it holds
        // below the margin is white above the page's first object (a cross-tab's strip going
        // on at its own height), and left out, Writer set the page's contents that much higher.
        if (!startsOtherThanFill(r)) {
            whiteTop = rounded((m.YPosition(r + 1) - m.YPosition(r)) * factor_) -
                       rounded(m.PageTopMargin(pass.Page) * 56.48);
            if (whiteTop < 15) return;
        }
    }
    // A reader draws a double line along a row's edge at the top of the row below, three
    // border widths tall, and moves the text under it down by as much, where ours stands
    // astride the edge and moves nothing. The edge goes up by half the line (as far as the
    // row above allows) and the text under it up by the rest, within its top gap, so that
    // line and text stand where ours do.
    const std::int64_t raisedTop = pass.Raised;
    const std::int64_t base =
        whiteTop > 0 ? whiteTop : rounded((m.YPosition(r + 1) - m.YPosition(r)) * factor_);
    // The reader moves the text of every cell of the row down by the widest double line along
    // the row's top, not only the text under that line: a label beside a memo framed double
    // lost all but its top to the row's exact height.
    std::int64_t topLine = 0;
    // Where the edge could not go up far enough (a row straight under another) and a cell
    // starting here has too little room below its lines for the rest, the row's own double
    // top lines are drawn thinner: a thinner line beats lost lines of text. The double
    // bottoms of the row above stay as they are.
    std::int64_t ownTop = 0, fromAbove = 0, thinnest = std::numeric_limits<std::int64_t>::max();
    // Writer sets the content of every cell starting in the row down by the widest single top
    // line among them, its own or another's, however short the row: a picture as tall as its
    // rows lost its foot, one merged over rows whose first was a unit tall as well.
    std::int64_t singleTop = 0;
    // fn(index, object, first row, rows spanned) for each cell of the row this pass writes.
    const auto eachCell = [&](const auto& fn) {
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            const int index = m.Cell(c, r);
            const TpgwIEMObject* object = m.ObjectById(index);
            if (!object || !accepts(pass.Kind, *object)) continue;
            int col, first, colSpan, rowSpan;
            m.ObjectPlacement(index, col, first, colSpan, rowSpan);
            fn(index, object, first, rowSpan);
        }
    };
    // Too narrow to merge, or with nothing to hold (a check box): a cell in each row, the
    // frame's top in the first and its bottom in the last. Writer drops the bottom line of
    // a merged cell framed a point wide, and an empty box showed open below.
    const auto splitIntoRows = [&](const TpgwIEMObject& object, int rowSpan) {
        return rowSpan > 1 && (rounded(object.Width * 15.05) < narrowestMerge(pass.Page) ||
                               (object.IsText && !object.IsRichText && blank(object)));
    };
    // Writer takes the bottom line of a merge for a line along the top of the merge's second
    // row, as drawn (a double one three widths), whichever of the merge's cells carries it, and
    // sets the content of every cell starting there down by it: a check box's picture and its
    // X in a row of their own height beside a memo merged over rows and framed 3 wide lost
    // their foot. (Later rows under a continuing cell's single bottom were set down by it in
    // some tables and not in others, a ledger's among them: left as they are.)
    std::int64_t mergeAbove = 0;
    eachCell([&](int, const TpgwIEMObject* object, int first, int rowSpan) {
        if (first + 1 != r || rowSpan < 2 || splitIntoRows(*object, rowSpan) || !object->Style ||
            !(object->Style->FrameSides & FrameSide(ftBottom)))
            return;
        const std::int64_t width = bottomTwips(*object);
        mergeAbove = std::max(mergeAbove, drawsDouble(object, ftBottom) ? 3 * width : width);
    });
    eachCell([&](int index, const TpgwIEMObject* object, int first, int rowSpan) {
        if (first != r) return;
        const std::int64_t above = doubleLineAbove(index);
        topLine = std::max(topLine, above);
        singleTop = std::max(singleTop, singleTopTwips(object));
        const std::int64_t own =
            drawsDouble(object, ftTop) ? borderTwips(*object->Style, ftTop) : 0;
        ownTop = std::max(ownTop, own);
        if (above > own) fromAbove = std::max(fromAbove, above);
        const std::int64_t height =
            rounded((m.YPosition(first + rowSpan) - m.YPosition(first)) * factor_);
        // The line's three widths may take no more than the room the edge rose by, the
        // text's top gap and the room below its lines, and a pixel of the last line's foot.
        if (const std::optional<std::int64_t> room = roomBelowLines(*object, height))
            thinnest = std::min(thinnest, (raisedTop + textGap(*object->Style) +
                                           std::max<std::int64_t>(0, *room) + 15) / 3);
    });
    std::int64_t ownTopTwips = -1;
    if (ownTop > fromAbove && 3 * ownTop > raisedTop && thinnest < ownTop) {
        ownTopTwips = std::max({fromAbove, thinnest, kThinnestDoubleTwips});
        topLine = std::max(fromAbove, std::min(ownTop, ownTopTwips));
    }
    // How far the reader moves the text of the cells starting in the row: a thick single top
    // line beside a memo (a framed check box's) cut the memo's last line at the page's foot.
    const std::int64_t movedDown = std::max({3 * topLine, singleTop, mergeAbove});
    // The edge below goes up no further than the text of the cells ending in the row can give
    // up: their text stands under the row's top line, and a double-framed heading lost its
    // foot, or the row under it its text, to the edge it had to keep.
    std::int64_t spare = std::numeric_limits<std::int64_t>::max();
    eachCell([&](int, const TpgwIEMObject* object, int first, int rowSpan) {
        if (first + rowSpan != r + 1) return;
        const std::int64_t height = rounded((m.YPosition(r + 1) - m.YPosition(first)) * factor_);
        const std::optional<std::int64_t> room = roomBelowLines(*object, height);
        // A text too long for its box loses its foot in ours as well.
        if (!room || *room < 0) return;
        const std::int64_t gap = textGap(*object->Style);
        // Under the row's top line, where the raised edge and the top gap no longer hold it.
        const std::int64_t moved =
            first == r ? std::max<std::int64_t>(0, movedDown - raisedTop - gap) : 0;
        spare = std::min(spare, *room - moved);
    });
    bool kept = false;
    std::int64_t line = doubleLineBelow(pass, r, kept);
    if (kept) spare = 0;
    // Where the cells ending in the row cannot give up half of the double line along its
    // bottom, the reader pushes the text of the row below down by the rest and cuts its foot
    // (a heading framed double 4 wide over a row as tall as its text): as with a row's own top
    // lines, the bottoms are drawn thinner where a text below lacks that room. Only single-row
    // cells' bottoms, when no cell below draws that edge as its own top: the line is theirs
    // alone. Where a box keeps its room (a picture framed double all round, merged over rows
    // or not) the edge does not rise at all, and the line, its three widths in the text's top
    // gap and room below, is drawn as thin as the text below needs: its label, and every
    // cell's beside it, lost their foot to the row's exact height.
    if (line > 0 && 3 * line / 2 > spare) {
        std::vector<const TpgwIEMObject*> bottoms;
        bool alone = true;
        std::int64_t below = std::numeric_limits<std::int64_t>::max(), fits = below;
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            for (const int at : {r, r + 1}) {
                const int index = m.Cell(c, at);
                const TpgwIEMObject* object = m.ObjectById(index);
                if (!object || !accepts(pass.Kind, *object)) continue;
                int col, first, colSpan, rowSpan;
                m.ObjectPlacement(index, col, first, colSpan, rowSpan);
                if (at == r + 1 && first == r + 1 && drawsDouble(object, ftTop)) alone = false;
                if (at == r + 1 && first == r + 1)
                    if (const std::optional<std::int64_t> room = roomBelowLines(
                            *object, rounded((m.YPosition(first + rowSpan) - m.YPosition(first)) *
                                             factor_))) {
                        below = std::min(below, *room);
                        fits = std::min(fits,
                                        textGap(*object->Style) + std::max<std::int64_t>(0, *room));
                    }
                if (at == r && first + rowSpan == r + 1 && drawsDouble(object, ftBottom)) {
                    if (rowSpan > 1 && !kept) alone = false;
                    bottoms.push_back(object);
                }
            }
        }
        if (alone && below < 3 * line - std::max<std::int64_t>(0, spare)) {
            // A pixel of the last line's foot, as for a row's own top lines.
            line = kept ? std::max(kThinnestDoubleTwips, (fits + 15) / 3)
                        : std::max(kThinnestDoubleTwips, 2 * spare / 3);
            for (const TpgwIEMObject* object : bottoms)
                if (borderTwips(*object->Style, ftBottom) > line) thinBottoms_[object] = line;
        }
    }
    const std::int64_t raise = std::max<std::int64_t>(
        0, std::min({3 * line / 2, base + raisedTop - 15, spare}));
    const std::int64_t h = base + raisedTop - raise;
    pass.Raised = raise;
    PendingRow row;
    row.Height = h;
    // Writer takes the bottom side of a vertical merge from the last continuing cell of the
    // run below its first cell at the same place in each row, counted in cells from the row's
    // start, not from the cells the merge covers (its own where the run is empty): where the
    // rows below had fewer or more cells left of a memo, the run went through another merge's
    // cells and the memo printed open below. A continuing cell carries the bottom of the
    // merge whose run it is in, unless its own merge has a bottom side.
    std::vector<const TpgwIEMObject*> bottomFor;
    // The places (as bottomFor's) where a continuing cell goes on with the run above it.
    std::vector<std::size_t> continued;
    const auto keepRunBottom = [&row](std::size_t place, std::size_t from) {
        if (row.RunBottoms.size() <= place) row.RunBottoms.resize(place + 1);
        row.RunBottoms[place] = doubleBottomWords(row.Definition, from);
    };
    // The last cells of merges framed below standing in another merge's run with their own
    // bottom, and the merges whose bottom a cell of another merge carries.
    struct StrayLast {
        const TpgwIEMObject* Object;
        const TpgwIEMObject* Run;
        std::size_t Place, From; // as bottomFor's; where its words begin in the definition
    };
    std::vector<StrayLast> strayLast;
    std::set<const TpgwIEMObject*> carried;
    // Left of everything the grid starts at the paper's edge, unless that merged into the
    // content's first boundary.
    const double left = m.LeastLeft() >= m.MergeTolerance() ? 0 : m.XPosition(0);
    const double origin =
        static_cast<double>(rounded(left)) +
        static_cast<double>(rounded(m.PageLeftMargin(pass.Page) * 56.48 / 15.05));
    // Twips from the row's start to the left edge of the next cell written.
    std::int64_t cellLeft = 0;
    for (int c = 0; c + 1 < m.GridWidth(); ++c) {
        if (const std::shared_ptr<FillPart>& part = rowFill_[static_cast<std::size_t>(c)]) {
            if (!body) continue;
            const double partLeft = m.XPosition(part->Col);
            const double partWidth = m.XPosition(part->Col + part->Width) - partLeft;
            const std::int64_t right = rounded((partLeft + partWidth - origin) * 15.05);
            if (part->Counter == -1) {
                row.Definition += cellDefinition(*fill_, 1, static_cast<int>(right));
                row.Cells += textCell(*fill_, static_cast<int>(h));
                bottomFor.emplace_back();
                part->Counter = r + 1;
                cellLeft = right;
            }
            continue;
        }
        const int index = m.Cell(c, r);
        TpgwIEMObject* object = m.ObjectById(index);
        if (!object || !accepts(pass.Kind, *object)) continue;
        int col, first, colSpan, rowSpan;
        m.ObjectPlacement(index, col, first, colSpan, rowSpan);
        if (!object->IsText || object->IsRichText || !blank(*object)) row.Blank = false;
        const std::int64_t right = rounded((object->Left + object->Width - origin) * 15.05);
        std::string& definition = row.Definition;
        const bool split = splitIntoRows(*object, rowSpan);
        if (split && object->Counter != -1 && object->Counter != r + 1) {
            const auto inner = static_cast<TpgwFrameTypes>(
                FrameSide(ftTop) | (first + rowSpan == r + 1 ? 0 : FrameSide(ftBottom)));
            definition += cellDefinition(*object, 1, static_cast<int>(right), inner);
            row.Cells += "{\\fs" + num(std::min<std::int64_t>(h / 15, 20)) + "\\cell}";
            bottomFor.emplace_back();
            object->Counter = r + 1;
            cellLeft = right;
        } else if (object->Counter == -1) {
            const std::int64_t top = first == r ? ownTopTwips : -1;
            const std::size_t from = definition.size();
            definition += split ? cellDefinition(*object, 1, static_cast<int>(right),
                                                 FrameSide(ftBottom), top)
                                : cellDefinition(*object, rowSpan, static_cast<int>(right), 0, top);
            if (!split && rowSpan > 1) keepRunBottom(bottomFor.size(), from);
            const std::int64_t lift = first == r ? movedDown - raisedTop : 0;
            // Writer sets a picture down by the widest single top line of the cells starting in
            // the row or bottom line of a merge above (mergeAbove), and by three widths of the
            // widest double line along the top of another cell starting there, from the edge
            // raised for it (one along its own top alone was seen to move it a pixel).
            const auto pictureDown = [&] {
                std::int64_t others = 0;
                eachCell([&](int at, const TpgwIEMObject* other, int start, int) {
                    if (start == r && other != object)
                        others = std::max(others, doubleLineAbove(at));
                });
                return std::max<std::int64_t>(
                    0, std::max({singleTop, 3 * others, mergeAbove}) - raisedTop);
            };
            // Where a merge's bottom above sets it down, the picture takes all of it back
            // (pictureCell): made shorter, its top and the X over it stood that much low.
            const bool takeBack = first == r && mergeAbove > raisedTop;
            if (object->IsText && (object->Image || object->Metafile))
                row.Cells += coveredCell(
                    *object,
                    rounded((m.YPosition(first + (split ? 1 : rowSpan)) - m.YPosition(first)) *
                            factor_),
                    lift, takeBack ? pictureDown() : 0);
            else if (object->IsText) {
                const std::size_t at = row.Cells.size();
                row.Cells += textCell(*object, static_cast<int>(h), lift);
                const std::size_t sb = row.Cells.find("\\sb", at);
                if (first == r && rowSpan == 1 && roomBelowLines(*object, h) &&
                    sb != std::string::npos) {
                    const std::int64_t before = textGap(*object->Style);
                    row.TextLines.push_back({sb + 3, std::max<std::int64_t>(0, before - lift),
                                             h - before - *roomBelowLines(*object, h)});
                }
            } else {
                const std::int64_t down = pictureDown();
                // The edge under the picture's last row goes up by its double line's rise
                // (raise): this row's as it is, a later one's as far as it may go; under a box
                // keeping its room the edge stays.
                const int last = split ? r : first + rowSpan - 1;
                bool kept = false;
                const std::int64_t below = last == r ? 0 : doubleLineBelow(pass, last, kept);
                const std::int64_t rise = last == r ? raise : kept ? 0 : 3 * below / 2;
                row.Cells += takeBack ? pictureCell(*object, {}, rise, down)
                                      : pictureCell(*object, {}, first == r ? down + rise : 0);
            }
            if (split || rowSpan == 1)
                bottomFor.emplace_back();
            else
                bottomFor.push_back(object);
            object->Counter = r + 1;
            if (!split && rowSpan > 1 && object->Style)
                pass.MergeSides[{cellLeft, right}] |=
                    object->Style->FrameSides & (FrameSide(ftLeft) | FrameSide(ftRight));
            cellLeft = right;
        } else if (rowSpan > 1 && object->Counter != r + 1) {
            const std::size_t place = bottomFor.size();
            const TpgwIEMObject* run =
                place < pass.BottomFor.size() ? pass.BottomFor[place] : nullptr;
            // A cell of a merge framed below keeps its own bottom all the same: Writer moves the
            // text of the row below down by it, unseen as it is, and the rows stood as ours. But
            // where it stands in another merge's run, the run may end with it (the cells left of
            // it change below, in whichever row), and Writer draws it under that merge. Under an
            // unframed one that is a line ours lacks, which moved the text below down by it: out
            // of its merge's last row its merge takes its bottom from another place's run, so
            // the line goes, double or single. In that row only a single one goes: the edge
            // below a double one is raised for the room Writer gives it (doubleLineBelow). The
            // rest stay, as where the run at its merge's own place is empty Writer draws the
            // merge's bottom from this cell; where a cell there carries it, this one carries the
            // run's bottom, or none (below): a picture's dotted bottom stood under a memo framed
            // double beside it.
            const bool lastRow = first + rowSpan == r + 1;
            const bool inOther = run && run != object;
            const bool runUnframed =
                inOther && !(run->Style && (run->Style->FrameSides & FrameSide(ftBottom)));
            const bool ownBottom =
                object->Style && (object->Style->FrameSides & FrameSide(ftBottom)) &&
                !(runUnframed && (!lastRow || !drawsDouble(object, ftBottom)));
            const TpgwIEMObject* bottomOf = ownBottom ? nullptr : run;
            if (!ownBottom && inOther && !runUnframed) carried.insert(run);
            continued.push_back(place);
            const std::size_t from = definition.size();
            // Without the top side: Writer takes it for a line along this row's top and moves
            // the text of every cell starting in the row down by it, the rows of a subreport
            // beside the merged cell among them.
            definition += "\\clvmrg" + borderWords(*object, FrameSide(ftTop), -1, bottomOf) +
                          unlinedSides(pass, *object, cellLeft, right) + "\\cltxlrtb\\cellx" +
                          num(right);
            keepRunBottom(place, from);
            if (inOther && lastRow && ownBottom) strayLast.push_back({object, run, place, from});
            row.Cells += "{\\fs" + num(std::min<std::int64_t>(h / 15, 20)) + "\\cell}";
            bottomFor.push_back(run);
            object->Counter = r + 1;
            cellLeft = right;
        }
    }
    // From the last back, so that the places of those before stay.
    for (auto it = strayLast.rbegin(); it != strayLast.rend(); ++it) {
        const BottomWords own = bottomWords(row.Definition, it->From);
        if (own.End == 0 || !carried.contains(it->Object)) continue;
        const std::string runs =
            borderWords(*it->Run, FrameSide(ftTop) | FrameSide(ftLeft) | FrameSide(ftRight));
        row.Definition.replace(own.First, own.End - own.First, runs);
        const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(runs.size()) -
                                     static_cast<std::ptrdiff_t>(own.End - own.First);
        for (auto& words : row.RunBottoms)
            if (words.second > 0 && words.first >= own.End) {
                words.first += moved;
                words.second += moved;
            }
        row.RunBottoms[it->Place] = doubleBottomWords(row.Definition, it->From);
    }
    if (row.Cells.empty()) {
        pass.Raised = 0;
        if (body) flushPending(false);
        return;
    }
    pass.BottomFor = std::move(bottomFor);
    if (body) {
        // Writer draws a run's bottom from its last continuing cell alone, but takes the
        // bottom of a cell the run goes on below as a line along the next row's top and moves
        // the text starting there down by it: a double one three widths, a detail's line set
        // under the cross-tab's top rule that followed it. Unseen, it goes.
        std::vector<std::pair<std::size_t, std::size_t>> unseen;
        for (const std::size_t place : continued)
            if (place < pending_.RunBottoms.size() && pending_.RunBottoms[place].second > 0)
                unseen.push_back(pending_.RunBottoms[place]);
        std::sort(unseen.begin(), unseen.end());
        for (auto it = unseen.rbegin(); it != unseen.rend(); ++it)
            pending_.Definition.erase(it->first, it->second - it->first);
        flushPending(false);
        pass.Used += h;
        row.LineBelow = tableEndLine(pass, r);
        row.Page = pass.Page;
        pending_ = std::move(row);
        pending_.Open = true;
        return;
    }
    rtfWriteTableRow(out, rowHeight(h), row.Definition, row.Cells);
}

namespace {

// A frame side's border width in twips: a single line a point a pixel, so that the thinnest
// frame shows; each line of a double one a pixel, as ours. The reader draws the two lines and
// their gap three widths tall: at a point each they stood taller than ours, struck the text of
// the row beside them and cut a right-aligned caption.
std::int64_t borderTwips(const TpgwIEMStyle& style, TpgwFrameType side) {
    const TpgwIEMLine line = style.Line(side);
    return rounded(line.Width * (line.Style == fsDouble ? 15.0 : 20.0));
}

// How far a cell's text keeps off a double side, in twips. The reader draws a side's lines over
// the text where ours keeps it clear of the inner line: a right-aligned caption ran under it.
std::int64_t doubleSideIndent(const TpgwIEMStyle& style, TpgwFrameType side) {
    return style.Line(side).Style == fsDouble && (style.FrameSides & FrameSide(side))
               ? rounded(1.5 * style.Line(side).Width * 15.05)
               : 0;
}

// The border width (twips) of the object's top side drawn as a single line; 0 for none.
std::int64_t singleTopTwips(const TpgwIEMObject* object) {
    const TpgwIEMStyle* style = object ? object->Style : nullptr;
    return style && style->Line(ftTop).Style != fsDouble && (style->FrameSides & FrameSide(ftTop))
               ? borderTwips(*style, ftTop)
               : 0;
}

bool drawsDouble(const TpgwIEMObject* object, TpgwFrameType side) {
    const TpgwIEMStyle* style = object ? object->Style : nullptr;
    return style && style->Line(side).Style == fsDouble && (style->FrameSides & FrameSide(side)) &&
           style->Line(side).Width > 0;
}

} // namespace

std::int64_t TpgwRTFExport::doubleLineBelow(const PassOutput& pass, int row, bool& kept) const {
    const TpgwIEMatrix& m = *matrix_;
    kept = false;
    // A page join has a paragraph of its own between the tables.
    if (row + 1 >= runEnd_ || breaksAt(pass, row + 1)) return 0;
    std::int64_t widest = 0;
    for (int c = 0; c + 1 < m.GridWidth(); ++c) {
        for (const int at : {row, row + 1}) {
            const int index = m.Cell(c, at);
            const TpgwIEMObject* object = m.ObjectById(index);
            if (!object || !accepts(pass.Kind, *object)) continue;
            int col, first, colSpan, rowSpan;
            m.ObjectPlacement(index, col, first, colSpan, rowSpan);
            const bool ends = at == row && first + rowSpan == row + 1;
            // A box framed double all round whose text's room is not known (a picture, an empty
            // box, rich text) keeps its room: the reader moves it down by its top line already.
            // Plain text gives up what it can spare (writeRow).
            if (ends && drawsDouble(object, ftTop) && drawsDouble(object, ftBottom) &&
                !roomBelowLines(*object, 0))
                kept = true;
            const bool edge = ends
                                  ? drawsDouble(object, ftBottom)
                                  : at == row + 1 && first == row + 1 && drawsDouble(object, ftTop);
            if (edge)
                widest = std::max(widest, borderTwips(*object->Style, ends ? ftBottom : ftTop));
        }
    }
    return widest;
}

std::int64_t TpgwRTFExport::tableEndLine(const PassOutput& pass, int row) const {
    const TpgwIEMatrix& m = *matrix_;
    std::int64_t widest = 0;
    for (int c = 0; c + 1 < m.GridWidth(); ++c) {
        const int index = m.Cell(c, row);
        const TpgwIEMObject* object = m.ObjectById(index);
        const TpgwIEMStyle* style = object ? object->Style : nullptr;
        if (!style || !accepts(pass.Kind, *object) || !(style->FrameSides & FrameSide(ftBottom)) ||
            style->Line(ftBottom).Width <= 0)
            continue;
        int col, first, colSpan, rowSpan;
        m.ObjectPlacement(index, col, first, colSpan, rowSpan);
        if (first + rowSpan != row + 1) continue;
        // A double line is three border widths tall.
        const std::int64_t width = bottomTwips(*object);
        widest = std::max(widest, style->Line(ftBottom).Style == fsDouble ? 3 * width : width);
    }
    return widest;
}

std::int64_t TpgwRTFExport::bottomTwips(const TpgwIEMObject& object) const {
    const auto thin = thinBottoms_.find(&object);
    return thin != thinBottoms_.end() ? thin->second : borderTwips(*object.Style, ftBottom);
}

std::int64_t TpgwRTFExport::doubleLineAbove(int index) const {
    const TpgwIEMatrix& m = *matrix_;
    int col, row, colSpan, rowSpan;
    m.ObjectPlacement(index, col, row, colSpan, rowSpan);
    const TpgwIEMObject* object = m.ObjectById(index);
    std::int64_t widest = drawsDouble(object, ftTop) ? borderTwips(*object->Style, ftTop) : 0;
    for (int c = col; c < col + colSpan; ++c) {
        const int above = m.Cell(c, row - 1);
        const TpgwIEMObject* over = m.ObjectById(above);
        int aboveCol, aboveRow, aboveColSpan, aboveRowSpan;
        m.ObjectPlacement(above, aboveCol, aboveRow, aboveColSpan, aboveRowSpan);
        if (aboveRow + aboveRowSpan == row && drawsDouble(over, ftBottom))
            widest = std::max(widest, bottomTwips(*over));
    }
    return widest;
}

namespace {

// The word of a frame style after the single border's: a double line, or the dashes the
// screen draws (the alternate dots and squares as dots).
const char* rtfBorderStyle(TpgwFrameStyle style) {
    switch (style) {
    case fsDash:
        return "\\brdrdash";
    case fsDot:
    case fsAltDot:
    case fsSquare:
        return "\\brdrdot";
    case fsDashDot:
        return "\\brdrdashd";
    case fsDashDotDot:
        return "\\brdrdashdd";
    case fsDouble:
        return "\\brdrdb";
    case fsSolid:
        break;
    }
    return "";
}

} // namespace

std::string TpgwRTFExport::overlayShapes(int page) {
    // They go into the paragraph that ends their page, after its rows: Writer drops the text
    // of a cell holding a shape that stands beside it, and a paragraph above a page's rows
    // makes it break the next pages early.
    std::string shapes;
    for (; overlaysWritten_ < overlays_.size() && overlays_[overlaysWritten_].Page <= page;
         ++overlaysWritten_)
        shapes += overlayShape(overlays_[overlaysWritten_], static_cast<int>(overlaysWritten_ + 1));
    return shapes;
}

std::string TpgwRTFExport::overlayShape(const TpgwPagePicture& picture, int id) {
    // Placed from the paper's corner, under or over the text as our page draws it, and not
    // held in the paragraph that carries it.
    const auto twips = [](double units) { return num(rounded(units * 15)); };
    std::string out = "{\\shp{\\*\\shpinst\\shpleft" + twips(picture.Left) + "\\shptop" +
                      twips(picture.Top) + "\\shpright" + twips(picture.Left + picture.Width) +
                      "\\shpbottom" + twips(picture.Top + picture.Height) +
                      "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3"
                      "\\shpwrk0\\shpfblwtxt" + (picture.OnTop ? "0" : "1") +
                      "\\shpz0\\shplid" + num(1024 + id) + "\r\n";
    const auto property = [&out](const char* name, const std::string& value) {
        out += std::string("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
    };
    property("shapeType", "75");
    property("fLine", "0");
    property("posrelh", "1");
    property("posrelv", "1");
    property("fLayoutInCell", "0");
    property("fBehindDocument", picture.OnTop ? "0" : "1");
    out += "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw" + num(picture.PixelWidth) +
           "\\pich" + num(picture.PixelHeight) + "\\picwgoal" + twips(picture.Width) +
           "\\pichgoal" + twips(picture.Height) + "\r\n";
    appendHexLines(out, picture.Png.data(), picture.Png.size());
    out += "}}}}}";
    return out;
}

std::string TpgwRTFExport::unlinedSides(const PassOutput& pass, const TpgwIEMObject& object,
                                        std::int64_t left, std::int64_t right) {
    // Writer drew the sides of an ended merge on down past its memo's foot, over the rows
    // between, to the foot of the first row of a later merge at the same edges whose continuing
    // cells had no line on that side. A line no width wide, which Writer leaves undrawn, ends
    // them at the foot. Only there: another reader may draw it as a hair.
    // Writer took edges a twip apart as the same, not two; a twip more for our rounding.
    constexpr std::int64_t kSameEdge = 2;
    const TpgwFrameTypes own = object.Style ? object.Style->FrameSides : 0;
    TpgwFrameTypes lacking = 0;
    for (auto it = pass.MergeSides.lower_bound({left - kSameEdge, right - kSameEdge});
         it != pass.MergeSides.end() && it->first.first <= left + kSameEdge; ++it)
        if (std::abs(it->first.second - right) <= kSameEdge) lacking |= it->second & ~own;
    std::string words;
    if (lacking & FrameSide(ftLeft)) words += "\\clbrdrl\\brdrs\\brdrw0";
    if (lacking & FrameSide(ftRight)) words += "\\clbrdrr\\brdrs\\brdrw0";
    return words;
}

std::string TpgwRTFExport::borderWords(const TpgwIEMObject& object, TpgwFrameTypes leftOut,
                                       std::int64_t top, const TpgwIEMObject* bottomOf) {
    std::string words;
    const std::pair<TpgwFrameType, const char*> sides[] = {{ftTop, "\\clbrdrt"},
                                                           {ftLeft, "\\clbrdrl"},
                                                           {ftBottom, "\\clbrdrb"},
                                                           {ftRight, "\\clbrdrr"}};
    for (const auto& [side, word] : sides) {
        const TpgwIEMObject& owner = side == ftBottom && bottomOf ? *bottomOf : object;
        const TpgwIEMStyle* style = owner.Style;
        if (!style || !(style->FrameSides & FrameSide(side)) || (leftOut & FrameSide(side)))
            continue;
        words += word;
        const std::int64_t width =
            side == ftBottom ? bottomTwips(owner) : borderTwips(*style, side);
        const TpgwIEMLine line = style->Line(side);
        words += "\\brdrs\\brdrw" + num(side == ftTop && top >= 0 ? std::min(top, width) : width) +
                 "\\brdrcf" +
                 num(colorNumber(line.Color));
        words += rtfBorderStyle(line.Style);
    }
    return words;
}

std::string TpgwRTFExport::cellDefinition(const TpgwIEMObject& object, int rowSpan, int right,
                                          TpgwFrameTypes leftOut, std::int64_t top) {
    std::string d;
    if (rowSpan > 1) d += "\\clvmgf";
    const TpgwIEMStyle* style = object.Style;
    // White and the transparent colour give no fill.
    if (style && (static_cast<std::uint32_t>(style->Color) & 0xFFFFFF) != 0xFFFFFF)
        d += "\\clcbpat" + num(colorNumber(style->Color));
    const TpgwVAlign valign = style ? style->VAlign : vaTop;
    d += valign == vaBottom ? "\\clvertalb" : valign == vaCenter ? "\\clvertalc" : "\\clvertalt";
    d += borderWords(object, leftOut, top);
    d += "\\cltxlrtb\\cellx" + num(right);
    return d;
}

namespace {

// Chinese text and the full-width forms: what a reader draws in the double-byte face.
bool isChineseUnit(char16_t c) {
    return c >= 0x2E80;
}

// The size in half points at which the widest of a cut text's lines fits the part it went to:
// rows printed over the rest of it left no part as wide as its text, and a reader cuts what
// passes the cell's edge. The font's own size where the lines fit.
int fittingHalfPoints(const TpgwIEMStyle& style, double width, const TWideStrings& lines) {
    constexpr int kExactEm = 4096;
    const TFont& font = style.Font;
    const int size = font.Size() * 2;
    const auto exact = TFontMeasurer::Get(FontFaceName(font.Data()), font.Style(), kExactEm);
    if (!exact || size <= 2) return size;
    double frames = 0;
    for (TpgwFrameType side : {ftLeft, ftRight})
        if (style.FrameSides & FrameSide(side))
            frames += style.Line(side).Width * (style.Line(side).Style == fsDouble ? 1.5 : 1);
    // The cell's gaps (15 twips a side) and the paragraph's indent; half a unit for the
    // reader's rounding to its own units.
    const double room = width - frames - 2 * 15 / 15.05 - style.GapX / 2 - 0.5;
    // The reader draws dashes, quotes and ellipses in the double-byte face where it has one of
    // its own, wider than a Latin one (a fixed-pitch face's most of all).
    const auto cjk = exact->UsesFallback(U'\u4E2D')
                         ? TFontMeasurer::Get(CjkFallbackFace(), font.Style(), kExactEm)
                         : nullptr;
    int widest = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        std::u16string line = lines.Strings(i);
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r'))
            line.pop_back();
        int wide = exact->TextWidth(line);
        for (const char16_t c : line)
            if (cjk && c >= 0x2010 && c <= 0x206F)
                wide += std::max(0, cjk->TextWidth(std::u16string(1, c)) -
                                        exact->TextWidth(std::u16string(1, c)));
        widest = std::max(widest, wide);
    }
    const double wide = widest * (font.Size() * 96.0 / 72) / kExactEm;
    if (room <= 0 || wide <= room) return size;
    return std::max(2, static_cast<int>(size * room / wide));
}

} // namespace

namespace {

// Our pages draw a tab one blank wide; Writer would move on to its next tab stop.
bool isBlankUnit(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A run of blanks as Writer must set it. Writer reads blanks that follow one another in the
// text between two control words or group marks as wider ones (a sixth of an em more each),
// and a line holding such a run broke a word early, the row cutting off what it pushed down:
// each blank after the first stands in a group of its own, a run of single blanks to Writer.
// Blanks ending the text (closing: true) are no-break ones, which Writer does not hang past a
// right-aligned or centred line's end as it does blanks.
std::string encodeBlankRun(std::size_t count, bool closing) {
    if (closing) {
        std::string out;
        for (std::size_t k = 0; k < count; ++k)
            out += "\\~";
        return out;
    }
    std::string out = count > 0 ? " " : "";
    for (std::size_t k = 1; k < count; ++k)
        out += "{ }";
    return out;
}

} // namespace

// A reader draws a blank in the face of the character before it: after Chinese text in the
// double-byte face, whose blank is wider than the Latin one our layout measured, so that a
// mixed line filling its memo broke a word early and the row cut off the line it pushed down.
// Such blanks go in a group that names the Latin face for the double-byte characters
// (latinBlanks: the group's opening words; empty where the two faces are one).
std::string TpgwRTFExport::encodeBlanksApart(std::u16string_view escaped,
                                             const std::string& latinBlanks, bool keepClosing) {
    std::string out;
    bool afterChinese = false;
    for (std::size_t i = 0; i < escaped.size();) {
        std::size_t end = i;
        if (!isBlankUnit(escaped[i])) {
            while (end < escaped.size() && !isBlankUnit(escaped[end]))
                ++end;
            out += EncodeText(escaped.substr(i, end - i));
            afterChinese = isChineseUnit(escaped[end - 1]);
            i = end;
            continue;
        }
        while (end < escaped.size() && isBlankUnit(escaped[end]))
            ++end;
        const std::string run = encodeBlankRun(end - i, keepClosing && end == escaped.size());
        out += afterChinese && !latinBlanks.empty() ? latinBlanks + run + "}" : run;
        afterChinese = false;
        i = end;
    }
    return out;
}

namespace {

// Chinese characters (not their punctuation) beside Latin letters or digits: Writer sets a
// fifth to a quarter of an em between the two where nothing stands between them, and no RTF
// word turns that off.
bool isIdeograph(char16_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x3040 && c <= 0x30FF);
}

bool isLatinAlnum(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Writer's advances are the face's own, ours whole pixels at the layout's em, and Writer spaces
// Chinese from Latin text: for some faces and sizes a line our layout kept whole in its memo is
// a little wider in Writer than the room its cell gives it, and Writer broke it a character or
// a word early, the row cutting off what it pushed down. The twips each character of the memo's
// lines is drawn closer by so that the widest fits; 0 when they fit.
std::int64_t condensedTwips(const TpgwIEMStyle& style, double width, std::u16string_view text) {
    constexpr int kExactEm = 4096;
    const TFont& font = style.Font;
    // The runs of Chinese text in the face the cell names for them, as Writer draws them.
    const std::string face = FontFaceName(font.Data());
    const auto exact = TFontMeasurer::Get(face, font.Style(), kExactEm);
    const auto cjk = exact && exact->UsesFallback(U'\u4E2D')
                         ? TFontMeasurer::Get(CjkFallbackFace(), font.Style(), kExactEm)
                         : exact;
    if (!exact || !cjk || font.Size() <= 0) return 0;
    double frames = 0;
    for (TpgwFrameType side : {ftLeft, ftRight})
        if (style.FrameSides & FrameSide(side))
            frames += style.Line(side).Style == fsDouble
                          ? static_cast<double>(doubleSideIndent(style, side))
                          : style.Line(side).Width * 20;
    // The cell's gaps (\trgaph) on both sides, the paragraph's indents, and a little for
    // Writer's rounding to its own units.
    const double room = width * 15.05 - 2 * 15 - rounded(style.GapX / 2 * 15.05) -
                        std::max<double>(0, rounded(style.ParagraphGap * 15.05)) - frames - 10;
    const double em = font.Size() * 20.0;
    std::int64_t most = 0;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t end = text.find(u'\n', from);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(from, end - from);
        from = end + 1;
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r'))
            line.remove_suffix(1);
        if (line.empty()) continue;
        int pairs = 0;
        for (std::size_t i = 1; i < line.size(); ++i)
            if ((isIdeograph(line[i - 1]) && isLatinAlnum(line[i])) ||
                (isLatinAlnum(line[i - 1]) && isIdeograph(line[i])))
                ++pairs;
        const auto count = static_cast<double>(line.size());
        int units = 0;
        for (std::size_t run = 0; run < line.size();) {
            const bool chinese = isChineseUnit(line[run]);
            std::size_t next = run;
            while (next < line.size() && isChineseUnit(line[next]) == chinese)
                ++next;
            units += (chinese ? cjk : exact)->TextWidth(std::u16string(line.substr(run, next - run)));
            run = next;
        }
        // Writer rounds each advance to its own units: up to a twip a character.
        const double wide = units * em / kExactEm + pairs * em / 4 +
                            count * (rounded(style.CharSpacing * 15) + 1);
        if (room > 0 && wide > room)
            most = std::max(most, static_cast<std::int64_t>(std::ceil((wide - room) / count)));
    }
    return most;
}

} // namespace

std::int64_t TpgwRTFExport::textGap(const TpgwIEMStyle& style) const {
    const double gap = style.GapY + style.LineSpacing - 1;
    return gap > 0 ? rounded(gap * factor_) : 0;
}

std::int64_t TpgwRTFExport::lineTwips(const TpgwIEMStyle& style) const {
    return rounded((-style.Font.Height() + style.LineSpacing) * factor_ * 0.98);
}

std::optional<std::int64_t> TpgwRTFExport::roomBelowLines(const TpgwIEMObject& object,
                                                          std::int64_t height) const {
    if (!object.IsText || object.IsRichText || object.HTMLTags || !object.Style ||
        object.Style->Rotation != 0 || blank(object))
        return std::nullopt;
    return height - textGap(*object.Style) - object.Memo.Count() * lineTwips(*object.Style);
}

std::string TpgwRTFExport::textCell(const TpgwIEMObject& object, int rowHeight, std::int64_t lift) {
    static const TpgwIEMStyle kPlain;
    const TpgwIEMStyle& style = object.Style ? *object.Style : kPlain;
    const TFont& font = style.Font;
    const std::u16string plain = plainText(object.Memo);
    const int latinFace = fontNumber(rtfLayoutFaceName(font.Name()));
    const int cjkFace = fontNumber(rtfCjkFaceName(font.Name()));
    const std::string latinBlanks =
        latinFace == cjkFace ? std::string() : "{\\dbch\\af" + num(latinFace) + "\\loch ";

    std::string text;
    if (object.IsRichText)
        text = RichTextBytes(plain);
    else if (object.HTMLTags && object.Style)
        text = tagRuns(object, latinBlanks);
    else
        text = encodeBlanksApart(EscapeText(plain), latinBlanks, style.HAlign == haRight ||
                                                                     style.HAlign == haCenter);

    // The double-byte characters' face is named apart: a reader sets "\f" for Latin text only
    // and would draw the Chinese in its own default face.
    std::string words = "\\f" + num(latinFace) + "\\dbch\\af" + num(cjkFace) + "\\loch\\fs";
    const bool cutPlain = object.Parent && !object.IsRichText && !object.HTMLTags;
    words += plain.empty() ? num(std::min(rowHeight / 15, 20))
             : cutPlain    ? num(fittingHalfPoints(style, object.Width, object.Memo))
                           : num(font.Size() * 2);
    if (font.Style().Contains(fsItalic)) words += "\\i";
    if (font.Style().Contains(fsBold)) words += "\\b";
    if (font.Style().Contains(fsUnderline)) words += "\\ul";
    if (font.Style().Contains(fsStrikeOut)) words += "\\strike";
    words += "\\cf" + num(colorNumber(font.Color()));

    std::string paragraph;
    if (!Trim(text).empty()) {
        std::int64_t e = rounded(style.CharSpacing * 15);
        // A cut part's face already shrinks to the part (cutPlain).
        if ((object.LinesKept || (matrix_->WrapText() && !cutPlain)) && !object.IsRichText &&
            !object.HTMLTags && style.Rotation == 0)
            e -= condensedTwips(style, object.Width, plain);
        const std::int64_t before = textGap(style);
        const std::int64_t right = doubleSideIndent(style, ftRight);
        paragraph = "\\sb" + num(std::max<std::int64_t>(0, before - lift)) + "\\li" +
                    num(rounded(style.GapX / 2 * 15.05) + doubleSideIndent(style, ftLeft)) +
                    (right > 0 ? "\\ri" + num(right) : std::string()) + "\\fi" +
                    num(rounded(style.ParagraphGap * 15.05)) + "\\expnd" + num(e / 5) +
                    "\\expndtw" + num(e) + "\\sl-" + num(lineTwips(style)) + "\\slmult0";
        if (style.WordBreak) paragraph += "\\hyphauto1\\hyphcaps1";
    }
    const char* align = style.HAlign == haRight    ? "\\qr"
                        : style.HAlign == haCenter ? "\\qc"
                        : style.HAlign == haBlock  ? "\\qj"
                                                   : "\\ql";
    std::string cell = align + ("{" + words + paragraph + " " + text + "\\cell}");
    // A paragraph mark right before the cell's end would add an empty line.
    for (std::size_t at; (at = cell.find("\\par\r\n\\cell")) != std::string::npos;)
        cell.replace(at, 11, "\\cell");
    return cell;
}

std::string TpgwRTFExport::tagRuns(const TpgwIEMObject& object, const std::string& latinBlanks) {
    TpgwHTMLTagsList tags;
    std::u16string escaped;
    expandTags(tags, *object.Style, escaped, object);
    std::string out;
    int bold = 0, italic = 0, underline = 0, strike = 0;
    bool afterChinese = false;
    TColor tracked = object.Style->Color;
    const auto toggle = [&out](bool on, int& counter, const char* start, const char* end) {
        if (on && counter == 0) {
            out += start;
            counter = 1;
        } else if (!on && counter > 0) {
            out += end;
            counter = 0;
        }
    };
    for (int line = 0; line < tags.Count(); ++line) {
        const TpgwHTMLTags runs = tags.GetItems(line);
        for (int k = 0; k < runs.Count(); ++k) {
            const TpgwHTMLTag& run = runs.GetItems(k);
            toggle(run.FontStyle.Contains(fsBold), bold, "\\b ", "\\b0 ");
            toggle(run.FontStyle.Contains(fsItalic), italic, "\\i ", "\\i0 ");
            toggle(run.FontStyle.Contains(fsUnderline), underline, "\\ul ", "\\ul0 ");
            toggle(run.FontStyle.Contains(fsStrikeOut), strike, "\\strike ", "\\strike0 ");
            // A run back in the font's colour after another needs its word as well, so any
            // change of colour is written.
            if (run.FontColor != tracked) {
                out += "\\cf" + num(colorNumber(run.FontColor)) + " ";
                tracked = run.FontColor;
            }
            const std::size_t at = static_cast<std::size_t>(run.CharPos - 1);
            if (run.CharPos < 1 || at >= escaped.size()) continue;
            // A blank after a blank (encodeBlankRun) or after Chinese text goes in a group.
            const bool blank = isBlankUnit(escaped[at]);
            if (blank && afterChinese && !latinBlanks.empty())
                out += latinBlanks + " }";
            else if (blank && at > 0 && isBlankUnit(escaped[at - 1]))
                out += "{ }";
            else
                out += blank ? " " : EncodeText(std::u16string_view(&escaped[at], 1));
            if (!blank) afterChinese = isChineseUnit(escaped[at]);
        }
    }
    return out + "\\plain";
}

std::string TpgwRTFExport::pictureCell(const TpgwIEMObject& object, const std::string& over,
                                       std::int64_t lowered, std::int64_t setDown) {
    // Without its picture the cell is written empty, so the row's later cells keep their place.
    const auto empty = [&] {
        return "{\\fs" + num(std::min<std::int64_t>(rounded(object.Height * factor_) / 15, 20)) +
               over + "\\cell}";
    };
    if (!exportPictures_) return empty();
    // Ours draws a double frame's lines over the picture's edges. Writer sets the picture
    // where the cell's text would start, over the inner line, and a double side showed one
    // line: the picture starts inside the inner lines and is made smaller by them.
    const auto under = [&object](TpgwFrameType side) -> std::int64_t {
        return drawsDouble(&object, side) ? 3 * borderTwips(*object.Style, side) : 0;
    };
    // A single side's line stands astride the box's edge in ours, and Writer draws a left or
    // right one astride the cell's edge but sets the picture from the edge on, over half the
    // left line, and at its full size past the right: the picture keeps within their inner
    // halves. Writer's rows hold their bottom line, and the picture already starts below the
    // row's top line (lowered).
    // A shape's picture is not kept off them: its outline is drawn along the box's edges, and
    // inside the lines' inner halves its right side printed a third as wide as its left.
    const auto half = [&object](TpgwFrameType side) -> std::int64_t {
        return !object.Shape && object.Style && (object.Style->FrameSides & FrameSide(side)) &&
                       !drawsDouble(&object, side)
                   ? borderTwips(*object.Style, side) / 2
                   : 0;
    };
    const std::int64_t left = under(ftLeft) + half(ftLeft), top = under(ftTop);
    // The picture's size in twips, the box's as its cell and rows have it less the lines: Writer
    // takes the size from \picw and \pich in hundredths of a millimetre, at 25.3 a unit a
    // twentieth narrower than the frame, and a scale in whole percent fell up to a hundredth
    // short, a white strip between the picture and its right and bottom lines.
    const std::int64_t wide = std::max<std::int64_t>(
        1, rounded(object.Width * 15.05) - left - under(ftRight) - half(ftRight));
    const std::int64_t high = std::max<std::int64_t>(
        1, rounded(object.Height * factor_) - top - under(ftBottom) - lowered);
    const std::string goal = "\\picwgoal" + num(wide) + "\\pichgoal" + num(high);
    // Writer sets the picture after the cell's left padding (the row's \trpaddl) and cuts what
    // runs past the cell's right edge: a picture nearly as wide as its cell lost a unit of its
    // right side, half the outline of a round check box 10 across. The paragraph reaches back
    // over the padding, and the picture starts at the cell's edge, as ours at the box's.
    std::string place = "{\\sb" + num(top) + "\\li" + num(left - 15) + "\\sl0\\slmult0 ";
    // Where Writer sets the cell's content down (setDown), the picture is a shape anchored to
    // its paragraph, placed from the cell's top as Writer sets it down (the cell's alignment
    // and the paragraph's space before aside) that much higher, where ours has it: an inline
    // picture can only be made shorter, which left its top low. Behind the text: Writer draws
    // a picture shape over every text box, the X's over it too, but still over the cell's fill.
    // (A picture in a text box of its own took the size of the document's previous such
    // picture.) A paragraph ends after a picture shape alone: without, Writer set the row's
    // later cells and the rows below in the wrong places, and a merge beside drew its sides
    // through them.
    if (setDown > 0)
        place += "{\\shp{\\*\\shpinst\\shpleft" + num(left - 15) + "\\shptop" +
                 num(top - setDown) + "\\shpright" + num(left - 15 + wide) + "\\shpbottom" +
                 num(top + high - setDown) +
                 "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3"
                 "\\shpwrk0\\shpfblwtxt1\\shpz0\\shplid" +
                 num(0x10000 + ++textBoxes_) +
                 "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLine}{\\sv 0}}"
                 "{\\sp{\\sn posrelh}{\\sv 2}}{\\sp{\\sn posrelv}{\\sv 2}}"
                 "{\\sp{\\sn fLayoutInCell}{\\sv 1}}{\\sp{\\sn fBehindDocument}{\\sv 1}}"
                 "{\\sp{\\sn pib}{\\sv ";
    place += "{\\pict";
    // What closes the shape after the picture's own group.
    const std::string shaped = setDown <= 0 ? "" : over.empty() ? "}}}}\\par" : "}}}}";
    std::string out;
    if (exportEMF_ && object.Metafile && !object.Metafile->Empty()) {
        const int w = std::max(1, object.Metafile->Width());
        const int h = std::max(1, object.Metafile->Height());
        // At the report's own resolution, as the picture is measured: finer would multiply
        // the document's size for every picture.
        TRasterCanvas canvas(w, h);
        object.Metafile->Draw(canvas, {0, 0, w, h});
        const std::vector<std::uint8_t> emf = EmfFromImage(canvas.ToImage(), w, h, 96);
        out = place + "\\picw" + num(rounded(w * 25.3)) + "\\pich" + num(rounded(h * 25.3)) + goal +
              "\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0\\emfblip\r\n";
        appendHexLines(out, emf.data(), emf.size());
        out += "}" + shaped + over + "\\cell}\r\n";
        return out;
    }
    if (exportEMF_ || !object.Image || object.Image->Empty()) return empty();

    std::vector<std::uint8_t> bmp = object.Image->SaveToBytes();
    if (bmp.size() < 14 + 40 || bmp[0] != 'B' || bmp[1] != 'M') return empty();
    // The StretchDIB record counts 16-bit words: the bitmap is padded to a whole one.
    if (bmp.size() % 2) bmp.push_back(0);
    const auto q = static_cast<std::uint32_t>(bmp.size() / 2 + 7);
    const std::string hw = hexLE(static_cast<std::uint32_t>(object.Image->Height()), 2) +
                           hexLE(static_cast<std::uint32_t>(object.Image->Width()), 2);
    out = place + "\\wmetafile8\\picw" +
          num(rounded(static_cast<double>(rounded(object.Width)) * 25.3)) + "\\pich" +
          num(rounded(static_cast<double>(rounded(object.Height)) * 25.3)) + goal +
          "\\picbmp\\picbpp4\r\n";
    // The metafile's header, its window, colours and stretch mode, and the head of the
    // StretchDIB record whose bitmap follows.
    out += "010009000003" + hexLE(q + 36, 4) + "0000" + hexLE(q, 4) +
           "0000050000000b0200000000050000000c02" + hw +
           "05000000090200000000050000000102ffffff000400000007010300" + hexLE(q, 4) +
           "430f2000cc000000" + hw + "00000000" + hw + "00000000\r\n";
    appendHexLines(out, bmp.data() + 14, bmp.size() - 14);
    out += "030000000000}" + shaped + "\r\n" + over + "\\cell}";
    return out;
}

std::string TpgwRTFExport::coveredCell(const TpgwIEMObject& object, std::int64_t height,
                                       std::int64_t lift, std::int64_t setDown) {
    // Writer drops the text of a cell holding a picture shape, or moves it below the shape, and
    // a shape placed on the page drifts from the rows; a text box anchored to the picture's
    // paragraph keeps both where they are. Its paragraph is the one the cell's text would
    // have, and as Writer sets a text box's text at its top, the box goes down by the room the
    // cell's alignment would leave above the lines. Where the picture takes back what Writer
    // sets the cell's content down by (pictureCell), the box goes up with it.
    std::string text = textCell(object, static_cast<int>(height), setDown > 0 ? 0 : lift);
    constexpr std::string_view kCellEnd = "\\cell}";
    if (text.size() >= kCellEnd.size()) text.resize(text.size() - kCellEnd.size());
    std::int64_t down = 0;
    const TpgwVAlign valign = object.Style ? object.Style->VAlign : vaTop;
    if (const std::optional<std::int64_t> room = roomBelowLines(object, height);
        room && valign != vaTop)
        down = valign == vaCenter ? *room / 2 : *room;
    // The picture's paragraph starts below a double top line (pictureCell).
    if (drawsDouble(&object, ftTop)) down -= 3 * borderTwips(*object.Style, ftTop);
    down -= setDown;
    const std::int64_t wide = rounded(object.Width * 15.05);
    ++textBoxes_;
    std::string box = "{\\shp{\\*\\shpinst\\shpleft0\\shptop" + num(down) + "\\shpright" +
                      num(wide) + "\\shpbottom" + num(down + height) +
                      "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3"
                      "\\shpwrk0\\shpfblwtxt0\\shpz" +
                      num(textBoxes_) + "\\shplid" + num(0x10000 + textBoxes_);
    const auto property = [&box](const char* name, const char* value) {
        box += std::string("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
    };
    property("shapeType", "202");
    property("fFilled", "0");
    property("fLine", "0");
    for (const char* inset : {"dxTextLeft", "dyTextTop", "dxTextRight", "dyTextBottom"})
        property(inset, "0");
    property("posrelh", "2");
    property("posrelv", "2");
    property("fLayoutInCell", "1");
    // In a group of its own: Writer keeps the alignment of the box's paragraph only so.
    box += "{\\shptxt{\\pard" + text + "\\par}}}}}";
    return pictureCell(object, box, 0, setDown);
}

void RegisterRTFExport() {
    RegisterClasses<TpgwRTFExport>();
    RegisterExportFormat("rtf", [] {
        return std::make_unique<TpgwRTFExport>(TpgwCustomExportFilter::UnlistedTag{});
    });
}
