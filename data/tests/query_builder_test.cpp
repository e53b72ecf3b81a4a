// The model rules of the query builder and the SQL it generates, against checked-in goldens.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/tests/query_builder_fixture.h"
#include "testing/temp_dir.h"

namespace {

std::string golden(const std::string& name) {
    return TempDir::ReadAll(std::string(LUMETRA_TESTDATA_DIR) + "/query_builder/" + name + ".sql");
}

class BuildSQLTest : public QueryModelTest {
public:
    // Customers C linked to Orders O on CustID.
    std::pair<TwynTable*, TwynTable*> CustomersOrders() {
        TwynTable& c = Add("Customers");
        TwynTable& o = Add("Orders");
        Link(c, "CustID", o, "CustID");
        return {&c, &o};
    }
};

struct GoldenCase {
    const char* Name;
    std::function<void(BuildSQLTest&)> Build;
};

} // namespace

TEST_F(BuildSQLTest, GeneratesGoldens) {
    const std::vector<GoldenCase> cases = {
        {"worked_example",
         [](BuildSQLTest& f) {
             auto [c, o] = f.CustomersOrders();
             f.Tick(*c, "Name").Group = 1;
             TGridColumn& total = f.Tick(*o, "Total");
             total.Function = 5;
             total.Where = "> 100";
             total.Sort = 2;
         }},
        {"all_hidden",
         [](BuildSQLTest& f) {
             TwynTable& c = f.Add("Customers");
             f.Tick(c, "Name").Visible = false;
             f.Tick(c, "CustID").Visible = false;
         }},
        {"two_part_key",
         [](BuildSQLTest& f) {
             TwynTable& a = f.Add("A");
             TwynTable& b = f.Add("B");
             f.Link(a, "id", b, "a_id").SetJoinType(1);
             f.Link(a, "k2", b, "k2").SetJoinOperator(5);
             f.Tick(b, "id");
         }},
        {"chain_ab_bc",
         [](BuildSQLTest& f) {
             TwynTable& a = f.Add("A");
             TwynTable& b = f.Add("B");
             TwynTable& c = f.Add("C");
             f.Link(a, "id", b, "a_id");
             f.Link(b, "id", c, "b_id");
             f.Tick(a, "id");
             f.Tick(c, "id");
         }},
        {"chain_ab_cb",
         [](BuildSQLTest& f) {
             TwynTable& a = f.Add("A");
             TwynTable& b = f.Add("B");
             TwynTable& c = f.Add("C");
             f.Link(a, "id", b, "a_id");
             f.Link(c, "b_id", b, "id");
             f.Tick(a, "id");
             f.Tick(c, "id");
         }},
        {"unlinked_after_chain",
         [](BuildSQLTest& f) {
             auto [c, o] = f.CustomersOrders();
             TwynTable& p = f.Add("Products");
             f.Tick(*c, "Name");
             f.Tick(p, "Name");
             f.Tick(*o, "Total");
         }},
        {"no_links",
         [](BuildSQLTest& f) {
             TwynTable& c = f.Add("Customers");
             TwynTable& o = f.Add("Orders");
             TwynTable& p = f.Add("Products");
             f.Tick(o, "Total");
             f.Tick(c, "Name");
             f.Tick(o, "OrderID");
             f.Tick(p, "Name");
         }},
        {"quoted_names",
         [](BuildSQLTest& f) {
             TwynTable& o = f.Add("Orders");
             f.Tick(o, "Order Date").Where = "> '2020-01-01'";
             f.Tick(o, "Qty/Unit").Sort = 1;
             f.Tick(o, "OrderDate");
         }},
        {"ascending_before_comma",
         [](BuildSQLTest& f) {
             auto [c, o] = f.CustomersOrders();
             f.Tick(*c, "Name").Sort = 1;
             f.Tick(*o, "Total").Sort = 2;
         }},
        {"hidden_lines_in_clauses",
         [](BuildSQLTest& f) {
             TwynTable& o = f.Add("Orders");
             f.Tick(o, "OrderID").Function = 2;
             TGridColumn& cust = f.Tick(o, "CustID");
             cust.Visible = false;
             cust.Where = "= 5";
             cust.Group = 1;
             cust.Sort = 1;
             TGridColumn& total = f.Tick(o, "Total");
             total.Visible = false;
             total.Where = "> 10";
             total.Sort = 2;
         }},
        {"aliases_t_t1",
         [](BuildSQLTest& f) {
             TwynTable& t0 = f.Add("T");
             TwynTable& t1 = f.Add("T");
             TwynTable& x = f.Add("X");
             f.Link(t1, "id", x, "id");
             f.Tick(t0, "id");
             f.Tick(x, "id");
         }},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        wynCore().ClearModel();
        c.Build(*this);
        const std::string expected = golden(c.Name);
        ASSERT_FALSE(expected.empty()) << "missing golden " << c.Name;
        const std::string sql = wynCore().BuildSQL();
        EXPECT_EQ(sql, expected);
        EXPECT_EQ(wynCore().FullText(), sql);
    }
}

TEST_F(BuildSQLTest, NoLineGivesEmptyTextAndKeepsFullText) {
    wynCore().SetFullText("kept");
    TwynTable& c = Add("Customers");
    EXPECT_EQ(wynCore().BuildSQL(), "");
    EXPECT_EQ(wynCore().FullText(), "kept");
    // "*" enters the select list as the alias and a star.
    Tick(c, "*");
    EXPECT_EQ(wynCore().BuildSQL(), "SELECT C.*\r\nFROM\r\n    Customers C\r\n");
}

TEST(QueryFieldTest, QuotesNamesWithBlankOrSlash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"OrderDate", "OrderDate"},   {"Order Date", "\"Order Date\""},
        {"Qty/Unit", "\"Qty/Unit\""}, {"*", "*"},
        {"orderdate", "orderdate"},   {"", ""}};
    TwynFieldList fields;
    for (const auto& [name, quoted] : cases)
        EXPECT_EQ(fields.AddField(name, 0)->QuotedName(), quoted);
}

TEST_F(QueryModelTest, AliasesTakeFirstCharacterAndNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Orders", "O"},
        {"Orders", "O1"},
        {"Orders", "O2"},
        {"orders", "o"},
        {"Order Details", "O3"},
        {"\xE7\x97\x85\xE4\xBA\xBA", "\xE7\x97\x85"},
        {"\xE7\x97\x85\xE4\xBA\xBA", "\xE7\x97\x85"
                                     "1"},
    };
    for (const auto& [table, alias] : cases)
        EXPECT_EQ(Add(table).Alias(), alias) << table;
}

TEST_F(QueryModelTest, TypesCompatibleJoinsKindsOfTypes) {
    // Two panels of one table that holds every type of interest.
    engine.Tables["Types"] = {{"smallint", 2}, {"integer", 3}, {"word", 4},      {"bytes", 12},
                              {"autoinc", 14}, {"string", 1},  {"float", 6},     {"currency", 7},
                              {"date", 9},     {"time", 10},   {"datetime", 11}, {"memo", 16}};
    TwynTable& types = Add("Types");
    Add("Types");
    auto index = [&](const std::string& name) { return FieldIndex(types, name); };
    struct Case {
        const char* Source;
        const char* Target;
        bool Compatible;
    };
    const Case cases[] = {
        {"integer", "autoinc", true},   {"smallint", "bytes", true},
        {"integer", "string", false},   {"date", "datetime", true},
        {"time", "date", true},         {"float", "currency", true},
        {"currency", "integer", false}, {"string", "string", true},
        {"memo", "string", false},      {"*", "*", true},
        {"*", "integer", false},        {"datetime", "float", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(area.TypesCompatible(1, index(c.Target), index(c.Source), 0), c.Compatible)
            << c.Source << " onto " << c.Target;
    }
    EXPECT_FALSE(area.TypesCompatible(2, 0, 0, 0)) << "panel position beyond the area";
    EXPECT_FALSE(area.TypesCompatible(1, 99, 0, 0)) << "field position beyond the panel";
}

TEST_F(QueryModelTest, TickingAppendsAndUntickingRemovesOnlyThatPanelsLines) {
    TwynTable& o = Add("Orders");
    TwynTable& o1 = Add("Orders");
    TGridColumn& first = Tick(o, "Total");
    first.Sort = 2;
    Tick(o, "CustID");
    Tick(o1, "Total");
    EXPECT_EQ(first.TableName, "Orders");
    EXPECT_EQ(first.Alias, "O");
    EXPECT_TRUE(first.Visible);

    o.ClickCheck(FieldIndex(o, "Total"), false);
    ASSERT_EQ(grid.LineCount(), 2);
    EXPECT_EQ(grid.Lines(0).FieldName, "CustID");
    EXPECT_EQ(grid.Lines(1).Alias, "O1");

    // Ticked again, the field comes back at the end with default settings.
    TGridColumn& again = Tick(o, "Total");
    EXPECT_EQ(grid.LineCount(), 3);
    EXPECT_EQ(again.Sort, 0);
    EXPECT_TRUE(o.Checked(FieldIndex(o, "Total")));
    EXPECT_EQ(o.SelectedField()->Name(), "Total");

    TGridColumn& quoted = Tick(o1, "Order Date");
    EXPECT_EQ(quoted.FieldName, "\"Order Date\"");
}

TEST_F(QueryModelTest, ClosingOnePanelKeepsTheOtherPanelOfTheTable) {
    TwynTable& c = Add("Customers");
    TwynTable& o = Add("Orders");
    TwynTable& o1 = Add("Orders");
    Link(c, "CustID", o, "CustID");
    Link(o1, "OrderID", o, "OrderID");
    Link(c, "CustID", o1, "CustID");
    Tick(o, "Total");
    Tick(c, "Name");
    Tick(o1, "Total");

    area.CloseTable(o);
    ASSERT_EQ(area.TableCount(), 2);
    EXPECT_EQ(area.Tables(1).Alias(), "O1");
    ASSERT_EQ(grid.LineCount(), 2);
    EXPECT_EQ(grid.Lines(0).Alias, "C");
    EXPECT_EQ(grid.Lines(1).Alias, "O1");
    ASSERT_EQ(area.LinkCount(), 1);
    EXPECT_EQ(&area.Links(0).DestTable(), &area.Tables(1));
    // A new panel of the table takes the freed alias.
    EXPECT_EQ(Add("Orders").Alias(), "O");
}

TEST_F(QueryModelTest, MovingLinesSwapsRecordsAndFollowsTheLine) {
    TwynTable& o = Add("Orders");
    for (const char* name : {"OrderID", "CustID", "Total"})
        Tick(o, name);
    auto order = [&] {
        std::string names;
        for (int i = 0; i < grid.LineCount(); ++i)
            names += grid.Lines(i).FieldName + " ";
        return names;
    };
    EXPECT_FALSE(grid.CanMove(-1)) << "nothing selected";
    EXPECT_FALSE(grid.CanMove(1)) << "nothing selected";
    grid.SetSelected(0);
    EXPECT_FALSE(grid.CanMove(-1));
    grid.MoveSelected(-1);
    EXPECT_EQ(order(), "OrderID CustID Total ");
    grid.MoveSelected(1);
    EXPECT_EQ(order(), "CustID OrderID Total ");
    EXPECT_EQ(grid.Selected(), 1);
    grid.MoveSelected(1);
    EXPECT_EQ(order(), "CustID Total OrderID ");
    EXPECT_FALSE(grid.CanMove(1));
    grid.SwapLines(0, 1);
    EXPECT_EQ(order(), "Total CustID OrderID ");
}

TEST_F(QueryModelTest, SelectingALineShowsItsFieldInItsOwnPanel) {
    TwynTable& first = Add("Orders");
    TwynTable& second = Add("Orders");
    Tick(first, "Total");
    Tick(second, "CustID");
    first.SetItemIndex(-1);
    second.SetItemIndex(-1);
    grid.SelectLine(1);
    EXPECT_EQ(grid.Selected(), 1);
    EXPECT_EQ(first.ItemIndex(), -1) << "the other panel of the table stays as it was";
    ASSERT_NE(second.SelectedField(), nullptr);
    EXPECT_EQ(second.SelectedField()->Name(), "CustID");
    grid.SelectLine(5);
    EXPECT_EQ(grid.Selected(), -1);
}

TEST_F(QueryModelTest, CascadeStepsAndWrapsAtTheAreaEdge) {
    TwynHeadlessTableArea small(20, 40);
    wynCore().SetTableArea(&small);
    std::vector<std::pair<int, int>> positions;
    for (int i = 0; i < 4; ++i) {
        const TwynTable& t = small.AddTableCascade("X");
        positions.emplace_back(t.Left(), t.Top());
    }
    const std::vector<std::pair<int, int>> expected = {{15, 15}, {30, 30}, {15, 45}, {30, 15}};
    EXPECT_EQ(positions, expected);
}

TEST_F(QueryModelTest, UnsetViewsRaiseTheirMessages) {
    TwynTable& o = Add("Orders");
    TwynCore& core = wynCore();
    core.SetEngine(nullptr);
    core.SetGrid(nullptr);
    core.SetTableArea(nullptr);
    auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const EwynError& e) {
            return e.Message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { core.Engine(); }), "wynCore.Engine not assigned");
    EXPECT_EQ(message([&] { core.Grid(); }), "wynCore.Grid not assigned");
    EXPECT_EQ(message([&] { core.TableArea(); }), "wynCore.TableArea not assigned");
    EXPECT_EQ(message([&] { area.AddTable(0, 0, "Orders"); }), "wynCore.Engine not assigned");
    EXPECT_EQ(message([&] { o.ClickCheck(1, true); }), "wynCore.Grid not assigned");
    EXPECT_EQ(area.TableCount(), 1);
    EXPECT_FALSE(o.Checked(1));
}

TEST(QueryCoreTest, OnlyWynCoreConstructsTheCore) {
    auto message = [] {
        try {
            TwynCore core;
        } catch (const EwynError& e) {
            return e.Message();
        }
        return std::string("constructed");
    };
    TwynCore& first = wynCore();
    EXPECT_EQ(&wynCore(), &first);
    EXPECT_EQ(message(), "TwynCore class already initialized.");
    delete &first;
    EXPECT_EQ(message(), "Call wynCore function to reference this class.");
    EXPECT_FALSE(wynCore().SchemaInsideSQL());
}
