// The stock-sale writes: saving a bill from the cart (sale, hold, exchange out) and the later changes of a sale
// invoice (remove one unit, cancel, add a unit). Each checks everything it needs before it writes, and the request's
// transaction takes back whatever was written when a later check still refuses.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_parties.h"
#include "core/unit_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace localserver {
namespace {

const std::string soldOut = "soldOut";
const std::string onHold = "onHold";
const std::string exchangedOut = "exchangedOut";
const std::string inStock = "inStock";

double numberOf(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    return found != doc.end() && found->is_number() ? found->get<double>() : 0.0;
}

void requireKeys(const Json &body, std::initializer_list<const char *> keys, const std::string &where = {})
{
    for (const char *key : keys) {
        const auto found = body.find(key);
        if (found == body.end() || found->is_null())
            throw badRequest(where + "\"" + key + "\" is required");
    }
}

// The GST rates a unit's sale line may be split at: the rate the unit carries (the one its invoice prints) and its
// model's product type's (the one the counter's cart applies; the two differ only when the type's rate changed
// since the unit was bought, or the unit was moved to a model of another type).
std::vector<std::int64_t> saleRatesOf(Repository &repo, const Json &unit)
{
    std::vector<std::int64_t> rates;
    const Json *model = repo.storedById("ProductModel", storedText(unit, "product"));
    const Json *type = model ? repo.storedById("ProductType", storedText(*model, "productType")) : nullptr;
    for (const Json *holder : {type, &unit}) {
        if (!holder)
            continue;
        const auto rate = holder->find("gstPercent");
        if (rate != holder->end() && rate->is_number())
            rates.push_back(static_cast<std::int64_t>(std::llround(rate->get<double>())));
    }
    return rates;
}

// The four amounts of a sale line of `unit`, each an amount from 0 to the ceiling of a line, that add up in paise by
// the counter's rule: basic + GST is the price before the discount, its GST is the unit's rate taken out of that
// price (rounded once, money::lineOf), and the price less the discount is the selling price.
Json checkedSaleAmounts(Repository &repo, const Json &unit, const Json &line, const std::string &where = {})
{
    const money::Paise basic = unit_rules::amountAt(line, "saleBasicPrice", where);
    const money::Paise gst = unit_rules::amountAt(line, "saleGstAmount", where);
    const money::Paise discount = unit_rules::amountAt(line, "saleDiscount", where);
    const money::Paise selling = unit_rules::amountAt(line, "sellingPrice", where);
    const auto text = [](money::Paise paise) { return dumpJson(money::jsonAmount(paise)); };
    if (basic + gst - discount != selling)
        throw badRequest(where + "basic " + text(basic) + " + GST " + text(gst) + " - discount " + text(discount) +
                         " is not the selling price " + text(selling));
    const std::vector<std::int64_t> rates = saleRatesOf(repo, unit);
    const bool splitAtARate = rates.empty() || std::any_of(rates.begin(), rates.end(), [&](std::int64_t rate) {
                                  return money::lineOf(selling, discount, rate).gst == gst;
                              });
    if (!splitAtARate) {
        const money::Line right = money::lineOf(selling, discount, rates.front());
        throw badRequest("SKU " + storedText(unit, "sku") + ": the price " + text(basic + gst) + " at " +
                         std::to_string(rates.front()) + " % GST is basic " + text(right.basic) + " + GST " +
                         text(right.gst) + ", not " + text(basic) + " + " + text(gst) + "; nothing was saved");
    }
    return Json{{"saleBasicPrice", money::jsonAmount(basic)},
                {"saleGstAmount", money::jsonAmount(gst)},
                {"saleDiscount", money::jsonAmount(discount)},
                {"sellingPrice", money::jsonAmount(selling)}};
}

const Json *businessProfile(Repository &repo)
{
    for (const Json &profile : repo.stored("BusinessInfo")) {
        if (isLive(profile))
            return &profile;
    }
    return nullptr;
}

// What a status means to the person at the counter, for refusals.
std::string statusWords(const std::string &status)
{
    if (status == soldOut)
        return "already sold";
    if (status == onHold)
        return "on hold";
    if (status == exchangedOut)
        return "exchanged out";
    if (status == "returned")
        return "returned";
    return "not in stock (" + status + ")";
}

// The live unit of an id; refuses an id that names no unit.
const Json &liveUnit(Repository &repo, const Json &id, const std::string &where)
{
    if (!id.is_string() || id.get_ref<const std::string &>().empty())
        throw badRequest(where + "must name a stock unit by its _id");
    const Json *unit = repo.storedById("PurchaseStock", id.get<std::string>());
    if (!unit || !isLive(*unit))
        throw ApiError(404, "Stock unit " + id.get<std::string>() + " does not exist");
    return *unit;
}

void requireInStock(const Json &unit)
{
    const std::string status = storedText(unit, "currentStatus");
    if (status != inStock)
        throw ApiError(409, "SKU " + storedText(unit, "sku") + " is " + statusWords(status) + "; nothing was saved");
}

} // namespace

void returnToStock(Repository &repo, const std::string &unitId)
{
    const Json *stored = repo.storedById("PurchaseStock", unitId);
    if (!stored)
        return;
    Json unit = *stored;
    double offered = 0;
    if (const Json *model = repo.storedById("ProductModel", storedText(unit, "product")))
        offered = numberOf(*model, "sellingPrice");
    unit["currentStatus"] = inStock;
    unit["saleBasicPrice"] = 0;
    unit["saleGstAmount"] = 0;
    unit["saleDiscount"] = 0;
    unit["sellingPrice"] = money::jsonAmount(offered);
    // Units in stock carry their purchase date as sale date, which the record readers require.
    unit["saleDate"] = unit.value("purchaseDate", repo.nowText());
    unit["hideSku"] = false;
    // The upload mark was the undone sale's: the unit's next sale is still to be uploaded.
    unit["isUploaded"] = false;
    unit["updatedAt"] = repo.nowText();
    repo.put("PurchaseStock", unit);
}

namespace {

// ---- saving a bill from the cart ----

struct CartLine {
    std::string unitId;
    Json saleValues; // the line's amounts and Hide SKU, as the unit takes them
};

// Every line names a distinct live unit in stock with its four amounts; checked before anything is written, so
// the refusal names the first SKU that cannot be sold.
std::vector<CartLine> checkedCart(Repository &repo, const Json &body)
{
    const auto cart = body.find("finalCart");
    if (cart == body.end() || !cart->is_array())
        throw badRequest("\"finalCart\" must be a list of lines");
    if (cart->empty())
        throw badRequest("No Items In Cart");
    std::vector<CartLine> lines;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cart->size(); ++i) {
        const Json &line = (*cart)[i];
        const std::string where = "finalCart line " + std::to_string(i + 1) + ": ";
        if (!line.is_object())
            throw badRequest(where + "must be an object");
        const Json &unit = liveUnit(repo, line.contains("productId") ? line["productId"] : Json(), where);
        const std::string unitId = storedText(unit, "_id");
        if (!seen.insert(unitId).second)
            throw badRequest("SKU " + storedText(unit, "sku") + " is twice in the cart");
        requireInStock(unit);
        requireKeys(line, {"saleBasicPrice", "saleGstAmount", "saleDiscount", "sellingPrice"}, where);
        Json values = checkedSaleAmounts(repo, unit, line, where);
        values["hideSku"] = line.contains("hideSku") ? line["hideSku"] : Json(false);
        lines.push_back({unitId, std::move(values)});
    }
    return lines;
}

std::string invoiceEntryText(const std::string &display, std::int64_t quantity)
{
    return "Invoice # " + display + " | " + std::to_string(quantity) + " PC";
}

Reply saveSaleBill(Repository &repo, const Json &body, const std::vector<CartLine> &lines, const std::string &memberId)
{
    requireKeys(body, {"finalQty", "finalBasicPrice", "finalGstAmount", "finalSubTotal", "invDiscount",
                       "finalNetAmount", "finalRoundOff", "gstType"});
    const std::string invDate = requiredDate(body, "invDate");
    const std::string transDate = requiredDate(body, "transDate", invDate);
    const Json &quantity = body["finalQty"];
    if (!quantity.is_number() || quantity.get<double>() != static_cast<double>(lines.size()))
        throw badRequest("\"finalQty\" must be the number of lines in the cart (" + std::to_string(lines.size()) + ")");

    // The invoice's totals are its lines' sums in paise; totals sent that say otherwise are refused, so a stored
    // bill always adds up. A discount beyond the lines' own is one given on the whole invoice.
    money::Lines amounts;
    for (const CartLine &line : lines)
        amounts.push_back({money::toPaise(line.saleValues["saleBasicPrice"].get<double>()),
                           money::toPaise(line.saleValues["saleGstAmount"].get<double>()),
                           money::toPaise(line.saleValues["saleDiscount"].get<double>()),
                           money::toPaise(line.saleValues["sellingPrice"].get<double>())});
    const money::Paise sentDiscount = unit_rules::amountAt(body, "invDiscount", {}, money::totalCeiling);
    const money::Paise invoiceDiscount = money::invoiceLevelDiscount(sentDiscount, amounts);
    const money::Totals totals = money::totalsOf(amounts, std::max<money::Paise>(invoiceDiscount, 0));
    if (invoiceDiscount < 0 || totals.subTotal < 0)
        throw badRequest("\"invDiscount\" " + dumpJson(money::jsonAmount(sentDiscount)) +
                         " must be from the lines' discounts up to their price; nothing was saved");
    unit_rules::requireSentTotal(body, "finalBasicPrice", totals.basic);
    unit_rules::requireSentTotal(body, "finalGstAmount", totals.gst);
    unit_rules::requireSentTotal(body, "finalSubTotal", totals.subTotal);
    unit_rules::requireSentTotal(body, "finalNetAmount", totals.net);
    unit_rules::requireSentTotal(body, "finalRoundOff", totals.net - totals.subTotal);

    const std::int64_t invNumber =
        std::max<std::int64_t>(0, repo.store().largestNumber(repo.tenant(), "SaleInvoice", "invNumber")) + 1;
    const Json *profile = businessProfile(repo);
    const std::string prefix = profile ? storedText(*profile, "regPrefix") : textParam(body, "regPrefix");
    const std::string display = prefix + std::to_string(invNumber);

    Json ids = Json::array();
    for (const CartLine &line : lines) {
        Json values = line.saleValues;
        values["currentStatus"] = soldOut;
        values["saleDate"] = invDate;
        values.update(unit_parties::saleParty(repo, memberId));
        repo.update("PurchaseStock", line.unitId, values);
        ids.push_back(line.unitId);
    }
    const auto finance = body.find("financeCompany");
    if (finance != body.end() && finance->is_string() && !finance->get<std::string>().empty())
        unit_rules::liveMaster(repo, *finance, "SingleValue", "finance", "financeCompany");
    Json invoice = repo.insert(
        "SaleInvoice", Json{{"memberId", memberId},
                            {"finalQty", quantity},
                            {"finalBasicPrice", money::jsonAmount(totals.basic)},
                            {"finalGstAmount", money::jsonAmount(totals.gst)},
                            {"finalSubTotal", money::jsonAmount(totals.subTotal)},
                            {"finalNetAmount", money::jsonAmount(totals.net)},
                            {"finalRoundOff", totals.roundOff},
                            {"invDate", invDate},
                            {"invNumber", invNumber},
                            {"invNumberDisplay", display},
                            {"invDiscount", money::jsonAmount(totals.discount)},
                            {"gstType", body["gstType"]},
                            {"stock", ids},
                            {"invModified", false},
                            {"isGstBilling", body.contains("isGstBilling") ? body["isGstBilling"] : Json(false)},
                            {"billingSession", ""},
                            // Collected later on the pending-payment screen, which records how it was paid.
                            {"isPaymentReceived", false},
                            {"paymentLogs", Json::array()},
                            {"financeCompany", finance == body.end() ? Json() : *finance},
                            {"transaction", nullptr}});
    invoice["transaction"] =
        addGoodsEntry(repo, memberId, transDate, invoice["finalNetAmount"],
                      invoiceEntryText(display, invoice["finalQty"].get<std::int64_t>()), "Debit", "sale");
    repo.put("SaleInvoice", invoice);
    return {"Invoice " + display + " Saved Successfully", Json{{"_id", invoice["_id"]}, {"invNumberDisplay", display}}};
}

Reply saveHold(Repository &repo, const Json &body, const std::vector<CartLine> &lines, const std::string &memberId)
{
    const std::string holdDate = requiredDate(body, "holdDate", textParam(body, "invDate"));
    Json ids = Json::array();
    for (const CartLine &line : lines) {
        Json values = line.saleValues;
        values["currentStatus"] = onHold;
        values.update(unit_parties::saleParty(repo, memberId));
        repo.update("PurchaseStock", line.unitId, values);
        const Json hold =
            repo.insert("OnHold", Json{{"memberId", memberId}, {"holdDate", holdDate}, {"stock", line.unitId}});
        ids.push_back(hold["_id"]);
    }
    return {"Hold Saved Successfully", Json{{"_id", ids.front()}, {"ids", ids}}};
}

Reply saveExchangeOut(Repository &repo, const Json &body, const std::vector<CartLine> &lines,
                      const std::string &memberId)
{
    const std::string barterDate = requiredDate(body, "barterDate", textParam(body, "invDate"));
    const std::string transDate = requiredDate(body, "transDate", barterDate);
    Json ids = Json::array();
    for (const CartLine &line : lines) {
        Json values = line.saleValues;
        values["currentStatus"] = exchangedOut;
        values["saleDate"] = barterDate;
        values.update(unit_parties::saleParty(repo, memberId));
        const Json unit = repo.update("PurchaseStock", line.unitId, values);
        const std::string entry = addGoodsEntry(repo, memberId, transDate, unit["sellingPrice"],
                                                "Exchange Out | SKU " + storedText(unit, "sku"), "Debit", "barter");
        const Json barter = repo.insert("Barter", Json{{"memberId", memberId},
                                                       {"barterDate", barterDate},
                                                       {"barterType", "OUT"},
                                                       {"transaction", entry},
                                                       {"stock", line.unitId}});
        ids.push_back(barter["_id"]);
    }
    return {"Exchange Out Saved Successfully", Json{{"_id", ids.front()}, {"ids", ids}}};
}

Reply saveSale(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const Json &body = ctx.body;
    const std::string billType = textParam(body, "billType");
    if (billType != soldOut && billType != onHold && billType != exchangedOut)
        throw badRequest("\"billType\" must be \"soldOut\", \"onHold\" or \"exchangedOut\"");
    const std::string memberType = textParam(body, "memberType", billType == exchangedOut ? "Barter" : "Customer");
    if (memberType != "Customer" && memberType != "Barter")
        throw badRequest("\"memberType\" must be \"Customer\" or \"Barter\"");
    const std::vector<CartLine> lines = checkedCart(repo, body);
    const std::string memberId = panelMember(repo, body, memberType, counterBillMember);
    if (billType == onHold)
        return saveHold(repo, body, lines, memberId);
    if (billType == exchangedOut)
        return saveExchangeOut(repo, body, lines, memberId);
    return saveSaleBill(repo, body, lines, memberId);
}

// ---- later changes of a sale invoice ----

// The live invoice named by a body key; refuses an unknown or cancelled one.
Json liveInvoice(Repository &repo, const Json &body, const char *key)
{
    const std::string id = textParam(body, key);
    if (id.empty())
        throw badRequest("\"" + std::string(key) + "\" must be the _id of a sale invoice");
    const Json *invoice = repo.storedById("SaleInvoice", id);
    if (!invoice)
        throw ApiError(404, "Sale Invoice Not Found");
    if (!isLive(*invoice))
        throw ApiError(409, "Invoice " + storedText(*invoice, "invNumberDisplay") + " is already cancelled");
    return *invoice;
}

std::vector<std::string> unitIdsOf(const Json &invoice)
{
    std::vector<std::string> ids;
    const auto stock = invoice.find("stock");
    if (stock != invoice.end() && stock->is_array()) {
        for (const Json &id : *stock) {
            if (id.is_string())
                ids.push_back(id.get<std::string>());
        }
    }
    return ids;
}

bool holds(const std::vector<std::string> &ids, const std::string &id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string skuOf(Repository &repo, const std::string &unitId)
{
    const Json *unit = repo.storedById("PurchaseStock", unitId);
    return unit ? storedText(*unit, "sku") : unitId;
}

// The stored line of a unit, as it was sent.
money::Line storedLine(const Json &unit)
{
    return {money::toPaise(numberOf(unit, "saleBasicPrice")), money::toPaise(numberOf(unit, "saleGstAmount")),
            money::toPaise(numberOf(unit, "saleDiscount")), money::toPaise(numberOf(unit, "sellingPrice"))};
}

money::Lines storedLines(Repository &repo, const std::vector<std::string> &unitIds)
{
    money::Lines lines;
    for (const std::string &id : unitIds) {
        if (const Json *unit = repo.storedById("PurchaseStock", id))
            lines.push_back(storedLine(*unit));
    }
    return lines;
}

// The invoice's sale entry in the customer's ledger follows the invoice. A payment entry that an older invoice
// points to instead is money received and stays as it is.
void adjustLedger(Repository &repo, const Json &invoice, bool cancelled)
{
    const std::string entryId = storedText(invoice, "transaction");
    const Json *entry = entryId.empty() ? nullptr : repo.storedById("MemberTransaction", entryId);
    if (!entry || storedText(*entry, "transType") != "Debit" || storedText(*entry, "transSource") != "sale")
        return;
    Json update = cancelled ? Json{{"status", 0}}
                            : Json{{"transAmount", invoice["finalNetAmount"]},
                                   {"transDescription", invoiceEntryText(storedText(invoice, "invNumberDisplay"),
                                                                         invoice.value("finalQty", std::int64_t{0}))}};
    repo.update("MemberTransaction", entryId, update);
}

// Writes the invoice with the units of newIds and totals recomputed from them. The discount given on the whole
// invoice beyond its lines' discounts (at payment) stays on the invoice.
void rewriteInvoice(Repository &repo, Json invoice, const std::vector<std::string> &oldIds,
                    const std::vector<std::string> &newIds)
{
    const money::Paise extraDiscount =
        money::invoiceLevelDiscount(money::toPaise(numberOf(invoice, "invDiscount")), storedLines(repo, oldIds));
    // The lines as they were sold: a change of the invoice rewrites none of them.
    const money::Totals totals = money::totalsOf(storedLines(repo, newIds), extraDiscount);
    invoice["stock"] = newIds;
    invoice["finalQty"] = static_cast<std::int64_t>(newIds.size());
    invoice["finalBasicPrice"] = money::jsonAmount(totals.basic);
    invoice["finalGstAmount"] = money::jsonAmount(totals.gst);
    invoice["invDiscount"] = money::jsonAmount(totals.discount);
    invoice["finalSubTotal"] = money::jsonAmount(totals.subTotal);
    invoice["finalNetAmount"] = money::jsonAmount(totals.net);
    invoice["finalRoundOff"] = totals.roundOff;
    invoice["invModified"] = true;
    invoice["updatedAt"] = repo.nowText();
    repo.put("SaleInvoice", invoice);
    adjustLedger(repo, invoice, false);
}

Reply deleteSaleSingle(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    const Json invoice = liveInvoice(repo, ctx.body, "invId");
    const std::string display = storedText(invoice, "invNumberDisplay");
    const std::string unitId = textParam(ctx.body, "stockId");
    if (unitId.empty())
        throw badRequest("\"stockId\" must be the _id of a unit of the invoice");
    const std::vector<std::string> oldIds = unitIdsOf(invoice);
    if (!holds(oldIds, unitId))
        throw ApiError(409, "SKU " + skuOf(repo, unitId) + " is not on invoice " + display);
    if (oldIds.size() < 2)
        throw ApiError(409, "SKU " + skuOf(repo, unitId) + " is the last unit of invoice " + display +
                                "; cancel the invoice instead");
    std::vector<std::string> newIds;
    for (const std::string &id : oldIds) {
        if (id != unitId)
            newIds.push_back(id);
    }
    // Totals first: they need the unit's sale amounts before it goes back to stock.
    rewriteInvoice(repo, invoice, oldIds, newIds);
    returnToStock(repo, unitId);
    return {"SKU " + skuOf(repo, unitId) + " Removed From Invoice " + display, Json{{"_id", invoice["_id"]}}};
}

Reply cancelInvoice(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    Json invoice = liveInvoice(repo, ctx.body, "invId");
    const std::string display = storedText(invoice, "invNumberDisplay");
    const auto named = ctx.body.find("stockIds");
    if (named == ctx.body.end() || !named->is_array() ||
        !std::all_of(named->begin(), named->end(), [](const Json &id) { return id.is_string(); }))
        throw badRequest("\"stockIds\" must be the list of the invoice's unit ids");
    const std::vector<std::string> unitIds = unitIdsOf(invoice);
    for (const Json &id : *named) {
        if (!holds(unitIds, id.get<std::string>()))
            throw ApiError(409, "SKU " + skuOf(repo, id.get<std::string>()) + " is not on invoice " + display);
    }
    // A caller that names fewer units than the invoice holds saw an older invoice; it is asked to look again
    // rather than having units it did not see taken back.
    for (const std::string &id : unitIds) {
        if (std::find(named->begin(), named->end(), Json(id)) == named->end())
            throw ApiError(409, "Invoice " + display + " also holds SKU " + skuOf(repo, id) +
                                    "; reload the invoice and try again");
    }
    invoice["status"] = 0;
    invoice["updatedAt"] = repo.nowText();
    repo.put("SaleInvoice", invoice);
    for (const std::string &id : unitIds)
        returnToStock(repo, id);
    adjustLedger(repo, invoice, true);
    return {"Invoice " + display + " Cancelled", Json{{"_id", invoice["_id"]}}};
}

Reply addSaleLater(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Edit);
    const Json &body = ctx.body;
    const Json invoice = liveInvoice(repo, body, "useUpdateWhere");
    const Json &unit = liveUnit(repo, body.contains("productId") ? body["productId"] : Json(), "\"productId\" ");
    const std::string status = textParam(body, "currentStatus", soldOut);
    if (status != soldOut)
        throw badRequest("\"currentStatus\" of a unit added to an invoice must be \"soldOut\"");
    requireInStock(unit);
    requireKeys(body, {"saleBasicPrice", "saleGstAmount", "saleDiscount", "sellingPrice"});
    const std::string unitId = storedText(unit, "_id");
    Json values = checkedSaleAmounts(repo, unit, body);
    values["hideSku"] = body.contains("hideSku") ? body["hideSku"] : Json(false);
    values["currentStatus"] = soldOut;
    values["saleDate"] = invoice["invDate"];
    values.update(unit_parties::saleParty(repo, storedText(invoice, "memberId")));
    const std::vector<std::string> oldIds = unitIdsOf(invoice);
    std::vector<std::string> newIds = oldIds;
    newIds.push_back(unitId);
    repo.update("PurchaseStock", unitId, values);
    rewriteInvoice(repo, invoice, oldIds, newIds);
    return {"SKU " + storedText(*repo.storedById("PurchaseStock", unitId), "sku") + " Added To Invoice " +
                storedText(invoice, "invNumberDisplay"),
            Json{{"_id", invoice["_id"]}}};
}

} // namespace

void registerSalesEndpoints(EndpointTable &table)
{
    table.add("custom/saveSale", "POST", Access::Token, saveSale);
    table.add("custom/deleteSaleSingle", "POST", Access::Token, deleteSaleSingle);
    table.add("custom/cancelInvoice", "POST", Access::Token, cancelInvoice);
    table.add("custom/addSaleLater", "POST", Access::Token, addSaleLater);
}

} // namespace localserver
