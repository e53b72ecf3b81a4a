#pragma once
// Band stacking of the design surface: after every change on a page the horizontal bands are put
// into printing order and stacked from the top, each with room for its caption strip; views are
// then given to the band whose vertical range holds their top edge, and dialog controls to the
// container control that holds their top-left corner.

#include <cstdint>

#include "designer/surface/design_lists.h"

class TControl;
class TpgwComponent;

// The surface's grid types (stored as a byte).
enum TpgwGridKind : std::uint8_t { gtPixels, gtCm, gtInch, gtDialog, gtChar, gtNone };

// What stacking reads of the design surface.
struct TBandStackingSettings {
    // The page being designed: its TitleBeforeHeader flag orders title and page header, and
    // dialog controls taken out of a container return to it. None: the page found in the list.
    TpgwComponent* Page = nullptr;
    TpgwGridKind GridKind = gtCm;
    double GridStepY = 3.77953;
    // 0 while captions are hidden.
    double BandCaptionHeight = 18.89765;
    int BandGap = 0;
    // Bands keep their Top; views are still given to bands.
    bool FreeBands = false;
    // The design surface: when a dialog control returns to the page, the surface goes in front
    // of its parent's children again so that it stays above the dialog's real controls.
    TControl* Surface = nullptr;
};

// The extra room between the page-top group, the body and the page-bottom group.
double BandGroupGap(TpgwGridKind kind);

// Whether a dialog control's window takes other controls inside it (panels, group boxes, scroll
// boxes, tab sheets).
bool ControlAcceptsChildControls(const TControl* control);

// Orders and stacks the horizontal bands of pageObjects, then re-parents: every object of a
// horizontal band goes back onto the page at its absolute position and, with captureObjects,
// every view is given to the band that holds its top edge (the last such band in list order);
// without it the bands stay empty (a band dragged without its contents). Dialog controls are
// nested into the nearest earlier container control that holds their top-left corner. Finally
// pageObjects holds the bands, then everything else, each in its previous order. Vertical bands
// keep their place and contents. A Child chain that loops is stacked once.
void StackBandsOn(TpgwObjectList& pageObjects, const TBandStackingSettings& settings,
                  bool captureObjects);
