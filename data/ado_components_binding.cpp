// Script binding of the report's ADO components: module "pgwADORTTI". Their ancestors come
// from "pgwCustomDBRTTI", the ADO classes they hand out from "ks_iadortti".
#include <memory>
#include <string>

#include "data/ado_components.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/script.h"

namespace {

constexpr const char* kAdoComponentsModuleName = "pgwADORTTI";

class TAdoComponentsFunctions : public TksRTTIModule {
public:
    explicit TAdoComponentsFunctions(TksScript* script);

private:
    Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                       TksMethodHelper& caller);
    Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
};

TAdoComponentsFunctions::TAdoComponentsFunctions(TksScript* script) : TksRTTIModule(script) {
    TksScript& s = *script;
    const TksMethodCallback call = ksMethodCallback(this, &TAdoComponentsFunctions::CallMethod);
    const TksPropertyGetter get = ksPropertyGetter(this, &TAdoComponentsFunctions::GetProp);

    s.AddEnum("TADOLockType",
              "ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic");
    if (TksClassVariable* c = s.AddClass(TpgwADODatabase::StaticClass(), "TpgwCustomDatabase"))
        c->AddProperty("Database", "TADOConnection", get);
    if (TksClassVariable* c = s.AddClass(TpgwADOTable::StaticClass(), "TpgwCustomTable"))
        c->AddProperty("Table", "TADOTable", get);
    if (TksClassVariable* c = s.AddClass(TpgwADOQuery::StaticClass(), "TpgwCustomQuery")) {
        c->AddMember("procedure ExecSQL", call);
        c->AddProperty("Query", "TADOQuery", get);
    }
}

Variant TAdoComponentsFunctions::CallMethod(TObject* instance, const TClassInfo* cls,
                                            const std::string& name, TksMethodHelper&) {
    // The parameter values the owned query holds: the report's are copied only when it opens.
    if (cls == &TpgwADOQuery::StaticClass() && name == "EXECSQL")
        ksAs<TpgwADOQuery>(instance).ExecSQL();
    return Variant();
}

Variant TAdoComponentsFunctions::GetProp(TObject* instance, const TClassInfo* cls,
                                         const std::string& name) {
    if (cls == &TpgwADODatabase::StaticClass() && name == "DATABASE")
        return ksObjectToValue(&ksAs<TpgwADODatabase>(instance).Database());
    if (cls == &TpgwADOTable::StaticClass() && name == "TABLE")
        return ksObjectToValue(&ksAs<TpgwADOTable>(instance).Table());
    if (cls == &TpgwADOQuery::StaticClass() && name == "QUERY")
        return ksObjectToValue(&ksAs<TpgwADOQuery>(instance).Query());
    return Variant();
}

} // namespace

void RegisterADOComponentsBinding() {
    ksRegisterHostModule(kAdoComponentsModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TAdoComponentsFunctions(script));
    });
}

void UnregisterADOComponentsBinding() {
    ksUnregisterHostModule(kAdoComponentsModuleName);
}
