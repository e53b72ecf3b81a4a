#include "export/pdf_export.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "engine/dialog_building.h"
#include "engine/draw_text.h"
#include "export/export_formats.h"
#include "export/export_utils.h"
#include "export/md5.h"
#include "export/overlay_pictures.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/pdf_font_face.h"
#include "platform/graphics/pen.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "report/compression.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/view.h"
#include "report/wide_strings.h"

namespace {

// Line width of the stroke that emboldens a face without a bold one, as a share of the font
// size. The screen draws such glyphs twice, a pixel apart; at 96 dpi this width weighs as much
// for captions and findings of about 12 points, a little more in a thin family, less in a heavy.
constexpr double kSyntheticBoldStroke = 0.02;

// Horizontal shear of the text matrix for italic text of a face without an italic one: the
// slant the screen's font engine gives such glyphs (about 12 degrees).
constexpr double kSyntheticItalicSlant = 0.2126;

// Memo text output holds it for a whole memo, after the text-drawing lock.
std::recursive_mutex& PDFLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Takes the text-drawing lock, then the export's; lets go of them in the same order, also when
// the memo's output fails.
class MemoLocks {
public:
    explicit MemoLocks(TpgwDrawText& text) : text_(text) {
        text_.Lock();
        try {
            PDFLock().lock();
        } catch (...) {
            text_.Unlock();
            throw;
        }
    }
    ~MemoLocks() {
        text_.Unlock();
        PDFLock().unlock();
    }
    MemoLocks(const MemoLocks&) = delete;
    MemoLocks& operator=(const MemoLocks&) = delete;

private:
    TpgwDrawText& text_;
};

std::string NewGuidText() {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uint8_t b[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t v = random();
        for (int k = 0; k < 8; ++k)
            b[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
    b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

TpgwPDFExport::GuidSource& Guids() {
    static TpgwPDFExport::GuidSource source;
    return source;
}

// zlib's fastest level: pages carry their pictures' JPEG data, which packs no further. In one
// call into a buffer large enough for the whole result; the bytes are those of the stream
// compressor, which feeds zlib in blocks.
std::string Deflate(std::string_view data) {
    z_stream z{};
    if (data.size() < (1u << 30) && deflateInit(&z, 1) == Z_OK) {
        std::string packed(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        const int done = deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        if (done == Z_STREAM_END) return packed;
    }
    TMemoryStream source;
    source.Write(data.data(), static_cast<std::int64_t>(data.size()));
    TMemoryStream packed;
    CompressStream(source, packed, TZCompressionLevel::zcFastest);
    return std::string(reinterpret_cast<const char*>(packed.Memory()),
                       static_cast<std::size_t>(packed.Size()));
}

// As Deflate, with the spans (offset, length) of data that are compressed already, a picture's
// JPEG bytes, put into stored blocks: deflating them took longer than encoding them and gained
// nothing. Falls back to Deflate should zlib refuse a step.
std::string DeflateStoring(std::string_view data,
                           const std::vector<std::pair<std::size_t, std::size_t>>& stored) {
    if (stored.empty()) return Deflate(data);
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return Deflate(data);
    struct PdfDeflateEnd {
        z_stream& z;
        ~PdfDeflateEnd() { deflateEnd(&z); }
    } end{z};
    std::string out;
    // Feeds part and drains what it yields; flush Z_FINISH ends the stream.
    const auto pump = [&](std::string_view part, int flush) {
        do {
            const std::size_t step = std::min<std::size_t>(part.size(), 1u << 30);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
            z.avail_in = static_cast<uInt>(step);
            part.remove_prefix(step);
            const int f = part.empty() ? flush : Z_NO_FLUSH;
            int rc;
            do {
                const std::size_t used = out.size();
                out.resize(used + std::max<std::size_t>(z.avail_in + z.avail_in / 64, 1u << 16));
                z.next_out = reinterpret_cast<Bytef*>(out.data() + used);
                z.avail_out = static_cast<uInt>(out.size() - used);
                rc = deflate(&z, f);
                out.resize(out.size() - z.avail_out);
                if (rc == Z_STREAM_ERROR) return false;
            } while (z.avail_out == 0 || z.avail_in > 0 || (f == Z_FINISH && rc != Z_STREAM_END));
        } while (!part.empty());
        return true;
    };
    std::size_t from = 0;
    for (const auto& [at, length] : stored) {
        if (at < from || at > data.size() || length > data.size() - at) return Deflate(data);
        if (!pump(data.substr(from, at - from), Z_BLOCK) ||
            deflateParams(&z, Z_NO_COMPRESSION, Z_DEFAULT_STRATEGY) != Z_OK ||
            !pump(data.substr(at, length), Z_BLOCK) ||
            deflateParams(&z, Z_BEST_SPEED, Z_DEFAULT_STRATEGY) != Z_OK)
            return Deflate(data);
        from = at + length;
    }
    if (!pump(data.substr(from), Z_FINISH)) return Deflate(data);
    return out;
}

std::string Hex4(unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        s[i] = kDigits[value & 15];
    return s;
}

// Positions and gaps are summed a few at a time (left + frame + gap): each is held to a range
// whose sums still fit an int; NaN counts as 0.
int Nearest(double v) {
    constexpr double kPdfCoordLimit = 1 << 28;
    if (!(v == v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -kPdfCoordLimit, kPdfCoordLimit)));
}

// A family name as a PDF name: delimiters, blanks, "#" and bytes outside printable ASCII
// (UTF-8 of a Chinese family name) as "#" and two digits.
std::string PdfName(std::string_view name) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7F ||
            std::string_view("#()%<>[]{}/").find(static_cast<char>(c)) != std::string_view::npos) {
            out += '#';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Six letters from the glyphs a subset holds, so that two subsets of one face differ.
std::string SubsetTag(const std::vector<std::uint16_t>& glyphs, std::string_view name) {
    std::string key(name);
    for (std::uint16_t g : glyphs) {
        key += static_cast<char>(g >> 8);
        key += static_cast<char>(g & 0xFF);
    }
    std::uint8_t digest[16];
    MD5Bytes(key.data(), key.size(), digest);
    std::string tag;
    for (int i = 0; i < 6; ++i)
        tag += static_cast<char>('A' + digest[i] % 26);
    return tag;
}

// A character spacing in ten-thousandths of a point, rounded towards the narrower: spread over a
// long line, hundredths would put the line's end a good fraction of a point off.
// The value written goes back in value.
std::string FineSpacing(double& value) {
    const auto n = static_cast<std::int64_t>(std::floor(value * 10000));
    value = static_cast<double>(n) / 10000;
    const std::uint64_t a =
        n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string frac = std::to_string(a % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    return (n < 0 ? "-" : "") + std::to_string(a / 10000) + "." + frac;
}

std::string Line(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts)
        s += p;
    return s;
}

} // namespace

// ---- dialog ------------------------------------------------------------------------------------

namespace {

constexpr int kTabWidth = 300;
constexpr int kTabGroupWidth = kTabWidth - 24;

TCheckBox* Check(TWinControl* parent, TComponent* owner, int left, int top, std::string_view key,
                 int width = 120) {
    auto* box = PlaceControl<TCheckBox>(parent, owner, left, top, width, 17);
    box->SetCaption(res(key));
    return box;
}

TEdit* LabelledEdit(TWinControl* parent, TComponent* owner, int top, std::string_view key) {
    PlaceLabel(parent, owner, 12, top + 3, res(key));
    return PlaceControl<TEdit>(parent, owner, 90, top, kTabGroupWidth - 102, 21);
}

TTabSheet* Sheet(TPageControl* control, TComponent* owner, std::string_view key) {
    auto* sheet = new TTabSheet(owner);
    sheet->SetPageControl(control);
    sheet->SetCaption(res(key));
    return sheet;
}

} // namespace

TpgwPDFExportDialog::TpgwPDFExportDialog(TComponent* owner)
    : TpgwExportDialog(owner, res("8700"), GetResources().GetTextById(8), 90) {
    // The common controls go onto the first tab; the form grows around the tabs.
    const int commonHeight = OpenCB->Top() + OpenCB->Height() + 8;
    PageControl1 = PlaceControl<TPageControl>(this, this, 4, 4, kTabWidth + 8, commonHeight + 30);
    ExportPage = Sheet(PageControl1, this, "107");
    for (TControl* c : {static_cast<TControl*>(GroupPageRange),
                        static_cast<TControl*>(GroupQuality), static_cast<TControl*>(OpenCB)})
        c->SetParent(ExportPage);
    CompressedCB = Check(GroupQuality, this, 12, 20, "8701");
    EmbeddedCB = Check(GroupQuality, this, 12, 42, "8702");
    PrintOptCB = Check(GroupQuality, this, 140, 20, "8703");
    OutlineCB = Check(GroupQuality, this, 140, 42, "8704");
    BackgrCB = Check(GroupQuality, this, 12, 64, "8705");

    InfoPage = Sheet(PageControl1, this, "8972");
    DocInfoGB = PlaceControl<TGroupBox>(InfoPage, this, 8, 4, kTabGroupWidth, 180);
    DocInfoGB->SetCaption(res("8971"));
    TitleE = LabelledEdit(DocInfoGB, this, 20, "8973");
    AuthorE = LabelledEdit(DocInfoGB, this, 46, "8974");
    SubjectE = LabelledEdit(DocInfoGB, this, 72, "8975");
    KeywordsE = LabelledEdit(DocInfoGB, this, 98, "8976");
    CreatorE = LabelledEdit(DocInfoGB, this, 124, "8977");
    ProducerE = LabelledEdit(DocInfoGB, this, 150, "8978");

    SecurityPage = Sheet(PageControl1, this, "8962");
    SecGB = PlaceControl<TGroupBox>(SecurityPage, this, 8, 4, kTabGroupWidth, 76);
    SecGB->SetCaption(res("8979"));
    OwnPassE = LabelledEdit(SecGB, this, 20, "8964");
    UserPassE = LabelledEdit(SecGB, this, 46, "8965");
    OwnPassE->SetPasswordChar('*');
    UserPassE->SetPasswordChar('*');
    PermGB = PlaceControl<TGroupBox>(SecurityPage, this, 8, 86, kTabGroupWidth, 110);
    PermGB->SetCaption(res("8980"));
    PrintCB = Check(PermGB, this, 12, 20, "8966", kTabGroupWidth - 24);
    ModCB = Check(PermGB, this, 12, 42, "8967", kTabGroupWidth - 24);
    CopyCB = Check(PermGB, this, 12, 64, "8968", kTabGroupWidth - 24);
    AnnotCB = Check(PermGB, this, 12, 86, "8969", kTabGroupWidth - 24);

    ViewerPage = Sheet(PageControl1, this, "8981");
    ViewerGB = PlaceControl<TGroupBox>(ViewerPage, this, 8, 4, kTabGroupWidth, 156);
    ViewerGB->SetCaption(res("8982"));
    HideToolbarCB = Check(ViewerGB, this, 12, 20, "8983", kTabGroupWidth - 24);
    HideMenubarCB = Check(ViewerGB, this, 12, 42, "8984", kTabGroupWidth - 24);
    HideWindowUICB = Check(ViewerGB, this, 12, 64, "8985", kTabGroupWidth - 24);
    FitWindowCB = Check(ViewerGB, this, 12, 86, "8986", kTabGroupWidth - 24);
    CenterWindowCB = Check(ViewerGB, this, 12, 108, "8987", kTabGroupWidth - 24);
    PrintScalingCB = Check(ViewerGB, this, 12, 130, "8988", kTabGroupWidth - 24);
    PageControl1->SetActivePage(ExportPage);

    const int buttonsTop = PageControl1->Top() + PageControl1->Height() + 8;
    OkB->SetTop(buttonsTop);
    CancelB->SetTop(buttonsTop);
    OkB->SetLeft(kTabWidth + 12 - 2 * 75 - 6);
    CancelB->SetLeft(kTabWidth + 12 - 75);
    SetClientWidth(kTabWidth + 16);
    SetClientHeight(buttonsTop + 25 + 8);
}

// ---- fonts -------------------------------------------------------------------------------------

TpgwPDFFont::TpgwPDFFont(const TFont& font, std::shared_ptr<const TPdfFontFace> face)
    : face_(std::move(face)) {
    font_.Assign(font);
}

TpgwPDFFont::~TpgwPDFFont() = default;

void TpgwPDFFont::AppendGlyphHex(std::string& hex, const TpgwPDFLineShape& line,
                                 std::size_t from, std::size_t to) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    hex.reserve(hex.size() + 4 * (to - from));
    for (std::size_t k = from; k < to; ++k) {
        const std::uint16_t g = line.Glyphs[k];
        if (g >= index_.size()) index_.resize(static_cast<std::size_t>(g) + 1, 0);
        std::uint32_t& at = index_[g];
        if (at == 0) {
            glyphs_.push_back(g);
            // The design advance, as the measurer lays text out: a kerned or contextual
            // advance of one use would misplace every other use of the glyph.
            advances_.push_back(face_->Advance1000(g));
            chars_.emplace_back(line.GlyphText(k));
            at = static_cast<std::uint32_t>(glyphs_.size());
        } else if (std::u16string& chars = chars_[at - 1]; chars.empty()) {
            // First seen inside a cluster another glyph spoke for; now it has text of its own.
            chars = line.GlyphText(k);
        }
        const char digits[4] = {kDigits[g >> 12], kDigits[(g >> 8) & 15], kDigits[(g >> 4) & 15],
                                kDigits[g & 15]};
        hex.append(digits, 4);
    }
}

std::string TpgwPDFFont::BaseFontName() const {
    std::string name = PdfName(font_.Name());
    const bool bold = font_.Style().Contains(fsBold);
    const bool italic = font_.Style().Contains(fsItalic);
    if (bold || italic) {
        name += ',';
        if (bold) name += "Bold";
        if (italic) name += "Italic";
    }
    return name;
}

// ---- filter ------------------------------------------------------------------------------------

TpgwPDFExport::TpgwPDFExport(TComponent* owner) : TpgwFileExportFilter(owner) {
    init();
}

TpgwPDFExport::TpgwPDFExport(UnlistedTag tag) : TpgwFileExportFilter(tag) {
    init();
}

TpgwPDFExport::~TpgwPDFExport() = default;

void TpgwPDFExport::init() {
    SetFileFilter(res("8707"));
    SetFileExtension(res("8708"));
    author_ = u"Pagewright";
    subject_ = u"Pagewright PDF export";
    // The host application's component name: ours has none.
    creator_.clear();
}

const TTypeInfo& TpgwPDFEncBitsType() {
    static const TTypeInfo& element =
        DefineEnumType("TpgwPDFEncBit", {"ePrint", "eModify", "eCopy", "eAnnot"});
    static const TTypeInfo& set = DefineSetType("TpgwPDFEncBits", element);
    return set;
}

void TpgwPDFExport::RegisterProperties(TClassBuilder<TpgwPDFExport>& b) {
    using F = TpgwPDFExport;
    b.Add("Compressed", &F::Compressed, &F::SetCompressed).Default(1);
    b.Add("EmbeddedFonts", &F::EmbeddedFonts, &F::SetEmbeddedFonts).Default(0);
    b.Add("PrintOptimized", &F::PrintOptimized, &F::SetPrintOptimized);
    b.Add("Outline", &F::Outline, &F::SetOutline);
    b.Add("Background", &F::Background, &F::SetBackground);
    b.Add("HTMLTags", &F::HTMLTags, &F::SetHTMLTags);
    b.Add("Author", TypeInfoWideString(), &F::Author, &F::SetAuthor);
    b.Add("Subject", TypeInfoWideString(), &F::Subject, &F::SetSubject);
    b.Add("Title", TypeInfoWideString(), &F::Title, &F::SetTitle);
    b.Add("Keywords", TypeInfoWideString(), &F::Keywords, &F::SetKeywords);
    b.Add("Creator", TypeInfoWideString(), &F::Creator, &F::SetCreator);
    b.Add("Producer", TypeInfoWideString(), &F::Producer, &F::SetProducer);
    b.Add("UserPassword", TypeInfoString(), &F::UserPassword, &F::SetUserPassword);
    b.Add("OwnerPassword", TypeInfoString(), &F::OwnerPassword, &F::SetOwnerPassword);
    b.Add(
        "ProtectionFlags", TpgwPDFEncBitsType(),
        [](F& f) { return static_cast<std::uint32_t>(f.ProtectionFlags()); },
        [](F& f, std::uint32_t v) { f.SetProtectionFlags(static_cast<TpgwPDFEncBits>(v & 0x0F)); });
    b.Add("HideToolbar", &F::HideToolbar, &F::SetHideToolbar);
    b.Add("HideMenubar", &F::HideMenubar, &F::SetHideMenubar);
    b.Add("HideWindowUI", &F::HideWindowUI, &F::SetHideWindowUI);
    b.Add("FitWindow", &F::FitWindow, &F::SetFitWindow);
    b.Add("CenterWindow", &F::CenterWindow, &F::SetCenterWindow);
    b.Add("PrintScaling", &F::PrintScaling, &F::SetPrintScaling);
}

std::string TpgwPDFExport::FilterCaption() const {
    return res("PDFexport");
}

TpgwPDFExport::GuidSource TpgwPDFExport::SetGuidSource(GuidSource source) {
    return std::exchange(Guids(), std::move(source));
}

std::string TpgwPDFExport::Num(double value) {
    // Hundredths in an integer, unless the value lies so close to half a hundredth (or is so
    // large) that the product's rounding could tip it: those take the exact conversion.
    const double hundredths = value * 100;
    if (std::fabs(hundredths) < 1e15) {
        const double below = std::floor(hundredths);
        if (std::fabs(hundredths - below - 0.5) > 1e-6) {
            const auto n = static_cast<std::int64_t>(std::nearbyint(hundredths));
            std::uint64_t a = static_cast<std::uint64_t>(n);
            if (n < 0) a = 0 - a;
            char buf[32];
            char* p = buf + sizeof buf;
            *--p = static_cast<char>('0' + a % 10);
            a /= 10;
            *--p = static_cast<char>('0' + a % 10);
            a /= 10;
            *--p = '.';
            do {
                *--p = static_cast<char>('0' + a % 10);
                a /= 10;
            } while (a != 0);
            if (n < 0) *--p = '-';
            return std::string(p, buf + sizeof buf);
        }
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    std::string s(buf, end);
    if (s == "-0.00") s = "0.00";
    return s;
}

std::string TpgwPDFExport::UnicodeHex(std::u16string_view text) {
    std::string hex = "FEFF";
    for (char16_t u : text)
        hex += Hex4(u);
    return hex;
}

std::string TpgwPDFExport::ColorToPdf(TColor color) {
    if (color == 0) return "0 0 0";
    if (color == 0xFFFFFF) return "1 1 1";
    if (color == cachedColor_) return cachedColorText_;
    const TColor rgb = ColorToRGB(color);
    cachedColor_ = color;
    cachedColorText_ = Num(GetRValue(rgb) / 255.0) + " " + Num(GetGValue(rgb) / 255.0) + " " +
                       Num(GetBValue(rgb) / 255.0);
    return cachedColorText_;
}

// ---- options -----------------------------------------------------------------------------------

int TpgwPDFExport::AskOptions() {
    if (title_.empty() && Report()) title_ = Utf8ToUtf16(Report()->ReportOptions()->Name());
    return TpgwFileExportFilter::AskOptions();
}

std::unique_ptr<TpgwExportDialog> TpgwPDFExport::CreateDialog() {
    return std::make_unique<TpgwPDFExportDialog>(nullptr);
}

void TpgwPDFExport::ShowOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwPDFExportDialog&>(dialog);
    const bool outlineVisible = !Report() || Report()->PreviewOptions()->OutlineVisible();
    outline_ = outlineVisible;
    d.OutlineCB->SetEnabled(outlineVisible);
    d.CompressedCB->SetChecked(compressed_);
    d.EmbeddedCB->SetChecked(embeddedFonts_);
    d.PrintOptCB->SetChecked(printOptimized_);
    d.OutlineCB->SetChecked(outline_);
    d.BackgrCB->SetChecked(background_);
    d.OwnPassE->SetText(ownerPassword_);
    d.UserPassE->SetText(userPassword_);
    d.PrintCB->SetChecked(protectionFlags_ & (1u << ePrint));
    d.ModCB->SetChecked(protectionFlags_ & (1u << eModify));
    d.CopyCB->SetChecked(protectionFlags_ & (1u << eCopy));
    d.AnnotCB->SetChecked(protectionFlags_ & (1u << eAnnot));
    d.TitleE->SetText(Utf16ToUtf8(title_));
    d.AuthorE->SetText(Utf16ToUtf8(author_));
    d.SubjectE->SetText(Utf16ToUtf8(subject_));
    d.KeywordsE->SetText(Utf16ToUtf8(keywords_));
    d.CreatorE->SetText(Utf16ToUtf8(creator_));
    d.ProducerE->SetText(Utf16ToUtf8(producer_));
    d.HideToolbarCB->SetChecked(hideToolbar_);
    d.HideMenubarCB->SetChecked(hideMenubar_);
    d.HideWindowUICB->SetChecked(hideWindowUI_);
    d.FitWindowCB->SetChecked(fitWindow_);
    d.CenterWindowCB->SetChecked(centerWindow_);
    d.PrintScalingCB->SetChecked(printScaling_);
}

void TpgwPDFExport::ReadOptions(TpgwExportDialog& dialog) {
    auto& d = static_cast<TpgwPDFExportDialog&>(dialog);
    ownerPassword_ = d.OwnPassE->Text();
    userPassword_ = d.UserPassE->Text();
    protectionFlags_ = static_cast<TpgwPDFEncBits>(
        (d.PrintCB->Checked() ? 1u << ePrint : 0u) | (d.ModCB->Checked() ? 1u << eModify : 0u) |
        (d.CopyCB->Checked() ? 1u << eCopy : 0u) | (d.AnnotCB->Checked() ? 1u << eAnnot : 0u));
    compressed_ = d.CompressedCB->Checked();
    embeddedFonts_ = d.EmbeddedCB->Checked();
    printOptimized_ = d.PrintOptCB->Checked();
    outline_ = d.OutlineCB->Checked();
    background_ = d.BackgrCB->Checked();
    title_ = Utf8ToUtf16(d.TitleE->Text());
    author_ = Utf8ToUtf16(d.AuthorE->Text());
    subject_ = Utf8ToUtf16(d.SubjectE->Text());
    keywords_ = Utf8ToUtf16(d.KeywordsE->Text());
    creator_ = Utf8ToUtf16(d.CreatorE->Text());
    producer_ = Utf8ToUtf16(d.ProducerE->Text());
    hideToolbar_ = d.HideToolbarCB->Checked();
    hideMenubar_ = d.HideMenubarCB->Checked();
    hideWindowUI_ = d.HideWindowUICB->Checked();
    fitWindow_ = d.FitWindowCB->Checked();
    centerWindow_ = d.CenterWindowCB->Checked();
    printScaling_ = d.PrintScalingCB->Checked();
}

// ---- file --------------------------------------------------------------------------------------

void TpgwPDFExport::clearWork() {
    offsets_.clear();
    pageObjects_.clear();
    pageFonts_.clear();
    documentFonts_.clear();
    content_.clear();
    contentPictures_.clear();
    pageXObjects_.clear();
    seeThrough_.clear();
    seeThroughViews_.clear();
    buffer_.clear();
    shapes_.clear();
    shapeBytes_ = 0;
}

void TpgwPDFExport::write(std::string_view bytes) {
    buffer_.append(bytes);
    position_ += static_cast<std::int64_t>(bytes.size());
    if (buffer_.size() >= (1u << 20)) {
        Output().Write(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
        buffer_.clear();
    }
}

int TpgwPDFExport::newObject() {
    offsets_.push_back(position_);
    return static_cast<int>(offsets_.size());
}

void TpgwPDFExport::beginObject(int n) {
    write(std::to_string(n) + " 0 obj\r\n");
}

std::string TpgwPDFExport::pdfString(std::string_view bytes, int object) const {
    if (!protected_) return Line({"(", EscapePDFString(bytes), ")"});
    return Line({"(", EscapePDFString(encryption_.Encrypt(bytes, object)), ")"});
}

std::string TpgwPDFExport::infoString(const std::u16string& text, int object) const {
    if (!protected_) return "<" + UnicodeHex(text) + ">";
    // The same text the unprotected file holds, so that Chinese survives encryption.
    std::string bytes = "\xFE\xFF";
    for (char16_t u : text) {
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
    }
    return pdfString(bytes, object);
}

bool TpgwPDFExport::OpenOutput() {
    if (!TpgwFileExportFilter::OpenOutput()) return false;
    // An export without its dialog (a tool's, a script's) names the document too.
    if (title_.empty() && Report()) title_ = Utf8ToUtf16(Report()->ReportOptions()->Name());
    protected_ = !ownerPassword_.empty() || !userPassword_.empty();
    clearWork();
    position_ = TargetStream() ? TargetStream()->Position() : 0;
    const std::string guid = Guids() ? Guids()() : NewGuidText();
    fileId_ = MD5Hex(guid);
    if (protected_) {
        // A user password alone opens the file as its owner too; the export keeps that choice.
        if (ownerPassword_.empty()) ownerPassword_ = userPassword_;
        encryption_ = TpgwPDFEncryption::Prepare(ownerPassword_, userPassword_,
                                                 PDFPermissionValue(protectionFlags_), fileId_);
    }
    write("%PDF-1.5\r\n");
    newObject(); // the page tree, written at the end
    return true;
}

void TpgwPDFExport::EnterPage(TpgwComponent* page, int) {
    pageWidth_ = pageHeight_ = marginX_ = marginY_ = 0;
    if (auto* p = dynamic_cast<TpgwReportPage*>(page)) {
        pageWidth_ = p->Width() * 0.75;
        pageHeight_ = p->Height() * 0.75;
        marginX_ = p->LeftMargin() * 0.05;
        marginY_ = p->TopMargin() * 0.05;
    }
    content_.clear();
    contentPictures_.clear();
    pageXObjects_.clear();
}

void TpgwPDFExport::WriteItem(TpgwComponent* object) {
    auto* view = dynamic_cast<TpgwView*>(object);
    if (view && (view->Printable() || ExportNotPrintable())) exportView(*view);
}

void TpgwPDFExport::writeStream(int n, const std::string& data, bool fontLengths,
                                const std::vector<std::pair<std::size_t, std::size_t>>* stored) {
    const std::string size = std::to_string(data.size());
    std::string body;
    if (compressed_) {
        body = stored ? DeflateStoring(data, *stored) : Deflate(data);
        const std::string packed = std::to_string(body.size());
        write(fontLengths ? Line({"<< /Length ", packed, "  /Filter /FlateDecode /Length1 ", size,
                                  " >>\r\n"})
                          : Line({"<< /Filter /FlateDecode /Length ", packed, " /Length1 ", size,
                                  " >>\r\n"}));
    } else {
        body = data;
        write(fontLengths ? Line({"<< /Length ", size, " /Length1 ", size, " >>\r\n"})
                          : Line({"<< /Length ", size, " >>\r\n"}));
    }
    if (protected_) body = encryption_.Encrypt(body, n);
    write("stream\r\n");
    write(body);
    if (compressed_) write("\r\n");
    write("endstream\r\n");
}

void TpgwPDFExport::LeavePage(TpgwComponent*, int) {
    const int n = newObject();
    beginObject(n);
    writeStream(n, content_, false, &contentPictures_);
    write("endobj\r\n");
    content_.clear();
    content_.shrink_to_fit();
    contentPictures_.clear();

    for (TpgwPDFFont* font : pageFonts_) {
        if (font->Numbered) continue;
        font->Type0Object = newObject();
        font->Numbered = true;
    }

    const int p = newObject();
    pageObjects_.push_back(p);
    std::string page = std::to_string(p) + " 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 1 0 R\r\n";
    page += Line({"/MediaBox [0 0 ", Num(pageWidth_), " ", Num(pageHeight_), " ]\r\n"});
    page += "/Resources <<\r\n/Font << ";
    for (TpgwPDFFont* font : pageFonts_)
        page += Line({font->ResourceName, " ", std::to_string(font->Type0Object), " 0 R "});
    page +=
        ">>\r\n/XObject <<\r\n" + pageXObjects_ + ">>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n";
    pageXObjects_.clear();
    page += Line({"/Contents ", std::to_string(n), " 0 R\r\n>>\r\nendobj\r\n"});
    write(page);
}

void TpgwPDFExport::EndOutput() {
    for (auto& font : documentFonts_)
        writeFont(*font);

    offsets_[0] = position_;
    std::string tree = "1 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [";
    for (int p : pageObjects_)
        tree += std::to_string(p) + " 0 R ";
    tree += "]\r\n/Count " + std::to_string(pageObjects_.size()) + "\r\n>>\r\nendobj\r\n";
    write(tree);

    const int info = newObject();
    const std::tm now = ExportTime();
    char date[80];
    std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d", now.tm_year + 1900,
                  now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    std::string text = std::to_string(info) + " 0 obj\r\n<<\r\n";
    text += "/Title " + infoString(title_, info) + "\r\n";
    text += "/Author " + infoString(author_, info) + "\r\n";
    text += "/Subject " + infoString(subject_, info) + "\r\n";
    text += "/Keywords " + infoString(keywords_, info) + "\r\n";
    text += "/Creator " + infoString(creator_, info) + "\r\n";
    text += "/Producer " + infoString(producer_, info) + "\r\n";
    const std::string dateText = pdfString(date, info);
    text += "/CreationDate " + dateText + "\r\n/ModDate " + dateText + "\r\n>>\r\nendobj\r\n";
    write(text);

    const int catalog = newObject();
    text = std::to_string(catalog) + " 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 1 0 R\r\n"
                                     "/PageMode /UseNone\r\n/ViewerPreferences <<\r\n";
    if (!title_.empty()) text += "/DisplayDocTitle true\r\n";
    if (hideToolbar_) text += "/HideToolbar true\r\n";
    if (hideMenubar_) text += "/HideMenubar true\r\n";
    if (hideWindowUI_) text += "/HideWindowUI true\r\n";
    if (fitWindow_) text += "/FitWindow true\r\n";
    if (centerWindow_) text += "/CenterWindow true\r\n";
    if (!printScaling_) text += "/PrintScaling /None\r\n";
    text += ">>\r\n>>\r\nendobj\r\n";
    write(text);

    const std::int64_t xref = position_;
    text = "xref\r\n0 " + std::to_string(offsets_.size() + 1) + "\r\n0000000000 65535 f\r\n";
    char entry[32];
    for (std::int64_t offset : offsets_) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n\r\n", static_cast<long long>(offset));
        text += entry;
    }
    text += "trailer\r\n<<\r\n/Size " + std::to_string(offsets_.size() + 1) + "\r\n";
    text +=
        "/Root " + std::to_string(catalog) + " 0 R\r\n/Info " + std::to_string(info) + " 0 R\r\n";
    text += "/ID [<" + fileId_ + "><" + fileId_ + ">]\r\n";
    if (protected_) text += encryption_.Dictionary();
    text += ">>\r\nstartxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n";
    write(text);
    Output().Write(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
    clearWork();
}

// ---- drawing -----------------------------------------------------------------------------------

void TpgwPDFExport::op(const std::string& line) {
    content_ += line;
    content_ += "\r\n";
}

bool TpgwPDFExport::hasTags(TpgwCustomMemoView& memo) const {
    return memo.AllowHTMLTags() && htmlTags_ &&
           memo.Memo()->Text().find(u'<') != std::u16string::npos;
}

void TpgwPDFExport::exportView(TpgwView& view) {
    if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(&view)) {
        if (memo->Rotation() == 0 &&
            (view.BrushStyle() == bsSolid || view.BrushStyle() == bsClear) && !hasTags(*memo)) {
            writeMemo(*memo);
            return;
        }
    }
    if (dynamic_cast<TpgwCustomLineView*>(&view)) {
        writeLine(view);
    } else if (auto* shape = dynamic_cast<TpgwShapeView*>(&view);
               shape && shape->Shape() == skRectangle) {
        writeRectangle(view);
    } else if (shape && (shape->Shape() == skDiagonal1 || shape->Shape() == skDiagonal2)) {
        writeDiagonal(view, shape->Shape() == skDiagonal1);
    } else if ((view.Name() != "_pagebackground" || background_) && view.Width() > 0 &&
               view.Height() > 0) {
        writeImage(view);
    }
}

namespace {

// The dash operator of a frame line, shape outline or line object: the screen's dashes of its
// one-pixel pens, in points, which it keeps at any width; empty for the styles drawn as solid
// lines.
std::string FrameDashes(TpgwFrameStyle style) {
    if (style == fsAltDot || style == fsSquare) return "[0.75 0.75] 0 d";
    const std::vector<int> pixels = StockPenDashes(FramePenStyle(style));
    if (pixels.empty()) return {};
    std::string dashes = "[";
    for (int v : pixels) {
        // Shortest and locale-free: "13.5", "2.25".
        char point[24];
        const auto end = std::to_chars(point, point + sizeof point, v * 0.75).ptr;
        if (dashes.size() > 1) dashes += ' ';
        dashes.append(point, end);
    }
    return dashes + "] 0 d";
}

} // namespace

void TpgwPDFExport::writeLine(TpgwView& view) {
    auto& line = static_cast<TpgwCustomLineView&>(view);
    const TpgwFrame& frame = *view.Frame();
    // A line without a colour draws nothing, its heads neither.
    if (frame.Color() == clNone) return;
    const double x1 = pdfX(view.AbsLeft()), y1 = pdfY(view.AbsTop());
    const double x2 = pdfX(view.AbsLeft() + view.Width()), y2 = pdfY(view.AbsTop() + view.Height());
    // A straight line is the one side of its frame the screen draws; a slanted one takes the
    // frame's style.
    const bool straight = view.Width() == 0 || view.Height() == 0;
    const TpgwFrameType side = std::fabs(view.Width()) <= std::fabs(view.Height()) ? ftLeft : ftTop;
    const TpgwFrameStyle style = straight ? frame.Line(side)->Style() : frame.Style();
    op(ColorToPdf(frame.Color()) + " RG");
    op(Num(frame.Width() * 0.75) + " w");
    if (straight && style == fsDouble) {
        // Two lines a frame width either side of it.
        const double p = frame.Width() * 0.75;
        const double dx = side == ftLeft ? p : 0, dy = side == ftLeft ? 0 : p;
        for (const double sign : {-1.0, 1.0}) {
            op(Num(x1 + sign * dx) + " " + Num(y1 + sign * dy) + " m");
            op(Num(x2 + sign * dx) + " " + Num(y2 + sign * dy) + " l");
            op("S");
        }
    } else {
        const std::string dashes = FrameDashes(style);
        if (!dashes.empty()) op(dashes);
        op(Num(x1) + " " + Num(y1) + " m");
        op(Num(x2) + " " + Num(y2) + " l");
        op("S");
        // Arrow heads are solid.
        if (!dashes.empty()) op("[] 0 d");
    }
    const double length = line.ArrowLength() * 0.75, width = line.ArrowWidth() * 0.75;
    if (line.ArrowStart())
        writeArrow(frame.Color(), x1, y1, x2, y2, length, width, line.ArrowSolid());
    if (line.ArrowEnd())
        writeArrow(frame.Color(), x2, y2, x1, y1, length, width, line.ArrowSolid());
}

void TpgwPDFExport::writeArrow(TColor color, double tx, double ty, double ex, double ey, double L,
                               double W, bool solid) {
    double bx, by;
    const auto outside = [](double v, double a, double b) {
        return (v > a && v > b) || (v < a && v < b);
    };
    double s = 0;
    if (tx != ex) {
        s = (ty - ey) / (tx - ex);
        const double k = (tx * ey - ty * ex) / (tx - ex);
        // (x - tx)^2 + (s x + k - ty)^2 = L^2
        const double a = 1 + s * s;
        const double b = -2 * tx + 2 * s * (k - ty);
        const double c = tx * tx + (k - ty) * (k - ty) - L * L;
        const double root = std::sqrt(std::max(0.0, b * b - 4 * a * c));
        const double larger = (-b + root) / (2 * a), smaller = (-b - root) / (2 * a);
        bx = outside(larger, tx, ex) ? smaller : larger;
        by = s * bx + k;
    } else {
        bx = tx;
        by = ty - L;
        if (outside(by, ty, ey)) by = ty + L;
    }
    double c1x, c1y, c2x, c2y;
    if (tx != ex && ty != ey) {
        const double theta = std::atan(s);
        c1x = bx + W * std::sin(theta);
        c1y = by - W * std::cos(theta);
        c2x = bx - W * std::sin(theta);
        c2y = by + W * std::cos(theta);
    } else if (ty == ey) {
        c1x = c2x = bx;
        c1y = by - W;
        c2y = by + W;
    } else {
        c1x = tx - W;
        c2x = tx + W;
        c1y = c2y = by;
    }
    op(Num(c1x) + " " + Num(c1y) + " m");
    op(Num(tx) + " " + Num(ty) + " l");
    op(Num(c2x) + " " + Num(c2y) + " l");
    if (solid) {
        op("1 j");
        op(ColorToPdf(color) + " rg");
        op("b");
    } else {
        op("S");
    }
}

void TpgwPDFExport::writeRectangle(TpgwView& view) {
    const TpgwFrame& frame = *view.Frame();
    // Without a frame colour the screen draws no outline, only the fill.
    if (frame.Color() == clNone) {
        if (view.Color() == clNone) return;
        op(ColorToPdf(view.Color()) + " rg");
        op(Num(pdfX(view.AbsLeft())) + " " + Num(pdfY(view.AbsTop() + view.Height())) + " ");
        op(Num(view.Width() * 0.75) + " " + Num(view.Height() * 0.75) + " re");
        op("f");
        return;
    }
    op(ColorToPdf(frame.Color()) + " RG");
    op(Num(frame.Width() * 0.75) + " w");
    op(ColorToPdf(view.Color()) + " rg");
    const std::string dashes = FrameDashes(frame.Style());
    if (!dashes.empty()) op(dashes);
    const auto rectangle = [&](double inset, const char* paint) {
        op(Num(pdfX(view.AbsLeft() + inset)) + " " +
           Num(pdfY(view.AbsTop() + view.Height() - inset)) + " ");
        op(Num((view.Width() - 2 * inset) * 0.75) + " " + Num((view.Height() - 2 * inset) * 0.75) +
           " re");
        op(paint);
    };
    rectangle(0, view.Color() == clNone ? "S" : "B");
    // A double outline is the rectangle again, two frame widths inside it.
    if (frame.Style() == fsDouble) rectangle(2 * frame.Width(), "S");
    if (!dashes.empty()) op("[] 0 d");
}

void TpgwPDFExport::writeDiagonal(TpgwView& view, bool first) {
    const TpgwFrame& frame = *view.Frame();
    if (frame.Color() == clNone) return;
    const double y1 = pdfY(view.AbsTop()), y2 = pdfY(view.AbsTop() + view.Height());
    op(ColorToPdf(frame.Color()) + " RG");
    op(Num(frame.Width() * 0.75) + " w");
    const std::string dashes = FrameDashes(frame.Style());
    if (!dashes.empty()) op(dashes);
    const auto diagonal = [&](double shift) {
        const double x1 = pdfX(view.AbsLeft() + shift);
        const double x2 = pdfX(view.AbsLeft() + shift + view.Width());
        op(Num(x1) + " " + Num(first ? y2 : y1) + " m");
        op(Num(x2) + " " + Num(first ? y1 : y2) + " l");
        op("S");
    };
    diagonal(0);
    // A double diagonal is the line again, two frame widths to the right.
    if (frame.Style() == fsDouble) diagonal(2 * frame.Width());
    if (!dashes.empty()) op("[] 0 d");
}

void TpgwPDFExport::writeImage(TpgwView& view) {
    TpgwFrame& frame = *view.Frame();
    // A shape's outline is drawn with the frame's width as its pen: it keeps it, and the
    // bitmap reaches half that width past the bounds, where the outer half of the pen lies.
    const bool isShape = dynamic_cast<TpgwShapeView*>(&view) != nullptr;
    const double frameWidth = isShape ? 0 : frame.Width();
    const double outlineMargin =
        isShape && frame.Color() != clNone ? std::floor(frame.Width() / 2) : 0;
    // The frame is written as vector lines; it stays out of the bitmap.
    if (frameWidth > 0) frame.SetWidth(0);
    struct RestoreWidth {
        TpgwFrame& frame;
        double width;
        ~RestoreWidth() {
            if (width > 0) frame.SetWidth(width);
        }
    } restore{frame, frameWidth};

    const bool memo = dynamic_cast<TpgwCustomMemoView*>(&view) != nullptr;
    const bool barcode = std::string_view(view.ClassName()) == "TpgwBarCodeView";
    double f = ((printOptimized_ || memo) && view.BrushStyle() < 2) ? 3 : 1;
    int a = 0;
    if (barcode && !printOptimized_) {
        f = 2;
        a = 2;
    }
    // The part of the view drawn: all of it, unless its bitmap would be beyond what the JPEG
    // encoder takes (or huge); then only what lies on the page.
    double left = view.AbsLeft() - outlineMargin, top = view.AbsTop() - outlineMargin;
    double w = view.Width() + 2 * outlineMargin, h = view.Height() + 2 * outlineMargin;
    int width = static_cast<int>(f) + Nearest(f * w);
    int height = static_cast<int>(f) + Nearest(f * h);
    constexpr int kPdfImageSide = 65500;
    constexpr double kPdfImagePixels = 64.0 * 1024 * 1024;
    const auto tooBig = [&] {
        return width > kPdfImageSide || height > kPdfImageSide ||
               static_cast<double>(width) * height > kPdfImagePixels;
    };
    bool drawn = true;
    if (tooBig()) {
        const double right = std::min(left + w, (pageWidth_ - marginX_) / 0.75);
        const double bottom = std::min(top + h, (pageHeight_ - marginY_) / 0.75);
        left = std::max(left, -marginX_ / 0.75);
        top = std::max(top, -marginY_ / 0.75);
        w = right - left;
        h = bottom - top;
        drawn = w > 0 && h > 0;
        if (drawn) {
            width = static_cast<int>(f) + Nearest(f * w);
            height = static_cast<int>(f) + Nearest(f * h);
            drawn = !tooBig();
        }
    }
    if (!drawn) {
        if (frameWidth > 0) frame.SetWidth(frameWidth);
        restore.width = 0;
        writeFrame(view, pdfX(view.AbsLeft()), pdfY(view.AbsTop()),
                   pdfX(view.AbsLeft() + view.Width()), pdfY(view.AbsTop() + view.Height()));
        return;
    }
    double offsetX = a - Nearest(left * f), offsetY = -Nearest(top * f);
    // A shape is drawn from its exact place: rounded from a whole pixel, its right and bottom
    // fall a pixel past the bitmap where left's fraction rounds up and the width's down, and
    // the outline's tip is cut.
    if (isShape) offsetX = a - left * f, offsetY = -top * f;
    const std::string placed = Num(w * 0.75) + " 0 0 " + Num(h * 0.75) + " " + Num(pdfX(left)) +
                               " " + Num(pdfY(top + h)) + " cm";

    // A memo with no fill of its own (a watermark turned across the rows) hides nothing it
    // does not paint.
    if (memo && view.Color() == clNone &&
        (view.BrushStyle() == bsSolid || view.BrushStyle() == bsClear)) {
        std::string drawnBy = AlikeDrawingKey(view);
        char place[160];
        std::snprintf(place, sizeof place, "\n%a %a %a %a %a %d %d %d", left, top, w, h, f, a,
                      width, height);
        drawnBy += place;
        int& known = seeThroughViews_[drawnBy];
        std::string name;
        if (known > 0) {
            name = pageImage(known);
        } else {
            TBitmap bitmap(width, height, pf24bit);
            view.Draw(bitmap.Canvas(), f, f, offsetX, offsetY);
            TBitmap onBlack(width, height, pf24bit);
            onBlack.Canvas().Brush().SetColor(clBlack);
            onBlack.Canvas().FillRect(TRect{0, 0, width, height});
            view.Draw(onBlack.Canvas(), f, f, offsetX, offsetY);
            name = writeSeeThroughImage(bitmap, onBlack);
            known = std::stoi(name.substr(3));
        }
        op("q");
        op(placed);
        op(name + " Do");
        op("Q");
        if (frameWidth > 0) frame.SetWidth(frameWidth);
        restore.width = 0;
        writeFrame(view, pdfX(view.AbsLeft()), pdfY(view.AbsTop()),
                   pdfX(view.AbsLeft() + view.Width()), pdfY(view.AbsTop() + view.Height()));
        return;
    }

    TBitmap bitmap(width, height, pf24bit);
    view.Draw(bitmap.Canvas(), f, f, offsetX, offsetY);
    const bool vector =
        dynamic_cast<TpgwCustomLineView*>(&view) || dynamic_cast<TpgwShapeView*>(&view);
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(barcode || vector ? 95 : 90);
    jpeg.Assign(bitmap);
    const std::vector<std::uint8_t> bytes = jpeg.SaveToBytes();

    op("q");
    op(placed);
    op("BI");
    op("/W " + std::to_string(width));
    op("/H " + std::to_string(height));
    op("/CS /RGB");
    op("/BPC 8");
    op("/I true");
    op("/F [/DCT]");
    op("ID");
    contentPictures_.emplace_back(content_.size(), bytes.size());
    content_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    content_ += "\r\n";
    op("EI");
    op("Q");

    if (frameWidth > 0) frame.SetWidth(frameWidth);
    restore.width = 0;
    writeFrame(view, pdfX(view.AbsLeft()), pdfY(view.AbsTop()), pdfX(view.AbsLeft() + view.Width()),
               pdfY(view.AbsTop() + view.Height()));
}

std::string TpgwPDFExport::writeSeeThroughImage(const TBitmap& onWhite, const TBitmap& onBlack) {
    const int width = std::min(onWhite.Width(), onBlack.Width());
    const int height = std::min(onWhite.Height(), onBlack.Height());
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::string colour(count * 3, '\0'), alpha(count, '\0');
    // Where nothing is painted the colour is that of the pixel before: long runs pack well.
    unsigned char last[3] = {0, 0, 0};
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* white = onWhite.ScanLine(y);
        const std::uint32_t* black = onBlack.ScanLine(y);
        for (int x = 0; x < width; ++x, ++i) {
            // Drawn over white and over black, a pixel differs by what shows through it.
            int opacity = 0;
            for (const int shift : {16, 8, 0})
                opacity = std::max(opacity, 255 - static_cast<int>((white[x] >> shift) & 0xFF) +
                                                static_cast<int>((black[x] >> shift) & 0xFF));
            opacity = std::clamp(opacity, 0, 255);
            if (opacity > 0) {
                for (int c = 0; c < 3; ++c) {
                    const int over = static_cast<int>((black[x] >> (16 - 8 * c)) & 0xFF);
                    last[c] = static_cast<unsigned char>(
                        std::min(255, (over * 255 + opacity / 2) / opacity));
                }
            }
            for (int c = 0; c < 3; ++c)
                colour[i * 3 + static_cast<std::size_t>(c)] = static_cast<char>(last[c]);
            alpha[i] = static_cast<char>(opacity);
        }
    }
    const std::string size = " /Width " + std::to_string(width) + " /Height " +
                             std::to_string(height) + " /BitsPerComponent 8";
    TpgwMD5 md5;
    for (const std::string_view part :
         {std::string_view(size), std::string_view(colour), std::string_view(alpha)})
        md5.Update(part.data(), part.size());
    md5.Finish();
    int& image = seeThrough_[DigestToHex(md5.Digest().data())];
    if (image > 0) return pageImage(image);
    const auto picture = [this](const std::string& dictionary, const std::string& data) {
        const int n = newObject();
        beginObject(n);
        std::string body = Deflate(data);
        if (protected_) body = encryption_.Encrypt(body, n);
        write("<< /Type /XObject /Subtype /Image" + dictionary + " /Filter /FlateDecode /Length " +
              std::to_string(body.size()) + " >>\r\nstream\r\n");
        write(body);
        write("\r\nendstream\r\nendobj\r\n");
        return n;
    };
    const int mask = picture(size + " /ColorSpace /DeviceGray", alpha);
    image =
        picture(size + " /ColorSpace /DeviceRGB /SMask " + std::to_string(mask) + " 0 R", colour);
    pageXObjects_ += "/Im" + std::to_string(image) + " " + std::to_string(image) + " 0 R ";
    return "/Im" + std::to_string(image);
}

std::string TpgwPDFExport::pageImage(int image) {
    const std::string name = "/Im" + std::to_string(image);
    const std::string entry = name + " " + std::to_string(image) + " 0 R ";
    if (pageXObjects_.find(entry) == std::string::npos) pageXObjects_ += entry;
    return name;
}

void TpgwPDFExport::writeFrame(TpgwView& view, double x1, double y1, double x2, double y2) {
    const TpgwFrame& frame = *view.Frame();
    const TpgwFrameTypes sides = frame.Typ();
    if (sides == 0 || frame.Color() == clNone) return;
    op(ColorToPdf(frame.Color()) + " RG");
    op(Num(frame.Width() * 0.75) + " w");
    // Dashed sides as the screen draws them. No state is saved around an object's operators,
    // so a dash pattern set here is cleared again before the next stroke of anything else.
    std::string dashes;
    const auto dashFor = [&](TpgwFrameType side) {
        const std::string want = FrameDashes(frame.Line(side)->Style());
        if (want != dashes) op(want.empty() ? "[] 0 d" : want);
        dashes = want;
    };
    const std::string X1 = Num(x1), Y1 = Num(y1), X2 = Num(x2), Y2 = Num(y2);
    const TpgwFrameStyle topStyle = frame.Line(ftTop)->Style();
    const bool oneStyle = frame.Line(ftRight)->Style() == topStyle &&
                          frame.Line(ftBottom)->Style() == topStyle &&
                          frame.Line(ftLeft)->Style() == topStyle;
    if ((sides & ftAll) == ftAll && oneStyle && topStyle != fsDouble) {
        dashFor(ftTop);
        op(X1 + " " + Y1 + " m");
        op(X2 + " " + Y1 + " l");
        op(X2 + " " + Y2 + " l");
        op(X1 + " " + Y2 + " l");
        op(X1 + " " + Y1 + " l");
        op("s");
    } else {
        const auto stroke = [&](double ax, double ay, double bx, double by) {
            op(Num(ax) + " " + Num(ay) + " m");
            op(Num(bx) + " " + Num(by) + " l");
            op("S");
        };
        // A side from a to b (left to right, top to bottom); out is the direction away from
        // the object.
        const auto segment = [&](TpgwFrameType side, double ax, double ay, double bx, double by,
                                 double outX, double outY) {
            if (!(sides & FrameSide(side))) return;
            dashFor(side);
            if (frame.Line(side)->Style() != fsDouble) {
                stroke(ax, ay, bx, by);
                return;
            }
            // Two lines a frame width either side of it; where a drawn side meets it the outer
            // line reaches that far past the corner and the inner one stops as short of it, so
            // that the lines of the two sides meet.
            const double p = frame.Width() * 0.75;
            const bool vertical = side == ftLeft || side == ftRight;
            const TpgwFrameType before = vertical ? ftTop : ftLeft;
            const TpgwFrameType after = vertical ? ftBottom : ftRight;
            const double atStart = (sides & FrameSide(before)) ? p : 0;
            const double atEnd = (sides & FrameSide(after)) ? p : 0;
            // Unit step along the side, from a to b.
            const double ux = vertical ? 0 : 1, uy = vertical ? (by < ay ? -1 : 1) : 0;
            for (const double sign : {1.0, -1.0}) {
                const double ox = sign * p * outX, oy = sign * p * outY;
                stroke(ax + ox - sign * atStart * ux, ay + oy - sign * atStart * uy,
                       bx + ox + sign * atEnd * ux, by + oy + sign * atEnd * uy);
            }
        };
        // PDF's y grows upwards: the top side lies out towards larger y.
        segment(ftTop, x1, y1, x2, y1, 0, 1);
        segment(ftRight, x2, y1, x2, y2, 1, 0);
        segment(ftBottom, x1, y2, x2, y2, 0, -1);
        segment(ftLeft, x1, y1, x1, y2, -1, 0);
    }
    if (!dashes.empty()) op("[] 0 d");
}

// ---- memo text ---------------------------------------------------------------------------------

TpgwPDFFont& TpgwPDFExport::findDocumentFont(const TFont& font, int which) {
    TFont key;
    key.Assign(font);
    std::shared_ptr<const TPdfFontFace> face;
    if (which != 0) {
        face =
            which == 1 ? TPdfFontFace::Fallback(font.Style()) : TPdfFontFace::Symbols(font.Style());
        key.SetName(face->FamilyName());
    } else if (font.Pitch() == kFontPitchFixed) {
        // The face the page was measured and drawn with.
        key.SetName(FontFaceName(font.Data()));
    }
    for (auto& f : documentFonts_)
        if (f->Font().Name() == key.Name() && f->Font().Style() == key.Style()) return *f;
    if (!face) face = TPdfFontFace::Get(key.Name(), font.Style());
    auto pdfFont = std::make_unique<TpgwPDFFont>(key, std::move(face));
    pdfFont->ResourceName = "/F" + std::to_string(documentFonts_.size());
    documentFonts_.push_back(std::move(pdfFont));
    return *documentFonts_.back();
}

int TpgwPDFExport::findPageFont(const TFont& font, int face) {
    TpgwPDFFont& f = findDocumentFont(font, face);
    for (std::size_t i = 0; i < pageFonts_.size(); ++i)
        if (pageFonts_[i] == &f) return static_cast<int>(i);
    pageFonts_.push_back(&f);
    return static_cast<int>(pageFonts_.size() - 1);
}

const TpgwPDFLineShape& TpgwPDFExport::shape(const TPdfFontFace& face, TFontStyles style,
                                             const std::u16string& line, bool rtl) {
    // Report texts repeat (names, dates, captions, page headers): each is shaped once a face.
    std::u16string key(sizeof(void*) / 2 + 2, u'\0');
    const auto address = reinterpret_cast<std::uintptr_t>(&face);
    for (std::size_t i = 0; i < sizeof(void*) / 2; ++i)
        key[i] = static_cast<char16_t>(address >> (16 * i));
    key[sizeof(void*) / 2] = static_cast<char16_t>(style.Bits());
    key[sizeof(void*) / 2 + 1] = rtl ? u'r' : u'l';
    key += line;
    auto it = shapes_.find(key);
    if (it != shapes_.end()) return it->second;

    TpgwPDFLineShape shaped;
    for (const TShapedRun& run : ShapePdfLine(face, TPdfFontFace::Fallback(style).get(), line, rtl,
                                              TPdfFontFace::Symbols(style).get())) {
        shaped.Glyphs.insert(shaped.Glyphs.end(), run.Glyphs.begin(), run.Glyphs.end());
        for (const std::u16string& text : run.Texts) {
            shaped.Text += text;
            shaped.TextEnds.push_back(static_cast<std::uint32_t>(shaped.Text.size()));
        }
        shaped.Runs.push_back({run.Face, static_cast<std::uint32_t>(shaped.Glyphs.size())});
    }
    // Unique texts (amounts, numbers) never come back: the cache is held to a few megabytes
    // however long the report.
    constexpr std::size_t kShapeCacheBytes = 4u << 20;
    const std::size_t bytes = 160 + 2 * key.size() + 6 * shaped.Glyphs.size() +
                              2 * shaped.Text.size() + 8 * shaped.Runs.size();
    if (shapeBytes_ + bytes > kShapeCacheBytes) {
        shapes_.clear();
        shapeBytes_ = 0;
    }
    shapeBytes_ += bytes;
    return shapes_.emplace(std::move(key), std::move(shaped)).first->second;
}

void TpgwPDFExport::writeMemo(TpgwCustomMemoView& memo) {
    const TpgwFrame& frame = *memo.Frame();
    const double W = memo.Width(), H = memo.Height(), AL = memo.AbsLeft(), AT = memo.AbsTop();
    const double FW = frame.Width();
    op("q");
    op(Num(pdfX(AL - FW)) + " " + Num(pdfY(AT + H + FW)) + " " + Num((2 * FW + W) * 0.75) + " " +
       Num((2 * FW + H) * 0.75) + " re");
    op("W");
    op("n");

    const double sw = frame.ShadowWidth();
    const double ws = W - sw, hs = H - sw;
    double x1 = pdfX(AL), y1 = pdfY(AT), x2 = pdfX(AL + W), y2 = pdfY(AT + H);
    double w = W * 0.75, h = H * 0.75;
    if (frame.DropShadow()) {
        x2 = pdfX(AL + ws);
        y2 = pdfY(AT + hs);
        w = ws * 0.75;
        h = hs * 0.75;
        const std::string sc = ColorToPdf(frame.ShadowColor());
        op(sc + " rg");
        op(sc + " RG");
        op(Num(pdfX(AL + ws)) + " " + Num(pdfY(AT + H)) + " " + Num(sw * 0.75) + " " +
           Num(hs * 0.75) + " re");
        op("B");
        op(Num(pdfX(AL + sw)) + " " + Num(pdfY(AT + H)) + " " + Num(ws * 0.75) + " " +
           Num(sw * 0.75) + " re");
        op("B");
    }

    TpgwDrawText& dt = SharedDrawText();
    MemoLocks locks(dt);

    TFont font;
    font.Assign(*memo.Font());
    TColor fill = memo.Color();
    if (TpgwHighlight* highlight = memo.Highlight();
        highlight && highlight->Active() && highlight->Font()) {
        font.Assign(*highlight->Font());
        fill = highlight->Color();
    }

    dt.SetFont(font);
    dt.SetOptions(true, memo.AllowHTMLTags(), memo.RTLReading(), memo.WordBreak(), memo.Clipped(),
                  memo.Wysiwyg(), memo.Rotation());
    dt.SetSpacing(memo.ParagraphGap(), memo.CharSpacing(), memo.LineSpacing());
    // The text's rectangle as the screen lays it out: a double side is as wide as both its
    // lines, and a shadow takes its width off the right and the bottom. With the frame's width
    // alone a line wrapped where the screen had none, words ran over a double side's inner
    // line, and a line the screen hides past the box's foot printed.
    int left = Nearest(AL), top = Nearest(AT);
    int right = Nearest(AL + W), bottom = Nearest(AT + H);
    if (frame.DropShadow()) {
        right -= Nearest(sw);
        bottom -= Nearest(sw);
    }
    const TpgwFrameTypes sides = frame.Typ();
    const auto side = [&frame, FW](TpgwFrameType s) {
        return frame.Line(s)->Style() == fsDouble ? 3 * FW : FW;
    };
    if (sides & FrameSide(ftLeft)) left += Nearest((side(ftLeft) - 1) / 2);
    if (sides & FrameSide(ftTop)) top += Nearest((side(ftTop) - 1) / 2);
    if (sides & FrameSide(ftRight)) right -= Nearest(side(ftRight) / 2);
    if (sides & FrameSide(ftBottom)) bottom -= Nearest(side(ftBottom) / 2);
    const TRect rect{left + Nearest(memo.GapX()), top + Nearest(memo.GapY()),
                     right - Nearest(memo.GapX()) + 1, bottom - Nearest(memo.GapY()) + 1};
    dt.SetDimensions(rect, rect, 1, 1, 1);
    dt.SetText(*memo.Memo());
    const double lh = dt.LineHeight();

    if (fill != clNone) {
        op(ColorToPdf(fill) + " rg");
        op(Num(x1) + " " + Num(y2) + " " + Num(w) + " " + Num(h) + " re");
        op("f");
    }
    writeFrame(memo, x1, y1, x2, y2);
    if (memo.Underlines() && lh > 0) {
        const int count = static_cast<int>(H / lh);
        for (int i = 1; i <= count; ++i) {
            const std::string y = Num(pdfY(AT + memo.GapY() + 1 + i * lh));
            op(ColorToPdf(frame.Color()) + " RG");
            op(Num(FW * 0.75) + " w");
            op(Num(x1) + " " + y + " m");
            op(Num(x2) + " " + y + " l");
            op("S");
        }
    }

    std::vector<std::u16string> lines;
    lines.reserve(static_cast<std::size_t>(dt.WrappedLineCount()));
    for (int i = 0; i < dt.WrappedLineCount(); ++i)
        lines.push_back(dt.WrappedLine(i));
    if (!lines.empty()) {
        const int primary = findPageFont(font, 0);
        TpgwPDFFont& primaryFont = *pageFonts_[static_cast<std::size_t>(primary)];
        const int s = std::clamp(font.Size(), -TpgwDrawText::kMaxFontPoints,
                                 TpgwDrawText::kMaxFontPoints);
        const std::string size = " " + std::to_string(s) + " Tf";
        op(primaryFont.ResourceName + size);
        const std::string textColor = ColorToPdf(font.Color() == clNone ? TColor(0) : font.Color());
        op(textColor + " rg");
        // A family without a bold face (the CJK ones) is emboldened as the screen does it:
        // the glyphs are filled and stroked in the text colour. The embedded face is the
        // regular one, so the ",Bold" in its name alone would leave the text regular.
        bool stroking = false, strokeSet = false;
        const auto emboldenFor = [&](const TpgwPDFFont& f) {
            const bool want = f.Face().SyntheticBold();
            if (want && !strokeSet) {
                op(textColor + " RG");
                op(Num(s * kSyntheticBoldStroke) + " w");
                strokeSet = true;
            }
            if (want != stroking) op(want ? "2 Tr" : "0 Tr");
            stroking = want;
        };
        const double cs = memo.CharSpacing() * 0.75;
        if (cs != 0) op(Num(cs) + " Tc");
        dt.SetSpacing(0, memo.CharSpacing(), memo.LineSpacing());

        const bool underline = font.Style().Contains(fsUnderline);
        const bool strikeOut = font.Style().Contains(fsStrikeOut);
        const TpgwHAlign align = memo.HAlign();
        const int n = static_cast<int>(lines.size());
        const auto measure = [&dt](const std::u16string& line) {
            dt.SetText(std::vector<std::u16string>{line});
            return dt.CalcWidth();
        };
        for (int i = 0; i < n; ++i) {
            const std::u16string& line = lines[static_cast<std::size_t>(i)];
            if (line.empty()) continue;
            const double availH = hs - 2 * memo.GapY();
            const double baseY = AT + memo.GapY() - s * 0.1;
            double ys = baseY + (i + 1) * lh;
            if (memo.VAlign() == vaBottom) ys = availH + baseY - (n - i - 1) * lh;
            if (memo.VAlign() == vaCenter) ys = baseY + (availH - n * lh) / 2 + (i + 1) * lh;
            // The clip hides a line more than half out of the text's rectangle; written all
            // the same, it would be found by text extraction, search and copying, over the
            // band below or above the memo.
            // Which lines those are is the screen's reckoning, the lines one pitch apart from
            // the rectangle's top, foot or middle, as the other exports leave them out: a line
            // the screen shows was lost here, one it hides was half drawn.
            const double extent = rect.Bottom - rect.Top;
            const double first = memo.VAlign() == vaBottom   ? extent - n * lh
                                 : memo.VAlign() == vaCenter ? (extent - n * lh) / 2
                                                             : 0;
            const double middle = first + (i + 0.5) * lh;
            if (lh > 0 && (middle < 0 || middle > extent)) continue;
            const double pg = i == 0 ? memo.ParagraphGap() : 0;
            const double avail = ws - 2 * memo.GapX() - pg;
            const double base = s * 0.01 + AL + memo.GapX() + memo.GapX() / 2 + pg;
            const double lw = measure(line);
            double xs = base;
            if (align == haCenter) xs = base + (avail - lw) / 2;
            if (align == haRight) xs = base + avail - lw;
            const double x = pdfX(xs) + (align == haRight ? cs : 0);
            const double y = pdfY(ys);

            // A line is drawn at its glyphs' exact advances, while the layout measured it in
            // whole pixels of its own: a line wider here than there would run past its memo's
            // text area and frame. Such a line gives the excess back between its glyphs, so
            // that it ends where the layout (and the underline, and an alignment) puts it.
            const TpgwPDFLineShape& shaped =
                shape(primaryFont.Face(), font.Style(), line, memo.RTLReading());
            std::vector<TpgwPDFFont*> runFonts;
            runFonts.reserve(shaped.Runs.size());
            double natural = 0;
            {
                std::size_t k = 0;
                for (const TpgwPDFLineShape::Run& run : shaped.Runs) {
                    TpgwPDFFont* f =
                        run.Face == 0
                            ? &primaryFont
                            : pageFonts_[static_cast<std::size_t>(findPageFont(font, run.Face))];
                    runFonts.push_back(f);
                    for (; k < run.End; ++k)
                        natural += f->Face().Advance1000(shaped.Glyphs[k]) * s / 1000.0 + cs;
                }
            }
            double tc = cs;
            std::string spacing;
            if (const double excess = natural - lw * 0.75;
                excess > 0.001 && !shaped.Glyphs.empty()) {
                tc = cs - excess / static_cast<double>(shaped.Glyphs.size());
                spacing = FineSpacing(tc);
                op(spacing + " Tc");
            }

            op("BT");
            // A face without an italic one is slanted through the text matrix. The matrix is
            // set anew where a run of the other kind starts, at the advance of the glyphs
            // before it, so that only the glyphs that need it lean.
            bool slanted = primaryFont.Face().SyntheticItalic();
            if (slanted)
                op("1 0 " + Num(kSyntheticItalicSlant) + " 1 " + Num(x) + " " + Num(y) + " Tm");
            else
                op(Num(x) + " " + Num(y) + " Td");
            double advanced = 0;
            emboldenFor(primaryFont);
            // A line is shaped in the memo's face; characters it lacks come from the CJK
            // fallback face or the symbol face, each a font of its own switched inside the
            // text object.
            TpgwPDFFont* current = &primaryFont;
            std::string hex;
            std::size_t from = 0;
            for (std::size_t r = 0; r < shaped.Runs.size(); ++r) {
                const TpgwPDFLineShape::Run& run = shaped.Runs[r];
                TpgwPDFFont* target = runFonts[r];
                if (target != current) {
                    if (!hex.empty()) op("<" + hex + "> Tj");
                    hex.clear();
                    op(target->ResourceName + size);
                    emboldenFor(*target);
                    if (const bool want = target->Face().SyntheticItalic(); want != slanted) {
                        op("1 0 " + (want ? Num(kSyntheticItalicSlant) : std::string("0")) +
                           " 1 " + Num(x + advanced) + " " + Num(y) + " Tm");
                        slanted = want;
                    }
                    current = target;
                }
                for (std::size_t k = from; k < run.End; ++k)
                    advanced += target->Face().Advance1000(shaped.Glyphs[k]) * s / 1000.0 + tc;
                target->AppendGlyphHex(hex, shaped, from, run.End);
                from = run.End;
            }
            op("<" + hex + "> Tj");
            if (current != &primaryFont) op(primaryFont.ResourceName + size);
            op("ET");
            if (!spacing.empty()) op(Num(cs) + " Tc");

            if (underline) {
                const double u = s * 0.12;
                op(ColorToPdf(font.Color() == clNone ? TColor(0) : font.Color()) + " RG");
                op(Num(s * 0.08) + " w");
                op(Num(x) + " " + Num(y - u) + " m");
                op(Num(x + lw * 0.75) + " " + Num(y - u) + " l");
                op("S");
                strokeSet = false;
            }
            // The bar is the screen's: where and how thick the memo's face puts it.
            if (strikeOut) {
                const TOutlineMetrics& fm = primaryFont.Face().Metrics();
                const double t = std::max(1, fm.StrikeoutSize) * s / 1000.0;
                const double at = y + fm.StrikeoutPosition * s / 1000.0;
                op(ColorToPdf(font.Color() == clNone ? TColor(0) : font.Color()) + " RG");
                op(Num(t) + " w");
                op(Num(x) + " " + Num(at) + " m");
                op(Num(x + lw * 0.75) + " " + Num(at) + " l");
                op("S");
                strokeSet = false;
            }
        }
    }
    op("Q");
}

void TpgwPDFExport::writeFont(TpgwPDFFont& font) {
    const TPdfFontFace& face = font.Face();
    std::string name = font.BaseFontName();

    // A viewer without this very face would show other glyphs for these ids: the face always
    // goes into the file, the used glyphs alone unless the whole face is asked for.
    std::string program;
    std::vector<std::uint16_t> newIds;
    bool subset = false;
    if (face.Valid()) {
        if (!embeddedFonts_) {
            std::vector<std::uint16_t> glyphs = font.Glyphs();
            program = face.Subset(glyphs, newIds);
            subset = !program.empty() && newIds.size() == glyphs.size();
            if (subset) name = SubsetTag(glyphs, name) + "+" + name;
        }
        if (!subset) program = face.FaceBytes();
    }
    int ff = 0;
    if (!program.empty()) {
        ff = newObject();
        beginObject(ff);
        writeStream(ff, program, true);
        write("endobj\r\n");
    }
    program.clear();
    program.shrink_to_fit();
    int map = 0;
    if (subset) {
        // The CIDs in the text are the face's glyph ids; the subset numbers its glyphs anew.
        std::uint16_t highest = 0;
        for (std::uint16_t g : font.Glyphs())
            highest = std::max(highest, g);
        std::string bytes(2 * (static_cast<std::size_t>(highest) + 1), '\0');
        for (std::size_t k = 0; k < newIds.size(); ++k) {
            const std::size_t at = 2 * static_cast<std::size_t>(font.Glyphs()[k]);
            bytes[at] = static_cast<char>(newIds[k] >> 8);
            bytes[at + 1] = static_cast<char>(newIds[k] & 0xFF);
        }
        map = newObject();
        beginObject(map);
        writeStream(map, bytes, true);
        write("endobj\r\n");
    }

    const TOutlineMetrics& m = face.Metrics();
    const int fd = newObject();
    std::string text = std::to_string(fd) + " 0 obj\r\n<<\r\n/Type /FontDescriptor\r\n";
    text += "/FontName /" + name + "\r\n/FontFamily /" + name + "\r\n/Flags 32\r\n";
    text += "/FontBBox [" + std::to_string(m.BBoxLeft) + " " + std::to_string(m.BBoxBottom) + " " +
            std::to_string(m.BBoxRight) + " " + std::to_string(m.BBoxTop) + " ]\r\n";
    text += "/ItalicAngle " + std::to_string(m.ItalicAngle) + "\r\n";
    text += "/Ascent " + std::to_string(m.Ascent) + "\r\n";
    text += "/Descent " + std::to_string(m.Descent) + "\r\n";
    text += "/Leading " + std::to_string(m.InternalLeading) + "\r\n";
    text += "/CapHeight " + std::to_string(m.CellHeight) + "\r\n";
    const double stem = m.Weight / 65.0;
    text += "/StemV " + std::to_string(Nearest(stem * stem) + 50) + "\r\n";
    text += "/AvgWidth " + std::to_string(m.AvgCharWidth) + "\r\n";
    text += "/MaxWidth " + std::to_string(m.MaxCharWidth) + "\r\n";
    text += "/MissingWidth " + std::to_string(m.AvgCharWidth) + "\r\n";
    if (ff) text += "/FontFile2 " + std::to_string(ff) + " 0 R\r\n";
    text += ">>\r\nendobj\r\n";
    write(text);

    const int tu = newObject();
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n"
        "<< /Registry (Adobe)\r\n/Ordering (UCS)\r\n/Ordering (Identity)\r\n/Supplement 0\r\n"
        ">> def\r\n";
    std::string cmapName = name;
    std::replace(cmapName.begin(), cmapName.end(), ',', '+');
    cmap += "/CMapName /" + cmapName +
            " def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n"
            "<0000> <FFFF>\r\nendcodespacerange\r\n";
    std::string chars;
    int mapped = 0;
    for (std::size_t k = 0; k < font.Glyphs().size(); ++k) {
        // A further glyph of a cluster (a mark its base glyph spoke for) stands for nothing of
        // its own; mapping it would add a character to copied text.
        const std::u16string& value = font.Chars()[k];
        if (value.empty()) continue;
        chars += "<" + Hex4(font.Glyphs()[k]) + "> <";
        for (char16_t u : value)
            chars += Hex4(u);
        chars += ">\r\n";
        ++mapped;
    }
    cmap += std::to_string(mapped) + " beginbfchar\r\n" + chars;
    cmap += "endbfchar\r\nendcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\n"
            "end\r\n";
    beginObject(tu);
    writeStream(tu, cmap, true);
    write("endobj\r\n");

    const int si = newObject();
    write(std::to_string(si) + " 0 obj\r\n<<\r\n/Registry " + pdfString("Adobe", si) +
          " /Ordering " + pdfString("Identity", si) + " /Supplement 0\r\n>>\r\nendobj\r\n");

    const int df = newObject();
    text = std::to_string(df) + " 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /CIDFontType2\r\n";
    text += "/BaseFont /" + name + "\r\n";
    text += "/CIDSystemInfo " + std::to_string(si) + " 0 R\r\n";
    text += "/FontDescriptor " + std::to_string(fd) + " 0 R\r\n";
    if (map) text += "/CIDToGIDMap " + std::to_string(map) + " 0 R\r\n";
    text += "/W [ ";
    for (std::size_t k = 0; k < font.Glyphs().size(); ++k)
        text += std::to_string(font.Glyphs()[k]) + " [" + std::to_string(font.Advances()[k]) + "] ";
    text += "]\r\n>>\r\nendobj\r\n";
    write(text);

    if (!font.Numbered) {
        font.Type0Object = newObject();
        font.Numbered = true;
    }
    offsets_[static_cast<std::size_t>(font.Type0Object - 1)] = position_;
    text = std::to_string(font.Type0Object) + " 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type0\r\n";
    text += "/BaseFont /" + name + "\r\n/Encoding /Identity-H\r\n";
    text += "/DescendantFonts [" + std::to_string(df) + " 0 R]\r\n";
    text += "/ToUnicode " + std::to_string(tu) + " 0 R\r\n>>\r\nendobj\r\n";
    write(text);
}

void RegisterPDFExport() {
    PDFLock(); // made before any export thread can race to make it
    RegisterClasses<TpgwPDFExport>();
    RegisterExportFormat("pdf", [] {
        return std::make_unique<TpgwPDFExport>(TpgwCustomExportFilter::UnlistedTag{});
    });
}
