#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/single_type.h"

namespace product_model {

// The product type as nested in a model: the product type's keys without useInPreOwned, which is neither read nor
// written here.
struct ProductType {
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
        return records::fieldTable(field("_id", &R::id), field("typeName", &R::typeName), field("hsn", &R::hsn),
                                   field("gstPercent", &R::gstPercent), field("profileImage", &R::profileImage),
                                   field("status", &R::status), field("createdAt", &R::createdAt),
                                   field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(ProductType)
};

// The model's brand: a value entry.
struct Brand : SingleValue {
    VARNELL_RECORD(Brand)
};

} // namespace product_model

// A product model with its type, brand, colours and prices. Server model "ProductModel".
struct ProductModel {
    QString id;
    product_model::ProductType productType;
    product_model::Brand brand;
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
        using R = ProductModel;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("productType", &R::productType), field("brand", &R::brand),
            field("pcolors", &R::pcolors), field("modelName", &R::modelName), field("modelNumber", &R::modelNumber),
            field("dealerPrice", &R::dealerPrice), field("sellingPrice", &R::sellingPrice), field("minQty", &R::minQty),
            field("profileImage", &R::profileImage), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(ProductModel)
};

namespace product_model {

// JSON array of product models → records; throws records::ParseError.
QList<ProductModel> productModelFromJson(QByteArrayView json);

} // namespace product_model
