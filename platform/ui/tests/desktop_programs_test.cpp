// The program the desktop has for a file, read from a desktop made in the test: its entries,
// association lists and mailcap, each of which may offer or take away a program.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/desktop_services.h"
#include "testing/scoped_env.h"
#include "testing/test_desktop.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

class DesktopPrograms : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = fs::temp_directory_path() / ("desktop_programs_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        desktop = std::make_unique<ScopedTestDesktop>(dir);
        path = std::make_unique<ScopedEnv>("PATH", (dir / "bin").string());
        video = (dir / "scan.avi").string();
        Write(video, "RIFF");
    }
    void TearDown() override {
        path.reset();
        desktop.reset();
        UiTest::TearDown();
        fs::remove_all(dir);
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Entry(const std::string& types, const std::string& more = "") {
        return "[Desktop Entry]\nType=Application\nName=Player\nExec=player %f\n" + more +
               (types.empty() ? "" : "MimeType=" + types + "\n") +
               "\n[Desktop Action Other]\nMimeType=video/x-msvideo;\n";
    }
    fs::path dir;
    std::string video;
    std::unique_ptr<ScopedTestDesktop> desktop;
    std::unique_ptr<ScopedEnv> path;
};

TEST_F(DesktopPrograms, TheDesktopsOwnFilesTellWhetherAProgramTakesTheFile) {
    const fs::path system = desktop->SystemEntries();
    const fs::path user = desktop->UserEntries();
    const fs::path config = dir / "home/.config";
    struct Case {
        const char* What;
        std::vector<std::pair<fs::path, std::string>> Files;
        std::string Program;
    };
    const Case cases[] = {
        {"nothing installed", {}, ""},
        // The launcher would hand the video to a web browser, which is no player.
        {"only a web browser",
         {{system / "browser.desktop", Entry("text/html;x-scheme-handler/http;")}},
         ""},
        {"a player's entry",
         {{system / "player.desktop", Entry("video/x-msvideo;")}},
         "player.desktop"},
        {"a player under the type's other name",
         {{system / "player.desktop", Entry("video/avi;")}},
         "player.desktop"},
        {"a player in a folder of entries",
         {{user / "kde4/dragon.desktop", Entry("video/x-msvideo;video/mp4;")}},
         "kde4-dragon.desktop"},
        {"a hidden player",
         {{system / "player.desktop", Entry("video/x-msvideo;", "Hidden=true\n")}},
         ""},
        {"a player without a command",
         {{system / "player.desktop", "[Desktop Entry]\nName=P\nMimeType=video/x-msvideo;\n"}},
         ""},
        {"a player for another kind of video",
         {{system / "player.desktop", Entry("video/mp4;")}},
         ""},
        {"chosen in the user's list",
         {{system / "player.desktop", Entry("")},
          {config / "mimeapps.list",
           "[Default Applications]\nvideo/x-msvideo=gone.desktop;player.desktop;\n"}},
         "player.desktop"},
        {"the list names only an entry that is gone",
         {{config / "mimeapps.list", "[Default Applications]\nvideo/x-msvideo=gone.desktop;\n"}},
         ""},
        {"the desktop's cache of entries",
         {{system / "player.desktop", Entry("")},
          {system / "mimeinfo.cache", "[MIME Cache]\nvideo/x-msvideo=player.desktop;\n"}},
         "player.desktop"},
        {"taken away by the user",
         {{system / "player.desktop", Entry("video/x-msvideo;")},
          {config / "mimeapps.list", "[Removed Associations]\nvideo/x-msvideo=player.desktop;\n"}},
         ""},
        {"a mailcap entry, with the program that reads it",
         {{dir / "mailcap", "# players\nvideo/*; mplayer '%s'; needsterminal\n"},
          {dir / "bin/run-mailcap", "#!/bin/sh\n"}},
         "mplayer '%s'"},
        {"a mailcap entry no one reads", {{dir / "mailcap", "video/*; mplayer '%s'\n"}}, ""},
    };
    // The first look reads the system's database of file types; every later one is quick.
    DesktopProgramFor(video);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(system);
        fs::remove_all(dir / "home");
        fs::remove_all(dir / "bin");
        fs::remove(dir / "mailcap");
        fs::create_directories(dir / "bin");
        for (const auto& [file, text] : c.Files) {
            Write(file, text);
            if (file.parent_path() == dir / "bin") fs::permissions(file, fs::perms::owner_all);
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DesktopProgramFor(video), c.Program);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    }
}

} // namespace
