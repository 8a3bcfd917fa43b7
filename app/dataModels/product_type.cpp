/*
 * Parses a JSON array of product types into ProductType records through the shared list parser.
 */
#include "dataModels/product_type.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(ProductType)

QList<ProductType> product_type::productTypeFromJson(QByteArrayView json)
{
    return records::parseList<ProductType>(json);
}
