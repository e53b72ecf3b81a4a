#pragma once
// The designer's dock panels: TpgwDockSite takes the designer form's tool windows and tiles
// them, TDockSplitter beside it resizes it by dragging (from anywhere, its grip included) and
// collapses or expands it by a click on its grip, and TpgwTBPanel is the spacer panel of
// toolbars.

#include "platform/ui/containers.h"
#include "platform/ui/custom_control.h"

class TCustomForm;
class TpgwDockSite;

// The grip's face colour (red 208, green 208, blue 192) and its dots' shadow.
inline constexpr TColor kDockGripColor = static_cast<TColor>(12636368);
inline constexpr TColor kDockGripShadow = static_cast<TColor>(8421504);

class TDockSplitter : public TCustomControl {
    LUMETRA_CLASS(TDockSplitter, TCustomControl)
public:
    // Belongs to the dock site that owns it.
    explicit TDockSplitter(TComponent* owner);
    TpgwDockSite* Site() const;
    bool Dragging() const { return dragging_; }
    // The grip rectangle (client coordinates), by the site's alignment.
    TRect GripRect() const;
    // Within 20 pixels of the middle along the splitter.
    bool OverGrip(int x, int y) const;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
    void Paint() override;

private:
    // A top or bottom site: the splitter lies across.
    bool Horizontal() const;
    // Collapses the panel to nothing, or gives it its remembered size back.
    void ToggleCollapsed();
    bool dragging_ = false;
    // Pressed on the grip and not moved yet: letting go toggles the panel.
    TPoint pressed_;
};

class TpgwDockSite : public TPanel {
    LUMETRA_CLASS(TpgwDockSite, TPanel)
public:
    explicit TpgwDockSite(TComponent* owner);
    ~TpgwDockSite() override;

    TDockSplitter* Splitter() const { return splitter_; }
    // The width or height to restore when expanding.
    int Size() const { return size_; }
    void SetSize(int value) { size_ = value; }
    // The size of the control dragged over the site.
    int DropSize() const { return dropSize_; }
    // The designer form whose tool windows the site takes (null: any).
    TCustomForm* Form() const { return form_; }
    void SetForm(TCustomForm* form);
    // With auto-size the site closes to nothing when its last visible client leaves.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    // Top or bottom site: sizes are heights; otherwise widths.
    bool Across() const { return Align() == alTop || Align() == alBottom; }
    int Extent() const { return Across() ? Height() : Width(); }
    void SetExtent(int value);

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void DockOver(TDragDockObject& source, int x, int y, TDragState state, bool& accept) override;
    void DockDrop(TDragDockObject& source, int x, int y) override;
    bool DoUnDock(TWinControl* newTarget, TControl* client) override;
    // A component of Form whose name is exactly name, else the first whose name contains it,
    // else the global component of that name; only a control counts.
    TControl* ReloadDockedControl(const std::string& name) override;

protected:
    void DoRemoveDockClient(TControl* client) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Whether the dragged control comes from Form.
    bool FromForm(const TControl* control) const;
    void PlaceSplitter();

    TDockSplitter* splitter_ = nullptr;
    int size_ = 100;
    int dropSize_ = 0;
    TCustomForm* form_ = nullptr;
    bool autoSize_ = true;
};

// The toolbar spacer: aligned left, 8 × 8, no bevels, button face.
class TpgwTBPanel : public TPanel {
    LUMETRA_CLASS(TpgwTBPanel, TPanel)
public:
    explicit TpgwTBPanel(TComponent* owner);
    // On a panel the spacer goes the panel's parent's way: top in a vertical toolbar area
    // (aligned left or right), otherwise left.
    void SetParent(TWinControl* parent) override;

protected:
    // At design time a dotted outline shows where the otherwise invisible spacer stands.
    void Paint(TCanvas& canvas) override;
};
