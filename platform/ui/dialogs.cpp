#include "platform/ui/dialogs.h"

#include <algorithm>

#include "platform/core/files.h"
#include "platform/core/properties.h"
#include "platform/core/text.h"
#include "platform/graphics/font_measurer.h"
#include "platform/ui/application.h"
#include "platform/ui/message_reporter.h"

namespace {

const TTypeInfo& OpenOptionsType() {
    static const TTypeInfo& element = DefineEnumType("TOpenOption", {"ofReadOnly",
                                                                     "ofOverwritePrompt",
                                                                     "ofHideReadOnly",
                                                                     "ofNoChangeDir",
                                                                     "ofShowHelp",
                                                                     "ofNoValidate",
                                                                     "ofAllowMultiSelect",
                                                                     "ofExtensionDifferent",
                                                                     "ofPathMustExist",
                                                                     "ofFileMustExist",
                                                                     "ofCreatePrompt",
                                                                     "ofShareAware",
                                                                     "ofNoReadOnlyReturn",
                                                                     "ofNoTestFileCreate",
                                                                     "ofNoNetworkButton",
                                                                     "ofNoLongNames",
                                                                     "ofOldStyleDialog",
                                                                     "ofNoDereferenceLinks",
                                                                     "ofEnableIncludeNotify",
                                                                     "ofEnableSizing"});
    static const TTypeInfo& t = DefineSetType("TOpenOptions", element);
    return t;
}

const TTypeInfo& PrintDialogOptionsType() {
    static const TTypeInfo& element =
        DefineEnumType("TPrintDialogOption", {"poPrintToFile", "poPageNums", "poSelection",
                                              "poWarning", "poHelp", "poDisablePrintToFile"});
    static const TTypeInfo& t = DefineSetType("TPrintDialogOptions", element);
    return t;
}

const TTypeInfo& FontDialogOptionsType() {
    static const TTypeInfo& element = DefineEnumType(
        "TFontDialogOption", {"fdAnsiOnly", "fdTrueTypeOnly", "fdEffects", "fdFixedPitchOnly",
                              "fdForceFontExist", "fdNoFaceSel", "fdNoOEMFonts", "fdNoSimulations",
                              "fdNoSizeSel", "fdNoStyleSel", "fdNoVectorFonts", "fdShowHelp",
                              "fdWysiwyg", "fdLimitSize", "fdScalableOnly", "fdApplyButton"});
    static const TTypeInfo& t = DefineSetType("TFontDialogOptions", element);
    return t;
}

const TTypeInfo& FontDialogDeviceType() {
    static const TTypeInfo& t =
        DefineEnumType("TFontDialogDevice", {"fdScreen", "fdPrinter", "fdBoth"});
    return t;
}

const TTypeInfo& ColorDialogOptionsType() {
    static const TTypeInfo& element =
        DefineEnumType("TColorDialogOption", {"cdFullOpen", "cdPreventFullOpen", "cdShowHelp",
                                              "cdSolidColor", "cdAnyColor"});
    static const TTypeInfo& t = DefineSetType("TColorDialogOptions", element);
    return t;
}

const TTypeInfo& PrintRangeType() {
    static const TTypeInfo& t =
        DefineEnumType("TPrintRange", {"prAllPages", "prSelection", "prPageNums"});
    return t;
}

std::function<bool(TPrinterSetupDialog&)>& PrinterSetupHandler() {
    static std::function<bool(TPrinterSetupDialog&)> handler;
    return handler;
}

} // namespace

void TCommonDialog::RegisterProperties(TClassBuilder<TCommonDialog>& b) {
    b.Add("Title", &TCommonDialog::Title, &TCommonDialog::SetTitle);
}

void TOpenDialog::RegisterProperties(TClassBuilder<TOpenDialog>& b) {
    b.Add("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    b.Add("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    b.Add("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    b.Add("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
    b.Add("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    b.Add("Options", OpenOptionsType(), &TOpenDialog::Options, &TOpenDialog::SetOptions)
        .Default((1u << ofHideReadOnly) | (1u << ofEnableSizing));
}

bool TOpenDialog::Run(bool save) {
    Application();
    TDialogRequest r;
    r.Kind = save ? TDialogKind::SaveFile : TDialogKind::OpenFile;
    r.Title = Title();
    r.InitialDir = initialDir_;
    r.Filter = filter_;
    r.FilterIndex = filterIndex_;
    r.DefaultExt = defaultExt_;
    r.AllowMultiSelect = (options_ & (1u << ofAllowMultiSelect)) != 0;
    r.FileMustExist = (options_ & (1u << ofFileMustExist)) != 0;
    r.OverwritePrompt = (options_ & (1u << ofOverwritePrompt)) != 0;
    r.FileName = fileName_;
    for (;;) {
        if (!MessageReporter().ExecuteDialog(r)) return false;
        // The desktop's dialog takes a name in a folder that is not there; asked not to, the
        // name is refused and asked for again, as a dialog that stays open would.
        const std::string folder = ExtractFileDir(r.FileName);
        if ((options_ & (1u << ofPathMustExist)) && !folder.empty() && !DirectoryExists(folder)) {
            MessageDlg(r.FileName + "\nThe folder does not exist.\nCheck the path and try again.",
                       mtWarning, BtnBit(mbOK));
            continue;
        }
        // Opening a name that is not there: asked to, the user confirms that it is to be made.
        if (!save && (options_ & (1u << ofCreatePrompt)) && !r.FileName.empty() &&
            !FileExists(r.FileName) &&
            MessageDlg(r.FileName + "\nThis file does not exist.\nCreate the file?",
                       mtConfirmation, mbYesNo) != mrYes)
            continue;
        break;
    }
    fileName_ = r.FileName;
    files_.Clear();
    for (const std::string& f : r.Files)
        files_.Add(f);
    if (files_.Count() == 0 && !fileName_.empty()) files_.Add(fileName_);
    filterIndex_ = r.FilterIndex;
    // Set when the chosen name has an extension other than the default one.
    std::string ext = ExtractFileExt(fileName_);
    if (!ext.empty()) ext.erase(0, 1);
    if (!defaultExt_.empty() && !SameText(ext, defaultExt_))
        options_ |= 1u << ofExtensionDifferent;
    else
        options_ &= ~(1u << ofExtensionDifferent);
    return true;
}

bool TOpenDialog::Execute() {
    return Run(false);
}

bool TSaveDialog::Execute() {
    return Run(true);
}

void TFontDialog::RegisterProperties(TClassBuilder<TFontDialog>& b) {
    b.Add("Device", FontDialogDeviceType(), &TFontDialog::Device, &TFontDialog::SetDevice)
        .Default(fdScreen);
    b.Add("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    b.Add("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize).Default(0);
    b.Add("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize).Default(0);
    b.Add("Options", FontDialogOptionsType(), &TFontDialog::Options, &TFontDialog::SetOptions)
        .Default(1u << fdEffects);
}

bool TFontDialog::Execute() {
    Application();
    TDialogRequest r;
    r.Kind = TDialogKind::Font;
    r.Title = Title();
    r.Font = font_.Data();
    r.FontOptions = options_;
    if (!MessageReporter().ExecuteDialog(r)) return false;
    font_.SetData(r.Font);
    // The dialog shows a missing face as the family that stands in for it; confirmed, that
    // family is taken instead of keeping a name that draws as something else.
    if ((options_ & (1u << fdForceFontExist)) && !FontFaceExists(font_.Name()))
        font_.SetName(FontFaceName(font_.Data()));
    if (options_ & (1u << fdLimitSize)) {
        int size = font_.Size();
        if (maxFontSize_ > 0) size = std::min(size, maxFontSize_);
        if (minFontSize_ > 0) size = std::max(size, minFontSize_);
        if (size != font_.Size()) font_.SetSize(size);
    }
    return true;
}

void TColorDialog::RegisterProperties(TClassBuilder<TColorDialog>& b) {
    b.Add("Color", TypeInfoColor(), &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack);
    b.Add("Options", ColorDialogOptionsType(), &TColorDialog::Options, &TColorDialog::SetOptions)
        .Default(0);
}

bool TColorDialog::Execute() {
    Application();
    TDialogRequest r;
    r.Kind = TDialogKind::Color;
    r.Title = Title();
    r.Color = color_;
    r.CustomColors = customColors_;
    if (!MessageReporter().ExecuteDialog(r)) return false;
    color_ = r.Color;
    customColors_ = r.CustomColors;
    return true;
}

void TPrintDialog::RegisterProperties(TClassBuilder<TPrintDialog>& b) {
    b.Add("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate).Default(false);
    b.Add("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies).Default(0);
    b.Add("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage).Default(0);
    b.Add("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage).Default(0);
    b.Add("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage).Default(0);
    b.Add("Options", PrintDialogOptionsType(), &TPrintDialog::Options, &TPrintDialog::SetOptions)
        .Default(0);
    b.Add("PrintRange", PrintRangeType(), &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange)
        .Default(prAllPages);
    b.Add("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage).Default(0);
}

bool TPrintDialog::Execute() {
    Application();
    TDialogRequest r;
    r.Kind = TDialogKind::Print;
    r.Title = Title();
    r.PrintOptions = options_;
    r.PrintRange = printRange_;
    r.FromPage = fromPage_;
    r.ToPage = toPage_;
    r.MinPage = minPage_;
    r.MaxPage = maxPage_;
    r.Copies = copies_;
    r.Collate = collate_;
    if (!MessageReporter().ExecuteDialog(r)) return false;
    printRange_ = static_cast<TPrintRange>(r.PrintRange);
    fromPage_ = r.FromPage;
    toPage_ = r.ToPage;
    copies_ = r.Copies;
    collate_ = r.Collate;
    return true;
}

void TPrinterSetupDialog::SetHandler(std::function<bool(TPrinterSetupDialog&)> handler) {
    PrinterSetupHandler() = std::move(handler);
}

bool TPrinterSetupDialog::Execute() {
    if (PrinterSetupHandler()) return PrinterSetupHandler()(*this);
    Application();
    TDialogRequest r;
    r.Kind = TDialogKind::PrinterSetup;
    r.Title = Title();
    return MessageReporter().ExecuteDialog(r);
}

std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) {
    Application();
    TDialogRequest r;
    r.Kind = TDialogKind::Folder;
    r.Title = title;
    r.InitialDir = initialFolder;
    if (!MessageReporter().ExecuteDialog(r)) return {};
    return r.FileName;
}
