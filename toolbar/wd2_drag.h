#pragma once
// The drag-and-dock loop: moving a dockable window by its handle, its client area or its
// floating caption. While the mouse moves, the loop decides whether the window would dock
// (which dock, row and position) or float (where), shows that as a frame on the screen or, with
// SmoothDrag, by moving the window live, and applies it when the button is released. In a
// crowded row the drag can turn into sliding the window along its row (splitting), which
// shrinks its neighbours instead of moving it to another row.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TOverlay;
class TWdCustomDockableWindow;
class TWdDock;
class TWdFreeWatch;

// A row's thickness in a dock's row list, flagged when the row holds a FullSize window.
inline constexpr int kWdFullSizeRow = 0x10000;

// Where the grab point of the window lies: the mouse relative to the window's outer rectangle,
// and that rectangle's size less one.
struct TWdDragGrab {
    TPoint Point;
    TPoint OuterLess1;
};

// The rectangle of size placed at cursor p so that the grab point keeps its proportion.
TRect WdDragRectAt(TPoint p, TPoint size, const TWdDragGrab& grab);
// Whether p lies in the docking zone of a dock at dockScreen (orientation vertical) for a window
// of size there: the dock grown by 3, with 25 pixels of slack by the grab point.
bool WdInDockingZone(TPoint p, const TRect& dockScreen, bool vertical, TPoint size,
                     const TWdDragGrab& grab);

struct TWdRowChoice {
    int Row = 0;
    bool Insert = false; // a new row goes in before Row
    friend bool operator==(const TWdRowChoice&, const TWdRowChoice&) = default;
};
// The row a drop whose centre lies at centre (across the rows, from the dock's inner edge)
// goes to, walking the row thicknesses (kWdFullSizeRow flags full-size rows): the first
// quarter of a row starts a new row before it, the middle half joins it, the last quarter goes
// on to the next; full-size rows (or a full-size window) split at the half and are never
// joined. Past the last row: a new row after it.
TWdRowChoice WdChooseRow(int centre, const std::vector<int>& rowSizes, bool fullSizeWindow);
// A floating drag rectangle kept within reach: entirely beside the work area shrunk by the
// border + 4, it is moved back to touch it; its top not above the work area's top less the
// caption band (topNonClient) plus 4.
TRect WdKeepFloatingReachable(TRect r, const TRect& workArea, TPoint border, int topNonClient);

// One drag of a window: the state between the mouse-down and the release. The loop below feeds
// it; tests drive it directly.
class TWdDragLoop {
public:
    // Takes the start state, the candidate docks and their target records; cursor is the
    // screen point of the grab, clientPoint the same in the window's client coordinates.
    TWdDragLoop(TWdCustomDockableWindow& window, TPoint clientPoint, TPoint cursor, bool ctrlDown);
    ~TWdDragLoop();
    TWdDragLoop(const TWdDragLoop&) = delete;
    TWdDragLoop& operator=(const TWdDragLoop&) = delete;

    // The first update (the frame appears, or the window moves).
    void Begin();
    // The Ctrl key changed; the pointer moved.
    void SetCtrlDown(bool down);
    void MouseMovedTo(TPoint cursor);
    // The drag is over: accepted (the left button went up) drops at the last rectangle. When
    // the window was freed meanwhile, only the screen and the start dock are put back.
    void Finish(bool accepted);

    TWdDock* DropTarget() const { return dropTarget_; }
    const TRect& DragRect() const { return dragRect_; }
    TCursor Cursor() const { return cursor_; }
    bool CanSplit() const { return canSplit_; }
    const std::vector<TWdDock*>& Candidates() const { return candidates_; }
    // The frame shown on the screen (framed drags only).
    const TOverlay* Frame() const { return overlay_.get(); }

private:
    struct Target {
        TWdDock* dock = nullptr;
        TRect screen;
        TPoint size;
        std::vector<int> rowSizes;
    };
    void GatherCandidates();
    void AddCandidate(TWdDock* dock);
    void Update();
    void DropAt(const TRect& rect);
    const Target* TargetOf(const TWdDock* dock) const;
    void ShowCursor(TCursor cursor);

    TWdCustomDockableWindow& w_;
    TWdDock* startDock_ = nullptr;
    int startRow_ = 0;
    int startPos_ = 0;
    TPoint startCursor_;
    TPoint previousCursor_;
    TPoint current_;
    TWdDragGrab grab_;
    bool ctrlDown_ = false;
    bool cannotFloat_ = false;
    bool smooth_ = true;
    std::vector<TWdDock*> candidates_;
    std::vector<Target> targets_; // floating first
    TWdDock* dropTarget_ = nullptr;
    TRect dragRect_;
    bool canSplit_ = false;
    bool startVertical_ = false;
    bool dockedOnce_ = false;
    TCursor startCursorShape_ = crDefault;
    TCursor cursor_ = crDefault;
    TCursor screenCursorBefore_ = crDefault;
    std::unique_ptr<TOverlay> overlay_;
    // The window, or its start dock, may be freed while the loop runs (a command of the
    // application, the form closing): nothing then reaches into it.
    std::unique_ptr<TWdFreeWatch> windowLife_;
    std::unique_ptr<TWdFreeWatch> startDockLife_;
    bool finished_ = false;
};

// The modal mouse loop of a drag: runs until the left button goes up (drop), another left
// press or Escape (no drop), or the capture goes.
void WdRunDragLoop(TWdCustomDockableWindow& window, TPoint clientPoint);
