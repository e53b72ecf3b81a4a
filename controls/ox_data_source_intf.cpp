#include "controls/ox_data_source_intf.h"

#include <exception>

#include "platform/core/properties.h"

// ---- TOxDataConnectorField ---------------------------------------------------------------------

void TOxDataConnectorField::SetFieldName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    Refresh();
}

void TOxDataConnectorField::SetDataSource(std::shared_ptr<IOxDataSource> source) {
    source_ = std::move(source);
    field_ = nullptr;
}

void TOxDataConnectorField::Refresh() {
    field_ = (source_ && source_->DataSetConnected() && !name_.empty())
                 ? source_->FieldByName(name_)
                 : nullptr;
}

IOxDataField* TOxDataConnectorField::Field() {
    if (source_ && !field_) Refresh();
    return field_;
}

// ---- TOxDataConnector --------------------------------------------------------------------------

TOxDataConnector::~TOxDataConnector() {
    if (!source_) return;
    if (IOxDataSourceRegistration* reg = source_->Registration()) {
        try {
            reg->UnregisterConnector(this);
        } catch (...) {
            // A destructor must not throw; the source forgets a dead connector on its own.
        }
    }
}

void TOxDataConnector::SetDataSource(std::shared_ptr<IOxDataSource> value) {
    if (value == source_) return;
    // Whatever fails while leaving the old source, the new one is still taken (or dropped).
    auto attach = [this, &value] {
        source_ = std::move(value);
        if (!source_) return;
        IOxDataSourceRegistration* reg = source_->Registration();
        if (!reg) {
            source_.reset();
            return;
        }
        reg->RegisterConnector(this);
        SourceAttached();
    };
    try {
        if (source_)
            if (IOxDataSourceRegistration* reg = source_->Registration())
                reg->UnregisterConnector(this);
        source_.reset();
        SourceDetached();
    } catch (...) {
        source_.reset();
        attach();
        throw;
    }
    attach();
}

void TOxDataConnector::SourceAttached() {
    modified_ = false;
    sourceActive_ = true;
    Notify(oxdcActiveChanged);
}

void TOxDataConnector::SourceDetached() {
    Notify(oxdcActiveChanged);
    sourceActive_ = false;
    modified_ = false;
    fields_.clear();
}

void TOxDataConnector::ActiveStateChanged() {
    Notify(oxdcRecordChanged);
}

void TOxDataConnector::FieldLayoutChanged() {
    Notify(oxdcRecordChanged);
}

bool TOxDataConnector::EditAllowed() {
    return sourceActive_ && source_ != nullptr;
}

void TOxDataConnector::Notify(int message) {
    switch (message) {
    case oxdcActiveChanged:
        if (!Locked()) {
            ActiveStateChanged();
            modified_ = false;
        }
        break;
    case oxdcRecordChanged:
        if (!Locked()) {
            {
                TLock lock(*this);
                CurrentRecordChanged();
            }
            modified_ = false;
        }
        break;
    case oxdcUpdateData:
        if (sourceActive_) {
            {
                TLock lock(*this);
                WriteBackData();
            }
            modified_ = false;
        }
        break;
    case oxdcLayoutChanged:
        fields_.clear();
        if (!Locked()) {
            FieldLayoutChanged();
            modified_ = false;
        }
        break;
    default:
        break;
    }
    if (master_) master_->Notify(message);
}

void TOxDataConnector::Edit() {
    if (!EditAllowed() || Locked()) return;
    TLock lock(*this);
    source_->Edit();
}

void TOxDataConnector::Modify() {
    if (!sourceActive_ || Locked()) return;
    Edit();
    modified_ = true;
}

void TOxDataConnector::StoreRecord() {
    if (!DataSetConnected() || !modified_ || !sourceActive_) return;
    {
        TLock lock(*this);
        WriteBackData();
    }
    modified_ = false;
}

void TOxDataConnector::Reset() {
    if (!DataSetConnected() || !sourceActive_) return;
    // The record is re-read as if no source were active, so the control takes the stored value
    // without marking itself modified.
    sourceActive_ = false;
    try {
        Notify(oxdcRecordChanged);
    } catch (...) {
        sourceActive_ = true;
        throw;
    }
    sourceActive_ = true;
    modified_ = false;
}

void TOxDataConnector::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TOxDataConnector*>(source)) {
        SetDataSource(other->DataSource());
        return;
    }
    inherited::Assign(source);
}

// ---- TOxFieldDataConnector ---------------------------------------------------------------------

void TOxFieldDataConnector::RegisterProperties(TClassBuilder<TOxFieldDataConnector>& b) {
    b.Add(
        "DataField", [](TOxFieldDataConnector& c) { return c.DataField(); },
        [](TOxFieldDataConnector& c, const std::string& v) { c.SetDataField(v); });
}

void TOxFieldDataConnector::SetDataField(const std::string& value) {
    field_.SetFieldName(value);
    Notify(oxdcRecordChanged);
}

void TOxFieldDataConnector::RefreshFieldLinks() {
    field_.SetDataSource(DataSource());
    field_.Refresh();
}

void TOxFieldDataConnector::SourceAttached() {
    RefreshFieldLinks();
    inherited::SourceAttached();
}

void TOxFieldDataConnector::SourceDetached() {
    RefreshFieldLinks();
    inherited::SourceDetached();
}

void TOxFieldDataConnector::Notify(int message) {
    // The source's field objects may be gone after a layout change.
    if (message == oxdcLayoutChanged) RefreshFieldLinks();
    inherited::Notify(message);
}

bool TOxFieldDataConnector::EditAllowed() {
    if (!inherited::EditAllowed()) return false;
    IOxDataField* field = field_.Field();
    return field && DataSource()->CanModify(field);
}

void TOxFieldDataConnector::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* other = dynamic_cast<const TOxFieldDataConnector*>(source))
        SetDataField(other->DataField());
}
