// The report-style list view (cells, selection, geometry against a grab, the header's end of
// track, scrolling), its icon styles with their images, the radio group, and the check-list box
// drawn by its owner at measured heights.

#include "platform/graphics/tests/pixel_helpers.h"
#include "platform/ui/list_view.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QListView>
#include <QTableView>

#include "platform/core/exception.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "ui_test_support.h"

namespace {

// Pixels of the rectangle that are not the colour.
int InkIn(const TRasterImage& shot, const TRect& r, TColor background) {
    int ink = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (RgbAt(shot, x, y) != RgbOf(background)) ++ink;
    return ink;
}

class CountingListView : public TListView {
public:
    using TListView::TListView;
    int verticalScrolls = 0;
    std::vector<std::pair<int, int>> endTracks;

protected:
    void Scrolled(bool vertical) override {
        if (vertical) ++verticalScrolls;
    }
    void EndTrack(TListColumn* column, int width) override {
        endTracks.emplace_back(column->Index(), width);
        TListView::EndTrack(column, width);
    }
};

class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        view = new CountingListView(form.get());
        view->SetParent(form.get());
        view->SetBounds(0, 0, 300, 200);
        view->SetViewStyle(vsReport);
        view->SetBorderStyle(bsNone);
        for (auto [caption, width] : {std::pair{"Field", 60}, {"Visible", 80}, {"Sort", 70}}) {
            TListColumn* c = view->Columns()->Add();
            c->SetCaption(caption);
            c->SetWidth(width);
        }
        for (const char* name : {"a", "b", "c"}) {
            TListItem* item = view->Items().Add();
            item->SetCaption(name);
            item->SubItems().Add("");
            item->SubItems().Add("");
        }
        view->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            log((selected ? "select " : "deselect ") + item->Caption());
        };
        form->Show();
    }
    QTableView* Table() const { return static_cast<QTableView*>(view->Widget()); }
    QWidget* Viewport() const { return Table()->viewport(); }
    QPoint ToViewport(int x, int y) const { return QPoint(x, y) - Viewport()->pos(); }
    void ClickItem(int x, int y) {
        SendMouse(Viewport(), QEvent::MouseButtonPress, ToViewport(x, y));
        SendMouse(Viewport(), QEvent::MouseButtonRelease, ToViewport(x, y));
    }

    std::unique_ptr<TForm> form;
    CountingListView* view = nullptr;
    EventLog log;
};

TEST_F(ListViewTest, LinesLieWhereTheirRectanglesSayAndShowCaptionsSubItemsAndSelection) {
    const int h = view->ItemHeight();
    const TRect header = {0, 0, 300, Table()->horizontalHeader()->height()};
    for (int i = 0; i < 3; ++i) {
        TListItem* item = view->Items()[i];
        EXPECT_EQ(item->Index(), i);
        EXPECT_EQ(item->DisplayRect(drBounds),
                  Rect(0, header.Bottom + i * h, 210, header.Bottom + (i + 1) * h))
            << i;
        EXPECT_EQ(item->DisplayRect(drLabel).Right, 60) << i;
        EXPECT_EQ(item->DisplayRect(drSelectBounds), item->DisplayRect(drLabel)) << i;
    }
    EXPECT_THROW(view->Items().Item(3), EListError);
    EXPECT_THROW(view->Items().Insert(5), EListError);

    // Sub-item texts appear in their columns as soon as they change.
    TListItem* b = view->Items()[1];
    const TRect row = b->DisplayRect(drBounds);
    const TRect visibleCell{60, row.Top, 140, row.Bottom};
    const TRect sortCell{140, row.Top, 210, row.Bottom};
    EXPECT_EQ(InkIn(view->GrabImage(), visibleCell, clWindow), 0);
    b->SubItems().SetStrings(0, "Not Visible");
    TRasterImage shot = view->GrabImage();
    EXPECT_GT(InkIn(shot, visibleCell, clWindow), 10);
    EXPECT_EQ(InkIn(shot, sortCell, clWindow), 0);
    EXPECT_GT(InkIn(shot, b->DisplayRect(drLabel), clWindow), 3) << "the caption";

    // A kept selection shows on the caption alone, or on the whole line with RowSelect; a
    // hidden one not at all while the view is unfocused.
    view->SetHideSelection(false);
    view->SetSelected(b);
    const int y = row.Top + h / 2;
    auto lit = [&](int x) { return RgbAt(view->GrabImage(), x, y) != RgbOf(clWindow); };
    EXPECT_TRUE(lit(45));
    EXPECT_FALSE(lit(200));
    view->SetRowSelect(true);
    EXPECT_EQ(b->DisplayRect(drSelectBounds), row);
    EXPECT_TRUE(lit(200));
    EXPECT_FALSE(lit(250)) << "past the last column";
    EXPECT_EQ(RgbAt(view->GrabImage(), 200, row.Top - 2), RgbOf(clWindow)) << "the line above";
    view->SetHideSelection(true);
    EXPECT_FALSE(lit(45));

    // Grid lines are drawn along the lines' edges.
    EXPECT_EQ(RgbAt(view->GrabImage(), 100, row.Bottom - 1), RgbOf(clWindow));
    view->SetGridLines(true);
    EXPECT_NE(RgbAt(view->GrabImage(), 100, row.Bottom - 1), RgbOf(clWindow));

    // A batch shows its lines at its end.
    view->Items().BeginUpdate();
    view->Items().Add()->SetCaption("d");
    view->Items().Item(0)->SetCaption("A");
    EXPECT_EQ(Table()->model()->rowCount(), 3);
    view->Items().EndUpdate();
    EXPECT_EQ(Table()->model()->rowCount(), 4);
    EXPECT_EQ(Table()->model()->index(0, 0).data().toString(), "A");
}

TEST_F(ListViewTest, SelectionByCodeOrClickFiresOnSelectItemAndClicks) {
    view->OnClick = [this](TObject*) { log("click"); };
    view->OnDblClick = [this](TObject*) { log("dblclick"); };
    int deleted = 0;
    view->OnDeletion = [&](TObject*, TListItem*) { ++deleted; };

    view->SetSelected(view->Items()[0]);
    EXPECT_EQ(log.lines, std::vector<std::string>{"select a"});
    log.lines.clear();

    const TRect c = view->Items()[2]->DisplayRect(drLabel);
    ClickItem(c.Left + 5, c.Top + 3);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"deselect a", "select c", "click"}));
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_EQ(view->Selected(), view->Items()[2]);
    EXPECT_TRUE(view->Items()[2]->Selected());
    EXPECT_TRUE(view->Items()[2]->Focused());
    log.lines.clear();
    SendMouse(Viewport(), QEvent::MouseButtonDblClick, ToViewport(c.Left + 5, c.Top + 3));
    EXPECT_EQ(log.lines, std::vector<std::string>{"dblclick"});

    // Hit tests: the caption's column, or the whole line with RowSelect; nothing below.
    const TRect b = view->Items()[1]->DisplayRect(drBounds);
    EXPECT_EQ(view->GetItemAt(5, b.Top), view->Items()[1]);
    EXPECT_EQ(view->GetItemAt(5, b.Bottom - 1), view->Items()[1]);
    EXPECT_EQ(view->GetItemAt(150, b.Top + 2), nullptr);
    view->SetRowSelect(true);
    EXPECT_EQ(view->GetItemAt(150, b.Top + 2), view->Items()[1]);
    EXPECT_EQ(view->GetItemAt(250, b.Top + 2), nullptr);
    EXPECT_EQ(view->GetItemAt(5, b.Bottom + 2 * view->ItemHeight()), nullptr);

    log.lines.clear();
    view->SetItemIndex(-1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"deselect c"});
    EXPECT_EQ(view->Selected(), nullptr);

    view->Items()[1]->Delete();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(view->Items()[1]->Caption(), "c");
    EXPECT_EQ(view->Items()[1]->Index(), 1);
    view->Items().Clear();
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(view->TopItem(), nullptr);
}

TEST_F(ListViewTest, DraggingADividerEndsTrackOnReleaseAndHeaderClicksNameTheColumn) {
    std::vector<std::string> clicked;
    view->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c->Caption()); };
    std::vector<std::pair<std::string, int>> tracked;
    view->OnEndTrack = [&](TObject*, TListColumn* c, int w) {
        tracked.emplace_back(c->Caption(), w);
    };
    QHeaderView* header = Table()->horizontalHeader();
    QWidget* hv = header->viewport();
    const int y = header->height() / 2;

    // Code sets widths silently.
    view->Columns()->Items(2)->SetWidth(90);
    EXPECT_EQ(header->sectionSize(2), 90);
    EXPECT_TRUE(view->endTracks.empty());

    const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    SendMouse(hv, QEvent::MouseButtonPress, {divider, y});
    SendMouse(hv, QEvent::MouseMove, {divider + 10, y});
    SendMouse(hv, QEvent::MouseMove, {divider + 25, y});
    EXPECT_TRUE(tracked.empty()) << "nothing while the divider moves";
    SendMouse(hv, QEvent::MouseButtonRelease, {divider + 25, y});
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0], (std::pair<std::string, int>{"Visible", 105}));
    EXPECT_EQ(view->endTracks, (std::vector<std::pair<int, int>>{{1, 105}}));
    EXPECT_EQ(view->Columns()->Items(1)->Width(), 105);
    EXPECT_EQ(view->Items()[0]->DisplayRect(drBounds).Right, 60 + 105 + 90);
    EXPECT_TRUE(clicked.empty()) << "a drag is no click";

    // A click inside a caption is a column click and no track.
    const int middle = header->sectionViewportPosition(2) + 30;
    SendMouse(hv, QEvent::MouseButtonPress, {middle, y});
    SendMouse(hv, QEvent::MouseButtonRelease, {middle, y});
    EXPECT_EQ(clicked, std::vector<std::string>{"Sort"});
    EXPECT_EQ(tracked.size(), 1u);
    view->SetColumnClick(false);
    SendMouse(hv, QEvent::MouseButtonPress, {middle, y});
    SendMouse(hv, QEvent::MouseButtonRelease, {middle, y});
    EXPECT_EQ(clicked.size(), 1u);
}

// Without full drag the column keeps its width while the divider moves and takes the new one
// on release; with it the column follows the mouse. The end of the drag is told either way.
TEST_F(ListViewTest, WithoutFullDragAColumnTakesItsWidthOnRelease) {
    QHeaderView* header = Table()->horizontalHeader();
    QWidget* hv = header->viewport();
    const int y = header->height() / 2;
    for (bool fullDrag : {true, false}) {
        SCOPED_TRACE(fullDrag);
        view->SetHeaderFullDrag(fullDrag);
        view->Columns()->Items(1)->SetWidth(80);
        view->endTracks.clear();
        // Pressed a pixel inside the divider, which keeps that distance from the mouse.
        const int divider = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        SendMouse(hv, QEvent::MouseButtonPress, {divider, y});
        SendMouse(hv, QEvent::MouseMove, {divider + 10, y});
        EXPECT_EQ(header->sectionSize(1), fullDrag ? 90 : 80);
        EXPECT_EQ(view->Columns()->Items(1)->Width(), fullDrag ? 90 : 80);
        SendMouse(hv, QEvent::MouseMove, {divider - 100, y}); // past the column's left edge
        EXPECT_EQ(header->sectionSize(1), fullDrag ? 0 : 80);
        SendMouse(hv, QEvent::MouseMove, {divider + 25, y});
        EXPECT_TRUE(view->endTracks.empty());
        SendMouse(hv, QEvent::MouseButtonRelease, {divider + 25, y});
        EXPECT_EQ(header->sectionSize(1), 105);
        EXPECT_EQ(view->Columns()->Items(1)->Width(), 105);
        EXPECT_EQ(view->endTracks, (std::vector<std::pair<int, int>>{{1, 105}}));
        EXPECT_EQ(view->Items()[0]->DisplayRect(drBounds).Right,
                  60 + 105 + view->Columns()->Items(2)->Width());
    }
    // A press that is not on a divider still clicks the column.
    std::vector<std::string> clicked;
    view->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c->Caption()); };
    const int middle = header->sectionViewportPosition(2) + 30;
    SendMouse(hv, QEvent::MouseButtonPress, {middle, y});
    SendMouse(hv, QEvent::MouseButtonRelease, {middle, y});
    EXPECT_EQ(clicked, std::vector<std::string>{"Sort"});
}

TEST_F(ListViewTest, ScrollingMovesTheTopItemByWholeLines) {
    for (int i = 3; i < 40; ++i)
        view->Items().Add()->SetCaption("item" + std::to_string(i));
    const int h = view->ItemHeight();
    const int firstTop = view->Items()[0]->DisplayRect(drBounds).Top;
    EXPECT_EQ(view->TopItem(), view->Items()[0]);
    EXPECT_GT(view->VisibleRowCount(), 5);

    struct Case {
        int dy;
        int top;
    };
    for (const Case& k :
         {Case{3 * h, 3}, Case{1, 4}, Case{h + h / 2, 5}, Case{-2 * h, 3}, Case{-100 * h, 0}}) {
        view->Scroll(0, k.dy);
        ASSERT_NE(view->TopItem(), nullptr);
        EXPECT_EQ(view->TopItem()->Index(), k.top) << k.dy;
        EXPECT_EQ(view->Items()[k.top]->DisplayRect(drBounds).Top, firstTop) << k.dy;
    }
    EXPECT_EQ(view->verticalScrolls, 5);
    // Lines above the top have rectangles above the header's bottom.
    view->Scroll(0, 4 * h);
    EXPECT_LT(view->Items()[2]->DisplayRect(drBounds).Top, firstTop);

    view->Items()[30]->MakeVisible(false);
    const int top = view->TopItem()->Index();
    EXPECT_LE(top, 30);
    EXPECT_GT(top + view->VisibleRowCount(), 30);
    EXPECT_EQ(view->GetItemAt(5, view->Items()[30]->DisplayRect(drBounds).Top + 1),
              view->Items()[30]);
}

// ---- icon styles

// One image per colour, each the size given.
TImageList* SolidImages(TComponent* owner, int size, std::initializer_list<TColor> colours) {
    auto* images = new TImageList(owner);
    images->SetSize(size, size);
    TBitmap strip(size * static_cast<int>(colours.size()), size);
    int i = 0;
    for (TColor c : colours) {
        strip.Canvas().Brush().SetColor(c);
        strip.Canvas().FillRect(Bounds(size * i++, 0, size, size));
    }
    images->AddMasked(strip, clNone);
    return images;
}

TPoint Centre(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

class ListViewIconTest : public ListViewTest {
protected:
    void SetUp() override {
        ListViewTest::SetUp();
        for (const char* name : {"d", "e", "f", "g"})
            view->Items().Add()->SetCaption(name);
        large = SolidImages(form.get(), 32, {clRed, clNavy});
        small = SolidImages(form.get(), 16, {clLime, clBlue});
        view->SetLargeImages(large);
        view->SetSmallImages(small);
        view->Items()[0]->SetImageIndex(0);
        view->Items()[1]->SetImageIndex(1);
        view->SetViewStyle(vsIcon);
    }
    QListView* Icons() const { return Table()->findChild<QListView*>(); }
    TColor PixelAt(const TPoint& p) const {
        return static_cast<TColor>(RgbAt(view->GrabImage(), p.X, p.Y));
    }

    TImageList* large = nullptr;
    TImageList* small = nullptr;
};

TEST_F(ListViewIconTest, IconsFlowInRowsShowTheirImagesAndAreHitAndSelected) {
    const TRect first = view->Items()[0]->DisplayRect(drBounds);
    const TRect second = view->Items()[1]->DisplayRect(drBounds);
    EXPECT_EQ(second.Top, first.Top);
    EXPECT_GE(second.Left, first.Right);
    // The first item of the next row is centred under the first one.
    int wrapped = -1;
    for (int i = 1; i < view->Items().Count() && wrapped < 0; ++i)
        if (view->Items()[i]->DisplayRect(drBounds).Top != first.Top) wrapped = i;
    ASSERT_GT(wrapped, 1) << "several items in the first row, then a second row";
    const TRect next = view->Items()[wrapped]->DisplayRect(drBounds);
    EXPECT_NEAR(Centre(next).X, Centre(first).X, 1);
    EXPECT_GE(next.Top, first.Bottom);

    // The large image above the caption, both inside the item.
    for (int i : {0, 1}) {
        const TRect icon = view->Items()[i]->DisplayRect(drIcon);
        const TRect label = view->Items()[i]->DisplayRect(drLabel);
        const TRect bounds = view->Items()[i]->DisplayRect(drBounds);
        EXPECT_EQ(icon.Width(), 32) << i;
        EXPECT_LE(icon.Bottom, label.Top) << i;
        EXPECT_TRUE(icon.Left >= bounds.Left && icon.Right <= bounds.Right) << i;
        EXPECT_EQ(PixelAt(Centre(icon)), RgbOf(i == 0 ? clRed : clNavy)) << i;
    }

    const TPoint hit = Centre(view->Items()[1]->DisplayRect(drIcon));
    EXPECT_EQ(view->GetItemAt(hit.X, hit.Y), view->Items()[1]);
    EXPECT_EQ(view->GetItemAt(first.Left + 1, view->Height() - 2), nullptr);
    EXPECT_EQ(view->TopItem(), view->Items()[0]);

    // Clicks and keys select as in the report.
    SendMouse(Icons()->viewport(), QEvent::MouseButtonPress, {hit.X, hit.Y});
    SendMouse(Icons()->viewport(), QEvent::MouseButtonRelease, {hit.X, hit.Y});
    EXPECT_EQ(log.lines, std::vector<std::string>{"select b"});
    EXPECT_EQ(view->ItemIndex(), 1);
    SendKey(Icons(), Qt::Key_Right);
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"select b", "deselect b", "select c"}));
}

TEST_F(ListViewIconTest, EveryStyleKeepsTheSelectionAndShowsTheSmallImages) {
    view->SetSelected(view->Items()[1]);
    struct Case {
        TViewStyle style;
        bool rows; // the second item right of the first, else under it
    };
    for (const Case& k : {Case{vsSmallIcon, true}, Case{vsList, false}, Case{vsReport, false},
                          Case{vsIcon, true}}) {
        view->SetViewStyle(k.style);
        EXPECT_EQ(view->Selected(), view->Items()[1]) << k.style;
        EXPECT_TRUE(view->Items()[1]->Selected()) << k.style;
        const TRect a = view->Items()[0]->DisplayRect(drBounds);
        const TRect b = view->Items()[1]->DisplayRect(drBounds);
        EXPECT_EQ(k.rows ? b.Top : b.Left, k.rows ? a.Top : a.Left) << k.style;
        EXPECT_GE(k.rows ? b.Left : b.Top, k.rows ? a.Right : a.Bottom) << k.style;
        const TRect icon = view->Items()[0]->DisplayRect(drIcon);
        EXPECT_EQ(icon.Width(), k.style == vsIcon ? 32 : 16) << k.style;
        if (k.style != vsIcon) {
            EXPECT_LE(icon.Right, view->Items()[0]->DisplayRect(drLabel).Right) << k.style;
            EXPECT_EQ(PixelAt(Centre(icon)), RgbOf(clLime)) << k.style;
        }
        const TPoint p = Centre(icon);
        EXPECT_EQ(view->GetItemAt(p.X, p.Y), view->Items()[0]) << k.style;
    }
    view->SetViewStyle(vsReport);
    EXPECT_GE(view->ItemHeight(), 18) << "the small images fit the lines";
}

TEST_F(ListViewIconTest, AFreedImageListIsNoLongerDrawn) {
    const TRect icon = view->Items()[0]->DisplayRect(drIcon);
    delete large;
    EXPECT_EQ(view->LargeImages(), nullptr);
    EXPECT_NE(PixelAt(Centre(icon)), RgbOf(clRed));
    view->Items()[0]->SetImageIndex(1);
    view->GrabImage();

    view->SetViewStyle(vsReport);
    const TRect smallIcon = view->Items()[0]->DisplayRect(drIcon);
    EXPECT_EQ(PixelAt(Centre(smallIcon)), RgbOf(clBlue));
    delete small;
    EXPECT_EQ(view->SmallImages(), nullptr);
    EXPECT_NE(PixelAt(Centre(smallIcon)), RgbOf(clBlue));
    EXPECT_EQ(view->Items()[0]->DisplayRect(drIcon).Width(), 0);
}

TEST_F(ListViewIconTest, WithoutColumnsItemsAreStillShownAndSelected) {
    view->Columns()->Clear();
    view->SetSelected(view->Items()[2]);
    EXPECT_EQ(log.lines, std::vector<std::string>{"select c"});
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_EQ(view->Selected(), view->Items()[2]);
    const TPoint p = Centre(view->Items()[0]->DisplayRect(drIcon));
    EXPECT_EQ(view->GetItemAt(p.X, p.Y), view->Items()[0]);
    EXPECT_EQ(PixelAt(p), RgbOf(clRed));

    // A report without columns has nothing to show or hit, and keeps the selection.
    view->SetViewStyle(vsReport);
    EXPECT_EQ(view->ItemIndex(), 2);
    const TRect line = view->Items()[0]->DisplayRect(drBounds);
    EXPECT_EQ(line.Width(), 0);
    EXPECT_EQ(view->GetItemAt(5, line.Top + 2), nullptr);
}

// ---- radio group

TEST_F(ListViewTest, RadioGroupChecksOneItemAndFiresOnClickForEveryChange) {
    auto* group = new TRadioGroup(form.get());
    group->SetParent(form.get());
    group->SetBounds(0, 0, 200, 120);
    group->SetCaption("Join Type");
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->Items().SetText("Inner\nLeft Outer\nRight Outer\nFull Outer\n");
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->Buttons(2)->Caption(), "Right Outer");
    EXPECT_EQ(group->Buttons(4), nullptr);

    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 1) << "no change";
    group->SetItemIndex(9);
    EXPECT_EQ(group->ItemIndex(), 3);
    EXPECT_FALSE(group->Buttons(1)->Checked());

    // The user's pick.
    form->Show();
    ClickAt(group->Buttons(0), {5, group->Buttons(0)->Height() / 2});
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(group->Buttons(3)->Checked());

    // Buttons share the room evenly, one column after another.
    group->SetColumns(2);
    TRadioButton* b0 = group->Buttons(0);
    TRadioButton* b1 = group->Buttons(1);
    TRadioButton* b2 = group->Buttons(2);
    EXPECT_EQ(b2->Top(), b0->Top());
    EXPECT_EQ(b2->Left() - b0->Left(), b0->Width());
    EXPECT_EQ(b1->Top() - b0->Top(), b0->Height());
    EXPECT_GE(b0->Left(), 2);
    EXPECT_LE(b1->Top() + b1->Height(), group->Height());

    // Fewer items keep the index inside them.
    group->SetItemIndex(3);
    group->Items().SetText("=\n>\n");
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->Buttons(2), nullptr);
    EXPECT_TRUE(group->Buttons(1)->Checked());
}

// ---- owner-drawn check-list box

TEST_F(ListViewTest, OwnerDrawnCheckListBoxUsesMeasuredHeightsAndDrawsBoxesBeforeTheItems) {
    std::map<int, TRect> drawn;
    std::vector<int> currentAtCheck;
    TForm owner(nullptr);
    owner.SetBounds(0, 0, 300, 200);
    auto* list = new TCheckListBox(&owner);
    list->SetParent(&owner);
    list->SetBounds(0, 0, 200, 150);
    list->SetItemHeight(13);
    list->Items().SetText("*\nID (Integer)\nName (String)\n");
    list->SetStyle(lbOwnerDrawVariable);
    const int heights[] = {14, 22, 30};
    list->OnMeasureItem = [&](TWinControl*, int index, int& height) {
        EXPECT_EQ(height, 13);
        height = heights[index];
    };
    const TColor ink[] = {clRed, clLime, clBlue};
    list->OnDrawItem = [&](TWinControl* c, int index, const TRect& r, TOwnerDrawState) {
        drawn[index] = r;
        TCanvas* canvas = static_cast<TCheckListBox*>(c)->Canvas();
        canvas->Brush().SetColor(ink[index]);
        canvas->FillRect(r);
    };
    list->SetChecked(1, true);
    list->SetItemHeight(13); // heights are asked again
    list->OnClickCheck = [&](TObject*) { currentAtCheck.push_back(list->ItemIndex()); };
    owner.Show();

    auto* w = static_cast<QAbstractScrollArea*>(list->Widget());
    const QPoint o = w->viewport()->pos();
    const TRasterImage shot = list->GrabImage();
    ASSERT_EQ(drawn.size(), 3u);
    int top = list->ItemRect(0).Top;
    for (int i = 0; i < 3; ++i) {
        const TRect item = list->ItemRect(i);
        EXPECT_EQ(item.Top, top) << i;
        EXPECT_EQ(item.Height(), heights[i]) << i;
        top = item.Bottom;
        // The handler gets the item right of its box; the box is centred on the item.
        EXPECT_EQ(drawn[i],
                  Rect(item.Left + list->CheckStripWidth(item), item.Top, item.Right, item.Bottom))
            << i;
        const TRect box = list->CheckRect(item);
        EXPECT_EQ(box.Top - item.Top, item.Bottom - box.Bottom) << i;
        EXPECT_EQ(RgbAt(shot, o.x() + drawn[i].Left + 5, o.y() + (item.Top + item.Bottom) / 2),
                  RgbOf(ink[i]))
            << i;
        // Inside the box: white, with the tick's ink only when checked.
        const TRect inside{o.x() + box.Left + 2, o.y() + box.Top + 2, o.x() + box.Right - 2,
                           o.y() + box.Bottom - 2};
        EXPECT_EQ(InkIn(shot, inside, clWindow) > 3, i == 1) << i;
        EXPECT_GT(InkIn(shot, {inside.Left - 2, inside.Top - 2, inside.Right + 2, inside.Top - 1},
                        clWindow),
                  5)
            << "the box's frame " << i;
    }

    // Clicking a box toggles it with its item already current.
    for (int i : {2, 0}) {
        const TRect box = list->CheckRect(list->ItemRect(i));
        const QPoint p((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
        SendMouse(w->viewport(), QEvent::MouseButtonPress, p);
        SendMouse(w->viewport(), QEvent::MouseButtonRelease, p);
    }
    EXPECT_EQ(currentAtCheck, (std::vector<int>{2, 0}));
    EXPECT_TRUE(list->Checked(0));
    EXPECT_TRUE(list->Checked(2));
    const TRasterImage after = list->GrabImage();
    const TRect box0 = list->CheckRect(list->ItemRect(0));
    EXPECT_GT(InkIn(after,
                    {o.x() + box0.Left + 2, o.y() + box0.Top + 2, o.x() + box0.Right - 2,
                     o.y() + box0.Bottom - 2},
                    clWindow),
              3);
}

} // namespace
