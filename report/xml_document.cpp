#include "report/xml_document.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/core/date_time.h"
#include "platform/core/format.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/core/variant.h"
#include "report/resources.h"
#include "report/utils.h"

namespace {

constexpr int kBufferSize = 4096;
constexpr std::string_view kUnloadMarker = " ld=\"0\"";

inline char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

bool sameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i])) return false;
    return true;
}

size_t findTextAscii(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return std::string_view::npos;
    for (size_t p = 0; p + needle.size() <= hay.size(); ++p)
        if (sameTextAscii(hay.substr(p, needle.size()), needle)) return p;
    return std::string_view::npos;
}

// Start of the attribute `name="` in text (at the start or after a blank), or npos.
size_t findAttribute(std::string_view text, std::string_view name) {
    const size_t n = name.size();
    size_t p = 0;
    while (p + n + 2 <= text.size()) {
        if (sameTextAscii(text.substr(p, n), name) && text[p + n] == '=' && text[p + n + 1] == '"')
            return p;
        size_t blank = text.find(' ', p);
        if (blank == std::string_view::npos) break;
        p = blank + 1;
    }
    return std::string_view::npos;
}

// XML's white space: the only characters that separate a tag's name and attributes.
inline bool isXmlSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes that are a character XML excludes in every encoding a template may be in: the control
// characters but tab, LF and CR (legacy double-byte text has no byte below 64 after a lead byte).
inline bool isExcludedByte(int c) {
    return c >= 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Of those, only NUL is refused where it stands raw in a file: it cut the text at it. The other
// control bytes are read as earlier saves wrote them (a printer command's ESC), so a template
// kept from then still opens; no save writes them now.
inline bool isRefusedRawByte(int c) {
    return c == 0;
}

inline bool needsEscape(char c) {
    return c == '\n' || c == '\r' || c == '\t' || c == '"' || c == '&' || c == '<' || c == '>' ||
           isExcludedByte(static_cast<unsigned char>(c));
}

std::string codePointText(std::uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Reads an unloaded item's subtree back from the swap stream at its offset; the item keeps the
// attribute text it has now.
void readBack(TStream& swap, TpgwXMLItem& item) {
    std::string text = item.Text();
    {
        TpgwXMLReader reader(swap);
        reader.SetPosition(static_cast<std::int64_t>(item.Offset()));
        if (!reader.ReadRootItem(item, true)) throw TpgwInvalidXMLException(reader.Position());
    }
    item.SetText(std::move(text));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Escaping

bool IsXMLChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool XMLHoldsText(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return isExcludedByte(static_cast<unsigned char>(c)); });
}

std::string EncodeXMLText(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && !needsEscape(text[i]))
        ++i;
    if (i == text.size()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    out.append(text.substr(0, i));
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (!needsEscape(c)) {
            out += c;
        } else if (isExcludedByte(static_cast<unsigned char>(c))) {
            continue;
        } else if (c == '&' && text.substr(i, 6) == "&quot;") {
            out += "&#34;";
            i += 5;
        } else {
            out += "&#";
            out += std::to_string(static_cast<unsigned char>(c));
            out += ';';
        }
    }
    return out;
}

namespace {

// The character of a reference's digits ("65", "0065" or "x41"): -1 where they are no number
// of either form, 0x110000 for any number past the last character.
long referenceValue(std::string_view digits) {
    const bool hex = !digits.empty() && digits[0] == 'x';
    if (hex) digits.remove_prefix(1);
    if (digits.empty()) return -1;
    long value = 0;
    for (char d : digits) {
        int v;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        else
            return -1;
        value = std::min<long>(value * (hex ? 16 : 10) + v, 0x110000);
    }
    return value;
}

// Whether a reference may name the character: every one XML allows, and the control characters
// but NUL, which XML 1.1 lets references name and dot-matrix printer commands are written with.
bool referable(long value) {
    return (value >= 1 && value < 0x20) || IsXMLChar(static_cast<std::uint32_t>(value));
}

// The reason a reference to a character XML excludes is refused.
std::string excludedReferenceText(std::string_view reference, long value) {
    return Format(GetResources().GetText("xmlRefNotChar"),
                  {std::string(reference),
                   value > 0x10FFFF ? std::string("> U+10FFFF")
                                    : codePointText(static_cast<std::uint32_t>(value))});
}

struct Entity {
    std::string_view name;
    char c;
};
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

} // namespace

std::string DecodeXMLText(std::string_view text) {
    size_t amp = text.find('&');
    if (amp == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(0, amp));
    size_t i = amp;
    // A final "&" can start nothing, so the last character is copied as it stands.
    while (i < text.size()) {
        char c = text[i];
        if (c != '&' || i + 1 >= text.size()) {
            out += c;
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        if (rest.size() >= 3 && rest[1] == '#') {
            size_t semi = rest.find(';', 2);
            if (semi == std::string_view::npos) {
                // No terminator anywhere: not a reference, keep the text.
                out += c;
                ++i;
                continue;
            }
            std::string_view digits = rest.substr(2, semi - 2);
            const long value = referenceValue(digits);
            if (value < 0)
                throw EConvertError(Format(GetResources().GetText("xmlRefNotNumber"),
                                           {std::string(rest.substr(0, semi + 1))}));
            if (!referable(value))
                throw EConvertError(excludedReferenceText(rest.substr(0, semi + 1), value));
            // A reference names a character whatever the file's encoding: its UTF-8 form.
            AppendUtf8(out, static_cast<std::uint32_t>(value));
            i += semi + 1;
            continue;
        }
        bool named = false;
        for (const Entity& e : kEntities) {
            if (rest.substr(0, e.name.size()) == e.name) {
                out += e.c;
                i += e.name.size();
                named = true;
                break;
            }
        }
        if (named) continue;
        out += c;
        ++i;
    }
    return out;
}

std::string ValueToXMLText(const Variant& value) {
    switch (value.Kind()) {
    case VariantKind::Int32:
        return std::to_string(value.Int32Value());
    case VariantKind::Int64:
        return std::to_string(value.Int64Value());
    case VariantKind::Double:
        return FloatToStr(value.DoubleValue());
    case VariantKind::Date:
        return DateToStr(value.DoubleValue());
    case VariantKind::String:
        return EncodeXMLText(value.StringValue());
    case VariantKind::Bool:
        return value.BoolValue() ? "1" : "0";
    case VariantKind::Empty:
    case VariantKind::Null:
    case VariantKind::Array:
        return {};
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// TpgwXMLItem

TpgwXMLItem::TpgwXMLItem() = default;

TpgwXMLItem::~TpgwXMLItem() {
    Clear();
    if (parent_) parent_->detachChild(this);
}

void TpgwXMLItem::Clear() {
    // Children are detached first so their destructors do not search this list.
    std::vector<TpgwXMLItem*> children;
    children.swap(items_);
    for (TpgwXMLItem* child : children) {
        child->parent_ = nullptr;
        delete child;
    }
    if (unloadable_) loaded_ = false;
}

void TpgwXMLItem::detachChild(TpgwXMLItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
}

TpgwXMLItem* TpgwXMLItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

int TpgwXMLItem::IndexOf(const TpgwXMLItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TpgwXMLItem* TpgwXMLItem::Add() {
    auto* item = new TpgwXMLItem;
    AddItem(item);
    return item;
}

void TpgwXMLItem::AddItem(TpgwXMLItem* item) {
    items_.push_back(item);
    if (TpgwXMLItem* old = item->parent_) {
        // The first occurrence: when re-added here, that is the earlier place.
        auto it = std::find(old->items_.begin(), old->items_.end(), item);
        if (it != old->items_.end()) old->items_.erase(it);
    }
    item->parent_ = this;
}

void TpgwXMLItem::InsertItem(int index, TpgwXMLItem* item) {
    AddItem(item);
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    items_.pop_back();
    items_.insert(items_.begin() + index, item);
}

int TpgwXMLItem::Find(std::string_view name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (sameTextAscii(items_[i]->name_, name)) return static_cast<int>(i);
    return -1;
}

TpgwXMLItem* TpgwXMLItem::FindItem(std::string_view name) {
    int i = Find(name);
    if (i >= 0) return items_[static_cast<size_t>(i)];
    TpgwXMLItem* item = Add();
    item->name_ = std::string(name);
    return item;
}

std::string TpgwXMLItem::Prop(std::string_view name) const {
    size_t p = findAttribute(text_, name);
    if (p == std::string::npos) return {};
    size_t start = p + name.size() + 2;
    size_t end = text_.find('"', start);
    if (end == std::string::npos) return {};
    return DecodeXMLText(std::string_view(text_).substr(start, end - start));
}

void TpgwXMLItem::SetProp(std::string_view name, std::string_view value) {
    std::string piece;
    piece.reserve(name.size() + value.size() + 4);
    piece.append(name);
    piece += "=\"";
    piece += EncodeXMLText(value);
    piece += '"';
    size_t p = findAttribute(text_, name);
    if (p != std::string::npos) {
        size_t end = text_.find('"', p + name.size() + 2);
        end = end == std::string::npos ? text_.size() : end + 1;
        text_.erase(p, end - p);
    } else {
        p = text_.size();
    }
    if (p != 0 && text_[p - 1] != ' ') piece.insert(piece.begin(), ' ');
    text_.insert(p, piece);
}

void TpgwXMLItem::SetOffset(std::uint64_t offset) {
    offsetHi_ = static_cast<std::uint8_t>(offset >> 32);
    offsetLo_ = static_cast<std::uint32_t>(offset);
}

// ---------------------------------------------------------------------------------------------
// TpgwXMLReader

TpgwXMLReader::TpgwXMLReader(TStream& stream) : buffer_(new char[kBufferSize]), stream_(stream) {
    position_ = stream_.Seek(0, TSeekOrigin::soCurrent);
    size_ = stream_.Size();
}

TpgwXMLReader::~TpgwXMLReader() {
    try {
        stream_.Seek(Position(), TSeekOrigin::soBeginning);
    } catch (...) {
        // A destructor must not throw; the caller's next read reports the stream's state.
    }
}

// position_ is the logical position; the stream itself stands at position_ + unread bytes.
bool TpgwXMLReader::fill() {
    std::int64_t streamPos = position_;
    if (streamPos >= size_) return false;
    std::int64_t want = std::min<std::int64_t>(kBufferSize, size_ - streamPos);
    std::int64_t got = stream_.Read(buffer_.get(), want);
    if (got <= 0) return false;
    bufPos_ = 0;
    bufEnd_ = static_cast<int>(got);
    return true;
}

void TpgwXMLReader::SetPosition(std::int64_t position) {
    stream_.Seek(position, TSeekOrigin::soBeginning);
    position_ = position;
    bufPos_ = bufEnd_ = 0;
}

void TpgwXMLReader::fail() const {
    throw TpgwInvalidXMLException(position_);
}

void TpgwXMLReader::failByte(std::int64_t at, int c) const {
    throw TpgwInvalidXMLException(
        at, Format(GetResources().GetText("xmlByteNotChar"),
                   {static_cast<std::int64_t>(at + 1), codePointText(static_cast<std::uint32_t>(c))}));
}

// The next byte of the input, or -1 at its end.
int TpgwXMLReader::next() {
    if (bufPos_ == bufEnd_ && !fill()) return -1;
    ++position_;
    return static_cast<unsigned char>(buffer_[bufPos_++]);
}

// After "<!": a comment up to "-->", a CDATA section up to "]]>", or a declaration (a document
// type) up to its ">", past the quotes and brackets of its internal subset.
void TpgwXMLReader::skipMarkup() {
    constexpr std::string_view kComment = "--", kCData = "[CDATA[";
    std::string head;
    while (kComment.starts_with(head) || kCData.starts_with(head)) {
        if (head == kComment || head == kCData) {
            const std::string_view end = head == kComment ? "-->" : "]]>";
            std::string last;
            while (last != end) {
                const int c = next();
                if (c < 0) fail();
                last += static_cast<char>(c);
                if (last.size() > 3) last.erase(0, 1);
            }
            return;
        }
        const int c = next();
        if (c < 0) fail();
        head += static_cast<char>(c);
    }
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = 0;; ++i) {
        int c;
        if (i < head.size()) {
            c = static_cast<unsigned char>(head[i]);
        } else {
            c = next();
            if (c < 0) fail();
        }
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = static_cast<char>(c);
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            brackets = std::max(brackets - 1, 0);
        } else if (c == '>' && brackets == 0) {
            return;
        }
    }
}

// The tag from its first character to its ">": a ">" inside a quoted value belongs to the value,
// and a "<" is in no tag.
void TpgwXMLReader::collectTag(int c) {
    std::string& tag = tag_;
    tag.clear();
    char quote = 0;
    bool afterEquals = false;
    for (;; c = next()) {
        if (c < 0) fail();
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '>') {
            return;
        } else if (c == '=') {
            afterEquals = true;
        } else if ((c == '"' || c == '\'') && afterEquals) {
            quote = static_cast<char>(c);
            afterEquals = false;
        } else if (!isXmlSpace(c)) {
            afterEquals = false;
        }
        if (c == '<') throw TpgwInvalidXMLException(position_ - 1);
        if (isRefusedRawByte(c)) failByte(position_ - 1, c);
        tag += static_cast<char>(c);
    }
}

// A value as XML reads it (attribute-value normalisation: CR LF, CR, LF and tab each one blank),
// in this module's form: double quotes as references, references checked and kept.
void TpgwXMLReader::appendValue(std::string& out, std::string_view value,
                                std::int64_t at) const {
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        switch (c) {
        case '\r':
            if (k + 1 < value.size() && value[k + 1] == '\n') ++k;
            [[fallthrough]];
        case '\n':
        case '\t':
            out += ' ';
            break;
        case '"':
            out += "&#34;";
            break;
        case '&': {
            const std::string_view rest = value.substr(k);
            const std::size_t semi = rest.find(';');
            if (rest.starts_with("&#") && semi != std::string_view::npos) {
                const long v = referenceValue(rest.substr(2, semi - 2));
                if (v >= 0 && !referable(v)) {
                    const std::int64_t where = at + static_cast<std::int64_t>(k);
                    throw TpgwInvalidXMLException(
                        where, Format(GetResources().GetText("xmlAt"),
                                      {static_cast<std::int64_t>(where + 1)}) +
                                   excludedReferenceText(rest.substr(0, semi + 1), v));
                }
            }
            out += c;
            break;
        }
        default:
            out += c;
            break;
        }
    }
}

// The collected tag split into its name and its attributes in this module's form.
void TpgwXMLReader::splitTag(std::string& name, std::string& text) const {
    const std::string& tag = tag_;
    const std::size_t n = tag.size();
    std::size_t i = 0;
    while (i < n && !isXmlSpace(tag[i]))
        ++i;
    name.assign(tag, 0, i);
    text.clear();
    const std::int64_t at = tagStart_ + 1; // the stream offset of tag[0]
    std::size_t p = i;
    for (;;) {
        while (p < n && isXmlSpace(tag[p]))
            ++p;
        if (p == n) return;
        if (p + 1 == n && tag[p] == '/') {
            text += '/';
            return;
        }
        std::size_t q = p;
        while (q < n && !isXmlSpace(tag[q]) && tag[q] != '=')
            ++q;
        const std::size_t nameEnd = q;
        while (q < n && isXmlSpace(tag[q]))
            ++q;
        if (q == n || tag[q] != '=' || nameEnd == p) break;
        ++q;
        while (q < n && isXmlSpace(tag[q]))
            ++q;
        if (q == n || (tag[q] != '"' && tag[q] != '\'')) break;
        const std::size_t close = tag.find(tag[q], q + 1);
        if (close == std::string::npos) break;
        if (!text.empty()) text += ' ';
        text.append(tag, p, nameEnd - p);
        text += "=\"";
        appendValue(text, std::string_view(tag).substr(q + 1, close - q - 1),
                    at + static_cast<std::int64_t>(q + 1));
        text += '"';
        p = close + 1;
    }
    // No attributes as XML has them (some of the program's own lists hold a bare number): the
    // text after the name as it stands, less one final blank; its references are checked all
    // the same.
    const std::size_t from = std::min(i + 1, n);
    text.assign(tag, from, std::string::npos);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    std::string unused;
    appendValue(unused, text, at + static_cast<std::int64_t>(from));
}

void TpgwXMLReader::ReadTag(std::string& name, std::string& text) {
    name.clear();
    text.clear();
    for (;;) {
        // Outside a tag: text content is dropped.
        for (;;) {
            if (bufPos_ == bufEnd_ && !fill()) return;
            const char* start = buffer_.get() + bufPos_;
            const auto* lt =
                static_cast<const char*>(std::memchr(start, '<', size_t(bufEnd_ - bufPos_)));
            if (lt) {
                int used = static_cast<int>(lt - start) + 1;
                bufPos_ += used;
                position_ += used;
                break;
            }
            position_ += bufEnd_ - bufPos_;
            bufPos_ = bufEnd_;
        }
        tagStart_ = position_ - 1;
        const int c = next();
        if (c < 0) fail();
        if (c == '!') {
            skipMarkup();
            continue;
        }
        if (c != '?') {
            collectTag(c);
            break;
        }
        // A processing instruction ends at "?>", whatever it holds; of them only the XML
        // declaration is a tag.
        std::string& tag = tag_;
        tag.assign(1, '?');
        for (;;) {
            const int d = next();
            if (d < 0) fail();
            if (isRefusedRawByte(d)) failByte(position_ - 1, d);
            if (d == '>' && tag.size() > 1 && tag.back() == '?') break;
            tag += static_cast<char>(d);
        }
        tag.pop_back();
        if (tag.starts_with("?xml") && (tag.size() == 4 || isXmlSpace(tag[4]))) break;
    }
    splitTag(name, text);
}

void TpgwXMLReader::ReadHeader() {
    std::string name, text;
    ReadTag(name, text);
    if (name != "?xml") fail();
    legacyText_ = false;
    const std::string all = name + ' ' + text;
    const size_t v = all.find("version=\"");
    if (v != std::string::npos && all.compare(v + 9, 3, "1.0") == 0 &&
        all.find("standalone=") == std::string::npos)
        legacyText_ = true;
}

bool TpgwXMLReader::ReadRootItem(TpgwXMLItem& item, bool loadAll) {
    std::string endTag;
    return readElement(item, loadAll, 0, endTag);
}

bool TpgwXMLReader::readElement(TpgwXMLItem& item, bool loadAll, int depth, std::string& endTag) {
    const std::int64_t start = Position();
    ReadTag(item.name_, item.text_);
    // A second declaration is no element.
    if (item.name_.starts_with('?')) fail();
    if (item.name_.empty() || item.name_[0] == '/') {
        endTag = item.name_;
        return false;
    }
    bool hasChildren = true;
    if (item.name_.back() == '/') {
        item.name_.pop_back();
        hasChildren = false;
    } else if (!item.text_.empty() && item.text_.back() == '/') {
        item.text_.pop_back();
        hasChildren = false;
    }
    if (hasChildren) {
        if (depth >= kMaxDepth) fail();
        std::string childEnd;
        for (;;) {
            auto child = std::make_unique<TpgwXMLItem>();
            if (!readElement(*child, loadAll, depth + 1, childEnd)) break;
            child->parent_ = &item;
            item.items_.push_back(child.release());
        }
        // The input ending before the end tag is a truncated file, not a complete element.
        if (childEnd.empty()) fail();
        if (!sameTextAscii(std::string_view(childEnd).substr(1), item.name_)) fail();
    }
    size_t marker = findTextAscii(item.text_, kUnloadMarker);
    size_t markerSize = kUnloadMarker.size();
    // The reader writes the first attribute without the blank before it.
    if (marker == std::string::npos &&
        sameTextAscii(std::string_view(item.text_).substr(0, markerSize - 1),
                      kUnloadMarker.substr(1)) &&
        (item.text_.size() == markerSize - 1 || item.text_[markerSize - 1] == ' ')) {
        marker = 0;
        markerSize -= 1;
    }
    if (marker != std::string::npos) {
        item.text_.erase(marker, markerSize);
        // Kept on a full load too, so that saving the document again keeps the marker.
        item.unloadable_ = true;
        if (!loadAll) {
            item.Clear();
            item.SetOffset(static_cast<std::uint64_t>(start));
            item.loaded_ = false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TpgwXMLWriter

TpgwXMLWriter::TpgwXMLWriter(TStream& stream) : stream_(stream) {
    buffer_.reserve(2 * kBufferSize);
}

TpgwXMLWriter::~TpgwXMLWriter() = default;

void TpgwXMLWriter::FlushBuffer() {
    if (buffer_.empty()) return;
    // Reading unloaded items back from the stream being written moves its position.
    if (tempStream_ == &stream_) stream_.Seek(0, TSeekOrigin::soEnd);
    stream_.WriteBuffer(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
    buffer_.clear();
}

void TpgwXMLWriter::endLine() {
    if (indentOutput_) buffer_ += "\r\n";
    if (buffer_.size() > kBufferSize) FlushBuffer();
}

void TpgwXMLWriter::WriteLine(std::string_view text) {
    buffer_.append(text);
    endLine();
}

void TpgwXMLWriter::WriteHeader() {
    WriteLine("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
}

void TpgwXMLWriter::WriteRootItem(TpgwXMLItem& item) {
    writeItem(item, 0);
    FlushBuffer();
}

void TpgwXMLWriter::writeItem(TpgwXMLItem& item, int level) {
    const bool reload = item.Unloadable() && !item.Loaded() && tempStream_;
    if (reload) readBack(*tempStream_, item);
    if (indentOutput_) buffer_.append(static_cast<size_t>(level) * 2, ' ');
    buffer_ += '<';
    buffer_ += item.Name();
    const std::string& text = item.Text();
    if (!text.empty() || item.Unloadable()) {
        if (text.empty() || text[0] != ' ') buffer_ += ' ';
        buffer_ += text;
        if (item.Unloadable()) buffer_ += kUnloadMarker;
    }
    const int count = item.Count();
    if (count > 0) {
        buffer_ += '>';
    } else if (!item.Value().empty()) {
        buffer_ += '>';
        buffer_ += item.Value();
        buffer_ += "</";
        buffer_ += item.Name();
        buffer_ += '>';
    } else {
        buffer_ += "/>";
    }
    endLine();
    if (count > 0) {
        for (int i = 0; i < count; ++i)
            writeItem(*item.Items(i), level + 1);
        if (indentOutput_) buffer_.append(static_cast<size_t>(level) * 2, ' ');
        buffer_ += "</";
        buffer_ += item.Name();
        buffer_ += '>';
        endLine();
    }
    if (reload) item.Clear();
}

// ---------------------------------------------------------------------------------------------
// TpgwXMLDocument

TpgwXMLDocument::TpgwXMLDocument() : root_(std::make_unique<TpgwXMLItem>()) {}

TpgwXMLDocument::~TpgwXMLDocument() {
    DeleteTempFile();
}

void TpgwXMLDocument::Clear() {
    root_->Clear();
    DeleteTempFile();
}

void TpgwXMLDocument::loadFrom(TStream& stream, bool partialLoad) {
    root_->Clear();
    root_->SetOffset(0);
    // The root outlives every load: a marker the last file put on it is not the new file's.
    root_->SetUnloadable(false);
    root_->SetLoaded(true);
    TpgwXMLReader reader(stream);
    reader.ReadHeader();
    legacyText_ = reader.LegacyText();
    // A document without its root element is a truncated file.
    if (!reader.ReadRootItem(*root_, !partialLoad))
        throw TpgwInvalidXMLException(reader.Position());
}

void TpgwXMLDocument::LoadFromStream(std::unique_ptr<TStream> stream, bool partialLoad) {
    DeleteTempFile();
    if (!partialLoad) {
        loadFrom(*stream, false);
        return;
    }
    // Owned from here on, so items left unloaded by a failed load still refer to a live stream.
    tempStream_ = std::move(stream);
    loadFrom(*tempStream_, true);
}

void TpgwXMLDocument::LoadFromStream(TStream& stream) {
    DeleteTempFile();
    loadFrom(stream, false);
}

void TpgwXMLDocument::SaveToStream(TStream& stream) {
    TpgwXMLWriter writer(stream);
    writer.SetIndentOutput(indentOutput_);
    writer.SetTempStream(tempStream_.get());
    writer.WriteHeader();
    writer.WriteRootItem(*root_);
}

void TpgwXMLDocument::LoadFromFile(const std::string& fileName) {
    LoadFromStream(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite), true);
}

void TpgwXMLDocument::SaveToFile(const std::string& fileName) {
    {
        // The swap stream stays until the new file is in place: a failed save must leave the
        // unloaded items readable.
        TSafeFileWriter file(fileName);
        SaveToStream(file);
        file.Commit();
    }
    DeleteTempFile();
    LoadFromFile(fileName);
}

void TpgwXMLDocument::CreateTempFile() {
    if (tempFileCreated_) return;
    std::string folder;
    struct stat st {};
    if (!tempDir_.empty() && ::stat(tempDir_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        folder = tempDir_;
    std::string name = MakeTempFileNameIn(folder);
    auto file = std::make_unique<TFileStream>(name, fmOpenReadWrite);
    if (tempStream_) {
        // After a partial load the loaded stream still holds unloaded items at their offsets and
        // is read-only: copy it whole, so those offsets stay valid in the swap file.
        try {
            tempStream_->Seek(0, TSeekOrigin::soBeginning);
            std::unique_ptr<char[]> buf(new char[65536]);
            for (;;) {
                std::int64_t n = tempStream_->Read(buf.get(), 65536);
                if (n <= 0) break;
                file->WriteBuffer(buf.get(), n);
            }
        } catch (...) {
            file.reset();
            std::remove(name.c_str());
            throw;
        }
    }
    tempStream_ = std::move(file);
    tempFileName_ = name;
    tempFileCreated_ = true;
}

void TpgwXMLDocument::DeleteTempFile() {
    if (tempFileCreated_) {
        tempStream_.reset();
        std::remove(tempFileName_.c_str());
        tempFileName_.clear();
        tempFileCreated_ = false;
    }
    tempStream_.reset();
}

void TpgwXMLDocument::LoadItem(TpgwXMLItem* item) {
    if (!tempStream_ || !item->Unloadable() || item->Loaded()) return;
    readBack(*tempStream_, *item);
    item->SetLoaded(true);
}

void TpgwXMLDocument::UnloadItem(TpgwXMLItem* item) {
    if (!item->Loaded() || !item->Unloadable()) return;
    CreateTempFile();
    item->SetOffset(static_cast<std::uint64_t>(tempStream_->Seek(0, TSeekOrigin::soEnd)));
    TpgwXMLWriter writer(*tempStream_);
    // Nested items that are themselves unloaded are read back from the same file.
    writer.SetTempStream(tempStream_.get());
    writer.WriteRootItem(*item);
    item->Clear();
}
