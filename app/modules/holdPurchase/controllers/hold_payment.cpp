/*
 * Turns a pending sale invoice and the typed payment form into the body of the payment request, or
 * into a Refusal naming the field at fault, and builds the hold screen's texts and other request
 * bodies. paymentBody reads every typed amount once into whole paise through holdFieldPaise,
 * checks their sum against the rounded net, and only then assembles ledger credits, the typed form
 * values and the invoice's new totals. The other functions are plain formatters and request
 * builders with no shared state.
 */
#include "modules/holdPurchase/controllers/hold_payment.h"

#include "lockedFiles/common_utils.h"
#include "lockedFiles/date_time_handler.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/text_direction.h"

#include <QLocale>

namespace hold_payment {

namespace {

// The one conversion used for every text put into a JSON body.
std::string holdUtf8(const QString &text)
{
    return text.toStdString();
}

// A typed amount as whole paise (rounded there once); nothing for a text that is no finite amount.
std::optional<money::Paise> holdTypedPaise(const QString &typed)
{
    bool ok = false;
    // The C locale reads a dot as the decimal point whatever the user's locale; surrounding spaces
    // are trimmed first, and an empty or non-numeric text fails the parse.
    const double value = QLocale::c().toDouble(typed.trimmed(), &ok);
    return ok ? money::toPaise(value) : std::nullopt;
}

// The amount of the field of `key`, refusing a text that is no amount or a negative one.
std::variant<Refusal, money::Paise> holdFieldPaise(const QString &key, const QString &label, const QString &typed)
{
    // An unreadable text is refused before a negative one, and zero passes. For example, "-5" in
    // the credit field gives "Credit Amount cannot be negative" with key "creditAmount".
    const std::optional<money::Paise> paise = holdTypedPaise(typed);
    if (!paise)
        return Refusal{label + QStringLiteral(" must be a number"), key};
    if (*paise < 0)
        return Refusal{label + QStringLiteral(" cannot be negative"), key};
    return *paise;
}

} // namespace

std::variant<Refusal, nlohmann::ordered_json> paymentBody(const SaleInvoice &invoice, const PaymentFormValues &form,
                                                          const std::optional<TradeIn> &tradeIn)
{
    // Every amount is read once, as paise, before anything is added up.
    const auto credit =
        holdFieldPaise(QStringLiteral("creditAmount"), QStringLiteral("Credit Amount"), form.creditAmount);
    // The first refusal ends the check, so one error is shown at a time, in the order credit,
    // discount, methods, then finance fields.
    if (const auto *refused = std::get_if<Refusal>(&credit))
        return *refused;
    const auto discount = holdFieldPaise(QStringLiteral("additionalDiscount"), QStringLiteral("Additional Discount"),
                                         form.additionalDiscount);
    if (const auto *refused = std::get_if<Refusal>(&discount))
        return *refused;
    QList<money::Paise> methodPaise;
    for (const MethodAmount &method : form.methods) {
        // A method's refusal uses the method's name in the message and its _id as the field key.
        const auto amount = holdFieldPaise(method.methodId, method.methodName, method.typed);
        if (const auto *refused = std::get_if<Refusal>(&amount))
            return *refused;
        // methodPaise keeps the index of form.methods; the loop that builds the ledger relies on
        // that.
        methodPaise.append(std::get<money::Paise>(amount));
    }
    // The finance fields are only checked as readable, non-negative amounts; their values take no
    // part in the sum and are sent as typed.
    if (form.financed) {
        const struct {
            QString key;
            QString label;
            QString typed;
        } financeFields[] = {{QStringLiteral("downPayment"), QStringLiteral("Down Payment"), form.downPayment},
                             {QStringLiteral("emiAmount"), QStringLiteral("EMI Amount"), form.emiAmount},
                             {QStringLiteral("totalEmis"), QStringLiteral("Total Emi's"), form.totalEmis}};
        for (const auto &[key, label, typed] : financeFields) {
            const auto amount = holdFieldPaise(key, label, typed);
            if (const auto *refused = std::get_if<Refusal>(&amount))
                return *refused;
        }
    }
    // Without a trade-in its value is zero paise. With one, its cost must convert, as must the
    // invoice's stored subtotal and discount, or the whole payment is refused without a field.
    const std::optional<money::Paise> tradeInPaise =
        tradeIn ? money::toPaise(tradeIn->costPrice) : std::optional<money::Paise>(0);
    const std::optional<money::Paise> oldSubTotal = money::toPaise(invoice.finalSubTotal);
    const std::optional<money::Paise> oldDiscount = money::toPaise(invoice.invDiscount);
    if (!tradeInPaise || !oldSubTotal || !oldDiscount)
        return Refusal{QStringLiteral("The invoice's amounts cannot be read; reload the list"), {}};

    // The totals the invoice will have: the additional discount comes off the subtotal, the net is that subtotal in
    // whole rupees. The payment is checked against this net, the one that will be stored.
    const money::Paise additional = std::get<money::Paise>(discount);
    // A discount above the bill would leave a negative bill, which no payment can match: say so, not a mismatch.
    if (additional > *oldSubTotal)
        return Refusal{QStringLiteral("Additional Discount ") +
                           common_utils::indianPriceFormat(money::fromPaise(additional)) +
                           QStringLiteral(" is more than the bill of ") +
                           common_utils::indianPriceFormat(money::fromPaise(*oldSubTotal)),
                       QStringLiteral("additionalDiscount")};
    // Cannot go below zero here, because a discount above the subtotal was refused just before.
    const money::Paise subTotal = *oldSubTotal - additional;
    // Whole rupees, halves away from zero, on the exact paise.
    const money::Paise net = (subTotal >= 0 ? (subTotal + 50) / 100 : -((50 - subTotal) / 100)) * 100;
    // paid is the trade-in cost plus the credit plus every method. For example, a net of 1234600
    // with a credit of 1000000 and a method of 200000 is short by 34600 paise, shown as a mismatch
    // of 346 rupees.
    money::Paise paid = *tradeInPaise + std::get<money::Paise>(credit);
    for (const money::Paise amount : methodPaise)
        paid += amount;
    // The comparison is on exact integer paise, so no floating-point tolerance is involved.
    if (paid != net)
        return Refusal{
            QStringLiteral("Amount Mismatch by ") + common_utils::indianPriceFormat(money::fromPaise(net - paid)), {}};

    // invDate is turned into local time before formatting, so transDate is the local calendar day.
    const QString transDate = date_time_handler::myDateForInput(invoice.invDate.toLocalTime());
    const std::string memberId = holdUtf8(invoice.memberId.id);
    nlohmann::ordered_json ledger = nlohmann::ordered_json::array();
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // invInfo's payment log lists the trade-in first when there is one, then the credit, which is
    // always present even at zero.
    if (tradeIn)
        entries.push_back({{"second", money::fromPaise(*tradeInPaise)}});
    entries.push_back({{"credit", money::fromPaise(std::get<money::Paise>(credit))}});
    nlohmann::ordered_json formData = nlohmann::ordered_json::object();
    formData["creditAmount"] = holdUtf8(form.creditAmount);
    formData["additionalDiscount"] = holdUtf8(form.additionalDiscount);
    // formData records every method's typed text under its _id, zero or not. Only methods above
    // zero get a ledger credit and an entry in invInfo's log.
    for (qsizetype i = 0; i < form.methods.size(); ++i) {
        const MethodAmount &method = form.methods.at(i);
        formData[holdUtf8(method.methodId)] = holdUtf8(method.typed);
        if (methodPaise.at(i) <= 0)
            continue;
        const double amount = money::fromPaise(methodPaise.at(i));
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["memberId"] = memberId;
        entry["transDate"] = holdUtf8(transDate);
        entry["transAmount"] = amount;
        entry["transDescription"] = holdUtf8(QStringLiteral("Invoice #  ") + invoice.invNumberDisplay);
        entry["transType"] = "Credit";
        entry["transSource"] = "sale";
        entry["transPaymentMethod"] = holdUtf8(method.methodId);
        entry["entryType"] = "Goods";
        ledger.push_back(std::move(entry));
        entries.push_back({{holdUtf8(method.methodId), amount}});
    }
    if (form.financed) {
        formData["downPayment"] = holdUtf8(form.downPayment);
        formData["emiAmount"] = holdUtf8(form.emiAmount);
        formData["totalEmis"] = holdUtf8(form.totalEmis);
        formData["emiRemarks"] = holdUtf8(form.emiRemarks);
    }

    nlohmann::ordered_json invInfo = nlohmann::ordered_json::object();
    // The additional discount is added to what the invoice already had; for example, 500 existing
    // plus 200 additional stores 700.
    invInfo["invDiscount"] = money::fromPaise(*oldDiscount + additional);
    invInfo["finalSubTotal"] = money::fromPaise(subTotal);
    invInfo["finalNetAmount"] = money::fromPaise(net);
    invInfo["finalRoundOff"] = holdUtf8(money::roundOffText(money::fromPaise(net), money::fromPaise(subTotal)));
    invInfo["isPaymentReceived"] = true;
    invInfo["paymentLogs"] = std::move(entries);

    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["paymentLogs"] = std::move(ledger);
    body["formData"] = std::move(formData);
    body["memberId"] = memberId;
    body["transDate"] = holdUtf8(transDate);
    body["transAmount"] = money::fromPaise(net);
    body["transDescription"] =
        holdUtf8(QStringLiteral("Invoice # ") + invoice.invNumberDisplay + QStringLiteral(" | ") +
                 QString::number(invoice.finalQty) + QStringLiteral(" PC"));
    body["invId"] = holdUtf8(invoice.id);
    body["invInfo"] = std::move(invInfo);
    // emiInfo is read from the invoice, not from form.financed: it is true only when a finance
    // company with a non-empty id is set.
    body["emiInfo"] = invoice.financeCompany.has_value() && !invoice.financeCompany->id.isEmpty();
    // secondStockId is sent only with a trade-in, so the unit can be marked as used by this
    // invoice.
    if (tradeIn)
        body["secondStockId"] = holdUtf8(tradeIn->unitId);
    return body;
}

QString paymentTitle(const SaleInvoice &invoice)
{
    return QStringLiteral("Payment Info : Total : ") + common_utils::indianPriceFormat(invoice.finalNetAmount);
}

nlohmann::ordered_json tradeInRequest(const QString &memberId)
{
    nlohmann::ordered_json where = nlohmann::ordered_json::array();
    where.push_back({{"purchaseMember", holdUtf8(memberId)}});
    where.push_back({{"status", 1}});
    where.push_back({{"currentStatus", "inStock"}});
    // Not yet counted towards another invoice: the server notes the invoice a unit settled.
    where.push_back({{"tradeInInvoice", {{"$in", nlohmann::ordered_json::array({"", nullptr})}}}});
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = "SecondStock";
    // The four conditions are joined under "$and"; the last one accepts an empty string or null
    // tradeInInvoice.
    body["useWhere"] = {{"$and", std::move(where)}};
    body["useSort"] = "invNumber";
    return body;
}

SearchableDropDown tradeInEntry(const SecondStock &unit)
{
    const QString bar = QStringLiteral(" | ");
    // The fields, in order, are the id, the search text (sticker number and SKU lowercased and
    // joined without a separator), the cost as an Indian price, and the description line.
    return {unit.id, unit.invNumberDisplay.toLower() + unit.sku.toLower(),
            common_utils::indianPriceFormat(unit.costPrice),
            toolkit::isolated(unit.invNumberDisplay) + bar + toolkit::isolated(unit.sku) + bar +
                toolkit::isolated(unit.brand.valueName) + bar + toolkit::isolated(unit.modelName)};
}

nlohmann::ordered_json returnBody(const QString &holdId, const QString &unitId)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useId"] = holdUtf8(holdId);
    body["stockId"] = holdUtf8(unitId);
    body["skipMiddleWare"] = true;
    return body;
}

QString pendingTitle(qint64 count)
{
    return QStringLiteral("Pending Sale [") + QString::number(count) + QStringLiteral(" Bills]");
}

QString heldUnitText(const OnHold &hold)
{
    const QString bar = QStringLiteral(" | ");
    const on_hold::Stock &unit = hold.stock;
    // gstPercent goes through QString::number, so 18 gives "18%" and 12.5 gives "12.5%".
    return toolkit::isolated(unit.product.brand.valueName) + bar + toolkit::isolated(unit.product.modelName) + bar +
           toolkit::isolated(unit.pcolor.valueName) + bar + QString::number(unit.gstPercent) + u'%';
}

QString returnQuestion(const OnHold &hold)
{
    const on_hold::Stock &unit = hold.stock;
    // The model part is left out when the product has no model name, and the member part when the
    // name is blank after trimming. For example, with neither: "SKU X goes back to stock and its
    // hold ends. You won't be able to revert this!".
    QString text = QStringLiteral("SKU ") + toolkit::isolated(unit.sku);
    if (!unit.product.modelName.isEmpty())
        text += QStringLiteral(" (") + toolkit::isolated(unit.product.modelName) + u')';
    text += QStringLiteral(" goes back to stock and its hold");
    if (!hold.memberId.memberName.trimmed().isEmpty())
        text += QStringLiteral(" for ") + toolkit::isolated(hold.memberId.memberName.trimmed());
    return text + QStringLiteral(" ends. You won't be able to revert this!");
}

} // namespace hold_payment
