// Scripts reach the report's database objects over a SQLite file the test makes: the adapter's
// source, the query's parameters and their error, the owned ADO objects, ExecSQL, and a lookup
// combo box's key value.

#include <gtest/gtest.h>

#include <string>

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "data/db_binding.h"
#include "platform/core/string_list.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/ui/application.h"
#include "report/script_binding.h"
#include "script/classes_binding.h"
#include "script/runtime.h"
#include "script/tests/binding_fixture.h"

namespace {

class CustomDBBinding : public BindingFixture {
protected:
    CustomDBBinding() {
        Application();
        AddModule<TksClassesModule>();
        AddModule<TpgwReportModule>();
        RegisterDbBindings();
        RegisterAdoBindings();
        RegisterCustomDBBinding();
        RegisterADOComponentsBinding();
        // In the order the program starts them: the class library's data classes first.
        AddHostModules({"ks_idbrtti", "ks_iadortti", "pgwCustomDBRTTI", "pgwADORTTI"});
        db.SetLoginPrompt(false);
        db.SetDatabaseName("Provider=SQLite;Data Source=" + (dir / "exams.db"));
        db.Database().Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20))");
        db.Database().Execute("insert into patient values (1, 'Wang'), (2, 'Li'), (3, 'Zhao')");
        query.SetDatabase(&db);
        TStringList sql;
        sql.SetText("select * from patient where id >= :low order by id");
        query.SetSQL(&sql);
        query.ParamByName("low")->SetValue(Variant(2));
        table.SetDatabase(&db);
        table.SetTableName("patient");
        AddHostObject("Db", &db);
        AddHostObject("Q", &query);
        AddHostObject("T", &table);
    }

    std::string RunPascal(const std::string& body) {
        return Run("var V: Variant;\r\nbegin\r\n" + body + "\r\nend.");
    }

    TempDir dir;
    TpgwADODatabase db{nullptr};
    TpgwADOQuery query{nullptr};
    TpgwADOTable table{nullptr};
};

TEST_F(CustomDBBinding, ScriptsReachSourcesParametersAndOwnedObjects) {
    const struct {
        const char* name;
        const char* body;
        const char* output;
    } cases[] = {
        {"Active opens the owned data set; the adapter's members act on it",
         "Q.Active := True; WriteLn(Q.Query.Active); WriteLn(Q.RecordCount);"
         "WriteLn(Q.Fields[1].AsString); Q.Last; WriteLn(Q.FieldByName('name').AsString);"
         "WriteLn(Q.Locate('NAME', 'li', loCaseInsensitive)); "
         "WriteLn(Q.DataSet.FieldByName('id').AsInteger);"
         "WriteLn(Q.IsEmpty); Q.Active := False; WriteLn(Q.Query.Active)",
         "True\n2\nLi\nZhao\nTrue\n2\nFalse\nFalse\n"},
        {"parameters by name and index",
         "WriteLn(Q.Params.IndexOf('LOW')); WriteLn(Q.Params.IndexOf('x'));"
         "Q.ParamByName('low').Value := 3; WriteLn(Q.Params[0].Value); Q.Open;"
         "WriteLn(Q.FieldByName('name').AsString)",
         "0\n-1\n3\nZhao\n"},
        {"the owned ADO objects",
         "WriteLn(Db.Database.ClassName); WriteLn(T.Table.ClassName);"
         "T.Active := True; WriteLn(T.RecordCount)",
         "TADOConnection\nTADOTable\n3\n"},
        {"ExecSQL runs the owned query with the values it holds",
         "Q.Query.SQL.Text := 'delete from patient where id = :low';"
         "Q.Query.Parameters[0].Value := 1; Q.ExecSQL; T.Open; WriteLn(T.RecordCount)",
         "2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        query.Query().Close();
        table.Table().Close();
        EXPECT_EQ(RunPascal(c.body), c.output);
    }
}

TEST_F(CustomDBBinding, AMissingParameterIsNamedInTheError) {
    try {
        RunPascal("Q.ParamByName('nope')");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("Parameter \"nope\" not found"), std::string::npos)
            << e.Message();
    }
}

TEST_F(CustomDBBinding, ALookupComboChoosesByKeyValue) {
    table.Table().Open();
    TpgwDBLookupComboBox combo(nullptr);
    combo.SetDataSet(&table);
    combo.SetKeyField("id");
    combo.SetListField("name");
    AddHostObject("C", &combo);
    EXPECT_EQ(RunPascal("C.KeyValue := 3; WriteLn(C.Text); WriteLn(C.KeyValue)"), "Zhao\n3\n");
}

} // namespace
