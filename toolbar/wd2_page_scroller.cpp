// The page scroller: range, buttons, scrolling runs and the parent's backdrop.

#include "toolbar/wd2_page_scroller.h"

#include <algorithm>

#include "platform/core/properties.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/metafile.h"
#include "platform/ui/application.h"
#include "platform/ui/containers.h"
#include "platform/ui/tracking_loop.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_dock.h"
#include "toolbar/wd2_theme.h"
#include "toolbar/wd2_theme_utils.h"

namespace {

// The step timer's number among the control's timers.
constexpr int kStepTimerId = 1;
constexpr int kStepInterval = 75;
constexpr int kFirstStepDelay = 300;

// The dock's background continues under a transparent scroller: the dock paints in its own
// coordinates, so it draws into a recording of its client area that is played back shifted by
// where the scroller's canvas origin lies in the dock. Behind a dock without a background in
// use there is the dock's colour.
void PaintDockBackdrop(TWdDock& dock, TCanvas& canvas, const TRect& rect, TPoint offset) {
    FillRectColor(canvas, rect, dock.Color());
    if (!dock.DockBackgroundInUse()) return;
    // The frame reaches as far as the part painted, whatever the dock's own size.
    const int w = std::max(1, rect.Right + offset.X), h = std::max(1, rect.Bottom + offset.Y);
    TRecordingCanvas recording(w, h, canvas.PixelsPerInchX(), canvas.PixelsPerInchY());
    dock.PaintDockBackground(recording, {rect.Left + offset.X, rect.Top + offset.Y,
                                         rect.Right + offset.X, rect.Bottom + offset.Y});
    canvas.SaveClip();
    canvas.IntersectClipRect(rect);
    recording.Recording().Play(canvas, {-offset.X, -offset.Y, w - offset.X, h - offset.Y});
    canvas.RestoreClip();
}

const TTypeInfo& OrientationType() {
    static const TTypeInfo& t =
        DefineEnumType("TWdxPageScrollerOrientation", {"tpsoVertical", "tpsoHorizontal"});
    return t;
}

} // namespace

// ---- Backdrop
// ---------------------------------------------------------------------------------------

TColor EffectiveBackgroundColor(const TControl* control) {
    if (!control) return clBtnFace;
    if (auto* source = dynamic_cast<TWdxBackdropSource*>(const_cast<TControl*>(control))) {
        TColor color = clNone;
        if (source->QueryBackgroundColor(color)) return color;
    }
    return control->Color();
}

void PaintParentBackdrop(TWinControl& control, TCanvas& canvas, const TRect& rect) {
    TWinControl* parent = control.Parent();
    if (!parent) {
        FillRectColor(canvas, rect, clBtnFace);
        return;
    }
    // Where the canvas origin (the control's client origin) lies in the parent's client area.
    const TBorderWidths b = control.NonClientBorders();
    const TPoint offset{control.Left() + b.Left, control.Top() + b.Top};
    if (auto* source = dynamic_cast<TWdxBackdropSource*>(parent);
        source && source->PaintBackdrop(canvas, rect, offset))
        return;
    if (auto* dock = dynamic_cast<TWdDock*>(parent)) {
        PaintDockBackdrop(*dock, canvas, rect, offset);
        return;
    }
    if (UsesVisualStyles() && !control.HasState(csDesigning) && dynamic_cast<TTabSheet*>(parent)) {
        // The stand-in styles' tab body is plain window colour.
        FillRectColor(canvas, rect, clWindow);
        return;
    }
    FillRectColor(canvas, rect, EffectiveBackgroundColor(parent));
}

// ---- TWdxCustomPageScroller
// -------------------------------------------------------------------------

void TWdxCustomPageScroller::RegisterProperties(TClassBuilder<TWdxCustomPageScroller>& b) {
    using S = TWdxCustomPageScroller;
    b.Add("AutoRange", &S::AutoRange, &S::SetAutoRange).Default(0);
    b.Add("AutoScroll", &S::AutoScroll, &S::SetAutoScroll).Default(1);
    b.Add("ButtonSize", &S::ButtonSize, &S::SetButtonSize).Default(10);
    b.Add("Margin", &S::Margin, &S::SetMargin).Default(0);
    b.Add("Orientation", OrientationType(), &S::Orientation, &S::SetOrientation)
        .Default(tpsoVertical);
    b.Add("Range", &S::Range, &S::SetRange).Stored([](TObject& o) {
        return !static_cast<S&>(o).AutoRange();
    });
}

TWdxCustomPageScroller::TWdxCustomPageScroller(TComponent* owner) : TCustomControl(owner) {
    SetBounds(Left(), Top(), 64, 64);
}

TWdxCustomPageScroller::~TWdxCustomPageScroller() {
    KillControlTimer(*this, kStepTimerId);
}

int TWdxCustomPageScroller::Extent() const {
    return Horizontal() ? Width() : Height();
}

void TWdxCustomPageScroller::SetAutoRange(bool value) {
    if (value == autoRange_) return;
    autoRange_ = value;
    if (value)
        ComputeAutoRange();
    else
        SetRangeValue(0);
}

void TWdxCustomPageScroller::SetButtonSize(int value) {
    if (value == buttonSize_) return;
    buttonSize_ = value;
    RefreshButtons();
}

void TWdxCustomPageScroller::SetOrientation(TWdxPageScrollerOrientation value) {
    if (value == orientation_) return;
    orientation_ = value;
    Realign();
}

void TWdxCustomPageScroller::SetRange(int value) {
    autoRange_ = false;
    SetRangeValue(value);
}

void TWdxCustomPageScroller::SetRangeValue(int value) {
    range_ = std::max(0, value);
    RefreshButtons();
}

void TWdxCustomPageScroller::RefreshButtons() {
    if (inButtonRefresh_ || !Widget()) return;
    inButtonRefresh_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inButtonRefresh_};
    const TWdxPageScrollerButtons old = shownButtons_;
    shownButtons_ = 0;
    const int extent = Extent();
    maxPosition_ = std::max(0, range_ - extent);
    bool realign = false;
    if (position_ >= maxPosition_) {
        // A strip that fits is therefore re-aligned on every refresh.
        position_ = maxPosition_;
        realign = true;
    }
    if (extent > 3 * buttonSize_) {
        if (position_ > 0) shownButtons_ |= BackButton;
        if (extent < range_ - position_) shownButtons_ |= ForwardButton;
    }
    // The frame follows the button size and the axis as well, not only the set.
    const int back = (shownButtons_ & BackButton) ? buttonSize_ : 0;
    const int forward = (shownButtons_ & ForwardButton) ? buttonSize_ : 0;
    const TBorderWidths borders =
        Horizontal() ? TBorderWidths{back, 0, forward, 0} : TBorderWidths{0, back, 0, forward};
    if (shownButtons_ != old || !(NonClientBorders() == borders)) {
        SetNonClientBorders(borders);
        realign = true;
    }
    inButtonRefresh_ = false;
    if (realign) Realign();
}

TRect TWdxCustomPageScroller::AlignRect() const {
    TRect r = ClientRect();
    const int back = (shownButtons_ & BackButton) ? buttonSize_ : 0;
    const int forward = (shownButtons_ & ForwardButton) ? buttonSize_ : 0;
    if (Horizontal()) {
        r.Left -= back + position_;
        r.Right += forward - position_;
        if (r.Right - r.Left < range_) r.Right = r.Left + range_;
    } else {
        r.Top -= back + position_;
        r.Bottom += forward - position_;
        if (r.Bottom - r.Top < range_) r.Bottom = r.Top + range_;
    }
    return r;
}

void TWdxCustomPageScroller::AligningControls() {
    ComputeAutoRange();
    RefreshButtons();
}

void TWdxCustomPageScroller::ChildBoundsChanged(TControl* child) {
    TCustomControl::ChildBoundsChanged(child);
    // A child placed, moved or shown by hand changes the range as an aligned one does; during
    // a scroll the re-alignment waits until every child has moved.
    if (autoRange_) Realign();
}

bool TWdxCustomPageScroller::AutoRangeAllowed() const {
    return !(DockSite() && UseDockManager());
}

TColor TWdxCustomPageScroller::ParentColorValue() const {
    return EffectiveBackgroundColor(Parent());
}

void TWdxCustomPageScroller::ComputeAutoRange() {
    if (resizeLevel_ > 0 || !autoRange_) return;
    if (!AutoRangeAllowed()) {
        SetRangeValue(0);
        return;
    }
    const int back = position_ > 0 ? buttonSize_ : 0;
    int end = 0, sum = 0;
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        const TAlign align = c->Align();
        const TAnchors anchors = c->Anchors();
        if (Horizontal()) {
            if (align == alLeft || align == alRight || align == alClient)
                c->SetHeight(ClientHeight());
            const bool leftAnchored =
                align == alNone && (anchors & AnchorBit(akLeft)) && !(anchors & AnchorBit(akRight));
            if (leftAnchored || align == alLeft)
                end = std::max(end, position_ + c->Left() + c->Width() + back);
            else if (align == alRight)
                sum += c->Width();
            else if (align == alClient)
                sum += c->Constraints()->MinWidth();
        } else {
            if (align == alTop || align == alBottom || align == alClient)
                c->SetWidth(ClientWidth());
            const bool topAnchored =
                align == alNone && (anchors & AnchorBit(akTop)) && !(anchors & AnchorBit(akBottom));
            if (topAnchored || align == alTop)
                end = std::max(end, position_ + c->Top() + c->Height() + back);
            else if (align == alBottom)
                sum += c->Height();
            else if (align == alClient)
                sum += c->Constraints()->MinHeight();
        }
    }
    EnableAlign();
    SetRangeValue(end + sum + margin_);
}

void TWdxCustomPageScroller::SetPosition(int value) {
    value = std::clamp(value, 0, maxPosition_);
    if (value == position_) return;
    int old = position_;
    position_ = value;
    // The client origin moves by one button once the back button shows.
    if (old > 0) old += buttonSize_;
    if (value > 0) value += buttonSize_;
    const int delta = old - value;
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (Horizontal())
            c->SetLeft(c->Left() + delta);
        else
            c->SetTop(c->Top() + delta);
    }
    EnableAlign();
    RefreshButtons();
}

void TWdxCustomPageScroller::Resize() {
    // The new size settles the range first, without touching the buttons; the re-alignment of
    // the resize then updates them.
    inButtonRefresh_ = true;
    try {
        ComputeAutoRange();
    } catch (...) {
        inButtonRefresh_ = false;
        throw;
    }
    inButtonRefresh_ = false;
    ++resizeLevel_;
    struct Level {
        int& level;
        ~Level() { --level; }
    } level{resizeLevel_};
    TCustomControl::Resize();
    AfterResize();
}

void TWdxCustomPageScroller::Loaded() {
    TCustomControl::Loaded();
    RefreshButtons();
}

// ---- Painting
// ---------------------------------------------------------------------------------------

void TWdxCustomPageScroller::Paint() {
    if (Color() == clNone) {
        PaintParentBackdrop(*this, *Canvas(), ClientRect());
        if (OnPaint) OnPaint(this);
        return;
    }
    TCustomControl::Paint();
}

void TWdxCustomPageScroller::PaintNonClient(TCanvas& canvas) {
    DrawNonClientArea(canvas);
}

void TWdxCustomPageScroller::DrawNonClientArea(TCanvas& canvas) {
    if (!shownButtons_) return;
    const TRect r{0, 0, Width(), Height()};
    if (Color() != clNone) FillRectColor(canvas, r, Color());
    TWdxTheme& theme = CurrentTheme();
    if (shownButtons_ & BackButton) {
        const TRect button = Horizontal() ? TRect{r.Left, r.Top, r.Left + buttonSize_, r.Bottom}
                                          : TRect{r.Left, r.Top, r.Right, r.Top + buttonSize_};
        theme.DrawScrollerButton(canvas, button, Horizontal() ? sbLeft : sbUp, runDirection_ < 0);
    }
    if (shownButtons_ & ForwardButton) {
        const TRect button = Horizontal()
                                 ? TRect{r.Right - buttonSize_, r.Top, r.Right, r.Bottom}
                                 : TRect{r.Left, r.Bottom - buttonSize_, r.Right, r.Bottom};
        theme.DrawScrollerButton(canvas, button, Horizontal() ? sbRight : sbDown,
                                 runDirection_ > 0);
    }
}

// ---- Mouse and scrolling runs
// -----------------------------------------------------------------------

int TWdxCustomPageScroller::NonClientHitTest(int x, int y) const {
    const int hit = TCustomControl::NonClientHitTest(x, y);
    if (hit == HTCLIENT || x < 0 || y < 0 || x >= Width() || y >= Height()) return hit;
    int result = hit;
    const int along = Horizontal() ? x : y;
    const int length = Extent();
    if ((shownButtons_ & BackButton) && along < buttonSize_) result = HTSCROLLBACK;
    if ((shownButtons_ & ForwardButton) && along >= length - buttonSize_) result = HTSCROLLFORWARD;
    return result;
}

void TWdxCustomPageScroller::SetStepTimer(bool enabled, int intervalMs) {
    timerInterval_ = intervalMs;
    timerEnabled_ = enabled;
    if (enabled)
        SetControlTimer(*this, kStepTimerId, intervalMs, [this] { StepTimerTick(); });
    else
        KillControlTimer(*this, kStepTimerId);
}

void TWdxCustomPageScroller::NonClientMouseMove(int hitCode, TShiftState, int, int) {
    if (!autoScroll_) return;
    if (hitCode == HTSCROLLBACK || hitCode == HTSCROLLFORWARD) {
        const int direction = hitCode == HTSCROLLBACK ? -1 : 1;
        if (runDirection_ == direction) return;
        runDirection_ = direction;
        scrollStep_ = 0;
        firstStepPending_ = true;
        SetStepTimer(true, kFirstStepDelay);
        InvalidateNonClient();
        return;
    }
    EndScrollRun();
}

void TWdxCustomPageScroller::NonClientMouseDown(TMouseButton button, int hitCode, TShiftState, int,
                                                int) {
    if (autoScroll_ || button != mbLeft || (hitCode != HTSCROLLBACK && hitCode != HTSCROLLFORWARD))
        return;
    ClickScroll(hitCode);
}

void TWdxCustomPageScroller::NonClientMouseLeave() {
    if (autoScroll_) EndScrollRun();
}

void TWdxCustomPageScroller::MouseMove(TShiftState shift, int x, int y) {
    // With the capture of a click run, moves over the buttons come here too: only the client
    // area ends a run.
    const TRect client = ClientRect();
    if (x >= client.Left && y >= client.Top && x < client.Right && y < client.Bottom)
        EndScrollRun();
    TCustomControl::MouseMove(shift, x, y);
}

void TWdxCustomPageScroller::ClickScroll(int hitCode) {
    runDirection_ = hitCode == HTSCROLLBACK ? -1 : 1;
    SetCaptureControl(this);
    scrollStep_ = 8 * runDirection_;
    firstStepPending_ = true;
    SetStepTimer(true, timerInterval_);
    InvalidateNonClient();
    StepTimerTick(); // 9 pixels at once
    firstStepPending_ = true;
    if (timerEnabled_)
        SetStepTimer(true, kFirstStepDelay);
    else
        timerInterval_ = kFirstStepDelay;
    // The run lasts while the control holds the mouse: until a left button, Escape, the end of
    // the range or the loss of the capture. Only the run's own timer steps; the other timers
    // of the thread keep their ticks.
    if (CaptureControl() == this) {
        TTrackingLoop loop(this);
        loop.Run([this, &loop](const TTrackEvent& e) -> TTrackResult {
            switch (e.Kind) {
            case teMouseDown:
            case teMouseUp:
                if (e.Button == mbLeft) loop.End();
                return trEat;
            case teKeyDown:
            case teKeyUp:
                if (e.Key == VK_ESCAPE) loop.End();
                return trEat;
            case teChar:
                return trEat;
            case teTimer:
                if (e.Target == this && e.TimerId == kStepTimerId) {
                    StepTimerTick();
                    return trEat;
                }
                return trDispatch;
            case teMouseMove:
            case teMouseWheel:
                return trDispatch;
            }
            return trDispatch;
        });
    }
    EndScrollRun();
    if (CaptureControl() == this) SetCaptureControl(nullptr);
}

void TWdxCustomPageScroller::StepTimerTick() {
    const TRect window = WindowScreenRect(*this);
    const TPoint cursor = GetCursorPos();
    if (cursor.X < window.Left || cursor.Y < window.Top || cursor.X >= window.Right ||
        cursor.Y >= window.Bottom) {
        EndScrollRun();
    } else if (runDirection_ == 0) {
        SetStepTimer(false, timerInterval_);
        scrollStep_ = 0;
    } else {
        if ((scrollStep_ < 0 && runDirection_ > 0) || (scrollStep_ > 0 && runDirection_ < 0))
            scrollStep_ = 0;
        scrollStep_ += runDirection_;
        const int oldPosition = position_;
        const int oldDirection = runDirection_;
        SetPosition(position_ + scrollStep_);
        if (position_ == oldPosition) {
            // An end was reached: the run stops, its direction stays until it is ended.
            if (CaptureControl() == this) SetCaptureControl(nullptr);
            SetStepTimer(false, timerInterval_);
            InvalidateNonClient();
        } else if (firstStepPending_ || runDirection_ != oldDirection) {
            InvalidateNonClient();
        }
    }
    if (firstStepPending_ && timerEnabled_) SetStepTimer(true, kStepInterval);
    if (firstStepPending_ && !timerEnabled_) timerInterval_ = kStepInterval;
    firstStepPending_ = false;
}

void TWdxCustomPageScroller::EndScrollRun() {
    if (runDirection_ == 0 && scrollStep_ == 0 && !timerEnabled_) return;
    runDirection_ = 0;
    scrollStep_ = 0;
    SetStepTimer(false, timerInterval_);
    if (Visible()) InvalidateNonClient();
}

void RegisterWdxPageScrollerClasses() {
    RegisterClasses<TWdxPageScroller>();
}
