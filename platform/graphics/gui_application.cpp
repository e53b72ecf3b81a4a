#include "platform/graphics/gui_application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {
bool withoutDisplay = false;
} // namespace

void StartWithoutDisplay() { withoutDisplay = true; }

TToolkitArguments PrepareToolkitStart()
{
    if (withoutDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool noDisplay = (!display || !*display) && (!wayland || !*wayland);
    if (!std::getenv("QT_QPA_PLATFORM")) {
        // Menus place their popups at screen coordinates and grab the pointer, which native
        // Wayland does not allow: with an X server (XWayland too) the desktop runs on xcb.
        if (noDisplay)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        else if (display && *display)
            setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    static int argc = 1;
    static char name[] = "lumetra";
    static char* argv[] = {name, nullptr};
    return {argc, argv};
}

void EnsureGuiApplication()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance()) return;
        const TToolkitArguments args = PrepareToolkitStart();
        // Deliberately never destroyed: fonts and images outlive any scope we could tie it to.
        new QGuiApplication(args.argc, args.argv);
        InstallToolkitTranslations();
    });
}

namespace {

// The toolkit's catalogue for the language asked for: loaded at once (no application object is
// needed for that), installed while an application object exists.
struct ToolkitCatalogue {
    std::mutex lock;
    std::string locale;
    std::unique_ptr<QTranslator> translator;
    bool installed = false;
};

ToolkitCatalogue& toolkitCatalogue() {
    static auto* catalogue = new ToolkitCatalogue; // outlives the application's translators
    return *catalogue;
}

} // namespace

bool SetToolkitLanguage(const std::string& locale) {
    ToolkitCatalogue& c = toolkitCatalogue();
    std::lock_guard guard(c.lock);
    if (locale == c.locale) return c.translator != nullptr;
    c.locale = locale;
    if (c.translator && c.installed) QCoreApplication::removeTranslator(c.translator.get());
    c.translator.reset();
    c.installed = false;
    if (locale.empty()) return false;
    auto translator = std::make_unique<QTranslator>();
    // The standard dialogs and buttons take their texts from the base module's catalogue; a
    // missing one (the translations package is optional) leaves them in English.
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    c.translator = std::move(translator);
    if (QCoreApplication::instance())
        c.installed = QCoreApplication::installTranslator(c.translator.get());
    return true;
}

void InstallToolkitTranslations() {
    ToolkitCatalogue& c = toolkitCatalogue();
    std::lock_guard guard(c.lock);
    if (c.translator && !c.installed && QCoreApplication::instance())
        c.installed = QCoreApplication::installTranslator(c.translator.get());
}

std::string LocaleOfCodePage(int codePage) {
    switch (codePage) {
    case 936:
        return "zh_CN";
    case 950:
        return "zh_TW";
    case 932:
        return "ja";
    case 949:
        return "ko";
    case 1251:
        return "ru";
    case 1254:
        return "tr";
    case 1255:
        return "he";
    case 1256:
        return "ar";
    default:
        return {};
    }
}
