/*
 * Defines the JSON code of the three ledger records, with TransPaymentMethod using the field table
 * it inherits, and parses a JSON array of ledger entries.
 */
#include "dataModels/member_transaction.h"

#include "dataModels/core/record_codec.h"

VARNELL_RECORD_DEFINE(Transaction)
VARNELL_RECORD_DEFINE(member_transaction::TransPaymentMethod)
VARNELL_RECORD_DEFINE(MemberTransaction)

QList<MemberTransaction> member_transaction::memberTransactionFromJson(QByteArrayView json)
{
    return records::parseList<MemberTransaction>(json);
}
