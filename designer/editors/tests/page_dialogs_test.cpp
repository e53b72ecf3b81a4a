// The page options, data band, group and plain-lines dialogs as presenter tables (controls set,
// OK applied, the object checked), and Page Settings through the designer window.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/editors/page_dialogs.h"
#include "designer/editors/tests/reading_direction.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/preview_combos.h"
#include "engine/printers.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/data_set.h"
#include "report/page.h"
#include "report/report_data_sets.h"
#include "report/tests/stub_designer.h"

namespace {

// A4 with 10 mm margins on a printer with A4, A5, A3, Letter and two trays; a subreport's page;
// two data sets. The designer window shows centimetres.
class PageDialogs : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        Named<TpgwDataPage>(&report, "Data");
        page = Named<TpgwReportPage>(&report, "Page1");
        page->SetPaperSize(9);
        for (auto set : {&TpgwReportPage::SetLeftMargin, &TpgwReportPage::SetRightMargin,
                         &TpgwReportPage::SetTopMargin, &TpgwReportPage::SetBottomMargin})
            (page->*set)(10);
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 20, 700, 40);
        group = Named<TpgwGroupHeader>(page, "GroupHeader1", 0, 80, 700, 20);
        auto* sub = Named<TpgwSubreport>(band, "Subreport1", 10, 5, 100, 20);
        subPage = Named<TpgwReportPage>(&report, "Page2");
        sub->SetPage(subPage);
        // Fitted as the designer fits them when it shows the page.
        page->AlignChildren();
        AddDataSet(orders, "Orders", {"No", "Total"});
        AddDataSet(customers, "Customers", {"Name"});
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->SetUnits(0);
    }
    void AddDataSet(TpgwUserDataSet& ds, const std::string& name,
                    std::initializer_list<const char*> fields) {
        ds.SetUserName(name);
        for (const char* f : fields)
            ds.Fields()->Add(f);
        report.DataSets()->Add(&ds);
    }
    static std::vector<std::string> Lines(TMemo* memo) {
        std::vector<std::string> lines;
        for (int i = 0; i < memo->Lines().Count(); ++i)
            lines.push_back(memo->Lines().Strings(i));
        return lines;
    }
    static std::string Chosen(TComboBox* box) {
        return box->ItemIndex() < 0 ? std::string() : box->Items().Strings(box->ItemIndex());
    }

    TpgwScopedPrinters printers{std::vector<std::string>{"Laser"}};
    TpgwUserDataSet orders{nullptr};
    TpgwUserDataSet customers{nullptr};
    TpgwReportPage* page = nullptr;
    TpgwReportPage* subPage = nullptr;
    TpgwMasterData* band = nullptr;
    TpgwGroupHeader* group = nullptr;
};

// ---- page options ----------------------------------------------------------------------------

TEST_F(PageDialogs, ShowsThePageAndFallsBackToCustomPaperAndTheAutomaticTray) {
    const struct {
        const char* what;
        int paper, bin, binOther;
        std::string size;
        const char *width, *height;
        std::string tray1, tray2;
    } cases[] = {
        {"known paper and trays", 9, 2, 1, "A4", "21", "29.70", "Tray 2", "Tray 1"},
        // B5 and tray 15 are not the printer's.
        {"unknown paper and tray", 13, 15, 7, Res("prCustom"), "18.20", "25.70", Res("prDefault"),
         Res("prDefault")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page->SetPaperSize(c.paper);
        page->SetBin(c.bin);
        page->SetBinOtherPages(c.binOther);
        TpgwPageEditorForm dialog(form);
        dialog.SetPage(page);
        dialog.FormShow();
        EXPECT_EQ(Chosen(dialog.SizeCB), c.size);
        EXPECT_EQ(dialog.WidthE->Text(), c.width);
        EXPECT_EQ(dialog.HeightE->Text(), c.height);
        EXPECT_EQ(Chosen(dialog.Tray1CB), c.tray1);
        EXPECT_EQ(Chosen(dialog.Tray2CB), c.tray2);
        EXPECT_EQ(dialog.MarginLeftE->Text(), "1");
        EXPECT_EQ(dialog.UnitL7->Caption(), Res("uCm"));
        EXPECT_TRUE(dialog.PortraitImg->Visible());
        EXPECT_FALSE(dialog.LandscapeImg->Visible());
    }
}

TEST_F(PageDialogs, EveryGroupOfThePageSettingsLiesWithinItsTab) {
    TpgwPageEditorForm dialog(form);
    dialog.SetPage(page);
    dialog.Show();
    TPageControl& pages = *dialog.PageControl1;
    for (int p = 0; p < pages.PageCount(); ++p) {
        TTabSheet& sheet = *pages.Pages(p);
        pages.SetActivePage(&sheet);
        for (int i = 0; i < sheet.ControlCount(); ++i) {
            const TControl& c = *sheet.Controls(i);
            EXPECT_LE(c.Top() + c.Height(), sheet.ClientHeight()) << sheet.Caption() << " " << i;
            EXPECT_LE(c.Left() + c.Width(), sheet.ClientWidth()) << sheet.Caption() << " " << i;
        }
    }
    EXPECT_LE(pages.Top() + pages.Height(), dialog.OkB->Top());
}

TEST_F(PageDialogs, ColumnCountDividesThePrintableWidthOfTheTypedPaper) {
    const struct {
        int from, to;
        const char* width;
        std::vector<std::string> positions;
    } cases[] = {
        {2, 3, "6.33", {"0", "6.33", "12.67"}}, {1, 0, "19", {"0"}}, // no columns computes as one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        TpgwPageEditorForm dialog(form);
        dialog.SetPage(page);
        dialog.FormShow();
        dialog.UpDown1->SetPosition(c.from);
        dialog.UpDown1->Step(c.to > c.from ? btNext : btPrev);
        EXPECT_EQ(dialog.UpDown1->Position(), c.to);
        EXPECT_EQ(dialog.ColumnWidthE->Text(), c.width);
        EXPECT_EQ(Lines(dialog.ColumnPositionsM), c.positions);
    }
}

TEST_F(PageDialogs, NamedSizesComeFromThePrinterAndTypingASizeMakesItCustom) {
    TpgwPageEditorForm dialog(form);
    dialog.SetPage(page);
    dialog.FormShow();
    dialog.SizeCB->SetItemIndex(dialog.SizeCB->Items().IndexOf("A5"));
    dialog.SizeCBClick();
    EXPECT_EQ(dialog.WidthE->Text(), "14.80");
    EXPECT_EQ(dialog.HeightE->Text(), "21");
    EXPECT_EQ(Chosen(dialog.SizeCB), "A5");
    dialog.LandscapeRB->SetChecked(true);
    EXPECT_EQ(dialog.WidthE->Text(), "21");
    EXPECT_EQ(dialog.HeightE->Text(), "14.80");
    EXPECT_TRUE(dialog.LandscapeImg->Visible());

    dialog.WidthE->SetText("20");
    EXPECT_EQ(dialog.SizeCB->ItemIndex(), 0);
    // The custom size keeps what was typed.
    dialog.SizeCBClick();
    EXPECT_EQ(dialog.WidthE->Text(), "20");
    EXPECT_EQ(dialog.HeightE->Text(), "14.80");
}

// Choosing papers sets the printer up on the way; Cancel gives it back the paper it had.
TEST_F(PageDialogs, CancelGivesThePrinterBackItsPaper) {
    TpgwCustomPrinter* printer = GetPrinters()->Printer();
    ASSERT_NE(printer, nullptr);
    printer->SetPageFormat(9, poPortrait, 0, 0);
    for (TModalResult result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result);
        TpgwPageEditorForm dialog(form);
        dialog.SetPage(page);
        dialog.Show();
        dialog.SizeCB->SetItemIndex(dialog.SizeCB->Items().IndexOf("A5"));
        dialog.LandscapeRB->SetChecked(true);
        EXPECT_EQ(printer->Orientation(), poLandscape);
        dialog.SetModalResult(result);
        dialog.Hide();
        EXPECT_EQ(printer->Paper(), result == mrOk ? 11 : 9);
        EXPECT_EQ(printer->Orientation(), result == mrOk ? poLandscape : poPortrait);
        printer->SetPageFormat(9, poPortrait, 0, 0);
    }
}

TEST_F(PageDialogs, OkWritesThePageAndItsSubreportPagesReadingEitherDecimalMark) {
    TpgwPageEditorForm dialog(form);
    dialog.SetPage(page);
    dialog.FormShow();
    dialog.SizeCB->SetItemIndex(dialog.SizeCB->Items().IndexOf("A5"));
    dialog.SizeCBClick();
    dialog.MarginLeftE->SetText("1,5");
    dialog.MarginTopE->SetText("2.5");
    dialog.UpDown1->SetPosition(1);
    dialog.UpDown1->Step(btNext);
    dialog.ColumnPositionsM->Lines().Add("");
    dialog.Tray1CB->SetItemIndex(dialog.Tray1CB->Items().IndexOf("Tray 2"));
    dialog.DuplexCB->SetItemIndex(2);
    dialog.MirrorMarginsCB->SetChecked(true);
    dialog.EndlessHeightCB->SetChecked(true);
    ASSERT_TRUE(dialog.ApplyChanges());
    for (TpgwReportPage* p : {page, subPage}) {
        SCOPED_TRACE(p->Name());
        EXPECT_EQ(p->PaperSize(), 11);
        EXPECT_DOUBLE_EQ(p->PaperWidth(), 148);
        EXPECT_DOUBLE_EQ(p->PaperHeight(), 210);
        EXPECT_DOUBLE_EQ(p->LeftMargin(), 15);
        EXPECT_DOUBLE_EQ(p->TopMargin(), 25);
        EXPECT_DOUBLE_EQ(p->RightMargin(), 10);
        EXPECT_EQ(p->Bin(), 2);
        EXPECT_EQ(p->BinOtherPages(), 7);
        EXPECT_EQ(p->Columns(), 2);
        EXPECT_NEAR(p->ColumnWidth(), 61.5, 0.01);
        ASSERT_EQ(p->ColumnPositions()->Count(), 2);
        EXPECT_EQ(p->ColumnPositions()->Strings(1), FloatValueToStr(61.5));
        EXPECT_EQ(p->Duplex(), dmHorizontal);
        EXPECT_TRUE(p->MirrorMargins());
        EXPECT_TRUE(p->EndlessHeight());
        EXPECT_FALSE(p->EndlessWidth());
    }
}

TEST_F(PageDialogs, TextThatIsNoNumberIsReportedAndNothingIsWritten) {
    for (const char* bad : {"abc", "1.2.3", ""}) {
        SCOPED_TRACE(bad);
        const std::string before = SavedXML(report);
        TpgwPageEditorForm dialog(form);
        dialog.SetPage(page);
        dialog.FormShow();
        dialog.MarginLeftE->SetText("3");
        dialog.ColumnPositionsM->Lines().Add(bad);
        dialog.MarginTopE->SetText(*bad ? "1" : bad);
        recorder->Boxes.clear();
        EXPECT_FALSE(dialog.ApplyChanges());
        EXPECT_EQ(recorder->Boxes.size(), 1u);
        EXPECT_EQ(SavedXML(report), before);
    }
}

// ---- data band -------------------------------------------------------------------------------

TEST_F(PageDialogs, DataBandListsSortedDataSetsAfterNoneAndAppliesTheChoice) {
    band->SetDataSet(&orders);
    band->SetRowCount(5);
    TpgwDataBandEditorForm dialog(form);
    dialog.SetDataBand(band);
    dialog.FormShow();
    ASSERT_EQ(dialog.DatasetsLB->Items().Count(), 3);
    EXPECT_EQ(dialog.DatasetsLB->Items().Strings(0), Res("dbNotAssigned"));
    EXPECT_EQ(dialog.DatasetsLB->Items().Strings(1), "Customers");
    EXPECT_EQ(dialog.DatasetsLB->ItemIndex(), 2);
    EXPECT_EQ(dialog.RecordsUD->Position(), 5);

    const struct {
        int item, records;
        TpgwDataSet* dataSet;
        int rowCount;
    } cases[] = {
        {0, 4, nullptr, 4},    // none keeps the typed count
        {1, 4, &customers, 0}, // a data set counts its own records
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialog.RecordsUD->SetPosition(c.records);
        dialog.DatasetsLB->SetItemIndex(c.item);
        dialog.DatasetsLBClick();
        EXPECT_TRUE(dialog.ApplyChanges());
        EXPECT_EQ(band->DataSet(), c.dataSet);
        EXPECT_EQ(band->RowCount(), c.rowCount);
    }
    // A count typed without stepping counts (kept in range); one that is no number changes
    // nothing.
    dialog.DatasetsLB->SetItemIndex(0);
    const struct {
        const char* typed;
        bool applied;
        int rowCount;
    } typed[] = {
        {" 12", true, 12}, {"99999", true, 32767}, {"x", false, 32767}, {"", false, 32767}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        recorder->Boxes.clear();
        band->SetDataSet(&orders);
        dialog.RecordsE->SetText(t.typed);
        EXPECT_EQ(dialog.ApplyChanges(), t.applied);
        EXPECT_EQ(recorder->Boxes.size(), t.applied ? 0u : 1u);
        EXPECT_EQ(band->DataSet(), t.applied ? nullptr : &orders);
        EXPECT_EQ(band->RowCount(), t.rowCount);
    }
    // A data set the report does not list stays the band's unless another is chosen.
    TpgwUserDataSet unlisted(nullptr);
    unlisted.SetUserName("Archive");
    band->SetDataSet(&unlisted);
    band->SetRowCount(0);
    dialog.FormShow();
    EXPECT_EQ(dialog.DatasetsLB->Items().Strings(1), "Archive");
    EXPECT_EQ(dialog.DatasetsLB->ItemIndex(), 1);
    EXPECT_TRUE(dialog.ApplyChanges());
    EXPECT_EQ(band->DataSet(), &unlisted);
    band->SetDataSet(nullptr);

    dialog.DatasetsLB->OnDblClick(dialog.DatasetsLB);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // Drawing the entries (with and without the data set image) must not fail.
    TBitmap bitmap;
    bitmap.SetSize(200, 60);
    for (int i = 0; i < 3; ++i)
        dialog.DatasetsLB->PaintItem(bitmap.Canvas(), i, TRect{0, i * 18, 200, i * 18 + 18}, 0);
}

// ---- group -----------------------------------------------------------------------------------

// Where the system reads right to left each fixed dialog comes mirrored: OK, left of Cancel read
// left to right, stands right of it.
TEST_F(PageDialogs, EachDialogMirrorsForRightToLeftReading) {
    ForBothReadingDirections([this](bool rightToLeft) {
        TpgwPageEditorForm page(form);
        TpgwDataBandEditorForm dataBand(form);
        TpgwGroupEditorForm groupDialog(form, form);
        const struct {
            TForm* dialog;
            TControl *ok, *cancel;
        } cases[] = {{&page, page.OkB, page.CancelB},
                     {&dataBand, dataBand.OkB, dataBand.CancelB},
                     {&groupDialog, groupDialog.OkB, groupDialog.CancelB}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.dialog->ClassName());
            EXPECT_EQ(c.ok->Left() > c.cancel->Left(), rightToLeft);
        }
    });
}

TEST_F(PageDialogs, GroupOpensOnTheFieldOrTheExpressionChoice) {
    const struct {
        const char* condition;
        bool field;
        const char *dataSet, *fieldName, *expression;
        std::vector<std::string> fields;
    } cases[] = {
        {"", true, "Customers", "", "", {"Name"}},
        {"Orders.\"Total\"", true, "Orders", "Total", "", {"No", "Total"}},
        {"[Orders.\"Total\"] > 10", false, "", "", "[Orders.\"Total\"] > 10", {}},
        {"Nowhere.\"Total\"", false, "", "", "Nowhere.\"Total\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        group->SetCondition(c.condition);
        TpgwGroupEditorForm dialog(form, form);
        dialog.SetGroupHeader(group);
        dialog.FormShow();
        EXPECT_EQ(dialog.DataFieldRB->Checked(), c.field);
        EXPECT_EQ(dialog.ExpressionRB->Checked(), !c.field);
        EXPECT_EQ(dialog.DataSetCB->Enabled(), c.field);
        EXPECT_EQ(dialog.ExpressionE->Enabled(), !c.field);
        if (c.field) {
            EXPECT_EQ(Chosen(dialog.DataSetCB), c.dataSet);
            EXPECT_EQ(dialog.DataFieldCB->Text(), c.fieldName);
        }
        EXPECT_EQ(dialog.ExpressionE->Text(), c.expression);
        std::vector<std::string> fields;
        for (int i = 0; i < dialog.DataFieldCB->Items().Count(); ++i)
            fields.push_back(dialog.DataFieldCB->Items().Strings(i));
        EXPECT_EQ(fields, c.fields);
    }
}

TEST_F(PageDialogs, GroupWritesTheConditionAndOutlineTextFollowsTheBox) {
    const struct {
        bool field, outline;
        const char *fieldName, *condition;
    } cases[] = {
        {true, true, "No", "Orders.\"No\""},
        {true, false, "No", "Orders.\"No\""},
        {false, true, "No", "<Orders.\"No\"> div 10"},
        // No field named: no condition, rather than one that names no field.
        {true, true, " ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        group->SetCondition("");
        group->SetOutlineText("old");
        TpgwGroupEditorForm dialog(form, form);
        dialog.SetGroupHeader(group);
        dialog.FormShow();
        EXPECT_TRUE(dialog.OutlineCB->Checked());
        dialog.DataSetCB->SetItemIndex(dialog.DataSetCB->Items().IndexOf("Orders"));
        dialog.DataSetCBChange();
        dialog.DataFieldCB->SetText(c.fieldName);
        dialog.ExpressionE->SetText("<Orders.\"No\"> div 10");
        (c.field ? dialog.DataFieldRB : dialog.ExpressionRB)->SetChecked(true);
        dialog.OutlineCB->SetChecked(c.outline);
        dialog.KeepGroupTogetherCB->SetChecked(true);
        dialog.ResetCB->SetChecked(true);
        dialog.ApplyChanges();
        EXPECT_EQ(group->Condition(), c.condition);
        EXPECT_EQ(group->OutlineText(), c.outline ? c.condition : "");
        EXPECT_TRUE(group->KeepTogether());
        EXPECT_TRUE(group->ResetPageNumbers());
        EXPECT_FALSE(group->StartNewPage());
        EXPECT_FALSE(group->DrillDown());
    }
}

class TAskRecordingDesigner : public TStubDesigner {
public:
    using TStubDesigner::TStubDesigner;
    std::string EditExpressionDialog(const std::string& e) override {
        asked = e;
        return answer;
    }
    std::string asked, answer;
};

TEST_F(PageDialogs, TheExpressionButtonAsksTheDesignerAndKeepsTheTextOnAnEmptyAnswer) {
    TAskRecordingDesigner designer(&report);
    TpgwGroupEditorForm dialog(nullptr, &designer);
    dialog.SetGroupHeader(group);
    dialog.FormShow();
    dialog.ExpressionRB->SetChecked(true);
    dialog.ExpressionE->SetText("1 + 1");
    for (const char* answer : {"2 + 2", ""}) {
        designer.answer = answer;
        dialog.ExpressionE->ButtonClick();
    }
    EXPECT_EQ(designer.asked, "2 + 2");
    EXPECT_EQ(dialog.ExpressionE->Text(), "2 + 2");
}

// ---- plain lines -----------------------------------------------------------------------------

TEST_F(PageDialogs, StringsEditorClosesOnItsKeysAndButtonsAndGivesTheLinesBack) {
    const struct {
        std::uint16_t key;
        TShiftState shift;
        TModalResult result;
    } keys[] = {
        {VK_RETURN, ShiftBit(ssCtrl), mrOk},
        {VK_ESCAPE, 0, mrCancel},
        {VK_RETURN, 0, mrNone}, // a plain line break stays in the memo
    };
    for (const auto& k : keys) {
        TpgwStringsEditorForm dialog(nullptr);
        std::uint16_t key = k.key;
        dialog.MemoKeyDown(dialog.Memo, key, k.shift);
        EXPECT_EQ(dialog.ModalResult(), k.result);
    }
    TpgwStringsEditorForm dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), Res("4800"));
    EXPECT_EQ(dialog.OkB->Hint(), Res("1"));
    EXPECT_FALSE(dialog.Memo->WordWrap());

    TStringList lines;
    lines.Add("one");
    // Through the modal run: the memo holds the lines, OK hands the edit back.
    TComponent owner(nullptr);
    std::vector<std::string> shownLines;
    Application()->QueueCall([&] {
        auto* shown = owner.ComponentCount() == 1
                          ? dynamic_cast<TpgwStringsEditorForm*>(owner.Components(0))
                          : nullptr;
        if (!shown) return Application()->Terminate();
        shownLines = Lines(shown->Memo);
        shown->Memo->Lines().Add("two");
        shown->OkB->Click();
    });
    EXPECT_TRUE(EditStrings(&owner, lines));
    EXPECT_EQ(shownLines, std::vector<std::string>{"one"});
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Strings(1), "two");
}

// ---- Page Settings through the designer window ------------------------------------------------

TEST_F(PageDialogs, PageSettingsCancelAndBadNumbersKeepTheReportAndOkIsOneUndoStep) {
    form->Show();
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    // A subreport's page follows its parent page: no dialog of its own.
    form->ShowPage(subPage);
    EXPECT_FALSE(form->PageSettingsCmd->Enabled());
    bool opened = false;
    Application()->QueueCall([this, &opened] {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TpgwPageEditorForm*>(form->Components(i));
                d && d->Visible()) {
                opened = true;
                d->CancelB->Click();
            }
    });
    form->PageSettingsCmdExecute();
    Application()->ProcessMessages();
    EXPECT_FALSE(opened);
    EXPECT_EQ(SavedXML(report), before);
    form->ShowPage(page);
    ASSERT_TRUE(form->PageSettingsCmd->Enabled());
    // Each button pressed in a turn of the dialog's own loop; the dialog must be there for it.
    int turns = 0;
    std::function<void(std::string, std::vector<TButton * TpgwPageEditorForm::*>)> answer =
        [&](std::string margin, std::vector<TButton * TpgwPageEditorForm::*> buttons) {
            Application()->QueueCall([&, margin, buttons] {
                TpgwPageEditorForm* dialog = nullptr;
                for (int i = 0; i < form->ComponentCount(); ++i)
                    if (auto* d = dynamic_cast<TpgwPageEditorForm*>(form->Components(i)))
                        dialog = d;
                if (!dialog || !dialog->Visible()) return Application()->Terminate();
                ++turns;
                if (!margin.empty()) dialog->MarginLeftE->SetText(margin);
                (dialog->*buttons.front())->Click();
                if (buttons.size() > 1) answer({}, {buttons.begin() + 1, buttons.end()});
            });
        };
    answer("2,5", {&TpgwPageEditorForm::CancelB});
    form->PageSettingsCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

    // OK on a margin that is no number: told, the dialog stays, and Cancel then leaves it all.
    answer("x", {&TpgwPageEditorForm::OkB, &TpgwPageEditorForm::CancelB});
    form->PageSettingsCmd->Execute();
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(recorder->Boxes.size(), 1u);
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

    answer("2,5", {&TpgwPageEditorForm::OkB});
    form->PageSettingsCmd->Execute();
    EXPECT_DOUBLE_EQ(page->LeftMargin(), 25);
    EXPECT_DOUBLE_EQ(subPage->LeftMargin(), 25);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    form->UndoCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
}

} // namespace
