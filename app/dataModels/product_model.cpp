/*
 * Parses a JSON array of product models, each with its nested product type and brand, into
 * ProductModel records.
 */
#include "dataModels/product_model.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(product_model::ProductType)
VARNELL_RECORD_DEFINE(product_model::Brand)
VARNELL_RECORD_DEFINE(ProductModel)

QList<ProductModel> product_model::productModelFromJson(QByteArrayView json)
{
    return records::parseList<ProductModel>(json);
}
