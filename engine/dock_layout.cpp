#include "engine/dock_layout.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

#include "engine/dock_site.h"
#include "platform/core/ini_file.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dock_tree.h"
#include "platform/ui/form.h"
#include "report/abstract_bases.h"
#include "report/utils.h"

namespace {

std::string toolbarSection(const TControl& c) {
    return "ToolBar4." + c.Name();
}

// A stored size: the default when it is negative or larger than every screen together.
int readExtent(TCustomIniFile& store, const std::string& section, const char* ident, int def) {
    const int v = store.ReadInteger(section, ident, def);
    return v < 0 || v > TDockTree::MaxExtent() ? def : v;
}

// A stored position: the default when it lies further out than any screen could reach.
int readPosition(TCustomIniFile& store, const std::string& section, const char* ident, int def) {
    const int v = store.ReadInteger(section, ident, def);
    const int limit = 4 * TDockTree::MaxExtent();
    return v < -limit || v > limit ? def : v;
}

bool validHex(const std::string& text) {
    if (text.size() % 2 != 0) return false;
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char ch) { return std::isxdigit(ch) != 0; });
}

long long distanceSquared(const TRect& a, const TRect& b) {
    const long long dx = a.Right <= b.Left   ? b.Left - a.Right
                         : b.Right <= a.Left ? a.Left - b.Right
                                             : 0;
    const long long dy = a.Bottom <= b.Top   ? b.Top - a.Bottom
                         : b.Bottom <= a.Top ? a.Top - b.Bottom
                                             : 0;
    return dx * dx + dy * dy;
}

} // namespace

TRect OntoNearestWorkArea(const TRect& rect) {
    const std::vector<TScreen::TMonitor> monitors = Screen().Monitors();
    if (monitors.empty()) return rect;
    const TScreen::TMonitor* nearest = nullptr;
    long long best = LLONG_MAX;
    for (const TScreen::TMonitor& m : monitors) {
        const TRect& b = m.Bounds;
        if (rect.Left < b.Right && rect.Right > b.Left && rect.Top < b.Bottom &&
            rect.Bottom > b.Top)
            return rect;
        if (const long long d = distanceSquared(rect, m.WorkArea); d < best) {
            best = d;
            nearest = &m;
        }
    }
    const TRect& wa = nearest->WorkArea;
    const int w = rect.Width(), h = rect.Height();
    const int left = std::max(wa.Left, std::min(rect.Left, wa.Right - w));
    const int top = std::max(wa.Top, std::min(rect.Top, wa.Bottom - h));
    return Bounds(left, top, w, h);
}

// ---- toolbars

void SaveToolbarPosition(TCustomIniFile& store, TControl& toolbar) {
    const std::string s = toolbarSection(toolbar);
    const bool floating = toolbar.Floating();
    const TControl& placed = floating ? *toolbar.HostDockSite() : toolbar;
    store.WriteBool(s, "Float", floating);
    store.WriteBool(s, "Visible", toolbar.Visible());
    store.WriteInteger(s, "Left", placed.Left());
    store.WriteInteger(s, "Top", placed.Top());
    store.WriteInteger(s, "Width", toolbar.Width());
    store.WriteInteger(s, "Height", toolbar.Height());
    if (dynamic_cast<TControlBar*>(toolbar.Parent()))
        store.WriteString(s, "Dock4", toolbar.Parent()->Name());
}

void RestoreToolbarPosition(TCustomIniFile& store, TControl& toolbar) {
    const std::string s = toolbarSection(toolbar);
    const int left = readPosition(store, s, "Left", toolbar.Left());
    const int top = readPosition(store, s, "Top", toolbar.Top());
    const int width = readExtent(store, s, "Width", toolbar.Width());
    const int height = readExtent(store, s, "Height", toolbar.Height());
    toolbar.Hide();
    if (store.ReadBool(s, "Float", false)) {
        toolbar.ManualFloat(OntoNearestWorkArea(Bounds(left, top, width, height)));
    } else {
        TWinControl* parent = toolbar.Parent();
        const std::string dock = store.ReadString(s, "Dock4", parent ? parent->Name() : "");
        TComponent* owner = toolbar.Owner();
        auto* bar = owner && !dock.empty() ? dynamic_cast<TControlBar*>(owner->FindComponent(dock))
                                           : nullptr;
        if (bar && bar != parent) toolbar.ManualDock(bar);
        toolbar.SetBounds(left, top, width, height);
    }
    toolbar.SetVisible(store.ReadBool(s, "Visible", true));
}

// ---- dock panels

void SaveDockSitePosition(TCustomIniFile& store, TpgwDockSite& site) {
    const std::string s = "Dock4." + site.Name();
    TMemoryStream layout;
    if (TDockTree* m = site.DockManager()) m->SaveToStream(layout);
    store.WriteString(s, "Data", StreamToHex(layout));
    store.WriteInteger(s, "Width", site.Width());
    store.WriteInteger(s, "Height", site.Height());
    store.WriteInteger(s, "Size", site.Size());
}

void RestoreDockSitePosition(TCustomIniFile& store, TpgwDockSite& site) {
    const std::string s = "Dock4." + site.Name();
    const std::string data = store.ReadString(s, "Data", "");
    // The whole text and the whole layout are checked before anything moves: a damaged value
    // leaves the layout as it was.
    if (!data.empty() && validHex(data) && site.DockManager()) {
        TMemoryStream layout;
        HexToStream(data, layout);
        layout.SetPosition(0);
        try {
            site.DockManager()->LoadFromStream(layout);
        } catch (const EDockLayoutError&) {
        }
    }
    site.SetAutoSize(false);
    const int width = readExtent(store, s, "Width", site.Width());
    const int height = readExtent(store, s, "Height", site.Height());
    site.SetBounds(site.Left(), site.Top(), width, height);
    site.SetSize(readExtent(store, s, "Size", 100));
    site.SetAutoSize(true);
    // Clients that came back need the splitter to be resized by.
    if (site.Splitter() && site.DockClientCount() > 0) site.Splitter()->Show();
}

// ---- forms

void SaveFormPosition(TCustomIniFile& store, TCustomForm& form) {
    const std::string s = std::string("Form4.") + form.ClassName();
    store.WriteInteger(s, "Left", form.Left());
    store.WriteInteger(s, "Top", form.Top());
    store.WriteInteger(s, "Width", form.Width());
    store.WriteInteger(s, "Height", form.Height());
    store.WriteBool(s, "Maximized", form.WindowState() == wsMaximized);
    store.WriteBool(s, "Visible", form.Visible());
    store.WriteString(s, "Dock4", form.HostDockSite() ? form.HostDockSite()->Name() : "");
}

void RestoreFormPosition(TCustomIniFile& store, TCustomForm& form) {
    const std::string s = std::string("Form4.") + form.ClassName();
    if (form.FormStyle() != fsMDIChild) {
        if (store.ReadBool(s, "Maximized", false)) {
            // The bounds stay for when the form is restored from maximised.
            form.SetWindowState(wsMaximized);
        } else {
            TRect r = Bounds(readPosition(store, s, "Left", form.Left()),
                             readPosition(store, s, "Top", form.Top()),
                             readExtent(store, s, "Width", form.Width()),
                             readExtent(store, s, "Height", form.Height()));
            // A form about to dock keeps its bounds inside the site; only a window is moved.
            const std::string dock = store.ReadString(s, "Dock4", "");
            if (dock.empty()) r = OntoNearestWorkArea(r);
            form.SetBounds(r.Left, r.Top, r.Width(), r.Height());
        }
    }
    const std::string dock = store.ReadString(s, "Dock4", "");
    if (!dock.empty()) {
        TComponent* target = nullptr;
        try {
            target = FindComponentByPath(form.Owner(), dock);
        } catch (const Exception&) {
        }
        // Already there (its dock panel's layout brought it): its zone stays as loaded.
        if (auto* site = dynamic_cast<TWinControl*>(target);
            site && site != &form && site != form.HostDockSite())
            form.ManualDock(site);
    }
    if (!dynamic_cast<TpgwCustomDesigner*>(&form))
        form.SetVisible(store.ReadBool(s, "Visible", true));
}
