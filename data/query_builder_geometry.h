#pragma once
// The geometry of the query builder's views, apart from the controls so that it is exact and
// testable: where a link ends on a panel, which link a point hits, and how the grid's columns
// share its width.

#include <vector>

#include "platform/graphics/geometry.h"

// A link's end points: the source point and the destination point, in the area's coordinates.
struct TwynLinkEnds {
    TPoint Source;
    TPoint Dest;
};

// Whether the source end sits on the source panel's right side (and the destination end on its
// panel's left side): when the source panel's centre lies left of the destination's.
bool wynSourceOnRight(int sourceLeft, int sourceWidth, int destLeft, int destWidth);

// The height in a panel's client coordinates where a field's link ends. itemRect is the field's
// item in the field list's client coordinates; listFrame the list's height minus its client
// height; captionHeight the caption label's height. Items scrolled out of view end at the
// panel's edge (0 above, clientHeight below).
int wynFieldPointY(const TRect& itemRect, int listFrame, int captionHeight, int clientHeight);

// The first link within 6 pixels of the point, counting the straight segment between its ends
// and 6 pixels beyond them; -1 when none is.
int wynLinkAtPoint(const std::vector<TwynLinkEnds>& links, TPoint point);

// The columns' widths scaled to fill the grid's width less 4, rounded half to even, the last
// column taking what rounding left over.
std::vector<int> wynFitColumns(const std::vector<int>& widths, int gridWidth);
