#include "controls/ox_tool_edit.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/color.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

// Opens the protected parts the tests look at.
class ProbeEdit : public TOxCustomComboEdit {
public:
    using TOxCustomComboEdit::SetReadOnly;
    using TOxCustomComboEdit::TextArea;
    using TOxCustomComboEdit::TOxCustomComboEdit;
    int actions = 0;

protected:
    void RunButtonAction() override {
        ++actions;
        TOxCustomComboEdit::RunButtonAction();
    }
};

struct EditForm {
    EditForm() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 300, 200);
        a = make("EditA", 10);
        b = make("EditB", 40);
        form->Show();
        Application()->ProcessMessages();
        a->SetFocus();
    }
    ProbeEdit* make(const char* name, int top) {
        auto* e = new ProbeEdit(form.get());
        e->SetName(name);
        e->SetParent(form.get());
        e->SetBounds(10, top, 150, 21);
        return e;
    }
    std::unique_ptr<TForm> form;
    ProbeEdit* a = nullptr;
    ProbeEdit* b = nullptr;
};

TEST(OxComboEditLayout, CalcButtonBoundsTable) {
    struct Case {
        bool styles;
        TFormBorderStyle border;
        bool ctl3D;
        TBevelKind kind;
        TBevelCut inner, outer;
        TRect expected;
    } cases[] = {
        // W 100, H 21, BW 21.
        {true, bsSingle, true, bkNone, bvNone, bvNone, TRect{77, 0, 98, 19}},
        {true, bsSingle, false, bkNone, bvNone, bvNone, TRect{78, 1, 99, 20}},
        {false, bsSingle, true, bkNone, bvNone, bvNone, TRect{75, 0, 96, 17}},
        {false, bsSingle, false, bkNone, bvNone, bvNone, TRect{77, 2, 98, 19}},
        {false, bsNone, true, bkNone, bvNone, bvNone, TRect{79, 0, 100, 21}},
        {true, bsNone, false, bkNone, bvNone, bvNone, TRect{79, 0, 100, 21}},
        // Bevels take two pixels each, but only with a bevel kind.
        {false, bsNone, true, bkTile, bvRaised, bvNone, TRect{77, 0, 98, 19}},
        {false, bsNone, true, bkTile, bvRaised, bvLowered, TRect{75, 0, 96, 17}},
        {false, bsNone, true, bkNone, bvRaised, bvLowered, TRect{79, 0, 100, 21}},
    };
    for (const Case& c : cases) {
        TOxButtonBoundsInput in;
        in.VisualStyles = c.styles;
        in.BorderStyle = c.border;
        in.Ctl3D = c.ctl3D;
        in.BevelKind = c.kind;
        in.BevelInner = c.inner;
        in.BevelOuter = c.outer;
        in.Width = 100;
        in.Height = 21;
        in.ButtonWidth = 21;
        EXPECT_EQ(CalcButtonBounds(in), c.expected)
            << c.styles << " " << int(c.border) << " " << c.ctl3D << " " << int(c.kind);
    }
}

TEST(OxComboEditLayout, EllipsisGlyphDots) {
    struct Case {
        int buttonWidth;
        int width;
        std::vector<int> dotColumns;
    } cases[] = {
        {21, 15, {1, 6, 11}}, // gap limited to 3
        {16, 10, {0, 4, 8}},  // gap 2
        {13, 7, {0, 3, 6}},   // gap at least 1; the last dot half outside
        {3, 1, {-3, 0, 3}},   // width at least 1: the middle dot's left half
    };
    for (const Case& c : cases) {
        const TBitmap bmp = CreateEllipsisGlyph(c.buttonWidth);
        ASSERT_EQ(bmp.Width(), c.width);
        ASSERT_EQ(bmp.Height(), 4);
        EXPECT_TRUE(bmp.Monochrome());
        const TRasterImage img =
            const_cast<TBitmap&>(bmp).Canvas().CopyPixels(TRect{0, 0, c.width, 4});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.width; ++x) {
                bool dot = false;
                for (int d : c.dotColumns)
                    dot |= (x == d || x == d + 1) && (y == 1 || y == 2);
                EXPECT_EQ(pixel(img, x, y), dot ? clBlack : clWhite)
                    << "bw " << c.buttonWidth << " at " << x << "," << y;
            }
    }
}

TEST(OxComboEditLayout, ButtonWidthOneHidesAndShowButtonRestores) {
    EditForm f;
    ProbeEdit& e = *f.a;
    EXPECT_EQ(e.ButtonWidth(), 21);
    const int withButton = e.TextArea().Right;
    EXPECT_LT(withButton, e.ClientWidth() - 21);

    e.SetButtonWidth(1);
    EXPECT_FALSE(e.ShowButton());
    EXPECT_FALSE(e.ButtonHost()->Visible());
    EXPECT_GE(e.TextArea().Right, e.ClientWidth() - 3) << "the text reaches the right edge";

    e.SetShowButton(true);
    EXPECT_TRUE(e.ButtonHost()->Visible());
    EXPECT_EQ(e.ButtonWidth(), 21);
    EXPECT_EQ(e.TextArea().Right, withButton);
    // The host stands at the client's right edge, by the table for classic bsSingle + 3-D.
    EXPECT_EQ(e.ButtonHost()->Left(), e.Width() - 21 - 4);
}

TEST(OxComboEditKeys, AltDownPressesTheButtonUnlessReadOnly) {
    EditForm f;
    ProbeEdit& e = *f.a;
    int clicks = 0;
    e.OnButtonClick = [&](TObject*) { ++clicks; };
    PressKey(e, VK_DOWN, ShiftBit(ssAlt));
    EXPECT_EQ(clicks, 1);
    PressKey(e, VK_DOWN);
    EXPECT_EQ(clicks, 1) << "a plain Down is the edit's";

    e.SetReadOnly(true);
    PressKey(e, VK_DOWN, ShiftBit(ssAlt));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(e.actions, 1);

    e.SetAlwaysEnableButton(true);
    PressKey(e, VK_DOWN, ShiftBit(ssAlt));
    EXPECT_EQ(clicks, 2);

    // A mouse click on the button goes the same way.
    e.SetAlwaysEnableButton(false);
    MouseClick(*e.Button(), 5, 5);
    EXPECT_EQ(clicks, 2);
    e.SetReadOnly(false);
    MouseClick(*e.Button(), 5, 5);
    EXPECT_EQ(clicks, 3);
}

// Tab and Shift+Tab move on to the next and previous field; neither they nor a line feed
// become part of the text.
TEST(OxComboEditKeys, TabLeavesTheFieldAndNoBreakIsTyped) {
    EditForm f;
    f.a->SetText("C:\\data");
    f.a->SetSelStart(7);
    struct Step {
        ProbeEdit* from;
        TShiftState shift;
        ProbeEdit* to;
    };
    const Step steps[] = {{f.a, 0, f.b}, {f.b, ShiftBit(ssShift), f.a}, {f.a, 0, f.b}};
    for (const Step& s : steps) {
        ASSERT_TRUE(s.from->Focused());
        PressKey(*s.from, VK_TAB, s.shift);
        Application()->ProcessMessages();
        EXPECT_TRUE(s.to->Focused()) << (&s - steps);
    }
    TypeText(*f.b, u"x\ny");
    EXPECT_EQ(f.b->Text(), "xy");
    EXPECT_EQ(f.a->Text(), "C:\\data");
}

TEST(OxComboEditKeys, GroupMembersClearEachOther) {
    EditForm f;
    f.a->SetText("a");
    f.b->SetText("b");
    // -1: no group.
    TypeText(*f.a, u"x");
    EXPECT_EQ(f.b->Text(), "b");

    f.a->SetGroupIndex(1);
    f.b->SetGroupIndex(1); // joining the group clears the others
    EXPECT_EQ(f.a->Text(), "");
    f.b->SetText("b");
    TypeText(*f.a, u"y");
    EXPECT_EQ(f.a->Text(), "y");
    EXPECT_EQ(f.b->Text(), "");

    f.b->SetText("b");
    f.b->SetGroupIndex(2);
    TypeText(*f.a, u"z");
    EXPECT_EQ(f.b->Text(), "b");
}

TEST(OxComboEditText, OneOnChangePerChange) {
    EditForm f;
    ProbeEdit& e = *f.a;
    int changes = 0;
    e.OnChange = [&](TObject*) { ++changes; };
    e.SetText("C:\\data");
    EXPECT_EQ(changes, 1);
    e.SetText("C:\\data");
    EXPECT_EQ(changes, 1) << "the same text is no change";
    TypeText(e, u"x");
    EXPECT_EQ(changes, 2);
    e.SetText("");
    EXPECT_EQ(changes, 3);
}

TEST(OxComboEditText, ClipboardCommandsCopyOnly) {
    EditForm f;
    ProbeEdit& e = *f.a;
    e.SetText("abc");
    e.SetClipboardCommands(OxClipboardBit(caCopy));
    Clipboard().SetAsText("pasted");
    e.SelectAll();
    e.CutToClipboard();
    EXPECT_EQ(e.Text(), "abc");
    EXPECT_EQ(Clipboard().AsText(), "pasted");
    e.PasteFromClipboard();
    e.ClearSelection();
    e.Undo();
    EXPECT_EQ(e.Text(), "abc");
    e.SelectAll();
    e.CopyToClipboard();
    EXPECT_EQ(Clipboard().AsText(), "abc");

    // Read-only keeps nothing but copy; DirectInput off refuses paste on its own.
    e.SetClipboardCommands(caAllClipboardCommands);
    e.SetDirectInput(false);
    e.SelectAll();
    Clipboard().SetAsText("pasted");
    e.PasteFromClipboard();
    EXPECT_EQ(e.Text(), "abc");
    e.SetDirectInput(true);
    e.SetReadOnly(true);
    e.SetClipboardCommands(caAllClipboardCommands);
    EXPECT_EQ(e.ClipboardCommands(), OxClipboardBit(caCopy));
}

TEST(OxComboEditPaint, DisabledTextIsGrayOnWindow) {
    EditForm f;
    ProbeEdit& e = *f.a;
    e.Font()->SetName("DejaVu Sans");
    e.Font()->SetSize(10);
    e.SetText("WWWWWW");
    e.SetEnabled(false);
    Application()->ProcessMessages();
    const TRasterImage img = e.GrabImage();
    const TRect area = e.TextArea();
    const TBorderWidths b = e.NonClientBorders();
    const TColor grayText = ColorToRGB(clGrayText);
    int gray = 0, darker = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            const TColor c = pixel(img, x + b.Left, y + b.Top);
            if (c == grayText) ++gray;
            // Anti-aliased edges lie between the text colour and the background.
            if (GetRValue(c) < GetRValue(grayText)) ++darker;
        }
    EXPECT_GT(gray, 10) << "text in clGrayText";
    EXPECT_EQ(darker, 0) << "nothing darker than clGrayText (the enabled text is black)";
    EXPECT_EQ(pixel(img, b.Left + 1, b.Top + area.Bottom - 1), ColorToRGB(clWindow));
}

TEST(OxComboEditData, ConnectorShowsAndWritesBackTheField) {
    struct Field : IOxDataField {
        std::string text = "stored";
    };
    struct Source : IOxDataSource, IOxDataSourceRegistration {
        Field field;
        IOxDataSourceRegistration* Registration() override { return this; }
        void RegisterConnector(TOxDataConnector*) override {}
        void UnregisterConnector(TOxDataConnector*) override {}
        void Edit() override {}
        bool DataSetConnected() const override { return true; }
        IOxDataField* FieldByName(const std::string& n) override {
            return n == "Path" ? &field : nullptr;
        }
        bool CanModify(IOxDataField*) const override { return true; }
        std::string FieldText(IOxDataField* f) const override {
            return static_cast<Field*>(f)->text;
        }
        void SetFieldText(IOxDataField* f, const std::string& t) override {
            static_cast<Field*>(f)->text = t;
        }
    };
    EditForm f;
    ProbeEdit& e = *f.a;
    e.SetText("mine");
    // An unbound connector leaves the edit alone.
    e.DataConnector()->SetDataField("Path");
    EXPECT_EQ(e.Text(), "mine");
    EXPECT_FALSE(e.ReadOnly());

    auto source = std::make_shared<Source>();
    e.DataConnector()->SetDataSource(source);
    EXPECT_EQ(e.Text(), "stored");
    TypeText(e, u"x");
    EXPECT_TRUE(e.DataConnector()->Modified());
    f.b->SetFocus(); // leaving the edit writes the value back
    EXPECT_EQ(source->field.text, e.Text());
    EXPECT_FALSE(e.DataConnector()->Modified());
}

TEST(OxComboEditText, AutoCompleteSourceEnumerates) {
    auto items = std::make_shared<TStringList>();
    items->Add("alpha");
    items->Add("Beta");
    items->Add("albatross");
    TAutoCompleteSource s(items);
    std::vector<std::string> out;
    int fetched = -1;
    EXPECT_EQ(s.Next(2, &out, &fetched), oxerOk);
    EXPECT_EQ(out, (std::vector<std::string>{"alpha", "Beta"}));
    EXPECT_EQ(fetched, 2);
    std::shared_ptr<TAutoCompleteSource> clone;
    EXPECT_EQ(s.Clone(&clone), oxerOk);
    EXPECT_EQ(s.Next(5, &out, &fetched), oxerFalse);
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(s.Next(1, nullptr), oxerFail);
    EXPECT_EQ(clone->Position(), 2);
    EXPECT_EQ(s.Reset(), oxerOk);
    EXPECT_EQ(s.Skip(4), oxerFalse);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Candidates("AL"), (std::vector<std::string>{"alpha", "albatross"}));
    EXPECT_EQ(CompletionModesFor(OxAutoCompleteBit(acoAutoSuggest) |
                                 OxAutoCompleteBit(acoAutoAppend) | OxAutoCompleteBit(acoUseTab)),
              cmSuggest | cmAppend | cmUseTab);
}

// Every completion option changes what the user sees: the list's entries, where Tab goes,
// whether Down opens the list and the list's reading order.
TEST(OxComboEditText, AutoCompleteOptionsTakeEffect) {
    const auto bit = [](TOxAutoCompleteOption o) { return OxAutoCompleteBit(o); };
    const TOxAutoCompleteOptions suggest = bit(acoAutoSuggest);
    struct Case {
        const char* name;
        TOxAutoCompleteOptions options;
        std::u16string typed;
        std::uint16_t key; // pressed after typing (0: none)
        TShiftState shift;
        // The list's entries while shown (empty: not shown); not asked after the focus left.
        std::vector<std::string> list;
        std::string text;              // the text afterwards
        bool keepsFocus;
    };
    const std::vector<Case> cases = {
        {"plain list", suggest, u"w", 0, 0, {"www.bank"}, "w", true},
        {"prefix filtered", suggest | bit(acoFilterPrefixes), u"w", 0, 0, {}, "w", true},
        {"past the prefix", suggest | bit(acoFilterPrefixes), u"www.b", 0, 0, {"www.bank"},
         "www.b", true},
        {"ftp prefix", suggest | bit(acoFilterPrefixes), u"ftp:", 0, 0, {}, "ftp:", true},
        {"no search entry", suggest, u"al", 0, 0, {"alpha", "alpine"}, "al", true},
        {"search entry", suggest | bit(acoSearch), u"al", 0, 0, {"alpha", "alpine", "al"}, "al",
         true},
        {"search without match", suggest | bit(acoSearch), u"zz", 0, 0, {"zz"}, "zz", true},
        {"tab leaves", suggest, u"al", VK_TAB, 0, {}, "al", false},
        {"tab walks", suggest | bit(acoUseTab), u"al", VK_TAB, 0, {"alpha", "alpine"}, "alpha",
         true},
        {"shift tab walks back", suggest | bit(acoUseTab), u"al", VK_TAB, ShiftBit(ssShift),
         {"alpha", "alpine"}, "alpine", true},
        {"tab takes the rest", bit(acoAutoAppend) | bit(acoUseTab), u"alph", VK_TAB, 0, {},
         "alpha", true},
        {"down is the edit's", suggest, u"", VK_DOWN, 0, {}, "", true},
        {"down drops the list", suggest | bit(acoUpDownKeyDropsList), u"", VK_DOWN, 0,
         {"alpha", "alpine", "beta", "www.bank", "ftp://files"}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditForm f;
        ProbeEdit& e = *f.a;
        for (const char* item : {"alpha", "alpine", "beta", "www.bank", "ftp://files"})
            e.AutoCompleteItems().Add(item);
        e.SetAutoCompleteOptions(c.options);
        e.SetFocus();
        Application()->ProcessMessages();
        TypeText(e, c.typed);
        if (c.key) PressKey(e, c.key, c.shift);
        Application()->ProcessMessages();
        auto* completer = e.Widget()->findChild<QCompleter*>();
        std::vector<std::string> shown;
        if (completer && completer->popup()->isVisible())
            for (int r = 0; r < completer->completionModel()->rowCount(); ++r)
                shown.push_back(
                    completer->completionModel()->index(r, 0).data().toString().toStdString());
        if (c.keepsFocus) EXPECT_EQ(shown, c.list);
        EXPECT_EQ(e.Text(), c.text);
        EXPECT_EQ(e.Focused(), c.keepsFocus);
        if (completer) completer->popup()->hide();
    }
}

TEST(OxComboEditText, UpDownAndTabReachTheOpenListAndItReadsRightToLeft) {
    EditForm f;
    ProbeEdit& e = *f.a;
    for (const char* item : {"beta", "bravo", "charlie"})
        e.AutoCompleteItems().Add(item);
    e.SetAutoCompleteOptions(OxAutoCompleteBit(acoAutoSuggest) |
                             OxAutoCompleteBit(acoUpDownKeyDropsList) |
                             OxAutoCompleteBit(acoUseTab) | OxAutoCompleteBit(acoRTLReading));
    e.SetFocus();
    Application()->ProcessMessages();
    ASSERT_TRUE(e.Focused());
    e.SetText("b");
    PressKey(e, VK_UP);
    auto* completer = e.Widget()->findChild<QCompleter*>();
    ASSERT_NE(completer, nullptr);
    QAbstractItemView* list = completer->popup();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(completer->completionModel()->rowCount(), 2);
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    // With the list open the window system hands the keys to the list.
    for (const char* want : {"beta", "bravo", "beta"}) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(list, &tab);
        EXPECT_EQ(e.Text(), want);
    }
    EXPECT_TRUE(e.Focused());
    list->hide();
    e.SetAutoCompleteOptions(OxAutoCompleteBit(acoAutoSuggest));
    EXPECT_EQ(e.Widget()->findChild<QCompleter*>()->popup()->layoutDirection(),
              Qt::LeftToRight);
}

TEST(OxComboEditStream, LegacyPropertiesAreRead) {
    EditForm f;
    ProbeEdit& e = *f.a;
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("GlyphKind");
        w.WriteIdent("GKELLIPSIS");
        w.WriteStr("ParentCtl3D");
        w.WriteBoolean(false);
        w.WriteStr("Ctl3D");
        w.WriteBoolean(false);
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(e);
    EXPECT_EQ(e.ImageKind(), ikEllipsis);
    EXPECT_TRUE(e.Flat());
    EXPECT_FALSE(e.ParentFlat());
    // The ellipsis picture is the button's glyph.
    EXPECT_EQ(e.Button()->ButtonGlyph().Glyph().Width(), 15);
}

// ParentFlat takes the parent's look, which is always three-dimensional here: at once when the
// edit has a parent, else when it is placed on one. Flat set by hand leaves the parent's look.
TEST(OxComboEditLook, ParentFlatFollowsTheParent) {
    EditForm f;
    ProbeEdit& e = *f.a;
    const TRect raised = e.TextArea();
    e.SetFlat(true);
    EXPECT_FALSE(e.ParentFlat());
    EXPECT_NE(e.TextArea(), raised);
    e.SetParentFlat(true);
    EXPECT_FALSE(e.Flat());
    EXPECT_TRUE(e.ParentFlat());
    EXPECT_EQ(e.TextArea(), raised);

    ProbeEdit loose(f.form.get());
    loose.SetFlat(true);
    loose.SetParentFlat(true);
    EXPECT_TRUE(loose.Flat()) << "no parent to follow yet";
    loose.SetParent(f.form.get());
    EXPECT_FALSE(loose.Flat());
    EXPECT_TRUE(loose.ParentFlat());
}

// The action hands the edit its short cut (as ClickKey), help context and images, and keeps
// them in step while the edit still shows the action's values.
TEST(OxComboEditAction, ShortCutHelpContextAndImagesFollowTheAction) {
    EditForm f;
    ProbeEdit& e = *f.a;
    auto* images = new TImageList(f.form.get());
    auto* action = new TAction(f.form.get());
    action->SetShortCut(scCtrl | 'B');
    action->SetHelpContext(7);
    action->SetImages(images);
    action->SetImageIndex(2);
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    e.SetAction(action);
    EXPECT_EQ(e.ClickKey(), scCtrl | 'B');
    EXPECT_EQ(e.HelpContext(), 7);
    EXPECT_EQ(e.Images(), images);
    EXPECT_EQ(e.ImageIndex(), 2);
    PressKey(e, 'B', ShiftBit(ssCtrl));
    EXPECT_EQ(runs, 1) << "the action's short cut presses the button";
    PressKey(e, VK_DOWN, ShiftBit(ssAlt));
    EXPECT_EQ(runs, 1) << "Alt+Down is no longer the button's key";

    action->SetShortCut(scCtrl | 'K');
    action->SetHelpContext(9);
    EXPECT_EQ(e.ClickKey(), scCtrl | 'K');
    EXPECT_EQ(e.HelpContext(), 9);
    // Values of the edit's own stay.
    e.SetClickKey(scAlt | VK_DOWN);
    e.SetHelpContext(3);
    action->SetShortCut(scCtrl | 'L');
    action->SetHelpContext(11);
    EXPECT_EQ(e.ClickKey(), scAlt | VK_DOWN);
    EXPECT_EQ(e.HelpContext(), 3);

    delete images;
    EXPECT_EQ(action->Images(), nullptr);
}

TEST(OxComboEditPopup, PlacementFlipsAndStaysOnTheWorkArea) {
    const TRect work{0, 0, 800, 600};
    struct Case {
        const char* name;
        TRect edit;
        int w, h;
        TOxPopupAlign align;
        TPoint want;
    };
    const Case cases[] = {
        {"below, right edges", {300, 100, 450, 121}, 200, 150, epaRight, {250, 121}},
        {"below, left edges", {300, 100, 450, 121}, 200, 150, epaLeft, {300, 121}},
        {"above near the bottom", {300, 500, 450, 521}, 200, 150, epaRight, {250, 350}},
        {"right edge would pass the left", {10, 100, 110, 121}, 200, 150, epaRight, {10, 121}},
        {"left edge would pass the right", {700, 100, 790, 121}, 200, 150, epaLeft, {590, 121}},
        {"wider than the room: clamped", {5, 100, 50, 121}, 300, 150, epaLeft, {5, 121}},
        {"taller than above and below", {300, 50, 450, 71}, 200, 580, epaLeft, {300, 0}},
        {"no work area", {700, 590, 790, 611}, 200, 150, epaLeft, {700, 611}},
    };
    for (const Case& c : cases) {
        const TRect area = std::string(c.name) == "no work area" ? TRect{} : work;
        const TPoint p = PlaceOxPopup(c.edit, c.w, c.h, c.align, area);
        EXPECT_EQ(p.X, c.want.X) << c.name;
        EXPECT_EQ(p.Y, c.want.Y) << c.name;
    }
}

// A descendant's popup opens under the edit, or above it near the bottom of the screen, with
// the edges the alignment asks for.
TEST(OxComboEditPopup, DropDownPlacesThePopupOnTheScreen) {
    class PopupEdit : public ProbeEdit {
    public:
        using ProbeEdit::ProbeEdit;
        void Attach(TWinControl* popup) { SetPopupControl(popup); }
    };
    const TRect work = Screen().Monitors().at(0).WorkArea;
    struct Case {
        const char* name;
        int formTop; // from the work area's top (>= 0) or bottom (< 0)
        TOxPopupAlign align;
        bool above;
    };
    const Case cases[] = {
        {"below, right edges", 40, epaRight, false},
        {"below, left edges", 40, epaLeft, false},
        {"above near the bottom", -70, epaRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        const int top = c.formTop >= 0 ? work.Top + c.formTop : work.Bottom + c.formTop;
        form.SetBounds(work.Left + 200, top, 300, 60);
        auto* e = new PopupEdit(&form);
        e->SetParent(&form);
        e->SetBounds(10, 10, 150, 21);
        form.Show();
        Application()->ProcessMessages();
        TForm popup(nullptr);
        popup.SetBounds(0, 0, 220, 120);
        e->Attach(&popup);
        e->SetPopupAlign(c.align);
        e->ButtonPressed();
        Application()->ProcessMessages();
        ASSERT_TRUE(e->PopupVisible());
        // Against the edit's outer edges, its border included.
        const TBorderWidths b = e->NonClientBorders();
        ASSERT_GT(b.Top, 0);
        const TPoint origin = e->ClientToScreen(TPoint{-b.Left, -b.Top});
        if (c.above)
            EXPECT_EQ(popup.Top(), origin.Y - 120);
        else
            EXPECT_EQ(popup.Top(), origin.Y + e->Height());
        if (c.align == epaRight)
            EXPECT_EQ(popup.Left() + 220, origin.X + e->Width());
        else
            EXPECT_EQ(popup.Left(), origin.X);
        popup.Hide();
    }
}

} // namespace
