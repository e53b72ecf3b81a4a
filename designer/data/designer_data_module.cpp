#include "designer/data/designer_data_module.h"

#include "data/data_module.h"
#include "designer/data/conn_editor.h"
#include "designer/data/conn_wizard.h"
#include "designer/data/db_editors.h"

void RegisterDesignerDataModule() {
    RegisterDataModule();
    RegisterConnectionEditors();
    RegisterConnectionWizards();
    RegisterDatabaseEditors();
}
