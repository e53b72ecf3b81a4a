#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/data/ado.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"

namespace {

// exam has a primary key; note has none, so its rows are found by SQLite's row id.
class EditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        path = dir / "t.db";
        conn.SetLoginPrompt(false);
        conn.SetConnectionString("Provider=SQLite;Data Source=" + path);
        conn.Open();
        Fill();
    }

    void Fill() {
        Exec(conn, "drop table if exists exam");
        Exec(conn, "drop table if exists note");
        Exec(conn, "create table exam (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL, "
                   "dept VARCHAR(10) DEFAULT 'US', fee CURRENCY)");
        Exec(conn, "insert into exam values (1, 'Li Na', 'US', 12.5)");
        Exec(conn, "insert into exam values (2, 'Wang', 'CT', 30)");
        Exec(conn, "insert into exam values (3, 'Zhao', 'US', null)");
        Exec(conn, "create table note (text VARCHAR(20), n INTEGER)");
        Exec(conn, "insert into note values ('a', 1)");
        Exec(conn, "insert into note values ('b', 2)");
        Exec(conn, "insert into note values ('c', 3)");
    }

    // A data set over `command`: a table name, or a statement when it has blanks.
    std::unique_ptr<TCustomADODataSet> Open(const std::string& command,
                                            TADOConnection* connection = nullptr) {
        std::unique_ptr<TCustomADODataSet> ds;
        if (command.find(' ') == std::string::npos) {
            auto t = std::make_unique<TADOTable>(nullptr);
            t->SetConnection(connection ? connection : &conn);
            t->SetTableName(command);
            ds = std::move(t);
        } else {
            auto q = std::make_unique<TADOQuery>(nullptr);
            q->SetConnection(connection ? connection : &conn);
            q->SQL().SetText(command);
            ds = std::move(q);
        }
        ds->SetName("Exams");
        ds->Open();
        return ds;
    }

    // A column of a table as another connection reads it, row by row in the order given.
    std::vector<std::string> ReadBack(const std::string& sql) {
        TADOConnection other(nullptr);
        other.SetLoginPrompt(false);
        other.SetConnectionString("Provider=SQLite;Data Source=" + path);
        TADOQuery q(nullptr);
        q.SetConnection(&other);
        q.SQL().SetText(sql);
        q.Open();
        std::vector<std::string> out;
        for (; !q.Eof(); q.Next()) {
            std::string row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row +=
                    (i ? "|" : "") + (q.Fields()[i]->IsNull() ? "null" : q.Fields()[i]->AsString());
            out.push_back(row);
        }
        return out;
    }

    TempDir dir;
    std::string path;
    TADOConnection conn{nullptr};
};

using RowTexts = std::vector<std::string>;

TEST_F(EditingTest, EditPostWritesTheChangedRowByKeyOrRowId) {
    TADOConnection jet(nullptr); // the Jet dialect over a SQLite file writes as well
    jet.SetLoginPrompt(false);
    jet.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    struct Case {
        const char* command;
        const char* field;
        const char* check; // read through another connection after the change
        RowTexts expected;
        TADOConnection* connection = nullptr;
    } cases[] = {
        {"exam",
         "name",
         "select id, name, dept from exam order by id",
         {"1|Li Na|US", "2|changed|CT", "3|Zhao|US"}},
        {"select name, fee from exam where id > 0 order by id",
         "name",
         "select id, name from exam order by id",
         {"1|Li Na", "2|changed", "3|Zhao"}},
        {"select e.name as who from exam e order by e.id",
         "who",
         "select id, name from exam order by id",
         {"1|Li Na", "2|changed", "3|Zhao"}},
        {"note", "text", "select text, n from note order by rowid", {"a|1", "changed|2", "c|3"}},
        {"select n, text from note where n < 10",
         "text",
         "select text, n from note order by rowid",
         {"a|1", "changed|2", "c|3"}},
        {"exam",
         "name",
         "select id, name from exam order by id",
         {"1|Li Na", "2|changed", "3|Zhao"},
         &jet},
        {"select [text] from [note] where n < #2020-01-01# or true",
         "text",
         "select text, n from note order by rowid",
         {"a|1", "changed|2", "c|3"},
         &jet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Fill();
        auto ds = Open(c.command, c.connection);
        const int fields = ds->FieldCount();
        EXPECT_TRUE(ds->CanModify());
        ds->Next();
        ds->Edit();
        EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
        ds->FieldByName(c.field)->SetAsString("changed");
        EXPECT_EQ(ds->FieldByName(c.field)->AsString(), "changed"); // read from the edit buffer
        EXPECT_NE(ds->FieldByName(c.field)->OldValue().StringValue(), "changed");
        ds->Post();
        EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(ds->RecNo(), 2);
        EXPECT_EQ(ds->FieldByName(c.field)->AsString(), "changed");
        // The key or row id read for writing never shows as a field.
        EXPECT_EQ(ds->FieldCount(), fields);
        ds->FieldDefs().Update();
        EXPECT_EQ(ds->FieldDefs().Count(), fields);
        EXPECT_EQ(ReadBack(c.check), c.expected);
    }
}

TEST_F(EditingTest, AppendAndInsertAddRowsWithWhatTheDatabaseAssigned) {
    auto exam = Open("select * from exam order by id");
    exam->Append();
    EXPECT_EQ(exam->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(exam->FieldByName("id")->IsNull());
    exam->FieldByName("name")->SetAsString("New");
    exam->Post();
    EXPECT_EQ(exam->RecNo(), 4);
    EXPECT_EQ(exam->RecordCount(), 4);
    EXPECT_EQ(exam->FieldByName("id")->AsInteger(), 4);     // the key the table gave
    EXPECT_EQ(exam->FieldByName("dept")->AsString(), "US"); // the column's default
    EXPECT_TRUE(exam->FieldByName("fee")->IsNull());
    const TBookmark added = exam->GetBookmark();
    exam->First();
    exam->GotoBookmark(added);
    EXPECT_EQ(exam->FieldByName("name")->AsString(), "New");

    // Insert goes before the current row; the row id stays hidden but finds the row again.
    auto note = Open("note");
    note->Next();
    note->Insert();
    note->FieldByName("text")->SetAsString("x");
    note->Post();
    EXPECT_EQ(note->RecNo(), 2);
    EXPECT_EQ(note->FieldCount(), 2);
    note->Edit();
    note->FieldByName("n")->SetAsInteger(9);
    note->Post();
    EXPECT_EQ(ReadBack("select id, name, dept from exam order by id"),
              (RowTexts{"1|Li Na|US", "2|Wang|CT", "3|Zhao|US", "4|New|US"}));
    EXPECT_EQ(ReadBack("select text, n from note order by rowid"),
              (RowTexts{"a|1", "b|2", "c|3", "x|9"}));
}

TEST_F(EditingTest, BytesGoBackAsBlobsAndTextAsText) {
    Exec(conn, "create table scan (id INTEGER PRIMARY KEY, photo BLOB, remark LONGTEXT)");
    auto ds = Open("scan");
    const std::string bytes("\0\1\xff", 3);
    ds->Append();
    ds->FieldByName("photo")->SetValue(Variant(bytes));
    ds->FieldByName("remark")->SetAsString("正常");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("photo")->Value().StringValue(), bytes);
    EXPECT_EQ(ReadBack("select typeof(photo), hex(photo), typeof(remark), remark from scan"),
              RowTexts{"blob|0001FF|text|正常"});
}

TEST_F(EditingTest, DeleteRemovesTheRowAndTheNextBecomesCurrent) {
    for (const char* command : {"exam", "note"}) {
        SCOPED_TRACE(command);
        auto ds = Open(command);
        const std::string first = ds->Fields()[0]->AsString();
        const TBookmark firstRow = ds->GetBookmark();
        ds->Delete();
        EXPECT_EQ(ds->RecordCount(), 2);
        EXPECT_EQ(ds->RecNo(), 1);
        EXPECT_NE(ds->Fields()[0]->AsString(), first);
        EXPECT_FALSE(ds->BookmarkValid(firstRow));
        ds->Last();
        ds->Delete(); // the last row: the one before it becomes current
        EXPECT_EQ(ds->RecordCount(), 1);
        EXPECT_EQ(ds->RecNo(), 1);
        // A filter built again keeps deleted rows out.
        ds->SetFilter("");
        ds->SetFiltered(true);
        EXPECT_EQ(ds->RecordCount(), 1);
    }
    EXPECT_EQ(ReadBack("select id from exam"), RowTexts{"2"});
    EXPECT_EQ(ReadBack("select text from note"), RowTexts{"b"});
}

TEST_F(EditingTest, CancelRestoresAndNewRowsTakeDefaultsFromOnNewRecord) {
    auto ds = Open("exam");
    const FileState before = FileState::Of(path);
    ds->Edit();
    ds->FieldByName("name")->SetAsString("dropped");
    EXPECT_TRUE(ds->Modified());
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("name")->AsString(), "Li Na");
    ds->Insert();
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("name")->AsString(), "Li Na");
    ds->Edit();
    ds->FieldByName("name")->SetAsString("closed");
    ds->Close(); // drops the edit
    EXPECT_TRUE(FileState::Of(path) == before);

    ds->Open();
    ds->OnNewRecord = [](TDataSet* d) { d->FieldByName("name")->SetAsString("Unnamed"); };
    ds->Append();
    EXPECT_FALSE(ds->Modified()); // defaults are not the user's changes
    EXPECT_EQ(ds->FieldByName("name")->AsString(), "Unnamed");
    EXPECT_TRUE(ds->FieldByName("name")->OldValue().IsNull());
    ds->Post();
    EXPECT_EQ(ReadBack("select name from exam where id = 4"), RowTexts{"Unnamed"});
}

TEST_F(EditingTest, EventsComeInOrder) {
    auto ds = Open("exam");
    std::vector<std::string> log;
    auto note = [&log](const char* what) {
        return [&log, what](TDataSet*) { log.push_back(what); };
    };
    ds->BeforeEdit = note("BeforeEdit");
    ds->AfterEdit = note("AfterEdit");
    ds->BeforeInsert = note("BeforeInsert");
    ds->AfterInsert = note("AfterInsert");
    ds->OnNewRecord = note("OnNewRecord");
    ds->BeforePost = note("BeforePost");
    ds->AfterPost = note("AfterPost");
    ds->BeforeCancel = note("BeforeCancel");
    ds->AfterCancel = note("AfterCancel");
    ds->BeforeDelete = note("BeforeDelete");
    ds->AfterDelete = note("AfterDelete");
    ds->BeforeScroll = note("BeforeScroll");
    ds->AfterScroll = note("AfterScroll");
    ds->AddDataLink([&log](TDataSet&, TDataEvent e) {
        if (e == TDataEvent::deDataSetChanged) log.push_back("changed");
    });
    struct Step {
        std::function<void()> run;
        std::vector<std::string> expected;
    } steps[] = {
        {[&] {
             ds->Edit();
             ds->FieldByName("name")->SetAsString("x");
             ds->Post();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "changed", "AfterPost"}},
        {[&] { ds->Post(); }, {}}, // browsing: nothing to post
        {[&] {
             ds->Append();
             ds->FieldByName("name")->SetAsString("y");
             ds->Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "changed", "AfterInsert", "AfterScroll",
          "BeforePost", "changed", "AfterPost"}},
        {[&] {
             ds->Insert();
             ds->Cancel();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "changed", "AfterInsert", "AfterScroll",
          "BeforeCancel", "BeforeScroll", "changed", "AfterCancel", "AfterScroll"}},
        // Scrolling posts a modified row and cancels an untouched one.
        {[&] {
             ds->First();
             ds->Edit();
             ds->FieldByName("name")->SetAsString("z");
             ds->Next();
         },
         {"BeforeScroll", "AfterScroll", "BeforeEdit", "AfterEdit", "BeforePost", "changed",
          "AfterPost", "BeforeScroll", "AfterScroll"}},
        {[&] {
             ds->Edit();
             ds->Prior();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "changed", "AfterCancel", "BeforeScroll",
          "AfterScroll"}},
        {[&] { ds->Delete(); },
         {"BeforeDelete", "BeforeScroll", "changed", "AfterDelete", "AfterScroll"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        steps[i].run();
        EXPECT_EQ(log, steps[i].expected);
    }
    EXPECT_EQ(ReadBack("select name from exam order by id"), (RowTexts{"Wang", "Zhao", "y"}));
}

TEST_F(EditingTest, AFailedWriteLeavesFileAndEditAsTheyWere) {
    auto ds = Open("exam");
    const FileState before = FileState::Of(path);
    // A NOT NULL column set to null; a key that another row has.
    ds->Edit();
    ds->FieldByName("name")->Clear();
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    EXPECT_TRUE(ds->FieldByName("name")->IsNull());
    ds->FieldByName("name")->SetAsString("Li Na");
    ds->FieldByName("id")->SetAsInteger(2);
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 2);
    ds->Cancel();
    ds->Append();
    ds->FieldByName("id")->SetAsInteger(3);
    ds->FieldByName("name")->SetAsString("dup");
    EXPECT_THROW(ds->Post(), EDatabaseError);
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_TRUE(FileState::Of(path) == before);

    // Someone else deleted the row meanwhile: nothing to change, and it says so.
    Exec(conn, "delete from exam where id = 1");
    const FileState gone = FileState::Of(path);
    ds->First();
    ds->Edit();
    ds->FieldByName("name")->SetAsString("late");
    try {
        ds->Post();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Exams: The row was changed or deleted by someone else since it "
                               "was read.");
    }
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    EXPECT_TRUE(FileState::Of(path) == gone);
}

TEST_F(EditingTest, ReadOnlySourcesRefuseEveryChange) {
    struct Case {
        std::string connection; // empty: the test's own file
        std::string command;
        TADOLockType lock;
        std::string message;
        TConnectMode mode = cmUnknown;
    } cases[] = {
        {"", "select * from exam e join note n on e.id = n.n", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The query reads more than one table."},
        {"", "select * from exam, note", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The query reads more than one table."},
        {"", "select dept, count(*) as n from exam group by dept", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The query has calculated columns."},
        {"", "select dept from exam group by dept", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The query's rows are not rows of one table."},
        {"", "select name || '!' as shout from exam", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The query has calculated columns."},
        {"", "exam", ltReadOnly,
         "Exams: Cannot modify a read-only dataset. The lock type is read-only."},
        {"Provider=SQLite;Data Source=" + path, "exam", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The connection is read-only.", cmRead},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams(), "patient", ltOptimistic,
         "Exams: Cannot modify a read-only dataset. The Jet archive is read-only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.connection.find("exams.mdb") != std::string::npos &&
            !std::filesystem::exists(SharedExams())) {
            GTEST_LOG_(INFO) << "skipped: " << SharedExams() << " is absent";
            continue;
        }
        TADOConnection other(nullptr);
        other.SetLoginPrompt(false);
        other.SetConnectionString(c.connection);
        other.SetMode(c.mode);
        TADOQuery q(nullptr);
        q.SetName("Exams");
        q.SetConnection(c.connection.empty() ? &conn : &other);
        q.SetLockType(c.lock);
        q.SQL().SetText(c.command.find(' ') == std::string::npos ? "select * from " + c.command
                                                                 : c.command);
        q.Open();
        const std::string file =
            c.connection.find("exams.mdb") != std::string::npos ? SharedExams() : path;
        const FileState before = FileState::Of(file);
        EXPECT_FALSE(q.CanModify());
        for (auto change :
             std::vector<std::function<void()>>{[&] { q.Edit(); }, [&] { q.Append(); },
                                                [&] { q.Insert(); }, [&] { q.Delete(); }}) {
            try {
                change();
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.what(), c.message);
            }
            EXPECT_EQ(q.State(), TDataSetState::dsBrowse);
        }
        EXPECT_THROW(q.Fields()[0]->SetAsString("x"), EDatabaseError);
        EXPECT_TRUE(FileState::Of(file) == before);
    }
}

TEST_F(EditingTest, ForgedBookmarksAreNotFound) {
    auto ds = Open("exam");
    ds->Next();
    ds->Delete();
    for (std::int64_t row :
         {std::int64_t{-1}, std::int64_t{-7}, std::int64_t{1}, std::int64_t{3}, std::int64_t{1000},
          std::int64_t{INT32_MAX}, std::int64_t{INT32_MAX} + 5, std::int64_t{LLONG_MAX}}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(ds->BookmarkValid(TBookmark{row}));
        try {
            ds->GotoBookmark(TBookmark{row});
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_STREQ(e.what(), "Record not found");
        }
        EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 3); // where it was
    }
}

TEST_F(EditingTest, EventsArePublishedForScripts) {
    auto ds = Open("exam");
    ds->Close();
    for (const char* name : {"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose", "BeforeScroll",
                             "AfterScroll", "BeforeInsert", "AfterInsert", "BeforeEdit",
                             "AfterEdit", "BeforePost", "AfterPost", "BeforeCancel", "AfterCancel",
                             "BeforeDelete", "AfterDelete", "OnCalcFields", "OnNewRecord"}) {
        const TPropInfo* info = GetPropInfo(*ds, name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->Kind(), TTypeKind::tkMethod);
        EXPECT_EQ(info->PropType().Name(), "TDataSetNotifyEvent");
    }
    const TPropInfo* filter = GetPropInfo(*ds, "OnFilterRecord");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->PropType().Name(), "TFilterRecordEvent");

    int opened = 0;
    SetMethodProp(*ds, *GetPropInfo(*ds, "AfterOpen"),
                  std::any(TDataSetNotifyEvent([&opened](TDataSet*) { ++opened; })));
    SetMethodProp(*ds, *filter, std::any(TFilterRecordEvent([](TDataSet* d, bool& accept) {
        accept = d->FieldByName("dept")->AsString() == "US";
    })));
    ds->SetFiltered(true);
    ds->Open();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ds->RecordCount(), 2);
}

using OdbcEditingTest = PostgresSuite;

TEST_F(OdbcEditingTest, EditAndAppendWriteThroughTheServer) {
    TADOConnection conn(nullptr);
    conn.SetLoginPrompt(false);
    conn.SetConnectionString(server->ConnectionString());
    conn.Open();
    conn.Execute("drop table if exists exam");
    conn.Execute("drop table if exists loose");
    conn.Execute("create table exam (id serial primary key, name varchar(20) not null, "
                 "dept varchar(10) default 'US')");
    conn.Execute("insert into exam (name) values ('Li Na'), ('Wang')");
    conn.Execute("create table loose (name varchar(20))");
    conn.Execute("drop table if exists scan");
    conn.Execute("create table scan (id integer primary key, photo bytea)");

    TADOTable t(nullptr);
    t.SetConnection(&conn);
    t.SetTableName("exam");
    t.SetIndexFieldNames("id");
    t.Open();
    t.Next();
    t.Edit();
    t.FieldByName("name")->SetAsString("王");
    t.Post();
    t.Append();
    t.FieldByName("name")->SetAsString("New");
    t.Post();
    EXPECT_EQ(t.FieldByName("id")->AsInteger(), 3);
    EXPECT_EQ(t.FieldByName("dept")->AsString(), "US");
    t.First();
    t.Delete();

    TADOQuery check(nullptr);
    check.SetConnection(&conn);
    check.SQL().SetText("select id, name from exam order by id");
    check.Open();
    std::vector<std::string> rows;
    for (; !check.Eof(); check.Next())
        rows.push_back(check.Fields()[0]->AsString() + "|" + check.Fields()[1]->AsString());
    EXPECT_EQ(rows, (RowTexts{"2|王", "3|New"}));

    // A failed insert leaves the connection usable and the table as it was.
    t.Append();
    EXPECT_THROW(t.Post(), EDatabaseError); // name is not null
    t.Cancel();
    check.Close();
    check.Open();
    EXPECT_EQ(check.RecordCount(), 2);

    TADOTable scan(nullptr);
    scan.SetConnection(&conn);
    scan.SetTableName("scan");
    scan.Open();
    const std::string bytes("\0\1\xff", 3);
    scan.Append();
    scan.FieldByName("id")->SetAsInteger(1);
    scan.FieldByName("photo")->SetValue(Variant(bytes));
    scan.Post();
    check.SQL().SetText("select encode(photo, 'hex') from scan");
    check.Open();
    EXPECT_EQ(check.Fields()[0]->AsString(), "0001ff");

    TADOTable loose(nullptr);
    loose.SetConnection(&conn);
    loose.SetTableName("loose");
    loose.Open();
    try {
        loose.Append();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot modify a read-only dataset. The table has no primary key.");
    }
}

} // namespace
