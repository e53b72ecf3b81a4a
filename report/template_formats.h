#pragma once
// Template formats beside the plain XML one, none of them in use unless a host installs it: a
// compressed format and a loader of an older template format.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/stream.h"

class TpgwReport;

// With a compressor registered TpgwReport::SaveToFile writes compressed templates when the
// report's options ask for it, and LoadFromFile reads such files back, plain templates still
// reading as they are.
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

// Templates of an older format: with a load handler the designer's open dialog offers the
// pattern beside its own templates and hands the files that match it to the handler.
struct TpgwLegacyTemplateLoader {
    // Fills the report from the file; false when it could not.
    std::function<bool(TpgwReport* report, const std::string& fileName)> OnLoad;
    // File-name masks, ";" between them ("*.abc").
    std::string FilePattern;
    // Whether a file name matches the pattern (letter case aside).
    bool Matches(const std::string& fileName) const;
};

TpgwLegacyTemplateLoader& LegacyTemplateLoader();
