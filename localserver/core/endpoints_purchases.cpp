// The purchase writes: a vendor or exchange-in bill saved from the cart (new units in stock, the supplier, the
// supplier's ledger entry and the invoice), temporary stock, and the cancel of a purchase invoice. Every check runs
// before the first write, and the request's transaction takes back whatever was written should a later step refuse.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"

#include <set>
#include <string>
#include <vector>

namespace localserver {
namespace {

const std::string unitInStock = "inStock";

bool isLivePurchaseDoc(const Json &doc)
{
    return doc.value("status", 0) == 1;
}

std::string purchaseText(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    return found != doc.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string purchaseDate(const Json &body, const char *key, const std::string &fallback)
{
    return requiredDate(body, key, fallback);
}

const Json &numberAt(const Json &doc, const char *key, const std::string &where)
{
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_number())
        throw badRequest(where + "\"" + key + "\" must be a number");
    return *found;
}

// One unit to create, as checked.
struct NewUnit {
    Json values;
    std::string sku;
};

// Every line names a live model, a colour, an SKU not already in stock nor twice in the cart, and its amounts.
std::vector<NewUnit> checkedPurchaseCart(Repository &repo, const Json &body, const std::string &source)
{
    const auto cart = body.find("finalCart");
    if (cart == body.end() || !cart->is_array())
        throw badRequest("\"finalCart\" must be a list of lines");
    if (cart->empty())
        throw badRequest("No Items In Cart");
    std::set<std::string> inStock;
    for (const Json &unit : repo.stored("PurchaseStock")) {
        if (isLivePurchaseDoc(unit) && purchaseText(unit, "currentStatus") == unitInStock)
            inStock.insert(purchaseText(unit, "sku"));
    }
    std::vector<NewUnit> units;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < cart->size(); ++i) {
        const Json &line = (*cart)[i];
        const std::string where = "finalCart line " + std::to_string(i + 1) + ": ";
        if (!line.is_object())
            throw badRequest(where + "must be an object");
        const std::string sku = purchaseText(line, "sku");
        if (sku.empty())
            throw badRequest(where + "\"sku\" is required");
        if (!seen.insert(sku).second)
            throw badRequest("SKU " + sku + " is twice in the cart");
        if (inStock.count(sku))
            throw ApiError(409, "SKU " + sku + " is already in stock; nothing was saved");
        const std::string productId = purchaseText(line, "product");
        const Json *model = productId.empty() ? nullptr : repo.storedById("ProductModel", productId);
        if (!model || !isLivePurchaseDoc(*model))
            throw badRequest(where + "\"product\" must name a live product model");
        const std::string colour = purchaseText(line, "pcolor");
        if (colour.empty())
            throw badRequest(where + "\"pcolor\" is required");
        Json values = Json{{"product", productId},
                           {"pcolor", colour},
                           {"sku", sku},
                           {"gstPercent", numberAt(line, "gstPercent", where)},
                           {"basicPrice", numberAt(line, "basicPrice", where)},
                           {"gstAmount", numberAt(line, "gstAmount", where)},
                           {"costPrice", numberAt(line, "costPrice", where)},
                           {"trueValue", line.contains("trueValue") ? numberAt(line, "trueValue", where)
                                                                    : numberAt(line, "costPrice", where)},
                           {"purchaseSource", source},
                           {"currentStatus", unitInStock},
                           {"saleBasicPrice", 0},
                           {"saleGstAmount", 0},
                           {"saleDiscount", 0},
                           {"sellingPrice", money::jsonAmount(model->value("sellingPrice", 0.0))},
                           {"hideSku", false},
                           {"isUploaded", false},
                           {"isDemo", false}};
        units.push_back({std::move(values), sku});
    }
    return units;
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
    for (const char *key :
         {"finalBasicPrice", "finalGstAmount", "finalSubTotal", "finalNetAmount", "invDiscount", "invAddCharges"})
        numberAt(body, key, {});
    const std::string invDate = purchaseDate(body, "invDate", {});
    const std::string transDate = purchaseDate(body, "transDate", invDate);
    const std::vector<NewUnit> units = checkedPurchaseCart(repo, body, memberType);
    const Json &quantity = body.contains("finalQty") ? body["finalQty"] : Json();
    if (!quantity.is_number() || quantity.get<double>() != static_cast<double>(units.size()))
        throw badRequest("\"finalQty\" must be the number of lines in the cart (" + std::to_string(units.size()) + ")");
    const std::string memberId = purchaseMember(repo, body, memberType);

    const std::string invNumber = textParam(body, "invNumber");
    const std::string entryId = addGoodsEntry(repo, memberId, transDate, body["finalNetAmount"],
                                              "Purchase # " + invNumber + " | " + std::to_string(units.size()) + " PC",
                                              "Credit", memberType == "Barter" ? "barter" : "purchase");

    Json ids = Json::array();
    for (const NewUnit &unit : units) {
        Json values = unit.values;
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
                                                             {"finalBasicPrice", body["finalBasicPrice"]},
                                                             {"finalGstAmount", body["finalGstAmount"]},
                                                             {"finalSubTotal", body["finalSubTotal"]},
                                                             {"finalNetAmount", body["finalNetAmount"]},
                                                             {"finalRoundOff", textParam(body, "finalRoundOff")},
                                                             {"invDate", invDate},
                                                             {"invNumber", invNumber},
                                                             {"invDiscount", body["invDiscount"]},
                                                             {"invAddCharges", body["invAddCharges"]},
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
    const std::string today = repo.nowText();
    Json ids = Json::array();
    for (const NewUnit &unit : units) {
        Json values = unit.values;
        values["purchaseDate"] = today;
        values["saleDate"] = today;
        ids.push_back(repo.insert("PurchaseStock", values)["_id"]);
    }
    return {"Temporary Stock Saved Successfully", Json{{"ids", ids}}};
}

// A purchase invoice can be cancelled only while every unit it brought in is still in stock: a sold unit would
// otherwise vanish from a sale invoice. The units, the ledger entry and the invoice are retired together.
Reply cancelPurchaseInvoice(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    const std::string invId = textParam(ctx.body, "invId");
    const Json *stored = invId.empty() ? nullptr : repo.storedById("PurchaseInvoice", invId);
    if (!stored || !isLivePurchaseDoc(*stored))
        throw ApiError(404, "Purchase invoice " + invId + " does not exist");
    const Json invoice = *stored;
    std::vector<std::string> unitIds;
    for (const Json &id : invoice.value("stock", Json::array())) {
        if (!id.is_string())
            continue;
        const Json *unit = repo.storedById("PurchaseStock", id.get<std::string>());
        if (!unit || !isLivePurchaseDoc(*unit))
            continue;
        if (purchaseText(*unit, "currentStatus") != unitInStock)
            throw ApiError(409, "SKU " + purchaseText(*unit, "sku") + " is no longer in stock; the invoice stays");
        unitIds.push_back(id.get<std::string>());
    }
    for (const std::string &id : unitIds)
        repo.update("PurchaseStock", id, Json{{"status", 0}});
    for (const Json &barter : repo.stored("Barter")) {
        if (isLivePurchaseDoc(barter) && purchaseText(barter, "transaction") == purchaseText(invoice, "transaction") &&
            !purchaseText(invoice, "transaction").empty())
            repo.update("Barter", purchaseText(barter, "_id"), Json{{"status", 0}});
    }
    const std::string entryId = purchaseText(invoice, "transaction");
    if (!entryId.empty() && repo.storedById("MemberTransaction", entryId))
        repo.update("MemberTransaction", entryId, Json{{"status", 0}});
    repo.update("PurchaseInvoice", invId, Json{{"status", 0}});
    return {"Purchase Invoice Cancelled", Json{{"_id", invId}}};
}

} // namespace

void registerPurchaseEndpoints(EndpointTable &table)
{
    table.add("custom/savePurchase", "POST", Access::Token, savePurchase);
    table.add("custom/saveTempPurchase", "POST", Access::Token, saveTempPurchase);
    table.add("custom/cancelPurchaseInvoice", "POST", Access::Token, cancelPurchaseInvoice);
}

} // namespace localserver
