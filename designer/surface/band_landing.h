#pragma once
// Where new objects land on a report page. Stacking gives a view to the band that holds its top
// edge; a view put down over a band's caption strip, or in the empty room below a band (a band
// of no height shows nothing else), would end up on the page itself, printed once at its page
// position instead of with the band. New objects (drawn, pasted, dropped) are therefore moved
// into the band the user put them on before stacking runs. Objects merely moved keep stacking's
// rule, and so do templates as they were saved.

#include <vector>

#include "designer/surface/design_lists.h"

class TpgwBand;
class TpgwComponent;

struct TBandLandingSettings {
    // 0 while captions are hidden.
    double BandCaptionHeight = 18.89765;
    // Free bands: the room between bands is the user's own layout and belongs to none.
    bool FreeBands = false;
};

// The horizontal band that a point at height y (page units) puts new objects in: the band whose
// body holds y (the last one in list order, as stacking decides), else the band whose caption
// strip holds y, else (bands stacked) the band right above the empty room that holds y when
// another band follows below. None above the first band's caption or below the last band.
TpgwBand* LandingBand(const TpgwObjectList& pageObjects, double y,
                      const TBandLandingSettings& settings);

// Moves the views of placed that are children of page into the band that y lands in (nothing
// for none): all of them down by as much as reference starts above the band's top, and the band
// grows to hold those that start at its bottom edge or in the room below it. With fit (objects
// whose place the pointer only roughly gave, as fields dropped from the data tree), those that
// start in the band and hang out below it move up, together, as far as its top allows, and the
// band grows to hold what still does not fit; in a band with room for one line of them they go
// to its top. A row prints as one line, not staggered.
void LandInBand(const TpgwObjectList& pageObjects, const TpgwComponent* page,
                const std::vector<TpgwComponent*>& placed, const TpgwComponent* reference, double y,
                const TBandLandingSettings& settings, bool fit = false);

// A horizontal band the user dragged lands before the first other horizontal band whose top lies
// below the dragged band's caption top, the strip the user took it by: its Top is set just above
// that band's, so that stacking puts it there. Dropped below every band, it stays.
void PlaceDraggedBand(const TpgwObjectList& pageObjects, TpgwBand* band, double captionHeight);
