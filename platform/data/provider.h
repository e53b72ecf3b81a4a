#pragma once
// The database behind a connection. A provider runs statements with positional "?"
// parameters and lists tables; the connection string chooses which one serves it.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/data/result_set.h"

enum TConnectMode {
    cmUnknown,
    cmRead,
    cmWrite,
    cmReadWrite,
    cmShareDenyRead,
    cmShareDenyWrite,
    cmShareExclusive,
    cmShareDenyNone
};

struct TDbTableInfo {
    std::string Catalog;
    std::string Schema;
    std::string Name;
    std::string Type; // "TABLE", "VIEW", "SYSTEM TABLE"
};

class TDbProvider {
public:
    virtual ~TDbProvider() = default;
    // All rows of a statement that returns rows.
    virtual TDbResultSet Query(const std::string& sql, const std::vector<Variant>& params) = 0;
    // As Query, for a caller that shows the first rows before it needs the others: a result of
    // more than firstRows rows may come with only those read and the rest left in More.
    // Providers that cannot leave rows unread read them all.
    virtual TDbResultSet QueryFirstRows(const std::string& sql, const std::vector<Variant>& params,
                                        int firstRows) {
        (void)firstRows;
        return Query(sql, params);
    }
    // The columns of a statement without reading its rows.
    virtual std::vector<TDbColumn> Describe(const std::string& sql,
                                            const std::vector<Variant>& params) {
        return Query(sql, params).Columns;
    }
    // A statement that returns no rows; the number of rows it changed.
    virtual int Execute(const std::string& sql, const std::vector<Variant>& params) = 0;
    // As Execute, the string parameters flagged in binary going as bytes rather than text.
    virtual int ExecuteBinary(const std::string& sql, const std::vector<Variant>& params,
                              const std::vector<bool>& binary) {
        (void)binary;
        return Execute(sql, params);
    }
    virtual std::vector<TDbTableInfo> Tables() = 0;
    // Statements started from now on give up after this many seconds with "Query timeout
    // expired"; 0 or less: no limit. Providers that cannot stop a statement ignore it.
    virtual void SetCommandTimeout(int seconds) { (void)seconds; }
    // The provider's name in messages ("SQLite", "Jet", "ODBC").
    virtual std::string Name() const = 0;
    // Runs a stored procedure or function with positional arguments; the rows it returns
    // (none for a procedure without a result). Providers without stored procedures raise
    // EDatabaseError naming themselves.
    virtual TDbResultSet CallProcedure(const std::string& name, const std::vector<Variant>& args);
    // Quotes a table or column name for statements the data layer writes.
    virtual std::string QuoteName(const std::string& name) const { return "\"" + name + "\""; }
    // A table name as Tables() lists it: a server's "schema.table" is quoted part by part.
    virtual std::string QuoteTableName(const std::string& name) const;

    // ---- writing rows back
    // Whether the database takes changes; when it does not, reason says why as a sentence.
    virtual bool ReadOnly(std::string& reason) const {
        reason.clear();
        return false;
    }
    // The columns of a table's primary key in key order; empty when it has none or the table
    // is unknown. schema may be empty.
    virtual std::vector<std::string> PrimaryKey(const std::string& schema,
                                                const std::string& table);
    // A column every row of the table has that tells rows apart when the table has no primary
    // key ("rowid"); empty when there is none.
    virtual std::string RowIdColumn(const std::string& schema, const std::string& table);
    // The identity the last insert on this connection assigned; Null when unknown.
    virtual Variant LastInsertId() { return Variant::Null(); }
    // Statements between StartTransaction and Commit take effect together, or not at all after
    // Rollback. Providers that cannot raise EDatabaseError naming themselves.
    virtual void StartTransaction();
    virtual void Commit();
    virtual void Rollback();
};

// Opens the provider that the connection string names (Provider=..., DSN=, Driver=). Raises
// EDatabaseError with the database's own message when it cannot.
std::unique_ptr<TDbProvider> OpenProvider(const std::string& connectionString, TConnectMode mode);
