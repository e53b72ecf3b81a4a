// The layout matrix of the table-like exports, fed with real report objects placed as the export
// driver places them (the page at its margins, objects inside bands): how each kind of object is
// collected, how Prepare turns the edges into a grid of cells, and a prepared report handed over
// by the export driver itself.

#include "export/ie_matrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_module.h"
#include "engine/preview_pages.h"
#include "engine/text_drawing_adapter.h"
#include "export/export_module.h"
#include "export/tests/rich_view_stand_in.h"
#include "platform/core/exception.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/options.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/report.h"
#include "testing/scoped_env.h"

namespace {

// A stand-in for the gradient view, which the matrix knows by class name only.
class TpgwGradientView : public TpgwView {
    LUMETRA_CLASS(TpgwGradientView, TpgwView)
public:
    explicit TpgwGradientView(TComponent* owner) : TpgwView(owner) {}
};

constexpr double kMargin = 10 * pg01cm;
constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF;

std::string Text(const TpgwIEMObject* object) {
    std::string text = Utf16ToUtf8Lenient(object->Memo.Text());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class Matrix : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application();
        RegisterEngineModule();
        RegisterExportModule();
        StartModules();
    }
    void SetUp() override {
        InstallEngine();
        InstallPreviewPages();
        InstallEngineTextDrawing();
        report = std::make_unique<TpgwReport>(nullptr);
        page = new TpgwReportPage(report.get());
        // Where the export driver puts a page while it hands over its objects.
        page->SetLeft(kMargin);
        page->SetTop(kMargin);
        header = new TpgwPageHeader(page);
        header->SetBounds(0, 0, 718, 0);
        band = new TpgwMasterData(page);
        band->SetBounds(0, 0, 718, 0);
        matrix = std::make_unique<TpgwIEMatrix>();
        matrix->SetProgressWindow(false);
        names = 0;
    }

    std::string NextName() { return "O" + std::to_string(++names); }
    template <class T> T* Make(double x, double y, double w, double h, TpgwComponent* parent) {
        T* view = new T(parent ? parent : band);
        view->SetName(NextName());
        view->SetBounds(x, y, w, h);
        return view;
    }
    TpgwMemoView* Memo(double x, double y, double w, double h, const std::string& text = {},
                       TpgwComponent* parent = nullptr) {
        auto* memo = Make<TpgwMemoView>(x, y, w, h, parent);
        memo->SetText(text);
        return memo;
    }
    TpgwLineView* Line(double x, double y, double w, double h) {
        return Make<TpgwLineView>(x, y, w, h, nullptr);
    }
    TpgwShapeView* Shape(double x, double y, double w, double h, TColor color = clNone) {
        auto* shape = Make<TpgwShapeView>(x, y, w, h, nullptr);
        shape->SetColor(color);
        return shape;
    }
    static void Frame(TpgwView* view, TpgwFrameTypes sides, TColor color = clBlack,
                      double width = 1) {
        view->Frame()->SetTyp(sides);
        view->Frame()->SetColor(color);
        view->Frame()->SetWidth(width);
    }

    void Add(std::initializer_list<TpgwView*> views) {
        for (TpgwView* view : views)
            matrix->AddObject(view);
    }
    void Build(std::initializer_list<TpgwView*> views) {
        Add(views);
        matrix->Prepare();
    }
    TpgwIEMObject* Object(int index) { return matrix->ObjectById(index); }
    // Geometry of an object relative to the page.
    std::vector<double> Bounds(int index) {
        const TpgwIEMObject* o = matrix->ObjectById(index);
        return {o->Left - kMargin, o->Top - kMargin, o->Width, o->Height};
    }
    std::vector<double> Columns() {
        std::vector<double> v;
        for (int i = 0; i < matrix->GridWidth(); ++i)
            v.push_back(matrix->XPosition(i) - kMargin);
        return v;
    }
    std::vector<double> Rows() {
        std::vector<double> v;
        for (int i = 0; i < matrix->GridHeight(); ++i)
            v.push_back(matrix->YPosition(i) - kMargin);
        return v;
    }
    // The grid one row per string: each cell the name of its object (a cut part: its parent's
    // name and "'"), "." for an empty cell; the last row and column, always empty, left out.
    std::vector<std::string> Grid() {
        std::vector<std::string> rows;
        for (int y = 0; y + 1 < matrix->GridHeight(); ++y) {
            std::string row;
            for (int x = 0; x + 1 < matrix->GridWidth(); ++x) {
                const TpgwIEMObject* o = matrix->ObjectAt(x, y);
                if (!row.empty()) row += " ";
                row += !o ? "." : o->Parent ? o->Parent->Name + "'" : o->Name;
            }
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<int> Placement(int index) {
        int col, row, colSpan, rowSpan;
        matrix->ObjectPlacement(index, col, row, colSpan, rowSpan);
        return {col, row, colSpan, rowSpan};
    }

    std::unique_ptr<TpgwReport> report;
    TpgwReportPage* page = nullptr;
    TpgwPageHeader* header = nullptr;
    TpgwMasterData* band = nullptr;
    std::unique_ptr<TpgwIEMatrix> matrix;
    int names = 0;
};

MATCHER_P(Near, expected, "") {
    if (arg.size() != expected.size()) return false;
    for (std::size_t i = 0; i < arg.size(); ++i)
        if (std::abs(arg[i] - expected[i]) > 1e-6) return false;
    return true;
}

using D = std::vector<double>;
using S = std::vector<std::string>;

// ---- collecting objects

TEST_F(Matrix, AMemoWithADropShadowBecomesTheMemoAndTwoShadowStrips) {
    TpgwMemoView* memo = Memo(10, 10, 100, 40, "Hi");
    Frame(memo, ftAll);
    memo->Frame()->SetDropShadow(true);
    memo->Frame()->SetShadowWidth(5);
    memo->Frame()->SetShadowColor(kRed);
    Add({memo});

    ASSERT_EQ(matrix->ObjectCount(), 3);
    EXPECT_EQ(Object(0)->Name, memo->Name());
    EXPECT_THAT(Bounds(0), Near(D{10, 10, 95, 35}));
    EXPECT_EQ(Text(Object(0)), "Hi");
    EXPECT_EQ(Object(0)->Style->FrameSides, ftAll);
    for (int i : {1, 2}) {
        EXPECT_EQ(Object(i)->Name, "Shadow");
        EXPECT_EQ(Text(Object(i)), "");
        EXPECT_EQ(Object(i)->Style->Color, kRed);
        EXPECT_EQ(Object(i)->Style->FrameSides, 0);
    }
    EXPECT_THAT(Bounds(1), Near(D{105, 15, 5, 35})) << "along the right edge";
    EXPECT_THAT(Bounds(2), Near(D{15, 45, 95, 5})) << "along the bottom edge";
    // The report object is left as it came.
    EXPECT_EQ(memo->Width(), 100);
    EXPECT_EQ(memo->Height(), 40);
    EXPECT_TRUE(memo->Frame()->DropShadow());
}

TEST_F(Matrix, ATransparentRectangleBecomesFourLinesAFilledOneACellWithAllSides) {
    TpgwShapeView* outline = Shape(10, 20, 100, 50);
    Frame(outline, 0, kBlue, 2);
    Add({outline});
    ASSERT_EQ(matrix->ObjectCount(), 4);
    const std::vector<D> edges = {
        {10, 20, 100, 1}, {10, 20, 1, 50}, {10, 70, 100, 1}, {110, 20, 1, 50}};
    const std::vector<TpgwFrameTypes> sides = {FrameSide(ftTop), FrameSide(ftLeft),
                                               FrameSide(ftTop), FrameSide(ftLeft)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Object(i)->Name, "Line");
        EXPECT_THAT(Bounds(i), Near(edges[static_cast<std::size_t>(i)]));
        EXPECT_EQ(Object(i)->Style->FrameSides, sides[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Object(i)->Style->FrameColor, kBlue);
        EXPECT_EQ(Object(i)->Style->FrameWidth, 2);
        EXPECT_TRUE(Object(i)->IsText);
    }

    matrix->Clear();
    TpgwShapeView* filled = Shape(10, 20, 100, 50, kYellow);
    Frame(filled, 0, kBlue);
    Add({filled, Make<TpgwShapeView>(0, 0, 10, 10, nullptr)});
    ASSERT_EQ(matrix->ObjectCount(), 5) << "the filled cell, then four lines";
    EXPECT_EQ(Object(0)->Name, "Rect");
    EXPECT_THAT(Bounds(0), Near(D{10, 20, 100, 50}));
    EXPECT_EQ(Object(0)->Style->Color, kYellow);
    EXPECT_EQ(Object(0)->Style->FrameSides, ftAll);
    EXPECT_EQ(Object(0)->Style->FrameColor, kBlue);
    EXPECT_EQ(Object(0)->Style->Font.Size(), 1);
    EXPECT_TRUE(Object(0)->IsText);
    EXPECT_EQ(Text(Object(0)), "");
}

TEST_F(Matrix, StraightLinesGetAPositiveExtentAndTheSideTheyDraw) {
    struct Case {
        D line;
        D stored;
        TpgwFrameTypes sides;
    } cases[] = {
        {{100, 10, -60, 0}, {40, 10, 60, 1}, FrameSide(ftTop)}, // drawn from right to left
        {{30, 10, 0, 50}, {30, 10, 1, 50}, FrameSide(ftLeft)},  // vertical
        {{30, 60, 0, -50}, {30, 10, 1, 50}, FrameSide(ftLeft)}, // drawn upwards
    };
    for (const Case& c : cases) {
        matrix->Clear();
        TpgwLineView* line = Line(c.line[0], c.line[1], c.line[2], c.line[3]);
        Frame(line, 0, kRed, 2);
        Add({line});
        ASSERT_EQ(matrix->ObjectCount(), 1);
        EXPECT_THAT(Bounds(0), Near(c.stored)) << c.line[2] << " x " << c.line[3];
        EXPECT_EQ(Object(0)->Style->FrameSides, c.sides);
        EXPECT_EQ(Object(0)->Style->FrameColor, kRed);
        EXPECT_EQ(Object(0)->Style->Font.Name(), "Arial");
        EXPECT_TRUE(Object(0)->IsText);
    }

    matrix->Clear();
    TpgwLineView* diagonal = Line(10, 10, 40, 30);
    Frame(diagonal, ftAll);
    Add({diagonal});
    EXPECT_FALSE(Object(0)->IsText) << "a diagonal line is a picture";
    ASSERT_NE(Object(0)->Image, nullptr);
    EXPECT_EQ(Object(0)->Style->FrameSides, 0) << "its frame is the line, not cell borders";
}

TEST_F(Matrix, ObjectsThatLookTheSameShareAStyle) {
    const auto memo = [&](const std::string& font, TColor color = clNone) {
        TpgwMemoView* m = Memo(0, 0, 50, 20, "x");
        m->Font()->SetName(font);
        m->SetColor(color);
        Frame(m, FrameSide(ftTop));
        return m;
    };
    TpgwMemoView* thousands = memo("Arial");
    thousands->DisplayFormat()->SetThousandSeparator("'");
    TpgwMemoView* ansi = memo("Arial");
    ansi->Font()->SetCharset(ANSI_CHARSET);
    Add({memo("Arial"), memo("Arial"), thousands, ansi, memo("arial"), memo("Arial", kYellow)});
    const std::vector<int> styles = {Object(0)->StyleIndex, Object(1)->StyleIndex,
                                     Object(2)->StyleIndex, Object(3)->StyleIndex,
                                     Object(4)->StyleIndex, Object(5)->StyleIndex};
    // The thousands separator and the font's own charset take no part; font names differ in
    // case.
    EXPECT_EQ(styles, (std::vector<int>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(matrix->StyleCount(), 3);
    EXPECT_EQ(matrix->StyleAt(1)->Font.Name(), "arial");
    EXPECT_EQ(Object(1)->Style, matrix->StyleAt(0));
}

TEST_F(Matrix, AMemoStyleTakesItsLookAndAnActiveHighlight) {
    TpgwMemoView* memo = Memo(0, 0, 50, 20, "x");
    memo->SetHAlign(haRight);
    memo->SetVAlign(vaCenter);
    memo->SetGapX(4);
    memo->SetLineSpacing(3);
    memo->SetWordBreak(true);
    memo->SetRotation(90);
    memo->DisplayFormat()->SetKind(fkNumeric);
    memo->DisplayFormat()->SetFormatStr("%2.2f");
    Frame(memo, FrameSide(ftBottom), kBlue, 1.5);
    memo->Frame()->SetStyle(fsDot);
    TpgwMemoView* highlighted = Memo(0, 30, 50, 20, "y");
    highlighted->SetColor(kYellow);
    highlighted->Highlight()->Font()->SetName("Courier New");
    highlighted->Highlight()->SetColor(kRed);
    highlighted->Highlight()->SetActive(true);
    matrix->SetDotMatrixFonts(true);
    Add({memo, highlighted});

    const TpgwIEMStyle& s = *Object(0)->Style;
    EXPECT_EQ(s.HAlign, haRight);
    EXPECT_EQ(s.VAlign, vaCenter);
    EXPECT_EQ(s.GapX, 4);
    EXPECT_EQ(s.LineSpacing, 3);
    EXPECT_TRUE(s.WordBreak);
    EXPECT_EQ(s.Rotation, 90);
    EXPECT_EQ(s.DisplayFormat.Kind(), fkNumeric);
    EXPECT_EQ(s.DisplayFormat.FormatStr(), "%2.2f");
    EXPECT_EQ(s.FrameSides, FrameSide(ftBottom));
    EXPECT_EQ(s.FrameColor, kBlue);
    EXPECT_EQ(s.FrameWidth, 1.5f);
    EXPECT_EQ(s.FrameStyle, fsDot);
    EXPECT_EQ(s.Color, clNone);
    EXPECT_EQ(s.Font.Size(), 9) << "dot-matrix fonts";
    EXPECT_EQ(Object(0)->Style->BrushStyle, bsSolid);
    EXPECT_EQ(Object(1)->Style->Font.Name(), "Courier New");
    EXPECT_EQ(Object(1)->Style->Color, kRed);
}

TEST_F(Matrix, TheDefaultCharsetIsTheOneTheSystemRealisesForTheFace) {
    struct Case {
        const char* font;
        TFontCharset charset;
        int realised;
    } cases[] = {{"Arial", DEFAULT_CHARSET, ANSI_CHARSET},
                 {"宋体", DEFAULT_CHARSET, GB2312_CHARSET},
                 {"Arial", GB2312_CHARSET, GB2312_CHARSET},
                 {"Arial", RUSSIAN_CHARSET, RUSSIAN_CHARSET}};
    for (const Case& c : cases) {
        TpgwMemoView* memo = Memo(0, 0, 50, 20, "x");
        memo->Font()->SetName(c.font);
        memo->Font()->SetCharset(c.charset);
        Add({memo});
        EXPECT_EQ(Object(matrix->ObjectCount() - 1)->Style->Charset, c.realised)
            << c.font << " " << int(c.charset);
    }
    Add({Line(0, 0, 10, 0)});
    EXPECT_EQ(Object(matrix->ObjectCount() - 1)->Style->Charset, 0) << "not a text memo";
}

TEST_F(Matrix, AnchorLinksBecomeTheAnchorsPageNumber) {
    auto& store = static_cast<TpgwPreviewPages&>(*report->PreviewPages());
    store.CurPage = 1;
    store.AddAnchor("Third");
    const std::vector<std::string> urls = {"#Third", "#missing", "http://example.org/#Third", ""};
    for (const std::string& url : urls) {
        TpgwMemoView* memo = Memo(0, 0, 50, 20, "x");
        memo->SetURL(url);
        Add({memo});
    }
    matrix->SetAnchorReport(report.get());
    for (const std::string& url : urls) {
        TpgwMemoView* memo = Memo(0, 0, 50, 20, "x");
        memo->SetURL(url);
        Add({memo});
    }
    std::vector<std::string> stored;
    for (int i = 0; i < matrix->ObjectCount(); ++i)
        stored.push_back(Object(i)->URL);
    EXPECT_EQ(stored, (S{"#Third", "#missing", "http://example.org/#Third", "", "@2", "@1",
                         "http://example.org/#Third", ""}));
}

bool IsColour(const TBitmap& image, int x, int y, TColor color) {
    const std::uint32_t pixel = image.ScanLine(y)[x] & 0xFFFFFF;
    const TColor rgb =
        static_cast<TColor>(((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF));
    return rgb == color;
}

TEST_F(Matrix, PicturesAreDrawnWithoutTheirFrameOnABitmapOneLargerThanTheRoundedSize) {
    auto* picture = Make<TpgwPictureView>(10.4, 20, 50.6, 30.2, nullptr);
    picture->SetColor(kRed);
    Frame(picture, ftAll, kBlue, 3);
    picture->Frame()->BottomLine()->SetWidth(5);
    Add({picture});

    const TpgwIEMObject* o = Object(0);
    EXPECT_FALSE(o->IsText);
    ASSERT_NE(o->Image, nullptr);
    EXPECT_EQ(o->Image->Width(), 52);
    EXPECT_EQ(o->Image->Height(), 31);
    EXPECT_THAT(Bounds(0), Near(D{10.4, 20, 50.6, 30.2}));
    // The frame is the cell's border, not part of the picture.
    EXPECT_TRUE(IsColour(*o->Image, 0, 15, kRed));
    EXPECT_TRUE(IsColour(*o->Image, 25, 29, kRed));
    EXPECT_EQ(o->Style->FrameSides, ftAll);
    EXPECT_EQ(o->Style->FrameWidth, 3);
    // The object keeps its frame, each side's own width included.
    EXPECT_EQ(picture->Frame()->Width(), 3);
    EXPECT_EQ(picture->Frame()->LeftLine()->Width(), 3);
    EXPECT_EQ(picture->Frame()->BottomLine()->Width(), 5);

    matrix->SetMetafilePictures(true);
    Add({Make<TpgwPictureView>(0, 0, 0.3, 30, nullptr)});
    const TpgwIEMObject* recorded = Object(1);
    EXPECT_EQ(recorded->Image, nullptr);
    ASSERT_NE(recorded->Metafile, nullptr);
    EXPECT_EQ(recorded->Metafile->Width(), 1) << "a size that rounds to 0 becomes 1";
    EXPECT_EQ(recorded->Metafile->Height(), 30);
}

// A picture beyond what an encoder takes is drawn only where it lies on the paper, and its cell
// shrinks to that part; one wholly off the paper is left out. Drawn whole, the tallest would
// need gigabytes.
TEST_F(Matrix, APictureTooLargeToDrawWholeIsCutToThePaper) {
    page->SetWidth(794);
    page->SetHeight(1123);
    const double paperBottom = 1123 - kMargin, paperRight = 794 - kMargin;
    struct Case {
        const char* what;
        double left, top, width, height;
        D bounds; // relative to the page, as Bounds gives; empty: left out
        int imageWidth, imageHeight;
    };
    const Case cases[] = {
        {"a million units tall", 0, 10, 200, 1e6, D{0, 10, 200, paperBottom - 10}, 201,
         static_cast<int>(paperBottom - 10) + 1},
        {"just over the largest side", 0, 10, 200, 65500, D{0, 10, 200, paperBottom - 10}, 201,
         static_cast<int>(paperBottom - 10) + 1},
        {"wide and tall, above and left of the page", -1e5, -1e5, 2e5, 2e5,
         D{-kMargin, -kMargin, 794, 1123}, 795, 1124},
        {"too many pixels though each side fits", 100, 0, 60000, 60000,
         D{100, 0, paperRight - 100, paperBottom}, static_cast<int>(paperRight - 100) + 1,
         static_cast<int>(paperBottom) + 1},
        {"at the largest side but small enough", 0, 10, 20, 65000, D{0, 10, 20, 65000}, 21, 65001},
        {"wholly below the paper", 0, 2000, 200, 1e6, D{}, 0, 0},
        {"infinitely tall", 0, 10, 200, std::numeric_limits<double>::infinity(),
         D{0, 10, 200, paperBottom - 10}, 201, static_cast<int>(paperBottom - 10) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrix->Clear();
        TpgwMemoView* memo = Memo(c.left, c.top, c.width, c.height);
        memo->SetBrushStyle(bsCross);
        memo->SetColor(kRed);
        Add({memo});
        if (c.bounds.empty()) {
            EXPECT_EQ(matrix->ObjectCount(), 0);
            continue;
        }
        ASSERT_EQ(matrix->ObjectCount(), 1);
        EXPECT_THAT(Bounds(0), Near(c.bounds));
        ASSERT_NE(Object(0)->Image, nullptr);
        EXPECT_EQ(Object(0)->Image->Width(), c.imageWidth);
        EXPECT_EQ(Object(0)->Image->Height(), c.imageHeight);
        EXPECT_TRUE(IsColour(*Object(0)->Image, 1, 1, kRed));
    }
}

TEST_F(Matrix, ViewsThatGiveNoPictureAreEmptyCellsInTheirColour) {
    auto* gradient = Make<TpgwGradientView>(0, 0, 50, 20, nullptr);
    gradient->SetColor(kYellow);
    auto* background = Make<TpgwPictureView>(0, 0, 700, 1000, nullptr);
    background->SetName("_pagebackground");
    background->SetColor(kBlue);
    Add({gradient, background});
    ASSERT_EQ(matrix->ObjectCount(), 1) << "the page background is left out";
    EXPECT_TRUE(Object(0)->IsText);
    EXPECT_EQ(Text(Object(0)), "");
    EXPECT_EQ(Object(0)->Style->Color, kYellow);

    matrix->SetPageBackground(true);
    matrix->Clear();
    Add({background});
    EXPECT_TRUE(Object(0)->IsText) << "the background is a picture only when asked";
    EXPECT_EQ(Object(0)->Style->Color, kBlue);
    matrix->SetPageBackgroundPicture(true);
    Add({background});
    EXPECT_FALSE(Object(1)->IsText);

    matrix->SetPictures(false);
    auto* picture = Make<TpgwPictureView>(0, 0, 50, 20, nullptr);
    picture->SetColor(kRed);
    Add({picture, Line(0, 0, 30, 30)});
    for (int i : {2, 3}) {
        EXPECT_TRUE(Object(i)->IsText);
        EXPECT_EQ(Object(i)->Image, nullptr);
    }
    EXPECT_EQ(Object(2)->Style->Color, kRed);
}

TEST_F(Matrix, MemoTextIsTakenAsTheOptionsAsk) {
    const auto add = [&](const std::string& text, const std::function<void(TpgwMemoView&)>& set,
                         double width = 300) {
        TpgwMemoView* memo = Memo(0, 0, width, 100, text);
        if (set) set(*memo);
        matrix->AddObject(memo);
        return Object(matrix->ObjectCount() - 1);
    };
    const auto html = [](TpgwMemoView& m) { m.SetAllowHTMLTags(true); };

    const TpgwIEMObject* raw = add("<b>bold</b> text", html);
    EXPECT_EQ(Text(raw), "<b>bold</b> text");
    EXPECT_TRUE(raw->HTMLTags);

    const TpgwIEMObject* oem =
        add("中文 😀", [](TpgwMemoView& m) { m.Font()->SetCharset(OEM_CHARSET); });
    EXPECT_EQ(Text(oem), "中文 😀") << "what the code pages cannot hold stays as it was";

    const TpgwIEMObject* rtl = add("x", [](TpgwMemoView& m) { m.SetRTLReading(true); });
    EXPECT_TRUE(rtl->RTLReading);

    const TpgwIEMObject* rotated = add("x", [](TpgwMemoView& m) { m.SetRotation(90); });
    const TpgwIEMObject* hatched = add("x", [](TpgwMemoView& m) { m.SetBrushStyle(bsHorizontal); });
    EXPECT_TRUE(rotated->IsText);
    EXPECT_FALSE(hatched->IsText) << "a hatch brush makes a picture";

    matrix->SetRotatedAsPicture(true);
    matrix->SetPatternBrushAsPicture(false);
    EXPECT_FALSE(add("x", [](TpgwMemoView& m) { m.SetRotation(90); })->IsText);
    EXPECT_TRUE(add("x", [](TpgwMemoView& m) { m.SetBrushStyle(bsHorizontal); })->IsText);

    matrix->SetStripHTMLTags(true);
    const TpgwIEMObject* stripped = add("<b>bold</b> text", html);
    EXPECT_EQ(Text(stripped), "bold text");
    EXPECT_FALSE(stripped->HTMLTags);

    matrix->SetWrapText(true);
    const TpgwIEMObject* wrapped = add("one two three four five six seven", nullptr, 60);
    EXPECT_GT(wrapped->Memo.Count(), 1) << "broken as drawn in 60 units";
    EXPECT_EQ(wrapped->Memo.Strings(0).substr(0, 3), u"one");
}

TEST_F(Matrix, RichTextIsAPictureRichTextOrPlainMemoText) {
    auto* rich = Make<TpgwRichView>(10, 10, 80, 40, nullptr);
    rich->Rtf = "{\\rtf1 rich}";
    rich->Plain = "plain 文本\r\nline 2";
    Add({rich});
    EXPECT_FALSE(Object(0)->IsText);

    matrix->SetKeepRichText(true);
    matrix->SetRichAsPlainText(false);
    Add({rich});
    EXPECT_TRUE(Object(1)->IsRichText);
    EXPECT_EQ(Text(Object(1)), "{\\rtf1 rich}");

    matrix->SetRichAsPlainText(true);
    Add({rich});
    const TpgwIEMObject* plain = Object(2);
    EXPECT_TRUE(plain->IsText);
    EXPECT_FALSE(plain->IsRichText);
    EXPECT_EQ(Text(plain), "plain 文本\r\nline 2");
    EXPECT_EQ(plain->Name, rich->Name());
    EXPECT_THAT(Bounds(2), Near(D{10, 10, 80, 40}));
    EXPECT_FALSE(rich->ExportAsPlainText()) << "cleared after the call";
}

TEST_F(Matrix, ObjectsOfTheGivenHeaderAndFooterBandsAreMarked) {
    auto* footer = new TpgwPageFooter(page);
    footer->SetBounds(0, 500, 718, 30);
    TpgwMemoView* top = Memo(0, 0, 50, 20, "head", header);
    top->Frame()->SetDropShadow(true);
    TpgwMemoView* bottom = Memo(0, 0, 50, 20, "foot", footer);
    TpgwMemoView* body = Memo(0, 0, 50, 20, "body");
    Add({top, bottom, body});
    EXPECT_FALSE(Object(0)->InHeader) << "no bands given";
    matrix->Clear();
    matrix->SetHeaderBand(header);
    matrix->SetFooterBand(footer);
    Add({top, bottom, body});
    ASSERT_EQ(matrix->ObjectCount(), 5);
    for (int i : {0, 1, 2})
        EXPECT_TRUE(Object(i)->InHeader && !Object(i)->InFooter) << "with the shadow strips";
    EXPECT_TRUE(Object(3)->InFooter && !Object(3)->InHeader);
    EXPECT_FALSE(Object(4)->InHeader || Object(4)->InFooter);
    EXPECT_NEAR(Object(3)->Top, kMargin + 500, 1e-9) << "inside its band on the page";
}

TEST_F(Matrix, LaterPagesLieBelowEverythingAddedBefore) {
    Add({Memo(10, 5, 100, 20, "a"), Memo(10, 30, 100, 40, "b")});
    const double bottom = kMargin + 70;
    EXPECT_NEAR(matrix->MaxBottom(), bottom, 1e-9);
    matrix->AddPage(poLandscape, true, 0, 11, 12, 13, 14, 794, 1123);
    matrix->AddPage(poPortrait, true, 1, 11, 12, 13, 14, 1123, 794);
    Add({Memo(10, 5, 100, 20, "c")});
    EXPECT_NEAR(Object(2)->Top, bottom + kMargin + 5, 1e-9);

    ASSERT_EQ(matrix->PageCount(), 2);
    EXPECT_NEAR(matrix->PageBottom(0), bottom, 1e-9);
    EXPECT_EQ(matrix->PageOrientation(0), poLandscape);
    EXPECT_EQ(matrix->PageWidth(0), 1123);
    EXPECT_EQ(matrix->PageHeight(0), 794);
    EXPECT_EQ(matrix->PageTopMargin(0), 13);
    EXPECT_EQ(matrix->PageBottomMargin(0), 11);
    EXPECT_EQ(matrix->PageLeftMargin(0), 14);
    EXPECT_EQ(matrix->PageLeftMargin(1), 12) << "mirrored on an odd index";
    EXPECT_EQ(matrix->PageRightMargin(1), 14);
    for (int bad : {-1, 2}) {
        EXPECT_EQ(matrix->PageBottom(bad), 0);
        EXPECT_EQ(matrix->PageLeftMargin(bad), 0);
        EXPECT_EQ(matrix->PageOrientation(bad), poPortrait);
    }
    EXPECT_NEAR(matrix->LeastLeft(), kMargin + 10, 1e-9);
    EXPECT_NEAR(matrix->ContentTop(), kMargin + 5, 1e-9);
}

TEST_F(Matrix, ClearEmptiesTheMatrixButKeepsTheExtremes) {
    Build({Memo(10, 5, 100, 20, "a")});
    matrix->AddPage(poPortrait, false, 0, 0, 0, 0, 0, 0, 0);
    matrix->Clear();
    EXPECT_EQ(matrix->ObjectCount(), 0);
    EXPECT_EQ(matrix->StyleCount(), 0);
    EXPECT_EQ(matrix->PageCount(), 0);
    EXPECT_EQ(matrix->GridWidth(), 0);
    EXPECT_EQ(matrix->Cell(0, 0), -1);
    EXPECT_EQ(matrix->ObjectAt(0, 0), nullptr);
    EXPECT_EQ(matrix->ObjectById(0), nullptr);
    EXPECT_NEAR(matrix->MaxRight(), kMargin + 110, 1e-9);
    Add({Memo(10, 5, 100, 20, "b")});
    EXPECT_NEAR(Object(0)->Top, kMargin + 5, 1e-9) << "the page offset starts again";
}

// ---- the grid

TEST_F(Matrix, EveryObjectOwnsARectangleOfCellsBetweenItsEdges) {
    TpgwMemoView* a = Memo(0, 0, 50, 20, "a");
    TpgwMemoView* b = Memo(50, 0, 30, 40, "b");
    TpgwMemoView* c = Memo(0, 20, 50, 20, "c");
    Build({a, b, c});
    EXPECT_THAT(Columns(), Near(D{0, 50, 80}));
    EXPECT_THAT(Rows(), Near(D{0, 20, 40}));
    EXPECT_EQ(Grid(), (S{"O1 O2", "O3 O2"}));
    EXPECT_EQ(Placement(1), (std::vector<int>{1, 0, 1, 2}));
    EXPECT_EQ(Text(matrix->ObjectAt(1, 1)), "b");
    EXPECT_EQ(matrix->Cell(2, 0), -1) << "beyond the last boundary";
    EXPECT_EQ(matrix->Cell(-1, 0), -1);
    EXPECT_EQ(Placement(9), (std::vector<int>{-1, -1, 0, 0}));
}

TEST_F(Matrix, EdgesNearerThanTheToleranceMerge) {
    struct Case {
        double tolerance;
        D columns;
        S grid;
    } cases[] = {{0.5, {10.3, 60.3}, {"O2"}},               // one boundary, the larger value
                 {0, {10, 10.3, 60, 60.3}, {"O1' O2 O2"}}}; // a column 0.3 wide between them
    for (const Case& c : cases) {
        SetUp();
        matrix->SetMergeTolerance(c.tolerance);
        Build({Memo(10, 0, 50, 20, "a"), Memo(10.3, 0, 50, 20, "b")});
        EXPECT_THAT(Columns(), Near(c.columns)) << c.tolerance;
        EXPECT_EQ(Grid(), c.grid) << c.tolerance;
    }
}

TEST_F(Matrix, ExactDuplicatesFarApartInAddingOrderSurviveWithoutTolerance) {
    Add({Memo(5, 0, 1, 20)});
    for (int i = 0; i < 60; ++i)
        Add({Memo(10 + 2 * i, 0, 1, 20)});
    Add({Memo(5, 0, 1, 20)});
    matrix->Prepare();
    const std::vector<double> columns = Columns();
    EXPECT_EQ(std::count_if(columns.begin(), columns.end(),
                            [](double v) { return std::abs(v - 5) < 1e-9; }),
              2)
        << "a column of width 0";
    EXPECT_EQ(matrix->GridHeight(), 2) << "near duplicates are found while adding";

    SetUp();
    matrix->SetMergeTolerance(0.01);
    Add({Memo(5, 0, 1, 20)});
    for (int i = 0; i < 60; ++i)
        Add({Memo(10 + 2 * i, 0, 1, 20)});
    Add({Memo(5, 0, 1, 20)});
    matrix->Prepare();
    EXPECT_EQ(matrix->GridWidth(), 122);
}

TEST_F(Matrix, APartlyCoveredObjectIsCutAroundTheCoverAndOnePartTakesItsText) {
    TpgwMemoView* a = Memo(0, 0, 90, 40, "A");
    Frame(a, ftAll);
    TpgwMemoView* b = Memo(30, 0, 30, 20, "B");
    Build({a, b});
    EXPECT_EQ(Grid(), (S{"O1' O2 O1'", "O1' O1' O1'"}));
    const TpgwIEMObject* left = matrix->ObjectAt(0, 0);
    const TpgwIEMObject* right = matrix->ObjectAt(2, 0);
    const TpgwIEMObject* under = matrix->ObjectAt(1, 1);
    EXPECT_NE(left, right);
    EXPECT_NE(right, under);
    EXPECT_EQ(matrix->ObjectAt(0, 1), left);
    EXPECT_EQ(left->Parent, Object(0));
    EXPECT_EQ(Text(left), "A");
    EXPECT_EQ(Text(right), "") << "begins in the last third";
    EXPECT_EQ(Text(under), "");
    EXPECT_EQ(Text(Object(0)), "");
    EXPECT_EQ(Placement(1), (std::vector<int>{1, 0, 1, 1})) << "the cover keeps its rectangle";
    // Frame sides survive where a part shares the object's edge.
    const TpgwFrameTypes top = FrameSide(ftTop), leftSide = FrameSide(ftLeft),
                         bottom = FrameSide(ftBottom), rightSide = FrameSide(ftRight);
    EXPECT_EQ(left->Style->FrameSides, top | leftSide | bottom);
    EXPECT_EQ(right->Style->FrameSides, top | rightSide | bottom);
    EXPECT_EQ(under->Style->FrameSides, bottom);
    EXPECT_NEAR(right->Left - kMargin, 60, 1e-9);
    EXPECT_NEAR(right->Width, 30, 1e-9);

    // The first part in scan order may lie right of the cover; a picture moves the same way.
    SetUp();
    auto* picture = Make<TpgwPictureView>(0, 0, 90, 40, nullptr);
    Build({picture, Memo(0, 0, 40, 40, "cover")});
    const TpgwIEMObject* rest = matrix->ObjectAt(1, 0);
    EXPECT_EQ(rest->Parent, Object(0));
    EXPECT_FALSE(rest->IsText);
    EXPECT_NE(rest->Image, nullptr);
    EXPECT_EQ(Object(0)->Image, nullptr);
}

// A closing line laid across a band, under two columns of rows that print over it (subreports
// side by side): the columns cut it into parts, the first of which in scan order may be the
// gap between a row's label and its text, units wide. Its text goes to a part that holds it
// whole, the one nearest where it is drawn; papers, faces, alignments and the rows over it vary.
TEST_F(Matrix, ACutTextGoesToAPartThatHoldsItWhole) {
    struct Case {
        const char* what;
        double width; // the band's
        const char* face;
        int size;
        TpgwHAlign align;
        double leftRow; // the left column's second row: its top, and its text's height
        double leftText;
        bool rightRows; // rows in the right column over the line's height too
        bool tall;      // two lines
    } cases[] = {
        {"A4, no rows on the right", 745.7, "黑体", 8, haCenter, 39, 54, false, false},
        {"letter, courier", 778.2, "Courier New", 8, haCenter, 39, 70, false, false},
        {"custom paper, arial right", 714.33, "Arial", 9, haRight, 33, 40, false, false},
        {"left aligned, right rows end above", 745.7, "宋体", 10, haLeft, 39, 54, true, false},
        {"two lines, centred", 745.7, "Arial", 8, haCenter, 36, 90, false, true},
        {"a short row left of a gap", 600, "黑体", 9, haCenter, 39, 18, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        matrix->SetMergeTolerance(0.5);
        matrix->SetWrapText(true);
        const double column = (c.width - 10) / 2;
        const std::string closing = c.tall ? "—— 附表止 ——\nend of the table" : "—— 附表止 ——";
        TpgwMemoView* line = Memo(0, 43, c.width, c.tall ? 32 : 16, closing);
        Frame(line, FrameSide(ftTop), clBlack, 2);
        line->SetHAlign(c.align);
        line->Font()->SetName(c.face);
        line->Font()->SetSize(c.size);
        std::vector<TpgwView*> views{line};
        // The left column: a first row of one line, then a row whose text runs on down.
        views.push_back(Memo(0, 21, 60, 18, "L0002"));
        views.push_back(Memo(62, 21, column - 62, 18, "first row"));
        views.push_back(Memo(0, c.leftRow, 60, 18, "L0003"));
        views.push_back(Memo(62, c.leftRow, column - 62, c.leftText, "second row"));
        if (c.rightRows) {
            // Rows on the right down to just above the line's text.
            views.push_back(Memo(column + 10, 21, 60, 18, "K0001"));
            views.push_back(Memo(column + 72, 21, column - 62, 20, "right row"));
        }
        for (TpgwView* view : views)
            matrix->AddObject(view);
        matrix->Prepare();

        const auto measurer = TFontMeasurer::ForFont(line->Font()->Data());
        double textWidth = 0;
        for (const char* text : {"—— 附表止 ——", "end of the table"})
            textWidth = std::max<double>(textWidth, measurer->TextWidth(Utf8ToUtf16Lenient(text)));
        const TpgwIEMObject* holder = nullptr;
        for (int y = 0; y + 1 < matrix->GridHeight(); ++y)
            for (int x = 0; x + 1 < matrix->GridWidth(); ++x)
                if (const TpgwIEMObject* o = matrix->ObjectAt(x, y);
                    o && Text(o).find("附表止") != std::string::npos)
                    holder = o;
        ASSERT_NE(holder, nullptr) << "the text is gone";
        EXPECT_EQ(holder->Parent, Object(0)) << "the line is cut";
        EXPECT_GE(holder->Width, textWidth) << holder->Left - kMargin;
        EXPECT_GE(holder->Height + 0.5, (c.tall ? 2 : 1) * measurer->Metrics().Height)
            << holder->Top - kMargin;
        EXPECT_EQ(Text(Object(0)), "");
    }
}

TEST_F(Matrix, APartKeepsTheFrameOfAnObjectEdgeThatWasMergedIntoANeighbouringBoundary) {
    matrix->SetMergeTolerance(0.5);
    TpgwMemoView* a = Memo(0.2, 0, 90, 40, "A");
    Frame(a, ftAll);
    // Its left edge 0.4 takes the place of the framed object's 0.2.
    Build({a, Memo(30, 0, 30, 20, "B"), Memo(0.4, 50, 10, 10, "C")});
    EXPECT_NEAR(matrix->XPosition(0) - kMargin, 0.4, 1e-9);
    const TpgwIEMObject* left = matrix->ObjectAt(0, 0);
    ASSERT_EQ(left->Parent, Object(0));
    EXPECT_EQ(left->Style->FrameSides, FrameSide(ftTop) | FrameSide(ftLeft) | FrameSide(ftBottom));
}

TEST_F(Matrix, APartThatMissesThePictureIsAnEmptyCellNotAPictureWithoutImage) {
    auto* picture = Make<TpgwPictureView>(0, 0, 90, 40, nullptr);
    Build({picture, Memo(0, 0, 70, 40, "cover")});
    const TpgwIEMObject* rest = matrix->ObjectAt(1, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->Parent, Object(0));
    EXPECT_TRUE(rest->IsText);
    EXPECT_EQ(rest->Image, nullptr);
}

// What is not a number counts as zero, and an endless width reaches the matrix held to the
// report's lengths.
TEST_F(Matrix, GeometryThatIsNotANumberCountsAsZero) {
    TpgwMemoView* broken = Memo(0, 0, 50, 20, "broken");
    broken->SetLeft(std::nan(""));
    TpgwMemoView* endless = Memo(0, 30, 50, 20, "endless");
    endless->SetWidth(INFINITY);
    Build({broken, endless, Memo(10, 0, 50, 20, "fine")});
    EXPECT_DOUBLE_EQ(Object(0)->Left, Object(2)->Left - 10); // where a memo at 0 stands
    EXPECT_EQ(Object(1)->Width, kMaxReportLength);
    EXPECT_EQ(Text(matrix->ObjectAt(1, 0)), "fine");
}

TEST_F(Matrix, CoveredAndZeroWidthObjectsOccupyNoCell) {
    Build({Memo(0, 0, 50, 20, "hidden"), Memo(0, 0, 50, 20, "cover"), Memo(20, 0, 0, 20, "zero")});
    EXPECT_EQ(Grid(), (S{"O2 O2"}));
    EXPECT_EQ(Placement(2)[2], 0) << "no columns";
}

// Objects thinner than the tolerance (a line on a memo's edge, a small memo against the next)
// have both edges merged into one boundary and are given the cell past it: there they must not
// wipe out the memo beside them, in either adding order, and they keep a cell of their own
// when one is free before it.
TEST_F(Matrix, AnObjectThinnerThanTheToleranceHidesNoText) {
    struct Case {
        const char* what;
        double x, y, w, h;
        bool memo;
    } cases[] = {{"line on the memo's top", 50, 30, 100, 0, false},
                 {"line on the memo's left", 50, 30, 0, 20, false},
                 {"memo shorter than the tolerance above it", 50, 22, 100, 8, true},
                 {"memo narrower than the tolerance left of it", 44, 30, 6, 20, true}};
    for (const Case& c : cases) {
        for (const bool thinFirst : {false, true}) {
            SetUp();
            matrix->SetMergeTolerance(10);
            TpgwMemoView* top = Memo(0, 0, 200, 10, "top");
            TpgwMemoView* memo = Memo(50, 30, 100, 20, "text");
            TpgwView* thin = c.memo ? static_cast<TpgwView*>(Memo(c.x, c.y, c.w, c.h, "small"))
                                    : Line(c.x, c.y, c.w, c.h);
            if (!c.memo) Frame(thin, c.h == 0 ? FrameSide(ftTop) : FrameSide(ftLeft));
            if (thinFirst)
                Build({top, thin, memo});
            else
                Build({top, memo, thin});
            std::multiset<std::string> shown;
            for (int y = 0; y < matrix->GridHeight(); ++y)
                for (int x = 0; x < matrix->GridWidth(); ++x)
                    if (const TpgwIEMObject* o = matrix->ObjectAt(x, y))
                        shown.insert(o->Parent ? o->Parent->Name : o->Name);
            const std::string where = std::string(c.what) + (thinFirst ? ", added first" : "");
            const std::vector<int> at = Placement(thinFirst ? 2 : 1);
            EXPECT_EQ(Text(matrix->ObjectAt(at[0], at[1])), "text") << where;
            EXPECT_TRUE(shown.count(thin->Name())) << where << ": the thin object has a cell";
            EXPECT_TRUE(shown.count(top->Name())) << where;
        }
    }
    // With no free cell before it, the next free one takes it.
    for (const bool thinFirst : {false, true}) {
        SetUp();
        matrix->SetMergeTolerance(10);
        TpgwMemoView* small = Memo(0, 0, 100, 8, "small");
        TpgwMemoView* memo = Memo(0, 8, 100, 20, "text");
        Build({thinFirst ? small : memo, thinFirst ? memo : small, Memo(0, 40, 100, 20, "end")});
        EXPECT_EQ(Grid(), (S{memo->Name(), small->Name(), "O3"})) << thinFirst;
    }
    // A line over a filled box still covers the box's cell and shows in its colour.
    SetUp();
    matrix->SetMergeTolerance(10);
    TpgwLineView* line = Line(0, 30, 100, 0);
    Frame(line, FrameSide(ftTop));
    Build({Shape(0, 0, 100, 60, kYellow), line});
    EXPECT_EQ(matrix->ObjectAt(0, 1)->Name, line->Name());
    EXPECT_EQ(matrix->ObjectAt(0, 1)->Style->Color, kYellow);
}

// A thin object at a page's foot (a split row's hairline cut to a sliver under the page's last
// texts, a flat rule along their feet) has its edges merged into the page's end: the row past
// it lies on the next page, in its top margin, which a reader keeps, setting the whole page
// lower. It stays on its page, kept in pages spooled or not.
TEST_F(Matrix, AThinObjectAtAPagesFootStaysOnItsPage) {
    struct Case {
        const char* what;
        double x, w;          // from 0.04 under the caption's foot, 0.4 high
        TpgwFrameTypes frame; // of a memo; a line down when 0
        bool shows;           // the thin object keeps a cell of its own
        TpgwFrameTypes captionSides;
    } cases[] = {
        {"a hairline down under the caption: too short for its side", 0, 0, 0, false, 0},
        {"a hairline down beside the caption", 300, 0, 0, true, 0},
        {"a flat rule along the caption's foot", 0, 200, FrameSide(ftTop), false,
         FrameSide(ftBottom)},
    };
    struct Shown {
        double top;
        std::string name;
        TpgwFrameTypes sides;
    };
    for (const Case& c : cases) {
        for (const bool spool : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (spool ? ", spooled" : ""));
            SetUp();
            matrix->SetMergeTolerance(0.5);
            matrix->SetSpoolPages(spool);
            TpgwMemoView* caption = Memo(0, 100, 200, 15, "caption");
            TpgwView* thin = c.frame ? static_cast<TpgwView*>(Memo(c.x, 115.04, c.w, 0.4))
                                     : Line(c.x, 115.04, 0, 0.4);
            Frame(thin, c.frame ? c.frame : FrameSide(ftLeft));
            Add({caption, thin});
            matrix->AddPage(poPortrait, false, 0, 10, 10, 10, 10, 1123, 794);
            TpgwMemoView* next = Memo(0, 30, 200, 20, "next page");
            Add({next});
            const double pageEnd = matrix->PageBottom(0);
            ASSERT_NEAR(pageEnd, kMargin + 115.44, 1e-9);
            std::vector<Shown> shown;
            matrix->Prepare([&](int first, int end) {
                for (int y = first; y < end; ++y)
                    for (int x = 0; x + 1 < matrix->GridWidth(); ++x)
                        if (const TpgwIEMObject* o = matrix->ObjectAt(x, y))
                            shown.push_back({matrix->YPosition(y),
                                             o->Parent ? o->Parent->Name : o->Name,
                                             o->Style ? o->Style->FrameSides : TpgwFrameTypes{0}});
            });
            int thinCells = 0, nextCells = 0;
            for (const Shown& cell : shown) {
                if (cell.top >= pageEnd - 1e-9)
                    EXPECT_EQ(cell.name, next->Name()) << "past the page's end, at " << cell.top;
                if (cell.name == caption->Name()) EXPECT_EQ(cell.sides, c.captionSides);
                thinCells += cell.name == thin->Name();
                nextCells += cell.name == next->Name();
            }
            EXPECT_EQ(thinCells > 0, c.shows);
            EXPECT_GT(nextCells, 0);
        }
    }
}

// A rule that texts laid after it cover (a footer's rule along the tops of its texts, a
// header's rule along captions that reach a unit below it) shows along its whole length: the
// texts take it as their top or bottom side where they cover it, the rule keeps what is free.
TEST_F(Matrix, ARuleCoveredByTextsShowsAsTheirSide) {
    struct Case {
        const char* what;
        double ruleY, textY; // texts 20 high
        double coverRight;   // the texts reach from 0 to here, the rule to 300
        TpgwFrameType side;
    } cases[] = {{"along the tops, wholly covered", 30, 30, 300, ftTop},
                 {"along the tops, but its end", 30, 30, 200, ftTop},
                 {"a unit above the bottoms", 49, 30, 250, ftBottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        matrix->SetMergeTolerance(0.5);
        TpgwLineView* rule = Line(0, c.ruleY, 300, 0);
        Frame(rule, FrameSide(ftTop), clRed, 2);
        Build({rule, Memo(0, c.textY, c.coverRight / 2, 20, "left"),
               Memo(c.coverRight / 2, c.textY, c.coverRight / 2, 20, "right")});
        int row = 0;
        while (matrix->YPosition(row) - kMargin < c.ruleY)
            ++row;
        for (int x = 0; x + 1 < matrix->GridWidth(); ++x) {
            if (matrix->XPosition(x) - kMargin >= 300) break;
            const TpgwIEMObject* o = matrix->ObjectAt(x, row);
            ASSERT_NE(o, nullptr) << x;
            ASSERT_NE(o->Style, nullptr);
            const bool isRule = (o->Parent ? o->Parent->Name : o->Name) == rule->Name();
            EXPECT_TRUE(o->Style->FrameSides & FrameSide(isRule ? ftTop : c.side))
                << x << " " << o->Name;
            EXPECT_EQ(o->Style->FrameColor, clRed) << x;
            EXPECT_EQ(o->Style->FrameWidth, 2) << x;
        }
    }
}

// The wizard's rules: a header's underline drawn as the bottom (or top) of an empty box the
// captions are laid over, and a footer's rule drawn as the top of an empty memo of no height.
// Along its whole length the rule is a side of the cells there, captions or rule.
TEST_F(Matrix, AnEmptyFramedBoxOrFlatMemoShowsItsRuleAlongItsLength) {
    struct Case {
        const char* what;
        double boxTop, boxHeight; // the empty memo, 300 long
        TpgwFrameType boxSide;    // the side it draws
        double textTop;           // two texts 20 high
        double coverRight;        // the texts reach from 0 to here
        TpgwFrameType textSide;   // the side the rule is to the texts
    } cases[] = {{"box underline, captions to its end", 30, 20, ftBottom, 30, 300, ftBottom},
                 {"box underline, captions short of its end", 30, 20, ftBottom, 30, 200, ftBottom},
                 {"box overline under captions", 30, 20, ftTop, 30, 150, ftTop},
                 {"flat memo above the texts", 30, 0, ftTop, 31, 220, ftTop},
                 {"flat memo drawing its bottom", 30, 0, ftBottom, 31, 300, ftTop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        TpgwMemoView* box = Memo(0, c.boxTop, 300, c.boxHeight);
        Frame(box, FrameSide(c.boxSide), clRed, 2);
        Build({box, Memo(0, c.textTop, c.coverRight / 2, 20, "left"),
               Memo(c.coverRight / 2, c.textTop, c.coverRight / 2, 20, "right")});
        // The row the rule runs along: the box's first or last, or the flat memo's own.
        const double ruleY =
            c.boxSide == ftBottom && c.boxHeight > 0 ? c.boxTop + c.boxHeight : c.boxTop;
        int row = 0;
        while (row + 1 < matrix->GridHeight() && matrix->YPosition(row + 1) - kMargin <= ruleY)
            ++row;
        if (c.boxSide == ftBottom && c.boxHeight > 0) --row;
        int cells = 0;
        for (int x = 0; x + 1 < matrix->GridWidth(); ++x) {
            if (matrix->XPosition(x) - kMargin >= 300) break;
            const TpgwIEMObject* o = matrix->ObjectAt(x, row);
            ASSERT_NE(o, nullptr) << x;
            ASSERT_NE(o->Style, nullptr);
            const bool isBox = (o->Parent ? o->Parent->Name : o->Name) == box->Name();
            const TpgwFrameType side = isBox && c.boxHeight > 0 ? c.boxSide
                                       : isBox                  ? ftTop
                                                                : c.textSide;
            EXPECT_TRUE(o->Style->FrameSides & FrameSide(side)) << x << " " << o->Name;
            EXPECT_EQ(o->Style->FrameColor, clRed) << x;
            EXPECT_EQ(o->Style->FrameWidth, 2) << x;
            ++cells;
        }
        EXPECT_GT(cells, 0);
    }
}

// A cover a hair longer than the empty box it lies on (a check box's X a half unit taller than
// the ledger row whose dotted rule it lies on) ends in a sliver row or column of its own, past
// the box's edge: it still takes that side, so the rule shows along its whole length, at most a
// unit from where ours draws it. A cover reaching well past takes no side of the box.
TEST_F(Matrix, ACoverReachingJustPastAnEmptyBoxTakesItsSide) {
    struct Case {
        const char* what;
        TpgwFrameType side; // the one side of the box at (0, 0), 400 x 17
        double x, y, w, h;  // the cover "X"
        bool takes;
    } cases[] = {{"foot, the X a half unit past both rows", ftBottom, 300, -0.5, 18, 18, true},
                 {"foot, a unit past", ftBottom, 300, 0, 18, 18, true},
                 {"foot, a wide text 0.7 past", ftBottom, 20, 3, 150, 14.7, true},
                 {"head, 0.75 above", ftTop, 200, -0.75, 20, 10, true},
                 {"left end, 0.6 out", ftLeft, -0.6, 3, 30, 10, true},
                 {"right end, a unit out", ftRight, 380, 3, 21, 10, true},
                 {"foot, three units past", ftBottom, 300, 2, 18, 18, false},
                 {"head, two units above", ftTop, 200, -2, 20, 10, false}};
    constexpr double kWidth = 400, kHeight = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        matrix->SetMergeTolerance(0.5);
        TpgwMemoView* box = Memo(0, 0, kWidth, kHeight);
        Frame(box, FrameSide(c.side), clRed);
        box->Frame()->SetStyle(fsDot);
        TpgwMemoView* cover = Memo(c.x, c.y, c.w, c.h, "X");
        Build({box, cover});

        const bool across = c.side == ftTop || c.side == ftBottom;
        const double edge = c.side == ftTop || c.side == ftLeft ? 0 : across ? kHeight : kWidth;
        // Whether o draws the side within a unit of the box's edge.
        const auto drawsIt = [&](const TpgwIEMObject* o) {
            if (!o || !o->Style || !(o->Style->FrameSides & FrameSide(c.side))) return false;
            const double at = c.side == ftTop      ? o->Top - kMargin
                              : c.side == ftBottom ? o->Top + o->Height - kMargin
                              : c.side == ftLeft   ? o->Left - kMargin
                                                   : o->Left + o->Width - kMargin;
            return std::abs(at - edge) <= 1 + 1e-9 &&
                   o->Style->Line(c.side).Style == fsDot &&
                   o->Style->Line(c.side).Color == clRed;
        };
        bool coverTakes = false, textKept = false;
        const int count = across ? matrix->GridWidth() : matrix->GridHeight();
        for (int k = 0; k + 1 < count; ++k) {
            // Each column (row) the box's side runs along, save the cover's when it takes none.
            const double from = (across ? matrix->XPosition(k) : matrix->YPosition(k)) - kMargin;
            const double to = (across ? matrix->XPosition(k + 1) : matrix->YPosition(k + 1)) -
                              kMargin;
            const double lo = across ? c.x : c.y, hi = lo + (across ? c.w : c.h);
            const bool underCover = from < hi && to > lo;
            if (from < 0 || to > (across ? kWidth : kHeight) + 1e-9) continue;
            bool drawn = false;
            const int cells = across ? matrix->GridHeight() : matrix->GridWidth();
            for (int j = 0; j + 1 < cells; ++j) {
                const TpgwIEMObject* o = across ? matrix->ObjectAt(k, j) : matrix->ObjectAt(j, k);
                if (!o) continue;
                const std::string& name = o->Parent ? o->Parent->Name : o->Name;
                const bool isCover = name == cover->Name();
                if (isCover && o->Memo.Count() > 0) textKept = textKept || Text(o) == "X";
                if (drawsIt(o)) {
                    drawn = true;
                    coverTakes = coverTakes || isCover;
                }
            }
            if (c.takes || !underCover) EXPECT_TRUE(drawn) << "along " << from << " to " << to;
        }
        EXPECT_EQ(coverTakes, c.takes);
        EXPECT_TRUE(textKept);
    }
}

// A transparent rectangle's side under an empty transparent memo (the part of a larger X beside
// a check box) whose edge stops up to a unit short of the side's end: the side's cells end in a
// sliver row or column past the memo's, and it was cut to that sliver. Ours shows the side
// through the memo, so the side keeps its whole length. Each side, frames 0.5 to 2, the memo
// 0.6 to a unit short at either end, over white or not.
TEST_F(Matrix, ARectanglesSideUnderACoverStoppingJustShortOfItsEndKeepsItsLength) {
    struct Case {
        TpgwFrameType side;
        double shortBy; // how far the cover stops short of the side's end, units
        bool atStart;   // short of its start (top or left), else of its end
        double width;   // the frame's
        bool white;
    } cases[] = {{ftRight, 0.6, false, 0.5, true}, {ftRight, 1, true, 1, false},
                 {ftLeft, 0.75, false, 2, true},   {ftLeft, 0.6, true, 1, false},
                 {ftTop, 0.8, false, 1, true},     {ftBottom, 0.6, true, 0.5, false},
                 {ftBottom, 1, false, 2, true},    {ftRight, 0.8, false, 2, false}};
    constexpr double kLeft = 300, kTop = 10, kSide = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(c.side) << " short by "
                                        << c.shortBy << (c.atStart ? " at its start" : " at its end")
                                        << ", frame " << c.width << (c.white ? ", white" : ""));
        SetUp();
        matrix->SetMergeTolerance(0.5);
        matrix->SetWhiteUnderneath(c.white);
        TpgwShapeView* box = Shape(kLeft, kTop, kSide, kSide);
        Frame(box, ftAll, clBlack, c.width);
        const bool across = c.side == ftTop || c.side == ftBottom;
        // The side's line: at `at` across, from `from` to `to` along.
        const double at = c.side == ftLeft ? kLeft : c.side == ftRight ? kLeft + kSide
                          : c.side == ftTop ? kTop : kTop + kSide;
        const double from = across ? kLeft : kTop, to = from + kSide;
        // The cover: four units either side of the line, along it from two units before the
        // side's start to two past its end, but for the end it stops short of.
        const double lo = c.atStart ? from + c.shortBy : from - 2;
        const double hi = c.atStart ? to + 2 : to - c.shortBy;
        TpgwMemoView* cover = across ? Memo(lo, at - 4, hi - lo, 8) : Memo(at - 4, lo, 8, hi - lo);
        Build({box, cover});

        // Each row (column) along the side, its ends aside, has a cell drawing it within a unit
        // of its place.
        const int count = across ? matrix->GridWidth() : matrix->GridHeight();
        int along = 0;
        for (int k = 0; k + 1 < count; ++k) {
            const double a = (across ? matrix->XPosition(k) : matrix->YPosition(k)) - kMargin;
            const double b = (across ? matrix->XPosition(k + 1) : matrix->YPosition(k + 1)) -
                             kMargin;
            // The corners aside, where the crossing side's cell stands.
            if (a < from - 1e-9 || b > to + 1e-9 || b <= from + 1 + 1e-9 || a >= to - 1 - 1e-9)
                continue;
            ++along;
            bool drawn = false;
            const int cells = across ? matrix->GridHeight() : matrix->GridWidth();
            for (int j = 0; j + 1 < cells && !drawn; ++j) {
                const TpgwIEMObject* o = across ? matrix->ObjectAt(k, j) : matrix->ObjectAt(j, k);
                if (!o || !o->Style) continue;
                const double start = (across ? o->Top : o->Left) - kMargin;
                const double end = start + (across ? o->Height : o->Width);
                for (const TpgwFrameType t : across ? std::array{ftTop, ftBottom}
                                                    : std::array{ftLeft, ftRight})
                    if (o->Style->FrameSides & FrameSide(t))
                        drawn = drawn || std::abs((t == ftTop || t == ftLeft ? start : end) -
                                                  at) <= 1 + 1e-9;
            }
            EXPECT_TRUE(drawn) << "along " << a << " to " << b;
        }
        EXPECT_GT(along, 0);
    }
}

// A ledger's row: texts and a check box (a framed empty memo or a transparent rectangle, 2 to 6
// mm), with the row's dotted rule drawn as the bottom of an empty transparent memo over the
// whole row, laid before or after them. Ours shows everything through that memo: so does the
// grid, texts and box whole, and the rule along the texts' bottoms.
TEST_F(Matrix, AnEmptyTransparentMemoOverARowHidesNeitherTextsNorCheckBoxes) {
    struct Case {
        const char* what;
        double box;      // the box's side, units
        bool shape;      // a transparent rectangle, else a framed empty memo
        int boxes;       // in the row
        bool frameFirst; // the row's memo laid before the rest
        bool white;      // transparent objects over nothing take white (as for RTF)
    } cases[] = {{"framed memo 3 mm", 11.3, false, 1, false, false},
                 {"rectangle 2 mm", 7.6, true, 1, false, false},
                 {"rectangle 4 mm, three", 15.1, true, 3, false, true},
                 {"framed memo 6 mm, two", 22.7, false, 2, false, false},
                 {"framed memo 4 mm over white", 15.1, false, 1, false, true},
                 {"rectangle 3 mm, the row's memo first", 11.3, true, 1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        matrix->SetMergeTolerance(0.5);
        matrix->SetWhiteUnderneath(c.white);
        const double rowHeight = 26;
        TpgwMemoView* row = Memo(0, 0, 400, rowHeight);
        Frame(row, FrameSide(ftBottom));
        row->Frame()->SetStyle(fsDot);
        std::vector<TpgwView*> views;
        if (c.frameFirst) views.push_back(row);
        TpgwMemoView* item = Memo(0, 0, 150, rowHeight, "item 001");
        TpgwMemoView* amount = Memo(150, 0, 100, rowHeight, "-34.25");
        views.push_back(item);
        views.push_back(amount);
        std::vector<std::string> boxes;
        for (int k = 0; k < c.boxes; ++k) {
            const double left = 260 + k * (c.box + 6), top = (rowHeight - c.box) / 2;
            TpgwView* box = c.shape ? static_cast<TpgwView*>(Shape(left, top, c.box, c.box))
                                    : Memo(left, top, c.box, c.box);
            if (!c.shape) Frame(box, ftAll);
            views.push_back(box);
            boxes.push_back(box->Name());
        }
        if (!c.frameFirst) views.push_back(row);
        for (TpgwView* view : views)
            matrix->AddObject(view);
        matrix->Prepare();

        std::set<const TpgwIEMObject*> seen;
        std::multiset<std::string> texts;
        std::map<std::string, TpgwFrameTypes> boxSides;
        int lines = 0;
        for (int y = 0; y + 1 < matrix->GridHeight(); ++y)
            for (int x = 0; x + 1 < matrix->GridWidth(); ++x) {
                const TpgwIEMObject* o = matrix->ObjectAt(x, y);
                if (!o || !seen.insert(o).second) continue;
                if (o->Memo.Count() > 0) texts.insert(Text(o));
                const std::string& name = o->Parent ? o->Parent->Name : o->Name;
                if (std::find(boxes.begin(), boxes.end(), name) != boxes.end())
                    boxSides[name] |= o->Style->FrameSides;
                if (name == "Line") ++lines;
            }
        EXPECT_EQ(texts.count("item 001"), 1u);
        EXPECT_EQ(texts.count("-34.25"), 1u);
        if (c.shape) {
            // Each rectangle's four lines keep a cell of their own.
            EXPECT_GE(lines, 4 * c.boxes);
        } else {
            ASSERT_EQ(boxSides.size(), boxes.size());
            for (const auto& [name, sides] : boxSides)
                EXPECT_EQ(sides, ftAll) << name;
        }
        // The dotted rule along the texts' bottoms.
        int last = 0;
        while (matrix->YPosition(last + 1) - kMargin < rowHeight)
            ++last;
        for (int x = 0; matrix->XPosition(x) - kMargin < 250; ++x) {
            const TpgwIEMObject* o = matrix->ObjectAt(x, last);
            ASSERT_NE(o, nullptr) << x;
            EXPECT_TRUE(o->Style->FrameSides & FrameSide(ftBottom)) << x;
            EXPECT_EQ(o->Style->FrameStyle, fsDot) << x;
        }
    }
}

// A ledger's row ruled in dots (the bottom of an empty memo over the row) with a memo framed on
// its left and right in another style, empty or not, laid before or after the rule: the cells
// under that memo draw the rule's dotted bottom beside the memo's own sides, each side in its
// own line, as with white under transparent objects (the RTF's).
TEST_F(Matrix, ARowsRuleRunsUnderAMemoFramedOtherwiseInItsOwnLine) {
    struct Case {
        const char* what;
        const char* text;
        bool ruleFirst;
        bool white;
    } cases[] = {{"empty, rule first", "", true, false},
                 {"empty, rule last", "", false, false},
                 {"empty, rule first, over white", "", true, true},
                 {"text, rule first", "memo", true, false},
                 {"text, rule last, over white", "memo", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        matrix->SetMergeTolerance(0.5);
        matrix->SetWhiteUnderneath(c.white);
        TpgwMemoView* rule = Memo(0, 0, 400, 24);
        Frame(rule, FrameSide(ftBottom), kBlue);
        rule->Frame()->SetStyle(fsDot);
        TpgwMemoView* memo = Memo(60, 0, 240, 24, c.text);
        Frame(memo, FrameSide(ftLeft) | FrameSide(ftRight), clBlack, 2);
        memo->Frame()->SetStyle(fsDouble);
        TpgwMemoView* label = Memo(0, 0, 56, 24, "label");
        if (c.ruleFirst)
            Build({rule, label, memo});
        else
            Build({label, memo, rule});
        int last = 0;
        while (matrix->YPosition(last + 1) - kMargin < 24)
            ++last;
        int cells = 0;
        for (int x = 0; matrix->XPosition(x) - kMargin < 400; ++x) {
            const TpgwIEMObject* o = matrix->ObjectAt(x, last);
            ASSERT_NE(o, nullptr) << x;
            const TpgwIEMStyle& style = *o->Style;
            if (!(style.FrameSides & FrameSide(ftBottom))) {
                ADD_FAILURE() << x << ": no bottom";
                continue;
            }
            const TpgwIEMLine bottom = style.Line(ftBottom);
            EXPECT_EQ(bottom.Style, fsDot) << x;
            EXPECT_EQ(bottom.Color, kBlue) << x;
            EXPECT_EQ(bottom.Width, 1) << x;
            if ((o->Parent ? o->Parent->Name : o->Name) != memo->Name()) continue;
            ++cells;
            for (const TpgwFrameType side : {ftLeft, ftRight}) {
                EXPECT_TRUE(style.FrameSides & FrameSide(side)) << x;
                EXPECT_EQ(style.Line(side).Style, fsDouble) << x;
                EXPECT_EQ(style.Line(side).Width, 2) << x;
            }
        }
        EXPECT_GT(cells, 0);
    }
}

TEST_F(Matrix, TallRowsAreSplitAtMaxRowHeight) {
    struct Case {
        double height;
        D rows;
    } cases[] = {{25, {0, 10, 20, 25}}, {20, {0, 10, 20}}, {10, {0, 10}}};
    for (const Case& c : cases) {
        SetUp();
        matrix->SetMaxRowHeight(10);
        Build({Memo(0, 0, 50, c.height, "tall")});
        EXPECT_THAT(Rows(), Near(c.rows)) << c.height;
        EXPECT_EQ(Placement(0)[3], static_cast<int>(c.rows.size()) - 1);
    }
}

TEST_F(Matrix, ATransparentMemoTakesTheColourOfTheRectangleUnderIt) {
    struct Case {
        TColor memoColor, fontColor, exported;
    } cases[] = {{clNone, clBlack, kYellow}, {clNone, kYellow, clNone}, {kRed, clBlack, kRed}};
    for (const Case& c : cases) {
        SetUp();
        TpgwMemoView* memo = Memo(10, 10, 50, 20, "text");
        memo->SetColor(c.memoColor);
        memo->Font()->SetColor(c.fontColor);
        Build({Shape(0, 0, 100, 50, kYellow), memo});
        EXPECT_EQ(matrix->ObjectAt(1, 1)->Style->Color, c.exported) << c.memoColor;
        EXPECT_EQ(Text(matrix->ObjectAt(1, 1)), "text");
    }
}

TEST_F(Matrix, MergedFramesDrawASharedLineOnce) {
    // firstExtent: the first memo's width (below) or height (beside); the second is 50 by 20.
    struct Case {
        bool merge;
        TColor secondColor;
        bool below;
        TpgwFrameTypes secondSides;
        double firstExtent = 0;
        TpgwFrameStyle secondStyle = fsSolid;
    } cases[] = {
        {true, clBlack, true, ftAll & ~FrameSide(ftTop)},
        {true, clBlack, false, ftAll & ~FrameSide(ftLeft)},
        {true, kRed, true, ftAll},
        {false, clBlack, true, ftAll},
        // A neighbour along part of the side draws that part alone: the rest is the memo's.
        {true, clBlack, true, ftAll, 15},
        {true, clBlack, false, ftAll, 8},
        // A line of another style is no line of the memo's.
        {true, clBlack, true, ftAll, 0, fsDouble},
        {true, clBlack, false, ftAll, 0, fsDot},
    };
    for (const Case& c : cases) {
        SetUp();
        matrix->SetMergeFrames(c.merge);
        TpgwMemoView* first = c.below ? Memo(0, 0, c.firstExtent ? c.firstExtent : 50, 20, "1")
                                      : Memo(0, 0, 50, c.firstExtent ? c.firstExtent : 20, "1");
        TpgwMemoView* second = c.below ? Memo(0, 20, 50, 20, "2") : Memo(50, 0, 50, 20, "2");
        Frame(first, ftAll);
        Frame(second, ftAll, c.secondColor);
        second->Frame()->SetStyle(c.secondStyle);
        Build({first, second});
        EXPECT_EQ(Object(0)->Style->FrameSides, ftAll);
        EXPECT_EQ(Object(1)->Style->FrameSides, c.secondSides)
            << c.merge << " " << c.secondColor << " " << c.below << " " << c.firstExtent << " "
            << c.secondStyle;
    }
}

TEST_F(Matrix, EmptyRowsAreDeletedAndTheRowsBelowMoveUp) {
    Build({Memo(0, 0, 50, 20, "a"), Memo(0, 50, 50, 20, "b")});
    EXPECT_THAT(Rows(), Near(D{0, 20, 50, 70}));

    SetUp();
    matrix->SetKeepEmptyRows(false);
    Build({Memo(0, 0, 50, 20, "a"), Memo(0, 50, 50, 20, "b")});
    EXPECT_THAT(Rows(), Near(D{0, 20, 40}));
    EXPECT_EQ(Grid(), (S{"O1", "O2"}));
    EXPECT_EQ(Placement(1), (std::vector<int>{0, 1, 1, 1})) << "placements follow their rows";
}

TEST_F(Matrix, AFilledPageHasAWhiteObjectUnderEverything) {
    matrix->SetFillPage(true);
    Build({Memo(10, 10, 50, 20, "a")});
    EXPECT_THAT(Columns(), Near(D{-kMargin, 10, 60}));
    // The fill's name is empty: its parts show as "'".
    EXPECT_EQ(Grid(), (S{"' '", "' O1"}));
    const TpgwIEMObject* fill = Object(0);
    EXPECT_EQ(fill->Style->Color, clWhite);
    EXPECT_EQ(fill->Style->FrameSides, 0);
    EXPECT_EQ(matrix->ObjectAt(0, 0)->Parent, fill);
    EXPECT_EQ(Text(matrix->ObjectAt(1, 1)), "a");
    EXPECT_EQ(matrix->Cell(1, 0), matrix->Cell(0, 0)) << "the fill is cut around the memo";

    SetUp();
    matrix->SetFillPage(true);
    matrix->SetFillFromContent(true);
    Build({Memo(10, 10, 50, 20, "a"), Memo(60, 30, 50, 20, "b")});
    EXPECT_EQ(matrix->Cell(0, 0), -1) << "nothing left of the content";
    EXPECT_EQ(matrix->ObjectAt(2, 1)->Style->Color, clWhite) << "the gap beside a memo";
}

// A small shape right under a filled band with a memo's X over it: the half of the shape's pen
// above its box takes the X's cell (the shape's picture under it) into the band. Left to take
// the band's fill, the cell hid the picture in a sheet that lays it under the cell. With
// FillsIntoPictures the cell stays clear and the band's fill goes into the picture where the
// band lies; without, the cell takes the fill as before.
TEST_F(Matrix, AClearCellOverABandTakesItsFillIntoItsPictureWhereAsked) {
    for (const bool into : {true, false}) {
        SCOPED_TRACE(into ? "fills into pictures" : "as before");
        SetUp();
        matrix->SetPicturesUnderText(true);
        matrix->SetPenOutsideBox(true);
        matrix->SetMetafilePictures(true);
        matrix->SetFillsIntoPictures(into);
        TpgwMemoView* bandFill = Memo(0, 0, 100, 20);
        bandFill->SetColor(kYellow);
        TpgwShapeView* shape = Shape(40, 20, 16, 16);
        shape->SetShape(skEllipse);
        // The pen; of the frame's sides, which go into the picture along its edges, only the
        // bottom, leaving the band's corners of it bare.
        Frame(shape, FrameSide(ftBottom), clBlack, 2);
        TpgwMemoView* mark = Memo(40, 20, 16, 16, "X");
        mark->SetHAlign(haCenter);
        mark->SetVAlign(vaCenter);
        Build({bandFill, shape, mark});
        const TpgwIEMObject* x = nullptr;
        for (int row = 0; row < matrix->GridHeight() && !x; ++row)
            for (int col = 0; col < matrix->GridWidth() && !x; ++col)
                if (const TpgwIEMObject* o = matrix->ObjectAt(col, row); o && Text(o) == "X") x = o;
        ASSERT_NE(x, nullptr);
        ASSERT_NE(x->Metafile, nullptr);
        ASSERT_LT(x->Top - kMargin, 20) << "the cell reaches into the band";
        EXPECT_EQ(x->Style->Color, into ? clNone : kYellow);
        // The picture on white: its top corners lie in the band, its sides' feet below it.
        const int w = x->Metafile->Width(), h = x->Metafile->Height();
        TBitmap print(w, h);
        print.Canvas().Brush().SetColor(clWhite);
        print.Canvas().Brush().SetStyle(bsSolid);
        print.Canvas().FillRect({0, 0, w, h});
        x->Metafile->Draw(print.Canvas(), {0, 0, w, h});
        EXPECT_EQ(IsColour(print, 0, 0, kYellow), into);
        EXPECT_EQ(IsColour(print, w - 1, 0, kYellow), into);
        EXPECT_TRUE(IsColour(print, 0, h - 4, clWhite));
        EXPECT_TRUE(IsColour(print, w - 1, h - 4, clWhite));
    }
}

// ---- through the export driver

// A filter of the table-like kind: one matrix for all pages, prepared when the output closes.
// The grid as rows of text: each row's top and its cells (the object's name, text, style,
// picture and placement), as a filter reads it.
std::vector<std::string> MatrixRowsText(const TpgwIEMatrix& m, int first, int end) {
    std::vector<std::string> rows;
    for (int y = first; y <= end; ++y) {
        std::string row = std::to_string(m.YPosition(y));
        for (int x = 0; y < end && x + 1 < m.GridWidth(); ++x) {
            const int index = m.Cell(x, y);
            const TpgwIEMObject* o = m.ObjectById(index);
            if (!o) {
                row += " |.";
                continue;
            }
            int col, top, colSpan, rowSpan;
            m.ObjectPlacement(index, col, top, colSpan, rowSpan);
            row += " |" + (o->Parent ? o->Parent->Name + "'" : o->Name) + ":" + Text(o) + ":" +
                   std::to_string(o->StyleIndex) + ":" + (o->Image ? "image" : "") +
                   (o->IsText ? "" : "picture") + ":" + std::to_string(col) + "," +
                   std::to_string(top) + "," + std::to_string(colSpan) + "," +
                   std::to_string(rowSpan);
        }
        rows.push_back(row);
    }
    return rows;
}

// Pages spooled to a file and handed over run by run make the same grid as pages kept in
// memory: columns of a later page, rows merging across a page end, a page without objects,
// cut and transparent objects, pictures, deleted empty rows and split tall rows.
TEST_F(Matrix, SpooledPagesHandOverTheSameGridRunByRun) {
    struct Options {
        bool keepEmptyRows;
        double maxRowHeight;
    };
    for (const Options options : {Options{true, 0}, Options{false, 0}, Options{true, 30},
                                  Options{false, 25}}) {
        SCOPED_TRACE(std::to_string(options.keepEmptyRows) + " " +
                     std::to_string(options.maxRowHeight));
        TpgwIEMatrix whole, spooled;
        for (TpgwIEMatrix* m : {&whole, &spooled}) {
            m->SetProgressWindow(false);
            m->SetMergeTolerance(0.5);
            m->SetKeepEmptyRows(options.keepEmptyRows);
            m->SetMaxRowHeight(options.maxRowHeight);
        }
        spooled.SetSpoolPages(true);
        const auto add = [&](std::initializer_list<TpgwView*> views) {
            for (TpgwView* view : views) {
                whole.AddObject(view);
                spooled.AddObject(view);
            }
        };
        const auto endPage = [&](int index) {
            for (TpgwIEMatrix* m : {&whole, &spooled})
                m->AddPage(poPortrait, false, index, 10, 10, 10, 10, 1123, 794);
        };
        auto* shape = Shape(100, 40, 200, 60, kYellow);
        auto* over = Memo(120, 50, 60, 20, "over");
        over->SetColor(clNone);
        auto* framed = Memo(10, 120, 200, 40, "framed");
        Frame(framed, ftAll, kRed);
        add({Memo(10, 5, 100, 20, "a"), Memo(120, 5, 100, 20, "two\r\nlines"), shape, over,
             framed, Memo(50, 130, 40, 10, "covers")});
        endPage(0);
        add({Memo(10, 5, 100, 20, "b"), Memo(330, 5, 60, 90, "new column")});
        endPage(1);
        endPage(2);
        // The next page's first edge lies within the tolerance of this page's last.
        page->SetTop(0);
        add({Memo(10, 0.2, 100, 20, "c"), Make<TpgwPictureView>(200, 30, 50, 20, nullptr)});
        page->SetTop(kMargin);
        endPage(3);
        add({Memo(10, 300, 100, 20, "d")});
        endPage(4);
        add({Memo(10, 5, 50, 20, "after the last page end")});

        whole.Prepare();
        const std::vector<std::string> expected = MatrixRowsText(whole, 0, whole.GridHeight() - 1);
        std::vector<std::string> handed;
        int next = 0, runs = 0;
        spooled.Prepare([&](int first, int end) {
            EXPECT_EQ(first, next);
            std::vector<std::string> rows = MatrixRowsText(spooled, first, end);
            // The row at end is the next run's first; only the last run's stays.
            handed.insert(handed.end(), rows.begin(), rows.end() - 1);
            if (end + 1 == whole.GridHeight()) handed.push_back(rows.back());
            next = end;
            ++runs;
        });
        EXPECT_GT(runs, 2);
        EXPECT_EQ(handed, expected);
        EXPECT_EQ(spooled.GridHeight(), whole.GridHeight());
        ASSERT_EQ(spooled.GridWidth(), whole.GridWidth());
        for (int x = 0; x < whole.GridWidth(); ++x)
            EXPECT_EQ(spooled.XPosition(x), whole.XPosition(x));
        ASSERT_EQ(spooled.StyleCount(), whole.StyleCount());
        for (int i = 0; i < whole.StyleCount(); ++i)
            EXPECT_TRUE(spooled.StyleAt(i)->SameAs(*whole.StyleAt(i))) << i;
    }
}

// A temporary file that cannot be made fails the preparing with its reason, not the filling.
TEST_F(Matrix, ASpoolThatCannotBeWrittenFailsPrepare) {
    ScopedEnv tmpdir("TMPDIR", "/proc/no-such-folder");
    TpgwIEMatrix m;
    m.SetMergeTolerance(0.5);
    m.SetSpoolPages(true);
    m.AddObject(Memo(10, 5, 100, 20, "a"));
    m.AddPage(poPortrait, false, 0, 10, 10, 10, 10, 1123, 794);
    m.AddObject(Memo(10, 5, 100, 20, "b"));
    m.AddPage(poPortrait, false, 1, 10, 10, 10, 10, 1123, 794);
    bool called = false;
    EXPECT_THROW(m.Prepare([&](int, int) { called = true; }), EWriteError);
    EXPECT_FALSE(called);
}

class TMatrixFilter : public TpgwCustomExportFilter {
public:
    TMatrixFilter() : TpgwCustomExportFilter(UnlistedTag{}) { SetShowDialog(false); }
    bool OpenOutput() override {
        matrix.SetAnchorReport(Report());
        return true;
    }
    void WriteItem(TpgwComponent* object) override {
        if (auto* view = dynamic_cast<TpgwView*>(object)) matrix.AddObject(view);
    }
    void LeavePage(TpgwComponent* page, int index) override {
        auto* p = static_cast<TpgwReportPage*>(page);
        matrix.AddPage(p->Orientation(), p->MirrorMargins(), index, p->BottomMargin(),
                       p->RightMargin(), p->TopMargin(), p->LeftMargin(), p->Height(), p->Width());
    }
    void CloseOutput() override { matrix.Prepare(); }

    TpgwIEMatrix matrix;
};

TEST_F(Matrix, ThePagesOfAPreparedReportFollowEachOtherInOneGrid) {
    report->EngineOptions()->SetNewSilentMode(simSilent);
    ASSERT_TRUE(
        report->LoadFromFile(std::string(LUMETRA_TESTDATA_DIR) + "/matrix_pages.pg3", false));
    ASSERT_TRUE(report->BuildPreparedPages()) << report->Errors().Text();
    ASSERT_EQ(report->PreviewPages()->GetCount(), 3);

    for (bool keepEmptyRows : {true, false}) {
        SCOPED_TRACE(keepEmptyRows);
        TMatrixFilter filter;
        filter.matrix.SetKeepEmptyRows(keepEmptyRows);
        ASSERT_TRUE(report->PreviewPages()->Export(&filter));
        const TpgwIEMatrix& m = filter.matrix;
        ASSERT_EQ(m.PageCount(), 3);
        // Per page: the title, the row memo and the box's four lines; then, for each page, the
        // rest of the box's top line, whose first cell its left line covers.
        ASSERT_EQ(m.ObjectCount(), 21);
        const double pageBottom = m.PageBottom(0);
        EXPECT_NEAR(pageBottom, m.ObjectById(1)->Top + 22 + 16 + 1, 1e-6) << "the bottom line";
        for (int p = 0; p < 3; ++p) {
            const TpgwIEMObject* title = m.ObjectById(6 * p);
            const TpgwIEMObject* row = m.ObjectById(6 * p + 1);
            EXPECT_EQ(Text(title), "Page " + std::to_string(p + 1));
            EXPECT_EQ(title->URL, "@3");
            EXPECT_EQ(Text(row), "Row " + std::to_string(p + 1));
            EXPECT_NEAR(row->Top, m.ObjectById(1)->Top + p * pageBottom, 1e-6);
            EXPECT_NEAR(m.PageBottom(p), (p + 1) * pageBottom, 1e-6);
            EXPECT_EQ(m.ObjectById(6 * p + 2)->Name, "Line");
            int col, r, colSpan, rowSpan;
            m.ObjectPlacement(6 * p + 1, col, r, colSpan, rowSpan);
            EXPECT_EQ(m.ObjectAt(col, r), row);
            // Without empty rows a page is its rows: title 20, row memo 20, the box's lines 1, 15
            // and 1.
            EXPECT_NEAR(m.YPosition(r), keepEmptyRows ? row->Top : kMargin + 20 + p * 57, 1e-6)
                << p;
        }
        // Eight row boundaries a page (title, row memo, the box's lines); without empty rows the
        // gaps after the title and the row memo go, and those between the pages.
        EXPECT_EQ(m.GridHeight(), keepEmptyRows ? 24 : 16);
    }
}

} // namespace
