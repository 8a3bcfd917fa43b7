/*
 * Parses a JSON array of payment methods into PaymentMethods records through the shared list
 * parser.
 */
#include "dataModels/payment_methods.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(PaymentMethods)

QList<PaymentMethods> payment_methods::paymentMethodsFromJson(QByteArrayView json)
{
    return records::parseList<PaymentMethods>(json);
}
