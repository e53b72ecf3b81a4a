#pragma once
// The drawing kit every control of the library shares: colour maths on the 0..240 HSL scale,
// frame-style borders and bevels, glyphs, font utilities, the colour schemes of gradient
// elements and the operating-system version test. All operations are free functions over a
// canvas; rectangles are half-open and a border returns the rectangle inside what it drew.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/lx_grafx.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"

class TControl;
class TTypeInfo;
class TWinControl;

enum TFrameStyleEx : std::uint8_t {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold,
    fsFlatRounded,
};
// The subrange fsNone .. fsFlatBold; fsFlatRounded is only drawn by the panel borders.
using TFrameStyle = TFrameStyleEx;

enum TSide : std::uint8_t { sdLeft, sdTop, sdRight, sdBottom };
using TSides = std::uint8_t; // bits of TSide
inline constexpr TSides SideBit(TSide side) {
    return static_cast<TSides>(1u << side);
}
inline constexpr TSides sdAllSides = 15;
inline constexpr bool HasSide(TSides sides, TSide side) {
    return (sides & SideBit(side)) != 0;
}

enum TLxGradientColorStyle : std::uint8_t { gcsSystem, gcsMSOffice, gcsCustom };
enum TLxVisualStyle : std::uint8_t { vsClassic, vsWinXP, vsGradient };
enum TTextStyle : std::uint8_t { tsNormal, tsRaised, tsRecessed, tsShadow };
const TTypeInfo& TypeInfoTextStyle();

// One drawing of a caption: its offset and colour.
struct TLxTextPass {
    int dx;
    int dy;
    TColor color;
};
// The drawings under the text of a styled caption, in order: raised puts the shadow colour at
// (1, 1) (not with light) and the highlight at (-1, -1); recessed the highlight at (1, 1) and
// the shadow colour at (-1, -1) (not with light); a shadow lies at (shadowDx, shadowDy).
std::vector<TLxTextPass> TextStylePasses(TTextStyle style, bool light, TColor highlight,
                                         TColor shadow, int shadowDx, int shadowDy);
enum TAlignmentVertical : std::uint8_t { avTop, avCenter, avBottom };
enum TOrientation : std::uint8_t { orHorizontal, orVertical };
enum TFramingPreference : std::uint8_t { fpCustomFraming, fpXPThemes };
enum TLxHotTrackColorType : std::uint8_t { htctComplement, htctActual };
const TTypeInfo& TypeInfoAlignmentVertical();
const TTypeInfo& TypeInfoOrientation();
const TTypeInfo& TypeInfoLxHotTrackColorType();
enum TLxButtonHotTrackStyle : std::uint8_t { htsInterior, htsFrame };
enum TLxGroupBarGradientPath : std::uint8_t { gpTopToBottom, gpBottomToTop };

// ---- Process-wide values -------------------------------------------------------------------

// More than 256 colours on the screen; computed once.
bool ScreenHasFullColor();
bool FullColorSupported();
// Low-colour displays and their tests switch the blended paths off.
void SetFullColorSupported(bool value);

// 0 blue, 1 olive, 2 silver: from "ColorName" of the "ThemeManager" key of the settings store.
int DetectXPColorScheme();
int XPColorScheme();
// Reads the scheme again (a panel does this when the system's theme changes).
void UpdateXPColorScheme();

// The platform's visual styles are on.
bool VisualStylesEnabled();

// ---- Colour maths --------------------------------------------------------------------------

struct THueSatLum {
    int Hue = 0; // each 0..240
    int Saturation = 0;
    int Luminance = 0;
    friend bool operator==(const THueSatLum&, const THueSatLum&) = default;
};

THueSatLum ColorToHueSatLum(TColor color);
int HueOfColor(TColor color);
// Luminance above 240 is accepted (it saturates towards white).
TColor HueSatLumToColor(int hue, int saturation, int luminance);

TColor DarkenColor(TColor color, int amount);
TColor LightenColor(TColor color, int amount);
// Negative: darker by the magnitude; positive: lighter; 0: the colour unchanged.
TColor ShiftColorLuminance(TColor color, int amount);
// alpha 0..255: 255 gives the fore colour, 0 the back colour.
TColor BlendColorPair(TColor foreColor, TColor backColor, int alpha);
TColor XorColors(TColor color1, TColor color2);
bool ColorsNearlyEqual(TColor color1, TColor color2);
TColor OppositeHueColor(TColor color, int luminance);

// Colours of gradient elements by style (gcsCustom is the caller's own business).
struct TLxSchemeColors {
    TColor PanelStart;
    TColor PanelStop;
    TColor PanelFrame;
    TColor GroupBarStart;
    TColor GroupBarStop;
};
// The office colours of scheme 0 (blue), 1 (olive) or 2 (silver); others give blue.
TLxSchemeColors SchemeColors(int scheme);
void PanelGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop);
TColor PanelGradientFrameColor(TLxGradientColorStyle colorStyle);
void StatusBarGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop,
                             TColor& divider);
void GroupBarGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop);

// Kind 0: the edit border colour, kind 6: the group box text colour; clBtnFace while visual
// styles are off.
TColor GetXPThemeColor(int kind);

// ---- Borders -------------------------------------------------------------------------------

// Left and top in ulColor, then right and bottom in lrColor (so the lower-right colour wins at
// the two shared corners); clNone skips its two lines. Shrinks by 1 on each side in sides.
TRect PaintSides(TCanvas& canvas, const TRect& bounds, TColor ulColor, TColor lrColor,
                 TSides sides = sdAllSides);
// count rings of PaintSides, each inside the previous one.
TRect PaintBevel(TCanvas& canvas, const TRect& bounds, TColor ulColor, TColor lrColor, TSides sides,
                 int count);
TRect Paint3DBorderSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides);
TRect PaintButtonFrameSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides);
TRect PaintColorButtonFrameSides(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                                 TSides sides, bool lowered);
TRect PaintStyleBorderSides(TCanvas& canvas, const TRect& bounds, TFrameStyle style, TSides sides);
TRect PaintColorStyleBorderSides(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                                 TSides sides, TFrameStyleEx style);
TRect PaintStyleBorder(TCanvas& canvas, const TRect& bounds, TFrameStyle style);
TRect PaintButtonFrame(TCanvas& canvas, const TRect& bounds, bool lowered);
TRect PaintColorButtonFrame(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered);
TRect PaintColorStyleBorder(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                            TFrameStyleEx style);
TRect PaintBoxOutline(TCanvas& canvas, const TRect& bounds, TColor lineColor);
TRect PaintRoundedFlatBorder(TCanvas& canvas, const TRect& bounds, TColor color, TSides sides);
TRect PaintDottedFocusBorder(TCanvas& canvas, const TRect& bounds);
// The complete border of a panel or label.
TRect PaintPanelBorders(TCanvas& canvas, const TRect& bounds, TFrameStyleEx borderOuter,
                        TFrameStyleEx borderInner, int borderWidth, TSides borderSides,
                        int bevelWidth, TColor borderColor, TColor borderHighlight,
                        TColor borderShadow, TColor flatColor, int flatColorAdjustment,
                        TColor color, TColor parentColor, bool transparent);
// The non-client frame of an edit-like control on (0, 0, width, height): unless noFill two
// rings of fillColor, then the style's border; frameColor serves the two flat styles only.
void PaintNonClientFrame(TCanvas& canvas, int width, int height, TColor fillColor,
                         TColor frameColor, TFrameStyle style, TSides sides, bool noFill);

// ---- Backgrounds ---------------------------------------------------------------------------

// A two-pixel ring of the gradient (full colour only).
void PaintHighlightRing(TCanvas& canvas, const TRect& bounds, TGradientDirection direction,
                        TColor gradientStart, TColor gradientStop);
void PaintGroupBarBackground(TCanvas& canvas, const TRect& bounds, TLxVisualStyle visualStyle,
                             TLxGradientColorStyle colorStyle, bool reverse, TColor startColor,
                             TColor stopColor);

// ---- Glyphs --------------------------------------------------------------------------------
// uiStyle 1 is the visual-style look, any other the classic one. The canvas's pen and brush
// are restored afterwards.

void PaintDropDownArrow(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled);
// direction 0 up, 1 down, 2 left, 3 right.
void DrawArrow(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled, int direction);
void DrawXGlyph(TCanvas& canvas, const TRect& bounds, TColor color);
void DrawCloseGlyph(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled);

// drawState: 0 normal, 1 pressed, 2 mouse over, 3 disabled; state: 0 unchecked, 1 checked,
// 2 grayed.
void PaintCheckBoxGlyph(TCanvas& canvas, const TRect& bounds, int state, int drawState,
                        bool focused, TLxButtonHotTrackStyle hotTrackStyle, TColor frameColor,
                        TColor highlightColor, TColor fillColor, TColor focusColor,
                        TColor disabledColor, TColor hotStartColor, TColor hotFrameColor,
                        bool readOnly, TColor readOnlyColor, bool readOnlyColorOnFocus);
// A 13 x 13 glyph at bounds' top-left corner.
void PaintRadioButtonGlyph(TCanvas& canvas, const TRect& bounds, bool checked, int drawState,
                           bool focused, TLxButtonHotTrackStyle hotTrackStyle, TColor frameColor,
                           TColor highlightColor, TColor fillColor, TColor focusColor,
                           TColor disabledColor, TColor hotStartColor, TColor hotFrameColor,
                           TColor backColor, bool transparent, TColor transparentKey, bool readOnly,
                           TColor readOnlyColor, bool readOnlyColorOnFocus);

// ---- Fonts, text and small utilities -------------------------------------------------------

// A copy of font turned by angle degrees counter-clockwise; the caller owns it.
std::unique_ptr<TFont> MakeRotatedFont(const TFont& font, int angle);
bool FontIsTrueType(const TFont& font);
// The text-metric height plus 2.
int MinimumFontHeight(const TFont& font);
// The platform's DrawText with the whole string and the DT_ flags; returns the text height.
int DrawString(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format);

bool CharIsInSet(char c, std::string_view set);
// The last byte of text, or '\0' for empty text.
char LastChar(std::string_view text);
// Stores value in field when it differs; true when it did (setters repaint only then).
template <typename T> bool ChangeValue(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
// Rounded half to even and clamped to the int range.
int RoundToInt(double value);
// Drops every "&" except that "&&" yields one; the last character is always kept.
std::string RemoveAmpersands(std::string_view caption);

// Repaints the window's non-client frame when any of it is visible.
void InvalidateNonClientFrame(TWinControl& window);
// Invalidates each child with a published Boolean "Transparent" that is true.
void InvalidateTransparentControls(TWinControl& container);
// At design time (and not while loading, reading, destroying or updating) tells the designer
// of the control's form that something changed, through the installed hook.
void NotifyDesignerModified(TControl& control);
using TDesignerModifiedHook = std::function<void(TControl& control)>;
// Installs the designer's hook and returns the previous one.
TDesignerModifiedHook SetDesignerModifiedHook(TDesignerModifiedHook hook);

// Kind 5: version 5.1 or later; kind 7: major version above 5. Any other kind is false.
bool IsWindowsVersion(int kind);
