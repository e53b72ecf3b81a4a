#pragma once
// The folder dialog: picks one folder through the reporter's folder chooser, after fitting the
// requested options to the shell version of the system profile.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "controls/ox_base_dlg.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

template <class C> class TClassBuilder;
struct TDialogRequest;
class TTypeInfo;

enum TOptionsDirectory : std::uint8_t {
    odBrowseForComputer,
    odOnlyDirectory,
    odOnlyPrinters,
    odNoBelowDomain,
    odSystemAncestorsOnly,
    odFileSystemDirectoryOnly,
    odStatusAvailable,
    odIncludeFiles,
    odIncludeUrls,
    odEditBox,
    odNewDialogStyle,
    odShareable,
    odUsageHint,
    odNoNewButtonFolder,
    odValidate
};
using TOptionsDir = std::uint32_t; // bits of TOptionsDirectory
inline constexpr TOptionsDir OptionDirBit(TOptionsDirectory o) {
    return 1u << o;
}
inline constexpr TOptionsDir kDefaultOptionsDir =
    OptionDirBit(odStatusAvailable) | OptionDirBit(odNewDialogStyle);

const TTypeInfo& TypeInfoOptionsDir();

// The shell's browse flag of each option (0 for odOnlyDirectory), summed over a set.
std::uint32_t BrowseFlags(TOptionsDir options);

enum TOxBrowsableObjectClass : std::uint8_t {
    ocFolders,
    ocNonFolders,
    ocIncludeHidden,
    ocInitOnFirstNext,
    ocNetPrinterSrch,
    ocSharable,
    ocStorage
};
using TOxBrowsableObjectClasses = std::uint32_t; // bits of TOxBrowsableObjectClass
inline constexpr TOxBrowsableObjectClasses ObjectClassBit(TOxBrowsableObjectClass c) {
    return 1u << c;
}
// Enumeration flags <-> classes: a class is present when all bits of its flag are.
TOxBrowsableObjectClasses ObjectClassesFromFlags(std::uint32_t flags);
std::uint32_t FlagsFromObjectClasses(TOxBrowsableObjectClasses classes);

enum TOxFolderPos : std::uint8_t {
    fpDefault,
    fpScreenCenter,
    fpFormCenter,
    fpTopLeft,
    fpTopRight,
    fpBottomLeft,
    fpBottomRight
};

enum TFromDirectory : std::uint8_t {
    fdNoSpecialFolder,
    fdRootFolder,
    fdRecycleBin,
    fdControlPanel,
    fdDesktop,
    fdDesktopDirectory,
    fdMyComputer,
    fdFonts,
    fdNetHood,
    fdNetwork,
    fdPersonal,
    fdPrinters,
    fdPrograms,
    fdRecent,
    fdSendTo,
    fdStartMenu,
    fdStartup,
    fdTemplates,
    fdStartUpNonLocalized,
    fdCommonStartUpNonLocalized,
    fdCommonDocuments,
    fdCommonFavorites,
    fdCommonPrograms,
    fdCommonStartUp,
    fdCommonTemplates,
    fdCookies,
    fdFavorites,
    fdHistory,
    fdInternet,
    fdMyMusic,
    fdPrinthood,
    fdConnections,
    fdAppData,
    fdInternetCache,
    fdAdminTools,
    fdCommonAdminTools,
    fdCommonAppData,
    fdLocalAppData,
    fdMyPictures,
    fdProfile,
    fdProgramFiles,
    fdProgramFilesCommon,
    fdSystem,
    fdWindows,
    fdCDBurnArea,
    fdCommonMusic,
    fdCommonPictures,
    fdCommonVideo,
    fdMyDocuments,
    fdMyVideo,
    fdProfiles,
    fdResources,
    fdResourcesLocalized,
    fdCommonOEMLinks,
    fdComputersNearMe
};
inline constexpr int kFromDirectoryCount = fdComputersNearMe + 1;

// What the shell knows of a special folder.
struct TSpecialFolderInfo {
    int FolderNumber = 0;    // the shell's folder number
    int MinShellVersion = 0; // 0: any
    bool NTOnly = false;
    bool PathService = false; // the folder-path service can name it
    TFromDirectory Fallback = fdNoSpecialFolder;
};
const TSpecialFolderInfo& SpecialFolderInfo(TFromDirectory value);

// The folder a special folder stands for on the shell of the system profile: unavailable ones
// (too old a shell, or NT only elsewhere) without a folder-path service give way to their
// fallbacks.
TFromDirectory ResolveRootFolder(TFromDirectory value);
// The path of a special folder here: the user's folders (documents, desktop, pictures, music,
// videos, templates, settings, data, cache, home) and "/" for the namespace roots (desktop,
// computer); "" for folders this system does not have, which root the dialog at "/".
std::string SpecialFolderPath(TFromDirectory value);

// The text above the tree: Title, or with the new dialog style (which has no status line)
// Title + "\r" + StatusText, or StatusText alone when Title is empty.
std::string FolderDialogTitleLine(const std::string& title, const std::string& statusText,
                                  TOptionsDir usedOptions);

// The options a shell of the version offers of the requested ones.
TOptionsDir UsedDirOptions(TOptionsDir options, int shellVersion);

// Window-frame metrics the placement uses (dialog frame width and height, caption height).
struct TDialogFrameMetrics {
    int DlgFrameX = 3;
    int DlgFrameY = 3;
    int CaptionHeight = 22;
};
// Where the dialog's top-left corner goes, in screen coordinates, for its client rectangle,
// the work area of the primary display and the owner's window rectangle; none for fpDefault.
std::optional<TPoint> SetDialogPosition(TOxFolderPos position, const TRect& client,
                                        const TRect& workArea, const TRect& owner,
                                        const TDialogFrameMetrics& metrics = {});

using TOxBrowseAcceptChange =
    std::function<void(TObject* sender, const std::string& newFolder, bool& accept)>;
using TOxDirChange = std::function<void(TObject* sender, const std::string& directory)>;
using TOxGetEnumFlagsEvent = std::function<void(TObject* sender, const std::string& folder,
                                                TOxBrowsableObjectClasses& flags)>;
using TOxShouldShowEvent =
    std::function<void(TObject* sender, const std::string& item, bool& doShow)>;
using TOxValidateFailedEvent =
    std::function<void(TObject* sender, const std::string& editText, bool& canCloseDialog)>;

class TOxBrowseForFolderDialog : public TOxCommonDialogF {
    LUMETRA_CLASS(TOxBrowseForFolderDialog, TOxCommonDialogF)
public:
    explicit TOxBrowseForFolderDialog(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TOxBrowseForFolderDialog>& b);

    // Asks the reporter's folder chooser for a folder. True when one was chosen (Directory and
    // DisplayName then hold it); a cancel answers false and keeps Directory. Raises
    // EOxlibException on a shell older than 4.0 and when the chooser cannot be shown.
    bool Execute() override;

    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& value) { directory_ = value; }
    // The chosen item's name as shown (never stored).
    const std::string& DisplayName() const { return displayName_; }
    void SetDisplayName(const std::string& value) { displayName_ = value; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    TOptionsDir Options() const { return options_; }
    // Adds and removes the options the requested ones need or exclude.
    void SetOptions(TOptionsDir value);
    TOxFolderPos Position() const { return position_; }
    void SetPosition(TOxFolderPos value) { position_ = value; }
    TFromDirectory RootDirectory() const { return rootDirectory_; }
    // Leaving a special folder for fdNoSpecialFolder keeps its path as RootDirectoryPath.
    void SetRootDirectory(TFromDirectory value);
    // A special folder's path, else the stored one.
    std::string RootDirectoryPath() const;
    // Makes the root a plain path (RootDirectory fdNoSpecialFolder).
    void SetRootDirectoryPath(const std::string& value);
    const std::string& StatusText() const { return statusText_; }
    void SetStatusText(const std::string& value) { statusText_ = value; }

    // The options in force while Execute runs.
    TOptionsDir UsedOptions() const { return usedOptions_; }

    TOxBrowseAcceptChange OnAcceptChange;
    TOxDirChange OnChange;
    TOxGetEnumFlagsEvent OnGetEnumFlags;
    TNotifyEvent OnInitialized;
    TOxShouldShowEvent OnShouldShow;
    // With odValidate in force, a name typed into the name box that names no folder: leaving
    // canCloseDialog true closes the dialog with nothing chosen, false keeps it open.
    TOxValidateFailedEvent OnValidateFailed;

private:
    bool IsRootDirectoryPathStored() const;
    void FillRequest(TDialogRequest& request);
    bool ShouldShow(const std::string& item);
    // Where Position places the dialog: the primary display's work area and the owner's window.
    static TRect PrimaryWorkArea();
    TRect OwnerWindowRect() const;

    std::string directory_;
    std::string displayName_;
    int helpContext_ = 0;
    TOptionsDir options_ = kDefaultOptionsDir;
    TOxFolderPos position_ = fpScreenCenter;
    TFromDirectory rootDirectory_ = fdNoSpecialFolder;
    std::string rootDirectoryPath_;
    std::string statusText_;
    TOptionsDir usedOptions_ = 0;
    // The classes each folder lists during a run (OnGetEnumFlags asked once per folder).
    std::map<std::string, TOxBrowsableObjectClasses> enumFlags_;
};

void RegisterOxBrowseFolderClasses();
