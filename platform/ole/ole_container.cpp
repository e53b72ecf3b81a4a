#include "platform/ole/ole_container.h"

#include <optional>

#include "platform/core/numbers.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "platform/ole/compound_file.h"
#include "platform/ole/ole_presentation.h"

namespace {

constexpr std::uint32_t kContainerSignature = 0x434F4442; // "BDOC"
constexpr const char* kInvalidFormat = "Invalid stream format";

std::uint32_t ReadU32(TStream& stream) {
    std::uint8_t b[4];
    if (stream.Read(b, 4) != 4) throw EStreamError(kInvalidFormat);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

void WriteU32(TStream& stream, std::uint32_t value) {
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    stream.WriteBuffer(b, 4);
}

} // namespace

// The cached picture, decoded once when the object is loaded.
struct TOleContainer::Picture {
    std::optional<TBitmap> Bitmap;
    std::optional<TRecording> Recording;
    int ExtentX = 0;
    int ExtentY = 0;

    // The picture's own size in 0.01 mm.
    TSize NaturalExtent() const {
        if (Bitmap) return {MulDiv(Bitmap->Width(), 2540, 96), MulDiv(Bitmap->Height(), 2540, 96)};
        return {MulDiv(Recording->Width(), 2540, Recording->PixelsPerInchX()),
                MulDiv(Recording->Height(), 2540, Recording->PixelsPerInchY())};
    }
};

TOleContainer::TOleContainer(TComponent* owner) : TComponent(owner) {}

TOleContainer::~TOleContainer() = default;

void TOleContainer::DestroyObject() {
    document_.clear();
    className_.clear();
    picture_.reset();
}

void TOleContainer::LoadFromStream(TStream& stream) {
    DestroyObject();
    if (ReadU32(stream) != kContainerSignature) throw EStreamError(kInvalidFormat);
    const std::uint32_t aspect = ReadU32(stream);
    const std::uint32_t size = ReadU32(stream);
    // The count is checked against what follows before anything is allocated for it.
    if (size > stream.Size() - stream.Position()) throw EStreamError(kInvalidFormat);
    std::vector<std::uint8_t> document(size);
    if (size) stream.ReadBuffer(document.data(), size);

    TOleObjectInfo info;
    try {
        const TCompoundFile file(document);
        // Every stream's chain is followed once, so damage anywhere in the document shows now
        // and not when something later reads that stream.
        for (std::size_t i = 0; i < file.Entries().size(); ++i)
            if (file.Entries()[i].Type == TCompoundFile::etStream)
                (void)file.ReadStream(static_cast<int>(i));
        info = ReadOleObjectInfo(file);
    } catch (const ECompoundFileError&) {
        throw EStreamError(kInvalidFormat);
    }

    auto picture = std::make_unique<Picture>();
    if (const TOlePresentation* p = info.Presentation(aspect)) {
        picture->ExtentX = p->ExtentX;
        picture->ExtentY = p->ExtentY;
        try {
            if (p->Format == TOlePictureFormat::Dib) {
                picture->Bitmap.emplace();
                picture->Bitmap->LoadFromDib(p->Data);
            } else {
                picture->Recording = PlayWindowsMetafile(p->Data);
            }
        } catch (const Exception&) {
            // A picture that cannot be decoded leaves the object without one; the object
            // itself is kept.
            picture->Bitmap.reset();
            picture->Recording.reset();
        }
        if (picture->Bitmap && picture->Bitmap->Empty()) picture->Bitmap.reset();
        if (picture->Recording &&
            (picture->Recording->Width() <= 0 || picture->Recording->Height() <= 0))
            picture->Recording.reset();
    }
    document_ = std::move(document);
    aspect_ = aspect;
    className_ = std::move(info.ClassName);
    if (picture->Bitmap || picture->Recording) picture_ = std::move(picture);
}

void TOleContainer::SaveToStream(TStream& stream) const {
    if (document_.empty()) return;
    WriteU32(stream, kContainerSignature);
    WriteU32(stream, aspect_);
    WriteU32(stream, static_cast<std::uint32_t>(document_.size()));
    stream.WriteBuffer(document_.data(), static_cast<std::int64_t>(document_.size()));
}

bool TOleContainer::HasPresentation() const {
    return picture_ != nullptr;
}

bool TOleContainer::GetExtent(TSize& extent) const {
    if (!picture_) return false;
    const TSize natural = picture_->NaturalExtent();
    extent.cx = picture_->ExtentX > 0 ? picture_->ExtentX : natural.cx;
    extent.cy = picture_->ExtentY > 0 ? picture_->ExtentY : natural.cy;
    return true;
}

bool TOleContainer::Draw(TCanvas& canvas, const TRect& r) const {
    if (!picture_) return false;
    if (r.IsEmpty()) return true;
    if (picture_->Bitmap)
        canvas.StretchDraw(r, *picture_->Bitmap);
    else
        picture_->Recording->Play(canvas, r);
    return true;
}

void TOleContainer::Run() {
    throw EOleError(kOleNotAvailable);
}

void TOleContainer::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}
