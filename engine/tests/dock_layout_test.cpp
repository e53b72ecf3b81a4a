// The designer's dock panels, their splitter and spacer, and the positions of toolbars, dock
// panels and forms kept in a store.

#include "engine/dock_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/dock_site.h"
#include "engine/preview_form.h"
#include "platform/core/ini_file.h"
#include "platform/core/property_stream.h"
#include "platform/core/settings_store.h"
#include "platform/core/stream.h"
#include "platform/graphics/color.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dock_tree.h"
#include "platform/ui/docking.h"
#include "platform/ui/form.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "testing/scoped_env.h"

// Tool forms of four classes: their sections are named by class.
class TInspectorForm : public TForm {
    LUMETRA_CLASS(TInspectorForm, TForm)
public:
    explicit TInspectorForm(TComponent* owner) : TForm(owner) {}
};
class TTreeForm : public TForm {
    LUMETRA_CLASS(TTreeForm, TForm)
public:
    explicit TTreeForm(TComponent* owner) : TForm(owner) {}
};
class TDataTreeForm : public TForm {
    LUMETRA_CLASS(TDataTreeForm, TForm)
public:
    explicit TDataTreeForm(TComponent* owner) : TForm(owner) {}
};
class TMessagesForm : public TForm {
    LUMETRA_CLASS(TMessagesForm, TForm)
public:
    explicit TMessagesForm(TComponent* owner) : TForm(owner) {}
};

namespace {

namespace fs = std::filesystem;

fs::path DockTempDir(const std::string& leaf) {
    const fs::path dir =
        fs::temp_directory_path() / ("lumetra_dock_" + std::to_string(::getpid()) + "_" + leaf);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The designer's main form with everything at its defaults: three toolbars in the top bar,
// two empty dock panels, four tool forms hidden and undocked.
struct Designer {
    Designer() {
        main = std::make_unique<TForm>(nullptr);
        main->SetName("pgwDesignerForm");
        main->SetBounds(100, 100, 800, 600);
        topBar = bar("TopBar", alTop);
        bottomBar = bar("BottomBar", alBottom);
        left = site("LeftDockSite", alLeft);
        right = site("RightDockSite", alRight);
        const char* names[] = {"StandardTB", "TextTB", "AlignTB"};
        for (int i = 0; i < 3; ++i) {
            auto* tb = new TToolBar(main.get());
            tb->SetName(names[i]);
            tb->SetDragKind(dkDock);
            tb->SetBounds(0, 0, 120 + 20 * i, 26);
            tb->ManualDock(topBar);
            tb->SetBounds(150 * i, 0, 120 + 20 * i, 26);
            toolbars.push_back(tb);
        }
        tools = {new TInspectorForm(main.get()), new TTreeForm(main.get()),
                 new TDataTreeForm(main.get()), new TMessagesForm(main.get())};
        const char* toolNames[] = {"Inspector", "ReportTree", "DataTree", "Messages"};
        for (int i = 0; i < 4; ++i) {
            tools[i]->SetName(toolNames[i]);
            tools[i]->SetBounds(200, 200, 180, 150 + 10 * i);
            tools[i]->SetDragKind(dkDock);
        }
        main->Show();
    }
    ~Designer() {
        main.reset();
        Application()->ProcessMessages();
    }
    TControlBar* bar(const char* name, TAlign align) {
        auto* b = new TControlBar(main.get());
        b->SetName(name);
        b->SetParent(main.get());
        b->SetAlign(align);
        b->SetHeight(52);
        return b;
    }
    TpgwDockSite* site(const char* name, TAlign align) {
        auto* s = new TpgwDockSite(main.get());
        s->SetName(name);
        s->SetParent(main.get());
        s->SetAlign(align);
        s->SetForm(main.get());
        return s;
    }
    // A hand-made arrangement: a toolbar on a second row, one in the bottom bar, one
    // floating; two tool forms in each dock panel.
    void Arrange() {
        toolbars[1]->SetBounds(40, 26, 140, 26);
        toolbars[2]->ManualDock(bottomBar);
        toolbars[2]->SetBounds(70, 0, 160, 26);
        toolbars[0]->ManualFloat(Bounds(300, 240, 120, 26));
        left->SetWidth(180);
        tools[0]->ManualDock(left, nullptr, alTop);
        tools[1]->ManualDock(left, nullptr, alBottom);
        right->SetWidth(210);
        tools[2]->ManualDock(right, nullptr, alTop);
        tools[3]->ManualDock(right, tools[2], alRight);
        for (TForm* f : tools)
            f->Show();
        left->Splitter()->Show();
        right->Splitter()->Show();
    }
    void Save(TCustomIniFile& store) {
        for (TToolBar* tb : toolbars)
            SaveToolbarPosition(store, *tb);
        for (TpgwDockSite* s : {left, right})
            SaveDockSitePosition(store, *s);
        for (TForm* f : tools)
            SaveFormPosition(store, *f);
    }
    void Restore(TCustomIniFile& store) {
        for (TToolBar* tb : toolbars)
            RestoreToolbarPosition(store, *tb);
        for (TpgwDockSite* s : {left, right})
            RestoreDockSitePosition(store, *s);
        for (TForm* f : tools)
            RestoreFormPosition(store, *f);
    }
    // Every control's parent and bounds (a floating one's window too), and each panel's zones.
    std::vector<std::string> Snapshot() const {
        std::vector<std::string> out;
        auto rect = [](const TRect& r) {
            return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," +
                   std::to_string(r.Right) + "," + std::to_string(r.Bottom);
        };
        auto add = [&](const TControl* c) {
            const TWinControl* p = c->Parent();
            std::string where = !p              ? "none"
                                : c->Floating() ? "float " + rect(p->BoundsRect())
                                                : p->Name();
            out.push_back(c->Name() + " in " + where + " at " + rect(c->BoundsRect()) +
                          (c->Visible() ? "" : " hidden"));
        };
        for (const TControl* c : {static_cast<TControl*>(topBar), static_cast<TControl*>(bottomBar),
                                  static_cast<TControl*>(left), static_cast<TControl*>(right)})
            add(c);
        for (const TToolBar* tb : toolbars)
            add(tb);
        for (const TForm* f : tools)
            add(f);
        for (const TpgwDockSite* s : {left, right}) {
            TMemoryStream layout;
            s->DockManager()->SaveToStream(layout);
            out.push_back(s->Name() + " zones " + StreamToHex(layout) + " size " +
                          std::to_string(s->Size()));
        }
        return out;
    }
    std::unique_ptr<TForm> main;
    TControlBar* topBar = nullptr;
    TControlBar* bottomBar = nullptr;
    TpgwDockSite* left = nullptr;
    TpgwDockSite* right = nullptr;
    std::vector<TToolBar*> toolbars;
    std::vector<TForm*> tools;
};

TEST(DockLayoutTest, ArrangementComesBackThroughAnIniFileAndThroughTheSettingsStore) {
    const fs::path dir = DockTempDir("roundtrip");
    ScopedEnv config("LUMETRA_CONFIG_DIR", (dir / "config").string());
    for (const bool registry : {false, true}) {
        auto open = [&]() -> std::unique_ptr<TCustomIniFile> {
            if (registry)
                return std::make_unique<TRegistryIniFile>("\\Software\\Quillmark\\Designer");
            return std::make_unique<TIniFile>((dir / "designer.ini").string());
        };
        std::vector<std::string> saved;
        {
            Designer d;
            d.Arrange();
            auto store = open();
            d.Save(*store);
            store->UpdateFile();
            saved = d.Snapshot();
        }
        Designer fresh;
        ASSERT_NE(fresh.Snapshot(), saved);
        auto store = open();
        fresh.Restore(*store);
        EXPECT_EQ(fresh.Snapshot(), saved) << (registry ? "settings store" : "INI file");
    }
    fs::remove_all(dir);
}

TEST(DockLayoutTest, FloatingAndDockedToolbarsComeBackWhereTheyWere) {
    Designer d;
    TMemIniFile store("");
    TToolBar* tb = d.toolbars[1];
    tb->ManualFloat(Bounds(100, 50, 200, 30));
    SaveToolbarPosition(store, *tb);
    EXPECT_FALSE(store.ValueExists("ToolBar4.TextTB", "Dock4"));
    tb->ManualDock(d.topBar);
    RestoreToolbarPosition(store, *tb);
    ASSERT_TRUE(tb->Floating());
    EXPECT_EQ(tb->HostDockSite()->BoundsRect(), (TRect{100, 50, 300, 80}));
    EXPECT_TRUE(tb->Visible());

    // Docked in the bottom bar's second row, hidden; brought back from the top bar.
    tb->ManualDock(d.bottomBar);
    tb->SetBounds(30, 26, 140, 26);
    tb->Hide();
    SaveToolbarPosition(store, *tb);
    EXPECT_EQ(store.ReadString("ToolBar4.TextTB", "Dock4", ""), "BottomBar");
    tb->ManualDock(d.topBar);
    tb->Show();
    RestoreToolbarPosition(store, *tb);
    EXPECT_EQ(tb->Parent(), d.bottomBar);
    EXPECT_EQ(tb->BoundsRect(), (TRect{30, 26, 170, 52}));
    EXPECT_FALSE(tb->Visible());
}

TEST(DockLayoutTest, FormsKeepTheirBoundsWhenMaximisedAndMdiChildrenGetNone) {
    Designer d;
    TMemIniFile store("");
    TForm* f = d.tools[0];
    store.WriteInteger("Form4.TInspectorForm", "Left", 40);
    store.WriteInteger("Form4.TInspectorForm", "Width", 300);
    store.WriteBool("Form4.TInspectorForm", "Maximized", true);
    RestoreFormPosition(store, *f);
    EXPECT_EQ(f->WindowState(), wsMaximized);
    // The stored bounds are not taken: restored from maximised it comes back to its own.
    f->SetWindowState(wsNormal);
    EXPECT_EQ(f->Left(), 200);
    EXPECT_EQ(f->Width(), 180);

    TForm* mdi = d.tools[1];
    mdi->SetFormStyle(fsMDIChild);
    store.WriteInteger("Form4.TTreeForm", "Left", 5);
    store.WriteString("Form4.TTreeForm", "Dock4", "LeftDockSite");
    store.WriteBool("Form4.TTreeForm", "Visible", false);
    RestoreFormPosition(store, *mdi);
    EXPECT_EQ(mdi->HostDockSite(), d.left);
    EXPECT_FALSE(mdi->Visible());
    EXPECT_EQ(mdi->Width(), d.left->ClientWidth());
}

TEST(DockLayoutTest, WindowsOffEveryScreenComeBackOntoTheNearestWorkArea) {
    Designer d;
    const TRect wa = Screen().Monitors().front().WorkArea;
    TMemIniFile store("");
    store.WriteInteger("Form4.TMessagesForm", "Left", wa.Right + 1000);
    store.WriteInteger("Form4.TMessagesForm", "Top", wa.Top + 10);
    store.WriteInteger("Form4.TMessagesForm", "Width", 200);
    store.WriteInteger("Form4.TMessagesForm", "Height", 100);
    RestoreFormPosition(store, *d.tools[3]);
    EXPECT_EQ(d.tools[3]->BoundsRect(), Bounds(wa.Right - 200, wa.Top + 10, 200, 100));
    // One that still shows a corner stays.
    EXPECT_EQ(OntoNearestWorkArea(Bounds(wa.Right - 5, 0, 200, 100)),
              Bounds(wa.Right - 5, 0, 200, 100));
}

TEST(DockLayoutTest, JunkStoreGivesTheDefaultsTheCallerSetUp) {
    const fs::path dir = DockTempDir("junk");
    const fs::path file = dir / "junk.ini";
    std::ofstream(file) << "\x01\x02 garbage [[[\n=Float=1\n[ToolBar4.TextTB\nLeft=abc\n"
                           "[Form4.TInspectorForm]\nWidth=-70\nHeight=99999999\nLeft=zz\n"
                           "[Dock4.LeftDockSite]\nData=LDOK\nSize=-3\nWidth=1e9\n";
    Designer d;
    const std::vector<std::string> before = d.Snapshot();
    TIniFile store(file.string());
    d.Restore(store);
    std::vector<std::string> after = d.Snapshot();
    EXPECT_EQ(d.left->Size(), 100);
    for (TToolBar* tb : d.toolbars)
        EXPECT_TRUE(tb->Visible());
    // Only visibility is taken (the default is visible); places and sizes are as they were.
    for (std::size_t i = 0; i < before.size(); ++i) {
        std::string a = after[i];
        if (const auto at = a.find(" hidden"); at != std::string::npos) a.erase(at);
        std::string b = before[i];
        if (const auto at = b.find(" hidden"); at != std::string::npos) b.erase(at);
        EXPECT_EQ(a, b);
    }
    fs::remove_all(dir);
}

// ---- "Data"

TEST(DockLayoutTest, DamagedLayoutDataLeavesTheDefaultLayout) {
    Designer base;
    base.tools[0]->ManualDock(base.left, nullptr, alTop);
    base.tools[1]->ManualDock(base.left, nullptr, alBottom);
    TMemIniFile good("");
    SaveDockSitePosition(good, *base.left);
    const std::string data = good.ReadString("Dock4.LeftDockSite", "Data", "");
    ASSERT_EQ(data.substr(0, 8), "4C444F4B"); // "LDOK"
    auto patch = [&](std::size_t byte, const std::string& hex) {
        std::string s = data;
        return s.replace(byte * 2, hex.size(), hex);
    };
    const std::size_t nameByte = data.find("5265706F727454726565") / 2; // "ReportTree"
    struct Case {
        const char* what;
        std::string value;
    } cases[] = {
        {"empty", ""},
        {"not hexadecimal", "zz"},
        {"odd length", data.substr(0, data.size() - 1)},
        {"bad digit inside", patch(20, "G0")},
        {"truncated", data.substr(0, data.size() - 8)},
        {"another version", patch(4, "0200")},
        {"a name that no longer exists", patch(nameByte, "58")},
        {"sizes beyond the screen", patch(6, "FFFFFF7F")},
    };
    for (const Case& c : cases) {
        Designer d;
        d.tools[2]->ManualDock(d.left);
        const std::vector<std::string> before = d.Snapshot();
        TMemIniFile store("");
        store.WriteString("Dock4.LeftDockSite", "Data", c.value);
        RestoreDockSitePosition(store, *d.left);
        EXPECT_EQ(d.Snapshot(), before) << c.what;
        EXPECT_EQ(d.tools[0]->HostDockSite(), nullptr) << c.what;
    }
}

TEST(DockLayoutTest, ReloadPrefersTheExactNameOverOneThatContainsIt) {
    Designer d;
    auto* second = new TInspectorForm(d.main.get());
    second->SetName("Inspector2");
    // Created after "Inspector", so listed after it; make the containing one come first.
    d.tools[0]->SetName("Inspector3");
    auto* exact = new TInspectorForm(d.main.get());
    exact->SetName("Inspector");
    EXPECT_EQ(d.left->ReloadDockedControl("Inspector"), exact);
    EXPECT_EQ(d.left->ReloadDockedControl("Inspec"), d.tools[0]);
    EXPECT_EQ(d.left->ReloadDockedControl(""), nullptr);
    EXPECT_EQ(d.left->ReloadDockedControl("Nowhere"), nullptr);
}

// ---- Dock panel

TEST(DockSiteTest, NothingStoredGivesSize100) {
    Designer d;
    TMemIniFile store("");
    d.left->SetSize(37);
    RestoreDockSitePosition(store, *d.left);
    EXPECT_EQ(d.left->Size(), 100);
    EXPECT_TRUE(d.left->AutoSize());
}

TEST(DockSiteTest, GripClickCollapsesAndExpandsALeftPanel) {
    Designer d;
    TpgwDockSite* s = d.left;
    s->SetWidth(150);
    s->Splitter()->Show();
    TDockSplitter* sp = s->Splitter();
    EXPECT_EQ(sp->Align(), alLeft);
    EXPECT_EQ(sp->Left(), s->Left() + s->Width());
    const int mid = sp->Height() / 2;
    MouseClick(*sp, 3, mid);
    EXPECT_EQ(s->Width(), 0);
    EXPECT_EQ(s->Size(), 150);
    EXPECT_FALSE(sp->Dragging());
    MouseClick(*sp, 3, mid);
    EXPECT_EQ(s->Width(), 150);
    EXPECT_EQ(sp->Left(), s->Left() + 150);

    // Away from the grip a drag resizes by how far the pointer went.
    MousePress(*sp, 3, 10);
    EXPECT_TRUE(sp->Dragging());
    MouseMoveTo(*sp, 3, 10);
    EXPECT_EQ(s->Width(), 150);
    MouseMoveTo(*sp, 23, 10);
    EXPECT_EQ(s->Width(), 170);
    MouseRelease(*sp, 23, 10);
    EXPECT_FALSE(sp->Dragging());
    EXPECT_EQ(sp->Cursor(), crHSplit);
    MouseMoveTo(*sp, 3, mid + 20, 0);
    EXPECT_EQ(sp->Cursor(), crHandPoint);
}

// The press on the grip is the click: the panel folds at once, and moving on drags nothing.
TEST(DockSiteTest, APressOnTheGripTogglesAtOnceAndStartsNoDrag) {
    Designer d;
    TpgwDockSite* s = d.left;
    s->SetWidth(150);
    s->Splitter()->Show();
    TDockSplitter* sp = s->Splitter();
    const int mid = sp->Height() / 2;
    MousePress(*sp, 3, mid);
    EXPECT_EQ(s->Width(), 0);
    EXPECT_EQ(s->Size(), 150);
    EXPECT_FALSE(sp->Dragging());
    MouseMoveTo(*sp, 43, mid);
    MouseRelease(*sp, 43, mid);
    EXPECT_EQ(s->Width(), 0);
    MousePress(*sp, 3, mid);
    EXPECT_EQ(s->Width(), 150);
    MouseRelease(*sp, 3, mid);
    EXPECT_EQ(s->Width(), 150);
}

TEST(DockSiteTest, GripPixels) {
    Designer d;
    for (const TAlign align : {alLeft, alTop}) {
        TpgwDockSite* s = align == alLeft ? d.left : d.right;
        s->SetAlign(align);
        s->SetBounds(s->Left(), s->Top(), 120, 120);
        s->Splitter()->Show();
        TDockSplitter* sp = s->Splitter();
        const TRasterImage img = sp->GrabImage();
        const int w = sp->Width(), h = sp->Height();
        auto rgb = [&](int x, int y) { return img.At(x, y) & 0xFFFFFFu; };
        const bool across = align == alTop;
        // 12636368 is blue 192, green 208, red 208.
        const TPoint face = across ? TPoint{w / 2 - 14, 0} : TPoint{0, h / 2 - 14};
        EXPECT_EQ(rgb(face.X, face.Y), 0xD0D0C0u) << align;
        for (int i = 0; i < 7; ++i) {
            const int x = across ? w / 2 - 9 + 3 * i : 2, y = across ? 2 : h / 2 - 9 + 3 * i;
            EXPECT_EQ(rgb(x, y), 0xFFFFFFu) << align << " dot " << i;
            for (const TPoint shadow : {TPoint{x + 1, y}, TPoint{x, y + 1}, TPoint{x + 1, y + 1}})
                EXPECT_EQ(rgb(shadow.X, shadow.Y), 0x808080u) << align << " dot " << i;
            EXPECT_EQ(rgb(across ? x + 2 : x, across ? y : y + 2), 0xD0D0C0u) << align;
        }
        if (!across) {
            EXPECT_NE(rgb(3, h / 2 + 16), 0xD0D0C0u);
        }
    }
}

TEST(DockSiteTest, TakesOnlyTheDesignersWindowsAndGrowsToWhatWasDropped) {
    Designer d;
    TForm other(nullptr);
    other.SetName("OtherForm");
    auto* stranger = new TForm(&other);
    stranger->SetBounds(0, 0, 260, 100);
    TDragDockObject drag(stranger);
    bool accept = true;
    d.left->DockOver(drag, 5, 5, dsDragEnter, accept);
    EXPECT_FALSE(accept);
    d.left->DockDrop(drag, 5, 5);
    EXPECT_EQ(stranger->HostDockSite(), nullptr);

    d.left->SetWidth(60);
    TDragDockObject own(d.tools[0]);
    accept = true;
    d.left->DockOver(own, 5, 5, dsDragEnter, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(d.left->DropSize(), 180);
    d.left->DockDrop(own, 5, 5);
    EXPECT_EQ(d.tools[0]->HostDockSite(), d.left);
    EXPECT_EQ(d.left->Width(), 180);
    EXPECT_TRUE(d.left->Splitter()->Visible());

    // Not to another form's site; floating is fine, and the last client takes the splitter.
    EXPECT_FALSE(d.tools[0]->ManualDock(&other));
    EXPECT_TRUE(d.tools[0]->ManualFloat(Bounds(10, 10, 180, 150)));
    EXPECT_FALSE(d.left->Splitter()->Visible());
    EXPECT_EQ(d.left->Width(), 0);
}

TEST(DockSiteTest, SpacerAlignmentFollowsTheToolbarArea) {
    TForm f(nullptr);
    struct Case {
        TAlign area;
        TAlign expected;
    } cases[] = {{alLeft, alTop}, {alRight, alTop}, {alTop, alLeft}, {alNone, alLeft}};
    for (const Case& c : cases) {
        auto* area = new TPanel(&f);
        area->SetParent(&f);
        area->SetAlign(c.area);
        auto* holder = new TPanel(&f);
        holder->SetParent(area);
        auto* spacer = new TpgwTBPanel(&f);
        EXPECT_EQ(spacer->Align(), alLeft);
        EXPECT_EQ(spacer->BoundsRect(), (TRect{0, 0, 8, 8}));
        spacer->SetParent(holder);
        EXPECT_EQ(spacer->Align(), c.expected) << c.area;
    }
    // Outside a panel it stays as it is.
    auto* spacer = new TpgwTBPanel(&f);
    spacer->SetAlign(alNone);
    spacer->SetParent(&f);
    EXPECT_EQ(spacer->Align(), alNone);
}

// The spacer is plain button face; at design time a dotted outline in the shadow colour shows
// it, one pixel short of the right and bottom edges.
TEST(DockSiteTest, SpacerShowsADottedOutlineAtDesignTimeOnly) {
    TForm f(nullptr);
    f.SetBounds(0, 0, 200, 100);
    auto* spacer = new TpgwTBPanel(&f);
    spacer->SetAlign(alNone);
    spacer->SetParent(&f);
    spacer->SetBounds(10, 10, 9, 21);
    f.Show();
    const TColor rgb = ColorToRGB(clBtnShadow);
    const std::uint32_t shadow = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    // Shadow pixels down a column and along a row of the spacer.
    const auto countColumn = [&](const TRasterImage& image, int x) {
        int n = 0;
        for (int y = 0; y < image.Height; ++y)
            n += (image.At(x, y) & 0xFFFFFF) == shadow;
        return n;
    };
    const auto countRow = [&](const TRasterImage& image, int y) {
        int n = 0;
        for (int x = 0; x < image.Width; ++x)
            n += (image.At(x, y) & 0xFFFFFF) == shadow;
        return n;
    };
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing);
        spacer->SetDesigning(designing);
        const TRasterImage image = spacer->GrabImage();
        ASSERT_EQ(image.Width, 9);
        ASSERT_EQ(image.Height, 21);
        for (int x : {0, 7}) {
            const int n = countColumn(image, x);
            if (designing) {
                EXPECT_GT(n, 5) << x;
                EXPECT_LT(n, 20) << x << ": dotted, not solid";
            } else {
                EXPECT_EQ(n, 0) << x;
            }
        }
        EXPECT_EQ(countColumn(image, 8), 0);
        EXPECT_EQ(countRow(image, 20), 0);
        EXPECT_EQ(countRow(image, 19) > 0, designing);
        EXPECT_NE(image.At(4, 10) & 0xFFFFFF, shadow) << "the inside stays button face";
    }
}

TEST(DockSiteTest, PreviewToolbarFloatsAndDocksIntoAControlBar) {
    TpgwPreviewForm preview(nullptr);
    TControlBar* bar = new TControlBar(&preview);
    bar->SetName("PreviewBar");
    bar->SetParent(&preview);
    bar->SetAlign(alTop);
    EXPECT_EQ(preview.ToolBar->DragKind(), dkDock);
    EXPECT_NE(dynamic_cast<TpgwTBPanel*>(preview.pgTBPanel1), nullptr);
    const int width = preview.ToolBar->Width();
    ASSERT_TRUE(preview.ToolBar->ManualFloat(Bounds(40, 40, width, 30)));
    EXPECT_TRUE(preview.ToolBar->Floating());
    TMemIniFile store("");
    SaveToolbarPosition(store, *preview.ToolBar);
    ASSERT_TRUE(preview.ToolBar->ManualDock(bar));
    EXPECT_EQ(preview.ToolBar->Parent(), bar);
    EXPECT_EQ(preview.ToolBar->Align(), alNone);
    RestoreToolbarPosition(store, *preview.ToolBar);
    EXPECT_TRUE(preview.ToolBar->Floating());
    Application()->ProcessMessages();
}

} // namespace
