#pragma once
// Templates' own database access through ADO: the palette component naming the default
// connection, the database object over a connection, the table and the query over ADO data
// sets, and the query builder's engine over a connection.

#include <memory>
#include <string>
#include <string_view>

#include "data/custom_db.h"
#include "data/query_engine.h"
#include "platform/data/ado.h"
#include "report/data_set.h"

class TpgwADOComponents : public TpgwDBComponents {
    LUMETRA_CLASS(TpgwADOComponents, TpgwDBComponents)
public:
    // Joins the module-wide list; the newest one alive gives the default connection.
    explicit TpgwADOComponents(TComponent* owner);
    ~TpgwADOComponents() override;
    static void RegisterProperties(TClassBuilder<TpgwADOComponents>& b);

    TADOConnection* DefaultDatabase() const { return defaultDatabase_; }
    // Cleared when that connection is destroyed.
    void SetDefaultDatabase(TADOConnection* value);
    std::string ComponentsDescription() override { return "ADO"; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TADOConnection* defaultDatabase_ = nullptr;
};

// The default connection of the newest TpgwADOComponents alive; none without one.
TADOConnection* DefaultADOConnection();

class TpgwADODatabase : public TpgwCustomDatabase {
    LUMETRA_CLASS(TpgwADODatabase, TpgwCustomDatabase)
public:
    explicit TpgwADODatabase(TComponent* owner);
    ~TpgwADODatabase() override;
    static void RegisterProperties(TClassBuilder<TpgwADODatabase>& b);

    TADOConnection& Database() const;
    std::string ClassDescription() const override;

    void SetConnected(bool value) override;
    void SetDatabaseName(const std::string& value) override;
    void SetLoginPrompt(bool value) override;
    bool GetConnected() override;
    std::string GetDatabaseName() override;
    bool GetLoginPrompt() override;
    std::u16string GetConnectionString() override;
    void SetConnectionString(const std::u16string& value) override;
    // Sets exactly the "User ID" and "Password" keys of the connection string, leaving every
    // other key alone.
    void SetLogin(const std::string& userName, const std::string& password) override;
    // Connects when the template asked for it, now that its name and login prompt are read.
    void Loaded() override;

private:
    void HandleBeforeConnect(TObject* sender);
    void HandleAfterDisconnect(TObject* sender);

    bool connectWhenLoaded_ = false;
};

class TpgwADOTable : public TpgwCustomTable {
    LUMETRA_CLASS(TpgwADOTable, TpgwCustomTable)
public:
    explicit TpgwADOTable(TComponent* owner);
    ~TpgwADOTable() override;
    static void RegisterProperties(TClassBuilder<TpgwADOTable>& b);

    TADOTable& Table() const;
    std::string ClassDescription() const override;
    TpgwADODatabase* Database() const { return database_; }
    // None: the default connection (resolved now).
    void SetDatabase(TpgwADODatabase* value);

    std::string GetIndexFieldNames() const override;
    std::string GetIndexName() const override;
    std::string GetTableName() const override;
    void SetIndexFieldNames(const std::string& value) override;
    void SetIndexName(const std::string& value) override;
    void SetTableName(const std::string& value) override;
    void PrepareForRun() override;
    // Database := the first database object of the report.
    void AfterCreateInDesigner() override;

protected:
    void ApplyMasterSource(TDataSource* source) override;
    void ApplyMasterFields(const std::string& fields) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TADOTable* table_; // owned; the source data set
    TpgwADODatabase* database_ = nullptr;
};

class TpgwADOQuery : public TpgwCustomQuery {
    LUMETRA_CLASS(TpgwADOQuery, TpgwCustomQuery)
public:
    explicit TpgwADOQuery(TComponent* owner);
    ~TpgwADOQuery() override;
    static void RegisterProperties(TClassBuilder<TpgwADOQuery>& b);

    TADOQuery& Query() const;
    std::string ClassDescription() const override;
    TpgwADODatabase* Database() const { return database_; }
    void SetDatabase(TpgwADODatabase* value);
    int CommandTimeout() const;
    void SetCommandTimeout(int value);
    TADOLockType LockType() const;
    void SetLockType(TADOLockType value);

    void SetSQL(TStrings* lines) override;
    TStringList* GetSQL() override;
    void UpdateParams() override;
    TwynEngine* CreateQueryBuilderEngine() override;
    void PrepareForRun() override;
    void AfterCreateInDesigner() override;
    // The owned query's ExecSQL with the parameter values it holds.
    int ExecSQL();

protected:
    void HandleSQLChange(TObject* sender) override;
    void ApplyMasterSource(TDataSource* source) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void CopyParamsToParameters();

    TADOQuery* query_; // owned; the source data set
    std::unique_ptr<TStringList> sqlCopy_;
    bool refreshingCopy_ = false;
    TpgwADODatabase* database_ = nullptr;
};

class TpgwEngineADO : public TwynEngine {
    LUMETRA_CLASS(TpgwEngineADO, TwynEngine)
public:
    explicit TpgwEngineADO(TComponent* owner);
    ~TpgwEngineADO() override;

    TADOQuery& Query() const;
    void FillFieldList(const std::string& tableName, TwynFieldList& fields) override;
    void FillTableList(TStrings& list) override;
    TDataSet* ResultSet() override;
    void ApplySQL(const std::string& sql) override;

private:
    TADOQuery* query_; // owned
};

// Every row of the connection's table schema: "schema.name", or "name" for a blank schema. The
// database's own system tables only with systemTables (the query builder's ShowSystemTables).
void ListTableNames(TADOConnection& connection, TStrings& list, bool systemTables = true);
// The name the table list shows: the schema trimmed, a dot and the name, or the name alone
// for a blank schema.
std::string QualifiedTableName(std::string_view schema, std::string_view name);

// Enters the database, table and query in the object registry (images 51 to 53); entered as
// the start-up of module "pgwADOComponents".
void RegisterADOComponentClasses();
void UnregisterADOComponentClasses();
// Script binding of the components above (module "pgwADORTTI"); it stands on "ks_iadortti"
// and "pgwCustomDBRTTI".
void RegisterADOComponentsBinding();
void UnregisterADOComponentsBinding();
