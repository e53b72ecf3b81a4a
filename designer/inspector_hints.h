#pragma once
// The object inspector's description texts: one string table keyed "prop" + property name, or
// "prop" + property name + "." + class name where the owning class needs its own text.

#include <string_view>

// Enters the table into start-up; it joins the resources once, however often this is called.
void RegisterInspectorHints();

// The table: a "Resources" document (UTF-8, CodePage 936) of StrRes items.
std::string_view InspectorHintsXML();
