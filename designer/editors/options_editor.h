#pragma once
// The designer options dialog: grid, units, editor fonts, colours, band placement and the
// start-up screen. It reads the designer's settings when shown and writes them only on OK.

#include <string>
#include <string_view>

#include "platform/ui/form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPaintedGraphicControl;
class TRadioButton;
class TpgwDesignerForm;

// A number typed with "," or "." as decimal separator; false when the text is no number.
bool ReadDecimalText(std::string_view text, double& value);

class TpgwOptionsEditor : public TForm {
    LUMETRA_CLASS(TpgwOptionsEditor, TForm)
public:
    TpgwOptionsEditor(TComponent* owner, TpgwDesignerForm* designer);
    ~TpgwOptionsEditor() override;

    TpgwDesignerForm* Designer() const { return designer_; }
    // Fills the controls from the designer; units are off on dialog and character grids.
    void FormShow(TObject* sender);
    // Writes the controls to the designer. Every number is checked first: a box that holds no
    // number gets a message and nothing is written (false).
    bool ApplySettings();
    void OkBClick(TObject* sender);
    // The built-in settings and layout, shown in the controls and applied as they are.
    void RestoreBClick(TObject* sender);
    void ColorButtonClick(TObject* sender);
    TColor ChosenWorkspaceColor() const { return workspaceColor_; }
    TColor ChosenToolsColor() const { return toolsColor_; }

    TGroupBox *GridGB = nullptr, *OtherGB = nullptr, *FontsGB = nullptr, *ColorsGB = nullptr;
    TRadioButton *CMRB = nullptr, *InchesRB = nullptr, *PixelsRB = nullptr;
    TEdit *CME = nullptr, *InchesE = nullptr, *PixelsE = nullptr, *DialogFormE = nullptr,
          *GapE = nullptr;
    TLabel *TypeL = nullptr, *SizeL = nullptr, *DialogFormL = nullptr, *CodeWindowL = nullptr,
           *MemoEditorL = nullptr, *CodeSizeL = nullptr, *MemoSizeL = nullptr, *GapL = nullptr,
           *CML = nullptr, *InchesL = nullptr, *PixelsL = nullptr, *DialogUnitL = nullptr,
           *GapUnitL = nullptr;
    TCheckBox *ShowGridCB = nullptr, *AlignGridCB = nullptr, *EditAfterInsCB = nullptr,
              *ObjectFontCB = nullptr, *LCDCB = nullptr, *FreeBandsCB = nullptr,
              *DropFieldsCB = nullptr, *StartupCB = nullptr, *BandsCaptionsCB = nullptr;
    TComboBox *CodeWindowFontCB = nullptr, *CodeWindowSizeCB = nullptr, *MemoEditorFontCB = nullptr,
              *MemoEditorSizeCB = nullptr;
    TButton *WorkspaceB = nullptr, *ToolB = nullptr, *RestoreDefaultsB = nullptr, *OkB = nullptr,
            *CancelB = nullptr;
    TPaintedGraphicControl *WorkspacePB = nullptr, *ToolPB = nullptr;

private:
    void readControls();
    void paintSwatch(TPaintedGraphicControl* box, TColor color);
    TpgwDesignerForm* designer_;
    TColor workspaceColor_ = 0;
    TColor toolsColor_ = 0;
};

// Shows the options dialog over designer; true when it was closed with OK (the settings are then
// applied).
bool EditDesignerOptions(TpgwDesignerForm& designer);
