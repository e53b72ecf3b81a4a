#pragma once
// The combo edit: a single-line edit with a built-in button at its right edge (the file and
// directory edits stand on it). It places the button, keeps the text clear of it, turns
// Alt+Down into a button press, clears the other edits of its group, delivers one change
// notice per change, filters the clipboard commands, paints its disabled look, offers
// completion from an item list and reports to a data connector. It also carries the contract
// for a drop-down popup that a descendant may make (none does in this program).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ox_data_source_intf.h"
#include "controls/ox_ex_mask.h"
#include "controls/ox_speed_button.h"
#include "platform/core/string_list.h"
#include "platform/core/variant.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/menus.h"

class TOxCustomComboEdit;

enum TOxImageKind : std::uint8_t { ikCustom, ikDefault, ikDropDown, ikEllipsis };
const TTypeInfo& TypeInfoOxImageKind();

// Completion options: acoAutoSuggest (a list under the edit) and acoAutoAppend (the rest of
// the first candidate appended and selected) switch completion on; the others refine them.
enum TOxAutoCompleteOption : std::uint8_t {
    acoAutoSuggest,
    acoAutoAppend,
    acoSearch,
    acoFilterPrefixes,
    acoUseTab,
    acoUpDownKeyDropsList,
    acoRTLReading,
};
using TOxAutoCompleteOptions = std::uint8_t; // bits of TOxAutoCompleteOption
inline constexpr TOxAutoCompleteOptions OxAutoCompleteBit(TOxAutoCompleteOption option) {
    return static_cast<TOxAutoCompleteOptions>(1u << option);
}
const TTypeInfo& TypeInfoOxAutoCompleteOption();
const TTypeInfo& TypeInfoOxAutoCompleteOptions();
// The completion modes of the edit for a set of options.
std::uint32_t CompletionModesFor(TOxAutoCompleteOptions options);

// ---- Button placement --------------------------------------------------------------------------

struct TOxButtonBoundsInput {
    bool VisualStyles = false;
    TFormBorderStyle BorderStyle = bsSingle;
    bool Ctl3D = true;
    TBevelKind BevelKind = bkNone;
    TBevelCut BevelInner = bvRaised;
    TBevelCut BevelOuter = bvLowered;
    int Width = 0;       // the edit's outer width
    int Height = 0;      // and height
    int ButtonWidth = 0; // the button's width
};
// The button host's rectangle in the edit's client coordinates.
TRect CalcButtonBounds(const TOxButtonBoundsInput& in);

// Which edges of a drop-down popup and its edit line up.
enum TOxPopupAlign : std::uint8_t { epaRight, epaLeft };

// Where a popup of the given size goes for an edit at editBounds (screen coordinates): below
// the edit, above it when it would pass the bottom of the work area; right edges aligned
// (epaRight) unless that passes the work area's left edge, left edges (epaLeft) unless that
// passes its right edge; then kept inside the work area. An empty work area keeps nothing.
TPoint PlaceOxPopup(const TRect& editBounds, int popupWidth, int popupHeight,
                    TOxPopupAlign align, const TRect& workArea);

// The three-dot picture of an ellipsis button: a monochrome bitmap max(1, buttonWidth - 6)
// wide and 4 high with three black 2 x 2 dots on white.
TBitmap CreateEllipsisGlyph(int buttonWidth);
// The combo-box arrow of a drop-down button (a black triangle on clFuchsia, the transparent
// colour).
TBitmap CreateDropDownGlyph();

// ---- Completion source -------------------------------------------------------------------------

// Result codes of the string enumerator.
enum TOxEnumResult : int {
    oxerOk = 0,          // as many as asked were delivered
    oxerFalse = 1,       // fewer (the end was reached)
    oxerFail = -1,       // no output given
    oxerUnexpected = -2, // the copy failed
};

// A string enumerator over a shared item list, and the edit's completion source: the items
// that start with the typed text (without case), in list order.
class TAutoCompleteSource : public TCompletionSource {
public:
    explicit TAutoCompleteSource(std::shared_ptr<const TStringList> items, int position = 0)
        : items_(std::move(items)), position_(position) {}

    // Copies up to count items from the current position into out and advances; fetched
    // (when given) gets the number delivered.
    TOxEnumResult Next(int count, std::vector<std::string>* out, int* fetched = nullptr);
    // Advances; past the end the position becomes the count and oxerFalse is answered.
    TOxEnumResult Skip(int count);
    TOxEnumResult Reset();
    // A new source at the same position.
    TOxEnumResult Clone(std::shared_ptr<TAutoCompleteSource>* out) const;
    int Position() const { return position_; }

    std::vector<std::string> Candidates(const std::string& typed) override;

private:
    std::shared_ptr<const TStringList> items_;
    int position_;
};

// ---- The button --------------------------------------------------------------------------------

class TOxEditButton : public TOxImageSpeedButton {
    LUMETRA_CLASS(TOxEditButton, TOxImageSpeedButton)
public:
    explicit TOxEditButton(TComponent* owner);
    // The edit the button belongs to (null for a free button).
    TOxCustomComboEdit* Edit() const { return edit_; }
    // A standard button accepts the popup's value when it closes the popup.
    bool Standard() const { return standard_; }
    void SetStandard(bool value) { standard_ = value; }
    // Draws the themed drop-down part (visual styles only).
    bool DrawThemedDropDown() const { return drawThemedDropDown_; }
    void SetDrawThemedDropDown(bool value);
    // The next click is swallowed (it closed the popup).
    bool SwallowNextClick() const { return swallowClick_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    // Never a context menu.
    TPopupMenu* ContextPopupMenu() override { return nullptr; }
    // The edit's default picture is looked up again.
    void SysColorChange() override;

protected:
    void Paint() override;

private:
    friend class TOxCustomComboEdit;
    TOxCustomComboEdit* edit_ = nullptr;
    bool standard_ = true;
    bool drawThemedDropDown_ = false;
    bool swallowClick_ = false;
};

// ---- The combo edit ----------------------------------------------------------------------------

class TOxCustomComboEditDataConnector;

class TOxCustomComboEdit : public TOxExCustomMaskEdit {
    LUMETRA_CLASS(TOxCustomComboEdit, TOxExCustomMaskEdit)
public:
    explicit TOxCustomComboEdit(TComponent* owner);
    ~TOxCustomComboEdit() override;
    static void RegisterProperties(TClassBuilder<TOxCustomComboEdit>& b);

    TCustomControl* ButtonHost() const { return buttonHost_; }
    TOxEditButton* Button() const { return button_; }
    TOxCustomComboEditDataConnector* DataConnector() const { return dataConnector_.get(); }

    TShortCut ClickKey() const { return clickKey_; }
    void SetClickKey(TShortCut value) { clickKey_ = value; }
    // False: no typing into the text (the button still works).
    bool DirectInput() const { return directInput_; }
    void SetDirectInput(bool value);
    // The edit's own read-only flag; the text is read-only with it or without DirectInput.
    bool ReadOnly() const { return GetReadOnly(); }
    bool AlwaysEnableButton() const { return alwaysEnableButton_; }
    void SetAlwaysEnableButton(bool value) { alwaysEnableButton_ = value; }
    TColor DisabledColor() const { return disabledColor_; }
    TColor DisabledTextColor() const { return disabledTextColor_; }
    // Edits of one owner with equal index (not -1) clear each other on typing and pasting.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);

    TOxImageKind ImageKind() const { return imageKind_; }
    void SetImageKind(TOxImageKind value);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value);
    const TBitmap& Glyph() const { return glyph_; }
    // Switches to ikCustom.
    void SetGlyph(const TBitmap* value);

    // The button's width while shown, else the width ShowButton brings back; below 2 hides it.
    int ButtonWidth() const;
    void SetButtonWidth(int value);
    bool ShowButton() const;
    void SetShowButton(bool value);
    // The width ButtonWidth is not stored at.
    int NaturalButtonWidth() const;
    const std::string& ButtonHint() const;
    void SetButtonHint(const std::string& value);
    bool ButtonFlat() const;
    void SetButtonFlat(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    // Takes the parent's look, now and whenever the edit is placed on a parent.
    bool ParentFlat() const { return parentFlat_; }
    void SetParentFlat(bool value);
    // The class library's 3-D look: the negation of Flat.
    bool Ctl3D() const { return !flat_; }
    void SetCtl3D(bool value) { SetFlat(!value); }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBevelKind BevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }

    // The strings completion offers.
    TStringList& AutoCompleteItems() { return *autoCompleteItems_; }
    TOxAutoCompleteOptions AutoCompleteOptions() const { return autoCompleteOptions_; }
    void SetAutoCompleteOptions(TOxAutoCompleteOptions value);
    // Whether completion is attached.
    bool HasAutoComplete() const { return autoComplete_ != nullptr; }

    TWinControl* Popup() const { return popup_; }
    bool PopupVisible() const { return popupVisible_; }
    TOxPopupAlign PopupAlign() const { return popupAlign_; }
    void SetPopupAlign(TOxPopupAlign value) { popupAlign_ = value; }

    // The button was pressed (click or ClickKey): runs the button action unless ReadOnly
    // without AlwaysEnableButton.
    void ButtonPressed();
    // Empties every other combo edit of the owner with the same GroupIndex.
    void ClearOtherGroupMembers();

    // Keeps only caCopy while ReadOnly.
    void SetClipboardCommands(TOxClipboardCommands value) override;

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnEnabledChanged;
    TNotifyEvent OnPopupShown;
    TNotifyEvent OnPopupHidden;

    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetParent(TWinControl* parent) override;
    void DoEnter() override;
    void DoExit() override;
    void DefineProperties(TFiler& filer) override;

    // The process-wide default pictures (14 x 12), made on first use.
    static TImageList* SharedStandardImages();

protected:
    // Virtual operations, in the order the descendants know them.
    virtual std::unique_ptr<TOxCustomComboEditDataConnector> CreateDataConnector();
    virtual void Ctl3DChanged();
    virtual void UpdateHook() {}
    // Adds the room the button takes to the text margins.
    virtual void InnerMargins(int& left, int& top, int& right);
    virtual void CreatePopup() {}
    virtual void HidePopup();
    virtual void ShowPopup(TPoint origin);
    virtual bool AcceptPopup(const Variant& /*value*/) { return true; }
    virtual Variant GetPopupValue() { return Variant(); }
    virtual bool GetReadOnly() const { return readOnly_; }
    // Takes a popup value as the text when it differs and marks the edit modified.
    virtual void AcceptValue(const Variant& value);
    virtual void CreateAutoComplete();
    virtual void ReleaseAutoComplete();
    virtual void UpdateAutoCompleteOptions();
    virtual std::shared_ptr<TCompletionSource> AutoCompleteSourceFor();
    // Fires OnChange.
    virtual void FireChange();
    virtual void PopupChange() {}
    virtual void CloseUpPopup(bool accept);
    // Closes the popup from the event loop.
    virtual void AsyncCloseUp(bool accept);
    virtual void DropDownPopup(bool showAlways);
    virtual void SetDisabledColor(TColor value);
    virtual void SetDisabledTextColor(TColor value);
    virtual void SetPopupValue(const Variant& value);
    virtual void SetReadOnly(bool value);
    virtual int StandardImageIndex() const { return -1; }
    virtual TImageList* StandardImages() const { return SharedStandardImages(); }
    virtual void RunButtonAction();
    virtual void UpdateEditRect();

public:
    // Public so the property table and callers reach them through the base name.
    using TOxExCustomMaskEdit::Text;
    void SetDisabledColorValue(TColor value) { SetDisabledColor(value); }
    void SetDisabledTextColorValue(TColor value) { SetDisabledTextColor(value); }
    void SetReadOnlyValue(bool value) { SetReadOnly(value); }

    // Text changed: the connector hears of it, then OnChange (or the popup) does.
    void Change() override;

protected:
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    bool EditCommand(TEditCommand command) override;
    bool EraseBackground(TCanvas& canvas) override;
    void PaintOver(TCanvas& canvas) override;
    int NonClientHitTest(int x, int y) const override;
    void FontChanged() override;
    void EnabledChanged() override;
    void ReadOnlyChanged() override;
    void SetControlText(const std::string& text) override;
    void Notification(TComponent* component, TOperation operation) override;
    std::unique_ptr<TControlActionLink> CreateActionLink() override;
    // Takes the action's images, enabled state, help context, hint (as ButtonHint), image
    // index, short cut (as ClickKey), visibility and the execute handler (as OnButtonClick);
    // never the caption.
    void ActionChange(TBasicAction& sender, bool checkDefaults) override;

    // Re-applies the button's glyph for ImageKind.
    void UpdateButtonGlyph();
    // Places ButtonHost by CalcButtonBounds.
    void UpdateButtonBounds();
    // Raises Height to fit the font.
    void FitHeightToFont();
    // The popup a descendant made (kept, not owned).
    void SetPopupControl(TWinControl* popup) { popup_ = popup; }
    void SetPopupVisible(bool value) { popupVisible_ = value; }
    std::shared_ptr<TCompletionSource> AutoCompleteObject() const { return autoComplete_; }
    std::shared_ptr<TStringList> AutoCompleteItemsShared() const { return autoCompleteItems_; }

private:
    friend class TOxEditButton;
    void ApplyWindowReadOnly();
    void ApplyBorders();
    // With ParentFlat, drops the flat look once the edit has a parent.
    void FollowParentLook();
    void ApplyImageKindToButton(bool loading);

    TCustomControl* buttonHost_ = nullptr;
    TOxEditButton* button_ = nullptr;
    std::unique_ptr<TOxCustomComboEditDataConnector> dataConnector_;
    std::shared_ptr<TStringList> autoCompleteItems_;
    std::shared_ptr<TCompletionSource> autoComplete_;
    TWinControl* popup_ = nullptr;
    TImageList* images_ = nullptr;
    TBitmap glyph_;
    TShortCut clickKey_ = scAlt | VK_DOWN;
    TColor disabledColor_ = clWindow;
    TColor disabledTextColor_ = clGrayText;
    int groupIndex_ = -1;
    int helpContext_ = 0;
    int imageIndex_ = -1;
    int numGlyphs_ = 1;
    int savedButtonWidth_ = 21;
    int recordedButtonWidth_ = -1; // set while loading
    bool recordedFixedWidth_ = false;
    bool fixedWidth_ = false;
    TOxImageKind imageKind_ = ikCustom;
    TOxAutoCompleteOptions autoCompleteOptions_ = 0;
    TFormBorderStyle borderStyle_ = bsSingle;
    TBevelKind bevelKind_ = bkNone;
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvLowered;
    TAlignment alignment_ = taLeftJustify;
    TOxPopupAlign popupAlign_ = epaRight;
    bool directInput_ = true;
    bool readOnly_ = false;
    bool alwaysEnableButton_ = false;
    bool flat_ = false;
    bool parentFlat_ = true;
    bool autoSelect_ = true;
    bool popupVisible_ = false;
    bool applyingReadOnly_ = false;
    bool settingText_ = false;
};

// Binds the edit's text to a data field: a record change shows the field's text (read-only
// unless the field can be modified); an update writes the text back.
class TOxCustomComboEditDataConnector : public TOxFieldDataConnector {
    LUMETRA_CLASS(TOxCustomComboEditDataConnector, TOxFieldDataConnector)
public:
    explicit TOxCustomComboEditDataConnector(TOxCustomComboEdit* edit = nullptr) : edit_(edit) {}
    TOxCustomComboEdit* Edit() const { return edit_; }

protected:
    void CurrentRecordChanged() override;
    void WriteBackData() override;

private:
    TOxCustomComboEdit* edit_;
};

// The edit's action link: ButtonHint, ImageIndex, ClickKey and HelpContext follow the action
// while they equal its values; the caption never does.
class TOxCustomComboEditActionLink : public TControlActionLink {
public:
    explicit TOxCustomComboEditActionLink(TOxCustomComboEdit* client)
        : TControlActionLink(client), edit_(client) {}
    bool IsCaptionLinked() const override { return false; }
    bool IsHintLinked() const override;
    bool IsImageIndexLinked() const override;
    bool IsShortCutLinked() const override;
    bool IsHelpContextLinked() const override;
    void SetHint(const std::string& value) override;
    void SetImageIndex(int value) override;
    void SetShortCut(std::uint16_t value) override;
    void SetHelpContext(int value) override;

private:
    TOxCustomComboEdit* edit_;
};

// Makes TOxEditButton creatable by class name (the combo edit itself is a base).
void RegisterOxToolEditClasses();
