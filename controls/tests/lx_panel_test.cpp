#include "controls/lx_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/region.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

// A shown form holding one control of type T.
template <typename T> struct OnForm {
    explicit OnForm(int width, int height) : form(std::make_unique<TForm>(nullptr)) {
        control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(0, 0, width, height);
        control->SetColor(kFace);
        form->Show();
        Application()->ProcessMessages();
    }
    std::unique_ptr<TForm> form;
    T* control = nullptr;
};

struct BorderCase {
    TFrameStyleEx outer;
    TFrameStyleEx inner;
    TSides sides;
    int bevelWidth;
    int borderWidth;
    TRect client;
    TRect aligned; // where an alClient child lands
};

} // namespace

TEST(LxPanelTest, ClientRectIsShrunkByTheBordersOnTheirSides) {
    const std::vector<BorderCase> cases = {
        {fsRaised, fsNone, sdAllSides, 1, 0, {2, 2, 98, 58}, {2, 2, 98, 58}},
        {fsRaised, fsNone, SideBit(sdTop), 1, 0, {0, 2, 100, 60}, {0, 2, 100, 60}},
        {fsStatus, fsNone, sdAllSides, 3, 0, {3, 3, 97, 57}, {3, 3, 97, 57}},
        {fsFlat, fsFlatBold, sdAllSides, 1, 0, {3, 3, 97, 57}, {3, 3, 97, 57}},
        {fsNone,
         fsPopup,
         SideBit(sdLeft) | SideBit(sdBottom),
         4,
         0,
         {4, 0, 100, 56},
         {4, 0, 100, 56}},
        // BorderWidth is not part of the client rectangle, but children stay inside it.
        {fsRaised, fsNone, sdAllSides, 1, 5, {2, 2, 98, 58}, {7, 7, 93, 53}},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "outer " << int(c.outer) << " inner " << int(c.inner)
                                        << " sides " << int(c.sides) << " width " << c.borderWidth);
        TLxPanel panel(nullptr);
        panel.SetBounds(0, 0, 100, 60);
        auto* child = new TLxPanel(&panel);
        child->SetParent(&panel);
        child->SetAlign(alClient);
        panel.SetBorderOuter(c.outer);
        panel.SetBorderInner(c.inner);
        panel.SetBorderSides(c.sides);
        panel.SetBevelWidth(c.bevelWidth);
        panel.SetBorderWidth(c.borderWidth);
        EXPECT_EQ(panel.ClientRect(), c.client);
        EXPECT_EQ(child->BoundsRect(), c.aligned);
        TRect r{0, 0, 100, 60};
        panel.FixClientRect(r, true);
        EXPECT_EQ(r, (TRect{c.client.Left + c.borderWidth, c.client.Top + c.borderWidth,
                            c.client.Right - c.borderWidth, c.client.Bottom - c.borderWidth}));
    }
}

TEST(LxPanelTest, StatusBorderIsOneRingPerBevelWidth) {
    OnForm<TLxPanel> f(100, 60);
    TLxPanel& panel = *f.control;
    panel.SetBorderOuter(fsStatus);
    panel.SetBevelWidth(3);
    panel.SetBorderShadow(kShadow);
    panel.SetBorderHighlight(kHighlight);
    const TRasterImage img = panel.GrabImage();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel(img, i, 30), kShadow);
        EXPECT_EQ(pixel(img, 50, i), kShadow);
        EXPECT_EQ(pixel(img, 99 - i, 30), kHighlight);
        EXPECT_EQ(pixel(img, 50, 59 - i), kHighlight);
    }
    EXPECT_EQ(pixel(img, 3, 30), kFace);
    EXPECT_EQ(pixel(img, 96, 30), kFace);
}

TEST(LxPanelTest, DesignGridDrawsDotsAndLinesAtMultiplesOfTheGridSize) {
    OnForm<TLxPanel> f(20, 20);
    TLxPanel& panel = *f.control;
    panel.SetBorderOuter(fsNone);
    panel.SetGridColor(kInk);
    panel.SetShowGrid(true);
    ASSERT_EQ(panel.ClientWidth(), 20);
    auto inked = [](const TRasterImage& img) {
        std::vector<std::pair<int, int>> points;
        for (int y = 0; y < img.Height; ++y)
            for (int x = 0; x < img.Width; ++x)
                if (pixel(img, x, y) == kInk) points.emplace_back(x, y);
        return points;
    };
    using Points = std::vector<std::pair<int, int>>;
    EXPECT_EQ(inked(panel.GrabImage()), (Points{{7, 7}, {15, 7}, {7, 15}, {15, 15}}));

    panel.SetGridXSize(0);
    EXPECT_TRUE(inked(panel.GrabImage()).empty());

    // Solid lines: no vertical ones without an x size, horizontal ones at y 7 and 15.
    panel.SetGridStyle(gsSolidLines);
    TRasterImage img = panel.GrabImage();
    EXPECT_EQ(inked(img).size(), 40u);
    EXPECT_EQ(pixel(img, 0, 7), kInk);
    EXPECT_EQ(pixel(img, 19, 15), kInk);
    // Dotted: every second pixel, starting one after the line's start.
    panel.SetGridXSize(8);
    panel.SetGridStyle(gsDottedLines);
    img = panel.GrabImage();
    EXPECT_EQ(pixel(img, 7, 0), kFace);
    EXPECT_EQ(pixel(img, 7, 1), kInk);
    EXPECT_EQ(pixel(img, 7, 2), kFace);
    EXPECT_EQ(pixel(img, 1, 15), kInk);
}

TEST(LxPanelTest, RoundedFlatBorderCornersTakeTheFlatColour) {
    OnForm<TLxPanel> f(40, 30);
    TLxPanel& panel = *f.control;
    panel.SetBorderOuter(fsFlatRounded);
    panel.SetFlatColor(kShadow);
    panel.SetFlatColorAdjustment(0);
    TRect inner{0, 0, 40, 30};
    panel.FixClientRect(inner, true);
    const TRasterImage img = panel.GrabImage();
    // The fill reaches one pixel into the border; its corners are the flat colour.
    EXPECT_EQ(pixel(img, inner.Left - 1, inner.Top - 1), kShadow);
    EXPECT_EQ(pixel(img, inner.Right, inner.Bottom), kShadow);
    EXPECT_EQ(pixel(img, inner.Left - 1, 15), kFace);
    EXPECT_EQ(pixel(img, 20, inner.Top - 1), kFace);
}

TEST(LxPanelTest, CaptionIsPlacedByVerticalAlignmentAndGreyedWhenDisabled) {
    OnForm<TLxPanel> f(100, 60);
    TLxPanel& panel = *f.control;
    panel.SetBorderOuter(fsNone);
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-11);
    font.SetColor(kInk);
    panel.SetFont(&font);
    panel.SetCaption("Hig");
    // Text is smoothed: a pixel counts as ink when it is near the colour.
    auto near = [](TColor a, TColor b) {
        return std::abs(GetRValue(a) - GetRValue(b)) < 40 &&
               std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
               std::abs(GetBValue(a) - GetBValue(b)) < 40;
    };
    // The rows holding pixels near the colour, as [first, last].
    auto rows = [&](TColor color) {
        const TRasterImage img = panel.GrabImage();
        int first = -1, last = -1;
        for (int y = 0; y < img.Height; ++y)
            for (int x = 0; x < img.Width; ++x)
                if (near(pixel(img, x, y), color)) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    auto [top, bottom] = rows(kInk);
    ASSERT_GE(top, 0);
    EXPECT_GE(top, 20); // centred by default
    EXPECT_LE(bottom, 40);
    panel.SetAlignmentVertical(avTop);
    std::tie(top, bottom) = rows(kInk);
    EXPECT_LT(bottom, 14);
    panel.SetAlignmentVertical(avBottom);
    panel.SetTextMarginVertical(5);
    std::tie(top, bottom) = rows(kInk);
    EXPECT_GT(top, 60 - 5 - 14 - 1);
    EXPECT_LT(bottom, 55);
    panel.SetEnabled(false);
    EXPECT_EQ(rows(kInk).first, -1);
    EXPECT_GE(rows(ColorToRGB(clGrayText)).first, 0);
}

TEST(LxPanelTest, ChildrenDisabledBeforeThePanelStayDisabledAfterIt) {
    TLxPanel panel(nullptr);
    std::vector<TControl*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new TEdit(&panel);
        child->SetParent(&panel);
        children.push_back(child);
    }
    children[1]->SetEnabled(false);
    panel.SetEnabled(false);
    for (TControl* c : children)
        EXPECT_FALSE(c->Enabled());
    // A child that comes while the panel is disabled was never recorded: enabling enables it.
    auto* late = new TEdit(&panel);
    late->SetParent(&panel);
    late->SetEnabled(false);
    panel.SetEnabled(true);
    EXPECT_TRUE(children[0]->Enabled());
    EXPECT_FALSE(children[1]->Enabled());
    EXPECT_TRUE(children[2]->Enabled());
    EXPECT_TRUE(late->Enabled());
    // A child freed while recorded leaves no dangling entry behind.
    panel.SetEnabled(false);
    delete children[2];
    panel.SetEnabled(true);
    EXPECT_TRUE(children[0]->Enabled());
    EXPECT_FALSE(children[1]->Enabled());
}

TEST(LxPanelTest, BottomAlignedPanelKeepsItsBottomEdge) {
    TLxPanel host(nullptr);
    host.SetBounds(0, 0, 200, 200);
    auto* bottom = new TLxPanel(&host);
    bottom->SetParent(&host);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(50);
    EXPECT_EQ(bottom->Top() + bottom->Height(), 198);
    bottom->SetHeight(80);
    EXPECT_EQ(bottom->Top(), 118);
    EXPECT_EQ(bottom->Top() + bottom->Height(), 198);
}

TEST(LxPanelTest, FrameControllerSetsTheBorderOnlyWhenVisibleAndForCustomGroupBoxes) {
    TForm form(nullptr);
    auto* controller = new TLxFrameController(&form);
    controller->SetFrameStyle(fsFlatBold);
    controller->SetFrameColor(kInk);
    auto* panel = new TLxPanel(&form);
    auto* box = new TLxGroupBox(&form);
    panel->SetFrameController(controller);
    box->SetFrameController(controller);
    EXPECT_EQ(panel->BorderOuter(), fsRaised);
    controller->SetFrameVisible(true);
    EXPECT_EQ(panel->BorderOuter(), fsFlatBold);
    EXPECT_EQ(panel->FlatColor(), kInk);
    EXPECT_EQ(panel->FlatColorAdjustment(), 0);
    EXPECT_EQ(box->BorderOuter(), fsNone);
    box->SetGroupStyle(gsCustom);
    controller->SetFrameColor(kShadow);
    EXPECT_EQ(box->BorderOuter(), fsFlatBold);
    EXPECT_EQ(box->FlatColor(), kShadow);
    delete controller;
    EXPECT_EQ(panel->FrameController(), nullptr);
}

namespace {

// The 13-pixel text height the banner figures below assume.
std::unique_ptr<TFont> ThirteenPixelFont() {
    auto font = std::make_unique<TFont>();
    font->SetName("Tahoma");
    font->SetHeight(-11);
    return font;
}

} // namespace

TEST(LxGroupBoxTest, BannerIsTextHeightPlusSixAndClientStartsTwoBelowIt) {
    const auto font = ThirteenPixelFont();
    {
        const auto canvas = MakeMeasuringCanvas(96);
        canvas->SetFont(*font);
        ASSERT_EQ(canvas->TextHeight("Yy"), 13);
    }
    OnForm<TLxGroupBox> f(120, 80);
    TLxGroupBox& box = *f.control;
    box.SetFont(font.get());
    box.SetCaption("Conditions");
    box.SetGroupStyle(gsBanner);
    box.SetGradientColorStyle(gcsCustom);
    box.SetGradientColorStart(kHighlight);
    box.SetGradientColorStop(kHighlight);
    box.SetFlatColor(kShadow);
    box.SetFlatColorAdjustment(0);
    EXPECT_EQ(box.CaptionRect(), (TRect{0, 0, 120, 19}));
    EXPECT_EQ(box.ClientRect().Top, 21);
    const TRasterImage img = box.GrabImage();
    EXPECT_EQ(pixel(img, 60, 0), kShadow);
    EXPECT_EQ(pixel(img, 60, 18), kShadow);
    EXPECT_EQ(pixel(img, 0, 0), kFace); // the cut corner
    EXPECT_EQ(pixel(img, 60, 19), kFace);
    EXPECT_EQ(pixel(img, 1, 10), kHighlight);

    // A banner height of its own replaces the measured one.
    box.SetBannerHeight(30);
    EXPECT_EQ(box.ClientRect().Top, 30);
    EXPECT_EQ(box.CaptionRect().Bottom, 30);
}

TEST(LxGroupBoxTest, ClientRectFollowsTheGroupStyle) {
    const auto font = ThirteenPixelFont();
    TLxGroupBox box(nullptr);
    box.SetBounds(0, 0, 100, 80);
    box.SetFont(font.get());
    struct Case {
        TLxGroupBoxStyle style;
        TRect client;
    };
    // hT 13: half 5; no BorderWidth, so the top grows by hT.
    const std::vector<Case> cases = {
        {gsStandard, {2, 15, 98, 78}}, {gsFlat, {1, 14, 99, 79}},       {gsCustom, {2, 2, 98, 78}},
        {gsTopLine, {0, 13, 100, 80}}, {gsUnderline, {0, 17, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        box.SetGroupStyle(c.style);
        EXPECT_EQ(box.ClientRect(), c.client);
    }
    auto* child = new TLxPanel(&box);
    child->SetParent(&box);
    child->SetAlign(alClient);
    box.SetGroupStyle(gsCustom);
    box.SetCaption("Search");
    EXPECT_EQ(box.ClientRect().Top, 15);
    EXPECT_EQ(child->Top(), 15);
    // A BorderWidth above half the text height adds only half of it.
    box.SetGroupStyle(gsFlat);
    box.SetBorderWidth(6);
    EXPECT_EQ(box.ClientRect().Top, 0 + 5 + 1);
}

TEST(LxGroupBoxTest, CaptionFontFollowsFontUntilSetDirectly) {
    TLxGroupBox box(nullptr);
    EXPECT_EQ(box.BorderOuter(), fsNone);
    EXPECT_EQ(box.Height(), 105);
    TFont font;
    font.Assign(*box.Font());
    font.SetName("Courier New");
    font.SetSize(14);
    font.SetColor(kInk);
    box.SetFont(&font);
    // Name and size only.
    EXPECT_EQ(box.CaptionFont()->Name(), "Courier New");
    EXPECT_EQ(box.CaptionFont()->Size(), 14);
    EXPECT_NE(box.CaptionFont()->Color(), kInk);
    EXPECT_FALSE(box.CaptionFontChanged());
    const TPropInfo* info = GetPropInfo(box, "CaptionFont");
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(IsStoredProp(box, *info));

    TFont own;
    own.SetName("Times New Roman");
    own.SetSize(9);
    box.SetCaptionFont(&own);
    EXPECT_TRUE(box.CaptionFontChanged());
    EXPECT_TRUE(IsStoredProp(box, *info));
    font.SetName("Arial");
    font.SetSize(20);
    box.SetFont(&font);
    EXPECT_EQ(box.CaptionFont()->Name(), "Times New Roman");
    EXPECT_EQ(box.CaptionFont()->Size(), 9);
}

TEST(LxPanelTest, ObsoletePropertiesAreReadButNeverWritten) {
    TComponent owner(nullptr);
    auto* panel = new TLxPanel(&owner);
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("FrameSides");
        w.WriteSet({"sdLeft"});
        w.WriteStr("ThemeAware");
        w.WriteBoolean(true);
        w.WriteStr("UseGradients");
        w.WriteBoolean(true);
        w.WriteStr("BorderOuter");
        w.WriteIdent("fsFlatRounded");
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(*panel);
    EXPECT_EQ(panel->VisualStyle(), vsGradient);
    EXPECT_EQ(panel->BorderOuter(), fsFlatRounded);
    EXPECT_EQ(panel->BorderSides(), sdAllSides);

    TMemoryStream out;
    TWriter w(out);
    w.WriteProperties(*panel);
    const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                            static_cast<std::size_t>(out.Size()));
    for (const char* gone : {"FrameSides", "ThemeAware", "UseGradients"})
        EXPECT_EQ(bytes.find(gone), std::string::npos) << gone;
    EXPECT_NE(bytes.find("fsFlatRounded"), std::string::npos);
}

TEST(LxGroupBoxTest, FlatStyleFrameHasCutCornersAndStopsAtTheCaption) {
    OnForm<TLxGroupBox> f(100, 60);
    TLxGroupBox& box = *f.control;
    const auto font = ThirteenPixelFont();
    box.SetFont(font.get());
    box.SetFlatColor(kShadow);
    box.SetFlatColorAdjustment(0);
    const int half = 13 / 2 - 1;
    TRasterImage img = box.GrabImage();
    EXPECT_EQ(pixel(img, 2, half), kShadow);
    EXPECT_EQ(pixel(img, 97, half), kShadow);
    EXPECT_EQ(pixel(img, 1, half), kFace); // cut corner
    EXPECT_EQ(pixel(img, 1, half + 1), kShadow);
    EXPECT_EQ(pixel(img, 0, 30), kShadow);
    EXPECT_EQ(pixel(img, 99, 30), kShadow);
    EXPECT_EQ(pixel(img, 50, 59), kShadow);

    box.SetCaption("View");
    const TRect c = box.CaptionRect();
    EXPECT_EQ(c.Left, 8);
    img = box.GrabImage();
    for (int x = c.Left; x < c.Right; ++x)
        EXPECT_NE(pixel(img, x, half), kShadow) << x;
    EXPECT_EQ(pixel(img, c.Right, half), kShadow);
}

// Where the system reads right to left the caption stands at the right-hand end, and the
// frame runs on at its left.
TEST(LxGroupBoxTest, RightToLeftReadingMirrorsTheCaption) {
    TSystemProfile profile = SystemProfile();
    profile.RightToLeftReading = true;
    const TScopedSystemProfile scope(profile);
    OnForm<TLxGroupBox> f(100, 60);
    TLxGroupBox& box = *f.control;
    const auto font = ThirteenPixelFont();
    box.SetFont(font.get());
    box.SetFlatColor(kShadow);
    box.SetFlatColorAdjustment(0);
    box.SetCaption("View");
    struct Case {
        TLxGroupBoxStyle style;
        int margin; // from the right-hand end
    };
    for (const Case& c : {Case{gsStandard, 8}, Case{gsFlat, 8}, Case{gsTopLine, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        box.SetGroupStyle(c.style);
        const TRect r = box.CaptionRect();
        EXPECT_EQ(r.Right, 100 - c.margin);
        EXPECT_GT(r.Left, 50);
    }
    box.SetGroupStyle(gsFlat);
    const TRect c = box.CaptionRect();
    const int half = 13 / 2 - 1;
    const TRasterImage img = box.GrabImage();
    for (int x = c.Left; x < c.Right; ++x)
        EXPECT_NE(pixel(img, x, half), kShadow) << x;
    EXPECT_EQ(pixel(img, c.Left - 1, half), kShadow);
    EXPECT_EQ(pixel(img, 20, half), kShadow);
}

// Alt with the caption's accelerator takes the focus into the group box, to its first child in
// tab order whatever the order the children were made in.
TEST(LxGroupBoxTest, CaptionAcceleratorFocusesTheFirstChild) {
    struct Case {
        const char* caption;
        char16_t key;
        bool reversed;    // the second child made comes first in tab order
        bool boxEnabled;
        int focused;      // 0 the outside edit, 1 the first child made, 2 the second
    };
    const Case cases[] = {
        {"&Search", u'S', false, true, 1}, {"&Search", u'S', true, true, 2},
        {"Se&arch", u'A', false, true, 1}, {"&Search", u'X', false, true, 0},
        {"&Search", u'S', false, false, 0}, {"Search", u'S', false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + char(c.key));
        OnForm<TLxGroupBox> f(200, 120);
        TLxGroupBox& box = *f.control;
        box.SetCaption(c.caption);
        auto* outside = new TEdit(f.form.get());
        outside->SetParent(f.form.get());
        outside->SetBounds(0, 130, 80, 21);
        TEdit* kids[2];
        for (int i = 0; i < 2; ++i) {
            kids[i] = new TEdit(f.form.get());
            kids[i]->SetParent(&box);
            kids[i]->SetBounds(10, 20 + 30 * i, 80, 21);
        }
        if (c.reversed) kids[1]->SetTabOrder(0);
        box.SetEnabled(c.boxEnabled);
        Application()->ProcessMessages();
        outside->SetFocus();
        PressKey(*outside, c.key, ShiftBit(ssAlt));
        Application()->ProcessMessages();
        TWinControl* const want[] = {outside, kids[0], kids[1]};
        EXPECT_TRUE(want[c.focused]->Focused());
    }
}

namespace {

// The parts of the panel painted after a size change, in panel coordinates.
struct ResizeCase {
    const char* name;
    bool groupBox;
    bool fullRepaint;
    const char* caption;
    TLxVisualStyle visualStyle;
    int borderWidth;
    TSize size; // from 100 x 60
    TRect painted;
};

} // namespace

TEST(LxPanelTest, ResizeRepaintsTheBorderStripsUnlessFullRepaintOrCaption) {
    const std::vector<ResizeCase> cases = {
        // The old right border (2 pixels and one more) becomes client area.
        {"wider", false, false, "", vsWinXP, 0, {120, 60}, {97, 0, 120, 60}},
        {"taller", false, false, "", vsWinXP, 0, {100, 75}, {0, 57, 100, 75}},
        // Nothing is uncovered; the border is drawn where it now goes.
        {"narrower", false, false, "", vsWinXP, 0, {80, 60}, {77, 0, 80, 60}},
        {"lower", false, false, "", vsWinXP, 0, {100, 40}, {0, 37, 100, 40}},
        {"border width", false, false, "", vsWinXP, 3, {110, 60}, {94, 0, 110, 60}},
        {"full repaint", false, true, "", vsWinXP, 0, {120, 60}, {0, 0, 120, 60}},
        {"caption", false, false, "Text", vsWinXP, 0, {120, 60}, {0, 0, 120, 60}},
        {"gradient", false, false, "", vsGradient, 0, {120, 60}, {0, 0, 120, 60}},
        // The flat frame's corner pixels are two in from the edge.
        {"group box", true, false, "", vsWinXP, 0, {120, 60}, {98, 0, 120, 60}},
        {"group box lower", true, false, "", vsWinXP, 0, {100, 50}, {0, 48, 100, 50}},
        {"group box caption", true, false, "Box", vsWinXP, 0, {120, 60}, {0, 0, 120, 60}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        TLxCustomPanel* panel =
            c.groupBox ? static_cast<TLxCustomPanel*>(new TLxGroupBox(&form)) : new TLxPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 100, 60);
        panel->SetFullRepaint(c.fullRepaint);
        panel->SetCaption(c.caption);
        panel->SetVisualStyle(c.visualStyle);
        panel->SetBorderWidth(c.borderWidth);
        form.Show();
        Application()->ProcessMessages();

        TRegion painted;
        panel->OnPaint = [&](TObject*) {
            const TRegion whole(TRect{0, 0, panel->Width(), panel->Height()});
            TRegion clip;
            if (!panel->Canvas()->GetClipRegion(clip)) clip = whole;
            painted = painted.United(clip.Intersected(whole));
        };
        panel->SetBounds(0, 0, c.size.cx, c.size.cy);
        Application()->ProcessMessages();
        panel->OnPaint = nullptr;
        EXPECT_EQ(painted.Rects(), std::vector<TRect>{c.painted});
    }
}
