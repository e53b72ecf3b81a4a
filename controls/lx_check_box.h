#pragma once
// The library's owner-drawn check box and radio button. Both show a 13 x 13 glyph beside the
// caption in one of four looks: cells of a custom bitmap strip or image list, the platform's
// visual style, the library's own hot-track glyphs (frame, fill and mark colours, a highlight
// ring under the mouse) or the classic sunken glyph. They size themselves to glyph and caption,
// can be read-only, take their colours from a TLxFrameController and follow an action's
// Checked without firing OnClick. Painting goes through an off-screen bitmap.

#include <cstdint>
#include <memory>
#include <string>

#include "controls/lx_button.h"
#include "controls/lx_frame.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/actions.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"

class TFiler;

class TLxCustomGlyphButton : public TLxCustomButton, public ICustomFramingNotification {
    LUMETRA_CLASS(TLxCustomGlyphButton, TLxCustomButton)
public:
    explicit TLxCustomGlyphButton(TComponent* owner);
    ~TLxCustomGlyphButton() override;
    static void RegisterProperties(TClassBuilder<TLxCustomGlyphButton>& b);

    // taRightJustify: caption right of the glyph; taLeftJustify: glyph on the right.
    TAlignment Alignment() const { return alignment_; }
    bool AutoSize() const { return autoSize_; }
    bool WordWrap() const { return wordWrap_; }
    // The strip of glyph cells (GlyphCount cells side by side); empty: none.
    const TBitmap& CustomGlyphs() const { return *customGlyphs_; }
    TImageList* CustomGlyphImages() const { return customGlyphImages_; }
    bool UseCustomGlyphs() const { return useCustomGlyphs_; }
    TColor TransparentColor() const { return transparentColor_; }
    TColor WinMaskColor() const { return winMaskColor_; }
    TColor FrameColor() const { return frameColor_; }
    TColor FillColor() const { return fillColor_; }
    TColor FocusColor() const { return focusColor_; }
    TColor DisabledColor() const { return disabledColor_; }
    bool ReadOnly() const { return readOnly_; }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    TLxButtonHotTrackStyle HotTrackStyle() const { return hotTrackStyle_; }
    bool TabOnEnter() const { return tabOnEnter_; }
    TLxFrameController* FrameController() const { return frameController_; }
    TLxFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    virtual bool Checked() const = 0;

    virtual void SetAlignment(TAlignment value);
    void SetAutoSize(bool value);
    virtual void SetWordWrap(bool value);
    // Copies the strip (null or empty: none); UseCustomGlyphs follows.
    virtual void SetCustomGlyphs(const TBitmap* value);
    virtual void SetCustomGlyphImages(TImageList* value);
    // The glyph size follows: the image list's, a strip cell's, or 13 x 13; the control
    // re-sizes itself once even without AutoSize.
    virtual void SetUseCustomGlyphs(bool value);
    virtual void SetTransparentColor(TColor value);
    virtual void SetWinMaskColor(TColor value);
    virtual void SetFrameColor(TColor value);
    virtual void SetFillColor(TColor value);
    virtual void SetFocusColor(TColor value);
    virtual void SetDisabledColor(TColor value);
    virtual void SetReadOnly(bool value);
    virtual void SetReadOnlyColor(TColor value);
    void SetReadOnlyColorOnFocus(bool value);
    void SetHotTrackStyle(TLxButtonHotTrackStyle value);
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    virtual void SetFrameController(TLxFrameController* value);
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }
    virtual void SetChecked(bool value) = 0;
    void SetTransparent(bool value) override;

    int GlyphWidth() const { return glyphWidth_; }
    int GlyphHeight() const { return glyphHeight_; }
    // Cells of a custom strip: 6 for the radio button, 9 for the check box.
    int GlyphCount() const { return glyphCount_; }
    // Where the glyph sits in the client area.
    TRect GlyphRect() const;
    // The caption's area in the client area.
    TRect CaptionRect() const;
    // Sizes the control to glyph and caption (with AutoSize, placed on a parent, not while
    // reading). With the glyph on the right the right edge stays, else the left edge.
    void FitBoundsToContent();

    // While set, a change of Checked or State fires no click (an action pushing its state).
    bool ClicksDisabled() const { return clicksDisabled_; }
    void SetClicksDisabled(bool value) { clicksDisabled_ = value; }
    bool UsingMouse() const { return usingMouse_; }

    // The controller's settings changed: taken only while its FrameVisible is set.
    void CustomFramingChanged() override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    // Placing the control gives it a window: it fits a caption set before that.
    void SetParent(TWinControl* parent) override;

protected:
    // Draws the glyph of the current look and state into bitmap (GlyphWidth x GlyphHeight).
    virtual void DrawGlyphImage(TBitmap& bitmap) = 0;
    // Softens the outline of a transparent glyph into what shows through.
    virtual void BlendGlyphEdge(TBitmap& /*bitmap*/) {}
    // Composes the glyph over the background and draws it at GlyphRect.
    virtual void DrawGlyph(TCanvas& canvas);
    // Copies cell index of the strip into bitmap; what the strip lacks stays TransparentColor.
    virtual void ExtractGlyph(int index, TBitmap& bitmap, int height, int width,
                              const TBitmap& strip);
    // The custom cell for the state: normal, pressed, disabled or mouse-over base + offsets.
    int CustomGlyphIndex(int stateIndex) const;
    // Draws the custom cell into bitmap (image list, else strip).
    void DrawCustomGlyph(TBitmap& bitmap, int stateIndex);
    // Hot-track start and frame colours by HotTrackColorType.
    void HotColors(TColor& start, TColor& frame) const;
    // 3 disabled, 1 pressed, 2 mouse over, 0 normal.
    int DrawState() const;
    void SetGlyphCount(int value) { glyphCount_ = value; }
    void MarkBackgroundDirty() { backgroundDirty_ = true; }

    void RepaintButton() override;
    TRect GetHotTrackRect() const override;
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void EnabledChanged() override;
    void Resize() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    void ActionChange(TBasicAction& sender, bool checkDefaults) override;

private:
    void UpdateUseCustomGlyphs();
    void ApplyGlyphSize();
    bool GlyphOnRight() const;

    TAlignment alignment_ = taRightJustify;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    std::unique_ptr<TBitmap> customGlyphs_;
    TImageList* customGlyphImages_ = nullptr;
    TChangeLink imagesLink_;
    bool useCustomGlyphs_ = false;
    TColor transparentColor_ = static_cast<TColor>(32896);
    TColor winMaskColor_ = static_cast<TColor>(65280);
    TColor frameColor_ = clBtnShadow;
    TColor fillColor_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor disabledColor_ = clBtnFace;
    bool readOnly_ = false;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TLxButtonHotTrackStyle hotTrackStyle_ = htsInterior;
    bool tabOnEnter_ = false;
    TLxFrameController* frameController_ = nullptr;
    TLxFrameControllerNotifications notifications_ = fcnAll;
    int glyphWidth_ = 13;
    int glyphHeight_ = 13;
    int glyphCount_ = 6;
    std::unique_ptr<TBitmap> backgroundCache_;
    bool backgroundDirty_ = true;
    bool usingMouse_ = false;
    bool clicksDisabled_ = false;
    bool fitting_ = false;
    bool ownRepaint_ = false;
};

class TLxRadioButton : public TLxCustomGlyphButton {
    LUMETRA_CLASS(TLxRadioButton, TLxCustomGlyphButton)
public:
    explicit TLxRadioButton(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TLxRadioButton>& b);

    bool Checked() const override { return checked_; }
    // Checking unchecks the other radio buttons of the parent and fires the click; the button
    // is a tab stop exactly while checked.
    void SetChecked(bool value) override;
    // Shared by every radio button of the parent.
    void SetReadOnly(bool value) override;

    // What the platform's get-check query answers: 1 checked, 0 not.
    int GetCheck() const { return checked_ ? 1 : 0; }

    void DoEnter() override;
    bool DialogChar(char16_t ch) override;

protected:
    void ChangeState() override;
    void DrawGlyphImage(TBitmap& bitmap) override;
    void BlendGlyphEdge(TBitmap& bitmap) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;

private:
    bool checked_ = false;
};

class TLxCustomCheckBox : public TLxCustomGlyphButton {
    LUMETRA_CLASS(TLxCustomCheckBox, TLxCustomGlyphButton)
public:
    explicit TLxCustomCheckBox(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TLxCustomCheckBox>& b);

    TCheckBoxState State() const { return state_; }
    // A change repaints and fires the click.
    virtual void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    bool Checked() const override { return state_ == cbChecked; }
    void SetChecked(bool value) override { SetState(value ? cbChecked : cbUnchecked); }

    // What the platform's get-check query answers: the state (0, 1 or 2).
    int GetCheck() const { return state_; }

    void DoExit() override;
    bool DialogChar(char16_t ch) override;

protected:
    void ChangeState() override;
    void DrawGlyphImage(TBitmap& bitmap) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
};

class TLxCheckBox : public TLxCustomCheckBox {
    LUMETRA_CLASS(TLxCheckBox, TLxCustomCheckBox)
public:
    explicit TLxCheckBox(TComponent* owner) : TLxCustomCheckBox(owner) {}
};

// The action link of both controls: Checked is linked while the control shows the action's
// value, and a pushed Checked fires no click.
class TLxCheckedActionLink : public TControlActionLink {
public:
    explicit TLxCheckedActionLink(TLxCustomGlyphButton* client)
        : TControlActionLink(client), button_(client) {}
    bool IsCheckedLinked() const override;
    void SetChecked(bool value) override;

private:
    TLxCustomGlyphButton* button_;
};

// Makes TLxCheckBox and TLxRadioButton creatable by class name (form files, scripts).
void RegisterCheckBoxClasses();
