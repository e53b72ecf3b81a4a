#pragma once
// A designer host that answers from plain fields and records what the surface asked of it.

#include <vector>

#include "designer/surface/design_workspace.h"
#include "designer/surface/designer_host.h"
#include "report/memo_view.h"

class TFakeDesignerHost : public TpgwDesignerHost {
public:
    bool Allowed(TpgwDesignerRestriction restriction) const override {
        return !(Restrictions & RestrictionBit(restriction));
    }
    bool DropFields() const override { return DropFieldsOn; }
    TpgwObjectSize DefaultObjectSize() const override { return Size; }
    void ApplySampleFormat(TpgwCustomMemoView& memo) override {
        memo.SetColor(SampleColor);
        formatted.push_back(&memo);
    }
    void ObjectInserted(TpgwComponent* object) override { inserted.push_back(object); }
    void RebuildPageTabs(int index) override { rebuilt.push_back(index); }
    void SetScale(double scale) override {
        scales.push_back(scale);
        if (Surface) Surface->SetScale(scale);
    }

    TpgwDesignerRestrictions Restrictions = 0;
    bool DropFieldsOn = true;
    // Centimetres: 2.5 by 0.5 cm.
    TpgwObjectSize Size{94.4882, 18.89765};
    TColor SampleColor = clYellow;
    // The surface a zoom goes to, when set.
    TpgwDesignerWorkspace* Surface = nullptr;

    std::vector<TpgwCustomMemoView*> formatted;
    std::vector<TpgwComponent*> inserted;
    std::vector<int> rebuilt;
    std::vector<double> scales;
};
