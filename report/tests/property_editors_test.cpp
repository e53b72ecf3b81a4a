// The inspector's property editors and the shared property list of a selection.

#include "report/property_editors.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/font.h"
#include "platform/ui/message_reporter.h"
#include "report/resources.h"
#include "report/tests/tree_doubles.h"

namespace {

// One property of each kind the editors by name need.
class TEditorSubject : public TpgwComponent {
    LUMETRA_CLASS(TEditorSubject, TpgwComponent)
public:
    explicit TEditorSubject(TComponent* owner) : TpgwComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TEditorSubject>& b) {
        static const TTypeInfo& kind = DefineEnumType("TEdKind", {"ekZeta", "ekAlpha", "ekMid"});
        b.Add("Kind", kind, FIELD(TEditorSubject, kind));
        b.Add("Tab", TypeInfoChar(), FIELD(TEditorSubject, tab));
        b.Add("Result", TypeInfoModalResult(), FIELD(TEditorSubject, result));
        b.Add("Keys", TypeInfoShortCut(), FIELD(TEditorSubject, keys));
        b.Add("Count", TypeInfoInteger(), FIELD(TEditorSubject, count));
        b.Add("Ratio", TypeInfoDouble(), FIELD(TEditorSubject, ratio));
        b.Add("Font", TypeInfoOfClass(TFont::StaticClass()), &TpgwComponent::Font,
              &TpgwComponent::SetFont);
    }
    int kind = 0;
    char tab = '\t';
    int result = 0;
    int keys = 0;
    int count = 0;
    double ratio = 0;
};

class PropertyEditors : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardPropertyEditors();
        auto r = std::make_unique<TRecordingReporter>();
        reporter = r.get();
        scope = std::make_unique<TScopedReporter>(std::move(r));
        subject.SetName("Subject");
        list.SetInstance(&subject);
    }
    TpgwPropertyEditor& Row(std::string_view name) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).Editor->GetName() == name) return *list.Items(i).Editor;
        throw Exception("no row " + std::string(name));
    }
    TRecordingReporter* reporter = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    TEditorSubject subject{nullptr};
    TpgwPropertyList list{nullptr};
};

TEST_F(PropertyEditors, RowsAreSortedByNameWithEditorsByKindAndType) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i).Editor->GetName());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](auto& a, auto& b) { return CompareText(a, b) < 0; }));
    EXPECT_EQ(Row("Name").GetAttributes(), 0);
    EXPECT_NE(dynamic_cast<TpgwModalResultProperty*>(&Row("Result")), nullptr);
    EXPECT_NE(dynamic_cast<TpgwShortCutProperty*>(&Row("Keys")), nullptr);
    EXPECT_NE(dynamic_cast<TpgwFontProperty*>(&Row("Font")), nullptr);
    EXPECT_NE(dynamic_cast<TpgwFloatProperty*>(&Row("Ratio")), nullptr);
}

TEST_F(PropertyEditors, EnumerationStepsThroughSortedNamesAndWraps) {
    TpgwPropertyEditor& row = Row("Kind");
    // Sorted: ekAlpha, ekMid, ekZeta.
    const struct {
        int from;
        int to;
    } steps[] = {{1, 2}, {2, 0}, {0, 1}};
    for (auto s : steps) {
        subject.kind = s.from;
        EXPECT_TRUE(row.Edit());
        EXPECT_EQ(subject.kind, s.to) << "from " << s.from;
    }
}

TEST_F(PropertyEditors, SetReadsBracketedNamesWithOneBooleanRowPerElement) {
    subject.Font()->SetStyle({fsBold, fsItalic});
    TpgwPropertyItem* font = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Editor->GetName() == "Font") font = &list.Items(i);
    ASSERT_TRUE(font && font->SubProperty);
    TpgwPropertyItem* style = nullptr;
    for (int i = 0; i < font->SubProperty->Count(); ++i)
        if (font->SubProperty->Items(i).Editor->GetName() == "Style")
            style = &font->SubProperty->Items(i);
    ASSERT_TRUE(style && style->SubProperty);
    EXPECT_EQ(style->Editor->GetValue(), "[fsBold,fsItalic]");
    TpgwPropertyList& elements = *style->SubProperty;
    ASSERT_EQ(elements.Count(), 4);
    const char* expected[][2] = {{"fsBold", "True"},
                                 {"fsItalic", "True"},
                                 {"fsUnderline", "False"},
                                 {"fsStrikeOut", "False"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(elements.Items(i).Editor->GetName(), expected[i][0]);
        EXPECT_EQ(elements.Items(i).Editor->GetValue(), expected[i][1]);
    }
    elements.Items(0).Editor->SetValue("false");
    elements.Items(2).Editor->Edit();
    EXPECT_EQ(style->Editor->GetValue(), "[fsItalic,fsUnderline]");
}

TEST_F(PropertyEditors, TextsAreReadAndStored) {
    const struct {
        const char* row;
        const char* typed;
        const char* reads;
    } cases[] = {
        {"Tab", "#65", "A"},        {"Tab", "#9", "#9"},          {"Tab", "", "#0"},
        {"Tab", "z", "z"},          {"Result", "mryes", "mrYes"}, {"Result", "11", "11"},
        {"Result", "", "mrNone"},   {"Count", "$10", "16"},       {"Ratio", "2,5", "2.5"},
        {"Ratio", " 2.5 ", "2.5"},  {"Keys", "Ctrl+S", "Ctrl+S"}, {"Keys", "(none)", "(None)"},
        {"Kind", "EKMID", "ekMid"},
    };
    for (auto c : cases) {
        EXPECT_TRUE(Row(c.row).TrySetValue(c.typed)) << c.row << " " << c.typed;
        EXPECT_EQ(Row(c.row).GetValue(), c.reads) << c.row << " " << c.typed;
    }
    Row("Tab").SetValue("#65");
    EXPECT_EQ(subject.tab, 'A');
    Row("Result").SetValue("mryes");
    EXPECT_EQ(subject.result, 6);
    EXPECT_TRUE(reporter->Boxes.empty());
}

TEST_F(PropertyEditors, RejectedTextKeepsTheValueAndReportsIt) {
    const struct {
        const char* row;
        const char* typed;
    } cases[] = {{"Tab", "#x"},         {"Tab", "ab"},           {"Tab", "#999"},
                 {"Kind", "ekNone"},    {"Count", "1x"},         {"Ratio", "2,5,1"},
                 {"Result", "mrMaybe"}, {"Keys", "Ctrl+Nothing"}};
    for (auto c : cases) {
        const std::string before = Row(c.row).GetValue();
        const std::size_t boxes = reporter->Boxes.size();
        EXPECT_FALSE(Row(c.row).TrySetValue(c.typed)) << c.row << " " << c.typed;
        EXPECT_EQ(Row(c.row).GetValue(), before) << c.row << " " << c.typed;
        EXPECT_EQ(reporter->Boxes.size(), boxes + 1) << c.row << " " << c.typed;
    }
    EXPECT_NE(reporter->Boxes.front().Text.find(GetResources().GetText("prInvProp")),
              std::string::npos);
}

TEST_F(PropertyEditors, ShortCutListOffersNoneAnd108Entries) {
    TpgwPropertyEditor& row = Row("Keys");
    row.GetValues();
    ASSERT_EQ(row.Values().Count(), 109);
    EXPECT_EQ(row.Values().Strings(0), "(None)");
    for (const char* s :
         {"Ctrl+A", "Ctrl+Alt+Z", "F12", "Shift+Ctrl+F1", "Ctrl+Del", "Shift+Alt+BkSp"})
        EXPECT_GE(row.Values().IndexOf(s), 1) << s;
    EXPECT_EQ(row.GetValue(), "(None)");
}

TEST(PropertyList, TwoObjectsShareOnlyMultiSelectRowsAndWriteToBoth) {
    RegisterStandardPropertyEditors();
    TTestView a(nullptr), b(nullptr);
    a.SetName("A");
    b.SetName("B");
    std::unique_ptr<TpgwPropertyList> single = CreatePropertyList({&a}, nullptr);
    std::unique_ptr<TpgwPropertyList> both = CreatePropertyList({&a, &b}, nullptr);
    EXPECT_EQ(CreatePropertyList({}, nullptr), nullptr);
    auto find = [](TpgwPropertyList& l, std::string_view n) -> TpgwPropertyEditor* {
        for (int i = 0; i < l.Count(); ++i)
            if (l.Items(i).Editor->GetName() == n) return l.Items(i).Editor.get();
        return nullptr;
    };
    EXPECT_NE(find(*single, "Name"), nullptr);
    EXPECT_EQ(find(*both, "Name"), nullptr);
    TpgwPropertyEditor* left = find(*both, "Left");
    ASSERT_NE(left, nullptr);
    left->SetValue("2,5");
    EXPECT_EQ(a.Left(), 2.5);
    EXPECT_EQ(b.Left(), 2.5);
    // Nested rows are shared as well: the font's size of both.
    TpgwPropertyEditor* font = find(*both, "Font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->ObjectCount(), 2);
}

TEST(PropertyList, ComponentListOffersOnlyFittingObjectsButNeverTheEditedOne) {
    TTestBand edited(nullptr);
    edited.SetName("Band1");
    auto* band2 = new TTestBand(&edited);
    band2->SetName("Band2");
    band2->SetParent(&edited);
    auto* memo = new TTestMemo(&edited);
    memo->SetName("Memo1");
    memo->SetParent(&edited);
    TpgwPropertyList list(nullptr);
    list.SetInstance(&edited);
    TpgwPropertyEditor* child = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Editor->GetName() == "Child") child = list.Items(i).Editor.get();
    ASSERT_NE(child, nullptr);
    child->GetValues();
    ASSERT_EQ(child->Values().Count(), 1);
    EXPECT_EQ(child->Values().Strings(0), "Band2");
    child->SetValue("Band2");
    EXPECT_EQ(edited.Child(), band2);
    EXPECT_THROW(child->SetValue("Memo1"), Exception);
    EXPECT_EQ(edited.Child(), band2);
    child->SetValue("");
    EXPECT_EQ(edited.Child(), nullptr);
}

} // namespace
