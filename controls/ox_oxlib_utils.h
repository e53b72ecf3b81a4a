#pragma once
// Drawing and lookup helpers of the open project's controls: the parent's image behind a
// transparent control, transparent stretching, the two looks of a disabled bitmap, disabled
// image-list pictures, the checker brush, the hot-track font rule, the screen's work area,
// whether the application is active, and moving a component reference.

#include <memory>

#include "controls/ox_types.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TCanvas;
class TChangeLink;
class TComponent;
class TControl;
class TFont;
class TImageList;

// The opaque raster pixel (0xAARRGGBB) of color, a system colour resolved.
std::uint32_t ColorToPixel(TColor color);

// Paints what shows behind control into canvas (origin at the control's top-left corner): the
// parent's background, then each visible sibling before the control that overlaps it.
void CopyParentImage(TControl& control, TCanvas& canvas);

// Draws src of bitmap stretched into dest, leaving out the pixels of transparentColor: clNone
// draws every pixel, clDefault takes the bitmap's bottom-left pixel, and a monochrome bitmap
// uses white. An empty src or dest size stands for the bitmap's.
void StretchBltTransparent(TCanvas& canvas, const TRect& dest, const TBitmap& bitmap,
                           const TRect& src, TColor transparentColor);

// The classic disabled look: a bitmap of the same size filled with backColor, whose pixels of
// outlineColor (the figure) are stamped in highlightColor one pixel right and down (when
// drawHighlight), then in shadowColor in place.
TBitmap CreateDisabledBitmap(const TBitmap& source, TColor outlineColor, TColor backColor,
                             TColor highlightColor, TColor shadowColor, bool drawHighlight);
// The new look: every pixel that is neither backColor (the transparent colour) nor white is
// the figure, stamped in clBtnHighlight one pixel right and down, then in clBtnShadow.
TBitmap CreateDisabledBitmapNewStyle(const TBitmap& source, TColor backColor);
// Draws image index of the list embossed at (x, y): its opaque pixels stamped in
// highlightColor one pixel right and down (when drawHighlight), then in shadowColor.
void DrawDisabledImage(TCanvas& canvas, const TImageList& images, int index, int x, int y,
                       TColor highlightColor, TColor shadowColor, bool drawHighlight);

// An 8 x 8 bitmap of colour a with colour b where the row and the column have equal parity.
TBitmap CreateCheckerBitmap(TColor a, TColor b);
// The process's checker bitmap for the two colours, rebuilt only when either differs.
const TBitmap& CheckerBrushBitmap(TColor a, TColor b);

// With hoFollowFont, hotTrackFont takes from font each of charset, colour, height, name and
// style whose preserve option is absent.
void ApplyHotTrackFont(TFont& hotTrackFont, const TFont& font, TOxTrackFontOptions options);

// The library's own cursor numbers, given the screen's drag cursors by InstallOxCursors (at
// start-up): several items dragged, one item dragged, and two more for several.
inline constexpr TCursor crOxMultiDrag = 368;
inline constexpr TCursor crOxDrag = 369;
inline constexpr TCursor crOxMultiDrag2 = 370;
inline constexpr TCursor crOxMultiDrag3 = 371;
void InstallOxCursors();

// The work area of the screen a point lies on (the desktop less panels and task bars).
TRect MonitorWorkArea(TPoint point);
// One of the program's windows is the active one.
bool ApplicationActive();

// Points reference at newReference when it differs; with an owner, the owner's free
// notification moves from the old reference to the new one. True when it changed.
bool ReplaceComponentReference(TComponent* owner, TComponent* newReference, TComponent*& reference);
template <class T>
bool ReplaceComponentReference(TComponent* owner, T* newReference, T*& reference) {
    TComponent* r = reference;
    if (!ReplaceComponentReference(owner, newReference, r)) return false;
    reference = newReference;
    return true;
}
// The same for an image list, whose change link follows it.
bool ReplaceImageListReference(TComponent* owner, TImageList* newReference, TImageList*& reference,
                               TChangeLink* changeLink);
