// What an SMTP server says, to the mail client: the input goes out in one piece from a loopback
// server, which then closes its side, and the client runs its dialogue on it (greeting, EHLO or
// HELO, STARTTLS, AUTH LOGIN, MAIL FROM, RCPT TO, DATA, QUIT) until it gives up or the server
// is gone. Each input is sent twice: to a client without credentials and to one that logs in.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "export/smtp_client.h"
#include "fuzz/fuzz_support.h"
#include "platform/ui/application.h"

namespace {

// The listening socket, made once; each input takes one connection from it.
int ListeningSocket(int& port) {
    static int listener = -1;
    static int listenPort = 0;
    if (listener < 0) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            std::abort();
        listenPort = ntohs(addr.sin_port);
    }
    port = listenPort;
    return listener;
}

bool WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, ms) > 0;
}

// One connection: the replies, the end of the server's side, then whatever the client still
// sends until it closes.
void Serve(int listener, std::string_view replies) {
    if (!WaitFor(listener, POLLIN, 5000)) return;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::size_t sent = 0;
    while (sent < replies.size()) {
        const ssize_t n = ::send(fd, replies.data() + sent, replies.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (WaitFor(fd, POLLIN, 5000) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    lumetra_fuzz::ScratchFolder();
    Application(); // made on the first input, kept for the rest
    int port = 0;
    const int listener = ListeningSocket(port);
    for (const bool login : {false, true}) {
        std::thread server(Serve, listener, lumetra_fuzz::Text(data, size));
        {
            TpgwSMTPClient client(nullptr);
            client.SetHost("127.0.0.1");
            client.SetPort(port);
            client.SetTimeOut(5);
            client.SetMailFrom("Sender <sender@example.org>");
            client.SetMailTo("a@example.org, \"B, b\" <b@example.org>");
            client.SetMailCc("c@example.org");
            client.SetMailSubject("Report");
            client.SetMailText("Body\r\n.line with a dot\r\n");
            if (login) {
                client.SetUser("user");
                client.SetPassword("secret");
            }
            client.Open();
        }
        server.join();
    }
    return 0;
}
