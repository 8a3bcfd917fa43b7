#pragma once

#include <QPointer>

#include "lockedFiles/kit/module_screen.h"
#include "modules/allPurchase/controllers/all_purchase_controller.h"

class DateRangeField;
class QMenu;

// The Purchase screen: the tab bar over "Vendor Purchase" (search and the date-range drawer) and "Temp Purchase"
// (search), and the "Options" speed dial offering "Purchase Stock" and "Download Excel". Holds no state: it
// redraws from its controller.
class AllPurchaseView : public ModuleScreen {
    Q_OBJECT
public:
    explicit AllPurchaseView(AllPurchaseController *controller, QWidget *parent = nullptr);

    AllPurchaseController *purchaseController() const { return m_controller; }
    DateRangeField *rangeField() const { return m_range; }
    // The "Options" menu (its actions are named "purchaseStock" and "downloadExcel").
    QMenu *optionsMenu() const { return m_options; }

private:
    QPointer<AllPurchaseController> m_controller;
    DateRangeField *m_range = nullptr;
    QMenu *m_options = nullptr;
};
