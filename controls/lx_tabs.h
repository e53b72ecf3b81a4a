#pragma once
// The library's tab strip: TLxCustomTabControl keeps one record per tab, lays them out in one
// scrolling row or several rows on any side, hit-tests them by their true shape, selects them
// by mouse, keys and accelerator behind a veto, hot-tracks them, lets the user reorder them by
// dragging and shows the optional strip buttons. It paints itself into a back buffer. It holds
// no pages: the page control feeds it one record per sheet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/lx_common.h"
#include "controls/lx_tab_types.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/custom_control.h"
#include "platform/ui/image_list.h"

class TBitmap;
class TCanvas;
class TFiler;
class TLxTabScroller;
class TLxTabControlCloseButton;
class TLxActiveTabCloseButton;
class TLxTabMenuButton;
class TLxTabRegionCache;
class TRegion;

// ---- Tab records ---------------------------------------------------------------------------

class TLxTabData {
public:
    std::string Caption; // "\r\n" separates lines; "&" marks the accelerator, "&&" is "&"
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    std::string Hint;
    int ImageIndex = -1;
    bool Visible = true;
    // Computed by the layout: the logical rectangle and the row (0 next to the card).
    TRect LayoutRect;
    int Row = 0;

    // Copies the seven properties, not the layout.
    void Assign(const TLxTabData& source);
};

class TLxTabDataList {
public:
    TLxTabDataList() = default;
    TLxTabDataList(const TLxTabDataList&) = delete;
    TLxTabDataList& operator=(const TLxTabDataList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError for an index outside the list.
    TLxTabData* Items(int index) const;
    TLxTabData* operator[](int index) const { return Items(index); }
    // Replaces (and frees) the record at index.
    void Put(int index, std::unique_ptr<TLxTabData> data);
    TLxTabData* Add(std::unique_ptr<TLxTabData> data);
    TLxTabData* Add();
    void Clear();
    // A deep copy of source.
    void Assign(const TLxTabDataList& source);

private:
    std::vector<std::unique_ptr<TLxTabData>> items_;
};

// ---- Colour sets ---------------------------------------------------------------------------

class TLxTabColors : public TPersistent {
    LUMETRA_CLASS(TLxTabColors, TPersistent)
public:
    TLxTabColors() = default;
    static void RegisterProperties(TClassBuilder<TLxTabColors>& b);
    TColor HighlightBar() const { return highlightBar_; }
    TColor Shadow() const { return shadow_; }
    TColor Unselected() const { return unselected_; }
    void SetHighlightBar(TColor value);
    void SetShadow(TColor value);
    void SetUnselected(TColor value);
    void Assign(const TPersistent* source) override;
    // A value changed (the control repaints its tabs).
    std::function<void()> OnChange;

private:
    void Changed();
    TColor highlightBar_ = clHighlight;
    TColor shadow_ = clBtnFace;
    TColor unselected_ = clWindow;
};

class TLxTextColors : public TPersistent {
    LUMETRA_CLASS(TLxTextColors, TPersistent)
public:
    TLxTextColors() = default;
    static void RegisterProperties(TClassBuilder<TLxTextColors>& b);
    TColor Disabled() const { return disabled_; }
    TColor Selected() const { return selected_; }
    TColor Unselected() const { return unselected_; }
    void SetDisabled(TColor value);
    void SetSelected(TColor value);
    void SetUnselected(TColor value);
    void Assign(const TPersistent* source) override;
    std::function<void()> OnChange;

private:
    void Changed();
    TColor disabled_ = clGrayText;
    TColor selected_ = clBtnText;
    TColor unselected_ = clBtnText;
};

// ---- Events --------------------------------------------------------------------------------

// allowChange starts true.
using TLxTabChangingEvent = std::function<void(TObject* sender, int newIndex, bool& allowChange)>;
// allowClose starts false: without a handler nothing closes.
using TLxTabCloseEvent = std::function<void(TObject* sender, bool& allowClose)>;
using TLxGetTextColorEvent = std::function<void(TObject* sender, int tabIndex, TLxTextStyle style,
                                                TColor& color, bool& handled)>;
using TLxPaintBackgroundEvent =
    std::function<void(TObject* sender, TCanvas& canvas, const TRect& rect, bool& handled)>;
using TLxPaintCardBackgroundEvent = std::function<void(TObject* sender, TCanvas& canvas, int row,
                                                       const TRect& rect, bool& handled)>;
using TLxPaintTabBackgroundEvent = std::function<void(
    TObject* sender, TCanvas& canvas, int tabIndex, const TRect& rect, bool& handled)>;
// allowDrag starts true.
using TLxTabDraggingEvent = std::function<void(TObject* sender, int tabIndex, bool& allowDrag)>;
using TLxTabOrderChangeEvent = std::function<void(TObject* sender, int oldIndex, int newIndex)>;

// ---- The control ---------------------------------------------------------------------------

class TLxCustomTabControl : public TCustomControl {
    LUMETRA_CLASS(TLxCustomTabControl, TCustomControl)
public:
    explicit TLxCustomTabControl(TComponent* owner);
    ~TLxCustomTabControl() override;
    // Every tab-control property and event (the descendants publish them all).
    static void RegisterProperties(TClassBuilder<TLxCustomTabControl>& b);

    // ---- Properties
    bool AlignTabs() const { return alignTabs_; }
    bool AllowTabDragging() const { return allowTabDragging_; }
    // The parent's colour while ParentBackgroundColor is set.
    TColor BackgroundColor() const;
    bool BoldCurrentTab() const { return boldCurrentTab_; }
    TColor ButtonColor() const { return buttonColor_; }
    int CutCornerSize() const { return cutCornerSize_; }
    TColor DragIndicatorColor() const { return dragIndicatorColor_; }
    TColor FlatColor() const { return flatColor_; }
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    bool HotTrack() const { return hotTrack_; }
    TColor HotTrackColor() const { return hotTrackColor_; }
    TLxTabHotTrackColorSource HotTrackColorSource() const { return hotTrackColorSource_; }
    TLxHotTrackColorType HotTrackColorType() const { return hotTrackColorType_; }
    TLxTabHotTrackStyle HotTrackStyle() const { return hotTrackStyle_; }
    TLxHorizontalAlignment ImageAlignment() const { return imageAlignment_; }
    TLxVerticalAlignment ImageAlignmentVertical() const { return imageAlignmentVertical_; }
    int ImageMargin() const { return imageMargin_; }
    TLxImagePosition ImagePosition() const { return imagePosition_; }
    TImageList* Images() const { return images_; }
    int Margin() const { return margin_; }
    bool MultiLine() const { return multiLine_; }
    bool ParentBackgroundColor() const { return parentBackgroundColor_; }
    int RowIndent() const { return rowIndent_; }
    int RowOverlap() const { return rowOverlap_; }
    bool ShowCardFrame() const { return showCardFrame_; }
    bool ShowCloseButton() const { return showCloseButton_; }
    bool ShowCloseButtonOnActiveTab() const { return showCloseButtonOnActiveTab_; }
    bool ShowFocusRect() const { return showFocusRect_; }
    bool ShowFullFrame() const { return showFullFrame_; }
    bool ShowMenuButton() const { return showMenuButton_; }
    bool ShowShadow() const { return showShadow_; }
    bool SoftCorners() const { return softCorners_; }
    bool SortTabMenu() const { return sortTabMenu_; }
    TLxTabColors* TabColors() const { return tabColors_.get(); }
    int TabHeight() const { return tabHeight_; }
    bool TabHints() const { return tabHints_; }
    int TabIndex() const { return tabIndex_; }
    TLxTabOrientation TabOrientation() const { return tabOrientation_; }
    int TabOverlap() const { return tabOverlap_; }
    TLxTabSequence TabSequence() const { return tabSequence_; }
    TLxTabStyle TabStyle() const { return tabStyle_; }
    int TabWidth() const { return tabWidth_; }
    TLxHorizontalAlignment TextAlignment() const { return textAlignment_; }
    TLxVerticalAlignment TextAlignmentVertical() const { return textAlignmentVertical_; }
    TLxTextColors* TextColors() const { return textColors_.get(); }
    TOrientation TextOrientation() const { return textOrientation_; }
    bool Transparent() const { return transparent_; }
    bool UseColoredTabs() const { return useColoredTabs_; }
    bool UseGradients() const { return useGradients_; }
    // The thickness of one tab row as last computed; streamed so the page area is right
    // before the first layout.
    int FixedDimension() const { return fixedDimension_; }
    void SetFixedDimension(int value);
    bool CardShown() const { return cardShown_; }
    int RowCount() const { return rowCount_; }
    int RegionCacheCapacity() const;

    // Each setter ignores an unchanged value; see the property table for what a change does.
    virtual void SetAlignTabs(bool value);
    void SetAllowTabDragging(bool value) { allowTabDragging_ = value; }
    virtual void SetBackgroundColor(TColor value);
    virtual void SetBoldCurrentTab(bool value);
    virtual void SetButtonColor(TColor value);
    virtual void SetLayoutDirty(bool value);
    virtual void SetCardShown(bool value);
    virtual void SetShowCardFrame(bool value);
    virtual void SetShowFullFrame(bool value);
    virtual void SetShowCloseButton(bool value);
    virtual void SetShowCloseButtonOnActiveTab(bool value);
    virtual void SetShowMenuButton(bool value);
    virtual void SetUseColoredTabs(bool value);
    virtual void SetCutCornerSize(int value);
    void SetDragIndicatorColor(TColor value) { dragIndicatorColor_ = value; }
    virtual void SetFlatColor(TColor value);
    virtual void SetFlatColorAdjustment(int value);
    virtual void SetImagePosition(TLxImagePosition value);
    virtual void SetImageAlignment(TLxHorizontalAlignment value);
    virtual void SetImageMargin(int value);
    virtual void SetImageAlignmentVertical(TLxVerticalAlignment value);
    virtual void SetHotTrack(bool value);
    virtual void SetHotTrackColor(TColor value);
    virtual void SetHotTrackColorSource(TLxTabHotTrackColorSource value);
    virtual void SetHotTrackColorType(TLxHotTrackColorType value);
    virtual void SetHotTrackStyle(TLxTabHotTrackStyle value);
    virtual void SetImages(TImageList* value);
    virtual void SetMargin(int value);
    virtual void SetMultiLine(bool value);
    virtual void SetParentBackgroundColor(bool value);
    virtual void SetRowCount(int value);
    virtual void SetRowIndent(int value);
    virtual void SetRowOverlap(int value);
    virtual void SetShowFocusRect(bool value);
    virtual void SetShowShadow(bool value);
    virtual void SetSoftCorners(bool value);
    virtual void SetTabOverlap(int value);
    virtual void SetTextOrientation(TOrientation value);
    // Copies the values.
    virtual void SetTabColors(TLxTabColors* value);
    virtual void SetTabHeight(int value);
    virtual void SetTabHints(bool value);
    virtual void SetTabIndex(int value);
    virtual void SetTabOrientation(TLxTabOrientation value);
    // -1 (cache all) or a positive count.
    virtual void SetRegionCacheCapacity(int value);
    virtual void SetTabSequence(TLxTabSequence value);
    virtual void SetTabStyle(TLxTabStyle value);
    virtual void SetTabWidth(int value);
    virtual void SetTextColors(TLxTextColors* value);
    virtual void SetTextAlignment(TLxHorizontalAlignment value);
    virtual void SetTextAlignmentVertical(TLxVerticalAlignment value);
    virtual void SetUseGradients(bool value);
    virtual void SetTransparent(bool value);
    void SetSortTabMenu(bool value) { sortTabMenu_ = value; }

    // ---- Tabs
    TLxTabDataList& Tabs() { return tabs_; }
    const TLxTabDataList& Tabs() const { return tabs_; }
    // Marks the layout stale and repaints; the next paint lays the tabs out again.
    virtual void UpdateTabs();
    // Repaints the strip and cards.
    virtual void InvalidateTabs();
    // Lays the tabs out now when the layout is stale (every paint starts with it).
    void PrepareLayout();
    bool LayoutDirty() const { return layoutDirty_; }

    // ---- Geometry (after PrepareLayout)
    // The tab at a client point, by its true shape; -1 for none.
    int TabAtPos(int x, int y);
    // A tab's client rectangle (normalised), the selected tsRoundCorners / tsSquareCorners tab
    // grown by 2 at both ends and outward.
    TRect GetTabRect(int index) const;
    // The tab's shape in client coordinates.
    std::vector<TPoint> GetTabClientPolygon(int index) const;
    // The tab's clip region from the region cache (null for no shape).
    const TRegion* GetTabRegion(int index);
    bool IsTabFullyShown(int index) const;
    // The first tab of the scrolled row (-1: none).
    int FirstShownTab() const { return firstShownTab_; }
    bool ScrollingNeeded() const { return scrollingNeeded_; }
    // Scrolls the single row by one tab; fires OnScrolledTabs.
    void ScrollTabs(bool forward);
    // The scroller halves: which way each scrolls depends on orientation and sequence.
    void ScrollUpRight();
    void ScrollDownLeft();
    TPoint LogicalToClient(TPoint logical) const;
    // The tab strip's area and the cards (row 0 the front card), in client coordinates.
    TRect TabAreaRect() const;
    TRect CardRect(int row) const;
    // The rectangle child controls fill.
    TRect DisplayRect() const;
    TRect AlignRect() const override;
    // The tab the mouse is over (-1: none).
    int HotTab() const { return hotTab_; }
    // Tab selectable: visible and enabled (any at design time), and, for another tab, not
    // vetoed by OnChanging.
    bool CanChangeTab(int index);
    // The first / last visible tab (-1: none).
    int FirstVisibleTab() const;
    int LastVisibleTab() const;

    // The font tab captions are drawn and measured in (a copy of Font).
    TFont* TabFont() const { return tabFont_.get(); }
    // FlatColor adjusted by FlatColorAdjustment: the strip buttons' frame and the outlines.
    TColor AdjustedFlatColor() const;

    // ---- Strip buttons (created on first need; null until then)
    TLxTabScroller* Scroller() const { return scroller_; }
    TLxTabControlCloseButton* CloseButton() const { return closeButton_; }
    TLxActiveTabCloseButton* ActiveTabCloseButton() const { return activeTabCloseButton_; }
    TLxTabMenuButton* MenuButton() const { return menuButton_; }
    // A close button was clicked: closes the selected tab when OnClose allows it.
    void DoCloseTab();

    // ---- Drag reorder state, for painting and tests
    bool DropMarkerShown() const { return dropMarkerShown_; }
    TRect DropMarkerRect() const { return dropMarkerRect_; }
    int DragOverTab() const { return dragOverTab_; }
    bool DragAutoScrollActive() const;
    int DragAutoScrollInterval() const { return dragScrollInterval_; }
    bool HotTrackTimerActive() const;

    // ---- Events
    TLxTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TNotifyEvent OnPageChange;
    TNotifyEvent OnTabClick;
    TLxTabCloseEvent OnClose;
    TLxGetTextColorEvent OnGetTextColor;
    TLxPaintBackgroundEvent OnPaintBackground;
    TLxPaintCardBackgroundEvent OnPaintCardBackground;
    TLxPaintTabBackgroundEvent OnPaintTabBackground;
    TLxTabDraggingEvent OnTabDragging;
    TLxTabOrderChangeEvent OnTabOrderChange;
    TNotifyEvent OnScrolledTabs;

    // ---- Platform overrides
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;
    bool DialogChar(char16_t ch) override;
    void DoEnter() override;
    void DoExit() override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    // Paints the whole control onto canvas (origin at its top-left corner).
    virtual void PaintTo(TCanvas& canvas);

protected:
    virtual void DoChanging(int newIndex, bool& allow);
    virtual void DoGetTextColor(int index, TLxTextStyle style, TColor& color, bool& handled);
    virtual void DoTabClick();
    // true: handled (nothing else fills).
    virtual bool DoPaintBackground(TCanvas& canvas, const TRect& rect);
    virtual bool DoPaintCardBackground(TCanvas& canvas, int row, const TRect& rect);
    virtual bool DoPaintTabBackground(TCanvas& canvas, int index, const TRect& rect);
    // Draws (or, drawn again at the same place, removes) the drop marker.
    virtual void DrawDragIndicator(const TRect& rect);
    // The descendants close and move their pages.
    virtual void CloseActiveTab() {}
    virtual void MoveActiveTab(int /*newIndex*/) {}
    // true: TabIndex is only stored.
    virtual bool UpdatesLocked() const { return false; }
    virtual void FireChange();
    virtual void HideAllTabs() {}
    virtual void ShowAllTabs() {}
    virtual void DoTabOrderChange(int oldIndex, int newIndex);
    virtual bool DoTabDragging(int index);
    virtual void DoPageChange();
    virtual bool FireClose();
    // Fills the front card's background when no handler did: the selected tab's colour with
    // UseColoredTabs, else Color.
    virtual TColor CardColor(int row) const;

    void Paint() override;
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;
    // Places the strip buttons (creating what an option needs) and realigns the children when
    // the display rectangle moved.
    virtual void PlaceStripButtons();
    // Applies a selection without OnChanging.
    void SelectInternal(int index);
    void DoEndDrag(TObject* target, int x, int y) override;

private:
    struct Impl;
    void Relayout();
    void CopyLayoutToRecords();
    // The layout is fresh and covers every record.
    bool LayoutCurrent() const;
    // Moves the scroll origin so that the tab is fully shown; true when it moved.
    bool ScrollIntoView(int index);
    void CancelHotTrack();
    void HotTrackTick();
    void StartHotTrackTimer();
    void StopHotTrackTimerUnlessNeeded();
    void DragScrollTick();
    void EraseDropMarker();
    void ApplySelectableIndex();
    void UpdateActiveTabCloseButton();
    void UpdateButtonFrameColors();
    void InvalidateStripButtons(bool scroller, bool others);
    TRect DropMarkerFor(int target) const;
    void StepKey(int start, int step, bool wrap);

    std::unique_ptr<Impl> d_;
    TLxTabDataList tabs_;
    std::unique_ptr<TLxTabColors> tabColors_;
    std::unique_ptr<TLxTextColors> textColors_;
    std::unique_ptr<TFont> tabFont_;
    TChangeLink imagesLink_;

    bool alignTabs_ = false;
    bool allowTabDragging_ = false;
    TColor backgroundColor_ = clBtnFace;
    bool boldCurrentTab_ = false;
    TColor buttonColor_ = clBtnFace;
    int cutCornerSize_ = 6;
    TColor dragIndicatorColor_ = static_cast<TColor>(0x505050);
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 0;
    bool hotTrack_ = true;
    TColor hotTrackColor_ = static_cast<TColor>(0x149BF0);
    TLxTabHotTrackColorSource hotTrackColorSource_ = htcsTabColor;
    TLxHotTrackColorType hotTrackColorType_ = htctActual;
    TLxTabHotTrackStyle hotTrackStyle_ = htsTab;
    TLxHorizontalAlignment imageAlignment_ = TLxHorizontalAlignment::haCenter;
    TLxVerticalAlignment imageAlignmentVertical_ = TLxVerticalAlignment::vaCenter;
    int imageMargin_ = 2;
    TLxImagePosition imagePosition_ = ipLeft;
    TImageList* images_ = nullptr;
    int margin_ = 0;
    bool multiLine_ = false;
    bool parentBackgroundColor_ = true;
    int rowIndent_ = 5;
    int rowOverlap_ = 5;
    bool showCardFrame_ = true;
    bool showCloseButton_ = false;
    bool showCloseButtonOnActiveTab_ = false;
    bool showFocusRect_ = true;
    bool showFullFrame_ = true;
    bool showMenuButton_ = false;
    bool showShadow_ = true;
    bool softCorners_ = false;
    bool sortTabMenu_ = true;
    int tabHeight_ = 0;
    bool tabHints_ = false;
    int tabIndex_ = -1;
    TLxTabOrientation tabOrientation_ = toTop;
    int tabOverlap_ = -1;
    TLxTabSequence tabSequence_ = tsStandard;
    TLxTabStyle tabStyle_ = tsSingleSlant;
    int tabWidth_ = 0;
    TLxHorizontalAlignment textAlignment_ = TLxHorizontalAlignment::haCenter;
    TLxVerticalAlignment textAlignmentVertical_ = TLxVerticalAlignment::vaCenter;
    TOrientation textOrientation_ = orHorizontal;
    bool transparent_ = false;
    bool useColoredTabs_ = false;
    bool useGradients_ = true;

    int fixedDimension_ = 0;
    bool layoutDirty_ = true;
    int firstShownTab_ = -1;
    int rowCount_ = 1;
    bool scrollingNeeded_ = false;
    int hotTab_ = -1;
    std::string savedHint_;
    TRect lastDisplayRect_;
    bool internalSelection_ = false;
    int dragSourceTab_ = -1;
    bool cardShown_ = true;
    int dragScrollInterval_ = 400;
    bool dropMarkerShown_ = false;
    TRect dropMarkerRect_;
    int dragOverTab_ = -1;
    bool paintedOnce_ = false;
    bool hotTrackRepaint_ = false;

    TLxTabScroller* scroller_ = nullptr;
    TLxTabControlCloseButton* closeButton_ = nullptr;
    TLxActiveTabCloseButton* activeTabCloseButton_ = nullptr;
    TLxTabMenuButton* menuButton_ = nullptr;
};

// The tab strip as a control of its own: every property and event published.
class TLxTabControl : public TLxCustomTabControl {
    LUMETRA_CLASS(TLxTabControl, TLxCustomTabControl)
public:
    explicit TLxTabControl(TComponent* owner);
    ~TLxTabControl() override;
};

// Makes TLxTabControl creatable by class name (form files, scripts).
void RegisterTabControlClasses();
