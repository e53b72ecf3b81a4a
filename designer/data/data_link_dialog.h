#pragma once
// The connection-string prompt the database editors and the named connections open: it takes a
// connection string and returns the edited one, empty when the user cancelled.
//
// The dialog builds the string for the providers the data layer knows (a SQLite file, a Jet or
// ACE file, an ODBC data source or driver string), takes one of the named connections, or takes
// it as typed; Test opens it.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TComboBox;
class TComponent;
class TEdit;
class TLabel;

std::string PromptConnectionString(const std::string& current, TComponent* owner = nullptr);

// Puts another prompt in the dialog's place (tests, tools); an empty one brings the dialog back.
// Returns the prompt it replaces.
using TConnectionStringPrompt = std::function<std::string(const std::string& current)>;
TConnectionStringPrompt SetConnectionStringPrompt(TConnectionStringPrompt prompt);

// Opens the connection and closes it again: "" when it opened, else the reason it did not.
// A file database that is not there is reported, never created.
std::string TryConnectionString(const std::string& connectionString);
// TryConnectionString with its answer in a message box; true when the connection opened.
bool TestConnectionString(const std::string& connectionString);

// The provider choices of ProviderCB, in list order.
enum TpgwLinkProvider : int { lpSQLite, lpJetFile, lpODBC };

class TpgwDataLinkForm : public TForm {
    LUMETRA_CLASS(TpgwDataLinkForm, TForm)
public:
    explicit TpgwDataLinkForm(TComponent* owner);
    ~TpgwDataLinkForm() override;

    // The string being edited; setting it chooses the provider and source it names.
    std::string ConnectionString() const;
    void SetConnectionString(const std::string& value);

    void NamedChange(TObject* sender);
    void ProviderChange(TObject* sender);
    void SourceChange(TObject* sender);
    void ConnChange(TObject* sender);
    void BrowseBClick(TObject* sender);
    void TestBClick(TObject* sender);

    // The named connections (Connections...): choosing one takes its string. Entry 0 is none.
    TComboBox* NamedCB = nullptr;
    TComboBox* ProviderCB = nullptr;
    TLabel* SourceL = nullptr;
    TEdit* SourceE = nullptr; // the file, or the data source name or ODBC string
    TButton* BrowseB = nullptr;
    TEdit* ConnE = nullptr; // the whole string, also typed directly
    TButton* TestB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    void showParts();
    void showNamed();
    std::vector<std::string> namedStrings_; // behind NamedCB's entries from 1 on
    void rebuild(bool providerChanged);
    bool syncing_ = false;
};
