#include "core/generic_write_rules.h"

#include "core/api_error.h"
#include "core/member_contacts.h"
#include "core/money.h"
#include "core/repository.h"
#include "core/unit_rules.h"

#include <algorithm>
#include <optional>
#include <set>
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
          "invDiscount", "finalNetAmount", "finalRoundOff", "status", "isPaymentReceived", "paymentLogs", "memberId",
          "transaction"},
         true},
        // A purchase invoice, its units and the supplier's ledger entry change together.
        {"PurchaseInvoice",
         "saving, changing or cancelling the purchase",
         {"memberId", "finalQty", "finalBasicPrice", "finalGstAmount", "finalSubTotal", "finalNetAmount",
          "finalRoundOff", "invDate", "invNumber", "invDiscount", "invAddCharges", "transaction", "stock", "status"},
         true},
        // An other-sale invoice's lines, totals, number and customer are those of its ledger entry; its delete
        // retires that entry too (below).
        {"OtherSale",
         "saving the other sale",
         {"memberId", "finalQty", "finalBasicPrice", "finalGstAmount", "finalSubTotal", "finalNetAmount",
          "finalRoundOff", "invNumberDisplay", "invDiscount", "stock"},
         true},
        {"OnHold", "saving or returning the hold", {"stock", "status"}, true},
        // The WhatsApp balance is what the shop bought and each send spends; the business profile's edit doesn't
        // touch it.
        {"BusinessInfo", "buying messages or sending one", {"smsLimit", "walletAmount"}, false},
        {"Barter", "saving or cancelling the exchange", {"stock", "status"}, true},
        {"SecondStock",
         "buying, selling or holding the pre-owned unit, or collecting a pending payment with it",
         {"invNumber", "invNumberDisplay", "currentStatus", "purchaseMember", "purchaseTransaction", "saleMember",
          "saleDate", "sellingPrice", "tradeInInvoice", "isPaymentReceived", "costPrice"},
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
    // Entries of goods are made by the invoices they belong to; the ledger page makes payments and adjustments.
    if (model == "MemberTransaction" && data.is_object() && data.value("entryType", Json()) == "Goods")
        throw badRequest("A ledger entry of goods is made only by its invoice, exchange or pre-owned unit");
    // The upload report marks the sale of a sold unit; a unit enters the stock unsold.
    if (model == "PurchaseStock" && data.is_object() && data.value("isUploaded", Json(false)) == true)
        throw badRequest("A new unit is not sold yet; its sale is marked uploaded once it is sold");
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
                                                                      : money::amountOf(*found) == money::Paise{0};
        if (!harmless)
            refuse(key, *rule);
    }
}

void checkUpdate(const std::string &model, const Json &existing, const Json &data)
{
    const Rule *rule = ruleOf(model);
    if (!data.is_object())
        return;
    const auto sentStatus = data.find("status");
    const bool restores = sentStatus != data.end() && existing.value("status", 1) == 0 &&
                          !sameValue("status", existing.value("status", Json(1)), *sentStatus);
    // What an invoice, a cancel or a delete retired comes back only as a new record: a restored unit, invoice or
    // entry of goods would stand beside the records that replaced it, outside any invoice.
    if (restores && (model == "PurchaseStock" || model == "SecondStock" || model == "OtherSale" ||
                     (model == "MemberTransaction" && existing.value("entryType", Json()) == "Goods")))
        throw badRequest("A deleted " + model + " record is not restored; save it again instead");
    if (model == "MemberTransaction") {
        // An entry of goods follows its invoice; the ledger page neither changes nor deletes it, nor makes one.
        const bool goods = existing.value("entryType", Json()) == "Goods";
        for (const auto &[key, value] : data.items()) {
            const auto stored = existing.find(key);
            const bool same =
                stored != existing.end() &&
                (key == "transPaymentMethod" ? refId(*stored) == refId(value) : sameValue(key, *stored, value));
            if (goods && !same)
                throw badRequest("\"" + key + "\" of a ledger entry of goods changes only through its invoice");
            if (!goods && key == "entryType" && value == "Goods")
                throw badRequest("A ledger entry of goods is made only by its invoice, exchange or pre-owned unit");
        }
    }
    if (model == "SecondStock" && !storedText(existing, "tradeInInvoice").empty() && sentStatus != data.end() &&
        !sameValue("status", existing.value("status", Json(1)), *sentStatus))
        throw badRequest("Pre-owned unit " + storedText(existing, "invNumberDisplay") +
                         " paid an invoice as a trade-in; it cannot be deleted");
    if (model == "PurchaseStock") {
        // The upload report marks the sale of a sold unit; a unit in stock, on hold or exchanged out has no sale to
        // mark, and a mark set now would pass its next sale off as uploaded.
        const auto uploaded = data.find("isUploaded");
        if (uploaded != data.end() && *uploaded == true && existing.value("isUploaded", Json(false)) != true &&
            existing.value("currentStatus", std::string()) != "soldOut")
            throw badRequest("SKU " + existing.value("sku", std::string()) +
                             " is not sold; only a sold unit's sale is marked uploaded");
        // A unit's purchase amounts are its invoice's lines; they change through the invoice.
        for (const char *field :
             {"basicPrice", "gstAmount", "costPrice", "trueValue", "gstPercent", "purchaseSource"}) {
            const auto sent = data.find(field);
            const auto stored = existing.find(field);
            if (sent != data.end() && (stored == existing.end() || !sameValue(field, *stored, *sent)))
                throw badRequest("\"" + std::string(field) +
                                 "\" of a PurchaseStock record changes only through its purchase");
        }
    }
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

namespace {

// A unit still the shop's: in stock or on hold, not deleted.
bool onHand(const Json &unit)
{
    const std::string status = storedText(unit, "currentStatus");
    return isLive(unit) && (status == "inStock" || status == "onHold");
}

// How many units in stock or on hold name the master `id` of `model`, directly or through their model.
std::size_t unitsNaming(Repository &repo, const std::string &model, const std::string &id)
{
    std::set<std::string> models; // the product models of this brand or type
    if (model == "SingleValue" || model == "ProductType") {
        for (const Json &product : repo.stored("ProductModel")) {
            if (storedText(product, model == "SingleValue" ? "brand" : "productType") == id)
                models.insert(storedText(product, "_id"));
        }
    }
    std::size_t count = 0;
    for (const Json &unit : repo.stored("PurchaseStock")) {
        if (onHand(unit) && (storedText(unit, "product") == id || storedText(unit, "pcolor") == id ||
                             models.count(storedText(unit, "product"))))
            ++count;
    }
    for (const Json &unit : repo.stored("SecondStock")) {
        if (onHand(unit) && (storedText(unit, "brand") == id || storedText(unit, "productType") == id))
            ++count;
    }
    return count;
}

// The references of the records the app writes through the generic writes, with the list each must name a live
// entry of, as the sale, purchase and pre-owned endpoints require of theirs: a unit, model or ledger entry tied to a
// deleted master drops out of the lists that join on it, and a colour chosen from the brands is no colour.
struct Reference {
    const char *model;
    const char *key;
    const char *target;
    const char *valueType; // the value list of a SingleValue; empty for a model of its own
};

const Reference references[] = {
    {"ProductModel", "productType", "ProductType", ""},
    {"ProductModel", "brand", "SingleValue", "brand"},
    {"ProductModel", "pcolors", "SingleValue", "color"},
    {"PurchaseStock", "product", "ProductModel", ""},
    {"PurchaseStock", "pcolor", "SingleValue", "color"},
    {"SecondStock", "productType", "ProductType", ""},
    {"SecondStock", "brand", "SingleValue", "brand"},
    {"SaleInvoice", "financeCompany", "SingleValue", "finance"},
    {"OtherSale", "financeCompany", "SingleValue", "finance"},
    {"MemberTransaction", "transPaymentMethod", "PaymentMethod", ""},
    {"MemberTransaction", "memberId", "MemberInfo", ""},
};

bool noReference(const Json &value)
{
    return value.is_null() || (value.is_string() && value.get_ref<const std::string &>().empty());
}

// Each reference the write sets anew names a live entry of its list. A reference kept as stored is not checked
// again, so a record whose master was retired since stays editable; an empty optional one is left to the store's
// own rule. Throws ApiError (400) naming the key.
void requireLiveReferences(Repository &repo, const std::string &model, const Json *existing, const Json &data)
{
    for (const Reference &reference : references) {
        if (model != reference.model)
            continue;
        const auto sent = data.find(reference.key);
        // A ledger entry belongs to a member: a new one names one, which the check below finds live.
        if (!existing && model == "MemberTransaction" && std::string_view(reference.key) == "memberId" &&
            (sent == data.end() || noReference(*sent)))
            throw badRequest("\"memberId\" must name a live MemberInfo");
        if (sent == data.end())
            continue;
        const Json stored = existing ? existing->value(reference.key, Json()) : Json();
        const auto check = [&](const Json &value) {
            if (noReference(value))
                return;
            const std::string id =
                unit_rules::liveMaster(repo, value, reference.target, reference.valueType, reference.key);
            // A pre-owned unit is of a type offered for pre-owned units, as its purchase requires.
            if (model == "SecondStock" && std::string_view(reference.key) == "productType" &&
                repo.storedById("ProductType", id)->value("useInPreOwned", Json(false)) != true)
                throw badRequest("\"productType\" must name a product type offered for pre-owned units");
        };
        if (sent->is_array()) {
            // A list of colours: only those it adds.
            for (const Json &value : *sent) {
                const bool kept = stored.is_array() && std::any_of(stored.begin(), stored.end(), [&](const Json &s) {
                                      return refId(s) == refId(value);
                                  });
                if (!kept)
                    check(value);
            }
        } else if (!existing || refId(*sent) != refId(stored)) {
            check(*sent);
        }
    }
}

bool deletes(const Json *existing, const Json &data)
{
    if (!existing || !data.is_object())
        return false;
    const auto status = data.find("status");
    return status != data.end() && (*status == 0 || *status == "0") && existing->value("status", Json(1)) != Json(0);
}

} // namespace

void checkAgainstRecords(Repository &repo, const std::string &model, const Json *existing, const Json &data)
{
    if (!data.is_object())
        return;
    requireLiveReferences(repo, model, existing, data);
    if ((model == "ProductModel" || model == "SingleValue" || model == "ProductType") && deletes(existing, data)) {
        const std::size_t units = unitsNaming(repo, model, storedText(*existing, "_id"));
        if (units > 0) {
            const std::string name = storedText(*existing, model == "ProductModel"  ? "modelName"
                                                           : model == "ProductType" ? "typeName"
                                                                                    : "valueName");
            throw ApiError(409, name + " is used by " + std::to_string(units) + (units == 1 ? " unit" : " units") +
                                    " in stock or on hold; it cannot be deleted");
        }
    }
    if (model == "MemberInfo") {
        const auto value = [&](const char *key) {
            const auto sent = data.find(key);
            if (sent != data.end())
                return sent->is_string() ? sent->get<std::string>() : std::string();
            return existing ? storedText(*existing, key) : std::string();
        };
        const std::string contact = member_contacts::trimmed(value("memberContact"));
        const std::string type = value("memberType");
        // A member's ledger is kept as one type's: a customer's payments count in Today's Collection, a vendor's
        // credits are bills to pay. Retyped, its entries would count as the other's.
        if (existing && type != storedText(*existing, "memberType")) {
            const std::int64_t entries = repo.store().count(
                repo.tenant(), "MemberTransaction",
                SqlText{"json_extract(body, '$.memberId') = ? AND json_extract(body, '$.status') = 1",
                        {storedText(*existing, "_id")}});
            if (entries > 0)
                throw ApiError(409, storedText(*existing, "memberName") + " has " + std::to_string(entries) +
                                        (entries == 1 ? " ledger entry" : " ledger entries") + " as a " +
                                        storedText(*existing, "memberType") + "; the member type cannot change");
        }
        const bool live =
            data.contains("status") ? data["status"] == 1 || data["status"] == "1" : !existing || isLive(*existing);
        const bool changes = !existing || member_contacts::trimmed(storedText(*existing, "memberContact")) != contact ||
                             storedText(*existing, "memberType") != type || (live && !isLive(*existing));
        if (live && changes && !contact.empty()) {
            const std::string self = existing ? storedText(*existing, "_id") : std::string();
            // Found through the contact index, in the form every write keeps it, as the bills find members: a
            // member write reads the members of that contact only, not every member of the shop under the write
            // lock (a shop's members may hold megabytes of text).
            for (const Json &member :
                 repo.store().documentsWithText(repo.tenant(), "MemberInfo", "memberContact", contact)) {
                if (isLive(member) && storedText(member, "_id") != self && storedText(member, "memberType") == type)
                    throw ApiError(409, "Contact " + contact + " Is Already Registered As " + type);
            }
        }
    }
}

const std::vector<ValueRule> &valueRules()
{
    // None of the kinds the app has always written keeps limits here: their forms check their own fields, and the
    // records already kept were written without them.
    static const std::vector<ValueRule> table = {};
    return table;
}

void checkValues(const std::string &model, const Json *existing, const Json &data, const std::vector<ValueRule> &rules)
{
    if (!data.is_object())
        return;
    for (const ValueRule &rule : rules) {
        if (model != rule.model)
            continue;
        const auto sent = data.find(rule.field);
        if (sent == data.end()) {
            if (existing)
                continue;
            throw badRequest("\"" + std::string(rule.field) + "\" of a " + model + " record is missing");
        }
        if (rule.kind == ValueRule::Kind::Filled) {
            std::string text = sent->is_string() ? sent->get<std::string>() : std::string();
            text.erase(0, text.find_first_not_of(" \t\r\n"));
            if (text.empty())
                throw badRequest("\"" + std::string(rule.field) + "\" of a " + model + " record cannot be empty");
            continue;
        }
        std::optional<std::int64_t> whole;
        if (sent->is_number_integer()) {
            whole = sent->get<std::int64_t>();
        } else if (sent->is_string()) {
            const std::string &text = sent->get_ref<const std::string &>();
            std::size_t read = 0;
            try {
                const long long value = std::stoll(text, &read);
                if (read == text.size())
                    whole = value;
            } catch (...) {
            }
        }
        if (!whole || *whole < rule.min || *whole > rule.max)
            throw badRequest("\"" + std::string(rule.field) + "\" of a " + model +
                             " record must be a whole number from " + std::to_string(rule.min) + " to " +
                             std::to_string(rule.max));
    }
}

void applyFollowUps(Repository &repo, const std::string &model, const Json &existing, const Json &doc)
{
    if (model == "OtherSale" && isLive(existing) && !isLive(doc)) {
        const std::string description = "Invoice # " + storedText(existing, "invNumberDisplay") + " | " +
                                        std::to_string(existing.value("stock", Json::array()).size()) + " PC";
        std::vector<std::string> retired;
        for (const Json &entry : repo.stored("MemberTransaction")) {
            if (isLive(entry) && storedText(entry, "transSource") == "otherSale" &&
                storedText(entry, "memberId") == storedText(existing, "memberId") &&
                storedText(entry, "transDescription") == description)
                retired.push_back(storedText(entry, "_id"));
        }
        for (const std::string &id : retired)
            repo.update("MemberTransaction", id, Json{{"status", 0}});
    }
    if (model == "SecondStock" && storedText(existing, "currentStatus") == "onHold" &&
        storedText(doc, "currentStatus") == "inStock") {
        repo.update("SecondStock", storedText(doc, "_id"),
                    Json{{"saleMember", nullptr},
                         {"sellingPrice", 0},
                         {"saleRemarks", ""},
                         {"saleDate", doc.contains("purchaseDate") ? doc["purchaseDate"] : Json(repo.nowText())}});
    }
}

} // namespace localserver::generic_write_rules
