// The grid painted on the canvas: geometry, lines and only the visible cells; the data grid's
// record buffer over a link, its scroll bar, column sizing by the title line, the per-cell
// drawing hooks and the in-place editor.

#include <QScrollBar>
#include <map>
#include <set>

#include "platform/graphics/canvas.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/grids.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

// A grabbed pixel as a colour value.
TColor PixelColor(const TRasterImage& shot, int x, int y) {
    const std::uint32_t p = shot.At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// A plain grid with fixed sizes and no scroll bar, so that geometry is exact.
class TestGrid final : public TCustomGrid {
public:
    explicit TestGrid(TComponent* owner) : TCustomGrid(owner) {
        SetScrollBars(ssNone);
        SetColCount(6);
        SetRowCount(40);
        SetDefaultColWidth(50);
        SetDefaultRowHeight(20);
        SetBounds(0, 0, 200, 105);
    }
    std::vector<TGridCoord> drawn;

protected:
    void DrawCell(int col, int row, const TRect&, TGridDrawState) override {
        drawn.push_back({col, row});
    }
};

TEST(GridGeometry, CellsLinesAndPointsFollowTheScrollPosition) {
    TForm form(nullptr);
    auto* g = new TestGrid(&form);
    g->SetParent(&form);
    TGridDrawInfo info;
    g->CalcDrawInfo(info);
    // Columns of 50 plus a 1-pixel line: 0..50 fixed, then 51, 102, 153 (partly shown).
    EXPECT_EQ(info.Horz.FixedBoundary, 51);
    EXPECT_EQ(info.Horz.LastFullVisibleCell, 2);
    EXPECT_EQ(info.Horz.LastVisibleCell, 3);
    EXPECT_EQ(info.Horz.GridBoundary, 200);
    EXPECT_EQ(info.Vert.FixedBoundary, 21);
    EXPECT_EQ(info.Vert.LastFullVisibleCell, 4); // rows 1..4 whole: 21 + 4 * 21 = 105
    EXPECT_EQ(g->VisibleRowCount(), 4);
    EXPECT_EQ(g->VisibleColCount(), 2);

    g->SetTopRow(10);
    struct Case {
        int col, row;
        TRect rect;
    };
    const Case cells[] = {
        {0, 0, {0, 0, 50, 20}},
        {1, 10, {51, 21, 101, 41}},
        {3, 13, {153, 84, 203, 104}},
        {0, 11, {0, 42, 50, 62}},
        {1, 5, {}},
        {1, 14, {}},
        {6, 10, {}},
    };
    for (const Case& c : cells) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(g->CellRect(c.col, c.row), c.rect);
    }
    struct Point {
        int x, y;
        TGridCoord cell;
    };
    const Point points[] = {{0, 0, {0, 0}},      {50, 20, {0, 0}},    {51, 21, {1, 10}},
                            {199, 104, {3, 13}}, {60, 200, {-1, -1}}, {-1, 5, {-1, -1}}};
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(g->MouseCoord(p.x, p.y), p.cell);
    }
}

TEST(GridPainting, OnlyVisibleCellsDrawAndLinesTakeTheirOptions) {
    TForm form(nullptr);
    auto* g = new TestGrid(&form);
    g->SetParent(&form);
    g->SetTopRow(30);
    const TRasterImage shot = g->GrabImage();
    // 4 columns (one partly) by 5 rows: the fixed row and rows 30..33.
    EXPECT_EQ(g->CellsDrawn(), 20);
    for (const TGridCoord& c : g->drawn) {
        EXPECT_LE(c.X, 3);
        EXPECT_TRUE(c.Y == 0 || (c.Y >= 30 && c.Y <= 33)) << c.Y;
    }
    // Fixed lines black, data lines silver; the fixed cells have a raised edge.
    EXPECT_EQ(PixelColor(shot, 50, 5), ColorToRGB(clBlack));
    EXPECT_EQ(PixelColor(shot, 101, 30), ColorToRGB(clSilver));
    EXPECT_EQ(PixelColor(shot, 75, 62), ColorToRGB(clSilver));
    EXPECT_EQ(PixelColor(shot, 25, 10), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelColor(shot, 75, 30), ColorToRGB(clWindow));

    // A line whose option is off takes its region's background.
    g->SetGridOptions(GridOption(goFixedHorzLine) | GridOption(goHorzLine));
    const TRasterImage noVert = g->GrabImage();
    EXPECT_EQ(PixelColor(noVert, 101, 30), ColorToRGB(clWindow));
    EXPECT_EQ(PixelColor(noVert, 75, 62), ColorToRGB(clSilver));
    g->SetGridOptions(0);
    EXPECT_EQ(g->CellRect(1, 31), (TRect{50, 40, 100, 60})); // no lines: cells touch
}

// A data set of n records in memory ("no", "name", "age"), recording the rows it reads.
class MemoryLink final : public TDataSourceLink {
public:
    explicit MemoryLink(int n) : count(n) {}
    int count;
    int current = 0;
    bool sequenced = true;
    bool modifiable = false;
    mutable std::set<int> read;
    std::map<std::pair<int, int>, std::string> edits;

    bool Active() const override { return true; }
    int RowCount() const override { return count; }
    int FieldCount() const override { return 3; }
    std::string FieldName(int f) const override {
        static const char* names[] = {"no", "name", "age"};
        return names[f];
    }
    std::string CellText(int r, int f) const override {
        read.insert(r);
        if (auto it = edits.find({r, f}); it != edits.end()) return it->second;
        return f == 0   ? std::to_string(r + 1)
               : f == 1 ? "n" + std::to_string(r + 1)
                        : std::to_string(20 + r * 3);
    }
    int CurrentRow() const override { return count ? current : -1; }
    void SetCurrentRow(int row) override {
        current = row;
        NotifyCurrentRowChanged(row);
    }
    bool IsSequenced() const override { return sequenced; }
    bool CanModify() const override { return modifiable; }
    void SetCellText(int row, int field, const std::string& text) override {
        edits[{row, field}] = text;
    }
};

class DBGridBuffer : public UiTest {
protected:
    TForm form{nullptr};
    TDBGrid* grid = nullptr;
    MemoryLink* link = nullptr;
    void Open(int records, TDBGridOptions options = kDefaultGridOptions) {
        form.SetBounds(0, 0, 400, 300);
        grid = new TDBGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetOptions(options);
        auto l = std::make_unique<MemoryLink>(records);
        link = l.get();
        grid->SetDataLink(std::move(l));
    }
    int Fit() const { return grid->BufferCount(); }
    QScrollBar* Bar() const {
        for (QScrollBar* b : grid->Widget()->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical) return b;
        return nullptr;
    }
};

TEST_F(DBGridBuffer, PaintReadsOnlyTheVisibleRecords) {
    Open(100000);
    const int fit = Fit();
    ASSERT_GT(fit, 3);
    ASSERT_LT(fit, 20);
    link->read.clear();
    (void)grid->GrabImage();
    ASSERT_FALSE(link->read.empty());
    EXPECT_EQ(*link->read.begin(), 0);
    EXPECT_EQ(*link->read.rbegin(), fit - 1);

    grid->Last();
    EXPECT_EQ(grid->FirstVisibleRecord(), 100000 - fit);
    EXPECT_EQ(grid->ActiveRecord(), fit - 1);
    link->read.clear();
    (void)grid->GrabImage();
    EXPECT_EQ(*link->read.begin(), 100000 - fit);
    EXPECT_EQ(*link->read.rbegin(), 99999);
}

TEST_F(DBGridBuffer, MoveByClampsAndTheBufferFollows) {
    Open(20);
    const int fit = Fit();
    struct Step {
        int by, moved, recNo, first;
    };
    const Step steps[] = {{5, 5, 6, 0},
                          {100, 14, 20, 20 - fit},
                          {-1, -1, 19, 20 - fit},
                          {-100, -18, 1, 0},
                          {-1, 0, 1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.by);
        EXPECT_EQ(grid->MoveBy(s.by), s.moved);
        EXPECT_EQ(grid->RecordNumber(), s.recNo);
        EXPECT_EQ(grid->FirstVisibleRecord(), s.first);
        EXPECT_EQ(grid->ActiveRecord(), s.recNo - 1 - s.first);
        EXPECT_EQ(grid->RecordOfRow(grid->Row()), s.recNo - 1);
    }
    // Growing to show every record fills the buffer from the first.
    grid->Last();
    grid->SetHeight(2000);
    EXPECT_EQ(grid->BufferCount(), 20);
    EXPECT_EQ(grid->FirstVisibleRecord(), 0);
    EXPECT_EQ(grid->ActiveRecord(), 19);
    // An empty data set leaves an empty buffer.
    link->count = 0;
    link->current = 0;
    grid->SetDataLink(nullptr);
    EXPECT_EQ(grid->BufferCount(), 0);
    EXPECT_EQ(grid->RecordNumber(), -1);
    EXPECT_EQ(grid->MoveBy(3), 0);
}

TEST_F(DBGridBuffer, ScrollBarMovesThroughTheRecords) {
    Open(20);
    const int fit = Fit();
    form.Show();
    // The arrows: one record past the visible rows.
    grid->MoveBy(fit / 2);
    grid->ScrollAction(sbVertical, scLineDown, 0);
    EXPECT_EQ(grid->CurrentRow(), fit);
    EXPECT_EQ(grid->FirstVisibleRecord(), 1);
    grid->ScrollAction(sbVertical, scLineUp, 0);
    EXPECT_EQ(grid->CurrentRow(), 0);
    // A real click on the lower arrow of the bar.
    QScrollBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisibleTo(grid->Widget()));
    SendMouse(bar, QEvent::MouseButtonPress, {bar->width() / 2, bar->height() - 3});
    SendMouse(bar, QEvent::MouseButtonRelease, {bar->width() / 2, bar->height() - 3});
    EXPECT_EQ(grid->CurrentRow(), fit);
    EXPECT_EQ(grid->ScrollPos(sbVertical), fit + 1);

    // The thumb and the other actions, sequenced: by record number.
    struct Case {
        TScrollCode code;
        int pos, from, to;
    };
    const int page = grid->VisibleRowCount();
    const Case sequenced[] = {
        {scPosition, 1, 9, 0},        {scPosition, 0, 9, 0},        {scPosition, 7, 0, 6},
        {scPosition, 20, 0, 19},      {scPosition, 25, 0, 19},      {scTrack, 7, 9, 9},
        {scPageDown, 0, 2, 2 + page}, {scPageUp, 0, 12, 12 - page}, {scTop, 0, 9, 0},
        {scBottom, 0, 3, 19}};
    for (const Case& c : sequenced) {
        SCOPED_TRACE(testing::Message() << "sequenced " << c.code << " " << c.pos);
        grid->SetCurrentRow(c.from);
        grid->ScrollAction(sbVertical, c.code, c.pos);
        EXPECT_EQ(grid->CurrentRow(), c.to);
    }
    TScrollInfo si = grid->ScrollInfo(sbVertical);
    EXPECT_EQ(si.Min, 1);
    EXPECT_EQ(si.Max, 20 + page - 1);
    EXPECT_EQ(si.Pos, 20);

    // Not sequenced: five positions.
    link->sequenced = false;
    const Case unsequenced[] = {{scPosition, 0, 9, 0},
                                {scPosition, 1, 12, 12 - page},
                                {scPosition, 2, 9, 9},
                                {scPosition, 3, 2, 2 + page},
                                {scPosition, 4, 3, 19}};
    for (const Case& c : unsequenced) {
        SCOPED_TRACE(testing::Message() << "unsequenced " << c.pos);
        grid->SetCurrentRow(c.from);
        grid->ScrollAction(sbVertical, c.code, c.pos);
        EXPECT_EQ(grid->CurrentRow(), c.to);
    }
    const int expectedPos[] = {0, 2, 4};
    const int rows[] = {0, 9, 19};
    for (int i = 0; i < 3; ++i) {
        grid->SetCurrentRow(rows[i]);
        si = grid->ScrollInfo(sbVertical);
        EXPECT_EQ(si.Min, 0);
        EXPECT_EQ(si.Max, 4);
        EXPECT_EQ(si.Pos, expectedPos[i]);
    }
}

TEST_F(DBGridBuffer, KeysAndTheWheelMoveTheRecord) {
    Open(20);
    const int fit = Fit();
    form.Show();
    FocusControl(*grid);
    PressKey(*grid, VK_DOWN);
    EXPECT_EQ(grid->CurrentRow(), 1);
    PressKey(*grid, VK_NEXT);
    EXPECT_EQ(grid->CurrentRow(), 1 + grid->VisibleRowCount());
    PressKey(*grid, VK_END, ShiftBit(ssCtrl));
    EXPECT_EQ(grid->CurrentRow(), 19);
    EXPECT_EQ(grid->FirstVisibleRecord(), 20 - fit);
    PressKey(*grid, VK_HOME, ShiftBit(ssCtrl));
    EXPECT_EQ(grid->CurrentRow(), 0);
    // A key the program's handler consumes moves nothing.
    grid->OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) {
        if (key == VK_DOWN) key = 0;
    };
    PressKey(*grid, VK_DOWN);
    EXPECT_EQ(grid->CurrentRow(), 0);
    grid->OnKeyDown = nullptr;
    // The wheel: a record per notch, and up from the second record reaches the first.
    TControl& c = *grid;
    EXPECT_TRUE(c.MouseWheel(0, -120, 5, 5));
    EXPECT_EQ(grid->CurrentRow(), 1);
    EXPECT_TRUE(c.MouseWheel(0, 120, 5, 5));
    EXPECT_EQ(grid->CurrentRow(), 0);
    EXPECT_TRUE(c.MouseWheel(0, 120, 5, 5));
    EXPECT_EQ(grid->CurrentRow(), 0);
}

TEST_F(DBGridBuffer, TheHorizontalBarScrollsColumnsAndLeavesTheRecord) {
    Open(20);
    EXPECT_FALSE(grid->ScrollBarVisible(sbHorizontal)); // three columns fit in 300 pixels
    grid->SetWidth(90);
    ASSERT_TRUE(grid->ScrollBarVisible(sbHorizontal));
    // The rows that fit above the bar.
    EXPECT_EQ(grid->BufferCount(),
              (grid->ClientHeight() - grid->RowHeights(0) - 1) / (grid->DefaultRowHeight() + 1));
    EXPECT_LT(grid->ClientHeight(), 200 - 8);
    grid->MoveBy(4);
    grid->ScrollAction(sbHorizontal, scLineDown, 0);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->ScrollPos(sbHorizontal), 1);
    EXPECT_EQ(grid->CurrentRow(), 4);
    grid->ScrollAction(sbHorizontal, scTop, 0);
    EXPECT_EQ(grid->LeftCol(), 1);
    // Moving the current column into view scrolls too.
    grid->SetCol(3);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(grid->ScrollPos(sbHorizontal), 2);
}

TEST_F(DBGridBuffer, DraggingTheTitleLineSizesTheColumn) {
    Open(20);
    form.Show();
    // Default columns: the width is the grid's own.
    const TRect title = grid->CellRect(1, 0);
    const int before = grid->ColumnWidth(0);
    MousePress(*grid, title.Right, 3);
    MouseMoveTo(*grid, title.Right + 30, 3);
    EXPECT_EQ(grid->ColWidths(1), before + 30); // live while dragging
    MouseRelease(*grid, title.Right + 30, 3);
    EXPECT_EQ(grid->ColumnWidth(0), before + 30);
    EXPECT_EQ(grid->ColWidths(1), before + 30);

    // Designed columns keep the width they are dragged to.
    TColumn* col = grid->Columns()->Add();
    col->SetFieldName("name");
    col->SetWidth(60);
    grid->Columns()->Add()->SetFieldName("age");
    const TRect designed = grid->CellRect(1, 0);
    MousePress(*grid, designed.Right, 3);
    MouseMoveTo(*grid, designed.Right - 20, 3);
    MouseRelease(*grid, designed.Right - 20, 3);
    EXPECT_EQ(col->Width(), 40);

    // The same line in a data row selects instead, and without dgColumnResize nothing sizes.
    const TRect data = grid->CellRect(1, 2);
    MouseClick(*grid, data.Right - 1, data.Top + 2);
    EXPECT_EQ(col->Width(), 40);
    EXPECT_EQ(grid->CurrentRow(), 1);
    grid->SetOptions(grid->Options() & ~(1u << dgColumnResize));
    MousePress(*grid, designed.Right - 20, 3);
    MouseMoveTo(*grid, designed.Right + 10, 3);
    MouseRelease(*grid, designed.Right + 10, 3);
    EXPECT_EQ(col->Width(), 40);
}

TEST_F(DBGridBuffer, ColumnCellsGoThroughTheDrawingHooks) {
    Open(20, (1u << dgTitles) | (1u << dgIndicator) | (1u << dgColLines) | (1u << dgRowLines) |
                 (1u << dgRowSelect));
    form.Show();
    FocusControl(*grid);
    grid->SetCurrentRow(2);
    struct Call {
        TRect rect;
        int dataCol;
        int record;
        TGridDrawState state;
    };
    std::vector<Call> calls;
    grid->OnDrawColumnCell = [&](TObject*, const TRect& r, int dataCol, TColumn*,
                                 TGridDrawState state) {
        calls.push_back({r, dataCol, grid->DrawingRecord(), state});
    };
    const TRasterImage shot = grid->GrabImage();
    ASSERT_EQ(static_cast<int>(calls.size()), 3 * grid->BufferCount());
    for (const Call& c : calls) {
        EXPECT_EQ(c.rect, grid->CellRect(c.dataCol + 1, c.record + 1));
        EXPECT_EQ((c.state & GridState(gdSelected)) != 0, c.record == 2);
    }
    // The current row of a focused grid shows highlighted, the others in Color.
    const TRect current = grid->CellRect(2, 3), other = grid->CellRect(2, 4);
    EXPECT_EQ(PixelColor(shot, current.Right - 2, current.Bottom - 2), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelColor(shot, other.Right - 2, other.Bottom - 2), ColorToRGB(clWindow));
    EXPECT_EQ(grid->DrawingRecord(), -1); // only while a cell draws

    // Without DefaultDrawing the handler alone draws the cell.
    grid->SetDefaultDrawing(false);
    calls.clear();
    grid->OnDrawColumnCell = [&](TObject* sender, const TRect& r, int, TColumn*, TGridDrawState) {
        TCanvas* c = static_cast<TDBGrid*>(sender)->Canvas();
        c->Brush().SetColor(clRed);
        c->FillRect(r);
        calls.push_back({});
    };
    const TRasterImage own = grid->GrabImage();
    EXPECT_EQ(static_cast<int>(calls.size()), 3 * grid->BufferCount());
    EXPECT_EQ(PixelColor(own, current.Right - 2, current.Bottom - 2), ColorToRGB(clRed));
    // The grid outlives calls: a paint pending at tear-down must not reach the handler.
    grid->OnDrawColumnCell = nullptr;
}

TEST_F(DBGridBuffer, HighlightNeedsFocusOrAlwaysShowSelection) {
    Open(20, (1u << dgTitles) | (1u << dgRowSelect));
    TRect cell = grid->CellRect(1, 1);
    struct Case {
        bool focused, always, highlighted;
    };
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    form.Show();
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(310, 0, 50, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focused << c.always);
        grid->SetOptions(c.always ? grid->Options() | (1u << dgAlwaysShowSelection)
                                  : grid->Options() & ~(1u << dgAlwaysShowSelection));
        FocusControl(c.focused ? static_cast<TWinControl&>(*grid) : *other);
        const TRasterImage shot = grid->GrabImage();
        EXPECT_EQ(PixelColor(shot, cell.Left + 1, cell.Bottom - 2) == ColorToRGB(clHighlight),
                  c.highlighted);
    }
}

TEST_F(DBGridBuffer, TheInplaceEditorWritesThroughTheLink) {
    Open(20);
    form.Show();
    FocusControl(*grid);
    // A read-only link shows no editor.
    PressKey(*grid, 113 /* F2 */);
    EXPECT_FALSE(grid->EditorMode());

    link->modifiable = true;
    grid->MoveBy(2);
    grid->SetCol(2); // "name"
    PressKey(*grid, 113);
    ASSERT_TRUE(grid->EditorMode());
    TInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), "n3");
    EXPECT_EQ(editor->BoundsRect(), grid->CellRect(2, 3));
    editor->SetText("Zoe");
    PressKey(*editor, VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->CellText(2, 1), "Zoe");

    // Escape throws the typing away.
    PressKey(*grid, 113);
    ASSERT_TRUE(grid->EditorMode());
    grid->InplaceEditor()->SetText("Ann");
    PressKey(*grid->InplaceEditor(), VK_ESCAPE);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->CellText(2, 1), "Zoe");

    // A read-only column refuses.
    TColumn* col = grid->Columns()->Add();
    col->SetFieldName("no");
    col->SetReadOnly(true);
    grid->SetCol(1);
    PressKey(*grid, 113);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(DBGridBuffer, FieldValuesComeFromTheRecordBeingDrawn) {
    Open(20);
    EXPECT_EQ(grid->FieldValue(4, "AGE"), Variant("32"));
    EXPECT_THROW((void)grid->FieldValue(4, "missing"), Exception);
    EXPECT_TRUE(grid->IsSequenced());
    link->sequenced = false;
    EXPECT_FALSE(grid->IsSequenced());
}

} // namespace

#include "platform/data/data_source.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/ui/data_source_link.h"

namespace {

// The grid over a real query: values for comparisons, the data set's own errors, and edits
// written through the data set.
class DBGridOverQuery : public UiTest {
protected:
    TempDir dir;
    TADOConnection conn{nullptr};
    TADOQuery query{nullptr};
    TDataSource source{nullptr};
    TForm form{nullptr};
    TDBGrid* grid = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        OpenSqlite(conn, dir / "g.db");
        Exec(conn, "create table p (id INTEGER PRIMARY KEY, name VARCHAR(20), age INTEGER)");
        Exec(conn, "insert into p values (1, 'Li', 75)");
        Exec(conn, "insert into p values (2, 'Wang', 9)");
        Exec(conn, "insert into p values (3, 'Zhao', null)");
        query.SetConnection(&conn);
        query.SQL().SetText("select * from p order by id");
        query.Open();
        source.SetDataSet(&query);
        grid = new TDBGrid(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataLink(MakeDataSourceLink(&source));
    }
};

TEST_F(DBGridOverQuery, ValuesCompareAsNumbersAndAMissingFieldRaises) {
    query.SetRecNo(2);
    EXPECT_TRUE(grid->FieldValue(0, "age") > Variant(60));
    EXPECT_FALSE(grid->FieldValue(1, "age") > Variant(60)); // 9 > 60 as numbers, not text
    EXPECT_TRUE(grid->FieldValue(2, "age").IsNull());
    EXPECT_EQ(query.RecNo(), 2); // reading rows leaves the cursor alone
    try {
        (void)grid->FieldValue(0, "nosuch");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("Field 'nosuch' not found"), std::string::npos);
    }
}

TEST_F(DBGridOverQuery, TheEditorPostsToTheDataSet) {
    form.Show();
    FocusControl(*grid);
    grid->SetCurrentRow(1);
    grid->SetCol(grid->IndicatorOffset() + 1); // name
    PressKey(*grid, 113 /* F2 */);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), "Wang");
    grid->InplaceEditor()->SetText("Wu");
    PressKey(*grid->InplaceEditor(), VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->CellText(1, 1), "Wu");
    EXPECT_EQ(query.RecNo(), 2);
    TADOQuery check(nullptr);
    check.SetConnection(&conn);
    check.SQL().SetText("select name from p where id = 2");
    check.Open();
    EXPECT_EQ(check.FieldByName("name")->AsString(), "Wu");
}

} // namespace
