#pragma once
// The design surface the report designer creates: the base surface plus the mouse tools (hand,
// zoom, text, copy format), guides pulled from the rulers that moved objects snap to, live
// alignment lines, column lines, the field drop-down on data memos, pasted objects that float
// until placed, and drops from the rulers and the data tree. It reaches its designer only
// through TpgwDesignerHost.

#include <cstdint>
#include <memory>
#include <vector>

#include "designer/surface/design_drag.h"
#include "designer/surface/design_workspace.h"

class TListBox;
class TpgwCustomMemoView;
class TpgwDesignerHost;
class TpgwPopupForm;
class TpgwReportPage;

enum TpgwSurfaceTool : std::uint8_t { toolSelect, toolHand, toolZoom, toolText, toolFormat };

// One alignment line of the current drag step, in report units.
struct TpgwGuideItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
using TpgwVirtualGuides = std::vector<TpgwGuideItem>;

// The guides' colour, and how near a moved edge must come to a guide to land on it.
inline constexpr TColor kGuideColor = RGB(0, 204, 255);
inline constexpr double kGuideSnapDistance = 6;

class TDesignerWorkspace : public TpgwDesignerWorkspace {
    LUMETRA_CLASS(TDesignerWorkspace, TpgwDesignerWorkspace)
public:
    TDesignerWorkspace(TComponent* owner, TpgwDesignerHost& host);
    ~TDesignerWorkspace() override;

    TpgwDesignerHost& Host() const { return host_; }
    bool ShowGuides() const { return showGuides_; }
    void SetShowGuides(bool value);
    TpgwSurfaceTool ActiveTool() const { return activeTool_; }
    void SetActiveTool(TpgwSurfaceTool value) { activeTool_ = value; }

    // After a paste: the pasted (selected) objects follow the mouse until the next click.
    void FloatSelection();
    bool Floating() const { return floating_; }
    // Places floating pasted objects where they are now and hands text typed in the in-place
    // editor to its memo (a command that reads the report, such as preview or save, comes
    // first).
    void FinishFloat();
    // The page is rebuilt: pasted objects that still float are gone with it.
    void Suspend() override;

    // The guide under the mouse or being dragged, and whether it is a vertical one.
    int GuideIndex() const { return guideIndex_; }
    bool GuideVertical() const { return guideVertical_; }
    // The data memo the mouse is over (the field drop-down's button shows on it).
    TpgwCustomMemoView* FieldMemo() const { return fieldMemo_; }
    const TpgwVirtualGuides& VirtualGuides() const { return virtualGuides_; }
    const TpgwObjectList& Snapshot() const { return snapshot_; }
    TpgwSurfaceDrop& Drop() { return drop_; }

    // The open field drop-down and its list (null while closed).
    TpgwPopupForm* FieldPopup() const { return fieldPopup_; }
    TListBox* FieldList() const { return fieldList_; }
    // A click on the drop-down's entry: binds the memo to that field.
    void ChooseField(int index);

    void ArmInsertTool(const TClassInfo* objectClass, double width, double height,
                       std::uint16_t flags) override;
    void DeleteSelection() override;
    void PaintObjects(TCanvas& canvas) override;
    void SnapMovement(double& dx, double& dy, bool& skip) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;
    // A floating paste becomes a change only where it is put down (the key that pasted it is
    // released while it floats).
    bool HoldsChange() const override { return floating_ || holding_; }
    // Escape is taking back a floating paste: the change it reports leaves the report as it
    // was before the paste.
    bool TakingBack() const { return takingBack_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TpgwReportPage* reportPage() const;
    void takeSnapshot();
    void hoverGuidesAndMemos(double x, double y);
    void dragGuide(double x, double y);
    void releaseGuide();
    void zoomRelease(TMouseButton button);
    void textRelease();
    void formatRelease(int x, int y);
    bool onDropDownButton(double x, double y) const;
    void openFieldDropDown();
    void scrollParentTo(int h, int v);

    TpgwDesignerHost& host_;
    TpgwSurfaceDrop drop_;
    bool showGuides_ = false;
    TpgwSurfaceTool activeTool_ = toolSelect;
    int guideIndex_ = -1;
    bool guideVertical_ = false;
    TpgwPoint guideLast_;
    TPoint handLast_;
    TpgwCustomMemoView* fieldMemo_ = nullptr;
    TpgwPopupForm* fieldPopup_ = nullptr;
    TListBox* fieldList_ = nullptr;
    bool floating_ = false;
    bool holding_ = false;
    bool takingBack_ = false;
    TPoint floatAt_;
    TpgwVirtualGuides virtualGuides_;
    TpgwObjectList snapshot_;
};
