#pragma once
// Running independent tools (PDF readers, office converters) on our output from a test.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Whether a missing tool fails the test instead of skipping it: scripts/test sets
// LUMETRA_TOOLS_REQUIRED after scripts/setup installed every tool, so there a missing one is a
// broken set-up that a skip would hide; a developer's run without the tools skips.
inline bool ToolsRequired() {
    const char* value = std::getenv("LUMETRA_TOOLS_REQUIRED");
    return value && *value && std::string(value) != "0";
}

// Ends the test for want of a tool scripts/setup installs, as GTEST_SKIP() does, with a failure
// where tools are required: LUMETRA_MISSING_TOOL() << "qpdf is not installed";
#define LUMETRA_MISSING_TOOL()                                                                    \
    return ::testing::internal::AssertHelper(ToolsRequired()                                      \
                                                 ? ::testing::TestPartResult::kFatalFailure       \
                                                 : ::testing::TestPartResult::kSkip,              \
                                             __FILE__, __LINE__,                                  \
                                             "a tool scripts/setup installs is missing") =        \
        ::testing::Message()

inline bool HaveTool(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The command's standard output (its errors go along); status receives its exit code, -1 when
// it did not exit normally.
inline std::string RunTool(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// The python interpreter itself, for the tests that read our output with a script: the python3
// on the PATH may be a version manager's shell script, which costs a second at every start.
inline const std::string& Python() {
    static const std::string python = [] {
        std::string path = RunTool("python3 -c 'import sys; print(sys.executable)'");
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        const bool plain = path.starts_with('/') &&
                           path.find_first_of("'\n") == std::string::npos &&
                           ::access(path.c_str(), X_OK) == 0;
        return plain ? "'" + path + "'" : std::string("python3");
    }();
    return python;
}
