#pragma once

#include "dataModels/core/record_io.h"

// A product type with its HSN code and GST rate. Server model "ProductType".
struct ProductType {
    QString id;
    QString typeName;
    QString hsn;
    qint64 gstPercent = 0;
    QString profileImage;
    bool useInPreOwned = false; // offered for pre-owned units
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = ProductType;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("typeName", &R::typeName), field("hsn", &R::hsn),
                                   field("gstPercent", &R::gstPercent), field("profileImage", &R::profileImage),
                                   field("useInPreOwned", &R::useInPreOwned), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(ProductType)
};

namespace product_type {

// JSON array of product types → records; throws records::ParseError.
QList<ProductType> productTypeFromJson(QByteArrayView json);

} // namespace product_type
