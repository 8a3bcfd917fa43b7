/*
 * Gives BusinessInfo its record definition and reads the profile object from JSON.
 */
#include "dataModels/business_info.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(BusinessInfo)

BusinessInfo business_info::businessInfoFromJson(QByteArrayView json)
{
    return records::parseOne<BusinessInfo>(json);
}
