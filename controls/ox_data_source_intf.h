#pragma once
// Data connectors: let a control show and edit one field of an abstract data source without
// knowing the data-access layer. A connector stays inactive until a source that accepts
// connectors is assigned; nothing in the program assigns one today, so every notification the
// controls send is a no-op until a source is added.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/persistent.h"

class TOxDataConnector;

// A field object handed out by a data source; the source owns it.
class IOxDataField {
public:
    virtual ~IOxDataField() = default;
};

// The registration side of a data source that accepts connectors.
class IOxDataSourceRegistration {
public:
    virtual ~IOxDataSourceRegistration() = default;
    virtual void RegisterConnector(TOxDataConnector* connector) = 0;
    virtual void UnregisterConnector(TOxDataConnector* connector) = 0;
};

// What a connector needs of a data source.
class IOxDataSource {
public:
    virtual ~IOxDataSource() = default;
    // The registration interface, or null when the source takes no connectors (then a connector
    // does not keep it).
    virtual IOxDataSourceRegistration* Registration() { return nullptr; }
    // Begins editing the current record.
    virtual void Edit() = 0;
    virtual bool DataSetConnected() const = 0;
    // Null when the source has no such field.
    virtual IOxDataField* FieldByName(const std::string& name) = 0;
    virtual bool CanModify(IOxDataField* field) const = 0;
    virtual std::string FieldText(IOxDataField* field) const = 0;
    virtual void SetFieldText(IOxDataField* field, const std::string& text) = 0;
};

// Messages a source sends to its connectors (and a connector to itself).
enum TOxDataConnectorMessage : int {
    oxdcActiveChanged = 100,
    oxdcRecordChanged = 101,
    oxdcUpdateData = 102,
    oxdcLayoutChanged = 103,
};

// One field a connector is bound to: its name, the source, and the field the source returned.
class TOxDataConnectorField {
public:
    explicit TOxDataConnectorField(std::shared_ptr<IOxDataSource> source = nullptr)
        : source_(std::move(source)) {}

    const std::string& FieldName() const { return name_; }
    // Looks the field up again when the name changed.
    void SetFieldName(const std::string& name);
    const std::shared_ptr<IOxDataSource>& DataSource() const { return source_; }
    void SetDataSource(std::shared_ptr<IOxDataSource> source);
    // The field when it is valid (a field with a source but none found looks itself up again).
    IOxDataField* Field();
    bool IsValid() { return Field() != nullptr; }
    // Looks the field up when a data set is connected, else has none.
    void Refresh();

private:
    std::string name_;
    std::shared_ptr<IOxDataSource> source_;
    IOxDataField* field_ = nullptr;
};

class TOxDataConnector : public TPersistent {
    LUMETRA_CLASS(TOxDataConnector, TPersistent)
public:
    TOxDataConnector() = default;
    ~TOxDataConnector() override;

    const std::shared_ptr<IOxDataSource>& DataSource() const { return source_; }
    // A source without the registration interface is dropped again.
    void SetDataSource(std::shared_ptr<IOxDataSource> value);
    // Messages are passed on to the master connector after this one handled them.
    TOxDataConnector* Master() const { return master_; }
    void SetMaster(TOxDataConnector* value) { master_ = value; }

    bool SourceActive() const { return sourceActive_; }
    bool Modified() const { return modified_; }
    bool Locked() const { return lockCount_ > 0; }
    bool DataSetConnected() const { return source_ && source_->DataSetConnected(); }

    // The control's text changed.
    void Modify();
    // The control is left: a modified value is written back.
    void StoreRecord();
    // Escape: the record's values are shown again.
    void Reset();
    // Starts editing the record when allowed.
    void Edit();

    // Dispatch of the connector messages (oxdc*); unknown numbers are only passed on.
    virtual void Notify(int message);

    void Assign(const TPersistent* source) override;

protected:
    virtual void SourceAttached();
    virtual void SourceDetached();
    virtual void ActiveStateChanged();
    virtual void CurrentRecordChanged() {}
    virtual void WriteBackData() {}
    virtual void FieldLayoutChanged();
    virtual bool EditAllowed();

    std::vector<std::unique_ptr<TOxDataConnectorField>>& Fields() { return fields_; }

    // Holds the record-change lock for a scope.
    class TLock {
    public:
        explicit TLock(TOxDataConnector& c) : c_(c) { ++c_.lockCount_; }
        ~TLock() { --c_.lockCount_; }
        TLock(const TLock&) = delete;
        TLock& operator=(const TLock&) = delete;

    private:
        TOxDataConnector& c_;
    };

private:
    std::shared_ptr<IOxDataSource> source_;
    TOxDataConnector* master_ = nullptr;
    std::vector<std::unique_ptr<TOxDataConnectorField>> fields_;
    bool sourceActive_ = false;
    bool modified_ = false;
    int lockCount_ = 0;
};

class TOxFieldDataConnector : public TOxDataConnector {
    LUMETRA_CLASS(TOxFieldDataConnector, TOxDataConnector)
public:
    TOxFieldDataConnector() = default;
    static void RegisterProperties(TClassBuilder<TOxFieldDataConnector>& b);

    const std::string& DataField() const { return field_.FieldName(); }
    void SetDataField(const std::string& value);
    TOxDataConnectorField& Field() { return field_; }

    void Notify(int message) override;
    void Assign(const TPersistent* source) override;

protected:
    void SourceAttached() override;
    void SourceDetached() override;
    bool EditAllowed() override;
    virtual void RefreshFieldLinks();

private:
    TOxDataConnectorField field_;
};
