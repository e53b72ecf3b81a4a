#include "report/xml_serializer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/collection.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/core/variant.h"
#include "report/component.h"
#include "report/resources.h"
#include "report/utils.h"
#include "report/wide_strings.h"
#include "report/xml_document.h"

namespace {

// Templates hold 8-bit strings in the legacy code page; characters it lacks become '?'.
std::string utf8ToLegacy(std::string_view utf8) {
    if (IsAsciiText(utf8)) return std::string(utf8);
    return Utf8ToCodePageLossy(utf8);
}

std::string decode(std::string_view value) {
    if (value.find('&') == std::string_view::npos) return std::string(value);
    return DecodeXMLText(value);
}

void appendAttribute(std::string& text, const std::string& prefix, std::string_view name,
                     std::string_view value) {
    text += ' ';
    text += prefix;
    text += name;
    text += "=\"";
    text += value;
    text += '"';
}

std::string variantText(const Variant& v) {
    if (v.IsNull() || v.IsEmpty() || v.IsArray()) return {};
    return v.AsString();
}

bool isDecimalNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Text of a string list as stored.
std::string stringsText(const TStrings& list) {
    return StoredLinesText(list.Text());
}

// The shared path lookup, then plain names among the components of the report's owner for any
// report root (the shared lookup knows only the full report class).
TComponent* findComponentByPath(TComponent* root, std::string_view path) {
    if (!root || path.empty()) return nullptr;
    if (TComponent* c = FindComponentByPath(root, path)) return c;
    if (path.find('.') == std::string_view::npos && dynamic_cast<TpgwCustomReport*>(root) &&
        root->Owner())
        return root->Owner()->FindComponent(path);
    return nullptr;
}

// Sets a flag on a component for a scope, also when the scope is left by an exception.
class WritingFlag {
public:
    explicit WritingFlag(TPersistent* obj) : c_(dynamic_cast<TpgwComponent*>(obj)) {
        if (c_) c_->SetWritingTemplate(true);
    }
    ~WritingFlag() {
        if (c_) c_->SetWritingTemplate(false);
    }
    WritingFlag(const WritingFlag&) = delete;
    WritingFlag& operator=(const WritingFlag&) = delete;

private:
    TpgwComponent* c_;
};

// Whether the 8-bit string attributes of a template were written as UTF-8, though its
// declaration marks them as legacy bytes (a template edited as the UTF-8 file it claims to be).
// Read as legacy bytes, such text turns to mojibake and loses what the code page cannot pair up,
// so one save corrupts it. The writer is one for the whole file: any value that is no UTF-8 means
// legacy bytes throughout. Legacy text passes as UTF-8 only by chance, and short texts only in
// two-byte sequences, so UTF-8 is taken only with a value that legacy bytes cannot be, or one
// holding a character past the two-byte range (every CJK character is).
class TemplateUtf8Scan {
public:
    bool HoldsUtf8(const TpgwXMLItem& root) {
        scanItem(root, 0);
        return !legacySeen_ && utf8Proof_;
    }

private:
    void scanItem(const TpgwXMLItem& item, int depth) {
        if (legacySeen_ || depth > TpgwXMLReader::kMaxDepth) return;
        scanAttributes(item.Text());
        for (int i = 0; i < item.Count() && !legacySeen_; ++i)
            scanItem(*item.Items(i), depth + 1);
    }

    void scanAttributes(std::string_view text) {
        std::size_t pos = 0;
        while (!legacySeen_) {
            const std::size_t eq = text.find('=', pos);
            if (eq == std::string_view::npos) return;
            const std::size_t open = text.find('"', eq + 1);
            if (open == std::string_view::npos) return;
            const std::size_t close = text.find('"', open + 1);
            if (close == std::string_view::npos) return;
            std::string_view name = text.substr(pos, eq - pos);
            while (!name.empty() && name.front() == ' ')
                name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ')
                name.remove_suffix(1);
            pos = close + 1;
            // A memo's text and the page store's "u" are UTF-8 in every template.
            if (SameText(name, "Text") || name == "u") continue;
            // References name characters, not bytes: only the raw bytes tell the encoding. But
            // the legacy writer never refers to a character past ASCII: a file that does was
            // written by another XML writer, in the UTF-8 its declaration names.
            const std::string_view raw = text.substr(open + 1, close - open - 1);
            if (!IsAsciiText(raw)) weigh(std::string(raw));
            if (refersPastAscii(raw)) utf8Proof_ = true;
        }
    }

    static bool refersPastAscii(std::string_view raw) {
        for (std::size_t at = raw.find("&#"); at != std::string_view::npos;
             at = raw.find("&#", at + 2)) {
            std::string_view digits = raw.substr(at + 2);
            const bool hex = !digits.empty() && digits[0] == 'x';
            if (hex) digits.remove_prefix(1);
            const std::size_t semi = digits.find(';');
            if (semi == std::string_view::npos || semi == 0) continue;
            unsigned long value = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + semi, value, hex ? 16 : 10);
            if (end != digits.data() + semi) continue;
            if (ec == std::errc::result_out_of_range || value > 0x7F) return true;
        }
        return false;
    }

    void weigh(const std::string& value) {
        switch (WeighTemplateValue(value)) {
        case TTemplateValueKind::Legacy:
            legacySeen_ = true;
            break;
        case TTemplateValueKind::Utf8:
            utf8Proof_ = true;
            break;
        case TTemplateValueKind::Either:
            break;
        }
    }

    bool legacySeen_ = false;
    bool utf8Proof_ = false;
};

struct WriteOrders {
    std::mutex lock;
    std::unordered_map<const TClassInfo*, std::vector<std::string>> declared;
    std::unordered_map<const TClassInfo*, std::unique_ptr<std::vector<const TPropInfo*>>> cache;
};

WriteOrders& writeOrders() {
    static auto* orders = new WriteOrders;
    return *orders;
}

} // namespace

namespace {

// Whether a well-formed number that from_chars found out of range is too large (rather than too
// small). Its magnitude's decimal exponent is that of the first significant digit plus the
// written exponent.
bool floatTextOverflows(std::string_view number) {
    if (!number.empty() && (number[0] == '-' || number[0] == '+')) number.remove_prefix(1);
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // Past a million no mantissa written out can tip the balance.
        if (ec == std::errc::result_out_of_range || exponent > 1000000) return !negative;
        if (negative) exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    const long long magnitude = first < point ? static_cast<long long>(point - first) - 1
                                              : -static_cast<long long>(first - point);
    return magnitude + exponent > 0;
}

} // namespace

TTemplateValueKind WeighTemplateValue(std::string_view value) {
    try {
        (void)Utf8ToUtf16(value);
    } catch (const Exception&) {
        return TTemplateValueKind::Legacy;
    }
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 0xE0) return TTemplateValueKind::Utf8;
    try {
        (void)CodePageToUtf8(value);
    } catch (const Exception&) {
        return TTemplateValueKind::Utf8;
    }
    return TTemplateValueKind::Either;
}

bool TemplateHoldsUtf8(const TpgwXMLItem& item) {
    return TemplateUtf8Scan().HoldsUtf8(item);
}

std::string TemplateStringBytes(std::string_view utf8) {
    if (IsAsciiText(utf8)) return std::string(utf8);
    try {
        return Utf8ToCodePage(utf8);
    } catch (const Exception&) {
        return std::string(utf8);
    }
}

std::string TemplateFloatText(double value) {
    constexpr double kMax = std::numeric_limits<double>::max();
    if (std::isnan(value)) return "0";
    if (std::isinf(value)) value = value < 0 ? -kMax : kMax;
    std::string text = FloatToStr(value);
    try {
        (void)ParseFloatValue(text);
        return text;
    } catch (const EConvertError&) {
    }
    // Fifteen digits rounded past the largest double: the shortest text that reads back.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    text.assign(buffer, end);
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        text[e] = 'E';
        if (e + 1 < text.size() && text[e + 1] == '+') text.erase(e + 1, 1);
    }
    return text;
}

double TemplateFloatValue(std::string_view text) {
    try {
        return ParseFloatValue(text);
    } catch (const EConvertError&) {
        std::string s;
        for (char c : text)
            if (static_cast<unsigned char>(c) > ' ') s += c == ',' ? '.' : c;
        const bool negative = !s.empty() && s[0] == '-';
        std::string_view body = s;
        if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
        if (body.empty()) throw;
        constexpr double kMax = std::numeric_limits<double>::max();
        // What the writer once gave for values that are not finite.
        if (SameText(body, "inf")) return negative ? -kMax : kMax;
        if (SameText(body, "nan")) return 0;
        double unused = 0;
        const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), unused);
        if (ec != std::errc::result_out_of_range || end != body.data() + body.size() ||
            !(body[0] == '.' || (body[0] >= '0' && body[0] <= '9')))
            throw;
        const double bound = floatTextOverflows(body) ? kMax : 0.0;
        return negative ? -bound : bound;
    }
}

void SetPropertyWriteOrder(const TClassInfo& cls, std::vector<std::string> names) {
    WriteOrders& w = writeOrders();
    std::lock_guard lock(w.lock);
    w.declared[&cls] = std::move(names);
    w.cache.clear();
}

const std::vector<const TPropInfo*>& PropertyWriteOrder(const TClassInfo& cls) {
    WriteOrders& w = writeOrders();
    std::lock_guard lock(w.lock);
    auto& slot = w.cache[&cls];
    if (slot) return *slot;
    auto order = std::make_unique<std::vector<const TPropInfo*>>();
    const TPropTable& table = cls.Properties();
    const std::vector<std::string>* names = nullptr;
    for (const TClassInfo* c = &cls; c && !names; c = c->ClassParent())
        if (auto it = w.declared.find(c); it != w.declared.end()) names = &it->second;
    std::vector<const TPropInfo*> group;
    if (names)
        for (const std::string& name : *names)
            if (const TPropInfo* info = table.Find(name)) group.push_back(info);
    bool groupPlaced = false;
    for (const TPropInfo* info : table) {
        if (std::find(group.begin(), group.end(), info) != group.end()) {
            if (!groupPlaced) order->insert(order->end(), group.begin(), group.end());
            groupPlaced = true;
            continue;
        }
        order->push_back(info);
    }
    slot = std::move(order);
    return *slot;
}

TpgwXMLSerializer::TpgwXMLSerializer(TStream& stream) : stream_(stream), reader_(readerStream_) {
    errors_.SetSorted(true);
    errors_.SetDuplicates(dupIgnore);
}

TpgwXMLSerializer::~TpgwXMLSerializer() = default;

std::string TpgwXMLSerializer::legacyToUtf8(std::string_view bytes) const {
    if (!legacyText_ || IsAsciiText(bytes)) return std::string(bytes);
    // A file edited partly by hand mixes the two: a value that can only be UTF-8 is read so,
    // whatever the rest of the file holds.
    if (WeighTemplateValue(bytes) == TTemplateValueKind::Utf8) return std::string(bytes);
    return CodePageToUtf8Lossy(bytes);
}

// ---- writing -----------------------------------------------------------------------------------

std::string TpgwXMLSerializer::referenceName(TComponent* component) const {
    return ComponentReferenceName(owner_, component);
}

std::string TpgwXMLSerializer::definedData(TPersistent* obj) {
    TMemoryStream data;
    TWriter writer(data);
    writer.SetRoot(owner_);
    obj->DefineProperties(writer);
    if (data.Size() == 0) return {};
    return std::string(reinterpret_cast<const char*>(data.Memory()),
                       static_cast<std::size_t>(data.Size()));
}

std::string TpgwXMLSerializer::PropertiesToXML(TPersistent* obj, const std::string& prefix,
                                               TPersistent* ancestor) {
    std::string text;
    if (!obj) return text;
    auto* component = dynamic_cast<TpgwComponent*>(obj);
    if (component && !ancestor && OnQueryAncestor) OnQueryAncestor(component->Name(), ancestor);
    WritingFlag objFlag(component);
    WritingFlag ancestorFlag(dynamic_cast<TpgwComponent*>(ancestor));

    const bool all = writeDefaultValues_;
    for (const TPropInfo* info : PropertyWriteOrder(obj->ClassType())) {
        if (!info->IsReadable() || !info->IsStored(*obj)) continue;
        const TPropInfo* anc = ancestor ? GetPropInfo(*ancestor, info->Name()) : nullptr;
        if (anc && (anc->Kind() != info->Kind() || !anc->IsReadable())) anc = nullptr;
        const TTypeInfo& type = info->PropType();
        switch (info->Kind()) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkChar:
        case TTypeKind::tkEnumeration:
        case TTypeKind::tkSet:
        case TTypeKind::tkWChar: {
            const std::int64_t v = GetOrdProp(*obj, *info);
            bool write = all;
            if (!write) {
                if (anc)
                    write = v != GetOrdProp(*ancestor, *anc);
                else
                    write = !info->HasDefault() || v != info->DefaultValue();
            }
            if (!write) break;
            appendAttribute(text, prefix, info->Name(),
                            info->Kind() == TTypeKind::tkEnumeration ? GetEnumName(type, v)
                                                                     : std::to_string(v));
            break;
        }
        case TTypeKind::tkFloat: {
            const double v = GetFloatProp(*obj, *info);
            if (!all && anc && std::fabs(v - GetFloatProp(*ancestor, *anc)) < 1e-6) break;
            appendAttribute(text, prefix, info->Name(), TemplateFloatText(v));
            break;
        }
        case TTypeKind::tkLString:
        case TTypeKind::tkWString: {
            const std::string v = GetStrProp(*obj, *info);
            if (!all) {
                if (anc ? v == GetStrProp(*ancestor, *anc)
                        : v.empty() && info->StringDefaultValue().empty())
                    break;
            }
            appendAttribute(text, prefix, info->Name(), EncodeXMLText(utf8ToLegacy(v)));
            break;
        }
        case TTypeKind::tkVariant: {
            const Variant v = GetVariantProp(*obj, *info);
            const std::string s = variantText(v);
            if (!all && anc) {
                const Variant a = GetVariantProp(*ancestor, *anc);
                if (v.Kind() == a.Kind() && s == variantText(a)) break;
            }
            appendAttribute(text, prefix, info->Name(), EncodeXMLText(utf8ToLegacy(s)));
            break;
        }
        case TTypeKind::tkClass: {
            TObject* value = GetObjectProp(*obj, *info);
            TObject* ancValue = anc ? GetObjectProp(*ancestor, *anc) : nullptr;
            switch (ClassPropRole(*info)) {
            case TClassPropRole::Reference: {
                auto* ref = dynamic_cast<TComponent*>(value);
                auto* ancRef = dynamic_cast<TComponent*>(ancValue);
                if (anc) {
                    if (!ref && !ancRef) break;
                    if (ref && ancRef && SameText(ref->Name(), ancRef->Name()) && !all) break;
                    if (!ref) {
                        appendAttribute(text, prefix, info->Name(), "nil");
                        break;
                    }
                }
                const std::string name = referenceName(ref);
                if (!name.empty()) appendAttribute(text, prefix, info->Name(), name);
                break;
            }
            case TClassPropRole::Strings: {
                auto* list = dynamic_cast<TStrings*>(value);
                if (!list) break;
                const std::string s = stringsText(*list);
                if (!all && anc) {
                    auto* ancList = dynamic_cast<TStrings*>(ancValue);
                    if (ancList && s == stringsText(*ancList)) break;
                }
                appendAttribute(text, prefix, info->Name() + ".Text",
                                EncodeXMLText(utf8ToLegacy(s)));
                break;
            }
            case TClassPropRole::WideStrings:
            case TClassPropRole::Collection:
                break;
            case TClassPropRole::NestedObject: {
                auto* nested = dynamic_cast<TPersistent*>(value);
                if (!nested) break;
                text += PropertiesToXML(nested, prefix + info->Name() + ".",
                                        dynamic_cast<TPersistent*>(ancValue));
                break;
            }
            }
            break;
        }
        case TTypeKind::tkMethod:
        case TTypeKind::tkInt64:
        case TTypeKind::tkUnknown:
            break;
        }
    }

    if (auto* holder = dynamic_cast<TpgwTemplateTextHolder*>(obj)) {
        const std::string s = StoredLinesText(Utf16ToUtf8(holder->TemplateText()));
        bool write = true;
        if (auto* ancHolder = dynamic_cast<TpgwTemplateTextHolder*>(ancestor); ancHolder && !all)
            write = s != StoredLinesText(Utf16ToUtf8(ancHolder->TemplateText()));
        if (write) appendAttribute(text, prefix, "Text", EncodeXMLText(s));
    }

    const std::string data = definedData(obj);
    if (!data.empty()) {
        bool write = true;
        if (ancestor && !all) {
            const std::string ancData = definedData(ancestor);
            TStringStream a(data), b(ancData);
            write = StreamCRC32(a) != StreamCRC32(b);
        }
        if (write) {
            TStringStream bytes(data);
            appendAttribute(text, prefix, "PropData", StreamToHex(bytes));
        }
    }
    return text;
}

void TpgwXMLSerializer::writeElement(TpgwComponent* component, TpgwXMLItem& item, bool top,
                                     bool saveChildren, bool ignoreInheritance) {
    item.SetName(component->IsInherited() && !ignoreInheritance ? std::string("inherited")
                                                                : component->ClassName());
    if (top) {
        item.SetText(PropertiesToXML(component, "", nullptr));
    } else {
        std::string text = "Name=\"" + component->Name() + "\"";
        text += PropertiesToXML(component, "", nullptr);
        item.SetText(std::move(text));
    }
    if (!saveChildren) return;
    for (TpgwComponent* child : component->Objects())
        writeElement(child, *item.Add(), false, true, ignoreInheritance);
}

void TpgwXMLSerializer::SaveComponent(TpgwComponent* component, bool saveChildren,
                                      TpgwXMLItem* item, bool ignoreInheritance) {
    if (!owner_) owner_ = component;
    if (item) {
        writeElement(component, *item, true, saveChildren, ignoreInheritance);
        return;
    }
    TpgwXMLDocument doc;
    doc.SetIndentOutput(true);
    writeElement(component, *doc.Root(), true, saveChildren, ignoreInheritance);
    doc.SaveToStream(stream_);
}

std::string TpgwXMLSerializer::ObjectToText(TpgwComponent* component) {
    return component->ClassName() + PropertiesToXML(component, "", nullptr);
}

void TpgwXMLSerializer::WriteObjectLine(TpgwComponent* component) {
    const std::string line = "<" + ObjectToText(component) + "/>";
    stream_.WriteBuffer(line.data(), static_cast<std::int64_t>(line.size()));
}

// ---- reading -----------------------------------------------------------------------------------

void TpgwXMLSerializer::XMLToProperties(std::string_view text, TObject* obj) {
    if (!obj) return;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (pos < n && text[pos] == ' ')
            ++pos;
        const std::size_t eq = text.find('=', pos);
        if (eq == std::string_view::npos) return;
        std::string_view name = text.substr(pos, eq - pos);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty()) return;
        const std::size_t open = text.find('"', eq + 1);
        if (open == std::string_view::npos) return;
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) return;
        const std::string_view value = text.substr(open + 1, close - open - 1);
        pos = close + 1;
        try {
            applyAttribute(name, value, obj);
        } catch (const Exception& e) {
            errors_.Add(e.Message());
        }
    }
}

namespace {

// dynamic_cast to the text-holder mix-in, remembered per dynamic type and subobject: a cross
// cast walks the class tree and compares type names, and memo text comes with every memo read.
TpgwTemplateTextHolder* xmlSerializerTextHolder(TObject* obj) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t subobject = 0;
        std::ptrdiff_t delta = 0;
        bool holder = false;
    };
    constexpr std::size_t kSlots = 32;
    thread_local std::array<Entry, kSlots> cache;
    const std::type_info& type = typeid(*obj);
    auto* bytes = reinterpret_cast<char*>(obj);
    const std::ptrdiff_t subobject = bytes - static_cast<char*>(dynamic_cast<void*>(obj));
    Entry& entry = cache[((reinterpret_cast<std::uintptr_t>(&type) >> 4) ^
                          static_cast<std::size_t>(subobject)) &
                         (kSlots - 1)];
    if (entry.type == &type && entry.subobject == subobject)
        return entry.holder ? reinterpret_cast<TpgwTemplateTextHolder*>(bytes + entry.delta)
                            : nullptr;
    auto* holder = dynamic_cast<TpgwTemplateTextHolder*>(obj);
    entry.type = &type;
    entry.subobject = subobject;
    entry.holder = holder != nullptr;
    entry.delta = holder ? reinterpret_cast<char*>(holder) - bytes : 0;
    return holder;
}

} // namespace

void TpgwXMLSerializer::applyAttribute(std::string_view name, std::string_view value,
                                       TObject* obj) {
    // Dotted names walk nested objects; a segment that names no object property ends here.
    while (true) {
        const std::size_t dot = name.find('.');
        if (dot == std::string_view::npos) break;
        const TPropInfo* info = GetPropInfo(*obj, name.substr(0, dot));
        if (!info || info->Kind() != TTypeKind::tkClass || !info->IsReadable()) return;
        TObject* nested = GetObjectProp(*obj, *info);
        if (!nested) return;
        obj = nested;
        name.remove_prefix(dot + 1);
    }

    TPersistent* persistent = AsPersistent(obj);
    auto* component = persistent ? ObjectAs<TpgwComponent>(persistent) : nullptr;
    if (name.size() == 1) {
        switch (name[0]) {
        case 'l':
        case 't':
        case 'w':
        case 'h':
            if (component) {
                const double v = TemplateFloatValue(decode(value));
                switch (name[0]) {
                case 'l':
                    component->SetLeft(v);
                    break;
                case 't':
                    component->SetTop(v);
                    break;
                case 'w':
                    component->SetWidth(v);
                    break;
                default:
                    component->SetHeight(v);
                    break;
                }
                return;
            }
            break;
        case 'u':
            if (auto* holder = xmlSerializerTextHolder(obj)) {
                holder->SetTemplateText(Utf8ToUtf16(decode(value)));
                return;
            }
            break;
        case 'x':
            if (auto* holder = xmlSerializerTextHolder(obj)) {
                holder->SetTemplateText(Utf8ToUtf16(decode(CodePageToUtf8Lossy(value))));
                return;
            }
            break;
        default:
            break;
        }
    }

    if (SameText(name, "Text")) {
        if (auto* list = dynamic_cast<TStrings*>(obj)) {
            list->SetText(decode(legacyToUtf8(value)));
            return;
        }
        if (auto* wide = dynamic_cast<TWideStrings*>(obj)) {
            wide->SetText(Utf8ToUtf16(decode(CodePageToUtf8Lossy(value))));
            return;
        }
        if (auto* holder = xmlSerializerTextHolder(obj)) {
            holder->SetTemplateText(Utf8ToUtf16(decode(value)));
            return;
        }
    }

    if (SameText(name, "PropData")) {
        if (!persistent) return;
        // A collection item's own PropData is met while the reader is inside the outer one:
        // the outer bytes and place go back afterwards, or the rest of the outer data is lost.
        const std::int64_t outerPos = readerStream_.Position();
        std::string outer;
        if (outerPos < readerStream_.Size())
            outer.assign(reinterpret_cast<const char*>(readerStream_.Memory()),
                         static_cast<std::size_t>(readerStream_.Size()));
        readerStream_.SetSize(0);
        HexToStream(decode(value), readerStream_);
        readerStream_.SetPosition(0);
        try {
            reader_.ReadPropertiesToEnd(*persistent);
        } catch (const Exception& e) {
            // Damaged defined data (a corrupt picture) ends the attribute; the template goes on
            // and the error is listed.
            errors_.Add(e.Message());
        } catch (const std::exception& e) {
            errors_.Add(e.what());
        }
        if (!outer.empty()) {
            readerStream_.SetSize(0);
            readerStream_.WriteBuffer(outer.data(), static_cast<std::int64_t>(outer.size()));
            readerStream_.SetPosition(outerPos);
        }
        return;
    }

    if (!persistent) return;
    if (SameText(name, "Name") && ObjectAs<TpgwCustomReport>(persistent)) return;

    const TPropInfo* info = GetPropInfo(*persistent, name);
    if (!info || !info->IsWritable()) return;
    applyProperty(*info, value, *obj);
}

void TpgwXMLSerializer::applyProperty(const TPropInfo& info, std::string_view value, TObject& obj) {
    switch (info.Kind()) {
    case TTypeKind::tkEnumeration: {
        // A reference names a character in every attribute, numbers and names included.
        const std::string text = decode(value);
        if (isDecimalNumber(text))
            SetOrdProp(obj, info, StrToInt(text));
        else
            SetEnumProp(obj, info, text);
        return;
    }
    case TTypeKind::tkFloat:
        SetFloatProp(obj, info, TemplateFloatValue(decode(value)));
        return;
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
        SetStrProp(obj, info, decode(legacyToUtf8(value)));
        return;
    case TTypeKind::tkClass:
        if (ClassPropRole(info) == TClassPropRole::Reference) AddFixup(&obj, &info, decode(value));
        return;
    case TTypeKind::tkVariant:
        SetVariantProp(obj, info, Variant(decode(legacyToUtf8(value))));
        return;
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkSet:
    case TTypeKind::tkWChar:
        SetOrdProp(obj, info, StrToInt64(decode(value)));
        return;
    case TTypeKind::tkMethod:
    case TTypeKind::tkInt64:
    case TTypeKind::tkUnknown:
        return;
    }
}

void TpgwXMLSerializer::AddFixup(TObject* obj, const TPropInfo* property, std::string text) {
    fixups_.push_back({obj, property, std::move(text)});
}

namespace {

// obj and what its dotted attribute names can reach. The depth bound guards against property
// objects that lead back to their holder.
void collectAttributeTargets(const TObject* obj, std::vector<const TObject*>& out, int depth) {
    out.push_back(obj);
    const auto* persistent = dynamic_cast<const TPersistent*>(obj);
    if (depth == 0 || !persistent) return;
    for (const TPropInfo* info : persistent->ClassType().Properties()) {
        if (info->Kind() != TTypeKind::tkClass || !info->IsReadable() ||
            ClassPropRole(*info) != TClassPropRole::NestedObject)
            continue;
        if (const TObject* nested = GetObjectProp(const_cast<TObject&>(*obj), *info))
            collectAttributeTargets(nested, out, depth - 1);
    }
}

} // namespace

void TpgwXMLSerializer::DropFixups(const TObject* obj) {
    if (!obj || fixups_.empty()) return;
    std::vector<const TObject*> targets;
    collectAttributeTargets(obj, targets, 4);
    std::erase_if(fixups_, [&targets](const TpgwFixupItem& f) {
        return std::find(targets.begin(), targets.end(), f.Object) != targets.end();
    });
}

void TpgwXMLSerializer::CopyFixups(std::vector<TpgwFixupItem>& list) const {
    list.insert(list.end(), fixups_.begin(), fixups_.end());
}

void TpgwXMLSerializer::FixupReferences() {
    std::vector<TpgwFixupItem> pending;
    pending.swap(fixups_);
    // One index of the tree instead of a walk per reference; the first object of a name wins,
    // as FindObject finds it.
    std::unordered_map<std::string, TpgwComponent*> byName;
    if (auto* ownerObject = dynamic_cast<TpgwComponent*>(owner_); ownerObject && !pending.empty())
        for (TpgwComponent* c : ownerObject->AllObjects())
            if (!c->Name().empty()) byName.emplace(LowerCase(c->Name()), c);
    for (const TpgwFixupItem& f : pending) {
        auto it = byName.find(LowerCase(f.Text));
        TComponent* target = it == byName.end() ? nullptr : it->second;
        if (!target) {
            try {
                target = findComponentByPath(owner_, f.Text);
            } catch (const Exception& e) {
                errors_.Add(e.Message());
                continue;
            }
        }
        // "nil" is what a reference cleared against the ancestor report is written as: an
        // inherited object keeps the ancestor's reference unless it is cleared here.
        if (!target && !SameText(f.Text, "nil")) continue;
        try {
            SetObjectProp(*f.Object, *f.Property, target);
        } catch (const Exception& e) {
            errors_.Add(e.Message());
        }
    }
    try {
        reader_.FixupReferences();
    } catch (const Exception& e) {
        errors_.Add(e.Message());
    }
    reader_.EndReferences();
}

void TpgwXMLSerializer::readChildren(TpgwXMLItem& item, TpgwComponent* parent,
                                     std::vector<TpgwComponent*>& loadOrder) {
    for (int i = 0; i < item.Count(); ++i) {
        TpgwXMLItem& child = *item.Items(i);
        const bool inherited = SameText(child.Name(), "inherited");
        const TClassInfo* cls = inherited ? nullptr : GetClass(child.Name());
        // Only report objects can stand in the tree; any other class is as good as unknown.
        if (!inherited && (!cls || !cls->InheritsFrom(TpgwComponent::StaticClass()))) {
            errors_.Add(GetResources().GetText("xrCantFindClass") + " " + child.Name());
            continue;
        }
        TpgwComponent* obj = nullptr;
        const std::string name = child.Prop("Name");
        // An unnamed element never stands for an object that exists already.
        if (!name.empty() && owner_)
            obj = dynamic_cast<TpgwComponent*>(owner_->FindComponent(name));
        if (!obj) {
            if (inherited) continue;
            try {
                obj = dynamic_cast<TpgwComponent*>(cls->Create(parent));
            } catch (const Exception& e) {
                errors_.Add(e.Message());
                continue;
            }
            if (!obj) continue;
        }
        obj->SetReadingTemplate(true);
        loadOrder.push_back(obj);
        XMLToProperties(child.Text(), obj);
        readChildren(child, obj, loadOrder);
    }
}

void TpgwXMLSerializer::LoadComponent(TpgwComponent* root, TpgwXMLItem* item) {
    if (!owner_) owner_ = root;
    std::unique_ptr<TpgwXMLDocument> doc;
    if (!item) {
        doc = std::make_unique<TpgwXMLDocument>();
        doc->LoadFromStream(stream_);
        legacyText_ = doc->LegacyText() && !TemplateHoldsUtf8(*doc->Root());
        item = doc->Root();
    }
    reader_.SetRoot(owner_);
    reader_.BeginReferences();

    std::vector<TpgwComponent*> loadOrder;
    // Every object read gets its flag cleared and its "loaded" notification, whatever happens
    // on the way.
    auto finish = [&] {
        for (TpgwComponent* obj : loadOrder) {
            obj->SetReadingTemplate(false);
            if (dynamic_cast<TpgwCustomReport*>(obj)) continue;
            try {
                obj->Loaded();
            } catch (const Exception& e) {
                errors_.Add(e.Message());
            }
        }
    };
    try {
        const bool inherited = SameText(item->Name(), "inherited");
        const TClassInfo* cls = inherited ? nullptr : GetClass(item->Name());
        if (!inherited && !cls) {
            errors_.Add(GetResources().GetText("xrCantFindClass") + " " + item->Name());
        } else {
            root->SetReadingTemplate(true);
            loadOrder.push_back(root);
            XMLToProperties(item->Text(), root);
            readChildren(*item, root, loadOrder);
        }
        FixupReferences();
    } catch (...) {
        reader_.EndReferences();
        fixups_.clear();
        finish();
        throw;
    }
    finish();
}

TpgwComponent* TpgwXMLSerializer::ObjectFromText(TComponent* owner, std::string_view text,
                                                 bool skipFixups) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return nullptr;
    const std::size_t blank = trimmed.find(' ');
    const std::string className = trimmed.substr(0, blank);
    const std::string_view attributes =
        blank == std::string::npos ? std::string_view() : std::string_view(trimmed).substr(blank);
    const TClassInfo& cls = FindClass(className);
    if (!cls.InheritsFrom(TpgwComponent::StaticClass()))
        throw EClassNotFound("Class " + className + " not found");
    auto* obj = ObjectAs<TpgwComponent>(cls.Create(owner));
    if (!obj) throw EClassNotFound("Class " + className + " not found");
    reader_.SetRoot(owner_ ? owner_ : owner);
    reader_.BeginReferences();
    obj->SetReadingTemplate(true);
    try {
        XMLToProperties(attributes, obj);
        if (skipFixups) {
            reader_.EndReferences();
            fixups_.clear();
        } else {
            TComponent* saved = owner_;
            if (!owner_) owner_ = owner;
            FixupReferences();
            owner_ = saved;
        }
    } catch (...) {
        obj->SetReadingTemplate(false);
        delete obj;
        throw;
    }
    obj->SetReadingTemplate(false);
    if (!ObjectAs<TpgwCustomReport>(obj)) obj->Loaded();
    return obj;
}

void TpgwXMLSerializer::ReadCollectionItem(TComponent* root, TPersistent* item,
                                           std::string_view text) {
    TComponent* saved = owner_;
    if (!owner_) owner_ = root;
    reader_.SetRoot(root);
    reader_.BeginReferences();
    XMLToProperties(text, item);
    FixupReferences();
    owner_ = saved;
}

// ---- collections in the property stream --------------------------------------------------------

namespace {

// The byte form the class library wrote into collections: a byte 1 then b stands for b + 128.
std::string unescapeSevenBit(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x01' && i + 1 < s.size()) {
            out += static_cast<char>(static_cast<unsigned char>(s[i + 1]) + 128);
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

void WriteCollectionData(TCollection& collection, TWriter& writer, TpgwComponent* component) {
    if (!component || !component->WritingTemplate()) {
        writer.WriteCollection(collection);
        return;
    }
    TMemoryStream unused;
    TpgwXMLSerializer serializer(unused);
    serializer.SetOwner(component->Report());
    writer.WriteListBegin();
    for (int i = 0; i < collection.Count(); ++i) {
        writer.WriteListBegin();
        // The attribute text is legacy bytes; the writer stores UTF-8 in the legacy code page.
        const std::string text = serializer.PropertiesToXML(collection.Items(i), "", nullptr);
        writer.WriteLongString(IsAsciiText(text) ? text : CodePageToUtf8Lossy(text));
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
}

void ReadCollectionData(TCollection& collection, TReader& reader, TpgwComponent* component) {
    if (reader.NextValue() == TValueType::vaCollection) {
        reader.ReadCollection(collection);
        // Strings came through the stream's 7-bit escaping.
        for (int i = 0; i < collection.Count(); ++i) {
            TCollectionItem* item = collection.Items(i);
            for (const TPropInfo* info : item->ClassType().Properties()) {
                if (!info->IsReadable() || !info->IsWritable()) continue;
                if (info->Kind() == TTypeKind::tkLString) {
                    const std::string v = GetStrProp(*item, *info);
                    if (v.find('\x01') != std::string::npos)
                        SetStrProp(*item, *info, CodePageToUtf8Lossy(unescapeSevenBit(v)));
                } else if (info->Kind() == TTypeKind::tkVariant) {
                    const Variant v = GetVariantProp(*item, *info);
                    if (v.IsString() && v.StringValue().find('\x01') != std::string::npos)
                        SetVariantProp(
                            *item, *info,
                            Variant(CodePageToUtf8Lossy(unescapeSevenBit(v.StringValue()))));
                }
            }
        }
        return;
    }
    TpgwCustomReport* report = component ? component->Report() : nullptr;
    TpgwXMLSerializer* current = report ? report->CurrentSerializer() : nullptr;
    // The same list may come twice in one template: the items read first go, and with them
    // the references still waiting to be set into them.
    if (current)
        for (int i = 0; i < collection.Count(); ++i)
            current->DropFixups(collection.Items(i));
    collection.Clear();
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        reader.ReadListBegin();
        while (!reader.EndOfList()) {
            const std::string utf8 = reader.ReadString();
            TCollectionItem* item = collection.Add();
            // Give the serializer the bytes in the form its LegacyText setting expects.
            auto textFor = [&utf8](const TpgwXMLSerializer& s) {
                return s.LegacyText() && !IsAsciiText(utf8) ? Utf8ToCodePageLossy(utf8) : utf8;
            };
            if (current) {
                current->XMLToProperties(textFor(*current), item);
            } else {
                TMemoryStream unused;
                TpgwXMLSerializer own(unused);
                own.ReadCollectionItem(report, item, textFor(own));
            }
        }
        reader.ReadListEnd();
    }
    reader.ReadListEnd();
}

std::string StoredLinesText(std::string text) {
    if (!text.ends_with("\r\n")) return text;
    const std::string_view rest = std::string_view(text).substr(0, text.size() - 2);
    if (!rest.empty() && !rest.ends_with('\n') && !rest.ends_with('\r')) text.resize(rest.size());
    return text;
}

bool TemplateKeepsText(std::string_view utf8) {
    return IsAsciiText(utf8) || CodePageToUtf8Lossy(Utf8ToCodePageLossy(utf8)) == utf8;
}
