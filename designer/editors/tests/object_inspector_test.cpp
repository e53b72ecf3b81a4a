// The object inspector window driven as the user drives it: a value typed into the edit box
// and committed with Enter, a rejected one, a Boolean toggled by a click on its value, the
// drop-down button right after its list closed, and the owner check.

#include "designer/editors/object_inspector.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "designer/surface/designer_controls.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/containers.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/hints.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/tick_source.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/property_editors.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"

namespace {

class ObjectInspectorWindow : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        page->SetName("Page1");
        band->SetName("MasterData1");
        memo->SetName("Memo1");
        memo->SetBounds(10, 10, 50, 20);
        inspector = new TpgwObjectInspector(&designer);
        inspector->SetBounds(0, 0, 260, 1000);
        inspector->Show();
        inspector->InspectObjects({memo});
        inspector->OnModify = [this](TObject* sender) {
            EXPECT_EQ(sender, inspector);
            ++modifies;
        };
    }
    void TearDown() override {
        inspector->Hide();
        UiTest::TearDown();
    }

    TpgwInspectorModel& Model() const { return inspector->Model(); }
    int RowOf(const std::string& name) const {
        for (int i = 0; i < Model().RowCount(); ++i)
            if (Model().RowEditor(i).GetName() == name) return i;
        return -1;
    }
    int RowWhere(bool (*fits)(TpgwInspectorModel&, int)) const {
        for (int i = 0; i < Model().RowCount(); ++i)
            if (fits(Model(), i) && i != Model().SelectedRow()) return i;
        return -1;
    }
    int Middle(int row) const { return row * Model().RowHeight() + Model().RowHeight() / 2; }
    // Clicks the row's name, types into the edit box over it and presses Enter.
    void EnterValue(const std::string& name, std::u16string_view text) {
        const int row = RowOf(name);
        ASSERT_GE(row, 0) << name;
        MouseClick(*inspector->PB, 20, Middle(row));
        ASSERT_EQ(Model().SelectedRow(), row);
        ASSERT_TRUE(inspector->Edit1->Visible());
        TypeText(*inspector->Edit1, text);
        PressKey(*inspector->Edit1, VK_RETURN);
    }

    TpgwReport report{nullptr};
    TStubDesigner designer{&report};
    TpgwReportPage* page = new TpgwReportPage(&report);
    TpgwMasterData* band = new TpgwMasterData(page);
    TpgwMemoView* memo = new TpgwMemoView(band);
    TpgwObjectInspector* inspector = nullptr; // owned by the designer
    int modifies = 0;
};

TEST(ObjectInspectorOwner, MustBeADesigner) {
    TForm plain(nullptr);
    try {
        TpgwObjectInspector wrong(&plain);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The Owner of the object inspector should be TpgwCustomDesigner");
    }
}

TEST_F(ObjectInspectorWindow, TypedValueIsCommittedByEnterAndPainted) {
    EnterValue("Left", u"2,5");
    EXPECT_DOUBLE_EQ(memo->Left(), 2.5);
    EXPECT_EQ(modifies, 1);
    // A position's registered editor shows pixels (no designer window) with two decimals.
    EXPECT_EQ(inspector->Edit1->Text(), "2.50");
    EXPECT_TRUE(reporter->Boxes.empty());

    // Off the row, the grid paints the new value in navy where the edit box stood: the grab
    // matches the text drawn alone.
    const int row = RowOf("Left");
    PressKey(*inspector->Edit1, VK_DOWN);
    ASSERT_EQ(Model().SelectedRow(), row + 1);
    EXPECT_EQ(modifies, 1);
    const TRasterImage grab = inspector->GrabImage(false, true);
    const TPoint origin = inspector->PB->ClientToScreen({0, 0});
    const TPoint formOrigin = inspector->ClientToScreen({0, 0});
    const int h = Model().RowHeight();
    const int left = origin.X - formOrigin.X + Model().SplitterPos() + 2;
    const int top = origin.Y - formOrigin.Y + row * h + 1;
    const int width = inspector->PB->Width() - Model().SplitterPos() - 2;
    TBitmap expected(width, h - 2, pf32bit);
    TCanvas& c = expected.Canvas();
    c.Brush().SetColor(inspector->Box->Color());
    c.FillRect({0, 0, width, h - 2});
    c.Font().Assign(*inspector->Font());
    c.Font().SetColor(static_cast<TColor>(0x800000));
    c.Brush().SetStyle(bsClear);
    c.TextOut(0, 0, "2.50");
    const TColor back = ColorToRGB(inspector->Box->Color());
    const std::uint32_t backRgb =
        ((back & 0xFFu) << 16) | (back & 0xFF00u) | ((back >> 16) & 0xFFu);
    int inked = 0;
    int differ = 0;
    for (int y = 0; y < h - 2; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t shown = grab.At(left + x, top + y) & 0xFFFFFFu;
            const TColor want = ColorToRGB(c.Pixel(x, y));
            const std::uint32_t wantRgb =
                ((want & 0xFFu) << 16) | (want & 0xFF00u) | ((want >> 16) & 0xFFu);
            inked += shown != backRgb;
            differ += shown != wantRgb;
        }
    EXPECT_GT(inked, 5);
    EXPECT_EQ(differ, 0);
}

TEST_F(ObjectInspectorWindow, RejectedValueRevertsTheBoxAndLeavesTheObject) {
    EnterValue("Left", u"abc");
    EXPECT_DOUBLE_EQ(memo->Left(), 10);
    EXPECT_EQ(modifies, 0);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(inspector->Edit1->Text(), "10");
    EXPECT_FALSE(Model().EditModified());
    // Leaving the row commits nothing more.
    PressKey(*inspector->Edit1, VK_DOWN);
    EXPECT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(memo->Left(), 10);
}

TEST_F(ObjectInspectorWindow, ClickRightOfTheSplitterTogglesABoolean) {
    const int row = RowWhere([](TpgwInspectorModel& m, int i) { return m.IsBooleanRow(i); });
    ASSERT_GE(row, 0);
    const int selected = Model().SelectedRow();
    const std::string before = Model().RowEditor(row).GetValue();
    MouseClick(*inspector->PB, Model().SplitterPos() + 5, Middle(row));
    EXPECT_NE(Model().RowEditor(row).GetValue(), before);
    EXPECT_EQ(Model().SelectedRow(), selected);
    EXPECT_EQ(modifies, 1);
    // Further right it is an ordinary press: the row is selected, the value stays.
    MouseClick(*inspector->PB, Model().SplitterPos() + 20, Middle(row));
    EXPECT_EQ(Model().SelectedRow(), row);
    EXPECT_NE(Model().RowEditor(row).GetValue(), before);
    EXPECT_EQ(modifies, 1);
}

TEST_F(ObjectInspectorWindow, DropDownButtonRightAfterTheListClosedOnlyClosesIt) {
    TScopedTestClock clock(5000);
    const int row = RowWhere([](TpgwInspectorModel& m, int i) {
        return (m.RowEditor(i).GetAttributes() & eaValueList) != 0;
    });
    ASSERT_GE(row, 0);
    inspector->SelectRow(row);
    ASSERT_TRUE(inspector->ComboPanel->Visible());
    EXPECT_EQ(inspector->ComboPanel->Left(), inspector->PB->Width() - 15);
    EXPECT_EQ(inspector->ComboPanel->Width(), 15);

    MouseClick(*inspector->ComboBtn, 7, 7);
    ASSERT_NE(inspector->DropDown(), nullptr);
    TListBox* list = inspector->DropDownList();
    ASSERT_GT(list->Items().Count(), 0);
    EXPECT_EQ(list->Items().Strings(list->ItemIndex()), Model().RowEditor(row).GetValue());
    // Short entries: as wide as the value column + 1, from 3 pixels left of the edit box, just
    // below it, as many rows high as there are entries (at most 8) + 2.
    const TpgwPopupForm* popup = inspector->DropDown();
    const TPoint under = inspector->Edit1->ClientToScreen({0, inspector->Edit1->Height()});
    const int shown = std::min(list->Items().Count(), 8);
    EXPECT_EQ(popup->BoundsRect(),
              (TRect{std::max(0, under.X - 3), under.Y,
                     std::max(0, under.X - 3) + inspector->PB->Width() - Model().SplitterPos() + 1,
                     under.Y + shown * Model().RowHeight() + 2}));
    inspector->DropDown()->Close(); // the press outside the list deactivates it
    EXPECT_EQ(inspector->DropDown(), nullptr);

    clock.Advance(99);
    MouseClick(*inspector->ComboBtn, 7, 7);
    EXPECT_EQ(inspector->DropDown(), nullptr);
    clock.Advance(1);
    MouseClick(*inspector->ComboBtn, 7, 7);
    ASSERT_NE(inspector->DropDown(), nullptr);

    // Picking an entry commits it and closes the list.
    list = inspector->DropDownList();
    const int pick = list->ItemIndex() == 0 && list->Items().Count() > 1 ? 1 : 0;
    const std::string text = list->Items().Strings(pick);
    list->SetItemIndex(pick);
    list->Click();
    EXPECT_EQ(inspector->DropDown(), nullptr);
    EXPECT_EQ(Model().RowEditor(row).GetValue(), text);
    EXPECT_EQ(inspector->Edit1->Text(), text);
    EXPECT_EQ(modifies, 1);
}

// As in a combo box, Alt+Down and F4 open the list of every row that has one, the current value
// marked, and leave the row selected; on a row without a list, or whose list is empty (no data
// sets to name), they do nothing.
TEST_F(ObjectInspectorWindow, AltDownAndF4OpenTheValueList) {
    TScopedTestClock clock(5000);
    const struct {
        std::uint16_t key;
        TShiftState shift;
    } keys[] = {{VK_DOWN, ShiftBit(ssAlt)}, {static_cast<std::uint16_t>(VK_F1 + 3), 0}};
    int listed = 0;
    for (int row = 0; row < Model().RowCount(); ++row) {
        if ((Model().RowEditor(row).GetAttributes() & eaValueList) == 0) continue;
        SCOPED_TRACE(Model().RowEditor(row).GetName());
        for (const auto& k : keys) {
            inspector->SelectRow(row);
            const bool empty = Model().DropDownEntries().Entries.empty();
            PressKey(*inspector->Edit1, k.key, k.shift);
            EXPECT_EQ(Model().SelectedRow(), row);
            if (empty) {
                EXPECT_EQ(inspector->DropDown(), nullptr);
                continue;
            }
            ASSERT_NE(inspector->DropDown(), nullptr);
            TListBox* list = inspector->DropDownList();
            ASSERT_GT(list->Items().Count(), 0);
            EXPECT_EQ(list->Items().Strings(list->ItemIndex()), Model().RowEditor(row).GetValue());
            ++listed;
            inspector->DropDown()->Close();
            clock.Advance(1000);
        }
    }
    EXPECT_GE(listed, 6); // at least three rows, each by both keys
    const int left = RowOf("Left");
    ASSERT_GE(left, 0);
    for (const auto& k : keys) {
        inspector->SelectRow(left);
        PressKey(*inspector->Edit1, k.key, k.shift);
        EXPECT_EQ(inspector->DropDown(), nullptr);
        EXPECT_EQ(Model().SelectedRow(), left);
    }
    EXPECT_EQ(modifies, 0);
}

// A double click on a listed value steps to the next one, once, whether the double click's first
// press chose the row or the row was chosen before: every value comes in turn.
TEST_F(ObjectInspectorWindow, ADoubleClickStepsAListedValueOnceThroughEveryValue) {
    TScopedTestClock clock(5000);
    struct Case {
        const char* property;
        bool chosenBefore;
    } cases[] = {{"StretchMode", false},
                 {"StretchMode", true},
                 {"HAlign", false},
                 {"VAlign", true},
                 {"ShiftMode", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.property << " " << c.chosenBefore);
        const int row = RowOf(c.property);
        ASSERT_GE(row, 0);
        TpgwPropertyEditor& editor = Model().RowEditor(row);
        editor.GetValues();
        std::vector<std::string> values;
        for (int i = 0; i < editor.Values().Count(); ++i)
            values.push_back(editor.Values().Strings(i));
        ASSERT_GE(values.size(), 3u);
        std::vector<std::string> seen;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::string before = Model().RowEditor(row).GetValue();
            const auto at = std::find(values.begin(), values.end(), before);
            ASSERT_NE(at, values.end());
            const std::string next = values[(at - values.begin() + 1) % values.size()];
            inspector->SelectRow(row == 0 ? 1 : 0);
            clock.Advance(1000);
            if (c.chosenBefore) {
                MouseClick(*inspector->PB, 20, Middle(row));
                clock.Advance(1000);
                MouseDoubleClick(*inspector->Edit1, 5, 5);
            } else {
                MouseClick(*inspector->PB, Model().SplitterPos() + 20, Middle(row));
                clock.Advance(50);
                MouseDoubleClickSecondHalf(*inspector->Edit1, 5, 5);
            }
            ASSERT_EQ(Model().SelectedRow(), row);
            EXPECT_EQ(Model().RowEditor(row).GetValue(), next);
            EXPECT_EQ(inspector->Edit1->Text(), next);
            seen.push_back(Model().RowEditor(row).GetValue());
        }
        std::sort(seen.begin(), seen.end());
        std::vector<std::string> all = values;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(seen, all);
    }
}

// The list as the user works it: docked in the designer, which runs modally, the list opened
// by a click on the button and an entry clicked where the window system shows it.
TEST_F(ObjectInspectorWindow, ADropDownEntryClickedUnderAModalDesignerIsPicked) {
    inspector->Hide();
    inspector->SetParent(&designer);
    inspector->SetBounds(0, 0, 260, 500);
    inspector->Show();
    designer.SetBounds(0, 0, 300, 520);
    const int row = RowOf("HAlign");
    ASSERT_GE(row, 0);
    bool ran = false;
    Application()->QueueCall([&] {
        ran = true;
        designer.SetModalResult(mrCancel);
        MouseClick(*inspector->PB, 20, Middle(row));
        ASSERT_TRUE(inspector->ComboPanel->Visible());
        MouseClick(*inspector->ComboBtn, 7, 7);
        Application()->ProcessMessages();
        TpgwPopupForm* popup = inspector->DropDown();
        ASSERT_NE(popup, nullptr);
        TListBox* list = inspector->DropDownList();
        const int pick = list->Items().IndexOf("haCenter");
        ASSERT_GE(pick, 0);
        ASSERT_NE(list->ItemIndex(), pick);
        QWindow* window = popup->Widget()->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const TPoint at = list->ClientToScreen({10, pick * list->ItemHeight() + 3});
        const TPoint origin = popup->ClientToScreen({0, 0});
        const QPointF local(at.X - origin.X, at.Y - origin.Y), global(at.X, at.Y);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        Application()->ProcessMessages();
        EXPECT_EQ(inspector->DropDown(), nullptr);
        EXPECT_EQ(Model().RowEditor(row).GetValue(), "haCenter");
        EXPECT_EQ(inspector->Edit1->Text(), "haCenter");
        EXPECT_EQ(modifies, 1);
        if (inspector->DropDown()) inspector->DropDown()->Close();
    });
    designer.ShowModal();
    EXPECT_TRUE(ran);
    Application()->ProcessMessages();
}

TEST_F(ObjectInspectorWindow, SplitterDragMovesTheEditBoxAndClippedNamesShowAHint) {
    const int left = RowOf("Left");
    ASSERT_GE(left, 0);
    inspector->SelectRow(left);
    TCustomControl& pb = *inspector->PB;
    const int y = Middle(left);
    MouseMoveTo(pb, Model().SplitterPos() - 1, y, 0);
    EXPECT_EQ(pb.Cursor(), crHSplit);
    MousePress(pb, Model().SplitterPos() - 1, y);
    MouseMoveTo(pb, 45, y);
    MouseMoveTo(pb, pb.ClientWidth() - 10, y); // too close to the edge: ignored
    MouseRelease(pb, 45, y);
    EXPECT_EQ(Model().SplitterPos(), 45);
    EXPECT_EQ(inspector->Edit1->Left(), 47);
    EXPECT_EQ(inspector->Edit1->Top(), left * Model().RowHeight() + 1);
    EXPECT_EQ(inspector->Edit1->Width(), pb.Width() - 47);
    EXPECT_EQ(Model().SelectedRow(), left);

    // A name wider than its column shows whole while the mouse is over it.
    int clipped = -1;
    for (int i = 0; i < Model().RowCount() && clipped < 0; ++i)
        if (i != left && Model().Row(i).Level == 0 &&
            pb.Canvas()->TextWidth(Model().RowEditor(i).GetName()) > 45 - 12)
            clipped = i;
    ASSERT_GE(clipped, 0);
    MouseMoveTo(pb, 20, Middle(clipped), 0);
    ASSERT_NE(inspector->HintWindow(), nullptr);
    EXPECT_TRUE(inspector->HintWindow()->Visible());
    EXPECT_EQ(inspector->HintWindow()->HintText(), Model().RowEditor(clipped).GetName());
    // Never over the selected row's value, which the edit box shows.
    MouseMoveTo(pb, 60, y, 0);
    EXPECT_FALSE(inspector->HintWindow()->Visible());
    MouseMoveTo(pb, 20, Middle(clipped), 0);
    // The hint lies over the name, under the pointer: the window system says the grid was left
    // as it appears, yet the pointer is still over the name and the hint stays.
    TScopedTestClock clock;
    MouseLeaveControl(pb);
    clock.Advance(500);
    EXPECT_TRUE(inspector->HintWindow()->Visible());
    // Gone soon after the pointer is off the grid, though the grid hears no more of it.
    MouseMoveTo(*inspector->ObjectsCB, 5, 5, 0);
    clock.Advance(100);
    EXPECT_FALSE(inspector->HintWindow()->Visible());
}

TEST_F(ObjectInspectorWindow, DockableToolWindowLaidOutUnderTheComboAndTabs) {
    EXPECT_EQ(inspector->DragKind(), dkDock);
    EXPECT_TRUE(inspector->StayOnTop());
    EXPECT_TRUE(inspector->KeyPreview());
    EXPECT_EQ(inspector->Caption(), GetResources().GetTextById(2000));
    const int tabTop = inspector->ObjectsCB->Top() + inspector->ObjectsCB->Height() + 4;
    EXPECT_EQ(inspector->Tab->BoundsRect(),
              (TRect{0, tabTop, inspector->ClientWidth(), tabTop + 22}));
    EXPECT_EQ(inspector->BackPanel->Top(), tabTop + 20);

    // The dialog button sits at the grid's right edge on the row, the edit box beside the splitter.
    const int font = RowOf("Font");
    ASSERT_GE(font, 0);
    inspector->SelectRow(font);
    const int h = Model().RowHeight();
    const int grid = inspector->PB->Width();
    ASSERT_TRUE(inspector->EditPanel->Visible());
    EXPECT_EQ(inspector->EditPanel->BoundsRect(),
              (TRect{grid - 15, font * h, grid, font * h + h - 1}));
    EXPECT_EQ(inspector->Edit1->BoundsRect(),
              (TRect{Model().SplitterPos() + 2, font * h + 1, grid, font * h + h - 1}));
}

TEST_F(ObjectInspectorWindow, KeysReachTheDesignerFirst) {
    std::vector<std::uint16_t> keys;
    designer.OnKeyDown = [&](TObject* sender, std::uint16_t& key, TShiftState) {
        EXPECT_EQ(sender, &designer);
        keys.push_back(key);
        if (key == VK_DOWN) key = 0; // the designer's own shortcut
    };
    const int row = RowOf("Left");
    inspector->SelectRow(row);
    PressKey(*inspector->Edit1, VK_F12);
    PressKey(*inspector->Edit1, VK_DOWN);
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_F12, VK_DOWN}));
    EXPECT_EQ(Model().SelectedRow(), row);
    PressKey(*inspector->Edit1, VK_UP);
    EXPECT_EQ(Model().SelectedRow(), row - 1);
}

TEST_F(ObjectInspectorWindow, PlusBoxAndDoubleClickFoldASubList) {
    const int font = RowOf("Font");
    ASSERT_GE(font, 0);
    ASSERT_NE(Model().Row(font).Item->SubProperty, nullptr);
    const int rows = Model().RowCount();
    const int y = Middle(font);
    MouseClick(*inspector->PB, 5, y); // the box
    EXPECT_TRUE(Model().Row(font).Item->Expanded);
    EXPECT_GT(Model().RowCount(), rows);
    EXPECT_EQ(inspector->InspPanel->Height(), Model().RowCount() * Model().RowHeight());
    MouseClick(*inspector->PB, 5, y);
    EXPECT_FALSE(Model().Row(font).Item->Expanded);
    // A double click on the name folds once.
    MouseDoubleClick(*inspector->PB, 40, y);
    EXPECT_TRUE(Model().Row(font).Item->Expanded);
    EXPECT_EQ(Model().SelectedRow(), font);
}

} // namespace

TEST_F(ObjectInspectorWindow, ClipboardShortcutsActOnTheEditBox) {
    inspector->SelectRow(RowOf("Left"));
    Clipboard().SetAsText("");
    // Items in order: cut, cut, paste, paste, copy, copy.
    TMenuItem* items = inspector->PopupMenu1->Items();
    ASSERT_EQ(items->Count(), 6);
    inspector->Edit1->SelectAll();
    items->Items(4)->Click();
    EXPECT_EQ(Clipboard().AsText(), "10");
    Clipboard().SetAsText("42");
    inspector->Edit1->SelectAll();
    items->Items(2)->Click();
    EXPECT_EQ(inspector->Edit1->Text(), "42");
}
