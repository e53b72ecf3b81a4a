#include "platform/ui/desktop_services.h"

#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/ui/control_p.h"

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
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
};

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
