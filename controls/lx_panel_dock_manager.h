#pragma once
// TLxPanelDockManager: the dock manager of a docking panel. Every docked client gets a grabber
// of 14 pixels with its caption and a close glyph: above it in a panel aligned other than top
// or bottom, in a column at its left in a top or bottom panel (caption turned upright). The
// caption shows in the active-caption colours while the client has the focus.

#include "platform/ui/dock_tree.h"

class TLxCustomPanel;

enum TLxDockGrabberPart : std::uint8_t { dgpNone, dgpCaption, dgpClose };

class TLxPanelDockManager : public TDockTree {
public:
    inline static constexpr int kGrabberSize = 14;

    explicit TLxPanelDockManager(TLxCustomPanel& panel);

    void AdjustDockRect(TControl* control, TRect& rect) override;
    void PaintSite(TCanvas& canvas) override;
    // The client whose grabber lies at (x, y) of the panel, and which part of it.
    TControl* GrabberAt(int x, int y, TLxDockGrabberPart& part) const;
    // The grabber and close glyph rectangles of a docked client (empty when not docked).
    TRect GrabberRect(const TControl* control) const;
    TRect CloseRect(const TControl* control) const;

private:
    // A top or bottom panel puts grabbers at the left.
    bool SideGrabbers() const;
    TLxCustomPanel& panel_;
};
