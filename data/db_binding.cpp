// Script binding of fields, field definitions, data sets and parameters, and the bridges of the
// data-set and field events.
#include "data/db_binding.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/stream.h"
#include "platform/core/string_list.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/params.h"
#include "script/classes_binding.h"
#include "script/script.h"
#include "script_ui/events.h"

namespace {

constexpr const char* kDbModuleName = "ks_idbrtti";

int IntArg(TksMethodHelper& caller, int index) {
    return caller.Params(index).AsInteger();
}

// Locate's options: their bits as an integer, or a set constructor ([a, b]) as the array of its
// element bits. Bits the set does not have are refused rather than dropped.
unsigned LocateOptions(const Variant& value) {
    unsigned bits = 0;
    if (!value.IsArray()) {
        bits = static_cast<unsigned>(value.AsInteger());
    } else {
        if (VarArrayDimCount(value) != 1)
            throw EVariantNotAnArrayError("A set must be one-dimensional");
        for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
            if (const Variant e = VarArrayGet(value, {i}); !e.IsNull())
                bits |= static_cast<unsigned>(e.AsInteger());
    }
    if (bits > (loCaseInsensitive | loPartialKey))
        throw ERangeError("Locate options out of range: " + std::to_string(bits));
    return bits;
}

// A bookmark as scripts hold it: the row number in an integer value.
Variant BookmarkValue(const TBookmark& bookmark) {
    if (bookmark.Row >= INT32_MIN && bookmark.Row <= INT32_MAX)
        return Variant(static_cast<int>(bookmark.Row));
    return Variant(static_cast<long long>(bookmark.Row));
}
TBookmark BookmarkArg(const Variant& value) {
    if (value.IsNull() || value.IsEmpty()) return TBookmark{};
    return TBookmark{value.AsInt64()};
}

TFieldType FieldTypeArg(const Variant& value) {
    const int type = value.AsInteger();
    if (type < ftUnknown || type > ftFMTBcd)
        throw ERangeError("Field type out of range: " + std::to_string(type));
    return static_cast<TFieldType>(type);
}

constexpr const char* kFieldTypes =
    "ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, "
    "ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, "
    "ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, "
    "ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, "
    "ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd";

class TDbFunctions : public TksRTTIModule {
public:
    explicit TDbFunctions(TksScript* script);

private:
    Variant CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                       TksMethodHelper& caller);
    Variant GetProp(TObject* instance, const TClassInfo* cls, const std::string& name);
    void SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                 const Variant& value);
};

TDbFunctions::TDbFunctions(TksScript* script) : TksRTTIModule(script) {
    // The properties the class library publishes (a data set's Active, Filter, Filtered and
    // FilterOptions, a field's DataType and Size) come with the classes themselves.
    TksScript& s = *script;
    const TksMethodCallback call = ksMethodCallback(this, &TDbFunctions::CallMethod);
    const TksPropertyGetter get = ksPropertyGetter(this, &TDbFunctions::GetProp);
    const TksPropertySetter set = ksPropertySetter(this, &TDbFunctions::SetProp);

    s.AddEnum("TFieldType", kFieldTypes);
    s.AddEnum("TBlobStreamMode", "bmRead, bmWrite, bmReadWrite");
    s.AddSetType("TLocateOptions", "loCaseInsensitive, loPartialKey");
    s.AddSetType("TFilterOptions", "foCaseInsensitive, foNoPartialCompare");
    s.AddEnum("TParamType", "ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult");
    s.AddType("TBookmark", kvtVariant);

    if (TksClassVariable* c = s.AddClass(TField::StaticClass(), "TComponent")) {
        const std::pair<const char*, const char*> writable[] = {
            {"AsBoolean", "Boolean"}, {"AsCurrency", "Currency"}, {"AsDateTime", "TDateTime"},
            {"AsFloat", "Double"},    {"AsInteger", "Integer"},   {"AsString", "String"},
            {"AsVariant", "Variant"}, {"Value", "Variant"},
        };
        for (const auto& [name, type] : writable)
            c->AddProperty(name, type, get, set);
        for (const char* name : {"DisplayName", "DisplayText"})
            c->AddProperty(name, "String", get);
        c->AddProperty("IsNull", "Boolean", get);
        c->AddProperty("OldValue", "Variant", get);
        c->AddEvent("OnGetText", ksBridge<TksFieldGetTextEvent>());
        c->AddMember("procedure Free", call);
    }
    if (TksClassVariable* c = s.AddClass(TFieldsScriptClass(), "TObject")) {
        c->AddMember("procedure Free", call);
        c->AddDefaultIndexedProperty("Fields", "Integer", "TField", call, true);
    }
    for (const TClassInfo* cls : {&TStringField::StaticClass(), &TNumericField::StaticClass(),
                                  &TBooleanField::StaticClass(), &TDateTimeField::StaticClass(),
                                  &TBinaryField::StaticClass()})
        s.AddClass(*cls, "TField");
    for (const TClassInfo* cls :
         {&TIntegerField::StaticClass(), &TFloatField::StaticClass(), &TBCDField::StaticClass()})
        s.AddClass(*cls, "TNumericField");
    for (const TClassInfo* cls : {&TSmallintField::StaticClass(), &TWordField::StaticClass(),
                                  &TAutoIncField::StaticClass()})
        s.AddClass(*cls, "TIntegerField");
    s.AddClass(TCurrencyField::StaticClass(), "TFloatField");
    s.AddClass(TDateField::StaticClass(), "TDateTimeField");
    s.AddClass(TTimeField::StaticClass(), "TDateTimeField");
    s.AddClass(TBytesField::StaticClass(), "TBinaryField");
    s.AddClass(TVarBytesField::StaticClass(), "TBinaryField");
    if (TksClassVariable* c = s.AddClass(TBlobField::StaticClass(), "TField")) {
        c->AddMember("procedure LoadFromFile(const FileName: String)", call);
        c->AddMember("procedure LoadFromStream(Stream: TStream)", call);
        c->AddMember("procedure SaveToFile(const FileName: String)", call);
        c->AddMember("procedure SaveToStream(Stream: TStream)", call);
    }
    s.AddClass(TMemoField::StaticClass(), "TBlobField");
    s.AddClass(TGraphicField::StaticClass(), "TBlobField");
    if (TksClassVariable* c = s.AddClass(TFieldDefScriptClass(), "TPersistent"))
        c->AddMember("procedure Free", call);
    if (TksClassVariable* c = s.AddClass(TFieldDefsScriptClass(), "TObject")) {
        c->AddMember("procedure Free", call);
        c->AddMember("function AddFieldDef: TFieldDef", call);
        c->AddMember("function Find(const Name: string): TFieldDef", call);
        c->AddMember("procedure Add(const Name: string; DataType: TFieldType; Size: Word; "
                     "Required: Boolean)",
                     call);
        c->AddMember("procedure Clear", call);
        c->AddMember("procedure Update", call);
        c->AddProperty("Count", "Integer", get);
        c->AddDefaultIndexedProperty("Items", "Integer", "TFieldDef", call, true);
    }
    s.AddClass(TDataSource::StaticClass(), "TComponent");
    if (TksClassVariable* c = s.AddClass(TDataSet::StaticClass(), "TComponent")) {
        for (const char* syntax : {
                 "procedure Open",
                 "procedure Close",
                 "procedure First",
                 "procedure Last",
                 "procedure Next",
                 "procedure Prior",
                 "procedure Cancel",
                 "procedure Delete",
                 "procedure Post",
                 "procedure Append",
                 "procedure Insert",
                 "procedure Edit",
                 "function FieldByName(const FieldName: string): TField",
                 "procedure GetFieldNames(List: TStrings)",
                 "function FindFirst: Boolean",
                 "function FindLast: Boolean",
                 "function FindNext: Boolean",
                 "function FindPrior: Boolean",
                 "procedure FreeBookmark(Bookmark: TBookmark)",
                 "function GetBookmark: TBookmark",
                 "procedure GotoBookmark(Bookmark: TBookmark)",
                 "function Locate(const KeyFields: string; const KeyValues: Variant;"
                 "Options: TLocateOptions): Boolean",
                 "function IsEmpty: Boolean",
                 "procedure EnableControls",
                 "procedure DisableControls",
             })
            c->AddMember(syntax, call);
        const std::pair<const char*, const char*> readOnly[] = {
            {"Bof", "Boolean"},          {"Eof", "Boolean"},    {"FieldCount", "Integer"},
            {"FieldDefs", "TFieldDefs"}, {"Fields", "TFields"},
        };
        for (const auto& [name, type] : readOnly)
            c->AddProperty(name, type, get);
        const TksEventBridgeFactory notify = ksBridge<TksDatasetNotifyEvent>();
        for (const char* name :
             {"BeforeOpen", "AfterOpen", "BeforeClose", "AfterClose", "BeforeInsert", "AfterInsert",
              "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeCancel", "AfterCancel",
              "BeforeDelete", "AfterDelete", "BeforeScroll", "AfterScroll", "OnCalcFields",
              "OnNewRecord"})
            c->AddEvent(name, notify);
        c->AddEvent("OnFilterRecord", ksBridge<TksFilterRecordEvent>());
    }
    if (TksClassVariable* c = s.AddClass(TParam::StaticClass(), "TPersistent")) {
        c->AddMember("procedure Clear", call);
        const std::pair<const char*, const char*> writable[] = {
            {"AsBoolean", "Boolean"}, {"AsCurrency", "Currency"}, {"AsDateTime", "TDateTime"},
            {"AsFloat", "Double"},    {"AsInteger", "Integer"},   {"AsDate", "TDate"},
            {"AsTime", "TTime"},      {"AsString", "String"},     {"Bound", "Boolean"},
            {"Text", "String"},
        };
        for (const auto& [name, type] : writable)
            c->AddProperty(name, type, get, set);
        c->AddProperty("IsNull", "Boolean", get);
    }
    if (TksClassVariable* c = s.AddClass(TParams::StaticClass(), "TPersistent")) {
        c->AddMember("function ParamByName(const Value: string): TParam", call);
        c->AddMember("function FindParam(const Value: string): TParam", call);
        c->AddDefaultIndexedProperty("Items", "Integer", "TParam", call, true);
    }
}

Variant TDbFunctions::CallMethod(TObject* instance, const TClassInfo* cls, const std::string& name,
                                 TksMethodHelper& caller) {
    // Fields, their list and the field definitions live in their data set's own lists, which
    // a script must not empty behind its back.
    if (name == "FREE")
        throw EInvalidOperation(ksScriptClassName(instance) +
                                " belongs to its data set and is freed with it");
    if (cls == &TFieldsScriptClass()) {
        if (name == "FIELDS.GET")
            return ksObjectToValue(ksAs<TFields>(instance).Fields(IntArg(caller, 0)));
    } else if (cls == &TBlobField::StaticClass()) {
        auto& f = ksAs<TBlobField>(instance);
        auto stream = [&]() -> TStream& {
            TStream* s = ksValueToStream(caller.Params(0));
            if (!s) ksInvalidReference();
            return *s;
        };
        if (name == "LOADFROMFILE") f.LoadFromFile(TextArg(caller, 0));
        if (name == "LOADFROMSTREAM") f.LoadFromStream(stream());
        if (name == "SAVETOFILE") f.SaveToFile(TextArg(caller, 0));
        if (name == "SAVETOSTREAM") f.SaveToStream(stream());
    } else if (cls == &TFieldDefsScriptClass()) {
        auto& d = ksAs<TFieldDefs>(instance);
        if (name == "ADDFIELDDEF") return ksObjectToValue(d.AddFieldDef());
        if (name == "FIND") {
            const int index = d.IndexOf(TextArg(caller, 0));
            return ksObjectToValue(index < 0 ? nullptr : d.Item(index));
        }
        if (name == "ADD") {
            const int size = IntArg(caller, 2);
            if (size < 0 || size > 65535)
                throw ERangeError("Field size out of range: " + std::to_string(size));
            d.Add(TextArg(caller, 0), FieldTypeArg(caller.Params(1)), size,
                  caller.Params(3).AsBool());
        }
        if (name == "CLEAR") d.Clear();
        if (name == "UPDATE") d.Update();
        if (name == "ITEMS.GET") return ksObjectToValue(d.Item(IntArg(caller, 0)));
    } else if (cls == &TDataSet::StaticClass()) {
        auto& d = ksAs<TDataSet>(instance);
        if (name == "OPEN") d.Open();
        if (name == "CLOSE") d.Close();
        if (name == "FIRST") d.First();
        if (name == "LAST") d.Last();
        if (name == "NEXT") d.Next();
        if (name == "PRIOR") d.Prior();
        if (name == "CANCEL") d.Cancel();
        if (name == "DELETE") d.Delete();
        if (name == "POST") d.Post();
        if (name == "APPEND") d.Append();
        if (name == "INSERT") d.Insert();
        if (name == "EDIT") d.Edit();
        if (name == "FIELDBYNAME") return ksObjectToValue(d.FieldByName(TextArg(caller, 0)));
        if (name == "GETFIELDNAMES") {
            TObject* object = ksValueToObject(caller.Params(0));
            auto* list = dynamic_cast<TStrings*>(object);
            if (!list) ksInvalidReference();
            d.GetFieldNames(*list);
        }
        if (name == "FINDFIRST") return Variant(d.FindFirst());
        if (name == "FINDLAST") return Variant(d.FindLast());
        if (name == "FINDNEXT") return Variant(d.FindNext());
        if (name == "FINDPRIOR") return Variant(d.FindPrior());
        if (name == "FREEBOOKMARK") {
            // A row number owns nothing; reading it still refuses a value that is none.
            TBookmark bookmark = BookmarkArg(caller.Params(0));
            d.FreeBookmark(bookmark);
        }
        if (name == "GETBOOKMARK") return BookmarkValue(d.GetBookmark());
        if (name == "GOTOBOOKMARK") d.GotoBookmark(BookmarkArg(caller.Params(0)));
        if (name == "LOCATE")
            return Variant(
                d.Locate(TextArg(caller, 0), caller.Params(1), LocateOptions(caller.Params(2))));
        if (name == "ISEMPTY") return Variant(d.IsEmpty());
        if (name == "ENABLECONTROLS") d.EnableControls();
        if (name == "DISABLECONTROLS") d.DisableControls();
    } else if (cls == &TParam::StaticClass()) {
        if (name == "CLEAR") ksAs<TParam>(instance).Clear();
    } else if (cls == &TParams::StaticClass()) {
        auto& p = ksAs<TParams>(instance);
        if (name == "PARAMBYNAME") return ksObjectToValue(p.ParamByName(TextArg(caller, 0)));
        if (name == "FINDPARAM") return ksObjectToValue(p.FindParam(TextArg(caller, 0)));
        if (name == "ITEMS.GET") return ksObjectToValue(p.Items(IntArg(caller, 0)));
    }
    return Variant(0);
}

Variant TDbFunctions::GetProp(TObject* instance, const TClassInfo* cls, const std::string& name) {
    if (cls == &TFieldDefsScriptClass()) {
        if (name == "COUNT") return Variant(ksAs<TFieldDefs>(instance).Count());
    } else if (cls == &TField::StaticClass()) {
        auto& f = ksAs<TField>(instance);
        if (name == "ASBOOLEAN") return Variant(f.AsBoolean());
        if (name == "ASCURRENCY") return Variant(f.AsCurrency());
        if (name == "ASDATETIME") return Variant::FromDate(f.AsDateTime());
        if (name == "ASFLOAT") return Variant(f.AsFloat());
        if (name == "ASINTEGER") return Variant(f.AsInteger());
        if (name == "ASSTRING") return Variant(f.AsString());
        if (name == "ASVARIANT" || name == "VALUE") return f.Value();
        if (name == "DISPLAYNAME") return Variant(f.DisplayName());
        if (name == "DISPLAYTEXT") return Variant(f.DisplayText());
        if (name == "ISNULL") return Variant(f.IsNull());
        if (name == "OLDVALUE") return f.OldValue();
    } else if (cls == &TDataSet::StaticClass()) {
        auto& d = ksAs<TDataSet>(instance);
        if (name == "BOF") return Variant(d.Bof());
        if (name == "EOF") return Variant(d.Eof());
        if (name == "FIELDCOUNT") return Variant(d.FieldCount());
        if (name == "FIELDDEFS") return ksObjectToValue(&d.FieldDefs());
        if (name == "FIELDS") return ksObjectToValue(&d.Fields());
    } else if (cls == &TParam::StaticClass()) {
        auto& p = ksAs<TParam>(instance);
        if (name == "ASBOOLEAN") return Variant(p.AsBoolean());
        if (name == "ASCURRENCY") return Variant(p.AsCurrency());
        // A date or a time parameter reads back its whole date-and-time value.
        if (name == "ASDATETIME" || name == "ASDATE" || name == "ASTIME")
            return Variant::FromDate(p.AsDateTime());
        if (name == "ASFLOAT") return Variant(p.AsFloat());
        if (name == "ASINTEGER") return Variant(p.AsInteger());
        if (name == "ASSTRING") return Variant(p.AsString());
        if (name == "BOUND") return Variant(p.Bound());
        if (name == "ISNULL") return Variant(p.IsNull());
        if (name == "TEXT") return Variant(p.Text());
    }
    return Variant(0);
}

void TDbFunctions::SetProp(TObject* instance, const TClassInfo* cls, const std::string& name,
                           const Variant& value) {
    if (cls == &TField::StaticClass()) {
        auto& f = ksAs<TField>(instance);
        if (name == "ASBOOLEAN") f.SetAsBoolean(value.AsBool());
        if (name == "ASCURRENCY") f.SetAsCurrency(value.AsDouble());
        if (name == "ASDATETIME") f.SetAsDateTime(value.AsDate());
        if (name == "ASFLOAT") f.SetAsFloat(value.AsDouble());
        if (name == "ASINTEGER") f.SetAsInteger(value.AsInteger());
        if (name == "ASSTRING") f.SetAsString(VarToStr(value));
        if (name == "ASVARIANT" || name == "VALUE") f.SetValue(value);
    } else if (cls == &TParam::StaticClass()) {
        auto& p = ksAs<TParam>(instance);
        if (name == "ASBOOLEAN") p.SetAsBoolean(value.AsBool());
        if (name == "ASCURRENCY") p.SetAsCurrency(value.AsDouble());
        if (name == "ASDATETIME") p.SetAsDateTime(value.AsDate());
        if (name == "ASFLOAT") p.SetAsFloat(value.AsDouble());
        if (name == "ASINTEGER") p.SetAsInteger(value.AsInteger());
        if (name == "ASDATE") p.SetAsDate(value.AsDate());
        if (name == "ASTIME") p.SetAsTime(value.AsDate());
        if (name == "ASSTRING") p.SetAsString(VarToStr(value));
        if (name == "BOUND") p.SetBound(value.AsBool());
        if (name == "TEXT") p.SetText(VarToStr(value));
    }
}

} // namespace

// ---- event bridges
// ----------------------------------------------------------------------------------

void TksDatasetNotifyEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(Instance, eventName,
                          TDataSetNotifyEvent([call = SafeCaller()](TDataSet* dataSet) {
                              call({ksObjectToValue(dataSet)});
                          }));
}

void TksFilterRecordEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(
        Instance, eventName,
        TFilterRecordEvent([call = SafeCallerWithResults()](TDataSet* dataSet, bool& accept) {
            std::vector<Variant> args{ksObjectToValue(dataSet), Variant(accept)};
            if (call(args) > 1) accept = args[1].AsBool();
        }));
}

void TksFieldGetTextEvent::InstallHandler(const std::string& eventName) {
    ksInstallEventHandler(
        Instance, eventName,
        TFieldGetTextEvent(
            [call = SafeCallerWithResults()](TField& sender, std::string& text, bool displayText) {
                std::vector<Variant> args{ksObjectToValue(&sender), Variant(text),
                                          Variant(displayText)};
                if (call(args) > 1) text = VarToStr(args[1]);
            }));
}

// ---- script classes and registration
// ----------------------------------------------------------------

const TClassInfo& TFieldsScriptClass() {
    static const TClassInfo info("TFields", &TObjectClassInfo(), nullptr, nullptr, nullptr);
    return info;
}

const TClassInfo& TFieldDefsScriptClass() {
    static const TClassInfo info("TFieldDefs", &TObjectClassInfo(), nullptr, nullptr, nullptr);
    return info;
}

const TClassInfo& TFieldDefScriptClass() {
    static const TClassInfo info("TFieldDef", &TPersistent::StaticClass(), nullptr, nullptr,
                                 nullptr);
    return info;
}

void RegisterDbBindings() {
    ksAddScriptClassResolver(kDbModuleName, [](const TObject* object) -> const TClassInfo* {
        if (dynamic_cast<const TFields*>(object)) return &TFieldsScriptClass();
        if (dynamic_cast<const TFieldDefs*>(object)) return &TFieldDefsScriptClass();
        if (dynamic_cast<const TFieldDef*>(object)) return &TFieldDefScriptClass();
        return nullptr;
    });
    ksRegisterHostModule(kDbModuleName, [](TksScript* script) {
        return std::unique_ptr<TksRTTIModule>(new TDbFunctions(script));
    });
}

void UnregisterDbBindings() {
    ksUnregisterHostModule(kDbModuleName);
    ksRemoveScriptClassResolver(kDbModuleName);
}
