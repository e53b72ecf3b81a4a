// What docking windows need of the platform: the application's key listeners (the system-menu
// key: Alt or F10 alone, Alt with a character), idle listeners, notices held while a window
// changes parent, a window hidden apart from Visible, the after-alignment hook, the cursor asked
// per point and controls kept out of Tab navigation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/app_hooks.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

struct MenuKeys {
    std::vector<std::string> heard; // "key/char" of each system-menu key
    bool handle = false;
};

bool RecordMenuKey(const TAppKeyEvent& e, void* data) {
    auto* keys = static_cast<MenuKeys*>(data);
    if (e.Kind != akMenuKey) return false;
    keys->heard.push_back(std::to_string(e.Key) + "/" + std::to_string(static_cast<int>(e.Char)));
    return keys->handle;
}

void SendKeyEvent(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                  const QString& text = {}) {
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(w, &e);
}

class WindowSupportTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form.SetBounds(0, 0, 300, 200);
        edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 100, 22);
        form.Show();
        AddAppKeyListener(&RecordMenuKey, &keys);
    }
    void TearDown() override {
        RemoveAppKeyListener(&RecordMenuKey, &keys);
        UiTest::TearDown();
    }
    MenuKeys keys;
    TForm form{nullptr};
    TEdit* edit = nullptr;
};

TEST_F(WindowSupportTest, SystemMenuKeyIsAltOrF10AloneOrAltWithACharacter) {
    struct Case {
        const char* name;
        std::uint16_t key;
        TShiftState shift;
        std::vector<std::string> heard;
    };
    const std::string alt = std::to_string(VK_MENU) + "/0";
    const std::string f10 = std::to_string(VK_F10) + "/0";
    const Case cases[] = {
        {"Alt alone", VK_MENU, 0, {alt}},
        {"F10 alone", VK_F10, 0, {f10}},
        {"Shift+F10 is the context menu", VK_F10, ShiftBit(ssShift), {}},
        {"Alt+X as typed", 'X', ShiftBit(ssAlt), {"88/120"}},
        {"Alt+Shift+X", 'X', ShiftBit(ssAlt) | ShiftBit(ssShift), {"88/88"}},
        {"Alt+7", '7', ShiftBit(ssAlt), {"55/55"}},
        {"Ctrl+Alt+X is no menu key", 'X', ShiftBit(ssAlt) | ShiftBit(ssCtrl), {}},
        {"a plain letter", 'X', 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.heard.clear();
        PressKey(*edit, c.key, c.shift);
        EXPECT_EQ(keys.heard, c.heard);
    }

    // Another key between Alt going down and up: not alone.
    keys.heard.clear();
    QWidget* w = edit->Widget();
    SendKeyEvent(w, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    SendKeyEvent(w, QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    SendKeyEvent(w, QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier);
    SendKeyEvent(w, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(keys.heard.empty());

    // The character the platform typed wins over the key's letter.
    SendKeyEvent(w, QEvent::KeyPress, Qt::Key_E, Qt::AltModifier, QStringLiteral("é"));
    EXPECT_EQ(keys.heard, std::vector<std::string>{"69/233"});
}

TEST_F(WindowSupportTest, AnAcceleratorOfTheFormComesBeforeTheSystemMenuKey) {
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 50, 80, 25);
    button->SetCaption("&Xray");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    PressKey(*edit, 'X', ShiftBit(ssAlt));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(keys.heard.empty());
    // A handled menu key goes no further: the edit sees no key press for it.
    keys.handle = true;
    int pressed = 0;
    edit->OnKeyPress = [&](TObject*, char16_t&) { ++pressed; };
    SendKeyEvent(edit->Widget(), QEvent::KeyPress, Qt::Key_Q, Qt::AltModifier, "q");
    EXPECT_EQ(keys.heard, std::vector<std::string>{"81/113"});
    EXPECT_EQ(pressed, 0);
}

struct IdleLog {
    std::vector<std::string> calls;
};

IdleLog* idleLog = nullptr;
char idleA[] = "A";
char idleB[] = "B";
void IdleA(void* data) {
    idleLog->calls.push_back(static_cast<const char*>(data));
}
void IdleRemovesB(void*) {
    idleLog->calls.push_back("remover");
    RemoveIdleListener(&IdleA, idleB);
}

TEST_F(WindowSupportTest, IdleListenersCountUsesAndSkipTheRemoved) {
    IdleLog log;
    idleLog = &log;
    char* a = idleA;
    char* b = idleB;
    AddIdleListener(&IdleA, a);
    AddIdleListener(&IdleA, a); // two uses, one call
    AddIdleListener(&IdleRemovesB, nullptr);
    AddIdleListener(&IdleA, b);
    RunIdleListeners();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "remover"}));
    // The first removal keeps the second use.
    EXPECT_TRUE(RemoveIdleListener(&IdleA, a));
    log.calls.clear();
    RunIdleListeners();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A", "remover"}));
    EXPECT_TRUE(RemoveIdleListener(&IdleA, a));
    EXPECT_FALSE(RemoveIdleListener(&IdleA, a));
    EXPECT_FALSE(RemoveIdleListener(&IdleA, b));
    EXPECT_TRUE(RemoveIdleListener(&IdleRemovesB, nullptr));
    idleLog = nullptr;
}

TEST_F(WindowSupportTest, HeldNoticesArriveAfterTheLastHoldAndNotForTheGone) {
    auto* second = new TEdit(&form);
    second->SetParent(&form);
    second->SetBounds(10, 50, 100, 22);
    std::vector<std::string> log;
    edit->OnEnter = [&](TObject*) { log.push_back("enter edit"); };
    edit->OnExit = [&](TObject*) { log.push_back("exit edit"); };
    second->OnEnter = [&](TObject*) { log.push_back("enter second"); };
    FocusControl(*edit);
    Application()->ProcessMessages();
    log.clear();
    {
        TEventHold outer;
        {
            TEventHold inner;
            FocusControl(*second);
            Application()->ProcessMessages();
        }
        EXPECT_TRUE(log.empty()); // the outer hold still stands
        log.push_back("released");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"released", "exit edit", "enter second"}));

    log.clear();
    {
        TEventHold hold;
        FocusControl(*edit);
        Application()->ProcessMessages();
        delete second; // its exit notice is dropped
    }
    EXPECT_EQ(log, std::vector<std::string>{"enter edit"});
    edit->OnEnter = nullptr;
    edit->OnExit = nullptr;
}

class AlignCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int aligned = 0;
    std::vector<std::pair<TCursor, int>> cursorZones; // (cursor, x below which it applies)
    TCursor CursorAt(int hitCode, int x, int y) override {
        for (auto [cursor, limit] : cursorZones)
            if (hitCode == HTCLIENT && x < limit) return cursor;
        return TCustomControl::CursorAt(hitCode, x, y);
    }

protected:
    void ControlsAligned() override { ++aligned; }
};

TEST_F(WindowSupportTest, WindowHiddenApartFromVisibleAndTheAlignmentHook) {
    auto* box = new AlignCounter(&form);
    box->SetParent(&form);
    box->SetBounds(0, 60, 200, 100);
    Application()->ProcessMessages();
    const int before = box->aligned;
    auto* child = new TEdit(&form);
    child->SetParent(box);
    child->SetAlign(alTop);
    EXPECT_GT(box->aligned, before);

    box->SetWindowHidden(true);
    EXPECT_TRUE(box->Visible());
    EXPECT_TRUE(box->WindowHidden());
    EXPECT_FALSE(box->Widget()->isVisible());
    // Visible changes meanwhile do not show it.
    box->SetVisible(false);
    box->SetVisible(true);
    EXPECT_FALSE(box->Widget()->isVisible());
    box->SetWindowHidden(false);
    EXPECT_TRUE(box->Widget()->isVisible());
    box->SetVisible(false);
    box->SetWindowHidden(true);
    box->SetWindowHidden(false);
    EXPECT_FALSE(box->Widget()->isVisible()); // Visible still rules
}

TEST_F(WindowSupportTest, TheCursorIsAskedPerPoint) {
    auto* box = new AlignCounter(&form);
    box->SetParent(&form);
    box->SetBounds(0, 60, 200, 100);
    box->cursorZones = {{crHandPoint, 10}};
    SendMouse(box->Widget(), QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::PointingHandCursor);
    SendMouse(box->Widget(), QEvent::MouseMove, {50, 5}, Qt::NoButton);
    EXPECT_FALSE(box->Widget()->testAttribute(Qt::WA_SetCursor));
    // The control's own Cursor is the answer elsewhere.
    box->SetCursor(crSizeAll);
    SendMouse(box->Widget(), QEvent::MouseMove, {60, 5}, Qt::NoButton);
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::SizeAllCursor);
    SendMouse(box->Widget(), QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(box->Widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(box->Cursor(), crSizeAll);
}

TEST_F(WindowSupportTest, OutOfTabOrderTakesTheControlAndItsInsideOutOfTabbing) {
    auto* box = new AlignCounter(&form);
    box->SetParent(&form);
    box->SetBounds(0, 60, 200, 100);
    auto* inner = new TEdit(&form);
    inner->SetParent(box);
    edit->SetTabStop(true);
    auto tabbable = [](TWinControl* c) { return (c->Widget()->focusPolicy() & Qt::TabFocus) != 0; };
    ASSERT_TRUE(tabbable(edit));
    ASSERT_TRUE(tabbable(inner));
    edit->SetOutOfTabOrder(true);
    box->SetOutOfTabOrder(true);
    EXPECT_FALSE(tabbable(edit));
    EXPECT_FALSE(tabbable(inner));
    EXPECT_TRUE(edit->Widget()->focusPolicy() & Qt::ClickFocus); // a click still focuses it
    // TabStop set meanwhile takes effect once the control is back.
    edit->SetTabStop(false);
    EXPECT_FALSE(tabbable(edit));
    edit->SetOutOfTabOrder(false);
    box->SetOutOfTabOrder(false);
    EXPECT_FALSE(tabbable(edit));
    EXPECT_TRUE(tabbable(inner));
}

} // namespace
