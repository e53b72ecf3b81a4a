// The markup reader's tag level: tokens, FONT tags, colours and the font states that restore a
// font, without a canvas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/canvas/vex_canvas_module.h"
#include "chart/canvas/vex_markup.h"
#include "platform/core/exception.h"
#include "platform/core/string_list.h"
#include "platform/graphics/font.h"

namespace {

std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    while (!text.empty())
        tokens.emplace_back(SplitMarkupToken(text));
    return tokens;
}

TFont PinnedFont() {
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    font.SetColor(clBlack);
    return font;
}

template <class E, class F> std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

} // namespace

TEST(MarkupTokens, TagsAndRunsComeOffTheFrontInOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("plain text"), V{"plain text"});
    EXPECT_EQ(Tokens("a<BR>b"), (V{"a", "<BR>", "b"}));
    EXPECT_EQ(Tokens("<B><I>x</></>"), (V{"<B>", "<I>", "x", "</>", "</>"}));
    EXPECT_EQ(Tokens("x > y<P>"), (V{"x > y", "<P>"}));
    EXPECT_EQ(Tokens("<FONT name=\"a b\">"), V{"<FONT name=\"a b\">"});
    EXPECT_EQ(Tokens(""), V{});
}

TEST(MarkupTokens, AnUnclosedTagRaisesWithTheRestOfTheText) {
    std::string_view rest = "ab<B x";
    EXPECT_EQ(SplitMarkupToken(rest), "ab");
    try {
        SplitMarkupToken(rest);
        FAIL() << "no exception";
    } catch (const HtmlParserException& e) {
        EXPECT_EQ(e.Message(), "Missing > at <B x");
    }
    EXPECT_EQ(rest, "<B x") << "the failing token stays in the text";
}

TEST(MarkupColor, NamesHashTripletsIdentifiersAndNumbers) {
    struct Case {
        const char* value;
        TColor color;
    };
    for (const Case& c :
         {Case{"black", 0}, Case{"RED", 255}, Case{" Blue ", 0xFF0000}, Case{"yellow", 0x00FFFF},
          Case{"WHITE", 0xFFFFFF}, Case{"green", 0x008000}, Case{"lime", 0x00FF00},
          Case{"#FF0000", 255}, Case{"#0000ff", 0xFF0000}, Case{"#102030", 0x302010},
          Case{"clNavy", clNavy}, Case{"255", 255}, Case{"$FF00", 0xFF00}})
        EXPECT_EQ(MarkupColor(c.value), c.color) << c.value;
    for (const char* bad : {"#FF00", "#GG0000", "purplish", ""})
        EXPECT_THROW(MarkupColor(bad), EConvertError) << bad;
}

TEST(MarkupFontTag, AttributesChangeTheFont) {
    TFont font = PinnedFont();
    ApplyMarkupFontTag(font, "<FONT SIZE=+4>");
    EXPECT_EQ(font.Size(), 12);
    ApplyMarkupFontTag(font, "<FONT size=-2 color=#FF0000>");
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Color(), 255);
    ApplyMarkupFontTag(font, "<FONT name=\"Courier New\"  size = 20  weight=bold>");
    EXPECT_EQ(font.Name(), "Courier New");
    EXPECT_EQ(font.Size(), 20);
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold}));
    ApplyMarkupFontTag(font, "<FONT family=Times New Roman weight=normal>");
    EXPECT_EQ(font.Name(), "Times New Roman") << "a value runs to the blank before the next name";
    EXPECT_TRUE(font.Style().IsEmpty());

    const TFontData before = font.Data();
    ApplyMarkupFontTag(font, "");
    ApplyMarkupFontTag(font, "<FONT >");
    EXPECT_EQ(font.Data(), before) << "an empty tag changes nothing";
}

TEST(MarkupFontTag, AbsurdSizesAreHeldInRange) {
    TFont font = PinnedFont();
    ApplyMarkupFontTag(font, "<FONT size=+2147483647>");
    ApplyMarkupFontTag(font, "<FONT size=+2147483647>");
    EXPECT_GT(font.Size(), 1000);
    ApplyMarkupFontTag(font, "<FONT size=-2147483647>");
    ApplyMarkupFontTag(font, "<FONT size=-2147483647>");
    EXPECT_LT(font.Size(), -1000);
}

TEST(MarkupFontTag, BadAttributesRaiseTheirMessages) {
    TFont font = PinnedFont();
    EXPECT_EQ(
        MessageOf<HtmlParserException>([&] { ApplyMarkupFontTag(font, "<FONT FACE=Arial>"); }),
        "Unknown field in FONT: FACE");
    EXPECT_EQ(MessageOf<HtmlParserException>(
                  [&] { ApplyMarkupFontTag(font, "<FONT size=3 weight=heavy>"); }),
              "Unknown field in FONT WEIGHT=heavy");
    EXPECT_EQ(MessageOf<HtmlParserException>(
                  [&] { ApplyMarkupFontTag(font, "<FONT weight=BOLD, HEAVY>"); }),
              "Unknown field in FONT WEIGHT=BOLD, HEAVY");
    for (const char* tag : {"<FONT size=big>", "<FONT size=>", "<FONT size=+>"})
        EXPECT_THROW(ApplyMarkupFontTag(font, tag), EConvertError) << tag;
    EXPECT_THROW(ApplyMarkupFontTag(font, "<FONT color=mauve>"), EConvertError);
    EXPECT_EQ(font.Size(), 3) << "attributes before the bad one are applied";
}

TEST(MarkupFontState, RestoresSizeNameColourAndEveryStyleCombination) {
    for (std::uint8_t bits = 0; bits < 16; ++bits) {
        TFont saved = PinnedFont();
        saved.SetName("Liberation Serif");
        saved.SetSize(14);
        saved.SetColor(clNavy);
        saved.SetStyle(TFontStyles::FromBits(bits));
        const std::string state = MarkupFontState(saved);

        TFont font = PinnedFont();
        font.SetStyle({fsBold, fsUnderline});
        ApplyMarkupFontTag(font, state);
        EXPECT_EQ(font.Name(), "Liberation Serif") << state;
        EXPECT_EQ(font.Size(), 14) << state;
        EXPECT_EQ(font.Color(), clNavy) << state;
        EXPECT_EQ(font.Style(), saved.Style()) << state;
    }
}

TEST(MarkupFontState, ReadsAsTheFontTagItIs) {
    TFont font = PinnedFont();
    font.SetColor(clRed);
    font.SetStyle({fsBold, fsItalic});
    EXPECT_EQ(MarkupFontState(font), "<FONT size=8 name=Arial color=255 weight=BOLD, ITALIC>");
    font.SetStyle({});
    font.SetColor(clWindowText);
    EXPECT_EQ(MarkupFontState(font),
              "<FONT size=8 name=Arial color=" + std::to_string(clWindowText) + " weight=NORMAL>");
}

TEST(MarkupLists, LiveFromModuleStartUpToItsEnd) {
    InitializeChartCanvasModule();
    ASSERT_NE(MarkupFontStates(), nullptr);
    ASSERT_NE(MarkupStyleTags(), nullptr);
    MarkupStyleTags()->Add("<B>");
    FinalizeChartCanvasModule();
    EXPECT_EQ(MarkupFontStates(), nullptr);
    EXPECT_EQ(MarkupStyleTags(), nullptr);
    InitializeChartCanvasModule();
    EXPECT_EQ(MarkupStyleTags()->Count(), 0);
    FinalizeChartCanvasModule();
}
