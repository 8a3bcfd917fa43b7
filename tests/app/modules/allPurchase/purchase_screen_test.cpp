// The Purchase screen's requests, rows and spreadsheets, from records alone.
#include "lockedFiles/rules/money.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "modules/allPurchase/controllers/purchase_export.h"
#include "modules/allPurchase/controllers/temp_stock_edit.h"

#include <gtest/gtest.h>

#include "testlib/qt_printers.h"

#include <variant>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

PurchaseInvoice invoice(const QString &gstType, double gst)
{
    PurchaseInvoice one;
    one.id = u"inv-"_s + gstType;
    one.memberId.memberName = u"Metro Distributors"_s;
    one.finalQty = 2;
    one.finalBasicPrice = 1000;
    one.finalGstAmount = gst;
    one.finalNetAmount = 1000 + gst;
    one.invDiscount = 10;
    one.invAddCharges = 5;
    one.invNumber = u"INV/0042"_s;
    one.finalRoundOff = u"+0.5"_s;
    one.gstType = gstType;
    one.invDate = *records::DateTimeValue::fromUtcFields(2026, 12, 14);
    return one;
}

double number(const toolkit::XlsxCell &cell)
{
    return std::holds_alternative<double>(cell) ? std::get<double>(cell) : -1;
}

// The vendor tab asks for the date range as two bounds, the search on invoice number or GST type, and live invoices,
// in that order; the temporary tab for units of source "Temp" matching the SKU.
TEST(PurchaseScreen, PageRequests)
{
    const json previous = {{"useModel", "PurchaseInvoice"},
                           {"useWhere", json::object()},
                           {"useSort", {{"createdAt", 1}, {"invDate", 1}}},
                           {"useLimit", 1000},
                           {"useMessage", "Purchase Info"}};
    EXPECT_EQ(all_purchase_controller::vendorPageBody(previous, u"2026-12-01"_s, u"2026-12-14"_s, u"SGst"_s, 2).dump(),
              R"({"useModel":"PurchaseInvoice","useSort":{"createdAt":1,"invDate":1},"useMessage":"Purchase Info",)"
              R"("useWhere":{"$and":[{"$and":[{"invDate":{"$gte":"2026-12-01"}},{"invDate":{"$lte":"2026-12-14"}}]},)"
              R"({"$or":[)"
              R"({"invNumber":{"$regex":"SGst","$options":"i"}},{"gstType":{"$regex":"SGst","$options":"i"}}]},)"
              R"({"status":1}]},"useLimit":1000,"usePage":2})");
    // Typed text matches literally and goes as typed; the one field's match needs no "$or".
    const json temp = all_purchase_controller::tempPageBody(
        {{"useModel", "PurchaseStock"}, {"useSort", nullptr}, {"useMessage", "Temp Purchase Info"}}, u"A.b"_s, 1);
    EXPECT_EQ(temp["useWhere"].dump(), R"({"$and":[{"sku":{"$regex":"A\\.b","$options":"i"}},)"
                                       R"({"purchaseSource":"Temp"},{"status":1}]})");
    EXPECT_EQ(all_purchase_controller::tempTitle(3), u"Temp Purchase [3 PC]"_s);
}

// The bill register: title with the range, 13 columns, the SGST invoice's GST in two halves that add up to it (CGST
// half rounded to the paisa, SGST the rest), IGST whole, any other type on UGST, an empty row and the totals of the
// cells as written.
TEST(PurchaseScreen, BillRegisterExport)
{
    const QList<PurchaseInvoice> invoices = {invoice(u"SGST"_s, 100.01), invoice(u"IGST"_s, 180),
                                             invoice(u"UGST"_s, 18), invoice(u"VAT"_s, 12)};
    const QList<toolkit::XlsxRow> rows = purchase_export::purchaseBillsRows(invoices, u"2026-12-01"_s, u"2026-12-14"_s);
    ASSERT_EQ(rows.size(), 2 + 4 + 2);
    EXPECT_EQ(rows[0], (toolkit::XlsxRow{u"All Purchase"_s, u"01-Dec-2026 to 14-Dec-2026"_s}));
    EXPECT_EQ(rows[1].size(), 13);
    EXPECT_EQ(std::get<QString>(rows[2][0]), u"14-Dec-2026"_s);
    EXPECT_EQ(number(rows[2][5]), 50.0);
    EXPECT_EQ(number(rows[2][6]), 50.01);
    EXPECT_EQ(number(rows[3][7]), 180.0);
    EXPECT_EQ(number(rows[4][8]), 18.0);
    EXPECT_EQ(number(rows[5][8]), 12.0);
    EXPECT_EQ(std::get<QString>(rows[2][12]), u"+0.5"_s);
    EXPECT_EQ(rows[6], toolkit::XlsxRow(13, QString()));
    const toolkit::XlsxRow &total = rows[7];
    EXPECT_EQ(std::get<QString>(total[0]), u"TOTAL"_s);
    EXPECT_EQ(std::get<qint64>(total[3]), 8);
    EXPECT_EQ(number(total[5]), 50.0);
    EXPECT_EQ(number(total[6]), 50.01);
    EXPECT_EQ(number(total[8]), 30.0);
    EXPECT_EQ(number(total[9]), 40.0);

    const QList<toolkit::XlsxRow> none = purchase_export::purchaseBillsRows({}, u"2026-12-14"_s, u"2026-12-14"_s);
    ASSERT_EQ(none.size(), 4);
    EXPECT_EQ(std::get<qint64>(none[3][3]), 0);
    EXPECT_EQ(number(none[3][11]), 0.0);
}

// Bills whose GST is an odd number of paise: each bill's halves add up to its GST, and the SGST and CGST totals are the
// halves of the bills' GST, whatever the number of odd bills.
TEST(PurchaseScreen, BillRegisterSgstAndCgstTotalsAreTheHalvesOfTheGst)
{
    struct Case {
        std::vector<double> gst;
        double sgstTotal, cgstTotal;
    };
    const Case cases[] = {
        {{100.01, 100.01}, 100.01, 100.01},
        {{100.01, 0.03, 7.77}, 53.90, 53.91},
        {{100.01, 200.0, 0.01, 0.01, 0.01}, 150.02, 150.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.gst));
        QList<PurchaseInvoice> invoices;
        for (const double gst : c.gst)
            invoices.append(invoice(u"SGST"_s, gst));
        const QList<toolkit::XlsxRow> rows =
            purchase_export::purchaseBillsRows(invoices, u"2026-12-01"_s, u"2026-12-14"_s);
        ASSERT_EQ(rows.size(), qsizetype(c.gst.size()) + 4);
        for (std::size_t i = 0; i < c.gst.size(); ++i) {
            const toolkit::XlsxRow &row = rows.at(qsizetype(i) + 2);
            EXPECT_EQ(*money::toPaise(number(row[5])) + *money::toPaise(number(row[6])), *money::toPaise(c.gst[i]))
                << "bill " << i + 1;
        }
        EXPECT_EQ(money::toPaise(number(rows.last()[5])), money::toPaise(c.sgstTotal));
        EXPECT_EQ(money::toPaise(number(rows.last()[6])), money::toPaise(c.cgstTotal));
    }
}

TEST(PurchaseScreen, TemporaryStockExportAndRows)
{
    StockProduct unit;
    unit.id = u"u1"_s;
    unit.sku = u"PT0001"_s;
    unit.product.modelName = u"Galaxy S21"_s;
    unit.product.brand.valueName = u"Samsung"_s;
    unit.pcolor.valueName = u"Black"_s;
    unit.currentStatus = u"inStock"_s;
    unit.trueValue = 1180;
    unit.purchaseDate = *records::DateTimeValue::fromUtcFields(2026, 12, 14, 10);
    const QList<toolkit::XlsxRow> rows = purchase_export::temporaryStockRows({unit});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], toolkit::XlsxRow{u"Temp Purchase"_s});
    EXPECT_EQ(rows[2], (toolkit::XlsxRow{u"14-Dec-2026"_s, u"Samsung"_s, u"Galaxy S21"_s, u"Black"_s, u"PT0001"_s}));

    // The card: the date block of the purchase date, the model, "brand | colour | " before the status badge, and the
    // SKU before the landed cost.
    const temp_stock::CardValues card = temp_stock::cardValues(unit);
    EXPECT_EQ(card.id, u"u1"_s);
    EXPECT_EQ(card.date, (DateBlockValues{false, u"14"_s, u"Dec - 2026"_s}));
    EXPECT_EQ(card.title, u"Galaxy S21"_s);
    EXPECT_EQ(card.details, u"Samsung | Black | "_s);
    EXPECT_EQ(card.currentStatus, u"inStock"_s);
    EXPECT_EQ(card.unit, (UnitInfoValues{u"PT0001"_s, u"₹1,180.00"_s}));
}

// The supplier checks before a save, in order, each naming the panel's field at fault; "null" counts as empty.
TEST(PurchaseScreen, MemberRefusals)
{
    purchase_calculation::PurchasePanel panel;
    panel.memberContact = u"98111 2223"_s; // ten characters, a space among them
    panel.memberName = u"Metro"_s;
    panel.memberCity = u"Ludhiana"_s;
    EXPECT_EQ(purchase_entry::memberRefusal(panel), SaveRefusal());
    panel.memberCity = u"null"_s;
    EXPECT_EQ(purchase_entry::memberRefusal(panel), (SaveRefusal{u"City is Missing"_s, u"memberCityHelp"_s}));
    panel.memberName = QString();
    EXPECT_EQ(purchase_entry::memberRefusal(panel), (SaveRefusal{u"Name is Missing"_s, u"memberNameHelp"_s}));
    panel.memberContact = u"981112222"_s;
    EXPECT_EQ(purchase_entry::memberRefusal(panel),
              (SaveRefusal{u"Invalid Contact Number : 981112222"_s, u"memberContactHelp"_s}));
}

} // namespace
