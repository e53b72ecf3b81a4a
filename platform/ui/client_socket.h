#pragma once
// TClientSocket: a non-blocking TCP client, plain or TLS-encrypted. Connecting, reading, the
// peer's close and errors are reported through events that run from the GUI thread's event loop,
// never from inside a call on the socket. Errors carry the classic socket error numbers (10061
// refused, 10060 timed out, 11001 host not found, ...; SocketTlsError for a failed handshake).
// TLS checks the server's certificate against the system's certificate store and the host name
// given; a certificate that fails either ends the connection.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/exception.h"

// An error event whose handler left the code non-zero.
LUMETRA_EXCEPTION(ESocketError, Exception);

class TClientSocket;

// The code of an error event when the TLS handshake fails (the server's certificate was refused,
// or the two sides found no protocol in common): the classic number of a secure-channel failure.
inline constexpr int SocketTlsError = 12175;

using TSocketNotifyEvent = std::function<void(TClientSocket& socket)>;
// Leaving errorCode non-zero raises ESocketError through the application's error handler.
using TSocketErrorEvent = std::function<void(TClientSocket& socket, int& errorCode)>;

class TClientSocket {
public:
    TClientSocket();
    // Drops the connection and every event not yet delivered.
    ~TClientSocket();
    TClientSocket(const TClientSocket&) = delete;
    TClientSocket& operator=(const TClientSocket&) = delete;

    // A host name or a numeric IPv4 or IPv6 address.
    const std::string& Host() const { return host_; }
    void SetHost(const std::string& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }

    // TLS from the start: OnConnect follows once the handshake has succeeded.
    bool UseTls() const { return useTls_; }
    void SetUseTls(bool value) { useTls_ = value; }
    // PEM certificates trusted as authorities besides the system's store.
    const std::string& TrustedCertificates() const { return trustedCertificates_; }
    void SetTrustedCertificates(const std::string& pem) { trustedCertificates_ = pem; }

    // Starts connecting and returns at once; OnConnect or OnError follows.
    void Open();
    // Starts the TLS handshake on an open plain connection (STARTTLS); OnEncrypted or OnError
    // follows. What was received and not yet taken is dropped: it came before the encryption.
    void StartTls();
    // The handshake has succeeded and the connection is open.
    bool Encrypted() const;
    // The connection goes to an address of this machine (127.0.0.0/8, ::1).
    bool PeerIsLoopback() const;
    // The toolkit's account of the last error event (for a refused certificate: why).
    const std::string& ErrorText() const;
    // Writes what is still queued (waiting at most 2 s for a peer that does not read), then
    // closes. No event of this socket follows.
    void Close();
    // Open and not yet closed by either side.
    bool Active() const;
    bool Connected() const;

    // Queues the bytes; all of them reach the peer in order while the event loop runs.
    void SendText(std::string_view bytes);
    // Everything received and not yet taken.
    std::string ReceiveText();
    int ReceiveLength() const;

    // Handles events until one of this socket's events has been delivered or maxMs have
    // passed; true when an event came.
    bool WaitForEvent(int maxMs);

    TSocketNotifyEvent OnConnect;
    TSocketNotifyEvent OnRead;
    TSocketNotifyEvent OnDisconnect;
    TSocketNotifyEvent OnEncrypted;
    TSocketErrorEvent OnError;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string host_;
    std::string trustedCertificates_;
    int port_ = 0;
    bool useTls_ = false;
};
