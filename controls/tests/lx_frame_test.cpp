#include "controls/lx_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_test_support.h"
#include "controls/lx_edit.h"
#include "controls/tests/paint_test_support.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"

namespace {

// A control that reads the settings itself: it only counts the calls.
class CustomFramed : public TGraphicControl, public ICustomFramingNotification {
public:
    explicit CustomFramed(TComponent* owner) : TGraphicControl(owner) {}
    void CustomFramingChanged() override { ++calls; }
    int calls = 0;
};

// A shown form with focusable edits on it.
struct FormWithEdits {
    explicit FormWithEdits(int count) : form(std::make_unique<TForm>(nullptr)) {
        for (int i = 0; i < count; ++i) {
            auto* e = new TLxEdit(form.get());
            e->SetParent(form.get());
            e->SetBounds(10, 10 + 40 * i, 120, 24);
            edits.push_back(e);
        }
        form->Show();
        // The window becomes active from the event loop; then no edit has the focus.
        Application()->ProcessMessages();
        blur = new TEdit(form.get());
        blur->SetParent(form.get());
        blur->SetTop(200);
        blur->SetFocus();
    }
    std::unique_ptr<TForm> form;
    std::vector<TLxEdit*> edits;
    TEdit* blur = nullptr;
};

constexpr TColor kReadOnly = RGB(250, 240, 200);

} // namespace

TEST(FrameControllerTest, PushesFilteredByTheControlsNotifications) {
    TComponent owner(nullptr);
    auto* controller = new TLxFrameController(&owner);
    auto* edit = new TLxEdit(&owner);
    auto* plain = new TEdit(&owner); // publishes Color, none of the frame settings
    edit->SetFrameControllerNotifications(fcnAll & ~NotificationBit(fcpColor));
    edit->SetColor(kNormal);
    controller->SetFrameHotColor(clRed);
    edit->SetFrameController(controller);
    controller->RegisterControl(plain);
    // Registering pushes everything the control accepts at once.
    EXPECT_EQ(edit->FrameHotColor(), clRed);
    EXPECT_EQ(edit->Color(), kNormal);
    EXPECT_EQ(plain->Color(), clWindow);

    controller->SetColor(clYellow);
    EXPECT_EQ(edit->Color(), kNormal) << "no fcpColor: keeps its colour";
    EXPECT_EQ(plain->Color(), clYellow);
    EXPECT_EQ(controller->FocusColor(), clYellow) << "the focus colour follows the colour";
    controller->SetFrameStyle(fsGroove);
    EXPECT_EQ(edit->FrameStyle(), fsGroove) << "but still takes the frame style";

    // Hot tracking brings the frame and all four sides with it.
    controller->SetFrameSides(SideBit(sdTop));
    controller->SetFrameHotTrack(true);
    EXPECT_TRUE(edit->FrameHotTrack());
    EXPECT_TRUE(edit->FrameVisible());
    EXPECT_EQ(edit->FrameSides(), sdAllSides);

    // A parent-coloured controller gives ParentColor and leaves Color alone.
    TEdit* colourTaker = plain;
    colourTaker->SetColor(kNormal);
    controller->SetParentColor(true);
    EXPECT_TRUE(colourTaker->ParentColor());
    colourTaker->SetColor(kNormal);
    controller->BeginUpdate();
    controller->EndUpdate();
    EXPECT_TRUE(colourTaker->ParentColor());
    EXPECT_EQ(colourTaker->Color(), kNormal);
    // Turned off again, the colour follows.
    controller->SetParentColor(false);
    EXPECT_EQ(colourTaker->Color(), clYellow);
}

TEST(FrameControllerTest, RegistersOnceAndBatchesUpdatesIntoOnePush) {
    TComponent owner(nullptr);
    auto* controller = new TLxFrameController(&owner);
    auto* custom = new CustomFramed(&owner);
    auto* edit = new TLxEdit(&owner);
    controller->RegisterControl(custom);
    controller->RegisterControl(custom);
    EXPECT_EQ(controller->Controls().size(), 1u);
    EXPECT_EQ(custom->calls, 1);
    edit->SetFrameController(controller);
    edit->SetFrameController(controller);
    EXPECT_EQ(controller->Controls().size(), 2u);

    controller->BeginUpdate();
    controller->SetFrameColor(clRed);
    controller->SetFrameStyle(fsBump);
    controller->SetDisabledColor(kDisabled);
    EXPECT_EQ(custom->calls, 1);
    EXPECT_EQ(edit->FrameColor(), clBtnShadow);
    EXPECT_EQ(edit->FrameStyle(), fsFlat);
    controller->EndUpdate();
    EXPECT_EQ(custom->calls, 2);
    EXPECT_EQ(edit->FrameColor(), clRed);
    EXPECT_EQ(edit->FrameStyle(), fsBump);
    EXPECT_EQ(edit->DisabledColor(), kDisabled);
    // An unchanged value pushes nothing.
    controller->SetFrameColor(clRed);
    EXPECT_EQ(custom->calls, 2);

    // Assign is one complete push.
    TLxFrameController other(nullptr);
    other.SetFrameStyle(fsRaised);
    other.SetFocusColor(kFocus);
    other.SetFrameColor(clBlue);
    controller->Assign(&other);
    EXPECT_EQ(custom->calls, 3);
    EXPECT_EQ(edit->FrameStyle(), fsRaised);
    EXPECT_EQ(edit->FocusColor(), kFocus);

    // Either side may go first.
    delete edit;
    EXPECT_EQ(controller->Controls().size(), 1u);
    auto* late = new TLxEdit(&owner);
    late->SetFrameController(controller);
    delete controller;
    EXPECT_EQ(late->FrameController(), nullptr);
}

TEST(FrameControllerTest, ControlledSettingsAreNotStored) {
    TComponent owner(nullptr);
    auto* controller = new TLxFrameController(&owner);
    auto* edit = new TLxEdit(&owner);
    edit->SetFrameColor(clRed);
    edit->SetFocusColor(kFocus);
    auto stored = [&](const char* name) { return IsStoredProp(*edit, *GetPropInfo(*edit, name)); };
    EXPECT_TRUE(stored("FrameColor"));
    EXPECT_TRUE(stored("FocusColor"));
    EXPECT_TRUE(stored("Color"));
    edit->SetFrameControllerNotifications(fcnAll & ~NotificationBit(fcpFocusColor));
    edit->SetFrameController(controller);
    EXPECT_FALSE(stored("FrameColor"));
    EXPECT_FALSE(stored("Color"));
    EXPECT_TRUE(stored("FocusColor")) << "its bit is off";
    // A focus colour equal to the colour is not kept either.
    edit->SetFrameController(nullptr);
    edit->SetFocusColor(edit->Color());
    EXPECT_FALSE(stored("FocusColor"));
    edit->SetEnabled(false);
    EXPECT_FALSE(stored("Color")) << "a disabled edit shows DisabledColor";
}

TEST(LxEditTest, ColourFollowsTheState) {
    struct Case {
        bool enabled, focused, readOnly, readOnlyColorOnFocus;
        TColor expected;
    };
    const Case cases[] = {
        {true, false, false, false, kNormal}, {false, false, false, false, kDisabled},
        {false, true, true, true, kDisabled}, {true, false, true, false, kReadOnly},
        {true, true, false, false, kFocus},   {true, true, true, false, kFocus},
        {true, true, true, true, kReadOnly},  {true, false, true, true, kReadOnly},
    };
    FormWithEdits f(2);
    TLxEdit* edit = f.edits[0];
    edit->SetColor(kNormal);
    edit->SetFocusColor(kFocus);
    edit->SetDisabledColor(kDisabled);
    edit->SetReadOnlyColor(kReadOnly);
    for (const Case& c : cases) {
        f.edits[1]->SetFocus();
        edit->SetReadOnly(c.readOnly);
        edit->SetReadOnlyColorOnFocus(c.readOnlyColorOnFocus);
        edit->SetEnabled(true);
        if (c.focused) edit->SetFocus();
        edit->SetEnabled(c.enabled);
        EXPECT_EQ(edit->Color(), c.expected)
            << c.enabled << c.focused << c.readOnly << c.readOnlyColorOnFocus;
    }
    // Back to the plain state, the remembered colour returns.
    edit->SetEnabled(true);
    edit->SetReadOnly(false);
    f.edits[1]->SetFocus();
    EXPECT_EQ(edit->Color(), kNormal);
    EXPECT_EQ(edit->NormalColor(), kNormal);
}

TEST(LxEditTest, ColourDragsTheFocusColourThatEqualledIt) {
    FormWithEdits f(2);
    TLxEdit* edit = f.edits[0];
    edit->SetColor(clYellow);
    EXPECT_EQ(edit->FocusColor(), clYellow);
    edit->SetFocus();
    EXPECT_EQ(edit->Color(), clYellow);
    // A focus colour of its own stays.
    TLxEdit* second = f.edits[1];
    second->SetFocusColor(kFocus);
    second->SetColor(clYellow);
    EXPECT_EQ(second->FocusColor(), kFocus);
    second->SetFocus();
    EXPECT_EQ(second->Color(), kFocus);
    EXPECT_EQ(edit->Color(), clYellow);
}

TEST(LxEditTest, HotTrackingFrameIsOnePixelIdleAndTwoWhenFocusedOrHovered) {
    FormWithEdits f(2);
    TLxEdit* edit = f.edits[0];
    edit->SetFrameColor(clBlue);
    edit->SetFrameHotColor(clRed);
    edit->SetFrameHotTrack(true);
    ASSERT_TRUE(edit->FrameVisible());
    // Left edge, top edge, and the pixel just inside the outer ring on each.
    auto frame = [&] {
        const TRasterImage img = edit->GrabImage();
        EXPECT_EQ(img.Width, 120);
        return std::vector<TColor>{pixel(img, 0, 12), pixel(img, 1, 12), pixel(img, 60, 0),
                                   pixel(img, 60, 1)};
    };
    const TColor white = ColorToRGB(clWindow);
    const std::vector<TColor> idle{clBlue, white, clBlue, white};
    const std::vector<TColor> hot{clRed, clRed, clRed, clRed};
    EXPECT_EQ(frame(), idle);
    edit->SetFocus();
    EXPECT_TRUE(edit->InControl());
    EXPECT_EQ(frame(), hot);
    f.edits[1]->SetFocus();
    EXPECT_EQ(frame(), idle);
    MouseEnterControl(*edit);
    EXPECT_TRUE(edit->OverControl());
    EXPECT_EQ(frame(), hot);
    MouseLeaveControl(*edit);
    EXPECT_EQ(frame(), idle);
    // The client area is the edit's own, inside the two-pixel border.
    const TRasterImage img = edit->GrabImage();
    EXPECT_EQ(pixel(img, 2, 12), white);
    EXPECT_EQ(edit->ClientWidth(), 116);

    // Without hot tracking the frame stays one pixel under the mouse.
    edit->SetFrameHotTrack(false);
    MouseEnterControl(*edit);
    EXPECT_EQ(frame(), idle);
    MouseLeaveControl(*edit);
}

TEST(LxEditTest, ThemedFramingLeavesTheBorderToThePlatform) {
    FormWithEdits f(1);
    TLxEdit* edit = f.edits[0];
    edit->SetFrameColor(clBlue);
    edit->SetFrameVisible(true);
    TSystemProfile themed;
    themed.VisualStylesOn = true;
    const TScopedSystemProfile scope(themed);
    EXPECT_TRUE(edit->UseThemedFrame());
    TRasterImage img = edit->GrabImage();
    EXPECT_EQ(pixel(img, 0, 12), ColorToRGB(clBtnShadow)) << "the platform's sunken edge";
    EXPECT_EQ(pixel(img, 1, 12), ColorToRGB(cl3DDkShadow));
    edit->SetFramingPreference(fpCustomFraming);
    img = edit->GrabImage();
    EXPECT_EQ(pixel(img, 0, 12), clBlue);
    EXPECT_EQ(pixel(img, 1, 12), ColorToRGB(clWindow));
}

TEST(LxEditTest, TabOnEnterMovesTheFocusAndInsertsNothing) {
    FormWithEdits f(2);
    TLxEdit* edit = f.edits[0];
    edit->SetText("abc");
    edit->SetFocus();
    PressKey(*edit, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_TRUE(edit->Focused()) << "Enter alone is the edit's";

    edit->SetTabOnEnter(true);
    std::vector<std::uint16_t> keys;
    edit->OnKeyDown = [&](TObject*, std::uint16_t& key, TShiftState) { keys.push_back(key); };
    PressKey(*edit, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_TRUE(f.edits[1]->Focused());
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_RETURN, VK_TAB}));
}

TEST(LxEditTest, TextHintShowsOverAnEmptyEdit) {
    FormWithEdits f(2);
    TLxEdit* edit = f.edits[0];
    // Grey ink inside the border (whose shadow is the same grey); the caret is black.
    auto greyPixels = [&] {
        const TRasterImage img = edit->GrabImage();
        int n = 0;
        for (int y = 2; y < img.Height - 2; ++y)
            for (int x = 2; x < img.Width - 2; ++x) {
                const TColor c = pixel(img, x, y);
                const int r = GetRValue(c);
                if (r == GetGValue(c) && r == GetBValue(c) && r > 60 && r < 200) ++n;
            }
        return n;
    };
    EXPECT_EQ(greyPixels(), 0);
    edit->SetTextHint("Name");
    EXPECT_GT(greyPixels(), 10);
    edit->SetFocus();
    EXPECT_EQ(greyPixels(), 0) << "hidden while focused";
    edit->SetTextHintVisibleOnFocus(true);
    EXPECT_GT(greyPixels(), 10);
    // Never over text.
    f.blur->SetFocus();
    edit->SetText("Li");
    const TRasterImage withHint = edit->GrabImage();
    edit->SetTextHint("");
    EXPECT_EQ(edit->GrabImage().Pixels, withHint.Pixels);
}

TEST(LxEditTest, ObsoleteFramePropertiesAreReadButNeverWritten) {
    for (bool controller : {false, true}) {
        TComponent owner(nullptr);
        TComponent* target = controller ? static_cast<TComponent*>(new TLxFrameController(&owner))
                                        : new TLxEdit(&owner);
        ReadObsoleteFrameProperties(*target, true);
        EXPECT_EQ(GetPropText(*target, "FrameHotTrack"), "True");
        EXPECT_EQ(GetPropText(*target, "FrameStyle"), "fsStatus");
        EXPECT_EQ(GetPropText(*target, "FrameHotStyle"), "fsGroove");

        TMemoryStream out;
        TWriter w(out);
        w.WriteProperties(*target);
        const std::string bytes(reinterpret_cast<const char*>(out.Memory()),
                                static_cast<std::size_t>(out.Size()));
        EXPECT_EQ(bytes.find("FrameFlat"), std::string::npos);
        EXPECT_NE(bytes.find("FrameHotTrack"), std::string::npos);
    }
}
