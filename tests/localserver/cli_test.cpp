// The program as scripts start it: the exact command line, the port line on stdout, the request log on stderr,
// HTTPS with its own certificate, and a clean stop on SIGTERM.
#include "testlib/test_server.h"

#include "core/demo_seed.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace localserver::testing {
namespace {

// Each test gets a fresh fixture, so m_dir is an empty temporary data directory that start, stop
// and the checks share, and m_process holds at most one running copy of the program at a time.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The executable path comes only from the environment; when it is missing, every test here
        // is skipped rather than failed.
        m_program = qEnvironmentVariable("VARNELL_LOCALSERVER");
        if (m_program.isEmpty())
            GTEST_SKIP() << "VARNELL_LOCALSERVER is not set (ctest sets it)";
    }

    // Starts the program and returns the port it printed; 0 when it did not come up.
    int start(const QStringList &arguments)
    {
        m_process.start(m_program, arguments);
        if (!m_process.waitForStarted(10000))
            return 0;
        // The tests pass --port 0, so this stdout line is the only place the real port can be
        // read; the regex captures the digits after the loopback address.
        static const QRegularExpression line(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QString out;
        // Output is gathered across reads because the line may arrive split over several chunks;
        // each wait lasts up to 60 s, and the loop gives 0 once the program closes stdout or stays
        // silent.
        while (m_process.waitForReadyRead(60000)) {
            out += QString::fromUtf8(m_process.readAllStandardOutput());
            const auto match = line.match(out);
            if (match.hasMatch()) {
                // Only stdout read up to the match is kept, so a test can check what was printed
                // before the port line.
                m_stdout = out;
                return match.captured(1).toInt();
            }
        }
        return 0;
    }

    // Sends SIGTERM directly and waits up to 30 s, then reads stderr so m_stderr holds the whole
    // request log.
    int stop()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        m_process.waitForFinished(30000);
        m_stderr = QString::fromUtf8(m_process.readAllStandardError());
        // A crash or a kill by signal gives -1, so EXPECT_EQ(stop(), 0) passes only when the
        // program ended by itself with code 0.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // The demo login's token on the program at `port`; empty when the sign-in fails.
    static std::string signIn(int port)
    {
        httplib::Client client("127.0.0.1", port);
        const auto signedIn = client.Post("/varnell/_api/entry/signIn",
                                          Json{{"countryCode", demo::countryCode},
                                               {"regContact", demo::masterContact},
                                               {"loginUserName", demo::demoUser},
                                               {"loginPassword", demo::demoPassword}}
                                              .dump(),
                                          "application/json");
        if (!signedIn || signedIn->status != 200)
            return {};
        // The token is the "data" field of the JSON reply, converted to std::string.
        return Json::parse(signedIn->body)["data"];
    }

    QString m_program;
    QProcess m_process;
    QTemporaryDir m_dir;
    QString m_stdout;
    QString m_stderr;
};

TEST_F(CliTest, DemoServerAnswersLogsEachRequestAndStops)
{
    const int port = start({QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--demo")});
    ASSERT_GT(port, 0) << m_process.readAllStandardError().toStdString();
    // The demo password is printed on stdout; the checks below show it never reaches the stderr
    // log.
    EXPECT_TRUE(m_stdout.contains(QString::fromLatin1(demo::demoPassword)));

    httplib::Client client("127.0.0.1", port);
    const std::string token = signIn(port);
    ASSERT_FALSE(token.empty());
    const auto list = client.Post("/varnell/_api/common/getAll", {{"authorization", "Bearer " + token}},
                                  R"({"useModel": "ProductType"})", "application/json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);

    EXPECT_EQ(stop(), 0);
    // Each request gets one log line of the form method, path, status and duration in ms;
    // MultilineOption lets ^ and $ match at each line of stderr.
    static const QRegularExpression logLine(QStringLiteral("^POST /varnell/_api/common/getAll 200 \\d+ms$"),
                                            QRegularExpression::MultilineOption);
    EXPECT_TRUE(logLine.match(m_stderr).hasMatch()) << m_stderr.toStdString();
    // The bearer token sent with the request must not be copied into the log.
    EXPECT_FALSE(m_stderr.contains(QString::fromStdString(token)));
    EXPECT_FALSE(m_stderr.contains(QString::fromLatin1(demo::demoPassword)));
}

// Given clients still sending their heads, a request waiting for the rest of its body and an acknowledged write,
// when the program gets SIGTERM, then it ends with 0 within 5 seconds, and the write is there when it starts again.
TEST_F(CliTest, StopSignalEndsRequestsInFlightAndKeepsAcknowledgedWrites)
{
    // The same arguments are reused for the restart, so the second run opens the same data
    // directory.
    const QStringList arguments = {QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"),
                                   QStringLiteral("0"), QStringLiteral("--demo")};
    const int port = start(arguments);
    ASSERT_GT(port, 0);
    const std::string token = signIn(port);
    ASSERT_FALSE(token.empty());
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers authorized = {{"authorization", "Bearer " + token}};
    // This write's 200 reply is the acknowledgement whose survival is checked after the restart.
    const auto written =
        client.Post("/varnell/_api/common/insertOne", authorized,
                    R"({"useModel": "SingleValue", "useData": {"valueType": "brand", "valueName": "Kept Brand"}})",
                    "application/json");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->status, 200) << written->body;

    std::vector<int> sockets;
    // Thirty loopback connections: odd i sends a request line and an unfinished header, while even
    // i sends full headers that promise 1000 body bytes but delivers only a few, so the server is
    // left waiting on both kinds.
    for (int i = 0; i < 30; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        const std::string part = i % 2 ? "POST /varnell/_api/common/getAll HTTP/1.1\r\nX-Slow: "
                                       : "POST /varnell/_api/common/getAll HTTP/1.1\r\nAuthorization: Bearer " + token +
                                             "\r\nContent-Length: 1000\r\n\r\n{\"useModel\":";
        ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        sockets.push_back(fd);
    }
    // Timing starts just before the signal; stop itself would wait 30 s, but the test allows only
    // 5.
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ(stop(), 0) << m_stderr.toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    // The sockets are closed only after stop, so they stay open for the whole shutdown.
    for (const int fd : sockets)
        ::close(fd);

    // The new run may pick another port, so the new one is used for every later call.
    const int again = start(arguments);
    ASSERT_GT(again, 0);
    httplib::Client reader("127.0.0.1", again);
    const auto kept =
        reader.Post("/varnell/_api/common/getAll", {{"authorization", "Bearer " + signIn(again)}},
                    R"({"useModel": "SingleValue", "useWhere": {"valueName": "Kept Brand"}})", "application/json");
    ASSERT_TRUE(kept);
    // Exactly one matching document shows the acknowledged write survived the stop and was not
    // stored twice.
    EXPECT_EQ(Json::parse(kept->body)["data"]["docs"].size(), 1u) << kept->body;
    EXPECT_EQ(stop(), 0);
}

TEST_F(CliTest, TlsServesWithItsOwnCertificateAndConfiguredVersion)
{
    {
        // The inner braces close the stream, so the file is flushed before the program starts and
        // reads it.
        std::ofstream version(m_dir.filePath(QStringLiteral("software_version.json")).toStdString());
        version << R"({"softVersion": "9.9.9", "forceUpdate": true})";
    }
    const int port = start({QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
                            QStringLiteral("--tls")});
    ASSERT_GT(port, 0) << m_process.readAllStandardError().toStdString();

    const std::string dir = m_dir.path().toStdString();
    httplib::SSLClient client("127.0.0.1", port);
    // Only the certificate the program wrote into its own data directory is trusted, and
    // verification is on, so the request fails unless the server presents that certificate.
    client.set_ca_cert_path((dir + "/tls/cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    const auto reply = client.Post("/varnell/_api/common/getSoftwareVersion", "{}", "application/json");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    const Json data = Json::parse(reply->body)["data"];
    EXPECT_EQ(data["softVersion"], "9.9.9");
    EXPECT_EQ(data["forceUpdate"], true);
    // The file has no specialMessage, and the reply gives an empty string for it.
    EXPECT_EQ(data["specialMessage"], "");
    EXPECT_EQ(stop(), 0);

    // The private key and the token signing key are readable by their owner only.
    using std::filesystem::perms;
    for (const char *file : {"/tls/key.pem", "/token_secret"}) {
        const perms mode = std::filesystem::status(dir + file).permissions();
        // Masking out the owner bits leaves any group or other permission; a nonzero result means
        // someone besides the owner has access.
        EXPECT_EQ(mode & (perms::group_all | perms::others_all), perms::none) << file;
    }
}

TEST_F(CliTest, BadCommandLinesAreRefused)
{
    // The four cases are: no --data, no --port, a port above 65535, and an unknown flag; each must
    // end with exit code 2.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--port"), QStringLiteral("0")},
          QStringList{QStringLiteral("--data"), m_dir.path()},
          QStringList{QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"), QStringLiteral("70000")},
          QStringList{QStringLiteral("--data"), m_dir.path(), QStringLiteral("--port"), QStringLiteral("0"),
                      QStringLiteral("--listen-everywhere")}}) {
        QProcess process;
        process.start(m_program, arguments);
        // The 30 s wait checks that the program exits on its own instead of starting to serve.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
} // namespace localserver::testing
