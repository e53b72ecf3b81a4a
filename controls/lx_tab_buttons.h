#pragma once
// The tab strip's own small buttons: the scroller (two arrow halves shown when a single row of
// tabs does not fit), the close button at the end of the strip, the close button on the
// selected tab and the menu button that drops down a list of the tabs. Each is a child of the
// tab control, created by it on first need; sizes come from the layout, places from
// StripButtonBounds.

#include <memory>

#include "controls/lx_common.h"
#include "controls/lx_tab_types.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tick_source.h"

class TCanvas;
class TLxCustomTabControl;
class TLxTabLayout;
class TPopupMenu;

// ---- Sizes and places ----------------------------------------------------------------------

enum TLxStripButton : std::uint8_t { sbCloseButton, sbMenuButton, sbScroller };

// The button's bounds in client coordinates over a prepared layout: the close and menu buttons
// are empty when their option is off or there are no tabs. The buttons sit at the end of the
// strip where the tabs run out (the far end for tsStandard), in the order close, menu,
// scroller, 2 pixels apart and 2 from the card.
TRect StripButtonBounds(const TLxTabLayout& layout, TLxStripButton button);

// Places the control's existing strip buttons; a scroller that is not needed keeps its size
// but moves out of sight to (-width - 1, -height - 1). Skipped while the control loads.
void PlaceTabStripButtons(TLxCustomTabControl& control, const TLxTabLayout& layout);

// The face all four buttons share: a gradient (UseGradients) or a plain fill of the tab
// control's ButtonColor, darker when pressed, lighter when hot, grey when disabled, with a
// frame-coloured outline.
void DrawStripButtonFace(TCanvas& canvas, const TRect& rect, TColor buttonColor, bool useGradients,
                         bool enabled, bool pressed, bool hot, TColor frameColor);

// ---- The buttons ---------------------------------------------------------------------------

// What the window buttons share: frame colour, press tracking with capture, the mouse-over
// flag.
class TLxTabStripButton : public TCustomControl {
    LUMETRA_CLASS(TLxTabStripButton, TCustomControl)
public:
    explicit TLxTabStripButton(TComponent* owner);
    TLxCustomTabControl* TabControl() const { return tabControl_; }
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    bool Pressing() const { return pressing_; }
    bool PressedInside() const { return inside_; }
    bool MouseOver() const { return mouseOver_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    // Whether a pressed point counts as inside (the scroller narrows it to the pressed half).
    virtual bool InsidePress(int x, int y) const;
    virtual void Pressed(int /*x*/, int /*y*/) {}
    // Fires the button's action after a release inside.
    virtual void Action() {}
    virtual void Released() {}

    TLxCustomTabControl* tabControl_ = nullptr;
    TColor frameColor_ = clBtnShadow;
    bool pressing_ = false;
    bool inside_ = false;
    bool mouseOver_ = false;
};

class TLxTabScroller : public TLxTabStripButton {
    LUMETRA_CLASS(TLxTabScroller, TLxTabStripButton)
public:
    explicit TLxTabScroller(TComponent* owner);
    ~TLxTabScroller() override;
    TOrientation Orientation() const { return orientation_; }
    void SetOrientation(TOrientation value);
    // 0 the down/left half, 1 the up/right half.
    int PressedHalf() const { return pressedHalf_; }
    // The half under a client point (0 down/left, 1 up/right).
    int HalfAt(int x, int y) const;
    int InitialDelay() const { return initialDelay_; }
    int RepeatInterval() const { return repeatInterval_; }
    bool RepeatActive() const { return timer_ && timer_->Active(); }

    TNotifyEvent OnUpRightClick;
    TNotifyEvent OnDownLeftClick;

    void MouseMove(TShiftState shift, int x, int y) override;

protected:
    void Paint() override;
    bool InsidePress(int x, int y) const override;
    void Pressed(int x, int y) override;
    void Action() override;
    void Released() override;

private:
    void Fire();
    void Tick();
    TOrientation orientation_ = orHorizontal;
    int pressedHalf_ = 0;
    int hotHalf_ = -1;
    std::uint16_t initialDelay_ = 400;
    std::uint16_t repeatInterval_ = 100;
    std::unique_ptr<TTickTimer> timer_;
};

class TLxTabControlCloseButton : public TLxTabStripButton {
    LUMETRA_CLASS(TLxTabControlCloseButton, TLxTabStripButton)
public:
    explicit TLxTabControlCloseButton(TComponent* owner);
    TNotifyEvent OnClose;

protected:
    void Paint() override;
    void Action() override;
};

class TLxTabMenuButton : public TLxTabStripButton {
    LUMETRA_CLASS(TLxTabMenuButton, TLxTabStripButton)
public:
    explicit TLxTabMenuButton(TComponent* owner);
    ~TLxTabMenuButton() override;
    // Fills the menu with the visible tabs and opens it at the button's corner.
    void DisplayMenu();
    TPopupMenu* PopupMenu() const { return menu_; }

protected:
    void Paint() override;
    void Action() override { DisplayMenu(); }

private:
    TPopupMenu* menu_ = nullptr; // owned
};

// The close button on the selected tab: a graphic control with no window of its own; the
// tab painting places it inside the tab.
class TLxActiveTabCloseButton : public TCustomLabel {
    LUMETRA_CLASS(TLxActiveTabCloseButton, TCustomLabel)
public:
    explicit TLxActiveTabCloseButton(TComponent* owner);
    TLxCustomTabControl* TabControl() const { return tabControl_; }
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);
    bool Pressing() const { return pressing_; }
    bool MouseOver() const { return mouseOver_; }
    TNotifyEvent OnClose;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

protected:
    void Paint() override;

private:
    TLxCustomTabControl* tabControl_ = nullptr;
    TColor frameColor_ = clBtnShadow;
    bool pressing_ = false;
    bool inside_ = false;
    bool mouseOver_ = false;
};
