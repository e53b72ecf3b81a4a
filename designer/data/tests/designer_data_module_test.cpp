#include "designer/data/designer_data_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/designer_form.h"
#include "report/module_startup.h"
#include "report/registries.h"

// The program's start-up enters the database part's modules: the list of named connections
// behind Connections..., the database wizards, the database components' editors. (What each
// module registers is tested with the module; other tests of this process may have entered them
// first, so only their start is checked here.)
TEST(DesignerDataModule, StartUpEntersTheDatabaseModules) {
    const TpgwConnectionsEditor savedHook = ConnectionsEditorHook();
    const TpgwWizardCollection savedWizards = GetWizards();
    const TpgwComponentEditorCollection savedEditors = GetComponentEditors();
    const TpgwPropertyEditorCollection savedProperties = GetPropertyEditors();
    RegisterDesignerDataModule();
    StartModules();
    const std::vector<std::string>& started = StartedModules();
    for (const char* module : {"pgwConnEditor", "pgwConnItemEdit", "pgwConnWizard",
                               "pgwCustomDBEditor", "pgwADOEditor"})
        EXPECT_NE(std::find(started.begin(), started.end(), module), started.end()) << module;
    ConnectionsEditorHook() = savedHook;
    GetWizards() = savedWizards;
    GetComponentEditors() = savedEditors;
    GetPropertyEditors() = savedProperties;
}
