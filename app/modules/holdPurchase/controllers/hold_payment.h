#pragma once

#include "dataModels/on_hold.h"
#include "dataModels/payment_methods.h"
#include "dataModels/sale_invoice.h"
#include "dataModels/second_stock.h"
#include "lockedFiles/values/searchable_drop_down.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <variant>

// The rules of the hold and pending-payment screen as plain functions: the request bodies, the payment's check and
// the texts the screen shows. Nothing here sends or shows anything.
namespace hold_payment {

// One payment method's field of the payment form: the method and the text typed for it.
struct MethodAmount {
    QString methodId;
    QString methodName;
    QString typed;
    friend bool operator==(const MethodAmount &, const MethodAmount &) = default;
};

// What the payment form holds, every amount as typed.
struct PaymentFormValues {
    QString creditAmount = QStringLiteral("0");
    QString additionalDiscount = QStringLiteral("0");
    // "_id" of the chosen trade-in unit; "" for none.
    QString secondPurchase;
    // In the order of the payment methods.
    QList<MethodAmount> methods;
    // The finance card, for a financed invoice only.
    bool financed = false;
    QString downPayment;
    QString emiAmount;
    QString totalEmis;
    QString emiRemarks;
    friend bool operator==(const PaymentFormValues &, const PaymentFormValues &) = default;
};

// The trade-in handed over as part of the payment: the pre-owned unit and the value it counts for (its cost).
struct TradeIn {
    QString unitId;
    double costPrice = 0;
};

// A payment the screen refuses, with the error it shows and the key of the payment form's field at fault (empty when
// no one field is: the amounts together miss the net); nothing is sent.
struct Refusal {
    QString message;
    QString field;
    friend bool operator==(const Refusal &, const Refusal &) = default;
};

// The body of "custom/savePayment" for `invoice`, or why it is refused. Every amount is read once as whole paise
// and the check is done on those: the trade-in's cost, the credit and the methods' amounts must come to the net
// amount the invoice will have after the additional discount (its subtotal less the discount, in whole rupees),
// otherwise "Amount Mismatch by " and (that net − the amounts) as an Indian price. An additional discount above the
// invoice's subtotal is refused as more than the bill. A negative or unreadable amount
// in any field (credit, discount, methods, down payment, EMI amount, number of EMIs) is refused first, naming the
// field.
//
// Keys in order: "paymentLogs" (one ledger credit per method above 0), "formData" (the typed values without
// "secondPurchase"), "memberId", "transDate" ("y-MM-dd"), "transAmount" (the new net), "transDescription"
// ("Invoice # " + number + " | " + quantity + " PC"), "invId", "invInfo" ("invDiscount", "finalSubTotal" and
// "finalNetAmount" at 2 decimals, "finalRoundOff" (never "-0.0"), "isPaymentReceived" true, "paymentLogs":
// {"second"} with a trade-in, {"credit"} always, {method _id} for each method above 0), "emiInfo" (financed), and,
// with a trade-in, "secondStockId" (the unit's "_id", so the server can use each unit once).
std::variant<Refusal, nlohmann::ordered_json> paymentBody(const SaleInvoice &invoice, const PaymentFormValues &form,
                                                          const std::optional<TradeIn> &tradeIn);

// "Payment Info : Total : " and the net amount as an Indian price.
QString paymentTitle(const SaleInvoice &invoice);

// The request of the customer's pre-owned units that may be traded in: live, bought from `memberId`, still in stock
// and not used for another invoice yet, by sticker number.
nlohmann::ordered_json tradeInRequest(const QString &memberId);

// The drop-down entry of a trade-in unit: its cost as an Indian price, under it sticker | SKU | brand | model,
// searched by sticker number and SKU.
SearchableDropDown tradeInEntry(const SecondStock &unit);

// "custom/returnOnHold": {"useId": the hold, "stockId": its unit, "skipMiddleWare": true}.
nlohmann::ordered_json returnBody(const QString &holdId, const QString &unitId);

// The caption of the pending tab: "Pending Sale [" + count + " Bills]".
QString pendingTitle(qint64 count);

// The description of a held unit: brand | model | colour | GST percent + "%".
QString heldUnitText(const OnHold &hold);

// What a tap on a held unit's card asks before the hold is returned, naming what happens to which unit: "SKU 3567
// (Kestrel A12) goes back to stock and its hold for Ravi Kumar ends. You won't be able to revert this!"
QString returnQuestion(const OnHold &hold);

} // namespace hold_payment
