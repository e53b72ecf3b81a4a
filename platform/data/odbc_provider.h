#pragma once
// The ODBC provider (unixODBC): DSN=, Driver= and MSDASQL connection strings, so an archive
// can live on a database server.

#include <string>

#include "platform/data/provider.h"

class TOdbcProvider : public TDbProvider {
public:
    // connectionString goes to the driver manager as it is (without Provider=).
    explicit TOdbcProvider(const std::string& connectionString);
    ~TOdbcProvider() override;

    TDbResultSet Query(const std::string& sql, const std::vector<Variant>& params) override;
    std::vector<TDbColumn> Describe(const std::string& sql,
                                    const std::vector<Variant>& params) override;
    int Execute(const std::string& sql, const std::vector<Variant>& params) override;
    int ExecuteBinary(const std::string& sql, const std::vector<Variant>& params,
                      const std::vector<bool>& binary) override;
    std::vector<TDbTableInfo> Tables() override;
    // The driver's query timeout: the server's own error when it expires.
    void SetCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    std::string Name() const override { return "ODBC"; }
    // ODBC's escape "{call name(?, ...)}": the driver maps it to its own call syntax.
    TDbResultSet CallProcedure(const std::string& name, const std::vector<Variant>& args) override;
    bool ReadOnly(std::string& reason) const override;
    std::vector<std::string> PrimaryKey(const std::string& schema,
                                        const std::string& table) override;
    Variant LastInsertId() override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

private:
    // The driver's SQLGetInfo text for an information type.
    std::string InfoText(unsigned short type) const;
    void EndTransaction(bool commit);
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
    int commandTimeout_ = 0;
};
