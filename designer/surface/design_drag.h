#pragma once
// The one drag the design surface takes from other windows: a ruler pulling out a guide, or the
// data tree dropping a field, variable or function as new memos. The source widget hands a
// TpgwDesignDrag as its drag object; the surface passes over, drop and leave to a
// TpgwSurfaceDrop, which tests drive directly.

#include <cstdint>
#include <string>
#include <vector>

#include "designer/surface/design_lists.h"
#include "platform/ui/drag_drop.h"

class TCanvas;
class TControl;
class TpgwComponent;
class TpgwCustomMemoView;
class TpgwDataSet;
class TpgwDesignerHost;
class TpgwDesignerWorkspace;

enum class TpgwDragSource : std::uint8_t { LeftRuler, TopRuler, DataTree };
// The data tree's tabs, in its order.
enum class TpgwDataTreeTab : std::uint8_t { Data, Variables, Functions };

class TpgwDesignDrag : public TDragObject {
public:
    // A ruler docked at the left gives vertical guides, any other horizontal ones.
    static TpgwDesignDrag FromRuler(const TControl& ruler);
    static TpgwDesignDrag FromRuler(bool leftRuler);
    // text: on the data tab <UserName."Field">, on the variables tab the name (a system
    // variable in angle brackets), on the functions tab a call skeleton.
    static TpgwDesignDrag FromDataTree(std::string text, TpgwDataTreeTab tab, bool insertField,
                                       bool insertCaption);

    TpgwDragSource Source = TpgwDragSource::DataTree;
    std::string Text;
    TpgwDataTreeTab Tab = TpgwDataTreeTab::Data;
    bool InsertField = true;   // "Insert field"
    bool InsertCaption = true; // "Insert caption"

    bool FromRulers() const { return Source != TpgwDragSource::DataTree; }
    // The tree's check boxes ask for memos, or the tab always makes one.
    bool MakesMemos() const { return Tab != TpgwDataTreeTab::Data || InsertField || InsertCaption; }
};

// What the surface shows while a drag is over it.
struct TpgwDragFeedback {
    enum Kind : std::uint8_t { None, VerticalGuide, HorizontalGuide, InsertFrame };
    Kind Shown = None;
    // The guide line's pixel column (vertical) or row (horizontal).
    int Position = 0;
};

// The name a dropped memo takes from the dragged text: letters, digits and underscores (no
// digit first); "Memo" when fewer than two thirds of the characters survive.
std::string DroppedMemoName(const std::string& text);

class TpgwSurfaceDrop {
public:
    TpgwSurfaceDrop(TpgwDesignerWorkspace& surface, TpgwDesignerHost& host)
        : surface_(surface), host_(host) {}

    // The designer shows guides (rulers give guides only then).
    bool ShowGuides = true;

    // Whether the surface takes the drag at all (the surface's DragOver answers with it).
    bool Accepts(const TpgwDesignDrag& drag) const;
    // The pointer moved over the surface at (x, y) pixels; false when refused (no feedback).
    bool Over(const TpgwDesignDrag& drag, int x, int y);
    // Dropped at (x, y); returns the memos made (none for a guide or a refusal).
    TpgwObjectList Drop(const TpgwDesignDrag& drag, int x, int y);
    // The drag left the surface or was cancelled: the feedback goes, a drag insertion ends.
    void Leave();

    const TpgwDragFeedback& Feedback() const { return feedback_; }
    // Draws the guide line over the surface's image (the repaint erases it).
    void DrawFeedback(TCanvas& canvas) const;

private:
    // The guide's place in pixels, moved down to a grid line with GridAlign.
    double GuidePixel(bool vertical, int x, int y) const;
    void ArmFieldInsertion(const TpgwDesignDrag& drag);
    TpgwCustomMemoView* NewMemo() const;
    void PlaceMemo(TpgwCustomMemoView& memo);

    TpgwDesignerWorkspace& surface_;
    TpgwDesignerHost& host_;
    TpgwDragFeedback feedback_;
};
