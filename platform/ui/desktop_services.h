#pragma once
// Services of the desktop the program runs on: the small icon it shows for a file or folder,
// and opening a file with the program the desktop associates with it. Each is a replaceable
// object with a scoped installer, so tests count icons and record opens without the desktop.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/raster_image.h"
#include "platform/ui/std_controls.h"

// A small icon: an image with alpha, released when the last holder lets it go.
using TDesktopIcon = std::shared_ptr<const TRasterImage>;

class TIconProvider {
public:
    virtual ~TIconProvider() = default;
    // The small (16 x 16) icon of the file or folder at path; selected: its look as a chosen
    // item. Null when there is none.
    virtual TDesktopIcon SmallFileIcon(const std::string& path, bool selected) = 0;
};

// The installed provider: by default the icons of the desktop's theme by file type.
TIconProvider& IconProvider();
// Changes with every provider installed or put back: a cache of icons drops what it holds
// from another provider.
unsigned IconProviderSerial();

class TScopedIconProvider {
public:
    explicit TScopedIconProvider(std::unique_ptr<TIconProvider> provider);
    ~TScopedIconProvider();
    TScopedIconProvider(const TScopedIconProvider&) = delete;
    TScopedIconProvider& operator=(const TScopedIconProvider&) = delete;

private:
    std::unique_ptr<TIconProvider> provider_;
    TIconProvider* previous_;
};

class TFileOpener {
public:
    virtual ~TFileOpener() = default;
    // Opens path as a double click on the desktop would; false when that failed.
    virtual bool OpenFile(const std::string& path) = 0;
};

// The installed opener: by default the desktop's own.
TFileOpener& FileOpener();

class TScopedFileOpener {
public:
    explicit TScopedFileOpener(std::unique_ptr<TFileOpener> opener);
    ~TScopedFileOpener();
    TScopedFileOpener(const TScopedFileOpener&) = delete;
    TScopedFileOpener& operator=(const TScopedFileOpener&) = delete;

private:
    std::unique_ptr<TFileOpener> opener_;
    TFileOpener* previous_;
};

// ---- Path completion for edits
// The paths that complete a typed one: the entries of the folder the typed path names up to its
// last "/" whose names start with the rest (letter case ignored, as the stored paths come from a
// system that ignores it), as that folder's path + name, folders only unless includeFiles, in
// name order. Hidden entries are offered only when the rest starts with a ".". A typed path that
// is not absolute, or a folder that cannot be read, completes to nothing.
std::vector<std::string> CompletePath(const std::string& typed, bool includeFiles);

// CompletePath as an edit's completion source (TEdit::SetCompletion).
class TPathCompletionSource final : public TCompletionSource {
public:
    explicit TPathCompletionSource(bool includeFiles) : includeFiles_(includeFiles) {}
    std::vector<std::string> Candidates(const std::string& typed) override {
        return CompletePath(typed, includeFiles_);
    }
    bool IncludeFiles() const { return includeFiles_; }

private:
    bool includeFiles_;
};
