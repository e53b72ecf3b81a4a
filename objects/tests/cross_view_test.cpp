// The cross-tab as an object: the inner memos its levels make (and never take back), the field
// captions of the script-filled table, names given before a run, style sets, when a data-set
// table is valid and how its lines are read, and the handler texts the designer takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/cross_view.h"
#include "objects/tests/cross_fixture.h"
#include "report/dmp_class.h"
#include "report/picture_view.h"
#include "report/resources.h"
#include "report/styles.h"

namespace {

std::string Lines(TStringList* list) {
    std::string text;
    for (int i = 0; i < list->Count(); ++i)
        text += (i ? "," : "") + list->Strings(i);
    return text;
}

std::string Texts(const TpgwCustomCrossView::MemoList& memos) {
    std::string text;
    for (const auto& memo : memos) {
        std::string t = memo->Text();
        if (t.ends_with("\r\n")) t.resize(t.size() - 2);
        text += (text.empty() ? "" : ",") + t;
    }
    return text;
}

class CrossView : public CrossFixture {};

TEST_F(CrossView, ANewObjectHoldsTheMemosOfOneLevelOfEachKind) {
    TpgwCrossView cross(nullptr);
    EXPECT_EQ(cross.CellMemos().size(), 4u);
    EXPECT_EQ(cross.CellHeaderMemos().size(), 2u);
    EXPECT_EQ(cross.ColumnMemos().size(), 1u);
    EXPECT_EQ(cross.RowMemos().size(), 1u);
    EXPECT_EQ(cross.CornerMemos().size(), 4u);
    EXPECT_EQ(Texts(cross.ColumnTotalMemos()), "Grand Total");
    EXPECT_EQ(Texts(cross.RowTotalMemos()), "Grand Total");
    EXPECT_TRUE(cross.RowTotalMemos()[0]->Font()->Style().Contains(fsBold));
    EXPECT_EQ(cross.CellMemos()[0]->HAlign(), haRight);
    EXPECT_EQ(cross.ColumnMemos()[0]->HAlign(), haCenter);
    EXPECT_EQ(cross.GapX(), 3);
    EXPECT_EQ(Lines(cross.CellFields()), "Cell");
    EXPECT_EQ(Lines(cross.ColumnFields()), "Column");
    EXPECT_EQ(Lines(cross.RowFields()), "Row");
}

// Levels changed in different orders: the captions follow the last value of each kind, the
// memo lists grow to the largest counts ever set and keep every memo's formatting.
TEST_F(CrossView, LevelChangesRenameTheCaptionsAndNeverShrinkTheMemoLists) {
    struct Step {
        char kind; // 'c'ell, co'l'umn, 'r'ow
        int value;
    };
    struct Case {
        std::vector<Step> steps;
        const char *cells, *columns, *rows;
        std::size_t columnMemos, rowMemos, cornerMemos, cellMemos;
        const char* columnTotals;
    };
    const Case cases[] = {
        {{{'c', 3}}, "Cell1,Cell2,Cell3", "Column", "Row", 1, 1, 4, 12, "Grand Total"},
        {{{'r', 0}}, "Cell", "Column", "", 1, 1, 4, 4, "Grand Total"},
        {{{'l', 2}}, "Cell", "Column1,Column2", "Row", 2, 1, 4, 6, "Grand Total,Total"},
        {{{'l', 3}, {'l', 1}}, "Cell", "Column", "Row", 3, 1, 4, 8, "Grand Total,Total,Total"},
        {{{'r', 4}, {'c', 2}, {'r', 0}, {'c', 1}},
         "Cell",
         "Column",
         "",
         1,
         4,
         7,
         20,
         "Grand Total"},
        {{{'c', 0}, {'l', 0}}, "", "", "Row", 1, 1, 4, 4, "Grand Total"},
    };
    for (const Case& c : cases) {
        TpgwCrossView cross(nullptr);
        for (const Step& s : c.steps) {
            // A memo made earlier keeps what was set on it through later changes.
            cross.ColumnMemos().back()->SetColor(clYellow);
            if (s.kind == 'c') cross.SetCellLevels(s.value);
            if (s.kind == 'l') cross.SetColumnLevels(s.value);
            if (s.kind == 'r') cross.SetRowLevels(s.value);
        }
        SCOPED_TRACE(std::string(c.cells) + " / " + c.columns + " / " + c.rows);
        EXPECT_EQ(Lines(cross.CellFields()), c.cells);
        EXPECT_EQ(Lines(cross.ColumnFields()), c.columns);
        EXPECT_EQ(Lines(cross.RowFields()), c.rows);
        EXPECT_EQ(cross.ColumnMemos().size(), c.columnMemos);
        EXPECT_EQ(cross.ColumnTotalMemos().size(), c.columnMemos);
        EXPECT_EQ(cross.RowMemos().size(), c.rowMemos);
        EXPECT_EQ(cross.RowTotalMemos().size(), c.rowMemos);
        EXPECT_EQ(cross.CornerMemos().size(), c.cornerMemos);
        EXPECT_EQ(cross.CellMemos().size(), c.cellMemos);
        EXPECT_EQ(Texts(cross.ColumnTotalMemos()), c.columnTotals);
        EXPECT_EQ(cross.ColumnMemos()[0]->Color(), clYellow);
        EXPECT_TRUE(cross.IsValid() == (cross.CellLevels() >= 1));
    }
}

TEST_F(CrossView, OnADotMatrixPageTheGapsAreNoneAndTheMemosDotMatrixMemos) {
    auto* dmp = new TpgwDMPPage(report.get());
    auto* band = NewBand(dmp, "Band1");
    auto* cross = NewCross<TpgwCrossView>(band, "Cross1");
    cross->SetRowLevels(2);
    EXPECT_EQ(cross->GapX(), 0);
    EXPECT_EQ(cross->GapY(), 0);
    for (const auto* list : {&cross->CellMemos(), &cross->RowMemos(), &cross->CornerMemos()})
        for (const auto& memo : *list)
            EXPECT_TRUE(memo->Is<TpgwDMPMemoView>());
}

TEST_F(CrossView, NamesGivenBeforeARunFollowTheObjectsNameAndGaps) {
    auto* band = NewBand(NewPage(), "Band1");
    auto* cross = NewCross<TpgwCrossView>(band, "CrossView1");
    cross->SetColumnLevels(2);
    cross->SetGapX(5);
    auto* picture = new TpgwPictureView(cross->CellMemos()[1].get());
    picture->SetTag(2);
    cross->SetMemoNames(false);
    EXPECT_EQ(cross->CellMemos()[0]->Name(), "CrossView1Cell0");
    EXPECT_EQ(cross->CellHeaderMemos()[1]->Name(), "CrossView1CellHeader1");
    EXPECT_EQ(cross->ColumnTotalMemos()[0]->Name(), "CrossView1ColumnTotal0");
    EXPECT_EQ(cross->ColumnMemos()[1]->Name(), "CrossView1Column1");
    EXPECT_EQ(cross->RowTotalMemos()[0]->Name(), "CrossView1RowTotal0");
    EXPECT_EQ(cross->CornerMemos()[3]->Name(), "CrossView1Corner3");
    EXPECT_EQ(picture->Name(), "CrossView1Object2");
    EXPECT_EQ(cross->RowMemos()[0]->GapX(), 5);
    EXPECT_EQ(cross->CornerMemos()[2]->GapX(), 5);
}

TEST_F(CrossView, StyleSetsReachOnlyTheMemosTheyName) {
    for (int columnLevels : {1, 3}) {
        SCOPED_TRACE(columnLevels);
        TpgwCrossView cross(nullptr);
        cross.SetColumnLevels(columnLevels);
        cross.ColumnTotalMemos()[0]->SetColor(clRed);
        if (columnLevels > 1) cross.ColumnTotalMemos()[1]->SetColor(clBlue);
        cross.CellMemos()[0]->SetColor(clLime);
        TpgwStyles saved;
        cross.SaveStyle(&saved);
        ASSERT_NE(saved.Find("colgrand"), nullptr);
        EXPECT_EQ(saved.Find("colgrand")->Color(), clRed);
        EXPECT_EQ(saved.Find("cell")->Color(), clLime);
        EXPECT_EQ(saved.Find("coltotal") != nullptr, columnLevels > 1);
        if (columnLevels > 1) EXPECT_EQ(saved.Find("coltotal")->Color(), clBlue);

        // A set without "coltotal" leaves the subtotal memos as they were.
        TpgwStyles styles;
        TpgwStyleItem* grand = styles.Add();
        grand->SetName("colgrand");
        grand->SetColor(clAqua);
        TpgwStyleItem* cell = styles.Add();
        cell->SetName("cell");
        cell->SetColor(clSilver);
        cross.ApplyStyle(&styles);
        EXPECT_EQ(cross.ColumnTotalMemos()[0]->Color(), clAqua);
        for (std::size_t i = 1; i < cross.ColumnTotalMemos().size(); ++i)
            EXPECT_EQ(cross.ColumnTotalMemos()[i]->Color(), i == 1 ? clBlue : clNone);
        for (const auto& memo : cross.CellMemos())
            EXPECT_EQ(memo->Color(), clSilver);
        EXPECT_EQ(cross.RowTotalMemos()[0]->Color(), clNone);
    }
}

TEST_F(CrossView, ADataSetTableIsValidOnlyWithOneLinePerLevel) {
    SqliteData({"create table t (a TEXT)"}, "select * from t");
    struct Case {
        int rowLevels, columnLevels, cellLevels;
        const char *rows, *columns, *cells;
        bool withData, valid;
    };
    const Case cases[] = {
        {1, 1, 1, "a", "a", "a", true, true},     {2, 1, 1, "a", "a", "a", true, false},
        {1, 1, 1, "a\na", "a", "a", true, false}, {0, 1, 1, "", "a", "a", true, true},
        {1, 0, 2, "a", "", "a\na", true, true},   {1, 1, 2, "a", "a", "a", true, false},
        {1, 1, 0, "a", "a", "", true, false},     {1, 1, 1, "a", "a", "a", false, false},
    };
    for (const Case& c : cases) {
        TpgwDBCrossView cross(nullptr);
        cross.SetRowLevels(c.rowLevels);
        cross.SetColumnLevels(c.columnLevels);
        cross.SetCellLevels(c.cellLevels);
        cross.RowFields()->SetText(c.rows);
        cross.ColumnFields()->SetText(c.columns);
        cross.CellFields()->SetText(c.cells);
        if (c.withData) cross.SetDataSet(dataSet.get());
        EXPECT_EQ(cross.IsValid(), c.valid)
            << c.rowLevels << c.columnLevels << c.cellLevels << " " << c.withData;
    }
}

// A table by region over a data set whose rows come from a field named in other letter case,
// its column from an expression and its cells from an expression over a field; the printed
// data cells of the first column as "row=value".
class CrossViewData : public CrossFixture {
protected:
    std::vector<std::string> PrintedCells(int rowLevels) {
        auto* band = NewBand(NewPage(), "Band1");
        auto* cross = NewCross(band, "Cross1");
        SqliteData({"create table t (region TEXT, amount INTEGER)",
                    "insert into t values ('North', 2)", "insert into t values ('South', 5)",
                    "insert into t values ('north', 7)"},
                   "select * from t");
        cross->SetDataSet(dataSet.get());
        cross->SetRowLevels(rowLevels);
        cross->RowFields()->SetText("REGION");
        cross->ColumnFields()->SetText("'all'");
        cross->CellFields()->SetText("<Data.\"amount\"> * 10");
        std::vector<std::string> cells;
        cross->HostPrintCell = [&](TpgwCustomMemoView*, int, int column, int, const Variant& rows,
                                   const Variant&, const Variant& value) {
            if (column == 0)
                cells.push_back(VarArrayGet(rows, {0}).AsString() + "=" + VarToStr(value));
        };
        EXPECT_TRUE(Prepare()) << report->Errors().Text();
        return cells;
    }
};

// A line that names no field is an expression of the report, read again for every record.
TEST_F(CrossViewData, LinesAreFieldsOrExpressionsReadForEveryRecord) {
    EXPECT_EQ(PrintedCells(1),
              (std::vector<std::string>{"North=20", "South=50", "north=70", "@@@=140"}));
}

// Too few lines for the levels: nothing is read and the table prints without records.
TEST_F(CrossViewData, ATableWithTooFewLinesReadsNothing) {
    for (const std::string& cell : PrintedCells(2))
        EXPECT_EQ(cell.find("orth"), std::string::npos) << cell;
}

TEST_F(CrossView, TheHandlerTextsGiveEachLanguagesParameterList) {
    struct Case {
        const char* type;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {"TpgwPrintCellEvent", 0,
         "PascalScript=(Memo: TpgwMemoView; RowIndex, ColumnIndex, CellIndex: Integer; "
         "RowValues, ColumnValues, Value: Variant);"},
        {"TpgwPrintHeaderEvent", 1,
         "C++Script=(TpgwMemoView Memo, variant HeaderIndexes, variant HeaderValues, variant "
         "Value)"},
        {"TpgwCalcWidthEvent", 2, "BasicScript=(ColumnIndex, ColumnValues, byref Width)"},
        {"TpgwCalcHeightEvent", 3, "JScript=(RowIndex, RowValues, &Height)"},
        {"TpgwCalcHeightEvent", 0,
         "PascalScript=(RowIndex: Integer; RowValues: Variant; var Height: Extended);"},
    };
    for (const Case& c : cases) {
        TStringList lines;
        lines.SetText(GetResources().GetText(c.type));
        ASSERT_EQ(lines.Count(), 4) << c.type;
        EXPECT_EQ(lines.Strings(c.line), c.text);
    }
}

} // namespace
