#pragma once

#include <QPointer>
#include <QWidget>

class AllSaleController;

// The Sale screen: the tab bar over "Sale Records" and "Sale Details", the filter panel in the end drawer and the
// "Sale Stock" add button. Holds no state: it redraws from its controller.
class AllSaleView : public QWidget {
    Q_OBJECT
public:
    explicit AllSaleView(AllSaleController *controller, QWidget *parent = nullptr);

    AllSaleController *controller() const { return m_controller; }

private:
    QPointer<AllSaleController> m_controller;
};
