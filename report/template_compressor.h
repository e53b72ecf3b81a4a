#pragma once
// A compressed template format. Nothing in the program registers one; a host that does makes
// TpgwReport::SaveToFile write compressed templates when the report's options ask for it, and
// LoadFromFile read such files back, plain templates still reading as they are.

#include <functional>
#include <memory>

#include "platform/core/stream.h"

class TpgwTemplateCompressor {
public:
    virtual ~TpgwTemplateCompressor() = default;
    // Writes the whole of source, from its position, to dest in the compressed format.
    virtual void Compress(TStream& source, TStream& dest) = 0;
    // Whether stream, from its position, holds this format; the position is left as it was.
    virtual bool IsCompressed(TStream& stream) = 0;
    // Writes the template held from source's position to dest; damaged data raises.
    virtual void Decompress(TStream& source, TStream& dest) = 0;
};

using TpgwTemplateCompressorFactory = std::function<std::unique_ptr<TpgwTemplateCompressor>()>;

// Empty unless the host sets it.
TpgwTemplateCompressorFactory& TemplateCompressorClass();

// The compressor at hand for a host to register: one zlib stream of the template's XML.
class TpgwDeflateTemplateCompressor : public TpgwTemplateCompressor {
public:
    void Compress(TStream& source, TStream& dest) override;
    // A zlib header: deflate method and a valid check value; an XML text never starts so.
    bool IsCompressed(TStream& stream) override;
    void Decompress(TStream& source, TStream& dest) override;
};
