#include "data/data_module.h"

#include "data/ado_components.h"
#include "data/custom_db.h"
#include "data/db_binding.h"
#include "data/query_builder.h"
#include "data/wyn_designer.h"
#include "data/wyn_grid.h"
#include "data/wyn_resources.h"
#include "report/module_startup.h"

void RegisterDataModule() {
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwCustomDB", RegisterCustomDBClasses,
                   UnregisterCustomDBClasses);
    RegisterModule(TpgwModuleStage::ObjectClasses, "pgwADOComponents", RegisterADOComponentClasses,
                   UnregisterADOComponentClasses);
    // The query builder's texts: the store, then the window's table.
    RegisterModule(TpgwModuleStage::ObjectClasses, "wynRes", [] { wynResources(); },
                   ReleaseWynResources);
    RegisterModule(TpgwModuleStage::ObjectClasses, "wynrcDesign", LoadWynDesignTexts);
    RegisterModule(TpgwModuleStage::ObjectClasses, "wynClass", RegisterWynGridClasses,
                   UnregisterWynGridClasses);
    // The window the query-builder dialog opens.
    RegisterModule(TpgwModuleStage::ObjectClasses, "wynDesign", InstallwynDesigner,
                   [] { SetwynDesignerFactory(nullptr); });
    // The class library's data classes come before the report's components derived from them.
    RegisterModule(TpgwModuleStage::DataBindings, "ks_idbrtti", RegisterDbBindings,
                   UnregisterDbBindings);
    RegisterModule(TpgwModuleStage::DataBindings, "ks_iadortti", RegisterAdoBindings,
                   UnregisterAdoBindings);
    RegisterModule(TpgwModuleStage::DataBindings, "pgwCustomDBRTTI", RegisterCustomDBBinding,
                   UnregisterCustomDBBinding);
    RegisterModule(TpgwModuleStage::DataBindings, "pgwADORTTI", RegisterADOComponentsBinding,
                   UnregisterADOComponentsBinding);
}
