#pragma once
// The editor that types a memo's text in place on the design surface, over the memo, at the
// surface's zoom. It grows with its text; Escape leaves the memo as it was.

#include <cstdint>

#include "objects/unicode_controls.h"

class TpgwCustomMemoView;
class TpgwDesignerWorkspace;

class TInplaceMemo : public TUnicodeMemo {
    LUMETRA_CLASS(TInplaceMemo, TUnicodeMemo)
public:
    explicit TInplaceMemo(TpgwDesignerWorkspace* surface);

    void BeginEdit(TpgwCustomMemoView* memo);
    // Hands a changed text (and a grown size) to the memo, then hides the editor.
    void EndEdit();
    TpgwCustomMemoView* EditedMemo() const { return memo_; }
    bool TextModified() const { return modified_; }

    // Hides the editor and leaves the memo as it is (the page is about to be rebuilt).
    void CancelEdit();

    void Change() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    // A memo freed while it is edited (an undo, a delete from the menu) takes the edit with it.
    void Notification(TComponent* component, TOperation operation) override;

private:
    void forgetMemo();

    TpgwDesignerWorkspace* surface_;
    TpgwCustomMemoView* memo_ = nullptr;
    int startWidth_ = 0;
    int startHeight_ = 0;
    bool modified_ = false;
    bool loading_ = false;
};
