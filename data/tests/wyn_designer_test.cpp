// The query-builder window: its parts and texts, the SQL and Result pages over real databases,
// opening and saving models, its place kept between uses, its pictures, and the dialog that
// opens it.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/query_builder.h"
#include "data/wyn_designer.h"
#include "data/wyn_grid.h"
#include "data/wyn_syntax_memo.h"
#include "data/wyn_table_area.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/tool_bar.h"
#include "testing/golden_image.h"

namespace {

std::vector<std::string> gridRows(const TDBGrid& grid) {
    std::vector<std::string> rows;
    for (int r = 0; r < grid.RowCount(); ++r) {
        std::string row;
        for (int c = 0; c < grid.ColumnCount(); ++c)
            row += (c ? "|" : "") + grid.CellText(r, c);
        rows.push_back(row);
    }
    return rows;
}

int fieldIndex(const TwynTable& table, const std::string& name) {
    for (int i = 0; i < table.Fields().Count(); ++i)
        if (table.Fields().Items(i)->Name() == name) return i;
    ADD_FAILURE() << "no field " << name << " in " << table.TableName();
    return 0;
}

const char* const kShopSql =
    "SELECT C.Name, O.Total\r\nFROM\r\n    Customers C\r\n"
    "    INNER JOIN Orders O ON (C.CustID=O.CustID)\r\nWHERE\r\n    O.Total > 100\r\n"
    "ORDER BY O.Total DESC\r\n";

// The window over a small shop database, with the settings store in a private folder.
class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        auto recorder = std::make_unique<TRecordingReporter>();
        reporter = recorder.get();
        scope = std::make_unique<TScopedReporter>(std::move(recorder));
        OpenSqlite(connection, dir / "shop.db");
        connection.Execute("create table Customers (CustID INTEGER PRIMARY KEY, Name VARCHAR(20))");
        connection.Execute("create table Orders (OrderID INTEGER PRIMARY KEY, CustID INTEGER, "
                           "Total FLOAT)");
        connection.Execute("insert into Customers values (1, 'Ann'), (2, 'Bob'), (3, 'Cid')");
        connection.Execute("insert into Orders values (10, 1, 120), (11, 1, 80), (12, 2, 300), "
                           "(13, 3, 150)");
        engine.Query().SetConnection(&connection);
        wynCore().SetEngine(&engine);
        previousFactory = SetwynDesignerFactory(nullptr);
    }
    void TearDown() override {
        if (window) CloseWindow();
        SetwynDesignerFactory(previousFactory);
        wynCore().SetEngine(nullptr);
        scope.reset();
        Application()->ProcessMessages();
    }

    // A window as the dialog opens it: the core works on its views.
    TwynDesigner& OpenWindow() {
        window = std::make_unique<TwynDesigner>(nullptr);
        wynCore().SetGrid(window->wynGrid1);
        wynCore().SetTableArea(window->wynTableArea1);
        return *window;
    }
    void CloseWindow() {
        wynCore().ClearModel();
        wynCore().SetGrid(nullptr);
        wynCore().SetTableArea(nullptr);
        window.reset();
    }

    // Customers joined to Orders: names and totals over 100, largest first.
    void BuildShopModel() {
        TwynTableArea& area = *window->wynTableArea1;
        TwynTable& c = area.AddTable(10, 10, "Customers");
        TwynTable& o = area.AddTable(220, 10, "Orders");
        area.AddLink(c, *c.Fields().Items(fieldIndex(c, "CustID")), o,
                     *o.Fields().Items(fieldIndex(o, "CustID")));
        c.ClickCheck(fieldIndex(c, "Name"), true);
        o.ClickCheck(fieldIndex(o, "Total"), true);
        TGridColumn& total = window->wynGrid1->Lines(1);
        total.Where = "> 100";
        total.Sort = 2;
        window->wynGrid1->Refresh();
    }

    // The model of the window the core works on.
    static std::string Model() {
        TwynGrid& grid = wynCore().Grid();
        TwynTableArea& area = wynCore().TableArea();
        std::string text;
        for (int i = 0; i < area.TableCount(); ++i)
            text += area.Tables(i).TableName() + " " + area.Tables(i).Alias() + "; ";
        for (int i = 0; i < grid.LineCount(); ++i)
            text += grid.Lines(i).Alias + "." + grid.Lines(i).FieldName + " " +
                    grid.Lines(i).Where + "; ";
        return text + std::to_string(area.LinkCount()) + " links";
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : reporter->Boxes)
            texts.push_back(box.Text);
        return texts;
    }

    TempDir dir;
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    TADOConnection connection{nullptr};
    TpgwEngineADO engine{nullptr};
    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    std::unique_ptr<TwynDesigner> window;
    TwynDesignerFactory previousFactory;
};

TEST_F(DesignerTest, WindowPartsAndTexts) {
    TwynDesigner& w = OpenWindow();
    EXPECT_EQ(w.Name(), "wynDesigner");
    EXPECT_EQ(w.Caption(), "Wynbrook  Designer");
    EXPECT_EQ(w.Left(), 213);
    EXPECT_EQ(w.Top(), 101);
    EXPECT_EQ(w.Width(), 828);
    EXPECT_EQ(w.Height(), 614);
    EXPECT_EQ(w.Font()->Name(), "Tahoma");
    EXPECT_EQ(w.Font()->Size(), 8);
    EXPECT_TRUE(w.ShowHint());

    const std::vector<std::pair<TToolButton*, std::string>> buttons = {
        {w.ToolButton3, "Load from file"},
        {w.ToolButton4, "Save to file"},
        {w.ToolButton6, "Clear"},
        {w.ToolButton10, "Cancel"},
        {w.ToolButton7, "Ok"}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].first->Hint(), buttons[i].second);
        EXPECT_EQ(buttons[i].first->ImageIndex(), static_cast<int>(i));
    }
    ASSERT_EQ(w.ToolBar1->ButtonCount(), 7);
    EXPECT_EQ(w.ToolBar1->Buttons(2)->Style(), tbsSeparator);
    EXPECT_EQ(w.ToolBar1->Buttons(4)->Style(), tbsSeparator);
    EXPECT_TRUE(w.ToolBar1->Flat());
    EXPECT_EQ(w.ToolBar1->BorderWidth(), 1);
    EXPECT_EQ(w.ToolBar1->EdgeBorders(), 1u << ebBottom);
    EXPECT_EQ(w.ToolBar1->Indent(), 2);
    for (TWinControl* bevelled : std::initializer_list<TWinControl*>{
             w.wynTableArea1, w.wynTableListBox1, w.wynGrid1, w.wynSyntaxMemo1, w.DBGrid1})
        EXPECT_EQ(bevelled->BevelKind(), bkFlat) << bevelled->Name();
    EXPECT_EQ(w.DBGrid1->BorderStyle(), bsNone);
    EXPECT_EQ(w.ImageList2->Count(), 5);

    EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheet1);
    EXPECT_EQ(w.TabSheet1->Caption(), "Model");
    EXPECT_EQ(w.TabSheet2->Caption(), "SQL");
    EXPECT_EQ(w.TabSheet3->Caption(), "Result");
    std::string columns;
    for (int i = 0; i < w.wynGrid1->Columns()->Count(); ++i)
        columns += w.wynGrid1->Columns()->Items(i)->Caption() + ",";
    EXPECT_EQ(columns, "Collumn,Visible,Where,Sort,Function,Group,");
    EXPECT_EQ(w.wynGrid1->Height(), 161);
    EXPECT_EQ(w.wynGrid1->Align(), alBottom);
    EXPECT_EQ(w.wynTableListBox1->Width(), 180);
    EXPECT_EQ(w.wynTableListBox1->Align(), alRight);
    EXPECT_EQ(w.wynTableArea1->Color(), clAppWorkSpace);
    EXPECT_EQ(w.wynTableListBox1->Items().Text(), "Customers\r\nOrders\r\n");

    EXPECT_TRUE(w.wynSyntaxMemo1->ReadOnly());
    EXPECT_EQ(w.wynSyntaxMemo1->SyntaxType(), stSQL);
    EXPECT_EQ(w.wynSyntaxMemo1->Font()->Name(), "Courier New");
    EXPECT_EQ(w.wynSyntaxMemo1->KeywordAttr()->Height(), -13);
    EXPECT_EQ(w.DataSource1->DataSet(), engine.ResultSet());
    EXPECT_EQ(w.DBGrid1->DataSource(), w.DataSource1);
    for (TOpenDialog* d : {w.OpenDialog1, static_cast<TOpenDialog*>(w.SaveDialog1)}) {
        EXPECT_EQ(d->DefaultExt(), "sql");
        EXPECT_EQ(d->Filter(), "SQL files|*.sql");
    }
    EXPECT_TRUE(reporter->Boxes.empty());
    CloseWindow();

    wynCore().SetEngine(nullptr);
    try {
        TwynDesigner without(nullptr);
        ADD_FAILURE() << "made without an engine";
    } catch (const EwynError& e) {
        EXPECT_EQ(e.Message(), "wynCore.Engine not assigned");
    }
}

TEST_F(DesignerTest, SqlPageShowsTheSqlOfTheMomentReadOnly) {
    TwynDesigner& w = OpenWindow();
    BuildShopModel();
    w.PageControl1->SetActivePage(w.TabSheet2);
    EXPECT_EQ(w.wynSyntaxMemo1->Lines()->Text(), kShopSql);
    w.wynSyntaxMemo1->Editor().KeyPress(u'x');
    EXPECT_EQ(w.wynSyntaxMemo1->Lines()->Text(), kShopSql);

    w.PageControl1->SetActivePage(w.TabSheet1);
    w.wynGrid1->Lines(1).Where.clear();
    w.PageControl1->SetActivePage(w.TabSheet2);
    EXPECT_EQ(w.wynSyntaxMemo1->Lines()->Text().find("WHERE"), std::string::npos);

    // Clearing on the SQL page leaves no stale SQL in view.
    w.ToolButton6->Click();
    EXPECT_EQ(w.wynGrid1->LineCount(), 0);
    EXPECT_EQ(w.wynTableArea1->TableCount(), 0);
    EXPECT_EQ(w.wynSyntaxMemo1->Lines()->Text(), "\r\n");
}

TEST_F(DesignerTest, ResultPageRunsTheModelAndClosesWhenLeft) {
    TwynDesigner& w = OpenWindow();
    TDataSet& result = *engine.ResultSet();

    // An empty model runs nothing.
    engine.Query().SQL().SetText("select 'untouched'");
    w.PageControl1->SetActivePage(w.TabSheet3);
    EXPECT_FALSE(result.Active());
    EXPECT_EQ(engine.Query().SQL().Text(), "select 'untouched'\r\n");
    EXPECT_EQ(w.DBGrid1->RowCount(), 0);
    w.PageControl1->SetActivePage(w.TabSheet1);

    BuildShopModel();
    w.PageControl1->SetActivePage(w.TabSheet3);
    ASSERT_TRUE(result.Active());
    EXPECT_EQ(gridRows(*w.DBGrid1), (std::vector<std::string>{"Bob|300", "Cid|150", "Ann|120"}));
    w.PageControl1->SetActivePage(w.TabSheet2);
    EXPECT_FALSE(result.Active());
    EXPECT_EQ(w.DBGrid1->RowCount(), 0);

    // A query the database refuses: the user is told, the page stays empty.
    w.wynGrid1->Lines(1).Where = "> (";
    w.PageControl1->SetActivePage(w.TabSheet3);
    EXPECT_FALSE(result.Active());
    EXPECT_EQ(w.DBGrid1->RowCount(), 0);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Icon, mtError);

    // Closing the window on the Result page closes its rows too.
    w.wynGrid1->Lines(1).Where = "> 100";
    w.PageControl1->SetActivePage(w.TabSheet1);
    w.PageControl1->SetActivePage(w.TabSheet3);
    ASSERT_TRUE(result.Active());
    Application()->QueueCall([&] { w.ToolButton7->Click(); });
    EXPECT_EQ(w.ShowModal(), mrOk);
    EXPECT_FALSE(result.Active());
}

TEST_F(DesignerTest, ResultPageOverTheExamArchive) {
    if (!std::filesystem::exists(SharedExams())) GTEST_SKIP() << "no ../shared: " << SharedExams();
    const FileState before = FileState::Of(SharedExams());
    TADOConnection jet(nullptr);
    jet.SetLoginPrompt(false);
    jet.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams());
    jet.Open();
    engine.Query().SetConnection(&jet);
    {
        TwynDesigner& w = OpenWindow();
        EXPECT_GE(w.wynTableListBox1->Items().IndexOf("patient"), 0);
        TwynTable& p = w.wynTableArea1->AddTable(10, 10, "patient");
        p.ClickCheck(fieldIndex(p, "jianchadoc"), true);
        p.ClickCheck(fieldIndex(p, "id"), true);
        w.wynGrid1->Lines(0).Group = 1;
        w.wynGrid1->Lines(0).Sort = 1;
        w.wynGrid1->Lines(1).Function = 2;
        w.wynGrid1->Refresh();
        w.PageControl1->SetActivePage(w.TabSheet3);
        EXPECT_GT(w.DBGrid1->RowCount(), 0);
        EXPECT_EQ(w.DBGrid1->ColumnCount(), 2);
        EXPECT_TRUE(reporter->Boxes.empty());
        CloseWindow();
    }
    engine.Query().Close();
    jet.Close();
    EXPECT_EQ(FileState::Of(SharedExams()), before);
}

TEST_F(DesignerTest, OpenAndSaveModels) {
    TwynDesigner& w = OpenWindow();
    BuildShopModel();
    const std::string model = Model();
    const std::string saved = dir / "shop.sql";
    reporter->QueueDialogAnswer({true, saved, {}, {}, 0});
    w.ToolButton4->Click();
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Kind, TDialogKind::SaveFile);
    EXPECT_EQ(TempDir::ReadAll(saved).rfind(kShopSql, 0), 0u);

    w.ToolButton6->Click();
    EXPECT_EQ(Model(), "0 links");
    reporter->QueueDialogAnswer({false, {}, {}, {}, 0});
    w.ToolButton3->Click(); // cancelled: nothing happens
    EXPECT_EQ(Model(), "0 links");
    reporter->QueueDialogAnswer({true, saved, {}, {}, 0});
    w.ToolButton3->Click();
    EXPECT_EQ(Model(), model);
    EXPECT_TRUE(reporter->Boxes.empty());

    // A file of plain SQL holds no model: the user is told, and what was open is gone.
    const std::string plain = dir / "plain.sql";
    TempDir::WriteAll(plain, "SELECT * FROM Orders\r\n");
    reporter->QueueDialogAnswer({true, plain, {}, {}, 0});
    w.ToolButton3->Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The text holds no query model."});
    EXPECT_EQ(Model(), "0 links");
}

TEST_F(DesignerTest, PlaceIsKeptBetweenUses) {
    OpenWindow().SetBounds(30, 40, 700, 500);
    CloseWindow();
    TwynDesigner& second = OpenWindow();
    EXPECT_EQ(second.Left(), 30);
    EXPECT_EQ(second.Top(), 40);
    EXPECT_EQ(second.Width(), 700);
    EXPECT_EQ(second.Height(), 500);
}

TEST_F(DesignerTest, PagesLookAsDesigned) {
    TwynDesigner& w = OpenWindow();
    w.Show();
    BuildShopModel();
    w.wynGrid1->SetSelected(w.wynGrid1->Items().Item(1)); // as a click on the line does
    Application()->ProcessMessages();
    EXPECT_TRUE(golden::MatchesGolden(w.GrabImage(), "wyn_designer_model"));
    w.PageControl1->SetActivePage(w.TabSheet2);
    Application()->ProcessMessages();
    EXPECT_TRUE(golden::MatchesGolden(w.GrabImage(), "wyn_designer_sql"));
    w.PageControl1->SetActivePage(w.TabSheet3);
    Application()->ProcessMessages();
    EXPECT_TRUE(golden::MatchesGolden(w.GrabImage(), "wyn_designer_result"));
    w.Hide();
}

// ---- the dialog, as the report designer drives it ----------------------------------------------

class DesignerDialogTest : public DesignerTest {
protected:
    void SetUp() override {
        DesignerTest::SetUp();
        InstallwynDesigner();
    }

    // The dialog as the report designer opens it: the SQL, then the bare model.
    void Give(TwynDialog& dialog, const std::string& sql, const std::string& schema) {
        dialog.SetEngine(&engine);
        dialog.SetSchemaInsideSQL(false);
        dialog.SetSQL(sql);
        dialog.SetSQLSchema(schema);
    }

    // Runs the dialog with the window answered by act; the model the window opened with is
    // kept in seen.
    bool Run(TwynDialog& dialog, const std::function<void(TwynDesigner&)>& act) {
        seen.clear();
        bool shown = false;
        Application()->QueueCall([&] {
            auto* w = dynamic_cast<TwynDesigner*>(ModalForm());
            ASSERT_NE(w, nullptr);
            shown = true;
            seen = Model();
            act(*w);
        });
        const bool ok = dialog.Execute();
        EXPECT_TRUE(shown);
        return ok;
    }

    // A saved model as a caller keeps it: the SQL and the bare model apart.
    void SavedShop(std::string& sql, std::string& schema) {
        OpenWindow();
        BuildShopModel();
        TStringList list;
        wynCore().StoreModel(list);
        sql = list.Strings(0);
        schema = list.Strings(2);
        CloseWindow();
    }

    std::string seen;
};

TEST_F(DesignerDialogTest, OkGivesBackSqlAndBareModelCancelLeavesThem) {
    std::string sql, schema;
    SavedShop(sql, schema);

    TwynDialog dialog(nullptr);
    Give(dialog, sql, schema);

    auto addCustID = [](TwynDesigner& w) {
        TwynTable& c = w.wynTableArea1->Tables(0);
        c.ClickCheck(fieldIndex(c, "CustID"), true);
    };
    EXPECT_FALSE(Run(dialog, [&](TwynDesigner& w) {
        addCustID(w);
        w.ToolButton10->Click();
    }));
    EXPECT_EQ(seen, "Customers C; Orders O; C.Name ; O.Total > 100; 1 links");
    EXPECT_EQ(dialog.SQL(), sql);
    EXPECT_EQ(dialog.SQLSchema(), schema);

    EXPECT_TRUE(Run(dialog, [&](TwynDesigner& w) {
        addCustID(w);
        w.ToolButton7->Click();
    }));
    const std::string newSql = dialog.SQL();
    EXPECT_EQ(newSql.rfind("SELECT C.Name, O.Total, C.CustID\r\n", 0), 0u);
    EXPECT_EQ(newSql.find("_WYNMODEL"), std::string::npos);
    EXPECT_NE(dialog.SQLSchema(), schema);
    EXPECT_EQ(dialog.SQLSchema().find_first_of("\r\n_ "), std::string::npos) << "one bare line";
    EXPECT_FALSE(wynCore().GridAssigned()) << "the window's views are gone with it";

    // What came back opens again as the same model.
    EXPECT_FALSE(Run(dialog, [](TwynDesigner& w) { w.ToolButton10->Click(); }));
    EXPECT_EQ(seen, "Customers C; Orders O; C.Name ; O.Total > 100; C.CustID ; 1 links");
}

TEST_F(DesignerDialogTest, CancelAfterTheSqlPageGivesThePlainSql) {
    std::string sql, schema;
    SavedShop(sql, schema);
    TwynDialog dialog(nullptr);
    Give(dialog, sql, schema);
    EXPECT_FALSE(Run(dialog, [](TwynDesigner& w) {
        w.PageControl1->SetActivePage(w.TabSheet2);
        w.ToolButton10->Click();
    }));
    EXPECT_EQ(dialog.SQL(), kShopSql);
}

TEST_F(DesignerDialogTest, ConfirmingAnEmptyModelKeepsHandWrittenSql) {
    const std::string byHand = "SELECT Name FROM Customers WHERE CustID < 3";
    TwynDialog dialog(nullptr);
    Give(dialog, byHand, "");
    EXPECT_TRUE(Run(dialog, [](TwynDesigner& w) {
        w.PageControl1->SetActivePage(w.TabSheet2);
        w.ToolButton7->Click();
    }));
    EXPECT_EQ(seen, "0 links");
    EXPECT_EQ(dialog.SQL(), byHand);

    // A model built over it replaces it; a model emptied again by the user stays empty.
    EXPECT_TRUE(Run(dialog, [](TwynDesigner& w) {
        TwynTable& c = w.wynTableArea1->AddTable(10, 10, "Customers");
        c.ClickCheck(fieldIndex(c, "Name"), true);
        w.ToolButton7->Click();
    }));
    EXPECT_EQ(dialog.SQL().rfind("SELECT C.Name\r\nFROM\r\n    Customers C\r\n", 0), 0u);
    EXPECT_TRUE(Run(dialog, [](TwynDesigner& w) {
        w.ToolButton6->Click();
        w.ToolButton7->Click();
    }));
    EXPECT_EQ(dialog.SQL(), "");
}

} // namespace
