#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"
#include "dataModels/member_transaction.h"
#include "dataModels/product_model.h"
#include "dataModels/single_type.h"

namespace purchase_invoice {

// The member as nested here: equals the member record MemberInfo (same keys, kinds and order).
struct MemberId : MemberInfo {
    VARNELL_RECORD(MemberId)
};

// A value entry: each line's colour and each model's brand.
struct Pcolor : SingleValue {
    VARNELL_RECORD(Pcolor)
};

// The product type as nested in a model: without useInPreOwned, which is neither read nor written here. Equals
// product_model::ProductType (same keys, kinds and order).
struct ProductType : product_model::ProductType {
    VARNELL_RECORD(ProductType)
};

// The product model of a purchased unit; its colour list comes last here.
struct Product {
    QString id;
    ProductType productType;
    Pcolor brand;
    QString modelName;
    QString modelNumber;
    double dealerPrice = 0;
    double sellingPrice = 0;
    qint64 minQty = 0;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    QList<QString> pcolors; // _id of each colour entry the model comes in

    static constexpr auto fields()
    {
        using R = Product;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("productType", &R::productType), field("brand", &R::brand),
            field("modelName", &R::modelName), field("modelNumber", &R::modelNumber),
            field("dealerPrice", &R::dealerPrice), field("sellingPrice", &R::sellingPrice), field("minQty", &R::minQty),
            field("profileImage", &R::profileImage), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt), field("pcolors", &R::pcolors));
    }
    VARNELL_RECORD(Product)
};

// One purchased unit, with the stock unit's keys in their order.
struct Stock {
    bool isUploaded = false;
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
    Pcolor pcolor;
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
            field("isUploaded", &R::isUploaded), field("_id", &R::id), field("purchaseSource", &R::purchaseSource),
            field("status", &R::status), field("basicPrice", &R::basicPrice), field("costPrice", &R::costPrice),
            field("createdAt", &R::createdAt), field("currentStatus", &R::currentStatus),
            field("gstAmount", &R::gstAmount), field("gstPercent", &R::gstPercent), field("isDemo", &R::isDemo),
            field("pcolor", &R::pcolor), field("product", &R::product), field("purchaseDate", &R::purchaseDate),
            field("saleBasicPrice", &R::saleBasicPrice), field("saleDate", &R::saleDate),
            field("saleDiscount", &R::saleDiscount), field("saleGstAmount", &R::saleGstAmount),
            field("sellingPrice", &R::sellingPrice), field("sku", &R::sku), field("trueValue", &R::trueValue),
            field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(Stock)
};

// A ledger transaction; memberId is the member's id here, not a nested member. Equals the ledger transaction
// Transaction (same keys, kinds and order).
struct Transaction : ::Transaction {
    VARNELL_RECORD(Transaction)
};

} // namespace purchase_invoice

// One vendor purchase: vendor, totals, the vendor's bill number, charges, the ledger transaction and the purchased
// units. Server model "PurchaseInvoice".
struct PurchaseInvoice {
    QString id;
    purchase_invoice::MemberId memberId; // the vendor, whole
    qint64 finalQty = 0;
    double finalBasicPrice = 0;
    double finalGstAmount = 0;
    double finalSubTotal = 0;
    double finalNetAmount = 0;
    QString finalRoundOff; // kept as text, never converted
    records::DateTimeValue invDate;
    QString invNumber; // the vendor's bill number exactly as typed ("INV/0042", "0007")
    double invDiscount = 0;
    double invAddCharges = 0;
    purchase_invoice::Transaction transaction;
    QString gstType; // "SGST", "IGST" or "UGST"
    QList<purchase_invoice::Stock> stock;
    bool invModified = false;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = PurchaseInvoice;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("finalQty", &R::finalQty),
            field("finalBasicPrice", &R::finalBasicPrice), field("finalGstAmount", &R::finalGstAmount),
            field("finalSubTotal", &R::finalSubTotal), field("finalNetAmount", &R::finalNetAmount),
            field("finalRoundOff", &R::finalRoundOff), field("invDate", &R::invDate), field("invNumber", &R::invNumber),
            field("invDiscount", &R::invDiscount), field("invAddCharges", &R::invAddCharges),
            field("transaction", &R::transaction), field("gstType", &R::gstType), field("stock", &R::stock),
            field("invModified", &R::invModified), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(PurchaseInvoice)
};

namespace purchase_invoice {

// JSON array of purchase invoices → records; throws records::ParseError.
QList<PurchaseInvoice> purchaseInvoiceFromJson(QByteArrayView json);

// One purchase invoice object → record; throws records::ParseError.
PurchaseInvoice onePurchaseInvoiceFromJson(QByteArrayView json);

} // namespace purchase_invoice
