// The frame, picture and OLE editors: the frame lines an action reaches, widths typed either
// way, the picture's status and clipboard, a file that is no picture, and the OLE object kept
// byte for byte while inserting and activating say why they cannot be done.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/editors/frame_editor.h"
#include "designer/editors/ole_editor.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/report_data_form.h"
#include "designer/editors/tab_order_editor.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/surface/designer_controls.h"
#include "objects/ole_view.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "testing/temp_dir.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"
#include "platform/ole/ole_container.h"
#include "platform/ui/application.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/containers.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/tool_bar.h"
#include "designer/tests/designer_test_support.h"
#include "platform/ui/menus.h"
#include "report/band.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/report.h"
#include "report/tests/stub_designer.h"
#include "report/resources.h"
#include "report/view.h"

namespace {

constexpr TColor kRed = 0x0000FF;

class ObjectDialogs : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterDesignerModule();
        StartModules();
    }
};

TEST_F(ObjectDialogs, EachDialogAsksForItsHelpOnF1) {
    // No help file is installed here: each request ends in the box that says so.
    TpgwFrameEditorForm frame(nullptr);
    TpgwPictureEditorForm picture(nullptr);
    TpgwOleEditorForm ole(nullptr);
    TpgwReportDataForm data(nullptr);
    TpgwTabOrderEditorForm order(nullptr);
    const std::pair<TForm*, TWinControl*> dialogs[] = {{&frame, frame.FrameLineCB},
                                                       {&picture, picture.Box},
                                                       {&ole, ole.InsertB},
                                                       {&data, data.DatasetsLB},
                                                       {&order, order.ControlsLB}};
    std::size_t boxes = 0;
    for (const auto& [form, control] : dialogs) {
        SCOPED_TRACE(form->ClassName());
        form->Show();
        PressKey(*control, VK_F1);
        ASSERT_EQ(reporter->Boxes.size(), ++boxes);
        EXPECT_NE(reporter->Boxes.back().Text.find("help file"), std::string::npos);
    }
}

// Where the system reads right to left each dialog comes mirrored: a button right of the
// middle stands left of it. Escape leaves each with Cancel, the OLE dialog too, whose only
// button gives OK.
TEST_F(ObjectDialogs, EachDialogLeavesOnEscapeAndMirrorsForRightToLeftReading) {
    ForBothReadingDirections([](bool rightToLeft) {
        TpgwFrameEditorForm frame(nullptr);
        TpgwOleEditorForm ole(nullptr);
        TpgwReportDataForm data(nullptr);
        TpgwTabOrderEditorForm order(nullptr);
        struct Case {
            TForm* form;
            TControl* right; // right of the middle, read left to right
            TWinControl* focused;
        } cases[] = {{&frame, frame.CancelB, frame.FrameLineCB},
                     {&ole, ole.InsertB, ole.InsertB},
                     {&data, data.CancelB, data.DatasetsLB},
                     {&order, order.CancelB, order.ControlsLB}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.form->ClassName());
            c.form->Show();
            EXPECT_EQ(c.right->Left() + c.right->Width() / 2 < c.form->ClientWidth() / 2,
                      rightToLeft);
            FocusControl(*c.focused);
            PressKey(*c.focused, VK_ESCAPE);
            EXPECT_EQ(c.form->ModalResult(), mrCancel);
            c.form->Hide();
        }
    });
}

// ---- frame editor --------------------------------------------------------------------------

struct LineLook {
    TColor color;
    double width;
    TpgwFrameStyle style;
};

std::vector<LineLook> Lines(const TpgwFrame& f) {
    std::vector<LineLook> out;
    for (TpgwFrameLine* l : {f.LeftLine(), f.RightLine(), f.TopLine(), f.BottomLine()})
        out.push_back({l->Color(), l->Width(), l->Style()});
    return out;
}

TEST_F(ObjectDialogs, TheLineChoiceDecidesWhichFrameLinesAnActionReaches) {
    const LineLook plain{clBlack, 1, fsSolid};
    struct Case {
        const char* what;
        int choice;
        std::function<void(TpgwFrameEditorForm&)> act;
        std::vector<LineLook> expected; // left, right, top, bottom
    };
    const Case cases[] = {
        {"all lines and a colour",
         TpgwFrameEditorForm::lcAll,
         [](TpgwFrameEditorForm& f) { f.Chosen(TpgwFrameEditorForm::kTagLineColor, kRed); },
         {{kRed, 1, fsSolid}, {kRed, 1, fsSolid}, {kRed, 1, fsSolid}, {kRed, 1, fsSolid}}},
        {"right and a width",
         TpgwFrameEditorForm::lcRight,
         [](TpgwFrameEditorForm& f) {
             f.FrameWidthCB->SetText("2");
             f.DoAction(9);
         },
         {plain, {clBlack, 2, fsSolid}, plain, plain}},
        {"top and a style",
         TpgwFrameEditorForm::lcTop,
         [](TpgwFrameEditorForm& f) { f.Chosen(TpgwFrameEditorForm::kTagLineStyle, 2); },
         {plain, plain, {clBlack, 1, fsDot}, plain}},
        {"all lines and a width",
         TpgwFrameEditorForm::lcAll,
         [](TpgwFrameEditorForm& f) {
             f.FrameWidthCB->SetText("3");
             f.DoAction(9);
         },
         {{clBlack, 3, fsSolid},
          {clBlack, 3, fsSolid},
          {clBlack, 3, fsSolid},
          {clBlack, 3, fsSolid}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpgwFrameEditorForm form(nullptr);
        form.Show();
        form.FrameLineCB->SetItemIndex(c.choice);
        form.RefreshControls();
        c.act(form);
        const std::vector<LineLook> got = Lines(*form.Frame());
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].color, c.expected[i].color) << "line " << i;
            EXPECT_EQ(got[i].width, c.expected[i].width) << "line " << i;
            EXPECT_EQ(got[i].style, c.expected[i].style) << "line " << i;
        }
    }
}

TEST_F(ObjectDialogs, WidthsReadWithEitherSeparatorAndOtherTextChangesNothing) {
    TpgwFrameEditorForm form(nullptr);
    form.Show();
    EXPECT_EQ(form.FrameLineCB->ItemIndex(), TpgwFrameEditorForm::lcLeft);
    const struct {
        const char* typed;
        double line;
        double shadow;
    } cases[] = {{"1,5", 1.5, 1.5}, {"1.5", 1.5, 1.5}, {" 2 , 5 ", 2.5, 2.5}, {"0,1", 0.1, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form.FrameWidthCB->SetText(c.typed);
        form.DoAction(9);
        form.ShadowWidthCB->SetText(c.typed);
        form.DoAction(12);
        EXPECT_DOUBLE_EQ(form.Frame()->LeftLine()->Width(), c.line);
        EXPECT_DOUBLE_EQ(form.Frame()->ShadowWidth(), c.shadow);
    }
    EXPECT_TRUE(reporter->Boxes.empty());
    form.FrameWidthCB->SetText("x");
    form.DoAction(9);
    EXPECT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(form.Frame()->LeftLine()->Width(), 0.1);
}

// A width typed and left in its box applies when the dialog closes with OK; Cancel neither
// applies it nor complains about it.
TEST_F(ObjectDialogs, AWidthLeftInItsBoxCountsOnOkAndIsIgnoredOnCancel) {
    const struct {
        const char* typed;
        TModalResult result;
        double width;
        std::size_t boxes;
    } cases[] = {{"2", mrOk, 2, 0}, {"2", mrCancel, 1, 0}, {"x", mrCancel, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.result == mrOk ? " OK" : " Cancel"));
        reporter->Boxes.clear();
        TpgwFrame frame;
        AnswerModal<TpgwFrameEditorForm>(
            [&c](TpgwFrameEditorForm& f) {
                f.FrameWidthCB->SetFocus();
                f.FrameWidthCB->SetText(c.typed);
            },
            c.result);
        EXPECT_EQ(EditFrame(frame), c.result == mrOk);
        EXPECT_DOUBLE_EQ(frame.LeftLine()->Width(), c.width);
        EXPECT_EQ(reporter->Boxes.size(), c.boxes);
    }
}

TEST_F(ObjectDialogs, SideButtonsSetTheFrameBitsAndFollowIt) {
    TpgwFrameEditorForm form(nullptr);
    form.Frame()->SetTyp(FrameSide(ftLeft));
    form.Frame()->SetDropShadow(true);
    form.Show();
    EXPECT_TRUE(form.FrameLeftB->Down());
    EXPECT_FALSE(form.FrameTopB->Down());
    EXPECT_TRUE(form.ShadowB->Down());
    form.FrameTopB->Click();
    EXPECT_EQ(form.Frame()->Typ(), FrameSide(ftLeft) | FrameSide(ftTop));
    form.FrameLeftB->Click();
    EXPECT_EQ(form.Frame()->Typ(), FrameSide(ftTop));
    form.FrameAllB->Click();
    EXPECT_EQ(form.Frame()->Typ(), 15);
    EXPECT_TRUE(form.FrameBottomB->Down());
    EXPECT_TRUE(form.FrameRightB->Down());
    form.FrameNoB->Click();
    EXPECT_EQ(form.Frame()->Typ(), 0);
    EXPECT_FALSE(form.FrameTopB->Down());
    form.ShadowB->Click();
    EXPECT_FALSE(form.Frame()->DropShadow());
    form.Chosen(TpgwFrameEditorForm::kTagShadowColor, kRed);
    EXPECT_EQ(form.Frame()->ShadowColor(), kRed);
}

// The pickers open under their own buttons and call back into the edited frame; closing the
// dialog with a picker still open must not leave the picker calling into a freed dialog.
TEST_F(ObjectDialogs, PickersOpenUnderTheirButtonsAndReachTheEditedLine) {
    auto form = std::make_unique<TpgwFrameEditorForm>(nullptr);
    form->Show();
    form->FrameLineCB->SetItemIndex(TpgwFrameEditorForm::lcRight);
    const auto openedBy = [&](TToolButton* button) -> TpgwCustomSelector* {
        TpgwCustomSelector* last = nullptr;
        for (int i = 0; i < button->ToolBar()->ComponentCount(); ++i)
            if (auto* s = dynamic_cast<TpgwCustomSelector*>(button->ToolBar()->Components(i)))
                last = s;
        return last;
    };
    for (TToolButton* button : {form->FrameColorB, form->FrameStyleB, form->ShadowColorB}) {
        SCOPED_TRACE(button->Name());
        button->Click();
        TpgwCustomSelector* selector = openedBy(button);
        ASSERT_NE(selector, nullptr);
        ASSERT_NE(selector->Parent(), nullptr);
        const TRect r = button->BoundsRect();
        const TPoint under = button->ToolBar()->ClientToScreen({r.Left, r.Bottom + 2});
        EXPECT_EQ(selector->Parent()->Left(), under.X);
        EXPECT_EQ(selector->Parent()->Top(), under.Y);
        if (auto* colors = dynamic_cast<TpgwColorSelector*>(selector))
            colors->SetSelectedColor(kRed);
        if (auto* lines = dynamic_cast<TpgwLineSelector*>(selector))
            lines->SetSelectedStyle(fsDouble);
        selector->OnSelected(selector);
        Application()->ProcessMessages();
    }
    EXPECT_EQ(form->Frame()->RightLine()->Color(), kRed);
    EXPECT_EQ(form->Frame()->RightLine()->Style(), fsDouble);
    EXPECT_EQ(form->Frame()->LeftLine()->Color(), clBlack);
    EXPECT_EQ(form->Frame()->ShadowColor(), kRed);

    form->FrameColorB->Click();
    form.reset();
    Application()->ProcessMessages();
}

TEST_F(ObjectDialogs, FrameEditorShowsEveryControlWholeAndApart) {
    // Tool bars left docked at the top covered the labels and the line chooser.
    TpgwFrameEditorForm dialog(nullptr);
    dialog.Show();
    const TRect client = dialog.ClientRect();
    std::vector<TControl*> shown;
    for (int i = 0; i < dialog.ControlCount(); ++i)
        if (dialog.Controls(i)->Visible()) shown.push_back(dialog.Controls(i));
    ASSERT_GE(shown.size(), 9u);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const TRect a = shown[i]->BoundsRect();
        SCOPED_TRACE(shown[i]->Name() + " " + shown[i]->ClassName());
        EXPECT_TRUE(a.Left >= client.Left && a.Top >= client.Top && a.Right <= client.Right &&
                    a.Bottom <= client.Bottom);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const TRect b = shown[j]->BoundsRect();
            EXPECT_FALSE(a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom &&
                         b.Top < a.Bottom)
                << "overlaps " << shown[j]->Name() << " " << shown[j]->ClassName();
        }
    }
}

TEST_F(ObjectDialogs, TheFrameComesBackOnlyOnOk) {
    TpgwFrame frame;
    frame.SetTyp(FrameSide(ftBottom));
    const auto addTop = [](TpgwFrameEditorForm& f) {
        EXPECT_EQ(f.Caption(), GetResources().GetTextById(5200));
        EXPECT_EQ(f.Frame()->Typ(), FrameSide(ftBottom));
        f.FrameTopB->Click();
    };
    AnswerModal<TpgwFrameEditorForm>(addTop, mrCancel);
    EXPECT_FALSE(EditFrame(frame));
    EXPECT_EQ(frame.Typ(), FrameSide(ftBottom));
    AnswerModal<TpgwFrameEditorForm>(addTop, mrOk);
    EXPECT_TRUE(EditFrame(frame));
    EXPECT_EQ(frame.Typ(), FrameSide(ftBottom) | FrameSide(ftTop));
}

// ---- picture editor ------------------------------------------------------------------------

TEST_F(ObjectDialogs, PictureEditorClosesOnEscapeAndOnItsButtons) {
    for (const TModalResult result : {mrCancel, mrOk}) {
        TpgwPictureEditorForm form(nullptr);
        form.Show();
        (result == mrOk ? form.OkB : form.CancelB)->Click();
        EXPECT_EQ(form.ModalResult(), result);
    }
    TpgwPictureEditorForm form(nullptr);
    form.Show();
    FocusControl(*form.Box);
    PressKey(*form.Box, VK_ESCAPE);
    EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST_F(ObjectDialogs, PictureStatusClipboardAndClear) {
    TpgwPictureEditorForm form(nullptr);
    form.Show();
    TStatusPanel* status = form.StatusBar->Panels()->Items(0);
    EXPECT_EQ(status->Text(), GetResources().GetText("piEmpty"));

    // Smaller than the image area: centred at its size; larger: stretched.
    form.Picture().SetGraphic(TBitmap(20, 10).Clone());
    form.UpdateImage();
    EXPECT_EQ(status->Text(), "20 x 10");
    EXPECT_FALSE(form.Image->Stretch());
    EXPECT_TRUE(form.Image->Center());
    form.CopyBClick(nullptr);
    form.Picture().SetGraphic(TBitmap(2000, 10).Clone());
    form.UpdateImage();
    EXPECT_EQ(status->Text(), "2000 x 10");
    EXPECT_TRUE(form.Image->Stretch());

    form.PasteBClick(nullptr);
    EXPECT_EQ(form.Picture().Width(), 20);
    EXPECT_EQ(status->Text(), "20 x 10");

    // Text on the clipboard is no picture: said, and the picture stays.
    Clipboard().SetAsText("not a picture");
    form.PasteBClick(nullptr);
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_EQ(reporter->Boxes[0].Text, "Invalid image format");
    EXPECT_EQ(form.Picture().Width(), 20);

    form.ClearBClick(nullptr);
    EXPECT_TRUE(form.Picture().Empty());
    EXPECT_EQ(status->Text(), GetResources().GetText("piEmpty"));
}

TEST_F(ObjectDialogs, LoadingAFileThatIsNoPictureSaysSoAndKeepsThePicture) {
    TempDir dir;
    const std::string bad = dir / "notes.png";
    TempDir::WriteAll(bad, "plain text, whatever the name says");
    TBitmap bitmap(8, 6);
    const std::string good = dir / "small.bmp";
    {
        TPicture p;
        p.SetGraphic(bitmap.Clone());
        p.SaveToFile(good);
    }
    TpgwPictureEditorForm form(nullptr);
    form.Show();
    // The file dialog offers the pictures the platform reads, then all files.
    TRecordingReporter::DialogAnswer answer;
    answer.Confirmed = true;
    answer.FileName = good;
    reporter->QueueDialogAnswer(answer);
    form.LoadBClick(nullptr);
    ASSERT_EQ(reporter->Dialogs.size(), 1u);
    EXPECT_EQ(reporter->Dialogs[0].Filter,
              GetResources().GetText("ftPictures") +
                  " (*.bmp *.jpg *.png *.ico *.wmf *.emf)|*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|" +
                  GetResources().GetText("ftAllFiles") + "|*.*");
    EXPECT_EQ(form.Picture().Width(), 8);

    EXPECT_FALSE(form.LoadFile(bad));
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_FALSE(reporter->Boxes[0].Text.empty());
    EXPECT_EQ(form.Picture().Width(), 8);
    EXPECT_EQ(form.Picture().Height(), 6);
}

// ---- OLE editor ----------------------------------------------------------------------------

namespace {

void LoadStoredObject(TpgwOLEView& view) {
    const std::vector<std::uint8_t> stored =
        ReadFileByteVector(std::string(LUMETRA_SOURCE_DIR) + "/platform/ole/tests/testdata/dib.ole");
    TMemoryStream s;
    s.WriteBuffer(stored.data(), static_cast<std::int64_t>(stored.size()));
    s.SetPosition(0);
    view.OleContainer().LoadFromStream(s);
}

} // namespace

TEST_F(ObjectDialogs, OleViewsOpenTheirDialogAndTakeStretchedTogether) {
    TpgwReport report(nullptr);
    TStubDesigner designer(&report);
    auto* page = Named<TpgwReportPage>(&report, "Page1");
    auto* band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 200);
    // empty, protected, holding an object
    TpgwOLEView* views[3];
    for (int i = 0; i < 3; ++i)
        views[i] = Named<TpgwOLEView>(band, "OLE" + std::to_string(i + 1), 120.0 * i, 0, 100, 50);
    views[1]->SetRestrictions(1u << rfDontModify);
    LoadStoredObject(*views[2]);
    designer.SelectedObjects() = {views[0], views[1], views[2]};

    TPopupMenu menu(nullptr);
    std::unique_ptr<TpgwComponentEditor> editor =
        GetComponentEditors().GetComponentEditor(views[0], &designer, &menu);
    ASSERT_NE(dynamic_cast<TpgwOLEEditor*>(editor.get()), nullptr);
    EXPECT_TRUE(editor->HasEditor());
    editor->GetMenuItems();
    ASSERT_GT(menu.Items()->Count(), 1);
    EXPECT_EQ(menu.Items()->Items(0)->Tag(), 1);
    EXPECT_EQ(menu.Items()->Items(0)->Caption(), Res("olStretched"));
    EXPECT_FALSE(menu.Items()->Items(0)->Checked());
    EXPECT_EQ(menu.Items()->Items(1)->Tag(), 50) << "the view commands follow";

    struct Step {
        bool checked;
        bool boxShown; // the view holding an object cannot be resized here
    };
    for (const Step step : {Step{true, false}, Step{false, true}, Step{true, false}}) {
        SCOPED_TRACE(step.checked);
        reporter->Boxes.clear();
        EXPECT_TRUE(editor->Execute(1, step.checked));
        EXPECT_EQ(views[0]->Stretched(), step.checked);
        EXPECT_FALSE(views[1]->Stretched()) << "protected";
        EXPECT_EQ(views[2]->Stretched(), step.checked);
        EXPECT_EQ(reporter->Boxes.size(), step.boxShown ? 1u : 0u);
    }
    TPopupMenu again(nullptr);
    GetComponentEditors().GetComponentEditor(views[0], &designer, &again)->GetMenuItems();
    EXPECT_TRUE(again.Items()->Items(0)->Checked());

    designer.SelectedObjects() = {views[1]};
    EXPECT_FALSE(editor->Execute(1, false)) << "only a protected view selected";
    EXPECT_FALSE(views[1]->Stretched());

    const std::vector<std::uint8_t> document = views[2]->OleContainer().Document();
    AnswerModal<TpgwOleEditorForm>(
        [](TpgwOleEditorForm& f) { EXPECT_TRUE(f.OleContainer().HasPresentation()); }, mrOk);
    EXPECT_TRUE(GetComponentEditors().GetComponentEditor(views[2], &designer, &menu)->Edit());
    EXPECT_EQ(views[2]->OleContainer().Document(), document);
    designer.SelectedObjects().clear();
}

TEST_F(ObjectDialogs, TheOleObjectIsShownAndKeptWhileInsertAndEditSayWhyNot) {
    const std::vector<std::uint8_t> stored =
        ReadFileByteVector(std::string(LUMETRA_SOURCE_DIR) + "/platform/ole/tests/testdata/dib.ole");
    TpgwOLEView view(nullptr);
    {
        TMemoryStream s;
        s.WriteBuffer(stored.data(), static_cast<std::int64_t>(stored.size()));
        s.SetPosition(0);
        view.OleContainer().LoadFromStream(s);
    }
    const std::vector<std::uint8_t> document = view.OleContainer().Document();
    ASSERT_FALSE(document.empty());

    AnswerModal<TpgwOleEditorForm>(
        [](TpgwOleEditorForm& f) {
            EXPECT_TRUE(f.OleContainer().HasPresentation());
            f.InsertB->Click();
            f.EditB->Click();
        },
        mrOk);
    EXPECT_TRUE(EditOleView(view));
    ASSERT_EQ(reporter->Boxes.size(), 2u);
    for (const auto& box : reporter->Boxes)
        EXPECT_EQ(box.Text, "此系统上无法插入或激活 OLE 对象。");
    EXPECT_EQ(view.OleContainer().Document(), document);
    AnswerModal<TpgwOleEditorForm>([](TpgwOleEditorForm&) {}, mrCancel);
    EXPECT_FALSE(EditOleView(view));
    EXPECT_EQ(view.OleContainer().Document(), document);
}

} // namespace
