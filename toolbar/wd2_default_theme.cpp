// The default theme: the classic look in the system colours.

#include <algorithm>

#include "platform/graphics/window_drawing.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_paint_helpers.h"
#include "toolbar/wd2_theme.h"
#include "toolbar/wd2_theme_utils.h"

namespace {

// Frame sizes of the system's windows: resizable and dialog frames, and the small caption.
constexpr int kFrameSize = 4;
constexpr int kDialogFrameSize = 3;
constexpr int kSmallCaptionHeight = 17;

bool IsHot(const TWdxItemState& s) {
    return s.HotKind != hkNone;
}

bool IsMenuItem(const TWdxItemState& s) {
    return (s.ViewKind & vkPopup) && !s.ButtonStyle;
}

} // namespace

TWdxDefaultTheme::TWdxDefaultTheme(std::string name) : TWdxTheme(std::move(name)) {
    AddThemeListener(this);
    SetupColors();
}

TWdxDefaultTheme::~TWdxDefaultTheme() {
    RemoveThemeListener(this);
}

std::unique_ptr<TWdxTheme> TWdxDefaultTheme::Create(const std::string& name) {
    return std::make_unique<TWdxDefaultTheme>(name);
}

void TWdxDefaultTheme::SetupColors() {
    toolbarColor_ = clBtnFace;
    toolbarText_ = clBtnText;
    statusBarColor_ = clBtnFace;
    // The stand-in visual styles have no colours of their own to offer.
    dockPanelColor_ = wdtheme::MixColorsNearest(toolbarColor_, clWindow, 64);
}

void TWdxDefaultTheme::WdxMessage(TWdxMessage& message) {
    if (message.Msg == WDXM_SYSNOTIFY && message.WParam == 2) SetupColors();
}

TPoint TWdxDefaultTheme::ItemImageShift(const TWdxItemState& s) {
    return s.Pushed || s.Selected ? TPoint{1, 1} : TPoint{0, 0};
}

TColor TWdxDefaultTheme::ItemFillColor(const TWdxItemState& s) {
    if (IsMenuItem(s) && IsHot(s) && !UsesVisualStyles()) return clHighlight;
    return ViewFillColor(s.ViewKind);
}

TColor TWdxDefaultTheme::ItemTextColor(const TWdxItemState& s) {
    if (!s.Enabled) return clGrayText;
    if (IsMenuItem(s) && IsHot(s)) return clHighlightText;
    return (s.ViewKind & vkPopup) ? WdxThemeState().MenuTextColor : clBtnText;
}

TColor TWdxDefaultTheme::ItemImageBackColor(const TWdxItemState& s) {
    if (WdxThemeState().FlatMenus) {
        if (s.ButtonStyle && IsHot(s)) return clHighlight;
        if ((s.ViewKind & vkPopup) && (s.Checked || IsHot(s))) return toolbarColor_;
    }
    return ViewFillColor(s.ViewKind);
}

TWdxMargins TWdxDefaultTheme::MarginsFor(int kind) {
    switch (kind) {
    case 1:
        return {2, 2, 2, 2};
    case 2:
        return {0, 0, 2, 2};
    case 3:
        return {1, 3, 1, 1};
    default:
        return {};
    }
}

int TWdxDefaultTheme::IntegerOption(int) {
    return 1;
}

TSize TWdxDefaultTheme::ViewBorderSize(TWdxViewKind kind) {
    if ((kind & (vkToolbar | vkDockPanel)) && (kind & vkFloating)) {
        const int f = (kind & vkResizable) ? kFrameSize : kDialogFrameSize;
        return {f, f};
    }
    if (kind & (vkToolbar | vkDockPanel)) return {2, 2};
    if (kind & vkPopup) return (kind & vkMenuPopup) ? TSize{1, 1} : TSize{3, 3};
    return {0, 0};
}

TColor TWdxDefaultTheme::ViewFillColor(TWdxViewKind kind) {
    if (kind & vkPopup) {
        if (kind & vkMenuPopup) return WdxThemeState().MenuColor;
        if (kind & vkListPopup) return clWindow;
        return toolbarColor_;
    }
    if (kind & vkToolbar) return toolbarColor_;
    if (kind & vkDockPanel) return dockPanelColor_;
    if (kind & vkStatusBar) return statusBarColor_;
    return clBtnFace;
}

TWdxMargins TWdxDefaultTheme::ViewMargins(TWdxViewKind kind) {
    if ((kind & vkToolbar) && (kind & vkFloating)) return {4, 4, 2, 1};
    return {};
}

void TWdxDefaultTheme::FillBackground(TCanvas& canvas, const TRect& itemRect, const TRect& clipRect,
                                      TColor color, bool transparent) {
    if (transparent) return;
    const TRect r{std::max(itemRect.Left, clipRect.Left), std::max(itemRect.Top, clipRect.Top),
                  std::min(itemRect.Right, clipRect.Right),
                  std::min(itemRect.Bottom, clipRect.Bottom)};
    if (r.Right > r.Left && r.Bottom > r.Top) FillRectColor(canvas, r, color);
}

void TWdxDefaultTheme::DrawItemButton(TCanvas& canvas, const TRect& r, const TWdxItemState& s) {
    if (UsesVisualStyles()) {
        DrawThemedToolbarButton(canvas, r, s.Pushed ? 3 : IsHot(s) ? 2 : 1);
        return;
    }
    TRect edge = r;
    if (s.Pushed || s.Checked) {
        if (s.Checked && !s.Pushed && !IsHot(s)) wdpaint::FillDithered(canvas, r);
        DrawEdge(canvas, edge, BDR_SUNKENOUTER, BF_RECT);
    } else if (IsHot(s) && s.Enabled) {
        DrawEdge(canvas, edge, BDR_RAISEDINNER, BF_RECT);
    }
}

void TWdxDefaultTheme::DrawItemText(TCanvas& canvas, const TRect& r, std::string_view text,
                                    unsigned format, const TWdxItemState& s) {
    const TBackgroundMode mode = canvas.BackgroundMode();
    canvas.SetBackgroundMode(bmTransparent);
    const TColor saved = canvas.Font().Color();
    if (s.Vertical) {
        canvas.Font().SetColor(ItemTextColor(s));
        PaintRotatedText(canvas, text, r, format);
    } else if (!s.Enabled && !IsHot(s)) {
        TRect shifted{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
        canvas.Font().SetColor(clBtnHighlight);
        DrawText(canvas, text, shifted, format);
        TRect plain = r;
        canvas.Font().SetColor(clBtnShadow);
        DrawText(canvas, text, plain, format);
    } else {
        TRect plain = r;
        canvas.Font().SetColor(ItemTextColor(s));
        DrawText(canvas, text, plain, format);
    }
    canvas.Font().SetColor(saved);
    canvas.SetBackgroundMode(mode);
}

void TWdxDefaultTheme::DrawCheckGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& s) {
    wdpaint::DrawCheckMark(canvas, r, ItemTextColor(s), s.Enabled ? clNone : clBtnHighlight);
}

void TWdxDefaultTheme::DrawChevronGlyph(TCanvas& canvas, const TRect& r, const TWdxItemState& s) {
    DrawItemButton(canvas, r, s);
    const bool vertical = s.Vertical;
    const TWdxGlyphPattern& p = vertical ? VertChevronGlyphPattern() : HorzChevronGlyphPattern();
    const int w = vertical ? 5 : 8, h = vertical ? 8 : 5;
    if (!s.Enabled) {
        DrawGlyph(canvas, {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1}, w, h, p,
                  clBtnHighlight);
        DrawGlyph(canvas, r, w, h, p, clBtnShadow);
    } else {
        DrawGlyph(canvas, r, w, h, p, ItemTextColor(s));
    }
}

void TWdxDefaultTheme::DrawEditBox(TCanvas& canvas, const TRect& r, int buttonWidth,
                                   const TWdxItemState& s) {
    DrawEditFrame(canvas, r, s);
    const TRect inner{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    FillRectColor(canvas, inner, s.Enabled ? clWindow : clBtnFace);
    if (buttonWidth > 0)
        DrawEditBoxButton(canvas, {inner.Right - buttonWidth, inner.Top, inner.Right, inner.Bottom},
                          false, s);
}

void TWdxDefaultTheme::DrawEditBoxButton(TCanvas& canvas, const TRect& r, bool spin,
                                         const TWdxItemState& s) {
    const unsigned inactive = s.Enabled ? 0 : DFCS_INACTIVE;
    if (!spin) {
        DrawFrameControl(canvas, r, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | inactive | (s.Pushed ? DFCS_PUSHED : 0));
        return;
    }
    const int mid = (r.Top + r.Bottom) / 2;
    DrawFrameControl(canvas, {r.Left, r.Top, r.Right, mid}, DFC_SCROLL, DFCS_SCROLLUP | inactive);
    DrawFrameControl(canvas, {r.Left, mid, r.Right, r.Bottom}, DFC_SCROLL,
                     DFCS_SCROLLDOWN | inactive);
}

void TWdxDefaultTheme::DrawDockBackground(TCanvas& canvas, const TRect& r, int) {
    // Only themed docks have a background of their own.
    if (UsesVisualStyles()) FillRectColor(canvas, r, WdxThemeState().ToolbarFillColor);
}

void TWdxDefaultTheme::DrawPanelFrame(TCanvas& canvas, const TRect& r, std::string_view caption,
                                      bool sideCaption, bool closeButton) {
    TRect frame = r;
    DrawEdge(canvas, frame, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const TRect bar =
        sideCaption ? TRect{frame.Left, frame.Top, frame.Left + kSmallCaptionHeight, frame.Bottom}
                    : TRect{frame.Left, frame.Top, frame.Right, frame.Top + kSmallCaptionHeight};
    FillRectColor(canvas, bar, clBtnFace);
    TRect text = bar;
    if (closeButton) {
        const TRect close = sideCaption ? TRect{bar.Left + 2, bar.Top + 2, bar.Right - 2,
                                                bar.Top + kSmallCaptionHeight - 2}
                                        : TRect{bar.Right - kSmallCaptionHeight + 2, bar.Top + 2,
                                                bar.Right - 2, bar.Bottom - 2};
        DrawGlyph(canvas, close, 7, 6, CloseGlyphPattern(), clBtnText);
        if (sideCaption)
            text.Top = close.Bottom;
        else
            text.Right = close.Left;
    }
    const TFont saved = canvas.Font();
    canvas.SetFont(WdxCaptionFont());
    canvas.SetBackgroundMode(bmTransparent);
    if (sideCaption) {
        PaintRotatedText(canvas, caption, text, DT_NOPREFIX | DT_END_ELLIPSIS | DT_CENTER);
    } else {
        text.Left += 2;
        DrawText(canvas, caption, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    canvas.SetFont(saved);
}

void TWdxDefaultTheme::DrawSubmenuArrow(TCanvas& canvas, const TRect& r, const TWdxItemState& s) {
    const int x = (r.Left + r.Right) / 2 - 1, y = (r.Top + r.Bottom) / 2 - 4;
    if (!s.Enabled) {
        wdpaint::DrawMenuArrowGlyph(canvas, x - 1, y + 1, 5, 9, clBtnHighlight);
        wdpaint::DrawMenuArrowGlyph(canvas, x - 2, y, 5, 9, clBtnShadow);
    } else {
        wdpaint::DrawMenuArrowGlyph(canvas, x - 2, y, 5, 9, ItemTextColor(s));
    }
}

void TWdxDefaultTheme::DrawFloatingFrame(TCanvas& canvas, const TRect& r, std::string_view caption,
                                         bool active, bool resizable) {
    TRect frame = r;
    DrawEdge(canvas, frame, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    if (resizable) {
        TRect inner = frame;
        FrameRectColor(canvas, inner, clBtnFace, true);
        frame = inner;
    }
    const TRect bar{frame.Left, frame.Top, frame.Right, frame.Top + kSmallCaptionHeight - 2};
    GradientRect(canvas, bar, active ? clActiveCaption : clInactiveCaption,
                 active ? clGradientActiveCaption : clGradientInactiveCaption, gdHorizontal);
    TRect text{bar.Left + 2, bar.Top, bar.Right - kSmallCaptionHeight, bar.Bottom};
    const TFont saved = canvas.Font();
    canvas.SetFont(WdxCaptionFont());
    canvas.Font().SetColor(active ? clCaptionText : clInactiveCaptionText);
    canvas.SetBackgroundMode(bmTransparent);
    DrawText(canvas, caption, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    canvas.SetFont(saved);
    DrawCaptionButton(
        canvas, {bar.Right - kSmallCaptionHeight + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2},
        0, false);
}

void TWdxDefaultTheme::DrawEditFrame(TCanvas& canvas, const TRect& r, const TWdxItemState&) {
    TRect frame = r;
    DrawEdge(canvas, frame, EDGE_SUNKEN, BF_RECT);
}

void TWdxDefaultTheme::DrawItemImage(TCanvas& canvas, const TRect& r, const TRasterImage& image,
                                     const TWdxItemState& s) {
    if (image.IsEmpty()) return;
    const TRect dest{r.Left, r.Top, r.Left + image.Width, r.Top + image.Height};
    if (s.Enabled) {
        canvas.DrawImage(dest, image);
        return;
    }
    // Disabled: grey by luminance.
    TRasterImage grey = image;
    for (std::uint32_t& p : grey.Pixels) {
        const int lum =
            (76 * static_cast<int>((p >> 16) & 0xFF) + 150 * static_cast<int>((p >> 8) & 0xFF) +
             29 * static_cast<int>(p & 0xFF)) >>
            8;
        const std::uint32_t v = static_cast<std::uint32_t>(std::min(255, lum / 3 + 170));
        p = (p & 0xFF000000u) | (v << 16) | (v << 8) | v;
    }
    canvas.DrawImage(dest, grey);
}

void TWdxDefaultTheme::DrawCaptionButton(TCanvas& canvas, const TRect& r, int kind, bool pushed) {
    static constexpr unsigned kKinds[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX,
                                          DFCS_CAPTIONRESTORE};
    DrawFrameControl(canvas, r, DFC_CAPTION,
                     kKinds[std::clamp(kind, 0, 3)] | (pushed ? DFCS_PUSHED : 0));
}

void TWdxDefaultTheme::DrawMenuItem(TCanvas& canvas, const TRect& r, int checkAreaWidth,
                                    bool hasSubmenu, const TWdxItemState& s) {
    if (IsHot(s)) DrawMenuItemHighlight(canvas, r, s);
    if (s.Checked && checkAreaWidth > 0 && !WdxThemeState().FlatMenus) {
        TRect check{r.Left, r.Top, r.Left + checkAreaWidth, r.Bottom};
        DrawEdge(canvas, check, BDR_SUNKENOUTER, BF_RECT);
    }
    if (hasSubmenu) DrawSubmenuArrow(canvas, {r.Right - 12, r.Top, r.Right, r.Bottom}, s);
}

void TWdxDefaultTheme::DrawMenuItemHighlight(TCanvas& canvas, const TRect& r,
                                             const TWdxItemState&) {
    FillRectColor(canvas, r, clHighlight);
}

TWdxScrollerArrow ScrollerArrowOf(const TRect& r, int buttonType) {
    TWdxScrollerArrow a;
    a.CX = (r.Left + r.Right) / 2;
    a.CY = (r.Top + r.Bottom) / 2;
    a.S = std::min(a.CX - r.Left, a.CY - r.Top) * 3 / 4;
    const int cx = a.CX, cy = a.CY, s = a.S;
    switch (buttonType) {
    case sbUp: {
        const int y = cy + s / 2;
        a.Points = {{cx + s, y}, {cx, y - s}, {cx - s, y}};
        break;
    }
    case sbDown: {
        const int y = (r.Top + r.Bottom - 1) / 2 - s / 2;
        a.Points = {{cx + s, y}, {cx, y + s}, {cx - s, y}};
        break;
    }
    case sbLeft: {
        const int x = cx + s / 2;
        a.Points = {{x, cy + s}, {x - s, cy}, {x, cy - s}};
        break;
    }
    case sbRight: {
        const int x = (r.Left + r.Right - 1) / 2 - s / 2;
        a.Points = {{x, cy + s}, {x + s, cy}, {x, cy - s}};
        break;
    }
    default:
        break;
    }
    return a;
}

void TWdxDefaultTheme::DrawScrollerButton(TCanvas& canvas, const TRect& r, int buttonType,
                                          bool hot) {
    if (!UsesVisualStyles()) {
        static constexpr unsigned kStates[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT,
                                               DFCS_SCROLLRIGHT};
        if (buttonType < sbUp || buttonType > sbRight) return;
        DrawFrameControl(canvas, r, DFC_SCROLL, kStates[buttonType - 1] | (hot ? DFCS_FLAT : 0));
        return;
    }
    DrawThemedToolbarButton(canvas, r, hot ? 3 : 2);
    const TWdxScrollerArrow arrow = ScrollerArrowOf(r, buttonType);
    if (arrow.Points.empty()) return;
    if (hot) canvas.Pen().SetColor(clBtnText);
    const TBrushData saved = canvas.Brush().Data();
    TBrushData brush;
    brush.Color = canvas.Pen().Color();
    canvas.Brush().SetData(brush);
    canvas.Polygon(arrow.Points);
    canvas.Brush().SetData(saved);
}

void TWdxDefaultTheme::DrawPopupFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind) {
    TRect frame = r;
    if (WdxThemeState().FlatMenus) {
        FrameRectColor(canvas, frame, clBtnShadow, true);
        FrameRectColor(canvas, frame, ViewFillColor(kind), true);
        return;
    }
    if (kind & vkMenuPopup) {
        DrawEdge(canvas, frame, EDGE_RAISED, BF_RECT | BF_ADJUST);
        FrameRectColor(canvas, frame, WdxThemeState().MenuColor, true);
    } else {
        FrameRectColor(canvas, frame, clWindowFrame, true);
        FrameRectColor(canvas, frame, clWindow, true);
    }
}

void TWdxDefaultTheme::DrawSeparatorLine(TCanvas& canvas, const TRect& r, bool horizontal,
                                         const TWdxItemState&) {
    TRect line = r;
    if (horizontal) {
        line.Top = (r.Top + r.Bottom) / 2 - 1;
        line.Bottom = line.Top + 2;
        DrawEdge(canvas, line, EDGE_ETCHED, BF_TOP);
    } else {
        line.Left = (r.Left + r.Right) / 2 - 1;
        line.Right = line.Left + 2;
        DrawEdge(canvas, line, EDGE_ETCHED, BF_LEFT);
    }
}

void TWdxDefaultTheme::DrawToolbarFrame(TCanvas& canvas, const TRect& r, TWdxViewKind kind,
                                        bool dragHandle, bool vertical) {
    TRect frame = r;
    if (kind & vkFloating) {
        FrameRectColor(canvas, frame, ShiftColor(toolbarColor_, -32), true);
        FrameRectColor(canvas, frame, ShiftColor(toolbarColor_, 24), true);
        return;
    }
    DrawEdge(canvas, frame, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    if (!dragHandle) return;
    // Two raised bars along the leading edge.
    for (int i = 0; i < 2; ++i) {
        TRect bar = vertical ? TRect{frame.Left + 2, frame.Top + 2 + 3 * i, frame.Right - 2,
                                     frame.Top + 5 + 3 * i}
                             : TRect{frame.Left + 2 + 3 * i, frame.Top + 2, frame.Left + 5 + 3 * i,
                                     frame.Bottom - 2};
        DrawEdge(canvas, bar, BDR_RAISEDINNER, BF_RECT);
    }
}

void TWdxDefaultTheme::DrawCheckRadioBox(TCanvas& canvas, const TRect& r, int kind, bool checked,
                                         const TWdxItemState& s) {
    unsigned state = kind == 2 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (checked) state |= DFCS_CHECKED;
    if (!s.Enabled) state |= DFCS_INACTIVE;
    if (s.Pushed) state |= DFCS_PUSHED;
    DrawFrameControl(canvas, r, DFC_BUTTON, state);
}

void TWdxDefaultTheme::DrawStatusBarPart(TCanvas& canvas, const TRect& r, int kind) {
    TRect part = r;
    switch (kind) {
    case 0:
        FillRectColor(canvas, r, statusBarColor_);
        break;
    case 1:
    case 2:
        DrawEdge(canvas, part, BDR_SUNKENOUTER, BF_RECT);
        break;
    case 3:
        // The size grip: three pairs of diagonal lines in the corner.
        for (int i = 0; i < 3; ++i) {
            const int d = 4 * i + 2;
            LineColor(canvas, r.Right - d, r.Bottom, r.Right, r.Bottom - d, clBtnHighlight);
            LineColor(canvas, r.Right - d - 1, r.Bottom, r.Right, r.Bottom - d - 1, clBtnShadow);
            LineColor(canvas, r.Right - d - 2, r.Bottom, r.Right, r.Bottom - d - 2, clBtnShadow);
        }
        break;
    default:
        break;
    }
}

int TWdxDefaultTheme::IntegerMetric(int index) {
    switch (index) {
    case 10:
        return 11; // the stand-in styles keep the classic drop-down width
    case 20:
        return 8;
    case 21:
        return 3;
    case 32:
    case 62:
        return 1;
    case 33:
    case 34:
    case 36:
    case 60:
    case 61:
        return 2;
    case 37:
        return 4;
    case 50:
        return 6;
    case 65:
        return 13;
    case 66:
        return 0;
    default:
        return -1;
    }
}

bool TWdxDefaultTheme::BooleanMetric(int index) {
    return index == 5 && UsesVisualStyles();
}
