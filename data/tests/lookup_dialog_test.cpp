// A dialog page with a lookup combo box over a query of the template's own database, shown
// offscreen: activating the window opens the query and fills the list with the list field; a
// script's KeyValue chooses a row, and the grabbed window shows its text.

#include <gtest/gtest.h>

#include <string>

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "data/data_module.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/string_list.h"
#include "testing/temp_dir.h"
#include "platform/data/ado.h"
#include "platform/ui/application.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "report/dialog_page.h"
#include "report/small_windows.h"
#include "script/script.h"

namespace {

// Pixels of the rectangle darker than mid-grey (text, not face or frame).
int DarkPixels(const TRasterImage& image, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.Height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.Width); ++x) {
            const std::uint32_t p = image.At(x, y);
            const int sum = static_cast<int>((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff));
            if (sum < 3 * 100) ++n;
        }
    return n;
}

class LookupDialogTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        RegisterDataModule();
        EngineFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite() { StopModules(); }
    TempDir dir;
};

TEST_F(LookupDialogTest, ActivationFillsTheListAndAScriptChoosesByKey) {
    const std::string file = dir / "doctors.db";
    {
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString("Provider=SQLite;Data Source=" + file);
        c.Execute("create table doctor (id INTEGER PRIMARY KEY, name VARCHAR(20))");
        c.Execute("insert into doctor values (1, 'Wang'), (2, 'Li'), (3, 'Zhao')");
    }
    auto* data = new TpgwDataPage(report.get());
    data->SetName("Data");
    auto* db = new TpgwADODatabase(report.get());
    db->SetName("Db");
    db->SetParent(data);
    db->SetLoginPrompt(false);
    db->SetDatabaseName("Provider=SQLite;Data Source=" + file);
    auto* query = new TpgwADOQuery(report.get());
    query->SetName("Doctors");
    query->SetParent(data);
    query->SetUserName("Doctors");
    query->SetDatabase(db);
    TStringList sql;
    sql.SetText("select id, name from doctor order by id");
    query->SetSQL(&sql);

    auto* dialog = new TpgwDialogPage(report.get());
    dialog->SetName("Ask");
    dialog->SetClientWidth(240);
    dialog->SetClientHeight(80);
    auto* lookup = new TpgwDBLookupComboBox(report.get());
    lookup->SetName("LookupBox");
    lookup->SetParent(dialog);
    lookup->SetBounds(10, 10, 145, 21);
    lookup->SetDataSetName("Doctors");
    lookup->SetKeyField("id");
    lookup->SetListField("name");
    lookup->SetAutoOpenDataSet(true);

    report->ScriptText()->SetText("procedure Pick;\r\nbegin\r\n  LookupBox.KeyValue := 2;\r\n"
                                  "end;\r\nbegin\r\nend.");
    report->EngineOptions()->SetDestroyForms(false);
    ASSERT_TRUE(report->SetUpScript()) << report->Errors().Text();
    lookup->PrepareForRun();

    TDBLookupComboBox& box = lookup->LookupControl();
    TRasterImage before, after;
    bool openBeforeActivation = true;
    Application()->QueueCall([&] {
        openBeforeActivation = query->Query().Active();
        dialog->Form()->Activated(true);
        before = dialog->Form()->GrabImage();
        report->Script()->CallFunction("Pick", Variant());
        after = dialog->Form()->GrabImage();
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);

    EXPECT_FALSE(openBeforeActivation);
    EXPECT_TRUE(query->Query().Active());
    ASSERT_EQ(box.ItemCount(), 3);
    EXPECT_EQ(box.ItemText(0), "Wang");
    EXPECT_EQ(box.ItemText(1), "Li");
    EXPECT_EQ(lookup->KeyValue().AsInteger(), 2);
    EXPECT_EQ(lookup->Text(), "Li");

    // The chosen name is drawn in the box; before the choice the box is empty.
    SaveImageAsPng(after, dir / "lookup.png");
    ASSERT_GT(after.Width, 0);
    const int l = 12, t = 12, r = 10 + 145 - 24, b = 10 + 21 - 2;
    EXPECT_EQ(DarkPixels(before, l, t, r, b), 0);
    EXPECT_GT(DarkPixels(after, l, t, r, b), 10);
}

} // namespace
