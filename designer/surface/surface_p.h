#pragma once
// Private to the design surface's source files: what more than one of them needs.

#include "platform/core/numbers.h"
#include "platform/ui/ui_types.h"

inline double Round8(double value) {
    return RoundHalfEven(value * 1e8) / 1e8;
}

inline bool ShiftHas(TShiftState shift, TShiftKind k) {
    return (shift & ShiftBit(k)) != 0;
}
