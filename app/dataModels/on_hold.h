#pragma once

#include "dataModels/barter_info.h"
#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"

namespace on_hold {

// The member as nested here: equals the member record MemberInfo (same keys, kinds and order).
struct MemberId : MemberInfo {
    VARNELL_RECORD(MemberId)
};

// The held unit: equals the exchange entry's unit barter_info::Stock (same keys, kinds and order: purchaseDate
// first, saleDate last), so it derives from it. saleDate is required although a held unit has not been sold.
struct Stock : barter_info::Stock {
    VARNELL_RECORD(Stock)
};

// The shapes the unit is built of, under this file's names: the exchange entry's.
using Pcolor = barter_info::Pcolor;
using Product = barter_info::Product;
using ProductType = barter_info::ProductType;

} // namespace on_hold

// One stock unit held (reserved) for a customer. Server model "OnHold".
struct OnHold {
    QString id;
    on_hold::MemberId memberId; // the customer, whole
    records::DateTimeValue holdDate;
    on_hold::Stock stock; // one unit, one JSON object
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;

    static constexpr auto fields()
    {
        using R = OnHold;
        using records::field;
        return records::fieldTable(field("_id", &R::id), field("memberId", &R::memberId),
                                   field("holdDate", &R::holdDate), field("stock", &R::stock),
                                   field("status", &R::status), field("createdAt", &R::createdAt),
                                   field("updatedAt", &R::updatedAt));
    }
    VARNELL_RECORD(OnHold)
};

namespace on_hold {

// JSON array of holds → records; throws records::ParseError.
QList<OnHold> onHoldFromJson(QByteArrayView json);

// One hold object → record; throws records::ParseError.
OnHold oneOnHoldFromJson(QByteArrayView json);

} // namespace on_hold
