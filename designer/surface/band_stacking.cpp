#include "designer/surface/band_stacking.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "designer/surface/surface_p.h"
#include "platform/core/numbers.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "report/band.h"
#include "report/dialog_control.h"
#include "report/page.h"
#include "report/view.h"

namespace {

enum class TBandGroup { Top, Middle, Bottom };

bool IsHorizontalBand(TpgwComponent* object) {
    auto* band = dynamic_cast<TpgwBand*>(object);
    return band && !band->Vertical();
}

// Keys count as equal when their two-decimal texts are; compare them on those values.
double TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%9.2f", value);
    return std::strtod(text, nullptr);
}

double SortKey(const TpgwBand* band, bool titleBeforeHeader) {
    if (band->Is<TpgwPageHeader>()) return titleBeforeHeader ? 0.01 : 0;
    if (band->Is<TpgwReportTitle>()) return titleBeforeHeader ? 0 : 0.01;
    if (band->Is<TpgwColumnHeader>()) return 0.02;
    if (band->Is<TpgwColumnFooter>()) return 99999;
    if (band->Is<TpgwReportSummary>()) return 100000;
    if (band->Is<TpgwPageFooter>()) return 100001;
    return TwoDecimals(std::fabs(band->Top()));
}

TBandGroup GroupOf(const TpgwBand* band) {
    if (band->Is<TpgwPageHeader>() || band->Is<TpgwReportTitle>() || band->Is<TpgwColumnHeader>())
        return TBandGroup::Top;
    if (band->Is<TpgwPageFooter>() || band->Is<TpgwReportSummary>() || band->Is<TpgwColumnFooter>())
        return TBandGroup::Bottom;
    return TBandGroup::Middle;
}

// Moving an object the user locked in place must still keep it where it is on the page.
void SetTopUnrestricted(TpgwComponent* object, double top) {
    TpgwRestrictions saved = object->Restrictions();
    object->SetRestrictions(0);
    object->SetTop(top);
    object->SetRestrictions(saved);
}

void SetLeftUnrestricted(TpgwComponent* object, double left) {
    TpgwRestrictions saved = object->Restrictions();
    object->SetRestrictions(0);
    object->SetLeft(left);
    object->SetRestrictions(saved);
}

TpgwComponent* FindPage(const TpgwObjectList& pageObjects, const TBandStackingSettings& settings) {
    if (settings.Page) return settings.Page;
    for (TpgwComponent* object : pageObjects)
        if (object && object->Is<TpgwPage>()) return object;
    return nullptr;
}

std::vector<TpgwBand*> SortedBands(const TpgwObjectList& pageObjects, bool titleBeforeHeader) {
    std::vector<TpgwBand*> sorted;
    std::vector<double> keys;
    for (TpgwComponent* object : pageObjects) {
        if (!IsHorizontalBand(object)) continue;
        auto* band = static_cast<TpgwBand*>(object);
        double key = SortKey(band, titleBeforeHeader);
        // Before the equal keys: among equals the later band comes first.
        size_t at = 0;
        while (at < keys.size() && keys[at] < key)
            ++at;
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), band);
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    }
    return sorted;
}

std::ptrdiff_t IndexOf(const std::vector<TpgwBand*>& list, const TpgwBand* band) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == band) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Puts every Child chain directly below its band, in chain order. A chain that loops back
// (the inspector lets a user make one) is cut where the child is already part of the chain.
void HangChildrenBelowParents(std::vector<TpgwBand*>& list) {
    std::unordered_set<const TpgwBand*> chain;
    // Without loops the walk ends by itself; the bound only keeps a surprise from hanging.
    size_t budget = (list.size() + 1) * (list.size() + 1);
    for (std::ptrdiff_t j = 0; j < static_cast<std::ptrdiff_t>(list.size()) && budget > 0;
         ++j, --budget) {
        if (j == 0 || list[j - 1]->Child() != list[j]) chain.clear();
        chain.insert(list[j]);
        TpgwBand* child = list[j]->Child();
        if (!child || chain.count(child)) continue;
        std::ptrdiff_t c = IndexOf(list, child);
        if (c < 0) continue;
        list.erase(list.begin() + c);
        if (c < j) --j;
        list.insert(list.begin() + j + 1, child);
    }
}

void Stack(const std::vector<TpgwBand*>& list, const TBandStackingSettings& settings) {
    std::unordered_map<const TpgwBand*, TBandGroup> group;
    for (TpgwBand* band : list)
        group[band] = GroupOf(band);
    for (TpgwBand* band : list)
        if (TpgwBand* child = band->Child(); child && group.count(child))
            group[child] = group[band];

    if (settings.FreeBands || list.empty()) return;
    const double gap = BandGroupGap(settings.GridKind);
    const double caption = settings.BandCaptionHeight;
    list.front()->SetTop(Round8(caption));
    for (size_t i = 1; i < list.size(); ++i) {
        TpgwBand* p = list[i - 1];
        TpgwBand* b = list[i];
        const TBandGroup pg = group[p];
        const TBandGroup bg = group[b];
        double extra = 0;
        if ((pg == TBandGroup::Top && bg != TBandGroup::Top) ||
            (bg == TBandGroup::Bottom && pg != TBandGroup::Bottom))
            extra = gap;
        double top = p->Top() + p->Height() + caption + settings.BandGap;
        // A zero step has no grid lines to snap to.
        if (settings.GridStepY > 0)
            top = RoundHalfEven(top / settings.GridStepY) * settings.GridStepY;
        b->SetTop(Round8(top + extra));
    }
}

void GiveViewsToBands(const TpgwObjectList& pageObjects, bool captureObjects) {
    for (TpgwComponent* object : pageObjects) {
        if (!IsHorizontalBand(object)) continue;
        TpgwComponent* band = object;
        if (TpgwComponent* page = band->Parent()) {
            const std::vector<TpgwComponent*> children = band->Objects();
            for (TpgwComponent* child : children) {
                SetTopUnrestricted(child, child->AbsTop());
                child->SetParent(page);
            }
        }
        if (!captureObjects) continue;
        const double from = band->Top() - 0.0001;
        const double to = band->Top() + band->Height() + 0.0001;
        for (TpgwComponent* view : pageObjects) {
            if (!view || !view->Is<TpgwView>()) continue;
            const double absTop = view->AbsTop();
            if (absTop < from || absTop >= to) continue;
            SetTopUnrestricted(view, absTop - band->Top());
            view->SetParent(band);
        }
    }
}

bool IsWithin(const TpgwComponent* object, const TpgwComponent* ancestor) {
    for (const TpgwComponent* p = object; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

void NestDialogControls(const TpgwObjectList& pageObjects, TpgwComponent* page, TControl* surface) {
    for (size_t i = 0; i < pageObjects.size(); ++i) {
        auto* control = dynamic_cast<TpgwDialogControl*>(pageObjects[i]);
        if (!control) continue;
        const double left = control->AbsLeft();
        const double top = control->AbsTop();
        TpgwDialogControl* container = nullptr;
        for (size_t k = i; k-- > 0;) {
            auto* candidate = dynamic_cast<TpgwDialogControl*>(pageObjects[k]);
            if (!candidate || candidate == control) continue;
            if (!ControlAcceptsChildControls(candidate->Control())) continue;
            // A container inside the control itself cannot hold it.
            if (IsWithin(candidate, control)) continue;
            const double cl = candidate->AbsLeft();
            const double ct = candidate->AbsTop();
            if (left >= cl && left < cl + candidate->Width() && top >= ct &&
                top < ct + candidate->Height()) {
                container = candidate;
                break;
            }
        }
        if (container) {
            const double containerLeft = container->AbsLeft();
            const double containerTop = container->AbsTop();
            SetTopUnrestricted(control, top - containerTop);
            SetLeftUnrestricted(control, left - containerLeft);
            control->SetParent(container);
        } else {
            TpgwComponent* home = page ? page : control->Page();
            if (!home || control->Parent() == home) continue;
            SetTopUnrestricted(control, top);
            SetLeftUnrestricted(control, left);
            control->SetParent(home);
            // The control's window just joined the dialog's; the surface must stay above it.
            if (surface) surface->BringToFront();
        }
    }
}

} // namespace

double BandGroupGap(TpgwGridKind kind) {
    switch (kind) {
    case gtPixels:
        return 40;
    case gtCm:
        return 37.7953;
    case gtInch:
        return 38.4;
    case gtChar:
        return 17;
    case gtDialog:
    case gtNone:
        break;
    }
    return 0;
}

bool ControlAcceptsChildControls(const TControl* control) {
    if (!control) return false;
    // A radio group lays out buttons of its own; nothing else goes in.
    if (control->Is<TRadioGroup>()) return false;
    return control->Is<TPanel>() || control->Is<TGroupBox>() || control->Is<TScrollBox>() ||
           control->Is<TTabSheet>();
}

void StackBandsOn(TpgwObjectList& pageObjects, const TBandStackingSettings& settings,
                  bool captureObjects) {
    TpgwComponent* page = FindPage(pageObjects, settings);
    const auto* reportPage = dynamic_cast<const TpgwReportPage*>(page);
    const bool titleBeforeHeader = reportPage && reportPage->TitleBeforeHeader();

    std::vector<TpgwBand*> list = SortedBands(pageObjects, titleBeforeHeader);
    HangChildrenBelowParents(list);
    Stack(list, settings);
    GiveViewsToBands(pageObjects, captureObjects);
    NestDialogControls(pageObjects, page, settings.Surface);

    TpgwObjectList rebuilt;
    rebuilt.reserve(pageObjects.size());
    for (TpgwComponent* object : pageObjects)
        if (dynamic_cast<TpgwBand*>(object)) rebuilt.push_back(object);
    for (TpgwComponent* object : pageObjects)
        if (!dynamic_cast<TpgwBand*>(object)) rebuilt.push_back(object);
    pageObjects.swap(rebuilt);
}
