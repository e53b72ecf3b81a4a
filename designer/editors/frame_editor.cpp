#include "designer/editors/frame_editor.h"

#include <algorithm>
#include <string>

#include "designer/designer_resources.h"
#include "designer/editors/dialog_build.h"
#include "designer/surface/designer_controls.h"
#include "platform/core/exception.h"
#include "platform/core/format.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/tool_bar.h"
#include "report/property_editors.h"
#include "report/resources.h"
#include "report/small_windows.h"
#include "report/utils.h"
#include "report/view.h"

using dialog_build::text;

namespace {

// A picker pops up under its tool bar; it belongs under the button that opened it.
void placeUnder(TControl* selector, TToolButton* button) {
    if (auto* popup = selector->Parent()) {
        const TRect r = button->BoundsRect();
        const TPoint at = button->ToolBar()->ClientToScreen({r.Left, r.Bottom + 2});
        popup->SetBounds(at.X, at.Y, popup->Width(), popup->Height());
    }
}

constexpr const char* kWidths[] = {"0,1", "0,5", "1", "1,5", "2", "3", "4",
                                   "5",   "6",   "7", "8",   "9", "10"};

} // namespace

TpgwFrameEditorForm::TpgwFrameEditorForm(TComponent* owner)
    : TForm(owner), frame_(std::make_unique<TpgwFrame>()) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(176);
    SetKeyPreview(true);
    SetCaption(text(5200));

    auto label = [this](int id, int left, int top) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetBounds(left, top, 120, 13);
        l->SetCaption(text(id));
        return l;
    };
    auto bar = [this](const char* name, int top) {
        auto* b = new TToolBar(this);
        b->SetName(name);
        b->SetParent(this);
        // A tool bar docks to the top by default: these sit under their labels.
        b->SetAlign(alNone);
        b->SetAutoSize(false);
        b->SetFlat(true);
        b->SetImages(&GetMainButtonImages());
        b->SetBounds(8, top, 284, 26);
        return b;
    };
    auto button = [this](TToolBar* owner, const char* name, int tag, int hint,
                         TToolButtonStyle style) {
        auto* b = new TToolButton(this);
        b->SetName(name);
        b->SetStyle(style);
        if (style == tbsCheck) b->SetAllowAllUp(true);
        b->SetTag(tag);
        b->SetHint(text(hint));
        b->OnClick = [this](TObject* s) { ToolButtonClick(s); };
        owner->AddButton(b);
        return b;
    };
    auto combo = [this](TToolBar* owner, const char* name, int tag, int hint, int width) {
        auto* box = new TComboBox(this);
        box->SetName(name);
        box->SetTag(tag);
        box->SetHint(text(hint));
        box->SetShowHint(true);
        box->SetWidth(width);
        owner->AddControl(box);
        // Typed text applies on Enter or when the box is left; a pick applies at once.
        box->OnSelect = [this, tag](TObject*) { DoAction(tag); };
        // Leaving the box because the dialog is cancelled is no reason to read it.
        box->OnExit = [this, tag](TObject*) {
            if (ModalResult() != mrCancel) DoAction(tag);
        };
        box->OnKeyDown = [this, tag](TObject*, std::uint16_t& key, TShiftState) {
            if (key != VK_RETURN) return;
            key = 0;
            DoAction(tag);
        };
        return box;
    };

    FrameL = label(5201, 8, 8);
    FrameTB = bar("FrameTB", 22);
    FrameTopB = button(FrameTB, "FrameTopB", 1, 5204, tbsCheck);
    FrameBottomB = button(FrameTB, "FrameBottomB", 2, 5205, tbsCheck);
    FrameLeftB = button(FrameTB, "FrameLeftB", 3, 5206, tbsCheck);
    FrameRightB = button(FrameTB, "FrameRightB", 4, 5207, tbsCheck);
    FrameAllB = button(FrameTB, "FrameAllB", 5, 5208, tbsButton);
    FrameNoB = button(FrameTB, "FrameNoB", 6, 5209, tbsButton);

    LineL = label(5202, 8, 54);
    FrameLineCB = new TComboBox(this);
    FrameLineCB->SetName("FrameLineCB");
    FrameLineCB->SetParent(this);
    FrameLineCB->SetStyle(csDropDownList);
    FrameLineCB->SetBounds(130, 50, 162, 21);
    for (int id : {5208, 5206, 5207, 5204, 5205})
        FrameLineCB->Items().Add(text(id));
    FrameLineCB->SetItemIndex(lcLeft);
    FrameLineCB->OnChange = [this](TObject*) { RefreshControls(); };
    StyleL = label(2321, 8, 78);
    LineTB = bar("LineTB", 92);
    FrameColorB = button(LineTB, "FrameColorB", 7, 5210, tbsButton);
    FrameStyleB = button(LineTB, "FrameStyleB", 8, 5211, tbsButton);
    FrameWidthCB = combo(LineTB, "FrameWidthCB", 9, 5212, 48);
    for (const char* w : kWidths)
        FrameWidthCB->Items().Add(w);

    ShadowL = label(5203, 8, 122);
    ShadowTB = bar("ShadowTB", 136);
    ShadowB = button(ShadowTB, "ShadowB", 10, 5213, tbsCheck);
    ShadowColorB = button(ShadowTB, "ShadowColorB", 11, 5214, tbsButton);
    ShadowWidthCB = combo(ShadowTB, "ShadowWidthCB", 12, 5215, 48);
    for (int i = 1; i <= 10; ++i)
        ShadowWidthCB->Items().Add(IntToStr(i));
    ShadowTB->SetWidth(120); // clear of the OK button
    for (const auto& [b, image] :
         std::initializer_list<std::pair<TToolButton*, int>>{{FrameTopB, diFrameTop},
                                                             {FrameBottomB, diFrameBottom},
                                                             {FrameLeftB, diFrameLeft},
                                                             {FrameRightB, diFrameRight},
                                                             {FrameAllB, diFrameAll},
                                                             {FrameNoB, diFrameNo},
                                                             {FrameColorB, diFrameColor},
                                                             {FrameStyleB, diFrameStyle},
                                                             {ShadowB, diShadow},
                                                             {ShadowColorB, diShadowColor}})
        b->SetImageIndex(image);

    OkB = new TButton(this);
    OkB->SetParent(this);
    OkB->SetBounds(136, 146, 75, 25);
    OkB->SetCaption(text(1));
    OkB->SetModalResult(mrOk);
    OkB->SetDefault(true);
    CancelB = new TButton(this);
    CancelB->SetParent(this);
    CancelB->SetBounds(217, 146, 75, 25);
    CancelB->SetCaption(text(2));
    CancelB->SetModalResult(mrCancel);
    CancelB->SetCancel(true);

    dialog_build::mirrorForRightToLeft(*this);
    OnShow = [this](TObject*) { RefreshControls(); };
    OnKeyDown = [this](TObject* s, std::uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TpgwFrameEditorForm::~TpgwFrameEditorForm() {
    OnShow = nullptr;
    OnKeyDown = nullptr;
}

TpgwFrameLine* TpgwFrameEditorForm::EditedLine() const {
    switch (FrameLineCB->ItemIndex()) {
    case lcRight:
        return frame_->RightLine();
    case lcTop:
        return frame_->TopLine();
    case lcBottom:
        return frame_->BottomLine();
    default:
        return frame_->LeftLine();
    }
}

void TpgwFrameEditorForm::RefreshControls() {
    refreshing_ = true;
    const TpgwFrameTypes typ = frame_->Typ();
    FrameTopB->SetDown(typ & FrameSide(ftTop));
    FrameBottomB->SetDown(typ & FrameSide(ftBottom));
    FrameLeftB->SetDown(typ & FrameSide(ftLeft));
    FrameRightB->SetDown(typ & FrameSide(ftRight));
    ShadowB->SetDown(frame_->DropShadow());
    TpgwFrameLine* line = EditedLine();
    FrameWidthCB->SetText(FloatToStr(line->Width()));
    ShadowWidthCB->SetText(FloatToStr(frame_->ShadowWidth()));
    if (FrameLineCB->ItemIndex() == lcAll) {
        // Read first: setting the frame's members overwrites the edited line too.
        const TColor color = line->Color();
        const TpgwFrameStyle style = line->Style();
        const double width = line->Width();
        frame_->SetStyle(style);
        frame_->SetColor(color);
        frame_->SetWidth(width);
    }
    refreshing_ = false;
}

bool TpgwFrameEditorForm::readWidth(TComboBox* box, double& value) {
    try {
        value = ParseFloatValue(box->Text());
        return true;
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return false;
    }
}

void TpgwFrameEditorForm::DoAction(int tag) {
    if (refreshing_) return;
    auto side = [this](TToolButton* b, TpgwFrameType t) {
        const TpgwFrameTypes bit = FrameSide(t);
        frame_->SetTyp(b->Down() ? (frame_->Typ() | bit) : (frame_->Typ() & ~bit));
    };
    double width = 0;
    switch (tag) {
    case 1:
        side(FrameTopB, ftTop);
        break;
    case 2:
        side(FrameBottomB, ftBottom);
        break;
    case 3:
        side(FrameLeftB, ftLeft);
        break;
    case 4:
        side(FrameRightB, ftRight);
        break;
    case 5:
        frame_->SetTyp(15);
        break;
    case 6:
        frame_->SetTyp(0);
        break;
    case 7:
        openColorPicker(FrameColorB, kTagLineColor, EditedLine()->Color());
        return;
    case 8: {
        auto* selector = new TpgwLineSelector(FrameStyleB->ToolBar());
        selector->SetTag(kTagLineStyle);
        selector->SetSelectedStyle(EditedLine()->Style());
        selector->OnSelected = [this](TObject* s) {
            if (auto* l = dynamic_cast<TpgwLineSelector*>(s))
                Chosen(kTagLineStyle, l->SelectedStyle());
        };
        placeUnder(selector, FrameStyleB);
        return;
    }
    case 9:
        if (!readWidth(FrameWidthCB, width)) return;
        EditedLine()->SetWidth(width);
        break;
    case 10:
        frame_->SetDropShadow(ShadowB->Down());
        break;
    case 11:
        openColorPicker(ShadowColorB, kTagShadowColor, frame_->ShadowColor());
        return;
    case 12:
        if (!readWidth(ShadowWidthCB, width)) return;
        frame_->SetShadowWidth(width);
        break;
    default:
        return;
    }
    RefreshControls();
}

void TpgwFrameEditorForm::openColorPicker(TToolButton* button, int tag, TColor start) {
    auto* selector = new TpgwColorSelector(button->ToolBar());
    selector->SetTag(tag);
    selector->SetSelectedColor(start);
    selector->OnSelected = [this, tag](TObject* s) {
        if (auto* c = dynamic_cast<TpgwColorSelector*>(s))
            Chosen(tag, static_cast<int>(c->SelectedColor()));
    };
    placeUnder(selector, button);
}

void TpgwFrameEditorForm::Chosen(int tag, int value) {
    if (tag == kTagLineColor)
        EditedLine()->SetColor(static_cast<TColor>(value));
    else if (tag == kTagLineStyle)
        EditedLine()->SetStyle(static_cast<TpgwFrameStyle>(std::clamp(value, 0, 5)));
    else if (tag == kTagShadowColor)
        frame_->SetShadowColor(static_cast<TColor>(value));
    else
        return;
    RefreshControls();
}

void TpgwFrameEditorForm::ToolButtonClick(TObject* sender) {
    if (auto* b = dynamic_cast<TToolButton*>(sender)) DoAction(b->Tag());
}

void TpgwFrameEditorForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState) {
    if (key != VK_F1) return;
    key = 0;
    OpenHelp(ClassName());
}

bool EditFrame(TpgwFrame& frame, TComponent* owner) {
    TpgwFrameEditorForm form(owner);
    form.Frame()->Assign(&frame);
    if (form.ShowModal() != mrOk) return false;
    frame.Assign(form.Frame());
    return true;
}
