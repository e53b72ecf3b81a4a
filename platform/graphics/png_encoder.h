#pragma once
// A plain 8-bit RGB PNG of a raster image (alpha dropped unless asked for), compressed with zlib. Header-only so
// that tools and tests can write images without the report library; whoever includes it links
// zlib.

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "platform/graphics/raster_image.h"

namespace png_encoder_detail {

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void putChunk(std::vector<std::uint8_t>& out, const char* type,
                     const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace png_encoder_detail

// The file's bytes; empty when the image is empty or compression fails. With keepAlpha an
// image that has alpha is written as RGBA.
inline std::vector<std::uint8_t> EncodePng(const TRasterImage& image, bool keepAlpha = false) {
    using namespace png_encoder_detail;
    if (image.IsEmpty()) return {};
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(image.Width));
    putU32(header, static_cast<std::uint32_t>(image.Height));
    const bool alpha = keepAlpha && image.HasAlpha;
    // 8-bit RGB or RGBA, no interlace
    header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    putChunk(out, "IHDR", header);
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.Width * (alpha ? 4 : 3) + 1) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0); // filter: none
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            raw.insert(raw.end(),
                       {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p)});
            if (alpha) raw.push_back(static_cast<std::uint8_t>(p >> 24));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}
