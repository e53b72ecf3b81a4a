#pragma once
// The framed rich edit: the platform's rich edit with the framed edit's frame in its non-client
// area, its state colours and hot tracking, a caret line and column that can be read and moved,
// and two notifications for editors: the caret's line or column changed, and what the clipboard
// commands may do changed. A "line" is a display line; with word wrap off, a paragraph.

#include <functional>
#include <string>

#include "controls/lx_common.h"
#include "controls/lx_frame.h"
#include "controls/lx_framed.h"
#include "platform/ui/rich_edit_control.h"

using TLineColChangeEvent = std::function<void(TObject* sender, int line, int column)>;
using TClipboardChangeEvent = std::function<void(TObject* sender, bool hasSelection, bool hasText)>;

class TLxRichEdit : public TLxFramedControl<TRichEditControl> {
    LUMETRA_CLASS(TLxRichEdit, TLxFramedControl<TRichEditControl>)
public:
    explicit TLxRichEdit(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TLxRichEdit>& b);

    bool TabOnEnter() const { return tabOnEnter_; }
    bool ReadOnly() const { return readOnly_; }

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

    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    void Click() override;

    void Loaded() override;

    TLineColChangeEvent OnLineColChange;
    TClipboardChangeEvent OnClipboardChange;

protected:
    // Fires OnLineColChange, then ClipboardChange.
    virtual void LineColChange();
    // Fires OnClipboardChange: whether there is a selection, whether the clipboard has text.
    virtual void ClipboardChange();
    bool IsReadOnly() const override { return readOnly_; }
    // The focus is asked of the platform: no state of its own to fall out of step.
    bool IsHot() const override { return Focused() || OverControl(); }

    std::string GetControlText() const override;
    void SetControlText(const std::string& text) override;
    TColor DefaultColor() const override { return clWindow; }
    void EditorInput(std::u16string_view text) override;
    void EditorAction(TRichEditorAction action) override;
    void DocumentChanged() override;
    void DocumentSelectionChanged() override;
    void WidgetNeeded() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;

private:
    bool tabOnEnter_ = false;
    bool readOnly_ = false;
    bool creatingEditor_ = false;
    // Wheel deltas not yet worth a notch, so that fine-stepped wheels scroll too.
    int wheelRest_ = 0;
};

// Makes TLxRichEdit creatable by class name (form files, scripts).
void RegisterFramedRichEditClasses();
