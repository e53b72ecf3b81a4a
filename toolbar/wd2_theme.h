#pragma once
// The exchangeable painting object of the toolbar library: the abstract theme, the registry of
// theme classes with one shared, counted instance per name, the manager that follows the
// system's colours and activation and tells its listeners, the nexus that holds the theme in
// use, and the default theme, registered as "Default".
//
// The process-wide state (ActiveTheme, UsesVisualStyles, the menu colours) is brought up by
// WdxStartup, which the first call to CurrentTheme makes when nobody made it before.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/raster_image.h"

// ---- Notifications
// ----------------------------------------------------------------------------------

// Sent by the manager; WParam: 1, 2, 3 in turn after a system colour, display or style change,
// 4 when the application is activated, 5 when deactivated.
inline constexpr unsigned WDXM_SYSNOTIFY = 1336;
// Passed on by the nexus to its own listeners with the same WParam.
inline constexpr unsigned WDXM_THEMENOTIFY = 1338;

struct TWdxMessage {
    unsigned Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::int32_t Result = 0;
};

// An object that hears the manager's or the nexus's notifications.
class TWdxListener {
public:
    virtual ~TWdxListener() = default;
    virtual void WdxMessage(TWdxMessage& message) = 0;
};

// ---- Theme operations' records
// ----------------------------------------------------------------------

// What kind of view an item sits in (bits).
using TWdxViewKind = std::uint16_t;
inline constexpr TWdxViewKind vkToolbar = 0x01;
inline constexpr TWdxViewKind vkPopup = 0x02;
inline constexpr TWdxViewKind vkDockPanel = 0x04;
inline constexpr TWdxViewKind vkStatusBar = 0x08;
inline constexpr TWdxViewKind vkFloating = 0x10;
inline constexpr TWdxViewKind vkResizable = 0x20;
// Popup kinds: a menu popup; a list popup (window colour); other popups take the toolbar colour.
inline constexpr TWdxViewKind vkMenuPopup = 0x40;
inline constexpr TWdxViewKind vkListPopup = 0x80;

enum TWdxHotKind : std::uint8_t { hkNone, hkKeyboard, hkMouse };

// The state an item viewer passes to the theme.
struct TWdxItemState {
    TWdxViewKind ViewKind = vkToolbar;
    bool Enabled = true;
    bool Pushed = false;
    bool Checked = false;
    bool DropDown = false; // a split button with a drop-down part
    TWdxHotKind HotKind = hkNone;
    bool Selected = false;
    bool Vertical = false;
    bool ButtonStyle = false; // drawn as a toolbar button inside a popup
};

struct TWdxMargins {
    int LeftWidth = 0;
    int RightWidth = 0;
    int TopHeight = 0;
    int BottomHeight = 0;
    friend bool operator==(const TWdxMargins&, const TWdxMargins&) = default;
};

// DrawScrollerButton's button types.
enum TWdxScrollerButton : std::uint8_t { sbUp = 1, sbDown = 2, sbLeft = 3, sbRight = 4 };

// ---- The abstract theme
// ---------------------------------------------------------------------------

// Every operation of the base raises EAbstractError; a theme overrides them all.
class TWdxTheme : public TWdxListener {
public:
    explicit TWdxTheme(std::string name) : name_(std::move(name)) {}
    ~TWdxTheme() override = default;
    TWdxTheme(const TWdxTheme&) = delete;
    TWdxTheme& operator=(const TWdxTheme&) = delete;
    const std::string& Name() const { return name_; }
    void WdxMessage(TWdxMessage&) override {}

    virtual TPoint ItemImageShift(const TWdxItemState& state);
    virtual TColor ItemFillColor(const TWdxItemState& state);
    virtual TColor ItemTextColor(const TWdxItemState& state);
    virtual TColor ItemImageBackColor(const TWdxItemState& state);
    // 1: a popup item, 2: a toolbar item, 3: a status-bar pane.
    virtual TWdxMargins MarginsFor(int kind);
    virtual int IntegerOption(int index);
    virtual TSize ViewBorderSize(TWdxViewKind kind);
    virtual TColor ViewFillColor(TWdxViewKind kind);
    virtual TWdxMargins ViewMargins(TWdxViewKind kind);
    // Fills itemRect inside clipRect with color unless transparent.
    virtual void FillBackground(TCanvas& canvas, const TRect& itemRect, const TRect& clipRect,
                                TColor color, bool transparent);
    virtual void DrawItemButton(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawItemText(TCanvas& canvas, const TRect& r, std::string_view text,
                              unsigned format, const TWdxItemState& state);
    virtual void DrawCheckGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawChevronGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawEditBox(TCanvas& canvas, const TRect& r, int buttonWidth,
                             const TWdxItemState& state);
    // spin: two half buttons instead of a drop-down button.
    virtual void DrawEditBoxButton(TCanvas& canvas, const TRect& r, bool spin,
                                   const TWdxItemState& state);
    // position: the dock's side (0 top, 1 bottom, 2 left, 3 right).
    virtual void DrawDockBackground(TCanvas& canvas, const TRect& r, int position);
    virtual void DrawPanelFrame(TCanvas& canvas, const TRect& r, std::string_view caption,
                                bool sideCaption, bool closeButton);
    virtual void DrawSubmenuArrow(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawFloatingFrame(TCanvas& canvas, const TRect& r, std::string_view caption,
                                   bool active, bool resizable);
    virtual void DrawEditFrame(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawItemImage(TCanvas& canvas, const TRect& r, const TRasterImage& image,
                               const TWdxItemState& state);
    // kind: 0 close, 1 minimise, 2 maximise, 3 restore.
    virtual void DrawCaptionButton(TCanvas& canvas, const TRect& r, int kind, bool pushed);
    virtual void DrawMenuItem(TCanvas& canvas, const TRect& r, int checkAreaWidth, bool hasSubmenu,
                              const TWdxItemState& state);
    virtual void DrawMenuItemHighlight(TCanvas& canvas, const TRect& r, const TWdxItemState& state);
    virtual void DrawScrollerButton(TCanvas& canvas, const TRect& r, int buttonType, bool hot);
    virtual void DrawPopupFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind);
    virtual void DrawSeparatorLine(TCanvas& canvas, const TRect& r, bool horizontal,
                                   const TWdxItemState& state);
    virtual void DrawToolbarFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind,
                                  bool dragHandle, bool vertical);
    // kind 1: check box, 2: radio button.
    virtual void DrawCheckRadioBox(TCanvas& canvas, const TRect& r, int kind, bool checked,
                                   const TWdxItemState& state);
    // kind 0 background, 1 and 2 pane borders, 3 size grip.
    virtual void DrawStatusBarPart(TCanvas& canvas, const TRect& r, int kind);
    // -1 for an index the theme does not know.
    virtual int IntegerMetric(int index);
    virtual bool BooleanMetric(int index);

private:
    std::string name_;
};

// Makes a theme of a class with the name it was registered under.
using TWdxThemeClass = std::unique_ptr<TWdxTheme> (*)(const std::string& name);

// ---- The default theme
// ----------------------------------------------------------------------------

class TWdxDefaultTheme : public TWdxTheme {
public:
    // Listens to the manager and sets its colours up.
    explicit TWdxDefaultTheme(std::string name);
    ~TWdxDefaultTheme() override;
    static std::unique_ptr<TWdxTheme> Create(const std::string& name);

    TColor ToolbarColor() const { return toolbarColor_; }
    TColor ToolbarText() const { return toolbarText_; }
    TColor StatusBarColor() const { return statusBarColor_; }
    TColor DockPanelColor() const { return dockPanelColor_; }
    // Follows the system colours; a system colour or display change (WParam 2) runs it again.
    virtual void SetupColors();
    void WdxMessage(TWdxMessage& message) override;

    TPoint ItemImageShift(const TWdxItemState& state) override;
    TColor ItemFillColor(const TWdxItemState& state) override;
    TColor ItemTextColor(const TWdxItemState& state) override;
    TColor ItemImageBackColor(const TWdxItemState& state) override;
    TWdxMargins MarginsFor(int kind) override;
    int IntegerOption(int index) override;
    TSize ViewBorderSize(TWdxViewKind kind) override;
    TColor ViewFillColor(TWdxViewKind kind) override;
    TWdxMargins ViewMargins(TWdxViewKind kind) override;
    void FillBackground(TCanvas& canvas, const TRect& itemRect, const TRect& clipRect, TColor color,
                        bool transparent) override;
    void DrawItemButton(TCanvas& canvas, const TRect& r, const TWdxItemState& state) override;
    void DrawItemText(TCanvas& canvas, const TRect& r, std::string_view text, unsigned format,
                      const TWdxItemState& state) override;
    void DrawCheckGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& state) override;
    void DrawChevronGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& state) override;
    void DrawEditBox(TCanvas& canvas, const TRect& r, int buttonWidth,
                     const TWdxItemState& state) override;
    void DrawEditBoxButton(TCanvas& canvas, const TRect& r, bool spin,
                           const TWdxItemState& state) override;
    void DrawDockBackground(TCanvas& canvas, const TRect& r, int position) override;
    void DrawPanelFrame(TCanvas& canvas, const TRect& r, std::string_view caption, bool sideCaption,
                        bool closeButton) override;
    void DrawSubmenuArrow(TCanvas& canvas, const TRect& r, const TWdxItemState& state) override;
    void DrawFloatingFrame(TCanvas& canvas, const TRect& r, std::string_view caption, bool active,
                           bool resizable) override;
    void DrawEditFrame(TCanvas& canvas, const TRect& r, const TWdxItemState& state) override;
    void DrawItemImage(TCanvas& canvas, const TRect& r, const TRasterImage& image,
                       const TWdxItemState& state) override;
    void DrawCaptionButton(TCanvas& canvas, const TRect& r, int kind, bool pushed) override;
    void DrawMenuItem(TCanvas& canvas, const TRect& r, int checkAreaWidth, bool hasSubmenu,
                      const TWdxItemState& state) override;
    void DrawMenuItemHighlight(TCanvas& canvas, const TRect& r,
                               const TWdxItemState& state) override;
    void DrawScrollerButton(TCanvas& canvas, const TRect& r, int buttonType, bool hot) override;
    void DrawPopupFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind) override;
    void DrawSeparatorLine(TCanvas& canvas, const TRect& r, bool horizontal,
                           const TWdxItemState& state) override;
    void DrawToolbarFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind, bool dragHandle,
                          bool vertical) override;
    void DrawCheckRadioBox(TCanvas& canvas, const TRect& r, int kind, bool checked,
                           const TWdxItemState& state) override;
    void DrawStatusBarPart(TCanvas& canvas, const TRect& r, int kind) override;
    int IntegerMetric(int index) override;
    bool BooleanMetric(int index) override;

private:
    TColor toolbarColor_ = clBtnFace;
    TColor toolbarText_ = clBtnText;
    TColor statusBarColor_ = clBtnFace;
    TColor dockPanelColor_ = clBtnFace;
};

// The arrow DrawScrollerButton puts on a themed button: centre (cx, cy), size S and the
// triangle's corners.
struct TWdxScrollerArrow {
    int CX = 0;
    int CY = 0;
    int S = 0;
    std::vector<TPoint> Points;
};
TWdxScrollerArrow ScrollerArrowOf(const TRect& r, int buttonType);

// ---- Registry
// ---------------------------------------------------------------------------------------

// Theme classes by name (compared without case; the first match wins), each with one shared
// instance made on the first acquisition and freed when the last one is released. Misuse
// raises Exception with the fixed messages.
class TWdxThemeRegistry {
public:
    TWdxThemeRegistry() = default;
    ~TWdxThemeRegistry();
    TWdxThemeRegistry(const TWdxThemeRegistry&) = delete;
    TWdxThemeRegistry& operator=(const TWdxThemeRegistry&) = delete;

    void RegisterTheme(std::string_view name, TWdxThemeClass themeClass);
    // The shared instance; a new one first hears WDXM_SYSNOTIFY with 1 (application active)
    // or 0.
    TWdxTheme* AcquireTheme(std::string_view name);
    // One acquisition less; the last frees the instance and sets theme to null.
    void ReleaseTheme(TWdxTheme*& theme);
    bool IsRegistered(std::string_view name) const;
    // Acquisitions of the theme registered as name (0 when unknown).
    int RefCount(std::string_view name) const;
    // Frees every instance and forgets every entry.
    void Clear();

private:
    struct Entry {
        std::string Name;
        TWdxThemeClass ThemeClass = nullptr;
        std::unique_ptr<TWdxTheme> Instance;
        std::int32_t RefCount = 0;
    };
    Entry* Find(std::string_view name);
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> entries_;
};

// The process's registry and its operations.
TWdxThemeRegistry& WdxThemeRegistry();
void RegisterTheme(std::string_view name, TWdxThemeClass themeClass);
TWdxTheme* AcquireTheme(std::string_view name);
void ReleaseTheme(TWdxTheme*& theme);
void AddThemeListener(TWdxListener* listener);
void RemoveThemeListener(TWdxListener* listener);

// ---- Process-wide state and the manager
// -----------------------------------------------------------

struct TWdxThemeState {
    bool UsesVisualStyles = false;
    bool LowColorScreen = false;
    bool WhiteButtonFace = false;
    bool ReducedColors = false;
    bool FlatMenus = false;
    TColor MenuColor = clMenu;
    TColor MenuTextColor = clMenuText;
    TColor ToolbarFillColor = clBtnFace;
    TColor ToolbarTextColor = clBtnText;
};

// Written by the manager's UpdateVariables; tests may force a value for a scope.
TWdxThemeState& WdxThemeState();
inline bool UsesVisualStyles() {
    return WdxThemeState().UsesVisualStyles;
}

// Follows the system on behalf of the theme objects: what the hidden window of a window-system
// program hears comes here as calls.
class TWdxThemeManager {
public:
    TWdxThemeManager();
    ~TWdxThemeManager();
    TWdxThemeManager(const TWdxThemeManager&) = delete;
    TWdxThemeManager& operator=(const TWdxThemeManager&) = delete;

    bool VisualStylesWanted() const { return visualStylesWanted_; }
    // 0: follow the system, 1: never flat, 2: always flat.
    int FlatMenuMode() const { return flatMenuMode_; }
    const std::vector<TWdxListener*>& Listeners() const { return listeners_; }
    void AddListener(TWdxListener* listener);
    void RemoveListener(TWdxListener* listener);

    // One message to every listener in order; its final Result (0 without listeners).
    std::int32_t Broadcast(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);
    // WDXM_SYSNOTIFY with 1, 2 and 3 when anyone listens.
    void NotifySystemChange();
    // Recomputes the process-wide state from the system.
    void UpdateVariables();
    // The system's colours, display or styles changed.
    void SystemChanged();
    // The application was activated or deactivated.
    void AppActivated(bool active);

private:
    bool visualStylesWanted_ = true;
    int flatMenuMode_ = 0;
    std::vector<TWdxListener*> listeners_;
};

// The process's manager (null outside WdxStartup / WdxShutdown).
TWdxThemeManager* WdxThemeManager();

// Holds the theme in use and passes the manager's notifications on to its own listeners.
class TWdxNexus : public TWdxListener {
public:
    // Acquires themeName as the active theme and listens to the manager.
    explicit TWdxNexus(std::string_view themeName);
    ~TWdxNexus() override;
    TWdxNexus(const TWdxNexus&) = delete;
    TWdxNexus& operator=(const TWdxNexus&) = delete;
    void AddListener(TWdxListener* listener);
    void RemoveListener(TWdxListener* listener);
    void WdxMessage(TWdxMessage& message) override;

private:
    std::vector<TWdxListener*> listeners_;
};

// The process's nexus (null outside WdxStartup / WdxShutdown).
TWdxNexus* WdxNexus();
// The theme in use (null before WdxStartup and after WdxShutdown).
TWdxTheme* ActiveTheme();
// Brings the theme layer up (manager, "Default" registered, the nexus with it); again: nothing.
void WdxStartup();
// Takes it down in reverse; the default theme's count drops to 0 and it is freed.
void WdxShutdown();
// The active theme, starting the layer when needed.
TWdxTheme& CurrentTheme();

// ---- Visual styles
// ----------------------------------------------------------------------------------

// This system has no visual-style library: styles are on only where the system profile claims
// them (tests), and then the themed parts are our own plain stand-ins.
bool LoadVisualStyles();
void UnloadVisualStyles();
bool VisualStylesActive();
// The themed toolbar button background: state 1 normal, 2 hot, 3 pressed.
void DrawThemedToolbarButton(TCanvas& canvas, const TRect& r, int state);
