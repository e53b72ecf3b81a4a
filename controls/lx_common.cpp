#include "controls/lx_common.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/settings_store.h"
#include "platform/core/text.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/control.h"
#include "platform/ui/system_profile.h"

namespace {

int RoundByte(double v) {
    return static_cast<int>(RoundHalfEven(v));
}

struct GlobalState {
    bool fullColor;
    int scheme;
};

GlobalState& Globals() {
    // Computed on first use, in the order the start-up code would: the display, then the scheme.
    static GlobalState state = [] {
        GlobalState s{};
        s.fullColor = ScreenHasFullColor();
        s.scheme = DetectXPColorScheme();
        return s;
    }();
    return state;
}

// Saves the pen and brush of a canvas and puts them back, also when drawing fails.
class ToolGuard {
public:
    explicit ToolGuard(TCanvas& c) : c_(c), pen_(c.Pen().Data()), brush_(c.Brush().Data()) {}
    ~ToolGuard() {
        c_.Pen().SetData(pen_);
        c_.Brush().SetData(brush_);
    }
    ToolGuard(const ToolGuard&) = delete;
    ToolGuard& operator=(const ToolGuard&) = delete;

private:
    TCanvas& c_;
    TPenData pen_;
    TBrushData brush_;
};

void FillSpan(TCanvas& c, int left, int top, int right, int bottom) {
    c.FillRect(Rect(left, top, right, bottom));
}

TRect Shrink(const TRect& r, TSides sides, int by) {
    TRect out = r;
    if (HasSide(sides, sdLeft)) out.Left += by;
    if (HasSide(sides, sdTop)) out.Top += by;
    if (HasSide(sides, sdRight)) out.Right -= by;
    if (HasSide(sides, sdBottom)) out.Bottom -= by;
    return out;
}

TRect Ring(TCanvas& c, const TRect& r, TColor color, TSides sides, int count = 1) {
    return PaintBevel(c, r, color, color, sides, count);
}

// Two one-pixel lines offset by one: the groove and bump look.
TRect PaintEtched(TCanvas& c, const TRect& b, TColor p, TColor q, TSides sides) {
    const bool left = HasSide(sides, sdLeft);
    const bool top = HasSide(sides, sdTop);
    const bool right = HasSide(sides, sdRight);
    const bool bottom = HasSide(sides, sdBottom);
    const int l = b.Left, t = b.Top, r = b.Right, btm = b.Bottom;
    // Where only one of two meeting sides is drawn, its end pixel is set by hand so the line
    // ends cleanly instead of showing the other colour's corner.
    if (right) c.SetPixel(r - 1, t, ColorToRGB(q));
    if (top && !right) c.SetPixel(r - 1, t, ColorToRGB(p));
    if (bottom) c.SetPixel(l, btm - 1, ColorToRGB(q));
    if (left && !bottom) c.SetPixel(l, btm - 1, ColorToRGB(p));
    if (top && !left) c.SetPixel(l, t + 1, ColorToRGB(q));
    if (left && !top) c.SetPixel(l + 1, t, ColorToRGB(q));
    if (bottom && !right) c.SetPixel(r - 1, btm - 2, ColorToRGB(p));
    if (right && !bottom) c.SetPixel(r - 2, btm - 1, ColorToRGB(p));
    PaintSides(c, Rect(l + 1, t + 1, r, btm), q, q, sides);
    PaintSides(c, Rect(l, t, r - 1, btm - 1), p, p, sides);
    return Shrink(b, sides, 2);
}

TRect TwoRings(TCanvas& c, const TRect& r, TColor outerUL, TColor outerLR, TColor innerUL,
               TColor innerLR, TSides sides) {
    const TRect inner = PaintBevel(c, r, outerUL, outerLR, sides, 1);
    return PaintBevel(c, inner, innerUL, innerLR, sides, 1);
}

// The colour glyphs draw in, by the glyph colour rule.
TColor GlyphColor(TCanvas& c, int uiStyle, bool enabled, bool testBrush) {
    if (!enabled) return clBtnShadow;
    if (uiStyle == 1) {
        TBitmap sample(17, 21);
        TRect r = Rect(0, 0, 16, 20);
        DrawFrameControl(sample.Canvas(), r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        const TColor sampled = sample.Canvas().Pixel(8, 10);
        return ColorsNearlyEqual(sampled, clWindow) ? cl3DDkShadow : sampled;
    }
    if (testBrush && ColorsNearlyEqual(c.Brush().Color(), clBlack)) return cl3DDkShadow;
    return clBlack;
}

void GlyphCentre(const TRect& b, int& cx, int& cy) {
    cx = b.Left + (b.Right - b.Left) / 2;
    cy = b.Top + (b.Bottom - b.Top) / 2;
    if ((b.Bottom - b.Top) % 2 == 0) --cy;
}

void PolygonIn(TCanvas& c, TColor color, std::vector<TPoint> points) {
    c.Pen().SetStyle(psClear);
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.Polygon(points);
}

// The inner fill of a check box or radio glyph by state.
TColor StateFill(int drawState, bool focused, TColor fillColor, TColor focusColor,
                 TColor disabledColor, bool readOnly, TColor readOnlyColor,
                 bool readOnlyColorOnFocus) {
    if (drawState == 1) return DarkenColor(focusColor, 20);
    if (drawState == 3) return disabledColor;
    if (!focused) return readOnly ? readOnlyColor : fillColor;
    return readOnly && readOnlyColorOnFocus ? readOnlyColor : focusColor;
}

TDesignerModifiedHook& DesignerHook() {
    static TDesignerModifiedHook hook;
    return hook;
}

} // namespace

const TTypeInfo& TypeInfoTextStyle() {
    static const TTypeInfo& t =
        DefineEnumType("TTextStyle", {"tsNormal", "tsRaised", "tsRecessed", "tsShadow"});
    return t;
}

const TTypeInfo& TypeInfoAlignmentVertical() {
    static const TTypeInfo& t =
        DefineEnumType("TAlignmentVertical", {"avTop", "avCenter", "avBottom"});
    return t;
}

const TTypeInfo& TypeInfoOrientation() {
    static const TTypeInfo& t = DefineEnumType("TOrientation", {"orHorizontal", "orVertical"});
    return t;
}

const TTypeInfo& TypeInfoLxHotTrackColorType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxHotTrackColorType", {"htctComplement", "htctActual"});
    return t;
}

std::vector<TLxTextPass> TextStylePasses(TTextStyle style, bool light, TColor highlight,
                                         TColor shadow, int shadowDx, int shadowDy) {
    std::vector<TLxTextPass> passes;
    switch (style) {
    case tsRaised:
        if (!light) passes.push_back({1, 1, shadow});
        passes.push_back({-1, -1, highlight});
        break;
    case tsRecessed:
        passes.push_back({1, 1, highlight});
        if (!light) passes.push_back({-1, -1, shadow});
        break;
    case tsShadow:
        passes.push_back({shadowDx, shadowDy, shadow});
        break;
    case tsNormal:
        break;
    }
    return passes;
}

// ---- Process-wide values -------------------------------------------------------------------

bool ScreenHasFullColor() {
    // Every display this program runs on is a true-colour one.
    return true;
}

bool FullColorSupported() {
    return Globals().fullColor;
}
void SetFullColorSupported(bool value) {
    Globals().fullColor = value;
}

int DetectXPColorScheme() {
    try {
        TRegistryIniFile reg("\\Software\\Microsoft\\Windows\\CurrentVersion");
        const std::string name = UpperCase(reg.ReadString("ThemeManager", "ColorName", ""));
        if (name == "HOMESTEAD") return 1;
        if (name == "METALLIC") return 2;
    } catch (const Exception&) {
        // An unreadable store is the default scheme.
    }
    return 0;
}

int XPColorScheme() {
    return Globals().scheme;
}
void UpdateXPColorScheme() {
    Globals().scheme = DetectXPColorScheme();
}

bool VisualStylesEnabled() {
    return SystemProfile().VisualStylesOn;
}

// ---- Colour maths --------------------------------------------------------------------------

THueSatLum ColorToHueSatLum(TColor color) {
    const TColor rgb = ColorToRGB(color);
    const double r = GetRValue(rgb) / 255.0;
    const double g = GetGValue(rgb) / 255.0;
    const double b = GetBValue(rgb) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0;
    double s = 0;
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g != mx)
            h = 4 + (r - g) / d;
        else
            h = 2 + (b - r) / d;
        h /= 6;
        if (h < 0) h += 1;
    }
    return {RoundByte(h * 240), RoundByte(s * 240), RoundByte(l * 240)};
}

int HueOfColor(TColor color) {
    return ColorToHueSatLum(color).Hue;
}

TColor HueSatLumToColor(int hue, int saturation, int luminance) {
    const double h = hue / 239.0;
    const double s = saturation / 240.0;
    const double l = luminance / 240.0;
    const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
    if (v <= 0) return clBlack;
    const double m = 2 * l - v;
    const double sv = (v - m) / v;
    const double h6 = h * 6;
    const int sextant = static_cast<int>(h6);
    const double fract = h6 - sextant;
    const double vsf = v * sv * fract;
    const double mid1 = m + vsf;
    const double mid2 = v - vsf;
    double r, g, b;
    switch (sextant) {
    case 1:
        r = mid2, g = v, b = m;
        break;
    case 2:
        r = m, g = v, b = mid1;
        break;
    case 3:
        r = m, g = mid2, b = v;
        break;
    case 4:
        r = mid1, g = m, b = v;
        break;
    case 5:
        r = v, g = m, b = mid2;
        break;
    default:
        r = v, g = mid1, b = m;
        break;
    }
    auto channel = [](double x) { return RoundByte(std::clamp(x, 0.0, 1.0) * 255); };
    return RGB(channel(r), channel(g), channel(b));
}

TColor DarkenColor(TColor color, int amount) {
    const THueSatLum c = ColorToHueSatLum(color);
    return HueSatLumToColor(c.Hue, c.Saturation, std::max(c.Luminance - amount, 0));
}

TColor LightenColor(TColor color, int amount) {
    // The ceiling is 255, above the scale's 240: a large amount clamps every channel to white.
    const THueSatLum c = ColorToHueSatLum(color);
    return HueSatLumToColor(c.Hue, c.Saturation, std::min(c.Luminance + amount, 255));
}

TColor ShiftColorLuminance(TColor color, int amount) {
    if (amount < 0) return DarkenColor(color, -amount);
    if (amount > 0) return LightenColor(color, amount);
    return color;
}

TColor BlendColorPair(TColor foreColor, TColor backColor, int alpha) {
    const TColor f = ColorToRGB(foreColor);
    const TColor b = ColorToRGB(backColor);
    const float a = static_cast<float>(alpha) / 255.0f;
    auto mix = [a](int fc, int bc) {
        return RoundByte(
            static_cast<double>(a * static_cast<float>(fc) + (1.0f - a) * static_cast<float>(bc)));
    };
    return RGB(mix(GetRValue(f), GetRValue(b)), mix(GetGValue(f), GetGValue(b)),
               mix(GetBValue(f), GetBValue(b)));
}

TColor XorColors(TColor color1, TColor color2) {
    return (ColorToRGB(color1) ^ ColorToRGB(color2)) & 0xFFFFFF;
}

bool ColorsNearlyEqual(TColor color1, TColor color2) {
    const THueSatLum a = ColorToHueSatLum(color1);
    const THueSatLum b = ColorToHueSatLum(color2);
    return std::abs(a.Hue - b.Hue) < 20 && std::abs(a.Luminance - b.Luminance) < 60;
}

TColor OppositeHueColor(TColor color, int luminance) {
    const int hue = HueOfColor(color);
    return HueSatLumToColor(hue < 120 ? hue + 120 : hue - 120, 240, luminance);
}

TLxSchemeColors SchemeColors(int scheme) {
    switch (scheme) {
    case 1:
        return {RGB(255, 255, 237), RGB(184, 199, 146), RGB(127, 161, 119), RGB(204, 217, 173),
                RGB(165, 189, 132)};
    case 2:
        return {RGB(249, 249, 255), RGB(189, 188, 208), RGB(159, 159, 177), RGB(196, 200, 212),
                RGB(177, 179, 200)};
    default:
        return {RGB(227, 239, 255), RGB(153, 187, 234), RGB(87, 127, 191), RGB(123, 162, 231),
                RGB(99, 117, 214)};
    }
}

namespace {
bool OfficeColors(TLxGradientColorStyle style) {
    return style == gcsMSOffice && VisualStylesEnabled();
}
} // namespace

void PanelGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop) {
    if (OfficeColors(colorStyle)) {
        const TLxSchemeColors s = SchemeColors(XPColorScheme());
        start = s.PanelStart;
        stop = s.PanelStop;
    } else {
        start = clWindow;
        stop = DarkenColor(clBtnFace, 10);
    }
}

TColor PanelGradientFrameColor(TLxGradientColorStyle colorStyle) {
    if (OfficeColors(colorStyle)) return SchemeColors(XPColorScheme()).PanelFrame;
    return LightenColor(clBtnShadow, 30);
}

void StatusBarGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop,
                             TColor& divider) {
    if (OfficeColors(colorStyle)) {
        const TLxSchemeColors s = SchemeColors(XPColorScheme());
        start = s.PanelStop;
        stop = s.PanelStart;
        divider = start;
    } else {
        start = DarkenColor(clBtnFace, 20);
        stop = clWindow;
        divider = DarkenColor(clBtnFace, 40);
    }
}

void GroupBarGradientColors(TLxGradientColorStyle colorStyle, TColor& start, TColor& stop) {
    if (OfficeColors(colorStyle)) {
        const TLxSchemeColors s = SchemeColors(XPColorScheme());
        start = s.GroupBarStart;
        stop = s.GroupBarStop;
    } else {
        start = BlendColorPair(clBlack, clBtnFace, 40);
        stop = BlendColorPair(clBlack, clBtnFace, 80);
    }
}

TColor GetXPThemeColor(int /*kind*/) {
    // Without a visual-style engine there is no themed colour to report.
    return clBtnFace;
}

// ---- Borders -------------------------------------------------------------------------------

TRect PaintSides(TCanvas& canvas, const TRect& b, TColor ulColor, TColor lrColor, TSides sides) {
    if (ulColor != clNone) {
        canvas.Pen().SetColor(ulColor);
        if (HasSide(sides, sdLeft)) {
            canvas.MoveTo(b.Left, b.Top);
            canvas.LineTo(b.Left, b.Bottom);
        }
        if (HasSide(sides, sdTop)) {
            canvas.MoveTo(b.Left, b.Top);
            canvas.LineTo(b.Right, b.Top);
        }
    }
    if (lrColor != clNone) {
        canvas.Pen().SetColor(lrColor);
        if (HasSide(sides, sdRight)) {
            canvas.MoveTo(b.Right - 1, b.Top);
            canvas.LineTo(b.Right - 1, b.Bottom);
        }
        if (HasSide(sides, sdBottom)) {
            canvas.MoveTo(b.Left, b.Bottom - 1);
            canvas.LineTo(b.Right, b.Bottom - 1);
        }
    }
    return Shrink(b, sides, 1);
}

TRect PaintBevel(TCanvas& canvas, const TRect& bounds, TColor ulColor, TColor lrColor, TSides sides,
                 int count) {
    canvas.Pen().SetWidth(1);
    TRect r = bounds;
    for (int i = 0; i < count; ++i)
        r = PaintSides(canvas, r, ulColor, lrColor, sides);
    return r;
}

TRect Paint3DBorderSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides) {
    if (lowered)
        return TwoRings(canvas, bounds, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight,
                        sides);
    return TwoRings(canvas, bounds, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, sides);
}

TRect PaintButtonFrameSides(TCanvas& canvas, const TRect& bounds, bool lowered, TSides sides) {
    if (lowered)
        return TwoRings(canvas, bounds, clBtnText, clBtnText, clBtnShadow, clBtnShadow, sides);
    return TwoRings(canvas, bounds, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, sides);
}

TRect PaintColorButtonFrameSides(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                                 TSides sides, bool lowered) {
    if (lowered) {
        const TColor outer = DarkenColor(faceColor, 100);
        const TColor inner = DarkenColor(faceColor, 50);
        return TwoRings(canvas, bounds, outer, outer, inner, inner, sides);
    }
    return TwoRings(canvas, bounds, LightenColor(faceColor, 100), DarkenColor(faceColor, 100),
                    LightenColor(faceColor, 40), DarkenColor(faceColor, 50), sides);
}

TRect PaintStyleBorderSides(TCanvas& canvas, const TRect& bounds, TFrameStyle style, TSides sides) {
    switch (style) {
    case fsFlat:
        return Ring(canvas, bounds, cl3DDkShadow, sides);
    case fsGroove:
        return PaintEtched(canvas, bounds, clBtnShadow, clBtnHighlight, sides);
    case fsBump:
        return PaintEtched(canvas, bounds, clBtnHighlight, clBtnShadow, sides);
    case fsLowered:
        return Paint3DBorderSides(canvas, bounds, true, sides);
    case fsButtonDown:
        return PaintButtonFrameSides(canvas, bounds, true, sides);
    case fsRaised:
        return Paint3DBorderSides(canvas, bounds, false, sides);
    case fsButtonUp:
        return PaintButtonFrameSides(canvas, bounds, false, sides);
    case fsStatus:
        return PaintBevel(canvas, bounds, clBtnShadow, clBtnHighlight, sides, 1);
    case fsPopup:
        return PaintBevel(canvas, bounds, clBtnHighlight, clBtnShadow, sides, 1);
    case fsFlatBold:
        return Ring(canvas, bounds, clBtnShadow, sides, 2);
    default:
        return bounds;
    }
}

TRect PaintColorStyleBorderSides(TCanvas& canvas, const TRect& bounds, TColor f, TSides sides,
                                 TFrameStyleEx style) {
    switch (style) {
    case fsFlat:
        return Ring(canvas, bounds, DarkenColor(f, 50), sides);
    case fsGroove:
        return PaintEtched(canvas, bounds, DarkenColor(f, 50), LightenColor(f, 100), sides);
    case fsBump:
    case fsFlatRounded:
        return PaintEtched(canvas, bounds, LightenColor(f, 100), DarkenColor(f, 50), sides);
    case fsLowered:
        return TwoRings(canvas, bounds, DarkenColor(f, 50), LightenColor(f, 100),
                        DarkenColor(f, 100), LightenColor(f, 50), sides);
    case fsButtonDown:
        return PaintColorButtonFrameSides(canvas, bounds, f, sides, true);
    case fsRaised:
        return TwoRings(canvas, bounds, LightenColor(f, 50), DarkenColor(f, 100),
                        LightenColor(f, 100), DarkenColor(f, 50), sides);
    case fsButtonUp:
        return PaintColorButtonFrameSides(canvas, bounds, f, sides, false);
    case fsStatus:
        return PaintBevel(canvas, bounds, DarkenColor(f, 50), LightenColor(f, 100), sides, 1);
    case fsPopup:
        return PaintBevel(canvas, bounds, LightenColor(f, 100), DarkenColor(f, 50), sides, 1);
    case fsFlatBold:
        return Ring(canvas, bounds, DarkenColor(f, 50), sides, 2);
    default:
        return bounds;
    }
}

TRect PaintStyleBorder(TCanvas& canvas, const TRect& bounds, TFrameStyle style) {
    return PaintStyleBorderSides(canvas, bounds, style, sdAllSides);
}

TRect PaintButtonFrame(TCanvas& canvas, const TRect& bounds, bool lowered) {
    return PaintButtonFrameSides(canvas, bounds, lowered, sdAllSides);
}

TRect PaintColorButtonFrame(TCanvas& canvas, const TRect& bounds, TColor faceColor, bool lowered) {
    return PaintColorButtonFrameSides(canvas, bounds, faceColor, sdAllSides, lowered);
}

TRect PaintColorStyleBorder(TCanvas& canvas, const TRect& bounds, TColor faceColor,
                            TFrameStyleEx style) {
    return PaintColorStyleBorderSides(canvas, bounds, faceColor, sdAllSides, style);
}

TRect PaintBoxOutline(TCanvas& canvas, const TRect& bounds, TColor lineColor) {
    return PaintSides(canvas, bounds, lineColor, lineColor, sdAllSides);
}

TRect PaintRoundedFlatBorder(TCanvas& canvas, const TRect& b, TColor color, TSides sides) {
    const bool left = HasSide(sides, sdLeft);
    const bool top = HasSide(sides, sdTop);
    const bool right = HasSide(sides, sdRight);
    const bool bottom = HasSide(sides, sdBottom);
    const int y0 = top ? b.Top + 2 : b.Top;
    const int y1 = bottom ? b.Bottom - 2 : b.Bottom;
    const int x0 = left ? b.Left + 2 : b.Left;
    const int x1 = right ? b.Right - 2 : b.Right;
    canvas.Pen().SetColor(color);
    auto line = [&](int ax, int ay, int bx, int by) {
        canvas.MoveTo(ax, ay);
        canvas.LineTo(bx, by);
    };
    if (left) line(b.Left, y0, b.Left, y1);
    if (top) line(x0, b.Top, x1, b.Top);
    if (right) line(b.Right - 1, y0, b.Right - 1, y1);
    if (bottom) line(x0, b.Bottom - 1, x1, b.Bottom - 1);
    const TColor rgb = ColorToRGB(color);
    if (left && top) canvas.SetPixel(b.Left + 1, b.Top + 1, rgb);
    if (top && right) canvas.SetPixel(b.Right - 2, b.Top + 1, rgb);
    if (right && bottom) canvas.SetPixel(b.Right - 2, b.Bottom - 2, rgb);
    if (left && bottom) canvas.SetPixel(b.Left + 1, b.Bottom - 2, rgb);
    return Shrink(b, sides, 2);
}

TRect PaintDottedFocusBorder(TCanvas& canvas, const TRect& b) {
    for (int x = b.Left + 1; x < b.Right; x += 2) {
        canvas.SetPixel(x, b.Top, clBlack);
        canvas.SetPixel(x, b.Bottom - 1, clBlack);
    }
    for (int y = b.Top + 1; y < b.Bottom; y += 2) {
        canvas.SetPixel(b.Left, y, clBlack);
        canvas.SetPixel(b.Right - 1, y, clBlack);
    }
    return Shrink(b, sdAllSides, 1);
}

TRect PaintPanelBorders(TCanvas& canvas, const TRect& bounds, TFrameStyleEx borderOuter,
                        TFrameStyleEx borderInner, int borderWidth, TSides borderSides,
                        int bevelWidth, TColor borderColor, TColor borderHighlight,
                        TColor borderShadow, TColor flatColor, int flatColorAdjustment,
                        TColor color, TColor parentColor, bool transparent) {
    const TColor c = ShiftColorLuminance(flatColor, flatColorAdjustment);
    const bool framed = borderWidth > 0 || borderInner != fsNone;
    TRect r = bounds;
    switch (borderOuter) {
    case fsFlat:
        r = Ring(canvas, r, c, borderSides);
        break;
    case fsFlatBold:
        r = Ring(canvas, r, c, borderSides, 2);
        break;
    case fsFlatRounded:
        if (!transparent) {
            const TRect inner = Ring(canvas, r, parentColor, borderSides);
            Ring(canvas, inner, framed ? borderColor : color, borderSides);
        } else if (framed) {
            Ring(canvas, Shrink(r, borderSides, 1), borderColor, borderSides);
        }
        r = PaintRoundedFlatBorder(canvas, r, c, borderSides);
        break;
    case fsStatus:
        r = PaintBevel(canvas, r, borderShadow, borderHighlight, borderSides, bevelWidth);
        break;
    case fsPopup:
        r = PaintBevel(canvas, r, borderHighlight, borderShadow, borderSides, bevelWidth);
        break;
    default:
        r = PaintStyleBorderSides(canvas, r, borderOuter, borderSides);
        break;
    }
    if (borderWidth > 0) r = Ring(canvas, r, borderColor, borderSides, borderWidth);
    switch (borderInner) {
    case fsFlat:
        r = Ring(canvas, r, c, borderSides);
        break;
    case fsFlatBold:
        r = Ring(canvas, r, c, borderSides, 2);
        break;
    case fsFlatRounded:
        if (transparent) {
            Ring(canvas, r, borderColor, borderSides);
        } else {
            const TRect inner = Ring(canvas, r, borderColor, borderSides);
            Ring(canvas, inner, color, borderSides);
        }
        r = PaintRoundedFlatBorder(canvas, r, c, borderSides);
        break;
    case fsStatus:
        r = PaintBevel(canvas, r, borderShadow, borderHighlight, borderSides, bevelWidth);
        break;
    case fsPopup:
        r = PaintBevel(canvas, r, borderHighlight, borderShadow, borderSides, bevelWidth);
        break;
    default:
        r = PaintStyleBorderSides(canvas, r, borderInner, borderSides);
        break;
    }
    return r;
}

void PaintNonClientFrame(TCanvas& canvas, int width, int height, TColor fillColor,
                         TColor frameColor, TFrameStyle style, TSides sides, bool noFill) {
    const TRect r = Rect(0, 0, width, height);
    if (!noFill) Ring(canvas, r, fillColor, sdAllSides, 2);
    switch (style) {
    case fsFlat:
        Ring(canvas, r, frameColor, sides);
        break;
    case fsFlatBold:
        Ring(canvas, r, frameColor, sides, 2);
        break;
    default:
        if (fillColor == clWindow)
            PaintStyleBorderSides(canvas, r, style, sides);
        else
            PaintColorStyleBorderSides(canvas, r, fillColor, sides, style);
        break;
    }
}

// ---- Backgrounds ---------------------------------------------------------------------------

void PaintHighlightRing(TCanvas& canvas, const TRect& bounds, TGradientDirection direction,
                        TColor gradientStart, TColor gradientStop) {
    if (!FullColorSupported()) return;
    canvas.SaveClip();
    canvas.ExcludeClipRect(Shrink(bounds, sdAllSides, 2));
    FillGradient(canvas, bounds, direction, gradientStart, gradientStop, 1);
    canvas.RestoreClip();
}

void PaintGroupBarBackground(TCanvas& canvas, const TRect& bounds, TLxVisualStyle visualStyle,
                             TLxGradientColorStyle colorStyle, bool reverse, TColor startColor,
                             TColor stopColor) {
    // The themed explorer-bar element needs visual styles, which this platform does not have.
    if (visualStyle == vsClassic || !FullColorSupported()) return;
    TColor start = startColor;
    TColor stop = stopColor;
    if (colorStyle != gcsCustom) GroupBarGradientColors(colorStyle, start, stop);
    if (reverse) std::swap(start, stop);
    FillGradient(canvas, bounds, gdHorizontalEnd, start, stop, 1);
}

// ---- Glyphs --------------------------------------------------------------------------------

void PaintDropDownArrow(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled) {
    if (IsWindowsVersion(7)) uiStyle = 2;
    ToolGuard guard(canvas);
    const TColor color = GlyphColor(canvas, uiStyle, enabled, true);
    int cx, cy;
    GlyphCentre(bounds, cx, cy);
    const int y = uiStyle == 1 ? cy + 4 : cy + 2;
    if (uiStyle == 1) {
        PolygonIn(canvas, color,
                  {{cx, y},
                   {cx - 4, y - 5},
                   {cx - 3, y - 7},
                   {cx, y - 3},
                   {cx + 3, y - 7},
                   {cx + 5, y - 5}});
    } else {
        canvas.Pen().SetStyle(psClear);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(color);
        for (int i = 0; i < 4; ++i)
            FillSpan(canvas, cx - i, y - i, cx + i + 1, y - i + 1);
    }
    canvas.Pen().SetStyle(psSolid);
}

void DrawArrow(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled, int direction) {
    ToolGuard guard(canvas);
    const TColor color = GlyphColor(canvas, uiStyle, enabled, true);
    int cx, cy;
    GlyphCentre(bounds, cx, cy);
    canvas.Pen().SetStyle(psClear);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(color);
    if (uiStyle == 1) {
        switch (direction) {
        case 0:
            cy += 4;
            PolygonIn(canvas, color,
                      {{cx, cy - 5},
                       {cx + 4, cy},
                       {cx + 1, cy},
                       {cx, cy - 2},
                       {cx - 1, cy},
                       {cx - 4, cy}});
            break;
        case 1:
            cy += 2;
            PolygonIn(canvas, color,
                      {{cx, cy},
                       {cx - 3, cy - 4},
                       {cx, cy - 4},
                       {cx, cy - 3},
                       {cx + 1, cy - 4},
                       {cx + 4, cy - 4}});
            break;
        case 2:
            cx -= 1;
            PolygonIn(canvas, color,
                      {{cx, cy},
                       {cx + 4, cy - 4},
                       {cx + 4, cy - 1},
                       {cx + 3, cy},
                       {cx + 4, cy + 1},
                       {cx + 4, cy + 4}});
            break;
        default:
            cx -= 3;
            PolygonIn(canvas, color,
                      {{cx + 4, cy},
                       {cx, cy + 4},
                       {cx, cy + 1},
                       {cx + 1, cy},
                       {cx, cy - 1},
                       {cx, cy - 4}});
            break;
        }
    } else {
        // An apex pixel, then rows (or columns) of 3, 5 and 7 pixels.
        switch (direction) {
        case 0:
            cy += 1;
            for (int i = 0; i < 4; ++i)
                FillSpan(canvas, cx - i, cy - 3 + i, cx + i + 1, cy - 2 + i);
            break;
        case 1:
            cy += 1;
            for (int i = 0; i < 4; ++i)
                FillSpan(canvas, cx - i, cy - i, cx + i + 1, cy - i + 1);
            break;
        case 2:
            cx -= 2;
            for (int i = 0; i < 4; ++i)
                FillSpan(canvas, cx + i, cy - i, cx + i + 1, cy + i + 1);
            break;
        default:
            cx -= 2;
            for (int i = 0; i < 4; ++i)
                FillSpan(canvas, cx + 3 - i, cy - i, cx + 4 - i, cy + i + 1);
            break;
        }
    }
    canvas.Pen().SetStyle(psSolid);
}

void DrawXGlyph(TCanvas& canvas, const TRect& bounds, TColor color) {
    ToolGuard guard(canvas);
    int cx, cy;
    GlyphCentre(bounds, cx, cy);
    if (bounds.Bottom - bounds.Top <= 10 || bounds.Right - bounds.Left < 9) {
        PolygonIn(canvas, color,
                  {{cx, cy - 1},
                   {cx + 1, cy - 2},
                   {cx + 3, cy - 2},
                   {cx + 1, cy},
                   {cx + 3, cy + 3},
                   {cx + 1, cy + 2},
                   {cx, cy + 1},
                   {cx - 3, cy + 3},
                   {cx - 3, cy + 2},
                   {cx - 1, cy},
                   {cx - 3, cy - 2},
                   {cx - 1, cy - 2},
                   {cx - 1, cy - 1}});
    } else {
        PolygonIn(canvas, color,
                  {{cx, cy - 1},
                   {cx + 2, cy - 3},
                   {cx + 5, cy - 3},
                   {cx + 2, cy},
                   {cx + 5, cy + 4},
                   {cx + 2, cy + 3},
                   {cx, cy + 1},
                   {cx - 2, cy + 4},
                   {cx - 4, cy + 3},
                   {cx - 1, cy},
                   {cx - 4, cy - 3},
                   {cx - 1, cy - 3}});
    }
    canvas.Pen().SetStyle(psSolid);
}

void DrawCloseGlyph(TCanvas& canvas, const TRect& bounds, int uiStyle, bool enabled) {
    DrawXGlyph(canvas, bounds, GlyphColor(canvas, uiStyle, enabled, false));
}

void PaintCheckBoxGlyph(TCanvas& canvas, const TRect& bounds, int state, int drawState,
                        bool focused, TLxButtonHotTrackStyle hotTrackStyle, TColor frameColor,
                        TColor highlightColor, TColor fillColor, TColor focusColor,
                        TColor disabledColor, TColor hotStartColor, TColor hotFrameColor,
                        bool readOnly, TColor readOnlyColor, bool readOnlyColorOnFocus) {
    ToolGuard guard(canvas);
    const bool hot = drawState == 2;
    const TColor frame = hot && hotTrackStyle == htsFrame ? hotFrameColor : frameColor;
    const TRect inner = PaintBoxOutline(canvas, bounds, frame);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(StateFill(drawState, focused, fillColor, focusColor, disabledColor,
                                      readOnly, readOnlyColor, readOnlyColorOnFocus));
    canvas.FillRect(inner);
    const TColor mark = ColorToRGB(drawState == 3 ? clBtnShadow : highlightColor);
    if (state == 1) {
        const int x = inner.Left, y = inner.Top;
        for (const TPoint p : {TPoint{x + 2, y + 4}, TPoint{x + 2, y + 5}, TPoint{x + 2, y + 6},
                               TPoint{x + 3, y + 5}, TPoint{x + 3, y + 6}, TPoint{x + 3, y + 7},
                               TPoint{x + 4, y + 6}})
            canvas.SetPixel(p.X, p.Y, mark);
        for (int i = 0; i <= 3; ++i) {
            canvas.SetPixel(x + 4 + i, y + 7 - i, mark);
            canvas.SetPixel(x + 4 + i, y + 8 - i, mark);
            canvas.SetPixel(x + 5 + i, y + 5 - i, mark);
        }
        canvas.SetPixel(x + 8, y + 3, mark);
        canvas.SetPixel(x + 8, y + 4, mark);
    } else if (state == 2) {
        canvas.Brush().SetColor(mark);
        canvas.FillRect(Shrink(inner, sdAllSides, 2));
    }
    if (hot) {
        if (hotTrackStyle == htsInterior)
            PaintHighlightRing(canvas, inner, gdDiagonalDown, hotStartColor, hotFrameColor);
        else
            PaintBoxOutline(canvas, inner, hotFrameColor);
    }
}

namespace {

// The frame roles of the 13 x 13 radio glyph: k outside corner, a and b edge blends, F frame,
// l lightened frame, '.' interior.
constexpr const char* kRadioRoles[13] = {
    "kkkbalFlabkkk", "kkaF.....Fakk", "kal.......lak", "bF.........Fb", "a...........a",
    "l...........l", "F...........F", "l...........l", "a...........a", "bF.........Fb",
    "kal.......lak", "kkaF.....Fakk", "kkkbalFlabkkk",
};

struct Px {
    int X, Y;
};

} // namespace

void PaintRadioButtonGlyph(TCanvas& canvas, const TRect& bounds, bool checked, int drawState,
                           bool focused, TLxButtonHotTrackStyle hotTrackStyle, TColor frameColor,
                           TColor highlightColor, TColor fillColor, TColor focusColor,
                           TColor disabledColor, TColor hotStartColor, TColor hotFrameColor,
                           TColor backColor, bool transparent, TColor transparentKey, bool readOnly,
                           TColor readOnlyColor, bool readOnlyColorOnFocus) {
    const bool full = FullColorSupported();
    const bool hot = drawState == 2;
    TBitmap work(13, 13);
    TCanvas& w = work.Canvas();
    w.Brush().SetStyle(bsSolid);
    w.Brush().SetColor(StateFill(drawState, focused, fillColor, focusColor, disabledColor, readOnly,
                                 readOnlyColor, readOnlyColorOnFocus));
    w.FillRect(Rect(0, 0, 13, 13));

    const TColor f = ColorToRGB(hot && hotTrackStyle == htsFrame ? hotFrameColor : frameColor);
    const TColor lf = full ? LightenColor(f, 10) : f;
    const TColor back = ColorToRGB(backColor);
    const TColor k = ColorToRGB(transparent ? transparentKey : backColor);
    TColor a = full ? BlendColorPair(f, back, 128) : f;
    TColor b = full ? BlendColorPair(f, back, 40) : back;
    if (transparent) a = b = k;

    if (hot && hotTrackStyle == htsInterior && full) {
        w.SaveClip();
        w.ExcludeClipRect(Rect(4, 4, 9, 9));
        w.ExcludeClipRect(Rect(5, 3, 8, 10));
        w.ExcludeClipRect(Rect(3, 5, 10, 8));
        FillGradient(w, Rect(0, 0, 13, 13), gdDiagonalDown, hotStartColor, hotFrameColor, 1);
        w.RestoreClip();
    }

    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            switch (kRadioRoles[y][x]) {
            case 'k':
                w.SetPixel(x, y, k);
                break;
            case 'a':
                w.SetPixel(x, y, a);
                break;
            case 'b':
                w.SetPixel(x, y, b);
                break;
            case 'F':
                w.SetPixel(x, y, f);
                break;
            case 'l':
                w.SetPixel(x, y, lf);
                break;
            default:
                break;
            }
        }

    auto blend = [&](std::initializer_list<Px> pixels, int weight) {
        for (const Px p : pixels)
            w.SetPixel(p.X, p.Y, BlendColorPair(f, w.Pixel(p.X, p.Y), weight));
    };
    auto set = [&](std::initializer_list<Px> pixels, TColor c) {
        for (const Px p : pixels)
            w.SetPixel(p.X, p.Y, c);
    };
    const std::initializer_list<Px> inner128 = {{4, 1}, {8, 1},  {1, 4},  {11, 4},
                                                {1, 8}, {11, 8}, {4, 11}, {8, 11}};
    const std::initializer_list<Px> inner80 = {{5, 1},  {7, 1},  {3, 2},  {9, 2},  {2, 3}, {10, 3},
                                               {1, 5},  {11, 5}, {1, 7},  {11, 7}, {2, 9}, {10, 9},
                                               {3, 10}, {9, 10}, {5, 11}, {7, 11}};
    if (hot && hotTrackStyle == htsFrame && full) {
        set({{5, 1},
             {6, 1},
             {7, 1},
             {1, 5},
             {1, 6},
             {1, 7},
             {11, 5},
             {11, 6},
             {11, 7},
             {5, 11},
             {6, 11},
             {7, 11}},
            lf);
        set(inner128, f);
        blend({{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}}, 150);
        blend({{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}}, 80);
    } else if (full) {
        blend(inner128, 128);
        blend(inner80, 80);
        blend({{6, 1}, {1, 6}, {11, 6}, {6, 11}}, 40);
    } else {
        set(inner128, f);
        set(inner80, RGB(192, 192, 192));
    }

    if (checked) {
        const TColor d = ColorToRGB(drawState == 3 ? clBtnShadow : highlightColor);
        w.Brush().SetColor(d);
        w.FillRect(Rect(5, 5, 8, 8));
        set({{6, 4}, {4, 6}, {8, 6}, {6, 8}}, d);
        const TColor edge = full ? BlendColorPair(d, w.Pixel(4, 4), 153) : d;
        set({{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}}, edge);
    }
    canvas.Draw(bounds.Left, bounds.Top, work);
}

// ---- Fonts, text and small utilities -------------------------------------------------------

std::unique_ptr<TFont> MakeRotatedFont(const TFont& font, int angle) {
    auto rotated = std::make_unique<TFont>();
    rotated->Assign(font);
    rotated->SetOrientation(angle * 10);
    return rotated;
}

namespace {
TTextMetric ScreenMetrics(const TFont& font) {
    auto screen = MakeMeasuringCanvas(96);
    screen->Font().Assign(font);
    return screen->TextMetrics();
}
} // namespace

bool FontIsTrueType(const TFont& font) {
    return (ScreenMetrics(font).PitchAndFamily & TMPF_TRUETYPE) != 0;
}

int MinimumFontHeight(const TFont& font) {
    return ScreenMetrics(font).Height + 2;
}

int DrawString(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format) {
    return DrawText(canvas, text, rect, format);
}

bool CharIsInSet(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

char LastChar(std::string_view text) {
    return text.empty() ? '\0' : text.back();
}

std::string RemoveAmpersands(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    const std::size_t n = caption.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (caption[i] == '&' && i + 1 < n) {
            // "&&" is a literal ampersand; a single one only marks the accelerator.
            if (caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

void InvalidateNonClientFrame(TWinControl& window) {
    // Nothing to repaint while no part of the window can be seen.
    if (!window.Visible() || window.Width() <= 0 || window.Height() <= 0) return;
    window.InvalidateNonClient();
}

void InvalidateTransparentControls(TWinControl& container) {
    for (int i = 0; i < container.ControlCount(); ++i) {
        TControl* child = container.Controls(i);
        const TPropInfo* info = GetPropInfo(*child, "Transparent");
        if (info && info->Kind() == TTypeKind::tkEnumeration && GetOrdProp(*child, *info) != 0)
            child->Invalidate();
    }
}

void NotifyDesignerModified(TControl& control) {
    constexpr TComponentState busy = csLoading | csReading | csDestroying | csUpdating;
    const TComponentState state = control.ComponentState();
    if ((state & csDesigning) == 0 || (state & busy) != 0) return;
    if (DesignerHook()) DesignerHook()(control);
}

TDesignerModifiedHook SetDesignerModifiedHook(TDesignerModifiedHook hook) {
    return std::exchange(DesignerHook(), std::move(hook));
}

bool IsWindowsVersion(int kind) {
    const TSystemProfile& p = SystemProfile();
    if (!p.PlatformNT) return false;
    switch (kind) {
    case 5:
        return p.MajorVersion > 5 || (p.MajorVersion == 5 && p.MinorVersion > 0);
    case 7:
        return p.MajorVersion > 5;
    default:
        return false;
    }
}

int RoundToInt(double value) {
    return static_cast<int>(std::clamp<std::int64_t>(Round(value), INT_MIN, INT_MAX));
}
