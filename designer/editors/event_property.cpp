#include "designer/editors/event_property.h"

#include "designer/designer_component.h"
#include "designer/editors/code_host.h"
#include "designer/editors/code_templates.h"
#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "report/abstract_bases.h"
#include "report/report.h"
#include "report/resources.h"

namespace {

std::string ScriptLanguage(TpgwCustomDesigner* designer) {
    TpgwReport* report = designer ? designer->Report() : nullptr;
    return report ? report->ScriptLanguage() : std::string();
}

std::string EventTypeName(const TpgwPropertyEditor& editor) {
    const TPropInfo* info = editor.GetPropInfo();
    return info ? info->PropType().Name() : std::string();
}

} // namespace

int TpgwEventProperty::GetAttributes() {
    return eaValueList | eaMultiSelect;
}

std::string TpgwEventProperty::GetValue() {
    return GetStrValue();
}

void TpgwEventProperty::SetValue(const std::string& text) {
    SetStrValue(text);
}

void TpgwEventProperty::GetValues() {
    TpgwPropertyEditor::GetValues();
    TpgwCustomDesigner* designer = Designer();
    TStrings* code = designer ? designer->GetCodeLines() : nullptr;
    if (!code) return;
    ListCompatibleProcedures(*code, ScriptLanguage(designer), EventTypeName(*this), Values());
}

bool TpgwEventProperty::Edit() {
    if (!TpgwDesigner::Allowed(drDontEditReportScript)) return false;
    TpgwCustomDesigner* designer = Designer();
    TStrings* code = designer ? designer->GetCodeLines() : nullptr;
    if (!code) return false;
    auto* host = dynamic_cast<TpgwCodeHost*>(designer);
    const std::string language = ScriptLanguage(designer);

    const std::string current = GetStrValue();
    if (!current.empty()) {
        const int header = FindProcedureLine(*code, language, current);
        // A name the script does not hold (yet) still opens the code page, at its top.
        if (host) host->ShowCodeAt(1, header < 0 ? 1 : header + 3);
        return false;
    }

    auto* component = dynamic_cast<TComponent*>(GetInstance());
    const TPropInfo* info = GetPropInfo();
    if (!component || !info) return false;
    const std::string name = component->Name() + info->Name();
    SetStrValue(name);
    const int header = FindProcedureLine(*code, language, name);
    const int bodyLine =
        header >= 0 ? header + 3 : InsertProcedure(*code, language, EventTypeName(*this), name);
    if (bodyLine < 0) {
        SetStrValue("");
        throw Exception(GetResources().GetText("dsCantFindProc"));
    }
    if (host) host->ShowCodeAt(3, bodyLine);
    return true;
}
