#include "platform/ui/message_reporter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/control_p.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolkit_dialogs_p.h"
#include "platform/ui/form.h"

TMessageReporter::~TMessageReporter() = default;

bool TMessageReporter::QueryText(TInputRequest&) {
    return false;
}

bool TMessageReporter::QueryLogin(TLoginRequest&) {
    return false;
}

TModalResult ButtonResult(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    case mbAll:
        return mrAll;
    case mbNoToAll:
        return mrNoToAll;
    case mbYesToAll:
        return mrYesToAll;
    case mbHelp:
        return mrNone;
    }
    return mrNone;
}

namespace {

std::string boxText(const std::string& key, const char* english);

// "Text files (*.txt)|*.txt|All|*" -> "Text files (*.txt) (*.txt);;All (*)"
QString ToQtFilter(const std::string& filter, int index, QString* selected) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        out << parts[i] + " (" + masks + ")";
    }
    if (selected && index >= 1 && index <= out.size()) *selected = out[index - 1];
    return out.join(";;");
}

bool InsideFolder(const QString& path, const QString& root) {
    if (root.isEmpty()) return true;
    const QString r = QDir::cleanPath(root), p = QDir::cleanPath(path);
    return p == r || p.startsWith(r.endsWith('/') ? r : r + '/');
}

// Hides the items the request's filter refuses.
class FolderFilterModel final : public QSortFilterProxyModel {
public:
    explicit FolderFilterModel(std::function<bool(const std::string&)> filter)
        : filter_(std::move(filter)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QString path = files->filePath(files->index(row, 0, parent));
        // Folders on the way down to the current one must stay, or the view loses its place.
        if (path.isEmpty() || path == QStringLiteral("/")) return true;
        bool shown = true;
        try {
            shown = filter_(path.toStdString());
        } catch (...) {
            shown = true;
        }
        return shown;
    }

private:
    std::function<bool(const std::string&)> filter_;
};

// The toolkit's folder dialog (its own, not the desktop's, so that the filter, the root and
// the selection hooks can reach it).
class FolderChooser final : public QFileDialog {
public:
    // The caption is the toolkit's own; the request's title stands above the folders.
    FolderChooser(TDialogRequest& r, const QString& dir)
        : QFileDialog(nullptr, QString(), dir), r_(r), root_(QString::fromStdString(r.RootFolder)) {
        setOption(QFileDialog::DontUseNativeDialog);
        if (!r.Title.empty()) AddTitle(QString::fromStdString(r.Title).replace('\r', '\n'));
        if (r.HelpContext != 0)
            if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                box->addButton(QString::fromStdString(MessageBoxButtonText(mbHelp)),
                               QDialogButtonBox::HelpRole);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, !(r.FolderOptions & fdoIncludeFiles));
        setOption(QFileDialog::ReadOnly, (r.FolderOptions & fdoNoNewFolder) != 0);
        if (!r.StatusText.empty())
            setLabelText(QFileDialog::LookIn, QString::fromStdString(r.StatusText));
        if (r.FolderFilter) setProxyModel(new FolderFilterModel(r.FolderFilter));
        if (!root_.isEmpty()) {
            setSidebarUrls({QUrl::fromLocalFile(root_)});
            if (!InsideFolder(directory().absolutePath(), root_)) setDirectory(root_);
            connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
                if (!InsideFolder(entered, root_)) setDirectory(root_);
            });
        }
        if (r.OnFolderSelected)
            connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
                const QFileInfo info(path);
                accepted_ = r_.OnFolderSelected(info.isDir() ? path.toStdString() : std::string());
            });
    }

    void accept() override {
        if (!accepted_) return; // the selection was refused
        if (r_.OnFolderValidateFailed) {
            const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const QString typed = edit ? edit->text().trimmed() : QString();
            if (!typed.isEmpty()) {
                const QFileInfo named(
                    QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed));
                const bool listed =
                    named.isDir() || ((r_.FolderOptions & fdoIncludeFiles) && named.exists());
                if (!listed) {
                    bool close = true;
                    SafeCall([&] { close = r_.OnFolderValidateFailed(typed.toStdString()); });
                    if (close) reject();
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent* e) override {
        QFileDialog::showEvent(e);
        if (shown_) return;
        shown_ = true;
        if (r_.PlaceFolderChooser) {
            const QRect g = geometry();
            std::optional<TPoint> at;
            SafeCall([&] {
                at = r_.PlaceFolderChooser(
                    {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            });
            if (at) move(at->X, at->Y);
        }
        if (r_.OnFolderShown) r_.OnFolderShown();
    }

private:
    // A row above everything else, across the whole width.
    void AddTitle(const QString& text) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (!grid) return;
        struct Placed {
            QLayoutItem* item;
            int row, column, rows, columns;
        };
        std::vector<Placed> placed;
        while (grid->count() > 0) {
            Placed p{nullptr, 0, 0, 1, 1};
            grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
            p.item = grid->takeAt(0);
            placed.push_back(p);
        }
        auto* title = new QLabel(text, this);
        title->setObjectName(QStringLiteral("folderTitle"));
        title->setWordWrap(true);
        grid->addWidget(title, 0, 0, 1, std::max(1, grid->columnCount()));
        for (const Placed& p : placed)
            grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
    }

private:
    TDialogRequest& r_;
    QString root_;
    bool accepted_ = true;
    bool shown_ = false;
};

} // namespace

TModalResult RunMessageBox(const TMessageBoxRequest& r,
                           const std::function<void(QMessageBox&)>& run) {
    QMessageBox box(r.Owner && r.Owner->Widget() ? r.Owner->Widget()->window() : nullptr);
    box.setWindowTitle(QString::fromStdString(r.Caption));
    box.setText(QString::fromStdString(r.Text));
    switch (r.Icon) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> buttons;
    for (int b = mbYes; b <= mbHelp; ++b) {
        if (!(r.Buttons & (1u << b))) continue;
        auto* button = box.addButton(
            QString::fromStdString(MessageBoxButtonText(static_cast<TMsgDlgBtn>(b))),
            QMessageBox::ActionRole);
        buttons.emplace_back(button, static_cast<TMsgDlgBtn>(b));
        if (b == r.DefaultButton) box.setDefaultButton(static_cast<QPushButton*>(button));
    }
    // Escape and the close button answer as the class library's boxes do; without the
    // toolkit knowing that button they would do nothing at all.
    for (const TMsgDlgBtn escape : {mbCancel, mbNo, mbOK}) {
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [escape](const auto& b) { return b.second == escape; });
        if (it == buttons.end()) continue;
        box.setEscapeButton(it->first);
        break;
    }
    run(box);
    for (const auto& [button, kind] : buttons)
        if (box.clickedButton() == button) return ButtonResult(kind);
    return (r.Buttons & BtnBit(mbCancel)) ? mrCancel : ButtonResult(r.DefaultButton);
}

namespace {

class ToolkitReporter final : public TMessageReporter {
public:
    static bool Headless() {
        Application();
        return QGuiApplication::platformName() == "offscreen" ||
               QGuiApplication::platformName() == "minimal";
    }

    TModalResult ShowMessageBox(const TMessageBoxRequest& r) override {
        if (Headless()) {
            std::fprintf(stderr, "[%s] %s\n", r.Caption.c_str(), r.Text.c_str());
            return ButtonResult(r.DefaultButton);
        }
        return RunMessageBox(r, [](QMessageBox& box) { box.exec(); });
    }

    bool ExecuteDialog(TDialogRequest& r) override {
        if (Headless()) return false;
        const QString title = QString::fromStdString(r.Title);
        const QString dir =
            QString::fromStdString(r.InitialDir.empty() ? r.FileName : r.InitialDir);
        switch (r.Kind) {
        case TDialogKind::OpenFile:
        case TDialogKind::SaveFile: {
            QString selected;
            const QString filter = ToQtFilter(r.Filter, r.FilterIndex, &selected);
            QFileDialog dlg(nullptr, title, dir, filter);
            if (!selected.isEmpty()) dlg.selectNameFilter(selected);
            if (!r.FileName.empty()) dlg.selectFile(QString::fromStdString(r.FileName));
            if (r.Kind == TDialogKind::SaveFile) {
                dlg.setAcceptMode(QFileDialog::AcceptSave);
                if (!r.OverwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
                dlg.setFileMode(QFileDialog::AnyFile);
            } else {
                dlg.setFileMode(r.AllowMultiSelect ? QFileDialog::ExistingFiles
                                                   : (r.FileMustExist ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile));
            }
            if (!r.DefaultExt.empty()) dlg.setDefaultSuffix(QString::fromStdString(r.DefaultExt));
            if (dlg.exec() != QDialog::Accepted) return false;
            r.Files.clear();
            for (const QString& f : dlg.selectedFiles())
                r.Files.push_back(f.toStdString());
            r.FileName = r.Files.empty() ? std::string() : r.Files.front();
            const QStringList filters = dlg.nameFilters();
            r.FilterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
            return true;
        }
        case TDialogKind::Folder:
            return ExecuteFolderDialog(r, dir);
        case TDialogKind::Font:
            return RunFontDialog(r, [](QFontDialog& dialog) { return dialog.exec() == QDialog::Accepted; });
        case TDialogKind::Color: {
            const int offered = std::min<int>(QColorDialog::customCount(), r.CustomColors.size());
            for (int i = 0; i < offered; ++i)
                QColorDialog::setCustomColor(i, ToQColor(r.CustomColors[i]));
            const QColor c = QColorDialog::getColor(ToQColor(r.Color), nullptr, title);
            if (!c.isValid()) return false;
            r.Color = FromQColor(c);
            r.CustomColors.clear();
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                r.CustomColors.push_back(FromQColor(QColorDialog::customColor(i)));
            return true;
        }
        case TDialogKind::PrinterSetup:
            // The printer layer installs its own reporter answer; nothing to show here.
            return false;
        case TDialogKind::Print:
            return ExecutePrintDialog(r);
        }
        return false;
    }

    bool QueryText(TInputRequest& r) override {
        if (Headless()) return false;
        bool ok = false;
        const QString text = QInputDialog::getText(
            nullptr, QString::fromStdString(r.Caption), QString::fromStdString(r.Prompt),
            QLineEdit::Normal, QString::fromStdString(r.Value), &ok);
        if (!ok) return false;
        r.Value = text.toStdString();
        return true;
    }

    bool QueryLogin(TLoginRequest& r) override {
        if (Headless()) return false;
        QDialog dlg(Screen().ActiveForm() && Screen().ActiveForm()->Widget()
                        ? Screen().ActiveForm()->Widget()->window()
                        : nullptr);
        dlg.setWindowTitle(QString::fromStdString(boxText("lgCaption", "Database Login")));
        auto* form = new QFormLayout(&dlg);
        auto* database = new QLineEdit(QString::fromStdString(r.DatabaseName), &dlg);
        database->setReadOnly(true);
        auto* user = new QLineEdit(QString::fromStdString(r.UserName), &dlg);
        auto* password = new QLineEdit(&dlg);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QString::fromStdString(boxText("lgDatabase", "Database:")), database);
        form->addRow(QString::fromStdString(boxText("lgUserName", "&User Name:")), user);
        form->addRow(QString::fromStdString(boxText("lgPassword", "&Password:")), password);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        form->addRow(buttons);
        // A known user only has the password left to type.
        (r.UserName.empty() ? user : password)->setFocus();
        if (dlg.exec() != QDialog::Accepted) return false;
        r.UserName = user->text().toStdString();
        r.Password = password->text().toStdString();
        return true;
    }

private:
    static bool ExecuteFolderDialog(TDialogRequest& r, const QString& dir) {
        FolderChooser dlg(r, dir);
        if (dlg.exec() != QDialog::Accepted) return false;
        const QStringList chosen = dlg.selectedFiles();
        if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
        if (!InsideFolder(chosen.front(), QString::fromStdString(r.RootFolder))) return false;
        r.FileName = chosen.front().toStdString();
        return true;
    }

    static bool ExecutePrintDialog(TDialogRequest& r) {
        // Bits of TPrintDialogOption.
        constexpr std::uint32_t kPageNums = 1u << 1, kSelection = 1u << 2,
                                kDisablePrintToFile = 1u << 5;
        QPrinter printer;
        printer.setCopyCount(std::max(1, r.Copies));
        printer.setCollateCopies(r.Collate);
        QPrintDialog dlg(&printer);
        if (!r.Title.empty()) dlg.setWindowTitle(QString::fromStdString(r.Title));
        QAbstractPrintDialog::PrintDialogOptions options;
        if (r.PrintOptions & kPageNums) options |= QAbstractPrintDialog::PrintPageRange;
        if (r.PrintOptions & kSelection) options |= QAbstractPrintDialog::PrintSelection;
        if (!(r.PrintOptions & kDisablePrintToFile)) options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        dlg.setOptions(options);
        if (r.MaxPage > 0) dlg.setMinMax(std::max(1, r.MinPage), r.MaxPage);
        if (r.FromPage > 0 && r.ToPage >= r.FromPage) dlg.setFromTo(r.FromPage, r.ToPage);
        dlg.setPrintRange(r.PrintRange == 1   ? QAbstractPrintDialog::Selection
                          : r.PrintRange == 2 ? QAbstractPrintDialog::PageRange
                                              : QAbstractPrintDialog::AllPages);
        if (dlg.exec() != QDialog::Accepted) return false;
        switch (dlg.printRange()) {
        case QAbstractPrintDialog::Selection:
            r.PrintRange = 1;
            break;
        case QAbstractPrintDialog::PageRange:
            r.PrintRange = 2;
            break;
        default:
            r.PrintRange = 0;
            break;
        }
        r.FromPage = dlg.fromPage();
        r.ToPage = dlg.toPage();
        r.Copies = printer.copyCount();
        r.Collate = printer.collateCopies();
        return true;
    }
};

std::mutex gReporterLock;
std::unique_ptr<TMessageReporter> gReporter;

} // namespace

TMessageReporter& MessageReporter() {
    std::lock_guard lock(gReporterLock);
    if (!gReporter) gReporter = std::make_unique<ToolkitReporter>();
    return *gReporter;
}

std::unique_ptr<TMessageReporter> SetMessageReporter(std::unique_ptr<TMessageReporter> reporter) {
    std::lock_guard lock(gReporterLock);
    std::unique_ptr<TMessageReporter> previous = std::move(gReporter);
    gReporter = reporter ? std::move(reporter) : std::make_unique<ToolkitReporter>();
    return previous;
}

TScopedReporter::TScopedReporter(std::unique_ptr<TMessageReporter> reporter)
    : previous_(SetMessageReporter(std::move(reporter))) {}

TScopedReporter::~TScopedReporter() {
    SetMessageReporter(std::move(previous_));
}

TModalResult TRecordingReporter::ShowMessageBox(const TMessageBoxRequest& request) {
    Boxes.push_back(request);
    if (!boxAnswers_.empty()) {
        const TModalResult r = boxAnswers_.front();
        boxAnswers_.pop_front();
        return r;
    }
    return ButtonResult(request.DefaultButton);
}

bool TRecordingReporter::ExecuteDialog(TDialogRequest& request) {
    Dialogs.push_back(request);
    if (dialogAnswers_.empty()) return false;
    DialogAnswer a = std::move(dialogAnswers_.front());
    dialogAnswers_.pop_front();
    if (!a.Confirmed) return false;
    request.FileName = a.FileName;
    request.Files =
        a.Files.empty() && !a.FileName.empty() ? std::vector<std::string>{a.FileName} : a.Files;
    request.Font = a.Font;
    request.Color = a.Color;
    if (a.FilterIndex > 0) request.FilterIndex = a.FilterIndex;
    if (request.Kind == TDialogKind::Color && !CustomColorsAnswer.empty())
        request.CustomColors = CustomColorsAnswer;
    return true;
}

bool TRecordingReporter::QueryText(TInputRequest& request) {
    Inputs.push_back(request);
    if (inputAnswers_.empty()) return false;
    InputAnswer a = std::move(inputAnswers_.front());
    inputAnswers_.pop_front();
    if (!a.Confirmed) return false;
    request.Value = std::move(a.Value);
    return true;
}

bool TRecordingReporter::QueryLogin(TLoginRequest& request) {
    Logins.push_back(request);
    if (loginAnswers_.empty()) return false;
    LoginAnswer a = std::move(loginAnswers_.front());
    loginAnswers_.pop_front();
    if (!a.Confirmed) return false;
    request.UserName = std::move(a.UserName);
    request.Password = std::move(a.Password);
    return true;
}

// ---- the class library's box functions
// -----------------------------------------------------------

namespace {

std::function<std::string(const std::string&)>& boxTextLookup() {
    static std::function<std::string(const std::string&)> lookup;
    return lookup;
}

std::string boxText(const std::string& key, const char* english) {
    const auto& lookup = boxTextLookup();
    if (!lookup) return english;
    std::string text = lookup(key);
    return text.empty() || text == key ? std::string(english) : text;
}

TMsgDlgBtn FirstButton(TMsgDlgButtons buttons) {
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons & (1u << b)) return static_cast<TMsgDlgBtn>(b);
    return mbOK;
}

std::string TypeCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return boxText("mbWarning", "Warning");
    case mtError:
        return boxText("mbError", "Error");
    case mtInformation:
        return boxText("mbInfo", "Information");
    case mtConfirmation:
        return boxText("mbConfirm", "Confirm");
    case mtCustom:
        return "";
    }
    return "";
}

} // namespace

std::string MessageBoxButtonText(TMsgDlgBtn button) {
    // The toolkit's own source texts, so that its translation catalogue serves them.
    static const char* const kToolkitTexts[] = {"&Yes",  "&No",  "OK",         "Cancel",
                                                "Abort", "Retry", "Ignore",    nullptr,
                                                "N&o to All", "Yes to &All", "Help"};
    if (button == mbAll) return boxText("mbAll", "&All");
    Application();
    return QCoreApplication::translate("QPlatformTheme", kToolkitTexts[button]).toStdString();
}

void SetBoxTextLookup(std::function<std::string(const std::string& key)> lookup) {
    boxTextLookup() = std::move(lookup);
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    TMessageBoxRequest r;
    r.Text = text;
    r.Caption = type == mtCustom ? Application()->Title() : TypeCaption(type);
    r.Icon = type;
    r.Buttons = buttons ? buttons : BtnBit(mbOK);
    // Like the class library: OK, else Yes, is the default button.
    r.DefaultButton = (r.Buttons & BtnBit(mbOK))    ? mbOK
                      : (r.Buttons & BtnBit(mbYes)) ? mbYes
                                                    : FirstButton(r.Buttons);
    r.Owner = Screen().ActiveForm();
    return MessageReporter().ShowMessageBox(r);
}

void ShowMessage(const std::string& text) {
    TMessageBoxRequest r;
    r.Text = text;
    r.Caption = Application()->Title();
    r.Icon = mtCustom;
    r.Owner = Screen().ActiveForm();
    MessageReporter().ShowMessageBox(r);
}

int MessageBox(TControl* owner, const std::string& text, const std::string& caption,
               unsigned flags) {
    TMessageBoxRequest r;
    r.Text = text;
    r.Caption = caption;
    r.Owner = owner;
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        r.Icon = mtError;
        break;
    case MB_ICONQUESTION:
        r.Icon = mtConfirmation;
        break;
    case MB_ICONWARNING:
        r.Icon = mtWarning;
        break;
    case MB_ICONINFORMATION:
        r.Icon = mtInformation;
        break;
    default:
        r.Icon = mtCustom;
        break;
    }
    std::vector<TMsgDlgBtn> order;
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        order = {mbOK, mbCancel};
        break;
    case MB_ABORTRETRYIGNORE:
        order = {mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        order = {mbYes, mbNo, mbCancel};
        break;
    case MB_YESNO:
        order = {mbYes, mbNo};
        break;
    case MB_RETRYCANCEL:
        order = {mbRetry, mbCancel};
        break;
    default:
        order = {mbOK};
        break;
    }
    r.Buttons = 0;
    for (TMsgDlgBtn b : order)
        r.Buttons |= BtnBit(b);
    std::size_t def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    r.DefaultButton = order[std::min(def, order.size() - 1)];
    // Modal results and the window manager's ID* values are the same numbers.
    return MessageReporter().ShowMessageBox(r);
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& def) {
    std::string value = def;
    return InputQuery(caption, prompt, value) ? value : def;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    Application();
    TInputRequest r{caption, prompt, value};
    if (!MessageReporter().QueryText(r)) return false;
    value = std::move(r.Value);
    return true;
}

bool LoginDialog(const std::string& databaseName, std::string& userName, std::string& password) {
    Application();
    TLoginRequest request{databaseName, userName, {}};
    if (!MessageReporter().QueryLogin(request)) return false;
    userName = request.UserName;
    password = request.Password;
    return true;
}
