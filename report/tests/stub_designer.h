#pragma once
// A designer window that does nothing of its own: the stand-in tool windows, the inspector and
// the benches are run against. Derived doubles add what they record.

#include <string>

#include "report/abstract_bases.h"

class TStubDesigner : public TpgwCustomDesigner {
public:
    explicit TStubDesigner(TpgwReport* report, bool previewPageMode = false,
                           TComponent* owner = nullptr)
        : TpgwCustomDesigner(owner, report, previewPageMode) {}
    TStrings* GetCodeLines() override { return nullptr; }
    std::string EditExpressionDialog(const std::string& e) override { return e; }
    void ResetSelection() override {}
    void RebuildPageTabs() override {}
    void RebuildFromReport() override {}
    void RefreshDataTree() override {}
    void RepaintPage() override {}
};
