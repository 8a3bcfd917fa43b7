#pragma once

#include <QPointer>

#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/kit/range_drawer.h"

class OtherAllSaleController;

// The filter drawer of "All Other Sale": the date range and "Download Excel" (a progress bar while an export runs).
class OtherSaleFilterPanel : public RangeDrawer {
    Q_OBJECT
public:
    explicit OtherSaleFilterPanel(OtherAllSaleController *controller, QWidget *parent = nullptr);
};

// The "All Other Sale" screen: the invoice list with its search and filter drawer, and "Add New".
class OtherAllSaleView : public ModuleScreen {
    Q_OBJECT
public:
    explicit OtherAllSaleView(OtherAllSaleController *controller, QWidget *parent = nullptr);
};
