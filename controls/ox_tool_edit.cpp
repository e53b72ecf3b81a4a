#include "controls/ox_tool_edit.h"

#include <algorithm>
#include <mutex>

#include "controls/oxl_strings.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/system_profile.h"

namespace {

// The width of a vertical scroll bar, which a drop-down button takes.
constexpr int kScrollBarWidth = 17;
constexpr int kDefaultButtonWidth = 21;
// The height of one border line.
constexpr int kBorderHeight = 1;

bool sameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

const TTypeInfo& TypeInfoOxImageKind() {
    static const TTypeInfo& t =
        DefineEnumType("TOxImageKind", {"ikCustom", "ikDefault", "ikDropDown", "ikEllipsis"});
    return t;
}

const TTypeInfo& TypeInfoOxAutoCompleteOption() {
    static const TTypeInfo& t =
        DefineEnumType("TOxAutoCompleteOption",
                       {"acoAutoSuggest", "acoAutoAppend", "acoSearch", "acoFilterPrefixes",
                        "acoUseTab", "acoUpDownKeyDropsList", "acoRTLReading"});
    return t;
}

const TTypeInfo& TypeInfoOxAutoCompleteOptions() {
    static const TTypeInfo& t =
        DefineSetType("TOxAutoCompleteOptions", TypeInfoOxAutoCompleteOption());
    return t;
}

std::uint32_t CompletionModesFor(TOxAutoCompleteOptions options) {
    std::uint32_t modes = 0;
    if (options & OxAutoCompleteBit(acoAutoSuggest)) modes |= cmSuggest;
    if (options & OxAutoCompleteBit(acoAutoAppend)) modes |= cmAppend;
    if (options & OxAutoCompleteBit(acoSearch)) modes |= cmSearch;
    if (options & OxAutoCompleteBit(acoFilterPrefixes)) modes |= cmFilterPrefixes;
    if (options & OxAutoCompleteBit(acoUseTab)) modes |= cmUseTab;
    if (options & OxAutoCompleteBit(acoUpDownKeyDropsList)) modes |= cmUpDownDropsList;
    if (options & OxAutoCompleteBit(acoRTLReading)) modes |= cmRightToLeft;
    return modes;
}

// ---- placement and pictures --------------------------------------------------------------------

TRect CalcButtonBounds(const TOxButtonBoundsInput& in) {
    const int w = in.Width, h = in.Height, bw = in.ButtonWidth;
    int left = w - bw, top = 0, height = h;
    if (in.BorderStyle == bsSingle) {
        if (in.VisualStyles) {
            left = in.Ctl3D ? w - bw - 2 : w - bw - 1;
            top = in.Ctl3D ? 0 : 1;
            height = h - 2;
        } else {
            left = in.Ctl3D ? w - bw - 4 : w - bw - 2;
            top = in.Ctl3D ? 0 : 2;
            height = h - 4;
        }
    }
    if (in.BevelKind != bkNone) {
        // Each bevel edge takes two pixels at the right and at the bottom.
        const int cuts = (in.BevelInner != bvNone ? 1 : 0) + (in.BevelOuter != bvNone ? 1 : 0);
        left -= 2 * cuts;
        height -= 2 * cuts;
    }
    return TRect{left, top, left + bw, top + height};
}

TPoint PlaceOxPopup(const TRect& editBounds, int popupWidth, int popupHeight,
                    TOxPopupAlign align, const TRect& workArea) {
    const bool bounded = workArea.Right > workArea.Left && workArea.Bottom > workArea.Top;
    TPoint p{editBounds.Left, editBounds.Bottom};
    if (bounded && p.Y + popupHeight > workArea.Bottom) p.Y = editBounds.Top - popupHeight;
    if (align == epaRight) {
        p.X = editBounds.Right - popupWidth;
        if (bounded && p.X < workArea.Left) p.X = editBounds.Left;
    } else if (bounded && p.X + popupWidth > workArea.Right) {
        p.X = editBounds.Right - popupWidth;
    }
    if (!bounded) return p;
    p.X = std::max(workArea.Left, std::min(p.X, workArea.Right - popupWidth));
    p.Y = std::max(workArea.Top, std::min(p.Y, workArea.Bottom - popupHeight));
    return p;
}

TBitmap CreateEllipsisGlyph(int buttonWidth) {
    const int w = std::max(1, buttonWidth - 6);
    TBitmap bmp(w, 4, pf1bit);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect{0, 0, w, 4});
    const int s = std::clamp((w - 6) / 2, 1, 3);
    const int x0 = (w - 6 - 2 * s) / 2;
    c.Brush().SetColor(clBlack);
    for (int x : {x0, x0 + 2 + s, x0 + 4 + 2 * s})
        c.FillRect(TRect{x, 1, x + 2, 3});
    return bmp;
}

TBitmap CreateDropDownGlyph() {
    TBitmap bmp(7, 4);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clFuchsia);
    c.FillRect(TRect{0, 0, 7, 4});
    c.Brush().SetColor(clBlack);
    for (int row = 0; row < 4; ++row)
        c.FillRect(TRect{row, row, 7 - row, row + 1});
    return bmp;
}

// ---- TAutoCompleteSource -----------------------------------------------------------------------

TOxEnumResult TAutoCompleteSource::Next(int count, std::vector<std::string>* out, int* fetched) {
    if (!out) return oxerFail;
    out->clear();
    const int total = items_ ? items_->Count() : 0;
    while (static_cast<int>(out->size()) < count && position_ < total)
        out->push_back(items_->Strings(position_++));
    if (fetched) *fetched = static_cast<int>(out->size());
    return static_cast<int>(out->size()) == count ? oxerOk : oxerFalse;
}

TOxEnumResult TAutoCompleteSource::Skip(int count) {
    const int total = items_ ? items_->Count() : 0;
    position_ += count;
    if (position_ > total) {
        position_ = total;
        return oxerFalse;
    }
    return oxerOk;
}

TOxEnumResult TAutoCompleteSource::Reset() {
    position_ = 0;
    return oxerOk;
}

TOxEnumResult TAutoCompleteSource::Clone(std::shared_ptr<TAutoCompleteSource>* out) const {
    if (!out) return oxerFail;
    try {
        *out = std::make_shared<TAutoCompleteSource>(items_, position_);
    } catch (...) {
        return oxerUnexpected;
    }
    return oxerOk;
}

std::vector<std::string> TAutoCompleteSource::Candidates(const std::string& typed) {
    std::vector<std::string> all, found;
    Reset();
    Next(items_ ? items_->Count() : 0, &all);
    for (std::string& s : all)
        if (s.size() >= typed.size() &&
            sameTextAscii(std::string_view(s).substr(0, typed.size()), typed))
            found.push_back(std::move(s));
    return found;
}

// ---- TOxEditButton -----------------------------------------------------------------------------

TOxEditButton::TOxEditButton(TComponent* owner) : TOxImageSpeedButton(owner) {}

void TOxEditButton::SetDrawThemedDropDown(bool value) {
    if (value == drawThemedDropDown_) return;
    drawThemedDropDown_ = value;
    Invalidate();
}

void TOxEditButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TOxImageSpeedButton::MouseDown(button, shift, x, y);
    if (button != mbLeft || !edit_) return;
    if (edit_->PopupVisible()) {
        edit_->CloseUpPopup(standard_);
        swallowClick_ = true;
    } else if (edit_->TabStop() && edit_->CanFocus() && !edit_->Focused()) {
        edit_->SetFocus();
    }
}

void TOxEditButton::Click() {
    if (swallowClick_) {
        swallowClick_ = false;
        return;
    }
    TOxImageSpeedButton::Click();
}

void TOxEditButton::SysColorChange() {
    TOxImageSpeedButton::SysColorChange();
    if (edit_ && edit_->ImageKind() == ikDefault) SetImageIndex(edit_->StandardImageIndex());
}

void TOxEditButton::Paint() {
    TOxImageSpeedButton::Paint();
    TCanvas* canvas = Canvas();
    if (!canvas || SystemProfile().VisualStylesOn || State() == bsDown) return;
    // The classic look joins the button to the edit's sunken frame.
    const int h = Height();
    canvas->Brush().SetStyle(bsSolid);
    canvas->Brush().SetColor(clBtnFace);
    canvas->FillRect(TRect{0, 0, 1, h});
    canvas->Brush().SetColor(clBtnHighlight);
    canvas->FillRect(TRect{1, 1, 2, h - 1});
}

// ---- TOxCustomComboEdit ------------------------------------------------------------------------

void TOxCustomComboEdit::RegisterProperties(TClassBuilder<TOxCustomComboEdit>&) {
    // The descendants publish what they show.
}

TOxCustomComboEdit::TOxCustomComboEdit(TComponent* owner) : TOxExCustomMaskEdit(owner) {
    autoCompleteItems_ = std::make_shared<TStringList>();
    // Host and button die with the edit as its children.
    buttonHost_ = new TCustomControl(nullptr);
    buttonHost_->SetBounds(0, 0, kDefaultButtonWidth, 17);
    buttonHost_->SetParent(this);
    button_ = new TOxEditButton(nullptr);
    button_->edit_ = this;
    button_->SetParent(buttonHost_);
    button_->SetAlign(alClient);
    button_->OnClick = [this](TObject*) { ButtonPressed(); };
    dataConnector_ = CreateDataConnector();
    SetHeight(21);
    ApplyBorders();
    UpdateButtonBounds();
    UpdateEditRect();
}

TOxCustomComboEdit::~TOxCustomComboEdit() {
    ReleaseAutoComplete();
    if (button_) {
        button_->edit_ = nullptr;
        button_->OnClick = nullptr;
    }
}

std::unique_ptr<TOxCustomComboEditDataConnector> TOxCustomComboEdit::CreateDataConnector() {
    return std::make_unique<TOxCustomComboEditDataConnector>(this);
}

TImageList* TOxCustomComboEdit::SharedStandardImages() {
    static std::unique_ptr<TImageList> images;
    if (!images) {
        images = std::make_unique<TImageList>(nullptr);
        images->SetSize(14, 12);
    }
    return images.get();
}

// ---- geometry

void TOxCustomComboEdit::ApplyBorders() {
    int b = 0;
    if (borderStyle_ == bsSingle) {
        if (SystemProfile().VisualStylesOn)
            b = Ctl3D() ? 1 : 1;
        else
            b = Ctl3D() ? 2 : 1;
    }
    SetNonClientBorders({b, b, b, b});
}

void TOxCustomComboEdit::UpdateButtonBounds() {
    if (!buttonHost_) return;
    TOxButtonBoundsInput in;
    in.VisualStyles = SystemProfile().VisualStylesOn;
    in.BorderStyle = borderStyle_;
    in.Ctl3D = Ctl3D();
    in.BevelKind = bevelKind_;
    in.BevelInner = bevelInner_;
    in.BevelOuter = bevelOuter_;
    in.Width = Width();
    in.Height = Height();
    in.ButtonWidth = buttonHost_->Width();
    const TRect r = CalcButtonBounds(in);
    buttonHost_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TOxCustomComboEdit::FitHeightToFont() {
    TBitmap probe(1, 1);
    probe.Canvas().Font().Assign(Font());
    const int textHeight = probe.Canvas().TextHeight("Wq");
    const int needed = textHeight + (flat_ ? 6 : 8) * kBorderHeight;
    if (needed > Height()) SetHeight(needed);
}

void TOxCustomComboEdit::InnerMargins(int& /*left*/, int& /*top*/, int& right) {
    if (buttonHost_ && buttonHost_->Visible()) right += buttonHost_->Width() + 2;
}

void TOxCustomComboEdit::UpdateEditRect() {
    if (HasState(csLoading) || !buttonHost_) return;
    FitHeightToFont();
    int l = 0, t = 0, r = 0;
    if (borderStyle_ == bsSingle) {
        if (SystemProfile().VisualStylesOn) {
            if (Ctl3D())
                l = t = r = 1;
            else {
                l = 3;
                r = -1;
            }
        } else if (Ctl3D()) {
            t = 2;
        }
    }
    InnerMargins(l, t, r);
    SetTextMargins(l, t, r);
}

void TOxCustomComboEdit::SetBounds(int left, int top, int width, int height) {
    TOxExCustomMaskEdit::SetBounds(left, top, width, height);
    UpdateButtonBounds();
}

void TOxCustomComboEdit::Ctl3DChanged() {
    ApplyBorders();
    UpdateButtonBounds();
    UpdateEditRect();
}

void TOxCustomComboEdit::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    parentFlat_ = false;
    Ctl3DChanged();
}

void TOxCustomComboEdit::SetParentFlat(bool value) {
    parentFlat_ = value;
    FollowParentLook();
}

void TOxCustomComboEdit::SetParent(TWinControl* parent) {
    TOxExCustomMaskEdit::SetParent(parent);
    FollowParentLook();
}

void TOxCustomComboEdit::FollowParentLook() {
    // Parents here have no flat look of their own: they are all three-dimensional.
    if (!parentFlat_ || !Parent() || !flat_) return;
    flat_ = false;
    Ctl3DChanged();
}

void TOxCustomComboEdit::SetBorderStyle(TFormBorderStyle value) {
    value = value == bsNone ? bsNone : bsSingle;
    if (value == borderStyle_) return;
    borderStyle_ = value;
    Ctl3DChanged();
}

void TOxCustomComboEdit::SetBevelKind(TBevelKind value) {
    if (value == bevelKind_) return;
    bevelKind_ = value;
    UpdateButtonBounds();
}

void TOxCustomComboEdit::SetBevelInner(TBevelCut value) {
    if (value == bevelInner_) return;
    bevelInner_ = value;
    UpdateButtonBounds();
}

void TOxCustomComboEdit::SetBevelOuter(TBevelCut value) {
    if (value == bevelOuter_) return;
    bevelOuter_ = value;
    UpdateButtonBounds();
}

void TOxCustomComboEdit::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    SetTextAlignment(value);
    Invalidate();
}

void TOxCustomComboEdit::FontChanged() {
    TOxExCustomMaskEdit::FontChanged();
    UpdateEditRect();
}

void TOxCustomComboEdit::Loaded() {
    TOxExCustomMaskEdit::Loaded();
    if (recordedButtonWidth_ >= 0) {
        const int width = recordedButtonWidth_;
        recordedButtonWidth_ = -1;
        SetButtonWidth(width);
        fixedWidth_ = recordedFixedWidth_;
    }
    UpdateButtonBounds();
    UpdateEditRect();
    if (autoCompleteOptions_ && !autoComplete_) CreateAutoComplete();
}

// ---- button width and pictures

bool TOxCustomComboEdit::ShowButton() const {
    return buttonHost_->Visible();
}

int TOxCustomComboEdit::ButtonWidth() const {
    return ShowButton() ? buttonHost_->Width() : savedButtonWidth_;
}

void TOxCustomComboEdit::SetButtonWidth(int value) {
    if (HasState(csLoading)) {
        recordedButtonWidth_ = value;
        recordedFixedWidth_ = false;
        return;
    }
    if (!ShowButton()) {
        savedButtonWidth_ = value;
        return;
    }
    if (value < 2) {
        savedButtonWidth_ = buttonHost_->Width();
        buttonHost_->Hide();
    } else if (value != buttonHost_->Width() && value < (Parent() ? ClientWidth() : Width())) {
        // The right edge stays where it is.
        const int right = buttonHost_->Left() + buttonHost_->Width();
        buttonHost_->SetBounds(right - value, buttonHost_->Top(), value, buttonHost_->Height());
        fixedWidth_ = false;
        UpdateButtonBounds();
    }
    UpdateEditRect();
    UpdateButtonGlyph();
}

void TOxCustomComboEdit::SetShowButton(bool value) {
    if (value == ShowButton()) return;
    if (!value) {
        SetButtonWidth(0);
        return;
    }
    buttonHost_->Show();
    buttonHost_->SetWidth(std::max(2, savedButtonWidth_));
    UpdateButtonBounds();
    UpdateEditRect();
    UpdateButtonGlyph();
}

int TOxCustomComboEdit::NaturalButtonWidth() const {
    switch (imageKind_) {
    case ikDefault:
        if (TImageList* list = StandardImages(); list && StandardImageIndex() >= 0)
            return std::max(list->Width() + 6, kDefaultButtonWidth);
        return kDefaultButtonWidth;
    case ikDropDown:
        return kScrollBarWidth;
    default:
        return kDefaultButtonWidth;
    }
}

const std::string& TOxCustomComboEdit::ButtonHint() const {
    return button_->Hint();
}

void TOxCustomComboEdit::SetButtonHint(const std::string& value) {
    button_->SetHint(value);
}

bool TOxCustomComboEdit::ButtonFlat() const {
    return button_->Flat();
}

void TOxCustomComboEdit::SetButtonFlat(bool value) {
    if (value == ButtonFlat()) return;
    button_->SetFlat(value);
    UpdateButtonGlyph();
}

void TOxCustomComboEdit::SetImages(TImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    if (images_) images_->FreeNotification(this);
    if (imageKind_ == ikCustom) button_->SetImages(images_);
}

void TOxCustomComboEdit::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    if (imageKind_ == ikCustom) button_->SetImageIndex(value);
}

void TOxCustomComboEdit::SetNumGlyphs(int value) {
    if (value < 1 || value > 4 || value == numGlyphs_) return;
    numGlyphs_ = value;
    if (imageKind_ == ikCustom) button_->ButtonGlyph().SetNumGlyphs(value);
    button_->Invalidate();
}

void TOxCustomComboEdit::SetGlyph(const TBitmap* value) {
    if (value)
        glyph_.Assign(*value);
    else
        glyph_ = TBitmap();
    imageKind_ = ikCustom;
    ApplyImageKindToButton(HasState(csLoading));
}

void TOxCustomComboEdit::SetImageKind(TOxImageKind value) {
    if (value == imageKind_) return;
    imageKind_ = value;
    ApplyImageKindToButton(HasState(csLoading));
}

void TOxCustomComboEdit::ApplyImageKindToButton(bool loading) {
    switch (imageKind_) {
    case ikCustom:
        button_->SetImages(images_);
        button_->SetImageIndex(imageIndex_);
        button_->ButtonGlyph().SetNumGlyphs(numGlyphs_);
        break;
    case ikDefault: {
        TImageList* list = StandardImages();
        const int index = StandardImageIndex();
        button_->SetImages(list);
        button_->SetImageIndex(index);
        if (list && index >= 0 && index < list->Count() && !loading)
            SetButtonWidth(std::max(list->Width() + 6, ButtonWidth()));
        break;
    }
    case ikDropDown:
        button_->SetImages(nullptr);
        if (!loading) {
            SetButtonWidth(kScrollBarWidth);
            fixedWidth_ = true;
        } else if (recordedButtonWidth_ < 0 || recordedFixedWidth_) {
            recordedButtonWidth_ = kScrollBarWidth;
            recordedFixedWidth_ = true;
        }
        break;
    case ikEllipsis:
        button_->SetImages(nullptr);
        break;
    }
    UpdateButtonGlyph();
}

void TOxCustomComboEdit::UpdateButtonGlyph() {
    if (!button_ || !ShowButton()) return;
    TOxxButtonGlyph& glyph = button_->ButtonGlyph();
    if (imageKind_ == ikDropDown || imageKind_ == ikEllipsis) {
        button_->SetImageIndex(-1);
        glyph.SetNumGlyphs(1);
    }
    const bool themed = imageKind_ == ikDropDown && SystemProfile().VisualStylesOn && !ButtonFlat();
    button_->SetDrawThemedDropDown(themed);
    if (themed) {
        glyph.SetGlyph(nullptr);
    } else if (imageKind_ == ikDropDown) {
        const TBitmap arrow = CreateDropDownGlyph();
        glyph.SetGlyph(&arrow);
    } else if (imageKind_ == ikEllipsis) {
        const TBitmap dots = CreateEllipsisGlyph(button_->Width());
        glyph.SetGlyph(&dots);
    } else if (imageKind_ == ikCustom) {
        glyph.SetGlyph(glyph_.Empty() ? nullptr : &glyph_);
        glyph.SetNumGlyphs(numGlyphs_);
    } else {
        glyph.SetGlyph(nullptr);
    }
    button_->Invalidate();
}

void TOxCustomComboEdit::Notification(TComponent* component, TOperation operation) {
    TOxExCustomMaskEdit::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) {
        images_ = nullptr;
        if (imageKind_ == ikCustom && button_) button_->SetImages(nullptr);
    }
}

// ---- read-only, input, colours

void TOxCustomComboEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    ApplyWindowReadOnly();
}

void TOxCustomComboEdit::SetDirectInput(bool value) {
    if (value == directInput_) return;
    directInput_ = value;
    ApplyWindowReadOnly();
}

void TOxCustomComboEdit::ApplyWindowReadOnly() {
    applyingReadOnly_ = true;
    try {
        TOxExCustomMaskEdit::SetReadOnly(readOnly_ || !directInput_);
    } catch (...) {
        applyingReadOnly_ = false;
        throw;
    }
    applyingReadOnly_ = false;
}

void TOxCustomComboEdit::ReadOnlyChanged() {
    // The window's flag set from outside (the published property) is the edit's own flag.
    if (!applyingReadOnly_) {
        readOnly_ = TOxExCustomMaskEdit::ReadOnly();
        if (!directInput_ && !readOnly_) ApplyWindowReadOnly();
    }
    TOxExCustomMaskEdit::ReadOnlyChanged();
}

void TOxCustomComboEdit::SetClipboardCommands(TOxClipboardCommands value) {
    if (readOnly_) value &= OxClipboardBit(caCopy);
    TOxExCustomMaskEdit::SetClipboardCommands(value);
}

void TOxCustomComboEdit::SetDisabledColor(TColor value) {
    if (value == disabledColor_) return;
    disabledColor_ = value;
    if (!Enabled()) Invalidate();
}

void TOxCustomComboEdit::SetDisabledTextColor(TColor value) {
    if (value == disabledTextColor_) return;
    disabledTextColor_ = value;
    if (!Enabled()) Invalidate();
}

void TOxCustomComboEdit::EnabledChanged() {
    TOxExCustomMaskEdit::EnabledChanged();
    Invalidate();
    if (OnEnabledChanged) OnEnabledChanged(this);
}

// ---- groups, text changes, clipboard

void TOxCustomComboEdit::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    // While a form loads, its edits' texts are not the user's typing.
    if (!HasState(csLoading)) ClearOtherGroupMembers();
}

void TOxCustomComboEdit::ClearOtherGroupMembers() {
    TComponent* owner = Owner();
    if (groupIndex_ == -1 || !owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* other = dynamic_cast<TOxCustomComboEdit*>(owner->Components(i));
        if (other && other != this && other->groupIndex_ == groupIndex_) other->SetText("");
    }
}

void TOxCustomComboEdit::SetControlText(const std::string& text) {
    // Setting the text it already has is no change and tells nobody.
    if (text == Text()) return;
    TOxExCustomMaskEdit::SetControlText(text);
}

void TOxCustomComboEdit::Change() {
    if (dataConnector_) dataConnector_->Modify();
    if (popupVisible_)
        PopupChange();
    else
        FireChange();
}

void TOxCustomComboEdit::FireChange() {
    TOxExCustomMaskEdit::Change();
}

bool TOxCustomComboEdit::EditCommand(TEditCommand command) {
    if ((command == ecCut || command == ecPaste || command == ecClear) &&
        (!directInput_ || readOnly_))
        return false;
    const bool done = TOxExCustomMaskEdit::EditCommand(command);
    if (done && command == ecPaste) ClearOtherGroupMembers();
    return done;
}

// ---- keys

void TOxCustomComboEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    ClearOtherGroupMembers();
    constexpr TShiftState modifiers = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    if ((shift & modifiers) == ShiftBit(ssCtrl) && (key == VK_TAB || key == VK_RETURN)) {
        if (TForm* form = ParentForm(); form && static_cast<TWinControl*>(form) != this)
            form->DoKeyDown(key, shift);
        key = 0;
        return;
    }
    // With a popup, Enter and Escape close it before the form's buttons may take them.
    if (popupVisible_ && (shift & modifiers) == 0 && (key == VK_RETURN || key == VK_ESCAPE)) {
        CloseUpPopup(key == VK_RETURN);
        key = 0;
        return;
    }
    TOxExCustomMaskEdit::KeyDown(key, shift);
    if (key != 0 && ShortCut(key, shift) == clickKey_ && ButtonWidth() > 0) {
        ButtonPressed();
        key = 0;
    }
}

void TOxCustomComboEdit::KeyPress(char16_t& key) {
    if (key == u'\r' || key == 27 || (key == u'\n' && popupVisible_)) {
        if (popupVisible_) {
            CloseUpPopup(key != 27);
            key = 0;
            return;
        }
        // The form's default and cancel buttons were offered the key already; Enter stays
        // the edit's and goes no further (no beep, no new line).
        if (key == u'\r') {
            TOxExCustomMaskEdit::KeyPress(key);
            key = 0;
            return;
        }
    }
    // A Tab reaches the edit as a character only while a popup wants it; otherwise it is the
    // form's key that moves the focus on, which consuming it here would stop.
    if ((key == u'\t' && popupVisible_) || key == u'\n') {
        key = 0;
        return;
    }
    if (key == 27 && dataConnector_ && dataConnector_->SourceActive()) {
        dataConnector_->Reset();
        key = 0;
        return;
    }
    TOxExCustomMaskEdit::KeyPress(key);
}

// ---- button

void TOxCustomComboEdit::ButtonPressed() {
    if (GetReadOnly() && !alwaysEnableButton_) return;
    RunButtonAction();
}

void TOxCustomComboEdit::RunButtonAction() {
    if (OnButtonClick) OnButtonClick(this);
    if (popupVisible_)
        CloseUpPopup(true);
    else
        DropDownPopup(true);
}

// ---- popup

void TOxCustomComboEdit::DropDownPopup(bool showAlways) {
    if (!popup_ || popupVisible_) return;
    if (GetReadOnly() && !showAlways) return;
    // The edit's outer rectangle on the screen, borders included.
    const TBorderWidths b = NonClientBorders();
    const TPoint topLeft = ClientToScreen(TPoint{-b.Left, -b.Top});
    const TRect edit{topLeft.X, topLeft.Y, topLeft.X + Width(), topLeft.Y + Height()};
    // The work area of the monitor the edit is on (or nearest to).
    TRect workArea{};
    const TRect whole = KeepOnWorkArea(edit, Screen().Monitors());
    long long best = -1;
    for (const TScreen::TMonitor& m : Screen().Monitors()) {
        const TRect& a = m.WorkArea;
        if (whole.Left < a.Left || whole.Top < a.Top || whole.Left >= a.Right ||
            whole.Top >= a.Bottom)
            continue;
        const long long area = static_cast<long long>(a.Width()) * a.Height();
        if (area > best) best = area, workArea = a;
    }
    const TPoint origin =
        PlaceOxPopup(edit, popup_->Width(), popup_->Height(), popupAlign_, workArea);
    const std::string text = Text();
    SetPopupValue(text.empty() ? Variant::Null() : Variant(text));
    if (CanFocus()) SetFocus();
    ShowPopup(origin);
    popupVisible_ = true;
    if (OnPopupShown) OnPopupShown(this);
}

void TOxCustomComboEdit::ShowPopup(TPoint origin) {
    if (!popup_) return;
    popup_->SetBounds(origin.X, origin.Y, popup_->Width(), popup_->Height());
    popup_->Show();
}

void TOxCustomComboEdit::HidePopup() {
    if (popup_) popup_->Hide();
}

void TOxCustomComboEdit::SetPopupValue(const Variant& /*value*/) {}

void TOxCustomComboEdit::CloseUpPopup(bool accept) {
    if (!popupVisible_) return;
    if (CaptureControl()) SetCaptureControl(nullptr);
    const Variant value = GetPopupValue();
    HidePopup();
    popupVisible_ = false;
    try {
        if (CanFocus()) SetFocus();
    } catch (...) {
        // The form may be going away: the value still counts.
    }
    ApplyWindowReadOnly();
    if (accept && AcceptPopup(value) && !GetReadOnly()) {
        AcceptValue(value);
        if (Focused()) SelectAll();
    }
    if (OnPopupHidden) OnPopupHidden(this);
}

void TOxCustomComboEdit::AsyncCloseUp(bool accept) {
    PostCall([this, accept] { CloseUpPopup(accept); });
}

void TOxCustomComboEdit::AcceptValue(const Variant& value) {
    const std::string text = value.IsNull() || value.IsEmpty() ? std::string() : value.AsString();
    if (text != Text()) SetText(text);
}

// ---- completion

void TOxCustomComboEdit::SetAutoCompleteOptions(TOxAutoCompleteOptions value) {
    if (value == autoCompleteOptions_) return;
    autoCompleteOptions_ = value;
    if (HasState(csLoading)) return;
    if (!autoComplete_ && value) CreateAutoComplete();
    UpdateAutoCompleteOptions();
}

std::shared_ptr<TCompletionSource> TOxCustomComboEdit::AutoCompleteSourceFor() {
    return std::make_shared<TAutoCompleteSource>(autoCompleteItems_, 0);
}

void TOxCustomComboEdit::CreateAutoComplete() {
    try {
        autoComplete_ = AutoCompleteSourceFor();
    } catch (...) {
        // No completion is no error.
        autoComplete_.reset();
    }
    if (autoComplete_) UpdateAutoCompleteOptions();
}

void TOxCustomComboEdit::UpdateAutoCompleteOptions() {
    if (!autoComplete_) return;
    SetCompletion(autoComplete_, CompletionModesFor(autoCompleteOptions_));
}

void TOxCustomComboEdit::ReleaseAutoComplete() {
    if (!autoComplete_) return;
    SetCompletion(nullptr, 0);
    autoComplete_.reset();
}

// ---- focus

void TOxCustomComboEdit::DoEnter() {
    TOxExCustomMaskEdit::DoEnter();
    if (autoSelect_ && directInput_ && FocusCause() != fcMouse) SelectAll();
}

void TOxCustomComboEdit::DoExit() {
    if (dataConnector_) dataConnector_->StoreRecord();
    TOxExCustomMaskEdit::DoExit();
}

// ---- painting

bool TOxCustomComboEdit::EraseBackground(TCanvas& canvas) {
    if (Enabled()) return TOxExCustomMaskEdit::EraseBackground(canvas);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(disabledColor_);
    canvas.FillRect(ClientRect());
    return true;
}

void TOxCustomComboEdit::PaintOver(TCanvas& canvas) {
    if (Enabled()) {
        TOxExCustomMaskEdit::PaintOver(canvas);
        return;
    }
    // The disabled text is ours alone: the platform's own drawing of it is covered first.
    const TRect client = ClientRect();
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(disabledColor_);
    canvas.FillRect(client);
    if (!Ctl3D() && borderStyle_ == bsSingle) {
        canvas.Brush().SetColor(clWindowFrame);
        canvas.FrameRect(client);
    }
    const std::string text = PasswordChar() ? std::string(Text().size(), PasswordChar()) : Text();
    if (text.empty()) return;
    const TRect area = TextArea();
    canvas.Font().Assign(Font());
    canvas.Font().SetColor(disabledTextColor_);
    canvas.Brush().SetStyle(bsClear);
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    int x = area.Left;
    if (alignment_ == taRightJustify) x = area.Right - width;
    if (alignment_ == taCenter) x = (area.Left + area.Right - width) / 2;
    canvas.TextRect(area, x, area.Top + (area.Height() - height) / 2, text);
}

int TOxCustomComboEdit::NonClientHitTest(int x, int y) const {
    const int hit = TOxExCustomMaskEdit::NonClientHitTest(x, y);
    // Right of the button's left edge the pointer is not over text.
    if (hit == HTCLIENT && ShowButton() && x - NonClientBorders().Left >= buttonHost_->Left())
        return HTBORDER;
    return hit;
}

// ---- streaming

void TOxCustomComboEdit::DefineProperties(TFiler& filer) {
    TOxExCustomMaskEdit::DefineProperties(filer);
    // Read only: never written back.
    filer.DefineProperty(
        "GlyphKind",
        [this](TReader& reader) {
            static const char* const kinds[] = {"gkCustom", "gkDefault", "gkDropDown",
                                                "gkEllipsis"};
            const std::string name = reader.ReadIdent();
            for (int i = 0; i < 4; ++i)
                if (sameTextAscii(name, kinds[i])) SetImageKind(static_cast<TOxImageKind>(i));
        },
        nullptr, false);
    filer.DefineProperty(
        "Ctl3D", [this](TReader& reader) { SetFlat(!reader.ReadBoolean()); }, nullptr, false);
    filer.DefineProperty(
        "ParentCtl3D", [this](TReader& reader) { SetParentFlat(reader.ReadBoolean()); }, nullptr,
        false);
}

// ---- action link

std::unique_ptr<TControlActionLink> TOxCustomComboEdit::CreateActionLink() {
    return std::make_unique<TOxCustomComboEditActionLink>(this);
}

void TOxCustomComboEdit::ActionChange(TBasicAction& sender, bool checkDefaults) {
    // The caption is never taken: it would become the edit's text.
    if (!checkDefaults || !OnButtonClick) OnButtonClick = sender.OnExecute;
    auto* a = dynamic_cast<TCustomAction*>(&sender);
    if (!a) return;
    if (a->Images() && (!checkDefaults || !images_)) SetImages(a->Images());
    if (!checkDefaults || Enabled()) SetEnabled(a->Enabled());
    if (!checkDefaults || helpContext_ == 0) SetHelpContext(a->HelpContext());
    if (!checkDefaults || ButtonHint().empty()) SetButtonHint(a->Hint());
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(a->ImageIndex());
    if (!checkDefaults || clickKey_ == (scAlt | VK_DOWN)) SetClickKey(a->ShortCut());
    if (!checkDefaults || Visible()) SetVisible(a->Visible());
}

bool TOxCustomComboEditActionLink::IsHintLinked() const {
    TCustomAction* a = CustomAction();
    return a && edit_->ButtonHint() == a->Hint();
}

bool TOxCustomComboEditActionLink::IsImageIndexLinked() const {
    TCustomAction* a = CustomAction();
    return a && edit_->ImageIndex() == a->ImageIndex();
}

bool TOxCustomComboEditActionLink::IsShortCutLinked() const {
    TCustomAction* a = CustomAction();
    return a && edit_->ClickKey() == a->ShortCut();
}

bool TOxCustomComboEditActionLink::IsHelpContextLinked() const {
    TCustomAction* a = CustomAction();
    return a && edit_->HelpContext() == a->HelpContext();
}

void TOxCustomComboEditActionLink::SetShortCut(std::uint16_t value) {
    if (IsShortCutLinked()) edit_->SetClickKey(value);
}

void TOxCustomComboEditActionLink::SetHelpContext(int value) {
    if (IsHelpContextLinked()) edit_->SetHelpContext(value);
}

void TOxCustomComboEditActionLink::SetHint(const std::string& value) {
    if (IsHintLinked()) edit_->SetButtonHint(value);
}

void TOxCustomComboEditActionLink::SetImageIndex(int value) {
    if (IsImageIndexLinked()) edit_->SetImageIndex(value);
}

// ---- data connector

void TOxCustomComboEditDataConnector::CurrentRecordChanged() {
    // A connector that never had a source leaves the edit alone.
    if (!edit_ || (!DataSource() && !SourceActive())) return;
    if (IOxDataField* field = Field().Field()) {
        edit_->SetReadOnlyValue(!DataSource()->CanModify(field));
        edit_->SetText(DataSource()->FieldText(field));
    } else {
        edit_->SetText("");
        edit_->SetReadOnlyValue(true);
    }
}

void TOxCustomComboEditDataConnector::WriteBackData() {
    IOxDataField* field = Field().Field();
    if (!edit_ || !field) return;
    DataSource()->SetFieldText(field, edit_->Text());
    edit_->SetText(DataSource()->FieldText(field));
}

void RegisterOxToolEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TOxEditButton>(); });
}
