#pragma once

#include <QFrame>
#include <QString>

#include "lockedFiles/cards/invoice_cards.h"

class QToolButton;
class QVBoxLayout;

// An invoice card that folds: the kit's InvoiceHead with an expand arrow, and while unfolded the InvoiceBody under
// it. Whether a card is unfolded belongs to the record, not to the widget (a list recycles cards for other
// records), so the card only asks for the change (toggleRequested) and shows what it is given.
//
// A folded card measures as its head alone: the body is dropped, not hidden, and a question still open on one of
// its lines goes with it. Every signal carries the ids the card was showing when the user acted.
class InvoiceFoldCard : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceFoldCard(QWidget *parent = nullptr);
    using QFrame::show;
    void show(const InvoiceFoldValues &values);
    const InvoiceFoldValues &values() const { return m_values; }

    InvoiceHead *head() const { return m_head; }
    QToolButton *expandButton() const { return m_expand; }
    // Null while folded.
    InvoiceBody *body() const { return m_body; }

signals:
    // The arrow, or a click on the head outside its buttons.
    void toggleRequested(const QString &id);
    void callRequested(const QString &contact);
    void numberActivated(const QString &id);
    void actionTriggered(int action, const QString &id);
    void skuCopyRequested(const QString &sku);
    void lineDeleteConfirmed(const QString &id, const QString &lineId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dropBody();

    InvoiceFoldValues m_values;
    QVBoxLayout *m_column;
    InvoiceHead *m_head;
    QToolButton *m_expand;
    InvoiceBody *m_body = nullptr;
};
