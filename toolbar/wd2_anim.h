#pragma once
// Popup animation: a popup appears either by fading in or by sliding a snapshot of itself in
// through a moving window region. One animation runs in the process at a time. A timer on the
// tick source paces it in quanta of 16 progress units (0 .. 255); each due quantum is posted to
// the window as a step carrying the animation's generation, at most one step outstanding, and
// the window draws it by calling HandleAnimationStep. Everything runs on the GUI thread, so the
// toolkit's windows and cursor are only touched where they belong.

#include <cstdint>
#include <functional>

#include "platform/graphics/geometry.h"

class TBitmap;
class TCanvas;
class TPopupWindow;
class TRegion;

// The private messages the animated window receives: a step (with the generation) and the end.
inline constexpr unsigned AnimationStepMessage = 2389;
inline constexpr unsigned AnimationDoneMessage = 2390;

// Direction bits: where the popup slides towards.
inline constexpr std::uint8_t adLeftward = 1;
inline constexpr std::uint8_t adRightward = 2;
inline constexpr std::uint8_t adDownward = 4;
inline constexpr std::uint8_t adUpward = 8;

// The duration popups animate for, in ms.
inline constexpr int PopupAnimationDuration = 150;

// The window an animation works on. Tests give a fake; the popup window gives itself.
class TWdAnimationTarget {
public:
    virtual ~TWdAnimationTarget() = default;
    // Whether the window can be shown translucent (a compositing window manager runs); without
    // it a requested fade slides instead.
    virtual bool CanFade() const = 0;
    // The outer rectangle and the client rectangle, both in screen coordinates.
    virtual TRect WindowScreenRect() const = 0;
    virtual TRect ClientScreenRect() const = 0;
    // Where the mouse is, in screen coordinates.
    virtual TPoint CursorPos() const = 0;
    // Paints the whole window (frame, client, background, children) at canvas (0, 0).
    virtual void PaintSnapshot(TCanvas& canvas) = 0;
    // Shows the window where it is, without activating it or changing its z-order.
    virtual void ShowWithoutActivation() = 0;
    // 0 (invisible) .. 255; 255 is the window as it normally shows.
    virtual void SetOpacity(int alpha) = 0;
    // Limits what shows of the window to region (window coordinates); nullptr: the whole window.
    virtual void SetWindowRegion(const TRegion* region) = 0;
    // Puts snapshot on the window with its top-left at at (window coordinates). The snapshot
    // stays valid until the next call or AnimationDone.
    virtual void DrawSnapshot(const TBitmap& snapshot, TPoint at) = 0;
    // Queues AnimationStepMessage to the window: when it arrives, the window calls
    // HandleAnimationStep(generation). Must not call it from here.
    virtual void PostAnimationStep(std::uint32_t generation) = 0;
    // AnimationDoneMessage: the animation has ended and the window shows complete. The module
    // is idle by then, so a new animation may start from here.
    virtual void AnimationDone() = 0;
};

// Starts animating target (duration in ms; fade when asked for and the target can; direction
// bits for sliding). A running animation is finished first. Shows the window. When the pacing
// timer cannot start, the window is shown complete at once and AnimationDone still arrives.
void StartAnimation(TWdAnimationTarget& target, int duration, bool fade, std::uint8_t direction);
// The window's handler of AnimationStepMessage: draws the due step, or finishes after the last.
// A step of another generation, or one arriving when nothing runs, is ignored.
void HandleAnimationStep(std::uint32_t generation);
// Finishes the running animation (window complete, AnimationDone sent) when it belongs to
// target; nullptr: whichever runs. The popup calls it before painting, when it hides and
// before it is destroyed. Nothing when idle.
void StopAnimation(const TWdAnimationTarget* target);

// The target being animated, nullptr when idle. The toolkit may ask a window to paint while it
// animates (an expose when it is shown): the popup then paints the last drawn snapshot instead
// of stopping the animation.
TWdAnimationTarget* AnimatingTarget();
// The number of animations started so far (steps carry it).
std::uint32_t AnimationGeneration();
// The amount shown of the running animation, 0 .. 255 (0 when idle).
int AnimationProgress();

// The target over a platform popup window. The window decides on the animation before it is
// shown (StartAnimation shows it), and its Paint calls PaintFrame first: the toolkit paints a
// window as it appears, which must draw the animation's frame, not end the animation. The
// window stops its animation before it is destroyed (the target's destructor does so too).
class TWdPopupWindowTarget final : public TWdAnimationTarget {
public:
    explicit TWdPopupWindowTarget(TPopupWindow& window);
    ~TWdPopupWindowTarget() override;
    TWdPopupWindowTarget(const TWdPopupWindowTarget&) = delete;
    TWdPopupWindowTarget& operator=(const TWdPopupWindowTarget&) = delete;

    // The window's handler of AnimationDoneMessage.
    std::function<void()> OnAnimationDone;

    // While a frame of the animation shows, paints it onto canvas (the window's client area, or
    // the whole window for its non-client painting) and returns true; false when the window
    // paints itself.
    bool PaintFrame(TCanvas& canvas, bool nonClient) const;

    bool CanFade() const override;
    TRect WindowScreenRect() const override;
    TRect ClientScreenRect() const override;
    TPoint CursorPos() const override;
    void PaintSnapshot(TCanvas& canvas) override;
    void ShowWithoutActivation() override;
    void SetOpacity(int alpha) override;
    void SetWindowRegion(const TRegion* region) override;
    void DrawSnapshot(const TBitmap& snapshot, TPoint at) override;
    void PostAnimationStep(std::uint32_t generation) override;
    void AnimationDone() override;

private:
    TPopupWindow& window_;
    const TBitmap* frame_ = nullptr;
    TPoint frameAt_;
};

// How a popup that is being shown appears.
enum class TWdPopupAppearance { Show, Slide, Fade };

struct TWdPopupShowing {
    // A popup of the same modal loop was shown before (the parent view has vfNoAnimation).
    bool ParentNoAnimation = false;
    // Its view has a selection already (opened from the keyboard with the first item selected).
    bool HasSelection = false;
    // The window is visible already.
    bool AlreadyVisible = false;
    // The popup's direction bits.
    std::uint8_t Direction = 0;
};

// Shown at once unless the system's menu animation is on and nothing in showing forbids it;
// then a fade when the system fades menus, a slide when it has a direction, else shown at once.
TWdPopupAppearance PopupAppearance(const TWdPopupShowing& showing);
