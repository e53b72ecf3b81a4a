#include "controls/lx_button.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/actions.h"
#include "platform/ui/form.h"
#include "platform/ui/system_profile.h"

namespace {

// Lines as fills, ends exclusive: every canvas draws them to the pixel.
void HLine(TCanvas& canvas, int x1, int x2, int y, TColor color) {
    FillSolid(canvas, {x1, y, x2, y + 1}, color);
}
void VLine(TCanvas& canvas, int x, int y1, int y2, TColor color) {
    FillSolid(canvas, {x, y1, x + 1, y2}, color);
}

// ---- Kind table and glyphs

struct KindInfo {
    const char* Caption;
    TModalResult Result;
    bool Default;
    bool Cancel;
};

constexpr std::array<KindInfo, 11> kKinds = {{
    {"", mrNone, false, false},
    {"OK", mrOk, true, false},
    {"Cancel", mrCancel, false, true},
    {"&Help", mrNone, false, false},
    {"&Yes", mrYes, true, false},
    {"&No", mrNo, false, true},
    {"&Close", mrNone, false, false},
    {"Abort", mrAbort, false, false},
    {"&Retry", mrRetry, false, false},
    {"&Ignore", mrIgnore, false, false},
    {"&All", 8, false, false},
}};

// 16 x 16 marks; '.' is the transparent background, letters are colours.
constexpr std::array<GlyphArt, 10> kArt = {{
    // OK: a check
    {"................", "................", "................", "............G...",
     "...........GG...", "..........GGG...", "..G......GGG....", "..GG....GGG.....",
     "..GGG..GGG......", "...GGGGGG.......", "....GGGG........", ".....GG.........",
     "................", "................", "................", "................"},
    // Cancel: an X
    {"................", "................", "...RR......RR...", "...RRR....RRR...",
     "....RRR..RRR....", ".....RRRRRR.....", "......RRRR......", "......RRRR......",
     ".....RRRRRR.....", "....RRR..RRR....", "...RRR....RRR...", "...RR......RR...",
     "................", "................", "................", "................"},
    // Help: a question mark
    {"................", "................", ".....BBBBBB.....", "....BBB..BBB....",
     "....BB....BB....", "..........BB....", ".........BBB....", "........BBB.....",
     ".......BBB......", ".......BB.......", ".......BB.......", "................",
     ".......BB.......", ".......BB.......", "................", "................"},
    // Yes: a check in a box
    {"................", ".KKKKKKKKKKKKK..", ".K...........K..", ".K.........G.K..",
     ".K........GG.K..", ".K.......GGG.K..", ".KG.....GGG..K..", ".KGG...GGG...K..",
     ".KGGG.GGG....K..", ".K.GGGGG.....K..", ".K..GGG......K..", ".K...G.......K..",
     ".K...........K..", ".KKKKKKKKKKKKK..", "................", "................"},
    // No: a barred circle
    {"................", ".....RRRRRR.....", "...RRR....RRR...", "..RRR......RR...",
     "..RRRR......RR..", ".RR.RRR.....RR..", ".RR..RRR....RR..", ".RR...RRR...RR..",
     ".RR....RRR..RR..", ".RR.....RRR.RR..", "..RR.....RRRR...", "..RR......RRR...",
     "...RRR....RRR...", ".....RRRRRR.....", "................", "................"},
    // Close: an open door
    {"................", "..KKKKKKKKKK....", "..K.......CK....", "..K......CCK....",
     "..K.....CCCK....", "..K.....CCCK....", "..K.....CCCK....", "..K....KCCCK....",
     "..K.....CCCK....", "..K.....CCCK....", "..K.....CCCK....", "..K.....CCCK....",
     "..K......CCK....", "..KKKKKKKKKK....", "................", "................"},
    // Abort: a stop sign
    {"................", ".....RRRRRR.....", "....RRRRRRRR....", "...RRRRRRRRRR...",
     "..RRRRRRRRRRRR..", "..RRRRRRRRRRRR..", "..RRWWWWWWWWRR..", "..RRWWWWWWWWRR..",
     "..RRRRRRRRRRRR..", "..RRRRRRRRRRRR..", "...RRRRRRRRRR...", "....RRRRRRRR....",
     ".....RRRRRR.....", "................", "................", "................"},
    // Retry: a turning arrow
    {"................", "................", "......BBBBB.....", ".....BB...BB.B..",
     "....BB.....BBB..", "....B.....BBBB..", "....B...........", "....B...........",
     "....B...........", "....BB.....BB...", ".....BB...BB....", "......BBBBB.....",
     "................", "................", "................", "................"},
    // Ignore: an arrow past a bar
    {"................", "................", "........K.......", "........K.......",
     "........K...G...", "........K...GG..", "..GGGGGGGGGGGGG.", "..GGGGGGGGGGGGG.",
     "........K...GG..", "........K...G...", "........K.......", "........K.......",
     "................", "................", "................", "................"},
    // All: two checks
    {"................", "................", "...........G....", "..........GG....",
     ".........GGG....", ".G......GGG.....", ".GG....GGG....G.", ".GGG..GGG....GG.",
     "..GGGGGG....GGG.", "...GGGG..G.GGG..", "....GG...GGGGG..", "..........GGG...",
     "...........G....", "................", "................", "................"},
}};

constexpr TColor kGlyphMask = RGB(128, 128, 0);

TColor ArtColor(char c) {
    switch (c) {
    case 'G':
        return RGB(0, 128, 0);
    case 'R':
        return RGB(192, 0, 0);
    case 'B':
        return RGB(0, 0, 160);
    case 'C':
        return RGB(0, 128, 128);
    case 'W':
        return RGB(255, 255, 255);
    default:
        return RGB(0, 0, 0);
    }
}

} // namespace

std::unique_ptr<TBitmap> MakeTwoStateGlyph(const GlyphArt& art) {
    auto bmp = std::make_unique<TBitmap>(32, 16, pf24bit);
    TCanvas& c = bmp->Canvas();
    FillSolid(c, {0, 0, 32, 16}, kGlyphMask);
    // The disabled cell: the mark's shape in the shadow colour over a highlight copy one pixel
    // down and right, as greyed glyphs look.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (art[y][x] != '.' && x + 1 < 16 && y + 1 < 16)
                FillPixel(c, 16 + x + 1, y + 1, RGB(255, 255, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (art[y][x] == '.') continue;
            FillPixel(c, x, y, ArtColor(art[y][x]));
            FillPixel(c, 16 + x, y, RGB(128, 128, 128));
        }
    bmp->SetPixelFormat(pf8bit);
    bmp->SetTransparentColor(kGlyphMask);
    return bmp;
}

const TBitmap& KindGlyph(TBitBtnKind kind) {
    static std::array<std::unique_ptr<TBitmap>, 11> cache;
    auto& slot = cache[kind];
    if (!slot) {
        if (kind == bkCustom)
            slot = std::make_unique<TBitmap>();
        else
            slot = MakeTwoStateGlyph(kArt[kind - 1]);
    }
    return *slot;
}

// ---- TLxCustomButton
// -------------------------------------------------------------------------------

void TLxCustomButton::RegisterProperties(TClassBuilder<TLxCustomButton>& b) {
    using C = TLxCustomButton;
    b.Add("AlignmentVertical", TypeInfoAlignmentVertical(), &C::AlignmentVertical,
          &C::SetAlignmentVertical)
        .Default(avCenter);
    b.Add("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(0);
    b.Add("HotTrackColor", TypeInfoColor(), &C::HotTrackColor, &C::SetHotTrackColor)
        .Default(1350640);
    b.Add("HotTrackColorType", TypeInfoLxHotTrackColorType(), &C::HotTrackColorType,
          &C::SetHotTrackColorType)
        .Default(htctActual);
    b.Add("HighlightColor", TypeInfoColor(), &C::HighlightColor, &C::SetHighlightColor)
        .Default(clHighlight);
    b.Add("TextStyle", TypeInfoTextStyle(), &C::TextStyle, &C::SetTextStyle).Default(tsNormal);
    b.Add("LightTextStyle", &C::LightTextStyle, &C::SetLightTextStyle).Default(0);
    b.Add("TextShadowColor", TypeInfoColor(), &C::TextShadowColor, &C::SetTextShadowColor)
        .Default(clBtnShadow);
    b.Add("TextHighlightColor", TypeInfoColor(), &C::TextHighlightColor, &C::SetTextHighlightColor)
        .Default(clBtnHighlight);
    b.Add("TextShadowDepth", &C::TextShadowDepth, &C::SetTextShadowDepth).Default(2);
    b.Add("ThemeAware", &C::ThemeAware, &C::SetThemeAware).Default(1);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
    b.Publish("TabStop").Default(1);
}

TLxCustomButton::TLxCustomButton(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
    // Clicks come from ChangeState, not from the plumbing's release.
    SetOwnClick(true);
}

TLxCustomButton::~TLxCustomButton() = default;

void TLxCustomButton::SetAlignmentVertical(TAlignmentVertical value) {
    if (value == alignmentVertical_) return;
    alignmentVertical_ = value;
    Invalidate();
}

void TLxCustomButton::SetHotTrack(bool value) {
    if (value == hotTrack_) return;
    hotTrack_ = value;
    // Hot tracking rounds the corners: the parent shows there.
    SetTransparent(value);
    Invalidate();
}

void TLxCustomButton::SetHotTrackColor(TColor value) {
    if (value == hotTrackColor_) return;
    hotTrackColor_ = value;
    Invalidate();
}

void TLxCustomButton::SetHotTrackColorType(TLxHotTrackColorType value) {
    if (value == hotTrackColorType_) return;
    hotTrackColorType_ = value;
    Invalidate();
}

void TLxCustomButton::SetHighlightColor(TColor value) {
    if (value == highlightColor_) return;
    highlightColor_ = value;
    Invalidate();
}

void TLxCustomButton::SetLightTextStyle(bool value) {
    if (value == lightTextStyle_) return;
    lightTextStyle_ = value;
    Invalidate();
}

void TLxCustomButton::SetTextStyle(TTextStyle value) {
    if (value == textStyle_) return;
    textStyle_ = value;
    Invalidate();
}

void TLxCustomButton::SetTextHighlightColor(TColor value) {
    if (value == textHighlightColor_) return;
    textHighlightColor_ = value;
    Invalidate();
}

void TLxCustomButton::SetTextShadowColor(TColor value) {
    if (value == textShadowColor_) return;
    textShadowColor_ = value;
    Invalidate();
}

void TLxCustomButton::SetTextShadowDepth(int value) {
    if (value == textShadowDepth_) return;
    textShadowDepth_ = value;
    Invalidate();
}

void TLxCustomButton::SetThemeAware(bool value) {
    if (value == themeAware_) return;
    themeAware_ = value;
    Invalidate();
}

void TLxCustomButton::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Invalidate();
}

void TLxCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        if (!Focused() && CanFocus()) SetFocus(fcMouse);
        if (Focused()) {
            pressedLook_ = true;
            tracking_ = true;
            RepaintButton();
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TLxCustomButton::MouseMove(TShiftState shift, int x, int y) {
    if (tracking_) {
        const TRect r = ClientRect();
        const bool inside = RectContains(r, x, y);
        if (inside != pressedLook_) {
            pressedLook_ = inside;
            RepaintButton();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TLxCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (tracking_) {
        tracking_ = false;
        pressedLook_ = false;
        const TRect r = ClientRect();
        if (RectContains(r, x, y)) ChangeState();
        RepaintButton();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TLxCustomButton::MouseEnter() {
    if (HasState(csDesigning)) return;
    mouseOver_ = true;
    TCustomControl::MouseEnter();
    if (hotTrack_ || ThemesInUse()) Invalidate();
}

void TLxCustomButton::MouseLeave() {
    if (HasState(csDesigning)) return;
    mouseOver_ = false;
    TCustomControl::MouseLeave();
    if (hotTrack_ || ThemesInUse()) Invalidate();
}

void TLxCustomButton::DoEnter() {
    FocusRepaint();
    TCustomControl::DoEnter();
}

void TLxCustomButton::DoExit() {
    FocusRepaint();
    TCustomControl::DoExit();
}

void TLxCustomButton::PaintParentBackground(TCanvas& canvas) {
    ::PaintParentBackground(*this, canvas);
}

void TLxCustomButton::RepaintButton() {
    Repaint();
}

void TLxCustomButton::FocusRepaint() {
    Repaint();
}

TRect TLxCustomButton::GetHotTrackRect() const {
    return ClientRect();
}

bool TLxCustomButton::ThemesInUse() const {
    return themeAware_ && VisualStylesEnabled();
}

void TLxCustomButton::DrawCaptionText(TCanvas& canvas, const TRect& rect, unsigned flags) {
    const std::string caption = Caption();
    canvas.Brush().SetStyle(bsClear);
    canvas.SetFont(*Font());
    TRect calc = rect;
    const int h = DrawString(canvas, caption, calc,
                             DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER);
    TRect r = rect;
    switch (alignmentVertical_) {
    case avTop:
        r.Bottom = r.Top + h;
        break;
    case avCenter:
        r.Top = (r.Top + r.Bottom - h) / 2;
        r.Bottom = r.Top + h;
        break;
    case avBottom:
        r.Top = r.Bottom - h - 1;
        break;
    }
    const bool rightAligned = (flags & DT_RIGHT) != 0;
    auto draw = [&](const TRect& at, TColor color) {
        TRect box = at;
        canvas.Font().SetColor(color);
        DrawString(canvas, caption, box, flags);
    };
    if (Enabled()) {
        for (const TLxTextPass& pass :
             TextStylePasses(textStyle_, lightTextStyle_, textHighlightColor_, textShadowColor_,
                             rightAligned ? 0 : textShadowDepth_, textShadowDepth_))
            draw(OffsetRect(r, pass.dx, pass.dy), pass.color);
        if (rightAligned) r = OffsetRect(r, -textShadowDepth_, 0);
        draw(r, Font()->Color());
    } else {
        if (rightAligned) r = OffsetRect(r, -textShadowDepth_, 0);
        draw(r, ColorsNearlyEqual(Color(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    canvas.Font().SetColor(Font()->Color());
    canvas.Brush().SetStyle(bsSolid);
}

void TLxCustomButton::EraseBackground(TCanvas& canvas) {
    if (transparent_)
        PaintParentBackground(canvas);
    else
        FillSolid(canvas, ClientRect(), Color());
}

void TLxCustomButton::TextChanged() {
    RepaintButton();
}

void TLxCustomButton::EnabledChanged() {
    // The platform moves the focus on from a control disabled while focused.
    Invalidate();
}

// ---- TLxButton
// -------------------------------------------------------------------------------------

void TLxButton::RegisterProperties(TClassBuilder<TLxButton>& b) {
    using C = TLxButton;
    b.Add(
        "Caption", [](TLxButton& c) { return c.Caption(); },
        [](TLxButton& c, const std::string& v) { c.SetCaption(v); });
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment).Default(taCenter);
    b.Add("Default", &C::Default, &C::SetDefault).Default(0);
    b.Add("Cancel", &C::Cancel, &C::SetCancel).Default(0);
    b.Add("ModalResult", TypeInfoModalResult(), &C::ModalResult, &C::SetModalResult).Default(0);
    b.Add("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
    b.Add("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp).Default(0);
    b.Add("Down", &C::Down, &C::SetDown).Default(0);
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor).Default(cl3DDkShadow);
    b.Add("ShowDownPattern", &C::ShowDownPattern, &C::SetShowDownPattern).Default(1);
    b.Add("ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect).Default(1);
    b.Add("DropDownOnEnter", &C::DropDownOnEnter, &C::SetDropDownOnEnter).Default(1);
}

TLxButton::TLxButton(TComponent* owner) : TLxCustomButton(owner) {
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

TLxButton::~TLxButton() = default;

void TLxButton::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Invalidate();
}

void TLxButton::SetDefault(bool value) {
    default_ = value;
    // The form works out again which button is drawn as the default one.
    if (TForm* form = ParentForm())
        form->FocusChanged(form->ActiveControl());
    else if (active_ != value) {
        active_ = value;
        Invalidate();
    }
}

void TLxButton::SetAllowAllUp(bool value) {
    if (value == allowAllUp_) return;
    allowAllUp_ = value;
    UpdateGroupSiblings();
}

void TLxButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false;
    if (value == down_) return;
    // A down button in a group without AllowAllUp comes up only when a sibling goes down.
    if (down_ && groupIndex_ != 0 && !allowAllUp_) return;
    down_ = value;
    buttonState_ = value ? 3 : 0;
    RepaintButton();
    if (value) UpdateGroupSiblings();
}

void TLxButton::SetFrameColor(TColor value) {
    if (value == frameColor_) return;
    frameColor_ = value;
    Invalidate();
}

void TLxButton::SetGroupIndex(int value) {
    if (value == groupIndex_) return;
    groupIndex_ = value;
    UpdateGroupSiblings();
}

void TLxButton::SetShowDownPattern(bool value) {
    if (value == showDownPattern_) return;
    showDownPattern_ = value;
    Invalidate();
}

void TLxButton::SetShowFocusRect(bool value) {
    if (value == showFocusRect_) return;
    showFocusRect_ = value;
    Invalidate();
}

void TLxButton::UpdateGroupSiblings() {
    if (groupIndex_ == 0 || !Parent()) return;
    TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TLxButton*>(parent->Controls(i)); b && b != this)
            b->GroupChanged(groupIndex_, this);
}

void TLxButton::GroupChanged(int groupIndex, TLxButton* sender) {
    if (groupIndex != groupIndex_ || sender == this) return;
    if (sender->down_ && down_) {
        down_ = false;
        buttonState_ = 0;
        RepaintButton();
    }
    allowAllUp_ = sender->allowAllUp_;
}

void TLxButton::Click() {
    if (TForm* form = ParentForm()) form->SetModalResult(modalResult_);
    TLxCustomButton::Click();
}

void TLxButton::ChangeState() {
    if (groupIndex_ != 0)
        SetDown(!down_);
    else
        RepaintButton();
    clicking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{clicking_};
    Click();
}

bool TLxButton::DialogKey(std::uint16_t key, TShiftState shift) {
    if (shift & (ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt))) return false;
    const bool mine = (key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_);
    if (!mine || !CanFocus()) return false;
    Click();
    return true;
}

bool TLxButton::DialogChar(char16_t ch) {
    if (!IsAccel(ch, Caption()) || !CanFocus()) return false;
    Click();
    return true;
}

void TLxButton::FocusChanged(TWinControl* newlyFocused) {
    if (HasState(csDestroying)) return;
    const bool button =
        dynamic_cast<TLxButton*>(newlyFocused) || dynamic_cast<TButton*>(newlyFocused);
    const bool active = button ? newlyFocused == this : default_;
    if (active == active_) return;
    active_ = active;
    Invalidate();
}

void TLxButton::KeyDown(std::uint16_t& key, TShiftState shift) {
    TLxCustomButton::KeyDown(key, shift);
    if (key == VK_SPACE && !(shift & ShiftBit(ssAlt))) {
        SetKeyToggle(true);
        SetPressedLook(true);
        RepaintButton();
    }
}

void TLxButton::KeyUp(std::uint16_t& key, TShiftState shift) {
    TLxCustomButton::KeyUp(key, shift);
    if (key == VK_SPACE) {
        SetPressedLook(false);
        if (KeyToggle()) {
            SetKeyToggle(false);
            ChangeState();
        }
        RepaintButton();
    }
}

void TLxButton::DoExit() {
    if (!HasState(csDestroying)) {
        SetKeyToggle(false);
        SetPressedLook(false);
    }
    TLxCustomButton::DoExit();
}

void TLxButton::Loaded() {
    TLxCustomButton::Loaded();
    active_ = default_;
}

void TLxButton::EnabledChanged() {
    TLxCustomButton::EnabledChanged();
}

void TLxButton::DefineProperties(TFiler& filer) {
    TLxCustomButton::DefineProperties(filer);
    filer.DefineProperty(
        "FrameFlat", [this](TReader& reader) { ReadFrameFlat(reader); }, nullptr, false);
}

void TLxButton::ReadFrameFlat(TReader& reader) {
    SetHotTrack(reader.ReadBoolean());
}

void TLxButton::RepaintButton() {
    Invalidate();
}

bool TLxButton::DrawnPressed() const {
    return buttonState_ == 3 || PressedLook();
}

void TLxButton::EraseBackground(TCanvas& canvas) {
    if (!Transparent()) {
        FillSolid(canvas, ClientRect(), Color());
        return;
    }
    // Only the cut corners show the parent: clip out the button's body.
    const int inset = Enabled() ? -1 : -2;
    TRect d = InflatedRect(ClientRect(), inset, inset);
    canvas.SaveClip();
    canvas.ExcludeClipRect(d);
    d = {d.Left - 1, d.Top + 1, d.Right + 1, d.Bottom - 1};
    canvas.ExcludeClipRect(d);
    d = {d.Left + 2, d.Top - 2, d.Right - 2, d.Bottom + 2};
    canvas.ExcludeClipRect(d);
    PaintParentBackground(canvas);
    canvas.RestoreClip();
}

void TLxButton::Paint() {
    if (Width() <= 0 || Height() <= 0) return;
    PaintBuffered(*Canvas(), Width(), Height(), Color(), *Font(),
                  [this](TCanvas& buffer) { PaintTo(buffer); });
    if (OnPaint) OnPaint(this);
}

void TLxButton::PaintTo(TCanvas& canvas) {
    TRect r = ClientRect();
    const bool pressed = DrawnPressed();
    const bool grouped = groupIndex_ != 0;
    const bool focused = Focused();
    const bool themed = ThemesInUse();
    const int focusInset = HotTrack() || themed ? -3 : -4;
    TRect focus = InflatedRect(r, focusInset, focusInset);
    if (grouped && pressed) focus = OffsetRect(focus, 1, 1);

    EraseBackground(canvas);
    if (themed) {
        // Visual styles are never on here; a plain raised face stands in for the element.
        FillSolid(canvas, r, Color());
        r = PaintButtonFrame(canvas, r, pressed);
    } else if (HotTrack()) {
        const TColor p = Parent() ? Parent()->Color() : clBtnFace;
        const bool enabled = Enabled();
        const TColor ul = enabled ? DarkenColor(p, 20) : p;
        const TColor lr = enabled ? LightenColor(p, 20) : p;
        // The rounded outer ring.
        VLine(canvas, r.Left, r.Top + 2, r.Bottom - 2, ul);
        HLine(canvas, r.Left + 2, r.Right - 2, r.Top, ul);
        VLine(canvas, r.Right - 1, r.Top + 2, r.Bottom - 2, lr);
        HLine(canvas, r.Left + 2, r.Right - 2, r.Bottom - 1, lr);
        FillPixel(canvas, r.Left + 1, r.Top + 1, ul);
        FillPixel(canvas, r.Right - 2, r.Top + 1, ul);
        FillPixel(canvas, r.Left + 1, r.Bottom - 2, ul);
        FillPixel(canvas, r.Right - 2, r.Bottom - 2, lr);
        r = InflatedRect(r, -1, -1);
        // The frame with cut corners.
        TColor frame = frameColor_;
        if (!enabled)
            frame = Color() == clBtnFace ? LightenColor(clBtnShadow, 30) : DarkenColor(Color(), 80);
        VLine(canvas, r.Left, r.Top + 1, r.Bottom - 1, frame);
        HLine(canvas, r.Left + 1, r.Right - 1, r.Top, frame);
        VLine(canvas, r.Right - 1, r.Top + 1, r.Bottom - 1, frame);
        HLine(canvas, r.Left + 1, r.Right - 1, r.Bottom - 1, frame);
        r = InflatedRect(r, -1, -1);
        if (!enabled) {
            FillSolid(canvas, r, Color());
        } else if (pressed) {
            FillSolid(canvas, r, DarkenColor(Color(), 10));
        } else {
            HLine(canvas, r.Left, r.Right, r.Bottom - 2, DarkenColor(Color(), 20));
            HLine(canvas, r.Left, r.Right, r.Bottom - 1, DarkenColor(Color(), 30));
            r.Bottom -= 2;
            if (FullColorSupported())
                FillGradient(canvas, r, gdHorizontalEnd, LightenColor(Color(), 30),
                             DarkenColor(Color(), 10));
            else
                FillSolid(canvas, r, Color());
            if (MouseOver()) {
                TColor start, stop;
                if (HotTrackColorType() == htctActual) {
                    start = BlendColorPair(clWhite, HotTrackColor(), 190);
                    stop = HotTrackColor();
                } else {
                    start = OppositeHueColor(HotTrackColor(), 180);
                    stop = DarkenColor(start, 30);
                }
                PaintHighlightRing(canvas, r, gdHorizontalEnd, start, stop);
            } else if (!grouped && (active_ || focused) && !PressedLook()) {
                const TColor k = LightenColor(Color(), 30);
                const TColor hl = ColorsNearlyEqual(HighlightColor(), clBtnFace)
                                      ? DarkenColor(HighlightColor(), 30)
                                      : HighlightColor();
                PaintHighlightRing(canvas, r, gdHorizontalEnd, BlendColorPair(hl, k, 60),
                                   BlendColorPair(hl, k, 160));
            }
        }
    } else {
        if (!grouped && (((active_ || focused) && !PressedLook()) || clicking_))
            r = PaintSides(canvas, r, clWindowFrame, clWindowFrame);
        if (Color() == clBtnFace) {
            r = grouped ? PaintStyleBorder(canvas, r, pressed ? fsLowered : fsButtonUp)
                        : PaintButtonFrame(canvas, r, PressedLook());
        } else if (!grouped) {
            r = PaintColorButtonFrame(canvas, r, Color(), PressedLook());
        } else {
            r = pressed ? PaintColorStyleBorder(canvas, r, Color(), fsLowered)
                        : PaintColorButtonFrame(canvas, r, Color(), false);
        }
        FillSolid(canvas, r, Color());
    }

    if (grouped && buttonState_ == 3 && showDownPattern_) {
        canvas.Brush().SetPattern(BuildDownPattern());
        canvas.FillRect(r);
        canvas.Brush().ClearPattern();
    }

    canvas.SetFont(*Font());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    DrawCaption(canvas);

    if (focused && showFocusRect_) PaintDottedFocusBorder(canvas, focus);
}

TBrushPattern TLxButton::BuildDownPattern() const {
    const TColor face = Color();
    const TColor dots =
        ColorToRGB(face) == RGB(192, 192, 192) ? RGB(128, 128, 128) : RGB(192, 192, 192);
    return TBrushPattern::Checker(face, dots);
}

TRect TLxButton::GetCaptionRect() const {
    TRect r = InflatedRect(ClientRect(), -5, -5);
    if (!HotTrack() && !ThemesInUse() && ((groupIndex_ != 0 && buttonState_ == 3) || PressedLook()))
        r = OffsetRect(r, 1, 1);
    return r;
}

void TLxButton::DrawCaption(TCanvas& canvas) {
    const unsigned flags = DT_WORDBREAK | DT_EXPANDTABS | TextAlignmentFlag(alignment_);
    DrawCaptionText(canvas, GetCaptionRect(), flags);
}

// ---- TLxBitBtn
// -------------------------------------------------------------------------------------

namespace {

// Passes the action's image index on to the button.
class TLxBitBtnActionLink : public TControlActionLink {
public:
    using TControlActionLink::TControlActionLink;
    void SetImageIndex(int value) override {
        if (IsImageIndexLinked()) static_cast<TLxBitBtn*>(Client())->SetImageIndex(value);
    }
};

} // namespace

void TLxBitBtn::RegisterProperties(TClassBuilder<TLxBitBtn>& b) {
    using C = TLxBitBtn;
    // A kind's own caption and its Cancel need no storing.
    b.Publish("Caption").Stored([](TObject& o) {
        auto& c = static_cast<TLxBitBtn&>(o);
        const TBitBtnKind kind = c.Kind();
        return kind == bkCustom || c.Caption() != kKinds[kind].Caption;
    });
    b.Publish("Cancel").Stored(
        [](TObject& o) { return static_cast<TLxBitBtn&>(o).Kind() == bkCustom; });
    b.Add("Kind", TypeInfoBitBtnKind(), &C::Kind, &C::SetKind).Default(bkCustom);
    b.Add("Layout", TypeInfoButtonLayout(), &C::Layout, &C::SetLayout).Default(blGlyphLeft);
    b.Add("Margin", &C::Margin, &C::SetMargin).Default(2);
    b.Add("NumGlyphs", &C::NumGlyphs, &C::SetNumGlyphs).Default(1);
    b.Add("Spacing", &C::Spacing, &C::SetSpacing).Default(4);
    b.Add("Images", &C::Images, &C::SetImages);
    b.Add("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    b.Add("DisabledIndex", &C::DisabledIndex, &C::SetDisabledIndex).Default(-1);
}

TLxBitBtn::TLxBitBtn(TComponent* owner) : TLxButton(owner), glyph_(std::make_unique<TBitmap>()) {
    glyph_->OnChange = [this](TGraphic&) { GlyphUpdated(); };
    imagesLink_.OnChange = [this](TObject*) { Invalidate(); };
}

TLxBitBtn::~TLxBitBtn() {
    glyph_->OnChange = nullptr;
    imagesLink_.OnChange = nullptr;
}

void ReadLxBitmapData(TStream& stream, TBitmap& bitmap) {
    std::uint32_t size = 0;
    stream.ReadBuffer(&size, 4);
    // A damaged length must not ask for more memory than the data holds.
    if (size > stream.Size() - stream.Position()) throw EReadError("Stream read error");
    std::vector<std::uint8_t> bytes(size);
    if (size) stream.ReadBuffer(bytes.data(), size);
    bitmap.LoadFromBytes(bytes);
}

void WriteLxBitmapData(TStream& stream, const TBitmap& bitmap) {
    const std::vector<std::uint8_t> bytes = bitmap.SaveToBytes();
    const auto size = static_cast<std::uint32_t>(bytes.size());
    stream.WriteBuffer(&size, 4);
    stream.WriteBuffer(bytes.data(), size);
}

void TLxBitBtn::DefineProperties(TFiler& filer) {
    TLxButton::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "Glyph.Data",
        [this](TStream& stream) {
            TBitmap bitmap;
            ReadLxBitmapData(stream, bitmap);
            SetGlyph(&bitmap);
        },
        [this](TStream& stream) { WriteLxBitmapData(stream, *glyph_); },
        Kind() == bkCustom && !glyph_->Empty());
}

void TLxBitBtn::SetGlyph(TBitmap* value) {
    if (value)
        glyph_->Assign(*value);
    else
        glyph_->SetSize(0, 0);
    modifiedGlyph_ = true;
    GlyphUpdated();
}

void TLxBitBtn::GlyphUpdated() {
    const int w = glyph_->Width(), h = glyph_->Height();
    if (h != 0 && w % h == 0) {
        const int n = w / h;
        numGlyphs_ = n >= 1 && n <= 4 ? n : 1;
    }
    Invalidate();
}

void TLxBitBtn::SetNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (value == numGlyphs_) return;
    numGlyphs_ = value;
    Invalidate();
}

TBitBtnKind TLxBitBtn::Kind() const {
    if (kind_ == bkCustom) return bkCustom;
    const KindInfo& k = kKinds[kind_];
    if (Default() != k.Default || Cancel() != k.Cancel || ModalResult() != k.Result ||
        modifiedGlyph_)
        return bkCustom;
    return kind_;
}

void TLxBitBtn::SetKind(TBitBtnKind value) {
    if (value == kind_) return;
    if (value != bkCustom) {
        const KindInfo& k = kKinds[value];
        SetDefault(k.Default);
        SetCancel(k.Cancel);
        if (!HasState(csLoading) || Caption().empty()) SetCaption(k.Caption);
        SetModalResult(k.Result);
        glyph_->Assign(KindGlyph(value));
        numGlyphs_ = 2;
        GlyphUpdated();
        modifiedGlyph_ = false;
    }
    kind_ = value;
    Invalidate();
}

void TLxBitBtn::SetLayout(TButtonLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Invalidate();
}

void TLxBitBtn::SetMargin(int value) {
    if (value == margin_ || value < -1) return;
    margin_ = value;
    Invalidate();
}

void TLxBitBtn::SetSpacing(int value) {
    if (value == spacing_) return;
    spacing_ = value;
    Invalidate();
}

void TLxBitBtn::SetImages(TImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    imagesLink_.SetSender(value);
    if (value) value->FreeNotification(this);
    Invalidate();
}

void TLxBitBtn::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Invalidate();
}

void TLxBitBtn::SetDisabledIndex(int value) {
    if (value == disabledIndex_) return;
    disabledIndex_ = value;
    Invalidate();
}

void TLxBitBtn::ChangeScale(int m, int d) {
    if (d == 0) return;
    margin_ = margin_ * m / d;
    spacing_ = spacing_ * m / d;
    Invalidate();
}

void TLxBitBtn::Notification(TComponent* component, TOperation operation) {
    TLxButton::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) {
        images_ = nullptr;
        imagesLink_.SetSender(nullptr);
        Invalidate();
    }
}

std::unique_ptr<TControlActionLink> TLxBitBtn::CreateActionLink() {
    return std::make_unique<TLxBitBtnActionLink>(this);
}

void TLxBitBtn::ActionChange(TBasicAction& sender, bool checkDefaults) {
    TLxButton::ActionChange(sender, checkDefaults);
    if (auto* a = dynamic_cast<TCustomAction*>(&sender))
        if (!checkDefaults || imageIndex_ == -1) SetImageIndex(a->ImageIndex());
}

bool TLxBitBtn::HasImage() const {
    return images_ && imageIndex_ != -1;
}

TSize TLxBitBtn::GetGlyphSize() const {
    if (HasImage()) return {images_->Width(), images_->Height()};
    return {glyph_->Width() / std::max(1, numGlyphs_), glyph_->Height()};
}

int TLxBitBtn::CaptionHeight() const {
    TCanvas& canvas = *Canvas();
    canvas.SetFont(*Font());
    TRect r = TLxButton::GetCaptionRect();
    return DrawString(canvas, Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
}

TRect TLxBitBtn::GetCaptionRect() const {
    TRect a = TLxButton::GetCaptionRect();
    if (!HasImage() && glyph_->Empty()) return a;
    const TSize g = GetGlyphSize();
    const int m = margin_, s = spacing_;
    switch (layout_) {
    case blGlyphLeft:
        a.Left += m + g.cx + s;
        break;
    case blGlyphRight:
        a.Right -= m + g.cx + s;
        break;
    case blGlyphTop:
        if (m >= 0) {
            a.Top += m + g.cy + s;
        } else {
            const int th = CaptionHeight();
            a.Top += (Height() - (g.cy + th + s)) / 2 + g.cy;
            a.Bottom = a.Top + th;
        }
        break;
    case blGlyphBottom:
        if (m >= 0) {
            a.Bottom -= m + g.cy + s;
        } else {
            const int th = CaptionHeight();
            a.Top += (Height() - (g.cy + th + s)) / 2;
            a.Bottom = a.Top + th;
        }
        break;
    }
    return a;
}

TRect TLxBitBtn::GetGlyphRect() const {
    const TSize g = GetGlyphSize();
    const int m = margin_, s = spacing_;
    const bool themed = ThemesInUse();
    TRect r = TLxButton::GetCaptionRect();
    if (PressedLook()) r = themed ? OffsetRect(r, -1, 0) : OffsetRect(r, -1, -1);
    const bool vertical = layout_ == blGlyphTop || layout_ == blGlyphBottom;
    const int th = vertical && m < 0 ? CaptionHeight() : 0;
    switch (layout_) {
    case blGlyphLeft:
        if (m >= 0) r.Left += m;
        break;
    case blGlyphRight:
        r.Left = m >= 0 ? r.Right - m - g.cx : r.Right - g.cx;
        break;
    case blGlyphTop:
        if (m >= 0)
            r.Top += m;
        else
            r.Top = (Height() - (g.cy + th + s)) / 2;
        break;
    case blGlyphBottom:
        if (m >= 0)
            r.Top = r.Bottom - m - g.cy;
        else
            r.Top += th + (Height() - (g.cy + th + s)) / 2;
        break;
    }
    if (vertical)
        r.Left += (r.Right - r.Left - g.cx + 1) / 2;
    else
        r.Top += (r.Bottom - r.Top - g.cy + 1) / 2;
    r.Right = r.Left + g.cx;
    r.Bottom = r.Top + g.cy;
    if (PressedLook()) r = themed ? OffsetRect(r, 2, 0) : OffsetRect(r, 1, 1);
    return r;
}

void TLxBitBtn::DrawCaption(TCanvas& canvas) {
    TLxButton::DrawCaption(canvas);
    if (Kind() == bkCustom && HasImage())
        DrawImageListGlyph(canvas);
    else if (!glyph_->Empty())
        DrawBitmapGlyph(canvas);
}

void TLxBitBtn::DrawImageListGlyph(TCanvas& canvas) {
    const TRect r = GetGlyphRect();
    if (disabledIndex_ == -1)
        images_->Draw(canvas, r.Left, r.Top, imageIndex_, Enabled());
    else
        images_->Draw(canvas, r.Left, r.Top, Enabled() ? imageIndex_ : disabledIndex_, true);
}

void TLxBitBtn::DrawBitmapGlyph(TCanvas& canvas) {
    const TSize g = GetGlyphSize();
    if (g.cx <= 0 || g.cy <= 0) return;
    int cell = 0;
    if (numGlyphs_ == 4 && ButtonState() == 3)
        cell = 3;
    else if (numGlyphs_ >= 3 && PressedLook())
        cell = 2;
    else if (numGlyphs_ >= 2 && !Enabled())
        cell = 1;
    const TRect dest = GetGlyphRect();
    const TRect source = Bounds(cell * g.cx, 0, g.cx, g.cy);
    canvas.StretchDrawTransparent(dest, *glyph_, source, glyph_->TransparentColor());
}

void RegisterButtonClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxButton, TLxBitBtn>(); });
}
