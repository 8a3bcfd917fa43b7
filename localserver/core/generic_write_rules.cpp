#include "core/generic_write_rules.h"

#include "core/api_error.h"

#include <optional>
#include <string>
#include <vector>

namespace localserver::generic_write_rules {
namespace {

struct Rule {
    const char *model;
    const char *owner; // what changes these fields, for the refusal
    std::vector<const char *> fields;
    bool insertRefused; // records of this model are only made by their endpoints
};

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> table = {
        {"PurchaseStock",
         "a sale, hold, exchange or purchase",
         {"currentStatus", "saleBasicPrice", "saleGstAmount", "saleDiscount", "saleDate", "hideSku"},
         false},
        {"SaleInvoice",
         "saving, paying, changing or cancelling the sale",
         {"invNumber", "invNumberDisplay", "stock", "finalQty", "finalBasicPrice", "finalGstAmount", "finalSubTotal",
          "invDiscount", "finalNetAmount", "finalRoundOff", "status", "isPaymentReceived", "paymentLogs"},
         true},
        {"OnHold", "saving or returning the hold", {"stock", "status"}, true},
        {"Barter", "saving or cancelling the exchange", {"stock", "status"}, true},
        {"SecondStock",
         "buying, selling or holding the pre-owned unit, or collecting a pending payment with it",
         {"invNumber", "invNumberDisplay", "currentStatus", "purchaseMember", "purchaseTransaction", "saleMember",
          "saleDate", "sellingPrice", "tradeInInvoice", "isPaymentReceived"},
         true},
    };
    return table;
}

const Rule *ruleOf(const std::string &model)
{
    for (const Rule &rule : rules()) {
        if (model == rule.model)
            return &rule;
    }
    return nullptr;
}

// A status sent as a number or its text, as generic writes may send it.
std::optional<double> statusValue(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        try {
            return std::stod(value.get<std::string>());
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool sameValue(const std::string &key, const Json &stored, const Json &sent)
{
    if (key == "status") {
        const auto a = statusValue(stored);
        const auto b = statusValue(sent);
        return a && b && *a == *b;
    }
    return stored == sent;
}

// A reference as sent or stored: its _id text, whether it came as the text or as the referenced record.
Json refId(const Json &value)
{
    if (value.is_object() && value.contains("_id"))
        return value["_id"];
    return value;
}

[[noreturn]] void refuse(const std::string &field, const Rule &rule)
{
    throw badRequest("\"" + field + "\" of a " + rule.model + " record changes only through " + rule.owner);
}

} // namespace

void checkInsert(const std::string &model, const Json &data)
{
    const Rule *rule = ruleOf(model);
    if (!rule || !data.is_object())
        return;
    if (rule->insertRefused)
        throw badRequest(std::string("A ") + rule->model + " record is made only by " + rule->owner);
    // A unit enters the stock in stock, with no sale on it.
    for (const char *field : rule->fields) {
        const auto found = data.find(field);
        if (found == data.end() || found->is_null())
            continue;
        const std::string key = field;
        const bool harmless = key == "currentStatus"                  ? *found == "inStock"
                              : key == "saleDate" || key == "hideSku" ? true
                              : key == "tradeInInvoice"               ? *found == ""
                              : key == "saleMember"                   ? *found == "" || found->empty()
                              : key == "isPaymentReceived"            ? *found == false
                                                                      : found->is_number() && found->get<double>() == 0;
        if (!harmless)
            refuse(key, *rule);
    }
}

void checkUpdate(const std::string &model, const Json &existing, const Json &data)
{
    const Rule *rule = ruleOf(model);
    if (!data.is_object())
        return;
    if (model == "SecondStock") {
        // A sold or held pre-owned unit is on a sale or hold that its delete would strand.
        const auto status = data.find("status");
        if (existing.value("currentStatus", std::string()) != "inStock" && status != data.end() &&
            !sameValue("status", existing.value("status", Json(1)), *status))
            throw badRequest("Pre-owned unit " + existing.value("invNumberDisplay", std::string()) +
                             " is not in stock; it cannot be deleted");
    }
    if (model == "PurchaseStock") {
        // A unit that is sold, held or exchanged is on a record that the generic delete would strand, and its
        // selling price is the one it was sold at.
        const bool inStock = existing.value("currentStatus", std::string()) == "inStock";
        const auto status = data.find("status");
        if (!inStock && status != data.end() && !sameValue("status", existing.value("status", Json(1)), *status))
            throw badRequest("SKU " + existing.value("sku", std::string()) +
                             " is not in stock; it leaves through its sale, hold or exchange");
        const auto price = data.find("sellingPrice");
        if (!inStock && price != data.end() && *price != existing.value("sellingPrice", Json()))
            refuse("sellingPrice", *rule);
        // What the unit is (model, colour, SKU) is printed on the invoices it left stock through.
        for (const char *field : {"product", "pcolor", "sku"}) {
            const auto sent = data.find(field);
            if (!inStock && sent != data.end() && refId(*sent) != refId(existing.value(field, Json())))
                throw badRequest("SKU " + existing.value("sku", std::string()) + " is not in stock; its \"" + field +
                                 "\" stays as its sale, hold or exchange shows it");
        }
    }
    if (model == "SecondStock") {
        // A sold unit leaves through the undo of its sale, which also ends its ledger entry; a held one is only
        // returned to stock ("Return Hold"), which is the one status change allowed here.
        const std::string stored = existing.value("currentStatus", std::string());
        const auto status = data.find("status");
        if (stored != "inStock" && status != data.end() &&
            !sameValue("status", existing.value("status", Json(1)), *status))
            throw badRequest("SKU " + existing.value("sku", std::string()) +
                             " is not in stock; it leaves through its sale or hold");
        const auto next = data.find("currentStatus");
        if (stored == "onHold" && next != data.end() && *next == "inStock") {
            Json rest = data;
            rest.erase("currentStatus");
            checkUpdate(model, existing, rest);
            return;
        }
    }
    if (!rule)
        return;
    for (const char *field : rule->fields) {
        const auto found = data.find(field);
        if (found == data.end())
            continue;
        const auto stored = existing.find(field);
        if (stored == existing.end() || !sameValue(field, *stored, *found))
            refuse(field, *rule);
    }
}

} // namespace localserver::generic_write_rules
