#pragma once
// The toolbar control: a dockable window whose content is an item tree laid out and painted by
// a toolbar view. Docked and too short, it hides what does not fit behind its chevron, or wraps
// its items; floating, it resizes in steps, one per number of wrapped lines. It can act as a
// menu bar and runs its items' shortcuts from anywhere in its form.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/ui/app_hooks.h"
#include "platform/ui/hints.h"
#include "toolbar/wd2_dockable.h"
#include "toolbar/wd2_item.h"
#include "toolbar/wd2_view.h"

class TWdCustomToolbar;

enum TWdChevronPriorityForNewItems : std::uint8_t { wdcpHighest, wdcpLowest };

using TWdShortCutEvent =
    std::function<void(TObject* sender, std::uint16_t key, TShiftState shift, bool& handled)>;

class TWdToolbarView : public TWdView {
    LUMETRA_CLASS(TWdToolbarView, TWdView)
public:
    // The owner is the toolbar; the view shows its root item.
    TWdToolbarView(TWdCustomToolbar* toolbar, TWdCustomItem* rootItem, bool usePriorityList);
    void ResizeWindow(int width, int height) override;
    void Reposition(TPoint& size) override;
    TWdCustomItem* QueryChevronItem() override;
    TWdCustomItem* GetTrailingItemsSource() override;
    TWdCustomItem* GetLeadingItem() override;
    const TFont& GetFont() override;
    void MarkPositionsStale() override;
    TWdCustomToolbar* Toolbar() const { return toolbar_; }

private:
    TWdCustomToolbar* toolbar_;
};

class TWdChevronItem : public TWdCustomItem {
    LUMETRA_CLASS(TWdChevronItem, TWdCustomItem)
public:
    explicit TWdChevronItem(TWdCustomToolbar* toolbar);
    TWdView* GetChevronSourceView() override;
    TWdItemViewerClass GetViewerClass(TWdView* view) override;

private:
    TWdCustomToolbar* toolbar_;
};

class TWdChevronItemViewer : public TWdItemViewer {
public:
    using TWdItemViewer::TWdItemViewer;
    void Paint(TCanvas& canvas, const TRect& r, bool isSelected, bool isPushed,
               bool embossed) override;
};

// The chevron's hint (short and long part); its caption is the short part.
inline constexpr const char* kWdChevronHint = "More Buttons|";

class TWdCustomToolbar : public TWdCustomDockableWindow, public IWdItemContainer {
    LUMETRA_CLASS(TWdCustomToolbar, TWdCustomDockableWindow)
public:
    explicit TWdCustomToolbar(TComponent* owner);
    ~TWdCustomToolbar() override;

    TWdRootItem* Items() const { return items_; }
    TWdCustomItem* GetItems() override { return items_; }
    TWdToolbarView* View() const { return view_; }
    TWdChevronItem* ChevronItem() const { return chevronItem_; }

    // --- Properties
    const std::string& ChevronHint() const { return chevronHint_; }
    void SetChevronHint(const std::string& value);
    bool ChevronMoveItems() const { return chevronMoveItems_; }
    void SetChevronMoveItems(bool value);
    TWdChevronPriorityForNewItems ChevronPriorityForNewItems() const { return chevronPriority_; }
    void SetChevronPriorityForNewItems(TWdChevronPriorityForNewItems value);
    int FloatingWidth() const { return floatingWidth_; }
    void SetFloatingWidth(int value);
    TImageList* Images() const { return items_->SubMenuImages(); }
    void SetImages(TImageList* value) { items_->SetSubMenuImages(value); }
    TWdCustomItem* LinkSubitems() const { return items_->LinkSubitems(); }
    void SetLinkSubitems(TWdCustomItem* value) { items_->SetLinkSubitems(value); }
    TWdItemOptions Options() const { return items_->Options(); }
    void SetOptions(TWdItemOptions value) { items_->SetOptions(value); }
    bool MenuBar() const { return menuBar_; }
    void SetMenuBar(bool value);
    bool ProcessShortCuts() const { return processShortCuts_; }
    void SetProcessShortCuts(bool value);
    TWdShrinkMode ShrinkMode() const { return shrinkMode_; }
    void SetShrinkMode(TWdShrinkMode value);
    bool SystemFont() const { return systemFont_; }
    void SetSystemFont(bool value);
    bool UpdateActions() const { return updateActions_; }
    void SetUpdateActions(bool value) { updateActions_ = value; }

    TWdShortCutEvent OnShortCut;

    // --- Layout state
    TPoint BaseSize;
    int LastWrappedLines = 1;
    int DisableAlignArrange = 0;
    bool IgnoreMouseLeave = false;
    // Items nothing in the library sets; the view shows them before and after the root's.
    TWdCustomItem* LeadingItem = nullptr;
    TWdCustomItem* TrailingItemsSource = nullptr;

    // --- Dockable window hooks
    void ComputeContentSize(bool update, TWdDockType dockType, TPoint& size, TWdDock* dock,
                            bool floating) override;
    void BaseSizeOf(TPoint& size) override;
    void MinRowSizeOf(TPoint& size) override;
    // The thickest of the other toolbars of its dock row, across the row (0 when not docked).
    void MinRowSizeOfOthers(TPoint& size) const;
    TWdShrinkMode ShrinkModeOf() override;
    void PointOnChildControl(TPoint clientPoint, bool& result) override;
    bool SysKeyMenu(char16_t ch) override;
    bool MenuEvents() const override { return menuBar_; }

    // The limits a layout for dock (null: not docked) / floating runs with.
    int WrapLimit(TWdDock* dock) const;
    int ChevronLimit(TWdDock* dock, TWdViewOrientation orientation) const;

    // --- Floating resize
    // For each achievable number of wrapped lines, the narrowest floating client size.
    std::vector<TPoint> FloatingSizes();
    // The resize steps of the floating form: side 0 left, 1 right, 2 top, 5 bottom.
    void SizingStarted(int side) override;
    void SizingTrack(TRect& rect, const TRect& startRect) override;
    void SizingAccept() override;
    void SizingEnded() override;
    bool Sizing() const { return sizeData_ != nullptr; }

    // --- Keyboard
    // Offers ch to the view's accelerators (0: select the first item); true when handled.
    bool AcceleratorSearch(char16_t ch);
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    bool DialogChar(char16_t ch) override;
    // What the form's key routing offers: OnShortCut, then the items' shortcuts.
    bool HandleShortCut(std::uint16_t key, TShiftState shift);

    // Updates the items from their actions (the application's idle time).
    void InitiateAction();

    void Loaded() override;
    // The items of Items, then the child controls the root owns.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
    void SetChildOrder(TComponent* child, int order);
    // "FloatRightX": FloatingWidth in a saved layout.
    void ReadPositionData(const TWdPositionReadIntProc& readInt) override;
    void WritePositionData(const TWdPositionWriteIntProc& writeInt) override;
    // The cursor the viewer under the point asks for.
    TCursor CursorAt(int hitCode, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void NonClientMouseMove(int hitCode, TShiftState shift, int x, int y) override;
    // The dock's background when it reaches the toolbars, else Color.
    void PaintBackground(TCanvas& canvas, const TRect& r) override;
    // A context menu drops the hot item, as the mouse leaving does.
    void DoContextPopup(TPoint mousePos, bool& handled) override;

protected:
    void Paint() override;
    void ControlsChanged() override;
    void ControlsAligned() override;
    void ColorChanged() override;
    void FontChanged() override;
    void ShowHintChanged() override;

private:
    struct SizeData;
    void ApplyOrientationAndOffsets();
    void UpdateMainWindowHook();
    void WrapChildControls();
    // The controls of items moved into the chevron leave Tab navigation.
    void UpdateTabOrder();
    void HintQuery(THintInfo& info);
    static bool AppKeyProc(const TAppKeyEvent& event, void* data);
    static void IdleProc(void* data);
    static void SystemChangeProc(const TAppHookEvent& event, void* data);

    TWdRootItem* items_ = nullptr;
    TWdToolbarView* view_ = nullptr;
    TWdChevronItem* chevronItem_ = nullptr;
    std::string chevronHint_ = kWdChevronHint;
    bool chevronMoveItems_ = true;
    TWdChevronPriorityForNewItems chevronPriority_ = wdcpHighest;
    int floatingWidth_ = 0;
    bool menuBar_ = false;
    bool processShortCuts_ = false;
    TWdShrinkMode shrinkMode_ = wdsmChevron;
    bool systemFont_ = true;
    bool updateActions_ = true;
    bool mainWindowHookInstalled_ = false;
    bool hintQueryInstalled_ = false;
    std::unique_ptr<SizeData> sizeData_;
    TFont menuFont_;
};

class TWdToolbar : public TWdCustomToolbar {
    LUMETRA_CLASS(TWdToolbar, TWdCustomToolbar)
public:
    explicit TWdToolbar(TComponent* owner) : TWdCustomToolbar(owner) {}
    static void RegisterProperties(TClassBuilder<TWdToolbar>& b);
};

// Registers the dock and toolbar classes for creation by class name.
void RegisterWdToolbarClasses();
