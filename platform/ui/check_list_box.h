#pragma once
// A list box whose items carry a check box. The user toggles an item by clicking its box (the
// item becomes the current one first, with OnClick) or by Space on the current item, and that
// fires OnClickCheck; Checked set by code fires nothing.
// A check state belongs to an item's position: items added at the end start unchecked, and
// clearing the items clears the states.
// In the owner-drawn styles the list draws each item's box itself, at the left where the user
// clicks it, and hands OnDrawItem the rest of the item's rectangle.

#include <vector>

#include "platform/ui/std_controls.h"

class TCheckListBox : public TCustomListBox {
    LUMETRA_CLASS(TCheckListBox, TCustomListBox)
public:
    explicit TCheckListBox(TComponent* owner);
    ~TCheckListBox() override;
    static void RegisterProperties(TClassBuilder<TCheckListBox>& b);

    // Both raise EListError for an index outside the items.
    bool Checked(int index) const;
    void SetChecked(int index, bool value);

    TNotifyEvent OnClickCheck;

    // Where an item drawn in rect gets its box, and where the owner's part of it starts.
    TRect CheckRect(const TRect& rect) const;
    int CheckStripWidth(const TRect& rect) const { return CheckRect(rect).Right + 2 - rect.Left; }

protected:
    // The user toggled an item: fires OnClickCheck.
    virtual void ClickCheck();
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
    void ItemsChanged();
    void UserToggled(int index, bool value);
    void CheckIndex(int index) const;

    std::vector<bool> checked_;
    TNotifyEvent itemsSync_;
    bool applying_ = false;
};
