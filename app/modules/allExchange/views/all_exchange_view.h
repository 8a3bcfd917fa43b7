#pragma once

#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/allExchange/controllers/all_exchange_controller.h"

class DateRangeField;
class QLabel;
class StockCurrentStatus;
class TapLabel;

namespace toolkit {
class SearchableDropDownField;
}

// An exchange entry: date, barter party, the contact (a tap calls it), the amount with the unit's status on
// "Exchange In", and the unit (a tap on its SKU copies it). A tap elsewhere on a row that can be cancelled asks for
// the cancel; other rows do not react.
class ExchangeRow : public ReportCard {
    Q_OBJECT
public:
    explicit ExchangeRow(QWidget *parent = nullptr);
    void setValues(const ExchangeRowValues &values);
    const ExchangeRowValues &values() const { return m_values; }
    StockCurrentStatus *statusLabel() const { return m_status; }

signals:
    void cancelRequested(const QString &entryId);
    void contactTapped(const QString &contact);
    void skuTapped(const QString &sku);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ExchangeRowValues m_values;
    QLabel *m_name;
    TapLabel *m_contact;
    QLabel *m_amount;
    StockCurrentStatus *m_status;
    TapLabel *m_sku;
    QLabel *m_details;
};

// The "All Exchange" screen: the two tabs without a search row, the floating "Filter" button and the drawer with
// the date range and the barter firm.
class AllExchangeView : public ModuleScreen {
    Q_OBJECT
public:
    explicit AllExchangeView(AllExchangeController *controller, QWidget *parent = nullptr);

    DateRangeField *rangeField() const { return m_range; }
    toolkit::SearchableDropDownField *firmField() const { return m_firm; }

private:
    void useRows(int tab);
    void askCancel(int tab, const QString &entryId);
    void showFilters();

    QPointer<AllExchangeController> m_controller;
    DateRangeField *m_range = nullptr;
    toolkit::SearchableDropDownField *m_firm = nullptr;
};
