#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "ui_test_support.h"

namespace {

class PopupMenuTest : public UiTest {};

// A form with a control under where the test clicks, and a two-item popup menu.
struct MenuForm {
    MenuForm() : form(nullptr), menu(&form) {
        form.SetBounds(0, 0, 400, 300);
        target = new TCustomControl(&form);
        target->SetParent(&form);
        target->SetBounds(10, 10, 100, 100);
        target->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            presses.push_back("target");
        };
        for (const char* caption : {"One", "Two"}) {
            auto* item = new TMenuItem(nullptr);
            item->SetCaption(caption);
            menu.Items()->Add(item);
        }
        form.Show();
        Application()->ProcessMessages();
    }
    TPoint Screen(int x, int y) const { return form.ClientToScreen({x, y}); }
    TForm form;
    TPopupMenu menu;
    TCustomControl* target = nullptr;
    std::vector<std::string> presses;
};

} // namespace

TEST_F(PopupMenuTest, ClosingClickIsNotReplayedOntoTheControlUnderIt) {
    MenuForm f;
    const TPoint at = f.Screen(200, 150);
    f.menu.Popup(at.X, at.Y);
    Application()->ProcessMessages();
    QMenu* popup = f.menu.Items()->SubMenu();
    ASSERT_EQ(QApplication::activePopupWidget(), popup);
    // The toolkit replays a dismissing press unless the popup says otherwise.
    EXPECT_TRUE(popup->testAttribute(Qt::WA_NoMouseReplay));

    // A press over the control, as the window system delivers it while the popup is open.
    const TPoint over = f.Screen(50, 50);
    QWindow* window = f.form.Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF global(over.X, over.Y);
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &release);
    Application()->ProcessMessages();

    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(f.presses.empty());
    // Once closed, the next press reaches the control.
    SendMouse(f.target->Widget(), QEvent::MouseButtonPress, {5, 5});
    SendMouse(f.target->Widget(), QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(f.presses, std::vector<std::string>{"target"});
}

TEST_F(PopupMenuTest, AlignmentPlacesTheMenuByItsPoint) {
    MenuForm f;
    const TPoint at = f.Screen(300, 100);
    QMenu* popup = f.menu.Items()->SubMenu();
    for (TPopupAlignment alignment : {paLeft, paRight, paCenter}) {
        f.menu.SetAlignment(alignment);
        f.menu.Popup(at.X, at.Y);
        Application()->ProcessMessages();
        const QRect g = popup->geometry();
        const int expected = alignment == paLeft    ? at.X
                             : alignment == paRight ? at.X - g.width()
                                                    : at.X - g.width() / 2;
        EXPECT_EQ(g.left(), expected) << int(alignment);
        EXPECT_EQ(g.top(), at.Y);
        popup->close();
        Application()->ProcessMessages();
    }
}
