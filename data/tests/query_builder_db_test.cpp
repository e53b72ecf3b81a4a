// Query-builder models over real databases: the SQL a model generates runs through the ADO
// engine and must return the rows dbq prints for the same query written by hand. A model saved
// and loaded again over the same engine must generate the same SQL.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/query_builder.h"
#include "data/tests/dbq_rows.h"
#include "data/tests/query_builder_fixture.h"
#include "platform/core/date_time.h"
#include "platform/core/string_list.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "platform/data/data_set.h"
#include "platform/data/tests/data_test_util.h"

namespace {

// A cell as dbq writes it.
std::string Cell(const TField& field) {
    const Variant v = field.Value();
    if (v.IsNull()) return std::string();
    if (v.Kind() == VariantKind::Date)
        return FormatDateTime("yyyy-mm-dd hh:nn:ss", v.DoubleValue());
    if (v.Kind() == VariantKind::Bool) return v.BoolValue() ? "True" : "False";
    return v.AsString();
}

struct Line {
    const char* alias;
    const char* field;
    bool visible;
    int sort;
    int function;
    int group;
    const char* where;
};

struct Join {
    const char* source;
    const char* sourceField;
    const char* dest;
    const char* destField;
    int joinType;
};

struct Model {
    std::vector<std::string> tables; // added in this order
    std::vector<Line> lines;
    std::vector<Join> joins;
    std::string sql;    // what BuildSQL must give, lines joined by "|"
    std::string byHand; // the same query for dbq
};

class QueryBuilderDbTest : public QueryCoreFixture<TpgwEngineADO> {
protected:
    void Connect(const std::string& connectionString) {
        connectionString_ = connectionString;
        connection.SetLoginPrompt(false);
        connection.SetConnectionString(connectionString);
        connection.Open();
        engine.Query().SetConnection(&connection);
    }

    TwynTable& Panel(const std::string& alias) {
        TwynTable* table = nullptr;
        for (int i = 0; i < area.TableCount(); ++i)
            if (area.Tables(i).Alias() == alias) table = &area.Tables(i);
        EXPECT_NE(table, nullptr) << "no panel " << alias;
        return *table;
    }
    static int FieldIndex(const TwynTable& table, const std::string& name) {
        for (int i = 0; i < table.Fields().Count(); ++i)
            if (table.Fields().Items(i)->Name() == name) return i;
        ADD_FAILURE() << "no field " << name << " in " << table.TableName();
        return 0;
    }

    void Build(const Model& m) {
        int x = 10;
        for (const std::string& name : m.tables) {
            TwynTable& t = area.AddTable(x, 20, name);
            ASSERT_GT(t.Fields().Count(), 1) << "the engine gave no fields for " << name;
            x += 200;
        }
        for (const Line& l : m.lines) {
            Panel(l.alias).ClickCheck(FieldIndex(Panel(l.alias), l.field), true);
            TGridColumn& c = grid.Lines(grid.LineCount() - 1);
            c.Visible = l.visible;
            c.Sort = l.sort;
            c.Function = l.function;
            c.Group = l.group;
            c.Where = l.where;
        }
        for (const Join& j : m.joins) {
            TwynTable& source = Panel(j.source);
            TwynTable& dest = Panel(j.dest);
            area.AddLink(source, *source.Fields().Items(FieldIndex(source, j.sourceField)), dest,
                         *dest.Fields().Items(FieldIndex(dest, j.destField)))
                .SetJoinType(j.joinType);
        }
    }

    std::vector<std::string> Rows(const std::string& sql) {
        engine.ApplySQL(sql);
        TDataSet& result = *engine.ResultSet();
        result.Open();
        std::vector<std::string> rows;
        for (result.First(); !result.Eof(); result.Next()) {
            std::string row;
            for (int i = 0; i < result.FieldCount(); ++i)
                row += (i ? "\t" : "") + Cell(*result.Fields()[i]);
            rows.push_back(row);
        }
        result.Close();
        return rows;
    }

    // Builds each model, checks its SQL and its rows, then saves and reloads it.
    void Check(const std::vector<Model>& models) {
        TwynCore& core = wynCore();
        for (const Model& m : models) {
            SCOPED_TRACE(m.byHand);
            core.ClearModel();
            Build(m);
            const std::string sql = core.BuildSQL();
            std::string joined = sql;
            for (std::size_t at; (at = joined.find("\r\n")) != std::string::npos;)
                joined.replace(at, 2, "|");
            EXPECT_EQ(joined, m.sql);
            const std::vector<std::string> expected = DbqRows(connectionString_, m.byHand);
            EXPECT_GT(expected.size(), 1u);
            EXPECT_EQ(Rows(sql), expected);

            TStringList saved;
            core.StoreModel(saved);
            core.ClearModel();
            core.LoadFromList(saved);
            EXPECT_EQ(core.BuildSQL(), sql);
        }
    }

    TADOConnection connection{nullptr};

private:
    std::string connectionString_;
};

TEST_F(QueryBuilderDbTest, ModelsRunOverSqlite) {
    TempDir dir;
    Connect("Provider=SQLite;Data Source=" + (dir / "shop.db"));
    connection.Execute("create table Customers (CustID INTEGER PRIMARY KEY, Name VARCHAR(20), "
                       "City VARCHAR(20))");
    connection.Execute("create table Orders (OrderID INTEGER PRIMARY KEY, CustID INTEGER, "
                       "Total FLOAT, \"Order Date\" VARCHAR(10))");
    connection.Execute("insert into Customers values (1, 'Ann', 'Rome'), (2, 'Bob', 'Paris'), "
                       "(3, 'Cid', 'Oslo'), (4, 'Dee', 'Rome'), (5, 'Eve', 'Paris')");
    connection.Execute("insert into Orders values (10, 1, 120, '2024-01-05'), "
                       "(11, 1, 80, '2024-02-01'), (12, 2, 300, '2024-01-20'), "
                       "(13, 3, 500, '2024-03-02'), (14, 4, 150, '2024-02-01'), "
                       "(15, 4, 101, '2024-02-11'), (16, 2, 99, '2024-03-15')");
    // Payment 103 names order 13 (customer 3) but customer 1: only a two-part join drops it.
    connection.Execute("create table Payments (PayID INTEGER PRIMARY KEY, OrderID INTEGER, "
                       "CustID INTEGER, Amount FLOAT)");
    connection.Execute("insert into Payments values (100, 10, 1, 60), (101, 10, 1, 60.5), "
                       "(102, 12, 2, 300), (103, 13, 1, 50), (104, 15, 4, 101)");
    Check({
        // a join, a hidden criteria line, grouping and order
        {{"Customers", "Orders"},
         {{"C", "Name", true, 1, 0, 1, ""},
          {"O", "Total", true, 0, 5, 0, "> 100"},
          {"C", "City", false, 0, 0, 0, "IN ('Paris', 'Rome')"}},
         {{"C", "CustID", "O", "CustID", 0}},
         "SELECT C.Name, SUM(O.Total)|FROM|    Customers C|"
         "    INNER JOIN Orders O ON (C.CustID=O.CustID)|WHERE|    O.Total > 100 AND|"
         "    C.City IN ('Paris', 'Rome')|GROUP BY C.Name|ORDER BY C.Name|",
         "select c.Name, sum(o.Total) from Orders o, Customers c where c.CustID = o.CustID and "
         "o.Total > 100 and c.City in ('Paris', 'Rome') group by c.Name order by c.Name"},
        // an outer join with a count per customer
        {{"Customers", "Orders"},
         {{"C", "Name", true, 2, 0, 1, ""}, {"O", "OrderID", true, 0, 2, 0, ""}},
         {{"C", "CustID", "O", "CustID", 1}},
         "SELECT C.Name, COUNT(O.OrderID)|FROM|    Customers C|"
         "    LEFT OUTER JOIN Orders O ON (C.CustID=O.CustID)|GROUP BY C.Name|"
         "ORDER BY C.Name DESC|",
         "select Name, (select count(*) from Orders o where o.CustID = c.CustID) from Customers c "
         "order by Name desc"},
        // no link: the tables listed with commas, joined in the criteria; a quoted field
        {{"Orders", "Customers"},
         {{"O", "Order Date", true, 2, 0, 0, ""},
          {"C", "Name", true, 0, 0, 0, ""},
          {"O", "OrderID", true, 1, 0, 0, ""},
          {"O", "CustID", false, 0, 0, 0, "= C.CustID"}},
         {},
         "SELECT O.\"Order Date\", C.Name, O.OrderID|FROM|    Orders O, |    Customers C|WHERE|"
         "    O.CustID = C.CustID|ORDER BY O.\"Order Date\" DESC, O.OrderID|",
         "select o.\"Order Date\", c.Name, o.OrderID from Customers c join Orders o using (CustID) "
         "order by 1 desc, 3"},
        // links drawn in any order name each table once: a link to a table joined before the
        // most recent join line adds its condition where the later of its two tables enters
        {{"Customers", "Orders", "Payments"},
         {{"C", "Name", true, 1, 0, 0, ""},
          {"O", "OrderID", true, 1, 0, 0, ""},
          {"P", "Amount", true, 0, 0, 0, ""},
          {"P", "PayID", false, 1, 0, 0, ""}},
         {{"C", "CustID", "P", "CustID", 0},
          {"C", "CustID", "O", "CustID", 0},
          {"O", "OrderID", "P", "OrderID", 0}},
         "SELECT C.Name, O.OrderID, P.Amount|FROM|    Customers C|"
         "    INNER JOIN Payments P ON (C.CustID=P.CustID)|"
         "    INNER JOIN Orders O ON (C.CustID=O.CustID) AND (O.OrderID=P.OrderID) |"
         "ORDER BY C.Name , O.OrderID , P.PayID|",
         "select c.Name, o.OrderID, p.Amount from Customers c, Orders o, Payments p where "
         "c.CustID = p.CustID and c.CustID = o.CustID and o.OrderID = p.OrderID "
         "order by c.Name, o.OrderID, p.PayID"},
        // a key's second part drawn back towards the first table
        {{"Orders", "Payments"},
         {{"O", "OrderID", true, 1, 0, 0, ""}, {"P", "PayID", true, 1, 0, 0, ""}},
         {{"O", "OrderID", "P", "OrderID", 0}, {"P", "CustID", "O", "CustID", 0}},
         "SELECT O.OrderID, P.PayID|FROM|    Orders O|"
         "    INNER JOIN Payments P ON (O.OrderID=P.OrderID) AND (P.CustID=O.CustID) |"
         "ORDER BY O.OrderID , P.PayID|",
         "select o.OrderID, p.PayID from Orders o, Payments p where o.OrderID = p.OrderID and "
         "p.CustID = o.CustID order by 1, 2"},
        // a table outside the chain linked to its first table enters joined the other way round:
        // every customer stays, Eve without payments too
        {{"Orders", "Payments", "Customers"},
         {{"C", "Name", true, 1, 0, 0, ""}, {"P", "Amount", true, 1, 0, 0, ""}},
         {{"O", "OrderID", "P", "OrderID", 0}, {"C", "CustID", "O", "CustID", 1}},
         "SELECT C.Name, P.Amount|FROM|    Orders O|"
         "    INNER JOIN Payments P ON (O.OrderID=P.OrderID)|"
         "    RIGHT OUTER JOIN Customers C ON (C.CustID=O.CustID)|ORDER BY C.Name , P.Amount|",
         "select c.Name, x.Amount from Customers c left join (select o.CustID, p.Amount from "
         "Orders o join Payments p on o.OrderID = p.OrderID) x on x.CustID = c.CustID "
         "order by c.Name, x.Amount"},
    });
}

TEST_F(QueryBuilderDbTest, ModelRunsOverTheExamArchive) {
    if (!std::filesystem::exists(SharedExams())) GTEST_SKIP() << "no ../shared: " << SharedExams();
    const FileState before = FileState::Of(SharedExams());
    Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams());
    Check({
        {{"patient", "patient"},
         {{"p", "jianchadoc", true, 1, 0, 1, ""},
          {"p1", "id", true, 0, 2, 0, ""},
          {"p", "baogaoriqi", false, 0, 0, 0, ">= #2010-08-15#"}},
         {{"p", "csid", "p1", "csid", 0}},
         "SELECT p.jianchadoc, COUNT(p1.id)|FROM|    patient p|"
         "    INNER JOIN patient p1 ON (p.csid=p1.csid)|WHERE|    p.baogaoriqi >= #2010-08-15#|"
         "GROUP BY p.jianchadoc|ORDER BY p.jianchadoc|",
         "select jianchadoc, count(id) from patient where baogaoriqi >= #2010-08-15# group by "
         "jianchadoc order by jianchadoc"},
    });
    connection.Close();
    EXPECT_EQ(FileState::Of(SharedExams()), before);
}

} // namespace
