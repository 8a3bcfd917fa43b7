// The writes of the pre-owned sale screen: a unit in stock sold or held for a customer (or its sale edited), and a
// sale undone. The sale lives on the unit record itself; a sale also has the customer's ledger entry. Each checks
// everything before it writes, and the request's transaction takes back whatever was written when a later check
// still refuses.
#include "core/api_error.h"
#include "core/bill_member.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/money.h"
#include "core/rights.h"
#include "core/unit_rules.h"

#include <cmath>
#include <optional>
#include <string>

namespace localserver {
namespace {

const std::string secondSaleSource = "secondSale";

// The selling price of the body: a number, or a text holding one (the sale form sends the price as typed), from 0
// to the ceiling of a line, in whole paise.
double sellingPriceOf(const Json &body)
{
    return money::rupees(unit_rules::amountAt(body, "sellingPrice"));
}

std::string saleDateOf(const Json &body)
{
    const std::string text = textParam(body, "saleDate");
    if (text.empty())
        throw badRequest("\"saleDate\" is required");
    if (!date_time::parseMillis(text))
        throw badRequest("\"saleDate\" must be a date, not \"" + text + "\"");
    return text;
}

Json liveSecondUnit(Repository &repo, const std::string &id)
{
    if (id.empty())
        throw badRequest("\"selectedModel\" must be the _id of a pre-owned unit");
    const Json *unit = repo.storedById("SecondStock", id);
    if (!unit || !isLive(*unit))
        throw ApiError(404, "Pre-owned unit " + id + " does not exist");
    return *unit;
}

std::string saleEntryText(const Json &unit)
{
    return "Pre-Owned Sale # " + storedText(unit, "invNumberDisplay") + " | " + storedText(unit, "sku");
}

// The live ledger entry of the unit's sale, when it has one.
std::optional<Json> saleEntryOf(Repository &repo, const Json &unit)
{
    const std::string member = storedText(unit, "saleMember");
    const std::string text = saleEntryText(unit);
    for (const Json &entry : repo.stored("MemberTransaction")) {
        if (isLive(entry) && storedText(entry, "transSource") == secondSaleSource &&
            storedText(entry, "memberId") == member && storedText(entry, "transDescription") == text)
            return entry;
    }
    return std::nullopt;
}

void endEntry(Repository &repo, Json entry)
{
    entry["status"] = 0;
    entry["updatedAt"] = repo.nowText();
    repo.put("MemberTransaction", entry);
}

Reply saveSecondSale(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    const Json &body = ctx.body;
    const bool isEditing = body.value("isEditing", false) == true;
    rights::require(repo, ctx.staffId, isEditing ? rights::Right::Edit : rights::Right::Add);
    const std::string status = textParam(body, "currentStatus");
    if (status != "soldOut" && status != "onHold")
        throw badRequest("\"currentStatus\" must be \"soldOut\" or \"onHold\"");
    const Json unit = liveSecondUnit(repo, textParam(body, "selectedModel"));
    const std::string sku = storedText(unit, "sku");
    const std::string stored = storedText(unit, "currentStatus");
    if (isEditing) {
        if (status != "soldOut" || stored != "soldOut")
            throw ApiError(409, "SKU " + sku + " is not sold; only a sale can be edited");
    } else if (stored != "inStock") {
        throw ApiError(409, "SKU " + sku + " is not in stock; nothing was changed");
    }
    const std::string saleDate = saleDateOf(body);
    Json changes =
        Json{{"currentStatus", status}, {"saleDate", saleDate}, {"saleRemarks", textParam(body, "saleRemarks")}};
    // A paid sale keeps its price and customer: the form sends neither, and they may not change.
    const bool paid = isEditing && unit.value("isPaymentReceived", false) == true;
    if (paid && (body.contains("sellingPrice") || body.contains("memberContact") || body.contains("memberName")))
        throw ApiError(409, "SKU " + sku + " is paid for; its price and customer stay as they are");
    std::optional<Json> oldEntry = isEditing ? saleEntryOf(repo, unit) : std::nullopt;
    std::string memberId = storedText(unit, "saleMember");
    double price = unit.value("sellingPrice", 0.0);
    if (!paid) {
        price = sellingPriceOf(body);
        memberId = panelMember(repo, body, "Customer", counterBillMember);
        changes["sellingPrice"] = price;
        changes["saleMember"] = memberId;
    }
    const Json saved = repo.update("SecondStock", storedText(unit, "_id"), changes);
    if (status == "soldOut") {
        if (oldEntry)
            endEntry(repo, *oldEntry);
        addGoodsEntry(repo, memberId, saleDate, price, saleEntryText(saved), "Debit", secondSaleSource);
    }
    const std::string what = status == "onHold" ? "Put On Hold" : isEditing ? "Sale Updated" : "Sold";
    return {"SKU " + sku + " " + what + " Successfully", Json{{"_id", storedText(saved, "_id")}}};
}

// A sale undone: the unit is in stock again with no sale on it, and the sale's ledger entry ends. The unit record
// and its purchase stay.
Reply deleteSecondSale(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    const Json unit = liveSecondUnit(repo, textParam(ctx.body, "selectedModel"));
    const std::string sku = storedText(unit, "sku");
    if (storedText(unit, "currentStatus") != "soldOut")
        throw ApiError(409, "SKU " + sku + " is not sold; nothing was changed");
    if (unit.value("isPaymentReceived", false) == true)
        throw ApiError(409, "SKU " + sku + " is paid for; its sale cannot be deleted");
    if (std::optional<Json> entry = saleEntryOf(repo, unit))
        endEntry(repo, *entry);
    Json back = unit;
    back["currentStatus"] = "inStock";
    back["sellingPrice"] = 0;
    back["saleRemarks"] = "";
    back["saleMember"] = nullptr;
    back["saleDate"] = unit.contains("purchaseDate") ? unit["purchaseDate"] : Json(repo.nowText());
    back["updatedAt"] = repo.nowText();
    repo.put("SecondStock", back);
    return {"SKU " + sku + " Back In Stock", Json{{"_id", storedText(unit, "_id")}}};
}

} // namespace

void registerSecondSaleEndpoints(EndpointTable &table)
{
    table.add("custom/saveSecondSale", "POST", Access::Token, saveSecondSale);
    table.add("custom/deleteSecondSale", "POST", Access::Token, deleteSecondSale);
}

} // namespace localserver
