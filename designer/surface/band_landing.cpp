#include "designer/surface/band_landing.h"

#include <algorithm>

#include "designer/surface/surface_p.h"
#include "report/band.h"
#include "report/view.h"

namespace {

// Stacking's tolerance at a band's edges.
constexpr double kEdge = 0.0001;

std::vector<TpgwBand*> HorizontalBands(const TpgwObjectList& pageObjects) {
    std::vector<TpgwBand*> bands;
    for (TpgwComponent* o : pageObjects)
        if (auto* band = dynamic_cast<TpgwBand*>(o); band && !band->Vertical())
            bands.push_back(band);
    return bands;
}

bool HoldsTop(const TpgwBand* band, double top) {
    return band->Top() - kEdge <= top && top < band->Top() + band->Height() + kEdge;
}

} // namespace

TpgwBand* LandingBand(const TpgwObjectList& pageObjects, double y,
                      const TBandLandingSettings& settings) {
    const std::vector<TpgwBand*> bands = HorizontalBands(pageObjects);
    TpgwBand* body = nullptr;
    for (TpgwBand* band : bands)
        if (HoldsTop(band, y)) body = band;
    if (body) return body;
    const double caption = settings.BandCaptionHeight;
    for (TpgwBand* band : bands)
        if (band->Top() - caption <= y && y < band->Top()) return band;
    if (settings.FreeBands) return nullptr;
    TpgwBand* above = nullptr;
    bool bandBelow = false;
    for (TpgwBand* band : bands) {
        const double bottom = band->Top() + band->Height();
        if (bottom <= y && (!above || bottom > above->Top() + above->Height())) above = band;
        if (band->Top() - caption > y) bandBelow = true;
    }
    return bandBelow ? above : nullptr;
}

void LandInBand(const TpgwObjectList& pageObjects, const TpgwComponent* page,
                const std::vector<TpgwComponent*>& placed, const TpgwComponent* reference, double y,
                const TBandLandingSettings& settings, bool fit) {
    if (!page) return;
    std::vector<TpgwComponent*> views;
    for (TpgwComponent* o : placed)
        if (o && o->Parent() == page && o->Is<TpgwView>()) views.push_back(o);
    if (views.empty()) return;
    TpgwBand* band = LandingBand(pageObjects, y, settings);
    if (!band) return;
    const TpgwComponent* ref = reference;
    if (std::find(views.begin(), views.end(), ref) == views.end()) {
        ref = views.front();
        for (const TpgwComponent* v : views)
            if (v->AbsTop() < ref->AbsTop()) ref = v;
    }
    // Down to the band's top, together, so that they keep their places to each other.
    const double down = band->Top() - ref->AbsTop();
    if (down > kEdge)
        for (TpgwComponent* v : views)
            v->SetTop(Round8(v->Top() + down));
    const double bottom = band->Top() + band->Height();
    const auto inBody = [&](const TpgwComponent* v) {
        const double top = v->AbsTop();
        return top < bottom - kEdge && LandingBand(pageObjects, top, settings) == band;
    };
    if (fit) {
        double over = 0, room = band->Height(), tallest = 0;
        for (const TpgwComponent* v : views) {
            if (!inBody(v)) continue;
            over = std::max(over, v->AbsTop() + v->Height() - bottom);
            room = std::min(room, v->AbsTop() - band->Top());
            tallest = std::max(tallest, v->Height());
        }
        // A band with room for one line of them only: the line is its top.
        const double up = band->Height() < 2 * tallest ? room : std::min(over, room);
        if (up > kEdge)
            for (TpgwComponent* v : views)
                v->SetTop(Round8(v->Top() - up));
    }
    // Starting at its bottom edge (a band of no height has no other place) or in the room
    // below it, or still hanging out of it when they were to fit: the band grows to hold them.
    double height = band->Height();
    for (const TpgwComponent* v : views) {
        const double top = v->AbsTop();
        if (LandingBand(pageObjects, top, settings) != band) continue;
        if (top < bottom - kEdge && !fit) continue;
        height = std::max(height, top + v->Height() - band->Top());
    }
    if (height > band->Height()) band->SetHeight(Round8(height));
}

void PlaceDraggedBand(const TpgwObjectList& pageObjects, TpgwBand* band, double captionHeight) {
    if (!band || band->Vertical()) return;
    // Its top alone would decide: a caption dropped on the room above a band puts the body
    // inside that band, and stacking would move it below.
    const double captionTop = band->Top() - captionHeight;
    TpgwBand* before = nullptr;
    for (TpgwBand* other : HorizontalBands(pageObjects))
        if (other != band && other->Top() > captionTop + kEdge &&
            (!before || other->Top() < before->Top()))
            before = other;
    // Sort keys count to two decimals.
    if (before && band->Top() >= before->Top() - 0.01) band->SetTop(Round8(before->Top() - 0.05));
}
