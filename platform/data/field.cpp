#include "platform/data/field.h"

#include <charconv>
#include <cmath>

#include "platform/core/files.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/data/data_set.h"

namespace {

const char* const kFieldTypeNames[] = {
    "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
    "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid",
    "ftTimeStamp",  "ftFMTBcd"};

} // namespace

const TTypeInfo& TypeInfoFieldType() {
    static const TTypeInfo& t =
        DefineEnumType("TFieldType", std::vector<std::string>(std::begin(kFieldTypeNames),
                                                              std::end(kFieldTypeNames)));
    return t;
}

const char* FieldTypeName(TFieldType type) {
    auto i = static_cast<std::size_t>(type);
    return i < std::size(kFieldTypeNames) ? kFieldTypeNames[i] : "ftUnknown";
}

bool IsBlobFieldType(TFieldType type) {
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool IsStringFieldType(TFieldType type) {
    return type == ftString || type == ftFixedChar || type == ftWideString || type == ftMemo ||
           type == ftFmtMemo || type == ftGuid;
}

// ---- TField ------------------------------------------------------------------------------------

namespace {

bool IsDecimalType(TFieldType type) {
    return type == ftCurrency || type == ftBCD || type == ftFMTBcd || type == ftFloat;
}

// Text as the exact decimals below come: an optional "-", digits, at most one point.
bool IsPlainDecimal(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789.") == std::string_view::npos &&
           s.find('.') == s.rfind('.') && s != ".";
}

// A currency or decimal value a double cannot hold arrives as its exact text, with a point
// whatever the settings say ("-922337203685477.5807"), or as a large integer: its nearest
// double where a double is asked for.
double DecimalAsDouble(const Variant& v) {
    if (v.IsString() && IsPlainDecimal(v.StringValue())) {
        const std::string& s = v.StringValue();
        double d = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        if (ec == std::errc() && end == s.data() + s.size()) return d;
    }
    return v.AsDouble();
}

// The exact text of such a value, in the settings' decimal separator; false for a double.
bool ExactDecimalText(const Variant& v, std::string& text) {
    if (v.Kind() == VariantKind::Int64) {
        text = IntToStr(v.Int64Value());
        return true;
    }
    if (!v.IsString() || !IsPlainDecimal(v.StringValue())) return false;
    text = v.StringValue();
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text[point] = FormatSettings().DecimalSeparator;
    return true;
}

} // namespace

void TField::RegisterProperties(TClassBuilder<TField>& b) {
    b.Add("FieldName", &TField::FieldName, nullptr).Stored(false);
    b.Add("DataType", TypeInfoFieldType(), &TField::DataType, nullptr).Stored(false);
    b.Add("Size", &TField::Size, &TField::SetSize).Stored(false);
    b.Add("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
    b.Add("DisplayFormat", &TField::DisplayFormat, &TField::SetDisplayFormat);
    b.Add("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).NoDefault();
    b.Add("OnGetText", DefineMethodType("TFieldGetTextEvent"), &TField::OnGetText,
          &TField::OnGetText);
}

TField::TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int size, int fieldNo)
    : TComponent(nullptr), dataSet_(dataSet), fieldName_(std::move(fieldName)), dataType_(dataType),
      size_(size), fieldNo_(fieldNo) {}

Variant TField::Value() const {
    if (!dataSet_) return Variant::Null();
    return dataSet_->CurrentValue(fieldNo_ - 1);
}

std::string TField::AsString() const {
    Variant v = Value();
    if (v.IsNull()) return std::string();
    if (v.Kind() == VariantKind::Date) {
        if (dataType_ == ftDate) return DateToStr(v.DoubleValue());
        if (dataType_ == ftTime) return TimeToStr(v.DoubleValue());
        return DateTimeToStr(v.DoubleValue());
    }
    if (v.Kind() == VariantKind::Bool) return v.BoolValue() ? "True" : "False";
    return v.AsString();
}

std::int32_t TField::AsInteger() const {
    Variant v = Value();
    return v.IsNull() ? 0 : v.AsInteger();
}

std::int64_t TField::AsLargeInt() const {
    Variant v = Value();
    return v.IsNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
    Variant v = Value();
    if (v.IsNull()) return 0.0;
    return IsDecimalType(dataType_) ? DecimalAsDouble(v) : v.AsDouble();
}

TDateTime TField::AsDateTime() const {
    Variant v = Value();
    if (v.IsNull()) return 0.0;
    if (v.IsString()) return StrToDateTime(v.StringValue());
    return v.AsDate();
}

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull()) return false;
    // String columns hold flags as words or letters ("T", "Yes"): the first letter decides,
    // so that a flag written through SetAsBoolean reads back.
    if (v.IsString() && IsStringFieldType(dataType_)) {
        const std::string& s = v.StringValue();
        return !s.empty() && std::string_view("TtYy").find(s.front()) != std::string_view::npos;
    }
    return v.AsBool();
}

std::string TField::DefaultText() const {
    Variant v = Value();
    if (v.IsNull()) return std::string();
    switch (dataType_) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        if (!displayFormat_.empty()) return FormatFloat(displayFormat_, v.AsDouble());
        return IntToStr(v.AsInt64());
    case ftFloat:
    case ftBCD:
    case ftFMTBcd: {
        if (!displayFormat_.empty()) return FormatFloat(displayFormat_, DecimalAsDouble(v));
        std::string exact;
        if (ExactDecimalText(v, exact)) return exact;
        return FloatToStr(v.AsDouble());
    }
    case ftCurrency:
        // Shown to 15 significant digits, as every currency field is.
        if (!displayFormat_.empty()) return FormatFloat(displayFormat_, DecimalAsDouble(v));
        return FloatToStrF(DecimalAsDouble(v), TFloatFormat::ffCurrency, 15,
                           FormatSettings().CurrencyDecimals);
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: {
        TDateTime d = AsDateTime();
        if (!displayFormat_.empty()) return FormatDateTime(displayFormat_, d);
        if (dataType_ == ftDate) return DateToStr(d);
        if (dataType_ == ftTime) return TimeToStr(d);
        return DateTimeToStr(d);
    }
    case ftBlob:
    case ftOraBlob:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
        return "(BLOB)";
    case ftGraphic:
        return "(GRAPHIC)";
    case ftBytes:
    case ftVarBytes:
        return "(BYTES)";
    default:
        // Memo text is shown as it stands: a placeholder would hide exam findings in reports.
        return AsString();
    }
}

std::string TField::DisplayText() const {
    std::string text = DefaultText();
    if (OnGetText) OnGetText(const_cast<TField&>(*this), text, true);
    return text;
}

int TField::DisplayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
        return size_ > 0 ? size_ : 10;
    case ftSmallint:
    case ftWord:
        return 6;
    case ftInteger:
    case ftAutoInc:
        return 11;
    case ftLargeint:
        return 15;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return 16;
    case ftBoolean:
        return 5;
    case ftDateTime:
    case ftTimeStamp:
        return 20;
    default:
        return 10;
    }
}

std::unique_ptr<TField> CreateField(TDataSet* dataSet, std::string fieldName, TFieldType dataType,
                                    int size, int fieldNo) {
    auto make = [&]<class F>() -> std::unique_ptr<TField> {
        return std::make_unique<F>(dataSet, std::move(fieldName), dataType, size, fieldNo);
    };
    switch (dataType) {
    case ftString:
    case ftFixedChar:
        return make.operator()<TStringField>();
    case ftWideString:
        return make.operator()<TWideStringField>();
    case ftGuid:
        return make.operator()<TGuidField>();
    case ftSmallint:
        return make.operator()<TSmallintField>();
    case ftInteger:
        return make.operator()<TIntegerField>();
    case ftWord:
        return make.operator()<TWordField>();
    case ftAutoInc:
        return make.operator()<TAutoIncField>();
    case ftLargeint:
        return make.operator()<TLargeintField>();
    case ftFloat:
        return make.operator()<TFloatField>();
    case ftCurrency:
        return make.operator()<TCurrencyField>();
    case ftBCD:
    case ftFMTBcd:
        return make.operator()<TBCDField>();
    case ftBoolean:
        return make.operator()<TBooleanField>();
    case ftDate:
        return make.operator()<TDateField>();
    case ftTime:
        return make.operator()<TTimeField>();
    case ftDateTime:
    case ftTimeStamp:
        return make.operator()<TDateTimeField>();
    case ftBytes:
        return make.operator()<TBytesField>();
    case ftVarBytes:
        return make.operator()<TVarBytesField>();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return make.operator()<TMemoField>();
    case ftGraphic:
        return make.operator()<TGraphicField>();
    default:
        return IsBlobFieldType(dataType) ? make.operator()<TBlobField>() : make.operator()<TField>();
    }
}

// ---- TFields, TFieldDefs -----------------------------------------------------------------------

TField* TFields::Fields(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return list_[static_cast<std::size_t>(index)].get();
}

TField* TFields::FindField(std::string_view name) const {
    for (const auto& f : list_)
        if (AnsiSameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TFieldDef* TFieldDefs::Item(int index) {
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return items_[static_cast<std::size_t>(index)].get();
}

const TFieldDef& TFieldDefs::Items(int index) const {
    return *const_cast<TFieldDefs*>(this)->Item(index);
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(items_[static_cast<std::size_t>(i)]->Name, name)) return i;
    return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : items_[static_cast<std::size_t>(i)].get();
}

TFieldDef* TFieldDefs::AddFieldDef() {
    items_.push_back(std::make_unique<TFieldDef>());
    return items_.back().get();
}

void TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
    TFieldDef* def = AddFieldDef();
    def->Name = name;
    def->DataType = dataType;
    def->Size = size;
    def->Required = required;
}

void TFieldDefs::Clear() {
    items_.clear();
    updated_ = false;
}

void TFieldDefs::Update() {
    std::vector<TDbColumn> columns =
        dataSet_->Active() ? dataSet_->ShownColumns() : dataSet_->DescribeColumns();
    MakeColumnNamesUnique(columns);
    items_.clear();
    for (const auto& c : columns)
        Add(c.Name, c.DataType, c.Size, c.Required);
    updated_ = true;
}

// ---- setters -----------------------------------------------------------------------------------

namespace {

// How a field takes values: the field classes of one kind convert alike.
enum class TValueKind { Text, Integer, Largeint, Float, Boolean, DateTime, Bytes, Any };

TValueKind ValueKindOf(TFieldType type) {
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
        return TValueKind::Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TValueKind::Integer;
    case ftLargeint:
        return TValueKind::Largeint;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return TValueKind::Float;
    case ftBoolean:
        return TValueKind::Boolean;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return TValueKind::DateTime;
    case ftBytes:
    case ftVarBytes:
        return TValueKind::Bytes;
    default:
        return IsBlobFieldType(type) ? TValueKind::Bytes : TValueKind::Any;
    }
}

[[noreturn]] void InvalidValue(const TField& f, std::string_view text, const char* what) {
    throw EDatabaseError("'" + std::string(text) + "' is not a valid " + what + " for field '" +
                         f.DisplayName() + "'");
}

[[noreturn]] void AccessError(const TField& f, const char* typeName) {
    throw EDatabaseError("Cannot access field '" + f.DisplayName() + "' as type " + typeName);
}

void IntegerRange(TFieldType type, double& low, double& high) {
    switch (type) {
    case ftSmallint:
        low = -32768;
        high = 32767;
        return;
    case ftWord:
        low = 0;
        high = 65535;
        return;
    case ftLargeint:
        low = -9223372036854775808.0;
        high = 9223372036854775807.0;
        return;
    default:
        low = -2147483648.0;
        high = 2147483647.0;
    }
}

[[noreturn]] void RangeError(const TField& f, double value) {
    double low = 0, high = 0;
    IntegerRange(f.DataType(), low, high);
    throw EDatabaseError(FloatToStr(value) + " is not a valid value for field '" + f.DisplayName() +
                         "'. The allowed range is " + FloatToStr(low) + " to " + FloatToStr(high));
}

Variant CheckedInteger(const TField& f, std::int64_t value) {
    double low = 0, high = 0;
    IntegerRange(f.DataType(), low, high);
    const auto v = static_cast<double>(value);
    if (f.DataType() != ftLargeint && (v < low || v > high)) RangeError(f, v);
    if (f.DataType() == ftLargeint) return Variant(static_cast<long long>(value));
    return Variant(static_cast<int>(value));
}

Variant IntegerFromFloat(const TField& f, double value) {
    // Beyond the int64 range Round itself would fail; the field's own message says more.
    if (!std::isfinite(value) || std::fabs(value) >= 9223372036854775807.0) RangeError(f, value);
    return CheckedInteger(f, Round(value));
}

// A date-only field drops the time of day, a time field the day (kept to the millisecond, so
// that it equals the same time encoded afresh), as the column stores them.
Variant StoredDate(TFieldType type, TDateTime value) {
    if (type == ftDate) return Variant::FromDate(std::trunc(value));
    if (type == ftTime) {
        const double ms = RoundHalfEven(std::fabs(value - std::trunc(value)) * 86400000.0);
        return Variant::FromDate(ms / 86400000.0);
    }
    return Variant::FromDate(value);
}

Variant FromText(const TField& f, const std::string& text) {
    const TValueKind kind = ValueKindOf(f.DataType());
    if (kind == TValueKind::Text || kind == TValueKind::Bytes || kind == TValueKind::Any)
        return Variant(text);
    // Empty text clears a typed field: an edit box left blank means "no value".
    if (text.empty()) return Variant::Null();
    switch (kind) {
    case TValueKind::Integer:
    case TValueKind::Largeint: {
        std::int64_t v = 0;
        if (!TryStrToInt64(text, v)) InvalidValue(f, text, "integer value");
        return CheckedInteger(f, v);
    }
    case TValueKind::Float: {
        double v = 0;
        if (!TryStrToFloat(text, v) || !std::isfinite(v))
            InvalidValue(f, text, "floating point value");
        return Variant(v);
    }
    case TValueKind::Boolean: {
        // A leading part of the word is enough ("t", "Fal"); "False" is tried first.
        const std::size_t n = text.size();
        if (n <= 5 && AnsiSameText(text, std::string_view("False").substr(0, n)))
            return Variant(false);
        if (n <= 4 && AnsiSameText(text, std::string_view("True").substr(0, n)))
            return Variant(true);
        InvalidValue(f, text, "boolean value");
    }
    case TValueKind::DateTime: {
        TDateTime d = 0;
        const bool ok = f.DataType() == ftDate   ? TryStrToDate(text, d)
                        : f.DataType() == ftTime ? TryStrToTime(text, d)
                                                 : TryStrToDateTime(text, d);
        if (!ok)
            InvalidValue(f, text,
                         f.DataType() == ftDate   ? "date"
                         : f.DataType() == ftTime ? "time"
                                                  : "date and time");
        return StoredDate(f.DataType(), d);
    }
    default:
        return Variant(text);
    }
}

// The value as the field stores it; raises EDatabaseError when it does not convert.
Variant ConvertValue(const TField& f, const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return Variant::Null();
    const TValueKind kind = ValueKindOf(f.DataType());
    if (kind == TValueKind::Any) return value;
    try {
        if (kind == TValueKind::Text || kind == TValueKind::Bytes) return Variant(value.AsString());
        if (value.IsString()) return FromText(f, value.StringValue());
        switch (kind) {
        case TValueKind::Integer:
        case TValueKind::Largeint:
            if (value.Kind() == VariantKind::Double || value.Kind() == VariantKind::Date)
                return IntegerFromFloat(f, value.DoubleValue());
            return CheckedInteger(f, value.AsInt64());
        case TValueKind::Float: {
            const double d = value.AsDouble();
            if (!std::isfinite(d)) InvalidValue(f, value.AsString(), "floating point value");
            return Variant(d);
        }
        case TValueKind::Boolean:
            return Variant(value.AsBool());
        case TValueKind::DateTime:
            return StoredDate(f.DataType(), value.AsDate());
        default:
            return value;
        }
    } catch (const EVariantError& e) {
        throw EDatabaseError(e.Message() + " for field '" + f.DisplayName() + "'");
    }
}

} // namespace

void TField::SetValue(const Variant& value) {
    if (!dataSet_) throw EDatabaseError("Field '" + DisplayName() + "' has no dataset");
    Variant stored = ConvertValue(*this, value);
    dataSet_->SetFieldValue(fieldNo_ - 1, stored);
}

void TField::SetAsString(const std::string& value) {
    SetValue(Variant(value));
}

void TField::SetAsInteger(std::int32_t value) {
    switch (ValueKindOf(dataType_)) {
    case TValueKind::Text:
        return SetValue(Variant(IntToStr(value)));
    case TValueKind::Boolean:
    case TValueKind::DateTime:
    case TValueKind::Bytes:
        AccessError(*this, "Integer");
    default:
        return SetValue(Variant(value));
    }
}

void TField::SetAsFloat(double value) {
    switch (ValueKindOf(dataType_)) {
    case TValueKind::Text:
        return SetValue(Variant(FloatToStr(value)));
    case TValueKind::Boolean:
    case TValueKind::Bytes:
        AccessError(*this, "Float");
    default:
        return SetValue(Variant(value));
    }
}

void TField::SetAsDateTime(TDateTime value) {
    switch (ValueKindOf(dataType_)) {
    case TValueKind::Text:
        return SetValue(Variant(DateTimeToStr(value)));
    case TValueKind::DateTime:
    case TValueKind::Any:
        return SetValue(Variant::FromDate(value));
    default:
        AccessError(*this, "DateTime");
    }
}

void TField::SetAsBoolean(bool value) {
    switch (ValueKindOf(dataType_)) {
    case TValueKind::Text:
        return SetValue(Variant(value ? "T" : "F"));
    case TValueKind::Boolean:
    case TValueKind::Any:
        return SetValue(Variant(value));
    default:
        AccessError(*this, "Boolean");
    }
}

Variant TField::OldValue() const {
    if (!dataSet_) return Variant::Null();
    return dataSet_->OldFieldValue(fieldNo_ - 1);
}

void TField::SetSize(int value) {
    if (dataSet_ && dataSet_->Active())
        throw EDatabaseError((dataSet_->Name().empty() ? "" : dataSet_->Name() + ": ") +
                             "Cannot perform this operation on an open dataset");
    if (value < 0) throw EDatabaseError("Invalid field size");
    size_ = value;
}

// ---- blobs -------------------------------------------------------------------------------------

void TBlobField::LoadFromFile(const std::string& fileName) {
    // Read whole before anything is set: a missing or unreadable file changes nothing.
    SetValue(Variant(ReadFileBytes(fileName)));
}

void TBlobField::LoadFromStream(TStream& stream) {
    TStringStream bytes;
    bytes.CopyFrom(stream, 0);
    SetValue(Variant(bytes.DataString()));
}

void TBlobField::SaveToFile(const std::string& fileName) const {
    WriteFileAtomically(fileName, VarToStr(Value()));
}

void TBlobField::SaveToStream(TStream& stream) const {
    const std::string bytes = VarToStr(Value());
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}
