#pragma once
// The designer's "new" dialog: the registered wizards on one tab, the template folder's reports
// on the other. What was chosen is carried out when the dialog goes after an OK, so the dialog
// itself is out of the way when a wizard opens its own window.

#include <memory>

#include "platform/ui/form.h"

class TButton;
class TCheckBox;
class TListView;
class TPageControl;
class TStringList;
class TTabSheet;
class TpgwCustomDesigner;

class TpgwNewItemForm : public TForm {
    LUMETRA_CLASS(TpgwNewItemForm, TForm)
public:
    // The owner is the designer window; the dialog works on its report.
    explicit TpgwNewItemForm(TComponent* owner);
    ~TpgwNewItemForm() override;

    // Lists the wizards and the template files.
    void FormShow(TObject* sender);

    // The template files shown, full names, sorted.
    const TStringList& TemplateList() const { return *templates_; }

    TPageControl* Pages = nullptr;
    TTabSheet* ItemsTab = nullptr;
    TListView* ItemsLV = nullptr;
    TTabSheet* TemplateTab = nullptr;
    TListView* TemplateLV = nullptr;
    TCheckBox* InheritCB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void runWizard();
    void useTemplate();
    TpgwCustomDesigner* designer_ = nullptr;
    std::unique_ptr<TStringList> templates_;
};
