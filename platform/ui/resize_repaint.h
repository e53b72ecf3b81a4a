#pragma once
// How a painted control's window repaints when its size changes.

class TControl;

// By default a size change repaints the whole control. With wholeControl false only what the
// change uncovers is repainted, and the rest keeps its pixels where they were (north-west
// aligned): the control invalidates whatever else its new size changes itself. Applies to the
// control's window as it is now; a windowless control has nothing to set.
void SetRepaintWholeOnResize(TControl& control, bool wholeControl);
