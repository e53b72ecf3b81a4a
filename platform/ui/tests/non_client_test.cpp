// The non-client area of window controls, mouse enter and leave, posted keys and the system
// profile.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "ui_test_support.h"

namespace {

// An edit with a four-pixel left border and two-pixel others, painted red over the platform's
// own edge, that writes down what the mouse does over it.
class BorderedEdit : public TEdit {
public:
    explicit BorderedEdit(TComponent* owner) : TEdit(owner) {
        SetBounds(0, 0, 100, 24);
        SetNonClientBorders({4, 2, 2, 2});
        OnMouseMove = [this](TObject*, TShiftState, int x, int y) {
            log("move " + std::to_string(x) + "," + std::to_string(y));
        };
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log("down"); };
        OnMouseEnter = [this](TObject*) { log("enter"); };
        OnMouseLeave = [this](TObject*) { log("leave"); };
    }
    void PaintNonClient(TCanvas& canvas) override {
        TEdit::PaintNonClient(canvas);
        canvas.Brush().SetColor(clRed);
        canvas.FillRect({0, 0, 4, Height()});
    }
    void NonClientMouseMove(int hit, TShiftState, int x, int y) override {
        log("ncmove " + std::to_string(hit) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void NonClientMouseDown(TMouseButton, int hit, TShiftState, int, int) override {
        log("ncdown " + std::to_string(hit));
    }
    void NonClientMouseLeave() override { log("ncleave"); }
    EventLog log;
};

TColor pixel(const TRasterImage& image, int x, int y) {
    const std::uint32_t argb = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A self-painted control with uneven borders (4 left, 2 top, 3 right, 5 bottom).
class BorderedCustom : public TCustomControl {
public:
    explicit BorderedCustom(TComponent* owner) : TCustomControl(owner) {
        SetNonClientBorders({4, 2, 3, 5});
    }
};

class NonClientTest : public UiTest {};

} // namespace

TEST_F(NonClientTest, BordersBelongToTheWindowAndArePaintedAfterThePlatformsEdge) {
    TForm form(nullptr);
    auto* edit = new BorderedEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 100, 24);
    form.Show();
    EXPECT_EQ(edit->Width(), 100);
    EXPECT_EQ(edit->ClientRect(), (TRect{0, 0, 94, 20}));
    EXPECT_EQ(edit->NonClientHitTest(1, 10), HTBORDER);
    EXPECT_EQ(edit->NonClientHitTest(4, 2), HTCLIENT);
    EXPECT_EQ(edit->NonClientHitTest(99, 23), HTBORDER);
    EXPECT_EQ(edit->NonClientHitTest(100, 5), HTNOWHERE);

    const TRasterImage image = edit->GrabImage();
    ASSERT_EQ(image.Width, 100);
    ASSERT_EQ(image.Height, 24);
    EXPECT_EQ(pixel(image, 0, 12), clRed);
    EXPECT_EQ(pixel(image, 3, 12), clRed);
    // The platform's sunken edge on the other sides: shadow outside at the top, dark inside.
    EXPECT_EQ(pixel(image, 50, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel(image, 50, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(pixel(image, 50, 23), ColorToRGB(clBtnHighlight));
    // The client area is the edit's own, with no frame of its own inside the borders.
    EXPECT_EQ(pixel(image, 4, 2), ColorToRGB(clWindow));
    EXPECT_EQ(pixel(image, 97, 21), ColorToRGB(clWindow));

    // Hidden and shown again, moved to another parent: the whole window follows.
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 50, 200, 60);
    edit->SetParent(panel);
    edit->Hide();
    EXPECT_FALSE(edit->Showing());
    edit->Show();
    EXPECT_TRUE(edit->Showing());
    EXPECT_EQ(edit->ClientToScreen({0, 0}).X - panel->ClientToScreen({0, 0}).X, 10 + 4);
}

TEST_F(NonClientTest, BevelsAndToolBarEdgesAreDrawnAroundTheClientArea) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 100, 60);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(10, 100, 200, 30);
    bar->SetColor(clBtnFace);
    form.Show();

    // The flat bevel: a shadow line outside a face line, on every side; the client area is
    // what is left inside.
    const TRect plain = list->ClientRect();
    list->SetBevelKind(bkFlat);
    EXPECT_EQ(list->Width(), 100);
    EXPECT_EQ(list->ClientRect(), (TRect{0, 0, plain.Right - 4, plain.Bottom - 4}));
    const TRasterImage image = list->GrabImage();
    for (const TPoint& outer : {TPoint{0, 30}, TPoint{50, 0}, TPoint{99, 30}, TPoint{50, 59}})
        EXPECT_EQ(pixel(image, outer.X, outer.Y), ColorToRGB(clBtnShadow))
            << outer.X << "," << outer.Y;
    for (const TPoint& inner : {TPoint{1, 30}, TPoint{50, 1}, TPoint{98, 30}, TPoint{50, 58}})
        EXPECT_EQ(pixel(image, inner.X, inner.Y), ColorToRGB(clBtnFace))
            << inner.X << "," << inner.Y;
    list->SetBevelKind(bkNone);
    EXPECT_EQ(list->ClientRect(), plain);

    // A tool bar's bottom edge line under a border of its own colour.
    bar->SetBorderWidth(1);
    bar->SetEdgeBorders(1u << ebBottom);
    EXPECT_EQ(bar->Width() - bar->ClientRect().Width(), 2);
    EXPECT_EQ(bar->Height() - bar->ClientRect().Height(), 4);
    const TRasterImage edge = bar->GrabImage();
    EXPECT_EQ(pixel(edge, 100, edge.Height - 2), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel(edge, 100, edge.Height - 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(pixel(edge, 100, 0), ColorToRGB(clBtnFace));
}

TEST_F(NonClientTest, ScrollBarsSitInsideTheBordersAgainstTheClientArea) {
    // Both bars inside uneven borders: the bars and the square between them fill the widget
    // from the client area's edges to the borders, leaving nothing unpainted.
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* control = new BorderedCustom(&form);
    control->SetParent(&form);
    control->SetBounds(10, 20, 140, 110);
    control->SetColor(clLime);
    control->SetScrollBars(ssBoth);
    for (TScrollBarKind kind : {sbHorizontal, sbVertical})
        control->SetScrollInfo(kind, {0, 100, 10, 0});
    form.Show();
    Application()->ProcessMessages();
    const TRect client = control->ClientRect();
    const int extent = 140 - 7 - client.Right;
    ASSERT_GT(extent, 0);
    ASSERT_EQ(client.Bottom, 110 - 7 - extent);

    const TRasterImage image = form.GrabImage();
    const TPoint o = form.ScreenToClient(control->ClientToScreen({0, 0}));
    ASSERT_EQ(o.X, 14);
    ASSERT_EQ(o.Y, 22);
    EXPECT_EQ(pixel(image, o.X + client.Right - 1, o.Y + client.Bottom - 1), clLime);
    for (int y = client.Bottom; y < client.Bottom + extent; ++y)
        for (int x = client.Right; x < client.Right + extent; ++x)
            ASSERT_EQ(pixel(image, o.X + x, o.Y + y), ColorToRGB(clBtnFace)) << x << "," << y;
    // Past the bars: the border the control paints (its colour, then the platform's edge).
    EXPECT_EQ(pixel(image, o.X + client.Right + extent, o.Y + 10), clLime);
    EXPECT_EQ(pixel(image, o.X + 10, o.Y + client.Bottom + extent), clLime);
}

TEST_F(NonClientTest, MouseOverTheBordersIsNonClientInput) {
    TForm form(nullptr);
    auto* edit = new BorderedEdit(&form);
    edit->SetParent(&form);
    form.Show();
    WindowMouseMove(*edit, 1, 10);
    WindowMousePress(*edit, 1, 10);
    WindowMouseRelease(*edit, 1, 10);
    WindowMouseMove(*edit, 14, 12);
    WindowMousePress(*edit, 14, 12);
    WindowMouseRelease(*edit, 14, 12);
    EXPECT_EQ(edit->log.lines, (std::vector<std::string>{"enter", "ncmove 18 1,10", "ncdown 18",
                                                         "ncleave", "move 10,10", "down"}));
    // Holding the capture, the control hears its borders as client input.
    edit->log.lines.clear();
    edit->SetMouseCapture(true);
    WindowMouseMove(*edit, 1, 10);
    edit->SetMouseCapture(false);
    EXPECT_EQ(edit->log.lines, (std::vector<std::string>{"move -3,8"}));
    edit->log.lines.clear();
    MouseLeaveControl(*edit);
    EXPECT_EQ(edit->log.lines, (std::vector<std::string>{"leave"}));
    EXPECT_EQ(MouseControl(), nullptr);
}

TEST_F(NonClientTest, EnterAndLeaveFollowTheControlUnderTheMouse) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 100);
    auto* child = new TEdit(panel);
    child->SetParent(panel);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetTop(120);
    form.Show();
    EventLog log;
    for (TControl* c : std::vector<TControl*>{panel, child, other}) {
        const std::string name = c == panel ? "panel" : c == child ? "child" : "other";
        c->OnMouseEnter = [&log, name](TObject*) { log(name + " enter"); };
        c->OnMouseLeave = [&log, name](TObject*) { log(name + " leave"); };
    }
    MouseEnterControl(*panel);
    // Over a child the parent counts as left; a move back over the parent enters it again.
    MouseMoveTo(*child, 3, 3, 0);
    MouseMoveTo(*child, 4, 3, 0);
    MouseLeaveControl(*child);
    MouseMoveTo(*panel, 150, 50, 0);
    // Straight onto another control: one leave, one enter.
    MouseMoveTo(*other, 3, 3, 0);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"panel enter", "panel leave", "child enter", "child leave",
                                        "panel enter", "panel leave", "other enter"}));
    EXPECT_EQ(MouseControl(), other);
    // A control freed under the mouse leaves nothing behind.
    delete other;
    EXPECT_EQ(MouseControl(), nullptr);
}

TEST_F(NonClientTest, PostedTabMovesTheFocusFromTheEventLoop) {
    TForm form(nullptr);
    auto* first = new TEdit(&form);
    first->SetParent(&form);
    auto* second = new TEdit(&form);
    second->SetParent(&form);
    second->SetTop(40);
    form.Show();
    Application()->ProcessMessages();
    first->SetFocus();
    ASSERT_TRUE(first->Focused());
    std::vector<std::uint16_t> keys;
    first->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
    first->PostKey(VK_TAB);
    EXPECT_TRUE(first->Focused()) << "posted, not sent";
    Application()->ProcessMessages();
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_TAB}));
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(first->Text(), "");
}

TEST(SystemProfileTest, FixedAnswersReplaceableForAScope) {
    EXPECT_FALSE(SystemProfile().VisualStylesOn);
    EXPECT_TRUE(SystemProfile().PlatformNT);
    EXPECT_GT(SystemProfile().MajorVersion, 5);
    {
        TSystemProfile themed;
        themed.VisualStylesOn = true;
        themed.MajorVersion = 5;
        const TScopedSystemProfile scope(themed);
        EXPECT_TRUE(SystemProfile().VisualStylesOn);
        EXPECT_EQ(SystemProfile().MajorVersion, 5);
    }
    EXPECT_FALSE(SystemProfile().VisualStylesOn);
}
