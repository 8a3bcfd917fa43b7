// Given a cart and its billing panel, when the bill is saved, then a refused panel sends nothing and the button
// fails for two seconds, one save runs at a time, and a saved sale bill empties the cart, closes the page and opens
// its print page; against the local server the units leave the stock.
#include "loopback_sale.h"

#include "dynamicFiles/project_constants.h"
#include "lockedFiles/common_utils_forms.h"
#include "testlib/test_server.h"
#include "toolkit/widgets/searchable_drop_down.h"

#include "core/demo_seed.h"

using namespace Qt::StringLiterals;

namespace new_sale_test {
namespace {

class SaveTest : public LoopbackSaleTest {
protected:
    void SetUp() override
    {
        LoopbackSaleTest::SetUp();
        // Asserting here ends the test at setup if no cart page opened, so no test body runs
        // against a null page.
        ASSERT_NE(openCart(), nullptr);
        lookUp(u"SKU-S0001"_s);
        // The unit that addToCart adds is the one found by the lookup just before it, so this
        // order is required.
        controller->newSale().addToCart();
        // Every test starts from this single cart line. Later checks compare against it: one line
        // when nothing was sold, empty after a save, two after a second unit is added.
        ASSERT_EQ(controller->newSale().cartItems.size(), 1);
        // Choosing "Sale Bill" builds the billing panel. panel() being non-null is the
        // precondition for every fillPanel call in the tests.
        chooseBill(u"Sale Bill"_s);
        ASSERT_NE(panel(), nullptr);
    }

    // Runs the virtual clock on and lets what it started run.
    void advance(qint64 ms)
    {
        fakes.clock.advance(ms);
        // Settling after the clock moves lets timers that fire at the new time finish their queued
        // work. Checking at failedButtonMs - 1 and then after one more millisecond therefore lands
        // on each side of the exact expiry.
        settle();
    }
};

TEST_F(SaveTest, RefusedPanelSendsNothingAndTheButtonFailsForTwoSeconds)
{
    // Each case leaves exactly one panel field wrong and pairs it with the error toast it must
    // raise. A nine-digit contact, an empty name, the literal text "null" as a name, an empty
    // city, and GST billing switched on without a GST number are each refused.
    const struct {
        PanelInput input;
        QString toast;
    } cases[] = {
        {{u"123456789"_s, u"Asha"_s, u"Pune"_s, u"MG Road"_s, {}, false, {}}, u"Invalid Contact Number : 123456789"_s},
        {{u"9876543210"_s, {}, u"Pune"_s, u"MG Road"_s, {}, false, {}}, u"Name is Missing"_s},
        {{u"9876543210"_s, u"null"_s, u"Pune"_s, u"MG Road"_s, {}, false, {}}, u"Name is Missing"_s},
        {{u"9876543210"_s, u"Asha"_s, {}, u"MG Road"_s, {}, false, {}}, u"City is Missing"_s},
        {{u"9876543210"_s, u"Asha"_s, u"Pune"_s, u"MG Road"_s, {}, true, {}}, u"GST is Made Compulsory"_s},
    };
    // The same panel is refilled for each case, and the button has returned to Idle by the end of
    // each pass, so every case starts from the same state.
    for (const auto &c : cases) {
        fillPanel(c.input);
        // Clearing the toasts first means the check below sees only this save's toasts.
        ui.shown.clear();
        controller->saveFormData1();
        // Exactly one toast is expected: one refusal, reported once, with nothing else alongside
        // it.
        EXPECT_EQ(toasts(), QStringList{u"toast error: "_s + c.toast});
        EXPECT_EQ(global->buttonState.value(), ButtonState::Fail) << c.toast.toStdString();
        // At one millisecond short of failedButtonMs the button is still Fail. The final
        // millisecond turns it Idle, so the reset falls exactly at failedButtonMs.
        advance(common_utils::failedButtonMs - 1);
        EXPECT_EQ(global->buttonState.value(), ButtonState::Fail);
        advance(1);
        EXPECT_EQ(global->buttonState.value(), ButtonState::Idle);
    }
    // None of the five refusals reached the save endpoint.
    EXPECT_TRUE(requestsTo("custom/saveSale").empty());
    EXPECT_EQ(controller->newSale().cartItems.size(), 1) << "the cart stays as it was";
    // The drawer stays open, so the clerk can correct the panel where it is.
    EXPECT_TRUE(cartPage()->endDrawerOpen.value());

    // Ten characters or more pass the contact check; a GST number passes the GST check.
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv1"}})"));
    PanelInput passing;
    // "98765432100" has eleven characters, two more than the refused nine-digit contact.
    passing.contact = u"98765432100"_s;
    passing.gstBilling = true;
    passing.gst = u"27ABCDE1234F1Z5"_s;
    fillPanel(passing);
    controller->saveFormData1();
    // The save finishes asynchronously; an emptied cart is the sign that the bill was saved.
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    // Exactly one request: the five refused attempts above added none.
    EXPECT_EQ(requestsTo("custom/saveSale").size(), 1u);
}

TEST_F(SaveTest, SavedSaleBillEmptiesTheCartClosesThePageAndOpensItsPrintPage)
{
    server.respond("custom/saveSale", [](const Request &) {
        // heldBack keeps the reply back until server.release(), so the save stays in flight while
        // the repeated presses below are tried.
        return Reply::with(200, R"({"message":"Invoice VS-12 Saved","data":{"_id":"inv12"}})").heldBack();
    });
    // A fixed clock makes the invDate in the request body predictable.
    fakes.clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    controller->newSale().sideBarDisplay(sale_calculation::BillKind::SaleBill);
    settle();
    PanelInput input;
    input.email = u"asha@example.com"_s;
    // Only the e-mail is set here; the other fields come from fillPanel, and the body checks below
    // show what it sent.
    fillPanel(input);

    // While the save runs, neither the button nor a second call starts another.
    controller->saveFormData1();
    // Loading is set as soon as saveFormData1 returns, before any reply exists.
    EXPECT_EQ(global->buttonState.value(), ButtonState::Loading);
    // A held count of one proves the first request reached the server before the repeated presses.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    controller->saveFormData1();
    cartPage()->saveFromSideBar();
    // Redrawing the panel leaves the running save's state alone.
    cartPage()->sideBarFields.set(cartPage()->sideBarFields.value());
    settle();
    EXPECT_EQ(global->buttonState.value(), ButtonState::Loading);
    // One more press after the redraw checks that the redraw did not leave the button ready to
    // start another save.
    cartPage()->saveFromSideBar();
    // Time for a second request to reach the server, were one sent.
    QTest::qWait(300);
    // Three more attempts were made while the save was running, yet only one request was sent.
    EXPECT_EQ(requestsTo("custom/saveSale").size(), 1u);
    server.release();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    settle();

    const auto body = nlohmann::ordered_json::parse(requestsTo("custom/saveSale").front().body);
    // A sale bill sends billType "soldOut", and each cart line carries the same currentStatus.
    EXPECT_EQ(body["billType"], "soldOut");
    EXPECT_EQ(body["finalCart"][0]["productId"], "id-SKU-S0001");
    EXPECT_EQ(body["finalCart"][0]["currentStatus"], "soldOut");
    // customerContact is the calling code's digits followed by the member's contact: "91" +
    // "9876543210" gives "919876543210". memberContact keeps the bare number.
    EXPECT_EQ(body["customerContact"], "919876543210");
    EXPECT_EQ(body["memberContact"], "9876543210");
    EXPECT_EQ(body["invDate"], "2024-03-05");
    EXPECT_EQ(body["memberState"], "Maharashtra");
    EXPECT_EQ(body["gstType"], "SGST");
    EXPECT_EQ(body["memberEmail"], "asha@example.com");
    // The key is absent altogether, not sent empty.
    EXPECT_FALSE(body.contains("financeCompany"));

    EXPECT_EQ(global->buttonState.value(), ButtonState::Success);
    // The server's message is shown verbatim as the success toast.
    EXPECT_TRUE(toasts().contains(u"toast success: Invoice VS-12 Saved"_s));
    EXPECT_FALSE(cartPage()->endDrawerOpen.value());
    // After closeDelayMs only the dashboard route has been pushed.
    advance(ShoppingController::closeDelayMs);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s});
    // The clock has now moved printDelayMs - 1 in total since the save settled, so the print page
    // must not have opened yet.
    advance(AllSaleController::printDelayMs - ShoppingController::closeDelayMs - 1);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s});
    advance(1);
    // The print route is pushed over the dashboard exactly at printDelayMs.
    ASSERT_EQ(routes(), (QStringList{u"/dashboard"_s, u"/print"_s}));
    // selectedId is the reply's data._id; useEmail is the e-mail from the panel; customerContact
    // is the prefixed number sent in the body.
    const QVariantMap expected{{u"selectedId"_s, u"inv12"_s},
                               {u"selectedType"_s, u"sale_invoice"_s},
                               {u"useEmail"_s, u"asha@example.com"_s},
                               {u"customerContact"_s, u"919876543210"_s}};
    EXPECT_EQ(navigator->currentArguments(), expected);
}

TEST_F(SaveTest, SavedBillWithoutAnInvoiceIdSaysSoAndOpensNoPrintPage)
{
    // The reply has an empty data object, so it carries no invoice id for the print page.
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{}})"));
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    settle();
    EXPECT_TRUE(toasts().contains(u"toast success: Sale Saved"_s));
    // The cart still empties because the save succeeded; only the print step is given up, and a
    // warning says so.
    EXPECT_TRUE(toasts().contains(u"toast warning: Invoice saved; its print preview could not be opened."_s));
    advance(2000);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s}) << "the cart page closed, no print page opened";
}

TEST_F(SaveTest, PrintPageIsNotOpenedOnceTheScreenHasGone)
{
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv3"}})"));
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    settle();
    // The controller is destroyed after the save but before the print delay runs out. The timer
    // firing later must not open the print page for a screen that is gone.
    controller.reset();
    advance(2000);
    EXPECT_EQ(routes(), QStringList{u"/dashboard"_s});
}

TEST_F(SaveTest, FailedSaveKeepsCartAndPanelAndMayBeRetriedOnceTheButtonIsIdle)
{
    // A 409 carries the server's message, which must reach the user unchanged.
    server.script("custom/saveSale", Reply::with(409, R"({"message":"SKU SKU-S0001 is not in stock"})"));
    fillPanel({});
    controller->saveFormData1();
    // The reply arrives asynchronously, so the test waits for the button's Fail state rather than
    // checking at once.
    ASSERT_TRUE(waitFor([&] { return global->buttonState.value() == ButtonState::Fail; }));
    EXPECT_EQ(sink->shown, QStringList{u"SKU SKU-S0001 is not in stock"_s});
    EXPECT_EQ(controller->newSale().cartItems.size(), 1);
    EXPECT_TRUE(cartPage()->endDrawerOpen.value());
    // The panel still holds what fillPanel typed, so a retry needs no retyping.
    EXPECT_EQ(panel()->findChild<toolkit::FormField *>(u"memberNameHelp"_s)->text(), u"Asha Patil"_s);

    // Once failedButtonMs has passed the button is back to Idle, and only then is the retry
    // pressed.
    advance(common_utils::failedButtonMs);
    EXPECT_EQ(global->buttonState.value(), ButtonState::Idle);
    cartPage()->saveFromSideBar();
    // The second request is the retry; the first was the failed save.
    ASSERT_TRUE(waitFor([&] { return requestsTo("custom/saveSale").size() == 2; }));
    // Everything the retry started finishes before teardown.
    ASSERT_TRUE(waitAllSettled());
}

TEST_F(SaveTest, ReplyArrivingAfterItsPageClosedLeavesTheNextCartPageAlone)
{
    server.respond("custom/saveSale", [](const Request &) {
        return Reply::with(200, R"({"message":"Invoice VS-12 Saved","data":{"_id":"inv12"}})").heldBack();
    });
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));

    // The clerk leaves the page while the save runs and starts the next sale with another unit.
    cartPage()->closePage();
    // Closing the page returns to the dashboard while the first save is still held at the server.
    settle();
    ASSERT_EQ(routes(), QStringList{u"/dashboard"_s});
    ASSERT_NE(openCart(), nullptr);
    typeSku(u"SKU-S0002"_s);
    // The lookup after typing a SKU is asynchronous, so the test waits for selectedUnit before
    // adding it.
    ASSERT_TRUE(waitFor([&] { return controller->newSale().selectedUnit.has_value(); }));
    controller->newSale().addToCart();
    // The first line was never sold, so the new cart page still holds it next to the newly added
    // unit.
    ASSERT_EQ(controller->newSale().cartItems.size(), 2) << "the unsaved line is still in the cart";
    ASSERT_EQ(server.heldCount(), 1u);

    server.release();
    ASSERT_TRUE(waitAllSettled());
    EXPECT_TRUE(toasts().contains(u"toast success: Invoice VS-12 Saved"_s));
    // The late reply removes only the line that its own save sold.
    ASSERT_EQ(controller->newSale().cartItems.size(), 1) << "the sold line leaves the cart, the new one stays";
    EXPECT_EQ(controller->newSale().cartItems.at(0).product.sku, u"SKU-S0002"_s);
    // The reply belongs to the closed page, so it leaves the new page's button untouched.
    EXPECT_EQ(global->buttonState.value(), ButtonState::Idle) << "the next page's button is not the reply's";
    advance(AllSaleController::printDelayMs);
    // "/shopping" is the route pushed when the second cart page opened; no print route was added
    // on top of it.
    EXPECT_EQ(routes(), (QStringList{u"/dashboard"_s, u"/shopping"_s})) << "the next page stays, nothing opens over it";

    // The next page's save works at the first press and bills its own line only.
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Invoice VS-13 Saved","data":{"_id":"inv13"}})"));
    // The bill kind is chosen again on the new page before its panel is filled.
    chooseBill(u"Sale Bill"_s);
    fillPanel({});
    cartPage()->saveFromSideBar();
    // Two requests in total: the released first save and this one.
    ASSERT_TRUE(waitFor([&] { return requestsTo("custom/saveSale").size() == 2; }));
    ASSERT_TRUE(waitAllSettled());
    const auto body = nlohmann::ordered_json::parse(requestsTo("custom/saveSale").back().body);
    // Only the new page's own line is billed; the line sold by the first save is not sent again.
    ASSERT_EQ(body["finalCart"].size(), 1u);
    EXPECT_EQ(body["finalCart"][0]["productId"], "id-SKU-S0002");
    EXPECT_TRUE(controller->newSale().cartItems.isEmpty());
}

TEST_F(SaveTest, FailedReplyAfterItsPageClosedLeavesTheNextPagesButtonAlone)
{
    server.respond("custom/saveSale", [](const Request &) {
        // A held failure reply lets the page close before the failure arrives.
        return Reply::with(409, R"({"message":"SKU SKU-S0001 is not in stock"})").heldBack();
    });
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
    cartPage()->closePage();
    settle();
    ASSERT_NE(openCart(), nullptr);
    server.release();
    ASSERT_TRUE(waitAllSettled());
    // The failure belongs to the closed page, so the new page's button stays Idle rather than
    // turning Fail.
    EXPECT_EQ(global->buttonState.value(), ButtonState::Idle);
    // The one remaining line is the unsold one, carried over from the closed page.
    EXPECT_EQ(controller->newSale().cartItems.size(), 1) << "nothing was sold";
}

TEST_F(SaveTest, OnlyThePanelBuiltLastAnswersTheSave)
{
    // A filled panel, then another kind of bill chosen at once: the earlier panel still waits for its deletion when
    // the save runs.
    PanelInput earlierInput;
    earlierInput.name = u"Earlier Customer"_s;
    fillPanel(earlierInput);
    // QPointer becomes null if the earlier panel is deleted, so the test can tell whether it still
    // exists.
    QPointer<QWidget> earlier = panel();
    // Choosing Hold builds a new panel; the earlier one is still alive, waiting for its deletion.
    controller->newSale().sideBarDisplay(sale_calculation::BillKind::Hold);
    ASSERT_NE(panel(), earlier.data());
    ASSERT_FALSE(earlier.isNull()) << "the earlier panel is still there";
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv1"}})"));
    // Only the panel now on screen is filled with the defaults.
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    ASSERT_TRUE(waitAllSettled());
    const auto sent = requestsTo("custom/saveSale");
    ASSERT_EQ(sent.size(), 1u) << "one panel, one save";
    const auto body = nlohmann::ordered_json::parse(sent[0].body);
    // The name comes from the shown panel's defaults, not from the "Earlier Customer" typed into
    // the panel being replaced.
    EXPECT_EQ(body["memberName"], "Asha Patil") << "what the panel on screen holds";
    EXPECT_EQ(body["finalCart"][0]["currentStatus"], "onHold") << "the hold the clerk chose last";
}

// The state list belongs to the calling code "91" as the sign-up stores it; any other text is another country's,
// whose state is typed. The print page gets the code's digits alone before the contact, as from the sale list.
TEST_F(SaveTest, OnlyTheCodeNinetyOneOffersTheStateList)
{
    // "+91", " 91" and "1" all differ from "91" as text, so none of them gets the state list. The
    // code is compared as it is stored, without trimming.
    for (const QString &code : {u"91"_s, u"+91"_s, u" 91"_s, u"1"_s}) {
        SCOPED_TRACE("'" + code.toStdString() + "'");
        global->businessInfo->countryCode = code;
        controller->newSale().sideBarDisplay(sale_calculation::BillKind::SaleBill);
        settle();
        auto *state = panel()->findChild<toolkit::SearchableDropDownField *>(u"memberState"_s);
        if (code != u"91") {
            EXPECT_EQ(state, nullptr);
            continue;
        }
        ASSERT_NE(state, nullptr);
        QStringList offered;
        for (const toolkit::DropDownEntry &entry : state->entries())
            offered << entry.mainValue;
        // The offered entries are the project's state names, in their own order.
        EXPECT_EQ(offered, project_constants::stateNames());
    }

    // "+ 91" is not "91", so no state list is built. Its digits are 9 and 1, which makes the print
    // page's contact "919876543210".
    global->businessInfo->countryCode = u"+ 91"_s;
    controller->newSale().sideBarDisplay(sale_calculation::BillKind::SaleBill);
    settle();
    server.script("custom/saveSale", Reply::with(200, R"({"message":"Sale Saved","data":{"_id":"inv7"}})"));
    fillPanel({});
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    settle();
    advance(AllSaleController::printDelayMs);
    ASSERT_EQ(routes(), (QStringList{u"/dashboard"_s, u"/print"_s}));
    EXPECT_EQ(navigator->currentArguments().value(u"customerContact"_s), u"919876543210"_s);
}

// ---- against the local server and its demo tenant

class LocalServerSaveTest : public SaleScreenTest {
protected:
    // One server with the demo tenant is shared by every test in the suite, so a unit sold in one
    // test is no longer in stock for the next.
    static void SetUpTestSuite() { server = std::make_unique<localserver::testing::TestServer>(/*demo=*/true); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        namespace demo = localserver::demo;
        // The sign-in token is kept both as text for direct server posts and as a QString for the
        // app.
        serverToken = server->signIn(demo::countryCode, demo::masterContact, demo::adminUser, demo::adminPassword);
        token = QString::fromStdString(serverToken);
        // The app's API base is pointed at the local server's port.
        startOn(QStringLiteral("http://127.0.0.1:%1/varnell/_api/").arg(server->port()));
        bool loaded = false;
        // fetchInitData reports completion through its callback; the test waits on the flag it
        // sets.
        global->fetchInitData([&loaded] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        // The sale screen needs both staff and business info, so the test stops here if either
        // failed to load.
        ASSERT_TRUE(global->staffInfo.has_value());
        ASSERT_TRUE(global->businessInfo.has_value());
    }

    std::vector<localserver::Json> unitsInStock(std::size_t count)
    {
        // The query asks for up to fifty active, in-stock units, and the loop below keeps the
        // first count of them.
        const auto result = server->post("common/getAll",
                                         localserver::Json{{"useModel", "PurchaseStock"},
                                                           {"useWhere", {{"currentStatus", "inStock"}, {"status", 1}}},
                                                           {"useLimit", 50}},
                                         serverToken);
        std::vector<localserver::Json> units;
        for (const auto &doc : result.json["data"]["docs"]) {
            if (units.size() < count)
                units.push_back(doc);
        }
        // With too few units in stock this check fails, but the shorter list is still returned.
        EXPECT_EQ(units.size(), count);
        return units;
    }

    std::string statusOf(const std::string &unitId)
    {
        const auto result = server->post(
            "common/getAll", localserver::Json{{"useModel", "PurchaseStock"}, {"useWhere", {{"_id", unitId}}}},
            serverToken);
        // at(0) throws if no unit has that id; value gives an empty string when the unit has no
        // currentStatus.
        return result.json["data"]["docs"].at(0).value("currentStatus", std::string());
    }

    // The units put into the cart of a freshly opened cart page, each found by typing its SKU.
    void cartWith(const std::vector<localserver::Json> &units)
    {
        ASSERT_NE(openCart(), nullptr);
        for (const auto &unit : units) {
            const QString sku = QString::fromStdString(unit["sku"].get<std::string>());
            typeSku(sku);
            // The wait matches the selected unit's SKU, so a selection left over from the previous
            // unit cannot satisfy it.
            ASSERT_TRUE(waitFor([&] {
                return controller->newSale().selectedUnit && controller->newSale().selectedUnit->sku == sku;
            })) << sku.toStdString();
            controller->newSale().addToCart();
        }
        // Each typed unit must have added exactly one line.
        ASSERT_EQ(controller->newSale().cartItems.size(), qsizetype(units.size()));
    }

    void advance(qint64 ms)
    {
        fakes.clock.advance(ms);
        settle();
    }

    static std::unique_ptr<localserver::testing::TestServer> server;
    std::string serverToken;
};

// The static member is defined here; it holds no server until SetUpTestSuite creates one.
std::unique_ptr<localserver::testing::TestServer> LocalServerSaveTest::server;

TEST_F(LocalServerSaveTest, SaleBillSellsTheUnitsAndOpensThePrintPageOfTheNewInvoice)
{
    const std::vector<localserver::Json> units = unitsInStock(2);
    cartWith(units);
    chooseBill(u"Sale Bill"_s);
    PanelInput input;
    input.contact = u"9000011111"_s;
    fillPanel(input);
    controller->saveFormData1();
    ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); }));
    settle();
    // On failure, the message lists the toasts shown, which tell why the save was refused.
    ASSERT_EQ(global->buttonState.value(), ButtonState::Success) << toasts().join(u'\n').toStdString();

    for (const auto &unit : units)
        EXPECT_EQ(statusOf(unit["_id"].get<std::string>()), "soldOut") << unit["sku"];
    advance(AllSaleController::printDelayMs);
    ASSERT_EQ(routes(), (QStringList{u"/dashboard"_s, u"/print"_s}));
    const QVariantMap arguments = navigator->currentArguments();
    EXPECT_EQ(arguments.value(u"selectedType"_s), u"sale_invoice"_s);
    // The print contact is the calling code followed by the contact typed into the panel.
    EXPECT_EQ(arguments.value(u"customerContact"_s), u"919000011111"_s);
    EXPECT_FALSE(arguments.contains(u"useEmail"_s)) << "no e-mail was given";
    const std::string invoiceId = arguments.value(u"selectedId"_s).toString().toStdString();
    // The invoice is read back by the id passed to the print page, which proves that id names a
    // real invoice.
    const auto invoice =
        server->post("common/getAll",
                     localserver::Json{{"useModel", "SaleInvoice"}, {"useWhere", {{"_id", invoiceId}}}}, serverToken);
    ASSERT_EQ(invoice.json["data"]["docs"].size(), 1u) << invoiceId;
    // The invoice counts both units from the cart.
    EXPECT_EQ(invoice.json["data"]["docs"][0]["finalQty"], 2);
}

TEST_F(LocalServerSaveTest, HoldAndExchangeOutMoveTheUnitsAndOpenNoPrintPage)
{
    const struct {
        QString entry;
        std::string status;
    } cases[] = {{u"Hold"_s, "onHold"}, {u"Exchange Out"_s, "exchangedOut"}};
    for (const auto &c : cases) {
        // Each case takes a fresh unit, since the previous case's unit is no longer in stock.
        const std::vector<localserver::Json> units = unitsInStock(1);
        cartWith(units);
        chooseBill(c.entry);
        PanelInput input;
        input.contact = u"9000022222"_s;
        input.name = u"Karan Shah"_s;
        fillPanel(input);
        controller->saveFormData1();
        ASSERT_TRUE(waitFor([&] { return controller->newSale().cartItems.isEmpty(); })) << c.entry.toStdString();
        settle();
        // Hold moves the unit to onHold and Exchange Out moves it to exchangedOut.
        EXPECT_EQ(statusOf(units[0]["_id"].get<std::string>()), c.status);
        advance(2000);
        // Neither bill kind opens a print page; only the dashboard route is there.
        EXPECT_EQ(routes(), QStringList{u"/dashboard"_s}) << c.entry.toStdString();
        // The button is put back to Idle so the next case starts from the state a fresh page would
        // have.
        global->buttonState.set(ButtonState::Idle);
    }
}

} // namespace
} // namespace new_sale_test
