// The inspector's property editors and the shared property list of a selection.

#include "report/property_editors.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/date_time.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "report/page.h"
#include "report/resources.h"

namespace {

#define FIELD(C, f) &C::f, [](C& o, decltype(C::f) v) { o.f = v; }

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
        b.Add("Left", TypeInfoExtended(), &TpgwComponent::Left, &TpgwComponent::SetLeft);
        b.Add("Paint", TypeInfoColor(), FIELD(TEditorSubject, paint));
        b.Add("Pointer", TypeInfoCursor(), FIELD(TEditorSubject, pointer));
        b.Add("Due", TypeInfoDate(), FIELD(TEditorSubject, due));
        b.Add("Font", TypeInfoOfClass(TFont::StaticClass()), &TpgwComponent::Font,
              &TpgwComponent::SetFont);
    }
    int kind = 0;
    char tab = '\t';
    int result = 0;
    int keys = 0;
    int count = 0;
    double ratio = 0;
    TColor paint = clBlack;
    int pointer = 0;
    double due = 0;
};

// Links to another of its class; a chain that closes on itself is refused.
class TLinkView : public TpgwComponent {
    LUMETRA_CLASS(TLinkView, TpgwComponent)
public:
    explicit TLinkView(TComponent* owner) : TpgwComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TLinkView>& b) {
        b.Add("Link", TypeInfoOfClass(TLinkView::StaticClass()), FIELD(TLinkView, link));
    }
    TLinkView* link = nullptr;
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
        {"Tab", "#65", "A"},
        {"Tab", "#9", "#9"},
        {"Tab", "", "#0"},
        {"Tab", "z", "z"},
        {"Tab", "#200", "#200"},
        {"Result", "mryes", "mrYes"},
        {"Result", "11", "11"},
        {"Result", "", "mrNone"},
        {"Count", "$10", "16"},
        {"Ratio", "2,5", "2.5"},
        {"Ratio", " 2.5 ", "2.5"},
        {"Keys", "Ctrl+S", "Ctrl+S"},
        {"Keys", "(none)", "(None)"},
        {"Kind", "EKMID", "ekMid"},
        {"Paint", "clred", "clRed"},
        {"Paint", "$00123456", "$00123456"},
        {"Paint", "255", "clRed"},
        {"Pointer", "crhandpoint", "crHandPoint"},
        {"Pointer", "7", "7"},
        {"Due", "", ""},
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
    // ownText: the editor's own "invalid value" text; else the conversion's message.
    const struct {
        const char* row;
        const char* typed;
        bool ownText;
    } cases[] = {{"Paint", "clPlaid", false},   {"Pointer", "crNowhere", false},
                 {"Due", "not a date", false},  {"Tab", "#x", true},
                 {"Tab", "ab", true},           {"Tab", "#999", false},
                 {"Kind", "ekNone", true},      {"Count", "1x", false},
                 {"Ratio", "2,5,1", false},     {"Result", "mrMaybe", false},
                 {"Keys", "Ctrl+Nothing", true}};
    const std::string invalid = GetResources().GetText("prInvProp");
    for (auto c : cases) {
        const std::string before = Row(c.row).GetValue();
        const std::size_t boxes = reporter->Boxes.size();
        EXPECT_FALSE(Row(c.row).TrySetValue(c.typed)) << c.row << " " << c.typed;
        EXPECT_EQ(Row(c.row).GetValue(), before) << c.row << " " << c.typed;
        ASSERT_EQ(reporter->Boxes.size(), boxes + 1) << c.row << " " << c.typed;
        EXPECT_EQ(reporter->Boxes.back().Text == invalid, c.ownText)
            << c.row << " " << c.typed << ": " << reporter->Boxes.back().Text;
    }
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

TEST_F(PropertyEditors, ColourAndFontDialogsGoThroughTheReporter) {
    TpgwPropertyEditor& paint = Row("Paint");
    subject.paint = clBlue;
    reporter->QueueDialogAnswer({.Confirmed = true, .Color = clLime});
    EXPECT_TRUE(paint.Edit());
    EXPECT_EQ(subject.paint, clLime);
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Kind, TDialogKind::Color);
    EXPECT_EQ(reporter->Dialogs[0].Color, clBlue) << "opens on the current colour";
    EXPECT_FALSE(paint.Edit()) << "cancelled";
    EXPECT_EQ(subject.paint, clLime);
    paint.GetValues();
    EXPECT_GE(paint.Values().IndexOf("clMoneyGreen"), 0);

    TEditorSubject a(nullptr), b(nullptr);
    std::unique_ptr<TpgwPropertyList> both = CreatePropertyList({&a, &b}, nullptr);
    TpgwPropertyEditor* font = nullptr;
    for (int i = 0; i < both->Count(); ++i)
        if (both->Items(i).Editor->GetName() == "Font") font = both->Items(i).Editor.get();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->GetAttributes() & eaDialog);
    TFontData chosen;
    chosen.Name = "Courier New";
    chosen.Height = -20;
    reporter->QueueDialogAnswer({.Confirmed = true, .Font = chosen});
    EXPECT_TRUE(font->Edit());
    EXPECT_EQ(a.Font()->Name(), "Courier New");
    EXPECT_EQ(b.Font()->Height(), -20);
}

TEST_F(PropertyEditors, ColourValueAndEntriesPaintASwatch) {
    TpgwPropertyEditor& paint = Row("Paint");
    paint.ItemHeight = 16;
    subject.paint = clRed;
    TBitmap bitmap(120, 16, pf32bit);
    bitmap.Canvas().Brush().SetColor(clWhite);
    bitmap.Canvas().FillRect({0, 0, 120, 16});
    paint.DrawValue(bitmap.Canvas(), {0, 0, 120, 16});
    EXPECT_EQ(bitmap.ScanLine(6)[5] & 0xFFFFFF, 0xFF0000u) << "red swatch left of the text";
    paint.GetValues();
    const int lime = paint.Values().IndexOf("clLime");
    ASSERT_GE(lime, 0);
    paint.DrawListItem(bitmap.Canvas(), lime, {0, 0, 120, 16});
    EXPECT_EQ(bitmap.ScanLine(8)[8] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(bitmap.Canvas().Pen().Color(), static_cast<TColor>(0x808080));
}

TEST_F(PropertyEditors, NamedIntegerListsAndDates) {
    TpgwPropertyEditor& pointer = Row("Pointer");
    pointer.GetValues();
    EXPECT_GE(pointer.Values().IndexOf("crHourGlass"), 0);
    EXPECT_TRUE(pointer.Values().Sorted());
    TpgwPropertyEditor& due = Row("Due");
    subject.due = EncodeDate(2024, 3, 1);
    const std::string text = due.GetValue();
    EXPECT_FALSE(text.empty());
    subject.due = 0;
    EXPECT_TRUE(due.TrySetValue(text));
    EXPECT_EQ(subject.due, EncodeDate(2024, 3, 1));
    TpgwPropertyItem* font = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Editor->GetName() == "Font") font = &list.Items(i);
    ASSERT_TRUE(font && font->SubProperty);
    for (int i = 0; i < font->SubProperty->Count(); ++i) {
        TpgwPropertyEditor& row = *font->SubProperty->Items(i).Editor;
        if (row.GetName() == "Charset") {
            EXPECT_EQ(row.GetValue(), "DEFAULT_CHARSET");
            row.SetValue("gb2312_charset");
            EXPECT_EQ(subject.Font()->Charset(), GB2312_CHARSET);
        }
        if (row.GetName() == "Name") EXPECT_NE(dynamic_cast<TpgwFontNameProperty*>(&row), nullptr);
    }
}

TEST(ComponentEditor, BaseEditsNothingAndAppendsMenuItems) {
    TPopupMenu menu(nullptr);
    TEditorSubject view(nullptr);
    TpgwComponentEditor editor(&view, nullptr, &menu);
    EXPECT_FALSE(editor.Edit());
    EXPECT_FALSE(editor.HasEditor());
    EXPECT_FALSE(editor.Execute(1, false));
    TMenuItem* item = editor.AddMenuItem("Edit...", 7, true);
    ASSERT_EQ(menu.Items()->Count(), 1);
    EXPECT_EQ(menu.Items()->Items(0), item);
    EXPECT_EQ(item->Tag(), 7);
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(item->Caption(), "Edit...");
}

TEST(PropertyList, TwoObjectsShareOnlyMultiSelectRowsAndWriteToBoth) {
    RegisterStandardPropertyEditors();
    TEditorSubject a(nullptr), b(nullptr);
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
    TpgwPropertyList* fontRows = nullptr;
    for (int i = 0; i < both->Count(); ++i)
        if (both->Items(i).Editor.get() == font) fontRows = both->Items(i).SubProperty.get();
    ASSERT_NE(fontRows, nullptr);
    TpgwPropertyEditor* size = find(*fontRows, "Size");
    ASSERT_NE(size, nullptr);
    size->SetValue("14");
    EXPECT_EQ(a.Font()->Size(), 14);
    EXPECT_EQ(b.Font()->Size(), 14);
    TpgwPropertyList* styleRows = nullptr;
    for (int i = 0; i < fontRows->Count(); ++i)
        if (fontRows->Items(i).Editor->GetName() == "Style")
            styleRows = fontRows->Items(i).SubProperty.get();
    ASSERT_NE(styleRows, nullptr);
    TpgwPropertyEditor* bold = find(*styleRows, "fsBold");
    ASSERT_NE(bold, nullptr);
    b.Font()->SetStyle(TFontStyles{fsItalic});
    bold->SetValue("True");
    EXPECT_EQ(a.Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(b.Font()->Style(), (TFontStyles{fsBold, fsItalic})) << "each keeps its other styles";
}

TEST(PropertyList, ComponentListOffersOnlyFittingObjectsButNeverTheEditedOne) {
    TpgwPage page(nullptr);
    auto add = [](TpgwComponent* c, const char* name, TpgwComponent* parent) {
        c->SetName(name);
        c->SetParent(parent);
        return c;
    };
    auto* edited = static_cast<TLinkView*>(add(new TLinkView(&page), "Band1", &page));
    auto* band2 = add(new TLinkView(&page), "Band2", &page);
    add(new TLinkView(&page), "Nested", band2);
    add(new TEditorSubject(&page), "Memo1", edited);
    TpgwPropertyList list(nullptr);
    list.SetInstance(edited);
    TpgwPropertyEditor* child = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Items(i).Editor->GetName() == "Link") child = list.Items(i).Editor.get();
    ASSERT_NE(child, nullptr);
    child->GetValues();
    ASSERT_EQ(child->Values().Count(), 2);
    EXPECT_EQ(child->Values().Strings(0), "Band2");
    EXPECT_EQ(child->Values().Strings(1), "Nested");
    child->SetValue("Band2");
    EXPECT_EQ(edited->link, band2);
    EXPECT_EQ(child->GetValue(), "Band2");
    EXPECT_THROW(child->SetValue("Memo1"), Exception) << "not a band";
    EXPECT_THROW(child->SetValue("Nobody"), Exception);
    EXPECT_EQ(edited->link, band2);
    child->SetValue("");
    EXPECT_EQ(edited->link, nullptr);
}

} // namespace
