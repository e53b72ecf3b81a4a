#include "toolbar/wd2_anim.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "platform/core/numbers.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/region.h"
#include "platform/ui/application.h"
#include "platform/ui/popup_window.h"
#include "platform/ui/system_profile.h"
#include "platform/ui/tick_source.h"
#include "toolbar/wd2_common.h"

namespace {

// Everything one animation needs; replaced whole at every start.
struct TAnimationState {
    TWdAnimationTarget* window = nullptr;
    int duration = 0;
    bool fade = false;
    int progress = 0;
    std::unique_ptr<TBitmap> snapshot;
    TRect clientRect;
    int width = 0;
    int height = 0;
    TPoint lastCursor;
    std::uint8_t direction = 0;
    std::uint32_t startTick = 0;
    bool finished = false;
    bool stepPending = false;
};

struct TAnimationModule {
    TAnimationState state;
    // The pacer exists: from a successful start until the animation is stopped (it may have
    // finished pacing and be waiting for its last step to arrive).
    bool running = false;
    TTickTimer pacer;
    // Survives the state's clearing, so that steps of an earlier animation are told apart.
    std::uint32_t generation = 0;
};

TAnimationModule& Module() {
    static TAnimationModule module;
    return module;
}

// Shows the window complete, gives the snapshot back and tells the window. The module is idle
// before the window hears of it, so the window may start another animation from its handler.
void Finish() {
    TAnimationModule& m = Module();
    TAnimationState s = std::exchange(m.state, TAnimationState{});
    m.running = false;
    if (!s.window) return;
    if (s.fade)
        s.window->SetOpacity(255);
    else
        s.window->SetWindowRegion(nullptr);
    // The window may hold on to the snapshot until it hears of the end.
    if (s.snapshot) s.window->DrawSnapshot(*s.snapshot, TPoint{0, 0});
    s.window->AnimationDone();
}

// One wake-up of the pacer: works out the due quantum, posts it when no step is outstanding,
// then sleeps until the next quantum is due; past the end (or with the mouse in the client
// area) posts the last step, whose handling finishes the animation.
void Pace() {
    TAnimationModule& m = Module();
    TAnimationState& s = m.state;
    if (!m.running || s.finished) return;
    for (;;) {
        const std::uint32_t ticks = TickCount() - s.startTick;
        const int elapsed = static_cast<int>(std::min<std::uint32_t>(ticks, INT_MAX));
        const int v = MulDiv(255, elapsed, s.duration);
        const int r = v & ~15;
        if (r < 0 || r >= 255 || elapsed >= s.duration) break;
        const TPoint cursor = s.window->CursorPos();
        if (!(cursor == s.lastCursor)) {
            if (RectContains(s.clientRect, cursor.X, cursor.Y)) break;
            s.lastCursor = cursor;
        }
        if (r > s.progress) {
            s.progress = r;
            if (!std::exchange(s.stepPending, true)) s.window->PostAnimationStep(m.generation);
        } else {
            const int sleep = std::max(1, MulDiv(s.progress - v + 16, s.duration, 255));
            try {
                m.pacer.Start(sleep, false, Pace);
                return;
            } catch (...) {
                // No more wake-ups: end here rather than leave the window half shown.
                break;
            }
        }
    }
    s.finished = true;
    s.window->PostAnimationStep(m.generation);
}

// The offset that slides a w-wide (or h-high) window in from one side: with the bit towards
// the far side the window starts a whole size before its place, with the bit towards the near
// side a whole size after it.
int SlideOffset(int size, int progress, bool towardsFar, bool towardsNear) {
    const int shown = MulDiv(size, progress, 255);
    if (towardsFar) return shown - size;
    if (towardsNear) return size - shown;
    return 0;
}

} // namespace

void StartAnimation(TWdAnimationTarget& target, int duration, bool fade, std::uint8_t direction) {
    TAnimationModule& m = Module();
    // A finishing window may start another animation from its done handler.
    while (m.running)
        StopAnimation(nullptr);

    TAnimationState s;
    s.window = &target;
    s.duration = duration;
    s.fade = fade && target.CanFade();
    s.direction = direction;
    s.lastCursor = target.CursorPos();
    s.clientRect = target.ClientScreenRect();
    const TRect windowRect = target.WindowScreenRect();
    s.width = std::max(0, windowRect.Width());
    s.height = std::max(0, windowRect.Height());
    s.snapshot = std::make_unique<TBitmap>(s.width, s.height);
    // A window that cannot paint itself is not shown: the error goes to the opener with the
    // module left idle.
    target.PaintSnapshot(s.snapshot->Canvas());

    if (s.fade) {
        s.progress = 32;
        target.SetOpacity(32);
        target.DrawSnapshot(*s.snapshot, TPoint{0, 0});
    } else {
        s.progress = 0;
        const TRegion nothing;
        target.SetWindowRegion(&nothing);
    }
    m.state = std::move(s);
    target.ShowWithoutActivation();

    m.state.startTick = TickCount();
    m.running = true;
    try {
        m.pacer.Start(1, false, Pace);
    } catch (...) {
        // Without a pacer the window shows complete at once; its opener still hears the end.
        Finish();
        return;
    }
    ++m.generation;
}

void HandleAnimationStep(std::uint32_t generation) {
    TAnimationModule& m = Module();
    if (!m.running || generation != m.generation) return;
    TAnimationState& s = m.state;
    if (s.finished) {
        StopAnimation(s.window);
        return;
    }
    if (s.fade) {
        s.window->SetOpacity(s.progress);
    } else {
        const int y =
            SlideOffset(s.height, s.progress, s.direction & adDownward, s.direction & adUpward);
        const int x =
            SlideOffset(s.width, s.progress, s.direction & adRightward, s.direction & adLeftward);
        const TRegion shown(Rect(x, y, x + s.width, y + s.height));
        s.window->SetWindowRegion(&shown);
        s.window->DrawSnapshot(*s.snapshot, TPoint{x, y});
    }
    s.stepPending = false;
}

void StopAnimation(const TWdAnimationTarget* target) {
    TAnimationModule& m = Module();
    if (!m.running || (target && target != m.state.window)) return;
    m.pacer.Stop();
    Finish();
}

TWdAnimationTarget* AnimatingTarget() {
    const TAnimationModule& m = Module();
    return m.running ? m.state.window : nullptr;
}

std::uint32_t AnimationGeneration() {
    return Module().generation;
}

int AnimationProgress() {
    const TAnimationModule& m = Module();
    return m.running ? m.state.progress : 0;
}

TWdPopupWindowTarget::TWdPopupWindowTarget(TPopupWindow& window) : window_(window) {}

TWdPopupWindowTarget::~TWdPopupWindowTarget() {
    StopAnimation(this);
}

bool TWdPopupWindowTarget::PaintFrame(TCanvas& canvas, bool nonClient) const {
    if (!frame_) return false;
    if (nonClient) {
        canvas.Draw(frameAt_.X, frameAt_.Y, *frame_);
        return true;
    }
    const TPoint client = window_.ClientToScreen(TPoint{0, 0});
    const TRect bounds = window_.BoundsRect();
    canvas.Draw(frameAt_.X - (client.X - bounds.Left), frameAt_.Y - (client.Y - bounds.Top),
                *frame_);
    return true;
}

bool TWdPopupWindowTarget::CanFade() const {
    return WindowOpacitySupported();
}

TRect TWdPopupWindowTarget::WindowScreenRect() const {
    // A top-level window's bounds are screen coordinates.
    return window_.BoundsRect();
}

TRect TWdPopupWindowTarget::ClientScreenRect() const {
    const TRect client = window_.ClientRect();
    const TPoint origin = window_.ClientToScreen(TPoint{client.Left, client.Top});
    return Bounds(origin.X, origin.Y, client.Width(), client.Height());
}

TPoint TWdPopupWindowTarget::CursorPos() const {
    return GetCursorPos();
}

void TWdPopupWindowTarget::PaintSnapshot(TCanvas& canvas) {
    AnswerWMPrint(window_, canvas, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
}

void TWdPopupWindowTarget::ShowWithoutActivation() {
    window_.SetVisible(true);
}

void TWdPopupWindowTarget::SetOpacity(int alpha) {
    window_.SetOpacity(static_cast<std::uint8_t>(std::clamp(alpha, 0, 255)));
}

void TWdPopupWindowTarget::SetWindowRegion(const TRegion* region) {
    if (region)
        window_.SetWindowRegion(*region);
    else
        window_.ClearWindowRegion();
}

void TWdPopupWindowTarget::DrawSnapshot(const TBitmap& snapshot, TPoint at) {
    frame_ = &snapshot;
    frameAt_ = at;
    window_.Invalidate();
    window_.InvalidateNonClient();
}

void TWdPopupWindowTarget::PostAnimationStep(std::uint32_t generation) {
    Application()->PostCall(&window_, [generation] { HandleAnimationStep(generation); });
}

void TWdPopupWindowTarget::AnimationDone() {
    frame_ = nullptr;
    window_.Invalidate();
    window_.InvalidateNonClient();
    if (OnAnimationDone) OnAnimationDone();
}

TWdPopupAppearance PopupAppearance(const TWdPopupShowing& showing) {
    const TSystemProfile& profile = SystemProfile();
    if (!profile.MenuAnimation || showing.ParentNoAnimation || showing.HasSelection ||
        showing.AlreadyVisible)
        return TWdPopupAppearance::Show;
    if (profile.MenuFade) return TWdPopupAppearance::Fade;
    if (showing.Direction != 0) return TWdPopupAppearance::Slide;
    return TWdPopupAppearance::Show;
}
