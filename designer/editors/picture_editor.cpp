#include "designer/editors/picture_editor.h"

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/containers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/tool_bar.h"
#include "report/resources.h"
#include "report/small_windows.h"

using dialog_build::text;

TpgwPictureEditorForm::TpgwPictureEditorForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(300);
    SetKeyPreview(true);
    SetCaption(text(4000));

    ToolBar = new TToolBar(this);
    ToolBar->SetName("ToolBar");
    ToolBar->SetParent(this);
    ToolBar->SetAlign(alTop);
    ToolBar->SetFlat(true);
    ToolBar->SetShowHint(true);
    ToolBar->SetImages(&GetMainButtonImages());
    auto button = [this](const char* name, const std::string& hint, int image) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetHint(hint);
        b->SetImageIndex(image);
        ToolBar->AddButton(b);
        return b;
    };
    LoadB = button("LoadB", text(4001), diOpen);
    LoadB->OnClick = [this](TObject* s) { LoadBClick(s); };
    CopyB = button("CopyB", text(4002), diCopy);
    CopyB->OnClick = [this](TObject* s) { CopyBClick(s); };
    PasteB = button("PasteB", text(4003), diPaste);
    PasteB->OnClick = [this](TObject* s) { PasteBClick(s); };
    ClearB = button("ClearB", text(4004), diClear);
    ClearB->OnClick = [this](TObject* s) { ClearBClick(s); };
    CancelB = button("CancelB", text(2), diCancel);
    CancelB->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    OkB = button("OkB", text(1), diOk);
    OkB->OnClick = [this](TObject*) { SetModalResult(mrOk); };

    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    StatusBar->Panels()->Add()->SetWidth(200);

    Box = new TPanel(this);
    Box->SetParent(this);
    Box->SetAlign(alClient);
    Image = new TImage(this);
    Image->SetName("Image");
    Image->SetParent(Box);
    Image->SetAlign(alClient);

    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { UpdateImage(); };
    OnResize = [this](TObject*) { UpdateImage(); };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TpgwPictureEditorForm::~TpgwPictureEditorForm() {
    OnShow = nullptr;
    OnResize = nullptr;
    OnKeyDown = nullptr;
}

TPicture& TpgwPictureEditorForm::Picture() {
    return Image->Picture();
}

void TpgwPictureEditorForm::UpdateImage() {
    TStatusPanel* panel = StatusBar->Panels()->Items(0);
    const TPicture& picture = Image->Picture();
    if (picture.Empty()) {
        panel->SetText(text("piEmpty"));
        return;
    }
    panel->SetText(Format("%d x %d", {picture.Width(), picture.Height()}));
    const bool larger = picture.Width() > Image->Width() || picture.Height() > Image->Height();
    Image->SetStretch(larger);
    Image->SetCenter(!larger);
}

bool TpgwPictureEditorForm::LoadFile(const std::string& path) {
    try {
        Image->Picture().LoadFromFile(path);
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return false;
    }
    UpdateImage();
    return true;
}

void TpgwPictureEditorForm::LoadBClick(TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(text("ftPictures") +
                     " (*.bmp *.jpg *.png *.ico *.wmf *.emf)|*.bmp;*.jpg;*.png;*.ico;*.wmf;*.emf|" +
                     text("ftAllFiles") + "|*.*");
    if (dialog.Execute()) LoadFile(dialog.FileName());
}

void TpgwPictureEditorForm::CopyBClick(TObject*) {
    TPicture& picture = Image->Picture();
    if (auto* metafile = dynamic_cast<TMetafile*>(picture.Graphic()))
        Clipboard().SetAsMetafile(*metafile);
    else if (!picture.Empty())
        Clipboard().SetAsBitmap(picture.Bitmap());
    else
        Clipboard().Clear();
}

void TpgwPictureEditorForm::PasteBClick(TObject*) {
    TClipboard& clipboard = Clipboard();
    if (!clipboard.HasPicture()) {
        ShowMessage("Invalid image format");
        return;
    }
    if (clipboard.HasFormat(TClipboard::kMetafileFormat)) {
        TMetafile metafile = clipboard.AsMetafile();
        if (!metafile.Empty()) {
            Image->Picture().SetGraphic(metafile.Clone());
            UpdateImage();
            return;
        }
    }
    TBitmap bitmap = clipboard.AsBitmap();
    if (bitmap.Empty()) {
        ShowMessage("Invalid image format");
        return;
    }
    Image->Picture().SetGraphic(bitmap.Clone());
    UpdateImage();
}

void TpgwPictureEditorForm::ClearBClick(TObject*) {
    Image->Picture().Clear();
    UpdateImage();
}

void TpgwPictureEditorForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    // Its Cancel is a tool button, which no Escape reaches.
    if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
        return;
    }
    if (key != VK_F1) return;
    key = 0;
    OpenHelp(ClassName());
}

bool EditPicture(TPicture& picture, TComponent* owner) {
    TpgwPictureEditorForm form(owner);
    form.Picture().Assign(picture);
    if (form.ShowModal() != mrOk) return false;
    picture.Assign(form.Picture());
    return true;
}
