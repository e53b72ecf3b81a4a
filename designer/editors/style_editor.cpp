#include "designer/editors/style_editor.h"

#include <algorithm>
#include <exception>

#include "designer/designer_component.h"
#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/editors/expr_editors.h"
#include "designer/editors/frame_editor.h"
#include "designer/surface/designer_controls.h"
#include "platform/core/files.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tree_view.h"
#include "report/memo_view.h"
#include "report/report.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/styles.h"
#include "report/utils.h"
#include "report/view.h"

using dialog_build::text;

namespace {

// The frame editor, unless a test puts its own in place.
TpgwStyleEditorForm::TFrameEditor& frameEditor() {
    static TpgwStyleEditorForm::TFrameEditor editor = [](TPersistent& frame) {
        auto* f = dynamic_cast<TpgwFrame*>(&frame);
        return f && EditFrame(*f);
    };
    return editor;
}

std::string styleFilter() {
    return GetResources().GetText("dsStyleFile") + " (*.pgy)|*.pgy";
}

} // namespace

TpgwStyleEditorForm::TFrameEditor TpgwStyleEditorForm::SetFrameEditor(TFrameEditor editor) {
    TFrameEditor previous = std::move(frameEditor());
    frameEditor() = std::move(editor);
    return previous;
}

TpgwStyleEditorForm::TpgwStyleEditorForm(TComponent* owner, TpgwReport* report)
    : TForm(owner), report_(report), styles_(std::make_unique<TpgwStyles>()) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(300);
    SetKeyPreview(true);
    SetCaption(text(5100));

    ToolBar = dialog_build::topToolBar(this);
    auto button = [this](int image, const std::string& hint, std::function<void()> click) {
        auto* b = new TToolButton(this);
        b->SetImageIndex(image);
        b->SetHint(hint);
        ToolBar->AddButton(b);
        b->OnClick = [click = std::move(click)](TObject*) { click(); };
        return b;
    };
    AddB = button(diCategory, text(5104), [this] { AddBClick(); });
    DeleteB = button(51, text(5105), [this] { DeleteBClick(); });
    EditB = button(68, text(5106), [this] { EditBClick(); });
    LoadB = button(1, text(5107), [this] { LoadBClick(); });
    SaveB = button(diSave, text(5108), [this] { SaveBClick(); });
    CancelB = button(diCancel, text(2), [this] { SetModalResult(mrCancel); });
    OkB = button(diOk, text(1), [this] { OkBClick(); });

    StylesTV = new TTreeView(this);
    StylesTV->SetParent(this);
    StylesTV->SetBounds(4, 32, 200, 264);
    StylesTV->SetShowRoot(false);
    StylesTV->SetHideSelection(false);
    StylesTV->OnChange = [this](TObject*, TTreeNode*) { updateControls(); };
    StylesTV->OnEdited = [this](TObject*, TTreeNode* node, std::string& s) { nameEdited(node, s); };
    StylesTV->OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (key != VK_F2 || StylesTV->IsEditing()) return;
        key = 0;
        EditBClick();
    };

    auto textButton = [this](int left, int caption, std::function<void()> click) {
        auto* b = new TButton(this);
        b->SetParent(this);
        b->SetBounds(left, 32, 66, 25);
        b->SetCaption(text(caption));
        b->OnClick = [click = std::move(click)](TObject*) { click(); };
        return b;
    };
    ColorB = textButton(212, 5101, [this] { ColorBClick(); });
    FontB = textButton(282, 5102, [this] { FontBClick(); });
    FrameB = textButton(352, 5103, [this] { FrameBClick(); });

    PaintBox = new TCustomControl(this);
    PaintBox->SetParent(this);
    PaintBox->SetBounds(212, 64, 204, 232);
    PaintBox->OnPaint = [this](TObject*) {
        DrawPreview(*PaintBox->Canvas(), PaintBox->ClientWidth(), PaintBox->ClientHeight());
    };

    OpenDialog = new TOpenDialog(this);
    SaveDialog = new TSaveDialog(this);

    OnKeyDown = [this](TObject*, std::uint16_t& key, TShiftState) {
        if (StylesTV->IsEditing()) return;
        if (key == VK_ESCAPE) {
            key = 0;
            SetModalResult(mrCancel);
        } else if (key == VK_F1) {
            key = 0;
            OpenHelp(ClassName());
        }
    };
    OnShow = [this](TObject*) { RestoreDialogPlace(report_, *this); };
    OnHide = [this](TObject*) { SaveDialogPlace(report_, *this); };

    if (report_) styles_->Assign(report_->Styles());
    BuildList(0);
}

TpgwStyleEditorForm::~TpgwStyleEditorForm() {
    OnShow = nullptr;
    OnHide = nullptr;
    OnKeyDown = nullptr;
    StylesTV->OnChange = nullptr;
    StylesTV->OnEdited = nullptr;
    PaintBox->OnPaint = nullptr;
}

TpgwStyleItem* TpgwStyleEditorForm::SelectedStyle() const {
    const TTreeNode* node = StylesTV->Selected();
    return node ? static_cast<TpgwStyleItem*>(node->Data()) : nullptr;
}

void TpgwStyleEditorForm::BuildList(int index) {
    TTreeNodes& items = StylesTV->Items();
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < styles_->Count(); ++i)
        items.AddObject(nullptr, styles_->Items(i)->Name(), styles_->Items(i));
    items.EndUpdate();
    index = std::min(index, items.Count() - 1);
    StylesTV->SetSelected(index >= 0 ? items.Item(index) : nullptr);
    updateControls();
}

void TpgwStyleEditorForm::updateControls() {
    const bool selected = SelectedStyle() != nullptr;
    ColorB->SetEnabled(selected);
    FontB->SetEnabled(selected);
    FrameB->SetEnabled(selected && static_cast<bool>(frameEditor()));
    PaintBox->Invalidate();
}

void TpgwStyleEditorForm::DrawPreview(TCanvas& canvas, int width, int height) const {
    canvas.Pen().SetColor(clGray);
    canvas.Brush().SetColor(clWhite);
    canvas.Rectangle(0, 0, width, height);
    const TpgwStyleItem* style = SelectedStyle();
    if (!style) return;
    TpgwMemoView sample(nullptr);
    sample.ApplyStyleItem(style);
    sample.SetText(GetResources().GetText("dsStyleSample"));
    sample.SetGapX(20);
    sample.SetGapY(10);
    sample.SetWidth(sample.CalcWidth());
    sample.SetHeight(sample.CalcHeight());
    sample.SetLeft((width - sample.Width()) / 2);
    sample.SetTop((height - sample.Height()) / 2);
    sample.Draw(canvas, 1, 1, 0, 0);
}

void TpgwStyleEditorForm::ColorBClick() {
    TpgwStyleItem* style = SelectedStyle();
    if (!style) return;
    auto* selector = new TpgwColorSelector(ColorB);
    selector->SetSelectedColor(style->Color());
    selector->OnSelected = [this](TObject* s) {
        TpgwStyleItem* current = SelectedStyle();
        if (!current) return;
        current->SetColor(static_cast<TpgwColorSelector*>(s)->SelectedColor());
        PaintBox->Invalidate();
    };
    if (TWinControl* popup = selector->Parent()) {
        const TPoint at = ColorB->ClientToScreen({0, ColorB->Height()});
        popup->SetBounds(at.X, at.Y, popup->Width(), popup->Height());
    }
}

void TpgwStyleEditorForm::FontBClick() {
    TpgwStyleItem* style = SelectedStyle();
    if (!style) return;
    TFontDialog dialog(nullptr);
    dialog.SetOptions(dialog.Options() | (1u << fdForceFontExist));
    dialog.SetFont(style->Font());
    if (!dialog.Execute()) return;
    style->SetFont(dialog.Font());
    PaintBox->Invalidate();
}

void TpgwStyleEditorForm::FrameBClick() {
    TpgwStyleItem* style = SelectedStyle();
    if (!style || !style->Frame() || !frameEditor()) return;
    // The editor works on a copy, so that Cancel there leaves the style's frame alone.
    const TClassInfo& frameClass = style->Frame()->ClassType();
    if (!frameClass.CanCreate()) return;
    std::unique_ptr<TPersistent> copy(frameClass.Create(nullptr));
    copy->Assign(style->Frame());
    if (!frameEditor()(*copy)) return;
    style->SetFrame(copy.get());
    PaintBox->Invalidate();
}

void TpgwStyleEditorForm::AddBClick() {
    TpgwStyleItem* style = styles_->Add();
    style->MakeUniqueName();
    BuildList(styles_->Count() - 1);
    StylesTV->StartEdit(StylesTV->Selected());
}

void TpgwStyleEditorForm::DeleteBClick() {
    const TTreeNode* node = StylesTV->Selected();
    if (!node) return;
    const int index = node->Index();
    styles_->Delete(static_cast<TpgwStyleItem*>(node->Data())->Index());
    BuildList(index);
}

void TpgwStyleEditorForm::EditBClick() {
    if (TTreeNode* node = StylesTV->Selected()) StylesTV->StartEdit(node);
}

void TpgwStyleEditorForm::nameEdited(TTreeNode* node, std::string& s) {
    auto* style = static_cast<TpgwStyleItem*>(node->Data());
    try {
        style->SetName(s);
    } catch (const std::exception& e) {
        s = node->Text();
        nameRefused_ = true;
        ShowErrorMessage(e.what());
    }
}

void TpgwStyleEditorForm::LoadBClick() {
    OpenDialog->SetFilter(styleFilter());
    if (TpgwDesigner* designer = ProcessDesigner()) OpenDialog->SetInitialDir(designer->OpenDir());
    if (!OpenDialog->Execute()) return;
    try {
        styles_->LoadFromFile(OpenDialog->FileName());
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
    }
    BuildList(0);
}

void TpgwStyleEditorForm::SaveBClick() {
    if (!takeTypedName()) return;
    SaveDialog->SetFilter(styleFilter());
    if (TpgwDesigner* designer = ProcessDesigner()) SaveDialog->SetInitialDir(designer->SaveDir());
    if (!SaveDialog->Execute()) return;
    try {
        styles_->SaveToFile(ChangeFileExt(SaveDialog->FileName(), ".pgy"));
    } catch (const std::exception& e) {
        ShowErrorMessage(e.what());
    }
}

bool TpgwStyleEditorForm::takeTypedName() {
    if (!StylesTV->IsEditing()) return true;
    nameRefused_ = false;
    StylesTV->EndEdit(false);
    return !nameRefused_;
}

void TpgwStyleEditorForm::OkBClick() {
    // Tool buttons take no focus, so a name still being typed is taken here; a refused one
    // keeps the dialog open.
    if (!takeTypedName()) return;
    if (report_) report_->SetStyles(styles_.get());
    SetModalResult(mrOk);
}

bool EditReportStyles(TComponent* owner, TpgwReport* report) {
    TpgwStyleEditorForm form(owner, report);
    return form.ShowModal() == mrOk;
}
