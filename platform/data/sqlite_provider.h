#pragma once
// The SQLite provider: a SQLite file, read and written directly. With the Jet dialect on, the
// statements are translated first (jet_sql.h) and the Jet functions are available.

#include <string>
#include <utility>
#include <vector>

#include "platform/data/provider.h"

struct sqlite3;
class TSqliteCursor;

class TSqliteProvider : public TDbProvider {
public:
    // create: make the file when it is missing; otherwise a missing file is an error.
    TSqliteProvider(const std::string& path, bool readOnly, bool jetDialect, bool create);
    ~TSqliteProvider() override;

    TDbResultSet Query(const std::string& sql, const std::vector<Variant>& params) override;
    TDbResultSet QueryFirstRows(const std::string& sql, const std::vector<Variant>& params,
                                int firstRows) override;
    std::vector<TDbColumn> Describe(const std::string& sql,
                                    const std::vector<Variant>& params) override;
    int Execute(const std::string& sql, const std::vector<Variant>& params) override;
    int ExecuteBinary(const std::string& sql, const std::vector<Variant>& params,
                      const std::vector<bool>& binary) override;
    std::vector<TDbTableInfo> Tables() override;
    void SetCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    std::string QuoteName(const std::string& name) const override { return "[" + name + "]"; }
    // Its tables are listed without schema: a point belongs to the name.
    std::string QuoteTableName(const std::string& name) const override { return QuoteName(name); }
    std::string Name() const override { return jet_ ? "Jet" : "SQLite"; }
    bool ReadOnly(std::string& reason) const override;
    // Why the connection is read-only, for the message of a refused change.
    void SetReadOnlyReason(std::string reason) { readOnlyReason_ = std::move(reason); }
    std::vector<std::string> PrimaryKey(const std::string& schema,
                                        const std::string& table) override;
    std::string RowIdColumn(const std::string& schema, const std::string& table) override;
    Variant LastInsertId() override;
    // A savepoint, so a transaction the caller began stays in force around it.
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

    sqlite3* Handle() const { return db_; }

private:
    friend class TSqliteCursor;
    std::string Translate(const std::string& sql) const;
    // Rows of a large result that the data set reads later; -1 when the statement cannot be
    // counted reliably.
    int CountRows(const std::string& sql, const std::vector<Variant>& params);
    // Reads the rest of every open cursor, so a change made on this connection doesn't reach
    // rows of a result opened before it, and no statement outlives the connection.
    void ReadAheadCursors() noexcept;
    // The table's columns: name and place in the primary key (0: not in it); false when the
    // schema has no such table.
    bool TableColumns(const std::string& schema, const std::string& table,
                      std::vector<std::pair<std::string, int>>& columns);
    sqlite3* db_ = nullptr;
    bool jet_;
    bool readOnly_;
    std::string readOnlyReason_;
    std::vector<TSqliteCursor*> cursors_;
    int commandTimeout_ = 0;
};

// Declared column types of SQLite mapped to field types ("VARCHAR(20)" -> ftWideString, 20).
void SqliteDeclaredType(const char* declared, TFieldType& type, int& size);
// Date-time text as this layer stores it: "yyyy-mm-dd hh:nn:ss" (".zzz" when there are
// milliseconds).
std::string DateTimeToSqlText(TDateTime value);
// Reads "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]" (a "T" may separate); false for anything else.
bool SqlTextToDateTime(std::string_view text, TDateTime& value);
