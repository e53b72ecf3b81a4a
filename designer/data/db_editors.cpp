#include "designer/data/db_editors.h"

#include <memory>

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "designer/data/data_link_dialog.h"
#include "designer/data/db_dialogs.h"
#include "designer/data/design_fields.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/data/provider.h"
#include "platform/ui/application.h"
#include "report/abstract_bases.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"

namespace {

[[noreturn]] void invalidValue() {
    throw Exception(GetResources().GetText("prInvProp"));
}

TpgwReport* reportOf(TObject* object) {
    auto* c = dynamic_cast<TpgwComponent*>(object);
    return c ? dynamic_cast<TpgwReport*>(c->Report()) : nullptr;
}

void refreshDataTree(TpgwCustomDesigner* designer) {
    if (designer) designer->RefreshDataTree();
}

bool editAliases(TObject* object, TpgwCustomDesigner* designer) {
    auto* dataSet = dynamic_cast<TpgwCustomDataset*>(object);
    if (!dataSet || !EditFieldAliases(*dataSet, Application())) return false;
    refreshDataTree(designer);
    return true;
}

bool editSQL(TObject* object, TpgwCustomDesigner* designer) {
    auto* query = dynamic_cast<TpgwCustomQuery*>(object);
    if (!query || !EditQuerySQL(*query, designer)) return false;
    refreshDataTree(designer);
    return true;
}

// The named indexes of one table, asked of the database in its own dialect.
void listIndexNames(TDbProvider& provider, const std::string& table, TStrings& list) {
    if (SameText(provider.Name(), "SQLite")) {
        const TDbResultSet rows =
            provider.Query("PRAGMA index_list(" + provider.QuoteName(table) + ")", {});
        int nameColumn = -1;
        for (int c = 0; c < rows.ColumnCount(); ++c)
            if (SameText(rows.Columns[static_cast<std::size_t>(c)].Name, "name")) nameColumn = c;
        if (nameColumn < 0) return;
        for (int r = 0; r < rows.RowCount(); ++r)
            if (const std::string name = VarToStr(rows.At(r, nameColumn)); !name.empty())
                list.Add(name);
        return;
    }
    // Other databases through ODBC: the server's catalogue where it has one.
    // The same table name may live in several schemas: only the named (or current) one counts.
    const std::size_t dot = table.rfind('.');
    const std::string plain = dot == std::string::npos ? table : table.substr(dot + 1);
    const TDbResultSet rows =
        dot == std::string::npos
            ? provider.Query("SELECT indexname FROM pg_indexes WHERE schemaname = "
                             "current_schema() AND tablename = ?",
                             {Variant(plain)})
            : provider.Query(
                  "SELECT indexname FROM pg_indexes WHERE schemaname = ? AND tablename = ?",
                  {Variant(table.substr(0, dot)), Variant(plain)});
    for (int r = 0; r < rows.RowCount(); ++r)
        if (const std::string name = VarToStr(rows.At(r, 0)); !name.empty()) list.Add(name);
}

} // namespace

// ---- component editors -------------------------------------------------------------------------

bool TpgwCustomDatabaseEditor::Edit() {
    const TClassInfo* wizardClass = GetWizards().FindByClassName("TpgwDBConnWizard");
    if (!wizardClass || !wizardClass->CanCreate()) return false;
    std::unique_ptr<TPersistent> made(wizardClass->Create(Designer()));
    auto* wizard = dynamic_cast<TpgwCustomWizard*>(made.get());
    if (!wizard) return false;
    if (const TPropInfo* info = GetPropInfo(*wizard, "Database"); info && Component())
        SetObjectProp(*wizard, *info, Component());
    return wizard->Execute();
}

bool TpgwCustomDataSetEditor::Edit() {
    return editAliases(Component(), Designer());
}

bool TpgwCustomQueryEditor::Edit() {
    return editSQL(Component(), Designer());
}

// ---- property editors of the database components -----------------------------------------------

int TpgwFieldAliasesProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

bool TpgwFieldAliasesProperty::Edit() {
    return editAliases(GetInstance(), Designer());
}

int TpgwMasterFieldsProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

std::string TpgwMasterFieldsProperty::GetValue() {
    return GetStrValue();
}

bool TpgwMasterFieldsProperty::Edit() {
    auto* table = dynamic_cast<TpgwCustomTable*>(GetInstance());
    if (!table || !table->Master()) return false;
    return EditMasterDetail(*table, Application());
}

int TpgwSQLProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

bool TpgwSQLProperty::Edit() {
    return editSQL(GetInstance(), Designer());
}

int TpgwParamsProperty::GetAttributes() {
    return eaDialog | eaReadOnlyValue;
}

bool TpgwParamsProperty::Edit() {
    auto* query = dynamic_cast<TpgwCustomQuery*>(GetInstance());
    if (!query || query->Params()->Count() == 0) return false;
    if (!EditQueryParams(*query->Params(), Designer())) return false;
    query->UpdateParams();
    refreshDataTree(Designer());
    return true;
}

namespace pgwdb {

int TpgwDataSetProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwDataSetProperty::GetValue() {
    auto* dataSet = dynamic_cast<TpgwDataSet*>(GetObjectValue());
    TpgwReport* report = reportOf(GetInstance());
    std::string alias;
    if (dataSet) alias = report ? report->AliasOfDataSet(dataSet) : dataSet->UserName();
    return alias.empty() ? GetResources().GetText("prNotAssigned") : alias;
}

void TpgwDataSetProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    TpgwReport* report = reportOf(GetInstance());
    if (!report) return;
    TStringList sets;
    report->FillDataSetList(sets, true);
    for (int i = 0; i < sets.Count(); ++i)
        AddValue(sets.Strings(i));
    // A data set cannot be its own master; with several selected, none of them is offered.
    for (int i = 0; i < ObjectCount(); ++i)
        if (const auto* self = dynamic_cast<const TpgwDataSet*>(Object(i)))
            if (const int own = Values().IndexOf(self->UserName()); own >= 0) Values().Delete(own);
}

void TpgwDataSetProperty::SetValue(const std::string& text) {
    if (text.empty()) {
        SetObjectValue(nullptr);
        return;
    }
    TpgwReport* report = reportOf(GetInstance());
    TpgwDataSet* found = report ? report->GetDataset(text) : nullptr;
    const TClassInfo* wanted = GetPropInfo()->PropType().ClassType();
    if (!found || (wanted && !found->InheritsFrom(*wanted))) invalidValue();
    for (int i = 0; i < ObjectCount(); ++i)
        if (Object(i) == found) invalidValue();
    SetObjectValue(found);
}

int TpgwDataFieldProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwDataFieldProperty::GetValue() {
    return GetStrValue();
}

void TpgwDataFieldProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    auto* combo = dynamic_cast<TpgwDBLookupComboBox*>(GetInstance());
    if (!combo || !combo->DataSet()) return;
    TStringList fields;
    DesignFieldList(combo->DataSet(), fields);
    for (int i = 0; i < fields.Count(); ++i)
        AddValue(fields.Strings(i));
}

void TpgwDataFieldProperty::SetValue(const std::string& text) {
    SetStrValue(text);
}

} // namespace pgwdb

// ---- property editors of the ADO components -----------------------------------------------------

int TpgwDatabaseNameProperty::GetAttributes() {
    return eaDialog;
}

bool TpgwDatabaseNameProperty::Edit() {
    auto* database = dynamic_cast<TpgwCustomDatabase*>(GetInstance());
    if (!database) return false;
    const bool wasOpen = database->GetConnected();
    database->SetConnected(false);
    const std::string chosen =
        PromptConnectionString(Utf16ToUtf8(database->GetConnectionString()), Application());
    if (!chosen.empty()) database->SetConnectionString(Utf8ToUtf16(chosen));
    if (wasOpen) database->SetConnected(true);
    return !chosen.empty();
}

std::string TpgwDatabaseProperty::GetValue() {
    if (GetObjectValue()) return TpgwComponentProperty::GetValue();
    if (TADOConnection* connection = DefaultADOConnection()) return connection->Name();
    return GetResources().GetText("prNotAssigned");
}

int TpgwTableNameProperty::GetAttributes() {
    return eaValueList | eaSortedList | eaMultiSelect;
}

void TpgwTableNameProperty::GetValues() {
    TpgwStringProperty::GetValues();
    auto* table = dynamic_cast<TpgwADOTable*>(GetInstance());
    TADOConnection* connection = table ? table->Table().Connection() : nullptr;
    if (connection) ListTableNames(*connection, Values());
}

void TpgwTableNameProperty::SetValue(const std::string& text) {
    SetStrValue(text);
    refreshDataTree(Designer());
}

int TpgwIndexNameProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

void TpgwIndexNameProperty::GetValues() {
    TpgwStringProperty::GetValues();
    auto* table = dynamic_cast<TpgwADOTable*>(GetInstance());
    if (!table) return;
    TADOTable& source = table->Table();
    if (source.TableName().empty() || !source.Connection()) return;
    try {
        listIndexNames(source.Connection()->ActiveProvider(), source.TableName(), Values());
    } catch (const Exception&) {
        // The names listed before the failure stay.
    }
}

// ---- registration ----------------------------------------------------------------------------

void FillCustomDBEditorRegistries() {
    TpgwComponentEditorCollection& editors = GetComponentEditors();
    editors.Register<TpgwCustomDatabaseEditor>(TpgwCustomDatabase::StaticClass());
    editors.Register<TpgwCustomDataSetEditor>(TpgwCustomDataset::StaticClass());
    editors.Register<TpgwCustomQueryEditor>(TpgwCustomQuery::StaticClass());

    TpgwPropertyEditorCollection& r = GetPropertyEditors();
    const TClassInfo* dataSet = &TpgwCustomDataset::StaticClass();
    const TClassInfo* query = &TpgwCustomQuery::StaticClass();
    const TClassInfo* combo = &TpgwDBLookupComboBox::StaticClass();
    const auto typeOf = [](const TClassInfo& cls) { return &TypeInfoOfClass(cls); };
    r.Register(&TypeInfoStrings(), dataSet, "FieldAliases",
               &TpgwFieldAliasesProperty::StaticClass());
    r.Register(typeOf(TpgwCustomDBDataSet::StaticClass()), dataSet, "Master",
               &pgwdb::TpgwDataSetProperty::StaticClass());
    r.Register(&TypeInfoString(), dataSet, "MasterFields",
               &TpgwMasterFieldsProperty::StaticClass());
    r.Register(&TypeInfoStrings(), query, "SQL", &TpgwSQLProperty::StaticClass());
    r.Register(typeOf(TpgwParams::StaticClass()), query, "Params",
               &TpgwParamsProperty::StaticClass());
    r.Register(typeOf(TpgwDBDataset::StaticClass()), combo, "DataSet",
               &pgwdb::TpgwDataSetProperty::StaticClass());
    r.Register(&TypeInfoString(), combo, "KeyField", &pgwdb::TpgwDataFieldProperty::StaticClass());
    r.Register(&TypeInfoString(), combo, "ListField", &pgwdb::TpgwDataFieldProperty::StaticClass());
    HideProperties(*dataSet, "DataSet;DataSource;Enabled;OpenDataSource;Tag");
    HideProperties(*query, "SQLSchema");
    HideProperties(*combo, "DataSetName");
}

void FillADOEditorRegistries() {
    TpgwPropertyEditorCollection& r = GetPropertyEditors();
    const TTypeInfo* database = &TypeInfoOfClass(TpgwADODatabase::StaticClass());
    r.Register(&TypeInfoString(), &TpgwADODatabase::StaticClass(), "DatabaseName",
               &TpgwDatabaseNameProperty::StaticClass());
    r.Register(database, &TpgwADOTable::StaticClass(), "Database",
               &TpgwDatabaseProperty::StaticClass());
    r.Register(database, &TpgwADOQuery::StaticClass(), "Database",
               &TpgwDatabaseProperty::StaticClass());
    r.Register(&TypeInfoString(), &TpgwADOTable::StaticClass(), "TableName",
               &TpgwTableNameProperty::StaticClass());
    r.Register(&TypeInfoString(), &TpgwADOTable::StaticClass(), "IndexName",
               &TpgwIndexNameProperty::StaticClass());
}

void RegisterDatabaseEditors() {
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwCustomDBEditor",
                   FillCustomDBEditorRegistries);
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwADOEditor", FillADOEditorRegistries);
}
