#include "platform/ui/client_socket.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "platform/ui/tests/test_certificates.h"
#include "platform/ui/tests/ui_test_support.h"
#include "testing/run_tool.h"

namespace {

class ClientSocketTest : public UiTest {
protected:
    // Waits for the socket's events until done says so; a bounded number of turns, not a time.
    template <class Done> bool WaitUntil(TClientSocket& socket, Done done) {
        for (int i = 0; i < 200 && !done(); ++i)
            socket.WaitForEvent(100);
        return done();
    }
};

// A loopback port that nothing listens on.
int ClosedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    const int port = server.serverPort();
    server.close();
    return port;
}

TEST_F(ClientSocketTest, RefusedConnectionIsAnErrorEventWithItsClassicCode) {
    TClientSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(ClosedPort());
    std::vector<int> codes;
    bool connected = false;
    socket.OnConnect = [&](TClientSocket&) { connected = true; };
    socket.OnError = [&](TClientSocket&, int& code) {
        codes.push_back(code);
        code = 0;
    };
    std::vector<std::string> raised;
    Application()->OnException = [&](TObject*, const std::exception& e) {
        raised.push_back(e.what());
    };
    socket.Open();
    EXPECT_TRUE(codes.empty()) << "events come from the event loop, not from Open";
    ASSERT_TRUE(WaitUntil(socket, [&] { return !codes.empty(); }));
    EXPECT_EQ(codes, std::vector<int>{10061});
    EXPECT_FALSE(connected);
    EXPECT_TRUE(raised.empty()) << "a zeroed code raises nothing";

    // A code the handler leaves raises through the application's error handler.
    socket.OnError = [&](TClientSocket&, int& code) { codes.push_back(code); };
    socket.Open();
    ASSERT_TRUE(WaitUntil(socket, [&] { return codes.size() == 2; }));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_NE(raised[0].find("10061"), std::string::npos) << raised[0];
    EXPECT_FALSE(socket.Active());
}

TEST_F(ClientSocketTest, ByNameConnectSendReadAndThePeersClose) {
    // The peer counts what arrives and, once the whole block is in, answers and closes.
    const std::string block(3 * 1024 * 1024 + 7, 'x');
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::size_t arrived = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&, peer] {
            arrived += static_cast<std::size_t>(peer->readAll().size());
            if (arrived == block.size() + 5) {
                peer->write("got it\r\nbye\r\n");
                peer->disconnectFromHost();
            }
        });
    });

    TClientSocket socket;
    socket.SetHost("localhost");
    socket.SetPort(server.serverPort());
    std::vector<std::string> events;
    std::string received;
    socket.OnConnect = [&](TClientSocket& s) {
        events.push_back("connect");
        s.SendText("hello");
        s.SendText(block);
    };
    socket.OnRead = [&](TClientSocket& s) {
        if (events.back() != "read") events.push_back("read");
        received += s.ReceiveText();
    };
    socket.OnDisconnect = [&](TClientSocket&) { events.push_back("disconnect"); };
    socket.OnError = [&](TClientSocket&, int& code) {
        events.push_back("error " + std::to_string(code));
        code = 0;
    };
    socket.Open();
    ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() >= 3; }))
        << "events so far: " << events.size();
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "read", "disconnect"}));
    EXPECT_EQ(arrived, block.size() + 5);
    EXPECT_EQ(received, "got it\r\nbye\r\n");
    EXPECT_FALSE(socket.Connected());
}

TEST_F(ClientSocketTest, CloseDeliversWhatIsQueuedAndNoFurtherEvents) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::string arrived;
    bool peerClosed = false;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        peer->write("220 ready\r\n");
        QObject::connect(peer, &QTcpSocket::readyRead,
                         [&, peer] { arrived += peer->readAll().toStdString(); });
        QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerClosed = true; });
    });
    TClientSocket socket;
    socket.SetHost("127.0.0.1");
    socket.SetPort(server.serverPort());
    int reads = 0, disconnects = 0;
    socket.OnRead = [&](TClientSocket& s) {
        ++reads;
        s.SendText("QUIT\r\n");
        s.Close();
    };
    socket.OnDisconnect = [&](TClientSocket&) { ++disconnects; };
    socket.Open();
    ASSERT_TRUE(WaitUntil(socket, [&] { return reads > 0; }));
    for (int i = 0; i < 200 && !peerClosed; ++i)
        socket.WaitForEvent(10);
    EXPECT_EQ(arrived, "QUIT\r\n");
    EXPECT_TRUE(peerClosed);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(disconnects, 0);
    EXPECT_FALSE(socket.Active());
}

// A loopback TLS peer with one of the test certificates: TLS from the start, or after the client
// says "STARTTLS" in the clear. Once encrypted it answers each piece with "echo:" and the piece.
class TlsPeer : public QTcpServer {
public:
    TlsPeer(const TestCertificates& certificates, const std::string& name, bool fromStart)
        : fromStart_(fromStart) {
        QFile keyFile(QString::fromStdString(certificates.Key(name)));
        keyFile.open(QIODevice::ReadOnly);
        config_ = QSslConfiguration::defaultConfiguration();
        config_.setLocalCertificateChain(
            QSslCertificate::fromPath(QString::fromStdString(certificates.Pem(name))));
        config_.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        config_.setPeerVerifyMode(QSslSocket::VerifyNone);
        listen(QHostAddress::LocalHost);
    }
    std::string clear; // what came before the encryption
    bool encrypted = false;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* peer = new QSslSocket(this);
        peer->setSslConfiguration(config_);
        peer->setSocketDescriptor(descriptor);
        QObject::connect(peer, &QSslSocket::encrypted, [this] { encrypted = true; });
        QObject::connect(peer, &QSslSocket::readyRead, [this, peer] {
            const QByteArray bytes = peer->readAll();
            if (peer->isEncrypted()) {
                peer->write("echo:" + bytes);
                return;
            }
            clear += bytes.toStdString();
            if (clear.ends_with("STARTTLS\r\n")) {
                peer->write("220 go ahead\r\n");
                peer->startServerEncryption();
            }
        });
        if (fromStart_) peer->startServerEncryption();
    }

private:
    QSslConfiguration config_;
    bool fromStart_;
};

class ClientSocketTlsTest : public ClientSocketTest {
protected:
    void SetUp() override {
        ClientSocketTest::SetUp();
        if (!HaveTool("openssl")) LUMETRA_MISSING_TOOL() << "the openssl tool is not installed";
        const std::string failure = MakeTestCertificates(folder.Path(), certificates);
        ASSERT_EQ(failure, "");
    }
    // Connects to the peer and records the events, each piece read as "read <text>".
    void Connect(TClientSocket& socket, TlsPeer& peer, const std::string& host = "127.0.0.1") {
        socket.SetHost(host);
        socket.SetPort(peer.serverPort());
        socket.OnConnect = [this](TClientSocket&) { events.push_back("connect"); };
        socket.OnEncrypted = [this](TClientSocket&) { events.push_back("encrypted"); };
        socket.OnRead = [this](TClientSocket& s) { events.push_back("read " + s.ReceiveText()); };
        socket.OnDisconnect = [this](TClientSocket&) { events.push_back("disconnect"); };
        socket.OnError = [this](TClientSocket&, int& code) {
            events.push_back("error " + std::to_string(code));
            code = 0;
        };
        socket.Open();
    }
    std::string Authority() const { return TempDir::ReadAll(certificates.Authority()); }

    TempDir folder;
    TestCertificates certificates;
    std::vector<std::string> events;
};

TEST_F(ClientSocketTlsTest, FromTheStartTheConnectEventWaitsForTheHandshake) {
    TlsPeer peer(certificates, "server", true);
    TClientSocket socket;
    socket.SetUseTls(true);
    socket.SetTrustedCertificates(Authority());
    Connect(socket, peer);
    ASSERT_TRUE(WaitUntil(socket, [&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"connect"});
    EXPECT_TRUE(socket.Encrypted());
    socket.SendText("ping");
    ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() > 1; }));
    EXPECT_EQ(events.back(), "read echo:ping");
    EXPECT_TRUE(peer.encrypted);
    EXPECT_EQ(peer.clear, "") << "nothing went in the clear";
}

TEST_F(ClientSocketTlsTest, StartTlsTurnsAPlainConnectionEncrypted) {
    TlsPeer peer(certificates, "server", false);
    TClientSocket socket;
    socket.SetTrustedCertificates(Authority());
    Connect(socket, peer, "localhost");
    ASSERT_TRUE(WaitUntil(socket, [&] { return !events.empty(); }));
    EXPECT_FALSE(socket.Encrypted());
    EXPECT_TRUE(socket.PeerIsLoopback());
    socket.SendText("STARTTLS\r\n");
    ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() > 1; }));
    EXPECT_EQ(events.back(), "read 220 go ahead\r\n");
    socket.StartTls();
    ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() > 2; }));
    EXPECT_EQ(events.back(), "encrypted");
    EXPECT_TRUE(socket.Encrypted());
    socket.SendText("secret");
    ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() > 3; }));
    EXPECT_EQ(events.back(), "read echo:secret");
    EXPECT_EQ(peer.clear, "STARTTLS\r\n");
}

TEST_F(ClientSocketTlsTest, ACertificateTheStoreOrTheNameDoesNotBearOutEndsTheConnection) {
    struct Case {
        const char* what;
        const char* certificate;
        bool trustAuthority;
        bool fromStart;
        QSslError::SslError reason; // its text is in the error text
    } const cases[] = {
        {"unknown authority", "server", false, true, QSslError::UnableToGetLocalIssuerCertificate},
        {"unknown authority after STARTTLS", "server", false, false,
         QSslError::UnableToGetLocalIssuerCertificate},
        {"another host's name", "other", true, true, QSslError::HostNameMismatch},
        {"another host's name after STARTTLS", "other", true, false, QSslError::HostNameMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        TlsPeer peer(certificates, c.certificate, c.fromStart);
        TClientSocket socket;
        socket.SetUseTls(c.fromStart);
        if (c.trustAuthority) socket.SetTrustedCertificates(Authority());
        Connect(socket, peer);
        if (!c.fromStart) {
            ASSERT_TRUE(WaitUntil(socket, [&] { return !events.empty(); }));
            socket.SendText("STARTTLS\r\n");
            ASSERT_TRUE(WaitUntil(socket, [&] { return events.size() > 1; }));
            socket.StartTls();
            events.clear();
        }
        ASSERT_TRUE(WaitUntil(socket, [&] { return !events.empty(); }));
        EXPECT_EQ(events, std::vector<std::string>{"error " + std::to_string(SocketTlsError)});
        EXPECT_NE(socket.ErrorText().find(QSslError(c.reason).errorString().toStdString()),
                  std::string::npos)
            << socket.ErrorText();
        EXPECT_FALSE(socket.Encrypted());
        EXPECT_FALSE(socket.Active());
        socket.SendText("secret");
        for (int i = 0; i < 5; ++i)
            socket.WaitForEvent(20);
        EXPECT_FALSE(peer.encrypted);
        EXPECT_EQ(peer.clear.find("secret"), std::string::npos);
    }
}

} // namespace
