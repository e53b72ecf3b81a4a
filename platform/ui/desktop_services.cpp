#include "platform/ui/desktop_services.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "platform/ui/control_p.h"
#include "platform/ui/message_reporter.h"
#include "platform/ui/tick_source.h"

namespace {

class ThemeIconProvider final : public TIconProvider {
public:
    TDesktopIcon SmallFileIcon(const std::string& path, bool selected) override {
        const QFileInfo info(QString::fromStdString(path));
        if (!info.exists()) return nullptr;
        const QIcon icon = provider_.icon(info);
        if (icon.isNull()) return nullptr;
        const QImage image =
            icon.pixmap(QSize(16, 16), selected ? QIcon::Selected : QIcon::Normal).toImage();
        if (image.isNull()) return nullptr;
        return std::make_shared<const TRasterImage>(ToRasterImage(image));
    }

private:
    QFileIconProvider provider_;
};

class DesktopOpener final : public TFileOpener {
public:
    bool OpenFile(const std::string& path) override {
        // Tests run offscreen: nothing is started there.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
        // As a double click on the desktop: only a program of the file's type opens it.
        if (DesktopProgramFor(path).empty()) return false;
        return LaunchWithDesktop(path);
    }
};

TOpenFailureHandler& failureHandler() {
    static TOpenFailureHandler handler;
    return handler;
}

// Looks after one launcher until it ends: a handler found for the target may keep it running
// as long as the program is open, a launcher that finds none ends with a failure status.
struct LaunchWatch : std::enable_shared_from_this<LaunchWatch> {
    pid_t pid = 0;
    std::string target;
    TOpenFailureHandler failed;
    TTickTimerId timer = 0;

    void Start() {
        // The timer's call holds the watch; it goes with the timer.
        timer = TickSource().Start(kPollMs, true, [keep = shared_from_this()] { keep->Poll(); });
    }
    void Poll() {
        const std::shared_ptr<LaunchWatch> keep = shared_from_this(); // past the timer's end
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0) return;
        TickSource().Cancel(timer);
        // A child reaped elsewhere tells nothing either way.
        if (done < 0) return;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        if (failed)
            failed(target);
        else
            TellOpenFailed(target);
    }
    static constexpr int kPollMs = 50;
};

} // namespace

std::string FindProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start) {
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool LaunchWithDesktop(const std::string& target) {
    const std::string program = FindProgramOnPath("xdg-open");
    if (program.empty()) return false;
    const char* argv[] = {program.c_str(), target.c_str(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) !=
        0)
        return false;
    auto watch = std::make_shared<LaunchWatch>();
    watch->pid = pid;
    watch->target = target;
    watch->failed = failureHandler();
    watch->Start();
    return true;
}

namespace {

// Reaps a started program (a sound player, a viewer) once it ends, so none lingers as a zombie.
struct PlayerWatch : std::enable_shared_from_this<PlayerWatch> {
    pid_t pid = 0;
    TTickTimerId timer = 0;

    void Start() {
        timer = TickSource().Start(kPollMs, true, [keep = shared_from_this()] { keep->Poll(); });
    }
    void Poll() {
        const std::shared_ptr<PlayerWatch> keep = shared_from_this();
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != 0) TickSource().Cancel(timer);
    }
    static constexpr int kPollMs = 200;
};

} // namespace

bool LaunchProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return false;
    auto watch = std::make_shared<PlayerWatch>();
    watch->pid = pid;
    watch->Start();
    return true;
}

bool HasDesktopSoundPlayer() {
    return !FindProgramOnPath("canberra-gtk-play").empty();
}

bool PlayDesktopSound(const std::string& eventId) {
    const std::string program = FindProgramOnPath("canberra-gtk-play");
    if (program.empty() || eventId.empty()) return false;
    // The player's complaints (no sound server, no such sound) are not the user's business.
    posix_spawn_file_actions_t quiet;
    if (::posix_spawn_file_actions_init(&quiet) != 0) return false;
    ::posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {program.c_str(), "-i", eventId.c_str(), nullptr};
    pid_t pid = 0;
    const int failed =
        ::posix_spawn(&pid, program.c_str(), &quiet, nullptr, const_cast<char**>(argv), environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) return false;
    auto watch = std::make_shared<PlayerWatch>();
    watch->pid = pid;
    watch->Start();
    return true;
}

TScopedOpenFailureHandler::TScopedOpenFailureHandler(TOpenFailureHandler handler,
                                                     const TControl* owner)
    : previous_(std::exchange(failureHandler(), std::move(handler))) {
    if (!owner || !failureHandler()) return;
    failureHandler() = [life = LifeOf(owner),
                        inner = std::move(failureHandler())](const std::string& target) {
        if (!life.expired()) inner(target);
    };
}

TScopedOpenFailureHandler::~TScopedOpenFailureHandler() {
    failureHandler() = std::move(previous_);
}

void TellOpenFailed(const std::string& target) {
    MessageDlg("系统中没有可以打开此文件的程序:\n" + target, mtWarning, BtnBit(mbOK));
}

namespace {

TIconProvider*& installedProvider() {
    static TIconProvider* provider = nullptr;
    return provider;
}

unsigned& providerSerial() {
    static unsigned serial = 0;
    return serial;
}

TFileOpener*& installedOpener() {
    static TFileOpener* opener = nullptr;
    return opener;
}

} // namespace

TIconProvider& IconProvider() {
    if (TIconProvider* p = installedProvider()) return *p;
    static ThemeIconProvider theme;
    return theme;
}

unsigned IconProviderSerial() {
    return providerSerial();
}

TScopedIconProvider::TScopedIconProvider(std::unique_ptr<TIconProvider> provider)
    : provider_(std::move(provider)), previous_(installedProvider()) {
    installedProvider() = provider_.get();
    ++providerSerial();
}

TScopedIconProvider::~TScopedIconProvider() {
    installedProvider() = previous_;
    ++providerSerial();
}

TFileOpener& FileOpener() {
    if (TFileOpener* o = installedOpener()) return *o;
    static DesktopOpener desktop;
    return desktop;
}

TScopedFileOpener::TScopedFileOpener(std::unique_ptr<TFileOpener> opener)
    : opener_(std::move(opener)), previous_(installedOpener()) {
    installedOpener() = opener_.get();
}

TScopedFileOpener::~TScopedFileOpener() {
    installedOpener() = previous_;
}

namespace {
TBeepHandler& installedBeepHandler() {
    static TBeepHandler handler;
    return handler;
}
} // namespace

void MessageBeep(unsigned type) {
    if (const TBeepHandler& handler = installedBeepHandler()) {
        handler(type);
        return;
    }
    // The bell of the display; the offscreen platform has none.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        QApplication::beep();
}

TScopedBeepHandler::TScopedBeepHandler(TBeepHandler handler)
    : previous_(std::move(installedBeepHandler())) {
    installedBeepHandler() = std::move(handler);
}

TScopedBeepHandler::~TScopedBeepHandler() {
    installedBeepHandler() = std::move(previous_);
}

std::vector<std::string> CompletePath(const std::string& typed, bool includeFiles) {
    std::vector<std::string> out;
    const std::size_t slash = typed.rfind('/');
    if (typed.empty() || typed.front() != '/' || slash == std::string::npos) return out;
    const std::string folder = typed.substr(0, slash + 1);
    const std::string rest = typed.substr(slash + 1);
    const auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string prefix = lower(rest);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || (name.front() == '.' && (rest.empty() || rest.front() != '.')))
            continue;
        if (lower(name).compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code typeError;
        if (!includeFiles && !it->is_directory(typeError)) continue;
        out.push_back(folder + name);
    }
    std::sort(out.begin(), out.end());
    return out;
}
