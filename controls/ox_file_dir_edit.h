#pragma once
// The file-system edits on the combo edit: TOxFileDirEdit (dropped files, path completion,
// dialog events) and TOxDirectoryEdit, whose button, Alt+Down and file drops put a folder into
// its text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/ox_browse_folder.h"
#include "controls/ox_tool_edit.h"

class TPathCompletionSource;

// Completion sources of the file edits. Only the file system ones have a source here; the
// recently used and history lists of addresses are kept in the set and offer nothing.
enum TOxAutoCompleteFileOption : std::uint8_t {
    acfFileSystem,
    acfFileSysDirs,
    acfURLHistory,
    acfURLMRU
};
using TOxAutoCompleteFileOptions = std::uint8_t; // bits of TOxAutoCompleteFileOption
inline constexpr TOxAutoCompleteFileOptions AutoCompleteFileBit(TOxAutoCompleteFileOption o) {
    return static_cast<TOxAutoCompleteFileOptions>(1u << o);
}

enum TDirDialogKind : std::uint8_t { dkVCL, dkWin32 };

// Options of the plain folder dialog (dkVCL).
enum TSelectDirOpt : std::uint8_t { sdAllowCreate, sdPerformCreate, sdPrompt };
using TSelectDirOpts = std::uint8_t; // bits of TSelectDirOpt
inline constexpr TSelectDirOpts SelectDirBit(TSelectDirOpt o) {
    return static_cast<TSelectDirOpts>(1u << o);
}

// Before and after the dialog: the name it starts at / returned, and whether to go on.
using TExecOpenDialogEvent = std::function<void(TObject* sender, std::string& name, bool& action)>;

// Completion from several sources, their candidates one after the other.
class TOxMultiCompletionSource final : public TCompletionSource {
public:
    std::vector<std::shared_ptr<TCompletionSource>>& Members() { return members_; }
    std::vector<std::string> Candidates(const std::string& typed) override;

private:
    std::vector<std::shared_ptr<TCompletionSource>> members_;
};

class TOxFileDirEdit : public TOxCustomComboEdit {
    LUMETRA_CLASS(TOxFileDirEdit, TOxCustomComboEdit)
public:
    explicit TOxFileDirEdit(TComponent* owner);
    ~TOxFileDirEdit() override;
    static void RegisterProperties(TClassBuilder<TOxFileDirEdit>& b);

    // Kept and published: text here is never converted to an OEM code page.
    bool OEMConvert() const { return oemConvert_; }
    void SetOEMConvert(bool value) { oemConvert_ = value; }
    TOxAutoCompleteFileOptions AutoCompleteFileOptions() const { return autoCompleteFileOptions_; }
    void SetAutoCompleteFileOptions(TOxAutoCompleteFileOptions value);

    // The text with a line break is cut before the first one (a line feed, else a carriage
    // return); otherwise the combo edit's change runs.
    void Change() override;

    // The text as paths (each part with MultipleDirs): long, short and shown forms.
    virtual std::string GetLongName() = 0;
    virtual std::string GetShortName() = 0;
    virtual std::string GetLocalizedName() = 0;
    // Takes one dropped file or folder into the text.
    virtual void AcceptDroppedName(const std::string& name) = 0;

    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;
    TNotifyEvent OnDropFiles;

    // The edit's source of completions (null until completion is attached).
    std::shared_ptr<TOxMultiCompletionSource> CompletionSources() const { return multiSource_; }

    void DropFiles(const std::vector<std::string>& names) override;

protected:
    // Runs before the dropped names are taken (nothing here).
    virtual void ClearFileList() {}
    virtual void DoBeforeDialog(std::string& name, bool& action);
    virtual void DoAfterDialog(std::string& name, bool& action);
    // Whether the names of a drop after the first are taken too.
    virtual bool TakesSeveralDrops() const { return false; }

    std::shared_ptr<TCompletionSource> AutoCompleteSourceFor() override;
    void UpdateAutoCompleteOptions() override;
    void ReleaseAutoComplete() override;

private:
    std::shared_ptr<TOxMultiCompletionSource> multiSource_;
    std::shared_ptr<TPathCompletionSource> fileSystemList_;
    TOxAutoCompleteFileOptions autoCompleteFileOptions_ = 0;
    // Stored only: the OEM page is the legacy page here and names are UTF-8, so the round trip
    // through it could only spoil a valid name.
    bool oemConvert_ = true;
};

class TOxDirectoryEdit : public TOxFileDirEdit {
    LUMETRA_CLASS(TOxDirectoryEdit, TOxFileDirEdit)
public:
    explicit TOxDirectoryEdit(TComponent* owner);
    static void RegisterProperties(TClassBuilder<TOxDirectoryEdit>& b);

    TDirDialogKind DialogKind() const { return dialogKind_; }
    void SetDialogKind(TDirDialogKind value) { dialogKind_ = value; }
    const std::string& DialogText() const { return dialogText_; }
    void SetDialogText(const std::string& value) { dialogText_ = value; }
    TSelectDirOpts DialogOptions() const { return dialogOptions_; }
    void SetDialogOptions(TSelectDirOpts value) { dialogOptions_ = value; }
    TOptionsDir DialogOptionsWin32() const { return dialogOptionsWin32_; }
    void SetDialogOptionsWin32(TOptionsDir value) { dialogOptionsWin32_ = value; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::string& value) { initialDir_ = value; }
    bool MultipleDirs() const { return multipleDirs_; }
    void SetMultipleDirs(bool value) { multipleDirs_ = value; }
    // Shows the text's shown form while not focused; the real text stays in StoredPath.
    bool DisplayLocalizedName() const { return displayLocalizedName_; }
    void SetDisplayLocalizedName(bool value);
    const std::string& StoredPath() const { return storedPath_; }

    // The button action: asks for a folder and puts it into the text.
    void BrowseForDirectory();

    std::string GetLongName() override;
    std::string GetShortName() override;
    std::string GetLocalizedName() override;
    void AcceptDroppedName(const std::string& name) override;

    void Change() override;
    void DoEnter() override;
    void DoExit() override;

    // The folder pictures of the button (14 x 12, fuchsia transparent): the classic one and
    // the one for visual styles.
    static TBitmap FolderGlyph(bool visualStyles);

protected:
    void DropDownPopup(bool showAlways) override;
    int StandardImageIndex() const override;
    bool TakesSeveralDrops() const override { return multipleDirs_; }
    void SetControlText(const std::string& text) override;

private:
    // The text the conversions and the dialog start from.
    std::string SourceText() const;
    std::string ConvertNames(const std::function<std::string(const std::string&)>& convert);

    TDirDialogKind dialogKind_ = dkWin32;
    std::string dialogText_;
    TSelectDirOpts dialogOptions_ = SelectDirBit(sdAllowCreate);
    TOptionsDir dialogOptionsWin32_ = kDefaultOptionsDir;
    std::string initialDir_;
    std::string storedPath_;
    bool multipleDirs_ = false;
    bool displayLocalizedName_ = false;
    bool showingLocalized_ = false;
};

void RegisterOxFileDirEditClasses();
