/*
 * Base of the other-sale list: it holds the global controller, one tab of OtherSale records and a
 * set of expanded card ids, and it carries the card actions of printing, calling, copying a SKU
 * and deleting. The toast and the delete do nothing once the global controller is gone.
 */
#include "modules/otherAllSale/controllers/other_sale_list.h"

#include "dynamicFiles/global_controller.h"
#include "lockedFiles/actions/clipboard_notice.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/common_utils_forms.h"
#include "lockedFiles/kit/app_context.h"
#include "lockedFiles/requests/today_range.h"
#include "modules/otherAllSale/controllers/other_sale_calculation.h"
#include "toolkit/clock.h"

OtherSaleList::OtherSaleList(const AppDeps &deps, QObject *parent)
    : TabbedModuleController<OtherSale>(deps, parent)
    , m_global(deps.global)
{
    totalTabs = 1;
}

toolkit::Clock *OtherSaleList::clock() const
{
    // The clock comes from the global controller or from the app context.
    return today_range::clockOf(m_global.data(), appContext());
}

void OtherSaleList::showToast(const QString &message, toolkit::MessageKind kind) const
{
    if (m_global)
        m_global->showToast(message, kind);
}

const OtherSale *OtherSaleList::cardInvoice(int index) const
{
    // Gives null for an index outside the loaded rows.
    return index >= 0 && index < tab1Data.size() ? &tab1Data.at(index) : nullptr;
}

void OtherSaleList::toggleExpanded(int index)
{
    if (index < 0 || index >= tab1Data.size())
        return;
    const QString id = tab1Data.at(index).id;
    // remove() returns false when the id was absent, so one call adds the id and the next removes
    // it.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    // Unchanged record: the list draws and measures the card again.
    tab1Data.update(index, [](OtherSale &) {});
}

void OtherSaleList::openPrintPage(const OtherSale &invoice)
{
    invoice_links::openPrintPage(appContext(),
                                 other_sale_calculation::printArguments(invoice.id, invoice.memberId.memberEmail));
}

void OtherSaleList::callContact(const QString &contact)
{
    callOrCopy(m_global, contact);
}

void OtherSaleList::copySku(const QString &sku)
{
    invoice_links::copySku(m_global, this, sku);
}

void OtherSaleList::deleteAsked(const QString &invoiceId)
{
    // Only records the id as the edit reference and deletes nothing; an empty id leaves the
    // reference as it was.
    if (!invoiceId.isEmpty())
        formEditReference.set(invoiceId);
}

void OtherSaleList::deleteInvoice(const QString &invoiceId)
{
    // An empty id or a missing global controller returns before the reference changes.
    if (!m_global || invoiceId.isEmpty())
        return;
    formEditReference.set(invoiceId);
    api_utils::commonDeleteListedRecord(m_global, this, 0);
}
