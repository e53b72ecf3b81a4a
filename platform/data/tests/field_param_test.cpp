#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/object_handle.h"
#include "platform/core/properties.h"
#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "platform/data/ado.h"
#include "platform/data/field.h"
#include "platform/data/params.h"
#include "platform/data/tests/data_test_util.h"

namespace {

// One row of every field kind, kept in memory; posted rows are recorded.
class MemoryDataSet : public TDataSet {
public:
    MemoryDataSet() : TDataSet(nullptr) {}
    std::vector<TDbColumn> columns;
    std::vector<Variant> row;
    std::vector<std::vector<Variant>> written;

protected:
    TDbResultSet OpenResult() override {
        TDbResultSet r;
        r.Columns = columns;
        r.Cells = row;
        return r;
    }
    bool CanWriteRows(std::string& reason) const override {
        reason.clear();
        return true;
    }
    void WriteRow(TRowChange, const std::vector<Variant>&, std::vector<Variant>& values) override {
        written.push_back(values);
    }
};

bool Same(const Variant& a, const Variant& b) {
    if (a.Kind() != b.Kind()) return false;
    return a.IsNull() || a.IsEmpty() || VarCompare(a, b) == 0;
}

std::string Show(const Variant& v) {
    return VarTypeAsText(v.VarType()) + " " + VarToStrDef(v, "(null)");
}

class FieldSetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ds.SetName("mem");
        ds.columns = {{"s", ftWideString, 10}, {"i", ftInteger},    {"sm", ftSmallint},
                      {"w", ftWord},           {"big", ftLargeint}, {"f", ftFloat},
                      {"b", ftBoolean},        {"d", ftDate},       {"t", ftTime},
                      {"dt", ftDateTime},      {"m", ftMemo},       {"blob", ftBlob}};
        ds.row.assign(ds.columns.size(), Variant::Null());
        ds.row[1] = Variant(7);
    }

    FixedFormats formats{"yyyy-m-d"};
    MemoryDataSet ds;
};

enum class TSetter { Value, String, Integer, Float, DateTime, Boolean };

void Apply(TField& f, TSetter how, const Variant& in) {
    switch (how) {
    case TSetter::Value:
        return f.SetValue(in);
    case TSetter::String:
        return f.SetAsString(in.StringValue());
    case TSetter::Integer:
        return f.SetAsInteger(in.AsInteger());
    case TSetter::Float:
        return f.SetAsFloat(in.AsDouble());
    case TSetter::DateTime:
        return f.SetAsDateTime(in.AsDate());
    case TSetter::Boolean:
        return f.SetAsBoolean(in.AsBool());
    }
}

TEST_F(FieldSetterTest, ConvertPerFieldClassOrRaiseAndKeepTheValue) {
    const TDateTime when = EncodeDate(2010, 9, 1) + EncodeTime(8, 30, 0, 0);
    const std::string longText(300, 'x');
    struct Case {
        const char* field;
        TSetter how;
        Variant in;
        Variant want; // ignored when error is set
        const char* error = nullptr;
    } cases[] = {
        {"i", TSetter::String, Variant("12"), Variant(12)},
        {"i", TSetter::String, Variant("abc"), Variant(),
         "'abc' is not a valid integer value for field 'i'"},
        {"i", TSetter::String, Variant(""), Variant::Null()},
        {"i", TSetter::Value, Variant("-3"), Variant(-3)},
        {"i", TSetter::Float, Variant(2.5), Variant(2)},
        {"i", TSetter::Float, Variant(3.5), Variant(4)},
        {"i", TSetter::Value, Variant(true), Variant(-1)},
        {"i", TSetter::String, Variant("5000000000"), Variant(),
         "5000000000 is not a valid value for field 'i'. The allowed range is -2147483648 to "
         "2147483647"},
        {"i", TSetter::Boolean, Variant(true), Variant(),
         "Cannot access field 'i' as type Boolean"},
        {"i", TSetter::Value, Variant::Null(), Variant::Null()},
        {"sm", TSetter::Integer, Variant(40000), Variant(),
         "40000 is not a valid value for field 'sm'. The allowed range is -32768 to 32767"},
        {"sm", TSetter::Integer, Variant(-32768), Variant(-32768)},
        {"w", TSetter::Integer, Variant(-1), Variant(),
         "-1 is not a valid value for field 'w'. The allowed range is 0 to 65535"},
        {"big", TSetter::String, Variant("5000000000"), Variant(5000000000LL)},
        {"f", TSetter::String, Variant("1.5"), Variant(1.5)},
        {"f", TSetter::String, Variant("1,5x"), Variant(),
         "'1,5x' is not a valid floating point value for field 'f'"},
        {"f", TSetter::Integer, Variant(3), Variant(3.0)},
        {"f", TSetter::DateTime, Variant::FromDate(when), Variant(),
         "Cannot access field 'f' as type DateTime"},
        {"b", TSetter::String, Variant("t"), Variant(true)},
        {"b", TSetter::String, Variant("FAL"), Variant(false)},
        {"b", TSetter::String, Variant("yes"), Variant(),
         "'yes' is not a valid boolean value for field 'b'"},
        {"b", TSetter::Value, Variant(1), Variant(true)},
        {"b", TSetter::Integer, Variant(1), Variant(), "Cannot access field 'b' as type Integer"},
        {"d", TSetter::DateTime, Variant::FromDate(when),
         Variant::FromDate(EncodeDate(2010, 9, 1))},
        {"t", TSetter::DateTime, Variant::FromDate(when),
         Variant::FromDate(EncodeTime(8, 30, 0, 0))},
        {"dt", TSetter::String, Variant("2010-9-1 08:30:00"), Variant::FromDate(when)},
        {"dt", TSetter::String, Variant("someday"), Variant(),
         "'someday' is not a valid date and time for field 'dt'"},
        {"dt", TSetter::Value, Variant("soon"), Variant(),
         "'soon' is not a valid date and time for field 'dt'"},
        {"dt", TSetter::Boolean, Variant(true), Variant(),
         "Cannot access field 'dt' as type Boolean"},
        {"s", TSetter::Integer, Variant(12), Variant("12")},
        {"s", TSetter::Float, Variant(1.5), Variant("1.5")},
        {"s", TSetter::Boolean, Variant(true), Variant("T")},
        {"s", TSetter::DateTime, Variant::FromDate(when), Variant("2010-9-1 08:30:00")},
        // Longer than Size: kept whole, the database decides what it takes.
        {"s", TSetter::String, Variant(longText), Variant(longText)},
        {"m", TSetter::String, Variant("检查所见"), Variant("检查所见")},
        {"blob", TSetter::Value, Variant(std::string("\0\1", 2)), Variant(std::string("\0\1", 2))},
        {"blob", TSetter::Integer, Variant(1), Variant(),
         "Cannot access field 'blob' as type Integer"},
    };
    ds.Open();
    ds.Edit();
    for (const Case& c : cases) {
        TField& f = *ds.FieldByName(c.field);
        SCOPED_TRACE(std::string(c.field) + " <- " + Show(c.in));
        const Variant before = f.Value();
        if (c.error) {
            try {
                Apply(f, c.how, c.in);
                ADD_FAILURE() << "no error, stored " << Show(f.Value());
            } catch (const EDatabaseError& e) {
                EXPECT_EQ(e.Message(), c.error);
            }
            EXPECT_TRUE(Same(f.Value(), before)) << Show(f.Value());
        } else {
            Apply(f, c.how, c.in);
            EXPECT_TRUE(Same(f.Value(), c.want)) << Show(f.Value());
        }
    }
    // A flag written into a string field reads back.
    ds.FieldByName("s")->SetAsBoolean(true);
    EXPECT_TRUE(ds.FieldByName("s")->AsBoolean());
    // The converted values are what reaches the source.
    ds.Post();
    ASSERT_EQ(ds.written.size(), 1u);
    EXPECT_TRUE(Same(ds.written[0][1], Variant::Null()));
    EXPECT_TRUE(Same(ds.written[0][4], Variant(5000000000LL)));
}

TEST_F(FieldSetterTest, SettersNeedEditModeAndOldValueKeepsTheRowAsRead) {
    ds.Open();
    TField& i = *ds.FieldByName("i");
    EXPECT_THROW(i.SetAsInteger(8), EDatabaseError);
    EXPECT_EQ(i.AsInteger(), 7);
    EXPECT_EQ(i.OldValue().AsInteger(), 7);

    ds.Edit();
    i.SetAsInteger(8);
    EXPECT_EQ(i.AsInteger(), 8);
    EXPECT_EQ(i.OldValue().AsInteger(), 7);
    ds.Cancel();
    EXPECT_EQ(i.AsInteger(), 7);

    ds.Edit();
    i.SetAsString("9");
    ds.Post();
    EXPECT_EQ(i.AsInteger(), 9);
    EXPECT_EQ(i.OldValue().AsInteger(), 9);
}

TEST_F(FieldSetterTest, SizeChangesOnlyWhileClosedAndOnGetTextIsPublished) {
    ds.Open();
    TField& s = *ds.FieldByName("s");
    try {
        s.SetSize(20);
        ADD_FAILURE() << "size changed on an open data set";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "mem: Cannot perform this operation on an open dataset");
    }
    EXPECT_EQ(s.Size(), 10);

    // Bridges set the handler by property name, as they do every event.
    const TPropInfo* info = GetPropInfo(s, "OnGetText");
    ASSERT_NE(info, nullptr);
    SetMethodProp(s, *info, std::any(TFieldGetTextEvent([](TField& f, std::string& text, bool) {
                      text = f.FieldName() + "!";
                  })));
    EXPECT_EQ(s.DisplayText(), "s!");
    EXPECT_TRUE(GetMethodProp(s, *info).has_value());

    // Fields go with the cursor; one made for the closed data set takes a size.
    ds.Close();
    std::unique_ptr<TField> loose = CreateField(&ds, "x", ftString, 10, 1);
    EXPECT_NE(dynamic_cast<TStringField*>(loose.get()), nullptr);
    loose->SetSize(20);
    EXPECT_EQ(loose->Size(), 20);
    EXPECT_THROW(loose->SetSize(-1), EDatabaseError);
}

// ---- blobs over a SQLite blob column -------------------------------------------------------

class BlobFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        OpenSqlite(conn, dir / "t.db");
        Exec(conn, "create table picture (id INTEGER PRIMARY KEY, photo BLOB, note LONGTEXT)");
        Exec(conn, "insert into picture values (1, x'00ff', 'old')");
        table.SetConnection(&conn);
        table.SetTableName("picture");
        table.Open();
    }
    TBlobField& Photo() { return dynamic_cast<TBlobField&>(*table.FieldByName("photo")); }

    TempDir dir;
    TADOConnection conn{nullptr};
    TADOTable table{nullptr};
};

TEST_F(BlobFieldTest, LoadAndSaveRoundTripThroughTheDatabase) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 7);
    TempDir::WriteAll(dir / "in.bin", bytes);
    ASSERT_NE(dynamic_cast<TMemoField*>(table.FieldByName("note")), nullptr);

    table.Edit();
    Photo().LoadFromFile(dir / "in.bin");
    TStringStream text("检查所见：未见异常");
    text.SetPosition(5); // the whole stream is taken, wherever it stands
    dynamic_cast<TBlobField&>(*table.FieldByName("note")).LoadFromStream(text);
    table.Post();
    table.Close();
    table.Open();

    Photo().SaveToFile(dir / "out.bin");
    EXPECT_EQ(TempDir::ReadAll(dir / "out.bin"), bytes);
    TStringStream out("head:");
    out.Seek(0, TSeekOrigin::soEnd);
    dynamic_cast<TBlobField&>(*table.FieldByName("note")).SaveToStream(out);
    EXPECT_EQ(out.DataString(), "head:检查所见：未见异常");
}

TEST_F(BlobFieldTest, FileErrorsChangeNothing) {
    table.Edit();
    EXPECT_THROW(Photo().LoadFromFile(dir / "missing.bin"), EFOpenError);
    EXPECT_EQ(Photo().Value().StringValue(), std::string("\0\xff", 2));
    table.Cancel();

    // A write that fails leaves the file that was there, and no partial file beside it.
    TempDir::WriteAll(dir / "keep.bin", "previous");
    const std::size_t entries = dir.EntryCount();
    SetSafeFileFailureForTesting(ENOSPC);
    EXPECT_THROW(Photo().SaveToFile(dir / "keep.bin"), EStreamError);
    SetSafeFileFailureForTesting(0);
    EXPECT_EQ(TempDir::ReadAll(dir / "keep.bin"), "previous");
    EXPECT_EQ(dir.EntryCount(), entries);
    EXPECT_THROW(Photo().SaveToFile(dir / "no/such/folder/x.bin"), EStreamError);
}

// ---- parameters --------------------------------------------------------------------------------

TEST(ParamTest, AccessorsConvertAndReadNullAsZero) {
    FixedFormats formats{"yyyy-m-d"};
    const TDateTime when = EncodeDate(2010, 9, 1) + EncodeTime(8, 30, 0, 0);
    const double raises = std::nan("");
    const double unchecked = INFINITY; // text read as a date is the date parser's matter
    struct Case {
        Variant value;
        double asInteger, asFloat, asBoolean, asDateTime; // NaN: the conversion raises
        const char* asString;
    } cases[] = {
        {Variant(), 0, 0, 0, 0, ""},
        {Variant::Null(), 0, 0, 0, 0, ""},
        {Variant("12"), 12, 12, 1, unchecked, "12"},
        {Variant(2.5), 2, 2.5, 1, 2.5, "2.5"},
        {Variant(true), -1, -1, 1, -1, "True"},
        {Variant::FromDate(when), 40422, when, 1, when, "2010-9-1 08:30:00"},
        {Variant("2010-9-1 08:30:00"), raises, raises, raises, when, "2010-9-1 08:30:00"},
        {Variant("abc"), raises, raises, raises, raises, "abc"},
    };
    TParams params;
    TParam& p = *params.AddParameter();
    auto check = [](double want, auto read) {
        if (std::isinf(want)) return;
        if (std::isnan(want))
            EXPECT_THROW(read(), EVariantError);
        else
            EXPECT_DOUBLE_EQ(static_cast<double>(read()), want);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.value));
        p.SetValue(c.value);
        EXPECT_EQ(p.AsString(), c.asString);
        EXPECT_EQ(p.Text(), c.asString);
        check(c.asInteger, [&] { return p.AsInteger(); });
        check(c.asFloat, [&] { return p.AsFloat(); });
        check(c.asFloat, [&] { return p.AsCurrency(); });
        check(c.asBoolean, [&] { return p.AsBoolean() ? 1 : 0; });
        check(c.asDateTime, [&] { return p.AsDateTime(); });
    }

    // Typed setters set the type; Text keeps it.
    p.SetAsCurrency(1.25);
    EXPECT_EQ(p.DataType(), ftCurrency);
    p.SetText("3");
    EXPECT_EQ(p.DataType(), ftCurrency);
    EXPECT_EQ(p.AsInteger(), 3);
    p.SetAsTime(EncodeTime(8, 30, 0, 0));
    EXPECT_EQ(p.DataType(), ftTime);
    p.SetAsDate(when);
    EXPECT_EQ(p.DataType(), ftDate);
    EXPECT_DOUBLE_EQ(p.AsDateTime(), when); // the whole value, not just its date
    p.Clear();
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(p.AsInteger(), 0);
}

// ---- field definitions -------------------------------------------------------------------------

TEST(FieldDefsTest, DefinitionsAreObjectsThatClearAndUpdateFree) {
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    TADOConnection conn(nullptr);
    OpenSqlite(conn, dir / "t.db");
    Exec(conn, "create table patient (id INTEGER, name VARCHAR(20))");
    TADOTable table(nullptr);
    table.SetConnection(&conn);
    table.SetTableName("patient");
    TFieldDefs& defs = table.FieldDefs();

    TFieldDef* added = defs.AddFieldDef();
    added->Name = "Extra";
    defs.Add("other", ftInteger, 0, true);
    EXPECT_EQ(defs.Find("EXTRA"), added);
    EXPECT_EQ(defs.Item(0), added);
    EXPECT_EQ(defs.Find("other")->DataType, ftInteger);
    EXPECT_EQ(defs.Find("none"), nullptr);
    EXPECT_THROW(defs.Item(2), EListError);

    const std::int32_t handle = ObjectHandles::HandleOf(added);
    const std::int32_t listHandle = ObjectHandles::HandleOf(&defs);
    defs.Clear();
    EXPECT_EQ(defs.Count(), 0);
    EXPECT_FALSE(ObjectHandles::IsValid(handle));

    // Update reads the table without opening it and replaces what was there.
    TFieldDef* stale = defs.AddFieldDef();
    const std::int32_t staleHandle = ObjectHandles::HandleOf(stale);
    defs.Update();
    EXPECT_FALSE(table.Active());
    ASSERT_EQ(defs.Count(), 2);
    EXPECT_EQ(defs.Items(1).Name, "name");
    EXPECT_EQ(defs.Items(1).Size, 20);
    EXPECT_FALSE(ObjectHandles::IsValid(staleHandle));
    EXPECT_TRUE(ObjectHandles::IsValid(listHandle));
}

} // namespace
