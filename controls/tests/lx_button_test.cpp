#include "controls/lx_button.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/tests/paint_test_support.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "testing/golden_image.h"

namespace {

// A shown, active form; an edit holds the focus so no button starts focused.
// The process's peak resident memory so far.
long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct ButtonForm {
    ButtonForm() : form(std::make_unique<TForm>(nullptr)) {
        form->SetBounds(0, 0, 300, 200);
        edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(200, 150, 80, 22);
        form->Show();
        Application()->ProcessMessages();
        FocusControl(*edit);
    }
    template <class T = TLxButton> T* Add(const std::string& caption, int left = 10) {
        auto* b = new T(form.get());
        b->SetParent(form.get());
        b->SetBounds(left, 10, 75, 25);
        b->SetCaption(caption);
        b->OnClick = [this, b](TObject*) { clicks.push_back(b->Caption()); };
        return b;
    }
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    std::vector<std::string> clicks;
};

using Clicks = std::vector<std::string>;

} // namespace

TEST(LxButtonTest, ReleaseOutsideGivesNoClickAndThePressedLookFollowsThePointer) {
    ButtonForm f;
    TLxButton* b = f.Add("Go");
    TFocusCause cause = fcOther;
    b->OnEnter = [&](TObject*) { cause = b->FocusCause(); };
    MousePress(*b, 10, 10);
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(cause, fcMouse);
    EXPECT_TRUE(b->PressedLook());
    // The bottom and right edges are outside.
    MouseMoveTo(*b, 10, 25);
    EXPECT_FALSE(b->PressedLook());
    MouseMoveTo(*b, 10, 24);
    EXPECT_TRUE(b->PressedLook());
    MouseMoveTo(*b, 75, 10);
    EXPECT_FALSE(b->PressedLook());
    MouseRelease(*b, 75, 10);
    EXPECT_FALSE(b->Tracking());
    EXPECT_TRUE(f.clicks.empty());
    // Inside: exactly one click.
    MouseClick(*b, 10, 10);
    EXPECT_EQ(f.clicks, Clicks{"Go"});
    EXPECT_FALSE(b->PressedLook());
    // Space clicks on release.
    PressKey(*b, VK_SPACE);
    EXPECT_EQ(f.clicks, (Clicks{"Go", "Go"}));
}

TEST(LxButtonTest, DisabledButtonTracksNoPress) {
    ButtonForm f;
    TLxButton* b = f.Add("Go");
    b->SetEnabled(false);
    MouseClick(*b, 10, 10);
    EXPECT_FALSE(b->PressedLook());
    EXPECT_TRUE(f.clicks.empty());
}

TEST(LxButtonTest, GroupsRaiseTheOtherButtonAndHonourAllowAllUp) {
    ButtonForm f;
    TLxButton* a = f.Add("A", 10);
    TLxButton* b = f.Add("B", 100);
    TLxButton* other = f.Add("C", 190);
    for (TLxButton* x : {a, b})
        x->SetGroupIndex(1);
    other->SetGroupIndex(2);
    other->SetDown(true);

    MouseClick(*b, 5, 5);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(b->ButtonState(), 3);
    MouseClick(*a, 5, 5);
    EXPECT_TRUE(a->Down());
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->ButtonState(), 0);
    EXPECT_TRUE(other->Down()) << "another group is left alone";
    // Without AllowAllUp a down button stays down, yet still clicks.
    MouseClick(*a, 5, 5);
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(f.clicks, (Clicks{"B", "A", "A"}));
    // AllowAllUp set on one button reaches its group.
    b->SetAllowAllUp(true);
    EXPECT_TRUE(a->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp());
    MouseClick(*a, 5, 5);
    EXPECT_FALSE(a->Down());
    EXPECT_FALSE(b->Down());

    // Outside a group Down never sticks.
    TLxButton* loose = f.Add("D", 10);
    loose->SetDown(true);
    EXPECT_FALSE(loose->Down());
}

TEST(LxButtonTest, EnterClicksTheDefaultOrTheFocusedButtonAndEscapeTheCancelOne) {
    ButtonForm f;
    TLxButton* ok = f.Add("OK", 10);
    TLxButton* other = f.Add("Other", 100);
    TLxButton* cancel = f.Add("Cancel", 190);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* plain = new TButton(f.form.get());
    plain->SetParent(f.form.get());
    plain->SetBounds(10, 100, 75, 25);
    plain->SetCaption("Plain");
    plain->OnClick = [&](TObject*) { f.clicks.push_back("Plain"); };

    EXPECT_TRUE(ok->Active());
    PressKey(*f.edit, VK_RETURN);
    EXPECT_EQ(f.clicks, Clicks{"OK"});
    EXPECT_EQ(f.form->ModalResult(), mrOk);
    PressKey(*f.edit, VK_ESCAPE);
    EXPECT_EQ(f.form->ModalResult(), mrCancel);
    // With modifiers the keys are not dialog keys.
    PressKey(*f.edit, VK_RETURN, ShiftBit(ssCtrl));
    PressKey(*f.edit, VK_ESCAPE, ShiftBit(ssShift));
    EXPECT_EQ(f.clicks, (Clicks{"OK", "Cancel"}));

    f.clicks.clear();
    FocusControl(*other);
    EXPECT_TRUE(other->Active());
    EXPECT_FALSE(ok->Active()) << "the focused button is drawn as the default one";
    PressKey(*other, VK_RETURN);
    // A focused platform push button takes Enter itself.
    FocusControl(*plain);
    EXPECT_FALSE(ok->Active());
    PressKey(*plain, VK_RETURN);
    FocusControl(*f.edit);
    EXPECT_TRUE(ok->Active());
    // A default button that cannot take the focus does nothing.
    ok->SetEnabled(false);
    PressKey(*f.edit, VK_RETURN);
    EXPECT_EQ(f.clicks, (Clicks{"Other", "Plain"}));
}

TEST(LxButtonTest, AcceleratorsClickWithAltOrAPlainLetterOnAButton) {
    ButtonForm f;
    TLxButton* go = f.Add("&Go", 10);
    TLxButton* amp = f.Add("A&&B", 100);
    PressKey(*f.edit, 'G', ShiftBit(ssAlt));
    EXPECT_EQ(f.clicks, Clicks{"&Go"});
    // The edit takes a plain letter as text.
    PressKey(*f.edit, 'G');
    EXPECT_EQ(f.clicks.size(), 1u);
    // A focused button takes no characters: the letter is an accelerator.
    FocusControl(*amp);
    PressKey(*amp, 'G');
    PressKey(*amp, 'B');
    EXPECT_EQ(f.clicks, (Clicks{"&Go", "&Go"})) << "&& is a literal ampersand";
    go->SetVisible(false);
    PressKey(*amp, 'G', ShiftBit(ssAlt));
    EXPECT_EQ(f.clicks.size(), 2u);
}

TEST(LxButtonTest, KindsSetTheirValuesAndFallBackToCustom) {
    struct Case {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault;
        bool isCancel;
    };
    const Case cases[] = {
        {bkOK, "OK", mrOk, true, false},
        {bkCancel, "Cancel", mrCancel, false, true},
        {bkHelp, "&Help", mrNone, false, false},
        {bkYes, "&Yes", mrYes, true, false},
        {bkNo, "&No", mrNo, false, true},
        {bkClose, "&Close", mrNone, false, false},
        {bkAbort, "Abort", mrAbort, false, false},
        {bkRetry, "&Retry", mrRetry, false, false},
        {bkIgnore, "&Ignore", mrIgnore, false, false},
        {bkAll, "&All", 8, false, false},
    };
    TComponent owner(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto* b = new TLxBitBtn(&owner);
        b->SetKind(c.kind);
        EXPECT_EQ(b->Kind(), c.kind);
        EXPECT_EQ(b->Caption(), c.caption);
        EXPECT_EQ(b->ModalResult(), c.result);
        EXPECT_EQ(b->Default(), c.isDefault);
        EXPECT_EQ(b->Cancel(), c.isCancel);
        EXPECT_EQ(b->NumGlyphs(), 2);
        EXPECT_EQ(b->Glyph()->Width(), 32);
        EXPECT_EQ(b->Glyph()->Height(), 16);
    }
    // Each kind's mark differs from every other.
    for (int i = bkOK; i <= bkAll; ++i)
        for (int j = i + 1; j <= bkAll; ++j)
            EXPECT_NE(KindGlyph(TBitBtnKind(i)).SaveToBytes(),
                      KindGlyph(TBitBtnKind(j)).SaveToBytes())
                << i << " " << j;

    auto* b = new TLxBitBtn(&owner);
    b->SetKind(bkOK);
    b->SetModalResult(mrRetry);
    EXPECT_EQ(b->Kind(), bkCustom);
    b->SetModalResult(mrOk);
    EXPECT_EQ(b->Kind(), bkOK);
    b->SetCancel(true);
    EXPECT_EQ(b->Kind(), bkCustom);
    b->SetCancel(false);
    TBitmap own(16, 16);
    b->SetGlyph(&own);
    EXPECT_EQ(b->Kind(), bkCustom) << "a glyph set by hand";
}

TEST(LxButtonTest, GlyphShapeDecidesNumGlyphs) {
    struct Case {
        int width, height, expected;
    };
    TComponent owner(nullptr);
    auto* b = new TLxBitBtn(&owner);
    for (const Case c :
         {Case{48, 16, 3}, Case{80, 16, 1}, Case{64, 16, 4}, Case{16, 16, 1}, Case{32, 16, 2}}) {
        SCOPED_TRACE(c.width);
        b->SetNumGlyphs(2);
        TBitmap glyph(c.width, c.height);
        b->SetGlyph(&glyph);
        EXPECT_EQ(b->NumGlyphs(), c.expected);
    }
    // A width that is no multiple of the height leaves NumGlyphs alone.
    b->SetNumGlyphs(2);
    TBitmap odd(20, 16);
    b->SetGlyph(&odd);
    EXPECT_EQ(b->NumGlyphs(), 2);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), 2);
    b->SetMargin(-1);
    EXPECT_EQ(b->Margin(), -1);
}

// A form file keeps a hand-set glyph: read back, every cell is there.
TEST(LxButtonTest, GlyphIsStoredAndReadBack) {
    struct Case {
        int cell, cells;
    };
    for (const Case c : {Case{16, 2}, Case{16, 1}, Case{20, 3}, Case{12, 4}}) {
        SCOPED_TRACE(c.cell * c.cells);
        TComponent owner(nullptr);
        auto* source = new TLxBitBtn(&owner);
        TBitmap glyph(c.cell * c.cells, c.cell);
        for (int i = 0; i < c.cells; ++i) {
            glyph.Canvas().Brush().SetColor(RGB(40 * (i + 1), 10, 0));
            glyph.Canvas().FillRect(Rect(i * c.cell, 0, (i + 1) * c.cell, c.cell));
        }
        source->SetGlyph(&glyph);
        TMemoryStream stream;
        {
            TWriter w(stream);
            w.WriteProperties(*source);
        }
        auto* copy = new TLxBitBtn(&owner);
        stream.SetPosition(0);
        TReader r(stream);
        r.ReadPropertiesToEnd(*copy);
        EXPECT_EQ(copy->NumGlyphs(), c.cells);
        ASSERT_EQ(copy->Glyph()->Width(), c.cell * c.cells);
        ASSERT_EQ(copy->Glyph()->Height(), c.cell);
        for (int i = 0; i < c.cells; ++i)
            EXPECT_EQ(copy->Glyph()->ScanLine(c.cell / 2)[i * c.cell + c.cell / 2] & 0xFFFFFFu,
                      glyph.ScanLine(c.cell / 2)[i * c.cell + c.cell / 2] & 0xFFFFFFu)
                << "cell " << i;
    }
    // A damaged length is a read error, not an allocation of gigabytes.
    const long peakBefore = PeakMemoryKb();
    for (const std::uint32_t length : {0xFFFFFFF0u, 40u}) {
        TMemoryStream stream;
        {
            TWriter w(stream);
            w.WriteStr("Glyph.Data");
            std::uint8_t data[8] = {0, 0, 0, 0, 'B', 'M', 0, 0};
            for (int i = 0; i < 4; ++i)
                data[i] = static_cast<std::uint8_t>(length >> (8 * i));
            w.WriteBinary(data, sizeof data);
        }
        TComponent owner(nullptr);
        auto* b = new TLxBitBtn(&owner);
        stream.SetPosition(0);
        TReader r(stream);
        EXPECT_THROW(r.ReadPropertiesToEnd(*b), EReadError) << length;
        EXPECT_TRUE(b->Glyph()->Empty());
    }
    EXPECT_LT(PeakMemoryKb() - peakBefore, 512 * 1024);
}

TEST(LxButtonTest, ActionGivesItsImageIndexAndRunsOnClick) {
    TComponent owner(nullptr);
    auto* action = new TAction(&owner);
    action->SetCaption("Run");
    action->SetImageIndex(3);
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    auto* b = new TLxBitBtn(&owner);
    b->SetAction(action);
    EXPECT_EQ(b->Caption(), "Run");
    EXPECT_EQ(b->ImageIndex(), 3);
    action->SetImageIndex(5);
    EXPECT_EQ(b->ImageIndex(), 5);
    b->Click();
    EXPECT_EQ(executed, 1);
}

TEST(LxButtonTest, GlyphRectFollowsLayoutAndMargin) {
    struct Case {
        TButtonLayout layout;
        int margin;
        TRect expected;
    };
    TComponent owner(nullptr);
    auto* b = new TLxBitBtn(&owner);
    b->SetBounds(0, 0, 75, 25);
    TBitmap glyph(16, 16);
    b->SetGlyph(&glyph);
    // The caption area is the client shrunk by 5: (5, 5, 70, 20).
    const Case cases[] = {
        {blGlyphLeft, 2, {7, 5, 23, 21}},  {blGlyphRight, 2, {52, 5, 68, 21}},
        {blGlyphTop, 2, {30, 7, 46, 23}},  {blGlyphBottom, 2, {30, 2, 46, 18}},
        {blGlyphLeft, -1, {5, 5, 21, 21}}, {blGlyphRight, -1, {54, 5, 70, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.layout) << " " << c.margin);
        b->SetLayout(c.layout);
        b->SetMargin(c.margin);
        EXPECT_EQ(b->GetGlyphRect(), c.expected);
    }
}

TEST(LxButtonTest, FrameFlatIsReadAsHotTrack) {
    TComponent owner(nullptr);
    auto* b = new TLxButton(&owner);
    TMemoryStream stream;
    {
        TWriter w(stream);
        w.WriteStr("FrameFlat");
        w.WriteBoolean(true);
    }
    stream.SetPosition(0);
    TReader r(stream);
    r.ReadPropertiesToEnd(*b);
    EXPECT_TRUE(b->HotTrack());
    EXPECT_TRUE(b->Transparent());

    TMemoryStream out;
    TWriter w(out);
    w.WriteProperties(*b);
    const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                            static_cast<std::size_t>(out.Size()));
    EXPECT_EQ(bytes.find("FrameFlat"), std::string::npos);
    EXPECT_NE(bytes.find("HotTrack"), std::string::npos);
}

TEST(LxButtonTest, RightAlignedCaptionSitsShadowDepthLeftOfTheEdge) {
    ButtonForm f;
    TLxButton* b = f.Add("I");
    b->SetAlignment(taRightJustify);
    auto rightmostInk = [&] {
        const TRasterImage img = b->GrabImage();
        int right = -1;
        for (int y = 6; y < 19; ++y)
            for (int x = 5; x < 70; ++x)
                if (GetRValue(pixel(img, x, y)) < 100) right = std::max(right, x);
        return right;
    };
    b->SetTextShadowDepth(2);
    const int at2 = rightmostInk();
    b->SetTextShadowDepth(6);
    EXPECT_EQ(rightmostInk(), at2 - 4);
    EXPECT_LT(at2, 70 - 2);
}

TEST(LxButtonTest, MainWindowButtonIdleHoveredAndPressed) {
    ButtonForm f;
    auto* b = f.Add<TLxBitBtn>("Select");
    b->SetHotTrack(true);
    b->SetColor(static_cast<TColor>(15791348));
    b->SetFrameColor(static_cast<TColor>(7617536));
    // Wherever the window system's pointer is, the button starts without it.
    MouseLeaveControl(*b);
    ASSERT_FALSE(b->MouseOver());
    EXPECT_TRUE(golden::MatchesGolden(b->GrabImage(), "lx_button_hot_idle"));
    MouseEnterControl(*b);
    EXPECT_TRUE(b->MouseOver());
    EXPECT_TRUE(golden::MatchesGolden(b->GrabImage(), "lx_button_hot_hovered"));
    MousePress(*b, 30, 12);
    EXPECT_TRUE(golden::MatchesGolden(b->GrabImage(), "lx_button_hot_pressed"));
    MouseRelease(*b, 30, 12);
    MouseLeaveControl(*b);
    EXPECT_FALSE(b->MouseOver());
    EXPECT_EQ(f.clicks, Clicks{"Select"});
}
