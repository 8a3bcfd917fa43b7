#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "dataModels/purchase_invoice.h"
#include "dataModels/stock_product.h"
#include "dynamicFiles/global_controller.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/today_range.h"
#include "modules/allPurchase/controllers/purchase_entry.h"
#include "modules/allPurchase/controllers/purchase_invoice_changes.h"
#include "modules/allPurchase/controllers/temp_stock_edit.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

namespace toolkit {
class Clock;
}

namespace all_purchase_controller {

inline constexpr int vendorTab = 0;
inline constexpr int tempTab = 1;

// One page of "Vendor Purchase": invoices dated from `from` to `to` (both set, two bounds of their own), matching the
// search on the invoice number or the GST type, live; model, sort and message carried from the tab's last request.
nlohmann::ordered_json vendorPageBody(const nlohmann::ordered_json &previous, const QString &from, const QString &to,
                                      const QString &search, int page);
// One page of "Temp Purchase": units of source "Temp" matching the search on the SKU, live.
nlohmann::ordered_json tempPageBody(const nlohmann::ordered_json &previous, const QString &search, int page);

// "Temp Purchase [n PC]" once the tab has been loaded.
QString tempTitle(qsizetype loaded);

} // namespace all_purchase_controller

// The Purchase screen: the vendor purchase invoices of a date range ("Vendor Purchase", with their later changes in
// PurchaseInvoiceChanges) and the units bought as temporary stock ("Temp Purchase"), the purchase entry through the
// cart page (PurchaseEntry) and the export of either list.
//
// Lives on the UI thread from its first use until the dashboard's route is removed; the cart lives with it, so a
// cart left unsaved is there again at the next opening of the entry.
class AllPurchaseController : public TabbedModuleController<PurchaseInvoice, StockProduct> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;

    explicit AllPurchaseController(const AppDeps &deps, QObject *parent = nullptr);
    ~AllPurchaseController() override;

    GlobalController *global() const { return m_global; }
    toolkit::Clock *clock() const { return m_today.clock(); }
    PurchaseEntry &entry() { return *m_entry; }
    TempStockEdit &tempEdit() { return *m_tempEdit; }
    // The cards of "Vendor Purchase" and the later changes of their invoices.
    PurchaseInvoiceChanges &invoiceChanges() { return *m_changes; }

    // The invoice date range, "y-MM-dd", inclusive; today at creation and again on the first load of a new day.
    toolkit::Rx<QString> filterFromDate;
    toolkit::Rx<QString> filterToDate;
    toolkit::Rx<QString> filterDay;

    // Reloads "Vendor Purchase" from page 1, whichever tab is in front (a range chosen in the drawer).
    void filterHelper();
    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    // "Purchase Stock": the purchase entry, from either tab.
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;
    void saveFormData1() override { m_entry->saveFormData1(); }
    using ModuleController::saveFormData2;
    void saveFormData2(const temp_stock::FormValues &values) { m_tempEdit->saveFormData2(values); }

    // The rows of the export of `tab`, built from what that tab holds now.
    QList<toolkit::XlsxRow> exportRows(int tab) const;
    // "Download Excel": the export of the tab in front at the moment of the press, as "purchaseBills" or
    // "temporaryStock".
    void downloadExcel();

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    // The invoice date range and its day, as above.
    TodayRange m_today;
    PurchaseEntry *m_entry;
    TempStockEdit *m_tempEdit;
    PurchaseInvoiceChanges *m_changes;
};
