#pragma once

#include "lockedFiles/module_screen.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"

#include <QFrame>

class DateRangeField;
class InvoiceDateBlock;
class QLabel;
class TapLabel;

// A sold pre-owned unit: date, model, the SKU (a tap copies it), sticker number and brand, what it cost and what it
// sold for, and the difference on the right, green for a gain and red for a loss.
class SecondProfitLossRow : public QFrame {
    Q_OBJECT
public:
    explicit SecondProfitLossRow(QWidget *parent = nullptr);
    void setValues(const second_profit_loss_controller::RowValues &values);
    const second_profit_loss_controller::RowValues &values() const { return m_values; }
    QLabel *differenceLabel() const { return m_difference; }

signals:
    void skuTapped(const QString &sku);

private:
    second_profit_loss_controller::RowValues m_values;
    InvoiceDateBlock *m_date;
    QLabel *m_title;
    TapLabel *m_sku;
    QLabel *m_sticker;
    QLabel *m_prices;
    QLabel *m_difference;
};

// "Profit/Loss" of the pre-owned units: one list with its search and the date-range drawer; no add button.
class SecondProfitLossView : public ModuleScreen {
    Q_OBJECT
public:
    explicit SecondProfitLossView(SecondProfitLossController *controller, QWidget *parent = nullptr);
    DateRangeField *rangeField() const { return m_range; }

private:
    QPointer<SecondProfitLossController> m_controller;
    DateRangeField *m_range = nullptr;
};
