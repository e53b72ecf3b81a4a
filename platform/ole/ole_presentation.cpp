#include "platform/ole/ole_presentation.h"

#include <cstdio>

#include "platform/core/text.h"
#include "platform/ole/compound_file.h"

namespace {

// Clipboard formats of the pictures that can be drawn here.
constexpr std::uint32_t kCfMetafilePict = 3;
constexpr std::uint32_t kCfDib = 8;
constexpr std::uint32_t kCfEnhMetafile = 14;

// Little-endian reads that stop at the end instead of passing it.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t& value) {
        if (bytes_.size() - at_ < 4) return false;
        value = std::uint32_t{bytes_[at_]} | std::uint32_t{bytes_[at_ + 1]} << 8 |
                std::uint32_t{bytes_[at_ + 2]} << 16 | std::uint32_t{bytes_[at_ + 3]} << 24;
        at_ += 4;
        return true;
    }
    bool Skip(std::uint64_t count) {
        if (bytes_.size() - at_ < count) return false;
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    bool Take(std::uint64_t count, std::span<const std::uint8_t>& out) {
        if (bytes_.size() - at_ < count) return false;
        out = bytes_.subspan(at_, static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
        return true;
    }
    // A length-prefixed ANSI string; the length counts the terminating zero.
    bool AnsiString(std::string& out) {
        std::uint32_t length = 0;
        std::span<const std::uint8_t> text;
        if (!U32(length) || !Take(length, text)) return false;
        std::string_view raw(reinterpret_cast<const char*>(text.data()), text.size());
        raw = raw.substr(0, raw.find('\0'));
        out = CodePageToUtf8Lossy(raw);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A clipboard format as the streams store it: none, a standard format's number, or a
// registered format's name (number 0 stands for it).
bool ReadClipboardFormat(Cursor& in, std::uint32_t& format) {
    std::uint32_t marker = 0;
    if (!in.U32(marker)) return false;
    format = 0;
    if (marker == 0) return true;
    if (marker == 0xFFFFFFFF || marker == 0xFFFFFFFE) return in.U32(format);
    return in.Skip(marker);
}

std::string ClassIdText(const std::array<std::uint8_t, 16>& id) {
    char text[40];
    auto u16 = [&](int at) { return id[at] | id[at + 1] << 8; };
    const unsigned long first = id[0] | id[1] << 8 | id[2] << 16 | std::uint32_t{id[3]} << 24;
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", first,
                  u16(4), u16(6), id[8], id[9], id[10], id[11], id[12], id[13], id[14], id[15]);
    return text;
}

} // namespace

std::optional<TOlePresentation> ReadOlePresentation(std::span<const std::uint8_t> stream) {
    Cursor in(stream);
    std::uint32_t format = 0, deviceSize = 0, aspect = 0, lindex = 0, advf = 0, reserved = 0;
    std::uint32_t width = 0, height = 0, size = 0;
    if (!ReadClipboardFormat(in, format)) return std::nullopt;
    // The target device's size counts its own four bytes.
    if (!in.U32(deviceSize) || deviceSize < 4 || !in.Skip(deviceSize - 4)) return std::nullopt;
    if (!in.U32(aspect) || !in.U32(lindex) || !in.U32(advf) || !in.U32(reserved) ||
        !in.U32(width) || !in.U32(height) || !in.U32(size))
        return std::nullopt;
    TOlePresentation presentation;
    switch (format) {
    case kCfDib:
        presentation.Format = TOlePictureFormat::Dib;
        break;
    case kCfMetafilePict:
        presentation.Format = TOlePictureFormat::Metafile;
        break;
    case kCfEnhMetafile:
        presentation.Format = TOlePictureFormat::EnhMetafile;
        break;
    default:
        return std::nullopt;
    }
    std::span<const std::uint8_t> data;
    if (!in.Take(size, data) || data.empty()) return std::nullopt;
    presentation.Aspect = aspect;
    // Extents beyond what an int holds are as good as none.
    presentation.ExtentX = width <= 0x7FFFFFFF ? static_cast<int>(width) : 0;
    presentation.ExtentY = height <= 0x7FFFFFFF ? static_cast<int>(height) : 0;
    presentation.Data.assign(data.begin(), data.end());
    return presentation;
}

const TOlePresentation* TOleObjectInfo::Presentation(std::uint32_t aspect) const {
    for (const TOlePresentation& p : Presentations)
        if (p.Aspect == aspect) return &p;
    for (const TOlePresentation& p : Presentations)
        if (p.Aspect == kOleAspectContent) return &p;
    return Presentations.empty() ? nullptr : &Presentations.front();
}

TOleObjectInfo ReadOleObjectInfo(const TCompoundFile& document) {
    TOleObjectInfo info;
    const int root = document.Root();
    for (int entry : document.Children(root)) {
        const TCompoundFile::TEntry& e = document.Entries()[static_cast<std::size_t>(entry)];
        if (e.Type != TCompoundFile::etStream || e.Name.size() != 11 ||
            e.Name.compare(0, 8, u"\x02OlePres") != 0)
            continue;
        if (auto p = ReadOlePresentation(document.ReadStream(entry)))
            info.Presentations.push_back(std::move(*p));
    }
    // The tree gives the streams by name, so "OlePres000" comes before "OlePres001".

    std::string userType, progId;
    if (const int compObj = document.Find(root, u"\x01"
                                                "CompObj");
        compObj >= 0) {
        const std::vector<std::uint8_t> bytes = document.ReadStream(compObj);
        Cursor in(bytes);
        std::uint32_t format = 0;
        if (in.Skip(28) && in.AnsiString(userType) && ReadClipboardFormat(in, format))
            in.AnsiString(progId);
    }
    info.UserType = userType;
    const auto& id = document.Entries()[static_cast<std::size_t>(root)].ClassId;
    if (!progId.empty())
        info.ClassName = progId;
    else if (!userType.empty())
        info.ClassName = userType;
    else if (id != std::array<std::uint8_t, 16>{})
        info.ClassName = ClassIdText(id);
    return info;
}
