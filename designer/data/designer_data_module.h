#pragma once
// The designer's database part at start-up: the named connections and their list behind
// Connections..., the connection, table and query wizards, the database components' editors.
// Nothing here needs a display or makes a window.

// Enters the modules (once per process, however often it is called).
void RegisterDesignerDataModule();
