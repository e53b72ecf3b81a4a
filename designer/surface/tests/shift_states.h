#pragma once
// The held buttons and modifier keys the designer's input tests press with.

#include "platform/ui/ui_types.h"

inline constexpr TShiftState kLeft = ShiftBit(ssLeft);
inline constexpr TShiftState kShift = ShiftBit(ssShift);
inline constexpr TShiftState kCtrl = ShiftBit(ssCtrl);
inline constexpr TShiftState kAlt = ShiftBit(ssAlt);
