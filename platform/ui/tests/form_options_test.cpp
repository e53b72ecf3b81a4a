// Form window options: full screen and back, stay on top, no activation, the window owner.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <cstdint>
#include <vector>

#include "platform/graphics/icon.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/form.h"
#include "testing/tiny_icon.h"
#include "ui_test_support.h"

namespace {

class FormOptionsTest : public UiTest {};

TEST_F(FormOptionsTest, FullScreenCoversTheScreenAndGivesTheBoundsBack) {
    // A fixed-size border must not keep the window at its size.
    const TFormBorderStyle cases[] = {bsSizeable, bsDialog};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const TFormBorderStyle border : cases) {
        SCOPED_TRACE(static_cast<int>(border));
        TForm form(nullptr);
        form.SetBorderStyle(border);
        form.SetBounds(40, 30, 400, 300);
        form.Show();
        int resizes = 0;
        form.OnResize = [&](TObject*) { ++resizes; };
        form.SetFullScreen(true);
        EXPECT_TRUE(form.FullScreen());
        EXPECT_EQ(form.BoundsRect(),
                  Rect(screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1));
        EXPECT_TRUE(form.Widget()->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(form.Widget()->size(), screen.size());
        EXPECT_GT(resizes, 0);    // children are laid out for the new size
        form.SetFullScreen(true); // again: the bounds to come back to stay
        Application()->ProcessMessages();
        form.SetFullScreen(false);
        Application()->ProcessMessages();
        EXPECT_FALSE(form.Widget()->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(form.BoundsRect(), Rect(40, 30, 440, 330));
        EXPECT_EQ(form.Widget()->size(), QSize(400, 300));
    }
}

// What the window manager does to a window (its title-bar buttons, its keys) reaches
// WindowState, with a notice to the application's listeners; the program's own changes are not
// told twice, and full screen is an option, not a state.
TEST_F(FormOptionsTest, WindowStateFollowsTheWindowManager) {
    struct Seen {
        TControl* form = nullptr;
        int notices = 0;
    } seen;
    auto listen = [](const TAppHookEvent& e, void* data) {
        auto* s = static_cast<Seen*>(data);
        if (e.Window == s->form && e.Change == wcStateChanged) ++s->notices;
    };
    AddAppHookListener(listen, &seen, AppHookBit(ahWindowChanged));
    TForm form(nullptr);
    seen.form = &form;
    form.SetBounds(40, 30, 400, 300);
    form.Show();
    QWidget* window = form.Widget()->window();
    struct Step {
        Qt::WindowStates state;
        TWindowState expected;
    };
    for (const Step& step : {Step{Qt::WindowMinimized, wsMinimized}, Step{Qt::WindowNoState, wsNormal},
                             Step{Qt::WindowMaximized, wsMaximized},
                             Step{Qt::WindowMinimized | Qt::WindowMaximized, wsMinimized},
                             Step{Qt::WindowMaximized, wsMaximized}}) {
        window->setWindowState(step.state);
        Application()->ProcessMessages();
        EXPECT_EQ(form.WindowState(), step.expected) << static_cast<int>(step.state);
    }
    EXPECT_EQ(seen.notices, 5);
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    form.SetWindowState(wsMaximized);
    form.SetFullScreen(true);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    form.SetFullScreen(false);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_EQ(seen.notices, 5);
    RemoveAppHookListener(listen, &seen);
}

TEST_F(FormOptionsTest, StayOnTopNoActivateAndOwnerBecomeWindowProperties) {
    auto* owner = new TForm(nullptr);
    TForm tool(nullptr);
    tool.SetStayOnTop(true);
    tool.SetNoActivate(true);
    tool.SetWindowOwner(owner);
    tool.Show();
    QWidget* w = tool.Widget();
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), owner->Widget()->windowHandle());
    // Changing the border remakes the window; the options and the owner survive it.
    tool.SetBorderStyle(bsToolWindow);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->windowHandle()->transientParent(), owner->Widget()->windowHandle());
    // The owner goes: nothing dangles.
    delete owner;
    EXPECT_EQ(tool.WindowOwner(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
    tool.SetStayOnTop(false);
    tool.SetNoActivate(false);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The form style asks for the same.
    tool.SetFormStyle(fsStayOnTop);
    EXPECT_TRUE(tool.StayOnTop());
    tool.SetWindowOwner(&tool); // a window is not its own owner
    EXPECT_EQ(tool.WindowOwner(), nullptr);
}

TEST_F(FormOptionsTest, BorderIconsChooseTheTitleBarButtons) {
    constexpr auto kMin = Qt::WindowMinimizeButtonHint;
    constexpr auto kMax = Qt::WindowMaximizeButtonHint;
    constexpr auto kClose = Qt::WindowCloseButtonHint;
    constexpr auto kHelp = Qt::WindowContextHelpButtonHint;
    struct Case {
        TFormBorderStyle border;
        TBorderIcons icons;
        bool min, max, close, help;
    };
    const TBorderIcons sys = 1u << biSystemMenu, mini = 1u << biMinimize, maxi = 1u << biMaximize,
                       help = 1u << biHelp;
    for (const Case& c : {Case{bsSizeable, sys | mini | help, true, false, true, true},
                          Case{bsSizeable, sys, false, false, true, false},
                          Case{bsSingle, sys | maxi | help, false, true, true, true},
                          Case{bsSizeable, mini | maxi, false, false, false, false},
                          Case{bsDialog, sys | mini | maxi, false, false, true, false},
                          Case{bsDialog, 0, false, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.border) + " " + std::to_string(c.icons));
        TForm form(nullptr);
        form.SetBorderStyle(c.border);
        form.SetBorderIcons(c.icons);
        EXPECT_EQ(form.BorderIcons(), c.icons);
        const Qt::WindowFlags f = form.Widget()->windowFlags();
        EXPECT_EQ(bool(f & kMin), c.min);
        EXPECT_EQ(bool(f & kMax), c.max);
        EXPECT_EQ(bool(f & kClose), c.close);
        EXPECT_EQ(bool(f & kHelp), c.help);
        EXPECT_TRUE(f & Qt::WindowTitleHint);
    }
    // All three buttons: the window manager's usual title bar.
    TForm form(nullptr);
    form.SetBorderIcons(0);
    form.SetBorderIcons(kDefaultBorderIcons);
    EXPECT_FALSE(form.Widget()->windowFlags() & Qt::CustomizeWindowHint);
}

} // namespace

// The icon given shows as the window's; emptied, the window has none of its own again.
TEST_F(FormOptionsTest, TheIconGivenIsTheWindowsIcon) {
    TIcon icon;
    icon.LoadFromBytes(TinyIconBytes());
    ASSERT_FALSE(icon.Empty());
    TForm form(nullptr);
    EXPECT_TRUE(form.Icon().Empty());
    EXPECT_TRUE(form.Widget()->windowIcon().isNull());
    form.SetIcon(&icon);
    EXPECT_EQ(form.Icon().Width(), 2);
    const QImage shown = form.Widget()->windowIcon().pixmap(2, 2).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(0, 1), QColor(255, 0, 0)); // rows run bottom up
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 255));
    form.SetIcon(nullptr);
    EXPECT_TRUE(form.Icon().Empty());
    EXPECT_TRUE(form.Widget()->windowIcon().isNull());
}
