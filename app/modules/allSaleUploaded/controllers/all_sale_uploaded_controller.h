#pragma once

#include "dataModels/sale_invoice.h"
#include "dataModels/stock_product.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/reply_gate.h"
#include "lockedFiles/rules/money.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <nlohmann/json.hpp>

class GlobalController;

// Which invoices the upload checklist lists: those with a unit still to upload, or those whose units are all done.
enum class UploadStatus { Pending, Uploaded };

namespace all_sale_uploaded_controller {

// "Pending" / "Uploaded", as the drawer offers them.
QString uploadStatusText(UploadStatus status);
std::optional<UploadStatus> uploadStatusOf(const QString &text);

// The months the checklist offers, newest first: this year's from the current month back to January, then the
// twelve of the year before ("2025-03", "2025-02", "2025-01", "2024-12" … "2024-01").
QStringList monthList(const QDate &today);
// "yyyy-MM" of a day.
QString monthText(const QDate &day);

// The profit/loss request: "useModel", "useSort" and "useMessage" of `base`, "useWhere" (the sale dates when both
// are set, the SKU typed — matched literally — when there is one, sold, live), then "brandFilter" only when a brand
// is chosen. No "useLimit" or "usePage": the server answers the whole range at once.
nlohmann::ordered_json profitLossBody(const nlohmann::ordered_json &base, const QString &from, const QString &to,
                                      const QString &searchText, const QString &brandFilter);
// The checklist request: "useBrand", "useMonth", "useStatus" (true for Uploaded).
nlohmann::ordered_json uploadBody(const QString &brand, const QString &month, UploadStatus status);
// The PUT that marks one sold unit uploaded.
nlohmann::ordered_json markUploadedBody(const QString &unitId);

// What a unit made or lost: selling price less what it cost, in paise, so the rows of a report add up to its total.
money::Paise profitOf(const StockProduct &unit);

// The export of the profit/loss tab: the title, the header, one row per unit (amounts as numbers), nine empty texts
// and "TOTAL" with the three sums as numbers, so the sheet can go on adding them. The sums are of the same paise
// amounts the rows show.
QList<toolkit::XlsxRow> profitLossRows(const QString &title, const QList<StockProduct> &units);

// One profit/loss row as shown.
struct ProfitLossRowValues {
    QString day;       // "14"
    QString monthYear; // "Dec - 2026"
    QString title;     // the model's name
    QString brandColour;
    QString sku;
    QString purchase; // price format
    QString sale;
    QString difference;
    bool gain = true; // the difference is 0 or more
    friend bool operator==(const ProfitLossRowValues &, const ProfitLossRowValues &) = default;
};
ProfitLossRowValues profitLossRow(const StockProduct &unit);

// One unit of a checklist card.
struct UploadUnitValues {
    QString id;
    bool uploaded = false;
    QString sku;
    QString details; // "<brand> | <model> | <colour> | <gst>%"
    friend bool operator==(const UploadUnitValues &, const UploadUnitValues &) = default;
};
// One checklist card as shown.
struct UploadCardValues {
    QString id;
    QString day;
    QString monthYear;
    QString name;
    QString contact;
    QString netAmount;
    QString invoiceNumber;
    QString quantity; // "2 PC"
    QString finance;  // "" without a finance company
    QList<UploadUnitValues> units;
    friend bool operator==(const UploadCardValues &, const UploadCardValues &) = default;
};
UploadCardValues uploadCard(const SaleInvoice &invoice);

// The print page's arguments for an invoice of the checklist: "selectedId", "selectedType" "sale_invoice",
// "useEmail", and "customerContact" the digits of the business calling code directly followed by the customer's
// contact (invoice_links::saleInvoicePrintArguments).
QVariantMap printArguments(const SaleInvoice &invoice, const QString &countryCode);

} // namespace all_sale_uploaded_controller

using all_sale_uploaded_controller::ProfitLossRowValues;
using all_sale_uploaded_controller::UploadCardValues;
using all_sale_uploaded_controller::UploadUnitValues;

// "Sale Report": tab "Profit/Loss" (the sold units of a range, optionally of one brand or SKU, each with what it cost
// and made, exported as "saleReport") and tab "Sale Uploading" (the invoices of one brand and month by upload state,
// in which each unit is marked uploaded once).
class AllSaleUploadedController : public TabbedModuleController<StockProduct, SaleInvoice> {
    Q_OBJECT
public:
    explicit AllSaleUploadedController(const AppDeps &deps, QObject *parent = nullptr);

    // Tab 1.
    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    toolkit::Rx<QString> brandFilter;
    QList<toolkit::XlsxRow> excelRows;
    // Tab 2.
    QStringList uploadMonths;
    toolkit::Rx<QString> uploadBrand;
    toolkit::Rx<QString> uploadMonth;
    toolkit::Rx<UploadStatus> uploadStatus{UploadStatus::Pending};

    GlobalController *global() const { return m_global; }

    // Tab 1's filter step: the title and brand ("" or an unknown id: all), then a fresh load.
    void filterHelper(const QString &brandId);
    // A date range from the drawer: the brand returns to all.
    void chooseRange(const QString &from, const QString &to);
    void fetchDataTab1(const QString &reason) override;
    // Tab 2's whole list for the brand, month and status; a later load makes an earlier reply count for nothing.
    void fetchDataTab2(const QString &reason) override;
    void chooseUploadBrand(const QString &brandId);
    void chooseUploadMonth(const QString &month);
    void chooseUploadStatus(UploadStatus status);
    void prepareExcel();
    // Saves the export rows as "saleReport".
    void downloadExcel();
    // Marks a sold unit uploaded (needs the edit right), then reloads the tab in front. Stays on this screen.
    void saveUploading(const QString &unitId);
    void openPrintPage(const QString &invoiceId) const;

    ProfitLossRowValues tab1Row(int index) const;
    UploadCardValues tab2Row(int index) const;

protected:
    void onInit() override;
    void onReady() override;

private:
    QPointer<GlobalController> m_global;
    LatestReplyGate m_uploadGate;
};
