// The theme registry, the manager, the nexus and the abstract theme's slots.

#include "toolbar/wd2_theme.h"

#include <algorithm>

#include "platform/core/exception.h"
#include "platform/core/text.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/system_profile.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_theme_utils.h"

// ---- The abstract theme
// ---------------------------------------------------------------------------

namespace {

[[noreturn]] void Abstract() {
    throw EAbstractError("Abstract Error");
}

} // namespace

TPoint TWdxTheme::ItemImageShift(const TWdxItemState&) {
    Abstract();
}
TColor TWdxTheme::ItemFillColor(const TWdxItemState&) {
    Abstract();
}
TColor TWdxTheme::ItemTextColor(const TWdxItemState&) {
    Abstract();
}
TColor TWdxTheme::ItemImageBackColor(const TWdxItemState&) {
    Abstract();
}
TWdxMargins TWdxTheme::MarginsFor(int) {
    Abstract();
}
int TWdxTheme::IntegerOption(int) {
    Abstract();
}
TSize TWdxTheme::ViewBorderSize(TWdxViewKind) {
    Abstract();
}
TColor TWdxTheme::ViewFillColor(TWdxViewKind) {
    Abstract();
}
TWdxMargins TWdxTheme::ViewMargins(TWdxViewKind) {
    Abstract();
}
void TWdxTheme::FillBackground(TCanvas&, const TRect&, const TRect&, TColor, bool) {
    Abstract();
}
void TWdxTheme::DrawItemButton(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawItemText(TCanvas&, const TRect&, std::string_view, unsigned,
                             const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawCheckGlyph(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawChevronGlyph(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawEditBox(TCanvas&, const TRect&, int, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawEditBoxButton(TCanvas&, const TRect&, bool, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawDockBackground(TCanvas&, const TRect&, int) {
    Abstract();
}
void TWdxTheme::DrawPanelFrame(TCanvas&, const TRect&, std::string_view, bool, bool) {
    Abstract();
}
void TWdxTheme::DrawSubmenuArrow(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawFloatingFrame(TCanvas&, const TRect&, std::string_view, bool, bool) {
    Abstract();
}
void TWdxTheme::DrawEditFrame(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawItemImage(TCanvas&, const TRect&, const TRasterImage&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawCaptionButton(TCanvas&, const TRect&, int, bool) {
    Abstract();
}
void TWdxTheme::DrawMenuItem(TCanvas&, const TRect&, int, bool, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawMenuItemHighlight(TCanvas&, const TRect&, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawScrollerButton(TCanvas&, const TRect&, int, bool) {
    Abstract();
}
void TWdxTheme::DrawPopupFrame(TCanvas&, const TRect&, TWdxViewKind) {
    Abstract();
}
void TWdxTheme::DrawSeparatorLine(TCanvas&, const TRect&, bool, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawToolbarFrame(TCanvas&, const TRect&, TWdxViewKind, bool, bool) {
    Abstract();
}
void TWdxTheme::DrawCheckRadioBox(TCanvas&, const TRect&, int, bool, const TWdxItemState&) {
    Abstract();
}
void TWdxTheme::DrawStatusBarPart(TCanvas&, const TRect&, int) {
    Abstract();
}
int TWdxTheme::IntegerMetric(int) {
    Abstract();
}
bool TWdxTheme::BooleanMetric(int) {
    Abstract();
}

// ---- Registry
// ---------------------------------------------------------------------------------------

TWdxThemeRegistry::~TWdxThemeRegistry() {
    Clear();
}

TWdxThemeRegistry::Entry* TWdxThemeRegistry::Find(std::string_view name) {
    for (Entry& e : entries_)
        if (CompareText(e.Name, name) == 0) return &e;
    return nullptr;
}

const TWdxThemeRegistry::Entry* TWdxThemeRegistry::Find(std::string_view name) const {
    return const_cast<TWdxThemeRegistry*>(this)->Find(name);
}

void TWdxThemeRegistry::RegisterTheme(std::string_view name, TWdxThemeClass themeClass) {
    if (name.empty() || !themeClass) throw Exception("Cannot register theme");
    if (name.size() > 255) name = name.substr(0, 255);
    if (Find(name)) throw Exception("Theme " + std::string(name) + " is already registered");
    entries_.push_back(Entry{std::string(name), themeClass, nullptr, 0});
}

TWdxTheme* TWdxThemeRegistry::AcquireTheme(std::string_view name) {
    Entry* e = Find(name);
    if (!e) throw Exception("Unknown theme " + std::string(name));
    if (e->RefCount == 0) {
        e->Instance = e->ThemeClass(e->Name);
        TWdxMessage m;
        m.Msg = WDXM_SYSNOTIFY;
        m.WParam = AppIsActive() ? 1 : 0;
        e->Instance->WdxMessage(m);
    }
    ++e->RefCount;
    return e->Instance.get();
}

void TWdxThemeRegistry::ReleaseTheme(TWdxTheme*& theme) {
    // A null theme names no entry, even one whose instance is not made yet.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [theme](const Entry& e) { return theme && e.Instance.get() == theme; });
    if (it == entries_.end()) throw Exception("Cannot release theme");
    if (it->RefCount < 1) throw Exception("Cannot release theme " + it->Name);
    if (--it->RefCount == 0) {
        it->Instance.reset();
        theme = nullptr;
    }
}

bool TWdxThemeRegistry::IsRegistered(std::string_view name) const {
    return Find(name) != nullptr;
}

int TWdxThemeRegistry::RefCount(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->RefCount : 0;
}

void TWdxThemeRegistry::Clear() {
    for (Entry& e : entries_)
        e.Instance.reset();
    entries_.clear();
}

TWdxThemeRegistry& WdxThemeRegistry() {
    static TWdxThemeRegistry registry;
    return registry;
}

void RegisterTheme(std::string_view name, TWdxThemeClass themeClass) {
    WdxThemeRegistry().RegisterTheme(name, themeClass);
}

TWdxTheme* AcquireTheme(std::string_view name) {
    return WdxThemeRegistry().AcquireTheme(name);
}

void ReleaseTheme(TWdxTheme*& theme) {
    WdxThemeRegistry().ReleaseTheme(theme);
}

void AddThemeListener(TWdxListener* listener) {
    if (TWdxThemeManager* m = WdxThemeManager()) m->AddListener(listener);
}

void RemoveThemeListener(TWdxListener* listener) {
    if (TWdxThemeManager* m = WdxThemeManager()) m->RemoveListener(listener);
}

// ---- Manager
// ----------------------------------------------------------------------------------------

namespace {

TWdxThemeManager*& ManagerSlot() {
    static TWdxThemeManager* manager = nullptr;
    return manager;
}

TWdxTheme*& ActiveThemeSlot() {
    static TWdxTheme* theme = nullptr;
    return theme;
}

std::unique_ptr<TWdxNexus>& NexusSlot() {
    static std::unique_ptr<TWdxNexus> nexus;
    return nexus;
}

void OnAppHook(const TAppHookEvent& event, void* data) {
    auto* manager = static_cast<TWdxThemeManager*>(data);
    if (event.Kind == ahAppActivation)
        manager->AppActivated(event.Active);
    else if (event.System != scFonts)
        manager->SystemChanged();
}

} // namespace

TWdxThemeState& WdxThemeState() {
    static TWdxThemeState state;
    return state;
}

TWdxThemeManager::TWdxThemeManager() {
    UpdateVariables();
    AddAppHookListener(&OnAppHook, this, AppHookBit(ahAppActivation) | AppHookBit(ahSystemChanged));
}

TWdxThemeManager::~TWdxThemeManager() {
    RemoveAppHookListener(&OnAppHook, this);
    WdxThemeState().UsesVisualStyles = false;
    UnloadVisualStyles();
}

void TWdxThemeManager::AddListener(TWdxListener* listener) {
    if (listener) AppendToList(listeners_, listener);
}

void TWdxThemeManager::RemoveListener(TWdxListener* listener) {
    DeleteFromList(listeners_, listener);
}

std::int32_t TWdxThemeManager::Broadcast(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
    if (listeners_.empty()) return 0;
    TWdxMessage m{msg, wParam, lParam, 0};
    // A copy: a listener may leave (or free another) while hearing the message.
    const std::vector<TWdxListener*> listeners = listeners_;
    for (TWdxListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
            l->WdxMessage(m);
    return m.Result;
}

void TWdxThemeManager::NotifySystemChange() {
    if (listeners_.empty()) return;
    for (int code = 1; code <= 3; ++code)
        Broadcast(WDXM_SYSNOTIFY, code, 0);
}

void TWdxThemeManager::UpdateVariables() {
    RecreateWdxResources();
    TWdxThemeState& s = WdxThemeState();
    // Our surfaces are all true colour.
    s.LowColorScreen = false;
    s.WhiteButtonFace = (ColorToRGB(clBtnFace) & 0xFFFFFF) == clWhite;
    s.ReducedColors = s.LowColorScreen || s.WhiteButtonFace;

    UnloadVisualStyles();
    s.UsesVisualStyles = false;
    const TSystemProfile& p = SystemProfile();
    const bool xpOrNewer =
        p.PlatformNT && (p.MajorVersion > 5 || (p.MajorVersion == 5 && p.MinorVersion >= 1));
    if (xpOrNewer && visualStylesWanted_ && LoadVisualStyles())
        s.UsesVisualStyles = VisualStylesActive();

    // The stand-in styles keep the classic toolbar colours.
    s.ToolbarFillColor = clBtnFace;
    s.ToolbarTextColor = clBtnText;

    const bool flatSetting = xpOrNewer && FlatMenusOn();
    if (flatSetting && flatMenuMode_ == 1) {
        s.FlatMenus = false;
        s.MenuColor = s.ToolbarFillColor;
        s.MenuTextColor = s.ToolbarTextColor;
    } else if (!flatSetting && flatMenuMode_ == 2) {
        s.FlatMenus = true;
        s.MenuColor = clWindow;
        s.MenuTextColor = clWindowText;
    } else {
        s.FlatMenus = flatSetting;
        s.MenuColor = clMenu;
        s.MenuTextColor = clMenuText;
    }
}

void TWdxThemeManager::SystemChanged() {
    UpdateVariables();
    NotifySystemChange();
}

void TWdxThemeManager::AppActivated(bool active) {
    Broadcast(WDXM_SYSNOTIFY, active ? 4 : 5, 0);
}

TWdxThemeManager* WdxThemeManager() {
    return ManagerSlot();
}

// ---- Nexus
// ------------------------------------------------------------------------------------------

TWdxNexus::TWdxNexus(std::string_view themeName) {
    ActiveThemeSlot() = AcquireTheme(themeName);
    AddThemeListener(this);
}

TWdxNexus::~TWdxNexus() {
    RemoveThemeListener(this);
    if (TWdxTheme*& theme = ActiveThemeSlot()) ReleaseTheme(theme);
    ActiveThemeSlot() = nullptr;
}

void TWdxNexus::AddListener(TWdxListener* listener) {
    if (listener) AppendToList(listeners_, listener);
}

void TWdxNexus::RemoveListener(TWdxListener* listener) {
    DeleteFromList(listeners_, listener);
}

void TWdxNexus::WdxMessage(TWdxMessage& message) {
    if (message.Msg != WDXM_SYSNOTIFY) return;
    const std::vector<TWdxListener*> listeners = listeners_;
    for (TWdxListener* l : listeners) {
        TWdxMessage m{WDXM_THEMENOTIFY, message.WParam, 0, 0};
        l->WdxMessage(m);
    }
}

TWdxNexus* WdxNexus() {
    return NexusSlot().get();
}

TWdxTheme* ActiveTheme() {
    return ActiveThemeSlot();
}

void WdxStartup() {
    if (ManagerSlot()) return;
    ManagerSlot() = new TWdxThemeManager();
    TWdxThemeRegistry& registry = WdxThemeRegistry();
    if (!registry.IsRegistered("Default"))
        registry.RegisterTheme("Default", &TWdxDefaultTheme::Create);
    NexusSlot() = std::make_unique<TWdxNexus>("Default");
}

void WdxShutdown() {
    if (!ManagerSlot()) return;
    NexusSlot().reset();
    delete ManagerSlot();
    ManagerSlot() = nullptr;
    WdxThemeRegistry().Clear();
    WdxRampCache().Clear();
}

TWdxTheme& CurrentTheme() {
    WdxStartup();
    return *ActiveTheme();
}

// ---- Visual styles
// ----------------------------------------------------------------------------------

namespace {

bool& VisualStylesLoaded() {
    static bool loaded = false;
    return loaded;
}

} // namespace

bool LoadVisualStyles() {
    VisualStylesLoaded() = SystemProfile().VisualStylesOn;
    return VisualStylesLoaded();
}

void UnloadVisualStyles() {
    VisualStylesLoaded() = false;
}

bool VisualStylesActive() {
    return VisualStylesLoaded() && SystemProfile().VisualStylesOn;
}

void DrawThemedToolbarButton(TCanvas& canvas, const TRect& r, int state) {
    FillRectColor(canvas, r, clBtnFace);
    TRect edge = r;
    if (state == 3)
        DrawEdge(canvas, edge, BDR_SUNKENOUTER, BF_RECT);
    else if (state == 2)
        DrawEdge(canvas, edge, BDR_RAISEDINNER, BF_RECT);
}
