#pragma once
// Docking: controls of drag kind dkDock move between dock sites (window controls with
// DockSite) and float in a host form of their own. The methods live on TControl and
// TWinControl (ManualDock, ManualFloat, DockOver, DockDrop, DoUnDock, GetSiteInfo); this
// header adds the floating host form. A dock drag rides on the drag machinery of drag_drop.h:
// over a site that takes it the control would dock there, elsewhere it would float; Escape
// changes nothing.
//
// A site with UseDockManager tiles its clients through its dock manager (dock_tree.h) in the
// area its aligned children leave; any other site just parents its clients, aligned as asked.

#include "platform/ui/form.h"

// The form a floating control is docked in: a small tool window that shows while its client
// is visible, takes the client's caption, and goes once the client leaves it.
class TCustomDockForm : public TCustomForm {
    LUMETRA_CLASS(TCustomDockForm, TCustomForm)
public:
    explicit TCustomDockForm(TComponent* owner);
    // The one control floating in it, or null.
    TControl* Client() const { return DockClientCount() > 0 ? DockClients(0) : nullptr; }

protected:
    void DoAddDockClient(TControl* client, const TRect& rect) override;
    void DockClientTextChanged(TControl* client) override { SetCaption(client->Caption()); }
    void DoClose(TCloseAction& action) override;
};

// The site a dock drag is over now and whether it takes the control (tests and tools).
TWinControl* DockDragTarget();

// Plumbing for the drag machinery (drag_drop.cpp); not for general use.
TDragObject* DockDragStart(TControl* source, TPoint screenGrab);
// Finds the site under the pointer and asks it; target is the site asked last.
bool DockDragMove(TDragObject* object, TPoint screen, TControl*& target);
// Docks at target (taken), floats (dropped elsewhere) or does nothing (cancelled), then
// tells the source.
void DockDragDone(TControl* source, TDragObject* object, bool drop, bool taken, TControl* target,
                  TPoint screen);
