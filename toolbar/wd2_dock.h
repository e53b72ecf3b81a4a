#pragma once
// The dock: a control aligned to one edge of its parent that holds dockable windows in rows.
// Rows run along the edge; the dock grows across them. LayOutRows turns the windows' requested
// rows and positions into effective ones, wraps and shrinks rows, and sets every window's
// bounds and the dock's own thickness.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/ui/custom_control.h"

class TCanvas;
class TWdCustomDockableWindow;

enum TWdDockPosition : std::uint8_t { dpTop, dpBottom, dpLeft, dpRight };
using TWdDockableTo = std::uint8_t; // bits of TWdDockPosition
inline constexpr TWdDockableTo DockPositionBit(TWdDockPosition p) {
    return static_cast<TWdDockableTo>(1u << p);
}
inline constexpr TWdDockableTo kWdAllDockPositions = 0x0F;

enum TWdDockBoundLinesValues : std::uint8_t { blTop, blBottom, blLeft, blRight };
using TWdDockBoundLines = std::uint8_t; // bits of TWdDockBoundLinesValues
inline constexpr TWdDockBoundLines BoundLineBit(TWdDockBoundLinesValues v) {
    return static_cast<TWdDockBoundLines>(1u << v);
}

enum TWdShrinkMode : std::uint8_t { wdsmNone, wdsmWrap, wdsmChevron };

// Where a window sits, for its content size: not docked, floating, in a top or bottom dock, in
// a left or right dock.
enum TWdDockType : std::uint8_t { dtNotDocked, dtFloating, dtTopBottom, dtLeftRight };

// A background painted behind a dock and, optionally, its toolbars. Abstract: nothing in the
// program supplies one.
class TWdBasicBackground : public TComponent {
    LUMETRA_CLASS(TWdBasicBackground, TComponent)
public:
    using TChangeProc = void (*)(void* data);
    explicit TWdBasicBackground(TComponent* owner) : TComponent(owner) {}
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual void RegisterChanges(TChangeProc proc, void* data) = 0;
    virtual void SysColorChanged() = 0;
    virtual void UnregisterChanges(TChangeProc proc, void* data) = 0;
    virtual bool InUse() = 0;
};

using TWdInsertRemoveEvent =
    std::function<void(TObject* sender, bool inserting, TWdCustomDockableWindow* bar)>;
using TWdRequestDockEvent =
    std::function<void(TObject* sender, TWdCustomDockableWindow* bar, bool& accept)>;

class TWdDock : public TCustomControl {
    LUMETRA_CLASS(TWdDock, TCustomControl)
public:
    explicit TWdDock(TComponent* owner);
    ~TWdDock() override;
    static void RegisterProperties(TClassBuilder<TWdDock>& b);

    // --- Overridable operations
    virtual bool DockAllowsDrag();
    // Paints the background into rect of canvas (the page scroller paints through it too).
    virtual void PaintDockBackground(TCanvas& canvas, const TRect& rect);
    virtual bool DockBackgroundInUse();
    virtual void LayOutRows();

    // --- Properties
    bool AllowDrag() const { return allowDrag_; }
    void SetAllowDrag(bool value);
    TWdBasicBackground* Background() const { return background_; }
    void SetBackground(TWdBasicBackground* value);
    bool BackgroundOnToolbars() const { return backgroundOnToolbars_; }
    void SetBackgroundOnToolbars(bool value);
    TWdDockBoundLines BoundLines() const { return boundLines_; }
    void SetBoundLines(TWdDockBoundLines value);
    bool FixAlign() const { return fixAlign_; }
    void SetFixAlign(bool value);
    bool LimitToOneRow() const { return limitToOneRow_; }
    void SetLimitToOneRow(bool value);
    TWdDockPosition Position() const { return position_; }
    // Raises EInvalidOperation while the dock holds controls.
    void SetPosition(TWdDockPosition value);

    TWdInsertRemoveEvent OnInsertRemoveBar;
    TWdRequestDockEvent OnRequestDock;

    // --- Rows
    bool IsVertical() const { return position_ == dpLeft || position_ == dpRight; }
    void BeginArrange();
    void EndArrange();
    int ArrangeLock() const { return arrangeLock_; }
    // Adds the window to DockList (free-notified) or takes it out; then the visible list.
    void ChangeDockList(bool add, TWdCustomDockableWindow* window);
    // The window belongs in VisibleList unless leaving, when it is a visible child.
    void ToolbarVisibilityChanged(TWdCustomDockableWindow* window, bool leaving);
    bool HasVisibleToolbars() const;
    // The thickest visible child of the row (0 for a negative row); fullSize tells whether the
    // last such window is FullSize.
    int GetRowSize(int row, bool* fullSize = nullptr) const;
    // The thickest LastRowSize of the row's visible children other than window.
    int RowThicknessOfOthers(int row, const TWdCustomDockableWindow* window) const;
    int GetHighestRow(bool effective) const;
    int GetRowAtPos(int pos) const;
    // Sizes the dock keeping the edge it is aligned to.
    void SetDockSize(int width, int height);
    int NonClientWidth() const { return nonClientWidth_; }
    int NonClientHeight() const { return nonClientHeight_; }

    const std::vector<TWdCustomDockableWindow*>& DockList() const { return dockList_; }
    const std::vector<TWdCustomDockableWindow*>& VisibleList() const { return visibleList_; }

    // The drag loop's state, read by the layout.
    TWdCustomDockableWindow* DragToolbar = nullptr;
    bool DragSplitting = false;
    bool DragCanSplit = false;
    bool ApplyNewPositions = false;
    bool ArrangeNeeded = false;

    // A dock cannot sit inside a dockable window or another dock (EInvalidOperation).
    void SetParent(TWinControl* parent) override;
    void Loaded() override;
    // Alt keys of the form reach floating menu bars that belong to the dock.
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    bool DialogChar(char16_t ch) override;
    // The form's system-menu key (0: Alt or F10 alone) for the dock's floating menu bars.
    bool SysKeyMenu(char16_t ch);
    void PaintNonClient(TCanvas& canvas) override;

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void ControlsAligned() override;

private:
    static void BackgroundChanged(void* data);
    void RecalcNonClientSize();
    void RepaintWithToolbars();

    bool allowDrag_ = true;
    TWdBasicBackground* background_ = nullptr;
    bool backgroundOnToolbars_ = true;
    TWdDockBoundLines boundLines_ = 0;
    bool fixAlign_ = false;
    bool limitToOneRow_ = false;
    TWdDockPosition position_ = dpTop;
    int nonClientWidth_ = 0;
    int nonClientHeight_ = 0;
    int arrangeLock_ = 0;
    std::vector<TWdCustomDockableWindow*> dockList_;
    std::vector<TWdCustomDockableWindow*> visibleList_;
};

// The published types of dock positions and of a set of them.
const TTypeInfo& TypeInfoWdDockPosition();
const TTypeInfo& TypeInfoWdDockableTo();

// The dock type of a window in dock (null: not docked) or floating.
TWdDockType DockTypeOf(const TWdDock* dock, bool floating);

// Lays out toolbars of the form in any docks (the dock registers its classes on first use).
void RegisterWdDockClasses();
