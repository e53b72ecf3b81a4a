// Docking in the control library: the panel's dock manager with its grabbers, windows docked
// into the page control as pages, and the splitter panes' dock events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/lx_page_control.h"
#include "controls/lx_panel.h"
#include "controls/lx_panel_dock_manager.h"
#include "controls/lx_splitter.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/docking.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

struct DockForm {
    DockForm() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(50, 50, 600, 400);
        for (const char* name : {"inspector", "tree"}) {
            auto* p = new TPanel(form.get());
            p->SetName(name);
            p->SetCaption(name);
            p->SetParent(form.get());
            p->SetBounds(300, 200, 120, 80);
            p->SetDragKind(dkDock);
            clients.push_back(p);
        }
        form->Show();
    }
    ~DockForm() {
        form.reset();
        Application()->ProcessMessages();
    }
    std::unique_ptr<TForm> form;
    std::vector<TPanel*> clients;
};

TLxPanel* dockPanel(TForm& form, TAlign align) {
    auto* p = new TLxPanel(&form);
    p->SetParent(&form);
    p->SetAlign(align);
    p->SetBounds(0, 0, 200, 120);
    p->SetDockSite(true);
    p->SetUseDockManager(true);
    return p;
}

TEST(LxPanelDockManagerTest, GrabbersAboveClientsOrAtTheirLeftByThePanelsAlignment) {
    DockForm f;
    TLxPanel* left = dockPanel(*f.form, alLeft);
    auto* m = dynamic_cast<TLxPanelDockManager*>(left->DockManager());
    ASSERT_NE(m, nullptr);
    // A dock site's client area is the whole panel; its clients sit inside the raised border.
    EXPECT_EQ(left->ClientRect(), (TRect{0, 0, 200, left->Height()}));
    const TRect a = left->AlignRect();
    EXPECT_GT(a.Left, 0);
    f.clients[0]->ManualDock(left, nullptr, alTop);
    EXPECT_EQ(f.clients[0]->BoundsRect(), (TRect{a.Left, a.Top + 14, a.Right, a.Bottom}));
    EXPECT_EQ(m->GrabberRect(f.clients[0]), (TRect{a.Left, a.Top, a.Right, a.Top + 14}));
    EXPECT_EQ(m->CloseRect(f.clients[0]),
              (TRect{a.Right - 15, a.Top + 1, a.Right - 2, a.Top + 12}));

    TLxPanel* top = dockPanel(*f.form, alTop);
    f.clients[1]->ManualDock(top);
    EXPECT_EQ(f.clients[1]->Left(), top->AlignRect().Left + 14);
    auto* mt = static_cast<TLxPanelDockManager*>(top->DockManager());
    EXPECT_EQ(mt->CloseRect(f.clients[1]).Left, top->AlignRect().Left + 1);
}

TEST(LxPanelDockManagerTest, CloseGlyphHidesTheClientAndTheCaptionDragsIt) {
    DockForm f;
    TLxPanel* site = dockPanel(*f.form, alLeft);
    TPanel* c = f.clients[0];
    c->ManualDock(site);
    auto* m = static_cast<TLxPanelDockManager*>(site->DockManager());
    TLxDockGrabberPart part = dgpNone;
    EXPECT_EQ(m->GrabberAt(20, 5, part), c);
    EXPECT_EQ(part, dgpCaption);
    const TRect close = m->CloseRect(c);
    MouseClick(*site, close.Left + 4, close.Top + 4);
    EXPECT_FALSE(c->Visible());
    EXPECT_EQ(c->HostDockSite(), site);

    c->Show();
    // The caption starts a dock drag of the client; dropped away from any site it floats.
    MousePress(*site, 20, 5);
    EXPECT_TRUE(c->Dragging());
    MouseMoveTo(*c, 400, 10);
    MouseRelease(*c, 400, 10);
    EXPECT_TRUE(c->Floating());
    EXPECT_EQ(site->DockClientCount(), 0);
}

TEST(LxPageControlDockingTest, DockedWindowsBecomePagesAndADoubleClickFloatsThem) {
    DockForm f;
    auto* pc = new TLxPageControl(f.form.get());
    pc->SetParent(f.form.get());
    pc->SetBounds(10, 10, 300, 200);
    pc->SetDockSite(true);
    auto* tool = new TForm(f.form.get());
    tool->SetCaption("Tool window");
    tool->SetBounds(0, 0, 150, 100);
    tool->SetDragKind(dkDock);
    tool->Show();

    ASSERT_TRUE(f.clients[0]->ManualDock(pc));
    ASSERT_TRUE(tool->ManualDock(pc));
    ASSERT_EQ(pc->PageCount(), 2);
    TLxTabSheet* sheet = pc->Pages(1);
    EXPECT_EQ(sheet->Caption(), "Tool window");
    EXPECT_EQ(pc->Pages(0)->Caption(), ""); // only a form's caption is taken
    EXPECT_EQ(tool->Parent(), sheet);
    EXPECT_EQ(tool->Align(), alClient);
    EXPECT_EQ(pc->ActivePage(), sheet);
    EXPECT_EQ(pc->HostedControl(1), tool);

    // A docked window cannot dock into the same control again.
    TDragDockObject again(tool);
    bool accept = true;
    pc->DockOver(again, 5, 5, dsDragMove, accept);
    EXPECT_FALSE(accept);

    // The tab follows the window's caption, up to a line break.
    tool->SetCaption("Properties\r\nof the page");
    EXPECT_EQ(sheet->Caption(), "Properties");

    // Hiding the window hides its tab.
    f.clients[0]->Hide();
    EXPECT_FALSE(pc->Pages(0)->TabVisible());
    f.clients[0]->Show();

    pc->PrepareLayout();
    const TRect r1 = pc->GetTabRect(1);
    const TRect tab = Bounds((r1.Left + r1.Right) / 2 - 3, (r1.Top + r1.Bottom) / 2 - 3, 6, 6);
    // A press on the tab arms a drag of the window; the click's release disarms it.
    MousePress(*pc, tab.Left + 3, tab.Top + 3);
    EXPECT_EQ(DragSourceControl(), tool);
    MouseRelease(*pc, tab.Left + 3, tab.Top + 3);
    EXPECT_EQ(DragSourceControl(), nullptr);
    pc->MouseDown(mbLeft, ShiftBit(ssDouble), tab.Left + 3, tab.Top + 3);
    EXPECT_TRUE(tool->Floating());
    EXPECT_EQ(pc->PageCount(), 1);
    EXPECT_EQ(pc->ActivePage(), pc->Pages(0));

    pc->SetDblClickUndocks(false);
    pc->PrepareLayout();
    const TRect r0 = pc->GetTabRect(0);
    const TRect first = Bounds((r0.Left + r0.Right) / 2 - 3, (r0.Top + r0.Bottom) / 2 - 3, 6, 6);
    pc->MouseDown(mbLeft, ShiftBit(ssDouble), first.Left + 3, first.Top + 3);
    EXPECT_EQ(f.clients[0]->HostDockSite(), pc);
}

TEST(LxPageControlDockingTest, AWindowDestroyedInItsPageTakesThePageAlong) {
    DockForm f;
    auto* pc = new TLxPageControl(f.form.get());
    pc->SetParent(f.form.get());
    pc->SetDockSite(true);
    f.clients[0]->ManualDock(pc);
    ASSERT_EQ(pc->PageCount(), 1);
    delete f.clients[0];
    Application()->ProcessMessages();
    EXPECT_EQ(pc->PageCount(), 0);
    EXPECT_EQ(pc->DockClientCount(), 0);
}

TEST(LxSplitterDockingTest, PaneDockEventsReachTheSplittersWithItAsSender) {
    DockForm f;
    auto* sp = new TLxSplitter(f.form.get());
    sp->SetParent(f.form.get());
    sp->SetBounds(0, 0, 400, 300);
    sp->UpperLeft()->SetDockSite(true);
    sp->LowerRight()->SetDockSite(true);
    std::vector<std::string> log;
    auto who = [&](TObject* s) { return s == sp ? std::string("splitter") : std::string("other"); };
    sp->OnULGetSiteInfo = [&](TObject* s, TControl*, TRect&, TPoint, bool&) {
        log.push_back("UL info " + who(s));
    };
    sp->OnULDockOver = [&](TObject* s, TDragDockObject*, int, int, TDragState, bool&) {
        log.push_back("UL over " + who(s));
    };
    sp->OnULDockDrop = [&](TObject* s, TDragDockObject* d, int, int) {
        log.push_back("UL drop " + d->Control->Name() + " " + who(s));
    };
    sp->OnLRUnDock = [&](TObject* s, TControl* c, TWinControl*, bool& allow) {
        log.push_back("LR undock " + c->Name() + " " + who(s));
        allow = false;
    };
    TLxSplitterPane* ul = sp->UpperLeftPane();
    TDragDockObject d(f.clients[0]);
    TRect influence;
    bool can = true, accept = true;
    ul->GetSiteInfo(f.clients[0], influence, {0, 0}, can);
    ul->DockOver(d, 1, 1, dsDragEnter, accept);
    ul->DockDrop(d, 1, 1);
    EXPECT_EQ(f.clients[0]->HostDockSite(), ul);
    f.clients[1]->ManualDock(sp->LowerRightPane());
    EXPECT_FALSE(f.clients[1]->ManualDock(ul));
    EXPECT_EQ(log,
              (std::vector<std::string>{"UL info splitter", "UL over splitter",
                                        "UL drop inspector splitter", "LR undock tree splitter"}));
}

} // namespace
