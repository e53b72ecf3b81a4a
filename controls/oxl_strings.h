#pragma once
// Character tables of the legacy code page and the string helpers built on them. Strings are
// compared byte by byte: only the ASCII letters of the legacy code page have a case, so a byte
// of a multi-byte character never changes under the case maps.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Character-type flags of the table below.
constexpr std::uint16_t C1_UPPER = 0x0001;
constexpr std::uint16_t C1_LOWER = 0x0002;
constexpr std::uint16_t C1_DIGIT = 0x0004;
constexpr std::uint16_t C1_SPACE = 0x0008;
constexpr std::uint16_t C1_PUNCT = 0x0010;
constexpr std::uint16_t C1_CNTRL = 0x0020;
constexpr std::uint16_t C1_BLANK = 0x0040;
constexpr std::uint16_t C1_XDIGIT = 0x0080;
constexpr std::uint16_t C1_ALPHA = 0x0100;

struct TOxlCharTables {
    std::array<std::uint16_t, 256> Types{};
    std::array<std::uint8_t, 256> Lower{};
    std::array<std::uint8_t, 256> Upper{};
    std::array<std::uint8_t, 256> Swapped{};
};

// Built once, on first use.
const TOxlCharTables& AnsiCharTables();

// 0 when count characters of s1 and s2 from the 1-based index are equal, else the difference
// of the first unequal ones (through the lower-case map unless caseSensitive). 0 when both are
// empty, -1 when exactly one is; -2 when count <= 0 or s1 is shorter than index + count - 1.
// When s2 is shorter, only its remaining characters are compared.
int CompareCharRange(std::string_view s1, std::string_view s2, int index, int count,
                     bool caseSensitive);

// text without its last characters when they equal suffix (case-sensitive), else text.
std::string RemoveSuffix(std::string_view suffix, std::string_view text);
