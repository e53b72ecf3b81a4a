// The object inspector's model: rows of the selection, the row remembered across selections,
// shared rows of several objects, the events tab, commits and rejected text, the drop-down,
// paging and the object combo following a rename.

#include "designer/editors/object_inspector_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/properties.h"
#include "platform/graphics/font.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/ui_types.h"
#include "report/abstract_bases.h"
#include "report/component.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/tests/stub_designer.h"

namespace {

#define FIELD(C, f) &C::f, [](C& o, decltype(C::f) v) { o.f = v; }

const TTypeInfo& NotifyEventType() {
    return DefineStringType("TpgwNotifyEvent");
}

// Events and near misses of the events rule, a nine-value enumeration, a number and a Boolean.
class TInspBox : public TpgwComponent {
    LUMETRA_CLASS(TInspBox, TpgwComponent)
public:
    explicit TInspBox(TComponent* owner) : TpgwComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TInspBox>& b) {
        static const TTypeInfo& nine =
            DefineEnumType("TInspNine", {"n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"});
        b.Add("Count", TypeInfoInteger(), FIELD(TInspBox, count));
        b.Add("Left", TypeInfoExtended(), &TpgwComponent::Left, &TpgwComponent::SetLeft);
        b.Add("Font", TypeInfoOfClass(TFont::StaticClass()), &TpgwComponent::Font,
              &TpgwComponent::SetFont);
        b.Add("Ratio", TypeInfoDouble(), FIELD(TInspBox, ratio));
        b.Add("Flag", TypeInfoBoolean(), FIELD(TInspBox, flag));
        b.Add("Nine", nine, FIELD(TInspBox, nine));
        b.Add("OnClick", NotifyEventType(), FIELD(TInspBox, onClick));
        b.Add("OnClose", DefineStringType("TpgwCloseEvent"), FIELD(TInspBox, onClose));
        b.Add("Helper", DefineStringType("TpgwEventHelper"), FIELD(TInspBox, helper));
        b.Add("Plain", DefineStringType("TPlainEvent"), FIELD(TInspBox, plain));
    }
    int count = 0;
    double ratio = 0;
    bool flag = false;
    int nine = 0;
    std::string onClick, onClose, helper, plain;
};

// Shares Ratio and OnClick with the box, but has no Count.
class TInspLine : public TpgwComponent {
    LUMETRA_CLASS(TInspLine, TpgwComponent)
public:
    explicit TInspLine(TComponent* owner) : TpgwComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TInspLine>& b) {
        b.Add("Ratio", TypeInfoDouble(), FIELD(TInspLine, ratio));
        b.Add("Left", TypeInfoExtended(), &TpgwComponent::Left, &TpgwComponent::SetLeft);
        b.Add("OnClick", NotifyEventType(), FIELD(TInspLine, onClick));
    }
    double ratio = 0;
    std::string onClick;
};

std::vector<std::string> RowNames(const TpgwInspectorModel& m) {
    std::vector<std::string> names;
    for (int i = 0; i < m.RowCount(); ++i)
        names.push_back(m.RowEditor(i).GetName());
    return names;
}

int RowOf(const TpgwInspectorModel& m, const std::string& name) {
    for (int i = 0; i < m.RowCount(); ++i)
        if (m.RowEditor(i).GetName() == name) return i;
    return -1;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class InspectorModel : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box.SetName("Box1");
        box2.SetName("Box2");
        line.SetName("Line1");
        model.OnModify = [this](TObject*) { ++modifies; };
        model.SetClientHeight(5 * model.RowHeight());
    }
    TpgwReport report{nullptr};
    TStubDesigner designer{&report, false};
    TInspBox box{nullptr};
    TInspBox box2{nullptr};
    TInspLine line{nullptr};
    TpgwInspectorModel model{&designer};
    int modifies = 0;
};

TEST_F(InspectorModel, OwnerMustBeADesigner) {
    TComponent plain(nullptr);
    try {
        TpgwInspectorModel wrong(&plain);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The Owner of the object inspector should be TpgwCustomDesigner");
    }
}

TEST_F(InspectorModel, EmptySelectionHasNoRowsNoEntryAndIgnoresKeys) {
    model.InspectObjects({&box});
    model.InspectObjects({});
    EXPECT_EQ(model.RowCount(), 0);
    EXPECT_EQ(model.PropertiesList(), nullptr);
    EXPECT_EQ(model.SelectedRow(), -1);
    EXPECT_FALSE(model.EditVisible());
    EXPECT_EQ(model.ComboIndex(), -1);
    EXPECT_TRUE(model.ComboEntries().empty());
    for (int key : {VK_DOWN, VK_NEXT, VK_UP, VK_PRIOR, VK_ESCAPE})
        EXPECT_FALSE(model.EditKeyDown(key)) << key;
    model.EditEnter();
    model.FormDeactivate();
    EXPECT_EQ(modifies, 0);
}

TEST_F(InspectorModel, RowsAreDepthFirstWithExpandedSubRows) {
    model.InspectObjects({&box});
    const int font = RowOf(model, "Font");
    ASSERT_GE(font, 0);
    const int before = model.RowCount();
    model.ToggleExpanded(font);
    ASSERT_GT(model.RowCount(), before);
    TpgwPropertyList* sub = model.Row(font).Item->SubProperty.get();
    for (int i = 0; i < sub->Count(); ++i) {
        EXPECT_EQ(model.Row(font + 1 + i).Item, &sub->Items(i));
        EXPECT_EQ(model.Row(font + 1 + i).Level, 1);
    }
    EXPECT_EQ(model.Row(font + 1 + sub->Count()).Level, 0);
    model.ToggleExpanded(font);
    EXPECT_EQ(model.RowCount(), before);
}

TEST_F(InspectorModel, FoldingKeepsThePendingEditOnItsProperty) {
    model.InspectObjects({&box});
    const int font = RowOf(model, "Font");
    // Expanding above the selected row shifts it down.
    model.SelectRow(RowOf(model, "Left"));
    model.TypeText("5");
    model.ToggleExpanded(font);
    EXPECT_EQ(model.RowEditor(model.SelectedRow()).GetName(), "Left");
    EXPECT_EQ(model.EditText(), "5");
    model.FormDeactivate();
    EXPECT_DOUBLE_EQ(box.Left(), 5);
    // Collapsing the list that holds the selected row commits to it and selects the parent.
    const int size = RowOf(model, "Size");
    ASSERT_GT(size, font);
    model.SelectRow(size);
    model.TypeText("21");
    model.ToggleExpanded(font);
    EXPECT_EQ(box.Font()->Size(), 21);
    EXPECT_EQ(model.SelectedRow(), font);
    EXPECT_EQ(modifies, 2);
}

TEST_F(InspectorModel, DescriptionPrefersTheOwningClassKey) {
    GetResources().AddText("propCount.TInspBox", "box count");
    GetResources().AddText("propCount", "any count");
    GetResources().AddText("propRatio", "!any ratio");
    model.InspectObjects({&box});
    const struct {
        const char* row;
        const char* description;
    } cases[] = {{"Count", "box count"}, {"Ratio", "any ratio"}, {"Plain", "Plain"}};
    for (const auto& c : cases) {
        model.SelectRow(RowOf(model, c.row));
        EXPECT_EQ(model.PropertyLabel(), c.row);
        EXPECT_EQ(model.Description(), c.description) << c.row;
    }
}

// The remembered property across a sequence of selections.
TEST_F(InspectorModel, RememberedRowAcrossSelections) {
    model.InspectObjects({&box, &box2, &line});
    model.SetSelection({&box});
    model.SelectRow(RowOf(model, "Count"));
    const struct {
        TObject* object;
        const char* selected; // the row's property name
    } steps[] = {
        {&box2, "Count"}, // has it: stays
        {&line, nullptr}, // lacks it: row 0
        {&box, "Count"},  // has it again: regained
    };
    for (const auto& s : steps) {
        model.SetSelection({s.object});
        ASSERT_GE(model.SelectedRow(), 0);
        if (s.selected)
            EXPECT_EQ(model.RowEditor(model.SelectedRow()).GetName(), s.selected);
        else
            EXPECT_EQ(model.SelectedRow(), 0);
        EXPECT_EQ(model.LastPropertyName(), "Count");
    }
}

TEST_F(InspectorModel, SeveralObjectsShowSharedMultiSelectRowsAndWriteAll) {
    model.InspectObjects({&box, &line});
    const std::vector<std::string> names = RowNames(model);
    EXPECT_TRUE(Has(names, "Ratio"));
    EXPECT_TRUE(Has(names, "Left"));
    EXPECT_FALSE(Has(names, "Font"));  // the line has none
    EXPECT_FALSE(Has(names, "Count")); // only the box has it
    EXPECT_FALSE(Has(names, "Name"));  // never shared
    EXPECT_EQ(model.ComboIndex(), -1);
    for (int i = 0; i < model.RowCount(); ++i)
        EXPECT_TRUE(model.RowEditor(i).GetAttributes() & eaMultiSelect) << names[i];
    model.SelectRow(RowOf(model, "Ratio"));
    model.TypeText("2,5");
    model.EditEnter();
    EXPECT_DOUBLE_EQ(box.ratio, 2.5);
    EXPECT_DOUBLE_EQ(line.ratio, 2.5);
    model.SelectRow(RowOf(model, "Left"));
    model.TypeText("40");
    model.EditEnter();
    EXPECT_DOUBLE_EQ(box.Left(), 40);
    EXPECT_DOUBLE_EQ(line.Left(), 40);
    EXPECT_EQ(modifies, 2);
}

TEST_F(InspectorModel, EventsTabListsExactlyTheEventTypes) {
    model.InspectObjects({&box});
    model.TabChange(TpgwInspectorModel::kTabEvents);
    EXPECT_EQ(RowNames(model), (std::vector<std::string>{"OnClick", "OnClose"}));
    model.TabChange(TpgwInspectorModel::kTabProperties);
    const std::vector<std::string> props = RowNames(model);
    EXPECT_FALSE(Has(props, "OnClick"));
    EXPECT_FALSE(Has(props, "OnClose"));
    EXPECT_TRUE(Has(props, "Helper"));
    EXPECT_TRUE(Has(props, "Plain"));
    // The tab survives a new selection.
    model.TabChange(TpgwInspectorModel::kTabEvents);
    model.SetSelection({&line});
    EXPECT_EQ(RowNames(model), (std::vector<std::string>{"OnClick"}));
}

TEST_F(InspectorModel, PreparedPageDesignerStaysOnProperties) {
    TStubDesigner previewDesigner(&report, true);
    TpgwInspectorModel m(&previewDesigner);
    m.InspectObjects({&box});
    m.SelectRow(RowOf(m, "Count"));
    const int row = m.SelectedRow();
    m.TabChange(TpgwInspectorModel::kTabEvents);
    EXPECT_EQ(m.TabIndex(), TpgwInspectorModel::kTabProperties);
    // The refused tab leaves the rows and the selected one alone.
    EXPECT_EQ(m.SelectedRow(), row);
    EXPECT_TRUE(Has(RowNames(m), "Count"));
    EXPECT_FALSE(Has(RowNames(m), "OnClick"));
}

TEST_F(InspectorModel, CommitAndRejectedText) {
    model.InspectObjects({&box});
    model.SelectRow(RowOf(model, "Count"));
    const struct {
        const char* typed;
        int stored;
        bool reported;
    } cases[] = {
        {"12", 12, false},
        {"abc", 12, true},
        {"", 12, true},
        {"-3", -3, false},
    };
    int boxes = 0, expectModifies = 0;
    for (const auto& c : cases) {
        model.TypeText(c.typed);
        EXPECT_TRUE(model.EditModified());
        model.EditEnter();
        EXPECT_EQ(box.count, c.stored) << c.typed;
        EXPECT_EQ(model.EditText(), std::to_string(c.stored)) << c.typed;
        EXPECT_FALSE(model.EditModified());
        boxes += c.reported;
        expectModifies += !c.reported;
        EXPECT_EQ(static_cast<int>(reporter->Boxes.size()), boxes) << c.typed;
        EXPECT_EQ(modifies, expectModifies) << c.typed;
    }
}

// A template keeps string values in the legacy code page: a value it cannot hold is set as
// typed, and the user is warned that saving turns those characters into "?".
TEST_F(InspectorModel, AStringTheTemplateCannotHoldIsSetWithAWarning) {
    model.InspectObjects({&box});
    const int font = RowOf(model, "Font");
    model.ToggleExpanded(font);
    int name = -1;
    for (int i = font + 1; i < model.RowCount() && model.Row(i).Level == 1; ++i)
        if (model.RowEditor(i).GetName() == "Name") name = i;
    ASSERT_GE(name, 0);
    model.SelectRow(name);
    const struct {
        const char* typed;
        const char* lost; // null: no warning
    } cases[] = {
        {"Arial", nullptr},
        {"宋体", nullptr},
        {"Emoji 😀", "😀"},
        {"Liberation Sans", nullptr},
        {"한국 Sans 한", "한국"},
    };
    std::size_t boxes = 0;
    for (const auto& c : cases) {
        model.TypeText(c.typed);
        model.EditEnter();
        EXPECT_EQ(box.Font()->Name(), c.typed);
        boxes += c.lost != nullptr;
        ASSERT_EQ(reporter->Boxes.size(), boxes) << c.typed;
        // The box names the characters that will not survive, each once.
        EXPECT_EQ(TemplateLostCharacters(c.typed), c.lost ? c.lost : "");
        if (c.lost) EXPECT_EQ(reporter->Boxes.back().Icon, mtWarning);
    }
    EXPECT_EQ(modifies, 5);
}

// The designer locks on each reset of its selection, twice over a preview, and unlocks once
// when it shows the page again: the grid must come back then.
TEST_F(InspectorModel, OneUnlockEndsAnyNumberOfLocks) {
    model.InspectObjects({&box});
    model.LockUpdates();
    model.LockUpdates();
    model.UnlockUpdates();
    EXPECT_FALSE(model.UpdatesLocked());
    model.SelectRow(RowOf(model, "Count"));
    EXPECT_EQ(model.EditText(), "0");
}

TEST_F(InspectorModel, PendingEditCommitsOnRowChangeAndDeactivation) {
    model.InspectObjects({&box});
    model.SelectRow(RowOf(model, "Count"));
    model.TypeText("7");
    model.EditKeyDown(VK_DOWN);
    EXPECT_EQ(box.count, 7);
    model.SelectRow(RowOf(model, "Count"));
    model.TypeText("8");
    model.LockUpdates();
    model.FormDeactivate();
    EXPECT_EQ(box.count, 7);
    model.UnlockUpdates();
    model.FormDeactivate();
    EXPECT_EQ(box.count, 8);
    model.TypeText("9");
    EXPECT_FALSE(model.EditKeyDown(VK_ESCAPE));
    EXPECT_EQ(model.EditText(), "8");
    model.FormDeactivate();
    EXPECT_EQ(box.count, 8);
    EXPECT_EQ(modifies, 2);
}

TEST_F(InspectorModel, BooleanToggles) {
    model.InspectObjects({&box});
    const int flag = RowOf(model, "Flag");
    model.ToggleBoolean(flag);
    EXPECT_TRUE(box.flag);
    model.ToggleBoolean(flag);
    EXPECT_FALSE(box.flag);
    model.ToggleBoolean(RowOf(model, "Nine")); // not a Boolean
    EXPECT_EQ(box.nine, 0);
    EXPECT_EQ(modifies, 2);
}

TEST_F(InspectorModel, DropDownShowsEightOfNineAndPicks) {
    model.InspectObjects({&box});
    model.SelectRow(RowOf(model, "Nine"));
    EXPECT_TRUE(model.HasDropDownButton());
    TpgwInspectorDropDown list;
    ASSERT_TRUE(model.ComboBtnClick(1000, &list));
    EXPECT_EQ(list.Entries.size(), 9u);
    EXPECT_EQ(list.VisibleCount, 8);
    EXPECT_TRUE(list.ScrollBar);
    EXPECT_EQ(list.Selected, 0);
    model.PickDropDownEntry("n4");
    EXPECT_EQ(box.nine, 3);
    EXPECT_EQ(model.EditText(), "n4");
    EXPECT_EQ(modifies, 1);

    model.SelectRow(RowOf(model, "Flag"));
    ASSERT_TRUE(model.ComboBtnClick(2000, &list));
    EXPECT_EQ(list.VisibleCount, 2);
    EXPECT_FALSE(list.ScrollBar);
    model.SelectRow(RowOf(model, "Count"));
    EXPECT_FALSE(model.HasDropDownButton());
    EXPECT_FALSE(model.ComboBtnClick(3000, &list)); // no values
}

TEST_F(InspectorModel, DropDownPressRightAfterClosingDoesNotReopen) {
    model.InspectObjects({&box});
    model.SelectRow(RowOf(model, "Nine"));
    model.DropDownClosed(5000);
    const struct {
        std::uint64_t at;
        bool opens;
    } cases[] = {{5000, false}, {5099, false}, {5100, true}, {9000, true}};
    for (const auto& c : cases)
        EXPECT_EQ(model.ComboBtnClick(c.at), c.opens) << c.at;
}

TEST_F(InspectorModel, PagingStopsAtTheEnds) {
    model.SetClientHeight(3 * model.RowHeight() + 2);
    model.InspectObjects({&box});
    const int last = model.RowCount() - 1;
    const int page = model.WholeRowsPerPage();
    EXPECT_EQ(page, 3);
    ASSERT_GT(last, 2 * page);
    EXPECT_TRUE(model.ScrollBarVisible());
    model.SelectRow(0);
    EXPECT_TRUE(model.EditKeyDown(VK_NEXT));
    EXPECT_EQ(model.SelectedRow(), page);
    for (int i = 0; i < last; ++i)
        model.EditKeyDown(VK_NEXT);
    EXPECT_EQ(model.SelectedRow(), last);
    EXPECT_TRUE(model.EditKeyDown(VK_DOWN));
    EXPECT_EQ(model.SelectedRow(), last);
    // The selected row is scrolled into view at the bottom.
    EXPECT_EQ(model.ScrollPos(), (last + 1) * model.RowHeight() - model.ClientHeight());
    model.SelectRow(2);
    EXPECT_TRUE(model.EditKeyDown(VK_PRIOR));
    EXPECT_EQ(model.SelectedRow(), 0);
    EXPECT_EQ(model.ScrollPos(), 0);
    EXPECT_TRUE(model.EditKeyDown(VK_UP));
    EXPECT_EQ(model.SelectedRow(), 0);
}

TEST_F(InspectorModel, WheelScrollsByOneRowWithinRange) {
    model.InspectObjects({&box});
    model.SelectRow(0);
    model.FormMouseWheelDown();
    EXPECT_EQ(model.ScrollPos(), model.RowHeight());
    model.FormMouseWheelUp();
    model.FormMouseWheelUp();
    EXPECT_EQ(model.ScrollPos(), 0);
    for (int i = 0; i < 100; ++i)
        model.FormMouseWheelDown();
    EXPECT_EQ(model.ScrollPos(), model.RowCount() * model.RowHeight() - model.ClientHeight());
}

TEST_F(InspectorModel, ComboEntriesAndRenameRewritesTheEntry) {
    model.InspectObjects({&line, &box});
    ASSERT_EQ(model.ComboEntries().size(), 2u);
    EXPECT_EQ(model.ComboEntries()[0].Text, "Box1: TInspBox"); // sorted
    EXPECT_EQ(model.ComboEntries()[1].Text, "Line1: TInspLine");
    EXPECT_EQ(model.ComboIndex(), -1);

    model.ObjectsCBClick(1);
    EXPECT_EQ(model.Selection(), std::vector<TObject*>{&line});
    EXPECT_EQ(model.ComboIndex(), 1);

    // An object outside the list gets an entry of its own.
    model.SetSelection({&box2});
    ASSERT_EQ(model.ComboEntries().size(), 3u);
    EXPECT_EQ(model.ComboIndex(), 1); // in its sorted place
    EXPECT_EQ(model.ComboEntries()[model.ComboIndex()].Object, &box2);

    model.SetSelection({&box});
    model.SelectRow(RowOf(model, "Name"));
    model.TypeText("Renamed");
    model.EditEnter();
    EXPECT_EQ(box.Name(), "Renamed");
    EXPECT_EQ(model.ComboEntries()[model.ComboIndex()].Text, "Renamed: TInspBox");
    EXPECT_EQ(model.ComboEntries()[model.ComboIndex()].Object, &box);
    // Sorted as a combo box sorts: case does not count.
    TInspLine arrow(nullptr);
    arrow.SetName("arrow1");
    model.InspectObjects({&line, &arrow, &box2});
    ASSERT_EQ(model.ComboEntries().size(), 3u);
    EXPECT_EQ(model.ComboEntries()[0].Object, &arrow);
    EXPECT_EQ(model.ComboEntries()[1].Object, &box2);
}

TEST_F(InspectorModel, SelectingFromTheComboRaisesSelectionChanged) {
    int changes = 0;
    model.OnSelectionChanged = [&](TObject*) { ++changes; };
    model.InspectObjects({&box, &line});
    EXPECT_EQ(changes, 0);
    model.ObjectsCBClick(0);
    model.ObjectsCBClick(-1);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(model.Selection().empty());
    EXPECT_EQ(model.RowCount(), 0);
}

} // namespace
