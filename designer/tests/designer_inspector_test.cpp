// The object inspector inside the designer window: after a preview, with the designer's own
// shortcuts typed into its edit box, and on its events page.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "designer/designer_form.h"
#include "designer/editors/object_inspector.h"
#include "designer/editors/picture_editor.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/tests/designer_test_support.h"
#include "engine/engine_module.h"
#include "engine/preview.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/picture.h"
#include "platform/graphics/raster_image.h"
#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "report/abstract_bases.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/resources.h"

namespace {

class DesignerInspector : public TDesignerWindowTest {
public:
    // Data and Page1 with a title band holding Memo1; the window open on Page1 with Memo1
    // selected.
    void Open(TpgwReport& on) {
        Named<TpgwDataPage>(&on, "Data");
        page = Named<TpgwReportPage>(&on, "Page1");
        auto* title = Named<TpgwReportTitle>(page, "ReportTitle1", 0, 0, 700, 40);
        memo = Named<TpgwMemoView>(title, "Memo1", 10, 5, 120, 18);
        memo->SetText("title");
        memo2 = Named<TpgwMemoView>(title, "Memo2", 200, 5, 120, 18);
        form = new TpgwDesignerForm(nullptr, &on);
        on.SetDesigner(form);
        form->Show();
        form->SetBounds(0, 0, 1100, 900);
        Application()->ProcessMessages();
        form->RebuildPageTabs(1);
        Select(memo);
    }
    void Select(TpgwComponent* object) {
        form->SetSelection({object});
        form->PropagateSelection(form);
    }
    TpgwInspectorModel& Model() const { return form->Inspector->Model(); }
    int RowOf(const std::string& name) const {
        for (int i = 0; i < Model().RowCount(); ++i)
            if (Model().RowEditor(i).GetName() == name) return i;
        return -1;
    }
    // The row's edit box with the focus, as after a click on the row.
    TEdit& EditRow(const std::string& name) {
        const int row = RowOf(name);
        EXPECT_GE(row, 0) << name;
        form->Inspector->SelectRow(row);
        TEdit& edit = *form->Inspector->Edit1;
        edit.SetFocus();
        Application()->ProcessMessages();
        EXPECT_TRUE(form->InspectorEditing());
        return edit;
    }

    TpgwReportPage* page = nullptr;
    TpgwMemoView *memo = nullptr, *memo2 = nullptr;
};

} // namespace

TEST_F(DesignerInspector, ShowsTheSelectionAgainAfterAPreview) {
    // A report made once the engine is there.
    RegisterEngineModule();
    TpgwReport run(nullptr);
    run.SetOldStyleProgress(true);
    Open(run);
    const TpgwPreviewFormFactory before = PreviewFormClass();
    PreviewFormClass() = [](TComponent* owner) -> TpgwCustomPreviewForm* {
        return new TClosingPreviewForm(owner);
    };
    TClosingPreviewForm::shows = 0;
    std::uint16_t key = 'P';
    form->FormKeyDown(form, key, ShiftBit(ssCtrl));
    PreviewFormClass() = before;
    Application()->ProcessMessages();
    ASSERT_EQ(TClosingPreviewForm::shows, 1)
        << (recorder->Boxes.empty() ? std::string() : recorder->Boxes.back().Text);
    // Back on the page: the grid is drawn and its edit box stands on a row.
    EXPECT_FALSE(Model().UpdatesLocked());
    EXPECT_GT(Model().RowCount(), 0);
    EXPECT_GE(Model().SelectedRow(), 0);
    EXPECT_TRUE(form->Inspector->Edit1->Visible());
    // Selecting goes on working.
    Select(run.FindObject("Memo1"));
    EXPECT_TRUE(form->Inspector->Edit1->Visible());
    EXPECT_EQ(Model().Selection().size(), 1u);
    delete form;
    form = nullptr;
}

// Ctrl+A and Ctrl+Z belong to the edit box while it has the focus: the designer's Select All
// would take every object, and the next Enter would set the value on all of them.
TEST_F(DesignerInspector, EditingKeysInTheValueCellActOnTheText) {
    Open(report);
    for (const bool docked : {true, false}) {
        SCOPED_TRACE(docked ? "docked" : "floating");
        if (!docked) {
            form->Inspector->ManualFloat({600, 100, 820, 500});
            form->Inspector->Show();
            Application()->ProcessMessages();
        }
        // A step to undo: Ctrl+Z on the report would take it back.
        memo2->SetLeft(memo2->Left() + 10);
        form->NoteChange(form);
        const double left = memo2->Left();
        Select(memo);
        const int depth = form->UndoBuffer().UndoDepth();
        TEdit& edit = EditRow("Name");
        edit.SetSelStart(2);
        edit.SetSelLength(0);
        PressKey(edit, 'A', ShiftBit(ssCtrl));
        EXPECT_EQ(edit.SelStart(), 0);
        EXPECT_EQ(edit.SelLength(), 5);
        EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));

        TypeText(edit, u"X");
        EXPECT_EQ(edit.Text(), "X");
        PressKey(edit, 'Z', ShiftBit(ssCtrl));
        EXPECT_EQ(edit.Text(), "Memo1");
        EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);
        // An undo of the report would have made the objects anew.
        ASSERT_EQ(report.FindObject("Memo1"), memo);
        ASSERT_EQ(report.FindObject("Memo2"), memo2);
        EXPECT_EQ(memo2->Left(), left);
        EXPECT_EQ(form->Selection(), (TpgwObjectList{memo}));
    }
}

TEST_F(DesignerInspector, EventsShowTheirHandlersAndReadableHints) {
    Open(report);
    memo->OnBeforePrint = "Memo1OnBeforePrint";
    Select(memo);
    form->Inspector->Tab->SetTabIndex(1);
    form->Inspector->Tab->OnChange(form->Inspector->Tab);
    Select(memo);
    ASSERT_EQ(Model().TabIndex(), 1);
    const struct {
        const char* event;
        const char* value;
    } cases[] = {{"OnBeforePrint", "Memo1OnBeforePrint"}, {"OnAfterPrint", ""}};
    for (const auto& c : cases) {
        const int row = RowOf(c.event);
        ASSERT_GE(row, 0) << c.event;
        EXPECT_EQ(Model().RowEditor(row).GetValue(), c.value);
        form->Inspector->SelectRow(row);
        EXPECT_EQ(form->Inspector->Edit1->Text(), c.value);
        // No text is kept for it: the hint panel names the event, never the key.
        const std::string key = std::string("prop") + c.event;
        ASSERT_EQ(GetResources().GetText(key), key);
        EXPECT_EQ(form->Inspector->DescrL->Caption(), c.event);
    }
    // A handler picked from the list is written to the event.
    const int row = RowOf("OnAfterPrint");
    form->Inspector->SelectRow(row);
    Model().PickDropDownEntry("Memo1OnBeforePrint");
    EXPECT_EQ(memo->OnAfterPrint, "Memo1OnBeforePrint");
}

// A colour row paints its swatch in its colour (black for clNone): the Boolean rows after it,
// down to the next row that sets a brush of its own, still show their box and word on the
// grid's colour, for the page (EndlessHeight, EndlessWidth) as for a memo.
TEST_F(DesignerInspector, BooleanRowsPaintOnTheGridWhateverTheRowAboveLeftBehind) {
    Open(report);
    struct Case {
        TpgwComponent* object;
        TColor color;
    };
    for (const Case& c : {Case{page, clNone}, Case{page, clRed}, Case{memo, clNavy}}) {
        SCOPED_TRACE(c.object->Name() + " " + std::to_string(c.color));
        if (c.object == page)
            page->SetColor(c.color);
        else
            memo->SetColor(c.color);
        Select(c.object);
        form->Inspector->Invalidate();
        Application()->ProcessMessages();
        const TRasterImage grab = form->Inspector->PB->GrabImage();
        const int h = Model().RowHeight();
        const int left = Model().SplitterPos() + 2;
        const TColor window = ColorToRGB(clWindow);
        const std::uint32_t windowRgb =
            ((window & 0xFFu) << 16) | (window & 0xFF00u) | ((window >> 16) & 0xFFu);
        int booleans = 0;
        for (int row = 0; row < Model().RowCount(); ++row) {
            if (!Model().IsBooleanRow(row) || row == Model().SelectedRow()) continue;
            if ((row + 1) * h > grab.Height) break;
            ++booleans;
            SCOPED_TRACE(Model().RowEditor(row).GetName());
            // The box and the word beside it: ink on the grid, not a dark block.
            int dark = 0, all = 0;
            for (int y = row * h + 1; y < (row + 1) * h - 1; ++y)
                for (int x = left; x < std::min(left + h + 40, grab.Width); ++x) {
                    const std::uint32_t p = grab.At(x, y);
                    dark += ((p >> 16) & 0xFF) < 64 && ((p >> 8) & 0xFF) < 64 && (p & 0xFF) < 90;
                    ++all;
                }
            EXPECT_LT(dark * 100 / all, 30);
            // Inside the box, left of the check mark, the window's colour.
            EXPECT_EQ(grab.At(left + 1, row * h + 3) & 0xFFFFFFu, windowRgb);
        }
        EXPECT_GE(booleans, 3);
    }
}

// The page's background picture is chosen in the inspector through the picture dialog: the
// surface shows it behind the bands, the saved template brings it back, Cancel changes nothing
// and an emptied picture takes it off.
TEST_F(DesignerInspector, APagesBackgroundPictureIsChosenInTheInspector) {
    Open(report);
    const auto filled = [](TColor color) {
        TBitmap bmp(6, 4);
        bmp.Canvas().Brush().SetColor(color);
        bmp.Canvas().FillRect(TRect{0, 0, 6, 4});
        return bmp;
    };
    // A spot of the page below the title band, as the surface shows it.
    const auto shown = [this] {
        form->Workspace->Invalidate();
        Application()->ProcessMessages();
        const TRasterImage grab = form->Workspace->GrabImage();
        const double s = form->Workspace->Scale();
        return grab.At(static_cast<int>(300 * s), static_cast<int>(250 * s)) & 0xFFFFFFu;
    };
    struct Case {
        const char* what;
        TColor picked; // clNone: the dialog's picture emptied
        TModalResult result;
        bool pictured;
        std::uint32_t seen; // RGB
    } cases[] = {
        {"red chosen", clRed, mrOk, true, 0xFF0000u},
        {"blue cancelled", clBlue, mrCancel, true, 0xFF0000u},
        {"green chosen", clLime, mrOk, true, 0x00FF00u},
        {"emptied", clNone, mrOk, false, 0xFFFFFFu},
    };
    EXPECT_EQ(shown(), 0xFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(page);
        const int row = RowOf("BackPicture");
        ASSERT_GE(row, 0);
        form->Inspector->SelectRow(row);
        EXPECT_TRUE(form->Inspector->EditPanel->Visible());
        int asked = 0;
        AnswerModal<TpgwPictureEditorForm>(
            [&](TpgwPictureEditorForm& f) {
                ++asked;
                if (c.picked == clNone)
                    f.Picture().Clear();
                else
                    f.Picture().SetGraphic(std::make_unique<TBitmap>(filled(c.picked)));
            },
            c.result);
        MouseClick(*form->Inspector->EditBtn, 7, 7);
        Application()->ProcessMessages();
        ASSERT_EQ(asked, 1);
        EXPECT_TRUE(recorder->Boxes.empty()) << recorder->Boxes.front().Text;
        EXPECT_EQ(!page->BackPicture()->Empty(), c.pictured);
        EXPECT_EQ(form->Inspector->Edit1->Text(), Res(c.pictured ? "prPict" : "prNotAssigned"));
        EXPECT_EQ(shown(), c.seen);

        TpgwReport reloaded(nullptr);
        TStringStream xml{SavedXML(report)};
        reloaded.LoadFromStream(xml);
        auto* again = dynamic_cast<TpgwReportPage*>(reloaded.FindObject("Page1"));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(!again->BackPicture()->Empty(), c.pictured);
    }
}
