#include "designer/data/conn_editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "designer/data/data_link_dialog.h"
#include "designer/designer_form.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/settings_store.h"
#include "platform/core/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/module_startup.h"
#include "report/report.h"
#include "report/resources.h"

using namespace dialog_build;

namespace {

constexpr const char* kConnectionsKey = "\\Software\\Quillmark\\Connections";
constexpr const char* kSystemKind = "System";
constexpr const char* kUserKind = "User";
constexpr const char* kAdoKind = "ADO Database";

// The machine folder's text values of the key (name, connection string); nothing when the store
// is missing or unreadable.
std::vector<std::pair<std::string, std::string>> machineConnections() {
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (registry.OpenKeyReadOnly(kConnectionsKey)) return registry.MachineTextValues();
    } catch (const Exception&) {
    }
    return {};
}

std::string scopeName(bool system) {
    return system ? "system" : "user";
}

// Replaces the scope's connections in the user's store in one write; raises when it cannot.
void rewriteScope(bool system, const std::vector<const TpgwNamedConnection*>& rows) {
    TRegistry registry;
    registry.SetRootKey(system ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!registry.OpenKey(kConnectionsKey, true))
        throw Exception("Unable to open " + std::string(kConnectionsKey));
    std::vector<std::pair<std::string, std::string>> values;
    for (const TpgwNamedConnection* c : rows)
        values.emplace_back(c->Name, c->ConnectionString);
    registry.ReplaceTextValues(values);
}

} // namespace

bool IsStorableConnectionName(const std::string& name) {
    if (name.empty() || name == "@" || Trim(name) != name) return false;
    if (name.front() == '[' || name.front() == ';') return false;
    return name.find_first_of("=\r\n") == std::string::npos;
}

std::vector<TpgwNamedConnection> ReadNamedConnections() {
    std::vector<TpgwNamedConnection> list;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        try {
            TRegistry registry;
            registry.SetRootKey(root);
            if (!registry.OpenKeyReadOnly(kConnectionsKey)) continue;
            for (const std::string& name : registry.GetValueNames()) {
                const TRegDataType type = registry.GetDataType(name);
                if (type != rdString && type != rdExpandString) continue;
                list.push_back({name, registry.ReadString(name), root == HKEY_LOCAL_MACHINE});
            }
        } catch (const Exception&) {
            continue; // an unreadable store holds no connection
        }
    }
    return list;
}

std::vector<std::string> WriteNamedConnections(const std::vector<TpgwNamedConnection>& list) {
    std::vector<std::string> problems;
    const auto machine = machineConnections();
    for (bool system : {true, false}) {
        // Of equal names the later one counts, as it would overwrite the earlier.
        std::vector<const TpgwNamedConnection*> rows;
        bool storable = true;
        for (const TpgwNamedConnection& c : list) {
            if (c.System != system) continue;
            if (!IsStorableConnectionName(c.Name)) {
                problems.push_back("The connection name \"" + c.Name + "\" cannot be stored.");
                storable = false;
                continue;
            }
            std::erase_if(
                rows, [&](const TpgwNamedConnection* r) { return AnsiSameText(r->Name, c.Name); });
            rows.push_back(&c);
        }
        if (system) {
            // A machine-wide value shows through by itself; a copy would hide its later changes.
            std::erase_if(rows, [&](const TpgwNamedConnection* r) {
                return std::any_of(machine.begin(), machine.end(), [&](const auto& m) {
                    return AnsiSameText(m.first, r->Name) && m.second == r->ConnectionString;
                });
            });
        }
        if (!storable) {
            problems.push_back("The " + scopeName(system) +
                               " connections were not stored; they stay as they were.");
            continue;
        }
        try {
            rewriteScope(system, rows);
        } catch (const std::exception& e) {
            problems.push_back("The " + scopeName(system) +
                               " connections could not be stored; they stay as they were. " +
                               e.what());
            continue;
        }
        if (!system) continue;
        for (const auto& entry : machine) {
            const auto& name = entry.first;
            const bool listed = std::any_of(list.begin(), list.end(), [&](const auto& c) {
                return c.System && AnsiSameText(c.Name, name);
            });
            if (!listed)
                problems.push_back("The system connection \"" + name +
                                   "\" is installed for the whole machine and cannot be removed "
                                   "here.");
        }
    }
    return problems;
}

// ---- TpgwConnectionItemEdit ---------------------------------------------------------------------

TpgwConnectionItemEdit::TpgwConnectionItemEdit(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption("Edit connection");
    SetClientWidth(360);
    SetClientHeight(196);

    label(this, 8, 10, "Connection name ");
    NameE = place<TEdit>(this, 8, 26, 344, 21);
    NameE->SetName("NameE");
    label(this, 8, 54, "Connection string");
    ConnE = place<TEdit>(this, 8, 70, 318, 21);
    ConnE->SetName("ConnE");
    ConnB = place<TButton>(this, 330, 70, 22, 21, "...");
    ConnB->SetName("ConnB");
    label(this, 8, 100, "Connection type");
    SystemRB = place<TRadioButton>(this, 16, 116, 200, 17, "System connection");
    SystemRB->SetName("SystemRB");
    SystemRB->SetHint("Recommended for server applications and scheduled tasks");
    SystemRB->SetShowHint(true);
    UserRB = place<TRadioButton>(this, 16, 136, 200, 17, "User connection");
    UserRB->SetName("UserRB");
    UserRB->SetHint("Generic applications");
    UserRB->SetShowHint(true);
    SystemRB->SetChecked(true);
    OkB = place<TButton>(this, 196, 164, 75, 25, text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = place<TButton>(this, 277, 164, 75, 25, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    ConnB->OnClick = [this](TObject* s) { ConnBClick(s); };
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

TpgwConnectionItemEdit::~TpgwConnectionItemEdit() {
    OnCloseQuery = nullptr;
}

void TpgwConnectionItemEdit::ConnBClick(TObject*) {
    if (report_ && report_->OnEditConnection) {
        ConnE->SetText(report_->OnEditConnection(ConnE->Text()));
        return;
    }
    const std::string edited = PromptConnectionString(ConnE->Text(), this);
    if (!edited.empty()) ConnE->SetText(edited);
}

void TpgwConnectionItemEdit::FormCloseQuery(TObject*, bool& canClose) {
    if (ModalResult() != mrOk || IsStorableConnectionName(NameE->Text())) return;
    MessageDlg(GetResources().GetText("dbBadConnName"), mtError, BtnBit(mbOK));
    canClose = false;
}

// ---- TpgwConnEditorForm -------------------------------------------------------------------------

TpgwConnEditorForm::TpgwConnEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption(text(5800));
    SetClientWidth(460);
    SetClientHeight(260);

    ConnLV = place<TListView>(this, 8, 8, 356, 244);
    ConnLV->SetName("ConnLV");
    ConnLV->SetViewStyle(vsReport);
    ConnLV->SetRowSelect(true);
    ConnLV->SetReadOnly(true);
    ConnLV->SetHideSelection(false);
    const std::pair<std::string, int> columns[] = {
        {text("cpName"), 150}, {"Type", 70}, {"Database", 110}};
    for (const auto& [caption, width] : columns) {
        TListColumn* column = ConnLV->Columns()->Add();
        column->SetCaption(caption);
        column->SetWidth(width);
    }
    NewB = place<TButton>(this, 376, 8, 75, 25, text(5801));
    NewB->SetName("NewB");
    EditB = place<TButton>(this, 376, 38, 75, 25, text(132));
    EditB->SetName("EditB");
    DeleteB = place<TButton>(this, 376, 68, 75, 25, text(5802));
    DeleteB->SetName("DeleteB");
    TestB = place<TButton>(this, 376, 108, 75, 25, "Test");
    TestB->SetName("TestB");
    // Enter and Escape close with saving too; only the window's close box leaves the store.
    CloseB = place<TButton>(this, 376, 227, 75, 25, text("clClose"));
    CloseB->SetName("CloseB");
    CloseB->SetModalResult(mrOk);
    CloseB->SetDefault(true);
    CloseB->SetCancel(true);

    NewB->OnClick = [this](TObject* s) { NewBClick(s); };
    EditB->OnClick = [this](TObject* s) { EditBClick(s); };
    DeleteB->OnClick = [this](TObject* s) { DeleteBClick(s); };
    TestB->OnClick = [this](TObject* s) { TestBClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
    helpOnF1(this);
}

TpgwConnEditorForm::~TpgwConnEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
}

void TpgwConnEditorForm::fillRow(TListItem& row, const TpgwNamedConnection& c) {
    row.SetCaption(c.Name);
    row.SubItems().Clear();
    row.SubItems().Add(c.System ? kSystemKind : kUserKind);
    row.SubItems().Add(kAdoKind);
    row.SubItems().Add(c.ConnectionString);
}

TListItem* TpgwConnEditorForm::addRow(const TpgwNamedConnection& c) {
    TListItem* row = ConnLV->Items().Add();
    fillRow(*row, c);
    return row;
}

void TpgwConnEditorForm::FormShow(TObject*) {
    ConnLV->Items().Clear();
    for (const TpgwNamedConnection& c : ReadNamedConnections())
        addRow(c);
    shown_ = true;
}

std::vector<TpgwNamedConnection> TpgwConnEditorForm::Connections() const {
    std::vector<TpgwNamedConnection> list;
    const TListItems& items = ConnLV->Items();
    for (int i = 0; i < items.Count(); ++i) {
        TListItem* row = items.Item(i);
        TStrings& sub = row->SubItems();
        if (sub.Count() < 3 || sub.Strings(1) != kAdoKind) continue;
        list.push_back({row->Caption(), sub.Strings(2), sub.Strings(0) == kSystemKind});
    }
    return list;
}

void TpgwConnEditorForm::FormHide(TObject*) {
    if (!shown_) return;
    shown_ = false;
    if (ModalResult() != mrOk) return;
    ConnLV->SetSelected(nullptr);
    const std::vector<std::string> problems = WriteNamedConnections(Connections());
    if (problems.empty()) return;
    std::string message;
    for (const std::string& p : problems)
        message += (message.empty() ? "" : "\n") + p;
    MessageDlg(message, mtWarning, BtnBit(mbOK));
}

void TpgwConnEditorForm::NewBClick(TObject*) {
    TpgwConnectionItemEdit dialog(this);
    dialog.SetReport(report_);
    if (dialog.ShowModal() != mrOk) return;
    TListItem* row =
        addRow({dialog.NameE->Text(), dialog.ConnE->Text(), dialog.SystemRB->Checked()});
    ConnLV->SetSelected(row);
}

void TpgwConnEditorForm::EditBClick(TObject*) {
    TListItem* row = ConnLV->Selected();
    if (!row || row->SubItems().Count() < 3 || row->SubItems().Strings(1) != kAdoKind) return;
    TpgwConnectionItemEdit dialog(this);
    dialog.SetReport(report_);
    dialog.NameE->SetText(row->Caption());
    dialog.ConnE->SetText(row->SubItems().Strings(2));
    // The row's kind chooses the button: a user connection must not turn into a system one
    // just by being edited.
    if (row->SubItems().Strings(0) == kUserKind)
        dialog.UserRB->SetChecked(true);
    else
        dialog.SystemRB->SetChecked(true);
    if (dialog.ShowModal() != mrOk) return;
    fillRow(*row, {dialog.NameE->Text(), dialog.ConnE->Text(), dialog.SystemRB->Checked()});
    ConnLV->SetSelected(row);
}

void TpgwConnEditorForm::DeleteBClick(TObject*) {
    TListItem* row = ConnLV->Selected();
    if (!row) return;
    if (MessageDlg("Delete connection " + row->Caption() + "?", mtConfirmation, mbYesNo) == mrYes)
        row->Delete();
}

void TpgwConnEditorForm::TestBClick(TObject*) {
    TListItem* row = ConnLV->Selected();
    if (!row || row->SubItems().Count() < 3) return;
    TestConnectionString(row->SubItems().Strings(2));
}

void EditNamedConnections(TpgwReport& report, TComponent* owner) {
    TpgwConnEditorForm dialog(owner);
    dialog.SetReport(&report);
    dialog.ShowModal();
}

void RegisterConnectionEditors() {
    RegisterModule(
        TpgwModuleStage::ComponentEditors, "pgwConnEditor",
        [] {
            ConnectionsEditorHook() = [](TpgwReport& report, TComponent* owner) {
                EditNamedConnections(report, owner);
            };
        },
        [] { ConnectionsEditorHook() = {}; });
    // The connection dialog has nothing to register; the module marks it as started.
    RegisterModule(TpgwModuleStage::ComponentEditors, "pgwConnItemEdit", [] {});
}
