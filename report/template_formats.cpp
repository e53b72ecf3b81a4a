#include "report/template_formats.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/files.h"
#include "report/compression.h"

TpgwTemplateCompressorFactory& TemplateCompressorClass() {
    static TpgwTemplateCompressorFactory factory;
    return factory;
}

void TpgwDeflateTemplateCompressor::Compress(TStream& source, TStream& dest) {
    TZCompressionStream z(dest, TZCompressionLevel::zcDefault);
    // CopyFrom takes a count of 0 as the whole stream from its start.
    const std::int64_t rest = source.Size() - source.Position();
    if (rest > 0) z.CopyFrom(source, rest);
    z.Finish();
}

bool TpgwDeflateTemplateCompressor::IsCompressed(TStream& stream) {
    const std::int64_t start = stream.Position();
    std::uint8_t header[2] = {0, 0};
    const std::int64_t read = stream.Read(header, 2);
    stream.SetPosition(start);
    return read == 2 && (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7 &&
           (header[0] * 256 + header[1]) % 31 == 0;
}

void TpgwDeflateTemplateCompressor::Decompress(TStream& source, TStream& dest) {
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(source.Size() - source.Position()));
    if (!packed.empty()) source.ReadBuffer(packed.data(), static_cast<std::int64_t>(packed.size()));
    const std::vector<std::uint8_t> plain = DecompressBuf(packed.data(), packed.size());
    if (!plain.empty()) dest.WriteBuffer(plain.data(), static_cast<std::int64_t>(plain.size()));
}

TpgwLegacyTemplateLoader& LegacyTemplateLoader() {
    static TpgwLegacyTemplateLoader loader;
    return loader;
}

bool TpgwLegacyTemplateLoader::Matches(const std::string& fileName) const {
    const std::string name = ExtractFileName(fileName);
    std::string_view masks = FilePattern;
    while (!masks.empty()) {
        const std::size_t end = std::min(masks.find(';'), masks.size());
        const std::string_view mask = masks.substr(0, end);
        if (!mask.empty() && MatchesMask(name, mask)) return true;
        masks.remove_prefix(std::min(end + 1, masks.size()));
    }
    return false;
}
