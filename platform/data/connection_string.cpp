#include "platform/data/connection_string.h"

#include "platform/core/text.h"

namespace {

// One key=value pair as it stands in the text: [begin, end) without its ";".
struct TPair {
    std::string Key, Value;
    std::size_t Begin = 0, End = 0;
};

// The pairs in order. Pieces without "=" are ignored; ODBC's braces quote a value that may hold
// ";" (they stay part of it); '...' and "..." quote with doubled quotes inside.
std::vector<TPair> ScanPairs(std::string_view text) {
    std::vector<TPair> pairs;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t eq = text.find('=', i);
        const std::size_t semi = text.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            if (semi == std::string_view::npos) break;
            i = semi + 1;
            continue;
        }
        TPair pair;
        pair.Begin = i;
        pair.Key = Trim(text.substr(i, eq - i));
        std::size_t j = eq + 1;
        while (j < n && text[j] == ' ')
            ++j;
        bool plain = false;
        std::size_t rest = j; // where the search for the closing ";" starts
        if (j < n && text[j] == '{') {
            const std::size_t close = text.find('}', j);
            rest = close == std::string_view::npos ? n : close + 1;
            pair.Value = std::string(text.substr(j, rest - j));
        } else if (j < n && (text[j] == '"' || text[j] == '\'')) {
            const char q = text[j++];
            for (; j < n; ++j) {
                if (text[j] != q) {
                    pair.Value += text[j];
                    continue;
                }
                if (j + 1 < n && text[j + 1] == q) {
                    pair.Value += q;
                    ++j;
                    continue;
                }
                ++j;
                break;
            }
            rest = j;
        } else {
            plain = true;
        }
        const std::size_t next = text.find(';', rest);
        pair.End = next == std::string_view::npos ? n : next;
        if (plain) pair.Value = Trim(text.substr(j, pair.End - j));
        i = next == std::string_view::npos ? n : next + 1;
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

} // namespace

TConnectionString::TConnectionString(std::string_view text) {
    for (TPair& pair : ScanPairs(text))
        if (!pair.Key.empty()) items_.emplace_back(std::move(pair.Key), std::move(pair.Value));
}

std::string TConnectionString::Value(std::string_view key) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (SameText(it->first, key)) return it->second;
    return std::string();
}

bool TConnectionString::Has(std::string_view key) const {
    for (const auto& kv : items_)
        if (SameText(kv.first, key)) return true;
    return false;
}

std::string TConnectionString::Without(std::initializer_list<std::string_view> keys) const {
    std::string out;
    for (const auto& kv : items_) {
        bool drop = false;
        for (auto k : keys)
            drop = drop || SameText(kv.first, k);
        if (drop) continue;
        if (!out.empty()) out += ';';
        out += kv.first + '=';
        out += QuoteConnectionValue(kv.second);
    }
    return out;
}

std::string QuoteConnectionValue(const std::string& value) {
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}') return value;
    const bool quote =
        value.find_first_of(";\"'") != std::string::npos ||
        (!value.empty() && (value.front() == '{' || static_cast<unsigned char>(value.front()) <= ' ' ||
                            static_cast<unsigned char>(value.back()) <= ' '));
    if (!quote) return value;
    std::string out = "\"";
    for (char c : value)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + '"';
}

std::string SetConnectionValue(std::string text, std::string_view key, const std::string& value) {
    const std::string pair = std::string(key) + "=" + QuoteConnectionValue(value);
    const std::vector<TPair> pairs = ScanPairs(text);
    const TPair* first = nullptr;
    // Later duplicates go first, so the earlier positions stay valid.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        if (!SameText(it->Key, key)) continue;
        if (first) text.erase(first->Begin - 1, first->End - first->Begin + 1);
        first = &*it;
    }
    if (first) return text.replace(first->Begin, first->End - first->Begin, pair);
    if (text.empty() || text.back() != ';') text += ';';
    return text + pair;
}
