#include "designer/editors/std_wizard.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <utility>

#include "designer/designer_form.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/std_wizard_generator.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/std_controls.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/styles.h"

namespace {

using namespace dialog_build;

const char* const kWizardStyleFile = "wizstyle.xml";

std::string& styleFolder() {
    static std::string folder;
    return folder;
}

// Text of a designer string id; a missing id shows the id itself.
std::string caption(int id) {
    const std::string t = text(id);
    return t.empty() ? std::to_string(id) : t;
}

// ---- the built-in sheet and samples

struct BuiltInItem {
    const char* name;
    const char* attributes;
};

struct BuiltInSet {
    const char* name;
    BuiltInItem items[6];
};

const BuiltInSet kBuiltInSets[] = {
    {"Pagewright",
     {{"Title", "Color=\"8421504\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\""},
      {"Header", "Color=\"536870911\" Font.Color=\"128\" Font.Style=\"1\""},
      {"Group header", "Color=\"16053492\" Font.Color=\"128\" Font.Style=\"1\""},
      {"Data", "Color=\"536870911\""},
      {"Group footer", "Color=\"536870911\" Font.Style=\"1\""},
      {"Header line", "Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\""}}},
    {"Standard",
     {{"Title", "Color=\"536870911\" Font.Height=\"-16\" Font.Style=\"1\""},
      {"Header", "Color=\"536870911\" Font.Style=\"1\""},
      {"Group header", "Color=\"536870911\" Frame.Typ=\"8\""},
      {"Data", "Color=\"536870911\""},
      {"Group footer", "Color=\"536870911\" Frame.Typ=\"4\""},
      {"Header line", "Color=\"536870911\" Frame.Typ=\"8\" Frame.Width=\"2\""}}},
    {"Soft gray",
     {{"Title", "Color=\"14211288\" Font.Height=\"-16\" Font.Style=\"1\""},
      {"Header", "Color=\"15790320\" Font.Style=\"1\""},
      {"Group header", "Color=\"15790320\" Font.Style=\"1\""},
      {"Data", "Color=\"536870911\" Font.Style=\"0\""},
      {"Group footer", "Color=\"536870911\" Frame.Typ=\"4\""},
      {"Header line", "Color=\"536870911\" Frame.Width=\"2\""}}},
    {"Corporate",
     {{"Title", "Color=\"0\" Font.Color=\"16777215\" Font.Height=\"-16\" Font.Style=\"1\""},
      {"Header", "Color=\"0\" Font.Color=\"16777215\" Font.Style=\"1\""},
      {"Group header", "Color=\"52479\" Font.Style=\"1\""},
      {"Data", "Color=\"536870911\""},
      {"Group footer", "Color=\"536870911\" Font.Style=\"1\""},
      {"Header line", "Color=\"536870911\" Frame.Width=\"2\""}}},
};

std::string builtInWizardSheet() {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?><stylesheet>";
    for (const BuiltInSet& s : kBuiltInSets) {
        xml << "<style Name=\"" << s.name << "\">";
        for (const BuiltInItem& i : s.items)
            xml << "<item Name=\"" << i.name << "\" " << i.attributes << "/>";
        xml << "</style>";
    }
    xml << "</stylesheet>";
    return xml.str();
}

struct SampleMemo {
    double left, top, width, height;
    const char* style;
    const char* text;
    const char* extra = "";
};

std::string sampleReport(const std::vector<SampleMemo>& memos) {
    std::ostringstream xml;
    xml.imbue(std::locale::classic());
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?><TpgwReport><TpgwReportPage Name=\"Page1\">";
    int n = 0;
    for (const SampleMemo& m : memos)
        xml << "<TpgwMemoView Name=\"Memo" << ++n << "\" Left=\"" << m.left << "\" Top=\"" << m.top
            << "\" Width=\"" << m.width << "\" Height=\"" << m.height << "\" Style=\"" << m.style
            << "\" Text=\"" << m.text << "\" " << m.extra << "/>";
    xml << "</TpgwReportPage></TpgwReport>";
    return xml.str();
}

const char* const kCentred = "HAlign=\"haCenter\" VAlign=\"vaCenter\"";

std::string styleSample() {
    std::vector<SampleMemo> m = {
        {0, 0, 439.65337, 26, "Title", "Customers", kCentred},
        {0, 36, 253, 20, "Header line", ""},
        {0, 36, 126.96846, 20, "Header", "Company"},
        {137.74799, 36, 126.2047, 20, "Header", "Address"},
        {0, 60.47248, 264.5671, 26.45671, "Group header", "Action Club", "VAlign=\"vaCenter\""},
    };
    const char* rows[3][2] = {{"Action Club", "PO Box 5451-F"},
                              {"Blue Sports Club", "63365 Nez Perce Street"},
                              {"Cayman Divers", "PO Box 541"}};
    for (int r = 0; r < 3; ++r) {
        m.push_back({0, 92.0 + 20 * r, 126.96846, 20, "Data", rows[r][0]});
        m.push_back({137.74799, 92.0 + 20 * r, 126.2047, 20, "Data", rows[r][1]});
    }
    m.push_back({0, 157.98423, 264.47248, 18, "Group footer", "Count: 3"});
    return sampleReport(m);
}

std::string tabularSample() {
    std::vector<SampleMemo> m = {
        {0, 0, 338.1107, 22.67718, "Title", "Report", kCentred},
        {0, 26.45671, 151.1812, 22.67718, "Header", "Company"},
        {151.1812, 26.45671, 139.84261, 22.67718, "Header", "Address"},
    };
    const char* rows[6][2] = {{"Action Club", "PO Box 5451-F"},
                              {"Blue Sports Club", "63365 Nez Perce Street"},
                              {"Cayman Divers", "PO Box 541"},
                              {"Davy Jones' Locker", "246 South 16th Place"},
                              {"Fantastique Aquatica", "Z32 999 #12A-77 A.A."},
                              {"Gold Coast Supply", "223-B Houston Place"}};
    for (int r = 0; r < 6; ++r) {
        const double top = 49.13389 + 18.89765 * r;
        m.push_back({0, top, 151.1812, 18.89765, "Data", rows[r][0]});
        m.push_back({151.1812, top, 139.84261, 18.89765, "Data", rows[r][1]});
    }
    return sampleReport(m);
}

std::string columnarSample() {
    std::vector<SampleMemo> m = {{0, 0, 338.1107, 22.67718, "Title", "Report", kCentred}};
    const char* labels[4] = {"Company", "Address", "Phone", "FAX"};
    const char* records[2][4] = {
        {"Action Club", "PO Box 5451-F", "813-870-0239", "813-870-0282"},
        {"Blue Sports Club", "63365 Nez Perce Street", "610-772-6704", "610-772-6898"}};
    for (int r = 0; r < 2; ++r) {
        const double start = r == 0 ? 26.45671 : 120.94496;
        for (int i = 0; i < 4; ++i) {
            const double top = start + 18.89765 * i;
            m.push_back({0, top, 64, 18.89765, "Header", labels[i]});
            m.push_back({82.89765, top, i < 2 ? 225.0 : 114.0, 18.89765, "Data", records[r][i]});
        }
    }
    return sampleReport(m);
}

void loadReportText(TpgwReport& report, const std::string& xml) {
    TStringStream stream(xml);
    report.LoadFromStream(stream);
}

// Moves the current entry of list by delta; false when it cannot move.
bool moveCurrent(TListBox* list, int delta) {
    const int i = list->ItemIndex();
    const int j = i + delta;
    if (i < 0 || j < 0 || j >= list->Items().Count()) return false;
    list->Items().Exchange(i, j);
    list->SetItemIndex(j);
    return true;
}

// Moves the current entry of from to the end of to; from keeps its current index.
void moveEntry(TListBox* from, TListBox* to) {
    const int i = from->ItemIndex();
    if (i < 0) return;
    to->Items().Add(from->Items().Strings(i));
    from->Items().Delete(i);
    from->SetItemIndex(std::min(i, from->Items().Count() - 1));
}

// Moves the selected entries of from, top to bottom, to the end of to; the first moved index
// stays current.
void moveSelected(TListBox* from, TListBox* to) {
    if (from->ItemIndex() < 0) return;
    // Read the selection first: changing the items may drop it.
    std::vector<int> picked;
    for (int i = 0; i < from->Items().Count(); ++i)
        if (from->Selected(i)) picked.push_back(i);
    if (picked.empty()) picked.push_back(from->ItemIndex());
    for (int i : picked)
        to->Items().Add(from->Items().Strings(i));
    for (auto it = picked.rbegin(); it != picked.rend(); ++it)
        from->Items().Delete(*it);
    int first = picked.front();
    if (first == from->Items().Count()) --first;
    from->SetItemIndex(first);
    if (first >= 0) from->SetSelected(first, true);
}

std::vector<std::string> entries(TListBox* list) {
    std::vector<std::string> v;
    for (int i = 0; i < list->Items().Count(); ++i)
        v.push_back(list->Items().Strings(i));
    return v;
}

// What the database wizards made, with what it refers to on the report's data page (the
// database a query was made over, though it was there before the wizard), in the page's order:
// all of it outlives the report the wizard replaces.
std::vector<TpgwComponent*> keptWithReferences(TpgwReport& report,
                                               const std::vector<TpgwComponent*>& made) {
    TpgwComponent* dataPage = nullptr;
    for (TpgwComponent* p : report.Objects())
        if (dynamic_cast<TpgwDataPage*>(p)) dataPage = p;
    if (!dataPage) return made;
    std::vector<TpgwComponent*> kept = made;
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (const TPropInfo* info : kept[i]->ClassType().Properties()) {
            if (info->Kind() != TTypeKind::tkClass || !info->IsReadable()) continue;
            auto* ref = dynamic_cast<TpgwComponent*>(GetObjectProp(*kept[i], *info));
            if (ref && ref->Parent() == dataPage &&
                std::find(kept.begin(), kept.end(), ref) == kept.end())
                kept.push_back(ref);
        }
    std::vector<TpgwComponent*> ordered;
    for (TpgwComponent* c : dataPage->Objects())
        if (std::find(kept.begin(), kept.end(), c) != kept.end()) ordered.push_back(c);
    for (TpgwComponent* c : kept)
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
    return ordered;
}

} // namespace

void MakeEmptyWizardReport(TpgwReport& report, bool dotMatrix) {
    const std::vector<TpgwDataSet*> host = HostDataSetsOf(report);
    report.Clear();
    for (TpgwDataSet* ds : host)
        if (!report.DataSets()->FindByDataSet(ds)) report.DataSets()->Add(ds);
    report.SetFileName("");
    report.SetDotMatrixReport(dotMatrix);
    auto* data = new TpgwDataPage(&report);
    data->SetName("Data");
    TpgwReportPage* page = dotMatrix ? new TpgwDMPPage(&report) : new TpgwReportPage(&report);
    page->SetName("Page1");
    page->ApplyDefaults();
}

namespace {

bool runEmptyWizard(TpgwCustomWizard& wizard, bool dotMatrix) {
    TpgwCustomDesigner* designer = wizard.Designer();
    TpgwReport* report = wizard.Report();
    if (!report) return false;
    if (designer) designer->ResetSelection();
    struct Rebuild {
        TpgwCustomDesigner* d;
        ~Rebuild() {
            if (d) d->RebuildFromReport();
        }
    } rebuild{designer};
    MakeEmptyWizardReport(*report, dotMatrix);
    return true;
}

bool runStdDialog(TpgwCustomWizard& wizard, bool dotMatrix) {
    TpgwStdWizardForm form(wizard.Owner());
    form.SetDesigner(wizard.Designer());
    form.SetReport(wizard.Report());
    form.SetDotMatrix(dotMatrix);
    return form.ShowModal() == mrOk;
}

class TWizardPreviewBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

} // namespace

// ---- the style sheet ---------------------------------------------------------------------------

std::string SetWizardStyleFolder(std::string folder) {
    return std::exchange(styleFolder(), std::move(folder));
}

void LoadDefaultWizardStyles(TpgwStyleSheet& sheet) {
    TStringStream stream(builtInWizardSheet());
    sheet.LoadFromStream(stream);
}

void LoadWizardStyles(TpgwStyleSheet& sheet) {
    const std::string& dir = styleFolder();
    const std::string path = IncludeTrailingPathDelimiter(
                                 dir.empty() ? ExtractFilePath(Application()->ExeName()) : dir) +
                             kWizardStyleFile;
    if (FileExists(path)) {
        try {
            sheet.LoadFromFile(path);
            // The dialog needs a style set to show: an empty sheet is no sheet.
            if (sheet.Count() > 0) return;
        } catch (const std::exception&) {
            // An unreadable file is no file either.
        }
        sheet.Clear();
    }
    LoadDefaultWizardStyles(sheet);
}

// ---- the wizards -------------------------------------------------------------------------------

std::string TpgwStdWizard::WizardCaption() const {
    return text("wzStd");
}
bool TpgwStdWizard::Execute() {
    return runStdDialog(*this, false);
}
std::string TpgwDotMatrixWizard::WizardCaption() const {
    return text("wzDMP");
}
bool TpgwDotMatrixWizard::Execute() {
    return runStdDialog(*this, true);
}
std::string TpgwStdEmptyWizard::WizardCaption() const {
    return text("wzStdEmpty");
}
bool TpgwStdEmptyWizard::Execute() {
    return runEmptyWizard(*this, false);
}
std::string TpgwDMPEmptyWizard::WizardCaption() const {
    return text("wzDMPEmpty");
}
bool TpgwDMPEmptyWizard::Execute() {
    return runEmptyWizard(*this, true);
}

void RegisterStdWizards() {
    RegisterModule(
        TpgwModuleStage::ComponentEditors, "pgwStdWizard",
        [] {
            GetWizards().Register(TpgwStdWizard::StaticClass(), 1);
            GetWizards().Register(TpgwStdEmptyWizard::StaticClass(), 0);
            GetWizards().Register(TpgwDotMatrixWizard::StaticClass(), 1);
            GetWizards().Register(TpgwDMPEmptyWizard::StaticClass(), 0);
        },
        [] {
            GetWizards().Unregister(TpgwStdWizard::StaticClass());
            GetWizards().Unregister(TpgwStdEmptyWizard::StaticClass());
            GetWizards().Unregister(TpgwDotMatrixWizard::StaticClass());
            GetWizards().Unregister(TpgwDMPEmptyWizard::StaticClass());
        });
}

// ---- the dialog --------------------------------------------------------------------------------

TpgwStdWizardForm::TpgwStdWizardForm(TComponent* owner)
    : TForm(owner), stylePreview_(std::make_unique<TpgwReport>(nullptr)),
      layoutPreview_(std::make_unique<TpgwReport>(nullptr)),
      styleSheet_(std::make_unique<TpgwStyleSheet>()) {
    loadReportText(*stylePreview_, styleSample());
    LoadWizardStyles(*styleSheet_);

    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(330);

    Pages = place<TPageControl>(this, 4, 4, 412, 286);
    auto tab = [this](TTabSheet*& sheet) {
        sheet = new TTabSheet(this);
        sheet->SetPageControl(Pages);
    };
    tab(DataTab);
    tab(FieldsTab);
    tab(GroupsTab);
    tab(LayoutTab);
    tab(StyleTab);

    // Data.
    Step1L = label(DataTab, 8, 8, "", 390);
    DatasetsCB = place<TComboBox>(DataTab, 8, 32, 240, 21);
    DatasetsCB->SetStyle(csDropDownList);
    DatasetsCB->OnSelect = [this](TObject* s) { DatasetsCBClick(s); };
    NewTableB = place<TButton>(DataTab, 8, 64, 110, 25);
    NewTableB->OnClick = [this](TObject* s) { NewTableBClick(s); };
    NewQueryB = place<TButton>(DataTab, 124, 64, 110, 25);
    NewQueryB->OnClick = [this](TObject* s) { NewQueryBClick(s); };

    // Fields.
    Step2L = label(FieldsTab, 8, 8, "", 390);
    FieldsL = label(FieldsTab, 8, 28, "", 150);
    SelectedL = label(FieldsTab, 240, 28, "", 150);
    FieldsLB = place<TListBox>(FieldsTab, 8, 44, 150, 200);
    FieldsLB->SetMultiSelect(true);
    SelectedFieldsLB = place<TListBox>(FieldsTab, 240, 44, 130, 200);
    SelectedFieldsLB->SetMultiSelect(true);
    auto button = [](TWinControl* parent, int left, int top, int width, TButton*& b,
                     std::function<void(TObject*)> click) {
        b = place<TButton>(parent, left, top, width, 25);
        b->OnClick = std::move(click);
    };
    button(FieldsTab, 162, 44, 74, AddFieldB, [this](TObject* s) { AddFieldBClick(s); });
    button(FieldsTab, 162, 72, 74, AddAllFieldsB, [this](TObject* s) { AddAllFieldsBClick(s); });
    button(FieldsTab, 162, 100, 74, RemoveFieldB, [this](TObject* s) { RemoveFieldBClick(s); });
    button(FieldsTab, 162, 128, 74, RemoveAllFieldsB,
           [this](TObject* s) { RemoveAllFieldsBClick(s); });
    button(FieldsTab, 374, 44, 25, FieldUpB, [this](TObject* s) { FieldUpBClick(s); });
    button(FieldsTab, 374, 72, 25, FieldDownB, [this](TObject* s) { FieldDownBClick(s); });
    FieldUpB->SetCaption("^");
    FieldDownB->SetCaption("v");

    // Groups.
    Step3L = label(GroupsTab, 8, 8, "", 390);
    AvailableGroupL = label(GroupsTab, 8, 28, "", 150);
    GroupsL = label(GroupsTab, 240, 28, "", 150);
    AvailableFieldsLB = place<TListBox>(GroupsTab, 8, 44, 150, 200);
    GroupsLB = place<TListBox>(GroupsTab, 240, 44, 130, 200);
    button(GroupsTab, 162, 44, 74, AddGroupB, [this](TObject* s) { AddGroupBClick(s); });
    button(GroupsTab, 162, 72, 74, RemoveGroupB, [this](TObject* s) { RemoveGroupBClick(s); });
    button(GroupsTab, 374, 44, 25, GroupUpB, [this](TObject* s) { GroupUpBClick(s); });
    button(GroupsTab, 374, 72, 25, GroupDownB, [this](TObject* s) { GroupDownBClick(s); });
    GroupUpB->SetCaption("^");
    GroupDownB->SetCaption("v");
    GroupsTab->OnShow = [this](TObject* s) { GroupsTabShow(s); };

    // Layout.
    Step4L = label(LayoutTab, 8, 8, "", 390);
    OrientationGB = place<TGroupBox>(LayoutTab, 8, 28, 190, 80);
    PortraitRB = place<TRadioButton>(OrientationGB, 8, 20, 100, 17);
    LandscapeRB = place<TRadioButton>(OrientationGB, 8, 44, 100, 17);
    OrientationPB = place<TWizardPreviewBox>(OrientationGB, 120, 16, 60, 56);
    LayoutGB = place<TGroupBox>(LayoutTab, 8, 116, 190, 80);
    TabularRB = place<TRadioButton>(LayoutGB, 8, 20, 120, 17);
    ColumnarRB = place<TRadioButton>(LayoutGB, 8, 44, 120, 17);
    FitWidthCB = place<TCheckBox>(LayoutTab, 8, 204, 190, 17);
    LayoutPB = place<TWizardPreviewBox>(LayoutTab, 206, 28, 196, 224);
    PortraitRB->SetChecked(true);
    TabularRB->SetChecked(true);
    FitWidthCB->SetChecked(true);
    PortraitRB->OnClick = [this](TObject* s) { PortraitRBClick(s); };
    LandscapeRB->OnClick = [this](TObject* s) { PortraitRBClick(s); };
    TabularRB->OnClick = [this](TObject* s) { TabularRBClick(s); };
    ColumnarRB->OnClick = [this](TObject* s) { TabularRBClick(s); };
    OrientationPB->OnPaint = [this](TObject*) {
        TCanvas* c = OrientationPB->Canvas();
        c->Brush().SetColor(clBtnFace);
        c->FillRect(OrientationPB->ClientRect());
        c->Brush().SetColor(clWhite);
        c->Pen().SetColor(clBlack);
        if (PortraitRB->Checked())
            c->Rectangle(16, 4, 44, 44);
        else
            c->Rectangle(6, 10, 54, 38);
    };
    LayoutPB->OnPaint = [this](TObject* s) { LayoutPBPaint(s); };

    // Style.
    Step5L = label(StyleTab, 8, 8, "", 390);
    StyleLB = place<TListBox>(StyleTab, 8, 28, 120, 224);
    StyleLB->OnClick = [this](TObject* s) { StyleLBClick(s); };
    StylePB = place<TWizardPreviewBox>(StyleTab, 136, 28, 266, 224);
    StylePB->OnPaint = [this](TObject* s) { StylePBPaint(s); };

    BackB = place<TButton>(this, 98, 298, 75, 25);
    BackB->OnClick = [this](TObject* s) { BackBClick(s); };
    NextB = place<TButton>(this, 177, 298, 75, 25);
    NextB->OnClick = [this](TObject* s) { NextBClick(s); };
    FinishB = place<TButton>(this, 260, 298, 75, 25);
    FinishB->OnClick = [this](TObject* s) { FinishBClick(s); };
    CancelB = place<TButton>(this, 341, 298, 75, 25, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);
    Pages->OnChange = [this](TObject* s) { PagesChange(s); };

    FormCreate(this);
    dialog_build::mirrorForRightToLeft(*this);
    helpOnF1(this);
    OnShow = [this](TObject* s) { FormShow(s); };
}

TpgwStdWizardForm::~TpgwStdWizardForm() {
    OnShow = nullptr;
    // Without Finish the report stays as it was: what the database wizards made goes again.
    if (!made_.empty()) {
        dataSets_.clear();
        // Latest first: a table goes before the database it was made for.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            delete *it;
        made_.clear();
        if (designer_) designer_->RebuildFromReport();
    }
    if (OrientationPB) OrientationPB->OnPaint = nullptr;
    if (LayoutPB) LayoutPB->OnPaint = nullptr;
    if (StylePB) StylePB->OnPaint = nullptr;
    if (Pages) Pages->OnChange = nullptr;
}

void TpgwStdWizardForm::FormCreate(TObject*) {
    SetCaption(caption(5600));
    TTabSheet* tabs[] = {DataTab, FieldsTab, GroupsTab, LayoutTab, StyleTab};
    TLabel* steps[] = {Step1L, Step2L, Step3L, Step4L, Step5L};
    for (int i = 0; i < 5; ++i) {
        tabs[i]->SetCaption(caption(5601 + i));
        steps[i]->SetCaption(caption(5606 + i));
    }
    AddFieldB->SetCaption(caption(5611));
    AddAllFieldsB->SetCaption(caption(5612));
    RemoveFieldB->SetCaption(caption(5613));
    RemoveAllFieldsB->SetCaption(caption(5614));
    AddGroupB->SetCaption(caption(5615));
    RemoveGroupB->SetCaption(caption(5616));
    SelectedL->SetCaption(caption(5617));
    FieldsL->SetCaption(caption(5618));
    AvailableGroupL->SetCaption(caption(5618));
    GroupsL->SetCaption(caption(5619));
    OrientationGB->SetCaption(caption(5620));
    LayoutGB->SetCaption(caption(5621));
    PortraitRB->SetCaption(caption(5622));
    LandscapeRB->SetCaption(caption(5623));
    TabularRB->SetCaption(caption(5624));
    ColumnarRB->SetCaption(caption(5625));
    FitWidthCB->SetCaption(caption(5626));
    BackB->SetCaption(caption(5627));
    NextB->SetCaption(caption(5628));
    FinishB->SetCaption(caption(5629));
    NewTableB->SetCaption(caption(5630));
    NewQueryB->SetCaption(caption(5631));
}

void TpgwStdWizardForm::FormShow(TObject*) {
    // The report stays as it is until Finish: the lists come from what the report will reach
    // once it has been replaced.
    fillDataSets();
    if (!dataSets_.empty()) DatasetsCB->SetItemIndex(0);
    fillFields();
    // Gone when a dot-matrix dialog is shown again.
    if (StyleLB) {
        StyleLB->Clear();
        TStringList names;
        styleSheet_->GetList(names);
        for (int i = 0; i < names.Count(); ++i)
            StyleLB->Items().Add(names.Strings(i));
        if (StyleLB->Items().Count() > 0) StyleLB->SetItemIndex(0);
        StyleLBClick(StyleLB);
    }
    TabularRBClick(TabularRB);
    if (dotMatrix_ && StyleTab) {
        StylePB->OnPaint = nullptr;
        delete StyleTab; // with its controls
        StyleTab = nullptr;
        StyleLB = nullptr;
        StylePB = nullptr;
        Step5L = nullptr;
    }
    Pages->SetActivePage(DataTab);
    updateButtons();
}

void TpgwStdWizardForm::FormKeyDown(TObject*, std::uint16_t&, TShiftState) {
    // F1 is taken by the help hook installed at construction.
}

TpgwDataSet* TpgwStdWizardForm::ChosenDataSet() const {
    const int i = DatasetsCB->ItemIndex();
    if (i < 0 || i >= static_cast<int>(dataSets_.size())) return nullptr;
    return dataSets_[static_cast<std::size_t>(i)];
}

void TpgwStdWizardForm::fillDataSets() {
    dataSets_.clear();
    DatasetsCB->Items().Clear();
    std::vector<TpgwDataSet*> found;
    // The report is replaced at Finish: its own data sets go with it, except those the
    // database wizards made here.
    TStringList global;
    if (report_)
        report_->FillUsableDataSetList(global);
    else
        FillGlobalDataSetList(global);
    for (int i = 0; i < global.Count(); ++i) {
        auto* ds = static_cast<TpgwDataSet*>(global.Objects(i));
        if (!ds) continue;
        const bool ofReport = report_ && ds->Report() == report_;
        const bool made = std::find(made_.begin(), made_.end(), ds) != made_.end() ||
                          (ofReport && std::any_of(made_.begin(), made_.end(), [ds](auto* m) {
                               for (TpgwComponent* p = ds; p; p = p->Parent())
                                   if (p == m) return true;
                               return false;
                           }));
        if (ofReport && !made) continue;
        if (ds->Report() && !ofReport) continue; // another report's
        if (!ds->InheritsFrom(TpgwCustomDBDataSet::StaticClass())) continue;
        found.push_back(ds);
    }
    std::stable_sort(found.begin(), found.end(), [](TpgwDataSet* a, TpgwDataSet* b) {
        return CompareText(a->UserName(), b->UserName()) < 0;
    });
    for (TpgwDataSet* ds : found) {
        dataSets_.push_back(ds);
        DatasetsCB->Items().Add(ds->UserName());
    }
}

void TpgwStdWizardForm::fillFields() {
    FieldsLB->Clear();
    SelectedFieldsLB->Clear();
    syncGroupFields();
    if (TpgwDataSet* ds = ChosenDataSet()) {
        TStringList list;
        ds->GetFieldList(list);
        for (int i = 0; i < list.Count(); ++i)
            FieldsLB->Items().Add(list.Strings(i));
    }
    if (FieldsLB->Items().Count() > 0) {
        FieldsLB->SetItemIndex(0);
        FieldsLB->SetSelected(0, true);
    }
}

void TpgwStdWizardForm::syncGroupFields() {
    AvailableFieldsLB->Clear();
    for (const std::string& f : entries(SelectedFieldsLB))
        AvailableFieldsLB->Items().Add(f);
    GroupsLB->Clear();
}

void TpgwStdWizardForm::DatasetsCBClick(TObject*) {
    fillFields();
}

void TpgwStdWizardForm::runDataWizard(const std::string& className) {
    const TClassInfo* cls = GetWizards().FindByClassName(className);
    if (!cls || !report_) return;
    std::unique_ptr<TPersistent> made(cls->Create(designer_));
    auto* wizard = dynamic_cast<TpgwCustomWizard*>(made.get());
    if (!wizard) return;
    // What was on the data page before: anything new there is the wizard's.
    std::vector<TpgwComponent*> before;
    TpgwComponent* dataPage = nullptr;
    for (TpgwComponent* p : report_->Objects())
        if (dynamic_cast<TpgwDataPage*>(p)) dataPage = p;
    if (dataPage) before = dataPage->Objects();
    // The report's list only shows what the wizard made; it goes back as it was whatever the
    // wizard did, or a later Cancel would leave the report without its data sets.
    TpgwReportDataSets kept;
    kept.Assign(report_->DataSets());
    struct Restore {
        TpgwReport* report;
        TpgwReportDataSets& kept;
        ~Restore() { report->DataSets()->Assign(&kept); }
    } restore{report_, kept};
    report_->DataSets()->Clear();
    if (wizard->Execute()) {
        if (dataPage)
            for (TpgwComponent* c : dataPage->Objects())
                if (std::find(before.begin(), before.end(), c) == before.end()) made_.push_back(c);
        std::string name;
        if (report_->DataSets()->Count() > 0)
            if (TpgwDataSet* ds = report_->DataSets()->Items(0)->DataSet()) name = ds->UserName();
        fillDataSets();
        DatasetsCB->SetItemIndex(DatasetsCB->Items().IndexOf(name));
        fillFields();
        if (designer_) designer_->RebuildFromReport();
    }
}

void TpgwStdWizardForm::NewTableBClick(TObject*) {
    runDataWizard("TpgwDBTableWizard");
}

void TpgwStdWizardForm::NewQueryBClick(TObject*) {
    runDataWizard("TpgwDBQueryWizard");
}

void TpgwStdWizardForm::AddFieldBClick(TObject*) {
    moveSelected(FieldsLB, SelectedFieldsLB);
    syncGroupFields();
}

void TpgwStdWizardForm::AddAllFieldsBClick(TObject*) {
    if (FieldsLB->Items().Count() == 0) return;
    fillFields();
    for (const std::string& f : entries(FieldsLB))
        SelectedFieldsLB->Items().Add(f);
    FieldsLB->Clear();
    syncGroupFields();
}

void TpgwStdWizardForm::RemoveFieldBClick(TObject*) {
    moveSelected(SelectedFieldsLB, FieldsLB);
    syncGroupFields();
}

void TpgwStdWizardForm::RemoveAllFieldsBClick(TObject*) {
    fillFields();
}

void TpgwStdWizardForm::FieldUpBClick(TObject*) {
    if (moveCurrent(SelectedFieldsLB, -1)) syncGroupFields();
}

void TpgwStdWizardForm::FieldDownBClick(TObject*) {
    if (moveCurrent(SelectedFieldsLB, 1)) syncGroupFields();
}

void TpgwStdWizardForm::AddGroupBClick(TObject*) {
    moveEntry(AvailableFieldsLB, GroupsLB);
}

void TpgwStdWizardForm::RemoveGroupBClick(TObject*) {
    moveEntry(GroupsLB, AvailableFieldsLB);
}

void TpgwStdWizardForm::GroupUpBClick(TObject*) {
    moveCurrent(GroupsLB, -1);
}

void TpgwStdWizardForm::GroupDownBClick(TObject*) {
    moveCurrent(GroupsLB, 1);
}

void TpgwStdWizardForm::GroupsTabShow(TObject*) {
    if (AvailableFieldsLB->Items().Count() > 0) AvailableFieldsLB->SetItemIndex(0);
}

TTabSheet* TpgwStdWizardForm::lastTab() const {
    return dotMatrix_ || !StyleTab ? LayoutTab : StyleTab;
}

void TpgwStdWizardForm::updateButtons() {
    NextB->SetEnabled(Pages->ActivePage() != lastTab());
    BackB->SetEnabled(Pages->ActivePage() != DataTab);
}

void TpgwStdWizardForm::PagesChange(TObject*) {
    updateButtons();
}

void TpgwStdWizardForm::NextBClick(TObject*) {
    const int i = Pages->ActivePageIndex();
    if (i + 1 < Pages->PageCount()) Pages->SetActivePageIndex(i + 1);
    updateButtons();
}

void TpgwStdWizardForm::BackBClick(TObject*) {
    const int i = Pages->ActivePageIndex();
    if (i > 0) Pages->SetActivePageIndex(i - 1);
    updateButtons();
}

void TpgwStdWizardForm::PortraitRBClick(TObject*) {
    OrientationPB->Invalidate();
}

void TpgwStdWizardForm::TabularRBClick(TObject*) {
    loadReportText(*layoutPreview_, TabularRB->Checked() ? tabularSample() : columnarSample());
    if (styleSheet_->Count() > 0) layoutPreview_->SetStyles(styleSheet_->Items(0));
    LayoutPB->Invalidate();
}

void TpgwStdWizardForm::StyleLBClick(TObject*) {
    if (!StyleLB) return;
    const int i = StyleLB->ItemIndex();
    if (i >= 0 && i < styleSheet_->Count()) stylePreview_->SetStyles(styleSheet_->Items(i));
    StylePB->Invalidate();
}

void TpgwStdWizardForm::paintPreview(TCustomControl* box, TpgwReport* preview) {
    TCanvas* c = box->Canvas();
    if (!c) return;
    c->Brush().SetColor(clWindow);
    c->Pen().SetColor(clBlack);
    c->Rectangle(box->ClientRect());
    // Loading gives the sample a data page in front of its own page: every page is walked.
    for (TpgwComponent* o : preview->AllObjects())
        if (auto* m = dynamic_cast<TpgwCustomMemoView*>(o)) m->Draw(*c, 1, 1, 10, 10);
}

void TpgwStdWizardForm::StylePBPaint(TObject*) {
    if (!StylePB) return;
    paintPreview(StylePB, stylePreview_.get());
}

void TpgwStdWizardForm::LayoutPBPaint(TObject*) {
    paintPreview(LayoutPB, layoutPreview_.get());
}

void TpgwStdWizardForm::FinishBClick(TObject*) {
    SetModalResult(mrOk);
    if (!report_) return;
    TpgwStdReportOptions options;
    options.DataSet = ChosenDataSet();
    options.Fields = entries(AvailableFieldsLB);
    options.Groups = entries(GroupsLB);
    options.Portrait = PortraitRB->Checked();
    options.Columnar = ColumnarRB->Checked();
    options.FitToWidth = FitWidthCB->Checked();
    options.DotMatrix = dotMatrix_;
    const int style = StyleLB ? StyleLB->ItemIndex() : -1;
    if (style >= 0 && style < styleSheet_->Count()) options.Style = styleSheet_->Items(style);

    if (designer_) designer_->ResetSelection();
    struct Rebuild {
        TpgwCustomDesigner* d;
        ~Rebuild() {
            if (d) d->RebuildFromReport();
        }
    } rebuild{designer_};
    // What the database wizards made survives the clearing, with the connection it uses.
    made_ = keptWithReferences(*report_, made_);
    for (TpgwComponent* c : made_)
        c->SetParent(nullptr);
    MakeEmptyWizardReport(*report_, dotMatrix_);
    if (auto* form = dynamic_cast<TpgwDesignerForm*>(designer_)) form->ApplyNewReportDefaults();
    TpgwComponent* dataPage = report_->PageAt(0);
    for (TpgwComponent* c : made_)
        c->SetParent(dataPage);
    made_.clear();
    GenerateStdReport(*report_, options);
}
