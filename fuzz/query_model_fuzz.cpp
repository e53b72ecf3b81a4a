// The query-model store: the visual SQL builder's model saved inside its SQL text, loaded over
// a fixed set of tables, and the SQL built again from what loaded.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/query_builder.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/string_list.h"
#include "platform/ui/application.h"

namespace {

class TFuzzQueryEngine : public TwynEngine {
public:
    explicit TFuzzQueryEngine(TComponent* owner) : TwynEngine(owner) {}

    void FillFieldList(const std::string& tableName, TwynFieldList& fields) override {
        fields.Clear();
        const auto it = tables_.find(tableName);
        if (it == tables_.end()) return;
        fields.AddField("*", 0);
        for (const auto& field : it->second)
            fields.AddField(field.first, field.second);
    }
    void FillTableList(TStrings& list) override {
        for (const auto& table : tables_)
            list.Add(table.first);
    }
    TDataSet* ResultSet() override { return nullptr; }
    void ApplySQL(const std::string&) override {}

private:
    std::map<std::string, std::vector<std::pair<std::string, int>>> tables_ = {
        {"Customers", {{"CustID", 3}, {"Name", 1}}},
        {"Orders", {{"OrderID", 14}, {"CustID", 3}, {"Total", 7}, {"Order Date", 11}}},
        {"A", {{"id", 3}, {"k2", 3}}},
        {"B", {{"id", 3}, {"a_id", 3}, {"k2", 3}}},
        {"\xE7\x97\x85\xE4\xBA\xBA", {{"\xE5\xA7\x93\xE5\x90\x8D", 1}}},
    };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 32 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    Application(); // made on the first input, kept for the rest
    TFuzzQueryEngine engine(nullptr);
    TwynHeadlessTableArea area;
    TwynHeadlessGrid grid;
    TwynCore& core = wynCore();
    core.SetEngine(&engine);
    core.SetGrid(&grid);
    core.SetTableArea(&area);
    try {
        TStringList list;
        list.SetText(std::string(lumetra_fuzz::Text(data, size)));
        core.LoadFromList(list);
        (void)core.BuildSQL();
        TStringList saved;
        core.StoreModel(saved);
    } catch (...) {
    }
    core.ClearModel();
    core.SetEngine(nullptr);
    core.SetGrid(nullptr);
    core.SetTableArea(nullptr);
    return 0;
}
