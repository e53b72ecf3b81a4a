// picture-pixels: decodes a picture file with the program's own readers (by content, as a
// picture object loads it) and writes its pixels.
//   picture-pixels FILE
// Prints "width height alpha" on one line, then width x height pixels, top row first, four bytes
// each (red, green, blue, alpha; alpha 255 throughout when the image has none). A file the
// readers refuse gives its error on stderr and exit code 1.

#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/png_object.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/gui_application.h"
#include "platform/graphics/picture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: picture-pixels FILE\n";
        return 2;
    }
    EnsureGuiApplication();
    RegisterPNGGraphicClass();
    try {
        TPicture picture;
        picture.LoadFromFile(argv[1]);
        TGraphic* graphic = picture.Graphic();
        if (!graphic) throw std::runtime_error("no graphic");
        const TRasterImage image = graphic->ToImage();
        std::vector<unsigned char> bytes;
        bytes.reserve(image.Pixels.size() * 4);
        for (std::uint32_t p : image.Pixels) {
            bytes.push_back(static_cast<unsigned char>(p >> 16));
            bytes.push_back(static_cast<unsigned char>(p >> 8));
            bytes.push_back(static_cast<unsigned char>(p));
            bytes.push_back(image.HasAlpha ? static_cast<unsigned char>(p >> 24) : 255);
        }
        std::printf("%d %d %d\n", image.Width, image.Height, image.HasAlpha ? 1 : 0);
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
