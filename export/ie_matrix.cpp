// Collecting objects into the layout matrix: styles, the kinds of exported objects, boundaries
// and page ends. The grid itself is built in ie_matrix_grid.cpp.

#include "export/ie_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/preview_pages.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "report/utils.h"

namespace {

// How far back a new boundary is compared with the list: enough for the edges of one object and
// its neighbours, while adding stays linear; Prepare merges what is left.
constexpr std::size_t kDuplicateWindow = 100;

double finiteOrZero(double value) {
    return std::isfinite(value) ? value : 0;
}

// The largest side the picture encoders take (JPEG's is the smallest), and a bound on the pixels
// of one picture drawn in memory.
constexpr double kMatrixPictureSide = 65500;
constexpr double kMatrixPicturePixels = 64.0 * 1024 * 1024;

bool pictureTooLarge(double width, double height) {
    return width + 1 > kMatrixPictureSide || height + 1 > kMatrixPictureSide ||
           (width + 1) * (height + 1) > kMatrixPicturePixels;
}

// How far a shape's outline reaches past its box: our page centres the pen on the box's edges.
int penPastBox(TpgwView& shape) {
    const TpgwFrame* frame = shape.Frame();
    if (frame->Color() == clNone || !(frame->Width() > 0)) return 0;
    return std::max(1, RoundToPixel(frame->Width()) / 2);
}

std::size_t styleHash(const TpgwIEMStyle& s) {
    std::size_t h = std::hash<std::string>{}(s.Font.Name());
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(s.Font.Size()));
    mix(static_cast<std::size_t>(s.Font.Color()));
    mix(s.Font.Style().Bits());
    mix(static_cast<std::size_t>(s.Color));
    mix(s.FrameSides);
    mix(static_cast<std::size_t>(s.Charset));
    return h;
}

// Text of a font with the OEM charset goes through the OEM and ANSI code pages. A character
// those cannot hold would empty the whole text, so such text stays as it is.
void convertOemText(TWideStrings& memo) {
    const std::u16string text = memo.Text();
    if (text.empty()) return;
    const std::string oem = WideToAnsi(text, OEM_CHARSET, 0);
    if (oem.empty()) return;
    const std::u16string wide = AnsiToWide(OemToAnsi(oem), DEFAULT_CHARSET, 0);
    if (!wide.empty()) memo.SetText(wide);
}

// The page records of the temporary file: plain values as their bytes, texts with their length.
template <class T>
void spoolPut(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void spoolPutText(std::string& out, std::string_view text) {
    spoolPut(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

void spoolPutText(std::string& out, std::u16string_view text) {
    spoolPut(out, static_cast<std::uint32_t>(text.size()));
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

class SpoolRecordReader {
public:
    explicit SpoolRecordReader(const std::string& bytes) : bytes_(bytes) {}
    template <class T>
    T Get() {
        T value;
        take(&value, sizeof value);
        return value;
    }
    std::string Text() {
        std::string text(Get<std::uint32_t>(), '\0');
        take(text.data(), text.size());
        return text;
    }
    std::u16string WideText() {
        std::u16string text(Get<std::uint32_t>(), u'\0');
        take(text.data(), text.size() * sizeof(char16_t));
        return text;
    }

private:
    void take(void* to, std::size_t size) {
        if (size > bytes_.size() - at_) throw EReadError("The layout's page file is damaged");
        std::memcpy(to, bytes_.data() + at_, size);
        at_ += size;
    }
    const std::string& bytes_;
    std::size_t at_ = 0;
};

enum SpoolObjectFlag : std::uint16_t {
    kSpoolText = 1,
    kSpoolRich = 2,
    kSpoolRTL = 4,
    kSpoolFooter = 8,
    kSpoolHeader = 16,
    kSpoolTags = 32,
    kSpoolOneLine = 64,
    kSpoolLinesKept = 128,
    kSpoolCutAcross = 256,
    kSpoolWholeText = 512,
    kSpoolShape = 1024
};

// Puts a view's frame back as it was, every side's own width included.
class FrameRestorer {
public:
    explicit FrameRestorer(TpgwFrame* frame) : frame_(frame) { saved_.Assign(frame); }
    ~FrameRestorer() { frame_->Assign(&saved_); }
    FrameRestorer(const FrameRestorer&) = delete;
    FrameRestorer& operator=(const FrameRestorer&) = delete;

private:
    TpgwFrame* frame_;
    TpgwFrame saved_;
};

// The style of the frame's drawn sides when they share one (a frame whose bottom line alone
// is dashed is dashed there); else the frame's own. A cell has one style for its borders.
TpgwFrameStyle drawnSidesStyle(const TpgwFrame& frame, TpgwFrameTypes sides) {
    bool found = false;
    TpgwFrameStyle common = frame.Style();
    for (const TpgwFrameType side : {ftLeft, ftRight, ftTop, ftBottom}) {
        if (!HasFrameSide(sides, side)) continue;
        const TpgwFrameStyle style = frame.Line(side)->Style();
        if (found && style != common) return frame.Style();
        common = style;
        found = true;
    }
    return common;
}

constexpr TpgwFrameType kSides[] = {ftLeft, ftRight, ftTop, ftBottom};

} // namespace

// ---- records -----------------------------------------------------------------------------------

TpgwIEMStyle::TpgwIEMStyle() = default;

TpgwIEMStyle::TpgwIEMStyle(const TpgwIEMStyle& other) {
    *this = other;
}

TpgwIEMStyle& TpgwIEMStyle::operator=(const TpgwIEMStyle& other) {
    if (this == &other) return *this;
    Font.Assign(other.Font);
    LineSpacing = other.LineSpacing;
    VAlign = other.VAlign;
    HAlign = other.HAlign;
    FrameSides = other.FrameSides;
    FrameWidth = other.FrameWidth;
    FrameColor = other.FrameColor;
    FrameStyle = other.FrameStyle;
    Color = other.Color;
    Rotation = other.Rotation;
    BrushStyle = other.BrushStyle;
    ParagraphGap = other.ParagraphGap;
    GapX = other.GapX;
    GapY = other.GapY;
    CharSpacing = other.CharSpacing;
    WordBreak = other.WordBreak;
    Charset = other.Charset;
    DisplayFormat.Assign(&other.DisplayFormat);
    OwnSides = other.OwnSides;
    std::copy(std::begin(other.sideLines_), std::end(other.sideLines_), sideLines_);
    return *this;
}

TpgwIEMLine TpgwIEMStyle::Line(TpgwFrameType side) const {
    if (HasFrameSide(OwnSides & FrameSides, side)) return sideLines_[side];
    return TpgwIEMLine{FrameWidth, FrameColor, FrameStyle};
}

void TpgwIEMStyle::SetLine(TpgwFrameType side, const TpgwIEMLine& line) {
    FrameSides |= FrameSide(side);
    if (line == TpgwIEMLine{FrameWidth, FrameColor, FrameStyle}) {
        OwnSides &= static_cast<TpgwFrameTypes>(~FrameSide(side));
        return;
    }
    OwnSides |= FrameSide(side);
    sideLines_[side] = line;
}

TpgwIEMStyle::~TpgwIEMStyle() = default;

bool TpgwIEMStyle::SameAs(const TpgwIEMStyle& o) const {
    return Font.Size() == o.Font.Size() && HAlign == o.HAlign && VAlign == o.VAlign &&
           Font.Color() == o.Font.Color() && Font.Name() == o.Font.Name() &&
           Font.Style() == o.Font.Style() && FrameSides == o.FrameSides &&
           FrameWidth == o.FrameWidth && FrameColor == o.FrameColor && FrameStyle == o.FrameStyle &&
           Color == o.Color && DisplayFormat.Kind() == o.DisplayFormat.Kind() &&
           DisplayFormat.DecimalSeparator() == o.DisplayFormat.DecimalSeparator() &&
           DisplayFormat.FormatStr() == o.DisplayFormat.FormatStr() &&
           LineSpacing == o.LineSpacing && GapX == o.GapX && GapY == o.GapY &&
           ParagraphGap == o.ParagraphGap && CharSpacing == o.CharSpacing && Charset == o.Charset &&
           WordBreak == o.WordBreak && Rotation == o.Rotation && BrushStyle == o.BrushStyle &&
           (OwnSides & FrameSides) == (o.OwnSides & o.FrameSides) &&
           std::all_of(std::begin(kSides), std::end(kSides), [&](TpgwFrameType side) {
               return !HasFrameSide(OwnSides & FrameSides, side) || Line(side) == o.Line(side);
           });
}

TpgwIEMObject::TpgwIEMObject() = default;
TpgwIEMObject::~TpgwIEMObject() = default;

// ---- matrix ------------------------------------------------------------------------------------

TpgwIEMatrix::TpgwIEMatrix(bool /*useFileCache*/, const std::string& /*tempDir*/) {}

TpgwIEMatrix::~TpgwIEMatrix() {
    dropSpool();
}

void TpgwIEMatrix::Clear() {
    dropSpool();
    spoolError_.clear();
    rowBase_ = 0;
    indexBase_ = 0;
    deletedHeight_ = 0;
    entries_.clear();
    smallBoxes_.clear();
    pageTexts_.clear();
    styles_.clear();
    styleIndex_.clear();
    xList_.clear();
    yList_.clear();
    pages_.clear();
    fontCharsets_.clear();
    grid_.clear();
    gridWidth_ = 0;
    gridHeight_ = 0;
    pageOffsetY_ = 0;
}

// ---- styles ------------------------------------------------------------------------------------

// One cast per class: dynamic casts are a good part of the cost of adding an object.
struct TpgwIEMatrix::Kind {
    TpgwCustomMemoView* memo = nullptr;
    TpgwCustomLineView* line = nullptr;
    TpgwShapeView* rectangle = nullptr;
    // Any shape; its outline is drawn with its frame's width.
    bool shape = false;
    // A shape that is a diagonal line.
    bool diagonal = false;
    // A memo exported as text rather than as a picture.
    bool textMemo = false;
    // A line of width or height 0.
    bool straightLine = false;
    bool rich = false;
    bool gradient = false;
};

TpgwIEMatrix::Kind TpgwIEMatrix::classify(TpgwView* view) const {
    Kind kind;
    if ((kind.memo = dynamic_cast<TpgwCustomMemoView*>(view))) {
        kind.textMemo = !(patternBrushAsPicture_ && kind.memo->BrushStyle() >= bsHorizontal) &&
                        !(rotatedAsPicture_ && kind.memo->Rotation() != 0);
    } else if ((kind.line = dynamic_cast<TpgwCustomLineView*>(view))) {
        kind.straightLine = view->Width() == 0 || view->Height() == 0;
    } else if (auto* shape = dynamic_cast<TpgwShapeView*>(view)) {
        kind.shape = true;
        if (shape->Shape() == skRectangle) kind.rectangle = shape;
        kind.diagonal = shape->Shape() == skDiagonal1 || shape->Shape() == skDiagonal2;
    } else {
        kind.rich = view->ClassName() == "TpgwRichView";
        kind.gradient = view->ClassName() == "TpgwGradientView";
    }
    return kind;
}

int TpgwIEMatrix::realisedCharset(const TFont& font) {
    const auto cached = fontCharsets_.find(font.Name());
    if (cached != fontCharsets_.end()) return cached->second;
    // Every face here has outline metrics; the system realises the default charset as GB2312
    // when the face holds its characters, else as the Western one.
    const auto measurer = TFontMeasurer::ForFont(font.Data());
    const bool chinese = !measurer->UsesFallback(U'\u4E2D') && !measurer->UsesFallback(U'\u6587');
    const int charset = chinese ? GB2312_CHARSET : ANSI_CHARSET;
    fontCharsets_.emplace(font.Name(), charset);
    return charset;
}

int TpgwIEMatrix::findOrAddStyle(const TpgwIEMStyle& style) {
    const std::size_t hash = styleHash(style);
    const auto [first, last] = styleIndex_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (styles_[static_cast<std::size_t>(it->second)]->SameAs(style)) return it->second;
    const int index = static_cast<int>(styles_.size());
    styles_.push_back(std::make_unique<TpgwIEMStyle>(style));
    styleIndex_.emplace(hash, index);
    return index;
}

int TpgwIEMatrix::addStyle(TpgwView* view, const Kind& kind) {
    if (kind.rectangle) return -1;
    TpgwIEMStyle style;
    const TpgwFrame* frame = view->Frame();
    style.FrameWidth = static_cast<float>(frame->Width());
    style.FrameColor = frame->Color();
    style.FrameStyle = frame->Style();
    if (kind.textMemo) {
        TpgwCustomMemoView* memo = kind.memo;
        const TpgwHighlight* highlight = memo->Highlight();
        const TFont* font = memo->Font();
        style.Color = memo->Color();
        if (highlight->Active()) {
            if (highlight->Font()) font = highlight->Font();
            style.Color = highlight->Color();
        }
        if (font) style.Font.Assign(*font);
        if (dotMatrixFonts_) style.Font.SetSize(9);
        style.DisplayFormat.Assign(memo->DisplayFormat());
        style.HAlign = memo->HAlign();
        style.VAlign = memo->VAlign();
        style.LineSpacing = memo->LineSpacing();
        style.GapX = memo->GapX();
        style.GapY = memo->GapY();
        style.CharSpacing = memo->CharSpacing();
        style.ParagraphGap = memo->ParagraphGap();
        style.WordBreak = memo->WordBreak();
        style.Rotation = memo->Rotation();
        style.FrameSides = frame->Typ();
        style.Charset = style.Font.Charset() == DEFAULT_CHARSET ? realisedCharset(style.Font)
                                                                : style.Font.Charset();
    } else if (kind.straightLine) {
        style.Color = view->Color();
        if (view->Width() == 0)
            style.FrameSides = FrameSide(ftLeft);
        else if (view->Height() == 0)
            style.FrameSides = FrameSide(ftTop);
        style.Font.SetName("Arial");
        style.Font.SetSize(1);
    } else {
        if (const TFont* font = view->Font()) style.Font.Assign(*font);
        if (dotMatrixFonts_) style.Font.SetSize(9);
        style.Color = view->Color();
        // A diagonal line's frame is its picture, not cell borders; our page draws a diagonal
        // shape's line alone, whatever sides its frame names.
        style.FrameSides = kind.line || kind.diagonal ? 0 : frame->Typ();
    }
    style.FrameStyle = drawnSidesStyle(*frame, style.FrameSides);
    return findOrAddStyle(style);
}

void TpgwIEMatrix::setStyle(TpgwIEMObject& object, int index) {
    object.StyleIndex = index;
    object.Style = index >= 0 ? styles_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TpgwIEMatrix::styleVariant(int index, TpgwFrameTypes sides, TColor color) {
    TpgwIEMStyle variant(*styles_[static_cast<std::size_t>(index)]);
    variant.FrameSides = sides;
    variant.Color = color;
    return findOrAddStyle(variant);
}

// ---- objects -----------------------------------------------------------------------------------

std::u16string RichTextUnits(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        units[i] = static_cast<unsigned char>(bytes[i]);
    return units;
}

std::string RichTextBytes(std::u16string_view units) {
    std::string bytes(units.size(), '\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        bytes[i] = static_cast<char>(units[i] & 0xFF);
    return bytes;
}

void TpgwIEMatrix::flattenFramedEdge(TpgwIEMObject& object) {
    // An empty memo of no height drawing its top or bottom is a rule (the wizard's footer rule);
    // of no width drawing a side, a line down. Both would get no cell at all.
    const TpgwIEMStyle* style = object.Style;
    if (!style) return;
    const TpgwFrameTypes sides = style->FrameSides;
    const TpgwFrameTypes across = FrameSide(ftTop) | FrameSide(ftBottom);
    const TpgwFrameTypes down = FrameSide(ftLeft) | FrameSide(ftRight);
    if (object.Height == 0 && object.Width > 0 && (sides & across)) {
        object.Height = 1;
        setStyle(object, styleVariant(object.StyleIndex, FrameSide(ftTop), style->Color));
    } else if (object.Width == 0 && object.Height > 0 && (sides & down)) {
        object.Width = 1;
        setStyle(object, styleVariant(object.StyleIndex, FrameSide(ftLeft), style->Color));
    }
}

void TpgwIEMatrix::AddObject(TpgwView* view) {
    if (view) addObject(view, view->Parent());
}

void TpgwIEMatrix::addObject(TpgwView* view, TpgwComponent* band) {
    if (view->Name() == "_pagebackground" && !pageBackground_) return;
    const Kind kind = classify(view);
    if (kind.memo && kind.memo->Frame()->DropShadow()) return addShadowedMemo(kind.memo, band);
    if (kind.rich && keepRichText_ && richAsPlainText_) return addRichAsPlainText(view, band);
    if (kind.rectangle) return addRectangle(kind.rectangle, band);

    auto object = std::make_unique<TpgwIEMObject>();
    object->Name = view->Name();
    setStyle(*object, addStyle(view, kind));
    object->URL = view->URL();
    if (anchorReport_ && !object->URL.empty() && object->URL[0] == '#') {
        int page = 1;
        if (auto* pages = dynamic_cast<TpgwPreviewPages*>(anchorReport_->PreviewPages()))
            page = pages->GetAnchorPage(object->URL.substr(1));
        object->URL = "@" + std::to_string(page);
    }
    const double absLeft = finiteOrZero(view->AbsLeft());
    const double absTop = finiteOrZero(view->AbsTop());
    object->Left = absLeft < 0 ? 0 : absLeft;
    object->Top = absTop < 0 ? pageOffsetY_ : absTop + pageOffsetY_;
    object->Width = finiteOrZero(view->Width());
    object->Height = finiteOrZero(view->Height());

    TColor shapeFill = clNone;
    double pictureMargin = 0;
    if (kind.textMemo) {
        TpgwCustomMemoView* memo = kind.memo;
        std::u16string laidOut;
        const bool oneSourceLine = memo->Memo()->Count() == 1 && memo->Rotation() == 0;
        // The laid-out lines hold no tags: a filter that keeps them gets the memo's own text.
        const bool wrap = wrapText_ && (stripHTMLTags_ || !memo->AllowHTMLTags());
        const bool keptLines = markKeptLines_ && memo->Rotation() == 0 && memo->Memo()->Count() > 0;
        // Laid out as drawn, a clipped memo's lines past its box are hidden on our pages: kept,
        // they would show over the rows below (or above) it.
        std::u16string shown;
        if (wrap || (stripHTMLTags_ && memo->AllowHTMLTags()) || (markOneLine_ && oneSourceLine) ||
            keptLines)
            laidOut = memo->OutputText(true, wrap ? &shown : nullptr,
                                       wrap ? &object->CutAcross : nullptr);
        if (wrap && shown != laidOut) object->WholeText = memo->Memo()->Text();
        if (wrap)
            object->Memo.SetText(shown);
        else if (stripHTMLTags_ && memo->AllowHTMLTags())
            object->Memo.SetText(laidOut);
        else
            object->Memo.Assign(*memo->Memo());
        // The laid-out text ends with its only line break.
        if (markOneLine_ && oneSourceLine)
            object->OneLine = laidOut.find(u'\n') == laidOut.size() - 1;
        if (keptLines)
            object->LinesKept = std::count(laidOut.begin(), laidOut.end(), u'\n') ==
                                memo->Memo()->Count();
        if (!stripHTMLTags_) object->HTMLTags = memo->AllowHTMLTags();
        if (memo->Font() && memo->Font()->Charset() == OEM_CHARSET) convertOemText(object->Memo);
        object->RTLReading = memo->RTLReading();
        if (object->Memo.Count() == 0) flattenFramedEdge(*object);
    } else if (kind.rich && keepRichText_) {
        std::string text;
        view->ExportText(text);
        object->IsRichText = true;
        object->Memo.SetText(RichTextUnits(text));
    } else if (kind.straightLine) {
        if (object->Width < 0) {
            object->Left += object->Width;
            object->Width = -object->Width;
        } else if (object->Width == 0) {
            object->Width = 1;
        }
        if (object->Height < 0) {
            object->Top += object->Height;
            object->Height = -object->Height;
        } else if (object->Height == 0) {
            object->Height = 1;
        }
    } else if (pictures_ && !kind.gradient &&
               (view->Name() != "_pagebackground" || pageBackgroundPicture_)) {
        // A picture wholly off the paper is left out: its cell would only stretch the layout.
        if (!takePicture(view, kind, *object, pictureMargin)) return;
        // A picture reaching past its box holds the shape's frame sides, a pen wide about the
        // box's edges as ours: as its cell's borders they stood along the grown cell, past
        // ours, and the sheet set the picture inside them, its pen short of ours again.
        if (pictureMargin > 0 && object->Style && object->Style->FrameSides) {
            frameIntoPicture(*object, *object->Style);
            setStyle(*object, styleVariant(object->StyleIndex, 0, object->Style->Color));
        }
        // A shape's picture holds its fill where the shape draws it; as the cell's colour it
        // filled the corners round an ellipse, and a bar beside the picture where a reader
        // sets the picture a little smaller than its cell.
        if (kind.shape && object->Style && object->Style->Color != clNone) {
            shapeFill = object->Style->Color;
            setStyle(*object, styleVariant(object->StyleIndex, object->Style->FrameSides, clNone));
        }
    }
    // Anything else stays an empty text cell showing its style's colour and frame.

    if (band && (headerBand_ || footerBand_)) {
        object->InHeader = headerBand_ && band == headerBand_;
        object->InFooter = footerBand_ && band == footerBand_;
    }
    const bool text = kind.textMemo && object->Memo.Count() > 0;
    const bool box = kind.textMemo && object->Memo.Count() == 0 && object->Style &&
                     object->Style->FrameSides == ftAll;
    // A shape without its picture is an empty cell of its frame and fill, a box as a memo's.
    const bool shapeBox = kind.shape && object->IsText && object->Memo.Count() == 0;
    const bool shapePicture = kind.shape && !object->IsText;
    const bool otherPicture =
        picturesInShapes_ && !object->IsText && !kind.shape && !kind.memo && !kind.line;
    if (otherPicture && pictureIntoShape(*object)) return;
    const double left = object->Left, top = object->Top;
    const double width = object->Width, height = object->Height;
    addEntry(std::move(object));
    if (text) boxCoveringText(entries_.size() - 1);
    if (box || shapeBox) addSmallBox(left, top, width, height);
    if (shapePicture)
        addSmallBox(left + pictureMargin, top + pictureMargin, width - 2 * pictureMargin,
                    height - 2 * pictureMargin, entries_.size() - 1, shapeFill, pictureMargin);
}

void TpgwIEMatrix::addShadowedMemo(TpgwCustomMemoView* memo, TpgwComponent* band) {
    TpgwFrame* frame = memo->Frame();
    const double shadow = frame->ShadowWidth();
    const double left = memo->AbsLeft(), top = memo->AbsTop();
    const double width = memo->Width(), height = memo->Height();
    {
        // The memo without its shadow; the view is handed back as it came.
        struct Restore {
            TpgwCustomMemoView* memo;
            double width, height;
            ~Restore() {
                memo->SetWidth(width);
                memo->SetHeight(height);
                memo->Frame()->SetDropShadow(true);
            }
        } restore{memo, width, height};
        memo->SetWidth(width - shadow);
        memo->SetHeight(height - shadow);
        frame->SetDropShadow(false);
        addObject(memo, band);
    }
    const auto strip = [&](double x, double y, double w, double h) {
        TpgwMemoView part(nullptr);
        part.SetName("Shadow");
        part.Font()->SetSize(1);
        part.SetColor(frame->ShadowColor());
        part.SetBounds(x, y, w, h);
        addObject(&part, band);
    };
    strip(left + width - shadow, top + shadow, shadow, height - shadow);
    strip(left + shadow, top + height - shadow, width - shadow, shadow);
}

void TpgwIEMatrix::addRichAsPlainText(TpgwView* view, TpgwComponent* band) {
    std::string text;
    {
        struct Plain {
            TpgwView* view;
            ~Plain() { view->SetExportAsPlainText(false); }
        } plain{view};
        view->SetExportAsPlainText(true);
        view->ExportText(text);
    }
    TpgwMemoView memo(nullptr);
    memo.SetName(view->Name());
    memo.Memo()->SetText(Utf8ToUtf16Lenient(text));
    memo.SetBounds(view->AbsLeft(), view->AbsTop(), view->Width(), view->Height());
    addObject(&memo, band);
}

void TpgwIEMatrix::addRectangle(TpgwShapeView* shape, TpgwComponent* band) {
    const double left = shape->AbsLeft(), top = shape->AbsTop();
    const double width = shape->Width(), height = shape->Height();
    if (shape->Color() == clNone) {
        // Only the outline shows: four lines carrying the shape's frame.
        const double edges[4][4] = {{left, top, width, 0},
                                    {left, top, 0, height},
                                    {left, top + height, width, 0},
                                    {left + width, top, 0, height}};
        for (const auto& edge : edges) {
            TpgwLineView line(nullptr);
            line.SetName("Line");
            line.SetFrame(shape->Frame());
            line.SetBounds(edge[0], edge[1], edge[2], edge[3]);
            addObject(&line, band);
        }
        addSmallBox(left, top + pageOffsetY_, width, height);
        return;
    }
    TpgwMemoView cell(nullptr);
    cell.SetName("Rect");
    cell.SetFrame(shape->Frame());
    cell.Frame()->SetTyp(ftAll);
    cell.SetColor(shape->Color());
    cell.Font()->SetSize(1);
    cell.SetBounds(left, top, width, height);
    addObject(&cell, band);
}

bool TpgwIEMatrix::takePicture(TpgwView* view, const Kind& kind, TpgwIEMObject& object,
                               double& margin) {
    margin = 0;
    // Frame lines belong to the cell style, except a line's, whose frame is the line itself.
    // A shape draws no frame lines: its frame's width is the pen of its outline and the gap
    // of a double one, which without it shrank to a hairline drawn once.
    std::unique_ptr<FrameRestorer> restorer;
    if (!kind.line && !kind.shape && view->Frame()->Width() > 0) {
        restorer = std::make_unique<FrameRestorer>(view->Frame());
        view->Frame()->SetWidth(0);
    }
    const TpgwRect rect = view->AbsoluteRect();
    double left = rect.Left, top = rect.Top;
    double width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    if (width < 0) {
        left += width;
        object.Left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        object.Top += height;
        height = -height;
    }
    object.Width = width;
    object.Height = height;
    if (pictureTooLarge(width, height)) {
        // Beyond what a picture file takes (and costly to draw): only the part on the paper is
        // drawn, and the cell shrinks to it, so the layout matches the picture.
        const TpgwComponent* page = view->Page();
        const double paperWidth = page && page->Width() > 0 ? page->Width() : 0;
        const double paperHeight = page && page->Height() > 0 ? page->Height() : 0;
        const double right = std::min(left + width, paperWidth);
        const double bottom = std::min(top + height, paperHeight);
        left = std::max(left, 0.0);
        top = std::max(top, 0.0);
        width = right - left;
        height = bottom - top;
        if (!(width > 0 && height > 0) || pictureTooLarge(width, height)) return false;
        object.Left = left;
        object.Top = top + pageOffsetY_;
        object.Width = width;
        object.Height = height;
    }
    // The half of a shape's pen outside its box, which our page draws, is drawn into the
    // picture too and its cell grows by it: a reader sets the picture inside the cell, and
    // an ellipse 12 across with a pen of 2 stood a point short of ours on each side.
    int grow = penOutsideBox_ && kind.shape && !kind.diagonal ? penPastBox(*view) : 0;
    if (pictureTooLarge(width + 2 * grow, height + 2 * grow)) grow = 0;
    if (grow > 0) {
        margin = grow;
        object.Left -= grow;
        object.Top -= grow;
        object.Width += 2 * grow;
        object.Height += 2 * grow;
    }
    const int pixelWidth = std::max<int>(1, static_cast<int>(Round(width))) + 2 * grow;
    const int pixelHeight = std::max<int>(1, static_cast<int>(Round(height))) + 2 * grow;
    if (metafilePictures_) {
        TRecordingCanvas canvas(pixelWidth, pixelHeight);
        // A shape's outline runs along the box's right and bottom edges, a pixel past a
        // recording of the box's size (the bitmap has that pixel): a round rectangle lost two
        // sides, a triangle its base. The shape is drawn a pixel narrower and shorter.
        const double sx = kind.shape && width > 1 ? (width - 1) / width : 1;
        const double sy = kind.shape && height > 1 ? (height - 1) / height : 1;
        view->Draw(canvas, sx, sy, grow - left * sx, grow - top * sy);
        object.Metafile = std::make_unique<TMetafile>(canvas.TakeRecording());
    } else {
        object.Image = std::make_unique<TBitmap>(pixelWidth + 1, pixelHeight + 1, pf24bit);
        view->Draw(object.Image->Canvas(), 1, 1, grow - left, grow - top);
    }
    object.IsText = false;
    object.Shape = kind.shape;
    return true;
}

void TpgwIEMatrix::addEntry(std::unique_ptr<TpgwIEMObject> object) {
    const double left = object->Left, top = object->Top;
    const double right = left + object->Width, bottom = top + object->Height;
    maxRight_ = std::max(maxRight_, right);
    maxBottom_ = std::max(maxBottom_, bottom);
    leastLeft_ = std::min(leastLeft_, left);
    leastTop_ = std::min(leastTop_, top);
    if (contentLeft_ == 0 || left < contentLeft_) contentLeft_ = left;
    if (contentTop_ == 0 || top < contentTop_) contentTop_ = top;
    addBoundary(xList_, left);
    addBoundary(xList_, right);
    addBoundary(yList_, top);
    addBoundary(yList_, bottom);
    entries_.push_back(TpgwIEMObjectList{std::move(object), 0, 0, 1, 1, false});
}

void TpgwIEMatrix::addBoundary(std::vector<TpgwIEMPos>& list, double value) {
    const std::size_t from = list.size() > kDuplicateWindow ? list.size() - kDuplicateWindow : 0;
    for (std::size_t i = list.size(); i > from; --i)
        if (list[i - 1].Value == value) return;
    list.push_back(TpgwIEMPos{value});
}

// ---- pages -------------------------------------------------------------------------------------

void TpgwIEMatrix::AddPage(TPrinterOrientation orientation, bool mirrorMargins, int index,
                           double bottomMargin, double rightMargin, double topMargin,
                           double leftMargin, double height, double width) {
    pageOffsetY_ = maxBottom_;
    TpgwIEMPage page;
    page.Bottom = maxBottom_;
    page.Orientation = orientation;
    page.Width = width;
    page.Height = height;
    page.TopMargin = topMargin;
    page.BottomMargin = bottomMargin;
    page.LeftMargin = leftMargin;
    page.RightMargin = rightMargin;
    if (mirrorMargins && index % 2 != 0) {
        page.LeftMargin = rightMargin;
        page.RightMargin = leftMargin;
        page.MarginsSwapped = true;
    }
    pages_.push_back(page);
    smallBoxes_.clear();
    pageTexts_.clear();
    if (spooling()) spoolPage();
}

// ---- pages in the temporary file ---------------------------------------------------------------

void TpgwIEMatrix::spoolPage() {
    try {
        if (spoolError_.empty()) writeSpooledPage();
    } catch (const std::exception& e) {
        spoolError_ = e.what();
    }
    if (spoolError_.empty()) return;
    entries_.clear();
    yList_.clear();
    spooledPictures_.clear();
}

void TpgwIEMatrix::writeSpooledPage() {
    if (!spool_) {
        spoolName_ = MakeTempFileName();
        spool_ = std::make_unique<TFileStream>(spoolName_, fmCreate);
    }
    SpooledPage page;
    page.Offset = spool_->Position();
    std::string record;
    spoolPut(record, static_cast<std::uint32_t>(yList_.size()));
    spoolPut(record, static_cast<std::uint32_t>(entries_.size()));
    for (const TpgwIEMPos& pos : yList_) {
        spoolPut(record, pos.Value);
        page.MinY = page.HasY ? std::min(page.MinY, pos.Value) : pos.Value;
        page.MaxY = page.HasY ? std::max(page.MaxY, pos.Value) : pos.Value;
        page.HasY = true;
    }
    for (TpgwIEMObjectList& entry : entries_) {
        TpgwIEMObject& o = *entry.Target;
        spoolPut(record, o.Left);
        spoolPut(record, o.Top);
        spoolPut(record, o.Width);
        spoolPut(record, o.Height);
        spoolPut(record, static_cast<std::int32_t>(o.StyleIndex));
        std::uint16_t flags = 0;
        if (o.IsText) flags |= kSpoolText;
        if (o.IsRichText) flags |= kSpoolRich;
        if (o.RTLReading) flags |= kSpoolRTL;
        if (o.InFooter) flags |= kSpoolFooter;
        if (o.InHeader) flags |= kSpoolHeader;
        if (o.HTMLTags) flags |= kSpoolTags;
        if (o.OneLine) flags |= kSpoolOneLine;
        if (o.LinesKept) flags |= kSpoolLinesKept;
        if (o.CutAcross) flags |= kSpoolCutAcross;
        if (o.Shape) flags |= kSpoolShape;
        if (!o.WholeText.empty()) flags |= kSpoolWholeText;
        spoolPut(record, flags);
        std::int32_t picture = -1;
        if (o.Image || o.Metafile) {
            picture = static_cast<std::int32_t>(spooledPictures_.size());
            auto holder = std::make_unique<TpgwIEMObject>();
            holder->Image = std::move(o.Image);
            holder->Metafile = std::move(o.Metafile);
            spooledPictures_.push_back(std::move(holder));
        }
        spoolPut(record, picture);
        // Line by line: a line may hold a line break of its own.
        spoolPut(record, static_cast<std::uint32_t>(o.Memo.Count()));
        for (int i = 0; i < o.Memo.Count(); ++i)
            spoolPutText(record, std::u16string_view(o.Memo.Strings(i)));
        spoolPutText(record, std::string_view(o.URL));
        spoolPutText(record, std::string_view(o.Name));
        if (!o.WholeText.empty()) spoolPutText(record, std::u16string_view(o.WholeText));
    }
    spool_->WriteBuffer(record.data(), static_cast<std::int64_t>(record.size()));
    page.Size = static_cast<std::int64_t>(record.size());
    spooled_.push_back(page);
    spooledBoundaries_ += static_cast<int>(yList_.size());
    entries_.clear();
    yList_.clear();
    // The same columns come back on every page; duplicates would merge anyway.
    if (xList_.size() > 4096) {
        std::sort(xList_.begin(), xList_.end(),
                  [](const TpgwIEMPos& a, const TpgwIEMPos& b) { return a.Value < b.Value; });
        xList_.erase(std::unique(xList_.begin(), xList_.end(),
                                 [](const TpgwIEMPos& a, const TpgwIEMPos& b) {
                                     return a.Value == b.Value;
                                 }),
                     xList_.end());
    }
}

std::string TpgwIEMatrix::readSpooled(std::size_t page) {
    const SpooledPage& p = spooled_[page];
    std::string bytes(static_cast<std::size_t>(p.Size), '\0');
    spool_->Seek(p.Offset, TSeekOrigin::soBeginning);
    spool_->ReadBuffer(bytes.data(), p.Size);
    return bytes;
}

std::vector<TpgwIEMPos> TpgwIEMatrix::spooledBoundaries(std::size_t first, std::size_t end) {
    std::vector<TpgwIEMPos> list;
    for (std::size_t page = first; page < end; ++page) {
        const std::string bytes = readSpooled(page);
        SpoolRecordReader in(bytes);
        const std::uint32_t count = in.Get<std::uint32_t>();
        in.Get<std::uint32_t>();
        for (std::uint32_t i = 0; i < count; ++i)
            list.push_back(TpgwIEMPos{in.Get<double>()});
    }
    std::sort(list.begin(), list.end(),
              [](const TpgwIEMPos& a, const TpgwIEMPos& b) { return a.Value < b.Value; });
    return list;
}

void TpgwIEMatrix::loadSpooledObjects(std::size_t page) {
    const std::string bytes = readSpooled(page);
    SpoolRecordReader in(bytes);
    const std::uint32_t boundaries = in.Get<std::uint32_t>();
    const std::uint32_t count = in.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < boundaries; ++i)
        in.Get<double>();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto o = std::make_unique<TpgwIEMObject>();
        o->Left = in.Get<double>();
        o->Top = in.Get<double>();
        o->Width = in.Get<double>();
        o->Height = in.Get<double>();
        setStyle(*o, in.Get<std::int32_t>());
        const auto flags = in.Get<std::uint16_t>();
        o->IsText = flags & kSpoolText;
        o->IsRichText = flags & kSpoolRich;
        o->RTLReading = flags & kSpoolRTL;
        o->InFooter = flags & kSpoolFooter;
        o->InHeader = flags & kSpoolHeader;
        o->HTMLTags = flags & kSpoolTags;
        o->OneLine = flags & kSpoolOneLine;
        o->LinesKept = flags & kSpoolLinesKept;
        o->CutAcross = flags & kSpoolCutAcross;
        o->Shape = flags & kSpoolShape;
        if (const auto picture = in.Get<std::int32_t>(); picture >= 0) {
            TpgwIEMObject& holder = *spooledPictures_[static_cast<std::size_t>(picture)];
            o->Image = std::move(holder.Image);
            o->Metafile = std::move(holder.Metafile);
        }
        const std::uint32_t lines = in.Get<std::uint32_t>();
        for (std::uint32_t k = 0; k < lines; ++k)
            o->Memo.Add(in.WideText());
        o->URL = in.Text();
        o->Name = in.Text();
        if (flags & kSpoolWholeText) o->WholeText = in.WideText();
        entries_.push_back(TpgwIEMObjectList{std::move(o), 0, 0, 1, 1, false});
    }
}

void TpgwIEMatrix::dropSpool() {
    if (spool_) {
        spool_.reset();
        std::remove(spoolName_.c_str());
    }
    spoolName_.clear();
    spooled_.clear();
    spooledPictures_.clear();
    spooledBoundaries_ = 0;
}

namespace {

template <class Field>
auto pageField(const std::vector<TpgwIEMPage>& pages, int index, Field field)
    -> decltype(pages.front().*field) {
    static const TpgwIEMPage none;
    if (index < 0 || index >= static_cast<int>(pages.size())) return none.*field;
    return pages[static_cast<std::size_t>(index)].*field;
}

} // namespace

double TpgwIEMatrix::PageBottom(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::Bottom);
}
double TpgwIEMatrix::PageHeight(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::Height);
}
double TpgwIEMatrix::PageWidth(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::Width);
}
double TpgwIEMatrix::PageTopMargin(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::TopMargin);
}
double TpgwIEMatrix::PageBottomMargin(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::BottomMargin);
}
double TpgwIEMatrix::PageLeftMargin(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::LeftMargin);
}
double TpgwIEMatrix::PageRightMargin(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::RightMargin);
}
TPrinterOrientation TpgwIEMatrix::PageOrientation(int index) const {
    return pageField(pages_, index, &TpgwIEMPage::Orientation);
}

// ---- reading -----------------------------------------------------------------------------------

int TpgwIEMatrix::Cell(int x, int y) const {
    y -= rowBase_;
    if (x < 0 || y < 0 || x >= gridWidth_ || y >= gridHeight_) return -1;
    const int index = grid_[static_cast<std::size_t>(y) * gridWidth_ + x];
    return index < 0 ? -1 : index + indexBase_;
}

TpgwIEMObject* TpgwIEMatrix::localObject(int x, int y) {
    if (x < 0 || y < 0 || x >= gridWidth_ || y >= gridHeight_) return nullptr;
    const int index = gridCell(x, y);
    return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].Target.get();
}

TpgwIEMObject* TpgwIEMatrix::ObjectAt(int x, int y) const {
    return ObjectById(Cell(x, y));
}

TpgwIEMObject* TpgwIEMatrix::ObjectById(int index) const {
    index -= indexBase_;
    if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
    return entries_[static_cast<std::size_t>(index)].Target.get();
}

void TpgwIEMatrix::ObjectPlacement(int index, int& col, int& row, int& colSpan,
                                   int& rowSpan) const {
    index -= indexBase_;
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        col = row = -1;
        colSpan = rowSpan = 0;
        return;
    }
    const TpgwIEMObjectList& entry = entries_[static_cast<std::size_t>(index)];
    col = entry.Col;
    row = entry.Row + rowBase_;
    colSpan = entry.ColSpan;
    rowSpan = entry.RowSpan;
}

TpgwIEMStyle* TpgwIEMatrix::StyleAt(int index) const {
    if (index < 0 || index >= StyleCount()) return nullptr;
    return styles_[static_cast<std::size_t>(index)].get();
}

double TpgwIEMatrix::XPosition(int index) const {
    if (index < 0 || index >= static_cast<int>(xList_.size())) return 0;
    return xList_[static_cast<std::size_t>(index)].Value;
}

std::vector<long long> TpgwIEMatrix::ColumnSteps(double unitsPerStep, long long body,
                                                 long long beyond) const {
    const int count = GridWidth() - 1;
    std::vector<long long> widths;
    if (count <= 0) return widths;
    const auto edge = [&](int i, double scale) {
        return static_cast<long long>(
            std::floor((XPosition(i) - XPosition(0)) * scale / unitsPerStep + 1e-6));
    };
    double scale = 1;
    const long long total = edge(count, 1);
    if (body > 0 && total > body && total <= body + beyond)
        scale = static_cast<double>(body) / static_cast<double>(total);
    long long previous = 0;
    for (int i = 1; i <= count; ++i) {
        const long long next = edge(i, scale);
        widths.push_back(next - previous);
        previous = next;
    }
    return widths;
}

double TpgwIEMatrix::YPosition(int index) const {
    index -= rowBase_;
    if (index < 0 || index >= static_cast<int>(yList_.size())) return 0;
    return yList_[static_cast<std::size_t>(index)].Value;
}
