// Handing a file to the desktop: the launcher found on PATH gets the target as one argument,
// the call never waits for it, and a launcher that gives up, at once or only after a while, is
// told to the failure handler in force when it started (by default the user, in a box).

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/ui/desktop_services.h"
#include "ui_test_support.h"

namespace {

namespace fs = std::filesystem;

class DesktopLaunch : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = fs::temp_directory_path() / ("desktop_launch_" + std::to_string(::getpid()));
        fs::create_directories(dir / "bin");
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        // What the launcher does depends on the target's name; it notes each target it got.
        std::ofstream(dir / "bin/xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir / "got").string() << "'\n"
            << "case \"$1\" in\n"
            << "  *no-program*) echo 'no method available' >&2; exit 3 ;;\n"
            << "  *gives-up-late*) /bin/sleep 1.6; exit 3 ;;\n"
            << "  *program-fails*) /bin/sleep 0.3; exit 4 ;;\n"
            << "  *plays-a-while*) /bin/sleep 1.6; exit 0 ;;\n"
            << "esac\nexit 0\n";
        fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
        ::setenv("PATH", ("/nowhere:" + (dir / "bin").string()).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        UiTest::TearDown();
        fs::remove_all(dir);
    }
    // Runs the event loop for that long.
    static void Pump(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Application()->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    fs::path dir;
    std::string savedPath;
};

TEST_F(DesktopLaunch, AFailureIsToldWheneverItComesAndNothingWaits) {
    const std::string targets[] = {"a no-program.avi", "gives-up-late.avi", "program-fails.pdf",
                                   "plays-a-while.avi", "opens.pdf"};
    std::set<std::string> told;
    {
        TScopedOpenFailureHandler handler([&](const std::string& t) { told.insert(t); });
        for (const std::string& t : targets) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(LaunchWithDesktop(t)) << t;
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200))
                << t;
        }
    }
    Pump(std::chrono::milliseconds(600));
    EXPECT_EQ(told, (std::set<std::string>{"a no-program.avi", "program-fails.pdf"}));
    Pump(std::chrono::milliseconds(2000));
    EXPECT_EQ(told, (std::set<std::string>{"a no-program.avi", "gives-up-late.avi",
                                           "program-fails.pdf"}));
    std::ifstream got(dir / "got");
    std::set<std::string> received;
    for (std::string line; std::getline(got, line);)
        received.insert(line);
    EXPECT_EQ(received, std::set<std::string>(std::begin(targets), std::end(targets)));
    EXPECT_TRUE(reporter->Boxes.empty());

    // Outside every handler's scope the user is told, naming the file.
    ASSERT_TRUE(LaunchWithDesktop("/tmp/gives-up-late.avi"));
    Pump(std::chrono::milliseconds(2200));
    ASSERT_EQ(reporter->Boxes.size(), 1u);
    EXPECT_NE(reporter->Boxes[0].Text.find("/tmp/gives-up-late.avi"), std::string::npos);

    // No launcher at all: false at once.
    ::setenv("PATH", (dir / "empty").string().c_str(), 1);
    EXPECT_FALSE(LaunchWithDesktop("opens.pdf"));
}

} // namespace
