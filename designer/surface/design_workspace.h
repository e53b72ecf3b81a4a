#pragma once
// The design surface: one page of a report at a zoom, drawn through the objects' own Draw, with
// the selection model over the two lists the designer hands it. It knows nothing of the
// designer window; whatever happens goes out through its six events.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "designer/surface/band_stacking.h"
#include "designer/surface/design_lists.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/custom_control.h"
#include "report/utils.h"

class TBitmap;
class TCanvas;
class TClassInfo;
class TImageList;
class TInplaceMemo;
class TpgwBand;
class TpgwComponent;
class TpgwDesignerWorkspace;
class TpgwDesignGestures;

struct TpgwInsertInfo {
    const TClassInfo* ObjectClass = nullptr; // none: no insertion tool
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double DefaultWidth = 0, DefaultHeight = 0;
    std::uint16_t Flags = 0; // lines: non-zero allows diagonals
};

// The cursor shown while a line is inserted ("pgwPENCIL").
inline constexpr TCursor crPencil = 11;

// The dashed outline of a view that belongs to a report page itself rather than to a band.
inline constexpr TColor kPageObjectColor = RGB(220, 0, 140);

using TpgwShowPositionEvent = std::function<void(const TpgwRect& bounds)>;

// The sheet of paper behind the surface, with its margin frame.
class TMarginsPanel : public TCustomControl {
    LUMETRA_CLASS(TMarginsPanel, TCustomControl)
public:
    TMarginsPanel(TComponent* owner, TpgwDesignerWorkspace* workspace);
    ~TMarginsPanel() override;
    TpgwDesignerWorkspace* Workspace() const { return workspace_; }
    // Draws the panel as Paint does, on any canvas.
    void PaintTo(TCanvas& canvas);
    // The mouse over the margins works on the surface, in the surface's coordinates; a move
    // while an insertion tool is armed hides its feedback instead.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    friend class TpgwDesignerWorkspace;
    TpgwDesignerWorkspace* workspace_;
};

class TpgwDesignerWorkspace : public TCustomControl {
    LUMETRA_CLASS(TpgwDesignerWorkspace, TCustomControl)
public:
    explicit TpgwDesignerWorkspace(TComponent* owner);
    ~TpgwDesignerWorkspace() override;

    // ---- what the designer hands over (never copied)
    TpgwComponent* Page() const { return page_; }
    // Another page: what the mouse hovered on the last one is forgotten.
    void SetPage(TpgwComponent* page);
    TpgwObjectList* PageObjects() const { return pageObjects_; }
    void SetPageObjects(TpgwObjectList* list) { pageObjects_ = list; }
    TpgwObjectList* Selection() const { return selection_; }
    void SetSelection(TpgwObjectList* list) { selection_ = list; }
    // The designer's 16-pixel button images (data-band mark 53, inherited mark 99); none: the
    // marks are left out.
    TImageList* ButtonImages() const { return buttonImages_; }
    void SetButtonImages(TImageList* images) { buttonImages_ = images; }
    TMarginsPanel* MarginsPanel() const { return marginsPanel_; }

    // ---- geometry
    double Scale() const { return scale_; }
    void SetScale(double value);
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    const TRect& Margins() const { return margins_; }
    void SetPageSize(int width, int height, const TRect& margins);
    void PlacePage(TPoint p);
    void SetParent(TWinControl* parent) override;
    // The printable area's background; the page panel takes it too.
    void SetColor(TColor value);

    // ---- grid and bands
    TpgwGridKind GridKind() const { return gridKind_; }
    void SetGridKind(TpgwGridKind value);
    double GridStepX = 3.77953;
    double GridStepY = 3.77953;
    bool GridAlign = true;
    bool GridLCD = false;
    bool FreeBands = false;
    int BandGap = 0;
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool value);
    bool ShowBandCaptions() const { return showBandCaptions_; }
    void SetShowBandCaptions(bool value);
    double BandCaptionHeight() const { return bandCaptionHeight_; }

    // ---- insertion tool
    TpgwInsertInfo InsertInfo;
    // 0 none, 1 an insertion tool, 2 a drag-and-drop insertion.
    std::uint8_t InsertionState() const { return insertionState_; }
    // A drag from another window (2) or none (0) without touching the insertion's class.
    void SetInsertionState(std::uint8_t value) { insertionState_ = value; }

    // ---- interaction state shared with the mouse handling
    bool MouseDownFlag() const { return mouseDown_; }
    void SetMouseDownFlag(bool value) { mouseDown_ = value; }
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    bool Locked() const { return locked_; }

    // ---- events
    TNotifyEvent OnObjectsChanged;
    TNotifyEvent OnEditRequest;
    TNotifyEvent OnInsertRequest;
    TpgwShowPositionEvent OnShowPosition;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnSurfaceMoved;

    // ---- operations
    // Locks the surface while the designer rebuilds the page: a gesture or an in-place edit
    // under way ends without touching the objects, which the rebuild frees.
    virtual void Suspend();
    void Resume();
    void RefreshView();
    int SelectionCount() const;
    // Left and Top, then the width in Right and the height in Bottom; one object gives its
    // bounds within its parent, several the page rectangle around them; all zero for none.
    TpgwRect SelectionBounds() const;
    TpgwComponent* BottomRightObject() const;
    void NotifySelection();
    // Reports a change made so far (OnObjectsChanged), unless the surface holds it back.
    void FlushChange();
    void GroupSelection();
    void UngroupSelection();
    // Band stacking is wired in separately; the surface only calls it.
    void StackBands(bool captureObjects);
    // On a report page, new objects put down at height y (page units) go into the band the user
    // put them on, also over its caption strip or in the empty room below it (band_landing.h);
    // reference is the one whose top decides how far they move; fit keeps them inside it.
    void LandNewObjects(const std::vector<TpgwComponent*>& placed, const TpgwComponent* reference,
                        double y, bool fit = false);

    // While true, changes gather instead of being reported: the gesture under way is one
    // change when it ends, however many keys and moves come between.
    virtual bool HoldsChange() const { return false; }
    virtual void SnapMovement(double& dx, double& dy, bool& skip);
    virtual void PaintObjects(TCanvas& canvas);
    virtual void DeleteSelection();
    virtual void EditSelection();
    virtual void ArmInsertTool(const TClassInfo* objectClass, double width, double height,
                               std::uint16_t flags);

    // Draws the surface as Paint does, through the off-screen bitmap, on any canvas.
    void PaintTo(TCanvas& canvas);

    // ---- mouse and keyboard (design_gestures.h)
    // A TpgwSurfaceMode.
    std::uint8_t Mode() const { return mode_; }
    void SetMode(std::uint8_t value) { mode_ = value; }
    TpgwDesignGestures& Gestures() const { return *gestures_; }
    // The in-place text editor; made on first use when create is set.
    TInplaceMemo* InplaceEditor(bool create = false);
    // Hands text typed in a visible in-place editor to its memo (before a command reads the
    // report).
    void FinishTextEdit();
    void HideInsertFeedback();
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void MouseLeave() override;
    // The designer's scroll box hands its keys on to these.
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void KeyUp(std::uint16_t& key, TShiftState shift) override;
    // A right press opens the popup menu itself (see MouseDown).
    TPopupMenu* ContextPopupMenu() override { return nullptr; }
    // A change of position raises OnSurfaceMoved, as the window's move notice does.
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void Paint() override;

private:
    friend class TMarginsPanel;
    void recalcCaptionHeight();
    void applyScale();
    void paintBackground(TBitmap& bitmap, int width, int height);
    void paintLineGrid(TBitmap& bitmap, int width, int height);
    void paintDotGrid(TBitmap& bitmap, int width, int height);
    void drawObject(TCanvas& canvas, TpgwComponent* object);
    void drawBandFrame(TCanvas& canvas, TpgwBand* band);
    void drawSelectionMarks(TCanvas& canvas, TpgwComponent* object, bool many,
                            TpgwComponent* bottomRight);

    TpgwComponent* page_ = nullptr;
    TpgwObjectList* pageObjects_ = nullptr;
    TpgwObjectList* selection_ = nullptr;
    TImageList* buttonImages_ = nullptr;
    TMarginsPanel* marginsPanel_ = nullptr;
    std::unique_ptr<TBitmap> buffer_;
    std::unique_ptr<TpgwDesignGestures> gestures_;
    TInplaceMemo* inplaceEditor_ = nullptr;
    double scale_ = 1;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    TRect margins_;
    TpgwGridKind gridKind_ = gtCm;
    bool showGrid_ = true;
    bool showBandCaptions_ = true;
    double bandCaptionHeight_ = 0;
    std::uint8_t insertionState_ = 0;
    std::uint8_t mode_ = 0;
    bool mouseDown_ = false;
    bool modified_ = false;
    bool locked_ = false;
};
