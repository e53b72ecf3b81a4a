// Jet database files (.mdb): the header sniffed, its password read, and the whole file copied
// table by table into the SQLite cache the queries run on. Every Currency, Decimal and Double
// value of a copy made must be the file's own, to the last digit: read again here from the
// bytes of the row (Currency: an integer of ten-thousandths, Double: the stored double) or, for
// Decimal, from the reader's text, which spells every digit out.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/data/jet_file.h"

// After the C++ headers: the reader's header wraps glib's, which has C++ parts, in extern "C".
#include <mdbtools.h>
#include <sqlite3.h>

namespace {

// A cell the check leaves alone; no decimal looks like it.
const std::string kUnchecked = "?";

// A decimal without the zeros that do not change it.
std::string Plain(std::string text) {
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    while (text.size() > sign + 1 && text[sign] == '0' && text[sign + 1] != '.')
        text.erase(sign, 1);
    return text == "-0" ? "0" : text;
}

// Whether text is a decimal as the reader writes one: an optional "-", digits and a point.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string_view::npos &&
           text.find('.') == text.rfind('.');
}

std::string DoubleText(double v) {
    char buf[400];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
    return Plain(std::string(buf, end));
}

// Ten-thousandths as a decimal.
std::string CurrencyText(std::int64_t units) {
    const bool negative = units < 0;
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(units) + 1 : static_cast<std::uint64_t>(units);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%04u", static_cast<unsigned>(magnitude % 10000));
    return Plain((negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction);
}

// The copy's value as exact text; "" for NULL.
std::string CopiedText(sqlite3_stmt* st) {
    switch (sqlite3_column_type(st, 0)) {
    case SQLITE_NULL:
        return "";
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(st, 0));
    case SQLITE_FLOAT:
        return DoubleText(sqlite3_column_double(st, 0));
    default:
        return Plain(std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(st, 0))));
    }
}

// The Currency, Decimal and Double columns of every table of the Jet file against the copy.
void CheckExactNumbers(const std::string& jet, const std::string& copy) {
    std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(mdb_open(jet.c_str(), MDB_NOFLAGS),
                                                        mdb_close);
    sqlite3* raw = nullptr;
    if (!mdb || !mdb_read_catalog(mdb.get(), MDB_TABLE) ||
        sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort(); // the copy was made from this very file
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    for (unsigned t = 0; t < mdb->num_catalog; ++t) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, t));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
        std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(mdb_read_table(entry),
                                                                  mdb_free_tabledef);
        if (!table || !mdb_read_columns(table.get())) std::abort();
        const unsigned count = table->num_cols;
        std::vector<std::vector<char>> buffers(count, std::vector<char>(mdb->bind_size + 1));
        std::vector<int> lens(count);
        // Only the numbers: where the other values lie is found all the same.
        for (unsigned i = 0; i < count; ++i) {
            const int type =
                static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i))->col_type;
            if (type == MDB_MONEY || type == MDB_DOUBLE || type == MDB_NUMERIC)
                mdb_bind_column(table.get(), static_cast<int>(i) + 1, buffers[i].data(), &lens[i]);
        }
        // The expected text of every checked cell, column by column.
        std::vector<std::vector<std::string>> expected(count);
        mdb_rewind_table(table.get());
        while (mdb_fetch_row(table.get())) {
            for (unsigned i = 0; i < count; ++i) {
                const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
                const int type = col->col_type;
                if (type != MDB_MONEY && type != MDB_DOUBLE && type != MDB_NUMERIC) continue;
                std::string want;
                const bool stored = col->cur_value_len == 8 && col->cur_value_start >= 0 &&
                                    col->cur_value_start + 8 <= MDB_PGSIZE;
                const std::string text(buffers[i].data(), static_cast<std::size_t>(std::max(lens[i], 0)));
                if (lens[i] > 0 && type == MDB_NUMERIC) {
                    // Anything else is no number to hold exactly.
                    want = IsDecimal(text) ? Plain(text) : kUnchecked;
                } else if (lens[i] > 0 && stored && type == MDB_MONEY) {
                    std::int64_t units = 0;
                    std::memcpy(&units, mdb->pg_buf + col->cur_value_start, 8);
                    want = CurrencyText(units);
                } else if (lens[i] > 0 && stored) {
                    double v = 0;
                    std::memcpy(&v, mdb->pg_buf + col->cur_value_start, 8);
                    // SQLite keeps no NaN: it reads back as NULL.
                    want = v != v ? "" : DoubleText(v);
                } else if (lens[i] > 0) {
                    want = kUnchecked; // a value of another length: damage judged by the copy
                }
                expected[i].push_back(want);
            }
        }
        for (unsigned i = 0; i < count; ++i) {
            if (expected[i].empty()) continue;
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            std::string sql = "select \"";
            for (const char* c = col->name; *c; ++c)
                sql += *c == '"' ? std::string("\"\"") : std::string(1, *c);
            sql += "\" from \"";
            for (const char* c = entry->object_name; *c; ++c)
                sql += *c == '"' ? std::string("\"\"") : std::string(1, *c);
            sql += "\" order by rowid";
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                std::abort();
            std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
            for (const std::string& want : expected[i]) {
                if (sqlite3_step(st) != SQLITE_ROW) std::abort();
                const std::string got = CopiedText(st);
                if (want != kUnchecked && got != want) {
                    std::fprintf(stderr, "%s.%s holds %s in the file and %s in the copy\n",
                                 entry->object_name, col->name, want.c_str(), got.c_str());
                    std::abort();
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    const std::string folder = lumetra_fuzz::FreshFolder("jet");
    // The cache is keyed by path, size and time: a fresh one per input keeps runs apart.
    lumetra_fuzz::FreshFolder("cache");
    const std::string path = lumetra_fuzz::WriteInput(folder, "input.mdb", data, size);
    const TDbFileKind kind = SniffDatabaseFile(path);
    try {
        (void)ReadJetPassword(path);
    } catch (...) {
    }
    if (kind == TDbFileKind::Jet3 || kind == TDbFileKind::Jet4 || kind == TDbFileKind::Ace) {
        std::string copy;
        try {
            copy = JetCacheFile(path);
        } catch (...) {
        }
        if (!copy.empty()) CheckExactNumbers(path, copy);
    }
    return 0;
}
