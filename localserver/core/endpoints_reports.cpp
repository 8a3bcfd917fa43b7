// The sale reports and the exchange register: the sold units of a range with what they cost, the invoices of a
// brand and month for the upload checklist, and cancelling an exchange. The reads take their filters only through
// the generic filter compiler or as plain compared values; the cancel works from the stored entry alone, so what a
// client sends back about the exchange (its ledger entry, its amounts) never decides what is written.
#include "core/api_error.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/hidden_fields.h"
#include "core/rights.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace localserver {
namespace {

// The "_id" of a nested (expanded) record, or the id text itself when it was not expanded.
std::string idIn(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    if (found == doc.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_object())
        return storedText(*found, "_id");
    return {};
}

// The brand "_id" of an expanded unit: product → brand.
std::string brandOfUnit(const Json &unit)
{
    const auto product = unit.find("product");
    if (product == unit.end() || !product->is_object())
        return {};
    return idIn(*product, "brand");
}

// ---- custom/getProfitLoss

// The sold units of the client's filter, every one in a single page. The model is fixed here whatever the body
// names, and the filter goes through the same compiler as every list; the brand is compared as a plain value.
Reply getProfitLoss(RequestContext &ctx)
{
    const Json &body = ctx.body;
    if (!body.is_object())
        throw badRequest("A query must be a JSON object");
    Json query = Json::object();
    query["useModel"] = "PurchaseStock";
    query["useWhere"] = body.contains("useWhere") && !body["useWhere"].is_null() ? body["useWhere"] : Json::object();
    query["useSort"] = body.contains("useSort") ? body["useSort"] : Json();
    const std::string brand = textParam(body, "brandFilter");
    // The report shows what each unit cost; what else of it the member's level hides is hidden here as in a list.
    const HiddenFields hidden = HiddenFields::of(*ctx.repo, ctx.staffId, "PurchaseStock");
    hidden.requireShownQuery(query);
    Json docs = Json::array();
    // Every matching unit is one reply: counted as it is built, so that too many are refused before all are.
    for (Json &unit :
         findDocuments(*ctx.repo, query, {}, [&](std::size_t bytes, std::size_t) { chargeReply(ctx, bytes); })) {
        if (brand.empty() || brandOfUnit(unit) == brand) {
            hidden.blank(unit);
            docs.push_back(std::move(unit));
        }
    }
    const std::string message = textParam(body, "useMessage", "Sale Info");
    return {message, Json{{"docs", std::move(docs)}, {"hasNextPage", false}, {"nextPage", nullptr}}};
}

// ---- custom/getUploadSale

// "yyyy-MM" → yyyymm; nothing for any other text.
std::optional<int> monthKey(const std::string &text)
{
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    int value = 0;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    const int month = value % 100;
    if (month < 1 || month > 12)
        return std::nullopt;
    return value;
}

// The invoices of one month holding units of one brand, with only those units. "useStatus" false lists the
// invoices with a unit of the brand still to upload; true those whose units of the brand are all uploaded.
Reply getUploadSale(RequestContext &ctx)
{
    const Json &body = ctx.body;
    const std::string brand = textParam(body, "useBrand");
    const std::string monthText = textParam(body, "useMonth");
    const std::optional<int> month = monthKey(monthText);
    if (!month)
        throw badRequest("\"useMonth\" must be a month as yyyy-MM, not \"" + monthText + "\"");
    const auto status = body.find("useStatus");
    if (status == body.end() || !status->is_boolean())
        throw badRequest("\"useStatus\" must be true or false");
    const bool uploaded = status->get<bool>();

    Repository &repo = *ctx.repo;
    const HiddenFields hidden = HiddenFields::of(repo, ctx.staffId, "SaleInvoice");
    std::vector<Json> found;
    if (!brand.empty()) {
        for (const Json &stored : repo.stored("SaleInvoice")) {
            if (!isLive(stored))
                continue;
            const std::optional<int> day = date_time::shopDayOf(storedText(stored, "invDate"));
            if (!day || *day / 100 != *month)
                continue;
            Json invoice = repo.expand("SaleInvoice", stored);
            Json units = Json::array();
            bool allUploaded = true;
            const auto stock = invoice.find("stock");
            if (stock != invoice.end() && stock->is_array()) {
                for (const Json &unit : *stock) {
                    if (!unit.is_object() || brandOfUnit(unit) != brand)
                        continue;
                    allUploaded = allUploaded && unit.value("isUploaded", false) == true;
                    units.push_back(unit);
                }
            }
            if (units.empty() || allUploaded != uploaded)
                continue;
            invoice["stock"] = std::move(units);
            hidden.blank(invoice);
            found.push_back(std::move(invoice));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Json &a, const Json &b) {
        return a.value("invNumber", std::int64_t{0}) < b.value("invNumber", std::int64_t{0});
    });
    Json data = Json::array();
    for (Json &invoice : found)
        data.push_back(std::move(invoice));
    return {uploaded ? "Uploaded Sale Info" : "Pending Sale Info", std::move(data)};
}

// ---- custom/cancelExchange

// Undoes an exchange entry from what the server holds: an exchange in takes the unit out of stock again (only
// while it is still in stock: a unit sold since cannot be given back), an exchange out brings the unit back into
// stock without its sale amounts; either way the ledger entry of the exchange and the entry itself are cancelled.
// The body only names the entry; the unit and the kind it names must agree with the stored entry, and the
// transaction it carries is not read. The whole cancel is one write transaction: a refusal leaves nothing changed.
Reply cancelExchange(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    rights::require(repo, ctx.staffId, rights::Right::Delete);
    const Json &body = ctx.body;
    const std::string entryId = textParam(body, "invId");
    if (entryId.empty())
        throw badRequest("\"invId\" must be the _id of an exchange entry");
    const Json *stored = repo.storedById("Barter", entryId);
    if (!stored)
        throw ApiError(404, "Exchange Entry Not Found");
    if (!isLive(*stored))
        throw ApiError(409, "This exchange is already cancelled");
    const Json entry = *stored;
    const std::string kind = storedText(entry, "barterType");
    if (kind != "IN" && kind != "OUT")
        throw ApiError(409, "This entry is neither an exchange in nor an exchange out");

    const std::string askedKind = textParam(body, "exchangeType");
    if (!askedKind.empty() && askedKind != (kind == "IN" ? "In" : "Out"))
        throw ApiError(409, "This entry is an exchange " + std::string(kind == "IN" ? "in" : "out") + ", not \"" +
                                askedKind + "\"");
    const std::string unitId = storedText(entry, "stock");
    const std::string askedUnit = textParam(body, "stockId");
    if (!askedUnit.empty() && askedUnit != unitId)
        throw ApiError(409, "The unit named is not the unit of this exchange");
    const Json *unit = repo.storedById("PurchaseStock", unitId);
    if (!unit)
        throw ApiError(404, "Stock unit " + unitId + " does not exist");
    const std::string sku = storedText(*unit, "sku");
    const std::string unitStatus = storedText(*unit, "currentStatus");

    const std::string now = repo.nowText();
    const std::string entryOfLedger = storedText(entry, "transaction");
    if (kind == "IN") {
        if (!isLive(*unit) || unitStatus != "inStock")
            throw ApiError(409, "SKU " + sku + " is no longer in stock (" + unitStatus +
                                    "); the exchange cannot be cancelled");
        // A unit of an exchange-in bill leaves the bill: only its share of the party's credit goes, and the bill
        // is recomputed for the units it keeps.
        for (const Json &bill : repo.stored("PurchaseInvoice")) {
            if (!isLive(bill) || storedText(bill, "transaction") != entryOfLedger)
                continue;
            const Json stock = bill.value("stock", Json::array());
            if (std::find(stock.begin(), stock.end(), Json(unitId)) == stock.end())
                continue;
            takeUnitOffPurchase(repo, Json(bill), unitId);
            return {"Exchange of SKU " + sku + " Cancelled", Json{{"_id", entryId}}};
        }
        repo.update("PurchaseStock", unitId, Json{{"status", 0}});
    } else {
        if (unitStatus != "exchangedOut")
            throw ApiError(409, "SKU " + sku + " is not exchanged out (" + unitStatus +
                                    "); the exchange cannot be cancelled");
        double offered = 0;
        if (const Json *model = repo.storedById("ProductModel", storedText(*unit, "product"))) {
            const auto price = model->find("sellingPrice");
            if (price != model->end() && price->is_number())
                offered = price->get<double>();
        }
        // In stock again as it was bought: no sale amounts, offered at its model's price, and its purchase date as
        // sale date, which units in stock carry.
        repo.update("PurchaseStock", unitId,
                    Json{{"currentStatus", "inStock"},
                         {"saleBasicPrice", 0},
                         {"saleGstAmount", 0},
                         {"saleDiscount", 0},
                         {"sellingPrice", offered},
                         {"saleDate", unit->value("purchaseDate", now)}});
    }
    if (const Json *ledger = entryOfLedger.empty() ? nullptr : repo.storedById("MemberTransaction", entryOfLedger);
        ledger && isLive(*ledger))
        repo.update("MemberTransaction", entryOfLedger, Json{{"status", 0}});
    repo.update("Barter", entryId, Json{{"status", 0}});
    return {"Exchange of SKU " + sku + " Cancelled", Json{{"_id", entryId}}};
}

} // namespace

void registerReportEndpoints(EndpointTable &table)
{
    table.add("custom/getProfitLoss", "POST", Access::Token, getProfitLoss, Mode::Read);
    table.add("custom/getUploadSale", "POST", Access::Token, getUploadSale, Mode::Read);
    table.add("custom/cancelExchange", "POST", Access::Token, cancelExchange);
}

} // namespace localserver
