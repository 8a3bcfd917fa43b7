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
            if (unit.contains("purchaseContact") && unit.contains("saleContact") && unit_rules::trimmedSku(sku) == sku)
                continue;
            Json next = unit;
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
