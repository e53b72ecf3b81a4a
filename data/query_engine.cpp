#include "data/query_engine.h"

#include "platform/core/exception.h"
#include "platform/core/properties.h"

namespace {

[[noreturn]] void abstractError() {
    throw EAbstractError("Abstract Error");
}

} // namespace

void TwynField::RegisterProperties(TClassBuilder<TwynField>& b) {
    b.Add("Name", TypeInfoString(), &TwynField::Name, &TwynField::SetName);
    b.Add("FieldType", &TwynField::FieldType, &TwynField::SetFieldType).Default(0);
}

std::string TwynField::QuotedName() const {
    if (name_.find_first_of(" /") == std::string::npos) return name_;
    return '"' + name_ + '"';
}

TwynFieldList::TwynFieldList(TPersistent* owner) : TCollection(TwynField::StaticClass(), owner) {}

TwynField* TwynFieldList::AddField(const std::string& name, int fieldType) {
    auto* field = static_cast<TwynField*>(Add());
    field->SetName(name);
    field->SetFieldType(fieldType);
    return field;
}

void TwynEngine::RegisterProperties(TClassBuilder<TwynEngine>& b) {
    b.Add("ShowSystemTables", &TwynEngine::ShowSystemTables, &TwynEngine::SetShowSystemTables)
        .Default(0);
}

void TwynEngine::FillFieldList(const std::string&, TwynFieldList&) {
    abstractError();
}

void TwynEngine::FillTableList(TStrings&) {
    abstractError();
}

TDataSet* TwynEngine::ResultSet() {
    abstractError();
}

void TwynEngine::ApplySQL(const std::string&) {
    abstractError();
}
