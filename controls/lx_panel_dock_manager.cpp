#include "controls/lx_panel_dock_manager.h"

#include "controls/lx_panel.h"
#include "platform/graphics/canvas.h"

namespace {

bool focusedClient(const TControl* control) {
    auto* wc = dynamic_cast<const TWinControl*>(control);
    if (!wc) return true;
    for (const TControl* c = wc; c; c = c->Parent())
        if (auto* w = dynamic_cast<const TWinControl*>(c); w && w->Focused()) return true;
    // Focus anywhere inside counts too.
    std::function<bool(const TWinControl*)> inside = [&](const TWinControl* w) {
        if (w->Focused()) return true;
        for (int i = 0; i < w->ControlCount(); ++i)
            if (auto* k = dynamic_cast<const TWinControl*>(w->Controls(i)); k && inside(k))
                return true;
        return false;
    };
    return inside(wc);
}

template <class F> void forEachLeaf(const TDockZone& zone, F&& f) {
    if (zone.Control) f(zone);
    for (const auto& c : zone.Children)
        forEachLeaf(*c, f);
}

} // namespace

TLxPanelDockManager::TLxPanelDockManager(TLxCustomPanel& panel) : TDockTree(panel), panel_(panel) {}

bool TLxPanelDockManager::SideGrabbers() const {
    return panel_.Align() == alTop || panel_.Align() == alBottom;
}

void TLxPanelDockManager::AdjustDockRect(TControl*, TRect& rect) {
    if (SideGrabbers())
        rect.Left += kGrabberSize;
    else
        rect.Top += kGrabberSize;
}

TRect TLxPanelDockManager::GrabberRect(const TControl* control) const {
    const TDockZone* z = FindZone(control);
    if (!z) return {};
    const TRect& b = z->Bounds;
    return SideGrabbers() ? TRect{b.Left, b.Top, b.Left + kGrabberSize, b.Bottom}
                          : TRect{b.Left, b.Top, b.Right, b.Top + kGrabberSize};
}

TRect TLxPanelDockManager::CloseRect(const TControl* control) const {
    const TRect g = GrabberRect(control);
    if (g.Width() == 0 && g.Height() == 0) return {};
    return SideGrabbers() ? TRect{g.Left + 1, g.Top + 1, g.Left + 12, g.Top + 12}
                          : TRect{g.Right - 15, g.Top + 1, g.Right - 2, g.Top + 12};
}

TControl* TLxPanelDockManager::GrabberAt(int x, int y, TLxDockGrabberPart& part) const {
    part = dgpNone;
    TControl* found = nullptr;
    forEachLeaf(Root(), [&](const TDockZone& z) {
        if (found || !z.Control->Visible()) return;
        if (!RectContains(GrabberRect(z.Control), x, y)) return;
        found = z.Control;
        part = RectContains(CloseRect(z.Control), x, y) ? dgpClose : dgpCaption;
    });
    return found;
}

void TLxPanelDockManager::PaintSite(TCanvas& canvas) {
    forEachLeaf(Root(), [&](const TDockZone& z) {
        TControl* c = z.Control;
        if (!c->Visible()) return;
        const TRect g = GrabberRect(c);
        if (!panel_.ShowDockClientCaptions()) {
            // The plain dock frame: a raised double line along the grabber.
            canvas.Pen().SetColor(clBtnHighlight);
            canvas.Brush().SetStyle(bsClear);
            canvas.Rectangle(g.Left + 2, g.Top + 2, g.Right - 2, g.Bottom - 2);
            return;
        }
        const bool active = focusedClient(c);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(active ? clActiveCaption : clInactiveCaption);
        canvas.FillRect(g);
        TFont font;
        font.SetName("Verdana");
        font.SetSize(8);
        canvas.Brush().SetStyle(bsClear);
        if (SideGrabbers()) {
            font.SetOrientation(900);
            font.SetColor(clCaptionText);
            canvas.SetFont(font);
            canvas.TextOut(g.Right - 2 - canvas.TextHeight("Wg"), g.Bottom - 3, c->Caption());
        } else {
            font.SetColor(active ? clCaptionText : clInactiveCaptionText);
            canvas.SetFont(font);
            canvas.TextOut(g.Left + 2, g.Top, c->Caption());
        }
        // The close glyph: a cross in its box.
        const TRect x = CloseRect(c);
        canvas.Pen().SetColor(active ? clCaptionText : clInactiveCaptionText);
        canvas.MoveTo(x.Left + 3, x.Top + 3);
        canvas.LineTo(x.Right - 3, x.Bottom - 3);
        canvas.MoveTo(x.Right - 4, x.Top + 3);
        canvas.LineTo(x.Left + 2, x.Bottom - 3);
    });
}
