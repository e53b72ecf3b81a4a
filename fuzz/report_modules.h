#pragma once
// The modules pgwprep registers, started once per process: every object kind a template or a
// prepared report may name can be read.

#include "platform/ui/application.h"
#include "report/module_startup.h"
#include "tools/data-options/data_options.h"

namespace lumetra_fuzz {

inline void StartReportModules() {
    static const bool started = [] {
        RegisterReportModules();
        Application();
        StartModules();
        return true;
    }();
    (void)started;
}

} // namespace lumetra_fuzz
