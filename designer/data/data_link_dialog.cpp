#include "designer/data/data_link_dialog.h"

#include <utility>

#include "designer/data/conn_editor.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/data/connection_string.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/resources.h"

using namespace dialog_build;

namespace {

constexpr const char* kJetProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr const char* kOdbcProvider = "MSDASQL";

TConnectionStringPrompt& installed() {
    static TConnectionStringPrompt prompt;
    return prompt;
}

bool isFileProvider(const std::string& provider) {
    return SameText(provider, "SQLite") || SameText(provider, kJetProvider);
}

bool StartsText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool isOdbc(const TConnectionString& cs, const std::string& provider) {
    return SameText(provider, kOdbcProvider) || StartsText(provider, "MSDASQL.") ||
           (provider.empty() && (cs.Has("DSN") || cs.Has("Driver")));
}

// The string with key set, without the stray ";" SetConnectionValue leaves before a first pair.
std::string withValue(const std::string& text, std::string_view key, const std::string& value) {
    if (Trim(text).empty()) return std::string(key) + "=" + QuoteConnectionValue(value);
    return SetConnectionValue(text, key, value);
}

} // namespace

std::string TryConnectionString(const std::string& connectionString) {
    const TConnectionString cs(connectionString);
    const std::string provider = Trim(cs.Value("Provider"));
    if (isFileProvider(provider)) {
        // The providers would make an empty database at a path that names none.
        const std::string source = cs.Value("Data Source");
        const std::string path = ToNativePath(source);
        if (Trim(source).empty()) return "The connection string names no Data Source";
        if (path.empty() || !FileExists(path)) return "Could not find file '" + source + "'.";
    }
    try {
        TADOConnection connection(nullptr);
        connection.SetLoginPrompt(false);
        connection.SetConnectionString(connectionString);
        connection.SetMode(cmRead);
        connection.Open();
        connection.Close();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

bool TestConnectionString(const std::string& connectionString) {
    const std::string problem = TryConnectionString(connectionString);
    if (problem.empty()) {
        MessageDlg(GetResources().GetText("dbConnOpened"), mtInformation, BtnBit(mbOK));
        return true;
    }
    MessageDlg(GetResources().GetText("dbConnFailed") + "\n" + problem, mtError, BtnBit(mbOK));
    return false;
}

TpgwDataLinkForm::TpgwDataLinkForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption(GetResources().GetText("dbLinkCaption"));
    SetClientWidth(420);
    SetClientHeight(222);

    // The connections named under Connections...: one is taken as it is stored.
    label(this, 8, 10, GetResources().GetText("dbLinkNamed"));
    NamedCB = place<TComboBox>(this, 8, 26, 404, 21);
    NamedCB->SetName("NamedCB");
    NamedCB->SetStyle(csDropDownList);
    NamedCB->Items().Add(GetResources().GetText("dbLinkNone"));
    for (const TpgwNamedConnection& c : ReadNamedConnections()) {
        NamedCB->Items().Add(c.Name + "  " +
                             GetResources().GetText(c.System ? "dbLinkSystem" : "dbLinkUser"));
        namedStrings_.push_back(c.ConnectionString);
    }
    NamedCB->SetItemIndex(0);
    NamedCB->SetEnabled(!namedStrings_.empty());

    label(this, 8, 54, GetResources().GetText("dbLinkProvider"));
    ProviderCB = place<TComboBox>(this, 8, 70, 404, 21);
    ProviderCB->SetName("ProviderCB");
    ProviderCB->SetStyle(csDropDownList);
    ProviderCB->Items().Add(GetResources().GetText("dbLinkSQLite"));
    ProviderCB->Items().Add(GetResources().GetText("dbLinkJet"));
    ProviderCB->Items().Add(GetResources().GetText("dbLinkODBC"));
    SourceL = label(this, 8, 98, GetResources().GetText("dbLinkFile"), 300);
    SourceE = place<TEdit>(this, 8, 114, 378, 21);
    SourceE->SetName("SourceE");
    BrowseB = place<TButton>(this, 390, 114, 22, 21, "...");
    BrowseB->SetName("BrowseB");
    label(this, 8, 142, GetResources().GetText("dbLinkString"));
    ConnE = place<TEdit>(this, 8, 158, 404, 21);
    ConnE->SetName("ConnE");
    TestB = place<TButton>(this, 8, 190, 75, 25, GetResources().GetText("dbLinkTest"));
    TestB->SetName("TestB");
    OkB = place<TButton>(this, 256, 190, 75, 25, text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = place<TButton>(this, 337, 190, 75, 25, text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    NamedCB->OnChange = [this](TObject* s) { NamedChange(s); };
    ProviderCB->OnChange = [this](TObject* s) { ProviderChange(s); };
    SourceE->OnChange = [this](TObject* s) { SourceChange(s); };
    ConnE->OnChange = [this](TObject* s) { ConnChange(s); };
    BrowseB->OnClick = [this](TObject* s) { BrowseBClick(s); };
    TestB->OnClick = [this](TObject* s) { TestBClick(s); };
    helpOnF1(this);
    SetConnectionString({});
}

TpgwDataLinkForm::~TpgwDataLinkForm() {
    NamedCB->OnChange = nullptr;
    ProviderCB->OnChange = nullptr;
    SourceE->OnChange = nullptr;
    ConnE->OnChange = nullptr;
}

std::string TpgwDataLinkForm::ConnectionString() const {
    return ConnE->Text();
}

void TpgwDataLinkForm::SetConnectionString(const std::string& value) {
    syncing_ = true;
    ConnE->SetText(value);
    syncing_ = false;
    showParts();
}

// Provider and source from the string as it stands.
void TpgwDataLinkForm::showParts() {
    const TConnectionString cs(ConnE->Text());
    const std::string provider = Trim(cs.Value("Provider"));
    int index = -1;
    std::string source;
    if (SameText(provider, "SQLite")) {
        index = lpSQLite;
        source = cs.Value("Data Source");
    } else if (SameText(provider, kJetProvider)) {
        index = lpJetFile;
        source = cs.Value("Data Source");
    } else if (isOdbc(cs, provider)) {
        index = lpODBC;
        const TConnectionString rest(cs.Without({"Provider"}));
        source = rest.Items().size() == 1 && SameText(rest.Items()[0].first, "Data Source")
                     ? rest.Items()[0].second
                     : cs.Without({"Provider"});
    } else if (Trim(ConnE->Text()).empty()) {
        index = lpSQLite; // a new connection starts with the embedded default
    }
    syncing_ = true;
    showNamed();
    ProviderCB->SetItemIndex(index);
    SourceE->SetText(source);
    syncing_ = false;
    SourceE->SetEnabled(index >= 0);
    BrowseB->SetEnabled(index == lpSQLite || index == lpJetFile);
    SourceL->SetCaption(GetResources().GetText(index == lpODBC ? "dbLinkDSN" : "dbLinkFile"));
}

void TpgwDataLinkForm::rebuild(bool providerChanged) {
    const int index = ProviderCB->ItemIndex();
    if (index < 0) return;
    const std::string source = SourceE->Text();
    std::string s;
    if (index == lpODBC) {
        if (source.find('=') != std::string::npos)
            s = std::string("Provider=") + kOdbcProvider + ";" + source;
        else
            s = withValue(std::string("Provider=") + kOdbcProvider, "Data Source", source);
        if (Trim(source).empty()) s = std::string("Provider=") + kOdbcProvider;
    } else {
        const std::string provider = index == lpSQLite ? "SQLite" : kJetProvider;
        // Other pairs (a database password) stay while only the file changes.
        s = providerChanged ? std::string() : ConnE->Text();
        s = withValue(s, "Provider", provider);
        s = withValue(s, "Data Source", source);
    }
    syncing_ = true;
    ConnE->SetText(s);
    showNamed();
    syncing_ = false;
}

// The named connection whose string the dialog holds; none when it holds another.
void TpgwDataLinkForm::showNamed() {
    int named = 0;
    for (std::size_t i = 0; i < namedStrings_.size() && named == 0; ++i)
        if (namedStrings_[i] == ConnE->Text()) named = static_cast<int>(i) + 1;
    NamedCB->SetItemIndex(named);
}

void TpgwDataLinkForm::NamedChange(TObject*) {
    const int entry = NamedCB->ItemIndex();
    if (syncing_ || entry < 1 || entry > static_cast<int>(namedStrings_.size())) return;
    SetConnectionString(namedStrings_[static_cast<std::size_t>(entry - 1)]);
}

void TpgwDataLinkForm::ProviderChange(TObject*) {
    if (syncing_) return;
    syncing_ = true;
    SourceE->SetText(""); // a file name means nothing to another provider
    syncing_ = false;
    rebuild(true);
    showParts();
}

void TpgwDataLinkForm::SourceChange(TObject*) {
    if (!syncing_) rebuild(false);
}

void TpgwDataLinkForm::ConnChange(TObject*) {
    if (!syncing_) showParts();
}

void TpgwDataLinkForm::BrowseBClick(TObject*) {
    TDialogRequest request;
    request.Kind = TDialogKind::OpenFile;
    request.Filter = GetResources().GetText("dbLinkFilter");
    request.FileMustExist = true;
    request.FileName = SourceE->Text();
    if (MessageReporter().ExecuteDialog(request)) SourceE->SetText(request.FileName);
}

void TpgwDataLinkForm::TestBClick(TObject*) {
    TestConnectionString(ConnectionString());
}

std::string PromptConnectionString(const std::string& current, TComponent* owner) {
    if (installed()) return installed()(current);
    TpgwDataLinkForm dialog(owner);
    dialog.SetConnectionString(current);
    if (dialog.ShowModal() != mrOk) return {};
    return dialog.ConnectionString();
}

TConnectionStringPrompt SetConnectionStringPrompt(TConnectionStringPrompt prompt) {
    return std::exchange(installed(), std::move(prompt));
}
