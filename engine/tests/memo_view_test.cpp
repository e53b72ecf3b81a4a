// Memo views against the real text layout: bracketed expressions and their formats, hidden
// zeros and suppressed repeats, measuring with frames, gaps and shadow, the split across pages
// with its paragraph flags, prepared-page attributes, object text and drawing to pixels.

#include "report/memo_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/draw_text.h"
#include "engine/tests/fake_measurer.h"
#include "engine/text_drawing_adapter.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/core/text.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/raster_canvas.h"
#include "report/tests/calc_report.h"
#include "testing/golden_image.h"
#include "report/xml_document.h"
#include "report/xml_serializer.h"
#include "testing/run_tool.h"

namespace {

bool liberationSans() {
    return TFontMeasurer::Get("Arial", {}, 83)->FaceName() == "Liberation Sans";
}

std::u16string u16(std::string_view s) {
    return Utf8ToUtf16Lenient(s);
}

constexpr TColor kBlue = 0xFF0000, kPaleYellow = 0xC0FFFF, kRed = 0x0000FF;

class Memos : public ::testing::Test {
protected:
    void SetUp() override {
        InstallEngineTextDrawing();
        RegisterViewClasses();
        RegisterMemoClasses();
        report.values = {{"12.5", Variant(12.5)},
                         {"day", Variant::FromDate(EncodeDate(2010, 3, 5))},
                         {"yes", Variant(true)},
                         {"no", Variant(false)},
                         {"zero", Variant(0)},
                         {"zeroText", Variant("0")},
                         {"name", Variant("Wang")},
                         {"word", Variant("abc")},
                         {"F(1) #N%2.2f)", Variant("call")},
                         {"IIF([a] > 1, 'y', 'n')", Variant("y")},
                         {"'x%>y'", Variant("Q")},
                         {"big", Variant(1234.5)}};
    }

    TpgwMemoView* memo(std::string_view text, double width = 200, double height = 40) {
        auto* m = new TpgwMemoView(&report);
        m->SetBounds(10, 20, width, height);
        m->Font()->SetName("Arial");
        m->Font()->SetSize(10);
        m->SetText(std::string(text));
        return m;
    }

    // One output as the engine runs it; the text printed.
    std::string output(TpgwCustomMemoView& m) {
        m.SaveForPrint();
        m.FetchData();
        std::string text = m.Text();
        m.RestoreAfterPrint();
        return text;
    }

    TCalcReport report{nullptr};
};

// ---- expressions and formats

struct ExpressionCase {
    const char* text;
    const char* expected;
    const char* delimiters = "[,]";
    bool hideZeros = false;
};

TEST_F(Memos, ExpandsAndFormatsBracketedExpressions) {
    const ExpressionCase cases[] = {
        {"[12.5 #N%2.2f]", "12.50"},
        {"[12.5 #N%2,2f]", "12,50"},
        {"[day #Ddd.mm.yyyy]", "05.03.2010"},
        {"[yes #BNo,Yes] [no #BNo,Yes]", "Yes No"},
        // A ")" after " #" belongs to a call: no format, the whole text is the expression.
        {"[F(1) #N%2.2f)]", "call"},
        // A spec after the closing bracket is text.
        {"[1+2] #N%2.2f", "3 #N%2.2f"},
        // Nested brackets are one expression.
        {"[IIF([a] > 1, 'y', 'n')]!", "y!"},
        // A closing pair inside quotes does not close.
        {"a <%'x%>y'%> b", "a Q b", "<%,%>"},
        {"[1+2] is [1+2", "3 is [1+2"},
        {"left [word", "left [word"},
        {"[zero]|[zeroText]", "|0", "[,]", true},
        {"[zero]|[zeroText]", "0|0"},
        {"[12.5 #N%q]", "12.5"},   // a bad picture prints plain text
        {"[word #N%2.2f]", "abc"}, // so does a value that is no number
        {"[big #N#0.00]", "1234.50"},
        {"[1+2]", "[1+2]", "[]"}, // no comma: no delimiters
        {"[TOTALPAGES#] of [CopyName#]", "[TotalPages#] of [CopyName#]"},
    };
    for (const ExpressionCase& c : cases) {
        TpgwMemoView* m = memo(c.text);
        m->SetExpressionDelimiters(c.delimiters);
        m->SetHideZeros(c.hideZeros);
        EXPECT_EQ(output(*m), std::string(c.expected) + "\r\n") << c.text;
        EXPECT_EQ(m->Text(), std::string(c.text) + "\r\n") << "template text kept: " << c.text;
        delete m;
    }
}

TEST_F(Memos, UnclosedOrEmptyBracketsAreNotEvaluated) {
    for (const char* text : {"total [abc", "a [] b [ ] c", "[]"}) {
        SCOPED_TRACE(text);
        TpgwMemoView* m = memo(text);
        report.calls.clear();
        EXPECT_EQ(output(*m), std::string(text) + "\r\n");
        EXPECT_TRUE(report.calls.empty());
    }
    // After an empty bracket the next one is still an expression.
    TpgwMemoView* m = memo("[] [name]");
    EXPECT_EQ(output(*m), "[] Wang\r\n");
}

TEST_F(Memos, FailingExpressionRaisesAndKeepsTemplate) {
    TpgwMemoView* m = memo("[1+2] [nonsense]");
    m->SaveForPrint();
    EXPECT_THROW(m->FetchData(), Exception);
    m->RestoreAfterPrint();
    EXPECT_EQ(m->Text(), "[1+2] [nonsense]\r\n");
}

TEST_F(Memos, SeparatorsSwapInOnePass) {
    TpgwMemoView* m = memo("");
    TpgwFormat f;
    f.SetKind(fkNumeric);
    f.SetFormatStr("%n");
    f.SetDecimalSeparator(",");
    f.SetThousandSeparator(" ");
    EXPECT_EQ(m->FormatValue(Variant(1234.5), &f), "1 234,50");
    f.SetFormatStr("%5d");
    EXPECT_EQ(m->FormatValue(Variant(42), &f), "   42");
    EXPECT_EQ(m->FormatValue(Variant::Null(), &f), "");
    // Without a format of its own the display format applies.
    m->DisplayFormat()->SetKind(fkBoolean);
    m->DisplayFormat()->SetFormatStr("off,on");
    EXPECT_EQ(m->FormatValue(Variant(true)), "on");
}

TEST_F(Memos, SuppressRepeatedPrintsRepeatsEmptyUntilReset) {
    TpgwMemoView* m = memo("[name]");
    m->SetSuppressRepeated(true);
    std::vector<std::string> printed;
    for (const char* name : {"A", "A", "B", "B"}) {
        report.values["name"] = Variant(name);
        if (printed.size() == 3) m->ResetRepeatedValue(); // a new page
        printed.push_back(output(*m));
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"A\r\n", "", "B\r\n", "B\r\n"}));
}

TEST_F(Memos, HighlightFollowsItsCondition) {
    TpgwMemoView* m = memo("[name]");
    m->Highlight()->SetCondition("hot");
    TpgwMemoView reference(nullptr);
    for (bool hot : {true, false}) {
        report.values["hot"] = Variant(hot);
        m->SaveForPrint();
        m->FetchData();
        EXPECT_EQ(m->Highlight()->Active(), hot);
        EXPECT_EQ(m->ChangedAttributes(&reference).find("Highlight.Active=\"1\"") !=
                      std::string::npos,
                  hot);
        m->RestoreAfterPrint();
    }
    report.values["hot"] = Variant("not a Boolean");
    m->FetchData();
    EXPECT_FALSE(m->Highlight()->Active());

    // A prepared page's attributes bring the state back.
    {
        TMemoryStream unused;
        TpgwXMLSerializer reader(unused);
        reader.SetOwner(&report);
        auto* back = dynamic_cast<TpgwMemoView*>(
            reader.ObjectFromText(&report, "TpgwMemoView Highlight.Active=\"1\"", false));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->Highlight()->Active());
    }

    // The shown value reaches the script as "Value" before the condition is evaluated.
    TpgwMemoView* seven = memo("[7]");
    seven->Highlight()->SetCondition("Value");
    seven->FetchData();
    EXPECT_EQ(report.values["Value"].AsInteger(), 7);
}

TEST_F(Memos, PageMacrosAndExportText) {
    TpgwMemoView* m = memo("[TOTALPAGES#] / [TotalPages]");
    m->TotalPages = 7;
    std::string exported;
    m->ExportText(exported);
    EXPECT_EQ(exported, "[TOTALPAGES#] / 7\r\n");
    m->ExpandPageMacros();
    EXPECT_EQ(m->Text(), "7 / [TotalPages]\r\n");
}

TEST_F(Memos, FlowToTakesWhatDoesNotFit) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    TpgwMemoView* first = memo("one\ntwo\nthree\nfour", 200, 20);
    TpgwMemoView* next = memo("[not evaluated]");
    first->SetFlowTo(next);
    first->SetFlowTo(first); // a memo cannot flow into itself
    EXPECT_EQ(first->FlowTo(), nullptr);
    first->SetFlowTo(next);
    first->FetchData();
    EXPECT_EQ(first->Text(), "one\r\n");
    EXPECT_EQ(next->Text(), "two\r\nthree\r\nfour\r\n");
    EXPECT_FALSE(next->AllowExpressions());
    delete next;
    EXPECT_EQ(first->FlowTo(), nullptr);
}

TEST_F(Memos, RotationKeptModulo360WithSign) {
    TpgwMemoView m(nullptr);
    for (auto [set, kept] : {std::pair{450, 90}, {-90, -90}, {720, 0}, {-450, -90}}) {
        m.SetRotation(set);
        EXPECT_EQ(m.Rotation(), kept) << set;
    }
}

TEST_F(Memos, TextAndAnsiText) {
    TpgwMemoView* m = memo("");
    m->SetText("肝脏\r\nЛёд");
    EXPECT_EQ(m->Memo()->Count(), 2);
    EXPECT_EQ(m->Memo()->Strings(0), u"肝脏");
    m->Font()->SetCharset(204); // Cyrillic: code page 1251
    m->SetText("Лёд");
    EXPECT_EQ(m->AnsiText(), "\xCB\xB8\xE4\r\n");
    m->SetAnsiText("\xEB\xB8\xE4");
    EXPECT_EQ(m->Text(), "лёд\r\n");
}

// ---- object text and prepared-page attributes

TEST_F(Memos, ObjectTextRoundTrip) {
    TpgwMemoView* m = memo("first & <line>\r\n\"second\" [1+2]");
    m->SetName("Memo1");
    m->SetGapX(3.5);
    m->SetLineSpacing(4);
    m->SetHAlign(haBlock);
    m->SetVAlign(vaCenter);
    m->SetRotation(-90);
    m->SetExpressionDelimiters("<%,%>");
    m->SetWordWrap(false);
    m->SetUnderlines(true);
    m->SetHideZeros(true);
    m->Highlight()->SetCondition("x > 1");
    m->Highlight()->SetColor(kRed);
    m->DisplayFormat()->SetKind(fkNumeric);
    m->DisplayFormat()->SetFormatStr("%2.2f");
    TpgwMemoView* target = memo("flow target");
    target->SetName("Memo2");
    m->SetFlowTo(target);

    TMemoryStream unused;
    TpgwXMLSerializer writer(unused);
    writer.SetOwner(&report);
    const std::string text = writer.ObjectToText(m);
    EXPECT_NE(text.find("GapX=\"3.5\""), std::string::npos) << text;
    EXPECT_EQ(text.find("GapY="), std::string::npos) << "defaults are not written: " << text;
    TpgwXMLSerializer reader(unused);
    reader.SetOwner(&report);
    auto* copy = dynamic_cast<TpgwMemoView*>(reader.ObjectFromText(&report, text, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reader.Errors().Count(), 0) << reader.Errors().Text();
    EXPECT_EQ(copy->Text(), m->Text());
    EXPECT_EQ(copy->Rotation(), -90);
    EXPECT_EQ(copy->HAlign(), haBlock);
    EXPECT_EQ(copy->ExpressionDelimiters(), "<%,%>");
    EXPECT_EQ(copy->Highlight()->Condition(), "x > 1");
    EXPECT_EQ(copy->DisplayFormat()->FormatStr(), "%2.2f");
    TpgwXMLSerializer again(unused);
    again.SetOwner(&report);
    EXPECT_EQ(again.ObjectToText(copy), text);
}

// Empty lines at the end are lines too: neither a template nor a prepared report may drop one
// at each save (a bottom-aligned memo would print a line lower every time).
TEST_F(Memos, EveryLineSurvivesSavingAgainAndAgain) {
    const std::vector<std::vector<std::u16string>> cases = {
        {u"a", u""}, {u"a", u"", u""}, {u""}, {u"", u""}, {}, {u"a"}, {u"a", u"", u"b"},
    };
    TMemoryStream unused;
    TpgwMemoView reference(nullptr);
    for (const std::vector<std::u16string>& lines : cases) {
        SCOPED_TRACE(testing::PrintToString(lines.size()) + " lines, last " +
                     (lines.empty() ? "none" : Utf16ToUtf8(lines.back())));
        TpgwMemoView* m = memo("");
        for (const std::u16string& line : lines)
            m->Memo()->Add(line);
        const auto linesOf = [](TpgwMemoView& v) {
            std::vector<std::u16string> read;
            for (int i = 0; i < v.Memo()->Count(); ++i)
                read.push_back(v.Memo()->Strings(i));
            return read;
        };
        // The template's object text, saved from what was loaded, three times over.
        std::string text = TpgwXMLSerializer(unused).ObjectToText(m);
        for (int round = 0; round < 3; ++round) {
            TpgwXMLSerializer reader(unused);
            reader.SetOwner(&report);
            auto* copy = dynamic_cast<TpgwMemoView*>(reader.ObjectFromText(&report, text, false));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(linesOf(*copy), lines) << text;
            text = TpgwXMLSerializer(unused).ObjectToText(copy);
        }
        // The prepared report's attributes.
        TpgwMemoView page(nullptr);
        page.Memo()->Assign(*m->Memo());
        for (int round = 0; round < 3; ++round) {
            const std::string attributes = page.ChangedAttributes(&reference);
            page.Memo()->Clear();
            TpgwXMLSerializer(unused).XMLToProperties(attributes, &page);
            EXPECT_EQ(linesOf(page), lines) << attributes;
        }
    }
    // What was written so far reads as before: a final break added no line.
    TpgwMemoView older(nullptr);
    TpgwXMLSerializer(unused).XMLToProperties(" Text=\"a&#13;&#10;\"", &older);
    EXPECT_EQ(older.Memo()->Count(), 1);
    // and a memo without an empty last line is written as it always was.
    EXPECT_NE(TpgwXMLSerializer(unused).ObjectToText(&older).find(" Text=\"a\""),
              std::string::npos);
}

TEST_F(Memos, ChangedAttributesInOrderWithTextAsU) {
    TpgwMemoView reference(nullptr);
    TpgwMemoView m(nullptr);
    m.SetText("a\r\nb & \"c\"");
    m.SetGapX(3);
    m.SetHAlign(haCenter);
    m.Highlight()->SetActive(true);
    m.SetLineSpacing(4);
    m.SetParagraphGap(5);
    m.SetRotation(90);
    m.SetUnderlines(true);
    m.SetVAlign(vaBottom);
    m.SetWordWrap(false);
    const std::string text = m.ChangedAttributes(&reference);
    const std::string expected =
        " GapX=\"3\" HAlign=\"2\" Highlight.Active=\"1\" LineSpacing=\"4\" u=\"" +
        EncodeXMLText("a\r\nb & \"c\"") +
        "\" ParagraphGap=\"5\" Rotation=\"90\" Underlines=\"1\" VAlign=\"1\" WordWrap=\"0\"";
    EXPECT_EQ(text, expected);

    TpgwMemoView empty(nullptr);
    EXPECT_EQ(empty.ChangedAttributes(&reference), " u=\"\"");
}

// ---- measuring against the real layout

struct MeasureCase {
    const char* text;
    TpgwFrameTypes sides;
    double frameWidth;
    double gapX, gapY;
    bool shadow;
    // The layout width the text must wrap in, and the extras around the text.
    int layoutWidth;
    double extraX, extraY;
};

TEST_F(Memos, CalcHeightAndWidthAddFrameGapsAndShadow) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    const char* para = "The gallbladder is well distended, its wall is not thickened, and there "
                       "are no stones or sludge.";
    const MeasureCase cases[] = {
        // Width 200: the text rectangle spans 200 - 2 x gap + 1 pixels.
        {"Liver", 0, 1, 2, 1, false, 197, 4, 2},
        {para, 0, 1, 2, 1, false, 197, 4, 2},
        {para, ftAll, 3, 2, 1, false, 195, 4 + 1 + 1.5, 2 + 1 + 1.5},
        {para, FrameSide(ftLeft) | FrameSide(ftTop), 3, 0, 0, false, 200, 1, 1},
        {"one\ntwo\nthree", ftAll, 1, 5, 4, true, 181, 10 + 0 + 0.5 + 4, 8 + 0 + 0.5 + 4},
        {"", 0, 1, 2, 1, false, 197, 4, 2},
    };
    for (const MeasureCase& c : cases) {
        TpgwMemoView* m = memo(c.text, 200, 30);
        m->Frame()->SetTyp(c.sides);
        m->Frame()->SetWidth(c.frameWidth);
        m->Frame()->SetDropShadow(c.shadow);
        m->SetGapX(c.gapX);
        m->SetGapY(c.gapY);

        TpgwDrawText dt;
        dt.SetFont(*m->Font());
        dt.SetOptions(true, false, false, false, true, true, 0);
        dt.SetSpacing(0, 0, 2);
        const TRect layout = Rect(0, 0, c.layoutWidth, 1000);
        dt.SetDimensions(layout, layout, 1, 1, 1);
        dt.SetText(*m->Memo());
        EXPECT_EQ(m->CalcHeight(), static_cast<double>(Round(dt.CalcHeight() + c.extraY)))
            << c.text << " sides " << int(c.sides);
        const TRect all = Rect(0, 0, 10000, 10000);
        dt.SetDimensions(all, all, 1, 1, 1);
        dt.SetText(*m->Memo());
        EXPECT_EQ(m->CalcWidth(), static_cast<double>(Round(dt.CalcWidth() + c.extraX))) << c.text;
        delete m;
    }
}

// A fixed pitch gives every letter the same width, whichever font of the same name was
// measured just before it; the pitch asked for by one memo does not stay with the next.
TEST_F(Memos, FixedPitchMeasuresEveryLetterAlikeInAnyOrder) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    struct Case {
        const char* name;
        int size;
        std::vector<TFontPitchValue> order;
    };
    const Case cases[] = {
        {"Arial", 10, {kFontPitchDefault, kFontPitchFixed, kFontPitchDefault}},
        {"Arial", 14, {kFontPitchFixed, kFontPitchVariable, kFontPitchFixed}},
        {"Times New Roman", 9, {kFontPitchVariable, kFontPitchFixed}},
        {"No Such Face 123", 12, {kFontPitchDefault, kFontPitchFixed}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " step " + std::to_string(i));
            auto width = [&](const char* text) {
                TpgwMemoView* m = memo(text);
                m->Font()->SetName(c.name);
                m->Font()->SetSize(c.size);
                m->Font()->SetPitch(c.order[i]);
                const double w = m->CalcWidth();
                delete m;
                return w;
            };
            const bool fixed = c.order[i] == kFontPitchFixed;
            EXPECT_EQ(width("iiiiiiiiii") == width("WWWWWWWWWW"), fixed);
        }
    }
}

TEST_F(Memos, TenLineMemoSplitsInsideAParagraph) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    std::u16string original;
    for (int i = 1; i <= 10; ++i)
        original += u"Line " + u16(std::to_string(i)) +
                    u" of the findings, long enough to wrap in a narrow memo.\r\n";
    TpgwMemoView* m = memo("", 150, 200);
    m->Memo()->SetText(original);
    const double fullHeight = m->CalcHeight();
    TpgwMemoView reference(nullptr);

    TpgwDrawText dt;
    dt.SetFont(*m->Font());
    dt.SetOptions(true, false, false, false, true, true, 0);
    dt.SetSpacing(0, 0, 2);
    const TRect layout = Rect(0, 0, 147, 1000);
    dt.SetDimensions(layout, layout, 1, 1, 1);
    dt.SetText(std::vector<std::u16string>{original.substr(0, original.find(u'\r'))});
    const int firstParagraphLines = dt.WrappedLineCount();
    ASSERT_GE(firstParagraphLines, 2);
    const double line = dt.LineHeight();

    // Room for the first paragraph and one line more: the cut lies inside the second one.
    m->ResetParts();
    m->SetHeight((firstParagraphLines + 1) * line + 2);
    const double below = m->TakeFittingPart();
    EXPECT_GE(below, 0);
    EXPECT_LT(below, line);
    EXPECT_TRUE(m->LastParaBreak());
    EXPECT_FALSE(m->FirstParaBreak());
    const std::u16string first = m->Memo()->Text();
    const std::string firstAttrs = m->ChangedAttributes(&reference);
    EXPECT_NE(firstAttrs.find(" LastParaBreak=\"1\""), std::string::npos) << firstAttrs;
    EXPECT_EQ(firstAttrs.find("FirstParaBreak"), std::string::npos) << firstAttrs;

    m->SetHeight(fullHeight);
    m->TakeFittingPart();
    EXPECT_FALSE(m->LastParaBreak());
    const std::u16string second = m->Memo()->Text();
    const std::string secondAttrs = m->ChangedAttributes(&reference);
    EXPECT_NE(secondAttrs.find(" FirstParaBreak=\"1\""), std::string::npos) << secondAttrs;
    EXPECT_EQ(secondAttrs.find("LastParaBreak"), std::string::npos) << secondAttrs;

    // The break space of the cut is dropped; the parts join back to the text.
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.substr(0, first.size() - 2) + u" " + second, original);

    // Not one line fits: the whole height is unused.
    m->ResetParts();
    m->SetHeight(3);
    EXPECT_EQ(m->TakeFittingPart(), 3);
}

TEST_F(Memos, RestHeightsOfASplitHoldEveryLineToTheLast) {
    // The engine gives each part the room left on a page, carries the height before the part
    // less the part plus what it left unused over to the next page, and places the last part
    // whole once that height fits: at positions with fractions of a unit, with several gaps
    // and a frame, no line may be left over when the last part is placed.
    struct Case {
        double top, room, gapY;
        bool frame;
    };
    const Case cases[] = {
        {20.6, 100.3, 1, false}, {20.5, 300.5, 1, false}, {0.4, 61.7, 1, false},
        {20.6, 100.3, 2, false}, {7.5, 150.5, 0, false},  {20.6, 100.3, 1, true},
    };
    std::u16string original;
    for (int i = 1; i <= 60; ++i)
        original += u"Line " + u16(std::to_string(i)) + u" of the findings\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " room " << c.room << " gap "
                                        << c.gapY << (c.frame ? " framed" : ""));
        TpgwMemoView* m = memo("", 200, 20);
        m->Memo()->SetText(original);
        m->SetTop(c.top);
        m->SetGapY(c.gapY);
        if (c.frame) m->Frame()->SetTyp(ftAll);
        double rest = m->CalcHeight();
        m->ResetParts();
        std::u16string joined;
        int parts = 0;
        for (bool last = false; !last && parts < 100; ++parts) {
            last = rest <= c.room;
            const double part = last ? rest : c.room;
            m->SetHeight(part);
            const double unused = m->TakeFittingPart();
            joined += m->Memo()->Text();
            if (last) EXPECT_FALSE(m->HasPendingPart()) << "lines left after the last part";
            rest += unused - part;
        }
        EXPECT_EQ(joined, original);
    }
}

// A memo is measured and split where its band lies while the report is prepared and printed
// where the page puts it, a margin or a column further on, where its edges round anew: a
// width with a fraction came out a unit narrower there, a line that had just fitted wrapped,
// and a part printed a line past its box and the page's printable area. With fixed advances a
// word fills each line to the last unit of the width measured; with a proportional face the
// widths sweep on. The lines printed at each place fit the height measured and the part kept.
TEST_F(Memos, LinesPrintedAnywhereFitTheHeightMeasuredAndThePartKept) {
    const double places[] = {75.5906, 37.7953, 0.45, 456.27};
    const auto lineCount = [](const std::u16string& wrapped) {
        double n = 0;
        for (std::size_t at = wrapped.find(u"\r\n"); at != std::u16string::npos;
             at = wrapped.find(u"\r\n", at + 2))
            ++n;
        return n;
    };
    const auto check = [&](double width, const std::u16string& text, const char* face) {
        for (const double place : places) {
            SCOPED_TRACE(testing::Message()
                         << face << ", width " << width << ", printed " << place << " further on");
            TpgwMemoView* m = memo("", width, 20);
            m->Font()->SetSize(12);
            m->Memo()->SetText(text);
            const double pitch = TpgwDrawText::LinePitch(12, m->LineSpacing());
            const double height = m->CalcHeight();
            m->SetLeft(10 + place);
            const double printed = lineCount(m->OutputText(true));
            EXPECT_LE(printed * pitch + 2 * m->GapY(), height + 0.5) << "the whole text";

            m->SetLeft(10);
            m->SetHeight(std::floor(height / 2));
            m->ResetParts();
            const double kept = m->Height() - m->TakeFittingPart();
            m->SetLeft(10 + place);
            EXPECT_LE(lineCount(m->OutputText(true)) * pitch, kept + 0.5) << "the first part";
        }
    };
    if (liberationSans()) {
        std::u16string text;
        for (int i = 1; i <= 12; ++i)
            text += u"Line " + u16(std::to_string(i)) +
                    u" of the findings: the liver is of normal size, margin smooth, echo even\r\n";
        for (double width = 60.6; width < 140; width += 1.37)
            check(width, text, "Arial");
    }
    dynamic_cast<TpgwDrawTextAdapter&>(*TextDrawingFor(&report))
        .DrawTextObject()
        .SetMeasurer(FakeMeasurer::Make());
    for (const int letters : {5, 7, 9, 12}) {
        const std::u16string word(static_cast<std::size_t>(letters), u'w');
        std::u16string text;
        for (int i = 0; i < 10; ++i)
            text += word + (i % 3 == 2 ? u"\r\n" : u" ");
        // A letter is 8 units wide and the text 2 units in from either edge: at place 10 the
        // words fill their lines to the unit.
        check(8.0 * letters + 2.6, text, "fixed advances");
    }
}

// The fixed advances of the fake measurer, counting the UTF-16 units measured.
class CountingMeasurer final : public TpgwTextMeasurer {
public:
    int Advances(const TFontData& font, std::u16string_view text, int* out) const override {
        units += text.size();
        return fixed.Advances(font, text, out);
    }
    FakeMeasurer fixed;
    mutable std::size_t units = 0;
};

// Varied findings lines: wrapping ones, empty ones, tagged ones when tags are on.
std::u16string Findings(int lines, bool tags) {
    std::u16string text;
    for (int i = 1; i <= lines; ++i) {
        if (i % 9 == 0) {
            text += u"\r\n";
            continue;
        }
        text += u"Line " + u16(std::to_string(i)) + u":";
        for (int k = 0; k < i % 4; ++k)
            text += tags && k == 1 ? u" <b>the liver</b> is <font color=\"#FF0000\">normal,"
                                   : u" the liver is of normal size with an even echo texture,";
        if (tags && i % 5 == 0) text += u"</font>";
        if (i % 7 == 0) text += u" Pneumonoultramicroscopicsilicovolcanoconiosis";
        text += u"\r\n";
    }
    return text;
}

// A long text split part by part measures each of its characters a bounded number of times,
// however many parts it makes: a part does not lay out the text still to come after it.
TEST_F(Memos, SplittingALongTextMeasuresItInProportionToItsLength) {
    auto measurer = std::make_shared<CountingMeasurer>();
    TpgwDrawText& layout =
        dynamic_cast<TpgwDrawTextAdapter&>(*TextDrawingFor(&report)).DrawTextObject();
    layout.SetMeasurer(measurer);
    for (int lines : {300, 1200}) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        std::u16string original;
        for (int i = 1; i <= lines; ++i)
            original += u"Line " + u16(std::to_string(i)) +
                        (i % 3 ? u" of the findings\r\n"
                               : u" of the findings, long enough to wrap in the memo\r\n");
        TpgwMemoView* m = memo("", 300, 20);
        m->Memo()->SetText(original);
        m->ResetParts();
        measurer->units = 0;
        std::u16string joined;
        int parts = 0;
        for (; m->HasPendingPart() && parts < 1000; ++parts) {
            m->SetHeight(400);
            m->TakeFittingPart();
            joined += m->Memo()->Text();
        }
        EXPECT_EQ(joined, original);
        EXPECT_GE(parts, lines / 40);
        EXPECT_LE(measurer->units, 3 * original.size()) << parts << " parts";
        delete m;
    }
    layout.SetMeasurer(nullptr);
}

// Each part of a split, its paragraph flag and the text left after it are what taking a part of
// the whole text left gives, for texts with empty lines, tags and words to break, in memos of
// several widths, spacings and rotations, parts of several heights and through FlowTo.
TEST_F(Memos, EachPartIsThatOfTheWholeRest) {
    TpgwDrawText& layout =
        dynamic_cast<TpgwDrawTextAdapter&>(*TextDrawingFor(&report)).DrawTextObject();
    layout.SetMeasurer(FakeMeasurer::Make());
    struct Case {
        double width, lineSpacing;
        bool tags, wordBreak;
        int rotation;
        std::vector<double> rooms;
    };
    const Case cases[] = {
        {300, 2, false, false, 0, {200, 57.5, 400}},
        {300, 2, true, false, 0, {120, 300}},
        {120, 0, true, true, 0, {90, 33, 250}},
        {500, -1, false, false, 0, {15, 400}},
        {200, 5, true, false, 90, {150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " tags " << c.tags);
        auto setUp = [&](TpgwMemoView* m) {
            m->SetLineSpacing(c.lineSpacing);
            m->SetAllowHTMLTags(c.tags);
            m->SetWordBreak(c.wordBreak);
            m->SetRotation(c.rotation);
        };
        TpgwMemoView* m = memo("", c.width, 20);
        setUp(m);
        m->Memo()->SetText(Findings(150, c.tags));
        m->ResetParts();
        TpgwMemoView* fresh = memo("", c.width, 20);
        setUp(fresh);
        for (int part = 0; m->HasPendingPart() && part < 500; ++part) {
            const double room = c.rooms[static_cast<std::size_t>(part) % c.rooms.size()];
            // The whole rest, as a memo that starts afresh from it takes it.
            fresh->Memo()->SetText(m->PendingText());
            fresh->ResetParts();
            fresh->SetLastParaBreak(m->LastParaBreak());
            fresh->SetHeight(room);
            const double freshUnused = fresh->TakeFittingPart();
            m->SetHeight(room);
            ASSERT_EQ(m->TakeFittingPart(), freshUnused) << "part " << part;
            ASSERT_EQ(m->Memo()->Text(), fresh->Memo()->Text()) << "part " << part;
            ASSERT_EQ(m->LastParaBreak(), fresh->LastParaBreak()) << "part " << part;
            ASSERT_EQ(m->PendingText(), fresh->PendingText()) << "part " << part;
        }
        EXPECT_FALSE(m->HasPendingPart());
        delete m;
        delete fresh;
    }
    layout.SetMeasurer(nullptr);
}

// Line spacings and first-line indents far beyond any page (a typed 1e10, the largest integer,
// an infinity) are laid out as the largest the layout takes, and one that is not a number as
// none: measuring, splitting and drawing the memo give what the held value gives.
TEST_F(Memos, SpacingsBeyondAnyPageAreHeldToTheLargest) {
    struct Case {
        const char* name;
        double value, heldTo;
    };
    const double largest = TpgwDrawText::kMaxSpacing;
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e10", 1e10, largest},
        {"-1e10", -1e10, -largest},
        {"largest int", 2147483647, largest},
        {"smallest int", -2147483648.0, -largest},
        {"just past the largest", largest + 0.5, largest},
        {"infinity", inf, largest},
        {"minus infinity", -inf, -largest},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    enum Spacing { kLine, kGap };
    // What the memo measures, keeps on a short page and draws, at two zooms, straight and
    // turned.
    auto laidOut = [this](Spacing which, double value, int rotation, TpgwHAlign align) {
        TpgwMemoView* m = memo("Liver of normal size\r\nsmooth margins, homogeneous echo pattern\r\n"
                               "no mass",
                               150, 60);
        if (which == kLine)
            m->SetLineSpacing(value);
        else
            m->SetParagraphGap(value);
        m->SetRotation(rotation);
        m->SetHAlign(align);
        std::string out = "height " + std::to_string(m->CalcHeight()) + " width " +
                          std::to_string(m->CalcWidth()) + "\n";
        for (double zoom : {1.0, 2.5}) {
            TRecordingCanvas canvas(800, 800);
            m->Draw(canvas, zoom, zoom, 0, 0);
            for (const std::string& line : canvas.Recording().Describe())
                out += line + "\n";
        }
        m->ResetParts();
        out += "below " + std::to_string(m->TakeFittingPart(true)) + " kept ";
        for (int i = 0; i < m->Memo()->Count(); ++i)
            out += Utf16ToUtf8(m->Memo()->Strings(i)) + "|";
        delete m;
        return out;
    };
    for (Spacing which : {kLine, kGap})
        for (int rotation : {0, 90})
            for (TpgwHAlign align : {haLeft, haBlock})
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(which == kLine ? "line spacing " : "indent ") +
                                 c.name + " rotation " + std::to_string(rotation) +
                                 (align == haBlock ? " justified" : ""));
                    EXPECT_EQ(laidOut(which, c.value, rotation, align),
                              laidOut(which, c.heldTo, rotation, align));
                }
}

// ---- drawing

// The lines of a memo, whole or each part of it split, print inside its frame: none under a
// top or bottom line of any style and width, a double line's inner line included. Drawn in
// red inside a blue frame, the text's ink keeps off the frame's rows.
TEST_F(Memos, LinesWholeOrSplitPrintInsideTheFrame) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    struct Font {
        const char* name;
        int size;
        const char* line;
    };
    const Font fonts[] = {{"Arial", 10, "of the findings, the liver"},
                          {"Times New Roman", 14, "gallbladder wall"},
                          {"SimSun", 11, "肝脏大小正常，包膜光滑"}};
    const TpgwFrameStyle styles[] = {fsSolid, fsDash, fsDot, fsDouble, fsAltDot, fsSquare};
    const TpgwFrameTypes sides[] = {FrameSide(ftBottom), FrameSide(ftTop), ftAll};
    constexpr int kLeft = 10, kTop = 20, kWidth = 200;
    auto inkRows = [](const TRasterCanvas& canvas, bool red) {
        std::vector<int> rows;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = kLeft + 15; x < kLeft + kWidth - 15; ++x) {
                const TColor c = canvas.Pixel(x, y);
                const int r = GetRValue(c), b = GetBValue(c);
                if (red ? r - b > 80 && r - GetGValue(c) > 80 : b - r > 80) {
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    };
    for (const Font& font : fonts)
        for (TpgwFrameStyle style : styles)
            for (int width = 1; width <= 4; ++width)
                for (TpgwFrameTypes side : sides) {
                    std::string text;
                    for (int i = 1; i <= 12; ++i)
                        text += std::to_string(i) + " " + font.line + "\r\n";
                    // The whole memo at its measured height, then a first part of each height.
                    for (double height : {0.0, 45.0, 61.5, 88.0}) {
                        SCOPED_TRACE(testing::Message()
                                     << font.name << " style " << int(style) << " width " << width
                                     << " sides " << int(side) << " height " << height);
                        TpgwMemoView* m = memo(text, kWidth, 40);
                        m->SetBounds(kLeft, kTop, kWidth, 40);
                        m->Font()->SetName(font.name);
                        m->Font()->SetSize(font.size);
                        m->Font()->SetColor(kRed);
                        m->Frame()->SetTyp(side);
                        m->Frame()->SetStyle(style);
                        m->Frame()->SetWidth(width);
                        m->Frame()->SetColor(kBlue);
                        if (height == 0) {
                            m->SetHeight(m->CalcHeight());
                        } else {
                            m->SetHeight(height);
                            m->ResetParts();
                            m->TakeFittingPart();
                        }
                        const int bottom = kTop + static_cast<int>(m->Height());
                        TRasterCanvas canvas(kLeft + kWidth + 20, bottom + 20);
                        m->Draw(canvas, 1, 1, 0, 0);
                        const std::vector<int> ink = inkRows(canvas, true);
                        ASSERT_FALSE(ink.empty());
                        for (int row : inkRows(canvas, false)) {
                            if (row < (kTop + bottom) / 2)
                                EXPECT_GT(ink.front(), row) << "text on the top line";
                            else
                                EXPECT_LT(ink.back(), row) << "text on the bottom line";
                        }
                        delete m;
                    }
                }
}

TEST_F(Memos, FramedUnderlinedHighlightedMemoMatchesGoldenImage) {
    if (!liberationSans()) LUMETRA_MISSING_TOOL() << "Liberation Sans is not installed";
    TpgwMemoView* m = memo("Liver: normal size, homogeneous echo pattern and smooth margins. "
                           "[name], [12.5 #N%2.2f] cm.",
                           220, 80);
    m->Frame()->SetTyp(ftAll);
    m->Frame()->SetWidth(2);
    m->Frame()->SetColor(kBlue);
    m->Frame()->SetDropShadow(true);
    m->SetUnderlines(true);
    m->SetHAlign(haBlock);
    m->Highlight()->SetCondition("hot");
    m->Highlight()->SetColor(kPaleYellow);
    m->Highlight()->Font()->SetName("Arial");
    m->Highlight()->Font()->SetSize(10);
    m->Highlight()->Font()->SetColor(kRed);
    m->Highlight()->Font()->SetStyle(TFontStyles{fsBold});
    report.values["hot"] = Variant(true);
    m->SaveForPrint();
    m->FetchData();
    TRasterCanvas canvas(250, 120);
    m->Draw(canvas, 1, 1, 0, 0);
    m->RestoreAfterPrint();
    EXPECT_EQ(m->Color(), clNone) << "the highlight colour is given back after drawing";
    EXPECT_TRUE(golden::MatchesGolden(canvas.ToImage(), "memo_framed_underlined_highlighted"));
}

} // namespace
