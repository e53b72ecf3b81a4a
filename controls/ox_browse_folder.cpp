#include "controls/ox_browse_folder.h"

#include <array>
#include <cstdlib>
#include <mutex>

#include "controls/lx_reg_ini_file.h"
#include "controls/ox_oxcore_utils.h"
#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/system_profile.h"

namespace {

constexpr TOptionsDir bit(TOptionsDirectory o) {
    return OptionDirBit(o);
}

constexpr std::array<std::uint32_t, odValidate + 1> kBrowseFlags = {
    0x1000, // odBrowseForComputer
    0,      // odOnlyDirectory
    0x2000, // odOnlyPrinters
    0x0002, // odNoBelowDomain
    0x0008, // odSystemAncestorsOnly
    0x0001, // odFileSystemDirectoryOnly
    0x0004, // odStatusAvailable
    0x4000, // odIncludeFiles
    0x0080, // odIncludeUrls
    0x0010, // odEditBox
    0x0040, // odNewDialogStyle
    0x8000, // odShareable
    0x0100, // odUsageHint
    0x0200, // odNoNewButtonFolder
    0x0020, // odValidate
};

constexpr std::array<std::uint32_t, ocStorage + 1> kEnumFlags = {0x20,  0x40,  0x80, 0x100,
                                                                 0x200, 0x400, 0x800};

} // namespace

const TTypeInfo& TypeInfoOptionsDir() {
    static const TTypeInfo& element = DefineEnumType(
        "TOptionsDirectory",
        {"odBrowseForComputer", "odOnlyDirectory", "odOnlyPrinters", "odNoBelowDomain",
         "odSystemAncestorsOnly", "odFileSystemDirectoryOnly", "odStatusAvailable",
         "odIncludeFiles", "odIncludeUrls", "odEditBox", "odNewDialogStyle", "odShareable",
         "odUsageHint", "odNoNewButtonFolder", "odValidate"});
    static const TTypeInfo& t = DefineSetType("TOptionsDir", element);
    return t;
}

namespace {

const TTypeInfo& FolderPosType() {
    static const TTypeInfo& t =
        DefineEnumType("TOxFolderPos", {"fpDefault", "fpScreenCenter", "fpFormCenter", "fpTopLeft",
                                        "fpTopRight", "fpBottomLeft", "fpBottomRight"});
    return t;
}

const TTypeInfo& FromDirectoryType() {
    static const TTypeInfo& t = DefineEnumType("TFromDirectory", {"fdNoSpecialFolder",
                                                                  "fdRootFolder",
                                                                  "fdRecycleBin",
                                                                  "fdControlPanel",
                                                                  "fdDesktop",
                                                                  "fdDesktopDirectory",
                                                                  "fdMyComputer",
                                                                  "fdFonts",
                                                                  "fdNetHood",
                                                                  "fdNetwork",
                                                                  "fdPersonal",
                                                                  "fdPrinters",
                                                                  "fdPrograms",
                                                                  "fdRecent",
                                                                  "fdSendTo",
                                                                  "fdStartMenu",
                                                                  "fdStartup",
                                                                  "fdTemplates",
                                                                  "fdStartUpNonLocalized",
                                                                  "fdCommonStartUpNonLocalized",
                                                                  "fdCommonDocuments",
                                                                  "fdCommonFavorites",
                                                                  "fdCommonPrograms",
                                                                  "fdCommonStartUp",
                                                                  "fdCommonTemplates",
                                                                  "fdCookies",
                                                                  "fdFavorites",
                                                                  "fdHistory",
                                                                  "fdInternet",
                                                                  "fdMyMusic",
                                                                  "fdPrinthood",
                                                                  "fdConnections",
                                                                  "fdAppData",
                                                                  "fdInternetCache",
                                                                  "fdAdminTools",
                                                                  "fdCommonAdminTools",
                                                                  "fdCommonAppData",
                                                                  "fdLocalAppData",
                                                                  "fdMyPictures",
                                                                  "fdProfile",
                                                                  "fdProgramFiles",
                                                                  "fdProgramFilesCommon",
                                                                  "fdSystem",
                                                                  "fdWindows",
                                                                  "fdCDBurnArea",
                                                                  "fdCommonMusic",
                                                                  "fdCommonPictures",
                                                                  "fdCommonVideo",
                                                                  "fdMyDocuments",
                                                                  "fdMyVideo",
                                                                  "fdProfiles",
                                                                  "fdResources",
                                                                  "fdResourcesLocalized",
                                                                  "fdCommonOEMLinks",
                                                                  "fdComputersNearMe"});
    return t;
}

// Folder number, minimum shell version, NT only, folder-path service, fallback.
constexpr TSpecialFolderInfo kSpecialFolders[kFromDirectoryCount] = {
    {0, 0, false, false, fdNoSpecialFolder},        // fdNoSpecialFolder
    {0, 0, false, false, fdNoSpecialFolder},        // fdRootFolder
    {10, 0, false, false, fdNoSpecialFolder},       // fdRecycleBin
    {3, 0, false, false, fdNoSpecialFolder},        // fdControlPanel
    {0, 0, false, false, fdNoSpecialFolder},        // fdDesktop
    {16, 0, false, false, fdNoSpecialFolder},       // fdDesktopDirectory
    {17, 0, false, false, fdNoSpecialFolder},       // fdMyComputer
    {20, 0, false, false, fdNoSpecialFolder},       // fdFonts
    {19, 0, false, false, fdNoSpecialFolder},       // fdNetHood
    {18, 0, false, false, fdNoSpecialFolder},       // fdNetwork
    {5, 0, false, true, fdNoSpecialFolder},         // fdPersonal
    {4, 0, false, false, fdNoSpecialFolder},        // fdPrinters
    {2, 0, false, false, fdNoSpecialFolder},        // fdPrograms
    {8, 0, false, false, fdNoSpecialFolder},        // fdRecent
    {9, 0, false, false, fdNoSpecialFolder},        // fdSendTo
    {11, 0, false, false, fdNoSpecialFolder},       // fdStartMenu
    {7, 0, false, false, fdNoSpecialFolder},        // fdStartup
    {21, 0, false, false, fdNoSpecialFolder},       // fdTemplates
    {29, 0, false, false, fdNoSpecialFolder},       // fdStartUpNonLocalized
    {30, 0, true, false, fdNoSpecialFolder},        // fdCommonStartUpNonLocalized
    {46, 0, false, true, fdNoSpecialFolder},        // fdCommonDocuments
    {31, 0, true, false, fdNoSpecialFolder},        // fdCommonFavorites
    {23, 0, true, false, fdNoSpecialFolder},        // fdCommonPrograms
    {24, 0, true, false, fdNoSpecialFolder},        // fdCommonStartUp
    {45, 0, true, false, fdNoSpecialFolder},        // fdCommonTemplates
    {33, 0, false, true, fdNoSpecialFolder},        // fdCookies
    {6, 0, false, false, fdNoSpecialFolder},        // fdFavorites
    {34, 0, false, true, fdNoSpecialFolder},        // fdHistory
    {1, 0, false, false, fdNoSpecialFolder},        // fdInternet
    {13, 0, false, false, fdNoSpecialFolder},       // fdMyMusic
    {27, 0, false, false, fdNoSpecialFolder},       // fdPrinthood
    {49, 0, false, false, fdNoSpecialFolder},       // fdConnections
    {26, 0x40071, false, true, fdNoSpecialFolder},  // fdAppData
    {32, 0x40072, false, true, fdNoSpecialFolder},  // fdInternetCache
    {48, 0x50000, false, true, fdNoSpecialFolder},  // fdAdminTools
    {47, 0x50000, false, true, fdNoSpecialFolder},  // fdCommonAdminTools
    {35, 0x50000, false, true, fdNoSpecialFolder},  // fdCommonAppData
    {28, 0x50000, false, true, fdNoSpecialFolder},  // fdLocalAppData
    {39, 0x50000, false, true, fdPersonal},         // fdMyPictures
    {40, 0x50000, false, false, fdNoSpecialFolder}, // fdProfile
    {38, 0x50000, false, true, fdNoSpecialFolder},  // fdProgramFiles
    {43, 0x50000, true, true, fdNoSpecialFolder},   // fdProgramFilesCommon
    {37, 0x50000, false, true, fdNoSpecialFolder},  // fdSystem
    {36, 0x50000, false, true, fdNoSpecialFolder},  // fdWindows
    {59, 0x60000, false, false, fdNoSpecialFolder}, // fdCDBurnArea
    {53, 0x60000, false, false, fdCommonDocuments}, // fdCommonMusic
    {54, 0x60000, false, false, fdCommonDocuments}, // fdCommonPictures
    {55, 0x60000, false, false, fdCommonDocuments}, // fdCommonVideo
    {12, 0x60000, false, false, fdPersonal},        // fdMyDocuments
    {14, 0x60000, false, false, fdPersonal},        // fdMyVideo
    {62, 0x60000, false, false, fdNoSpecialFolder}, // fdProfiles
    {56, 0x60000, false, false, fdNoSpecialFolder}, // fdResources
    {57, 0x60000, false, false, fdNoSpecialFolder}, // fdResourcesLocalized
    {58, 0x60000, false, false, fdNoSpecialFolder}, // fdCommonOEMLinks
    {61, 0x60000, false, false, fdNoSpecialFolder}, // fdComputersNearMe
};

bool Available(TFromDirectory value) {
    const TSpecialFolderInfo& info = SpecialFolderInfo(value);
    if (info.NTOnly && !SystemProfile().PlatformNT) return false;
    return ShellVersion() >= info.MinShellVersion;
}

// A folder of the user's: $<env> when set, else the home folder's sub-folder.
std::string UserFolder(const char* env, const char* subFolder) {
    const std::string home = EnvOr("HOME", "");
    return EnvOr(env, home.empty() ? std::string() : home + "/" + subFolder);
}

} // namespace

std::uint32_t BrowseFlags(TOptionsDir options) {
    std::uint32_t flags = 0;
    for (int o = 0; o <= odValidate; ++o)
        if (options & (1u << o)) flags += kBrowseFlags[o];
    return flags;
}

TOxBrowsableObjectClasses ObjectClassesFromFlags(std::uint32_t flags) {
    TOxBrowsableObjectClasses classes = 0;
    for (int c = 0; c <= ocStorage; ++c)
        if ((flags & kEnumFlags[c]) == kEnumFlags[c]) classes |= 1u << c;
    return classes;
}

std::uint32_t FlagsFromObjectClasses(TOxBrowsableObjectClasses classes) {
    std::uint32_t flags = 0;
    for (int c = 0; c <= ocStorage; ++c)
        if (classes & (1u << c)) flags += kEnumFlags[c];
    return flags;
}

const TSpecialFolderInfo& SpecialFolderInfo(TFromDirectory value) {
    return kSpecialFolders[value < kFromDirectoryCount ? value : fdNoSpecialFolder];
}

TFromDirectory ResolveRootFolder(TFromDirectory value) {
    while (value != fdNoSpecialFolder && !SpecialFolderInfo(value).PathService && !Available(value))
        value = SpecialFolderInfo(value).Fallback;
    return value;
}

std::string SpecialFolderPath(TFromDirectory value) {
    const std::string home = EnvOr("HOME", "");
    std::string path;
    switch (SpecialFolderInfo(ResolveRootFolder(value)).FolderNumber) {
    case 0:  // the desktop: the root of the namespace
    case 17: // the computer
        return value == fdNoSpecialFolder ? std::string() : "/";
    case 5:  // personal
    case 12: // my documents
        path = GetSpecialFolderPath(CSIDL_PERSONAL);
        if (path.empty()) path = home;
        break;
    case 16:
        path = UserFolder("XDG_DESKTOP_DIR", "Desktop");
        break;
    case 13:
        path = UserFolder("XDG_MUSIC_DIR", "Music");
        break;
    case 14:
        path = UserFolder("XDG_VIDEOS_DIR", "Videos");
        break;
    case 39:
        path = UserFolder("XDG_PICTURES_DIR", "Pictures");
        break;
    case 21:
        path = UserFolder("XDG_TEMPLATES_DIR", "Templates");
        break;
    case 26:
        path = GetSpecialFolderPath(CSIDL_APPDATA);
        break;
    case 28:
        path = GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
        break;
    case 35:
        path = GetSpecialFolderPath(CSIDL_COMMON_APPDATA);
        break;
    case 32:
        path = UserFolder("XDG_CACHE_HOME", ".cache");
        break;
    case 40:
        path = home;
        break;
    default:
        return {};
    }
    if (path.empty() || path.front() != '/' || !DirectoryExists(path)) return {};
    return ExcludeTrailingPathDelimiter(path);
}

std::string FolderDialogTitleLine(const std::string& title, const std::string& statusText,
                                  TOptionsDir usedOptions) {
    if (statusText.empty() || !(usedOptions & bit(odNewDialogStyle))) return title;
    return title.empty() ? statusText : title + "\r" + statusText;
}

TOptionsDir UsedDirOptions(TOptionsDir options, int shellVersion) {
    if (shellVersion < 0x60000) options &= ~(bit(odUsageHint) | bit(odNoNewButtonFolder));
    if (shellVersion < 0x50000)
        options &= ~(bit(odIncludeUrls) | bit(odNewDialogStyle) | bit(odShareable));
    if (shellVersion < 0x40071)
        options &= ~(bit(odIncludeFiles) | bit(odEditBox) | bit(odValidate));
    return options;
}

std::optional<TPoint> SetDialogPosition(TOxFolderPos position, const TRect& client,
                                        const TRect& workArea, const TRect& owner,
                                        const TDialogFrameMetrics& m) {
    const TRect& a = workArea;
    const int cw = client.Right - client.Left, ch = client.Bottom - client.Top;
    switch (position) {
    case fpDefault:
        return std::nullopt;
    case fpScreenCenter:
        // From the screen origin, not from the work area's corner.
        return TPoint{((a.Right - a.Left) - cw) / 2, ((a.Bottom - a.Top) - ch) / 2};
    case fpFormCenter:
        return TPoint{owner.Left + ((owner.Right - owner.Left) - cw) / 2,
                      owner.Top + ((owner.Bottom - owner.Top) - ch) / 2};
    case fpTopLeft:
        return TPoint{a.Left, a.Top};
    case fpTopRight:
        return TPoint{a.Right - cw - m.DlgFrameX, a.Top};
    case fpBottomLeft:
        return TPoint{a.Left, a.Bottom - ch - m.CaptionHeight + m.DlgFrameY};
    case fpBottomRight:
        return TPoint{a.Right - cw - m.DlgFrameX, a.Bottom - ch - m.CaptionHeight - m.DlgFrameY};
    }
    return std::nullopt;
}

// ---- TOxBrowseForFolderDialog ------------------------------------------------------------------

TOxBrowseForFolderDialog::TOxBrowseForFolderDialog(TComponent* owner) : TOxCommonDialogF(owner) {}

void TOxBrowseForFolderDialog::RegisterProperties(TClassBuilder<TOxBrowseForFolderDialog>& b) {
    using C = TOxBrowseForFolderDialog;
    b.Add("Directory", &C::Directory, &C::SetDirectory);
    b.Add("HelpContext", &C::HelpContext, &C::SetHelpContext).Default(0);
    b.Add("Options", TypeInfoOptionsDir(), &C::Options, &C::SetOptions).Default(kDefaultOptionsDir);
    b.Add("Position", FolderPosType(), &C::Position, &C::SetPosition).Default(fpScreenCenter);
    b.Add("RootDirectory", FromDirectoryType(), &C::RootDirectory, &C::SetRootDirectory)
        .Default(fdNoSpecialFolder);
    b.Add("RootDirectoryPath", &C::RootDirectoryPath, &C::SetRootDirectoryPath)
        .Stored(&C::IsRootDirectoryPathStored);
    b.Add("StatusText", &C::StatusText, &C::SetStatusText);
    b.Add("DisplayName", &C::DisplayName, &C::SetDisplayName).Stored(false);
    b.Add("OnAcceptChange", DefineMethodType("TOxBrowseAcceptChange"), &C::OnAcceptChange,
          &C::OnAcceptChange);
    b.Add("OnChange", DefineMethodType("TOxDirChange"), &C::OnChange, &C::OnChange);
    b.Add("OnGetEnumFlags", DefineMethodType("TOxGetEnumFlagsEvent"), &C::OnGetEnumFlags,
          &C::OnGetEnumFlags);
    b.Add("OnInitialized", DefineMethodType("TNotifyEvent"), &C::OnInitialized, &C::OnInitialized);
    b.Add("OnShouldShow", DefineMethodType("TOxShouldShowEvent"), &C::OnShouldShow,
          &C::OnShouldShow);
    b.Add("OnValidateFailed", DefineMethodType("TOxValidateFailedEvent"), &C::OnValidateFailed,
          &C::OnValidateFailed);
}

void TOxBrowseForFolderDialog::SetOptions(TOptionsDir value) {
    if (value == options_) return;
    const TOptionsDir added = value & ~options_, removed = options_ & ~value;
    TOptionsDir s = value;
    if (added & bit(odIncludeUrls))
        s |= bit(odIncludeFiles) | bit(odEditBox) | bit(odNewDialogStyle);
    if (added & bit(odShareable)) s |= bit(odNewDialogStyle);
    if (added & bit(odUsageHint)) s = (s | bit(odNewDialogStyle)) & ~bit(odEditBox);
    if (added & bit(odValidate)) s |= bit(odEditBox);
    if (added & bit(odEditBox)) s &= ~bit(odUsageHint);
    if (removed & bit(odEditBox)) s &= ~(bit(odValidate) | bit(odIncludeUrls));
    if (removed & bit(odNewDialogStyle))
        s &= ~(bit(odUsageHint) | bit(odShareable) | bit(odIncludeUrls));
    if (removed & bit(odIncludeFiles)) s &= ~bit(odIncludeUrls);
    if (s & bit(odEditBox))
        s &= ~bit(odUsageHint);
    else
        s &= ~(bit(odValidate) | bit(odIncludeUrls));
    if (s & bit(odUsageHint)) s &= ~(bit(odEditBox) | bit(odValidate));
    options_ = s;
}

void TOxBrowseForFolderDialog::SetRootDirectory(TFromDirectory value) {
    if (value == rootDirectory_) return;
    if (value == fdNoSpecialFolder) rootDirectoryPath_ = SpecialFolderPath(rootDirectory_);
    rootDirectory_ = value;
}

std::string TOxBrowseForFolderDialog::RootDirectoryPath() const {
    if (rootDirectory_ != fdNoSpecialFolder) return SpecialFolderPath(rootDirectory_);
    return rootDirectoryPath_;
}

void TOxBrowseForFolderDialog::SetRootDirectoryPath(const std::string& value) {
    rootDirectory_ = fdNoSpecialFolder;
    rootDirectoryPath_ = value;
}

bool TOxBrowseForFolderDialog::IsRootDirectoryPathStored() const {
    return rootDirectory_ == fdNoSpecialFolder && !rootDirectoryPath_.empty();
}

bool TOxBrowseForFolderDialog::ShouldShow(const std::string& item) {
    bool show = true;
    // A handler that throws hides the item, as a failing filter does for the shell.
    try {
        if (OnGetEnumFlags) {
            const std::string folder = ExtractFileDir(item);
            auto found = enumFlags_.find(folder);
            if (found == enumFlags_.end()) {
                TOxBrowsableObjectClasses classes = ObjectClassBit(ocFolders);
                if (usedOptions_ & bit(odIncludeFiles)) classes |= ObjectClassBit(ocNonFolders);
                OnGetEnumFlags(this, folder, classes);
                // Round-trips through the flags as the shell holds them.
                classes = ObjectClassesFromFlags(FlagsFromObjectClasses(classes));
                found = enumFlags_.emplace(folder, classes).first;
            }
            const TOxBrowsableObjectClasses classes = found->second;
            const bool isFolder = DirectoryExists(item);
            if (!(classes & ObjectClassBit(isFolder ? ocFolders : ocNonFolders))) return false;
            const std::string name = ExtractFileName(item);
            if (!name.empty() && name.front() == '.' &&
                !(classes & ObjectClassBit(ocIncludeHidden)))
                return false;
        }
        if (OnShouldShow) OnShouldShow(this, item, show);
    } catch (...) {
        return false;
    }
    return show;
}

void TOxBrowseForFolderDialog::FillRequest(TDialogRequest& r) {
    r.Kind = TDialogKind::Folder;
    r.Title = FolderDialogTitleLine(Title(), statusText_, usedOptions_);
    // The old style's status line; without a text of its own the shell shows the selection
    // there, which the chooser does by itself.
    if ((usedOptions_ & bit(odStatusAvailable)) && !(usedOptions_ & bit(odNewDialogStyle)))
        r.StatusText = statusText_;
    r.InitialDir = directory_;
    r.RootFolder = RootDirectoryPath();
    if (r.RootFolder == "/") r.RootFolder.clear();
    if (usedOptions_ & bit(odIncludeFiles)) r.FolderOptions |= fdoIncludeFiles;
    if (usedOptions_ & bit(odEditBox)) r.FolderOptions |= fdoEditBox;
    // Only the new style has a button that makes folders.
    if ((usedOptions_ & bit(odNoNewButtonFolder)) || !(usedOptions_ & bit(odNewDialogStyle)))
        r.FolderOptions |= fdoNoNewFolder;
    if (usedOptions_ & bit(odFileSystemDirectoryOnly)) r.FolderOptions |= fdoFileSystemOnly;
    if (OnShouldShow || OnGetEnumFlags)
        r.FolderFilter = [this](const std::string& item) { return ShouldShow(item); };
    r.HelpContext = helpContext_;
    r.PlaceFolderChooser = [this](const TRect& client) {
        TDialogFrameMetrics metrics;
        metrics.DlgFrameX = metrics.DlgFrameY = SystemProfile().FixedFrameWidth;
        return SetDialogPosition(position_, client, PrimaryWorkArea(), OwnerWindowRect(), metrics);
    };
    if (usedOptions_ & bit(odValidate))
        r.OnFolderValidateFailed = [this](const std::string& typed) {
            bool canClose = true;
            if (OnValidateFailed) OnValidateFailed(this, typed, canClose);
            return canClose;
        };
    r.OnFolderShown = [this] {
        if (OnInitialized) OnInitialized(this);
    };
    if (OnAcceptChange || OnChange)
        r.OnFolderSelected = [this](const std::string& path) {
            bool accept = true;
            if (OnAcceptChange) OnAcceptChange(this, path, accept);
            if (OnChange) OnChange(this, path);
            return accept;
        };
}

TRect TOxBrowseForFolderDialog::PrimaryWorkArea() {
    const std::vector<TScreen::TMonitor> monitors = Screen().Monitors();
    return monitors.empty() ? Screen().WorkAreaRect() : monitors.front().WorkArea;
}

TRect TOxBrowseForFolderDialog::OwnerWindowRect() const {
    // The owner's form, else the owner's own window, else the active form.
    TControl* window = nullptr;
    if (auto* control = dynamic_cast<TControl*>(Owner())) {
        window = control->ParentForm();
        if (!window && dynamic_cast<TWinControl*>(control)) window = control;
    }
    if (!window) window = Screen().ActiveForm();
    if (!window) return {};
    const TPoint origin =
        window->Parent() ? window->ClientToScreen({0, 0}) : TPoint{window->Left(), window->Top()};
    return {origin.X, origin.Y, origin.X + window->Width(), origin.Y + window->Height()};
}

bool TOxBrowseForFolderDialog::Execute() {
    if (ShellVersion() < 0x40000)
        throw EOxlibException("Shell not compatible with BrowseForFolder");
    usedOptions_ = UsedDirOptions(options_, ShellVersion());
    enumFlags_.clear();
    TDialogRequest request;
    FillRequest(request);
    bool chosen = false;
    try {
        chosen = MessageReporter().ExecuteDialog(request);
    } catch (const std::exception& e) {
        usedOptions_ = 0;
        throw EOxlibException(std::string("The folder dialog could not be shown: ") + e.what());
    } catch (...) {
        usedOptions_ = 0;
        throw EOxlibException("The folder dialog could not be shown");
    }
    usedOptions_ = 0;
    enumFlags_.clear();
    if (!chosen || request.FileName.empty()) return false;
    directory_ = request.FileName;
    displayName_ = ExtractFileName(ExcludeTrailingPathDelimiter(directory_));
    if (displayName_.empty()) displayName_ = directory_;
    return true;
}

void RegisterOxBrowseFolderClasses() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterClasses<TOxBrowseForFolderDialog>(); });
}
