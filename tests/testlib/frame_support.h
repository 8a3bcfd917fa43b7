#pragma once

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/values/app_deps.h"
#include "testlib/fixtures.h"
#include "testlib/loopback_server.h"
#include "toolkit/message_kind.h"
#include "toolkit/services.h"

#include <QByteArray>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Everything the global controller shows, as lines of text in the order shown.
class RecordingUi : public GlobalUi {
public:
    QStringList shown;

    void showToast(const QString &message, toolkit::MessageKind kind) override
    {
        shown << QStringLiteral("toast %1: %2").arg(toolkit::messageKindName(kind), message);
    }
    void showConnectedBanner(const QString &kind) override { shown << QStringLiteral("connected ") + kind; }
    void showOfflineBanner() override { shown << QStringLiteral("offline"); }
    void hideBanner() override { shown << QStringLiteral("hide"); }
    void showSnackBar(const QString &title, const QString &message, int durationMs) override
    {
        shown << QStringLiteral("snack %1: %2 (%3 ms)").arg(title, message).arg(durationMs);
    }
    void showUpdateScreen() override { shown << QStringLiteral("update screen"); }
    void showReleaseNote(const QString &softVersion, const QString &softMessage) override
    {
        shown << QStringLiteral("release note %1: %2").arg(softVersion, softMessage);
    }
};

class SilentSink : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};

// A sign-in token whose payload holds the given JSON text (signature not checked by the client).
inline QString tokenWithPayload(const QByteArray &payloadJson)
{
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})")
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray payload = payloadJson.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(header + '.' + payload + ".c2lnbmF0dXJl");
}

inline nlohmann::ordered_json fixtureJson(const char *relativePath)
{
    return nlohmann::ordered_json::parse(testlib::readFixture(QString::fromUtf8(relativePath)).toStdString());
}

// The fixture's first member as "Ravi Kumar" of 12, Lake Road, Surat, Gujarat, contact "9876543210", with the GST
// number `gst` (empty: none).
inline nlohmann::ordered_json raviKumarJson(const std::string &gst)
{
    nlohmann::ordered_json member = fixtureJson("dataModels/member_info.json").front();
    member["memberContact"] = "9876543210";
    member["memberName"] = "Ravi Kumar";
    member["memberEmail"] = "ravi@example.com";
    member["memberGst"] = gst;
    member["memberAddress"] = "12, Lake Road";
    member["memberCity"] = "Surat";
    member["memberState"] = "Gujarat";
    return member;
}

// A loopback server, a REST environment on it and the fake platform services.
class FrameTest : public ::testing::Test {
protected:
    LoopbackServer server;
    std::shared_ptr<SilentSink> sink = std::make_shared<SilentSink>();
    std::unique_ptr<ApiEnvironment> env;
    toolkit::FakeServices fakes;
    RecordingUi ui;
    QString token;
    int settled = 0;

    void SetUp() override
    {
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(server.apiBase());
        env = std::make_unique<ApiEnvironment>(settings);
        env->setTokenSource([this] { return token; });
        env->setFailureSink(sink);
        env->setSignOutAction([](const QString &) {});
        env->setTransferTimeout(std::chrono::seconds(5));
        QObject::connect(env.get(), &ApiEnvironment::callSettled, [this] { ++settled; });
    }

    GlobalControllerSeams seams()
    {
        GlobalControllerSeams seams;
        seams.services = fakes.services();
        seams.api = env.get();
        seams.storedToken = [this] { return token; };
        seams.ui = &ui;
        return seams;
    }

    // The body of every request, in order, as "path body".
    std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const LoopbackServer::Request &request : server.requests())
            lines.push_back(request.path.substr(std::string("/varnell/_api/").size()) + " " + request.body);
        return lines;
    }

    // Every request, in order, as "METHOD path body".
    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines;
        for (const LoopbackServer::Request &request : server.requests())
            lines.push_back(request.method + " " + request.path.substr(std::string("/varnell/_api/").size()) + " " +
                            request.body);
        return lines;
    }

    template <class Predicate>
    static bool waitFor(Predicate predicate)
    {
        return QTest::qWaitFor(predicate, 10000);
    }

    // Waits until the REST client has settled `count` calls in all, then lets queued work run.
    bool waitSettled(int count)
    {
        const bool ok = waitFor([&] { return settled >= count; });
        QCoreApplication::processEvents();
        return ok;
    }

    // The requests of a path below the API base, e.g. "common/getAll", as their JSON bodies, in order.
    std::vector<nlohmann::ordered_json> bodies(const std::string &path) const
    {
        std::vector<nlohmann::ordered_json> found;
        for (const LoopbackServer::Request &request : server.requests()) {
            if (request.path == "/varnell/_api/" + path)
                found.push_back(nlohmann::ordered_json::parse(request.body));
        }
        return found;
    }

    // The HTTP method of the first request of a path, empty when none came.
    std::string methodOf(const std::string &path) const
    {
        for (const LoopbackServer::Request &request : server.requests()) {
            if (request.path == "/varnell/_api/" + path)
                return request.method;
        }
        return {};
    }

    // Waits until `count` requests of the path came and every request so far has its reply.
    bool waitForRequests(const std::string &path, std::size_t count)
    {
        return waitFor([&] { return bodies(path).size() >= count; }) && waitSettled(int(server.requests().size()));
    }
};

// A screen's controllers on the loopback server: the global controller (not started: no loads, nothing processing)
// with the staff member "staff1" signed in and every right granted until a test narrows them.
class ScreenTest : public FrameTest {
protected:
    std::unique_ptr<GlobalController> global;

    void SetUp() override
    {
        FrameTest::SetUp();
        token = QStringLiteral("tok");
        global = std::make_unique<GlobalController>(seams());
        global->isProcessing.set(false);
        signInWith(nlohmann::ordered_json::object());
    }

    // Lets a reply still held back go, so the server thread ends with the test.
    void TearDown() override
    {
        server.endResponders();
        server.release();
    }

    // The signed-in staff member's access level has these activity controls.
    void signInWith(const nlohmann::ordered_json &activityControls)
    {
        SingleStaffInfo staff;
        staff.id = QStringLiteral("staff1");
        staff.accessLevel.activityControls = activityControls;
        global->staffInfo = staff;
    }

    // A live master value (a brand, a colour, …) as the global controller's lists hold it.
    static SingleValue liveValue(const QString &id, const QString &kind, const QString &name)
    {
        SingleValue entry;
        entry.id = id;
        entry.valueType = kind;
        entry.valueName = name;
        entry.status = 1;
        return entry;
    }

    // What a screen's controller is handed here: the loopback server's environment and the global controller, and the
    // context and menu a test sets in depsContext and depsMenu (none otherwise: no running application's context).
    AppDeps deps() const { return AppDeps{depsContext, env.get(), global.get(), depsMenu}; }
    AppContext *depsContext = nullptr;
    const QList<ConnectedScreen> *depsMenu = nullptr;

    // A screen's controller on the loopback server, not started yet: made from deps() and `args`.
    template <class Controller, class... Args>
    std::unique_ptr<Controller> made(Args &&...args)
    {
        auto controller = std::make_unique<Controller>(deps(), std::forward<Args>(args)...);
        controller->setApiEnvironment(env.get());
        return controller;
    }

    // The same, started, with its first requests sent.
    template <class Controller, class... Args>
    std::unique_ptr<Controller> started(Args &&...args)
    {
        auto controller = made<Controller>(std::forward<Args>(args)...);
        controller->start();
        QCoreApplication::processEvents();
        return controller;
    }
};
