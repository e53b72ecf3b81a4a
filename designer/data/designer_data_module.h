#pragma once
// The designer's database part at start-up: the named connections and their list behind
// Connections..., the connection, table and query wizards, the database components' editors.
// Nothing here needs a display or makes a window. It brings the report's database components
// with it: the wizards, the palette and the editors work on them.

// Enters the modules (once per process, however often it is called).
void RegisterDesignerDataModule();
