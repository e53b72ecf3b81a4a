// The model saved inside its SQL: store, load, refusal of edited SQL, bad models, the core's
// texts and the dialog.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/query_codec.h"
#include "data/tests/query_builder_fixture.h"
#include "platform/core/files.h"
#include "platform/core/string_list.h"
#include "testing/temp_dir.h"
#include "platform/core/text.h"
#include "platform/ui/message_reporter.h"

namespace {

const char* const kChanged = "The file was changed. The Model can not be loaded.";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Points the temporary folder at a private one for the test's length.
class TScopedTempFolder {
public:
    TScopedTempFolder() {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", dir_.Path().c_str(), 1);
    }
    ~TScopedTempFolder() {
        if (old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_.c_str(), 1);
    }
    std::size_t EntryCount() const { return dir_.EntryCount(); }

private:
    TempDir dir_;
    std::string old_;
};

class QueryStoreTest : public QueryModelTest {
public:
    void SetUp() override {
        QueryModelTest::SetUp();
        auto recorder = std::make_unique<TRecordingReporter>();
        reporter = recorder.get();
        scopedReporter = std::make_unique<TScopedReporter>(std::move(recorder));
    }
    void TearDown() override {
        scopedReporter.reset();
        QueryModelTest::TearDown();
    }

    // Three panels, two of one table, two kinds of link and lines with every setting.
    void BuildSample() {
        TwynTable& c = Add("Customers");
        c.SetLeft(40);
        c.SetTop(12);
        TwynTable& o = area.AddTable(200, 30, "Orders");
        TwynTable& o1 = area.AddTable(380, 60, "Orders");
        o1.SetHeight(90);
        o1.SetWidth(175);
        Link(c, "CustID", o, "CustID").SetJoinType(1);
        Link(o1, "OrderID", o, "OrderID").SetJoinOperator(3);
        Tick(c, "Name").Group = 1;
        TGridColumn& total = Tick(o, "Total");
        total.Function = 5;
        total.Where = "IN (1, 2, 3)";
        total.Sort = 2;
        TGridColumn& date = Tick(o1, "Order Date");
        date.Visible = false;
        date.Where = "= 'a,b' OR \"x\" = \"y\",";
        date.Sort = 1;
        Tick(o, "*");
    }

    std::string SavedText() {
        TStringList list;
        wynCore().StoreModel(list);
        return list.Text();
    }

    void LoadText(const std::string& text) {
        TStringList list;
        list.SetText(text);
        wynCore().LoadFromList(list);
    }

    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scopedReporter;
};

} // namespace

TEST_F(QueryStoreTest, StoredModelLoadsBackTheSameModel) {
    BuildSample();
    const std::string before = Dump();
    TStringList list;
    wynCore().StoreModel(list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(0), wynCore().BuildSQL());
    EXPECT_EQ(list.Strings(1), "/*_WYNMODEL");
    EXPECT_EQ(list.Strings(3), "_WYNEND*/");
    EXPECT_EQ(list.Text(),
              TempDir::ReadAll(std::string(LUMETRA_TESTDATA_DIR) + "/query_builder/saved.sql"));

    const std::string checksum = std::to_string(wynCRC32(wynRemoveChars(list.Strings(0), "\r\n")));
    EXPECT_EQ(wynDecodeText(list.Strings(2)),
              "[DataBase]\r\nSQL=" + checksum +
                  "\r\n"
                  "[Tables]\r\n"
                  "C=Customers,12,40,200,150\r\n"
                  "O=Orders,30,200,200,150\r\n"
                  "O1=Orders,60,380,90,175\r\n"
                  "[Grid]\r\n"
                  "0=Name,Customers,C,1,0,0,1,\r\n"
                  "1=Total,Orders,O,1,2,5,0,IN (1, 2, 3)\r\n"
                  "2=\"Order Date\",Orders,O1,0,1,0,0,= 'a,b' OR \"x\" = \"y\",\r\n"
                  "3=*,Orders,O,1,0,0,0,\r\n"
                  "[Links]\r\n"
                  "0=1,0,2,1,1,0\r\n"
                  "1=1,2,1,1,0,3\r\n");

    wynCore().ClearModel();
    EXPECT_EQ(Dump(), "");
    wynCore().LoadFromList(list);
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(area.Tables(2).Checked(FieldIndex(area.Tables(2), "Order Date")));
    EXPECT_TRUE(reporter->Boxes.empty());
    ASSERT_NE(area.TableList(), nullptr);
    EXPECT_EQ(area.TableList()->Count(), static_cast<int>(engine.Tables.size()));
}

TEST_F(QueryStoreTest, EditedSqlIsRefusedUnlessOnlyBlanksOrBreaksChanged) {
    BuildSample();
    const std::string before = Dump();
    const std::string saved = SavedText();
    struct Case {
        const char* Name;
        std::string From;
        std::string To;
        bool Loads;
    };
    const std::vector<Case> cases = {
        {"re-indented", "\r\n    Customers C", "\r\n        Customers C", true},
        {"less indented", "\r\n    Customers C", "\r\n  Customers C", true},
        {"blanks between words", "SELECT C.Name", "SELECT    C.Name", true},
        {"indentation removed", "\r\n    Customers C", "\r\nCustomers C", false},
        {"blank made a break", "SELECT C.Name", "SELECT\r\nC.Name", false},
        {"word changed", "Customers C", "Clients C", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        wynCore().ClearModel();
        reporter->Boxes.clear();
        LoadText(replaced(saved, c.From, c.To));
        if (c.Loads) {
            EXPECT_EQ(Dump(), before);
            EXPECT_TRUE(reporter->Boxes.empty());
        } else {
            EXPECT_EQ(Dump(), "");
            ASSERT_EQ(reporter->Boxes.size(), 1u);
            EXPECT_EQ(reporter->Boxes[0].Text, kChanged);
        }
    }
}

TEST_F(QueryStoreTest, BadModelsClearSilentlyAndUnknownTablesStopTheLoad) {
    const std::string good = "[DataBase]\r\nSQL=7\r\n"
                             "[Tables]\r\nC=Customers,1,2,3,4\r\nO=Orders,5,6,7,8\r\n"
                             "[Grid]\r\n0=Name,Customers,C,1,0,0,0,\r\n"
                             "1=Total,Orders,O,1,0,0,0, x ,\r\n"
                             "[Links]\r\n0=1,0,2,1,0,0\r\n";
    struct Case {
        const char* Name;
        std::string From;
        std::string To;
        int Tables;
        int Lines;
        int Links;
    };
    const std::vector<Case> cases = {
        {"intact", "", "", 2, 2, 1},
        {"checksum with high bits", "SQL=7", "SQL=4294967303", 2, 2, 1},
        {"position not a number", "Orders,5,", "Orders,x5,", 0, 0, 0},
        {"link to no panel", "0=1,0,2,1,0,0", "0=1,0,2,9,0,0", 0, 0, 0},
        {"link to no field", "0=1,0,2,1,0,0", "0=1,0,99,1,0,0", 0, 0, 0},
        {"join type out of range", "0=1,0,2,1,0,0", "0=1,0,2,1,4,0", 0, 0, 0},
        {"field the table lost", "0=Name,", "0=Nickname,", 0, 0, 0},
        {"function out of range", "O,1,0,0,0,", "O,1,0,9,0,", 0, 0, 0},
        {"too few fields", "0=Name,Customers,C,1,0,0,0,", "0=Name,Customers,C,1", 0, 0, 0},
        {"line of an unknown panel", "1=Total,Orders,O,", "1=Total,Orders,Z,", 2, 1, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        wynCore().ClearModel();
        const std::string ini = c.From.empty() ? good : replaced(good, c.From, c.To);
        TempDir::WriteAll(dir / "model.ini", ini);
        wynCore().RestoreModel(7, dir / "model.ini");
        EXPECT_EQ(area.TableCount(), c.Tables);
        EXPECT_EQ(grid.LineCount(), c.Lines);
        EXPECT_EQ(area.LinkCount(), c.Links);
        EXPECT_TRUE(reporter->Boxes.empty());
    }
    // Criteria come back verbatim: blanks, trailing comma and all.
    wynCore().ClearModel();
    TempDir::WriteAll(dir / "model.ini", good);
    wynCore().RestoreModel(7, dir / "model.ini");
    EXPECT_EQ(grid.Lines(1).Where, " x ,");
    EXPECT_EQ(area.Tables(1).Height(), 7);
    EXPECT_EQ(area.Tables(1).Left(), 6);

    TempDir::WriteAll(dir / "model.ini", "[DataBase]\r\n[Tables]\r\n");
    EXPECT_THROW(wynCore().RestoreModel(7, dir / "model.ini"), EwynError);
}

TEST_F(QueryStoreTest, TextsWithoutAGoodModelRaiseOurErrorsAndLeaveNoTemporaryFile) {
    TScopedTempFolder temp;
    BuildSample();
    const std::string saved = SavedText();
    const std::string before = Dump();
    auto message = [&](const std::string& text) {
        try {
            LoadText(text);
        } catch (const EwynError& e) {
            return e.Message();
        }
        return std::string("loaded");
    };
    EXPECT_EQ(message("SELECT 1\r\n"), "The text holds no query model.");
    EXPECT_EQ(message("SELECT 1\r\n/*_WYNMODEL\r\n@@not a model@@\r\n_WYNEND*/\r\n"),
              "The query model is damaged and cannot be loaded.");
    EXPECT_EQ(message(""), "loaded");
    EXPECT_EQ(message("SELECT 1\r\n\r\n/*_WYNMODEL\r\n\r\n_WYNEND*/\r\n"), "loaded");
    EXPECT_EQ(Dump(), before) << "a refused text leaves the model alone";
    EXPECT_TRUE(reporter->Boxes.empty());

    wynCore().ClearModel();
    EXPECT_EQ(message(saved), "loaded");
    EXPECT_EQ(message(replaced(saved, "Customers C", "Clients C")), "loaded");
    EXPECT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(temp.EntryCount(), 0u);
}

TEST_F(QueryStoreTest, EmptyModelGivesEmptyListAndFileAndChineseNamesRoundTrip) {
    TempDir dir;
    TStringList list;
    list.Add("stale");
    wynCore().StoreModel(list);
    EXPECT_EQ(list.Count(), 0);
    wynCore().SaveToFile(dir / "empty.sql");
    EXPECT_TRUE(FileExists(dir / "empty.sql"));
    EXPECT_EQ(TempDir::ReadAll(dir / "empty.sql"), "");
    wynCore().LoadFromFile(dir / "empty.sql");
    EXPECT_EQ(Dump(), "");

    const std::string patient = "\xE7\x97\x85\xE4\xBA\xBA";
    TwynTable& p = Add(patient);
    TwynTable& p1 = Add(patient);
    Link(p, "\xE6\xA3\x80\xE6\x9F\xA5 ID", p1, "\xE6\xA3\x80\xE6\x9F\xA5 ID");
    Tick(p, "\xE5\xA7\x93\xE5\x90\x8D").Where = "LIKE '\xE7\x8E\x8B%'";
    Tick(p1, "\xE6\xA3\x80\xE6\x9F\xA5 ID");
    const std::string before = Dump();
    wynCore().SaveToFile(dir / "patients.sql");
    // The saved file holds the legacy code page's bytes, as the earlier program's did.
    EXPECT_NE(TempDir::ReadAll(dir / "patients.sql").find(Utf8ToCodePage(patient)),
              std::string::npos);
    wynCore().ClearModel();
    wynCore().LoadFromFile(dir / "patients.sql");
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(QueryStoreTest, SchemaTravelsInsideOrBesideTheSql) {
    BuildSample();
    const std::string before = Dump();
    TStringList list;
    wynCore().StoreModel(list);
    const std::string sql = list.Strings(0);
    const std::string encoded = list.Strings(2);
    const std::string tail = "-- after the block\r\n";
    wynCore().ClearModel();

    TwynDialog dialog(nullptr);
    EXPECT_TRUE(dialog.SchemaInsideSQL());
    dialog.SetSQL(list.Text() + tail);
    const std::string inside = dialog.SQL();
    EXPECT_NE(inside.find("/*_WYNMODEL\r\n" + encoded + "\r\n_WYNEND*/"), std::string::npos);
    EXPECT_EQ(dialog.SQLSchema(), "");

    dialog.SetSchemaInsideSQL(false);
    EXPECT_EQ(dialog.SQLSchema(), encoded);
    const std::string outside = dialog.SQL();
    EXPECT_EQ(outside.find("_WYNMODEL"), std::string::npos);
    EXPECT_NE(outside.find(tail), std::string::npos);
    EXPECT_EQ(outside.rfind(sql, 0), 0u);

    // A caller that keeps SQL and schema apart writes both back and gets the model again.
    TwynDialog second(nullptr);
    second.SetSchemaInsideSQL(false);
    second.SetSQL(sql);
    second.SetSQLSchema(encoded);
    second.SetSchemaInsideSQL(true);
    LoadText(second.SQL());
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(reporter->Boxes.empty());
}

namespace {

class TFakeDesigner : public TwynDesignerWindow {
public:
    explicit TFakeDesigner(std::function<bool(TFakeDesigner&)> show) : show_(std::move(show)) {}
    TwynGrid& Grid() override { return grid; }
    TwynTableArea& TableArea() override { return area; }
    bool ShowModal() override { return show_(*this); }

    TwynHeadlessGrid grid;
    TwynHeadlessTableArea area;

private:
    std::function<bool(TFakeDesigner&)> show_;
};

} // namespace

TEST_F(QueryStoreTest, DialogExecutesThroughTheInstalledWindow) {
    BuildSample();
    const std::string saved = SavedText();
    wynCore().ClearModel();

    TwynDialog dialog(nullptr);
    dialog.SetEngine(&engine);
    dialog.SetSQL(saved);
    const std::string text = dialog.SQL();
    EXPECT_THROW(dialog.Execute(), EwynError) << "no window installed";

    std::string seen;
    bool confirm = false;
    SetwynDesignerFactory([&](TwynDialog&) {
        return std::make_unique<TFakeDesigner>([&](TFakeDesigner& window) {
            for (int i = 0; i < window.grid.LineCount(); ++i)
                seen += window.grid.Lines(i).Alias + "." + window.grid.Lines(i).FieldName + " ";
            window.area.Tables(0).ClickCheck(FieldIndex(window.area.Tables(0), "CustID"), true);
            return confirm;
        });
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(seen, "C.Name O.Total O1.\"Order Date\" O.* ");
    EXPECT_EQ(dialog.SQL(), text) << "a cancelled window changes no text";

    confirm = true;
    EXPECT_TRUE(dialog.Execute());
    SetwynDesignerFactory(nullptr);
    EXPECT_NE(dialog.SQL().find("SELECT C.Name, SUM(O.Total), O.*, C.CustID\r\n"),
              std::string::npos);
    EXPECT_NE(dialog.SQL().find("_WYNEND*/"), std::string::npos);
    EXPECT_FALSE(wynCore().GridAssigned()) << "the window's views are gone";
    EXPECT_FALSE(wynCore().TableAreaAssigned());

    auto* other = new TFakeQueryEngine();
    dialog.SetEngine(other);
    EXPECT_EQ(&wynCore().Engine(), other);
    delete other;
    EXPECT_EQ(dialog.Engine(), nullptr);
    EXPECT_FALSE(wynCore().EngineAssigned());
}
