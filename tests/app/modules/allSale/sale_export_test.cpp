/*
 * Checks sale_export, which turns read invoices into spreadsheet rows. The records sheet has one
 * row per invoice, with tax split by GST type, discount, net, round-off and a column for each
 * payment method, then Second Adjustment and Credit. The details sheet has each invoice followed
 * by a row per unit. Both sheets open with a title row carrying the range and a header, and close
 * with a blank row and a TOTAL row. describe gives each cell as text whose prefix marks its kind,
 * so the expected rows pin kind as well as value. The amount tests also check in whole paise that
 * the GST halves and the TOTAL cells add up.
 */
#include <gtest/gtest.h>

#include "lockedFiles/rules/money.h"
#include "modules/allSale/controllers/sale_export.h"
#include "sale_list_support.h"
#include "testlib/qt_printers.h"

using namespace Qt::StringLiterals;
using namespace sale_list_test;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The range is shown in each sheet's title row in the day-month-year form seen in the expected
// rows.
const sale_export::DateRange kRange{u"2024-03-01"_s, u"2024-03-05"_s};

QList<PaymentMethods> methods()
{
    // The two method columns follow Round Off in this order, and each is filled from payment-log
    // entries keyed by the method's id.
    return {paymentMethod(u"pm-cash"_s, u"Cash"_s), paymentMethod(u"pm-upi"_s, u"UPI"_s)};
}

// Financed GST bill of two units, paid by two methods, a pre-owned unit and credit; the cash entry repeats and
// entries of other shapes sit among them.
json invoiceA()
{
    json invoice = invoiceJson();
    invoice["gstType"] = "SGST";
    // The sheet shows this GST as SGST 5 and CGST 5.01, the CGST half taking the odd paisa.
    invoice["finalGstAmount"] = 10.005;
    invoice["finalBasicPrice"] = 100.0;
    invoice["invDiscount"] = 0.5;
    invoice["finalNetAmount"] = 110.0;
    invoice["finalRoundOff"] = "+0.4";
    // Cash is read from its first entry only, so the repeated 999 is ignored. The UPI text "40.50"
    // is read as 40.5. "second" fills Second Adjustment and "credit" fills Credit. The bare number
    // and the null are skipped.
    invoice["paymentLogs"] = json::parse(R"([{"pm-cash": 60}, {"pm-upi": "40.50"}, {"credit": 5}, {"second": 4.5},
                                             {"pm-cash": 999}, 7, null])");
    return invoice;
}

// Plain bill of one unit, other state, no finance company, nothing in its payment logs.
json invoiceB()
{
    json invoice = invoiceJson();
    invoice["_id"] = "b";
    invoice["invNumberDisplay"] = "VR/2024/0043";
    invoice["invDate"] = "2024-03-04T20:00:00.000Z";
    invoice["gstType"] = "IGST";
    invoice["finalGstAmount"] = 18.0;
    invoice["finalBasicPrice"] = 100.0;
    invoice["invDiscount"] = 0.0;
    invoice["finalNetAmount"] = 118.0;
    invoice["finalRoundOff"] = "0.0";
    invoice["finalQty"] = 1;
    invoice["isGstBilling"] = false;
    // Dropping the second unit leaves one, matching finalQty 1 and the single unit row in the
    // details sheet.
    invoice["stock"].erase(1);
    // A missing finance company and a bill without GST billing both show "-" in their columns.
    invoice["financeCompany"] = nullptr;
    invoice["paymentLogs"] = json::array();
    return invoice;
}

// The Name cell both invoices are expected to carry; its quotes and non-ASCII characters must
// reach the cell unchanged as text.
const std::string kName = "t:Asha \"Ashu\" Kulkarni \u2014 \u2713";

TEST(SaleExport, SaleRecordsSheetHasOneTypedRowPerInvoiceAndTheTotals)
{
    const QList<SaleInvoice> invoices{readInvoice(invoiceA()), readInvoice(invoiceB())};

    // Quantity must come out as an integer cell, amounts as real cells, and round-off as the
    // invoice's text. The TOTAL row sums quantity 2 + 1 = 3, taxable 200 and net 110 + 118 = 228,
    // and leaves Round Off blank. The blank row has one empty text cell per column.
    const Rows rows = describe(sale_export::saleRecordsRows(invoices, methods(), kRange));

    const Rows expected{
        {"t:All Sale", "t:01-Mar-2024 to 05-Mar-2024"},
        {"t:Bill Date", "t:Invoice #", "t:Finance", "t:Name", "t:Contact", "t:GST Billing", "t:Quantity",
         "t:Taxable Amount", "t:SGST", "t:CGST", "t:IGST", "t:UGST", "t:Discount", "t:Net. Amount", "t:Round Off",
         "t:Cash", "t:UPI", "t:Second Adjustment", "t:Credit"},
        {"t:05-Mar-2024", "t:VR/2024/0042", "t:Easy Credit Ltd", kName, "t:9800000001", "t:27ABCDE1234F1Z5", "i:2",
         "r:100", "r:5", "r:5.01", "r:0", "r:0", "r:0.5", "r:110", "t:+0.4", "r:60", "r:40.5", "r:4.5", "r:5"},
        {"t:04-Mar-2024", "t:VR/2024/0043", "t:-", kName, "t:9800000001", "t:-", "i:1", "r:100", "r:0", "r:0", "r:18",
         "r:0", "r:0", "r:118", "t:0.0", "r:0", "r:0", "r:0", "r:0"},
        std::vector<std::string>(19, "t:"),
        {"t:TOTAL", "t:", "t:", "t:", "t:", "t:", "i:3", "r:200", "r:5", "r:5.01", "r:18", "r:0", "r:0.5", "r:228",
         "t:", "r:60", "r:40.5", "r:4.5", "r:5"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(SaleExport, SaleDetailsSheetListsEachInvoiceThenItsUnits)
{
    const QList<SaleInvoice> invoices{readInvoice(invoiceA()), readInvoice(invoiceB())};

    // In this sheet the GST Billing cell reads YES rather than the GST number. Each unit row
    // leaves the invoice's columns blank and fills only the description and SKU.
    const Rows rows = describe(sale_export::saleDetailsRows(invoices, kRange));

    const std::string unit = "t:Orvane | Orvane Note 12 | Midnight Black | 18%";
    const Rows expected{
        {"t:All Sale Details", "t:01-Mar-2024 to 05-Mar-2024"},
        {"t:Bill Date", "t:Invoice #", "t:Finance", "t:Name", "t:Contact", "t:GST Billing", "t:Quantity",
         "t:Net. Amount", "t:Description", "t:SKU"},
        {"t:05-Mar-2024", "t:VR/2024/0042", "t:Easy Credit Ltd", kName, "t:9800000001", "t:YES", "i:2", "r:110",
         "t:", "t:"},
        {"t:", "t:", "t:", "t:", "t:", "t:", "t:", "t:", unit, "t:350000000000001"},
        {"t:", "t:", "t:", "t:", "t:", "t:", "t:", "t:", unit, "t:350000000000002"},
        {"t:04-Mar-2024", "t:VR/2024/0043", "t:-", kName, "t:9800000001", "t:-", "i:1", "r:118", "t:", "t:"},
        {"t:", "t:", "t:", "t:", "t:", "t:", "t:", "t:", unit, "t:350000000000001"},
        std::vector<std::string>(10, "t:"),
        {"t:TOTAL", "t:", "t:", "t:", "t:", "t:", "i:3", "r:228", "t:", "t:"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(SaleExport, WithoutInvoicesBothSheetsHoldTitleHeaderEmptyRowAndZeroTotals)
{
    // With no invoices each sheet still has four rows: title, header, blank row and a TOTAL row of
    // zeros.
    const Rows records = describe(sale_export::saleRecordsRows({}, methods(), kRange));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"t:All Sale", "t:01-Mar-2024 to 05-Mar-2024"}));
    EXPECT_EQ(records[1].size(), 19u);
    EXPECT_EQ(records[2], std::vector<std::string>(19, "t:"));
    EXPECT_EQ(records[3], (std::vector<std::string>{"t:TOTAL", "t:", "t:", "t:", "t:", "t:", "i:0", "r:0", "r:0", "r:0",
                                                    "r:0", "r:0", "r:0", "r:0", "t:", "r:0", "r:0", "r:0", "r:0"}));

    const Rows details = describe(sale_export::saleDetailsRows({}, kRange));
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[2], std::vector<std::string>(10, "t:"));
    EXPECT_EQ(details[3],
              (std::vector<std::string>{"t:TOTAL", "t:", "t:", "t:", "t:", "t:", "i:0", "r:0", "t:", "t:"}));
}

// Given amounts left with float noise and columns whose double sums would carry noise, when both sheets are built,
// then every amount is written at 2 decimals, an SGST invoice's GST in two halves that add up to it, and every TOTAL
// is the exact sum of the cells above it.
TEST(SaleExport, AmountsAreWrittenAtTheirDecimalsAndTotalledExactly)
{
    struct Amounts {
        const char *gstType;
        double gst, taxable, discount, net;
        json cash;
    };
    // The first row's cash is given as text, the others as numbers. The 2440.53 SGST is written as
    // 1220.26 and 1220.27. The TOTAL row must show exact decimals where plain double sums would
    // not: 100.1 + 200.2 + 300.3 gives 600.6 and 0.1 + 0.2 gives 0.3. The net is 1200.1 + 2300.2 +
    // 1914.5 = 5414.8.
    const Amounts amounts[] = {
        {"SGST", 2440.53, 100.1, 0.1, 1200.1, "1200.1"},
        {"SGST", 1800.0, 200.2, 0.2, 2300.2, 2300.2},
        // Stored by arithmetic that left noise behind.
        {"IGST", 762.5599999999999, 300.3, 0.0, 1914.5000000000002, 1914.4999999999998},
    };
    QList<SaleInvoice> invoices;
    for (const Amounts &a : amounts) {
        json invoice = invoiceB();
        invoice["gstType"] = a.gstType;
        invoice["finalGstAmount"] = a.gst;
        invoice["finalBasicPrice"] = a.taxable;
        invoice["invDiscount"] = a.discount;
        invoice["finalNetAmount"] = a.net;
        invoice["paymentLogs"] = json::array({json{{"pm-cash", a.cash}}});
        invoices.append(readInvoice(invoice));
    }

    const Rows records = describe(sale_export::saleRecordsRows(invoices, methods(), kRange));
    // Three invoices plus the title, header, blank and TOTAL rows.
    ASSERT_EQ(records.size(), 7u);
    auto amountCells = [](const std::vector<std::string> &row) {
        // Columns 7 to 13 run from Taxable Amount to Net. Amount; column 15 is the first payment
        // method.
        return std::vector<std::string>(row.begin() + 7, row.begin() + 14); // Taxable Amount … Net. Amount
    };
    EXPECT_EQ(amountCells(records[2]),
              (std::vector<std::string>{"r:100.1", "r:1220.26", "r:1220.27", "r:0", "r:0", "r:0.1", "r:1200.1"}));
    EXPECT_EQ(amountCells(records[4]),
              (std::vector<std::string>{"r:300.3", "r:0", "r:0", "r:762.56", "r:0", "r:0", "r:1914.5"}));
    EXPECT_EQ(records[4][15], "r:1914.5");
    EXPECT_EQ(amountCells(records[6]),
              (std::vector<std::string>{"r:600.6", "r:2120.26", "r:2120.27", "r:762.56", "r:0", "r:0.3", "r:5414.8"}));
    EXPECT_EQ(records[6][15], "r:5414.8");

    const Rows details = describe(sale_export::saleDetailsRows(invoices, kRange));
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.back()[7], "r:5414.8");
}

// Given SGST invoices whose GST is an odd number of paise, when the sale records are exported, then each invoice's
// SGST and CGST add up to its GST and the two TOTAL cells are the halves of the invoices' GST (CGST the half rounded
// up), not each invoice's odd paisa piled on CGST.
TEST(SaleExport, SgstAndCgstTotalsAreTheHalvesOfTheListsGst)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, double>> invoices; // GST type and amount
        double sgstTotal, cgstTotal;
    };
    // The first case's GST sums to 14261.43, whose halves give 7130.71 and 7130.72. Halving each
    // invoice and rounding CGST up would pile the odd paise on one column: 3660.51 + 3470.20 +
    // 0.02 = 7130.73. In the second case only the SGST invoices count: 2440.53 + 1800 + 1.05 =
    // 4241.58, halved to 2120.79 each.
    const Case cases[] = {
        {"three odd invoices", {{"SGST", 7321.01}, {"SGST", 6940.39}, {"SGST", 0.03}}, 7130.71, 7130.72},
        {"two odd invoices, an even one and an IGST one between them",
         {{"SGST", 2440.53}, {"IGST", 0.05}, {"SGST", 1800.0}, {"SGST", 1.05}},
         2120.79,
         2120.79},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SaleInvoice> invoices;
        for (const auto &[type, gst] : c.invoices) {
            json invoice = invoiceB();
            invoice["gstType"] = type;
            invoice["finalGstAmount"] = gst;
            invoices.append(readInvoice(invoice));
        }
        const QList<toolkit::XlsxRow> rows = sale_export::saleRecordsRows(invoices, methods(), kRange);
        // Each invoice has one row, plus the title, header, blank and TOTAL rows.
        ASSERT_EQ(rows.size(), qsizetype(c.invoices.size()) + 4);
        // Amount cells are held as doubles in the row's variant; column 8 is SGST and column 9 is
        // CGST.
        const auto cell = [](const toolkit::XlsxRow &row, int column) { return std::get<double>(row.at(column)); };
        for (std::size_t i = 0; i < c.invoices.size(); ++i) {
            // Invoice rows start after the title and header rows.
            const toolkit::XlsxRow &row = rows.at(qsizetype(i) + 2);
            if (std::string(c.invoices[i].first) != "SGST")
                continue;
            EXPECT_EQ(money::toPaise(cell(row, 8)).value() + money::toPaise(cell(row, 9)).value(),
                      money::toPaise(c.invoices[i].second).value())
                << "invoice " << i + 1;
        }
        const toolkit::XlsxRow &total = rows.last();
        EXPECT_EQ(money::toPaise(cell(total, 8)), money::toPaise(c.sgstTotal));
        EXPECT_EQ(money::toPaise(cell(total, 9)), money::toPaise(c.cgstTotal));
    }
}

TEST(SaleExport, PaymentAmountIsTheFirstEntryHoldingTheKey)
{
    struct Case {
        const char *logs;
        double amount;
    };
    // Only the first object that holds the key counts, whatever other keys it has. Its value may
    // be a number or numeric text, and a non-numeric or null value there gives 0 without looking
    // further. Entries that are not objects are skipped, and the key must match in case.
    const Case cases[] = {
        {R"([])", 0},
        {R"([{"k": 12}])", 12},
        {R"([{"k": "12.50"}])", 12.5},
        {R"([{"k": 5}, {"k": 9}])", 5},
        {R"([7, null, "k", {"k": 3}])", 3},
        {R"([{"note": "two keys", "k": 4}])", 4},
        {R"([{"k": "not a number"}, {"k": 9}])", 0},
        {R"([{"k": null}, {"k": 9}])", 0},
        {R"([{"K": 1}, {"other": 2}])", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logs);
        QList<json> logs;
        for (const json &entry : json::parse(c.logs))
            logs.append(entry);
        EXPECT_EQ(sale_export::paymentAmount(logs, u"k"_s), c.amount);
    }
}

} // namespace
