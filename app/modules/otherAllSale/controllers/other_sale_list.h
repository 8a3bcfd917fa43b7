#pragma once

#include <QPointer>
#include <QSet>
#include <QString>

#include "dataModels/other_sale.h"
#include "lockedFiles/actions/invoice_links.h"
#include "lockedFiles/common_tabs_handler.h"
#include "toolkit/message_kind.h"

class GlobalController;

namespace toolkit {
class Clock;
}

// What an other-sale card reads and asks of the list it is on; the cards know nothing else of their controller.
class OtherSaleCardActions {
public:
    virtual ~OtherSaleCardActions() = default;
    // The cards call nothing once this object has gone.
    virtual QObject *cardContext() = 0;
    // The invoice now at `index`; null past the end. Valid until the list changes.
    virtual const OtherSale *cardInvoice(int index) const = 0;
    virtual bool isExpanded(const QString &invoiceId) const = 0;
    virtual void toggleExpanded(int index) = 0;
    // The invoice number: the invoice's PDF on the print page.
    virtual void openPrintPage(const OtherSale &invoice) = 0;
    virtual void callContact(const QString &contact) = 0;
    virtual void copySku(const QString &sku) = 0;
    // "Delete" pressed, before its confirmation: the invoice becomes the list's edit reference, whatever the answer.
    virtual void deleteAsked(const QString &invoiceId) = 0;
    // "Delete", after its confirmation: the soft delete of the invoice.
    virtual void deleteInvoice(const QString &invoiceId) = 0;
};

// The one-tab list of other-sale invoices that the "All Other Sale" and "Other Search" screens share: the cards'
// actions (print page, call, SKU copy, delete) and which cards are expanded. Lives on the UI thread.
class OtherSaleList : public TabbedModuleController<OtherSale>, public OtherSaleCardActions {
    Q_OBJECT
public:
    static constexpr int skuCopiedDelayMs = invoice_links::skuCopiedDelayMs;

    explicit OtherSaleList(const AppDeps &deps, QObject *parent = nullptr);

    GlobalController *global() const { return m_global; }
    toolkit::Clock *clock() const;
    void showToast(const QString &message, toolkit::MessageKind kind) const;

    // OtherSaleCardActions
    QObject *cardContext() override { return this; }
    const OtherSale *cardInvoice(int index) const override;
    bool isExpanded(const QString &invoiceId) const override { return m_expanded.contains(invoiceId); }
    void toggleExpanded(int index) override;
    void openPrintPage(const OtherSale &invoice) override;
    void callContact(const QString &contact) override;
    void copySku(const QString &sku) override;
    // Needs the delete right (refused: "Limited Access!", nothing sent). Closes no page: the card asked, not a form.
    void deleteAsked(const QString &invoiceId) override;
    void deleteInvoice(const QString &invoiceId) override;

protected:
    QPointer<GlobalController> m_global;

private:
    QSet<QString> m_expanded;
};
