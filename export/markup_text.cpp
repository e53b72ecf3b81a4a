#include "export/markup_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The code point of the UTF-8 sequence at i and its length; length 0 for a byte that starts
// no valid sequence (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decodeAt(std::string_view s, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        c = b;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

// Calls take(code point, its bytes) for every character of utf8 an XML document can hold.
template <class Take> void forXmlChars(std::string_view utf8, Take take) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = decodeAt(utf8, i, c);
        if (length == 0) {
            ++i;
            continue;
        }
        if (IsXmlChar(c)) take(c, utf8.substr(i, length));
        i += length;
    }
}

bool isAsciiAlnum(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A word CSS reads as an identifier: it starts with a letter, "_", a non-ASCII character, or
// "-" and one of those.
bool isCssIdentifier(std::string_view word) {
    if (word.empty()) return false;
    bool ok = true;
    std::size_t index = 0;
    forXmlChars(word, [&](char32_t c, std::string_view) {
        const bool start = (isAsciiAlnum(c) && !(c >= '0' && c <= '9')) || c == '_' || c >= 0x80;
        const bool inner = isAsciiAlnum(c) || c == '_' || c == '-' || c >= 0x80;
        if (index == 0 && c == '-') {
            ok = ok && word.size() > 1;
        } else if (index == 0 || (index == 1 && word.front() == '-')) {
            ok = ok && start;
        } else {
            ok = ok && inner;
        }
        ++index;
    });
    // Every byte must have been a character kept: a dropped one needs the quoted form.
    return ok && XmlSafeText(word).size() == word.size();
}

} // namespace

bool IsXmlChar(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

std::string XmlSafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forXmlChars(utf8, [&out](char32_t, std::string_view bytes) { out += bytes; });
    return out;
}

std::string HtmlSafeText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forXmlChars(utf8, [&out](char32_t c, std::string_view bytes) {
        if (c < 0x7F || c > 0x9F) out += bytes;
    });
    return out;
}

namespace {

// attribute: CR, LF and tab as references too, which attribute-value normalisation would
// otherwise turn into blanks.
std::string escapeMarkup(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    forXmlChars(text, [&out, attribute](char32_t c, std::string_view bytes) {
        switch (c) {
        case '&':
            out += "&amp;";
            return;
        case '"':
            out += "&quot;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '\r':
        case '\n':
        case '\t':
            if (attribute) {
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
                return;
            }
            break;
        default:
            break;
        }
        out += bytes;
    });
    return out;
}

} // namespace

std::string EscapeMarkup(std::string_view text) {
    return escapeMarkup(text, false);
}

std::string EscapeXmlAttribute(std::string_view text) {
    return escapeMarkup(text, true);
}

std::string CssFontFamily(std::string_view name) {
    bool plain = !name.empty();
    for (std::size_t start = 0; plain;) {
        const std::size_t blank = name.find(' ', start);
        plain = isCssIdentifier(name.substr(start, blank - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    if (plain) return std::string(name);
    std::string out = "\"";
    forXmlChars(name, [&out](char32_t c, std::string_view bytes) {
        if (c >= 0x80 || isAsciiAlnum(c) || c == ' ' || c == '-' || c == '_') {
            out += bytes;
            return;
        }
        // "\HH " stands for the character whatever follows it.
        out += '\\';
        if (c >= 0x10) out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
        out += ' ';
    });
    return out + "\"";
}

std::string URLPathEncode(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
    return out;
}
