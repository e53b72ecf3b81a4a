#pragma once
// The designer's small modal editors of pages and bands: the page options (paper, orientation,
// margins, trays, columns, duplex, page flags), a data band's data set and record count, a group
// header's condition, and plain lines. Each reads its object when shown and writes it only when
// the caller applies an OK; a value that does not read as a number is reported and nothing is
// written.

#include <cstdint>
#include <string>

#include "platform/print/papers.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TRadioButton;
class TStrings;
class TTabSheet;
class TToolBar;
class TToolButton;
class TpgwComboEdit;
class TpgwCustomDesigner;
class TpgwDataBand;
class TpgwDesignerForm;
class TpgwGroupHeader;
class TpgwReportPage;

// ---- page options --------------------------------------------------------------------------

class TpgwPageEditorForm : public TForm {
    LUMETRA_CLASS(TpgwPageEditorForm, TForm)
public:
    // Edits the designer's current page unless SetPage names another.
    explicit TpgwPageEditorForm(TpgwDesignerForm* designer);
    ~TpgwPageEditorForm() override;

    TpgwReportPage* Page() const { return page_; }
    void SetPage(TpgwReportPage* page) { page_ = page; }

    // Fills the controls from the page (OnShow).
    void FormShow(TObject* sender = nullptr);
    // Choosing a paper sets the printer up for it; closed without OK, the printer gets back
    // the paper it had (OnHide).
    void FormHide(TObject* sender = nullptr);
    void PortraitRBClick(TObject* sender = nullptr);
    // The chosen paper through the current printer: a named paper takes the printer's size,
    // the custom one keeps the typed size.
    void SizeCBClick(TObject* sender = nullptr);
    // A typed size is a custom paper.
    void WidthEChange(TObject* sender = nullptr);
    // Divides the printable width of the typed paper and margins into the new column count.
    void UpDown1Click(TObject* sender = nullptr, TUDBtnType button = btNext);
    // Writes the controls to the page and to the pages of its subreports. Every number is read
    // first: one that does not read is reported and nothing changes (false).
    bool ApplyChanges();

    TPageControl* PageControl1 = nullptr;
    TTabSheet *TabSheet1 = nullptr, *TabSheet3 = nullptr;
    TGroupBox *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr,
              *Label7 = nullptr, *Label17 = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr, *Label8 = nullptr, *Label9 = nullptr,
           *Label10 = nullptr, *Label15 = nullptr, *Label16 = nullptr, *Label18 = nullptr;
    TLabel *UnitL1 = nullptr, *UnitL2 = nullptr, *UnitL3 = nullptr, *UnitL4 = nullptr,
           *UnitL5 = nullptr, *UnitL6 = nullptr, *UnitL7 = nullptr;
    TEdit *WidthE = nullptr, *HeightE = nullptr, *MarginLeftE = nullptr, *MarginTopE = nullptr,
          *MarginRightE = nullptr, *MarginBottomE = nullptr, *ColumnsNumberE = nullptr,
          *ColumnWidthE = nullptr;
    TComboBox *SizeCB = nullptr, *Tray1CB = nullptr, *Tray2CB = nullptr, *DuplexCB = nullptr;
    TImage *PortraitImg = nullptr, *LandscapeImg = nullptr;
    TRadioButton *PortraitRB = nullptr, *LandscapeRB = nullptr;
    TUpDown* UpDown1 = nullptr;
    TMemo* ColumnPositionsM = nullptr;
    TCheckBox *PrintOnPrevCB = nullptr, *MirrorMarginsCB = nullptr, *LargeHeightCB = nullptr,
              *EndlessWidthCB = nullptr, *EndlessHeightCB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

private:
    double toUnits(double mm, bool horizontal) const;
    double toMillimetres(double units, bool horizontal) const;
    std::string unitsText(double mm, bool horizontal) const;

    TpgwDesignerForm* designer_ = nullptr;
    TpgwReportPage* page_ = nullptr;
    bool updating_ = false;
    // The printer's paper when the dialog was shown.
    struct {
        bool saved = false;
        int paper = 0;
        TPrinterOrientation orientation = poPortrait;
        double width = 0, height = 0;
    } printerPaper_;
};

// ---- data band ------------------------------------------------------------------------------

class TpgwDataBandEditorForm : public TForm {
    LUMETRA_CLASS(TpgwDataBandEditorForm, TForm)
public:
    explicit TpgwDataBandEditorForm(TComponent* owner);
    ~TpgwDataBandEditorForm() override;

    TpgwDataBand* DataBand() const { return band_; }
    void SetDataBand(TpgwDataBand* band) { band_ = band; }

    void FormShow(TObject* sender = nullptr);
    // A data set chosen: its records count, not a fixed number.
    void DatasetsLBClick(TObject* sender = nullptr);
    void DatasetsLBDrawItem(TWinControl* control, int index, const TRect& rect,
                            TOwnerDrawState state);
    // The count typed in RecordsE is read first: one that does not read is reported and
    // nothing changes (false).
    bool ApplyChanges();

    TListBox* DatasetsLB = nullptr;
    TLabel* RecordsL = nullptr;
    TEdit* RecordsE = nullptr;
    TUpDown* RecordsUD = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

private:
    TpgwDataBand* band_ = nullptr;
};

// ---- group header ---------------------------------------------------------------------------

class TpgwGroupEditorForm : public TForm {
    LUMETRA_CLASS(TpgwGroupEditorForm, TForm)
public:
    // The expression button asks designer's expression dialog; none: the button does nothing.
    TpgwGroupEditorForm(TComponent* owner, TpgwCustomDesigner* designer);
    ~TpgwGroupEditorForm() override;

    TpgwGroupHeader* GroupHeader() const { return header_; }
    void SetGroupHeader(TpgwGroupHeader* header) { header_ = header; }

    void FormShow(TObject* sender = nullptr);
    // The fields of the data set named in DataSetCB.
    void DataSetCBChange(TObject* sender = nullptr);
    void DataFieldRBClick(TObject* sender = nullptr);
    void ExpressionEButtonClick(TObject* sender = nullptr);
    void ApplyChanges();

    TGroupBox *BreakOnL = nullptr, *OptionsL = nullptr;
    TRadioButton *DataFieldRB = nullptr, *ExpressionRB = nullptr;
    TComboBox *DataSetCB = nullptr, *DataFieldCB = nullptr;
    TpgwComboEdit* ExpressionE = nullptr;
    TCheckBox *KeepGroupTogetherCB = nullptr, *StartNewPageCB = nullptr, *OutlineCB = nullptr,
              *DrillCB = nullptr, *ResetCB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

private:
    TpgwCustomDesigner* designer_ = nullptr;
    TpgwGroupHeader* header_ = nullptr;
};

// ---- plain lines ----------------------------------------------------------------------------

class TpgwStringsEditorForm : public TForm {
    LUMETRA_CLASS(TpgwStringsEditorForm, TForm)
public:
    explicit TpgwStringsEditorForm(TComponent* owner);
    ~TpgwStringsEditorForm() override;

    void MemoKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TToolBar* ToolBar = nullptr;
    TToolButton *CancelB = nullptr, *OkB = nullptr;
    TMemo* Memo = nullptr;
};

// ---- running them ---------------------------------------------------------------------------
// Each shows its dialog modally on the object and returns true when it was confirmed with OK
// and written.

bool EditPageOptions(TpgwDesignerForm* designer, TpgwReportPage* page);
bool EditDataBand(TComponent* owner, TpgwDataBand* band);
bool EditGroupHeader(TComponent* owner, TpgwCustomDesigner* designer, TpgwGroupHeader* header);
bool EditStrings(TComponent* owner, TStrings& lines);
