#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/product_model.h"
#include "dataModels/single_type.h"

namespace stock_product {

// The unit's colour: a value entry with valueType "color".
struct Pcolor : SingleValue {
    VARNELL_RECORD(Pcolor)
};

// The unit's product model, its product type without useInPreOwned.
struct Product : ProductModel {
    VARNELL_RECORD(Product)
};

} // namespace stock_product

// One unit in stock, tracked by its SKU from purchase to sale. Server model "PurchaseStock".
struct StockProduct {
    bool isUploaded = false;
    QString id;
    QString purchaseSource; // "Vendor", "Temp" or "Barter"
    qint64 status = 0;
    double basicPrice = 0;
    double costPrice = 0;
    records::DateTimeValue createdAt;
    QString currentStatus; // "inStock", "soldOut", "returned", "exchangedOut", "onHold", ...
    double gstAmount = 0;
    qint64 gstPercent = 0;
    bool isDemo = false;
    stock_product::Pcolor pcolor;
    stock_product::Product product;
    records::DateTimeValue purchaseDate;
    double saleBasicPrice = 0;
    records::DateTimeValue saleDate; // sent for every unit, sold or not
    double saleDiscount = 0;
    double saleGstAmount = 0;
    double sellingPrice = 0;
    QString sku;
    double trueValue = 0; // landed cost
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = StockProduct;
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
    VARNELL_RECORD(StockProduct)
};

namespace stock_product {

// JSON array of stock units → records; throws records::ParseError.
QList<StockProduct> stockProductFromJson(QByteArrayView json);

} // namespace stock_product
