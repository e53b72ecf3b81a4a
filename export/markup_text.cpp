#include "export/markup_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/text.h"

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

namespace {

// Characters a reader may skip inside a URL, or that do not show: blanks, controls, the
// Unicode spaces and the invisible format characters.
bool isIgnorableInUrl(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF;
}

// The character a reference at text[i] ("&#9;", "&#x3A", "&colon;", ...) stands for, and the
// length of the reference; 0 when there is none. A numeric one needs no ";", as readers are
// lenient there.
std::size_t referenceAt(std::string_view text, std::size_t i, char32_t& c) {
    if (text[i] != '&' || i + 1 >= text.size()) return 0;
    if (text[i + 1] == '#') {
        std::size_t k = i + 2;
        const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
        if (hex) ++k;
        const std::size_t digits = k;
        unsigned long value = 0;
        for (; k < text.size(); ++k) {
            const char d = text[k];
            int v = d >= '0' && d <= '9' ? d - '0' : -1;
            if (hex && v < 0 && d >= 'a' && d <= 'f') v = d - 'a' + 10;
            if (hex && v < 0 && d >= 'A' && d <= 'F') v = d - 'A' + 10;
            if (v < 0) break;
            value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<unsigned>(v);
        }
        if (k == digits) return 0;
        c = value > 0x10FFFF ? 0xFFFD : static_cast<char32_t>(value);
        return k - i + (k < text.size() && text[k] == ';' ? 1 : 0);
    }
    static constexpr struct {
        std::string_view name;
        char32_t c;
    } kNamed[] = {{"tab;", '\t'},   {"newline;", '\n'}, {"colon;", ':'}, {"amp;", '&'},
                  {"quot;", '"'},   {"apos;", '\''},    {"lt;", '<'},    {"gt;", '>'},
                  {"nbsp;", 0xA0},  {"sol;", '/'},      {"num;", '#'},   {"quest;", '?'},
                  {"period;", '.'}, {"plus;", '+'},     {"shy;", 0xAD},  {"zwsp;", 0x200B}};
    const std::string_view rest = text.substr(i + 1);
    for (const auto& named : kNamed) {
        if (rest.size() < named.name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < named.name.size() && same; ++k) {
            char r = rest[k];
            if (r >= 'A' && r <= 'Z') r = static_cast<char>(r - 'A' + 'a');
            same = r == named.name[k];
        }
        if (same) {
            c = named.c;
            return 1 + named.name.size();
        }
    }
    return 0;
}

// The scheme a target names, lower case, as the most lenient reader finds it: references
// decoded (again and again, for readers that decode twice), then everything ignorable gone;
// the text before a ":" that comes before any "/", "?" or "#". Empty for a relative target.
std::string leniently(std::string text) {
    for (int round = 0; round < 4; ++round) {
        std::string decoded;
        bool changed = false;
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = 0;
            if (const std::size_t length = referenceAt(text, i, c); length > 0) {
                AppendUtf8(decoded, c);
                i += length;
                changed = true;
            } else {
                decoded += text[i++];
            }
        }
        text = std::move(decoded);
        if (!changed) break;
    }
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t length = decodeAt(text, i, c);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!isIgnorableInUrl(c)) kept.append(text, i, length);
        i += length;
    }
    return kept;
}

std::string schemeOf(std::string_view target) {
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || target.find_first_of("/?#\\") < colon) return {};
    std::string scheme(target.substr(0, colon));
    for (char& ch : scheme)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return scheme;
}

bool harmlessScheme(const std::string& scheme) {
    if (scheme.empty()) return true;
    // "C:\reports\a.html": a drive letter, which is a path.
    if (scheme.size() == 1 && scheme[0] >= 'a' && scheme[0] <= 'z') return true;
    for (const char* allowed : {"http", "https", "mailto", "ftp", "file"})
        if (scheme == allowed) return true;
    return false;
}

} // namespace

std::string SafeLinkTarget(std::string_view utf8) {
    std::string target;
    target.reserve(utf8.size());
    forXmlChars(utf8, [&target](char32_t c, std::string_view bytes) {
        if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) target += bytes;
    });
    const std::size_t first = target.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    target = target.substr(first, target.find_last_not_of(' ') - first + 1);
    // Judged both as written and as the most lenient reader would read it: either may open a
    // scheme the other does not show.
    if (!harmlessScheme(schemeOf(target)) || !harmlessScheme(schemeOf(leniently(target))))
        return {};
    return target;
}
