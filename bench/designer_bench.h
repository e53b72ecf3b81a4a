#pragma once
// What the designer window benches share: the modules a designer window needs, and a window shown
// past its start-up.

#include "bench/designer_report.h"
#include "designer/designer_form.h"
#include "designer/designer_resources.h"
#include "engine/engine_module.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"

inline void StartDesignerModules() {
    Application();
    RegisterEngineModule();
    RegisterDesignerModule();
    StartModules();
}

inline TpgwDesignerForm* ShowDesignerWindow(TpgwReport& report) {
    auto* form = new TpgwDesignerForm(nullptr, &report);
    report.SetDesigner(form);
    form->Show();
    Application()->ProcessMessages();
    form->SetShowStartup(false);
    form->FinishStartup();
    Application()->ProcessMessages();
    return form;
}
