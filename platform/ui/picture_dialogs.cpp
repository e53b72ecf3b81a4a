#include "platform/ui/picture_dialogs.h"

#include "platform/graphics/graphic.h"

std::string GraphicFilter() {
    std::string all, each;
    for (const TGraphicFormat& format : GraphicFormats()) {
        std::string mask = "*." + format.Extension;
        for (char& c : mask)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        all += (all.empty() ? "" : ";") + mask;
        each += "|" + format.Description + " (" + mask + ")|" + mask;
    }
    return "All (" + all + ")|" + all + each;
}

TSavePictureDialog::TSavePictureDialog(TComponent* owner) : TSaveDialog(owner) {
    SetFilter(GraphicFilter());
}
