#pragma once
// TOverlay: transient marks drawn over a window control and its children (drop markers,
// splitter and drag frames) in place of inverting the screen's pixels. Like an inverted
// drawing, showing the same shape a second time takes it away, so a caller that erases by
// redrawing works unchanged, but the window's own pixels are never touched. A screen overlay
// lies over every window (framed drags and resizes across the desktop): its marks are windows
// of their own shape, so no compositor is needed.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/region.h"

class TWinControl;

class TOverlay {
public:
    // Marks lie over host's client area, in its client coordinates.
    explicit TOverlay(TWinControl& host);
    // Marks lie over every window, in screen coordinates.
    TOverlay();
    ~TOverlay();
    TOverlay(const TOverlay&) = delete;
    TOverlay& operator=(const TOverlay&) = delete;

    // Shows shape in color, or removes it when the same shape in the same colour shows.
    void Toggle(const TRegion& shape, TColor color);
    void Toggle(const TRect& rect, TColor color) { Toggle(TRegion(rect), color); }
    // Removes every mark.
    void Clear();
    int Count() const;
    // The host window (a screen overlay has none: not to be asked).
    TWinControl& Host() const { return *host_; }
    bool OnScreen() const { return host_ == nullptr; }
    // The screen area the marks cover (empty without marks); for screen overlays.
    TRect ScreenBounds() const;

private:
    struct Impl;
    TWinControl* host_;
    std::unique_ptr<Impl> d_;
};
