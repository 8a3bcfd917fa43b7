/*
 * Builds a dashboard test fixture. It starts a loopback server and an API environment pointed at
 * it that sends the token from signedInToken. It then builds a global controller with a loaded
 * staff member and a UI whose calls do nothing, followed by a dashboard controller on the fake
 * clock. The dashboard's effects are recorded in refreshed, events, okays, backgroundReloads and
 * storedSideBar instead of reaching a screen or disk. Objects are built in a fixed order
 * (environment, then global controller, then dashboard), and TearDown releases them in the reverse
 * order.
 */
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/api_service.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "routes/screen_table.h"
#include "testlib/loopback_server.h"
#include "toolkit/services.h"

// A sign-in token whose payload names a staff member (the signature is not checked by the client).
inline QString signedInToken()
{
    // Encodes one token segment as base64url without '=' padding, the form each dot-separated part
    // of the token takes.
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // Joins the header, the payload and a fixed third segment with dots, giving the three-part
    // shape the client splits to read the staff id.
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                               part(R"({"_id":"staff1","newDbName":"shop1"})") + ".c2ln");
}

// Every override has an empty body, so the global controller's toasts, banners and update screens
// have no effect in tests.
class NoUi : public GlobalUi {
public:
    void showToast(const QString &, toolkit::MessageKind) override {}
    void showConnectedBanner(const QString &) override {}
    void showOfflineBanner() override {}
    void hideBanner() override {}
    void showSnackBar(const QString &, const QString &, int) override {}
    void showUpdateScreen() override {}
    void showReleaseNote(const QString &, const QString &) override {}
};

// Keeps each API failure message in `shown` so a test can check what would have been displayed.
class QuietSink : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};

// A global controller with a signed-in staff member, and a dashboard controller on virtual time whose outside
// effects are recorded as lines of text.
class DashboardFixture : public ::testing::Test {
protected:
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>();
    // Held as a shared pointer because the environment is handed the same sink through
    // setFailureSink.
    std::shared_ptr<QuietSink> sink = std::make_shared<QuietSink>();
    std::unique_ptr<ApiEnvironment> env;
    toolkit::FakeServices fakes;
    NoUi ui;
    // Read through a lambda on each use, so a test that reassigns `token` changes what later
    // requests send.
    QString token = signedInToken();
    std::unique_ptr<GlobalController> global;
    std::unique_ptr<DashboardController> dashboard;

    QStringList refreshed;
    QStringList events;
    int backgroundReloads = 0;
    // The okay callback of each notice dialog, kept so a test can run it later and see what
    // follows the user's okay.
    QList<std::function<void()>> okays;
    // When false, the confirm seam records its event but never runs onAccept, which acts as a
    // refused confirmation.
    bool confirmAccepts = true;

    void SetUp() override
    {
        // 08:00 local time: four checks fit in the day, the fifth falls on the next one.
        fakes.clock.setNow(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(server->apiBase());
        env = std::make_unique<ApiEnvironment>(settings);
        env->setTokenSource([this] { return token; });
        env->setFailureSink(sink);
        env->setSignOutAction([](const QString &) {});
        env->setTransferTimeout(std::chrono::seconds(5));

        GlobalControllerSeams globalSeams;
        globalSeams.services = fakes.services();
        globalSeams.api = env.get();
        globalSeams.storedToken = [this] { return token; };
        globalSeams.ui = &ui;
        global = std::make_unique<GlobalController>(globalSeams);
        // Called only after `global` exists, because setPageControls writes into it; the empty
        // object gives a staff member with no page refused.
        setPageControls(nlohmann::ordered_json::object());

        DashboardSeams seams;
        seams.menuTemplate = screen_table::menuTemplate();
        seams.clock = &fakes.clock;
        seams.api = env.get();
        seams.refreshModule = [this](const QString &name) { refreshed << name; };
        // Runs `done` at once, so a background reload finishes inside the call that asked for it.
        seams.reloadBackground = [this](std::function<void()> done) {
            ++backgroundReloads;
            done();
        };
        // The side-bar preference is read from and written to storedSideBar, so a test can set it
        // before prepareMenu and check it afterwards.
        seams.loadShowDesktopSideBar = [this] { return storedSideBar; };
        seams.storeShowDesktopSideBar = [this](bool shown) { storedSideBar = shown; };
        seams.showNoticeDialog = [this](const QString &message, std::function<void()> okay) {
            events << QStringLiteral("dialog ") + message;
            okays << okay;
        };
        seams.confirm = [this](const QString &acceptText, bool destructive, std::function<void()> onAccept) {
            // The event text carries " !" only for destructive confirmations, e.g. "confirm Logout
            // !" versus "confirm Reload Application".
            events << QStringLiteral("confirm %1%2").arg(acceptText, destructive ? QStringLiteral(" !") : QString());
            if (confirmAccepts)
                onAccept();
        };
        seams.localLogout = [this](const QString &message) { events << QStringLiteral("local logout ") + message; };
        seams.showToast = [this](const QString &message, toolkit::MessageKind kind) {
            events << QStringLiteral("toast %1: %2").arg(toolkit::messageKindName(kind), message);
        };
        dashboard = std::make_unique<DashboardController>(global.get(), seams);
        // Started only after all seams are filled, because the controller holds them from
        // construction.
        dashboard->start();
    }

    // Frees the dashboard, then the global controller, then the environment, each before the
    // object whose raw pointer it was given; the fixture's remaining members such as the fakes and
    // the UI are destroyed after this.
    void TearDown() override
    {
        dashboard.reset();
        global.reset();
        env.reset();
    }

    bool storedSideBar = true;

    void setPageControls(nlohmann::ordered_json pageControls, nlohmann::ordered_json activityControls = {})
    {
        SingleStaffInfo staff;
        staff.id = QStringLiteral("staff1");
        staff.staffName = QStringLiteral("Asha Rao");
        staff.staffContact = QStringLiteral("9800000001");
        staff.accessLevel.accessName = QStringLiteral("Counter");
        staff.accessLevel.pageControls = std::move(pageControls);
        // A defaulted argument is a null json value, which is turned into an empty object, so
        // callers that omit activity controls get none refused.
        staff.accessLevel.activityControls =
            activityControls.is_null() ? nlohmann::ordered_json::object() : std::move(activityControls);
        global->staffInfo = staff;
        // Marking the load as Loaded and user loading as false lets the dashboard show its frame
        // instead of the spinner or the retry screen.
        global->staffLoadState.set(GlobalController::LoadState::Loaded);
        global->isUserLoading.set(false);
    }

    void queueNotices(const QStringList &messages)
    {
        // Each message is appended as a separate notice, in the given order.
        for (const QString &message : messages)
            global->notices.append(GlobalController::Notice{message});
    }
};
