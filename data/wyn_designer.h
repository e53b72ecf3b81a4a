#pragma once
// The query-builder window: the diagram with its table list and the column grid on the "Model"
// page, the generated SQL on the "SQL" page and the query's rows on the "Result" page, with a
// toolbar that opens, saves and clears models and closes the window with OK or Cancel. Its
// place on the screen is kept in the settings store between uses.

#include "platform/ui/form.h"

class TDataSource;
class TDBGrid;
class TImageList;
class TOpenDialog;
class TPageControl;
class TPanel;
class TSaveDialog;
class TSplitter;
class TTabSheet;
class TToolBar;
class TToolButton;
class TwynGridControl;
class TwynSyntaxMemo;
class TwynTableAreaControl;
class TwynTableListBox;

class TwynDesigner : public TForm {
    LUMETRA_CLASS(TwynDesigner, TForm)
public:
    // Needs the core's engine: without one it raises "wynCore.Engine not assigned" and makes
    // nothing.
    explicit TwynDesigner(TComponent* owner);
    ~TwynDesigner() override;

    TToolBar* ToolBar1 = nullptr;
    TToolButton* ToolButton3 = nullptr; // Open
    TToolButton* ToolButton4 = nullptr; // Save
    TToolButton* Separator1 = nullptr;
    TToolButton* ToolButton6 = nullptr; // Clear
    TToolButton* Separator2 = nullptr;
    TToolButton* ToolButton10 = nullptr; // Cancel
    TToolButton* ToolButton7 = nullptr;  // Ok
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TPanel* Panel1 = nullptr;
    TwynTableAreaControl* wynTableArea1 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TwynGridControl* wynGrid1 = nullptr;
    TSplitter* Splitter2 = nullptr;
    TwynTableListBox* wynTableListBox1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TwynSyntaxMemo* wynSyntaxMemo1 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TDBGrid* DBGrid1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TImageList* ImageList2 = nullptr;

    void FormCreate(TObject* sender);
    void FormDestroy(TObject* sender);
    void TabSheet2Show(TObject* sender);
    void TabSheet3Show(TObject* sender);
    void TabSheet3Hide(TObject* sender);
    void ToolButton3Click(TObject* sender);
    void ToolButton4Click(TObject* sender);
    void ToolButton6Click(TObject* sender);
    void ToolButton10Click(TObject* sender);
    void ToolButton7Click(TObject* sender);

private:
    // After Open or Clear: the SQL or Result page shows the model it now holds.
    void ShowCurrentPage();
};

// Installs the window as the one TwynDialog::Execute opens (the start-up of module
// "wynDesign").
void InstallwynDesigner();
