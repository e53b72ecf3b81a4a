#pragma once
// Point, rectangle and colour routines that the whole charting library shares. Rectangles here
// are Left, Top, Right, Bottom with both edges counting as inside.

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class TBitmap;

// Setters of chart settings notify only on a change: stores value, true when it differed.
template <class T> bool StoreChanged(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

TPoint MakePoint(int x, int y);
TRect MakeRect(int left, int top, int right, int bottom);
bool PointInRect(const TRect& rect, int x, int y);
bool PointInRectP(const TRect& rect, TPoint p);
// Whether the two rectangles share at least one pixel.
inline bool RectsIntersect(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
// A copy with Left <= Right and Top <= Bottom.
TRect NormalizeRect(const TRect& rect);
void RectExtent(const TRect& rect, int& width, int& height);
// The centre, each coordinate halved toward zero.
void RectMiddle(const TRect& rect, int& x, int& y);
void SetBitmapSize(TBitmap& bitmap, int width, int height);
// The extremes of points[0 .. lastIndex]; (0, 0, 0, 0) for a negative lastIndex.
TRect PointsBounds(const TPoint* points, int lastIndex);
// The extremes of the count points, right and bottom one further, so that filling the
// rectangle covers every point; (0, 0, 0, 0) when count is not positive.
TRect FillBoundsOfPoints(const TPoint* points, int count);
// True when p0, p1, p2 turn clockwise on screen (y growing downwards): the back of a face.
bool BackFacing(TPoint p0, TPoint p1, TPoint p2);
bool BackFacingTriangle(const TPoint* points);
void ExchangeInts(int& a, int& b);
void ExchangeFloats(double& a, double& b);

// The red, green and blue bytes of a colour (system colours resolved first).
void SplitRGB(TColor color, int& red, int& green, int& blue);
// Each channel less amount, not below 0.
TColor DarkerColor(TColor color, int amount);
// Each channel plus amount, not above 255.
TColor LighterColor(TColor color, int amount);
