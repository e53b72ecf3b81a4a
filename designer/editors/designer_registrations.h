#pragma once
// The designer's standard component editors, property editors and hidden properties, entered
// into start-up after the palette objects, and the report wizards. Nothing here needs a display
// or makes a window.

// Enters the modules; they fill the registries when the modules start (at once when they have
// started already). Once per process, however often it is called.
void RegisterDesignerEditors();

// What the editors' module does when it starts: appends the component editors, the property
// editors (the event editor twelfth of them) and the hidden properties to the registries, in
// the order the newest-first property lookup relies on.
void FillDesignerRegistries();
