#pragma once
// Hit-testing geometry of series points, marks and axis titles: is a mouse position on a line,
// inside a polygon, a triangle or an ellipse.

#include "platform/graphics/geometry.h"

double PointToSegmentDistance(TPoint p, TPoint a, TPoint b);
// True when p is an end point or lies within tolerance + 1 pixels of the segment a-b.
bool PointInLine(TPoint p, TPoint a, TPoint b, int tolerance);
bool PointInLine(TPoint p, TPoint a, TPoint b);
bool PointInLine(TPoint p, int x0, int y0, int x1, int y1, int tolerance = 0);
// Even-odd rule over points[0 .. lastIndex]; false for a negative lastIndex.
bool PointInPolygon(TPoint p, const TPoint* points, int lastIndex);
// The triangle with its base from (x0, y1) to (x1, y1) and its apex at the middle of y0.
bool PointInTriangle(TPoint p, int x0, int x1, int y0, int y1);
// The triangle with its base from (x1, y0) to (x1, y1) and its apex at x0, half way down.
bool PointInHorizTriangle(TPoint p, int y0, int y1, int x0, int x1);
// The ellipse inscribed in rect; a rectangle without width or height holds no point.
bool PointInEllipse(TPoint p, const TRect& rect);
