/*
 * Supplies the AccessControls record definition and reads JSON arrays of access levels through
 * records::parseList.
 */
#include "dataModels/access_controls.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(AccessControls)

QList<AccessControls> access_controls::accessControlsFromJson(QByteArrayView json)
{
    return records::parseList<AccessControls>(json);
}
