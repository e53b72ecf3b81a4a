#pragma once
// The frame editor: which sides of a frame are drawn, one line's style, colour and width (or
// all four lines at once), and the drop shadow. It edits a frame of its own; the caller copies
// the frame in before showing it and out again after OK.

#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/form.h"

class TButton;
class TComboBox;
class TLabel;
class TToolBar;
class TToolButton;
class TpgwFrame;
class TpgwFrameLine;

class TpgwFrameEditorForm : public TForm {
    LUMETRA_CLASS(TpgwFrameEditorForm, TForm)
public:
    // Entries of FrameLineCB, in the box's order.
    enum TLineChoice : int { lcAll, lcLeft, lcRight, lcTop, lcBottom };
    // Tags of the choices the colour and line-style pickers call back with.
    static constexpr int kTagLineColor = 70;
    static constexpr int kTagLineStyle = 80;
    static constexpr int kTagShadowColor = 110;

    explicit TpgwFrameEditorForm(TComponent* owner);
    ~TpgwFrameEditorForm() override;

    TpgwFrame* Frame() const { return frame_.get(); }
    // The line the controls edit: the left one for "all lines".
    TpgwFrameLine* EditedLine() const;

    // Shows the frame in the controls; with "all lines" chosen the frame takes the edited
    // line's style, colour and width, so all four lines do.
    void RefreshControls();
    // The action of a button or box by its tag (1-12).
    void DoAction(int tag);
    // A picker's choice: a colour for kTagLineColor and kTagShadowColor, a style (0-5, as the
    // line picker counts) for kTagLineStyle.
    void Chosen(int tag, int value);

    void ToolButtonClick(TObject* sender);
    void FormKeyDown(TObject* sender, std::uint16_t& key, TShiftState shift);

    TToolBar* FrameTB = nullptr;
    TToolBar* LineTB = nullptr;
    TToolBar* ShadowTB = nullptr;
    TToolButton* FrameTopB = nullptr;
    TToolButton* FrameBottomB = nullptr;
    TToolButton* FrameLeftB = nullptr;
    TToolButton* FrameRightB = nullptr;
    TToolButton* FrameAllB = nullptr;
    TToolButton* FrameNoB = nullptr;
    TToolButton* FrameColorB = nullptr;
    TToolButton* FrameStyleB = nullptr;
    TToolButton* ShadowB = nullptr;
    TToolButton* ShadowColorB = nullptr;
    TComboBox* FrameWidthCB = nullptr;
    TComboBox* ShadowWidthCB = nullptr;
    TComboBox* FrameLineCB = nullptr;
    TLabel* FrameL = nullptr;
    TLabel* LineL = nullptr;
    TLabel* StyleL = nullptr;
    TLabel* ShadowL = nullptr;
    TButton* OkB = nullptr;
    TButton* CancelB = nullptr;

private:
    // Reads a width box; a text that is not a number says so and gives false.
    bool readWidth(TComboBox* box, double& value);
    void openColorPicker(TToolButton* button, int tag, TColor start);
    std::unique_ptr<TpgwFrame> frame_;
    bool refreshing_ = false;
};

// Edits frame in the frame editor; true, with the frame changed, on OK.
bool EditFrame(TpgwFrame& frame, TComponent* owner = nullptr);
