// Writing the rows of an ADO data set back to its table. Only a plain select of one table is
// written: its columns are the table's own, so each row is a row of the table, found again by
// the table's primary key, or by its row id when it has none (read as hidden extra columns).
// Anything the small parser below does not recognise is read-only.

#include <cctype>

#include "platform/core/text.h"
#include "platform/data/ado.h"
#include "platform/data/component_message.h"

namespace {

const char* const kManyTables = "The query reads more than one table.";
const char* const kNotTableRows = "The query's rows are not rows of one table.";
const char* const kCalculated = "The query has calculated columns.";
const char* const kNotSelect = "The command is not a query of one table.";

struct StatementToken {
    enum Kind { Word, Quoted, String, Param, Symbol } kind;
    std::string text; // a quoted name without its quotes
    std::size_t begin, end;
    int depth; // parentheses around the token
};

bool IsWordChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// False for text the tokens cannot be read from (an unclosed quote or comment).
bool Tokenize(const std::string& sql, std::vector<StatementToken>& out) {
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t close = sql.find("*/", i + 2);
            if (close == std::string::npos) return false;
            i = close + 2;
        } else if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char closing = c == '[' ? ']' : c;
            std::string text;
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= n) return false;
                if (sql[j] != closing) {
                    text += sql[j];
                } else if (closing != ']' && j + 1 < n && sql[j + 1] == closing) {
                    text += closing; // a doubled quote stands for itself
                    ++j;
                } else {
                    break;
                }
            }
            out.push_back({c == '\'' ? StatementToken::String : StatementToken::Quoted, text, i,
                           j + 1, depth});
            i = j + 1;
        } else if (IsWordChar(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < n && IsWordChar(static_cast<unsigned char>(sql[j])))
                ++j;
            out.push_back({StatementToken::Word, sql.substr(i, j - i), i, j, depth});
            i = j;
        } else {
            if (c == ')') --depth;
            out.push_back({c == '?' ? StatementToken::Param : StatementToken::Symbol,
                           std::string(1, c), i, i + 1, c == ')' ? depth + 1 : depth});
            if (c == '(') ++depth;
            ++i;
        }
    }
    return true;
}

bool IsWord(const StatementToken& t, const char* word) {
    return t.kind == StatementToken::Word && SameText(t.text, word);
}

bool IsSymbol(const StatementToken& t, char c) {
    return t.kind == StatementToken::Symbol && t.text[0] == c;
}

bool IsKeyword(const StatementToken& t) {
    static const char* const words[] = {
        "select", "from",   "where", "order",     "group", "having", "limit",  "offset",
        "join",   "inner",  "left",  "right",     "full",  "outer",  "cross",  "natural",
        "union",  "except", "on",    "intersect", "using", "fetch",  "window", "as",
        "and",    "or",     "not",   "distinct",  "top",   "all",    "by"};
    if (t.kind != StatementToken::Word) return false;
    for (const char* w : words)
        if (SameText(t.text, w)) return true;
    return false;
}

bool IsName(const StatementToken& t) {
    return t.kind == StatementToken::Quoted || (t.kind == StatementToken::Word && !IsKeyword(t));
}

// A plain select of one table, taken apart.
struct SelectParts {
    std::string reason; // why its rows cannot be written; empty when they can
    bool star = false;
    struct Item {
        std::string sql;  // the column as the statement writes it, without a qualifier
        std::string name; // the column's name
    };
    std::vector<Item> items;
    std::string schema, table; // the table's name, unquoted
    std::string tableSql;      // the table as the statement writes it
    std::size_t listEnd = 0;   // where the column list ends: extra columns go there
    std::size_t fromBegin = 0; // the from clause: "from" up to the end of the table's alias
    std::size_t fromEnd = 0;
};

SelectParts ParseSelect(const std::string& sql) {
    SelectParts parts;
    std::vector<StatementToken> t;
    if (!Tokenize(sql, t) || t.empty() || !IsWord(t[0], "select")) {
        parts.reason = kNotSelect;
        return parts;
    }
    std::size_t i = 1;
    if (i < t.size() && IsWord(t[i], "all")) ++i;
    if (i < t.size() &&
        (IsWord(t[i], "distinct") || IsWord(t[i], "distinctrow") || IsWord(t[i], "top"))) {
        parts.reason = kNotTableRows;
        return parts;
    }
    // The column list, item by item.
    std::vector<std::vector<const StatementToken*>> items(1);
    for (; i < t.size() && !(t[i].depth == 0 && IsWord(t[i], "from")); ++i) {
        if (t[i].depth == 0 && IsSymbol(t[i], ','))
            items.emplace_back();
        else
            items.back().push_back(&t[i]);
    }
    if (i >= t.size() || i == 1) {
        parts.reason = kNotSelect;
        return parts;
    }
    parts.listEnd = t[i - 1].end;
    for (auto& item : items) {
        // A trailing alias: "col as x" or "col x".
        const std::size_t k = item.size();
        if (k >= 3 && IsWord(*item[k - 2], "as") && IsName(*item[k - 1]))
            item.resize(k - 2);
        else if (k >= 2 && IsName(*item[k - 2]) && IsName(*item[k - 1]))
            item.resize(k - 1);
        const bool qualified = item.size() >= 3 && IsSymbol(*item[item.size() - 2], '.');
        const StatementToken* last = item.empty() ? nullptr : item.back();
        if (last && IsSymbol(*last, '*') && (item.size() == 1 || qualified)) {
            parts.star = true;
        } else if (last && IsName(*last) &&
                   (item.size() == 1 ||
                    (qualified && (item.size() == 3 || item.size() == 5) && IsName(*item[0])))) {
            parts.items.push_back({sql.substr(last->begin, last->end - last->begin), last->text});
        } else {
            parts.reason = kCalculated;
            return parts;
        }
    }
    if (parts.star && items.size() > 1) {
        parts.reason = kCalculated;
        return parts;
    }
    // The table, with its schema and alias.
    parts.fromBegin = t[i].begin;
    ++i;
    if (i < t.size() && IsSymbol(t[i], '(')) {
        parts.reason = kManyTables;
        return parts;
    }
    if (i >= t.size() || !IsName(t[i])) {
        parts.reason = kNotSelect;
        return parts;
    }
    const std::size_t tableBegin = t[i].begin;
    parts.table = t[i++].text;
    if (i + 1 < t.size() && IsSymbol(t[i], '.') && IsName(t[i + 1])) {
        parts.schema = parts.table;
        parts.table = t[i + 1].text;
        i += 2;
    }
    parts.tableSql = sql.substr(tableBegin, t[i - 1].end - tableBegin);
    if (i + 1 < t.size() && IsWord(t[i], "as") && IsName(t[i + 1]))
        i += 2;
    else if (i < t.size() && IsName(t[i]))
        ++i;
    parts.fromEnd = t[i - 1].end;
    if (i < t.size() && (IsSymbol(t[i], ',') || IsWord(t[i], "join") || IsWord(t[i], "inner") ||
                         IsWord(t[i], "left") || IsWord(t[i], "right") || IsWord(t[i], "full") ||
                         IsWord(t[i], "cross") || IsWord(t[i], "natural"))) {
        parts.reason = kManyTables;
        return parts;
    }
    for (; i < t.size(); ++i) {
        if (t[i].depth != 0) continue;
        if (IsWord(t[i], "union") || IsWord(t[i], "intersect") || IsWord(t[i], "except")) {
            parts.reason = kManyTables;
            return parts;
        }
        if (IsWord(t[i], "group") || IsWord(t[i], "having")) {
            parts.reason = kNotTableRows;
            return parts;
        }
    }
    return parts;
}

} // namespace

struct TCustomADODataSet::TWritePlan {
    std::string reason; // why rows cannot be written; empty when they can
    int hidden = 0;     // extra columns at the end of the result
    std::string table;  // as the statement names it
    // Reads one row again: "select <columns> from <table> [alias]", a where clause to follow.
    std::string readBack;
    std::vector<std::string> columns; // per result column: the table's column as SQL
    std::vector<int> key;             // the result columns that find a row
};

TDbResultSet TCustomADODataSet::QueryForWriting(const std::string& sql,
                                                const std::vector<Variant>& values) {
    writePlan_.reset();
    TDbProvider& provider = Provider();
    auto runQuery = [&](const std::string& text, const std::vector<Variant>& params) {
        return Timed(provider, [&] {
            return firstRows_ > 0 ? provider.QueryFirstRows(text, params, firstRows_)
                                  : provider.Query(text, params);
        });
    };
    auto plan = std::make_shared<TWritePlan>();
    const SelectParts parts = lockType_ == ltReadOnly ? SelectParts{} : ParseSelect(sql);
    std::vector<std::string> keyNames; // the key's columns, by name
    std::vector<std::string> extras;   // key columns the statement does not read
    if (lockType_ == ltReadOnly) {
        plan->reason = "The lock type is read-only.";
    } else if (!parts.reason.empty()) {
        plan->reason = parts.reason;
    } else if (!provider.ReadOnly(plan->reason)) {
        try {
            keyNames = provider.PrimaryKey(parts.schema, parts.table);
            if (keyNames.empty()) {
                const std::string rowId = provider.RowIdColumn(parts.schema, parts.table);
                if (rowId.empty())
                    plan->reason = "The table has no primary key.";
                else
                    extras.push_back(rowId);
            }
            for (const std::string& k : keyNames)
                if (!parts.star && std::none_of(parts.items.begin(), parts.items.end(),
                                                [&](const SelectParts::Item& item) {
                                                    return SameText(item.name, k);
                                                }))
                    extras.push_back(provider.QuoteName(k));
        } catch (const EDatabaseError& e) {
            plan->reason = e.what();
        }
    }
    TDbResultSet result;
    if (plan->reason.empty()) {
        std::string list;
        for (const std::string& e : extras)
            list += ", " + e;
        const std::string head = sql.substr(0, parts.listEnd) + list;
        try {
            result = runQuery(head + sql.substr(parts.listEnd), values);
        } catch (const EDatabaseError& e) {
            // Not for want of the extra columns, most likely; the plain statement says.
            plan->reason = e.what();
            extras.clear();
        }
        plan->hidden = static_cast<int>(extras.size());
        plan->readBack = head + " " + sql.substr(parts.fromBegin, parts.fromEnd - parts.fromBegin);
        plan->table = parts.tableSql;
    }
    if (!plan->reason.empty()) {
        plan->hidden = 0;
        result = runQuery(sql, values);
        writePlan_ = plan;
        return result;
    }
    // Each column of the result to the table's column; the key among them.
    const int visible = result.ColumnCount() - plan->hidden;
    if (!parts.star && static_cast<int>(parts.items.size()) != visible) plan->reason = kCalculated;
    for (int c = 0; c < result.ColumnCount() && plan->reason.empty(); ++c)
        plan->columns.push_back(c >= visible ? extras[static_cast<std::size_t>(c - visible)]
                                : parts.star ? provider.QuoteName(result.Columns[c].Name)
                                             : parts.items[static_cast<std::size_t>(c)].sql);
    if (keyNames.empty()) {
        plan->key.push_back(visible); // the row id
    } else {
        for (const std::string& k : keyNames) {
            int found = -1;
            for (int c = 0; c < visible && found < 0; ++c)
                if (SameText(parts.star ? result.Columns[c].Name
                                        : parts.items[static_cast<std::size_t>(c)].name,
                             k))
                    found = c;
            for (std::size_t e = 0; e < extras.size() && found < 0; ++e)
                if (extras[e] == provider.QuoteName(k)) found = visible + static_cast<int>(e);
            if (found < 0) plan->reason = "The table's key is not among the columns.";
            plan->key.push_back(found);
        }
    }
    writePlan_ = plan;
    return result;
}

void TCustomADODataSet::ForgetWritePlan() {
    writePlan_.reset();
}

int TCustomADODataSet::HiddenColumns() const {
    return writePlan_ ? writePlan_->hidden : 0;
}

bool TCustomADODataSet::CanWriteRows(std::string& reason) const {
    reason.clear();
    if (lockType_ == ltReadOnly) {
        reason = "The lock type is read-only.";
        return false;
    }
    if (!writePlan_) return false;
    reason = writePlan_->reason;
    return reason.empty();
}

void TCustomADODataSet::WriteRow(TRowChange change, const std::vector<Variant>& oldValues,
                                 std::vector<Variant>& values) {
    std::string reason;
    if (!CanWriteRows(reason))
        throw EDatabaseError(Prefixed(*this, "Cannot modify a read-only dataset." +
                                                 (reason.empty() ? "" : " " + reason)));
    const TWritePlan& plan = *writePlan_;
    const std::size_t visible = plan.columns.size() - static_cast<std::size_t>(plan.hidden);
    std::vector<Variant> params;
    std::vector<bool> binary; // per parameter: bytes, not text
    auto isBinary = [&](std::size_t c) {
        switch (Fields()[static_cast<int>(c)]->DataType()) {
        case ftBlob:
        case ftGraphic:
        case ftTypedBinary:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftOraBlob:
        case ftBytes:
        case ftVarBytes:
            return true;
        default:
            return false;
        }
    };
    auto where = [&](const std::vector<Variant>& row) {
        std::string out;
        for (int k : plan.key) {
            const Variant& v = row[static_cast<std::size_t>(k)];
            out += (out.empty() ? " where " : " and ") + plan.columns[static_cast<std::size_t>(k)];
            if (v.IsNull() || v.IsEmpty()) {
                out += " is null";
            } else {
                out += " = ?";
                params.push_back(v);
            }
        }
        return out;
    };
    std::string sql;
    switch (change) {
    case TRowChange::Update: {
        for (std::size_t c = 0; c < visible; ++c)
            if (!VarSameValue(oldValues[c], values[c])) {
                sql += (sql.empty() ? "update " + plan.table + " set " : ", ") + plan.columns[c] +
                       " = ?";
                params.push_back(values[c]);
                binary.push_back(isBinary(c));
            }
        if (sql.empty()) return; // nothing changed
        sql += where(oldValues);
        break;
    }
    case TRowChange::Insert: {
        std::string names, marks;
        for (std::size_t c = 0; c < visible; ++c)
            if (!values[c].IsNull() && !values[c].IsEmpty()) {
                names += (names.empty() ? "" : ", ") + plan.columns[c];
                marks += marks.empty() ? "?" : ", ?";
                params.push_back(values[c]);
                binary.push_back(isBinary(c));
            }
        sql = "insert into " + plan.table +
              (names.empty() ? " default values" : " (" + names + ") values (" + marks + ")");
        break;
    }
    case TRowChange::Delete:
        sql = "delete from " + plan.table + where(oldValues);
        break;
    }
    TDbProvider& provider = Provider();
    provider.StartTransaction();
    try {
        binary.resize(params.size(), false); // the key's values go as they are
        const int rows = provider.ExecuteBinary(sql, params, binary);
        if (rows == 0)
            throw EDatabaseError(Prefixed(
                *this, "The row was changed or deleted by someone else since it was read."));
        if (rows != 1)
            throw EDatabaseError(Prefixed(*this, "The change would reach " + std::to_string(rows) +
                                                     " rows; nothing was written."));
        provider.Commit();
    } catch (...) {
        provider.Rollback();
        throw;
    }
    if (change == TRowChange::Delete) return;

    // Read the row again for what the database gave it: a new key, defaults, conversions.
    std::vector<Variant> key;
    for (int k : plan.key) {
        Variant v = values[static_cast<std::size_t>(k)];
        if ((v.IsNull() || v.IsEmpty()) && change == TRowChange::Insert && plan.key.size() == 1)
            v = provider.LastInsertId();
        if (v.IsNull() || v.IsEmpty()) return; // the row cannot be found again: keep the values
        key.push_back(v);
    }
    params.clear();
    std::vector<Variant> keyRow(values.size());
    for (std::size_t k = 0; k < plan.key.size(); ++k)
        keyRow[static_cast<std::size_t>(plan.key[k])] = key[k];
    try {
        TDbResultSet again = provider.Query(plan.readBack + where(keyRow), params);
        if (again.More) again.More->Fetch(again, 2);
        if (again.RowCount() == 1 && again.Cells.size() == values.size()) values = again.Cells;
    } catch (const EDatabaseError&) {
        // The row is written; the values as posted stand for it.
    }
}
