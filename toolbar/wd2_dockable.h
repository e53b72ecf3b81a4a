#pragma once
// Dockable windows: the base of every window that can sit in a dock row, float in its own small
// tool window or stand directly on a form. It owns the three-way state and the moves between
// them (re-parenting), the docked frame (border, drag handle, close button), the floating
// window's visibility rule, closing, and the hooks the dock calls during its row layout.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_floating.h"
#include "toolbar/wd2_hook.h"

class TCanvas;
class TWdCustomDockableWindow;

enum TWdDockMode : std::uint8_t { dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks };
enum TWdDragHandleStyle : std::uint8_t { dhDouble, dhNone, dhSingle };
enum TWdFloatingMode : std::uint8_t { fmOnTopOfParentForm, fmOnTopOfAllForms };

// Resize styles (bits): the floating frame offers corner sizing; the cursor stays on the screen
// during a floating resize (the X server never lets the pointer leave it, so nothing to do).
inline constexpr std::uint8_t wdrsEightCornerSizing = 1;
inline constexpr std::uint8_t wdrsClipCursor = 2;

// Hit codes of the docked frame.
inline constexpr int HitDragHandle = 2000;
inline constexpr int HitCloseButton = 2001;

// What the visibility rule of a floating window looks at.
struct TWdFloatingVisibility {
    TWdFloatingMode mode = fmOnTopOfParentForm;
    bool formExists = true;
    bool formVisible = true;
    bool formMinimised = false;
    bool appMinimised = false;
    bool appActive = true;
    bool hideWhenInactive = true;
};
// A floating window shows only beside a shown, restored form (in fmOnTopOfParentForm mode) and,
// with HideWhenInactive, while the application is active.
bool WdFloatingWindowVisible(const TWdFloatingVisibility& in);

using TWdDockChangingEvent =
    std::function<void(TObject* sender, bool floating, TWdDock* dockingTo)>;

// Saved window layouts: one named integer of a window read (the default when absent) or
// written through the caller's store.
using TWdPositionReadIntProc = std::function<int(const std::string& windowName,
                                                 const std::string& valueName, int defaultValue)>;
using TWdPositionWriteIntProc =
    std::function<void(const std::string& windowName, const std::string& valueName, int value)>;
// A context menu asked for at a screen point; handled keeps the popup menu away.
using TWdContextPopupEvent =
    std::function<void(TObject* sender, TPoint screenPoint, bool& handled)>;

class TWdCustomDockableWindow : public TCustomControl {
    LUMETRA_CLASS(TWdCustomDockableWindow, TCustomControl)
public:
    explicit TWdCustomDockableWindow(TComponent* owner);
    ~TWdCustomDockableWindow() override;

    // --- Overridable operations, in table order
    virtual void DockedNCSizeOf(TPoint& size);
    virtual bool AcceptsDock(TWdDock* dock);
    virtual void PointOnChildControl(TPoint clientPoint, bool& result);
    virtual void ComputeContentSize(bool update, TWdDockType dockType, TPoint& size, TWdDock* dock,
                                    bool floating) = 0;
    // Paints the docked frame in window coordinates.
    void PaintNonClient(TCanvas& canvas) override;
    virtual void BaseSizeOf(TPoint& size) = 0;
    virtual void DockedCloseButtonRect(bool vertical, TRect& rect);
    virtual void MinRowSizeOf(TPoint& size);
    virtual void SizeLimits(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);
    virtual TWdShrinkMode ShrinkModeOf();
    virtual void BeforeResize(int width, int height);
    virtual void FloatingBorderSizeOf(TPoint& size);
    // Further hooks.
    virtual bool IsChildExcluded(TControl* control);
    virtual void DockChangingHidden(bool floating, TWdDock* dock);
    virtual TWdFloatingWindowParentClass FloatingWindowParentClass();
    // Runs the drag-and-dock loop, the mouse grabbing the window at a client point.
    virtual void BeginMoving(TPoint clientPoint);
    // The floating resize's hooks: started (side as the floating form numbers them), a track
    // step that may change the rectangle, the accepted size about to be applied, the end.
    virtual void SizingStarted(int side);
    virtual void SizingTrack(TRect& rect, const TRect& startRect);
    virtual void SizingAccept();
    virtual void SizingEnded();
    // The key of a menu-bar system command (0: Alt or F10 alone); true when handled.
    virtual bool SysKeyMenu(char16_t ch);
    // Whether the window takes the menu keys of a form (a menu bar); a dock passes the form's
    // keys only to such windows of its own that float.
    virtual bool MenuEvents() const { return false; }
    // Runs at the end of loading, before the window arranges itself.
    virtual void LoadedOrdering();
    // The window's values in a saved layout; the base keeps none.
    virtual void ReadPositionData(const TWdPositionReadIntProc& readInt);
    virtual void WritePositionData(const TWdPositionWriteIntProc& writeInt);

    // --- State
    bool Docked() const { return docked_; }
    TWdDock* CurrentDock() const { return currentDock_; }
    // Re-parents into dock, or (null) onto the top form.
    void SetCurrentDock(TWdDock* dock);
    bool Floating() const { return floating_; }
    void SetFloating(bool value);
    TWdFloatingWindowParent* FloatParent() const { return floatParent_; }

    // The dock is going: every reference to it is dropped.
    void ForgetDock(TWdDock* dock);

    // --- Row data the dock reads and writes
    int DockRow() const { return dockRow_; }
    void SetDockRow(int value);
    int DockPos() const { return dockPos_; }
    void SetDockPos(int value);
    int EffectiveDockRow = -1;
    int EffectiveDockPos = 0;
    int CurrentSize = 0;
    int LastRowSize = 0;
    bool InsertRowBefore = false;
    bool FullSize() const { return fullSize_; }
    void SetFullSize(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);

    // --- Properties
    TWdDock* DefaultDock() const { return defaultDock_; }
    void SetDefaultDock(TWdDock* value);
    TWdDock* LastDock() const { return lastDock_; }
    void SetLastDock(TWdDock* value);
    bool UseLastDock() const { return useLastDock_; }
    void SetUseLastDock(bool value);
    bool AutoResize() const { return autoResize_; }
    void SetAutoResize(bool value);
    bool Resizable() const { return resizable_; }
    void SetResizable(bool value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    bool CloseButton() const { return closeButton_; }
    void SetCloseButton(bool value);
    std::uint8_t ResizeStyles = wdrsEightCornerSizing | wdrsClipCursor;
    // Further forms whose docks the window may be dragged to (free-notified).
    const std::vector<TCustomForm*>& DockForms() const { return dockForms_; }
    void AddDockForm(TCustomForm* form);
    void RemoveDockForm(TCustomForm* form);
    bool CloseButtonWhenDocked() const { return closeButtonWhenDocked_; }
    void SetCloseButtonWhenDocked(bool value);
    bool ActivateParent() const { return activateParent_; }
    void SetActivateParent(bool value) { activateParent_ = value; }
    bool HideWhenInactive() const { return hideWhenInactive_; }
    void SetHideWhenInactive(bool value);
    bool SmoothDrag() const { return smoothDrag_; }
    void SetSmoothDrag(bool value) { smoothDrag_ = value; }
    // bsSingle: a raised edge when docked; bsNone: a flat frame.
    TFormBorderStyle BorderStyle() const { return dockedBorderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TWdDockMode DockMode() const { return dockMode_; }
    void SetDockMode(TWdDockMode value) { dockMode_ = value; }
    TWdDockableTo DockableTo() const { return dockableTo_; }
    void SetDockableTo(TWdDockableTo value) { dockableTo_ = value; }
    TWdDragHandleStyle DragHandleStyle() const { return dragHandleStyle_; }
    void SetDragHandleStyle(TWdDragHandleStyle value);
    TWdFloatingMode FloatingMode() const { return floatingMode_; }
    void SetFloatingMode(TWdFloatingMode value);
    bool DblClickUndock = true;
    TPoint FloatingPosition;
    bool SavedAtRunTime = false;
    bool Moved = false;
    bool InactiveCaption = false;
    bool CloseButtonDown = false;
    bool CloseButtonHover = false;
    bool SmoothDragging = false;

    // --- Non-client sizes
    // Recomputes the docked non-client borders and repaints them.
    void RecalcNCArea();
    // The drag handle's extent across the row start (0 without a handle), here or as it would
    // be in dock.
    int DragHandleSize() const;
    int DragHandleSizeIn(const TWdDock* dock) const;
    // The docked non-client size the window would have in dock.
    TPoint DockedNCSizeIn(const TWdDock* dock) const;
    // The floating form's size around the client area: the border on every side and the
    // caption band with ShowCaption.
    TPoint FloatingNCSizeOf();
    // Stores a row and position without arranging the dock (the drag loop commits them).
    void StoreDockPlace(int row, int pos) {
        dockRow_ = row;
        dockPos_ = pos;
    }
    // Frees a floating form kept from an earlier float that the window no longer sits in.
    void FreeUnusedFloatParent();
    // The outer rectangle on the screen: the floating form's when floating.
    TRect ScreenBoundsRect() const;
    int NonClientWidth() const;
    int NonClientHeight() const;

    // --- Arranging
    void Arrange();
    // Resizes the client area to (width, height) as arranging does (a docked window lays out
    // its dock instead).
    void ResizeToContent(int width, int height);
    void BeginArrange() { ++disableArrange_; }
    void EndArrange();
    bool ArrangeNeeded = false;
    int DisableOnMove = 0;
    int UpdatingBounds() const { return updatingBounds_; }
    // The window (floatingForm false) or its floating form (true) moved: the window's own move sets
    // Moved and repaints a docked window over a dock background; both fire OnMove, except
    // while loading or while DisableOnMove is raised.
    void WindowMoved(bool floatingForm = false);

    // --- Actions
    // The double-click action of the handle or caption.
    void DoubleClick();
    // Asks OnCloseQuery; on yes hides the window and fires OnClose.
    void Close();
    // Moves the floating form fully onto the work area of its monitor (with onlyIfFullyOff,
    // only when no part of it is on it).
    void MoveOnScreen(bool onlyIfFullyOff);

    // --- Visibility
    // The visibility rule: showing and not hidden; a floating window also needs its form and
    // (with HideWhenInactive) an active application.
    bool IsVisibleNow();
    void UpdateVisibility();
    int Hidden() const { return hidden_; }

    // The top form (a floating form stands for its ParentForm); null when there is none.
    TCustomForm* TopForm() const;
    // The same; raises EInvalidOperation "Control '%s' has no parent window" without one.
    TCustomForm* ValidTopForm() const;

    TNotifyEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TWdContextPopupEvent OnContextPopup;
    TNotifyEvent OnDockChanged;
    TWdDockChangingEvent OnDockChanging;
    TWdDockChangingEvent OnDockChangingHidden;
    TNotifyEvent OnMove;
    TNotifyEvent OnRecreated;
    TNotifyEvent OnRecreating;
    TNotifyEvent OnVisibleChanged;

    // The re-parenting state machine of docking.
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    int NonClientHitTest(int x, int y) const override;
    void NonClientMouseMove(int hitCode, TShiftState shift, int x, int y) override;
    void NonClientMouseDown(TMouseButton button, int hitCode, TShiftState shift, int x,
                            int y) override;
    void NonClientMouseUp(TMouseButton button, int hitCode, TShiftState shift, int x,
                          int y) override;
    void NonClientMouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // Over the drag handle, the four-way arrow.
    TCursor CursorAt(int hitCode, int x, int y) override;
    // A context menu asked for at a screen point (the frame's right button): points in the
    // client area are the client's; elsewhere OnContextPopup, then the popup menu.
    void ContextMenuAt(TPoint screenPoint);
    // "SavedAtRunTime": written as true outside design time; reading sets SavedAtRunTime.
    void DefineProperties(TFiler& filer) override;

    // Floating windows of the process, in the order they started floating.
    static const std::vector<TWdCustomDockableWindow*>& FloatingWindows();

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void VisibleChanged() override;
    void TextChanged() override;
    void ColorChanged() override;
    // Whether the window sizes itself: AutoResize, docked or floating.
    bool SizesItself() const { return autoResize_ || docked_ || floating_; }

private:
    static void HookProc(TWdHookKind kind, TControl* wnd, const TAppHookEvent& event);
    void ShowingChanged(bool visible);
    void AddToFloatingList(bool add);
    TPoint DockedClientOffset() const;
    TRect DockedCloseRect() const;

    bool docked_ = false;
    bool floating_ = false;
    TWdDock* currentDock_ = nullptr;
    TWdFloatingWindowParent* floatParent_ = nullptr;
    TWdDock* defaultDock_ = nullptr;
    TWdDock* lastDock_ = nullptr;
    bool useLastDock_ = true;
    int dockRow_ = 0;
    int dockPos_ = -1;
    bool fullSize_ = false;
    bool stretch_ = false;
    bool autoResize_ = true;
    bool resizable_ = true;
    bool showCaption_ = true;
    bool closeButton_ = true;
    bool closeButtonWhenDocked_ = false;
    bool activateParent_ = true;
    bool hideWhenInactive_ = true;
    bool smoothDrag_ = true;
    TFormBorderStyle dockedBorderStyle_ = bsSingle;
    TWdDockMode dockMode_ = dmCanFloat;
    TWdDockableTo dockableTo_ = kWdAllDockPositions;
    TWdDragHandleStyle dragHandleStyle_ = dhSingle;
    TWdFloatingMode floatingMode_ = fmOnTopOfParentForm;
    int updatingBounds_ = 0;
    int disableArrange_ = 0;
    int hidden_ = 0;
    bool reparenting_ = false;
    std::vector<TCustomForm*> dockForms_;
};
