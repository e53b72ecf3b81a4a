#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"

namespace {

bool TakesInput(TParamType type) {
    return type == ptInput || type == ptInputOutput || type == ptUnknown;
}

bool TakesOutput(TParamType type) {
    return type == ptOutput || type == ptInputOutput || type == ptResult;
}

} // namespace

void TADOStoredProc::RegisterProperties(TClassBuilder<TADOStoredProc>& b) {
    b.Add("ProcedureName", &TADOStoredProc::ProcedureName, &TADOStoredProc::SetProcedureName);
}

TADOStoredProc::TADOStoredProc(TComponent* owner) : TCustomADODataSet(owner) {}

void TADOStoredProc::SetProcedureName(const std::string& value) {
    if (value == procedureName_) return;
    // The rows of the old procedure would no longer describe this one.
    Close();
    procedureName_ = value;
    InvalidateFieldDefs();
}

std::string TADOStoredProc::CommandSQL() const {
    std::string marks;
    TParameters* params = const_cast<TADOStoredProc*>(this)->Parameters();
    for (int i = 0; i < params->Count(); ++i)
        if (TakesInput(params->Items(i)->ParamType())) marks += marks.empty() ? "?" : ", ?";
    return "{call " + procedureName_ + "(" + marks + ")}";
}

TDbResultSet TADOStoredProc::Call() {
    if (Trim(procedureName_).empty())
        throw EDatabaseError((Name().empty() ? "" : Name() + ": ") +
                             "Missing ProcedureName property");
    std::vector<Variant> args;
    for (int i = 0; i < Parameters()->Count(); ++i) {
        const TParameter* p = Parameters()->Items(i);
        if (TakesInput(p->ParamType()))
            args.push_back(p->Value().IsEmpty() ? Variant::Null() : p->Value());
    }
    TDbProvider& provider = Provider();
    return Timed(provider, [&] { return provider.CallProcedure(procedureName_, args); });
}

void TADOStoredProc::ExecProc() {
    TDbResultSet result = Call();
    if (result.RowCount() == 0 && result.More) result.More->Fetch(result, 1);
    // Output parameters and the result take the first row's columns in order; a call that
    // gave no row leaves them null rather than holding values of an earlier call.
    int column = 0;
    for (int i = 0; i < Parameters()->Count(); ++i) {
        TParameter* p = Parameters()->Items(i);
        if (!TakesOutput(p->ParamType())) continue;
        const bool has = result.RowCount() > 0 && column < result.ColumnCount();
        p->SetValue(has ? result.At(0, column) : Variant::Null());
        ++column;
    }
}

TDbResultSet TADOStoredProc::OpenResult() {
    return Call();
}

std::vector<TDbColumn> TADOStoredProc::DescribeColumns() {
    return Call().Columns;
}
