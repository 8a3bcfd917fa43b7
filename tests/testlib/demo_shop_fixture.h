#pragma once

#include <memory>
#include <string>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "testlib/entry_fixture.h"
#include "testlib/test_server.h"

namespace entry_test {

// The wired application signed in to the local server's demo shop with "Let's Try Demo!", on its dashboard. One
// server serves a whole suite; `token` is a session of the demo login for reading the server's records directly.
class DemoShopApp : public EntryApp {
protected:
    static constexpr int waitMs = 15000;

    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        namespace demo = localserver::demo;
        token = server->signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
        start(server->port());
        LoginView *login = openLogin();
        ASSERT_NE(login, nullptr);
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("tryDemo")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return routes() == QStringList{QStringLiteral("/dashboard")}; }, waitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                auto *view = dashboardView();
                return view && view->shown() == DashboardView::Shown::Frame;
            },
            waitMs));
    }

    DashboardView *dashboardView() const { return qobject_cast<DashboardView *>(root->navigator()->currentPage()); }

    static inline std::unique_ptr<localserver::testing::TestServer> server;
    std::string token;
};

} // namespace entry_test
