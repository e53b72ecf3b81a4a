#include "export/odf_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "engine/dialog_building.h"
#include "export/export_formats.h"
#include "export/export_utils.h"
#include "export/ie_matrix.h"
#include "export/markup_text.h"
#include "export/number_cell.h"
#include "export/overlay_pictures.h"
#include "export/zip_writer.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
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
#include "report/file_utils.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"
#include "report/view.h"
#include "report/wide_strings.h"
#include "report/xml_document.h"

namespace {

// Report units in centimetres, as every length of the document but the page size.
std::string cm(double units) {
    return FloatToFixedStr(units / 37.82, 3, '.');
}

// The page's size and margins in thousandths of a centimetre, the document's last digit: the
// page as large as the paper is, not a rounding of it a little smaller than our page.
long long pageThousandths(double units) {
    return std::llround(units * 2.54 / 96 * 1000);
}
long long marginThousandths(double millimetres) {
    return std::llround(millimetres * 100);
}
std::string thousandthsCm(long long value) {
    return FloatToFixedStr(static_cast<double>(value) / 1000, 3, '.');
}
// Thousandths of a centimetre as the readers take a length, in whole twips.
long long readerTwips(long long thousandths) {
    return std::llround(static_cast<double>(thousandths) * 1440 / 2540);
}
// A report unit in the file's centimetres (cm), as twips.
constexpr double kTwipsPerUnit = 1440 / 2.54 / 37.82;

std::string hexColor(TColor color) {
    return color == clNone ? "#FFFFFF" : ColorToHexRGB(color);
}

// The border line style that draws a frame style: dash-dot and dash-dot-dot are the readers'
// own words beside the standard's; the alternate dots and squares are dots.
const char* odfBorderStyle(TpgwFrameStyle style) {
    switch (style) {
    case fsDash:
        return "dashed";
    case fsDot:
    case fsAltDot:
    case fsSquare:
        return "dotted";
    case fsDashDot:
        return "dash-dot";
    case fsDashDotDot:
        return "dash-dot-dot";
    case fsDouble:
        return "double";
    case fsSolid:
        break;
    }
    return "solid";
}

// The namespaces of the content and styles roots, in their order.
constexpr std::pair<const char*, const char*> kNamespaces[] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"xmlns:number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:chart", "urn:oasis:names:tc:opendocument:xmlns:chart:1.0"},
    {"xmlns:dr3d", "urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0"},
    {"xmlns:math", "http://www.w3.org/1998/Math/MathML"},
    {"xmlns:form", "urn:oasis:names:tc:opendocument:xmlns:form:1.0"},
    {"xmlns:script", "urn:oasis:names:tc:opendocument:xmlns:script:1.0"},
    {"xmlns:dom", "http://www.w3.org/2001/xml-events"},
    {"xmlns:xforms", "http://www.w3.org/2002/xforms"},
    {"xmlns:xsd", "http://www.w3.org/2001/XMLSchema"},
    {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
};

// Attributes of one element, written as the element's raw attribute text.
class Attrs {
public:
    Attrs& operator()(std::string_view name, std::string_view value) {
        text_ += ' ';
        text_ += name;
        text_ += "=\"";
        text_ += EscapeXmlAttribute(value);
        text_ += '"';
        return *this;
    }
    // A value that is markup already.
    Attrs& Raw(std::string_view name, std::string_view value) {
        text_ += ' ';
        text_ += name;
        text_ += "=\"";
        text_ += value;
        text_ += '"';
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace

// Writes a part as the XML document writes it when indenting: the declaration, one element
// per line, two blanks per level, CR LF, "<a/>" for an empty element.
class TpgwODFPart {
public:
    explicit TpgwODFPart(TStream& stream) : writer_(stream) {
        writer_.SetIndentOutput(true);
        writer_.WriteHeader();
    }
    // The rest of a part whose head another writer wrote: open holds the elements it opened.
    TpgwODFPart(TStream& stream, std::vector<std::string> open)
        : writer_(stream), open_(std::move(open)) {
        writer_.SetIndentOutput(true);
    }
    // What is written so far goes to the stream; the elements stay open.
    void Flush() { writer_.FlushBuffer(); }
    void Open(std::string_view name, const Attrs& attrs = {}) {
        start(name, attrs);
        line_ += '>';
        writer_.WriteLine(line_);
        open_.emplace_back(name);
    }
    // An element without children; with a value, the value is its (escaped) content.
    void Leaf(std::string_view name, const Attrs& attrs = {}, std::string_view value = {}) {
        start(name, attrs);
        if (value.empty()) {
            line_ += "/>";
        } else {
            line_ += '>';
            line_ += value;
            line_ += "</";
            line_ += name;
            line_ += '>';
        }
        writer_.WriteLine(line_);
    }
    void Close() {
        line_.assign((open_.size() - 1) * 2, ' ');
        line_ += "</";
        line_ += open_.back();
        line_ += '>';
        open_.pop_back();
        writer_.WriteLine(line_);
    }
    // A line made by the caller at the current depth: "<" + text.
    void Line(std::string_view text) {
        line_.assign(open_.size() * 2, ' ');
        line_ += text;
        writer_.WriteLine(line_);
    }
    void Finish() {
        while (!open_.empty())
            Close();
        writer_.FlushBuffer();
    }

private:
    void start(std::string_view name, const Attrs& attrs) {
        line_.assign(open_.size() * 2, ' ');
        line_ += '<';
        line_ += name;
        line_ += attrs.Text();
    }
    TpgwXMLWriter writer_;
    std::vector<std::string> open_;
    std::string line_;
};

namespace {

void writeFile(const std::string& fileName, const void* data, std::size_t size) {
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(data, static_cast<std::int64_t>(size));
}

void makeFolder(const std::string& folder) {
    if (!CreateDir(folder))
        throw EInOutError("Cannot create folder \"" + folder + "\". " + std::strerror(errno));
}

// The installed faces a report font is laid out with: the face its name resolves to, and for
// Chinese the face the measurer draws those characters from. A reader given the template's
// name (which may not be installed) substitutes a face of other widths and cuts off text.
struct OdfFaces {
    std::string Latin;
    std::string Asian;
};

OdfFaces odfFaces(const TFont& font) {
    OdfFaces faces;
    const auto measurer = TFontMeasurer::ForFont(font.Data());
    faces.Latin = measurer ? measurer->FaceName() : ResolveFontFace(font.Name());
    faces.Asian = measurer && measurer->UsesFallback(U'\u4E2D') ? CjkFallbackFace() : faces.Latin;
    return faces;
}

// The size our layout measured a font at: its em in whole pixels at the layout's 600 dpi, a
// little below the font's points for most sizes (10pt is an em of 83 pixels, 9.96pt), as the
// reader's twentieths of a point hold it, rounded down. Given the points, the reader draws
// every line a little wider than ours and breaks it a word early.
long long layoutEm(const TFont& font) {
    return std::llround(font.Size() * 600.0 / 72);
}

// The ascent and descent per em of a line holding both faces, as the reader stacks them: the
// higher ascent over the lower descent (Courier New's face under the Chinese one's taller
// ascent: 1.2 em, against 1.13 for either alone).
std::pair<double, double> readerLinePerEm(const TFont& font) {
    const OdfFaces faces = odfFaces(font);
    double ascent = 0, descent = 0;
    for (const std::string& face : {faces.Latin, faces.Asian})
        if (const auto m = TFontMeasurer::Get(face, font.Style(), 1000)) {
            ascent = std::max(ascent, m->Metrics().Ascent / 1000.0);
            descent = std::max(descent, m->Metrics().Descent / 1000.0);
        }
    return {ascent, descent};
}

// lineHeight, when given (report units), is the step between our lines: a reader that spaces
// lines by the face's own height and has no line height of its own (a spreadsheet's cell) gets
// the size at which that height is no taller, or the cell's last lines fall below its bottom.
long long odfTwips(const TFont& font, double lineHeight = 0) {
    const long long em = layoutEm(font);
    long long twips = std::min<long long>(20LL * font.Size(), em * 12 / 5);
    if (lineHeight > 0) {
        const auto [ascent, descent] = readerLinePerEm(font);
        const double perEm = ascent + descent;
        if (perEm > 0)
            twips = std::min(twips, static_cast<long long>(lineHeight * 72 / 96 / perEm * 20));
    }
    return std::max(twips, 1LL);
}

std::string pointText(long long twips) {
    std::string size = std::to_string(twips / 20);
    if (twips % 20 != 0) {
        const long long hundredths = (twips % 20) * 5;
        size += (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
        while (size.back() == '0') size.pop_back();
    }
    return size + "pt";
}

// A column's name in a cell address: A to Z, then AA, AB, ...
std::string columnName(int index) {
    std::string name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

// An object's text as a cell holds it: the lines joined with CR (line feeds dropped), as
// UTF-8. Characters XML cannot carry (control characters, lone surrogates) are left out, or
// the whole package would be unreadable.
std::string cellText(const TWideStrings& lines) {
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0) out += '\r';
        const std::u16string line = lines.Strings(i);
        for (std::size_t k = 0; k < line.size(); ++k) {
            char32_t c = line[k];
            if (c >= 0xD800 && c <= 0xDBFF && k + 1 < line.size() && line[k + 1] >= 0xDC00 &&
                line[k + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (line[k + 1] - 0xDC00);
                ++k;
            }
            if (!IsXmlChar(c) || c == '\n') continue;
            AppendUtf8(out, c);
        }
    }
    return out;
}

// A run of blanks (spaces and tabs) as paragraph content. A reader collapses literal runs into
// one blank and drops those that lead or end a line, so text aligned in characters would drift
// off its rules: a blank is literal only where it stands alone between words, the rest are
// spacers. Our pages draw a tab one blank wide, not to a tab stop, and so does this.
std::string odfBlanks(std::size_t count, bool lineStart, bool lineEnd) {
    std::string out;
    std::size_t spacers = count;
    if (!lineStart && !lineEnd) {
        out += ' ';
        --spacers;
    }
    if (spacers == 1)
        out += "<text:s/>";
    else if (spacers > 1)
        out += "<text:s text:c=\"" + std::to_string(spacers) + "\"/>";
    return out;
}

// A cell's text as paragraph content: a reader folds raw line ends into blanks, so the lines
// are kept apart by line-break elements, or for a spreadsheet (which drops those) by closing
// the paragraph and opening the next with the same attributes. The text document's reader
// draws a blank in the face of the character before it, so a blank after Chinese text would
// take the Chinese face's blank, twice as wide as the Latin one our layout measured: a mixed
// line then no longer fits its cell and the reader's extra line is cut off by the row.
// blankSpan, when given, is the text style that gives such blanks the Latin face.
std::string odfParagraphText(std::string_view value, std::string_view lineBreak,
                             const std::string& blankSpan = {}) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find('\r', start);
        const std::string_view line = value.substr(start, end - start);
        std::size_t from = 0;
        char32_t previous = 0;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                std::size_t blanks = i;
                while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t'))
                    ++blanks;
                out += EscapeMarkup(std::string(line.substr(from, i - from)));
                // Blanks our layout broke the line at: before a line-break element the text
                // document's reader keeps them on the line, and where that is full it breaks
                // again, an empty line the row then cuts its last line for.
                if (blanks == line.size() && end != std::string_view::npos &&
                    lineBreak == "<text:line-break/>") {
                    from = i = blanks;
                    continue;
                }
                const std::string run = odfBlanks(blanks - i, i == 0, blanks == line.size());
                if (previous >= 0x2E80 && !blankSpan.empty())
                    out +=
                        "<text:span text:style-name=\"" + blankSpan + "\">" + run + "</text:span>";
                else
                    out += run;
                from = i = blanks;
                previous = ' ';
                continue;
            }
            const auto lead = static_cast<unsigned char>(line[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            previous = lead < 0x80   ? lead
                       : lead < 0xE0 ? lead & 0x1F
                       : lead < 0xF0 ? lead & 0x0F
                                     : lead & 0x07;
            for (std::size_t k = 1; k < length && i + k < line.size(); ++k)
                previous = (previous << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
            i += length;
        }
        out += EscapeMarkup(std::string(line.substr(from)));
        if (end == std::string_view::npos) break;
        out += lineBreak;
        start = end + 1;
    }
    return out;
}

} // namespace

// ---- dialog ------------------------------------------------------------------------------------

TpgwODFExportDialog::TpgwODFExportDialog(TComponent* owner, const std::string& caption)
    : TpgwExportDialog(owner, caption, GetResources().GetTextById(8), 66) {
    WCB = AddQualityCheck(12, 20, res("8102"));
    ContinuousCB = AddQualityCheck(150, 20, res("8950"));
    PageBreaksCB = AddQualityCheck(12, 42, res("8303"));
    BackgrCB = AddQualityCheck(150, 42, res("8103"));
}

// ---- filter ------------------------------------------------------------------------------------

TpgwODFExport::TpgwODFExport(TComponent* owner) : TpgwODFExport(owner, "spreadsheet") {}

TpgwODFExport::TpgwODFExport(UnlistedTag tag) : TpgwODFExport(tag, "spreadsheet") {}

TpgwODFExport::TpgwODFExport(TComponent* owner, std::string documentType)
    : TpgwFileExportFilter(owner), documentType_(std::move(documentType)) {
    init();
}

TpgwODFExport::TpgwODFExport(UnlistedTag tag, std::string documentType)
    : TpgwFileExportFilter(tag), documentType_(std::move(documentType)) {
    init();
}

TpgwODFExport::~TpgwODFExport() = default;

void TpgwODFExport::init() {
    SetShowDialog(true);
    thumbnail_ = std::make_unique<TBitmap>();
}

void TpgwODFExport::RegisterProperties(TClassBuilder<TpgwODFExport>& b) {
    using F = TpgwODFExport;
    b.Add("ExportEMF", &F::ExportEMF, &F::SetExportEMF).Default(1);
    b.Add("ExportStyles", &F::ExportStyles, &F::SetExportStyles).Default(1);
    b.Add("ExportPageBreaks", &F::ExportPageBreaks, &F::SetExportPageBreaks).Default(1);
    b.Add("Wysiwyg", &F::Wysiwyg, &F::SetWysiwyg).Default(1);
    b.Add("Background", &F::Background, &F::SetBackground).Default(1);
    b.Add("Creator", TypeInfoString(), &F::Creator, &F::SetCreator);
    b.Add("EmptyLines", &F::EmptyLines, &F::SetEmptyLines).Default(1);
    b.Add(
         "SuppressPageHeadersFooters", [](F& f) { return f.SuppressPageHeadersFooters(); },
         [](F& f, bool v) { f.SetSuppressPageHeadersFooters(v); })
        .Default(0);
}

std::unique_ptr<TpgwExportDialog> TpgwODFExport::CreateDialog() {
    return std::make_unique<TpgwODFExportDialog>(nullptr, DialogTitle());
}

void TpgwODFExport::ShowOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwODFExportDialog&>(dialog);
    const bool continuous = !emptyLines_ || SuppressPageHeadersFooters();
    d.ContinuousCB->SetChecked(continuous);
    d.PageBreaksCB->SetChecked(exportPageBreaks_ && !continuous);
    d.WCB->SetChecked(wysiwyg_);
    d.BackgrCB->SetChecked(background_);
}

void TpgwODFExport::ReadOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwODFExportDialog&>(dialog);
    const bool continuous = d.ContinuousCB->Checked();
    exportPageBreaks_ = d.PageBreaksCB->Checked() && !continuous;
    emptyLines_ = !continuous;
    SetSuppressPageHeadersFooters(continuous);
    wysiwyg_ = d.WCB->Checked();
    background_ = d.BackgrCB->Checked();
}

// ---- collecting --------------------------------------------------------------------------------

void TpgwODFExport::freeRun() {
    progress_.reset();
    matrix_.reset();
    firstPage_ = false;
    overlays_.clear();
    drawnPictures_.Clear();
    overlayTops_.clear();
    pageIndex_ = -1;
}

bool TpgwODFExport::OpenOutput() {
    freeRun();
    if (SlaveMode()) NameSlaveOutput();
    thumbnail_ = std::make_unique<TBitmap>();
    thumbnailDrawn_ = false;
    if (FileName().empty() && !TargetStream()) return false;
    PlaceInDefaultPath();
    firstPage_ = true;
    leftMargin_ = topMargin_ = bottomMargin_ = rightMargin_ = 0;
    pageWidth_ = pageHeight_ = 0;
    orientation_ = poPortrait;
    if (!emptyLines_) exportPageBreaks_ = false;

    matrix_ = std::make_unique<TpgwIEMatrix>(UseFileCache(), GetTempDir());
    blankSpans_.clear();
    TpgwIEMatrix& m = *matrix_;
    m.SetRotatedAsPicture(false);
    m.SetProgressWindow(ShowProgress());
    m.SetPageBackground(background_ && emptyLines_);
    m.SetPageBackgroundPicture(false);
    m.SetIncludeNonPrintable(ExportNotPrintable());
    m.SetKeepRichText(!exportEMF_);
    m.SetRichAsPlainText(!exportEMF_);
    m.SetKeepEmptyRows(emptyLines_);
    m.SetWrapText(true);
    m.SetMetafilePictures(exportEMF_);
    m.SetMergeTolerance(wysiwyg_ ? 0.5 : 10);
    m.SetStripHTMLTags(true);
    m.SetSpoolPages(true);
    m.SetPicturesUnderText(true);
    m.SetPenOutsideBox(true);
    m.SetPicturesInShapes(true);
    m.SetFillsIntoPictures(true);
    return true;
}

void TpgwODFExport::EnterPage(TpgwComponent* page, int) {
    ++pageIndex_;
    auto* p = dynamic_cast<TpgwReportPage*>(page);
    if (!firstPage_ || !p) return;
    leftMargin_ = p->LeftMargin();
    topMargin_ = p->TopMargin();
    bottomMargin_ = p->BottomMargin();
    rightMargin_ = p->RightMargin();
    orientation_ = p->Orientation();
    pageWidth_ = p->Width();
    pageHeight_ = p->Height();
    thumbnail_->SetSize(static_cast<int>(Round(pageWidth_ / 5)),
                        static_cast<int>(Round(pageHeight_ / 5)));
}

void TpgwODFExport::WriteItem(TpgwComponent* object) {
    auto* view = dynamic_cast<TpgwView*>(object);
    if (!matrix_ || !view || (!view->Printable() && !ExportNotPrintable())) return;
    if (IsTurnedOverlay(*view)) {
        TpgwPagePicture picture;
        if (drawnPictures_.Draw(*view, std::max(pageIndex_, 0), picture) >= 0) {
            const int pages = matrix_->PageCount();
            overlayTops_.push_back(picture.Top + (pages > 0 ? matrix_->PageBottom(pages - 1) : 0));
            overlays_.push_back(std::move(picture));
        }
    } else {
        matrix_->AddObject(view);
    }
    if (firstPage_ && !thumbnail_->Empty()) {
        view->Draw(thumbnail_->Canvas(), 0.2, 0.2, view->Left() / 5, view->Top() / 5);
        thumbnailDrawn_ = true;
    }
}

void TpgwODFExport::LeavePage(TpgwComponent* page, int index) {
    firstPage_ = false;
    auto* p = dynamic_cast<TpgwReportPage*>(page);
    if (!matrix_ || !p) return;
    matrix_->AddPage(p->Orientation(), p->MirrorMargins(), index, p->BottomMargin(),
                     p->RightMargin(), p->TopMargin(), p->LeftMargin(), p->Height(), p->Width());
}

void TpgwODFExport::CloseOutput() {
    // The run's state goes whatever happens to the file.
    struct Free {
        TpgwODFExport& filter;
        ~Free() { filter.freeRun(); }
    } free{*this};
    if (RunFailed() || !matrix_) return;
    try {
        std::unique_ptr<TSafeFileWriter> file;
        TStream* out = TargetStream();
        if (!out) {
            file = std::make_unique<TSafeFileWriter>(FileName());
            out = file.get();
        }
        Build(*out);
        if (file) file->Commit();
    } catch (const std::exception& e) {
        freeRun();
        ReportExportFailure(*this, e.what());
        return;
    }
    if (OpenAfterExport() && !TargetStream()) OpenExported(FileName());
}

// ---- the package -------------------------------------------------------------------------------

struct TpgwODFExport::Package {
    std::string Folder;
    // The width text of every column, and the width in thousandths of a centimetre.
    std::vector<std::string> Columns;
    std::vector<long long> ColumnSteps;
    // The height text of every row of the run being written, by its index from the run's first.
    std::vector<std::string> Rows;
    // The page of every row of the run: where a page break goes before it; -1 for an empty
    // row of a page's top margin, which is left out.
    std::vector<int> RowPage;
    // The height texts of every row written.
    std::set<std::string> Heights;
    // Extensions of the pictures saved, in their order.
    std::vector<std::string> Pictures;
    // Carried from one run of rows to the next: the page placing rows has reached and where
    // its top margin ends, the page the table has reached, and whether the user cancelled.
    int PlacedPage = 0;
    double MarginEnd = -1;
    int TablePage = 0;
    bool Cancelled = false;
    // A sheet's rows written on the page reached: where the last one ends, ours (units from
    // the page's top) and the reader's (twips).
    int EdgePage = 0;
    double Edge = 0;
    long long EdgeTwips = 0;
    // The turned overlay memos written so far.
    std::size_t Overlays = 0;
    // The rows the table has so far, page-break rows included, and how many of them end with
    // the last that holds anything.
    int TableRows = 0;
    int FilledRows = 0;
    // The styles and sizes of the text document's narrowed paragraphs.
    std::set<std::pair<int, long long>> Narrowed;
    // The cells of the run being written that leave their top line to the double line above
    // them (centreDoubleLines), and the styles of all such cells written.
    std::set<int> SharedTops;
    std::set<int> TopLess;
    // Styles of a sheet's cells with a picture under their text (variants "u" and "v").
    std::set<int> Underlaid;
    // The most a text document's page needs below its top margin (rows, their rounding and
    // the closing paragraph): where it passes the body, the bottom margin gives way to it.
    double Foot = 0;

    std::string Path(const std::string& name) const { return Folder + "/" + name; }
};

void TpgwODFExport::Build(TStream& stream) {
    if (!matrix_) throw EInvalidOperation("The OpenDocument export has no run open");
    TpgwIEMatrix& m = *matrix_;
    if (ShowProgress()) {
        progress_ = std::make_unique<TpgwProgress>(nullptr);
        progress_->Execute(std::max(0, m.BoundaryCount() - 1), res("ProgressWait"), true, true);
    }

    // The package folder goes with everything in it, whatever happens.
    Package package;
    struct Remove {
        Package& package;
        ~Remove() {
            if (!package.Folder.empty()) RemoveFolderTree(package.Folder);
        }
    } remove{package};
    {
        const std::string reserved = MakeTempFileName();
        DeleteFile(reserved);
        makeFolder(reserved);
        package.Folder = reserved;
    }
    makeFolder(package.Path("Pictures"));
    makeFolder(package.Path("Thumbnails"));

    if (thumbnailDrawn_ && !thumbnail_->Empty()) {
        const std::vector<std::uint8_t> bmp = thumbnail_->SaveToBytes();
        writeFile(package.Path("Thumbnails/thumbnail.bmp"), bmp.data(), bmp.size());
    }
    // The styles come after the content, whose rows give the bottom margin.
    writeContent(package);
    writeStyles(package.Path("styles.xml"), package);
    makeFolder(package.Path("META-INF"));
    writeManifest(package.Path("META-INF/manifest.xml"), static_cast<int>(package.Pictures.size()));
    const std::string mimetype = "application/vnd.oasis.opendocument." + documentType_;
    writeFile(package.Path("mimetype"), mimetype.data(), mimetype.size());
    writeMeta(package.Path("meta.xml"));

    TpgwZipArchive zip;
    zip.SetRootFolder(package.Folder + "/");
    zip.AddDir(package.Folder);
    if (progress_) {
        progress_->Execute(zip.FileCount(), res("ProgressWait"), true, true);
        zip.OnProgress = [this](TObject*) { progress_->Tick(); };
    }
    zip.SaveToStream(stream);
    progress_.reset();
}

void TpgwODFExport::writeStyles(const std::string& fileName, const Package& package) {
    // A text document's bottom margin gives way to a page whose rows run into it (placeRows).
    const long long rows = pageThousandths(pageHeight_) - marginThousandths(topMargin_) -
                           static_cast<long long>(std::ceil(package.Foot / 37.82 * 1000));
    const long long bottom = std::max(0LL, std::min(marginThousandths(bottomMargin_), rows));
    TFileStream file(fileName, fmCreate);
    TpgwODFPart x(file);
    Attrs root;
    for (const auto& [name, uri] : kNamespaces)
        root(name, uri);
    x.Open("office:document-styles", root);
    x.Open("office:automatic-styles");
    x.Open("style:page-layout", Attrs()("style:name", "pm1"));
    x.Leaf("style:page-layout-properties",
           Attrs()("fo:page-width", thousandthsCm(pageThousandths(pageWidth_)) + "cm")(
               "fo:page-height", thousandthsCm(pageThousandths(pageHeight_)) + "cm")(
               "fo:margin-top", thousandthsCm(marginThousandths(topMargin_)) + "cm")(
               "fo:margin-bottom", thousandthsCm(bottom) + "cm")(
               "fo:margin-left", thousandthsCm(marginThousandths(leftMargin_)) + "cm")(
               "fo:margin-right", thousandthsCm(marginThousandths(rightMargin_)) + "cm")(
               "style:print-orientation", orientation_ == poLandscape ? "landscape" : "portrait"));
    x.Close();
    x.Close();
    x.Open("office:master-styles");
    x.Open("style:master-page", Attrs()("style:name", "PageDef")("style:page-layout-name", "pm1"));
    x.Leaf("style:header", Attrs()("style:display", "false"));
    x.Leaf("style:footer", Attrs()("style:display", "false"));
    x.Finish();
}

void TpgwODFExport::placeRows(Package& package, int first, int end,
                              std::vector<double>& heights) const {
    const TpgwIEMatrix& m = *matrix_;
    const auto emptyRow = [&m](int r) {
        for (int c = 0; c < m.GridWidth(); ++c)
            if (m.Cell(c, r) >= 0) return false;
        return true;
    };
    // Below a page break, the empty rows down to the page's top margin: the reader's page
    // starts at its margin already, and keeping them pushes the page's last rows onto the
    // next one.
    int& page = package.PlacedPage;
    double& marginEnd = package.MarginEnd;
    package.RowPage.clear();
    for (int r = first; r < end; ++r) {
        if (page < m.PageCount() && m.PageBottom(page) <= m.YPosition(r)) {
            ++page;
            const int marginPage = page < m.PageCount() ? page : page - 1;
            if (exportPageBreaks_)
                marginEnd = m.PageBottom(page - 1) + m.PageTopMargin(marginPage) * 96 / 25.4;
        }
        const bool margin = m.YPosition(r + 1) <= marginEnd + 0.5 && emptyRow(r);
        package.RowPage.push_back(margin ? -1 : page);
    }
    if (!exportPageBreaks_) return;

    // The readers keep a row as thin as the file can state it, a thousandth of a centimetre:
    // raised to over a point, the rows a check box and its frame cut beside a memo of one line
    // made that row half as tall again, its bottom line and all below lower than ours. A page
    // whose rows outgrow the page's body is scaled down to fit, or its last rows go onto a page
    // of their own and leave it empty. A text document's body keeps room for what the rows'
    // heights, each rounded to a thousandth, may add, and for the paragraph after its last
    // table; a sheet has none, and a page scaled for it set its lines higher than ours, some
    // points at its foot. A text document's body reaches down to the paper (writeStyles
    // takes its bottom margin back as far as the fullest page needs), and only its last page
    // keeps room for the paragraph: the rows of a page that fills the paper (a dot-matrix
    // report's), scaled to the body, left a memo over two rows its lines' fixed height and
    // less room, and the row below rose under its last line.
    constexpr double minRow = 0.001 * 37.82;
    const bool text = documentType_ == "text";
    const double body = pageHeight_ - (topMargin_ + (text ? 0 : bottomMargin_)) * 96 / 25.4;
    // A sheet's rows are written so that the reader's edges, in whole twips, are ours
    // (sheetRowSteps): a page's rows take their total to within a twip, and a twip more for
    // the page break's row. The page between the margins as the reader takes it is kept three thousandths
    // short, as for the columns. Each row rounded apart, and scaled to a room short by each
    // row's rounding, a full page's rows stood a point or two higher than ours at its foot, a
    // check box there out of its place.
    const long long sheetBody = pageThousandths(pageHeight_) - marginThousandths(topMargin_) -
                                marginThousandths(bottomMargin_) - 3;
    const double sheetRoom = std::max(
        0.0, static_cast<double>(readerTwips(sheetBody) - readerTwips(1) - 1) / kTwipsPerUnit);
    for (std::size_t first = 0; first < heights.size();) {
        std::size_t last = first;
        while (last < heights.size() &&
               (package.RowPage[last] < 0 || package.RowPage[last] == package.RowPage[first]))
            ++last;
        double total = 0, rows = 0;
        for (std::size_t r = first; r < last; ++r) {
            if (package.RowPage[r] < 0) continue;
            if (text) heights[r] = std::max(heights[r], minRow);
            total += heights[r];
            ++rows;
        }
        if (!text) {
            if (total > sheetRoom)
                for (std::size_t r = first; r < last; ++r)
                    if (package.RowPage[r] >= 0) heights[r] *= sheetRoom / total;
            first = last;
            continue;
        }
        const bool lastPage = package.RowPage[first] >= m.PageCount() - 1;
        const double paragraph = lastPage ? 0.1 * 37.82 : 0;
        const double room = body - paragraph - rows * minRow / 2;
        if (total > room) {
            double fixed = 0;
            for (std::size_t r = first; r < last; ++r)
                if (package.RowPage[r] >= 0 && heights[r] <= minRow) fixed += heights[r];
            const double scale = std::max(0.0, (room - fixed) / (total - fixed));
            for (std::size_t r = first; r < last; ++r)
                if (package.RowPage[r] >= 0 && heights[r] > minRow)
                    heights[r] = std::max(minRow, heights[r] * scale);
        }
        package.Foot = std::max(package.Foot, std::min(total, room) + body - room);
        first = last;
    }
}

namespace {
double lineHeight(const TpgwIEMStyle& style);
double insideFrame(const TpgwIEMStyle& style, TpgwFrameType side);
}  // namespace

void TpgwODFExport::centreDoubleLines(Package& package, int first, int end,
                                      std::vector<double>& heights) const {
    // A text document's reader draws a double line inside the cell whose side it is, three
    // frame widths tall, where ours stands astride the edge: along a bottom it would cross
    // the text above, along a top the text below. The edge moves by half the line towards the
    // cell (the rows beyond a thin one giving way), so that the line stands where ours does.
    package.SharedTops.clear();
    if (documentType_ != "text") return;
    const TpgwIEMatrix& m = *matrix_;
    constexpr double minRow = 0.045 * 37.82;
    constexpr double kThinnest = 0.001 * 37.82;
    constexpr double kUnknown = std::numeric_limits<double>::max();
    const auto doubled = [&m](int index, TpgwFrameType side) {
        const TpgwIEMObject* object = m.ObjectById(index);
        const TpgwIEMStyle* style = object ? object->Style : nullptr;
        return style && style->Line(side).Style == fsDouble && (style->FrameSides & FrameSide(side))
                   ? 1.5 * style->Line(side).Width
                   : 0.0;
    };
    const auto height = [&](int row, int span) {
        double h = 0;
        for (int r = row; r < row + span; ++r)
            h += r >= first && r < end ? heights[static_cast<std::size_t>(r - first)]
                                       : m.YPosition(r + 1) - m.YPosition(r);
        return h;
    };
    // The room a cell's height leaves beyond its lines and its frames as the reader draws
    // them: kUnknown for a cell without text, -kUnknown where the text would move or its lines
    // are not known (a picture; turned, rich, or not set at the top): it gives nothing and
    // lacks all. Wherever its lines stand (anywhere), a text set in the middle or at the foot
    // counts as well: it needs as much room as one at the top.
    const auto spare = [&](int index, bool anywhere = false) {
        const TpgwIEMObject* object = m.ObjectById(index);
        if (!object || (object->IsText && object->Memo.Count() == 0)) return kUnknown;
        const TpgwIEMStyle* style = object->Style;
        if (!object->IsText || object->IsRichText || !style || style->Rotation != 0 ||
            (!anywhere && style->VAlign != vaTop))
            return -kUnknown;
        double need = object->Memo.Count() * lineHeight(*style);
        for (TpgwFrameType side : {ftTop, ftBottom})
            if (style->FrameSides & FrameSide(side)) need += insideFrame(*style, side);
        int col, row, colSpan, rowSpan;
        m.ObjectPlacement(index, col, row, colSpan, rowSpan);
        return height(row, rowSpan) - need;
    };
    // A single line is drawn inside its cell too, where ours stands astride the edge over
    // the text's foot: a memo whose lines fill it to the foot lost its last line's foot to
    // its bottom line, and its top line pushed the text down. Only where the text lacks a
    // unit or more does an edge move (less is a descender's tip at most, and a row's rule
    // stays where ours is), outwards by no more than the line's width (the line half its
    // width off ours rather than the foot cut) and than the text lacks, half of it at the
    // top where the bottom is lined too; other cells' edges stay. The last line needs no
    // more than its glyphs: the reader sets a line's baseline four fifths down it, and the
    // face reaches its descent below.
    const auto isSingle = [](const TpgwIEMStyle& style, TpgwFrameType side) {
        return (style.FrameSides & FrameSide(side)) && style.Line(side).Style != fsDouble;
    };
    const auto single = [&](int index, TpgwFrameType side) {
        const TpgwIEMObject* object = m.ObjectById(index);
        const TpgwIEMStyle* style = object ? object->Style : nullptr;
        if (!style || !isSingle(*style, side)) return 0.0;
        const double room = spare(index, true);
        if (room >= kUnknown || room <= -kUnknown) return 0.0;
        const double pitch = lineHeight(*style);
        const double descent = TFontMeasurer::ForFont(style->Font.Data())->Metrics().Descent;
        double lacks = -room - std::max(0.0, 0.2 * pitch - descent);
        if (lacks < 1) return 0.0;
        if (side == ftTop && isSingle(*style, ftBottom)) lacks /= 2;
        return std::min(std::max(0.0, static_cast<double>(style->Line(side).Width)), lacks);
    };
    // Whether the row above edge b is on the page before, or in the top margin of b's page,
    // which the file leaves out: it has no room to give.
    const auto pageHead = [&](int b) {
        for (int p = 0; p < m.PageCount(); ++p) {
            if (m.PageBottom(p) <= m.YPosition(b) + 0.5) continue;
            if (p == 0) return false;
            const double top = m.PageBottom(p - 1);
            return m.YPosition(b - 1) < top - 0.5 ||
                   (exportPageBreaks_ &&
                    m.YPosition(b) <= top + m.PageTopMargin(p) * 96 / 25.4 + 0.5);
        }
        return true;
    };
    // Whether edge b ends a page: the row under it starts the next.
    const auto pageFoot = [&](int b) {
        for (int p = 0; p < m.PageCount(); ++p)
            if (std::abs(m.PageBottom(p) - m.YPosition(b)) < 0.5) return true;
        return false;
    };
    // What the text of the cells on one side of edge b lacks (or spares, when negative) in
    // row r: those ending at b when r lies above it, those starting there when below.
    const auto lack = [&](int b, int r, bool doubledOnly, bool anywhere = false) {
        double most = -kUnknown;
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            const int index = m.Cell(c, r);
            if (index < 0) continue;
            int col, row, colSpan, rowSpan;
            m.ObjectPlacement(index, col, row, colSpan, rowSpan);
            if ((r < b ? row + rowSpan != b : row != b) || col != c) continue;
            if (doubledOnly && doubled(index, r < b ? ftBottom : ftTop) == 0) continue;
            const double room = spare(index, anywhere);
            if (room != kUnknown) most = std::max(most, -room);
        }
        return most;
    };
    // The row above a double top gives that line its room, further down.
    const auto aboveDoubleTop = [&](int r) {
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            int col, row, colSpan, rowSpan;
            if (const int next = r + 1 < m.GridHeight() ? m.Cell(c, r + 1) : -1;
                next >= 0 && doubled(next, ftTop) > 0) {
                m.ObjectPlacement(next, col, row, colSpan, rowSpan);
                if (row == r + 1) return true;
            }
        }
        return false;
    };
    // A row of empty cells without frames, pictures or a fill but the paper's white.
    const auto blank = [&](int r) {
        for (int c = 0; c < m.GridWidth(); ++c) {
            const int index = m.Cell(c, r);
            const TpgwIEMObject* object = index < 0 ? nullptr : m.ObjectById(index);
            if (!object) continue;
            const TpgwIEMStyle* style = object->Style;
            if (!object->IsText || object->Memo.Count() > 0 || object->Image || object->Metafile ||
                (style &&
                 (style->FrameSides != 0 || (style->BrushStyle != bsClear &&
                                             style->Color != clNone && style->Color != clWhite))))
                return false;
        }
        return true;
    };
    // Edge b goes down by the half of the double bottoms above it (line), and by what a
    // double-topped text above it could not get over its top (owed).
    const auto lower = [&](int b, double line, double owed) {
        const auto i = static_cast<std::size_t>(b - first);
        // What the double-framed text above lacks without the move: where the rows below
        // have no room to give, the edge moves only that far, and the line stands a little
        // higher than ours rather than a memo below losing its last line.
        const double needed = std::max(0.0, std::min(line, lack(b, b - 1, true)));
        double down = line + owed;
        heights[i - 1] += down;
        // The room comes first from rows below that no text starting at or under the edge
        // reaches into (a gap, or beside cells that stand astride the edge): a cell starting
        // there, which its rows shrank under it, lost the foot of its last line. Then from
        // rows where every such text has room at its foot (a page footer under a full
        // column). Rows right below give what the text above still lacks of the line's half
        // (what is owed comes from the first two only).
        const auto free = [&](int r) {
            if (aboveDoubleTop(r)) return false;
            for (int c = 0; c + 1 < m.GridWidth(); ++c) {
                int col, row, colSpan, rowSpan;
                const int index = m.Cell(c, r);
                if (index < 0) continue;
                m.ObjectPlacement(index, col, row, colSpan, rowSpan);
                const TpgwIEMObject* object = m.ObjectById(index);
                if (row >= b && object && (!object->IsText || object->Memo.Count() > 0))
                    return false;
            }
            return true;
        };
        const auto slack = [&](int r) {
            if (aboveDoubleTop(r)) return 0.0;
            double room = kUnknown;
            for (int c = 0; c + 1 < m.GridWidth(); ++c) {
                const int index = m.Cell(c, r);
                if (index < 0) continue;
                int col, row, colSpan, rowSpan;
                m.ObjectPlacement(index, col, row, colSpan, rowSpan);
                if (row >= b) room = std::min(room, spare(index));
            }
            return std::max(0.0, room);
        };
        double pageBottom = std::numeric_limits<double>::max();
        for (int p = 0; p < m.PageCount(); ++p)
            if (m.PageBottom(p) > m.YPosition(b) + 0.5) {
                pageBottom = m.PageBottom(p);
                break;
            }
        // A row's room moves every edge from b down to the row's top: none of them may have
        // a frame line along it (a row's dotted rule, a check box's top), which would stand
        // lower than ours. What a text above is owed may pass such an edge, its line a little
        // lower rather than its foot cut; so may the double line's half a text above lacks
        // (the last pass).
        int lined = b + 1;
        while (lined < end && m.YPosition(lined) < pageBottom - 0.5 && !lineAlong(lined))
            ++lined;
        const double wanted = down;
        double forced = 0, pastLined = 0;
        // Passes 0 and 1 above the first lined edge, 2 and 3 as they past it, 4 forced.
        for (int pass = 0; pass < 5; ++pass) {
            const int kind = pass % 2;
            if (pass == 2) pastLined = std::min(down, owed);
            for (std::size_t k = i; k < heights.size() && down > 0; ++k) {
                const int r = first + static_cast<int>(k);
                if (pass < 4 && m.YPosition(r) >= pageBottom - 0.5) continue;
                if (pass < 2 && r >= lined) continue;
                if ((pass == 2 || pass == 3) && (r < lined || pastLined <= 0)) continue;
                if (pass < 4 && kind == 0 && !free(r)) continue;
                // A gap nothing shows in gives all but the thinnest row the file states:
                // kept a line's room, each gap gave a few tenths of a pixel, and every row
                // down to the gaps far below stood lower than ours, a check box among them
                // a point and a half below its place.
                const double floor = pass < 4 && kind == 0 && blank(r) ? kThinnest : minRow;
                double taken = std::min(down, std::max(0.0, heights[k] - floor));
                if (pass < 4 && kind == 1) taken = std::min(taken, slack(r));
                if (pass == 2 || pass == 3) {
                    taken = std::min(taken, pastLined);
                    pastLined -= taken;
                }
                if (pass == 4) {
                    // The first passes gave what is owed first.
                    const double early = std::max(0.0, wanted - down - forced - owed);
                    taken = std::min(taken, std::max(0.0, needed - early - forced));
                    forced += taken;
                }
                heights[k] -= taken;
                down -= taken;
            }
        }
        heights[i - 1] -= down;
    };
    // By the double-topped cell, what it could not get over its top.
    std::map<int, double> owed;
    for (int b = first + 1; b < end; ++b) {
        double line = 0, up = 0, singleDown = 0, singleUp = 0;
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            int col, row, colSpan, rowSpan;
            const int above = m.Cell(c, b - 1), below = m.Cell(c, b);
            m.ObjectPlacement(above, col, row, colSpan, rowSpan);
            if (row + rowSpan == b) {
                line = std::max(line, doubled(above, ftBottom));
                singleDown = std::max(singleDown, single(above, ftBottom));
            }
            m.ObjectPlacement(below, col, row, colSpan, rowSpan);
            if (row == b) {
                up = std::max(up, doubled(below, ftTop));
                singleUp = std::max(singleUp, single(below, ftTop));
            }
        }
        // What a cell ending here was owed and still lacks beyond the double bottoms' move.
        double carried = 0;
        for (auto it = owed.begin(); it != owed.end();) {
            int col, row, colSpan, rowSpan;
            m.ObjectPlacement(it->first, col, row, colSpan, rowSpan);
            if (row + rowSpan != b) {
                ++it;
                continue;
            }
            carried = std::max(carried, std::min(it->second, -spare(it->first, true) - line));
            it = owed.erase(it);
        }
        if (line > 0) {
            shareTops(package, b);
            lower(b, line, carried);
            continue;
        }
        if (carried > 0) lower(b, 0, carried);
        // A single bottom's room comes from the row right under the edge alone, as far as
        // every text starting there spares it: no other edge moves.
        if (singleDown > 0 && !pageFoot(b)) {
            const auto i = static_cast<std::size_t>(b - first);
            double room = heights[i] - (blank(b) ? kThinnest : minRow);
            for (int c = 0; c + 1 < m.GridWidth(); ++c) {
                const int below = m.Cell(c, b);
                int col, row, colSpan, rowSpan;
                m.ObjectPlacement(below, col, row, colSpan, rowSpan);
                if (row == b && col == c) room = std::min(room, spare(below, true));
            }
            const double taken = std::clamp(room, 0.0, singleDown);
            heights[i - 1] += taken;
            heights[i] -= taken;
        }
        const double rise = std::max(up, pageHead(b) ? 0.0 : singleUp);
        if (rise == 0) continue;
        // The row above gives what its text can spare, or what the double-framed text below
        // lacks, whichever is more, but never what its own text needs, wherever its lines
        // stand: a group header's centred line, its own double top drawn inside its row, lost
        // its foot to the double top of the memo under it. A gap nothing shows in gives all
        // but the thinnest row. What the text below still lacks it gets at its foot, its
        // line standing lower than ours rather than its last line cut.
        const auto i = static_cast<std::size_t>(b - first);
        const double spared = std::max(0.0, -lack(b, b - 1, false));
        const double needed = std::max(0.0, std::min(rise, lack(b, b, true)));
        const double aboveLacks = lack(b, b - 1, false, true);
        const double room = aboveLacks >= kUnknown ? kUnknown : std::max(0.0, -aboveLacks);
        const double floor = blank(b - 1) ? kThinnest : minRow;
        const double taken = std::min({rise, std::max(0.0, heights[i - 1] - floor),
                                       std::max(spared, std::min(needed, room))});
        heights[i - 1] -= taken;
        heights[i] += taken;
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            const int below = m.Cell(c, b);
            int col, row, colSpan, rowSpan;
            m.ObjectPlacement(below, col, row, colSpan, rowSpan);
            if (row != b || col != c || doubled(below, ftTop) == 0) continue;
            const double lacks = -spare(below, true);
            if (taken < up && lacks > 0 && lacks < kUnknown)
                owed[below] = std::min(up - taken, lacks);
        }
    }
}

void TpgwODFExport::shareTops(Package& package, int b) const {
    // Under a double bottom, the line of the cell below on the same edge is one with it in our
    // drawing, and the edge stays where the bottom's line wants it. Drawn as well, inside the
    // cell below, it would push that cell's text down by its width: a memo of rows stacked
    // without a gap lost its last line to the row, one of one line all of it. A cell below
    // whose whole top the double lines above cover leaves its own line out, even a wider one:
    // a line a little thinner than ours, rather than text lost. Not on the edge between two
    // pages: the cell below starts a page of its own, and its line is the only one there.
    const TpgwIEMatrix& m = *matrix_;
    for (int p = 0; p < m.PageCount(); ++p)
        if (std::abs(m.PageBottom(p) - m.YPosition(b)) < 0.5) return;
    const auto style = [&m](int index) {
        const TpgwIEMObject* object = m.ObjectById(index);
        return object ? object->Style : nullptr;
    };
    for (int c = 0; c + 1 < m.GridWidth(); ++c) {
        const int below = m.Cell(c, b);
        int col, row, colSpan, rowSpan;
        m.ObjectPlacement(below, col, row, colSpan, rowSpan);
        if (row != b || col != c) continue;
        const TpgwIEMStyle* own = style(below);
        if (!own || !(own->FrameSides & FrameSide(ftTop))) continue;
        bool covered = true;
        for (int k = col; k < col + colSpan && covered; ++k) {
            const int above = m.Cell(k, b - 1);
            int aboveCol, aboveRow, aboveColSpan, aboveRowSpan;
            m.ObjectPlacement(above, aboveCol, aboveRow, aboveColSpan, aboveRowSpan);
            const TpgwIEMStyle* over = style(above);
            covered = over && aboveRow + aboveRowSpan == b &&
                      over->Line(ftBottom).Style == fsDouble &&
                      (over->FrameSides & FrameSide(ftBottom));
        }
        if (covered) package.SharedTops.insert(below);
    }
}

bool TpgwODFExport::lineAlong(int b) const {
    const TpgwIEMatrix& m = *matrix_;
    for (int c = 0; c < m.GridWidth(); ++c)
        for (const int r : {b - 1, b}) {
            if (r < 0 || r >= m.GridHeight()) continue;
            const int index = m.Cell(c, r);
            const TpgwIEMObject* object = m.ObjectById(index);
            if (!object || !object->Style) continue;
            int col, row, colSpan, rowSpan;
            m.ObjectPlacement(index, col, row, colSpan, rowSpan);
            const bool top = r == b;
            if ((top ? row : row + rowSpan) == b &&
                (object->Style->FrameSides & FrameSide(top ? ftTop : ftBottom)))
                return true;
        }
    return false;
}

long long TpgwODFExport::sheetRowSteps(Package& package, int page, double height) const {
    // The reader starts each page at its top margin. The page break's row, a twip, is left
    // out of the page's edges: pages alike keep rows alike.
    if (page > package.EdgePage) {
        package.EdgePage = page;
        if (exportPageBreaks_) {
            package.Edge = 0;
            package.EdgeTwips = 0;
        }
    }
    package.Edge += height;
    const long long want = std::llround(package.Edge * kTwipsPerUnit) - package.EdgeTwips;
    // No row thinner than the file can state: a thinner one's room comes off the next.
    long long steps = std::max(1LL, std::llround(static_cast<double>(want) * 2540 / 1440));
    while (readerTwips(steps) < want)
        ++steps;
    while (steps > 1 && readerTwips(steps) > want)
        --steps;
    package.EdgeTwips += readerTwips(steps);
    return steps;
}

namespace {

void readerExact(std::vector<long long>& widths) {
    // Each column a whole number of twips as the readers round it, the thousandths of a
    // centimetre written for it chosen so that its edge is the twip nearest ours: rounded one
    // by one, the columns' edges drifted up to half a twip a column from ours.
    const auto twips = readerTwips;
    long long edge = 0, reached = 0;
    for (long long& width : widths) {
        edge += width;
        const long long want = twips(edge) - reached;
        long long steps = std::max(0LL, std::llround(static_cast<double>(want) * 2540 / 1440));
        while (twips(steps) < want) ++steps;
        while (steps > 0 && twips(steps) > want) --steps;
        width = steps;
        reached += twips(steps);
    }
}

} // namespace

std::vector<long long> TpgwODFExport::columnWidths() const {
    // Thousandths of a centimetre.
    constexpr double kStep = 37.82 / 1000;
    const bool text = documentType_ == "text";
    // A spreadsheet's reader starts a page of columns wherever its columns, each rounded to
    // the reader's own unit (whole twips), outgrow the page as it reads the page's size and
    // margins: the page less three thousandths for the page and its margins. The columns are
    // written so that the reader's, so rounded, end where ours do (readerExact), and a report
    // as wide as the body keeps its width: a body less a thousandth for every column narrowed
    // every column of such a report alike, and a check box in the second page column stood
    // two points left of the words beside it, its right side out of its place. The text
    // document's reader fits its table into that body however far the columns outgrow it,
    // narrowing each alike: a memo's cell lost a point or two of the room its lines were
    // fitted to (writeRows) where a frame or an object reached past the body. Its columns,
    // the grid's last one among them, are narrowed here instead.
    const long long body = pageThousandths(pageWidth_) - marginThousandths(leftMargin_) -
                           marginThousandths(rightMargin_) - 3;
    std::vector<long long> widths = matrix_->ColumnSteps(
        kStep, body,
        text ? std::numeric_limits<long long>::max() / 2 : static_cast<long long>(6 / kStep));
    if (text && !widths.empty()) {
        // The text document's reader gives no column less than its minimum width (23 twips)
        // and takes what it adds from the other columns: the cells of a wide memo lost a point
        // or two of their room, and lines our layout filled broke a word early there. The
        // narrow columns get the minimum here, each taken from the nearest column that can
        // spare it (the wider of two as near), whose cells' text is narrowed to the room it
        // keeps (writeRows). Taken from the widest column, every edge between the two moved
        // by all the narrow columns' room: a memo's right side stood a quarter of a
        // centimetre left of ours, past the check boxes beside it.
        constexpr long long kMinimum = 41;
        // Every row holds a cell of the grid's last, empty column too: declared here, so that
        // the reader does not add the column itself. Added by the reader, it let a row go
        // whose other cells all reach into the next row (beside a memo of several rows, whose
        // lines then showed one or two). It takes the room the body has beyond the others
        // first, so that their edges stay where they are.
        const long long used = std::accumulate(widths.begin(), widths.end(), 0LL);
        widths.push_back(std::clamp(body - used, 0LL, kMinimum));
        const auto n = static_cast<std::ptrdiff_t>(widths.size());
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            if (widths[static_cast<std::size_t>(i)] >= kMinimum) continue;
            long long added = kMinimum - std::exchange(widths[static_cast<std::size_t>(i)],
                                                       kMinimum);
            for (std::ptrdiff_t d = 1; added > 0 && (i - d >= 0 || i + d < n); ++d) {
                const auto spare = [&](std::ptrdiff_t k) {
                    return k >= 0 && k < n ? widths[static_cast<std::size_t>(k)] - kMinimum : 0;
                };
                std::ptrdiff_t nearest[] = {i - d, i + d};
                if (spare(i + d) > spare(i - d)) std::swap(nearest[0], nearest[1]);
                for (const std::ptrdiff_t k : nearest) {
                    const long long taken = std::min(added, spare(k));
                    if (taken <= 0) continue;
                    widths[static_cast<std::size_t>(k)] -= taken;
                    added -= taken;
                }
            }
        }
    }
    readerExact(widths);
    return widths;
}


void TpgwODFExport::writeContent(Package& package) {
    TpgwIEMatrix& m = *matrix_;
    const char* documentElement = documentType_ == "text" ? "office:text" : "office:spreadsheet";
    // The table goes into a part of its own as its rows are laid out, page by page; the
    // content part's head needs what all of them used (row heights, styles) and comes first.
    // A spreadsheet's one table starts in the head, where the rows it holds are known.
    const bool text = documentType_ == "text";
    const std::string tableName = package.Path("content.table");
    {
        TFileStream tableFile(tableName, fmCreate);
        std::vector<std::string> elements = {"office:document-content", "office:body",
                                             documentElement};
        if (!text) elements.emplace_back("table:table");
        TpgwODFPart table(tableFile, std::move(elements));
        bool opened = false;
        const auto open = [&] {
            if (std::exchange(opened, true)) return;
            package.ColumnSteps = columnWidths();
            package.Columns.clear();
            for (long long steps : package.ColumnSteps)
                package.Columns.push_back(thousandthsCm(steps));
            if (text) {
                // A text document's frames on a page stand before its text.
                writeOverlays(table, package, -1, 0);
                openTable(table, package, "Table", "ta1");
            }
        };
        m.Prepare([&](int first, int end) {
            open();
            if (package.Cancelled) return;
            std::vector<double> heights;
            for (int i = first; i < end; ++i)
                heights.push_back(m.YPosition(i + 1) - m.YPosition(i));
            centreDoubleLines(package, first, end, heights);
            placeRows(package, first, end, heights);
            package.Rows.clear();
            for (std::size_t i = 0; i < heights.size(); ++i) {
                const int page = package.RowPage[i];
                package.Rows.push_back(
                    text || page < 0 ? cm(heights[i])
                                     : thousandthsCm(sheetRowSteps(package, page, heights[i])));
                if (page >= 0) package.Heights.insert(package.Rows.back());
            }
            writeRows(table, package, first, end);
        });
        open();
        table.Close();
        if (text) table.Leaf("text:p", Attrs()("text:style-name", "pe"));
        table.Finish();
    }

    TFileStream file(package.Path("content.xml"), fmCreate);
    TpgwODFPart x(file);
    Attrs root;
    for (const auto& [name, uri] : kNamespaces)
        root(name, uri);
    x.Open("office:document-content", root);
    x.Leaf("office:scripts");

    // Every font name once, in the order of a case-insensitive sorted list.
    std::vector<std::string> fonts;
    // The template's names of each face, after it in the face's family list: a reader takes the
    // first family it has, so the file reads right here and where only the template's face is.
    std::map<std::string, std::vector<std::string>> alternatives;
    for (int i = 0; i < m.StyleCount(); ++i) {
        const TFont& font = m.StyleAt(i)->Font;
        const OdfFaces faces = odfFaces(font);
        fonts.push_back(faces.Latin);
        fonts.push_back(faces.Asian);
        if (faces.Latin != font.Name() && ResolveFontFace(font.Name()) != font.Name()) {
            std::vector<std::string>& names = alternatives[faces.Latin];
            if (std::find(names.begin(), names.end(), font.Name()) == names.end())
                names.push_back(font.Name());
        }
    }
    std::sort(fonts.begin(), fonts.end(), [](const std::string& a, const std::string& b) {
        const int c = AnsiCompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    x.Open("office:font-face-decls");
    for (const std::string& font : fonts) {
        std::string family = "&apos;";
        family += EscapeXmlAttribute(font);
        family += "&apos;";
        for (const std::string& name : alternatives[font]) {
            family += ", &apos;";
            family += EscapeXmlAttribute(name);
            family += "&apos;";
        }
        x.Leaf("style:font-face",
               Attrs()("style:name", font)
                   .Raw("svg:font-family", family)("style:font-pitch", "variable"));
    }
    x.Close();

    writeAutomaticStyles(x, package);

    x.Open("office:body");
    // A text document's table stands in its text; a spreadsheet's in the spreadsheet.
    x.Open(documentElement);
    if (!text) {
        // The reader prints the cells the text of a cell runs into and every row of a page's
        // bottom margin: a blank page beside or after the report's. Its print range is the
        // report's columns down to the last row that holds anything.
        std::string range;
        if (!package.Columns.empty() && package.FilledRows > 0)
            range = "Table.A1:Table." + columnName(static_cast<int>(package.Columns.size()) - 1) +
                    std::to_string(package.FilledRows);
        openTable(x, package, "Table", "ta1", range);
    }
    x.Flush();
    {
        TFileStream table(tableName, fmOpenRead);
        file.CopyFrom(table, 0);
    }
    DeleteFile(tableName);
}

namespace {

// The decimals and digit grouping a numeric display format shows, as the number style of its
// cells; decimals -1 when the format says nothing readable about them.
struct OdfNumberShape {
    int Decimals = -1;
    bool Grouping = false;
};

OdfNumberShape odfNumberShape(const TpgwFormat& format) {
    OdfNumberShape shape;
    if (format.Kind() != fkNumeric) return shape;
    const std::string& f = format.FormatStr();
    if (f.starts_with('%')) {
        // printf-like: "%2.2f", "%10.0n"; n and m group thousands.
        const std::size_t end = f.find_first_of("dfgemnDFGEMN", 1);
        if (end == std::string::npos) return shape;
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(f[end])));
        const std::size_t dot = f.find('.', 1);
        shape.Decimals = 0;
        if (dot != std::string::npos && dot < end)
            shape.Decimals = std::clamp(std::atoi(f.c_str() + dot + 1), 0, 15);
        else if (kind == 'f' || kind == 'n' || kind == 'm')
            shape.Decimals = 2;
        if (kind == 'd') shape.Decimals = 0;
        if (kind == 'g' || kind == 'e') shape.Decimals = -1;
        shape.Grouping = kind == 'n' || kind == 'm';
        return shape;
    }
    // A picture such as "#,##0.00".
    if (f.find_first_of("0#") == std::string::npos) return shape;
    const std::size_t dot = f.find('.');
    shape.Decimals = 0;
    if (dot != std::string::npos)
        for (std::size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i)
            ++shape.Decimals;
    shape.Grouping = f.find(',') != std::string::npos;
    return shape;
}

std::string odfNumberStyleName(const OdfNumberShape& shape) {
    return "N" + std::to_string(shape.Decimals) + (shape.Grouping ? "g" : "");
}

// A rotation as 90 or 270 when it is that quarter turn (any number of whole turns added),
// else -1.
int quarterTurn(int degrees) {
    const int d = ((degrees % 360) + 360) % 360;
    return d == 90 || d == 270 ? d : -1;
}

double lineHeight(const TpgwIEMStyle& style) {
    return std::max(1.0, static_cast<double>(layoutEm(style.Font)) * 96 / 600 + style.LineSpacing);
}

// ownLines: for a cell that shows our lines in the face's own line height. twips, when given,
// is the size in twentieths of a point.
Attrs textProperties(const TpgwIEMStyle& style, bool ownLines = false, long long twips = 0) {
    const TFont& font = style.Font;
    const OdfFaces faces = odfFaces(font);
    const std::string size =
        pointText(twips > 0 ? twips : odfTwips(font, ownLines ? lineHeight(style) : 0));
    Attrs a;
    // The reader lays Chinese text out with the -asian attributes and Latin with the plain
    // ones; both name the faces our layout measured with, so widths and line breaks agree.
    a("style:font-name", faces.Latin)("fo:font-size", size);
    a("style:font-name-asian", faces.Asian)("style:font-size-asian", size);
    a("style:font-name-complex", faces.Latin)("style:font-size-complex", size);
    if (font.Style().Contains(fsUnderline))
        a("style:text-underline-style", "solid")("style:text-underline-width", "auto")(
            "style:text-underline-color", "font-color");
    if (font.Style().Contains(fsStrikeOut))
        a("style:text-line-through-style", "solid")("style:text-line-through-type", "single");
    if (font.Style().Contains(fsItalic))
        a("fo:font-style", "italic")("style:font-style-asian", "italic")(
            "style:font-style-complex", "italic");
    if (font.Style().Contains(fsBold))
        a("fo:font-weight", "bold")("style:font-weight-asian", "bold")(
            "style:font-weight-complex", "bold");
    a("fo:color", hexColor(font.Color()));
    return a;
}

// How far inside a sheet's cell, from its top (side ftTop) or its foot (ftBottom), the
// reader's text must start for the first or last baseline to stand where ours does: ours is
// the gap, a line, less a tenth of the size in points below the top, or the gap and that tenth
// above a shadow's width over the foot (the frame's own, drawn or not; the matrix keeps no
// other than the default); the reader sets it by the face's ascent or descent at the size the
// cell's style gives. The reader centres a double line on the edge, its inner line reaching a
// width and a quarter in: the text stays inside the rectangle our layout gives it, a double
// side and the gap in, as beside a double left or right side, even where ours runs under its
// own line.
double sheetEdgeGap(const TpgwIEMStyle& style, bool ownLines, TpgwFrameType side) {
    static const double shadow = TpgwFrame().ShadowWidth();
    const TFont& font = style.Font;
    const double points = std::clamp(font.Size(), 0, kMaxFontPoints);
    const bool top = side == ftTop;
    const double ours =
        top ? style.GapY + lineHeight(style) - 0.1 * points : shadow + style.GapY + 0.1 * points;
    const long long twips = odfTwips(font, ownLines ? lineHeight(style) : 0);
    const auto [ascent, descent] = readerLinePerEm(font);
    const double reader = (top ? ascent : descent) * static_cast<double>(twips) / 20 * 96 / 72;
    const TpgwIEMLine line = style.Line(side);
    const double inner = line.Style == fsDouble ? 1.5 * line.Width + style.GapY : 0;
    return std::max({0.0, ours - reader, inner});
}

// The width a frame side takes inside a text document's cell: its border as written, a double
// line three frame widths wide.
double insideFrame(const TpgwIEMStyle& style, TpgwFrameType side) {
    const TpgwIEMLine line = style.Line(side);
    return line.Style == fsDouble ? 3 * line.Width : line.Width;
}

// The paragraph's margins: see paragraphProperties.
struct OdfSideGaps {
    double Left = 0;
    double Right = 0;
};

OdfSideGaps sideGaps(const TpgwIEMStyle& style, bool framesInside) {
    const bool left = style.HAlign == haLeft || style.HAlign == haBlock,
               right = style.HAlign == haRight;
    // A double side's inner line stands inside our text's gap, where the text document draws
    // it out of it: a right-aligned caption ran against it. Text set against such a side keeps
    // the whole gap; centred text keeps the room it had (a narrow caption would shrink).
    double frames = 0;
    for (TpgwFrameType side : {ftLeft, ftRight})
        if (framesInside && (style.Line(side).Style != fsDouble || !(left || right)) &&
            (style.FrameSides & FrameSide(side)))
            frames += insideFrame(style, side);
    const double near =
        std::max(0.0, left || right ? style.GapX - frames : (style.GapX - frames) / 2);
    return {right ? 0 : near, left ? 0 : near};
}

// The reader breaks a line a little earlier than our layout (its advances are not our whole
// pixels, and it has the gap on both sides where our text rectangle reaches one unit further),
// so a paragraph keeps the gap only on the side its text is aligned to (half on each side when
// centred): the text stands where our layout draws it, with the room our layout gave it; with
// the gap on both sides the lines of a memo filling its width broke a word early in the
// reader, and the row cut off what they pushed down. A text document draws a cell's
// frame lines inside the cell, where ours stand half outside the text rectangle: there the
// frame lines come out of that gap, or a framed caption in a narrow column loses its last
// character to a line the row hides.
Attrs paragraphProperties(const TpgwIEMStyle& style, bool textDocument = false) {
    Attrs a;
    switch (style.HAlign) {
    case haLeft:
        a("fo:text-align", "start");
        break;
    case haCenter:
        a("fo:text-align", "center");
        break;
    case haRight:
        a("fo:text-align", "end");
        break;
    case haBlock:
        break;
    }
    // Our lines stand an em and the line spacing apart, whatever the face; the reader's by the
    // face's own height, taller for most Chinese faces: a row of our lines would cut off the
    // reader's last ones. (The spreadsheet's reader has no line height: its cells get a size
    // instead, textProperties.)
    if (textDocument && style.Rotation == 0) a("fo:line-height", cm(lineHeight(style)) + "cm");
    if (style.GapX != 0) {
        const OdfSideGaps gaps = sideGaps(style, textDocument);
        a("fo:margin-left", cm(gaps.Left) + "cm")("fo:margin-right", cm(gaps.Right) + "cm");
    }
    return a;
}

// The reader's advances are the face's own, ours whole pixels at the layout's em: for some faces
// and sizes most letters round down, and a line our layout filled is a few pixels wider in the
// reader than the room its cell gives it there. The size, in twentieths of a point, at which
// the widest of a text document cell's lines fits that room; 0 when they fit at the style's.
long long narrowedTwips(const TpgwIEMStyle& style, double width, const TWideStrings& lines) {
    constexpr int kExactEm = 4096;
    const TFont& font = style.Font;
    const auto exact = TFontMeasurer::Get(FontFaceName(font.Data()), font.Style(), kExactEm);
    if (!exact) return 0;
    double frames = 0;
    for (TpgwFrameType side : {ftLeft, ftRight})
        if (style.FrameSides & FrameSide(side)) frames += insideFrame(style, side);
    const OdfSideGaps gaps = sideGaps(style, true);
    // The room in the face's pixels (the document's lengths are written at 37.82 units a
    // centimetre, a little short of the pixel's), half a pixel short for the reader's
    // rounding to its own units.
    const double room = (width - frames - gaps.Left - gaps.Right) * (96 / 2.54) / 37.82 - 0.5;
    if (room <= 0) return 0;
    // The reader rounds each character's advance to a sixth of a twip, up as often as down:
    // a line of 64 characters at 11.95 pt stood 5 twips wider than its advances, past a cell
    // it fitted to the hair. Each character keeps room for a twelfth of a twip.
    constexpr double kRounding = 1.0 / 12 / 15;
    const long long twips = odfTwips(font);
    const double unitsPerEm = twips / 20.0 * 96 / 72 / kExactEm;
    double scale = 1;
    for (int i = 0; i < lines.Count(); ++i) {
        std::u16string line = lines.Strings(i);
        while (!line.empty() && (line.back() == u' ' || line.back() == u'\r'))
            line.pop_back();
        const double wide = exact->TextWidth(line) * unitsPerEm;
        const double rounding = static_cast<double>(line.size()) * kRounding;
        if (wide + rounding > room) scale = std::min(scale, (room - rounding) / wide);
    }
    if (scale >= 1) return 0;
    return std::max(1LL, static_cast<long long>(static_cast<double>(twips) * scale));
}

struct Insets {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// How far a picture keeps inside its cell's frame lines (a double line's three widths): the
// readers draw pictures over the lines, and ours are opaque.
Insets frameInsets(const TpgwIEMStyle* style) {
    if (!style) return {};
    const auto w = [style](TpgwFrameType side) {
        if (!HasFrameSide(style->FrameSides, side)) return 0.0;
        const TpgwIEMLine line = style->Line(side);
        return std::max(0.0, static_cast<double>(line.Width)) * (line.Style == fsDouble ? 3 : 1);
    };
    return {w(ftLeft), w(ftTop), w(ftRight), w(ftBottom)};
}

} // namespace

const std::string& TpgwODFExport::blankSpan(int style) {
    // Only the text document's reader was seen to need it; a spreadsheet's wrapping cell
    // breaks by rules of its own.
    static const std::string none;
    if (documentType_ != "text" || style < 0 || style >= matrix_->StyleCount()) return none;
    if (blankSpans_.size() != static_cast<std::size_t>(matrix_->StyleCount())) {
        blankSpans_.assign(static_cast<std::size_t>(matrix_->StyleCount()), std::string());
        for (int n = 0; n < matrix_->StyleCount(); ++n) {
            const OdfFaces faces = odfFaces(matrix_->StyleAt(n)->Font);
            if (faces.Asian != faces.Latin)
                blankSpans_[static_cast<std::size_t>(n)] = "t" + std::to_string(n);
        }
    }
    return blankSpans_[static_cast<std::size_t>(style)];
}

void TpgwODFExport::writeAutomaticStyles(TpgwODFPart& x, Package& package) {
    const TpgwIEMatrix& m = *matrix_;
    const bool text = documentType_ == "text";
    x.Open("office:automatic-styles");
    for (const std::string& width :
         std::set<std::string>(package.Columns.begin(), package.Columns.end())) {
        x.Open("style:style", Attrs()("style:name", "co" + width)("style:family", "table-column"));
        x.Leaf("style:table-column-properties",
               Attrs()("fo:break-before", "auto")("style:column-width", width + "cm"));
        x.Close();
    }
    for (const std::string& height : package.Heights) {
        x.Open("style:style", Attrs()("style:name", "ro" + height)("style:family", "table-row"));
        x.Leaf("style:table-row-properties",
               Attrs()("fo:break-before", "auto")("style:row-height", height + "cm")(
                   "style:use-optimal-row-height", "false"));
        x.Close();
    }
    x.Open("style:style", Attrs()("style:name", "ro_breaked")("style:family", "table-row"));
    x.Leaf("style:table-row-properties",
           Attrs()("fo:break-before", "page")("style:row-height", "0.001cm"));
    x.Close();
    // A text document's reader stretches a table of no width to the page's body, every column
    // alike: a report narrower than the body came out wider, its check boxes oblong and apart
    // from their texts. The table keeps its columns' width, at the body's left.
    const auto tableProperties = [&] {
        Attrs a;
        a("table:display", "true")("style:writing-mode", "lr-tb");
        if (text && !package.ColumnSteps.empty()) {
            // The reader rounds each column to whole twips, and the table's width too: where
            // the columns so rounded came to more than the table, it laid out every column
            // anew, a memo's cell in a table of many columns some points narrower than
            // declared. The table is as wide as its rounded columns (the body keeps three
            // thousandths for it), and the columns keep their widths.
            long long steps = 0, twips = 0;
            for (const long long width : package.ColumnSteps) {
                steps += width;
                twips += std::llround(static_cast<double>(width) * 1440 / 2540);
            }
            steps = std::max(steps, (twips * 2540 + 1439) / 1440);
            a("style:width", thousandthsCm(steps) + "cm")("table:align", "left");
        }
        return a;
    };
    x.Open("style:style", Attrs()("style:name", "ta1")("style:family", "table")(
                              "style:master-page-name", "PageDef"));
    x.Leaf("style:table-properties", tableProperties());
    x.Close();
    // A text document starts every further page's table on a new page.
    if (text) {
        x.Open("style:style", Attrs()("style:name", "ta2")("style:family", "table")(
                                  "style:master-page-name", "PageDef"));
        x.Leaf("style:table-properties", tableProperties()("fo:break-before", "page"));
        x.Close();
    }
    x.Leaf("style:style",
           Attrs()("style:name", "ceb")("style:family", "table-cell")("style:display", "false"));

    // Numbers show the decimals of the report rather than the reader's general format.
    std::set<std::string> numberStyles;
    for (int n = 0; n < m.StyleCount(); ++n) {
        const OdfNumberShape shape = odfNumberShape(m.StyleAt(n)->DisplayFormat);
        if (shape.Decimals < 0 || !numberStyles.insert(odfNumberStyleName(shape)).second)
            continue;
        x.Open("number:number-style", Attrs()("style:name", odfNumberStyleName(shape)));
        Attrs number;
        number("number:decimal-places", std::to_string(shape.Decimals))(
            "number:min-integer-digits", "1");
        if (shape.Grouping) number("number:grouping", "true");
        x.Leaf("number:number", number);
        x.Close();
    }

    // A spreadsheet's cells of one line (as our layout broke the text) get a style of their own
    // ("ce" n "l"): the reader's own breaking must not push a second line under the row's
    // bottom, and a text or number a little wider in the reader's faces shrinks to the cell
    // rather than showing cut or as "###". Cells of several lines show our lines unbroken as
    // well (the reader's wrapping broke them a word early, and the row cut off the lines that
    // pushed down), in a size whose line height is no taller than ours.
    // A text document's "ce" n "t": the cell leaves its top line to the double line above it.
    std::vector<std::pair<int, char>> cellStyles;
    for (int n = 0; n < m.StyleCount(); ++n) {
        cellStyles.emplace_back(n, '\0');
        if (!text) cellStyles.emplace_back(n, 'l');
    }
    for (int n : package.TopLess)
        cellStyles.emplace_back(n, 't');
    // A sheet's "u" and "v": "l" and the plain style, clear.
    for (int n : package.Underlaid) {
        cellStyles.emplace_back(n, 'u');
        cellStyles.emplace_back(n, 'v');
    }
    for (const auto& [n, variant] : cellStyles) {
        const bool oneLine = variant == 'l' || variant == 'u';
        const TpgwIEMStyle& s = *m.StyleAt(n);
        Attrs cellStyle;
        cellStyle("style:name",
                  "ce" + std::to_string(n) + (variant ? std::string(1, variant) : ""))(
            "style:family", "table-cell")("style:parent-style-name", "Default");
        if (const OdfNumberShape shape = odfNumberShape(s.DisplayFormat); shape.Decimals >= 0)
            cellStyle("style:data-style-name", odfNumberStyleName(shape));
        x.Open("style:style", cellStyle);
        const bool ownLines = !text && !oneLine && s.Rotation == 0;
        if (!text) {
            x.Leaf("style:text-properties", textProperties(s, ownLines));
            x.Leaf("style:paragraph-properties", paragraphProperties(s));
        }
        Attrs cell;
        const bool clear = (variant == 'u' || variant == 'v') && s.Color == clNone;
        cell("fo:background-color", clear ? "transparent" : hexColor(s.Color))(
            "style:repeat-content", "false");
        // A spreadsheet shows a cell's line breaks unless it is turned.
        if (oneLine || ownLines)
            cell("fo:wrap-option", "no-wrap")("style:shrink-to-fit", "true")("fo:padding", "0cm");
        else if (!text)
            cell("fo:wrap-option", "wrap");
        if (s.Rotation > 0)
            cell("style:rotation-angle", std::to_string(s.Rotation))("style:rotation-align",
                                                                     "none");
        // A text document's reader turns no cell text by that angle. A quarter turn to the
        // left becomes the cell's text direction, bottom to top, which wraps in the cell's
        // height as the turned memo does; a quarter turn to the right becomes a character
        // rotation of the paragraph (below): the reader's top-to-bottom cells stand Chinese
        // characters upright, and overlap those of faces without vertical metrics.
        if (text && quarterTurn(s.Rotation) == 90) cell("style:writing-mode", "bt-lr");
        cell("style:vertical-align", s.VAlign == vaBottom   ? "bottom"
                                     : s.VAlign == vaCenter ? "middle"
                                                            : "top");
        // The screen's double line is two lines of the frame width with as wide a gap; given
        // only the whole width, the readers draw one thin line.
        const std::pair<TpgwFrameType, const char*> sides[] = {
            {ftLeft, "left"}, {ftRight, "right"}, {ftTop, "top"}, {ftBottom, "bottom"}};
        for (const auto& [side, word] : sides) {
            if (!(s.FrameSides & FrameSide(side)) || (variant == 't' && side == ftTop)) continue;
            const TpgwIEMLine own = s.Line(side);
            const bool twoLines = own.Style == fsDouble;
            const std::string border = cm(twoLines ? 3 * own.Width : own.Width) + "cm " +
                                       odfBorderStyle(own.Style) + " " + hexColor(own.Color);
            const std::string line = cm(own.Width) + "cm";
            const std::string lineWidths = line + " " + line + " " + line;
            // The spreadsheet centres a double line on the cell's edge as ours does, and ours
            // shows of the outer line only the half nearer the edge: at its full width it struck
            // the row under a heading framed 3 or 4 wide. The reader takes the last of the
            // widths for the outer line of a top or right side, the first for a bottom or left.
            const std::string half = cm(own.Width / 2) + "cm";
            const std::string outerLast = line + " " + line + " " + half;
            const std::string outerFirst = half + " " + line + " " + line;
            cell(std::string("fo:border-") + word, border);
            if (twoLines)
                cell(std::string("style:border-line-width-") + word,
                     text                                ? lineWidths
                     : side == ftTop || side == ftRight ? outerLast
                                                         : outerFirst);
            // The spreadsheet sets a cell's text from its edges whatever its borders: a
            // right-aligned caption ran under the inner line. It keeps off it by the memo's gap.
            if (twoLines && !text && (side == ftLeft || side == ftRight))
                cell(std::string("fo:padding-") + word, cm(1.5 * own.Width + s.GapX) + "cm");
            // Its first line stands at the cell's top too, its face's ascent down, where ours
            // is the gap and a line lower: the inner line of a double top cut the top off the
            // glyphs. A bottom-aligned last line stands on the cell's foot, where ours is a
            // shadow and a gap higher: the inner line of a double bottom ran through it. Text
            // set against such a side moves to our baseline, or clear of the inner line.
            const bool against = (side == ftTop && s.VAlign == vaTop) ||
                                 (side == ftBottom && s.VAlign == vaBottom);
            if (twoLines && !text && against && s.Rotation == 0 && (oneLine || ownLines))
                cell(std::string("fo:padding-") + word, cm(sheetEdgeGap(s, ownLines, side)) + "cm");
        }
        x.Leaf("style:table-cell-properties", cell);
        x.Close();
    }
    if (text) {
        x.Leaf("style:style",
               Attrs()("style:name", "pb")("style:family", "paragraph")("style:display", "false"));
        // The paragraph a text document needs after its last table: too small to spill onto
        // a page of its own when the last page is full.
        x.Open("style:style", Attrs()("style:name", "pe")("style:family", "paragraph"));
        x.Leaf("style:paragraph-properties",
               Attrs()("fo:line-height", "0.001cm")("fo:margin-top", "0cm")(
                   "fo:margin-bottom", "0cm"));
        x.Leaf("style:text-properties",
               Attrs()("fo:font-size", "1pt")("style:font-size-asian", "1pt")(
                   "style:font-size-complex", "1pt"));
        x.Close();
        // "p" n "l": the paragraph of a cell of one line.
        // "p" n "s" size: the paragraph of a cell whose lines are narrowed to that size.
        std::vector<std::pair<int, long long>> variants;
        for (int n = 0; n < m.StyleCount(); ++n)
            for (long long size : {-1LL, 0LL})
                variants.emplace_back(n, size);
        variants.insert(variants.end(), package.Narrowed.begin(), package.Narrowed.end());
        for (const auto& [n, size] : variants) {
            const bool oneLine = size == 0;
            const TpgwIEMStyle& s = *m.StyleAt(n);
            x.Open("style:style", Attrs()("style:name", "p" + std::to_string(n) +
                                                           (oneLine    ? "l"
                                                            : size > 0 ? "s" + std::to_string(size)
                                                                       : ""))(
                                      "style:family", "paragraph")("style:parent-style-name",
                                                                   "Default"));
            Attrs turnedText = textProperties(s, false, std::max(size, 0LL));
            if (quarterTurn(s.Rotation) == 270) turnedText("style:text-rotation-angle", "270");
            x.Leaf("style:text-properties", turnedText);
            // The reader's default widens the step between Chinese and Latin text, which our
            // layout does not: a mixed line would break once more and lose its end to the row.
            Attrs paragraph = paragraphProperties(s, true);
            paragraph("style:text-autospace", "none");
            x.Leaf("style:paragraph-properties", paragraph);
            x.Close();
        }
    }
    // "t" n: the blanks after Chinese text in style n, in its Latin face.
    for (int n = 0; n < m.StyleCount(); ++n) {
        const std::string& span = blankSpan(n);
        if (span.empty()) continue;
        x.Open("style:style", Attrs()("style:name", span)("style:family", "text"));
        x.Leaf("style:text-properties",
               Attrs()("style:font-name-asian", odfFaces(m.StyleAt(n)->Font).Latin));
        x.Close();
    }
    x.Open("style:style", Attrs()("style:name", "gr1")("style:family", "graphic"));
    x.Leaf("style:graphic-properties",
           Attrs()("draw:stroke", "none")("draw:fill", "none")(
               "draw:textarea-horizontal-align", "left")("draw:textarea-vertical-align", "top")(
               "draw:color-mode", "standard")("draw:luminance", "0%")("draw:contrast", "0%")(
               "draw:gamma", "100%")("draw:red", "0%")("draw:green", "0%")("draw:blue", "0%")(
               "fo:clip", "rect(0cm 0cm 0cm 0cm)")("draw:image-opacity", "100%")("style:mirror",
                                                                                 "none"));
    x.Close();
    if (documentType_ == "text") {
        // A picture under a cell's text, about the middle of its paragraph.
        x.Open("style:style", Attrs()("style:name", "gru")("style:family", "graphic"));
        x.Leaf("style:graphic-properties",
               Attrs()("draw:stroke", "none")("draw:fill", "none")("style:mirror", "none")(
                   "fo:clip", "rect(0cm 0cm 0cm 0cm)")("style:wrap", "run-through")(
                   "style:run-through", "background")("style:vertical-pos", "middle")(
                   "style:vertical-rel", "paragraph")("style:horizontal-pos", "center")(
                   "style:horizontal-rel", "paragraph"));
        x.Close();
    }
    if (!overlays_.empty()) {
        // Under the rows' text ("grw") or over it ("grwt"), as the band prints; the frame
        // stays where the page puts it, whatever the text does.
        const bool anyOnTop = std::any_of(overlays_.begin(), overlays_.end(),
                                          [](const TpgwPagePicture& p) { return p.OnTop; });
        for (const bool onTop : {false, true}) {
            if (onTop && !anyOnTop) break;
            Attrs overlay;
            overlay("draw:stroke", "none")("draw:fill", "none")("style:mirror", "none")(
                "fo:clip", "rect(0cm 0cm 0cm 0cm)");
            if (documentType_ == "text")
                overlay("style:wrap", "run-through")("style:run-through",
                                                     onTop ? "foreground" : "background")(
                    "style:vertical-pos", "from-top")("style:vertical-rel", "page")(
                    "style:horizontal-pos", "from-left")("style:horizontal-rel", "page");
            x.Open("style:style",
                   Attrs()("style:name", onTop ? "grwt" : "grw")("style:family", "graphic"));
            x.Leaf("style:graphic-properties", overlay);
            x.Close();
        }
    }
    x.Close();
}

void TpgwODFExport::openTable(TpgwODFPart& x, const Package& package, const std::string& name,
                              const char* style, const std::string& printRange) {
    Attrs table;
    table("table:name", name)("table:style-name", style)("table:print", "false");
    if (!printRange.empty()) table("table:print-ranges", printRange);
    x.Open("table:table", table);
    for (const std::string& width : package.Columns)
        x.Leaf("table:table-column", Attrs()("table:style-name", "co" + width));
}

void TpgwODFExport::writeRows(TpgwODFPart& x, Package& package, int first, int end) {
    TpgwIEMatrix& m = *matrix_;
    const bool text = documentType_ == "text";

    // The cells that have nothing of their own are the same every time.
    const std::string empty = text ? "<table:table-cell>" : "<table:table-cell/>";
    const std::string covered = text ? "<table:covered-table-cell table:style-name=\"ceb\">"
                                     : "<table:covered-table-cell table:style-name=\"ceb\"/>";
    const std::string blank = "<text:p text:style-name=\"pb\"/>";

    int& page = package.TablePage;
    for (int r = first; r < end; ++r) {
        if (progress_) {
            progress_->Tick();
            // A cancelled run still closes the table: the package stays whole, only shorter.
            if (progress_->Cancelled()) {
                package.Cancelled = true;
                return;
            }
        }
        const std::size_t local = static_cast<std::size_t>(r - first);
        const int rowPage = package.RowPage[local];
        if (rowPage < 0) continue;
        if (rowPage > page) {
            page = rowPage;
            // A text document breaks pages only between tables, not at a row.
            if (exportPageBreaks_ && text) {
                x.Close();
                openTable(x, package, "Table" + std::to_string(page + 1), "ta2");
            } else if (exportPageBreaks_) {
                x.Leaf("table:table-row", Attrs()("table:style-name", "ro_breaked"));
                ++package.TableRows;
            }
        }
        x.Open("table:table-row", Attrs()("table:style-name", "ro" + package.Rows[local]));
        // A spreadsheet's overlay frames stand in the first cell of their page's first row.
        bool anchor = !text && package.Overlays < overlays_.size() &&
                      overlays_[package.Overlays].Page <= rowPage;
        const auto anchorHere = [&] {
            if (std::exchange(anchor, false)) writeOverlays(x, package, rowPage, m.YPosition(r));
        };
        ++package.TableRows;
        // Whether a cell at col, row of the spans given has a picture under a cell of this run
        // just left of it or above it.
        const auto besideUnderlay = [&](int col, int row, int colSpan, int rowSpan) {
            const auto underlay = [&](int c, int r) {
                if (c < 0 || r < first || c >= m.GridWidth()) return false;
                const TpgwIEMObject* o = m.ObjectById(m.Cell(c, r));
                return o && o->IsText && (o->Image || o->Metafile);
            };
            for (int k = row; k < row + rowSpan; ++k)
                if (underlay(col - 1, k)) return true;
            for (int k = col - 1; k < col + colSpan; ++k)
                if (underlay(k, row - 1)) return true;
            return false;
        };
        for (int c = 0; c < m.GridWidth(); ++c) {
            const int index = m.Cell(c, r);
            if (index >= 0) package.FilledRows = package.TableRows;
            TpgwIEMObject* object = m.ObjectById(index);
            if (anchor && (!object || object->Counter != 0)) {
                x.Open(object ? "table:covered-table-cell" : "table:table-cell",
                       object ? Attrs()("table:style-name", "ceb") : Attrs());
                anchorHere();
                x.Close();
                continue;
            }
            if (!object || object->Counter != 0) {
                x.Line(object ? covered : empty);
                if (text) {
                    x.Line("  " + blank);
                    x.Line(object ? "</table:covered-table-cell>" : "</table:table-cell>");
                }
                continue;
            }
            object->Counter = 1;
            int col, row, colSpan, rowSpan;
            m.ObjectPlacement(index, col, row, colSpan, rowSpan);
            std::string value = object->IsText ? cellText(object->Memo) : std::string();
            Attrs cell;
            if (object->StyleIndex >= 0) {
                std::string name = "ce" + std::to_string(object->StyleIndex);
                if (!text && object->IsText &&
                    (object->Image || object->Metafile ||
                     besideUnderlay(col, row, colSpan, rowSpan))) {
                    // Clear, as the picture the sheet lays under it shows through. The sheet sets
                    // such a picture a little past its cell, to the right and below: the cells
                    // there, painted white, hid its right side and foot.
                    name += value.find('\r') == std::string::npos ? "u" : "v";
                    package.Underlaid.insert(object->StyleIndex);
                } else if (!text && object->IsText && value.find('\r') == std::string::npos) {
                    name += "l";
                } else if (text && package.SharedTops.count(index) != 0) {
                    name += "t";
                    package.TopLess.insert(object->StyleIndex);
                }
                cell("table:style-name", name);
            }
            if (colSpan > 1) cell("table:number-columns-spanned", std::to_string(colSpan));
            if (rowSpan > 1) cell("table:number-rows-spanned", std::to_string(rowSpan));

            if (!object->IsText) {
                const std::string picture = pictureCell(*object, package);
                if (picture.empty()) {
                    x.Open("table:table-cell", cell);
                    anchorHere();
                    x.Close();
                } else {
                    x.Open("table:table-cell", cell);
                    anchorHere();
                    const std::size_t k = package.Pictures.size();
                    // A sheet draws its pictures over the cells' frame lines, and ours are
                    // opaque: the picture keeps inside the lines of its cell.
                    const auto [left, top, right, bottom] =
                        frameInsets(text ? nullptr : object->Style);
                    Attrs frame;
                    frame("draw:z-index", "0")("draw:name", "Picture" + std::to_string(k))(
                        "draw:style-name", "gr1")("draw:text-style-name", "P1")(
                        "svg:width", cm(std::max(1.0, object->Width - left - right)) + "cm")(
                        "svg:height", cm(std::max(1.0, object->Height - top - bottom)) +
                                          "cm")("svg:x", cm(left) + "cm")("svg:y", cm(top) + "cm");
                    // A text document shows frames only from inside a paragraph. Writer prints a
                    // frame set as a character in a cell spanning rows on the first pages of a
                    // long document and, from some page on that the pages before it decide, on
                    // none: hung from the paragraph at the cell's corner, it prints on each.
                    if (text) {
                        x.Open("text:p");
                        frame("text:anchor-type", rowSpan > 1 ? "paragraph" : "as-char");
                    }
                    x.Open("draw:frame", frame);
                    x.Leaf("draw:image",
                           Attrs()("xlink:href", "Pictures/" + picture)("xlink:type", "simple")(
                               "xlink:show", "embed")("xlink:actuate", "onLoad"));
                    x.Close();
                    if (text) x.Close();
                    x.Close();
                }
                continue;
            }

            // Only a number has a value beside its text: a reader takes a value it is given as
            // the cell's number and shows it in the cell's number style, not the text. So only
            // a text that style prints back unchanged becomes a number; an empty cell (a
            // cross-tab's without records) would read "0.00", and a caption, unit or percent
            // beside the number ("小计：¥3,118.93", "26.8 mm", "80.0%") would be lost.
            // A number our page cuts at its box: the sheet's cell holds the whole value, not
            // the piece (1813.2 of 1813.23); a text document shows the piece as printed, and a
            // value would have Writer print it whole again, its tail over the row below.
            const TpgwIEMStyle* style = object->Style;
            const bool cut = !object->WholeText.empty();
            if (style && style->DisplayFormat.Kind() == fkNumeric && !(text && cut)) {
                TWideStrings whole;
                if (cut) whole.SetText(object->WholeText);
                const OdfNumberShape shape = odfNumberShape(style->DisplayFormat);
                TNumberCellShape reads;
                reads.MinDecimals = reads.MaxDecimals = shape.Decimals;
                reads.Grouping = shape.Grouping;
                reads.General = shape.Decimals < 0;
                // The paragraph keeps the number as printed ("3,118.93").
                std::string shown = cut ? cellText(whole) : value;
                if (const std::string number = NumberCellValue(shown, style->DisplayFormat, reads);
                    !number.empty()) {
                    cell("office:value-type", "float")("office:value", number);
                    value = std::move(shown);
                }
            }
            x.Open("table:table-cell", cell);
            anchorHere();
            // A small shape's picture our page draws under the text (a check box with an "X"
            // over it): in a sheet, a frame of the cell in the sheet's background; in a text
            // document, a frame of the paragraph the text runs through, about its middle, as
            // the text stands about the box's.
            std::string underlay;
            if (object->Image || object->Metafile) {
                if (const std::string picture = pictureCell(*object, package); !picture.empty()) {
                    const auto [left, top, right, bottom] = frameInsets(object->Style);
                    Attrs frame;
                    frame("draw:z-index", "0")(
                        "draw:name", "Picture" + std::to_string(package.Pictures.size()))(
                        "draw:style-name", text ? "gru" : "gr1")(
                        "svg:width", cm(std::max(1.0, object->Width - left - right)) + "cm")(
                        "svg:height", cm(std::max(1.0, object->Height - top - bottom)) + "cm");
                    if (text)
                        frame("text:anchor-type", "paragraph");
                    else
                        frame("svg:x", cm(left) + "cm")("svg:y", cm(top) + "cm")(
                            "table:table-background", "true");
                    const Attrs image = Attrs()("xlink:href", "Pictures/" + picture)(
                        "xlink:type", "simple")("xlink:show", "embed")("xlink:actuate", "onLoad");
                    if (text) {
                        underlay = "<draw:frame" + frame.Text() + "><draw:image" + image.Text() +
                                   "/></draw:frame>";
                    } else {
                        x.Open("draw:frame", frame);
                        x.Leaf("draw:image", image);
                        x.Close();
                    }
                }
            }
            Attrs paragraph;
            if (text && object->StyleIndex >= 0) {
                std::string name = "p" + std::to_string(object->StyleIndex);
                // The room is the cell's width as the reader takes the columns written, each
                // rounded to whole twips, not as laid out: a memo across many narrow columns
                // lost some twips to their rounding.
                long long twips = 0;
                for (int k = col; k < col + colSpan; ++k)
                    if (k < static_cast<int>(package.ColumnSteps.size()))
                        twips += std::llround(
                            static_cast<double>(package.ColumnSteps[static_cast<std::size_t>(k)]) *
                            1440 / 2540);
                const double width =
                    twips > 0 ? static_cast<double>(twips) * 2.54 / 1440 * 37.82 : object->Width;
                const long long narrowed =
                    style && style->Rotation == 0 ? narrowedTwips(*style, width, object->Memo)
                                                  : 0;
                if (narrowed > 0) {
                    package.Narrowed.emplace(object->StyleIndex, narrowed);
                    name += "s" + std::to_string(narrowed);
                } else if (value.find('\r') == std::string::npos) {
                    name += "l";
                }
                paragraph("text:style-name", name);
            }
            x.Leaf("text:p", paragraph,
                   underlay + odfParagraphText(value,
                                               text ? "<text:line-break/>" : "</text:p><text:p>",
                                               blankSpan(object->StyleIndex)));
            x.Close();
        }
        x.Close();
    }
}

void TpgwODFExport::writeOverlays(TpgwODFPart& x, Package& package, int page, double rowTop) {
    const bool text = documentType_ == "text";
    TpgwIEMatrix& m = *matrix_;
    for (; package.Overlays < overlays_.size(); ++package.Overlays) {
        const std::size_t k = package.Overlays;
        const TpgwPagePicture& picture = overlays_[k];
        if (!text && picture.Page > page) break;
        const std::string name = "overlay" + std::to_string(k + 1) + ".png";
        writeFile(package.Path("Pictures/" + name), picture.Png.data(), picture.Png.size());
        Attrs frame;
        frame("draw:style-name", picture.OnTop ? "grwt" : "grw")(
            "draw:name", "Overlay" + std::to_string(k + 1));
        if (text) {
            frame("text:anchor-type", "page")("text:anchor-page-number",
                                               std::to_string(picture.Page + 1));
            frame("svg:x", cm(picture.Left) + "cm")("svg:y", cm(picture.Top) + "cm");
        } else {
            // From the cell's corner: the grid's first column and the row's top.
            const double left = picture.Left - (m.GridWidth() > 0 ? m.XPosition(0) : 0);
            frame("svg:x", cm(std::max(0.0, left)) + "cm")(
                "svg:y", cm(std::max(0.0, overlayTops_[k] - rowTop)) + "cm");
        }
        frame("svg:width", cm(picture.Width) + "cm")("svg:height", cm(picture.Height) + "cm")(
            "draw:z-index", "0");
        x.Open("draw:frame", frame);
        x.Leaf("draw:image", Attrs()("xlink:href", "Pictures/" + name)("xlink:type", "simple")(
                                 "xlink:show", "embed")("xlink:actuate", "onLoad"));
        x.Close();
    }
}

std::string TpgwODFExport::pictureCell(TpgwIEMObject& object, Package& package) {
    std::vector<std::uint8_t> bytes;
    std::string extension;
    if (exportEMF_ && object.Metafile && object.Metafile->Width() >= 1) {
        const int w = object.Metafile->Width();
        const int h = std::max(1, object.Metafile->Height());
        // Drawn at the report's own resolution, as the picture is measured.
        TRasterCanvas canvas(w, h);
        object.Metafile->Draw(canvas, {0, 0, w, h});
        bytes = EmfFromImage(canvas.ToImage(), w, h, 96);
        extension = ".emf";
    } else if (!exportEMF_ && object.Image && object.Image->Width() >= 1) {
        bytes = object.Image->SaveToBytes();
        extension = ".bmp";
    } else {
        return {};
    }
    package.Pictures.push_back(extension);
    const std::string name = "pic" + std::to_string(package.Pictures.size()) + extension;
    writeFile(package.Path("Pictures/" + name), bytes.data(), bytes.size());
    return name;
}

void TpgwODFExport::writeManifest(const std::string& fileName, int pictures) {
    TFileStream file(fileName, fmCreate);
    TpgwODFPart x(file);
    x.Open("manifest:manifest",
           Attrs()("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"));
    const auto entry = [&x](const std::string& type, const std::string& path) {
        x.Leaf("manifest:file-entry",
               Attrs()("manifest:media-type", type)("manifest:full-path", path));
    };
    entry("application/vnd.oasis.opendocument." + documentType_, "/");
    entry("text/xml", "content.xml");
    entry("text/xml", "styles.xml");
    entry("text/xml", "meta.xml");
    const std::string extension = exportEMF_ ? ".emf" : ".bmp";
    for (int k = 1; k <= pictures; ++k)
        entry(LookupMimeType(extension), "Pictures/pic" + std::to_string(k) + extension);
    for (std::size_t k = 1; k <= overlays_.size(); ++k)
        entry("image/png", "Pictures/overlay" + std::to_string(k) + ".png");
    x.Finish();
}

void TpgwODFExport::writeMeta(const std::string& fileName) {
    TFileStream file(fileName, fmCreate);
    TpgwODFPart x(file);
    x.Open("office:document-meta",
           Attrs()("xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0")(
               "xmlns:xlink", "http://www.w3.org/1999/xlink")("xmlns:dc",
                                                              "http://purl.org/dc/elements/1.1/")(
               "xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"));
    x.Open("office:meta");
    x.Leaf("meta:generator", {},
           EscapeMarkup(std::string("lumetra.example/Pagewright/build:") + kReportVersion));
    x.Leaf("meta:initial-creator", {}, EscapeMarkup(creator_));
    const std::tm t = ExportTime();
    const char sep = FormatSettings().TimeSeparator;
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d%c%02d%c%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, sep, t.tm_min, sep, t.tm_sec);
    x.Leaf("meta:creation-date", {}, date);
    x.Finish();
}

// ---- the two documents -------------------------------------------------------------------------

TpgwODSExport::TpgwODSExport(TComponent* owner) : TpgwODFExport(owner, "spreadsheet") {
    SetFileFilter(res("ODSExportFilter"));
    SetFileExtension(res("8960"));
    SetDialogTitle(res("ODSExport"));
}

TpgwODSExport::TpgwODSExport(UnlistedTag tag) : TpgwODFExport(tag, "spreadsheet") {
    SetFileFilter(res("ODSExportFilter"));
    SetFileExtension(res("8960"));
    SetDialogTitle(res("ODSExport"));
}

std::string TpgwODSExport::FilterCaption() const {
    return res("ODSExport");
}

TpgwODTExport::TpgwODTExport(TComponent* owner) : TpgwODFExport(owner, "text") {
    SetFileFilter(res("ODTExportFilter"));
    SetFileExtension(res("8961"));
    SetDialogTitle(res("ODTExport"));
}

TpgwODTExport::TpgwODTExport(UnlistedTag tag) : TpgwODFExport(tag, "text") {
    SetFileFilter(res("ODTExportFilter"));
    SetFileExtension(res("8961"));
    SetDialogTitle(res("ODTExport"));
}

std::string TpgwODTExport::FilterCaption() const {
    return res("ODTExport");
}

void RegisterODFExports() {
    RegisterClasses<TpgwODSExport, TpgwODTExport>();
    RegisterExportFormat("ods", [] {
        return std::make_unique<TpgwODSExport>(TpgwCustomExportFilter::UnlistedTag{});
    });
    RegisterExportFormat("odt", [] {
        return std::make_unique<TpgwODTExport>(TpgwCustomExportFilter::UnlistedTag{});
    });
}
