// The text object's editors: the texts they insert, the format, highlight and system-text
// dialogs driven through their controls, the text editor's OK and Cancel, and the designer's
// Highlight button on a real report with undo.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/designer_resources.h"
#include "designer/editors/tests/answering_designer.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/editors/text_editors.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "platform/core/format.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_list.h"
#include "platform/graphics/font.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/report.h"
#include "report/report_data_sets.h"
#include "report/tests/stub_designer.h"

namespace {

// Closes the innermost modal dialog with result once the loop runs, after step.
void CloseModal(TModalResult result, std::function<void(TCustomForm&)> step = nullptr) {
    Application()->QueueCall([result, step] {
        TCustomForm* f = ModalForm();
        if (!f) return;
        if (step) step(*f);
        f->SetModalResult(result);
    });
}

class TextEditors : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        Named<TpgwDataPage>(&report, "Data", 0, 0, 0, 0);
        page = Named<TpgwReportPage>(&report, "Page1", 0, 0, 0, 0);
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 40);
        memo = Named<TpgwMemoView>(band, "Memo1", 10, 5, 120, 18);
        other = Named<TpgwMemoView>(band, "Memo2", 200, 5, 120, 18);
    }
    TpgwReportPage* page = nullptr;
    TpgwDataBand* band = nullptr;
    TpgwMemoView* memo = nullptr;
    TpgwMemoView* other = nullptr;
};

TEST(TextInsertion, ExpressionsGoBetweenTheMemosDelimiters) {
    struct Case {
        std::string expression, delimiters, inserted;
    };
    const Case cases[] = {
        {"<Orders.\"Total\">", "[,]", "[Orders.\"Total\"]"},
        {"<A.\"x\"> + <B.\"y\">", "[,]", "[<A.\"x\"> + <B.\"y\">]"}, // two "<" keep them
        {"<Orders.\"Total\">", "<%,%>", "<%Orders.\"Total\"%>"},
        {"1 + 2", "[,]", "[1 + 2]"},
        {"<", "[,]", "[<]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpressionToInsert(c.expression, c.delimiters), c.inserted) << c.expression;
}

TEST(TextInsertion, LocalFormatSuffixes) {
    struct Case {
        TpgwFormatKind kind;
        std::string format, separator, suffix;
    };
    const std::string sys(1, FormatSettings().DecimalSeparator);
    const Case cases[] = {
        {fkNumeric, "%2.2f", ",", " #n%2,2f"},
        {fkNumeric, "%-8.1n", ",", " #n%,8,1n"}, // "-" is replaced too
        {fkNumeric, "%2.2f", "", " #n%2" + sys + "2f"},
        {fkDateTime, "dd.mm.yyyy", ",", " #ddd.mm.yyyy"},
        {fkBoolean, "No,Yes", ",", " #bNo,Yes"},
        {fkText, "%2.2f", ",", ""},
    };
    for (const Case& c : cases) {
        TpgwFormat f;
        f.SetKind(c.kind);
        f.SetFormatStr(c.format);
        f.SetDecimalSeparator(c.separator);
        EXPECT_EQ(FormatSuffix(f), c.suffix) << c.format;
    }
}

TEST(TextInsertion, AggregateTexts) {
    struct Case {
        std::string function, expression, band;
        int flags;
        std::string text;
    };
    const Case cases[] = {
        {"SUM", "", "MasterData1", 2, "SUM(<Orders.\"Total\">,MasterData1,2)"},
        {"MAX", "", "MasterData1", 0, "MAX(<Orders.\"Total\">,MasterData1)"},
        {"AVG", "<Orders.\"Total\"> * 2", "", 0, "AVG(<Orders.\"Total\"> * 2)"},
        // Without a band the flags would take the band's place: they go with it.
        {"MIN", "", "", 3, "MIN(<Orders.\"Total\">)"},
        {"COUNT", "", "MasterData1", 1, "COUNT(MasterData1,1)"},
        {"COUNT", "<x>", "MasterData1", 0, "COUNT(MasterData1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AggregateText(c.function, c.expression, "Orders", "Total", c.band, c.flags),
                  c.text);
}

TEST_F(TextEditors, FormatDialogListsEachCategorysFormatsAndReadsThemBack) {
    TpgwFormatEditorForm dialog(nullptr);
    dialog.Format().SetKind(fkDateTime);
    dialog.Format().SetFormatStr("hh:mm:ss");
    dialog.Show();
    EXPECT_EQ(dialog.CategoryLB->ItemIndex(), 2);
    EXPECT_EQ(dialog.FormatLB->ItemIndex(), 5);
    EXPECT_EQ(dialog.FormatE->Text(), "hh:mm:ss");
    EXPECT_FALSE(dialog.SeparatorE->Enabled());

    const int counts[] = {0, 4, 7, 4};
    for (int category = 0; category < 4; ++category) {
        dialog.CategoryLB->SetItemIndex(category);
        dialog.CategoryChanged();
        EXPECT_EQ(dialog.FormatLB->Items().Count(), counts[category]) << category;
        EXPECT_EQ(dialog.SeparatorE->Enabled(), category == 1);
    }
    dialog.CategoryLB->SetItemIndex(1);
    dialog.CategoryChanged();
    dialog.FormatLB->SetItemIndex(2);
    dialog.FormatChanged();
    EXPECT_EQ(dialog.FormatE->Text(), "%2.2n");
    dialog.SeparatorE->SetText("，;"); // a wide character is one character
    dialog.Hide();
    EXPECT_EQ(dialog.Format().Kind(), fkNumeric);
    EXPECT_EQ(dialog.Format().FormatStr(), "%2.2n");
    EXPECT_EQ(dialog.Format().DecimalSeparator(), "，");
}

TEST_F(TextEditors, HighlightDialogShowsTheBackgroundAndWritesOnlyOnOk) {
    TpgwHighlight* h = memo->Highlight();
    h->SetCondition("Value > 0");
    h->SetColor(clNone);
    memo->Font()->SetName("Arial");
    const std::string before = Properties(memo);

    TpgwHighlightEditorForm dialog(nullptr);
    dialog.SetMemo(memo);
    dialog.Show();
    EXPECT_TRUE(dialog.TransparentRB->Checked());
    EXPECT_FALSE(dialog.BackColorB->Enabled());
    EXPECT_EQ(dialog.ConditionE->Text(), "Value > 0");
    dialog.OtherRB->SetChecked(true);
    EXPECT_TRUE(dialog.BackColorB->Enabled());
    dialog.BoldCB->SetChecked(true);
    dialog.ConditionE->SetText("Value < 0");
    dialog.Apply(mrCancel);
    EXPECT_EQ(Properties(memo), before);

    h->SetColor(clRed);
    dialog.LoadControls();
    EXPECT_TRUE(dialog.OtherRB->Checked());
    EXPECT_TRUE(dialog.BackColorB->Enabled());
    EXPECT_EQ(dialog.WorkingBackColor(), clRed) << "loading keeps the colour of Other";
    dialog.TransparentRB->SetChecked(true);
    EXPECT_EQ(dialog.WorkingBackColor(), clNone);
    EXPECT_FALSE(dialog.BackColorB->Enabled());
    dialog.ItalicCB->SetChecked(true);
    dialog.ConditionE->SetText("Value < 0");
    // The colour dialog starts on the working colour; cancelling it keeps that.
    recorder->QueueDialogAnswer({.Confirmed = true, .Color = clBlue});
    dialog.FontColorB->Click();
    dialog.FontColorBClick();
    ASSERT_EQ(recorder->Dialogs.size(), 2u);
    EXPECT_EQ(recorder->Dialogs[1].Color, clBlue);
    dialog.Apply(mrOk);
    EXPECT_EQ(h->Condition(), "Value < 0");
    EXPECT_EQ(h->Color(), clNone);
    EXPECT_EQ(h->Font()->Name(), "Arial") << "the memo's font";
    EXPECT_EQ(h->Font()->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(h->Font()->Color(), clBlue);
}

TEST_F(TextEditors, ConditionButtonTakesOnlyANonEmptyExpression) {
    TAnsweringDesigner designer(&report);
    TpgwHighlightEditorForm dialog(&designer);
    dialog.SetMemo(memo);
    dialog.Show();
    dialog.ConditionE->SetText("old");
    dialog.ConditionBClick();
    EXPECT_EQ(dialog.ConditionE->Text(), "old");
    designer.Answer = "<Orders.\"Total\"> > 100";
    dialog.ConditionB->Click();
    EXPECT_EQ(dialog.ConditionE->Text(), "<Orders.\"Total\"> > 100");
}

TEST_F(TextEditors, SystemTextDialogChoosesTheOptionByTheIncomingText) {
    struct Case {
        std::string in;
        bool variable;
        std::string shown;
    };
    const Case cases[] = {
        {"[PAGE#]\r\n", true, "[PAGE#]"},
        {"[PAGE#]", true, "[PAGE#]"}, // no line break: nothing is cut
        {"[DATE]\n", true, "[DATE]"},
        {"", true, ""},
        {"Total: [SUM(<x>)]\r\n", false, "Total: [SUM(<x>)]"},
    };
    for (const Case& c : cases) {
        TpgwSysMemoEditorForm dialog(nullptr, nullptr);
        dialog.SetText(c.in);
        dialog.Show();
        EXPECT_EQ(dialog.SysVariableRB->Checked(), c.variable) << c.in;
        EXPECT_EQ(dialog.TextRB->Checked(), !c.variable) << c.in;
        EXPECT_EQ(c.variable ? dialog.SysVariableCB->Text() : dialog.TextE->Text(), c.shown);
        EXPECT_EQ(dialog.ResultText(), c.shown);
        EXPECT_EQ(dialog.SampleL->Caption(), "");
    }
}

TEST_F(TextEditors, SystemTextDialogBuildsAggregatesFromTheReportsDataAndBands) {
    auto* orders = new TpgwUserDataSet(&report);
    orders->SetName("OrdersDS");
    orders->SetUserName("Orders");
    TStringList fields;
    fields.Add("Id");
    fields.Add("Total");
    orders->SetFields(&fields);
    report.DataSets()->Add(orders);
    auto* stored = new TpgwDataSet(&report);
    stored->SetName("StoredDS");
    stored->SetUserName("Stored");
    report.DataSets()->Add(stored);
    band->SetDataSet(orders);
    TStubDesigner designer(&report);
    designer.Objects() = {page, band, memo};

    TpgwSysMemoEditorForm dialog(&designer, &designer);
    dialog.Show();
    ASSERT_EQ(dialog.DataBandCB->Items().Count(), 1);
    ASSERT_EQ(dialog.DataSetCB->Items().Count(), 2);
    dialog.AggregateRB->SetChecked(true);
    dialog.DataBandCB->SetItemIndex(0);
    dialog.DataBandChanged();
    EXPECT_EQ(dialog.DataSetCB->ItemIndex(), -1) << "a user data set is not chosen for the band";
    band->SetDataSet(stored);
    dialog.DataBandChanged();
    EXPECT_EQ(dialog.DataSetCB->Text(), "Stored");
    dialog.DataSetCB->SetItemIndex(-1);
    dialog.ExpressionE->SetText("1");
    dialog.DataSetCB->SetItemIndex(0);
    dialog.DataSetChanged();
    EXPECT_EQ(dialog.DataFieldCB->Items().Count(), 2);
    EXPECT_EQ(dialog.ExpressionE->Text(), "");
    dialog.DataFieldCB->SetItemIndex(1);
    dialog.DataFieldChanged();
    dialog.RunningTotalCB->SetChecked(true);
    EXPECT_EQ(dialog.SampleL->Caption(), "SUM(<Orders.\"Total\">,MasterData1,2)");
    dialog.FunctionCB->SetItemIndex(4);
    dialog.UpdateSample();
    EXPECT_EQ(dialog.SampleL->Caption(), "COUNT(MasterData1,2)");
    dialog.SetModalResult(mrOk);
    dialog.Hide();
    EXPECT_EQ(dialog.Text(), "[COUNT(MasterData1,2)]");
}

TEST_F(TextEditors, AggregateOnlyModeShowsThePanelAlone) {
    TpgwSysMemoEditorForm dialog(nullptr, nullptr);
    dialog.SetAggregateOnly(true);
    dialog.Show();
    EXPECT_EQ(dialog.Caption(), Res("agAggregate"));
    EXPECT_TRUE(dialog.AggregateRB->Checked());
    for (TControl* c : std::initializer_list<TControl*>{dialog.SysVariableRB, dialog.TextRB,
                                                        dialog.GroupBox1, dialog.GroupBox2})
        EXPECT_FALSE(c->Visible());
    EXPECT_EQ(dialog.AggregatePanel->Top(), 4);
    EXPECT_EQ(dialog.OkB->Top(),
              dialog.AggregatePanel->Top() + dialog.AggregatePanel->Height() + 18);
    EXPECT_EQ(dialog.ClientHeight(), dialog.OkB->Top() + 33);
}

TEST_F(TextEditors, MemoEditorInsertsExpressionsAndFormatsAtTheCaret) {
    TAnsweringDesigner designer(&report);
    memo->SetText("[Total]");
    memo->SetExpressionDelimiters("[,]");
    TpgwMemoEditorForm editor(nullptr, memo, &designer);
    editor.Show();
    TMemo* t = editor.TextControl();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->SelStart(), 0);
    t->SetSelStart(7);
    TpgwFormat f;
    f.SetKind(fkNumeric);
    f.SetFormatStr("%2.2f");
    f.SetDecimalSeparator(",");
    editor.InsertFormatSuffix(FormatSuffix(f));
    EXPECT_EQ(t->Text(), "[Total #n%2,2f]\n") << "the memo's lines end in a line break";

    t->SetText("Sum: ");
    t->SetSelStart(5);
    designer.Answer = "<Orders.\"Total\">";
    editor.ExprB->Click();
    EXPECT_EQ(t->Text(), "Sum: [Orders.\"Total\"]");
    designer.Answer = "";
    editor.ExprBClick();
    EXPECT_EQ(t->Text(), "Sum: [Orders.\"Total\"]");
    f.SetKind(fkDateTime);
    f.SetFormatStr("dd.mm.yy");
    editor.InsertFormatSuffix(FormatSuffix(f)); // the caret is after "]" again
    EXPECT_EQ(t->Text(), "Sum: [Orders.\"Total\" #ddd.mm.yy]");
}

TEST_F(TextEditors, MemoEditorInsertsAggregatesAndLocalFormatsFromTheirDialogs) {
    memo->SetText("Sum: [Total]");
    TStubDesigner designer(&report);
    designer.Objects() = {band, memo};
    TpgwMemoEditorForm editor(nullptr, memo, &designer);
    editor.Show();
    TMemo* t = editor.TextControl();
    t->SetSelStart(12);
    CloseModal(mrOk, [](TCustomForm& f) {
        auto& d = dynamic_cast<TpgwFormatEditorForm&>(f);
        EXPECT_EQ(d.Format().Kind(), fkText) << "a new format";
        d.CategoryLB->SetItemIndex(3);
        d.CategoryChanged();
        d.FormatLB->SetItemIndex(1);
        d.FormatChanged();
    });
    editor.LocalFormatB->Click();
    EXPECT_EQ(t->Text(), "Sum: [Total #bNo,Yes]\n");

    t->SetSelStart(0);
    CloseModal(mrOk, [](TCustomForm& f) {
        auto& d = dynamic_cast<TpgwSysMemoEditorForm&>(f);
        EXPECT_TRUE(d.AggregateOnly());
        d.FunctionCB->SetItemIndex(4);
        d.DataBandCB->SetItemIndex(d.DataBandCB->Items().IndexOf("MasterData1"));
        d.CountInvisibleCB->SetChecked(true);
    });
    editor.AggregateB->Click();
    EXPECT_EQ(t->Text(), "[COUNT(MasterData1,1)]Sum: [Total #bNo,Yes]\n");
    CloseModal(mrCancel);
    editor.AggregateB->Click();
    EXPECT_EQ(t->Text(), "[COUNT(MasterData1,1)]Sum: [Total #bNo,Yes]\n");
}

TEST_F(TextEditors, MemoEditorWritesTextFormatAndHighlightOnlyOnOk) {
    memo->SetText("Hello");
    memo->Highlight()->SetCondition("a");
    const std::string before = Properties(memo);
    for (TModalResult result : {mrCancel, mrOk}) {
        CloseModal(result, [](TCustomForm& f) {
            auto& e = dynamic_cast<TpgwMemoEditorForm&>(f);
            e.TextControl()->SetText("Bye");
            e.FormatEditor()->CategoryLB->SetItemIndex(1);
            e.FormatEditor()->CategoryChanged();
            e.FormatEditor()->FormatE->SetText("%g");
            e.HighlightEditor()->ConditionE->SetText("b");
            std::uint16_t key = VK_RETURN; // Ctrl+Enter is OK; the queued result decides here
            e.TextKeyDown(key, 0);
            EXPECT_NE(key, 0);
        });
        const bool changed = EditMemoText(*memo, nullptr);
        EXPECT_EQ(changed, result == mrOk);
        if (result == mrCancel) EXPECT_EQ(Properties(memo), before);
    }
    EXPECT_EQ(memo->Text(), "Bye\r\n");
    EXPECT_EQ(memo->DisplayFormat()->Kind(), fkNumeric);
    EXPECT_EQ(memo->DisplayFormat()->FormatStr(), "%g");
    EXPECT_EQ(memo->Highlight()->Condition(), "b");
}

TEST_F(TextEditors, MemoEditorKeysAndWordWrapSetting) {
    report.OpenIniFile()->WriteBool("Form4.TpgwMemoEditorForm", "WordWrap", true);
    {
        TpgwMemoEditorForm editor(nullptr, memo, nullptr);
        editor.Show();
        EXPECT_TRUE(editor.WordWrapB->Down());
        EXPECT_EQ(editor.TextControl()->ScrollBars(), ssVertical);
        EXPECT_TRUE(report.OpenIniFile()->ReadBool("Form4.TpgwMemoEditorForm", "Visible", false));
        editor.WordWrapB->Click();
        EXPECT_EQ(editor.TextControl()->ScrollBars(), ssBoth);
        std::uint16_t key = VK_RETURN;
        editor.TextKeyDown(key, ShiftBit(ssCtrl));
        EXPECT_EQ(key, 0);
        EXPECT_EQ(editor.ModalResult(), mrOk);
        key = VK_ESCAPE;
        editor.TextKeyDown(key, 0);
        EXPECT_EQ(editor.ModalResult(), mrCancel);
        // The keys as typed into the text.
        editor.TextControl()->SetText("abc");
        PressKey(*editor.TextControl(), 'A', ShiftBit(ssCtrl));
        EXPECT_EQ(editor.TextControl()->SelLength(), 3);
        PressKey(*editor.TextControl(), VK_RETURN, ShiftBit(ssCtrl));
        EXPECT_EQ(editor.ModalResult(), mrOk);
        EXPECT_EQ(editor.TextControl()->Text(), "abc");
        editor.Hide();
    }
    EXPECT_FALSE(report.OpenIniFile()->ReadBool("Form4.TpgwMemoEditorForm", "WordWrap", true));
}

TEST_F(TextEditors, MemoEditorClosesWithEscapeWhereverTheFocusIsAndWithItsButtons) {
    struct Case {
        const char* what;
        std::function<TControl&(TpgwMemoEditorForm&)> where;
        std::uint16_t key; // 0: a click
        TModalResult result;
    };
    const std::vector<Case> cases = {
        {"Escape in the text", [](TpgwMemoEditorForm& e) -> TControl& { return *e.TextControl(); },
         VK_ESCAPE, mrCancel},
        {"Escape on the tabs", [](TpgwMemoEditorForm& e) -> TControl& { return *e.PageControl1; },
         VK_ESCAPE, mrCancel},
        {"Escape in the format list",
         [](TpgwMemoEditorForm& e) -> TControl& { return *e.FormatEditor()->CategoryLB; },
         VK_ESCAPE, mrCancel},
        {"Escape in the format string",
         [](TpgwMemoEditorForm& e) -> TControl& { return *e.FormatEditor()->FormatE; }, VK_ESCAPE,
         mrCancel},
        {"Escape in the highlight condition",
         [](TpgwMemoEditorForm& e) -> TControl& { return *e.HighlightEditor()->ConditionE; },
         VK_ESCAPE, mrCancel},
        {"Cancel clicked", [](TpgwMemoEditorForm& e) -> TControl& { return *e.CancelB; }, 0,
         mrCancel},
        {"OK clicked", [](TpgwMemoEditorForm& e) -> TControl& { return *e.OkB; }, 0, mrOk},
    };
    for (const Case& c : cases) {
        TpgwMemoEditorForm editor(nullptr, memo, nullptr);
        editor.Show();
        TControl& target = c.where(editor);
        for (TWinControl* p = target.Parent(); p; p = p->Parent())
            if (auto* sheet = dynamic_cast<TTabSheet*>(p)) editor.PageControl1->SetActivePage(sheet);
        if (auto* w = dynamic_cast<TWinControl*>(&target)) FocusControl(*w, fcMouse);
        if (c.key)
            PressKey(target, c.key);
        else
            MouseClick(target, 10, 10);
        EXPECT_EQ(editor.ModalResult(), c.result) << c.what;
        editor.Hide();
    }
}

TEST_F(TextEditors, F1AsksForTheHelpInEachDialog) {
    // No help file is installed here: each request ends in the box that says so.
    TpgwFormatEditorForm format(nullptr);
    TpgwHighlightEditorForm highlight(nullptr);
    highlight.SetMemo(memo);
    TpgwSysMemoEditorForm sys(nullptr, nullptr);
    TpgwMemoEditorForm text(nullptr, memo, nullptr);
    for (TForm* f : std::initializer_list<TForm*>{&format, &highlight, &sys, &text}) {
        f->Show();
        PressKey(*f, VK_F1);
    }
    EXPECT_EQ(recorder->Boxes.size(), 4u);
}

// Where the system reads right to left each dialog comes mirrored: OK, right of the middle read
// left to right, stands left of it. The text editor's format and highlight pages keep the
// mirroring of the dialogs they come from, once: the format string box stands right of its
// label.
TEST_F(TextEditors, EachDialogMirrorsForRightToLeftReading) {
    ForBothReadingDirections([this](bool rightToLeft) {
        TpgwFormatEditorForm format(nullptr);
        TpgwHighlightEditorForm highlight(nullptr);
        highlight.SetMemo(memo);
        TpgwSysMemoEditorForm sys(nullptr, nullptr);
        TpgwMemoEditorForm text(nullptr, memo, nullptr);
        const std::pair<TForm*, TControl*> cases[] = {
            {&format, format.OkB}, {&highlight, highlight.OkB}, {&sys, sys.OkB}, {&text, text.OkB}};
        for (const auto& [form, ok] : cases) {
            SCOPED_TRACE(form->ClassName());
            form->Show();
            EXPECT_EQ(ok->Left() + ok->Width() / 2 < form->ClientWidth() / 2, rightToLeft);
            form->Hide();
        }
        const TpgwFormatEditorForm& embedded = *text.FormatEditor();
        EXPECT_EQ(embedded.FormatE->Left() < embedded.FormatStrL->Left(), rightToLeft);
    });
}

// ---- the designer's Highlight button -----------------------------------------------------------

TEST_F(TextEditors, HighlightButtonOpensTheDialogCancelKeepsTheReportOkIsOneUndoStep) {
    // A band as wide as the page: the stacking the dialog's events bring changes nothing.
    band->SetWidth(page->PaperWidth() * pg01cm);
    auto* sys = Named<TpgwSysMemoView>(band, "SysMemo1", 400, 5, 120, 18);
    form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    form->Show();
    form->SetSelection({memo, other});
    form->PropagateSelection(form);
    ASSERT_TRUE(form->HighlightB->Enabled());
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    auto edit = [](TCustomForm& f) {
        auto& d = dynamic_cast<TpgwHighlightEditorForm&>(f);
        d.ConditionE->SetText("Value > 0");
        d.OtherRB->SetChecked(true);
        d.UnderlineCB->SetChecked(true);
    };

    CloseModal(mrCancel, edit);
    form->HighlightB->Click();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

    CloseModal(mrOk, edit);
    form->HighlightB->Click();
    EXPECT_EQ(memo->Highlight()->Condition(), "Value > 0");
    EXPECT_EQ(other->Highlight()->Condition(), "Value > 0") << "every selected text gets it";
    EXPECT_EQ(other->Highlight()->Font()->Style(), TFontStyles{fsUnderline});
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    form->UndoCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);

    // Any text object first in the selection has its highlight edited, a system text too.
    sys = dynamic_cast<TpgwSysMemoView*>(report.FindObject("SysMemo1")); // undo made it anew
    ASSERT_NE(sys, nullptr);
    form->SetSelection({sys});
    form->PropagateSelection(form);
    ASSERT_TRUE(form->HighlightB->Enabled());
    CloseModal(mrOk, edit);
    form->HighlightB->Click();
    EXPECT_EQ(sys->Highlight()->Condition(), "Value > 0");
    report.SetDesigner(nullptr);
}

} // namespace

namespace {

// The aggregate's sample line ("SUM(<."">)" as it starts) shows whole: the panel holds it and
// what follows the panel moves down, at the dialog's size of type and a larger one.
TEST_F(TextEditors, TheAggregateSampleLineShowsWholeInItsPanel) {
    for (const bool aggregateOnly : {true, false})
        for (const int size : {8, 12}) {
            SCOPED_TRACE(testing::Message() << aggregateOnly << " " << size);
            TpgwSysMemoEditorForm dialog(nullptr, nullptr);
            dialog.Font()->SetSize(size);
            dialog.SetAggregateOnly(aggregateOnly);
            if (!aggregateOnly) dialog.SetText("[SUM(<.\"\">)]\r\n");
            dialog.Show();
            Application()->ProcessMessages();
            if (!aggregateOnly) {
                dialog.AggregateRB->SetChecked(true);
                dialog.UpdateSample();
            }
            ASSERT_EQ(dialog.SampleL->Caption(), "SUM(<.\"\">)");
            TLabel& sample = *dialog.SampleL;
            TPanel& panel = *dialog.AggregatePanel;
            EXPECT_GE(sample.Height(), sample.Canvas()->TextHeight("SUM(<.\"\">)"));
            EXPECT_LE(sample.Top() + sample.Height(), panel.ClientHeight());
            EXPECT_LE(panel.Top() + panel.Height(), dialog.OkB->Top());
            if (!aggregateOnly) {
                EXPECT_LE(panel.Top() + panel.Height(), dialog.TextRB->Top());
                EXPECT_LE(dialog.GroupBox2->Top() + dialog.GroupBox2->Height(), dialog.OkB->Top());
            }
            EXPECT_LE(dialog.OkB->Top() + dialog.OkB->Height(), dialog.ClientHeight());
            dialog.Hide();
        }
}

} // namespace
