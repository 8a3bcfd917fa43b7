// Buying pre-owned units from customers: custom/saveSecondPurchase and custom/updateSecondPurchase. Each checks the
// whole body before it writes; the request's transaction takes back what was written when a later step refuses.
// The unit's sticker number, its seller (found by contact or made) and the ledger entry of the payment are the
// server's: nothing the client sends under those names is taken.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace localserver {
namespace {

const std::string customer = "Customer";
const std::string inStock = "inStock";

std::string textOrRefuse(const Json &body, const char *key, const std::string &message)
{
    const std::string text = textParam(body, key);
    if (text.empty() || text == "null")
        throw badRequest(message);
    return text;
}

// The price as a number of rupees with at most 2 decimals; older clients sent it as text, which is read the same.
Json price(const Json &body)
{
    return money::jsonAmount(unit_rules::amountAt(body, "costPrice"));
}

// A reference the unit takes: the live record of `model` named by the body's key.
std::string liveReference(Repository &repo, const Json &body, const char *key, const char *model)
{
    const std::string id = textParam(body, key);
    const Json *doc = id.empty() ? nullptr : repo.storedById(model, id);
    if (!doc || doc->value("status", 0) != 1)
        throw badRequest("\"" + std::string(key) + "\" must name a live " + model);
    return id;
}

// The unit's product type: a live one offered for pre-owned units. An edit that sends the type the unit was bought
// as keeps it, even if that type is no longer offered for pre-owned units.
std::string preOwnedType(Repository &repo, const Json &body, const Json *existing)
{
    const std::string id = liveReference(repo, body, "productType", "ProductType");
    if (existing && storedText(*existing, "productType") == id)
        return id;
    if (repo.storedById("ProductType", id)->value("useInPreOwned", Json(false)) != true)
        throw badRequest("\"productType\" must name a product type offered for pre-owned units");
    return id;
}

// The seller of this contact, brought up to date with what the form shows, or a new customer.
std::string sellerOf(Repository &repo, const Json &body)
{
    return panelMember(repo, body, customer, {.takesGst = false});
}

std::string entryText(const std::string &sticker, const std::string &sku)
{
    return "Pre-Owned Purchase # " + sticker + " | SKU " + sku;
}

// What the form decides about the unit, checked before anything is written.
struct UnitValues {
    Json fields;
    std::string sku;
    std::string purchaseDate;
    Json costPrice;
};

// `existing`: the unit an edit changes; null for a new purchase.
UnitValues unitValues(Repository &repo, const Json &body, const Json *existing)
{
    UnitValues unit;
    if (textOrRefuse(body, "sku", "SKU is Missing").empty())
        throw badRequest("SKU is Missing");
    unit.sku = unit_rules::cleanSku(body["sku"]);
    if (unit.sku.size() < 6)
        throw badRequest("SKU " + unit.sku + " is shorter than 6 characters");
    const std::string model = panelText(body, "modelName", "productModelHelp");
    if (model.empty())
        throw badRequest("Model Details Missing");
    unit.purchaseDate = requiredDate(body, "purchaseDate");
    unit.costPrice = price(body);
    const auto valid = body.find("validWarranty");
    Json media = Json::array();
    if (const auto found = body.find("proofMedia"); found != body.end() && !found->is_null()) {
        if (!found->is_array())
            throw badRequest("\"proofMedia\" must be a list of file names");
        for (const Json &name : *found) {
            if (!name.is_string())
                throw badRequest("\"proofMedia\" must be a list of file names");
            media.push_back(name);
        }
    }
    unit.fields =
        Json{{"sku", unit.sku},
             {"costPrice", unit.costPrice},
             {"validWarranty", valid != body.end() && valid->is_boolean() && valid->get<bool>()},
             {"warrantyDate", requiredDate(body, "warrantyDate")},
             {"purchaseRemarks", textParam(body, "purchaseRemarks")},
             {"purchaseDate", unit.purchaseDate},
             {"profileImage", textParam(body, "profileImage")},
             {"proofMedia", media},
             {"brand", unit_rules::liveMaster(repo, textParam(body, "brand"), "SingleValue", "brand", "brand")},
             {"modelName", model},
             {"productType", preOwnedType(repo, body, existing)}};
    return unit;
}

// A SKU bought again while an earlier purchase of it is still on the shelf is a mistake at the counter.
void requireNotInStock(Repository &repo, const std::string &sku, const std::string &exceptId)
{
    for (const Json &other : repo.stored("SecondStock")) {
        if (storedText(other, "sku") == sku && unit_rules::holdsSku(other) && storedText(other, "_id") != exceptId)
            throw ApiError(409,
                           "SKU " + sku + " is already in pre-owned stock as " + storedText(other, "invNumberDisplay"));
    }
}

Reply saveSecondPurchase(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Add);
    const Json &body = ctx.body;
    UnitValues unit = unitValues(repo, body, nullptr);
    requireNotInStock(repo, unit.sku, {});
    const std::string sellerId = sellerOf(repo, body);

    const std::int64_t number =
        std::max<std::int64_t>(0, repo.store().largestNumber(repo.tenant(), "SecondStock", "invNumber")) + 1;
    const std::string sticker = "PO-" + std::to_string(number);
    const std::string entryId = addGoodsEntry(repo, sellerId, unit.purchaseDate, unit.costPrice,
                                              entryText(sticker, unit.sku), "Credit", "preOwned");
    Json fields = std::move(unit.fields);
    fields.update(Json{{"invNumber", number},
                       {"invNumberDisplay", sticker},
                       {"currentStatus", inStock},
                       {"purchaseMember", sellerId},
                       {"purchaseTransaction", entryId},
                       {"saleDate", unit.purchaseDate},
                       {"sellingPrice", 0},
                       {"saleRemarks", ""},
                       {"saleMember", nullptr},
                       {"isPaymentReceived", false}});
    Json stored = repo.insert("SecondStock", fields);
    return {"Stock " + sticker + " Saved Successfully",
            Json{{"_id", stored["_id"]}, {"invNumber", number}, {"invNumberDisplay", sticker}}};
}

Reply updateSecondPurchase(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Edit);
    const Json &body = ctx.body;
    const std::string id = textParam(body, "stockId");
    const Json *found = id.empty() ? nullptr : repo.storedById("SecondStock", id);
    if (!found || found->value("status", 0) != 1)
        throw ApiError(404, "Pre-owned unit " + id + " does not exist");
    const Json existing = *found;
    UnitValues unit = unitValues(repo, body, &existing);
    requireNotInStock(repo, unit.sku, id);
    const std::string sellerId = sellerOf(repo, body);
    const std::string sticker = storedText(existing, "invNumberDisplay");
    // A unit given as a trade-in has paid its seller's invoice with its price: both stay as that payment took them.
    if (!storedText(existing, "tradeInInvoice").empty() &&
        (money::toPaise(unit.costPrice.get<double>()) != money::toPaise(existing.value("costPrice", 0.0)) ||
         sellerId != storedText(existing, "purchaseMember")))
        throw ApiError(409, "Pre-owned unit " + sticker + " paid an invoice as a trade-in; its price and seller stay");

    // The unit's own ledger entry follows the corrected price, date and seller; the one named by the client is
    // not trusted beyond being the unit's.
    const std::string entryId = storedText(existing, "purchaseTransaction");
    const Json entryValues = Json{{"memberId", sellerId},
                                  {"transDate", unit.purchaseDate},
                                  {"transAmount", unit.costPrice},
                                  {"transDescription", entryText(sticker, unit.sku)}};
    std::string keptEntry = entryId;
    if (!entryId.empty() && repo.storedById("MemberTransaction", entryId)) {
        repo.update("MemberTransaction", entryId, entryValues);
    } else {
        Json entry = entryValues;
        entry.update(Json{{"transType", "Credit"},
                          {"transSource", "preOwned"},
                          {"transPaymentMethod", nullptr},
                          {"entryType", "Goods"},
                          {"profileImage", ""}});
        keptEntry = storedText(repo.insert("MemberTransaction", entry), "_id");
    }
    Json fields = std::move(unit.fields);
    // A unit in stock carries its purchase date as sale date; a sold one keeps its sale.
    if (storedText(existing, "currentStatus") == inStock)
        fields["saleDate"] = unit.purchaseDate;
    fields["purchaseMember"] = sellerId;
    fields["purchaseTransaction"] = keptEntry;
    repo.update("SecondStock", id, fields);
    return {"Stock " + sticker + " Updated Successfully", Json{{"_id", id}, {"invNumberDisplay", sticker}}};
}

} // namespace

void voidPreOwnedPurchaseEntry(Repository &repo, const Json &unit)
{
    const std::string entryId = storedText(unit, "purchaseTransaction");
    if (entryId.empty())
        return;
    const Json *entry = repo.storedById("MemberTransaction", entryId);
    if (entry && entry->value("status", 0) != 0)
        repo.update("MemberTransaction", entryId, Json{{"status", 0}});
}

void registerPreOwnedEndpoints(EndpointTable &table)
{
    table.add("custom/saveSecondPurchase", "POST", Access::Token, saveSecondPurchase);
    table.add("custom/updateSecondPurchase", "POST", Access::Token, updateSecondPurchase);
}

} // namespace localserver
