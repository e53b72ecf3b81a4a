#pragma once
// The picture editor: a picture loaded from a file (the formats the platform's picture loading
// reads), copied to or pasted from the clipboard, or cleared. The caller fills Image's picture
// before showing and reads it after OK.

#include "platform/ui/form.h"

class TImage;
class TPanel;
class TPicture;
class TStatusBar;
class TToolBar;
class TToolButton;

class TpgwPictureEditorForm : public TForm {
    LUMETRA_CLASS(TpgwPictureEditorForm, TForm)
public:
    explicit TpgwPictureEditorForm(TComponent* owner);
    ~TpgwPictureEditorForm() override;

    TPicture& Picture();

    // The status panel shows the size or that the picture is empty; a picture larger than the
    // image area is stretched into it, a smaller one is centred at its size.
    void UpdateImage();
    // Asks for a file and loads it; a file that holds no readable picture says so and leaves
    // the picture.
    void LoadBClick(TObject* sender);
    // Loads path; false, after the message, when it holds no readable picture.
    bool LoadFile(const std::string& path);
    void CopyBClick(TObject* sender);
    // Takes the clipboard's picture; anything else shows "Invalid image format".
    void PasteBClick(TObject* sender);
    void ClearBClick(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TToolBar* ToolBar = nullptr;
    TToolButton* LoadB = nullptr;
    TToolButton* CopyB = nullptr;
    TToolButton* PasteB = nullptr;
    TToolButton* ClearB = nullptr;
    TToolButton* CancelB = nullptr;
    TToolButton* OkB = nullptr;
    TPanel* Box = nullptr;
    TImage* Image = nullptr;
    TStatusBar* StatusBar = nullptr;
};

// Edits picture in the picture editor; true, with the picture changed, on OK.
bool EditPicture(TPicture& picture, TComponent* owner = nullptr);
