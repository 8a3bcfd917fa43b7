#pragma once

#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/secondProfitLoss/controllers/second_profit_loss_controller.h"

class DateRangeField;

// A sold pre-owned unit: date, model, the SKU (a tap copies it), sticker number and brand, what it cost and what it
// sold for, and the difference on the right, green for a gain and red for a loss.
class SecondProfitLossRow : public ProfitLossCard {
    Q_OBJECT
public:
    explicit SecondProfitLossRow(QWidget *parent = nullptr);
    void setValues(const second_profit_loss_controller::RowValues &values);
    const second_profit_loss_controller::RowValues &values() const { return m_values; }

private:
    second_profit_loss_controller::RowValues m_values;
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
