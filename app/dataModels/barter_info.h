#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"
#include "dataModels/member_transaction.h"
#include "dataModels/product_model.h"
#include "dataModels/single_type.h"

namespace barter_info {

// The member as nested here: equals the member record MemberInfo (same keys, kinds and order).
struct MemberId : MemberInfo {
    VARNELL_RECORD(MemberId)
};

// A value entry: the unit's colour (the model's brand is ProductModel's own value entry).
struct Pcolor : SingleValue {
    VARNELL_RECORD(Pcolor)
};

// The product type as nested in a model: without useInPreOwned, which is neither read nor written here. The model
// below equals ProductModel, so this is its product type, product_model::ProductType, under this file's name.
using ProductType = product_model::ProductType;

// The unit's product model: equals the product model ProductModel (same keys, kinds and order, its type and
// brand included).
struct Product : ProductModel {
    VARNELL_RECORD(Product)
};

// The one unit of the entry: the stock unit's keys in the order this document keeps them, purchaseDate first and
// saleDate last. saleDate is required although such a unit may never have been sold. A hold keeps its unit in the
// same shape (on_hold::Stock derives from this one).
struct Stock {
    records::DateTimeValue purchaseDate;
    bool isUploaded = false;
    QString id;
    QString purchaseSource; // "Vendor", "Temp" or "Barter"
    Product product;
    Pcolor pcolor;
    QString sku;
    qint64 gstPercent = 0;
    double basicPrice = 0;
    double gstAmount = 0;
    double costPrice = 0;
    double trueValue = 0;
    bool isDemo = false;
    QString currentStatus;
    double saleBasicPrice = 0;
    double saleGstAmount = 0;
    double saleDiscount = 0;
    double sellingPrice = 0;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    records::DateTimeValue saleDate;

    static constexpr auto fields()
    {
        using R = Stock;
        using records::field;
        return records::fieldTable(
            field("purchaseDate", &R::purchaseDate), field("isUploaded", &R::isUploaded), field("_id", &R::id),
            field("purchaseSource", &R::purchaseSource), field("product", &R::product), field("pcolor", &R::pcolor),
            field("sku", &R::sku), field("gstPercent", &R::gstPercent), field("basicPrice", &R::basicPrice),
            field("gstAmount", &R::gstAmount), field("costPrice", &R::costPrice), field("trueValue", &R::trueValue),
            field("isDemo", &R::isDemo), field("currentStatus", &R::currentStatus),
            field("saleBasicPrice", &R::saleBasicPrice), field("saleGstAmount", &R::saleGstAmount),
            field("saleDiscount", &R::saleDiscount), field("sellingPrice", &R::sellingPrice),
            field("status", &R::status), field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt),
            field("saleDate", &R::saleDate));
    }
    VARNELL_RECORD(Stock)
};

// A ledger transaction; memberId is the member's id here, not a nested member. Equals the ledger transaction
// Transaction (same keys, kinds and order).
struct Transaction : ::Transaction {
    VARNELL_RECORD(Transaction)
};

} // namespace barter_info

// One exchange entry: a unit taken in from ("IN") or given out to ("OUT") a member, with the ledger transaction of
// the exchange. Server model "Barter".
struct BarterInfo {
    QString id;
    barter_info::MemberId memberId; // the barter party, whole
    records::DateTimeValue barterDate;
    QString barterType; // "IN" or "OUT"; any other text reads too
    // Sent back whole when the exchange is cancelled, so it is written exactly as it was read.
    barter_info::Transaction transaction;
    barter_info::Stock stock; // one unit, one JSON object
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = BarterInfo;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("barterDate", &R::barterDate),
            field("barterType", &R::barterType), field("transaction", &R::transaction), field("stock", &R::stock),
            field("status", &R::status), field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(BarterInfo)
};

namespace barter_info {

// JSON array of exchange entries → records; throws records::ParseError.
QList<BarterInfo> barterInfoFromJson(QByteArrayView json);

// One exchange entry object → record; throws records::ParseError.
BarterInfo oneBarterInfoFromJson(QByteArrayView json);

} // namespace barter_info
