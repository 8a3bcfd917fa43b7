#pragma once

#include <QPointer>

#include "lockedFiles/module_screen.h"

class OtherAllSaleController;
class DateRangeField;
class QProgressBar;
class QPushButton;

// The filter drawer of "All Other Sale": the date range and "Download Excel" (a progress bar while an export runs).
class OtherSaleFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit OtherSaleFilterPanel(OtherAllSaleController *controller, QWidget *parent = nullptr);
    DateRangeField *range() const { return m_range; }

private:
    void rangePicked(const QString &from, const QString &to);
    void showRange();
    void showProcessing();

    QPointer<OtherAllSaleController> m_controller;
    DateRangeField *m_range;
    QPushButton *m_download;
    QProgressBar *m_progress;
};

// The "All Other Sale" screen: the invoice list with its search and filter drawer, and "Add New".
class OtherAllSaleView : public ModuleScreen {
    Q_OBJECT
public:
    explicit OtherAllSaleView(OtherAllSaleController *controller, QWidget *parent = nullptr);
};
