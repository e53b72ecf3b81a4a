#pragma once
// The picture file dialog: a save dialog that offers the picture formats the graphics layer
// knows.

#include <string>

#include "platform/ui/dialogs.h"

// The filter of the registered picture formats, in their order: "All (*.bmp;*.jpg;...)" over
// every extension, then one entry per extension ("Bitmaps (*.bmp)|*.bmp|...").
std::string GraphicFilter();

// Its filter lists the formats registered when it is made. The desktop's file dialog has no
// pane that previews the picture, so none is shown.
class TSavePictureDialog : public TSaveDialog {
    LUMETRA_CLASS(TSavePictureDialog, TSaveDialog)
public:
    explicit TSavePictureDialog(TComponent* owner);
};
