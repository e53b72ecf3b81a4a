#include "platform/ui/file_list_box.h"

#include <algorithm>

#include <QListWidget>
#include <QScrollBar>

#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"

namespace {

// Each kind's search attribute, in TFileAttr order (ftNormal has none).
constexpr int kKindAttr[] = {faReadOnly, faHidden, 0x04, 0x08, faDirectory, 0x20};

std::string withoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder as it exists on disk, found ignoring letter case; "" when there is none.
std::string existingFolder(const std::string& folder) {
    if (DirectoryExists(folder)) return folder;
    const std::string resolved = ResolveFileCase(folder);
    return !resolved.empty() && DirectoryExists(resolved) ? resolved : std::string();
}

} // namespace

const TTypeInfo& TypeInfoFileType() {
    static const TTypeInfo& element =
        DefineEnumType("TFileAttr", {"ftReadOnly", "ftHidden", "ftSystem", "ftVolumeID",
                                     "ftDirectory", "ftArchive", "ftNormal"});
    static const TTypeInfo& t = DefineSetType("TFileType", element);
    return t;
}

int FileTypeSearchAttr(TFileType fileType) {
    int attr = 0;
    for (int kind = ftReadOnly; kind < ftNormal; ++kind)
        if (fileType & FileTypeBit(static_cast<TFileAttr>(kind))) attr |= kKindAttr[kind];
    return attr;
}

bool IsFileMask(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

std::string AbsolutePathFrom(const std::string& base, const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (!p.empty() && p.front() == '/') return p;
    return joinPath(base.empty() ? GetCurrentDir() : base, p);
}

TSplitPath ProcessPath(const std::string& path, const std::string& base) {
    if (!path.empty() && ToNativePath(path).empty())
        throw EInOutError("The folder \"" + path + "\" does not exist");
    const std::string full = AbsolutePathFrom(base, path);
    TSplitPath split;
    std::string folder;
    if (full.back() == '/') {
        folder = full;
    } else {
        split.FilePart = ExtractFileName(full);
        folder = ExtractFilePath(full);
        if (split.FilePart == "." || split.FilePart == "..") {
            folder = full;
            split.FilePart.clear();
        }
    }
    const std::string found = existingFolder(ExpandFileName(withoutTrailingSeparator(folder)));
    if (found.empty())
        throw EInOutError("The folder \"" + withoutTrailingSeparator(folder) + "\" does not exist");
    split.Folder = withoutTrailingSeparator(found);
    if (!split.FilePart.empty() && !IsFileMask(split.FilePart)) {
        // Not a file but a folder: it joins the folder part. Any other name stays the file
        // part, which the caller reports as missing.
        const std::string onDisk = ResolveFileCase(joinPath(split.Folder, split.FilePart));
        if (!onDisk.empty() && DirectoryExists(onDisk)) {
            split.Folder = withoutTrailingSeparator(onDisk);
            split.FilePart.clear();
        }
    }
    return split;
}

// ---- TFileListBox
// -------------------------------------------------------------------------------------

void TFileListBox::RegisterProperties(TClassBuilder<TFileListBox>& b) {
    using C = TFileListBox;
    b.Add(
        "Directory", [](C& c) { return c.Directory(); },
        [](C& c, const std::string& v) { c.SetDirectory(v); });
    b.Add("FileType", TypeInfoFileType(), &C::FileType, &C::SetFileType)
        .Default(FileTypeBit(ftNormal));
    b.Add(
        "Mask", [](C& c) { return c.Mask(); }, [](C& c, const std::string& v) { c.SetMask(v); });
    b.Add(
         "ShowGlyphs", [](C& c) { return c.ShowGlyphs(); },
         [](C& c, bool v) { c.SetShowGlyphs(v); })
        .Default(1);
    b.Add("OnChange", DefineMethodType("TNotifyEvent"), &C::OnChange, &C::OnChange);
}

TFileListBox::TFileListBox(TComponent* owner) : TCustomListBox(owner) {
    directory_ = withoutTrailingSeparator(GetCurrentDir());
    SetStyle(lbOwnerDrawFixed);
    if (auto* w = static_cast<QListWidget*>(Widget()))
        w->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void TFileListBox::StoreDirectory(const std::string& value) {
    directory_ = withoutTrailingSeparator(ExpandFileName(AbsolutePathFrom(directory_, value)));
}

void TFileListBox::SetDirectory(const std::string& value) {
    ApplyFilePath(value);
}

void TFileListBox::SetMask(const std::string& value) {
    if (value == mask_) return;
    mask_ = value;
    ReadFileNames();
}

void TFileListBox::SetFileType(TFileType value) {
    if (value == fileType_) return;
    fileType_ = value;
    ReadFileNames();
}

void TFileListBox::SetShowGlyphs(bool value) {
    if (value == showGlyphs_) return;
    showGlyphs_ = value;
    Invalidate();
}

std::string TFileListBox::FileName() const {
    const int index = ItemIndex();
    if (index < 0) return {};
    return joinPath(directory_, ItemsProp()->Strings(index));
}

void TFileListBox::ReadFileNames() {
    if (HasState(csLoading)) return;
    const int attr = FileTypeSearchAttr(fileType_);
    const bool normal = (fileType_ & FileTypeBit(ftNormal)) != 0;
    TStrings& items = Items();
    items.BeginUpdate();
    struct EndUpdate {
        TStrings& items;
        ~EndUpdate() { items.EndUpdate(); }
    } end{items};
    items.Clear();
    TSearchRec rec;
    for (int r = FindFirst(joinPath(directory_, mask_), attr, rec); r == 0; r = FindNext(rec))
        if (normal || (rec.Attr & attr) != 0) items.Add(rec.Name);
    FindClose(rec);
    Change();
}

void TFileListBox::ApplyFilePath(const std::string& path) {
    if (path.empty()) return;
    const TSplitPath split = ProcessPath(path, directory_);
    StoreDirectory(split.Folder);
    if (IsFileMask(split.FilePart)) mask_ = split.FilePart;
    ReadFileNames();
    if (!split.FilePart.empty() && !IsFileMask(split.FilePart)) {
        for (int i = 0; i < Items().Count(); ++i)
            if (AnsiSameText(Items().Strings(i), split.FilePart)) {
                SetItemIndex(i);
                Change();
                return;
            }
        throw EInOutError("The " + path + " file does not exist");
    }
}

int TFileListBox::ScrollPos() const {
    const auto* w = static_cast<const QListWidget*>(Widget());
    return w ? w->verticalScrollBar()->value() : 0;
}

void TFileListBox::SetScrollPos(int value) {
    if (auto* w = static_cast<QListWidget*>(Widget())) w->verticalScrollBar()->setValue(value);
}

void TFileListBox::Loaded() {
    TCustomListBox::Loaded();
    ReadFileNames();
}

void TFileListBox::Change() {
    if (OnChange) OnChange(this);
}
