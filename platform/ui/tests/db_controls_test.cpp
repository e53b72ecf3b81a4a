// The lookup combo box over a real SQLite data set, and the login dialog a connection asks
// through the reporter.

#include "platform/ui/db_controls.h"
#include "platform/ui/data_source_link.h"
#include "platform/ui/db_grid.h"

#include <QComboBox>

#include "platform/core/properties.h"
#include "platform/data/ado.h"
#include "platform/data/data_source.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

class DbLookupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_FALSE(dir.Path().empty());
        conn.SetLoginPrompt(false);
        conn.SetConnectionString("Provider=SQLite;Data Source=" + (dir / "doctors.db"));
        Exec(conn, "create table doctor (id INTEGER, name VARCHAR(20), dept VARCHAR(20))");
        Exec(conn, "insert into doctor values (10, '王医生', 'US'), (20, 'Li', 'CT'), "
                   "(30, 'Zhao', null), (40, '张三', 'US')");
        query = new TADOQuery(&form);
        query->SetConnection(&conn);
        query->SQL().SetText("select * from doctor order by id");
        source = new TDataSource(&form);
        source->SetDataSet(query);
        combo = new TDBLookupComboBox(&form);
        combo->SetParent(&form);
        combo->SetKeyField("id");
        combo->SetListField("name");
        combo->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, combo);
            changes.push_back(combo->Text());
        };
    }

    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int i = 0; i < combo->ItemCount(); ++i)
            items.push_back(combo->ItemText(i));
        return items;
    }
    QComboBox* Widget() const { return static_cast<QComboBox*>(combo->Widget()); }

    TempDir dir;
    TADOConnection conn{nullptr};
    TForm form{nullptr};
    TADOQuery* query = nullptr;
    TDataSource* source = nullptr;
    TDBLookupComboBox* combo = nullptr;
    std::vector<std::string> changes;
};

const std::vector<std::string> kNames{"王医生", "Li", "Zhao", "张三"};

TEST_F(DbLookupTest, ListFollowsTheDataSetWithoutMovingItsRow) {
    query->Open();
    query->SetRecNo(3);
    int scrollsSeen = 0;
    const int link = source->AddDataLink([&](TDataEvent e) {
        if (e == TDataEvent::deScrolled) ++scrollsSeen;
    });
    combo->SetListSource(source);
    EXPECT_EQ(Items(), kNames);
    EXPECT_EQ(Widget()->count(), 4);
    EXPECT_EQ(query->RecNo(), 3);
    EXPECT_EQ(query->FieldByName("name")->AsString(), "Zhao");
    EXPECT_EQ(scrollsSeen, 0); // the walk is hidden from the other links

    query->Close();
    EXPECT_EQ(combo->ItemCount(), 0);
    EXPECT_EQ(Widget()->count(), 0);
    Exec(conn, "delete from doctor where id = 20");
    query->Open();
    EXPECT_EQ(Items(), (std::vector<std::string>{"王医生", "Zhao", "张三"}));

    // A changed row set (a filter) rebuilds the list.
    query->SetFilter("dept = 'US'");
    query->SetFiltered(true);
    EXPECT_EQ(Items(), (std::vector<std::string>{"王医生", "张三"}));
    source->RemoveDataLink(link);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DbLookupTest, AnEditOfTheListedDataSetIsLeftAloneUntilPosted) {
    query->Open();
    combo->SetListSource(source);
    query->Append();
    query->FieldByName("id")->SetAsString("50");
    query->FieldByName("name")->SetAsString("Sun");
    EXPECT_EQ(query->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Items(), kNames);
    query->Post();
    EXPECT_EQ(Items(), (std::vector<std::string>{"王医生", "Li", "Zhao", "张三", "Sun"}));
    EXPECT_EQ(query->FieldByName("name")->AsString(), "Sun");
    query->Edit();
    query->FieldByName("name")->SetAsString("Sun Li");
    query->Cancel();
    EXPECT_EQ(combo->ItemText(4), "Sun");
}

TEST_F(DbLookupTest, FieldNamesChooseWhatIsListed) {
    query->Open();
    combo->SetListSource(source);
    const struct {
        const char* key;
        const char* list;
        std::vector<std::string> items;
    } cases[] = {
        {"id", "name", kNames},
        {"id", "name;dept", kNames}, // the first of several is shown
        {"ID", " NAME ", kNames},    // as the data set finds fields
        {"id", "dept", {"US", "CT", "", "US"}},
        {"id", "", {"10", "20", "30", "40"}}, // no list field: the keys
        {"id", "nosuch", {}},
        {"nosuch", "name", {}},
        {"", "name", {}},
    };
    for (const auto& c : cases) {
        combo->SetKeyField(c.key);
        combo->SetListField(c.list);
        EXPECT_EQ(Items(), c.items) << c.key << " / " << c.list;
        EXPECT_EQ(Widget()->count(), static_cast<int>(c.items.size()));
    }
}

TEST_F(DbLookupTest, KeyValueChoosesTheRowAndTextFollows) {
    query->Open();
    combo->SetListSource(source);
    const struct {
        Variant key;
        Variant expectKey;
        const char* text;
    } cases[] = {
        {Variant(20), Variant(20), "Li"},
        {Variant("40"), Variant(40), "张三"}, // a text key compares as the number it holds
        {Variant(10.0), Variant(10), "王医生"},
        {Variant(99), Variant::Null(), ""},
        {Variant::Null(), Variant::Null(), ""},
        {Variant(), Variant::Null(), ""},
        {Variant("Li"), Variant::Null(), ""},
    };
    for (const auto& c : cases) {
        combo->SetKeyValue(c.key);
        EXPECT_TRUE(VarSameValue(combo->KeyValue(), c.expectKey)) << c.text;
        EXPECT_EQ(combo->Text(), c.text);
        EXPECT_EQ(Widget()->currentText().toStdString(), c.text);
    }
    // Each change of row was told once; a key no row has chooses none, and that is a change too.
    EXPECT_EQ(changes, (std::vector<std::string>{"Li", "张三", "王医生", ""}));
    EXPECT_EQ(query->RecNo(), 1);
}

TEST_F(DbLookupTest, AKeySetBeforeTheRowsComeIsChosenWhenTheyDo) {
    combo->SetListSource(source);
    combo->SetKeyValue(Variant(30));
    EXPECT_TRUE(combo->KeyValue().IsNull());
    query->Open();
    EXPECT_EQ(combo->Text(), "Zhao");
    EXPECT_EQ(Widget()->currentIndex(), 2);
    query->Close();
    EXPECT_TRUE(combo->KeyValue().IsNull());
    EXPECT_EQ(combo->Text(), "");
    query->Open();
    EXPECT_EQ(combo->Text(), "Zhao");
}

TEST_F(DbLookupTest, TheUsersChoiceSetsTheKeyAndIsToldOnce) {
    query->Open();
    combo->SetListSource(source);
    combo->SetKeyValue(Variant(20));
    changes.clear();
    int closeUps = 0;
    combo->OnCloseUp = [&](TObject*) { ++closeUps; };
    form.Show();

    PressKey(*combo, VK_DOWN);
    EXPECT_TRUE(VarSameValue(combo->KeyValue(), Variant(30)));
    EXPECT_EQ(combo->Text(), "Zhao");
    EXPECT_EQ(changes, (std::vector<std::string>{"Zhao"}));

    // Picking from the list; picking the chosen row again is no change.
    Widget()->setCurrentIndex(3);
    emit Widget()->activated(3);
    emit Widget()->activated(3);
    EXPECT_TRUE(VarSameValue(combo->KeyValue(), Variant(40)));
    EXPECT_EQ(changes, (std::vector<std::string>{"Zhao", "张三"}));
    EXPECT_EQ(query->RecNo(), 1); // choosing never moves the list's data set

    Widget()->showPopup();
    Widget()->hidePopup();
    EXPECT_EQ(closeUps, 1);

    // A handler that raises reaches the application's handler, not the toolkit.
    std::string reported;
    Application()->OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    combo->OnChange = [](TObject*) { throw Exception("no such doctor"); };
    PressKey(*combo, VK_UP);
    EXPECT_EQ(reported, "no such doctor");
    EXPECT_EQ(combo->Text(), "Zhao");
}

TEST_F(DbLookupTest, FreeingTheSourceOrTheDataSetWhileLinkedIsSafe) {
    query->Open();
    combo->SetListSource(source);
    combo->SetKeyValue(Variant(10));
    delete query;
    EXPECT_EQ(combo->ItemCount(), 0);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(combo->ListSource(), source);

    delete source;
    EXPECT_EQ(combo->ListSource(), nullptr);
    EXPECT_EQ(combo->ItemCount(), 0);

    // The other way round: a combo freed first leaves no link behind.
    auto* other = new TADOQuery(&form);
    other->SetConnection(&conn);
    other->SQL().SetText("select * from doctor");
    auto* otherSource = new TDataSource(&form);
    otherSource->SetDataSet(other);
    auto* second = new TDBLookupComboBox(&form);
    second->SetKeyField("id");
    second->SetListSource(otherSource);
    delete second;
    other->Open();
    other->Close();
}

// A grid reads the rows it paints by visiting them: no scroll for the data set's handlers, which
// hear only the row the user chooses.
TEST_F(DbLookupTest, AGridPaintingRowsIsNoScrollButAChosenRowIs) {
    auto* grid = new TDBGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 200);
    grid->SetDataLink(MakeDataSourceLink(source));
    query->Open();
    ASSERT_TRUE(query->Locate("id", Variant(30), 0));
    std::vector<int> scrolled;
    int before = 0;
    query->BeforeScroll = [&](TDataSet*) { ++before; };
    query->AfterScroll = [&](TDataSet* ds) { scrolled.push_back(ds->FieldByName("id")->AsInteger()); };
    form.Show();
    (void)grid->GrabImage();
    EXPECT_EQ(grid->CellText(0, 1), "王医生");
    EXPECT_EQ(grid->CellText(3, 1), "张三");
    EXPECT_EQ(before, 0);
    EXPECT_TRUE(scrolled.empty());
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 30);
    grid->SetCurrentRow(1);
    EXPECT_EQ(scrolled, std::vector<int>{20});
    EXPECT_EQ(before, 1);
}

TEST_F(DbLookupTest, PublishesItsProperties) {
    for (const char* name : {"KeyField", "ListField", "ListSource", "OnChange", "OnCloseUp",
                             "OnClick", "OnMouseDown", "TabStop", "Font"})
        EXPECT_NE(GetPropInfo(*combo, name), nullptr) << name;
    SetPropText(*combo, "ListField", "dept");
    SetObjectProp(*combo, *GetPropInfo(*combo, "ListSource"), source);
    query->Open();
    EXPECT_EQ(combo->ItemText(1), "CT");
    EXPECT_GT(combo->Width(), 0);
    EXPECT_GT(combo->Height(), 0);
}

// ---- the login dialog

class LoginTest : public UiTest {
protected:
    std::string Database() const { return "Provider=SQLite;Data Source=" + (dir / "exams.db"); }
    TempDir dir;
};

TEST_F(LoginTest, LoginDialogAnswersFromTheReporter) {
    reporter->QueueLoginAnswer({true, "doctor", "s3cret"});
    reporter->QueueLoginAnswer({false, "ignored", "ignored"});
    std::string user = "admin", password = "old";
    EXPECT_TRUE(LoginDialog("exams", user, password));
    EXPECT_EQ(user, "doctor");
    EXPECT_EQ(password, "s3cret");
    EXPECT_FALSE(LoginDialog("exams", user, password)); // cancelled
    EXPECT_FALSE(LoginDialog("exams", user, password)); // nothing queued: cancelled
    EXPECT_EQ(user, "doctor");
    EXPECT_EQ(password, "s3cret");
    ASSERT_EQ(reporter->Logins.size(), 3u);
    EXPECT_EQ(reporter->Logins[0].DatabaseName, "exams");
    EXPECT_EQ(reporter->Logins[0].UserName, "admin");
    EXPECT_EQ(reporter->Logins[0].Password, ""); // never prefilled
    EXPECT_EQ(reporter->Logins[1].UserName, "doctor");

    // The toolkit's own dialog cannot be shown without a display: it cancels.
    TScopedReporter toolkit(nullptr);
    EXPECT_FALSE(LoginDialog("exams", user, password));
}

TEST_F(LoginTest, AConnectionThatPromptsAsksOnceThroughTheDialog) {
    TADOConnection conn(nullptr);
    conn.SetName("ExamDb");
    conn.SetConnectionString(Database() + ";User ID=doctor");
    reporter->QueueLoginAnswer({true, "chief", "pw;1"});
    conn.Open();
    EXPECT_TRUE(conn.Connected());
    conn.Execute("create table t (a INTEGER)");
    ASSERT_EQ(reporter->Logins.size(), 1u);
    EXPECT_EQ(reporter->Logins[0].DatabaseName, "ExamDb");
    EXPECT_EQ(reporter->Logins[0].UserName, "doctor");
    conn.Close();

    // OnLogin takes the dialog's place; without LoginPrompt nothing is asked.
    bool heard = false;
    conn.OnLogin = [&](TObject*, std::string& user, std::string&) {
        heard = true;
        EXPECT_EQ(user, "doctor");
    };
    conn.Open();
    conn.Close();
    conn.OnLogin = nullptr;
    conn.SetLoginPrompt(false);
    conn.Open();
    conn.Close();
    EXPECT_TRUE(heard);
    EXPECT_EQ(reporter->Logins.size(), 1u);
}

TEST_F(LoginTest, ACancelledLoginRaisesAndStaysDisconnected) {
    TADOConnection conn(nullptr);
    conn.SetConnectionString(Database());
    bool connecting = false, connected = false;
    conn.BeforeConnect = [&](TObject*) { connecting = true; };
    conn.AfterConnect = [&](TObject*) { connected = true; };
    reporter->QueueLoginAnswer({false, "", ""});
    EXPECT_THROW(conn.Open(), EDatabaseError);
    EXPECT_FALSE(conn.Connected());
    EXPECT_TRUE(connecting);
    EXPECT_FALSE(connected);
    ASSERT_EQ(reporter->Logins.size(), 1u);
    EXPECT_EQ(reporter->Logins[0].UserName, "");
    EXPECT_EQ(reporter->Logins[0].DatabaseName, Database());
    EXPECT_EQ(dir.EntryCount(), 0u) << "nothing was opened";
}

} // namespace
