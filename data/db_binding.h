#pragma once
// Script binding of the class library's data sets, fields, field definitions and parameters
// (module "ks_idbrtti") and of its ADO classes (module "ks_iadortti"), with the bridges of the
// data-set and field events. Bookmarks reach scripts as row numbers in integer values, never as
// pointers, so a forged or stale one is refused by the data set itself.

#include <string>

#include "platform/core/variant.h"
#include "script/runtime.h"

class TClassInfo;

// A method argument as text: names, file names and SQL reach the bindings this way.
inline std::string TextArg(TksMethodHelper& caller, int index) {
    return VarToStr(caller.Params(index));
}

// Before/After events, OnCalcFields, OnNewRecord: the procedure receives the data set.
LUMETRA_KS_BRIDGE(TksDatasetNotifyEvent);
// OnFilterRecord: the data set and Accept, which the host takes back.
LUMETRA_KS_BRIDGE(TksFilterRecordEvent);
// OnGetText: the field, Text and DisplayText; the host takes Text back.
LUMETRA_KS_BRIDGE(TksFieldGetTextEvent);

// The script classes of the data layer's objects that are not persistent.
const TClassInfo& TFieldsScriptClass();
const TClassInfo& TFieldDefsScriptClass();
const TClassInfo& TFieldDefScriptClass();

// Add the modules to the host module list (once) and, for ks_idbrtti, the resolver that names
// the script classes above; the ADO module's classes descend from the data-set module's.
void RegisterDbBindings();
void UnregisterDbBindings();
void RegisterAdoBindings();
void UnregisterAdoBindings();
