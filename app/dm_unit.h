#pragma once
// The data module: the connection to the exam database, the exam query and its data source.

#include <string>

#include "platform/ui/form.h"

class TADOConnection;
class TADOQuery;
class TDataSource;

class TDM : public TDataModule {
    LUMETRA_CLASS(TDM, TDataModule)
public:
    // Runs DataModuleCreate, which connects to MainUnit().DbFile when the file exists; a
    // failure leaves the connection closed and is kept in OpenError for the main window to
    // tell once it shows.
    explicit TDM(TComponent* owner);
    ~TDM() override;

    // Closes the connection, sets its connection string from the current DbFile and, when that
    // file exists, connects (open) or leaves it closed. Connection errors are raised (and kept in
    // OpenError).
    void Connect(bool open);

    // Why the last Connect could not open the database; "" when it did, or the file was missing.
    const std::string& OpenError() const { return openError_; }

    TADOConnection* Mconnect = nullptr;
    TADOQuery* Mqry = nullptr;
    TDataSource* MDC = nullptr;

private:
    void DataModuleCreate(TObject* sender);
    std::string openError_;
};

// What the user is told when the exam database file cannot be opened: the file, what to do
// about it, and the database's own words last.
std::string DatabaseOpenErrorText(const std::string& dbFile, const std::string& reason);

// What the user is told when the exam database file is not there, and where to choose one.
std::string DatabaseMissingText(const std::string& dbFile);

// The connection string of an exam database file.
std::string ExamConnectionString(const std::string& dbFile);

// The data module of the running program (null before it is created and after it is gone).
extern TDM* DM;

// The text of the exam query's field on its current row; "" without the module or the field.
std::string ExamFieldText(const char* name);
