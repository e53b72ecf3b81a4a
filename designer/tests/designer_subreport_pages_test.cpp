// A subreport's page lives and dies with it in the designer window: each way a subreport leaves
// the report takes its page (and the pages of the subreports on that page) along, one undo step
// brings them back linked, and its redo takes them away again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "platform/ui/actions.h"
#include "platform/ui/containers.h"
#include "platform/ui/ui_types.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"

namespace {

class SubreportPages : public TDesignerWindowTest {
public:
    // Page1: a title with Sub1 (printing Detail, whose Inner prints Deeper) and a data band;
    // Page2 holds Keep, printing Other.
    void Build() {
        Named<TpgwDataPage>(&report, "Data");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        title = Named<TpgwReportTitle>(page1, "Title1", 0, 20, 700, 40);
        sub = Named<TpgwSubreport>(title, "Sub1", 10, 10, 200, 20);
        Named<TpgwMasterData>(page1, "Rows", 0, 100, 700, 30);
        auto* page2 = Named<TpgwReportPage>(&report, "Page2");
        auto* keep = Named<TpgwSubreport>(
            Named<TpgwPageHeader>(page2, "Head2", 0, 20, 700, 40), "Keep", 0, 0, 200, 20);
        detail = Named<TpgwReportPage>(&report, "Detail");
        auto* rows = Named<TpgwMasterData>(detail, "DetailRows", 0, 20, 700, 40);
        Named<TpgwMemoView>(rows, "DetailLine", 0, 0)->SetText("detail");
        auto* inner = Named<TpgwSubreport>(rows, "Inner", 200, 0, 100, 20);
        auto* deeper = Named<TpgwReportPage>(&report, "Deeper");
        Named<TpgwMemoView>(Named<TpgwMasterData>(deeper, "DeeperRows", 0, 20, 700, 40),
                            "DeeperLine", 0, 0);
        auto* other = Named<TpgwReportPage>(&report, "Other");
        sub->SetPage(detail);
        inner->SetPage(deeper);
        keep->SetPage(other);
    }

    std::vector<std::string> PageNames() {
        std::vector<std::string> names;
        for (int i = 0; i < report.PageListCount(); ++i)
            names.push_back(report.PageAt(i)->Name());
        return names;
    }

    // Every report page other than the top-level ones is printed by a subreport that names it.
    void ExpectNoPageLeftAlone() {
        for (int i = 0; i < report.PageListCount(); ++i) {
            auto* page = dynamic_cast<TpgwReportPage*>(report.PageAt(i));
            if (!page || page->Name() == "Page1" || page->Name() == "Page2") continue;
            ASSERT_NE(page->Subreport(), nullptr) << page->Name() << " prints on its own";
            EXPECT_EQ(page->Subreport()->Page(), page);
        }
        EXPECT_EQ(form->PageTabs->Tabs().Count(), report.PageListCount() + 1); // and Code
    }

    void ExpectLinked(const char* subreport, const char* page) {
        auto* s = dynamic_cast<TpgwSubreport*>(report.FindObject(subreport));
        ASSERT_NE(s, nullptr) << subreport;
        ASSERT_NE(s->Page(), nullptr) << subreport;
        EXPECT_EQ(s->Page()->Name(), page);
        EXPECT_EQ(s->Page()->Subreport(), s);
    }

    void Select(const TpgwObjectList& objects) {
        form->SetSelection(objects);
        form->PropagateSelection(form);
    }

    TpgwReportPage *page1 = nullptr, *detail = nullptr;
    TpgwBand* title = nullptr;
    TpgwSubreport* sub = nullptr;
};

} // namespace

TEST_F(SubreportPages, EachWayOfRemovingTakesThePagesAlongAndUndoRedoKeepThemTogether) {
    const std::vector<std::string> all{"Data", "Page1", "Page2", "Detail", "Deeper", "Other"};
    const std::vector<std::string> left{"Data", "Page1", "Page2", "Other"};
    struct Case {
        const char* what;
        std::function<void(SubreportPages&)> remove;
        std::vector<std::string> after;
    } cases[] = {
        {"delete the subreport",
         [](SubreportPages& t) {
             t.Select({t.sub});
             t.form->DeleteCmd->Execute();
         },
         left},
        {"delete its band",
         [](SubreportPages& t) {
             t.Select({t.title});
             t.form->DeleteCmd->Execute();
         },
         left},
        {"select all, delete",
         [](SubreportPages& t) {
             t.Select({t.page1});
             t.form->SelectAllCmd->Execute();
             t.form->DeleteCmd->Execute();
         },
         left},
        {"the Delete key",
         [](SubreportPages& t) {
             t.Select({t.sub});
             std::uint16_t key = VK_DELETE;
             t.form->Workspace->KeyDown(key, 0);
         },
         left},
        {"cut",
         [](SubreportPages& t) {
             t.Select({t.sub});
             t.form->CutCmd->Execute();
         },
         left},
        {"delete the subreport's page",
         [](SubreportPages& t) {
             t.form->ShowPage(t.detail);
             t.form->DeletePageCmd->Execute();
         },
         left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        OpenWindow();
        ASSERT_EQ(form->Page(), page1);
        ASSERT_EQ(PageNames(), all);
        c.remove(*this);
        EXPECT_EQ(PageNames(), c.after);
        ExpectNoPageLeftAlone();
        ExpectLinked("Keep", "Other");
        // Back and forth: undo brings each subreport with its page, redo takes both away.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(round);
            form->UndoCmd->Execute();
            EXPECT_EQ(PageNames(), all);
            ExpectLinked("Sub1", "Detail");
            ExpectLinked("Inner", "Deeper");
            ExpectNoPageLeftAlone();
            form->RedoCmd->Execute();
            EXPECT_EQ(PageNames(), c.after);
            ExpectNoPageLeftAlone();
        }
        delete form;
        form = nullptr;
    }
}
