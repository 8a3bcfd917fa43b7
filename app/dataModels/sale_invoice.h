#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"
#include "dataModels/member_transaction.h"
#include "dataModels/single_type.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace sale_invoice {

// The member as nested here: equals the member record MemberInfo (same keys, kinds and order).
struct MemberId : MemberInfo {
    VARNELL_RECORD(MemberId)
};

// A value entry: the invoice's finance company, each line's colour and each model's brand.
struct FinanceCompany : SingleValue {
    VARNELL_RECORD(FinanceCompany)
};

// The product type of a sold unit's model: all keys, useInPreOwned first.
struct ProductType {
    bool useInPreOwned = false;
    QString id;
    QString typeName;
    QString hsn;
    qint64 gstPercent = 0;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = ProductType;
        using records::field;
        return records::fieldTable(
            field("useInPreOwned", &R::useInPreOwned), field("_id", &R::id), field("typeName", &R::typeName),
            field("hsn", &R::hsn), field("gstPercent", &R::gstPercent), field("profileImage", &R::profileImage),
            field("status", &R::status), field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(ProductType)
};

// The product model of a sold unit.
struct Product {
    QString id;
    ProductType productType;
    FinanceCompany brand;
    QList<QString> pcolors; // _id of each colour entry the model comes in
    QString modelName;
    QString modelNumber;
    double dealerPrice = 0;
    double sellingPrice = 0;
    qint64 minQty = 0;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = Product;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("productType", &R::productType), field("brand", &R::brand),
            field("pcolors", &R::pcolors), field("modelName", &R::modelName), field("modelNumber", &R::modelNumber),
            field("dealerPrice", &R::dealerPrice), field("sellingPrice", &R::sellingPrice), field("minQty", &R::minQty),
            field("profileImage", &R::profileImage), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(Product)
};

// One sold unit: the stock unit's keys with isUploaded after isDemo and the line's hideSku choice after it.
struct Stock {
    QString id;
    QString purchaseSource; // "Vendor", "Temp" or "Barter"
    qint64 status = 0;
    double basicPrice = 0;
    double costPrice = 0;
    records::DateTimeValue createdAt;
    QString currentStatus;
    double gstAmount = 0;
    qint64 gstPercent = 0;
    bool isDemo = false;
    bool isUploaded = false;
    bool hideSku = false; // the "Hide SKU" choice made when the line was added
    FinanceCompany pcolor;
    Product product;
    records::DateTimeValue purchaseDate;
    double saleBasicPrice = 0;
    records::DateTimeValue saleDate;
    double saleDiscount = 0;
    double saleGstAmount = 0;
    double sellingPrice = 0;
    QString sku;
    double trueValue = 0;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = Stock;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("purchaseSource", &R::purchaseSource), field("status", &R::status),
            field("basicPrice", &R::basicPrice), field("costPrice", &R::costPrice), field("createdAt", &R::createdAt),
            field("currentStatus", &R::currentStatus), field("gstAmount", &R::gstAmount),
            field("gstPercent", &R::gstPercent), field("isDemo", &R::isDemo), field("isUploaded", &R::isUploaded),
            field("hideSku", &R::hideSku), field("pcolor", &R::pcolor), field("product", &R::product),
            field("purchaseDate", &R::purchaseDate), field("saleBasicPrice", &R::saleBasicPrice),
            field("saleDate", &R::saleDate), field("saleDiscount", &R::saleDiscount),
            field("saleGstAmount", &R::saleGstAmount), field("sellingPrice", &R::sellingPrice), field("sku", &R::sku),
            field("trueValue", &R::trueValue), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(Stock)
};

// A ledger transaction; memberId is the member's id here, not a nested member. Equals the ledger transaction
// Transaction (same keys, kinds and order).
struct Transaction : ::Transaction {
    VARNELL_RECORD(Transaction)
};

} // namespace sale_invoice

// One stock sale: customer, totals, sold units, payment breakdown, optional finance company and ledger transaction.
// Server model "SaleInvoice".
struct SaleInvoice {
    QString id;
    sale_invoice::MemberId memberId; // the customer, whole
    qint64 finalQty = 0;
    double finalBasicPrice = 0;
    double finalGstAmount = 0;
    double finalSubTotal = 0;
    double finalNetAmount = 0;
    QString finalRoundOff; // "+0.4", "-0.25", "0": kept as text, never converted
    records::DateTimeValue invDate;
    qint64 invNumber = 0;
    QString invNumberDisplay;
    double invDiscount = 0;
    QString gstType; // "SGST", "IGST" or "UGST"
    QList<sale_invoice::Stock> stock;
    bool invModified = false;
    bool isGstBilling = false;
    QString billingSession;
    bool isPaymentReceived = false;
    // The payment breakdown exactly as sent: usually one-key objects (a payment method's _id, "second" or
    // "credit" with an amount), but elements of any shape are kept and written back unchanged.
    QList<nlohmann::ordered_json> paymentLogs;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    std::optional<sale_invoice::FinanceCompany> financeCompany;
    std::optional<sale_invoice::Transaction> transaction;

    static constexpr auto fields()
    {
        using R = SaleInvoice;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("finalQty", &R::finalQty),
            field("finalBasicPrice", &R::finalBasicPrice), field("finalGstAmount", &R::finalGstAmount),
            field("finalSubTotal", &R::finalSubTotal), field("finalNetAmount", &R::finalNetAmount),
            field("finalRoundOff", &R::finalRoundOff), field("invDate", &R::invDate), field("invNumber", &R::invNumber),
            field("invNumberDisplay", &R::invNumberDisplay), field("invDiscount", &R::invDiscount),
            field("gstType", &R::gstType), field("stock", &R::stock), field("invModified", &R::invModified),
            field("isGstBilling", &R::isGstBilling), field("billingSession", &R::billingSession),
            field("isPaymentReceived", &R::isPaymentReceived), field("paymentLogs", &R::paymentLogs),
            field("status", &R::status), field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt),
            field("financeCompany", &R::financeCompany), field("transaction", &R::transaction));
    }
    VARNELL_RECORD(SaleInvoice)
};

namespace sale_invoice {

// JSON array of sale invoices → records; throws records::ParseError.
QList<SaleInvoice> saleInvoiceFromJson(QByteArrayView json);

// One sale invoice object → record; throws records::ParseError.
SaleInvoice oneSaleInvoiceFromJson(QByteArrayView json);

} // namespace sale_invoice
