/*
 * Reads a JSON array of value entries into SingleValue records by the type's field table.
 */
#include "dataModels/single_type.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(SingleValue)

QList<SingleValue> single_type::singleValueFromJson(QByteArrayView json)
{
    return records::parseList<SingleValue>(json);
}
