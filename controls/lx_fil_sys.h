#pragma once
// The library's file list: the names of one folder that match a mask, folders first, each
// with the desktop's icon for its kind, in the library's frame and state colours. Names are
// read, kept, sorted and drawn here; the platform list supplies the list itself, Directory,
// Mask and FileType. Relative names count from Directory, which stays absolute: the process's
// current folder is never changed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/lx_framed.h"
#include "platform/core/date_time.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/file_list_box.h"

// One listed entry, in item order.
struct TLxFileInfo {
    std::string Name;
    int Attr = 0; // fa* bits
    TDateTime Time = 0;
    std::int64_t Size = 0;
    bool IsDirectory = false;
    // Its own icon (folders and the extensions looked up per file) or the shared one of its
    // extension; null when the desktop gave none.
    TDesktopIcon IconHandle;
};

class TLxFileListBox : public TLxFramedControl<TFileListBox> {
    LUMETRA_CLASS(TLxFileListBox, TLxFramedControl<TFileListBox>)
public:
    explicit TLxFileListBox(TComponent* owner);
    ~TLxFileListBox() override;
    static void RegisterProperties(TClassBuilder<TLxFileListBox>& b);

    // A double-clicked file is opened by the desktop (default false).
    bool AllowOpen() const { return allowOpen_; }
    void SetAllowOpen(bool value) { allowOpen_ = value; }
    bool ShowGlyphs() const override;
    // Also resets the item height; turned on, reads the names again.
    void SetShowGlyphs(bool value) override;
    // Kept for form files; setting it reads the names again (default true).
    bool ShowLongNames() const { return showLongNames_; }
    virtual void SetShowLongNames(bool value);

    // Applies value as a path (ApplyPath).
    void SetDirectory(const std::string& value) override;
    void ApplyFilePath(const std::string& path) override { ApplyPath(path); }
    void ReadFileNames() override { LoadEntries(); }

    // Lists folder (relative: from Directory). A folder that cannot be found leaves Directory
    // as it is, without an error; the names are read again either way.
    void ChangeFolder(const std::string& folder);
    // The selected item's text, or "".
    std::string SelectedName() const;
    // Selects the item named name ignoring letter case (none when missing) and fires OnChange,
    // unless it is already the selected one.
    void SelectName(const std::string& name);
    // Moves to the folder of path; a mask in its file part becomes Mask, a file name is
    // selected. Raises EInOutError for a missing folder (the list stays as it was) and "The
    // <path> file does not exist" for a missing file.
    void ApplyPath(const std::string& path);
    // Reads the names of Directory by Mask and FileType, folders first.
    void LoadEntries();
    // The selected file's path with each component spelt as on disk.
    virtual std::string LongFilePath() const;
    // The selected file's path: this system has no short names.
    virtual std::string ShortFilePath() const;

    const TLxFileInfo& FileInfo(int index) const { return *fileInfoList_.at(index); }
    int FileInfoCount() const { return static_cast<int>(fileInfoList_.size()); }
    bool ReadingNames() const { return readingNames_; }

    // Wheel steps scroll by the system's wheel lines, stopping at the top.
    bool MouseWheel(TShiftState shift, int wheelDelta, int x, int y) override;
    // Enters a double-clicked folder, or opens a file with AllowOpen.
    void DblClick() override;
    // Hands a listed file to the desktop; a file gone since it was listed, or one no program
    // takes, is told in a warning box that names it.
    void OpenListedFile(const std::string& path);
    // With Columns, the list keeps at least 3 pixels of width.
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

protected:
    virtual void ClearFileInfo();
    // Folders first, then names ignoring case: <0 / 0 / >0.
    virtual int CompareFileInfo(const TLxFileInfo& a, const TLxFileInfo& b) const;
    // Sorts the items with their records between first and last (inclusive).
    virtual void SortEntries(int first, int last);
    void InvalidateFrameArea() override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void FontChanged() override;

private:
    void RecalcItemHeight();
    void WheelStep(bool up);

    std::vector<std::unique_ptr<TLxFileInfo>> fileInfoList_;
    bool allowOpen_ = false;
    bool showLongNames_ = true;
    bool readingNames_ = false;
    int wheelAccumulator_ = 0;
};

// Makes TLxFileListBox creatable by class name (form files, scripts).
void RegisterFileListBoxClasses();
