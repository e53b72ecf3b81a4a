#include "export/html_export.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <iterator>
#include <set>
#include <utility>

#include "engine/dialog_building.h"
#include "engine/draw_text.h"
#include "engine/page_output.h"
#include "export/export_formats.h"
#include "export/export_utils.h"
#include "export/ie_matrix.h"
#include "export/markup_text.h"
#include "export/memo_tags_html.h"
#include "export/overlay_pictures.h"
#include "export/image_writers.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/core/system_reason.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/pen.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"
#include "report/view.h"
#include "report/wide_strings.h"

namespace {

// Text inside an attribute value or the title: nothing in it may end the value or open markup.
std::string markupSafe(std::string_view text) {
    return EscapeMarkup(HtmlSafeText(text));
}

// A link as an attribute value: only a target whose click cannot run code, empty otherwise.
std::string linkAttribute(std::string_view target) {
    return markupSafe(SafeLinkTarget(target));
}

constexpr const char* kGenerator =
    R"~(<meta name="Generator" content="Pagewright 4.0 https://lumetra.example.org/">)~";

// The navigator page; its %s places are filled in order, "%%" is a single "%".
constexpr const char* kNavigatorTemplate[] = {
    R"~(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">)~",
    "", // the head line, built with the Generator element
    "body { font-family: Tahoma; font-size: 8px; font-weight: bold; font-style: normal; "
    "text-align: center; vertical-align: middle; }",
    "input {text-align: center}",
    ".nav { font : 9pt Tahoma; color : #283e66; font-weight : bold; text-decoration : none;}",
    R"~(--></style><script language="javascript" type="text/javascript"><!--)~",
    R"~(  var pgPgCnt = %s; var pgRepName = "%s"; var pgMultipage = %s; var pgPrefix="%s";)~",
    "  function DoPage(PgN) {",
    "    if ((PgN > 0) && (PgN <= pgPgCnt) && (PgN != parent.pgCurPage)) {",
    R"~(      if (pgMultipage > 0)  parent.mainFrame.location = pgPrefix + PgN + ".html";)~",
    R"~(      else parent.mainFrame.location = pgPrefix + "main.html#PageN" + PgN;)~",
    "      UpdateNav(PgN); } else document.PgForm.PgEdit.value = parent.pgCurPage; }",
    "  function UpdateNav(PgN) {",
    "    parent.pgCurPage = PgN; document.PgForm.PgEdit.value = PgN;",
    "    if (PgN == 1) { document.PgForm.bFirst.disabled = 1; document.PgForm.bPrev.disabled = "
    "1; }",
    "    else { document.PgForm.bFirst.disabled = 0; document.PgForm.bPrev.disabled = 0; }",
    "    if (PgN == pgPgCnt) { document.PgForm.bNext.disabled = 1; document.PgForm.bLast.disabled "
    "= 1; }",
    "    else { document.PgForm.bNext.disabled = 0; document.PgForm.bLast.disabled = 0; } }",
    "  function RefreshRep() { %s }",
    "  function PrintRep() { %s }",
    "--></script></head>",
    R"~(<body bgcolor="#DDDDDD" text="#000000" leftmargin="0" topmargin="4" )~"
    R"~(onload="UpdateNav(parent.pgCurPage)">)~",
    R"~(<form name="PgForm" onsubmit="DoPage(document.forms[0].PgEdit.value); return false;" )~"
    R"~(action="">)~",
    R"~(<table cellspacing="0" align="left" cellpadding="0" border="0" width="100%%">)~",
    R"~(<tr valign="middle">)~",
    R"~(<td width="60" align="center"><button name="bFirst" class="nav" type="button" )~"
    R"~(onclick="DoPage(1); return false;">%s</button></td>)~",
    R"~(<td width="60" align="center"><button name="bPrev" class="nav" type="button" )~"
    R"~(onclick="DoPage(Math.max(parent.pgCurPage - 1, 1)); return false;">%s</button></td>)~",
    R"~(<td width="100" align="center"><input type="text" class="nav" name="PgEdit" )~"
    R"~(value="parent.pgCurPage" size="4"></td>)~",
    R"~(<td width="60" align="center"><button name="bNext" class="nav" type="button" )~"
    R"~(onclick="DoPage(parent.pgCurPage + 1); return false;">%s</button></td>)~",
    R"~(<td width="60" align="center"><button name="bLast" class="nav" type="button" )~"
    R"~(onclick="DoPage(pgPgCnt); return false;">%s</button></td>)~",
    R"~(<td width="20">&nbsp;</td>)~",
    R"~(%s<td align="right">%s: <script language="javascript" type="text/javascript"> )~"
    R"~(document.write(pgPgCnt);</script></td>)~",
    R"~(<td width="10">&nbsp;</td>)~",
    "</tr></table></form></body></html>",
};

// Replaces each "%s" by the next of values and each "%%" by "%".
std::string fill(std::string_view pattern, const std::vector<std::string>& values,
                 std::size_t& next) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == 's') {
                if (next < values.size()) out += values[next];
                ++next;
                ++i;
                continue;
            }
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace

// The single document's pages between their end and the document's: per page its bottom, its
// column and row boundaries and, row by row, what each of its columns holds. Read back in the
// order written, a page at a time.
class THtmlBodySpool {
public:
    enum : std::uint8_t { kEmpty, kCovered, kCell };
    struct Item {
        std::uint8_t Kind = kEmpty;
        int ColSpan = 0;
        int RowSpan = 0;
        int Style = -1;
        bool Blank = false;
        bool FrameAside = false;
        bool CutAcross = false;
        bool Underlay = false;
        std::string Rest;
    };
    struct Page {
        double Bottom = 0;
        std::vector<double> Xs;
        std::vector<double> Ys;
        // Ys.size() - 1 rows of Xs.size() - 1 items.
        std::vector<std::vector<Item>> Rows;
    };

    explicit THtmlBodySpool(const std::string& folder) {
        const std::string prefix = IncludeTrailingPathDelimiter(folder.empty() ? TempFolder()
                                                                                : folder) +
                                   "pgwhtml";
        std::string name = prefix + "XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) throw EFCreateError("Cannot create file \"" + prefix + "\". " +
                                        SystemReason(errno));
        ::unlink(name.c_str());
        file_ = ::fdopen(fd, "w+b");
        if (!file_) {
            ::close(fd);
            throw EFCreateError("Cannot create file \"" + name + "\". " + SystemReason(errno));
        }
    }
    ~THtmlBodySpool() {
        if (file_) std::fclose(file_);
    }
    THtmlBodySpool(const THtmlBodySpool&) = delete;
    THtmlBodySpool& operator=(const THtmlBodySpool&) = delete;

    void Write(const Page& page) {
        put(page.Bottom);
        putDoubles(page.Xs);
        putDoubles(page.Ys);
        for (const std::vector<Item>& row : page.Rows)
            for (const Item& item : row) {
                putByte(item.Kind);
                if (item.Kind != kCell) continue;
                put(static_cast<std::int32_t>(item.ColSpan));
                put(static_cast<std::int32_t>(item.RowSpan));
                put(static_cast<std::int32_t>(item.Style));
                putByte(static_cast<std::uint8_t>((item.Blank ? 1 : 0) | (item.FrameAside ? 2 : 0) |
                                                  (item.CutAcross ? 4 : 0) |
                                                  (item.Underlay ? 8 : 0)));
                put(static_cast<std::uint32_t>(item.Rest.size()));
                putBytes(item.Rest.data(), item.Rest.size());
            }
        ++pages_;
    }
    // Ends writing; the pages are read from the first.
    void Rewind() {
        if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
        std::rewind(file_);
        left_ = pages_;
    }
    bool Read(Page& page) {
        if (left_ == 0) return false;
        --left_;
        get(page.Bottom);
        getDoubles(page.Xs);
        getDoubles(page.Ys);
        const std::size_t columns = page.Xs.empty() ? 0 : page.Xs.size() - 1;
        page.Rows.assign(page.Ys.empty() ? 0 : page.Ys.size() - 1, std::vector<Item>(columns));
        for (std::vector<Item>& row : page.Rows)
            for (Item& item : row) {
                item.Kind = getByte();
                if (item.Kind != kCell) continue;
                std::int32_t v = 0;
                get(v);
                item.ColSpan = v;
                get(v);
                item.RowSpan = v;
                get(v);
                item.Style = v;
                const std::uint8_t flags = getByte();
                item.Blank = (flags & 1) != 0;
                item.FrameAside = (flags & 2) != 0;
                item.CutAcross = (flags & 4) != 0;
                item.Underlay = (flags & 8) != 0;
                std::uint32_t size = 0;
                get(size);
                item.Rest.resize(size);
                getBytes(item.Rest.data(), size);
            }
        return true;
    }

private:
    [[noreturn]] void fail() {
        throw EWriteError("Cannot write the temporary file of the HTML export. " +
                          SystemReason(errno ? errno : EIO));
    }
    void putBytes(const void* data, std::size_t size) {
        if (size && std::fwrite(data, 1, size, file_) != size) fail();
    }
    void getBytes(void* data, std::size_t size) {
        if (size && std::fread(data, 1, size, file_) != size)
            throw EReadError("The temporary file of the HTML export ends early");
    }
    template <class T> void put(const T& value) { putBytes(&value, sizeof value); }
    template <class T> void get(T& value) { getBytes(&value, sizeof value); }
    void putByte(std::uint8_t b) { putBytes(&b, 1); }
    std::uint8_t getByte() {
        std::uint8_t b = 0;
        getBytes(&b, 1);
        return b;
    }
    void putDoubles(const std::vector<double>& values) {
        put(static_cast<std::uint32_t>(values.size()));
        putBytes(values.data(), values.size() * sizeof(double));
    }
    void getDoubles(std::vector<double>& values) {
        std::uint32_t size = 0;
        get(size);
        values.resize(size);
        getBytes(values.data(), size * sizeof(double));
    }

    std::FILE* file_ = nullptr;
    std::size_t pages_ = 0;
    std::size_t left_ = 0;
};

std::string AlignWord(TpgwHAlign align) {
    switch (align) {
    case haRight:
        return "Right";
    case haCenter:
        return "Center";
    case haBlock:
        return "Justify";
    case haLeft:
        break;
    }
    return "Left";
}

std::string AlignWord(TpgwVAlign align) {
    switch (align) {
    case vaBottom:
        return "Bottom";
    case vaCenter:
        return "Middle";
    case vaTop:
        break;
    }
    return "Top";
}

// ---- dialog ------------------------------------------------------------------------------------

TpgwHTMLExportDialog::TpgwHTMLExportDialog(TComponent* owner)
    : TpgwExportDialog(owner, res("8200"), GetResources().GetTextById(8), 118) {
    StylesCB = AddQualityCheck(12, 20, res("8202"));
    PicsSameCB = AddQualityCheck(12, 42, res("8204"));
    FixWidthCB = AddQualityCheck(12, 64, res("8205"));
    NavigatorCB = AddQualityCheck(148, 20, res("8206"));
    MultipageCB = AddQualityCheck(148, 42, res("8207"));
    BackgrCB = AddQualityCheck(148, 64, res("8209"));
    PicturesL = PlaceLabel(GroupQuality, this, 12, 92, res("8203"));
    PFormatCB = PlaceControl<TComboBox>(GroupQuality, this, 80, 88, 100, 21);
    PFormatCB->SetStyle(csDropDownList);
    for (const std::string& item :
         {res("8313"), std::string("JPEG"), std::string("BMP"), std::string("GIF")})
        PFormatCB->Items().Add(item);
    OpenAfterCB = OpenCB;
    OpenAfterCB->SetCaption(res("8201"));
}

// ---- filter ------------------------------------------------------------------------------------

TpgwHTMLExport::TpgwHTMLExport(TComponent* owner) : TpgwFileExportFilter(owner) {
    init();
}

TpgwHTMLExport::TpgwHTMLExport(UnlistedTag tag) : TpgwFileExportFilter(tag) {
    init();
}

TpgwHTMLExport::~TpgwHTMLExport() = default;

void TpgwHTMLExport::init() {
    SetOutputFiles(std::make_unique<TStringList>());
    SetFileFilter(res("8210"));
    SetFileExtension(res("8211"));
    documentBegin_.Add(R"~(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">)~");
    documentBegin_.Add("<html><head>");
    documentBegin_.Add(R"~(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)~");
    documentBegin_.Add(kGenerator);
    documentEnd_.Add("</body></html>");
}

void TpgwHTMLExport::RegisterProperties(TClassBuilder<TpgwHTMLExport>& b) {
    using F = TpgwHTMLExport;
    b.Add("ExportStyles", &F::ExportStyles, &F::SetExportStyles).Default(1);
    b.Add("ExportPictures", &F::ExportPictures, &F::SetExportPictures).Default(1);
    b.Add("UseJpeg", &F::UseJpeg, &F::SetUseJpeg).Default(1);
    b.Add("UseGif", &F::UseGif, &F::SetUseGif).Default(0);
    b.Add("PicsInSameFolder", &F::PicsInSameFolder, &F::SetPicsInSameFolder).Default(0);
    // Declared False while a new filter has it True: a stored filter holds it when True.
    b.Add("FixedWidth", &F::FixedWidth, &F::SetFixedWidth).Default(0);
    b.Add("Centered", &F::Centered, &F::SetCentered);
    b.Add("Multipage", &F::Multipage, &F::SetMultipage).Default(0);
    b.Add("Navigator", &F::Navigator, &F::SetNavigator).Default(0);
    b.Add("Background", &F::Background, &F::SetBackground);
    b.Add("EmptyLines", &F::EmptyLines, &F::SetEmptyLines);
    b.Add("AbsLinks", &F::AbsLinks, &F::SetAbsLinks).Default(0);
    b.Add("MozillaFrames", &F::MozillaFrames, &F::SetMozillaFrames).Default(0);
    const auto lines = [&b](std::string_view name, TStringList& (F::*list)()) {
        b.Add(
            name, [list](F& f) -> TStrings* { return &(f.*list)(); },
            [list](F& f, TStrings* v) {
                if (v) (f.*list)().Assign(*v);
            });
    };
    lines("HTMLDocumentBegin", &F::HTMLDocumentBegin);
    lines("HTMLDocumentBody", &F::HTMLDocumentBody);
    lines("HTMLDocumentEnd", &F::HTMLDocumentEnd);
}

std::string TpgwHTMLExport::FilterCaption() const {
    return res("HTMLexport");
}

void TpgwHTMLExport::SetUseJpeg(bool v) {
    useJpeg_ = v;
    if (v) useGif_ = false;
}

void TpgwHTMLExport::SetUseGif(bool v) {
    useGif_ = v;
    if (v) useJpeg_ = false;
}

// ---- text and paths ----------------------------------------------------------------------------

std::string TpgwHTMLExport::EscapeText(std::string_view source, bool htmlTags) {
    // What no document can hold goes first: a control character or U+FFFF from data would
    // leave the page unreadable to every strict reader.
    const std::string text = HtmlSafeText(source);
    if (htmlTags) return MemoTagsToHtml(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                out += "<br>";
                ++i;
            } else {
                out += c;
            }
            break;
        case '\n':
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::u16string TpgwHTMLExport::StripLastLineEnd(std::u16string_view text) {
    if (text.ends_with(u"\r\n")) text.remove_suffix(2);
    return std::u16string(text);
}

std::string TpgwHTMLExport::URLEncode(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

std::string TpgwHTMLExport::ToURLPath(std::string_view path) {
    return URLPathEncode(ReplaceChar(path, '\\', '/'));
}

std::string TpgwHTMLExport::FilePrefix() {
    const std::string& file = FileName();
    const std::string folder = ExtractFilePath(file);
    const std::string name = ExtractFileName(file);
    if (picsInSameFolder_)
        return absLinks_ ? folder + ChangeFileExt(name, ".") : ChangeFileExt(file, ".");
    const std::string files =
        absLinks_ ? folder + ChangeFileExt(name, ".files") : ChangeFileExt(file, ".files");
    // A folder that cannot be made shows when the first file in it cannot be created.
    try {
        if (!DirectoryExists(files)) ForceDirectories(files);
    } catch (const std::exception&) {
    }
    return files + "/";
}

std::string TpgwHTMLExport::LinkPrefix() const {
    const std::string name = ExtractFileName(FileName());
    if (picsInSameFolder_) return ChangeFileExt(name, ".");
    if (multipage_) return {};
    if (absLinks_) return ExtractFilePath(FileName()) + ChangeFileExt(name, ".files") + "/";
    if (navigator_) return {};
    return ChangeFileExt(name, ".files") + "/";
}

std::string TpgwHTMLExport::FramePrefix() const {
    const std::string name = ExtractFileName(FileName());
    return picsInSameFolder_ ? ChangeFileExt(name, ".") : ChangeFileExt(name, ".files") + "/";
}

std::string TpgwHTMLExport::pictureFileName(const std::string& name) {
    const std::string file = FilePrefix() + name;
    const std::string folder = ExtractFilePath(file);
    if (folder.empty() || folder == ChangeFileExt(ExtractFileName(FileName()), ".files") + "/")
        return ExtractFilePath(FileName()) + file;
    return file;
}

std::string TpgwHTMLExport::title() const {
    TpgwReport* report = Report();
    if (!report) return {};
    const std::string& name = report->ReportOptions()->Name();
    if (!name.empty()) return name;
    return ChangeFileExt(ExtractFileName(report->FileName()), "");
}

// ---- options -----------------------------------------------------------------------------------

std::unique_ptr<TpgwExportDialog> TpgwHTMLExport::CreateDialog() {
    return std::make_unique<TpgwHTMLExportDialog>(nullptr);
}

void TpgwHTMLExport::forceSlaveOptions() {
    SetOpenAfterExport(false);
    navigator_ = false;
    multipage_ = false;
    background_ = false;
    exportPictures_ = true;
    picsInSameFolder_ = true;
}

void TpgwHTMLExport::ShowOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwHTMLExportDialog&>(dialog);
    // On behalf of another exporter the file options are fixed: shown, not changeable.
    if (SlaveMode()) forceSlaveOptions();
    for (TCheckBox* box : {d.MultipageCB, d.BackgrCB, d.NavigatorCB, d.PicsSameCB})
        box->SetEnabled(!SlaveMode());
    d.StylesCB->SetChecked(exportStyles_);
    d.PicsSameCB->SetChecked(picsInSameFolder_);
    d.FixWidthCB->SetChecked(fixedWidth_);
    d.NavigatorCB->SetChecked(navigator_);
    d.MultipageCB->SetChecked(multipage_);
    d.BackgrCB->SetChecked(background_);
    d.PFormatCB->SetItemIndex(!exportPictures_ ? 0 : useJpeg_ ? 1 : useGif_ ? 3 : 2);
}

void TpgwHTMLExport::ReadOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwHTMLExportDialog&>(dialog);
    const int format = d.PFormatCB->ItemIndex();
    exportPictures_ = format != 0;
    useJpeg_ = format == 1;
    useGif_ = format == 3;
    exportStyles_ = d.StylesCB->Checked();
    picsInSameFolder_ = d.PicsSameCB->Checked();
    fixedWidth_ = d.FixWidthCB->Checked();
    navigator_ = d.NavigatorCB->Checked();
    multipage_ = d.MultipageCB->Checked();
    background_ = d.BackgrCB->Checked();
}

// ---- output ------------------------------------------------------------------------------------

template <class Step> void TpgwHTMLExport::guarded(Step step) {
    // After a failure nothing more is written: the documents would be incomplete.
    if (failed_) return;
    try {
        step();
    } catch (const std::exception& e) {
        failed_ = true;
        ReportExportFailure(*this, e.what());
    }
}

template <class Write> void TpgwHTMLExport::writeFile(const std::string& fileName, Write write) {
    TSafeFileWriter file(fileName);
    lines_.clear();
    write(file);
    flushLines();
    file.Commit();
    OutputFiles()->Add(fileName);
}

bool TpgwHTMLExport::OpenOutput() {
    OutputFiles()->Clear();
    if (SlaveMode()) {
        forceSlaveOptions();
        NameSlaveOutput();
    }
    if (FileName().empty() && !TargetStream()) return false;
    PlaceInDefaultPath();
    pageCounter_ = 0;
    pictureCounter_ = 0;
    papers_.clear();
    pagePictures_.clear();
    drawnPictures_.Clear();
    failed_ = false;
    pageHasBackground_ = false;
    backgroundBitmap_ = std::make_unique<TBitmap>();
    TpgwReport* report = Report();
    matrix_ = std::make_unique<TpgwIEMatrix>(
        UseFileCache(), report ? report->EngineOptions()->TempDir() : std::string());
    TpgwIEMatrix& m = *matrix_;
    m.SetAnchorReport(report);
    m.SetProgressWindow(ShowProgress() && !multipage_);
    m.SetMergeTolerance(0.5);
    m.SetRotatedAsPicture(true);
    m.SetMergeFrames(true);
    m.SetPageBackground(background_);
    m.SetPageBackgroundPicture(false);
    m.SetIncludeNonPrintable(ExportNotPrintable());
    m.SetKeepRichText(true);
    m.SetRichAsPlainText(true);
    m.SetKeepEmptyRows(emptyLines_);
    // Our own line breaks, so that a browser's slightly wider text cannot add a line.
    m.SetWrapText(true);
    if (TargetStream()) {
        multipage_ = false;
        exportPictures_ = false;
        navigator_ = false;
    }
    m.SetPicturesUnderText(exportPictures_);
    objectEdges_.clear();
    runStyles_.clear();
    baseStyles_.clear();
    isBaseStyle_.clear();
    spool_.reset();
    if (!multipage_) {
        // Each page is laid out on its own; the empty rows go when the rows of all pages are
        // written, where the rows between pages are known too.
        m.SetProgressWindow(false);
        m.SetKeepEmptyRows(true);
        guarded([&] {
            if (!TargetStream()) {
                documentName_ = navigator_ ? FilePrefix() + "main.html" : FileName();
                document_ = std::make_unique<TSafeFileWriter>(documentName_);
            }
            spool_ = std::make_unique<THtmlBodySpool>(
                report ? report->EngineOptions()->TempDir() : std::string());
        });
    }
    return true;
}

void TpgwHTMLExport::EnterPage(TpgwComponent* page, int) {
    ++pageCounter_;
    Paper paper;
    if (const auto* p = dynamic_cast<const TpgwReportPage*>(page)) {
        paper.Width = p->Width() * 25.4 / 96;
        paper.Height = p->Height() * 25.4 / 96;
        const bool swap = p->MirrorMargins() && pageCounter_ % 2 == 0;
        paper.Left = swap ? p->RightMargin() : p->LeftMargin();
        paper.Right = swap ? p->LeftMargin() : p->RightMargin();
        paper.Top = p->TopMargin();
        paper.Bottom = p->BottomMargin();
    }
    papers_.push_back(paper);
    if (!multipage_ && matrix_) {
        // The page's objects lie below everything before, as in one matrix of all pages.
        matrix_->Clear();
        matrix_->AddPage(poPortrait, false, 0, 0, 0, 0, 0, 0, 0);
    }
    pageHasBackground_ = false;
    backgroundBitmap_->SetSize(0, 0);
}

void TpgwHTMLExport::WriteItem(TpgwComponent* object) {
    auto* view = dynamic_cast<TpgwView*>(object);
    if (!view || (!view->Printable() && !ExportNotPrintable())) return;
    if (IsTurnedOverlay(*view)) {
        if (exportPictures_) guarded([&] { addPagePicture(*view); });
        return;
    }
    if (dynamic_cast<TpgwCustomMemoView*>(view) || dynamic_cast<TpgwLineView*>(view) ||
        exportPictures_) {
        matrix_->AddObject(view);
        // The background is the paper's, cut at the printed area; everything else prints
        // where it lies, also in the bottom margin (a dot-matrix page's last rows).
        if (!papers_.empty() && view->Name() != "_pagebackground") {
            const double bottom = view->AbsTop() + std::max(view->Height(), 0.0);
            if (std::isfinite(bottom))
                papers_.back().ContentBottom = std::max(papers_.back().ContentBottom, bottom);
        }
    }
    if (view->Name() == "_pagebackground" && exportPictures_ && background_) {
        const auto width = static_cast<int>(Round(view->Width()));
        const auto height = static_cast<int>(Round(view->Height()));
        if (width <= 0 || height <= 0) return;
        backgroundBitmap_->SetSize(width, height);
        view->Draw(backgroundBitmap_->Canvas(), 1, 1, -view->AbsLeft(), -view->AbsTop());
        pageHasBackground_ = true;
    }
}

void TpgwHTMLExport::LeavePage(TpgwComponent* page, int index) {
    if (!multipage_) {
        (void)page;
        (void)index;
        if (spool_) guarded([&] { spoolPage(); });
        return;
    }
    struct ClearAfter {
        TpgwIEMatrix& matrix;
        ~ClearAfter() { matrix.Clear(); }
    } clearAfter{*matrix_};
    guarded([&] {
        matrix_->Prepare();
        writeFile(FilePrefix() + num(pageCounter_) + ".html",
                  [&](TStream& out) { WritePage(out, nullptr); });
    });
}

void TpgwHTMLExport::CloseOutput() {
    struct FreeRun {
        TpgwHTMLExport& filter;
        ~FreeRun() {
            filter.matrix_.reset();
            filter.spool_.reset();
            filter.document_.reset();
            filter.objectEdges_ = {};
            filter.runStyles_.clear();
            filter.baseStyles_.clear();
            filter.isBaseStyle_.clear();
            filter.lines_ = {};
            filter.pagePictures_.clear();
        }
    } freeRun{*this};
    // Whatever a failed run would write now is incomplete: the documents stay unwritten.
    if (RunFailed() || !matrix_) return;

    if (!multipage_) {
        std::unique_ptr<TpgwProgress> progress;
        if (ShowProgress()) {
            progress = std::make_unique<TpgwProgress>(nullptr);
            progress->Execute(std::max(pageCounter_ - 1, 0), res("ProgressWait"), true, true);
        }
        bool cancelled = false;
        guarded([&] {
            if (progress && progress->Cancelled()) {
                cancelled = true;
                return;
            }
            if (TStream* target = TargetStream()) {
                writeDocument(*target, progress.get());
            } else {
                writeDocument(*document_, progress.get());
                document_->Commit();
                document_.reset();
                OutputFiles()->Add(documentName_);
            }
        });
        spool_.reset();
        progress.reset();
        if (cancelled) return;
    }
    if (navigator_) {
        guarded([&] {
            writeFile(FilePrefix() + "nav.html", [&](TStream& out) { writeNavigator(out); });
        });
        guarded([&] { writeFile(FileName(), [&](TStream& out) { writeFrameSet(out); }); });
    }

    if (OpenAfterExport() && !TargetStream() && !failed_) {
        const std::string target = !multipage_ || navigator_ ? FileName() : FilePrefix() + "1.html";
        OpenExported(target);
    }
}

// ---- documents ---------------------------------------------------------------------------------

void TpgwHTMLExport::WriteLine(std::string_view text) {
    lines_ += text;
    lines_ += "\r\n";
    if (lines_.size() >= (1u << 16)) flushLines();
}

void TpgwHTMLExport::flushLines() {
    if (lines_.empty() || !out_) return;
    const std::string pending = std::move(lines_);
    lines_.clear();
    out_->Write(pending.data(), static_cast<std::int64_t>(pending.size()));
}

namespace {

// Row heights in whole pixels that add up to no more than the positions they run between:
// each row rounded on its own let a page's rows outgrow the printed page by a pixel here and
// there, and the browser's print pushed the page's last rows (its footer) onto a page of their
// own. A row never gets less than a pixel; the rows after it give the pixel back. The rows are
// whole pixels from where the page's first starts, as the browser lays them from the printed
// area's top: from the whole pixel below it, every row stood up to two pixels above ours.
class RowHeights {
public:
    long long Next(double top, double bottom) {
        if (!started_) {
            origin_ = top;
            end_ = 0;
            started_ = true;
        }
        const long long end = static_cast<long long>(std::floor(bottom - origin_ + 1e-6));
        const long long height = std::max(end - end_, 1LL);
        end_ += height;
        return height;
    }
    // The next row starts a page: its rows add up to no more than the page holds.
    void Restart() { started_ = false; }

private:
    bool started_ = false;
    double origin_ = 0;
    long long end_ = 0;
};

// A frame side's width as the styles write it: the screen's double line is two lines of the
// frame width with as wide a gap. A line our pages draw thinner than a pixel is a pixel wide:
// rounded, a hairline was no border at all.
long long borderWidth(const TpgwIEMStyle& style, TpgwFrameType side) {
    const TpgwIEMLine line = style.Line(side);
    const double width = line.Style == fsDouble ? 3 * line.Width : line.Width;
    return width > 0 ? std::max<long long>(Round(width), 1) : 0;
}

// Whether a drawn side is double.
bool drawsDouble(const TpgwIEMStyle& style) {
    for (const TpgwFrameType side : {ftLeft, ftRight, ftTop, ftBottom})
        if (HasFrameSide(style.FrameSides, side) && style.Line(side).Style == fsDouble)
            return true;
    return false;
}

// A frame whose sides are drawn in lines of their own as frames of one line each: the sides
// sharing a line together.
std::vector<TpgwIEMStyle> lineGroups(const TpgwIEMStyle& style) {
    if (style.OneLine()) return {style};
    std::vector<TpgwIEMStyle> groups;
    for (const TpgwFrameType side : {ftLeft, ftRight, ftTop, ftBottom}) {
        if (!HasFrameSide(style.FrameSides, side)) continue;
        const TpgwIEMLine line = style.Line(side);
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const TpgwIEMStyle& g) {
            return g.Line(side) == line;
        });
        if (same != groups.end()) {
            same->FrameSides |= FrameSide(side);
            continue;
        }
        TpgwIEMStyle group(style);
        group.OwnSides = 0;
        group.FrameSides = FrameSide(side);
        group.FrameWidth = line.Width;
        group.FrameColor = line.Color;
        group.FrameStyle = line.Style;
        groups.push_back(std::move(group));
    }
    return groups;
}

// The pitch of a text's lines, our layout's to the hundredth of a pixel: the font size rounded
// to whole pixels made a line of some sizes (8, 11, 14 points) a quarter pixel taller than ours,
// and a long memo's last lines ran out of its cell, past the page's end onto the next page.
double cssLinePitch(const TpgwIEMStyle& style) {
    const double pitch = TpgwDrawText::LinePitch(style.Font.Size(), style.LineSpacing);
    return std::max(std::floor(pitch * 100 + 1e-6) / 100, 1.0);
}

// The font's size as our layout sets it, to the hundredth of a pixel: rounded to whole pixels
// (8 points as 11), each line came out wider than ours by as much as it was rounded up.
std::string cssFontSize(const TpgwIEMStyle& style) {
    return FloatToFixedStr(std::max(TpgwDrawText::LinePitch(style.Font.Size(), 0), 0.0), 2, '.');
}

// A cell's escaped text with each run of characters that the browser sets wider than ours (a CJK
// face's Latin glyphs from its bitmaps at 8 and 11 points, by half a pixel each) drawn
// closer by as much: a line as long as the printed area ran on past it, and the browser shrank
// the whole document to fit it, every row of every page higher than ours.
std::string bitmapSpaced(std::string_view html, const TpgwIEMStyle& style) {
    // The size as the styles write it, to the hundredth of a pixel.
    const double size =
        std::round(std::max(TpgwDrawText::LinePitch(style.Font.Size(), 0), 0.0) * 100) / 100;
    const std::string name = style.Font.Name();
    const TFontStyles fontStyle = style.Font.Style();
    std::string out, run, spacing;
    const auto flush = [&] {
        if (run.empty()) return;
        out += spacing.empty() ? run
                               : "<span style=\"letter-spacing: " + spacing + "px\">" + run +
                                     "</span>";
        run.clear();
    };
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            flush();
            const std::size_t end = std::min(html.find('>', i), html.size() - 1);
            out.append(html.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        std::size_t next = i + 1;
        char32_t c = static_cast<unsigned char>(html[i]);
        if (c == '&') {
            next = std::min(html.find(';', i), html.size() - 1) + 1;
            const std::string_view entity = html.substr(i, next - i);
            c = entity == "&nbsp;" ? U'\u00A0' : entity == "&lt;" ? U'<' : entity == "&gt;" ? U'>'
                : entity == "&quot;" ? U'"' : U'&';
        } else if (c >= 0xC0) {
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> extra;
            for (int k = 0; k < extra && next < html.size(); ++k, ++next)
                c = (c << 6) | (static_cast<unsigned char>(html[next]) & 0x3F);
        }
        const double excess = FontBitmapExcess(name, fontStyle, c == U'\u00A0' ? U' ' : c, size);
        std::string wanted =
            std::fabs(excess) < 0.0005 ? std::string() : FloatToFixedStr(-excess, 3, '.');
        if (wanted != spacing) {
            flush();
            spacing = std::move(wanted);
        }
        run.append(html.substr(i, next - i));
        i = next;
    }
    flush();
    return out;
}

// The width of the frame's sides across one way: top and bottom, or left and right.
long long bordersAcross(const TpgwIEMStyle& style, TpgwFrameType first, TpgwFrameType second) {
    return ((style.FrameSides & FrameSide(first)) ? borderWidth(style, first) : 0) +
           ((style.FrameSides & FrameSide(second)) ? borderWidth(style, second) : 0);
}

// The template's face, then the face our layout measured it with and the generic family of
// that face: a browser without the first (宋体 on Linux) keeps the widths and the design of
// the page instead of falling back to its default face.
std::string cssFontFamily(const std::string& name) {
    std::string family = CssFontFamily(name);
    const std::string layout = ResolveFontFace(name);
    if (!SameText(layout, name)) family += ", " + CssFontFamily(layout);
    return family + ", " + FontGenericFamily(name);
}

// The border style nearest a frame style: CSS has no dash-dot lines, their dashes stay.
const char* cssBorderStyle(TpgwFrameStyle style) {
    switch (style) {
    case fsDash:
    case fsDashDot:
    case fsDashDotDot:
        return "dashed";
    case fsDot:
    case fsAltDot:
    case fsSquare:
        return "dotted";
    case fsDouble:
        return "double";
    case fsSolid:
        break;
    }
    return "solid";
}

// The faces the styles name that have no bold member, each declared a face of its own of normal
// weight over the installed one. A browser makes a bold only of a face lighter than the bold
// asked for by more than a step: the installed CJK sans family says it is of medium weight, so
// that naming it drew bold headings regular, where the screen and the PDF embolden them.
std::vector<std::string> boldlessFaces(const std::vector<const TpgwIEMStyle*>& styles) {
    std::vector<std::string> rules;
    std::set<std::string> seen;
    for (const TpgwIEMStyle* s : styles) {
        const std::string face = ResolveFontFace(s->Font.Name());
        if (!seen.insert(face).second || FontHasBoldFace(face)) continue;
        std::string name = CssFontFamily(face);
        if (!name.starts_with('"')) name = '"' + name + '"';
        rules.push_back("@font-face { font-family: " + name + "; src: local(" + name +
                        "); font-weight: normal; font-style: normal; }");
    }
    return rules;
}

} // namespace

void TpgwHTMLExport::writeStyles(const std::vector<const TpgwIEMStyle*>& styles) {
    WriteLine(R"~(<style type="text/css"><!-- )~");
    WriteLine(".page_break {page-break-before: always;}");
    for (const std::string& rule : boldlessFaces(styles))
        WriteLine(rule);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const TpgwIEMStyle& s = *styles[i];
        WriteLine(".s" + num(i) + " {");
        const TFontStyles fs = s.Font.Style();
        std::string font = " font-family: " + cssFontFamily(s.Font.Name()) +
                           ";\r\n font-size: " + cssFontSize(s) +
                           "px;\r\n color: " + ColorToHexRGB(s.Font.Color()) + ";";
        if (fs.Contains(fsBold)) font += " font-weight: bold;";
        font += fs.Contains(fsItalic) ? " font-style: italic;" : " font-style: normal;";
        if (fs.Contains(fsUnderline)) font += " text-decoration: underline";
        if (fs.Contains(fsStrikeOut))
            font += fs.Contains(fsUnderline) ? " line-through" : " text-decoration: line-through";
        if (fs.Contains(fsUnderline) || fs.Contains(fsStrikeOut)) font += ";";
        WriteLine(font);
        // The lines as our layout broke them, at its line pitch: a browser's own pitch (a CJK
        // face's is half as tall again as its size) or its own breaks made the rows taller
        // than on our page, and the pages' ends moved.
        WriteLine(" line-height: " + FloatToFixedStr(cssLinePitch(s), 2, '.') +
                  "px; white-space: nowrap;");
        WriteLine(s.Color == clNone ? std::string(" background-color: transparent;")
                                    : " background-color: " + ColorToHexRGB(s.Color) + ";");
        if (s.FrameSides != 0) {
            const std::pair<TpgwFrameType, const char*> sides[] = {
                {ftLeft, "left"}, {ftRight, "right"}, {ftTop, "top"}, {ftBottom, "bottom"}};
            if (s.OneLine())
                WriteLine(" border-color:" + ColorToHexRGB(s.FrameColor) +
                          "; border-style: " + cssBorderStyle(s.FrameStyle) + ";");
            for (const auto& [side, word] : sides) {
                const bool drawn = (s.FrameSides & FrameSide(side)) != 0;
                if (!s.OneLine() && drawn)
                    WriteLine(std::string(" border-") + word + "-color:" +
                              ColorToHexRGB(s.Line(side).Color) + "; border-" + word +
                              "-style: " + cssBorderStyle(s.Line(side).Style) + ";");
                const std::string width = drawn ? num(borderWidth(s, side)) : "0px";
                WriteLine(std::string(" border-") + word + "-width: " + width + ";");
            }
            // A double frame is drawn over its cell (frameAside) and takes no room from it:
            // the text keeps off its inner line by the gap ours keeps, as the border kept it
            // off before; the inner line alone kept a right-aligned caption touching it.
            for (const auto& [side, word] : sides)
                if ((side == ftLeft || side == ftRight) && (s.FrameSides & FrameSide(side)) &&
                    s.Line(side).Style == fsDouble)
                    WriteLine(std::string(" padding-") + word + ": " +
                              FloatToFixedStr(1.5 * s.Line(side).Width + s.GapX, 1, '.') +
                              "px;");
        }
        WriteLine(" text-align: " + AlignWord(s.HAlign) +
                  "; vertical-align: " + AlignWord(s.VAlign) + ";");
        WriteLine("}");
    }
    WriteLine("--></style>");
}

std::string TpgwHTMLExport::writePicture(TBitmap& bitmap, const std::string& name) {
    const std::string extension = useJpeg_ ? ".jpg" : useGif_ ? ".gif" : ".bmp";
    const std::string file = pictureFileName(name + extension);
    if (useJpeg_) {
        TJPEGImage jpeg;
        jpeg.SetCompressionQuality(90);
        jpeg.Assign(bitmap);
        const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();
        WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else if (useGif_) {
        SaveGIFToFile(file, bitmap);
    } else {
        const std::vector<std::uint8_t> bytes = bitmap.SaveToBytes();
        WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    OutputFiles()->Add(file);
    return ToURLPath(LinkPrefix() + name + extension);
}

void TpgwHTMLExport::addPagePicture(TpgwView& view) {
    TpgwPagePicture picture;
    if (drawnPictures_.Draw(view, std::max(pageCounter_ - 1, 0), picture) < 0) return;
    const std::string name = "img" + num(pictureCounter_++) + ".png";
    const std::string file = pictureFileName(name);
    WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(picture.Png.data()),
                                               picture.Png.size()));
    OutputFiles()->Add(file);
    PagePicture placed;
    placed.Page = picture.Page;
    placed.Left = picture.Left;
    // The single document's matrix lays each page below the ones before.
    placed.Top =
        picture.Top + (!multipage_ && matrix_->PageCount() > 0 ? matrix_->PageBottom(0) : 0);
    placed.Width = picture.Width;
    placed.Height = picture.Height;
    placed.Link = ToURLPath(LinkPrefix() + name);
    placed.OnTop = picture.OnTop;
    pagePictures_.push_back(std::move(placed));
}

// A page's picture printed over its rows stands over their moved text as well (shifted), a
// watermark under everything.
std::string TpgwHTMLExport::pagePictures(int page, double left, double top) const {
    std::string s;
    for (const PagePicture& p : pagePictures_)
        if (p.Page == page)
            s += "<img src=\"" + linkAttribute(p.Link) + "\" width=\"" + num(Round(p.Width)) +
                 "\" height=\"" + num(Round(p.Height)) +
                 "\" style=\"position: absolute; left: " + num(Round(p.Left - left)) +
                 "px; top: " + num(Round(p.Top - top)) + "px; z-index: " + (p.OnTop ? "2" : "-1") +
                 "\" alt=\"\">";
    return s;
}

namespace {

// The cells of a row with pictures placed from the row's top-left corner: its first cell is
// where they are measured from.
std::string withPictures(const std::string& cells, const std::string& pictures) {
    if (pictures.empty() || cells.compare(0, 3, "<td") != 0) return cells;
    // The pictures reach past the cell: it cuts none of them.
    if (cells.compare(0, 5, "<td/>") == 0)
        return R"~(<td style="position: relative; overflow: visible">)~" + pictures + "</td>" +
               cells.substr(5);
    const std::size_t end = cells.find('>');
    if (end == std::string::npos) return cells;
    std::string open = cells.substr(0, end);
    const std::size_t style = open.find(" style=\"");
    if (style == std::string::npos)
        open += R"~( style="position: relative; overflow: visible")~";
    else
        open.insert(style + 8, "position: relative; overflow: visible; ");
    return open + ">" + pictures + cells.substr(end + 1);
}

// The style of a box holding a text cell's lines where they would stretch its rows, else empty.
// The rows a cell spans add up to its height less up to a pixel where its edges fall between
// pixels: lines our layout fitted in the cell come closer together by a fraction of a pixel, or
// a line made taller than the rows pushed everything below down, and a long memo's last lines
// ran past the page's end onto the next printed page. Lines that need more than the cell has (a
// part the layout cut from a memo under a picture keeps all the memo's lines) overflow a box of
// the cell's height instead of stretching its rows.
std::string textBox(const TpgwIEMObject& object, bool frameAside, bool* overflows = nullptr,
                    double asideRoom = 0) {
    if (overflows) *overflows = false;
    if (!object.IsText || !object.Style || object.HTMLTags || object.Memo.Count() == 0) return {};
    const TpgwIEMStyle& style = *object.Style;
    const double pitch = cssLinePitch(style);
    double room = object.Height;
    room -= frameAside ? asideRoom : static_cast<double>(bordersAcross(style, ftTop, ftBottom));
    const long long rows = std::max(static_cast<long long>(std::floor(room + 1e-6)) - 1, 0LL);
    const double lines = object.Memo.Count();
    if (lines * pitch <= static_cast<double>(rows) + 1e-6) return {};
    const double closer = std::floor(static_cast<double>(rows) * 100 / lines) / 100;
    if (lines * pitch <= room + 1e-6 && closer >= pitch - 2)
        return "line-height: " + FloatToFixedStr(closer, 2, '.') + "px";
    if (overflows) *overflows = true;
    return "max-height: " + num(rows) + "px";
}

// Where a cell's frame is drawn: in the table's flow, or over the cell out of it. A browser
// stretches a table's row to the borders of its cells, so that a check box's double line pushed
// each row a few pixels down and the page's footer onto a printed page of its own: a frame
// thicker than its cell is high or wide goes over the cell, centred on its edges as our pages
// draw it. The rows under a cell may come out a pixel short of it, and each has a pixel at least.
enum class FramePlace { InFlow, Centred, Inside, Drawn };

FramePlace frameAside(const TpgwIEMObject& object, bool blank, bool atPageEdge) {
    if (!object.Style || object.Style->FrameSides == 0) return FramePlace::InFlow;
    const auto room = [](double size) {
        return std::max(static_cast<long long>(std::floor(size + 1e-6)) - 1, 1LL);
    };
    const TpgwIEMStyle& style = *object.Style;
    // A box with nothing in it (a check box, an empty framed cell): its frame as ours, astride
    // its edges in our dashes. The browser's border lay inside the cell, smaller by its width,
    // with dots of its own (8 round ones on a 14-pixel box with a frame 3 wide, where ours
    // has 10 square ones).
    if (blank && object.IsText && !drawsDouble(style)) return FramePlace::Drawn;
    if (bordersAcross(style, ftTop, ftBottom) > room(object.Height) ||
        bordersAcross(style, ftLeft, ftRight) > room(object.Width))
        return FramePlace::Centred;
    // Our pages draw a frame over the text's edges, where the browser's borders take room from
    // its lines: the last lines of a memo split at a page's foot, fitted to its height, ran out
    // of their cell past the page's end, and the browser printed the row on a page of its own.
    // Such a frame stays within the cell: one past its edge at the page's foot made a page.
    // A browser draws a double border's lines inside the cell, half the border further in than
    // ours: over the captions beside them, and a blank box's lines stood off its edges.
    const FramePlace otherwise = drawsDouble(style) ? FramePlace::Centred : FramePlace::InFlow;
    if (blank) return otherwise;
    // Centred, the inner halves of its lines still cover the text's edges.
    bool overflows = false;
    const bool centred = otherwise == FramePlace::Centred;
    textBox(object, centred, &overflows,
            centred ? static_cast<double>(bordersAcross(style, ftTop, ftBottom)) / 2 : 0);
    // A line of its own (a ledger's caption) is no part cut to fill its cell: drawn inside,
    // the three widths of each line struck it where ours leaves it between them.
    const bool fills = !centred || object.Memo.Count() > 1;
    if (overflows && fills && object.Memo.Count() * cssLinePitch(style) <= object.Height + 1e-6)
        return FramePlace::Inside;
    // A memo's text framed as ours, astride its edges in our dashes: the browser's border stood
    // inside the box, half its width in, in dashes and round dots of its own. A cell cutting
    // its text at its sides would cut the frame's outer halves there too, and so does the
    // page's box on its first and last rows.
    if (centred || !object.IsText || object.CutAcross || atPageEdge) return otherwise;
    return FramePlace::Drawn;
}

// A frame drawn as our PDF strokes it over its cell, each side centred on the cell's edge. A
// solid side is a strip the line's width wide that keeps its colour in a print without
// backgrounds. Dashes and dots are strokes in the dashes of the screen's one-pixel pens at any
// width, all four sides in one style one path from the top left corner round to the right, its
// dashes running on round the corners; other sides are each a line of its own from its top or
// left end. Painted as a repeating gradient, the browser's PDF held each strip as a pattern of
// patterns that a viewer drew solid, or left out where it was thinner than a pixel or followed
// another such strip.
std::string drawnFrameOfOneLine(const TpgwIEMStyle& style) {
    const double w = style.FrameWidth;
    if (!(w > 0)) return {};
    std::vector<int> dashes = style.FrameStyle == fsAltDot || style.FrameStyle == fsSquare
                                  ? std::vector<int>{1, 1}
                                  : StockPenDashes(FramePenStyle(style.FrameStyle));
    int period = 0;
    for (const int d : dashes)
        period += d;
    const std::string colour = ColorToHexRGB(style.FrameColor);
    const auto px = [](double v) { return FloatToFixedStr(v, 2, '.') + "px"; };
    const bool closed = (style.FrameSides & ftAll) == ftAll;
    if (period > 0) {
        std::string array;
        for (const int d : dashes)
            array += (array.empty() ? "" : " ") + num(d);
        std::string lines;
        if (closed) {
            lines = R"~(<rect x="0" y="0" width="100%" height="100%"/>)~";
        } else {
            const auto line = [](const char* x1, const char* y1, const char* x2, const char* y2) {
                return std::string(R"~(<line x1=")~") + x1 + R"~(" y1=")~" + y1 +
                       R"~(" x2=")~" + x2 + R"~(" y2=")~" + y2 + R"~("/>)~";
            };
            if (style.FrameSides & FrameSide(ftTop)) lines += line("0", "0", "100%", "0");
            if (style.FrameSides & FrameSide(ftRight)) lines += line("100%", "0", "100%", "100%");
            if (style.FrameSides & FrameSide(ftBottom))
                lines += line("0", "100%", "100%", "100%");
            if (style.FrameSides & FrameSide(ftLeft)) lines += line("0", "0", "0", "100%");
        }
        return R"~(<svg style="position: absolute; left: 0; top: 0; width: 100%; height: 100%; )~"
               R"~(overflow: visible; pointer-events: none" fill="none" stroke=")~" +
               colour + R"~(" stroke-width=")~" + FloatToFixedStr(w, 2, '.') +
               R"~(" stroke-dasharray=")~" + array + R"~(">)~" + lines + "</svg>";
    }
    const auto strip = [&](const std::string& place) {
        return R"~(<div style="position: absolute; )~" + place +
               "; pointer-events: none; -webkit-print-color-adjust: exact; "
               "print-color-adjust: exact; background-color: " +
               colour + R"~("></div>)~";
    };
    // A browser paints no background on a strip under a pixel across (a hairline frame of
    // half a unit drew nothing): such a strip is a pixel across, squeezed to its width about
    // the edge.
    const double across = std::max(w, 1.0);
    const std::string half = px(-across / 2), line = px(across);
    const auto squeezed = [&](const char* axis) {
        return w < 1 ? std::string("; transform: scale") + axis + "(" +
                           FloatToFixedStr(w, 3, '.') + ")"
                     : std::string();
    };
    const std::string along = closed ? half : std::string("0");
    const std::string inner = closed ? px(w / 2) : std::string("0");
    std::string s;
    if (style.FrameSides & FrameSide(ftTop))
        s += strip("left: " + along + "; right: " + along + "; top: " + half + "; height: " +
                   line + squeezed("Y"));
    if (style.FrameSides & FrameSide(ftRight))
        s += strip("top: " + inner + "; bottom: " + inner + "; right: " + half + "; width: " +
                   line + squeezed("X"));
    if (style.FrameSides & FrameSide(ftBottom))
        s += strip("left: " + along + "; right: " + along + "; bottom: " + half +
                   "; height: " + line + squeezed("Y"));
    if (style.FrameSides & FrameSide(ftLeft))
        s += strip("top: " + inner + "; bottom: " + inner + "; left: " + half + "; width: " +
                   line + squeezed("X"));
    return s;
}

// The frame of a cell whose frame is aside: its own box over the cell, each side centred on the
// cell's edge as our pages draw it, and half its width longer at either end, so that the sides
// a rectangle's edges bring each in a cell of their own meet at its corners; or inside the
// cell's edges.
std::string drawnFrame(const TpgwIEMStyle& style) {
    std::string out;
    for (const TpgwIEMStyle& group : lineGroups(style))
        out += drawnFrameOfOneLine(group);
    return out;
}

std::string asideFrameOfOneLine(const TpgwIEMStyle& style, FramePlace aside) {
    if (style.FrameStyle == fsDouble && aside == FramePlace::Centred) {
        // Two boxes, each a line as ours: the inner line a width wide half a width in, and of
        // the outer line the half that ours shows (it stops a width past the edge). A double
        // border's outer line three widths out struck the row under a heading framed 3 or 4
        // wide. The browser prints a border floored to whole pixels, on whole pixels: each
        // line is whole pixels wide, as wide as ours at least, on whole pixels a pixel apart at
        // least. The outer line 3 wide printed a pixel of the one and a half ours shows, and the
        // two lines of a side 1 wide ran into one.
        const double w = style.FrameWidth;
        const double half = std::ceil(w / 2 - 1e-6), whole = std::ceil(w - 1e-6);
        const double off = std::floor(w / 2 + 1e-6); // the outer line's inner edge off the cell
        const auto box = [&style](double in, double line) {
            std::string at, widths;
            for (const auto& [side, word] : {std::pair{ftTop, "top"}, std::pair{ftRight, "right"},
                                             std::pair{ftBottom, "bottom"},
                                             std::pair{ftLeft, "left"}}) {
                const bool framed = (style.FrameSides & FrameSide(side)) != 0;
                at += std::string(word) + ": " + FloatToFixedStr(framed ? in : 0, 2, '.') + "px; ";
                widths += " " + FloatToFixedStr(framed ? line : 0, 2, '.') + "px";
            }
            return R"~(<div style="position: absolute; )~" + at +
                   "pointer-events: none; border-style: solid; border-color: " +
                   ColorToHexRGB(style.FrameColor) + "; border-width:" + widths +
                   R"~("></div>)~";
        };
        return box(-(off + half), half) + box(half, whole);
    }
    const long long width = borderWidth(style, ftTop);
    const std::string out =
        aside == FramePlace::Inside
            ? std::string("0")
            : "-" + FloatToFixedStr(static_cast<double>(width) / 2, 1, '.') + "px";
    std::string widths;
    for (const TpgwFrameType side : {ftTop, ftRight, ftBottom, ftLeft})
        widths += " " + num((style.FrameSides & FrameSide(side)) ? width : 0) + "px";
    return R"~(<div style="position: absolute; top: )~" + out + "; right: " + out +
           "; bottom: " + out + "; left: " + out +
           "; pointer-events: none; border-style: " + cssBorderStyle(style.FrameStyle) +
           "; border-color: " + ColorToHexRGB(style.FrameColor) + "; border-width:" + widths +
           R"~("></div>)~";
}

// Sides in lines of their own beside double ones (a row's dotted rule along a memo's double
// sides) are drawn as our PDF strokes them, centred on the cell's edges as the double lines.
std::string asideFrame(const TpgwIEMStyle& style, FramePlace aside) {
    if (style.OneLine()) return asideFrameOfOneLine(style, aside);
    std::string out;
    for (const TpgwIEMStyle& group : lineGroups(style))
        out += group.FrameStyle == fsDouble || aside != FramePlace::Centred
                   ? asideFrameOfOneLine(group, aside)
                   : drawnFrameOfOneLine(group);
    return out;
}

// A cell's escaped text with its blanks as our pages show them. A browser collapses a run of
// blanks into one and drops those that lead or end a line, so text aligned in characters drifts
// off its rules: a blank is kept as it is only where it ends a run between words (where the
// line may still break, and a lone tab shows one blank wide as on our pages), the others are
// no-break blanks.
std::string keptBlanks(std::string_view escaped) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = escaped.find("<br>", start);
        const std::string_view line = escaped.substr(start, end - start);
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] != ' ' && line[i] != '\t') {
                out += line[i++];
                continue;
            }
            std::size_t stop = i;
            while (stop < line.size() && (line[stop] == ' ' || line[stop] == '\t'))
                ++stop;
            const bool inner = i > 0 && stop < line.size();
            for (std::size_t k = i; k < stop; ++k) {
                if (inner && k + 1 == stop)
                    out += line[k];
                else
                    out += "&nbsp;";
            }
            i = stop;
        }
        if (end == std::string_view::npos) break;
        out += "<br>";
        start = end + 4;
    }
    return out;
}

// How far a text cell's lines are moved down (up when negative) to stand where our PDF sets
// them. Our PDF puts a line's baseline a pitch less a tenth of the size in points below the
// top of its line, the first line the memo's vertical gap below its top, or the last as far
// above its foot, whatever the face and the frame; its foot is a shadow's width (the frame's
// own, drawn or not; the matrix keeps no other than the default) above the box's. The browser
// centres the face's ascent and descent in its line and the lines in the cell's box inside its
// borders: the baseline stood 2 to 5 pixels off ours, the more so the larger the size and the
// gap. The shift holds for any number of lines, so that a memo whose lines the browser breaks
// itself moves alike.
double baselineShift(const TpgwIEMObject& object, bool frameAside) {
    if (!object.Style) return 0;
    static const double shadow = TpgwFrame().ShadowWidth();
    const TpgwIEMStyle& style = *object.Style;
    const double size = std::max(TpgwDrawText::LinePitch(style.Font.Size(), 0), 0.0);
    const double pitch = cssLinePitch(style);
    constexpr int kEm = 2048;
    const TTextMetric& m =
        TFontMeasurer::Get(FontFaceName(style.Font.Data()), style.Font.Style(), kEm)->Metrics();
    // The browser's ascent and descent are whole pixels, a pixel of the ascent going to the
    // descent where that was rounded down.
    const double exactAscent = size * m.Ascent / kEm, exactDescent = size * m.Descent / kEm;
    double ascent = std::round(exactAscent), descent = std::round(exactDescent);
    if (descent < exactDescent && ascent >= 1) ++descent, --ascent;
    const double browser = (pitch + ascent - descent) / 2;
    const double ours = pitch - 0.1 * std::clamp(style.Font.Size(), -TpgwDrawText::kMaxFontPoints,
                                                 TpgwDrawText::kMaxFontPoints);
    const auto border = [&](TpgwFrameType side) {
        return frameAside || !(style.FrameSides & FrameSide(side))
                   ? 0.0
                   : static_cast<double>(borderWidth(style, side));
    };
    const double top = border(ftTop), bottom = border(ftBottom);
    switch (style.VAlign) {
    case vaCenter:
        return ours - browser - (top - bottom + shadow) / 2;
    case vaBottom:
        return ours - browser - style.GapY + bottom - shadow;
    case vaTop:
        break;
    }
    return ours - browser + style.GapY - top;
}

// How far a text cell's lines are moved right (left when negative) to stand where our PDF sets
// them. Our PDF starts a line a gap and a half and a hundredth of the size in points right of
// the box's left edge, and ends a right-aligned one half a gap and a shadow's width left of its
// right edge, whatever the frame; the browser sets it against the cell's inner edges, inside
// its borders and paddings. A double side keeps its padding: the text stays off its inner line.
double horizontalShift(const TpgwIEMObject& object, bool frameAside) {
    if (!object.Style) return 0;
    static const double shadow = TpgwFrame().ShadowWidth();
    const TpgwIEMStyle& style = *object.Style;
    const double size = 0.01 * std::clamp(style.Font.Size(), -TpgwDrawText::kMaxFontPoints,
                                          TpgwDrawText::kMaxFontPoints);
    const auto inset = [&](TpgwFrameType side) {
        if (!(style.FrameSides & FrameSide(side))) return 0.0;
        const double border = frameAside ? 0 : static_cast<double>(borderWidth(style, side));
        const double padding =
            style.Line(side).Style == fsDouble
                ? std::round((1.5 * style.Line(side).Width + style.GapX) * 10) / 10
                : 0;
        return border + padding;
    };
    const double left = inset(ftLeft), right = inset(ftRight);
    const double gap = style.GapX;
    double shift = 1.5 * gap + size - left;
    if (style.HAlign == haRight) shift = right + size - shadow - 0.5 * gap;
    if (style.HAlign == haCenter) shift = 0.5 * gap + size - shadow / 2 + (right - left) / 2;
    // Only towards the side the text is set against; a centred text keeps off both.
    const auto doubled = [&style](TpgwFrameType side) {
        return style.Line(side).Style == fsDouble;
    };
    if (doubled(ftLeft) && style.HAlign != haRight && (style.FrameSides & FrameSide(ftLeft)))
        shift = std::max(shift, 0.0);
    if (doubled(ftRight) && style.HAlign != haLeft && style.HAlign != haBlock &&
        (style.FrameSides & FrameSide(ftRight)))
        shift = std::min(shift, 0.0);
    return shift;
}

// The content moved by the shifts, out of the table's flow: the rows keep their heights. It
// stands over the pictures of other cells: the browser may set a line wider than ours (a CJK
// face's Latin glyphs from its bitmaps at 8 and 11 points), and the opaque picture of a turned
// memo beside it covered the line's last word.
std::string shifted(std::string style, double down, double across = 0) {
    const bool moveDown = std::fabs(down) >= 0.05, moveAcross = std::fabs(across) >= 0.05;
    if (!moveDown && !moveAcross) return style;
    style += (style.empty() ? "" : "; ") + std::string("position: relative; z-index: 1");
    if (moveDown) style += "; top: " + FloatToFixedStr(down, 2, '.') + "px";
    if (moveAcross) style += "; left: " + FloatToFixedStr(across, 2, '.') + "px";
    return style;
}

// Whether a picture's last column (foot: its last row) is the bitmap's blank white.
bool blankEdge(const TBitmap& image, bool foot) {
    const int width = image.Width(), height = image.Height();
    if (width < 2 || height < 2) return false;
    const auto blank = [](std::uint32_t pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; };
    if (foot) {
        const std::uint32_t* line = image.ScanLine(height - 1);
        return std::all_of(line, line + width, blank);
    }
    for (int y = 0; y < height; ++y)
        if (!blank(image.ScanLine(y)[width - 1])) return false;
    return true;
}

} // namespace

bool TpgwHTMLExport::cellParts(int index, CellParts& parts) {
    TpgwIEMatrix& m = *matrix_;
    TpgwIEMObject* object = m.ObjectById(index);
    if (!object || object->Counter != 0) return false;
    object->Counter = 1;
    int col = 0, row = 0;
    m.ObjectPlacement(index, col, row, parts.ColSpan, parts.RowSpan);
    const std::string text = Utf16ToUtf8(StripLastLineEnd(object->Memo.Text()));
    parts.StyleIndex = exportStyles_ ? object->StyleIndex : -1;
    parts.Blank = Trim(text).empty();
    // What reaches within half a frame's width of the page's box: the paper's top margin, or
    // its first row when that lies above, and its last row's foot.
    const double reach = (object->Style ? object->Style->FrameWidth / 2.0 : 0) + 0.5;
    const double pageTop = papers_.empty() ? m.YPosition(0)
                                           : std::min(m.YPosition(0), papers_.back().Top * 96 / 25.4);
    const bool atPageEdge = m.GridHeight() > 0 && (object->Top - pageTop < reach ||
                                                   m.MaxBottom() - object->Top - object->Height <
                                                       reach);
    FramePlace aside =
        exportStyles_ ? frameAside(*object, parts.Blank, atPageEdge) : FramePlace::InFlow;
    // Ours draws a picture's frame over it: the frame out of the flow goes after the picture.
    const bool picture = !object->IsText && object->Image && exportPictures_;
    // A picture drawn whole over its parts (below) has its frame drawn over it as they draw
    // theirs, astride the box's edges: borders would shrink it, and it would cover theirs.
    if (picture && object->PictureWhole && object->Parent && aside == FramePlace::InFlow &&
        exportStyles_ && object->Style && object->Style->FrameSides)
        aside = FramePlace::Drawn;
    parts.FrameAside = aside != FramePlace::InFlow;
    parts.CutAcross = object->IsText && !parts.Blank && object->CutAcross;

    std::string& s = parts.Rest;
    s.clear();
    if (aside == FramePlace::Drawn && !picture)
        s += drawnFrame(*object->Style);
    else if (parts.FrameAside && !picture)
        s += asideFrame(*object->Style, aside);
    // A link whose target could run code is left out; the content stays.
    std::string href;
    if (!object->URL.empty()) {
        std::string url = object->URL;
        if (url.front() == '@')
            url = multipage_ ? ToURLPath(LinkPrefix() + Trim(url.substr(1)) + ".html")
                             : "#PageN" + url.substr(1);
        href = linkAttribute(url);
    }
    const bool link = !href.empty();
    // A small shape's picture under the text (a check box with an "X" over it): from the
    // cell's corner inside its frame lines, under the text, which stands over it.
    const bool underlay = object->IsText && object->Image && exportPictures_;
    if (underlay) {
        TBitmap& image = *object->Image;
        const std::string source = writePicture(image, "img" + num(pictureCounter_));
        ++pictureCounter_;
        long long width = image.Width(), height = image.Height();
        // Inside the cell's borders; a frame out of the flow leaves the cell its whole box.
        if (const TpgwIEMStyle* style = object->Style; style && !parts.FrameAside) {
            if (const long long across = bordersAcross(*style, ftLeft, ftRight); across > 0)
                width = std::max<long long>(1, Round(object->Width) - across);
            if (const long long down = bordersAcross(*style, ftTop, ftBottom); down > 0)
                height = std::max<long long>(1, Round(object->Height) - down);
        }
        s += "<img src=\"" + linkAttribute(source) + "\" width=\"" + num(width) +
             "\" height=\"" + num(height) +
             R"~(" style="position: absolute; left: 0; top: 0" alt="">)~";
        parts.Underlay = true;
    }
    // The text moved onto our baselines, the link inside as it was; lines in a box of their
    // own move with it.
    const bool plain = object->IsText && !parts.Blank && !object->HTMLTags;
    const double shift = plain ? baselineShift(*object, parts.FrameAside) : 0;
    const double across = plain ? horizontalShift(*object, parts.FrameAside) : 0;
    const std::string box = plain ? textBox(*object, parts.FrameAside) : std::string();
    std::string moved = box.empty() ? shifted({}, shift, across) : std::string();
    if (underlay && moved.empty() && box.empty()) moved = "position: relative; z-index: 1";
    // The cell's underline and strike-out stay on the cell's own line where the browser draws
    // them, a moved span's text passing through them: the span draws its own, set as a block
    // on the line's top (its first line where it stood).
    if (!moved.empty() && object->Style &&
        (object->Style->Font.Style().Contains(fsUnderline) ||
         object->Style->Font.Style().Contains(fsStrikeOut)))
        moved += "; display: inline-block; vertical-align: top; text-decoration: inherit";
    if (!moved.empty()) s += "<span style=\"" + moved + "\">";
    if (link) s += "<a href=\"" + href + "\">";
    if (object->IsText || !object->Image || !exportPictures_) {
        // Without picture files (a stream, or pictures off) a rotated memo or a diagonal line
        // that the matrix made a picture stays an empty cell.
        std::string content;
        if (object->IsText && !parts.Blank)
            content = object->HTMLTags ? Trim(EscapeText(text, true))
                                       : keptBlanks(EscapeText(text, false));
        if (exportStyles_ && object->Style && object->IsText && !parts.Blank && !object->HTMLTags)
            content = bitmapSpaced(content, *object->Style);
        // A memo with tags comes as its own text, unbroken: the browser breaks its lines.
        if (object->HTMLTags && !content.empty())
            s += R"~(<span style="white-space: normal">)~" + content + "</span>";
        else if (!box.empty() && !content.empty()) {
            std::string boxStyle = shifted(box, shift, across);
            if (underlay && boxStyle.find("z-index") == std::string::npos)
                boxStyle += "; position: relative; z-index: 1";
            s += R"~(<div style=")~" + boxStyle + R"~(">)~" + content + "</div>";
        }
        else
            s += content.empty() ? "&nbsp;" : content;
    } else {
        TBitmap& image = *object->Image;
        const std::string source = writePicture(image, "img" + num(pictureCounter_));
        // Out of the table's flow: a picture a pixel taller than the rows it spans (or a
        // turned text's picture wider than its box) must not stretch them. It starts inside
        // its cell's frame lines; where it has them it ends inside them too, as it is opaque
        // and drawn over them. A frame out of the flow (a double one) is drawn over the whole
        // picture, as ours: a picture inside its cell covered the inner line of its top and
        // left sides.
        // A picture cut by pictures laid over it (a small shape under a mark) is drawn whole
        // from its corner part, under them as they come later: squeezed into that part, an
        // ellipse under a mark in its middle printed as a bar along its top.
        const TpgwIEMObject& whole =
            object->PictureWhole && object->Parent ? *object->Parent : *object;
        // Drawn whole, the picture keeps its own size, its outline on the box's right and
        // bottom edges in its last pixels: squeezed into the box, the outline stood a pixel
        // inside the frame, under the mark's picture where that reached over it.
        long long width = image.Width(), height = image.Height();
        const bool own = &whole == object;
        if (own && parts.FrameAside) {
            width = std::max<long long>(1, Round(object->Width));
            height = std::max<long long>(1, Round(object->Height));
        } else if (const TpgwIEMStyle* style = object->Style; own && style) {
            if (const long long across = bordersAcross(*style, ftLeft, ftRight); across > 0)
                width = std::max<long long>(1, Round(object->Width) - across);
            if (const long long down = bordersAcross(*style, ftTop, ftBottom); down > 0)
                height = std::max<long long>(1, Round(object->Height) - down);
        }
        std::string place = "position: absolute";
        // At its own size a picture reaches a pixel past its box on the right and at the foot
        // (a shape's outline along those edges lies there); where that pixel is blank it shows
        // none of it, as ours: over a small box, a mark's blank pixel hid the box's right side.
        if (width == image.Width() && height == image.Height()) {
            const bool right = blankEdge(image, false), foot = blankEdge(image, true);
            if (right) --width;
            if (foot) --height;
            if (right || foot) place += "; object-fit: none; object-position: 0 0";
        }
        if (!own) {
            if (const long long dx = Round(whole.Left - object->Left); dx != 0)
                place += "; margin-left: " + num(dx) + "px";
            if (const long long dy = Round(whole.Top - object->Top); dy != 0)
                place += "; margin-top: " + num(dy) + "px";
        }
        s += "<img src=\"" + linkAttribute(source) + "\" width=\"" + num(width) + "\" height=\"" +
             num(height) + "\" style=\"" + place + R"~(" alt="">)~";
        ++pictureCounter_;
        if (aside == FramePlace::Drawn)
            s += drawnFrame(*object->Style);
        else if (parts.FrameAside)
            s += asideFrame(*object->Style, aside);
    }
    if (link) s += "</a>";
    if (!moved.empty()) s += "</span>";
    s += "</td>";
    return true;
}

std::string TpgwHTMLExport::openCell(int colSpan, int rowSpan, int styleNumber, bool blank,
                                     bool frameAside, bool cutAcross, bool underlay) const {
    std::string s = "<td";
    if (colSpan >= 2) s += " colspan=\"" + num(colSpan) + "\"";
    if (rowSpan >= 2) s += " rowspan=\"" + num(rowSpan) + "\"";
    if (styleNumber >= 0) s += " class=\"s" + num(styleNumber) + "\"";
    std::string style;
    // The frame's box inside is placed from the cell.
    // What stands out of the cell is placed from it and not cut at its edges.
    if (frameAside) style = "position: relative; border-width: 0; overflow: visible";
    // Where our page cuts a line at the box's sides, the browser's cell cuts it at its inner
    // edges. Elsewhere a line of ours shows whole: the browser's advances (a face's hinted
    // widths at small sizes) may set it a little wider than our layout did.
    else if (cutAcross)
        style = "overflow-x: clip";
    if (underlay && !frameAside)
        style += std::string(style.empty() ? "" : "; ") + "position: relative";
    // A blank cell holds no line: a row thinner than a line keeps its height.
    if (blank) style += std::string(style.empty() ? "" : "; ") + "font-size:1px; line-height:0";
    if (!style.empty()) s += " style=\"" + style + "\"";
    return s + ">";
}

std::string TpgwHTMLExport::cell(int index) {
    CellParts parts;
    if (!cellParts(index, parts)) return {};
    return openCell(parts.ColSpan, parts.RowSpan, parts.StyleIndex, parts.Blank, parts.FrameAside,
                    parts.CutAcross, parts.Underlay) +
           parts.Rest;
}

// The table's opening tag and its first row, which fixes the widths of the columns between the
// grid positions xs; after a page break the table opens on a new printed page.
void TpgwHTMLExport::writeTableStart(const std::vector<double>& xs, bool pageBreak) {
    TpgwIEMatrix& m = *matrix_;
    std::string table = "<table";
    // The widths of the column row hold whatever the cells hold: a wide picture or a long
    // line must not take width from the columns beside it.
    if (fixedWidth_)
        table += " width=\"" + num(Round(m.MaxRight() - m.ContentLeft())) +
                 R"~(" style="table-layout: fixed")~";
    if (centered_) table += R"~( align="center")~";
    table += R"~( border="0" cellspacing="0" cellpadding="0")~";
    WriteLine(table + (pageBreak ? R"~( class="page_break">)~" : ">"));
    // No height of its own: a page's rows alone fill the printed page. The widths are rounded
    // where the columns end, so that each column starts where ours does.
    std::string columns = R"~(<tr style="height: 0px">)~";
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        columns += "<td width=\"" + num(Round(xs[i + 1] - xs[0]) - Round(xs[i] - xs[0])) + "\"/>";
    if (xs.size() < 2) columns += "<td/>";
    columns += "</tr>";
    WriteLine(columns);
}

// Each page's anchor and table in a box of its own that the print style holds to the printed
// area. The box itself starts the new page: started on the page before, what it had of that
// page counted against its height and its last rows were cut.
void TpgwHTMLExport::openPageBox(bool pageBreak) {
    WriteLine(pageBreak ? R"~(<div class="pg page_break">)~" : R"~(<div class="pg">)~");
}

void TpgwHTMLExport::writeTableEnd() {
    WriteLine("</table>");
    WriteLine("</div>");
}

void TpgwHTMLExport::writeHead(const std::vector<const TpgwIEMStyle*>& styles) {
    for (int i = 0; i < documentBegin_.Count(); ++i)
        WriteLine(documentBegin_.Strings(i));
    WriteLine("");
    WriteLine("<title>" + markupSafe(title()) + "</title>");
    writePrintStyle();
    if (exportStyles_) writeStyles(styles);
    WriteLine("</head>");
    WriteLine("<body");
    if (pageHasBackground_ && exportPictures_)
        WriteLine(" background=\"" + linkAttribute(writePicture(*backgroundBitmap_, "backgrnd")) +
                  "\"");
    WriteLine(R"~( bgcolor="#FFFFFF" text="#000000">)~");
    for (int i = 0; i < documentBody_.Count(); ++i)
        WriteLine(documentBody_.Strings(i));
    openPageBox();
    WriteLine(R"~(<a name="PageN1"></a>)~");
}

// Printed from a browser, a report page is a printed page: the report's paper and margins, and
// no page margins of the body's own. The rows of a page's top margin (class "pm", below a page
// break) stay on screen; printed, the paper's margin stands in their place.
void TpgwHTMLExport::writePrintStyle() {
    if (papers_.empty() || papers_.front().Width <= 0 || papers_.front().Height <= 0) return;
    const Paper& paper = papers_.front();
    const auto mm = [](double v) { return FloatToFixedStr(std::max(v, 0.0), 1, '.') + "mm"; };
    // In tenths of a millimetre, as written, so that the box and the printed area compare
    // exactly: a box a hair taller than the printed area is broken over two pages.
    const auto tenths = [&](double v) {
        return std::llround(std::strtod(mm(v).c_str(), nullptr) * 10);
    };
    // A glyph taller than its line (a Chinese fallback face over a fixed-pitch row, a descender
    // below a row as tall as its face) reaches past a page's first or last row: the browser
    // printed it on the page before, or laid out a page of its own for what reached past the
    // last page's end. Each page's box ends within the printed area and shows nothing past its
    // top or bottom; what stands beside the rows (a page picture) stays whole.
    double height = 0;
    double content = 0;
    for (const Paper& p : papers_) {
        height = std::max(height, p.Height - p.Top - p.Bottom);
        content = std::max(content, std::min(p.ContentBottom * 25.4 / 96, p.Height) - p.Top);
    }
    const auto inTenths = [](long long v) { return FloatToFixedStr(v / 10.0, 1, '.') + "mm"; };
    auto box = static_cast<long long>(std::floor(std::max(height, 0.0) * 10));
    std::string bottom = mm(paper.Bottom);
    // Rows running on into the bottom margin (a dot-matrix page rounds its paper to whole
    // lines, and its footer lies past the printed area) print there as on our pages: the
    // margin gives way to them, or the box cut the footer's line in half. A footer ending at
    // the printed area's foot keeps the margin (the box's rounding takes no pixel of it).
    if (content > height + 0.1) {
        box = std::min(static_cast<long long>(std::ceil(content * 10 - 1e-6)),
                       tenths(paper.Height) - tenths(paper.Top));
        bottom = inTenths(
            std::clamp(tenths(paper.Height) - tenths(paper.Top) - box, 0LL, tenths(paper.Bottom)));
    }
    WriteLine(R"~(<style type="text/css" media="print"><!-- )~");
    WriteLine("@page {size: " + mm(paper.Width) + " " + mm(paper.Height) + "; margin: " +
              mm(paper.Top) + " " + mm(paper.Right) + " " + bottom + " " + mm(paper.Left) + ";}");
    WriteLine("body {margin: 0;}");
    WriteLine("tr.pm {display: none;}");
    // The room between the paper's left margin and the first column: the browser starts a
    // table at the margin, and every text and frame stood that much left of ours. The browser
    // puts the margin at whole pixels; our PDF sets everything a twentieth of a point further
    // right for each millimetre of it. A table reaching past the right margin is moved no
    // further than to it: the browser scales a page whose content is wider than its printed
    // area down to fit.
    const auto written = [](double v) { return std::round(std::max(v, 0.0) * 10) / 10; };
    const double origin = std::round(written(paper.Left) * 96 / 25.4);
    const double printed =
        (written(paper.Width) - written(paper.Left) - written(paper.Right)) * 96 / 25.4 -
        (origin - written(paper.Left) * 96 / 25.4);
    const double room = std::min(tableLeft_ + paper.Left * 0.05 / 0.75 - origin,
                                 printed - (tableRight_ - tableLeft_));
    if (!centered_ && room >= 0.005)
        WriteLine("div.pg > table {margin-left: " + FloatToFixedStr(room, 2, '.') + "px;}");
    WriteLine("div.pg {max-height: " + inTenths(box) + "; overflow-y: clip;}");
    WriteLine("--></style>");
}

double TpgwHTMLExport::firstPageMargin() const {
    // Each page of Multipage is a document of its own; otherwise only the first page's top
    // lies at the top of a table.
    if (papers_.empty() || (!multipage_ && papers_.size() != 1)) return -1;
    return papers_.back().Top * 96 / 25.4;
}

void TpgwHTMLExport::WritePage(TStream& out, TpgwProgress* progress) {
    out_ = &out;
    lines_.clear();
    TpgwIEMatrix& m = *matrix_;
    std::vector<const TpgwIEMStyle*> styles;
    for (int i = 0; i < m.StyleCount(); ++i)
        styles.push_back(m.StyleAt(i));
    std::vector<double> xs;
    for (int i = 0; i < m.GridWidth(); ++i)
        xs.push_back(m.XPosition(i));
    tableLeft_ = xs.empty() ? 0 : xs.front();
    tableRight_ = xs.empty() ? 0 : xs.back();
    writeHead(styles);

    writeTableStart(xs);
    bool tableOpen = true;

    const bool cancellable = progress && !multipage_;
    RowHeights rowHeights;
    if (const double margin = firstPageMargin();
        margin >= 0 && m.GridHeight() > 1 && m.YPosition(0) > margin + 0.5) {
        std::string cells = R"~(<tr style="height:)~" +
                            num(rowHeights.Next(margin, m.YPosition(0))) + R"~(px">)~";
        for (int c = 0; c + 1 < m.GridWidth(); ++c)
            cells += "<td/>";
        if (m.GridWidth() < 2) cells += "<td/>";
        WriteLine(cells + "</tr>");
    }
    int page = 0;
    const int lastRow = m.GridHeight() - 2;
    for (int r = 0; r <= lastRow; ++r) {
        if (cancellable && progress->Cancelled()) break;
        bool breakDue = false;
        // The page's bottom is itself a boundary (or merged into the next larger one), so the
        // exact values meet at the page's last row; rounded, a last row thinner than a pixel
        // could end the page one row early and tear a cell spanning it across two tables.
        if (page < m.PageCount() && m.YPosition(r + 1) >= m.PageBottom(page)) {
            ++page;
            if (cancellable) progress->Tick();
            breakDue = true;
        }
        const long long height = rowHeights.Next(m.YPosition(r), m.YPosition(r + 1));
        WriteLine("<tr style=\"height:" + num(height) + "px\">");
        std::string cells;
        for (int c = 0; c + 1 < m.GridWidth(); ++c) {
            if (cancellable && progress->Cancelled()) break;
            const int index = m.Cell(c, r);
            cells += index == -1 ? std::string("<td/>") : cell(index);
        }
        // A row as wide as the column row, also when no object has a width.
        if (m.GridWidth() < 2) cells += "<td/>";
        if (r == 0)
            cells =
                withPictures(cells, pagePictures(pageCounter_ - 1, m.XPosition(0), m.YPosition(0)));
        WriteLine(cells);
        WriteLine("</tr>");
        if (breakDue) {
            writeTableEnd();
            tableOpen = false;
            if (r != lastRow) {
                openPageBox(true);
                WriteLine("<a name=\"PageN" + num(page + 1) + "\"></a>");
                writeTableStart(xs, true);
                tableOpen = true;
            }
        }
    }
    // Also when the rows stopped early or the last page's end was never reached.
    if (tableOpen) writeTableEnd();
    for (int i = 0; i < documentEnd_.Count(); ++i)
        WriteLine(documentEnd_.Strings(i));
    flushLines();
}

// ---- the single document -------------------------------------------------------------------------

int TpgwHTMLExport::runStyle(const TpgwIEMStyle& style, bool base) {
    int found = -1;
    for (std::size_t i = 0; i < runStyles_.size() && found < 0; ++i)
        if (runStyles_[i]->SameAs(style)) found = static_cast<int>(i);
    if (found < 0) {
        found = static_cast<int>(runStyles_.size());
        runStyles_.push_back(std::make_unique<TpgwIEMStyle>(style));
        isBaseStyle_.push_back(false);
    }
    if (base && !isBaseStyle_[static_cast<std::size_t>(found)]) {
        isBaseStyle_[static_cast<std::size_t>(found)] = true;
        baseStyles_.push_back(found);
    }
    return found;
}

void TpgwHTMLExport::spoolPage() {
    TpgwIEMatrix& m = *matrix_;
    // The columns of one matrix of all pages come from every object edge, merged only once
    // all are known.
    for (int i = 0; i < m.ObjectCount(); ++i) {
        const TpgwIEMObject& object = *m.ObjectById(i);
        objectEdges_.insert(object.Left);
        objectEdges_.insert(object.Left + object.Width);
    }
    const int objectStyles = m.StyleCount();
    m.Prepare();
    std::vector<int> styleOf(static_cast<std::size_t>(m.StyleCount()));
    for (int i = 0; i < m.StyleCount(); ++i)
        styleOf[static_cast<std::size_t>(i)] = runStyle(*m.StyleAt(i), i < objectStyles);

    THtmlBodySpool::Page page;
    page.Bottom = m.MaxBottom();
    for (int x = 0; x < m.GridWidth(); ++x)
        page.Xs.push_back(m.XPosition(x));
    for (int y = 0; y < m.GridHeight(); ++y)
        page.Ys.push_back(m.YPosition(y));
    const int columns = std::max(m.GridWidth() - 1, 0);
    for (int r = 0; r + 1 < m.GridHeight(); ++r) {
        std::vector<THtmlBodySpool::Item> row(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            THtmlBodySpool::Item& item = row[static_cast<std::size_t>(c)];
            const int index = m.Cell(c, r);
            if (index == -1) continue;
            CellParts parts;
            if (!cellParts(index, parts)) {
                item.Kind = THtmlBodySpool::kCovered;
                continue;
            }
            item.Kind = THtmlBodySpool::kCell;
            item.ColSpan = parts.ColSpan;
            item.RowSpan = parts.RowSpan;
            item.Style = parts.StyleIndex >= 0 ? styleOf[static_cast<std::size_t>(parts.StyleIndex)]
                                               : -1;
            item.Blank = parts.Blank;
            item.FrameAside = parts.FrameAside;
            item.CutAcross = parts.CutAcross;
            item.Underlay = parts.Underlay;
            item.Rest = std::move(parts.Rest);
        }
        page.Rows.push_back(std::move(row));
    }
    // The room between the paper's top margin and the first object: the browser's first page
    // starts at the margin, and everything on it stood that much higher than on ours. The
    // pages after keep it in the rows between the pages.
    if (const double margin = firstPageMargin();
        margin >= 0 && !page.Ys.empty() && page.Ys.front() > margin + 0.5) {
        page.Ys.insert(page.Ys.begin(), margin);
        page.Rows.insert(page.Rows.begin(),
                         std::vector<THtmlBodySpool::Item>(static_cast<std::size_t>(columns)));
    }
    spool_->Write(page);
}

void TpgwHTMLExport::writeDocument(TStream& out, TpgwProgress* progress) {
    out_ = &out;
    lines_.clear();
    // The styles an object brought number first, then those the layout made, as one matrix of
    // all pages numbers them.
    std::vector<int> number(runStyles_.size(), -1);
    std::vector<const TpgwIEMStyle*> styles;
    for (const int s : baseStyles_) {
        number[static_cast<std::size_t>(s)] = static_cast<int>(styles.size());
        styles.push_back(runStyles_[static_cast<std::size_t>(s)].get());
    }
    for (std::size_t s = 0; s < runStyles_.size(); ++s)
        if (!isBaseStyle_[s]) {
            number[s] = static_cast<int>(styles.size());
            styles.push_back(runStyles_[s].get());
        }
    // A chain of edges nearer than the tolerance collapses to its largest.
    constexpr double kTolerance = 0.5;
    std::vector<double> xs;
    for (auto edge = objectEdges_.begin(); edge != objectEdges_.end(); ++edge) {
        const auto next = std::next(edge);
        if (next == objectEdges_.end() || !(*next - *edge < kTolerance)) xs.push_back(*edge);
    }
    tableLeft_ = xs.empty() ? 0 : xs.front();
    tableRight_ = xs.empty() ? 0 : xs.back();
    writeHead(styles);

    const int gridWidth = static_cast<int>(xs.size());
    const auto column = [&xs](double x) {
        return static_cast<int>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
    };

    writeTableStart(xs);
    bool tableOpen = true;
    int reopenAnchor = 0;
    RowHeights rowHeights;

    // The rows of all pages in order, as one matrix of all pages has them. A page's last
    // boundary goes when the next page's first lies within the tolerance (its last row then
    // reaches down to that one); otherwise an empty row joins the two. Without EmptyLines,
    // empty rows go and the later boundaries move up by their heights; the page bottoms stay.
    std::deque<double> bottoms;
    int page = 0;
    bool cancelled = false;
    double shift = 0;
    bool haveKept = false;
    double keptTop = 0;
    // Where the kept row ends before any empty row is taken out: the page bottoms are on
    // that scale, so a page ends at its own last row however many rows went above it.
    double keptEnd = 0;
    bool keptEmpty = false;
    std::string keptCells;
    // The kept row's top before any empty row is taken out, where the page's pictures are
    // measured from, and the last page whose pictures are placed.
    double keptRawTop = 0;
    int picturesPlaced = -1;
    // Below a page break, the bottom of the new page's top margin; -1 once past it.
    double marginEnd = -1;
    const auto emit = [&](double bottom) {
        if (reopenAnchor > 0) {
            openPageBox(true);
            WriteLine("<a name=\"PageN" + num(reopenAnchor) + "\"></a>");
            writeTableStart(xs, true);
            tableOpen = true;
            reopenAnchor = 0;
        }
        bool breakDue = false;
        if (!bottoms.empty() && keptEnd >= bottoms.front()) {
            bottoms.pop_front();
            ++page;
            if (progress) progress->Tick();
            breakDue = true;
        }
        const auto writeRow = [&](bool margin, long long height) {
            WriteLine("<tr" + std::string(margin ? " class=\"pm\"" : "") +
                      " style=\"height:" + num(height) + "px\">");
            WriteLine(keptCells);
            WriteLine("</tr>");
        };
        // An empty row reaching below the paper's top margin is cut there: only what lies
        // in the margin may go from the print, or the page's rows outgrow its printed area.
        double top = keptTop;
        const bool inMargin = marginEnd >= 0 && keptEmpty;
        const bool wholeInMargin = inMargin && bottom <= marginEnd + 0.5;
        if (wholeInMargin || (inMargin && top < marginEnd - 0.5)) {
            const double end = wholeInMargin ? bottom : marginEnd;
            writeRow(true, std::max<long long>(Round(end) - Round(top), 1));
            top = end;
            rowHeights.Restart();
        }
        if (!wholeInMargin) {
            marginEnd = -1;
            // A page's pictures go into its first printed row: the rows of the top margin
            // print as the paper's margin.
            const int rowPage = breakDue ? page - 1 : page;
            if (rowPage > picturesPlaced && !xs.empty()) {
                picturesPlaced = rowPage;
                keptCells = withPictures(
                    keptCells, pagePictures(rowPage, xs.front(), keptRawTop + (top - keptTop)));
            }
            writeRow(false, rowHeights.Next(top, bottom));
        }
        if (breakDue) {
            writeTableEnd();
            tableOpen = false;
            reopenAnchor = page + 1;
            rowHeights.Restart();
            if (static_cast<std::size_t>(page) < papers_.size())
                marginEnd = bottom + papers_[static_cast<std::size_t>(page)].Top * 96 / 25.4;
        }
    };
    const auto emptyCells = [&] {
        std::string cells;
        for (int c = 0; c + 1 < gridWidth; ++c)
            cells += "<td/>";
        if (gridWidth < 2) cells += "<td/>";
        return cells;
    };
    const auto rowCells = [&](const THtmlBodySpool::Page& p, std::size_t r, bool& empty) {
        const std::vector<double>& x = p.Xs;
        const std::vector<THtmlBodySpool::Item>& items = p.Rows[r];
        std::string cells;
        int at = 0;
        const auto emptyTo = [&](int end) {
            for (; at < end; ++at)
                cells += "<td/>";
        };
        empty = true;
        for (std::size_t c = 0; c < items.size(); ++c) {
            const THtmlBodySpool::Item& item = items[c];
            const int from = column(x[c]), to = column(x[c + 1]);
            emptyTo(from);
            if (item.Kind == THtmlBodySpool::kEmpty) {
                emptyTo(to);
                continue;
            }
            empty = false;
            if (item.Kind == THtmlBodySpool::kCell) {
                const std::size_t end =
                    std::min(c + static_cast<std::size_t>(std::max(item.ColSpan, 0)), x.size() - 1);
                cells +=
                    openCell(column(x[end]) - from, item.RowSpan,
                             item.Style >= 0 ? number[static_cast<std::size_t>(item.Style)] : -1,
                             item.Blank, item.FrameAside, item.CutAcross, item.Underlay) +
                    item.Rest;
            }
            at = std::max(at, to);
        }
        emptyTo(gridWidth - 1);
        if (gridWidth < 2) cells += "<td/>";
        return cells;
    };
    // One boundary of the sequence at a time: the row from the boundary before ends here.
    bool haveBoundary = false;
    double boundary = 0;
    bool rowEmpty = true;
    std::string rowText;
    const auto nextBoundary = [&](double y, bool empty, std::string cells) {
        if (haveBoundary) {
            if (!emptyLines_ && rowEmpty) {
                shift += y - boundary;
            } else {
                const double top = emptyLines_ ? boundary : boundary - shift;
                if (haveKept) emit(top);
                haveKept = true;
                keptTop = top;
                keptRawTop = boundary;
                keptEnd = y;
                keptEmpty = rowEmpty;
                keptCells = std::move(rowText);
            }
        }
        haveBoundary = true;
        boundary = y;
        rowEmpty = empty;
        rowText = std::move(cells);
    };

    spool_->Rewind();
    THtmlBodySpool::Page current, ahead;
    std::deque<THtmlBodySpool::Page> waiting;
    bool more = spool_->Read(current);
    if (more) bottoms.push_back(current.Bottom);
    while (more && !cancelled) {
        // The next page with boundaries decides whether this page's last one stays.
        bool haveNext = false;
        double nextFirst = 0;
        while (spool_->Read(ahead)) {
            bottoms.push_back(ahead.Bottom);
            const bool found = !ahead.Ys.empty();
            if (found) nextFirst = ahead.Ys.front();
            waiting.push_back(std::move(ahead));
            ahead = {};
            if (found) {
                haveNext = true;
                break;
            }
        }
        const std::size_t count = current.Ys.size();
        const bool dropLast = haveNext && count > 0 && nextFirst - current.Ys.back() < kTolerance;
        for (std::size_t j = 0; j < count && !cancelled; ++j) {
            if (progress && progress->Cancelled()) cancelled = true;
            if (j + 1 == count) {
                if (!dropLast) nextBoundary(current.Ys[j], true, emptyCells());
                break;
            }
            bool empty = true;
            std::string cells = rowCells(current, j, empty);
            nextBoundary(current.Ys[j], empty, std::move(cells));
        }
        more = !waiting.empty();
        if (more) {
            current = std::move(waiting.front());
            waiting.pop_front();
        }
    }
    // The last boundary closes the last row; the empty row after it is never written.
    if (haveKept) emit(haveBoundary && !cancelled ? (emptyLines_ ? boundary : boundary - shift)
                                                  : keptTop);
    // Also when the rows stopped early or the last page's end was never reached.
    if (tableOpen) writeTableEnd();
    for (int i = 0; i < documentEnd_.Count(); ++i)
        WriteLine(documentEnd_.Strings(i));
    flushLines();
}

void TpgwHTMLExport::writeNavigator(TStream& out) {
    out_ = &out;
    TpgwReport* report = Report();
    const std::vector<std::string> values = {
        num(pageCounter_),
        URLEncode(report ? report->FileName() : std::string()),
        multipage_ ? "1" : "0",
        picsInSameFolder_
            ? SafeLinkTarget(ToURLPath(ChangeFileExt(ExtractFileName(FileName()), ".")))
            : std::string(),
        R"~(parent.location = "result?report=" + pgRepName + "&multipage=" + pgMultipage;)~",
        "parent.mainFrame.focus(); parent.mainFrame.print();",
        res("HTMLNavFirst"),
        res("HTMLNavPrev"),
        res("HTMLNavNext"),
        res("HTMLNavLast"),
        std::string(),
        res("HTMLNavTotal"),
    };
    std::string text;
    std::size_t next = 0;
    const std::size_t count = std::size(kNavigatorTemplate);
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 1) {
            text += R"~(<html><head><meta http-equiv="Content-Type" content="text/html; )~"
                    R"~(charset=utf-8">)~" +
                    std::string(kGenerator) + R"~(<title></title><style type="text/css"><!--)~";
        } else {
            text += fill(kNavigatorTemplate[i], values, next);
        }
        if (i + 1 < count) text += "\r\n";
    }
    out.Write(text.data(), static_cast<std::int64_t>(text.size()));
}

void TpgwHTMLExport::writeFrameSet(TStream& out) {
    out_ = &out;
    const std::string prefix = ToURLPath(FramePrefix());
    WriteLine(R"~(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Frameset//EN" )~"
              R"~("http://www.w3.org/TR/html4/frameset.dtd">)~");
    WriteLine("<html><head>");
    WriteLine("<title>" + markupSafe(title()) + "</title>");
    WriteLine(R"~(<meta http-equiv="Content-Type" content="text/html; charset=utf-8">)~");
    WriteLine(R"~(<script language="javascript" type="text/javascript"> var pgCurPage = 1;)~"
              "</script></head>");
    WriteLine(R"~(<frameset rows="32,*" cols="*">)~");
    WriteLine(R"~(<frame name="topFrame" src=")~" + linkAttribute(prefix + "nav.html") +
              R"~(" noresize scrolling="no">)~");
    WriteLine(R"~(<frame name="mainFrame" src=")~" +
              linkAttribute(prefix + (multipage_ ? "1.html" : "main.html")) + "\">");
    WriteLine("</frameset>");
    WriteLine("</html>");
    flushLines();
}

void RegisterHTMLExport() {
    RegisterClasses<TpgwHTMLExport>();
    RegisterExportFormat("html", [] {
        return std::make_unique<TpgwHTMLExport>(TpgwCustomExportFilter::UnlistedTag{});
    });
}
