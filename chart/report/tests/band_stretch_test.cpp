// A band whose text stretches or stays short above every kind of object, printed before its
// child band: whatever the stretch and shift settings, no object of the band reaches into the
// band after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/report/tests/chart_fixture.h"
#include "objects/rich_edit.h"
#include "objects/rich_view.h"
#include "platform/core/stream.h"
#include "report/picture_view.h"

namespace {

class BandStretch : public ChartFixture {
protected:
    // The text of n lines.
    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "Line " + std::to_string(i) + (i < n ? "\r\n" : "");
        return text;
    }
    static void SetRich(TpgwRichView* view, int lines) {
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 ";
        for (int i = 1; i <= lines; ++i)
            rtf += "Line " + std::to_string(i) + (i < lines ? "\\par " : "");
        rtf += "}";
        TMemoryStream stream;
        stream.Write(rtf.data(), static_cast<std::int64_t>(rtf.size()));
        stream.SetPosition(0);
        view->RichEdit().Lines().LoadFromStream(stream);
    }
};

// Checks every prepared page: each object lies inside its band, and no band reaches into
// another. Says what is wrong, or nothing.
std::string StretchFaults(TpgwPreviewPages& store) {
    std::string faults;
    for (int n = 0; n < store.GetCount(); ++n) {
        const std::vector<TpgwComponent*> bands = store.GetPage(n)->Objects();
        for (TpgwComponent* band : bands) {
            for (TpgwComponent* object : band->Objects())
                if (object->Top() < -0.01 ||
                    object->Top() + object->Height() > band->Height() + 0.01)
                    faults += object->Name() + " at " + std::to_string(object->Top()) + "+" +
                              std::to_string(object->Height()) + " outside " + band->Name() +
                              " of " + std::to_string(band->Height()) + "; ";
            for (TpgwComponent* other : bands)
                if (other != band && band->Top() < other->Top() &&
                    band->Top() + band->Height() > other->Top() + 0.01)
                    faults += band->Name() + " reaches into " + other->Name() + "; ";
        }
    }
    return faults;
}

TEST_F(BandStretch, NoObjectReachesIntoTheNextBand) {
    // The text above, memo or rich text: shorter than its height, or stretching past the band
    // and, in the data band's second record, past the page.
    // Below it each kind of object, shifting in each way, in a band that stretches or keeps
    // its height: a title and a data band of two records, each with its child.
    enum Kind { kMemo, kRich, kPicture, kChart, kShape };
    for (bool richAbove : {false, true})
        for (int lines : {1, 30})
            for (Kind below : {kMemo, kRich, kPicture, kChart, kShape})
                for (TpgwShiftMode shift : {smAlways, smWhenOverlapped, smDontShift})
                    for (bool stretched : {false, true})
                        for (bool title : {true, false}) {
                            const char* const kinds[] = {"memo", "rich text", "picture", "chart",
                                                         "shape"};
                            const char* const shifts[] = {"never", "always", "when overlapped"};
                            SCOPED_TRACE(std::string(richAbove ? "rich text" : "memo") + " of " +
                                         std::to_string(lines) + " lines over a " + kinds[below] +
                                         " shifting " + shifts[shift] +
                                         (stretched ? " stretched " : " fixed ") +
                                         (title ? "title" : "data band"));
                            SetUp();
                            TpgwReportPage* page = NewPage();
                            TpgwBand* band =
                                title ? static_cast<TpgwBand*>(
                                            NewBand<TpgwReportTitle>(page, "Band", 0, 300))
                                      : NewBand<TpgwMasterData>(page, "Band", 100, 300, 2);
                            band->SetStretched(stretched);
                            TpgwStretcheable* upper = nullptr;
                            if (richAbove) {
                                auto* view = new TpgwRichView(page);
                                SetRich(view, lines);
                                upper = view;
                            } else {
                                auto* memo = new TpgwMemoView(page);
                                memo->SetText(Lines(lines));
                                upper = memo;
                            }
                            upper->SetParent(band);
                            upper->SetName("Upper");
                            upper->SetBounds(0, 0, 300, 100);
                            upper->SetStretchMode(smActualHeight);
                            TpgwView* lower = nullptr;
                            switch (below) {
                            case kMemo: {
                                auto* memo = new TpgwMemoView(page);
                                memo->SetText("below");
                                lower = memo;
                                break;
                            }
                            case kRich: {
                                auto* view = new TpgwRichView(page);
                                SetRich(view, 2);
                                lower = view;
                                break;
                            }
                            case kPicture:
                                lower = new TpgwPictureView(page);
                                break;
                            case kChart: {
                                TpgwChartView* chart = NewChart(page, "Lower", 0);
                                Fixed(chart, "a;b;c", "1;2;3");
                                lower = chart;
                                break;
                            }
                            case kShape:
                                lower = new TpgwShapeView(page);
                                break;
                            }
                            lower->SetParent(band);
                            lower->SetName("Lower");
                            lower->SetBounds(0, 110, 300, 180);
                            lower->SetShiftMode(shift);
                            auto* child = NewBand<TpgwChild>(page, "Kid", 500, 30);
                            band->SetChild(child);
                            auto* memo = new TpgwMemoView(page);
                            memo->SetParent(child);
                            memo->SetName("KidMemo");
                            memo->SetBounds(0, 0, 300, 20);
                            memo->SetText("child");
                            ASSERT_TRUE(Prepare()) << report->Errors().Text();
                            EXPECT_EQ(StretchFaults(Store()), "");
                            TearDown();
                        }
}

} // namespace
