// Purchase invoices: the vendor's bill number as text, the required transaction, the model's colours written last,
// and keys of other documents that are read past.

#include "testlib/record_test_support.h"

#include "dataModels/purchase_invoice.h"

#include <gtest/gtest.h>

namespace {

const QString kPurchaseInvoiceFixture = QStringLiteral("dataModels/purchase_invoice.json");

// Returns the raw purchase-invoice fixture bytes, which the tests alter through withChange.
QByteArray purchaseInvoiceFixture()
{
    return testlib::readFixture(kPurchaseInvoiceFixture);
}

TEST(PurchaseInvoice, BillNumberIsHeldExactlyAsSent)
{
    // Each literal is raw JSON text. The cases cover leading zeros, an empty string and an escaped
    // slash.
    for (const char *number : {R"("0042/SD-24")", R"("007")", R"("")", R"("INV 12\/B")"}) {
        SCOPED_TRACE(number);
        const QByteArray text = records_test::withChange(purchaseInvoiceFixture(), "/0/invNumber", number);
        const PurchaseInvoice invoice = purchase_invoice::purchaseInvoiceFromJson(text).at(0);
        // Both sides go through a parse and a compact write, so the escaped \/ compares as a plain
        // slash. The bill number is written back as that same string, never as a number.
        EXPECT_EQ(records::toCompactText(invoice.toJson().at("invNumber")),
                  records::toCompactText(nlohmann::ordered_json::parse(number)));
    }
    // The unaltered fixture keeps the bill number as text, zeros and slash included.
    EXPECT_EQ(purchase_invoice::purchaseInvoiceFromJson(purchaseInvoiceFixture()).at(0).invNumber,
              QStringLiteral("0042/SD-24"));
}

TEST(PurchaseInvoice, TransactionBeforeGstTypeAndColoursLast)
{
    const nlohmann::ordered_json written =
        purchase_invoice::purchaseInvoiceFromJson(purchaseInvoiceFixture()).at(0).toJson();
    std::vector<std::string> keys;
    for (const auto &member : written.items())
        keys.push_back(member.key());
    // Of the 19 written keys, transaction is the thirteenth and gstType the fourteenth.
    ASSERT_EQ(keys.size(), 19u);
    EXPECT_EQ(keys.at(12), "transaction");
    EXPECT_EQ(keys.at(13), "gstType");
    const nlohmann::ordered_json &line = written.at("stock").at(0);
    EXPECT_EQ(line.begin().key(), "isUploaded");
    const nlohmann::ordered_json &product = line.at("product");
    // Decrementing end() reaches the product's last key, which must be pcolors.
    EXPECT_EQ((--product.end()).key(), "pcolors");
}

TEST(PurchaseInvoice, KeysOfOtherDocumentsAreReadPast)
{
    // A unit's product type from a reply that carries useInPreOwned, and sale-invoice keys on the bill itself:
    // both read, neither is written back.
    QByteArray text = purchaseInvoiceFixture();
    text = records_test::withChange(text, "/0/stock/0/product/productType/useInPreOwned", "true");
    text = records_test::withChange(text, "/0/isGstBilling", "true");
    text = records_test::withChange(text, "/0/paymentLogs", "[]");
    text = records_test::withChange(text, "/0/financeCompany", "null");
    // writeBackList reads the altered text and writes the list back. The output equals the compact
    // original fixture, so none of the four added keys survives the round trip.
    EXPECT_EQ(records_test::writeBackList<&purchase_invoice::purchaseInvoiceFromJson>(text),
              records_test::compact(purchaseInvoiceFixture()));
}

TEST(PurchaseInvoice, FailsTheWholeList)
{
    // transaction is required and fails when null or missing. An out-of-range hour in its
    // createdAt fails. invNumber must be text, so 42 fails. invAddCharges fails when missing or
    // quoted. finalQty and minQty must be integers. A product's brand must be an object, not an id
    // string.
    records_test::expectWholeParseFails(
        kPurchaseInvoiceFixture, &purchase_invoice::purchaseInvoiceFromJson,
        {
            {"/0/transaction", "null", "[0].transaction"},
            {"/0/transaction", std::nullopt, "[0].transaction"},
            {"/0/transaction/createdAt", "\"2024-03-05 25:00\"", "[0].transaction.createdAt"},
            {"/0/invNumber", "42", "[0].invNumber"},
            {"/0/invAddCharges", std::nullopt, "[0].invAddCharges"},
            {"/0/invAddCharges", "\"0\"", "[0].invAddCharges"},
            {"/0/finalQty", "2.0", "[0].finalQty"},
            {"/0/memberId/isNotInterested", "\"false\"", "[0].memberId.isNotInterested"},
            {"/0/stock/1/isUploaded", std::nullopt, "[0].stock[1].isUploaded"},
            {"/0/stock/1/product/pcolors", "null", "[0].stock[1].product.pcolors"},
            {"/0/stock/0/product/brand", "\"65e6f0a1c2b3d4e5f6a7b801\"", "[0].stock[0].product.brand"},
            {"/0/stock/0/product/minQty", "5.0", "[0].stock[0].product.minQty"},
            {"/0/stock/0/trueValue", "true", "[0].stock[0].trueValue"},
            {"/0/stock", "{}", "[0].stock"},
            {"/0/invModified", "null", "[0].invModified"},
        });
}

} // namespace
