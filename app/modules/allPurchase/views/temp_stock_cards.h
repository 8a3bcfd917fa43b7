#pragma once

#include <QFrame>

#include "lockedFiles/cards/invoice_cards.h"
#include "lockedFiles/common_tabs_display.h"
#include "lockedFiles/common_tabs_handler.h"
#include "modules/allPurchase/controllers/temp_stock_edit.h"

class AllPurchaseController;
class QLabel;
class StockCurrentStatus;

namespace toolkit {
class AutoFitLabel;
}

// The card of a temporary unit on "Temp Purchase": the date badge of its purchase date, the model name, "brand |
// colour | " with the status badge, and the SKU with the landed cost. A tap on the SKU asks for a copy of it; a tap
// anywhere else asks for the unit's edit form. Recycled for other units: show() redraws it whole.
class TempUnitCard : public QFrame {
    Q_OBJECT
public:
    explicit TempUnitCard(QWidget *parent = nullptr);
    using QFrame::show;
    void show(const temp_stock::CardValues &values);
    const temp_stock::CardValues &values() const { return m_values; }

    InvoiceDateBlock *dateBlock() const { return m_date; }
    toolkit::AutoFitLabel *title() const { return m_title; }
    QLabel *details() const { return m_details; }
    StockCurrentStatus *status() const { return m_status; }
    UnitInfoBar *unit() const { return m_unit; }

signals:
    void editRequested(const QString &unitId);
    void skuCopyRequested(const QString &sku);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    temp_stock::CardValues m_values;
    InvoiceDateBlock *m_date;
    toolkit::AutoFitLabel *m_title;
    QLabel *m_details;
    StockCurrentStatus *m_status;
    UnitInfoBar *m_unit;
};

namespace temp_stock_cards {

// The row builder of "Temp Purchase": a TempUnitCard per unit of tab2Data. A SKU tap copies it ("SKU Copied"); any
// other tap opens the unit's edit form through the shared form opening (common_utils::prepareInputForm, "EDIT").
ListArea::RowBuilder rowBuilder(AllPurchaseController *controller);

} // namespace temp_stock_cards
