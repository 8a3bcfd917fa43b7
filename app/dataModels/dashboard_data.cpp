/*
 * Defines VisitGraph's and DashboardData's JSON reading and writing and parses one JSON object.
 */
#include "dataModels/dashboard_data.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(VisitGraph)
VARNELL_RECORD_DEFINE(DashboardData)

DashboardData dashboard_data::dashboardDataFromJson(QByteArrayView json)
{
    return records::parseOne<DashboardData>(json);
}
