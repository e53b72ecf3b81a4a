#include "data/ado_components.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/data/connection_string.h"
#include "platform/data/data_source.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

// ---- the module-wide list of component sets

std::vector<TpgwADOComponents*>& ComponentSets() {
    static std::vector<TpgwADOComponents*> list;
    return list;
}

void ResolveConnection(TCustomADODataSet& dataSet, TpgwADODatabase* database,
                       TpgwCustomDataset& owner) {
    TADOConnection* connection = database ? &database->Database() : DefaultADOConnection();
    dataSet.SetConnection(connection);
    owner.SetConnectionAssigned(connection != nullptr);
}

TpgwADODatabase* FirstDatabase(TpgwComponent& object) {
    if (TpgwCustomReport* report = object.Report())
        for (TpgwComponent* o : report->AllObjects())
            if (auto* database = dynamic_cast<TpgwADODatabase*>(o)) return database;
    return nullptr;
}

} // namespace

// ---- TpgwADOComponents -------------------------------------------------------------------------

TpgwADOComponents::TpgwADOComponents(TComponent* owner) : TpgwDBComponents(owner) {
    ComponentSets().push_back(this);
}

TpgwADOComponents::~TpgwADOComponents() {
    std::erase(ComponentSets(), this);
}

void TpgwADOComponents::RegisterProperties(TClassBuilder<TpgwADOComponents>& b) {
    b.Add("DefaultDatabase", &TpgwADOComponents::DefaultDatabase,
          &TpgwADOComponents::SetDefaultDatabase);
}

void TpgwADOComponents::SetDefaultDatabase(TADOConnection* value) {
    if (defaultDatabase_ && defaultDatabase_ != value) RemoveFreeNotification(defaultDatabase_);
    defaultDatabase_ = value;
    if (defaultDatabase_) FreeNotification(defaultDatabase_);
}

void TpgwADOComponents::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == defaultDatabase_)
        defaultDatabase_ = nullptr;
    TpgwDBComponents::Notification(component, operation);
}

TADOConnection* DefaultADOConnection() {
    return ComponentSets().empty() ? nullptr : ComponentSets().back()->DefaultDatabase();
}

// ---- TpgwADODatabase ---------------------------------------------------------------------------

TpgwADODatabase::TpgwADODatabase(TComponent* owner) : TpgwCustomDatabase(owner) {
    auto connection = std::make_unique<TADOConnection>(nullptr);
    connection->BeforeConnect = [this](TObject* sender) { HandleBeforeConnect(sender); };
    connection->AfterDisconnect = [this](TObject* sender) { HandleAfterDisconnect(sender); };
    SetComponent(std::move(connection));
}

TpgwADODatabase::~TpgwADODatabase() {
    // The connection closes as it goes: its events must not reach a report half gone.
    Database().BeforeConnect = nullptr;
    Database().AfterDisconnect = nullptr;
    SetComponent(nullptr);
}

void TpgwADODatabase::RegisterProperties(TClassBuilder<TpgwADODatabase>& b) {
    using D = TpgwADODatabase;
    b.Add("DatabaseName", TypeInfoString(), &D::GetDatabaseName, &D::SetDatabaseName);
    b.Add("LoginPrompt", TypeInfoBoolean(), &D::GetLoginPrompt, &D::SetLoginPrompt).Default(1);
    // After the name: a template connects once it has said where to.
    b.Add("Connected", TypeInfoBoolean(), &D::GetConnected, &D::SetConnected).Default(0);
}

std::string TpgwADODatabase::ClassDescription() const {
    return GetResources().GetText("obADODB");
}

TADOConnection& TpgwADODatabase::Database() const {
    return *static_cast<TADOConnection*>(Component());
}

void TpgwADODatabase::SetConnected(bool value) {
    if (IsBeingLoaded()) {
        connectWhenLoaded_ = value;
        return;
    }
    bool connected = value;
    FireBeforeConnect(connected);
    Database().SetConnected(connected);
}

void TpgwADODatabase::SetDatabaseName(const std::string& value) {
    Database().SetConnectionString(value);
}

void TpgwADODatabase::SetLoginPrompt(bool value) {
    Database().SetLoginPrompt(value);
}

void TpgwADODatabase::Loaded() {
    TpgwCustomDatabase::Loaded();
    if (!std::exchange(connectWhenLoaded_, false)) return;
    SetConnected(true);
}

bool TpgwADODatabase::GetConnected() {
    return Database().Connected();
}

std::string TpgwADODatabase::GetDatabaseName() {
    return Database().ConnectionString();
}

bool TpgwADODatabase::GetLoginPrompt() {
    return Database().LoginPrompt();
}

std::u16string TpgwADODatabase::GetConnectionString() {
    return Utf8ToUtf16(Database().ConnectionString());
}

void TpgwADODatabase::SetConnectionString(const std::u16string& value) {
    Database().SetConnectionString(Utf16ToUtf8(value));
}

void TpgwADODatabase::SetLogin(const std::string& userName, const std::string& password) {
    std::string text = Database().ConnectionString();
    text = SetConnectionValue(std::move(text), "User ID", userName);
    text = SetConnectionValue(std::move(text), "Password", password);
    Database().SetConnectionString(text);
}

void TpgwADODatabase::HandleBeforeConnect(TObject*) {
    bool unused = true;
    FireBeforeConnect(unused);
}

void TpgwADODatabase::HandleAfterDisconnect(TObject*) {
    FireAfterDisconnect();
}

// ---- TpgwADOTable ------------------------------------------------------------------------------

TpgwADOTable::TpgwADOTable(TComponent* owner) : TpgwCustomTable(owner) {
    auto table = std::make_unique<TADOTable>(nullptr);
    table_ = table.get();
    SetComponent(std::move(table));
    SetDataSet(table_);
    ApplyMasterSource(MasterSource());
    SetDatabase(nullptr);
}

TpgwADOTable::~TpgwADOTable() {
    ReleaseMaster();
    SetDataSet(nullptr);
    SetComponent(nullptr);
}

void TpgwADOTable::RegisterProperties(TClassBuilder<TpgwADOTable>& b) {
    b.Add("Database", &TpgwADOTable::Database, &TpgwADOTable::SetDatabase);
}

std::string TpgwADOTable::ClassDescription() const {
    return GetResources().GetText("obADOTb");
}

TADOTable& TpgwADOTable::Table() const {
    return *table_;
}

void TpgwADOTable::SetDatabase(TpgwADODatabase* value) {
    if (database_ && database_ != value) RemoveFreeNotification(database_);
    database_ = value;
    if (database_) FreeNotification(database_);
    ResolveConnection(*table_, database_, *this);
}

std::string TpgwADOTable::GetIndexFieldNames() const {
    return table_->IndexFieldNames();
}

std::string TpgwADOTable::GetIndexName() const {
    return table_->IndexName();
}

std::string TpgwADOTable::GetTableName() const {
    return table_->TableName();
}

void TpgwADOTable::SetIndexFieldNames(const std::string& value) {
    table_->SetIndexFieldNames(value);
}

void TpgwADOTable::SetIndexName(const std::string& value) {
    table_->SetIndexName(value);
}

void TpgwADOTable::SetTableName(const std::string& value) {
    table_->SetTableName(value);
}

void TpgwADOTable::PrepareForRun() {
    SetDatabase(database_);
}

void TpgwADOTable::AfterCreateInDesigner() {
    TpgwCustomTable::AfterCreateInDesigner();
    SetDatabase(FirstDatabase(*this));
}

void TpgwADOTable::ApplyMasterSource(TDataSource* source) {
    table_->SetMasterSource(source);
}

void TpgwADOTable::ApplyMasterFields(const std::string& fields) {
    table_->SetMasterFields(fields);
}

void TpgwADOTable::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == database_) {
        database_ = nullptr;
        ResolveConnection(*table_, nullptr, *this);
    }
    TpgwCustomTable::Notification(component, operation);
}

// ---- TpgwADOQuery ------------------------------------------------------------------------------

TpgwADOQuery::TpgwADOQuery(TComponent* owner)
    : TpgwCustomQuery(owner), sqlCopy_(std::make_unique<TStringList>()) {
    auto query = std::make_unique<TADOQuery>(nullptr);
    query->SetLockType(ltReadOnly);
    query_ = query.get();
    SetComponent(std::move(query));
    SetDataSet(query_);
    SetDatabase(nullptr);
    ApplyMasterSource(MasterSource());
    HookSourceEvents();
}

TpgwADOQuery::~TpgwADOQuery() {
    ReleaseMaster();
    query_->BeforeOpen = nullptr;
    sqlCopy_->OnChange = nullptr;
    SetDataSet(nullptr);
    SetComponent(nullptr);
}

void TpgwADOQuery::RegisterProperties(TClassBuilder<TpgwADOQuery>& b) {
    using Q = TpgwADOQuery;
    b.Add("Database", &Q::Database, &Q::SetDatabase);
    b.Add("CommandTimeout", &Q::CommandTimeout, &Q::SetCommandTimeout).Default(30);
    b.Add("LockType", TypeInfoADOLockType(), &Q::LockType, &Q::SetLockType).Default(ltReadOnly);
}

std::string TpgwADOQuery::ClassDescription() const {
    return GetResources().GetText("obADOQ");
}

TADOQuery& TpgwADOQuery::Query() const {
    return *query_;
}

void TpgwADOQuery::SetDatabase(TpgwADODatabase* value) {
    if (database_ && database_ != value) RemoveFreeNotification(database_);
    database_ = value;
    if (database_) FreeNotification(database_);
    ResolveConnection(*query_, database_, *this);
}

int TpgwADOQuery::CommandTimeout() const {
    return query_->CommandTimeout();
}

void TpgwADOQuery::SetCommandTimeout(int value) {
    query_->SetCommandTimeout(value);
}

TADOLockType TpgwADOQuery::LockType() const {
    return query_->LockType();
}

void TpgwADOQuery::SetLockType(TADOLockType value) {
    query_->SetLockType(value);
}

TStringList* TpgwADOQuery::GetSQL() {
    refreshingCopy_ = true;
    try {
        sqlCopy_->Assign(&query_->SQL());
    } catch (...) {
        refreshingCopy_ = false;
        throw;
    }
    refreshingCopy_ = false;
    return sqlCopy_.get();
}

void TpgwADOQuery::SetSQL(TStrings* lines) {
    if (lines)
        query_->SQL().Assign(lines);
    else
        query_->SQL().Clear();
    // The copy's change rebuilds the parameters.
    sqlCopy_->Assign(&query_->SQL());
}

void TpgwADOQuery::HandleSQLChange(TObject* sender) {
    if (refreshingCopy_) return;
    // Taken over without emptying first: the parameters that stay keep the types the query
    // gave them, for the report's parameters below.
    query_->SQL().Assign(sqlCopy_.get());
    TpgwCustomQuery::HandleSQLChange(sender);
    TParameters& parameters = *query_->Parameters();
    for (int i = 0; i < parameters.Count(); ++i) {
        const TParameter* parameter = parameters.Items(i);
        TpgwParamItem* item = Params()->Find(parameter->Name());
        if (item && item->DataType() == ftUnknown && parameter->DataType() != ftUnknown)
            item->SetDataType(parameter->DataType());
    }
}

void TpgwADOQuery::UpdateParams() {
    CopyParamsToParameters();
}

void TpgwADOQuery::CopyParamsToParameters() {
    TParameters& parameters = *query_->Parameters();
    const bool evaluate = !IsBeingLoaded() && !HasState(csDesigning);
    for (int i = 0; i < parameters.Count(); ++i) {
        TParameter* parameter = parameters.Items(i);
        TpgwParamItem* item = Params()->Find(parameter->Name());
        if (!item) continue;
        parameter->SetDataType(item->DataType());
        if (evaluate && !Trim(item->Expression()).empty())
            if (TpgwCustomReport* report = Report()) {
                if (auto* r = dynamic_cast<TpgwReport*>(report)) r->SetActiveObjectName(Name());
                item->SetValue(report->Calc(item->Expression()));
            }
        parameter->SetValue(item->Value());
        // No value given at all: the master's field of that name may still supply it.
        if (item->Value().IsEmpty()) parameter->SetBound(false);
    }
}

TwynEngine* TpgwADOQuery::CreateQueryBuilderEngine() {
    auto* engine = new TpgwEngineADO(nullptr);
    engine->Query().SetConnection(query_->Connection());
    return engine;
}

void TpgwADOQuery::PrepareForRun() {
    SetDatabase(database_);
    TStringList lines;
    lines.Assign(GetSQL());
    SetSQL(&lines);
}

void TpgwADOQuery::AfterCreateInDesigner() {
    TpgwCustomQuery::AfterCreateInDesigner();
    SetDatabase(FirstDatabase(*this));
}

int TpgwADOQuery::ExecSQL() {
    return query_->ExecSQL();
}

void TpgwADOQuery::ApplyMasterSource(TDataSource* source) {
    query_->SetDataSource(source);
}

void TpgwADOQuery::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component && component == database_) {
        database_ = nullptr;
        ResolveConnection(*query_, nullptr, *this);
    }
    TpgwCustomQuery::Notification(component, operation);
}

// ---- TpgwEngineADO -----------------------------------------------------------------------------

TpgwEngineADO::TpgwEngineADO(TComponent* owner) : TwynEngine(owner), query_(new TADOQuery(this)) {}

TpgwEngineADO::~TpgwEngineADO() = default;

TADOQuery& TpgwEngineADO::Query() const {
    return *query_;
}

void TpgwEngineADO::FillFieldList(const std::string& tableName, TwynFieldList& fields) {
    fields.Clear();
    TADOTable table(nullptr);
    try {
        table.SetConnection(query_->Connection());
        table.SetTableName(tableName);
        table.Open();
        fields.AddField("*", 0);
        TFieldDefs& defs = table.FieldDefs();
        for (int i = 0; i < defs.Count(); ++i)
            fields.AddField(defs.Items(i).Name, static_cast<int>(defs.Items(i).DataType));
    } catch (const std::exception&) {
        // The builder shows a table it cannot read without fields.
    }
}

void TpgwEngineADO::FillTableList(TStrings& list) {
    list.Clear();
    if (TADOConnection* connection = query_->Connection())
        ListTableNames(*connection, list, ShowSystemTables());
}

TDataSet* TpgwEngineADO::ResultSet() {
    return query_;
}

void TpgwEngineADO::ApplySQL(const std::string& sql) {
    query_->SQL().SetText(sql);
}

// ---- the table list ----------------------------------------------------------------------------

std::string QualifiedTableName(std::string_view schema, std::string_view name) {
    const std::string trimmed = Trim(schema);
    return trimmed.empty() ? std::string(name) : trimmed + "." + std::string(name);
}

void ListTableNames(TADOConnection& connection, TStrings& list, bool systemTables) {
    list.Clear();
    TADODataSet schema(nullptr);
    connection.OpenSchema(siTables, schema);
    TField* schemaField = schema.FieldByName("TABLE_SCHEMA");
    TField* nameField = schema.FieldByName("TABLE_NAME");
    TField* typeField = schema.FieldByName("TABLE_TYPE");
    for (schema.First(); !schema.Eof(); schema.Next())
        if (systemTables || !SameText(typeField->AsString(), "SYSTEM TABLE"))
            list.Add(QualifiedTableName(schemaField->AsString(), nameField->AsString()));
}

// ---- registration ------------------------------------------------------------------------------

void RegisterADOComponentClasses() {
    RegisterClasses<TpgwADOComponents, TpgwADODatabase, TpgwADOTable, TpgwADOQuery>();
    TpgwObjectCollection& objects = GetRegisteredObjects();
    objects.RegisterObject(TpgwADODatabase::StaticClass(), nullptr, 0, 51);
    objects.RegisterObject(TpgwADOTable::StaticClass(), nullptr, 0, 52);
    objects.RegisterObject(TpgwADOQuery::StaticClass(), nullptr, 0, 53);
}

void UnregisterADOComponentClasses() {
    TpgwObjectCollection& objects = GetRegisteredObjects();
    objects.Unregister(TpgwADODatabase::StaticClass());
    objects.Unregister(TpgwADOTable::StaticClass());
    objects.Unregister(TpgwADOQuery::StaticClass());
}
