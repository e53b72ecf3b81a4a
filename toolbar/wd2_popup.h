#pragma once
// Popup menus and the modal menu loop. A submenu item opens a TWdPopupWindow of its own that
// holds a TWdPopupView of its subitems; while any menu or toolbar button is tracked, the modal
// loop owns the mouse capture and sees every input event first (a tracking loop). When the loop
// has ended and the popups are gone, the chosen command is queued (the click queue), so the
// item's OnClick runs on the next dispatch, never inside the loop.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/graphics/geometry.h"
#include "platform/ui/popup_window.h"
#include "toolbar/wd2_anim.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

class TCanvas;
class TTrackingLoop;

// What PlacePopup gets and gives back. Alignment counts only without a parent view; Opposite
// opens a submenu to the left. Screen coordinates throughout.
struct TWdPopupPositionRec {
    bool PositionAsSubmenu = false;
    TWdPopupAlignment Alignment = wdpaLeft;
    bool Opposite = false;
    TRect MonitorRect;
    TRect ParentItemRect;
    TPoint NCSizeXY;
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    std::uint8_t AnimateDirection = 0; // adLeftward, adRightward, adDownward, adUpward
    bool PlaySound = true;
};

class TWdPopupWindow;

// The view of a popup window: the window follows the laid-out size.
class TWdPopupView : public TWdView {
    LUMETRA_CLASS(TWdPopupView, TWdView)
public:
    TWdPopupView(TWdPopupWindow* window, bool customizing, TWdCustomItem* parentItem,
                 TWdView* parentView);
    // The laid-out size plus the window's frame on each side; the position stays.
    void ResizeWindow(int width, int height) override;
    // The popup window's font.
    const TFont& GetFont() override;

private:
    TWdPopupWindow* popupWindow_;
};

using TWdPopupViewClass = TWdPopupView* (*)(TWdPopupWindow* window, bool customizing,
                                            TWdCustomItem* parentItem, TWdView* parentView);

// The library's popup window: never activated, placed at screen coordinates, framed by a
// three-pixel border; paints its view and the scroll arrows of a popup too tall for the monitor.
class TWdPopupWindow : public TPopupWindow {
    LUMETRA_CLASS(TWdPopupWindow, TPopupWindow)
public:
    // Builds the window without its view; NewWdPopupWindow (below) is the way to make one.
    TWdPopupWindow(TComponent* owner, bool customizing, TWdCustomItem* parentItem,
                   TWdView* parentView);
    ~TWdPopupWindow() override;

    // Creates the view through GetViewClass and takes over the parent view's font and
    // accelerator state; called once by the maker.
    void CreateView();
    TWdPopupView* View() const { return view_.get(); }
    TWdView* ParentView() const { return parentView_; }
    // The direction bits PlacePopup gave (the slide's direction).
    std::uint8_t AnimateDirection = 0;
    bool AccelsInitialized = false;

    virtual void PaintScrollArrows(TCanvas& canvas);
    virtual TPoint GetNonClientSize() { return {3, 3}; }
    virtual TWdPopupViewClass GetViewClass();

    // Shows the window: animated when the system asks and nothing forbids it, else at once.
    void ShowPopup();

    // Called with 1 before an animation starts (answer non-zero to suppress it), 2 when an
    // animation finished, 3 when the window showed without animation.
    std::function<int(TWdPopupWindow* sender, int what)> OnPopupShowing;

    // The animation's target over this window.
    TWdPopupWindowTarget& AnimationTarget() { return *target_; }

protected:
    void Paint() override;
    // The frame, in the window's non-client area.
    void PaintNonClient(TCanvas& canvas) override;
    void VisibleChanged() override;
    // The three-pixel frame around the window's edge (window coordinates).
    void PaintFrame(TCanvas& canvas);
    void Notification(TComponent* component, TOperation operation) override;

private:
    int SendShowing(int what);
    std::unique_ptr<TWdPopupWindowTarget> target_;
    std::unique_ptr<TWdPopupView> view_;
    TWdView* parentView_;
    TWdCustomItem* parentItem_;
    bool customizing_;
};

// The maker GetPopupClass answers for TWdPopupWindow; T is the window kind.
template <class T>
TWdPopupWindow* NewWdPopupWindowOf(TComponent* owner, bool customizing, TWdCustomItem* parentItem,
                                   TWdView* parentView) {
    std::unique_ptr<T> w(new T(owner, customizing, parentItem, parentView));
    w->CreateView();
    return w.release();
}
TWdPopupWindow* NewWdPopupWindow(TComponent* owner, bool customizing, TWdCustomItem* parentItem,
                                 TWdView* parentView);

// ---- The modal loop

// Owns the capture for one run of the modal loop and tracks the root view's menus.
class TWdModalHandler {
public:
    // captureControl: the root view's window; null: a hidden control of the loop's own.
    explicit TWdModalHandler(TControl* captureControl);
    ~TWdModalHandler();
    TWdModalHandler(const TWdModalHandler&) = delete;
    TWdModalHandler& operator=(const TWdModalHandler&) = delete;

    void Loop(TWdView* rootView, bool mouseDown, bool fromAccessibility, bool runSelected);
    TControl* CaptureControl() const;

private:
    TCursor savedCursor_; // the screen's cursor before the loop, given back after it
    std::unique_ptr<TTrackingLoop> loop_;
};

// ---- Help

// What F1 in a menu asks for: the context, and whether the active form shows a help button
// (then as a context popup).
using TWdHelpHook = std::function<void(int helpContext, bool contextPopup)>;
// Replaces the application's help hook; returns the previous one. The default does nothing.
TWdHelpHook SetWdHelpHook(TWdHelpHook hook);

// Whether a menu sound was played in this process (set by the first popup that made one).
bool WdMenuSoundPlayed();
