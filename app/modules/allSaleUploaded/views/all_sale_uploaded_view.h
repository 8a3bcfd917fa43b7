#pragma once

#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/allSaleUploaded/controllers/all_sale_uploaded_controller.h"

class DateRangeField;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TapLabel;

namespace toolkit {
class SearchableDropDownField;
}

// A unit sold, with what it cost and what it made: date, model, brand and colour, the SKU (a tap copies it), the
// two prices, and the difference on the right, green for a gain and red for a loss.
class ProfitLossRow : public ProfitLossCard {
    Q_OBJECT
public:
    explicit ProfitLossRow(QWidget *parent = nullptr);
    void setValues(const ProfitLossRowValues &values);
    const ProfitLossRowValues &values() const { return m_values; }

private:
    ProfitLossRowValues m_values;
};

// An invoice of the upload checklist: date, customer (a tap copies the name), contact (a tap copies it), the
// invoice number (a tap opens the print page), quantity, finance company, net amount (under the contact below the
// desktop width class, on the right-hand button from it), and one line per unit with its upload mark while it is not
// uploaded.
class UploadCard : public ReportCard {
    Q_OBJECT
public:
    explicit UploadCard(QWidget *parent = nullptr);
    void setValues(const UploadCardValues &values);
    const UploadCardValues &values() const { return m_values; }
    // The upload marks on show, in unit order (units already uploaded have none).
    QList<QToolButton *> uploadButtons() const;
    QLabel *netAmount() const { return m_net; }
    QPushButton *netAmountButton() const { return m_netButton; }
    QWidget *quantityIcon() const { return m_quantityIcon; }

signals:
    void nameTapped(const QString &name);
    void contactTapped(const QString &contact);
    void invoiceTapped(const QString &invoiceId);
    void skuTapped(const QString &sku);
    void uploadTapped(const QString &unitId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeNet();

    UploadCardValues m_values;
    TapLabel *m_name;
    TapLabel *m_contact;
    QLabel *m_net;
    TapLabel *m_invoice;
    QWidget *m_quantityIcon;
    QLabel *m_quantity;
    QWidget *m_units;
    QVBoxLayout *m_unitColumn;
    QPushButton *m_netButton;
};

// The "Sale Report" screen: "Profit/Loss" with its search, its filter drawer at the start side (date range, brand)
// and the export as floating button; "Sale Uploading" with the checklist's drawer at the end side (brand, month,
// status) behind the floating button.
class AllSaleUploadedView : public ModuleScreen {
    Q_OBJECT
public:
    explicit AllSaleUploadedView(AllSaleUploadedController *controller, QWidget *parent = nullptr);

    DateRangeField *rangeField() const { return m_range; }
    toolkit::SearchableDropDownField *brandField() const { return m_brand; }
    toolkit::SearchableDropDownField *uploadBrandField() const { return m_uploadBrand; }
    toolkit::SearchableDropDownField *monthField() const { return m_month; }
    toolkit::SearchableDropDownField *statusField() const { return m_status; }

private:
    QWidget *buildProfitDrawer();
    QWidget *buildUploadDrawer();
    void showTab();
    void showFilters();
    void askUpload(const QString &unitId);

    QPointer<AllSaleUploadedController> m_controller;
    DateRangeField *m_range = nullptr;
    toolkit::SearchableDropDownField *m_brand = nullptr;
    toolkit::SearchableDropDownField *m_uploadBrand = nullptr;
    toolkit::SearchableDropDownField *m_month = nullptr;
    toolkit::SearchableDropDownField *m_status = nullptr;
};
