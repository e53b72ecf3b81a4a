#include "platform/data/data_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/data/ado.h"
#include "platform/data/data_source.h"
#include "platform/data/tests/data_test_util.h"

namespace {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        OpenSqlite(conn, dir / "t.db");
        Exec(conn, "create table patient (id INTEGER, csid INTEGER, name VARCHAR(20), baogaoriqi "
                   "DATETIME, "
                   "money CURRENCY, lock BOOLEAN, jianchajielun LONGTEXT, photo BLOB, big BIGINT)");
        Exec(conn, "insert into patient values (1, 100, 'Li Na', '2010-09-01 08:30:00', 12.5, 1, "
                   "'ok', x'0001ff', 5000000000)");
        Exec(conn, "insert into patient values (2, 101, 'Wang', '2010-09-02 00:00:00', 30, 0, "
                   "null, null, null)");
        Exec(conn, "insert into patient values (3, 102, 'li lei', '2010-09-03 23:59:59', 7.25, 0, "
                   "'x', null, 1)");
        Exec(conn, "insert into patient values (4, 103, '张三', null, null, 1, null, null, null)");
        Exec(conn, "insert into patient values (5, 104, 'Zhao', '2010-09-05 10:00:00', 99.99, 0, "
                   "null, null, null)");
        query.SetConnection(&conn);
        query.SQL().SetText("select * from patient order by id");
    }

    std::vector<int> Ids() {
        std::vector<int> ids;
        for (query.First(); !query.Eof(); query.Next())
            ids.push_back(query.FieldByName("id")->AsInteger());
        return ids;
    }

    FixedFormats formats{"yyyy-m-d"};
    TempDir dir;
    TADOConnection conn{nullptr};
    TADOQuery query{nullptr};
};

TEST_F(DataSetTest, FieldsHaveTypesValuesAndDisplayForms) {
    query.Open();
    struct Case {
        const char* name;
        TFieldType type;
        bool blob;
        int width;
        const char* text; // display text of the first row
    } cases[] = {
        {"id", ftInteger, false, 11, "1"},
        {"name", ftWideString, false, 20, "Li Na"},
        {"baogaoriqi", ftDateTime, false, 20, "2010-9-1 08:30:00"},
        {"money", ftCurrency, false, 16, "$12.50"},
        {"lock", ftBoolean, false, 5, "True"},
        {"jianchajielun", ftMemo, true, 10, "ok"},
        {"photo", ftBlob, true, 10, "(BLOB)"},
        {"big", ftLargeint, false, 15, "5000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TField* f = query.FieldByName(c.name);
        EXPECT_EQ(f->DataType(), c.type);
        EXPECT_EQ(f->IsBlob(), c.blob);
        EXPECT_EQ(f->DisplayWidth(), c.width);
        EXPECT_EQ(f->DisplayText(), c.text);
    }
    EXPECT_EQ(query.FieldByName("NAME"), query.FieldByName("name")); // case-insensitive
    EXPECT_EQ(query.FieldByName("baogaoriqi")->Value().Kind(), VariantKind::Date);
    EXPECT_DOUBLE_EQ(query.FieldByName("baogaoriqi")->AsDateTime(),
                     EncodeDate(2010, 9, 1) + EncodeTime(8, 30, 0, 0));
    EXPECT_EQ(query.FieldByName("money")->Value().Kind(), VariantKind::Double);
    EXPECT_EQ(query.FieldByName("photo")->Value().StringValue(), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(query.FieldByName("big")->Value().Kind(), VariantKind::Int64);
    EXPECT_EQ(query.FieldDefs().Find("name")->Size, 20);

    query.Locate("id", 4, 0);
    TField* date = query.FieldByName("baogaoriqi");
    EXPECT_TRUE(date->IsNull());
    EXPECT_EQ(date->DisplayText(), "");
    EXPECT_EQ(date->AsDateTime(), 0.0);
    EXPECT_EQ(query.FieldByName("name")->AsString(), "张三");
    date->OnGetText = [](TField&, std::string& text, bool) { text = "none"; };
    EXPECT_EQ(date->DisplayText(), "none");

    EXPECT_THROW(query.FieldByName("nosuch"), EDatabaseError);
    query.Close();
    EXPECT_EQ(query.FieldCount(), 0);
}

TEST_F(DataSetTest, NavigatesWithBofAndEof) {
    query.Open();
    EXPECT_EQ(query.RecordCount(), 5);
    EXPECT_TRUE(query.Bof());
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecNo(), 5); // stays on the last row
    query.Prior();
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.RecNo(), 4);
    EXPECT_EQ(query.MoveBy(-10), -3);
    EXPECT_TRUE(query.Bof());
    query.Last();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 5);

    query.Close();
    query.SQL().SetText("select * from patient where id > 99");
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Bof() && query.Eof());
    EXPECT_TRUE(query.FieldByName("id")->IsNull());
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_THROW(TADOQuery(nullptr).First(), EDatabaseError);
}

TEST_F(DataSetTest, BookmarksSurviveScrollingAndFiltering) {
    query.Open();
    query.SetRecNo(3);
    TBookmark third = query.GetBookmark();
    query.First();
    TBookmark first = query.GetBookmark();
    EXPECT_EQ(query.CompareBookmarks(first, third), -1);
    EXPECT_EQ(query.CompareBookmarks(third, first), 1);
    EXPECT_EQ(query.CompareBookmarks(third, third), 0);
    query.GotoBookmark(third);
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 3);

    query.SetFilter("id <> 3");
    query.SetFiltered(true);
    EXPECT_FALSE(query.BookmarkValid(third));
    EXPECT_THROW(query.GotoBookmark(third), EDatabaseError);
    EXPECT_TRUE(query.BookmarkValid(first));
    query.SetFiltered(false);
    query.GotoBookmark(third);
    EXPECT_EQ(query.RecNo(), 3);
    query.FreeBookmark(third);
    EXPECT_FALSE(third.IsValid());
    query.Close();
    EXPECT_FALSE(query.BookmarkValid(first));
}

TEST_F(DataSetTest, LocateFindsByOneOrSeveralKeys) {
    query.Open();
    struct Case {
        const char* fields;
        Variant values;
        TLocateOptions options;
        int id; // 0: not found
    } cases[] = {
        {"id", Variant(3), 0, 3},
        {"id", Variant("5"), 0, 5},
        {"name", Variant("li"), loCaseInsensitive | loPartialKey, 1},
        {"name", Variant("li"), loPartialKey, 3},
        {"name", Variant("li na"), 0, 0},
        {"name", Variant("li na"), loCaseInsensitive, 1},
        {"name;csid", VarArrayOf({Variant("Wang"), Variant(101)}), 0, 2},
        {"name;csid", VarArrayOf({Variant("Wang"), Variant(102)}), 0, 0},
        {"baogaoriqi", Variant::Null(), 0, 4},
        {"baogaoriqi", Variant::FromDate(EncodeDate(2010, 9, 2)), 0, 2},
        {"money", Variant(99.99), 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " +
                     VarToStr(c.values.IsArray() ? VarArrayGet(c.values, {0}) : c.values));
        query.SetRecNo(2);
        bool found = query.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.id != 0);
        EXPECT_EQ(query.FieldByName("id")->AsInteger(), c.id ? c.id : 2); // a miss stays put
    }
    EXPECT_THROW(query.Locate("nosuch", 1, 0), EDatabaseError);
    EXPECT_THROW(query.Locate("id;name", 1, 0), EDatabaseError);
}

TEST_F(DataSetTest, FiltersByTextAndEvent) {
    query.Open();
    struct Case {
        const char* filter;
        TFilterOptions options;
        std::vector<int> ids;
    } cases[] = {
        {"money > 10 and money < 50", 0, {1, 2}},
        {"name = 'li*'", 0, {3}},
        {"name = 'li*'", foCaseInsensitive, {1, 3}},
        {"name = 'li*'", foNoPartialCompare, {}},
        {"baogaoriqi is null or (lock = 1 and not id = 4)", 0, {1, 4}},
        {"lock = true", 0, {1, 4}},
        {"[name] like '%a%'", 0, {1, 2, 5}},
        {"baogaoriqi >= '2010-9-3'", 0, {3, 5}},
        {"name <> 'Wang'", 0, {1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        query.SetFiltered(false);
        query.SetFilterOptions(c.options);
        query.SetFilter(c.filter);
        query.SetFiltered(true);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(query.RecordCount(), static_cast<int>(c.ids.size()));
    }
    // A bad filter is refused and the one in force stays.
    EXPECT_THROW(query.SetFilter("name = "), EDatabaseError);
    EXPECT_THROW(query.SetFilter("nosuch = 1"), EDatabaseError);
    EXPECT_EQ(query.Filter(), "name <> 'Wang'");
    EXPECT_EQ(query.RecordCount(), 4);

    // A long chain (ids picked from a list) works; nesting beyond reason is refused, not a crash.
    std::string chain = "id = 2";
    for (int i = 0; i < 100000; ++i)
        chain += " or id = 4";
    query.SetFilter(chain);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
    std::string nots;
    for (int i = 0; i < 100000; ++i)
        nots += "not ";
    for (const std::string& deep :
         {std::string(100000, '(') + "id = 1" + std::string(100000, ')'), nots + "id = 1"}) {
        try {
            query.SetFilter(deep);
            ADD_FAILURE() << "no exception";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos) << e.what();
        }
    }

    query.SetFilter("");
    query.OnFilterRecord = [](TDataSet* ds, bool& accept) {
        accept = ds->FieldByName("id")->AsInteger() % 2 == 0;
    };
    query.SetFiltered(false);
    query.SetFiltered(true);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
    EXPECT_TRUE(query.FindLast());
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 4);
    query.SetFiltered(false);
    EXPECT_EQ(query.RecordCount(), 5);
}

TEST_F(DataSetTest, DataLinksAttachAndDetachInAnyOrder) {
    std::vector<std::string> log;
    auto linkFor = [&](std::string who) {
        return [&log, who](TDataSet&, TDataEvent e) {
            if (e == TDataEvent::deOpened) log.push_back(who + ":open");
            if (e == TDataEvent::deClosing) log.push_back(who + ":closing");
        };
    };
    query.AfterOpen = [&](TDataSet*) { log.push_back("AfterOpen"); };
    int a = query.AddDataLink(linkFor("a"));
    int b = query.AddDataLink(linkFor("b"));
    query.Open();
    query.Close();
    EXPECT_EQ(
        log, (std::vector<std::string>{"AfterOpen", "a:open", "b:open", "a:closing", "b:closing"}));
    query.RemoveDataLink(a);
    query.RemoveDataLink(b);

    for (bool firstOut : {true, false}) {
        log.clear();
        int x = query.AddDataLink(linkFor("a"));
        int y = query.AddDataLink(linkFor("b"));
        query.RemoveDataLink(firstOut ? x : y);
        query.Open();
        query.RemoveDataLink(firstOut ? y : x);
        query.Close();
        EXPECT_EQ(log, (std::vector<std::string>{"AfterOpen", firstOut ? "b:open" : "a:open"}));
    }

    // A link that removes itself and another while being told.
    log.clear();
    int second = 0;
    int first = query.AddDataLink([&](TDataSet& ds, TDataEvent e) {
        if (e != TDataEvent::deOpened) return;
        log.push_back("first");
        ds.RemoveDataLink(first);
        ds.RemoveDataLink(second);
    });
    second = query.AddDataLink([&](TDataSet&, TDataEvent) { log.push_back("second"); });
    query.Open();
    EXPECT_EQ(log, (std::vector<std::string>{"AfterOpen", "first"}));
}

TEST_F(DataSetTest, DataSourceFollowsTheDataSetUnlessControlsAreDisabled) {
    auto* source = new TDataSource(nullptr);
    std::unique_ptr<TDataSource> owner(source);
    int changes = 0, states = 0;
    source->OnDataChange = [&](TObject*, TField*) { ++changes; };
    source->OnStateChange = [&](TObject*) { ++states; };
    auto* ds = new TADOQuery(nullptr);
    ds->SetConnection(&conn);
    ds->SQL().SetText("select * from patient");
    source->SetDataSet(ds);
    ds->Open();
    EXPECT_EQ(states, 1);
    EXPECT_EQ(source->State(), TDataSetState::dsBrowse);
    changes = 0;
    ds->Next();
    EXPECT_EQ(changes, 1);

    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Next();
    ds->EnableControls();
    EXPECT_EQ(changes, 1);
    ds->EnableControls();
    EXPECT_EQ(changes, 2); // one change for everything that happened meanwhile
    ds->DisableControls();
    ds->EnableControls();
    EXPECT_EQ(changes, 2); // nothing happened

    delete ds; // the source forgets it
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(source->State(), TDataSetState::dsInactive);
}

TEST_F(DataSetTest, ParametersBindByNameWithTypes) {
    TADOCommand insert(nullptr);
    insert.SetConnection(&conn);
    insert.SetCommandText("insert into patient (id, name, baogaoriqi, money, lock) values (:id, "
                          ":name, :d, :m, :flag)");
    ASSERT_EQ(insert.Parameters()->Count(), 5);
    insert.Parameters()->ParamByName("id")->SetValue(10);
    insert.Parameters()->ParamByName("NAME")->SetValue(Variant("O'Brien 张"));
    insert.Parameters()->ParamByName("d")->SetValue(
        Variant::FromDate(EncodeDate(2011, 2, 3) + EncodeTime(4, 5, 6, 0)));
    insert.Parameters()->ParamByName("m")->SetValue(Variant::Null());
    insert.Parameters()->ParamByName("flag")->SetValue(true);
    EXPECT_EQ(insert.Execute(), 1);

    query.SQL().SetText(
        "select * from patient where name = :name and baogaoriqi >= :from and :from <= baogaoriqi");
    ASSERT_EQ(query.Parameters()->Count(), 2); // a name used twice is one parameter
    query.Parameters()->ParamByName("name")->SetValue(Variant("O'Brien 张"));
    query.Parameters()->ParamByName("from")->SetValue(Variant::FromDate(EncodeDate(2011, 2, 3)));
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("id")->AsInteger(), 10);
    EXPECT_DOUBLE_EQ(query.FieldByName("baogaoriqi")->AsDateTime(),
                     EncodeDate(2011, 2, 3) + EncodeTime(4, 5, 6, 0));
    EXPECT_TRUE(query.FieldByName("money")->IsNull());
    EXPECT_TRUE(query.FieldByName("lock")->AsBoolean());

    // Changing the text keeps the values of the names that stay.
    query.Close();
    query.SQL().SetText("select * from patient where name = :name or id = :id");
    EXPECT_EQ(query.Parameters()->ParamByName("name")->Value().StringValue(), "O'Brien 张");
    EXPECT_FALSE(query.Parameters()->ParamByName("id")->Bound());
    EXPECT_EQ(query.Parameters()->FindParam("from"), nullptr);
    EXPECT_THROW(query.Parameters()->ParamByName("from"), EDatabaseError);
}

TEST_F(DataSetTest, FailuresLeaveTheDataSetClosed) {
    query.SQL().SetText("select * form patient");
    EXPECT_THROW(
        {
            try {
                query.Open();
            } catch (const EDatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos)
                    << e.what();
                throw;
            }
        },
        EDatabaseError);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.FieldCount(), 0);

    TADOQuery orphan(nullptr);
    orphan.SQL().SetText("select 1");
    EXPECT_THROW(orphan.Open(), EDatabaseError);

    // Field definitions without opening.
    query.SQL().SetText("select id, name from patient");
    query.FieldDefs().Update();
    ASSERT_EQ(query.FieldDefs().Count(), 2);
    EXPECT_EQ(query.FieldDefs().Items(1).DataType, ftWideString);
    EXPECT_FALSE(query.Active());
}

TEST_F(DataSetTest, ConnectionOwnsItsDataSetsAndSchema) {
    query.Open();
    EXPECT_THROW(conn.SetConnectionString("Provider=SQLite;Data Source=x"), EDatabaseError);
    conn.Close();
    EXPECT_FALSE(query.Active()); // closing the connection closes its data sets

    TStringList names;
    conn.GetTableNames(names); // reconnects
    EXPECT_EQ(names.Text(), "patient\r\n");
    TADODataSet schema(nullptr);
    conn.OpenSchema(siTables, schema);
    ASSERT_EQ(schema.RecordCount(), 1);
    EXPECT_TRUE(schema.FieldByName("TABLE_SCHEMA")->IsNull());
    EXPECT_EQ(schema.FieldByName("TABLE_NAME")->AsString(), "patient");
    EXPECT_EQ(schema.FieldByName("TABLE_TYPE")->AsString(), "TABLE");

    TADOTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("patient");
    table.SetIndexFieldNames("name");
    table.Open();
    EXPECT_EQ(table.FieldByName("name")->AsString(), "Li Na");
    EXPECT_THROW(table.SetTableName("other"), EDatabaseError);

    TADOConnection other(nullptr);
    other.SetConnectionString("Provider=Nonesuch.1;Data Source=x");
    try {
        other.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Nonesuch.1"), std::string::npos);
    }
    EXPECT_FALSE(other.Connected());

    auto* gone = new TADOConnection(nullptr);
    gone->SetConnectionString(conn.ConnectionString());
    TADOQuery orphan(nullptr);
    orphan.SetConnection(gone);
    orphan.SQL().SetText("select * from patient");
    orphan.Open();
    delete gone;
    EXPECT_FALSE(orphan.Active());
    EXPECT_EQ(orphan.Connection(), nullptr);
    EXPECT_THROW(orphan.Open(), EDatabaseError);
}

TEST_F(DataSetTest, DetailsFollowTheirMaster) {
    Exec(conn, "create table visit (patient INTEGER, seq INTEGER, note VARCHAR(10))");
    Exec(
        conn,
        "insert into visit values (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c'), (3, 1, 'd'), (3, 2, 'e')");
    TDataSource master(nullptr);
    master.SetDataSet(&query);
    query.Open();

    TADOTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("visit");
    table.SetIndexFieldNames("patient;seq");
    table.SetMasterFields("id");
    table.SetMasterSource(&master);
    TADOQuery detail(nullptr);
    detail.SetConnection(&conn);
    detail.SetDataSource(&master);
    detail.SQL().SetText("select note from visit where patient = :id order by seq");
    table.Open();
    detail.Open();
    auto notes = [](TDataSet& ds, const char* field) {
        std::string s;
        for (ds.First(); !ds.Eof(); ds.Next())
            s += ds.FieldByName(field)->AsString();
        return s;
    };
    EXPECT_EQ(notes(table, "note"), "ab");
    EXPECT_EQ(notes(detail, "note"), "ab");
    query.Next();
    EXPECT_EQ(notes(table, "note"), "c");
    EXPECT_EQ(notes(detail, "note"), "c");
    query.Locate("id", 3, 0);
    EXPECT_EQ(notes(table, "note"), "de");
    // A parameter with its own value does not take the master's.
    detail.Parameters()->ParamByName("id")->SetValue(2);
    detail.Close();
    detail.Open();
    EXPECT_EQ(notes(detail, "note"), "c");
    // A pair naming a field the master lacks says so, rather than giving no rows.
    table.Close();
    table.SetMasterFields("nosuch");
    try {
        table.Open();
        ADD_FAILURE() << "a master field that is not there opened";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("'nosuch'"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(table.Active());
    table.SetMasterFields("id");
    table.Open();
    query.Close();
    EXPECT_TRUE(table.IsEmpty()); // no master row, no details
    master.SetDataSet(nullptr);
    table.SetMasterSource(nullptr);
    EXPECT_EQ(notes(table, "note"), "abcde");
}

TEST_F(DataSetTest, RepeatedColumnNamesBecomeFieldsOfTheirOwn) {
    // Each patient beside the next one: the two sides' values differ in every row.
    const std::string join = " from patient a join patient b on b.id = a.id + 1 order by a.id";
    struct Case {
        std::string sql;
        std::vector<std::string> names;
    } cases[] = {
        {"select a.name, a.id, b.name, b.id, a.name" + join,
         {"name", "id", "name_1", "id_1", "name_2"}},
        {"select a.name, b.name as NAME" + join, {"name", "NAME_1"}}, // without regard to case
        {"select a.name, b.name, a.id as name_1" + join, {"name", "name_1", "name_1_1"}},
        {"select a.id, b.csid" + join, {"id", "csid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        query.SQL().SetText(c.sql);
        // Closed, the definitions name the columns alike.
        query.FieldDefs().Update();
        std::vector<std::string> defs;
        for (int i = 0; i < query.FieldDefs().Count(); ++i)
            defs.push_back(query.FieldDefs().Items(i).Name);
        EXPECT_EQ(defs, c.names);
        query.Open();
        TStringList fields;
        query.GetFieldNames(fields);
        EXPECT_EQ(fields.Count(), static_cast<int>(c.names.size()));
        for (int i = 0; i < fields.Count(); ++i) {
            EXPECT_EQ(fields.Strings(i), c.names[static_cast<std::size_t>(i)]);
            EXPECT_EQ(query.FieldByName(c.names[static_cast<std::size_t>(i)])->FieldNo(), i + 1);
        }
        query.Close();
    }
    query.SQL().SetText(cases[0].sql);
    query.Open();
    std::vector<std::string> rows;
    for (query.First(); !query.Eof(); query.Next())
        rows.push_back(query.FieldByName("name")->AsString() + "|" +
                       query.FieldByName("id")->AsString() + "|" +
                       query.FieldByName("name_1")->AsString() + "|" +
                       query.FieldByName("id_1")->AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"Li Na|1|Wang|2", "Wang|2|li lei|3",
                                              "li lei|3|张三|4", "张三|4|Zhao|5"}));
    // A filter and a sort reach the second side by its own name.
    query.SetFilter("name_1 = 'Zhao'");
    query.SetFiltered(true);
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.FieldByName("name")->AsString(), "张三");
}

TEST_F(DataSetTest, PropertiesArePublished) {
    conn.Close();
    SetPropText(conn, "Mode", "cmShareDenyNone");
    EXPECT_EQ(conn.Mode(), cmShareDenyNone);
    EXPECT_EQ(GetPropText(conn, "LoginPrompt"), "False");
    SetPropValue(query, "CursorType", Variant("ctStatic"));
    EXPECT_EQ(query.CursorType(), ctStatic);
    SetPropValue(query, "Active", true);
    EXPECT_TRUE(query.Active());
    SetPropText(query, "Filter", "id = 2");
    SetPropValue(query, "Filtered", true);
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(GetPropValue(query, "Connection").Kind(), VariantKind::Int32);
    const TPropInfo* sql = GetPropInfo(query, "SQL");
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(ClassPropRole(*sql), TClassPropRole::Strings);
    TStringList lines;
    lines.SetText("select id from patient\nwhere id = :id");
    SetObjectProp(query, *sql, &lines);
    EXPECT_FALSE(query.Active()); // new text closes the query
    EXPECT_EQ(query.Parameters()->Count(), 1);
}

} // namespace
