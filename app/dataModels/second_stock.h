#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"
#include "dataModels/member_transaction.h"
#include "dataModels/single_type.h"

#include <optional>

namespace second_stock {

// The seller or the buyer: a member.
struct EMember : MemberInfo {
    VARNELL_RECORD(EMember)
};

// The ledger transaction of the payment to the seller.
struct ETransaction : Transaction {
    VARNELL_RECORD(ETransaction)
};

// The unit's brand: a value entry.
struct Brand : SingleValue {
    VARNELL_RECORD(Brand)
};

// The unit's product type in full, useInPreOwned required and kept last.
struct ProductType {
    QString id;
    QString typeName;
    QString hsn;
    qint64 gstPercent = 0;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    bool useInPreOwned = false;

    static constexpr auto fields()
    {
        using R = ProductType;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("typeName", &R::typeName), field("hsn", &R::hsn),
                                   field("gstPercent", &R::gstPercent), field("profileImage", &R::profileImage),
                                   field("status", &R::status), field("createdAt", &R::createdAt),
                                   field("updatedAt", &R::updatedAt), field("useInPreOwned", &R::useInPreOwned));
    }
    VARNELL_RECORD(ProductType)
};

} // namespace second_stock

// A pre-owned unit: bought from a customer and sold on, its whole life in one document. Server model "SecondStock".
struct SecondStock {
    QString id;
    qint64 invNumber = 0;
    QString invNumberDisplay;
    QString sku;
    double costPrice = 0;
    bool validWarranty = false;
    records::DateTimeValue warrantyDate; // sent also when validWarranty is false
    QString purchaseRemarks;
    QString currentStatus; // "inStock", "soldOut" or "onHold"
    records::DateTimeValue purchaseDate;
    second_stock::EMember purchaseMember;
    std::optional<second_stock::ETransaction> purchaseTransaction;
    records::DateTimeValue saleDate; // sent also while in stock
    double sellingPrice = 0;
    QString saleRemarks;
    QString profileImage;
    QList<QString> proofMedia; // file names of the seller's identity documents
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    second_stock::Brand brand;
    QString modelName;
    second_stock::ProductType productType;
    std::optional<second_stock::EMember> saleMember; // empty while unsold
    bool isPaymentReceived = false;

    static constexpr auto fields()
    {
        using R = SecondStock;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("invNumber", &R::invNumber), field("invNumberDisplay", &R::invNumberDisplay),
            field("sku", &R::sku), field("costPrice", &R::costPrice), field("validWarranty", &R::validWarranty),
            field("warrantyDate", &R::warrantyDate), field("purchaseRemarks", &R::purchaseRemarks),
            field("currentStatus", &R::currentStatus), field("purchaseDate", &R::purchaseDate),
            field("purchaseMember", &R::purchaseMember), field("purchaseTransaction", &R::purchaseTransaction),
            field("saleDate", &R::saleDate), field("sellingPrice", &R::sellingPrice),
            field("saleRemarks", &R::saleRemarks), field("profileImage", &R::profileImage),
            field("proofMedia", &R::proofMedia), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt), field("brand", &R::brand), field("modelName", &R::modelName),
            field("productType", &R::productType), field("saleMember", &R::saleMember),
            field("isPaymentReceived", &R::isPaymentReceived));
    }
    VARNELL_RECORD(SecondStock)
};

namespace second_stock {

// JSON array of pre-owned units → records; throws records::ParseError.
QList<SecondStock> secondStockFromJson(QByteArrayView json);

} // namespace second_stock
