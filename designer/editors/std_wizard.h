#pragma once
// The designer's report wizards: the standard list-report wizard and its dot-matrix twin (one
// dialog of five steps, four without the style step), and the two that start an empty report.
// The dialog leaves the designer's report alone until Finish, so that Cancel changes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "report/abstract_bases.h"

class TButton;
class TCheckBox;
class TComboBox;
class TCustomControl;
class TGroupBox;
class TLabel;
class TListBox;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TpgwCustomDBDataSet;
class TpgwDataSet;
class TpgwReport;
class TpgwStyleSheet;

class TpgwStdWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwStdWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    std::string WizardCaption() const override;
    bool Execute() override;
};

class TpgwDotMatrixWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDotMatrixWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    std::string WizardCaption() const override;
    bool Execute() override;
};

class TpgwStdEmptyWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwStdEmptyWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    std::string WizardCaption() const override;
    bool Execute() override;
};

class TpgwDMPEmptyWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDMPEmptyWizard, TpgwCustomWizard)
public:
    using TpgwCustomWizard::TpgwCustomWizard;
    std::string WizardCaption() const override;
    bool Execute() override;
};

// Enters module "pgwStdWizard": the four wizards into the wizard registry (group = image).
void RegisterStdWizards();

// The folder "wizstyle.xml" is looked for in (empty: the program's folder); the old one back.
std::string SetWizardStyleFolder(std::string folder);
// The sheet from "wizstyle.xml" when it holds at least one style set, else the built-in one.
void LoadWizardStyles(TpgwStyleSheet& sheet);
void LoadDefaultWizardStyles(TpgwStyleSheet& sheet);
// What the wizards start from: the report cleared (the host's data sets kept) to a data page
// and one report page with its defaults.
void MakeEmptyWizardReport(TpgwReport& report, bool dotMatrix);

class TpgwStdWizardForm : public TForm {
    LUMETRA_CLASS(TpgwStdWizardForm, TForm)
public:
    explicit TpgwStdWizardForm(TComponent* owner);
    ~TpgwStdWizardForm() override;

    // Set before showing.
    TpgwCustomDesigner* Designer() const { return designer_; }
    void SetDesigner(TpgwCustomDesigner* value) { designer_ = value; }
    TpgwReport* Report() const { return report_; }
    void SetReport(TpgwReport* value) { report_ = value; }
    bool DotMatrix() const { return dotMatrix_; }
    void SetDotMatrix(bool value) { dotMatrix_ = value; }

    TpgwStyleSheet& StyleSheet() const { return *styleSheet_; }
    TpgwReport* StylePreview() const { return stylePreview_.get(); }
    TpgwReport* LayoutPreview() const { return layoutPreview_.get(); }

    void FormCreate(TObject* sender);
    void FormShow(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);
    void DatasetsCBClick(TObject* sender);
    void NewTableBClick(TObject* sender);
    void NewQueryBClick(TObject* sender);
    void AddFieldBClick(TObject* sender);
    void AddAllFieldsBClick(TObject* sender);
    void RemoveFieldBClick(TObject* sender);
    void RemoveAllFieldsBClick(TObject* sender);
    void FieldUpBClick(TObject* sender);
    void FieldDownBClick(TObject* sender);
    void AddGroupBClick(TObject* sender);
    void RemoveGroupBClick(TObject* sender);
    void GroupUpBClick(TObject* sender);
    void GroupDownBClick(TObject* sender);
    void GroupsTabShow(TObject* sender);
    void PagesChange(TObject* sender);
    void NextBClick(TObject* sender);
    void BackBClick(TObject* sender);
    void PortraitRBClick(TObject* sender);
    void TabularRBClick(TObject* sender);
    void StyleLBClick(TObject* sender);
    void StylePBPaint(TObject* sender);
    void LayoutPBPaint(TObject* sender);
    void FinishBClick(TObject* sender);

    // The chosen data set, or none.
    TpgwDataSet* ChosenDataSet() const;

    TPageControl* Pages = nullptr;
    TTabSheet *DataTab = nullptr, *FieldsTab = nullptr, *GroupsTab = nullptr, *LayoutTab = nullptr,
              *StyleTab = nullptr;
    TLabel *Step1L = nullptr, *Step2L = nullptr, *Step3L = nullptr, *Step4L = nullptr,
           *Step5L = nullptr, *SelectedL = nullptr, *FieldsL = nullptr, *AvailableGroupL = nullptr,
           *GroupsL = nullptr;
    TComboBox* DatasetsCB = nullptr;
    TButton *NewTableB = nullptr, *NewQueryB = nullptr;
    TListBox *FieldsLB = nullptr, *SelectedFieldsLB = nullptr, *AvailableFieldsLB = nullptr,
             *GroupsLB = nullptr, *StyleLB = nullptr;
    TButton *AddFieldB = nullptr, *AddAllFieldsB = nullptr, *RemoveFieldB = nullptr,
            *RemoveAllFieldsB = nullptr, *FieldUpB = nullptr, *FieldDownB = nullptr;
    TButton *AddGroupB = nullptr, *RemoveGroupB = nullptr, *GroupUpB = nullptr,
            *GroupDownB = nullptr;
    TGroupBox *OrientationGB = nullptr, *LayoutGB = nullptr;
    TRadioButton *PortraitRB = nullptr, *LandscapeRB = nullptr, *TabularRB = nullptr,
                 *ColumnarRB = nullptr;
    TCheckBox* FitWidthCB = nullptr;
    TCustomControl *OrientationPB = nullptr, *LayoutPB = nullptr, *StylePB = nullptr;
    TButton *BackB = nullptr, *NextB = nullptr, *FinishB = nullptr, *CancelB = nullptr;

private:
    void fillDataSets();
    void fillFields();
    void syncGroupFields();
    void updateButtons();
    void runDataWizard(const std::string& className);
    void paintPreview(TCustomControl* box, TpgwReport* preview);
    TTabSheet* lastTab() const;

    TpgwCustomDesigner* designer_ = nullptr;
    TpgwReport* report_ = nullptr;
    bool dotMatrix_ = false;
    std::unique_ptr<TpgwReport> stylePreview_;
    std::unique_ptr<TpgwReport> layoutPreview_;
    std::unique_ptr<TpgwStyleSheet> styleSheet_;
    // The data sets on offer, by entry of DatasetsCB.
    std::vector<TpgwDataSet*> dataSets_;
    // What the database wizards made on the report's data page while the dialog was open: it
    // outlives the report's clearing at Finish.
    std::vector<TpgwComponent*> made_;
};
