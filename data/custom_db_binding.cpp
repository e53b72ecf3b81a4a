// Script binding of the data-set adapter and the report's database objects: module
// "pgwCustomDBRTTI". The class library's data classes it names come from "ks_idbrtti".
#include <memory>
#include <string>

#include "data/custom_db.h"
#include "data/db_binding.h"
#include "platform/core/exception.h"
#include "platform/data/data_set.h"
#include "report/data_set.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr const char* kCustomDbModuleName = "pgwCustomDBRTTI";

// A set value as scripts pass it: its bits in an integer, or a set constructor's elements.
TLocateOptions LocateOptionsArg(const Variant& value) {
    unsigned bits = 0;
    if (!value.IsArray()) {
        bits = static_cast<unsigned>(value.AsInteger());
    } else {
        for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
            if (const Variant e = VarArrayGet(value, {i}); !e.IsNull())
                bits |= static_cast<unsigned>(e.AsInteger());
    }
    if (bits > (loCaseInsensitive | loPartialKey))
        throw ERangeError("Locate options out of range: " + std::to_string(bits));
    return bits;
}

// The adapter's source data set, or the error a script can read.
TDataSet& SourceOf(TObject* instance) {
    auto& adapter = ksAs<TpgwDBDataset>(instance);
    if (!adapter.Source())
        throw EInvalidOperation(adapter.Name() + ": the data set has no source data set");
    return *adapter.Source();
}

class TCustomDbFunctions : public TksRTTIModule {
public:
    explicit TCustomDbFunctions(TksScript* script);

private:
    Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                       TksMethodHelper& caller);
    Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                 const Variant& value);
};

TCustomDbFunctions::TCustomDbFunctions(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    const TksMethodCallback call = ksMethodCallback(this, &TCustomDbFunctions::CallMethod);
    const TksPropertyGetter get = ksPropertyGetter(this, &TCustomDbFunctions::GetProp);
    const TksPropertySetter set = ksPropertySetter(this, &TCustomDbFunctions::SetProp);

    if (TksClassVariable* c = s.AddClass(TpgwDBDataset::StaticClass(), "TpgwCustomDBDataSet")) {
        c->AddMember("function Locate(const KeyFields: string; const KeyValues: Variant;"
                     "Options: TLocateOptions): Boolean",
                     call);
        c->AddMember("function IsEmpty: Boolean", call);
        c->AddMember("function RecordCount: Integer", call);
    }
    s.AddClass(TpgwCustomDatabase::StaticClass(), "TpgwComponent");
    if (TksClassVariable* c = s.AddClass(TpgwCustomDataset::StaticClass(), "TpgwDBDataset")) {
        c->AddMember("procedure Last", call);
        c->AddMember("function FieldByName(Name: String): TField", call);
        c->AddProperty("DataSet", "TDataSet", get);
        c->AddProperty("Active", "Boolean", get, set);
        c->AddProperty("Fields", "TFields", get);
    }
    s.AddClass(TpgwCustomTable::StaticClass(), "TpgwCustomDataset");
    if (TksClassVariable* c = s.AddClass(TpgwParamItem::StaticClass(), "TCollectionItem"))
        c->AddProperty("Value", "Variant", get, set);
    if (TksClassVariable* c = s.AddClass(TpgwParams::StaticClass(), "TCollection")) {
        c->AddMember("function IndexOf(Name: String): Integer", call);
        c->AddDefaultIndexedProperty("Items", "Integer", "TpgwParamItem", call, true);
    }
    if (TksClassVariable* c = s.AddClass(TpgwCustomQuery::StaticClass(), "TpgwCustomDataset"))
        c->AddMember("function ParamByName(Name: string): TpgwParamItem", call);
    if (TksClassVariable* c =
            s.AddClass(TpgwDBLookupComboBox::StaticClass(), "TpgwDialogControl")) {
        c->AddProperty("KeyValue", "Variant", get, set);
        c->AddProperty("Text", "String", get);
    }
}

Variant TCustomDbFunctions::CallMethod(TObject* instance, const TClassInfo* cls,
                                       const std::string& name, TksMethodHelper& caller) {
    if (cls == &TpgwDBDataset::StaticClass()) {
        if (name == "LOCATE")
            return Variant(SourceOf(instance).Locate(TextArg(caller, 0), caller.Params(1),
                                                     LocateOptionsArg(caller.Params(2))));
        if (name == "ISEMPTY") return Variant(SourceOf(instance).IsEmpty());
        if (name == "RECORDCOUNT") return Variant(SourceOf(instance).RecordCount());
    } else if (cls == &TpgwCustomDataset::StaticClass()) {
        if (name == "LAST") SourceOf(instance).Last();
        if (name == "FIELDBYNAME")
            return ksObjectToValue(SourceOf(instance).FieldByName(TextArg(caller, 0)));
    } else if (cls == &TpgwParams::StaticClass()) {
        auto& params = ksAs<TpgwParams>(instance);
        if (name == "INDEXOF") return Variant(params.IndexOf(TextArg(caller, 0)));
        if (name == "ITEMS.GET") {
            const int index = caller.Params(0).AsInteger();
            if (index < 0 || index >= params.Count())
                throw EListError("List index out of bounds (" + std::to_string(index) + ")");
            return ksObjectToValue(params.GetItems(index));
        }
    } else if (cls == &TpgwCustomQuery::StaticClass()) {
        if (name == "PARAMBYNAME")
            return ksObjectToValue(ksAs<TpgwCustomQuery>(instance).ParamByName(TextArg(caller, 0)));
    }
    return Variant();
}

Variant TCustomDbFunctions::GetProp(TObject* instance, const TClassInfo* cls,
                                    const std::string& name) {
    if (cls == &TpgwCustomDataset::StaticClass()) {
        auto& dataSet = ksAs<TpgwCustomDataset>(instance);
        if (name == "DATASET") return ksObjectToValue(dataSet.DataSet());
        if (name == "ACTIVE") return Variant(dataSet.Active());
        if (name == "FIELDS") return ksObjectToValue(&SourceOf(instance).Fields());
    } else if (cls == &TpgwParamItem::StaticClass()) {
        if (name == "VALUE") return ksAs<TpgwParamItem>(instance).Value();
    } else if (cls == &TpgwDBLookupComboBox::StaticClass()) {
        auto& combo = ksAs<TpgwDBLookupComboBox>(instance);
        if (name == "KEYVALUE") return combo.KeyValue();
        if (name == "TEXT") return Variant(combo.Text());
    }
    return Variant();
}

void TCustomDbFunctions::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                                 const Variant& value) {
    if (cls == &TpgwCustomDataset::StaticClass()) {
        if (name == "ACTIVE") ksAs<TpgwCustomDataset>(instance).SetActive(value.AsBool());
    } else if (cls == &TpgwParamItem::StaticClass()) {
        if (name == "VALUE") ksAs<TpgwParamItem>(instance).SetValue(value);
    } else if (cls == &TpgwDBLookupComboBox::StaticClass()) {
        if (name == "KEYVALUE") ksAs<TpgwDBLookupComboBox>(instance).SetKeyValue(value);
    }
}

} // namespace

void RegisterCustomDBBinding() {
    ksRegisterHostModule(kCustomDbModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TCustomDbFunctions(script));
    });
}

void UnregisterCustomDBBinding() {
    ksUnregisterHostModule(kCustomDbModuleName);
}
