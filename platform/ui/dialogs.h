#pragma once
// Common dialogs: open and save file, font, colour, print, printer set-up, and the folder
// browser.
// All of them run through the message reporter, so tests answer them.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/string_list.h"
#include "platform/graphics/font.h"

template <class C> class TClassBuilder;

class TCommonDialog : public TComponent {
    LUMETRA_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    static void RegisterProperties(TClassBuilder<TCommonDialog>& b);
    // True when the user confirmed.
    virtual bool Execute() = 0;
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& value) { title_ = value; }

private:
    std::string title_;
};

using TOpenOptions = std::uint32_t; // bits of TOpenOption
enum TOpenOption : std::uint8_t {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing
};

class TOpenDialog : public TCommonDialog {
    LUMETRA_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}
    static void RegisterProperties(TClassBuilder<TOpenDialog>& b);
    bool Execute() override;
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value) { fileName_ = value; }
    // The chosen files (one unless ofAllowMultiSelect).
    TStrings& Files() { return files_; }
    // "Description|mask;mask|..."
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& value) { filter_ = value; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int value) { filterIndex_ = value; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::string& value) { initialDir_ = value; }
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& value) { defaultExt_ = value; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions value) { options_ = value; }

protected:
    bool Run(bool save);

private:
    std::string fileName_;
    TStringList files_;
    std::string filter_;
    int filterIndex_ = 1;
    std::string initialDir_;
    std::string defaultExt_;
    TOpenOptions options_ = (1u << ofHideReadOnly) | (1u << ofEnableSizing);
};

class TSaveDialog : public TOpenDialog {
    LUMETRA_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute() override;
};

using TFontDialogOptions = std::uint32_t; // bits of TFontDialogOption
enum TFontDialogOption : std::uint8_t {
    fdAnsiOnly,
    fdTrueTypeOnly,
    fdEffects,
    fdFixedPitchOnly,
    fdForceFontExist,
    fdNoFaceSel,
    fdNoOEMFonts,
    fdNoSimulations,
    fdNoSizeSel,
    fdNoStyleSel,
    fdNoVectorFonts,
    fdShowHelp,
    fdWysiwyg,
    fdLimitSize,
    fdScalableOnly,
    fdApplyButton
};
enum TFontDialogDevice : std::uint8_t { fdScreen, fdPrinter, fdBoth };

// The font dialog. The options that choose which faces are offered (fixed pitch, scalable) go
// to the dialog; with fdLimitSize the size taken back is held to MinFontSize..MaxFontSize
// (points; 0 sets no bound); with fdForceFontExist a face that is not installed comes back as
// the installed family shown for it. The other options and Device are kept for the scripts
// that set them.
class TFontDialog : public TCommonDialog {
    LUMETRA_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* owner) : TCommonDialog(owner) {}
    static void RegisterProperties(TClassBuilder<TFontDialog>& b);
    bool Execute() override;
    TFont* Font() const { return const_cast<TFont*>(&font_); }
    void SetFont(TFont* value) {
        if (value) font_.Assign(*value);
    }
    TFontDialogDevice Device() const { return device_; }
    void SetDevice(TFontDialogDevice value) { device_ = value; }
    int MinFontSize() const { return minFontSize_; }
    void SetMinFontSize(int value) { minFontSize_ = value; }
    int MaxFontSize() const { return maxFontSize_; }
    void SetMaxFontSize(int value) { maxFontSize_ = value; }
    TFontDialogOptions Options() const { return options_; }
    void SetOptions(TFontDialogOptions value) { options_ = value; }

private:
    TFont font_;
    TFontDialogDevice device_ = fdScreen;
    int minFontSize_ = 0;
    int maxFontSize_ = 0;
    TFontDialogOptions options_ = 1u << fdEffects;
};

using TColorDialogOptions = std::uint32_t; // bits of TColorDialogOption
enum TColorDialogOption : std::uint8_t {
    cdFullOpen,
    cdPreventFullOpen,
    cdShowHelp,
    cdSolidColor,
    cdAnyColor
};

class TColorDialog : public TCommonDialog {
    LUMETRA_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
    static void RegisterProperties(TClassBuilder<TColorDialog>& b);
    bool Execute() override;
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    // The dialog's custom colours (at most 16 are offered); confirming takes back the ones the
    // user left there.
    const std::vector<TColor>& CustomColors() const { return customColors_; }
    void SetCustomColors(std::vector<TColor> colors) { customColors_ = std::move(colors); }
    // Kept for the scripts that set them: the desktop's colour dialog always shows its custom
    // colours and takes any colour.
    TColorDialogOptions Options() const { return options_; }
    void SetOptions(TColorDialogOptions value) { options_ = value; }

private:
    TColorDialogOptions options_ = 0;
    TColor color_ = clBlack;
    std::vector<TColor> customColors_;
};

using TPrintDialogOptions = std::uint32_t; // bits of TPrintDialogOption
enum TPrintDialogOption : std::uint8_t {
    poPrintToFile,
    poPageNums,
    poSelection,
    poWarning,
    poHelp,
    poDisablePrintToFile
};
enum TPrintRange : std::uint8_t { prAllPages, prSelection, prPageNums };

// The print dialog: which pages, how many copies. Confirming takes back the range, the pages,
// the copies and the collation the user chose.
class TPrintDialog : public TCommonDialog {
    LUMETRA_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
    static void RegisterProperties(TClassBuilder<TPrintDialog>& b);
    bool Execute() override;
    TPrintDialogOptions Options() const { return options_; }
    void SetOptions(TPrintDialogOptions value) { options_ = value; }
    TPrintRange PrintRange() const { return printRange_; }
    void SetPrintRange(TPrintRange value) { printRange_ = value; }
    int FromPage() const { return fromPage_; }
    void SetFromPage(int value) { fromPage_ = value; }
    int ToPage() const { return toPage_; }
    void SetToPage(int value) { toPage_ = value; }
    int MinPage() const { return minPage_; }
    void SetMinPage(int value) { minPage_ = value; }
    int MaxPage() const { return maxPage_; }
    void SetMaxPage(int value) { maxPage_ = value; }
    int Copies() const { return copies_; }
    void SetCopies(int value) { copies_ = value; }
    bool Collate() const { return collate_; }
    void SetCollate(bool value) { collate_ = value; }

private:
    TPrintDialogOptions options_ = 0;
    TPrintRange printRange_ = prAllPages;
    int fromPage_ = 0;
    int toPage_ = 0;
    int minPage_ = 0;
    int maxPage_ = 0;
    int copies_ = 0;
    bool collate_ = false;
};

// The printer set-up dialog. The printer layer installs the handler that shows it; without
// one the request goes to the message reporter.
class TPrinterSetupDialog : public TCommonDialog {
    LUMETRA_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent* owner) : TCommonDialog(owner) {}
    bool Execute() override;
    static void SetHandler(std::function<bool(TPrinterSetupDialog&)> handler);
};

// The folder browser: the chosen folder, or "" when cancelled. With an initial folder the
// dialog opens on it.
std::string BrowseForFolder(const std::string& title, const std::string& initialFolder);
