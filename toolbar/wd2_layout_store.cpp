#include "toolbar/wd2_layout_store.h"

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/format.h"
#include "platform/core/ini_file.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_dockable.h"
#include "toolbar/wd2_floating.h"

namespace {

// Screen coordinates and sizes beyond this are damage, not a place.
constexpr int kMaxCoordinate = 32767;
// More rows than any dock could show.
constexpr int kMaxRow = 1000;

std::vector<TWdCustomDockableWindow*> NamedWindows(const TComponent& owner) {
    std::vector<TWdCustomDockableWindow*> windows;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TWdCustomDockableWindow*>(owner.Components(i)))
            if (!w->Name().empty()) windows.push_back(w);
    return windows;
}

// An integer (as the store writes them) within [low, high]; nothing for a missing value, junk or
// one out of range (the store's own reading would give a default that looks like a real place).
std::optional<int> ReadStrictInt(TCustomIniFile& store, const std::string& section,
                                 std::string_view name, int low, int high) {
    int value = 0;
    if (!TryStrToInt(store.ReadString(section, name, ""), value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<bool> ReadStrictBool(TCustomIniFile& store, const std::string& section,
                                   std::string_view name) {
    const std::string text = store.ReadString(section, name, "");
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

void SaveWindow(TCustomIniFile& store, const std::string& section, TWdCustomDockableWindow& w) {
    store.EraseSection(section);
    store.WriteBool(section, "Visible", w.Visible());
    store.WriteBool(section, "Floating", w.Floating());
    if (w.Floating() && w.FloatParent()) {
        const TWdFloatingWindowParent& fp = *w.FloatParent();
        store.WriteInteger(section, "FloatLeft", fp.Left());
        store.WriteInteger(section, "FloatTop", fp.Top());
        store.WriteInteger(section, "FloatWidth", fp.Width());
        store.WriteInteger(section, "FloatHeight", fp.Height());
    }
    const bool docked = w.Docked() && w.CurrentDock();
    store.WriteString(section, "Dock", docked ? w.CurrentDock()->Name() : std::string());
    if (docked) {
        // The place the dock's layout gave it; a hidden window has none and keeps its request.
        const bool laidOut = w.EffectiveDockRow >= 0;
        store.WriteInteger(section, "DockRow", laidOut ? w.EffectiveDockRow : w.DockRow());
        store.WriteInteger(section, "DockPos", laidOut ? w.EffectiveDockPos : w.DockPos());
    }
    const std::string prefix = section.substr(0, section.size() - w.Name().size());
    w.WritePositionData([&](const std::string& window, const std::string& value, int v) {
        store.WriteInteger(prefix + window, value, v);
    });
}

void RestoreFloating(TCustomIniFile& store, const std::string& section,
                     TWdCustomDockableWindow& w) {
    const auto left = ReadStrictInt(store, section, "FloatLeft", -kMaxCoordinate, kMaxCoordinate);
    const auto top = ReadStrictInt(store, section, "FloatTop", -kMaxCoordinate, kMaxCoordinate);
    if (!left || !top || w.DockMode() != dmCanFloat) return;
    w.FloatingPosition = {*left, *top};
    if (!w.Floating())
        w.SetFloating(true);
    else if (TWdFloatingWindowParent* fp = w.FloatParent())
        fp->SetBounds(*left, *top, fp->Width(), fp->Height());
    TWdFloatingWindowParent* fp = w.FloatParent();
    if (!fp) return;
    // A resizable window takes its saved size back; the others size themselves to content.
    const auto width = ReadStrictInt(store, section, "FloatWidth", 1, kMaxCoordinate);
    const auto height = ReadStrictInt(store, section, "FloatHeight", 1, kMaxCoordinate);
    if (w.Resizable() && width && height) {
        const TPoint nc = fp->FloatingNCSize();
        if (*width > nc.X && *height > nc.Y) w.SetBounds(0, 0, *width - nc.X, *height - nc.Y);
    }
    w.MoveOnScreen(true);
}

} // namespace

void WdSaveLayout(TCustomIniFile& store, const TComponent& owner, std::string_view sectionPrefix) {
    for (TWdCustomDockableWindow* w : NamedWindows(owner))
        SaveWindow(store, std::string(sectionPrefix) + w->Name(), *w);
}

void WdRestoreLayout(TCustomIniFile& store, const TComponent& owner,
                     std::string_view sectionPrefix) {
    const std::vector<TWdCustomDockableWindow*> windows = NamedWindows(owner);
    // Every dock that may gain or rearrange windows waits until all of them have their places,
    // so none is laid out against a half-restored row.
    std::set<TWdDock*> docks;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        if (auto* dock = dynamic_cast<TWdDock*>(owner.Components(i))) docks.insert(dock);
    for (TWdDock* dock : docks)
        dock->BeginArrange();
    struct Release {
        std::set<TWdDock*>& docks;
        ~Release() {
            for (TWdDock* dock : docks)
                dock->EndArrange();
        }
    } release{docks};

    const std::string prefix(sectionPrefix);
    for (TWdCustomDockableWindow* w : windows) {
        const std::string section = prefix + w->Name();
        if (!store.SectionExists(section)) continue;
        w->ReadPositionData(
            [&](const std::string& window, const std::string& value, int defaultValue) {
                return ReadStrictInt(store, prefix + window, value, INT_MIN, INT_MAX)
                    .value_or(defaultValue);
            });
        const std::optional<bool> floating = ReadStrictBool(store, section, "Floating");
        if (floating == true) {
            RestoreFloating(store, section, *w);
        } else if (floating == false) {
            auto* dock =
                dynamic_cast<TWdDock*>(owner.FindComponent(store.ReadString(section, "Dock", "")));
            const auto row = ReadStrictInt(store, section, "DockRow", 0, kMaxRow);
            const auto pos = ReadStrictInt(store, section, "DockPos", -1, kMaxCoordinate);
            if (dock && docks.count(dock) && row && pos) {
                w->StoreDockPlace(*row, *pos);
                if (w->CurrentDock() != dock) w->SetParent(dock);
                dock->LayOutRows();
            }
        }
        if (const std::optional<bool> visible = ReadStrictBool(store, section, "Visible"))
            w->SetVisible(*visible);
    }
}
