#include "core/api_error.h"
#include "core/date_time.h"
#include "core/endpoints.h"
#include "core/plain_text.h"
#include "core/rights.h"

#include <cmath>
#include <map>

namespace localserver {
namespace {

constexpr int graphDays = 8;

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// Money received from a customer: a credit of a customer's ledger made by a payment of a sale or on the ledger page.
// The credits of goods bought (a vendor's bill, an exchange in, a pre-owned unit bought from a customer) are what
// the shop owes, not money it took in.
bool isCollection(Repository &repo, const Json &entry, std::map<std::string, bool> &customers)
{
    const std::string source = entry.value("transSource", std::string());
    if (entry.value("transType", std::string()) != "Credit" || (source != "sale" && source != "profile"))
        return false;
    const std::string memberId = entry.value("memberId", std::string());
    const auto known = customers.find(memberId);
    if (known != customers.end())
        return known->second;
    const Json *member = repo.storedById("MemberInfo", memberId);
    const bool customer = member && member->value("memberType", std::string()) == "Customer";
    customers.emplace(memberId, customer);
    return customer;
}

// Home figures: units bought into temporary stock, invoices saved without their payment, and the collections
// (money received from customers) of today and of the days before it. The counts come from indexes and of the ledger
// only the graph's days are read, so the page costs the same in a shop of many years.
Reply dashboardData(RequestContext &ctx)
{
    Repository &repo = *ctx.repo;
    Store &store = repo.store();
    // Counted from indexes of these records alone (see Store), spelt as those indexes spell them.
    const std::int64_t tempUnits =
        store.count(repo.tenant(), "PurchaseStock",
                    SqlText{"json_extract(body, '$.purchaseSource') = 'Temp' AND "
                            "json_extract(body, '$.currentStatus') = 'inStock' AND json_extract(body, '$.status') = 1",
                            {}});
    // Only a flag false counts as unpaid; an invoice without the key was saved whole.
    const std::int64_t halfSaved = store.count(
        repo.tenant(), "SaleInvoice",
        SqlText{"json_type(body, '$.isPaymentReceived') = 'false' AND json_extract(body, '$.status') = 1", {}});
    const int today = date_time::localDayKey(ctx.nowMillis);
    const int firstDay = date_time::addDays(today, -(graphDays - 1));
    // Entries are dated in the shop's wall-clock text, which sorts as it runs: the graph's days are read from the
    // first one's start on.
    const std::string since = date_time::shopDayStart(firstDay);
    std::map<int, double> collections;
    std::map<std::string, bool> customers;
    for (const Json &entry :
         store.find(repo.tenant(), "MemberTransaction", SqlText{"json_extract(body, '$.transDate') >= ?", {since}})) {
        if (!isLive(entry) || !isCollection(repo, entry, customers))
            continue;
        const auto day = date_time::shopDayOf(entry.value("transDate", std::string()));
        const auto amount = entry.find("transAmount");
        if (day && amount != entry.end() && amount->is_number())
            collections[*day] += amount->get<double>();
    }
    Json graph = Json::array();
    for (int back = graphDays - 1; back >= 0; --back) {
        const int day = date_time::addDays(today, -back);
        graph.push_back(Json{{"date", date_time::dayKeyText(day)},
                             {"count", static_cast<std::int64_t>(std::llround(collections[day]))}});
    }
    Json data = {{"allPatients", tempUnits},
                 {"allPayments", round2(collections[today])},
                 {"allWaiting", halfSaved},
                 {"visitGraph", std::move(graph)}};
    return {"Dashboard Data", std::move(data)};
}

Reply releaseNote(RequestContext &ctx)
{
    // The acknowledgement writes the business profile's version.
    rights::require(*ctx.repo, ctx.staffId, rights::Right::Edit);
    const std::string version = textParam(ctx.body, "softVersion");
    if (version.empty())
        throw badRequest("softVersion must be a text");
    const Json note = {{"softVersion", version},
                       {"countryCode", textParam(ctx.body, "countryCode")},
                       {"businessContact", textParam(ctx.body, "businessContact")}};
    // Kept as they are sent, away from the record checks of the generic writes.
    for (const auto &[key, value] : note.items()) {
        if (const auto refused = plain_text::refusedCharacter(value.get_ref<const std::string &>(), false))
            throw badRequest("\"" + key + "\" must be one line of text without control characters (it holds " +
                             *refused + ")");
    }
    ctx.store.addReleaseNote(ctx.tenant, ctx.staffId, note);
    for (const Json &profile : ctx.repo->stored("BusinessInfo")) {
        if (!isLive(profile))
            continue;
        Json updated = profile;
        updated["softVersion"] = version;
        updated["updatedAt"] = ctx.repo->nowText();
        ctx.repo->put("BusinessInfo", updated);
        break;
    }
    return {"Release Note Acknowledged", nullptr};
}

} // namespace

void registerCustomEndpoints(EndpointTable &table)
{
    table.add("custom/dashboardData", "POST", Access::Token, dashboardData, Mode::Read);
    table.add("custom/releaseNote", "POST", Access::Token, releaseNote);
    registerSalesEndpoints(table);
    registerMemberEndpoints(table);
    registerHoldPaymentEndpoints(table);
    registerPurchaseEndpoints(table);
    registerReportEndpoints(table);
    registerStockEndpoints(table);
    registerOtherSaleEndpoints(table);
    registerPreOwnedEndpoints(table);
    registerSecondSaleEndpoints(table);
}

} // namespace localserver
