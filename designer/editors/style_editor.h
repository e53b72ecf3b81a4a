#pragma once
// The style editor: the report's named styles (colour, font, frame) on a working copy that OK
// puts back into the report; style files load into it and save from it.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/form.h"

class TButton;
class TCanvas;
class TCustomControl;
class TOpenDialog;
class TPersistent;
class TSaveDialog;
class TToolBar;
class TToolButton;
class TTreeNode;
class TTreeView;
class TpgwReport;
class TpgwStyleItem;
class TpgwStyles;

class TpgwStyleEditorForm : public TForm {
    LUMETRA_CLASS(TpgwStyleEditorForm, TForm)
public:
    TpgwStyleEditorForm(TComponent* owner, TpgwReport* report);
    ~TpgwStyleEditorForm() override;

    TpgwReport* Report() const { return report_; }
    TpgwStyles& Styles() const { return *styles_; }
    TpgwStyleItem* SelectedStyle() const;

    // The list afresh with index selected (clamped to the last; -1 none); the buttons follow.
    void BuildList(int index);
    // The preview on a canvas of that size: a white box, the selected style's sample centred.
    void DrawPreview(TCanvas& canvas, int width, int height) const;

    void ColorBClick();
    void FontBClick();
    void FrameBClick();
    void AddBClick();
    void DeleteBClick();
    void EditBClick();
    void LoadBClick();
    void SaveBClick();
    void OkBClick();

    // Edits a copy of a style's frame; false when cancelled. Without it the frame button is off.
    using TFrameEditor = std::function<bool(TPersistent& frame)>;
    static TFrameEditor SetFrameEditor(TFrameEditor editor);

    TTreeView* StylesTV = nullptr;
    TButton* ColorB = nullptr;
    TButton* FontB = nullptr;
    TButton* FrameB = nullptr;
    TToolBar* ToolBar = nullptr;
    TToolButton *AddB = nullptr, *DeleteB = nullptr, *EditB = nullptr, *LoadB = nullptr,
                *SaveB = nullptr, *CancelB = nullptr, *OkB = nullptr;
    TCustomControl* PaintBox = nullptr;
    TOpenDialog* OpenDialog = nullptr;
    TSaveDialog* SaveDialog = nullptr;

private:
    void updateControls();
    void nameEdited(TTreeNode* node, std::string& text);
    // Ends a name edit in progress; false when its name was refused.
    bool takeTypedName();
    TpgwReport* report_;
    std::unique_ptr<TpgwStyles> styles_;
    bool nameRefused_ = false;
};

// Runs the style editor on report; true when OK replaced its styles.
bool EditReportStyles(TComponent* owner, TpgwReport* report);
