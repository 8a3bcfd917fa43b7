#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include "toolkit/key_value_store.h"
#include "toolkit/secret_store.h"

using namespace Qt::StringLiterals;
using toolkit::KeychainSecretStore;
using toolkit::KeyValueContainer;
using toolkit::KeyValueStore;
using toolkit::SecretStore;

namespace {

// Runs one asynchronous operation of the store and waits for its answer.
bool await(const std::function<void(QObject *, SecretStore::Done)> &operation)
{
    QObject context;
    std::optional<bool> answer;
    operation(&context, [&](bool ok) { answer = ok; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) {
        ADD_FAILURE() << "no answer";
        return false;
    }
    return *answer;
}

QJsonObject fileObject(const KeyValueContainer *box)
{
    QFile file(box->filePath());
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// A service name no other run shares, so runs on a real keyring do not meet each other's secrets.
QString uniqueService()
{
    return u"varnell-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Points the session bus at nothing for the life of the object, so no credential service can answer.
class NoSessionBus {
public:
    NoSessionBus()
    {
        if (qEnvironmentVariableIsSet(kBusVariable))
            m_saved = qgetenv(kBusVariable);
        qputenv(kBusVariable, "unix:path=/nonexistent/varnell-test-bus");
    }
    ~NoSessionBus()
    {
        if (m_saved)
            qputenv(kBusVariable, *m_saved);
        else
            qunsetenv(kBusVariable);
    }
    NoSessionBus(const NoSessionBus &) = delete;
    NoSessionBus &operator=(const NoSessionBus &) = delete;

private:
    static constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
    std::optional<QByteArray> m_saved;
};

constexpr char kChildVariable[] = "VARNELL_KEYCHAIN_CHILD";

} // namespace

TEST(FileSecretStore, KeepsTheSecretInTheContainerAndForgetsItWithTheContainer)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    KeyValueContainer *box = store.open(u"dataBox"_s);
    toolkit::FileSecretStore secrets(box, u"token"_s);

    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { secrets.save(u"tok-1"_s, c, d); }));
    EXPECT_EQ(fileObject(box).value(u"token"_s).toString(), u"tok-1"_s);

    toolkit::FileSecretStore reloaded(box, u"token"_s);
    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { reloaded.load(c, d); }));
    EXPECT_TRUE(reloaded.isLoaded());
    EXPECT_EQ(reloaded.value(), u"tok-1"_s);

    box->erase();
    EXPECT_TRUE(secrets.value().isEmpty());
    EXPECT_TRUE(reloaded.value().isEmpty());
    EXPECT_FALSE(fileObject(box).contains(u"token"_s));
}

TEST(FileSecretStore, AnswerIsDroppedWhenTheAskerIsGone)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    toolkit::FileSecretStore secrets(store.open(u"dataBox"_s), u"token"_s);
    bool called = false;
    {
        QObject context;
        secrets.save(u"x"_s, &context, [&](bool) { called = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
    EXPECT_EQ(secrets.value(), u"x"_s);
}

// Without a session bus no credential service can answer: the secret goes to the container file.
TEST(KeychainSecretStore, FallsBackToTheContainerFileWithoutACredentialService)
{
    const NoSessionBus noBus;
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    KeyValueContainer *box = store.open(u"dataBox"_s);
    KeychainSecretStore secrets(uniqueService(), u"token"_s, box, 3000);

    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { secrets.load(c, d); }));
    EXPECT_EQ(secrets.backend(), KeychainSecretStore::Backend::File);
    EXPECT_TRUE(secrets.value().isEmpty());
    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { secrets.save(u"tok-2"_s, c, d); }));
    EXPECT_EQ(fileObject(box).value(u"token"_s).toString(), u"tok-2"_s);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(box->filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0600u);

    KeychainSecretStore again(uniqueService(), u"token"_s, box, 3000);
    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { again.load(c, d); }));
    EXPECT_EQ(again.value(), u"tok-2"_s);

    box->erase();
    EXPECT_TRUE(secrets.value().isEmpty());
    EXPECT_FALSE(fileObject(box).contains(u"token"_s));
}

TEST(KeychainSecretStore, SaveWhileTheFirstLoadIsUnderWayWins)
{
    const NoSessionBus noBus;
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    KeyValueContainer *box = store.open(u"dataBox"_s);
    box->write(u"token"_s, u"old"_s);
    KeychainSecretStore secrets(uniqueService(), u"token"_s, box, 3000);

    QObject context;
    std::optional<bool> loaded;
    std::optional<bool> saved;
    secrets.load(&context, [&](bool ok) { loaded = ok; });
    secrets.save(u"new"_s, &context, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded && saved; }, 20000));

    EXPECT_TRUE(*saved);
    EXPECT_EQ(secrets.value(), u"new"_s);
    EXPECT_EQ(fileObject(box).value(u"token"_s).toString(), u"new"_s);
}

// The part below runs in a child process of RealKeyringUnderPrivateSessionBus, inside a private session bus with an
// unlocked gnome-keyring: the secret must reach the keyring and never the file. Disabled, so that a run of this
// executable never counts it; the parent runs it by name.
TEST(KeychainSecretStore, DISABLED_RealKeyringChild)
{
    ASSERT_TRUE(qEnvironmentVariableIsSet(kChildVariable)) << "runs as the child of RealKeyringUnderPrivateSessionBus";
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    KeyValueContainer *box = store.open(u"dataBox"_s);
    const QString service = uniqueService();
    KeychainSecretStore secrets(service, u"token"_s, box, 10000);

    ASSERT_TRUE(await([&](QObject *c, SecretStore::Done d) { secrets.load(c, d); }));
    // A store that fell back to the file (the keyring unreachable) would keep the secret in the clear.
    ASSERT_EQ(secrets.backend(), KeychainSecretStore::Backend::Keychain)
        << "the keyring of the private session was not used: the secret would go to the container file";
    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { secrets.save(u"tok-3"_s, c, d); }));
    EXPECT_FALSE(fileObject(box).contains(u"token"_s));

    KeychainSecretStore again(service, u"token"_s, box, 10000);
    EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { again.load(c, d); }));
    EXPECT_EQ(again.backend(), KeychainSecretStore::Backend::Keychain);
    EXPECT_EQ(again.value(), u"tok-3"_s);

    // Erasing the container forgets the secret in the keyring too.
    box->erase();
    EXPECT_TRUE(secrets.value().isEmpty());
    // The keyring entry goes in the background; a fresh store soon finds nothing.
    bool forgotten = false;
    for (int attempt = 0; attempt < 50 && !forgotten; ++attempt) {
        KeychainSecretStore fresh(service, u"token"_s, box, 10000);
        EXPECT_TRUE(await([&](QObject *c, SecretStore::Done d) { fresh.load(c, d); }));
        forgotten = fresh.value().isEmpty();
        if (!forgotten)
            QTest::qWait(100);
    }
    EXPECT_TRUE(forgotten);
}

// Skipped only when the tools are not installed; a keyring that cannot be started or reached, a child that hangs
// and a secret that reaches the file all fail.
TEST(KeychainSecretStore, RealKeyringUnderPrivateSessionBus)
{
    const QString busRunner = QStandardPaths::findExecutable(u"dbus-run-session"_s);
    const QString keyring = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
    if (busRunner.isEmpty() || keyring.isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";

    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), u"1"_s);
    // A keyring of its own, in a throw-away home, unlocked with a throw-away password.
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    env.remove(u"GTEST_FILTER"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString script = u"printf test | \"$1\" --unlock --components=secrets >/dev/null 2>&1 || "
                           "{ echo 'gnome-keyring-daemon --unlock failed'; exit 1; }; "
                           "exec \"$2\" --gtest_also_run_disabled_tests "
                           "--gtest_filter=KeychainSecretStore.DISABLED_RealKeyringChild"_s;
    child.start(busRunner,
                {u"--"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, keyring, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(child.waitForStarted(10000)) << "dbus-run-session did not start: " << child.errorString().toStdString();
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the private session did not finish within 120 s:\n" << child.readAll().toStdString();
    }
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// The child's own check, without a keyring to reach: the store falls back to the file, and the child fails saying so.
TEST(KeychainSecretStore, TheKeyringChildFailsWhenTheSecretWouldGoToTheFile)
{
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), u"1"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/varnell-test-bus"_s);
    env.remove(u"GTEST_FILTER"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=KeychainSecretStore.DISABLED_RealKeyringChild"_s});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_NE(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("the secret would go to the container file")) << output.toStdString();
}
