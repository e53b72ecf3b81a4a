#pragma once
// A standard XML parser's reading of a document, to check our reader against: every element in
// document order with its depth, name and attributes (values as XML gives them, UTF-8).
// The parser is a test oracle only; the program never links it.

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct XmlOracleElement {
    int Depth = 0;
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
};

struct XmlOracleDocument {
    // Well-formed by the parser's judgement (namespaces aside: names are read as written).
    bool WellFormed = false;
    // What our reader does not take on: a document type, or an encoding other than UTF-8.
    bool HasDocumentType = false;
    std::string Encoding;
    std::vector<XmlOracleElement> Elements;
};

namespace xml_oracle_detail {

struct State {
    XmlOracleDocument* Doc;
    int Depth = 0;
};

inline void Quiet(void*, const char*, ...) {}

inline void OnStart(void* user, const xmlChar* name, const xmlChar** atts) {
    auto* s = static_cast<State*>(user);
    XmlOracleElement e;
    e.Depth = s->Depth++;
    e.Name = reinterpret_cast<const char*>(name);
    for (int i = 0; atts && atts[i]; i += 2)
        e.Attributes.emplace_back(reinterpret_cast<const char*>(atts[i]),
                                  atts[i + 1] ? reinterpret_cast<const char*>(atts[i + 1]) : "");
    s->Doc->Elements.push_back(std::move(e));
}

inline void OnEnd(void* user, const xmlChar*) {
    --static_cast<State*>(user)->Depth;
}

inline void OnSubset(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<State*>(user)->Doc->HasDocumentType = true;
}

} // namespace xml_oracle_detail

// Reads bytes with the first-generation callbacks, which hand over each tag's names as written
// (no namespace processing) and its attribute values normalised and with references replaced.
inline XmlOracleDocument XmlOracleRead(const std::string& bytes) {
    namespace d = xml_oracle_detail;
    XmlOracleDocument doc;
    if (bytes.size() > 1u << 24) return doc;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!ctxt) return doc;
    // References replaced in values ("&#38;" kept as such otherwise); with no entity callbacks
    // no declared entity is ever stored, so none is fetched.
    xmlCtxtUseOptions(ctxt,
                      XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = 1; // first generation: names as written
    sax.startElement = &d::OnStart;
    sax.endElement = &d::OnEnd;
    sax.internalSubset = &d::OnSubset;
    sax.externalSubset = &d::OnSubset;
    sax.warning = &d::Quiet;
    sax.error = &d::Quiet;
    sax.fatalError = &d::Quiet;
    xmlSAXHandlerPtr own = ctxt->sax;
    ctxt->sax = &sax;
    ctxt->sax2 = 0;
    d::State state{&doc};
    ctxt->userData = &state;
    xmlParseDocument(ctxt);
    doc.WellFormed = ctxt->wellFormed != 0;
    if (ctxt->encoding) doc.Encoding = reinterpret_cast<const char*>(ctxt->encoding);
    ctxt->sax = own;
    ctxt->userData = nullptr;
    xmlFreeParserCtxt(ctxt);
    return doc;
}
