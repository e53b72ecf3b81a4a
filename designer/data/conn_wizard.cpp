#include "designer/data/conn_wizard.h"

#include <memory>
#include <string>

#include "data/custom_db.h"
#include "data/query_builder.h"
#include "designer/data/db_dialogs.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/syntax_memo.h"
#include "platform/core/exception.h"
#include "platform/core/properties.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/data/connection_string.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/data_set.h"
#include "report/module_startup.h"
#include "report/property_editors.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/resources.h"

using namespace dialog_build;

namespace {

// Each registered report-object class derived from base, once, with its registry index.
void fillTypes(TComboBox* box, std::vector<int>& classes, const TClassInfo& base, bool withNone) {
    box->Items().Clear();
    classes.clear();
    if (withNone) {
        box->Items().Add(GetResources().GetText("prNotAssigned"));
        classes.push_back(-1);
    }
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    for (int i = 0; i < objects.Count(); ++i) {
        const TClassInfo* cls = objects.Items(i).ObjectClass;
        if (!cls || !cls->InheritsFrom(base)) continue;
        bool listed = false;
        for (int c : classes)
            listed = listed || (c >= 0 && objects.Items(c).ObjectClass == cls);
        if (listed) continue;
        box->Items().Add(TpgwComponent::ClassDescriptionOf(*cls));
        classes.push_back(i);
    }
}

// The editor the inspector would open for a published property of object; none when the
// object has no such property or it has no editor of its own.
std::unique_ptr<TpgwPropertyEditor> propertyEditor(TObject& object, const TPropInfo& info,
                                                   TpgwCustomDesigner* designer) {
    const TpgwPropertyEditorCollection& registry = GetPropertyEditors();
    const int index = registry.GetPropertyEditorIndex(&info.PropType(), object, info.Name());
    if (index < 0 || !registry.Items(index).EditorClass) return nullptr;
    std::unique_ptr<TpgwPropertyEditor> editor(
        dynamic_cast<TpgwPropertyEditor*>(registry.Items(index).EditorClass->Create(designer)));
    if (editor) editor->AddObject(&object, &info);
    return editor;
}

const TPropInfo* findProperty(const TObject& object, std::string_view a, std::string_view b) {
    auto* persistent = dynamic_cast<const TPersistent*>(&object);
    if (!persistent) return nullptr;
    for (const TPropInfo* info : persistent->ClassType().Properties())
        if (SameText(info->Name(), a) || (!b.empty() && SameText(info->Name(), b))) return info;
    return nullptr;
}

// Writes the settings into a database, closing the connection around a change it does not
// allow while open and opening it again afterwards.
void writeDatabase(TpgwCustomDatabase& db, const std::string& name, bool prompt,
                   const std::string* user, const std::string* password) {
    const bool connected = db.GetConnected();
    if (connected) db.SetConnected(false);
    db.SetDatabaseName(name);
    db.SetLoginPrompt(prompt);
    if (user && password) db.SetLogin(*user, *password);
    if (connected) db.SetConnected(true);
}

// The login the database's connection string holds, into the fields OK writes it back from:
// empty fields would clear it.
void showLogin(TpgwCustomDatabase& db, TEdit* user, TEdit* password) {
    const TConnectionString cs(Utf16ToUtf8(db.GetConnectionString()));
    if (cs.Has("User ID")) user->SetText(cs.Value("User ID"));
    if (cs.Has("Password")) password->SetText(cs.Value("Password"));
}

} // namespace

// ---- TpgwConnectionWizardForm ------------------------------------------------------------------

TpgwConnectionWizardForm::TpgwConnectionWizardForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(305);
    SetClientHeight(316);
    SetCaption(text(5700));

    PageControl = place<TPageControl>(this, 4, 4, 297, 271);
    PageControl->SetName("PageControl");
    auto sheet = [this](const char* name, int caption) {
        auto* s = new TTabSheet(this);
        s->SetName(name);
        s->SetPageControl(PageControl);
        s->SetCaption(text(caption));
        label(s, 8, 8, text(5702), 200);
        return s;
    };
    ConnTS = sheet("ConnTS", 5701);
    TableTS = sheet("TableTS", 5708);
    QueryTS = sheet("QueryTS", 5711);

    auto typeBox = [](TTabSheet* s, const char* name) {
        auto* b = place<TComboBox>(s, 8, 24, 273, 21);
        b->SetName(name);
        b->SetStyle(csDropDownList);
        return b;
    };

    ConnCB = typeBox(ConnTS, "ConnCB");
    label(ConnTS, 8, 56, text(5703), 200);
    DatabaseE = place<TEdit>(ConnTS, 8, 72, 249, 21);
    DatabaseE->SetName("DatabaseE");
    ChooseB = place<TButton>(ConnTS, 260, 72, 21, 21, "...");
    ChooseB->SetName("ChooseB");
    PromptRB = place<TRadioButton>(ConnTS, 8, 108, 273, 17, text(5706));
    PromptRB->SetName("PromptRB");
    LoginRB = place<TRadioButton>(ConnTS, 8, 128, 273, 17, text(5707));
    LoginRB->SetName("LoginRB");
    label(ConnTS, 24, 152, text(5704), 80);
    LoginE = place<TEdit>(ConnTS, 104, 148, 177, 21);
    LoginE->SetName("LoginE");
    label(ConnTS, 24, 180, text(5705), 80);
    PasswordE = place<TEdit>(ConnTS, 104, 176, 177, 21);
    PasswordE->SetName("PasswordE");
    PasswordE->SetPasswordChar('*');
    PromptRB->SetChecked(true);

    ConnCB1 = typeBox(TableTS, "ConnCB1");
    label(TableTS, 8, 56, text(5709), 200);
    TableCB = place<TComboBox>(TableTS, 8, 72, 273, 21);
    TableCB->SetName("TableCB");
    FilterCB = place<TCheckBox>(TableTS, 8, 108, 273, 17, text(5710));
    FilterCB->SetName("FilterCB");
    FilterE = place<TEdit>(TableTS, 8, 128, 273, 21);
    FilterE->SetName("FilterE");

    ConnCB2 = typeBox(QueryTS, "ConnCB2");
    label(QueryTS, 8, 56, text(5712), 120);
    QueryToolBar = new TToolBar(this);
    QueryToolBar->SetName("QueryToolBar");
    QueryToolBar->SetParent(QueryTS);
    QueryToolBar->SetAlign(alNone);
    QueryToolBar->SetFlat(true);
    QueryToolBar->SetBounds(224, 50, 57, 26);
    QueryToolBar->SetImages(&GetMainButtonImages());
    // A tool bar answers for its buttons' hints only when it shows hints itself.
    QueryToolBar->SetShowHint(true);
    auto button = [this](const char* name, int hint, int image) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetHint(text(hint));
        b->SetImageIndex(image);
        QueryToolBar->AddButton(b);
        return b;
    };
    BuildSQLB = button("BuildSQLB", 5713, 4);
    ParamsB = button("ParamsB", 5714, 68);
    SQLMemo = new TpgwSyntaxMemo(this);
    SQLMemo->SetName("SQLMemo");
    SQLMemo->SetParent(QueryTS);
    SQLMemo->SetBounds(16, 80, 265, 153);
    SQLMemo->SetSyntax("SQL");
    SQLMemo->SetShowGutter(false);
    SQLMemo->SetColor(clWindow);
    SQLMemo->SetBorderStyle(bsSingle);

    OkB = place<TButton>(this, 144, 284, 75, 25, text(1));
    OkB->SetName("OkB");
    OkB->SetDefault(true);
    CancelB = place<TButton>(this, 226, 284, 75, 25, text(2));
    CancelB->SetName("CancelB");
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    ConnCB->OnChange = [this](TObject*) { ConnCBChange(); };
    ConnCB1->OnChange = [this](TObject*) { ConnCB1Change(); };
    ConnCB2->OnChange = [this](TObject*) { ConnCB2Change(); };
    ChooseB->OnClick = [this](TObject*) { ChooseBClick(); };
    BuildSQLB->OnClick = [this](TObject*) { BuildSQLBClick(); };
    ParamsB->OnClick = [this](TObject*) { ParamsBClick(); };
    OkB->OnClick = [this](TObject*) { OkBClick(); };
    // The captions sit on the tab sheets' face.
    for (TWinControl* s : {static_cast<TWinControl*>(ConnTS), static_cast<TWinControl*>(TableTS),
                           static_cast<TWinControl*>(QueryTS)})
        for (int i = 0; i < s->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLabel*>(s->Controls(i))) l->SetTransparent(true);
    helpOnF1(this);
    OnShow = [this](TObject*) { FormShow(); };
    OnHide = [this](TObject*) { FormHide(); };
}

TpgwConnectionWizardForm::~TpgwConnectionWizardForm() {
    OnShow = nullptr;
    OnHide = nullptr;
}

void TpgwConnectionWizardForm::Setup(TpgwCustomDesigner* designer, TpgwReport* report, int mode,
                                     TpgwCustomDatabase* database) {
    designer_ = designer;
    report_ = report;
    mode_ = mode;
    returnMode_ = cmNone;
    rememberedEntry_ = -1;
    editedDatabase_ = mode == cmConnection ? database : nullptr;
    database_ = editedDatabase_;
    if (editedDatabase_) {
        savedName_ = editedDatabase_->GetDatabaseName();
        savedPrompt_ = editedDatabase_->GetLoginPrompt();
        savedConnected_ = editedDatabase_->GetConnected();
    }
    TpgwComponent* page = report && report->PageListCount() > 0 ? report->PageAt(0) : nullptr;
    objectsAtStart_ = page ? page->Objects().size() : 0;
}

void TpgwConnectionWizardForm::fillTypeBoxes() {
    fillTypes(ConnCB, connClasses_, TpgwCustomDatabase::StaticClass(), false);
    fillTypes(ConnCB1, tableClasses_, TpgwCustomTable::StaticClass(), true);
    fillTypes(ConnCB2, queryClasses_, TpgwCustomQuery::StaticClass(), true);
}

void TpgwConnectionWizardForm::FormShow() {
    shown_ = true;
    fillTypeBoxes();
    dataPage_ = report_ && report_->PageListCount() > 0 ? report_->PageAt(0) : nullptr;
    TTabSheet* current = mode_ == cmTable ? TableTS : mode_ == cmQuery ? QueryTS : ConnTS;
    for (TTabSheet* s : {ConnTS, TableTS, QueryTS})
        s->SetTabVisible(s == current);
    PageControl->SetActivePage(current);

    if (mode_ == cmConnection) {
        if (editedDatabase_) {
            for (std::size_t i = 0; i < connClasses_.size(); ++i)
                if (GetRegisteredObjects().Items(connClasses_[i]).ObjectClass ==
                    &editedDatabase_->ClassType())
                    ConnCB->SetItemIndex(static_cast<int>(i));
            ConnCB->SetEnabled(false);
            DatabaseE->SetText(editedDatabase_->GetDatabaseName());
            PromptRB->SetChecked(editedDatabase_->GetLoginPrompt());
            LoginRB->SetChecked(!editedDatabase_->GetLoginPrompt());
            showLogin(*editedDatabase_, LoginE, PasswordE);
        } else {
            ConnCB->SetEnabled(true);
            const int count = ConnCB->Items().Count();
            ConnCB->SetItemIndex(count >= 2 ? 1 : count - 1);
            ConnCBChange();
        }
    } else if (mode_ == cmTable) {
        selectTypeEntry(ConnCB1, tableClasses_);
        ConnCB1Change();
    } else {
        selectTypeEntry(ConnCB2, queryClasses_);
        ConnCB2Change();
    }
}

void TpgwConnectionWizardForm::selectTypeEntry(TComboBox* box, const std::vector<int>& classes) {
    int entry = rememberedEntry_;
    if (entry < 0 || entry >= static_cast<int>(classes.size())) entry = classes.size() > 1 ? 1 : 0;
    box->SetItemIndex(entry);
}

void TpgwConnectionWizardForm::placeInRow(TpgwComponent* object) const {
    const int count = static_cast<int>(dataPage_->Objects().size());
    object->SetBounds((count - 1) * 100 + 30, 20, 32, 32);
}

TpgwComponent* TpgwConnectionWizardForm::create(const TComboBox* box,
                                                const std::vector<int>& classes) {
    const int entry = box->ItemIndex();
    if (!dataPage_ || entry < 0 || entry >= static_cast<int>(classes.size()) || classes[entry] < 0)
        return nullptr;
    const TClassInfo* cls = GetRegisteredObjects().Items(classes[entry]).ObjectClass;
    TpgwComponent* object = TpgwComponent::CreateInDesigner(*cls, dataPage_);
    placeInRow(object);
    return object;
}

void TpgwConnectionWizardForm::destroy(TpgwComponent*& object) {
    delete object;
    object = nullptr;
}

void TpgwConnectionWizardForm::ConnCBChange() {
    if (editedDatabase_) return;
    TpgwComponent* old = database_;
    database_ = nullptr;
    destroy(old);
    database_ = dynamic_cast<TpgwCustomDatabase*>(create(ConnCB, connClasses_));
}

void TpgwConnectionWizardForm::detourToConnection(int mode, const TComboBox* box) {
    returnMode_ = mode;
    rememberedEntry_ = box->ItemIndex();
    mode_ = cmConnection;
    FormShow();
}

void TpgwConnectionWizardForm::ConnCB1Change() {
    TpgwComponent* old = table_;
    table_ = nullptr;
    destroy(old);
    TableCB->Items().Clear();
    table_ = dynamic_cast<TpgwCustomTable*>(create(ConnCB1, tableClasses_));
    if (!table_) return;
    if (const TPropInfo* info = findProperty(*table_, "TableName", {}))
        if (auto editor = propertyEditor(*table_, *info, designer_)) {
            editor->GetValues();
            TableCB->Items().Assign(editor->Values());
        }
    if (!table_->ConnectionAssigned()) {
        old = table_;
        table_ = nullptr;
        destroy(old);
        detourToConnection(cmTable, ConnCB1);
    }
}

void TpgwConnectionWizardForm::ConnCB2Change() {
    TpgwComponent* old = query_;
    query_ = nullptr;
    destroy(old);
    query_ = dynamic_cast<TpgwCustomQuery*>(create(ConnCB2, queryClasses_));
    if (query_ && !query_->ConnectionAssigned()) {
        old = query_;
        query_ = nullptr;
        destroy(old);
        detourToConnection(cmQuery, ConnCB2);
    }
}

void TpgwConnectionWizardForm::ChooseBClick() {
    if (!database_) return;
    if (const TPropInfo* info = findProperty(*database_, "DatabaseName", "ConnectionName"))
        if (auto editor = propertyEditor(*database_, *info, designer_)) editor->Edit();
    DatabaseE->SetText(database_->GetDatabaseName());
    showLogin(*database_, LoginE, PasswordE);
    if (DatabaseE->CanFocus()) DatabaseE->SetFocus();
}

void TpgwConnectionWizardForm::BuildSQLBClick() {
    if (!query_) return;
    std::unique_ptr<TwynEngine> engine(query_->CreateQueryBuilderEngine());
    TwynDialog dialog(nullptr);
    dialog.SetEngine(engine.get());
    dialog.SetSchemaInsideSQL(false);
    dialog.SetSQL(SQLMemo->Text());
    dialog.SetSQLSchema(query_->SQLSchema());
    if (!dialog.Execute()) return;
    SQLMemo->SetText(dialog.SQL());
    query_->SetSQLSchema(dialog.SQLSchema());
}

void TpgwConnectionWizardForm::ParamsBClick() {
    if (!query_) return;
    query_->SetSQL(SQLMemo->Lines());
    if (query_->Params()->Count() > 0 && EditQueryParams(*query_->Params(), this))
        query_->UpdateParams();
}

void TpgwConnectionWizardForm::OkBClick() {
    TpgwComponent* completed = nullptr;
    if (mode_ == cmConnection) {
        if (!database_) {
            // Nothing to make a connection with: the detour, if any, cannot come back.
            returnMode_ = cmNone;
            SetModalResult(mrOk);
            return;
        }
        const std::string user = LoginE->Text(), password = PasswordE->Text();
        const bool prompt = PromptRB->Checked();
        try {
            writeDatabase(*database_, DatabaseE->Text(), prompt, prompt ? nullptr : &user,
                          prompt ? nullptr : &password);
        } catch (const Exception& e) {
            // The settings stay for the user to correct.
            MessageDlg(e.Message(), mtError, BtnBit(mbOK));
            SetModalResult(mrNone);
            return;
        }
        completed = database_;
    } else if (mode_ == cmTable && table_) {
        table_->SetTableName(TableCB->Text());
        table_->SetFilter(FilterE->Text());
        table_->SetFiltered(FilterCB->Checked());
        completed = table_;
    } else if (mode_ == cmQuery && query_) {
        query_->SetSQL(SQLMemo->Lines());
        completed = query_;
    }
    if (returnMode_ != cmNone) {
        if (completed) completed->MakeUniqueName();
        // The connection now belongs to the report, whatever happens to the rest.
        if (completed == database_) database_ = nullptr;
        mode_ = returnMode_;
        returnMode_ = cmNone;
        SetModalResult(mrNone);
        FormShow();
        return;
    }
    SetModalResult(mrOk);
}

TpgwComponent* TpgwConnectionWizardForm::resultComponent() const {
    switch (mode_) {
    case cmTable:
        return table_;
    case cmQuery:
        return query_;
    default:
        return editedDatabase_ ? nullptr : database_;
    }
}

void TpgwConnectionWizardForm::restoreEditedDatabase() {
    TpgwCustomDatabase* db = editedDatabase_;
    if (db->GetDatabaseName() == savedName_ && db->GetLoginPrompt() == savedPrompt_ &&
        db->GetConnected() == savedConnected_)
        return;
    try {
        if (db->GetConnected()) db->SetConnected(false);
        db->SetDatabaseName(savedName_);
        db->SetLoginPrompt(savedPrompt_);
        if (savedConnected_) db->SetConnected(true);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, BtnBit(mbOK));
    }
}

void TpgwConnectionWizardForm::FormHide() {
    if (!shown_) return;
    shown_ = false;
    const bool ok = ModalResult() == mrOk;
    if (!ok && editedDatabase_) restoreEditedDatabase();
    TpgwComponent* result = resultComponent();
    if (ok) {
        if (!result) return;
        result->MakeUniqueName();
        if (designer_) designer_->RebuildFromReport();
        return;
    }
    if (result) {
        if (result == database_) database_ = nullptr;
        if (result == table_) table_ = nullptr;
        if (result == query_) query_ = nullptr;
        destroy(result);
    }
    if (!designer_) return;
    // A connection completed on the way to a table or query stays: the designer must show it.
    if (dataPage_ && dataPage_->Objects().size() > objectsAtStart_)
        designer_->RebuildFromReport();
    else if (result)
        designer_->RefreshDataTree();
}

// ---- the wizards -------------------------------------------------------------------------------

namespace {

bool runWizard(TpgwCustomWizard& wizard, int mode, TpgwCustomDatabase* database) {
    auto form = std::make_unique<TpgwConnectionWizardForm>(wizard.Owner());
    form->Setup(wizard.Designer(), wizard.Report(), mode, database);
    const bool ok = form->ShowModal() == mrOk;
    return ok;
}

} // namespace

std::string TpgwDBConnWizard::WizardCaption() const {
    return GetResources().GetText("wzDBConn");
}

bool TpgwDBConnWizard::Execute() {
    return runWizard(*this, cmConnection, database_);
}

void TpgwDBConnWizard::RegisterProperties(TClassBuilder<TpgwDBConnWizard>& b) {
    b.Add("Database", &TpgwDBConnWizard::Database, &TpgwDBConnWizard::SetDatabase);
}

std::string TpgwDBTableWizard::WizardCaption() const {
    return GetResources().GetText("wzDBTable");
}

bool TpgwDBTableWizard::Execute() {
    return runWizard(*this, cmTable, nullptr);
}

std::string TpgwDBQueryWizard::WizardCaption() const {
    return GetResources().GetText("wzDBQuery");
}

bool TpgwDBQueryWizard::Execute() {
    return runWizard(*this, cmQuery, nullptr);
}

void RegisterConnectionWizards() {
    RegisterModule(
        TpgwModuleStage::ComponentEditors, "pgwConnWizard",
        [] {
            GetWizards().Register(TpgwDBConnWizard::StaticClass(), 2);
            GetWizards().Register(TpgwDBTableWizard::StaticClass(), 3);
            GetWizards().Register(TpgwDBQueryWizard::StaticClass(), 4);
        },
        [] {
            GetWizards().Unregister(TpgwDBConnWizard::StaticClass());
            GetWizards().Unregister(TpgwDBTableWizard::StaticClass());
            GetWizards().Unregister(TpgwDBQueryWizard::StaticClass());
        });
}
