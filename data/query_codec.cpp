#include "data/query_codec.h"

#include <algorithm>
#include <array>

#include "platform/core/safe_file.h"
#include "platform/core/stream.h"
#include "report/compression.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Characters outside the alphabet decode as 0: the saved line is read leniently.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecodeTable = makeDecodeTable();

std::string normalised(std::string_view text) {
    return wynRemoveChars(text, "\r\n");
}

} // namespace

std::int32_t wynCRC32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text)
        crc = kCrcTable[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return static_cast<std::int32_t>(crc ^ 0xFFFFFFFFu);
}

std::string wynRemoveChars(std::string_view text, std::string_view set) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (set.find(c) != std::string_view::npos) continue;
        // Collapsing pairs until none is left is the same as keeping one blank of every run.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string wynExtractField(char delimiter, std::string text, int n, bool rest) {
    if (text.empty() || text.back() != delimiter) text += delimiter;
    std::string field;
    for (int i = 0; i < n; ++i) {
        const std::size_t at = text.find(delimiter);
        if (rest)
            field = text.empty() ? std::string() : text.substr(0, text.size() - 1);
        else
            field = text.substr(0, at == std::string::npos ? 0 : at);
        // Past the last field the text is empty and so is every further field.
        text = at == std::string::npos ? std::string() : text.substr(at + 1);
    }
    return field;
}

std::string wynBase64Encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        const std::uint32_t v = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += left == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<std::uint8_t> wynBase64Decode(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] == '=')
        --n;
    const bool padded = n < text.size();
    std::vector<std::uint8_t> out;
    out.reserve(n * 3 / 4 + 1);
    for (std::size_t i = 0; i < n; i += 4) {
        // A short last group is read as if filled up with zero digits.
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 6 | (i + k < n ? kDecodeTable[static_cast<unsigned char>(text[i + k])] : 0);
        const std::uint8_t group[3] = {static_cast<std::uint8_t>(v >> 16),
                                       static_cast<std::uint8_t>(v >> 8),
                                       static_cast<std::uint8_t>(v)};
        const std::size_t digits = std::min<std::size_t>(4, n - i);
        const std::size_t whole = digits * 3 / 4;
        out.insert(out.end(), group, group + whole);
        if (digits < 4 && !padded && group[whole] != 0) out.push_back(group[whole]);
    }
    return out;
}

std::string wynEncodeText(std::string_view text) {
    TMemoryStream packed;
    {
        TZCompressionStream z(packed, TZCompressionLevel::zcMax);
        if (!text.empty()) z.Write(text.data(), static_cast<std::int64_t>(text.size()));
        z.Finish();
    }
    return wynBase64Encode(
        std::vector<std::uint8_t>(packed.Memory(), packed.Memory() + packed.Size()));
}

std::string wynDecodeText(std::string_view text) {
    const std::vector<std::uint8_t> packed = wynBase64Decode(text);
    // The output buffer starts at the input size rounded up to 256 bytes and grows in steps.
    const std::vector<std::uint8_t> plain = DecompressBuf(packed.data(), packed.size());
    return std::string(plain.begin(), plain.end());
}

std::string wynTempFileName(std::string_view prefix) {
    return MakeTempFile(prefix);
}

std::string ExtractModelText(std::string_view text) {
    const std::size_t end = text.find(kModelEnd);
    if (end == std::string_view::npos) return std::string(text);
    const std::size_t begin = text.find(kModelBegin);
    if (begin != std::string_view::npos) {
        const std::size_t from = begin + kModelBegin.size();
        const std::size_t to = text.find(kModelEnd, from);
        if (to != std::string_view::npos) return normalised(text.substr(from, to - from));
    }
    // An end marker without its start: what precedes it is the model.
    return normalised(text.substr(0, end));
}

std::string RemoveModelText(std::string_view text) {
    const std::size_t begin = text.find(kModelBegin);
    if (begin == std::string_view::npos) return std::string(text);
    const std::size_t end = text.find(kModelEnd, begin + kModelBegin.size());
    if (end == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, begin));
    out += text.substr(end + kModelEnd.size());
    return out;
}
