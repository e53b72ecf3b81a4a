#pragma once
// Views and item viewers: a view presents the subitems of one item in one window, one viewer
// per shown item. The view keeps its viewers in step with the item tree through two item
// listeners, lays them out (wd2_view_layout.cpp), paints them (wd2_item_paint.cpp) and holds
// the selection, open popup and pending action that the modal menu loop works with.
//
// A view is not a control: it draws into its Window (any TWinControl) and onto any canvas
// through DrawAll. Selection and navigation are in wd2_view_select.cpp; popup windows and the
// modal loop build on them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_measurer.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/ui_types.h"
#include "toolbar/wd2_common.h"
#include "toolbar/wd2_item.h"

class TCanvas;
class TImageList;
class TWinControl;
class TWdView;
class TWdBaseAccObject;

// ---- Measuring

// The measuring "canvas" of one layout run: a copy of the view's font over the installed text
// measurer (WdTextMeasurer; tests install a fixed-pitch one).
class TWdMeasureCanvas {
public:
    TWdMeasureCanvas(const TWdTextMeasurer& measurer, const TFont& font);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    int TextWidth(std::string_view text) const;
    // The font's cell height (tmHeight).
    int TextHeight() const;
    TTextMetric TextMetrics() const;

private:
    const TWdTextMeasurer& measurer_;
    TFont font_;
};

// ---- Viewers

// Viewer-state flags.
inline constexpr std::uint8_t vsRepaintOffScreen = 0x01;
inline constexpr std::uint8_t vsLineBreak = 0x02;

// One shown item in one view. Created through the item's GetViewerClass; owned by the view.
// It counts among the thread's click-queue members, so its queued accessibility calls are
// dropped once it is gone.
class TWdItemViewer : public TObject, public TWdClickQueueClient {
public:
    // The virtual constructor's part: counts the thread's live objects (click queue).
    TWdItemViewer(TWdView* view, TWdCustomItem* item, int groupLevel);
    ~TWdItemViewer() override;
    TWdItemViewer(const TWdItemViewer&) = delete;
    TWdItemViewer& operator=(const TWdItemViewer&) = delete;

    // --- Overridable operations, in table order
    virtual void MeasureSize(TWdMeasureCanvas& canvas, int& width, int& height);
    // Records a click of the item as the root view's pending action; true.
    virtual bool RecordClick();
    virtual void DrawCaption(TCanvas& canvas, const TRect& r, unsigned format, bool embossed,
                             const std::string& text);
    virtual void SelectionEntered(TWdItemViewer* previousSelected);
    virtual int GetAccessibleRole();
    virtual bool GetAccessibleValue(std::string& value);
    // Caption up to its first tab.
    virtual std::string CaptionText();
    virtual void GetCursorAt(TPoint pt, TCursor& cursor);
    virtual bool HasToolbarSize();
    // Viewer-relative point in the button part (not the combo's arrow part).
    virtual bool IsInButtonPart(int x, int y);
    virtual void HandleKeyDown(std::uint16_t& key, TShiftState shift);
    virtual void SelectionLeft();
    virtual void CaptureLost();
    virtual void HandleMouseDown(TShiftState shift, int x, int y, bool& mouseDownOnMenu);
    virtual void HandleMouseMove(int x, int y);
    virtual void HandleMouseUp(int x, int y, bool mouseWasDownOnMenu);
    virtual void HandleMouseWheel(int delta, int x, int y);
    virtual void Paint(TCanvas& canvas, const TRect& r, bool isSelected, bool isPushed,
                       bool embossed);
    virtual bool SharesWidth();
    virtual bool HasToolbarStyle();

    // --- Further operations
    virtual bool CaptionVisible();
    bool ImageVisible();
    // The item's Images, else the SubMenuImages of the shown item (then its parent item) of
    // this view and its parent views, first found; null when none.
    TImageList* ImageList();
    bool IsRotated();
    bool IsShownOrClipped() const { return Show || OffEdge || Clipped; }
    // RecordClick, then (when it answered true and asked) the view's RaisePriority.
    void Execute(bool raisePriority);
    std::string HintText();
    TPoint ScreenToViewer(TPoint screen) const;
    // Queues an accessibility event for this viewer through the click queue.
    void QueueAccEvent(int flag);
    // The queued accessibility request: runs its deferred action (PerformQueuedAccAction).
    void QueuedCallArrived(int flag) override;
    // The viewer's accessible object, created on the first request; null when accessibility
    // is unavailable. The viewer keeps no reference of its own.
    virtual TAccRef GetAccObject();

    TWdView* View() const { return view_; }
    TWdCustomItem* Item() const { return item_; }
    int GroupLevel() const { return groupLevel_; }

    // Fields the layout and the view write.
    TRect BoundsRect;
    bool Clipped = false;
    bool OffEdge = false;
    bool Show = false;
    std::uint8_t State = 0;

private:
    friend class TWdView;
    friend class TWdItemViewerAccObject;
    int groupLevel_;
    TWdCustomItem* item_;
    TWdView* view_;
    TWdBaseAccObject* accObject_ = nullptr; // uncounted; the object clears it when it goes
};

class TWdSeparatorItemViewer : public TWdItemViewer {
public:
    using TWdItemViewer::TWdItemViewer;
    void MeasureSize(TWdMeasureCanvas& canvas, int& width, int& height) override;
    void Paint(TCanvas& canvas, const TRect& r, bool isSelected, bool isPushed,
               bool embossed) override;
    bool SharesWidth() override { return false; }
};

// ---- Views

enum TWdViewOrientation : std::uint8_t { vorHorizontal, vorVertical, vorFloating };

// State flags.
inline constexpr std::uint8_t vfModalLoop = 0x01;
inline constexpr std::uint8_t vfMouseInside = 0x02;
inline constexpr std::uint8_t vfPaintInOrder = 0x04;
inline constexpr std::uint8_t vfPopupsOpenLeft = 0x08;
inline constexpr std::uint8_t vfAccelsShown = 0x20;
inline constexpr std::uint8_t vfMenuMode = 0x40;
inline constexpr std::uint8_t vfNoAnimation = 0x80;
// Style flags.
inline constexpr std::uint8_t vopMenuBar = 0x01;
inline constexpr std::uint8_t vopHiddenAccels = 0x02;
inline constexpr std::uint8_t vopShowHints = 0x04;

enum TWdPendingActionKind : std::uint8_t { actNone, actCancel, actClickItem, actSysKey, actHelp };
struct TWdPendingAction {
    TWdPendingActionKind Kind = actNone;
    TWdCustomItem* Item = nullptr; // actClickItem
    TWinControl* Wnd = nullptr;    // actSysKey
    std::int32_t SoundOrKey = 0;   // sound flag, character, or help context
};

// The modal loop's remembered mouse position (screen). X == kWdPosNotSet marks it as not set:
// the loop then takes its next message's position and refreshes the selection from it.
inline constexpr int kWdPosNotSet = -2147483647 - 1;
TPoint& WdModalMousePos();

enum TWdViewTimer : std::uint8_t { tmOpenSubmenu, tmCloseSubmenu, tmScrollUp, tmScrollDown };
using TWdViewTimers = std::uint8_t; // bits of TWdViewTimer

class TWdView : public TComponent {
    LUMETRA_CLASS(TWdView, TComponent)
public:
    // ParentItem, when set, is listened to; its SubitemSource gives the viewers. The viewers
    // are built here, before a subclass exists: a subclass that answers GetLeadingItem,
    // GetTrailingItemsSource or QueryChevronItem calls RebuildAllViewers once constructed.
    TWdView(TComponent* owner, TWdView* parentView, TWdCustomItem* parentItem, TWinControl* window,
            bool isToolbar, bool customizing, bool usePriorityList);
    ~TWdView() override;

    // --- Overridable operations, in table order
    virtual void ResizeWindow(int width, int height);
    // Lays out in commit mode; size starts at the caller's value and comes back as the
    // laid-out size.
    virtual void Reposition(TPoint& size);
    virtual TWdCustomItem* QueryChevronItem();
    virtual void QueryMargins(TWdViewOrientation orientation, TRect& margins);
    virtual TWdCustomItem* GetTrailingItemsSource();
    virtual TWdCustomItem* GetLeadingItem();
    // Keyboard navigation of the modal loop; handled keys come back as 0.
    virtual void HandleKeyDown(std::uint16_t& key, TShiftState shift);
    // The font text is measured and drawn with.
    virtual const TFont& GetFont();
    virtual void MarkPositionsStale();

    // --- Layout
    // The one layout computation; trial mode (commit false) changes nothing but ScrollOffset,
    // the arrows and BaseSize.
    bool ComputePositions(bool commit, TWdViewOrientation orientation, int wrapOffset,
                          int chevronOffset, int chevronSize, TPoint& baseSize, TPoint& totalSize,
                          int& wrappedLines);
    void EnsurePositions();
    TPoint RefreshPositions();
    void ValidatePositionsIfNeeded();
    void BeginUpdate();
    void EndUpdate();

    // --- Viewers
    int ViewerCount() const { return static_cast<int>(viewers_.size()); }
    TWdItemViewer* Viewers(int index) const { return viewers_[static_cast<size_t>(index)].get(); }
    // Raises EWdItemError when the item has no viewer.
    TWdItemViewer* ViewerOfItem(TWdCustomItem* item) const;
    int ViewerIndex(const TWdItemViewer* viewer) const;
    TWdItemViewer* ViewerAtPoint(TPoint clientPoint);
    void InvalidateViewer(TWdItemViewer* viewer);
    void RaisePriority(TWdItemViewer* viewer);
    void EnablePriorityList(bool value);
    TWdItemViewer* TopPriorityVisibleViewer();
    // Adds the window controls of control items that were moved into the chevron.
    void GatherHiddenControls(std::vector<TControl*>& list);
    void UpdateItemActions();
    void RebuildAllViewers();
    bool IsAncestorOf(const TWdView* view) const;
    TWdView* RootView();
    TWdView* NearestToolbarView();
    // Priority order, highest first (empty: array order).
    const std::vector<TWdItemViewer*>& PriorityList() const { return priorityList_; }

    // --- Painting (wd2_item_paint.cpp)
    void DrawAll(TCanvas& canvas);
    void DrawItem(TWdItemViewer* viewer, TCanvas& canvas, bool offScreen);

    // --- Selection, navigation and popups (wd2_view_select.cpp)
    // Selects viewer (null: nothing); hot-tracking, submenu delays and menu mode follow.
    virtual void Select(TWdItemViewer* viewer, bool byMouse);
    // Updates the selection from a screen point (none: keep or drop it as the loop state says).
    void TrackSelection(std::optional<TPoint> screenPoint, bool allowNewSelection);
    // Opens the selection's popup unless it is open already; whether a popup is open after.
    bool OpenSelected(bool selectFirst);
    // Frees the open popup window, deepest first.
    virtual void CloseOpenPopup();
    // What opening a popup records: the window (freed by CloseOpenPopup), its view and the
    // viewer it belongs to.
    void SetOpenPopup(TObject* window, TWdView* view, TWdItemViewer* viewer);
    virtual void CancelPressing();
    // Closes the open popup; a toolbar view leaves menu mode first.
    virtual void DismissChildPopups();
    // Timers run only while the window is a popup window: platform timer 9000 + kind.
    void StartTimer(TWdViewTimer kind, int intervalMs);
    void StopTimer(TWdViewTimer kind);
    void StopAllTimers();
    // What a fired timer of the kind does; the modal loop calls it for timers 9000 to 9003.
    void TimerFired(TWdViewTimer kind);
    void SelectNext(bool forward);
    TWdItemViewer* FirstSelectableViewer();
    TWdItemViewer* NextSelectableViewer(TWdItemViewer* from, bool forward);
    // The next viewer whose accelerator (then, unless primaryOnly, whose first letter) is ch;
    // unique tells whether pressing ch again would land on the same one.
    TWdItemViewer* NextByAccelerator(TWdItemViewer* from, char16_t ch, bool& unique,
                                     bool primaryOnly);
    // Ends the modal loop: the root view's pending action becomes actCancel.
    virtual void FinishModal();
    // Opens the selection's popup, else executes it; with nothing enabled selected, FinishModal.
    virtual void RunSelected(bool raisePriority);
    virtual void ScrollIntoView();
    void ScrollOneItem(bool down);
    void ShowAccelMarks(bool show);
    // The other pending actions; they go to the root view, as clicks do.
    void RecordHelp(int helpContext);
    void RecordSysKey(TWinControl* wnd, char16_t ch);
    // Options: 1 mouse button down on the selection, 2 execute the selection at once, 4 started
    // by an accessibility client.
    virtual void RunModalLoop(int options);
    // Raises the accessibility focus event of the selection.
    virtual void NotifyFocusEvent();
    // The view's accessible object, created on the first request (the view keeps one
    // reference); null when accessibility is unavailable. It is what the window offers to the
    // desktop's accessibility.
    virtual TAccRef GetAccObject();

    TWdCustomItem* ParentItem() const { return parentItem_; }
    TWdCustomItem* SourceItem() const { return sourceItem_; }
    TWdView* ParentView() const { return parentView_; }
    TWinControl* Window() const { return window_; }
    bool IsPopup() const { return isPopup_; }
    bool IsToolbar() const { return isToolbar_; }
    bool Customizing() const { return customizing_; }
    bool UsePriorityList() const { return usePriorityList_; }
    bool PositionsValid() const { return positionsValid_; }
    int Updating() const { return updating_; }
    TWdViewOrientation Orientation() const { return orientation_; }
    void SetOrientation(TWdViewOrientation value) { orientation_ = value; }
    TWdItemViewer* Selected() const { return selected_; }
    TWdItemViewer* OpenViewer() const { return openViewer_; }
    TWdView* OpenPopupView() const { return openPopupView_; }
    int LeadingInternalViewers() const { return leadingInternalViewers_; }
    int TrailingInternalViewers() const { return trailingInternalViewers_; }

    // Fields the owner, the modal loop and the layout read and write.
    TWdViewTimers ActiveTimers = 0;
    TColor BackgroundColor = clDefault;
    TPoint BaseSize;
    bool Pressing = false;
    TWinControl* CaptureWnd = nullptr;
    int ChevronOffset = 0;
    int ChevronSize = 0;
    TWdView* ChevronSourceView = nullptr;
    TWdPendingAction PendingAction;
    int MaxHeight = 0;
    TRect MonitorRect;
    bool HoverOnSelected = false;
    bool NewViewersFirst = true;
    TObject* OpenPopupWindow = nullptr; // the popup window piece sets it
    int ScrollOffset = 0;
    bool SelectedByMouse = false;
    bool ShowDownArrow = false;
    bool ShowUpArrow = false;
    std::uint8_t State = 0;
    std::uint8_t Style = 0;
    int WrapOffset = 0;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // The item tree's changes: A on SourceItem, B on ParentItem.
    void SourceItemChanged(TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item, int index,
                           TWdItemChange change);
    void ParentItemChanged(TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item, int index,
                           TWdItemChange change);

    TWdItemViewer* selected_ = nullptr;
    TWdItemViewer* openViewer_ = nullptr;
    TWdView* openPopupView_ = nullptr;
    TWdViewOrientation orientation_ = vorHorizontal;
    bool positionsValid_ = false;

private:
    static void ListenerA(void* data, TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item,
                          int index, TWdItemChange change);
    static void ListenerB(void* data, TWdCustomItem* ancestor, bool relayed, TWdCustomItem* item,
                          int index, TWdItemChange change);
    void RefreshSourceItem();
    void RefreshImages();
    int AddViewersForItem(int index, TWdCustomItem* item, bool atFront, bool addToPriority,
                          int level);
    void RebuildViewer(int index);
    // Forgets the viewer as selection or open viewer before it goes.
    void ForgetViewer(TWdItemViewer* viewer);
    void RemoveViewerAt(int index);
    void ItemInserted(TWdCustomItem* ancestor, TWdCustomItem* item);
    void ItemDeleting(TWdCustomItem* item);
    void FreeAllViewers();
    // A viewer of the item's current viewer class (for layout's recreate and trial measuring).
    std::unique_ptr<TWdItemViewer> NewViewerFor(TWdCustomItem* item, int level);

    std::vector<std::unique_ptr<TWdItemViewer>> viewers_;
    std::vector<TWdItemViewer*> priorityList_;
    TWdView* parentView_;
    TWdCustomItem* parentItem_;
    TWdCustomItem* sourceItem_ = nullptr;
    TWinControl* window_;
    friend class TWdViewAccObject;
    TWdBaseAccObject* accObject_ = nullptr; // counted; the object clears it when it goes
    TFont font_;                   // what the base GetFont answers
    int leadingInternalViewers_ = 0;
    int trailingInternalViewers_ = 0;
    int updating_ = 0;
    bool isPopup_;
    bool isToolbar_;
    bool customizing_;
    bool usePriorityList_;
};
