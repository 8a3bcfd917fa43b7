// The print page end to end against the local server: a sale invoice of the demo shop previewed, switched to the
// duplicate copy, e-mailed and sent over WhatsApp through the REST client.
#include "print_test_support.h"

#include "core/demo_seed.h"
#include "dynamicFiles/print/pdf_preview.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/api_service.h"
#include "testlib/test_server.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
namespace server = localserver::testing;

namespace {

// Converts UTF-8 text from the JSON replies and the sign-in token into a QString.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Records the REST client's error messages instead of showing them, so the test can check that
// none were raised.
class NoToasts : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};

} // namespace

// Signs in to the local demo server, takes a sale invoice, and drives the page through preview,
// the duplicate copy, e-mail and WhatsApp; each send adds one entry to the demo tenant's outbox.
TEST(PrintRoad, ASaleInvoiceIsPreviewedCopiedMailedAndSentOverWhatsApp)
{
    server::TestServer local(true);
    const std::string token = local.signIn(localserver::demo::countryCode, localserver::demo::masterContact,
                                           localserver::demo::demoUser, localserver::demo::demoPassword);
    // getOne with an empty useWhere asks for a SaleInvoice with no filter; the _id of the one
    // returned is what the print page will request.
    const server::HttpResult found =
        local.post("common/getOne", {{"useModel", "SaleInvoice"}, {"useWhere", nlohmann::json::object()}}, token);
    ASSERT_EQ(found.status, 200);
    const std::string invoiceId = found.json["data"]["_id"];
    // Reads the outbox size while holding the server's mutex, so the count is taken under the same
    // lock the server exposes for its store.
    const auto outboxSize = [&] {
        std::lock_guard lock(local.server().mutex());
        return local.server().store().outbox(localserver::demo::tenantName).size();
    };
    const std::size_t outboxBefore = outboxSize();

    ApiSettings settings = ApiSettings::builtIn();
    // Points the client at the local server's port, with the same path prefix the server's routes
    // use.
    settings.apiBase = QUrl(QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(local.port()));
    ApiEnvironment env(settings);
    // Every call carries the token that signIn returned.
    env.setTokenSource([&] { return qs(token); });
    auto failures = std::make_shared<NoToasts>();
    env.setFailureSink(failures);
    env.setTransferTimeout(20s);
    ServerPrintRequests requests(&env);

    std::vector<print_test::Toast> toasts;
    toolkit::Navigator navigator;
    toolkit::ControllerRegistry registry(navigator.routeStack());
    PrintDependencies deps;
    deps.requests = &requests;
    deps.toast = [&](toolkit::MessageKind kind, const QString &text) { toasts.push_back({kind, text}); };
    print_page::registerController(registry, navigator, deps);
    navigator.resize(1000, 900);
    navigator.show();
    // A /home page is pushed first, so the print page opens on top of an existing route.
    navigator.push(QStringLiteral("/home"), [] { return new QWidget; });
    print_page::open(navigator, registry,
                     {{QStringLiteral("selectedId"), qs(invoiceId)},
                      {QStringLiteral("selectedType"), QStringLiteral("sale_invoice")},
                      {QStringLiteral("useEmail"), QStringLiteral("buyer@example.com")},
                      {QStringLiteral("customerContact"), QStringLiteral("919822001000")}});
    QCoreApplication::processEvents();
    auto *view = qobject_cast<PrintView *>(navigator.currentPage());
    ASSERT_NE(view, nullptr);
    PrintController *controller = registry.existing<PrintController>();
    ASSERT_NE(controller, nullptr);

    // The preview renders asynchronously, so the test waits for at least one drawn page before it
    // reads the PDF bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->preview()->renderedPageCount() >= 1; }, 20000));
    const QByteArray original = controller->generatePdf();
    EXPECT_GE(print_test::pageCountOf(original), 1);

    controller->toggleOriginalInvoice();
    // A pdfRevision of 2 means the toggled request's reply has replaced the first PDF; loading
    // must also be over before the bytes are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pdfRevision() == 2 && !controller->isLoading(); }, 20000));
    EXPECT_NE(controller->generatePdf(), original);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->preview()->renderedPageCount() >= 1; }, 20000));

    controller->sendEmail(QStringLiteral("buyer@example.com"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.empty(); }, 20000));
    EXPECT_EQ(toasts.back().text, QStringLiteral("Email Sent"));

    // The WhatsApp toast text comes from the server's reply, so only its kind and that it is not
    // empty are checked.
    controller->sendSms();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toasts.size() == 2; }, 20000));
    EXPECT_EQ(toasts.back().kind, toolkit::MessageKind::Success);
    EXPECT_FALSE(toasts.back().text.isEmpty());

    // Exactly two outbox entries are added, one for the e-mail and one for WhatsApp.
    EXPECT_EQ(outboxSize(), outboxBefore + 2);
    EXPECT_TRUE(failures->shown.isEmpty()) << failures->shown.join(QStringLiteral("; ")).toStdString();
}
