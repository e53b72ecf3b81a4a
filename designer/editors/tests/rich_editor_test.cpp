// The rich-text editor: the text an expression becomes, the ruler's mapping both ways, the
// toolbar on the selection, OK and Cancel on the view's RTF, saving and the view's menu switches.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "designer/designer_form.h"
#include "designer/editors/rich_editor.h"
#include "designer/editors/tests/answering_designer.h"
#include "designer/editors/tests/modal_answer.h"
#include "designer/tests/designer_test_support.h"
#include "designer/undo_buffer.h"
#include "engine/preview_combos.h"
#include "objects/objects_module.h"
#include "objects/rich_view.h"
#include "objects/unicode_controls.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"
#include "platform/richedit/rich_document.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/test_input.h"
#include "platform/ui/tool_bar.h"
#include "report/band.h"
#include "report/memo_view.h"
#include "report/page.h"
#include "report/registries.h"
#include "report/tests/stub_designer.h"
#include "testing/temp_dir.h"

namespace {

std::string rtfOf(TQvCustomRichEdit& control) {
    TMemoryStream s;
    control.SetStreamFormat(sfRichText);
    control.Lines().SaveToStream(s);
    return {reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())};
}

void loadRtf(TQvCustomRichEdit& control, const std::string& rtf) {
    TMemoryStream s;
    s.Write(rtf.data(), static_cast<std::int64_t>(rtf.size()));
    s.SetPosition(0);
    control.Lines().LoadFromStream(s);
}

// Where the editor shows the first line's text: the first point over its first character's
// right half.
int textLeft(TQvCustomRichEdit& edit) {
    for (int x = 0; x < edit.Width(); ++x)
        if (edit.CharFromPoint(x, 8) >= 1) return x;
    return -1;
}

// Where the report's layout, at 96 dpi, starts the first line.
int reportTextLeft(TQvCustomRichEdit& edit) {
    TRecordingCanvas canvas(400, 100);
    TRichFormatRange range;
    range.Target = &canvas;
    range.Rect = {0, 0, 400 * 15, 100 * 15};
    edit.Document().FormatRange(range);
    const auto records = canvas.Recording().TextRecords();
    return records.empty() ? -1 : records.front().X;
}

const std::string kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello \\b world\\b0\\par}";

TEST(RichExpressionText, SplitsDelimitersAndStripsOneReference) {
    const std::string longClose(300, ')');
    const struct {
        std::string expression, delimiters, inserted;
    } cases[] = {
        {"Total", "[,]", "[Total]"},
        {"Total", "<#", "Total<#"}, // no comma: everything closes
        {"Total", "", "Total"},
        {"Total", "{{,}},x", "{{Total}},x"}, // only the first comma splits
        {"<Customers.\"Name\">", "[,]", "[Customers.\"Name\"]"},
        {"<A> + <B>", "[,]", "[<A> + <B>]"},
        {"<", "[,]", "[<]"},
        {"Total", "(," + longClose, "(Total" + std::string(255, ')')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RichExpressionText(c.expression, c.delimiters), c.inserted)
            << c.expression << " / " << c.delimiters;
}

TEST(RichRuler, MarkersMapToIndentsAndBack) {
    using namespace rich_ruler;
    const int half = kMarkerWidth / 2;
    const int edge = 500;
    for (int zero : {6, 9, 13}) {
        // Each marker is centred over its indent.
        EXPECT_EQ(FirstMarkerLeft(zero, 0) + half, zero);
        EXPECT_EQ(FirstMarkerLeft(zero, 18) + half, zero + 24);
        EXPECT_EQ(LeftMarkerLeft(zero, 18, 36) + half, zero + 72);
        for (int first : {0, 1, 7, 18, 36, 100}) {
            for (int left : {0, 5, 18, 72}) {
                EXPECT_EQ(FirstIndentAt(zero, FirstMarkerLeft(zero, first), half), first);
                EXPECT_EQ(LeftIndentAt(zero, LeftMarkerLeft(zero, first, left), half, first), left)
                    << first << "/" << left;
            }
        }
    }
    EXPECT_EQ(RightMarkerLeft(edge, 0) + half, edge);
    for (int right : {0, 1, 9, 36, 144})
        EXPECT_EQ(RightIndentAt(edge, RightMarkerLeft(edge, right), half), right) << right;
}

class RichEditor : public TDesignerWindowTest {
protected:
    void SetUp() override {
        TDesignerWindowTest::SetUp();
        // Undo reads the views back by their class.
        RegisterObjectsModule();
        StartModules();
        page = Named<TpgwReportPage>(&report, "Page1", 0, 0, 0, 0);
        band = Named<TpgwMasterData>(page, "MasterData1", 0, 100, 700, 60);
        rich = Named<TpgwRichView>(band, "Rich1", 10, 5, 200, 40);
        rich2 = Named<TpgwRichView>(band, "Rich2", 220, 5, 200, 40);
        memo = Named<TpgwMemoView>(band, "Memo1", 430, 5, 100, 18);
        loadRtf(rich->RichEdit(), kRtf);
    }
    TpgwReportPage* page = nullptr;
    TpgwDataBand* band = nullptr;
    TpgwRichView* rich = nullptr;
    TpgwRichView* rich2 = nullptr;
    TpgwMemoView* memo = nullptr;
};

TEST_F(RichEditor, OkReturnsTheEditedRtfCancelLeavesTheView) {
    const std::string before = rtfOf(rich->RichEdit());
    auto edit = [](TpgwRichEditorForm& f) {
        EXPECT_EQ(f.RichEdit().Text(), "Hello world\r\n") << "the view's text is copied in";
        f.RichEdit().SetSelStart(6); // the bold "world" stays bold
        f.RichEdit().SetSelLength(5);
        f.UnderlineB->Click();
        f.RichEdit().SetSelStart(0);
        f.RichEdit().SetSelText("Hi. ");
    };
    AnswerModal<TpgwRichEditorForm>(edit, mrCancel);
    EXPECT_FALSE(EditRichView(*rich));
    EXPECT_EQ(rtfOf(rich->RichEdit()), before);

    AnswerModal<TpgwRichEditorForm>(edit, mrOk);
    EXPECT_TRUE(EditRichView(*rich));
    EXPECT_EQ(rich->RichEdit().Text(), "Hi. Hello world\r\n");
    rich->RichEdit().SetSelStart(10); // "world"
    rich->RichEdit().SetSelLength(5);
    EXPECT_TRUE(rich->RichEdit().SelAttributes().Style().Contains(fsUnderline));
    EXPECT_TRUE(rich->RichEdit().SelAttributes().Style().Contains(fsBold));
}

// The editor shows the view's lines as they print, whatever the view's width and gaps: its
// window widens to show a whole line, and the ruler's zero is the text's left edge.
TEST_F(RichEditor, TheEditorBreaksLinesWhereTheViewPrintsThem) {
    const std::string text =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs20 "
        "Report text in Arial that runs on and on, wrapping a few times at every width the "
        "test gives it.\\par\\f1\\fs21\\li900\\fi-900 1.\\tab \\u32925?\\u33039?\\u22823?"
        "\\u23567?\\u24418?\\u24577?\\u27491?\\u24120?\\u65292?\\u21253?\\u33180?\\u20809?"
        "\\u28369?\\u65292?\\u23454?\\u36136?\\u22238?\\u22768?\\u22343?\\u21248?"
        "\\u12290?\\u32925?\\u20869?\\u34880?\\u31649?\\u36208?\\u34892?\\u28165?"
        "\\u26224?\\u12290?\\par}";
    loadRtf(rich->RichEdit(), text);
    const struct { double width, gap; } cases[] = {{601, 2}, {240, 2}, {433.5, 7.25}, {900, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, gap " + std::to_string(c.gap));
        rich->SetWidth(c.width);
        rich->SetGapX(c.gap);
        TpgwRichEditorForm f(nullptr);
        f.SetRichView(rich);
        f.Show();
        TQvUnicodeRichEdit& edit = f.RichEdit();
        EXPECT_EQ(edit.PrintedLayout().WidthTwips, rich->TextWidthTwips());
        const int textPx = static_cast<int>(std::lround(rich->TextWidthTwips() / 15.0));
        // A whole line shows, as far as the screen has room.
        if (f.Width() < Screen().Width())
            EXPECT_GE(edit.ClientWidth(), textPx + 12);
        else
            EXPECT_EQ(f.Width(), Screen().Width());
        // The report's lines: a rectangle one twip high holds one line.
        std::vector<int> printed;
        for (int at = 0; at < edit.Document().Length();) {
            printed.push_back(at);
            TRichFormatRange range;
            range.DpiX = rich->ReferenceDpiX();
            range.DpiY = rich->ReferenceDpiY();
            range.Rect = {0, 0, rich->TextWidthTwips(), 1};
            range.FirstChar = at;
            at = edit.Document().FormatRange(range).NextChar;
        }
        std::vector<int> shown;
        // The empty paragraph after the last break is no line of the report.
        for (int i = 0; i < edit.LineCount() && edit.LineIndex(i) < edit.Document().Length(); ++i)
            shown.push_back(edit.LineIndex(i));
        EXPECT_GT(printed.size(), 1u);
        EXPECT_EQ(shown, printed);
        // The markers of an unindented paragraph stand over the text's edges.
        edit.SetSelStart(0);
        const int half = rich_ruler::kMarkerWidth / 2;
        EXPECT_EQ(f.FirstInd->Left() + half, edit.Left() + edit.TextLeft() - f.Ruler->Left());
        // The right one, where the screen was too narrow for a line, stays on the ruler.
        EXPECT_EQ(f.RightInd->Left() + half,
                  std::min(f.FirstInd->Left() + half + textPx, f.Ruler->ClientWidth() - half - 2));
        EXPECT_LE(f.RightInd->Left() + f.RightInd->Width(), f.Ruler->ClientWidth());
    }
}

// A tick at every default tab stop (half an inch) from the text's left edge to its right edge.
TEST_F(RichEditor, TheRulersTicksStandAtTheTextsDefaultTabStops) {
    for (double width : {200.0, 455.0}) {
        SCOPED_TRACE(width);
        rich->SetWidth(width);
        TpgwRichEditorForm f(nullptr);
        f.SetRichView(rich);
        f.Show();
        const TRasterImage image = f.Ticks->GrabImage();
        const int y = image.Height / 2;
        std::vector<int> ticks;
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.Pixels[static_cast<std::size_t>(y * image.Width + x)];
            if (((p >> 16) & 0xFF) < 0xB0 && ((p >> 8) & 0xFF) < 0xB0 && (p & 0xFF) < 0xB0)
                ticks.push_back(x + f.Ticks->Left());
        }
        std::vector<int> expected;
        for (int x = f.RulerZero() + 48; x <= f.RulerRightEdge(); x += 48)
            expected.push_back(x);
        EXPECT_EQ(ticks, expected);
        EXPECT_EQ(expected.size(), static_cast<std::size_t>((width - 4) / 48));
    }
}

TEST_F(RichEditor, CtrlTabTypesATabIntoTheText) {
    TpgwRichEditorForm form(nullptr);
    form.SetRichView(rich);
    form.Show();
    FocusControl(form.RichEdit());
    form.RichEdit().SetSelStart(0);
    PressKey(form.RichEdit(), VK_TAB, ShiftBit(ssCtrl));
    EXPECT_EQ(form.RichEdit().Text(), "\tHello world\r\n");
}

TEST_F(RichEditor, EscapeInTheTextCancelsLikeItsCancelButton) {
    TpgwRichEditorForm form(nullptr);
    form.SetRichView(rich);
    form.Show();
    FocusControl(form.RichEdit());
    PressKey(form.RichEdit(), VK_ESCAPE);
    EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST_F(RichEditor, ToolbarFollowsAndSetsTheSelectionsFormats) {
    TpgwScopedFontSource fonts([] {
        return std::vector<TpgwFontEntry>{{"Arial", 4}, {"Courier New", 4}};
    });
    TpgwRichEditorForm f(nullptr);
    f.SetRichView(rich);
    f.Show();
    TQvUnicodeRichEdit& edit = f.RichEdit();
    edit.SetSelStart(7); // inside "world"
    f.SelectionChange(nullptr);
    EXPECT_TRUE(f.BoldB->Down());
    EXPECT_FALSE(f.ItalicB->Down());
    EXPECT_EQ(f.FontSizeCB->Text(), "10");
    EXPECT_EQ(f.FontNameCB->Text(), "Arial");

    edit.SetSelStart(0);
    edit.SetSelLength(5); // "Hello"
    f.ItalicB->Click();
    EXPECT_EQ(edit.SelAttributes().Style(), TFontStyles{fsItalic});
    f.FontSizeCB->SetText("14");
    f.FontSizeChange(nullptr);
    EXPECT_EQ(edit.SelAttributes().Size(), 14);
    for (const char* bad : {"big", "12,5", "0", "2000000000"}) {
        f.FontSizeCB->SetText(bad);
        EXPECT_THROW(f.FontSizeChange(nullptr), EConvertError) << bad;
        EXPECT_EQ(edit.SelAttributes().Size(), 14) << bad;
    }

    // Buttons left, centre, right, block; each is pressed again when the paragraph is read.
    for (TToolButton* b : {f.CenterAlignB, f.RightAlignB, f.BlockAlignB, f.LeftAlignB}) {
        b->Click();
        f.SelectionChange(nullptr);
        EXPECT_TRUE(b->Down()) << b->Name();
    }
    f.CenterAlignB->Click();
    EXPECT_EQ(edit.Paragraph().Alignment(), taCenter);
    f.BulletsB->Click();
    EXPECT_EQ(edit.Paragraph().Numbering(), nsBullet);
    f.SelectionChange(nullptr);
    EXPECT_TRUE(f.BulletsB->Down());
    f.BulletsB->Click();
    EXPECT_EQ(edit.Paragraph().Numbering(), nsNone);

    // The font dialog starts from the selection and gives it the chosen font.
    edit.SetSelStart(6);
    edit.SetSelLength(5); // the bold "world"
    TFontData chosen;
    chosen.Name = "Courier New";
    chosen.Height = -16; // 12 points
    chosen.Style = TFontStyles{fsItalic};
    recorder->QueueDialogAnswer({.Confirmed = true, .Font = chosen});
    f.TTB->Click();
    ASSERT_EQ(recorder->Dialogs.size(), 1u);
    EXPECT_EQ(recorder->Dialogs[0].Font.Name, "Arial");
    EXPECT_TRUE(recorder->Dialogs[0].Font.Style.Contains(fsBold));
    EXPECT_EQ(edit.SelAttributes().Name(), "Courier New");
    EXPECT_EQ(edit.SelAttributes().Size(), 12);
    EXPECT_EQ(edit.SelAttributes().Style(), TFontStyles{fsItalic});
    EXPECT_EQ(f.FontNameCB->Text(), "Courier New");
}

// The font box offers the names templates use, drawn with their twins where they are not
// installed: "Arial" picked from its list (typing it there finds it) is what the selection gets,
// not the first installed name that begins alike.
TEST_F(RichEditor, TheFontBoxOffersAndAppliesNamesDrawnByTheirTwins) {
    for (const std::string name : {"Arial", "Times New Roman", "Courier New", "黑体"}) {
        SCOPED_TRACE(name);
        TpgwRichEditorForm f(nullptr);
        f.SetRichView(rich);
        f.Show();
        Application()->ProcessMessages();
        const int index = f.FontNameCB->Items().IndexOf(name);
        ASSERT_GE(index, 0);
        TQvUnicodeRichEdit& edit = f.RichEdit();
        edit.SetSelStart(0);
        edit.SetSelLength(5);
        f.FontNameCB->SetItemIndex(index);
        f.FontNameChange(nullptr);
        EXPECT_EQ(f.FontNameCB->Text(), name);
        EXPECT_EQ(edit.SelAttributes().Name(), name);
        f.SelectionChange(nullptr);
        EXPECT_EQ(f.FontNameCB->Text(), name);
    }
}

// A font dialog confirmed as it opened changes nothing: not a half-point size, a charset or a
// colour, and not the runs of a selection whose formats differ. What the user changes is set on
// the whole selection and nothing else with it.
TEST_F(RichEditor, TheFontDialogConfirmedUnchangedLeavesTheSelectionAsItWas) {
    // Answers every font dialog with the font it was opened on, or with change applied to it.
    struct EchoReporter : TRecordingReporter {
        std::function<void(TFontData&)> change;
        bool ExecuteDialog(TDialogRequest& r) override {
            Dialogs.push_back(r);
            if (r.Kind != TDialogKind::Font) return false;
            if (change) change(r.Font);
            return true;
        }
    };
    auto owned = std::make_unique<EchoReporter>();
    EchoReporter& echo = *owned;
    const TScopedReporter scoped(std::move(owned));
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}{\\f1 Arial;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs21\\cf1 Hello \\f1\\fs28\\b\\i world\\par}";
    loadRtf(rich->RichEdit(), rtf);
    TpgwRichEditorForm f(nullptr);
    f.SetRichView(rich);
    f.Show();
    TQvUnicodeRichEdit& edit = f.RichEdit();
    struct Case {
        int start, length; // a run of 10.5 points, and one across both runs
    } cases[] = {{0, 5}, {0, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        edit.SetSelStart(c.start);
        edit.SetSelLength(c.length);
        const std::string before = rtfOf(edit);
        f.TTB->Click();
        EXPECT_EQ(rtfOf(edit), before);
    }
    // Underline added: the runs keep their faces, sizes, colours and bold.
    echo.change = [](TFontData& font) { font.Style.Include(fsUnderline); };
    edit.SetSelStart(0);
    edit.SetSelLength(11);
    f.TTB->Click();
    edit.SetSelStart(1);
    edit.SetSelLength(0);
    EXPECT_EQ(edit.SelAttributes().Style(), TFontStyles{fsUnderline});
    EXPECT_EQ(edit.SelAttributes().Charset(), 134);
    edit.SetSelStart(8);
    EXPECT_EQ(edit.SelAttributes().Style(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
    EXPECT_EQ(edit.SelAttributes().Size(), 14);
    EXPECT_NE(rtfOf(edit).find("\\fs21"), std::string::npos) << rtfOf(edit);
}

TEST_F(RichEditor, MarkerDragsSetTheParagraphsIndents) {
    TpgwRichEditorForm f(nullptr);
    f.SetRichView(rich);
    f.Show();
    EXPECT_EQ(f.RichEdit().EditMargins(), (TRect{6, 0, 6, 0}));
    TQvParaAttributes& para = f.RichEdit().Paragraph();
    const int half = rich_ruler::kMarkerWidth / 2;
    const int unindented = textLeft(f.RichEdit());
    ASSERT_GE(unindented, 0);
    // Grabbed at its middle and moved 24 pixels right: 18 points.
    f.MarkerMouseDown(f.FirstInd, half);
    f.MarkerMouseMove(f.FirstInd, half + 24);
    f.MarkerMouseUp(f.FirstInd);
    EXPECT_EQ(para.FirstIndent(), 18);
    EXPECT_EQ(para.LeftIndent(), -18) << "the other lines stay where they were";
    EXPECT_EQ(f.FirstInd->Left(), rich_ruler::FirstMarkerLeft(f.RulerZero(), 18));
    // The text moved as far as the marker did, in the editor and in the report's layout.
    EXPECT_NEAR(textLeft(f.RichEdit()) - unindented, 24, 1);
    EXPECT_EQ(reportTextLeft(f.RichEdit()), 24);

    f.MarkerMouseDown(f.LeftInd, half + 48);
    f.MarkerMouseUp(f.LeftInd);
    EXPECT_EQ(para.LeftIndent(), 18);
    // The right marker by the mouse: pressed at its middle, dragged 12 pixels left.
    MousePress(*f.RightInd, half, 4);
    MouseMoveTo(*f.RightInd, half - 12, 4);
    MouseRelease(*f.RightInd, half, 4);
    EXPECT_EQ(para.RightIndent(), 9);
    EXPECT_EQ(f.RightInd->Left(), rich_ruler::RightMarkerLeft(f.RulerRightEdge(), 9));
}

TEST_F(RichEditor, ExpressionReplacesAndSelectsTheSelection) {
    TAnsweringDesigner designer(&report);
    rich->SetExpressionDelimiters("[,]");
    TpgwRichEditorForm f(&designer);
    f.SetRichView(rich);
    f.Show();
    TQvUnicodeRichEdit& edit = f.RichEdit();
    edit.SetSelStart(6);
    edit.SetSelLength(5); // "world"
    designer.Answer = "<Customers.\"Name\">";
    f.ExprB->Click();
    EXPECT_EQ(edit.Text(), "Hello [Customers.\"Name\"]\r\n");
    EXPECT_EQ(edit.SelText(), "[Customers.\"Name\"]");
    designer.Answer = "";
    f.ExprB->Click();
    EXPECT_EQ(edit.Text(), "Hello [Customers.\"Name\"]\r\n");
}

TEST_F(RichEditor, SaveWritesRichTextUnderRtfWhicheverFilter) {
    TempDir dir;
    TpgwRichEditorForm f(nullptr);
    f.SetRichView(rich);
    f.Show();
    recorder->QueueDialogAnswer({.Confirmed = true, .FileName = dir / "out.txt", .FilterIndex = 2});
    f.SaveB->Click();
    ASSERT_EQ(recorder->Dialogs.size(), 1u);
    EXPECT_NE(recorder->Dialogs[0].Filter.find("(*.rtf)|*.rtf|"), std::string::npos);
    EXPECT_FALSE(FileExists(dir / "out.txt"));
    const std::string saved = TempDir::ReadAll(dir / "out.rtf");
    EXPECT_EQ(saved.rfind("{\\rtf", 0), 0u) << saved;

    TpgwRichEditorForm g(nullptr);
    g.Show();
    recorder->QueueDialogAnswer({.Confirmed = true, .FileName = dir / "out.rtf"});
    g.OpenB->Click();
    EXPECT_EQ(g.RichEdit().Text(), "Hello world\r\n");
}

TEST_F(RichEditor, MenuSwitchesChangeOnlyModifiableRichViews) {
    TStubDesigner designer(&report);
    TPopupMenu menu(nullptr);
    rich->SetAllowExpressions(true);
    rich->SetStretchMode(smMaxHeight);
    TpgwRichEditor editor(rich, &designer, &menu);
    EXPECT_TRUE(editor.HasEditor());
    editor.GetMenuItems();
    TMenuItem* items = menu.Items();
    ASSERT_GE(items->Count(), 4);
    const struct {
        const char* key;
        int tag;
        bool checked;
    } expected[] = {{"mvExpr", 1, true},
                    {"-", -1, false},
                    {"mvStretch", 2, false},
                    {"mvStretchToMax", 3, true}};
    for (int i = 0; i < 4; ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(items->Items(i)->Caption(), e.tag < 0 ? std::string("-") : Res(e.key));
        EXPECT_EQ(items->Items(i)->Tag(), e.tag);
        EXPECT_EQ(items->Items(i)->Checked(), e.checked) << e.key;
    }
    // The view commands follow its own.
    ASSERT_GT(items->Count(), 4);
    EXPECT_EQ(items->Items(items->Count() - 1)->Tag(), 53);

    rich2->SetRestrictions(1u << rfDontModify);
    rich2->SetStretchMode(smMaxHeight);
    designer.SelectedObjects() = {rich, rich2, memo};
    EXPECT_TRUE(editor.Execute(2, true));
    EXPECT_EQ(rich->StretchMode(), smActualHeight);
    EXPECT_EQ(rich2->StretchMode(), smMaxHeight);
    EXPECT_TRUE(editor.Execute(3, false));
    EXPECT_EQ(rich->StretchMode(), smDontStretch);
    EXPECT_TRUE(editor.Execute(1, false));
    EXPECT_FALSE(rich->AllowExpressions());
    EXPECT_TRUE(rich2->AllowExpressions());

    designer.SelectedObjects() = {rich2, memo};
    EXPECT_FALSE(editor.Execute(1, false));
    EXPECT_TRUE(rich2->AllowExpressions());

    // Any other command, the view editor's own among them, changes what a modifiable rich
    // object is selected for, and nothing else.
    rich->SetVisible(true);
    for (int tag : {-1, 0, 52}) {
        SCOPED_TRACE(tag);
        designer.SelectedObjects() = {rich};
        EXPECT_TRUE(editor.Execute(tag, true));
        EXPECT_FALSE(rich->AllowExpressions());
        EXPECT_EQ(rich->StretchMode(), smDontStretch);
        designer.SelectedObjects() = {rich2};
        EXPECT_FALSE(editor.Execute(tag, true));
    }
}

// Through the designer window, with the editor registered for the test's time.
class RichEditorInDesigner : public RichEditor {
protected:
    void SetUp() override {
        RichEditor::SetUp();
        saved_ = GetComponentEditors();
        GetComponentEditors().Register<TpgwRichEditor>(TpgwRichView::StaticClass());
        form = new TpgwDesignerForm(nullptr, &report);
        report.SetDesigner(form);
        form->Show();
        form->SetBounds(0, 0, 1100, 900);
        Application()->ProcessMessages();
        form->SetSelection({rich});
        form->PropagateSelection(form);
    }
    void TearDown() override {
        RichEditor::TearDown();
        GetComponentEditors() = saved_;
    }

private:
    TpgwComponentEditorCollection saved_;
};

TEST_F(RichEditorInDesigner, EditCommandOpensTheEditorOkIsOneUndoStep) {
    const std::string before = SavedXML(report);
    const int depth = form->UndoBuffer().UndoDepth();
    auto type = [](TpgwRichEditorForm& f) {
        f.RichEdit().SetSelStart(0);
        f.RichEdit().SetSelText("New ");
    };
    AnswerModal<TpgwRichEditorForm>(type, mrCancel);
    form->EditCmd->Execute();
    EXPECT_EQ(SavedXML(report), before);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth);

    AnswerModal<TpgwRichEditorForm>(type, mrOk);
    form->EditCmd->Execute();
    EXPECT_EQ(rich->RichEdit().Text(), "New Hello world\r\n");
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
    form->UndoCmdExecute();
    EXPECT_EQ(SavedXML(report), before);
}

TEST_F(RichEditorInDesigner, ContextMenuSwitchesStretchingAsOneStep) {
    form->PagePopup->OnPopup(form->PagePopup);
    TMenuItem* items = form->PagePopup->Items();
    TMenuItem* stretch = nullptr;
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Caption() == Res("mvStretch")) stretch = items->Items(i);
    ASSERT_NE(stretch, nullptr);
    EXPECT_FALSE(stretch->Checked());
    const int depth = form->UndoBuffer().UndoDepth();
    stretch->Click();
    EXPECT_EQ(rich->StretchMode(), smActualHeight);
    EXPECT_EQ(form->UndoBuffer().UndoDepth(), depth + 1);
}

} // namespace
