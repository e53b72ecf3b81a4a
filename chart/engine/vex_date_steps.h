#pragma once
// Calendar snapping and stepping of date-time values for date-time axis labels and the
// functions that walk date periods. Step indexes are those of the axis's date step table.

#include "platform/core/date_time.h"

// Indexes of the date step table that the calendar routines treat specially.
inline constexpr int dsOneDay = 16;
inline constexpr int dsTwoDays = 17;
inline constexpr int dsThreeDays = 18;
inline constexpr int dsOneWeek = 19;
inline constexpr int dsHalfMonth = 20;
inline constexpr int dsOneMonth = 21;
inline constexpr int dsTwoMonths = 22;
inline constexpr int dsThreeMonths = 23;
inline constexpr int dsFourMonths = 24;
inline constexpr int dsSixMonths = 25;
inline constexpr int dsOneYear = 26;

// The date moved back onto the step's grid: half months to the 1st or 15th, months to the 1st,
// years to 1 January, days, 2 and 3 days to whole multiples, weeks to Mondays. A date of 0 and
// other steps come back unchanged.
TDateTime SnapDateToStep(int stepIndex, TDateTime date);

// Moves date by step days, up when increase. With exact and a step of half a month or longer
// (indexes 20 to 26) it moves by the calendar instead and drops the time of day: months to the
// 1st of the next (or previous) step month, half months between the 1st and the 15th, years by
// whole years until at least step days lie between (29 February goes to 28 February in a year
// without it). Raises EConvertError when a year step leaves the years 1 to 9999.
void AdvanceDateByStep(bool exact, bool increase, TDateTime& date, int stepIndex, double step);
