// Script binding of the ADO connection, parameters and data sets.
#include <memory>
#include <string>

#include "data/db_binding.h"
#include "platform/data/ado.h"
#include "platform/data/params.h"
#include "script/script.h"

namespace {

constexpr const char* kAdoModuleName = "ks_iadortti";

class TAdoFunctions : public TksRTTIModule {
public:
    explicit TAdoFunctions(TksScript* script);

private:
    Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                       TksMethodHelper& caller);
    Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                 const Variant& value);
};

TAdoFunctions::TAdoFunctions(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    const TksMethodCallback call = ksMethodCallback(this, &TAdoFunctions::CallMethod);
    const TksPropertyGetter get = ksPropertyGetter(this, &TAdoFunctions::GetProp);
    const TksPropertySetter set = ksPropertySetter(this, &TAdoFunctions::SetProp);

    s.AddType("TDataType", kvtInt);
    // Sort's type; a script that has it from elsewhere keeps that.
    s.AddType("WideString", kvtString);

    s.AddClass(TADOConnection::StaticClass(), "TComponent");
    s.AddClass(TParameter::StaticClass(), "TCollectionItem");
    if (TksClassVariable* c = s.AddClass(TParameters::StaticClass(), "TCollection")) {
        c->AddMember("function AddParameter: TParameter", call);
        c->AddDefaultIndexedProperty("Items", "Integer", "TParameter", call, true);
    }
    if (TksClassVariable* c = s.AddClass(TCustomADODataSet::StaticClass(), "TDataSet"))
        c->AddProperty("Sort", "WideString", get, set);
    s.AddClass(TADOTable::StaticClass(), "TCustomADODataSet");
    if (TksClassVariable* c = s.AddClass(TADOQuery::StaticClass(), "TCustomADODataSet"))
        c->AddMember("procedure ExecSQL", call);
    if (TksClassVariable* c = s.AddClass(TADOStoredProc::StaticClass(), "TCustomADODataSet"))
        c->AddMember("procedure ExecProc", call);
}

Variant TAdoFunctions::CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                                  TksMethodHelper& caller) {
    if (cls == &TParameters::StaticClass()) {
        auto& p = ksAs<TParameters>(instance);
        if (name == "ADDPARAMETER") return ksObjectToValue(p.AddParameter());
        if (name == "ITEMS.GET") return ksObjectToValue(p.Items(caller.Params(0).AsInteger()));
    } else if (cls == &TADOQuery::StaticClass()) {
        if (name == "EXECSQL") ksAs<TADOQuery>(instance).ExecSQL();
    } else if (cls == &TADOStoredProc::StaticClass()) {
        if (name == "EXECPROC") ksAs<TADOStoredProc>(instance).ExecProc();
    }
    return Variant(0);
}

Variant TAdoFunctions::GetProp(TObject* instance, const TClassInfo* cls, const std::string& name) {
    if (cls == &TCustomADODataSet::StaticClass() && name == "SORT")
        return Variant(ksAs<TCustomADODataSet>(instance).Sort());
    return Variant(0);
}

void TAdoFunctions::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                            const Variant& value) {
    if (cls == &TCustomADODataSet::StaticClass() && name == "SORT")
        ksAs<TCustomADODataSet>(instance).SetSort(VarToStr(value));
}

} // namespace

void RegisterAdoBindings() {
    ksRegisterHostModule(kAdoModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TAdoFunctions(script));
    });
}

void UnregisterAdoBindings() {
    ksUnregisterHostModule(kAdoModuleName);
}
