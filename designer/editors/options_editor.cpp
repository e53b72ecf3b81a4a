#include "designer/editors/options_editor.h"

#include <algorithm>
#include <exception>

#include "designer/designer_form.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/syntax_memo.h"
#include "designer/surface/report_workspace.h"
#include "engine/preview_combos.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"

namespace {

using namespace dialog_build;

std::string numberText(double value) {
    return FloatToStr(value);
}

} // namespace

bool ReadDecimalText(std::string_view input, double& value) {
    if (!IsValidFloatText(input)) return false;
    value = ParseFloatValue(input);
    return true;
}

TpgwOptionsEditor::TpgwOptionsEditor(TComponent* owner, TpgwDesignerForm* designer)
    : TForm(owner), designer_(designer) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(528);
    SetClientHeight(352);
    SetKeyPreview(true);
    SetCaption(text(3000));

    GridGB = place<TGroupBox>(this, 8, 4, 253, 157);
    GridGB->SetCaption(text(3001));
    TypeL = label(GridGB, 12, 18, text(3002));
    SizeL = label(GridGB, 132, 18, text(3003));
    CMRB = place<TRadioButton>(GridGB, 12, 36, 110, 17);
    CMRB->SetCaption(text(3018));
    InchesRB = place<TRadioButton>(GridGB, 12, 60, 110, 17);
    InchesRB->SetCaption(text(3019));
    PixelsRB = place<TRadioButton>(GridGB, 12, 84, 110, 17);
    PixelsRB->SetCaption(text(3020));
    CME = place<TEdit>(GridGB, 132, 34, 57, 21);
    InchesE = place<TEdit>(GridGB, 132, 58, 57, 21);
    PixelsE = place<TEdit>(GridGB, 132, 82, 57, 21);
    DialogFormL = label(GridGB, 12, 112, text(3004));
    DialogFormE = place<TEdit>(GridGB, 132, 108, 57, 21);
    CML = label(GridGB, 196, 38, text(3013));
    InchesL = label(GridGB, 196, 62, text(3014));
    PixelsL = label(GridGB, 196, 86, text(3015));
    DialogUnitL = label(GridGB, 196, 112, text(3016));
    ShowGridCB = check(GridGB, 12, 134, 110, 3021);
    AlignGridCB = check(GridGB, 132, 134, 115, 3022);

    FontsGB = place<TGroupBox>(this, 268, 4, 253, 157);
    FontsGB->SetCaption(text(3006));
    CodeWindowL = label(FontsGB, 12, 18, text(3007));
    CodeWindowFontCB = place<TComboBox>(FontsGB, 12, 34, 161, 21);
    CodeSizeL = label(FontsGB, 180, 18, text(3009));
    CodeWindowSizeCB = place<TComboBox>(FontsGB, 180, 34, 61, 21);
    MemoEditorL = label(FontsGB, 12, 62, text(3008));
    MemoEditorFontCB = place<TComboBox>(FontsGB, 12, 78, 161, 21);
    MemoSizeL = label(FontsGB, 180, 62, text(3010));
    MemoEditorSizeCB = place<TComboBox>(FontsGB, 180, 78, 61, 21);
    ObjectFontCB = check(FontsGB, 12, 110, 229, 3024);
    std::vector<std::string> fonts;
    for (const TpgwFontEntry& font : InstalledFonts())
        fonts.push_back(font.Name);
    std::sort(fonts.begin(), fonts.end());
    for (TComboBox* box : {CodeWindowFontCB, MemoEditorFontCB}) {
        box->SetStyle(csDropDown);
        for (const std::string& name : fonts)
            box->Items().Add(name);
    }
    for (TComboBox* box : {CodeWindowSizeCB, MemoEditorSizeCB}) {
        box->SetStyle(csDropDown);
        for (const char* size : {"8", "9", "10", "11", "12", "14"})
            box->Items().Add(size);
    }

    ColorsGB = place<TGroupBox>(this, 8, 164, 253, 105);
    ColorsGB->SetCaption(text(3011));
    WorkspaceB = place<TButton>(ColorsGB, 8, 20, 75, 25);
    WorkspaceB->SetCaption(text(3025));
    WorkspacePB = place<TPaintedGraphicControl>(ColorsGB, 86, 22, 161, 21);
    ToolB = place<TButton>(ColorsGB, 8, 50, 75, 25);
    ToolB->SetCaption(text(3026));
    ToolPB = place<TPaintedGraphicControl>(ColorsGB, 86, 52, 161, 21);
    LCDCB = check(ColorsGB, 12, 80, 229, 3027);
    WorkspacePB->OnPaint = [this](TObject*) { paintSwatch(WorkspacePB, workspaceColor_); };
    ToolPB->OnPaint = [this](TObject*) { paintSwatch(ToolPB, toolsColor_); };
    WorkspaceB->OnClick = [this](TObject* s) { ColorButtonClick(s); };
    ToolB->OnClick = [this](TObject* s) { ColorButtonClick(s); };

    OtherGB = place<TGroupBox>(this, 268, 164, 253, 149);
    OtherGB->SetCaption(text(3005));
    EditAfterInsCB = check(OtherGB, 12, 18, 229, 3023);
    FreeBandsCB = check(OtherGB, 12, 38, 229, 3028);
    BandsCaptionsCB = check(OtherGB, 12, 58, 229, 3032);
    DropFieldsCB = check(OtherGB, 12, 78, 229, 3029);
    StartupCB = check(OtherGB, 12, 98, 229, 3030);
    GapL = label(OtherGB, 12, 124, text(3012));
    GapE = place<TEdit>(OtherGB, 92, 120, 57, 21);
    GapUnitL = label(OtherGB, 156, 124, text(3017));

    RestoreDefaultsB = place<TButton>(this, 8, 320, 137, 25);
    RestoreDefaultsB->SetCaption(text(3031));
    RestoreDefaultsB->OnClick = [this](TObject* s) { RestoreBClick(s); };
    OkB = place<TButton>(this, 366, 320, 75, 25);
    OkB->SetCaption(text(1));
    OkB->SetDefault(true);
    OkB->OnClick = [this](TObject* s) { OkBClick(s); };
    CancelB = place<TButton>(this, 446, 320, 75, 25);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    OnShow = [this](TObject* s) { FormShow(s); };
    helpOnF1(this);
}

TpgwOptionsEditor::~TpgwOptionsEditor() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

void TpgwOptionsEditor::FormShow(TObject*) {
    if (!designer_) return;
    const TpgwGridKind kind =
        designer_->Workspace ? designer_->Workspace->GridKind() : TpgwGridKind::gtCm;
    const bool units = kind != gtDialog && kind != gtChar;
    for (TWinControl* c :
         std::initializer_list<TWinControl*>{CMRB, InchesRB, PixelsRB, CME, InchesE, PixelsE})
        c->SetEnabled(units);
    StartupCB->SetVisible(designer_->ConnectionsMI && designer_->ConnectionsMI->Visible());
    readControls();
}

void TpgwOptionsEditor::readControls() {
    TpgwDesignerForm& d = *designer_;
    // On a dialog or character page Units() is that page's: the saved units are the user's.
    const int units = CMRB->Enabled() ? d.Units() : d.SavedUnits();
    CMRB->SetChecked(units == 0);
    InchesRB->SetChecked(units == 1);
    PixelsRB->SetChecked(units == 2);
    CME->SetText(numberText(d.GridSizeCM()));
    InchesE->SetText(numberText(d.GridSizeInch()));
    PixelsE->SetText(numberText(d.GridSizePixels()));
    DialogFormE->SetText(numberText(d.GridSizeDialog()));
    ShowGridCB->SetChecked(d.ShowGrid());
    AlignGridCB->SetChecked(d.GridAlign());
    if (d.CodeWindow) {
        CodeWindowFontCB->SetText(d.CodeWindow->Font()->Name());
        CodeWindowSizeCB->SetText(IntToStr(d.CodeWindow->Font()->Size()));
    }
    MemoEditorFontCB->SetText(d.MemoFontName());
    MemoEditorSizeCB->SetText(IntToStr(d.MemoFontSize()));
    ObjectFontCB->SetChecked(d.UseObjectFont());
    workspaceColor_ = d.WorkspaceColor();
    toolsColor_ = d.ToolsColor();
    WorkspacePB->Invalidate();
    ToolPB->Invalidate();
    if (d.Workspace) {
        LCDCB->SetChecked(d.Workspace->GridLCD);
        FreeBandsCB->SetChecked(d.Workspace->FreeBands);
        GapE->SetText(IntToStr(d.Workspace->BandGap));
        BandsCaptionsCB->SetChecked(d.Workspace->ShowBandCaptions());
    }
    EditAfterInsCB->SetChecked(d.EditAfterInsert());
    DropFieldsCB->SetChecked(d.DropFields());
    StartupCB->SetChecked(d.ShowStartup());
}

bool TpgwOptionsEditor::ApplySettings() {
    if (!designer_) return false;
    TpgwDesignerForm& d = *designer_;
    const bool units = CMRB->Enabled();
    double dialogGrid = 0, cm = 0, inch = 0, pixels = 0;
    int gap = 0, codeSize = 0, memoSize = 0;
    // Everything is read before anything is written: one bad box leaves the settings whole.
    const std::pair<TWinControl*, bool> checks[] = {
        {DialogFormE, ReadDecimalText(DialogFormE->Text(), dialogGrid)},
        {CME, !units || ReadDecimalText(CME->Text(), cm)},
        {InchesE, !units || ReadDecimalText(InchesE->Text(), inch)},
        {PixelsE, !units || ReadDecimalText(PixelsE->Text(), pixels)},
        {GapE, TryStrToInt(GapE->Text(), gap)},
        {CodeWindowSizeCB, TryStrToInt(CodeWindowSizeCB->Text(), codeSize) && codeSize > 0},
        {MemoEditorSizeCB, TryStrToInt(MemoEditorSizeCB->Text(), memoSize) && memoSize > 0},
    };
    for (const auto& [control, good] : checks) {
        if (good) continue;
        const std::string typed = control == CodeWindowSizeCB || control == MemoEditorSizeCB
                                      ? static_cast<TComboBox*>(control)->Text()
                                      : static_cast<TEdit*>(control)->Text();
        MessageDlg(Format("'%s' is not a valid number", {typed}), mtError, mbOK);
        if (control->CanFocus()) control->SetFocus();
        return false;
    }

    const int unitsBefore = d.Units();
    d.SetGridSizeDialog(dialogGrid);
    if (units) {
        d.SetGridSizeCM(cm);
        d.SetGridSizeInch(inch);
        d.SetGridSizePixels(pixels);
        d.SetUnits(CMRB->Checked() ? 0 : InchesRB->Checked() ? 1 : 2);
    }
    d.SetShowGrid(ShowGridCB->Checked());
    d.SetGridAlign(AlignGridCB->Checked());
    d.SetEditAfterInsert(EditAfterInsCB->Checked());
    d.SetDropFields(DropFieldsCB->Checked());
    d.SetShowStartup(StartupCB->Checked());
    d.SetUseObjectFont(ObjectFontCB->Checked());
    if (d.Workspace) {
        d.Workspace->SetShowBandCaptions(BandsCaptionsCB->Checked());
        d.Workspace->FreeBands = FreeBandsCB->Checked();
        d.Workspace->BandGap = gap;
        d.Workspace->GridLCD = LCDCB->Checked();
    }
    if (d.CodeWindow) {
        d.CodeWindow->Font()->SetName(CodeWindowFontCB->Text());
        d.CodeWindow->Font()->SetSize(codeSize);
    }
    d.SetMemoFontName(MemoEditorFontCB->Text());
    d.SetMemoFontSize(memoSize);
    d.SetWorkspaceColor(workspaceColor_);
    d.SetToolsColor(toolsColor_);
    d.ApplyOptions(unitsBefore);
    return true;
}

void TpgwOptionsEditor::OkBClick(TObject*) {
    if (ApplySettings()) SetModalResult(mrOk);
}

void TpgwOptionsEditor::RestoreBClick(TObject*) {
    if (!designer_) return;
    designer_->RestoreSettings(true, false);
    // The controls show the defaults now, so applying them keeps the defaults.
    readControls();
    OkBClick(RestoreDefaultsB);
}

void TpgwOptionsEditor::ColorButtonClick(TObject* sender) {
    TColor& color = sender == WorkspaceB ? workspaceColor_ : toolsColor_;
    TColorDialog dialog(this);
    dialog.SetCustomColors({ColorToRGB(clBtnFace)});
    dialog.SetColor(color);
    if (!dialog.Execute()) return;
    color = dialog.Color();
    (sender == WorkspaceB ? WorkspacePB : ToolPB)->Invalidate();
}

void TpgwOptionsEditor::paintSwatch(TPaintedGraphicControl* box, TColor color) {
    TCanvas* canvas = box->Canvas();
    canvas->Pen().SetColor(clGray);
    canvas->Brush().SetColor(color);
    canvas->Rectangle(0, 0, box->Width(), box->Height());
}

bool EditDesignerOptions(TpgwDesignerForm& designer) {
    TpgwOptionsEditor editor(&designer, &designer);
    return editor.ShowModal() == mrOk;
}
