// New objects go where the user puts them, on the standard wizard's list report (patients
// grouped by sex): a copy pasted with the pointer anywhere over a band of one line lands in that
// band; a total drawn under the caption of the wizard's group footer (a band of no height) lands
// in that footer and counts each group; what does land on the page itself is outlined there and
// prints with its expressions worked out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "designer/editors/std_wizard_generator.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "engine/preview_pages.h"
#include "platform/core/numbers.h"
#include "platform/core/text.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/test_input.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/options.h"
#include "report/page.h"

namespace {

// Six patients; the wizard groups them by sex as they come: two men, three women, one man.
class TPatients : public TpgwUserDataSet {
public:
    explicit TPatients(TComponent* owner) : TpgwUserDataSet(owner) {
        SetName("PatientsTable");
        SetUserName("Patients");
        Fields()->Add("name");
        Fields()->Add("sex");
        SetRangeEnd(reCount);
        SetRangeEndCount(static_cast<int>(rows_.size()));
        OnGetValue = [this](const std::string& field, Variant& value) {
            if (RecNo() < 0 || RecNo() >= static_cast<int>(rows_.size())) return;
            const auto& row = rows_[static_cast<std::size_t>(RecNo())];
            value = Variant(field == "sex" ? row.second : row.first);
        };
    }

private:
    std::vector<std::pair<std::string, std::string>> rows_{{"张伟", "男"}, {"李强", "男"},
                                                           {"王芳", "女"}, {"李娜", "女"},
                                                           {"刘敏", "女"}, {"赵刚", "男"}};
};

class DesignerLanding : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        Named<TpgwDataPage>(&report, "Data");
        Named<TpgwReportPage>(&report, "Page1")->ApplyDefaults();
        TpgwStdReportOptions options;
        options.DataSet = &patients;
        options.Fields = {"name"};
        options.Groups = {"sex"};
        GenerateStdReport(report, options);
        // As the designer's preview runs it: the objects the window points at stay.
        report.EngineOptions()->SetDestroyForms(false);
        OpenWindow();
    }

    TDesignerWorkspace& Ws() { return *form->Workspace; }
    TpgwBand* Band(const std::string& name) {
        auto* band = dynamic_cast<TpgwBand*>(report.FindObject(name));
        EXPECT_NE(band, nullptr) << name;
        return band;
    }
    int Px(double units) { return RoundInt(units * Ws().Scale()); }
    void Zoom(double scale) {
        form->SetScale(scale);
        Application()->ProcessMessages();
    }
    // Ctrl+C on the memo, the pointer to (x, y) on the surface, Ctrl+V, a click there: the copy.
    TpgwComponent* PasteAt(TpgwComponent* memo, int x, int y) {
        form->SetSelection({memo});
        form->PropagateSelection(form);
        form->CopyCmd->Execute();
        WindowMouseMove(Ws(), x, y);
        form->PasteCmd->Execute();
        EXPECT_TRUE(Ws().Floating());
        if (form->Selection().size() != 1) return nullptr;
        TpgwComponent* copy = form->Selection().front();
        MouseMoveTo(Ws(), x, y, 0);
        MouseClick(Ws(), x, y);
        EXPECT_FALSE(Ws().Floating());
        return copy;
    }
    void Delete(TpgwComponent* object) {
        form->SetSelection({object});
        form->PropagateSelection(form);
        form->DeleteCmd->Execute();
    }
    // The memo texts of every prepared band of that class, page after page.
    std::vector<std::string> Printed(const TClassInfo& cls) {
        std::vector<std::string> texts;
        EXPECT_TRUE(report.BuildPreparedPages()) << report.Errors().Text();
        auto* pages = static_cast<TpgwPreviewPages*>(report.PreviewPages());
        for (int i = 0; i < pages->GetCount(); ++i)
            for (TpgwComponent* o : pages->GetPage(i)->AllObjects())
                if (o->ClassType().InheritsFrom(cls))
                    for (TpgwComponent* child : o->Objects())
                        if (auto* memo = dynamic_cast<TpgwCustomMemoView*>(child))
                            texts.push_back(Trim(memo->Text()));
        return texts;
    }

    TPatients patients{nullptr};
};

TEST_F(DesignerLanding, ACopyPastedWithThePointerAnywhereOverABandOfOneLineLandsInIt) {
    TpgwBand* data = Band("MasterData1");
    ASSERT_FALSE(data->Objects().empty());
    TpgwComponent* memo = data->Objects().front();
    // The copy floats with its corner 20 pixels up-left of the pointer: over these bands that is
    // above the band for most of its height.
    struct Case {
        const char* band;
        int row; // 0 the band's first pixel row, 1 its middle, 2 its last
        double scale;
    } cases[] = {
        {"MasterData1", 0, 1},  {"MasterData1", 1, 1},   {"MasterData1", 2, 1},
        {"PageHeader1", 0, 1},  {"PageHeader1", 1, 1.5}, {"GroupHeader1", 2, 0.75},
        {"GroupHeader1", 0, 2}, {"PageFooter1", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.band << " row " << c.row << " at " << c.scale);
        Zoom(c.scale);
        TpgwBand* band = Band(c.band);
        const double top = band->AbsTop(), height = band->Height();
        ASSERT_LT(height, 30); // a band of one line
        const int first = Px(top) + 1, last = Px(top + height) - 1;
        const int y = c.row == 0 ? first : c.row == 1 ? (first + last) / 2 : last;
        const int x = Px(400);
        TpgwComponent* copy = PasteAt(memo, x, y);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), band);
        EXPECT_GE(copy->AbsTop(), top - 1e-6);
        EXPECT_LT(copy->AbsTop(), top + height);
        // Only its height moved: it stays left of the pointer.
        EXPECT_NEAR(Px(copy->AbsLeft()) + 20, x, Px(kStep) + 1);
        EXPECT_NEAR(band->Height(), height, 1e-6);
        Delete(copy);
    }
}

TEST_F(DesignerLanding, ATotalDrawnUnderTheWizardsGroupFooterCountsEachGroup) {
    TpgwBand* footer = Band("GroupFooter1");
    ASSERT_EQ(footer->Height(), 0);
    const double bch = Ws().BandCaptionHeight();
    struct Case {
        double from; // where the drawing starts, below the footer's top (its caption above it)
        double height;
        double scale;
    } cases[] = {{3, 19, 1}, {15, 19, 1}, {2, 30, 2}, {-bch + 4, 19, 1}, {20, 8, 0.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.height << " at " << c.scale);
        Zoom(c.scale);
        const double top = footer->AbsTop();
        // Nothing below the footer's caption but the empty room before the page footer.
        ASSERT_GT(Band("PageFooter1")->AbsTop() - bch, top + c.from);
        Ws().ArmInsertTool(&TpgwMemoView::StaticClass(), 94.48825, 18.89765, 0);
        const int x0 = Px(120), y0 = Px(top + c.from);
        const int x1 = Px(260), y1 = Px(top + c.from + c.height);
        MouseMoveTo(Ws(), x0, y0, 0);
        MousePress(Ws(), x0, y0);
        MouseMoveTo(Ws(), (x0 + x1) / 2, (y0 + y1) / 2);
        MouseMoveTo(Ws(), x1, y1);
        MouseRelease(Ws(), x1, y1);
        ASSERT_EQ(form->Selection().size(), 1u);
        auto* total = dynamic_cast<TpgwMemoView*>(form->Selection().front());
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->Parent(), footer);
        // The footer grew to hold it; stacking moved the page footer below.
        EXPECT_GE(footer->Height(), total->Top() + total->Height() - 1e-6);
        EXPECT_GE(Band("PageFooter1")->AbsTop() - bch, footer->AbsTop() + footer->Height());
        total->SetText("小计: [COUNT(MasterData1)]");
        EXPECT_EQ(Printed(TpgwGroupFooter::StaticClass()),
                  (std::vector<std::string>{"小计: 2", "小计: 3", "小计: 1"}));
        Delete(total);
        footer->SetHeight(0);
        Ws().StackBands(true);
    }
}

TEST_F(DesignerLanding, APasteBelowTheLastBandStaysOnThePageOutlinedAndPrintsItsExpressions) {
    TpgwComponent* memo = Band("MasterData1")->Objects().front();
    TpgwBand* pageFooter = Band("PageFooter1");
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        Zoom(scale);
        const int x = Px(300), y = Px(pageFooter->AbsTop() + pageFooter->Height() + 60);
        auto* copy = dynamic_cast<TpgwMemoView*>(PasteAt(memo, x, y));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), form->Page());
        copy->SetDataField("");
        copy->SetDataSet(nullptr);
        copy->SetText("[1+2*3] of [Page#]");
        // The surface outlines it in its own colour.
        Ws().Invalidate();
        Application()->ProcessMessages();
        const TRasterImage image = Ws().GrabImage();
        int outline = 0;
        const int l = Px(copy->AbsLeft()) - 3, t = Px(copy->AbsTop()) - 3;
        const int r = Px(copy->AbsLeft() + copy->Width()) + 4;
        const int b = Px(copy->AbsTop() + copy->Height()) + 4;
        for (int py = std::max(t, 0); py < std::min(b, image.Height); ++py)
            for (int px = std::max(l, 0); px < std::min(r, image.Width); ++px) {
                const std::uint32_t p =
                    image.Pixels[static_cast<std::size_t>(py * image.Width + px)];
                if (((p >> 16) & 0xFF) == 220 && ((p >> 8) & 0xFF) == 0 && (p & 0xFF) == 140)
                    ++outline;
            }
        EXPECT_GT(outline, Px(copy->Width()));
        // It prints once, its expressions worked out.
        std::vector<std::string> printed;
        for (const std::string& text : Printed(TpgwNullBand::StaticClass()))
            printed.push_back(text);
        EXPECT_EQ(printed, std::vector<std::string>{"7 of 1"});
        Delete(copy);
    }
}

// A group header taken from the band menu lands at the end of the page. Dragged by its caption,
// it goes where the caption's top edge is dropped: anywhere in the room above the data band (the
// data band's caption strip with it) puts it between the wizard's group header and the data
// band; within the data band's body, below that band and still above the group footer.
TEST_F(DesignerLanding, ANewGroupHeaderGoesWhereItsCaptionIsDropped) {
    struct Case {
        double scale;
        double into; // where the caption's top goes: 0..1 the room above the data band, 1.5 into
                     // the data band's body
    } cases[] = {{1, 0}, {1, 0.5}, {1.5, 0.3}, {0.75, 0.8}, {2, 0.1}, {1, 1.5}, {1.5, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.into);
        Zoom(c.scale);
        form->InsertBandClick(BandItem(12));
        ASSERT_EQ(form->Selection().size(), 1u);
        auto* fresh = dynamic_cast<TpgwGroupHeader*>(form->Selection().front());
        ASSERT_NE(fresh, nullptr);
        TpgwBand* group = Band("GroupHeader1");
        TpgwBand* data = Band("MasterData1");
        TpgwBand* footer = Band("GroupFooter1");
        ASSERT_GT(fresh->Top(), footer->Top());
        const double bch = Ws().BandCaptionHeight();
        const double roomTop = group->Top() + group->Height();
        const double room = data->Top() - roomTop;
        const double to = c.into <= 1 ? roomTop + c.into * (room - 1) : data->Top() + 5;
        // Taken 5 units below the caption's top edge, dropped 5 units below where it goes.
        const int x = Px(200);
        const int y0 = Px(fresh->Top() - bch + 5), y1 = Px(to + 5);
        MouseMoveTo(Ws(), x, y0, 0);
        MousePress(Ws(), x, y0);
        MouseMoveTo(Ws(), x, (y0 + y1) / 2);
        MouseMoveTo(Ws(), x, y1);
        MouseRelease(Ws(), x, y1);
        Application()->ProcessMessages();
        // Stacked where the surface shows it.
        EXPECT_LT(group->Top(), fresh->Top());
        EXPECT_LT(fresh->Top(), footer->Top());
        if (c.into <= 1)
            EXPECT_LT(fresh->Top() + fresh->Height(), data->Top());
        else
            EXPECT_GT(fresh->Top(), data->Top() + data->Height());
        Delete(fresh);
    }
}
} // namespace
