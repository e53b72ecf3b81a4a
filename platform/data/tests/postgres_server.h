#pragma once
// A throwaway PostgreSQL cluster on a loopback port, reached through the ODBC driver; tests skip
// with its Why() where it cannot start (no server, no driver, root without a postgres user).

#include <arpa/inet.h>
#include <glob.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/temp_dir.h"

namespace pgtest {

namespace fs = std::filesystem;

inline std::string FirstMatch(const char* pattern) {
    glob_t g{};
    std::string found;
    if (::glob(pattern, 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
    ::globfree(&g);
    return found;
}

inline int FreePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

class PostgresServer {
public:
    PostgresServer() {
        std::string initdb = FirstMatch("/usr/lib/postgresql/*/bin/initdb");
        driver_ = FirstMatch("/usr/lib/*/odbc/psqlodbcw.so");
        if (initdb.empty() || driver_.empty() || dir_.Path().empty()) {
            why_ = "PostgreSQL or its ODBC driver is not installed";
            return;
        }
        bin_ = fs::path(initdb).parent_path().string();
        // The server refuses to run as root: run it as the postgres user then.
        if (::geteuid() == 0) {
            if (std::system("id postgres >/dev/null 2>&1") != 0) {
                why_ = "running as root and there is no postgres user";
                return;
            }
            prefix_ = "runuser -u postgres -- ";
            if (std::system(("chown postgres '" + dir_.Path() + "'").c_str()) != 0) {
                why_ = "cannot hand the cluster folder to postgres";
                return;
            }
        }
        port_ = FreePort();
        std::string data = dir_ / "data";
        if (Run(bin_ + "/initdb -D '" + data +
                "' -A trust -U lumetra -E UTF8 --locale=C --no-sync") != 0) {
            why_ = "initdb failed";
            return;
        }
        std::string opts = "-p " + std::to_string(port_) + " -k '" + dir_.Path() +
                           "' -c listen_addresses=127.0.0.1 -c fsync=off";
        if (Run(bin_ + "/pg_ctl -D '" + data + "' -o \"" + opts + "\" -l '" + (dir_ / "log") +
                "' -w -t 20 start") != 0) {
            why_ = "the server did not start";
            return;
        }
        started_ = true;
    }
    ~PostgresServer() {
        if (started_) Run(bin_ + "/pg_ctl -D '" + (dir_ / "data") + "' -m immediate -w stop");
    }

    bool Started() const { return started_; }
    const std::string& Why() const { return why_; }
    std::string ConnectionString() const {
        return "Driver=" + driver_ + ";Server=127.0.0.1;Port=" + std::to_string(port_) +
               ";Database=postgres;Uid=lumetra;Pwd=;BoolsAsChar=0";
    }

private:
    int Run(const std::string& command) {
        return std::system((prefix_ + command + " >/dev/null 2>&1").c_str());
    }

    TempDir dir_;
    std::string bin_, driver_, prefix_, why_;
    int port_ = 0;
    bool started_ = false;
};

// A suite over one server for all its tests; each test skips with the server's reason where it
// could not start.
class PostgresSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new PostgresServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->Started()) GTEST_SKIP() << "no PostgreSQL server: " << server->Why();
    }
    static inline PostgresServer* server = nullptr;
};

} // namespace pgtest

using pgtest::PostgresServer;
using pgtest::PostgresSuite;
