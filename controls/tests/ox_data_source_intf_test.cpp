#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ox_data_source_intf.h"

namespace {

struct FakeField : IOxDataField {
    std::string text;
    bool canModify = true;
};

// A data source over a map of named fields; takes connectors unless told not to.
class FakeSource : public IOxDataSource, public IOxDataSourceRegistration {
public:
    explicit FakeSource(bool acceptsConnectors = true) : accepts_(acceptsConnectors) {}

    IOxDataSourceRegistration* Registration() override { return accepts_ ? this : nullptr; }
    void RegisterConnector(TOxDataConnector* c) override { connectors.push_back(c); }
    void UnregisterConnector(TOxDataConnector* c) override { std::erase(connectors, c); }

    void Edit() override { ++edits; }
    bool DataSetConnected() const override { return connected; }
    IOxDataField* FieldByName(const std::string& name) override {
        auto it = fields.find(name);
        return it == fields.end() ? nullptr : &it->second;
    }
    bool CanModify(IOxDataField* f) const override { return static_cast<FakeField*>(f)->canModify; }
    std::string FieldText(IOxDataField* f) const override {
        return static_cast<FakeField*>(f)->text;
    }
    void SetFieldText(IOxDataField* f, const std::string& text) override {
        static_cast<FakeField*>(f)->text = text;
    }

    std::map<std::string, FakeField> fields;
    std::vector<TOxDataConnector*> connectors;
    bool connected = true;
    int edits = 0;

private:
    bool accepts_;
};

// A connector standing for a control with a text: shows the field's text on a record change
// and writes the text back.
class TextConnector : public TOxFieldDataConnector {
public:
    std::string text;
    int recordChanges = 0;
    std::vector<int> messages;

    void Notify(int message) override {
        messages.push_back(message);
        TOxFieldDataConnector::Notify(message);
    }

protected:
    void CurrentRecordChanged() override {
        ++recordChanges;
        if (IOxDataField* f = Field().Field()) text = DataSource()->FieldText(f);
    }
    void WriteBackData() override {
        if (IOxDataField* f = Field().Field()) DataSource()->SetFieldText(f, text);
    }
};

TEST(OxDataConnector, WithoutSourceEverythingIsIgnored) {
    TextConnector c;
    c.SetDataField("Name");
    c.messages.clear();
    c.Modify();
    c.StoreRecord();
    c.Reset();
    EXPECT_FALSE(c.SourceActive());
    EXPECT_FALSE(c.Modified());
    EXPECT_TRUE(c.messages.empty());
}

TEST(OxDataConnector, SourceWithoutRegistrationIsNotKept) {
    auto source = std::make_shared<FakeSource>(false);
    TextConnector c;
    c.SetDataSource(source);
    EXPECT_EQ(c.DataSource(), nullptr);
    EXPECT_FALSE(c.SourceActive());
    c.Modify();
    EXPECT_EQ(source->edits, 0);
}

TEST(OxDataConnector, EditIsWrittenBackAndEscapeRestores) {
    auto source = std::make_shared<FakeSource>();
    source->fields["Name"].text = "stored";
    TextConnector c;
    c.SetDataField("Name");
    c.SetDataSource(source);
    ASSERT_EQ(source->connectors, std::vector<TOxDataConnector*>{&c});
    EXPECT_TRUE(c.SourceActive());
    EXPECT_EQ(c.text, "stored"); // attaching shows the record

    c.text = "typed";
    c.Modify();
    EXPECT_TRUE(c.Modified());
    EXPECT_EQ(source->edits, 1);
    c.StoreRecord();
    EXPECT_FALSE(c.Modified());
    EXPECT_EQ(source->fields["Name"].text, "typed");

    c.text = "again";
    c.Modify();
    c.Reset();
    EXPECT_EQ(c.text, "typed");
    EXPECT_FALSE(c.Modified());
    EXPECT_TRUE(c.SourceActive());

    c.SetDataSource(nullptr);
    EXPECT_TRUE(source->connectors.empty());
    EXPECT_FALSE(c.SourceActive());
}

TEST(OxDataConnector, ReadOnlyFieldIsNotEdited) {
    auto source = std::make_shared<FakeSource>();
    source->fields["Id"].canModify = false;
    TextConnector c;
    c.SetDataField("Id");
    c.SetDataSource(source);
    c.Modify();
    EXPECT_EQ(source->edits, 0);
    EXPECT_TRUE(c.Modified()); // the text did change; only the source was not put in edit
}

TEST(OxDataConnector, MessagesReachTheMasterAndDestructionUnregisters) {
    auto source = std::make_shared<FakeSource>();
    TextConnector master;
    {
        TextConnector c;
        c.SetMaster(&master);
        c.SetDataSource(source);
        master.messages.clear();
        c.Notify(oxdcLayoutChanged);
        // The connector's own re-read (101) and the layout change are passed on; the master
        // then re-reads its own record.
        EXPECT_EQ(master.messages,
                  (std::vector<int>{oxdcRecordChanged, oxdcLayoutChanged, oxdcRecordChanged}));
    }
    EXPECT_TRUE(source->connectors.empty());
}

TEST(OxDataConnector, AssignCopiesSourceAndField) {
    auto source = std::make_shared<FakeSource>();
    source->fields["Name"].text = "x";
    TextConnector a, b;
    a.SetDataField("Name");
    a.SetDataSource(source);
    b.Assign(&a);
    EXPECT_EQ(b.DataSource(), source);
    EXPECT_EQ(b.DataField(), "Name");
    EXPECT_EQ(b.text, "x");
}

} // namespace
