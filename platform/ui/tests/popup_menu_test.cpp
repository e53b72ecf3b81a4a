#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/ui/control_p.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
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

namespace {

// Image 0 red, image 1 navy.
TImageList* TwoImages(TComponent* owner) {
    auto* images = new TImageList(owner);
    TBitmap strip(32, 16);
    for (int i = 0; i < 2; ++i) {
        strip.Canvas().Brush().SetColor(i == 0 ? clRed : clNavy);
        strip.Canvas().FillRect(Bounds(16 * i, 0, 16, 16));
    }
    images->AddMasked(strip, clNone);
    return images;
}

// The colour in the middle of the item's icon; null when it shows none.
QColor IconColour(const TMenuItem* item) {
    const QIcon icon = item->Action()->icon();
    if (icon.isNull()) return {};
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

TMenuItem* AddItem(TMenuItem* parent, const char* caption, int image) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(caption);
    item->SetImageIndex(image);
    parent->Add(item);
    return item;
}

} // namespace

TEST_F(PopupMenuTest, ItemsShowTheirImageFromTheMenusList) {
    MenuForm f;
    TImageList* images = TwoImages(&f.form);
    TMenuItem* sub = AddItem(f.menu.Items(), "Sub", -1);
    // Indexes set before the menu has its list, and after, in a submenu too.
    TMenuItem* before = AddItem(f.menu.Items(), "Before", 0);
    f.menu.SetImages(images);
    TMenuItem* inSub = AddItem(sub, "Inner", 1);
    TMenuItem* none = AddItem(f.menu.Items(), "None", -1);
    TMenuItem* outside = AddItem(f.menu.Items(), "Outside", 2);

    const struct {
        const TMenuItem* item;
        QColor colour;
    } rows[] = {{before, ToQColor(clRed)},
                {inSub, ToQColor(clNavy)},
                {none, QColor()},
                {outside, QColor()},
                {sub, QColor()}};
    for (const auto& row : rows)
        EXPECT_EQ(IconColour(row.item), row.colour) << row.item->Caption();

    // Index changes and list changes follow.
    none->SetImageIndex(1);
    EXPECT_EQ(IconColour(none), ToQColor(clNavy));
    before->SetImageIndex(-1);
    EXPECT_EQ(IconColour(before), QColor());
    TBitmap green(16, 16);
    green.Canvas().Brush().SetColor(clLime);
    green.Canvas().FillRect(Bounds(0, 0, 16, 16));
    images->ReplaceMasked(1, green, clNone);
    EXPECT_EQ(IconColour(inSub), ToQColor(clLime));
    // Taken out of the menu, an item has no list to show from.
    sub->Remove(inSub);
    EXPECT_EQ(IconColour(inSub), QColor());
    delete inSub;
}

TEST_F(PopupMenuTest, AFreedImageListLeavesTheItemsWithoutImages) {
    MenuForm f;
    TImageList* images = TwoImages(&f.form);
    f.menu.SetImages(images);
    TMenuItem* item = AddItem(f.menu.Items(), "Three", 0);
    ASSERT_TRUE(IconColour(item).isValid());

    delete images;
    EXPECT_EQ(f.menu.Images(), nullptr);
    EXPECT_EQ(IconColour(item), QColor());
    // Still usable: new indexes and opening the menu touch no freed list.
    item->SetImageIndex(1);
    EXPECT_EQ(IconColour(item), QColor());
    const TPoint at = f.Screen(200, 150);
    f.menu.Popup(at.X, at.Y);
    Application()->ProcessMessages();
    EXPECT_TRUE(f.menu.Showing());
    f.menu.Items()->SubMenu()->close();
    Application()->ProcessMessages();
}

namespace {

// Records what the window system's context request told it; handles it when asked to.
class AskedControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void DoContextPopup(TPoint mousePos, bool& handled) override {
        asked.push_back(mousePos);
        handled = handle;
    }
    std::vector<TPoint> asked;
    bool handle = false;
};

} // namespace

// A context request reaches the control before its menu, with the point in its own coordinates
// (-1, -1 from the keyboard); a control that handles it shows no menu.
TEST_F(PopupMenuTest, AContextRequestAsksTheControlBeforeTheMenu) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* control = new AskedControl(&form);
    control->SetParent(&form);
    control->SetBounds(10, 10, 100, 100);
    TPopupMenu menu(&form);
    int popups = 0;
    menu.OnPopup = [&](TObject*) { ++popups; };
    control->SetPopupMenu(&menu);
    form.Show();
    Application()->ProcessMessages();
    struct Case {
        TPoint at;
        bool handle;
        int popups;
    };
    const Case cases[] = {{{20, 30}, false, 1}, {{5, 7}, true, 1}, {{-1, -1}, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.X);
        control->handle = c.handle;
        RequestContextMenu(*control, c.at.X, c.at.Y);
        ASSERT_FALSE(control->asked.empty());
        EXPECT_EQ(control->asked.back(), c.at);
        EXPECT_EQ(popups, c.popups);
    }
    EXPECT_EQ(control->asked.size(), 3u);
}

// A painted control without a menu passes the request to its parents: the form's menu shows,
// after the form was asked. A toolkit control keeps its own menu, and so does a painted control
// that has one.
TEST_F(PopupMenuTest, APaintedControlWithoutAMenuShowsItsParentsMenu) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TCustomControl(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 150);
    auto* control = new AskedControl(panel);
    control->SetParent(panel);
    control->SetBounds(10, 10, 100, 100);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(210, 10, 80, 24);
    TPopupMenu formMenu(&form), own(&form);
    int formPopups = 0, ownPopups = 0;
    formMenu.OnPopup = [&](TObject*) { ++formPopups; };
    own.OnPopup = [&](TObject*) { ++ownPopups; };
    form.SetPopupMenu(&formMenu);
    form.Show();
    Application()->ProcessMessages();

    RequestContextMenu(*control, 20, 30);
    EXPECT_EQ(formPopups, 1);
    EXPECT_EQ(formMenu.PopupComponent(), &form);
    control->SetPopupMenu(&own);
    RequestContextMenu(*control, 20, 30);
    EXPECT_EQ(ownPopups, 1);
    EXPECT_EQ(formPopups, 1);
    RequestContextMenu(*edit, 5, 5);
    EXPECT_EQ(formPopups, 1);
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    Application()->ProcessMessages();
}
