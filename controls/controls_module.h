#pragma once
// The control library's classes, made creatable by class name (form files, scripts) at
// start-up.

void RegisterControlsModule();
