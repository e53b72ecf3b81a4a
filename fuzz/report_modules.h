#pragma once
// The modules pgwprep registers, started once per process: every object kind a template or a
// prepared report may name can be read.

#include "chart/report/pgw_chart_view.h"
#include "data/data_module.h"
#include "data/db_dataset.h"
#include "engine/engine_module.h"
#include "export/export_module.h"
#include "objects/objects_module.h"
#include "platform/ui/application.h"
#include "report/module_startup.h"

namespace lumetra_fuzz {

inline void StartReportModules() {
    static const bool started = [] {
        RegisterEngineModule();
        RegisterExportModule();
        RegisterObjectsModule();
        RegisterChartModule();
        RegisterDBDatasetClasses();
        RegisterDataModule();
        Application();
        StartModules();
        return true;
    }();
    (void)started;
}

} // namespace lumetra_fuzz
