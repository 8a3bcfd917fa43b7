#include "core/api_error.h"
#include "core/endpoints.h"
#include "core/filter.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <unordered_map>

namespace localserver {
namespace {

// The keys a stock list may filter on: each one a plain key of the stored unit, so the filter runs on the stored
// documents without embedding a single reference.
constexpr std::array<std::string_view, 5> stockFilterKeys = {"purchaseSource", "sku", "pcolor", "currentStatus",
                                                             "status"};

bool isStockFilterKey(const std::string &key)
{
    return std::find(stockFilterKeys.begin(), stockFilterKeys.end(), key) != stockFilterKeys.end();
}

// useWhere of a stock list: nothing, {} or {"$and": [{key: condition}, …]} over the keys above.
void checkStockWhere(const Json &where)
{
    if (where.is_null() || (where.is_object() && where.empty()))
        return;
    if (!where.is_object() || where.size() != 1 || !where.contains("$and") || !where["$and"].is_array())
        throw badRequest("useWhere of the current stock must be {\"$and\": [conditions]}");
    for (const Json &part : where["$and"]) {
        if (!part.is_object() || part.size() != 1 || !isStockFilterKey(part.begin().key()))
            throw badRequest("the current stock filters only on purchaseSource, sku, pcolor, currentStatus and status");
    }
}

std::string textOf(const Json *doc, const char *key)
{
    if (!doc)
        return {};
    const auto found = doc->find(key);
    return found != doc->end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The in-stock units of one brand grouped by model. The units, models, types and value entries are each read
// once, in one pass each, whatever the number of models (no read per model or per unit): [{productType, brand,
// modelName, modelNumber, minQty, nowStock: [{_id, pcolorId, pcolor, sku, trueValue, isDemo, purchaseDate}]}], models
// by name, units oldest first.
Reply getCurrentStock(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    const std::string brand = textParam(ctx.body, "useBrandFilter");
    const auto whereIt = ctx.body.find("useWhere");
    const Json where = whereIt == ctx.body.end() ? Json() : *whereIt;
    checkStockWhere(where);
    const Filter filter = Filter::compile(where);
    Json data = Json::array();
    if (brand.empty())
        return {"Stock Info", std::move(data)};

    // The brand's models, by id.
    std::unordered_map<std::string, const Json *> models;
    for (const Json &model : repo.stored("ProductModel")) {
        if (model.value("status", 0) == 1 && textOf(&model, "brand") == brand)
            models.emplace(textOf(&model, "_id"), &model);
    }
    std::unordered_map<std::string, std::vector<const Json *>> unitsByModel;
    for (const Json &unit : repo.stored("PurchaseStock")) {
        const auto model = models.find(textOf(&unit, "product"));
        if (model != models.end() && filter.matches(unit))
            unitsByModel[model->first].push_back(&unit);
    }
    std::vector<const Json *> shown;
    for (const auto &[id, units] : unitsByModel)
        shown.push_back(models.at(id));
    std::sort(shown.begin(), shown.end(), [](const Json *a, const Json *b) {
        const std::string nameA = textOf(a, "modelName");
        const std::string nameB = textOf(b, "modelName");
        return nameA != nameB ? nameA < nameB : textOf(a, "_id") < textOf(b, "_id");
    });
    std::map<std::string, std::string> colourNames;
    for (const Json &value : repo.stored("SingleValue"))
        colourNames.emplace(textOf(&value, "_id"), textOf(&value, "valueName"));
    std::map<std::string, std::string> typeNames;
    for (const Json &type : repo.stored("ProductType"))
        typeNames.emplace(textOf(&type, "_id"), textOf(&type, "typeName"));
    const auto nameOf = [&colourNames](const std::string &id) {
        const auto found = colourNames.find(id);
        return found == colourNames.end() ? std::string() : found->second;
    };
    for (const Json *model : shown) {
        std::vector<const Json *> &units = unitsByModel.at(textOf(model, "_id"));
        std::stable_sort(units.begin(), units.end(), [](const Json *a, const Json *b) {
            return textOf(a, "purchaseDate") < textOf(b, "purchaseDate");
        });
        Json nowStock = Json::array();
        for (const Json *unit : units) {
            const std::string colour = textOf(unit, "pcolor");
            nowStock.push_back(
                Json{{"_id", textOf(unit, "_id")},
                     {"pcolorId", colour},
                     {"pcolor", nameOf(colour)},
                     {"sku", textOf(unit, "sku")},
                     {"trueValue", unit->value("trueValue", 0.0)},
                     {"isDemo", unit->value("isDemo", false)},
                     {"purchaseDate", unit->contains("purchaseDate") ? (*unit)["purchaseDate"] : Json()}});
        }
        const auto type = typeNames.find(textOf(model, "productType"));
        data.push_back(Json{{"productType", type == typeNames.end() ? std::string() : type->second},
                            {"brand", nameOf(brand)},
                            {"modelName", textOf(model, "modelName")},
                            {"modelNumber", textOf(model, "modelNumber")},
                            {"minQty", model->value("minQty", 0)},
                            {"nowStock", std::move(nowStock)}});
    }
    return {"Stock Info", std::move(data)};
}

} // namespace

void registerStockEndpoints(EndpointTable &table)
{
    table.add("custom/getCurrentStock", "POST", Access::Token, getCurrentStock, Mode::Read);
}

} // namespace localserver
