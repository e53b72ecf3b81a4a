// The report-side database objects without a database: parameters that follow the SQL text,
// master fields through the aliases of both sides, the designer's data tree as data sets come
// and get renamed or pasted, and the lookup combo box's alias mapping and activation.

#include "data/custom_db.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "platform/core/string_list.h"
#include "platform/data/tests/data_test_util.h"
#include "platform/ui/application.h"
#include "platform/ui/db_controls.h"
#include "report/abstract_bases.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/tests/stub_designer.h"

namespace {

std::vector<std::string> ParamNames(const TpgwParams& params) {
    std::vector<std::string> names;
    for (int i = 0; i < params.Count(); ++i)
        names.push_back(params.GetItems(i)->Name());
    return names;
}

void SetSQL(TpgwCustomQuery& query, const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    query.SetSQL(&lines);
}

TEST(CustomQuery, ParametersFollowTheSQLText) {
    TpgwADOQuery query(nullptr);
    struct Case {
        const char* sql;
        bool ignoreDup;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"select * from t where a = :a or b = :b or a2 = :a", false, {"a", "b", "a"}},
        {"select * from t where a = :a or b = :b or a2 = :A", true, {"a", "b"}},
        {"select ':x', \"[:y]\", '00:00:00' from t", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        query.SetIgnoreDupParams(c.ignoreDup);
        SetSQL(query, c.sql);
        EXPECT_EQ(ParamNames(*query.Params()), c.names);
    }

    // Switching the flag rebuilds the items at once.
    SetSQL(query, "select :p, :p");
    query.SetIgnoreDupParams(false);
    EXPECT_EQ(ParamNames(*query.Params()), (std::vector<std::string>{"p", "p"}));
    query.SetIgnoreDupParams(true);
    EXPECT_EQ(ParamNames(*query.Params()), (std::vector<std::string>{"p"}));

    // Names that stay keep their settings; a renamed one starts afresh.
    TpgwParamItem* p = query.ParamByName("P");
    p->SetDataType(ftInteger);
    p->SetExpression("1+1");
    p->SetValue(Variant(5));
    SetSQL(query, "select :p, :q");
    EXPECT_EQ(query.ParamByName("p")->DataType(), ftInteger);
    EXPECT_EQ(query.ParamByName("p")->Expression(), "1+1");
    EXPECT_EQ(query.ParamByName("p")->Value().AsInteger(), 5);
    EXPECT_EQ(query.ParamByName("q")->DataType(), ftUnknown);
    SetSQL(query, "select :renamed, :q");
    const TpgwParamItem* renamed = query.ParamByName("renamed");
    EXPECT_EQ(renamed->DataType(), ftUnknown);
    EXPECT_EQ(renamed->Expression(), "");
    EXPECT_TRUE(renamed->Value().IsEmpty());
    EXPECT_EQ(query.Params()->IndexOf("Q"), 1);
    EXPECT_EQ(query.Params()->IndexOf("p"), -1);

    try {
        query.ParamByName("x");
        ADD_FAILURE() << "no error";
    } catch (const EpgwError& e) {
        EXPECT_EQ(e.Message(), "Parameter \"x\" not found");
    }
}

// A table that records what its master fields give.
class TRecordingTable : public TpgwCustomTable {
    LUMETRA_CLASS(TRecordingTable, TpgwCustomTable)
public:
    explicit TRecordingTable(TComponent* owner) : TpgwCustomTable(owner) {}
    void SetIndexFieldNames(const std::string& value) override { indexFields = value; }
    std::string masterFields = "-", indexFields = "-";

protected:
    void ApplyMasterFields(const std::string& fields) override { masterFields = fields; }
};

TEST(CustomTable, MasterFieldsMapEachSideThroughItsOwnAliases) {
    TpgwDBDataset master(nullptr);
    TStringList masterAliases;
    masterAliases.SetText("id=Patient No\nname=Patient");
    master.SetFieldAliases(&masterAliases);
    TRecordingTable detail(nullptr);
    TStringList detailAliases;
    detailAliases.SetText("pid=Patient No\nexam=Exam");
    detail.SetFieldAliases(&detailAliases);

    struct Case {
        bool withMaster;
        const char* text;
        const char* masterFields;
        const char* indexFields;
    };
    const Case cases[] = {
        {false, "", "", ""},
        {false, "cid=id;cname=name", "id;name", "cid;cname"},
        {true, "Patient No=Patient No;Exam=Patient", "id;name", "pid;exam"},
        {true, "other=unknown;", "unknown", "other"},
        {true, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        detail.SetMaster(c.withMaster ? &master : nullptr);
        detail.SetMasterFields(c.text);
        EXPECT_EQ(detail.MasterFields(), c.text);
        EXPECT_EQ(detail.masterFields, c.masterFields);
        EXPECT_EQ(detail.indexFields, c.indexFields);
    }
}

class TCountingDesigner : public TStubDesigner {
public:
    explicit TCountingDesigner(TpgwReport* report) : TStubDesigner(report) {}
    void RefreshDataTree() override { ++refreshes; }
    int refreshes = 0;
};

class DesignedDataSets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartModules(); }
    static void TearDownTestSuite() { StopModules(); }
    void SetUp() override {
        Application();
        data = new TpgwDataPage(&report);
        data->SetName("DataPage");
    }
    void TearDown() override { report.SetDesigner(nullptr); }

    TpgwADOQuery* NewQuery(const std::string& name, const std::string& userName) {
        auto* query = new TpgwADOQuery(&report);
        query->SetName(name);
        query->SetUserName(userName);
        return query;
    }

    TpgwReport report{nullptr};
    TpgwDataPage* data = nullptr;
};

TEST_F(DesignedDataSets, TheDataTreeFollowsNewRenamedAndPastedDataSets) {
    TCountingDesigner designer(&report);

    // Not being designed: the report's list is left to the template.
    TpgwADOQuery* outside = NewQuery("Outside", "Outside");
    outside->SetParent(data);
    EXPECT_EQ(report.DataSets()->FindByDataSet(outside), nullptr);

    report.SetDesigning(true);
    report.SetDesigner(&designer);
    TpgwADOQuery* first = NewQuery("Q1", "Patients");
    const int before = designer.refreshes;
    first->SetParent(data);
    EXPECT_NE(report.DataSets()->FindByDataSet(first), nullptr);
    EXPECT_EQ(designer.refreshes, before + 1);
    first->SetParent(data); // set again: still listed once
    int listed = 0;
    for (int i = 0; i < report.DataSets()->Count(); ++i)
        listed += report.DataSets()->Items(i)->DataSet() == first;
    EXPECT_EQ(listed, 1);

    first->SetUserName("Exams");
    EXPECT_EQ(designer.refreshes, before + 2);
    EXPECT_THROW(first->SetUserName("  "), Exception);
    EXPECT_EQ(first->UserName(), "Exams");

    // A paste that brings a user name in use takes the component name instead.
    TpgwADOQuery* pasted = NewQuery("Q2", "EXAMS");
    pasted->SetParent(data);
    const int beforePaste = designer.refreshes;
    pasted->AfterPaste();
    EXPECT_EQ(pasted->UserName(), "Q2");
    EXPECT_NE(report.DataSets()->FindByDataSet(pasted), nullptr);
    EXPECT_GT(designer.refreshes, beforePaste);
    TpgwADOQuery* distinct = NewQuery("Q3", "Doctors");
    distinct->SetParent(data);
    distinct->AfterPaste();
    EXPECT_EQ(distinct->UserName(), "Doctors");

    // Made on the data page by the designer: the page is its parent from the start.
    TpgwComponent* made = TpgwComponent::CreateInDesigner(TpgwADOTable::StaticClass(), data);
    EXPECT_NE(report.DataSets()->FindByDataSet(dynamic_cast<TpgwDataSet*>(made)), nullptr);

    // Without an open designer the list is still kept.
    report.SetDesigner(nullptr);
    TpgwADOQuery* late = NewQuery("Q4", "Late");
    late->SetParent(data);
    EXPECT_NE(report.DataSets()->FindByDataSet(late), nullptr);
    report.SetDesigning(false);
}

TEST_F(DesignedDataSets, TheLookupComboMapsAliasesAndOpensItsDataSetOnActivation) {
    TempDir dir;
    auto* db = new TpgwADODatabase(&report);
    db->SetParent(data);
    db->SetName("Db");
    db->SetLoginPrompt(false);
    db->SetDatabaseName("Provider=SQLite;Data Source=" + (dir / "d.db"));
    db->Database().Execute("create table doctor (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    db->Database().Execute("insert into doctor values (1, 'Wang'), (2, 'Li')");
    auto* table = new TpgwADOTable(&report);
    table->SetParent(data);
    table->SetName("Doctors");
    table->SetDatabase(db);
    table->SetTableName("doctor");
    TStringList aliases;
    aliases.SetText("id=Code\nname=Doctor");
    table->SetFieldAliases(&aliases);
    report.DataSets()->Add(table);

    TpgwDBLookupComboBox combo(nullptr);
    EXPECT_EQ(combo.Width(), 145);
    EXPECT_EQ(combo.Height(), 21);
    combo.SetDataSet(table);
    EXPECT_EQ(combo.GetDataSetName(), "Doctors");
    combo.SetKeyField("Code");
    combo.SetListField("Doctor");
    EXPECT_EQ(combo.LookupControl().KeyField(), "id");
    EXPECT_EQ(combo.LookupControl().ListField(), "name");
    EXPECT_EQ(combo.GetKeyField(), "Code");
    EXPECT_EQ(combo.GetListField(), "Doctor");
    EXPECT_EQ(combo.LookupControl().ListSource()->DataSet(), &table->Table());

    EXPECT_FALSE(combo.ActivateHook);
    combo.PrepareForRun();
    ASSERT_TRUE(combo.ActivateHook);
    combo.ActivateHook(data);
    EXPECT_FALSE(table->Active()) << "AutoOpenDataSet is off";
    combo.SetAutoOpenDataSet(true);
    combo.ActivateHook(data);
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(combo.LookupControl().ItemCount(), 2);
    combo.SetKeyValue(Variant(2));
    EXPECT_EQ(combo.Text(), "Li");

    delete table;
    EXPECT_EQ(combo.DataSet(), nullptr);
    EXPECT_EQ(combo.GetKeyField(), "id") << "no data set: the field name as it is";
}

} // namespace

namespace {

bool HasCircularMasterError(TpgwReport& report) {
    for (int i = 0; i < report.Errors().Count(); ++i)
        if (report.Errors().Strings(i).find("Circular master reference is not allowed") !=
            std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(CustomDataset, MasterRefusesItselfAndChainsLeadingBack) {
    // Freed in any order afterwards: none may reach another's freed data set.
    auto a = std::make_unique<TpgwADOQuery>(nullptr);
    auto b = std::make_unique<TpgwADOTable>(nullptr);
    auto c = std::make_unique<TpgwADOQuery>(nullptr);
    const auto expectCircular = [](TpgwCustomDataset& detail, TpgwDBDataset* master) {
        TpgwDBDataset* before = detail.Master();
        try {
            detail.SetMaster(master);
            ADD_FAILURE() << "accepted";
        } catch (const EpgwError& e) {
            EXPECT_STREQ(e.what(), "Circular master reference is not allowed");
        }
        EXPECT_EQ(detail.Master(), before) << "the old master stays";
    };
    expectCircular(*a, a.get());
    expectCircular(*b, b.get());
    b->SetMaster(a.get());
    c->SetMaster(b.get());
    expectCircular(*a, b.get()); // a -> b -> a
    expectCircular(*a, c.get()); // a -> c -> b -> a
    EXPECT_EQ(c->MasterSource()->DataSet(), b->Source());
    a->SetMaster(nullptr);
    c.reset(); // the detail first
    a.reset(); // then the master: b lets go of it
    EXPECT_EQ(b->Master(), nullptr);
    EXPECT_EQ(b->MasterSource()->DataSet(), nullptr);
}

TEST_F(DesignedDataSets, AQueryThatIsItsOwnMasterLoadsWithAnErrorAndFreesCleanly) {
    std::string xml;
    {
        TpgwReport source(nullptr);
        auto* data = new TpgwDataPage(&source);
        data->SetName("DataPage");
        for (const char* name : {"Q1", "Q2", "Q3"}) {
            auto* query = new TpgwADOQuery(&source);
            query->SetName(name);
            query->SetUserName(name);
            query->SetParent(data);
        }
        TStringStream out;
        source.SaveToStream(out);
        xml = out.DataString();
    }
    // Q1 follows itself; Q2 and Q3 follow each other.
    const auto follow = [&xml](const std::string& name, const std::string& master) {
        const std::string tag = "Name=\"" + name + "\"";
        const std::size_t at = xml.find(tag);
        ASSERT_NE(at, std::string::npos) << xml;
        xml.insert(at + tag.size(), " Master=\"" + master + "\"");
    };
    follow("Q1", "Q1");
    follow("Q2", "Q3");
    follow("Q3", "Q2");
    {
        TpgwReport report(nullptr);
        report.EngineOptions()->SetNewSilentMode(simSilent);
        TStringStream in(xml);
        report.LoadFromStream(in);
        EXPECT_TRUE(HasCircularMasterError(report)) << report.Errors().Text();
        auto* q1 = dynamic_cast<TpgwADOQuery*>(report.FindObject("Q1"));
        auto* q2 = dynamic_cast<TpgwADOQuery*>(report.FindObject("Q2"));
        auto* q3 = dynamic_cast<TpgwADOQuery*>(report.FindObject("Q3"));
        ASSERT_TRUE(q1 && q2 && q3);
        EXPECT_EQ(q1->Master(), nullptr);
        EXPECT_TRUE((q2->Master() == q3) != (q3->Master() == q2)) << "one link of the two is kept";
    } // freeing the report reads nothing freed
}
