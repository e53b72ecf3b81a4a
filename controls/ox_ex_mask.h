#pragma once
// The edit base of the open project's controls (the platform edit, without a mask engine: the
// mask text is kept and published): notifications become overridable operations, and it adds
// hint colour, pointer tracking, clipboard filtering and the highlight ring.

#include <cstdint>
#include <string>

#include "controls/ox_types.h"
#include "platform/graphics/color.h"
#include "platform/ui/hints.h"
#include "platform/ui/std_controls.h"

// The highlight ring's colours (process-wide): focused or under the pointer, and neither.
inline constexpr TColor kOxHighlightFocusedColor = 0x733800;
inline constexpr TColor kOxHighlightUnfocusedColor = 0x808080;

class TOxExCustomMaskEdit : public TEdit {
    LUMETRA_CLASS(TOxExCustomMaskEdit, TEdit)
public:
    explicit TOxExCustomMaskEdit(TComponent* owner);
    ~TOxExCustomMaskEdit() override;
    static void RegisterProperties(TClassBuilder<TOxExCustomMaskEdit>& b);

    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor value) { hintColor_ = value; }
    bool MouseOver() const { return mouseOver_; }
    // Which of cut, copy, paste, clear and undo are carried out (all by default); the others
    // do nothing, whether asked by key, context menu or method.
    TOxClipboardCommands ClipboardCommands() const { return clipboardCommands_; }
    virtual void SetClipboardCommands(TOxClipboardCommands value);
    // A two-pixel ring around the edit in the highlight colours.
    bool DotNetHighlighting() const { return dotNetHighlighting_; }
    void SetDotNetHighlighting(bool value);
    // Kept and published; there is no mask engine behind it.
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(const std::string& value) { editMask_ = value; }
    // Whether a refused input beeps (see ValidateError).
    bool BeepOnError() const { return beepOnError_; }
    void SetBeepOnError(bool value) { beepOnError_ = value; }

    TNotifyEvent OnParentColorChange;

    void MouseEnter() override;
    void MouseLeave() override;
    bool DialogChar(char16_t ch) override;
    void SetBounds(int left, int top, int width, int height) override;
    void DoEnter() override;
    void DoExit() override;

protected:
    virtual bool AcceptsKey(char16_t ch);
    virtual void DoParentFontChanged() {}
    virtual void DoParentColorChanged();
    virtual bool HitTest(int x, int y);
    virtual bool PrepareHint(THintInfo& info);
    // After the edit moved or was resized.
    virtual void BoundsChanged() {}
    // The edit took / lost the keyboard focus.
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // A refused input: beeps when BeepOnError.
    virtual void ValidateError();
    // Whether command passes ClipboardCommands.
    bool ClipboardCommandAllowed(TEditCommand command) const;
    void SetMouseOver(bool value) { mouseOver_ = value; }

    bool EditCommand(TEditCommand command) override;
    void FontChanged() override;
    void ColorChanged() override;
    void PaintOver(TCanvas& canvas) override;
    void PaintNonClient(TCanvas& canvas) override;
    // Draws the highlight ring in window coordinates of a window width x height.
    void PaintHighlight(TCanvas& canvas, int width, int height);

private:
    TColor hintColor_ = clDefault;
    bool mouseOver_ = false;
    TOxClipboardCommands clipboardCommands_ = caAllClipboardCommands;
    bool dotNetHighlighting_ = false;
    std::string editMask_;
    bool beepOnError_ = true;
};

// Makes the bases creatable by class name (nothing: both are bases for other controls).
void RegisterOxBaseClasses();
