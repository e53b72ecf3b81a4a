#pragma once
// Script binding of the graphics classes (module "ks_igraphicsrtti"): fonts, pens, brushes,
// canvases, graphics, pictures, metafiles and bitmaps, their enumerations and the named colours.

#include <string_view>

class TClassInfo;

void ksRegisterGraphicsBinding();
void ksUnregisterGraphicsBinding();

// The script class of a graphic class by its class name ("TBitmap", "TPNGObject"), made on
// first use as a descendant of TGraphic. Bindings that register further graphic classes take
// theirs from here, so scripts reach those graphics as their own class and TGraphic.Create
// makes them through the graphic format registry.
const TClassInfo& ksGraphicScriptClass(std::string_view className);
