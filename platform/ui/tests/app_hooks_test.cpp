// Application hooks: the registry's use counts, the notices the event filter and the controls'
// destruction raise, and listeners that fail or remove each other; shortcut texts.

#include "platform/ui/app_hooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QWindow>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/test_input.h"
#include "ui_test_support.h"

namespace {

struct Heard {
    std::vector<TAppHookEvent> events;
    std::vector<std::string> names; // window names for ahBeforeDestroy
};

void Record(const TAppHookEvent& e, void* data) {
    auto* heard = static_cast<Heard*>(data);
    heard->events.push_back(e);
    if (e.Kind == ahBeforeDestroy && e.Window) heard->names.push_back(e.Window->Name());
}

void Throw(const TAppHookEvent&, void*) {
    throw std::runtime_error("listener failed");
}

class AppHooksTest : public UiTest {
protected:
    // Every pair a test added goes, so the filter state starts clean for the next.
    void TearDown() override {
        while (RemoveAppHookListener(&Record, &heard)) {
        }
        while (RemoveAppHookListener(&Throw, nullptr)) {
        }
        UiTest::TearDown();
    }
    Heard heard;
};

} // namespace

TEST_F(AppHooksTest, UseCountsKeepAPairAndTheFilterUntilTheLastRemoval) {
    ASSERT_FALSE(AppHookFilterInstalled());
    AddAppHookListener(&Record, &heard, AppHookBit(ahAppActivation));
    AddAppHookListener(&Record, &heard, AppHookBit(ahWindowChanged));
    EXPECT_EQ(AppHookUseCount(&Record, &heard), 2);
    EXPECT_TRUE(AppHookFilterInstalled());
    // Another data pointer is another listener.
    EXPECT_EQ(AppHookUseCount(&Record, nullptr), 0);

    EXPECT_TRUE(RemoveAppHookListener(&Record, &heard));
    EXPECT_EQ(AppHookUseCount(&Record, &heard), 1);
    EXPECT_TRUE(AppHookFilterInstalled());
    // The kinds of both registrations stay.
    TAppHookEvent moved;
    moved.Kind = ahWindowChanged;
    RaiseAppHook(moved);
    EXPECT_EQ(heard.events.size(), 1u);

    EXPECT_TRUE(RemoveAppHookListener(&Record, &heard));
    EXPECT_FALSE(RemoveAppHookListener(&Record, &heard));
    EXPECT_FALSE(AppHookFilterInstalled());
}

TEST_F(AppHooksTest, TheApplicationsEventsBecomeNoticesOfTheirKind) {
    AddAppHookListener(&Record, &heard,
                       AppHookBit(ahAppActivation) | AppHookBit(ahWindowChanged) |
                           AppHookBit(ahMessageRetrieved));
    QEvent activate(QEvent::ApplicationActivate);
    QApplication::sendEvent(qApp, &activate);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].Kind, ahAppActivation);
    EXPECT_TRUE(heard.events[0].Active);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_FALSE(heard.events[1].Active);

    heard.events.clear();
    TForm form(nullptr);
    form.SetBounds(10, 10, 200, 100);
    auto* child = new TCustomControl(&form);
    child->SetParent(&form);
    child->SetBounds(0, 0, 50, 50);
    form.Show();
    bool shown = false;
    for (const TAppHookEvent& e : heard.events) {
        EXPECT_EQ(e.Kind, ahWindowChanged);
        // Only top-level windows: the child's widget is never the window concerned.
        EXPECT_EQ(e.Window, &form);
        shown = shown || e.Change == wcShown;
    }
    EXPECT_TRUE(shown);

    // A typed key: down, its character, up; a key left unused by the child and passed up to
    // the form is still retrieved once.
    heard.events.clear();
    PressKey(*child, 'A', ShiftBit(ssShift));
    ASSERT_EQ(heard.events.size(), 3u);
    const TRetrievedMessage down{rkKeyDown, 'A', 0, ShiftBit(ssShift)};
    const TRetrievedMessage ch{rkChar, 0, u'A', ShiftBit(ssShift)};
    const TRetrievedMessage up{rkKeyUp, 'A', 0, ShiftBit(ssShift)};
    EXPECT_EQ(heard.events[0].Message, down);
    EXPECT_EQ(heard.events[1].Message, ch);
    EXPECT_EQ(heard.events[2].Message, up);
    for (const TAppHookEvent& e : heard.events) {
        EXPECT_EQ(e.Kind, ahMessageRetrieved);
        EXPECT_TRUE(e.Removed);
        EXPECT_EQ(e.Window, child);
    }
    form.Hide();
}

TEST_F(AppHooksTest, TheDesktopsChangesBecomeSystemNotices) {
    AddAppHookListener(&Record, &heard, AppHookBit(ahSystemChanged));
    auto changes = [&] {
        std::vector<TSystemChange> out;
        for (const TAppHookEvent& e : heard.events) {
            EXPECT_EQ(e.Kind, ahSystemChanged);
            out.push_back(e.System);
        }
        heard.events.clear();
        return out;
    };
    const QPalette palette = QApplication::palette();
    QPalette changed = palette;
    changed.setColor(QPalette::Button, Qt::darkCyan);
    QApplication::setPalette(changed);
    QApplication::setPalette(palette);
    EXPECT_EQ(changes(), (std::vector<TSystemChange>{scColors, scColors}));

    const QFont font = QApplication::font();
    QFont bigger = font;
    bigger.setPointSize(font.pointSize() + 3);
    QApplication::setFont(bigger);
    QApplication::setFont(font);
    EXPECT_EQ(changes(), (std::vector<TSystemChange>{scFonts, scFonts}));

    // The style: every window hears it, one notice follows.
    TForm a(nullptr), b(nullptr);
    a.Show();
    b.Show();
    Application()->ProcessMessages();
    heard.events.clear();
    for (TForm* f : {&a, &b}) {
        QEvent theme(QEvent::ThemeChange);
        QApplication::sendEvent(f->Widget()->windowHandle(), &theme);
    }
    EXPECT_TRUE(changes().empty());
    Application()->ProcessMessages();
    EXPECT_EQ(changes(), (std::vector<TSystemChange>{scStyle}));
}

TEST_F(AppHooksTest, DestructionIsAnnouncedOnceParentBeforeChildren) {
    AddAppHookListener(&Record, &heard, AppHookBit(ahBeforeDestroy));
    auto* form = new TForm(nullptr);
    form->SetName("form");
    auto* panel = new TCustomControl(form);
    panel->SetName("panel");
    panel->SetParent(form);
    auto* inner = new TCustomControl(form);
    inner->SetName("inner");
    inner->SetParent(panel);
    delete form;
    EXPECT_EQ(heard.names, (std::vector<std::string>{"form", "panel", "inner"}));
    EXPECT_EQ(heard.events.size(), 3u);
}

TEST_F(AppHooksTest, AFailingOrRemovedListenerDoesNotDisturbTheOthers) {
    AddAppHookListener(&Throw, nullptr, AppHookBit(ahAppActivation));
    AddAppHookListener(&Record, &heard, AppHookBit(ahAppActivation));
    TAppHookEvent e;
    e.Kind = ahAppActivation;
    EXPECT_NO_THROW(RaiseAppHook(e));
    EXPECT_EQ(heard.events.size(), 1u);

    // A listener that removes a later one during a delivery: the later one is not called.
    static Heard* target = nullptr;
    target = &heard;
    auto remover = [](const TAppHookEvent&, void*) { RemoveAppHookListener(&Record, target); };
    TAppHookProc removerProc = remover;
    RemoveAppHookListener(&Throw, nullptr);
    RemoveAppHookListener(&Record, &heard);
    AddAppHookListener(removerProc, nullptr, AppHookBit(ahAppActivation));
    AddAppHookListener(&Record, &heard, AppHookBit(ahAppActivation));
    heard.events.clear();
    RaiseAppHook(e);
    EXPECT_TRUE(heard.events.empty());
    RemoveAppHookListener(removerProc, nullptr);
}

TEST(ShortCutText, WritesAndReadsTheNamesMenusShow) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    const Case cases[] = {
        {static_cast<TShortCut>('S' | scCtrl), "Ctrl+S"},
        {static_cast<TShortCut>(VK_INSERT | scShift), "Shift+Ins"},
        {static_cast<TShortCut>(VK_DELETE | scCtrl), "Ctrl+Del"},
        {static_cast<TShortCut>((VK_F1 + 3) | scAlt), "Alt+F4"},
        {static_cast<TShortCut>('A' | scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+A"},
        {VK_NEXT, "PgDn"},
        {VK_RETURN, "Enter"},
        {VK_BACK, "BkSp"},
        {0x6B, "Num +"},
        {'7', "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
    }
    EXPECT_EQ(ShortCutToText(0), "");
    EXPECT_EQ(TextToShortCut("alt+ctrl+s"), static_cast<TShortCut>('S' | scCtrl | scAlt));
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
    EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut(""), 0);
}
