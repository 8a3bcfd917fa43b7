#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/payment_methods.h"

#include <optional>

// A ledger transaction as nested in invoices, barter entries and pre-owned units. The exchange register sends a
// barter entry's transaction back to the server whole, written by toJson.
struct Transaction {
    QString id;
    QString memberId; // _id of the member whose ledger holds it
    records::DateTimeValue transDate;
    double transAmount = 0;
    QString transDescription;
    QString transType;   // "Credit" or "Debit"
    QString transSource; // "profile" or "sale"
    QString entryType;   // such as "Goods"
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = Transaction;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("memberId", &R::memberId),
                                   field("transDate", &R::transDate), field("transAmount", &R::transAmount),
                                   field("transDescription", &R::transDescription), field("transType", &R::transType),
                                   field("transSource", &R::transSource), field("entryType", &R::entryType),
                                   field("profileImage", &R::profileImage), field("status", &R::status),
                                   field("createdAt", &R::createdAt), field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(Transaction)
};

namespace member_transaction {

// The method a credit was paid by.
struct TransPaymentMethod : PaymentMethods {
    VARNELL_RECORD(TransPaymentMethod)
};

} // namespace member_transaction

// One entry of a member's ledger: the transaction's keys with the payment method after transSource. Server model
// "MemberTransaction".
struct MemberTransaction {
    QString id;
    QString memberId;
    records::DateTimeValue transDate;
    double transAmount = 0;
    QString transDescription;
    QString transType;
    QString transSource;
    std::optional<member_transaction::TransPaymentMethod> transPaymentMethod; // a credit has one, a debit none
    QString entryType;
    QString profileImage;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = MemberTransaction;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("transDate", &R::transDate),
            field("transAmount", &R::transAmount), field("transDescription", &R::transDescription),
            field("transType", &R::transType), field("transSource", &R::transSource),
            field("transPaymentMethod", &R::transPaymentMethod), field("entryType", &R::entryType),
            field("profileImage", &R::profileImage), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(MemberTransaction)
};

namespace member_transaction {

// JSON array of ledger entries → records; throws records::ParseError.
QList<MemberTransaction> memberTransactionFromJson(QByteArrayView json);

} // namespace member_transaction
