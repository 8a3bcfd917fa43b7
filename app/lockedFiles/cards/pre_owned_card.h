#pragma once

#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/values/pre_owned_card_values.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;

// The card of a pre-owned unit on the kit's report card. A list recycles it for other units: show() redraws it whole.
// It knows nothing of the screen: taps come out as signals with what the card showed.
class PreOwnedCard : public ReportCard {
    Q_OBJECT
public:
    explicit PreOwnedCard(const QString &name, QWidget *parent = nullptr);
    using ReportCard::show;
    void show(const PreOwnedCardValues &values);
    const PreOwnedCardValues &values() const { return m_values; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *narrowPrice() const { return m_narrowPrice; }
    QPushButton *priceButton() const { return m_priceButton; }
    // The line widgets shown, in order (the narrow price not counted).
    QList<QWidget *> lineWidgets() const { return m_lines; }
    // Places the price for the window's width class.
    void applyWidth();

signals:
    void tapped(const QString &unitId);
    void skuCopyRequested(const QString &sku);
    void callRequested(const QString &contact);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *lineWidget(const PreOwnedLine &line);

    PreOwnedCardValues m_values;
    QLabel *m_title;
    QLabel *m_narrowPrice;
    QPushButton *m_priceButton;
    QList<QWidget *> m_lines;
};
