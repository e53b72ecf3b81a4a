#include "controls/lx_db_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

// Twenty records in memory: id, name and an age that is a number (Null for record 6).
class RecordsLink final : public TDataSourceLink {
public:
    static constexpr int kAges[20] = {58, 70, 61, 40, 0,  33, 80, 60, 65, 20,
                                      90, 15, 62, 30, 61, 59, 66, 21, 64, 10};
    bool sequenced = true;
    int current = 0;
    int rows = 20;

    bool Active() const override { return true; }
    int RowCount() const override { return rows; }
    int FieldCount() const override { return 3; }
    std::string FieldName(int f) const override {
        static const char* names[] = {"id", "name", "age"};
        return names[f];
    }
    std::string CellText(int row, int f) const override {
        if (f == 0) return std::to_string(row + 1);
        if (f == 1) return "P" + std::to_string(row + 1);
        return row == 5 ? "" : std::to_string(kAges[row]);
    }
    Variant FieldValue(int row, std::string_view name) const override {
        if (FieldIndex(name) != 2) return TDataSourceLink::FieldValue(row, name);
        return row == 5 ? Variant::Null() : Variant(kAges[row]);
    }
    int CurrentRow() const override { return current; }
    void SetCurrentRow(int row) override {
        current = row;
        NotifyCurrentRowChanged(row);
    }
    bool IsSequenced() const override { return sequenced; }
    bool CanModify() const override { return true; }
    void SetCellText(int, int, const std::string&) override {}
};

// A shown form with a grid of three wide columns over the twenty records.
struct GridForm {
    explicit GridForm(TDBGridOptions options = (1u << dgTitles) | (1u << dgIndicator) |
                                               (1u << dgColLines) | (1u << dgRowLines)) {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 400);
        grid = new TLxDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(10, 10, 340, 200);
        grid->SetOptions(options);
        for (const char* field : {"id", "name", "age"}) {
            TColumn* c = grid->Columns()->Add();
            c->SetFieldName(field);
            c->SetWidth(90);
        }
        auto l = std::make_unique<RecordsLink>();
        link = l.get();
        grid->SetDataLink(std::move(l));
        form->Show();
        Application()->ProcessMessages();
    }
    // The point of the window's grab at a client point (the frame takes 2 pixels).
    TColor At(const TRasterImage& image, int x, int y) const { return pixel(image, x + 2, y + 2); }
    // The background of the first data column's cell in a data row (0: the first one shown),
    // away from its text.
    TColor CellBackground(const TRasterImage& image, int dataRow) const {
        const TRect r = grid->CellRect(grid->IndicatorOffset(), grid->TitleOffset() + dataRow);
        return At(image, r.Right - 3, r.Top + 1);
    }
    // Whether some pixel of the cell is within 40 of color on every channel (text is smoothed).
    bool CellHasColor(const TRasterImage& image, int dataRow, TColor color) const {
        const TRect r = grid->CellRect(grid->IndicatorOffset(), grid->TitleOffset() + dataRow);
        auto near = [](TColor a, TColor b) {
            for (int shift : {0, 8, 16})
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40)
                    return false;
            return true;
        };
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (near(At(image, x, y), color)) return true;
        return false;
    }
    void Scroll(TScrollCode code, int pos = 0) {
        grid->ScrollAction(sbVertical, code, pos);
        Application()->ProcessMessages();
    }

    std::unique_ptr<TForm> form;
    TLxDBGrid* grid = nullptr;
    RecordsLink* link = nullptr;
};

// ---- The rules -------------------------------------------------------------------------------

TEST(LxDBGridRulesTest, QuickCompareOperationsAndNull) {
    struct Case {
        Variant value;
        TLxQuickCompareOperation op;
        Variant operand;
        bool expected;
    };
    const Case cases[] = {
        {Variant(61), qcoGreaterThan, Variant(60), true},
        {Variant(60), qcoGreaterThan, Variant(60), false},
        {Variant(60), qcoGreaterThanOrEqual, Variant(60), true},
        {Variant(59), qcoLessThan, Variant(60), true},
        {Variant(60), qcoLessThanOrEqual, Variant(60), true},
        {Variant(60), qcoEqual, Variant(60), true},
        {Variant(60), qcoNotEqual, Variant(60), false},
        {Variant("70"), qcoGreaterThan, Variant(60), true}, // text that is a number: numerically
        {Variant("abc"), qcoEqual, Variant("abc"), true},
        {Variant::Null(), qcoLessThan, Variant(60), false}, // Null is never below, equal ...
        {Variant::Null(), qcoNotEqual, Variant(60), false}, // ... nor unequal
        {Variant(60), qcoNotEqual, Variant::Null(), false},
        {Variant::Null(), qcoEqual, Variant::Null(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LxQuickCompareMatches(c.value, c.op, c.operand), c.expected)
            << VarToStr(c.value) << " op " << int(c.op) << " " << VarToStr(c.operand);
}

TEST(LxDBGridRulesTest, DataLinesDarkenOnlyWhenTheyMatchTheBackground) {
    EXPECT_EQ(LxGridDataLineColor(clWindow, clWindow), DarkenColor(clWindow, 50));
    EXPECT_EQ(LxGridDataLineColor(clWhite, clWindow), DarkenColor(clWhite, 50))
        << "same RGB colour, named differently";
    EXPECT_NE(DarkenColor(clWindow, 50), ColorToRGB(clWindow));
    EXPECT_EQ(LxGridDataLineColor(clBtnFace, clWindow), clBtnFace);
}

TEST(LxDBGridRulesTest, CellFill) {
    constexpr TColor shade = RGB(235, 245, 235), qc = RGB(102, 102, 153), qcFont = clWhite;
    const TLxCellColors platform{clWindow, clWindowText};
    const TLxCellColors highlighted{clHighlight, clHighlightText};
    struct Case {
        const char* name;
        TLxCellColors platform;
        bool shaded, highlighted, hit;
        TLxCellColors expected;
    };
    const Case cases[] = {
        {"plain", platform, false, false, false, platform},
        {"shaded", platform, true, false, false, {shade, clWindowText}},
        {"shaded highlighted keeps clHighlight", highlighted, true, true, false, highlighted},
        {"quick compare", platform, false, false, true, {qc, qcFont}},
        {"quick compare wins over shading", platform, true, false, true, {qc, qcFont}},
    };
    for (const Case& c : cases) {
        TLxCellFill fill;
        fill.Shaded = c.shaded;
        fill.ShadingColor = shade;
        fill.Highlighted = c.highlighted;
        fill.QuickCompareHit = c.hit;
        fill.QuickCompareColor = qc;
        fill.QuickCompareFontColor = qcFont;
        EXPECT_EQ(LxDataCellColors(c.platform, fill), c.expected) << c.name;
    }
    // By screen row the even rows (0-based) are shaded; by record number the odd records.
    EXPECT_TRUE(LxRowShaded(true, 0, 8));
    EXPECT_FALSE(LxRowShaded(true, 1, 1));
    EXPECT_TRUE(LxRowShaded(false, 4, 1));
    EXPECT_FALSE(LxRowShaded(false, 0, 2));
}

// ---- The grid --------------------------------------------------------------------------------

TEST(LxDBGridTest, DefaultsAndQuickCompareObject) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    TLxDBGrid fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 325);
    EXPECT_EQ(fresh.Height(), 125);
    EXPECT_EQ(g->LineColor(), clBtnFace);
    EXPECT_EQ(g->FixedLineColor(), clBtnShadow);
    EXPECT_EQ(g->AltRowShadingColor(), TColor(15463915));
    EXPECT_TRUE(g->DefaultDrawing());
    EXPECT_FALSE(g->FrameVisible());
    TLxDBGridQuickCompare* qc = g->QuickCompare();
    EXPECT_EQ(qc->Grid(), g);
    EXPECT_EQ(qc->Color(), TColor(10053222));
    EXPECT_EQ(qc->FontColor(), TColor(16777215));
    EXPECT_TRUE(VarSameValue(qc->FieldValue(), Variant(1)));

    // Setting the property copies into the grid's own object.
    TLxDBGridQuickCompare other;
    other.SetActive(true);
    other.SetFieldName("age");
    other.SetFieldValue(Variant(60));
    other.SetOperation(qcoGreaterThan);
    g->SetQuickCompare(&other);
    EXPECT_EQ(g->QuickCompare(), qc);
    EXPECT_TRUE(qc->Active());
    EXPECT_EQ(qc->FieldName(), "age");
    EXPECT_EQ(qc->Operation(), qcoGreaterThan);
    EXPECT_TRUE(VarSameValue(qc->FieldValue(), Variant(60)));

    // FieldValue is stored only when it is not the integer 1.
    const TPropInfo* prop = GetPropInfo(*qc, "FieldValue");
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(IsStoredProp(*qc, *prop));
    qc->SetFieldValue(Variant(1));
    EXPECT_FALSE(IsStoredProp(*qc, *prop));
}

TEST(LxDBGridTest, DownArrowMovesOneRecordWithoutScrolling) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    ASSERT_GE(g->BufferCount(), 5);
    f.link->SetCurrentRow(3);
    Application()->ProcessMessages();
    ASSERT_EQ(g->FirstVisibleRecord(), 0);
    f.Scroll(scLineDown);
    EXPECT_EQ(f.link->current, 4);
    EXPECT_EQ(g->FirstVisibleRecord(), 0) << "the view stays";
    f.Scroll(scLineUp);
    EXPECT_EQ(f.link->current, 3);
    EXPECT_EQ(g->FirstVisibleRecord(), 0);
    EXPECT_TRUE(g->Focused()) << "the bar gives the grid the focus";
    // A grid that cannot take the focus ignores its bar.
    g->SetEnabled(false);
    f.Scroll(scLineDown);
    EXPECT_EQ(f.link->current, 3);
}

TEST(LxDBGridTest, PageAndThumbTables) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    g->SetHeight(140); // a page well inside the twenty records either way
    Application()->ProcessMessages();
    const int page = g->VisibleRowCount();
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 9);
    constexpr int kStart = 10;
    struct Case {
        bool sequenced;
        TScrollCode code;
        int pos;
        int expected;
    };
    const Case cases[] = {
        {true, scPageDown, 0, kStart + page},
        {true, scPageUp, 0, kStart - page},
        {true, scTop, 0, 0},
        {true, scBottom, 0, 19},
        {true, scPosition, 0, 0},
        {true, scPosition, 1, 0},
        {true, scPosition, 7, 6}, // record number 7
        {true, scPosition, 20, 19},
        {true, scPosition, 99, 19},
        {true, scTrack, 3, kStart}, // dragging the thumb moves nothing
        {false, scPosition, 0, 0},
        {false, scPosition, 1, kStart - page},
        {false, scPosition, 2, kStart},
        {false, scPosition, 3, kStart + page},
        {false, scPosition, 4, 19},
        {false, scLineDown, 0, kStart + 1},
    };
    for (const Case& c : cases) {
        f.link->sequenced = c.sequenced;
        f.link->SetCurrentRow(kStart);
        Application()->ProcessMessages();
        f.Scroll(c.code, c.pos);
        EXPECT_EQ(f.link->current, c.expected) << (c.sequenced ? "sequenced" : "not sequenced")
                                               << " code " << int(c.code) << " pos " << c.pos;
    }
}

TEST(LxDBGridTest, DataLinesEqualToTheBackgroundAreDarkened) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    const TRect cell = g->CellRect(1, 2);
    auto lineBelow = [&] { return f.At(g->GrabImage(), cell.Left + 10, cell.Bottom); };
    auto fixedLineBelow = [&] {
        const TRect title = g->CellRect(1, 0);
        return f.At(g->GrabImage(), title.Left + 10, title.Bottom);
    };
    EXPECT_EQ(lineBelow(), ColorToRGB(clBtnFace));
    EXPECT_EQ(fixedLineBelow(), ColorToRGB(clBtnShadow));
    g->SetLineColor(clWindow);
    EXPECT_EQ(lineBelow(), DarkenColor(clWindow, 50));
    g->SetLineColor(clRed);
    g->SetFixedLineColor(clBlue);
    EXPECT_EQ(lineBelow(), clRed);
    EXPECT_EQ(fixedLineBelow(), clBlue);
}

TEST(LxDBGridTest, CellFillWhenPainted) {
    // Rows shown: records 2..7 (record number 1 scrolled off), the current one record 5 (its
    // screen row 3) highlighted by row select.
    constexpr TColor W = RGB(255, 255, 255); // clWindow offscreen
    constexpr TColor S = RGB(235, 245, 235);
    constexpr TColor Q = RGB(102, 102, 153);
    const TColor H = ColorToRGB(clHighlight);
    struct Case {
        const char* name;
        bool shading, byScreenRow, qcActive;
        const char* qcField;
        TColor rows[5];
    };
    // Ages of records 2..6: 70, 61, 40, 0, Null.
    const Case cases[] = {
        {"plain", false, true, false, "", {W, W, W, H, W}},
        {"by screen row", true, true, false, "", {S, W, S, H, S}},
        {"by record number", true, false, false, "", {W, S, W, H, W}},
        {"quick compare age > 60", true, true, true, "age", {Q, Q, S, H, S}},
        {"quick compare inactive", false, true, false, "age", {W, W, W, H, W}},
        {"quick compare without field", false, true, true, "", {W, W, W, H, W}},
    };
    GridForm f((1u << dgTitles) | (1u << dgIndicator) | (1u << dgColLines) | (1u << dgRowLines) |
               (1u << dgRowSelect) | (1u << dgAlwaysShowSelection));
    TLxDBGrid* g = f.grid;
    ASSERT_GE(g->BufferCount(), 5);
    f.link->SetCurrentRow(g->BufferCount()); // one below the view: it scrolls by one
    f.link->SetCurrentRow(4);
    Application()->ProcessMessages();
    ASSERT_EQ(g->FirstVisibleRecord(), 1);
    ASSERT_EQ(g->ActiveRecord(), 3);
    ASSERT_EQ(ColorToRGB(clWindow), W);
    for (const Case& c : cases) {
        g->SetAltRowShading(c.shading);
        g->SetAltRowShadingFixed(c.byScreenRow);
        TLxDBGridQuickCompare* qc = g->QuickCompare();
        qc->SetActive(c.qcActive);
        qc->SetFieldName(c.qcField);
        qc->SetFieldValue(Variant(60));
        qc->SetOperation(qcoGreaterThan);
        const TRasterImage image = g->GrabImage();
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(f.CellBackground(image, row), c.rows[row]) << c.name << ", row " << row;
            if (c.rows[row] == Q) {
                EXPECT_TRUE(f.CellHasColor(image, row, clWhite)) << c.name;
            }
        }
    }
}

TEST(LxDBGridTest, DefaultDrawingNeverCallsTheHandler) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    int calls = 0;
    g->OnDrawColumnCell = [&](TObject*, const TRect& rect, int, TColumn*, TGridDrawState) {
        ++calls;
        g->Canvas()->Brush().SetColor(clLime);
        g->Canvas()->FillRect(rect);
    };
    // Row 1: row 0 is the current one, in the highlight colours.
    auto cellHasText = [&](const TRasterImage& image) {
        return f.CellHasColor(image, 1, ColorToRGB(clWindowText));
    };
    TRasterImage image = g->GrabImage();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cellHasText(image));

    g->SetDefaultDrawing(false);
    image = g->GrabImage();
    EXPECT_GT(calls, 0);
    EXPECT_EQ(f.CellBackground(image, 1), clLime);
    EXPECT_FALSE(cellHasText(image));

    g->OnDrawColumnCell = nullptr;
    image = g->GrabImage();
    EXPECT_TRUE(cellHasText(image)) << "without a handler the text is still drawn";
}

TEST(LxDBGridTest, MissingQuickCompareFieldIsReportedOnce) {
    auto reporter = std::make_unique<TRecordingReporter>();
    TRecordingReporter* rec = reporter.get();
    TScopedReporter scope(std::move(reporter));
    GridForm f;
    TLxDBGrid* g = f.grid;
    g->QuickCompare()->SetFieldName("nosuch");
    g->QuickCompare()->SetActive(true);
    for (int i = 0; i < 3; ++i) {
        g->GrabImage();
        g->Repaint();
        Application()->ProcessMessages();
    }
    ASSERT_EQ(rec->Boxes.size(), 1u);
    EXPECT_TRUE(rec->Boxes[0].IsErrorBox);
    EXPECT_NE(rec->Boxes[0].Text.find("nosuch"), std::string::npos) << rec->Boxes[0].Text;
    EXPECT_FALSE(g->QuickCompare()->Active());
    // The grid goes on painting its rows.
    EXPECT_TRUE(f.CellHasColor(g->GrabImage(), 1, ColorToRGB(clWindowText)));
}

TEST(LxDBGridTest, FlatFixedCellsAndFrame) {
    GridForm f;
    TLxDBGrid* g = f.grid;
    g->SetFixedColor(RGB(200, 200, 200));
    TRasterImage image = g->GrabImage();
    // A title cell's corner is the fixed colour: no raised white edge.
    const TRect title = g->CellRect(1, 0);
    EXPECT_EQ(f.At(image, title.Left, title.Top), RGB(200, 200, 200));
    EXPECT_EQ(f.At(image, title.Left + 1, title.Top + 1), RGB(200, 200, 200));

    // The library's frame: two rings of the fixed colour (upper, left) and Color (lower,
    // right) under a one-pixel flat frame.
    g->SetColor(RGB(250, 250, 210));
    g->SetFrameColor(clRed);
    g->SetFramingPreference(fpCustomFraming);
    g->SetFrameVisible(true);
    image = g->GrabImage();
    EXPECT_EQ(pixel(image, 0, 50), clRed);
    EXPECT_EQ(pixel(image, 1, 50), RGB(200, 200, 200));
    EXPECT_EQ(pixel(image, g->Width() - 2, 50), RGB(250, 250, 210));
    g->SetFrameStyle(fsFlatBold);
    EXPECT_EQ(pixel(g->GrabImage(), 1, 50), clRed);
}

TEST(LxDBGridTest, HotFrameAndEditorColour) {
    GridForm f(kDefaultGridOptions);
    TLxDBGrid* g = f.grid;
    g->SetFramingPreference(fpCustomFraming);
    g->SetFrameColor(clBlue);
    g->SetFrameHotColor(clRed);
    g->SetFrameHotTrack(true);
    ASSERT_TRUE(g->FrameVisible());
    TEdit other(f.form.get());
    other.SetParent(f.form.get());
    other.SetTop(300);
    other.SetFocus();
    Application()->ProcessMessages();
    EXPECT_EQ(pixel(g->GrabImage(), 0, 50), clBlue);
    MouseEnterControl(*g);
    EXPECT_TRUE(g->OverControl());
    EXPECT_EQ(pixel(g->GrabImage(), 0, 50), clRed);
    MouseLeaveControl(*g);
    EXPECT_EQ(pixel(g->GrabImage(), 0, 50), clBlue);

    // The in-place editor takes the grid's colour, then and later; while it has the focus the
    // mouse does not change the frame.
    g->SetColor(RGB(250, 250, 210));
    g->SetFocus();
    g->ShowEditor();
    TInplaceEdit* editor = g->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Color(), RGB(250, 250, 210));
    g->SetColor(RGB(210, 250, 250));
    EXPECT_EQ(editor->Color(), RGB(210, 250, 250));
    editor->SetFocus();
    Application()->ProcessMessages();
    ASSERT_TRUE(editor->Focused());
    MouseLeaveControl(*g);
    MouseEnterControl(*g);
    EXPECT_FALSE(g->OverControl());
}

// The pixels of the rectangle (left, top, width x height) of image that differ from those of
// other from (otherLeft, otherTop), as "x,y" of the first one and a count; empty when alike.
std::string Differences(const TRasterImage& image, int left, int top, int width, int height,
                        const TRasterImage& other, int otherLeft, int otherTop) {
    int count = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixel(image, left + x, top + y) != pixel(other, otherLeft + x, otherTop + y) &&
                count++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    return count ? first + " and " + std::to_string(count - 1) + " more" : "";
}

// A shown form holding a grid with both scroll bars over three records (fewer than fit).
struct ShortListForm {
    ShortListForm(bool library, int width, int height) {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        grid = library ? new TLxDBGrid(form.get()) : new TDBGrid(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(20, 30, width, height);
        for (const char* field : {"id", "name", "age"}) {
            TColumn* c = grid->Columns()->Add();
            c->SetFieldName(field);
            c->SetWidth(120);
        }
        auto l = std::make_unique<RecordsLink>();
        l->rows = 3;
        l->sequenced = false;
        grid->SetDataLink(std::move(l));
        form->Show();
        Application()->ProcessMessages();
        window = form->GrabImage();
    }
    std::unique_ptr<TForm> form;
    TDBGrid* grid = nullptr;
    TRasterImage window;
};

TEST(LxDBGridTest, DataAreaMeetsTheScrollBarsOnTheWindow) {
    // Without a frame of its own the library's grid is the platform's grid inside the sunken
    // border: past the last row (the empty data area, the bars and the corner between them)
    // and along the vertical bar they show the same; only the cells are painted their own way.
    ShortListForm plain(false, 256, 196);
    ShortListForm lx(true, 260, 200);
    for (ShortListForm* f : {&plain, &lx}) {
        ASSERT_TRUE(f->grid->ScrollBarVisible(sbHorizontal));
        ASSERT_TRUE(f->grid->ScrollBarVisible(sbVertical));
    }
    const TRect client = plain.grid->ClientRect();
    ASSERT_EQ(lx.grid->ClientRect(), client);
    const int below = plain.grid->CellRect(0, 3).Bottom + 1;
    EXPECT_EQ(
        Differences(lx.window, 22, 32 + below, 256, 196 - below, plain.window, 20, 30 + below), "");
    EXPECT_EQ(Differences(lx.window, 22 + client.Right, 32, 256 - client.Right, 196, plain.window,
                          20 + client.Right, 30),
              "");

    // What the window shows of each grid is what the grid paints.
    for (ShortListForm* f : {&plain, &lx}) {
        const TRasterImage own = f->grid->GrabImage();
        EXPECT_EQ(Differences(f->window, 20, 30, own.Width, own.Height, own, 0, 0), "");
    }
    // Past the last row the data area is the grid's colour up to the bars; the square between
    // the bars is the button face.
    for (const auto& [x, y] :
         {std::pair{client.Right - 1, below + 5}, std::pair{client.Right / 2, client.Bottom - 1}})
        EXPECT_EQ(pixel(lx.window, 22 + x, 32 + y), ColorToRGB(clWindow)) << x << "," << y;
    EXPECT_EQ(pixel(lx.window, 22 + client.Right + 3, 32 + client.Bottom + 3),
              ColorToRGB(clBtnFace));
}

TEST(LxDBGridTest, ExamListDefaults) {
    // Configured as the main window's exam list: thirteen centred columns and row select.
    GridForm f((1u << dgTitles) | (1u << dgIndicator) | (1u << dgColumnResize) |
               (1u << dgColLines) | (1u << dgRowLines) | (1u << dgTabs) | (1u << dgRowSelect) |
               (1u << dgConfirmDelete) | (1u << dgCancelOnExit));
    TLxDBGrid* g = f.grid;
    g->SetBounds(0, 0, 480, 220);
    g->Columns()->Clear();
    for (int i = 0; i < 13; ++i) {
        TColumn* c = g->Columns()->Add();
        c->SetFieldName(i % 3 == 0 ? "id" : (i % 3 == 1 ? "name" : "age"));
        c->SetAlignment(taCenter);
        c->Title()->SetAlignment(taCenter);
        c->Title()->SetCaption("T" + std::to_string(i));
        c->SetWidth(40);
    }
    Application()->ProcessMessages();
    const TRasterImage image = g->GrabImage();
    const TRect title = g->CellRect(2, 0);
    const TRect data = g->CellRect(2, 3);
    const TRect indicator = g->CellRect(0, 3);
    EXPECT_EQ(f.At(image, title.Left, title.Top), ColorToRGB(clBtnFace)) << "flat title cell";
    EXPECT_EQ(f.At(image, indicator.Left, indicator.Top), ColorToRGB(clBtnFace));
    EXPECT_EQ(f.At(image, title.Left + 5, title.Bottom), ColorToRGB(clBtnShadow));
    EXPECT_EQ(f.At(image, indicator.Right, indicator.Top + 3), ColorToRGB(clBtnShadow));
    EXPECT_EQ(f.At(image, data.Left + 5, data.Bottom), ColorToRGB(clBtnFace));
    EXPECT_EQ(f.At(image, data.Right, data.Top + 3), ColorToRGB(clBtnFace));
    EXPECT_EQ(f.At(image, data.Left + 1, data.Top + 1), ColorToRGB(clWindow));
}

// ---- Cell text against the cell's width ------------------------------------------------------

// One column over records of one text.
class OneTextLink final : public TDataSourceLink {
public:
    std::string text;
    bool Active() const override { return true; }
    int RowCount() const override { return 2; }
    int FieldCount() const override { return 1; }
    std::string FieldName(int) const override { return "t"; }
    std::string CellText(int, int) const override { return text; }
    int CurrentRow() const override { return 1; } // the first row is drawn plain
    void SetCurrentRow(int) override {}
    bool IsSequenced() const override { return true; }
    bool CanModify() const override { return false; }
    void SetCellText(int, int, const std::string&) override {}
};

// A text no wider than its cell stands whole in it, whatever its alignment; a wider one is cut
// only on the side its alignment leaves free: a right-aligned one keeps its end, a left-aligned
// or centred one its start (a centred name cut at both ends reads as another). In the main
// window's font.
TEST(LxDBGridTest, CellTextStandsWholeWhenItFitsAndIsCutOnTheFreeSide) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 150);
    form.Font()->SetName("宋体");
    form.Font()->SetHeight(-15);
    form.Font()->SetCharset(GB2312_CHARSET);
    auto* g = new TLxDBGrid(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 200, 100);
    g->SetOptions((1u << dgTitles) | (1u << dgIndicator) | (1u << dgColLines) | (1u << dgRowLines));
    TColumn* column = g->Columns()->Add();
    column->SetFieldName("t");
    auto owned = std::make_unique<OneTextLink>();
    OneTextLink* link = owned.get();
    g->SetDataLink(std::move(owned));
    form.Show();
    Application()->ProcessMessages();

    const char* texts[] = {"ZY30002", "MZ80001", "¥100.00",      "¥70.00",    "260001",
                           "张志强",  "Z",       "O'Brien Kate", "欧阳娜娜娜"};
    const int widths[] = {30, 47, 50, 55, 56, 57, 58, 60, 80};
    for (TAlignment align : {taRightJustify, taLeftJustify, taCenter})
        for (const char* text : texts)
            for (int width : widths) {
                SCOPED_TRACE(std::string(text) + " in " + std::to_string(width) + " aligned " +
                             std::to_string(align));
                column->SetWidth(width);
                column->SetAlignment(align);
                link->text = text;
                g->Invalidate();
                TRect cell = g->CellRect(g->IndicatorOffset(), g->TitleOffset());
                ASSERT_EQ(cell.Width(), width);
                cell = {cell.Left + 2, cell.Top + 2, cell.Right + 2, cell.Bottom + 2}; // the frame
                const std::vector<int> shown = InkColumns(g->GrabImage(), cell);

                // The whole text, alone, in the same font and the same height of cell.
                const int h = cell.Height();
                TBitmap alone(200, h);
                alone.Canvas().Brush().SetColor(clWindow);
                alone.Canvas().FillRect({0, 0, 200, h});
                alone.Canvas().SetFont(*g->Font());
                alone.Canvas().TextOut(20, 2, text);
                const std::vector<int> whole = InkColumns(alone.ToImage(), {0, 0, 200, h});
                ASSERT_FALSE(whole.empty());

                if (alone.Canvas().TextWidth(text) <= width) {
                    EXPECT_EQ(shown, whole) << "a text that fits is cut";
                    continue;
                }
                if (shown == whole) continue; // only blank edges of the glyphs went
                ASSERT_GE(shown.size() + 10, static_cast<std::size_t>(width)) << "too little shows";
                ASSERT_NE(std::search(whole.begin(), whole.end(), shown.begin(), shown.end()),
                          whole.end())
                    << "what shows is no part of the text";
                if (align == taRightJustify)
                    EXPECT_TRUE(std::equal(shown.rbegin(), shown.rend(), whole.rbegin()))
                        << "the end must show";
                else
                    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), whole.begin()))
                        << "the start must show";
            }
}

} // namespace