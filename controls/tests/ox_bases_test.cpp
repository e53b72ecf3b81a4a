// The bases of the open project's controls and their helpers: change brackets of persistent
// sub-objects, hint colours, pointer tracking, clipboard filtering, the highlight ring, erasing
// through the parent, and the path and text helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls_module.h"
#include "controls/ox_ex_controls.h"
#include "controls/ox_ex_mask.h"
#include "controls/ox_oxcore_utils.h"
#include "controls/ox_oxlib_utils.h"
#include "controls/ox_themes.h"
#include "controls/ox_types.h"
#include "controls/tests/paint_test_support.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/hints.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

// Exposes the notifications and logs the events in order.
class LoggedProperty : public TOxPersistentProperty {
public:
    explicit LoggedProperty(TPersistent* owner, std::vector<std::string>& log)
        : TOxPersistentProperty(owner) {
        OnChanging = [&log](TObject*) { log.push_back("changing"); };
        OnChanged = [&log](TObject*) { log.push_back("changed"); };
        OnChangingProperty = [&log](TObject*, const std::string& p) { log.push_back("-" + p); };
        OnChangedProperty = [&log](TObject*, const std::string& p) { log.push_back("+" + p); };
    }
    // A property write as the controls' sub-objects make it.
    void Write(const std::string& prop) {
        ChangingProperty(prop);
        Changing();
        ChangedProperty(prop);
        Changed();
    }
};

TEST(OxTypesTest, UpdateBracketsAnnounceOnceAndPropertyNoticesAlways) {
    std::vector<std::string> log;
    LoggedProperty p(nullptr, log);
    p.Write("Margin");
    EXPECT_EQ(log, (std::vector<std::string>{"-Margin", "changing", "+Margin", "changed"}));

    log.clear();
    p.BeginUpdate();
    p.BeginUpdate();
    p.Write("Spacing");
    p.EndUpdate();
    EXPECT_EQ(p.UpdateCount(), 1);
    p.EndUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"changing", "-Spacing", "+Spacing", "changed"}));

    // An EndUpdate without its BeginUpdate must not leave the object silent for good.
    log.clear();
    p.EndUpdate();
    EXPECT_EQ(p.UpdateCount(), 0);
    p.Write("Layout");
    EXPECT_EQ(log.size(), 4u);
}

TEST(OxTypesTest, SubObjectsAreOwnedByAndNamedAfterTheirControl) {
    TForm form(nullptr);
    form.SetName("Form1");
    auto* edit = new TEdit(&form);
    edit->SetName("Edit1");
    std::vector<std::string> log;
    auto* sub = new LoggedProperty(edit, log);
    sub->SetName("Button");
    EXPECT_EQ(sub->Owner(), edit);
    EXPECT_EQ(sub->GetOwner(), edit);
    EXPECT_TRUE(sub->IsSubComponent());
    EXPECT_EQ(sub->GetNamePath(), "Edit1.Button");
    // Owned by a component without an owner: its own name only.
    TEdit lone(nullptr);
    lone.SetName("Lone");
    LoggedProperty top(&lone, log);
    top.SetName("Glyph");
    EXPECT_EQ(top.GetNamePath(), "Glyph");
}

// A parent that answers hint queries with a colour of its own.
class OxBasesTest : public ::testing::Test {
protected:
    TForm form{nullptr};
    TWinControl* panel = nullptr;
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        panel = new TWinControl(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 300, 200);
        Hints().SetHintQuery(panel, [](THintInfo& info) { info.HintColor = clLime; });
    }
    void TearDown() override { Hints().CancelHint(); }
};

TEST_F(OxBasesTest, HintColourRules) {
    struct Case {
        TColor hintColor;
        bool withParent;
        TColor expected;
    };
    const TColor start = clYellow; // what the hint had before the control prepared it
    const Case cases[] = {
        {clRed, true, clRed},
        {clNone, true, clInfoBk}, // the application's hint colour
        {clDefault, true, clLime},
        {clDefault, false, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hintColor);
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<TControl> control;
            if (kind == 0) {
                auto* e = new TOxExCustomMaskEdit(nullptr);
                e->SetHintColor(c.hintColor);
                control.reset(e);
            } else {
                auto* g = new TOxExGraphicControl(nullptr);
                g->SetHintColor(c.hintColor);
                control.reset(g);
            }
            if (c.withParent) control->SetParent(panel);
            THintInfo info;
            info.HintControl = control.get();
            info.HintColor = start;
            info.HintStr = "tip";
            ASSERT_TRUE(Hints().QueryHint(control.get(), info));
            EXPECT_EQ(info.HintColor, c.expected);
            EXPECT_EQ(info.HintStr, "tip"); // the parent's answer lends only its colour
        }
    }
}

TEST_F(OxBasesTest, HintWindowShowsThePreparedColour) {
    auto* edit = new TOxExCustomMaskEdit(&form);
    edit->SetParent(panel);
    edit->SetHint("tip");
    edit->SetShowHint(true);
    edit->SetHintColor(clAqua);
    form.Show();
    Hints().ActivateHint(edit, {2, 2});
    ASSERT_TRUE(Hints().HintShowing());
    EXPECT_EQ(Hints().HintWindow()->Color(), clAqua);
    EXPECT_EQ(pixel(Hints().HintWindow()->GrabImage(), 3, 3), ColorToRGB(clAqua));
}

TEST_F(OxBasesTest, MouseOverIsSetBeforeEnterAndClearedBeforeLeave) {
    auto* edit = new TOxExCustomMaskEdit(&form);
    edit->SetParent(panel);
    auto* graphic = new TOxExGraphicControl(&form);
    graphic->SetParent(panel);
    graphic->SetBounds(0, 40, 30, 20);
    std::vector<std::string> log;
    edit->OnMouseEnter = [&](TObject*) { log.push_back(edit->MouseOver() ? "E+" : "E-"); };
    edit->OnMouseLeave = [&](TObject*) { log.push_back(edit->MouseOver() ? "L+" : "L-"); };
    graphic->OnMouseEnter = [&](TObject*) { log.push_back(graphic->MouseOver() ? "e+" : "e-"); };
    graphic->OnMouseLeave = [&](TObject*) { log.push_back(graphic->MouseOver() ? "l+" : "l-"); };
    form.Show();
    MouseEnterControl(*edit);
    EXPECT_TRUE(edit->MouseOver());
    MouseLeaveControl(*edit);
    MouseEnterControl(*graphic);
    MouseLeaveControl(*graphic);
    EXPECT_EQ(log, (std::vector<std::string>{"E+", "L-", "e+", "l-"}));
    EXPECT_FALSE(graphic->MouseOver());
}

TEST_F(OxBasesTest, OnlyAllowedClipboardCommandsAreCarriedOut) {
    auto* edit = new TOxExCustomMaskEdit(&form);
    edit->SetParent(panel);
    edit->SetClipboardCommands(OxClipboardBit(caCopy));
    form.Show();
    const auto select = [&] {
        edit->SetSelStart(1);
        edit->SetSelLength(3);
    };
    edit->SetText("abcde");
    edit->SetSelStart(5);
    edit->SetSelText("f"); // typed: undo would take it back
    Clipboard().SetAsText("clip");
    select();
    edit->CutToClipboard();
    edit->ClearSelection();
    edit->PasteFromClipboard();
    edit->Undo();
    PressKey(*edit, 'X', ShiftBit(ssCtrl));
    PressKey(*edit, 'V', ShiftBit(ssCtrl));
    PressKey(*edit, 'Z', ShiftBit(ssCtrl));
    EXPECT_EQ(edit->Text(), "abcdef");
    EXPECT_EQ(Clipboard().AsText(), "clip");
    edit->CopyToClipboard();
    EXPECT_EQ(Clipboard().AsText(), "bcd");
    // All of them again: undo works.
    edit->SetClipboardCommands(caAllClipboardCommands);
    edit->CutToClipboard();
    EXPECT_EQ(edit->Text(), "aef");
}

TEST_F(OxBasesTest, HighlightRingFollowsFocusAndPointer) {
    auto* edit = new TOxExCustomMaskEdit(&form);
    edit->SetParent(panel);
    edit->SetBounds(10, 10, 120, 24);
    edit->SetColor(clWhite);
    form.Show();
    const auto ring = [&] {
        const TRasterImage img = edit->GrabImage();
        return std::vector<TColor>{pixel(img, 0, 12), pixel(img, 1, 12), pixel(img, 60, 23)};
    };
    EXPECT_NE(ring()[0], ColorToRGB(kOxHighlightUnfocusedColor)) << "off by default";
    edit->SetDotNetHighlighting(true);
    EXPECT_EQ(ring(), (std::vector<TColor>{ColorToRGB(kOxHighlightUnfocusedColor), clWhite,
                                           ColorToRGB(kOxHighlightUnfocusedColor)}));
    MouseEnterControl(*edit);
    const TColor hot = ColorToRGB(kOxHighlightFocusedColor);
    EXPECT_EQ(hot, RGB(0, 56, 115));
    EXPECT_EQ(ring(), (std::vector<TColor>{hot, hot, hot}));
    MouseLeaveControl(*edit);
    EXPECT_EQ(ring()[1], clWhite);
}

TEST_F(OxBasesTest, ParentColourChangeIsReportedOnlyWhenFollowed) {
    auto* graphic = new TOxExGraphicControl(&form);
    graphic->SetParent(panel);
    auto* edit = new TOxExCustomMaskEdit(&form);
    edit->SetParent(panel);
    int graphicEvents = 0, editEvents = 0;
    graphic->OnParentColorChange = [&](TObject*) { ++graphicEvents; };
    edit->OnParentColorChange = [&](TObject*) { ++editEvents; };
    graphic->SetParentColor(true);
    edit->SetParentColor(true);
    graphicEvents = editEvents = 0;
    panel->SetColor(clTeal);
    EXPECT_EQ(graphic->Color(), clTeal);
    EXPECT_EQ(graphicEvents, 1);
    EXPECT_EQ(editEvents, 1);
    graphic->SetColor(clRed); // its own colour: no longer the parent's
    edit->SetColor(clRed);
    panel->SetColor(clNavy);
    EXPECT_EQ(graphicEvents, 1);
    EXPECT_EQ(editEvents, 1);
}

TEST_F(OxBasesTest, GraphicControlPaintsThroughItsCanvas) {
    auto* graphic = new TOxExGraphicControl(&form);
    graphic->SetParent(panel);
    graphic->SetBounds(5, 5, 30, 20);
    graphic->SetColor(clBlue);
    int painted = 0;
    graphic->OnPaint = [&](TObject*) {
        ++painted;
        graphic->Canvas()->Brush().SetColor(clRed);
        graphic->Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    form.Show();
    const TRasterImage img = graphic->GrabImage();
    EXPECT_GT(painted, 0);
    EXPECT_EQ(pixel(img, 2, 2), clRed);
    EXPECT_EQ(pixel(img, 20, 15), clBlue);
    EXPECT_GT(graphic->Canvas()->TextWidth("W"), 0) << "measures outside painting";
}

TEST_F(OxBasesTest, EraseThroughParentFillsWithTheParentsColourShiftedAndClipped) {
    panel->SetColor(clMaroon);
    auto* graphic = new TOxExGraphicControl(&form);
    graphic->SetParent(panel);
    graphic->SetBounds(290, 190, 20, 20); // its lower right part lies beyond the parent
    TRasterCanvas canvas(20, 20);
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 20, 20));
    EraseThroughParent(*graphic, canvas);
    EXPECT_EQ(pixel(canvas.ToImage(), 5, 5), clMaroon);
    EXPECT_EQ(pixel(canvas.ToImage(), 15, 15), clWhite); // outside the parent's client area
    EXPECT_EQ(canvas.Brush().Color(), clWhite) << "brush restored";

    canvas.FillRect(Rect(0, 0, 20, 20));
    EraseThroughParent(*graphic, canvas, TPoint{0, 0}, Rect(0, 0, 4, 4));
    EXPECT_EQ(pixel(canvas.ToImage(), 2, 2), clMaroon);
    EXPECT_EQ(pixel(canvas.ToImage(), 15, 15), clWhite); // clipped
    canvas.FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(pixel(canvas.ToImage(), 15, 15), clWhite) << "clip restored";

    TOxExGraphicControl orphan(nullptr);
    EraseThroughParent(orphan, canvas); // nothing to erase with, nothing happens
    EXPECT_EQ(pixel(canvas.ToImage(), 2, 2), clWhite);
}

// The parent's erase is its own background painting, not just its colour: a parent painted in
// two bands shows both, each where it lies behind the control, and the parent's tools do not
// stay on the caller's canvas.
TEST_F(OxBasesTest, EraseThroughParentShowsTheParentsOwnBackground) {
    class TBandedPanel : public TPanel {
    public:
        using TPanel::TPanel;
        void PaintBackground(TCanvas& c, const TRect& r) override {
            c.Brush().SetColor(clBlue);
            c.Pen().SetColor(clLime);
            c.FillRect(Rect(0, 0, r.Width(), r.Height()));
            c.Brush().SetColor(clRed);
            c.FillRect(Rect(0, 0, 40 - r.Left, r.Height())); // left of x 40 of the parent
        }
    };
    auto* banded = new TBandedPanel(&form);
    banded->SetParent(&form);
    banded->SetBounds(0, 0, 100, 60);
    for (const int left : {30, 10}) {
        SCOPED_TRACE(left);
        auto* graphic = new TOxExGraphicControl(&form);
        graphic->SetParent(banded);
        graphic->SetBounds(left, 10, 20, 20);
        TRasterCanvas canvas(20, 20);
        canvas.Brush().SetColor(clWhite);
        canvas.Pen().SetColor(clBlack);
        canvas.FillRect(Rect(0, 0, 20, 20));
        EraseThroughParent(*graphic, canvas);
        const int redUpTo = 40 - left; // canvas columns left of this are red
        EXPECT_EQ(pixel(canvas.ToImage(), std::min(redUpTo, 20) - 1, 5), clRed);
        if (redUpTo < 20) EXPECT_EQ(pixel(canvas.ToImage(), redUpTo, 5), clBlue);
        EXPECT_EQ(canvas.Brush().Color(), clWhite);
        EXPECT_EQ(canvas.Pen().Color(), clBlack);
    }
}

// The library's drag cursor numbers show the screen's drag cursors once the library started.
TEST(OxCursors, DragNumbersShowTheScreensDragCursors) {
    RegisterControlsModule();
    EXPECT_EQ(Screen().ShownAs(crOxMultiDrag), crMultiDrag);
    EXPECT_EQ(Screen().ShownAs(crOxDrag), crDrag);
    EXPECT_EQ(Screen().ShownAs(crOxMultiDrag2), crMultiDrag);
    EXPECT_EQ(Screen().ShownAs(crOxMultiDrag3), crMultiDrag);
    EXPECT_EQ(Screen().ShownAs(372), 372);
}

// ---- helpers

std::unique_ptr<TRasterCanvas> measuring() {
    auto canvas = MakeMeasuringCanvas(96);
    TFont font;
    font.SetName("Liberation Sans");
    font.SetSize(9);
    canvas->SetFont(font);
    return canvas;
}

TEST(OxOxcoreUtilsTest, TextShorteningCutsFromTheEnd) {
    auto c = measuring();
    const std::string text = "abcdefgh";
    struct Case {
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {c->TextWidth(text), text},           // fits: unchanged
        {c->TextWidth("abcd..."), "abcd..."}, // as many as fit
        {0, "..."},                           // never fits: every character goes
    };
    for (const Case& cs : cases)
        EXPECT_EQ(ShortenText(*c, text, cs.width), cs.expected);
    // The first cut takes two characters: room for all but one still leaves out two.
    const std::string wide = "WWWWWWWW";
    const int allButOne = c->TextWidth("WWWWWWW...");
    ASSERT_LT(allButOne, c->TextWidth(wide));
    EXPECT_EQ(ShortenText(*c, wide, allButOne), "WWWWWW...");
    EXPECT_EQ(ShortenText(*c, "", 0), "");
    // Characters, not bytes.
    EXPECT_EQ(ShortenText(*c, "äöüß", c->TextWidth("ä...")), "ä...");
}

TEST(OxOxcoreUtilsTest, PathShorteningKeepsTheLastPart) {
    auto c = measuring();
    const std::string path = "/data/exams/2010/kelvdata/report.txt";
    EXPECT_EQ(ShortenPath(*c, path, c->TextWidth(path)), path);
    EXPECT_EQ(ShortenPath(*c, path, c->TextWidth("/data/e.../report.txt")),
              "/data/e.../report.txt");
    EXPECT_EQ(ShortenPath(*c, path, 1), ".../report.txt") << "the last part stays whole";
    const std::string stored = "F:\\20100919\\kelvdata\\a.jpg";
    EXPECT_EQ(ShortenPath(*c, stored, c->TextWidth("F:\\2...\\a.jpg")), "F:\\2...\\a.jpg");
    EXPECT_EQ(ShortenPath(*c, "nofolder.txt", 1), "nofolder.txt");
}

TEST(OxOxcoreUtilsTest, LongAndShortFormsKeepThePath) {
    const std::string longPath = "/tmp/" + std::string(300, 'x') + "/file.txt";
    for (const std::string& p : {std::string("/tmp/missing-dir/inner/file.txt"), longPath,
                                 std::string("F:\\20100919\\kelvdata\\"), std::string()}) {
        EXPECT_EQ(OxLongPathName(p), p);
        EXPECT_EQ(OxShortPathName(p), p);
    }
}

TEST(OxOxcoreUtilsTest, TokensRectsAndShellVersion) {
    std::size_t pos = 0;
    const std::string text = "a;b,,c";
    std::vector<std::string> tokens;
    while (pos < text.size())
        tokens.push_back(ExtractToken(text, pos, ";,"));
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(ExtractToken(text, pos, ";"), "");

    EXPECT_EQ(RectWidth(Rect(10, 5, 3, 20)), 7);
    EXPECT_EQ(RectHeight(Rect(10, 20, 3, 5)), 15);

    EXPECT_EQ(ShellVersion(), 0x60001);
    TSystemProfile old;
    old.ShellVersion = 0x40047;
    TScopedSystemProfile scope(old);
    EXPECT_EQ(ShellVersion(), 0x40047);
}

} // namespace
