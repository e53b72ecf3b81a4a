#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/surface/designer_controls.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"

namespace {

struct RulerDrawing {
    std::vector<std::string> labels;
    std::vector<int> labelX;
    // Tick lines across a horizontal ruler: x and length.
    std::vector<std::pair<int, int>> ticks;
};

RulerDrawing DrawRuler(TpgwRuler& ruler) {
    TRecordingCanvas canvas(ruler.Width(), ruler.Height());
    ruler.PaintTo(canvas);
    RulerDrawing out;
    for (const TTextRecord& t : canvas.Recording().TextRecords()) {
        out.labels.emplace_back(t.Text.begin(), t.Text.end());
        out.labelX.push_back(t.X);
    }
    for (const std::string& line : canvas.Recording().Describe()) {
        int x1, y1, x2, y2;
        if (std::sscanf(line.c_str(), "polyline %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && x1 == x2)
            out.ticks.emplace_back(x1, y2 - y1);
    }
    return out;
}

int CountTicks(const RulerDrawing& d, int length) {
    return static_cast<int>(
        std::count_if(d.ticks.begin(), d.ticks.end(), [&](auto t) { return t.second == length; }));
}

} // namespace

TEST(RulerTest, CentimetreTicksAndLabelsFollowTheScale) {
    TpgwRuler ruler(nullptr);
    ruler.SetBounds(0, 0, 400, 20);
    ruler.SetPosition(-1); // keeps the marker out of the tick counts

    const RulerDrawing one = DrawRuler(ruler);
    EXPECT_EQ(CountTicks(one, 2), 0) << "10 mm span of 37.8 px is too tight for mm ticks";
    EXPECT_EQ(CountTicks(one, 6), 0) << "every centimetre carries its label instead";
    EXPECT_EQ(CountTicks(one, 4), 11); // 5, 15, ... 105 mm
    ASSERT_GE(one.labels.size(), 3u);
    EXPECT_EQ(one.labels[0], "1");
    EXPECT_EQ(one.labels[1], "2");

    ruler.SetScale(2);
    const RulerDrawing two = DrawRuler(ruler);
    EXPECT_GT(CountTicks(two, 2), 0);
    EXPECT_EQ(CountTicks(two, 4), 5);
    EXPECT_EQ(two.labels[0], "1");
}

TEST(RulerTest, PixelRulerLabelsHundredsAndSkipsWhatLiesBeforeStart) {
    TpgwRuler ruler(nullptr);
    ruler.SetBounds(0, 0, 450, 20);
    ruler.SetUnits(ruPixels);
    ruler.SetPosition(-1);
    const RulerDrawing whole = DrawRuler(ruler);
    EXPECT_EQ(whole.labels, (std::vector<std::string>{"100", "200", "300", "400"}));
    EXPECT_EQ(CountTicks(whole, 2), 0);
    EXPECT_EQ(CountTicks(whole, 4), 4); // 50, 150, 250, 350

    ruler.SetStart(150);
    const RulerDrawing scrolled = DrawRuler(ruler);
    EXPECT_EQ(scrolled.labels, (std::vector<std::string>{"200", "300", "400", "500"}));
    for (auto [x, length] : scrolled.ticks)
        EXPECT_GE(x, 0) << "tick of length " << length;
}

TEST(RulerTest, ZeroScaleDrawsNoTicksInsteadOfLoopingForever) {
    TpgwRuler ruler(nullptr);
    ruler.SetBounds(0, 0, 100, 20);
    ruler.SetScale(0);
    EXPECT_TRUE(DrawRuler(ruler).labels.empty());
}

TEST(ColorSelectorTest, CustomColoursStaySingleAndTheNinthPushesOutTheOldest) {
    auto& palette = TpgwColorSelector::Palette();
    const auto saved = palette;
    TpgwColorSelector::AddCustomColor(RGB(255, 0, 0)); // already in row 1
    EXPECT_EQ(palette, saved);

    for (int i = 0; i < 8; ++i)
        TpgwColorSelector::AddCustomColor(RGB(1, 2, i));
    TpgwColorSelector::AddCustomColor(RGB(1, 2, 3)); // a second time: no change
    EXPECT_EQ(palette[32], clBtnFace) << "index 32 is below the custom slots";
    EXPECT_EQ(palette[40], RGB(1, 2, 0));
    EXPECT_EQ(palette[47], RGB(1, 2, 7));

    TpgwColorSelector::AddCustomColor(RGB(9, 9, 9));
    EXPECT_EQ(palette[40], RGB(1, 2, 1));
    EXPECT_EQ(palette[47], RGB(9, 9, 9));
    EXPECT_EQ(std::count(palette.begin(), palette.end(), RGB(1, 2, 0)), 0);
    palette = saved;
}

TEST(ColorSelectorTest, ReleasePicksTheCellAndIgnoresPointsOffTheGrid) {
    TButton button(nullptr);
    button.SetBounds(0, 0, 40, 20);
    button.SetTag(17);
    auto* selector = new TpgwColorSelector(&button);
    EXPECT_EQ(selector->Tag(), 17);
    EXPECT_EQ(selector->Width(), 155);
    int selections = 0;
    selector->OnSelected = [&](TObject*) { ++selections; };

    for (auto [x, y] : std::vector<std::pair<int, int>>{{-30, 10}, {10, -30}, {400, 50}, {50, 400}})
        selector->MouseUp(mbLeft, 0, x, y);
    EXPECT_EQ(selections, 0);

    selector->MouseUp(mbLeft, 0, 8 + 18 * 3 + 2, 8 + 18 * 1 + 2); // row 1, column 3
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(selector->SelectedColor(), RGB(255, 0, 0));
    Application()->ProcessMessages(); // the popup frees itself with the selector
}

// A colour dialog as the user meets it: it takes the activation from the popup and runs the
// event loop until it is answered.
class TActivatingColorDialog : public TRecordingReporter {
public:
    TpgwPopupForm* Popup = nullptr;
    bool ExecuteDialog(TDialogRequest& request) override {
        if (Popup) Popup->Activated(false);
        Application()->ProcessMessages();
        return TRecordingReporter::ExecuteDialog(request);
    }
};

TEST(ColorSelectorTest, OtherSurvivesTheDialogTakingTheActivation) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "cancelled");
        auto reporter = std::make_unique<TActivatingColorDialog>();
        TActivatingColorDialog& dialog = *reporter;
        TScopedReporter scope(std::move(reporter));
        dialog.QueueDialogAnswer({.Confirmed = confirmed, .Color = RGB(1, 2, 3)});

        TButton button(nullptr);
        auto* selector = new TpgwColorSelector(&button);
        auto* popup = dynamic_cast<TpgwPopupForm*>(selector->Parent());
        ASSERT_TRUE(popup);
        bool destroyed = false;
        popup->OnDestroy = [&](TObject*) { destroyed = true; };
        dialog.Popup = popup;
        int selections = 0;
        selector->OnSelected = [&](TObject*) { ++selections; };
        auto& palette = TpgwColorSelector::Palette();
        const auto saved = palette;

        selector->MouseUp(mbLeft, 0, 60, 125); // "Other..."
        EXPECT_FALSE(destroyed) << "freed while the dialog ran";
        EXPECT_EQ(selections, confirmed ? 1 : 0);
        if (confirmed) EXPECT_EQ(selector->SelectedColor(), RGB(1, 2, 3));
        Application()->ProcessMessages();
        EXPECT_TRUE(destroyed) << "the popup goes once the choice is over";
        palette = saved;
    }
}

TEST(LineSelectorTest, RowsByPosition) {
    const std::vector<std::pair<int, int>> cases = {{3, 0},   {5, 0},   {20, 0},  {21, 1},
                                                    {100, 5}, {200, 5}, {-10, 0}, {-30, -1}};
    for (auto [y, row] : cases)
        EXPECT_EQ(TpgwLineSelector::RowAt(y), row) << "y = " << y;

    TButton button(nullptr);
    auto* selector = new TpgwLineSelector(&button);
    EXPECT_EQ(selector->Width(), 98);
    EXPECT_EQ(selector->Height(), 106);
    int selections = 0;
    selector->OnSelected = [&](TObject*) { ++selections; };
    // A drag that ends off the picker chooses nothing.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-5, 50}, {150, 50}, {20, -30}, {20, 200}})
        selector->MouseUp(mbLeft, 0, x, y);
    EXPECT_EQ(selections, 0);
    EXPECT_EQ(selector->SelectedStyle(), 0);
    selector->MouseUp(mbLeft, 0, 20, 5 + 16 * 3 + 1);
    EXPECT_EQ(selector->SelectedStyle(), 3);
    EXPECT_EQ(selections, 1);
    Application()->ProcessMessages();
}

TEST(PopupFormTest, DeactivationClosesAndFreesItAndRecordsTheTime) {
    auto* popup = new TpgwPopupForm(nullptr);
    bool destroyed = false;
    popup->OnDestroy = [&](TObject*) { destroyed = true; };
    EXPECT_EQ(popup->BorderStyle(), bsNone);
    EXPECT_TRUE(popup->StayOnTop());
    popup->Show();
    PopupCloseTime = 0;
    const std::uint32_t before = GetTickCount();
    popup->Activated(false);
    EXPECT_GE(PopupCloseTime, before);
    Application()->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

// The designer runs modally: a list dropped from one of its controls (the inspector's values,
// a data memo's fields) must still take the click the window system hands to its window.
TEST(PopupFormTest, AListDroppedFromAModalWindowTakesTheClick) {
    TForm designer(nullptr);
    designer.SetBounds(0, 0, 300, 200);
    auto* dropper = new TPanel(&designer);
    dropper->SetParent(&designer);
    int clicks = 0;
    bool ran = false;
    Application()->QueueCall([&] {
        auto* popup = new TpgwPopupForm(dropper);
        auto* list = new TListBox(popup);
        list->SetParent(popup);
        list->SetAlign(alClient);
        list->Items().Add("first");
        list->Items().Add("second");
        list->OnClick = [&](TObject*) { ++clicks; };
        popup->SetBounds(40, 40, 120, 80);
        popup->Show();
        Application()->ProcessMessages();
        QWindow* window = popup->Widget()->window()->windowHandle();
        ASSERT_NE(window, nullptr);
        const TPoint at = list->ClientToScreen({5, list->ItemHeight() + 3});
        const TPoint origin = popup->ClientToScreen({0, 0});
        const QPointF local(at.X - origin.X, at.Y - origin.Y), global(at.X, at.Y);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_EQ(clicks, 1);
        ran = true;
        popup->Close();
        designer.SetModalResult(mrCancel);
    });
    designer.ShowModal();
    EXPECT_TRUE(ran);
    Application()->ProcessMessages();
}
