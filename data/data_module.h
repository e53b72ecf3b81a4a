#pragma once
// The database components of templates and the script bindings of data access, entered at
// start-up.

void RegisterDataModule();
