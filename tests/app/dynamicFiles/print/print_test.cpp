/*
 * Tests the print page's controller and view, both on their own and opened through the navigator.
 * PrintPageFixture builds a PrintController from an argument map and a set of recording
 * dependencies (toasts, downloads, print sink, page closing, form-key renewal), starts it and
 * wraps it in a PrintView. Requests come either from ScriptedRequests, which a test answers or
 * fails by call index, or from ServerPrintRequests over a LoopbackServer that records each HTTP
 * request. Parameterised suites check request bodies and their key order, which actions are
 * offered, and that only the newest of two overlapping PDF requests decides what is shown. The
 * remaining tests cover the e-mail and WhatsApp dialogs, preview layout, printing, sharing,
 * routing and the preview widget.
 */
#include "print_test_support.h"

#include "dynamicFiles/print/pdf_preview.h"
#include "dynamicFiles/print/print_view.h"
#include "lockedFiles/api_service.h"
#include "testlib/loopback_server.h"
#include "testlib/qt_printers.h"
#include "toolkit/navigation/app_bar.h"
#include "toolkit/navigation/controller_registry.h"
#include "toolkit/widgets/form_field.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using print_test::makePdf;
using print_test::pageCountOf;
using print_test::pdfReply;
using print_test::RecordingPrintSink;
using print_test::ScriptedRequests;
using Reply = LoopbackServer::Reply;
using Kind = PrintController::ActionKind;
using toolkit::MessageKind;

namespace {

// The test literals are UTF-8, so they are read with fromUtf8.
QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

// A sale invoice with both an e-mail and a customer contact; these four values reappear as the
// leading keys of every request body.
QVariantMap saleArguments()
{
    return {{qs("selectedId"), qs("inv-1")},
            {qs("selectedType"), qs("sale_invoice")},
            {qs("useEmail"), qs("asha@shop.in")},
            {qs("customerContact"), qs("919876543210")}};
}

// useEmail is present but null, and the request then sends it as JSON null rather than leaving the
// key out.
QVariantMap otherSaleArguments()
{
    // An other sale has no contact, and this customer no e-mail.
    return {{qs("selectedId"), qs("os-7")}, {qs("selectedType"), qs("other_sale")}, {qs("useEmail"), QVariant()}};
}

// Processes events for up to ten seconds until the condition holds, and returns false on timeout
// so callers can ASSERT on the result.
bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// Collects the REST client's error messages so a test can count what it would have shown.
class FailureSink : public ApiFailureSink {
public:
    QStringList shown;
    void showError(const QString &message) override { shown << message; }
};

// A print page on its own (view + controller), with every seam recorded.
class PrintPageFixture : public ::testing::Test {
protected:
    std::vector<print_test::Toast> toasts;
    RecordingPrintSink printSink;
    toolkit::FakeDownloadSaver downloads;
    // Counts closePage calls made by the controller.
    int closed = 0;
    int formKeysRenewed = 0;

    // Points every seam at this fixture's recorders; showHeader becomes defaultShowPrintHeader,
    // the starting value of the showPrintHeader flag sent with each preview request.
    PrintDependencies dependencies(PrintRequests *requests, bool showHeader = true)
    {
        PrintDependencies deps;
        deps.requests = requests;
        deps.downloads = &downloads;
        deps.printSink = &printSink;
        deps.toast = [this](MessageKind kind, const QString &text) { toasts.push_back({kind, text}); };
        deps.closePage = [this] { ++closed; };
        deps.defaultShowPrintHeader = showHeader;
        deps.renewSharedFormKey = [this] { ++formKeysRenewed; };
        return deps;
    }

    // Starts the controller, builds its view and lets onReady() run.
    void open(QVariantMap arguments, PrintRequests *requests, bool showHeader = true)
    {
        controller = new PrintController(std::move(arguments), dependencies(requests, showHeader));
        // start() runs before the view is built; the processEvents at the end lets onReady() run,
        // and the tests expect exactly one PDF request right after open().
        controller->start();
        view = std::make_unique<PrintView>(controller);
        view->resize(1200, 900);
        view->show();
        QCoreApplication::processEvents();
    }

    // The view goes first, then the controller is disposed, then deferred deletes are flushed, so
    // the controller is gone before the next test starts.
    void TearDown() override
    {
        view.reset();
        if (controller)
            controller->dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds a view child by object name; the result is null when no such widget was built, which
    // several tests check.
    template <typename T>
    T *child(const char *name) const
    {
        return view->findChild<T *>(qs(name));
    }
    // The page body is a QStackedWidget, with the preview, the spinner and the error on separate
    // pages, so each check asks whether the current page contains that widget.
    QWidget *shownBodyPage() const { return view->findChild<QStackedWidget *>()->currentWidget(); }
    bool previewShown() const { return shownBodyPage()->isAncestorOf(view->preview()); }
    bool spinnerShown() const { return shownBodyPage()->isAncestorOf(child<QWidget>("loadingIndicator")); }
    bool errorShown() const { return shownBodyPage()->isAncestorOf(child<QWidget>("retryButton")); }

    // Held as a QPointer so a test can see that the controller was deleted after dispose().
    QPointer<PrintController> controller;
    std::unique_ptr<PrintView> view;
};

// Joins the top-level keys in order with commas, e.g. {"a":1,"b":2} gives "a,b"; ordered_json
// keeps the order in which the keys were sent.
std::string keysOf(const nlohmann::ordered_json &body)
{
    std::string keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys += (keys.empty() ? "" : ",") + it.key();
    return keys;
}

} // namespace

// --- requests on the wire ---------------------------------------------------------------------------------------

namespace {

// The user action taken after the page opens; each action adds one request on top of the opening
// getPdf, and the two-part steps add two.
enum class Step { Open, ToggleCopy, ToggleCopyTwice, ToggleHeader, HeaderThenTitle, HeaderThenEmail, Sms };

struct WireCase {
    const char *name;
    bool otherSale;
    bool profileHeader; // the business profile's showPrintHeader
    Step step;
    const char *path;     // of the last request
    const char *expected; // its body, keys in order
    int pdfRequests;      // share/getPdf requests in all
};

// Runs the page through the real REST client against a LoopbackServer; settled counts every
// finished call, taken from the callSettled signal.
class PrintWire : public PrintPageFixture, public ::testing::WithParamInterface<WireCase> {
protected:
    LoopbackServer server;
    std::shared_ptr<FailureSink> failures = std::make_shared<FailureSink>();
    std::unique_ptr<ApiEnvironment> env;
    std::unique_ptr<ServerPrintRequests> requests;
    int settled = 0;

    // The token source is fixed, so every request must carry "Bearer tok-print"; the 5 s transfer
    // timeout is shorter than the 10 s waits, so a hung request ends before a wait gives up.
    void SetUp() override
    {
        ApiSettings settings = ApiSettings::builtIn();
        settings.apiBase = QUrl(server.apiBase());
        env = std::make_unique<ApiEnvironment>(settings);
        env->setTokenSource([] { return qs("tok-print"); });
        env->setFailureSink(failures);
        env->setTransferTimeout(5s);
        QObject::connect(env.get(), &ApiEnvironment::callSettled, [this] { ++settled; });
        requests = std::make_unique<ServerPrintRequests>(env.get());
    }
    void TearDown() override
    {
        PrintPageFixture::TearDown();
        requests.reset();
        env.reset();
    }
    // Waits until count calls in all have settled, the opening request included.
    bool settle(int count)
    {
        return waitFor([&] { return settled >= count; });
    }
};

} // namespace

TEST_P(PrintWire, SendsTheArgumentsFirstThenTheFlagsOfTheRequest)
{
    const WireCase &c = GetParam();
    // Both routes are scripted up front, and the one getPdf reply serves every repeat, since the
    // copy-twice case expects three getPdf requests and no failures.
    server.script("share/getPdf", Reply::with(200, pdfReply(makePdf(1))));
    server.script("share/sendSms", Reply::with(200, R"({"message":"WhatsApp Sent","data":{}})"));
    open(c.otherSale ? otherSaleArguments() : saleArguments(), requests.get(), c.profileHeader);
    // The opening getPdf must settle before any step, so the step's own request is the last one
    // recorded.
    ASSERT_TRUE(settle(1));

    // calls is the total that must have settled after the step; two-part steps wait between their
    // parts so their requests never overlap.
    int calls = 1;
    switch (c.step) {
    case Step::Open:
        break;
    case Step::ToggleCopy:
        // Index 1 is the copy toggle: for a sale the actions are Email, Copy and WhatsApp in that
        // order.
        controller->previewActions().at(1).run();
        ++calls;
        break;
    case Step::ToggleCopyTwice:
        controller->previewActions().at(1).run();
        ASSERT_TRUE(settle(++calls));
        controller->previewActions().at(1).run();
        ++calls;
        break;
    case Step::ToggleHeader:
        QTest::mouseClick(child<QToolButton>("headerButton"), Qt::LeftButton);
        ++calls;
        break;
    case Step::HeaderThenTitle:
        QTest::mouseClick(child<QToolButton>("headerButton"), Qt::LeftButton);
        ASSERT_TRUE(settle(++calls));
        // Clicking the title asks for the PDF again with the flags as they stand, here with
        // showPrintHeader already false.
        QTest::mouseClick(child<QToolButton>("printTitle"), Qt::LeftButton);
        ++calls;
        break;
    case Step::HeaderThenEmail:
        QTest::mouseClick(child<QToolButton>("headerButton"), Qt::LeftButton);
        ASSERT_TRUE(settle(++calls));
        // An e-mail goes to share/getPdf too, with extra flags; this case shows its body has no
        // showPrintHeader even after the header was turned off.
        controller->sendEmail(qs("owner@shop.in"));
        ++calls;
        break;
    case Step::Sms:
        controller->sendSms();
        ++calls;
        break;
    }
    ASSERT_TRUE(settle(calls));

    const auto recorded = server.requests();
    ASSERT_FALSE(recorded.empty());
    const auto &last = recorded.back();
    EXPECT_EQ(last.path, std::string("/varnell/_api/") + c.path);
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.header("authorization"), "Bearer tok-print");
    // Both sides are parsed and dumped, so whitespace does not matter but key order and values
    // must match.
    EXPECT_EQ(nlohmann::ordered_json::parse(last.body).dump(), nlohmann::ordered_json::parse(c.expected).dump());
    // Counts every getPdf request, so a stray extra preview request fails the case.
    const auto pdfRequests = std::count_if(recorded.begin(), recorded.end(),
                                           [](const auto &r) { return r.path == "/varnell/_api/share/getPdf"; });
    EXPECT_EQ(pdfRequests, c.pdfRequests);
    EXPECT_TRUE(failures->shown.isEmpty());
}

// Bodies start with the arguments (selectedId, selectedType, useEmail, customerContact) and then
// the flags; the other sale has no customerContact key; toggling the copy twice sets
// originalInvoice back to true; the e-mail body swaps showPrintHeader for useThisEmail, sendEmail
// and skipMiddleWare; the WhatsApp body ends at originalInvoice. WhatsApp counts one getPdf
// because sendSms has its own path.
INSTANTIATE_TEST_SUITE_P(
    Bodies, PrintWire,
    ::testing::Values(WireCase{"SaleInvoicePreview", false, true, Step::Open, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":true,"showPrintHeader":true})",
                               1},
                      WireCase{"ProfileWithoutHeader", false, false, Step::Open, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":true,"showPrintHeader":false})",
                               1},
                      WireCase{"OtherSaleWithoutEmail", true, true, Step::Open, "share/getPdf",
                               R"({"selectedId":"os-7","selectedType":"other_sale","useEmail":null,
                     "originalInvoice":true,"showPrintHeader":true})",
                               1},
                      WireCase{"DuplicateCopy", false, true, Step::ToggleCopy, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":false,"showPrintHeader":true})",
                               2},
                      WireCase{"CopyTwiceIsTheOriginalAgain", true, true, Step::ToggleCopyTwice, "share/getPdf",
                               R"({"selectedId":"os-7","selectedType":"other_sale","useEmail":null,
                     "originalInvoice":true,"showPrintHeader":true})",
                               3},
                      WireCase{"HeaderHidden", false, true, Step::ToggleHeader, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":true,"showPrintHeader":false})",
                               2},
                      WireCase{"TitleAsksAgainWithTheCurrentFlags", false, true, Step::HeaderThenTitle, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":true,"showPrintHeader":false})",
                               3},
                      WireCase{"EmailCarriesNoHeaderFlag", false, true, Step::HeaderThenEmail, "share/getPdf",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","useThisEmail":"owner@shop.in","sendEmail":true,
                     "skipMiddleWare":true,"originalInvoice":true})",
                               3},
                      WireCase{"WhatsApp", false, true, Step::Sms, "share/sendSms",
                               R"({"selectedId":"inv-1","selectedType":"sale_invoice","useEmail":"asha@shop.in",
                     "customerContact":"919876543210","originalInvoice":true})",
                               1}),
    [](const auto &info) { return std::string(info.param.name); });

// The preview shows every page of the reply, generatePdf returns its exact bytes, and the WhatsApp
// toast repeats the server's message.
TEST_F(PrintWire, ShowsThePdfOfTheReplyAndTheServersMessageAfterWhatsApp)
{
    const QByteArray pdf = makePdf(3);
    server.script("share/getPdf", Reply::with(200, pdfReply(pdf)));
    server.script("share/sendSms", Reply::with(200, R"({"message":"WhatsApp Sent","data":{}})"));
    open(saleArguments(), requests.get());
    ASSERT_TRUE(waitFor([&] { return view->preview()->renderedPageCount() == 3; }));
    EXPECT_EQ(controller->generatePdf(), pdf);
    EXPECT_TRUE(previewShown());

    controller->sendSms();
    ASSERT_TRUE(settle(2));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].kind, MessageKind::Success);
    EXPECT_EQ(toasts[0].text, qs("WhatsApp Sent"));
}

// A 500 reply puts the server's message on the error page, and the REST client's sink shows it
// once; retry switches to the spinner at once, then to the new preview, with loadError cleared.
TEST_F(PrintWire, AFailedPdfRequestShowsTheServersMessageWithARetryThatBringsThePreviewBack)
{
    server.script("share/getPdf", Reply::with(500, R"({"message":"Invoice Not Found","data":null})"));
    open(saleArguments(), requests.get());
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(waitFor([&] { return !controller->isLoading(); }));

    EXPECT_TRUE(errorShown());
    EXPECT_EQ(child<QLabel>("loadErrorText")->text(), qs("Invoice Not Found"));
    EXPECT_EQ(failures->shown, QStringList{qs("Invoice Not Found")}); // the REST client's toast, once

    server.script("share/getPdf", Reply::with(200, pdfReply(makePdf(2))));
    QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
    // The spinner is shown at the click itself, before the retry's reply arrives.
    EXPECT_TRUE(spinnerShown());
    ASSERT_TRUE(settle(2));
    ASSERT_TRUE(waitFor([&] { return view->preview()->renderedPageCount() == 2; }));
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(controller->loadError().isEmpty());
}

TEST_F(PrintWire, AReplyWithoutAReadablePdfIsAFailureNotAnEmptyPreview)
{
    // 300 is not a byte: cutting it down would hand a corrupt document to the preview.
    server.script(
        "share/getPdf",
        Reply::with(200, R"({"message":"PDF","data":{"pdfServerBuffer":{"type":"Buffer","data":[37,300]}}})"));
    // The reply status is 200, yet a value outside 0–255 in the buffer array makes the whole reply
    // a failure, shown with the unreadablePdf text.
    open(saleArguments(), requests.get());
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(waitFor([&] { return !controller->isLoading(); }));
    EXPECT_TRUE(errorShown());
    EXPECT_EQ(controller->loadError(), QString::fromUtf16(api_utils::unreadablePdf));
}

// --- actions offered ----------------------------------------------------------------------------------------------

namespace {

struct ActionsCase {
    const char *name;
    const char *type;
    QVariant contact; // invalid: no "customerContact" at all
    std::vector<Kind> expected;
};

class PrintActions : public PrintPageFixture, public ::testing::WithParamInterface<ActionsCase> {};

} // namespace

// Opens with only selectedId and selectedType, adds customerContact when the case has a valid one,
// then checks the actions offered, which buttons exist, their icons, the copy toggle's change, the
// header button and the file name.
TEST_P(PrintActions, WhatsAppIsOfferedOnlyWithACustomerContact)
{
    const ActionsCase &c = GetParam();
    QVariantMap arguments{{qs("selectedId"), qs("d-1")}, {qs("selectedType"), qs(c.type)}};
    // An invalid QVariant leaves the key out; a null, a "null" or an empty contact is inserted and
    // must still hide WhatsApp.
    if (c.contact.isValid())
        arguments.insert(qs("customerContact"), c.contact);
    ScriptedRequests requests;
    open(arguments, &requests);

    std::vector<Kind> kinds;
    for (const auto &action : controller->previewActions())
        kinds.push_back(action.kind);
    EXPECT_EQ(kinds, c.expected);
    const bool whatsApp = std::find(c.expected.begin(), c.expected.end(), Kind::WhatsApp) != c.expected.end();
    // The WhatsApp button is built only when its action is offered.
    EXPECT_EQ(child<QToolButton>("whatsAppAction") != nullptr, whatsApp);
    // Each action shows its symbol; the copy action's changes between the original and the duplicate.
    for (const char *name : {"printButton", "shareButton", "emailAction", "copyAction", "whatsAppAction"}) {
        if (auto *button = child<QToolButton>(name)) {
            EXPECT_FALSE(button->icon().isNull()) << name;
        }
    }
    // Only documents offering Copy have this button, so the quotation case skips the block.
    if (auto *copy = child<QToolButton>("copyAction")) {
        const QImage original = copy->icon().pixmap(22, 22).toImage();
        // After the toggle the icon's 22×22 image must differ and the label must read "Duplicate".
        controller->toggleOriginalInvoice();
        EXPECT_NE(copy->icon().pixmap(22, 22).toImage(), original);
        EXPECT_EQ(copy->text(), qs("Duplicate"));
    }
    // Among these types, the header toggle is hidden for quotations only.
    EXPECT_EQ(child<QToolButton>("headerButton")->isVisible(), qs(c.type) != qs("quotation"));
    // The file name is the selected type plus ".pdf", e.g. sale_invoice.pdf.
    EXPECT_EQ(controller->pdfFileName(), qs(c.type) + qs(".pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, PrintActions,
    ::testing::Values(
        ActionsCase{"SaleWithContact", "sale_invoice", qs("919876543210"), {Kind::Email, Kind::Copy, Kind::WhatsApp}},
        ActionsCase{"OtherSaleHasNoContact", "other_sale", QVariant(), {Kind::Email, Kind::Copy}},
        ActionsCase{"NullContact", "sale_invoice", QVariant::fromValue(nullptr), {Kind::Email, Kind::Copy}},
        ActionsCase{"ContactOfTheTextNull", "sale_invoice", qs("null"), {Kind::Email, Kind::Copy}},
        ActionsCase{"EmptyContact", "sale_invoice", qs(""), {Kind::Email, Kind::Copy}},
        ActionsCase{"OtherDocumentHasNoCopy", "quotation", QVariant(), {Kind::Email}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- request generations ------------------------------------------------------------------------------------------

namespace {

// Two preview requests in flight (the opening one, then the duplicate copy); each answered or failed in an order.
struct OrderCase {
    const char *name;
    // Steps: "A1" answers call 1 with a 1-page PDF, "A2" call 2 with a 2-page PDF, "F1"/"F2" fail them.
    std::vector<std::string> steps;
    int expectedPages; // of the preview shown at the end; 0: the failure message
};

class PrintOrder : public PrintPageFixture, public ::testing::WithParamInterface<OrderCase> {};

} // namespace

// Opening sends call 1 with originalInvoice true and the copy toggle sends call 2 with it false;
// the replies are fed in the case's order, and only call 2's outcome may decide the page.
TEST_P(PrintOrder, OnlyTheNewestRequestDecidesWhatIsShown)
{
    const OrderCase &c = GetParam();
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    ASSERT_EQ(requests.pdfCalls.size(), 1);
    controller->toggleOriginalInvoice();
    ASSERT_EQ(requests.pdfCalls.size(), 2);
    EXPECT_FALSE(requests.pdfCalls[1].body["originalInvoice"].get<bool>());

    const QByteArray older = makePdf(1);
    const QByteArray newer = makePdf(2);
    for (const std::string &step : c.steps) {
        // step[1] picks the call ('1' is index 0, '2' is index 1); step[0] 'A' answers it and
        // anything else fails it.
        const int call = step[1] == '1' ? 0 : 1;
        if (step[0] == 'A')
            requests.answerPdf(call, call == 0 ? older : newer);
        else
            requests.failPdf(call, qs("Server Not Available!"));
        // Until the newer one is answered, the page keeps waiting for it.
        const bool newerDone = std::any_of(c.steps.begin(), c.steps.begin() + (&step - c.steps.data()) + 1,
                                           [](const std::string &s) { return s[1] == '2'; });
        EXPECT_EQ(controller->isLoading(), !newerDone) << step;
        EXPECT_EQ(spinnerShown(), !newerDone) << step;
    }

    // With 0 expected pages the newer call failed, so its message shows even though the older PDF
    // had arrived first.
    if (c.expectedPages == 0) {
        EXPECT_TRUE(errorShown());
        EXPECT_EQ(child<QLabel>("loadErrorText")->text(), qs("Server Not Available!"));
        return;
    }
    EXPECT_EQ(controller->generatePdf(), newer);
    // A revision of 1 shows that only the newer answer was taken; an older reply never counts,
    // whether it arrives first or last.
    EXPECT_EQ(controller->pdfRevision(), 1u);
    ASSERT_TRUE(waitFor([&] { return view->preview()->renderedPageCount() == c.expectedPages; }));
    EXPECT_EQ(view->preview()->pageCount(), c.expectedPages);
    EXPECT_TRUE(previewShown());
}

// In OlderFailsFirst the older call's failure must not bring up the error page while the newer one
// is still pending.
INSTANTIATE_TEST_SUITE_P(Replies, PrintOrder,
                         ::testing::Values(OrderCase{"InOrder", {"A1", "A2"}, 2},
                                           OrderCase{"OlderArrivesLast", {"A2", "A1"}, 2},
                                           OrderCase{"OlderFailsLast", {"A2", "F1"}, 2},
                                           OrderCase{"OlderFailsFirst", {"F1", "A2"}, 2},
                                           OrderCase{"NewerFailsAfterOlderArrived", {"A1", "F2"}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Given a short error shown first, when a retry fails with a longer one, then the longer text is laid out across the
// page again, not squeezed into the width the short one took.
TEST_F(PrintPageFixture, ALaterLongerErrorIsWrappedToThePageNotToTheFirstText)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    requests.failPdf(0, qs("Not Found"));
    ASSERT_TRUE(waitFor([&] { return errorShown(); }));
    QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
    ASSERT_EQ(requests.pdfCalls.size(), 2);
    // The second message is much longer than the first, so any width left over from "Not Found"
    // would show at once.
    const QString longer = qs("Server Not Available! The shop's server did not answer; check its connection and retry");
    requests.failPdf(1, longer);
    ASSERT_TRUE(waitFor([&] { return errorShown(); }));
    QCoreApplication::processEvents();
    auto *label = child<QLabel>("loadErrorText");
    EXPECT_EQ(label->text(), longer);
    // The label must span more than half the view and be at least as tall as its wrapped text
    // needs at that width.
    EXPECT_GT(label->width(), view->width() / 2) << label->width();
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line of it shows";
}

// Bytes that are not a PDF, though handed over as an answer, show the unreadablePdf message; retry
// sends a second getPdf, and a real PDF then brings the preview back.
TEST_F(PrintPageFixture, BytesThatAreNotAPdfShowTheMessageAndRetry)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    requests.answerPdf(0, QByteArray("<html>Bad Gateway</html>"));
    ASSERT_TRUE(waitFor([&] { return errorShown(); }));
    EXPECT_EQ(child<QLabel>("loadErrorText")->text(), QString::fromUtf16(api_utils::unreadablePdf));

    QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
    ASSERT_EQ(requests.pdfCalls.size(), 2);
    requests.answerPdf(1, makePdf(1));
    ASSERT_TRUE(waitFor([&] { return view->preview()->renderedPageCount() == 1; }));
    EXPECT_TRUE(previewShown());
}

// After dispose and the flushed deferred delete, the QPointer is null; answering the pending call
// must then run nothing on the page, so no toast appears.
TEST_F(PrintPageFixture, RepliesToAClosedPageAreDropped)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    view.reset();
    controller->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(controller.isNull());
    requests.answerPdf(0, makePdf(1)); // receiver gone: nothing runs
    EXPECT_TRUE(toasts.empty());
}

// --- e-mail and WhatsApp dialogs ----------------------------------------------------------------------------------

namespace {

struct EmailCase {
    const char *name;
    bool customerHasEmail;
    const char *typed; // replaces the field's text; nullptr leaves it
    bool sent;
};

class PrintEmail : public PrintPageFixture, public ::testing::WithParamInterface<EmailCase> {};

} // namespace

// The e-mail action renews the shared form key once and opens a dialog whose field starts with the
// customer's address; only a valid address is sent, and an invalid one keeps the dialog open with
// an error.
TEST_P(PrintEmail, TheDialogSendsOnlyAValidAddress)
{
    const EmailCase &c = GetParam();
    ScriptedRequests requests;
    QVariantMap arguments = saleArguments();
    if (!c.customerHasEmail)
        arguments.insert(qs("useEmail"), QVariant());
    open(arguments, &requests);
    requests.answerPdf(0, makePdf(1));

    QTest::mouseClick(child<QToolButton>("emailAction"), Qt::LeftButton);
    auto *dialog = child<QDialog>("emailDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(formKeysRenewed, 1);
    auto *field = dialog->findChild<toolkit::FormField *>(qs("useEmail"));
    EXPECT_EQ(field->text(), c.customerHasEmail ? qs("asha@shop.in") : QString());
    if (c.typed) {
        // Select-all followed by Backspace clears the field before the case's text is typed.
        field->lineEdit()->selectAll();
        QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(field->lineEdit(), qs(c.typed));
    }
    QTest::mouseClick(dialog->findChild<QPushButton *>(qs("sendEmail")), Qt::LeftButton);

    // A refused address sends nothing, and cancelling afterwards sends nothing either.
    ASSERT_EQ(requests.emailCalls.size(), c.sent ? 1 : 0);
    if (!c.sent) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(field->errorText().isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton *>(qs("cancelEmail")), Qt::LeftButton);
        EXPECT_TRUE(requests.emailCalls.isEmpty());
        return;
    }
    // The address sent is the typed one, or the customer's own when nothing was typed.
    EXPECT_EQ(requests.emailCalls[0].body["useThisEmail"], c.typed ? c.typed : "asha@shop.in");
    // An e-mail shows the spinner until onSent; the preview then returns with an "Email Sent"
    // toast.
    EXPECT_TRUE(spinnerShown());
    requests.emailCalls[0].onSent();
    EXPECT_TRUE(previewShown());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, qs("Email Sent"));
}

// "owner@shop" has no dot after the @ and is refused, as is an empty field.
INSTANTIATE_TEST_SUITE_P(Addresses, PrintEmail,
                         ::testing::Values(EmailCase{"CustomersAddress", true, nullptr, true},
                                           EmailCase{"TypedAddress", false, "owner@shop.in", true},
                                           EmailCase{"EmptyIsRefused", false, nullptr, false},
                                           EmailCase{"MalformedIsRefused", true, "owner@shop", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A failed e-mail ends loading and brings the preview back, and the page itself raises no toast.
TEST_F(PrintPageFixture, AFailedEmailBringsThePreviewBackWithoutEmailSent)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    requests.answerPdf(0, makePdf(1));
    controller->sendEmail(qs("owner@shop.in"));
    EXPECT_TRUE(controller->isLoading());
    requests.emailCalls[0].onFailure();
    EXPECT_FALSE(controller->isLoading());
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(toasts.empty());
}

// WhatsApp asks first, showing the contact with a leading "+"; Cancel is both the default and the
// escape button, so Enter or Escape sends nothing.
TEST_F(PrintPageFixture, WhatsAppAsksFirstAndCancellingSendsNothing)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    requests.answerPdf(0, makePdf(1));

    QTest::mouseClick(child<QToolButton>("whatsAppAction"), Qt::LeftButton);
    auto *box = child<QMessageBox>("smsConfirmation");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(), qs("Send WhatsApp to +919876543210"));
    // Enter and Escape both answer "Cancel".
    EXPECT_EQ(box->defaultButton(), box->findChild<QPushButton *>(qs("cancelSms")));
    EXPECT_EQ(box->escapeButton(), box->findChild<QPushButton *>(qs("cancelSms")));
    QTest::mouseClick(box->findChild<QPushButton *>(qs("cancelSms")), Qt::LeftButton);
    // The cancelled box is deleted later, so deferred deletes are flushed before the next lookup
    // by name finds the new box.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(requests.smsCalls.isEmpty());

    QTest::mouseClick(child<QToolButton>("whatsAppAction"), Qt::LeftButton);
    box = child<QMessageBox>("smsConfirmation");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->findChild<QPushButton *>(qs("sendSms")), Qt::LeftButton);
    ASSERT_EQ(requests.smsCalls.size(), 1);
    // Sent without waiting: the preview stays as it was.
    EXPECT_FALSE(controller->isLoading());
    // The success toast repeats whatever text onMessage passes.
    requests.smsCalls[0].onMessage(qs("Message Queued"));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, qs("Message Queued"));
}

// --- preview, print and share -------------------------------------------------------------------------------------

TEST_F(PrintPageFixture, PagesAreAtMost700PixelsWideAndFollowANarrowerPage)
{
    // With the view 1200 wide, each of the five pages is exactly maxPageWidth; after narrowing to
    // 500, pages shrink to fit the viewport but stay wider than 300.
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    int firstPaints = 0;
    QObject::connect(view->preview(), &PdfPreview::firstPagePainted, [&] { ++firstPaints; });
    requests.answerPdf(0, makePdf(5));
    ASSERT_TRUE(waitFor([&] { return view->preview()->renderedPageCount() == 5; }));
    // firstPagePainted fires once for the whole document, not once per page.
    ASSERT_TRUE(waitFor([&] { return firstPaints == 1; }));

    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(view->preview()->pageRect(page).width(), PdfPreview::maxPageWidth) << page;
    view->resize(500, 700);
    QCoreApplication::processEvents();
    const int width = view->preview()->pageRect(0).width();
    EXPECT_LE(width, view->preview()->viewport()->width());
    EXPECT_GT(width, 300);
}

TEST_F(PrintPageFixture, PrintRendersEveryPageIntoTheSink)
{
    ScriptedRequests requests;
    open(saleArguments(), &requests);
    // The document is answered before Print is clicked, so the print works on a loaded five-page
    // PDF.
    requests.answerPdf(0, makePdf(5));
    QSignalSpy finished(controller.data(), &PrintController::printFinished);

    QTest::mouseClick(child<QToolButton>("printButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    // printFinished carries success and the page count: true and 5 here.
    EXPECT_EQ(finished[0][0].toBool(), true);
    EXPECT_EQ(finished[0][1].toInt(), 5);
    // The print job is named after the PDF file name.
    EXPECT_EQ(printSink.lastJobName, qs("sale_invoice.pdf"));
    EXPECT_EQ(pageCountOf(printSink.printed()), 5);
    EXPECT_TRUE(toasts.empty());

    printSink.cancel = true;
    QTest::mouseClick(child<QToolButton>("printButton"), Qt::LeftButton);
    // A cancelled print finishes at once: the count is checked without waiting.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished[1][0].toBool(), false);
    // asked counts both prompts, whether or not they were cancelled.
    EXPECT_EQ(printSink.asked, 2);
}

TEST_F(PrintPageFixture, ShareSavesThePdfInDownloadsAndSaysWhere)
{
    // A DownloadsFolderSaver aimed at a temporary "Downloads" folder replaces the fake saver, so a
    // real file is written.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString downloadsDir = home.filePath(qs("Downloads"));
    ASSERT_TRUE(QDir().mkpath(downloadsDir));
    toolkit::DownloadsFolderSaver saver(downloadsDir);
    ScriptedRequests requests;
    PrintDependencies deps = dependencies(&requests);
    deps.downloads = &saver;
    // Built by hand instead of through open(), so the real saver goes into the dependencies.
    controller = new PrintController(otherSaleArguments(), deps);
    controller->start();
    view = std::make_unique<PrintView>(controller);
    view->show();
    QCoreApplication::processEvents();
    const QByteArray pdf = makePdf(2);
    requests.answerPdf(0, pdf);
    QSignalSpy finished(controller.data(), &PrintController::shareFinished);

    QTest::mouseClick(child<QToolButton>("shareButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
    // shareFinished's second argument is the saved path, which must be other_sale.pdf in that
    // folder, hold the PDF's exact bytes and appear in the toast after "Saved to ".
    const QString path = finished[0][1].toString();
    EXPECT_EQ(QFileInfo(path).absoluteDir(), QDir(downloadsDir));
    EXPECT_EQ(QFileInfo(path).fileName(), qs("other_sale.pdf"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pdf);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].kind, MessageKind::Success);
    EXPECT_EQ(toasts[0].text, qs("Saved to ") + path);
}

// --- route ----------------------------------------------------------------------------------------------------------

TEST(PrintRoute, APageOpenedWithoutArgumentsClosesItselfAndAsksForNothing)
{
    toolkit::Navigator navigator;
    toolkit::ControllerRegistry registry(navigator.routeStack());
    ScriptedRequests requests;
    PrintDependencies deps;
    deps.requests = &requests;
    print_page::registerController(registry, navigator, deps);
    navigator.push(qs("/home"), [] { return new QWidget; });

    // Opening with an empty map closes the page at once: only /home is left, no controller lives
    // and no PDF is asked for.
    print_page::open(navigator, registry, {});
    QCoreApplication::processEvents();
    // The closed page's objects go by deferred delete, so those are flushed before living
    // controllers are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(navigator.routeNames(), QStringList{qs("/home")});
    EXPECT_EQ(registry.livingCount(), 0);
    EXPECT_TRUE(requests.pdfCalls.isEmpty());

    // Opened with arguments, the page stays and asks for the document once it is on screen.
    print_page::open(navigator, registry, saleArguments());
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.routeNames(), (QStringList{qs("/home"), qs("/print")}));
    EXPECT_EQ(requests.pdfCalls.size(), 1);
    // The request body keeps a fixed key order: the four arguments, then originalInvoice and
    // showPrintHeader.
    EXPECT_EQ(keysOf(requests.pdfCalls[0].body),
              "selectedId,selectedType,useEmail,customerContact,originalInvoice,showPrintHeader");

    // Each opening gets a fresh controller.
    navigator.back();
    QCoreApplication::processEvents();
    print_page::open(navigator, registry, otherSaleArguments());
    QCoreApplication::processEvents();
    ASSERT_EQ(requests.pdfCalls.size(), 2);
    EXPECT_EQ(requests.pdfCalls[1].body["selectedType"], "other_sale");
}

TEST(PrintRoute, ThePageOpenedAfterASaleHasAWayBackByArrowAndByKey)
{
    toolkit::Navigator navigator;
    toolkit::ControllerRegistry registry(navigator.routeStack());
    ScriptedRequests requests;
    PrintDependencies deps;
    deps.requests = &requests;
    print_page::registerController(registry, navigator, deps);
    navigator.resize(900, 700);
    navigator.show();
    navigator.activateWindow();
    // Key clicks reach the page only when its window is active, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    navigator.push(qs("/all-sale"), [] { return new QWidget; });
    navigator.push(qs("/shopping"), [] { return new QWidget; });

    // Four ways back (the arrow, Escape, Alt+Left, and the mouse back button on the title), each
    // of which must pop /print and delete its controller.
    const struct {
        const char *way;
        std::function<void(QWidget *)> goBack;
    } cases[] = {
        {"back arrow", [](QWidget *page) { page->findChild<QToolButton *>(qs("backButton"))->click(); }},
        {"Escape", [](QWidget *page) { QTest::keyClick(page, Qt::Key_Escape); }},
        {"Alt+Left", [](QWidget *page) { QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button",
         [](QWidget *page) { QTest::mouseClick(page->findChild<QToolButton *>(qs("printTitle")), Qt::BackButton); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        // Each way opens a fresh page, so one case's leftovers cannot affect the next.
        print_page::open(navigator, registry, saleArguments());
        QCoreApplication::processEvents();
        auto *page = qobject_cast<PrintView *>(navigator.currentPage());
        ASSERT_NE(page, nullptr);
        auto *bar = page->findChild<toolkit::AppBar *>(qs("printTopBar"));
        ASSERT_NE(bar, nullptr);
        // The back arrow is the top bar's leading widget, with the tooltip "Back".
        auto *arrow = qobject_cast<QToolButton *>(bar->leading());
        ASSERT_NE(arrow, nullptr) << "the arrow sits in the page's top bar";
        EXPECT_EQ(arrow->toolTip(), qs("Back"));
        c.goBack(page);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the routes that were open before the print page remain.
        EXPECT_EQ(navigator.routeNames(), (QStringList{qs("/all-sale"), qs("/shopping")}));
        EXPECT_EQ(registry.livingCount(), 0) << "the page's controller goes with it";
    }
}

// --- preview widget -----------------------------------------------------------------------------------------------

TEST(PdfPreviewWidget, ANewDocumentReplacesOneStillRenderingAndItsPagesNeverShow)
{
    // Setting a second document while the first is still rendering discards the first: only two
    // pages render, no failure is flagged, and the five-page document never shows.
    PdfPreview preview;
    preview.resize(900, 900);
    preview.show();
    int layouts = 0;
    QObject::connect(&preview, &PdfPreview::layoutReady, [&](int pages) { layouts += pages; });

    preview.setDocument(makePdf(5));
    preview.setDocument(makePdf(2));
    ASSERT_TRUE(waitFor([&] { return preview.renderedPageCount() == 2; }));
    QTest::qWait(100); // time for any page of the first document to arrive, were it still delivered
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(preview.renderedPageCount(), 2);
    // layouts sums the page counts of every layoutReady signal, so a total of 2 means the
    // five-page document was never laid out.
    EXPECT_EQ(layouts, 2);
    EXPECT_FALSE(preview.hasFailed());
}
