// Drags onto the design surface: guides pulled from the rulers, and fields, variables and
// functions dropped from the data tree as memos.

#include "designer/surface/design_drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "designer/surface/design_workspace.h"
#include "fake_designer_host.h"
#include "platform/core/format.h"
#include "platform/core/numbers.h"
#include "platform/core/string_list.h"
#include "platform/graphics/raster_canvas.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/dmp_class.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"

namespace {

const bool dragClassesRegistered = [] {
    RegisterBandAndPageClasses();
    RegisterMemoClasses();
    return true;
}();

// Fields with fixed display widths; "Broken" raises when asked.
class TWidthDataSet : public TpgwUserDataSet {
public:
    explicit TWidthDataSet(TComponent* owner) : TpgwUserDataSet(owner) {}
    int GetDisplayWidth(const std::string& field) override {
        if (field == "Broken") throw std::runtime_error("no width");
        if (field == "CompanyName") return 30;
        if (field == "Notes") return 500;
        return 4;
    }
};

class DesignDrag : public ::testing::Test {
protected:
    DesignDrag() {
        page->SetName("Page1");
        customers.SetUserName("Customers");
        report.DataSets()->Add(&customers);
        objects = {page};
        ws.SetPage(page);
        ws.SetPageObjects(&objects);
        ws.SetSelection(&selection);
        ws.OnObjectsChanged = [this](TObject*) { ++changed; };
    }

    // Over, then the frame placed as the surface's pointer tracking would, then the drop.
    TpgwObjectList DropAt(const TpgwDesignDrag& drag, double left, double top) {
        drop.Over(drag, 50, 50);
        ws.InsertInfo.Left = left;
        ws.InsertInfo.Top = top;
        return drop.Drop(drag, 50, 50);
    }

    TpgwReport report{nullptr};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TWidthDataSet customers{nullptr};
    TpgwObjectList objects;
    TpgwObjectList selection;
    TpgwDesignerWorkspace ws{nullptr};
    TFakeDesignerHost host;
    TpgwSurfaceDrop drop{ws, host};
    int changed = 0;
};

TpgwDesignDrag Field(const std::string& field, bool insertField = true, bool caption = true) {
    return TpgwDesignDrag::FromDataTree("<Customers.\"" + field + "\">", TpgwDataTreeTab::Data,
                                        insertField, caption);
}

TEST_F(DesignDrag, AFieldDropMakesTheBoundMemoWithItsCaptionAboveAndNamesItAfresh) {
    const TpgwObjectList first = DropAt(Field("CompanyName"), 40, 100);
    ASSERT_EQ(first.size(), 2u);
    auto* memo = static_cast<TpgwMemoView*>(first[0]);
    auto* caption = static_cast<TpgwMemoView*>(first[1]);
    EXPECT_EQ(memo->Name(), "CustomersCompanyName");
    EXPECT_EQ(memo->DataSet(), &customers);
    EXPECT_EQ(memo->DataField(), "CompanyName");
    EXPECT_EQ(caption->Text(), "CompanyName\r\n");
    EXPECT_EQ(caption->Name(), "Memo1");
    // 30 characters of 8 units, to whole grid steps; the designer's default height.
    const double width = 63 * 3.77953; // 240 / 3.77953 = 63.49997
    EXPECT_DOUBLE_EQ(memo->Left(), 40);
    EXPECT_DOUBLE_EQ(memo->Top(), 100);
    EXPECT_DOUBLE_EQ(memo->Width(), RoundTo8(width));
    EXPECT_DOUBLE_EQ(memo->Height(), 18.89765);
    EXPECT_DOUBLE_EQ(caption->Top(), RoundTo8(100 - 18.89765));
    EXPECT_TRUE(memo->HasState(csDesigning));
    // Both formatted, both listed and selected; the host hears of the last one.
    EXPECT_EQ(host.formatted.size(), 2u);
    EXPECT_EQ(memo->Color(), clYellow);
    EXPECT_EQ(selection, first);
    EXPECT_EQ(objects, (TpgwObjectList{page, memo, caption}));
    EXPECT_EQ(host.inserted, (std::vector<TpgwComponent*>{caption}));
    EXPECT_EQ(ws.InsertionState(), 0);
    EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    // The drop ends as an insertion does: one change told.
    EXPECT_EQ(changed, 1);

    const TpgwObjectList second = DropAt(Field("CompanyName", true, false), 40, 200);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->Name(), "CustomersCompanyName1");
    EXPECT_EQ(selection, second);
}

TEST_F(DesignDrag, VariablesAndFunctionsBecomeTextMemosNamedFromTheDraggedText) {
    struct Case {
        std::string text;
        TpgwDataTreeTab tab;
        std::string name, memoText;
    } cases[] = {
        // Four of six characters survive: not less than two thirds.
        {"<Date>", TpgwDataTreeTab::Variables, "Date", "[Date]"},
        // One of three is less: the base name Memo and a number.
        {"<X>", TpgwDataTreeTab::Variables, "Memo1", "[X]"},
        {"<", TpgwDataTreeTab::Variables, "Memo1", "[]"},
        {"PageCount", TpgwDataTreeTab::Variables, "PageCount", "[PageCount]"},
        {"IntToStr(<Value>)", TpgwDataTreeTab::Functions, "IntToStrValue", "[IntToStr(<Value>)]"},
        // A name may not start with a digit: the base name again.
        {"<9Lives>", TpgwDataTreeTab::Variables, "Memo1", "[9Lives]"},
        // A reference to no data set is plain text.
        {"<Nobody.\"Name\">", TpgwDataTreeTab::Data, "NobodyName", "[Nobody.\"Name\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The caption box counts only on the data tab.
        const TpgwObjectList made =
            DropAt(TpgwDesignDrag::FromDataTree(c.text, c.tab, true, false), 10, 10);
        ASSERT_EQ(made.size(), 1u);
        auto* memo = static_cast<TpgwMemoView*>(made[0]);
        EXPECT_EQ(memo->Name(), c.name);
        EXPECT_EQ(memo->Text(), c.memoText + "\r\n");
        EXPECT_EQ(memo->DataSet(), nullptr);
        delete memo;
        objects = {page};
        selection.clear();
    }
}

TEST_F(DesignDrag, TheInsertionFrameTakesTheFieldsDisplayWidthOrTenCharacters) {
    struct Case {
        std::string field;
        int characters;
    } cases[] = {
        {"CompanyName", 30},
        {"Broken", 10}, // the data set raises
        {"Notes", 100}, // 500 is capped
    };
    const double step = ws.GridStepX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(drop.Over(Field(c.field), 80, 60));
        EXPECT_EQ(ws.InsertionState(), 2);
        EXPECT_EQ(ws.InsertInfo.ObjectClass, &TpgwMemoView::StaticClass());
        EXPECT_DOUBLE_EQ(ws.InsertInfo.Width,
                         static_cast<double>(Round(c.characters * 8 / step)) * step);
        EXPECT_DOUBLE_EQ(ws.InsertInfo.Height, host.Size.Height);
        EXPECT_EQ(drop.Feedback().Shown, TpgwDragFeedback::InsertFrame);
        drop.Leave();
        EXPECT_EQ(ws.InsertionState(), 0);
        EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    }
    // Once armed, later moves keep the frame the first one made.
    drop.Over(Field("CompanyName"), 80, 60);
    drop.Over(Field("Notes"), 90, 60);
    EXPECT_DOUBLE_EQ(ws.InsertInfo.Width, 63 * step);
    drop.Leave();

    // Neither box ticked on the data tab: no frame, and the drop makes nothing.
    ASSERT_TRUE(drop.Over(Field("CompanyName", false, false), 80, 60));
    EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    EXPECT_TRUE(drop.Drop(Field("CompanyName", false, false), 80, 60).empty());
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(ws.InsertionState(), 0);
}

TEST_F(DesignDrag, OnADotMatrixPageBothMemosAreDotMatrixMemos) {
    auto* dmp = new TpgwDMPPage(&report);
    ws.SetPage(dmp);
    const TpgwObjectList made = DropAt(Field("CompanyName"), 0, 40);
    ASSERT_EQ(made.size(), 2u);
    for (TpgwComponent* c : made) {
        EXPECT_NE(dynamic_cast<TpgwDMPMemoView*>(c), nullptr) << c->Name();
        EXPECT_EQ(c->Parent(), dmp);
    }
}

TEST_F(DesignDrag, ARefusedDragShowsNothingAndDropsNothing) {
    TpgwDataPage dataPage(nullptr);
    struct Case {
        const char* what;
        TpgwDesignDrag drag;
        std::function<void()> setUp;
    } cases[] = {
        {"insertion restricted", Field("CompanyName"),
         [&] { host.Restrictions = RestrictionBit(drDontInsertObject); }},
        {"empty text", TpgwDesignDrag::FromDataTree("", TpgwDataTreeTab::Variables, true, true),
         [] {}},
        {"not a report page", Field("CompanyName"), [&] { ws.SetPage(&dataPage); }},
        {"guides hidden", TpgwDesignDrag::FromRuler(true), [&] { drop.ShowGuides = false; }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        EXPECT_FALSE(drop.Accepts(c.drag));
        EXPECT_FALSE(drop.Over(c.drag, 40, 40));
        EXPECT_EQ(ws.InsertionState(), 0);
        EXPECT_TRUE(drop.Drop(c.drag, 40, 40).empty());
        EXPECT_EQ(objects.size(), 1u);
        EXPECT_EQ(page->VGuides()->Count(), 0);
        EXPECT_TRUE(host.inserted.empty());
        host.Restrictions = 0;
        drop.ShowGuides = true;
        ws.SetPage(page);
    }
}

TEST_F(DesignDrag, ARulerDropAddsAGuideOnTheGridOrWhereItFalls) {
    // Left ruler, grid on, zoom 2: the line falls back to the grid line in pixels.
    ws.SetScale(2);
    const TpgwDesignDrag left = TpgwDesignDrag::FromRuler(true);
    ASSERT_TRUE(drop.Over(left, 100, 30));
    EXPECT_EQ(ws.InsertionState(), 2);
    EXPECT_EQ(drop.Feedback().Shown, TpgwDragFeedback::VerticalGuide);
    EXPECT_EQ(drop.Feedback().Position, 98); // 13 steps of 7.55906 pixels
    TRasterCanvas canvas(200, 200);
    ws.SetBounds(0, 0, 200, 200);
    drop.DrawFeedback(canvas);
    EXPECT_EQ(canvas.Pixel(98, 150), clBlack);
    EXPECT_EQ(canvas.Pixel(99, 150), clWhite);

    drop.Drop(left, 100, 30);
    EXPECT_EQ(ws.InsertionState(), 0);
    EXPECT_EQ(drop.Feedback().Shown, TpgwDragFeedback::None);
    ASSERT_EQ(page->VGuides()->Count(), 1);
    EXPECT_EQ(page->VGuides()->Strings(0), FloatToStr(RoundTo8(13 * 3.77953)));
    EXPECT_EQ(changed, 1); // a guide is saved with the template: one undo step

    // Top ruler without the grid: the exact position.
    ws.GridAlign = false;
    drop.Drop(TpgwDesignDrag::FromRuler(false), 10, 101);
    ASSERT_EQ(page->HGuides()->Count(), 1);
    EXPECT_EQ(page->HGuides()->Strings(0), "50.5");
    EXPECT_EQ(page->VGuides()->Count(), 1);
    EXPECT_EQ(changed, 2);
}

} // namespace

namespace {

// The frame hangs 8 pixels up-left of the pointer: with the pointer anywhere over a band of one
// line the field lands in that band, its caption memo still right above it.
TEST_F(DesignDrag, AFieldDroppedWithThePointerOverABandOfOneLineLandsInIt) {
    auto* header = new TpgwPageHeader(page);
    header->SetName("PageHeader1");
    header->SetBounds(0, 0, 700, 22.67718);
    auto* data = new TpgwMasterData(page);
    data->SetName("MasterData1");
    data->SetBounds(0, 100, 700, 18.89765);
    objects = {header, data, page};
    ws.StackBands(true);
    struct Case {
        double below; // the pointer, below the band's top
        bool caption;
    } cases[] = {{1, true}, {1, false}, {9, true}, {17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.below << " " << c.caption);
        const double y = data->Top() + c.below;
        drop.Over(Field("City", true, c.caption), 200, RoundInt(y));
        ws.InsertInfo.Left = 192;
        ws.InsertInfo.Top = y - 8;
        const TpgwObjectList made = drop.Drop(Field("City", true, c.caption), 200, RoundInt(y));
        ASSERT_EQ(made.size(), c.caption ? 2u : 1u);
        EXPECT_EQ(made[0]->Parent(), data);
        EXPECT_GE(made[0]->Top(), 0);
        if (c.caption) EXPECT_NEAR(made[1]->AbsTop(), made[0]->AbsTop() - made[0]->Height(), 1e-6);
        for (TpgwComponent* o : made) {
            objects.erase(std::find(objects.begin(), objects.end(), o));
            delete o;
        }
        selection.clear();
    }
}

// Fields dropped anywhere over a band land inside it, so the rows print even: in a band of one
// line every field sits on its top whatever the pointer's height; in a taller band a field that
// would hang out below moves up to its bottom edge; a band lower than a field grows to hold it.
TEST_F(DesignDrag, DroppedFieldsLandInsideTheBandWhateverThePointersHeight) {
    struct Case {
        double bandHeight, objectHeight, scale;
        std::vector<double> below; // pointer positions below the band's top, in pixels
    } cases[] = {
        {18.89765, 18.89765, 1, {1, 9, 15, 18}},
        {18.89765, 18.89765, 1.5, {2, 14, 27}},
        {20, 16, 1, {3, 12, 19}},
        {37.7953, 18.89765, 1, {30, 37}},
        {16, 18.89765, 1, {4, 15}},
    };
    for (const Case& c : cases) {
        auto* header = new TpgwPageHeader(page);
        header->SetName("PageHeader1");
        header->SetBounds(0, 0, 700, 22.67718);
        auto* data = new TpgwMasterData(page);
        data->SetName("MasterData1");
        data->SetBounds(0, 100, 700, c.bandHeight);
        objects = {header, data, page};
        host.Size.Height = c.objectHeight;
        ws.SetScale(c.scale);
        ws.StackBands(true);
        const double top = data->Top();
        const double bandHeight = std::max(c.bandHeight, c.objectHeight);
        std::vector<double> tops;
        for (double below : c.below) {
            SCOPED_TRACE(testing::Message() << "band " << c.bandHeight << ", field "
                                            << c.objectHeight << ", scale " << c.scale
                                            << ", pointer " << below);
            const int y = RoundInt(top * c.scale + below);
            const TpgwDesignDrag field = Field("City", true, false);
            drop.Over(field, 200, y);
            ws.InsertInfo.Left = (200 - 8) / c.scale;
            ws.InsertInfo.Top = (y - 8) / c.scale;
            const TpgwObjectList made = drop.Drop(field, 200, y);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->Parent(), data);
            EXPECT_GE(made[0]->AbsTop(), data->Top() - 1e-6);
            EXPECT_LE(made[0]->AbsTop() + made[0]->Height(), data->Top() + data->Height() + 1e-6);
            EXPECT_NEAR(data->Height(), bandHeight, 1e-6);
            tops.push_back(made[0]->Top());
            for (TpgwComponent* o : made) {
                objects.erase(std::find(objects.begin(), objects.end(), o));
                delete o;
            }
            selection.clear();
        }
        if (bandHeight < 2 * c.objectHeight)
            for (double t : tops)
                EXPECT_NEAR(t, 0, 1e-6) << "band " << c.bandHeight << ", scale " << c.scale;
        objects.clear();
        selection.clear();
        delete data;
        delete header;
    }
    ws.SetScale(1);
}

} // namespace
