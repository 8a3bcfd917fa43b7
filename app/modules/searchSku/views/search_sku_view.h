#pragma once

#include "lockedFiles/kit/module_screen.h"
#include "modules/searchSku/controllers/search_sku_controller.h"

#include <QFrame>

class QLabel;
class QToolButton;
class QDialog;
class StockCurrentStatus;

// The card of one unit: date box, model, brand and colour, source and value, SKU with its status, the sale line
// of a sold unit, and "More Info" with the invoices that hold it. Recycled: show() redraws it whole.
class SkuRow : public QFrame {
    Q_OBJECT
public:
    explicit SkuRow(QWidget *parent = nullptr);
    void show(const search_sku_controller::SkuCard &card);
    const search_sku_controller::SkuCard &card() const { return m_card; }
    QToolButton *moreInfo() const { return m_more; }
    QLabel *title() const { return m_title; }
    QLabel *saleLine() const { return m_sale; }
    QLabel *uploadMark() const { return m_upload; }
    QWidget *dateBox() const { return m_box; }
    StockCurrentStatus *status() const { return m_status; }

signals:
    void infoRequested(search_sku_controller::InvoiceKind kind);
    void skuTapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    search_sku_controller::SkuCard m_card;
    QWidget *m_box;
    QLabel *m_day;
    QLabel *m_monthYear;
    QLabel *m_title;
    QLabel *m_line1;
    QLabel *m_line2;
    QLabel *m_sku;
    StockCurrentStatus *m_status;
    QLabel *m_sale;
    QLabel *m_upload;
    QToolButton *m_more;
};

// "Search SKU": the search box over the cards; a found invoice opens in a small dialog.
class SearchSkuView : public ModuleScreen {
    Q_OBJECT
public:
    explicit SearchSkuView(SearchSkuController *controller, QWidget *parent = nullptr);
    // The dialog of the last found invoice, while it is open.
    QDialog *invoiceDialog() const { return m_dialog; }

private:
    void showInvoice(const search_sku_controller::InvoiceInfo &info);
    QPointer<SearchSkuController> m_controller;
    QPointer<QDialog> m_dialog;
};
