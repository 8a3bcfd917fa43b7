/*
 * Looks up the unit a SKU field names and keeps only the answer to the newest request. Every edit,
 * search or forget() drops the held unit and calls dropAll on the gate, so a reply still in flight
 * sees a stale ticket and does nothing. lookUp then takes a fresh ticket for its own request. A
 * reply that yields no unit may start a second look-up under the same ticket (sayWhy) to explain
 * why. The sku_lookup functions build the request bodies and read a unit's state loosely from a
 * reply.
 */
#include "lockedFiles/requests/sku_lookup.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/requests/member_lookup.h"
#include "toolkit/debouncer.h"

SkuLookupBase::SkuLookupBase(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{}

SkuLookupBase::~SkuLookupBase() = default;

bool SkuLookupBase::isTyped(const QString &unitSku, const QString &sku)
{
    // Only the typed side is trimmed, and case is ignored: unit "AB12" matches typed " ab12 ". An
    // empty unit SKU never matches, not even an empty typed text.
    return !unitSku.isEmpty() && unitSku.compare(sku.trimmed(), Qt::CaseInsensitive) == 0;
}

void SkuLookupBase::skuEdited(const QString &sku)
{
    m_sku = sku;
    // Dropped before the clock is checked, so without a clock an edit still forgets the unit; only
    // the delayed look-up is skipped.
    dropUnit();
    toolkit::Clock *clock = m_setup.clock ? m_setup.clock() : nullptr;
    if (!clock)
        return;
    // One look-up once the typing pauses, of the text the field holds then.
    if (!m_typing)
        m_typing =
            std::make_unique<toolkit::Debouncer>(clock, lookupDelayMs, this, [this] { lookUp(m_sku, Asked::Pause); });
    m_typing->poke();
}

void SkuLookupBase::forget()
{
    if (m_typing)
        m_typing->cancel();
    dropUnit();
}

void SkuLookupBase::dropUnit()
{
    m_gate.dropAll();
    // unitForgotten is sent only when a unit was held, but the gate advances either way, silencing
    // every look-up in flight.
    if (drop())
        emit unitForgotten();
}

void SkuLookupBase::searchStockData(const QString &sku)
{
    lookUp(sku, Asked::Now);
}

void SkuLookupBase::skuEntered(const QString &sku)
{
    m_sku = sku;
    if (m_typing)
        m_typing->cancel();
    // Found after the pause already: no second look-up.
    if (isTyped(heldSku(), sku)) {
        // The held unit stays. A look-up still in flight is made stale, so its reply can neither
        // replace the unit nor send a second signal.
        m_gate.dropAll();
        emit unitEntered();
        return;
    }
    lookUp(sku, Asked::Enter);
}

void SkuLookupBase::lookUp(const QString &sku, Asked asked)
{
    const QString typed = sku.trimmed();
    // This runs even for empty text, so clearing the field forgets the unit and silences earlier
    // replies without sending anything.
    dropUnit();
    if (typed.isEmpty() || !m_setup.body)
        return;
    const LatestReplyGate::Ticket ticket = m_gate.next();
    BasicApiProvider(m_setup.environment ? m_setup.environment() : nullptr)
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post, m_setup.body(typed), true, this,
                 [this, ticket, typed, asked](const ApiReply &reply) {
                     // The receiver is this look-up: gone, no reply reaches it.
                     if (!m_gate.isCurrent(ticket))
                         return;
                     // take() keeps the unit only when its SKU matches the trimmed text sent; a
                     // reply naming another SKU counts as not found.
                     if (take(reply, typed)) {
                         emit unitFound();
                         if (asked == Asked::Enter)
                             emit unitEntered();
                         return;
                     }
                     // A Pause look-up whose text the suggestions still extend stays silent, while
                     // Now and Enter look-ups always report. Enter also sends entryRefused when
                     // notFound is empty.
                     const bool mayGrow = asked == Asked::Pause && m_stillTyping && m_stillTyping(typed);
                     if (m_setup.notFound && !mayGrow)
                         sayWhy(typed, ticket);
                     if (asked == Asked::Enter)
                         emit entryRefused();
                 });
}

void SkuLookupBase::sayWhy(const QString &sku, LatestReplyGate::Ticket ticket)
{
    const QString missing = sku + QStringLiteral(" SKU Not Found");
    if (!m_setup.whyBody) {
        m_setup.notFound(missing);
        return;
    }
    // The same ticket: a later edit of the SKU (or forget()) silences this answer too. A failed look-up has been
    // reported by the REST client; nothing more is said.
    BasicApiProvider(m_setup.environment ? m_setup.environment() : nullptr)
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post, m_setup.whyBody(sku), true, this,
                 [this, ticket, sku, missing](const ApiReply &reply) {
                     if (!m_gate.isCurrent(ticket) || !m_setup.notFound)
                         return;
                     const std::optional<stock_status::UnitState> unit = sku_lookup::unitStateInData(reply);
                     // The second answer explains only when it names the same SKU, such as typed
                     // "ab12" and a sold unit "AB12". Otherwise, or when no unit can be read, the
                     // plain "<SKU> SKU Not Found" is shown.
                     m_setup.notFound(unit && isTyped(unit->sku, sku) ? stock_status::notForSale(*unit) : missing);
                 });
}

namespace sku_lookup {

namespace {

nlohmann::ordered_json skuBody(const char *model, nlohmann::ordered_json conditions)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["useModel"] = model;
    body["useMessage"] = "Stock Data";
    // Conditions go under "$and" in useWhere, so each one must hold.
    body["useWhere"]["$and"] = std::move(conditions);
    return body;
}

QString textAt(const nlohmann::ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    // A missing key or a non-string value reads as empty text.
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

} // namespace

nlohmann::ordered_json anyStateBody(const char *model, const QString &sku)
{
    nlohmann::ordered_json body =
        skuBody(model, nlohmann::ordered_json::array({member_lookup::exactMatch("sku", sku), {{"status", 1}}}));
    body["useSort"] = {{"updatedAt", -1}};
    return body;
}

nlohmann::ordered_json holderBody(const char *model, const QString &sku)
{
    // Compared as the server compares a new unit's SKU with those held: the same text, letter case included.
    return skuBody(model, nlohmann::ordered_json::array({{{"sku", sku.toStdString()}},
                                                         {{"currentStatus", {{"$ne", "soldOut"}}}},
                                                         {{"currentStatus", {{"$ne", "exchangedOut"}}}},
                                                         {{"status", 1}}}));
}

std::optional<stock_status::UnitState> unitStateInData(const ApiReply &reply)
{
    const nlohmann::ordered_json &envelope = reply.envelope();
    if (!envelope.is_object() || !envelope.contains("data") || !envelope["data"].is_object())
        return std::nullopt;
    const nlohmann::ordered_json &data = envelope["data"];
    stock_status::UnitState unit{textAt(data, "sku"), textAt(data, "currentStatus"), textAt(data, "saleName"),
                                 textAt(data, "saleContact")};
    // A unit without SKU text counts as none, so sayWhy falls back to the plain not-found warning.
    if (unit.sku.isEmpty())
        return std::nullopt;
    return unit;
}

} // namespace sku_lookup
