#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/demo_seed.h"
#include "lockedFiles/api_service.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/common_widgets.h"
#include "modules/dashboard/controllers/dashboard_controller.h"
#include "modules/dashboard/views/dashboard_view.h"
#include "testlib/dropping_relay.h"
#include "testlib/entry_fixture.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/progress_button.h"

namespace entry_test {

// How the replies of a write are lost on their way back, after the server has saved it: once (Qt's network layer
// sends the write again by itself and the second reply arrives), or every time until the app has shown "Server Not
// Available!", after which the clerk saves again and that reply arrives.
enum class LostReplies { Once, UntilNoReply };

inline std::string PrintToString(LostReplies lost)
{
    return lost == LostReplies::Once ? "LostOnce" : "LostUntilNoReplyThenSavedAgain";
}

// What the app gets instead of the server's answer to a write the server has saved: nothing the app can read as that
// answer, so the outcome is unknown to it.
struct BadAnswer {
    const char *name;
    int status;
    const char *contentType;
    const char *body;
};

inline const BadAnswer badAnswers[] = {
    {"SuccessWithBrokenJson", 200, "application/json", R"({"message":"Added Successfully","data":{"_id":)"},
    {"SuccessOfAnotherShape", 200, "application/json", R"({"ok":true,"result":[]})"},
    {"SuccessAsHtmlPage", 200, "text/html", "<html><body><h1>Welcome to nginx!</h1></body></html>"},
    {"GatewayTimeoutPage", 504, "text/html", "<html><body><h1>504 Gateway Time-out</h1></body></html>"},
    {"BadGatewayWithJson", 502, "application/json", R"({"message":"upstream connect error"})"},
};

inline std::string PrintToString(const BadAnswer &answer)
{
    return answer.name;
}

// The wired application signed in to the local server's demo shop with "Let's Try Demo!" (an administrator), or as
// the demo's restricted Sales Desk (SalesDeskApp), on its dashboard. One server serves a whole suite; `token` is a
// session of the demo login for reading the server's records directly, whoever the app is signed in as. The helpers
// walk the screens as staff do: a menu entry opened, a list waited for, a form saved.
class DemoShopApp : public EntryApp {
protected:
    static constexpr int waitMs = 15000;

    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }

    // The application goes before the relay it talks through.
    ~DemoShopApp() override
    {
        if (relay) {
            root.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        namespace demo = localserver::demo;
        token = server->signIn(demo::countryCode, demo::masterContact, demo::demoUser, demo::demoPassword);
        if (throughRelay)
            relay = std::make_unique<DroppingRelay>(server->port());
        if (signedInAs == SignedInAs::SalesDesk) {
            // The desk's own sign-in, kept as the app keeps one: the app starts on its dashboard with it.
            const std::string desk =
                server->signIn(demo::countryCode, demo::masterContact, demo::salesDeskUser, demo::salesDeskPassword);
            ASSERT_FALSE(desk.empty());
            seedToken(QString::fromStdString(desk));
            start(relay ? relay->port() : server->port());
            waitForDashboard();
            return;
        }
        start(relay ? relay->port() : server->port());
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
    DashboardController *dashboard() const { return root->registry()->existing<DashboardController>(); }

    // Chooses the main tab `key` and gives back the screen it shows.
    template <class View = QWidget>
    View *openMainTab(const QString &key)
    {
        if (!dashboard())
            return nullptr;
        for (int index = 0; index < dashboard()->mainTabs.size(); ++index) {
            if (dashboard()->mainTabs.at(index).accessKey == key)
                dashboard()->topBottomSelected(index);
        }
        QCoreApplication::processEvents();
        return qobject_cast<View *>(dashboardView()->bodyWidget());
    }

    // Chooses the side menu's entry `key`, on its own or inside a group, and gives back the screen it shows.
    template <class View = QWidget>
    View *openSideEntry(const QString &key)
    {
        DashboardController *menu = dashboard();
        if (!menu)
            return nullptr;
        for (const ConnectedScreen &group : menu->sideMenu) {
            if (group.accessKey == key)
                menu->sideEntrySelected(group, QString());
            for (const ConnectedScreen &entry : group.children) {
                if (entry.accessKey == key)
                    menu->sideEntrySelected(entry, group.accessKey);
            }
        }
        QCoreApplication::processEvents();
        return qobject_cast<View *>(dashboardView()->bodyWidget());
    }

    // Both of the screen's lists have their replies, after `pauseMs` for a fetch just asked for to start.
    static bool settled(ModuleController *controller, int pauseMs = 10)
    {
        QTest::qWait(pauseMs);
        return QTest::qWaitFor([controller] { return !controller->isLoadingTab1() && !controller->isLoadingTab2(); },
                               waitMs);
    }

    bool onTop(const QString &route)
    {
        return QTest::qWaitFor([this, route] { return routes().endsWith(route); }, waitMs);
    }

    // The dashboard alone again, once a form has saved or closed.
    bool formClosed()
    {
        return QTest::qWaitFor([this] { return routes() == QStringList{QStringLiteral("/dashboard")}; }, waitMs);
    }

    // The form on the form page in front, once it is there.
    template <class Form>
    Form *openedForm()
    {
        if (!onTop(QStringLiteral("/common-area")))
            return nullptr;
        QCoreApplication::processEvents();
        return root->navigator()->currentPage()->findChild<Form *>();
    }

    void pressSave()
    {
        auto *save =
            root->navigator()->currentPage()->findChild<toolkit::ProgressButton *>(QStringLiteral("saveButton"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // Presses "Delete Data" on the form page in front and confirms the question.
    void deleteAndConfirm()
    {
        QWidget *page = root->navigator()->currentPage();
        auto *remove = page->findChild<QAbstractButton *>(QStringLiteral("deleteData"));
        ASSERT_NE(remove, nullptr);
        remove->click();
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (box = page->findChild<QMessageBox *>(QStringLiteral("deleteConfirmation"))); }, 2000));
        box->findChild<QAbstractButton *>(QStringLiteral("confirmDelete"))->click();
    }

    // Saves with `save` (a press of the screen's Save) while the replies to `path` are lost as `lost` says: the app
    // goes through `relay` (throughRelay). Returns once the last save has been pressed; what it saved is for the caller
    // to check. Every request the write came as carried one key.
    void saveLosingReplies(LostReplies lost, const std::string &path, const std::function<void()> &save)
    {
        ASSERT_NE(relay, nullptr) << "throughRelay was not set before SetUp";
        const std::size_t sentBefore = relay->seen(path).size();
        relay->dropReplies(path, lost == LostReplies::Once ? 1 : -1);
        save();
        if (lost == LostReplies::UntilNoReply) {
            ASSERT_TRUE(outcomeUnknownShown());
            relay->keepReplies(path);
            // The Save button shows the failure, then takes presses again.
            fakes.clock.advance(2000);
            QCoreApplication::processEvents();
            save();
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const std::vector<DroppingRelay::Seen> sent = relay->seen(path);
                return sent.size() > sentBefore && !sent.back().replyDropped;
            },
            waitMs));
        relay->keepReplies(path);
        const std::vector<DroppingRelay::Seen> sent = relay->seen(path);
        EXPECT_GE(sent.size() - sentBefore, 2u) << "the write was sent again after its reply was lost";
        for (std::size_t i = sentBefore; i < sent.size(); ++i)
            EXPECT_EQ(sent[i].idempotencyKey, sent[sentBefore].idempotencyKey) << "request " << i - sentBefore + 1;
        EXPECT_FALSE(sent[sentBefore].idempotencyKey.empty());
    }

    // The clerk has been told that the write may have been saved and that saving again will not save it twice.
    bool outcomeUnknownShown()
    {
        return QTest::qWaitFor(
            [this] { return toastTexts().contains(QString::fromUtf16(api_failure::outcomeUnknown)); }, waitMs);
    }

    // Saves with `save` once, while the server's answer to `path` comes back as `answer`; then, told that it may have
    // been saved, the clerk does `again` (Save pressed again, after whatever they changed), whose answer arrives.
    // Every request of the write carried one key.
    void saveWithBadAnswer(const BadAnswer &answer, const std::string &path, const std::function<void()> &save,
                           const std::function<void()> &again)
    {
        ASSERT_NE(relay, nullptr) << "throughRelay was not set before SetUp";
        const std::size_t sentBefore = relay->seen(path).size();
        relay->replaceReplies(path, 1, DroppingRelay::reply(answer.status, answer.contentType, answer.body));
        save();
        ASSERT_TRUE(outcomeUnknownShown()) << toastTexts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(relay->seen(path).size(), sentBefore + 1);
        fakes.clock.advance(2000);
        QCoreApplication::processEvents();
        again();
        ASSERT_TRUE(QTest::qWaitFor([&] { return relay->seen(path).size() > sentBefore + 1; }, waitMs));
        const std::vector<DroppingRelay::Seen> sent = relay->seen(path);
        EXPECT_FALSE(sent[sentBefore].idempotencyKey.empty());
        EXPECT_EQ(sent.back().idempotencyKey, sent[sentBefore].idempotencyKey);
    }

    // No text shown says that what was saved was not, or was lost.
    void expectNoUntruth()
    {
        for (const QString &shown : toastTexts()) {
            EXPECT_FALSE(shown.contains(QStringLiteral("nothing was saved"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("lost"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("Unexpected Server Reply"))) << shown.toStdString();
        }
    }

    // Closes the application and starts it again on the same data folder, through the same relay; back on the
    // dashboard with the stored sign-in.
    void restartApp()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        start(relay ? relay->port() : server->port());
        waitForDashboard();
    }

    // The splash waits on the app's clock before it goes on to the dashboard.
    void waitForDashboard()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                fakes.clock.advance(100);
                auto *view = routes() == QStringList{QStringLiteral("/dashboard")} ? dashboardView() : nullptr;
                return view && view->shown() == DashboardView::Shown::Frame;
            },
            waitMs));
    }

    // The server's records of `model` matching `where`, read with the demo login.
    std::vector<localserver::Json> find(const std::string &model, const localserver::Json &where)
    {
        using localserver::Json;
        const Json reply = server->post("common/getAll", Json{{"useModel", model}, {"useWhere", where}}, token).json;
        std::vector<Json> docs;
        for (const Json &doc : reply["data"]["docs"])
            docs.push_back(doc);
        return docs;
    }

    // A pre-owned unit of `model` bought for `cost` from the customer of `contact`, as the shop buys any: of the first
    // brand and the first product type kept for pre-owned units, without warranty or proofs. The server's reply.
    localserver::Json buyPreOwned(const std::string &model, const std::string &sku, double cost,
                                  const std::string &contact, const std::string &name, const std::string &address)
    {
        using localserver::Json;
        const Json brand = find("SingleValue", Json{{"valueType", "brand"}, {"status", 1}}).front();
        const Json type = find("ProductType", Json{{"useInPreOwned", true}, {"status", 1}}).front();
        return server
            ->post("custom/saveSecondPurchase",
                   Json{{"skipMiddleWare", true},
                        {"profileImage", ""},
                        {"proofMedia", Json::array()},
                        {"purchaseDate", "2026-12-14"},
                        {"productType", type["_id"]},
                        {"brand", brand["_id"]},
                        {"productModelHelp", model},
                        {"sku", sku},
                        {"costPrice", cost},
                        {"validWarranty", false},
                        {"warrantyDate", "2026-12-14"},
                        {"purchaseRemarks", ""},
                        {"memberContactHelp", contact},
                        {"memberNameHelp", name},
                        {"memberAddress", address},
                        {"memberCityHelp", "Pune"},
                        {"memberState", "Maharashtra"},
                        {"modelName", model},
                        {"memberContact", contact},
                        {"memberName", name},
                        {"memberCity", "Pune"}},
                   token)
            .json;
    }

    // Set before SetUp: the app then reaches the server through `relay`, which can lose its replies.
    bool throughRelay = false;
    // Set before SetUp: whom the app signs in as.
    enum class SignedInAs { Demo, SalesDesk };
    SignedInAs signedInAs = SignedInAs::Demo;
    std::unique_ptr<DroppingRelay> relay;

    static inline std::unique_ptr<localserver::testing::TestServer> server;
    std::string token;
};

// The demo shop once the master lists and the business profile, which come after the dashboard, are loaded: the
// screens offer them in their drop-downs and titles.
class LoadedDemoShopApp : public DemoShopApp {
protected:
    void SetUp() override
    {
        DemoShopApp::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                const GlobalController *shop = global();
                return shop && shop->businessInfo.has_value() && !shop->brandValues.isEmpty() &&
                       !shop->colorValues.isEmpty();
            },
            waitMs));
    }
};

// The demo shop signed in as its Sales Desk (9123456781): a level that hides Accounts, Purchase, the Sale Value and
// Sale Report reports, the Pre-Owned pages and the Master group, and may add but not edit or delete. A screen's
// rights are tried here in the app as the server's tests try them on the server.
class SalesDeskApp : public DemoShopApp {
protected:
    void SetUp() override
    {
        signedInAs = SignedInAs::SalesDesk;
        DemoShopApp::SetUp();
    }

    // The keys of the menu the desk is shown: main tabs, side entries and the entries of the groups shown.
    QStringList shownMenuKeys() const
    {
        QStringList keys;
        if (const DashboardController *menu = dashboard()) {
            for (const ConnectedScreen &tab : menu->mainTabs)
                keys << tab.accessKey;
            for (const ConnectedScreen &entry : menu->sideMenu) {
                keys << entry.accessKey;
                for (const ConnectedScreen &child : entry.children)
                    keys << child.accessKey;
            }
        }
        return keys;
    }
};

} // namespace entry_test
