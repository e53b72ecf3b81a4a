#pragma once
// Method arguments as the control and graphics bindings read them.

#include "script/program.h"

inline int IntArg(TksMethodHelper& caller, int index) {
    return caller.Params(index).AsInteger();
}
