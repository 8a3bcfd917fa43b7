#include "core/unit_parties.h"

#include "core/repository.h"
#include "core/store.h"
#include "core/unit_rules.h"

#include <map>
#include <vector>

namespace localserver::unit_parties {
namespace {

Json partyOf(Repository &repo, const std::string &memberId, const char *contactKey, const char *nameKey)
{
    const Json *member = memberId.empty() ? nullptr : repo.storedById("MemberInfo", memberId);
    return Json{{contactKey, member ? storedText(*member, "memberContact") : std::string()},
                {nameKey, member ? storedText(*member, "memberName") : std::string()}};
}

// The _id of a reference as stored: its text, or the _id of an embedded record.
std::string refText(const Json &doc, const char *key)
{
    const auto found = doc.find(key);
    if (found == doc.end())
        return {};
    if (found->is_object())
        return storedText(*found, "_id");
    return found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

Json purchaseParty(Repository &repo, const std::string &memberId)
{
    return partyOf(repo, memberId, "purchaseContact", "purchaseName");
}

Json saleParty(Repository &repo, const std::string &memberId)
{
    return partyOf(repo, memberId, "saleContact", "saleName");
}

void follow(Repository &repo, const std::string &model, Json &unit)
{
    if (model == "SecondStock") {
        unit.update(purchaseParty(repo, refText(unit, "purchaseMember")));
        unit.update(saleParty(repo, storedText(unit, "currentStatus") == "inStock" ? std::string()
                                                                                   : refText(unit, "saleMember")));
        return;
    }
    if (model != "PurchaseStock")
        return;
    // Whom a unit was bought from is written by its purchase (or filled in at start for older units); a unit in
    // stock has been sold to no one.
    if (storedText(unit, "currentStatus") == "inStock")
        unit.update(saleParty(repo, {}));
}

namespace {

// The unit ids a record names under "stock": one id, or a list of them.
std::vector<std::string> stockIds(const Json &doc)
{
    std::vector<std::string> ids;
    const auto stock = doc.find("stock");
    if (stock == doc.end())
        return ids;
    if (stock->is_string())
        ids.push_back(stock->get<std::string>());
    else if (stock->is_array())
        for (const Json &id : *stock)
            if (id.is_string())
                ids.push_back(id.get<std::string>());
    return ids;
}

// The records of `model` naming the member under `key`, read through the database (an index answers the invoices'
// and ledger's), so that a member edit costs what the member's own records cost, not the whole shop's.
std::vector<Json> naming(Repository &repo, const char *model, const char *key, const std::string &memberId)
{
    return repo.store().find(repo.tenant(), model,
                             SqlText{"json_extract(body, '$." + std::string(key) + "') = ?", {memberId}});
}

} // namespace

void followMember(Repository &repo, const Json &before, const Json &after)
{
    if (storedText(before, "memberName") == storedText(after, "memberName") &&
        storedText(before, "memberContact") == storedText(after, "memberContact"))
        return;
    const std::string memberId = storedText(after, "_id");
    // Bought from: the member's purchase invoices (exchange-in bills among them) hold its units.
    std::vector<std::string> bought;
    for (const Json &invoice : naming(repo, "PurchaseInvoice", "memberId", memberId)) {
        for (const std::string &id : stockIds(invoice))
            bought.push_back(id);
    }
    // Sold, held or exchanged out to it: its live sale invoices, holds and exchanges out.
    std::vector<std::pair<std::string, std::string>> sold; // unit id, the status it has while on the record
    for (const Json &invoice : naming(repo, "SaleInvoice", "memberId", memberId)) {
        if (isLive(invoice))
            for (const std::string &id : stockIds(invoice))
                sold.emplace_back(id, "soldOut");
    }
    for (const Json &hold : naming(repo, "OnHold", "memberId", memberId)) {
        if (isLive(hold))
            for (const std::string &id : stockIds(hold))
                sold.emplace_back(id, "onHold");
    }
    for (const Json &barter : naming(repo, "Barter", "memberId", memberId)) {
        if (isLive(barter) && storedText(barter, "barterType") == "OUT")
            for (const std::string &id : stockIds(barter))
                sold.emplace_back(id, "exchangedOut");
    }
    const Json purchase = purchaseParty(repo, memberId);
    const Json sale = saleParty(repo, memberId);
    const auto rewrite = [&repo](const std::string &unitId, const Json &party, const std::string &status) {
        const Json *unit = repo.storedById("PurchaseStock", unitId);
        if (!unit || !isLive(*unit) || (!status.empty() && storedText(*unit, "currentStatus") != status))
            return;
        Json next = *unit;
        next.update(party);
        if (next != *unit)
            repo.put("PurchaseStock", next);
    };
    for (const std::string &id : bought)
        rewrite(id, purchase, {});
    for (const auto &[id, status] : sold)
        rewrite(id, sale, status);
    // A pre-owned unit names its seller and buyer itself; writing it again takes their names and contacts.
    std::vector<Json> preOwned = naming(repo, "SecondStock", "purchaseMember", memberId);
    for (Json &unit : naming(repo, "SecondStock", "saleMember", memberId))
        preOwned.push_back(std::move(unit));
    for (const Json &unit : preOwned) {
        Json next = unit;
        follow(repo, "SecondStock", next);
        if (next != unit)
            repo.put("SecondStock", next);
    }
}

std::map<std::string, UnitMembers> unitMembers(Repository &repo)
{
    std::map<std::string, UnitMembers> members;
    for (const Json &invoice : repo.stored("PurchaseInvoice")) {
        if (isLive(invoice))
            for (const std::string &id : stockIds(invoice))
                members[id].bought = refText(invoice, "memberId");
    }
    for (const char *model : {"SaleInvoice", "OnHold", "Barter"}) {
        for (const Json &doc : repo.stored(model)) {
            if (!isLive(doc) || storedText(doc, "barterType") == "IN")
                continue;
            for (const std::string &id : stockIds(doc))
                members[id].sold = refText(doc, "memberId");
        }
    }
    return members;
}

void backfill(Store &store, std::int64_t nowMillis)
{
    for (const std::string &tenant : store.tenants()) {
        Repository repo(store, tenant, nowMillis);
        // Who each unit was bought from and sold or held for, from the records that brought it in and took it out.
        std::map<std::string, std::string> boughtFrom;
        std::map<std::string, std::string> soldTo;
        const auto collect = [&repo](const char *model, std::map<std::string, std::string> &into, bool liveOnly) {
            for (const Json &doc : repo.stored(model)) {
                if (liveOnly && !isLive(doc))
                    continue;
                const std::string member = refText(doc, "memberId");
                const auto stock = doc.find("stock");
                if (stock == doc.end())
                    continue;
                if (stock->is_string())
                    into[stock->get<std::string>()] = member;
                else if (stock->is_array())
                    for (const Json &id : *stock)
                        if (id.is_string())
                            into[id.get<std::string>()] = member;
            }
        };
        collect("PurchaseInvoice", boughtFrom, false);
        collect("SaleInvoice", soldTo, true);
        collect("OnHold", soldTo, true);
        for (const Json &barter : repo.stored("Barter")) {
            const std::string unit = refText(barter, "stock");
            if (storedText(barter, "barterType") == "IN")
                boughtFrom[unit] = refText(barter, "memberId");
            else if (isLive(barter))
                soldTo[unit] = refText(barter, "memberId");
        }
        std::vector<Json> changed;
        for (const Json &unit : repo.stored("PurchaseStock")) {
            const std::string sku = storedText(unit, "sku");
            // An older server kept the upload mark of a sale it undid, passing the unit's next sale off as uploaded.
            const bool staleMark =
                unit.value("isUploaded", Json(false)) == true && storedText(unit, "currentStatus") != "soldOut";
            if (unit.contains("purchaseContact") && unit.contains("saleContact") &&
                unit_rules::trimmedSku(sku) == sku && !staleMark)
                continue;
            Json next = unit;
            if (staleMark)
                next["isUploaded"] = false;
            const std::string id = storedText(unit, "_id");
            if (!unit.contains("purchaseContact"))
                next.update(purchaseParty(repo, boughtFrom.count(id) ? boughtFrom[id] : std::string()));
            const bool inStock = storedText(unit, "currentStatus") == "inStock";
            if (!unit.contains("saleContact"))
                next.update(saleParty(repo, !inStock && soldTo.count(id) ? soldTo[id] : std::string()));
            next["sku"] = unit_rules::trimmedSku(sku);
            changed.push_back(std::move(next));
        }
        for (const Json &unit : repo.stored("SecondStock")) {
            const std::string sku = storedText(unit, "sku");
            if (unit.contains("purchaseContact") && unit.contains("saleContact") && unit_rules::trimmedSku(sku) == sku)
                continue;
            Json next = unit;
            next["sku"] = unit_rules::trimmedSku(sku);
            changed.push_back(std::move(next));
        }
        for (Json &unit : changed) {
            const std::string model = unit.contains("purchaseMember") ? "SecondStock" : "PurchaseStock";
            try {
                repo.put(model, unit);
            } catch (const std::exception &) {
                // Trimming made it the twin of a live unit: the books check reports the pair; the unit stays
                // as it was so that nothing of the shop's data is lost.
                Json kept = *repo.storedById(model, storedText(unit, "_id"));
                kept.update(Json{{"purchaseContact", unit.value("purchaseContact", "")},
                                 {"purchaseName", unit.value("purchaseName", "")},
                                 {"saleContact", unit.value("saleContact", "")},
                                 {"saleName", unit.value("saleName", "")}});
                repo.put(model, kept);
            }
        }
    }
}

} // namespace localserver::unit_parties
