#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_attributes.h"
#include "chart/canvas/vex_picture.h"
#include "platform/core/properties.h"
#include "platform/graphics/bitmap.h"

namespace {

// Inverts the colour channels of its rectangle; Amount only travels through streams.
class TTestInvertFilter : public TVexFilter {
    LUMETRA_CLASS(TTestInvertFilter, TVexFilter)
public:
    explicit TTestInvertFilter(TCollection* collection) : TVexFilter(collection) {}
    void ApplyToRect(TBitmap& bitmap, const TRect& r) override {
        for (int y = r.Top; y <= r.Bottom; ++y)
            for (int x = r.Left; x <= r.Right; ++x)
                bitmap.ScanLine(y)[x] ^= 0x00FFFFFFu;
    }
    void Assign(const TPersistent* source) override {
        if (auto* filter = dynamic_cast<const TTestInvertFilter*>(source)) Amount = filter->Amount;
        TVexFilter::Assign(source);
    }
    int Amount = 0;

private:
    static void RegisterProperties(TClassBuilder<TTestInvertFilter>& b) {
        using F = TTestInvertFilter;
        b.Add(
             "Amount", [](F& f) { return f.Amount; }, [](F& f, int v) { f.Amount = v; })
            .Default(0);
    }
};

std::uint32_t rgb(const TBitmap& bitmap, int x, int y) {
    return bitmap.ScanLine(y)[x] & 0x00FFFFFFu;
}

struct PictureFixture : testing::Test {
    int changes = 0;
    TVexPicture picture{[this](TObject*) { ++changes; }};

    static void SetUpTestSuite() { RegisterFilterClass(TTestInvertFilter::StaticClass()); }
    void SetUp() override {
        auto bitmap = std::make_unique<TBitmap>(4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                bitmap->ScanLine(y)[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y);
        picture.SetGraphic(std::move(bitmap));
        changes = 0;
    }
    TBitmap& source() { return static_cast<TBitmap&>(*picture.Graphic()); }
};

TEST_F(PictureFixture, WithoutFiltersTheGraphicItselfIsDrawnAndNoFilterItemsAreStored) {
    EXPECT_EQ(picture.Filtered(), picture.Graphic());
    picture.Filters(); // an empty list is as good as none
    EXPECT_EQ(picture.Filtered(), picture.Graphic());
    const auto values = WrittenValues(picture);
    EXPECT_FALSE(values.count("FilterItems"));
    EXPECT_TRUE(values.count("Data"));

    TVexPicture empty;
    EXPECT_EQ(empty.Filtered(), nullptr);
    EXPECT_TRUE(WrittenValues(empty).empty());
}

TEST_F(PictureFixture, EnabledFiltersApplyInOrderToACopy) {
    TFilterItems& filters = *picture.Filters();
    filters.AddFilter(TTestInvertFilter::StaticClass());
    TVexFilter* second = filters.AddFilter(TTestInvertFilter::StaticClass());
    second->Region()->Left = 2; // columns 2..3
    EXPECT_GT(changes, 0);

    auto* filtered = dynamic_cast<TBitmap*>(picture.Filtered());
    ASSERT_NE(filtered, nullptr);
    ASSERT_NE(static_cast<TGraphic*>(filtered), picture.Graphic());
    EXPECT_EQ(rgb(*filtered, 0, 1), rgb(source(), 0, 1) ^ 0xFFFFFFu);
    EXPECT_EQ(rgb(*filtered, 3, 2), rgb(source(), 3, 2)); // inverted twice
    EXPECT_EQ(rgb(source(), 1, 1), 16u + 1u);             // the picture keeps its pixels

    filters.Items(0)->SetEnabled(false);
    filtered = dynamic_cast<TBitmap*>(picture.Filtered());
    EXPECT_EQ(rgb(*filtered, 0, 1), rgb(source(), 0, 1));
    EXPECT_EQ(rgb(*filtered, 3, 1), rgb(source(), 3, 1) ^ 0xFFFFFFu);
}

TEST_F(PictureFixture, RegionsAreClippedToTheBitmap) {
    TVexFilter* filter = picture.Filters()->AddFilter(TTestInvertFilter::StaticClass());
    filter->Region()->Left = 3;
    filter->Region()->Top = -5;
    filter->Region()->Width = 50;
    filter->Region()->Height = 6; // rows -5..1 -> 0..1
    auto* filtered = static_cast<TBitmap*>(picture.Filtered());
    EXPECT_EQ(rgb(*filtered, 3, 0), rgb(source(), 3, 0) ^ 0xFFFFFFu);
    EXPECT_EQ(rgb(*filtered, 3, 1), rgb(source(), 3, 1) ^ 0xFFFFFFu);
    EXPECT_EQ(rgb(*filtered, 3, 2), rgb(source(), 3, 2));
    EXPECT_EQ(rgb(*filtered, 2, 0), rgb(source(), 2, 0));

    filter->Region()->Left = 10; // wholly outside: nothing
    filtered = static_cast<TBitmap*>(picture.Filtered());
    EXPECT_EQ(rgb(*filtered, 3, 0), rgb(source(), 3, 0));
}

TEST_F(PictureFixture, FilterItemsRoundTripThroughANestedStream) {
    TVexFilter* filter = picture.Filters()->AddFilter(TTestInvertFilter::StaticClass());
    static_cast<TTestInvertFilter*>(filter)->Amount = 7;
    filter->SetEnabled(false);
    filter->Region()->Top = 1;
    picture.Filters()->AddFilter(TTestInvertFilter::StaticClass());

    // Inside a brush the picture's properties carry the "Image." path; the filters' do not.
    TChartBrush brush;
    brush.SetImage(&picture);
    const auto values = WrittenValues(brush);
    ASSERT_TRUE(values.count("Image.FilterItems"));
    const TStreamValue& items = values.at("Image.FilterItems");
    EXPECT_EQ(items.Type, TValueType::vaCollection);
    ASSERT_EQ(items.Items.size(), 2u);
    ASSERT_FALSE(items.Items[0].empty());
    EXPECT_EQ(items.Items[0][0].Name, "ItemClass");
    EXPECT_EQ(items.Items[0][0].Value.Text, "TTestInvertFilter");
    EXPECT_EQ(items.Items[0].size(), 4u); // ItemClass, Amount, Enabled, Region.Top

    TMemoryStream stream = WriteToStream(brush);
    TChartBrush copy;
    copy.Image()->Filters()->AddFilter(TTestInvertFilter::StaticClass()); // replaced on reading
    ReadFromStream(stream, copy);
    TFilterItems& read = *copy.Image()->Filters();
    ASSERT_EQ(read.Count(), 2);
    auto* first = dynamic_cast<TTestInvertFilter*>(read.Items(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Amount, 7);
    EXPECT_FALSE(first->Enabled());
    EXPECT_EQ(first->Region()->Top, 1);
    EXPECT_TRUE(read.Items(1)->Enabled());
    EXPECT_FALSE(read.Items(1)->HasRegion());
    ASSERT_EQ(copy.Image()->Width(), 4);
    EXPECT_EQ(rgb(static_cast<TBitmap&>(*copy.Image()->Graphic()), 2, 1), 2u * 16u + 1u);
}

TEST_F(PictureFixture, UnknownFilterClassesRaise) {
    TMemoryStream stream;
    {
        TWriter writer(stream);
        writer.WriteStr("FilterItems");
        writer.WriteValue(TValueType::vaCollection);
        writer.WriteListBegin();
        writer.WriteStr("ItemClass");
        writer.WriteString("TNoSuchFilter");
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    EXPECT_THROW(ReadFromStream(stream, picture), EClassNotFound);
    EXPECT_FALSE(picture.HasFilters());

    TMemoryStream notAFilter;
    {
        TWriter writer(notAFilter);
        writer.WriteStr("FilterItems");
        writer.WriteValue(TValueType::vaCollection);
        writer.WriteListBegin();
        writer.WriteStr("ItemClass");
        writer.WriteString("TVexShadow");
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    RegisterClass(TVexShadow::StaticClass());
    EXPECT_THROW(ReadFromStream(notAFilter, picture), EReadError);
}

TEST_F(PictureFixture, AssignCopiesFiltersOrDropsThem) {
    picture.Filters()->AddFilter(TTestInvertFilter::StaticClass());
    TVexPicture copy;
    copy.Assign(static_cast<const TPersistent*>(&picture));
    ASSERT_TRUE(copy.HasFilters());
    EXPECT_NE(copy.Filters()->Items(0), picture.Filters()->Items(0));
    EXPECT_TRUE(dynamic_cast<TTestInvertFilter*>(copy.Filters()->Items(0)));
    EXPECT_EQ(copy.Width(), 4);

    TVexPicture bare;
    copy.Assign(static_cast<const TPersistent*>(&bare));
    EXPECT_FALSE(copy.HasFilters());
    EXPECT_TRUE(copy.Empty());
}

} // namespace
