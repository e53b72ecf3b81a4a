#include "controls/lx_splitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"

namespace {

TColor Pixel(const TRasterImage& image, int x, int y) {
    const std::uint32_t argb = image.At(x, y);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

constexpr TColor kSplitterFace = RGB(230, 230, 230);
constexpr TColor kLeft = RGB(250, 250, 200);
constexpr TColor kRight = RGB(200, 250, 250);
constexpr TColor kHotFill = RGB(255, 255, 255);
constexpr TColor kHotLit = RGB(255, 220, 120);
constexpr TColor kDot = RGB(200, 0, 0);
constexpr TColor kFrame = RGB(0, 0, 140);

// A shown form with a splitter loaded as the application's main window has it.
struct MainWindow {
    explicit MainWindow(int width = 891, int height = 642)
        : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, width + 20, height + 20);
        splitter = new TLxSplitter(form.get());
        splitter->SetName("LxSplitter1");
        splitter->SetParent(form.get());
        splitter->SetBounds(0, 0, width, height);
        splitter->BeginLoading();
        splitter->SetHotSpotVisible(true);
        splitter->SetHotSpotDirection(hsdBoth);
        splitter->SetSplitterWidth(7);
        splitter->SetPosition(304);
        splitter->SetPercent(34);
        splitter->Loaded();
        splitter->SetColor(kSplitterFace);
        splitter->UpperLeft()->SetColor(kLeft);
        splitter->LowerRight()->SetColor(kRight);
        splitter->SetHotSpotColor(kHotFill);
        splitter->SetHotSpotHighlight(kHotLit);
        splitter->SetHotSpotDotColor(kDot);
        splitter->SetHotSpotFrameColor(kFrame);
        form->Show();
        Application()->ProcessMessages();
    }
    TRasterImage Grab() const {
        Application()->ProcessMessages();
        return form->GrabImage();
    }
    // A click on the hot spot's upper or lower half (left or right for orVertical).
    void ClickHotSpot(bool firstHalf) const {
        const TRect& h = splitter->HotSpotRect();
        const int cx = (h.Left + h.Right) / 2, cy = (h.Top + h.Bottom) / 2;
        if (splitter->Orientation() == orHorizontal)
            MouseClick(*splitter, cx, firstHalf ? h.Top + 10 : h.Bottom - 10);
        else
            MouseClick(*splitter, firstHalf ? h.Left + 10 : h.Right - 10, cy);
    }
    void Drag(int x, int y, int dx, int dy) const {
        MousePress(*splitter, x, y);
        MouseMoveTo(*splitter, x + dx / 2, y + dy / 2);
        MouseMoveTo(*splitter, x + dx, y + dy);
        MouseRelease(*splitter, x + dx, y + dy);
    }
    std::unique_ptr<TForm> form;
    TLxSplitter* splitter = nullptr;
};

// A splitter on the form, read from the stream as a form file would load it.
TLxSplitter* LoadSplitter(TForm& form, TMemoryStream& stream) {
    auto* t = new TLxSplitter(&form);
    t->SetParent(&form);
    t->BeginLoading();
    stream.SetPosition(0);
    TReader reader(stream);
    reader.ReadPropertiesToEnd(*t);
    t->Loaded();
    return t;
}

TRect BoundsOf(const TControl& c) {
    return Bounds(c.Left(), c.Top(), c.Width(), c.Height());
}

} // namespace

TEST(LxSplitterTest, TheMainWindowLayoutSharesItsWidthBetweenPanesAndBar) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    EXPECT_EQ(BoundsOf(*s.UpperLeftPane()), Bounds(0, 0, 304, 642));
    EXPECT_EQ(BoundsOf(*s.LowerRightPane()), Bounds(311, 0, 580, 642));
    EXPECT_EQ(s.BarRect(), Rect(304, 0, 311, 642));
    EXPECT_EQ(s.HotSpotRect(), Rect(304, 193, 311, 449));
    // 304 of the 888 usable pixels; a Percent read with the form is only stored.
    EXPECT_EQ(s.Percent(), 34);
    EXPECT_FALSE(s.UsePercent());
    EXPECT_EQ(s.ManualPosition(), 304);

    const TRasterImage img = w.Grab();
    EXPECT_EQ(Pixel(img, 100, 50), kLeft);
    EXPECT_EQ(Pixel(img, 307, 50), kSplitterFace); // the bar
    EXPECT_EQ(Pixel(img, 600, 50), kRight);
    EXPECT_EQ(Pixel(img, 304, 300), kFrame); // the hot spot's outline
}

TEST(LxSplitterTest, ResizingClampsAndThenBringsBackTheHandChosenSize) {
    struct Case {
        TFixedPane fixed;
        int width;
        int position;
    };
    // The squeezed pane comes back when the splitter grows again (the width sequence runs
    // on one splitter per fixed pane).
    const std::vector<Case> cases = {
        {fpUpperLeft, 200, 193},  {fpUpperLeft, 600, 304},   {fpUpperLeft, 891, 304},
        {fpUpperLeft, 1000, 304}, {fpLowerRight, 1000, 413}, {fpLowerRight, 400, 0},
        {fpLowerRight, 700, 113}, {fpLowerRight, 891, 304},
    };
    std::unique_ptr<MainWindow> w;
    TFixedPane current = fpLowerRight;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << int(c.fixed) << " width " << c.width);
        if (!w || current != c.fixed) {
            w = std::make_unique<MainWindow>();
            w->splitter->SetFixedPane(c.fixed);
            current = c.fixed;
        }
        TLxSplitter& s = *w->splitter;
        s.SetWidth(c.width);
        EXPECT_EQ(s.Position(), c.position);
        EXPECT_GE(s.LowerRightPane()->Width(), 0);
        EXPECT_EQ(s.UpperLeftPane()->Width(), c.position);
    }
}

TEST(LxSplitterTest, TheHotSpotCollapsesEitherPaneByTheClickedHalfAndRestores) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    int clicks = 0;
    s.OnHotSpotClick = [&](TObject*) { ++clicks; };

    w.ClickHotSpot(true);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_TRUE(s.HotSpotClosedToMin());
    EXPECT_EQ(s.UpperLeftPane()->Width(), 0);
    // A collapse survives resizing, and the other pane takes the new size.
    s.SetWidth(700);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.LowerRightPane()->Width(), 693);
    s.SetWidth(891);
    w.ClickHotSpot(false);
    EXPECT_EQ(s.Position(), 304);
    EXPECT_FALSE(s.HotSpotClosed());

    w.ClickHotSpot(false);
    EXPECT_EQ(s.Position(), 884);
    EXPECT_TRUE(s.HotSpotClosedToMax());
    EXPECT_EQ(s.LowerRightPane()->Width(), 0);
    s.SetWidth(700);
    EXPECT_EQ(s.Position(), 693);
    s.SetWidth(891);
    EXPECT_EQ(s.Position(), 884);
    w.ClickHotSpot(true);
    EXPECT_EQ(s.Position(), 304);
    EXPECT_EQ(clicks, 4);
}

TEST(LxSplitterTest, OneWayHotSpotsCollapseTheirOwnPaneWhereverClicked) {
    for (THotSpotDirection dir : {hsdMin, hsdMax}) {
        MainWindow w;
        w.splitter->SetHotSpotDirection(dir);
        w.ClickHotSpot(dir == hsdMax); // the half that would mean the other way with hsdBoth
        EXPECT_EQ(w.splitter->Position(), dir == hsdMin ? 0 : 884) << int(dir);
    }
}

TEST(LxSplitterTest, AClosedHotSpotIgnoresTheMarginsOnlyWhenAsked) {
    for (bool ignore : {true, false}) {
        MainWindow w;
        w.splitter->SetMarginMin(50);
        w.splitter->SetHotSpotIgnoreMargins(ignore);
        w.ClickHotSpot(true);
        EXPECT_EQ(w.splitter->Position(), ignore ? 0 : 50) << ignore;
        EXPECT_TRUE(w.splitter->HotSpotClosed());
    }
}

TEST(LxSplitterTest, DraggingFromTheHotSpotMovesTheBarAndOpensIt) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    int clicks = 0, changes = 0;
    s.OnHotSpotClick = [&](TObject*) { ++clicks; };
    s.OnChange = [&](TObject*) { ++changes; };
    w.ClickHotSpot(true); // closed at 0
    ASSERT_TRUE(s.HotSpotClosed());
    clicks = changes = 0;

    w.Drag(3, 300, 40, 0);
    EXPECT_EQ(s.Position(), 40);
    EXPECT_FALSE(s.HotSpotClosed());
    EXPECT_FALSE(s.HotSpotClosedToMin());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s.ManualPosition(), 40);
    EXPECT_FALSE(s.Sliding());

    // The bar outside the hot spot drags too, clamped to the last allowed place.
    w.Drag(43, 50, 2000, 0);
    EXPECT_EQ(s.Position(), 884);
}

TEST(LxSplitterTest, ARefusedPositionLeavesTheBarWhereItWas) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    s.OnChanging = [](TObject*, int pos, bool& allow) { allow = pos < 320; };
    s.SetPosition(400);
    EXPECT_EQ(s.Position(), 304);
    w.Drag(307, 50, 10, 0);
    EXPECT_EQ(s.Position(), 314);
    w.Drag(317, 50, 30, 0); // every step past 320 is refused
    EXPECT_EQ(s.Position(), 314);
}

// At design time the bar drags as at run time, unless Shift and Ctrl are held: that press is
// the designer's.
TEST(LxSplitterTest, AtDesignTimeShiftWithCtrlLeavesTheBarToTheDesigner) {
    struct Case {
        bool designing;
        TShiftState shift;
        bool moves;
    };
    const TShiftState both = ShiftBit(ssShift) | ShiftBit(ssCtrl);
    for (const Case& c : {Case{true, both, false}, Case{true, ShiftBit(ssShift), true},
                          Case{true, ShiftBit(ssCtrl), true}, Case{true, 0, true},
                          Case{false, both, true}}) {
        SCOPED_TRACE(std::to_string(c.designing) + " " + std::to_string(c.shift));
        MainWindow w;
        TLxSplitter& s = *w.splitter;
        s.SetDesigning(c.designing);
        MousePress(s, 307, 50, mbLeft, c.shift);
        MouseMoveTo(s, 317, 50, ShiftBit(ssLeft) | c.shift);
        MouseRelease(s, 317, 50, mbLeft, c.shift);
        EXPECT_EQ(s.Position(), c.moves ? 314 : 304);
    }
}

TEST(LxSplitterTest, ALockedBarDoesNotDragButItsHotSpotStillWorks) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    MouseMoveTo(s, 307, 50, 0);
    EXPECT_EQ(s.Cursor(), s.SplitterCursor(orHorizontal, false));
    MouseMoveTo(s, 307, 300, 0);
    EXPECT_EQ(s.Cursor(), s.SplitterCursor(orHorizontal, true));
    MouseMoveTo(s, 100, 50, 0);
    EXPECT_EQ(s.Cursor(), crDefault);

    s.SetLockBar(true);
    MouseMoveTo(s, 307, 50, 0);
    EXPECT_EQ(s.Cursor(), crDefault);
    w.Drag(307, 50, 60, 0);
    EXPECT_EQ(s.Position(), 304);
    // Pressed on the hot spot, the locked bar still does not follow the mouse.
    w.Drag(307, 300, 60, 0);
    EXPECT_EQ(s.Position(), 304);
    w.ClickHotSpot(true);
    EXPECT_EQ(s.Position(), 0);
    w.ClickHotSpot(true);
    EXPECT_EQ(s.Position(), 304);
}

TEST(LxSplitterTest, EscapeEndsTheDragWithoutMovingAndTakesTheFeedbackAway) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    const TRasterImage before = w.Grab();
    MousePress(s, 307, 50);
    MouseMoveTo(s, 367, 50);
    EXPECT_TRUE(s.Sliding());
    EXPECT_TRUE(s.Focused());
    const TRasterImage dragging = w.Grab();
    // The feedback stands where the bar would go; the panes have not moved yet.
    EXPECT_NE(Pixel(dragging, 367, 50), Pixel(before, 367, 50));
    EXPECT_EQ(Pixel(dragging, 360, 50), kRight);
    EXPECT_EQ(s.UpperLeftPane()->Width(), 304);

    PressKey(s, VK_ESCAPE);
    EXPECT_FALSE(s.Sliding());
    EXPECT_EQ(s.Position(), 304);
    MouseRelease(s, 367, 50);
    EXPECT_EQ(s.Position(), 304);
    EXPECT_EQ(w.Grab().Pixels, before.Pixels);
}

TEST(LxSplitterTest, AVisibleHotSpotOrAStyledBarWidensTheBar) {
    struct Case {
        bool hotSpot;
        TSplitterStyle style;
        int width;
        int expected;
    };
    const std::vector<Case> cases = {
        {false, ssStandard, 4, 4}, {true, ssStandard, 4, 7}, {false, ssGroove, 4, 6},
        {false, ssBump, 9, 9},     {true, ssGroove, 4, 7},
    };
    for (const Case& c : cases) {
        TLxSplitter s(nullptr);
        s.SetSplitterWidth(c.width);
        s.SetHotSpotVisible(c.hotSpot);
        s.SetSplitterStyle(c.style);
        EXPECT_EQ(s.SplitterWidth(), c.expected) << c.hotSpot << " " << int(c.style);
        EXPECT_EQ(s.BarRect().Width(), c.expected);
        EXPECT_EQ(s.LowerRightPane()->Left(), s.Position() + c.expected);
    }
}

TEST(LxSplitterTest, TheHotSpotDrawsOutlineArrowsAndGripDots) {
    struct Case {
        THotSpotDirection dir;
        std::vector<int> dots;  // offsets from the hot spot's top that show a dot
        std::vector<int> plain; // offsets that show the fill
    };
    // A 40-pixel hot spot: n = 2, dots at 15, 18, 21; open hsdBoth leaves out those within
    // three pixels of its middle (20) and draws the divider there.
    const std::vector<Case> cases = {
        {hsdMin, {15, 18, 21}, {16, 17, 19, 24}},
        {hsdBoth, {15}, {16, 18, 21, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.dir));
        MainWindow w(300, 100);
        TLxSplitter& s = *w.splitter;
        s.SetHotSpotDirection(c.dir);
        const TRect h = s.HotSpotRect();
        ASSERT_EQ(h.Height(), 40);
        const int cx = (h.Left + h.Right) / 2;
        const TRasterImage img = w.Grab();
        for (int d : c.dots)
            EXPECT_EQ(Pixel(img, cx, h.Top + d), kDot) << d;
        for (int d : c.plain)
            EXPECT_EQ(Pixel(img, cx, h.Top + d), kHotFill) << d;
        EXPECT_EQ(Pixel(img, h.Left, h.Top + 30), kFrame);
        EXPECT_EQ(Pixel(img, h.Right - 1, h.Top + 30), kFrame);
        EXPECT_EQ(Pixel(img, cx, h.Top + 8), kDot);    // the upper arrow
        EXPECT_EQ(Pixel(img, cx, h.Bottom - 8), kDot); // the lower arrow
        EXPECT_EQ(Pixel(img, cx + 2, h.Top + 12), kHotFill);
        if (c.dir == hsdBoth) {
            EXPECT_EQ(Pixel(img, h.Left + 2, h.Top + 20), kFrame);
        }
    }
}

TEST(LxSplitterTest, TheHotSpotLightsTheHalfUnderTheMouse) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    const TRect h = s.HotSpotRect();
    MouseMoveTo(s, 306, h.Top + 20, 0);
    TRasterImage img = w.Grab();
    EXPECT_EQ(Pixel(img, 306, h.Top + 20), kHotLit);
    EXPECT_EQ(Pixel(img, 306, h.Bottom - 20), kHotFill);
    MouseMoveTo(s, 306, h.Bottom - 20, 0);
    img = w.Grab();
    EXPECT_EQ(Pixel(img, 306, h.Top + 20), kHotFill);
    EXPECT_EQ(Pixel(img, 306, h.Bottom - 20), kHotLit);
    MouseMoveTo(s, 307, 20, 0);
    img = w.Grab();
    EXPECT_EQ(Pixel(img, 306, h.Bottom - 20), kHotFill);
}

TEST(LxSplitterTest, ASplitterNarrowerThanItsBarGivesNoPaneANegativeSize) {
    for (TOrientation o : {orHorizontal, orVertical}) {
        MainWindow w;
        TLxSplitter& s = *w.splitter;
        s.SetOrientation(o);
        s.SetBounds(0, 0, 3, 3);
        EXPECT_GE(s.Position(), 0) << int(o);
        for (TControl* pane : {static_cast<TControl*>(s.UpperLeftPane()),
                               static_cast<TControl*>(s.LowerRightPane())}) {
            EXPECT_GE(pane->Width(), 0);
            EXPECT_GE(pane->Height(), 0);
        }
        EXPECT_GE(s.Percent(), 0);
    }
}

TEST(LxSplitterTest, PercentKeepsTheShareAndItsMarginsAcrossResizes) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    s.SetPercent(50);
    EXPECT_TRUE(s.UsePercent());
    EXPECT_EQ(s.Position(), 444); // half of 888
    s.SetWidth(491);
    EXPECT_EQ(s.Position(), 244); // half of 488
    s.SetPercentMin(60);
    EXPECT_EQ(s.MarginMin(), 293);
    s.SetWidth(891);
    EXPECT_EQ(s.Position(), 533); // held at 60 percent of 888
    EXPECT_EQ(s.Percent(), 50);

    // fpLowerRight does not keep percentages.
    s.SetFixedPane(fpLowerRight);
    EXPECT_FALSE(s.UsePercent());
}

TEST(LxSplitterTest, VerticalPanesStackWithTheBarBetween) {
    MainWindow w(300, 400);
    TLxSplitter& s = *w.splitter;
    s.SetOrientation(orVertical);
    s.SetPosition(100);
    EXPECT_EQ(BoundsOf(*s.UpperLeftPane()), Bounds(0, 0, 300, 100));
    EXPECT_EQ(s.BarRect(), Rect(0, 100, 300, 107));
    EXPECT_EQ(BoundsOf(*s.LowerRightPane()), Bounds(0, 107, 300, 293));
    w.ClickHotSpot(false); // right half: toward the end
    EXPECT_EQ(s.Position(), 393);
    w.Drag(150, 395, 0, -200);
    EXPECT_EQ(s.Position(), 193);

    // A hidden pane leaves the whole area to the other and no bar.
    s.UpperLeftPane()->SetVisible(false);
    EXPECT_EQ(BoundsOf(*s.LowerRightPane()), Bounds(0, 0, 300, 400));
    EXPECT_TRUE(s.BarRect().IsEmpty());
}

TEST(LxSplitterTest, BordersKeepThePanesInsideAndLimitTheBar) {
    MainWindow w(300, 200);
    TLxSplitter& s = *w.splitter;
    s.SetBorderOuter(fsRaised);
    s.SetBorderWidth(1);
    EXPECT_EQ(s.TotalBorderWidth(), 1 + 2 + 2);
    s.SetPosition(100);
    EXPECT_EQ(BoundsOf(*s.UpperLeftPane()), Bounds(3, 3, 100, 194));
    EXPECT_EQ(s.BarRect(), Rect(103, 3, 110, 197));
    EXPECT_EQ(BoundsOf(*s.LowerRightPane()), Bounds(110, 3, 187, 194));
    s.SetPosition(1000);
    EXPECT_EQ(s.Position(), 300 - 7 - 10);
}

TEST(LxSplitterTest, TheFormFileCarriesTheBarTheHotSpotAndThePaneControls) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    auto* filter = new TButton(w.form.get());
    filter->SetName("FilterPanel");
    filter->SetParent(s.UpperLeftPane());
    auto* pages = new TButton(w.form.get());
    pages->SetName("Pages");
    pages->SetParent(s.LowerRightPane());
    w.ClickHotSpot(false);

    TMemoryStream stream;
    {
        TWriter writer(stream);
        writer.WriteProperties(s);
    }
    std::vector<std::string> children;
    s.GetChildren([&](TComponent* c) { children.push_back(c->Name()); }, w.form.get());
    EXPECT_EQ(children, (std::vector<std::string>{"FilterPanel", "Pages"}));

    // Read back into a fresh splitter on a form that has the two controls loose.
    TForm form(nullptr);
    form.SetBounds(0, 0, 911, 662);
    auto* loose1 = new TButton(&form);
    loose1->SetName("FilterPanel");
    loose1->SetParent(&form);
    auto* loose2 = new TButton(&form);
    loose2->SetName("Pages");
    loose2->SetParent(&form);
    TLxSplitter* t = LoadSplitter(form, stream);
    EXPECT_EQ(t->Width(), 891);
    EXPECT_TRUE(t->HotSpotClosedToMax());
    EXPECT_EQ(t->HotSpotPosition(), 304);
    EXPECT_EQ(t->Position(), 884);
    EXPECT_EQ(t->PaneControlNames(1), (std::vector<std::string>{"FilterPanel"}));
    EXPECT_EQ(loose1->Parent(), t->UpperLeftPane());
    EXPECT_EQ(loose2->Parent(), t->LowerRightPane());
    EXPECT_EQ(t->UpperLeft()->Color(), kLeft);
    EXPECT_EQ(t->BarRect(), Rect(884, 0, 891, 642));
}

TEST(LxSplitterTest, LoadedPaneControlsKeepTheirTabOrder) {
    // Written from a pane whose controls were put in as C, A, B.
    MainWindow w;
    for (const char* name : {"C", "A", "B"}) {
        auto* edit = new TEdit(w.form.get());
        edit->SetName(name);
        edit->SetParent(w.splitter->UpperLeftPane());
    }
    TMemoryStream stream;
    {
        TWriter writer(stream);
        writer.WriteProperties(*w.splitter);
    }
    // Read back on a form where they stand loose in the tab order A, B, C.
    TForm form(nullptr);
    form.SetBounds(0, 0, 911, 662);
    std::vector<TEdit*> edits;
    for (const char* name : {"B", "C", "A"}) {
        auto* edit = new TEdit(&form);
        edit->SetName(name);
        edit->SetParent(&form);
        edits.push_back(edit);
    }
    for (TEdit* edit : edits)
        edit->SetTabOrder(edit->Name()[0] - 'A');
    TLxSplitter* t = LoadSplitter(form, stream);
    for (TEdit* edit : edits) {
        SCOPED_TRACE(edit->Name());
        EXPECT_EQ(edit->Parent(), t->UpperLeftPane());
        EXPECT_EQ(edit->TabOrder(), edit->Name()[0] - 'A');
    }
}

TEST(LxSplitterTest, ThePanesDockEventsArePublished) {
    TLxSplitter splitter(nullptr);
    for (const char* pane : {"UL", "LR"})
        for (const char* event : {"DockDrop", "DockOver", "GetSiteInfo", "UnDock"}) {
            const std::string name = std::string("On") + pane + event;
            const TPropInfo* info = GetPropInfo(splitter, name);
            ASSERT_NE(info, nullptr) << name;
            EXPECT_EQ(info->Kind(), TTypeKind::tkMethod) << name;
        }
}

TEST(LxSplitterTest, AControlShownInAHiddenPaneShowsThePane) {
    MainWindow w;
    TLxSplitter& s = *w.splitter;
    auto* button = new TButton(w.form.get());
    button->SetParent(s.LowerRightPane());
    s.LowerRight()->SetVisible(false);
    Application()->ProcessMessages();
    ASSERT_FALSE(s.LowerRightPane()->Visible());
    // Only a request to show does it: the pane stays hidden while nothing asks.
    button->SetVisible(true);
    EXPECT_FALSE(s.LowerRightPane()->Visible());
    button->Show();
    EXPECT_TRUE(s.LowerRightPane()->Visible());
    EXPECT_TRUE(button->Showing());
}

TEST(LxSplitterTest, OldAndUnknownStreamedValuesAreHandled) {
    TMemoryStream stream;
    {
        TWriter writer(stream);
        writer.WriteStr("PositionMin");
        writer.WriteInteger(10);
        writer.WriteStr("UpperLeftControls");
        writer.WriteListBegin();
        writer.WriteIdent("NoSuchControl");
        writer.WriteListEnd();
        writer.WriteStr("Position");
        writer.WriteInteger(60);
    }
    TForm form(nullptr);
    auto* s = new TLxSplitter(&form);
    s->SetParent(&form);
    s->BeginLoading();
    stream.SetPosition(0);
    TReader reader(stream);
    reader.ReadPropertiesToEnd(*s);
    s->Loaded();
    EXPECT_EQ(s->Position(), 60);
    EXPECT_EQ(s->UpperLeftPane()->ControlCount(), 0);

    // An open hot spot writes none of its closed state.
    TMemoryStream out;
    TWriter writer(out);
    writer.WriteProperties(*s);
    const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                            static_cast<std::size_t>(out.Size()));
    EXPECT_EQ(bytes.find("HotSpotClosed"), std::string::npos);
    EXPECT_NE(bytes.find("BarSize"), std::string::npos);
    EXPECT_EQ(bytes.find("PositionMin"), std::string::npos);
}

TEST(LxSplitterTest, TheFourCursorsAreOurImagesWithTheirActivePoints) {
    std::vector<TCursor> cursors;
    {
        TLxSplitter s(nullptr);
        for (TOrientation o : {orHorizontal, orVertical})
            for (bool hot : {false, true}) {
                TRasterImage image;
                TPoint hotSpot;
                const TCursor c = s.SplitterCursor(o, hot);
                ASSERT_TRUE(Screen().CursorImage(c, image, hotSpot));
                EXPECT_EQ(image.Width, 32);
                EXPECT_EQ(image.Height, 32);
                EXPECT_EQ(hotSpot.X, hot ? 0 : 8);
                EXPECT_EQ(hotSpot.Y, hot ? 0 : 8);
                // Something is drawn at the active point or right next to it.
                EXPECT_NE(image.At(hotSpot.X, hotSpot.Y) >> 24, 0u);
                cursors.push_back(c);
            }
    }
    TRasterImage image;
    TPoint hotSpot;
    for (TCursor c : cursors)
        EXPECT_FALSE(Screen().CursorImage(c, image, hotSpot));
}

TEST(LxSplitterTest, TurningTheSplitterLaysThePanesOutAcrossTheNewAxis) {
    // Square sizes keep the position in pixels across the turn, which must not keep the panes
    // lying the old way.
    struct Case {
        int width, height, percent, position;
    };
    for (const Case c :
         {Case{400, 400, 50, 198}, Case{301, 301, 30, 89}, Case{500, 300, 40, 119}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.percent);
        MainWindow w(c.width, c.height);
        TLxSplitter& s = *w.splitter;
        s.SetPercent(c.percent);
        s.SetOrientation(orVertical);
        ASSERT_EQ(s.Position(), c.position);
        EXPECT_EQ(BoundsOf(*s.UpperLeftPane()), Bounds(0, 0, c.width, c.position));
        EXPECT_EQ(s.BarRect(), Rect(0, c.position, c.width, c.position + 7));
        EXPECT_EQ(BoundsOf(*s.LowerRightPane()),
                  Bounds(0, c.position + 7, c.width, c.height - c.position - 7));
    }
}

TEST(LxSplitterTest, TurningPercentOnHoldsThePositionInsideTheNewMargins) {
    struct Case {
        int percentMin, percentMax, position, expected;
    };
    // 888 usable pixels: 30 percent is 266, 70 percent leaves a margin of 266 at the end.
    for (const Case c :
         {Case{30, 100, 100, 266}, Case{0, 70, 800, 891 - 266 - 7}, Case{30, 70, 400, 400}}) {
        SCOPED_TRACE(testing::Message()
                     << c.percentMin << ".." << c.percentMax << " from " << c.position);
        MainWindow w;
        TLxSplitter& s = *w.splitter;
        s.SetPercentMin(c.percentMin);
        s.SetPercentMax(c.percentMax);
        s.SetPosition(c.position);
        s.SetUsePercent(true);
        EXPECT_EQ(s.Position(), c.expected);
        EXPECT_EQ(s.UpperLeftPane()->Width(), c.expected);
    }
}

// At design time a pane without borders shows hatched in grey, the diagonals leaning one way
// across and the other way down, and the first pane is outlined in dots; at run time the panes
// are plain.
TEST(LxSplitterTest, PanesShowHatchedAtDesignTimeOnly) {
    constexpr TColor kHatch = RGB(128, 128, 128);
    std::vector<int> leanings;
    for (TOrientation orientation : {orHorizontal, orVertical}) {
        for (bool designing : {false, true}) {
            SCOPED_TRACE(std::to_string(int(orientation)) + (designing ? " designing" : ""));
            MainWindow w(300, 200);
            w.splitter->SetOrientation(orientation);
            w.splitter->SetPercent(40);
            w.splitter->SetDesigning(designing);
            const TRasterImage img = w.Grab();
            const TRect r = BoundsOf(*w.splitter->LowerRightPane());
            ASSERT_GT(r.Width(), 40);
            ASSERT_GT(r.Height(), 40);
            // Hatch lines come every 8 pixels: follow the diagonal through a hatched pixel.
            const int x0 = r.Left + 20, y0 = r.Top + 20;
            int hatched = 0;
            for (int i = 0; i < 8; ++i)
                if (Pixel(img, x0 + i, y0) == kHatch) hatched = x0 + i;
            EXPECT_EQ(hatched != 0, designing);
            if (hatched) {
                int down = 0, up = 0;
                for (int k = 1; k <= 10; ++k) {
                    down += Pixel(img, hatched + k, y0 + k) == kHatch;
                    up += Pixel(img, hatched + k, y0 - k) == kHatch;
                }
                EXPECT_TRUE((down == 10) != (up == 10)) << down << " " << up;
                leanings.push_back(down == 10 ? 1 : -1);
            }
            const TRect first = BoundsOf(*w.splitter->UpperLeftPane());
            int outlined = 0;
            for (int y = first.Top + 10; y < first.Top + 30; ++y)
                outlined += Pixel(img, first.Left, y) == clBlack;
            EXPECT_EQ(outlined > 0, designing);
            if (designing) EXPECT_LT(outlined, 20) << "dotted";
        }
    }
    ASSERT_EQ(leanings.size(), 2u);
    EXPECT_NE(leanings[0], leanings[1]);
}

// At run time a press on a pane reaches the splitter; a designed pane or a dock site keeps it.
TEST(LxSplitterTest, PanesLetTheMousePassToTheSplitterAtRunTime) {
    struct Case {
        bool designing, dockSite, toSplitter;
    };
    for (const Case c :
         {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.designing) + std::to_string(c.dockSite));
        MainWindow w(300, 200);
        TLxSplitterPane& pane = *w.splitter->UpperLeftPane();
        pane.SetDockSite(c.dockSite);
        w.splitter->SetDesigning(c.designing);
        std::vector<std::string> downs;
        w.splitter->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
            downs.push_back("splitter " + std::to_string(x) + "," + std::to_string(y));
        };
        pane.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
            downs.push_back("pane " + std::to_string(x) + "," + std::to_string(y));
        };
        const TPoint at = pane.ClientToScreen({10, 12});
        const TPoint inSplitter = w.splitter->ScreenToClient(at);
        PostScreenMousePress(at.X, at.Y);
        PostScreenMouseRelease(at.X, at.Y);
        Application()->ProcessMessages();
        const std::string want = c.toSplitter ? "splitter " + std::to_string(inSplitter.X) + "," +
                                                    std::to_string(inSplitter.Y)
                                              : "pane 10,12";
        EXPECT_EQ(downs, std::vector<std::string>{want});
    }
}
