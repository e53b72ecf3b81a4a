// Scripts reach data sets, fields, field definitions and parameters over a SQLite file the test
// makes: navigation, bookmarks, Locate, filters, sorting, editing that lands in the file, and the
// data-set and field events in all four languages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/db_binding.h"
#include "platform/data/ado.h"
#include "platform/data/params.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/data/tests/postgres_server.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"

namespace {

// id 1..3; keep is false for Bob only; photo holds three bytes for Anna.
const char* const kSetup[] = {
    "create table exam (id integer primary key, name varchar(20), keep boolean, photo blob)",
    "insert into exam values (1, 'Anna', 1, x'0102ff')",
    "insert into exam values (2, 'Bob', 0, null)",
    "insert into exam values (3, 'Cleo', 1, null)",
};

class DbBindingBase : public BindingFixture {
protected:
    DbBindingBase() {
        AddModule<TksClassesModule>();
        RegisterDbBindings();
        RegisterAdoBindings();
        AddHostModules({"ks_idbrtti", "ks_iadortti"});
        conn.SetConnectionString("Provider=SQLite;Data Source=" + dbPath);
        conn.SetLoginPrompt(false);
        for (const char* sql : kSetup)
            conn.Execute(sql);
        query.SetConnection(&conn);
        query.SQL().SetText("select * from exam order by id");
        table.SetConnection(&conn);
        table.SetTableName("exam");
        proc.SetConnection(&conn);
        proc.SetProcedureName("bump");
        params.AddParameter()->SetName("d");
        params.AddParameter()->SetName("n");
        AddHostObject("Conn", &conn);
        AddHostObject("Query", &query);
        AddHostObject("Table", &table);
        AddHostObject("Proc", &proc);
        AddHostObject("Params", &params);
        AddHostVariable("Dir", Variant(dir.Path()));
    }

    // The rows of a statement as "a|b" lines, read by the command-line tool when there is one
    // (so the file, not the data layer, is what is checked), else by a second connection.
    std::string FileRows(const std::string& sql) const {
        if (std::system("command -v sqlite3 >/dev/null 2>&1") == 0) {
            std::string text;
            if (FILE* p = ::popen(("sqlite3 '" + dbPath + "' \"" + sql + "\"").c_str(), "r")) {
                char buffer[256];
                while (std::fgets(buffer, sizeof buffer, p))
                    text += buffer;
                ::pclose(p);
            }
            return text;
        }
        TADOConnection other(nullptr);
        other.SetConnectionString("Provider=SQLite;Data Source=" + dbPath);
        other.SetLoginPrompt(false);
        TADOQuery q(nullptr);
        q.SetConnection(&other);
        q.SQL().SetText(sql);
        q.Open();
        std::string text;
        for (; !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i)
                text += (i ? "|" : "") + q.Fields()[i]->AsString();
            text += "\n";
        }
        return text;
    }

    std::string RunPascal(const std::string& body) {
        return Run("var B, D, F, L, P, Q: Variant;\r\nbegin\r\n" + body + "\r\nend.");
    }

    TempDir dir;
    std::string dbPath = dir / "exams.db";
    TADOConnection conn{nullptr};
    TADOQuery query{nullptr};
    TADOTable table{nullptr};
    TADOStoredProc proc{nullptr};
    TParams params;
};

class DbBinding : public DbBindingBase {};

struct TScriptCase {
    const char* Name;
    const char* Body; // statements of a PascalScript main block
    const char* Output;
};

TEST_F(DbBinding, ScriptsNavigateReadAndSearchDataSets) {
    const TScriptCase cases[] = {
        {"Active opens and fields read the current row",
         "Query.Active := True; WriteLn(Query.Active); WriteLn(Query.FieldCount);"
         "WriteLn(Query.Fields[1].AsString); WriteLn(Query.FieldByName('ID').DisplayName);"
         "WriteLn(Query.FieldByName('photo').IsNull); WriteLn(Query.Fields.Fields[0].AsInteger)",
         "True\n4\nAnna\nid\nFalse\n1\n"},
        {"navigation",
         "Query.Open; Query.Last; WriteLn(Query.FieldByName('name').AsString);"
         "WriteLn(Query.Eof); Query.Next; WriteLn(Query.Eof); Query.First; WriteLn(Query.Bof);"
         "WriteLn(Query.IsEmpty); Query.Close; WriteLn(Query.Active)",
         "Cleo\nTrue\nTrue\nTrue\nFalse\nFalse\n"},
        {"field classes and types follow the data layer's",
         "Query.Open; WriteLn(Query.FieldByName('photo').ClassName);"
         "WriteLn(Query.FieldByName('photo').DataType = ftBlob);"
         "WriteLn(Query.FieldByName('name').OldValue)",
         "TBlobField\nTrue\nAnna\n"},
        {"a bookmark is a row number that leads back to its row",
         "Query.Open; Query.Next; B := Query.GetBookmark; Query.Last; Query.GotoBookmark(B);"
         "WriteLn(Query.FieldByName('name').AsString); WriteLn(B); Query.FreeBookmark(B)",
         "Bob\n1\n"},
        {"Locate with and without options",
         "Query.Open; WriteLn(Query.Locate('name', 'bo', 0));"
         "WriteLn(Query.FieldByName('name').AsString);"
         "WriteLn(Query.Locate('name', 'bo', [loCaseInsensitive, loPartialKey]));"
         "WriteLn(Query.FieldByName('name').AsString);"
         "WriteLn(Query.Locate('id;name', [3, 'CLEO'], [loCaseInsensitive]));"
         "WriteLn(Query.FieldByName('id').AsInteger);"
         "WriteLn(Query.Locate('name', 'cl', loCaseInsensitive + loPartialKey))",
         "False\nAnna\nTrue\nBob\nTrue\n3\nTrue\n"},
        {"filter text with options",
         "Query.Filter := 'name = ''b*'''; Query.FilterOptions := [foCaseInsensitive];"
         "Query.Filtered := True; Query.Open; WriteLn(Query.FieldByName('name').AsString);"
         "WriteLn(Query.FilterOptions); WriteLn(Query.FindNext); WriteLn(Query.FindFirst)",
         "Bob\n1\nFalse\nTrue\n"},
        {"field definitions",
         "D := Query.FieldDefs; D.Update; WriteLn(D.Count); WriteLn(D.Find('NAME') = D.Items[1]);"
         "WriteLn(D.Find('none') = nil); D.Add('extra', ftString, 20, False); WriteLn(D.Count);"
         "F := D.AddFieldDef; WriteLn(F.ClassName); WriteLn(D.Items[5] = F); D.Clear;"
         "WriteLn(D.Count)",
         "4\nTrue\nTrue\n5\nTFieldDef\nTrue\n0\n"},
        {"field names into a string list",
         "L := TStringList.Create; Query.Open; Query.GetFieldNames(L); WriteLn(L.CommaText);"
         "L.Free",
         "id,name,keep,photo\n"},
        {"Sort orders the open data set and empty restores the source order",
         "Query.Open; Query.Sort := 'name DESC'; WriteLn(Query.Sort); Query.First;"
         "WriteLn(Query.FieldByName('name').AsString); Query.Sort := ''; Query.First;"
         "WriteLn(Query.FieldByName('name').AsString)",
         "name DESC\nCleo\nAnna\n"},
        {"parameters: AsDate and AsTime read the whole date-time",
         "P := Params.ParamByName('d'); P.AsDateTime := EncodeDate(2024, 5, 6) + 0.5;"
         "WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', P.AsDate));"
         "WriteLn(FormatDateTime('yyyy-mm-dd hh:nn', P.AsTime)); WriteLn(P.Bound);"
         "P.AsDate := EncodeDate(2023, 1, 2); WriteLn(FormatDateTime('yyyy-mm-dd', P.AsDateTime));"
         "P.Clear; WriteLn(P.IsNull); P.Text := '42'; WriteLn(P.AsInteger + 1);"
         "Params[1].AsFloat := 2.5; WriteLn(Params.Items[1].AsString);"
         "Params[1].AsBoolean := True; WriteLn(Params.FindParam('N').AsBoolean);"
         "Params[1].AsCurrency := 3; WriteLn(Params[1].AsCurrency);"
         "WriteLn(Params.FindParam('none') = nil)",
         "2024-05-06 12:00\n2024-05-06 12:00\nTrue\n2023-01-02\nTrue\n43\n2.5\nTrue\n3\nTrue\n"},
        {"a query the script makes runs a statement",
         "Q := TADOQuery.Create(nil); Q.Connection := Conn;"
         "Q.SQL.Text := 'update exam set name = :n where id = 3';"
         "Q.Parameters[0].Value := 'Cora'; Q.ExecSQL; Q.Free",
         ""},
    };
    for (const TScriptCase& c : cases) {
        SCOPED_TRACE(c.Name);
        query.Close();
        query.SetFilter("");
        query.SetFiltered(false);
        query.SetFilterOptions(0);
        try {
            EXPECT_EQ(RunPascal(c.Body), c.Output);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.ClassName() << ": " << e.Message();
        }
    }
    EXPECT_EQ(FileRows("select name from exam where id = 3"), "Cora\n");
}

TEST_F(DbBinding, EditingFromScriptsLandsInTheFile) {
    EXPECT_EQ(RunPascal("Table.Open; Table.Locate('id', 2, 0); Table.Edit;"
                        "Table.FieldByName('name').AsString := 'Bea';"
                        "WriteLn(Table.FieldByName('name').OldValue); Table.Post;"
                        "Table.Append; Table.FieldByName('id').AsInteger := 4;"
                        "Table.FieldByName('name').Value := 'Dan';"
                        "Table.FieldByName('keep').AsBoolean := True; Table.Post;"
                        "Table.First; Table.Delete; Table.Last; Table.Edit;"
                        "Table.FieldByName('name').AsString := 'never'; Table.Cancel;"
                        "WriteLn(Table.FieldByName('name').AsString)"),
              "Bob\nDan\n");
    EXPECT_EQ(FileRows("select id, name, keep from exam order by id"),
              "2|Bea|0\n3|Cleo|1\n4|Dan|1\n");
}

TEST_F(DbBinding, EveryDataSetEventTakesAHandler) {
    std::string program = "procedure N(Sender: TDataSet);\r\nbegin\r\nWriteLn(Sender.Active)\r\n"
                          "end;\r\nprocedure F(Sender: TDataSet; var Accept: Boolean);\r\nbegin\r\n"
                          "end;\r\nbegin\r\nTable.OnFilterRecord := 'F';\r\n";
    for (const char* name : {"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose", "BeforeInsert",
                             "AfterInsert", "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost",
                             "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete",
                             "BeforeScroll", "AfterScroll", "OnCalcFields", "OnNewRecord"})
        program += "Table." + std::string(name) + " := 'N';\r\n";
    program += "Table.Open; Table.Edit; Table.Cancel; Table.Close;\r\nend.";
    // Open, edit, cancel and close each fire a before and an after event at least.
    const std::string out = Run(program);
    EXPECT_GE(std::count(out.begin(), out.end(), '\n'), 8) << out;
}

TEST_F(DbBinding, AFieldsSizeIsWrittenFromScripts) {
    TField loose(nullptr, "note", ftString, 10, 1);
    AddHostObject("Loose", &loose);
    EXPECT_EQ(RunPascal("WriteLn(Loose.Size); Loose.Size := 40; WriteLn(Loose.Size)"), "10\n40\n");
    EXPECT_EQ(loose.Size(), 40);
    try {
        RunPascal("Loose.Size := -1");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EDatabaseError");
        EXPECT_EQ(e.Message(), "Invalid field size");
    }
    EXPECT_EQ(loose.Size(), 40);
}

TEST_F(DbBinding, BlobFieldsSaveTheirBytes) {
    EXPECT_EQ(RunPascal("Query.Open; TBlobField(Query.FieldByName('photo')).SaveToFile(Dir + "
                        "'/photo.bin'); L := TMemoryStream.Create;"
                        "TBlobField(Query.FieldByName('photo')).SaveToStream(L); WriteLn(L.Size);"
                        "L.Free"),
              "3\n");
    EXPECT_EQ(TempDir::ReadAll(dir / "photo.bin"), std::string("\x01\x02\xff", 3));
}

TEST_F(DbBinding, BadBookmarksHandlesAndArgumentsAreClearErrors) {
    struct Case {
        const char* Body;
        const char* ExceptionClass;
        const char* Message; // part of it
    };
    const Case cases[] = {
        {"Query.Open; Query.GotoBookmark(12345)", "EDatabaseError", "Record not found"},
        {"Query.Open; Query.GotoBookmark(-7)", "EDatabaseError", "Record not found"},
        {"Query.Open; B := Query.GetBookmark; Query.Filter := 'id > 1'; Query.Filtered := True;"
         "Query.GotoBookmark(B)",
         "EDatabaseError", "Record not found"},
        {"D := Query.FieldDefs; D.Update; F := D.Items[0]; D.Clear; WriteLn(F.ClassName)",
         "EInvalidObjectReference", "Invalid object reference"},
        {"Query.Open; F := Query.FieldByName('name'); Query.Close; WriteLn(F.AsString)",
         "EInvalidObjectReference", "Invalid object reference"},
        {"Query.Open; Query.FieldByName('id').Free", "EInvalidOperation",
         "belongs to its data set"},
        {"Query.Fields.Free", "EInvalidOperation", "belongs to its data set"},
        {"Query.FieldDefs.Free", "EInvalidOperation", "belongs to its data set"},
        {"Query.FieldDefs.Update; WriteLn(Query.FieldDefs.Items[9].ClassName)", "EListError", ""},
        {"Query.FieldDefs.Add('x', 99, 0, False)", "ERangeError", "Field type out of range"},
        {"Query.FilterOptions := 4", "EPropertyConvertError", "FilterOptions"},
        {"Query.Open; Query.Locate('id', 1, [8])", "ERangeError", "Locate options out of range"},
        {"Query.Open; Query.FieldByName('nope')", "EDatabaseError", "Field 'nope' not found"},
        {"Params.ParamByName('x')", "EDatabaseError", "Parameter 'x' not found"},
        {"Query.Open; Query.Sort := 'nope'", "EDatabaseError", ""},
        {"Q := Query; Query.Open; Query.GetFieldNames(Q)", "EInvalidObjectReference", ""},
        {"Q := Query; Query.Open; TBlobField(Query.FieldByName('photo')).SaveToStream(Q)",
         "EInvalidObjectReference", ""},
        {"Query.Open; Query.Edit", "EDatabaseError", "read-only"},
        // A field's size is set only while its data set is closed.
        {"Query.Open; Query.FieldByName('name').Size := 40", "EDatabaseError",
         "Cannot perform this operation on an open dataset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        query.Close();
        query.SetFilter("");
        query.SetFiltered(false);
        query.SetLockType(ltReadOnly);
        try {
            RunPascal(c.Body);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.ExceptionClass) << e.Message();
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(FileRows("select count(*) from exam"), "3\n");
}

TEST_F(DbBinding, JetArchivesRefuseEditsAndStayUnchanged) {
    if (!std::filesystem::exists(SharedExams()))
        GTEST_SKIP() << "the shared fixture " << SharedExams() << " is absent";
    const FileState before = FileState::Of(SharedExams());
    TADOConnection jet(nullptr);
    jet.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + SharedExams());
    jet.SetLoginPrompt(false);
    TADOTable patient(nullptr);
    patient.SetConnection(&jet);
    patient.SetTableName("patient");
    AddHostObject("Patient", &patient);
    for (const char* body :
         {"Patient.Open; Patient.Edit; Patient.Fields[1].AsString := 'x'; Patient.Post",
          "Patient.Open; Patient.Append; Patient.Post", "Patient.Open; Patient.Delete"}) {
        SCOPED_TRACE(body);
        try {
            RunPascal(body);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(e.Message().find("read-only"), std::string::npos) << e.Message();
        }
        patient.Close();
    }
    EXPECT_TRUE(FileState::Of(SharedExams()) == before);
}

// ---- events in the four languages

class DbBindingEvents : public DbBindingBase, public ::testing::WithParamInterface<const char*> {
protected:
    // A program of the language declaring procedure H (Sender, then by-reference parameters) with
    // the body, whose main block runs the steps.
    static std::string HandlerProgram(const std::string& language,
                                      const std::vector<std::string>& params,
                                      const std::vector<std::pair<std::string, bool>>& body,
                                      const std::vector<std::pair<std::string, bool>>& steps) {
        std::string list;
        for (std::size_t i = 0; i < params.size(); ++i) {
            const bool byRef = i > 0;
            if (i > 0) list += language == "PascalScript" ? "; " : ", ";
            if (language == "PascalScript")
                list += (byRef ? "var " : "") + params[i] + ": Variant";
            else if (language == "C++Script")
                list += "Variant " + std::string(byRef ? "&" : "") + params[i];
            else if (language == "BasicScript")
                list += (byRef ? "ByRef " : "") + params[i];
            else
                list += (byRef ? "&" : "") + params[i];
        }
        const std::string inner = StepsIn(language, body);
        const std::string main = StepsIn(language, steps);
        if (language == "PascalScript")
            return "procedure H(" + list + ");\r\nbegin\r\n" + inner + "end;\r\nbegin\r\n" + main +
                   "end.";
        if (language == "C++Script")
            return "void H(" + list + ") {\r\n" + inner + "}\r\n{\r\n" + main + "}";
        if (language == "BasicScript")
            return "Sub H(" + list + ")\r\n" + inner + "End Sub\r\n" + main;
        return "function H(" + list + ") {\r\n" + inner + "}\r\n" + main;
    }
};

TEST_P(DbBindingEvents, HandlersFilterRowsChangeTextsAndHearTheDataSet) {
    const std::string language = GetParam();
    // Accept comes back: Bob's row (keep false) is hidden.
    EXPECT_EQ(Run(HandlerProgram(language, {"Sender", "Accept"},
                                 {{"Accept := Sender.FieldByName('keep').AsBoolean", false}},
                                 {{"Query.OnFilterRecord := 'H'", false},
                                  {"Query.Filtered := True", false},
                                  {"Query.Open()", false},
                                  {"Query.FieldByName('name').AsString", true},
                                  {"Query.Next()", false},
                                  {"Query.FieldByName('name').AsString", true}}),
                  language),
              "Anna\nCleo\n");
    EXPECT_EQ(query.RecordCount(), 2);
    query.Close();
    query.SetFiltered(false);

    // Text comes back and is what DisplayText shows.
    EXPECT_EQ(Run(HandlerProgram(language, {"Sender", "Text", "DisplayText"},
                                 {{"Text := 'N:' + Sender.AsString", false}},
                                 {{"Query.Open()", false},
                                  {"Query.FieldByName('name').OnGetText := 'H'", false},
                                  {"Query.FieldByName('name').DisplayText", true}}),
                  language),
              "N:Anna\n");
    query.Close();

    // Notify events get the data set itself.
    EXPECT_EQ(Run(HandlerProgram(language, {"Sender"}, {{"Sender.Active", true}},
                                 {{"Query.BeforeOpen := 'H'", false},
                                  {"Query.AfterOpen := 'H'", false},
                                  {"Query.Open()", false}}),
                  language),
              "False\nTrue\n");
}

INSTANTIATE_TEST_SUITE_P(Languages, DbBindingEvents,
                         ::testing::Values("PascalScript", "C++Script", "BasicScript", "JScript"));

// ---- stored procedures over ODBC

class DbBindingPostgres : public DbBindingBase {
protected:
    static void SetUpTestSuite() { server = new pgtest::PostgresServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->Started()) GTEST_SKIP() << "no PostgreSQL server: " << server->Why();
    }
    static inline pgtest::PostgresServer* server = nullptr;
};

TEST_F(DbBindingPostgres, ExecProcRunsAFunctionOfTheDatabase) {
    TADOConnection pg(nullptr);
    pg.SetConnectionString(server->ConnectionString());
    pg.SetLoginPrompt(false);
    pg.Execute("drop table if exists counter");
    pg.Execute("create table counter (n integer)");
    pg.Execute("insert into counter values (0)");
    pg.Execute("create or replace function bump() returns integer language sql as "
               "$$ update counter set n = n + 1 returning n $$");
    proc.SetConnection(&pg);
    EXPECT_EQ(RunPascal("Proc.ExecProc; Proc.ExecProc"), "");
    TADOQuery check(nullptr);
    check.SetConnection(&pg);
    check.SQL().SetText("select n from counter");
    check.Open();
    EXPECT_EQ(check.Fields()[0]->AsInteger(), 2);
    check.Close();
    proc.SetConnection(nullptr);
}

TEST_F(DbBinding, ExecProcNamesAProviderWithoutProcedures) {
    try {
        RunPascal("Proc.ExecProc");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("SQLite"), std::string::npos) << e.Message();
    }
}

} // namespace
