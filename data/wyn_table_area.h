#pragma once
// The query builder's diagram as controls: the scrolling area with a panel per model table and
// the links drawn between their fields, the panels' field lists (ticks make grid lines, a field
// dragged onto another makes a link) and the table list beside the area. The model
// (TwynTableArea, TwynTable, TwynLink) is the state; the controls show it and write the user's
// changes into it.

#include <string>

#include "data/query_builder.h"
#include "data/query_builder_geometry.h"
#include "platform/ui/check_list_box.h"
#include "platform/ui/containers.h"
#include "platform/ui/std_controls.h"

class TImage;
class TPopupMenu;
class TMenuItem;
class TwynTablePanel;

// The message a panel's close button posts to the panel.
inline constexpr int WM_WYNCLOSETABLE = 45089;

// The first component, depth first in ownership order from root itself, whose class name
// equals className ignoring case; null when none does.
TComponent* wynFindComponentByClass(const std::string& className, TComponent* root);

// A panel's field list: item k shows field k of the panel's model table.
class TwynCheckListBox : public TCheckListBox {
    LUMETRA_CLASS(TwynCheckListBox, TCheckListBox)
public:
    explicit TwynCheckListBox(TComponent* owner);

    // The panel holding the list (its parent), or null.
    TwynTablePanel* Panel() const;

    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;

protected:
    // The tick goes to the model's tick handling, which adds or removes grid lines.
    void ClickCheck() override;
    void DoStartDrag(TDragObject*& dragObject) override;
    // Links to its fields follow the items.
    void Scrolled() override;

private:
    void CurrentItemChanged();
};

// The table list beside the diagram; its items are table names.
class TwynTableListBox : public TListBox {
    LUMETRA_CLASS(TwynTableListBox, TListBox)
public:
    explicit TwynTableListBox(TComponent* owner);

    // Adds the selected table at the core's diagram's next cascade position.
    void DblClick() override;

protected:
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
};

class TwynTableAreaControl;

// One table panel of the diagram, showing a model table.
class TwynTablePanel : public TPanel {
    LUMETRA_CLASS(TwynTablePanel, TPanel)
public:
    TwynTablePanel(TwynTableAreaControl& area, TwynTable& table);
    ~TwynTablePanel() override;

    TwynTable& Table() const { return table_; }
    TwynTableAreaControl& Area() const { return area_; }
    TLabel* CaptionLabel() const { return caption_; }
    TImage* TableImage() const { return image_; }
    TSpeedButton* CloseButton() const { return closeButton_; }
    TSpeedButton* MiniButton() const { return miniButton_; }
    TwynCheckListBox* FieldList() const { return fieldList_; }

    // Caption text and field items from the model table.
    void SetTable();
    void FillFields();
    // Where a field's link ends, in the area's content coordinates: on the left or right edge,
    // at the field's item (or the panel's top or bottom edge when it is scrolled out of view).
    TPoint FieldPoint(int fieldIndex, bool rightSide) const;
    // The strip of the frame the user resizes the panel by.
    static constexpr int kSizingFrame = 3;
    // The client area inside the sizing frame, as the field points count it.
    TRect AlignRect() const override;
    // Whether the minimise button took the panel down to its caption.
    bool Minimised() const { return minimised_; }

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Resize() override;
    // The caption's font follows the panel's, one point larger.
    void FontChanged() override;

private:
    friend class TwynTableAreaControl;
    void BoundsChangedByUser();
    void CaptionMouseDown(TMouseButton button, int x, int y);
    void CaptionMouseMove(int x, int y);
    void CaptionMouseUp();
    void CloseClick();
    void MessageArrived(int message);
    void MiniClick();

    TwynTableAreaControl& area_;
    TwynTable& table_;
    TSpeedButton* closeButton_ = nullptr;
    TSpeedButton* miniButton_ = nullptr;
    TwynCheckListBox* fieldList_ = nullptr;
    TImage* image_ = nullptr;
    TLabel* caption_ = nullptr;
    int savedHeight_ = 0;
    bool minimised_ = false;
    // A move by the caption or a resize by the frame under way.
    enum class Track { None, Move, Size } track_ = Track::None;
    TPoint trackStart_;
    TRect startBounds_;
    int sizeEdges_ = 0;
};

// The diagram: a scroll box holding a panel per model table, with the links drawn over its
// background.
class TwynTableAreaControl : public TScrollBox, public TwynTableArea {
    LUMETRA_CLASS(TwynTableAreaControl, TScrollBox)
public:
    explicit TwynTableAreaControl(TComponent* owner);
    ~TwynTableAreaControl() override;

    // The panel showing a model table, or null.
    TwynTablePanel* PanelOf(const TwynTable& table) const;
    // The link under the mouse cursor, or -1.
    int LinkAtCursor() const;
    // A link's end points in content coordinates, sides chosen by the panels' centres.
    TwynLinkEnds LinkEnds(const TwynLink& link) const;
    // The menu a clicked link offers; it acts on the link it was last opened for.
    TPopupMenu* LinkMenu() const { return linkMenu_; }
    TwynLink* MenuLink() const;

    // The first table list of the window holding the area, or null.
    TStrings* TableList() override;
    void TableChanged(TwynTable& table) override;
    void BringTableToFront(TwynTable& table) override;

    void Click() override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;

protected:
    int AreaWidth() const override { return ClientWidth(); }
    int AreaHeight() const override { return ClientHeight(); }
    void TableAdded(TwynTable& table) override;
    void TableRemoving(TwynTable& table) override;
    void LinksChanged() override { Invalidate(); }
    TColor DefaultColor() const override { return clBtnFace; }
    void PaintContent(TCanvas& canvas) override;

private:
    friend class TwynTablePanel;
    friend class TwynCheckListBox;
    // A panel the user moved or resized: the model follows it.
    void PanelBoundsChanged(TwynTablePanel& panel);
    // The user chose another item in a panel's field list.
    void PanelItemChanged(TwynTablePanel& panel);
    void LinkOptionsClick();
    void LinkDeleteClick();

    TPopupMenu* linkMenu_ = nullptr;
    TwynLink* menuLink_ = nullptr;
    // Set while model values go into a panel, so that the panel's reactions do not write back.
    bool syncing_ = false;
};
