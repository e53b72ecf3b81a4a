#pragma once
// Fixed answers to what controls ask of the system they run on: whether visual styles are on,
// which version of the window system it claims to be, and the few settings that shape
// behaviour. Linux has no visual-style engine, so styles are off and the classic drawing paths
// run; the version is one on which both version tests of the controls hold. Tests replace the
// answers for a scope with TScopedSystemProfile.

#include <string>

class TSystemProfile {
public:
    // Visual styles (themed drawing) on: never on this system.
    bool VisualStylesOn = false;
    // The window system's version on the NT line.
    bool PlatformNT = true;
    int MajorVersion = 6;
    int MinorVersion = 1;
    // The shell's version, major << 16 | minor.
    int ShellVersion = 0x60001;
    // Lines one wheel notch scrolls; 0xFFFF: a page.
    int WheelScrollLines = 3;
    // The delay before a submenu opens, in ms.
    int MenuShowDelay = 400;
    // Whether the sound scheme has sounds for menus opening and commands chosen (by default:
    // whether the desktop has a player for its sounds).
    bool MenuSounds = false;
    // Popups appear animated; with MenuFade they fade in, else they slide. Off on this system
    // unless the user asks for it.
    bool MenuAnimation = false;
    bool MenuFade = false;
    // Flat menus (a frame of one colour, a highlight without an edge).
    bool FlatMenus = false;
    // Accelerators are underlined at all times, as the toolkit's styles show them, not only
    // once the keyboard is used.
    bool KeyboardCuesAlwaysOn = true;
    // Frame metrics: the small caption's height, the width of a fixed and of a sizing frame.
    int SmallCaptionHeight = 15;
    int FixedFrameWidth = 3;
    int SizingFrameWidth = 4;
    // The width of a caption's buttons (close, minimise), which flat combo boxes take for their
    // button area.
    int CaptionButtonWidth = 18;
    // Captions are drawn as a gradient from the caption colour to its gradient partner.
    bool GradientCaptions = true;
    // The user's locale reads right to left: windows laid out for left-to-right reading mirror
    // their controls (TWinControl::FlipChildren). Off for the locales this system serves.
    bool RightToLeftReading = false;
    // The font of menus.
    std::string MenuFontName = "Tahoma";
    int MenuFontHeight = -11;
};

// The installed answers.
const TSystemProfile& SystemProfile();

// Installs other answers for its lifetime and puts the previous ones back.
class TScopedSystemProfile {
public:
    explicit TScopedSystemProfile(const TSystemProfile& profile);
    ~TScopedSystemProfile();
    TScopedSystemProfile(const TScopedSystemProfile&) = delete;
    TScopedSystemProfile& operator=(const TScopedSystemProfile&) = delete;

private:
    TSystemProfile previous_;
};
