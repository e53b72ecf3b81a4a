// Band stacking: printing order, the stacked tops with their group gaps, views given to the band
// that holds them, dialog controls nested into containers, and the page list rebuilt bands first.

#include "designer/surface/band_stacking.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"

namespace {

const bool stackingClassesRegistered = [] {
    RegisterBandAndPageClasses();
    RegisterClasses<TpgwReport, TpgwMemoView>();
    return true;
}();

template <class T> T* Make(TComponent* owner, const std::string& name, double top, double height) {
    auto* object = new T(owner);
    object->SetName(name);
    object->SetBounds(0, top, 700, height);
    return object;
}

TpgwObjectList ObjectsOf(TpgwComponent* page) {
    TpgwObjectList list = page->AllObjects();
    list.insert(list.begin(), page);
    return list;
}

std::vector<std::string> Names(const std::vector<TpgwComponent*>& list) {
    std::vector<std::string> names;
    for (TpgwComponent* object : list)
        names.push_back(object->Name());
    return names;
}

// The bands of the list by ascending Top: the stacked order.
std::vector<std::string> StackedOrder(const TpgwObjectList& list) {
    std::vector<TpgwComponent*> bands;
    for (TpgwComponent* object : list)
        if (auto* band = dynamic_cast<TpgwBand*>(object); band && !band->Vertical())
            bands.push_back(band);
    std::stable_sort(bands.begin(), bands.end(),
                     [](auto* a, auto* b) { return a->Top() < b->Top(); });
    return Names(bands);
}

class BandStacking : public ::testing::Test {
protected:
    TpgwReport report{nullptr};
    TpgwReportPage* page = [this] {
        auto* p = new TpgwReportPage(&report);
        p->SetName("Page1");
        return p;
    }();
    TBandStackingSettings settings; // centimetre grid, captions shown
};

TEST_F(BandStacking, OrdersAndStacksWithGroupGaps) {
    auto* footer = Make<TpgwPageFooter>(page, "PageFooter1", 500, 20);
    auto* data = Make<TpgwMasterData>(page, "MasterData1", 300, 20);
    auto* title = Make<TpgwReportTitle>(page, "ReportTitle1", 200, 40);
    auto* header = Make<TpgwPageHeader>(page, "PageHeader1", 100, 30);
    auto* memo = Make<TpgwMemoView>(data, "Memo1", 10, 5);

    for (bool titleFirst : {false, true}) {
        SCOPED_TRACE(titleFirst);
        page->SetTitleBeforeHeader(titleFirst);
        TpgwObjectList list = ObjectsOf(page);
        StackBandsOn(list, settings, true);
        if (!titleFirst) {
            EXPECT_EQ(StackedOrder(list), (std::vector<std::string>{"PageHeader1", "ReportTitle1",
                                                                    "MasterData1", "PageFooter1"}));
            EXPECT_DOUBLE_EQ(header->Top(), 18.89765);
            // 30 + caption above the title: 18 millimetre lines.
            EXPECT_DOUBLE_EQ(title->Top(), 68.03154);
            EXPECT_DOUBLE_EQ(data->Top(), 128.50402 + 37.7953) << "gap after the top group";
        } else {
            EXPECT_EQ(StackedOrder(list), (std::vector<std::string>{"ReportTitle1", "PageHeader1",
                                                                    "MasterData1", "PageFooter1"}));
            EXPECT_DOUBLE_EQ(title->Top(), 18.89765);
            EXPECT_DOUBLE_EQ(header->Top(), 79.37013);
            EXPECT_DOUBLE_EQ(data->Top(), 166.29932);
        }
        EXPECT_DOUBLE_EQ(footer->Top(), 204.09462 + 37.7953) << "gap before the bottom group";
        // Bands first in their previous order, then the others.
        EXPECT_EQ(Names(list),
                  (std::vector<std::string>{"PageFooter1", "MasterData1", "ReportTitle1",
                                            "PageHeader1", "Page1", "Memo1"}));
        EXPECT_EQ(memo->Parent(), data);
        EXPECT_NEAR(memo->Top(), 10, 1e-9) << "the view moves with its band";
    }
}

TEST_F(BandStacking, GroupGapsByGrid) {
    const std::pair<TpgwGridKind, double> cases[] = {
        {gtPixels, 40}, {gtCm, 37.7953}, {gtInch, 38.4}, {gtChar, 17}, {gtDialog, 0}, {gtNone, 0}};
    for (auto [kind, gap] : cases)
        EXPECT_EQ(BandGroupGap(kind), gap) << int(kind);
}

// Each case builds on a fresh page, stacks and checks.
struct EdgeCase {
    const char* name;
    std::function<void(TpgwReportPage*, TBandStackingSettings&, bool&)> build;
    std::function<void(TpgwReportPage*, const TpgwObjectList&)> check;
};

template <class T> T* Find(TpgwComponent* page, const char* name) {
    return dynamic_cast<T*>(page->FindObject(name));
}

const EdgeCase kEdgeCases[] = {
    {"equal tops: the later band is stacked first",
     [](TpgwReportPage* p, TBandStackingSettings&, bool&) {
         Make<TpgwMasterData>(p, "First", 100, 20);
         Make<TpgwMasterData>(p, "Second", 100, 20);
         // Keys count two decimals: 100.004 equals 100.
         Make<TpgwMasterData>(p, "Third", 100.004, 20);
     },
     [](TpgwReportPage*, const TpgwObjectList& list) {
         EXPECT_EQ(StackedOrder(list), (std::vector<std::string>{"Third", "Second", "First"}));
     }},
    {"a child chain stays below its band, in the band's group",
     [](TpgwReportPage* p, TBandStackingSettings&, bool&) {
         auto* header = Make<TpgwPageHeader>(p, "Header", 0, 20);
         auto* headerChild = Make<TpgwChild>(p, "HeaderChild", 600, 20);
         header->SetChild(headerChild);
         auto* data = Make<TpgwMasterData>(p, "Data", 100, 20);
         auto* child1 = Make<TpgwChild>(p, "Child1", 10, 10);
         auto* child2 = Make<TpgwChild>(p, "Child2", 400, 10);
         Make<TpgwMasterData>(p, "Later", 200, 20);
         data->SetChild(child1);
         child1->SetChild(child2);
     },
     [](TpgwReportPage* p, const TpgwObjectList& list) {
         EXPECT_EQ(StackedOrder(list), (std::vector<std::string>{"Header", "HeaderChild", "Data",
                                                                 "Child1", "Child2", "Later"}));
         // The header's child is in the top group: no gap after the header, one after it.
         EXPECT_DOUBLE_EQ(Find<TpgwBand>(p, "HeaderChild")->Top(), 56.69295);
         EXPECT_DOUBLE_EQ(Find<TpgwBand>(p, "Data")->Top(), 94.48825 + 37.7953);
         EXPECT_DOUBLE_EQ(Find<TpgwBand>(p, "Child1")->Top(), 170.07885);
     }},
    {"free bands keep their tops and still take views",
     [](TpgwReportPage* p, TBandStackingSettings& s, bool&) {
         s.FreeBands = true;
         Make<TpgwPageFooter>(p, "Footer", 10, 20);
         Make<TpgwMasterData>(p, "Data", 100, 50);
         Make<TpgwMemoView>(p, "Memo", 120, 10);
     },
     [](TpgwReportPage* p, const TpgwObjectList&) {
         EXPECT_EQ(Find<TpgwBand>(p, "Footer")->Top(), 10);
         EXPECT_EQ(Find<TpgwBand>(p, "Data")->Top(), 100);
         auto* memo = Find<TpgwMemoView>(p, "Memo");
         EXPECT_EQ(memo->Parent(), Find<TpgwBand>(p, "Data"));
         EXPECT_DOUBLE_EQ(memo->Top(), 20);
     }},
    {"a view 0.0001 above a band's top is in it, 0.0001 below its bottom is not",
     [](TpgwReportPage* p, TBandStackingSettings& s, bool&) {
         s.FreeBands = true;
         auto* data = Make<TpgwMasterData>(p, "Data", 100, 50);
         Make<TpgwMemoView>(p, "Above", data->Top() - 0.0001, 10);
         Make<TpgwMemoView>(p, "Below", data->Top() + data->Height() + 0.0001, 10);
         Make<TpgwMemoView>(p, "Inside", data->Top() + data->Height(), 10);
     },
     [](TpgwReportPage* p, const TpgwObjectList&) {
         auto* data = Find<TpgwBand>(p, "Data");
         EXPECT_EQ(Find<TpgwComponent>(p, "Above")->Parent(), data);
         EXPECT_EQ(Find<TpgwComponent>(p, "Inside")->Parent(), data);
         EXPECT_EQ(Find<TpgwComponent>(p, "Below")->Parent(), p);
     }},
    {"without capturing, band objects stay on the page where they were",
     [](TpgwReportPage* p, TBandStackingSettings& s, bool& capture) {
         capture = false;
         s.FreeBands = true;
         auto* data = Make<TpgwMasterData>(p, "Data", 100, 50);
         auto* memo = Make<TpgwMemoView>(data, "Memo", 5, 10);
         memo->SetParent(data);
         memo->SetTop(5);
     },
     [](TpgwReportPage* p, const TpgwObjectList&) {
         auto* memo = Find<TpgwComponent>(p, "Memo");
         EXPECT_EQ(memo->Parent(), p);
         EXPECT_DOUBLE_EQ(memo->Top(), 105);
         EXPECT_TRUE(Find<TpgwBand>(p, "Data")->Objects().empty());
     }},
    {"a locked view is still moved with its band and stays locked",
     [](TpgwReportPage* p, TBandStackingSettings&, bool&) {
         auto* data = Make<TpgwMasterData>(p, "Data", 300, 50);
         auto* memo = Make<TpgwMemoView>(data, "Memo", 5, 10);
         memo->SetParent(data);
         memo->SetDesignTimeObject(true);
         memo->SetRestrictions(1 << rfDontMove);
     },
     [](TpgwReportPage* p, const TpgwObjectList&) {
         auto* memo = Find<TpgwComponent>(p, "Memo");
         EXPECT_EQ(memo->Parent(), Find<TpgwBand>(p, "Data"));
         EXPECT_DOUBLE_EQ(memo->Top(), 5);
         EXPECT_EQ(memo->Restrictions(), 1 << rfDontMove);
     }},
    {"vertical bands are neither moved nor emptied",
     [](TpgwReportPage* p, TBandStackingSettings&, bool&) {
         Make<TpgwMasterData>(p, "Data", 300, 50);
         auto* vertical = Make<TpgwMasterData>(p, "Vertical", 7, 900);
         vertical->SetVertical(true);
         vertical->SetLeft(50);
         auto* memo = Make<TpgwMemoView>(vertical, "Memo", 800, 10);
         memo->SetParent(vertical);
         memo->SetTop(800);
     },
     [](TpgwReportPage* p, const TpgwObjectList& list) {
         auto* vertical = Find<TpgwBand>(p, "Vertical");
         EXPECT_EQ(vertical->Top(), 7);
         EXPECT_EQ(vertical->Left(), 50);
         EXPECT_EQ(vertical->Parent(), p);
         EXPECT_EQ(Find<TpgwComponent>(p, "Memo")->Parent(), vertical);
         EXPECT_DOUBLE_EQ(Find<TpgwBand>(p, "Data")->Top(), 18.89765);
         EXPECT_EQ(Names(list), (std::vector<std::string>{"Data", "Vertical", "Page1", "Memo"}));
     }},
    {"a child band on another page, a page without bands and an empty list pass quietly",
     [](TpgwReportPage* p, TBandStackingSettings&, bool&) {
         auto* other = new TpgwReportPage(p->Owner());
         other->SetName("Page2");
         auto* data = Make<TpgwMasterData>(p, "Data", 300, 50);
         data->SetChild(Make<TpgwChild>(other, "Elsewhere", 40, 10));
         auto* bandless = new TpgwReportPage(p->Owner());
         bandless->SetName("Page3");
         Make<TpgwMemoView>(bandless, "Lonely", 5, 5);
     },
     [](TpgwReportPage* p, const TpgwObjectList&) {
         EXPECT_DOUBLE_EQ(Find<TpgwBand>(p, "Data")->Top(), 18.89765);
         TpgwComponent* report = p->Parent();
         EXPECT_EQ(Find<TpgwBand>(report, "Elsewhere")->Top(), 40);
         TpgwObjectList bandless = ObjectsOf(Find<TpgwComponent>(report, "Page3"));
         StackBandsOn(bandless, {}, true);
         EXPECT_EQ(Names(bandless), (std::vector<std::string>{"Page3", "Lonely"}));
         EXPECT_EQ(Find<TpgwComponent>(report, "Lonely")->Top(), 5);
         TpgwObjectList empty;
         StackBandsOn(empty, {}, true);
         EXPECT_TRUE(empty.empty());
     }},
};

TEST_F(BandStacking, EdgeCases) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        TpgwReport caseReport{nullptr};
        auto* casePage = new TpgwReportPage(&caseReport);
        casePage->SetName("Page1");
        TBandStackingSettings caseSettings;
        bool capture = true;
        c.build(casePage, caseSettings, capture);
        TpgwObjectList list = ObjectsOf(casePage);
        StackBandsOn(list, caseSettings, capture);
        c.check(casePage, list);
    }
}

// Dialog controls for the nesting test: a button and a group box.
class TStackButton : public TpgwDialogControl {
    LUMETRA_CLASS(TStackButton, TpgwDialogControl)
public:
    explicit TStackButton(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TButton>(nullptr));
    }
};

class TStackGroupBox : public TpgwDialogControl {
    LUMETRA_CLASS(TStackGroupBox, TpgwDialogControl)
public:
    explicit TStackGroupBox(TComponent* owner) : TpgwDialogControl(owner) {
        AttachControl(std::make_unique<TGroupBox>(nullptr));
    }
};

TEST_F(BandStacking, ControlDroppedOnContainerNestsAndReturnsWhenMovedOut) {
    Application();
    auto* dialog = new TpgwDialogPage(&report);
    dialog->SetName("Dialog1");
    auto* box = new TStackGroupBox(dialog);
    box->SetName("Box");
    box->SetBounds(10, 10, 200, 100);
    auto* edge = new TStackButton(dialog);
    edge->SetName("Edge");
    edge->SetBounds(210, 50, 40, 20); // the box's right edge is outside it
    auto* button = new TStackButton(dialog);
    button->SetName("Button");
    button->SetBounds(10, 30, 75, 25); // the box's left edge is inside it

    // The design surface lies over the dialog's window, in front of its controls.
    TPanel surface(nullptr);
    surface.SetParent(dialog->DialogWindow());

    TBandStackingSettings dialogSettings;
    dialogSettings.Page = dialog;
    dialogSettings.GridKind = gtDialog;
    dialogSettings.Surface = &surface;
    TpgwObjectList list = ObjectsOf(dialog);
    StackBandsOn(list, dialogSettings, true);
    EXPECT_EQ(button->Parent(), box);
    EXPECT_EQ(button->Left(), 0);
    EXPECT_EQ(button->Top(), 20);
    EXPECT_EQ(button->Control()->Parent(), box->Control());
    EXPECT_EQ(edge->Parent(), dialog);

    button->SetLeft(250); // dragged out: 260 on the dialog
    StackBandsOn(list, dialogSettings, true);
    EXPECT_EQ(button->Parent(), dialog);
    EXPECT_EQ(button->Left(), 260);
    EXPECT_EQ(button->Top(), 30);
    ASSERT_EQ(button->Control()->Parent(), dialog->DialogWindow());
    // Stacking order of the window's widgets: later lies on top.
    QWidget* surfaceWidget = surface.Widget();
    QWidget* buttonWidget = button->Control()->Widget();
    ASSERT_TRUE(surfaceWidget && buttonWidget);
    ASSERT_EQ(surfaceWidget->parentWidget(), buttonWidget->parentWidget());
    const QObjectList& stack = surfaceWidget->parentWidget()->children();
    EXPECT_GT(stack.indexOf(surfaceWidget), stack.indexOf(buttonWidget))
        << "the surface stays above the control that returned to the dialog";
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Dialog1", "Box", "Edge", "Button"}));
}

} // namespace
