#pragma once
// The cross-tab structure editor: dataset fields dragged into the row, column and cell lists,
// a function per cell level and a sort order per row or column level, subtotal switches, the
// options and the colour styles of "crossstyles.xml". Every change reaches the object at once
// and shows in a preview the object draws itself; Cancel restores the copy taken on showing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "report/property_editors.h"
#include "report/styles.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomControl;
class TCustomListBox;
class TEdit;
class TGroupBox;
class TImageList;
class TListBox;
class TMenuItem;
class TPopupMenu;
class TScrollBox;
class TUpDown;
class TpgwCustomCrossView;
class TpgwDBCrossView;

// ---- the style sheet file ----------------------------------------------------------------------

// The folders the sheet is read from and written to: the program's own, then the user's copy in
// the settings folder (where the program's folder cannot be written). Empty: the defaults.
struct TpgwCrossStyleFolders {
    std::string Program;
    std::string User;
};
// Returns the folders it replaces.
TpgwCrossStyleFolders SetCrossStyleFolders(TpgwCrossStyleFolders folders);
// Full paths of the program's and the user's "crossstyles.xml".
std::string CrossStyleProgramFile();
std::string CrossStyleUserFile();
// The ten built-in colour styles.
void LoadDefaultCrossStyles(TpgwStyleSheet& sheet);
// The user's copy when there is one, else the program's file, else the built-in sheet; a file
// that cannot be read gives a message and the built-in sheet.
void LoadCrossStyles(TpgwStyleSheet& sheet);
// Writes the sheet atomically beside the program, or to the user's copy when that fails (the
// user's copy is then read first). The path written; raises when neither can be written.
std::string SaveCrossStyles(TpgwStyleSheet& sheet);

// ---- the dialog ---------------------------------------------------------------------------------

class TpgwCrossEditorForm : public TForm {
    LUMETRA_CLASS(TpgwCrossEditorForm, TForm)
public:
    explicit TpgwCrossEditorForm(TComponent* owner);
    ~TpgwCrossEditorForm() override;

    TpgwCustomCrossView* Cross() const { return cross_; }
    void SetCross(TpgwCustomCrossView* cross) { cross_ = cross; }
    TpgwCustomDesigner* Designer() const { return designer_; }
    void SetDesigner(TpgwCustomDesigner* designer) { designer_ = designer; }
    TpgwStyleSheet& StyleSheet() { return styleSheet_; }

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void BuildStyleMenu();
    // Fills the field list from the chosen dataset and empties the structure; user: applies it.
    void DatasetCBClick(bool user);
    // Writes the lists to the object and rewrites the memo texts that source concerns (none:
    // all); setTexts false keeps the captions.
    void UpdateStructure(TObject* source, bool setTexts);
    // A drop of source's current entry on target at (x, y) of target's client area.
    void DropField(TCustomListBox* target, TCustomListBox* source, int x, int y);
    // A press in the rows or columns list: subtotal switch or sort menu by x.
    void HeaderListMouseDown(TCustomListBox* list, int x, int y, bool openMenu = true);
    // The dimension edit with Tag 0, 1 or 2 was changed.
    void DimensionChange(TEdit* edit);
    void OptionClick(TObject* sender);
    void SwapBClick(TObject* sender);
    void ApplyStyle(const std::string& name);
    // Stores the object's look as the named set and writes the sheet; false for an empty name.
    bool SaveStyle(const std::string& name);
    void SaveStyleMIClick(TObject* sender);
    void SortClick(int order);
    void FuncClick(int function);
    void PaintBoxPaint(TObject* sender);

    TGroupBox* DatasetL = nullptr;
    TComboBox* DatasetCB = nullptr;
    TListBox* FieldsLB = nullptr;
    TGroupBox* DimensionsL = nullptr;
    TEdit* RowsE = nullptr;
    TEdit* ColumnsE = nullptr;
    TEdit* CellsE = nullptr;
    TUpDown* RowsUD = nullptr;
    TUpDown* ColumnsUD = nullptr;
    TUpDown* CellsUD = nullptr;
    TGroupBox* StructureL = nullptr;
    TListBox* RowsLB = nullptr;
    TListBox* ColumnsLB = nullptr;
    TListBox* CellsLB = nullptr;
    TButton* SwapB = nullptr;
    TGroupBox* OptionsL = nullptr;
    TCheckBox* TitleCB = nullptr;
    TCheckBox* CornerCB = nullptr;
    TCheckBox* ColumnHeaderCB = nullptr;
    TCheckBox* RowHeaderCB = nullptr;
    TCheckBox* ColumnTotalCB = nullptr;
    TCheckBox* RowTotalCB = nullptr;
    TCheckBox* AutoSizeCB = nullptr;
    TCheckBox* BorderCB = nullptr;
    TCheckBox* DownAcrossCB = nullptr;
    TCheckBox* RepeatCB = nullptr;
    TCheckBox* PlainCB = nullptr;
    TCheckBox* JoinCB = nullptr;
    TButton* StyleB = nullptr;
    TScrollBox* Box = nullptr;
    TCustomControl* PaintBox = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;
    TPopupMenu* FuncPopup = nullptr;
    TPopupMenu* SortPopup = nullptr;
    TPopupMenu* StylePopup = nullptr;
    TMenuItem* Sep1 = nullptr;
    TMenuItem* SaveStyleMI = nullptr;
    TImageList* StyleImages = nullptr;

private:
    void drawItem(TCustomListBox* list, int index, const TRect& rect);
    void reloadLists();
    TpgwCustomCrossView* cross_ = nullptr;
    TpgwCustomDesigner* designer_ = nullptr;
    std::unique_ptr<TpgwDBCrossView> backup_;
    TCustomListBox* sortList_ = nullptr;
    bool updating_ = false;
    TpgwStyleSheet styleSheet_;
    std::string funcCaptions_[6];
    std::string sortCaptions_[4];
};

class TpgwCrossEditor : public TpgwComponentEditor {
    LUMETRA_CLASS(TpgwCrossEditor, TpgwComponentEditor)
public:
    using TpgwComponentEditor::TpgwComponentEditor;
    bool Edit() override;
    bool HasEditor() override { return true; }
};
