// Docking: manual docking and floating, the dock drag, the dock manager's zones and its saved
// layouts, and the control bar's rows.

#include "platform/ui/docking.h"

#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dock_tree.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "ui_test_support.h"

namespace {

// Set once the form goes.
std::shared_ptr<bool> goneFlag(TWinControl* host) {
    auto gone = std::make_shared<bool>(false);
    static_cast<TCustomForm*>(host)->OnDestroy = [gone](TObject*) { *gone = true; };
    return gone;
}

class DockingTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetName("main");
        form->SetBounds(100, 100, 600, 400);
        bar = new TControlBar(form.get());
        bar->SetName("bar");
        bar->SetParent(form.get());
        bar->SetAlign(alTop);
        bar->SetHeight(60);
        site = new TPanel(form.get());
        site->SetName("site");
        site->SetParent(form.get());
        site->SetAlign(alLeft);
        site->SetWidth(200);
        site->SetBevelOuter(bvNone);
        site->SetDockSite(true);
        site->SetUseDockManager(true);
        for (const char* name : {"tools", "colours", "fonts"}) {
            auto* t = new TPanel(form.get());
            t->SetName(name);
            t->SetBounds(0, 0, 90, 24);
            t->SetDragKind(dkDock);
            t->SetDragMode(dmAutomatic);
            t->SetParent(form.get());
            t->SetTop(300);
            tools.push_back(t);
        }
        form->Show();
    }
    void TearDown() override {
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<TForm> form;
    TControlBar* bar = nullptr;
    TPanel* site = nullptr;
    std::vector<TPanel*> tools;
};

TEST_F(DockingTest, FloatsInAHostFormAndDocksBackLeavingNoHostBehind) {
    TPanel* t = tools[0];
    ASSERT_TRUE(t->ManualFloat(Bounds(100, 50, 200, 30)));
    ASSERT_TRUE(t->Floating());
    TWinControl* host = t->HostDockSite();
    EXPECT_EQ(host->BoundsRect(), (TRect{100, 50, 300, 80}));
    EXPECT_EQ(t->Parent(), host);
    EXPECT_EQ(t->Width(), 200);
    t->SetCaption("Tools");
    EXPECT_EQ(host->Caption(), "Tools");
    // Hiding the client hides its window; floating again only moves the window.
    t->Hide();
    EXPECT_FALSE(host->Visible());
    t->Show();
    EXPECT_TRUE(host->Visible());
    ASSERT_TRUE(t->ManualFloat(Bounds(10, 20, 200, 30)));
    EXPECT_EQ(t->HostDockSite(), host);
    EXPECT_EQ(host->Left(), 10);

    const auto hostGone = goneFlag(host);
    ASSERT_TRUE(t->ManualDock(bar));
    EXPECT_FALSE(t->Floating());
    EXPECT_EQ(t->Parent(), bar);
    EXPECT_EQ(t->Align(), alNone);
    Application()->ProcessMessages();
    EXPECT_TRUE(*hostGone);
}

TEST_F(DockingTest, UnDockAsksTheOldSiteAndEventsSeeTheClient) {
    TPanel* t = tools[0];
    ASSERT_TRUE(t->ManualDock(site));
    EventLog log;
    bool allow = false;
    site->OnUnDock = [&](TObject*, TControl* client, TWinControl* target, bool& ok) {
        log(client->Name() + " to " + (target ? target->Name() : "float"));
        ok = allow;
    };
    EXPECT_FALSE(t->ManualDock(bar));
    EXPECT_EQ(t->HostDockSite(), site);
    allow = true;
    EXPECT_TRUE(t->ManualDock(bar));
    EXPECT_EQ(t->HostDockSite(), bar);
    EXPECT_EQ(site->DockClientCount(), 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tools to bar", "tools to bar"}));
    EXPECT_THROW(form->ManualDock(bar), EInvalidOperation);
}

TEST_F(DockingTest, DestroyingAClientOrASiteLeavesNothingDangling) {
    tools[0]->ManualDock(site);
    tools[1]->ManualDock(site);
    delete tools[0];
    ASSERT_EQ(site->DockClientCount(), 1);
    EXPECT_EQ(site->DockManager()->FindZone(tools[1])->Parent, &site->DockManager()->Root());
    tools[2]->ManualFloat(Bounds(0, 0, 50, 20));
    const auto hostGone = goneFlag(tools[2]->HostDockSite());
    delete tools[2];
    Application()->ProcessMessages();
    EXPECT_TRUE(*hostGone);
    delete site; // takes tools[1] with it
}

// ---- The dock drag

TEST_F(DockingTest, DragDocksOverASiteFloatsElsewhereAndEscapeChangesNothing) {
    TPanel* t = tools[0];
    EventLog log;
    site->OnDockOver = [&](TObject*, TDragDockObject* d, int, int, TDragState state, bool&) {
        if (state == dsDragEnter) log("over " + d->Control->Name());
    };
    t->OnEndDock = [&](TObject*, TObject* target, int, int) {
        log(std::string("end ") + (target ? static_cast<TControl*>(target)->Name() : "none"));
    };
    // Into the dock site: the pointer over it (site at 0..200 of the form, below the bar).
    MousePress(*t, 5, 5);
    MouseMoveTo(*t, 20, 5);
    EXPECT_EQ(DockDragTarget(), nullptr);
    const TPoint over = t->ScreenToClient(site->ClientToScreen({50, 100}));
    MouseMoveTo(*t, over.X, over.Y);
    EXPECT_EQ(DockDragTarget(), site);
    MouseRelease(*t, over.X, over.Y);
    EXPECT_EQ(t->HostDockSite(), site);
    EXPECT_EQ(t->Parent(), site);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"over tools", "end site"}));

    // Escape in the middle of a drag leaves it docked.
    log.lines.clear();
    MousePress(*t, 5, 5);
    MouseMoveTo(*t, 300, 5);
    PressKey(*t, VK_ESCAPE);
    EXPECT_EQ(t->HostDockSite(), site);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"end none"}));

    // Dropped where no site is: floats where the grab point puts it.
    const TPoint grab = t->ClientToScreen({5, 5});
    const TPoint away = t->ScreenToClient(form->ClientToScreen({400, 250}));
    MousePress(*t, 5, 5);
    MouseMoveTo(*t, away.X, away.Y);
    const TPoint dropScreen = t->ClientToScreen(away);
    MouseRelease(*t, away.X, away.Y);
    ASSERT_TRUE(t->Floating());
    EXPECT_EQ(t->HostDockSite()->Left(), dropScreen.X - 5);
    EXPECT_EQ(t->HostDockSite()->Top(), dropScreen.Y - 5);
    EXPECT_EQ(site->DockClientCount(), 0);
    (void)grab;
}

TEST_F(DockingTest, RefusingSiteMakesTheDropFloat) {
    TPanel* t = tools[0];
    site->OnDockOver = [](TObject*, TDragDockObject*, int, int, TDragState, bool& accept) {
        accept = false;
    };
    const TPoint over = t->ScreenToClient(site->ClientToScreen({50, 100}));
    MousePress(*t, 5, 5);
    MouseMoveTo(*t, over.X, over.Y);
    MouseRelease(*t, over.X, over.Y);
    EXPECT_TRUE(t->Floating());
}

// ---- Dock manager

TEST_F(DockingTest, ZonesTileTheSiteBySide) {
    TDockTree& m = *site->DockManager();
    tools[0]->SetHeight(120);
    tools[0]->ManualDock(site, nullptr, alTop);
    tools[1]->ManualDock(site, nullptr, alBottom);
    // Beside the first, on its right: the first zone splits across.
    tools[2]->ManualDock(site, tools[0], alRight);
    const TRect area = site->ClientRect();
    EXPECT_EQ(m.Root().Orientation, doVertical);
    ASSERT_EQ(m.Root().Children.size(), 2u);
    EXPECT_EQ(tools[0]->BoundsRect(), (TRect{0, 0, 100, 120}));
    EXPECT_EQ(tools[2]->BoundsRect(), (TRect{100, 0, area.Right, 120}));
    EXPECT_EQ(tools[1]->BoundsRect(), (TRect{0, 120, area.Right, area.Bottom}));
    // Taking one out of the split zone gives its partner the whole row back.
    tools[2]->ManualDock(bar);
    EXPECT_EQ(tools[0]->BoundsRect(), (TRect{0, 0, area.Right, 120}));
    EXPECT_EQ(m.Root().Children.size(), 2u);
}

struct LayoutCase {
    const char* what;
    std::function<std::string(std::string)> spoil;
};

std::string streamBytes(TDockTree& m) {
    TMemoryStream s;
    m.SaveToStream(s);
    std::string bytes(static_cast<std::size_t>(s.Size()), '\0');
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), s.Size());
    return bytes;
}

void loadBytes(TDockTree& m, const std::string& bytes) {
    TMemoryStream s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
    m.LoadFromStream(s);
}

TEST_F(DockingTest, SavedLayoutComesBackInAFreshSite) {
    tools[0]->SetHeight(100);
    tools[0]->ManualDock(site, nullptr, alTop);
    tools[1]->ManualDock(site, nullptr, alBottom);
    tools[2]->ManualDock(site, tools[1], alLeft);
    const std::string saved = streamBytes(*site->DockManager());
    std::vector<TRect> bounds;
    for (TPanel* t : tools)
        bounds.push_back(t->BoundsRect());
    EXPECT_EQ(saved.substr(0, 4), "LDOK");

    for (TPanel* t : tools)
        t->ManualDock(bar);
    delete site;
    site = new TPanel(form.get());
    site->SetParent(form.get());
    site->SetAlign(alLeft);
    site->SetWidth(200);
    site->SetBevelOuter(bvNone);
    site->SetDockSite(true);
    site->SetUseDockManager(true);
    loadBytes(*site->DockManager(), saved);
    for (std::size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i]->HostDockSite(), site) << i;
        EXPECT_EQ(tools[i]->BoundsRect(), bounds[i]) << i;
    }
    EXPECT_EQ(streamBytes(*site->DockManager()), saved);
}

TEST_F(DockingTest, BadLayoutStreamsRaiseAndLeaveTheLayoutAsItWas) {
    tools[0]->ManualDock(site, nullptr, alTop);
    tools[1]->ManualDock(site, nullptr, alTop);
    const std::string good = streamBytes(*site->DockManager());
    tools[1]->ManualDock(bar);
    tools[2]->ManualDock(site, nullptr, alTop);
    const std::string before = streamBytes(*site->DockManager());
    auto setI32 = [](std::string s, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const std::size_t nameAt = good.find("colours");
    const LayoutCase cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"magic", [](std::string s) { return s.replace(0, 4, "XDOK"); }},
        {"version", [](std::string s) { return s.replace(4, 1, "\x02"); }},
        {"truncated", [](std::string s) { return s.substr(0, s.size() - 3); }},
        {"trailing", [](std::string s) { return s + "x"; }},
        {"unknown name", [&](std::string s) { return s.replace(nameAt, 7, "colourz"); }},
        {"site wider than the screens", [&](std::string s) { return setI32(s, 6, 1 << 24); }},
        {"negative zone", [&](std::string s) { return setI32(s, 16, -5); }},
        {"unknown zone kind", [](std::string s) { return s.replace(14, 1, "\x07"); }},
    };
    for (const LayoutCase& c : cases) {
        EXPECT_THROW(loadBytes(*site->DockManager(), c.spoil(good)), EDockLayoutError) << c.what;
        EXPECT_EQ(streamBytes(*site->DockManager()), before) << c.what;
        EXPECT_EQ(tools[1]->HostDockSite(), bar) << c.what;
    }
}

// ---- Control bar

TEST_F(DockingTest, ControlBarKeepsBandsInRowsAndTheLastPlacedWins) {
    bar->SetRowSize(26);
    for (TPanel* t : tools)
        t->ManualDock(bar);
    // Row by the nearest top; within a row no overlap.
    tools[0]->SetBounds(10, 3, 90, 24);
    tools[1]->SetBounds(50, 20, 90, 24);
    EXPECT_EQ(tools[0]->Top(), 0);
    EXPECT_EQ(tools[1]->BoundsRect(), (TRect{50, 26, 140, 50}));
    tools[2]->SetBounds(60, 28, 90, 24);
    // The band placed last keeps its spot; the one it lands on moves on past it.
    EXPECT_EQ(tools[2]->Left(), 60);
    EXPECT_EQ(tools[1]->Left(), 150);
    EXPECT_EQ(bar->RowCount(), 2);

    // Bands set back one by one in any order come back exactly.
    std::vector<TRect> saved;
    for (TPanel* t : tools)
        saved.push_back(t->BoundsRect());
    for (TPanel* t : tools)
        t->SetBounds(0, 0, 90, 24);
    for (int i : {2, 0, 1})
        tools[i]->SetBounds(saved[i].Left, saved[i].Top, 90, 24);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tools[i]->BoundsRect(), saved[i]) << i;
}

TEST_F(DockingTest, ToolBarDraggedIntoAControlBarRow) {
    auto* tb = new TToolBar(form.get());
    tb->SetParent(form.get());
    tb->SetBounds(300, 300, 120, 26);
    tb->SetDragKind(dkDock);
    tb->SetDragMode(dmAutomatic);
    tb->ManualFloat(Bounds(300, 300, 120, 26));
    ASSERT_TRUE(tb->Floating());
    const TPoint rowTwo = tb->ScreenToClient(bar->ClientToScreen({70, 30}));
    MousePress(*tb, 4, 4);
    MouseMoveTo(*tb, rowTwo.X, rowTwo.Y);
    ASSERT_EQ(DockDragTarget(), bar);
    MouseRelease(*tb, rowTwo.X, rowTwo.Y);
    ASSERT_EQ(tb->Parent(), bar);
    EXPECT_EQ(bar->RowOf(tb), 1);
    EXPECT_EQ(tb->Left(), 66);
}

} // namespace
