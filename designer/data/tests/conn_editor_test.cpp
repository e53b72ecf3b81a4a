// Named connections: the list dialog rewrites the store on Close (each scope at once, what it
// cannot store reported and kept), and the connection-string dialog with its Test.

#include "designer/data/conn_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "designer/data/data_link_dialog.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/tests/modal_answer.h"
#include "platform/core/files.h"
#include "platform/core/safe_file.h"
#include "platform/core/settings_store.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "platform/ui/list_view.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tests/ui_test_support.h"
#include "report/module_startup.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

constexpr const char* kKey = "\\Software\\Quillmark\\Connections";

// The store as "System Name=string" lines, machine first.
std::vector<std::string> Stored() {
    std::vector<std::string> out;
    for (const TpgwNamedConnection& c : ReadNamedConnections())
        out.push_back(std::string(c.System ? "System " : "User ") + c.Name + "=" +
                      c.ConnectionString);
    return out;
}

void Put(HKEY root, const std::string& name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(name, value);
}

void Select(TpgwConnEditorForm& f, const std::string& name) {
    for (int i = 0; i < f.ConnLV->Items().Count(); ++i)
        if (f.ConnLV->Items().Item(i)->Caption() == name) f.ConnLV->SetItemIndex(i);
}

// The connection dialog, answered with OK after act.
void AnswerItem(std::function<void(TpgwConnectionItemEdit&)> act) {
    AnswerModal<TpgwConnectionItemEdit>(std::move(act), mrOk);
}

auto Fill(std::string name, std::string conn, bool system) {
    return [=](TpgwConnectionItemEdit& d) {
        d.NameE->SetText(name);
        d.ConnE->SetText(conn);
        (system ? d.SystemRB : d.UserRB)->SetChecked(true);
    };
}

class NamedConnections : public UiTest {
protected:
    // Both folders fresh for each case.
    struct Stores {
        TempDir user, machine;
        ScopedEnv userEnv{"LUMETRA_CONFIG_DIR", user / "config"};
        ScopedEnv machineEnv{"LUMETRA_SYSTEM_CONFIG_DIR", machine.Path()};
    };

    // Runs the list on the report: act inside, then closed with result.
    void RunList(std::function<void(TpgwConnEditorForm&)> act, TModalResult result = mrOk) {
        AnswerModal<TpgwConnEditorForm>(
            [this, act](TpgwConnEditorForm& f) {
                EXPECT_EQ(f.Report(), &report);
                act(f);
            },
            result);
        EditNamedConnections(report);
    }

    TpgwReport report{nullptr};
};

TEST_F(NamedConnections, CloseRewritesTheStoreFromTheList) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void(TpgwConnEditorForm&)> act;
        TModalResult result;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a renamed connection replaces the old one",
         [] { Put(HKEY_CURRENT_USER, "Old", "a"); },
         [](TpgwConnEditorForm& f) {
             Select(f, "Old");
             AnswerItem(Fill("New", "a", false));
             f.EditBClick(nullptr);
         },
         mrOk,
         {"User New=a"}},
        {"System to User moves it between the roots",
         [] { Put(HKEY_LOCAL_MACHINE, "Main", "m"); },
         [](TpgwConnEditorForm& f) {
             Select(f, "Main");
             AnswerItem(Fill("Main", "m", false));
             f.EditBClick(nullptr);
         },
         mrOk,
         {"User Main=m"}},
        {"of two equal names the last wins",
         [] {},
         [](TpgwConnEditorForm& f) {
             AnswerItem(Fill("Dup", "a", true));
             f.NewBClick(nullptr);
             AnswerItem(Fill("Dup", "b", true));
             f.NewBClick(nullptr);
             EXPECT_EQ(f.ConnLV->ItemIndex(), 1); // the new row is selected
         },
         mrOk,
         {"System Dup=b"}},
        {"editing a user connection keeps it the user's",
         [] { Put(HKEY_CURRENT_USER, "Mine", "u"); },
         [](TpgwConnEditorForm& f) {
             Select(f, "Mine");
             AnswerItem([](TpgwConnectionItemEdit& d) {
                 EXPECT_TRUE(d.UserRB->Checked());
                 d.ConnE->SetText("v");
             });
             f.EditBClick(nullptr);
         },
         mrOk,
         {"User Mine=v"}},
        {"Delete asks: No keeps the row, Yes removes it",
         [] {
             Put(HKEY_CURRENT_USER, "A", "1");
             Put(HKEY_CURRENT_USER, "B", "2");
         },
         [this](TpgwConnEditorForm& f) {
             reporter->QueueAnswer(mrNo);
             reporter->QueueAnswer(mrYes);
             Select(f, "A");
             f.DeleteBClick(nullptr);
             Select(f, "B");
             f.DeleteBClick(nullptr);
             ASSERT_EQ(reporter->Boxes.size(), 2u);
             EXPECT_EQ(reporter->Boxes[0].Text, "Delete connection A?");
         },
         mrOk,
         {"User A=1"}},
        {"backslashes and a final blank are kept",
         [] {},
         [](TpgwConnEditorForm& f) {
             AnswerItem(Fill("Arch", "Data Source=C:\\db\\a.mdb ", false));
             f.NewBClick(nullptr);
         },
         mrOk,
         {"User Arch=Data Source=C:\\db\\a.mdb "}},
        {"the close box leaves the store",
         [] { Put(HKEY_CURRENT_USER, "A", "1"); },
         [this](TpgwConnEditorForm& f) {
             reporter->QueueAnswer(mrYes);
             Select(f, "A");
             f.DeleteBClick(nullptr);
             EXPECT_EQ(f.ConnLV->Items().Count(), 0);
         },
         mrCancel,
         {"User A=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stores stores;
        reporter->Boxes.clear();
        c.setup();
        RunList(c.act, c.result);
        EXPECT_EQ(Stored(), c.expected);
    }
}

TEST_F(NamedConnections, ListShowsBothRootsWithTheirKinds) {
    Stores stores;
    TempDir::WriteAll(stores.machine / "registry.ini",
                      "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Connections]\n"
                      "Archive=Provider=SQLite;Data Source=/srv/a.db\n"
                      "Timeout=dword:30\n");
    Put(HKEY_CURRENT_USER, "Archive", "mine");
    RunList(
        [](TpgwConnEditorForm& f) {
            std::vector<std::string> rows;
            for (int i = 0; i < f.ConnLV->Items().Count(); ++i) {
                TListItem* row = f.ConnLV->Items().Item(i);
                rows.push_back(row->Caption() + "|" + row->SubItems().Strings(0) + "|" +
                               row->SubItems().Strings(1) + "|" + row->SubItems().Strings(2));
            }
            EXPECT_EQ(rows, (std::vector<std::string>{
                                "Archive|System|ADO Database|Provider=SQLite;Data Source=/srv/a.db",
                                "Archive|User|ADO Database|mine"}));
        },
        mrOk);
    // Nothing changed: nothing to report, and the value that is no connection stays.
    EXPECT_TRUE(reporter->Boxes.empty());
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadInteger("Timeout"), 30);
}

TEST_F(NamedConnections, AScopeThatCannotBeWrittenIsReportedAndKept) {
    Stores stores;
    const std::string machineFile = stores.machine / "registry.ini";
    TempDir::WriteAll(machineFile, "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Connections]\n"
                                   "Archive=Provider=SQLite;Data Source=/srv/a.db\n");
    Put(HKEY_LOCAL_MACHINE, "Local", "l");
    Put(HKEY_CURRENT_USER, "Mine", "m");
    const std::vector<std::string> before = Stored();
    auto deleteMineAndAdd = [this](TpgwConnEditorForm& f) {
        reporter->QueueAnswer(mrYes);
        Select(f, "Mine");
        f.DeleteBClick(nullptr);
        AnswerItem(Fill("Added", "x", true));
        f.NewBClick(nullptr);
    };

    // A store that refuses the write: both scopes said, neither changed.
    SetSafeFileFailureForTesting(ENOSPC);
    RunList(deleteMineAndAdd);
    SetSafeFileFailureForTesting(0);
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    const TMessageBoxRequest& box = reporter->Boxes[1];
    EXPECT_EQ(box.Icon, mtWarning);
    EXPECT_NE(box.Text.find("The system connections could not be stored"), std::string::npos);
    EXPECT_NE(box.Text.find("The user connections could not be stored"), std::string::npos);
    EXPECT_EQ(Stored(), before);

    // The machine folder is never written: its connection cannot go, and says so.
    reporter->Boxes.clear();
    RunList([this](TpgwConnEditorForm& f) {
        reporter->QueueAnswer(mrYes);
        Select(f, "Archive");
        f.DeleteBClick(nullptr);
    });
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    EXPECT_NE(reporter->Boxes[1].Text.find("\"Archive\" is installed for the whole machine"),
              std::string::npos);
    EXPECT_EQ(Stored(), before);

    // Kept unchanged, the machine's connection is not copied: a later change shows through.
    RunList([](TpgwConnEditorForm&) {});
    TempDir::WriteAll(machineFile, "[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Connections]\n"
                                   "Archive=Provider=SQLite;Data Source=/srv/b.db\n");
    const std::vector<std::string> after = Stored();
    EXPECT_NE(std::find(after.begin(), after.end(),
                        "System Archive=Provider=SQLite;Data Source=/srv/b.db"),
              after.end());

    // A name the store cannot hold keeps its whole scope as it was.
    reporter->Boxes.clear();
    RunList([](TpgwConnEditorForm& f) {
        Select(f, "Mine");
        TListItem* row = f.ConnLV->Selected();
        ASSERT_NE(row, nullptr);
        row->SetCaption("a=b");
    });
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("The user connections were not stored"),
              std::string::npos);
    EXPECT_EQ(Stored().back(), "User Mine=m");
}

TEST_F(NamedConnections, TheConnectionDialogRefusesANameTheStoreCannotHold) {
    for (const std::string bad : {"", "a=b", " lead", "@", "[x"})
        EXPECT_FALSE(IsStorableConnectionName(bad)) << bad;
    EXPECT_TRUE(IsStorableConnectionName("Archive 2"));

    TpgwConnectionItemEdit dialog(nullptr);
    dialog.SetModalResult(mrOk);
    bool canClose = true;
    dialog.FormCloseQuery(&dialog, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(reporter->Boxes.size(), 1u);
    dialog.NameE->SetText("Archive");
    canClose = true;
    dialog.FormCloseQuery(&dialog, canClose);
    EXPECT_TRUE(canClose);
}

TEST_F(NamedConnections, TheEllipsisEditsTheStringAndCancelKeepsIt) {
    std::vector<std::string> asked;
    std::string answer = "Provider=SQLite;Data Source=/b.db";
    const TConnectionStringPrompt saved = SetConnectionStringPrompt([&](const std::string& s) {
        asked.push_back(s);
        return answer;
    });
    TpgwConnectionItemEdit dialog(nullptr);
    dialog.ConnE->SetText("Provider=SQLite;Data Source=/a.db");
    dialog.ConnBClick(nullptr);
    EXPECT_EQ(dialog.ConnE->Text(), "Provider=SQLite;Data Source=/b.db");
    answer.clear(); // cancelled
    dialog.ConnBClick(nullptr);
    EXPECT_EQ(dialog.ConnE->Text(), "Provider=SQLite;Data Source=/b.db");
    EXPECT_EQ(asked, (std::vector<std::string>{"Provider=SQLite;Data Source=/a.db",
                                               "Provider=SQLite;Data Source=/b.db"}));
    SetConnectionStringPrompt(saved);
}

// A host that edits connection strings itself is asked in place of the built-in dialog, also
// from the list's New and Edit.
TEST_F(NamedConnections, TheReportsConnectionEditorTakesTheEllipsis) {
    Stores stores;
    Put(HKEY_CURRENT_USER, "Exams", "Provider=SQLite;Data Source=/a.db");
    int prompted = 0;
    const TConnectionStringPrompt saved = SetConnectionStringPrompt([&](const std::string&) {
        ++prompted;
        return std::string("Provider=SQLite;Data Source=/wrong.db");
    });
    std::vector<std::string> asked;
    report.OnEditConnection = [&](const std::string& s) {
        asked.push_back(s);
        return s + ";Mode=Read";
    };
    RunList([](TpgwConnEditorForm& f) {
        Select(f, "Exams");
        AnswerItem([](TpgwConnectionItemEdit& d) { d.ConnBClick(nullptr); });
        f.EditBClick(nullptr);
        AnswerItem([](TpgwConnectionItemEdit& d) {
            d.NameE->SetText("Fresh");
            d.ConnBClick(nullptr);
        });
        f.NewBClick(nullptr);
    });
    EXPECT_EQ(prompted, 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"Provider=SQLite;Data Source=/a.db", ""}));
    EXPECT_EQ(Stored(),
              (std::vector<std::string>{"System Fresh=;Mode=Read",
                                        "User Exams=Provider=SQLite;Data Source=/a.db;Mode=Read"}));
    SetConnectionStringPrompt(saved);
}

TEST_F(NamedConnections, StartingTheModulesGivesTheDesignerItsConnectionsCommand) {
    const TpgwConnectionsEditor saved = ConnectionsEditorHook();
    ConnectionsEditorHook() = {};
    RegisterConnectionEditors();
    StartModules();
    const auto& started = StartedModules();
    EXPECT_NE(std::find(started.begin(), started.end(), "pgwConnEditor"), started.end());
    EXPECT_NE(std::find(started.begin(), started.end(), "pgwConnItemEdit"), started.end());
    ASSERT_TRUE(ConnectionsEditorHook());
    AnswerModal<TpgwConnEditorForm>(
        [this](TpgwConnEditorForm& f) { EXPECT_EQ(f.Report(), &report); }, mrCancel);
    ConnectionsEditorHook()(report, nullptr);
    StopModules();
    ConnectionsEditorHook() = saved;
}

// ---- the connection-string dialog ---------------------------------------------------------------

TEST_F(NamedConnections, TheDialogReadsAndBuildsEachProvidersString) {
    struct Case {
        std::string in;
        int provider;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"Provider=SQLite;Data Source=/d/a.db", lpSQLite, "/d/a.db"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb", lpJetFile, "C:\\x.mdb"},
        {"DSN=archive;UID=me", lpODBC, "DSN=archive;UID=me"},
        {"Provider=MSDASQL;Data Source=archive", lpODBC, "archive"},
        {"Provider=Other;Data Source=x", -1, ""},
        {"", lpSQLite, ""},
    };
    TpgwDataLinkForm form(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        form.SetConnectionString(c.in);
        EXPECT_EQ(form.ProviderCB->ItemIndex(), c.provider);
        EXPECT_EQ(form.SourceE->Text(), c.source);
        EXPECT_EQ(form.ConnectionString(), c.in); // showing changes nothing
    }

    // A new file keeps the other pairs; another provider starts afresh.
    form.SetConnectionString(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a.mdb;Jet OLEDB:Database Password=pw");
    form.SourceE->SetText("/b.mdb");
    EXPECT_EQ(form.ConnectionString(),
              "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/b.mdb;Jet OLEDB:Database Password=pw");
    form.ProviderCB->SetItemIndex(lpODBC);
    form.ProviderChange(nullptr);
    form.SourceE->SetText("archive");
    EXPECT_EQ(form.ConnectionString(), "Provider=MSDASQL;Data Source=archive");
    form.SourceE->SetText("Driver={PostgreSQL};Server=db");
    EXPECT_EQ(form.ConnectionString(), "Provider=MSDASQL;Driver={PostgreSQL};Server=db");
    // Typing the whole string shows its parts.
    form.ConnE->SetText("Provider=SQLite;Data Source=/c.db");
    EXPECT_EQ(form.ProviderCB->ItemIndex(), lpSQLite);
    EXPECT_EQ(form.SourceE->Text(), "/c.db");
}

TEST_F(NamedConnections, TestOpensTheConnectionOrSaysWhyNot) {
    // The answers are the designer's texts.
    RegisterDesignerModule();
    TempDir dir;
    const std::string good = "Provider=SQLite;Data Source=" + (dir / "exams.db");
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(good);
        c.Execute("create table patient (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    }
    struct Case {
        std::string conn;
        TMsgDlgType icon;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {good, mtInformation, GetResources().GetText("dbConnOpened")},
        {"Provider=SQLite;Data Source=" + (dir / "missing.db"), mtError, "missing.db"},
        {"Provider=SQLite;Data Source=" + (dir / "no/such.db"), mtError, "no/such.db"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\\a.mdb", mtError, "D:\\a.mdb"},
        {"Provider=Nowhere", mtError, "Nowhere"},
    };
    TpgwDataLinkForm form(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conn);
        reporter->Boxes.clear();
        form.SetConnectionString(c.conn);
        form.TestBClick(nullptr);
        ASSERT_EQ(reporter->Boxes.size(), 1u);
        EXPECT_EQ(reporter->Boxes[0].Icon, c.icon);
        EXPECT_NE(reporter->Boxes[0].Text.find(c.fragment), std::string::npos)
            << reporter->Boxes[0].Text;
    }
    EXPECT_FALSE(FileExists(dir / "missing.db")); // the test made no database

    // The list's Test tries the selected connection.
    Stores stores;
    Put(HKEY_CURRENT_USER, "Exams", good);
    reporter->Boxes.clear();
    RunList([](TpgwConnEditorForm& f) {
        Select(f, "Exams");
        f.TestBClick(nullptr);
    });
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Icon, mtInformation);
}

TEST_F(NamedConnections, PromptGivesTheStringOnOkAndNothingOnCancel) {
    AnswerModal<TpgwDataLinkForm>(
        [](TpgwDataLinkForm& f) {
            EXPECT_EQ(f.SourceE->Text(), "/a.db");
            f.SourceE->SetText("/b.db");
        },
        mrOk);
    EXPECT_EQ(PromptConnectionString("Provider=SQLite;Data Source=/a.db"),
              "Provider=SQLite;Data Source=/b.db");
    AnswerModal<TpgwDataLinkForm>([](TpgwDataLinkForm& f) { f.SourceE->SetText("/c.db"); },
                                  mrCancel);
    EXPECT_EQ(PromptConnectionString("Provider=SQLite;Data Source=/a.db"), "");
}

} // namespace
