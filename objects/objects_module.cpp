#include "objects/objects_module.h"

#include "objects/cross_view.h"
#include "objects/gradient_view.h"
#include "objects/ole_view.h"
#include "objects/rich_view.h"
#include "objects/rich_view_binding.h"
#include "objects/unicode_controls.h"
#include "report/module_startup.h"

void RegisterObjectsModule() {
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwCross", RegisterCrossViewClasses,
                   UnregisterCrossViewClasses);
    RegisterModule(TpgwModuleStage::ScriptBindings, "pgwCrossRTTI", RegisterCrossViewBinding,
                   UnregisterCrossViewBinding);
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwRich", RegisterRichViewClasses);
    RegisterModule(TpgwModuleStage::ScriptBindings, "pgwRichRTTI", RegisterRichViewBinding);
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwOLE", RegisterOLEViewClasses,
                   UnregisterOLEViewClasses);
    RegisterModule(TpgwModuleStage::ScriptBindings, "pgwOLERTTI", RegisterOLEViewBinding,
                   UnregisterOLEViewBinding);
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwGradient", RegisterGradientViewClasses,
                   UnregisterGradientViewClasses);
    RegisterModule(TpgwModuleStage::ScriptBindings, "pgwGradientRTTI", RegisterGradientViewBinding,
                   UnregisterGradientViewBinding);
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwUnicodeCtrls",
                   RegisterUnicodeControlClasses);
}

namespace {
[[maybe_unused]] const bool registered = (RegisterObjectsModule(), true);
} // namespace
