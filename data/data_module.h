#pragma once
// The database components of templates and the script bindings of data access. Entered only by
// a program's start-up calling RegisterDataModule: whether a library's object is linked in
// decides nothing.

void RegisterDataModule();
