#pragma once
// The database dialogs' and editors' tests share a report over a SQLite file the test makes:
// patients and their exams, a database object, a table per file table and a query with a
// parameter; a designer that counts data-tree refreshes; settings kept in a temporary folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/ado_components.h"
#include "designer/designer_resources.h"
#include "platform/core/string_list.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"

class TCountingDesigner : public TStubDesigner {
public:
    using TStubDesigner::TStubDesigner;
    void RefreshDataTree() override { ++Refreshes; }
    std::string EditExpressionDialog(const std::string& e) override {
        return ExpressionAnswer.empty() ? std::string() : ExpressionAnswer + e;
    }
    int Refreshes = 0;
    std::string ExpressionAnswer;
};

class TDbFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Application();
        RegisterDesignerModule();
        StartModules();
        RegisterCustomDBClasses();
        RegisterADOComponentClasses();
    }

    void SetUp() override {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(Connection());
        c.Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20), born DATETIME)");
        c.Execute("create table exam (id INTEGER PRIMARY KEY, patient_id INTEGER, kind "
                  "VARCHAR(10))");
        c.Execute("create index exam_patient on exam (patient_id)");
        c.Execute("insert into patient values (1, 'Wang', null)");
        data = new TpgwDataPage(&report);
        data->SetName("DataPage");
        db = new TpgwADODatabase(&report);
        db->SetName("Db");
        db->SetParent(data);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(Connection());
        patients = NewTable("Patients", "patient");
        exams = NewTable("Exams", "exam");
        query = new TpgwADOQuery(&report);
        query->SetName("Visits");
        query->SetParent(data);
        query->SetDatabase(db);
        SetSQL("select * from exam where patient_id = :pid");
        for (TpgwDataSet* ds : std::vector<TpgwDataSet*>{patients, exams, query})
            report.DataSets()->Add(ds);
        designer = new TCountingDesigner(&report);
    }

    void TearDown() override {
        delete designer;
        Application()->ProcessMessages();
    }

    std::string Connection() const { return "Provider=SQLite;Data Source=" + (dir / "exams.db"); }

    TpgwADOTable* NewTable(const std::string& name, const std::string& tableName) {
        auto* t = new TpgwADOTable(&report);
        t->SetName(name);
        t->SetParent(data);
        t->SetDatabase(db);
        t->SetTableName(tableName);
        return t;
    }

    void SetSQL(const std::string& sql) {
        TStringList lines;
        lines.SetText(sql);
        query->SetSQL(&lines);
    }
    std::string SQLText() { return Trim(query->GetSQL()->Text()); }

    static std::vector<std::string> Lines(const TStrings& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.Strings(i));
        return out;
    }
    static std::string Res(std::string_view key) { return GetResources().GetText(key); }

    TempDir dir;
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    TpgwReport report{nullptr};
    TpgwDataPage* data = nullptr;
    TpgwADODatabase* db = nullptr;
    TpgwADOTable* patients = nullptr;
    TpgwADOTable* exams = nullptr;
    TpgwADOQuery* query = nullptr;
    TCountingDesigner* designer = nullptr;
};
