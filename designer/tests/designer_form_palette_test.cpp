// The designer window's object palette on a real report, offscreen: the entries per page kind,
// insertion of drawn objects, lines, subreports, bands and child bands, and undo of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/dialog_page.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/picture_view.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/view.h"

namespace {

class TPaletteTestControl : public TpgwDialogControl {
    LUMETRA_CLASS(TPaletteTestControl, TpgwDialogControl)
public:
    explicit TPaletteTestControl(TComponent* owner) : TpgwDialogControl(owner) {}
};

// A class the palette cannot create.
class TAbstractPaletteView : public TpgwView {
    LUMETRA_CLASS(TAbstractPaletteView, TpgwView)
public:
    explicit TAbstractPaletteView(TComponent* owner) : TpgwView(owner) {}
    virtual void Nothing() = 0;
};

// A view that takes what is drawn inside it, as a cross-tab takes its cells.
class TTakingView : public TpgwView {
    LUMETRA_CLASS(TTakingView, TpgwView)
public:
    explicit TTakingView(TComponent* owner) : TpgwView(owner) {
        SetObjectTraits(ObjectTraits() | TpgwObjectTraits::HoldsObjects);
    }
    bool AcceptObject(TpgwComponent* object) override {
        object->SetParent(this);
        return true;
    }
};

int RegistryIndex(const TClassInfo* cls, int subKind = 0, const std::string& category = {}) {
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    for (int i = 0; i < objects.Count(); ++i) {
        const TpgwObjectItem& item = objects.Items(i);
        if (item.ObjectClass == cls && (cls ? item.SubKind == subKind : item.Category == category))
            return i;
    }
    return -1;
}

template <class T> std::vector<T*> ChildrenOf(TpgwComponent* parent) {
    std::vector<T*> found;
    for (TpgwComponent* c : parent->AllObjects())
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
}

class DesignerPalette : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        GetRegisteredObjects().RegisterObject(TPaletteTestControl::StaticClass());
    }

public:
    // Data, Page1 (a master data band), Dialog1; with dots a dot-matrix page too.
    void Build(bool dots = false) {
        Named<TpgwDataPage>(&report, "Data");
        page1 = Named<TpgwReportPage>(&report, "Page1");
        // As wide as the A4 page, where the surface's band stacking puts it anyway.
        band = Named<TpgwMasterData>(page1, "MasterData1", 0, 20, 793.7013, 80);
        Named<TpgwDialogPage>(&report, "Dialog1");
        if (dots) Named<TpgwDMPPage>(&report, "Dots");
    }
    void Open() { OpenWindow(); }
    TToolButton* Button(int registryIndex) const {
        for (TToolButton* b : form->PaletteButtons())
            if (b->Tag() == registryIndex) return b;
        return nullptr;
    }
    TToolButton* Button(const TClassInfo& cls, int subKind = 0) const {
        return Button(RegistryIndex(&cls, subKind));
    }
    // Arms the tool of an entry as its button (or its category menu item) does.
    void Arm(const TClassInfo& cls, int subKind = 0) {
        const int index = RegistryIndex(&cls, subKind);
        ASSERT_GE(index, 0);
        TComponent sender(nullptr);
        sender.SetTag(index);
        form->ObjectsButtonClick(&sender);
    }
    void Undo() { form->UndoCmdExecute(); }
    void Redo() { form->RedoCmdExecute(); }

    TpgwReportPage* page1 = nullptr;
    TpgwBand* band = nullptr;
};

// ---- registration and the palette --------------------------------------------------------------

TEST_F(DesignerPalette,
       StandardEntriesAreRegisteredInOrderAndThePaletteListsToolsClassesThenCategories) {
    const TClassInfo* line = &TpgwLineView::StaticClass();
    const TClassInfo* shape = &TpgwShapeView::StaticClass();
    const std::vector<int> order = {RegistryIndex(&TpgwMemoView::StaticClass()),
                                    RegistryIndex(&TpgwPictureView::StaticClass()),
                                    RegistryIndex(&TpgwSubreport::StaticClass()),
                                    RegistryIndex(&TpgwSysMemoView::StaticClass()),
                                    RegistryIndex(nullptr, 0, "Draw"),
                                    RegistryIndex(nullptr, 0, "Other"),
                                    RegistryIndex(line, 0),
                                    RegistryIndex(line, 1),
                                    RegistryIndex(line, 2),
                                    RegistryIndex(line, 3),
                                    RegistryIndex(line, 4),
                                    RegistryIndex(shape, 0),
                                    RegistryIndex(shape, 1),
                                    RegistryIndex(shape, 2),
                                    RegistryIndex(shape, 3),
                                    RegistryIndex(shape, 4)};
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(order[i], 0);
        if (i > 0) EXPECT_GT(order[i], order[i - 1]);
    }
    const TpgwObjectItem& memo = GetRegisteredObjects().Items(order[0]);
    EXPECT_EQ(memo.PageKinds, pkDataPage | pkReportPage);
    EXPECT_EQ(memo.ImageIndex, 2);
    const TpgwObjectItem& diamond = GetRegisteredObjects().Items(order.back());
    EXPECT_EQ(diamond.Category, "Draw");
    EXPECT_EQ(diamond.HintKey, "obDiamond");
    EXPECT_EQ(diamond.PageKinds, pkReportPage);

    Build();
    Open();
    const std::vector<TToolButton*>& buttons = form->PaletteButtons();
    ASSERT_GE(buttons.size(), 8u);
    EXPECT_EQ(buttons[0], form->SelectToolB);
    EXPECT_EQ(buttons[1], form->HandToolB);
    EXPECT_EQ(buttons[5], form->ObjectBandB);
    EXPECT_EQ(buttons[0]->Hint(), Res("2372"));
    EXPECT_EQ(buttons[6], Button(TpgwMemoView::StaticClass()));
    EXPECT_EQ(buttons[6]->Hint(), TpgwMemoView(nullptr).ClassDescription());
    // Classes of a category have no button of their own; the category has one (the Other
    // category names no class and has none).
    EXPECT_EQ(Button(*line), nullptr);
    TToolButton* draw = Button(order[4]);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->Hint(), Res("obCatDraw"));
    EXPECT_EQ(Button(order[5]), nullptr);
    int lastClass = -1, firstCategory = static_cast<int>(buttons.size());
    for (int i = 6; i < static_cast<int>(buttons.size()); ++i) {
        if (GetRegisteredObjects().Items(buttons[i]->Tag()).ObjectClass)
            lastClass = i;
        else
            firstCategory = std::min(firstCategory, i);
    }
    EXPECT_LT(lastClass, firstCategory);
}

TEST_F(DesignerPalette, ThePaletteShowsWhatThePageKindTakes) {
    Build(true);
    Open();
    TToolButton* memo = Button(TpgwMemoView::StaticClass());
    TToolButton* picture = Button(TpgwPictureView::StaticClass());
    TToolButton* subreport = Button(TpgwSubreport::StaticClass());
    TToolButton* draw = Button(RegistryIndex(nullptr, 0, "Draw"));
    TToolButton* dmpMemo = Button(TpgwDMPMemoView::StaticClass());
    TToolButton* control = Button(TPaletteTestControl::StaticClass());
    ASSERT_TRUE(memo && picture && subreport && draw && dmpMemo && control);
    struct Case {
        const char* what;
        int tab;
        bool hand, band, memo, picture, subreport, draw, dmpMemo, control;
    };
    const Case cases[] = {
        {"data page", 0, false, false, true, false, false, true, false, false},
        {"report page", 1, true, true, true, true, true, true, false, false},
        {"dialog page", 2, false, false, false, false, false, false, false, true},
        {"dot-matrix page", 3, true, true, false, false, true, false, true, false},
        {"code page", -1, false, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->HandToolB->SetDown(true);
        form->RebuildPageTabs(c.tab);
        EXPECT_TRUE(form->SelectToolB->Visible());
        EXPECT_TRUE(form->SelectToolB->Down());
        EXPECT_EQ(form->Workspace->ActiveTool(), toolSelect);
        EXPECT_EQ(form->HandToolB->Visible(), c.hand);
        EXPECT_EQ(form->ObjectBandB->Visible(), c.band);
        EXPECT_EQ(memo->Visible(), c.memo);
        EXPECT_EQ(picture->Visible(), c.picture);
        EXPECT_EQ(subreport->Visible(), c.subreport);
        EXPECT_EQ(draw->Visible(), c.draw);
        EXPECT_EQ(dmpMemo->Visible(), c.dmpMemo);
        EXPECT_EQ(control->Visible(), c.control);
    }
}

TEST_F(DesignerPalette, ToolButtonsSetTheSurfaceToolAndACategoryOffersItsClasses) {
    Build();
    Open();
    const std::pair<TToolButton*, TpgwSurfaceTool> tools[] = {
        {form->HandToolB, toolHand},     {form->ZoomToolB, toolZoom},
        {form->TextToolB, toolText},     {form->FormatToolB, toolFormat},
        {form->SelectToolB, toolSelect},
    };
    TToolButton* memo = Button(TpgwMemoView::StaticClass());
    for (auto [button, tool] : tools) {
        memo->Click();
        ASSERT_TRUE(memo->Down());
        button->Click();
        EXPECT_EQ(form->Workspace->ActiveTool(), tool);
        EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, nullptr);
        EXPECT_FALSE(memo->Down());
    }
    // The band button splits the bar's groups; a class picked after a tool still raises it.
    form->FormatToolB->Click();
    memo->Click();
    EXPECT_FALSE(form->FormatToolB->Down());
    EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, &TpgwMemoView::StaticClass());

    // The Draw category: its five lines and five shapes, captions from their hint texts; an
    // item arms its class with its kind.
    TToolButton* draw = Button(RegistryIndex(nullptr, 0, "Draw"));
    form->ObjectsButtonClick(draw);
    TMenuItem* items = form->ObjectsPopup->Items();
    ASSERT_EQ(items->Count(), 10);
    EXPECT_EQ(items->Items(5)->Caption(), Res("obRect"));
    // With their palette images: the line's and the rectangle's.
    ASSERT_EQ(form->ObjectsPopup->Images(), &GetDesignerObjectImages());
    for (int i : {0, 5}) {
        const int image = items->Items(i)->ImageIndex();
        EXPECT_TRUE(image >= 0 && image < GetDesignerObjectImages().Count()) << i;
    }
    items->Items(2)->Click();
    EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, &TpgwLineView::StaticClass());
    EXPECT_EQ(form->Workspace->InsertInfo.Flags, 2);

    // A class without a size of its own takes the default size of the units.
    form->SetUnits(2);
    Arm(TpgwMemoView::StaticClass());
    EXPECT_EQ(form->Workspace->InsertInfo.DefaultWidth, 80);
    EXPECT_EQ(form->Workspace->InsertInfo.DefaultHeight, 16);
}

TEST_F(DesignerPalette, TheLeftBarShowsEveryButtonInAColumnAndAClickArmsItsTool) {
    Build();
    Open();
    TToolBar* bar = form->ObjectsTB1;
    const TRect client = bar->ClientRect();
    const std::pair<TToolButton*, TpgwSurfaceTool> tools[] = {
        {form->SelectToolB, toolSelect}, {form->HandToolB, toolHand},
        {form->ZoomToolB, toolZoom},     {form->TextToolB, toolText},
        {form->FormatToolB, toolFormat},
    };
    const TpgwObjectCollection& objects = GetRegisteredObjects();
    int armed = 0;
    for (TToolButton* b : form->PaletteButtons()) {
        if (!b->Visible()) continue;
        SCOPED_TRACE(b->Hint());
        const TRect r = b->BoundsRect();
        EXPECT_TRUE(r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right &&
                    r.Bottom <= client.Bottom);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        EXPECT_EQ(bar->ButtonAtPos(x, y), b);
        // Category and band buttons open a menu, which would swallow the next click.
        const TClassInfo* cls = b->Tag() >= 0 && b->Tag() < objects.Count()
                                    ? objects.Items(b->Tag()).ObjectClass
                                    : nullptr;
        const auto tool = std::find_if(std::begin(tools), std::end(tools),
                                       [b](const auto& t) { return t.first == b; });
        if (!cls && tool == std::end(tools)) continue;
        MouseClick(*bar, x, y);
        ++armed;
        EXPECT_TRUE(b->Down());
        EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, cls);
        if (tool != std::end(tools)) EXPECT_EQ(form->Workspace->ActiveTool(), tool->second);
    }
    EXPECT_GE(armed, 8); // five tools, memo, picture, subreport
}

TEST_F(DesignerPalette, AClassThatCannotBeCreatedGetsAButtonThatArmsNothing) {
    GetRegisteredObjects().RegisterObject(TAbstractPaletteView::StaticClass());
    Build();
    Open();
    TToolButton* button = Button(TAbstractPaletteView::StaticClass());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Hint(), "TAbstractPaletteView");
    button->Click();
    EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, nullptr);
    GetRegisteredObjects().Unregister(TAbstractPaletteView::StaticClass());
}

TEST_F(DesignerPalette, AnEntrysOwnBitmapJoinsTheSharedImagesOnce) {
    TBitmap picture(16, 16);
    GetRegisteredObjects().RegisterObject(TTakingView::StaticClass(), &picture);
    Build();
    Open();
    TToolButton* button = Button(TTakingView::StaticClass());
    ASSERT_NE(button, nullptr);
    const int count = GetDesignerObjectImages().Count();
    EXPECT_EQ(button->ImageIndex(), count - 1);
    // A second window builds its palette again.
    form->CreateObjectButtons();
    EXPECT_EQ(GetDesignerObjectImages().Count(), count);
    EXPECT_EQ(Button(TTakingView::StaticClass())->ImageIndex(), count - 1);
    GetRegisteredObjects().Unregister(TTakingView::StaticClass());
}

TEST_F(DesignerPalette, DefaultSizesFollowTheUnits) {
    Build();
    Open();
    struct Case {
        int units;
        double width, height, band;
    };
    const Case cases[] = {
        {0, 2.5 * pg1cm, 0.5 * pg1cm, 6 * pg01cm},
        {1, pg1in, 0.2 * pg1in, 3 * pg01in},
        {2, 80, 16, 20},
        {3, 10 * pg1CharX, pg1CharY, pg1CharY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        form->SetUnits(c.units);
        EXPECT_DOUBLE_EQ(form->DefaultObjectSize().Width, c.width);
        EXPECT_DOUBLE_EQ(form->DefaultObjectSize().Height, c.height);
        EXPECT_DOUBLE_EQ(form->DefaultBandHeight(), c.band);
    }
}

// ---- insertion ---------------------------------------------------------------------------------

TEST_F(DesignerPalette, DrawnInsertionsCreateWhatTheyShouldAndLeaveTheRightTool) {
    struct Case {
        const char* what;
        std::function<void(DesignerPalette&)> setup;
        const TClassInfo* cls;
        int subKind;
        double top, width, height;
        bool created, armed, selectDown;
    };
    const Case cases[] = {
        {"memo", nullptr, &TpgwMemoView::StaticClass(), 0, 200, 90, 20, true, false, true},
        {"0 x 0 inserts nothing, the tool stays armed", nullptr, &TpgwMemoView::StaticClass(), 0,
         200, 0, 0, false, true, false},
        {"a line leaves the line tool armed", nullptr, &TpgwLineView::StaticClass(), 0, 200, 100, 0,
         true, true, false},
        {"the text tool stays down", [](DesignerPalette& t) { t.form->TextToolB->SetDown(true); },
         &TpgwMemoView::StaticClass(), 0, 200, 90, 20, true, false, false},
        {"above the page", nullptr, &TpgwMemoView::StaticClass(), 0, -5, 90, 20, false, false,
         true},
        {"insertion restricted",
         [](DesignerPalette& t) {
             t.component->SetRestrictions(RestrictionBit(drDontInsertObject));
         },
         &TpgwMemoView::StaticClass(), 0, 200, 90, 20, false, false, true},
        {"no subreport where pages may not be created",
         [](DesignerPalette& t) { t.component->SetRestrictions(RestrictionBit(drDontCreatePage)); },
         &TpgwSubreport::StaticClass(), 0, 200, 90, 20, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.Clear();
        Build();
        component = new TpgwDesigner(nullptr);
        Open();
        if (c.setup) c.setup(*this);
        const std::string before = SavedXML(report);
        const std::size_t objects = page1->AllObjects().size();
        Arm(*c.cls, c.subKind);
        Draw(10, c.top, c.width, c.height);
        EXPECT_EQ(page1->AllObjects().size(), objects + (c.created ? 1 : 0));
        EXPECT_EQ(form->Workspace->InsertInfo.ObjectClass, c.armed ? c.cls : nullptr);
        if (c.selectDown) EXPECT_TRUE(form->SelectToolB->Down());
        if (c.created) {
            TpgwComponent* made = form->Selection().front();
            EXPECT_EQ(&made->ClassType(), c.cls);
            EXPECT_EQ(made->Top(), c.top);
            EXPECT_FALSE(made->Name().empty());
            EXPECT_NE(SavedXML(report), before);
            Undo();
            EXPECT_EQ(SavedXML(report), before);
        } else {
            EXPECT_EQ(SavedXML(report), before);
        }
        delete form;
        form = nullptr;
        delete component;
        component = nullptr;
    }
}

TEST_F(DesignerPalette, ASubreportGetsTheNewPageOrIsTakenBack) {
    Build();
    Open();
    const int pages = report.PageListCount();
    // Without a page from the New Page command there is nothing to link to.
    form->NewPageCmd->OnExecute = [](TObject*) {};
    Arm(TpgwSubreport::StaticClass());
    Draw(10, 200, 90, 20);
    EXPECT_TRUE(ChildrenOf<TpgwSubreport>(page1).empty());
    EXPECT_EQ(report.PageListCount(), pages);

    form->NewPageCmd->OnExecute = [this](TObject*) {
        auto* page = new TpgwReportPage(&report);
        page->MakeUniqueName();
        form->NotifyChanged(true);
    };
    const std::string before = SavedXML(report);
    Arm(TpgwSubreport::StaticClass());
    Draw(10, 200, 90, 20);
    const std::vector<TpgwSubreport*> made = ChildrenOf<TpgwSubreport>(page1);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(report.PageListCount(), pages + 1);
    EXPECT_EQ(made[0]->Page(), report.PageAt(pages));
    EXPECT_EQ(form->Page(), report.PageAt(pages));
    const std::string linked = SavedXML(report);

    // The link is in the record: a later change undone keeps it.
    form->RebuildPageTabs(1);
    band->SetHeight(120);
    form->NotifyChanged(true);
    Undo();
    EXPECT_EQ(SavedXML(report), linked);
    // Subreport and page are one step: one undo takes both, leaving no page that nothing prints.
    Undo();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(report.PageListCount(), pages);
    Redo();
    EXPECT_EQ(SavedXML(report), linked);
}

TEST_F(DesignerPalette, InsertingASubreportIsOneStepToUndo) {
    // The real New Page command, drawn on the first page and again on the subreport's own page.
    Build();
    Open();
    const int pages = report.PageListCount();
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    Arm(TpgwSubreport::StaticClass());
    Draw(10, 200, 90, 20);
    ASSERT_EQ(ChildrenOf<TpgwSubreport>(page1).size(), 1u);
    ASSERT_EQ(report.PageListCount(), pages + 1);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    const std::string one = SavedXML(report);

    // Now on the subreport's page: a subreport inside it.
    Arm(TpgwSubreport::StaticClass());
    Draw(10, 20, 90, 20);
    ASSERT_EQ(report.PageListCount(), pages + 2);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 2);

    Undo();
    EXPECT_EQ(SavedXML(report), one);
    Undo();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(report.PageListCount(), pages);
    Redo();
    Redo();
    EXPECT_EQ(report.PageListCount(), pages + 2);
}

TEST_F(DesignerPalette, LineAndShapeEntriesMakeTheirKinds) {
    Build();
    Open();
    Arm(TpgwLineView::StaticClass(), 4);
    Draw(10, 200, 100, 30);
    auto* line = dynamic_cast<TpgwLineView*>(form->Selection().front());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Diagonal());
    EXPECT_TRUE(line->ArrowStart());
    EXPECT_TRUE(line->ArrowEnd());
    Arm(TpgwShapeView::StaticClass(), 2);
    Draw(10, 300, 100, 30);
    auto* shape = dynamic_cast<TpgwShapeView*>(form->Selection().front());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Shape(), 2);
}

TEST_F(DesignerPalette, AContainerTakesWhatIsDrawnInsideItAndTheHostHearsOfIt) {
    Build();
    auto* taker = Named<TTakingView>(page1, "Taker1", 0, 300, 400, 200);
    // Would take it, but is no container: never asked.
    auto* plain = Named<TTakingView>(page1, "Plain1", 0, 600, 400, 100);
    plain->SetObjectTraits(TpgwObjectTraits::ShownInPreview);
    component = new TpgwDesigner(nullptr);
    std::vector<TObject*> heard;
    component->OnInsertObject = [&heard](TObject* o) { heard.push_back(o); };
    Open();
    Arm(TpgwMemoView::StaticClass());
    Draw(10, 310, 90, 20);
    TpgwComponent* inside = form->Selection().front();
    EXPECT_EQ(inside->Parent(), taker);
    EXPECT_EQ(std::count(form->PageObjects().begin(), form->PageObjects().end(), inside), 0);
    Arm(TpgwMemoView::StaticClass());
    Draw(10, 520, 90, 20);
    TpgwComponent* outside = form->Selection().front();
    EXPECT_EQ(outside->Parent(), page1);
    EXPECT_EQ(std::count(form->PageObjects().begin(), form->PageObjects().end(), outside), 1);
    Arm(TpgwMemoView::StaticClass());
    Draw(10, 620, 90, 20);
    TpgwComponent* overPlain = form->Selection().front();
    EXPECT_EQ(overPlain->Parent(), page1);
    EXPECT_EQ(std::count(form->PageObjects().begin(), form->PageObjects().end(), overPlain), 1);
    EXPECT_EQ(heard, (std::vector<TObject*>{inside, outside, overPlain}));
}

TEST_F(DesignerPalette, AMemoOnTheDataPageIsNotWysiwyg) {
    Build();
    Open();
    form->RebuildPageTabs(0);
    Arm(TpgwMemoView::StaticClass());
    Draw(10, 10, 90, 20);
    auto* memo = dynamic_cast<TpgwMemoView*>(form->Selection().front());
    ASSERT_NE(memo, nullptr);
    EXPECT_FALSE(memo->Wysiwyg());
}

// ---- bands -------------------------------------------------------------------------------------

TEST_F(DesignerPalette, OnceOnlyBandsAreDisabledWhenThePageHasOne) {
    Build();
    Open();
    form->BandsPopupPopup();
    EXPECT_TRUE(BandItem(2)->Enabled());
    BandItem(2)->Click();
    form->BandsPopupPopup();
    EXPECT_FALSE(BandItem(2)->Enabled()) << "a second page header";
    EXPECT_TRUE(BandItem(3)->Enabled());
    EXPECT_TRUE(BandItem(6)->Enabled()) << "a second master data band";
    BandItem(6)->Click();
    EXPECT_EQ(ChildrenOf<TpgwMasterData>(page1).size(), 2u);
}

TEST_F(DesignerPalette, BandsArePlacedByTheirKindAndTheUnits) {
    Build();
    Open();
    form->SetUnits(2);
    BandItem(106)->Click();
    auto* vertical = dynamic_cast<TpgwMasterData*>(form->Selection().front());
    ASSERT_NE(vertical, nullptr);
    EXPECT_NE(vertical, band);
    EXPECT_TRUE(vertical->Vertical());
    EXPECT_EQ(vertical->Left(), 20);
    EXPECT_EQ(vertical->Width(), 20);

    // Stacked bands: a new one goes to the end of the page.
    BandItem(5)->Click();
    TpgwComponent* footer = form->Selection().front();
    EXPECT_GE(footer->Top(), band->Top() + band->Height());
    EXPECT_LT(footer->Top(), 1000);
    EXPECT_EQ(footer->Height(), 20);
    EXPECT_TRUE(form->SelectToolB->Down());

    // Free bands: below the lowest one, past a caption and 4, on the grid.
    form->Workspace->FreeBands = true;
    form->Workspace->GridStepY = 8;
    const double bottom = footer->Top() + footer->Height();
    const double expected =
        static_cast<double>(Round((bottom + form->Workspace->BandCaptionHeight() + 4) / 8)) * 8;
    EXPECT_EQ(form->NextBandTop(), expected);
    BandItem(4)->Click();
    EXPECT_EQ(form->Selection().front()->Top(), expected);
}

TEST_F(DesignerPalette, AddChildBandSplicesTheChildInBelowTheBandInOneStep) {
    Build();
    auto* old = Named<TpgwChild>(page1, "Child1", 0, 120, 793.7013, 30);
    band->SetChild(old);
    Open();
    const std::string before = SavedXML(report);
    form->SetSelection({band});
    form->AddChildMI->Click();
    TpgwChild* fresh = band->Child();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->Child(), old);
    EXPECT_EQ(form->Selection(), (TpgwObjectList{fresh}));
    const std::string after = SavedXML(report);
    Undo();
    EXPECT_EQ(SavedXML(report), before);
    Redo();
    EXPECT_EQ(SavedXML(report), after);
}

// ---- the scenario with the mouse ---------------------------------------------------------------

TEST_F(DesignerPalette, MemoLinesBandsAndChildInsertedWithTheMouseUndoAndRedo) {
    Build();
    Open();
    TDesignerWorkspace& ws = *form->Workspace;
    std::vector<std::string> states{SavedXML(report)};
    auto drag = [&ws](int x1, int y1, int x2, int y2) {
        MouseMoveTo(ws, x1, y1, 0);
        MousePress(ws, x1, y1);
        MouseMoveTo(ws, (x1 + x2) / 2, (y1 + y2) / 2);
        MouseMoveTo(ws, x2, y2);
        MouseRelease(ws, x2, y2);
    };

    // A memo dragged out inside the master data band lands in the band.
    Button(TpgwMemoView::StaticClass())->Click();
    const int bandTop = static_cast<int>(band->AbsTop());
    drag(100, bandTop + 30, 220, bandTop + 55);
    ASSERT_EQ(ChildrenOf<TpgwMemoView>(page1).size(), 1u);
    TpgwMemoView* memo = ChildrenOf<TpgwMemoView>(page1).front();
    EXPECT_EQ(memo->Parent(), band);
    EXPECT_GT(memo->Width(), 100);
    EXPECT_EQ(ws.InsertInfo.ObjectClass, nullptr);
    states.push_back(SavedXML(report));

    // Two lines with the armed line tool, below the band.
    form->ObjectsButtonClick(Button(RegistryIndex(nullptr, 0, "Draw")));
    form->ObjectsPopup->Items()->Items(0)->Click();
    drag(50, 400, 250, 400);
    states.push_back(SavedXML(report));
    EXPECT_EQ(ws.InsertInfo.ObjectClass, &TpgwLineView::StaticClass());
    drag(50, 450, 250, 450);
    states.push_back(SavedXML(report));
    EXPECT_EQ(ChildrenOf<TpgwLineView>(page1).size(), 2u);
    form->SelectToolB->Click();

    // A master data band from the band menu, a child band from the context menu.
    BandItem(6)->Click();
    ASSERT_EQ(ChildrenOf<TpgwMasterData>(page1).size(), 2u);
    auto* second = dynamic_cast<TpgwMasterData*>(form->Selection().front());
    ASSERT_NE(second, nullptr);
    states.push_back(SavedXML(report));
    form->AddChildMI->Click();
    ASSERT_NE(second->Child(), nullptr);
    states.push_back(SavedXML(report));

    for (std::size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        Undo();
        EXPECT_EQ(SavedXML(report), states[i - 1]);
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        Redo();
        EXPECT_EQ(SavedXML(report), states[i]);
    }
}

} // namespace
