#pragma once

#include "lockedFiles/cards/invoice_fold_card.h"
#include "modules/holdPurchase/controllers/hold_purchase_controller.h"

#include <QFrame>
#include <QMessageBox>
#include <QPointer>

// The cards of the "Hold & Pending" lists, drawn with the kit's invoice cards. A list recycles a card for other
// records: show() redraws it whole (and closes a question still open for the record shown before). The cards know
// nothing of the controller: they report what the user asked for through signals carrying the ids they showed.

// A held unit: date block, customer, contact, the unit's price, and the unit's SKU and description. A tap on the
// card asks "Are you sure?" with what the return does to which unit, and "Return"; returnConfirmed follows a
// "Return" only.
class HoldCard : public QFrame {
    Q_OBJECT
public:
    explicit HoldCard(QWidget *parent = nullptr);
    using QFrame::show;
    void show(const HoldCardValues &values);
    const HoldCardValues &values() const { return m_values; }

    InvoiceHead *head() const { return m_head; }
    UnitInfoBar *unit() const { return m_unit; }
    QMessageBox *confirmation() const { return m_confirmation; }

signals:
    void returnConfirmed(const QString &holdId, const QString &unitId);
    void callRequested(const QString &contact);
    void skuCopyRequested(const QString &sku);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void askReturn();

    HoldCardValues m_values;
    InvoiceHead *m_head;
    UnitInfoBar *m_unit;
    QPointer<QMessageBox> m_confirmation;
};

// A pending invoice: the kit's folding card, whose head shows the invoice number and quantity and whose body shows
// the totals, its units and "Payment Info". Whether it is expanded is kept by the controller (toggleRequested asks).
class PendingCard : public InvoiceFoldCard {
    Q_OBJECT
public:
    explicit PendingCard(QWidget *parent = nullptr);

signals:
    void paymentInfoRequested(const QString &invoiceId);
    void printRequested(const QString &invoiceId);
};
