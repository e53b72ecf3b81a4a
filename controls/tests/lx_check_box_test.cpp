#include "controls/lx_check_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/lx_frame.h"
#include "controls/lx_panel.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/image_list.h"
#include "platform/ui/test_input.h"

namespace {

void pinFont(TControl& control) {
    TFont font;
    font.SetName("Tahoma");
    font.SetHeight(-11);
    control.SetFont(&font);
}

// A shown form; controls are added with add().
struct Form {
    Form() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(kFace);
        form->Show();
    }
    template <typename T> T* add(const std::string& name, int top, const std::string& caption) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        pinFont(*c);
        c->SetCaption(caption);
        c->SetLeft(10);
        c->SetTop(top);
        Application()->ProcessMessages();
        return c;
    }
    std::unique_ptr<TForm> form;
};

// Records every OnClick of the controls it is given to.
struct ClickRecorder {
    std::vector<std::string> senders;
    TNotifyEvent handler() {
        return [this](TObject* sender) {
            senders.push_back(static_cast<TComponent*>(sender)->Name());
        };
    }
};

using Names = std::vector<std::string>;

void click(TControl& control) {
    MouseClick(control, 5, 7);
    Application()->ProcessMessages();
}

} // namespace

TEST(LxCheckBoxTest, CheckingARadioButtonUnchecksItsSiblingWithOneClick) {
    Form f;
    auto* report = f.add<TLxRadioButton>("Check_View_Report", 10, "Report");
    auto* all = f.add<TLxRadioButton>("Check_View_All", 30, "All");
    auto* box = f.add<TLxCheckBox>("Check_GroupDoc", 50, "Group");
    ClickRecorder clicks;
    report->SetChecked(true);
    box->SetChecked(true);
    report->OnClick = all->OnClick = clicks.handler();
    EXPECT_TRUE(report->TabStop());
    EXPECT_FALSE(all->TabStop());

    click(*all);
    EXPECT_TRUE(all->Checked());
    EXPECT_FALSE(report->Checked());
    EXPECT_TRUE(box->Checked()) << "check boxes are no part of the group";
    EXPECT_EQ(clicks.senders, Names{"Check_View_All"});
    EXPECT_TRUE(all->TabStop());
    EXPECT_FALSE(report->TabStop());

    // Clicking the checked one again changes nothing.
    click(*all);
    EXPECT_EQ(clicks.senders, Names{"Check_View_All"});
    EXPECT_EQ(all->GetCheck(), 1);
    EXPECT_EQ(report->GetCheck(), 0);
}

TEST(LxCheckBoxTest, ClicksCycleTheCheckBoxStates) {
    struct Case {
        bool allowGrayed;
        std::vector<TCheckBoxState> states;
    };
    const std::vector<Case> cases = {
        {false, {cbChecked, cbUnchecked, cbChecked}},
        {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowGrayed);
        Form f;
        auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
        box->SetAllowGrayed(c.allowGrayed);
        ClickRecorder clicks;
        box->OnClick = clicks.handler();
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            click(*box);
            EXPECT_EQ(box->State(), c.states[i]) << "click " << i + 1;
            EXPECT_EQ(box->GetCheck(), c.states[i]);
        }
        EXPECT_EQ(clicks.senders.size(), c.states.size());
    }
}

TEST(LxCheckBoxTest, SpaceTogglesAndReadOnlyIgnoresClicksAndKeys) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
    auto* first = f.add<TLxRadioButton>("First", 30, "First");
    auto* second = f.add<TLxRadioButton>("Second", 50, "Second");
    ClickRecorder clicks;
    box->OnClick = first->OnClick = second->OnClick = clicks.handler();

    box->SetFocus();
    PressKey(*box, VK_SPACE);
    Application()->ProcessMessages();
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_FALSE(box->PressedLook());

    box->SetReadOnly(true);
    PressKey(*box, VK_SPACE);
    click(*box);
    EXPECT_EQ(box->State(), cbChecked);

    // Read-only is shared by the radio buttons of one parent.
    second->SetReadOnly(true);
    EXPECT_TRUE(first->ReadOnly());
    click(*first);
    EXPECT_FALSE(first->Checked());
    EXPECT_EQ(clicks.senders, Names{"Box"});
    second->SetReadOnly(false);
    EXPECT_FALSE(first->ReadOnly());
}

TEST(LxCheckBoxTest, FocusFromTheKeyboardChecksARadioButtonOnce) {
    Form f;
    auto* first = f.add<TLxRadioButton>("First", 10, "First");
    auto* second = f.add<TLxRadioButton>("Second", 30, "Second");
    auto* third = f.add<TLxRadioButton>("Third", 50, "Third");
    ClickRecorder clicks;
    first->OnClick = second->OnClick = third->OnClick = clicks.handler();

    FocusControl(*first, fcTab);
    Application()->ProcessMessages();
    EXPECT_TRUE(first->Checked());
    EXPECT_EQ(clicks.senders, Names{"First"});

    // The focus a click brings does not check; the click does, once.
    click(*second);
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(first->Checked());
    EXPECT_EQ(clicks.senders, (Names{"First", "Second"}));

    // A press released outside gives the focus but no check.
    MousePress(*third, 5, 7);
    MouseRelease(*third, 5, 70);
    Application()->ProcessMessages();
    EXPECT_TRUE(third->Focused());
    EXPECT_FALSE(third->Checked());
    second->SetFocus();

    // Down fires the click without changing the check.
    PressKey(*second, VK_DOWN);
    Application()->ProcessMessages();
    EXPECT_EQ(clicks.senders, (Names{"First", "Second", "Second"}));
    EXPECT_TRUE(second->Checked());
    EXPECT_FALSE(third->Checked());
}

TEST(LxCheckBoxTest, EnterTabsOnAndAcceleratorsFocusAndCheck) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Group by &doctor");
    auto* next = f.add<TLxCheckBox>("Next", 30, "Next");
    auto* radio = f.add<TLxRadioButton>("Radio", 50, "&All");
    box->SetTabOnEnter(true);
    box->SetFocus();
    PressKey(*box, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(box->State(), cbUnchecked);

    PressKey(*next, 'D', ShiftBit(ssAlt));
    Application()->ProcessMessages();
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(box->State(), cbChecked);

    PressKey(*box, 'A', ShiftBit(ssAlt));
    Application()->ProcessMessages();
    EXPECT_TRUE(radio->Focused());
    EXPECT_TRUE(radio->Checked());

    box->SetReadOnly(true);
    PressKey(*radio, 'D', ShiftBit(ssAlt));
    Application()->ProcessMessages();
    EXPECT_TRUE(box->Focused());
    EXPECT_EQ(box->State(), cbChecked) << "read-only: focused only";
}

TEST(LxCheckBoxTest, AutoSizeFitsGlyphAndCaption) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "");
    const std::string caption = "Group the exams by doctor";
    auto measure = MakeMeasuringCanvas(96);
    measure->Font().Assign(*box->Font());
    TRect text{0, 0, 10, 10};
    DrawText(*measure, caption, text, DT_CALCRECT | DT_EXPANDTABS);
    ASSERT_GT(text.Width(), 50);

    box->SetCaption(caption);
    EXPECT_EQ(box->Width(), text.Width() + 13 + 6);
    EXPECT_EQ(box->Height(), std::max(15, text.Height() + 2));
    EXPECT_EQ(box->Left(), 10);

    // With the glyph on the right the right edge stays.
    auto* right = f.add<TLxCheckBox>("Right", 40, "");
    right->SetAlignment(taLeftJustify);
    right->SetBounds(100, 40, 150, 30);
    right->SetCaption(caption);
    EXPECT_EQ(right->Left() + right->Width(), 250);
    EXPECT_EQ(right->Width(), text.Width() + 19);

    // Off, the size stays as set.
    box->SetAutoSize(false);
    box->SetBounds(10, 10, 200, 40);
    box->SetCaption("x");
    EXPECT_EQ(box->Width(), 200);
}

// A script may set the caption and font before it places the control.
TEST(LxCheckBoxTest, AutoSizeFitsWhatWasSetBeforeTheControlWasPlaced) {
    Form f;
    auto measure = MakeMeasuringCanvas(96);
    struct Case {
        bool radio;
        std::string caption;
        int fontHeight;
    };
    for (const Case& c : {Case{false, "x", -11}, Case{true, "Group the exams by doctor", -11},
                          Case{false, "Report\tand images of the exam", -16}}) {
        SCOPED_TRACE(c.caption);
        TControl* box = c.radio ? static_cast<TControl*>(new TLxRadioButton(f.form.get()))
                                : new TLxCheckBox(f.form.get());
        TFont font;
        font.SetName("Tahoma");
        font.SetHeight(c.fontHeight);
        box->SetFont(&font);
        box->SetCaption(c.caption);
        box->SetLeft(20);
        box->SetParent(f.form.get());
        Application()->ProcessMessages();
        measure->Font().Assign(font);
        TRect text{0, 0, 10, 10};
        DrawText(*measure, c.caption, text, DT_CALCRECT | DT_EXPANDTABS);
        EXPECT_EQ(box->Width(), text.Width() + 13 + 6);
        EXPECT_EQ(box->Height(), std::max(15, text.Height() + 2));
        EXPECT_EQ(box->Left(), 20);
    }
}

TEST(LxCheckBoxTest, CustomStripCellsFollowTheState) {
    Form f;
    auto* radio = f.add<TLxRadioButton>("Radio", 10, "Radio");
    radio->SetAutoSize(false);
    radio->SetBounds(10, 10, 100, 20);
    // Six 13 x 13 cells, each of its own colour (none the transparent or mask colour).
    const std::vector<TColor> cells = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0),
                                       RGB(40, 0, 0), RGB(50, 0, 0), RGB(60, 0, 0)};
    TBitmap strip(78, 13);
    for (int i = 0; i < 6; ++i) {
        strip.Canvas().Brush().SetColor(cells[i]);
        strip.Canvas().FillRect(Rect(i * 13, 0, i * 13 + 13, 13));
    }
    radio->SetCustomGlyphs(&strip);
    EXPECT_TRUE(radio->UseCustomGlyphs());
    EXPECT_EQ(radio->GlyphWidth(), 13);
    EXPECT_EQ(radio->GlyphHeight(), 13);
    EXPECT_EQ(radio->Height(), 15) << "turning custom glyphs on re-sizes even without AutoSize";

    const TRect g = radio->GlyphRect();
    auto glyph = [&] { return pixel(radio->GrabImage(), g.Left + 6, g.Top + 6); };
    EXPECT_EQ(glyph(), cells[0]);
    radio->SetChecked(true);
    EXPECT_EQ(glyph(), cells[1]);
    radio->SetEnabled(false);
    EXPECT_EQ(glyph(), cells[5]);

    // A strip too short for the disabled cells leaves them empty: the background shows.
    TBitmap shortStrip(52, 13);
    for (int i = 0; i < 4; ++i) {
        shortStrip.Canvas().Brush().SetColor(cells[i]);
        shortStrip.Canvas().FillRect(Rect(i * 13, 0, i * 13 + 13, 13));
    }
    auto* box = f.add<TLxCheckBox>("Box", 40, "Box");
    box->SetCustomGlyphs(&shortStrip);
    EXPECT_EQ(box->GlyphWidth(), 5) << "a check box strip holds nine cells";

    radio->SetCustomGlyphs(&shortStrip);
    EXPECT_EQ(radio->GlyphWidth(), 8);
    radio->SetCustomGlyphs(nullptr);
    EXPECT_FALSE(radio->UseCustomGlyphs());
    EXPECT_EQ(radio->GlyphWidth(), 13);
}

// A form file keeps the strip: read back, the control shows the same cells.
TEST(LxCheckBoxTest, CustomGlyphStripIsStoredAndReadBack) {
    struct Case {
        bool radio;
        int cell;
        int cells;
    };
    for (const Case& c : {Case{true, 13, 6}, Case{false, 16, 9}, Case{false, 11, 12}}) {
        SCOPED_TRACE(c.cell);
        Form f;
        TBitmap strip(c.cell * c.cells, c.cell);
        for (int i = 0; i < c.cells; ++i) {
            strip.Canvas().Brush().SetColor(RGB(10 * (i + 1), 0, 40));
            strip.Canvas().FillRect(Rect(i * c.cell, 0, (i + 1) * c.cell, c.cell));
        }
        auto make = [&](const std::string& name) -> TLxCustomGlyphButton* {
            if (c.radio) return f.add<TLxRadioButton>(name, 10, name);
            return f.add<TLxCheckBox>(name, 40, name);
        };
        TLxCustomGlyphButton* source = make("Source");
        source->SetCustomGlyphs(&strip);
        TMemoryStream stream;
        {
            TWriter w(stream);
            w.WriteProperties(*source);
        }
        TLxCustomGlyphButton* copy = make("Copy");
        stream.SetPosition(0);
        TReader r(stream);
        r.ReadPropertiesToEnd(*copy);
        EXPECT_TRUE(copy->UseCustomGlyphs());
        EXPECT_EQ(copy->GlyphWidth(), source->GlyphWidth());
        EXPECT_EQ(copy->GlyphHeight(), c.cell);
        const TRect g = copy->GlyphRect();
        EXPECT_EQ(pixel(copy->GrabImage(), g.Left + c.cell / 2, g.Top + c.cell / 2),
                  RGB(10, 0, 40));
    }
    // A damaged length is a read error, not an allocation of gigabytes.
    TMemoryStream damaged;
    {
        TWriter w(damaged);
        w.WriteStr("CustomGlyphs.Data");
        const std::uint8_t data[6] = {0xF0, 0xFF, 0xFF, 0xFF, 'B', 'M'};
        w.WriteBinary(data, sizeof data);
    }
    TComponent owner(nullptr);
    auto* box = new TLxCheckBox(&owner);
    damaged.SetPosition(0);
    TReader r(damaged);
    EXPECT_THROW(r.ReadPropertiesToEnd(*box), EReadError);
    EXPECT_FALSE(box->UseCustomGlyphs());
}

TEST(LxCheckBoxTest, ImageListCellsAndItsRemoval) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
    auto* list = new TImageList(f.form.get());
    list->SetSize(16, 16);
    box->SetCustomGlyphImages(list);
    EXPECT_FALSE(box->UseCustomGlyphs()) << "an empty list is no glyph source";
    TBitmap strip(16 * 12, 16);
    for (int i = 0; i < 12; ++i) {
        strip.Canvas().Brush().SetColor(RGB(0, 10 * (i + 1), 0));
        strip.Canvas().FillRect(Rect(i * 16, 0, i * 16 + 16, 16));
    }
    list->AddMasked(strip, clNone);
    EXPECT_TRUE(box->UseCustomGlyphs());
    EXPECT_EQ(box->GlyphWidth(), 16);

    box->SetHotTrack(true);
    box->SetTransparent(false);
    box->SetState(cbGrayed);
    const TRect g = box->GlyphRect();
    EXPECT_EQ(pixel(box->GrabImage(), g.Left + 8, g.Top + 8), RGB(0, 30, 0));
    MouseEnterControl(*box);
    Application()->ProcessMessages();
    EXPECT_EQ(pixel(box->GrabImage(), g.Left + 8, g.Top + 8), RGB(0, 120, 0))
        << "the mouse-over cell 11";

    delete list;
    EXPECT_EQ(box->CustomGlyphImages(), nullptr);
    EXPECT_FALSE(box->UseCustomGlyphs());
}

TEST(LxCheckBoxTest, ActionCheckedReachesTheControlWithoutAClick) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
    auto* radio = f.add<TLxRadioButton>("Radio", 30, "Radio");
    auto* action = new TAction(f.form.get());
    ClickRecorder clicks;
    box->OnClick = radio->OnClick = clicks.handler();
    box->SetAction(action);
    radio->SetAction(action);

    action->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    EXPECT_TRUE(radio->Checked());
    action->SetChecked(false);
    EXPECT_FALSE(box->Checked());
    EXPECT_TRUE(clicks.senders.empty());

    const TPropInfo* checked = GetPropInfo(*box, "Checked");
    ASSERT_NE(checked, nullptr);
    EXPECT_FALSE(IsStoredProp(*box, *checked)) << "the action keeps Checked";

    // Once the control's own state differs, the form keeps it.
    box->SetChecked(true);
    EXPECT_TRUE(IsStoredProp(*box, *checked));
    action->SetChecked(true);
    EXPECT_TRUE(radio->Checked());
    EXPECT_EQ(clicks.senders, Names{"Box"});
}

TEST(LxCheckBoxTest, FrameControllerAppliesOnlyWhileItsFrameIsVisible) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
    auto* controller = new TLxFrameController(f.form.get());
    controller->SetColor(RGB(1, 2, 3));
    controller->SetFrameColor(RGB(4, 5, 6));
    controller->SetFrameHotColor(RGB(7, 8, 9));
    box->SetFrameControllerNotifications(fcnAll & ~NotificationBit(fcpFocusColor));
    box->SetFrameController(controller);
    EXPECT_FALSE(box->HotTrack());
    EXPECT_EQ(box->FillColor(), clWindow);

    controller->SetFocusColor(RGB(9, 9, 9));
    controller->SetFrameVisible(true);
    EXPECT_TRUE(box->HotTrack());
    EXPECT_EQ(box->FillColor(), RGB(1, 2, 3));
    EXPECT_EQ(box->FrameColor(), RGB(4, 5, 6));
    EXPECT_EQ(box->FocusColor(), clWindow) << "its bit is off";
    EXPECT_EQ(box->HotTrackStyle(), htsInterior);
    EXPECT_NE(box->HotTrackColor(), RGB(7, 8, 9));

    controller->SetFrameHotTrack(true);
    EXPECT_EQ(box->HotTrackStyle(), htsFrame);
    EXPECT_EQ(box->HotTrackColor(), RGB(7, 8, 9));

    delete controller;
    EXPECT_EQ(box->FrameController(), nullptr);
}

TEST(LxCheckBoxTest, GlyphPixels) {
    Form f;
    auto* box = f.add<TLxCheckBox>("Box", 10, "Box");
    box->SetTransparent(false);
    box->SetColor(kFace);
    const TRect g = box->GlyphRect();
    EXPECT_EQ(g.Left, 0);
    EXPECT_EQ(g.Top, 2);

    // Classic: the sunken box with a black mark.
    box->SetChecked(true);
    TRasterImage img = box->GrabImage();
    EXPECT_EQ(pixel(img, g.Left, g.Top + 6), ColorToRGB(clBtnShadow));
    EXPECT_EQ(pixel(img, g.Left + 3, g.Top + 5), ColorToRGB(clWindowText));
    EXPECT_EQ(pixel(img, g.Left + 9, g.Top + 9), ColorToRGB(clWindow));

    // Hot track, the main window's colours: a dark blue frame and a green mark.
    box->SetHotTrack(true);
    box->SetTransparent(false);
    box->SetFrameColor(8409372);
    box->SetHighlightColor(2203937);
    img = box->GrabImage();
    EXPECT_EQ(pixel(img, g.Left, g.Top + 6), ColorToRGB(8409372));
    EXPECT_EQ(pixel(img, g.Left + 3, g.Top + 5), ColorToRGB(2203937));
    EXPECT_EQ(pixel(img, g.Left + 10, g.Top + 10), ColorToRGB(clWindow));

    // Radio: the glyph's corners take the control's colour.
    auto* radio = f.add<TLxRadioButton>("Radio", 40, "Radio");
    radio->SetColor(RGB(200, 100, 50));
    radio->SetChecked(true);
    img = radio->GrabImage();
    const TRect rg = radio->GlyphRect();
    EXPECT_EQ(pixel(img, rg.Left, rg.Top), RGB(200, 100, 50));
    EXPECT_EQ(pixel(img, rg.Left + 6, rg.Top + 6), ColorToRGB(clWindowText));

    // Hot tracking makes it transparent: the form shows at the corners and the outline blends
    // into it, also after the form's colour changed.
    radio->SetHotTrack(true);
    radio->SetFrameColor(8409372);
    ASSERT_TRUE(radio->Transparent());
    for (const TColor back : {kFace, RGB(10, 20, 30)}) {
        f.form->SetColor(back);
        Application()->ProcessMessages();
        img = radio->GrabImage();
        EXPECT_EQ(pixel(img, rg.Left, rg.Top), back);
        EXPECT_EQ(pixel(img, rg.Left + 4, rg.Top), BlendColorPair(8409372, back, 128));
        EXPECT_EQ(pixel(img, rg.Left + 3, rg.Top), BlendColorPair(8409372, back, 40));
    }
}

TEST(LxCheckBoxTest, HotTrackedBoxInAGroupBoxShowsTheGroupBehindItsWholeArea) {
    // The group box's client area starts below its caption; the box near its bottom must still
    // show the group's colour down to its last row.
    Form f;
    auto* group = new TLxGroupBox(f.form.get());
    group->SetParent(f.form.get());
    group->SetBounds(5, 4, 289, 150);
    group->SetColor(RGB(90, 160, 200));
    auto* box = new TLxCheckBox(f.form.get());
    box->SetParent(group);
    pinFont(*box);
    box->SetCaption("Group");
    box->SetHotTrack(true);
    box->SetBounds(8, 124, 260, 20);
    Application()->ProcessMessages();
    const TRasterImage img = box->GrabImage();
    // Rows 0 and 19 carry the focus rectangle's dots.
    for (const int y : {2, 10, 17})
        EXPECT_EQ(pixel(img, 250, y), RGB(90, 160, 200)) << "row " << y;
}

TEST(LxCheckBoxTest, StreamingReadsTheObsoleteFlatAndSkipsDefaults) {
    TComponent owner(nullptr);
    auto* box = new TLxCheckBox(&owner);
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("Flat");
        w.WriteBoolean(true);
        w.WriteStr("State");
        w.WriteIdent("cbGrayed");
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(*box);
    EXPECT_TRUE(box->HotTrack());
    EXPECT_EQ(box->State(), cbGrayed);

    TMemoryStream out;
    TWriter w(out);
    w.WriteProperties(*box);
    const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                            static_cast<std::size_t>(out.Size()));
    for (const char* absent : {"Flat", "AlignmentVertical", "AutoSize"})
        EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;
    for (const char* present : {"HotTrack", "State"})
        EXPECT_NE(bytes.find(present), std::string::npos) << present;
}
