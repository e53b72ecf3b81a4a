#pragma once
// The page scroller: a container whose children lie on a strip longer than the control. Where
// the strip does not fit, a scroll button shows at either end of the axis, in the non-client
// area over the content; the content moves while the mouse rests on a button (or, without
// AutoScroll, while a button is held down), faster with every step. The buttons are painted by
// the current theme.

#include <cstdint>
#include <functional>

#include "platform/ui/custom_control.h"

template <class C> class TClassBuilder;

enum TWdxPageScrollerOrientation : std::uint8_t { tpsoVertical, tpsoHorizontal };

// Which buttons show: BackButton at the top or left end, ForwardButton at the other.
using TWdxPageScrollerButtons = std::uint8_t;
inline constexpr TWdxPageScrollerButtons BackButton = 0x1;
inline constexpr TWdxPageScrollerButtons ForwardButton = 0x2;

// Hit codes of the two buttons in the non-client area.
inline constexpr int HTSCROLLBACK = 30;
inline constexpr int HTSCROLLFORWARD = 31;

// A parent that paints its own background behind transparent children (nothing in the program
// does yet).
class TWdxBackdropSource {
public:
    virtual ~TWdxBackdropSource() = default;
    // True when it painted rect of canvas, whose origin lies at offset in its client area.
    virtual bool PaintBackdrop(TCanvas& canvas, const TRect& rect, TPoint offset) = 0;
    // The colour its children should take as its background; false to leave it to Color.
    virtual bool QueryBackgroundColor(TColor&) { return false; }
};

// The colour control shows as its background: clBtnFace for none, else what it answers as a
// TWdxBackdropSource, else its Color.
TColor EffectiveBackgroundColor(const TControl* control);
// Fills rect of canvas with what control's parent shows behind it (canvas origin at the
// control's client origin).
void PaintParentBackdrop(TWinControl& control, TCanvas& canvas, const TRect& rect);

class TWdxCustomPageScroller : public TCustomControl {
    LUMETRA_CLASS(TWdxCustomPageScroller, TCustomControl)
public:
    explicit TWdxCustomPageScroller(TComponent* owner);
    ~TWdxCustomPageScroller() override;
    static void RegisterProperties(TClassBuilder<TWdxCustomPageScroller>& b);

    // Computes Range from the children; switching it off sets Range to 0.
    bool AutoRange() const { return autoRange_; }
    void SetAutoRange(bool value);
    // Scroll while the mouse hovers over a button; else while a button is held down.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool value) { autoScroll_ = value; }
    // Thickness of each button along the axis.
    int ButtonSize() const { return buttonSize_; }
    void SetButtonSize(int value);
    // Added after the content when the range is computed (at the next computation).
    int Margin() const { return margin_; }
    void SetMargin(int value) { margin_ = value; }
    TWdxPageScrollerOrientation Orientation() const { return orientation_; }
    void SetOrientation(TWdxPageScrollerOrientation value);
    // Length of the content along the axis, never negative; setting it switches AutoRange off.
    int Range() const { return range_; }
    void SetRange(int value);
    // The scroll offset, 0..MaxPosition.
    int Position() const { return position_; }
    void SetPosition(int value);
    // Range less the control's outer extent, at least 0.
    int MaxPosition() const { return maxPosition_; }
    TWdxPageScrollerButtons ShownButtons() const { return shownButtons_; }
    // -1 scrolling back, +1 forward, 0 idle; the signed pixels the next step moves.
    int RunDirection() const { return runDirection_; }
    int ScrollStep() const { return scrollStep_; }
    bool StepTimerEnabled() const { return timerEnabled_; }
    int StepTimerInterval() const { return timerInterval_; }

    // The buttons shown and MaxPosition, from Range, Position and the outer extent; realigns
    // when they change, or when Position had to be clamped.
    void RefreshButtons();

    TRect AlignRect() const override;
    TRect PaintRect() const override { return ClientRect(); }
    void PaintNonClient(TCanvas& canvas) override;
    int NonClientHitTest(int x, int y) const override;
    void NonClientMouseMove(int hitCode, TShiftState shift, int x, int y) override;
    void NonClientMouseDown(TMouseButton button, int hitCode, TShiftState shift, int x,
                            int y) override;
    void NonClientMouseLeave() override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Loaded() override;

protected:
    // False where the range cannot follow the children: a dock site whose dock manager places
    // them.
    virtual bool AutoRangeAllowed() const;
    // With ParentColor, what the parent shows as its background.
    TColor ParentColorValue() const override;
    // Range := value (negative: 0), then the buttons; AutoRange stays as it is.
    virtual void SetRangeValue(int value);
    // Paints both buttons, as shown, on canvas (window coordinates).
    virtual void DrawNonClientArea(TCanvas& canvas);
    // One scroll step; also what the step timer runs.
    virtual void StepTimerTick();
    // Runs after every resize has re-aligned the children.
    virtual void AfterResize() {}

    void Paint() override;
    void Resize() override;
    void AligningControls() override;
    void ChildBoundsChanged(TControl* child) override;

private:
    void ComputeAutoRange();
    void EndScrollRun();
    void ClickScroll(int hitCode);
    void SetStepTimer(bool enabled, int intervalMs);
    int Extent() const;
    bool Horizontal() const { return orientation_ == tpsoHorizontal; }

    int resizeLevel_ = 0;
    bool autoRange_ = false;
    bool autoScroll_ = true;
    int buttonSize_ = 10;
    int margin_ = 0;
    TWdxPageScrollerOrientation orientation_ = tpsoVertical;
    int position_ = 0;
    int maxPosition_ = 0;
    int range_ = 0;
    int runDirection_ = 0;
    int scrollStep_ = 0;
    bool firstStepPending_ = false;
    bool timerEnabled_ = false;
    int timerInterval_ = 60;
    bool inButtonRefresh_ = false;
    TWdxPageScrollerButtons shownButtons_ = 0;
};

class TWdxPageScroller : public TWdxCustomPageScroller {
    LUMETRA_CLASS(TWdxPageScroller, TWdxCustomPageScroller)
public:
    explicit TWdxPageScroller(TComponent* owner) : TWdxCustomPageScroller(owner) {}
    static void RegisterProperties(TClassBuilder<TWdxPageScroller>&) {}
};

// Makes the page scroller creatable by class name.
void RegisterWdxPageScrollerClasses();
