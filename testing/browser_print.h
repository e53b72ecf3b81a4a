#pragma once
// A browser's print of our HTML pages to PDF, as a user prints one (no header or footer).
//
// Starting headless Chromium costs most of a print, so one browser serves a whole test program:
// started at the first print, it prints every page through its DevTools pipe from one tab that
// reads every file afresh, and is closed, with its profile, at exit. A browser that hangs past
// the time limit is killed and the print fails; the next print starts a new one.
//
//   if (!HaveBrowser()) LUMETRA_MISSING_TOOL() << "chromium is missing: ...";
//   ASSERT_EQ(PrintHtmlToPdf(dir / "r.html", dir / "r.pdf"), "");

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/net_utils.h"
#include "testing/run_tool.h"
#include "testing/temp_dir.h"

extern char** environ;

inline bool HaveBrowser() {
    return HaveTool("chromium");
}

namespace browser_print_detail {

// The members of a JSON object at its top level, each as its raw text; empty when the text is
// not an object.
inline std::map<std::string, std::string> Members(std::string_view json) {
    std::map<std::string, std::string> members;
    std::size_t i = 0;
    const auto blank = [&] {
        while (i < json.size() &&
               (json[i] == ' ' || json[i] == '\n' || json[i] == '\r' || json[i] == '\t'))
            ++i;
    };
    const auto skipString = [&] {
        for (++i; i < json.size() && json[i] != '"'; ++i)
            if (json[i] == '\\') ++i;
        ++i;
    };
    const auto skipValue = [&] {
        int depth = 0;
        while (i < json.size()) {
            const char c = json[i];
            if (c == '"') {
                skipString();
                if (depth == 0) return;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                if (depth == 0) return;
                if (--depth == 0) {
                    ++i;
                    return;
                }
            }
            if (c == ',' && depth == 0) return;
            ++i;
        }
    };
    blank();
    if (i >= json.size() || json[i] != '{') return {};
    ++i;
    for (;;) {
        blank();
        if (i >= json.size() || json[i] != '"') return members;
        const std::size_t keyStart = i + 1;
        skipString();
        const std::string key(json.substr(keyStart, i - 1 - keyStart));
        blank();
        if (i >= json.size() || json[i] != ':') return {};
        ++i;
        blank();
        const std::size_t valueStart = i;
        skipValue();
        std::string_view value = json.substr(valueStart, i - valueStart);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\n'))
            value.remove_suffix(1);
        members.emplace(key, value);
        blank();
        if (i >= json.size() || json[i] != ',') return members;
        ++i;
    }
}

// A JSON string's text; its escapes kept but for the quote and the backslash (our ids, data
// and messages need no more).
inline std::string Unquote(std::string_view raw) {
    if (raw.size() < 2 || raw.front() != '"') return std::string(raw);
    std::string text;
    for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
        if (raw[i] == '\\' && (raw[i + 1] == '"' || raw[i + 1] == '\\' || raw[i + 1] == '/')) ++i;
        text += raw[i];
    }
    return text;
}

// A file's URL as a browser's address bar makes it: every byte but the unreserved ones
// percent-encoded, so that '#', '%' or a Chinese name reach the file whole.
inline std::string FileUrl(const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string url = "file://";
    static const char hex[] = "0123456789ABCDEF";
    for (const unsigned char c : absolute) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

class Browser {
public:
    ~Browser() { Stop(10); }

    // Prints HTML into PDF: "" when printed, otherwise why there is no PDF.
    std::string Print(const std::string& html, const std::string& pdf, int seconds) {
        if (!Running()) {
            Stop(0);
            if (std::string why = Start(); !why.empty()) return why;
        }
        deadline_ = Clock::now() + std::chrono::seconds(seconds);
        std::string data;
        std::string why = PrintPage(html, &data);
        if (why == kTimedOut)
            why = "chromium did not print " + html + " within " + std::to_string(seconds) + " s";
        if (!why.empty()) return why + Stop(0);
        // Whole or not at all: a reader must not take a cut-off PDF for the print.
        const std::string part = pdf + ".part";
        TempDir::WriteAll(part, Base64Decode(data));
        std::error_code ec;
        std::filesystem::rename(part, pdf, ec);
        return ec ? "cannot write " + pdf + ": " + ec.message() : "";
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr const char* kTimedOut = "timed out";

    bool Running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    std::string Start() {
        profile_ = std::make_unique<TempDir>();
        // The protocol's channel: the browser reads our commands from its fd 3 and answers on
        // its fd 4. Socket ends, so that a write to a browser gone fails instead of signalling;
        // both lifted above 4, so that placing one cannot close the other.
        int commands[2], answers[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0 ||
            ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answers) != 0)
            return "cannot make a pipe to chromium";
        for (int* end : {&commands[0], &commands[1], &answers[0], &answers[1]}) {
            const int lifted = ::fcntl(*end, F_DUPFD_CLOEXEC, 10);
            ::close(*end);
            *end = lifted;
        }
        const std::string log = *profile_ / "stderr.log";
        const std::string dataDir = "--user-data-dir=" + (*profile_ / "profile");
        const char* argv[] = {"chromium",
                              "--headless",
                              "--no-sandbox",
                              "--disable-gpu",
                              "--remote-debugging-pipe",
                              dataDir.c_str(),
                              "about:blank",
                              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_adddup2(&actions, commands[1], 3);
        posix_spawn_file_actions_adddup2(&actions, answers[1], 4);
        // A group of its own, so that a hung browser is killed with its helpers.
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const int failed = ::posix_spawnp(&pid_, "chromium", &actions, &attributes,
                                          const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(commands[1]);
        ::close(answers[1]);
        out_ = commands[0];
        in_ = answers[0];
        if (failed != 0) {
            pid_ = -1;
            return "cannot start chromium" + Stop(0);
        }
        return "";
    }

    // Ends the browser and its helpers and removes its profile; returns the end of what it
    // logged, for a failure's message.
    std::string Stop(int graceSeconds) {
        if (pid_ > 0) {
            if (graceSeconds > 0 && Running()) {
                Send("Browser.close", "{}", "");
                const auto end = Clock::now() + std::chrono::seconds(graceSeconds);
                while (Clock::now() < end && ::waitpid(pid_, nullptr, WNOHANG) == 0)
                    ::usleep(20000);
            }
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        for (int* fd : {&out_, &in_})
            if (*fd >= 0) ::close(std::exchange(*fd, -1));
        session_.clear();
        inbox_.clear();
        std::string said;
        if (profile_) {
            std::string log = TempDir::ReadAll(*profile_ / "stderr.log");
            // Less its complaints about the missing system bus, which every start makes.
            for (std::size_t at = 0; at < log.size();) {
                std::size_t end = log.find('\n', at);
                if (end == std::string::npos) end = log.size();
                const std::string line = log.substr(at, end - at);
                if (!line.empty() && line.find("dbus") == std::string::npos) said += line + "\n";
                at = end + 1;
            }
            profile_.reset();
        }
        if (said.size() > 2000) said.erase(0, said.size() - 2000);
        return said.empty() ? "" : "\nchromium said:\n" + said;
    }

    // Sends a command; false when the browser cannot take it.
    bool Send(const std::string& method, const std::string& params, const std::string& session) {
        std::string message = "{\"id\":" + std::to_string(++lastId_) + ",\"method\":\"" + method +
                              "\",\"params\":" + params;
        if (!session.empty()) message += ",\"sessionId\":\"" + session + "\"";
        message += "}";
        message += '\0';
        for (std::size_t sent = 0; sent < message.size();) {
            const ssize_t n =
                ::send(out_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // The next message, or why there is none.
    std::string Receive(std::map<std::string, std::string>* message) {
        std::size_t end;
        while ((end = inbox_.find('\0', scanned_)) == std::string::npos) {
            scanned_ = inbox_.size();
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            pollfd in{in_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0)
                return kTimedOut;
            char buffer[1 << 16];
            const ssize_t n = ::read(in_, buffer, sizeof buffer);
            if (n <= 0) return "chromium closed its DevTools pipe";
            inbox_.append(buffer, static_cast<std::size_t>(n));
        }
        *message = Members(std::string_view(inbox_).substr(0, end));
        inbox_.erase(0, end + 1);
        scanned_ = 0;
        const std::string method = Unquote((*message)["method"]);
        if (method == "Inspector.targetCrashed" || method == "Target.detachedFromTarget")
            return "chromium's page went away (" + method + ")";
        if (!method.empty()) events_.push_back(method);
        return "";
    }

    // Runs a command; its result's members in RESULT, or why it failed.
    std::string Call(const std::string& method, const std::string& params,
                     std::map<std::string, std::string>* result, const std::string& session = "") {
        if (!Send(method, params, session)) return "chromium took no command";
        const std::string id = std::to_string(lastId_);
        for (;;) {
            std::map<std::string, std::string> message;
            if (std::string why = Receive(&message); !why.empty()) return why;
            if (message["id"] != id) continue;
            if (!message["error"].empty()) return "chromium's " + method + ": " + message["error"];
            if (result) *result = Members(message["result"]);
            return "";
        }
    }

    std::string WaitFor(const std::string& method) {
        for (;;) {
            for (const std::string& seen : events_)
                if (seen == method) {
                    events_.clear();
                    return "";
                }
            events_.clear();
            std::map<std::string, std::string> message;
            if (std::string why = Receive(&message); !why.empty()) return why;
        }
    }

    // The one tab every page is printed from, reading every file afresh: reusing it spares a
    // renderer's start at each print.
    std::string OpenPage() {
        std::map<std::string, std::string> result;
        if (std::string why = Call("Target.createTarget", "{\"url\":\"about:blank\"}", &result);
            !why.empty())
            return why;
        const std::string target = result["targetId"];
        if (std::string why = Call("Target.attachToTarget",
                                   "{\"targetId\":" + target + ",\"flatten\":true}", &result);
            !why.empty())
            return why;
        const std::string session = Unquote(result["sessionId"]);
        for (const auto& [method, params] :
             {std::pair<const char*, const char*>{"Page.enable", "{}"},
              {"Network.enable", "{}"},
              {"Network.setCacheDisabled", "{\"cacheDisabled\":true}"}})
            if (std::string why = Call(method, params, nullptr, session); !why.empty()) return why;
        session_ = session;
        return "";
    }

    std::string PrintPage(const std::string& html, std::string* data) {
        if (session_.empty())
            if (std::string why = OpenPage(); !why.empty()) return why;
        events_.clear();
        std::map<std::string, std::string> result;
        if (std::string why =
                Call("Page.navigate", "{\"url\":\"" + FileUrl(html) + "\"}", &result, session_);
            !why.empty())
            return why;
        if (!result["errorText"].empty())
            return "chromium could not open " + html + ": " + Unquote(result["errorText"]);
        if (std::string why = WaitFor("Page.loadEventFired"); !why.empty()) return why;
        // The one-shot print's options: the page's own @page size and margins, backgrounds
        // drawn.
        if (std::string why = Call("Page.printToPDF",
                                   "{\"printBackground\":true,\"preferCSSPageSize\":true,"
                                   "\"displayHeaderFooter\":false}",
                                   &result, session_);
            !why.empty())
            return why;
        *data = Unquote(result["data"]);
        return "";
    }

    pid_t pid_ = -1;
    int out_ = -1, in_ = -1;
    std::unique_ptr<TempDir> profile_;
    std::string session_, inbox_;
    std::size_t scanned_ = 0;
    std::vector<std::string> events_;
    long lastId_ = 0;
    Clock::time_point deadline_;
};

} // namespace browser_print_detail

// Chromium's print of the HTML file into PDF, through the program's one browser: "" when
// printed, otherwise why there is no PDF (a hung browser fails after SECONDS).
inline std::string PrintHtmlToPdf(const std::string& html, const std::string& pdf,
                                  int seconds = 120) {
    static browser_print_detail::Browser browser;
    return browser.Print(html, pdf, seconds);
}
