#pragma once
// Services of the desktop the program runs on: the small icon it shows for a file or folder,
// and opening a file with the program the desktop associates with it. Each is a replaceable
// object with a scoped installer, so tests count icons and record opens without the desktop.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/raster_image.h"
#include "platform/ui/std_controls.h"

// A small icon: an image with alpha, released when the last holder lets it go.
using TDesktopIcon = std::shared_ptr<const TRasterImage>;

class TIconProvider {
public:
    virtual ~TIconProvider() = default;
    // The small (16 x 16) icon of the file or folder at path; selected: its look as a chosen
    // item. Null when there is none.
    virtual TDesktopIcon SmallFileIcon(const std::string& path, bool selected) = 0;
};

// The installed provider: by default the icons of the desktop's theme by file type.
TIconProvider& IconProvider();
// Changes with every provider installed or put back: a cache of icons drops what it holds
// from another provider.
unsigned IconProviderSerial();

class TScopedIconProvider {
public:
    explicit TScopedIconProvider(std::unique_ptr<TIconProvider> provider);
    ~TScopedIconProvider();
    TScopedIconProvider(const TScopedIconProvider&) = delete;
    TScopedIconProvider& operator=(const TScopedIconProvider&) = delete;

private:
    std::unique_ptr<TIconProvider> provider_;
    TIconProvider* previous_;
};

// ---- Handing a file to the desktop
// The first executable of that name on PATH, or "".
std::string FindProgramOnPath(const std::string& name);

// The program the desktop has for the file at path, by its type (name and content): the desktop
// entry its association files or entries name, else a mailcap command; "" when none takes the
// type. Nothing is started, so the answer is prompt on a busy machine too, where the launcher,
// finding no program, tries web browser after web browser before it gives up.
std::string DesktopProgramFor(const std::string& path);

// What is told when the desktop gives up on a target after the launch returned: the target.
using TOpenFailureHandler = std::function<void(const std::string& target)>;

// Hands target (a file or an address) to the desktop's handler for it (xdg-open, the first on
// PATH) and returns at once: false when there is no launcher or it cannot be started. The
// launcher may take a second or more to find that no program takes the target; whenever it gives
// up, however late, the failure handler in force at the launch hears it from the event loop.
// Nothing here waits, so the window never freezes on a slow desktop.
bool LaunchWithDesktop(const std::string& target);
// Starts a program with its arguments (argv[0] a path) and returns at once: false when it
// cannot be started. Its end is collected; nothing is told of how it went.
bool LaunchProgram(const std::vector<std::string>& argv);

// While alive, launches started report their late failure to handler (the latest scope wins);
// outside every scope the user is told in a warning box that names the file. With an owner the
// late call is dropped once the owner is freed.
class TScopedOpenFailureHandler {
public:
    explicit TScopedOpenFailureHandler(TOpenFailureHandler handler,
                                       const TControl* owner = nullptr);
    ~TScopedOpenFailureHandler();
    TScopedOpenFailureHandler(const TScopedOpenFailureHandler&) = delete;
    TScopedOpenFailureHandler& operator=(const TScopedOpenFailureHandler&) = delete;

private:
    TOpenFailureHandler previous_;
};

// The default telling: a warning box that no program on this system opens target.
void TellOpenFailed(const std::string& target);

class TFileOpener {
public:
    virtual ~TFileOpener() = default;
    // Opens path as a double click on the desktop would; false when that failed at once.
    virtual bool OpenFile(const std::string& path) = 0;
};

// The installed opener: by default the desktop's own.
TFileOpener& FileOpener();

class TScopedFileOpener {
public:
    explicit TScopedFileOpener(std::unique_ptr<TFileOpener> opener);
    ~TScopedFileOpener();
    TScopedFileOpener(const TScopedFileOpener&) = delete;
    TScopedFileOpener& operator=(const TScopedFileOpener&) = delete;

private:
    std::unique_ptr<TFileOpener> opener_;
    TFileOpener* previous_;
};

// ---- The desktop's alert sound

// What a beep is given: the kind of alert (0 the default sound, else a message box icon
// flag such as MB_ICONHAND), which a desktop may sound differently.
using TBeepHandler = std::function<void(unsigned type)>;
// Sounds the desktop's alert: a refused key, an input that does not fit. Offscreen, silent.
void MessageBeep(unsigned type = 0);
// While alive, beeps go to handler instead (tests count them); the latest scope wins.
class TScopedBeepHandler {
public:
    explicit TScopedBeepHandler(TBeepHandler handler);
    ~TScopedBeepHandler();
    TScopedBeepHandler(const TScopedBeepHandler&) = delete;
    TScopedBeepHandler& operator=(const TScopedBeepHandler&) = delete;

private:
    TBeepHandler previous_;
};

// ---- The desktop's event sounds
// Plays the sound theme's sound for eventId ("menu-popup", "menu-click", ...) through the
// desktop's player (canberra-gtk-play, the first on PATH) and returns at once: false when there
// is no player or it cannot be started. A player that finds no sound or no sound server fails
// on its own, unheard: a sound is never an error.
bool PlayDesktopSound(const std::string& eventId);
// Whether there is a player for the desktop's sounds.
bool HasDesktopSoundPlayer();

// ---- Path completion for edits
// The paths that complete a typed one: the entries of the folder the typed path names up to its
// last "/" whose names start with the rest (letter case ignored, as the stored paths come from a
// system that ignores it), as that folder's path + name, folders only unless includeFiles, in
// name order. Hidden entries are offered only when the rest starts with a ".". A typed path that
// is not absolute, or a folder that cannot be read, completes to nothing.
std::vector<std::string> CompletePath(const std::string& typed, bool includeFiles);

// CompletePath as an edit's completion source (TEdit::SetCompletion).
class TPathCompletionSource final : public TCompletionSource {
public:
    explicit TPathCompletionSource(bool includeFiles) : includeFiles_(includeFiles) {}
    std::vector<std::string> Candidates(const std::string& typed) override {
        return CompletePath(typed, includeFiles_);
    }
    bool IncludeFiles() const { return includeFiles_; }

private:
    bool includeFiles_;
};
