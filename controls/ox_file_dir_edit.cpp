#include "controls/ox_file_dir_edit.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "controls/ox_oxcore_utils.h"
#include "controls/oxl_file_utils.h"
#include "controls/oxl_strings.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/graphics/color.h"
#include "platform/ui/desktop_services.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"

namespace {

const TTypeInfo& AutoCompleteFileOptionsType() {
    static const TTypeInfo& element =
        DefineEnumType("TOxAutoCompleteFileOption",
                       {"acfFileSystem", "acfFileSysDirs", "acfURLHistory", "acfURLMRU"});
    static const TTypeInfo& t = DefineSetType("TOxAutoCompleteFileOptions", element);
    return t;
}

const TTypeInfo& DirDialogKindType() {
    static const TTypeInfo& t = DefineEnumType("TDirDialogKind", {"dkVCL", "dkWin32"});
    return t;
}

const TTypeInfo& SelectDirOptsType() {
    static const TTypeInfo& element =
        DefineEnumType("TSelectDirOpt", {"sdAllowCreate", "sdPerformCreate", "sdPrompt"});
    static const TTypeInfo& t = DefineSetType("TSelectDirOpts", element);
    return t;
}

// Byte offset of the code point at index cp of utf8 (the end when past it).
std::size_t ByteOffset(const std::string& utf8, int cp) {
    std::size_t i = 0;
    for (int n = 0; i < utf8.size() && n < cp; ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

constexpr TOxAutoCompleteFileOptions kFileSystemSources =
    AutoCompleteFileBit(acfFileSystem) | AutoCompleteFileBit(acfFileSysDirs);

} // namespace

// ---- TOxMultiCompletionSource ------------------------------------------------------------------

std::vector<std::string> TOxMultiCompletionSource::Candidates(const std::string& typed) {
    std::vector<std::string> out;
    for (const auto& member : members_) {
        std::vector<std::string> more = member->Candidates(typed);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

// ---- TOxFileDirEdit ----------------------------------------------------------------------------

TOxFileDirEdit::TOxFileDirEdit(TComponent* owner) : TOxCustomComboEdit(owner) {
    SetAcceptFiles(true);
    SetAutoCompleteOptions(OxAutoCompleteBit(acoAutoSuggest));
    SetImageKind(ikDefault);
}

TOxFileDirEdit::~TOxFileDirEdit() = default;

void TOxFileDirEdit::RegisterProperties(TClassBuilder<TOxFileDirEdit>& b) {
    using C = TOxFileDirEdit;
    b.Add("AcceptFiles", &C::AcceptFiles, &C::SetAcceptFiles).Default(true);
    b.Add("DisabledColor", TypeInfoColor(), &C::DisabledColor, &C::SetDisabledColorValue)
        .Default(clWindow);
    b.Add("DisabledTextColor", TypeInfoColor(), &C::DisabledTextColor,
          &C::SetDisabledTextColorValue)
        .Default(clGrayText);
    b.Add("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(true);
}

void TOxFileDirEdit::SetAutoCompleteFileOptions(TOxAutoCompleteFileOptions value) {
    if (value == autoCompleteFileOptions_) return;
    autoCompleteFileOptions_ = value;
    if (HasAutoComplete()) UpdateAutoCompleteOptions();
}

void TOxFileDirEdit::Change() {
    const std::string text = Text();
    std::size_t cut = text.find('\n');
    if (cut == std::string::npos) cut = text.find('\r');
    if (cut != std::string::npos) {
        SetText(text.substr(0, cut)); // changes again, without the break
        return;
    }
    TOxCustomComboEdit::Change();
}

void TOxFileDirEdit::DoBeforeDialog(std::string& name, bool& action) {
    if (OnBeforeDialog) OnBeforeDialog(this, name, action);
}

void TOxFileDirEdit::DoAfterDialog(std::string& name, bool& action) {
    if (OnAfterDialog) OnAfterDialog(this, name, action);
}

void TOxFileDirEdit::DropFiles(const std::vector<std::string>& names) {
    if (!AcceptFiles()) return;
    ClearFileList();
    for (const std::string& name : names) {
        AcceptDroppedName(name);
        if (!TakesSeveralDrops()) break;
    }
    if (OnDropFiles) OnDropFiles(this);
}

std::shared_ptr<TCompletionSource> TOxFileDirEdit::AutoCompleteSourceFor() {
    if (!multiSource_) multiSource_ = std::make_shared<TOxMultiCompletionSource>();
    return multiSource_;
}

void TOxFileDirEdit::UpdateAutoCompleteOptions() {
    if (multiSource_) {
        auto& members = multiSource_->Members();
        const bool wanted = (autoCompleteFileOptions_ & kFileSystemSources) != 0;
        // Folders only with acfFileSysDirs, else files too.
        const bool includeFiles = !(autoCompleteFileOptions_ & AutoCompleteFileBit(acfFileSysDirs));
        if (fileSystemList_ && (!wanted || fileSystemList_->IncludeFiles() != includeFiles)) {
            std::erase(members, std::static_pointer_cast<TCompletionSource>(fileSystemList_));
            fileSystemList_.reset();
        }
        if (wanted && !fileSystemList_) {
            fileSystemList_ = std::make_shared<TPathCompletionSource>(includeFiles);
            members.push_back(fileSystemList_);
        }
    }
    TOxCustomComboEdit::UpdateAutoCompleteOptions();
}

void TOxFileDirEdit::ReleaseAutoComplete() {
    fileSystemList_.reset();
    multiSource_.reset();
    TOxCustomComboEdit::ReleaseAutoComplete();
}

// ---- TOxDirectoryEdit --------------------------------------------------------------------------

TOxDirectoryEdit::TOxDirectoryEdit(TComponent* owner) : TOxFileDirEdit(owner) {
    SetAutoCompleteFileOptions(kFileSystemSources);
    // The base chose its picture before this class's one was reachable: choose again.
    SetImageKind(ikCustom);
    SetImageKind(ikDefault);
}

void TOxDirectoryEdit::RegisterProperties(TClassBuilder<TOxDirectoryEdit>& b) {
    using C = TOxDirectoryEdit;
    // The combo edit's properties, published here (the combo edit is only a base).
    b.Add("AutoCompleteOptions", TypeInfoOxAutoCompleteOptions(), &C::AutoCompleteOptions,
          &C::SetAutoCompleteOptions)
        .Default(OxAutoCompleteBit(acoAutoSuggest));
    b.Add("AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(true);
    b.Add("BorderStyle", TypeInfoFormBorderStyle(), &C::BorderStyle, &C::SetBorderStyle)
        .Default(bsSingle);
    b.Add("ButtonFlat", &C::ButtonFlat, &C::SetButtonFlat).Default(false);
    b.Add("ButtonHint", &C::ButtonHint, &C::SetButtonHint);
    b.Add("ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth).Stored([](TObject& o) {
        const auto& e = static_cast<const C&>(o);
        return e.ButtonWidth() != e.NaturalButtonWidth();
    });
    b.Add("ClickKey", TypeInfoShortCut(), &C::ClickKey, &C::SetClickKey).Default(scAlt | VK_DOWN);
    b.Add("DirectInput", &C::DirectInput, &C::SetDirectInput).Default(true);
    b.Add("Flat", &C::Flat, &C::SetFlat).Default(false).Stored([](TObject& o) {
        return !static_cast<const C&>(o).ParentFlat();
    });
    b.Add("GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(-1);
    b.Add("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
    b.Add("ImageKind", TypeInfoOxImageKind(), &C::ImageKind, &C::SetImageKind).Default(ikDefault);
    b.Add("Images", &C::Images, &C::SetImages);
    b.Add("NumGlyphs", &C::NumGlyphs, &C::SetNumGlyphs).Default(1);
    b.Add("ParentFlat", &C::ParentFlat, &C::SetParentFlat).Default(true);
    b.Add("ReadOnly", &C::ReadOnly, &C::SetReadOnlyValue).Default(false);
    b.Add("ShowButton", &C::ShowButton, &C::SetShowButton).Default(true);
    // The directory edit's own.
    b.Add("AutoCompleteFileOptions", AutoCompleteFileOptionsType(), &C::AutoCompleteFileOptions,
          &C::SetAutoCompleteFileOptions)
        .Default(kFileSystemSources);
    // The stored default is dkVCL, so a form names dkWin32 explicitly.
    b.Add("DialogKind", DirDialogKindType(), &C::DialogKind, &C::SetDialogKind).Default(dkVCL);
    b.Add("DialogText", &C::DialogText, &C::SetDialogText);
    b.Add("DialogOptions", SelectDirOptsType(), &C::DialogOptions, &C::SetDialogOptions)
        .Default(SelectDirBit(sdAllowCreate));
    b.Add("DialogOptionsWin32", TypeInfoOptionsDir(), &C::DialogOptionsWin32,
          &C::SetDialogOptionsWin32)
        .Default(kDefaultOptionsDir);
    b.Add("DisplayLocalizedName", &C::DisplayLocalizedName, &C::SetDisplayLocalizedName)
        .Default(false);
    b.Add("HelpContext", &C::HelpContext, &C::SetHelpContext).Default(0);
    b.Add("InitialDir", &C::InitialDir, &C::SetInitialDir);
    b.Add("MultipleDirs", &C::MultipleDirs, &C::SetMultipleDirs).Default(false);
    b.Add("OnAfterDialog", DefineMethodType("TExecOpenDialogEvent"), &C::OnAfterDialog,
          &C::OnAfterDialog);
    b.Add("OnBeforeDialog", DefineMethodType("TExecOpenDialogEvent"), &C::OnBeforeDialog,
          &C::OnBeforeDialog);
    b.Add("OnButtonClick", DefineMethodType("TNotifyEvent"), &C::OnButtonClick, &C::OnButtonClick);
    b.Add("OnDropFiles", DefineMethodType("TNotifyEvent"), &C::OnDropFiles, &C::OnDropFiles);
}

std::string TOxDirectoryEdit::SourceText() const {
    return displayLocalizedName_ && !Focused() ? storedPath_ : Text();
}

void TOxDirectoryEdit::SetControlText(const std::string& text) {
    TOxFileDirEdit::SetControlText(text);
    if (!showingLocalized_) storedPath_ = text;
}

void TOxDirectoryEdit::Change() {
    TOxFileDirEdit::Change();
    if (!showingLocalized_) storedPath_ = Text();
}

void TOxDirectoryEdit::DoEnter() {
    if (Text() != storedPath_) SetText(storedPath_);
    TOxFileDirEdit::DoEnter();
}

void TOxDirectoryEdit::DoExit() {
    TOxFileDirEdit::DoExit();
    if (!displayLocalizedName_) return;
    const std::string real = storedPath_;
    const std::string shown = GetLocalizedName();
    showingLocalized_ = true;
    SetText(shown);
    showingLocalized_ = false;
    storedPath_ = real;
}

void TOxDirectoryEdit::SetDisplayLocalizedName(bool value) {
    if (value == displayLocalizedName_) return;
    displayLocalizedName_ = value;
    if (Focused()) return;
    if (value) {
        const std::string real = storedPath_;
        const std::string shown = GetLocalizedName();
        showingLocalized_ = true;
        SetText(shown);
        showingLocalized_ = false;
        storedPath_ = real;
    } else {
        SetText(storedPath_);
    }
}

void TOxDirectoryEdit::DropDownPopup(bool /*showAlways*/) {
    BrowseForDirectory();
}

void TOxDirectoryEdit::BrowseForDirectory() {
    std::string name = SourceText();
    bool action = true;
    DoBeforeDialog(name, action);
    if (!action) return;
    if (name.empty()) name = initialDir_;
    // The text may hold folders of another system ("F:\..."): it stays as it is, only the
    // dialog starts at the root.
    if (name.empty() || !IsDirectory(name)) name = "/";
    if (dialogKind_ == dkVCL) {
        TDialogRequest r;
        r.Kind = TDialogKind::Folder;
        r.Title = "Select Directory";
        r.InitialDir = name;
        r.HelpContext = HelpContext();
        r.FolderOptions =
            (dialogOptions_ & SelectDirBit(sdAllowCreate)) ? fdoEditBox : fdoNoNewFolder;
        action = MessageReporter().ExecuteDialog(r) && !r.FileName.empty();
        if (action) {
            name = r.FileName;
            const TSelectDirOpts create =
                SelectDirBit(sdAllowCreate) | SelectDirBit(sdPerformCreate);
            if ((dialogOptions_ & create) == create && !DirectoryExists(name)) {
                if ((dialogOptions_ & SelectDirBit(sdPrompt)) &&
                    MessageDlg("The specified directory does not exist. Create it?", mtConfirmation,
                               mbYesNo) != mrYes)
                    action = false;
                else
                    ForceDirectories(name);
            }
        }
    } else {
        TOxBrowseForFolderDialog dialog(this);
        dialog.SetOptions(dialogOptionsWin32_);
        dialog.SetDirectory(name);
        dialog.SetStatusText(dialogText_);
        action = dialog.Execute();
        name = dialog.Directory();
    }
    if (CanFocus()) SetFocus();
    DoAfterDialog(name, action);
    if (!action) return;
    // The selection gives way to the pick; what remains of the text keeps the other folders.
    const std::string text = Text();
    const std::size_t from = ByteOffset(text, SelStart());
    const std::size_t to = ByteOffset(text, SelStart() + SelLength());
    std::string before = text.substr(0, from), after = text.substr(to);
    // A folder cut out of the list takes one of its separators along, not leaving ";;".
    if (multipleDirs_ && from != to) {
        if (!before.empty() && before.back() == ';' && (after.empty() || after.front() == ';'))
            before.pop_back();
        else if (before.empty() && !after.empty() && after.front() == ';')
            after.erase(0, 1);
    }
    const std::string remaining = before + after;
    SetText(!remaining.empty() && multipleDirs_ ? remaining + ";" + name : name);
    storedPath_ = Text();
    if (IsDirectory(name)) initialDir_ = name;
}

std::string
TOxDirectoryEdit::ConvertNames(const std::function<std::string(const std::string&)>& convert) {
    const std::string source = SourceText();
    if (!multipleDirs_) return convert(source);
    std::string out;
    std::size_t pos = 0;
    while (pos <= source.size()) {
        std::size_t end = source.find(';', pos);
        if (end == std::string::npos) end = source.size();
        const std::string part = source.substr(pos, end - pos);
        if (!part.empty()) {
            if (!out.empty()) out += ';';
            out += convert(part);
        }
        pos = end + 1;
    }
    return out;
}

std::string TOxDirectoryEdit::GetLongName() {
    return ConvertNames([](const std::string& p) { return OxLongPathName(p); });
}

std::string TOxDirectoryEdit::GetShortName() {
    return ConvertNames([](const std::string& p) { return OxShortPathName(p); });
}

std::string TOxDirectoryEdit::GetLocalizedName() {
    return ConvertNames([](const std::string& p) { return LongPathName(p); });
}

void TOxDirectoryEdit::AcceptDroppedName(const std::string& name) {
    std::string folder;
    if (IsExistingFile(name))
        folder = ExtractFileDir(name);
    else if (IsDirectory(name))
        folder = name;
    else
        return; // gone since the drag began
    const std::string trimmed = RemoveSuffix("/", folder);
    if (!trimmed.empty()) folder = trimmed; // the root keeps its "/"
    const std::string text = Text();
    SetText(multipleDirs_ && !text.empty() ? text + ";" + folder : folder);
}

int TOxDirectoryEdit::StandardImageIndex() const {
    // One picture per look, added to the shared list the first time it is asked for.
    static std::array<int, 2> indices = {-1, -1};
    const bool styled = SystemProfile().VisualStylesOn;
    int& index = indices[styled ? 1 : 0];
    TImageList* images = StandardImages();
    if (index < 0 || !images || index >= images->Count()) {
        if (!images) return -1;
        index = images->AddMasked(FolderGlyph(styled), clFuchsia);
    }
    return index;
}

TBitmap TOxDirectoryEdit::FolderGlyph(bool visualStyles) {
    static constexpr std::array<const char*, 12> kRows = {
        "..............", //
        "..####........", //
        ".#hhhh#.......", //
        "#hhhhhh######.", //
        "#hyyyyyyyyyy#s", //
        "#hyyyyyyyyyy#s", //
        "#hyyyyyyyyyy#s", //
        "#hyyyyyyyyyy#s", //
        "#hyyyyyyyyyy#s", //
        "#hyyyyyyyyyy#s", //
        "#############s", //
        ".sssssssssssss", //
    };
    // Outline, highlight, fill and shadow: classic yellow on black, or the softer styled tones.
    const TColor outline = visualStyles ? TColor(0x1F7FB4) : TColor(0x000000);
    const TColor light = visualStyles ? TColor(0xC8F4FF) : TColor(0xFFFFFF);
    const TColor fill = visualStyles ? TColor(0x5CCDF4) : TColor(0x00FFFF);
    const TColor shadow = visualStyles ? TColor(0xA0A0A0) : TColor(0x808080);
    TBitmap bmp(14, 12);
    TCanvas& c = bmp.Canvas();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
            TColor color = clFuchsia;
            switch (kRows[y][x]) {
            case '#':
                color = outline;
                break;
            case 'h':
                color = light;
                break;
            case 'y':
                color = fill;
                break;
            case 's':
                color = shadow;
                break;
            default:
                break;
            }
            c.SetPixel(x, y, color);
        }
    return bmp;
}

void RegisterOxFileDirEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TOxDirectoryEdit>(); });
}
