#include "controls/lx_check_box.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/properties.h"
#include "platform/core/property_stream.h"
#include "platform/core/stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/window_drawing.h"

namespace {

const TTypeInfo& HotTrackStyleType() {
    static const TTypeInfo& t =
        DefineEnumType("TLxButtonHotTrackStyle", {"htsInterior", "htsFrame"});
    return t;
}

const TTypeInfo& CheckBoxStateType() {
    static const TTypeInfo& t =
        DefineEnumType("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
    return t;
}

std::uint32_t RgbBits(TColor color) {
    const TColor c = ColorToRGB(color);
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

void FillBitmap(TBitmap& bitmap, TColor color) {
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void ReplaceColor(TBitmap& bitmap, TColor from, TColor to) {
    const std::uint32_t key = RgbBits(from);
    const std::uint32_t value = 0xFF000000u | RgbBits(to);
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint32_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((row[x] & 0xFFFFFFu) == key) row[x] = value;
    }
}

// The bitmap receives what the canvas shows in area.
void CopyArea(TCanvas& canvas, const TRect& area, TBitmap& bitmap) {
    bitmap.AssignImage(canvas.CopyPixels(area));
}

// The classic sunken glyph of the window system: a check box (state 0, 1, 2 grayed) or a radio
// button drawn over what the bitmap already holds.
void PaintClassicGlyph(TBitmap& bitmap, bool radio, int state, bool pressed, bool enabled) {
    unsigned flags = radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (state == 1) flags |= DFCS_CHECKED;
    if (state == 2) flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (pressed) flags |= DFCS_PUSHED;
    if (!enabled) flags |= DFCS_INACTIVE;
    DrawFrameControl(bitmap.Canvas(), Rect(0, 0, bitmap.Width(), bitmap.Height()), DFC_BUTTON,
                     flags);
}

// Runs with the button's clicks switched off, restoring the previous setting.
template <class F> void WithoutClicks(TLxCustomGlyphButton& button, F fn) {
    const bool saved = button.ClicksDisabled();
    button.SetClicksDisabled(true);
    try {
        fn();
    } catch (...) {
        button.SetClicksDisabled(saved);
        throw;
    }
    button.SetClicksDisabled(saved);
}

} // namespace

// ---- TLxCustomGlyphButton
// ------------------------------------------------------------------------

void TLxCustomGlyphButton::RegisterProperties(TClassBuilder<TLxCustomGlyphButton>& b) {
    using C = TLxCustomGlyphButton;
    b.Add(
        "Caption", [](C& c) { return c.Caption(); },
        [](C& c, const std::string& v) { c.SetCaption(v); });
    b.Add("Alignment", TypeInfoAlignment(), &C::Alignment, &C::SetAlignment)
        .Default(taRightJustify);
    b.Publish("AlignmentVertical").Default(avTop);
    b.Add("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(1);
    b.Add("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(0);
    b.Add("CustomGlyphImages", &C::CustomGlyphImages, &C::SetCustomGlyphImages);
    b.Add("UseCustomGlyphs", &C::UseCustomGlyphs, &C::SetUseCustomGlyphs).Default(0);
    b.Add("TransparentColor", TypeInfoColor(), &C::TransparentColor, &C::SetTransparentColor)
        .Default(32896);
    b.Add("WinMaskColor", TypeInfoColor(), &C::WinMaskColor, &C::SetWinMaskColor).Default(65280);
    auto unlessControlled = [](TLxFrameControllerProperty p) {
        return [p](TObject& o) {
            auto& c = static_cast<C&>(o);
            return !(c.FrameController() &&
                     (c.FrameControllerNotifications() & NotificationBit(p)));
        };
    };
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor)
        .Default(clBtnShadow)
        .Stored(unlessControlled(fcpFrameColor));
    b.Add("FillColor", TypeInfoColor(), &C::FillColor, &C::SetFillColor)
        .Default(clWindow)
        .Stored(unlessControlled(fcpColor));
    b.Add("FocusColor", TypeInfoColor(), &C::FocusColor, &C::SetFocusColor)
        .Default(clWindow)
        .Stored(unlessControlled(fcpFocusColor));
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColor)
        .Default(clBtnFace)
        .Stored(unlessControlled(fcpDisabledColor));
    b.Add("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(0);
    b.Add("ReadOnlyColor", TypeInfoColor(), &C::ReadOnlyColor, &C::SetReadOnlyColor)
        .Default(clInfoBk)
        .Stored(unlessControlled(fcpReadOnlyColor));
    b.Add("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus)
        .Default(0)
        .Stored(unlessControlled(fcpReadOnlyColorOnFocus));
    b.Add("HotTrackStyle", HotTrackStyleType(), &C::HotTrackStyle, &C::SetHotTrackStyle)
        .Default(htsInterior)
        .Stored(unlessControlled(fcpFrameHotTrack));
    b.Add("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter).Default(0);
    b.Add("Transparent", &C::Transparent, &C::SetTransparent).Default(0);
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    b.Add("FrameControllerNotifications", TypeInfoFrameControllerNotifications(),
          &C::FrameControllerNotifications, &C::SetFrameControllerNotifications)
        .Default(fcnAll);
    // An action governing Checked keeps it; the form need not.
    b.Add("Checked", &C::Checked, &C::SetChecked).Default(0).Stored([](TObject& o) {
        const TControlActionLink* link = static_cast<C&>(o).ActionLink();
        return !(link && link->IsCheckedLinked());
    });
}

TLxCustomGlyphButton::TLxCustomGlyphButton(TComponent* owner)
    : TLxCustomButton(owner), customGlyphs_(std::make_unique<TBitmap>()) {
    // The click comes from ChangeState (through Checked or State), never from the release.
    SetOwnClick(true);
    SetAlignmentVertical(avTop);
    imagesLink_.OnChange = [this](TObject*) { UpdateUseCustomGlyphs(); };
}

TLxCustomGlyphButton::~TLxCustomGlyphButton() {
    imagesLink_.OnChange = nullptr;
    imagesLink_.SetSender(nullptr);
    if (customGlyphImages_) customGlyphImages_->RemoveFreeNotification(this);
    if (frameController_) {
        frameController_->UnregisterControl(this);
        frameController_->RemoveFreeNotification(this);
        frameController_ = nullptr;
    }
}

bool TLxCustomGlyphButton::GlyphOnRight() const {
    // Left-to-right reading only: the glyph is on the right unless the caption is.
    return alignment_ != taRightJustify;
}

TRect TLxCustomGlyphButton::GlyphRect() const {
    const int x = GlyphOnRight() ? Width() - glyphWidth_ : 0;
    int y = 2;
    if (AlignmentVertical() == avCenter) y = (Height() - glyphHeight_) / 2;
    if (AlignmentVertical() == avBottom) y = Height() - glyphHeight_ - 2;
    return Bounds(x, y, glyphWidth_, glyphHeight_);
}

TRect TLxCustomGlyphButton::CaptionRect() const {
    const TRect client = ClientRect();
    TRect r{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1};
    if (GlyphOnRight())
        r.Right -= glyphWidth_ + 4;
    else
        r.Left += glyphWidth_ + 4;
    return r;
}

TRect TLxCustomGlyphButton::GetHotTrackRect() const {
    return GlyphRect();
}

void TLxCustomGlyphButton::RepaintButton() {
    // Our own state repaints keep the background; any other paint may follow a change of
    // what shows through a transparent control.
    ownRepaint_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{ownRepaint_};
    Repaint();
}

// ---- size
// ----------------------------------------------------------------------------------------

void TLxCustomGlyphButton::FitBoundsToContent() {
    if (!autoSize_ || fitting_ || !Parent() || HasState(csReading | csLoading | csDestroying))
        return;
    fitting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{fitting_};
    const TRect client = ClientRect();
    TRect r{client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1};
    r.Right = std::max(r.Right - (glyphWidth_ + 4), r.Left + 2);
    TCanvas* canvas = Canvas();
    canvas->Font().Assign(*Font());
    DrawString(*canvas, Caption(), r,
               DT_CALCRECT | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u));
    const int width = r.Width() + glyphWidth_ + 6;
    const int height = std::max(glyphHeight_ + 2, r.Height() + 2);
    const int left = GlyphOnRight() ? Left() + Width() - width : Left();
    SetBounds(left, Top(), width, height);
}

void TLxCustomGlyphButton::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    FitBoundsToContent();
}

void TLxCustomGlyphButton::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    FitBoundsToContent();
    RepaintButton();
}

void TLxCustomGlyphButton::SetAlignment(TAlignment value) {
    if (value == taCenter) value = taRightJustify; // a left-or-right choice
    if (value == alignment_) return;
    alignment_ = value;
    MarkBackgroundDirty();
    RepaintButton();
}

void TLxCustomGlyphButton::TextChanged() {
    TLxCustomButton::TextChanged();
    FitBoundsToContent();
}

void TLxCustomGlyphButton::FontChanged() {
    TLxCustomButton::FontChanged();
    FitBoundsToContent();
    Invalidate();
}

void TLxCustomGlyphButton::Resize() {
    TLxCustomButton::Resize();
    MarkBackgroundDirty();
}

void TLxCustomGlyphButton::SetParent(TWinControl* parent) {
    TLxCustomButton::SetParent(parent);
    FitBoundsToContent();
}

void TLxCustomGlyphButton::Loaded() {
    TLxCustomButton::Loaded();
    if (MinimumFontHeight(*Font()) < Height()) SetWordWrap(true);
    FitBoundsToContent();
}

void TLxCustomGlyphButton::DefineProperties(TFiler& filer) {
    TLxCustomButton::DefineProperties(filer);
    filer.DefineProperty(
        "Flat", [this](TReader& reader) { SetHotTrack(reader.ReadBoolean()); }, nullptr, false);
    filer.DefineBinaryProperty(
        "CustomGlyphs.Data",
        [this](TStream& stream) {
            TBitmap bitmap;
            ReadLxBitmapData(stream, bitmap);
            SetCustomGlyphs(&bitmap);
        },
        [this](TStream& stream) { WriteLxBitmapData(stream, *customGlyphs_); },
        !customGlyphs_->Empty());
}

// ---- custom glyphs
// -------------------------------------------------------------------------------

void TLxCustomGlyphButton::SetCustomGlyphs(const TBitmap* value) {
    customGlyphs_ = std::make_unique<TBitmap>(value ? *value : TBitmap());
    UpdateUseCustomGlyphs();
}

void TLxCustomGlyphButton::SetCustomGlyphImages(TImageList* value) {
    if (value == customGlyphImages_) return;
    if (customGlyphImages_) customGlyphImages_->RemoveFreeNotification(this);
    customGlyphImages_ = value;
    imagesLink_.SetSender(value);
    if (value) value->FreeNotification(this);
    UpdateUseCustomGlyphs();
}

namespace {
bool ListUsable(const TImageList* list) {
    return list && list->Width() > 0 && list->Height() > 0 && list->Count() > 0;
}
} // namespace

void TLxCustomGlyphButton::UpdateUseCustomGlyphs() {
    const bool value = ListUsable(customGlyphImages_) || !customGlyphs_->Empty();
    MarkBackgroundDirty();
    if (value != useCustomGlyphs_)
        SetUseCustomGlyphs(value);
    else if (value)
        ApplyGlyphSize(); // another strip or list may bring another cell size
    RepaintButton();
}

void TLxCustomGlyphButton::SetUseCustomGlyphs(bool value) {
    if (value == useCustomGlyphs_) return;
    useCustomGlyphs_ = value;
    ApplyGlyphSize();
    RepaintButton();
}

void TLxCustomGlyphButton::ApplyGlyphSize() {
    int width = 13, height = 13;
    if (useCustomGlyphs_) {
        if (ListUsable(customGlyphImages_)) {
            width = customGlyphImages_->Width();
            height = customGlyphImages_->Height();
        } else if (!customGlyphs_->Empty()) {
            width = customGlyphs_->Width() / glyphCount_;
            height = customGlyphs_->Height();
        }
        // A strip too narrow for one cell of each kind keeps the standard size.
        if (width <= 0 || height <= 0) width = height = 13;
    }
    glyphWidth_ = width;
    glyphHeight_ = height;
    if (HasState(csLoading)) return;
    // Re-size once even without AutoSize: the glyph's room changed.
    const bool saved = autoSize_;
    autoSize_ = true;
    FitBoundsToContent();
    autoSize_ = saved;
}

void TLxCustomGlyphButton::ExtractGlyph(int index, TBitmap& bitmap, int height, int width,
                                        const TBitmap& strip) {
    bitmap.SetSize(width, height);
    FillBitmap(bitmap, transparentColor_);
    const int x0 = index * width;
    const int columns = std::min(width, strip.Width() - x0);
    const int rows = std::min(height, strip.Height());
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* from = strip.ScanLine(y);
        std::uint32_t* to = bitmap.ScanLine(y);
        for (int x = 0; x < columns; ++x)
            to[x] = from[x0 + x] | 0xFF000000u;
    }
}

int TLxCustomGlyphButton::CustomGlyphIndex(int stateIndex) const {
    if (!Enabled()) return stateIndex + 2 * (glyphCount_ / 3);
    if (PressedLook()) return stateIndex + glyphCount_ / 3;
    if (HotTrack() && MouseOver() && ListUsable(customGlyphImages_) &&
        customGlyphImages_->Count() > glyphCount_)
        return stateIndex + glyphCount_;
    return stateIndex;
}

void TLxCustomGlyphButton::DrawCustomGlyph(TBitmap& bitmap, int stateIndex) {
    const int index = CustomGlyphIndex(stateIndex);
    if (ListUsable(customGlyphImages_)) {
        bitmap.SetSize(glyphWidth_, glyphHeight_);
        FillBitmap(bitmap, transparentColor_);
        customGlyphImages_->Draw(bitmap.Canvas(), 0, 0, index, true);
    } else {
        ExtractGlyph(index, bitmap, glyphHeight_, glyphWidth_, *customGlyphs_);
    }
}

// ---- colours and state
// ---------------------------------------------------------------------------

void TLxCustomGlyphButton::HotColors(TColor& start, TColor& frame) const {
    if (HotTrackColorType() == htctActual) {
        start = BlendColorPair(clWhite, HotTrackColor(), 190);
        frame = HotTrackColor();
    } else {
        start = OppositeHueColor(HotTrackColor(), 180);
        frame = DarkenColor(start, 30);
    }
}

int TLxCustomGlyphButton::DrawState() const {
    if (!Enabled()) return 3;
    if (PressedLook()) return 1;
    if (MouseOver()) return 2;
    return 0;
}

namespace {
template <class T> void StoreAndRepaint(TLxCustomGlyphButton& b, T& field, T value) {
    if (value == field) return;
    field = value;
    b.Repaint();
}
} // namespace

void TLxCustomGlyphButton::SetTransparentColor(TColor value) {
    StoreAndRepaint(*this, transparentColor_, value);
}
void TLxCustomGlyphButton::SetWinMaskColor(TColor value) {
    StoreAndRepaint(*this, winMaskColor_, value);
}
void TLxCustomGlyphButton::SetFrameColor(TColor value) {
    StoreAndRepaint(*this, frameColor_, value);
}
void TLxCustomGlyphButton::SetFillColor(TColor value) {
    StoreAndRepaint(*this, fillColor_, value);
}
void TLxCustomGlyphButton::SetFocusColor(TColor value) {
    StoreAndRepaint(*this, focusColor_, value);
}
void TLxCustomGlyphButton::SetDisabledColor(TColor value) {
    StoreAndRepaint(*this, disabledColor_, value);
}
void TLxCustomGlyphButton::SetReadOnly(bool value) {
    StoreAndRepaint(*this, readOnly_, value);
}
void TLxCustomGlyphButton::SetReadOnlyColor(TColor value) {
    StoreAndRepaint(*this, readOnlyColor_, value);
}
void TLxCustomGlyphButton::SetReadOnlyColorOnFocus(bool value) {
    StoreAndRepaint(*this, readOnlyColorOnFocus_, value);
}
void TLxCustomGlyphButton::SetHotTrackStyle(TLxButtonHotTrackStyle value) {
    StoreAndRepaint(*this, hotTrackStyle_, value);
}

void TLxCustomGlyphButton::SetTransparent(bool value) {
    if (value == Transparent()) return;
    MarkBackgroundDirty();
    TLxCustomButton::SetTransparent(value);
}

void TLxCustomGlyphButton::ColorChanged() {
    TLxCustomButton::ColorChanged();
    MarkBackgroundDirty();
    Invalidate();
}

void TLxCustomGlyphButton::EnabledChanged() {
    MarkBackgroundDirty();
    TLxCustomButton::EnabledChanged();
}

// ---- frame controller
// ----------------------------------------------------------------------------

void TLxCustomGlyphButton::SetFrameController(TLxFrameController* value) {
    RelinkFrameController(*this, frameController_, value);
}

void TLxCustomGlyphButton::CustomFramingChanged() {
    const TLxFrameController* c = frameController_;
    if (!c || !c->FrameVisible()) return;
    SetHotTrack(true);
    auto accepts = [this](TLxFrameControllerProperty p) {
        return (notifications_ & NotificationBit(p)) != 0;
    };
    if (accepts(fcpColor)) fillColor_ = c->Color();
    if (accepts(fcpFrameColor)) frameColor_ = c->FrameColor();
    if (accepts(fcpFocusColor)) focusColor_ = c->FocusColor();
    if (accepts(fcpDisabledColor)) disabledColor_ = c->DisabledColor();
    if (accepts(fcpReadOnlyColor)) readOnlyColor_ = c->ReadOnlyColor();
    if (accepts(fcpReadOnlyColorOnFocus)) readOnlyColorOnFocus_ = c->ReadOnlyColorOnFocus();
    if (accepts(fcpFrameHotTrack)) hotTrackStyle_ = c->FrameHotTrack() ? htsFrame : htsInterior;
    if (hotTrackStyle_ == htsFrame && accepts(fcpFrameHotColor))
        SetHotTrackColor(c->FrameHotColor());
    RepaintButton();
}

void TLxCustomGlyphButton::Notification(TComponent* component, TOperation operation) {
    if (operation == TOperation::opRemove) {
        if (component == frameController_) frameController_ = nullptr;
        if (component == customGlyphImages_) {
            customGlyphImages_ = nullptr;
            imagesLink_.SetSender(nullptr);
            UpdateUseCustomGlyphs();
        }
    }
    TLxCustomButton::Notification(component, operation);
}

// ---- painting
// ------------------------------------------------------------------------------------

void TLxCustomGlyphButton::DrawGlyph(TCanvas& canvas) {
    const TRect g = Rect(0, 0, glyphWidth_, glyphHeight_);
    const TRect at = GlyphRect();
    TBitmap a(glyphWidth_, glyphHeight_);
    TBitmap b;
    if (Transparent()) {
        if (ThemesInUse()) {
            CopyArea(canvas, at, a);
            DrawGlyphImage(a);
            b = a;
        } else {
            CopyArea(canvas, at, b);
            FillBitmap(a, transparentColor_);
            DrawGlyphImage(a);
            DrawTransparentBitmap(b.Canvas(), a, g, g, transparentColor_);
        }
    } else {
        FillBitmap(a, transparentColor_);
        DrawGlyphImage(a);
        b = a;
        ReplaceColor(b, transparentColor_, Color());
    }
    if (useCustomGlyphs_)
        ReplaceColor(b, winMaskColor_, clWindow);
    else if (Transparent() && !ThemesInUse())
        BlendGlyphEdge(b);
    canvas.Draw(at.Left, at.Top, b);
}

void TLxCustomGlyphButton::Paint() {
    if (HasState(csDestroying)) return;
    const TRect client = ClientRect();
    if (client.Width() <= 0 || client.Height() <= 0) return;
    if (Transparent() && !ownRepaint_) backgroundDirty_ = true;
    if (!backgroundCache_ || backgroundCache_->Width() != client.Width() ||
        backgroundCache_->Height() != client.Height())
        backgroundDirty_ = true;
    if (backgroundDirty_) {
        backgroundCache_ = std::make_unique<TBitmap>(client.Width(), client.Height());
        if (Transparent())
            EraseBackground(backgroundCache_->Canvas());
        else
            FillBitmap(*backgroundCache_, Color());
        backgroundDirty_ = false;
    }
    TBitmap work(*backgroundCache_);
    TCanvas& c = work.Canvas();
    c.Font().Assign(*Font());
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    DrawGlyph(c);
    const TRect area = CaptionRect();
    DrawCaptionText(c, area, DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u));
    if (Focused() && !Caption().empty())
        PaintDottedFocusBorder(c,
                               TRect{area.Left - 1, area.Top - 1, area.Right + 1, area.Bottom + 1});
    Canvas()->Draw(0, 0, work);
}

// ---- mouse and keys
// ------------------------------------------------------------------------------

void TLxCustomGlyphButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    usingMouse_ = true;
    TLxCustomButton::MouseDown(button, shift, x, y);
}

void TLxCustomGlyphButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TLxCustomButton::MouseUp(button, shift, x, y);
    usingMouse_ = false;
}

void TLxCustomGlyphButton::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (key == VK_RETURN && tabOnEnter_) {
        key = 0;
        PostKey(VK_TAB);
        return;
    }
    TLxCustomButton::KeyDown(key, shift);
}

// ---- actions
// -------------------------------------------------------------------------------------

std::unique_ptr<TControlActionLink> TLxCustomGlyphButton::CreateActionLink() {
    return std::make_unique<TLxCheckedActionLink>(this);
}

void TLxCustomGlyphButton::ActionChange(TBasicAction& sender, bool checkDefaults) {
    TLxCustomButton::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(&sender);
    if (!action || (checkDefaults && Checked())) return;
    // Taking the action's state is no click of the user's.
    WithoutClicks(*this, [&] { SetChecked(action->Checked()); });
}

bool TLxCheckedActionLink::IsCheckedLinked() const {
    const TCustomAction* action = CustomAction();
    return TControlActionLink::IsCheckedLinked() && action &&
           button_->Checked() == action->Checked();
}

void TLxCheckedActionLink::SetChecked(bool value) {
    if (!IsCheckedLinked()) return;
    WithoutClicks(*button_, [&] { button_->SetChecked(value); });
}

// ---- TLxRadioButton
// ------------------------------------------------------------------------------

void TLxRadioButton::RegisterProperties(TClassBuilder<TLxRadioButton>&) {}

TLxRadioButton::TLxRadioButton(TComponent* owner) : TLxCustomGlyphButton(owner) {
    SetGlyphCount(6);
    SetTabStop(false);
}

void TLxRadioButton::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    SetTabStop(value);
    RepaintButton();
    if (!value) return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TLxRadioButton*>(parent->Controls(i));
                other && other != this)
                other->SetChecked(false);
    if (!ClicksDisabled() && !HasState(csLoading)) Click();
}

void TLxRadioButton::SetReadOnly(bool value) {
    if (value == ReadOnly()) return;
    TLxCustomGlyphButton::SetReadOnly(value);
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TLxRadioButton*>(parent->Controls(i));
                other && other != this)
                other->SetReadOnly(value);
}

void TLxRadioButton::ChangeState() {
    if (!checked_ && !ReadOnly()) SetChecked(true);
}

void TLxRadioButton::DoEnter() {
    TLxCustomGlyphButton::DoEnter();
    // A click checks the button itself, through ChangeState.
    if (FocusCause() != fcMouse && !UsingMouse() && !ReadOnly()) SetChecked(true);
}

bool TLxRadioButton::DialogChar(char16_t ch) {
    if (IsAccel(ch, Caption()) && CanFocus()) {
        SetFocus();
        return true;
    }
    return TLxCustomGlyphButton::DialogChar(ch);
}

void TLxRadioButton::KeyDown(std::uint16_t& key, TShiftState shift) {
    constexpr TShiftState modifiers = ShiftBit(ssShift) | ShiftBit(ssCtrl) | ShiftBit(ssAlt);
    if (key == VK_DOWN && !(shift & modifiers) && CanFocus()) {
        if (!ClicksDisabled()) Click();
        key = 0;
        return;
    }
    TLxCustomGlyphButton::KeyDown(key, shift);
}

void TLxRadioButton::DrawGlyphImage(TBitmap& bitmap) {
    const TRect g = Rect(0, 0, bitmap.Width(), bitmap.Height());
    if (UseCustomGlyphs()) {
        DrawCustomGlyph(bitmap, checked_ ? 1 : 0);
    } else if (ThemesInUse()) {
        // No visual-style engine here: the classic glyph stands in for the themed one.
        if (!Transparent()) FillBitmap(bitmap, Color());
        PaintClassicGlyph(bitmap, true, checked_, PressedLook(), Enabled());
    } else if (HotTrack()) {
        TColor start, frame;
        HotColors(start, frame);
        PaintRadioButtonGlyph(
            bitmap.Canvas(), g, checked_, DrawState(), Focused(), HotTrackStyle(), FrameColor(),
            HighlightColor(), FillColor(), FocusColor(), DisabledColor(), start, frame, Color(),
            Transparent(), TransparentColor(), ReadOnly(), ReadOnlyColor(), ReadOnlyColorOnFocus());
    } else {
        FillBitmap(bitmap, TransparentColor());
        PaintClassicGlyph(bitmap, true, checked_, PressedLook(), Enabled());
    }
}

void TLxRadioButton::BlendGlyphEdge(TBitmap& bitmap) {
    if (bitmap.Width() < 13 || bitmap.Height() < 13) return;
    TCanvas& c = bitmap.Canvas();
    const TColor frame = ColorToRGB(FrameColor());
    static constexpr TPoint kHalf[] = {{4, 0},  {8, 0},   {2, 1},  {10, 1}, {1, 2},  {11, 2},
                                       {0, 4},  {12, 4},  {0, 8},  {12, 8}, {1, 10}, {11, 10},
                                       {2, 11}, {10, 11}, {4, 12}, {8, 12}};
    static constexpr TPoint kFaint[] = {{3, 0}, {9, 0},  {0, 3},  {12, 3},
                                        {0, 9}, {12, 9}, {3, 12}, {9, 12}};
    for (const TPoint p : kHalf)
        c.SetPixel(p.X, p.Y, BlendColorPair(frame, c.Pixel(p.X, p.Y), 128));
    for (const TPoint p : kFaint)
        c.SetPixel(p.X, p.Y, BlendColorPair(frame, c.Pixel(p.X, p.Y), 40));
}

// ---- TLxCustomCheckBox
// ---------------------------------------------------------------------------

void TLxCustomCheckBox::RegisterProperties(TClassBuilder<TLxCustomCheckBox>& b) {
    using C = TLxCustomCheckBox;
    b.Add("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(0);
    b.Add("State", CheckBoxStateType(), &C::State, &C::SetState).Default(cbUnchecked);
}

TLxCustomCheckBox::TLxCustomCheckBox(TComponent* owner) : TLxCustomGlyphButton(owner) {
    SetGlyphCount(9);
    SetTabStop(true);
}

void TLxCustomCheckBox::SetState(TCheckBoxState value) {
    if (value == state_) return;
    state_ = value;
    RepaintButton();
    if (!ClicksDisabled() && !HasState(csLoading)) Click();
}

void TLxCustomCheckBox::ChangeState() {
    if (ReadOnly()) return;
    switch (state_) {
    case cbUnchecked:
        SetState(allowGrayed_ ? cbGrayed : cbChecked);
        break;
    case cbChecked:
        SetState(cbUnchecked);
        break;
    case cbGrayed:
        SetState(cbChecked);
        break;
    }
}

void TLxCustomCheckBox::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (!ReadOnly()) {
        if (key == VK_SPACE && !(shift & ShiftBit(ssAlt))) {
            SetKeyToggle(true);
            SetPressedLook(true);
            RepaintButton();
        } else if (key == VK_ESCAPE && (KeyToggle() || PressedLook())) {
            SetKeyToggle(false);
            SetPressedLook(false);
            RepaintButton();
        }
    }
    TLxCustomGlyphButton::KeyDown(key, shift);
}

void TLxCustomCheckBox::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (key == VK_SPACE && !ReadOnly()) {
        SetPressedLook(false);
        if (KeyToggle()) {
            SetKeyToggle(false);
            ChangeState();
        }
        RepaintButton();
    }
    TLxCustomGlyphButton::KeyUp(key, shift);
}

void TLxCustomCheckBox::DoExit() {
    TLxCustomGlyphButton::DoExit();
    if (HasState(csDestroying)) return;
    SetKeyToggle(false);
    SetPressedLook(false);
    RepaintButton();
}

bool TLxCustomCheckBox::DialogChar(char16_t ch) {
    if (IsAccel(ch, Caption()) && CanFocus()) {
        SetFocus();
        if (Focused() && !ReadOnly()) ChangeState();
        return true;
    }
    return TLxCustomGlyphButton::DialogChar(ch);
}

void TLxCustomCheckBox::DrawGlyphImage(TBitmap& bitmap) {
    const TRect g = Rect(0, 0, bitmap.Width(), bitmap.Height());
    if (UseCustomGlyphs()) {
        DrawCustomGlyph(bitmap, state_);
    } else if (ThemesInUse()) {
        // No visual-style engine here: the classic glyph stands in for the themed one.
        FillBitmap(bitmap, Color());
        PaintClassicGlyph(bitmap, false, state_, PressedLook(), Enabled());
    } else if (HotTrack()) {
        TColor start, frame;
        HotColors(start, frame);
        PaintCheckBoxGlyph(bitmap.Canvas(), g, state_, DrawState(), Focused(), HotTrackStyle(),
                           FrameColor(), HighlightColor(), FillColor(), FocusColor(),
                           DisabledColor(), start, frame, ReadOnly(), ReadOnlyColor(),
                           ReadOnlyColorOnFocus());
    } else {
        PaintClassicGlyph(bitmap, false, state_, PressedLook(), Enabled());
    }
}

void RegisterCheckBoxClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxCheckBox, TLxRadioButton>(); });
}
