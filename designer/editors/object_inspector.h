#pragma once
// The object inspector window: the object combo, the properties and events tabs, the painted
// two-column grid with its one edit box and two small buttons, the drop-down list and the hint
// panel. The rows, the selection and every decision are the model's; the window turns mouse and
// keys into model calls and shows the result.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designer/editors/object_inspector_model.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/tick_source.h"

class TComboBox;
class TEdit;
class THintWindow;
class TLabel;
class TListBox;
class TPanel;
class TPopupMenu;
class TScrollBox;
class TSpeedButton;
class TSplitter;
class TTabControl;
class TpgwPopupForm;

// The grid's parent inside the scroll box: it draws nothing, so the grid never flickers.
class TInspPanel : public TCustomControl {
    LUMETRA_CLASS(TInspPanel, TCustomControl)
public:
    explicit TInspPanel(TComponent* owner) : TCustomControl(owner) {}

protected:
    void Paint() override {}
};

class TpgwObjectInspector : public TForm {
    LUMETRA_CLASS(TpgwObjectInspector, TForm)
public:
    static constexpr int kButtonSize = 15;

    // Raises Exception unless owner is a TpgwCustomDesigner.
    explicit TpgwObjectInspector(TComponent* owner);
    ~TpgwObjectInspector() override;

    TpgwInspectorModel& Model() const { return *model_; }

    void InspectObjects(const std::vector<TObject*>& objects);
    void SetObjectList(const std::vector<TObject*>& objects);
    void SetSelection(const std::vector<TObject*>& objects);
    void RefreshProperties();
    void LockUpdates();
    void UnlockUpdates();
    void SelectRow(int index);
    // Commits the pending edit (the designer before closing, the chart editor's OK button).
    void FormDeactivate(TObject* sender = nullptr);
    void FormMouseWheelDown(TObject* sender = nullptr);
    void FormMouseWheelUp(TObject* sender = nullptr);
    // Hands every key to the owner designer's key-down event, for its shortcuts.
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void SetToolColor(TColor color);
    int SplitterPos() const { return model_->SplitterPos(); }
    void SetSplitterPos(int pos);
    int HintPanelHeight() const;
    void SetHintPanelHeight(int height);

    // The grid's rows drawn as the window shows them, on any canvas of the grid's size.
    void PaintGrid(TCanvas& canvas);
    // The open drop-down and its list, or null.
    TpgwPopupForm* DropDown() const { return popup_; }
    TListBox* DropDownList() const { return popupList_; }
    THintWindow* HintWindow() const { return hintWindow_; }

    TNotifyEvent OnModify;
    TNotifyEvent OnSelectionChanged;

    TComboBox* ObjectsCB = nullptr;
    TTabControl* Tab = nullptr;
    TPanel* BackPanel = nullptr;
    TScrollBox* Box = nullptr;
    TInspPanel* InspPanel = nullptr;
    TCustomControl* PB = nullptr;
    TEdit* Edit1 = nullptr;
    TPanel* EditPanel = nullptr;
    TSpeedButton* EditBtn = nullptr;
    TPanel* ComboPanel = nullptr;
    TSpeedButton* ComboBtn = nullptr;
    TSplitter* Splitter1 = nullptr;
    TScrollBox* HintPanel = nullptr;
    TLabel* PropL = nullptr;
    TLabel* DescrL = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;

protected:
    void Resize() override;

private:
    void FormResize();
    void PlaceEditor();
    void SyncCombo();
    void SyncScrollToModel();
    void SyncScrollFromModel();
    void FocusEdit();
    void PBPaint();
    void DrawRow(TCanvas& canvas, int row);
    int GridWidth() const;
    void PBMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void PBMouseMove(TShiftState shift, int x, int y);
    void PBDblClick();
    void ShowClippedText(int x, int y);
    bool PointerOverGrid() const;
    void PBMouseLeave();
    void HideHint();
    void Edit1MouseDown(TShiftState shift);
    void Edit1KeyDown(std::uint16_t& key, TShiftState shift);
    void Edit1KeyPress(char16_t& key);
    void EditBtnClick();
    void ComboBtnClick();
    void PickDropDownEntry();
    void ObjectsCBClick();
    void TabChange();
    void Modified();

    std::unique_ptr<TpgwInspectorModel> model_;
    TBitmap bitmap_;
    THintWindow* hintWindow_ = nullptr;
    TTickTimer hintWatch_;
    TpgwPopupForm* popup_ = nullptr;
    TListBox* popupList_ = nullptr;
    std::uint32_t rowClickTime_ = 0;
    bool placing_ = false;
    bool syncingCombo_ = false;
    bool draggingSplitter_ = false;
    bool expandedByClick_ = false;
};
