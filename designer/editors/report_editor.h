#pragma once
// The report settings dialog: printer, copies, engine passes, password, inheritance from a base
// template, description, picture and version. It reads the report when shown and writes it only
// on OK.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/form.h"

class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TListView;
class TMemo;
class TPageControl;
class TPicture;
class TRadioButton;
class TStringList;
class TTabSheet;
class TpgwDesignerForm;
class TpgwReport;

// Edits a picture; true when the user confirmed (picture then holds the result). Unset, the
// picture button opens the picture editor; tests set it in place of the modal dialog.
using TpgwPictureEditHook = std::function<bool(TPicture& picture)>;
TpgwPictureEditHook& ReportPictureEditHook();

class TpgwReportEditorForm : public TForm {
    LUMETRA_CLASS(TpgwReportEditorForm, TForm)
public:
    // designer may be null: then the template tab lists nothing and inheritance is not rebuilt.
    TpgwReportEditorForm(TComponent* owner, TpgwReport* report, TpgwDesignerForm* designer);
    ~TpgwReportEditorForm() override;

    TpgwReport* Report() const { return report_; }
    void FormShow(TObject* sender);
    // Writes the controls to the report. The copies are checked first: text that is no
    // number gets a message and nothing is written (false).
    bool ApplyReport();
    void OkBClick(TObject* sender);
    // The designer's templates, sorted, as entries of InheritLV.
    void FillTemplateList();
    const TStringList& Templates() const { return *templates_; }
    void BrowseBClick(TObject* sender);
    void PictureBClick(TObject* sender);
    // The picture OK will write.
    TPicture& Picture() const { return *picture_; }

    TPageControl* PageControl = nullptr;
    TTabSheet *GeneralTS = nullptr, *DescriptionTS = nullptr, *InheritTS = nullptr;
    TGroupBox *PrinterGB = nullptr, *GeneralGB = nullptr, *DescriptionGB = nullptr,
              *VersionGB = nullptr, *InheritGB = nullptr;
    TListBox* PrintersLB = nullptr;
    TEdit *CopiesE = nullptr, *PasswordE = nullptr, *NameE = nullptr, *AuthorE = nullptr,
          *MajorE = nullptr, *MinorE = nullptr, *ReleaseE = nullptr, *BuildE = nullptr,
          *PathE = nullptr;
    TCheckBox *CollateCB = nullptr, *DoublePassCB = nullptr, *PrintIfEmptyCB = nullptr;
    TMemo* DescriptionE = nullptr;
    TImage* PictureImg = nullptr;
    TButton *PictureB = nullptr, *BrowseB = nullptr, *OkB = nullptr, *CancelB = nullptr;
    TLabel *CopiesL = nullptr, *PasswordL = nullptr, *NameL = nullptr, *DescriptionL = nullptr,
           *PictureL = nullptr, *AuthorL = nullptr, *MajorL = nullptr, *MinorL = nullptr,
           *ReleaseL = nullptr, *BuildL = nullptr, *CreatedL = nullptr, *Created1L = nullptr,
           *ModifiedL = nullptr, *Modified1L = nullptr, *InheritStateL = nullptr,
           *OptionsL = nullptr;
    TRadioButton *DontChangeRB = nullptr, *DetachRB = nullptr, *InheritRB = nullptr;
    TListView* InheritLV = nullptr;

private:
    void showPicture();
    TpgwReport* report_;
    TpgwDesignerForm* designer_;
    std::unique_ptr<TStringList> templates_;
    std::unique_ptr<TPicture> picture_;
    bool presetPassword_ = false;
};

// Shows the report settings dialog of the designer's report; true when it was closed with OK.
bool EditReportSettings(TpgwDesignerForm& designer);
