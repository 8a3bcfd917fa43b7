// The writes of the hold and pending-payment screen: a held unit going back to stock, and the payment of a pending
// sale invoice. Each checks everything before it writes, and the request's transaction takes back whatever was
// written when a later check still refuses. Amounts are compared in paise.
#include "core/api_error.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_rules.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace localserver {
namespace {

// Formats paise as rupees with two decimals for the messages below: 12345 gives "123.45" and -5
// gives "-0.05".
std::string rupeeText(money::Paise paise)
{
    // The sign is taken off before splitting, so both parts are non-negative and the minus is
    // written once, in front.
    const money::Paise whole = std::llabs(paise) / 100;
    const money::Paise part = std::llabs(paise) % 100;
    // A part below 10 gets a leading zero, so 7 paise prints "0.07" rather than "0.7".
    return std::string(paise < 0 ? "-" : "") + std::to_string(whole) + "." + (part < 10 ? "0" : "") +
           std::to_string(part);
}

// ---- returning a held unit

Reply returnOnHold(RequestContext &ctx)
{
    // Every check runs before the hold is first written, so a refused request leaves both the hold
    // and the unit as they were.
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Edit);
    const std::string holdId = textParam(ctx.body, "useId");
    const std::string unitId = textParam(ctx.body, "stockId");
    if (holdId.empty())
        throw badRequest("\"useId\" must be the _id of a hold");
    if (unitId.empty())
        throw badRequest("\"stockId\" must be the _id of the held unit");
    // The stored hold is copied, and the copy is changed and put back under the same _id.
    const Json *stored = repo.storedById("OnHold", holdId);
    if (!stored)
        throw ApiError(404, "Hold Not Found");
    Json hold = *stored;
    // A hold that is no longer live has already been returned. A repeated request gets 409 instead
    // of putting the unit back twice.
    if (!isLive(hold))
        throw ApiError(409, "This hold has already been returned");
    // The hold's "stock" must equal the sent stockId, so a stale screen cannot return a unit this
    // hold does not name.
    if (storedText(hold, "stock") != unitId)
        throw ApiError(409, "The unit named is not the one on this hold; reload the list and try again");
    const Json *unit = repo.storedById("PurchaseStock", unitId);
    if (!unit || !isLive(*unit))
        throw ApiError(404, "Stock unit " + unitId + " does not exist");
    const std::string sku = storedText(*unit, "sku");
    // Only a unit whose currentStatus is "onHold" goes back. The SKU read above names the unit in
    // this message and in the later ones.
    if (storedText(*unit, "currentStatus") != "onHold")
        throw ApiError(409, "SKU " + sku + " is not on hold; nothing was changed");
    // A twin bought while the unit was held (as an older server allowed) must be dealt with first: back in stock,
    // the two would be sold at random.
    unit_rules::requireSkuFree(repo, "PurchaseStock", sku, unitId);
    // The hold is closed first and the unit returned after it. If returnToStock refuses, the
    // request's transaction takes back the closed hold as well.
    hold["status"] = 0;
    hold["updatedAt"] = repo.nowText();
    repo.put("OnHold", hold);
    returnToStock(repo, unitId);
    return {"SKU " + sku + " Returned To Stock", Json{{"_id", holdId}}};
}

// ---- the payment of a pending invoice

struct PaymentSplit {
    // Empty when no "second" entry was given. A present value, even 0, means a trade-in unit must
    // be named.
    std::optional<money::Paise> tradeIn;
    money::Paise credit = 0;
    // Kept apart from credit, so a second "credit" key is caught even when the first amount was 0.
    bool hasCredit = false;
    // Method _id → amount, as the invoice's payment entries name them.
    std::map<std::string, money::Paise> methods;
    // The sum of every entry, with the trade-in and the credit included, which savePayment
    // requires to equal the net amount.
    money::Paise total = 0;
};

// The invoice's payment entries: one-key objects {"second": …}, {"credit": …} or {method _id: …}, no key twice,
// no negative amount, every method a live payment method.
PaymentSplit checkedSplit(Repository &repo, const Json &entries)
{
    // savePayment passes a null Json when invInfo has no "paymentLogs", so a missing list is
    // refused here as well.
    if (!entries.is_array())
        throw badRequest("\"invInfo.paymentLogs\" must be a list of payment entries");
    PaymentSplit split;
    for (const Json &entry : entries) {
        // With one key per entry, no entry can carry two amounts.
        if (!entry.is_object() || entry.size() != 1)
            throw badRequest("Each payment entry must be one amount under one key");
        const std::string key = entry.begin().key();
        const money::Paise amount =
            unit_rules::checkedAmount(entry.begin().value(), "The payment entry \"" + key + "\"", money::totalCeiling);
        // "second" and "credit" are the only reserved keys; any other key must be the _id of a
        // live PaymentMethod.
        if (key == "second") {
            if (split.tradeIn)
                throw badRequest("Only one trade-in unit can be given");
            split.tradeIn = amount;
        } else if (key == "credit") {
            if (split.hasCredit)
                throw badRequest("The credit is given twice");
            split.hasCredit = true;
            split.credit = amount;
        } else {
            const Json *method = repo.storedById("PaymentMethod", key);
            if (!method || !isLive(*method))
                throw badRequest("Payment method " + key + " does not exist");
            // emplace reports false for a key already present, which catches the same method given
            // twice. The message names the method by its methodName.
            if (!split.methods.emplace(key, amount).second)
                throw badRequest("Payment method " + storedText(*method, "methodName") + " is given twice");
        }
        // Worked: {"second": 5000.00}, {"credit": 1000.00} and {m: 4000.00} make a total of
        // 10000.00 rupees, held as 1000000 paise.
        split.total += amount;
    }
    return split;
}

// The ledger credits of the methods: exactly one entry per method amount above 0, with that amount.
std::vector<Json> checkedCredits(const Json &body, const PaymentSplit &split, const std::string &memberId,
                                 const std::string &transDate)
{
    // These are the body's top-level "paymentLogs", the ledger entries, not the payment split
    // under invInfo.
    const auto logs = body.find("paymentLogs");
    if (logs == body.end() || !logs->is_array())
        throw badRequest("\"paymentLogs\" must be the list of ledger entries");
    // A method whose amount is 0 expects no ledger entry; an entry sent for it finds nothing in
    // expected and is refused.
    std::map<std::string, money::Paise> expected;
    for (const auto &[method, amount] : split.methods) {
        if (amount > 0)
            expected.emplace(method, amount);
    }
    std::vector<Json> credits;
    for (const Json &entry : *logs) {
        if (!entry.is_object())
            throw badRequest("Each ledger entry must be an object");
        const std::string method = storedText(entry, "transPaymentMethod");
        const money::Paise amount = unit_rules::amountAt(entry, "transAmount", "Ledger entry: ", money::totalCeiling);
        // Each match is erased once found, so a second entry for the same method finds nothing and
        // is refused.
        const auto wanted = expected.find(method);
        if (wanted == expected.end() || wanted->second != amount)
            throw badRequest("The ledger entries do not match the payment: " + rupeeText(amount) + " by method " +
                             method);
        expected.erase(wanted);
        if (storedText(entry, "transType") != "Credit")
            throw badRequest("A payment's ledger entry is a \"Credit\"");
        const std::string member = storedText(entry, "memberId");
        // An entry may leave memberId empty. Either way, each credit is written with the invoice's
        // customer.
        if (!member.empty() && member != memberId)
            throw badRequest("A ledger entry names another member than the invoice's customer");
        // An entry without a date takes the payment's transDate, and whichever date is used must
        // parse.
        std::string date = storedText(entry, "transDate");
        if (date.empty())
            date = transDate;
        if (!date_time::parseMillis(date))
            throw badRequest("\"transDate\" must be a date, not \"" + date + "\"");
        // Only the method, amount, description and date come from the sent entry; the rest is
        // fixed. The type "Credit" with source "sale" is what the dashboard counts as money
        // received from a customer.
        credits.push_back(Json{{"memberId", memberId},
                               {"transDate", date},
                               {"transAmount", money::jsonAmount(amount)},
                               {"transDescription", storedText(entry, "transDescription")},
                               {"transType", "Credit"},
                               {"transSource", "sale"},
                               {"transPaymentMethod", method},
                               {"entryType", "Goods"},
                               {"profileImage", ""}});
    }
    // Any entry left over is a method amount that no ledger entry covered.
    if (!expected.empty())
        throw badRequest("The ledger entry of the amount by method " + expected.begin()->first + " is missing");
    return credits;
}

// The typed values of the form that are amounts may not be negative ("totalEmis" counts too).
void refuseNegativeForm(const Json &body)
{
    // When formData is absent or not an object, there is nothing to check.
    const auto form = body.find("formData");
    if (form == body.end() || !form->is_object())
        return;
    for (const auto &[key, value] : form->items()) {
        // The EMI remark is free text and is never read as an amount.
        if (key == "emiRemarks")
            continue;
        // Only values that amountOf reads as an amount are checked; any other value passes as it
        // is.
        const std::optional<money::Paise> amount = money::amountOf(value, money::totalCeiling);
        if (amount && *amount < 0)
            throw badRequest("\"" + key + "\" cannot be negative");
    }
}

// Checks the invoice, its new totals, the payment split, the trade-in and the ledger credits, and
// only then writes the trade-in, the credits, the sale entry and the invoice.
Reply savePayment(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const Json &body = ctx.body;
    const std::string invoiceId = textParam(body, "invId");
    if (invoiceId.empty())
        throw badRequest("\"invId\" must be the _id of a sale invoice");
    const Json *stored = repo.storedById("SaleInvoice", invoiceId);
    if (!stored)
        throw ApiError(404, "Sale Invoice Not Found");
    Json invoice = *stored;
    const std::string display = storedText(invoice, "invNumberDisplay");
    if (!isLive(invoice))
        throw ApiError(409, "Invoice " + display + " is cancelled");
    // An invoice already marked paid is refused, so a second payment of it is not recorded.
    if (invoice.value("isPaymentReceived", false))
        throw ApiError(409, "Invoice " + display + " is already paid; nothing was saved");
    const std::string memberId = storedText(invoice, "memberId");
    const std::string sentMember = textParam(body, "memberId");
    // memberId may be left out; when sent, it must be the invoice's own customer.
    if (!sentMember.empty() && sentMember != memberId)
        throw badRequest("\"memberId\" is not the customer of invoice " + display);
    refuseNegativeForm(body);

    const auto infoAt = body.find("invInfo");
    if (infoAt == body.end() || !infoAt->is_object())
        throw badRequest("\"invInfo\" must be the invoice's new totals and payment");
    const Json &info = *infoAt;

    // The new totals must follow from the stored ones: the additional discount lowers the subtotal, the net is the
    // subtotal in whole rupees.
    const money::Paise oldDiscount = money::storedPaise(invoice, "invDiscount");
    // Worked: a stored discount of 100.00 and a subtotal of 1000.00, with a new discount of
    // 150.00, give an additional 50.00, so finalSubTotal must be 950.00.
    const money::Paise oldSubTotal = money::storedPaise(invoice, "finalSubTotal");
    const money::Paise newDiscount = unit_rules::amountAt(info, "invDiscount", "invInfo: ", money::totalCeiling);
    const money::Paise additional = newDiscount - oldDiscount;
    if (additional < 0)
        throw badRequest("The additional discount cannot be negative");
    // An additional discount above the subtotal would leave a negative subtotal.
    if (additional > oldSubTotal)
        throw badRequest("The discount is larger than the invoice");
    const money::Paise newSubTotal = unit_rules::amountAt(info, "finalSubTotal", "invInfo: ", money::totalCeiling);
    if (newSubTotal != oldSubTotal - additional)
        throw badRequest("\"finalSubTotal\" must be the invoice's subtotal less the additional discount (" +
                         rupeeText(oldSubTotal - additional) + ")");
    // The subtotal is taken to whole rupees through divideRounded: 950.40 (95040 paise) gives a
    // net of 950.00 (95000 paise).
    const money::Paise net = money::divideRounded(newSubTotal, 100) * 100;
    if (unit_rules::amountAt(info, "finalNetAmount", "invInfo: ", money::totalCeiling) != net)
        throw badRequest("\"finalNetAmount\" must be the subtotal in whole rupees (" + rupeeText(net) + ")");
    // The sent finalRoundOff must be the net less the subtotal, which is -0.40 in the example
    // above.
    unit_rules::requireSentTotal(info, "finalRoundOff", net - newSubTotal);

    // info is const, so the key is tested before it is indexed; a missing list reaches
    // checkedSplit as null.
    const PaymentSplit split = checkedSplit(repo, info.contains("paymentLogs") ? info["paymentLogs"] : Json());
    // The split must come to the net to the paisa, or nothing is written.
    if (split.total != net)
        throw badRequest("Amounts do not add up: the payment comes to " + rupeeText(split.total) +
                         " against a net amount of " + rupeeText(net) + "; nothing was saved");

    // The trade-in: a live pre-owned unit bought from this customer, in stock, whose value has settled no invoice.
    const std::string tradeInId = textParam(body, "secondStockId");
    // The "second" entry and secondStockId must be given together or not at all.
    if (split.tradeIn && tradeInId.empty())
        throw badRequest("A trade-in needs the unit's _id under \"secondStockId\"");
    if (!split.tradeIn && !tradeInId.empty())
        throw badRequest("\"secondStockId\" is given without its \"second\" payment entry");
    std::optional<Json> tradeIn;
    if (split.tradeIn) {
        const Json *unit = repo.storedById("SecondStock", tradeInId);
        if (!unit || !isLive(*unit))
            throw ApiError(404, "Pre-owned unit " + tradeInId + " does not exist");
        const std::string sticker = storedText(*unit, "invNumberDisplay");
        // The unit must have been bought from the invoice's customer, must still be in stock, and
        // must not yet have a tradeInInvoice.
        if (storedText(*unit, "purchaseMember") != memberId)
            throw ApiError(409, "Pre-owned unit " + sticker + " was not bought from this customer");
        if (storedText(*unit, "currentStatus") != "inStock")
            throw ApiError(409, "Pre-owned unit " + sticker + " is no longer in stock");
        if (!storedText(*unit, "tradeInInvoice").empty())
            throw ApiError(409, "Pre-owned unit " + sticker + " has already settled another invoice");
        // The trade-in entry must carry exactly the unit's stored cost price.
        if (money::storedPaise(*unit, "costPrice") != *split.tradeIn)
            throw badRequest("The trade-in value must be the unit's cost price");
        tradeIn = *unit;
    }

    // Without a transDate, the invoice's own invDate is used.
    const std::string transDate = textParam(body, "transDate", storedText(invoice, "invDate"));
    if (!date_time::parseMillis(transDate))
        throw badRequest("\"transDate\" must be a date, not \"" + transDate + "\"");
    // This is the last check; every step after it only writes.
    const std::vector<Json> credits = checkedCredits(body, split, memberId, transDate);

    // Everything is checked: write.
    const std::string now = repo.nowText();
    // Recording the invoice on the unit makes the tradeInInvoice check refuse this unit for any
    // later invoice.
    if (tradeIn) {
        (*tradeIn)["tradeInInvoice"] = invoiceId;
        (*tradeIn)["updatedAt"] = now;
        repo.put("SecondStock", *tradeIn);
    }
    for (const Json &credit : credits)
        repo.insert("MemberTransaction", credit);
    // The sale's own entry (Debit) follows the new net; an invoice saved without one gets it now.
    const std::string quantityText = std::to_string(invoice.value("finalQty", std::int64_t{0}));
    const std::string description = "Invoice # " + display + " | " + quantityText + " PC";
    const std::string saleEntryId = storedText(invoice, "transaction");
    // An invoice with no "transaction" id, or with one that names no stored entry, gets a new
    // Debit entry below.
    const Json *saleEntry = saleEntryId.empty() ? nullptr : repo.storedById("MemberTransaction", saleEntryId);
    // An existing entry is updated only when it is a sale Debit. Any other entry under that id is
    // left as it is, and no new entry is made.
    if (saleEntry && storedText(*saleEntry, "transType") == "Debit" &&
        storedText(*saleEntry, "transSource") == "sale") {
        repo.update("MemberTransaction", saleEntryId,
                    Json{{"transAmount", money::jsonAmount(net)}, {"transDescription", description}});
    } else if (!saleEntry) {
        const Json entry = repo.insert("MemberTransaction", Json{{"memberId", memberId},
                                                                 {"transDate", storedText(invoice, "invDate")},
                                                                 {"transAmount", money::jsonAmount(net)},
                                                                 {"transDescription", description},
                                                                 {"transType", "Debit"},
                                                                 {"transSource", "sale"},
                                                                 {"transPaymentMethod", nullptr},
                                                                 {"entryType", "Goods"},
                                                                 {"profileImage", ""}});
        // The new entry's _id is linked on the invoice, so a later read finds the sale's entry
        // through it.
        invoice["transaction"] = entry["_id"];
    }
    invoice["invDiscount"] = money::jsonAmount(newDiscount);
    invoice["finalSubTotal"] = money::jsonAmount(newSubTotal);
    invoice["finalNetAmount"] = money::jsonAmount(net);
    // The stored round-off is the same difference that was checked against the sent finalRoundOff.
    invoice["finalRoundOff"] = money::roundOffText(money::rupees(net - newSubTotal), 0);
    invoice["isPaymentReceived"] = true;
    // The entries as sent, each amount as the number it was checked as.
    Json entries = Json::array();
    // The list exists here because checkedSplit accepted it; each entry is rewritten with its
    // amount as a number of rupees.
    for (const Json &entry : info["paymentLogs"])
        entries.push_back(
            Json{{entry.begin().key(), money::rupees(*money::amountOf(entry.begin().value(), money::totalCeiling))}});
    invoice["paymentLogs"] = std::move(entries);
    invoice["updatedAt"] = now;
    // The invoice is put last, after the trade-in and ledger writes.
    repo.put("SaleInvoice", invoice);
    return {"Payment Of Invoice " + display + " Saved", Json{{"_id", invoiceId}}};
}

} // namespace

// Both endpoints are POSTs that need a token, added without a mode of their own.
void registerHoldPaymentEndpoints(EndpointTable &table)
{
    table.add("custom/returnOnHold", "POST", Access::Token, returnOnHold);
    table.add("custom/savePayment", "POST", Access::Token, savePayment);
}

} // namespace localserver
