#pragma once

#include "dataModels/core/record_io.h"

// One bar of the home page's chart.
struct VisitGraph {
    records::DateTimeValue date; // written back as "yyyy-MM-dd" of the fields as held (the UTC date of a UTC value)
    qint64 count = 0;

    static constexpr auto fields()
    {
        using R = VisitGraph;
        using records::field;
        return records::fieldTable(field("date", &R::date, records::DateOnly), field("count", &R::count));
    }
    VARNELL_RECORD(VisitGraph)
};

// The home page's figures, computed by the server (not a stored document).
struct DashboardData {
    qint64 allPatients = 0; // shown as "Temp Purchase"
    double allPayments = 0; // shown as "Today's Collection"
    qint64 allWaiting = 0;  // shown as "Half Saved"
    QList<VisitGraph> visitGraph;

    static constexpr auto fields()
    {
        using R = DashboardData;
        using records::field;
        return records::fieldTable(field("allPatients", &R::allPatients), field("allPayments", &R::allPayments),
                                   field("allWaiting", &R::allWaiting), field("visitGraph", &R::visitGraph));
    }
    VARNELL_RECORD(DashboardData)
};

namespace dashboard_data {

// JSON object of the home figures → the record; throws records::ParseError.
DashboardData dashboardDataFromJson(QByteArrayView json);

} // namespace dashboard_data
