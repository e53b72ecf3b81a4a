// preview-images: draws the program's icon strips (the preview's buttons, the designer's buttons,
// object images and wizard pictures, each at scale 1 and 2) and writes them as the packed
// bitmaps the report library embeds. Run it again after changing any icon:
//   preview-images report/resources

#include <zlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "tools/preview-images/icons.h"

namespace {

// gzip framing whose time field carries the big-endian Adler-32 of the content, which is what
// the resource unpacker checks.
std::vector<std::uint8_t> packResource(const std::vector<std::uint8_t>& content,
                                       const std::string& name) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflate cannot start");
    std::vector<std::uint8_t> raw(deflateBound(&z, uLong(content.size())));
    z.next_in = const_cast<Bytef*>(content.data());
    z.avail_in = uInt(content.size());
    z.next_out = raw.data();
    z.avail_out = uInt(raw.size());
    const int rc = deflate(&z, Z_FINISH);
    raw.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");

    const uLong adler = adler32(adler32(0, nullptr, 0), content.data(), uInt(content.size()));
    const uLong crc = crc32(crc32(0, nullptr, 0), content.data(), uInt(content.size()));
    std::vector<std::uint8_t> out = {0x1F, 0x8B, 0x08, 0x08};
    for (int shift : {24, 16, 8, 0})
        out.push_back(std::uint8_t(adler >> shift));
    out.push_back(0x02); // maximum compression
    out.push_back(0x03); // Unix
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.insert(out.end(), raw.begin(), raw.end());
    for (int shift : {0, 8, 16, 24})
        out.push_back(std::uint8_t(crc >> shift));
    for (int shift : {0, 8, 16, 24})
        out.push_back(std::uint8_t(content.size() >> shift));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview-images <resources folder>\n");
        return 2;
    }
    struct Output {
        const char* File;
        const char* Name; // the file name the gzip frame records
        TRasterImage (*Draw)(int);
        int Scale;
    };
    static constexpr Output outputs[] = {
        {"preview_buttons.gz", "PreviewButtons.bmp", DrawPreviewButtonStrip, 1},
        {"preview_buttons32.gz", "PreviewButtons32.bmp", DrawPreviewButtonStrip, 2},
        {"designer_buttons.gz", "DesignerButtons.bmp", DrawDesignerButtonStrip, 1},
        {"designer_buttons32.gz", "DesignerButtons32.bmp", DrawDesignerButtonStrip, 2},
        {"object_images.gz", "ObjectImages.bmp", DrawDesignerObjectStrip, 1},
        {"object_images32.gz", "ObjectImages32.bmp", DrawDesignerObjectStrip, 2},
        {"wizard_images.gz", "WizardImages.bmp", DrawDesignerWizardStrip, 1},
        {"wizard_images64.gz", "WizardImages64.bmp", DrawDesignerWizardStrip, 2},
    };
    try {
        const std::filesystem::path folder = argv[1];
        if (!std::filesystem::is_directory(folder))
            throw std::runtime_error("no such folder: " + folder.string());
        // Everything is packed before the first file is replaced.
        std::vector<std::vector<std::uint8_t>> packed;
        for (const Output& out : outputs) {
            TBitmap strip;
            strip.AssignImage(out.Draw(out.Scale));
            strip.SetPixelFormat(pf24bit);
            packed.push_back(packResource(strip.SaveToBytes(), out.Name));
        }
        for (std::size_t i = 0; i < packed.size(); ++i) {
            TMemoryStream file;
            file.WriteBuffer(packed[i].data(), std::int64_t(packed[i].size()));
            file.SaveToFile((folder / outputs[i].File).string()); // replaces only when complete
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preview-images: %s\n", e.what());
        return 1;
    }
    return 0;
}
