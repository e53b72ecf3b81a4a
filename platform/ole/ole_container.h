#pragma once
// TOleContainer: holds one embedded OLE object as its stored document, byte for byte. There is
// no OLE on this system: the object is never run. It is shown by the picture it cached of
// itself (a DIB, a metafile or an enhanced metafile), and whatever needs the live object (its
// server, verbs, in-place editing, a new extent) raises EOleError saying so. No window is needed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/exception.h"
#include "platform/graphics/geometry.h"

class TCanvas;
class TStream;
struct TOlePresentation;

LUMETRA_EXCEPTION(EOleError, Exception);

enum TOleState : std::uint8_t { osEmpty, osLoaded };
enum TOleSizeMode : std::uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };

class TOleContainer : public TComponent {
    LUMETRA_CLASS(TOleContainer, TComponent)
public:
    explicit TOleContainer(TComponent* owner);
    ~TOleContainer() override;

    // Reads the stored form: "BDOC", the draw aspect (32-bit), N (32-bit), then N bytes of the
    // object's compound document. Anything wrong with it (the signature, N beyond the bytes
    // that follow, a damaged document) raises EStreamError "Invalid stream format" and leaves
    // the container without object; the stream's position is then unspecified.
    void LoadFromStream(TStream& stream);
    // Writes the stored form of the object; nothing when there is none.
    void SaveToStream(TStream& stream) const;
    void DestroyObject();

    TOleState State() const { return document_.empty() ? osEmpty : osLoaded; }
    // 1 content, 4 icon.
    std::uint32_t DrawAspect() const { return aspect_; }
    void SetDrawAspect(std::uint32_t aspect) { aspect_ = aspect; }
    // The object's compound document as stored.
    const std::vector<std::uint8_t>& Document() const { return document_; }
    // The object's programmatic name, else its user type; empty when it names none.
    const std::string& OleClassName() const { return className_; }

    // Whether the object cached a picture that can be drawn for its aspect.
    bool HasPresentation() const;
    // The object's extent for its content in 0.01 mm: the one it cached with the picture, or,
    // where that is 0, the picture's own size at 96 pixels per inch. False without a picture.
    bool GetExtent(TSize& extent) const;
    // Draws the picture stretched into r (pixels); false, drawing nothing, without a picture.
    bool Draw(TCanvas& canvas, const TRect& r) const;
    // Starting the object's server: not available here, always raises EOleError.
    void Run();

    // The container's size in pixels, as its owner last laid it out.
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);

    // Settings a live container would act on; kept for whoever reads them back.
    bool AllowInPlace() const { return allowInPlace_; }
    void SetAllowInPlace(bool value) { allowInPlace_ = value; }
    bool AutoVerbMenu() const { return autoVerbMenu_; }
    void SetAutoVerbMenu(bool value) { autoVerbMenu_ = value; }
    bool BorderVisible() const { return borderVisible_; }
    void SetBorderVisible(bool value) { borderVisible_ = value; }
    TOleSizeMode SizeMode() const { return sizeMode_; }
    void SetSizeMode(TOleSizeMode value) { sizeMode_ = value; }

private:
    struct Picture;
    std::vector<std::uint8_t> document_;
    std::uint32_t aspect_ = 1;
    std::string className_;
    std::unique_ptr<Picture> picture_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool allowInPlace_ = true;
    bool autoVerbMenu_ = true;
    bool borderVisible_ = true;
    TOleSizeMode sizeMode_ = smClip;
};

// The message of everything that would need the object's server.
inline constexpr const char* kOleNotAvailable =
    "OLE objects are kept and shown, but they cannot be run or edited on this system.";
