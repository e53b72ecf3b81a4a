// Lengths, text spacing, strokes and font sizes that a template carries far beyond any paper
// (1e10, the largest double, infinity) load held to the report's bounds and save back within
// them; values inside the bounds stay as they were.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/graphics/font.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/tests/template_text.h"
#include "report/utils.h"
#include "report/view.h"

namespace {

const bool classesRegistered = [] {
    RegisterBandAndPageClasses();
    RegisterViewClasses();
    RegisterMemoClasses();
    RegisterClasses<TpgwReport>();
    return true;
}();

constexpr double kLength = kMaxReportLength;
constexpr double kSpacing = kMaxReportSpacing;
// Paper and margins are in mm.
constexpr double kPaper = kMaxReportLength / pg01cm;

std::string TemplateWith(const std::string& pageAttributes, const std::string& bandAttributes,
                         const std::string& memoAttributes) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TpgwReport>"
           "<TpgwReportPage Name=\"Page1\" " +
           pageAttributes +
           "><TpgwMasterData Name=\"Data1\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"40\" " +
           bandAttributes +
           "><TpgwMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
           "ParentFont=\"False\" " +
           memoAttributes + " Text=\"x\"/></TpgwMasterData></TpgwReportPage></TpgwReport>";
}

TpgwMemoView& Memo(TpgwReport& r) {
    return *dynamic_cast<TpgwMemoView*>(r.FindObject("Memo1"));
}
TpgwReportPage& Page(TpgwReport& r) {
    return *dynamic_cast<TpgwReportPage*>(r.FindObject("Page1"));
}
TpgwDataBand& Band(TpgwReport& r) {
    return *dynamic_cast<TpgwDataBand*>(r.FindObject("Data1"));
}

enum class On { Page, Band, Memo };

struct Case {
    const char* name;
    On on;
    std::string attribute, value;
    std::function<double(TpgwReport&)> read;
    double expected;
};

double MemoLeft(TpgwReport& r) {
    return Memo(r).Left();
}
double MemoTop(TpgwReport& r) {
    return Memo(r).Top();
}
double MemoWidth(TpgwReport& r) {
    return Memo(r).Width();
}
double MemoHeight(TpgwReport& r) {
    return Memo(r).Height();
}

const Case kCases[] = {
    {"LeftFarRight", On::Memo, "Left", "1e10", MemoLeft, kLength},
    {"TopFarUp", On::Memo, "Top", "-1e10", MemoTop, -kLength},
    {"WidthLargestDouble", On::Memo, "Width", "1.7976931348623157E308", MemoWidth, kLength},
    {"HeightMinusInfinity", On::Memo, "Height", "-Inf", MemoHeight, -kLength},
    {"HeightNotANumber", On::Memo, "Height", "Nan", MemoHeight, 0},
    {"LeftInRange", On::Memo, "Left", "123.25", MemoLeft, 123.25},
    {"LeftNearTheBound", On::Memo, "Left", "-999999.5", MemoLeft, -999999.5},
    {"GapX", On::Memo, "GapX", "1e10", [](TpgwReport& r) { return Memo(r).GapX(); }, kLength},
    {"GapY", On::Memo, "GapY", "-1e300", [](TpgwReport& r) { return Memo(r).GapY(); }, -kLength},
    {"CharSpacingWide", On::Memo, "CharSpacing", "1e10",
     [](TpgwReport& r) { return Memo(r).CharSpacing(); }, kSpacing},
    {"CharSpacingNarrow", On::Memo, "CharSpacing", "-1e10",
     [](TpgwReport& r) { return Memo(r).CharSpacing(); }, -kSpacing},
    {"CharSpacingInRange", On::Memo, "CharSpacing", "2.5",
     [](TpgwReport& r) { return Memo(r).CharSpacing(); }, 2.5},
    {"LineSpacing", On::Memo, "LineSpacing", "Inf",
     [](TpgwReport& r) { return Memo(r).LineSpacing(); }, kSpacing},
    {"ParagraphGap", On::Memo, "ParagraphGap", "-1e10",
     [](TpgwReport& r) { return Memo(r).ParagraphGap(); }, -kSpacing},
    {"FrameWidth", On::Memo, "Frame.Width", "1e10",
     [](TpgwReport& r) { return Memo(r).Frame()->Width(); }, kSpacing},
    {"FrameLineWidth", On::Memo, "Frame.LeftLine.Width", "-1e10",
     [](TpgwReport& r) { return Memo(r).Frame()->LeftLine()->Width(); }, -kSpacing},
    {"ShadowWidth", On::Memo, "Frame.ShadowWidth", "1e10",
     [](TpgwReport& r) { return Memo(r).Frame()->ShadowWidth(); }, kSpacing},
    {"FontSize", On::Memo, "Font.Size", "2000000000",
     [](TpgwReport& r) { return double(Memo(r).Font()->Size()); }, kMaxFontPoints},
    {"FontSizeNegative", On::Memo, "Font.Size", "-2147483648",
     [](TpgwReport& r) { return double(Memo(r).Font()->Size()); }, -kMaxFontPoints},
    {"FontHeight", On::Memo, "Font.Height", "-2147483648",
     [](TpgwReport& r) { return double(Memo(r).Font()->Height()); }, -kMaxFontHeight},
    {"FontSizeInRange", On::Memo, "Font.Size", "72",
     [](TpgwReport& r) { return double(Memo(r).Font()->Size()); }, 72},
    {"PaperWidth", On::Page, "PaperWidth", "1e10",
     [](TpgwReport& r) { return Page(r).PaperWidth(); }, kPaper},
    {"PaperWidthMakesThePageWidth", On::Page, "PaperWidth", "1e10",
     [](TpgwReport& r) { return Page(r).Width(); }, kLength},
    {"PaperHeight", On::Page, "PaperHeight", "-Inf",
     [](TpgwReport& r) { return Page(r).PaperHeight(); }, -kPaper},
    {"LeftMargin", On::Page, "LeftMargin", "1e10",
     [](TpgwReport& r) { return Page(r).LeftMargin(); }, kPaper},
    {"BottomMargin", On::Page, "BottomMargin", "-1e10",
     [](TpgwReport& r) { return Page(r).BottomMargin(); }, -kPaper},
    {"PageColumnWidth", On::Page, "ColumnWidth", "1e10",
     [](TpgwReport& r) { return Page(r).ColumnWidth(); }, kPaper},
    {"MarginInRange", On::Page, "TopMargin", "12.5",
     [](TpgwReport& r) { return Page(r).TopMargin(); }, 12.5},
    {"BandColumnWidth", On::Band, "ColumnWidth", "1e10",
     [](TpgwReport& r) { return Band(r).ColumnWidth(); }, kLength},
    {"BandColumnGap", On::Band, "ColumnGap", "-1e10",
     [](TpgwReport& r) { return Band(r).ColumnGap(); }, -kLength},
};

class TemplateValues : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateValues, LoadWithinBoundsAndSaveBackAsLoaded) {
    const Case& c = GetParam();
    const std::string attribute = c.attribute + "=\"" + c.value + "\"";
    const std::string text =
        TemplateWith(c.on == On::Page ? attribute : "PaperWidth=\"210\" PaperHeight=\"297\"",
                     c.on == On::Band ? attribute : "", c.on == On::Memo ? attribute : "");
    TpgwReport loaded(nullptr);
    LoadText(loaded, text);
    EXPECT_EQ(Lines(loaded.Errors()), std::vector<std::string>{});
    EXPECT_NEAR(c.read(loaded), c.expected, 1e-6) << text;

    const std::string saved = SaveText(loaded);
    TpgwReport again(nullptr);
    LoadText(again, saved);
    EXPECT_EQ(Lines(again.Errors()), std::vector<std::string>{});
    EXPECT_EQ(c.read(again), c.read(loaded)) << saved;
    EXPECT_EQ(SaveText(again), saved);
}

INSTANTIATE_TEST_SUITE_P(Attributes, TemplateValues, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same bounds hold for whoever calls the setters: the engine, the designer, a script.
TEST(ValueBounds, SettersHoldTheirValues) {
    TpgwReport report(nullptr);
    auto* page = new TpgwReportPage(&report);
    auto* memo = new TpgwMemoView(page);
    memo->SetBounds(-1e300, 1e300, std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(memo->Left(), -kLength);
    EXPECT_EQ(memo->Top(), kLength);
    EXPECT_EQ(memo->Width(), kLength);
    EXPECT_EQ(memo->Height(), 0);
    page->SetPaperDimensions(256, 1e12, -1e12);
    EXPECT_EQ(page->Width(), kLength);
    EXPECT_EQ(page->Height(), -kLength);
    memo->Font()->SetSize(2000000000);
    EXPECT_EQ(memo->Font()->Size(), kMaxFontPoints);
    memo->Font()->SetHeight(2147483647);
    EXPECT_EQ(memo->Font()->Height(), kMaxFontHeight);
}

} // namespace
