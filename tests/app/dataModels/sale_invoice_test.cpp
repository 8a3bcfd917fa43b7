// Sale invoices: the optional finance company and transaction, the payment breakdown of any shape, the round-off
// text, the line and product-type orders of this document, and what fails a whole page.

#include "testlib/record_test_support.h"

#include "dataModels/sale_invoice.h"

#include <gtest/gtest.h>

using records_test::Spoil;

namespace {

const QString kSaleInvoiceFixture = QStringLiteral("dataModels/sale_invoice.json");

QByteArray saleInvoiceFixture()
{
    return testlib::readFixture(kSaleInvoiceFixture);
}

// This keysOf sits in its own anonymous namespace, like the one in the member test, so the two
// definitions do not clash when linked.
std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &member : object.items())
        keys.push_back(member.key());
    return keys;
}

TEST(SaleInvoice, ReadsEveryLevelOfNesting)
{
    const QList<SaleInvoice> invoices = sale_invoice::saleInvoiceFromJson(saleInvoiceFixture());
    ASSERT_EQ(invoices.size(), 2);
    const SaleInvoice &first = invoices.at(0);
    // The stored name must equal the UTF-16 literal, including its quote characters and non-ASCII
    // characters.
    EXPECT_EQ(first.memberId.memberName, QStringLiteral(u"Asha \"Ashu\" Kulkarni — ✓"));
    // memberDob is held as UTC and printed as ISO text with milliseconds and Z.
    EXPECT_EQ(first.memberId.memberDob.toIsoText(), "1990-06-01T18:30:00.000Z");
    // The anniversary in the fixture is not held as UTC.
    EXPECT_FALSE(first.memberId.memberAnniversary.isUtc());
    // Sale invoices hold invNumber as an integer, unlike the text bill number of purchase
    // invoices.
    EXPECT_EQ(first.invNumber, 42);
    EXPECT_EQ(first.finalRoundOff, QStringLiteral("+0.4"));
    ASSERT_EQ(first.stock.size(), 2);
    EXPECT_TRUE(first.stock.at(1).hideSku);
    EXPECT_TRUE(first.stock.at(0).product.productType.useInPreOwned);
    EXPECT_EQ(first.stock.at(0).product.brand.valueName, QStringLiteral("Orvane"));
    EXPECT_EQ(first.stock.at(0).pcolor.valueType, QStringLiteral("color"));
    ASSERT_TRUE(first.financeCompany.has_value());
    EXPECT_EQ(first.financeCompany->valueName, QStringLiteral("Easy Credit Ltd"));
    ASSERT_TRUE(first.transaction.has_value());
    // The nested transaction names the same member id as the invoice's member.
    EXPECT_EQ(first.transaction->memberId, first.memberId.id);
    EXPECT_EQ(first.transaction->transAmount, 30000.0);
    // Precision finer than milliseconds survives reading, here a single microsecond.
    EXPECT_EQ(first.updatedAt.microsecond(), 1);

    const SaleInvoice &second = invoices.at(1);
    EXPECT_FALSE(second.financeCompany.has_value());
    EXPECT_FALSE(second.transaction.has_value());
    // The second invoice reads with no finance company, no transaction and an empty payment
    // breakdown.
    EXPECT_TRUE(second.paymentLogs.isEmpty());
    EXPECT_FALSE(second.invDate.isUtc());
}

TEST(SaleInvoice, FinanceCompanyAndTransactionAbsentOrNullAreWrittenAsNull)
{
    const QByteArray text = saleInvoiceFixture();
    for (const char *key : {"/0/financeCompany", "/0/transaction"}) {
        SCOPED_TRACE(key);
        for (const std::optional<std::string> &sent :
             {std::optional<std::string>(), std::optional<std::string>("null")}) {
            // Each key is either removed (std::nullopt) or set to null in the first invoice.
            const QByteArray changed = records_test::withChange(text, key, sent);
            const SaleInvoice invoice = sale_invoice::saleInvoiceFromJson(changed).at(0);
            const nlohmann::ordered_json written = invoice.toJson();
            // substr(2) drops the leading "/0", turning "/0/financeCompany" into "/financeCompany"
            // so it points into the single written invoice.
            const nlohmann::ordered_json::json_pointer where(std::string(key).substr(2));
            ASSERT_TRUE(written.contains(where));
            EXPECT_TRUE(written.at(where).is_null());
            // Every variant writes all 24 keys, the nulled one included.
            EXPECT_EQ(keysOf(written).size(), 24u);
        }
    }
}

TEST(SaleInvoice, PaymentLogsKeepAnyShapeAndOrder)
{
    const SaleInvoice invoice = sale_invoice::saleInvoiceFromJson(saleInvoiceFixture()).at(0);
    ASSERT_EQ(invoice.paymentLogs.size(), 6);
    // All six elements come back in their sent order and unchanged. They include a two-key object,
    // a quoted amount, a bare number and a null.
    EXPECT_EQ(records::toCompactText(invoice.toJson().at("paymentLogs")),
              R"([{"65e6f0a1c2b3d4e5f6a7e001":20000},{"second":5000.5},{"credit":4999.5},)"
              R"({"note":"two keys","amount":"12"},7,null])");
    // Unlike typed keys, an element keeps its number form: 20000 is not turned into 20000.0.
    EXPECT_TRUE(invoice.paymentLogs.at(0).begin()->is_number_integer());
}

TEST(SaleInvoice, NumbersAndTextsKeepTheirKinds)
{
    const QByteArray text = saleInvoiceFixture();
    // Whole-valued 1000 is read into the double field and written as 1000.0.
    const SaleInvoice whole =
        sale_invoice::saleInvoiceFromJson(records_test::withChange(text, "/0/finalBasicPrice", "1000")).at(0);
    EXPECT_EQ(whole.finalBasicPrice, 1000.0);
    EXPECT_EQ(records::toCompactText(whole.toJson().at("finalBasicPrice")), "1000.0");

    // finalRoundOff is text: a sign, trailing zeros and a bare 0 are all written back exactly as
    // sent.
    for (const char *roundOff : {R"("+0.4")", R"("-0.25")", R"("0")", R"("0.10")"}) {
        SCOPED_TRACE(roundOff);
        const SaleInvoice invoice =
            sale_invoice::saleInvoiceFromJson(records_test::withChange(text, "/1/finalRoundOff", roundOff)).at(1);
        EXPECT_EQ(records::toCompactText(invoice.toJson().at("finalRoundOff")), roundOff);
    }
}

TEST(SaleInvoice, LinesAndProductTypesUseThisDocumentsKeyOrder)
{
    const SaleInvoice invoice = sale_invoice::saleInvoiceFromJson(saleInvoiceFixture()).at(0);
    const nlohmann::ordered_json line = invoice.toJson().at("stock").at(0);
    const std::vector<std::string> lineKeys = keysOf(line);
    ASSERT_EQ(lineKeys.size(), 23u);
    // The not-end assertion guards the iterator steps below. Those steps also assume isUploaded is
    // neither the first nor the last key.
    const auto uploaded = std::find(lineKeys.begin(), lineKeys.end(), "isUploaded");
    ASSERT_NE(uploaded, lineKeys.end());
    EXPECT_EQ(*(uploaded - 1), "isDemo");
    EXPECT_EQ(*(uploaded + 1), "hideSku");
    // Here useInPreOwned comes first in the product type, while second-stock units write it last.
    EXPECT_EQ(keysOf(line.at("product").at("productType")).front(), "useInPreOwned");
    // pcolors is the product's fourth key here, while purchase invoices write it last.
    EXPECT_EQ(keysOf(line.at("product")).at(3), "pcolors");
}

TEST(SaleInvoice, FailsTheWholeList)
{
    // paymentLogs must be an array: null, missing and an object all fail. Integer fields reject
    // 2.0 and quoted numbers. finalRoundOff rejects a bare number. memberId must be a nested
    // object, not an id string. A null stock, or a null element inside stock, fails. A nested
    // transaction amount in quotes fails. isPaymentReceived rejects 0, and invDate rejects month
    // 13.
    records_test::expectWholeParseFails(kSaleInvoiceFixture, &sale_invoice::saleInvoiceFromJson,
                                        {
                                            {"/1/paymentLogs", "null", "[1].paymentLogs"},
                                            {"/1/paymentLogs", std::nullopt, "[1].paymentLogs"},
                                            {"/1/paymentLogs", "{}", "[1].paymentLogs"},
                                            {"/0/finalQty", "2.0", "[0].finalQty"},
                                            {"/0/invNumber", "\"42\"", "[0].invNumber"},
                                            {"/0/finalRoundOff", "0.4", "[0].finalRoundOff"},
                                            {"/0/finalNetAmount", "null", "[0].finalNetAmount"},
                                            {"/0/memberId", "\"65f1a2b3c4d5e6f7a8b9c001\"", "[0].memberId"},
                                            {"/0/memberId/memberGst", "null", "[0].memberId.memberGst"},
                                            {"/0/memberId/memberDob", "\"\"", "[0].memberId.memberDob"},
                                            {"/1/stock/0/hideSku", std::nullopt, "[1].stock[0].hideSku"},
                                            {"/0/stock/1/product/productType/useInPreOwned", std::nullopt,
                                             "[0].stock[1].product.productType.useInPreOwned"},
                                            {"/0/stock/0/gstPercent", "18.0", "[0].stock[0].gstPercent"},
                                            {"/0/stock/0/saleDate", std::nullopt, "[0].stock[0].saleDate"},
                                            {"/0/stock/1/pcolor/remarks", "null", "[0].stock[1].pcolor.remarks"},
                                            {"/0/stock/0/product/pcolors/0", "7", "[0].stock[0].product.pcolors[0]"},
                                            {"/0/stock", "null", "[0].stock"},
                                            {"/0/stock/1", "null", "[0].stock[1]"},
                                            {"/0/financeCompany/status", std::nullopt, "[0].financeCompany.status"},
                                            {"/0/financeCompany", "[]", "[0].financeCompany"},
                                            {"/0/transaction/transAmount", "\"30000\"", "[0].transaction.transAmount"},
                                            {"/0/transaction/memberId", "{}", "[0].transaction.memberId"},
                                            {"/1/isPaymentReceived", "0", "[1].isPaymentReceived"},
                                            {"/1/invDate", "\"2024-13-01\"", "[1].invDate"},
                                        });
}

TEST(SaleInvoice, OneBadInvoiceAmongFiftyFailsThePage)
{
    const QByteArray good = saleInvoiceFixture();
    // A page of 50 copies, with -1 as the bad index, reads all 50 invoices.
    EXPECT_EQ(sale_invoice::saleInvoiceFromJson(records_test::repeatedWithBad(good, 50, -1, "{}")).size(), 50);
    // The try block lets the test inspect the error's path. If no exception is thrown, ADD_FAILURE
    // records it, and any other exception type escapes and fails the test.
    try {
        sale_invoice::saleInvoiceFromJson(records_test::repeatedWithBad(good, 50, 37, "[]"));
        ADD_FAILURE() << "a page with a bad element was read";
    } catch (const records::ParseError &error) {
        // Only the bad element's index is reported. Here "[]" replaced element 37, and an array
        // cannot be an invoice.
        EXPECT_EQ(error.path(), QStringLiteral("[37]"));
    }
}

TEST(SaleInvoice, DebugTextHidesTheMembersPassword)
{
    const SaleInvoice invoice = sale_invoice::saleInvoiceFromJson(saleInvoiceFixture()).at(0);
    ASSERT_FALSE(invoice.memberId.memberPassword.isEmpty());
    const QString text = records::debugText(invoice);
    EXPECT_FALSE(text.contains(invoice.memberId.memberPassword));
    // The nested member's password is printed as "***" under its usual key rather than being
    // omitted.
    EXPECT_TRUE(text.contains(QStringLiteral(R"("memberPassword":"***")")));
}

} // namespace
