#pragma once

#include "dataModels/core/record_io.h"

// The header of one stock audit of a brand's units. Server model "StockAudit".
struct StockAudit {
    QString id;
    records::DateTimeValue auditDate;
    QString auditBrand; // _id of the audited brand's value entry
    QString auditRemarks;
    bool isComplete = false;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = StockAudit;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("auditDate", &R::auditDate),
                                   field("auditBrand", &R::auditBrand), field("auditRemarks", &R::auditRemarks),
                                   field("isComplete", &R::isComplete), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(StockAudit)
};

namespace stock_audit {

// JSON array of stock-audit headers → records; throws records::ParseError.
QList<StockAudit> stockAuditFromJson(QByteArrayView json);

} // namespace stock_audit
