#pragma once
// Named database connections: a report may name its connection instead of holding the string.
// The names live in the settings store under "\Software\Quillmark\Connections", one string
// value per connection: the machine's ("System", read from the machine folder, which this
// program never writes, and the user's own overrides of it) and the user's ("User"). The list
// dialog edits them all and rewrites the store when it closes with OK.

#include <string>
#include <vector>

#include "platform/ui/form.h"

class TButton;
class TEdit;
class TListItem;
class TListView;
class TRadioButton;
class TpgwReport;

struct TpgwNamedConnection {
    std::string Name;
    std::string ConnectionString;
    bool System = true;
};

// The stored connections: the machine's first, then the user's, each in the store's order. A
// name may be in both.
std::vector<TpgwNamedConnection> ReadNamedConnections();

// Rewrites both scopes with the connections given, in their order (of two equal names in a
// scope the later wins). Each scope is replaced in one atomic write; a scope that cannot be
// written, or that holds a name the store cannot keep, stays as it was. Returns what could not
// be done, one message each: such a scope, and machine-wide connections that cannot be removed
// because they come from the machine folder. Values of the key that are not text (no
// connections) stay.
std::vector<std::string> WriteNamedConnections(const std::vector<TpgwNamedConnection>& list);

// True when the store can hold name as a value name of its own.
bool IsStorableConnectionName(const std::string& name);

// One connection: its name, string and scope.
class TpgwConnectionItemEdit : public TForm {
    LUMETRA_CLASS(TpgwConnectionItemEdit, TForm)
public:
    explicit TpgwConnectionItemEdit(TComponent* owner);
    ~TpgwConnectionItemEdit() override;

    TpgwReport* Report() const { return report_; }
    void SetReport(TpgwReport* value) { report_ = value; }

    // The report's OnEditConnection gives ConnE its new string when the host assigned one;
    // otherwise the connection-string dialog opens on ConnE, and Cancel there leaves it.
    void ConnBClick(TObject* sender);
    // OK with a name the store cannot keep says so and keeps the dialog open.
    void FormCloseQuery(TObject* sender, bool& canClose);

    TEdit* NameE = nullptr;
    TEdit* ConnE = nullptr;
    TButton* ConnB = nullptr;
    TRadioButton* SystemRB = nullptr;
    TRadioButton* UserRB = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    TpgwReport* report_ = nullptr;
};

// The list of every named connection with New, Edit, Delete and Test.
class TpgwConnEditorForm : public TForm {
    LUMETRA_CLASS(TpgwConnEditorForm, TForm)
public:
    explicit TpgwConnEditorForm(TComponent* owner);
    ~TpgwConnEditorForm() override;

    TpgwReport* Report() const { return report_; }
    void SetReport(TpgwReport* value) { report_ = value; }

    // Loads the rows from the store.
    void FormShow(TObject* sender);
    // With OK rewrites the store from the rows and reports what it could not store.
    void FormHide(TObject* sender);
    void NewBClick(TObject* sender);
    void EditBClick(TObject* sender);
    void DeleteBClick(TObject* sender);
    // Opens the selected connection and says whether it worked.
    void TestBClick(TObject* sender);

    // The rows as connections, in list order (only ADO rows).
    std::vector<TpgwNamedConnection> Connections() const;

    TListView* ConnLV = nullptr;
    TButton* NewB = nullptr;
    TButton* EditB = nullptr;
    TButton* DeleteB = nullptr;
    TButton* TestB = nullptr;
    TButton* CloseB = nullptr;

private:
    TListItem* addRow(const TpgwNamedConnection& c);
    static void fillRow(TListItem& row, const TpgwNamedConnection& c);
    TpgwReport* report_ = nullptr;
    bool shown_ = false;
};

// Runs the list on report (the designer's Connections... command).
void EditNamedConnections(TpgwReport& report, TComponent* owner = nullptr);

// Enters the modules "pgwConnEditor" and "pgwConnItemEdit"; starting them gives the designer
// its Connections... command.
void RegisterConnectionEditors();
