#pragma once
// The wizards that put database components on the report's data page: a connection (new, or an
// existing one edited), a table with its name and filter, a query with its SQL text. One dialog
// serves all three; a table or query that finds no connection sends the user to the connection
// tab first and comes back once the connection is made.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "report/abstract_bases.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TToolBar;
class TToolButton;
class TpgwComponent;
class TpgwCustomDatabase;
template <class C> class TClassBuilder;
class TpgwCustomQuery;
class TpgwCustomTable;
class TpgwReport;
class TpgwSyntaxMemo;

// What the dialog makes; a pending return mode of cmNone means no detour is under way.
enum TpgwConnWizardMode : int { cmConnection = 0, cmTable = 1, cmQuery = 2, cmNone = 0 };

class TpgwConnectionWizardForm : public TForm {
    LUMETRA_CLASS(TpgwConnectionWizardForm, TForm)
public:
    explicit TpgwConnectionWizardForm(TComponent* owner);
    ~TpgwConnectionWizardForm() override;

    // Set before showing. A database given in connection mode is edited instead of a new one.
    void Setup(TpgwCustomDesigner* designer, TpgwReport* report, int mode,
               TpgwCustomDatabase* database = nullptr);

    int Mode() const { return mode_; }
    int ReturnMode() const { return returnMode_; }
    TpgwComponent* DataPage() const { return dataPage_; }
    TpgwCustomDatabase* Database() const { return database_; }
    TpgwCustomTable* Table() const { return table_; }
    TpgwCustomQuery* Query() const { return query_; }

    // Fills the current mode's tab and makes its component (also after a mode switch).
    void FormShow();
    // Cancel removes what the dialog made for the current mode; OK names it.
    void FormHide();
    void ConnCBChange();
    void ConnCB1Change();
    void ConnCB2Change();
    void ChooseBClick();
    void BuildSQLBClick();
    void ParamsBClick();
    void OkBClick();

    TPageControl* PageControl = nullptr;
    TTabSheet* ConnTS = nullptr;
    TTabSheet* TableTS = nullptr;
    TTabSheet* QueryTS = nullptr;
    TComboBox* ConnCB = nullptr;
    TEdit* DatabaseE = nullptr;
    TButton* ChooseB = nullptr;
    TRadioButton* PromptRB = nullptr;
    TRadioButton* LoginRB = nullptr;
    TEdit* LoginE = nullptr;
    TEdit* PasswordE = nullptr;
    TComboBox* ConnCB1 = nullptr;
    TComboBox* TableCB = nullptr;
    TCheckBox* FilterCB = nullptr;
    TEdit* FilterE = nullptr;
    TComboBox* ConnCB2 = nullptr;
    TToolBar* QueryToolBar = nullptr;
    TToolButton* BuildSQLB = nullptr;
    TToolButton* ParamsB = nullptr;
    TpgwSyntaxMemo* SQLMemo = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    // The registry index behind each entry of the three type boxes.
    std::vector<int> connClasses_, tableClasses_, queryClasses_;

    void fillTypeBoxes();
    void selectTypeEntry(TComboBox* box, const std::vector<int>& classes);
    // A new component of the box's chosen class on the data page, placed in the row.
    TpgwComponent* create(const TComboBox* box, const std::vector<int>& classes);
    void placeInRow(TpgwComponent* object) const;
    void destroy(TpgwComponent*& object);
    // After a table or query found no connection: make one first, then come back.
    void detourToConnection(int mode, const TComboBox* box);
    TpgwComponent* resultComponent() const;
    void restoreEditedDatabase();

    TpgwCustomDesigner* designer_ = nullptr;
    TpgwReport* report_ = nullptr;
    int mode_ = cmConnection;
    int returnMode_ = cmNone;
    int rememberedEntry_ = -1;
    TpgwComponent* dataPage_ = nullptr;
    std::size_t objectsAtStart_ = 0; // on the data page when the dialog was set up
    TpgwCustomDatabase* database_ = nullptr;
    TpgwCustomTable* table_ = nullptr;
    TpgwCustomQuery* query_ = nullptr;
    // The database the wizard was started on, and what it held then.
    TpgwCustomDatabase* editedDatabase_ = nullptr;
    std::string savedName_;
    bool savedPrompt_ = false;
    bool savedConnected_ = false;
    bool shown_ = false;
};

class TpgwDBConnWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDBConnWizard, TpgwCustomWizard)
public:
    explicit TpgwDBConnWizard(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override;
    bool Execute() override;
    // The database to edit; none makes a new one. Published: the database's component editor
    // hands it over by name.
    TpgwCustomDatabase* Database() const { return database_; }
    void SetDatabase(TpgwCustomDatabase* value) { database_ = value; }
    static void RegisterProperties(TClassBuilder<TpgwDBConnWizard>& b);

private:
    TpgwCustomDatabase* database_ = nullptr;
};

class TpgwDBTableWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDBTableWizard, TpgwCustomWizard)
public:
    explicit TpgwDBTableWizard(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override;
    bool Execute() override;
};

class TpgwDBQueryWizard : public TpgwCustomWizard {
    LUMETRA_CLASS(TpgwDBQueryWizard, TpgwCustomWizard)
public:
    explicit TpgwDBQueryWizard(TComponent* owner) : TpgwCustomWizard(owner) {}
    std::string WizardCaption() const override;
    bool Execute() override;
};

// Enters module "pgwConnWizard": the three wizards join the wizard registry (images 2, 3, 4)
// at start-up and leave it at shutdown.
void RegisterConnectionWizards();
