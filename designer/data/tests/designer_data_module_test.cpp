#include "designer/data/designer_data_module.h"

#include <gtest/gtest.h>

#include "designer/data/conn_wizard.h"
#include "designer/designer_form.h"
#include "report/module_startup.h"
#include "report/registries.h"

// The program's start-up enters the database part: Connections... gets its list and the new-item
// dialog the three database wizards.
TEST(DesignerDataModule, StartUpInstallsTheConnectionsListAndTheDatabaseWizards) {
    const TpgwConnectionsEditor savedHook = ConnectionsEditorHook();
    const TpgwWizardCollection savedWizards = GetWizards();
    RegisterDesignerDataModule();
    StartModules();
    EXPECT_TRUE(static_cast<bool>(ConnectionsEditorHook()));
    int found = 0;
    for (int i = 0; i < GetWizards().Count(); ++i)
        for (const TClassInfo* cls :
             {&TpgwDBConnWizard::StaticClass(), &TpgwDBTableWizard::StaticClass(),
              &TpgwDBQueryWizard::StaticClass()})
            found += GetWizards().Items(i).WizardClass == cls;
    EXPECT_EQ(found, 3);
    ConnectionsEditorHook() = savedHook;
    GetWizards() = savedWizards;
}
