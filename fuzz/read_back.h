#pragma once
// What a reader of each export would object to, checked without the reader: XML that is not
// well-formed (the spreadsheet XML, the parts of an OpenDocument package), an HTML page whose
// style sheet, characters or picture links are broken, RTF whose groups do not close. Written
// apart from the exports' own escaping, so that it judges their output rather than repeat it.
// Each check gives an empty text for sound output, else what is wrong.

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumetra_fuzz {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// ---- characters --------------------------------------------------------------------------------

// The first character that is no UTF-8 or that XML 1.0 forbids (control characters but tab,
// LF and CR, surrogates, U+FFFE, U+FFFF), as "U+XXXX at N"; empty when there is none.
inline std::string BadCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 7);
        if (length == 0 || i + length > text.size()) return "a byte that is no UTF-8 at " +
                                                              std::to_string(i);
        for (std::size_t k = 1; k < length; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) return "a byte that is no UTF-8 at " + std::to_string(i);
            c = (c << 6) | (t & 0x3F);
        }
        const bool allowed = c < 0x20 ? c == '\t' || c == '\n' || c == '\r'
                                      : !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE &&
                                            c != 0xFFFF && c <= 0x10FFFF;
        if (!allowed) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
            return std::string(hex) + " at " + std::to_string(i);
        }
        i += length;
    }
    return {};
}

inline bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// ---- XML ---------------------------------------------------------------------------------------

class TXmlCheck {
public:
    explicit TXmlCheck(std::string_view doc) : d_(doc) {}

    std::string Problem() {
        if (std::string bad = BadCharacter(d_); !bad.empty()) return bad;
        bool rootSeen = false;
        std::vector<std::string_view> open;
        while (p_ < d_.size() && error_.empty()) {
            if (d_[p_] != '<') {
                const std::size_t end = std::min(d_.find('<', p_), d_.size());
                const std::string_view text = d_.substr(p_, end - p_);
                if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string_view::npos)
                    return fail("text outside the root element");
                if (text.find("]]>") != std::string_view::npos) return fail("\"]]>\" in text");
                checkReferences(text);
                p_ = end;
            } else if (starts("<?")) {
                skipTo("?>");
            } else if (starts("<!--")) {
                skipTo("-->");
            } else if (starts("<![CDATA[")) {
                if (open.empty()) return fail("CDATA outside the root element");
                skipTo("]]>");
            } else if (starts("<!DOCTYPE")) {
                if (rootSeen) return fail("a document type after the root");
                skipTo(">");
            } else if (starts("</")) {
                p_ += 2;
                const std::string_view name = readName();
                skipBlanks();
                if (!starts(">")) return fail("a close tag without \">\"");
                ++p_;
                if (open.empty() || open.back() != name) return fail("a close tag that was not open");
                open.pop_back();
            } else {
                if (open.empty() && rootSeen) return fail("a second root element");
                rootSeen = true;
                ++p_;
                const std::string_view name = readName();
                if (name.empty()) return fail("\"<\" that starts no markup");
                if (!readAttributes()) break;
                if (starts("/>")) {
                    p_ += 2;
                } else if (starts(">")) {
                    ++p_;
                    open.push_back(name);
                } else {
                    return fail("a start tag without its end");
                }
            }
        }
        if (!error_.empty()) return error_;
        if (!open.empty()) return "element <" + std::string(open.back()) + "> is not closed";
        if (!rootSeen) return "no root element";
        return {};
    }

private:
    bool starts(std::string_view s) const { return d_.compare(p_, s.size(), s) == 0; }
    std::string fail(std::string what) {
        if (error_.empty()) error_ = what + " at " + std::to_string(p_);
        return error_;
    }
    void skipTo(std::string_view end) {
        const std::size_t at = d_.find(end, p_ + 1);
        if (at == std::string_view::npos) {
            fail("\"" + std::string(end) + "\" missing");
            p_ = d_.size();
        } else {
            p_ = at + end.size();
        }
    }
    void skipBlanks() {
        while (p_ < d_.size() && (d_[p_] == ' ' || d_[p_] == '\t' || d_[p_] == '\r' ||
                                  d_[p_] == '\n'))
            ++p_;
    }
    std::string_view readName() {
        const std::size_t start = p_;
        while (p_ < d_.size()) {
            const auto c = static_cast<unsigned char>(d_[p_]);
            const bool nameChar = c >= 0x80 || std::isalnum(c) || c == '_' || c == ':' ||
                                  c == '-' || c == '.';
            if (!nameChar) break;
            ++p_;
        }
        const std::string_view name = d_.substr(start, p_ - start);
        if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) ||
                              name[0] == '-' || name[0] == '.'))
            fail("a name that starts with \"" + std::string(1, name[0]) + "\"");
        return name;
    }
    bool readAttributes() {
        std::vector<std::string_view> names;
        while (error_.empty()) {
            const std::size_t before = p_;
            skipBlanks();
            if (p_ >= d_.size()) return fail("a tag that does not end").empty();
            if (starts(">") || starts("/>")) return true;
            if (p_ == before) return fail("attributes without a blank between").empty();
            const std::string_view name = readName();
            if (name.empty()) return fail("an attribute without a name").empty();
            for (std::string_view seen : names)
                if (seen == name) return fail("attribute " + std::string(name) + " twice").empty();
            names.push_back(name);
            skipBlanks();
            if (!starts("=")) return fail("an attribute without a value").empty();
            ++p_;
            skipBlanks();
            if (p_ >= d_.size() || (d_[p_] != '"' && d_[p_] != '\''))
                return fail("an attribute value without quotes").empty();
            const char quote = d_[p_++];
            const std::size_t end = d_.find(quote, p_);
            if (end == std::string_view::npos) return fail("an attribute value that does not end").empty();
            const std::string_view value = d_.substr(p_, end - p_);
            if (value.find('<') != std::string_view::npos) return fail("\"<\" in an attribute value").empty();
            checkReferences(value);
            p_ = end + 1;
        }
        return false;
    }
    // Every "&" starts a predefined entity or a character reference to an allowed character.
    void checkReferences(std::string_view text) {
        for (std::size_t at = text.find('&'); at != std::string_view::npos && error_.empty();
             at = text.find('&', at + 1)) {
            const std::size_t end = text.find(';', at);
            if (end == std::string_view::npos) {
                fail("\"&\" that starts no reference");
                return;
            }
            const std::string_view ref = text.substr(at + 1, end - at - 1);
            if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos")
                continue;
            unsigned long value = 0;
            bool ok = ref.size() > 1 && ref[0] == '#';
            if (ok) {
                const bool hex = ref[1] == 'x';
                const std::string digits(ref.substr(hex ? 2 : 1));
                char* stop = nullptr;
                ok = !digits.empty() && digits.size() <= 8 &&
                     digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                         std::string::npos;
                if (ok) value = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            }
            if (!ok) {
                fail("an unknown reference &" + std::string(ref) + ";");
                return;
            }
            if (value >= 0x80 || value < 0x20) {
                // Checked as the character it stands for.
                const bool allowed = value < 0x20 ? value == 9 || value == 10 || value == 13
                                                  : !(value >= 0xD800 && value <= 0xDFFF) &&
                                                        value != 0xFFFE && value != 0xFFFF &&
                                                        value <= 0x10FFFF;
                if (!allowed) fail("a reference to a character XML forbids: &" + std::string(ref) + ";");
            }
        }
    }

    std::string_view d_;
    std::size_t p_ = 0;
    std::string error_;
};

inline std::string XmlProblem(std::string_view doc) {
    return TXmlCheck(doc).Problem();
}

// ---- ZIP ---------------------------------------------------------------------------------------

// The members of a ZIP archive by name, read through its central directory; empty names the
// problem when the archive cannot be read.
inline std::map<std::string, std::string> ZipMembers(const std::string& zip, std::string& problem) {
    std::map<std::string, std::string> members;
    const auto u16 = [&zip](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(zip[at]) |
                                          static_cast<unsigned char>(zip[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (zip.size() < 22) {
        problem = "no end record";
        return members;
    }
    std::size_t end = zip.size() - 22;
    while (end > 0 && u32(end) != 0x06054b50)
        --end;
    if (u32(end) != 0x06054b50) {
        problem = "no end record";
        return members;
    }
    const std::uint32_t count = u16(end + 10);
    std::size_t at = u32(end + 16);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50) {
            problem = "a broken central directory";
            return members;
        }
        const std::uint32_t method = u16(at + 10);
        const std::uint32_t packed = u32(at + 20), size = u32(at + 24);
        const std::uint32_t nameLength = u16(at + 28);
        const std::size_t next = at + 46 + nameLength + u16(at + 30) + u16(at + 32);
        const std::string name = zip.substr(at + 46, nameLength);
        const std::size_t local = u32(at + 42);
        if (local + 30 > zip.size() || u32(local) != 0x04034b50) {
            problem = "a broken local header for " + name;
            return members;
        }
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        if (data + packed > zip.size()) {
            problem = name + " runs past the end";
            return members;
        }
        std::string content(size, '\0');
        if (method == 0) {
            content = zip.substr(data, packed);
        } else {
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(content.data());
            z.avail_out = size;
            const int result = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (result != Z_STREAM_END || z.total_out != size) {
                problem = name + " does not inflate";
                return members;
            }
        }
        members[name] = std::move(content);
        at = next;
    }
    return members;
}

inline std::string PackageProblem(const std::string& path) {
    std::string problem;
    const std::map<std::string, std::string> members = ZipMembers(ReadFile(path), problem);
    if (!problem.empty()) return problem;
    for (const auto& [name, content] : members) {
        if (!name.ends_with(".xml")) continue;
        if (std::string bad = XmlProblem(content); !bad.empty()) return name + ": " + bad;
    }
    if (!members.contains("content.xml")) return "no content.xml";
    return {};
}

// ---- HTML --------------------------------------------------------------------------------------

// The text of attribute values named attribute in a document, entities and "%XX" decoded.
inline std::vector<std::string> LinkTargets(std::string_view html, std::string_view attribute) {
    std::vector<std::string> targets;
    const std::string key = " " + std::string(attribute) + "=\"";
    for (std::size_t at = html.find(key); at != std::string_view::npos;
         at = html.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = html.find('"', start);
        if (end == std::string_view::npos) break;
        std::string value(html.substr(start, end - start));
        for (const auto& [entity, c] : {std::pair<const char*, char>{"&amp;", '&'},
                                         {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}})
            for (std::size_t e = value.find(entity); e != std::string::npos; e = value.find(entity, e + 1))
                value.replace(e, std::strlen(entity), 1, c);
        std::string decoded;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '%' && i + 2 < value.size() && std::isxdigit(static_cast<unsigned char>(value[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(value[i + 2]))) {
                decoded += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else if (value[i] == '#' || value[i] == '?') {
                break; // a fragment or a query is no part of the file's name
            } else {
                decoded += value[i];
            }
        }
        targets.push_back(decoded);
    }
    return targets;
}

// A style sheet as a browser reads it: strings close on their line, braces pair, and every
// declaration of a rule is a property name, a colon and a value.
inline std::string CssProblem(std::string_view css) {
    int depth = 0;
    std::string declaration;
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            for (++i; i < css.size() && css[i] != c; ++i) {
                if (css[i] == '\\') ++i;
                else if (css[i] == '\n' || css[i] == '\r') return "a string that does not close on its line";
            }
            if (i >= css.size()) return "a string that does not close";
            declaration.append(css.substr(start, i - start + 1));
        } else if (c == '{') {
            ++depth;
            declaration.clear();
        } else if (c == '}' || c == ';') {
            if (depth > 0) {
                const std::size_t colon = declaration.find(':');
                const std::size_t first = declaration.find_first_not_of(" \t\r\n");
                if (first != std::string::npos) {
                    if (colon == std::string::npos) return "a declaration without a colon: " + declaration;
                    for (std::size_t k = first; k < colon; ++k) {
                        const char n = declaration[k];
                        if (!(std::isalpha(static_cast<unsigned char>(n)) || n == '-' || n == ' '))
                            return "a bad property name: " + declaration;
                    }
                }
            }
            declaration.clear();
            if (c == '}' && --depth < 0) return "\"}\" without \"{\"";
        } else if (c == '<') {
            return "\"<\" in a style sheet";
        } else {
            declaration += c;
        }
    }
    return depth == 0 ? std::string() : std::string("a rule that does not close");
}

// An HTML page of the export: characters a reader accepts, no script, style sheets that read
// as written, and every picture it names present beside it.
inline std::string HtmlProblem(const std::string& path) {
    const std::string html = ReadFile(path);
    if (std::string bad = BadCharacter(html); !bad.empty()) return bad;
    std::string lower = html;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("<script") != std::string::npos) return "a script element";
    for (std::size_t at = lower.find("<style"); at != std::string::npos;
         at = lower.find("<style", at + 1)) {
        const std::size_t open = lower.find('>', at);
        const std::size_t close = lower.find("</style", at);
        if (open == std::string::npos || close == std::string::npos || close < open)
            return "a style element that does not close";
        std::string css = html.substr(open + 1, close - open - 1);
        // The markers that hide a style sheet from old browsers.
        for (const char* marker : {"<!--", "-->"})
            if (const std::size_t m = css.find(marker); m != std::string::npos)
                css.erase(m, std::strlen(marker));
        if (std::string bad = CssProblem(css); !bad.empty()) return "style sheet: " + bad;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const char* attribute : {"src", "background"})
        for (const std::string& target : LinkTargets(html, attribute)) {
            const std::filesystem::path file =
                target.starts_with('/') ? std::filesystem::path(target) : folder / target;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return "a link to no file: " + target;
        }
    return {};
}

// ---- links -------------------------------------------------------------------------------------

// The scheme of a link target as the most lenient reader could take it, lower case: character
// references decoded (twice over, for readers that decode twice), then every blank, control or
// invisible character dropped; the letters before a ":" that no "/", "?", "#" or "\" precedes.
// Empty for a relative target.
inline std::string LenientScheme(std::string target) {
    for (int round = 0; round < 3; ++round) {
        std::string out;
        for (std::size_t i = 0; i < target.size(); ++i) {
            if (target[i] != '&') {
                out += target[i];
                continue;
            }
            std::size_t k = i + 1;
            unsigned long code = 0;
            bool found = false;
            if (k < target.size() && target[k] == '#') {
                const bool hex = k + 1 < target.size() && (target[k + 1] | 0x20) == 'x';
                k += hex ? 2 : 1;
                const std::size_t start = k;
                while (k < target.size() && (hex ? std::isxdigit(static_cast<unsigned char>(target[k]))
                                                 : std::isdigit(static_cast<unsigned char>(target[k]))))
                    ++k;
                if (k > start && k - start < 8) {
                    code = std::stoul(target.substr(start, k - start), nullptr, hex ? 16 : 10);
                    found = true;
                }
            } else {
                for (const auto& [name, c] :
                     {std::pair<const char*, unsigned long>{"tab", 9}, {"newline", 10},
                      {"colon", ':'}, {"amp", '&'}, {"nbsp", 0xA0}, {"shy", 0xAD}}) {
                    const std::size_t n = std::strlen(name);
                    std::string word = target.substr(k, n);
                    for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    if (word == name) {
                        k += n;
                        code = c;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                out += '&';
                continue;
            }
            if (k < target.size() && target[k] == ';') ++k;
            i = k - 1;
            // As UTF-8, so that the dropping below sees the character.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        target = std::move(out);
    }
    // The invisible characters as UTF-8: C1 controls and no-break space, soft hyphen, the
    // spaces and joiners of U+2000..U+200F, line and paragraph separators and U+202A..U+202F,
    // U+205F..U+206F, the ideographic space and the byte order mark.
    std::string kept;
    for (std::size_t i = 0; i < target.size();) {
        const auto b = static_cast<unsigned char>(target[i]);
        const auto b1 = i + 1 < target.size() ? static_cast<unsigned char>(target[i + 1]) : 0;
        const auto b2 = i + 2 < target.size() ? static_cast<unsigned char>(target[i + 2]) : 0;
        if (b <= 0x20 || b == 0x7F) {
            ++i;
        } else if (b == 0xC2 && (b1 <= 0xA0 || b1 == 0xAD)) {
            i += 2;
        } else if ((b == 0xE2 && b1 == 0x80 && (b2 <= 0x8F || (b2 >= 0xA8 && b2 <= 0xAF))) ||
                   (b == 0xE2 && b1 == 0x81 && b2 >= 0x9F && b2 <= 0xAF) ||
                   (b == 0xE3 && b1 == 0x80 && b2 == 0x80) ||
                   (b == 0xEF && b1 == 0xBB && b2 == 0xBF)) {
            i += 3;
        } else {
            kept += target[i++];
        }
    }
    const std::size_t colon = kept.find(':');
    if (colon == std::string::npos || kept.find_first_of("/?#\\") < colon) return {};
    std::string scheme = kept.substr(0, colon);
    for (char& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return scheme;
}

// What is wrong with a link target: empty when a click on it cannot run code.
inline std::string ActiveLink(const std::string& target) {
    const std::string scheme = LenientScheme(target);
    if (scheme.empty() || (scheme.size() == 1 && std::isalpha(static_cast<unsigned char>(scheme[0]))))
        return {};
    for (const char* harmless : {"http", "https", "mailto", "ftp", "file"})
        if (scheme == harmless) return {};
    return "a link to the scheme \"" + scheme + "\": " + target;
}

// Links of HTML or XML markup: the link attributes of every element, read as a parser reads
// them (any quotes or none, any case), outside comments, scripts and style sheets.
inline std::string MarkupLinkProblem(std::string_view doc) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return out;
    };
    const std::string low = lower(doc);
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f'; };
    for (std::size_t i = low.find('<'); i != std::string::npos; i = low.find('<', i + 1)) {
        if (low.compare(i, 4, "<!--") == 0) {
            i = low.find("-->", i);
            if (i == std::string::npos) break;
            continue;
        }
        std::size_t k = i + 1;
        if (k >= low.size() || !std::isalpha(static_cast<unsigned char>(low[k]))) continue;
        const std::size_t nameStart = k;
        while (k < low.size() && !space(low[k]) && low[k] != '>' && low[k] != '/') ++k;
        const std::string tag = low.substr(nameStart, k - nameStart);
        while (k < low.size() && low[k] != '>') {
            if (space(low[k]) || low[k] == '/') {
                ++k;
                continue;
            }
            const std::size_t attrStart = k;
            while (k < low.size() && !space(low[k]) && low[k] != '=' && low[k] != '>') ++k;
            const std::string attr = low.substr(attrStart, k - attrStart);
            while (k < low.size() && space(low[k])) ++k;
            if (k >= low.size() || low[k] != '=') continue;
            ++k;
            while (k < low.size() && space(low[k])) ++k;
            std::string value;
            if (k < low.size() && (low[k] == '"' || low[k] == '\'')) {
                const std::size_t end = low.find(low[k], k + 1);
                if (end == std::string::npos) return "an attribute value that does not close";
                value = std::string(doc.substr(k + 1, end - k - 1));
                k = end + 1;
            } else {
                const std::size_t start = k;
                while (k < low.size() && !space(low[k]) && low[k] != '>') ++k;
                value = std::string(doc.substr(start, k - start));
            }
            const std::string local = attr.substr(attr.find(':') == std::string::npos ? 0 : attr.find(':') + 1);
            for (const char* link : {"href", "src", "background", "action", "formaction", "data",
                                     "poster", "cite", "longdesc", "usemap", "codebase", "lowsrc",
                                     "dynsrc", "xml:base"})
                if (local == link || attr == link)
                    if (std::string bad = ActiveLink(value); !bad.empty()) return "<" + tag + "> " + bad;
        }
        // A script's or style sheet's text holds no elements.
        if (tag == "script" || tag == "style") {
            const std::size_t end = low.find("</" + tag, k);
            if (end == std::string::npos) break;
            i = end;
        } else if (k != std::string::npos) {
            i = k;
        }
    }
    return {};
}

// Links of RTF: the targets of HYPERLINK field instructions, with "\'hh" and "\uN" decoded.
inline std::string RtfLinkProblem(std::string_view rtf) {
    for (std::size_t at = rtf.find("\\fldinst"); at != std::string_view::npos;
         at = rtf.find("\\fldinst", at + 1)) {
        // The instruction's text up to the field's result.
        const std::size_t end = std::min(rtf.find("\\fldrslt", at), rtf.size());
        std::string text;
        for (std::size_t i = at + 8; i < end; ++i) {
            const char c = rtf[i];
            if (c == '\\' && i + 1 < end && rtf[i + 1] == '\'' && i + 3 < end) {
                text += static_cast<char>(std::stoi(std::string(rtf.substr(i + 2, 2)), nullptr, 16));
                i += 3;
            } else if (c == '\\' && i + 1 < end && rtf[i + 1] == 'u' && i + 2 < end &&
                       (std::isdigit(static_cast<unsigned char>(rtf[i + 2])) || rtf[i + 2] == '-')) {
                std::size_t k = i + 2;
                while (k < end && (std::isdigit(static_cast<unsigned char>(rtf[k])) || rtf[k] == '-')) ++k;
                text += "&#" + std::to_string(std::abs(std::stol(std::string(rtf.substr(i + 2, k - i - 2))))) + ";";
                i = k < end && rtf[k] == ' ' ? k : k - 1;
                if (i + 1 < end && rtf[i + 1] == '?') ++i;
            } else if (c == '\\' && i + 1 < end && std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
                while (i + 1 < end && std::isalnum(static_cast<unsigned char>(rtf[i + 1]))) ++i;
                if (i + 1 < end && rtf[i + 1] == ' ') ++i;
            } else if (c == '\\' && i + 1 < end) {
                text += rtf[++i];
            } else if (c != '{' && c != '}') {
                text += c;
            }
        }
        std::string upper = text;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const std::size_t link = upper.find("HYPERLINK");
        if (link == std::string::npos) continue;
        std::string target = text.substr(link + 9);
        const std::size_t open = target.find('"');
        if (open != std::string::npos) {
            const std::size_t close = target.find('"', open + 1);
            target = target.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        }
        if (std::string bad = ActiveLink(target); !bad.empty()) return "HYPERLINK field: " + bad;
    }
    return {};
}

// Links of PDF: URI actions (literal or hex strings), and no script or launch action at all.
inline std::string PdfLinkProblem(std::string_view file) {
    // The objects without their streams, whose bytes may hold anything.
    std::string pdf;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t stream = file.find("stream", at);
        pdf.append(file.substr(at, stream == std::string_view::npos ? std::string_view::npos : stream - at));
        if (stream == std::string_view::npos) break;
        const std::size_t end = file.find("endstream", stream + 6);
        if (end == std::string_view::npos) break;
        at = end + 9;
    }
    for (const char* action : {"/JavaScript", "/JS", "/Launch"}) {
        const std::size_t at = pdf.find(action);
        if (at != std::string_view::npos && at + std::strlen(action) < pdf.size() &&
            !std::isalnum(static_cast<unsigned char>(pdf[at + std::strlen(action)])))
            return std::string("the action ") + action;
    }
    for (std::size_t at = pdf.find("/URI"); at != std::string_view::npos; at = pdf.find("/URI", at + 1)) {
        std::size_t k = at + 4;
        while (k < pdf.size() && std::isspace(static_cast<unsigned char>(pdf[k]))) ++k;
        std::string target;
        if (k < pdf.size() && pdf[k] == '(') {
            int depth = 1;
            for (++k; k < pdf.size() && depth > 0; ++k) {
                char c = pdf[k];
                if (c == '\\' && k + 1 < pdf.size()) {
                    c = pdf[++k];
                    if (c >= '0' && c <= '7') {
                        int v = 0, n = 0;
                        for (; n < 3 && k < pdf.size() && pdf[k] >= '0' && pdf[k] <= '7'; ++n, ++k)
                            v = v * 8 + (pdf[k] - '0');
                        --k;
                        c = static_cast<char>(v);
                    } else if (c == 'n') c = '\n';
                    else if (c == 'r') c = '\r';
                    else if (c == 't') c = '\t';
                } else if (c == '(') {
                    ++depth;
                } else if (c == ')' && --depth == 0) {
                    break;
                }
                target += c;
            }
        } else if (k + 1 < pdf.size() && pdf[k] == '<' && pdf[k + 1] != '<') {
            std::string hex;
            for (++k; k < pdf.size() && pdf[k] != '>'; ++k)
                if (std::isxdigit(static_cast<unsigned char>(pdf[k]))) hex += pdf[k];
            if (hex.size() % 2) hex += '0';
            for (std::size_t h = 0; h < hex.size(); h += 2)
                target += static_cast<char>(std::stoi(hex.substr(h, 2), nullptr, 16));
        } else {
            continue;
        }
        if (std::string bad = ActiveLink(target); !bad.empty()) return "URI action: " + bad;
    }
    return {};
}

// ---- RTF ---------------------------------------------------------------------------------------

// Groups that pair up, with escaped braces and binary data skipped.
inline std::string RtfProblem(std::string_view rtf) {
    if (!rtf.starts_with("{\\rtf")) return "no RTF header";
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            if (rtf.compare(i, 4, "\\bin") == 0) {
                std::size_t k = i + 4, n = 0;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    n = n * 10 + static_cast<std::size_t>(rtf[k++] - '0');
                if (k < rtf.size() && rtf[k] == ' ') ++k;
                i = k + n - 1;
            } else {
                ++i;
            }
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth < 0) {
            return "\"}\" that closes no group";
        }
        if (depth == 0 && rtf.find_first_not_of(std::string_view("\r\n\0", 3), i + 1) !=
                              std::string_view::npos)
            return "text after the document's group";
    }
    return depth == 0 ? std::string() : std::string("a group that is not closed");
}

} // namespace lumetra_fuzz
