// Given the rules of an other sale on their own (no widget, no server): the price split of a line, the totals and
// round-off, the refusals of the item and the billing panel, the save body, the list and search requests and the
// export rows.
#include <gtest/gtest.h>

#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "testlib/fixtures.h"

using namespace Qt::StringLiterals;
namespace calc = other_sale_calculation;
using Json = nlohmann::ordered_json;

namespace {

// Builds the item that each test line starts from. Only the SKU, price, GST percent and discount
// vary, and the product, description and HSN code stay fixed so the body and row checks below can
// spell them out.
calc::ItemValues item(const QString &sku, double price, qint64 gst, double discount)
{
    return {u"Charger"_s, u"Fast 25w"_s, u"8504"_s, sku, gst, price, discount};
}

// One expected split of a line: the inputs (price, GST percent, discount), what makeLine must give
// back for them, and the text lineSplitText writes for it.
struct LineCase {
    double price;
    qint64 gst;
    double discount;
    double basic;
    double gstAmount;
    double selling;
    // Expected split text of the form basic + GST[percent%] - discount = selling. Each amount
    // shows at least one decimal, so 1000 is written "1000.0" while 95.24 keeps both places.
    const char *shown;
};

class OtherSaleLine : public ::testing::TestWithParam<LineCase> {};

// The GST comes out of the undiscounted price once, at 2 decimals, and basic + GST is the price to the paisa.
TEST_P(OtherSaleLine, SplitsThePriceOnceAndShowsTheSplit)
{
    const LineCase &c = GetParam();
    // One line is built at a time, so the duplicate-SKU check never takes part and every case can
    // reuse the same SKU.
    const calc::OtherSaleCart line = calc::makeLine(item(u"SKU-000001"_s, c.price, c.gst, c.discount));
    EXPECT_DOUBLE_EQ(line.saleBasicPrice, c.basic);
    EXPECT_DOUBLE_EQ(line.saleGstAmount, c.gstAmount);
    EXPECT_DOUBLE_EQ(line.saleDiscount, c.discount);
    // The selling price is the full price less the discount: 1180 - 100 = 1080. The basic and GST
    // parts come from the undiscounted price.
    EXPECT_DOUBLE_EQ(line.sellingPrice, c.selling);
    EXPECT_EQ(calc::lineSplitText(line.saleBasicPrice, line.saleGstAmount, line.gstPercent, line.saleDiscount,
                                  line.sellingPrice),
              QString::fromUtf8(c.shown));
}

// Worked splits: 1180 at 18% gives 1180 / 1.18 = 1000 and GST 180. 100 at 5% gives 95.238…,
// rounded to 95.24, and GST 100 - 95.24 = 4.76. 999 at 28% gives 780.47 and 218.53. At 0% the
// basic is the whole price, and a discount equal to it leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, OtherSaleLine,
    ::testing::Values(LineCase{1180, 18, 100, 1000, 180, 1080, "1000.0 + 180.0[18%] - 100.0 = 1080.0"},
                      LineCase{100, 5, 10, 95.24, 4.76, 90, "95.24 + 4.76[5%] - 10.0 = 90.0"},
                      LineCase{999, 28, 0, 780.47, 218.53, 999, "780.47 + 218.53[28%] - 0.0 = 999.0"},
                      LineCase{250, 0, 250, 250, 0, 0, "250.0 + 0.0[0%] - 250.0 = 0.0"}));

TEST(OtherSaleTotals, SumTheLinesInPaiseAndRoundTheNetOnce)
{
    // The three lines from the split cases, so the totals below are plain sums of those worked
    // numbers.
    const QList<calc::OtherSaleCart> cart{calc::makeLine(item(u"SKU-000001"_s, 1180, 18, 100)),
                                          calc::makeLine(item(u"SKU-000002"_s, 100, 5, 10)),
                                          calc::makeLine(item(u"SKU-000003"_s, 999, 28, 0))};
    const calc::Totals t = calc::finalCalculation(cart);
    EXPECT_EQ(t.finalQty, 3);
    // Basic is 1000 + 95.24 + 780.47 = 1875.71, GST is 180 + 4.76 + 218.53 = 403.29, discounts are
    // 100 + 10 + 0 = 110, and selling prices are 1080 + 90 + 999 = 2169. That sum is already
    // whole, so the net equals it and the round-off reads "0.0".
    EXPECT_DOUBLE_EQ(t.finalBasicPrice, 1875.71);
    EXPECT_DOUBLE_EQ(t.finalGstAmount, 403.29);
    EXPECT_DOUBLE_EQ(t.invDiscount, 110);
    EXPECT_DOUBLE_EQ(t.finalSubTotal, 2169);
    EXPECT_DOUBLE_EQ(t.finalNetAmount, 2169);
    EXPECT_EQ(t.finalRoundOff, u"0.0"_s);
    // Three lines make quantity 3, and the button text uses the plural.
    EXPECT_EQ(calc::sideBarSaveBtn(t), u"Save 3 Items"_s);
    EXPECT_EQ(t.stock.size(), 3u);
    // Stock entries keep the cart order. The second is the 5% line, written with the server's key
    // order and its status set to "soldOut".
    EXPECT_EQ(
        t.stock[1].dump(),
        R"({"otherProduct":"Charger","otherDescription":"Fast 25w","otherHsnCode":"8504","otherSku":"SKU-000002",)"
        R"("gstPercent":5,"saleBasicPrice":95.24,"saleGstAmount":4.76,"saleDiscount":10.0,"sellingPrice":90.0,)"
        R"("currentStatus":"soldOut"})");

    // Each case is a single line at 0% GST with no discount, so the net is just the price rounded
    // to a whole number.
    struct RoundCase {
        double price;
        double net;
        const char *roundOff;
        const char *button;
    };
    // 1234.56 rounds up to 1235 with "+0.44". 1234.4 rounds down to 1234 with "-0.4". 1234.5,
    // exactly half, rounds up to 1235 with "+0.5". The round-off carries its sign and drops
    // trailing zeros.
    for (const RoundCase &c :
         {RoundCase{1234.56, 1235, "+0.44", "Save 1 Item"}, RoundCase{1234.4, 1234, "-0.4", "Save 1 Item"},
          RoundCase{1234.5, 1235, "+0.5", "Save 1 Item"}}) {
        const calc::Totals one = calc::finalCalculation({calc::makeLine(item(u"SKU-000009"_s, c.price, 0, 0))});
        EXPECT_DOUBLE_EQ(one.finalNetAmount, c.net) << c.price;
        EXPECT_EQ(one.finalRoundOff, QString::fromLatin1(c.roundOff)) << c.price;
        EXPECT_EQ(calc::sideBarSaveBtn(one), QString::fromLatin1(c.button));
    }
    // An empty cart counts 0 and still uses the singular "Item".
    EXPECT_EQ(calc::sideBarSaveBtn(calc::finalCalculation({})), u"Save 0 Item"_s);
}

TEST(OtherSaleItem, RefusesTheSameSkuExactlyAndUnsoundPrices)
{
    // The cart already holds one line. Each case asks itemFault whether a new item could join it,
    // and an empty fault means accepted.
    const QList<calc::OtherSaleCart> cart{calc::makeLine(item(u"IMEI-ABC1"_s, 500, 18, 0))};
    struct Case {
        calc::ItemValues item;
        QString fault;
    };
    // The price must be above zero. The discount may run from 0 up to and including the price, so
    // 500 on 500 passes while 500.01 and -1 fail.
    const Case cases[] = {
        {item(u"IMEI-ABC1"_s, 500, 18, 0), calc::sameSku},
        // Compared exactly: another letter case is another code.
        {item(u"imei-abc1"_s, 500, 18, 0), {}},
        {item(u"IMEI-ABC2"_s, 0, 18, 0), u"Price must be above 0"_s},
        {item(u"IMEI-ABC2"_s, -5, 18, 0), u"Price must be above 0"_s},
        {item(u"IMEI-ABC2"_s, 500, 18, -1), u"Discount must be between 0 and the price"_s},
        {item(u"IMEI-ABC2"_s, 500, 18, 500.01), u"Discount must be between 0 and the price"_s},
        {item(u"IMEI-ABC2"_s, 500, 18, 500), {}},
    };
    // The printer names the SKU and price of any failing case.
    for (const Case &c : cases)
        EXPECT_EQ(calc::itemFault(cart, c.item), c.fault) << c.item.sku.toStdString() << " " << c.item.price;
}

// A complete panel that saveRefusal accepts. Each case below changes exactly one thing from it.
calc::Panel panel()
{
    calc::Panel p;
    p.invNumberDisplay = u"DM/OS-101"_s;
    p.invDate = u"2026-12-14"_s;
    p.memberContact = u"9876501234"_s;
    p.memberName = u"Asha Rao"_s;
    p.memberAddress = u"MG Road"_s;
    p.memberCity = u"Pune"_s;
    p.memberState = u"Maharashtra"_s;
    return p;
}

TEST(OtherSalePanel, RefusesInOrderWhatTheServerCouldNotBill)
{
    struct Case {
        std::function<void(calc::Panel &)> change;
        // A refusal pairs a message with the key of the field it belongs to. An empty refusal
        // means the panel can be saved.
        SaveRefusal refusal;
    };
    // Every malformed invoice number gets this one refusal, whether it is too long or holds a
    // character outside letters, digits, "-" and "/".
    const SaveRefusal badNumber{u"Invalid Invoice Number : use up to 16 letters, digits, - or /"_s,
                                u"invNumberDisplay"_s};
    // 17 characters fail and 16 pass, and a space or a dot fails. An empty number gets its own
    // "Missing" text. A 9-digit contact is refused, with the number quoted in the message. A city
    // of one space counts as missing. GST billing without a GST number is refused, and with one it
    // passes.
    const Case cases[] = {
        {[](calc::Panel &) {}, {}},
        {[](calc::Panel &p) { p.invNumberDisplay = u"ABCDEFGHIJ-123/45"_s; }, badNumber}, // 17 characters
        {[](calc::Panel &p) { p.invNumberDisplay = u"ABCDEFGHIJ-12/45"_s; }, {}},         // 16
        {[](calc::Panel &p) { p.invNumberDisplay = u"INV 1"_s; }, badNumber},
        {[](calc::Panel &p) { p.invNumberDisplay = u"INV.*"_s; }, badNumber},
        {[](calc::Panel &p) { p.invNumberDisplay = QString(); },
         {u"Invoice Number is Missing"_s, u"invNumberDisplay"_s}},
        {[](calc::Panel &p) { p.memberContact = u"987650123"_s; },
         {u"Invalid Contact Number : 987650123"_s, u"memberContactHelp"_s}},
        {[](calc::Panel &p) { p.memberName = QString(); }, {u"Name is Missing"_s, u"memberNameHelp"_s}},
        {[](calc::Panel &p) { p.memberCity = u" "_s; }, {u"City is Missing"_s, u"memberCityHelp"_s}},
        {[](calc::Panel &p) { p.isGstBilling = true; }, {u"GST is Made Compulsory"_s, u"memberGst"_s}},
        {[](calc::Panel &p) {
             p.isGstBilling = true;
             p.memberGst = u"27ABCDE1234F1Z5"_s;
         },
         {}},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh panel, so no change carries over to the next case.
        calc::Panel p = panel();
        c.change(p);
        EXPECT_EQ(calc::saveRefusal(p), c.refusal) << p.invNumberDisplay.toStdString();
    }
}

TEST(OtherSaleSave, BodyCarriesTheCartTheTotalsAndThePanelInTheServersOrder)
{
    // Two lines: basic 1000 + 95.24 = 1095.24, GST 180 + 4.76 = 184.76, and selling 1080 + 90 =
    // 1170 after 110 of discounts. The net is therefore 1170 with round-off "0.0".
    const calc::Totals totals = calc::finalCalculation(
        {calc::makeLine(item(u"CHG-0001"_s, 1180, 18, 100)), calc::makeLine(item(u"CSE-0002"_s, 100, 5, 10))});
    calc::Panel p = panel();
    p.financeCompany = u"fin01"_s;
    // The third argument is compared with the member's state. Here both are the same, so the body
    // bills "SGST".
    const Json body = calc::saveBody(totals, p, u"Maharashtra"_s);
    // The whole key order is checked: skipMiddleWare, the stock, the totals, then the panel.
    // Contact, name and city appear twice, under the "Help" keys and plain. The invoice date is
    // repeated as transDate, barterDate and holdDate. memberEmail and memberGst are absent because
    // the panel leaves them empty.
    EXPECT_EQ(body.dump(),
              R"({"skipMiddleWare":true,"stock":[)"
              R"({"otherProduct":"Charger","otherDescription":"Fast 25w","otherHsnCode":"8504","otherSku":"CHG-0001",)"
              R"("gstPercent":18,"saleBasicPrice":1000.0,"saleGstAmount":180.0,"saleDiscount":100.0,)"
              R"("sellingPrice":1080.0,"currentStatus":"soldOut"},)"
              R"({"otherProduct":"Charger","otherDescription":"Fast 25w","otherHsnCode":"8504","otherSku":"CSE-0002",)"
              R"("gstPercent":5,"saleBasicPrice":95.24,"saleGstAmount":4.76,"saleDiscount":10.0,)"
              R"("sellingPrice":90.0,"currentStatus":"soldOut"}],)"
              R"("finalQty":2,"finalBasicPrice":1095.24,"finalGstAmount":184.76,"finalSubTotal":1170.0,)"
              R"("invDiscount":110.0,"finalNetAmount":1170.0,"finalRoundOff":"0.0","gstType":"SGST",)"
              R"("memberType":"Customer","invNumberDisplay":"DM/OS-101","invDate":"2026-12-14",)"
              R"("financeCompany":"fin01","isGstBilling":false,"memberContactHelp":"9876501234",)"
              R"("memberNameHelp":"Asha Rao","memberAddress":"MG Road","memberCityHelp":"Pune",)"
              R"("memberState":"Maharashtra","memberContact":"9876501234","memberName":"Asha Rao",)"
              R"("memberCity":"Pune","transDate":"2026-12-14","barterDate":"2026-12-14","holdDate":"2026-12-14"})");

    // Another state bills IGST; an e-mail and a GST number go along only when given.
    p.memberState = u"Karnataka"_s;
    p.memberEmail = u"asha@example.com"_s;
    p.memberGst = u"29ABCDE1234F1Z5"_s;
    const Json other = calc::saveBody(totals, p, u"Maharashtra"_s);
    EXPECT_EQ(other["gstType"], "IGST");
    EXPECT_EQ(other["memberEmail"], "asha@example.com");
    EXPECT_EQ(other["memberGst"], "29ABCDE1234F1Z5");

    // With an empty second argument, only the id and the type "other_sale" go to the print page.
    EXPECT_EQ(calc::printArguments(u"id1"_s, {}),
              (QVariantMap{{u"selectedId"_s, u"id1"_s}, {u"selectedType"_s, u"other_sale"_s}}));
}

TEST(OtherSaleRequests, ListAndSearchMatchTypedTextLiterally)
{
    // The template the list request starts from. Its useWhere is replaced, and useLimit keeps its
    // value.
    const Json first = Json::parse(
        R"({"useModel":"OtherSale","useWhere":{},"useSort":{"createdAt":1,"invDate":1},"useLimit":1000,"useMessage":"Other Sale Info"})");
    // The result moves useWhere and useLimit after the kept keys and adds usePage. The period
    // becomes two invDate bounds inside a nested "$and", and the search becomes a case-insensitive
    // regex on invNumberDisplay. Status 1 is always added last.
    EXPECT_EQ(calc::listBody(first, u"2026-12-01"_s, u"2026-12-14"_s, u"OS-1"_s, 2).dump(),
              R"({"useModel":"OtherSale","useSort":{"createdAt":1,"invDate":1},"useMessage":"Other Sale Info",)"
              R"("useWhere":{"$and":[{"$and":[{"invDate":{"$gte":"2026-12-01"}},{"invDate":{"$lte":"2026-12-14"}}]},)"
              R"({"invNumberDisplay":{"$regex":"OS-1","$options":"i"}},{"status":1}]},)"
              R"("useLimit":1000,"usePage":2})");
    // Without a period or a search only the live invoices are asked for, still inside "$and".
    EXPECT_EQ(calc::listBody(first, {}, u"2026-12-14"_s, {}, 1)["useWhere"].dump(), R"({"$and":[{"status":1}]})");

    const Json search = Json::parse(R"({"useModel":"OtherSale","useWhere":{},"useLimit":200,"useMessage":"SKU Info"})");
    // An empty search text produces no request at all.
    EXPECT_FALSE(calc::searchBody(search, {}, 1).has_value());
    const std::optional<Json> body = calc::searchBody(search, u"Chg.0"_s, 1);
    ASSERT_TRUE(body.has_value());
    // The dot is escaped, so "Chg.0" matches only that literal text and not "Chg" followed by any
    // character.
    const std::string r = R"({"$regex":"Chg\\.0","$options":"i"})";
    // The one regex is tried on the product, description and SKU of the stock entries and on the
    // invoice number, all under "$or", with status 1 beside it. useLimit moves after useWhere.
    EXPECT_EQ(body->dump(), R"({"useModel":"OtherSale","useMessage":"SKU Info","useWhere":{"$and":[{"$or":[)"
                            R"({"stock.otherProduct":)" +
                                r + R"(},{"stock.otherDescription":)" + r + R"(},{"stock.otherSku":)" + r +
                                R"(},{"invNumberDisplay":)" + r + R"(}]},{"status":1}]},"useLimit":200,"usePage":1})");
}

TEST(OtherSaleExport, RowsPerInvoiceAndLineThenTheTotal)
{
    // Invoices are read from the shared fixture through the same JSON parsing the app uses.
    const QList<OtherSale> invoices =
        other_sale::otherSaleFromJson(testlib::readFixture(u"dataModels/other_sale.json"_s));
    ASSERT_EQ(invoices.size(), 2);
    const QList<toolkit::XlsxRow> rows = calc::excelRows(invoices, u"2024-03-07"_s, u"2024-03-08"_s);
    // Eight rows of ten columns each: two heading rows, the invoice and line rows, and a TOTAL row
    // last.
    ASSERT_EQ(rows.size(), 2 + 1 + 2 + 1 + 2);
    for (const toolkit::XlsxRow &row : rows)
        EXPECT_EQ(row.size(), 10);
    EXPECT_EQ(std::get<QString>(rows[0][0]), u"All Other Sale Details"_s);
    // The two period strings are rewritten as day, month name and year and joined with " to " in
    // the title row.
    EXPECT_EQ(std::get<QString>(rows[0][1]), u"07-Mar-2024 to 08-Mar-2024"_s);
    EXPECT_EQ(std::get<QString>(rows[1][7]), u"Net. Amount"_s);
    const toolkit::XlsxRow &first = rows[2];
    EXPECT_EQ(std::get<QString>(first[0]), u"07-Mar-2024"_s);
    EXPECT_EQ(std::get<QString>(first[1]), u"OS-0007"_s);
    EXPECT_EQ(std::get<QString>(first[2]), u"Easy Credit Ltd"_s);
    // Column 5 reads "YES" on this invoice. Rows without that value, like the finance column, show
    // "-" instead of staying blank.
    EXPECT_EQ(std::get<QString>(first[5]), u"YES"_s);
    EXPECT_EQ(std::get<qint64>(first[6]), 2);
    EXPECT_DOUBLE_EQ(std::get<double>(first[7]), 1749.0);
    // A line row describes the item in column 8 as four parts joined by " | ", ending in the GST
    // percent, and gives the SKU in column 9.
    EXPECT_EQ(std::get<QString>(rows[3][8]), u"Tempered Glass | Full | glue | 18%"_s);
    EXPECT_EQ(std::get<QString>(rows[3][9]), u"OTH-0001"_s);
    EXPECT_EQ(std::get<QString>(rows[5][2]), u"-"_s);
    EXPECT_EQ(std::get<QString>(rows[5][5]), u"-"_s);
    const toolkit::XlsxRow &total = rows.last();
    EXPECT_EQ(std::get<QString>(total[0]), u"TOTAL"_s);
    EXPECT_EQ(std::get<qint64>(total[6]), 2);
    // The total row sums the invoice net amounts: 1749.0 here plus the other invoice's 1500.
    EXPECT_DOUBLE_EQ(std::get<double>(total[7]), 3249.0);
}

TEST(OtherSaleCards, TotalsLineWritesWholeNumbersWithoutPoint)
{
    const QList<OtherSale> invoices =
        other_sale::otherSaleFromJson(testlib::readFixture(u"dataModels/other_sale.json"_s));
    ASSERT_EQ(invoices.size(), 2);
    // totalsText writes basic + GST - discount = total and drops ".0" from whole numbers (0,
    // 1500), unlike lineSplitText. This card ends at 1748.5, while the exported net of the same
    // invoice is 1749.0.
    EXPECT_EQ(calc::totalsText(invoices[0]), u"1270.76 + 228.74 - 0.5 = 1748.5"_s);
    EXPECT_EQ(calc::totalsText(invoices[1]), u"1271.19 + 228.81 - 0 = 1500"_s);
}

} // namespace
