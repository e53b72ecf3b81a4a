#pragma once
// What an embedded OLE object says about itself inside its stored document, read without its
// server: its class name and the pictures it cached of itself (the presentation streams
// "\x02OlePres000", "\x02OlePres001", ...), with their extent in 0.01 mm.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TCompoundFile;

enum class TOlePictureFormat : std::uint8_t { None, Dib, Metafile, EnhMetafile };

inline constexpr std::uint32_t kOleAspectContent = 1;
inline constexpr std::uint32_t kOleAspectIcon = 4;

struct TOlePresentation {
    TOlePictureFormat Format = TOlePictureFormat::None;
    std::uint32_t Aspect = kOleAspectContent;
    // 0.01 mm, as the object gave it; 0 where it gave none.
    int ExtentX = 0;
    int ExtentY = 0;
    // A DIB (information header, colours, rows), a metafile's records without the placeable
    // header, or an enhanced metafile.
    std::vector<std::uint8_t> Data;
};

// One presentation stream. Null for a picture in a format that cannot be drawn here (a
// clipboard format given by name, a bitmap handle) and for a stream that is cut short.
std::optional<TOlePresentation> ReadOlePresentation(std::span<const std::uint8_t> stream);

struct TOleObjectInfo {
    // The object's programmatic name ("Lumetra.Drawing.1"), else its user type, else its class
    // id in braces; empty when the document says nothing.
    std::string ClassName;
    // The name it gives its kind for people ("Bitmap Image"); empty when it names none.
    std::string UserType;
    // Every presentation that can be drawn, in stream order.
    std::vector<TOlePresentation> Presentations;

    // The picture for an aspect: one cached for it, else for the content, else the first.
    const TOlePresentation* Presentation(std::uint32_t aspect) const;
};

// Reads the object's class and pictures from its opened document. A presentation or class
// stream that says something unreadable is passed over; a broken sector chain raises the
// reader's ECompoundFileError.
TOleObjectInfo ReadOleObjectInfo(const TCompoundFile& document);
