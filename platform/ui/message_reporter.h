#pragma once
// Every message box, error box and common dialog of the program goes through one replaceable
// reporter. The default one shows real windows; tests install a TRecordingReporter that records
// each request and answers it, so nothing ever waits for a person.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/ui_types.h"

class TControl;

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

using TMsgDlgButtons = std::uint32_t; // bits of TMsgDlgBtn
enum TMsgDlgBtn : std::uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
inline constexpr TMsgDlgButtons BtnBit(TMsgDlgBtn b) {
    return 1u << b;
}
inline constexpr TMsgDlgButtons mbOKCancel = BtnBit(mbOK) | BtnBit(mbCancel);
inline constexpr TMsgDlgButtons mbYesNo = BtnBit(mbYes) | BtnBit(mbNo);
inline constexpr TMsgDlgButtons mbYesNoCancel = BtnBit(mbYes) | BtnBit(mbNo) | BtnBit(mbCancel);
inline constexpr TMsgDlgButtons mbAbortRetryIgnore =
    BtnBit(mbAbort) | BtnBit(mbRetry) | BtnBit(mbIgnore);

// The modal result a button gives.
TModalResult ButtonResult(TMsgDlgBtn button);

// Flags of the window manager's message box call (MessageBox).
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2,
                          MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
                          MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONHAND = 0x10,
                          MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30, MB_ICONEXCLAMATION = 0x30,
                          MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40, MB_DEFBUTTON2 = 0x100,
                          MB_DEFBUTTON3 = 0x200;
// Results of MessageBox.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                     IDNO = 7;

struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    TMsgDlgType Icon = mtInformation;
    TMsgDlgButtons Buttons = BtnBit(mbOK);
    TMsgDlgBtn DefaultButton = mbOK;
    TControl* Owner = nullptr; // the window it belongs to (none: the application)
    bool IsErrorBox = false;   // an exception shown by the application's handler
};

enum class TDialogKind : std::uint8_t {
    OpenFile,
    SaveFile,
    Folder,
    Font,
    Color,
    PrinterSetup,
    Print
};

// What the folder chooser offers beyond picking a folder (TDialogRequest::FolderOptions).
using TFolderOptions = std::uint32_t;
enum TFolderOption : std::uint32_t {
    fdoIncludeFiles = 1u << 0,   // files are listed (and may be chosen) besides folders
    fdoEditBox = 1u << 1,        // a box to type the name in
    fdoNoNewFolder = 1u << 2,    // no button that makes a new folder
    fdoFileSystemOnly = 1u << 3, // only folders of the file system may be chosen
};

// A common dialog's request; the answer is written back into it.
struct TDialogRequest {
    TDialogKind Kind = TDialogKind::OpenFile;
    std::string Title;
    std::string InitialDir;
    std::string Filter;     // "Text files (*.txt)|*.txt|All files|*"
    int FilterIndex = 1;    // 1-based
    std::string DefaultExt; // without the dot
    bool AllowMultiSelect = false;
    bool FileMustExist = false;
    bool OverwritePrompt = false;
    // In: the initial value; out: the chosen one.
    std::string FileName;
    std::vector<std::string> Files;
    TFontData Font;
    // The font dialog's options (bits of TFontDialogOption): which faces it offers.
    std::uint32_t FontOptions = 0;
    TColor Color = 0;
    // The colour dialog's custom colours, in and out.
    std::vector<TColor> CustomColors;
    // The print dialog: options (bits of TPrintDialogOption) and page limits in; range (a
    // TPrintRange), pages, copies and collation in and out.
    std::uint32_t PrintOptions = 0;
    int PrintRange = 0;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
    int Copies = 0;
    bool Collate = false;
    // The folder chooser (Folder): it starts at InitialDir and hands the chosen folder back in
    // FileName. Title is the text above the folders; StatusText a line under it; RootFolder,
    // when set, the folder it does not leave. The hooks are optional: FolderFilter decides
    // whether an item (its full path) is listed; OnFolderShown runs once the chooser is up;
    // OnFolderSelected hears each new selection (its path, empty for an item that is no
    // folder of the file system) and answers whether it may be confirmed. A chooser that
    // cannot honour a hook leaves it uncalled.
    std::string StatusText;
    std::string RootFolder;
    TFolderOptions FolderOptions = 0;
    std::function<bool(const std::string& path)> FolderFilter;
    std::function<void()> OnFolderShown;
    std::function<bool(const std::string& path)> OnFolderSelected;
    // Called once as the chooser first shows, with its client rectangle in screen coordinates;
    // a point moves the window's top-left corner there.
    std::function<std::optional<TPoint>(const TRect& client)> PlaceFolderChooser;
    // Not 0: the chooser has a Help button.
    int HelpContext = 0;
    // Set: a name typed into the name box that names nothing the chooser lists is handed here
    // when confirmed; true closes the chooser with nothing chosen, false keeps it open.
    std::function<bool(const std::string& typed)> OnFolderValidateFailed;
};

// A one-line text query; Value is the initial text in, the entered one out.
struct TInputRequest {
    std::string Caption;
    std::string Prompt;
    std::string Value;
};

// The login dialog of a database connection; UserName comes prefilled, Password empty.
struct TLoginRequest {
    std::string DatabaseName;
    std::string UserName;
    std::string Password;
};

class TMessageReporter {
public:
    virtual ~TMessageReporter();
    // Shows the box and returns the modal result of the button pressed.
    virtual TModalResult ShowMessageBox(const TMessageBoxRequest& request) = 0;
    // Runs the dialog; true when the user confirmed (the request then holds the answer).
    virtual bool ExecuteDialog(TDialogRequest& request) = 0;
    // Asks for a text; true when the user confirmed (Value then holds the answer). Reporters
    // that cannot ask cancel.
    virtual bool QueryText(TInputRequest& request);
    // Asks for a user name and password; true when confirmed. Reporters that cannot ask cancel.
    virtual bool QueryLogin(TLoginRequest& request);
};

// The reporter in force. The default shows the toolkit's windows; without a display
// (offscreen) it shows nothing, writes the box to the error output and answers with the default
// button, and dialogs are cancelled.
TMessageReporter& MessageReporter();
// Installs a reporter and returns the one it replaces; null restores the default.
std::unique_ptr<TMessageReporter> SetMessageReporter(std::unique_ptr<TMessageReporter> reporter);

// Records every box, dialog, text query and login and answers from queues: a box takes the next
// queued result, or its default button's result; a dialog, a query or a login takes the next
// queued answer, or is cancelled.
class TRecordingReporter : public TMessageReporter {
public:
    struct DialogAnswer {
        bool Confirmed = false;
        std::string FileName;
        std::vector<std::string> Files;
        TFontData Font;
        TColor Color = 0;
        // The file type chosen in a file dialog; 0 leaves the one the dialog offered.
        int FilterIndex = 0;
    };

    struct InputAnswer {
        bool Confirmed = false;
        std::string Value;
    };

    struct LoginAnswer {
        bool Confirmed = false;
        std::string UserName;
        std::string Password;
    };

    TModalResult ShowMessageBox(const TMessageBoxRequest& request) override;
    bool ExecuteDialog(TDialogRequest& request) override;
    bool QueryText(TInputRequest& request) override;
    bool QueryLogin(TLoginRequest& request) override;

    void QueueAnswer(TModalResult result) { boxAnswers_.push_back(result); }
    void QueueDialogAnswer(DialogAnswer answer) { dialogAnswers_.push_back(std::move(answer)); }
    void QueueInputAnswer(InputAnswer answer) { inputAnswers_.push_back(std::move(answer)); }
    void QueueLoginAnswer(LoginAnswer answer) { loginAnswers_.push_back(std::move(answer)); }

    // The custom colours a confirmed colour dialog hands back; empty: those it was given.
    std::vector<TColor> CustomColorsAnswer;

    std::vector<TMessageBoxRequest> Boxes;
    std::vector<TDialogRequest> Dialogs;
    std::vector<TInputRequest> Inputs;
    std::vector<TLoginRequest> Logins;

private:
    std::deque<TModalResult> boxAnswers_;
    std::deque<DialogAnswer> dialogAnswers_;
    std::deque<InputAnswer> inputAnswers_;
    std::deque<LoginAnswer> loginAnswers_;
};

// Installs a reporter for a scope and restores the previous one when it ends.
class TScopedReporter {
public:
    explicit TScopedReporter(std::unique_ptr<TMessageReporter> reporter);
    ~TScopedReporter();
    TScopedReporter(const TScopedReporter&) = delete;
    TScopedReporter& operator=(const TScopedReporter&) = delete;

private:
    std::unique_ptr<TMessageReporter> previous_;
};

// The text a message box shows on a button: the toolkit's own wording in its translation in
// force (OK, Cancel, Yes, No...); the All button, which the toolkit lacks, from the box texts.
std::string MessageBoxButtonText(TMsgDlgBtn button);

// Where the box texts the toolkit does not translate come from: MessageDlg's captions by type
// (keys "mbWarning", "mbError", "mbInfo", "mbConfirm"), the All button ("mbAll") and the login
// dialog's caption and labels ("lgCaption", "lgDatabase", "lgUserName", "lgPassword"). The program
// points it at its string table; a lookup that answers with the key itself, or none, leaves
// the English text.
void SetBoxTextLookup(std::function<std::string(const std::string& key)> lookup);

// The class library's box functions, all through the reporter. The caption of MessageDlg and
// ShowMessage is the application's title; MessageDlg captions by type when the title is empty.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const std::string& text);
// The window manager's box: MB_* flags in, ID* result out.
int MessageBox(TControl* owner, const std::string& text, const std::string& caption,
               unsigned flags);
// The text query: the entered text, or def when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);
// True when confirmed; only then is value replaced by the entered text.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// The login dialog of a database connection through the reporter in force; true when
// confirmed (userName and password then hold the answer).
bool LoginDialog(const std::string& databaseName, std::string& userName, std::string& password);
