#pragma once
// The ADO classes over the providers: the connection, the data sets (query, table, plain
// command text, the schema rowsets) and commands that return no rows.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/string_list.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/params.h"
#include "platform/data/provider.h"

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };
enum TSchemaInfo { siTables };

const TTypeInfo& TypeInfoConnectMode();
const TTypeInfo& TypeInfoCursorType();
const TTypeInfo& TypeInfoADOLockType();

class TCustomADODataSet;
class TADODataSet;

// Called before connecting when LoginPrompt is set; the handler supplies the user and the
// password that go into the connection string.
using TLoginEvent =
    std::function<void(TObject* sender, std::string& userName, std::string& password)>;

// The login dialog a connection with LoginPrompt shows when it has no OnLogin handler: the
// database's name in, the user name (prefilled from the connection string) and the password
// out; false when the user cancelled. The user interface installs it; without one no login is
// asked and the connection string is used as it stands.
using TLoginDialogHandler =
    std::function<bool(const std::string& databaseName, std::string& userName,
                       std::string& password)>;
void SetLoginDialogHandler(TLoginDialogHandler handler);

class TADOConnection : public TComponent {
    LUMETRA_CLASS(TADOConnection, TComponent)
public:
    explicit TADOConnection(TComponent* owner);
    ~TADOConnection() override;
    static void RegisterProperties(TClassBuilder<TADOConnection>& b);

    const std::string& ConnectionString() const { return connectionString_; }
    // Raises EDatabaseError while connected.
    void SetConnectionString(const std::string& value);
    // The Provider= value of the connection string.
    std::string Provider() const;
    bool Connected() const { return provider_ != nullptr; }
    // Connecting raises EDatabaseError with the database's message and stays disconnected.
    // Disconnecting closes the data sets that use the connection.
    void SetConnected(bool value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    TConnectMode Mode() const { return mode_; }
    void SetMode(TConnectMode value);

    // Runs a statement that returns no rows; the number of rows it changed.
    int Execute(const std::string& sql);
    // Table names (every type but system tables unless asked for).
    void GetTableNames(TStrings& list, bool systemTables = false);
    // The provider's schema rowset into dataSet (siTables: TABLE_CATALOG, TABLE_SCHEMA,
    // TABLE_NAME, TABLE_TYPE), opened.
    void OpenSchema(TSchemaInfo schema, TADODataSet& dataSet);

    // Data sets and commands using this connection (kept in sync by them).
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TCustomADODataSet* DataSets(int index) const {
        return dataSets_.at(static_cast<std::size_t>(index));
    }
    // The open provider; connects first when needed.
    TDbProvider& ActiveProvider();

    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    TLoginEvent OnLogin;

private:
    friend class TCustomADODataSet;
    std::string connectionString_;
    bool loginPrompt_ = true;
    TConnectMode mode_ = cmUnknown;
    std::unique_ptr<TDbProvider> provider_;
    std::vector<TCustomADODataSet*> dataSets_;
};

class TCustomADODataSet : public TDataSet {
    LUMETRA_CLASS(TCustomADODataSet, TDataSet)
public:
    explicit TCustomADODataSet(TComponent* owner);
    ~TCustomADODataSet() override;
    static void RegisterProperties(TClassBuilder<TCustomADODataSet>& b);

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* value);
    // Kept for stored forms: the data sets here are all static cursors (result_set.h), so
    // the cursor type changes nothing.
    TCursorType CursorType() const { return cursorType_; }
    void SetCursorType(TCursorType value) { cursorType_ = value; }
    TADOLockType LockType() const { return lockType_; }
    void SetLockType(TADOLockType value) { lockType_ = value; }
    int CommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(int value) { commandTimeout_ = value; }
    TParameters* Parameters() { return &parameters_; }
    // Rows the open reads before it shows them (0: as many as the provider reads at first).
    // A list that shows a screenful sets it low: a larger result is then counted and the rest
    // read as the rows are reached, rather than read up front.
    int FirstRows() const { return firstRows_; }
    void SetFirstRows(int value) { firstRows_ = std::max(0, value); }
    // The ADO sort text: "field [ASC|DESC], ..." (names may be bracketed). The open data set
    // shows its rows in that order at once (nulls first, ties in source order); empty restores
    // the source order. An unknown field or a bad word raises EDatabaseError and keeps the
    // order it had.
    const std::string& Sort() const { return sort_; }
    void SetSort(const std::string& value);

protected:
    // The statement the data set runs, with ":name" markers.
    virtual std::string CommandSQL() const = 0;
    TDbResultSet OpenResult() override;
    std::vector<TDbColumn> DescribeColumns() override;
    void Notification(TComponent* component, TOperation operation) override;
    // The statement with "?" markers and the parameter values in marker order.
    std::string PrepareCommand(std::vector<Variant>& values) const;
    TDbProvider& Provider();
    // Runs one of the data set's statements under its CommandTimeout; the connection's other
    // statements keep no limit.
    template <class F> auto Timed(TDbProvider& provider, F&& run) {
        struct Reset {
            TDbProvider& p;
            ~Reset() { p.SetCommandTimeout(0); }
        } reset{provider};
        provider.SetCommandTimeout(commandTimeout_);
        return run();
    }

    // The master whose current row feeds this data set; when the master opens, scrolls or
    // changes, an open data set runs its command again.
    TDataSource* MasterLink() const { return master_; }
    void SetMasterLink(TDataSource* source);
    // The master's value of a field, Null when there is no master or it is closed. An open
    // master without that field raises EDatabaseError: a pair that names no field would
    // otherwise quietly give no rows.
    Variant MasterValue(std::string_view fieldName) const;
    // A parameter value the data set supplies itself (unbound parameters only): true when it
    // knows the name.
    virtual bool MasterParam(const std::string& name, Variant& value) const;

    // Rows go back to the one table a plain select reads (ado_editing.cpp), keyed by its
    // primary key or its row id.
    bool CanWriteRows(std::string& reason) const override;
    void WriteRow(TRowChange change, const std::vector<Variant>& oldValues,
                  std::vector<Variant>& values) override;
    int HiddenColumns() const override;
    bool HasRowOrder() const override;
    void OrderRows(std::vector<int>& rows) const override;
    // Runs the statement, with the columns that identify rows added when they can be written.
    TDbResultSet QueryForWriting(const std::string& sql, const std::vector<Variant>& values);
    // Forgets how the last result was written back (a result made without a statement).
    void ForgetWritePlan();

private:
    friend class TADOConnection;
    struct TWritePlan;
    struct TSortKey {
        int Column;
        bool Descending;
    };
    void MasterChanged(TDataEvent event);
    std::vector<TSortKey> ParseSort(const std::string& text) const;

    TDataSource* master_ = nullptr;
    int masterLinkId_ = 0;
    TADOConnection* connection_ = nullptr;
    TCursorType cursorType_ = ctKeyset;
    TADOLockType lockType_ = ltOptimistic;
    int commandTimeout_ = 30;
    int firstRows_ = 0;
    TParameters parameters_;
    std::string sort_;
    std::shared_ptr<TWritePlan> writePlan_; // set at open; null when rows cannot go back
};

class TADOQuery : public TCustomADODataSet {
    LUMETRA_CLASS(TADOQuery, TCustomADODataSet)
public:
    explicit TADOQuery(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TADOQuery>& b);

    // Changing the lines closes the query and rebuilds Parameters (when ParamCheck is set).
    TStringList& SQL() { return sql_; }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool value) { paramCheck_ = value; }
    // Runs the SQL as a statement without rows; the number of rows changed.
    int ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    // The master: parameters without a value take its fields of the same name.
    TDataSource* DataSource() const { return MasterLink(); }
    void SetDataSource(TDataSource* value) { SetMasterLink(value); }

protected:
    std::string CommandSQL() const override;
    bool MasterParam(const std::string& name, Variant& value) const override;

private:
    TStringList sql_;
    bool paramCheck_ = true;
    int rowsAffected_ = -1;
};

class TADOTable : public TCustomADODataSet {
    LUMETRA_CLASS(TADOTable, TCustomADODataSet)
public:
    explicit TADOTable(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TADOTable>& b);

    const std::string& TableName() const { return tableName_; }
    void SetTableName(const std::string& value);
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(const std::string& value) { indexName_ = value; }
    // "a;b": the rows come ordered by these fields.
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& value);
    // Master-detail: the rows whose IndexFieldNames equal the master's MasterFields ("a;b",
    // pair by pair) on the master's current row.
    TDataSource* MasterSource() const { return MasterLink(); }
    void SetMasterSource(TDataSource* value) { SetMasterLink(value); }
    const std::string& MasterFields() const { return masterFields_; }
    void SetMasterFields(const std::string& value);

protected:
    std::string CommandSQL() const override;
    bool MasterParam(const std::string& name, Variant& value) const override;

private:
    std::string masterFields_;
    std::string tableName_;
    std::string indexName_;
    std::string indexFieldNames_;
};

// A stored procedure or function of the database, called through ODBC's call syntax with
// the parameters in order (output parameters and the result take the values of the first
// row returned). Providers without stored procedures raise EDatabaseError naming themselves.
class TADOStoredProc : public TCustomADODataSet {
    LUMETRA_CLASS(TADOStoredProc, TCustomADODataSet)
public:
    explicit TADOStoredProc(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TADOStoredProc>& b);

    const std::string& ProcedureName() const { return procedureName_; }
    void SetProcedureName(const std::string& value);
    // Runs the procedure without opening the data set.
    void ExecProc();

protected:
    std::string CommandSQL() const override;
    TDbResultSet OpenResult() override;
    std::vector<TDbColumn> DescribeColumns() override;

private:
    // Calls the procedure with the input parameters' values; its rows.
    TDbResultSet Call();
    std::string procedureName_;
};

// A data set over command text; also the target of TADOConnection::OpenSchema.
class TADODataSet : public TCustomADODataSet {
    LUMETRA_CLASS(TADODataSet, TCustomADODataSet)
public:
    explicit TADODataSet(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TADODataSet>& b);

    const std::string& CommandText() const { return commandText_; }
    void SetCommandText(const std::string& value);

protected:
    std::string CommandSQL() const override { return commandText_; }
    TDbResultSet OpenResult() override;

private:
    friend class TADOConnection;
    std::string commandText_;
    std::unique_ptr<TDbResultSet> preset_;
};

class TADOCommand : public TComponent {
    LUMETRA_CLASS(TADOCommand, TComponent)
public:
    explicit TADOCommand(TComponent* owner);
    ~TADOCommand() override;
    static void RegisterProperties(TClassBuilder<TADOCommand>& b);

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* value);
    const std::string& CommandText() const { return commandText_; }
    void SetCommandText(const std::string& value);
    TParameters* Parameters() { return &parameters_; }
    // Runs the command; the number of rows it changed.
    int Execute();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TADOConnection* connection_ = nullptr;
    std::string commandText_;
    TParameters parameters_;
};
