#pragma once
// The two-pane splitter: a panel holding two panes side by side (orHorizontal) or one above the
// other (orVertical) with a bar between them that the user drags. The split is kept in pixels,
// as a percentage of the size, or as the size of the lower-right pane; margins limit it. A hot
// spot on the bar collapses one pane with a click and brings it back with the next. Controls
// placed into the panes are streamed as children of the splitter and moved into their pane
// after loading.
//
// Either pane may be a dock site (TLxPaneData's DockSite); the panes' dock events reach the
// splitter's OnUL* and OnLR* events with the splitter as sender.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_panel.h"
#include "platform/core/persistent.h"

class TOverlay;
class TLxSplitter;

enum TFixedPane : std::uint8_t { fpUpperLeft, fpLowerRight };
enum TSelectedPane : std::uint8_t { spUpperLeft, spLowerRight };
enum TSplitterStyle : std::uint8_t { ssStandard, ssGroove, ssBump, ssGroupBar };
enum THotSpotDirection : std::uint8_t { hsdMin, hsdMax, hsdBoth };

// The proposed position may be refused by clearing allowChange.
using TLxSplitterChangingEvent =
    std::function<void(TObject* sender, int newPos, bool& allowChange)>;

class TLxSplitterPane : public TLxCustomPanel {
    LUMETRA_CLASS(TLxSplitterPane, TLxCustomPanel)
public:
    explicit TLxSplitterPane(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TLxSplitterPane>& b);

    TLxSplitter* Splitter() const;
    // At run time the mouse passes through to the splitter, unless the pane is a dock site.
    int NonClientHitTest(int x, int y) const override;
    // At design time a pane without borders shows hatched, and the first one also outlined.
    void PaintTo(TCanvas& canvas) override;

protected:
    void VisibleChanged() override;
    void DoEnter() override;
    void DoExit() override;
};

// One pane's own settings as the splitter publishes them; each forwards to the pane.
class TLxPaneData : public TPersistent {
    LUMETRA_CLASS(TLxPaneData, TPersistent)
public:
    explicit TLxPaneData(TLxSplitterPane* pane = nullptr) : pane_(pane) {}
    static void RegisterProperties(TClassBuilder<TLxPaneData>& b);
    TLxSplitterPane* Pane() const { return pane_; }

    TColor BorderColor() const;
    void SetBorderColor(TColor value);
    TFrameStyleEx BorderInner() const;
    void SetBorderInner(TFrameStyleEx value);
    TFrameStyleEx BorderOuter() const;
    void SetBorderOuter(TFrameStyleEx value);
    int BorderWidth() const;
    void SetBorderWidth(int value);
    TColor Color() const;
    void SetColor(TColor value);
    TColor FlatColor() const;
    void SetFlatColor(TColor value);
    int FlatColorAdjustment() const;
    void SetFlatColorAdjustment(int value);
    bool DockSite() const;
    void SetDockSite(bool value);
    bool ShowDockClientCaptions() const;
    void SetShowDockClientCaptions(bool value);
    bool Visible() const;
    void SetVisible(bool value);

    // Copies the ten values from another pane's data.
    void Assign(const TPersistent* source) override;

private:
    TLxSplitterPane* pane_;
};

class TLxSplitter : public TLxCustomPanel {
    LUMETRA_CLASS(TLxSplitter, TLxCustomPanel)
public:
    // Largest position a collapse toward the end asks for; the clamp brings it back.
    static constexpr int kPositionToEnd = 2147483647;

    explicit TLxSplitter(TComponent* owner);
    ~TLxSplitter() override;
    static void RegisterProperties(TClassBuilder<TLxSplitter>& b);

    TLxSplitterPane* UpperLeftPane() const { return upperLeftPane_; }
    TLxSplitterPane* LowerRightPane() const { return lowerRightPane_; }

    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value);
    int Position() const { return position_; }
    virtual void SetPosition(int value);
    int Percent() const { return percent_; }
    virtual void SetPercent(int value);
    bool UsePercent() const { return usePercent_; }
    virtual void SetUsePercent(bool value);
    int PercentMin() const { return percentMin_; }
    virtual void SetPercentMin(int value);
    int PercentMax() const { return percentMax_; }
    virtual void SetPercentMax(int value);
    int MarginMin() const { return marginMin_; }
    virtual void SetMarginMin(int value);
    int MarginMax() const { return marginMax_; }
    virtual void SetMarginMax(int value);
    TFixedPane FixedPane() const { return fixedPane_; }
    virtual void SetFixedPane(TFixedPane value);
    int SplitterWidth() const { return splitterWidth_; }
    virtual void SetSplitterWidth(int value);
    TSplitterStyle SplitterStyle() const { return splitterStyle_; }
    virtual void SetSplitterStyle(TSplitterStyle value);
    bool RealTimeDrag() const { return realTimeDrag_; }
    void SetRealTimeDrag(bool value) { realTimeDrag_ = value; }
    bool LockBar() const { return lockBar_; }
    void SetLockBar(bool value) { lockBar_ = value; }
    TSelectedPane SelectedPane() const { return selectedPane_; }
    virtual void SetSelectedPane(TSelectedPane value);
    bool HotSpotVisible() const { return hotSpotVisible_; }
    virtual void SetHotSpotVisible(bool value);
    THotSpotDirection HotSpotDirection() const { return hotSpotDirection_; }
    virtual void SetHotSpotDirection(THotSpotDirection value);
    int HotSpotSizePercent() const { return hotSpotSizePercent_; }
    virtual void SetHotSpotSizePercent(int value);
    bool HotSpotIgnoreMargins() const { return hotSpotIgnoreMargins_; }
    void SetHotSpotIgnoreMargins(bool value) { hotSpotIgnoreMargins_ = value; }
    TColor HotSpotColor() const { return hotSpotColor_; }
    void SetHotSpotColor(TColor value);
    TColor HotSpotHighlight() const { return hotSpotHighlight_; }
    virtual void SetHotSpotHighlight(TColor value);
    TColor HotSpotDotColor() const { return hotSpotDotColor_; }
    void SetHotSpotDotColor(TColor value);
    TColor HotSpotFrameColor() const { return hotSpotFrameColor_; }
    void SetHotSpotFrameColor(TColor value);
    TLxGroupBarGradientPath GradientPath() const { return gradientPath_; }
    virtual void SetGradientPath(TLxGroupBarGradientPath value);
    int GradientColorAdjustment() const { return gradientColorAdjustment_; }
    virtual void SetGradientColorAdjustment(int value);
    // Applied to both panes as well.
    bool ParentColor() const { return TLxCustomPanel::ParentColor(); }
    virtual void SetParentColor(bool value);
    TLxPaneData* UpperLeft() const { return upperLeftData_.get(); }
    TLxPaneData* LowerRight() const { return lowerRightData_.get(); }
    // index 1: upper-left, 2: lower-right.
    virtual TLxPaneData* GetPaneData(int index) const;
    // Copies the given settings into the pane.
    virtual void SetPaneData(int index, TLxPaneData* value);
    void SetUpperLeft(TLxPaneData* value) { SetPaneData(1, value); }
    void SetLowerRight(TLxPaneData* value) { SetPaneData(2, value); }

    // The bar and the hot spot in client coordinates (an empty bar while a pane is hidden).
    const TRect& BarRect() const { return barRect_; }
    const TRect& HotSpotRect() const { return hotSpotRect_; }
    bool HotSpotClosed() const { return hotSpotClosed_; }
    bool HotSpotClosedToMin() const { return hotSpotClosedToMin_; }
    bool HotSpotClosedToMax() const { return hotSpotClosedToMax_; }
    // The position a click on the closed hot spot restores.
    int HotSpotPosition() const { return hotSpotPosition_; }
    // The position, or with fpLowerRight the lower-right size, last chosen by hand.
    int ManualPosition() const { return manualPosition_; }
    bool Sliding() const { return sliding_; }
    // The four cursors: the bar and the hot spot for orHorizontal, then for orVertical.
    TCursor SplitterCursor(TOrientation orientation, bool hotSpot) const;
    // The names read from a form file for each pane, placed after loading.
    const std::vector<std::string>& PaneControlNames(int index) const;

    // Sets Position when pos differs and takes the result as chosen by hand.
    void MoveBar(int pos);
    virtual void ResetHotSpot();
    virtual TWinControl* GetSelectedPaneControl() const;
    // Lays the panes and the bar out in the client area.
    virtual void AlignPanes();
    // point in this splitter's client coordinates, moved into ancestor's (the parent when
    // null). Raises EInvalidOperation without a parent or when ancestor is not one.
    TPoint ClientToParentPoint(TPoint point, TWinControl* ancestor = nullptr) const;
    // The pixels the borders take at the start of each axis.
    virtual int TotalBorderWidth() const;

    void SetBorderInner(TFrameStyleEx value) override;
    void SetBorderOuter(TFrameStyleEx value) override;
    void SetBorderSides(TSides value) override;
    void SetTransparent(bool value) override;
    // Hides the panel's setter: the panes follow the border.
    void SetBorderWidth(int value);

    void PaintTo(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void Loaded() override;
    // A hidden pane that is asked to be shown becomes visible (outside loading).
    void ShowControl(TControl* control) override;
    void DefineProperties(TFiler& filer) override;
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

    TLxSplitterChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TNotifyEvent OnHotSpotClick;
    // The panes' dock events, with the splitter as sender.
    TGetSiteInfoEvent OnULGetSiteInfo;
    TDockOverEvent OnULDockOver;
    TDockDropEvent OnULDockDrop;
    TUnDockEvent OnULUnDock;
    TGetSiteInfoEvent OnLRGetSiteInfo;
    TDockOverEvent OnLRDockOver;
    TDockDropEvent OnLRDockDrop;
    TUnDockEvent OnLRUnDock;

protected:
    virtual void UpdateFixedSize();
    // Shows or takes away the drag feedback at pos.
    virtual void PaintDragLine(int pos);
    virtual void CalcHotSpotRect();
    // Follows the mouse over the hot spot (point in client coordinates, or outside).
    virtual void UpdateHotSpotHighlight(TPoint mouse, bool inside);
    virtual void DrawHotSpot(TCanvas& canvas, bool highlight, TPoint mousePos);
    virtual void DrawSplitterBar(TCanvas& canvas);
    virtual void CheckPosition(int& pos) const;
    virtual void SetManualPosition(int pos);

    void Resize() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseCaptureLost() override;

private:
    // S: the size along the axis the bar moves on.
    int AxisSize() const;
    // U: the size percentages refer to.
    int UsableSize() const;
    void RecomputeMargins();
    // Sets the position even when it is the same, so that it is clamped and laid out again.
    void ReapplyPosition(int value);
    void AllocateDragDC();
    void ReleaseDragDC();
    void EndSlide(bool apply, TPoint at);
    void UpdateCursor(int x, int y);
    bool InHotSpot(int x, int y) const;
    bool Loading() const { return HasState(csLoading); }

    TLxSplitterPane* upperLeftPane_ = nullptr;
    TLxSplitterPane* lowerRightPane_ = nullptr;
    std::unique_ptr<TLxPaneData> upperLeftData_;
    std::unique_ptr<TLxPaneData> lowerRightData_;
    std::array<std::vector<std::string>, 2> paneControlNames_;
    std::array<TCursor, 4> cursors_{};

    TOrientation orientation_ = orHorizontal;
    int position_ = 100;
    int percent_ = 50;
    bool usePercent_ = false;
    int percentMin_ = 0;
    int percentMax_ = 100;
    int marginMin_ = 0;
    int marginMax_ = 0;
    TFixedPane fixedPane_ = fpUpperLeft;
    int splitterWidth_ = 4;
    TSplitterStyle splitterStyle_ = ssStandard;
    bool realTimeDrag_ = false;
    bool lockBar_ = false;
    TSelectedPane selectedPane_ = spUpperLeft;
    bool hotSpotVisible_ = false;
    THotSpotDirection hotSpotDirection_ = hsdMin;
    int hotSpotSizePercent_ = 40;
    bool hotSpotIgnoreMargins_ = true;
    TColor hotSpotColor_ = clBtnFace;
    TColor hotSpotHighlight_ = clWindow;
    TColor hotSpotDotColor_ = clHighlight;
    TColor hotSpotFrameColor_ = clBtnShadow;
    TLxGroupBarGradientPath gradientPath_ = gpTopToBottom;
    int gradientColorAdjustment_ = 30;

    TRect barRect_;
    TRect hotSpotRect_;
    bool hotSpotClosed_ = false;
    bool hotSpotClosedToMin_ = false;
    bool hotSpotClosedToMax_ = false;
    int hotSpotPosition_ = 0;
    int manualPosition_ = 0;
    int fixedSize_ = 0;
    bool sliding_ = false;
    bool hotSpotting_ = false;
    int origPos_ = 0;
    int lastPos_ = 0;
    int centerOffset_ = 0;
    bool resizing_ = false;
    bool refreshHotSpot_ = false;
    bool outsideHotSpot_ = true;
    // What the hot spot shows between paints: highlighted, and where the mouse was.
    bool hotSpotHighlighted_ = false;
    TPoint hotSpotMouse_;
    std::unique_ptr<TOverlay> dragOverlay_;
    TPoint dragOrigin_;
};

// The number of splitters inside their after-loading handling (process-wide, GUI thread).
int LoadingSplitters();

// Makes TLxSplitter and TLxSplitterPane creatable by class name (form files, scripts).
void RegisterSplitterClasses();
