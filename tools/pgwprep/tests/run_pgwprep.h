#pragma once
// Runs pgwprep as a process and keeps what it printed; the modules a test needs to read its
// output.

#include <string>
#include <vector>

#include "engine/engine_module.h"
#include "report/module_startup.h"
#include "tools/data-options/tests/run_tool.h"

using PgwprepRun = TToolRun;

inline PgwprepRun RunPgwprep(const std::vector<std::string>& args) {
    return RunTool(PGWPREP_PATH, args);
}

// The modules started for the life of a scope: prepared reports read back need the store.
struct ModulesRunning {
    ModulesRunning() {
        RegisterEngineModule();
        StartModules();
    }
    ~ModulesRunning() { StopModules(); }
    ModulesRunning(const ModulesRunning&) = delete;
    ModulesRunning& operator=(const ModulesRunning&) = delete;
};
