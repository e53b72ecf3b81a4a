// Behaviour of single controls: lists, radio groups, speed-button groups, pages, trees, fonts,
// constraints, wheel and form placement.

#include <QAbstractButton>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include "platform/core/properties.h"
#include "platform/graphics/tests/pixel_helpers.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/containers.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tree_view.h"
#include "ui_test_support.h"

namespace {

class StandardControlsTest : public UiTest {
protected:
    TForm form{nullptr};
    template <class T> T* Add() {
        auto* c = new T(&form);
        c->SetParent(&form);
        return c;
    }
};

TEST_F(StandardControlsTest, ListBoxSelectionAndColumns) {
    auto* list = Add<TListBox>();
    TStringList files;
    files.SetText("a.avi\nb.avi\nc.avi");
    SetObjectProp(*list, *GetPropInfo(*list, "Items"), &files);
    ASSERT_EQ(list->Items().Count(), 3);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelCount(), -1);
    SetPropValue(*list, "ItemIndex", Variant(1));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 0); // set by code
    SetPropValue(*list, "MultiSelect", Variant(true));
    list->SetSelected(2, true);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_THROW(list->Selected(3), EListError);
    // A user's pick is the click.
    auto* w = static_cast<QListWidget*>(list->Widget());
    w->item(0)->setSelected(true);
    EXPECT_EQ(clicks, 1);
    list->SetColumns(2);
    EXPECT_TRUE(w->isWrapping());
    list->Items().Delete(0);
    EXPECT_EQ(w->count(), 2);
}

TEST_F(StandardControlsTest, ListBoxColumnsShareTheWidthItHasNow) {
    // Columns set first and the width given after, as a form file or an alignment does it.
    struct Case {
        int columns, width;
    };
    for (const Case c : {Case{2, 500}, Case{2, 121}, Case{3, 301}, Case{1, 260}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.width));
        auto* list = Add<TListBox>();
        list->SetBounds(0, 0, 121, 97);
        for (int i = 0; i < 12; ++i)
            list->Items().Add("00260001-" + std::to_string(i) + ".avi");
        list->SetColumns(c.columns);
        list->SetBounds(0, 0, c.width, 97);
        form.Show();
        Application()->ProcessMessages();
        const int inside = list->ClientRect().Width();
        const int column = list->ItemRect(0).Width();
        EXPECT_GE(column, inside / c.columns - 1);
        EXPECT_LE(column * c.columns, inside);
        delete list;
    }
}

TEST_F(StandardControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
    auto* report = Add<TRadioButton>();
    auto* all = Add<TRadioButton>();
    EventLog log;
    report->OnClick = [&](TObject*) { log("report"); };
    all->OnClick = [&](TObject*) { log("all"); };
    EXPECT_FALSE(report->Checked());
    EXPECT_FALSE(all->Checked());
    SetPropValue(*report, "Checked", Variant(true));
    all->SetChecked(true);
    EXPECT_FALSE(report->Checked());
    all->SetChecked(false);
    EXPECT_FALSE(all->Checked());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"report", "all"}));
}

TEST_F(StandardControlsTest, ARadioButtonOrCheckBoxTakesAClickAnywhereInItsBounds) {
    auto* radio = Add<TRadioButton>();
    auto* check = Add<TCheckBox>();
    for (TWinControl* c : std::initializer_list<TWinControl*>{radio, check}) {
        c->SetCaption("x");
        c->SetBounds(c->Left(), c->Top(), 270, 17);
    }
    // Far to the right of the short caption.
    MouseClick(*radio, 250, 8);
    MouseClick(*check, 250, 8);
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(check->Checked());
}

TEST_F(StandardControlsTest, SpeedButtonGroupsAndBitButtonKinds) {
    auto* a = Add<TSpeedButton>();
    auto* b = Add<TSpeedButton>();
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    a->SetDown(true);
    ClickAt(b);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    b->SetDown(false); // the last one down stays down without AllowAllUp
    EXPECT_TRUE(b->Down());

    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
    };
    for (const Case& c :
         {Case{bkOK, "OK", mrOk}, Case{bkCancel, "Cancel", mrCancel}, Case{bkYes, "&Yes", mrYes}}) {
        auto* btn = Add<TBitBtn>();
        SetPropValue(*btn, "Kind", Variant(static_cast<int>(c.kind)));
        EXPECT_EQ(btn->Caption(), c.caption);
        EXPECT_EQ(btn->ModalResult(), c.result);
        ClickAt(btn);
        EXPECT_EQ(form.ModalResult(), c.result);
    }
    auto* glyph = Add<TBitBtn>();
    TBitmap two(32, 16);
    glyph->SetNumGlyphs(2);
    glyph->SetGlyph(two);
    EXPECT_EQ(static_cast<QAbstractButton*>(glyph->Widget())->iconSize(), QSize(16, 16));
}

TEST_F(StandardControlsTest, PageControlTabsAndChangeEvents) {
    auto* pages = Add<TPageControl>();
    pages->SetBounds(0, 0, 300, 200);
    auto* first = new TTabSheet(&form);
    first->SetPageControl(pages);
    first->SetCaption("静态图像");
    auto* second = new TTabSheet(&form);
    second->SetPageControl(pages);
    second->SetCaption("动态图像");
    pages->SetTabPosition(tpBottom);
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    auto* bar = pages->Widget()->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(pages->ActivePage(), first);
    pages->SetActivePageIndex(1);
    EXPECT_EQ(changes, 0);
    pages->TabClicked(0);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_EQ(changes, 1);
    // With tabs at the bottom the page stands above them.
    EXPECT_LT(first->Top() + first->Height(), 200 - bar->height() + 1);
    // Hidden tabs: the pages fill the control and only code switches them.
    first->SetTabVisible(false);
    second->SetTabVisible(false);
    EXPECT_EQ(bar->count(), 0);
    EXPECT_FALSE(bar->isVisibleTo(pages->Widget()));
    pages->SetActivePage(second);
    EXPECT_TRUE(second->Visible());
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(second->PageIndex(), 1);
    delete first;
    EXPECT_EQ(pages->PageCount(), 1);
}

TEST_F(StandardControlsTest, TabControlClicksAskThenChangeAndCodeIsSilent) {
    auto* tabs = Add<TTabControl>();
    tabs->SetBounds(0, 0, 200, 22);
    int changes = 0;
    bool allow = false;
    tabs->OnChange = [&](TObject*) { ++changes; };
    tabs->OnChanging = [&](TObject*, bool& ok) { ok = allow; };
    tabs->Tabs().Add("属性");
    tabs->Tabs().Add("事件");
    EXPECT_EQ(tabs->TabIndex(), 0);
    const TRect second = tabs->TabRect(1);
    ASSERT_FALSE(second.IsEmpty());
    const auto clickSecond = [&] {
        MouseClick(*tabs, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);
    };
    clickSecond(); // refused
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_EQ(static_cast<QTabBar*>(tabs->Widget())->currentIndex(), 0);
    allow = true;
    clickSecond();
    clickSecond(); // the current tab: no change
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    tabs->SetTabIndex(0);
    tabs->SetTabIndex(5);
    EXPECT_EQ(tabs->TabIndex(), -1);
    EXPECT_EQ(changes, 1);
    // Dropping the chosen tab moves the choice onto the last one left.
    tabs->SetTabIndex(1);
    tabs->Tabs().Delete(1);
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_TRUE(tabs->TabRect(1).IsEmpty());
}

TEST_F(StandardControlsTest, TreeNodesKeepTextImageStateAndOrder) {
    auto* tree = Add<TTreeView>();
    TTreeNodes& items = tree->Items();
    TTreeNode* chapter = items.AddChild(nullptr, "Chapter 1");
    chapter->SetImageIndex(1);
    chapter->SetStateIndex(120);
    TTreeNode* section = items.AddChild(chapter, "Section 1.1");
    items.Add(chapter, "Chapter 2");
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Item(1), section);
    EXPECT_EQ(items.Item(2)->Text(), "Chapter 2");
    EXPECT_EQ(section->Level(), 1);
    EXPECT_EQ(items.GetFirstNode()->StateIndex(), 120);
    std::vector<std::string> changes;
    tree->OnChange = [&](TObject*, TTreeNode* node) {
        changes.push_back(node ? node->Text() : "-");
    };
    tree->FullExpand();
    EXPECT_TRUE(chapter->Expanded());
    section->SetSelected(true);
    EXPECT_EQ(tree->Selected(), section);
    items.Delete(chapter);
    EXPECT_EQ(items.Count(), 1);
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(static_cast<QTreeWidget*>(tree->Widget())->topLevelItemCount(), 0);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), "Section 1.1");
}

// A change handler that rebuilds the tree and scrolls the picked node to the top (as a window
// following a selection does) runs in the middle of the click: the highlight must stay on the
// node picked, not fall on the one that scrolled under the pointer.
TEST_F(StandardControlsTest, AClickedNodeStaysHighlightedWhenItsHandlerRebuildsTheTree) {
    form.Show();
    auto* tree = Add<TTreeView>();
    tree->SetBounds(0, 0, 200, 120);
    auto* w = static_cast<QTreeWidget*>(tree->Widget());
    auto build = [&] {
        tree->Items().Clear();
        for (int i = 0; i < 30; ++i)
            tree->Items().AddChild(nullptr, "Node " + std::to_string(i));
    };
    build();
    std::string picked;
    bool rebuilding = false;
    tree->OnChange = [&](TObject*, TTreeNode* node) {
        if (!node || rebuilding) return;
        picked = node->Text();
        rebuilding = true;
        build();
        for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == picked) {
                tree->SetSelected(n);
                tree->SetTopItem(n);
            }
        rebuilding = false;
    };
    for (int row : {3, 5}) {
        SCOPED_TRACE(row);
        w->scrollToTop();
        const QPoint at = w->visualItemRect(w->topLevelItem(row)).center();
        const std::string name = w->itemAt(at)->text(0).toStdString();
        SendMouse(w->viewport(), QEvent::MouseButtonPress, at);
        SendMouse(w->viewport(), QEvent::MouseButtonRelease, at);
        EXPECT_EQ(picked, name);
        ASSERT_NE(tree->Selected(), nullptr);
        EXPECT_EQ(tree->Selected()->Text(), name);
        ASSERT_EQ(w->selectedItems().size(), 1);
        EXPECT_EQ(w->selectedItems().front()->text(0).toStdString(), name);
    }
}

TEST_F(StandardControlsTest, ATreeWithoutBorderHasNoFrame) {
    auto* tree = Add<TTreeView>();
    auto* w = static_cast<QTreeWidget*>(tree->Widget());
    EXPECT_GT(w->frameWidth(), 0);
    tree->SetBorderStyle(bsNone);
    EXPECT_EQ(w->frameWidth(), 0);
    tree->SetBorderStyle(bsSingle);
    EXPECT_GT(w->frameWidth(), 0);
}

// Report > (Page1 > Band), Page2: lines join each node to its parent and to the siblings
// below it; a tree without root lines gives its roots no column at all.
TEST_F(StandardControlsTest, TreeLinesFollowShowLinesAndShowRoot) {
    struct Case {
        bool lines, root;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string("lines ") + (c.lines ? "on" : "off") + ", root " +
                     (c.root ? "on" : "off"));
        auto* tree = Add<TTreeView>();
        tree->SetBounds(0, 0, 200, 150);
        tree->SetShowLines(c.lines);
        tree->SetShowRoot(c.root);
        TTreeNodes& items = tree->Items();
        TTreeNode* report = items.AddChild(nullptr, "Report");
        TTreeNode* page1 = items.AddChild(report, "Page1");
        TTreeNode* band = items.AddChild(page1, "Band");
        TTreeNode* page2 = items.AddChild(report, "Page2");
        tree->FullExpand();
        auto* w = static_cast<QTreeWidget*>(tree->Widget());
        const int indent = w->indentation();
        const auto rowOf = [&](TTreeNode* n) {
            QTreeWidgetItem* item = w->topLevelItem(0);
            if (n != report) item = item->child(n == page2 ? 1 : 0);
            if (n == band) item = item->child(0);
            const QRect r = w->visualItemRect(item);
            return QRect(w->viewport()->mapTo(w, r.topLeft()), r.size());
        };
        const TRasterImage shot = tree->GrabImage();
        const auto ink = [&](int x1, int y1, int x2, int y2) {
            int n = 0;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    if (RgbAt(shot, x, y) != RgbOf(clWindow)) ++n;
            return n;
        };
        const QRect leaf = rowOf(page2);
        const int mid = leaf.center().y();
        // The stub from Page2's column to its text.
        EXPECT_EQ(ink(leaf.left() - indent / 2 + 1, mid - 1, leaf.left() - 2, mid + 1) > 0, c.lines);
        // Page1 has Page2 below it, so a line runs down its column past Band.
        const QRect inner = rowOf(band);
        const int x = inner.left() - indent - indent / 2;
        EXPECT_EQ(ink(x - 1, inner.top(), x + 1, inner.bottom()) > 0, c.lines);
        EXPECT_EQ(rowOf(report).left() - w->viewport()->mapTo(w, QPoint(0, 0)).x() > 0, c.root);
        delete tree;
    }
}

TEST_F(StandardControlsTest, TreeNodesShowImagesBoldAndFillWhenFirstOpened) {
    auto* tree = Add<TTreeView>();
    TImageList images(nullptr);
    TBitmap strip;
    strip.SetSize(32, 16);
    images.AddMasked(strip, clNone);
    TTreeNodes& items = tree->Items();
    TTreeNode* root = items.AddChild(nullptr, "Classes");
    root->SetImageIndex(1);
    TTreeNode* lazy = items.AddChild(root, "TMemo");
    items.AddChild(lazy, "more...");
    TTreeNode* refused = items.AddChild(root, "TBand");
    items.AddChild(refused, "more...");
    auto* w = static_cast<QTreeWidget*>(tree->Widget());
    const auto itemOf = [&](TTreeNode* n) { return w->topLevelItem(0)->child(n->Index()); };
    EXPECT_TRUE(w->topLevelItem(0)->icon(0).isNull());
    tree->SetImages(&images);
    EXPECT_FALSE(w->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(itemOf(lazy)->icon(0).isNull()); // no image index
    lazy->SetBold(true);
    EXPECT_TRUE(itemOf(lazy)->font(0).bold());
    EXPECT_FALSE(itemOf(refused)->font(0).bold());
    EXPECT_EQ(refused->AbsoluteIndex(), 3);

    int asked = 0;
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
        ++asked;
        if (node == root) return;
        if (node == refused) {
            allow = false;
            return;
        }
        items.Delete(node->GetFirstChild());
        items.AddChild(node, "Lines");
        items.AddChild(node, "Font");
    };
    root->Expand(false);
    lazy->Expand(false);
    EXPECT_TRUE(lazy->Expanded());
    ASSERT_EQ(lazy->Count(), 2);
    EXPECT_EQ(lazy->Item(1)->Text(), "Font");
    refused->Expand(false);
    EXPECT_FALSE(refused->Expanded());
    EXPECT_EQ(asked, 3);
}

TEST_F(StandardControlsTest, FontAndColourFollowTheParentUntilSet) {
    auto* group = Add<TGroupBox>();
    auto* label = new TLabel(&form);
    label->SetParent(group);
    label->SetCaption("检查日期:");
    form.Font()->SetName("SimSun");
    form.Font()->SetHeight(-15);
    EXPECT_EQ(label->Font()->Name(), "SimSun");
    EXPECT_EQ(label->Font()->Height(), -15);
    EXPECT_TRUE(label->ParentFont());
    const int narrowWidth = label->Width();
    SetPropValue(*label, "Font.Height", Variant(-16));
    SetPropText(*label, "Font.Style", "[fsBold]");
    EXPECT_FALSE(label->ParentFont());
    EXPECT_GT(label->Width(), narrowWidth); // auto-sized to the bigger text
    form.Font()->SetHeight(-12);
    EXPECT_EQ(label->Font()->Height(), -16);
    // A label takes its parent's colour.
    group->SetColor(clNavy);
    EXPECT_EQ(label->Color(), clNavy);
    // An auto-sized label ignores a size given to it.
    const TRect before = label->BoundsRect();
    label->SetBounds(10, 10, 0, 0);
    EXPECT_EQ(label->Width(), before.Width());
    EXPECT_EQ(label->Left(), 10);
}

TEST_F(StandardControlsTest, FormPlacementConstraintsAndStyles) {
    form.SetBounds(0, 0, 502, 407);
    SetPropText(form, "Position", "poScreenCenter");
    SetPropText(form, "FormStyle", "fsStayOnTop");
    SetPropValue(form, "Constraints.MinWidth", Variant(130));
    SetPropValue(form, "Constraints.MinHeight", Variant(50));
    form.Show();
    const TRect area = Screen().WorkAreaRect();
    EXPECT_EQ(form.Left(), area.Left + (area.Width() - 502) / 2);
    EXPECT_EQ(form.Top(), area.Top + (area.Height() - 407) / 2);
    EXPECT_TRUE(form.Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.Widget()->minimumSize(), QSize(130, 50));
    form.SetBounds(form.Left(), form.Top(), 20, 20);
    EXPECT_EQ(form.Width(), 130);
    EXPECT_EQ(form.Height(), 50);
    SetPropText(form, "BorderStyle", "bsDialog");
    EXPECT_EQ(form.Widget()->minimumSize(), form.Widget()->maximumSize());

    // OnResize sees the new size; a black form keeps its colour.
    int resized = 0;
    form.OnResize = [&](TObject*) { ++resized; };
    form.SetColor(clBlack);
    form.SetBounds(form.Left(), form.Top(), 300, 200);
    EXPECT_EQ(resized, 1);
    const TRasterImage shot = form.GrabImage();
    EXPECT_EQ(shot.At(150, 100) & 0xFFFFFF, 0u);
}

TEST_F(StandardControlsTest, WheelReachesTheControlAndCanBeHandled) {
    auto* panel = Add<TPanel>();
    int seen = 0;
    panel->OnMouseWheel = [&](TObject*, TShiftState shift, int delta, int, int, bool& handled) {
        seen = delta;
        handled = (shift & ShiftBit(ssCtrl)) != 0;
    };
    form.Show();
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel->Widget(), &e);
    EXPECT_EQ(seen, -120);
    EXPECT_TRUE(e.isAccepted());

    // Unused by a picture, the wheel scrolls the box it stands in.
    auto* box = Add<TScrollBox>();
    box->SetBounds(0, 0, 150, 100);
    auto* image = new TImage(&form);
    image->SetParent(box);
    image->SetBounds(0, 0, 100, 400);
    QWheelEvent turn(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image->Widget(), &turn);
    EXPECT_GT(box->VertScrollBar()->Position(), 0);
}

TEST_F(StandardControlsTest, ImageStretchAndProgressClamp) {
    auto* image = Add<TImage>();
    image->SetBounds(2, 0, 106, 80);
    TBitmap picture(400, 300);
    image->Picture().Bitmap().Assign(picture);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 400, 300));
    image->SetStretch(true);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 106, 80));
    image->SetProportional(true);
    image->SetCenter(true);
    EXPECT_EQ(image->DestRect(), Bounds(0, 0, 106, 79));

    auto* progress = Add<TProgressBar>();
    progress->SetMax(10);
    progress->SetPosition(25);
    EXPECT_EQ(progress->Position(), 10);
    progress->SetStep(3);
    progress->SetPosition(0);
    progress->StepIt();
    EXPECT_EQ(progress->Position(), 3);
}

TEST_F(StandardControlsTest, DateTimePickerHoldsDatesAndTimesApart) {
    auto* picker = Add<TDateTimePicker>();
    int changes = 0;
    picker->OnChange = [&](TObject*) { ++changes; };
    const TDateTime day = EncodeDate(2010, 9, 19);
    picker->SetDate(day);
    SetPropValue(*picker, "Time", Variant(EncodeTime(13, 45, 0, 0)));
    EXPECT_DOUBLE_EQ(picker->Date(), day);
    EXPECT_NEAR(picker->Time(), EncodeTime(13, 45, 0, 0), 1e-6);
    EXPECT_EQ(changes, 0); // code sets no change
}

TEST_F(StandardControlsTest, MemoLinesEditTheText) {
    auto* memo = Add<TMemo>();
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->Lines().Add("【超 声 号】:1001");
    memo->Lines().Add("【 姓  名 】:张三");
    EXPECT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines().Strings(1), "【 姓  名 】:张三");
    TStringList text;
    text.SetText("a\r\nb\r\nc\r\n");
    SetObjectProp(*memo, *GetPropInfo(*memo, "Lines"), &text);
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Text(), "a\nb\nc");
    memo->Clear();
    EXPECT_EQ(memo->Lines().Count(), 0);
    EXPECT_GE(changes, 4);
}

TEST_F(StandardControlsTest, MemoInsertsAtTheCaretCountedInCharacters) {
    auto* memo = Add<TMemo>();
    memo->SetText("姓名\n[Total]");
    memo->SetSelStart(9); // before the closing bracket, past the line break
    EXPECT_EQ(memo->SelStart(), 9);
    memo->SetSelText(" #n%2,2f");
    EXPECT_EQ(memo->Text(), "姓名\n[Total #n%2,2f]");
    EXPECT_EQ(memo->SelStart(), 17);
    memo->SelectAll();
    memo->SetSelText("x");
    EXPECT_EQ(memo->Text(), "x");
    memo->SetSelStart(99);
    EXPECT_EQ(memo->SelStart(), 1);
}

TEST_F(StandardControlsTest, TreeLabelsEditInPlaceThroughTheHandlers) {
    form.Show();
    auto* tree = Add<TTreeView>();
    tree->SetBounds(0, 0, 200, 200);
    TTreeNode* root = tree->Items().AddChild(nullptr, "Root");
    TTreeNode* a = tree->Items().AddChild(root, "A");
    TTreeNode* b = tree->Items().AddChild(root, "B");
    root->Expand(false);
    tree->OnEditing = [&](TObject*, TTreeNode* node, bool& allow) { allow = node != root; };
    tree->OnEdited = [&](TObject*, TTreeNode* node, std::string& text) {
        if (text == "B") text = node->Text(); // a name in use is refused
    };
    EXPECT_FALSE(tree->StartEdit(root));
    EXPECT_FALSE(tree->IsEditing());

    struct Case {
        const char* typed;
        bool cancel;
        const char* expected;
    };
    const Case cases[] = {{"A2", false, "A2"}, {"B", false, "A2"}, {"zz", true, "A2"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(tree->StartEdit(a)) << c.typed;
        EXPECT_TRUE(tree->IsEditing());
        EXPECT_EQ(tree->EditingNode(), a);
        EXPECT_EQ(tree->EditorText(), a->Text());
        tree->SetEditorText(c.typed);
        tree->EndEdit(c.cancel);
        EXPECT_FALSE(tree->IsEditing());
        EXPECT_EQ(a->Text(), c.expected) << c.typed;
        EXPECT_EQ(b->Text(), "B");
    }

    // A handler that clears the tree leaves nothing behind to rename.
    tree->OnEdited = [&](TObject*, TTreeNode*, std::string&) { tree->Items().Clear(); };
    ASSERT_TRUE(tree->StartEdit(b));
    tree->SetEditorText("B2");
    tree->EndEdit(false);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(tree->Items().Count(), 0);

    tree->Items().AddChild(nullptr, "R");
    tree->SetReadOnly(true);
    EXPECT_FALSE(tree->StartEdit(tree->Items().GetFirstNode()));
}

} // namespace
