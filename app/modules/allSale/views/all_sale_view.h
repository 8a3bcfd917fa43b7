#pragma once

#include <cstddef>
#include <functional>

#include <QPointer>
#include <QWidget>

#include "lockedFiles/kit/module_screen.h"
#include "lockedFiles/kit/range_drawer.h"
#include "modules/allSale/controllers/all_sale_controller.h"

class GlobalController;
class ListArea;
class MyTabBar;
class DateRangeField;
class QDateEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace toolkit {
class SearchableDropDownField;
}

// The filter panel of the Sale screen (its end drawer): "Filters", the date range, "Brand", "Type" and
// "Download Excel" (a progress bar instead while GlobalController::isProcessing is set). Every choice is handed to
// the controller at once; the panel shows the controller's values and keeps none of its own.
class AllSaleFilterPanel : public RangeDrawer {
    Q_OBJECT
public:
    // What the panel's choices run; each one left empty runs the controller's own (filterHelper, downloadExcel).
    struct Actions {
        std::function<void(const QString &brandId)> filterHelper;
        std::function<void()> downloadExcel;
    };

    AllSaleFilterPanel(AllSaleController *controller, Actions actions = {}, QWidget *parent = nullptr);

    QDateEdit *fromDate() const;
    QDateEdit *toDate() const;
    toolkit::SearchableDropDownField *brand() const { return m_brand; }
    toolkit::SearchableDropDownField *type() const { return m_type; }

private:
    AllSaleFilterPanel(AllSaleController *controller, Actions actions, QWidget *parent, std::nullptr_t);
    // The actions, each one left empty running the controller's own.
    static Actions withDefaults(AllSaleController *controller, Actions actions);
    static RangeDrawer::Binding binding(AllSaleController *controller, const Actions &actions);
    void showFilters();

    QPointer<AllSaleController> m_controller;
    Actions m_actions;
    toolkit::SearchableDropDownField *m_brand;
    toolkit::SearchableDropDownField *m_type;
};

// The Sale screen: the tab bar over "Sale Records" and "Sale Details", each list with its search row and a filter
// button that opens the filter panel in the end drawer, and the "Sale Stock" add button. Holds no state: it redraws
// from its controller.
class AllSaleView : public ModuleScreen {
    Q_OBJECT
public:
    explicit AllSaleView(AllSaleController *controller, QWidget *parent = nullptr);
    // `actions` reach the filter panel (see AllSaleFilterPanel::Actions).
    AllSaleView(AllSaleController *controller, AllSaleFilterPanel::Actions actions, QWidget *parent = nullptr);

    AllSaleController *controller() const { return m_controller; }
    ListArea *tab1Area() const { return area(0); }
    ListArea *tab2Area() const { return area(1); }
    AllSaleFilterPanel *filterPanel() const { return m_panel; }
    bool isEndDrawerOpen() const { return isDrawerOpen(); }
    void openEndDrawer() { openDrawer(DrawerSide::End); }
    void closeEndDrawer() { closeDrawer(); }

private:
    QPointer<AllSaleController> m_controller;
    AllSaleFilterPanel *m_panel = nullptr;
};
