// Templates whose database objects carry their attributes in another order than the program
// writes them (a file edited by hand or written by another tool): every order must give the
// same objects and print the same rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "data/ado_components.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "data/tests/data_band.h"
#include "engine/tests/engine_fixture.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "testing/temp_dir.h"

namespace {

// The database objects whose attributes the tests shuffle.
const char* const kDataClasses[] = {"TpgwADODatabase", "TpgwADOQuery", "TpgwADOTable",
                                    "TpgwDBDataset"};

struct Attribute {
    std::string Name, Value;
};

// The start tag of an element: its class and attributes, and where it lies in the text.
struct StartTag {
    std::size_t Begin = 0, End = 0; // End is past the attributes, at "/>" or ">"
    std::string Class;
    std::vector<Attribute> Attributes;
};

std::vector<StartTag> DataTags(const std::string& xml) {
    std::vector<StartTag> tags;
    static const std::regex attribute(R"re(\s+([\w.]+)="([^"]*)")re");
    for (const char* cls : kDataClasses)
        for (std::size_t at = xml.find(std::string("<") + cls + " "); at != std::string::npos;
             at = xml.find(std::string("<") + cls + " ", at + 1)) {
            StartTag tag;
            tag.Class = cls;
            tag.Begin = at + 1 + tag.Class.size();
            tag.End = xml.find('>', tag.Begin);
            if (xml[tag.End - 1] == '/') --tag.End;
            const std::string text = xml.substr(tag.Begin, tag.End - tag.Begin);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute);
                 it != std::sregex_iterator(); ++it)
                tag.Attributes.push_back({(*it)[1].str(), (*it)[2].str()});
            tags.push_back(std::move(tag));
        }
    std::sort(tags.begin(), tags.end(),
              [](const StartTag& a, const StartTag& b) { return a.Begin < b.Begin; });
    return tags;
}

// The template with each data object's attributes in the order trial picks: 0 as written, 1
// reversed, any other a shuffle of its own.
std::string Reordered(const std::string& xml, unsigned trial, std::string& orders) {
    std::vector<StartTag> tags = DataTags(xml);
    std::mt19937 random(trial);
    std::string out = xml;
    orders.clear();
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        std::vector<Attribute>& list = tag->Attributes;
        if (trial == 1)
            std::reverse(list.begin(), list.end());
        else if (trial > 1)
            std::shuffle(list.begin(), list.end(), random);
        std::string text, order;
        for (const Attribute& a : list) {
            text += " " + a.Name + "=\"" + a.Value + "\"";
            order += " " + a.Name;
        }
        out.replace(tag->Begin, tag->End - tag->Begin, text);
        orders = tag->Class + ":" + order + "\n" + orders;
    }
    return out;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class StoredOrderTest : public EngineFixture {
protected:
    static void SetUpTestSuite() {
        RegisterDataModule();
        EngineFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        SetLoginDialogHandler(nullptr);
        StopModules();
    }

    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_FALSE(dir.Path().empty());
        connection = "Provider=SQLite;Data Source=" + (dir / "exams.db");
        TADOConnection c(nullptr);
        c.SetLoginPrompt(false);
        c.SetConnectionString(connection);
        c.Execute("create table exam (id INTEGER PRIMARY KEY, doc VARCHAR(20), name VARCHAR(20))");
        // Within a doctor the names run against the ids.
        c.Execute("insert into exam values (1, 'Wang', 'e'), (2, 'Li', 'b'), (3, 'Wang', 'c'), "
                  "(4, 'Zhao', 'd'), (5, 'Li', 'a'), (6, 'Wang', 'f'), (7, 'Qian', 'g')");
        // A connection that asks for a login when the template did not say to: the user would
        // see a dialog.
        SetLoginDialogHandler([this](const std::string&, std::string&, std::string&) {
            ++loginsAsked;
            return true;
        });
    }

    // What a template gives once read: its errors, the logins it asked for, its database
    // objects as the program writes them back, and the rows it prints.
    struct Outcome {
        std::string Errors;
        int LoginsAsked = 0;
        std::string Objects;
        std::vector<std::string> Printed;
        bool operator==(const Outcome&) const = default;
    };

    Outcome Read(const std::string& xml) {
        Outcome o;
        loginsAsked = 0;
        report = std::make_unique<TpgwReport>(nullptr);
        report->EngineOptions()->SetNewSilentMode(simSilent);
        TStringStream in(xml);
        report->LoadFromStream(in);
        o.LoginsAsked = loginsAsked;
        TStringStream out("");
        report->SaveToStream(out);
        for (const StartTag& tag : DataTags(out.DataString()))
            o.Objects += tag.Class + out.DataString().substr(tag.Begin, tag.End - tag.Begin) + "\n";
        if (report->Errors().Count() == 0) Prepare();
        o.Errors = report->Errors().Text();
        for (const auto& page : AllPages())
            for (const std::string& line : page)
                if (const std::size_t blank = line.find(' '); blank != std::string::npos)
                    o.Printed.push_back(line.substr(blank + 1));
        return o;
    }

    // A database that connects, a master query with an aliased field, a parameter from an
    // expression and duplicate markers, and a detail table that follows it by that alias.
    std::string MakeTemplate() {
        TpgwReport source(nullptr);
        auto* data = new TpgwDataPage(&source);
        data->SetName("Data");
        auto* db = new TpgwADODatabase(&source);
        db->SetName("Db");
        db->SetParent(data);
        db->SetLoginPrompt(false);
        db->SetDatabaseName(connection);
        auto* doctors = new TpgwADOQuery(&source);
        doctors->SetName("Doctors");
        doctors->SetParent(data);
        doctors->SetUserName("Doctors");
        doctors->SetDatabase(db);
        TStringList sql;
        sql.SetText("select distinct doc from exam where id > :low and id <> :low order by doc");
        doctors->SetIgnoreDupParams(true);
        doctors->SetSQL(&sql);
        doctors->ParamByName("low")->SetDataType(ftInteger);
        doctors->ParamByName("low")->SetExpression("1 + 1");
        doctors->FieldAliases()->SetText("doc=Doctor");
        doctors->SetCommandTimeout(9);
        doctors->SetSQLSchema("model");
        auto* exams = new TpgwADOTable(&source);
        exams->SetName("Exams");
        exams->SetParent(data);
        exams->SetUserName("Exams");
        exams->SetDatabase(db);
        exams->SetTableName("exam");
        exams->SetMaster(doctors);
        exams->FieldAliases()->SetText("id=Id\r\nname=Patient");
        exams->SetMasterFields("doc=Doctor");
        exams->SetFilter("name <> 'f'");
        exams->SetFiltered(true);
        source.DataSets()->Add(doctors);
        source.DataSets()->Add(exams);
        // An adapter whose source the application gives: only its own settings are stored.
        auto* outside = new TpgwDBDataset(&source);
        outside->SetName("Outside");
        outside->SetParent(data);
        outside->SetUserName("Ward");
        outside->FieldAliases()->SetText("bed=Bed");
        outside->SetRangeBegin(rbCurrent);
        outside->SetRangeEnd(reCount);
        outside->SetRangeEndCount(3);
        outside->SetBCDToCurrency(true);
        outside->SetEnabled(false);

        auto* page = new TpgwReportPage(&source);
        page->SetName("Page1");
        AddDataBand<TpgwMasterData>(source, page, "DoctorBand", 20, "Doctors",
                                    "D [Doctors.\"Doctor\"]");
        AddDataBand<TpgwDetailData>(source, page, "ExamBand", 60, "Exams",
                                    "E [Exams.\"Id\"] [Exams.\"Patient\"]");
        TStringStream out("");
        source.SaveToStream(out);
        return out.DataString();
    }

    TempDir dir;
    std::string connection;
    int loginsAsked = 0;
};

// The lines of each master row's details in order of their text, for an index that leaves
// their order to the database.
std::vector<std::string> DetailsSorted(std::vector<std::string> lines) {
    for (auto group = lines.begin(); group != lines.end();) {
        auto next = std::find_if(group + 1, lines.end(),
                                 [](const std::string& l) { return l.rfind("D ", 0) == 0; });
        std::sort(group + 1, next);
        group = next;
    }
    return lines;
}

TEST_F(StoredOrderTest, AttributesInAnyOrderGiveTheSameObjectsAndRows) {
    // Doctors of the exams after the second, each with its exams but the filtered one.
    struct Case {
        const char* storedIndex; // IndexFieldNames as the file has it beside MasterFields doc
        const char* index;       // what the table uses once loaded
        std::vector<std::string> printed;
        bool ordered; // the index orders the details within a doctor
    } cases[] = {
        // Another field than the pairs': the pairs decide which rows follow the master.
        {"id",
         "doc",
         {"D Li", "E 2 b", "E 5 a", "D Qian", "E 7 g", "D Wang", "E 1 e", "E 3 c", "D Zhao",
          "E 4 d"},
         false},
        // The pairs' field and an order within it.
        {"doc;name",
         "doc;name",
         {"D Li", "E 5 a", "E 2 b", "D Qian", "E 7 g", "D Wang", "E 3 c", "E 1 e", "D Zhao",
          "E 4 d"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("IndexFieldNames ") + c.storedIndex);
        std::string xml = MakeTemplate();
        // As a template connects once read.
        xml = Replaced(xml, "LoginPrompt=\"False\"", "LoginPrompt=\"False\" Connected=\"True\"");
        xml = Replaced(xml, "IndexFieldNames=\"doc\"",
                       std::string("IndexFieldNames=\"") + c.storedIndex + "\"");
        ASSERT_EQ(DataTags(xml).size(), 4u) << xml;
        Outcome first;
        for (unsigned trial = 0; trial < 12; ++trial) {
            std::string orders;
            const Outcome o = Read(Reordered(xml, trial, orders));
            SCOPED_TRACE("attributes in the order\n" + orders);
            EXPECT_EQ(o.Errors, "");
            EXPECT_EQ(o.LoginsAsked, 0);
            EXPECT_EQ(c.ordered ? o.Printed : DetailsSorted(o.Printed), c.printed);
            auto* db = dynamic_cast<TpgwADODatabase*>(report->FindObject("Db"));
            auto* exams = dynamic_cast<TpgwADOTable*>(report->FindObject("Exams"));
            auto* doctors = dynamic_cast<TpgwADOQuery*>(report->FindObject("Doctors"));
            ASSERT_TRUE(db && exams && doctors);
            EXPECT_TRUE(db->GetConnected());
            EXPECT_EQ(exams->GetIndexFieldNames(), c.index);
            ASSERT_EQ(doctors->Params()->Count(), 1);
            EXPECT_EQ(doctors->Params()->GetItems(0)->Expression(), "1 + 1");
            if (trial == 0)
                first = o;
            else
                EXPECT_EQ(o.Objects, first.Objects);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST_F(StoredOrderTest, APairNamingNoFieldOfTheMasterFailsTheReport) {
    // Before, the detail read Null for the missing field and the report came out empty.
    const Outcome o = Read(
        Replaced(MakeTemplate(), "MasterFields=\"doc=Doctor\"", "MasterFields=\"doc=Doctor2\""));
    EXPECT_NE(o.Errors.find("'Doctor2'"), std::string::npos) << o.Errors;
}

} // namespace
