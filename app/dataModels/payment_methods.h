#pragma once

#include "dataModels/core/record_io.h"

// A payment method (cash, a bank, ...). Server model "PaymentMethod".
struct PaymentMethods {
    QString id;
    QString methodName;
    QString remarks;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = PaymentMethods;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("methodName", &R::methodName),
                                   field("remarks", &R::remarks), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(PaymentMethods)
};

namespace payment_methods {

// JSON array of payment methods → records; throws records::ParseError.
QList<PaymentMethods> paymentMethodsFromJson(QByteArrayView json);

} // namespace payment_methods
