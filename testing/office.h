#pragma once
// LibreOffice for the tests that read our documents with it. An office takes seconds to start,
// more on a busy machine, so a test program starts one at its first conversion, in the
// background on a profile of its own, and keeps it to its end: soffice started on the profile
// of a running office hands its command line (folder, filters, files) to that office and waits
// until the work is done. Should the office not come up or die, each soffice does the work
// itself as before, only slower.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/temp_dir.h"

extern char** environ;

class Office {
public:
    // "soffice -env:UserInstallation=... --headless ", to go on with --convert-to and the rest;
    // the office runs from the first call on.
    static const std::string& Command() {
        static Office office;
        return office.command_;
    }

    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

private:
    // An office takes each start on a new profile for the first after an upgrade and spends
    // some ten CPU seconds of it setting the profile up; it records the version it ran only
    // when a whole session ends, which a conversion's never does, so every start on a test's
    // profile paid that again. A profile naming the installed version as its last starts in a
    // fifth of the time and converts alike. Without the version at hand the profile stays new:
    // slower only.
    static void SeedProfile(const std::string& profile) {
        static const std::string version = InstalledVersion();
        if (version.empty()) return;
        std::error_code ec;
        std::filesystem::create_directories(profile + "/user", ec);
        TempDir::WriteAll(
            profile + "/user/registrymodifications.xcu",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
            "oor:op=\"fuse\"><value>" +
                version + "</value></prop></item>\n</oor:items>\n");
    }

    // The version the installed office writes into a profile it has started in, read from its
    // configuration beside the soffice on PATH; "" when not found.
    static std::string InstalledVersion() {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "";
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            start = end + 1;
            std::error_code ec;
            const auto soffice = std::filesystem::canonical(folder + "/soffice", ec);
            if (ec) continue;
            const std::string xcd =
                TempDir::ReadAll((soffice.parent_path().parent_path() / "share/registry/main.xcd"));
            const std::size_t name = xcd.find("oor:name=\"ooSetupVersion\">");
            const std::size_t value = xcd.find("<value>", name);
            const std::size_t close = xcd.find("</value>", value);
            if (name == std::string::npos || close == std::string::npos || value > name + 80)
                continue;
            return xcd.substr(value + 7, close - value - 7);
        }
        return "";
    }

    Office() {
        const std::string profile = "file://" + (dir_ / "profile");
        command_ = "soffice -env:UserInstallation=" + profile + " --headless ";
        if (dir_.Path().empty()) return;
        SeedProfile(dir_ / "profile");
        // An office ends after a handed conversion unless it listens for clients and holds a
        // document open (read-only, so that no lock file outlives it).
        const std::string name = "lumetra_office_" + std::to_string(::getpid());
        socket_ = "/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_" + name;
        ::unlink(socket_.c_str()); // left by an office of a program that had this number
        TempDir::WriteAll(dir_ / "keep.txt", "keep");
        // The shell ends the office when this program ends, and tidies up after it when the
        // program died without its destructors.
        const std::string parent = std::to_string(::getpid());
        const std::string script =
            "soffice '-env:UserInstallation=" + profile +
            "' --headless --invisible --norestore --nologo '--accept=pipe,name=" + name +
            ";urp;' --view '" + (dir_ / "keep.txt") + "' </dev/null >'" + (dir_ / "office.log") +
            "' 2>&1 & office=$!\n"
            // A starter stopped while it starts the office may hang: it gets ten seconds.
            "stop() {\n"
            "  kill $office 2>/dev/null\n"
            "  for i in 1 2 3 4 5 6 7 8 9 10; do\n"
            "    case $(cut -d' ' -f3 /proc/$office/stat 2>/dev/null) in Z|'') break;; esac\n"
            "    sleep 1\n"
            "  done\n"
            "  kill -9 $office 2>/dev/null; wait $office; rm -f " + socket_ + "\n"
            "  kill -0 " + parent + " 2>/dev/null || rm -rf '" + dir_.Path() + "'\n"
            "}\n"
            "trap 'stop; exit 0' TERM\n"
            "while kill -0 " + parent + " 2>/dev/null && kill -0 $office 2>/dev/null; do\n"
            "  sleep 1 & wait $!\n"
            "done\n"
            "stop\n";
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&shell_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            shell_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // A conversion handed over while the office is still starting can bring it down: wait
        // until it listens, which is the last step of its start.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        struct stat st {};
        while (shell_ > 0 && ::stat(socket_.c_str(), &st) != 0 &&
               std::chrono::steady_clock::now() < until) {
            if (::waitpid(shell_, nullptr, WNOHANG) != 0) shell_ = -1; // the office gave up
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~Office() {
        if (shell_ <= 0) return;
        // The office itself first: its starter ends at once, while the office still writes
        // its profile on the way out, into the folder about to be removed.
        const pid_t office = ChildOf(ChildOf(shell_));
        if (office > 0 && ::kill(office, SIGTERM) == 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (Running(office) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (::kill(shell_, SIGTERM) == 0) ::waitpid(shell_, nullptr, 0);
        ::unlink(socket_.c_str());
    }

    // A process's state letter and parent, from /proc (its name, in brackets, may hold blanks).
    static bool Stat(pid_t pid, char& state, pid_t& parent) {
        // Read as it is: a process may end between the open and the read.
        char stat[512] = {};
        const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY);
        if (fd < 0) return false;
        const ssize_t n = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (n <= 0) return false;
        const char* end = std::strrchr(stat, ')');
        if (!end) return false;
        long ppid = 0;
        if (std::sscanf(end + 1, " %c %ld", &state, &ppid) != 2) return false;
        parent = static_cast<pid_t>(ppid);
        return true;
    }
    static bool Running(pid_t pid) {
        char state = 0;
        pid_t parent = 0;
        return Stat(pid, state, parent) && state != 'Z' && state != 'X';
    }
    static pid_t ChildOf(pid_t pid) {
        if (pid <= 0) return -1;
        pid_t child = -1;
        DIR* proc = ::opendir("/proc");
        if (!proc) return child;
        while (const dirent* entry = ::readdir(proc)) {
            const std::string name = entry->d_name;
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
            char state = 0;
            pid_t parent = 0;
            if (Stat(std::stoi(name), state, parent) && parent == pid) {
                child = std::stoi(name);
                break;
            }
        }
        ::closedir(proc);
        return child;
    }

    TempDir dir_;
    std::string command_, socket_;
    pid_t shell_ = -1;
};
