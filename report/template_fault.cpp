#include "report/template_fault.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/core/format.h"
#include "platform/core/stream.h"
#include "report/resources.h"

namespace {

struct Signature {
    std::string_view bytes;
    const char* kind;
};

// Files a template is mistaken for; the first bytes tell them apart.
constexpr Signature kSignatures[] = {
    {std::string_view("\x89PNG\r\n\x1a\n", 8), "PNG"},
    {std::string_view("\xff\xd8\xff", 3), "JPEG"},
    {"GIF87a", "GIF"},
    {"GIF89a", "GIF"},
    // A bitmap: "BM", the file size, four reserved zero bytes (checked below).
    {"BM", "BMP"},
    {std::string_view("II*\0", 4), "TIFF"},
    {std::string_view("MM\0*", 4), "TIFF"},
    {"%PDF-", "PDF"},
    {std::string_view("PK\x03\x04", 4), "ZIP"},
    {std::string_view("\x1f\x8b", 2), "GZIP"},
    {std::string_view("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8), "OLE"},
    {"{\\rtf", "RTF"},
};

std::string_view TrimmedRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' ||
                          s.back() == '\n' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

// The name of the document's root element, or empty when the text is no XML.
std::string RootElement(std::string_view text) {
    if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos || text[at] != '<') return {};
        if (text.substr(at, 2) == "<?" || text.substr(at, 2) == "<!") {
            at = text.find('>', at);
            if (at == std::string_view::npos) return {};
            ++at;
            continue;
        }
        const std::size_t end = text.find_first_of(" \t\r\n/>", at + 1);
        return std::string(text.substr(at + 1, end == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : end - at - 1));
    }
}

} // namespace

std::string TemplateFileFault(const std::string& fileName) {
    std::string bytes;
    try {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        bytes.resize(static_cast<std::size_t>(file.Size()));
        if (!bytes.empty()) file.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    } catch (const std::exception&) {
        return {};
    }
    const TpgwResources& res = GetResources();
    if (TrimmedRight(bytes).empty())
        return bytes.empty() ? res.GetText("dsFileEmpty")
                             : Format(res.GetText("dsFileBlank"), {static_cast<int>(bytes.size())});
    const std::string_view head(bytes);
    for (const Signature& s : kSignatures) {
        if (head.substr(0, s.bytes.size()) != s.bytes) continue;
        if (s.bytes == "BM" && head.substr(6, 4) != std::string_view("\0\0\0\0", 4)) continue;
        return Format(res.GetText("dsFileOfKind"), {s.kind});
    }
    const std::string root = RootElement(head);
    if (root.empty()) return {};
    if (root == "preparedreport") return res.GetText("dsPreparedReport");
    if (!root.starts_with("Tpgw")) return Format(res.GetText("dsOtherXml"), {root});
    // A template ends with its root's closing tag; one cut short in copying or saving does not.
    if (!TrimmedRight(head).ends_with("</" + root + ">"))
        return Format(res.GetText("dsTemplateCut"), {static_cast<int>(bytes.size())});
    return {};
}
