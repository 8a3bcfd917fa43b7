#pragma once

#include "lockedFiles/cards/report_card.h"
#include "lockedFiles/forms/record_form.h"
#include "lockedFiles/kit/module_screen.h"
#include "modules/saleSecond/controllers/sale_second_controller.h"

#include <QPointer>

class DatePickField;
class DateRangeField;
class MemberLookup;
class MemberPanel;
class QLabel;
class QProgressBar;
class QPushButton;
class TapLabel;

namespace toolkit {
class FormField;
class SearchableDropDownField;
class TypeAheadField;
} // namespace toolkit

// A sold or held pre-owned unit: date, customer, contact (a tap calls it), sticker number, the SKU (a tap copies
// it) with brand and model, and the price (under the title on narrow windows, on the right on wide ones).
class SaleSecondCard : public ReportCard {
    Q_OBJECT
public:
    explicit SaleSecondCard(QWidget *parent = nullptr);
    void setValues(const SaleCardValues &values);
    const SaleCardValues &values() const { return m_values; }

signals:
    void tapped(const QString &unitId);
    void contactTapped(const QString &contact);
    void skuTapped(const QString &sku);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePrice();

    SaleCardValues m_values;
    QLabel *m_name;
    TapLabel *m_contact;
    QLabel *m_narrowPrice;
    QLabel *m_sticker;
    TapLabel *m_sku;
    QLabel *m_details;
    QPushButton *m_price;
};

// The form that sells or holds a pre-owned unit, or edits a sale: "Search SKU" (new only), the unit's read-only
// fields, "Sale Price", "Remarks", "Sale Date" and the "Customer Info" card. The controller finds the unit; the form
// shows it and forgets it as the SKU changes.
class SaleSecondForm : public RecordForm {
    Q_OBJECT
public:
    SaleSecondForm(SaleSecondController *controller, FormMode mode, QWidget *parent = nullptr);
    SaleFormValues values() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showUnit(const sale_second_controller::UnitValues &unit);

    bool m_focused = false;
    QPointer<SaleSecondController> m_controller;
    MemberLookup *m_lookup = nullptr;
    MemberPanel *m_member = nullptr;
};

// "Sale/Hold": "Used Sale" with its search and filter drawer (date range, product type, brand, "Download Excel")
// and "On-Hold" with its search; "Add New" sells from the first tab and holds from the second.
class SaleSecondView : public ModuleScreen {
    Q_OBJECT
public:
    explicit SaleSecondView(SaleSecondController *controller, QWidget *parent = nullptr);

    DateRangeField *rangeField() const { return m_range; }
    toolkit::SearchableDropDownField *typeField() const { return m_type; }
    toolkit::SearchableDropDownField *brandField() const { return m_brand; }
    QPushButton *exportButton() const { return m_export; }
    QProgressBar *exportProgress() const { return m_exportProgress; }
    // Asks "Are you sure?" and returns the held unit to stock on "Return Hold".
    void askReturnHold(const QString &unitId);

private:
    QWidget *buildDrawer();
    void showFilters();

    QPointer<SaleSecondController> m_controller;
    DateRangeField *m_range = nullptr;
    toolkit::SearchableDropDownField *m_type = nullptr;
    toolkit::SearchableDropDownField *m_brand = nullptr;
    QPushButton *m_export = nullptr;
    QProgressBar *m_exportProgress = nullptr;
};
