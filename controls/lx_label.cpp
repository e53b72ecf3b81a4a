#include "controls/lx_label.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string>

#include "controls/lx_panel.h"
#include "platform/core/numbers.h"
#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/graphics/raster_canvas.h"
#include "platform/graphics/window_drawing.h"
#include "platform/ui/timer.h"

namespace {

const TTypeInfo& RotationType() {
    static const TTypeInfo& t = DefineEnumType("TRotation", {"roNone", "roFlat", "roCurve"});
    return t;
}
const TTypeInfo& CenterPointType() {
    static const TTypeInfo& t = DefineEnumType(
        "TCenterPoint", {"cpUpperLeft", "cpUpperCenter", "cpUpperRight", "cpLeftCenter", "cpCenter",
                         "cpRightCenter", "cpLowerLeft", "cpLowerCenter", "cpLowerRight"});
    return t;
}
const TTypeInfo& CondenseCaptionType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxCondenseCaption", {"ccNone", "ccAtEnd", "ccWithinPath"});
    return t;
}

TLxBlinkingControlsList* gBlinkingList = nullptr;
// Ticks under way: the list is not freed from inside its own tick.
int gTicking = 0;

void FreeBlinkingListIfEmpty() {
    if (gBlinkingList && gBlinkingList->Count() == 0 && gTicking == 0) {
        delete gBlinkingList;
        gBlinkingList = nullptr;
    }
}

int ClampWord(int value) {
    return std::clamp(value, 0, 65535);
}

unsigned EllipsisFlag(TLxCondenseCaption condense) {
    return condense == ccAtEnd ? DT_END_ELLIPSIS : condense == ccWithinPath ? DT_PATH_ELLIPSIS : 0u;
}

// Grows the right and bottom of r by `by` for each side of sides.
void GrowSides(TRect& r, TSides sides, int by) {
    if (HasSide(sides, sdLeft)) r.Right += by;
    if (HasSide(sides, sdRight)) r.Right += by;
    if (HasSide(sides, sdTop)) r.Bottom += by;
    if (HasSide(sides, sdBottom)) r.Bottom += by;
}

// The caption split into characters (whole UTF-8 sequences).
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

// ---- TLxBlinkingControlsList
// ---------------------------------------------------------------------

TLxBlinkingControlsList::TLxBlinkingControlsList() : timer_(new TTimer(nullptr)) {
    timer_->SetInterval(intervalOn_);
    timer_->SetOnTimer([this](TObject*) { BlinkTick(); });
}

TLxBlinkingControlsList::~TLxBlinkingControlsList() {
    delete timer_;
}

void TLxBlinkingControlsList::Add(TLxLabel* control) {
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
}

void TLxBlinkingControlsList::Remove(TLxLabel* control) {
    std::erase(controls_, control);
}

void TLxBlinkingControlsList::SetIntervalOn(int value) {
    intervalOn_ = ClampWord(value);
}

void TLxBlinkingControlsList::SetIntervalOff(int value) {
    intervalOff_ = ClampWord(value);
}

bool TLxBlinkingControlsList::TimerRunning() const {
    return timer_->Enabled() && timer_->Interval() > 0;
}

int TLxBlinkingControlsList::TimerInterval() const {
    return timer_->Interval();
}

void TLxBlinkingControlsList::BlinkTick() {
    if (blinkPhase_ == 1) {
        blinkPhase_ = 0;
        timer_->SetInterval(intervalOff_);
    } else {
        blinkPhase_ = 1;
        timer_->SetInterval(intervalOn_);
    }
    ++gTicking;
    // A label may go while the others are told: walk a copy, skip the ones gone.
    const std::vector<TLxLabel*> snapshot = controls_;
    for (TLxLabel* control : snapshot) {
        if (std::find(controls_.begin(), controls_.end(), control) == controls_.end()) continue;
        if (control->BlinkingQuery()) control->BlinkNotify(blinkPhase_);
    }
    --gTicking;
    if (this == gBlinkingList) FreeBlinkingListIfEmpty();
}

TLxBlinkingControlsList* BlinkingList() {
    return gBlinkingList;
}

// ---- TLxLabel
// ------------------------------------------------------------------------------------

void TLxLabel::RegisterProperties(TClassBuilder<TLxLabel>& b) {
    using C = TLxLabel;
    b.Add("Angle", &C::Angle, &C::SetAngle).Default(0);
    b.Add("Rotation", RotationType(), &C::Rotation, &C::SetRotation).Default(roNone);
    b.Add("CenterPoint", CenterPointType(), &C::CenterPoint, &C::SetCenterPoint).Default(cpCenter);
    b.Add("TextStyle", TypeInfoTextStyle(), &C::TextStyle, &C::SetTextStyle).Default(tsNormal);
    b.Add("LightTextStyle", &C::LightTextStyle, &C::SetLightTextStyle).Default(0);
    b.Add("ShadowColor", TypeInfoColor(), &C::ShadowColor, &C::SetShadowColor).Default(clBtnShadow);
    b.Add("HighlightColor", TypeInfoColor(), &C::HighlightColor, &C::SetHighlightColor)
        .Default(clBtnHighlight);
    b.Add("ShadowDepth", &C::ShadowDepth, &C::SetShadowDepth).Default(2);
    b.Add("TextMargin", &C::TextMargin, &C::SetTextMargin).Default(0);
    b.Add("CondenseCaption", CondenseCaptionType(), &C::CondenseCaption, &C::SetCondenseCaption)
        .Default(ccNone);
    b.Add("FlyByEnabled", &C::FlyByEnabled, &C::SetFlyByEnabled).Default(0);
    b.Add("FlyByColor", TypeInfoColor(), &C::FlyByColor, &C::SetFlyByColor).Default(clHighlight);
    b.Add("Blinking", &C::Blinking, &C::SetBlinking).Default(0);
    b.Add("BlinkColor", TypeInfoColor(), &C::BlinkColor, &C::SetBlinkColor).Default(clHighlight);
    b.Add("BlinkIntervalOn", &C::BlinkIntervalOn, &C::SetBlinkIntervalOn).Default(500);
    b.Add("BlinkIntervalOff", &C::BlinkIntervalOff, &C::SetBlinkIntervalOff).Default(500);
    b.Add("BorderOuter", TypeInfoFrameStyleEx(), &C::BorderOuter, &C::SetBorderOuter)
        .Default(fsNone);
    b.Add("BorderInner", TypeInfoFrameStyleEx(), &C::BorderInner, &C::SetBorderInner)
        .Default(fsNone);
    b.Add("BorderSides", TypeInfoSides(), &C::BorderSides, &C::SetBorderSides).Default(sdAllSides);
    b.Add("BorderWidth", &C::BorderWidth, &C::SetBorderWidth).Default(0);
    b.Add("BevelWidth", &C::BevelWidth, &C::SetBevelWidth).Default(1);
    b.Add("BorderColor", TypeInfoColor(), &C::BorderColor, &C::SetBorderColor).Default(clBtnFace);
    b.Add("BorderHighlight", TypeInfoColor(), &C::BorderHighlight, &C::SetBorderHighlight)
        .Default(clBtnHighlight);
    b.Add("BorderShadow", TypeInfoColor(), &C::BorderShadow, &C::SetBorderShadow)
        .Default(clBtnShadow);
    b.Add("FlatColor", TypeInfoColor(), &C::FlatColor, &C::SetFlatColor).Default(clBtnShadow);
    b.Add("FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment).Default(30);
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    b.Add("FrameControllerNotifications", TypeInfoFrameControllerNotifications(),
          &C::FrameControllerNotifications, &C::SetFrameControllerNotifications)
        .Default(fcnAll);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
}

TLxLabel::TLxLabel(TComponent* owner) : TCustomLabel(owner) {
    if (!gBlinkingList) gBlinkingList = new TLxBlinkingControlsList();
    gBlinkingList->Add(this);
    SetColor(clBtnFace);
    SetParentColor(true);
    fontColor_ = currentColor_ = Font()->Color();
}

TLxLabel::~TLxLabel() {
    if (frameController_) {
        frameController_->UnregisterControl(this);
        frameController_->RemoveFreeNotification(this);
        frameController_ = nullptr;
    }
    if (gBlinkingList) {
        gBlinkingList->Remove(this);
        FreeBlinkingListIfEmpty();
    }
}

void TLxLabel::ResizeChanged() {
    AdjustBounds();
    Invalidate();
}

void TLxLabel::EnsureTrueTypeFont() {
    if (!FontIsTrueType(*Font())) Font()->SetName("Verdana");
}

void TLxLabel::SetAngle(int value) {
    // Kept in 0..359 for any value, however far below -360.
    const int stored = ((value % 360) + 360) % 360;
    if (!ChangeValue(angle_, stored)) return;
    if (!Loading() && value != 0) EnsureTrueTypeFont();
    // Also while loading: a Rotation of roFlat read afterwards must not reset the angle.
    if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
    ResizeChanged();
}

void TLxLabel::SetRotation(TRotation value) {
    if (!ChangeValue(rotation_, value)) return;
    if (!Loading() && value != roNone) EnsureTrueTypeFont();
    if (value == roNone || value == roFlat) angle_ = 0;
    if (value == roFlat) centerPoint_ = cpCenter;
    ResizeChanged();
}

void TLxLabel::SetCenterPoint(TCenterPoint value) {
    if (ChangeValue(centerPoint_, value)) Invalidate();
}
void TLxLabel::SetTextStyle(TTextStyle value) {
    if (ChangeValue(textStyle_, value)) Invalidate();
}
void TLxLabel::SetLightTextStyle(bool value) {
    if (ChangeValue(lightTextStyle_, value)) Invalidate();
}
void TLxLabel::SetShadowColor(TColor value) {
    if (ChangeValue(shadowColor_, value)) Invalidate();
}
void TLxLabel::SetHighlightColor(TColor value) {
    if (ChangeValue(highlightColor_, value)) Invalidate();
}
void TLxLabel::SetShadowDepth(int value) {
    if (ChangeValue(shadowDepth_, value)) Invalidate();
}
void TLxLabel::SetTextMargin(int value) {
    if (ChangeValue(textMargin_, value)) Invalidate();
}

void TLxLabel::SetCondenseCaption(TLxCondenseCaption value) {
    if (!ChangeValue(condenseCaption_, value)) return;
    if (value != ccNone) SetAutoSize(false);
    Invalidate();
}

void TLxLabel::SetFlyByEnabled(bool value) {
    if (!ChangeValue(flyByEnabled_, value)) return;
    // Restores only what fly-by put in the font: a label the mouse never entered keeps its
    // colour.
    if (!value && flyByShowing_) {
        flyByShowing_ = false;
        Font()->SetColor(flyByRestoreColor_);
    }
    Invalidate();
}

void TLxLabel::SetFlyByColor(TColor value) {
    if (ChangeValue(flyByColor_, value)) Invalidate();
}

void TLxLabel::SetBlinking(bool value) {
    if (!ChangeValue(blinking_, value)) return;
    if (!value) currentColor_ = fontColor_;
    Invalidate();
}

void TLxLabel::SetBlinkColor(TColor value) {
    if (ChangeValue(blinkColor_, value)) Invalidate();
}

int TLxLabel::BlinkIntervalOn() const {
    return gBlinkingList ? gBlinkingList->IntervalOn() : 500;
}
void TLxLabel::SetBlinkIntervalOn(int value) {
    if (gBlinkingList) gBlinkingList->SetIntervalOn(value);
}
int TLxLabel::BlinkIntervalOff() const {
    return gBlinkingList ? gBlinkingList->IntervalOff() : 500;
}
void TLxLabel::SetBlinkIntervalOff(int value) {
    if (gBlinkingList) gBlinkingList->SetIntervalOff(value);
}

void TLxLabel::SetBorderOuter(TFrameStyleEx value) {
    if (ChangeValue(borderOuter_, value)) ResizeChanged();
}
void TLxLabel::SetBorderInner(TFrameStyleEx value) {
    if (ChangeValue(borderInner_, value)) ResizeChanged();
}
void TLxLabel::SetBorderSides(TSides value) {
    if (ChangeValue(borderSides_, static_cast<TSides>(value & sdAllSides))) ResizeChanged();
}
void TLxLabel::SetBorderWidth(int value) {
    if (ChangeValue(borderWidth_, std::max(0, value))) ResizeChanged();
}
void TLxLabel::SetBevelWidth(int value) {
    if (ChangeValue(bevelWidth_, std::max(1, value))) ResizeChanged();
}
void TLxLabel::SetBorderColor(TColor value) {
    if (ChangeValue(borderColor_, value)) Invalidate();
}
void TLxLabel::SetBorderHighlight(TColor value) {
    if (ChangeValue(borderHighlight_, value)) Invalidate();
}
void TLxLabel::SetBorderShadow(TColor value) {
    if (ChangeValue(borderShadow_, value)) Invalidate();
}
void TLxLabel::SetFlatColor(TColor value) {
    if (ChangeValue(flatColor_, value)) Invalidate();
}
void TLxLabel::SetFlatColorAdjustment(int value) {
    if (ChangeValue(flatColorAdjustment_, value)) Invalidate();
}

void TLxLabel::SetFrameController(TLxFrameController* value) {
    RelinkFrameController(*this, frameController_, value);
}

void TLxLabel::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove && component == frameController_)
        frameController_ = nullptr;
    TCustomLabel::Notification(component, operation);
}

void TLxLabel::CustomFramingChanged() {
    if (!frameController_ || !frameController_->FrameVisible()) return;
    auto accepts = [this](TLxFrameControllerProperty p) {
        return (notifications_ & NotificationBit(p)) != 0;
    };
    if (accepts(fcpFrameStyle)) SetBorderOuter(frameController_->FrameStyle());
    if (accepts(fcpFrameSides)) SetBorderSides(frameController_->FrameSides());
    if (accepts(fcpFrameColor)) {
        SetFlatColor(frameController_->FrameColor());
        SetFlatColorAdjustment(0);
    }
    if (accepts(fcpColor)) SetColor(frameController_->Color());
    if (accepts(fcpParentColor)) SetParentColor(frameController_->ParentColor());
    if (accepts(fcpColor)) {
        borderHighlight_ = LightenColor(Color(), 100);
        borderShadow_ = DarkenColor(Color(), 50);
    }
    Invalidate();
}

// ---- blinking, fly-by, loading
// -------------------------------------------------------------------

void TLxLabel::BlinkNotify(int phase) {
    if (blinking_) Blink(phase);
}

void TLxLabel::Blink(int phase) {
    currentColor_ = phase == 1 ? blinkColor_ : fontColor_;
    Repaint();
}

void TLxLabel::FontChanged() {
    TCustomLabel::FontChanged();
    if (!Loading() && !blinking_) fontColor_ = currentColor_ = Font()->Color();
    if (angle_ != 0 && !FontIsTrueType(*Font())) {
        angle_ = 0;
        ResizeChanged();
    }
}

void TLxLabel::TextChanged() {
    TCustomLabel::TextChanged();
    Repaint();
}

void TLxLabel::MouseEnter() {
    if (flyByEnabled_ && !HasState(csDesigning)) {
        flyByRestoreColor_ = Font()->Color();
        flyByShowing_ = true;
        Font()->SetColor(flyByColor_);
    }
    TCustomLabel::MouseEnter();
}

void TLxLabel::MouseLeave() {
    if (flyByEnabled_ && flyByShowing_) {
        flyByShowing_ = false;
        Font()->SetColor(flyByRestoreColor_);
    }
    TCustomLabel::MouseLeave();
}

void TLxLabel::Loaded() {
    if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
    if (rotation_ != roNone) EnsureTrueTypeFont();
    TCustomLabel::Loaded();
    fontColor_ = currentColor_ = Font()->Color();
    if (HasState(csDesigning)) Invalidate();
}

void TLxLabel::DefineProperties(TFiler& filer) {
    TCustomLabel::DefineProperties(filer);
    filer.DefineProperty("FrameSides", &TLxOldPropReader::ReadObsoleteSet, nullptr, false);
}

// ---- geometry
// ------------------------------------------------------------------------------------

TPoint TLxLabel::RotationCenter() const {
    const int b = borderWidth_, w = Width(), h = Height();
    if (rotation_ == roFlat) return {w / 2, h / 2};
    switch (centerPoint_) {
    case cpUpperLeft:
        return {b, b};
    case cpUpperCenter:
        return {w / 2, b};
    case cpUpperRight:
        return {w - b, b};
    case cpLeftCenter:
        return {b, h / 2};
    case cpCenter:
        return {w / 2, h / 2};
    case cpRightCenter:
        return {w - b, h / 2};
    case cpLowerLeft:
        return {b, h - b};
    case cpLowerCenter:
        return {w / 2, h - b};
    case cpLowerRight:
        return {w - b, h - b};
    }
    return {w / 2, h / 2};
}

TPoint TLxLabel::ArcRadius() const {
    const int a = 2 * borderWidth_, w = Width(), h = Height();
    switch (centerPoint_) {
    case cpUpperCenter:
    case cpLowerCenter:
        return {w / 2 - a, h - a};
    case cpLeftCenter:
    case cpRightCenter:
        return {w - a, h / 2 - a};
    case cpCenter:
        return {w / 2 - a, h / 2 - a};
    default:
        return {w - a, h - a};
    }
}

void TLxLabel::FixClientRect(TRect& rect, bool includeBorderWidth) const {
    FixBorderedClientRect(rect, includeBorderWidth, borderWidth_, borderOuter_, borderInner_,
                          borderSides_, bevelWidth_);
}

void TLxLabel::GrowRectForBorders(TRect& rect) const {
    GrowSides(rect, borderSides_, BorderStyleWidth(borderOuter_, bevelWidth_));
    // On all four sides, as FixClientRect takes it off: the text keeps the room it measured.
    GrowSides(rect, sdAllSides, borderWidth_);
    GrowSides(rect, sdAllSides, textMargin_);
    GrowSides(rect, borderSides_, BorderStyleWidth(borderInner_, bevelWidth_));
    if (rotation_ == roNone && textStyle_ == tsShadow) {
        rect.Right += shadowDepth_;
        rect.Bottom += shadowDepth_;
    }
    if (rotation_ == roFlat && angle_ != 0 && angle_ != 180) {
        if (textStyle_ == tsShadow) {
            rect.Right += shadowDepth_ / 2;
            rect.Bottom += shadowDepth_ / 2;
        }
        // The box around the turned rectangle, in every quadrant.
        const double t = angle_ * std::numbers::pi / 180;
        const double c = std::abs(std::cos(t)), s = std::abs(std::sin(t));
        const int w = rect.Width(), h = rect.Height();
        rect.Right = rect.Left + RoundToInt(s * h + c * w);
        rect.Bottom = rect.Top + RoundToInt(c * h + s * w);
    }
}

void TLxLabel::AdjustBounds() {
    if (!AutoSize() || Loading() || HasState(csDestroying)) return;
    TRect r{0, 0, Width(), Height()};
    FixClientRect(r, true);
    r = {0, 0, std::max(0, r.Width()), std::max(0, r.Height())};
    const auto screen = MakeMeasuringCanvas(96);
    screen->SetFont(*Font());
    const std::string caption = Caption();
    DrawString(*screen, caption.empty() ? std::string(" ") : caption, r,
               DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0u) |
                   EllipsisFlag(condenseCaption_) | (ShowAccelChar() ? 0u : DT_NOPREFIX));
    GrowRectForBorders(r);
    int left = Left();
    if (Alignment() == taRightJustify) left += Width() - r.Right;
    SetBounds(left, Top(), r.Right, r.Bottom);
}

// ---- painting
// ------------------------------------------------------------------------------------

void TLxLabel::Paint() {
    PaintBuffered(*Canvas(), Width(), Height(), Color(), *Font(),
                  [this](TCanvas& buffer) { PaintTo(buffer); });
}

void TLxLabel::PaintTo(TCanvas& canvas) {
    const TRect r{0, 0, Width(), Height()};
    // In its parent's colour the label shows the parent as painted, which on a dialog is the
    // toolkit's grey rather than the colour table's.
    const bool showsParent = Transparent() || (ParentColor() && Parent());
    if (showsParent) PaintParentBackground(*this, canvas);
    const TColor parentColor = Parent() ? Parent()->Color() : Color();
    const TRect inner =
        PaintPanelBorders(canvas, r, borderOuter_, borderInner_, borderWidth_, borderSides_,
                          bevelWidth_, borderColor_, borderHighlight_, borderShadow_, flatColor_,
                          flatColorAdjustment_, Color(), parentColor, Transparent());
    if (!showsParent) {
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(inner);
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.SetFont(*Font());
    const unsigned align = canvas.TextAlign();
    if (rotation_ == roCurve)
        PaintCurvedText(canvas);
    else
        DrawLabelText(canvas);
    canvas.SetTextAlign(align);
    canvas.SetFont(*Font());
}

unsigned TLxLabel::TextFlags() const {
    return TextAlignmentFlag(Alignment()) | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0u) |
           (ShowAccelChar() ? 0u : DT_NOPREFIX);
}

void TLxLabel::DrawLabelText(TCanvas& canvas) {
    const std::string caption = Caption();
    TRect p{0, 0, Width(), Height()};
    FixClientRect(p, true);
    p = {p.Left + textMargin_, p.Top + textMargin_, p.Right - textMargin_, p.Bottom - textMargin_};
    const bool flat = rotation_ == roFlat;
    const int depth = flat ? shadowDepth_ / 2 : shadowDepth_;

    std::vector<TLxTextPass> passes;
    if (Enabled()) {
        passes = TextStylePasses(textStyle_, lightTextStyle_, highlightColor_, shadowColor_, depth,
                                 depth);
        const int back = flat && textStyle_ == tsShadow ? -depth : 0;
        passes.push_back({back, back, currentColor_});
    } else {
        passes.push_back({0, 0, clGrayText});
    }

    unsigned flags = TextFlags();
    if (!flat) {
        flags |= EllipsisFlag(condenseCaption_);
        if (Layout() != tlTop) {
            TRect measure = p;
            DrawString(canvas, caption, measure, flags | DT_CALCRECT);
            const int free = p.Height() - measure.Height();
            const int down = Layout() == tlCenter ? free / 2 : free;
            p.Top += down;
            p.Bottom += down;
        }
        if (textStyle_ == tsShadow) {
            if (Alignment() == taRightJustify) {
                p.Left -= shadowDepth_;
                p.Right -= shadowDepth_;
            }
            if (Layout() == tlBottom) {
                p.Top -= shadowDepth_;
                p.Bottom -= shadowDepth_;
            }
        }
        for (const TLxTextPass& pass : passes) {
            TRect t{p.Left + pass.dx, p.Top + pass.dy, p.Right + pass.dx, p.Bottom + pass.dy};
            canvas.Font().SetColor(pass.color);
            DrawString(canvas, caption, t, flags);
        }
        return;
    }

    // Turned text: placed by its reference point, measured in the upright font.
    const int pp = canvas.TextHeight("Pp");
    const int q = pp / 4;
    const double r = angle_ * std::numbers::pi / 180 + std::numbers::pi / 2;
    const int w = canvas.TextWidth(caption);
    const int e = textStyle_ == tsShadow ? shadowDepth_ / 2 : 0;
    const int h = pp + e;
    const int f = w + e;
    TPoint at = RotationCenter();
    unsigned textAlign = TA_BASELINE;
    const TAlignment alignment = Alignment();
    switch (angle_) {
    case 0:
        textAlign = TA_TOP;
        if (alignment == taCenter)
            textAlign |= TA_CENTER;
        else if (alignment == taRightJustify)
            at.X = p.Right - w - 2 * e;
        else
            at.X = p.Left + e;
        at.Y -= h / 2;
        break;
    case 90:
        at.X -= RoundToInt(std::cos(r) * q);
        at.Y = alignment == taCenter         ? p.Bottom - (p.Bottom - f) / 2
               : alignment == taRightJustify ? p.Top + e + f
                                             : p.Bottom - e;
        break;
    case 180:
        at.X = alignment == taCenter         ? p.Right - (p.Right - f) / 2
               : alignment == taRightJustify ? p.Left + f
                                             : p.Right - e;
        at.Y -= h / 4;
        break;
    case 270:
        at.X -= RoundToInt(std::cos(r) * q);
        at.Y = alignment == taCenter         ? (p.Bottom - f) / 2
               : alignment == taRightJustify ? p.Bottom - f - e
                                             : p.Top + e;
        break;
    default:
        at.X -= RoundToInt(std::cos(r) * q);
        at.Y += RoundToInt(std::sin(r) * q);
        textAlign = TA_BASELINE | TA_CENTER;
        break;
    }
    canvas.SetFont(*MakeRotatedFont(*Font(), angle_));
    canvas.SetTextAlign(textAlign);
    for (const TLxTextPass& pass : passes) {
        canvas.Font().SetColor(pass.color);
        canvas.TextRect(p, at.X + pass.dx, at.Y + pass.dy, caption);
    }
}

void TLxLabel::PaintCurvedText(TCanvas& canvas) {
    const TPoint radius = ArcRadius();
    // A label too small for its arc has no room for the text.
    if (radius.X <= 0 || radius.Y <= 0) return;
    const TPoint c = RotationCenter();
    double a = angle_ * std::numbers::pi / 180;
    const int h = canvas.TextHeight("Yy");
    const double step = (canvas.TextWidth("w") + 2) / static_cast<double>(radius.X);
    canvas.SetTextAlign(TA_BASELINE | TA_CENTER);

    std::vector<TLxTextPass> passes;
    if (Enabled()) {
        passes = TextStylePasses(textStyle_, lightTextStyle_, highlightColor_, shadowColor_,
                                 shadowDepth_, shadowDepth_);
        passes.push_back({0, 0, currentColor_});
    } else {
        passes.push_back({1, 1, clBtnHighlight});
        passes.push_back({0, 0, clBtnShadow});
    }

    TFont font;
    for (const std::string& ch : Characters(Caption())) {
        const int x = c.X - RoundToInt(std::sin(a) * (radius.X - h));
        const int y = c.Y - RoundToInt(std::cos(a) * (radius.Y - h));
        font.Assign(*Font());
        font.SetOrientation(RoundToInt(a * 1800 / std::numbers::pi));
        canvas.SetFont(font);
        for (const TLxTextPass& pass : passes) {
            canvas.Font().SetColor(pass.color);
            canvas.TextOut(x + pass.dx, y + pass.dy, ch);
        }
        a -= step;
    }
}

void RegisterLabelClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxLabel>(); });
}
