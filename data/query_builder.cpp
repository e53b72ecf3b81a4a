#include "data/query_builder.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "platform/core/string_list.h"
#include "platform/core/text.h"

namespace {

constexpr std::array<const char*, 30> kFieldTypeNames = {
    "",           "String",     "Smallint", "Integer",     "Word",      "Boolean",
    "Float",      "Currency",   "BCD",      "Date",        "Time",      "DateTime",
    "Bytes",      "VarBytes",   "AutoInc",  "Blob",        "Memo",      "Graphic",
    "FmtMemo",    "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor",    "FixedChar",
    "WideString", "Largeint",   "ADT",      "Array",       "Reference", "DataSet"};
constexpr std::array<const char*, 6> kJoinOperators = {"=", ">", "<", ">=", "<=", "<>"};
constexpr std::array<const char*, 4> kJoinTypes = {"INNER JOIN", "LEFT OUTER JOIN",
                                                   "RIGHT OUTER JOIN", "FULL OUTER JOIN"};
constexpr std::array<const char*, 6> kFunctions = {"", "AVG", "COUNT", "MAX", "MIN", "SUM"};

template <std::size_t N> std::string tableText(const std::array<const char*, N>& table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= N) return {};
    return table[static_cast<std::size_t>(index)];
}

[[noreturn]] void listIndexError(int index) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The first character of a UTF-8 text, whole.
std::string firstCharacter(const std::string& text) {
    if (text.empty()) return {};
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return text.substr(0, length);
}

int typeGroup(int fieldType) {
    switch (fieldType) {
    case 2:
    case 3:
    case 4:
    case 12:
    case 14:
        return 1; // whole numbers
    case 9:
    case 10:
    case 11:
        return 2; // dates and times
    case 6:
    case 7:
        return 3; // floating
    default:
        return 0;
    }
}

std::string joinCondition(const TwynLink& link) {
    return link.SourceTable().Alias() + "." + link.SourceField().QuotedName() +
           wynJoinOperatorText(link.JoinOperator()) + link.DestTable().Alias() + "." +
           link.DestField().QuotedName();
}

// The join type that keeps the same rows when the two sides change places.
int mirroredJoinType(int joinType) {
    return joinType == 1 ? 2 : joinType == 2 ? 1 : joinType;
}

std::string trimBlanks(const std::string& text) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

TwynCore* gCore = nullptr;
// Cleared only while wynCore constructs, so that nobody else can.
bool gConstructionGuard = true;

struct CoreFinalizer {
    ~CoreFinalizer() { delete gCore; }
} gCoreFinalizer;

} // namespace

std::string wynFieldTypeName(int fieldType) {
    return tableText(kFieldTypeNames, fieldType);
}

std::string wynJoinOperatorText(int joinOperator) {
    return tableText(kJoinOperators, joinOperator);
}

std::string wynJoinTypeText(int joinType) {
    return tableText(kJoinTypes, joinType);
}

std::string wynFunctionText(int function) {
    return tableText(kFunctions, function);
}

// --- TwynTable ---

TwynTable::TwynTable(TwynTableArea& area, std::string tableName, std::string alias)
    : area_(area), tableName_(std::move(tableName)), alias_(std::move(alias)) {}

void TwynTable::SetTop(int value) {
    top_ = value;
    area_.TableChanged(*this);
}

void TwynTable::SetLeft(int value) {
    left_ = value;
    area_.TableChanged(*this);
}

void TwynTable::SetHeight(int value) {
    height_ = value;
    area_.TableChanged(*this);
}

void TwynTable::SetWidth(int value) {
    width_ = value;
    area_.TableChanged(*this);
}

void TwynTable::SetItemIndex(int value) {
    itemIndex_ = value;
    area_.TableChanged(*this);
}

bool TwynTable::Checked(int fieldIndex) const {
    return fieldIndex >= 0 && static_cast<std::size_t>(fieldIndex) < checked_.size() &&
           checked_[static_cast<std::size_t>(fieldIndex)];
}

void TwynTable::SetChecked(int fieldIndex, bool value) {
    if (fieldIndex < 0 || fieldIndex >= fields_.Count()) listIndexError(fieldIndex);
    if (checked_.size() < static_cast<std::size_t>(fields_.Count()))
        checked_.resize(static_cast<std::size_t>(fields_.Count()));
    checked_[static_cast<std::size_t>(fieldIndex)] = value;
    area_.TableChanged(*this);
}

TwynField* TwynTable::SelectedField() const {
    if (itemIndex_ < 0 || itemIndex_ >= fields_.Count()) return nullptr;
    return fields_.Items(itemIndex_);
}

void TwynTable::ClickCheck(int fieldIndex, bool checked) {
    TwynGrid& grid = wynCore().Grid();
    itemIndex_ = fieldIndex;
    SetChecked(fieldIndex, checked);
    const std::string fieldName = fields_.Items(fieldIndex)->QuotedName();
    if (checked) {
        TGridColumn& line = grid.Lines(grid.AddLine());
        line.TableName = tableName_;
        line.FieldName = fieldName;
        line.Alias = alias_;
        line.Visible = true;
    } else {
        // Only this panel's lines: another panel on the same table keeps its own.
        for (int i = grid.LineCount() - 1; i >= 0; --i) {
            const TGridColumn& line = grid.Lines(i);
            if (line.TableName == tableName_ && line.Alias == alias_ && line.FieldName == fieldName)
                grid.DeleteLine(i);
        }
    }
    grid.Refresh();
}

// --- TwynTableArea ---

TwynTableArea::~TwynTableArea() = default;

TwynTable& TwynTableArea::Tables(int index) const {
    if (index < 0 || index >= TableCount()) listIndexError(index);
    return *tables_[static_cast<std::size_t>(index)];
}

int TwynTableArea::IndexOfTable(const TwynTable& table) const {
    for (int i = 0; i < TableCount(); ++i)
        if (tables_[static_cast<std::size_t>(i)].get() == &table) return i;
    return -1;
}

TwynLink& TwynTableArea::Links(int index) const {
    if (index < 0 || index >= LinkCount()) listIndexError(index);
    return *links_[static_cast<std::size_t>(index)];
}

TwynTable& TwynTableArea::AddTable(int x, int y, const std::string& tableName) {
    TwynEngine& engine = wynCore().Engine();
    auto table = std::make_unique<TwynTable>(*this, tableName, GenerateAlias(tableName));
    table->SetLeft(x);
    table->SetTop(y);
    engine.FillFieldList(tableName, table->Fields());
    tables_.push_back(std::move(table));
    TableAdded(*tables_.back());
    return *tables_.back();
}

TwynTable& TwynTableArea::AddTableCascade(const std::string& tableName) {
    const int x = cascadeX_;
    const int y = cascadeY_;
    TwynTable& table = AddTable(x, y, tableName);
    cascadeY_ = AreaHeight() < y ? 15 : y + 15;
    cascadeX_ = AreaWidth() < x ? 15 : x + 15;
    return table;
}

std::string TwynTableArea::GenerateAlias(const std::string& tableName) const {
    const std::string first = firstCharacter(tableName);
    auto taken = [this](const std::string& alias) {
        return std::any_of(tables_.begin(), tables_.end(),
                           [&](const auto& table) { return table->Alias() == alias; });
    };
    std::string alias = first;
    for (int n = 1; taken(alias); ++n)
        alias = first + std::to_string(n);
    return alias;
}

bool TwynTableArea::TypesCompatible(int targetTable, int targetField, int sourceField,
                                    int sourceTable) const {
    if (targetTable < 0 || targetTable >= TableCount() || sourceTable < 0 ||
        sourceTable >= TableCount())
        return false;
    const TwynFieldList& targets = Tables(targetTable).Fields();
    const TwynFieldList& sources = Tables(sourceTable).Fields();
    if (targetField < 0 || targetField >= targets.Count() || sourceField < 0 ||
        sourceField >= sources.Count())
        return false;
    const int a = targets.Items(targetField)->FieldType();
    const int b = sources.Items(sourceField)->FieldType();
    const int group = typeGroup(a);
    return group != 0 ? group == typeGroup(b) : a == b;
}

TwynTable* TwynTableArea::FindTable(std::string_view tableName, std::string_view alias) const {
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
        if ((*it)->TableName() == tableName && (*it)->Alias() == alias) return it->get();
    return nullptr;
}

void TwynTableArea::CloseTable(TwynTable& table) {
    const int index = IndexOfTable(table);
    if (index < 0) return;
    TwynCore& core = wynCore();
    if (core.GridAssigned()) {
        // Only this panel's lines: another panel on the same table keeps its own.
        TwynGrid& grid = core.Grid();
        for (int i = grid.LineCount() - 1; i >= 0; --i) {
            const TGridColumn& line = grid.Lines(i);
            if (line.TableName == table.TableName() && line.Alias == table.Alias())
                grid.DeleteLine(i);
        }
        grid.Refresh();
    }
    RemoveLinks(table);
    TableRemoving(table);
    tables_.erase(tables_.begin() + index);
}

void TwynTableArea::Clear() {
    links_.clear();
    LinksChanged();
    while (!tables_.empty()) {
        TableRemoving(*tables_.back());
        tables_.pop_back();
    }
}

TwynLink& TwynTableArea::AddLink(TwynTable& source, TwynField& sourceField, TwynTable& dest,
                                 TwynField& destField) {
    // The same pair of fields joined again would only repeat its condition in the statement.
    for (const auto& link : links_) {
        const bool same = &link->SourceTable() == &source && &link->SourceField() == &sourceField &&
                          &link->DestTable() == &dest && &link->DestField() == &destField;
        const bool reversed = &link->SourceTable() == &dest && &link->SourceField() == &destField &&
                              &link->DestTable() == &source && &link->DestField() == &sourceField;
        if (same || reversed) return *link;
    }
    links_.push_back(std::make_unique<TwynLink>(source, sourceField, dest, destField));
    LinksChanged();
    return *links_.back();
}

void TwynTableArea::DeleteLink(TwynLink& link) {
    auto it = std::find_if(links_.begin(), links_.end(),
                           [&](const auto& item) { return item.get() == &link; });
    if (it == links_.end()) return;
    links_.erase(it);
    LinksChanged();
}

void TwynTableArea::RemoveLinks(const TwynTable& table) {
    const auto removed = std::erase_if(links_, [&](const auto& link) {
        return &link->SourceTable() == &table || &link->DestTable() == &table;
    });
    if (removed > 0) LinksChanged();
}

void TwynTableArea::SetSelected(TwynLink* link) {
    for (const auto& item : links_)
        item->SetSelectedFlag(item.get() == link);
    LinksChanged();
}

// --- TwynGrid ---

TwynGrid::~TwynGrid() = default;

TGridColumn& TwynGrid::Lines(int index) const {
    if (index < 0 || index >= LineCount()) listIndexError(index);
    return *lines_[static_cast<std::size_t>(index)];
}

int TwynGrid::AddLine() {
    lines_.push_back(std::make_unique<TGridColumn>());
    return LineCount() - 1;
}

void TwynGrid::DeleteLine(int index) {
    if (index < 0 || index >= LineCount()) listIndexError(index);
    lines_.erase(lines_.begin() + index);
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
}

void TwynGrid::Clear() {
    lines_.clear();
    selected_ = -1;
}

void TwynGrid::SwapLines(int a, int b) {
    if (a < 0 || a >= LineCount()) listIndexError(a);
    if (b < 0 || b >= LineCount()) listIndexError(b);
    std::swap(lines_[static_cast<std::size_t>(a)], lines_[static_cast<std::size_t>(b)]);
    LinesSwapped(a, b);
}

void TwynGrid::SelectLine(int index) {
    selected_ = index >= 0 && index < LineCount() ? index : -1;
    TwynCore& core = wynCore();
    if (selected_ < 0 || !core.TableAreaAssigned()) return;
    const TGridColumn& line = Lines(selected_);
    TwynTableArea& area = core.TableArea();
    TwynTable* table = area.FindTable(line.TableName, line.Alias);
    if (!table) return;
    area.BringTableToFront(*table);
    for (int i = table->Fields().Count() - 1; i >= 0; --i)
        if (table->Fields().Items(i)->QuotedName() == line.FieldName) {
            table->SetItemIndex(i);
            break;
        }
}

bool TwynGrid::CanMove(int delta) const {
    if (selected_ < 0) return false;
    const int target = selected_ + delta;
    return target >= 0 && target < LineCount();
}

void TwynGrid::MoveSelected(int delta) {
    if (!CanMove(delta)) return;
    SwapLines(selected_, selected_ + delta);
    selected_ += delta;
    Refresh();
}

// --- headless views ---

TwynHeadlessTableArea::~TwynHeadlessTableArea() = default;

TStrings* TwynHeadlessTableArea::TableList() {
    if (!tableList_) tableList_ = std::make_unique<TStringList>();
    return tableList_.get();
}

// --- TwynCore ---

TwynCore::TwynCore() {
    if (gCore) throw EwynError("TwynCore class already initialized.");
    if (gConstructionGuard) throw EwynError("Call wynCore function to reference this class.");
    gCore = this;
}

TwynCore::~TwynCore() {
    if (gCore == this) gCore = nullptr;
}

TwynCore& wynCore() {
    if (!gCore) {
        gConstructionGuard = false;
        try {
            new TwynCore(); // registers itself; the finaliser deletes it
        } catch (...) {
            gConstructionGuard = true;
            throw;
        }
        gConstructionGuard = true;
    }
    return *gCore;
}

TwynEngine& TwynCore::Engine() const {
    if (!engine_) throw EwynError("wynCore.Engine not assigned");
    return *engine_;
}

TwynGrid& TwynCore::Grid() const {
    if (!grid_) throw EwynError("wynCore.Grid not assigned");
    return *grid_;
}

TwynTableArea& TwynCore::TableArea() const {
    if (!tableArea_) throw EwynError("wynCore.TableArea not assigned");
    return *tableArea_;
}

std::string TwynCore::BuildSQL() {
    const TwynGrid& grid = Grid();
    if (grid.LineCount() == 0) return {};
    const TwynTableArea& area = TableArea();

    std::vector<std::string> lines;
    std::string select = "SELECT ";
    bool firstItem = true;
    for (int i = 0; i < grid.LineCount(); ++i) {
        const TGridColumn& line = grid.Lines(i);
        if (!line.Visible) continue;
        if (!firstItem) select += ", ";
        firstItem = false;
        const std::string function = wynFunctionText(line.Function);
        const std::string item = line.Alias + "." + line.FieldName;
        select += function.empty() ? item : function + "(" + item + ")";
    }
    lines.push_back(select);
    lines.emplace_back("FROM");

    std::vector<std::string> from;
    std::set<std::string> fromAliases;
    if (area.LinkCount() > 0) {
        const TwynTable& first = area.Links(0).SourceTable();
        from.push_back("    " + first.TableName() + " " + first.Alias());
        fromAliases.insert(first.Alias());
        // The FROM line on which each table of the chain enters.
        std::map<std::string, std::size_t> entry{{first.Alias(), 0}};
        const TwynTable* joined = nullptr;
        for (int i = 0; i < area.LinkCount(); ++i) {
            const TwynLink& link = area.Links(i);
            const TwynTable& source = link.SourceTable();
            const TwynTable& dest = link.DestTable();
            const std::string condition = " AND (" + joinCondition(link) + ") ";
            if (joined && joined->Alias() == dest.Alias()) {
                // The condition carries the link's own source alias, also when that source is
                // another table than the join line's.
                from.back() += condition;
                continue;
            }
            const auto destEntry = entry.find(dest.Alias());
            if (destEntry != entry.end()) {
                // Joining a table a second time would name its alias twice (an ambiguous
                // query): the condition joins the line where the later of the two tables enters.
                if (const auto sourceEntry = entry.find(source.Alias());
                    sourceEntry != entry.end()) {
                    from[std::max(destEntry->second, sourceEntry->second)] += condition;
                    continue;
                }
                // The source enters here instead, joined the other way round.
                from.push_back("    " + wynJoinTypeText(mirroredJoinType(link.JoinType())) + " " +
                               source.TableName() + " " + source.Alias() + " ON (" +
                               joinCondition(link) + ")");
                entry[source.Alias()] = from.size() - 1;
                fromAliases.insert(source.Alias());
                joined = &source;
                continue;
            }
            from.push_back("    " + wynJoinTypeText(link.JoinType()) + " " + dest.TableName() +
                           " " + dest.Alias() + " ON (" + joinCondition(link) + ")");
            entry[dest.Alias()] = from.size() - 1;
            fromAliases.insert(dest.Alias());
            joined = &dest;
        }
    }
    for (int i = 0; i < grid.LineCount(); ++i) {
        const TGridColumn& line = grid.Lines(i);
        if (!fromAliases.insert(line.Alias).second) continue;
        if (!from.empty()) from.back() += ", ";
        from.push_back("    " + line.TableName + " " + line.Alias);
    }
    lines.insert(lines.end(), from.begin(), from.end());

    std::vector<std::string> where;
    std::string group;
    std::string order;
    for (int i = 0; i < grid.LineCount(); ++i) {
        const TGridColumn& line = grid.Lines(i);
        const std::string item = line.Alias + "." + line.FieldName;
        if (!line.Where.empty()) where.push_back("    " + item + " " + line.Where);
        if (line.Group != 0) group += (group.empty() ? "" : ", ") + item;
        if (line.Sort != 0)
            order += (order.empty() ? "" : ", ") + item + " " + (line.Sort == 2 ? "DESC" : "");
    }
    if (!where.empty()) {
        lines.emplace_back("WHERE");
        for (std::size_t i = 0; i < where.size(); ++i)
            lines.push_back(where[i] + (i + 1 < where.size() ? " AND" : ""));
    }
    if (!group.empty()) lines.push_back("GROUP BY " + group);
    order = trimBlanks(order);
    if (!order.empty()) lines.push_back("ORDER BY " + order);

    std::string sql;
    for (const std::string& line : lines)
        sql += line + "\r\n";
    fullText_ = sql;
    return sql;
}

void TwynCore::ClearModel() {
    TwynGrid& grid = Grid();
    TwynTableArea& area = TableArea();
    grid.Clear();
    grid.Refresh();
    area.Clear();
}
