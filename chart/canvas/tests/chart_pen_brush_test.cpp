#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart/canvas/tests/stream_helpers.h"
#include "chart/canvas/vex_attributes.h"

namespace {

struct Listener {
    std::vector<TObject*> senders;
    TNotifyEvent Event() {
        return [this](TObject* sender) { senders.push_back(sender); };
    }
};

TEST(ChartPen, VisibleIsStoredAgainstTheClassDefault) {
    TChartPen pen;
    TChartHiddenPen hidden;
    TWhitePen white;
    EXPECT_TRUE(WrittenValues(pen).empty());
    EXPECT_FALSE(hidden.Visible());
    EXPECT_TRUE(WrittenValues(hidden).empty());
    // Always written, even at its default, and with its own colour default.
    const auto whiteValues = WrittenValues(white);
    ASSERT_EQ(whiteValues.size(), 1u);
    EXPECT_EQ(whiteValues.at("Visible").Type, TValueType::vaTrue);

    hidden.Show();
    const auto shown = WrittenValues(hidden);
    ASSERT_TRUE(shown.count("Visible"));
    EXPECT_EQ(shown.at("Visible").Type, TValueType::vaTrue);
    pen.Hide();
    EXPECT_EQ(WrittenValues(pen).at("Visible").Type, TValueType::vaFalse);
}

TEST(ChartPen, GrayPensStartAndStoreTheirOwnDefaults) {
    TDottedGrayPen dotted;
    TDarkGrayPen dark;
    EXPECT_EQ(dotted.Color(), clGray);
    EXPECT_EQ(dotted.Style(), psDot);
    EXPECT_EQ(dark.Color(), clGray);
    EXPECT_EQ(dark.Style(), psSolid);
    EXPECT_TRUE(WrittenValues(dotted).empty());
    EXPECT_TRUE(WrittenValues(dark).empty());
    dotted.SetStyle(psSolid);
    EXPECT_EQ(WrittenValues(dotted).at("Style").Text, "psSolid");
}

TEST(ChartPen, SettersNotifyOnlyOnChangeWithThePenAsSender) {
    Listener heard;
    TChartPen pen(heard.Event());
    pen.SetVisible(true);
    pen.SetSmallSpace(0);
    pen.SetEndStyle(esRound);
    pen.SetColor(clBlack);
    EXPECT_TRUE(heard.senders.empty());
    pen.SetSmallDots(true);
    pen.SetSmallSpace(2);
    pen.SetEndStyle(esFlat);
    pen.Hide();
    pen.SetWidth(3);
    ASSERT_EQ(heard.senders.size(), 5u);
    for (TObject* sender : heard.senders)
        EXPECT_EQ(sender, static_cast<TObject*>(&pen));
}

TEST(ChartPen, AssignCopiesChartAndPlatformSettings) {
    TChartPen source;
    source.Hide();
    source.SetSmallDots(true);
    source.SetSmallSpace(3);
    source.SetEndStyle(esSquare);
    source.SetColor(clRed);
    source.SetWidth(4);

    Listener heard;
    TChartPen target(heard.Event());
    target.Assign(&source);
    EXPECT_FALSE(target.Visible());
    EXPECT_TRUE(target.SmallDots());
    EXPECT_EQ(target.SmallSpace(), 3);
    EXPECT_EQ(target.EndStyle(), esSquare);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Width(), 4);
    EXPECT_EQ(heard.senders.size(), 1u);

    // A change in the chart settings alone still reaches the owner.
    source.Show();
    target.Assign(&source);
    EXPECT_TRUE(target.Visible());
    EXPECT_EQ(heard.senders.size(), 2u);
    target.Assign(&source);
    EXPECT_EQ(heard.senders.size(), 2u);

    // A platform pen gives its platform settings only.
    TPen plain;
    plain.SetColor(clBlue);
    target.Assign(static_cast<const TPersistent*>(&plain));
    EXPECT_EQ(target.Color(), clBlue);
    EXPECT_EQ(target.EndStyle(), esSquare);
}

TEST(ChartPen, StreamRoundTrip) {
    TChartPen source;
    source.SetEndStyle(esFlat);
    source.SetSmallDots(true);
    source.SetSmallSpace(2);
    source.SetColor(clRed);
    source.Hide();
    TMemoryStream stream = WriteToStream(source);
    TChartPen copy;
    ReadFromStream(stream, copy);
    EXPECT_EQ(copy.EndStyle(), esFlat);
    EXPECT_TRUE(copy.SmallDots());
    EXPECT_EQ(copy.SmallSpace(), 2);
    EXPECT_EQ(copy.Color(), clRed);
    EXPECT_FALSE(copy.Visible());

    // An owner whose pens end flat does not store that.
    copy.SetDefaultEndStyle(esFlat);
    EXPECT_FALSE(WrittenValues(copy).count("EndStyle"));
}

TEST(ChartBrush, StartsInTheDefaultColourWithoutBackground) {
    TChartBrush brush;
    EXPECT_EQ(brush.Color(), clDefault);
    EXPECT_EQ(brush.BackColor(), clNone);
    EXPECT_FALSE(brush.HasImage());
    EXPECT_TRUE(WrittenValues(brush).empty());
    EXPECT_FALSE(brush.HasImage()); // writing does not create the image
}

TEST(ChartBrush, ImageIsCreatedOnUseAndFreedByNothing) {
    Listener heard;
    TChartBrush brush(heard.Event());
    TVexPicture* image = brush.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(brush.Image(), image);
    EXPECT_TRUE(heard.senders.empty());

    image->SetGraphic(std::make_unique<TBitmap>(2, 2));
    EXPECT_EQ(heard.senders.size(), 1u); // the image reports through the brush's notification

    brush.SetImage(nullptr);
    EXPECT_FALSE(brush.HasImage());
    EXPECT_EQ(heard.senders.size(), 2u);
}

TEST(ChartBrush, AssignCopiesImageAndBackColor) {
    TChartBrush source;
    source.SetBackColor(clYellow);
    source.SetStyle(bsCross);
    source.Image()->SetGraphic(std::make_unique<TBitmap>(3, 2));
    TChartBrush target;
    target.Assign(&source);
    EXPECT_EQ(target.BackColor(), clYellow);
    EXPECT_EQ(target.Style(), bsCross);
    ASSERT_TRUE(target.HasImage());
    EXPECT_NE(target.Image(), source.Image());
    EXPECT_EQ(target.Image()->Width(), 3);

    TChartBrush plain;
    target.Assign(&plain);
    EXPECT_FALSE(target.HasImage());
    EXPECT_EQ(target.BackColor(), clNone);
}

} // namespace
