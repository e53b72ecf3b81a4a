#pragma once
// What the report-aware design surface needs of its designer, and no more: the designer window
// implements it, tests hand in a fake (tests/fake_designer_host.h). The surface never reaches
// the window itself, so it builds and tests without one.

#include "designer/designer_component.h"

class TpgwComponent;
class TpgwCustomMemoView;

struct TpgwObjectSize {
    double Width = 0;
    double Height = 0;
};

class TpgwDesignerHost {
public:
    virtual ~TpgwDesignerHost() = default;
    // The designer component's restrictions (TpgwDesignerRestriction): false when the host
    // switched that command off.
    virtual bool Allowed(TpgwDesignerRestriction restriction) const = 0;
    // The "DropFields" setting: data memos offer the field drop-down.
    virtual bool DropFields() const = 0;
    // The size of a fresh object in the designer's units (a class that starts with no size).
    virtual TpgwObjectSize DefaultObjectSize() const = 0;
    // The sample format given to every new text object.
    virtual void ApplySampleFormat(TpgwCustomMemoView& memo) = 0;
    // The designer component's OnInsertObject, when the host set it.
    virtual void ObjectInserted(TpgwComponent* object) = 0;
    // Rebuilds the page tabs and shows a page (-1 the code page, -2 the first page that is not
    // the data page).
    virtual void RebuildPageTabs(int index) = 0;
    // The designer's zoom: it clamps the value and hands it to the surface.
    virtual void SetScale(double scale) = 0;
};
