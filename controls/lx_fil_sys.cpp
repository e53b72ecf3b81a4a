#include "controls/lx_fil_sys.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "controls/lx_common.h"
#include "platform/core/exception.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/graphics/canvas.h"
#include "platform/ui/application.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"

namespace {

// Files of these kinds each have an icon of their own; every other kind shares one per
// extension.
bool HasOwnIcon(const std::string& lowerExtension) {
    return lowerExtension == ".exe" || lowerExtension == ".lnk" || lowerExtension == ".ico" ||
           lowerExtension == ".scr";
}

// Lower-case extension (with its dot) to the icon of that kind, for every list of the
// process. Icons of a provider that has since been replaced are dropped.
std::map<std::string, TDesktopIcon>& ExtensionIconCache() {
    static std::map<std::string, TDesktopIcon> cache;
    static unsigned serial = IconProviderSerial();
    if (serial != IconProviderSerial()) {
        cache.clear();
        serial = IconProviderSerial();
    }
    return cache;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> SplitMasks(const std::string& mask) {
    std::vector<std::string> masks;
    std::size_t start = 0;
    while (start <= mask.size()) {
        const std::size_t end = std::min(mask.find(';', start), mask.size());
        if (end > start) masks.push_back(mask.substr(start, end - start));
        start = end + 1;
    }
    return masks;
}

struct ItemsUpdate {
    explicit ItemsUpdate(TStrings& s) : items(s) { items.BeginUpdate(); }
    ~ItemsUpdate() { items.EndUpdate(); }
    TStrings& items;
};

} // namespace

TLxFileListBox::TLxFileListBox(TComponent* owner) : TLxFramedControl(owner) {
    SetSorted(false);
    RecalcItemHeight();
}

TLxFileListBox::~TLxFileListBox() {
    ClearFileInfo();
}

void TLxFileListBox::RegisterProperties(TClassBuilder<TLxFileListBox>& b) {
    using C = TLxFileListBox;
    auto unlessControlled = [](TLxFrameControllerProperty p) {
        return [p](TObject& o) { return !static_cast<C&>(o).ControlledSetting(p); };
    };
    b.Add("AllowOpen", &C::AllowOpen, &C::SetAllowOpen).Default(0);
    b.Publish("Color").Stored([](TObject& o) {
        auto& c = static_cast<C&>(o);
        return !c.FrameController() && c.Enabled();
    });
    b.Publish("Columns").Default(0);
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColor)
        .Default(clBtnFace)
        .Stored([](TObject& o) { return !static_cast<C&>(o).FrameController(); });
    b.Add("FocusColor", TypeInfoColor(), &C::FocusColor, &C::SetFocusColor)
        .Default(clWindow)
        .Stored([](TObject& o) {
            auto& c = static_cast<C&>(o);
            return !c.FrameController() && ColorToRGB(c.FocusColor()) != ColorToRGB(c.Color());
        });
    b.Add("FrameColor", TypeInfoColor(), &C::FrameColor, &C::SetFrameColor)
        .Default(clBtnShadow)
        .Stored(unlessControlled(fcpFrameColor));
    b.Add("FrameController", &C::FrameController, &C::SetFrameController);
    RegisterFrameLookProperties(b, unlessControlled);
    b.Publish("ShowGlyphs").Default(1);
    b.Add("ShowLongNames", &C::ShowLongNames, &C::SetShowLongNames).Default(1);
    b.Add("OnMouseEnter", DefineMethodType("TNotifyEvent"), &TControl::OnMouseEnter,
          &TControl::OnMouseEnter);
    b.Add("OnMouseLeave", DefineMethodType("TNotifyEvent"), &TControl::OnMouseLeave,
          &TControl::OnMouseLeave);
    // The wheel's steps are the list's own: these two never fire.
    b.AddMethod("OnMouseWheelDown", "TMouseWheelUpDownEvent");
    b.AddMethod("OnMouseWheelUp", "TMouseWheelUpDownEvent");
}

// ---- settings
// ------------------------------------------------------------------------------------

bool TLxFileListBox::ShowGlyphs() const {
    return TFileListBox::ShowGlyphs();
}

void TLxFileListBox::SetShowGlyphs(bool value) {
    if (value == ShowGlyphs()) return;
    TFileListBox::SetShowGlyphs(value);
    RecalcItemHeight();
    if (value) LoadEntries();
    Invalidate();
}

void TLxFileListBox::SetShowLongNames(bool value) {
    if (value == showLongNames_) return;
    showLongNames_ = value;
    LoadEntries();
}

void TLxFileListBox::RecalcItemHeight() {
    int height = MinimumFontHeight(*Font()) - 3;
    if (ShowGlyphs()) height = std::max(height, 18);
    SetItemHeight(height);
}

void TLxFileListBox::FontChanged() {
    TLxFramedControl::FontChanged();
    RecalcItemHeight();
}

void TLxFileListBox::SetBounds(int left, int top, int width, int height) {
    if (Columns() > 0 && width < 3) width = 3;
    TLxFramedControl::SetBounds(left, top, width, height);
}

void TLxFileListBox::InvalidateFrameArea() {
    if (readingNames_) return;
    TLxFramedControl::InvalidateFrameArea();
}

void TLxFileListBox::Loaded() {
    TLxFramedControl::Loaded();
    UpdateColors();
    SetHotState(false, false);
}

// ---- folders and paths
// ---------------------------------------------------------------------------

void TLxFileListBox::SetDirectory(const std::string& value) {
    ApplyPath(value);
}

void TLxFileListBox::ChangeFolder(const std::string& folder) {
    const std::string target = ExpandFileName(AbsolutePathFrom(Directory(), folder));
    std::string found = DirectoryExists(target) ? target : ResolveFileCase(target);
    if (!found.empty() && DirectoryExists(found)) StoreDirectory(found);
    LoadEntries();
}

std::string TLxFileListBox::SelectedName() const {
    const int index = ItemIndex();
    if (index < 0) return {};
    return ItemsProp()->Strings(index);
}

void TLxFileListBox::SelectName(const std::string& name) {
    if (name == SelectedName()) return;
    TStrings& items = Items();
    int index = -1;
    for (int i = 0; i < items.Count() && index < 0; ++i)
        if (items.Strings(i) == name) index = i;
    for (int i = 0; i < items.Count() && index < 0; ++i)
        if (AnsiSameText(items.Strings(i), name)) index = i;
    SetItemIndex(index);
    Change();
}

void TLxFileListBox::ApplyPath(const std::string& path) {
    if (path.empty() || path == FileName()) return;
    // Raises before anything changed when the folder is missing.
    const TSplitPath split = ProcessPath(path, Directory());
    const std::string& part = split.FilePart;
    if (IsFileMask(part) && part != Mask()) {
        StoreDirectory(split.Folder);
        SetMask(part); // reads the names once
    } else {
        ChangeFolder(split.Folder);
    }
    if (part.empty() || IsFileMask(part)) return;
    SelectName(part);
    const std::string file = ResolveFileCase(JoinPath(Directory(), part));
    if (file.empty() || !FileExists(file))
        throw EInOutError("The " + path + " file does not exist");
    if (SelectedName().empty()) {
        // The file exists but the mask left it out.
        SetMask(part);
        SelectName(part);
    }
}

std::string TLxFileListBox::LongFilePath() const {
    const std::string selected = FileName();
    const std::string expanded = ExpandFileName(selected.empty() ? Directory() : selected);
    if (expanded.size() <= 1) return expanded;
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= expanded.size()) {
        const std::size_t end = std::min(expanded.find('/', start), expanded.size());
        if (end > start) parts.push_back(expanded.substr(start, end - start));
        start = end + 1;
    }
    // From the last component to the first, each as a search of its path finds it.
    for (std::size_t k = parts.size(); k-- > 0;) {
        std::string prefix;
        for (std::size_t i = 0; i <= k; ++i)
            prefix += "/" + parts[i];
        const std::string onDisk = ResolveFileCase(prefix);
        if (!onDisk.empty()) parts[k] = ExtractFileName(onDisk);
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result;
}

std::string TLxFileListBox::ShortFilePath() const {
    return FileName();
}

// ---- reading and sorting
// -------------------------------------------------------------------------

void TLxFileListBox::ClearFileInfo() {
    // Icons go with their records; those of shared kinds stay in the extension cache.
    fileInfoList_.clear();
}

void TLxFileListBox::LoadEntries() {
    if (HasState(csLoading) || HasState(csDestroying)) return;
    readingNames_ = true;
    const TCursor savedCursor = Screen().Cursor();
    struct Restore {
        TLxFileListBox& list;
        TCursor cursor;
        ~Restore() {
            Screen().SetCursor(cursor);
            list.readingNames_ = false;
        }
    } restore{*this, savedCursor};

    const int attr = FileTypeSearchAttr(FileType());
    const bool normal = (FileType() & FileTypeBit(ftNormal)) != 0;
    const bool glyphs = ShowGlyphs();
    TStrings& items = Items();
    {
        ItemsUpdate update(items);
        ClearFileInfo();
        items.Clear();
        const std::vector<std::string> masks = SplitMasks(Mask());
        std::set<std::string> listed;
        for (const std::string& mask : masks) {
            TSearchRec rec;
            struct Close {
                TSearchRec& rec;
                ~Close() { FindClose(rec); }
            } close{rec};
            for (int r = FindFirst(JoinPath(Directory(), mask), attr, rec); r == 0;
                 r = FindNext(rec)) {
                if (!normal && (rec.Attr & attr) == 0) continue;
                if (rec.Name == "." || rec.Name == "..") continue;
                // The same entry again through another mask; names that differ only in case
                // are different files here.
                if (masks.size() > 1 && !listed.insert(rec.Name).second) continue;
                auto info = std::make_unique<TLxFileInfo>();
                info->Name = rec.Name;
                info->Attr = rec.Attr;
                info->Time = rec.Time;
                info->Size = rec.Size;
                info->IsDirectory = (rec.Attr & faDirectory) != 0;
                if (glyphs) {
                    const std::string full = JoinPath(Directory(), rec.Name);
                    const std::string ext = AnsiLowerCase(ExtractFileExt(rec.Name));
                    if (info->IsDirectory || HasOwnIcon(ext)) {
                        info->IconHandle = IconProvider().SmallFileIcon(full, false);
                    } else {
                        auto& cache = ExtensionIconCache();
                        auto it = cache.find(ext);
                        if (it != cache.end()) {
                            info->IconHandle = it->second;
                        } else {
                            info->IconHandle = IconProvider().SmallFileIcon(full, false);
                            if (info->IconHandle) cache.emplace(ext, info->IconHandle);
                        }
                    }
                }
                const int index = items.Add(rec.Name);
                fileInfoList_.push_back(std::move(info));
                if (index == 100) Screen().SetCursor(crHourGlass);
            }
        }
        if (items.Count() > 1) SortEntries(0, items.Count() - 1);
    }
    Screen().SetCursor(savedCursor);
    Change();
}

int TLxFileListBox::CompareFileInfo(const TLxFileInfo& a, const TLxFileInfo& b) const {
    if (a.IsDirectory != b.IsDirectory) return a.IsDirectory ? -1 : 1;
    return AnsiCompareText(a.Name, b.Name);
}

void TLxFileListBox::SortEntries(int first, int last) {
    TStrings& items = Items();
    int i = first;
    int j = last;
    // The pivot record itself, wherever the exchanges move it.
    const TLxFileInfo* pivot = fileInfoList_[static_cast<std::size_t>((first + last) / 2)].get();
    do {
        while (CompareFileInfo(*fileInfoList_[i], *pivot) < 0)
            ++i;
        while (CompareFileInfo(*fileInfoList_[j], *pivot) > 0)
            --j;
        if (i <= j) {
            if (i != j) {
                items.Exchange(i, j);
                std::swap(fileInfoList_[i], fileInfoList_[j]);
            }
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortEntries(first, j);
    if (i < last) SortEntries(i, last);
}

// ---- drawing
// -------------------------------------------------------------------------------------

void TLxFileListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    TRect r = rect;
    const bool glyphs = ShowGlyphs();
    if (glyphs) r.Left += 24;
    TCanvas& canvas = *Canvas();
    canvas.FillRect(r);
    if (index < 0 || index >= Items().Count()) return;
    const std::string text = Items().Strings(index);
    const int offset = (r.Height() - canvas.TextHeight("Pp")) / 2;
    canvas.SetBackgroundMode(bmTransparent);
    canvas.TextRect(r, r.Left + 2, r.Top + offset, text);
    if (!glyphs) return;
    // A chosen item shows the selected look of its icon, asked for afresh and let go after.
    TDesktopIcon icon;
    if (state & odSelected)
        icon = IconProvider().SmallFileIcon(JoinPath(Directory(), text), true);
    else if (index < FileInfoCount())
        icon = FileInfo(index).IconHandle;
    if (!icon || icon->IsEmpty()) return;
    const int x = r.Left - 20;
    const int y = r.Top + offset - 1;
    canvas.DrawImage(TRect{x, y, x + icon->Width, y + icon->Height}, icon);
}

// ---- mouse
// ---------------------------------------------------------------------------------------

bool TLxFileListBox::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
    if (TControl::MouseWheel(shift, wheelDelta, x, y)) return true;
    wheelAccumulator_ += wheelDelta;
    while (wheelAccumulator_ >= 120) {
        wheelAccumulator_ -= 120;
        WheelStep(true);
    }
    while (wheelAccumulator_ <= -120) {
        wheelAccumulator_ += 120;
        WheelStep(false);
    }
    return true;
}

void TLxFileListBox::WheelStep(bool up) {
    const int lines = SystemProfile().WheelScrollLines;
    // Up stops at the top rather than refusing a step that would pass it.
    SetScrollPos(up ? std::max(0, ScrollPos() - lines) : ScrollPos() + lines);
}

void TLxFileListBox::DblClick() {
    TLxFramedControl::DblClick();
    const std::string name = SelectedName();
    if (name.empty()) return;
    const std::string full = JoinPath(Directory(), name);
    if (DirectoryExists(full)) {
        ItemsUpdate update(Items());
        ApplyPath(name);
    } else if (allowOpen_) {
        OpenListedFile(full);
    }
}

void TLxFileListBox::OpenListedFile(const std::string& path) {
    // The list may be older than the folder: a file moved or deleted since is not the missing
    // program the desktop's launcher would report for it.
    if (!FileExists(path)) {
        MessageDlg("找不到此文件, 它可能已被移动或删除:\n" + path, mtWarning, BtnBit(mbOK));
        return;
    }
    // A launcher that gives up later tells it through the desktop's failure handler.
    if (!FileOpener().OpenFile(path)) TellOpenFailed(path);
}

void RegisterFileListBoxClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TLxFileListBox>(); });
}
