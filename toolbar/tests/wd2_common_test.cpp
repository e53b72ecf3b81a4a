// The toolbar library's helpers: captions, arithmetic, lists and sorting, measuring, rotated
// captions, printing a window, system answers, queued messages, and the hook registry.

#include "toolbar/wd2_common.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/application.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "toolbar/wd2_hook.h"

namespace {

class Wd2CommonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        scope_ = std::make_unique<TScopedReporter>(std::make_unique<TRecordingReporter>());
    }
    void TearDown() override {
        ShutDownHooks();
        Application()->ProcessMessages();
        scope_.reset();
    }

private:
    std::unique_ptr<TScopedReporter> scope_;
};

} // namespace

// ---- Captions and arithmetic

TEST(Wd2Captions, AcceleratorsAndPunctuation) {
    struct Accel {
        const char* caption;
        char16_t accel;
    };
    const Accel accels[] = {
        {"&&x&Y&&", u'Y'},
        {"a&&b&&", 0},
        {"&File", u'F'},
        {"", 0},
        {"end&", 0},
        {"&a&b", u'b'},
        {"&\xC3\xA9t\xC3\xA9", u'\u00E9'},
    };
    for (const Accel& c : accels)
        EXPECT_EQ(AccelCharOf(c.caption), c.accel) << c.caption;

    struct Text {
        std::string in, out;
    };
    const Text removed[] = {
        {"A&&B&c", "A&Bc"}, {"&&", "&"}, {"x&", "x"}, {"&\xC3\xA9", "\xC3\xA9"}};
    for (const Text& c : removed)
        EXPECT_EQ(RemoveAccelMarkers(c.in), c.out) << c.in;
    EXPECT_EQ(DoubleAmpersands("a&b&&"), "a&&b&&&&");

    const Text trimmed[] = {{"Save...", "Save"}, {":", ":"},    {"Name:", "Name"},
                            {"...", "..."},      {"a...", "a"}, {"Wait..", "Wait.."},
                            {"a:", "a"}};
    for (const Text& c : trimmed)
        EXPECT_EQ(TrimTrailingPunctuation(c.in), c.out) << c.in;
}

TEST(Wd2Arithmetic, CeilDivMovesAwayFromZero) {
    const int cases[][3] = {{7, 2, 4},   {6, 2, 3},   {-7, 2, -4}, {7, -2, -4},
                            {-7, -2, 4}, {-1, 2, -1}, {0, 3, 0},   {1, 3, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CeilDiv(c[0], c[1]), c[2]) << c[0] << " / " << c[1];
}

// ---- Lists

TEST(Wd2Lists, AppendPrependDelete) {
    std::vector<int> list;
    EXPECT_TRUE(AppendToList(list, 1));
    EXPECT_FALSE(AppendToList(list, 1));
    EXPECT_TRUE(PrependToList(list, 2));
    EXPECT_FALSE(PrependToList(list, 1));
    EXPECT_EQ(list, (std::vector<int>{2, 1}));
    DeleteFromList(list, 3);
    DeleteFromList(list, 2);
    DeleteFromList(list, 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);
}

TEST(Wd2Lists, SortListWithContextSortsAndPassesTheContext) {
    // The context chooses the direction, so a sort that dropped it would fail.
    auto compare = [](int a, int b, void* descending) {
        const int r = a < b ? -1 : a > b ? 1 : 0;
        return *static_cast<bool*>(descending) ? -r : r;
    };
    std::mt19937 random(42);
    for (int size : {0, 1, 2, 3, 7, 16, 101}) {
        for (bool descending : {false, true}) {
            std::vector<int> list(static_cast<std::size_t>(size));
            for (int& v : list)
                v = static_cast<int>(random() % 10); // duplicates on purpose
            std::vector<int> expected = list;
            std::sort(expected.begin(), expected.end());
            if (descending) std::reverse(expected.begin(), expected.end());
            SortListWithContext(list, compare, &descending);
            EXPECT_EQ(list, expected) << "size " << size;
        }
    }
}

// ---- Measuring

TEST(Wd2Measuring, FixedMeasurerAndTheScopedInstaller) {
    const TFontData font;
    const auto fake = std::make_shared<TWdFixedTextMeasurer>();
    {
        TScopedWdTextMeasurer scope(fake);
        EXPECT_EQ(&WdTextMeasurer(), fake.get());
        EXPECT_EQ(TextWidthOf(WdTextMeasurer(), font, "&File", true), 28);
        EXPECT_EQ(TextWidthOf(WdTextMeasurer(), font, "&File", false), 35);
        // UTF-16 units, not bytes.
        EXPECT_EQ(TextWidthOf(WdTextMeasurer(), font, "\xC3\xA9", false), 7);
        EXPECT_EQ(FontTextHeight(WdTextMeasurer(), font), 12);
        EXPECT_EQ(WdTextMeasurer().Metrics(font).ExternalLeading, 0);
    }
    EXPECT_NE(&WdTextMeasurer(), fake.get());
    // The real fonts measure as a canvas does.
    auto canvas = MakeMeasuringCanvas(96);
    EXPECT_EQ(TextWidthOf(WdTextMeasurer(), canvas->Font().Data(), "&Save", true),
              TextWidthOf(*canvas, "&Save", true));
    EXPECT_EQ(TextWidthOf(*canvas, "&Save", true), canvas->TextWidth("Save"));
    EXPECT_EQ(FontTextHeight(*canvas), canvas->TextMetrics().Height);
}

// ---- Rotated captions

namespace {

bool Dark(const TRasterCanvas& c, int x, int y) {
    const TColor p = c.Pixel(x, y);
    return (p & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && ((p >> 16) & 0xFF) < 0x80;
}

struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Ink InkOf(const TRasterCanvas& c) {
    Ink ink;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (Dark(c, x, y)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

} // namespace

TEST(Wd2RotatedText, RotatedFontOfTurnsAndReplacesTheOldSansFaces) {
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetHeight(-11);
    const TFont rotated = RotatedFontOf(font);
    EXPECT_EQ(rotated.Orientation(), 2700);
    EXPECT_EQ(rotated.Name(), "Arial");
    EXPECT_EQ(rotated.Height(), -11);
    font.SetName("Tahoma");
    EXPECT_EQ(RotatedFontOf(font).Name(), "Tahoma");
}

TEST(Wd2RotatedText, RunsDownCentredWithTheAcceleratorUnderlined) {
    Application();
    const TRect rect = Rect(10, 5, 40, 195);
    TRasterCanvas canvas(60, 200);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-13);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(bsClear);
    const TTextMetric m = canvas.TextMetrics();
    const int x = rect.Left + (rect.Width() - m.Height) / 2;
    const int w1 = canvas.TextWidth("H"), w2 = canvas.TextWidth("HH");

    PaintRotatedText(canvas, "H&Hello", rect, 0);
    const Ink ink = InkOf(canvas);
    // Downwards: tall and narrow, inside the text cell across the rectangle's middle.
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.right, x + m.Height);
    EXPECT_GE(ink.top, rect.Top);
    EXPECT_LT(ink.bottom, rect.Top + canvas.TextWidth("HHello") + 1);
    // The underline of the second "H", two pixels below the baseline.
    const int lineX = x + m.Descent - 2;
    for (int y = rect.Top + w1; y < rect.Top + w2; ++y)
        EXPECT_TRUE(Dark(canvas, lineX, y)) << y;
    // The canvas keeps its font.
    EXPECT_EQ(canvas.Font().Orientation(), 0);

    TRasterCanvas hidden(60, 200);
    hidden.Font().Assign(canvas.Font());
    hidden.Brush().SetStyle(bsClear);
    PaintRotatedText(hidden, "H&Hello", rect, DT_HIDEPREFIX);
    int dark = 0;
    for (int y = rect.Top + w1; y < rect.Top + w2; ++y)
        dark += Dark(hidden, lineX, y);
    EXPECT_LT(dark, w2 - w1);
}

TEST(Wd2RotatedText, EllipsisAndClipKeepTheTextInsideAShortRectangle) {
    Application();
    TRasterCanvas canvas(40, 120);
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-13);
    canvas.Font().SetColor(clBlack);
    canvas.Brush().SetStyle(bsClear);
    const TRect rect = Rect(5, 10, 35, 50);
    PaintRotatedText(canvas, "A rather long caption", rect, DT_END_ELLIPSIS);
    const Ink ink = InkOf(canvas);
    EXPECT_GE(ink.top, rect.Top);
    EXPECT_LT(ink.bottom, rect.Bottom);
    // The ellipsis' three dots end the text close to the rectangle's end.
    EXPECT_GT(ink.bottom, rect.Bottom - 12);

    TRasterCanvas blank(40, 120);
    PaintRotatedText(blank, "", rect, 0);
    EXPECT_EQ(InkOf(blank).right, -1);
}

// ---- Printing a window

namespace {

// A window with borders of 3 pixels painted red around a blue client area, holding a green
// child.
class Framed : public TCustomControl {
public:
    explicit Framed(TComponent* owner) : TCustomControl(owner) {
        SetBounds(0, 0, 40, 30);
        SetNonClientBorders({3, 3, 3, 3});
        SetColor(clBlue);
    }
    void PaintNonClient(TCanvas& canvas) override {
        canvas.Brush().SetColor(clRed);
        canvas.FillRect(Rect(0, 0, Width(), Height()));
    }
};

class Green : public TCustomControl {
public:
    explicit Green(TComponent* owner) : TCustomControl(owner) { SetColor(clLime); }
};

} // namespace

TEST_F(Wd2CommonTest, AnswerWMPrintDrawsThePartsAskedFor) {
    TForm form(nullptr);
    auto* framed = new Framed(&form);
    framed->SetParent(&form);
    auto* child = new Green(&form);
    child->SetParent(framed);
    child->SetBounds(20, 0, 10, 10); // client (20, 0): window (23, 3)
    form.Show();

    TRasterCanvas all(40, 30);
    EXPECT_EQ(AnswerWMPrint(*framed, all, PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN), 1);
    EXPECT_EQ(all.Pixel(1, 1), clRed);
    EXPECT_EQ(all.Pixel(5, 5), clBlue);
    EXPECT_EQ(all.Pixel(25, 5), clLime);

    // The client alone, at the canvas origin, without the child.
    TRasterCanvas client(40, 30);
    AnswerWMPrint(*framed, client, PRF_CLIENT);
    EXPECT_EQ(client.Pixel(0, 0), clBlue);
    EXPECT_EQ(client.Pixel(22, 2), clBlue);
    EXPECT_EQ(client.Pixel(38, 28), clWhite);

    // The borders alone leave the client area as it was.
    TRasterCanvas borders(40, 30);
    AnswerWMPrint(*framed, borders, PRF_NONCLIENT);
    EXPECT_EQ(borders.Pixel(1, 1), clRed);
    EXPECT_EQ(borders.Pixel(5, 5), clWhite);

    framed->Hide();
    TRasterCanvas hidden(40, 30);
    AnswerWMPrint(*framed, hidden, PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT);
    EXPECT_EQ(hidden.Pixel(5, 5), clWhite);
    form.Hide();
}

// ---- System answers and monitors

TEST(Wd2System, AnswersFollowTheProfile) {
    TSystemProfile profile;
    {
        TScopedSystemProfile scope(profile);
        EXPECT_EQ(MenuShowDelayMs(), 400);
        EXPECT_FALSE(IsMenuSoundConfigured("MenuPopup"));
        EXPECT_FALSE(FlatMenusOn());
        EXPECT_TRUE(KeyboardCuesAlwaysOn());
        EXPECT_TRUE(IsWindowsXPOrNewer());
    }
    profile.MenuShowDelay = -5;
    profile.FlatMenus = true;
    profile.MajorVersion = 5;
    profile.MinorVersion = 0;
    profile.KeyboardCuesAlwaysOn = false;
    {
        TScopedSystemProfile scope(profile);
        EXPECT_EQ(MenuShowDelayMs(), 0);
        // Flat menus need the version that has them.
        EXPECT_FALSE(FlatMenusOn());
        EXPECT_FALSE(KeyboardCuesAlwaysOn());
    }
    profile.MinorVersion = 1;
    TScopedSystemProfile scope(profile);
    EXPECT_TRUE(FlatMenusOn());
    EXPECT_EQ(MenuFont().Name(), profile.MenuFontName);
}

TEST(Wd2System, OneScreenAnswersThePrimaryRectangles) {
    Application();
    ASSERT_FALSE(HasSeveralMonitors());
    const TRect full = PrimaryMonitorRect(false);
    EXPECT_EQ(full, Rect(0, 0, Screen().Width(), Screen().Height()));
    EXPECT_EQ(MonitorRectOfPoint({-5000, 10}, false), full);
    EXPECT_EQ(MonitorRectOfRect(Rect(10, 10, 20, 20), true), PrimaryMonitorRect(true));
}

// ---- Queued messages

namespace {

class Counting : public TCustomControl {
public:
    explicit Counting(TComponent* owner) : TCustomControl(owner) {
        OnKeyDown = [this](TObject*, std::uint16_t&, TShiftState) { ++keys; };
    }
    void Paint() override {
        ++paints;
        TCustomControl::Paint();
    }
    int paints = 0;
    int keys = 0;
};

} // namespace

TEST_F(Wd2CommonTest, FlushPaintsRunsRepaintsAloneAndDiscardDropsQueuedKeys) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* c = new Counting(&form);
    c->SetParent(&form);
    c->SetBounds(0, 0, 50, 50);
    form.Show();
    Application()->ProcessMessages();

    const int before = c->paints;
    bool queuedRan = false;
    c->Invalidate();
    Application()->QueueCall([&] { queuedRan = true; });
    FlushPaintMessages();
    EXPECT_GT(c->paints, before);
    EXPECT_FALSE(queuedRan);
    Application()->ProcessMessages();
    EXPECT_TRUE(queuedRan);

    c->PostKey(VK_DOWN);
    DiscardPendingMessages(dmMouse);
    Application()->ProcessMessages();
    EXPECT_EQ(c->keys, 1);
    c->PostKey(VK_DOWN);
    DiscardPendingMessages(dmKeys);
    Application()->ProcessMessages();
    EXPECT_EQ(c->keys, 1);
    c->PostKey(VK_DOWN);
    Application()->ProcessMessages();
    EXPECT_EQ(c->keys, 2);
    form.Hide();
}

// ---- Hooks

namespace {

struct HookLog {
    std::vector<std::string> calls;
};
HookLog* gLog = nullptr;

void LogActivation(TWdHookKind kind, TControl*, const TAppHookEvent& e) {
    gLog->calls.push_back("activation " + std::to_string(kind) + (e.Active ? " on" : " off"));
}
void LogMoved(TWdHookKind kind, TControl* wnd, const TAppHookEvent&) {
    gLog->calls.push_back("moved " + std::to_string(kind) + " " + (wnd ? wnd->Name() : ""));
}
void LogDestroy(TWdHookKind kind, TControl* wnd, const TAppHookEvent&) {
    gLog->calls.push_back("destroy " + std::to_string(kind) + " " + (wnd ? wnd->Name() : ""));
}
void LogMessage(TWdHookKind kind, TControl* wnd, const TAppHookEvent& e) {
    gLog->calls.push_back("message " + std::to_string(kind) + (wnd ? " wnd" : "") +
                          (e.Removed ? " removed" : ""));
}
void Failing(TWdHookKind, TControl*, const TAppHookEvent&) {
    gLog->calls.push_back("failing");
    throw std::runtime_error("failed");
}

class Wd2HookTest : public Wd2CommonTest {
protected:
    void SetUp() override {
        Wd2CommonTest::SetUp();
        gLog = &log;
    }
    void TearDown() override {
        Wd2CommonTest::TearDown();
        gLog = nullptr;
    }
    HookLog log;
};

} // namespace

TEST_F(Wd2HookTest, TwiceRegisteredOnceRemovedKeepsTheListenerAndItsHooks) {
    const TWdHookKinds kinds = WdHookBit(hookAppActivation) | WdHookBit(hookBeforeDestroy);
    AddHookListener(&LogActivation, kinds);
    AddHookListener(&LogActivation, kinds);
    EXPECT_EQ(HookListenerCount(&LogActivation), 2);
    EXPECT_EQ(HookUseCount(phCallWndProc), 2);
    EXPECT_EQ(HookUseCount(phCBT), 2);
    EXPECT_FALSE(HookInstalled(phGetMessage));

    RemoveHookListener(&LogActivation);
    EXPECT_EQ(HookListenerCount(&LogActivation), 1);
    EXPECT_TRUE(HookInstalled(phCallWndProc));
    EXPECT_TRUE(HookInstalled(phCBT));
    TAppHookEvent e;
    e.Kind = ahAppActivation;
    e.Active = true;
    RaiseAppHook(e);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"activation 0 on"}));

    RemoveHookListener(&LogActivation);
    EXPECT_EQ(HookListenerCount(&LogActivation), 0);
    EXPECT_FALSE(HookInstalled(phCallWndProc));
    EXPECT_FALSE(HookInstalled(phCBT));
    EXPECT_FALSE(AppHookFilterInstalled());
    // Removing more often than registered does not count below nothing.
    RemoveHookListener(&LogActivation);
    EXPECT_EQ(HookUseCount(phCallWndProc), 0);

    // Registered only (design time): no hook is installed, none is counted.
    AddHookListener(&LogActivation, kinds, true);
    EXPECT_EQ(HookListenerCount(&LogActivation), 1);
    EXPECT_FALSE(HookInstalled(phCallWndProc));
    EXPECT_EQ(HookUseCount(phCallWndProc), 0);
}

TEST_F(Wd2HookTest, NoticesReachTheListenersOfTheirKindOnly) {
    AddHookListener(&LogActivation, WdHookBit(hookAppActivation));
    AddHookListener(&LogMoved, WdHookBit(hookWindowMoved));
    AddHookListener(&LogDestroy, WdHookBit(hookBeforeDestroy));
    AddHookListener(&LogMessage, WdHookBit(hookMessageRetrieved));

    TAppHookEvent activation;
    activation.Kind = ahAppActivation;
    RaiseAppHook(activation);
    auto* form = new TForm(nullptr);
    form->SetName("form");
    TAppHookEvent moved;
    moved.Kind = ahWindowChanged;
    moved.Window = form;
    RaiseAppHook(moved);
    delete form;
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"activation 0 off", "moved 1 form", "destroy 2 form"}));

    // A typed key: its down, character and up, without a window.
    log.calls.clear();
    TForm typed(nullptr);
    auto* c = new Counting(&typed);
    c->SetParent(&typed);
    typed.Show();
    log.calls.clear();
    PressKey(*c, 'K');
    EXPECT_EQ(log.calls, (std::vector<std::string>(3, "message 3 removed")));
    typed.Hide();
}

TEST_F(Wd2HookTest, AThrowingListenerDoesNotStopTheOthers) {
    AddHookListener(&Failing, WdHookBit(hookBeforeDestroy));
    AddHookListener(&LogDestroy, WdHookBit(hookBeforeDestroy));
    auto* control = new TCustomControl(nullptr);
    control->SetName("gone");
    EXPECT_NO_THROW(delete control);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"failing", "destroy 2 gone"}));
}
