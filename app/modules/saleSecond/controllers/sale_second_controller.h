#pragma once

#include "dataModels/second_stock.h"
#include "lockedFiles/common_tabs_handler.h"
#include "lockedFiles/requests/save_guard.h"
#include "lockedFiles/requests/sku_lookup.h"
#include "lockedFiles/values/member_values.h"
#include "lockedFiles/values/save_refusal.h"
#include "toolkit/rx.h"
#include "toolkit/xlsx_writer.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class GlobalController;

namespace toolkit {
class Clock;
} // namespace toolkit

namespace sale_second_controller {

// The filters of the "Used Sale" list.
struct UsedSaleFilters {
    QString fromDate; // "y-MM-dd"; the range applies only when both ends are set
    QString toDate;
    QString typeId;  // "" for every type
    QString brandId; // "" for every brand
};

// The five fields a pre-owned list searches.
QStringList searchFields();
// One page of the sold units: the sale dates, type, brand, the search, sold and live.
nlohmann::ordered_json usedSaleBody(const nlohmann::ordered_json &previous, const UsedSaleFilters &filters,
                                    const QString &searchText, int page);
// One page of the held units: the search, on hold and live.
nlohmann::ordered_json onHoldBody(const nlohmann::ordered_json &previous, const QString &searchText, int page);
// The PUT that puts a held unit back in stock.
nlohmann::ordered_json returnHoldBody(const QString &unitId);
// The exact-SKU look-up among the units in stock.
nlohmann::ordered_json unitLookupBody(const QString &sku);

// What the sale form gives its save.
struct SaleFormValues {
    QString sellingPrice; // as typed
    QString saleRemarks;
    QString saleDate; // "y-MM-dd"
    MemberValues member;
};

// Why a save is refused before anything is sent, and the form's field at fault; refuses nothing when it may go.
SaveRefusal saveRefusal(const SaleFormValues &values, bool locked);
// The body of "custom/saveSecondSale". `locked` (a paid sale being edited): the price and the customer cannot change,
// so they are left out and the server keeps what it holds. The price goes as the text typed.
nlohmann::ordered_json saveBody(const QString &unitId, const QString &status, bool isEditing,
                                const SaleFormValues &values, bool locked);

// Days of warranty left as a spreadsheet shows them: "-" once the warranty date has passed.
QString warrantyDaysText(const QDate &today, const QDate &warrantyDate);
// The "saleUsed" export: the title, the 14-cell header, one row per unit, an empty row and the total.
QList<toolkit::XlsxRow> usedSaleRows(const QString &title, const QList<SecondStock> &units, const QDate &today);

// A card of either tab.
struct SaleCardValues {
    QString id;
    QString day;
    QString monthYear;
    QString name;
    QString contact;
    QString price;
    QString sticker;
    QString sku;
    QString details; // "<brand> | <model>"
    friend bool operator==(const SaleCardValues &, const SaleCardValues &) = default;
};
SaleCardValues saleCard(const SecondStock &unit);

// What the form shows of the unit it sells.
struct UnitValues {
    QString brand;
    QString model;
    QString sku;
    QDateTime warrantyDate;
};
UnitValues unitValues(const SecondStock &unit);

} // namespace sale_second_controller

using sale_second_controller::SaleCardValues;
using sale_second_controller::SaleFormValues;

// "Sale/Hold" of the pre-owned units: tab "Used Sale" (sold units of a sale-date range, by type and brand, exported
// as "saleUsed") and tab "On-Hold" (held units, each of which can be returned to stock). One form sells a unit in
// stock from the first tab, holds one from the second, and edits a sale.
class SaleSecondController : public TabbedModuleController<SecondStock, SecondStock> {
    Q_OBJECT
public:
    static constexpr int pageSize = 1000;
    static constexpr int lookupDelayMs = SkuLookupBase::lookupDelayMs;

    explicit SaleSecondController(const AppDeps &deps, QObject *parent = nullptr);
    ~SaleSecondController() override;

    toolkit::Rx<QString> fromDate;
    toolkit::Rx<QString> toDate;
    toolkit::Rx<QString> typeFilter;
    toolkit::Rx<QString> brandFilter;
    // What the open form records: "soldOut" or "onHold".
    toolkit::Rx<QString> currentStatus;
    QList<toolkit::XlsxRow> excelRows;

    GlobalController *global() const { return m_global; }
    toolkit::Clock *clock() const;

    void filterHelper();
    void chooseRange(const QString &from, const QString &to);
    void chooseType(const QString &typeId);
    void chooseBrand(const QString &brandId);
    void fetchDataTab1(const QString &reason) override;
    void fetchDataTab2(const QString &reason) override;
    void prepareExcel();
    void downloadExcel();

    // "Add New": a sale from "Used Sale", a hold from "On-Hold" (needs the add right).
    void addNew();
    // A sold unit's card: its sale in the form (needs the edit right).
    void editSale(const QString &unitId);
    void myFormTab1(FormMode formMode, const QString &editReference = {}) override;
    void myFormTab2(FormMode formMode, const QString &editReference = {}) override;

    // The unit the form sells: the edited one, or the one its SKU found.
    const std::optional<SecondStock> &selectedUnit() const { return isEditing() ? m_editedUnit : m_units.selectedUnit; }
    // The edited sale is paid: price and customer stay as they are.
    bool isLocked() const;
    bool isEditing() const;
    // The form's SKU as the user left it: the unit is forgotten at once and looked up once the typing pauses.
    void skuEdited(const QString &sku);
    // Looks the SKU up now; only the latest reply counts and only a unit whose SKU is exactly the text.
    void searchStockData(const QString &sku);
    // Enter in the form's SKU field: the unit of exactly that SKU is taken (found already or looked up now), then
    // unitEntered(); when there is none, why (the unit on hold, sold) or "<SKU> SKU Not Found".
    void skuEntered(const QString &sku);
    // Whether the user may still be typing the SKU (the form's suggestions offer longer ones): a look-up after a
    // pause then finds nothing silently.
    void setSkuStillTyping(std::function<bool(const QString &sku)> stillTyping);
    void save(const SaleFormValues &values);
    // Puts a held unit back in stock (needs the edit right), then reloads the tab.
    void returnHold(const QString &unitId);
    // Undoes the edited sale (needs the delete right): the unit is back in stock with no sale on it.
    // `done` runs once when it has ended, whatever the outcome.
    void deleteSale(std::function<void()> done);

    SaleCardValues tab1Row(int index) const;
    SaleCardValues tab2Row(int index) const;

signals:
    void unitFound(const SecondStock &unit);
    void unitForgotten();
    // The unit of the SKU entered with Enter is the form's now.
    void unitEntered();
    // No unit of the SKU entered with Enter can be sold (the reason has been shown).
    void entryRefused();

protected:
    void onInit() override;
    void onReady() override;

private:
    void openForm(FormMode mode, const QString &editReference);
    void forgetUnit();

    QPointer<GlobalController> m_global;
    SaveGuard m_guard;
    // The unit of the sale being edited.
    std::optional<SecondStock> m_editedUnit;
    // The unit a new sale's or hold's SKU found.
    SkuLookup<SecondStock> m_units;
};
