// Given the demo shop, when bills are saved from the cart and sale invoices changed later over HTTP, then units,
// invoices, members and ledger follow, every invoice still reads in the app's strict reader, and a refused
// request leaves nothing behind.
#include "demo_shop_server.h"

#include "core/demo_seed.h"
#include "core/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace localserver::testing {
namespace {

// Drives saveSale, deleteSaleSingle, cancelInvoice, addSaleLater and the generic invoice edit over
// HTTP against the demo shop, then reads the stored records back and compares them with expected
// amounts and with the app's reader shapes. Amounts are rupee doubles in Amounts, but saveBody and
// the tests add them up in integer paise, so a bill's totals are the exact sums of its lines
// unless a case alters one on purpose. Each refusal test takes a snapshot of storedModels before
// the request and compares it afterwards, so any partial write shows. The last test calls the
// money helpers directly.
const std::vector<std::string> storedModels = {"PurchaseStock",     "SaleInvoice", "MemberInfo",
                                               "MemberTransaction", "OnHold",      "Barter"};

// The rupee amounts of one line. Basic plus GST less discount is the selling price, e.g. 10000 +
// 1800 - 100 = 11700, and the GST is the rate's share of the undiscounted price.
struct Amounts {
    double basic;
    double gst;
    double discount;
    double selling;
};

// Two cart lines as the counter computes them: 11800 less 100 at 18 %, and 8499.5 at 18 %.
const Amounts firstLine = {10000, 1800, 100, 11700};
// 8499.5 × 18 / 118 = 1296.534, rounded once to 1296.53, which leaves a basic of 7202.97.
const Amounts secondLine = {7202.97, 1296.53, 0, 8499.5};
// A unit added later: price 1000 at 18 %, no discount.
const Amounts laterLine = {847.46, 152.54, 0, 1000};

// The body of custom/addSaleLater as the invoice's later changes send it: the unit, its line, the invoice.
Json laterSaleBody(const Json &unitId, const std::string &invoiceId, const Amounts &line, bool hideSku = false)
{
    // The unit's amounts travel flat in the body next to currentStatus soldOut and the contact;
    // useUpdateWhere names the invoice the unit joins.
    return Json{{"productId", unitId},           {"saleBasicPrice", line.basic}, {"saleGstAmount", line.gst},
                {"saleDiscount", line.discount}, {"sellingPrice", line.selling}, {"hideSku", hideSku},
                {"currentStatus", "soldOut"},    {"saleContact", "9000012345"},  {"useUpdateWhere", invoiceId},
                {"skipMiddleWare", true}};
}

// Adds to the demo shop fixture the cart lines and bill bodies the counter posts, plus checks of
// stored amounts and of a unit put back in stock.
class SaleTest : public DemoShopServer {
protected:
    // Units of the 18 % rate, which the amounts of these tests are computed at.
    std::vector<Json> unitsWithStatus(const std::string &status, std::size_t count)
    {
        // Only live units at 18 % are taken, the rate that all the Amounts here are worked at.
        std::vector<Json> units =
            find("PurchaseStock", Json{{"currentStatus", status}, {"status", 1}, {"gstPercent", 18}});
        EXPECT_GE(units.size(), count) << status;
        // Trims to what exists when too few are found, since resize would otherwise pad with null
        // records; callers that need the full count assert it.
        units.resize(std::min(units.size(), count));
        return units;
    }

    // The bill type goes into the line's currentStatus, so a hold's lines carry onHold and an
    // exchange's lines carry exchangedOut.
    static Json cartLine(const Json &unit, const Amounts &amounts, const std::string &billType, bool hideSku)
    {
        return Json{{"productId", unit["_id"]},
                    {"saleBasicPrice", amounts.basic},
                    {"saleGstAmount", amounts.gst},
                    {"saleDiscount", amounts.discount},
                    {"sellingPrice", amounts.selling},
                    {"currentStatus", billType},
                    {"hideSku", hideSku}};
    }

    // The body the billing panel posts, keys in the order the app writes them, its totals the cart's sums in paise
    // (the two-line cart's are 17202.97 + 3096.53 - 100 = 20199.5, billed as 20200 with "+0.5").
    static Json saveBody(const std::string &billType, const std::string &memberType, const Json &cart,
                         const std::string &contact)
    {
        // Sums are kept in paise, each line rounded with llround(x × 100), so the two-line cart's
        // selling prices add to exactly 1170000 + 849950 = 2019950.
        long long sums[4] = {};
        const char *keys[4] = {"saleBasicPrice", "saleGstAmount", "saleDiscount", "sellingPrice"};
        for (const Json &line : cart) {
            for (int k = 0; k < 4; ++k)
                sums[k] += std::llround(line[keys[k]].get<double>() * 100);
        }
        // Rounds the selling sum to whole rupees, half up: (2019950 + 50) / 100 × 100 = 2020000,
        // i.e. 20200. Integer division truncates, so this holds only for sums that are not
        // negative.
        const long long net = (sums[3] + 50) / 100 * 100;
        // The round-off is the text of the net less the subtotal, passed against a subtotal of 0,
        // e.g. 0.5 for the two-line cart. The member's contact, name and city appear twice, once
        // more as the Help fields, and customerContact carries the 91 prefix.
        return Json{{"skipMiddleWare", true},
                    {"finalCart", cart},
                    {"finalQty", cart.size()},
                    {"finalBasicPrice", double(sums[0]) / 100},
                    {"finalGstAmount", double(sums[1]) / 100},
                    {"finalSubTotal", double(sums[3]) / 100},
                    {"invDiscount", double(sums[2]) / 100},
                    {"finalNetAmount", double(net) / 100},
                    {"finalRoundOff", localserver::money::roundOffText(double(net - sums[3]) / 100, 0)},
                    {"gstType", "SGST"},
                    {"memberType", memberType},
                    {"billType", billType},
                    {"regPrefix", "DM/"},
                    {"whatsAppOnSale", false},
                    {"customerContact", "91" + contact},
                    {"invDate", "2026-12-14"},
                    {"isGstBilling", false},
                    {"memberContactHelp", contact},
                    {"memberNameHelp", "Asha Kulkarni"},
                    {"memberAddress", "12 Station Road"},
                    {"memberCityHelp", "Pune"},
                    {"memberState", "Maharashtra"},
                    {"memberContact", contact},
                    {"memberName", "Asha Kulkarni"},
                    {"memberCity", "Pune"},
                    {"transDate", "2026-12-14"},
                    {"barterDate", "2026-12-14"},
                    {"holdDate", "2026-12-14"}};
    }

    // Only the second line hides its SKU, which the save test checks line by line.
    Json twoLineCart(const std::vector<Json> &units, const std::string &billType)
    {
        return Json::array(
            {cartLine(units[0], firstLine, billType, false), cartLine(units[1], secondLine, billType, true)});
    }

    // The invoice id and the sold unit ids in cart order.
    struct Sale {
        std::string invoiceId;
        std::vector<std::string> unitIds;
    };

    // Sells two in-stock units as a Customer sale through saveSale.
    Sale sellTwo()
    {
        const std::vector<Json> units = unitsWithStatus("inStock", 2);
        const HttpResult result =
            post("custom/saveSale", saveBody("soldOut", "Customer", twoLineCart(units, "soldOut"), "9000012345"));
        EXPECT_EQ(result.status, 200) << result.body;
        // An empty invoice id comes back when the reply's data object has no _id, leaving the
        // failure to the expectation above.
        return {result.json["data"].value("_id", std::string()), {units[0]["_id"], units[1]["_id"]}};
    }

    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so each stored amount must be
    // the rupee figure itself and not merely within a paisa of it.
    static void expectAmounts(const Json &unit, const Amounts &amounts)
    {
        EXPECT_DOUBLE_EQ(unit["saleBasicPrice"].get<double>(), amounts.basic);
        EXPECT_DOUBLE_EQ(unit["saleGstAmount"].get<double>(), amounts.gst);
        EXPECT_DOUBLE_EQ(unit["saleDiscount"].get<double>(), amounts.discount);
        EXPECT_DOUBLE_EQ(unit["sellingPrice"].get<double>(), amounts.selling);
    }

    // The upload report's mark on a sold unit, as its "Uploaded" action sends it.
    void markUploaded(const std::string &unitId)
    {
        // The generic update as the upload report sends it; accepted because the unit is sold.
        const HttpResult result = put("common/updateOne", Json{{"useModel", "PurchaseStock"},
                                                               {"useMessage", "Sale Upload Info"},
                                                               {"useData", {{"isUploaded", true}}},
                                                               {"useUpdateWhere", unitId},
                                                               {"skipMiddleWare", true}});
        ASSERT_EQ(result.status, 200) << result.body;
        // Read back so that a later check that the mark is gone after a removal or a cancel cannot
        // pass just because it was never set.
        ASSERT_EQ(byId("PurchaseStock", unitId)["isUploaded"], true);
    }

    // The unit is back in stock: no sale amounts, offered at its model's price, and no upload mark of the sale
    // undone, so its next sale is uploaded anew.
    static void expectBackInStock(const Json &unit)
    {
        EXPECT_EQ(unit["currentStatus"], "inStock");
        // The expected selling price is read from the unit's populated product, so the check holds
        // for any model.
        expectAmounts(unit, {0, 0, 0, unit["product"]["sellingPrice"].get<double>()});
        EXPECT_EQ(unit["hideSku"], false);
        EXPECT_EQ(unit["isUploaded"], false);
    }
};

TEST_F(SaleTest, SaleBillSavesInvoiceSoldUnitsMemberAndLedger)
{
    struct Case {
        const char *name;
        const char *knownAs; // the contact of the first member of this type, or a new contact when null
        bool memberIsNew;
    };
    // A contact held only by a Barter member does not count as a known customer: that case expects
    // a new member.
    const std::vector<Case> cases = {
        {"new customer", nullptr, true},
        {"known customer", "Customer", false},
        {"contact known only as a barter party", "Barter", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Known cases reuse the contact of the first member of that type; otherwise a contact no
        // member has is used.
        const std::string contact =
            c.knownAs ? find("MemberInfo", Json{{"memberType", c.knownAs}}).front()["memberContact"].get<std::string>()
                      : std::string("9000012345");
        const std::vector<Json> units = unitsWithStatus("inStock", 2);
        const std::vector<Json> invoicesBefore = find("SaleInvoice", Json::object());
        // The highest stored invNumber; the new invoice must take the next one, shown behind the
        // regPrefix DM/.
        std::int64_t lastNumber = 0;
        for (const Json &invoice : invoicesBefore)
            lastNumber = std::max(lastNumber, invoice["invNumber"].get<std::int64_t>());
        // Counted before the save, so the growth of members and ledger entries can be checked
        // exactly.
        const std::size_t membersBefore = m_server.countDocuments(demo::tenantName, "MemberInfo");
        const std::size_t entriesBefore = m_server.countDocuments(demo::tenantName, "MemberTransaction");
        const Json finance = find("SingleValue", Json{{"valueType", "finance"}}).front();

        // Adds a finance company, GST billing and a member GSTIN to the plain two-line bill.
        Json body = saveBody("soldOut", "Customer", twoLineCart(units, "soldOut"), contact);
        body["financeCompany"] = finance["_id"];
        body["isGstBilling"] = true;
        body["memberGst"] = "27ABCDE1234F1Z5";
        const HttpResult result = post("custom/saveSale", body);
        ASSERT_EQ(result.status, 200) << result.body;

        const Json invoice = byId("SaleInvoice", result.json["data"]["_id"]);
        ASSERT_TRUE(invoice.is_object());
        // The invoice must read in the app's strict reader shape, not only carry the right values.
        expectReads(invoice, shapes::saleInvoice, "invoice");
        const std::string display = "DM/" + std::to_string(lastNumber + 1);
        EXPECT_EQ(invoice["invNumber"], lastNumber + 1);
        EXPECT_EQ(invoice["invNumberDisplay"], display);
        EXPECT_EQ(result.json["data"]["invNumberDisplay"], display);
        EXPECT_EQ(invoice["finalQty"], 2);
        // The header totals are the lines' sums: 10000 + 7202.97 and 1800 + 1296.53, the first
        // line's discount of 100, and 11700 + 8499.5 = 20199.5, netted to 20200 with +0.5.
        EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), 17202.97);
        EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), 3096.53);
        EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), 100);
        EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), 20199.5);
        EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), 20200);
        EXPECT_EQ(invoice["finalRoundOff"], "+0.5");
        EXPECT_EQ(invoice["gstType"], "SGST");
        EXPECT_EQ(invoice["isGstBilling"], true);
        // A new invoice starts unpaid with an empty payment log.
        EXPECT_EQ(invoice["isPaymentReceived"], false);
        EXPECT_EQ(invoice["paymentLogs"], Json::array());
        EXPECT_EQ(invoice["financeCompany"]["_id"], finance["_id"]);
        // Only the first four characters of invDate are compared.
        EXPECT_EQ(invoice["invDate"].get<std::string>().substr(0, 4), "2026");

        ASSERT_EQ(invoice["stock"].size(), 2u);
        const Amounts expected[] = {firstLine, secondLine};
        // Stored lines keep cart order and carry the invoice's date as saleDate; only the second
        // line hides its SKU.
        for (std::size_t i = 0; i < 2; ++i) {
            const Json &line = invoice["stock"][i];
            EXPECT_EQ(line["_id"], units[i]["_id"]);
            EXPECT_EQ(line["currentStatus"], "soldOut");
            EXPECT_EQ(line["hideSku"], i == 1);
            EXPECT_EQ(line["saleDate"], invoice["invDate"]);
            expectAmounts(line, expected[i]);
        }

        const Json &member = invoice["memberId"];
        EXPECT_EQ(member["memberContact"], contact);
        EXPECT_EQ(member["memberType"], "Customer");
        EXPECT_EQ(member["memberName"], "Asha Kulkarni");
        EXPECT_EQ(member["memberGst"], "27ABCDE1234F1Z5");
        // Members grow by one only when the contact was not known as a Customer.
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "MemberInfo"), membersBefore + (c.memberIsNew ? 1 : 0));

        // The sale's ledger entry: a debit of the net on the member, described by the invoice
        // number and the count of pieces.
        const Json &entry = invoice["transaction"];
        ASSERT_TRUE(entry.is_object());
        EXPECT_EQ(entry["memberId"], member["_id"]);
        EXPECT_DOUBLE_EQ(entry["transAmount"].get<double>(), 20200);
        EXPECT_EQ(entry["transType"], "Debit");
        EXPECT_EQ(entry["transSource"], "sale");
        EXPECT_EQ(entry["transDescription"], "Invoice # " + display + " | 2 PC");
        // Exactly one ledger entry per saved bill.
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "MemberTransaction"), entriesBefore + 1);
        expectReads(byId("MemberTransaction", entry["_id"]), shapes::memberTransaction, "ledger entry");
    }
}

TEST_F(SaleTest, RefusedSaveNamesTheUnitAndKeepsNothing)
{
    // Three units in stock and one held; the first two are sold below, and the third stays in
    // stock for the refused bills.
    const std::vector<Json> units = unitsWithStatus("inStock", 3);
    const Json held = unitsWithStatus("onHold", 1).front();
    // The first two units are sold once; every case below then tries to save a bill.
    ASSERT_EQ(
        post("custom/saveSale", saveBody("soldOut", "Customer", twoLineCart(units, "soldOut"), "9000012345")).status,
        200);
    struct Case {
        const char *name;
        std::function<Json()> body;
        int status;
        std::string message; // a part of the refusal's message
    };
    const Json fresh = units[2];
    // Replaces the cart and keeps finalQty in step with it, but the totals stay base's one-line
    // figures.
    const auto withCart = [](Json body, Json cart) {
        body["finalQty"] = cart.size();
        body["finalCart"] = std::move(cart);
        return body;
    };
    // A one-line bill of the unit still in stock whose totals add up, so each case changes one
    // thing.
    const Json base =
        saveBody("soldOut", "Customer", Json::array({cartLine(fresh, firstLine, "soldOut", false)}), "9000012345");
    const std::vector<Case> cases = {
        {"the same units again",
         [&] { return saveBody("soldOut", "Customer", twoLineCart(units, "soldOut"), "9000012345"); }, 409,
         "SKU " + units[0]["sku"].get<std::string>() + " is already sold"},
        {"a unit in stock before a sold one",
         [&] {
             // The sold unit is second in the cart and the refusal still names it, so a line in
             // stock ahead of it does not hide it; the totals here do not match the cart, yet the
             // reply reports the unit.
             return withCart(base, Json::array({cartLine(fresh, firstLine, "soldOut", false),
                                                cartLine(units[1], secondLine, "soldOut", false)}));
         },
         409, "SKU " + units[1]["sku"].get<std::string>() + " is already sold"},
        {"a held unit on hold",
         [&] { return withCart(base, Json::array({cartLine(held, firstLine, "onHold", false)})); }, 409,
         "SKU " + held["sku"].get<std::string>() + " is on hold"},
        {"an unknown unit",
         [&] {
             Json line = cartLine(fresh, firstLine, "soldOut", false);
             // A well-formed id that matches no unit gives 404.
             line["productId"] = "0123456789abcdef01234567";
             return withCart(base, Json::array({line}));
         },
         404, "does not exist"},
        {"one unit twice",
         [&] {
             // The same unit on two lines is refused even though the unit is in stock.
             return withCart(base, Json::array({cartLine(fresh, firstLine, "soldOut", false),
                                                cartLine(fresh, firstLine, "soldOut", false)}));
         },
         400, "twice in the cart"},
        {"an empty cart", [&] { return withCart(base, Json::array()); }, 400, "No Items In Cart"},
        {"a line without its price",
         [&] {
             Json line = cartLine(fresh, firstLine, "soldOut", false);
             // A line missing sellingPrice is refused with a message naming that key.
             line.erase("sellingPrice");
             return withCart(base, Json::array({line}));
         },
         400, "sellingPrice"},
        {"an unknown bill type",
         [&] {
             Json body = base;
             // "sold" is not one of the bill types.
             body["billType"] = "sold";
             return body;
         },
         400, "billType"},
        {"a short contact",
         [&] {
             Json body = base;
             // Nine digits; the message quotes the contact that was sent.
             body["memberContact"] = "900001234";
             body["memberContactHelp"] = "900001234";
             return body;
         },
         400, "Invalid Contact Number : 900001234"},
        {"no name",
         [&] {
             Json body = base;
             // An empty name, with the Help field set to the text null.
             body["memberName"] = "";
             body["memberNameHelp"] = "null";
             return body;
         },
         400, "Name is Missing"},
        {"a quantity that is not the cart's",
         [&] {
             Json body = base;
             // finalQty must equal the size of the cart.
             body["finalQty"] = 2;
             return body;
         },
         400, "finalQty"},
        // Refused only when the invoice is written, after the unit and the member: all of it is taken back.
        {"an unknown finance company",
         [&] {
             Json body = base;
             // A contact no member has, so the refused save would otherwise leave a new member
             // behind.
             body["memberContact"] = "9000099999";
             body["financeCompany"] = "0123456789abcdef01234567";
             return body;
         },
         400, "financeCompany"},
        // The totals are the lines' sums to the paisa; the server keeps no bill that does not add up.
        {"a net that is not the lines'",
         [&] {
             Json body = base;
             // A net of 5 against lines that add up to 11700; the message quotes both.
             body["finalNetAmount"] = 5;
             return body;
         },
         400, "\"finalNetAmount\" 5 is not what the lines add up to (11700)"},
        {"a GST total a paisa off",
         [&] {
             Json body = base;
             // One paisa over the line's 1800 is refused, so the totals are compared exactly.
             body["finalGstAmount"] = 1800.01;
             return body;
         },
         400, "finalGstAmount"},
        {"a discount below the lines' own",
         [&] {
             Json body = base;
             // The invoice discount may not fall below the sum of the lines' discounts, which is
             // 100 here.
             body["invDiscount"] = 50;
             return body;
         },
         400, "invDiscount"},
        {"a round-off sent as a number",
         [&] {
             Json body = base;
             // finalRoundOff must be text such as +0.5, not a number.
             body["finalRoundOff"] = 0.5;
             return body;
         },
         400, "finalRoundOff"},
    };
    // One snapshot is taken before all cases; each case must leave storedModels untouched, so the
    // same snapshot holds for the next one.
    const std::string before = snapshot(storedModels);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = post("custom/saveSale", c.body());
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_NE(result.message().find(c.message), std::string::npos) << result.message();
        EXPECT_EQ(snapshot(storedModels), before);
    }
}

TEST_F(SaleTest, HoldAndExchangeOutRecordEachUnitForTheMember)
{
    struct Case {
        const char *billType;
        const char *memberType;
        const char *model;
        const shapes::Shape *shape;
    };
    // A hold records OnHold entries for a Customer, and an exchange out records Barter entries for
    // a Barter member.
    const std::vector<Case> cases = {{"onHold", "Customer", "OnHold", &shapes::onHold},
                                     {"exchangedOut", "Barter", "Barter", &shapes::barter}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.billType);
        const std::vector<Json> units = unitsWithStatus("inStock", 2);
        const std::size_t invoicesBefore = m_server.countDocuments(demo::tenantName, "SaleInvoice");
        const HttpResult result =
            post("custom/saveSale", saveBody(c.billType, c.memberType, twoLineCart(units, c.billType), "9000054321"));
        ASSERT_EQ(result.status, 200) << result.body;
        // One record id per cart line, in cart order; data._id repeats the first.
        const Json &ids = result.json["data"]["ids"];
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(result.json["data"]["_id"], ids[0]);
        // Neither bill type writes a sale invoice.
        EXPECT_EQ(m_server.countDocuments(demo::tenantName, "SaleInvoice"), invoicesBefore);

        const Amounts expected[] = {firstLine, secondLine};
        for (std::size_t i = 0; i < 2; ++i) {
            const Json record = byId(c.model, ids[i]);
            ASSERT_TRUE(record.is_object());
            expectReads(record, *c.shape, c.model);
            EXPECT_EQ(record["memberId"]["memberContact"], "9000054321");
            EXPECT_EQ(record["memberId"]["memberType"], c.memberType);
            // The record's stock is the unit itself, with the bill type as its status and the
            // line's amounts.
            EXPECT_EQ(record["stock"]["_id"], units[i]["_id"]);
            EXPECT_EQ(record["stock"]["currentStatus"], c.billType);
            expectAmounts(record["stock"], expected[i]);
            // An exchange out also posts one ledger entry per line, for the line's selling price,
            // on the record's member.
            if (std::string(c.model) == "Barter") {
                EXPECT_EQ(record["barterType"], "OUT");
                EXPECT_EQ(record["transaction"]["memberId"], record["memberId"]["_id"]);
                EXPECT_DOUBLE_EQ(record["transaction"]["transAmount"].get<double>(), expected[i].selling);
            }
        }
    }
}

TEST_F(SaleTest, RemovingOneUnitRecomputesTheInvoiceAndLedger)
{
    struct Case {
        const char *name;
        double invoiceDiscount; // given on the whole invoice at payment, beyond the lines' own
        double discount;
        double subTotal;
        double net;
        const char *roundOff;
    };
    // Removing the second line, of 8499.5, leaves the first: a net of 11700 with round-off 0.0.
    // With 50.4 off the whole invoice, it leaves a discount of 150.4, a subtotal of 11649.6 and a
    // net of 11650 with +0.4.
    const std::vector<Case> cases = {{"lines' discounts only", 0, 100, 11700, 11700, "0.0"},
                                     {"with a discount on the whole invoice", 50.4, 150.4, 11649.6, 11650, "+0.4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Sale sale = sellTwo();
        if (c.invoiceDiscount > 0) {
            // As the payment collected later records it (generic writes may not change an invoice's totals).
            m_server.withRepo(demo::tenantName, [&](Repository &repo) {
                // Written straight into the repository: a discount of 150.4 and a subtotal of
                // 20149.1, as a payment with 50.4 off would leave them.
                repo.update(
                    "SaleInvoice", sale.invoiceId,
                    Json{{"invDiscount", 100 + c.invoiceDiscount}, {"finalSubTotal", 20199.5 - c.invoiceDiscount}});
            });
        }
        // The unit about to be removed is marked uploaded first, so expectBackInStock shows that
        // the removal clears the mark.
        markUploaded(sale.unitIds[1]);
        const HttpResult result =
            post("custom/deleteSaleSingle",
                 Json{{"skipMiddleWare", true}, {"invId", sale.invoiceId}, {"stockId", sale.unitIds[1]}});
        ASSERT_EQ(result.status, 200) << result.body;
        EXPECT_EQ(result.json["data"]["_id"], sale.invoiceId);

        const Json invoice = byId("SaleInvoice", sale.invoiceId);
        expectReads(invoice, shapes::saleInvoice, "invoice");
        EXPECT_EQ(invoice["finalQty"], 1);
        ASSERT_EQ(invoice["stock"].size(), 1u);
        EXPECT_EQ(invoice["stock"][0]["_id"], sale.unitIds[0]);
        EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), 10000);
        EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), 1800);
        EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), c.discount);
        EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), c.subTotal);
        EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), c.net);
        // The rounded net is stored as a JSON integer, not as a float.
        EXPECT_TRUE(invoice["finalNetAmount"].is_number_integer());
        EXPECT_EQ(invoice["finalRoundOff"], c.roundOff);
        // The ledger entry follows the new net, and its description counts one piece.
        EXPECT_DOUBLE_EQ(invoice["transaction"]["transAmount"].get<double>(), c.net);
        EXPECT_EQ(invoice["transaction"]["transDescription"],
                  "Invoice # " + invoice["invNumberDisplay"].get<std::string>() + " | 1 PC");
        expectBackInStock(byId("PurchaseStock", sale.unitIds[1]));
        // The unit left on the invoice stays sold.
        EXPECT_EQ(byId("PurchaseStock", sale.unitIds[0])["currentStatus"], "soldOut");
    }
}

// Amounts that are not exact at 2 decimals: after a unit is removed or added, every line still adds up to its
// price with its GST rounded once from the undiscounted price, and the totals are the sums of the lines, as a bill
// saved afresh with those lines would carry them.
TEST_F(SaleTest, LaterChangesKeepLinesAndTotalsToThePaisa)
{
    // 333.33 × 18 / 118 = 50.847, rounded to 50.85, which leaves a basic of 282.48.
    const Amounts third = {282.48, 50.85, 0, 333.33};          // 333.33 at 18 %
    // 15999 × 18 / 118 = 2440.525, rounded to 2440.53, which leaves a basic of 13558.47.
    const Amounts big = {13558.47, 2440.53, 0, 15999};         // 15999 at 18 %
    const Amounts bigLess = {13558.47, 2440.53, 0.5, 15998.5}; // 15999 less 0.50, GST on the undiscounted price
    // 999 × 18 / 118 = 152.390, rounded to 152.39, which leaves a basic of 846.61.
    const Amounts small = {846.61, 152.39, 0, 999};            // 999 at 18 %
    struct Header {
        double basic;
        double gst;
        double discount;
        double subTotal;
        double net;
        const char *roundOff;
    };
    struct Case {
        const char *name;
        std::vector<Amounts> sold;
        std::optional<std::size_t> removed; // the line removed, or
        std::optional<Amounts> added;       // the line added later
        std::vector<Amounts> lines;         // the invoice's lines afterwards
        Header header;
    };
    // In case one, two lines of 333.33 remain. Their GST total is 50.85 + 50.85 = 101.7, where 18
    // % taken out of 666.66 at once would give 101.69, so the totals must be the lines' sums; the
    // net rounds 666.66 to 667 with +0.34. In case three, 13558.47 + 282.48 = 13840.95 and 15998.5
    // + 333.33 = 16331.83, netted to 16332 with +0.17.
    const std::vector<Case> cases = {
        {"three lines of 333.33, one removed",
         {third, third, third},
         1,
         {},
         {third, third},
         {564.96, 101.7, 0, 666.66, 667, "+0.34"}},
        {"15999 and 999, the 999 removed", {big, small}, 1, {}, {big}, {13558.47, 2440.53, 0, 15999, 15999, "0.0"}},
        {"333.33 added to 15999 less 0.50",
         {bigLess},
         {},
         third,
         {bigLess, third},
         {13840.95, 2491.38, 0.5, 16331.83, 16332, "+0.17"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One unit more than the bill sells; the last one is the unit the add case brings in
        // later.
        const std::vector<Json> units = unitsWithStatus("inStock", c.sold.size() + 1);
        // Asserted because unitsWithStatus returns fewer units when the store lacks them.
        ASSERT_EQ(units.size(), c.sold.size() + 1);
        Json cart = Json::array();
        // Totals summed in paise from the lines the bill sells.
        std::int64_t basic = 0, gst = 0, discount = 0, selling = 0;
        for (std::size_t i = 0; i < c.sold.size(); ++i) {
            cart.push_back(cartLine(units[i], c.sold[i], "soldOut", false));
            basic += std::llround(c.sold[i].basic * 100);
            gst += std::llround(c.sold[i].gst * 100);
            discount += std::llround(c.sold[i].discount * 100);
            selling += std::llround(c.sold[i].selling * 100);
        }
        Json body = saveBody("soldOut", "Customer", cart, "9000012345");
        body["finalBasicPrice"] = basic / 100.0;
        body["finalGstAmount"] = gst / 100.0;
        body["invDiscount"] = discount / 100.0;
        body["finalSubTotal"] = selling / 100.0;
        // The net is sent as a whole number. llround takes the paise sum, read in rupees, to the
        // nearest rupee, half away from zero; e.g. 1599850 paise is 15998.5, which gives 15999 and
        // a round-off of +0.5.
        body["finalNetAmount"] = std::llround(selling / 100.0);
        body["finalRoundOff"] = money::roundOffText(double(std::llround(selling / 100.0) * 100 - selling) / 100, 0);
        const HttpResult saved = post("custom/saveSale", body);
        ASSERT_EQ(saved.status, 200) << saved.body;
        const std::string invoiceId = saved.json["data"]["_id"];

        HttpResult changed;
        // Either one line is taken off or a unit in stock is added, never both.
        if (c.removed) {
            changed = post("custom/deleteSaleSingle",
                           Json{{"skipMiddleWare", true}, {"invId", invoiceId}, {"stockId", units[*c.removed]["_id"]}});
        } else {
            const Amounts &line = *c.added;
            // The added unit is the extra one, so it is not already on the invoice.
            changed = post("custom/addSaleLater", laterSaleBody(units.back()["_id"], invoiceId, line));
        }
        ASSERT_EQ(changed.status, 200) << changed.body;

        const Json invoice = byId("SaleInvoice", invoiceId);
        expectReads(invoice, shapes::saleInvoice, "invoice");
        // Each remaining line keeps the amounts it was sold with, and the count follows the lines.
        ASSERT_EQ(invoice["stock"].size(), c.lines.size());
        EXPECT_EQ(invoice["finalQty"], c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            expectAmounts(invoice["stock"][i], c.lines[i]);
        }
        EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), c.header.basic);
        EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), c.header.gst);
        EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), c.header.discount);
        EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), c.header.subTotal);
        EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), c.header.net);
        EXPECT_EQ(invoice["finalRoundOff"], c.header.roundOff);
        // The ledger entry follows the new net.
        EXPECT_DOUBLE_EQ(invoice["transaction"]["transAmount"].get<double>(), c.header.net);
    }
}

TEST_F(SaleTest, CancellingReturnsEveryUnitAndRemovesTheSaleFromTheLedger)
{
    const Sale sale = sellTwo();
    // The ledger entry's id is read before the cancel, since the entry is checked afterwards
    // through its own record.
    const std::string entryId = byId("SaleInvoice", sale.invoiceId)["transaction"]["_id"];
    // One unit carries the upload mark, so the cancel can be seen clearing it.
    markUploaded(sale.unitIds[0]);
    const HttpResult result = post(
        "custom/cancelInvoice", Json{{"skipMiddleWare", true}, {"invId", sale.invoiceId}, {"stockIds", sale.unitIds}});
    ASSERT_EQ(result.status, 200) << result.body;
    const Json invoice = byId("SaleInvoice", sale.invoiceId);
    // A cancelled invoice is kept with status 0 and still reads in the app's shape.
    EXPECT_EQ(invoice["status"], 0);
    expectReads(invoice, shapes::saleInvoice, "invoice");
    for (const std::string &id : sale.unitIds)
        expectBackInStock(byId("PurchaseStock", id));
    EXPECT_EQ(byId("MemberTransaction", entryId)["status"], 0);
    // Back in stock, the units sell again.
    EXPECT_EQ(
        post("custom/saveSale",
             saveBody("soldOut", "Customer",
                      Json::array({cartLine(byId("PurchaseStock", sale.unitIds[0]), firstLine, "soldOut", false),
                                   cartLine(byId("PurchaseStock", sale.unitIds[1]), secondLine, "soldOut", false)}),
                      "9000012345"))
            .status,
        200);
}

TEST_F(SaleTest, AddingAUnitLaterSellsItOnTheInvoice)
{
    const Sale sale = sellTwo();
    const Json unit = unitsWithStatus("inStock", 1).front();
    // hideSku true on the added line is stored as sent.
    const HttpResult result = post("custom/addSaleLater", laterSaleBody(unit["_id"], sale.invoiceId, laterLine, true));
    ASSERT_EQ(result.status, 200) << result.body;
    const Json invoice = byId("SaleInvoice", sale.invoiceId);
    expectReads(invoice, shapes::saleInvoice, "invoice");
    EXPECT_EQ(invoice["finalQty"], 3);
    ASSERT_EQ(invoice["stock"].size(), 3u);
    const Json &added = invoice["stock"][2];
    EXPECT_EQ(added["_id"], unit["_id"]);
    EXPECT_EQ(added["currentStatus"], "soldOut");
    EXPECT_EQ(added["hideSku"], true);
    EXPECT_EQ(added["saleDate"], invoice["invDate"]);
    expectAmounts(added, laterLine);
    // The new totals are 17202.97 + 847.46 = 18050.43 and 3096.53 + 152.54 = 3249.07, and 20199.5
    // + 1000 = 21199.5, netted to 21200 with +0.5; the discount stays the first line's 100.
    EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), 18050.43);
    EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), 3249.07);
    EXPECT_DOUBLE_EQ(invoice["invDiscount"].get<double>(), 100);
    EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), 21199.5);
    EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), 21200);
    EXPECT_EQ(invoice["finalRoundOff"], "+0.5");
    EXPECT_DOUBLE_EQ(invoice["transaction"]["transAmount"].get<double>(), 21200);
}

// Given units of 18 %, when a line splits its price otherwise than the counter does (the GST taken out of the price
// before the discount at the unit's rate, rounded once, the basic the rest), then the sale, the hold, the exchange out
// and the unit added later are each refused naming the SKU and the right split, and nothing is kept; the counter's
// split is taken.
TEST_F(SaleTest, ALinesGstIsTheUnitsRateTakenOutOfItsPrice)
{
    // An invoice for the unit-added-later path to aim at.
    const Sale sale = sellTwo();
    // units[0] is tried with each wrong split; units[1] and units[2] serve the mixed bill and the
    // accepted bill.
    const std::vector<Json> units = unitsWithStatus("inStock", 3);
    ASSERT_EQ(units.size(), 3u);
    const std::string sku = units[0]["sku"];
    // Wrong splits of one line whose right split is 10000 + 1800. The third takes 18 % out of the
    // discounted 11700 (11700 × 18 / 118 = 1784.75) instead of the undiscounted 11800.
    const struct {
        const char *name;
        Amounts line;
    } refused[] = {
        {"11800 as 11800 + 0", {11800, 0, 0, 11800}},
        {"11800 as 6800 + 5000", {6800, 5000, 0, 11800}},
        {"11800 less 100, the GST of the discounted price", {10015.25, 1784.75, 100, 11700}},
        {"a paisa of GST too many", {9999.99, 1800.01, 0, 11800}},
    };
    // An exchange out bills a Barter member, and the other bill types bill a Customer.
    const auto bill = [&](const std::string &billType, const Amounts &line) {
        return saveBody(billType, billType == "exchangedOut" ? "Barter" : "Customer",
                        Json::array({cartLine(units[0], line, billType, false)}), "9000012345");
    };
    const struct {
        const char *name;
        std::function<HttpResult(const Amounts &)> save;
    } paths[] = {
        {"sale bill", [&](const Amounts &line) { return post("custom/saveSale", bill("soldOut", line)); }},
        {"hold", [&](const Amounts &line) { return post("custom/saveSale", bill("onHold", line)); }},
        {"exchange out", [&](const Amounts &line) { return post("custom/saveSale", bill("exchangedOut", line)); }},
        {"unit added later",
         [&](const Amounts &line) {
             return post("custom/addSaleLater", laterSaleBody(units[0]["_id"], sale.invoiceId, line));
         }},
    };
    // Every path meets every wrong split, each with its own snapshot, so a refused attempt that
    // left anything behind is caught at once.
    for (const auto &path : paths) {
        for (const auto &c : refused) {
            SCOPED_TRACE(std::string(path.name) + ": " + c.name);
            const std::string before = snapshot(storedModels);
            const HttpResult result = path.save(c.line);
            EXPECT_EQ(result.status, 400) << result.body;
            EXPECT_NE(result.message().find("SKU " + sku), std::string::npos) << result.body;
            // The message names the right split of 11800 at 18 %.
            EXPECT_NE(result.message().find("basic 10000 + GST 1800"), std::string::npos) << result.body;
            EXPECT_EQ(snapshot(storedModels), before);
        }
    }

    // Two lines of one bill, one split by the rate and one not: refused as a whole, naming the line that is not.
    const HttpResult mixed =
        post("custom/saveSale", saveBody("soldOut", "Customer",
                                         Json::array({cartLine(units[1], {10000, 1800, 0, 11800}, "soldOut", false),
                                                      cartLine(units[2], {6800, 5000, 0, 11800}, "soldOut", false)}),
                                         "9000012345"));
    // Refused as a whole, so units[1], whose split is right, is not sold either and stays free for
    // the bill below.
    EXPECT_EQ(mixed.status, 400) << mixed.body;
    EXPECT_NE(mixed.message().find("SKU " + units[2]["sku"].get<std::string>()), std::string::npos) << mixed.body;

    // The counter's split, with and without a discount, is taken as sent.
    const HttpResult taken =
        post("custom/saveSale", saveBody("soldOut", "Customer",
                                         Json::array({cartLine(units[1], {10000, 1800, 0, 11800}, "soldOut", false),
                                                      cartLine(units[2], {10000, 1800, 100, 11700}, "soldOut", false)}),
                                         "9000012345"));
    ASSERT_EQ(taken.status, 200) << taken.body;
    // The stored amounts are exactly those sent.
    expectAmounts(byId("PurchaseStock", units[1]["_id"]), {10000, 1800, 0, 11800});
    expectAmounts(byId("PurchaseStock", units[2]["_id"]), {10000, 1800, 100, 11700});
}

// Given an invoice whose line an older server stored off the rate (11800 + 0 less 100 of an 18 % unit), when a unit
// is added to it later and another taken off, then its stored lines stay as they were sold and its totals are the
// sums of the lines it holds.
TEST_F(SaleTest, LaterChangesRewriteNoStoredLine)
{
    const Sale sale = sellTwo();
    m_server.withRepo(demo::tenantName, [&](Repository &repo) {
        // Rewritten in the repository to a basic of 11800 and GST of 0, keeping the discount of
        // 100 and the price of 11700: a line the rate check would now refuse.
        Json unit = *repo.storedById("PurchaseStock", sale.unitIds[0]);
        unit["saleBasicPrice"] = 11800;
        unit["saleGstAmount"] = 0;
        repo.put("PurchaseStock", unit);
        Json invoice = *repo.storedById("SaleInvoice", sale.invoiceId);
        invoice["finalBasicPrice"] = 19002.97; // 11800 + 7202.97
        invoice["finalGstAmount"] = 1296.53;   // 0 + 1296.53
        repo.put("SaleInvoice", invoice);
    });
    const Json later = unitsWithStatus("inStock", 1).front();
    // Adding laterLine moves the totals by its amounts only: 19002.97 + 847.46 = 19850.43 and
    // 1296.53 + 152.54 = 1449.07.
    const HttpResult added = post("custom/addSaleLater", laterSaleBody(later["_id"], sale.invoiceId, laterLine));
    ASSERT_EQ(added.status, 200) << added.body;
    // The stored line of 11800 + 0 is left as it was.
    expectAmounts(byId("PurchaseStock", sale.unitIds[0]), {11800, 0, 100, 11700});
    Json invoice = byId("SaleInvoice", sale.invoiceId);
    EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), 19850.43);
    EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), 1449.07);
    EXPECT_DOUBLE_EQ(invoice["finalSubTotal"].get<double>(), 21199.5);

    const HttpResult removed =
        post("custom/deleteSaleSingle", Json{{"invId", sale.invoiceId}, {"stockId", sale.unitIds[1]}});
    // Removing the second unit leaves a basic of 11800 + 847.46 = 12647.46, GST of 0 + 152.54, and
    // a net of 11700 + 1000 = 12700.
    ASSERT_EQ(removed.status, 200) << removed.body;
    expectAmounts(byId("PurchaseStock", sale.unitIds[0]), {11800, 0, 100, 11700});
    invoice = byId("SaleInvoice", sale.invoiceId);
    EXPECT_DOUBLE_EQ(invoice["finalBasicPrice"].get<double>(), 12647.46);
    EXPECT_DOUBLE_EQ(invoice["finalGstAmount"].get<double>(), 152.54);
    EXPECT_DOUBLE_EQ(invoice["finalNetAmount"].get<double>(), 12700);
}

TEST_F(SaleTest, LaterChangesRefuseWhatCannotBeDoneAndKeepNothing)
{
    const Sale sale = sellTwo();
    const Json oneUnit = unitsWithStatus("inStock", 1).front();
    // A one-line invoice for the remove-the-last-unit case, its totals set to the single line's.
    const HttpResult single = post("custom/saveSale", [&] {
        Json body = saveBody("soldOut", "Customer", Json::array({cartLine(oneUnit, firstLine, "soldOut", false)}),
                             "9000012345");
        body.update(Json{{"finalQty", 1},
                         {"finalBasicPrice", firstLine.basic},
                         {"finalGstAmount", firstLine.gst},
                         {"invDiscount", firstLine.discount},
                         {"finalSubTotal", firstLine.selling},
                         {"finalNetAmount", firstLine.selling},
                         {"finalRoundOff", "0.0"}});
        return body;
    }());
    ASSERT_EQ(single.status, 200) << single.body;
    const std::string singleId = single.json["data"]["_id"];
    // A cancelled invoice for the cases that act on one.
    const Sale cancelled = sellTwo();
    ASSERT_EQ(
        post("custom/cancelInvoice", Json{{"invId", cancelled.invoiceId}, {"stockIds", cancelled.unitIds}}).status,
        200);
    const Json inStock = unitsWithStatus("inStock", 1).front();
    const std::string inStockSku = inStock["sku"];
    const Json held = unitsWithStatus("onHold", 1).front();
    // The SKU that the add-a-sold-unit refusal must name.
    const std::string soldSku = byId("PurchaseStock", sale.unitIds[0])["sku"];
    const auto addBody = [](const std::string &invoiceId, const Json &unit) {
        return laterSaleBody(unit["_id"], invoiceId, laterLine);
    };

    struct Case {
        const char *name;
        const char *path;
        Json body;
        int status;
        std::string message;
    };
    // Each body is built when the list is made, before the snapshot below. A cancel must name
    // exactly the invoice's units: one extra unit is refused by its SKU, and one too few is
    // answered with a request to reload.
    const std::vector<Case> cases = {
        {"remove a unit not on the invoice", "custom/deleteSaleSingle",
         Json{{"invId", sale.invoiceId}, {"stockId", inStock["_id"]}}, 409, "SKU " + inStockSku + " is not on invoice"},
        {"remove the last unit", "custom/deleteSaleSingle", Json{{"invId", singleId}, {"stockId", oneUnit["_id"]}}, 409,
         "cancel the invoice instead"},
        {"remove from a cancelled invoice", "custom/deleteSaleSingle",
         Json{{"invId", cancelled.invoiceId}, {"stockId", cancelled.unitIds[0]}}, 409, "is already cancelled"},
        {"remove from an unknown invoice", "custom/deleteSaleSingle",
         Json{{"invId", "0123456789abcdef01234567"}, {"stockId", sale.unitIds[0]}}, 404, "Sale Invoice Not Found"},
        {"cancel a cancelled invoice", "custom/cancelInvoice",
         Json{{"invId", cancelled.invoiceId}, {"stockIds", cancelled.unitIds}}, 409, "is already cancelled"},
        {"cancel naming a unit not on the invoice", "custom/cancelInvoice",
         Json{{"invId", sale.invoiceId}, {"stockIds", Json::array({sale.unitIds[0], sale.unitIds[1], inStock["_id"]})}},
         409, "SKU " + inStockSku + " is not on invoice"},
        {"cancel naming fewer units than the invoice holds", "custom/cancelInvoice",
         Json{{"invId", sale.invoiceId}, {"stockIds", Json::array({sale.unitIds[0]})}}, 409, "reload the invoice"},
        {"add a sold unit", "custom/addSaleLater", addBody(sale.invoiceId, byId("PurchaseStock", sale.unitIds[0])), 409,
         "SKU " + soldSku + " is already sold"},
        {"add a held unit", "custom/addSaleLater", addBody(sale.invoiceId, held), 409, "is on hold"},
        {"add to a cancelled invoice", "custom/addSaleLater", addBody(cancelled.invoiceId, inStock), 409,
         "is already cancelled"},
        {"add a unit without its price", "custom/addSaleLater",
         [&] {
             Json body = addBody(sale.invoiceId, inStock);
             body.erase("sellingPrice");
             return body;
         }(),
         400, "sellingPrice"},
    };
    // One snapshot for all cases, since each must leave storedModels as it was.
    const std::string before = snapshot(storedModels);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = post(c.path, c.body);
        EXPECT_EQ(result.status, c.status) << result.body;
        EXPECT_NE(result.message().find(c.message), std::string::npos) << result.message();
        EXPECT_EQ(snapshot(storedModels), before);
    }
}

TEST_F(SaleTest, InvoiceEditStoresDateFinanceAndGstBilling)
{
    const Sale sale = sellTwo();
    const std::string financeId = find("SingleValue", Json{{"valueType", "finance"}}).front()["_id"];
    struct Case {
        const char *name;
        Json useData;
        Json finance; // the finance company's _id after the edit, null for none
    };
    // Run in order on one invoice: the second case leaves financeCompany out and keeps the first's
    // choice, and the third's empty string clears it to null.
    const std::vector<Case> cases = {
        {"finance chosen", Json{{"invDate", "2026-12-10"}, {"financeCompany", financeId}, {"isGstBilling", true}},
         financeId},
        {"finance left out keeps it", Json{{"invDate", "2026-12-11"}, {"isGstBilling", false}}, financeId},
        {"finance cleared", Json{{"invDate", "2026-12-12"}, {"financeCompany", ""}, {"isGstBilling", true}}, Json()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The edit carries the sale list's request along, as the app sends it.
        const HttpResult result = m_server.put("common/updateOne",
                                               Json{{"useModel", "SaleInvoice"},
                                                    {"useWhere", Json::object()},
                                                    {"useSort", {{"createdAt", 1}, {"invNumber", 1}}},
                                                    {"useLimit", 1500},
                                                    {"useMessage", "Sale Info"},
                                                    {"useData", c.useData},
                                                    {"useUpdateWhere", sale.invoiceId},
                                                    {"skipMiddleWare", true}},
                                               m_token);
        ASSERT_EQ(result.status, 200) << result.body;
        // The reply's message is the useMessage text followed by the result.
        EXPECT_EQ(result.message(), "Sale Info Updated Successfully");
        const std::string day = c.useData["invDate"];
        // A one-day range on invDate, as the sale list queries it, must find the invoice on its
        // new date.
        const std::vector<Json> onDay =
            find("SaleInvoice",
                 Json{{"$and",
                       {{{"invDate", {{"$gte", day}}}}, {{"invDate", {{"$lte", day}}}}, {{"_id", sale.invoiceId}}}}});
        ASSERT_EQ(onDay.size(), 1u) << "the list of " << day << " holds the invoice";
        const Json &invoice = onDay.front();
        expectReads(invoice, shapes::saleInvoice, "invoice");
        EXPECT_EQ(invoice["isGstBilling"], c.useData["isGstBilling"]);
        // When cleared, financeCompany must read as null; otherwise its populated _id is compared.
        if (c.finance.is_null())
            EXPECT_TRUE(invoice["financeCompany"].is_null()) << invoice["financeCompany"].dump();
        else
            EXPECT_EQ(invoice["financeCompany"]["_id"], c.finance);
    }
}

TEST(SaleMoneyTest, RoundingAndRoundOffMatchTheCounter)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    // The expectations round half away from zero on the double as stored: -2.5 gives -3 and 0.125,
    // exact in binary, gives 0.13, while 1.005 gives 1.0.
    const std::vector<Case> rounding = {
        {20199.5, 0, 20200}, {20199.49, 0, 20199}, {-2.5, 0, -3},      {0.125, 2, 0.13},
        {1.005, 2, 1.0},     {5.0025, 3, 5.003},   {-0.495, 2, -0.49}, {0.004, 2, 0},
    };
    for (const Case &c : rounding)
        EXPECT_DOUBLE_EQ(money::roundTo(c.value, c.decimals), c.rounded) << c.value << " to " << c.decimals;

    struct RoundOff {
        double net;
        double subTotal;
        const char *text;
    };
    // roundOffText(net, subTotal) writes the net less the subtotal with a sign and at least one
    // decimal, and 0.0 when they match.
    const std::vector<RoundOff> roundOffs = {
        {20200, 20199.5, "+0.5"}, {20199, 20199.49, "-0.49"}, {11700, 11700, "0.0"},
        {100, 99, "+1.0"},        {11650, 11649.6, "+0.4"},   {11649, 11649.4, "-0.4"},
    };
    for (const RoundOff &c : roundOffs)
        EXPECT_EQ(money::roundOffText(c.net, c.subTotal), c.text) << c.net << " - " << c.subTotal;

    struct Gst {
        money::Paise price;
        int rate;
        money::Paise gst;
    };
    // includedGst takes the rate's share out of a price in paise, rounded once: 1599900 × 18 / 118
    // = 244052.54 gives 244053, and 14 × 12 / 112 = 1.5 gives 2.
    const std::vector<Gst> gsts = {
        {1599900, 18, 244053}, {33333, 18, 5085},
        {1180000, 18, 180000}, {14, 12, 2}, // exactly half a paisa: away from zero
        {99900, 28, 21853},    {50000, 0, 0},
    };
    for (const Gst &c : gsts) {
        SCOPED_TRACE(std::to_string(c.price) + " at " + std::to_string(c.rate));
        EXPECT_EQ(money::includedGst(c.price, c.rate), c.gst);
        // With no discount, lineOf must split the price into basic and GST with nothing lost to
        // rounding.
        const money::Line line = money::lineOf(c.price, 0, c.rate);
        EXPECT_EQ(line.basic + line.gst, c.price);
    }
    // toPaise converts rupees to whole paise, e.g. 13558.475 to 1355848.
    EXPECT_EQ(money::toPaise(13558.475), 1355848);
    EXPECT_EQ(money::toPaise(-0.495), -49);
    EXPECT_DOUBLE_EQ(money::rupees(1355847), 13558.47);

    // jsonAmount stores a whole amount as a JSON integer and any other as a float, which the
    // integer check on a stored net relies on.
    EXPECT_TRUE(money::jsonAmount(20200.0).is_number_integer());
    EXPECT_TRUE(money::jsonAmount(20199.5).is_number_float());
}

} // namespace
} // namespace localserver::testing
