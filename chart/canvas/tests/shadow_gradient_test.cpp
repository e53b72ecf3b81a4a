#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_gradient.h"
#include "chart/canvas/vex_shadow.h"

namespace {

TEST(VexShadow, WritesTheAlwaysStoredSettingsAndWhatDiffersFromItsDefaults) {
    TVexShadow shadow;
    auto values = WrittenValues(shadow);
    EXPECT_EQ(values.size(), 4u);
    for (const char* name : {"Clip", "Smooth", "SmoothBlur", "Transparency"})
        EXPECT_TRUE(values.count(name)) << name;

    // An owner's own defaults are not stored.
    shadow.SetDefaults(clBlack, 3);
    EXPECT_EQ(shadow.Color(), clBlack);
    EXPECT_EQ(shadow.ShadowSize(), 3);
    EXPECT_EQ(WrittenValues(shadow).size(), 4u);
    shadow.SetVisible(false);
    shadow.SetHorizSize(5);
    values = WrittenValues(shadow);
    EXPECT_TRUE(values.count("Visible"));
    EXPECT_TRUE(values.count("HorizSize"));
    EXPECT_FALSE(values.count("VertSize"));
}

TEST(VexShadow, ShadowSizeIsTheLargerMagnitude) {
    int changes = 0;
    TVexShadow shadow([&](TObject*) { ++changes; });
    shadow.SetHorizSize(-5);
    shadow.SetVertSize(3);
    EXPECT_EQ(shadow.ShadowSize(), 5);
    shadow.SetShadowSize(4);
    EXPECT_EQ(shadow.HorizSize(), 4);
    EXPECT_EQ(shadow.VertSize(), 4);
    shadow.SetShadowSize(4);
    EXPECT_EQ(changes, 3);
}

TEST(VexShadow, AssignKeepsTheTargetsClip) {
    TVexShadow source, target;
    source.SetClip(true);
    source.SetColor(clRed);
    source.SetHorizSize(2);
    source.SetVertSize(-1);
    source.SetSmooth(false);
    source.SetSmoothBlur(7);
    source.SetTransparency(30);
    source.SetVisible(false);
    target.Assign(&source);
    EXPECT_FALSE(target.Clip());
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.HorizSize(), 2);
    EXPECT_EQ(target.VertSize(), -1);
    EXPECT_FALSE(target.Smooth());
    EXPECT_EQ(target.SmoothBlur(), 7);
    EXPECT_EQ(target.Transparency(), 30);
    EXPECT_FALSE(target.Visible());
}

TEST(VexShadow, TransparencyOutOfRangeIsRefusedFromAStream) {
    TMemoryStream stream;
    {
        TWriter writer(stream);
        writer.WriteStr("Transparency");
        writer.WriteInteger(150);
    }
    TVexShadow shadow;
    EXPECT_THROW(ReadFromStream(stream, shadow), Exception);
    EXPECT_EQ(shadow.Transparency(), 0);
}

TEST(VexGradient, MidColorNoneMeansNoMiddle) {
    int changes = 0;
    TVexGradient gradient([&](TObject*) { ++changes; });
    EXPECT_EQ(gradient.MidColor(), clNone);
    gradient.SetMidColor(clRed);
    EXPECT_TRUE(gradient.HasMidColor());
    EXPECT_EQ(gradient.MidColor(), clRed);
    gradient.SetMidColor(clNone);
    EXPECT_FALSE(gradient.HasMidColor());
    EXPECT_EQ(gradient.MidColor(), clNone);
    gradient.SetMidColor(clNone);
    EXPECT_EQ(changes, 2);
}

TEST(VexGradient, SubGradientIsCreatedOnUseAndFollowsAssign) {
    int changes = 0;
    TVexGradient source, target([&](TObject*) { ++changes; });
    EXPECT_TRUE(WrittenValues(source).empty());
    EXPECT_FALSE(source.HasSubGradient());
    EXPECT_EQ(source.SubGradient()->Transparency(), 50);
    source.SubGradient()->SetTransparency(20);
    source.SubGradient()->SetVisible(true);
    source.SetDirection(gdRadial);

    target.Assign(&source);
    ASSERT_TRUE(target.HasSubGradient());
    EXPECT_EQ(target.SubGradient()->Transparency(), 20);
    EXPECT_TRUE(target.SubGradient()->Visible());
    EXPECT_EQ(target.Direction(), gdRadial);
    EXPECT_GT(changes, 0);
    target.SubGradient()->SetVisible(false); // created with the owner's notification
    const int before = changes;
    target.SubGradient()->SetVisible(true);
    EXPECT_EQ(changes, before + 1);

    TVexGradient plain;
    target.Assign(&plain);
    EXPECT_FALSE(target.HasSubGradient());
}

TEST(VexGradient, StreamRoundTripWithSubGradient) {
    TVexFontGradient source;
    source.SetOutline(true);
    source.SetMidColor(clBlue);
    source.SetAngle(90);
    source.SubGradient()->SetTransparency(70);
    const auto values = WrittenValues(source);
    EXPECT_TRUE(values.count("SubGradient.Transparency"));
    EXPECT_TRUE(values.count("Outline"));

    TMemoryStream stream = WriteToStream(source);
    TVexFontGradient copy;
    ReadFromStream(stream, copy);
    EXPECT_TRUE(copy.Outline());
    EXPECT_EQ(copy.MidColor(), clBlue);
    EXPECT_EQ(copy.Angle(), 90);
    EXPECT_EQ(copy.SubGradient()->Transparency(), 70);
}

} // namespace
