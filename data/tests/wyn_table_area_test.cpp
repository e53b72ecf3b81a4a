// The query builder's diagram as controls: panels, field lists, the table list and the links
// drawn between panels.

#include <gtest/gtest.h>

#include <memory>

#include "data/tests/query_builder_fixture.h"
#include "data/wyn_pictures.h"
#include "data/wyn_table_area.h"
#include "platform/ui/application.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "testing/golden_image.h"

namespace {

constexpr int kFrame = TwynTablePanel::kSizingFrame;

// A window with the diagram and the table list, installed in the core as its diagram.
class TableAreaTest : public QueryModelTest {
public:
    void SetUp() override {
        QueryModelTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(100, 100, 900, 600);
        TFont font;
        font.SetName("DejaVu Sans");
        font.SetSize(8);
        form->SetFont(&font);
        diagram = new TwynTableAreaControl(form.get());
        diagram->SetParent(form.get());
        diagram->SetBorderStyle(bsNone);
        diagram->SetBounds(0, 0, 700, 560);
        list = new TwynTableListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(700, 0, 180, 560);
        engine.FillTableList(list->Items());
        form->Show();
        wynCore().SetTableArea(diagram);
    }
    void TearDown() override {
        Application()->ProcessMessages();
        wynCore().SetGrid(&grid);
        wynCore().SetTableArea(diagram);
        wynCore().ClearModel();
        form.reset();
        QueryModelTest::TearDown();
    }

    TwynTable& Place(const std::string& name, int x, int y) {
        TwynTable& t = diagram->AddTable(x, y, name);
        Application()->ProcessMessages();
        return t;
    }
    TwynTablePanel& PanelOf(const TwynTable& t) {
        TwynTablePanel* panel = diagram->PanelOf(t);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // A point in the middle of a field's item, in its list's mouse coordinates.
    TPoint ItemPoint(TwynTable& t, int field) {
        TwynCheckListBox& fields = *PanelOf(t).FieldList();
        const TRect r = fields.ItemRect(field);
        const int frame = (fields.Height() - fields.ClientHeight()) / 2;
        return {r.Left + frame + 40, r.Top + frame + r.Height() / 2};
    }
    // Drags one field onto another with the mouse.
    void DragField(TwynTable& from, int fromField, TwynTable& onto, int ontoField) {
        TwynCheckListBox& source = *PanelOf(from).FieldList();
        TwynCheckListBox& target = *PanelOf(onto).FieldList();
        const TPoint a = ItemPoint(from, fromField);
        const TPoint b = ItemPoint(onto, ontoField);
        MousePress(source, a.X, a.Y);
        MouseMoveTo(source, a.X + 10, a.Y);
        MouseMoveTo(target, b.X, b.Y - 1);
        MouseMoveTo(target, b.X, b.Y);
        MouseRelease(target, b.X, b.Y);
    }
    // Links go into the window's diagram, not the fixture's headless one.
    TwynLink& Link(TwynTable& source, const std::string& sourceField, TwynTable& dest,
                   const std::string& destField) {
        return diagram->AddLink(source, *source.Fields().Items(FieldIndex(source, sourceField)),
                                dest, *dest.Fields().Items(FieldIndex(dest, destField)));
    }
    int ListIndex(const std::string& name) { return list->Items().IndexOf(name); }

    std::unique_ptr<TForm> form;
    TwynTableAreaControl* diagram = nullptr;
    TwynTableListBox* list = nullptr;
};

TEST_F(TableAreaTest, TablesComeFromTheListByDropAndByDoubleClickInCascade) {
    // Dragged from the list and dropped on the area: the panel stands at the drop point.
    const TRect item = list->ItemRect(ListIndex("Orders"));
    MousePress(*list, 20, item.Top + 5);
    MouseMoveTo(*list, 30, item.Top + 5);
    MouseMoveTo(*diagram, 200, 120);
    MouseRelease(*diagram, 210, 130);
    ASSERT_EQ(diagram->TableCount(), 1);
    TwynTable& orders = diagram->Tables(0);
    EXPECT_EQ(orders.TableName(), "Orders");
    EXPECT_EQ(orders.Alias(), "O");
    EXPECT_EQ(PanelOf(orders).Left(), 210);
    EXPECT_EQ(PanelOf(orders).Top(), 130);

    // A field list is no place to drop a table.
    MousePress(*list, 20, item.Top + 5);
    MouseMoveTo(*list, 30, item.Top + 5);
    MouseMoveTo(*PanelOf(orders).FieldList(), 20, 20);
    EXPECT_EQ(DragCursorShown(), crNoDrop);
    MouseRelease(*PanelOf(orders).FieldList(), 20, 20);
    EXPECT_EQ(diagram->TableCount(), 1);

    // Double-clicks cascade by 15 from (15, 15) and start over once past the area's height.
    diagram->SetBounds(0, 0, 700, 40);
    for (int i = 0; i < 4; ++i) {
        list->SetItemIndex(ListIndex("Customers"));
        list->DblClick();
    }
    ASSERT_EQ(diagram->TableCount(), 5);
    const int expected[][2] = {{15, 15}, {30, 30}, {45, 45}, {60, 15}};
    for (int i = 0; i < 4; ++i) {
        TwynTable& t = diagram->Tables(i + 1);
        EXPECT_EQ(t.Alias(), i == 0 ? "C" : "C" + std::to_string(i));
        EXPECT_EQ(PanelOf(t).Left(), expected[i][0]) << i;
        EXPECT_EQ(PanelOf(t).Top(), expected[i][1]) << i;
    }
}

TEST_F(TableAreaTest, PanelShowsItsTableAndEndsAt150By200) {
    TwynTable& t = Place("Orders", 40, 50);
    TwynTablePanel& panel = PanelOf(t);
    EXPECT_EQ(panel.BoundsRect(), (TRect{40, 50, 190, 250}));
    EXPECT_EQ(t.Width(), 150);
    EXPECT_EQ(t.Height(), 200);

    // The caption starts right of the image: the fewest blanks wider than the image + 2.
    const std::string text = panel.CaptionLabel()->Caption();
    const std::size_t blanks = text.find_first_not_of(' ');
    ASSERT_NE(blanks, std::string::npos);
    EXPECT_EQ(text.substr(blanks), "Orders - O");
    TBitmap measure(1, 1);
    measure.Canvas().SetFont(*panel.CaptionLabel()->Font());
    EXPECT_GT(measure.Canvas().TextWidth(std::string(blanks, ' ')), 18);
    EXPECT_LE(measure.Canvas().TextWidth(std::string(blanks - 1, ' ')), 18);
    EXPECT_EQ(panel.CaptionLabel()->Font()->Size(), panel.Font()->Size() + 1);
    EXPECT_EQ(panel.CaptionLabel()->Height(), measure.Canvas().TextHeight("Ag") + 6);
    EXPECT_EQ(panel.TableImage()->BoundsRect(), Bounds(kFrame + 3, kFrame + 3, 16, 16));

    // The buttons follow the right edge.
    EXPECT_EQ(panel.CloseButton()->BoundsRect(), Bounds(kFrame + 150 - 25, kFrame + 3, 17, 15));
    EXPECT_EQ(panel.MiniButton()->Left(), kFrame + 150 - 42);
    t.SetWidth(200);
    EXPECT_EQ(panel.Width(), 200);
    EXPECT_EQ(panel.CloseButton()->Left(), kFrame + 200 - 25);
    EXPECT_EQ(panel.MiniButton()->Left(), kFrame + 200 - 42);

    // The fields: "*" as it is, every other with its type.
    TStrings& items = panel.FieldList()->Items();
    ASSERT_EQ(items.Count(), 7);
    EXPECT_EQ(items.Strings(0), "*");
    EXPECT_EQ(items.Strings(1), "OrderID (AutoInc)");
    EXPECT_EQ(items.Strings(4), "\"Order Date\" (DateTime)");
    EXPECT_EQ(items.Strings(6), "\"Qty/Unit\" (String)");

    // Too small a size is refused by the constraints, and the model keeps what the panel took.
    t.SetWidth(50);
    EXPECT_EQ(panel.Width(), 120);
    EXPECT_EQ(t.Width(), 120);
}

TEST_F(TableAreaTest, MinimiseKeepsTheCaptionAndRestoresTheHeight) {
    TwynTable& t = Place("Orders", 40, 50);
    TwynTablePanel& panel = PanelOf(t);
    const int caption = panel.CaptionLabel()->Height();
    MouseClick(*panel.MiniButton(), 5, 5);
    EXPECT_EQ(panel.Height(), caption + 8);
    EXPECT_EQ(t.Height(), caption + 8);
    MouseClick(*panel.MiniButton(), 5, 5);
    EXPECT_EQ(panel.Height(), 200);
    EXPECT_EQ(t.Height(), 200);
}

TEST_F(TableAreaTest, UserMovesAndResizesPanelsAndTheModelFollows) {
    TwynTable& t = Place("Orders", 40, 50);
    TwynTablePanel& panel = PanelOf(t);
    TLabel& caption = *panel.CaptionLabel();
    MousePress(caption, 60, 5);
    MouseMoveTo(caption, 90, 25); // the label moved with the panel: +30, +20 from the press
    MouseRelease(caption, 90, 25);
    EXPECT_EQ(t.Left(), 70);
    EXPECT_EQ(t.Top(), 70);
    EXPECT_EQ(panel.Left(), 70);

    // The strip right of the minimise button does not move it.
    const int right = panel.MiniButton()->Left() - caption.Left() + 20;
    MousePress(caption, right, 5);
    MouseMoveTo(caption, right + 30, 5);
    MouseRelease(caption, right + 30, 5);
    EXPECT_EQ(t.Left(), 70);

    // The frame resizes.
    MousePress(panel, 149, 100);
    MouseMoveTo(panel, 179, 120);
    MouseRelease(panel, 179, 120);
    EXPECT_EQ(t.Width(), 180);
    EXPECT_EQ(t.Height(), 200);
    EXPECT_EQ(t.Left(), 70);
}

TEST_F(TableAreaTest, ClosingGoesAfterTheClickWithItsLinksAndLines) {
    TwynTable& c = Place("Customers", 20, 20);
    TwynTable& o = Place("Orders", 300, 20);
    Link(c, "CustID", o, "CustID");
    Tick(c, "Name");
    Tick(o, "Total");
    TwynTablePanel* panel = &PanelOf(o);
    MouseClick(*panel->CloseButton(), 5, 5);
    EXPECT_EQ(diagram->TableCount(), 2); // still there while the click runs
    Application()->ProcessMessages();
    ASSERT_EQ(diagram->TableCount(), 1);
    EXPECT_EQ(diagram->PanelOf(o), nullptr);
    EXPECT_EQ(diagram->LinkCount(), 0);
    ASSERT_EQ(grid.LineCount(), 1);
    EXPECT_EQ(grid.Lines(0).TableName, "Customers");
    for (int i = 0; i < diagram->ControlCount(); ++i)
        EXPECT_NE(diagram->Controls(i), static_cast<TControl*>(panel));
}

TEST_F(TableAreaTest, TicksMakeGridLinesAndModelTicksShowInTheList) {
    TwynTable& o = Place("Orders", 20, 20);
    TwynCheckListBox& fields = *PanelOf(o).FieldList();
    const TRect box = fields.CheckRect(fields.ItemRect(3));
    const int frame = (fields.Height() - fields.ClientHeight()) / 2;
    const int boxX = box.Left + frame + box.Width() / 2;
    MouseClick(fields, boxX, ItemPoint(o, 3).Y);
    ASSERT_EQ(grid.LineCount(), 1);
    EXPECT_EQ(grid.Lines(0).FieldName, "Total");
    EXPECT_EQ(o.ItemIndex(), 3);
    EXPECT_TRUE(o.Checked(3));

    // A model tick (as a restored model makes it) shows in the list; so does the current item.
    o.ClickCheck(5, true);
    EXPECT_TRUE(fields.Checked(5));
    EXPECT_EQ(fields.ItemIndex(), 5);
    o.SetItemIndex(2);
    EXPECT_EQ(fields.ItemIndex(), 2);

    // Without a grid the tick is refused and the box goes back.
    wynCore().SetGrid(nullptr);
    bool raised = false;
    Application()->OnException = [&](TObject*, const std::exception&) { raised = true; };
    MouseClick(fields, boxX, ItemPoint(o, 1).Y);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(fields.Checked(1));
    EXPECT_FALSE(o.Checked(1));
    Application()->OnException = nullptr;
}

TEST_F(TableAreaTest, FieldDraggedOntoACompatibleFieldMakesALink) {
    TwynTable& c = Place("Customers", 20, 20);
    TwynTable& o = Place("Orders", 300, 20);
    struct Case {
        int from, onto; // Customers' field, Orders' field
        bool linked;
    };
    const Case cases[] = {
        {1, 1, true},  // Integer onto AutoInc
        {1, 6, false}, // Integer onto String
        {0, 2, false}, // "*" onto Integer
        {0, 0, true},  // "*" onto "*"
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " onto " + std::to_string(k.onto));
        const int before = diagram->LinkCount();
        DragField(c, k.from, o, k.onto);
        EXPECT_FALSE(DragActive());
        EXPECT_EQ(PanelOf(o).FieldList()->ItemIndex(), k.onto); // the item under the pointer
        ASSERT_EQ(diagram->LinkCount(), before + (k.linked ? 1 : 0));
        if (!k.linked) continue;
        const TwynLink& link = diagram->Links(diagram->LinkCount() - 1);
        EXPECT_EQ(&link.SourceTable(), &c);
        EXPECT_EQ(&link.SourceField(), c.Fields().Items(k.from));
        EXPECT_EQ(&link.DestTable(), &o);
        EXPECT_EQ(&link.DestField(), o.Fields().Items(k.onto));
    }
    // A field onto its own list is refused.
    DragField(c, 1, c, 2);
    EXPECT_EQ(diagram->LinkCount(), 2);
    // The same pair again, either way round, is the link there is: its condition comes once.
    DragField(c, 1, o, 1);
    DragField(o, 1, c, 1);
    EXPECT_EQ(diagram->LinkCount(), 2);
}

TEST_F(TableAreaTest, LinkEndsOnTheSidesFacingEachOtherAndAtTheEdgeWhenScrolledAway) {
    TwynTable& c = Place("Customers", 400, 20);
    TwynTable& o = Place("Orders", 20, 100);
    TwynLink& link = Link(c, "CustID", o, "OrderID");
    // The destination lies left of the source: from the source's left edge to the
    // destination's right edge, at the fields' items.
    TwynLinkEnds ends = diagram->LinkEnds(link);
    EXPECT_EQ(ends.Source.X, 400);
    EXPECT_EQ(ends.Dest.X, 170);
    const TwynTablePanel& cp = PanelOf(c);
    const TRect item = cp.FieldList()->ItemRect(1);
    const int listFrame = cp.FieldList()->Height() - cp.FieldList()->ClientHeight();
    EXPECT_EQ(ends.Source.Y,
              20 + kFrame + item.Top + listFrame + cp.CaptionLabel()->Height() + item.Height() / 2);
    o.SetLeft(600);
    ends = diagram->LinkEnds(link);
    EXPECT_EQ(ends.Source.X, 550);
    EXPECT_EQ(ends.Dest.X, 600);

    // A short panel scrolled to its last field: the link's field lies above the view.
    o.SetHeight(80);
    Application()->ProcessMessages();
    PanelOf(o).FieldList()->SetItemIndex(6);
    Application()->ProcessMessages();
    EXPECT_EQ(diagram->LinkEnds(link).Dest.Y, 100 + kFrame);
    // Scrolled back to the top with a link to the last field: it lies below the view.
    TwynLink& low = Link(c, "Name", o, "Qty/Unit");
    PanelOf(o).FieldList()->SetItemIndex(0);
    Application()->ProcessMessages();
    EXPECT_EQ(diagram->LinkEnds(low).Dest.Y, 100 + kFrame + 80 - 2 * kFrame);
}

TEST_F(TableAreaTest, ClickNearALinkSelectsItAndOffersItsMenu) {
    TwynTable& c = Place("Customers", 20, 20);
    TwynTable& o = Place("Orders", 400, 20);
    Link(c, "Name", o, "Qty/Unit");
    TwynLink& link = Link(c, "CustID", o, "OrderID");
    const TwynLinkEnds ends = diagram->LinkEnds(link);
    ASSERT_EQ(ends.Source, (TPoint{170, ends.Dest.Y}));
    ASSERT_EQ(ends.Dest.X, 400);
    const int y = ends.Dest.Y;
    int popups = 0, clicks = 0;
    diagram->LinkMenu()->OnPopup = [&](TObject*) { ++popups; };
    diagram->OnClick = [&](TObject*) { ++clicks; };
    struct Case {
        const char* name;
        TPoint at;
        bool hit;
    };
    const Case cases[] = {
        {"7 beside", {285, y + 7}, false},
        {"beyond the end", {400 + 7, y}, false},
        {"6 beside", {285, y - 6}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MouseClick(*diagram, k.at.X, k.at.Y);
        EXPECT_EQ(link.Selected(), k.hit);
        EXPECT_EQ(popups, k.hit ? 1 : 0);
    }
    EXPECT_EQ(clicks, 3); // the ordinary click follows every time
    EXPECT_FALSE(diagram->Links(0).Selected());
    EXPECT_EQ(diagram->MenuLink(), &link);

    // "Delete" removes the link the menu was opened for.
    TMenuItem* items = diagram->LinkMenu()->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->Caption(), "Link options");
    EXPECT_EQ(items->Items(1)->Caption(), "Delete");
    items->Items(1)->Click();
    ASSERT_EQ(diagram->LinkCount(), 1);
    EXPECT_EQ(diagram->MenuLink(), nullptr);
    items->Items(1)->Click(); // the menu's link is gone: nothing happens
    EXPECT_EQ(diagram->LinkCount(), 1);
}

TEST_F(TableAreaTest, DiagramWithASelectedLinkDrawnGreen) {
    TwynTable& c = Place("Customers", 20, 30);
    TwynTable& o = Place("Orders", 330, 90);
    Link(c, "CustID", o, "CustID");
    TwynLink& selected = Link(c, "Name", o, "Qty/Unit");
    Tick(c, "Name");
    diagram->SetSelected(&selected);
    diagram->SetBounds(0, 0, 520, 320);
    Application()->ProcessMessages();
    const TRasterImage image = diagram->GrabImage();
    // The middle of each link's thin line.
    auto middle = [&](const TwynLink& link) {
        const TwynLinkEnds e = diagram->LinkEnds(link);
        return image.At((e.Source.X + e.Dest.X) / 2, (e.Source.Y + e.Dest.Y) / 2) & 0xFFFFFF;
    };
    EXPECT_EQ(middle(selected), 0x008000u);
    EXPECT_EQ(middle(diagram->Links(0)), 0x000000u);
    EXPECT_TRUE(golden::MatchesGolden(image, "wyn_diagram"));

    list->SetBounds(700, 0, 180, 120);
    list->SetItemIndex(ListIndex("Orders"));
    Application()->ProcessMessages();
    EXPECT_TRUE(golden::MatchesGolden(list->GrabImage(), "wyn_table_list"));
}

TEST(WynComponents, FindComponentByClassDepthFirstIgnoringCase) {
    TComponent root(nullptr);
    auto* a = new TComponent(&root);
    auto* inner = new TwynTableListBox(a);
    auto* later = new TwynTableListBox(&root);
    EXPECT_EQ(wynFindComponentByClass("twyntablelistbox", &root), inner);
    EXPECT_EQ(wynFindComponentByClass("TComponent", &root), &root);
    EXPECT_EQ(wynFindComponentByClass("TwynGridControl", &root), nullptr);
    EXPECT_EQ(wynFindComponentByClass("TwynTableListBox", nullptr), nullptr);
    (void)later;
}

TEST(WynPictures, EveryPictureHasItsSizeAndATransparentCorner) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"TABLEIMAGE1", 16, 16}, {"BTN_CLOSE", 10, 9}, {"BTN_MINI", 10, 9},
                          {"WYN_OPEN", 16, 16},    {"WYN_SAVE", 16, 16}, {"WYN_CLEAR", 16, 16},
                          {"WYN_CANCEL", 16, 16},  {"wyn_ok", 16, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TBitmap b = wynPicture(k.name);
        EXPECT_EQ(b.Width(), k.width);
        EXPECT_EQ(b.Height(), k.height);
        EXPECT_EQ(b.TransparentColor(), clFuchsia);
        // Something is drawn besides the background.
        const TRasterImage image = b.ToImage();
        int drawn = 0;
        for (std::uint32_t p : image.Pixels)
            drawn += (p & 0xFFFFFF) != 0xFF00FF;
        EXPECT_GT(drawn, 8);
    }
    EXPECT_TRUE(wynPicture("NOPE").Empty());
}

} // namespace
