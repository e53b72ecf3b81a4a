#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_attributes.h"

namespace {

// Chart fonts start from the default font the module's start-up sets.
struct ModuleStarted {
    ModuleStarted() { InitializeChartCanvasModule(); }
};

struct FontFixture : testing::Test, ModuleStarted {
    int changes = 0;
    TVexFont font{[this](TObject*) { ++changes; }};
};

TEST_F(FontFixture, StartsAsTheChartDefaultAndWritesNothing) {
    EXPECT_EQ(font.Size(), ChartDefaultFontSize());
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Color(), clBlack);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
    EXPECT_TRUE(font.Style().IsEmpty());
    EXPECT_TRUE(WrittenValues(font).empty());
    EXPECT_FALSE(font.HasOutLine() || font.HasShadow() || font.HasGradient() || font.HasPicture());
}

TEST_F(FontFixture, StoresWhatDiffersFromTheOwnersDefaults) {
    // An owner whose texts start white and bold stores neither...
    font.SetDefaultColor(clWhite);
    font.SetDefaultStyle({fsBold});
    font.SetColor(clWhite);
    font.SetStyle({fsBold});
    EXPECT_TRUE(WrittenValues(font).empty());
    // ...but does store black and no style, which the platform font would take as defaults.
    font.SetColor(clBlack);
    font.SetStyle({});
    const auto values = WrittenValues(font);
    EXPECT_TRUE(values.count("Color"));
    ASSERT_TRUE(values.count("Style"));
    EXPECT_TRUE(values.at("Style").SetElements.empty());
}

TEST_F(FontFixture, SubObjectsNotifyTheFontsOwner) {
    font.OutLine()->Show();
    font.Shadow()->SetHorizSize(2);
    font.Gradient()->SetVisible(true);
    font.Picture()->SetGraphic(std::make_unique<TBitmap>(1, 1));
    font.SetInterCharSize(2);
    font.SetInterCharSize(2);
    EXPECT_EQ(changes, 5);
    font.SetShadow(nullptr);
    EXPECT_FALSE(font.HasShadow());
    EXPECT_EQ(changes, 6);
}

TEST_F(FontFixture, AssignCopiesExtrasAndFreesWhatTheSourceLacks) {
    TVexFont source;
    source.SetInterCharSize(3);
    source.OutLine()->Show();
    source.OutLine()->SetColor(clRed);
    source.Shadow()->SetVertSize(4);
    source.Gradient()->SetOutline(true);
    source.SetSize(12);
    source.SetStyle({fsItalic});
    font.Picture(); // the source has none

    font.Assign(&source);
    EXPECT_EQ(font.InterCharSize(), 3);
    ASSERT_TRUE(font.HasOutLine());
    EXPECT_TRUE(font.OutLine()->Visible());
    EXPECT_EQ(font.OutLine()->Color(), clRed);
    EXPECT_NE(font.OutLine(), source.OutLine());
    EXPECT_EQ(font.Shadow()->VertSize(), 4);
    EXPECT_TRUE(font.Gradient()->Outline());
    EXPECT_FALSE(font.HasPicture());
    EXPECT_EQ(font.Size(), 12);
    EXPECT_TRUE(font.Style().Contains(fsItalic));
}

TEST_F(FontFixture, StreamRoundTripWithSubObjects) {
    TVexFont source;
    source.SetSize(10);
    source.SetName("Times New Roman");
    source.SetInterCharSize(1);
    source.Shadow()->SetHorizSize(-3);
    source.Shadow()->SetVertSize(2);
    source.OutLine()->Show();
    source.Gradient()->SetStartColor(clRed);

    const auto values = WrittenValues(source);
    EXPECT_TRUE(values.count("Shadow.HorizSize"));
    EXPECT_TRUE(values.count("OutLine.Visible"));
    EXPECT_TRUE(values.count("Gradient.StartColor"));
    EXPECT_FALSE(values.count("Picture.Data"));

    TMemoryStream stream = WriteToStream(source);
    ReadFromStream(stream, font);
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Name(), "Times New Roman");
    EXPECT_EQ(font.InterCharSize(), 1);
    EXPECT_EQ(font.Shadow()->HorizSize(), -3);
    EXPECT_EQ(font.Shadow()->VertSize(), 2);
    EXPECT_TRUE(font.OutLine()->Visible());
    EXPECT_EQ(font.Gradient()->StartColor(), clRed);
    EXPECT_FALSE(font.HasPicture());
}

} // namespace
