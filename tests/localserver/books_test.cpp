// Given the demo shop, when the writes of every screen (and hostile ones beside them) run over HTTP, then the books
// stay whole: one ledger convention (a member's balance = debits - credits = what the member owes the shop), cancels
// and deletes that undo exactly what they did, masters kept while units name them, generic writes that cannot go
// around the invoices, and the books check finding nothing after each step of a long random run.
#include "demo_shop_server.h"

#include "core/date_time.h"
#include "core/demo_seed.h"
#include "core/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace localserver::testing {
namespace {

using money::Paise;

// The record models whose snapshot must stay the same across a refused write. Comparing
// snapshot(bookModels) before and after a request shows that no collection on this list changed,
// so a refusal leaves nothing half written.
const std::vector<std::string> bookModels = {"PurchaseStock", "PurchaseInvoice",   "SaleInvoice", "OtherSale",
                                             "MemberInfo",    "MemberTransaction", "Barter",      "OnHold",
                                             "SecondStock",   "ProductModel",      "SingleValue", "ProductType"};

// Today, as the dashboard counts it: the entries of the run are dated today.
const std::string runDay = date_time::dayKeyText(date_time::localDayKey(date_time::systemNowMillis()));

// The member panel of a bill: contact, name and city.
Json panel(const std::string &contact, const std::string &name)
{
    return Json{
        {"memberContact", contact}, {"memberName", name}, {"memberCity", "Pune"}, {"memberState", "Maharashtra"}};
}

// Takes `body` by value and sets each key of `more` on it, so a key present in both takes its
// value from `more`. The builders use it to add the member panel to a bill, and tests use it to
// add or override one field of a prepared body.
Json merged(Json body, const Json &more)
{
    for (const auto &[key, value] : more.items())
        body[key] = value;
    return body;
}

class BooksTest : public DemoShopServer {
protected:
    // Reads the demo tenant once per test to fix the masters that the request bodies refer to.
    // Each loop keeps only its first match, so which record is chosen depends on the stored order.
    BooksTest()
    {
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            // Every stored payment method is kept, whatever its status. The bodies always pay with
            // m_methods[0].
            for (const Json &method : repo.stored("PaymentMethod"))
                m_methods.push_back(method["_id"]);
            for (const Json &model : repo.stored("ProductModel")) {
                // Takes the first live model that has at least one colour, so purchaseLine can
                // always use pcolors[0].
                if (isLive(model) && !model.value("pcolors", Json::array()).empty() && m_model.is_null())
                    m_model = model;
            }
            for (const Json &type : repo.stored("ProductType")) {
                // Takes the first live product type flagged for pre-owned use, which preOwnedBody
                // needs.
                if (isLive(type) && type.value("useInPreOwned", false) && m_preOwnedType.empty())
                    m_preOwnedType = type["_id"];
            }
            for (const Json &value : repo.stored("SingleValue")) {
                // Takes the first live brand. One test also uses it as a value from the wrong list
                // for a colour.
                if (isLive(value) && value.value("valueType", std::string()) == "brand" && m_brand.empty())
                    m_brand = value["_id"];
            }
        });
    }

    // Stored records of `model` (any status) that `keep` accepts.
    std::vector<Json> records(const std::string &model, const std::function<bool(const Json &)> &keep = {})
    {
        // Documents are copied inside the repository callback and returned after it, so callers
        // can send requests while looping over the copies.
        std::vector<Json> out;
        m_server.withRepo(demo::tenantName, [&](Repository &repo) {
            for (const Json &doc : repo.stored(model)) {
                // An empty `keep` takes every record, retired ones included.
                if (!keep || keep(doc))
                    out.push_back(doc);
            }
        });
        return out;
    }

    // The member's balance as the ledger shows it: live debits less live credits, in paise.
    Paise balance(const std::string &memberId)
    {
        // Example: a sale debit of 2000000 paise and a payment credit of 1300000 give 700000,
        // which is what the member still owes. A vendor credited for a bill shows a negative
        // balance.
        Paise total = 0;
        for (const Json &entry : records("MemberTransaction", [&](const Json &e) {
                 return isLive(e) && e.value("memberId", std::string()) == memberId;
             })) {
            // Amounts are stored as rupee numbers and converted to paise before summing, so every
            // balance the tests compare is an exact integer.
            const Paise amount = money::toPaise(entry["transAmount"].get<double>());
            // Any entry type other than "Credit" counts as a debit.
            total += entry["transType"] == "Credit" ? -amount : amount;
        }
        return total;
    }

    // Finds a live member by both contact and type, since the tests treat the same contact under
    // another type as a different member. Returns the first match's id, or an empty string when
    // there is none.
    std::string memberOf(const std::string &contact, const std::string &type)
    {
        for (const Json &member : records("MemberInfo", [&](const Json &m) {
                 return isLive(m) && m["memberContact"] == contact && m["memberType"] == type;
             }))
            return member["_id"];
        return {};
    }

    // Reads the dashboard's allPayments figure in rupees. A reply other than 200 is recorded as a
    // failure, but its body is still read.
    double todaysCollection()
    {
        const HttpResult result = post("custom/dashboardData", Json::object());
        EXPECT_EQ(result.status, 200) << result.body;
        return result.json["data"]["allPayments"].get<double>();
    }

    // A purchase cart line of the shop's first model at `cost` rupees and `rate` % GST, split so that basic + GST is
    // the cost to the paisa.
    Json purchaseLine(const std::string &sku, Paise cost, int rate)
    {
        // Takes the GST contained in a GST-inclusive cost. Setting basic to cost minus this GST
        // makes basic + GST equal the cost to the paisa.
        const Paise gst = money::includedGst(cost, rate);
        return Json{{"product", m_model["_id"]},
                    {"pcolor", m_model["pcolors"][0]},
                    {"sku", sku},
                    {"gstPercent", rate},
                    {"basicPrice", money::jsonAmount(cost - gst)},
                    {"gstAmount", money::jsonAmount(gst)},
                    {"costPrice", money::jsonAmount(cost)}};
    }

    // A purchase bill of these lines, its totals summed from them.
    static Json purchaseBody(const std::string &memberType, const Json &lines, const std::string &contact,
                             const std::string &number, Paise discount = 0, Paise charges = 0)
    {
        // Totals are summed in paise from the lines exactly as they will be sent, so the bill's
        // totals agree with its own lines.
        Paise basic = 0, gst = 0, cost = 0;
        Json cart = Json::array();
        for (Json line : lines) {
            basic += money::toPaise(line["basicPrice"].get<double>());
            gst += money::toPaise(line["gstAmount"].get<double>());
            cost += money::toPaise(line["costPrice"].get<double>());
            // Each line carries the bill's member type as its purchase source: Vendor or Barter.
            line["purchaseSource"] = memberType;
            cart.push_back(line);
        }
        // Discount and charges are in paise. Example: a single line costing 2399600 paise, with no
        // discount or charges, gives a payable of 2399600, which is already whole rupees, so the
        // net equals it and the round-off is zero.
        const Paise payable = cost + charges - discount;
        // The net is made a multiple of 100 paise (whole rupees): payable is divided by 100 with
        // rounding, then scaled back. The round-off sent below is this net minus the payable.
        const Paise net = money::divideRounded(payable, 100) * 100;
        // The party name follows the member type. Each call uses the same name for a given type,
        // so only the contact tells parties apart.
        return merged(Json{{"finalCart", cart},
                           {"finalQty", cart.size()},
                           {"finalBasicPrice", money::jsonAmount(basic)},
                           {"finalGstAmount", money::jsonAmount(gst)},
                           {"finalSubTotal", money::jsonAmount(cost)},
                           {"finalNetAmount", money::jsonAmount(net)},
                           {"finalRoundOff", money::roundOffText(money::rupees(net - payable), 0)},
                           {"gstType", "SGST"},
                           {"memberType", memberType},
                           {"invDate", runDay},
                           {"invNumber", number},
                           {"invDiscount", money::jsonAmount(discount)},
                           {"invAddCharges", money::jsonAmount(charges)}},
                      panel(contact, memberType == "Barter" ? "Swap Point" : "Metro Distributors"));
    }

    // A sale, hold or exchange-out bill of these units at these whole-rupee prices, lines by the counter's rule.
    static Json saleBody(const std::string &billType, const std::vector<Json> &units, const std::vector<Paise> &prices,
                         const std::string &contact)
    {
        // Each unit becomes one cart line priced by money::lineOf with no discount. A unit without
        // gstPercent is taken at 18%. `prices` must have at least as many entries as `units`.
        Json cart = Json::array();
        Paise basic = 0, gst = 0, selling = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            const money::Line line = money::lineOf(prices[i], 0, units[i].value("gstPercent", 18));
            cart.push_back(Json{{"productId", units[i]["_id"]},
                                {"saleBasicPrice", money::jsonAmount(line.basic)},
                                {"saleGstAmount", money::jsonAmount(line.gst)},
                                {"saleDiscount", 0},
                                {"sellingPrice", money::jsonAmount(line.selling)},
                                {"currentStatus", billType},
                                {"hideSku", false}});
            basic += line.basic;
            gst += line.gst;
            selling += line.selling;
        }
        // The net is rounded to whole rupees in the same way as a purchase bill. The round-off is
        // the net minus the summed selling prices, since no discount is sent.
        const Paise net = money::divideRounded(selling, 100) * 100;
        // An exchange out goes to a Barter party. Sales and holds go to a customer.
        const bool barter = billType == "exchangedOut";
        // holdDate and barterDate are sent on every bill type, all set to the run day, so one
        // builder serves sales, holds and exchange outs.
        return merged(Json{{"finalCart", cart},
                           {"finalQty", cart.size()},
                           {"finalBasicPrice", money::jsonAmount(basic)},
                           {"finalGstAmount", money::jsonAmount(gst)},
                           {"finalSubTotal", money::jsonAmount(selling)},
                           {"invDiscount", 0},
                           {"finalNetAmount", money::jsonAmount(net)},
                           {"finalRoundOff", money::roundOffText(money::rupees(net - selling), 0)},
                           {"gstType", "SGST"},
                           {"billType", billType},
                           {"memberType", barter ? "Barter" : "Customer"},
                           {"invDate", runDay},
                           {"holdDate", runDay},
                           {"barterDate", runDay}},
                      panel(contact, barter ? "Swap Point" : "Kavya Rao"));
    }

    // The payment form's body settling the whole net of `invoice` (stored form): the trade-in first, the rest by the
    // first method.
    Json paymentBody(const Json &invoice, const std::string &tradeInId = {}, Paise tradeIn = 0)
    {
        // Example: a net of 2000000 paise with a 700000 trade-in leaves 1300000 for the first
        // method. With no trade-in, the whole net goes as cash.
        const Paise net = money::toPaise(invoice["finalNetAmount"].get<double>());
        const Paise cash = net - tradeIn;
        const std::string display = invoice["invNumberDisplay"];
        Json entries = Json::array();
        // The payment log lists the trade-in first, then a zero credit, then the cash paid by the
        // first payment method.
        if (!tradeInId.empty())
            entries.push_back(Json{{"second", money::jsonAmount(tradeIn)}});
        entries.push_back(Json{{"credit", 0}});
        entries.push_back(Json{{m_methods[0], money::jsonAmount(cash)}});
        Json ledger = Json::array();
        // A ledger credit is sent only for cash. The trade-in's value already stands as a credit
        // from the pre-owned purchase, as the steps of the ledger convention test show. So when a
        // trade-in covers the whole net, no entry is sent.
        if (cash > 0)
            ledger.push_back(Json{{"memberId", invoice["memberId"]},
                                  {"transDate", runDay},
                                  {"transAmount", money::jsonAmount(cash)},
                                  {"transDescription", "Invoice #  " + display},
                                  {"transType", "Credit"},
                                  {"transSource", "sale"},
                                  {"transPaymentMethod", m_methods[0]},
                                  {"entryType", "Goods"}});
        // transAmount carries the whole net, while the ledger entries carry only the cash. invInfo
        // repeats the invoice's stored totals and marks it as paid.
        Json body{{"paymentLogs", ledger},
                  {"formData", Json::object()},
                  {"memberId", invoice["memberId"]},
                  {"transDate", runDay},
                  {"transAmount", money::jsonAmount(net)},
                  {"invId", invoice["_id"]},
                  {"invInfo", Json{{"invDiscount", invoice["invDiscount"]},
                                   {"finalSubTotal", invoice["finalSubTotal"]},
                                   {"finalNetAmount", invoice["finalNetAmount"]},
                                   {"finalRoundOff", invoice["finalRoundOff"]},
                                   {"isPaymentReceived", true},
                                   {"paymentLogs", entries}}},
                  {"emiInfo", false}};
        // The unit id is named only when a trade-in is used, so a cash-only payment sends no
        // secondStockId.
        if (!tradeInId.empty())
            body["secondStockId"] = tradeInId;
        return body;
    }

    // Builds a pre-owned purchase from the member at `contact`. Unlike the other builders, which
    // take paise, `price` here is in rupees.
    Json preOwnedBody(const std::string &sku, const std::string &contact, double price)
    {
        return merged(Json{{"purchaseDate", runDay},
                           {"productType", m_preOwnedType},
                           {"brand", m_brand},
                           {"modelName", "Orbit A30"},
                           {"sku", sku},
                           {"costPrice", price},
                           {"validWarranty", false},
                           {"warrantyDate", runDay},
                           {"purchaseRemarks", "Boxed"}},
                      panel(contact, "Ravi Menon"));
    }

    // Builds a one-line other sale at `price` paise, GST at `rate` % included. The line's SKU is
    // made from the bill number, so each number gives its own SKU.
    static Json otherSaleBody(const std::string &number, const std::string &contact, Paise price, int rate)
    {
        // The basic price is the price minus its included GST, so basic + GST equals the price to
        // the paisa.
        const Paise gst = money::includedGst(price, rate);
        const Json line{{"otherProduct", "Charger"},
                        {"otherDescription", "Fast"},
                        {"otherHsnCode", "8504"},
                        {"otherSku", "CHG-" + number},
                        {"gstPercent", rate},
                        {"saleBasicPrice", money::jsonAmount(price - gst)},
                        {"saleGstAmount", money::jsonAmount(gst)},
                        {"saleDiscount", 0},
                        {"sellingPrice", money::jsonAmount(price)},
                        {"currentStatus", "soldOut"}};
        // Unlike the invoices, an other sale sends its lines under "stock" and its number under
        // invNumberDisplay, and sends no totals.
        return merged(Json{{"stock", Json::array({line})},
                           {"finalQty", 1},
                           {"gstType", "SGST"},
                           {"invNumberDisplay", number},
                           {"invDate", runDay},
                           {"isGstBilling", false}},
                      panel(contact, "Asha Rao"));
    }

    // Returns the first `count` live vendor units in stock, in stored order. Fewer come back when
    // the shop holds fewer. Temporary and exchange-in units are left out by the purchase source.
    Json inStockUnits(std::size_t count)
    {
        Json units = Json::array();
        for (const Json &unit : records("PurchaseStock", [](const Json &u) {
                 return isLive(u) && u["currentStatus"] == "inStock" && u["purchaseSource"] == "Vendor";
             })) {
            if (units.size() < count)
                units.push_back(unit);
        }
        return units;
    }

    // A generic update through common/updateOne: `data` is applied to the record of `model` whose
    // id is `id`. The tests send {"status", 0} as a delete and {"status", 1} as a restore.
    HttpResult update(const std::string &model, const std::string &id, const Json &data)
    {
        return put("common/updateOne", Json{{"useModel", model}, {"useUpdateWhere", id}, {"useData", data}});
    }
    // A generic insert through common/insertOne, with the new record's id returned in data._id.
    HttpResult insert(const std::string &model, const Json &data)
    {
        return post("common/insertOne", Json{{"useModel", model}, {"useData", data}});
    }

    // Ids of every stored payment method. Element [0] pays all the cash in the bodies, so at least
    // one method must be stored.
    std::vector<std::string> m_methods;
    // The model that purchaseLine buys; its first colour is used for each line.
    Json m_model;
    std::string m_preOwnedType;
    std::string m_brand;
};

// ---- the demo seed

TEST_F(BooksTest, DemoSeedPassesTheBooksCheckAndFollowsTheLedgerConvention)
{
    // An empty fault list means the demo seed passes the books check before any write.
    EXPECT_EQ(booksFaults(m_server), std::vector<std::string>());
    // A paid sale is settled: every customer owes exactly the nets of their invoices still to pay, less what the shop
    // owes them for a pre-owned unit it bought from them.
    std::map<std::string, Paise> owed;
    // For each live sale invoice, an unpaid one adds its net to what its customer owes.
    for (const Json &invoice : records("SaleInvoice", [](const Json &i) { return isLive(i); })) {
        if (!invoice["isPaymentReceived"].get<bool>())
            owed[invoice["memberId"].get<std::string>()] += money::toPaise(invoice["finalNetAmount"].get<double>());
        else
            owed[invoice["memberId"].get<std::string>()] += 0;
    }
    // Every live other sale adds its full net; none of them is treated as paid.
    for (const Json &invoice : records("OtherSale", [](const Json &i) { return isLive(i); }))
        owed[invoice["memberId"].get<std::string>()] += money::toPaise(invoice["finalNetAmount"].get<double>());
    // A live pre-owned unit lowers its seller's figure by its cost, which is stored in rupees and
    // converted to paise.
    for (const Json &unit : records("SecondStock", [](const Json &u) { return isLive(u); }))
        owed[unit["purchaseMember"].get<std::string>()] -= money::toPaise(unit["costPrice"].get<double>());
    // More than five members must be compared, so the check cannot pass on an almost empty map.
    ASSERT_GT(owed.size(), 5u);
    for (const auto &[member, amount] : owed)
        EXPECT_EQ(balance(member), amount) << "member " << member;
    // Vendors are owed their bills.
    std::map<std::string, Paise> bills;
    for (const Json &bill : records("PurchaseInvoice", [](const Json &i) { return isLive(i); })) {
        // Only bills of Vendor members are compared. Each vendor's expected balance is minus the
        // sum of its bill nets.
        if (stored("MemberInfo", bill["memberId"])["memberType"] == "Vendor")
            bills[bill["memberId"].get<std::string>()] -= money::toPaise(bill["finalNetAmount"].get<double>());
    }
    ASSERT_FALSE(bills.empty());
    for (const auto &[vendor, amount] : bills)
        EXPECT_EQ(balance(vendor), amount) << "vendor " << vendor;
}

// ---- one ledger convention

TEST_F(BooksTest, EveryWriterMovesItsMembersBalanceByWhatTheMemberOwes)
{
    // Two units: the first is sold to the pre-owned seller, and the second is exchanged out to the
    // Barter party.
    const Json units = inStockUnits(2);
    ASSERT_EQ(units.size(), 2u);
    // The dashboard figure before any step. Each step's rise is measured from the previous
    // reading.
    const double collectedBefore = todaysCollection();
    // One request, the change it must make to its member's balance in paise, and whether that
    // change is money received today.
    struct Step {
        const char *what;
        std::function<HttpResult()> run;
        std::string contact;
        const char *type;
        Paise change; // of the member's balance
        bool collected;
    };
    // Filled by the sale step and read by the payment step, so the steps must run in the order
    // listed.
    std::string saleId;
    const std::vector<Step> steps = {
        {"a vendor bill credits the vendor",
         [&] {
             return post(
                 "custom/savePurchase",
                 purchaseBody("Vendor", Json::array({purchaseLine("BK-V-1", 2399600, 18)}), "9812300001", "VB-900"));
         },
         "9812300001", "Vendor", -2399600, false},
        {"an exchange-in bill credits the party",
         [&] {
             return post(
                 "custom/savePurchase",
                 purchaseBody("Barter", Json::array({purchaseLine("BK-B-1", 118000, 18)}), "9812300002", "EX-900"));
         },
         "9812300002", "Barter", -118000, false},
        {"a pre-owned unit bought from a customer credits the customer",
         [&] { return post("custom/saveSecondPurchase", preOwnedBody("BK-PO-1", "9812300003", 7000)); }, "9812300003",
         "Customer", -700000, false},
        {"a sale debits the customer its net",
         [&] {
             const HttpResult result =
                 post("custom/saveSale", saleBody("soldOut", {units[0]}, {2000000}, "9812300003"));
             saleId = result.json["data"].value("_id", std::string());
             return result;
         },
         "9812300003", "Customer", 2000000, false},
        {"a trade-in of 7,000 and 13,000 received settle it",
         [&] {
             // The pre-owned unit bought in the third step, found by its SKU, is offered as the
             // trade-in. Its 700000 credit already stands, so only the 1300000 in cash moves the
             // balance.
             const std::string tradeIn =
                 records("SecondStock", [](const Json &u) { return u["sku"] == "BK-PO-1"; }).front()["_id"];
             return post("custom/savePayment", paymentBody(stored("SaleInvoice", saleId), tradeIn, 700000));
         },
         "9812300003", "Customer", -1300000, true},
        {"an exchange out debits the party the unit's price",
         [&] { return post("custom/saveSale", saleBody("exchangedOut", {units[1]}, {1500000}, "9812300002")); },
         "9812300002", "Barter", 1500000, false},
        {"an other sale debits the customer its net",
         [&] { return post("custom/saveOtherSale", otherSaleBody("OS-900", "9812300004", 118000, 18)); }, "9812300004",
         "Customer", 118000, false},
    };
    // Holds the last dashboard reading, so each step is checked only for its own effect on Today's
    // Collection.
    double collected = collectedBefore;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The member may not exist before its first bill, in which case the step starts from zero.
        const std::string before = memberOf(step.contact, step.type);
        const Paise start = before.empty() ? 0 : balance(before);
        const HttpResult result = step.run();
        ASSERT_EQ(result.status, 200) << result.body;
        // The member is looked up again after the step, because the step itself may have created
        // it.
        EXPECT_EQ(balance(memberOf(step.contact, step.type)) - start, step.change);
        const double now = todaysCollection();
        // Today's Collection counts money received from customers today, nothing else.
        EXPECT_EQ(now - collected, step.collected ? money::rupees(step.change < 0 ? -step.change : 0) : 0.0);
        collected = now;
        // The books check runs after every step, so a fault is tied to the step that caused it.
        expectBooksBalance(m_server);
    }
    // The customer who paid 20,000 with a 7,000 trade-in and 13,000 cash owes nothing.
    EXPECT_EQ(balance(memberOf("9812300003", "Customer")), 0);
}

// ---- cancels and deletes undo exactly what they did

TEST_F(BooksTest, CancellingOneExchangeInUnitOfATwoUnitBillTakesOnlyItsShare)
{
    // Two exchange-in units of 1180 rupees each credit the party 236000 paise on one bill.
    const HttpResult saved = post(
        "custom/savePurchase",
        purchaseBody("Barter", Json::array({purchaseLine("BK-X-1", 118000, 18), purchaseLine("BK-X-2", 118000, 18)}),
                     "9812300010", "EX-910"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string billId = saved.json["data"]["_id"];
    const std::string party = memberOf("9812300010", "Barter");
    EXPECT_EQ(balance(party), -236000);
    const Json first = records("Barter", [](const Json &b) { return isLive(b); }).back(); // the bill's second unit
    const HttpResult cancelled = post("custom/cancelExchange", Json{{"invId", first["_id"]}});
    ASSERT_EQ(cancelled.status, 200) << cancelled.body;
    // The bill stays live with its other unit: quantity 1, net 1180 rupees. The party's credit
    // halves to 118000 paise.
    const Json bill = stored("PurchaseInvoice", billId);
    EXPECT_EQ(bill["status"], 1);
    EXPECT_EQ(bill["finalQty"], 1);
    EXPECT_EQ(bill["finalNetAmount"], 1180);
    EXPECT_EQ(balance(party), -118000);
    // The last unit's cancel ends the bill and the whole credit.
    const Json second =
        records("Barter", [&](const Json &b) { return isLive(b) && b["transaction"] == bill["transaction"]; }).front();
    ASSERT_EQ(post("custom/cancelExchange", Json{{"invId", second["_id"]}}).status, 200);
    EXPECT_EQ(stored("PurchaseInvoice", billId)["status"], 0);
    EXPECT_EQ(balance(party), 0);
}

TEST_F(BooksTest, DeletingAUnitOfABillFromTheStockTakesItOffTheBill)
{
    // Units of 1000 rupees at 18% and 500 rupees at 5% make a bill of 1500 rupees, crediting the
    // vendor 150000 paise.
    const HttpResult saved =
        post("custom/savePurchase",
             purchaseBody("Vendor", Json::array({purchaseLine("BK-D-1", 100000, 18), purchaseLine("BK-D-2", 50000, 5)}),
                          "9812300015", "VB-915"));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string billId = saved.json["data"]["_id"];
    const Json bill = stored("PurchaseInvoice", billId);
    const std::string vendor = memberOf("9812300015", "Vendor");
    // The first unit is deleted through the generic update rather than the bill's screen, and the
    // bill must still shrink to the other unit's 500 rupees.
    ASSERT_EQ(update("PurchaseStock", bill["stock"][0], Json{{"status", 0}}).status, 200);
    EXPECT_EQ(stored("PurchaseInvoice", billId)["finalQty"], 1);
    EXPECT_EQ(stored("PurchaseInvoice", billId)["finalNetAmount"], 500);
    EXPECT_EQ(balance(vendor), -50000);
    // Deleting the last unit retires the bill and brings the vendor's balance back to zero.
    ASSERT_EQ(update("PurchaseStock", bill["stock"][1], Json{{"status", 0}}).status, 200);
    EXPECT_EQ(stored("PurchaseInvoice", billId)["status"], 0);
    EXPECT_EQ(balance(vendor), 0);
}

TEST_F(BooksTest, DeletingAnOtherSaleRetiresItsCustomersDebit)
{
    // An other sale of 590 rupees including GST debits the customer 59000 paise.
    const HttpResult saved = post("custom/saveOtherSale", otherSaleBody("OS-920", "9812300020", 59000, 18));
    ASSERT_EQ(saved.status, 200) << saved.body;
    const std::string customer = memberOf("9812300020", "Customer");
    EXPECT_EQ(balance(customer), 59000);
    // Deleting it through the generic update retires its debit with it.
    const HttpResult deleted = update("OtherSale", saved.json["data"]["_id"], Json{{"status", 0}});
    ASSERT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(balance(customer), 0);
    // Not brought back: its entry is gone with it.
    EXPECT_EQ(update("OtherSale", saved.json["data"]["_id"], Json{{"status", 1}}).status, 400);
}

TEST_F(BooksTest, ReturningAHeldPreOwnedUnitClearsTheHold)
{
    // The unit is bought at 5000 rupees, then held for another customer with a price, remarks and
    // a date, so that returning the hold has fields to clear.
    const HttpResult bought = post("custom/saveSecondPurchase", preOwnedBody("BK-PO-30", "9812300030", 5000));
    ASSERT_EQ(bought.status, 200) << bought.body;
    const std::string id = bought.json["data"]["_id"];
    const HttpResult held = post("custom/saveSecondSale", merged(Json{{"selectedModel", id},
                                                                      {"currentStatus", "onHold"},
                                                                      {"isEditing", false},
                                                                      {"sellingPrice", 6500},
                                                                      {"saleRemarks", "Keep till Friday"},
                                                                      {"saleDate", "2026-12-15"}},
                                                                 panel("9812300031", "Kavya Rao")));
    ASSERT_EQ(held.status, 200) << held.body;
    // The hold is returned by a generic status update, as the pre-owned screen sends it.
    ASSERT_EQ(update("SecondStock", id, Json{{"currentStatus", "inStock"}}).status, 200);
    const Json unit = stored("SecondStock", id);
    EXPECT_EQ(unit["currentStatus"], "inStock");
    // Every sale field the hold set is reset, and the sale date falls back to the purchase date.
    EXPECT_TRUE(unit["saleMember"].is_null());
    EXPECT_EQ(unit["sellingPrice"], 0);
    EXPECT_EQ(unit["saleRemarks"], "");
    EXPECT_EQ(unit["saleDate"], unit["purchaseDate"]);
}

TEST_F(BooksTest, ATradeInThatPaidAnInvoiceKeepsItsPriceAndStays)
{
    // A unit bought at 7,000 rupees pays that much of a 20,000 sale. After the payment, it is that
    // invoice's trade-in.
    const Json units = inStockUnits(1);
    ASSERT_EQ(post("custom/saveSecondPurchase", preOwnedBody("BK-PO-40", "9812300040", 7000)).status, 200);
    const HttpResult sale = post("custom/saveSale", saleBody("soldOut", {units[0]}, {2000000}, "9812300040"));
    ASSERT_EQ(sale.status, 200) << sale.body;
    const Json unit = records("SecondStock", [](const Json &u) { return u["sku"] == "BK-PO-40"; }).front();
    const std::string id = unit["_id"];
    ASSERT_EQ(
        post("custom/savePayment", paymentBody(stored("SaleInvoice", sale.json["data"]["_id"]), id, 700000)).status,
        200);
    // Snapshot taken after the payment. Each refused case must leave the books exactly as they are
    // here.
    const std::string before = snapshot(bookModels);
    // The pre-owned form's whole body again, now at 3,000 rupees. stockId makes it an update of
    // the same unit.
    Json repriced = preOwnedBody("BK-PO-40", "9812300040", 3000);
    repriced["stockId"] = id;
    const struct {
        const char *what;
        std::function<HttpResult()> run;
        int status;
    } cases[] = {
        {"repriced on its form", [&] { return post("custom/updateSecondPurchase", repriced); }, 409},
        {"repriced by a generic update",
         [&] {
             return update("SecondStock", id, Json{{"costPrice", 3000}});
         },
         400},
        {"deleted",
         [&] {
             return update("SecondStock", id, Json{{"status", 0}});
         },
         400},
    };
    // The form's refusal is 409 and the generic ones are 400. In every case the books stay
    // unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run().status, c.status);
        EXPECT_EQ(snapshot(bookModels), before);
    }
}

// ---- masters in use

TEST_F(BooksTest, AMasterNamedByUnitsInStockIsNotDeleted)
{
    // The first vendor unit in stock and its model. Every master in the cases is named by this
    // unit or by its model.
    const Json unit = inStockUnits(1)[0];
    const Json model = stored("ProductModel", unit["product"]);
    const struct {
        const char *model;
        std::string id;
    } cases[] = {
        {"ProductModel", model["_id"]},
        {"SingleValue", model["brand"]},
        {"SingleValue", unit["pcolor"]},
        {"ProductType", model["productType"]},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.id);
        const std::string before = snapshot(bookModels);
        // A status of 0 is the delete that the master screens send.
        const HttpResult result = update(c.model, c.id, Json{{"status", 0}});
        EXPECT_EQ(result.status, 409) << result.body;
        // Only the tail of the message is checked, not the count in front of it.
        EXPECT_NE(result.message().find(" units in stock or on hold"), std::string::npos) << result.message();
        EXPECT_EQ(snapshot(bookModels), before);
    }
    // A master no unit names goes.
    const HttpResult added = insert("SingleValue", Json{{"valueType", "colour"}, {"valueName", "Unused Teal"}});
    ASSERT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(update("SingleValue", added.json["data"]["_id"], Json{{"status", 0}}).status, 200);
}

// ---- generic writes under the invoices' rules

TEST_F(BooksTest, GenericWritesCannotGoAroundTheInvoices)
{
    // Setup: one vendor bill and one other sale, then the bill's goods ledger entry and unit, and
    // at least two live customers for the moves below.
    const HttpResult bill =
        post("custom/savePurchase",
             purchaseBody("Vendor", Json::array({purchaseLine("BK-G-1", 100000, 18)}), "9812300050", "VB-950"));
    ASSERT_EQ(bill.status, 200) << bill.body;
    const std::string billId = bill.json["data"]["_id"];
    const Json invoice = stored("PurchaseInvoice", billId);
    const HttpResult other = post("custom/saveOtherSale", otherSaleBody("OS-950", "9812300051", 59000, 18));
    ASSERT_EQ(other.status, 200) << other.body;
    const std::string otherId = other.json["data"]["_id"];
    const Json goodsEntry = stored("MemberTransaction", invoice["transaction"]);
    const Json unit = stored("PurchaseStock", invoice["stock"][0]);
    // Two customers are needed so that a record can be moved from one to the other.
    const std::vector<Json> customers =
        records("MemberInfo", [](const Json &m) { return isLive(m) && m["memberType"] == "Customer"; });
    ASSERT_GE(customers.size(), 2u);

    const struct {
        const char *what;
        std::function<HttpResult()> run;
        int status;
    } cases[] = {
        // No screen writes purchase invoices through the generic writes, so the page rule refuses these first; the
        // invoice rules stand behind it.
        {"a purchase invoice emptied",
         [&] {
             return update("PurchaseInvoice", billId, Json{{"stock", Json::array()}});
         },
         403},
        {"a purchase invoice re-priced",
         [&] {
             return update("PurchaseInvoice", billId, Json{{"finalNetAmount", 1}});
         },
         403},
        {"a purchase invoice deleted",
         [&] {
             return update("PurchaseInvoice", billId, Json{{"status", 0}});
         },
         403},
        {"a purchase invoice made up",
         [&] {
             return insert("PurchaseInvoice", Json{{"memberId", invoice["memberId"]},
                                                   {"stock", invoice["stock"]},
                                                   {"transaction", invoice["transaction"]},
                                                   {"invNumber", "FAKE"}});
         },
         403},
        {"a unit re-priced around its invoice",
         [&] {
             return update("PurchaseStock", unit["_id"], Json{{"costPrice", 1}});
         },
         400},
        {"an other sale with a used number",
         [&] {
             return insert("OtherSale", Json{{"memberId", customers[0]["_id"]}, {"invNumberDisplay", "OS-950"}});
         },
         400},
        {"an other sale's lines rewritten",
         [&] {
             return update("OtherSale", otherId, Json{{"stock", Json::array()}});
         },
         400},
        {"an other sale's total rewritten",
         [&] {
             return update("OtherSale", otherId, Json{{"finalNetAmount", 5}});
         },
         400},
        {"an other sale moved to another customer",
         [&] {
             return update("OtherSale", otherId, Json{{"memberId", customers[0]["_id"]}});
         },
         400},
        {"a goods entry's amount changed",
         [&] {
             return update("MemberTransaction", goodsEntry["_id"], Json{{"transAmount", 1}});
         },
         400},
        {"a goods entry deleted",
         [&] {
             return update("MemberTransaction", goodsEntry["_id"], Json{{"status", 0}});
         },
         400},
        {"a goods entry made up",
         [&] {
             return insert("MemberTransaction", Json{{"memberId", customers[0]["_id"]},
                                                     {"transDate", runDay},
                                                     {"transAmount", 500},
                                                     {"transType", "Debit"},
                                                     {"transSource", "sale"},
                                                     {"entryType", "Goods"}});
         },
         400},
        {"a sale invoice moved to another customer",
         [&] {
             // The first live sale invoice is moved to whichever of the two customers is not its
             // own, so the update is a real change.
             const Json sale = records("SaleInvoice", [](const Json &i) { return isLive(i); }).front();
             const std::string otherMember =
                 customers[0]["_id"] == sale["memberId"] ? customers[1]["_id"] : customers[0]["_id"];
             return update("SaleInvoice", sale["_id"], Json{{"memberId", otherMember}});
         },
         400},
        {"a member given another live customer's contact",
         [&] {
             // Taking another live customer's contact is refused as a conflict (409), not as a
             // malformed write.
             return update("MemberInfo", customers[1]["_id"], Json{{"memberContact", customers[0]["memberContact"]}});
         },
         409},
        {"a second customer of a registered contact",
         [&] {
             return insert("MemberInfo", Json{{"memberType", "Customer"},
                                              {"memberName", "Twin"},
                                              {"memberContact", customers[0]["memberContact"]}});
         },
         409},
    };
    // Each case is measured against a snapshot taken just before it, so one refused case cannot
    // hide behind another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = snapshot(bookModels);
        const HttpResult result = c.run();
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_EQ(snapshot(bookModels), before);
    }
    // What stays writable: a member's own details, a ledger-page entry, an in-stock unit's colour.
    EXPECT_EQ(update("MemberInfo", customers[1]["_id"], Json{{"memberCity", "Nashik"}}).status, 200);
    // An entry from the profile source without entryType is a ledger-page entry. Unlike the goods
    // entry above, it may be inserted and later re-priced.
    const HttpResult entry = insert("MemberTransaction", Json{{"memberId", customers[0]["_id"]},
                                                              {"transDate", runDay},
                                                              {"transAmount", 500},
                                                              {"transType", "Credit"},
                                                              {"transSource", "profile"}});
    ASSERT_EQ(entry.status, 200) << entry.body;
    EXPECT_EQ(update("MemberTransaction", entry.json["data"]["_id"], Json{{"transAmount", 400}}).status, 200);
}

// Given a retired colour, brand, product type, model, finance company and payment method, and live entries of the
// wrong list, when the generic writes of the app's screens set a reference to one of them, then the write is refused
// with the key it names and nothing is written; the live entry of the right list is taken, and a reference kept as
// stored stays editable after its master was retired.
TEST_F(BooksTest, GenericWritesTakeOnlyLiveReferencesOfTheRightList)
{
    // The unit whose references the cases rewrite. at() stops the test if no unit is in stock.
    const Json unit = inStockUnits(1).at(0);
    std::string liveColour, liveFinance;
    for (const Json &value : records("SingleValue", [](const Json &v) { return isLive(v); })) {
        // Takes a live colour other than the unit's own, so the accepted colour write is a real
        // change.
        if (value["valueType"] == "color" && liveColour.empty() && value["_id"] != unit["pcolor"])
            liveColour = value["_id"];
        if (value["valueType"] == "finance" && liveFinance.empty())
            liveFinance = value["_id"];
    }
    ASSERT_FALSE(liveColour.empty());
    ASSERT_FALSE(liveFinance.empty());
    // Masters no unit names, retired as their screens retire them.
    std::map<std::string, std::string> retired;
    // The retired masters are written straight through the repository, outside the server's
    // routes. Each one is inserted and then given status 0.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        const auto retire = [&](const std::string &model, const Json &data) {
            const Json doc = repo.insert(model, data);
            repo.update(model, doc["_id"], Json{{"status", 0}});
            return doc["_id"].get<std::string>();
        };
        // A retired colour, brand and finance company, all single values told apart by valueType.
        for (const char *type : {"color", "brand", "finance"})
            retired[type] = retire("SingleValue", Json{{"valueName", std::string("Old ") + type}, {"valueType", type}});
        retired["type"] = retire("ProductType", Json{{"typeName", "Pager"}, {"gstPercent", 18}});
        retired["model"] = retire("ProductModel", Json{{"productType", m_model["productType"]},
                                                       {"brand", m_model["brand"]},
                                                       {"modelName", "Retired One"},
                                                       {"pcolors", m_model["pcolors"]}});
        retired["method"] = retire("PaymentMethod", Json{{"methodName", "Cheque"}});
        // A retired customer, for ledger entries that name a deleted member.
        retired["member"] = retire("MemberInfo", Json{{"memberName", "Gone Away"},
                                                      {"memberContact", "9812300069"},
                                                      {"memberType", "Customer"},
                                                      {"memberCity", "Pune"}});
    });
    // A new pre-owned unit, sale and other sale give one record of each kind whose references the
    // cases point at retired masters.
    const Json preOwned = post("custom/saveSecondPurchase", preOwnedBody("RF-2001", "9812300061", 4000)).json;
    ASSERT_TRUE(preOwned.contains("data")) << preOwned.dump();
    const std::string preOwnedId = preOwned["data"]["_id"];
    const HttpResult sale =
        post("custom/saveSale", saleBody("soldOut", {inStockUnits(2).at(1)}, {1500000}, "9812300062"));
    ASSERT_EQ(sale.status, 200) << sale.body;
    const std::string saleId = sale.json["data"]["_id"];
    const HttpResult other = post("custom/saveOtherSale", otherSaleBody("RF-OS-1", "9812300063", 59000, 18));
    ASSERT_EQ(other.status, 200) << other.body;
    const std::string otherId = other.json["data"]["_id"];
    // A live customer for the ledger entries. The entry inserted next is the one later moved to a
    // deleted member.
    const std::string customer =
        records("MemberInfo", [](const Json &m) { return isLive(m) && m["memberType"] == "Customer"; }).at(0)["_id"];
    const Json entry{{"memberId", customer},
                     {"transDate", runDay},
                     {"transAmount", 500},
                     {"transType", "Credit"},
                     {"transSource", "profile"}};
    const HttpResult profile = insert("MemberTransaction", entry);
    ASSERT_EQ(profile.status, 200) << profile.body;
    const std::string profileEntry = profile.json["data"]["_id"];
    // A new model body with the shop model's type, brand and colours, where `more` replaces one of
    // them.
    const auto newModel = [&](const Json &more) {
        return merged(Json{{"productType", m_model["productType"]},
                           {"brand", m_model["brand"]},
                           {"modelName", "Nova Lite"},
                           {"pcolors", m_model["pcolors"]}},
                      more);
    };

    // The model's own colours plus the retired one, so only the added colour can cause the
    // refusal.
    Json colours = m_model["pcolors"];
    colours.push_back(retired["color"]);

    const struct {
        const char *what;
        std::string model, id; // no id: an insert
        Json data;
        const char *key; // the key the refusal names; none when the write is taken
    } cases[] = {
        {"a unit given a retired colour", "PurchaseStock", unit["_id"], Json{{"pcolor", retired["color"]}}, "pcolor"},
        {"a unit given a brand as its colour", "PurchaseStock", unit["_id"], Json{{"pcolor", m_brand}}, "pcolor"},
        {"a unit given a retired model", "PurchaseStock", unit["_id"], Json{{"product", retired["model"]}}, "product"},
        {"a model of a retired brand", "ProductModel", "", newModel({{"brand", retired["brand"]}}), "brand"},
        {"a model of a retired type", "ProductModel", "", newModel({{"productType", retired["type"]}}), "productType"},
        {"a model given a retired colour", "ProductModel", m_model["_id"], Json{{"pcolors", colours}}, "pcolors"},
        {"a pre-owned unit of a retired brand", "SecondStock", preOwnedId, Json{{"brand", retired["brand"]}}, "brand"},
        {"a pre-owned unit of a retired type", "SecondStock", preOwnedId, Json{{"productType", retired["type"]}},
         "productType"},
        {"a sale financed by a retired company", "SaleInvoice", saleId, Json{{"financeCompany", retired["finance"]}},
         "financeCompany"},
        {"an other sale financed by a retired company", "OtherSale", otherId,
         Json{{"financeCompany", retired["finance"]}}, "financeCompany"},
        {"a ledger entry paid by a retired method", "MemberTransaction", "",
         merged(entry, Json{{"transPaymentMethod", retired["method"]}}), "transPaymentMethod"},
        {"a ledger entry paid by a method of another list", "MemberTransaction", "",
         merged(entry, Json{{"transPaymentMethod", liveFinance}}), "transPaymentMethod"},
        {"a ledger entry of no member", "MemberTransaction", "",
         merged(entry, Json{{"memberId", "000000000000000000000000"}}), "memberId"},
        {"a ledger entry of a deleted member", "MemberTransaction", "",
         merged(entry, Json{{"memberId", retired["member"]}}), "memberId"},
        {"a ledger entry without a member", "MemberTransaction", "", merged(entry, Json{{"memberId", ""}}), "memberId"},
        {"a ledger entry moved to a deleted member", "MemberTransaction", profileEntry,
         Json{{"memberId", retired["member"]}}, "memberId"},
        {"a unit given a live colour", "PurchaseStock", unit["_id"], Json{{"pcolor", liveColour}}, nullptr},
        {"a sale financed by a live company", "SaleInvoice", saleId, Json{{"financeCompany", liveFinance}}, nullptr},
        {"a ledger entry paid by a live method", "MemberTransaction", "",
         merged(entry, Json{{"transPaymentMethod", m_methods[0]}}), nullptr},
    };
    // An empty id means an insert; otherwise the case updates that record.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = snapshot(bookModels);
        const HttpResult result = c.id.empty() ? insert(c.model, c.data) : update(c.model, c.id, c.data);
        if (c.key) {
            EXPECT_EQ(result.status, 400) << result.body;
            // rfind at position 0 is a prefix test: the message must begin with the quoted key
            // followed by the fixed words.
            EXPECT_EQ(
                result.json.value("message", std::string()).rfind(std::string("\"") + c.key + "\" must name a live", 0),
                0u)
                << result.body;
            EXPECT_EQ(snapshot(bookModels), before);
        } else {
            // Writes with live references from the right list are accepted. Their changes are not
            // compared with the snapshot.
            EXPECT_EQ(result.status, 200) << result.body;
        }
    }

    // An entry paid by a method retired since keeps it through an edit of its amount.
    const HttpResult paid = insert("MemberTransaction", merged(entry, Json{{"transPaymentMethod", m_methods[0]}}));
    ASSERT_EQ(paid.status, 200) << paid.body;
    // The method is retired directly in the repository after the entry was taken. The edit below
    // sends the same method and must still go through.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        repo.update("PaymentMethod", m_methods[0], Json{{"status", 0}});
    });
    EXPECT_EQ(update("MemberTransaction", paid.json["data"]["_id"],
                     Json{{"transAmount", 450}, {"transPaymentMethod", m_methods[0]}})
                  .status,
              200);
    expectBooksBalance(m_server);
}

// ---- members: one contact, one type, and the units that carry them

// Given a customer 9000012345, when a contact that only looks like those digits (a zero-width space after them,
// Arabic-Indic or full-width digits, a letter O, the country code in front, a digit short or over, a space inside)
// comes in on any path that names a member, then it is refused with "Invalid Contact Number" and nothing is kept: no
// second customer with a ledger of its own.
TEST_F(BooksTest, ContactsAreTheCountrysDigitsOnEveryPathThatNamesAMember)
{
    // A walk-in customer's fields without a contact; each path adds its own.
    const Json walkIn{{"memberType", "Customer"}, {"memberName", "Asha Rao"}, {"memberCity", "Pune"}};
    ASSERT_EQ(post("custom/saveNewMember", merged(walkIn, Json{{"memberContact", "9000012345"}})).status, 200);
    const std::string customer = memberOf("9000012345", "Customer");
    // Another live customer, whose contact the edit path tries to change.
    const std::string other = records("MemberInfo", [&](const Json &m) {
                                  return isLive(m) && m["memberType"] == "Customer" && m["_id"] != customer;
                              }).at(0)["_id"];
    // The unit for the sale path. Every sale in the loop is refused, so it is still in stock for
    // the sale at the end.
    const Json unit = inStockUnits(1).at(0);
    const struct {
        const char *name;
        std::string contact;
    } contacts[] = {
        {"a zero-width space after the digits", "9000012345\u200b"},
        {"Arabic-Indic digits", "\u0669\u0660\u0660\u0660\u0660\u0661\u0662\u0663\u0664\u0665"},
        {"full-width digits", "\uff19\uff10\uff10\uff10\uff10\uff11\uff12\uff13\uff14\uff15"},
        {"a letter O for a zero", "9O00012345"},
        {"the country code in front", "+919000012345"},
        {"nine digits", "900001234"},
        {"eleven digits", "90000123456"},
        {"a space inside", "90000 12345"},
    };
    const struct {
        const char *name;
        std::function<HttpResult(const std::string &)> write;
    } paths[] = {
        {"the member form",
         [&](const std::string &c) {
             return post("custom/saveNewMember", merged(walkIn, Json{{"memberContact", c}}));
         }},
        {"a generic insert",
         [&](const std::string &c) {
             return insert("MemberInfo", merged(walkIn, Json{{"memberContact", c}}));
         }},
        {"the member form's edit",
         [&](const std::string &c) {
             return update("MemberInfo", other, Json{{"memberContact", c}});
         }},
        {"a sale bill",
         [&](const std::string &c) { return post("custom/saveSale", saleBody("soldOut", {unit}, {1180000}, c)); }},
        {"a vendor bill",
         [&](const std::string &c) {
             return post("custom/savePurchase",
                         purchaseBody("Vendor", Json::array({purchaseLine("BK-C-1", 118000, 18)}), c, "VB-960"));
         }},
        {"a pre-owned purchase",
         [&](const std::string &c) { return post("custom/saveSecondPurchase", preOwnedBody("BK-C-PO", c, 5000)); }},
        {"an other sale",
         [&](const std::string &c) { return post("custom/saveOtherSale", otherSaleBody("OS-960", c, 59000, 18)); }},
    };
    // Every case is refused, so the books stay as they are throughout.
    const std::string before = snapshot(bookModels);
    // Every path is tried with every look-alike contact: 7 paths times 8 contacts gives 56 writes,
    // each of which must be refused.
    for (const auto &path : paths) {
        for (const auto &c : contacts) {
            SCOPED_TRACE(std::string(path.name) + ": " + c.name);
            const HttpResult result = path.write(c.contact);
            EXPECT_EQ(result.status, 400) << result.body;
            // The refusal message must begin with this text.
            EXPECT_EQ(result.message().rfind("Invalid Contact Number", 0), 0u) << result.body;
        }
        // The snapshot is compared after each path's eight writes, so a failure names the path.
        EXPECT_EQ(snapshot(bookModels), before) << path.name;
    }
    // The blanks around a contact are no part of it: the member is found by its digits, and its bill is on its ledger.
    const HttpResult again = post("custom/saveNewMember", merged(walkIn, Json{{"memberContact", " 9000012345\t"}}));
    // With the blanks trimmed, this is the registered contact, so a second customer under it is a
    // conflict.
    EXPECT_EQ(again.status, 409) << again.body;
    const HttpResult sold = post("custom/saveSale", saleBody("soldOut", {unit}, {1180000}, " 9000012345 "));
    ASSERT_EQ(sold.status, 200) << sold.body;
    EXPECT_EQ(stored("SaleInvoice", sold.json["data"]["_id"])["memberId"], customer);
    // The 1180000-paise sale lands on the existing customer's ledger, not on a new member.
    EXPECT_EQ(balance(customer), 1180000);
}

// Given a customer who paid on the ledger page today and one who never had an entry, when each is made a "Vendor"
// through the member form's edit, then the first is refused with 409 and its payment still counts in Today's
// Collection, once the payment is deleted it may be retyped, and the second is retyped at once.
TEST_F(BooksTest, AMemberWithLedgerEntriesKeepsItsType)
{
    const Json walkIn{{"memberType", "Customer"}, {"memberName", "Asha Rao"}, {"memberCity", "Pune"}};
    ASSERT_EQ(post("custom/saveNewMember", merged(walkIn, Json{{"memberContact", "9812300080"}})).status, 200);
    ASSERT_EQ(post("custom/saveNewMember", merged(walkIn, Json{{"memberContact", "9812300081"}})).status, 200);
    const std::string paying = memberOf("9812300080", "Customer");
    const std::string quiet = memberOf("9812300081", "Customer");
    const double collectedBefore = todaysCollection();
    // A 500-rupee ledger-page credit, paid by the first method today, counts in Today's
    // Collection.
    const HttpResult paid = insert("MemberTransaction", Json{{"memberId", paying},
                                                             {"transDate", runDay},
                                                             {"transAmount", 500},
                                                             {"transType", "Credit"},
                                                             {"transSource", "profile"},
                                                             {"transPaymentMethod", m_methods[0]}});
    ASSERT_EQ(paid.status, 200) << paid.body;
    const double collected = todaysCollection();
    EXPECT_EQ(collected - collectedBefore, 500);

    const std::string before = snapshot(bookModels);
    const HttpResult retyped = update("MemberInfo", paying, Json{{"memberType", "Vendor"}});
    EXPECT_EQ(retyped.status, 409) << retyped.body;
    // The refusal names the count and the type of the entries that hold the member.
    EXPECT_NE(retyped.message().find("1 ledger entry as a Customer"), std::string::npos) << retyped.body;
    EXPECT_EQ(snapshot(bookModels), before);
    // The refused retype leaves the payment counted in Today's Collection.
    EXPECT_EQ(todaysCollection(), collected);

    // With its only entry deleted, the member may be retyped. The member that never had an entry
    // is retyped at once.
    ASSERT_EQ(update("MemberTransaction", paid.json["data"]["_id"], Json{{"status", 0}}).status, 200);
    EXPECT_EQ(update("MemberInfo", paying, Json{{"memberType", "Vendor"}}).status, 200);
    EXPECT_EQ(update("MemberInfo", quiet, Json{{"memberType", "Vendor"}}).status, 200);
    EXPECT_EQ(stored("MemberInfo", quiet)["memberType"], "Vendor");
}

// Given units bought from a vendor, sold to a customer, held for another, exchanged out to a party, and a pre-owned
// unit bought from one customer and sold to another, when each member's name and contact are edited through the
// member form, then each of those units carries the new ones, the stock list's search finds the unit by the new
// contact and no longer by the old, and a bill naming a member by another name renames it on its earlier units too.
TEST_F(BooksTest, UnitsFollowTheirMembersNameAndContact)
{
    // Two units in stock: one held and one exchanged out below.
    const Json units = inStockUnits(2);
    ASSERT_EQ(post("custom/savePurchase",
                   purchaseBody("Vendor", Json::array({purchaseLine("BK-F-1", 118000, 18)}), "9812300070", "VB-970"))
                  .status,
              200);
    // The unit bought on VB-970 is sold next to the customer at 9812300071, so it carries both the
    // vendor's fields and the customer's.
    const Json bought = records("PurchaseStock", [](const Json &u) { return u["sku"] == "BK-F-1"; }).at(0);
    ASSERT_EQ(post("custom/saveSale", saleBody("soldOut", {bought}, {150000}, "9812300071")).status, 200);
    ASSERT_EQ(post("custom/saveSale", saleBody("onHold", {units[0]}, {1500000}, "9812300072")).status, 200);
    ASSERT_EQ(post("custom/saveSale", saleBody("exchangedOut", {units[1]}, {1500000}, "9812300073")).status, 200);
    const HttpResult preOwned = post("custom/saveSecondPurchase", preOwnedBody("BK-F-PO", "9812300074", 5000));
    ASSERT_EQ(preOwned.status, 200) << preOwned.body;
    const std::string preOwnedId = preOwned.json["data"]["_id"];
    ASSERT_EQ(post("custom/saveSecondSale", merged(Json{{"selectedModel", preOwnedId},
                                                        {"currentStatus", "soldOut"},
                                                        {"isEditing", false},
                                                        {"sellingPrice", 6500},
                                                        {"saleRemarks", ""},
                                                        {"saleDate", runDay}},
                                                   panel("9812300075", "Meera Shah")))
                  .status,
              200);

    // Each case names a member by its first contact and type, plus a unit and the keys on that
    // unit that hold the member's contact and name.
    const struct {
        const char *what;
        const char *contact;
        const char *type;
        const char *model;
        std::string unitId;
        const char *contactKey;
        const char *nameKey;
    } cases[] = {
        {"the vendor of a unit", "9812300070", "Vendor", "PurchaseStock", bought["_id"], "purchaseContact",
         "purchaseName"},
        {"the customer of a sale", "9812300071", "Customer", "PurchaseStock", bought["_id"], "saleContact", "saleName"},
        {"the customer of a hold", "9812300072", "Customer", "PurchaseStock", units[0]["_id"], "saleContact",
         "saleName"},
        {"the party of an exchange out", "9812300073", "Barter", "PurchaseStock", units[1]["_id"], "saleContact",
         "saleName"},
        {"the seller of a pre-owned unit", "9812300074", "Customer", "SecondStock", preOwnedId, "purchaseContact",
         "purchaseName"},
        {"the buyer of a pre-owned unit", "9812300075", "Customer", "SecondStock", preOwnedId, "saleContact",
         "saleName"},
    };
    // Finds records whose contact or name fields match `text` as a case-insensitive regular
    // expression, over both purchase and sale sides.
    const auto searched = [&](const char *model, const std::string &text) {
        const Json regex{{"$regex", text}, {"$options", "i"}};
        std::vector<std::string> ids;
        for (const Json &doc :
             find(model, Json{{"$or", Json::array({Json{{"purchaseContact", regex}}, Json{{"saleContact", regex}},
                                                   Json{{"purchaseName", regex}}, Json{{"saleName", regex}}})}}))
            ids.push_back(doc["_id"]);
        return ids;
    };
    int renamed = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string member = memberOf(c.contact, c.type);
        ASSERT_FALSE(member.empty());
        // New contacts count up from 9812300210. The second case, the sale's customer, gets
        // 9812300211, which the bill at the end uses. The name counter runs one ahead: the first
        // case's name is "Renamed Member 1".
        const std::string contact = "98123002" + std::to_string(10 + renamed);
        const std::string name = "Renamed Member " + std::to_string(++renamed);
        const HttpResult edited = update("MemberInfo", member, Json{{"memberName", name}, {"memberContact", contact}});
        ASSERT_EQ(edited.status, 200) << edited.body;
        const Json unit = stored(c.model, c.unitId);
        EXPECT_EQ(unit[c.contactKey], contact);
        EXPECT_EQ(unit[c.nameKey], name);
        // The new contact finds only this unit, and the old contact finds nothing.
        EXPECT_EQ(searched(c.model, contact), std::vector<std::string>{c.unitId});
        EXPECT_EQ(searched(c.model, c.contact), std::vector<std::string>{});
    }

    // The counter names the sale's customer otherwise on a new bill: the member takes that name, and so do its units.
    const Json third = inStockUnits(1).at(0);
    // The sale's customer, now at 9812300211 after the second case renamed it.
    const std::string customer = memberOf("9812300211", "Customer");
    Json body = saleBody("soldOut", {third}, {1500000}, "9812300211");
    // The bill names the member differently from its stored name.
    body["memberName"] = "Kavya R";
    ASSERT_EQ(post("custom/saveSale", body).status, 200);
    EXPECT_EQ(stored("MemberInfo", customer)["memberName"], "Kavya R");
    // The unit sold earlier to that customer takes the new name as well.
    EXPECT_EQ(stored("PurchaseStock", bought["_id"])["saleName"], "Kavya R");
}

// Given a unit whose customer was renamed behind the server's back, and live customers whose contacts are another's
// with a zero-width space or in Arabic-Indic digits (as older writes stored them), when the books are checked, then
// each is reported by its record.
TEST_F(BooksTest, TheBooksCheckFindsStalePartiesUploadMarksAndTwinContacts)
{
    m_booksBrokenOnPurpose = "records written around the server";
    // A sold unit and the live sale invoice that lists it. The invoice's member is the buyer
    // copied below.
    const Json sold =
        records("PurchaseStock", [](const Json &u) { return isLive(u) && u["currentStatus"] == "soldOut"; }).at(0);
    const Json invoice =
        records("SaleInvoice", [&](const Json &i) {
            return isLive(i) && std::find(i["stock"].begin(), i["stock"].end(), sold["_id"]) != i["stock"].end();
        }).at(0);
    const Json buyer = stored("MemberInfo", invoice["memberId"]);
    // A unit in stock, to be marked as uploaded.
    const Json inStock =
        records("PurchaseStock", [](const Json &u) { return isLive(u) && u["currentStatus"] == "inStock"; }).at(0);
    // Two copies of the buyer under fixed ids. The first has a zero-width space after the contact.
    // The second, given an empty text here, gets the contact in Arabic-Indic digits.
    const std::vector<std::pair<std::string, std::string>> twins = {
        {"00000000aaaaaaaaaaaaaa01", buyer["memberContact"].get<std::string>() + "\u200b"},
        {"00000000aaaaaaaaaaaaaa02", ""},
    };
    std::string arabic;
    for (const char digit : buyer["memberContact"].get<std::string>())
        arabic += "\xd9" + std::string(1, static_cast<char>('\xa0' + (digit - '0'))); // U+0660 to U+0669
    // Every document is written with putDocument straight into the store, so no server rule sees
    // these writes.
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        // The buyer is renamed without its units, so the sold unit's sale name is left stale.
        Json renamed = buyer;
        renamed["memberName"] = "Renamed Quietly";
        repo.store().putDocument(repo.tenant(), "MemberInfo", renamed);
        Json marked = inStock;
        marked["isUploaded"] = true;
        repo.store().putDocument(repo.tenant(), "PurchaseStock", marked);
        for (const auto &[id, contact] : twins) {
            Json twin = buyer;
            twin["_id"] = id;
            twin["memberContact"] = contact.empty() ? arabic : contact;
            repo.store().putDocument(repo.tenant(), "MemberInfo", twin);
        }
    });
    const std::vector<std::string> faults = booksFaults(m_server);
    // A fault matches when it starts with the model and id and contains the given words.
    const auto reported = [&](const std::string &start, const std::string &words) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string &fault) {
            return fault.rfind(start, 0) == 0 && fault.find(words) != std::string::npos;
        });
    };
    // The whole fault list, printed with any failure.
    std::string listed;
    for (const std::string &fault : faults)
        listed += "\n  " + fault;
    EXPECT_TRUE(reported("PurchaseStock " + sold["_id"].get<std::string>(), "\"Renamed Quietly\"")) << listed;
    EXPECT_TRUE(reported("PurchaseStock " + inStock["_id"].get<std::string>(), "is marked uploaded but is inStock"))
        << listed;
    // Each twin must be reported against the live buyer it copies.
    for (const auto &[id, contact] : twins) {
        EXPECT_TRUE(reported("MemberInfo " + id, "is the contact of live Customer " + buyer["_id"].get<std::string>()))
            << listed;
    }
}

// ---- the random run

// Picks, sends and checks: every step is one request of a screen (or a hostile one), and the books check runs
// after each. VARNELL_BOOKS_STEPS sets a longer run, VARNELL_BOOKS_SEED replays one.
class RandomBooks : public BooksTest {
protected:
    // Seeded once by the test, and every choice in every step comes from it, so one seed replays
    // the same run.
    std::mt19937_64 m_random;
    // Counter behind freshSku.
    int m_sku = 0;
    // Counter shared by bill numbers, new member contacts and new names; several step kinds raise
    // it.
    int m_number = 0;

    // Returns a value in [0, bound), or 0 when bound is 0.
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : m_random() % bound; }
    template <class T>
    T pick(const std::vector<T> &items)
    {
        // An item at a random index. The caller must pass a non-empty list.
        return items[below(items.size())];
    }
    // Any amount in paise from ₹500 to ₹40,500, so that most splits of GST round.
    Paise price() { return static_cast<Paise>(50000 + below(4000000)); }
    // One of the five rates: 0, 5, 12, 18 or 28.
    int rate() { return std::vector<int>{0, 5, 12, 18, 28}[below(5)]; }
    // One of twelve contacts, 9820000010 to 9820000021, so customers recur across steps.
    std::string contact() { return "98200000" + std::to_string(10 + below(12)); }
    // A new SKU on each call: RB100001, then RB100002, and so on.
    std::string freshSku() { return "RB" + std::to_string(100000 + ++m_sku); }

    // A purchase line as the item form makes it: the price typed with GST included or with GST to add.
    Json boughtLine(const std::string &sku)
    {
        // Half the lines treat the price as GST-inclusive; the rest use it as the price before
        // GST.
        const int gstRate = rate();
        if (below(2))
            return purchaseLine(sku, price(), gstRate);
        // With GST to add, the cost comes from splitExcluded, and the line's basic and GST are
        // replaced by the split's own. The line then adds up as the split made it.
        const money::PriceSplit split = money::splitExcluded(price(), gstRate);
        Json line = purchaseLine(sku, split.cost, gstRate);
        line["basicPrice"] = money::jsonAmount(split.basic);
        line["gstAmount"] = money::jsonAmount(split.gst);
        return line;
    }

    // A new SKU, or now and then the SKU of a unit that left the shop (a phone sold earlier, bought back): the
    // server takes it while that unit stays gone, and every later undo of its sale must respect the new one.
    std::string skuToBuy(const char *model)
    {
        // Sold units of the model, read from the step's cache.
        const std::vector<Json> gone = live(model, [](const Json &u) { return u["currentStatus"] == "soldOut"; });
        // A sold unit's SKU is chosen one time in four when any exists.
        if (!gone.empty() && below(4) == 0)
            return pick(gone)["sku"];
        return freshSku();
    }

    // The live records of the models the steps pick from, read once per step on first use.
    std::map<std::string, std::vector<Json>> m_live;

    // The books check after a step; the records the next step picks from are read again when it asks for them.
    std::vector<std::string> checkAndLook()
    {
        std::vector<std::string> faults;
        // Runs the books check inside the repository, then clears the cache so the next step reads
        // the records as they now stand.
        m_server.withRepo(demo::tenantName, [&](Repository &repo) { faults = books::check(repo); });
        m_live.clear();
        return faults;
    }

    // Returns the live records of `model` filtered by `keep`. The first call in a step reads them
    // all, and later calls in that step reuse that read, so a write made earlier in the same step
    // is not seen.
    std::vector<Json> live(const std::string &model, const std::function<bool(const Json &)> &keep = {})
    {
        auto found = m_live.find(model);
        if (found == m_live.end()) {
            found = m_live.emplace(model, std::vector<Json>()).first;
            m_server.withRepo(demo::tenantName, [&](Repository &repo) {
                for (const Json &doc : repo.stored(model)) {
                    if (isLive(doc))
                        found->second.push_back(doc);
                }
            });
        }
        std::vector<Json> out;
        for (const Json &doc : found->second) {
            if (!keep || keep(doc))
                out.push_back(doc);
        }
        return out;
    }
    std::vector<Json> unitsIn(const char *status)
    {
        // Live purchase units whose current status is `status`.
        return live("PurchaseStock", [&](const Json &u) { return u["currentStatus"] == status; });
    }
    std::vector<Json> customers()
    {
        // Live members of type Customer.
        return live("MemberInfo", [](const Json &m) { return m["memberType"] == "Customer"; });
    }

    // The steps of the screens, then the hostile ones.
    static constexpr int screenKinds = 32;
    // Kinds 0 to 31 are screen writes. Kinds 32 to 53 go to hostile as 0 to 21.
    static constexpr int hostileKinds = 22;

    // Amounts of every form a client may send: some are taken (rounded to the paisa), the rest refused.
    Json oddAmount()
    {
        // Twelve forms: numeric strings, values finer than a paisa, a signed string, a negative
        // number, huge values, a not-a-number string, padded text, a boolean and null.
        return std::vector<Json>{"250.5", 0.001,   "12.345", 99.999,  "+7", -3,
                                 1e308,   "1e308", "NaN",    " 118 ", true, nullptr}[below(12)];
    }

    // One operation; the reply's status is not judged (a step may be refused for good reason), the books are.
    HttpResult step(int kind, std::string &what)
    {
        // Each case sets `what`, the label used in reports and tallies. It then either sends one
        // request or returns a default result when the shop lacks what the step needs.
        switch (kind) {
        case 0: {
            what = "savePurchase";
            Json lines = Json::array();
            // One to three lines, whose SKUs may repeat those of sold units.
            for (std::size_t i = 0, n = 1 + below(3); i < n; ++i)
                lines.push_back(boughtLine(skuToBuy("PurchaseStock")));
            // One bill in three is an exchange in from the fixed Barter party. The discount is 0
            // or 100 paise and the charges 0 or 5000 paise.
            const bool barter = below(3) == 0;
            return post("custom/savePurchase",
                        purchaseBody(barter ? "Barter" : "Vendor", lines, barter ? "9830000001" : "9830000002",
                                     "RB-" + std::to_string(++m_number), static_cast<Paise>(below(2)) * 100,
                                     static_cast<Paise>(below(2)) * 5000));
        }
        case 1: {
            what = "saveTempPurchase";
            // A temporary purchase with one fresh line and nothing else.
            return post("custom/saveTempPurchase", Json{{"finalCart", Json::array({boughtLine(freshSku())})}});
        }
        case 2:
        case 3:
        case 4: {
            // Kinds 2, 3 and 4 map to these bill types through kind - 2.
            static const char *types[] = {"soldOut", "onHold", "exchangedOut"};
            what = std::string("saveSale ") + types[kind - 2];
            const std::vector<Json> stock = unitsIn("inStock");
            // At least two units must be in stock, so that a second pick is possible.
            if (stock.size() < 2)
                return {};
            std::vector<Json> units = {pick(stock)};
            const Json second = pick(stock);
            // Only a sale may carry a second unit: half the time, and only when the second pick
            // differs from the first.
            if (kind == 2 && below(2) && second["_id"] != units[0]["_id"])
                units.push_back(second);
            std::vector<Paise> prices;
            for (std::size_t i = 0; i < units.size(); ++i)
                prices.push_back(price());
            return post("custom/saveSale",
                        saleBody(types[kind - 2], units, prices, kind == 4 ? "9830000001" : contact()));
        }
        case 5: {
            what = "returnOnHold";
            const std::vector<Json> holds = live("OnHold");
            if (holds.empty())
                return {};
            const Json hold = pick(holds);
            return post("custom/returnOnHold", Json{{"useId", hold["_id"]}, {"stockId", hold["stock"]}});
        }
        case 6: {
            what = "savePayment";
            // Only unpaid invoices.
            const std::vector<Json> pending =
                live("SaleInvoice", [](const Json &i) { return i["isPaymentReceived"] == false; });
            if (pending.empty())
                return {};
            const Json invoice = pick(pending);
            const Paise net = money::toPaise(invoice["finalNetAmount"].get<double>());
            // The first pre-owned unit bought from the invoice's member, still in stock and not
            // yet used as a trade-in, whose cost does not exceed the net, pays part of the
            // invoice.
            for (const Json &unit : live("SecondStock", [&](const Json &u) {
                     return u["purchaseMember"] == invoice["memberId"] && u["currentStatus"] == "inStock" &&
                            u.value("tradeInInvoice", std::string()).empty();
                 })) {
                const Paise cost = money::toPaise(unit["costPrice"].get<double>());
                if (cost <= net)
                    return post("custom/savePayment", paymentBody(invoice, unit["_id"], cost));
            }
            // Otherwise the whole net is paid by the first method.
            return post("custom/savePayment", paymentBody(invoice));
        }
        case 7: {
            what = "deleteSaleSingle";
            // Only invoices of two or more units; the first unit is removed.
            const std::vector<Json> invoices = live("SaleInvoice", [](const Json &i) { return i["stock"].size() > 1; });
            if (invoices.empty())
                return {};
            const Json invoice = pick(invoices);
            return post("custom/deleteSaleSingle", Json{{"invId", invoice["_id"]}, {"stockId", invoice["stock"][0]}});
        }
        case 8: {
            what = "cancelInvoice";
            const std::vector<Json> invoices = live("SaleInvoice");
            if (invoices.empty())
                return {};
            const Json invoice = pick(invoices);
            return post("custom/cancelInvoice", Json{{"invId", invoice["_id"]}, {"stockIds", invoice["stock"]}});
        }
        case 9: {
            what = "addSaleLater";
            const std::vector<Json> invoices = live("SaleInvoice");
            const std::vector<Json> stock = unitsIn("inStock");
            if (invoices.empty() || stock.empty())
                return {};
            const Json unit = pick(stock);
            // A new line for a random in-stock unit, added to a random live invoice.
            const money::Line line = money::lineOf(price(), 0, unit.value("gstPercent", 18));
            return post("custom/addSaleLater", Json{{"productId", unit["_id"]},
                                                    {"saleBasicPrice", money::jsonAmount(line.basic)},
                                                    {"saleGstAmount", money::jsonAmount(line.gst)},
                                                    {"saleDiscount", 0},
                                                    {"sellingPrice", money::jsonAmount(line.selling)},
                                                    {"hideSku", false},
                                                    {"currentStatus", "soldOut"},
                                                    {"useUpdateWhere", pick(invoices)["_id"]}});
        }
        case 10: {
            what = "cancelPurchaseInvoice";
            const std::vector<Json> bills = live("PurchaseInvoice");
            if (bills.empty())
                return {};
            return post("custom/cancelPurchaseInvoice", Json{{"invId", pick(bills)["_id"]}});
        }
        case 11: {
            const std::vector<Json> bills = live("PurchaseInvoice");
            if (bills.empty())
                return {};
            const Json bill = pick(bills);
            // Three actions, chosen at random: remove one unit, edit the header, or add a line.
            const std::size_t action = below(3);
            if (action == 0) {
                what = "modifyPurchase deleteSingle";
                return post("custom/modifyPurchase", Json{{"actionType", "deleteSingle"},
                                                          {"invId", bill["_id"]},
                                                          {"stockId", pick(bill["stock"].get<std::vector<Json>>())}});
            }
            if (action == 1) {
                what = "modifyPurchase editInvoice";
                return post("custom/modifyPurchase", Json{{"actionType", "editInvoice"},
                                                          {"invId", bill["_id"]},
                                                          {"invDate", runDay},
                                                          {"invNumber", bill["invNumber"]},
                                                          {"invDiscount", static_cast<double>(below(3) * 100)},
                                                          {"invAddCharges", static_cast<double>(below(3) * 25)}});
            }
            what = "modifyPurchase addSingle";
            // The new line's fields are merged with the action and the bill id.
            return post("custom/modifyPurchase", merged(boughtLine(skuToBuy("PurchaseStock")),
                                                        Json{{"actionType", "addSingle"}, {"invId", bill["_id"]}}));
        }
        case 12: {
            what = "cancelExchange";
            const std::vector<Json> entries = live("Barter");
            if (entries.empty())
                return {};
            return post("custom/cancelExchange", Json{{"invId", pick(entries)["_id"]}});
        }
        case 13: {
            what = "saveOtherSale";
            return post("custom/saveOtherSale",
                        otherSaleBody("RO-" + std::to_string(++m_number), contact(), price(), rate()));
        }
        case 14: {
            what = "delete OtherSale";
            const std::vector<Json> invoices = live("OtherSale");
            if (invoices.empty())
                return {};
            // A delete through the generic update, as the other-sale list sends it.
            return update("OtherSale", pick(invoices)["_id"], Json{{"status", 0}});
        }
        case 15: {
            what = "saveSecondPurchase";
            return post("custom/saveSecondPurchase",
                        preOwnedBody(skuToBuy("SecondStock"), contact(), money::rupees(price())));
        }
        case 16: {
            const std::vector<Json> units = live("SecondStock");
            if (units.empty())
                return {};
            const Json unit = pick(units);
            // The action depends on the unit's status: sell or hold it when in stock, return a
            // hold, or delete the sale for any other status.
            const std::string status = unit["currentStatus"];
            if (status == "inStock") {
                what = "saveSecondSale";
                return post("custom/saveSecondSale", merged(Json{{"selectedModel", unit["_id"]},
                                                                 {"currentStatus", below(2) ? "soldOut" : "onHold"},
                                                                 {"isEditing", false},
                                                                 {"sellingPrice", money::rupees(price())},
                                                                 {"saleRemarks", "r"},
                                                                 {"saleDate", runDay}},
                                                            panel(contact(), "Kavya Rao")));
            }
            if (status == "onHold") {
                what = "Return Hold of a pre-owned unit";
                return update("SecondStock", unit["_id"], Json{{"currentStatus", "inStock"}});
            }
            what = "deleteSecondSale";
            return post("custom/deleteSecondSale", Json{{"selectedModel", unit["_id"]}});
        }
        case 17: {
            what = "delete SecondStock";
            const std::vector<Json> units = live("SecondStock");
            if (units.empty())
                return {};
            // Any live pre-owned unit, trade-ins included.
            return update("SecondStock", pick(units)["_id"], Json{{"status", 0}});
        }
        case 18: {
            what = "ledger page entry";
            // A ledger-page entry for any live member, credit or debit, of 500 to 40,499.99
            // rupees.
            return insert("MemberTransaction", Json{{"memberId", pick(live("MemberInfo"))["_id"]},
                                                    {"transDate", runDay},
                                                    {"transAmount", money::rupees(price())},
                                                    {"transType", below(2) ? "Credit" : "Debit"},
                                                    {"transSource", "profile"},
                                                    {"transPaymentMethod", m_methods[0]}});
        }
        case 19: {
            what = "updateSecondPurchase";
            const std::vector<Json> units = live("SecondStock");
            if (units.empty())
                return {};
            const Json unit = pick(units);
            // The pre-owned form sends the whole unit again: a new price, and sometimes a new seller.
            const std::string seller =
                below(2) ? contact()
                         : stored("MemberInfo", unit["purchaseMember"]).value("memberContact", std::string());
            return post("custom/updateSecondPurchase", merged(preOwnedBody(unit["sku"], seller, money::rupees(price())),
                                                              Json{{"stockId", unit["_id"]}}));
        }
        case 20: {
            what = "temporary unit edit";
            const std::vector<Json> units =
                live("PurchaseStock", [](const Json &u) { return u.value("purchaseSource", std::string()) == "Temp"; });
            if (units.empty())
                return {};
            const Json unit = pick(units);
            return update("PurchaseStock", unit["_id"],
                          Json{{"product", m_model["_id"]},
                               {"pcolor", pick(m_model["pcolors"].get<std::vector<Json>>())},
                               {"sku", below(2) ? freshSku() : " " + unit["sku"].get<std::string>() + " "}});
        }
        case 21: {
            what = "current stock unit edit";
            const std::vector<Json> stock = unitsIn("inStock");
            if (stock.empty())
                return {};
            const Json unit = pick(stock);
            return update("PurchaseStock", unit["_id"],
                          Json{{"pcolor", unit["pcolor"]},
                               {"sku", below(2) ? freshSku() : unit["sku"].get<std::string>()},
                               {"isDemo", below(2) == 0}});
        }
        case 22: {
            what = "delete PurchaseStock";
            const std::vector<Json> stock = unitsIn("inStock");
            if (stock.empty())
                return {};
            return update("PurchaseStock", pick(stock)["_id"], Json{{"status", 0}});
        }
        case 23: {
            what = "member edit";
            // Resends the name and contact unchanged and sets only the city.
            const Json member = pick(live("MemberInfo"));
            return update("MemberInfo", member["_id"],
                          Json{{"memberName", member["memberName"]},
                               {"memberContact", member["memberContact"]},
                               {"memberCity", below(2) ? "Nashik" : "Pune"}});
        }
        case 24: {
            // Ledger-page entries only; goods entries are left to the hostile steps.
            const std::vector<Json> entries = live("MemberTransaction", [](const Json &e) {
                return e.value("entryType", std::string()) != "Goods" && e["transSource"] == "profile";
            });
            if (entries.empty())
                return {};
            const Json entry = pick(entries);
            if (below(2)) {
                what = "ledger page entry edited";
                return update("MemberTransaction", entry["_id"], Json{{"transAmount", money::rupees(price())}});
            }
            what = "ledger page entry deleted";
            return update("MemberTransaction", entry["_id"], Json{{"status", 0}});
        }
        case 25: {
            what = "saveNewMember";
            // Contact 9821 followed by six digits from the shared counter, for example 9821100005
            // when the counter reaches 5.
            return post("custom/saveNewMember", Json{{"memberType", "Customer"},
                                                     {"memberContact", "9821" + std::to_string(100000 + ++m_number)},
                                                     {"memberName", "Walk In"},
                                                     {"memberCity", "Pune"}});
        }
        case 26: {
            what = "saveSecondSale editing";
            const std::vector<Json> units =
                live("SecondStock", [](const Json &u) { return u["currentStatus"] != "inStock"; });
            if (units.empty())
                return {};
            const Json unit = pick(units);
            return post("custom/saveSecondSale", merged(Json{{"selectedModel", unit["_id"]},
                                                             {"currentStatus", unit["currentStatus"]},
                                                             {"isEditing", true},
                                                             {"sellingPrice", money::rupees(price())},
                                                             {"saleRemarks", "e"},
                                                             {"saleDate", runDay}},
                                                        panel(contact(), "Kavya Rao")));
        }
        case 27: {
            what = "sale invoice edit";
            const std::vector<Json> invoices = live("SaleInvoice");
            if (invoices.empty())
                return {};
            // The finance company is set to the shop's finance value or to an empty string.
            return update("SaleInvoice", pick(invoices)["_id"],
                          Json{{"invDate", runDay},
                               {"financeCompany", below(2) ? m_finance : std::string()},
                               {"isGstBilling", false}});
        }
        case 28: {
            what = "member renamed";
            const Json member = pick(live("MemberInfo"));
            // A new name. Half the time a new contact, 9840000000 plus the counter, which then
            // rises twice in this step.
            Json data{{"memberName", "Renamed " + std::to_string(++m_number)}};
            if (below(2))
                data["memberContact"] = std::to_string(9840000000LL + ++m_number);
            return update("MemberInfo", member["_id"], data);
        }
        case 29: {
            what = "member retyped";
            const Json member = pick(live("MemberInfo"));
            static const char *types[] = {"Customer", "Vendor", "Barter"};
            const std::string type = member["memberType"];
            // Moves one or two places along Customer, Vendor, Barter, so the type always changes:
            // a Vendor becomes a Barter or a Customer.
            const std::string next = types[(std::find(types, types + 3, type) - types + 1 + below(2)) % 3];
            return update("MemberInfo", member["_id"], Json{{"memberType", next}});
        }
        case 30: {
            what = "odd generic money write";
            // Picks where the odd amount goes. With no unit in stock, choice 0 falls through to
            // the ledger insert.
            const std::size_t where = below(3);
            const std::vector<Json> stock = unitsIn("inStock");
            if (where == 0 && !stock.empty())
                return update("PurchaseStock", pick(stock)["_id"], Json{{"sellingPrice", oddAmount()}});
            if (where == 1)
                return update("ProductModel", pick(live("ProductModel"))["_id"],
                              Json{{below(2) ? "sellingPrice" : "dealerPrice", oddAmount()}});
            return insert("MemberTransaction", Json{{"memberId", pick(live("MemberInfo"))["_id"]},
                                                    {"transDate", runDay},
                                                    {"transAmount", oddAmount()},
                                                    {"transType", below(2) ? "Credit" : "Debit"},
                                                    {"transSource", "profile"},
                                                    {"transPaymentMethod", m_methods[0]}});
        }
        case 31: {
            what = "sold unit marked uploaded";
            const std::vector<Json> sold = unitsIn("soldOut");
            if (sold.empty())
                return {};
            return update("PurchaseStock", pick(sold)["_id"], Json{{"isUploaded", true}});
        }
        default:
            return hostile(kind - screenKinds, what);
        }
    }

    // Refused writes: the books check after them proves they left nothing behind.
    HttpResult hostile(int kind, std::string &what)
    {
        // Every hostile kind needs a unit in stock and a purchase bill. Without them, the step is
        // skipped.
        const std::vector<Json> stock = unitsIn("inStock");
        const std::vector<Json> bills = live("PurchaseInvoice");
        if (stock.empty() || bills.empty())
            return {};
        // A one-line vendor bill with a new H-n number, so only the line can decide the refusal.
        const auto bill = [&](const Json &line) {
            return purchaseBody("Vendor", Json::array({line}), "9830000002", "H-" + std::to_string(++m_number));
        };
        switch (kind) {
        case 0: {
            what = "hostile: an SKU in stock bought again";
            // A unit's SKU is bought again while that unit is still in stock.
            return post("custom/savePurchase", bill(purchaseLine(pick(stock)["sku"], price(), 18)));
        }
        case 1: {
            what = "hostile: a price of the wrong type";
            Json body = saleBody("soldOut", {pick(stock)}, {price()}, contact());
            body["finalCart"][0]["sellingPrice"] = "abc";
            return post("custom/saveSale", body);
        }
        case 2: {
            what = "hostile: another shop's unit";
            // The other tenant's unit, which this shop must not reach.
            return post("custom/saveSale", saleBody("soldOut", {m_foreignUnit}, {price()}, contact()));
        }
        case 3: {
            what = "hostile: a payment that does not add up";
            const std::vector<Json> pending =
                live("SaleInvoice", [](const Json &i) { return i["isPaymentReceived"] == false; });
            if (pending.empty())
                return {};
            Json body = paymentBody(pick(pending));
            // Sets the last payment log entry, the cash by the first method, to 1, so the parts no
            // longer add up to the net.
            body["invInfo"]["paymentLogs"].back().begin().value() = 1;
            return post("custom/savePayment", body);
        }
        case 4: {
            what = "hostile: a goods entry re-priced";
            const std::vector<Json> goods =
                live("MemberTransaction", [](const Json &e) { return e.value("entryType", std::string()) == "Goods"; });
            // Any goods entry.
            return update("MemberTransaction", pick(goods)["_id"], Json{{"transAmount", 1}});
        }
        case 5: {
            what = "hostile: a model in use deleted";
            // The model of a unit in stock.
            return update("ProductModel", pick(stock)["product"], Json{{"status", 0}});
        }
        case 6: {
            what = "hostile: a purchase invoice emptied";
            return update("PurchaseInvoice", pick(bills)["_id"], Json{{"stock", Json::array()}});
        }
        case 7: {
            what = "hostile: a fake purchase invoice cancelled";
            const Json one = pick(bills);
            // The made-up invoice is inserted with its reply ignored, then a cancel is sent for a
            // fixed id.
            insert("PurchaseInvoice", Json{{"memberId", one["memberId"]},
                                           {"stock", one["stock"]},
                                           {"transaction", one["transaction"]},
                                           {"invNumber", "FAKE"}});
            return post("custom/cancelPurchaseInvoice", Json{{"invId", "ffffffffffffffffffffffff"}});
        }
        case 8: {
            what = "hostile: the SKU of a held unit bought again";
            const std::vector<Json> held = unitsIn("onHold");
            if (held.empty())
                return {};
            return post("custom/savePurchase", bill(boughtLine(pick(held)["sku"])));
        }
        case 9: {
            what = "hostile: an SKU in stock bought again with blanks around it";
            // The SKU of a unit in stock, padded with a space and a tab.
            return post("custom/savePurchase", bill(boughtLine(" " + pick(stock)["sku"].get<std::string>() + "\t")));
        }
        case 10: {
            what = "hostile: one SKU twice in a cart";
            const std::string sku = freshSku();
            Json body = bill(boughtLine(sku));
            // The cart's only line is appended a second time.
            body["finalCart"].push_back(body["finalCart"][0]);
            return post("custom/savePurchase", body);
        }
        case 11: {
            what = "hostile: a purchase line that does not add up";
            Json line = boughtLine(freshSku());
            // The cost is one paisa over basic + GST.
            line["costPrice"] = money::jsonAmount(money::toPaise(line["costPrice"].get<double>()) + 1);
            return post("custom/savePurchase", bill(line));
        }
        case 12: {
            what = "hostile: purchase totals that do not add up";
            Json body = bill(boughtLine(freshSku()));
            // The net is 10000 paise over what the lines make.
            body["finalNetAmount"] = money::jsonAmount(money::toPaise(body["finalNetAmount"].get<double>()) + 10000);
            return post("custom/savePurchase", body);
        }
        case 13: {
            what = "hostile: sale totals that do not add up";
            Json body = saleBody("soldOut", {pick(stock)}, {price()}, contact());
            body["finalNetAmount"] = 5;
            return post("custom/saveSale", body);
        }
        case 14: {
            what = "hostile: other-sale lines that do not add up";
            Json body = otherSaleBody("HO-" + std::to_string(++m_number), contact(), price(), rate());
            body["stock"][0]["sellingPrice"] = 5;
            return post("custom/saveOtherSale", body);
        }
        case 15: {
            what = "hostile: amounts over the ceiling";
            const std::size_t where = below(3);
            // Each branch exceeds money::lineCeiling: by 100 to 100,000 paise on a purchase line,
            // by 100 on a sale line, or by a far larger other-sale price.
            if (where == 0)
                return post("custom/savePurchase",
                            bill(purchaseLine(freshSku(), money::lineCeiling + 100 * (1 + below(1000)), rate())));
            if (where == 1)
                return post("custom/saveSale",
                            saleBody("soldOut", {pick(stock)}, {money::lineCeiling + 100}, contact()));
            return post("custom/saveOtherSale",
                        otherSaleBody("HO-" + std::to_string(++m_number), contact(), 9'000'000'000'000'000, 18));
        }
        case 16: {
            what = "hostile: a negative price or a rate outside the set";
            // Half the time a negative sale price; otherwise a purchase line whose GST rate is
            // negative, fractional, too large or a string.
            if (below(2))
                return post("custom/saveSale", saleBody("soldOut", {pick(stock)}, {-price()}, contact()));
            Json line = boughtLine(freshSku());
            line["gstPercent"] = std::vector<Json>{-18, 18.5, 1000, "18"}[below(4)];
            return post("custom/savePurchase", bill(line));
        }
        case 17: {
            what = "hostile: another shop's records named";
            const std::size_t where = below(3);
            // Three tries at the other tenant's records: cancel its invoice, return it as a hold,
            // or delete its unit.
            if (where == 0)
                return post("custom/cancelInvoice",
                            Json{{"invId", m_foreignInvoice}, {"stockIds", Json::array({m_foreignUnit["_id"]})}});
            if (where == 1)
                return post("custom/returnOnHold",
                            Json{{"useId", m_foreignInvoice}, {"stockId", m_foreignUnit["_id"]}});
            return update("PurchaseStock", m_foreignUnit["_id"], Json{{"status", 0}});
        }
        case 18: {
            what = "hostile: a unit edited to an SKU another unit holds";
            if (stock.size() < 2)
                return {};
            const Json unit = pick(stock);
            // Units in stock or on hold other than the chosen one; the chosen unit is given the
            // SKU of one of them.
            const std::vector<Json> others = live("PurchaseStock", [&](const Json &u) {
                return u["_id"] != unit["_id"] && (u["currentStatus"] == "inStock" || u["currentStatus"] == "onHold");
            });
            return update("PurchaseStock", unit["_id"],
                          Json{{"pcolor", unit["pcolor"]}, {"sku", pick(others)["sku"]}, {"isDemo", false}});
        }
        // Kind 19 has no label of its own and goes to the default case.
        case 20: {
            what = "hostile: a contact with an invisible character or another script's digits";
            const std::vector<Json> members = customers();
            if (members.empty())
                return {};
            const std::string digits = pick(members)["memberContact"];
            std::string contact = digits + "\u200b";
            // Half the time the contact is written in the other script's digits instead.
            if (below(2)) {
                contact.clear();
                for (const char digit : digits) // U+0660 to U+0669, the Arabic-Indic digits
                    contact += "\xd9" + std::string(1, static_cast<char>('\xa0' + (digit - '0')));
            }
            // Sent as a new member, on a sale, or as an edit of a random customer.
            const std::size_t where = below(3);
            if (where == 0)
                return post("custom/saveNewMember", Json{{"memberType", "Customer"},
                                                         {"memberContact", contact},
                                                         {"memberName", "Twin"},
                                                         {"memberCity", "Pune"}});
            if (where == 1)
                return post("custom/saveSale", saleBody("soldOut", {pick(stock)}, {price()}, contact));
            return update("MemberInfo", pick(members)["_id"], Json{{"memberContact", contact}});
        }
        case 21: {
            what = "hostile: an amount no rule takes";
            // Six amounts that no rule takes, sent as a unit's selling price or as a ledger
            // credit.
            const Json amount = std::vector<Json>{-3, 1e308, "1e308", "NaN", " 118 ", "12abc"}[below(6)];
            if (below(2))
                return update("PurchaseStock", pick(stock)["_id"], Json{{"sellingPrice", amount}});
            return insert("MemberTransaction", Json{{"memberId", pick(customers())["_id"]},
                                                    {"transDate", runDay},
                                                    {"transAmount", amount},
                                                    {"transType", "Credit"},
                                                    {"transSource", "profile"},
                                                    {"transPaymentMethod", m_methods[0]}});
        }
        default: {
            what = "hostile: a member given another's contact";
            const std::vector<Json> members = customers();
            if (members.size() < 2)
                return {};
            const std::size_t first = below(members.size());
            const Json member = members[first];
            // The other index is first + 1 to first + n - 1, taken modulo n, so it never equals
            // first. With three customers and first 2, it is 0 or 1.
            const Json other = members[(first + 1 + below(members.size() - 1)) % members.size()];
            return update("MemberInfo", member["_id"],
                          Json{{"memberName", member["memberName"]},
                               {"memberContact", other["memberContact"]},
                               {"memberCity", "Pune"}});
        }
        }
    }

    // The other tenant's unit and invoice, set at the start of the run.
    Json m_foreignUnit;
    std::string m_foreignInvoice;
    // The last live finance value found at the start of the run.
    std::string m_finance;
};

TEST_F(RandomBooks, BooksHoldAfterEveryStepOfAMixedRun)
{
    // A unit and a sale of another shop, which no request of this one may reach.
    m_server.addTenant("othershop", "91", "9000000002", "9000000002", "secret2");
    // The other tenant's records are put straight into its repository.
    m_server.withRepo("othershop", [&](Repository &repo) {
        m_foreignUnit = Json{{"_id", repo.newId()}, {"sku", "FOREIGN-1"}, {"currentStatus", "inStock"}, {"status", 1}};
        repo.put("PurchaseStock", m_foreignUnit);
        m_foreignInvoice = repo.newId();
        repo.put("SaleInvoice",
                 Json{{"_id", m_foreignInvoice}, {"stock", Json::array({m_foreignUnit["_id"]})}, {"status", 1}});
    });

    // The loop keeps the last live finance value.
    for (const Json &value :
         records("SingleValue", [](const Json &v) { return isLive(v) && v["valueType"] == "finance"; }))
        m_finance = value["_id"];

    const char *seedText = std::getenv("VARNELL_BOOKS_SEED");
    const char *stepsText = std::getenv("VARNELL_BOOKS_STEPS");
    // Without the seed variable, a random seed is drawn. The trace shows it in every failure, so
    // the run can be replayed.
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device()();
    // Every kind of step runs 2 times by default, in a random order, each in its own state of the shop;
    // a soak asks for thousands. The books check reads the whole shop after each step, which takes most of the run's
    // time.
    constexpr int kinds = screenKinds + hostileKinds;
    // By default 2 * 54 = 108 steps.
    const int steps = stepsText ? std::atoi(stepsText) : 2 * kinds;
    m_random.seed(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with VARNELL_BOOKS_SEED)");
    std::map<std::string, int> accepted;
    // The seed must pass the check before any step runs.
    ASSERT_EQ(checkAndLook(), std::vector<std::string>());
    std::vector<int> order(kinds);
    for (int i = 0; i < steps; ++i) {
        // At the start of each round of 54 steps the kinds are reshuffled, so each round runs
        // every kind once.
        if (i % kinds == 0) {
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), m_random);
        }
        std::string what;
        const HttpResult result = step(order[static_cast<std::size_t>(i % kinds)], what);
        // Accepted requests are tallied by their label.
        if (result.status == 200)
            ++accepted[what];
        // A hostile step that sent a request must be refused. A skipped step is not judged.
        if (what.rfind("hostile", 0) == 0 && result.status != 0) {
            EXPECT_GE(result.status, 400) << "step " << i << ": " << what << " was accepted: " << result.body;
        }
        // No step may end in a server error.
        EXPECT_LT(result.status, 500) << "step " << i << ": " << what << ": " << result.body;
        const std::vector<std::string> faults = checkAndLook();
        // At the first fault, the run reports the seed, step, label, status and the start of the
        // reply, then stops. Later steps would start from faulty books.
        if (!faults.empty()) {
            expectBooksBalance(m_server, "seed " + std::to_string(seed) + ", step " + std::to_string(i) + " (" + what +
                                             ", status " + std::to_string(result.status) + " " +
                                             result.body.substr(0, 200) + "): ");
            return;
        }
    }
    // The run reached the writes it is meant to exercise.
    for (const char *what : {"savePurchase", "saveTempPurchase", "saveSale soldOut", "saveSale onHold", "savePayment",
                             "cancelInvoice", "cancelExchange", "saveOtherSale", "saveSecondPurchase", "saveNewMember",
                             "member edit", "member renamed", "sold unit marked uploaded"})
        EXPECT_GT(accepted[what], 0) << what << " never went through (seed " << seed << ")";
    // With the tally variable set, the accepted counts are printed.
    if (std::getenv("VARNELL_BOOKS_TALLY")) {
        for (const auto &[what, count] : accepted)
            std::printf("%4d %s\n", count, what.c_str());
    }
}

} // namespace
} // namespace localserver::testing
