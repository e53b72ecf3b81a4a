#include "controls/oxl_strings.h"

namespace {

TOxlCharTables BuildTables() {
    TOxlCharTables t;
    for (int i = 0; i < 256; ++i) {
        const auto c = static_cast<std::uint8_t>(i);
        std::uint16_t type = 0;
        if (c >= 'A' && c <= 'Z') type |= C1_UPPER | C1_ALPHA;
        if (c >= 'a' && c <= 'z') type |= C1_LOWER | C1_ALPHA;
        if (c >= '0' && c <= '9') type |= C1_DIGIT | C1_XDIGIT;
        if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) type |= C1_XDIGIT;
        if (c == ' ' || (c >= 9 && c <= 13)) type |= C1_SPACE;
        if (c == ' ' || c == '\t') type |= C1_BLANK;
        if (c < 32 || c == 127) type |= C1_CNTRL;
        if (c > 32 && c < 127 && !(type & (C1_ALPHA | C1_DIGIT))) type |= C1_PUNCT;
        t.Types[i] = type;
        t.Lower[i] = (type & C1_UPPER) ? static_cast<std::uint8_t>(c + 32) : c;
        t.Upper[i] = (type & C1_LOWER) ? static_cast<std::uint8_t>(c - 32) : c;
        t.Swapped[i] = (type & C1_UPPER) ? t.Lower[i] : (type & C1_LOWER) ? t.Upper[i] : c;
    }
    return t;
}

} // namespace

const TOxlCharTables& AnsiCharTables() {
    static const TOxlCharTables tables = BuildTables();
    return tables;
}

int CompareCharRange(std::string_view s1, std::string_view s2, int index, int count,
                     bool caseSensitive) {
    if (s1.empty() && s2.empty()) return 0;
    if (s1.empty() || s2.empty()) return -1;
    if (count <= 0 || index < 1 ||
        static_cast<long long>(s1.size()) < static_cast<long long>(index) + count - 1)
        return -2;
    const auto& lower = AnsiCharTables().Lower;
    for (int i = index - 1; i < index - 1 + count; ++i) {
        if (static_cast<std::size_t>(i) >= s2.size()) break;
        int c1 = static_cast<std::uint8_t>(s1[i]);
        int c2 = static_cast<std::uint8_t>(s2[i]);
        if (!caseSensitive) {
            c1 = lower[c1];
            c2 = lower[c2];
        }
        if (c1 != c2) return c1 - c2;
    }
    return 0;
}

std::string RemoveSuffix(std::string_view suffix, std::string_view text) {
    if (!suffix.empty() && text.size() >= suffix.size() &&
        text.substr(text.size() - suffix.size()) == suffix)
        return std::string(text.substr(0, text.size() - suffix.size()));
    return std::string(text);
}
