// The designer window's formatting toolbars, sample format and alignment palette on a real
// report, offscreen: each command's effect, restrictions, bad texts, and undo and redo of each.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/object_inspector_model.h"
#include "designer/surface/designer_controls.h"
#include "designer/surface/report_workspace.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/dmp_class.h"
#include "report/line_view.h"
#include "report/memo_view.h"
#include "report/module_startup.h"
#include "report/page.h"
#include "report/report.h"
#include "report/styles.h"

namespace {

class DesignerFormat : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ResetTerminated();
        RegisterDesignerModule();
        StartModules();
        auto recording = std::make_unique<TRecordingReporter>();
        recorder = recording.get();
        scope = std::make_unique<TScopedReporter>(std::move(recording));

        Named<TpgwDataPage>(&report, "Data", 0, 0, 0, 0);
        page = Named<TpgwReportPage>(&report, "Page1", 0, 0, 0, 0);
        header = Named<TpgwPageHeader>(page, "PageHeader1", 0, 20, 700, 40);
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 40);
        ref = Named<TpgwMemoView>(band, "Ref", 10, 5, 120, 18);
        memo = Named<TpgwMemoView>(band, "Memo1", 200, 5, 60, 30);
        line = Named<TpgwLineView>(band, "Line1", 300, 10, 100, 0);
        TpgwStyleItem* style = report.Styles()->Add();
        style->SetName("Heading");
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        form->RebuildPageTabs(1);
    }
    void TearDown() override {
        report.SetDesigner(nullptr);
        delete form;
        Application()->ProcessMessages();
        scope.reset();
    }

public:
    void Select(const TpgwObjectList& objects) {
        form->SetSelection(objects);
        form->PropagateSelection(form);
    }
    int Depth() const { return form->UndoBuffer().UndoDepth(); }
    // Enter in a toolbar box: what typing a value and confirming it does.
    void Enter(TComboBox* box, const std::string& text) {
        box->SetText(text);
        std::uint16_t key = VK_RETURN;
        box->OnKeyDown(box, key, 0);
    }

    TpgwReport report{nullptr};
    TpgwDesignerForm* form = nullptr;
    TRecordingReporter* recorder = nullptr;
    std::unique_ptr<TScopedReporter> scope;
    TpgwReportPage* page = nullptr;
    TpgwBand *header = nullptr, *band = nullptr;
    TpgwMemoView *ref = nullptr, *memo = nullptr;
    TpgwLineView* line = nullptr;
};

// ---- formatting toolbars -----------------------------------------------------------------------

TEST_F(DesignerFormat, BoldOnAMemoAndALineSetsBothAndDetachesTheMemoFromItsStyle) {
    memo->SetStyle("Heading");
    Select({memo, line});
    const int depth = Depth();
    form->BoldB->Click();
    EXPECT_TRUE(memo->Font()->Style().Contains(fsBold));
    EXPECT_TRUE(line->Font()->Style().Contains(fsBold));
    EXPECT_EQ(memo->Style(), "");
    EXPECT_EQ(form->StyleCB->ItemIndex(), 0);
    EXPECT_EQ(Depth(), depth + 1);

    form->BoldB->Click(); // up again: removed
    EXPECT_FALSE(memo->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(line->Font()->Style().Contains(fsBold));
}

TEST_F(DesignerFormat, StyleByNameThenAFontCommandLeavesNoStyle) {
    form->FillStyleList();
    ASSERT_EQ(form->StyleCB->Items().Count(), 2);
    EXPECT_EQ(form->StyleCB->Items().Strings(0), Res("dsNoStyle"));
    Select({memo});
    form->StyleCB->SetItemIndex(1);
    form->ToolButtonClick(form->StyleCB);
    EXPECT_EQ(memo->Style(), "Heading");
    Enter(form->FontNameCB, "Serif");
    EXPECT_EQ(memo->Font()->Name(), "Serif");
    EXPECT_EQ(memo->Style(), "");
}

TEST_F(DesignerFormat, NewMemosTakeTheFormatOfTheMemoFormattedLast) {
    Select({memo});
    form->ItalicB->Click();
    form->TextAlignCenterB->Click();
    form->TextAlignBottomB->Click();
    form->FrameAllB->Click();
    Enter(form->FontSizeCB, "14");

    TpgwMemoView fresh(nullptr);
    form->ApplySampleFormat(fresh);
    EXPECT_TRUE(fresh.Font()->Style().Contains(fsItalic));
    EXPECT_EQ(fresh.Font()->Size(), 14);
    EXPECT_EQ(fresh.HAlign(), haCenter);
    EXPECT_EQ(fresh.VAlign(), vaBottom);
    EXPECT_EQ(fresh.Frame()->Typ(), ftAll);
    // The groups are down one button at a time.
    EXPECT_FALSE(form->TextAlignLeftB->Down());
    EXPECT_TRUE(form->TextAlignBottomB->Down());
    EXPECT_TRUE(form->TextAlignCenterB->Down());

    // A memo drawn with the palette's tool looks the same (its text editor not opened).
    form->SetEditAfterInsert(false);
    form->Workspace->ArmInsertTool(&TpgwMemoView::StaticClass(), 80, 16, 0);
    TpgwInsertInfo& info = form->Workspace->InsertInfo;
    info.Left = 20;
    info.Top = 300;
    info.Width = 90;
    info.Height = 20;
    form->ObjectInserted(static_cast<TObject*>(form->Workspace));
    ASSERT_EQ(form->Selection().size(), 1u);
    auto* drawn = dynamic_cast<TpgwMemoView*>(form->Selection().front());
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, memo);
    EXPECT_TRUE(drawn->Font()->Style().Contains(fsItalic));
    EXPECT_EQ(drawn->Font()->Size(), 14);
    EXPECT_EQ(drawn->HAlign(), haCenter);
    EXPECT_EQ(drawn->VAlign(), vaBottom);
    EXPECT_EQ(drawn->Frame()->Typ(), ftAll);
}

TEST_F(DesignerFormat, BadNumbersChangeAndRecordNothing) {
    struct Case {
        const char* text;
        bool fontBox;
    };
    for (const Case& c : {Case{"7.5", true}, Case{"big", true}, Case{"", true}, Case{"1;5", false},
                          Case{"wide", false}}) {
        SCOPED_TRACE(c.text);
        Select({ref, memo});
        memo->Font()->SetSize(10);
        const std::string before = SavedXML(report);
        const int depth = Depth();
        TComboBox* box = c.fontBox ? form->FontSizeCB : form->FrameWidthCB;
        box->SetText(c.text);
        EXPECT_THROW(form->ToolButtonClick(box), EConvertError);
        EXPECT_EQ(SavedXML(report), before);
        EXPECT_EQ(Depth(), depth);
    }
}

TEST_F(DesignerFormat, FrameWidthReadsCommaOrPointAndIgnoresBlanks) {
    Select({memo, page});
    struct TRestore {
        char saved = FormatSettings().DecimalSeparator;
        ~TRestore() { FormatSettings().DecimalSeparator = saved; }
    } restore;
    // Also where numbers are written with a decimal comma.
    for (char separator : {'.', ','}) {
        FormatSettings().DecimalSeparator = separator;
        for (auto [text, width] : std::vector<std::pair<const char*, double>>{
                 {"0,5", 0.5}, {" 1.5 ", 1.5}, {"1 0", 10}}) {
            Enter(form->FrameWidthCB, text);
            EXPECT_DOUBLE_EQ(memo->Frame()->Width(), width) << text << " " << separator;
            EXPECT_DOUBLE_EQ(page->Frame()->Width(), width) << text << " " << separator;
        }
    }
}

TEST_F(DesignerFormat, RestrictedObjectsAreLeftAloneAndAloneRecordNothing) {
    memo->SetRestrictions(1u << rfDontModify);
    Select({memo});
    const std::string before = SavedXML(report);
    const int depth = Depth();
    form->BoldB->Click();
    form->FrameAllB->Click();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(Depth(), depth);

    Select({memo, ref});
    form->FrameAllB->Click();
    EXPECT_EQ(memo->Frame()->Typ(), 0);
    EXPECT_EQ(ref->Frame()->Typ(), ftAll);
    EXPECT_EQ(Depth(), depth + 1);
}

TEST_F(DesignerFormat, FontDialogSetsTheChosenFontAndACancelStillRecordsAChange) {
    Select({memo, ref});
    int depth = Depth();
    form->FontB->Click(); // the recording reporter cancels
    EXPECT_EQ(Depth(), depth + 1);
    EXPECT_EQ(recorder->Dialogs.size(), 1u);

    TFont chosen;
    chosen.Assign(*memo->Font());
    chosen.SetName("Mono");
    chosen.SetSize(20);
    recorder->QueueDialogAnswer({.Confirmed = true, .Font = chosen.Data()});
    depth = Depth();
    form->FontB->Click();
    EXPECT_EQ(Depth(), depth + 1);
    // The face must exist: one that is not installed comes back as the one that stands in.
    for (TpgwMemoView* m : {memo, ref}) {
        EXPECT_EQ(m->Font()->Name(), FontFaceExists("Mono") ? "Mono" : ResolveFontFace("Mono"));
        EXPECT_EQ(m->Font()->Size(), 20);
    }
}

// The text toolbar's font button and the inspector's Font "..." open the dialog on the font as
// it is, and the dialog confirmed without a change leaves every attribute as it was.
TEST_F(DesignerFormat, TheFontDialogOpensOnTheFontAndConfirmedUnchangedChangesNothing) {
    struct EchoReporter : TRecordingReporter {
        bool ExecuteDialog(TDialogRequest& r) override {
            Dialogs.push_back(r);
            return r.Kind == TDialogKind::Font;
        }
    };
    auto owned = std::make_unique<EchoReporter>();
    EchoReporter& echo = *owned;
    const TScopedReporter scoped(std::move(owned));
    TFont font;
    font.SetName("宋体");
    font.SetHeight(-14);
    font.SetStyle({fsItalic, fsUnderline});
    font.SetCharset(134);
    font.SetColor(clRed);
    font.SetPitch(kFontPitchVariable);
    memo->Font()->Assign(font);
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"toolbar", [&] { form->FontB->Click(); }},
        {"inspector", [&] {
             TpgwInspectorModel& model = form->Inspector->Model();
             for (int i = 0; i < model.RowCount(); ++i)
                 if (model.RowEditor(i).GetName() == "Font") model.SelectRow(i);
             ASSERT_EQ(model.RowEditor(model.SelectedRow()).GetName(), "Font");
             model.EditBtnClick();
         }},
    };
    for (const auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        Select({memo});
        echo.Dialogs.clear();
        open();
        ASSERT_EQ(echo.Dialogs.size(), 1u);
        // A face that is not installed is never taken.
        EXPECT_EQ(echo.Dialogs[0].FontOptions & (1u << fdForceFontExist), 1u << fdForceFontExist);
        EXPECT_TRUE(echo.Dialogs[0].Font == font.Data());
        EXPECT_TRUE(memo->Font()->Data() == font.Data());
    }
}

TEST_F(DesignerFormat, SetToGridSnapsHalvesToEvenAndNeverLeavesASizeOfNothing) {
    form->Workspace->GridStepX = 3.77953;
    form->Workspace->GridStepY = 4;
    memo->SetBounds(5.67, 6, 1, 1);
    Select({memo});
    form->SetToGridB->Click();
    EXPECT_DOUBLE_EQ(memo->Left(), 2 * 3.77953); // 1.5 steps: to 2
    EXPECT_DOUBLE_EQ(memo->Top(), 8);            // 1.5 steps: to 2
    EXPECT_DOUBLE_EQ(memo->Width(), 3.77953);
    EXPECT_DOUBLE_EQ(memo->Height(), 4);
}

TEST_F(DesignerFormat, ColourAndLineSelectorsApplyTheirChoiceByTheButtonsTag) {
    Select({memo, line});
    auto findSelector = [&](TComponent* owner) -> TpgwCustomSelector* {
        for (int i = owner->ComponentCount() - 1; i >= 0; --i)
            if (auto* s = dynamic_cast<TpgwCustomSelector*>(owner->Components(i))) return s;
        return nullptr;
    };
    form->FillColorB->Click();
    auto* colors = dynamic_cast<TpgwColorSelector*>(findSelector(form->FrameTB));
    ASSERT_TRUE(colors);
    EXPECT_EQ(colors->Tag(), form->FillColorB->Tag());
    colors->MouseUp(mbLeft, 0, 8 + 18 * 3 + 2, 8 + 18 * 1 + 2); // red
    Application()->ProcessMessages();
    EXPECT_EQ(memo->Color(), RGB(255, 0, 0));
    EXPECT_EQ(line->Color(), RGB(255, 0, 0));
    EXPECT_EQ(form->LastColor(), RGB(255, 0, 0));

    form->FrameStyleB->Click();
    auto* lines = dynamic_cast<TpgwLineSelector*>(findSelector(form->FrameTB));
    ASSERT_TRUE(lines);
    lines->MouseUp(mbLeft, 0, 40, 5 + 16 * 2 + 4); // the third row: dotted
    Application()->ProcessMessages();
    EXPECT_EQ(memo->Frame()->Style(), fsDot);
    EXPECT_EQ(form->LastFrameStyle(), 2);
}

TEST_F(DesignerFormat, DotMatrixItemsToggleTheirBitByTheCheckMark) {
    auto* dm = Named<TpgwDMPMemoView>(band, "DM1", 400, 5, 80, 18);
    form->FillPageObjects();
    Select({dm, memo});
    ASSERT_FALSE(form->BoldMI->Checked());
    form->BoldMI->Click();
    EXPECT_EQ(dm->FontStyle(), DMPStyle(fsxBold));
    EXPECT_TRUE(form->BoldMI->Checked()) << "the states follow at once";
    form->N15cpiMI->Click();
    form->BoldMI->Click();
    EXPECT_EQ(dm->FontStyle(), DMPStyle(fsx15cpi));
    EXPECT_EQ(memo->Font()->Style(), TFontStyles{}) << "not a dot-matrix object";
}

TEST_F(DesignerFormat, RotationAndHighlightReachEveryTextObject) {
    Select({memo, ref, line});
    form->R270MI->Click();
    EXPECT_EQ(memo->Rotation(), 270);
    EXPECT_EQ(ref->Rotation(), 270);

    // The highlight dialog, cancelled: nothing changes.
    Application()->QueueCall([] {
        if (TCustomForm* dialog = ModalForm()) dialog->SetModalResult(mrCancel);
    });
    form->HighlightBClick();
    EXPECT_EQ(ref->Highlight()->Condition(), "");
    form->HighlightEditorHook = [](TpgwHighlight& h) {
        h.SetCondition("Value > 0");
        return true;
    };
    const int depth = Depth();
    form->HighlightB->Click();
    EXPECT_EQ(memo->Highlight()->Condition(), "Value > 0");
    EXPECT_EQ(ref->Highlight()->Condition(), "Value > 0");
    EXPECT_EQ(Depth(), depth + 1);
}

// ---- alignment palette -------------------------------------------------------------------------

TEST_F(DesignerFormat, AlignmentCommandsLineUpRelativeToTheFirstSelected) {
    // Results stay inside the band: stacking gives views to the band holding their top edge.
    band->SetHeight(100);
    const double w = band->Width();
    struct Case {
        const char* what;
        TToolButton* TpgwDesignerForm::*button;
        double left, top, width, height; // Memo1 afterwards (Ref: 10, 40, 120 x 18)
    };
    const Case cases[] = {
        {"lefts", &TpgwDesignerForm::AlignLeftsB, 10, 5, 60, 30},
        {"horizontal centres", &TpgwDesignerForm::AlignHorzCentersB, 40, 5, 60, 30},
        {"rights", &TpgwDesignerForm::AlignRightsB, 70, 5, 60, 30},
        {"tops", &TpgwDesignerForm::AlignTopsB, 200, 40, 60, 30},
        {"vertical centres", &TpgwDesignerForm::AlignVertCentersB, 200, 34, 60, 30},
        {"bottoms", &TpgwDesignerForm::AlignBottomsB, 200, 28, 60, 30},
        {"same width", &TpgwDesignerForm::SameWidthB, 200, 5, 120, 30},
        {"same height", &TpgwDesignerForm::SameHeightB, 200, 5, 60, 18},
        {"centre in band", &TpgwDesignerForm::CenterHorzB, (w - 60) / 2, 5, 60, 30},
        {"centre vertically", &TpgwDesignerForm::CenterVertB, 200, 35, 60, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ref->SetBounds(10, 40, 120, 18);
        memo->SetBounds(200, 5, 60, 30);
        Select({ref, memo});
        (form->*c.button)->Click();
        ASSERT_EQ(memo->Parent(), band);
        EXPECT_NEAR(memo->Left(), c.left, 1e-9);
        EXPECT_NEAR(memo->Top(), c.top, 1e-9);
        EXPECT_NEAR(memo->Width(), c.width, 1e-9);
        EXPECT_NEAR(memo->Height(), c.height, 1e-9);
    }
    // The centring commands move the reference too.
    EXPECT_NEAR(ref->Top(), (100 - 18) / 2.0, 1e-9);
}

TEST_F(DesignerFormat, AlignmentSkipsRestrictedObjectsAndNeedsTwo) {
    memo->SetRestrictions(1u << rfDontMove);
    Select({ref, memo});
    form->AlignLeftsB->Click();
    EXPECT_DOUBLE_EQ(memo->Left(), 200);
    form->SameWidthB->Click(); // moving is barred, sizing is not
    EXPECT_DOUBLE_EQ(memo->Width(), 120);

    memo->SetRestrictions(0);
    Select({memo});
    const int depth = Depth();
    form->AlignLeftsB->Click();
    form->SpaceHorzB->Click();
    EXPECT_EQ(Depth(), depth);
}

TEST_F(DesignerFormat, AlignTopsLinesUpTopsOnThePageAcrossBands) {
    auto* title = Named<TpgwMemoView>(header, "Title", 10, 7, 100, 18);
    Select({title, memo, line});
    form->AlignTopsB->Click();
    EXPECT_DOUBLE_EQ(memo->AbsTop(), title->AbsTop());
    EXPECT_DOUBLE_EQ(line->AbsTop(), title->AbsTop());

    // A page-level object (its top is its page top) takes the reference's page top directly.
    auto* loose = Named<TpgwMemoView>(page, "Loose", 400, 300, 50, 18);
    Select({memo, loose});
    form->AlignBottomsB->Click();
    EXPECT_DOUBLE_EQ(loose->AbsTop() + loose->Height(), memo->AbsTop() + memo->Height());
}

TEST_F(DesignerFormat, SpacingOrdersByNumberAlsoForNegativePositions) {
    struct Case {
        const char* what;
        std::vector<double> positions; // in selection order
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"10, 100, 40", {10, 100, 40}, {10, 100, 55}},
        // As text of four digits "-010" sorts before "-030": the middle ones would swap.
        {"negative", {0, -40, -10, -30}, {0, -40, -40 + 80 / 3.0, -40 + 40 / 3.0}},
        {"equal positions keep selection order", {0, 20, 20, 60}, {0, 20, 40, 60}},
    };
    // Vertically the objects stay inside a band tall enough to keep them.
    band->SetHeight(400);
    for (bool horizontal : {true, false})
        for (const Case& c : cases) {
            const double offset = horizontal ? 0 : 100;
            SCOPED_TRACE(std::string(c.what) + (horizontal ? " horizontal" : " vertical"));
            TpgwObjectList objects;
            for (std::size_t i = 0; i < c.positions.size(); ++i) {
                auto* m = Named<TpgwMemoView>(band,
                                              "S" + std::to_string(objects.size() + 1) +
                                                  (horizontal ? "h" : "v") + c.what[0],
                                              0, 0, 10, 10);
                if (horizontal)
                    m->SetLeft(c.positions[i]);
                else
                    m->SetTop(c.positions[i] + offset);
                objects.push_back(m);
            }
            form->FillPageObjects();
            Select(objects);
            if (horizontal)
                form->SpaceHorzB->Click();
            else
                form->SpaceVertB->Click();
            for (std::size_t i = 0; i < objects.size(); ++i)
                EXPECT_NEAR(horizontal ? objects[i]->Left() : objects[i]->Top(),
                            c.expected[i] + offset, 1e-9)
                    << i;
            Select({});
            for (TpgwComponent* o : objects)
                delete o;
            form->FillPageObjects();
        }
}

TEST_F(DesignerFormat, TheToolbarsAnswerTheMouseAndKeys) {
    for (TToolBar* bar : {form->TextTB, form->AlignTB})
        bar->SetVisible(true);
    Application()->ProcessMessages();
    auto clickOn = [](TToolButton* b) {
        const TRect r = b->BoundsRect();
        ASSERT_FALSE(r.IsEmpty()) << b->Name();
        MouseClick(*b->ToolBar(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Application()->ProcessMessages();
    };
    Select({ref, memo});
    clickOn(form->BoldB);
    EXPECT_TRUE(memo->Font()->Style().Contains(fsBold));
    clickOn(form->AlignLeftsB);
    EXPECT_DOUBLE_EQ(memo->Left(), ref->Left());

    FocusControl(*form->FontSizeCB);
    form->FontSizeCB->SetText("");
    TypeText(*form->FontSizeCB, u"16");
    PressKey(*form->FontSizeCB, VK_RETURN);
    Application()->ProcessMessages();
    EXPECT_EQ(memo->Font()->Size(), 16);
    EXPECT_EQ(ref->Font()->Size(), 16);
}

// ---- undo and redo -----------------------------------------------------------------------------

TEST_F(DesignerFormat, EveryCommandIsOneUndoStepThatRedoReapplies) {
    struct Case {
        const char* what;
        std::function<void(DesignerFormat&)> run;
    };
    auto click = [](TToolButton* TpgwDesignerForm::*b) {
        return [b](DesignerFormat& t) { (t.form->*b)->Click(); };
    };
    // Opens the button's selector and picks its cell (column, row) as the mouse does.
    auto pick = [](TToolButton* TpgwDesignerForm::*b, int column, int row) {
        return [b, column, row](DesignerFormat& t) {
            TToolButton* button = t.form->*b;
            button->Click();
            TToolBar* bar = button->ToolBar();
            TpgwCustomSelector* selector = nullptr;
            for (int i = bar->ComponentCount() - 1; i >= 0 && !selector; --i)
                selector = dynamic_cast<TpgwCustomSelector*>(bar->Components(i));
            ASSERT_NE(selector, nullptr);
            if (dynamic_cast<TpgwLineSelector*>(selector))
                selector->MouseUp(mbLeft, 0, 40, 5 + 16 * row + 4);
            else
                selector->MouseUp(mbLeft, 0, 8 + 18 * column + 2, 8 + 18 * row + 2);
            Application()->ProcessMessages();
        };
    };
    const Case cases[] = {
        {"font name", [](DesignerFormat& t) { t.Enter(t.form->FontNameCB, "Serif"); }},
        {"font size", [](DesignerFormat& t) { t.Enter(t.form->FontSizeCB, "18"); }},
        {"bold", click(&TpgwDesignerForm::BoldB)},
        {"italic", click(&TpgwDesignerForm::ItalicB)},
        {"underline", click(&TpgwDesignerForm::UnderlineB)},
        {"font colour", pick(&TpgwDesignerForm::FontColorB, 3, 1)},
        {"font dialog",
         [](DesignerFormat& t) {
             TFont chosen;
             chosen.Assign(*t.ref->Font());
             chosen.SetName("Mono");
             t.recorder->QueueDialogAnswer({.Confirmed = true, .Font = chosen.Data()});
             t.form->FontB->Click();
         }},
        {"align right", click(&TpgwDesignerForm::TextAlignRightB)},
        {"align block", click(&TpgwDesignerForm::TextAlignBlockB)},
        {"align middle", click(&TpgwDesignerForm::TextAlignMiddleB)},
        {"frame top", click(&TpgwDesignerForm::FrameTopB)},
        {"frame right", click(&TpgwDesignerForm::FrameRightB)},
        {"frame all", click(&TpgwDesignerForm::FrameAllB)},
        {"shadow", click(&TpgwDesignerForm::ShadowB)},
        {"fill colour", pick(&TpgwDesignerForm::FillColorB, 3, 1)},
        {"frame colour", pick(&TpgwDesignerForm::FrameColorB, 3, 1)},
        {"frame style", pick(&TpgwDesignerForm::FrameStyleB, 0, 2)},
        {"frame width", [](DesignerFormat& t) { t.Enter(t.form->FrameWidthCB, "3"); }},
        {"rotation", [](DesignerFormat& t) { t.form->R90MI->Click(); }},
        {"style",
         [](DesignerFormat& t) {
             t.form->StyleCB->SetItemIndex(1);
             t.form->ToolButtonClick(t.form->StyleCB);
         }},
        {"set to grid", click(&TpgwDesignerForm::SetToGridB)},
        {"highlight",
         [](DesignerFormat& t) {
             t.form->HighlightEditorHook = [](TpgwHighlight& h) {
                 h.SetCondition("Value > 0");
                 return true;
             };
             t.form->HighlightBClick();
         }},
        {"align lefts", click(&TpgwDesignerForm::AlignLeftsB)},
        {"align horizontal centres", click(&TpgwDesignerForm::AlignHorzCentersB)},
        {"align rights", click(&TpgwDesignerForm::AlignRightsB)},
        {"align tops", click(&TpgwDesignerForm::AlignTopsB)},
        {"align vertical centres", click(&TpgwDesignerForm::AlignVertCentersB)},
        {"align bottoms", click(&TpgwDesignerForm::AlignBottomsB)},
        {"space horizontally", click(&TpgwDesignerForm::SpaceHorzB)},
        {"space vertically", click(&TpgwDesignerForm::SpaceVertB)},
        {"centre horizontally", click(&TpgwDesignerForm::CenterHorzB)},
        {"centre vertically", click(&TpgwDesignerForm::CenterVertB)},
        {"same width", click(&TpgwDesignerForm::SameWidthB)},
        {"same height", click(&TpgwDesignerForm::SameHeightB)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select({ref, memo, line});
        const std::string before = SavedXML(report);
        c.run(*this);
        const std::string after = SavedXML(report);
        ASSERT_NE(after, before);
        ASSERT_TRUE(form->UndoCmd->Enabled());
        form->UndoCmd->Execute();
        EXPECT_EQ(SavedXML(report), before);
        ASSERT_TRUE(form->RedoCmd->Enabled());
        form->RedoCmd->Execute();
        EXPECT_EQ(SavedXML(report), after);
        // The objects of the redone report are new ones.
        ref = dynamic_cast<TpgwMemoView*>(report.FindObject("Ref"));
        memo = dynamic_cast<TpgwMemoView*>(report.FindObject("Memo1"));
        line = dynamic_cast<TpgwLineView*>(report.FindObject("Line1"));
        band = dynamic_cast<TpgwBand*>(report.FindObject("MasterData1"));
        ASSERT_TRUE(ref && memo && line && band);
    }
}

} // namespace
