#pragma once
// The framed rich edit: the platform's rich edit with the framed edit's frame in its non-client
// area, its state colours and hot tracking, a caret line and column that can be read and moved,
// and two notifications for editors: the caret's line or column changed, and what the clipboard
// commands may do changed. A "line" is a display line; with word wrap off, a paragraph.

#include <functional>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_edit.h"
#include "controls/lx_frame.h"
#include "platform/ui/rich_edit_control.h"

using TLineColChangeEvent = std::function<void(TObject* sender, int line, int column)>;
using TClipboardChangeEvent = std::function<void(TObject* sender, bool hasSelection, bool hasText)>;

class TLxRichEdit : public TRichEditControl {
    LUMETRA_CLASS(TLxRichEdit, TRichEditControl)
public:
    explicit TLxRichEdit(TComponent* owner);
    ~TLxRichEdit() override;
    static void RegisterProperties(TClassBuilder<TLxRichEdit>& b);

    TColor DisabledColor() const { return disabledColor_; }
    TColor FocusColor() const { return focusColor_; }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    TColor FrameColor() const { return frameColor_; }
    TColor FrameHotColor() const { return frameHotColor_; }
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    bool FrameHotTrack() const { return frameHotTrack_; }
    TSides FrameSides() const { return frameSides_; }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    bool FrameVisible() const { return frameVisible_; }
    TFramingPreference FramingPreference() const { return framingPreference_; }
    TLxFrameController* FrameController() const { return frameController_; }
    TLxFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    bool TabOnEnter() const { return tabOnEnter_; }
    bool ReadOnly() const { return readOnly_; }

    virtual void SetDisabledColor(TColor value);
    virtual void SetFocusColor(TColor value);
    virtual void SetFrameColor(TColor value);
    // Leaves the old controller and joins the new one, which pushes all its settings at once.
    virtual void SetFrameController(TLxFrameController* value);
    virtual void SetFrameHotColor(TColor value);
    // Turned on, also turns FrameVisible on and (unless loading) all four FrameSides.
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameHotStyle(TFrameStyle value);
    virtual void SetFrameSides(TSides value);
    virtual void SetFrameStyle(TFrameStyle value);
    virtual void SetFrameVisible(bool value);
    virtual void SetFramingPreference(TFramingPreference value);
    virtual void SetReadOnlyColor(TColor value);
    void SetReadOnlyColorOnFocus(bool value);
    void SetFrameControllerNotifications(TLxFrameControllerNotifications value) {
        notifications_ = value;
    }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    // Read-only text refuses typing, cutting and pasting; code may still change it.
    void SetReadOnly(bool value);

    // 1-based, of the caret (the selection's end).
    int CaretColumn() const;
    int CaretLine() const;
    // Moves the caret to column `column` of its line and returns it; a column past the line's
    // end leaves the caret and returns the line's length + 1.
    virtual int SetCaretColumn(int column);
    // Moves the caret to the start of line `line`, scrolls that line to the top and returns
    // it; when the caret lands on another line (past the end) that line is returned and the
    // view stays.
    virtual int SetCaretLine(int line);

    std::u16string SelText() const;
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    TColor NormalColor() const { return normalColor_; }
    bool OverControl() const { return overControl_; }
    virtual void UpdateColors();
    virtual bool UseThemedFrame() const;
    void PaintNonClient(TCanvas& canvas) override;
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    void Click() override;

    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

    TLineColChangeEvent OnLineColChange;
    TClipboardChangeEvent OnClipboardChange;

protected:
    // Fires OnLineColChange, then ClipboardChange.
    virtual void LineColChange();
    // Fires OnClipboardChange: whether there is a selection, whether the clipboard has text.
    virtual void ClipboardChange();
    virtual void SetHotState(bool isMouse, bool value);
    virtual void InvalidateFrameArea();
    void RepaintFrame();

    std::string GetControlText() const override;
    void SetControlText(const std::string& text) override;
    TColor DefaultColor() const override { return clWindow; }
    void EditorInput(std::u16string_view text) override;
    void EditorAction(TRichEditorAction action) override;
    void DocumentChanged() override;
    void DocumentSelectionChanged() override;
    void WidgetNeeded() override;
    void EnabledChanged() override;
    void ColorChanged() override;
    void DoEnter() override;
    void DoExit() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void Resize() override;
    void Notification(TComponent* component, TOperation operation) override;

public:
    // Set by a controller with this setting's bit: then the form file need not keep it.
    bool ControlledSetting(TLxFrameControllerProperty property) const;

private:
    bool CustomFrameInForce() const { return frameVisible_ && !UseThemedFrame(); }

    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    bool frameHotTrack_ = false;
    TSides frameSides_ = sdAllSides;
    TFrameStyle frameStyle_ = fsFlat;
    bool frameVisible_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TLxFrameController* frameController_ = nullptr;
    TLxFrameControllerNotifications notifications_ = fcnAll;
    bool tabOnEnter_ = false;
    bool readOnly_ = false;
    TColor normalColor_ = clWindow;
    bool overControl_ = false;
    bool updatingColor_ = false;
    bool creatingEditor_ = false;
    // Wheel deltas not yet worth a notch, so that fine-stepped wheels scroll too.
    int wheelRest_ = 0;
};

// Makes TLxRichEdit creatable by class name (form files, scripts).
void RegisterFramedRichEditClasses();
