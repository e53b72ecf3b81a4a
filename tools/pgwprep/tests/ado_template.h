#pragma once
// A template with its own database access, as the designer's data page makes it: an ADO database
// over the demo archive, a table and a query over it, and a band bound to the query. The demo
// archive is the one make-demo makes for the exam browser.

#include <filesystem>
#include <string>

#include "data/ado_components.h"
#include "data/data_module.h"
#include "engine/engine_module.h"
#include "platform/core/string_list.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "tools/data-options/tests/run_tool.h"

// The demo archive made by make-demo into folder; empty when it was not made.
inline std::string MakeDemoArchive(const std::string& folder) {
    RunTool(MAKE_DEMO_PATH, {folder + "/demo", folder + "/bin"});
    const std::string db = folder + "/demo/exams.db";
    return std::filesystem::exists(db) ? db : std::string();
}

// The template's query: every patient of the demo by id; the band prints "NAME / DOCTOR".
inline const char* AdoTemplateSQL() {
    return "select p.id, p.name, p.jianchadoc from patient p order by p.id";
}

// Writes the template to file; the database component points at dbFile.
inline void WriteAdoTemplate(const std::string& file, const std::string& dbFile) {
    RegisterEngineModule();
    RegisterDataModule();
    StartModules();
    {
        TpgwReport source(nullptr);
        auto* data = new TpgwDataPage(&source);
        data->SetName("Data");
        auto* db = new TpgwADODatabase(&source);
        db->SetName("ExamDb");
        db->SetParent(data);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(SqliteConnection(dbFile));
        auto* table = new TpgwADOTable(&source);
        table->SetName("PatientTable");
        table->SetParent(data);
        table->SetUserName("Patients");
        table->SetDatabase(db);
        table->SetTableName("patient");
        auto* query = new TpgwADOQuery(&source);
        query->SetName("ExamQuery");
        query->SetParent(data);
        query->SetUserName("Exams");
        query->SetDatabase(db);
        TStringList sql;
        sql.SetText(AdoTemplateSQL());
        query->SetSQL(&sql);
        source.DataSets()->Add(table);
        source.DataSets()->Add(query);

        auto* page = new TpgwReportPage(&source);
        page->SetName("Page1");
        auto* band = new TpgwMasterData(&source);
        band->SetName("ExamBand");
        band->SetParent(page);
        band->SetBounds(0, 20, 700, 20);
        band->SetDataSetName("Exams");
        auto* memo = new TpgwMemoView(&source);
        memo->SetName("ExamMemo");
        memo->SetParent(band);
        memo->SetBounds(0, 0, 600, 18);
        memo->SetText("[Exams.\"name\"] / [Exams.\"jianchadoc\"]");
        source.SaveToFile(file);
    }
    StopModules();
}
