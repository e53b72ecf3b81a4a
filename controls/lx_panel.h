#pragma once
// The library's container: a panel with an outer border, a band of border colour and an inner
// border in any frame style, a plain or gradient client fill, an optional design grid and an
// aligned, wrapped caption. It remembers which children were enabled when it is disabled, and
// takes frame settings from a TLxFrameController. The group box adds a caption in one of six
// styles. Borders lie inside the client rectangle the platform gives, so ClientRect starts
// past them while painting covers the whole window.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "controls/lx_grafx.h"
#include "platform/ui/custom_control.h"

// The panel's border rules, shared with the label.
const TTypeInfo& TypeInfoFrameStyleEx();
// The width a border of style takes on each side it is drawn on.
int BorderStyleWidth(TFrameStyleEx style, int bevelWidth);
// Shrinks rect by borderWidth on all four sides (when asked), then by the outer and inner
// borders on borderSides.
void FixBorderedClientRect(TRect& rect, bool includeBorderWidth, int borderWidth,
                           TFrameStyleEx borderOuter, TFrameStyleEx borderInner, TSides borderSides,
                           int bevelWidth);

enum TLxGridStyle : std::uint8_t { gsDots, gsDottedLines, gsSolidLines };

class TLxCustomPanel : public TCustomControl, public ICustomFramingNotification {
    LUMETRA_CLASS(TLxCustomPanel, TCustomControl)
public:
    explicit TLxCustomPanel(TComponent* owner);
    ~TLxCustomPanel() override;
    static void RegisterProperties(TClassBuilder<TLxCustomPanel>& b);

    // The platform panel's own settings.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool value) { fullRepaint_ = value; }
    bool Locked() const { return locked_; }
    void SetLocked(bool value) { locked_ = value; }

    TFrameStyleEx BorderOuter() const { return borderOuter_; }
    TFrameStyleEx BorderInner() const { return borderInner_; }
    TSides BorderSides() const { return borderSides_; }
    TColor BorderColor() const { return borderColor_; }
    TColor BorderHighlight() const { return borderHighlight_; }
    TColor BorderShadow() const { return borderShadow_; }
    TColor FlatColor() const { return flatColor_; }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    int TextMargin() const { return textMargin_; }
    int TextMarginVertical() const { return textMarginVertical_; }
    bool WordWrap() const { return wordWrap_; }
    TLxVisualStyle VisualStyle() const { return visualStyle_; }
    TLxGradientColorStyle GradientColorStyle() const { return gradientColorStyle_; }
    TColor GradientColorStart() const { return gradientColorStart_; }
    TColor GradientColorStop() const { return gradientColorStop_; }
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    bool ShowGrid() const { return showGrid_; }
    TColor GridColor() const { return gridColor_; }
    TLxGridStyle GridStyle() const { return gridStyle_; }
    int GridXSize() const { return gridXSize_; }
    int GridYSize() const { return gridYSize_; }
    bool PaintClientArea() const { return paintClientArea_; }
    bool Transparent() const { return transparent_; }
    bool ShowDockClientCaptions() const { return showDockClientCaptions_; }
    void SetShowDockClientCaptions(bool value) { showDockClientCaptions_ = value; }
    TLxFrameController* FrameController() const { return frameController_; }
    TLxFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }

    virtual void SetAlignmentVertical(TAlignmentVertical value);
    virtual void SetBorderColor(TColor value);
    virtual void SetBorderInner(TFrameStyleEx value);
    virtual void SetBorderOuter(TFrameStyleEx value);
    virtual void SetBorderSides(TSides value);
    virtual void SetBorderHighlight(TColor value);
    virtual void SetBorderShadow(TColor value);
    virtual void SetFlatColor(TColor value);
    virtual void SetFlatColorAdjustment(int value);
    virtual void SetFrameController(TLxFrameController* value);
    virtual void SetGradientColorStyle(TLxGradientColorStyle value);
    virtual void SetGradientColorStart(TColor value);
    virtual void SetGradientColorStop(TColor value);
    virtual void SetGradientDirection(TGradientDirection value);
    virtual void SetGridColor(TColor value);
    virtual void SetGridStyle(TLxGridStyle value);
    virtual void SetGridXSize(int value);
    virtual void SetGridYSize(int value);
    virtual void SetPaintClientArea(bool value);
    virtual void SetShowGrid(bool value);
    virtual void SetTransparent(bool value);
    virtual void SetTextMargin(int value);
    virtual void SetTextMarginVertical(int value);
    virtual void SetWordWrap(bool value);
    virtual void SetVisualStyle(TLxVisualStyle value);

    // Shrinks rect by BorderWidth (when asked) and by the outer and inner borders on
    // BorderSides.
    virtual void FixClientRect(TRect& rect, bool includeBorderWidth) const;
    // The whole window; the borders are painted around it.
    virtual TRect ContentRect() const;
    // How far past the client rectangle (BorderWidth included) a size change repaints at the
    // right and bottom edges, where the borders were and go.
    virtual TPoint InvalidateMargins() const;
    // The client area starts inside the borders (BorderWidth excluded); children align inside
    // BorderWidth as well.
    TRect ClientRect() const override;
    TRect AlignRect() const override;
    TRect PaintRect() const override;
    // A bottom-aligned panel keeps its bottom edge when its height changes, a right-aligned one
    // its right edge.
    void SetBounds(int left, int top, int width, int height) override;

    // Paints the whole panel onto canvas, whose origin is the panel's top-left corner (OnPaint
    // is fired by Paint only). Some borders set single pixels: give it a raster canvas.
    virtual void PaintTo(TCanvas& canvas);
    // The mouse cursor in client coordinates.
    virtual TPoint CursorPosition() const;

    // From the frame controller.
    void CustomFramingChanged() override;
    // On a docked client's grabber: the close glyph hides the client, the caption starts
    // dragging it.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // The grabbers follow the focus.
    void FocusChanged(TWinControl* newlyFocused) override;

    void DefineProperties(TFiler& filer) override;

protected:
    virtual std::pair<TColor, TColor> GetGradientColors() const;
    // The flat colour and its luminance adjustment.
    virtual std::pair<TColor, int> GetFlatColors() const;
    virtual void DrawCaption(TCanvas& canvas, const TRect& inner);
    virtual void DrawGrid(TCanvas& canvas, const TRect& inner);
    // Applies the controller's settings; the group box does so only in its custom style.
    virtual bool AcceptsCustomFraming() const { return true; }

    void Paint() override;
    // Without FullRepaint and a caption, a size change repaints only what it uncovers and the
    // strips of the right and bottom borders, old and new; the rest keeps its pixels.
    void Resize() override;
    std::unique_ptr<TDockTree> CreateDockManager() override;
    void EnabledChanged() override;
    void TextChanged() override { Invalidate(); }
    void Notification(TComponent* component, TOperation operation) override;
    // Realigns the children and repaints.
    void BordersChanged();
    void InvalidateTransparentChildren();

private:
    TAlignment alignment_ = taCenter;
    int borderWidth_ = 0;
    int bevelWidth_ = 1;
    bool fullRepaint_ = true;
    bool locked_ = false;
    TFrameStyleEx borderOuter_ = fsRaised;
    TFrameStyleEx borderInner_ = fsNone;
    TSides borderSides_ = sdAllSides;
    TColor borderColor_ = clBtnFace;
    TColor borderHighlight_ = clBtnHighlight;
    TColor borderShadow_ = clBtnShadow;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TAlignmentVertical alignmentVertical_ = avCenter;
    int textMargin_ = 0;
    int textMarginVertical_ = 0;
    bool wordWrap_ = true;
    TLxVisualStyle visualStyle_ = vsWinXP;
    TLxGradientColorStyle gradientColorStyle_ = gcsSystem;
    TColor gradientColorStart_ = static_cast<TColor>(0xFFFFFF);
    TColor gradientColorStop_ = clBtnFace;
    TGradientDirection gradientDirection_ = gdHorizontalEnd;
    bool showGrid_ = false;
    TColor gridColor_ = clBtnShadow;
    TLxGridStyle gridStyle_ = gsDots;
    int gridXSize_ = 8;
    int gridYSize_ = 8;
    bool paintClientArea_ = true;
    bool transparent_ = false;
    bool showDockClientCaptions_ = true;
    TLxFrameController* frameController_ = nullptr;
    TLxFrameControllerNotifications notifications_ = fcnAll;
    // Each child's enabled state when the panel was last disabled.
    std::vector<std::pair<TControl*, bool>> enabledList_;
    // The size before the current size change.
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

class TLxPanel : public TLxCustomPanel {
    LUMETRA_CLASS(TLxPanel, TLxCustomPanel)
public:
    explicit TLxPanel(TComponent* owner) : TLxCustomPanel(owner) {}
};

enum TLxGroupBoxStyle : std::uint8_t {
    gsStandard,
    gsCustom,
    gsTopLine,
    gsFlat,
    gsBanner,
    gsUnderline
};

class TLxCustomGroupBox : public TLxCustomPanel {
    LUMETRA_CLASS(TLxCustomGroupBox, TLxCustomPanel)
public:
    explicit TLxCustomGroupBox(TComponent* owner);
    ~TLxCustomGroupBox() override;
    static void RegisterProperties(TClassBuilder<TLxCustomGroupBox>& b);

    TLxGroupBoxStyle GroupStyle() const { return groupStyle_; }
    virtual void SetGroupStyle(TLxGroupBoxStyle value);
    int BannerHeight() const { return bannerHeight_; }
    virtual void SetBannerHeight(int value);
    // Follows Font's name and size until it is changed directly.
    TFont* CaptionFont() const { return captionFont_.get(); }
    // Copies the font.
    virtual void SetCaptionFont(TFont* value);
    bool CaptionFontChanged() const { return captionFontChanged_; }

    TRect ClientRect() const override;
    // The frame lines and their corner pixels lie up to two pixels in from the edges, where
    // the client rectangle does not count them.
    TPoint InvalidateMargins() const override { return {2, 2}; }
    // The caption's rectangle as painted (empty without a caption and in gsCustom).
    TRect CaptionRect() const;
    void PaintTo(TCanvas& canvas) override;
    // The caption's accelerator moves the focus to the first child in tab order.
    bool DialogChar(char16_t ch) override;

protected:
    bool AcceptsCustomFraming() const override { return groupStyle_ == gsCustom; }
    void FontChanged() override;
    // In gsCustom the caption decides where the client area starts.
    void TextChanged() override { BordersChanged(); }

private:
    int TextHeight(const TFont& font, const char* text) const;
    TLxGroupBoxStyle groupStyle_ = gsFlat;
    int bannerHeight_ = 0;
    std::unique_ptr<TFont> captionFont_;
    bool captionFontChanged_ = false;
    bool followingFont_ = false;
    // The height of "Yy" in Font, which the client rectangle depends on.
    int textHeight_ = 0;
};

class TLxGroupBox : public TLxCustomGroupBox {
    LUMETRA_CLASS(TLxGroupBox, TLxCustomGroupBox)
public:
    explicit TLxGroupBox(TComponent* owner) : TLxCustomGroupBox(owner) {}
};

// Makes TLxPanel and TLxGroupBox creatable by class name (form files, scripts).
void RegisterPanelClasses();
