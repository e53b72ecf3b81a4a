#pragma once
// The file list box: an owner-drawn list of the names in one folder that match a mask, by the
// kinds of entry FileType asks for. The folder is always held as an absolute path and the
// process's current folder is never touched: relative names count from Directory. Masks and
// names match without regard to letter case, as the archives come from Windows. A list made in
// code starts empty: the names are read when Directory, Mask or FileType change, and after
// loading from a form file.

#include <cstdint>
#include <string>

#include "platform/ui/std_controls.h"

class TTypeInfo;

enum TFileAttr : std::uint8_t {
    ftReadOnly,
    ftHidden,
    ftSystem,
    ftVolumeID,
    ftDirectory,
    ftArchive,
    ftNormal
};
using TFileType = std::uint8_t; // bits of TFileAttr
inline constexpr TFileType FileTypeBit(TFileAttr attr) {
    return static_cast<TFileType>(1u << attr);
}
const TTypeInfo& TypeInfoFileType();

// The search attributes (fa*) of the kinds in fileType other than ftNormal.
int FileTypeSearchAttr(TFileType fileType);

// A path split as the list applies it: the folder (absolute; relative paths count from base)
// and the file part after it. A file part that is neither a mask nor an existing file but an
// existing folder joins the folder. Raises EInOutError when the folder does not exist.
struct TSplitPath {
    std::string Folder;
    std::string FilePart;
};
TSplitPath ProcessPath(const std::string& path, const std::string& base);

// The path relative names are taken from: absolute paths stay, others join base.
std::string AbsolutePathFrom(const std::string& base, const std::string& path);

// Whether the name holds a wildcard ("*" or "?").
bool IsFileMask(const std::string& name);

class TFileListBox : public TCustomListBox {
    LUMETRA_CLASS(TFileListBox, TCustomListBox)
public:
    explicit TFileListBox(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TFileListBox>& b);

    // The folder listed: absolute, without a trailing separator (except the root). Starts as
    // the process's current folder.
    const std::string& Directory() const { return directory_; }
    // Applies value as a path (ApplyFilePath).
    virtual void SetDirectory(const std::string& value);
    // One or more masks separated by ";" (default "*.*").
    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& value);
    // The kinds of entry listed (default ftNormal).
    TFileType FileType() const { return fileType_; }
    void SetFileType(TFileType value);
    // Items carry a glyph of their kind (default true).
    virtual bool ShowGlyphs() const { return showGlyphs_; }
    virtual void SetShowGlyphs(bool value);
    // Directory joined with the selected item's text; "" when nothing is selected.
    std::string FileName() const;
    void SetFileName(const std::string& value) { ApplyFilePath(value); }

    // Lists the folder again.
    virtual void ReadFileNames();
    // Moves to the folder of path; a mask in its file part becomes Mask, a name is selected.
    virtual void ApplyFilePath(const std::string& path);

    // The first line the vertical scroll bar shows (0 at the top); setting it scrolls,
    // clamped to the bar's range.
    int ScrollPos() const;
    void SetScrollPos(int value);

    TNotifyEvent OnChange;
    void Loaded() override;

protected:
    // The list changed (read again, or another item chosen by code).
    virtual void Change();
    // Sets Directory without reading (value is made absolute against the current one).
    void StoreDirectory(const std::string& value);

private:
    std::string directory_;
    std::string mask_ = "*.*";
    TFileType fileType_ = FileTypeBit(ftNormal);
    bool showGlyphs_ = true;
};
