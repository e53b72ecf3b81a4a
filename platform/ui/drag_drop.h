#pragma once
// Drag and drop between controls of the program, carried by the mouse capture rather than the
// toolkit's own drag and drop: the source holds the capture while the pointer travels, the
// control under the pointer (found through the control tree) is asked whether it takes the
// source, and a release over a control that takes it drops there. Escape, a release over a
// control that refuses, or the capture going to another control cancels.
//
// A drag starts from BeginDrag, or by itself in automatic drag mode when the left button is
// pressed and the pointer then moves past the threshold; a press and release that stays within
// it remains an ordinary click. Every handler runs through SafeCall.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TControl;
class TWinControl;
class TTypeInfo;

enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
// dkDock: dragging the control docks it into a dock site or floats it (docking.h).
enum TDragKind : std::uint8_t { dkDrag, dkDock };
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// What a source may hand over in place of itself (from OnStartDrag). Its maker frees it, at the
// earliest in OnEndDrag.
class TDragObject : public TObject {};

// What a dock drag carries: the control, the rectangle it would take (screen coordinates),
// and where in the site it would go. Floating is true while no site takes it.
class TDragDockObject : public TDragObject {
public:
    explicit TDragDockObject(TControl* control) : Control(control) {}
    TControl* Control = nullptr;
    TRect DockRect;
    TAlign DropAlign = alNone;
    TControl* DropOnControl = nullptr;
    bool Floating = true;
    // Where the pointer grabbed the control, from its top-left corner.
    TPoint GrabOffset;
};

// dragObject starts null: the source control itself is then what targets see.
using TStartDragEvent = std::function<void(TObject* sender, TDragObject*& dragObject)>;
// accept starts true when the handler is set (a control without one refuses).
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;
// target is null when the drag was cancelled or refused.
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int x, int y)>;

// Dock events (docking.h). accept starts true; canDock starts true.
using TStartDockEvent = std::function<void(TObject* sender, TDragDockObject*& dragObject)>;
using TDockOverEvent = std::function<void(TObject* sender, TDragDockObject* source, int x, int y,
                                          TDragState state, bool& accept)>;
using TDockDropEvent = std::function<void(TObject* sender, TDragDockObject* source, int x, int y)>;
using TUnDockEvent =
    std::function<void(TObject* sender, TControl* client, TWinControl* newTarget, bool& allow)>;
using TGetSiteInfoEvent = std::function<void(TObject* sender, TControl* dockClient,
                                             TRect& influenceRect, TPoint mousePos, bool& canDock)>;

const TTypeInfo& TypeInfoDragMode();
const TTypeInfo& TypeInfoDragKind();

// Pixels the pointer moves past the press point, in either direction, before a pending drag
// starts.
inline constexpr int kDefaultDragThreshold = 5;

// The control dragging, from BeginDrag on (before the threshold too), or null.
TControl* DragSourceControl();
// A drag past its threshold is under way.
bool DragActive();
// The control under the pointer that was asked last, or null.
TControl* DragTargetControl();
// The cursor the drag shows: the source's DragCursor over a taker, crNoDrop elsewhere
// (crDefault when no drag is under way).
TCursor DragCursorShown();
// The enabled (or any, with allowDisabled) visible control at a screen point: the topmost
// window there, then down its children by their stacking order.
TControl* FindDragTarget(TPoint screenPoint, bool allowDisabled = false);

// Plumbing for the widget events; not for general use. Each returns true when the drag took
// the event (the control then does not see it).
bool DragMouseMove(TControl* control, TPoint screenPoint);
bool DragMouseUp(TControl* control, TPoint screenPoint);
void DragCaptureLost(TControl* control);
void DragControlDestroyed(TControl* control);

// Dropped files (TWinControl::SetAcceptFiles): the toolkit's drop of local files, the one place
// its own drag and drop is used. Makes the control's widget take such drops, or stop taking
// them, as AcceptFiles says; runs again whenever the control gets its widget.
void UpdateFileDrops(TWinControl* control);
