#include "designer/data/data_link_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "designer/data/conn_editor.h"
#include "report/resources.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

// A prompt put in the dialog's place answers; putting the old one back restores it.
TEST(ConnectionStringPrompt, AnInstalledPromptAnswersAndTheOldOneComesBack) {
    const TConnectionStringPrompt saved =
        SetConnectionStringPrompt([](const std::string& s) { return s + ";Extra=1"; });
    EXPECT_EQ(PromptConnectionString("Provider=SQLite"), "Provider=SQLite;Extra=1");
    SetConnectionStringPrompt(saved);
}

// The connections named under Connections... are offered: choosing one takes its string, with
// its provider and file shown; a string edited away from it no longer names it.
TEST(DataLinkDialog, OffersTheNamedConnections) {
    Application();
    TempDir dir;
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    const std::string exams = "Provider=SQLite;Data Source=" + (dir / "exams.db");
    ASSERT_TRUE(
        WriteNamedConnections({{"Exams", exams, false}, {"Old", "DSN=old", false}}).empty());
    TpgwDataLinkForm form(nullptr);
    ASSERT_TRUE(form.NamedCB->Enabled());
    EXPECT_EQ(form.NamedCB->Items().IndexOf("Exams  " + GetResources().GetText("dbLinkUser")), 1);
    EXPECT_EQ(form.NamedCB->ItemIndex(), 0);

    form.NamedCB->SetItemIndex(1);
    form.NamedChange(form.NamedCB);
    EXPECT_EQ(form.ConnectionString(), exams);
    EXPECT_EQ(form.ProviderCB->ItemIndex(), lpSQLite);
    EXPECT_EQ(form.SourceE->Text(), dir / "exams.db");

    form.SourceE->SetText(dir / "other.db");
    EXPECT_EQ(form.NamedCB->ItemIndex(), 0);
    // Opened on a named connection's string, the dialog shows that name.
    TpgwDataLinkForm again(nullptr);
    again.SetConnectionString("DSN=old");
    EXPECT_EQ(again.NamedCB->ItemIndex(), 2);
}

// Without named connections there is nothing to choose.
TEST(DataLinkDialog, WithoutNamedConnectionsTheListIsOff) {
    Application();
    TempDir dir;
    ScopedEnv config{"LUMETRA_CONFIG_DIR", dir.Path()};
    TpgwDataLinkForm form(nullptr);
    EXPECT_FALSE(form.NamedCB->Enabled());
    EXPECT_EQ(form.NamedCB->Items().Count(), 1);
}
