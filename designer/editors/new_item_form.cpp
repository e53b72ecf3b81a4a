#include "designer/editors/new_item_form.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/graphics/color.h"
#include "platform/ui/containers.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/abstract_bases.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"

namespace {

using namespace dialog_build;

// The inherited-report image of the wizard list, shown by every template.
constexpr int kTemplateImage = 5;

std::string errorText(const std::exception& e) {
    const auto* ours = dynamic_cast<const Exception*>(&e);
    return ours ? ours->Message() : std::string(e.what());
}

// A report with nothing to design: no page besides the data page.
bool hasReportPage(TpgwReport& report) {
    for (int i = 0; i < report.PageListCount(); ++i)
        if (!dynamic_cast<TpgwDataPage*>(report.PageAt(i))) return true;
    return false;
}

} // namespace

TpgwNewItemForm::TpgwNewItemForm(TComponent* owner)
    : TForm(owner), designer_(dynamic_cast<TpgwCustomDesigner*>(owner)),
      templates_(std::make_unique<TStringList>()) {
    templates_->SetSorted(true);
    templates_->SetDuplicates(dupAccept);
    SetName("pgwNewItemForm");
    SetCaption(text(5300));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(300);

    Pages = place<TPageControl>(this, 4, 4, 412, 256);
    Pages->SetName("Pages");
    ItemsTab = new TTabSheet(this);
    ItemsTab->SetName("ItemsTab");
    ItemsTab->SetPageControl(Pages);
    ItemsTab->SetCaption(text(5301));
    TemplateTab = new TTabSheet(this);
    TemplateTab->SetName("TemplateTab");
    TemplateTab->SetPageControl(Pages);
    TemplateTab->SetCaption(text(5302));

    ItemsLV = place<TListView>(ItemsTab, 4, 4, 396, 212);
    ItemsLV->SetName("ItemsLV");
    TemplateLV = place<TListView>(TemplateTab, 4, 4, 396, 190);
    TemplateLV->SetName("TemplateLV");
    InheritCB = place<TCheckBox>(TemplateTab, 4, 197, 300, 17, text(5303));
    InheritCB->SetName("InheritCB");
    for (TListView* lv : {ItemsLV, TemplateLV}) {
        lv->SetViewStyle(vsIcon);
        lv->SetReadOnly(true);
        lv->SetLargeImages(&GetWizardImages());
        lv->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    }

    OkB = place<TButton>(this, 254, 267, 75, 25, text(1));
    OkB->SetName("OkB");
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = place<TButton>(this, 337, 267, 75, 25, text(2));
    CancelB->SetName("CancelB");
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    Pages->SetActivePage(ItemsTab);
    mirrorForRightToLeft(*this);
    helpOnF1(this);
    OnShow = [this](TObject* s) { FormShow(s); };
}

TpgwNewItemForm::~TpgwNewItemForm() {
    OnShow = nullptr;
    // A wizard or a template load may show windows of its own; the dialog is already closed.
    if (ModalResult() == mrOk && designer_ && designer_->Report()) {
        if (Pages->ActivePage() == ItemsTab)
            runWizard();
        else if (Pages->ActivePage() == TemplateTab)
            useTemplate();
    }
}

void TpgwNewItemForm::FormShow(TObject*) {
    ItemsLV->Items().Clear();
    TpgwWizardCollection& wizards = GetWizards();
    for (int i = 0; i < wizards.Count(); ++i) {
        // The image list is the process's: the entry keeps the index, so a wizard's own bitmap
        // goes in once, not with every showing.
        if (const TpgwWizardItem& entry = wizards.Items(i); entry.Picture && entry.Group == -1)
            wizards.SetImageIndex(i, GetWizardImages().AddMasked(*entry.Picture, clFuchsia));
        const TpgwWizardItem& entry = wizards.Items(i);
        if (!entry.WizardClass) continue;
        TListItem* item = ItemsLV->Items().Add();
        item->SetCaption(WizardCaptionOf(*entry.WizardClass));
        item->SetData(const_cast<TClassInfo*>(entry.WizardClass));
        item->SetImageIndex(entry.Group);
    }

    templates_->Clear();
    if (auto* window = dynamic_cast<TpgwDesignerForm*>(designer_))
        window->ListTemplates(*templates_);
    TemplateLV->Items().Clear();
    for (int i = 0; i < templates_->Count(); ++i) {
        TListItem* item = TemplateLV->Items().Add();
        item->SetCaption(std::filesystem::path(templates_->Strings(i)).filename().string());
        item->SetData(reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        item->SetImageIndex(kTemplateImage);
    }
}

void TpgwNewItemForm::runWizard() {
    TListItem* item = ItemsLV->Selected();
    if (!item || !item->Data()) return;
    const auto* cls = static_cast<const TClassInfo*>(item->Data());
    try {
        std::unique_ptr<TPersistent> made(cls->Create(designer_));
        auto* wizard = dynamic_cast<TpgwCustomWizard*>(made.get());
        if (!wizard) return;
        if (wizard->Execute() && wizard->Designer()) wizard->Designer()->NotifyChanged(true);
    } catch (const std::exception& e) {
        MessageDlg(errorText(e), mtError, BtnBit(mbOK));
    }
}

void TpgwNewItemForm::useTemplate() {
    TListItem* item = TemplateLV->Selected();
    if (!item) return;
    const auto index = static_cast<int>(reinterpret_cast<std::intptr_t>(item->Data()));
    if (index < 0 || index >= templates_->Count()) return;
    const std::string fileName = templates_->Strings(index);
    TpgwReport* report = designer_->Report();

    designer_->ResetSelection();
    // The current page is about to be freed: the designer must not keep pointing at it.
    designer_->TpgwCustomDesigner::ShowPage(nullptr);
    report->Clear();
    // The parent is looked for next to the report's own file before the home folder.
    report->SetFileName("");
    std::string error;
    bool loaded = false;
    try {
        if (InheritCB->Checked()) {
            std::string home = report->HomeFolder();
            while (home.size() > 1 && home.back() == '/')
                home.pop_back();
            const std::filesystem::path relative =
                std::filesystem::path(fileName).lexically_relative(home);
            report->SetParentReport(relative.empty() ? fileName : relative.string());
            loaded = report->Errors().Count() == 0 || hasReportPage(*report);
        } else if (report->OnLoadTemplate) {
            report->OnLoadTemplate(report, fileName);
            loaded = true;
        } else {
            loaded = report->LoadFromFile(fileName, false) &&
                     (report->Errors().Count() == 0 || hasReportPage(*report));
        }
    } catch (const std::exception& e) {
        error = "\n" + errorText(e);
    }
    if (!loaded) {
        MessageDlg(text("dsCantLoad") + "\n" + fileName + error, mtError, BtnBit(mbOK));
        // Whatever was read of it is no report to design on; the rebuild makes the pages.
        report->Clear();
    }
    report->SetFileName("");
    designer_->RebuildFromReport();
}
