// The purchase writes: a vendor or exchange-in bill saved from the cart (new units in stock, the supplier, the
// supplier's ledger entry and the invoice), temporary stock, the cancel of a purchase invoice and its later changes
// (a unit taken off or added, the header edited, each recomputing the invoice, its units' true values and the
// supplier's ledger entry). Every check runs before the first write, and the request's transaction takes back whatever
// was written should a later step refuse.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_parties.h"
#include "core/unit_rules.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace localserver {
namespace {

const std::string unitInStock = "inStock";

std::string purchaseDate(const Json &body, const char *key, const std::string &fallback)
{
    return requiredDate(body, key, fallback);
}

std::string amountText(money::Paise paise)
{
    return dumpJson(money::jsonAmount(paise));
}

// The vendor's ledger entry of a purchase invoice: "Purchase # <invoice number> | <units> PC".
std::string purchaseEntryText(const std::string &invNumber, std::size_t units)
{
    return "Purchase # " + invNumber + " | " + std::to_string(units) + " PC";
}

// One unit to create, as checked: its amounts in paise, and the true value the client worked out, if it sent one.
struct NewUnit {
    Json values;
    std::string sku;
    money::Paise basic = 0;
    money::Paise gst = 0;
    money::Paise cost = 0;
    std::optional<money::Paise> sentTrueValue;
};

// Every line names a live model, a live colour, a well-formed SKU that no live unit holds (on hold included) and
// that is not twice in the cart, a GST rate of the allowed set, and amounts that add up: basic + GST = cost to the
// paisa, the GST taken by the one split rule from the cost (GST included) or from the basic amount (GST added).
std::vector<NewUnit> checkedPurchaseCart(Repository &repo, const Json &body, const std::string &source)
{
    const auto cart = body.find("finalCart");
    if (cart == body.end() || !cart->is_array())
        throw badRequest("\"finalCart\" must be a list of lines");
    if (cart->empty())
        throw badRequest("No Items In Cart");
    std::vector<NewUnit> units;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cart->size(); ++i) {
        const Json &line = (*cart)[i];
        const std::string where = "finalCart line " + std::to_string(i + 1) + ": ";
        if (!line.is_object())
            throw badRequest(where + "must be an object");
        const std::string sku = unit_rules::cleanSku(line.contains("sku") ? line["sku"] : Json(), where);
        if (!seen.insert(sku).second)
            throw badRequest("SKU " + sku + " is twice in the cart");
        unit_rules::requireSkuFree(repo, "PurchaseStock", sku);
        const std::string productId = storedText(line, "product");
        const Json *model = productId.empty() ? nullptr : repo.storedById("ProductModel", productId);
        if (!model || !isLive(*model))
            throw badRequest(where + "\"product\" must name a live product model");
        const std::string colour = unit_rules::liveMaster(repo, line.contains("pcolor") ? line["pcolor"] : Json(),
                                                          "SingleValue", "color", "pcolor", where);
        const std::int64_t rate = unit_rules::gstRateAt(line, "gstPercent", where);
        NewUnit unit;
        unit.sku = sku;
        unit.basic = unit_rules::amountAt(line, "basicPrice", where);
        unit.gst = unit_rules::amountAt(line, "gstAmount", where);
        unit.cost = unit_rules::amountAt(line, "costPrice", where);
        if (unit.basic + unit.gst != unit.cost)
            throw badRequest(where + "basic " + amountText(unit.basic) + " + GST " + amountText(unit.gst) +
                             " is not the cost " + amountText(unit.cost));
        if (unit.gst != money::splitIncluded(unit.cost, rate).gst &&
            unit.gst != money::splitExcluded(unit.basic, rate).gst)
            throw badRequest(where + "GST " + amountText(unit.gst) + " is not " + std::to_string(rate) + " % of " +
                             amountText(unit.cost) + " (GST " + amountText(money::splitIncluded(unit.cost, rate).gst) +
                             " included, or " + amountText(money::splitExcluded(unit.basic, rate).gst) + " added)");
        if (line.contains("trueValue"))
            unit.sentTrueValue = unit_rules::amountAt(line, "trueValue", where, money::totalCeiling);
        unit.values = Json{{"product", productId},
                           {"pcolor", colour},
                           {"sku", sku},
                           {"gstPercent", rate},
                           {"basicPrice", money::jsonAmount(unit.basic)},
                           {"gstAmount", money::jsonAmount(unit.gst)},
                           {"costPrice", money::jsonAmount(unit.cost)},
                           {"trueValue", money::jsonAmount(unit.cost)},
                           {"purchaseSource", source},
                           {"currentStatus", unitInStock},
                           {"saleBasicPrice", 0},
                           {"saleGstAmount", 0},
                           {"saleDiscount", 0},
                           {"sellingPrice", money::jsonAmount(model->value("sellingPrice", 0.0))},
                           {"hideSku", false},
                           {"isUploaded", false},
                           {"isDemo", false}};
        units.push_back(std::move(unit));
    }
    return units;
}

// The totals of an invoice of these units with its discount and charges: the units' amounts summed in paise, the
// net (subtotal + charges − discount) rounded once to whole rupees, and each unit's true value its cost with its
// share of charges and discount, shared by cost, rounded once. The app works them out by the same rule.
struct InvoiceTotals {
    money::Paise basic = 0;
    money::Paise gst = 0;
    money::Paise subTotal = 0;
    money::Paise net = 0;
    std::string roundOff;
    std::vector<money::Paise> trueValues;
};

struct LineCost {
    money::Paise basic = 0;
    money::Paise gst = 0;
    money::Paise cost = 0;
};

InvoiceTotals purchaseTotals(const std::vector<LineCost> &lines, money::Paise discount, money::Paise charges)
{
    InvoiceTotals totals;
    for (const LineCost &line : lines) {
        totals.basic += line.basic;
        totals.gst += line.gst;
        totals.subTotal += line.cost;
    }
    if (totals.subTotal > money::totalCeiling)
        throw badRequest("The invoice's subtotal " + amountText(totals.subTotal) + " is more than " +
                         amountText(money::totalCeiling));
    const money::Paise payable = totals.subTotal + charges - discount;
    totals.net = money::divideRounded(payable, 100) * 100;
    totals.roundOff = money::roundOffText(money::rupees(totals.net - payable), 0);
    for (const LineCost &line : lines)
        totals.trueValues.push_back(totals.subTotal == 0 ? line.cost
                                                         : money::scaledRounded(line.cost, payable, totals.subTotal));
    return totals;
}

// The supplier of this contact and type, brought up to date with the panel, or a new one.
std::string purchaseMember(Repository &repo, const Json &body, const std::string &memberType)
{
    return panelMember(repo, body, memberType);
}

Reply savePurchase(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const Json &body = ctx.body;
    const std::string memberType = textParam(body, "memberType");
    if (memberType != "Vendor" && memberType != "Barter")
        throw badRequest("\"memberType\" must be \"Vendor\" or \"Barter\"");
    const money::Paise discount = unit_rules::amountAt(body, "invDiscount", {}, money::totalCeiling);
    const money::Paise charges = unit_rules::amountAt(body, "invAddCharges");
    const std::string invDate = purchaseDate(body, "invDate", {});
    const std::string transDate = purchaseDate(body, "transDate", invDate);
    const std::vector<NewUnit> units = checkedPurchaseCart(repo, body, memberType);
    const Json &quantity = body.contains("finalQty") ? body["finalQty"] : Json();
    if (!quantity.is_number() || quantity.get<double>() != static_cast<double>(units.size()))
        throw badRequest("\"finalQty\" must be the number of lines in the cart (" + std::to_string(units.size()) + ")");
    // The server's totals, from the lines; totals the client sent must agree with them.
    std::vector<LineCost> lines;
    for (const NewUnit &unit : units)
        lines.push_back({unit.basic, unit.gst, unit.cost});
    const InvoiceTotals totals = purchaseTotals(lines, discount, charges);
    if (discount > totals.subTotal)
        throw badRequest("Discount " + amountText(discount) + " is more than the subtotal " +
                         amountText(totals.subTotal));
    unit_rules::requireSentTotal(body, "finalBasicPrice", totals.basic);
    unit_rules::requireSentTotal(body, "finalGstAmount", totals.gst);
    unit_rules::requireSentTotal(body, "finalSubTotal", totals.subTotal);
    unit_rules::requireSentTotal(body, "finalNetAmount", totals.net);
    unit_rules::requireSentTotal(body, "finalRoundOff", totals.net - (totals.subTotal + charges - discount));
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].sentTrueValue && *units[i].sentTrueValue != totals.trueValues[i])
            throw badRequest("finalCart line " + std::to_string(i + 1) + ": \"trueValue\" " +
                             amountText(*units[i].sentTrueValue) +
                             " is not its cost with its share of charges and "
                             "discount (" +
                             amountText(totals.trueValues[i]) + "); nothing was saved");
    }
    const std::string memberId = purchaseMember(repo, body, memberType);

    const std::string invNumber = textParam(body, "invNumber");
    const std::string entryId = addGoodsEntry(repo, memberId, transDate, money::jsonAmount(totals.net),
                                              purchaseEntryText(invNumber, units.size()), "Credit",
                                              memberType == "Barter" ? "barter" : "purchase");

    const Json supplier = unit_parties::purchaseParty(repo, memberId);
    Json ids = Json::array();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const NewUnit &unit = units[i];
        Json values = unit.values;
        values.update(supplier);
        values["trueValue"] = money::jsonAmount(totals.trueValues[i]);
        values["purchaseDate"] = invDate;
        // Units in stock carry their purchase date as sale date, which the record readers require.
        values["saleDate"] = invDate;
        const Json created = repo.insert("PurchaseStock", values);
        ids.push_back(created["_id"]);
        if (memberType == "Barter")
            repo.insert("Barter", Json{{"memberId", memberId},
                                       {"barterDate", purchaseDate(body, "barterDate", invDate)},
                                       {"barterType", "IN"},
                                       {"transaction", entryId},
                                       {"stock", created["_id"]}});
    }
    const Json invoice = repo.insert("PurchaseInvoice", Json{{"memberId", memberId},
                                                             {"finalQty", quantity},
                                                             {"finalBasicPrice", money::jsonAmount(totals.basic)},
                                                             {"finalGstAmount", money::jsonAmount(totals.gst)},
                                                             {"finalSubTotal", money::jsonAmount(totals.subTotal)},
                                                             {"finalNetAmount", money::jsonAmount(totals.net)},
                                                             {"finalRoundOff", totals.roundOff},
                                                             {"invDate", invDate},
                                                             {"invNumber", invNumber},
                                                             {"invDiscount", money::jsonAmount(discount)},
                                                             {"invAddCharges", money::jsonAmount(charges)},
                                                             {"transaction", entryId},
                                                             {"gstType", textParam(body, "gstType")},
                                                             {"stock", ids},
                                                             {"invModified", false}});
    return {"Purchase Saved Successfully", Json{{"_id", invoice["_id"]}}};
}

Reply saveTempPurchase(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const std::vector<NewUnit> units = checkedPurchaseCart(repo, ctx.body, "Temp");
    // Dated with the shop's business day, as the app dates a bill.
    const std::string today = date_time::shopDayStart(date_time::localDayKey(repo.nowMillis()));
    Json ids = Json::array();
    for (const NewUnit &unit : units) {
        Json values = unit.values;
        values["purchaseDate"] = today;
        values["saleDate"] = today;
        ids.push_back(repo.insert("PurchaseStock", values)["_id"]);
    }
    return {"Temporary Stock Saved Successfully", Json{{"ids", ids}}};
}

// The live purchase invoice an "invId" names, as stored; 404 when there is none.
Json livePurchaseInvoice(Repository &repo, const Json &body)
{
    const std::string invId = textParam(body, "invId");
    const Json *stored = invId.empty() ? nullptr : repo.storedById("PurchaseInvoice", invId);
    if (!stored || !isLive(*stored))
        throw ApiError(404, "Purchase invoice " + invId + " does not exist");
    return *stored;
}

// The _id of the live units an invoice brought in, in its order.
std::vector<std::string> liveUnitIds(Repository &repo, const Json &invoice)
{
    std::vector<std::string> ids;
    for (const Json &id : invoice.value("stock", Json::array())) {
        if (!id.is_string())
            continue;
        const Json *unit = repo.storedById("PurchaseStock", id.get<std::string>());
        if (unit && isLive(*unit))
            ids.push_back(id.get<std::string>());
    }
    return ids;
}

// The exchange-in entry of each of these units (all of the invoice's when `unitIds` is empty) is retired.
void retireBarterEntries(Repository &repo, const Json &invoice, const std::set<std::string> &unitIds = {})
{
    const std::string entryId = storedText(invoice, "transaction");
    if (entryId.empty())
        return;
    std::vector<std::string> retired;
    for (const Json &barter : repo.stored("Barter")) {
        if (isLive(barter) && storedText(barter, "transaction") == entryId &&
            (unitIds.empty() || unitIds.count(storedText(barter, "stock"))))
            retired.push_back(storedText(barter, "_id"));
    }
    for (const std::string &id : retired)
        repo.update("Barter", id, Json{{"status", 0}});
}

// A purchase invoice can be cancelled only while every unit it brought in is still in stock: a sold unit would
// otherwise vanish from a sale invoice. The units, the ledger entry and the invoice are retired together.
Reply cancelWholeInvoice(Repository &repo, const Json &invoice)
{
    const std::string invId = storedText(invoice, "_id");
    const std::vector<std::string> unitIds = liveUnitIds(repo, invoice);
    for (const std::string &id : unitIds) {
        const Json &unit = *repo.storedById("PurchaseStock", id);
        if (storedText(unit, "currentStatus") != unitInStock)
            throw ApiError(409, "SKU " + storedText(unit, "sku") + " is no longer in stock; the invoice stays");
    }
    for (const std::string &id : unitIds)
        repo.update("PurchaseStock", id, Json{{"status", 0}});
    retireBarterEntries(repo, invoice);
    const std::string entryId = storedText(invoice, "transaction");
    if (!entryId.empty() && repo.storedById("MemberTransaction", entryId))
        repo.update("MemberTransaction", entryId, Json{{"status", 0}});
    repo.update("PurchaseInvoice", invId, Json{{"status", 0}});
    return {"Purchase Invoice Cancelled", Json{{"_id", invId}}};
}

Reply cancelPurchaseInvoice(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    return cancelWholeInvoice(repo, livePurchaseInvoice(repo, ctx.body));
}

// ---- later changes of a saved invoice ("custom/modifyPurchase")

using money::storedPaise;

// Writes the invoice again for these units (in order) and this header: totals, each unit's true value, the vendor's
// ledger entry and, for an exchange in, the date of the units' exchange entries.
void rewritePurchaseInvoice(Repository &repo, const Json &invoice, const std::vector<std::string> &unitIds,
                            const Json &header)
{
    const money::Paise discount = storedPaise(header, "invDiscount");
    const money::Paise charges = storedPaise(header, "invAddCharges");
    std::vector<LineCost> lines;
    for (const std::string &id : unitIds) {
        const Json &unit = *repo.storedById("PurchaseStock", id);
        lines.push_back(
            {storedPaise(unit, "basicPrice"), storedPaise(unit, "gstAmount"), storedPaise(unit, "costPrice")});
    }
    const InvoiceTotals totals = purchaseTotals(lines, discount, charges);
    if (discount > totals.subTotal)
        throw ApiError(409, "Discount " + amountText(discount) + " is more than the subtotal " +
                                amountText(totals.subTotal) + "; change the invoice's discount first");
    for (std::size_t i = 0; i < unitIds.size(); ++i)
        repo.update("PurchaseStock", unitIds[i], Json{{"trueValue", money::jsonAmount(totals.trueValues[i])}});
    Json ids = Json::array();
    for (const std::string &id : unitIds)
        ids.push_back(id);
    const std::string invDate = header.value("invDate", storedText(invoice, "invDate"));
    const std::string invNumber = header.value("invNumber", storedText(invoice, "invNumber"));
    repo.update("PurchaseInvoice", storedText(invoice, "_id"),
                Json{{"finalQty", static_cast<std::int64_t>(unitIds.size())},
                     {"finalBasicPrice", money::jsonAmount(totals.basic)},
                     {"finalGstAmount", money::jsonAmount(totals.gst)},
                     {"finalSubTotal", money::jsonAmount(totals.subTotal)},
                     {"finalNetAmount", money::jsonAmount(totals.net)},
                     {"finalRoundOff", totals.roundOff},
                     {"invDate", invDate},
                     {"invNumber", invNumber},
                     {"invDiscount", money::jsonAmount(discount)},
                     {"invAddCharges", money::jsonAmount(charges)},
                     {"stock", ids},
                     {"invModified", true}});
    const std::string entryId = storedText(invoice, "transaction");
    if (!entryId.empty() && repo.storedById("MemberTransaction", entryId))
        repo.update("MemberTransaction", entryId,
                    Json{{"transDate", invDate},
                         {"transAmount", money::jsonAmount(totals.net)},
                         {"transDescription", purchaseEntryText(invNumber, unitIds.size())}});
    std::vector<std::string> barters;
    for (const Json &barter : repo.stored("Barter")) {
        if (!entryId.empty() && isLive(barter) && storedText(barter, "transaction") == entryId)
            barters.push_back(storedText(barter, "_id"));
    }
    for (const std::string &id : barters)
        repo.update("Barter", id, Json{{"barterDate", invDate}});
}

// The header as stored, for a change that keeps it.
Json storedHeader(const Json &invoice)
{
    return Json{{"invDate", storedText(invoice, "invDate")},
                {"invNumber", storedText(invoice, "invNumber")},
                {"invDiscount", invoice.value("invDiscount", 0.0)},
                {"invAddCharges", invoice.value("invAddCharges", 0.0)}};
}

// The source of the units an invoice brought in: that of its units, else its member's type ("Vendor" or "Barter").
std::string invoiceSource(Repository &repo, const Json &invoice, const std::vector<std::string> &unitIds)
{
    for (const std::string &id : unitIds) {
        const std::string source = storedText(*repo.storedById("PurchaseStock", id), "purchaseSource");
        if (source == "Vendor" || source == "Barter")
            return source;
    }
    const Json *member = repo.storedById("MemberInfo", storedText(invoice, "memberId"));
    return member && storedText(*member, "memberType") == "Barter" ? "Barter" : "Vendor";
}

// One unit taken off the invoice, while it is still in stock; its last unit cancels the whole invoice.
Reply deletePurchaseSingle(Repository &repo, const Json &body)
{
    const Json invoice = livePurchaseInvoice(repo, body);
    const std::string unitId = textParam(body, "stockId");
    const std::vector<std::string> unitIds = liveUnitIds(repo, invoice);
    if (unitId.empty() || std::find(unitIds.begin(), unitIds.end(), unitId) == unitIds.end())
        throw ApiError(409, "Unit " + unitId + " is not on purchase invoice " + storedText(invoice, "invNumber"));
    const Json unit = *repo.storedById("PurchaseStock", unitId);
    const std::string sku = storedText(unit, "sku");
    if (storedText(unit, "currentStatus") != unitInStock)
        throw ApiError(409, "SKU " + sku + " is no longer in stock; it stays on the invoice");
    if (unitIds.size() < 2)
        return cancelWholeInvoice(repo, invoice);
    takeUnitOffPurchase(repo, invoice, unitId);
    return {"SKU " + sku + " Removed From Purchase", Json{{"_id", invoice["_id"]}}};
}

// The header of the invoice changed: date, number, discount and charges; everything that follows from them again.
Reply editPurchaseInvoice(Repository &repo, const Json &body)
{
    const Json invoice = livePurchaseInvoice(repo, body);
    const std::string invNumber = textParam(body, "invNumber");
    if (invNumber.empty())
        throw badRequest("\"invNumber\" is required");
    const money::Paise discount = unit_rules::amountAt(body, "invDiscount", {}, money::totalCeiling);
    const money::Paise charges = unit_rules::amountAt(body, "invAddCharges");
    const std::string invDate = purchaseDate(body, "invDate", {});
    // A header saved as it is changes nothing: no total is worked out again, nothing is marked modified.
    if (invNumber == storedText(invoice, "invNumber") && discount == storedPaise(invoice, "invDiscount") &&
        charges == storedPaise(invoice, "invAddCharges") &&
        date_time::parseMillis(invDate) == date_time::parseMillis(storedText(invoice, "invDate")))
        return {"Purchase Invoice Updated", Json{{"_id", invoice["_id"]}}};
    const std::vector<std::string> unitIds = liveUnitIds(repo, invoice);
    rewritePurchaseInvoice(repo, invoice, unitIds,
                           Json{{"invDate", invDate},
                                {"invNumber", invNumber},
                                {"invDiscount", money::rupees(discount)},
                                {"invAddCharges", money::rupees(charges)}});
    // The units carry the date they were bought on.
    for (const std::string &id : unitIds) {
        Json dates{{"purchaseDate", invDate}};
        if (storedText(*repo.storedById("PurchaseStock", id), "currentStatus") == unitInStock)
            dates["saleDate"] = invDate;
        repo.update("PurchaseStock", id, dates);
    }
    return {"Purchase Invoice Updated", Json{{"_id", invoice["_id"]}}};
}

// One more unit on the invoice, in stock, bought like the others: the invoice's own source and date.
Reply addPurchaseSingle(Repository &repo, const Json &body)
{
    const Json invoice = livePurchaseInvoice(repo, body);
    std::vector<std::string> unitIds = liveUnitIds(repo, invoice);
    const std::string source = invoiceSource(repo, invoice, unitIds);
    Json line = Json::object();
    for (const char *key : {"product", "pcolor", "sku", "gstPercent", "basicPrice", "gstAmount", "costPrice"}) {
        if (body.contains(key))
            line[key] = body[key];
    }
    const std::vector<NewUnit> units = checkedPurchaseCart(repo, Json{{"finalCart", Json::array({line})}}, source);
    const std::string invDate = storedText(invoice, "invDate");
    Json values = units.front().values;
    values.update(unit_parties::purchaseParty(repo, storedText(invoice, "memberId")));
    values["purchaseDate"] = invDate;
    values["saleDate"] = invDate;
    const Json created = repo.insert("PurchaseStock", values);
    const std::string unitId = storedText(created, "_id");
    if (source == "Barter")
        repo.insert("Barter", Json{{"memberId", storedText(invoice, "memberId")},
                                   {"barterDate", invDate},
                                   {"barterType", "IN"},
                                   {"transaction", storedText(invoice, "transaction")},
                                   {"stock", unitId}});
    unitIds.push_back(unitId);
    rewritePurchaseInvoice(repo, invoice, unitIds, storedHeader(invoice));
    return {"SKU " + units.front().sku + " Added To Purchase", Json{{"_id", invoice["_id"]}}};
}

Reply modifyPurchase(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    const std::string action = textParam(ctx.body, "actionType");
    if (action == "deleteSingle") {
        rights::require(repo, ctx.staffId, rights::Right::Delete);
        return deletePurchaseSingle(repo, ctx.body);
    }
    if (action == "editInvoice") {
        rights::require(repo, ctx.staffId, rights::Right::Edit);
        return editPurchaseInvoice(repo, ctx.body);
    }
    if (action == "addSingle") {
        rights::require(repo, ctx.staffId, rights::Right::Edit);
        return addPurchaseSingle(repo, ctx.body);
    }
    throw badRequest("\"actionType\" must be \"deleteSingle\", \"editInvoice\" or \"addSingle\"");
}

} // namespace

void takeUnitOffPurchase(Repository &repo, const Json &invoice, const std::string &unitId)
{
    const std::vector<std::string> unitIds = liveUnitIds(repo, invoice);
    std::vector<std::string> kept;
    for (const std::string &id : unitIds) {
        if (id != unitId)
            kept.push_back(id);
    }
    if (kept.empty()) {
        cancelWholeInvoice(repo, invoice);
        return;
    }
    rewritePurchaseInvoice(repo, invoice, kept, storedHeader(invoice));
    repo.update("PurchaseStock", unitId, Json{{"status", 0}});
    retireBarterEntries(repo, invoice, {unitId});
}

void registerPurchaseEndpoints(EndpointTable &table)
{
    table.add("custom/savePurchase", "POST", Access::Token, savePurchase);
    table.add("custom/saveTempPurchase", "POST", Access::Token, saveTempPurchase);
    table.add("custom/cancelPurchaseInvoice", "POST", Access::Token, cancelPurchaseInvoice);
    table.add("custom/modifyPurchase", "POST", Access::Token, modifyPurchase);
}

} // namespace localserver
