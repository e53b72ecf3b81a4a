#pragma once
// The floating form: the small tool window a floating dockable window lives in. It draws its own
// frame, small caption and close button in its non-client area, hit-tests them, starts moving
// by the caption and resizing by the border, and stays with its form without ever taking the
// activation. The floating resize loop lives here too; the window turns it into steps through
// its sizing hooks.

#include "platform/graphics/geometry.h"
#include "platform/ui/form.h"

class TCanvas;
class TWdCustomDockableWindow;

// Hit codes of the floating frame (the docked frame's close button shares its code).
inline constexpr int HitFloatingCloseButton = 2001;
inline constexpr int HitCaption = 2002;

// Parts of the floating frame to paint (bits).
inline constexpr unsigned wdfpFrame = 1;
inline constexpr unsigned wdfpCaption = 2;
inline constexpr unsigned wdfpCloseButton = 4;
inline constexpr unsigned wdfpAll = 7;

class TWdFloatingWindowParent : public TForm {
    LUMETRA_CLASS(TWdFloatingWindowParent, TForm)
public:
    explicit TWdFloatingWindowParent(TComponent* owner);
    ~TWdFloatingWindowParent() override;
    TCustomForm* ParentForm() const { return parentForm_; }
    void SetParentForm(TCustomForm* value);
    TWdCustomDockableWindow* DockableWindow() const { return dockableWindow_; }
    // Takes the window's frame: border, caption band and resizing.
    void SetDockableWindow(TWdCustomDockableWindow* value);
    bool ShouldShow = false;
    bool CloseButtonDown = false;

    // --- Geometry, in window coordinates
    // The frame's width and height at the sides, and the small caption's height.
    TPoint BorderSize() const;
    int CaptionHeight() const;
    // The non-client size of the form around the window's client area.
    TPoint FloatingNCSize() const;
    // The caption band (less the close button's room when there is a close button) and the
    // close button.
    TRect CaptionRect(bool lessCloseButton) const;
    TRect CloseButtonRect() const;
    // Recomputes the frame from the window's ShowCaption and Resizable.
    void RecalcFrame();

    // --- Non-client area
    void PaintNonClient(TCanvas& canvas) override;
    // Paints the parts (wdfp* bits) onto canvas in window coordinates.
    void PaintFrameParts(TCanvas& canvas, unsigned parts);
    int NonClientHitTest(int x, int y) const override;
    void NonClientMouseMove(int hitCode, TShiftState shift, int x, int y) override;
    void NonClientMouseDown(TMouseButton button, int hitCode, TShiftState shift, int x,
                            int y) override;
    void NonClientMouseUp(TMouseButton button, int hitCode, TShiftState shift, int x,
                          int y) override;
    TCursor CursorAt(int hitCode, int x, int y) override;
    // Escape gives the focus back to the form the window belongs to.
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    // A close request (Alt+F4) is the top form's: it closes, not the floating window.
    void WindowCloseRequested() override;

    // The floating resize by side (0 left, 1 right, 2 top, 3 top-left, 4 top-right, 5 bottom,
    // 6 bottom-left, 7 bottom-right): a modal mouse loop; Escape or another button cancels.
    void RunSizeLoop(int side);

    // A press anywhere on the form: it comes to the top without taking the activation, and
    // with the window's ActivateParent (on top of its form) the window's form is activated.
    void MouseActivate();
    // A move of the form is a move of the window it carries (its OnMove).
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TCustomForm* parentForm_ = nullptr;
    TWdCustomDockableWindow* dockableWindow_ = nullptr;
};

using TWdFloatingWindowParentClass = TWdFloatingWindowParent* (*)(TComponent* owner);

// The frame's sizing hit code at a window point (HTNOWHERE when none), for a window size, a
// border size and a caption height, with or without corner sizing.
int WdFloatingSizingHitTest(int x, int y, TSize windowSize, TPoint border, int captionHeight,
                            bool eightCorners);

// One step of the floating resize: the start rectangle with the edges of side moved by the
// cursor's travel, widths and heights corrected into the limits (a maximum of 0: none) by
// moving the same edge.
TRect WdSizeTrackRect(const TRect& start, int side, TPoint travel, TPoint minSize, TPoint maxSize);
