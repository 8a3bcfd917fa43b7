#pragma once

#include "dataModels/core/record_io.h"
#include "dataModels/member_info.h"
#include "dataModels/single_type.h"

#include <optional>

namespace other_sale {

// The member as nested here: equals the member record MemberInfo (same keys, kinds and order).
struct MemberId : MemberInfo {
    VARNELL_RECORD(MemberId)
};

// The finance company of a financed sale: a value entry.
struct FinanceCompany : SingleValue {
    VARNELL_RECORD(FinanceCompany)
};

// One line of goods typed in at billing. An embedded object, not a stored document: no _id, status or timestamps.
struct Stock {
    QString otherProduct;
    QString otherDescription;
    QString otherHsnCode;
    QString otherSku;
    qint64 gstPercent = 0;
    double saleBasicPrice = 0;
    double saleGstAmount = 0;
    double saleDiscount = 0;
    double sellingPrice = 0;
    QString currentStatus; // "soldOut" as the other-sale save writes it

    static constexpr auto fields()
    {
        using R = Stock;
        using records::field;
        return records::fieldTable(field("otherProduct", &R::otherProduct),
                                   field("otherDescription", &R::otherDescription),
                                   field("otherHsnCode", &R::otherHsnCode), field("otherSku", &R::otherSku),
                                   field("gstPercent", &R::gstPercent), field("saleBasicPrice", &R::saleBasicPrice),
                                   field("saleGstAmount", &R::saleGstAmount), field("saleDiscount", &R::saleDiscount),
                                   field("sellingPrice", &R::sellingPrice), field("currentStatus", &R::currentStatus));
    }
    VARNELL_RECORD(Stock)
};

} // namespace other_sale

// One sale of goods that are not stock units, each line typed in by hand. Server model "OtherSale".
struct OtherSale {
    QString id;
    other_sale::MemberId memberId; // the customer, whole
    qint64 finalQty = 0;
    double finalBasicPrice = 0;
    double finalGstAmount = 0;
    // The other-sale save sends the subtotal and the discount with two decimals, so a sale with paise comes back as
    // 1748.5: both are read as any number (a strict whole-number read would fail the whole list for one such sale)
    // and written back in the form they were read, 1500 as 1500 and 1748.5 as 1748.5.
    records::NumberAsRead finalSubTotal;
    double finalNetAmount = 0;
    QString finalRoundOff; // kept as text, never converted
    records::DateTimeValue invDate;
    QString invNumberDisplay;
    records::NumberAsRead invDiscount;
    QString gstType;                // "SGST", "IGST" or "UGST"
    QList<other_sale::Stock> stock; // null or absent reads as no lines
    bool isGstBilling = false;
    qint64 status = 0;
    records::DateTimeValue createdAt;
    records::DateTimeValue updatedAt;
    std::optional<other_sale::FinanceCompany> financeCompany;

    static constexpr auto fields()
    {
        using R = OtherSale;
        using records::field;
        return records::fieldTable(
            field("_id", &R::id), field("memberId", &R::memberId), field("finalQty", &R::finalQty),
            field("finalBasicPrice", &R::finalBasicPrice), field("finalGstAmount", &R::finalGstAmount),
            field("finalSubTotal", &R::finalSubTotal), field("finalNetAmount", &R::finalNetAmount),
            field("finalRoundOff", &R::finalRoundOff), field("invDate", &R::invDate),
            field("invNumberDisplay", &R::invNumberDisplay), field("invDiscount", &R::invDiscount),
            field("gstType", &R::gstType), field("stock", &R::stock, records::NullAsEmpty),
            field("isGstBilling", &R::isGstBilling), field("status", &R::status), field("createdAt", &R::createdAt),
            field("updatedAt", &R::updatedAt), field("financeCompany", &R::financeCompany));
    }
    VARNELL_RECORD(OtherSale)
};

namespace other_sale {

// JSON array of other-sale invoices → records; a text that is JSON null gives an empty list. Throws
// records::ParseError.
QList<OtherSale> otherSaleFromJson(QByteArrayView json);

// One other-sale invoice object → record; throws records::ParseError.
OtherSale oneOtherSaleFromJson(QByteArrayView json);

} // namespace other_sale
