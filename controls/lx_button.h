#pragma once
// The library's owner-drawn push buttons. TLxCustomButton holds what the check box and radio
// button share with them: caption drawing with vertical alignment and raised, recessed or
// shadowed text, press tracking with the mouse, mouse-over tracking and the optional
// transparent background. TLxButton adds default and cancel keys, a modal result, toggling in
// a group and three looks (visual style, hot track, classic); TLxBitBtn adds a glyph or an
// image-list image and the predefined kinds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_grafx.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"

class TFiler;
class TReader;
class TStream;

// A bitmap as the class library streams it in form files: its size in 4 bytes, then the file.
// A length beyond the stream's data is a read error.
void ReadLxBitmapData(TStream& stream, TBitmap& bitmap);
void WriteLxBitmapData(TStream& stream, const TBitmap& bitmap);

class TLxCustomButton : public TCustomControl {
    LUMETRA_CLASS(TLxCustomButton, TCustomControl)
public:
    explicit TLxCustomButton(TComponent* owner);
    ~TLxCustomButton() override;
    static void RegisterProperties(TClassBuilder<TLxCustomButton>& b);

    TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    bool HotTrack() const { return hotTrack_; }
    TColor HotTrackColor() const { return hotTrackColor_; }
    TLxHotTrackColorType HotTrackColorType() const { return hotTrackColorType_; }
    TColor HighlightColor() const { return highlightColor_; }
    TTextStyle TextStyle() const { return textStyle_; }
    bool LightTextStyle() const { return lightTextStyle_; }
    TColor TextShadowColor() const { return textShadowColor_; }
    TColor TextHighlightColor() const { return textHighlightColor_; }
    int TextShadowDepth() const { return textShadowDepth_; }
    bool ThemeAware() const { return themeAware_; }
    bool Transparent() const { return transparent_; }

    // Each stores a changed value and repaints.
    virtual void SetAlignmentVertical(TAlignmentVertical value);
    // Also sets Transparent to the same value.
    virtual void SetHotTrack(bool value);
    void SetHotTrackColor(TColor value);
    void SetHotTrackColorType(TLxHotTrackColorType value);
    virtual void SetHighlightColor(TColor value);
    virtual void SetLightTextStyle(bool value);
    virtual void SetTextStyle(TTextStyle value);
    virtual void SetTextHighlightColor(TColor value);
    virtual void SetTextShadowColor(TColor value);
    virtual void SetTextShadowDepth(int value);
    virtual void SetThemeAware(bool value);
    virtual void SetTransparent(bool value);

    // Press and hover state, for painting and tests.
    bool MouseOver() const { return mouseOver_; }
    bool PressedLook() const { return pressedLook_; }
    // A press with the mouse is being tracked (Dragging names the drag-and-drop state).
    bool Tracking() const { return tracking_; }
    bool KeyToggle() const { return keyToggle_; }

    // Buttons take no characters: a plain letter goes to the form's accelerators.
    bool TakesCharacters() const override { return false; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoEnter() override;
    void DoExit() override;

protected:
    // Paints what shows behind a transparent button: the base leaves it to EraseBackground.
    virtual void PaintParentBackground(TCanvas& canvas);
    // Invalidates (TLxButton) or repaints.
    virtual void RepaintButton();
    // Repaints at once when the focus comes or goes.
    virtual void FocusRepaint();
    // The area hovering changes: the client rectangle.
    virtual TRect GetHotTrackRect() const;
    // ThemeAware and the platform's visual styles on (never here: they are off).
    virtual bool ThemesInUse() const;
    // Draws the caption in rect, placed by AlignmentVertical, in the text style; flags are
    // DrawString's horizontal and wrapping flags.
    virtual void DrawCaptionText(TCanvas& canvas, const TRect& rect, unsigned flags);
    // A completed press (mouse released inside, or space released).
    virtual void ChangeState() = 0;
    // Fills the background: the parent's image when Transparent, else Color.
    virtual void EraseBackground(TCanvas& canvas);

    void TextChanged() override;
    void EnabledChanged() override;

    // Descendants drive these from their own key handling.
    void SetPressedLook(bool value) { pressedLook_ = value; }
    void SetKeyToggle(bool value) { keyToggle_ = value; }
    void SetMouseOver(bool value) { mouseOver_ = value; }
    void SetTracking(bool value) { tracking_ = value; }

private:
    TAlignmentVertical alignmentVertical_ = avCenter;
    bool hotTrack_ = false;
    TColor hotTrackColor_ = static_cast<TColor>(1350640);
    TLxHotTrackColorType hotTrackColorType_ = htctActual;
    TColor highlightColor_ = clHighlight;
    TTextStyle textStyle_ = tsNormal;
    bool lightTextStyle_ = false;
    TColor textShadowColor_ = clBtnShadow;
    TColor textHighlightColor_ = clBtnHighlight;
    int textShadowDepth_ = 2;
    bool themeAware_ = true;
    bool transparent_ = false;
    bool tracking_ = false;
    bool mouseOver_ = false;
    bool pressedLook_ = false;
    bool keyToggle_ = false;
};

class TLxButton : public TLxCustomButton {
    LUMETRA_CLASS(TLxButton, TLxCustomButton)
public:
    explicit TLxButton(TComponent* owner);
    ~TLxButton() override;
    static void RegisterProperties(TClassBuilder<TLxButton>& b);

    TAlignment Alignment() const { return alignment_; }
    bool Default() const { return default_; }
    bool Cancel() const { return cancel_; }
    TModalResult ModalResult() const { return modalResult_; }
    int GroupIndex() const { return groupIndex_; }
    bool Down() const { return down_; }
    bool AllowAllUp() const { return allowAllUp_; }
    TColor FrameColor() const { return frameColor_; }
    bool ShowDownPattern() const { return showDownPattern_; }
    bool ShowFocusRect() const { return showFocusRect_; }
    bool DropDownOnEnter() const { return dropDownOnEnter_; }

    virtual void SetAlignment(TAlignment value);
    // Also asks the form to re-evaluate its default button.
    virtual void SetDefault(bool value);
    void SetCancel(bool value) { cancel_ = value; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    virtual void SetAllowAllUp(bool value);
    // Without a group always false; a down button in a group without AllowAllUp stays down.
    virtual void SetDown(bool value);
    virtual void SetFrameColor(TColor value);
    virtual void SetGroupIndex(int value);
    virtual void SetShowDownPattern(bool value);
    virtual void SetShowFocusRect(bool value);
    void SetDropDownOnEnter(bool value) { dropDownOnEnter_ = value; }

    // Drawn as the default button (the default one, or the focused button).
    bool Active() const { return active_; }
    // 0 up, 3 down in a group.
    int ButtonState() const { return buttonState_; }
    bool Clicking() const { return clicking_; }

    // The parent form takes ModalResult, then OnClick runs.
    void Click() override;

    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    bool DialogChar(char16_t ch) override;
    void FocusChanged(TWinControl* newlyFocused) override;
    void DoExit() override;
    void DefineProperties(TFiler& filer) override;

    // Paints the whole button onto canvas (origin at the button's top-left corner).
    virtual void PaintTo(TCanvas& canvas);

protected:
    virtual TRect GetCaptionRect() const;
    virtual void DrawCaption(TCanvas& canvas);
    // The 8 x 8 pattern a down button in a group is filled with.
    virtual TBrushPattern BuildDownPattern() const;

    void ChangeState() override;
    void RepaintButton() override;
    void EraseBackground(TCanvas& canvas) override;
    void Paint() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;
    void Loaded() override;
    void EnabledChanged() override;
    // Painted pressed: down in a group, or PressedLook.
    bool DrawnPressed() const;

private:
    void UpdateGroupSiblings();
    // Another button of the parent with groupIndex went down (or changed AllowAllUp).
    void GroupChanged(int groupIndex, TLxButton* sender);
    void ReadFrameFlat(TReader& reader);

    TAlignment alignment_ = taCenter;
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    TColor frameColor_ = cl3DDkShadow;
    bool showDownPattern_ = true;
    bool showFocusRect_ = true;
    // Kept for form files only: nothing in this program drops down on Enter.
    bool dropDownOnEnter_ = true;
    bool active_ = false;
    bool clicking_ = false;
    int buttonState_ = 0;
};

// A 16 x 16 glyph drawn from 16 rows of art ('.' clear; G green, R red, B blue, C teal, W white,
// anything else black) as a two-state bitmap: the normal cell, then its greyed copy.
using GlyphArt = std::array<const char*, 16>;
std::unique_ptr<TBitmap> MakeTwoStateGlyph(const GlyphArt& art);

class TLxBitBtn : public TLxButton {
    LUMETRA_CLASS(TLxBitBtn, TLxButton)
public:
    explicit TLxBitBtn(TComponent* owner);
    ~TLxBitBtn() override;
    static void RegisterProperties(TClassBuilder<TLxBitBtn>& b);

    TBitmap* Glyph() const { return glyph_.get(); }
    // Copies the bitmap; the glyph then counts as set by hand.
    virtual void SetGlyph(TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    virtual void SetNumGlyphs(int value);
    // bkCustom once Default, Cancel, ModalResult or the glyph left the kind's values.
    virtual TBitBtnKind Kind() const;
    virtual void SetKind(TBitBtnKind value);
    TButtonLayout Layout() const { return layout_; }
    virtual void SetLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    // -1 and above only.
    virtual void SetMargin(int value);
    int Spacing() const { return spacing_; }
    virtual void SetSpacing(int value);
    TImageList* Images() const { return images_; }
    virtual void SetImages(TImageList* value);
    int ImageIndex() const { return imageIndex_; }
    virtual void SetImageIndex(int value);
    int DisabledIndex() const { return disabledIndex_; }
    virtual void SetDisabledIndex(int value);

    // Multiplies Margin and Spacing by m / d.
    void ChangeScale(int m, int d);

    // The glyph's cell size (the image list's with an image).
    virtual TSize GetGlyphSize() const;
    virtual TRect GetGlyphRect() const;

protected:
    TRect GetCaptionRect() const override;
    void DrawCaption(TCanvas& canvas) override;
    virtual void DrawImageListGlyph(TCanvas& canvas);
    virtual void DrawBitmapGlyph(TCanvas& canvas);
    void Notification(TComponent* component, TOperation operation) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TBasicAction& sender, bool checkDefaults) override;

public:
    // The glyph's bitmap as "Glyph.Data".
    void DefineProperties(TFiler& filer) override;

protected:
private:
    // NumGlyphs from the glyph's shape, then repaint.
    void GlyphUpdated();
    bool HasImage() const;
    // The caption's measured height (word-wrapped in the caption area).
    int CaptionHeight() const;

    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TBitBtnKind kind_ = bkCustom;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = 2;
    int spacing_ = 4;
    TImageList* images_ = nullptr;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
    bool modifiedGlyph_ = false;
    TChangeLink imagesLink_;
};

// The glyph of a kind (32 x 16: normal and disabled), drawn on first use; empty for bkCustom.
const TBitmap& KindGlyph(TBitBtnKind kind);

// Makes TLxButton and TLxBitBtn creatable by class name (form files, scripts).
void RegisterButtonClasses();
