#pragma once
// TDockTree: the dock manager of a dock site. It tiles the site's docked clients in a tree of
// zones: a leaf holds one control, an inner zone lays its children side by side (doHorizontal)
// or one above the other (doVertical), each child taking its stored size along that axis and
// the last one the rest. The layout saves to and loads from a stream of our own format:
//
//   "LDOK", version (u16, little endian), site width and height (i32), then the root zone.
//   A zone: kind (u8: 0 leaf, 1 inner), orientation (u8), size (i32); a leaf then its
//   control's name (u16 length, bytes), an inner zone its child count (u16) and children.
//
// A load checks the whole stream and finds every named control before it changes anything:
// bad data raises EDockLayoutError and leaves the layout as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/exception.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TCanvas;
class TControl;
class TStream;
class TWinControl;

LUMETRA_EXCEPTION(EDockLayoutError, Exception);

enum TDockOrientation : std::uint8_t { doNoOrient, doHorizontal, doVertical };

struct TDockZone {
    TDockZone* Parent = nullptr;
    TDockOrientation Orientation = doNoOrient;
    // Extent along the parent's orientation.
    int Size = 0;
    TControl* Control = nullptr;
    std::vector<std::unique_ptr<TDockZone>> Children;
    // Where the last layout put the zone (site client coordinates).
    TRect Bounds;
};

class TDockTree {
public:
    inline static constexpr char kMagic[4] = {'L', 'D', 'O', 'K'};
    inline static constexpr std::uint16_t kVersion = 1;

    explicit TDockTree(TWinControl& site);
    virtual ~TDockTree();
    TDockTree(const TDockTree&) = delete;
    TDockTree& operator=(const TDockTree&) = delete;

    TWinControl& Site() const { return site_; }
    const TDockZone& Root() const { return *root_; }
    // The leaf of control, or null.
    const TDockZone* FindZone(const TControl* control) const;

    // Adds control beside dropControl (or at the end of the root) on the side align names:
    // alLeft and alRight side by side, alTop and alBottom one above the other.
    virtual void InsertControl(TControl* control, TAlign align, TControl* dropControl);
    virtual void RemoveControl(TControl* control);
    // Lays the clients out in rect (site client coordinates).
    virtual void ResetBounds(const TRect& rect);
    // The rectangle a dragged client would take (screen coordinates) at dropAlign beside
    // dropControl; the base: the whole site, or the drop control's half.
    virtual void PositionDockRect(TControl* client, TControl* dropControl, TAlign dropAlign,
                                  TRect& dockRect);
    // Shrinks a client's zone rectangle to what the control itself takes (grabbers).
    virtual void AdjustDockRect(TControl* /*control*/, TRect& /*rect*/) {}
    // Draws what the manager adds around the clients (grabbers); the site calls it.
    virtual void PaintSite(TCanvas& /*canvas*/) {}

    void SaveToStream(TStream& stream) const;
    // Raises EDockLayoutError (the layout unchanged) for a bad stream or a name that finds no
    // control (through the site's ReloadDockedControl).
    void LoadFromStream(TStream& stream);
    // The largest size a saved layout may hold: the extent of all screens together.
    static int MaxExtent();

private:
    void LayoutZone(TDockZone& zone, const TRect& rect);
    TDockZone* findZone(TDockZone& zone, const TControl* control) const;

    TWinControl& site_;
    std::unique_ptr<TDockZone> root_;
    // A load docks the controls it names; their zones come from the stream.
    bool loading_ = false;
};
