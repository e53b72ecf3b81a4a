// The XML reader of templates and prepared reports against a standard XML parser (the test
// oracle; the program never links it). A document the standard parser reads as well-formed (with
// the declaration our files start with, UTF-8, no document type) is read alike: every element in
// order, its name, and each attribute's value; the document saved again is well-formed and reads
// alike once more. What the standard parser refuses may be refused, never crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "report/xml_document.h"
#include "testing/xml_oracle.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "xml: %s\n", what.c_str());
    std::abort();
}

// The unload marker is the document model's own: an ld="0" is not an attribute to it.
void dropMarker(Attributes& attributes) {
    std::erase_if(attributes, [](const auto& a) { return SameText(a.first, "ld") && a.second == "0"; });
}

// Our attributes: the reader writes each as name="value", one blank apart.
Attributes readAttributes(const TpgwXMLItem& item) {
    Attributes out;
    const std::string& text = item.Text();
    std::size_t p = 0;
    while (p < text.size()) {
        const std::size_t eq = text.find("=\"", p);
        const std::size_t close = eq == std::string::npos ? eq : text.find('"', eq + 2);
        if (close == std::string::npos) finding("attributes not in the written form: " + text);
        out.emplace_back(text.substr(p, eq - p), DecodeXMLText(text.substr(eq + 2, close - eq - 2)));
        p = close + 1;
        if (p < text.size() && text[p++] != ' ') finding("attributes not one blank apart: " + text);
    }
    for (const auto& [name, value] : out) {
        int alike = 0;
        for (const auto& other : out)
            alike += SameText(other.first, name) ? 1 : 0;
        // Lookups ignore case: where only case tells two names apart the first one answers.
        if (alike == 1 && item.Prop(name) != value) finding("Prop(" + name + ") differs");
    }
    return out;
}

void walk(const TpgwXMLItem& item, int depth, std::vector<XmlOracleElement>& out) {
    XmlOracleElement e;
    e.Depth = depth;
    e.Name = item.Name();
    e.Attributes = readAttributes(item);
    dropMarker(e.Attributes);
    out.push_back(std::move(e));
    for (int i = 0; i < item.Count(); ++i)
        walk(*item.Items(i), depth + 1, out);
}

void compare(const std::vector<XmlOracleElement>& ours, std::vector<XmlOracleElement> theirs,
             const char* what) {
    if (ours.size() != theirs.size())
        finding(std::string(what) + ": " + std::to_string(ours.size()) + " elements, the standard " +
                "parser " + std::to_string(theirs.size()));
    for (std::size_t i = 0; i < ours.size(); ++i) {
        dropMarker(theirs[i].Attributes);
        if (ours[i].Depth != theirs[i].Depth || ours[i].Name != theirs[i].Name)
            finding(std::string(what) + ": element " + std::to_string(i) + " is <" + ours[i].Name +
                    ">, the standard parser's <" + theirs[i].Name + ">");
        if (ours[i].Attributes != theirs[i].Attributes) {
            std::string text = std::string(what) + ": attributes of <" + ours[i].Name + "> differ\n";
            for (const auto& [n, v] : ours[i].Attributes)
                text += "  ours " + n + "=[" + v + "]\n";
            for (const auto& [n, v] : theirs[i].Attributes)
                text += "  std  " + n + "=[" + v + "]\n";
            finding(text);
        }
    }
}

// A document our reader is meant to read as the standard parser does.
bool comparable(const std::string& bytes, const XmlOracleDocument& oracle) {
    if (!oracle.WellFormed || oracle.HasDocumentType) return false;
    if (!oracle.Encoding.empty() && !SameText(oracle.Encoding, "utf-8")) return false;
    std::string_view head = bytes;
    if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
    return head.size() > 5 && head.starts_with("<?xml") &&
           (head[5] == ' ' || head[5] == '\t' || head[5] == '\r' || head[5] == '\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TpgwXMLDocument doc;
    std::string refusal;
    try {
        TStringStream in(bytes);
        doc.LoadFromStream(in);
    } catch (const TpgwInvalidXMLException& e) {
        refusal = e.what();
    }
    const XmlOracleDocument oracle = XmlOracleRead(bytes);
    if (!comparable(bytes, oracle)) {
        // Whatever was read saves into a document that reads again.
        if (refusal.empty()) {
            TStringStream out;
            doc.SaveToStream(out);
            TpgwXMLDocument again;
            TStringStream in(out.DataString());
            again.LoadFromStream(in);
        }
        return 0;
    }
    if (!refusal.empty()) finding("a well-formed document refused: " + refusal);
    std::vector<XmlOracleElement> ours;
    walk(*doc.Root(), 0, ours);
    compare(ours, oracle.Elements, "read");

    TStringStream out;
    doc.SaveToStream(out);
    const XmlOracleDocument saved = XmlOracleRead(out.DataString());
    if (!saved.WellFormed) finding("the saved document is not well-formed:\n" + out.DataString());
    compare(ours, saved.Elements, "saved");
    return 0;
}
