// The form's dialog keys and characters, focus causes and the focus-changed notification.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

class DialogKeysTest : public UiTest {};

// A control that answers whatever it is offered, and records it.
class Answering : public TCustomControl {
public:
    explicit Answering(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    bool DialogKey(std::uint16_t key, TShiftState) override {
        keys.push_back(key);
        return takeKeys;
    }
    bool DialogChar(char16_t ch) override {
        chars.push_back(ch);
        return false;
    }
    void FocusChanged(TWinControl* newlyFocused) override { focused.push_back(newlyFocused); }
    bool TakesCharacters() const override { return takesChars; }
    std::vector<std::uint16_t> keys;
    std::u16string chars;
    std::vector<TWinControl*> focused;
    bool takeKeys = false;
    bool takesChars = true;
};

struct DialogForm {
    DialogForm() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 320, 240);
        edit = Place(new TEdit(form.get()), 10, 22);
        memo = Place(new TMemo(form.get()), 40, 60);
        panel = Place(new TPanel(form.get()), 110, 60);
        answering = new Answering(form.get());
        answering->SetParent(panel);
        answering->SetBounds(5, 5, 40, 20);
        ok = Button("OK", 200, 10);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = Button("Cancel", 200, 40);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        help = Button("&Help", 200, 70);
        form->Show();
        Application()->ProcessMessages();
    }
    template <class T> T* Place(T* c, int top, int height) {
        c->SetParent(form.get());
        c->SetBounds(10, top, 150, height);
        return c;
    }
    TButton* Button(const std::string& caption, int left, int top) {
        auto* b = new TButton(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, top, 75, 25);
        b->SetCaption(caption);
        b->OnClick = [this, caption](TObject*) { clicks.push_back(caption); };
        return b;
    }
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TMemo* memo = nullptr;
    TPanel* panel = nullptr;
    Answering* answering = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    TButton* help = nullptr;
    std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

} // namespace

TEST(IsAccelTest, MatchesTheCharacterAfterASingleAmpersand) {
    struct Case {
        char16_t ch;
        const char* caption;
        bool expected;
    };
    for (const Case& c :
         {Case{u'h', "&Help", true}, Case{u'H', "&help", true}, Case{u'e', "&Help", false},
          Case{u'b', "A&&b", false}, Case{u'b', "&&a&b", true}, Case{u'a', "abc", false},
          Case{u'c', "ab&", false}, Case{u'&', "a&&", false},
          Case{u'\u00e4', "&\u00c4rger", true}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(IsAccel(c.ch, c.caption), c.expected);
    }
}

TEST_F(DialogKeysTest, EnterAndEscapeReachTheFormsButtons) {
    DialogForm f;
    FocusControl(*f.edit);
    PressKey(*f.edit, VK_RETURN);
    EXPECT_EQ(f.form->ModalResult(), mrOk);
    PressKey(*f.edit, VK_ESCAPE);
    EXPECT_EQ(f.form->ModalResult(), mrCancel);
    EXPECT_EQ(f.clicks, (Clicks{"OK", "Cancel"}));
    // Modifiers make them ordinary keys; a memo keeps Enter.
    PressKey(*f.edit, VK_RETURN, ShiftBit(ssShift));
    PressKey(*f.edit, VK_ESCAPE, ShiftBit(ssAlt));
    FocusControl(*f.memo);
    PressKey(*f.memo, VK_RETURN);
    EXPECT_EQ(f.clicks.size(), 2u);
    PressKey(*f.memo, VK_ESCAPE);
    EXPECT_EQ(f.clicks.size(), 3u);
    // The focused push button takes Enter before the default one.
    FocusControl(*f.help);
    PressKey(*f.help, VK_RETURN);
    EXPECT_EQ(f.clicks.back(), "&Help");
    // A disabled default button is passed over.
    f.ok->SetEnabled(false);
    FocusControl(*f.edit);
    PressKey(*f.edit, VK_RETURN);
    EXPECT_EQ(f.clicks.size(), 4u);
}

TEST_F(DialogKeysTest, AnyControlMayAnswerADialogKeyInsideContainers) {
    DialogForm f;
    f.answering->takeKeys = true;
    FocusControl(*f.edit);
    PressKey(*f.edit, VK_ESCAPE);
    // The panel comes before the buttons on the form: its child answers first.
    EXPECT_EQ(f.answering->keys, (std::vector<std::uint16_t>{VK_ESCAPE}));
    EXPECT_TRUE(f.clicks.empty());
    // Keys the control uses itself are never offered.
    f.edit->OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) { key = 0; };
    PressKey(*f.edit, VK_RETURN);
    EXPECT_EQ(f.answering->keys.size(), 1u);
}

TEST_F(DialogKeysTest, AltLettersAndLettersOnButtonsAreAccelerators) {
    DialogForm f;
    FocusControl(*f.edit);
    PressKey(*f.edit, 'H', ShiftBit(ssAlt));
    EXPECT_EQ(f.clicks, Clicks{"&Help"});
    // The edit takes a plain letter as text.
    PressKey(*f.edit, 'H');
    EXPECT_EQ(f.clicks.size(), 1u);
    EXPECT_EQ(f.edit->Text(), "h");
    // A button takes no characters.
    FocusControl(*f.ok);
    PressKey(*f.ok, 'H');
    EXPECT_EQ(f.clicks, (Clicks{"&Help", "&Help"}));
    // Nor Ctrl+letter, nor a hidden button.
    PressKey(*f.ok, 'H', ShiftBit(ssCtrl) | ShiftBit(ssAlt));
    f.help->SetVisible(false);
    PressKey(*f.ok, 'H', ShiftBit(ssAlt));
    EXPECT_EQ(f.clicks.size(), 2u);
    // Every control hears the character until one takes it.
    EXPECT_EQ(f.answering->chars, u"HhH");
    // A control that takes no characters offers plain ones too.
    f.answering->takesChars = false;
    FocusControl(*f.answering);
    PressKey(*f.answering, 'X');
    EXPECT_EQ(f.answering->chars, u"HhHx");
}

TEST_F(DialogKeysTest, FocusCauseIsKnownWhileEntering) {
    DialogForm f;
    FocusControl(*f.ok);
    std::vector<TFocusCause> seen;
    for (TWinControl* c : {static_cast<TWinControl*>(f.edit), static_cast<TWinControl*>(f.memo)})
        c->OnEnter = [&seen, c](TObject*) { seen.push_back(c->FocusCause()); };
    struct Step {
        TFocusCause cause;
        std::function<void()> act;
    };
    const Step steps[] = {
        {fcTab, [&] { FocusControl(*f.edit, fcTab); }},
        {fcBackTab, [&] { FocusControl(*f.memo, fcBackTab); }},
        {fcMouse, [&] { FocusControl(*f.edit, fcMouse); }},
        {fcOther, [&] { f.memo->SetFocus(); }},
        // A real Tab key.
        {fcOther, [&] { f.edit->SetFocus(); }},
        {fcTab, [&] { PressKey(*f.edit, VK_TAB); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(&s - steps);
        seen.clear();
        s.act();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], s.cause);
    }
    EXPECT_EQ(f.memo->FocusCause(), fcOther) << "known only while entering";
}

TEST_F(DialogKeysTest, FormBroadcastsFocusChangesToNestedControls) {
    DialogForm f;
    FocusControl(*f.edit);
    FocusControl(*f.ok);
    ASSERT_GE(f.answering->focused.size(), 2u);
    EXPECT_EQ(f.answering->focused[f.answering->focused.size() - 2], f.edit);
    EXPECT_EQ(f.answering->focused.back(), f.ok);
}

TEST_F(DialogKeysTest, DisablingTheFocusedControlMovesTheFocusOn) {
    DialogForm f;
    FocusControl(*f.edit);
    f.edit->SetEnabled(false);
    EXPECT_FALSE(f.edit->Focused());
    EXPECT_TRUE(f.memo->Focused());
}
