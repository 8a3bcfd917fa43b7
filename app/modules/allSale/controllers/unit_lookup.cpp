#include "modules/allSale/controllers/unit_lookup.h"

#include "lockedFiles/api_service.h"
#include "lockedFiles/reply_record.h"
#include "modules/allSale/controllers/all_sale_controller.h"
#include "modules/allSale/controllers/sale_forms.h"
#include "toolkit/debouncer.h"

UnitLookup::UnitLookup(AllSaleController *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{}

UnitLookup::~UnitLookup() = default;

void UnitLookup::skuEdited(const QString &sku)
{
    m_sku = sku;
    forget();
    toolkit::Clock *clock = m_list ? m_list->clock() : nullptr;
    if (!clock)
        return;
    // One look-up once the typing pauses, of the text the field holds then.
    if (!m_typing)
        m_typing = std::make_unique<toolkit::Debouncer>(clock, lookupDelayMs, this, [this] { searchStockData(m_sku); });
    m_typing->poke();
}

void UnitLookup::forget()
{
    selectedUnit.reset();
    m_gate.dropAll();
    emit unitForgotten();
}

void UnitLookup::searchStockData(const QString &sku)
{
    const QString typed = sku.trimmed();
    forget();
    if (typed.isEmpty())
        return;
    const LatestReplyGate::Ticket ticket = m_gate.next();
    BasicApiProvider(m_list ? m_list->apiEnvironment() : nullptr)
        .jsonApi(QStringLiteral("common/getOne"), HttpMethod::Post, sale_forms::unitLookupBody(typed), true, this,
                 [this, ticket, typed](const ApiReply &reply) {
                     // Only the reply to the latest look-up, while its form is still open.
                     if (!m_gate.isCurrent(ticket))
                         return;
                     std::optional<StockProduct> unit = reply_record::recordInData<StockProduct>(reply);
                     if (!unit || !sale_forms::isTypedUnit(*unit, typed)) {
                         if (m_list)
                             m_list->showToast(typed + QStringLiteral(" SKU Not Found"), toolkit::MessageKind::Warning);
                         return;
                     }
                     selectedUnit = std::move(unit);
                     emit unitFound(*selectedUnit);
                 });
}
