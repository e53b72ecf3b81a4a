#pragma once
// TPopupWindow: a painted top-level window for menus and drop-downs. It has no parent; its
// bounds are screen coordinates; it stays above other windows, has no frame of the window
// manager, and neither showing it nor clicking it takes the activation from the active window.
// It can be made partly transparent and shaped by a region.

#include <cstdint>
#include <memory>

#include "platform/graphics/region.h"
#include "platform/ui/custom_control.h"

class TPopupWindow : public TCustomControl {
    LUMETRA_CLASS(TPopupWindow, TCustomControl)
public:
    // Starts hidden (Visible false); Visible shows and hides it.
    explicit TPopupWindow(TComponent* owner);
    ~TPopupWindow() override;

    // A popup window stays top-level: raises EInvalidOperation for any parent but null.
    void SetParent(TWinControl* parent) override;

    // 255: opaque (the default), 0: invisible; the window still takes the mouse at any value.
    std::uint8_t Opacity() const { return opacity_; }
    void SetOpacity(std::uint8_t value);

    // The part of the window that shows and takes the mouse, in window coordinates; without a
    // region the whole window does. An empty region hides every pixel.
    bool HasWindowRegion() const { return region_ != nullptr; }
    // The region set (empty when there is none).
    TRegion WindowRegion() const;
    void SetWindowRegion(const TRegion& region);
    void ClearWindowRegion();

protected:
    void VisibleChanged() override;

private:
    std::uint8_t opacity_ = 255;
    std::unique_ptr<TRegion> region_;
};

// Whether a window's opacity is shown as such: the window system composites windows. Without
// it, SetOpacity is stored but the window shows opaque.
bool WindowOpacitySupported();
