#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "lockedFiles/module_screen.h"

class AllSaleController;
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
class AllSaleFilterPanel : public QWidget {
    Q_OBJECT
public:
    // What the panel's choices run; each one left empty runs the controller's own (filterHelper, downloadExcel).
    struct Actions {
        std::function<void(const QString &brandId)> filterHelper;
        std::function<void()> downloadExcel;
    };

    AllSaleFilterPanel(AllSaleController *controller, Actions actions = {}, QWidget *parent = nullptr);

    DateRangeField *range() const { return m_range; }
    QDateEdit *fromDate() const;
    QDateEdit *toDate() const;
    toolkit::SearchableDropDownField *brand() const { return m_brand; }
    toolkit::SearchableDropDownField *type() const { return m_type; }
    QPushButton *downloadButton() const { return m_download; }
    QProgressBar *progress() const { return m_progress; }

private:
    void rangePicked(const QString &from, const QString &to);
    void showRange();
    void showFilters();
    void showProcessing();

    QPointer<AllSaleController> m_controller;
    Actions m_actions;
    DateRangeField *m_range;
    toolkit::SearchableDropDownField *m_brand;
    toolkit::SearchableDropDownField *m_type;
    QPushButton *m_download;
    QProgressBar *m_progress;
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
    void openEndDrawer() { openDrawer(); }
    void closeEndDrawer() { closeDrawer(); }

private:
    QPointer<AllSaleController> m_controller;
    AllSaleFilterPanel *m_panel = nullptr;
};
