#include "lockedFiles/requests/sku_lookup.h"

#include "lockedFiles/api_service.h"
#include "toolkit/debouncer.h"

SkuLookupBase::SkuLookupBase(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
{}

SkuLookupBase::~SkuLookupBase() = default;

bool SkuLookupBase::isTyped(const QString &unitSku, const QString &sku)
{
    return !unitSku.isEmpty() && unitSku.compare(sku.trimmed(), Qt::CaseInsensitive) == 0;
}

void SkuLookupBase::skuEdited(const QString &sku)
{
    m_sku = sku;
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
        m_gate.dropAll();
        emit unitEntered();
        return;
    }
    lookUp(sku, Asked::Enter);
}

void SkuLookupBase::lookUp(const QString &sku, Asked asked)
{
    const QString typed = sku.trimmed();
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
                     if (take(reply, typed)) {
                         emit unitFound();
                         if (asked == Asked::Enter)
                             emit unitEntered();
                         return;
                     }
                     const bool mayGrow = asked == Asked::Pause && m_stillTyping && m_stillTyping(typed);
                     if (m_setup.notFound && !mayGrow)
                         m_setup.notFound(typed);
                 });
}
