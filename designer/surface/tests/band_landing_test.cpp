// Where new objects land on a stacked report page: the body of a band, its caption strip, the
// empty room under a band (one of no height among them), and nowhere above the first band or
// below the last; then how far they move and how much the band grows.

#include "designer/surface/band_landing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/surface/band_stacking.h"
#include "designer/surface/tests/surface_test_support.h"
#include "report/band.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

constexpr double kCaption = 18.89765;

// As the standard wizard leaves a page: a header, a data band of one line, a group footer of no
// height and a page footer, stacked with captions in centimetres.
class BandLanding : public ::testing::Test {
protected:
    BandLanding() {
        page->SetName("Page1");
        objects = {header, data, footer, pageFooter, page};
        TBandStackingSettings stacking;
        StackBandsOn(objects, stacking, true);
    }
    std::string LandsIn(double y, const TBandLandingSettings& settings = {}) {
        const TpgwBand* band = LandingBand(objects, y, settings);
        return band ? band->Name() : "-";
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwPageHeader* header = NewObject<TpgwPageHeader>(page, "Header", 0, 0, 700, 22.67718);
    TpgwMasterData* data = NewObject<TpgwMasterData>(page, "Data", 0, 100, 700, 18.89765);
    TpgwGroupFooter* footer = NewObject<TpgwGroupFooter>(page, "Footer", 0, 200, 700, 0);
    TpgwPageFooter* pageFooter = NewObject<TpgwPageFooter>(page, "PageFooter", 0, 1000, 700, 26);
    TpgwObjectList objects;
};

TEST_F(BandLanding, BodyCaptionAndTheRoomBelowABandBelongToIt) {
    const double footerTop = footer->Top(), pageFooterTop = pageFooter->Top();
    // The stacking left room: a group gap under the header and under the footer.
    ASSERT_GT(data->Top() - kCaption, header->Top() + header->Height() + 30);
    ASSERT_GT(pageFooterTop - kCaption, footerTop + 30);
    struct Case {
        double y;
        const char* band;
    } cases[] = {
        {0, "Header"}, // the first caption
        {header->Top() + 1, "Header"},
        {header->Top() + header->Height() + 5, "Header"}, // the group gap under it
        {data->Top() - kCaption + 1, "Data"},             // the data band's caption
        {data->Top() - 0.00005, "Data"},
        {data->Top() + data->Height() - 1, "Data"},
        {footerTop, "Footer"},      // a band of no height: its top edge,
        {footerTop - 10, "Footer"}, // its caption
        {footerTop + 1, "Footer"},  // and the room under its caption
        {pageFooterTop - kCaption - 1, "Footer"},
        {pageFooterTop - kCaption + 1, "PageFooter"},
        {pageFooterTop + 25, "PageFooter"},
        {pageFooterTop + 27, "-"}, // below the last band: the page's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(LandsIn(c.y), c.band);
    }
    // Free bands: the room between them is the user's layout; captions hidden: no strips.
    EXPECT_EQ(LandsIn(footerTop + 1, {kCaption, true}), "-");
    EXPECT_EQ(LandsIn(data->Top() - 5, {0, false}), "Header");
    EXPECT_EQ(LandsIn(data->Top() - 5, {kCaption, true}), "Data");
}

TEST_F(BandLanding, NewViewsMoveDownOrTheBandGrowsAndStackingThenKeepsThem) {
    struct Case {
        const char* name;
        TpgwBand* band;
        double y, top, height; // where the first view is put, its height
        double wantTop;        // its top afterwards
        double wantHeight;     // the band's height afterwards
    };
    const double dataTop = data->Top(), footerTop = footer->Top();
    const Case cases[] = {
        // The second one falls on the next band's caption.
        {"over the caption", data, dataTop - 10, dataTop - 15, 19, dataTop, 18.89765},
        {"in the band", data, dataTop + 5, dataTop + 2, 19, dataTop + 2, 18.89765},
        // The second one lies in the room below as well: the band holds both.
        {"under no height", footer, footerTop + 12, footerTop + 4, 19, footerTop + 4, 44},
        {"over no height", footer, footerTop - 10, footerTop - 15, 19, footerTop, 40},
        // The second one lies on the page footer.
        {"line of no height", footer, footerTop + 30, footerTop + 30, 0, footerTop + 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double height = c.band->Height();
        auto* first = NewObject<TpgwMemoView>(page, "First", 40, c.top, 100, c.height);
        // A second one 30 lower keeps its place to the first.
        auto* second = NewObject<TpgwMemoView>(page, "Second", 40, c.top + 30, 100, 10);
        objects.push_back(first);
        objects.push_back(second);
        LandInBand(objects, page, {first, second}, first, c.y, {});
        EXPECT_NEAR(first->AbsTop(), c.wantTop, 1e-6);
        EXPECT_NEAR(second->AbsTop() - first->AbsTop(), 30, 1e-6);
        EXPECT_NEAR(c.band->Height(), c.wantHeight, 1e-6);
        StackBandsOn(objects, {}, true);
        EXPECT_EQ(first->Parent(), c.band);
        delete first;
        delete second;
        objects.resize(objects.size() - 2);
        c.band->SetHeight(height);
        StackBandsOn(objects, {}, true);
    }
}

TEST_F(BandLanding, OnlyViewsOfThePageMoveAndNothingLandsOffTheBands) {
    auto* inBand = NewObject<TpgwMemoView>(data, "InBand", 0, 0, 50, 10);
    auto* below = NewObject<TpgwMemoView>(page, "Below", 0, 1100, 50, 10);
    objects.push_back(inBand);
    objects.push_back(below);
    const double footerHeight = footer->Height();
    // The band's own view is not the caller's to move; the page below the last band keeps its
    // view where it is.
    LandInBand(objects, page, {inBand}, inBand, footer->Top() + 5, {});
    EXPECT_DOUBLE_EQ(inBand->Top(), 0);
    EXPECT_EQ(footer->Height(), footerHeight);
    LandInBand(objects, page, {below}, below, 1100, {});
    EXPECT_DOUBLE_EQ(below->Top(), 1100);
    EXPECT_EQ(below->Parent(), page);
}

} // namespace
