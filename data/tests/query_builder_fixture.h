#pragma once
// A query-builder model over a fake engine with fixed tables, on headless views installed in
// the shared core for the length of a test.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/query_builder.h"
#include "platform/core/string_list.h"

// Tables and their fields as (name, TFieldType ordinal); unknown tables give no fields at all.
class TFakeQueryEngine : public TwynEngine {
public:
    using Fields = std::vector<std::pair<std::string, int>>;
    explicit TFakeQueryEngine(TComponent* owner = nullptr) : TwynEngine(owner) {}

    std::map<std::string, Fields> Tables = {
        {"Customers", {{"CustID", 3}, {"Name", 1}}},
        {"Orders",
         {{"OrderID", 14},
          {"CustID", 3},
          {"Total", 7},
          {"Order Date", 11},
          {"OrderDate", 11},
          {"Qty/Unit", 1}}},
        {"Products", {{"ProdID", 3}, {"Name", 1}}},
        {"A", {{"id", 3}, {"k2", 3}}},
        {"B", {{"id", 3}, {"a_id", 3}, {"k2", 3}}},
        {"C", {{"id", 3}, {"b_id", 3}}},
        {"T", {{"id", 3}}},
        {"X", {{"id", 3}}},
        {"\xE7\x97\x85\xE4\xBA\xBA",
         {{"\xE5\xA7\x93\xE5\x90\x8D", 1}, {"\xE6\xA3\x80\xE6\x9F\xA5 ID", 3}}},
    };

    void FillFieldList(const std::string& tableName, TwynFieldList& fields) override {
        fields.Clear();
        auto it = Tables.find(tableName);
        if (it == Tables.end()) return;
        fields.AddField("*", 0);
        for (const auto& [name, type] : it->second)
            fields.AddField(name, type);
    }
    void FillTableList(TStrings& list) override {
        for (const auto& entry : Tables)
            list.Add(entry.first);
    }
    TDataSet* ResultSet() override { return nullptr; }
    void ApplySQL(const std::string&) override {}
};

// The shared core wired to an engine and headless views for the length of a test.
template <class Engine> class QueryCoreFixture : public ::testing::Test {
public:
    void SetUp() override {
        TwynCore& core = wynCore();
        core.SetEngine(&engine);
        core.SetGrid(&grid);
        core.SetTableArea(&area);
    }
    void TearDown() override {
        TwynCore& core = wynCore();
        // A test may have taken the views out or put others in.
        core.SetGrid(&grid);
        core.SetTableArea(&area);
        core.ClearModel();
        core.SetEngine(nullptr);
        core.SetGrid(nullptr);
        core.SetTableArea(nullptr);
    }

    Engine engine{nullptr};
    TwynHeadlessTableArea area;
    TwynHeadlessGrid grid;
};

class QueryModelTest : public QueryCoreFixture<TFakeQueryEngine> {
public:
    TwynTable& Add(const std::string& tableName) { return area.AddTable(10, 20, tableName); }

    static int FieldIndex(const TwynTable& table, const std::string& name) {
        for (int i = 0; i < table.Fields().Count(); ++i)
            if (table.Fields().Items(i)->Name() == name) return i;
        ADD_FAILURE() << "no field " << name << " in " << table.TableName();
        return 0;
    }
    // Ticks the field and returns its new grid line.
    TGridColumn& Tick(TwynTable& table, const std::string& field) {
        table.ClickCheck(FieldIndex(table, field), true);
        return grid.Lines(grid.LineCount() - 1);
    }
    TwynLink& Link(TwynTable& source, const std::string& sourceField, TwynTable& dest,
                   const std::string& destField) {
        return area.AddLink(source, *source.Fields().Items(FieldIndex(source, sourceField)), dest,
                            *dest.Fields().Items(FieldIndex(dest, destField)));
    }

    // The whole model as text, to compare models.
    std::string Dump() const {
        std::string text;
        for (int i = 0; i < area.TableCount(); ++i) {
            const TwynTable& t = area.Tables(i);
            text += "table " + t.TableName() + " " + t.Alias() + " " + std::to_string(t.Left()) +
                    "," + std::to_string(t.Top()) + " " + std::to_string(t.Width()) + "x" +
                    std::to_string(t.Height()) + " fields " + std::to_string(t.Fields().Count()) +
                    "\n";
        }
        for (int i = 0; i < grid.LineCount(); ++i) {
            const TGridColumn& l = grid.Lines(i);
            text += "line " + l.TableName + "|" + l.Alias + "|" + l.FieldName + "|" +
                    std::to_string(l.Visible) + "|" + l.Where + "|" + std::to_string(l.Sort) + "|" +
                    std::to_string(l.Function) + "|" + std::to_string(l.Group) + "\n";
        }
        for (int i = 0; i < area.LinkCount(); ++i) {
            const TwynLink& k = area.Links(i);
            text += "link " + k.SourceTable().Alias() + "." + k.SourceField().Name() + " " +
                    k.DestTable().Alias() + "." + k.DestField().Name() + " " +
                    std::to_string(k.JoinType()) + " " + std::to_string(k.JoinOperator()) + "\n";
        }
        return text;
    }
};
