#pragma once
// What the design surface does with the mouse and the keys: hover and hit-testing with size
// handles, selecting, moving, sizing objects, bands and groups, drawing with the insertion tool,
// the arrow-key commands and the in-place text editor. The widget only forwards its events
// here, so every gesture can be driven with plain (x, y, buttons, modifiers) calls.

#include <cstdint>
#include <unordered_map>

#include "designer/surface/design_lists.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"
#include "report/utils.h"

class TCanvas;
class TpgwComponent;
class TpgwCustomMemoView;
class TpgwDesignerWorkspace;

enum TpgwSurfaceMode : std::uint8_t {
    mdIdle,
    mdMove,
    mdSize,
    mdBandSize,
    mdGroupScale,
    mdTextHover,
    mdRubberBand,
    mdInsertObject,
    mdInsertLine,
    mdGuideDrag,
    mdContainer
};

enum TpgwHandleKind : std::uint8_t {
    hkNone,
    hkTopLeft,
    hkBottomRight,
    hkTopRight,
    hkBottomLeft,
    hkRight,
    hkLeft,
    hkTop,
    hkBottom,
    hkLineStart,
    hkLineEnd
};

TCursor HandleCursor(TpgwHandleKind kind);
// The handle an object is sized by once its width (horizontally) and/or height (vertically)
// went negative.
TpgwHandleKind MirrorHandle(TpgwHandleKind kind, bool horizontally, bool vertically);

// Whether the report point (x, y) hits the object; bands own their caption strip.
bool HitsObject(const TpgwComponent* object, double x, double y, double bandCaptionHeight);
// The looser test of Alt-hover and container objects.
bool NearObject(const TpgwComponent* object, double x, double y);

class TpgwDesignGestures {
public:
    explicit TpgwDesignGestures(TpgwDesignerWorkspace& surface);

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void MouseMove(TShiftState shift, int x, int y);
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void DblClick();
    // The mouse left the surface, or moves over the page panel while an insertion is active.
    void HideInsertFeedback();
    void KeyDown(std::uint16_t key, TShiftState shift);
    void KeyUp();

    // Rubber band and insertion feedback, over the surface's off-screen image.
    void PaintFeedback(TCanvas& canvas) const;
    // Objects went (a deletion, a rebuild of the page): the band and the memo under the mouse
    // are forgotten, and a hover that named them waits for the next move.
    void ForgetHover();

    TpgwHandleKind HandleKind() const { return handle_; }
    TpgwComponent* SizedBand() const { return sizedBand_; }
    TpgwCustomMemoView* HoveredMemo() const { return hoveredMemo_; }
    bool SkipNextPress() const { return skipNextPress_; }
    // A rubber band the surface's tools (zoom, text) draw, leaving the selection alone.
    void BeginToolRubberBand(int x, int y) {
        rubberBand_ = TRect{x, y, x, y};
        rubberBandShown_ = true;
    }
    // The rubber band in pixels, as drawn (not normalised).
    const TRect& RubberBand() const { return rubberBand_; }
    // The report position at which the current drag last applied a change.
    TpgwPoint LastPoint() const { return last_; }

    // Where the next object goes: the last one of the page's objects the mouse is over.
    TpgwComponent* ObjectAt(double x, double y, bool& container) const;
    // Selects the object after the single selected one (Tab).
    void SelectNextObject();
    // Selects the nearest object in the direction; moves the selected one against its neighbour
    // (docking). Both need exactly one selected object.
    void SelectNearest(int dx, int dy);
    void Dock(int dx, int dy);

private:
    // x, y in report units; px, py the mouse's pixels.
    void hover(TShiftState shift, double x, double y, int px, int py);
    void startRubberBand(int x, int y);
    // Asks the grid and SnapMovement about a pending step; false: skipped.
    bool snap(TShiftState shift, double& dx, double& dy);
    void dragMove(TShiftState shift, double x, double y);
    void dragSize(TShiftState shift, double x, double y);
    void dragBandSize(TShiftState shift, double x, double y);
    void dragGroupScale(TShiftState shift, double x, double y);
    void dragInsertObject(TShiftState shift, double x, double y);
    void dragInsertLine(TShiftState shift, double x, double y);
    void finishInsertion();
    void finishRubberBand();
    void scrollToPoint(int x, int y);
    void showPosition(const TpgwRect& r);
    // What a drag step has to show instead of the selection bounds.
    void stepPosition(const TpgwRect& r);
    void showSelectionBounds(int x, int y);
    // Locked, or not yet handed a page and its lists: the surface does nothing.
    bool idle() const;
    bool sameSelection(const TpgwObjectList& copy) const;
    void selectOnly(TpgwComponent* object);

    TpgwDesignerWorkspace& ws_;
    TpgwHandleKind handle_ = hkNone;
    TpgwComponent* sizedBand_ = nullptr;
    TpgwCustomMemoView* hoveredMemo_ = nullptr;
    bool skipNextPress_ = false;
    bool movedInGesture_ = false;
    TRect rubberBand_;
    bool rubberBandShown_ = false;
    TpgwPoint last_;
    bool stepShown_ = false;
    TpgwRect stepRect_;
    TpgwRect groupStart_;
    TpgwRect groupNow_;
    // Each selected object's absolute rectangle at the start of group sizing.
    std::unordered_map<TpgwComponent*, TpgwRect> remembered_;
};
