#pragma once
// The toolbar library's message strings.

inline constexpr char SWdItemIndexOutOfRange[] = "Toolbar item index out of range";
inline constexpr char SWdItemAlreadyInserted[] = "Toolbar item already inserted";
inline constexpr char SWdViewerNotFound[] =
    "An item viewer associated the specified item could not be found";
inline constexpr char SWdChevronHint[] = "More Buttons|";
inline constexpr char SWdDockParentNotAllowed[] =
    "A TWdDock control cannot be placed inside a tool window or another TWdDock";
inline constexpr char SWdDockCannotChangePosition[] =
    "Cannot change Position of a TWdDock if it already contains controls";
