#pragma once
// The query builder's column grid: a report-style list view showing the model's grid lines (one
// per ticked field), with five editors laid over the selected line and a popup menu that moves
// lines. The model's records are the state; the items only show them.

#include <functional>
#include <initializer_list>
#include <string>

#include "data/query_builder.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"

class TPanel;
class TPopupMenu;
class TMenuItem;
class TSpeedButton;

// An edit with an optional button at its right.
class TwynEdit : public TEdit {
    LUMETRA_CLASS(TwynEdit, TEdit)
public:
    explicit TwynEdit(TComponent* owner);
    ~TwynEdit() override;

    TSpeedButton* Button() const { return button_; }
    TPanel* ButtonPanel() const { return panel_; }
    bool ButtonShown() const { return buttonShown_; }
    void SetButtonShown(bool value);
    // Where the text goes in client coordinates: the client width less the button panel's width
    // + 1 while the button shows, and the client height + 1.
    TRect TextRect() const { return textRect_; }

    TNotifyEvent OnButtonClick;

protected:
    void Resize() override;

private:
    void UpdateTextRect();
    TSpeedButton* button_ = nullptr;
    TPanel* panel_ = nullptr;
    bool buttonShown_ = true;
    TRect textRect_;
};

using TwynColumnResizedEvent = std::function<void(TObject* sender, int column, int width)>;

class TwynGridControl : public TListView, public TwynGrid {
    LUMETRA_CLASS(TwynGridControl, TListView)
public:
    explicit TwynGridControl(TComponent* owner);
    ~TwynGridControl() override;

    // Both bases have a selection: TListView's item and TwynGrid's line index, which the grid
    // keeps in step. Call Selected() qualified (TwynGrid::Selected() for the line).
    using TListView::SetSelected;
    using TwynGrid::SetSelected;

    // The editors by the column they edit (tags 1 to 5).
    TComboBox* VisibleEditor() const { return visibleEditor_; }
    TwynEdit* WhereEditor() const { return whereEditor_; }
    TComboBox* SortEditor() const { return sortEditor_; }
    TComboBox* FunctionEditor() const { return functionEditor_; }
    TComboBox* GroupEditor() const { return groupEditor_; }
    TPopupMenu* GridMenu() const { return menu_; }
    TMenuItem* MoveUpItem() const { return moveUp_; }
    TMenuItem* MoveDownItem() const { return moveDown_; }

    // Rebuilds the items from the model's lines and selects the model's selected line.
    void Refresh() override;
    // Lays the five editors over the selected line (hidden when none is in view).
    void PlaceEditors();
    // Scales the column widths to fill the grid's width less 4.
    void FitColumns();
    // A column's width change ended: places the editors and fires OnColumnResized.
    virtual void ColumnResized(int column, int width);

    TwynColumnResizedEvent OnColumnResized;

protected:
    void Resize() override;
    void Scrolled(bool vertical) override;
    void EndTrack(TListColumn* column, int width) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void LinesSwapped(int a, int b) override;

private:
    TComboBox* MakeCombo(int tag, std::initializer_list<std::string> items);
    void PlaceEditor(TWinControl* editor);
    void EditorChanged(TObject* sender);
    void LineSelected(TListItem* item, bool selected);
    void MenuPopup();
    void MoveClick(TObject* sender);

    TComboBox* functionEditor_ = nullptr;
    TComboBox* groupEditor_ = nullptr;
    TPopupMenu* menu_ = nullptr;
    TComboBox* sortEditor_ = nullptr;
    TComboBox* visibleEditor_ = nullptr;
    TwynEdit* whereEditor_ = nullptr;
    TMenuItem* moveUp_ = nullptr;
    TMenuItem* moveDown_ = nullptr;
    bool refreshing_ = false;
    bool placing_ = false;
};

// The class registry's entries of the query builder's editors (TComboBox and TwynEdit).
void RegisterWynGridClasses();
void UnregisterWynGridClasses();
